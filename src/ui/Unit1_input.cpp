// How keys, right-clicks and double-clicks reach the main window's commands
// and controls.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QWindow>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "ui/Unit1.h"
#include "ui/form_wiring.h"
#include "ui_Unit1.h"

namespace {

constexpr auto kCtrlAlt = Qt::ControlModifier | Qt::AltModifier;

Qt::KeyboardModifiers Mods(const QKeyEvent* key) { return key->modifiers() & ~Qt::KeypadModifier; }

// Controls that take no typed text, so a plain character is an accelerator.
bool TakesNoText(const QWidget* w) { return qobject_cast<const QLineEdit*>(w) == nullptr; }

}  // namespace

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (QWindow* window = windowHandle(); window && watched == window) {
    // A press reaches the window before the control under the pointer.
    const auto type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
        type == QEvent::MouseButtonRelease) {
      RestoreClickFocus();
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (type != QEvent::MouseButtonRelease && mouse->button() == Qt::RightButton) {
        HoldClickFocus(mouse->position().toPoint());
      }
    }
    return false;
  }
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != this) return false;
  switch (event->type()) {
    case QEvent::ShortcutOverride: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (ShortcutAction(key)) {
        // The window's shortcut goes before whatever the focused control
        // would make of the key.
        event->ignore();
        return true;
      }
      if (RunAccelerator(nullptr, key)) {
        event->accept();  // delivered as a key press, handled below
        return true;
      }
      return false;
    }
    case QEvent::KeyPress:
      // A key travels up from the focused control; route it once.
      if (widget != QApplication::focusWidget() && QApplication::focusWidget()) return false;
      return RouteKey(widget, static_cast<QKeyEvent*>(event));
    case QEvent::ContextMenu:
      return ShowPopupMenu(widget, static_cast<QContextMenuEvent*>(event));
    case QEvent::MouseButtonPress:
      RestoreClickFocus();  // the press has passed the point where Qt gives focus
      return false;
    case QEvent::MouseButtonDblClick:
      RestoreClickFocus();
      if (widget == ui_->Label5 && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Run(&TForm1::Freq_Mark_DoubleClick, widget);
        return true;
      }
      return false;
    default:
      return false;
  }
}

QAction* TForm1::ShortcutAction(const QKeyEvent* key) const {
  const QKeySequence pressed(QKeyCombination(Mods(key), Qt::Key(key->key())));
  for (QAction* action : actions()) {
    if (action->shortcut() == pressed) return action;
  }
  return nullptr;
}

bool TForm1::RouteKey(QWidget* target, QKeyEvent* key) {
  QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : target;
  // A shortcut key normally never arrives here; when the window system has
  // not made the window active, Qt's shortcut map passes it on, so run it.
  if (QAction* action = ShortcutAction(key)) {
    if (action->autoRepeat() || !key->isAutoRepeat()) action->trigger();
    return true;
  }
  const auto mods = Mods(key);
  switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      if (mods & kCtrlAlt) return false;
      MoveInTabOrder(focus, key->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      // With Shift, Ctrl or Alt, Enter clicks nothing; Qt's push button
      // would click on any Return, so it does not get the key.
      if (mods != Qt::NoModifier) return qobject_cast<QPushButton*>(focus) != nullptr;
      // The focused push button, else the default button.
      auto* button = qobject_cast<QPushButton*>(focus);
      (button ? button : ui_->Bt_Generate)->click();
      return true;
    }
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
      return (mods & kCtrlAlt) == 0 && MoveAmongSiblings(focus, key->key());
    case Qt::Key_F10:
      if (mods != Qt::ShiftModifier) return false;
      OpenFocusMenu(focus, key->modifiers());
      return true;
    default:
      return RunAccelerator(focus, key);
  }
}

// Alt with a character, or the character alone on a control that takes no
// text, goes to the control whose caption marks it. With no focus given,
// only says whether the key is such an accelerator.
bool TForm1::RunAccelerator(QWidget* focus, const QKeyEvent* key) {
  const auto mods = Mods(key) & ~Qt::ShiftModifier;
  QWidget* on = focus ? focus : QApplication::focusWidget();
  const bool with_alt = mods == Qt::AltModifier;
  if (!with_alt && !(mods == Qt::NoModifier && on && TakesNoText(on))) return false;

  QWidget* owner = quorvane::ui::MnemonicOwner(this, key->key());
  if (owner && owner->parentWidget() == ui_->PW_Group) owner = nullptr;  // entries show no "&"
  if (!owner) return false;
  if (!focus) return true;
  if (auto* label = qobject_cast<QLabel*>(owner)) {
    if (auto* field = qobject_cast<QLineEdit*>(label->buddy())) {
      field->setFocus(Qt::ShortcutFocusReason);
      field->selectAll();  // also when the field had the focus already
    }
  } else if (auto* box = qobject_cast<QCheckBox*>(owner)) {
    box->setFocus(Qt::ShortcutFocusReason);
    box->toggle();
  } else if (auto* button = qobject_cast<QPushButton*>(owner)) {
    button->click();  // the focus stays where it is
  } else if (owner == ui_->PW_Group) {
    const int selected = ui_->PW_Group->ItemIndex();
    if (selected >= 0) ui_->PW_Group->Button(selected)->setFocus(Qt::ShortcutFocusReason);
  }
  return true;
}

// The form's tab order, in which the result list's selected entry (its only
// entry that is a tab stop) follows the list itself.
void TForm1::MoveInTabOrder(QWidget* from, bool forward) {
  const int selected = ui_->PW_Group->ItemIndex();
  QWidget* entry = selected >= 0 ? ui_->PW_Group->Button(selected) : nullptr;
  std::vector<QWidget*> order = quorvane::ui::TabStops(this);
  std::erase_if(order, [this](QWidget* w) { return w->parentWidget() == ui_->PW_Group; });
  if (const auto group = std::find(order.begin(), order.end(), ui_->PW_Group);
      entry && group != order.end()) {
    order.insert(group + 1, entry);
  }
  if (qobject_cast<QRadioButton*>(from) && from->parentWidget() == ui_->PW_Group) from = entry;
  const auto at = std::find(order.begin(), order.end(), from);
  const auto n = static_cast<std::ptrdiff_t>(order.size());
  std::ptrdiff_t i = at == order.end() ? (forward ? -1 : 0) : at - order.begin();
  i = ((forward ? i + 1 : i - 1) % n + n) % n;
  order[static_cast<std::size_t>(i)]->setFocus(forward ? Qt::TabFocusReason
                                                       : Qt::BacktabFocusReason);
}

// Arrow keys step through the class boxes, or through the result entries
// (selecting the one reached), wrapping at both ends.
bool TForm1::MoveAmongSiblings(QWidget* from, int key) {
  std::vector<QAbstractButton*> ring;
  if (from && from->parentWidget() == ui_->GroupBox1) {
    ring = {ui_->CheckBox1, ui_->CheckBox2, ui_->CheckBox3,
            ui_->CheckBox4, ui_->CheckBox5, ui_->CheckBox6};
  } else if (from && from->parentWidget() == ui_->PW_Group) {
    for (int i = 0; i < static_cast<int>(ui_->PW_Group->Items().size()); ++i) {
      ring.push_back(ui_->PW_Group->Button(i));
    }
  } else {
    return false;
  }
  const auto at = std::find(ring.begin(), ring.end(), from);
  if (at == ring.end()) return false;
  const auto n = static_cast<std::ptrdiff_t>(ring.size());
  const std::ptrdiff_t step = (key == Qt::Key_Left || key == Qt::Key_Up) ? -1 : 1;
  QAbstractButton* next = ring[static_cast<std::size_t>(((at - ring.begin() + step) % n + n) % n)];
  next->setFocus(Qt::TabFocusReason);
  if (from->parentWidget() == ui_->PW_Group) next->setChecked(true);
  return true;
}

// Shift+F10 stands for the context-menu key, which many keyboards lack: the
// focused control gets the keyboard's menu request Qt makes from that key,
// at the same point.
void TForm1::OpenFocusMenu(QWidget* focus, Qt::KeyboardModifiers mods) {
  if (!focus || !focus->isEnabled()) return;
  const QPoint at = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
  QContextMenuEvent request(QContextMenuEvent::Keyboard, at, focus->mapToGlobal(at), mods);
  QApplication::sendEvent(focus, &request);
}

// The menu of the control under the pointer (or of the focused control, from
// the keyboard), else of the nearest container that has one. Edit fields with
// no menu of their own keep their standard editing menu.
bool TForm1::ShowPopupMenu(QWidget* target, const QContextMenuEvent* event) {
  for (QWidget* w = target; w; w = w->parentWidget()) {
    const QVariant name = w->property("popupMenu");
    if (name.isValid()) {
      QMenu* menu = Menu(name.toString());
      if (!menu) return false;
      const QPoint at = event->reason() == QContextMenuEvent::Keyboard
                            ? w->mapToGlobal(QPoint(0, 0))
                            : event->globalPos();
      menu->popup(at);
      return true;
    }
    if (qobject_cast<QLineEdit*>(w)) return false;
    if (w == this) break;
  }
  return false;
}

// Qt gives a pressed control the focus (by its click-focus policy) before the
// control or any filter sees the press. A right press moves the focus only
// into an edit field, so while the window hands it on, the other controls
// under the pointer take no click focus; the press, its menu and the left
// button are untouched.
void TForm1::HoldClickFocus(QPoint at) {
  for (QWidget* w = childAt(at); w && w != this; w = w->parentWidget()) {
    if (qobject_cast<QLineEdit*>(w)) return;
    const Qt::FocusPolicy policy = w->focusPolicy();
    if (policy & Qt::ClickFocus) {
      held_focus_.emplace_back(w, policy);
      w->setFocusPolicy(Qt::FocusPolicy(policy & ~Qt::ClickFocus));
    }
  }
}

void TForm1::RestoreClickFocus() {
  for (const auto& [w, policy] : held_focus_) {
    if (w) w->setFocusPolicy(policy);
  }
  held_focus_.clear();
}
