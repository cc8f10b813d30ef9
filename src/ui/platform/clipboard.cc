#include "ui/platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace quorvane::ui {
namespace {

class WindowSystemClipboard : public Clipboard {
 public:
  bool SetSecretText(const QString& text) override {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(kPasswordHintMime, kPasswordHintValue);
    clipboard->setMimeData(data, QClipboard::Clipboard);
    // Ask what the clipboard holds now: the window system may have ignored
    // the take-over (on X11, one that carries an older timestamp than
    // another program's), while ownsClipboard() only trusts Qt's own record.
    return clipboard->mimeData(QClipboard::Clipboard) == data;
  }
};

}  // namespace

Clipboard& SystemClipboard() {
  static WindowSystemClipboard system;
  return system;
}

}  // namespace quorvane::ui
