// What a form's description already says about keys: its tab order (the
// tab stops `uic` applies to the focus chain) and its accelerator characters
// (the "&" in the captions).
#pragma once

#include <vector>

class QWidget;

namespace quorvane::ui {

/// The widgets of window that Tab reaches, in the order of its focus chain,
/// starting after the window itself.
std::vector<QWidget*> TabStops(QWidget* window);

/// The label, button or group box of window whose caption marks the
/// character of key (a Qt::Key, either case) with "&"; null when none does.
QWidget* MnemonicOwner(QWidget* window, int key);

}  // namespace quorvane::ui
