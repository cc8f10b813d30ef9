// The window on Linux: arguments as UTF-8, the KDE password hint that
// Klipper, CopyQ and GPaste honour, Qt's translations where Debian puts them.
#include <QLibraryInfo>

#include "core/command_line.h"
#include "ui/platform/clipboard.h"
#include "ui/platform/system.h"

namespace quorvane::ui {

const char kFixedPitchFace[] = "VL Gothic";

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return ArgumentsFromUtf8(argc, argv);
}

const std::vector<SecretMark>& SecretMarks() {
  static const std::vector<SecretMark> marks{
      {QString::fromLatin1(kPasswordHintMime), QByteArray(kPasswordHintValue)}};
  return marks;
}

QString QtTranslationsDir() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

}  // namespace quorvane::ui
