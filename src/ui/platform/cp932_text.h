// The text boundary: the program's code-page-932 bytes and Qt's QString.
#pragma once

#include <QString>

#include <string>

namespace quorvane::ui {

/// QString of code-page-932 bytes; no copy on the way is freed uncleared.
QString FromCp932(const std::string& cp932);
/// Code-page-932 bytes of a QString.
std::string ToCp932(const QString& text);

}  // namespace quorvane::ui
