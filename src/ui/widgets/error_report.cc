#include "ui/widgets/error_report.h"

#include <QChar>
#include <QString>

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "ui/widgets/application.h"
#include "ui/widgets/cp932_text.h"
#include "ui/widgets/message_box.h"

namespace quorvane::ui {
namespace {

// Code-page-932 text for when its converter is missing: the ASCII bytes
// stay, every other byte shows as U+FFFD.
QString AsciiOf(std::string_view cp932) {
  QString text;
  text.reserve(static_cast<qsizetype>(cp932.size()));
  for (const char c : cp932) {
    text += static_cast<unsigned char>(c) < 0x80 ? QChar(QLatin1Char(c))
                                                 : QChar(QChar::ReplacementCharacter);
  }
  return text;
}

}  // namespace

void ShowErrorReport(QWidget* owner, std::string_view message) noexcept {
  try {
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    QString shown;
    try {
      shown = FromCp932(text);
    } catch (const std::exception&) {
      shown = AsciiOf(text);
    }
    shown.replace(QChar(0), QChar(0x2400));  // a NUL byte shows as the symbol for null
    ShowBox(owner, shown, QString::fromLatin1(kAppTitle), BoxIcon::Critical);
  } catch (...) {
    // No box could be shown: the message goes to stderr as its bytes stand.
    std::fprintf(stderr, "%s: ", kAppTitle);
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
  }
}

}  // namespace quorvane::ui
