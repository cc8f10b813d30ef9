/*
 * Shows application-modal boxes and holds the caller until they are closed; code-page-932 text is
 * decoded first, then takes the same path.
 */
#include "ui/widgets/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <string>

#include "ui/widgets/application.h"
#include "ui/widgets/cp932_text.h"

namespace quorvane::ui {

void ShowBox(QWidget* owner, const QString& text, const QString& title, BoxIcon icon) {
  // Indexed by BoxIcon's value, so the order must match the enumerators: Critical is 2, the third
  // entry.
  static constexpr QMessageBox::Icon kIcons[] = {QMessageBox::Information, QMessageBox::Warning,
                                                 QMessageBox::Critical};
  QMessageBox box(kIcons[static_cast<int>(icon)], title, text, QMessageBox::Ok, owner);
  // Left to detect the format, Qt would render text that looks like HTML as markup.
  box.setTextFormat(Qt::PlainText);
  box.setFont(WindowFont());
  box.setWindowModality(Qt::ApplicationModal);
  // Activation and focus go back where they were once the box is closed.
  const QPointer<QWidget> active = QApplication::activeWindow();
  const QPointer<QWidget> focus = QApplication::focusWidget();
  // Runs a nested event loop, during which either widget may be deleted; its QPointer is then
  // null.
  box.exec();
  if (active) active->activateWindow();
  if (focus) focus->setFocus(Qt::ActiveWindowFocusReason);
}

void MessageBox(QWidget* owner, const std::string& text_cp932, const QString& title, BoxIcon icon) {
  ShowBox(owner, FromCp932(text_cp932), title, icon);
}

}  // namespace quorvane::ui
