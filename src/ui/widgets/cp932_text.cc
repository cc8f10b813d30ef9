#include "ui/widgets/cp932_text.h"

#include <QChar>

#include <cstddef>
#include <string>

#include "core/cp932.h"
#include "core/platform.h"

namespace quorvane::ui {

QString FromCp932(std::string_view cp932) {
  // The text may be a password: its UTF-8 copy is cleared when freed.
  const SecretBytes utf8 = SecretUtf8FromCp932(cp932);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

void WipeIfSole(QString& text) {
  if (text.isDetached() && text.capacity() > 0) {
    platform::Wipe(text.data(), static_cast<std::size_t>(text.capacity()) * sizeof(QChar));
  }
  text = QString();
}

std::string ToCp932(const QString& text, std::string_view unheld) {
  // A lone surrogate would reach UTF-8 as "?"; make it a character that code
  // page 932 cannot hold, like any other.
  QString clean = text;
  for (qsizetype i = 0; i < clean.size(); ++i) {
    const QChar c = clean.at(i);
    if (c.isHighSurrogate() && i + 1 < clean.size() && clean.at(i + 1).isLowSurrogate()) {
      ++i;
    } else if (c.isSurrogate()) {
      clean[i] = QChar::ReplacementCharacter;
    }
  }
  return Cp932FromUtf8(clean.toStdString(), unheld);
}

}  // namespace quorvane::ui
