// The application object: title, message loop helpers, message boxes, the
// default error report and the text boundary between code page 932 and Qt.
#pragma once

#include <QApplication>
#include <QIcon>
#include <QString>

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"

class QWidget;

namespace quorvane::ui {

inline constexpr char kAppTitle[] = "Quorvane";

/// QString of code-page-932 bytes.
QString FromCp932(const std::string& cp932);
/// Code-page-932 bytes of a QString.
std::string ToCp932(const QString& text);

/// Sets the application title and id, the substitutes for the window's faces,
/// Qt's Japanese texts and the window's accessible role; call before any widget.
void InitApplication();

/// The program's icon, in every size it ships.
QIcon AppIcon();

/// The application: takes the command line for the program alone (Qt sees
/// only the program's name), sets the title and the font substitutions.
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

/// Handles every pending event, then returns.
void ProcessMessages();
/// Asks the message loop to end after the events already waiting.
void Terminate();

enum class BoxIcon { Information, Warning, Critical };

/// A modal box over every window of the program with one OK button.
void MessageBox(QWidget* owner, const std::string& text_cp932, const QString& title, BoxIcon icon);

/// The default error report: the message (code page 932, with "." appended
/// when its last byte sorts after ".") in a stop box titled with the
/// application title. Never throws: without the code-page converter the
/// message shows its ASCII bytes; with no box at all it goes to stderr.
void ShowErrorReport(QWidget* owner, std::string_view message) noexcept;

/// Runs a handler and routes whatever it throws to the default error report,
/// so no exception crosses the event loop.
template <class F>
void RunHandler(QWidget* owner, F&& handler) noexcept {
  try {
    handler();
  } catch (const AppError& error) {
    ShowErrorReport(owner, error.message());
  } catch (const std::exception& error) {
    ShowErrorReport(owner, error.what());
  } catch (...) {
    ShowErrorReport(owner, "Unknown error");
  }
}

}  // namespace quorvane::ui
