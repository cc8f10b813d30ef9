#include "box_watcher.h"

#include <QAbstractButton>
#include <QApplication>

BoxWatcher::BoxWatcher(QWidget* main_window) : main_window_(main_window) {
  timer_.setInterval(5);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
  timer_.start();
}

void BoxWatcher::Poll() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box || !box->isVisible()) return;
  seen_.push_back({box->windowTitle(), box->text(), box->icon(),
                   static_cast<int>(box->buttons().size()), main_window_->focusWidget(),
                   box->windowModality() == Qt::ApplicationModal});
  box->button(QMessageBox::Ok)->click();
}
