// The main window's three pop-up menus, item by item in menu order. A caption
// "-" is a separator; hidden items never show but answer their shortcut;
// `handler` names the window's command the item runs.
#pragma once

#include <QKeySequence>

#include <array>

namespace forms {

// A constant table that ties each menu entry to its key, its number and the command it runs. Rows
// are linked by strings alone: a row belongs to the pop-up or submenu item its first field names,
// so "Letter40" hangs under the "More1" row of "PopupMenu2". Rows that share a handler differ by
// tag: Ctrl+Right matches "add51", which pairs "AddSub_Sub" with 5.
struct PopupItem {
  // For a submenu this must equal the parent row's name exactly; the parent stands before its
  // children, so one pass from the top can build both.
  const char* menu;     // "PopupMenu1", "PopupMenu2", "PopupMenu3", or a submenu's item name
  const char* name;
  // The character after "&" differs within each menu: "&80" already takes 8 in "More1", so 88 uses
  // I.
  const char* caption;  // UTF-8
  // Set in "PopupMenu1" alone, each combination once. "PM_All" runs the same handler as "CheckAll"
  // but has no key, since Qt treats a key shared by two active shortcuts as ambiguous.
  QKeyCombination shortcut;
  bool shown;
  // A signed step for "AddSub_Sub", the letter count for "LetterLenClick", otherwise 0; a count
  // must agree with its caption.
  int tag;
  // Empty for separators and for "More1", which only opens its submenu. The compiler cannot catch
  // a misspelt name.
  const char* handler;  // empty: none
};

// Default construction gives Qt::Key_unknown, not zero, so a key sequence made from it is not
// empty; compare with this constant to detect "no shortcut".
inline const QKeyCombination kNoKey{};

// Size and element type are deduced, so a new row needs no count but must spell out PopupItem.
inline const std::array kPopupItems = {
    // The window's menu; it carries every shortcut key of the program.
    PopupItem{"PopupMenu1", "G1", "パスワードを作成 (&G)", Qt::CTRL | Qt::Key_G, true, 0, "Bt_GenerateClick"},
    PopupItem{"PopupMenu1", "C1", "パスワードのコピー (&C)", Qt::CTRL | Qt::Key_C, true, 0, "Bt_CopyClick"},
    PopupItem{"PopupMenu1", "N3", "-", kNoKey, true, 0, ""},
    PopupItem{"PopupMenu1", "CheckAll", "全てをチェック (&A)", Qt::CTRL | Qt::Key_A, true, 0, "CheckAllClick"},
    PopupItem{"PopupMenu1", "NotCheckAll", "全チェックを外す (&O)", Qt::CTRL | Qt::Key_O, true, 0, "NotCheckAllClick"},
    PopupItem{"PopupMenu1", "N2", "-", kNoKey, true, 0, ""},
    PopupItem{"PopupMenu1", "A1", "概要 (&Q)", QKeyCombination(Qt::Key_F1), true, 0, "About_Me"},
    PopupItem{"PopupMenu1", "N1", "-", kNoKey, true, 0, ""},
    PopupItem{"PopupMenu1", "X1", "終了 (&X)", Qt::CTRL | Qt::Key_Q, true, 0, "Bt_QuitClick"},
    PopupItem{"PopupMenu1", "Quit1", "Quit", Qt::CTRL | Qt::Key_End, false, 0, "Bt_QuitClick"},
    PopupItem{"PopupMenu1", "add101", "add10", QKeyCombination(Qt::Key_PageUp), false, 10, "AddSub_Sub"},
    PopupItem{"PopupMenu1", "sub101", "sub10", QKeyCombination(Qt::Key_PageDown), false, -10, "AddSub_Sub"},
    PopupItem{"PopupMenu1", "add11", "add1", Qt::CTRL | Qt::Key_Up, false, 1, "AddSub_Sub"},
    PopupItem{"PopupMenu1", "sub11", "sub1", Qt::CTRL | Qt::Key_Down, false, -1, "AddSub_Sub"},
    PopupItem{"PopupMenu1", "add51", "add5", Qt::CTRL | Qt::Key_Right, false, 5, "AddSub_Sub"},
    PopupItem{"PopupMenu1", "sub51", "sub5", Qt::CTRL | Qt::Key_Left, false, -5, "AddSub_Sub"},
    // Letter-count presets, on Label1, Ed_Num and UpDown1.
    PopupItem{"PopupMenu2", "Letter08", "&8 文字", kNoKey, true, 8, "LetterLenClick"},
    PopupItem{"PopupMenu2", "Letter14", "1&4 文字", kNoKey, true, 14, "LetterLenClick"},
    PopupItem{"PopupMenu2", "Letter16", "&16 文字", kNoKey, true, 16, "LetterLenClick"},
    PopupItem{"PopupMenu2", "Letter20", "2&0 文字", kNoKey, true, 20, "LetterLenClick"},
    PopupItem{"PopupMenu2", "Letter24", "&24文字", kNoKey, true, 24, "LetterLenClick"},
    PopupItem{"PopupMenu2", "Letter32", "&32 文字", kNoKey, true, 32, "LetterLenClick"},
    PopupItem{"PopupMenu2", "More1", "&More . .", kNoKey, true, 0, ""},
    PopupItem{"More1", "Letter40", "4&0 文字", kNoKey, true, 40, "LetterLenClick"},
    PopupItem{"More1", "Letter48", "&48 文字", kNoKey, true, 48, "LetterLenClick"},
    PopupItem{"More1", "Letter56", "&56 文字", kNoKey, true, 56, "LetterLenClick"},
    PopupItem{"More1", "Letter64", "&64 文字", kNoKey, true, 64, "LetterLenClick"},
    PopupItem{"More1", "Letter72", "&72 文字", kNoKey, true, 72, "LetterLenClick"},
    PopupItem{"More1", "Letter80", "&80 文字", kNoKey, true, 80, "LetterLenClick"},
    PopupItem{"More1", "Letter88", "88 文字 (&I)", kNoKey, true, 88, "LetterLenClick"},
    PopupItem{"More1", "Letter96", "&96 文字", kNoKey, true, 96, "LetterLenClick"},
    PopupItem{"More1", "Letter104", "&104 文字", kNoKey, true, 104, "LetterLenClick"},
    PopupItem{"More1", "Letter112", "112 文字 (&Q)", kNoKey, true, 112, "LetterLenClick"},
    PopupItem{"More1", "Letter120", "1&20 文字", kNoKey, true, 120, "LetterLenClick"},
    PopupItem{"More1", "Letter128", "128 文字 (&X)", kNoKey, true, 128, "LetterLenClick"},
    // Class-box commands, on GroupBox1 and its check boxes.
    PopupItem{"PopupMenu3", "PM_Initial", "初期状態に戻す (&I)", kNoKey, true, 0, "PM_InitialClick"},
    PopupItem{"PopupMenu3", "PM_All", "全てをチェック (&A)", kNoKey, true, 0, "CheckAllClick"},
    PopupItem{"PopupMenu3", "PM_NotAll", "全チェックを外す (&O)", kNoKey, true, 0, "NotCheckAllClick"},
};

}  // namespace forms
