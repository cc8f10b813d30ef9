#include "ui/platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace quorvane::ui {
namespace {

class SystemClipboard : public Clipboard {
 public:
  bool SetSecretText(const QString& text) override {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(kPasswordHintMime, kPasswordHintValue);
    clipboard->setMimeData(data, QClipboard::Clipboard);
    // The content is ours only if the system took it.
    return clipboard->mimeData(QClipboard::Clipboard) == data || clipboard->ownsClipboard();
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
