/*
 * Polls on a timer for a visible modal message box, records it and presses its OK button, so that
 * the command waiting in the box can return.
 */
#include "box_watcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>

BoxWatcher::BoxWatcher(QWidget* main_window) : main_window_(main_window) {
  timer_.setInterval(5);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
  timer_.start();
}

void BoxWatcher::Poll() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box || !box->isVisible()) return;
  const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  seen_.push_back({box->windowTitle(), box->text(), box->icon(),
                   static_cast<int>(box->buttons().size()), main_window_->focusWidget(),
                   box->windowModality() == Qt::ApplicationModal, label ? label->font() : QFont()});
  // Clicked after the recording, because the click ends the box.
  box->button(QMessageBox::Ok)->click();
}
