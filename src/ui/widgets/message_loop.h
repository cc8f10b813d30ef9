// The message loop, as the window's commands drive it.
#pragma once

namespace quorvane::ui {

/// Handles every pending event, then returns.
void ProcessMessages();
/// Asks the message loop to end after the events already waiting.
void Terminate();

}  // namespace quorvane::ui
