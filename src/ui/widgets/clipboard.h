// The clipboard the window copies to: the system's, or one a test hands in.
#pragma once

#include "core/secret_bytes.h"

namespace quorvane::ui {

/// Writes the clipboard.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  /// Replaces the whole clipboard content by the UTF-8 text utf8, marked as
  /// a secret that clipboard managers keep out of their history; false when
  /// the clipboard cannot be taken.
  virtual bool SetSecretText(const SecretBytes& utf8) = 0;
};

/// The system clipboard (the application object must exist when it is written).
Clipboard& SystemClipboard();

/// The MIME type and value by which clipboard managers on Linux recognise a
/// password.
inline constexpr char kPasswordHintMime[] = "x-kde-passwordManagerHint";
inline constexpr char kPasswordHintValue[] = "secret";

}  // namespace quorvane::ui
