// The system clipboard, reached through a seam so tests can make it refuse.
#pragma once

#include <QString>

namespace quorvane::ui {

/// Writes the clipboard.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  /// Replaces the whole clipboard content by text, marked as a secret that
  /// clipboard managers keep out of their history; false when the clipboard
  /// cannot be taken.
  virtual bool SetSecretText(const QString& text) = 0;
};

/// The clipboard in use: the system's unless a test has put another in place.
Clipboard& TheClipboard();
/// Puts replacement in place of the system clipboard (nullptr: the system's again).
void SetClipboardForTesting(Clipboard* replacement);

/// The MIME type and value by which clipboard managers on Linux recognise a
/// password.
inline constexpr char kPasswordHintMime[] = "x-kde-passwordManagerHint";
inline constexpr char kPasswordHintValue[] = "secret";

}  // namespace quorvane::ui
