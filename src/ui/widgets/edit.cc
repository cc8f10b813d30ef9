#include "ui/widgets/edit.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QMenu>

#include <algorithm>
#include <utility>

Edit::Edit(QWidget* parent) : QLineEdit(parent) {
  // textChanged may repeat a text already replaced inside textEdited, so the
  // widget's own text is what counts.
  connect(this, &QLineEdit::textChanged, this, [this] {
    before_ = shown_;
    shown_ = text();
  });
  connect(this, &QLineEdit::textEdited, this, &Edit::LimitEdit);
  ShowSelection(false);
}

void Edit::SetImeEnabled(bool enabled) {
  ime_enabled_ = enabled;
  // The line edit keeps the attribute set whatever it is told; the frameworks
  // (fcitx5, ibus, Windows' IME) go by the answer to ImEnabled instead.
  setAttribute(Qt::WA_InputMethodEnabled, enabled);
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

QVariant Edit::inputMethodQuery(Qt::InputMethodQuery query) const {
  return inputMethodQuery(query, QVariant());
}

QVariant Edit::inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const {
  if (query == Qt::ImEnabled && !ime_enabled_) return false;
  return QLineEdit::inputMethodQuery(query, std::move(argument));
}

void Edit::focusInEvent(QFocusEvent* event) {
  ShowSelection(true);
  QLineEdit::focusInEvent(event);
  const bool left_click =
      event->reason() == Qt::MouseFocusReason && (QGuiApplication::mouseButtons() & Qt::LeftButton);
  if (!left_click && event->reason() != Qt::ActiveWindowFocusReason &&
      event->reason() != Qt::PopupFocusReason) {
    selectAll();
  }
}

void Edit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // The field's own pop-up menu (copy, select all) acts on the selection.
  if (event->reason() != Qt::PopupFocusReason) ShowSelection(false);
}

void Edit::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  // The colours the selection is hidden in follow the palette the field inherits.
  if (event->type() == QEvent::PaletteChange && !applying_colours_ && !selection_shown_) {
    ApplySelectionColours();
  }
}

void Edit::contextMenuEvent(QContextMenuEvent* event) {
  // The standard editing menu, in the window's face: a pop-up menu is a
  // window of its own and takes no font from the field.
  QMenu* menu = createStandardContextMenu();
  if (!menu) return;
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setFont(window()->font());
  menu->popup(event->globalPos());
}

void Edit::ShowSelection(bool shown) {
  if (shown == selection_shown_) return;
  selection_shown_ = shown;
  ApplySelectionColours();
}

// A hidden selection is painted in no colour at all, its text in the field's
// own text colour, so whatever the style draws behind the text shows through
// (the palette's background, or a system theme's); a shown one in the
// inherited highlight.
void Edit::ApplySelectionColours() {
  applying_colours_ = true;
  QPalette own;  // every role inherited
  if (!selection_shown_) {
    if (testAttribute(Qt::WA_SetPalette)) setPalette(own);  // back to the inherited colours
    const QPalette inherited = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      own.setColor(group, QPalette::Highlight, Qt::transparent);
      own.setColor(group, QPalette::HighlightedText, inherited.color(group, QPalette::Text));
    }
  }
  setPalette(own);
  applying_colours_ = false;
}

// Keeps as much of what the user inserted as the limit leaves room for.
void Edit::LimitEdit(const QString& edited) {
  // Qt reports the edit before or after the change it makes; either way the
  // text before the edit is the one that differs from it.
  const QString before = shown_ == edited ? before_ : shown_;
  if (limit_ <= 0 || edited.size() <= limit_ || edited.size() <= before.size()) return;
  const qsizetype most = std::min(edited.size(), before.size());
  qsizetype prefix = 0;
  while (prefix < most && edited[prefix] == before[prefix]) ++prefix;
  qsizetype suffix = 0;
  while (suffix < most - prefix &&
         edited[edited.size() - 1 - suffix] == before[before.size() - 1 - suffix]) {
    ++suffix;
  }
  const QString inserted = edited.mid(prefix, edited.size() - prefix - suffix);
  qsizetype room = std::max<qsizetype>(0, limit_ - (prefix + suffix));
  if (room >= inserted.size()) return;
  if (room > 0 && inserted[room - 1].isHighSurrogate()) --room;
  const QString kept = edited.left(prefix) + inserted.left(room) + edited.right(suffix);
  setText(kept);
  setCursorPosition(static_cast<int>(prefix + room));
}
