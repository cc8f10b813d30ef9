// The default error report, and the guard that keeps exceptions out of the
// event loop.
#pragma once

#include <exception>
#include <string_view>

#include "core/error.h"

class QWidget;

namespace quorvane::ui {

/// The default error report: the message (code page 932, with "." appended
/// when its last byte sorts after ".") in a stop box titled with the
/// application title. Never throws: without the code-page converter the
/// message shows its ASCII bytes; with no box at all it goes to stderr.
void ShowErrorReport(QWidget* owner, std::string_view message) noexcept;

/// Runs a handler and routes whatever it throws to the default error report,
/// so no exception crosses the event loop.
template <class F>
void RunHandler(QWidget* owner, F&& handler) noexcept {
  try {
    handler();
  } catch (const AppError& error) {
    ShowErrorReport(owner, error.message());
  } catch (const std::exception& error) {
    ShowErrorReport(owner, error.what());
  } catch (...) {
    ShowErrorReport(owner, "Unknown error");
  }
}

}  // namespace quorvane::ui
