#include "ui/platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "ui/platform/system.h"

namespace quorvane::ui {
namespace {

class SystemClipboard : public Clipboard {
 public:
  bool SetSecretText(const QString& text) override {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    auto* data = new QMimeData;
    data->setText(text);
    MarkAsSecret(*data);
    clipboard->setMimeData(data, QClipboard::Clipboard);
    // Ask what the clipboard holds now: the window system may have ignored
    // the take-over (on X11, one that carries an older timestamp than
    // another program's), while ownsClipboard() only trusts Qt's own record.
    return clipboard->mimeData(QClipboard::Clipboard) == data;
  }
};

Clipboard* replacement = nullptr;

}  // namespace

Clipboard& TheClipboard() {
  static SystemClipboard system;
  return replacement ? *replacement : system;
}

void SetClipboardForTesting(Clipboard* clipboard) { replacement = clipboard; }

}  // namespace quorvane::ui
