// What the window asks of the operating system: its arguments, the mark that
// keeps a copied password out of clipboard histories, where Qt's own
// translations are, the face that stands in for the window's fonts, and
// clearing what the system's libraries free or keep of a password. Each
// system has its own file (system_linux.cc, system_windows.cc); the build
// compiles the one for the target.
#pragma once

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

namespace quorvane::ui {

/// The Japanese fixed-pitch face that draws the window where its own faces
/// are missing: every printable ASCII character in its ASCII shape.
extern const char kFixedPitchFace[];

/// The program's arguments after its name, in code page 932.
std::vector<std::string> ProgramArguments(int argc, char** argv);

/// A clipboard format and its value that go with a copied secret.
struct SecretMark {
  QString format;
  QByteArray value;
};

/// The formats that mark a copy as a secret that clipboard histories and
/// managers leave out.
const std::vector<SecretMark>& SecretMarks();

/// Makes the C library clear memory as the process frees it, so that the
/// copies of a password Qt makes and frees in passing (text layout, clipboard
/// transfers) do not outlive their use. Call first thing in main(), before
/// any thread starts: with glibc it may start the program again with the same
/// arguments (argv, null-terminated) and its per-thread cache of freed blocks
/// turned off, which glibc reads only at start-up. Does nothing on Windows
/// and under a sanitizer or valgrind, whose allocators stand in for the C
/// library's.
void ClearFreedMemory(char** argv);

/// Once the events being handled now are done, overwrites what the window
/// system's client library still holds of the data the program sent (X11:
/// libxcb's output buffer, which keeps each answer to a paste until later
/// requests overwrite it). Nothing elsewhere.
void ClearSentTransfersSoon();

/// The folder that holds Qt's own translations (qtbase_ja.qm).
QString QtTranslationsDir();

}  // namespace quorvane::ui
