// The text boundary: the program's code-page-932 bytes and Qt's QString.
#pragma once

#include <QString>

#include <string>
#include <string_view>

#include "core/cp932.h"

namespace quorvane::ui {

/// QString of code-page-932 bytes; no copy on the way is freed uncleared.
QString FromCp932(std::string_view cp932);
/// Clears text's characters, spare capacity included, when text alone holds
/// them (never storage Qt shares with another holder), then empties text.
void WipeIfSole(QString& text);
/// Code-page-932 bytes of a QString; a character that code page 932 cannot
/// hold, or a lone surrogate, becomes unheld (by default the geta mark).
std::string ToCp932(const QString& text, std::string_view unheld = kGetaMark);

}  // namespace quorvane::ui
