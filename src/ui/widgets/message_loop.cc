/*
 * Drives the application's event loop from inside its handlers.
 */
#include "ui/widgets/message_loop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>

namespace quorvane::ui {

void ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void Terminate() {
  // Queued, so the calling handler returns before quit runs.
  QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                            Qt::QueuedConnection);
}

}  // namespace quorvane::ui
