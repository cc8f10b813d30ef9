// What the window asks of the operating system: its arguments, the mark that
// keeps a copied password out of clipboard histories, where Qt's own
// translations are, and the face that stands in for the window's fonts. Each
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

/// The folder that holds Qt's own translations (qtbase_ja.qm).
QString QtTranslationsDir();

}  // namespace quorvane::ui
