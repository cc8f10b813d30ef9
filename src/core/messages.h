// The program's warning and error texts, in code page 932.
#pragma once

#include <string>
#include <string_view>

namespace quorvane::messages {

/// The warnings that stop a generate command before it makes a batch.
enum class Warning { kNoClassChecked, kPoolTooSmall, kTooManySpaces };

/// The text of warning w.
const std::string& Text(Warning w);

/// No class box is checked.
const std::string& NoClassChecked();
/// The final pool has fewer than 16 bytes.
const std::string& PoolTooSmall();
/// The pool has fewer than 14 bytes other than spaces.
const std::string& TooManySpaces();
/// The selected result entry does not exist.
const std::string& BadSelection();
/// The selected result entry is empty.
const std::string& NothingToCopy();
/// The clipboard could not be taken.
const std::string& ClipboardUnavailable();
/// The kernel gave no random bytes.
const std::string& RandomUnavailable();
/// A field's text (code page 932) is no integer: "'<text>' は整数ではありません".
std::string NotAnInteger(std::string_view text);

}  // namespace quorvane::messages
