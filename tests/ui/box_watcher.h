// Records and closes the modal message boxes a command opens.
#pragma once

#include <QFont>
#include <QMessageBox>
#include <QString>
#include <QTimer>

#include <vector>

struct SeenBox {
  QString title;
  QString text;
  QMessageBox::Icon icon;
  int buttons;
  QWidget* focus_while_up;  // the main window's focus widget while the box was up
  bool application_modal;   // every other window of the program takes no input
  QFont text_font;          // the font its text is drawn in
};

/// While alive, closes every modal message box with OK and records it.
class BoxWatcher {
 public:
  explicit BoxWatcher(QWidget* main_window);
  const std::vector<SeenBox>& Seen() const { return seen_; }

 private:
  void Poll();
  QWidget* main_window_;
  QTimer timer_;
  std::vector<SeenBox> seen_;
};
