// The application object: its title, icon and start-up.
#pragma once

#include <QApplication>
#include <QIcon>

#include <string>
#include <vector>

namespace quorvane::ui {

inline constexpr char kAppTitle[] = "Quorvane";

/// Sets the application title and id, Qt's Japanese texts, the window's
/// accessible role and the program's face; call before any widget.
void InitApplication();

/// The window's face, 16 pixels high: "ＭＳ ゴシック" or the installed face
/// that stands in for it (found once), every property its own (PixelFont).
QFont WindowFont();

/// The program's icon, in every size it ships.
QIcon AppIcon();

/// The application: takes the command line for the program alone (Qt sees
/// only the program's name) and sets it up (InitApplication).
/// When no window system can be reached it ends the process with exit code 1
/// and a one-line message on stderr.
class Application {
 public:
  Application(int argc, char** argv);
  /// The arguments after the program's name, in code page 932.
  const std::vector<std::string>& Arguments() const { return arguments_; }
  /// Runs the message loop; returns the exit code.
  int Run();

 private:
  // Holds Qt's messages back while QApplication looks for a window system.
  struct StartupLog {
    StartupLog();
  };

  std::vector<std::string> arguments_;
  int qt_argc_;
  char* qt_argv_[2];
  StartupLog startup_log_;
  QApplication app_;
};

}  // namespace quorvane::ui
