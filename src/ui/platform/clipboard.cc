#include "ui/platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>
#include <QVariant>

#include <cstddef>

#include "core/platform.h"
#include "ui/platform/system.h"

namespace quorvane::ui {
namespace {

// Clears a shared text's bytes in place, spare capacity included.
template <class Text>
void Wipe(const Text& text) {
  if (text.capacity() > 0) {
    quorvane::platform::Wipe(
        const_cast<typename Text::value_type*>(text.constData()),
        static_cast<std::size_t>(text.capacity()) * sizeof(typename Text::value_type));
  }
}

// The clipboard's content: the text (a password) and the system's marks that
// keep it out of clipboard managers and histories. Every request for the text, as a QString or as
// UTF-8 bytes (X11 transfers ask for these, once for each paste), gets a shallow copy of the one
// held here, so no copy of it is made to be freed uncleared; it is cleared when the clipboard lets
// the content go (replaced, taken over by another program, or at exit).
class SecretMimeData : public QMimeData {
 public:
  explicit SecretMimeData(const QString& text) : text_(text), utf8_(text.toUtf8()) {}
  ~SecretMimeData() override {
    Wipe(text_);
    Wipe(utf8_);
  }

  QStringList formats() const override {
    QStringList all{QStringLiteral("text/plain")};
    for (const SecretMark& mark : SecretMarks()) all << mark.format;
    return all;
  }
  bool hasFormat(const QString& mime) const override { return formats().contains(mime); }

 protected:
  QVariant retrieveData(const QString& mime, QMetaType type) const override {
    if (mime == QLatin1String("text/plain")) {
      if (type.id() == QMetaType::QByteArray) return utf8_;
      return text_;
    }
    for (const SecretMark& mark : SecretMarks()) {
      if (mime == mark.format) return mark.value;
    }
    return {};
  }

 private:
  const QString text_;
  const QByteArray utf8_;
};

class WindowSystemClipboard : public Clipboard {
 public:
  bool SetSecretText(const QString& text) override {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    auto* data = new SecretMimeData(text);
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
