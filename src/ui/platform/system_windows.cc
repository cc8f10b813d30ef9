// The window on Windows: the command line as the one string Windows hands
// over, cut by the program's own rule; the clipboard formats that keep a
// copy out of Windows' clipboard history and cloud clipboard; Qt's Japanese
// texts built into the program.
#include <windows.h>

#include <QByteArray>
#include <QString>

#include "core/command_line.h"
#include "core/cp932.h"
#include "ui/platform/system.h"

namespace quorvane::ui {

// The English name of "ＭＳ ゴシック", as systems in other languages list it.
const char kFixedPitchFace[] = "MS Gothic";

std::vector<std::string> ProgramArguments(int, char**) {
  const std::string line = Cp932FromUtf8(QString::fromWCharArray(GetCommandLineW()).toStdString());
  std::vector<std::string> words = SplitCommandLine(line);
  if (!words.empty()) words.erase(words.begin());  // the program's name
  return words;
}

const std::vector<SecretMark>& SecretMarks() {
  // Qt registers a MIME type it does not know as a clipboard format of that
  // name and puts the bytes there as they are. The first asks clipboard
  // monitors to leave the copy alone; the others, a DWORD 0 each, keep it
  // out of the clipboard history and off the cloud clipboard.
  static const std::vector<SecretMark> marks{
      {QStringLiteral("ExcludeClipboardContentFromMonitorProcessing"), QByteArray(4, '\0')},
      {QStringLiteral("CanIncludeInClipboardHistory"), QByteArray(4, '\0')},
      {QStringLiteral("CanUploadToCloudClipboard"), QByteArray(4, '\0')},
  };
  return marks;
}

QString QtTranslationsDir() { return QStringLiteral(":/i18n"); }

// Windows' heaps have no switch that clears freed blocks, and its clipboard
// takes a copy of its own through OLE: nothing to do here.
void ClearFreedMemory(char**) {}
void ClearSentTransfersSoon() {}

}  // namespace quorvane::ui
