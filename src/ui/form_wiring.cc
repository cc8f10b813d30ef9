/*
 * Finds a window's Tab stops in focus order, and the widget whose caption marks a given key with
 * "&".
 */
#include "ui/form_wiring.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QWidget>

namespace quorvane::ui {

std::vector<QWidget*> TabStops(QWidget* window) {
  std::vector<QWidget*> stops;
  // The focus chain is a ring, so coming back to the window ends the walk.
  for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
    if (!w->isWindow() && w->window() == window && (w->focusPolicy() & Qt::TabFocus)) {
      stops.push_back(w);
    }
  }
  return stops;
}

namespace {

QString Caption(const QWidget* w) {
  if (const auto* label = qobject_cast<const QLabel*>(w)) return label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
  if (const auto* group = qobject_cast<const QGroupBox*>(w)) return group->title();
  // An empty caption has no mnemonic, so other kinds of widget never match.
  return QString();
}

}  // namespace

QWidget* MnemonicOwner(QWidget* window, int key) {
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->window() != window) continue;
    const QKeySequence mnemonic = QKeySequence::mnemonic(Caption(w));
    // "&Copy" yields Alt+C, so only the key part is compared; on duplicates the first found wins.
    if (!mnemonic.isEmpty() && mnemonic[0].key() == key) return w;
  }
  return nullptr;
}

}  // namespace quorvane::ui
