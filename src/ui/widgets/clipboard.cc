#include "ui/widgets/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>
#include <QVariant>

#include <cstddef>

#include "core/secret_bytes.h"
#include "ui/platform/system.h"
#include "ui/widgets/cp932_text.h"

namespace quorvane::ui {
namespace {

// The clipboard's content: the text (a password) and the system's marks that
// keep it out of clipboard managers and histories. The text is held here
// alone, as UTF-8 and as UTF-16 in locked storage, and cleared when the
// clipboard lets the content go (replaced, taken over by another program, or
// at exit). Each request for it (X11 transfers ask once for each paste) gets
// a QString or QByteArray over that storage, which copies nothing: Qt reads
// it while it answers the request, within the content's life.
class SecretMimeData : public QMimeData {
 public:
  explicit SecretMimeData(const SecretBytes& utf8) : utf8_(utf8) {
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    utf16_.append(reinterpret_cast<const char*>(text.constData()),
                  static_cast<std::size_t>(text.size()) * sizeof(QChar));
    WipeIfSole(text);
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
      // What the window system's library keeps of the answer is overwritten
      // once it is sent.
      ClearSentTransfersSoon();
      if (type.id() == QMetaType::QByteArray) {
        return QByteArray::fromRawData(utf8_.data(), static_cast<qsizetype>(utf8_.size()));
      }
      return QString::fromRawData(reinterpret_cast<const QChar*>(utf16_.data()),
                                  static_cast<qsizetype>(utf16_.size() / sizeof(QChar)));
    }
    for (const SecretMark& mark : SecretMarks()) {
      if (mime == mark.format) return mark.value;
    }
    return {};
  }

 private:
  const SecretBytes utf8_;
  SecretBytes utf16_;
};

class WindowSystemClipboard : public Clipboard {
 public:
  bool SetSecretText(const SecretBytes& text) override {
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
