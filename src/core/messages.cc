/*
 * Holds the texts as UTF-8 literals and hands them out in code page 932. A fixed text is converted
 * on the first call of its function and then kept, so the returned reference stays good for later
 * calls.
 */
#include "core/messages.h"

#include <string>
#include <string_view>

#include "core/cp932.h"

namespace quorvane::messages {

#define QUORVANE_MESSAGE(name, utf8)                     \
  const std::string& name() {                            \
    static const std::string text = Cp932FromUtf8(utf8); \
    return text;                                         \
  }

QUORVANE_MESSAGE(NoClassChecked, "チェックボックスに\n一つもチェックが入っていません")
QUORVANE_MESSAGE(
    PoolTooSmall,
    "使用する文字の種類が少なすぎます\n使用する文字種を増やすか、\n外したい文字を減らして下さい")
QUORVANE_MESSAGE(TooManySpaces, "スペースコードが多過ぎます")
QUORVANE_MESSAGE(BadSelection, "チェック位置が不正です")
QUORVANE_MESSAGE(NothingToCopy, "コピーする文字列がありません")
QUORVANE_MESSAGE(ClipboardUnavailable, "クリップボードを開くことができません")
QUORVANE_MESSAGE(RandomUnavailable, "乱数を取得できません")

#undef QUORVANE_MESSAGE

const std::string& Text(Warning w) {
  // The last warning leaves the switch for the final return, which gives the function a result on
  // every path.
  switch (w) {
    case Warning::kNoClassChecked:
      return NoClassChecked();
    case Warning::kPoolTooSmall:
      return PoolTooSmall();
    case Warning::kTooManySpaces:
      break;
  }
  return TooManySpaces();
}

// Just the suffix is converted; text is copied byte for byte, since it is in code page 932
// already.
std::string NotAnInteger(std::string_view text) {
  static const std::string suffix = Cp932FromUtf8("' は整数ではありません");
  std::string message;
  message.reserve(1 + text.size() + suffix.size());
  message += '\'';
  message += text;
  message += suffix;
  return message;
}

}  // namespace quorvane::messages
