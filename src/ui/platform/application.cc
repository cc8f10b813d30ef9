#include "ui/platform/application.h"

#include <QDirIterator>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "core/command_line.h"
#include "core/cp932.h"
#include "ui/platform/desktop.h"

namespace quorvane::ui {
namespace {

// Qt's messages while QApplication looks for a window system. Once it has one
// they go on to the handler that was there before; when it finds none, Qt
// stops the process with a fatal message, and the user sees one line instead.
struct HeldMessage {
  QtMsgType type;
  std::optional<std::string> file, function, category;
  int line;
  QString text;
};

std::mutex held_mutex;
std::vector<HeldMessage> held_messages;
QtMessageHandler previous_handler = nullptr;

std::optional<std::string> Copy(const char* text) {
  return text ? std::optional<std::string>(text) : std::nullopt;
}

const char* Chars(const std::optional<std::string>& text) {
  return text ? text->c_str() : nullptr;
}

// Hands the held messages to the previous handler and makes it current again.
void ReleaseHeldMessages() {
  std::lock_guard lock(held_mutex);
  if (!previous_handler) return;
  qInstallMessageHandler(previous_handler);
  for (const HeldMessage& m : held_messages) {
    const QMessageLogContext context(Chars(m.file), m.line, Chars(m.function), Chars(m.category));
    previous_handler(m.type, context, m.text);
  }
  held_messages.clear();
  previous_handler = nullptr;
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg && text.contains(QLatin1String("platform plugin"))) {
    std::fputs(
        "quorvane: cannot open a display: no X11 or Wayland window system could be reached; "
        "to run without one, use xvfb-run (xvfb-run -a quorvane)\n",
        stderr);
    std::_Exit(1);
  }
  if (type == QtFatalMsg) {
    // Any other fatal error: show what led to it, then Qt aborts as usual.
    const QtMessageHandler handler = previous_handler;
    ReleaseHeldMessages();
    if (handler) handler(type, context, text);
    return;
  }
  std::lock_guard lock(held_mutex);
  held_messages.push_back(
      {type, Copy(context.file), Copy(context.function), Copy(context.category), context.line, text});
}

}  // namespace

QString FromCp932(const std::string& cp932) {
  return QString::fromStdString(Utf8FromCp932(cp932));
}

std::string ToCp932(const QString& text) {
  // A lone surrogate would reach UTF-8 as "?"; make it a character that code
  // page 932 cannot hold, like any other.
  QString clean = text;
  for (qsizetype i = 0; i < clean.size(); ++i) {
    const QChar c = clean.at(i);
    if (c.isHighSurrogate() && i + 1 < clean.size() && clean.at(i + 1).isLowSurrogate()) {
      ++i;
    } else if (c.isSurrogate()) {
      clean[i] = QChar(0x3013);
    }
  }
  return Cp932FromUtf8(clean.toStdString());
}

Application::Application(int argc, char** argv)
    : arguments_(ArgumentsFromUtf8(argc, argv)),
      qt_argc_(1),
      qt_argv_{argv[0], nullptr},
      app_(qt_argc_, qt_argv_) {
  ReleaseHeldMessages();
  InitApplication();
}

Application::StartupLog::StartupLog() {
  std::lock_guard lock(held_mutex);
  previous_handler = qInstallMessageHandler(HoldMessage);
}

void InitApplication() {
  // The name gives the X11 window class; the desktop file name, the Wayland app id.
  QApplication::setApplicationName(QStringLiteral(QUORVANE_APP_ID));
  QApplication::setApplicationDisplayName(kAppTitle);
  QGuiApplication::setDesktopFileName(QStringLiteral(QUORVANE_APP_ID));
  // The window's fixed-pitch Japanese faces, where the system lacks them.
  SubstituteFixedPitchFace(QStringLiteral("ＭＳ ゴシック"), QString::fromLatin1(kFixedPitchFace));
  SubstituteFixedPitchFace(QStringLiteral("System"), QString::fromLatin1(kFixedPitchFace));
  // Qt's own texts (the editing menu, the boxes' buttons) in the window's
  // language whatever the locale; installed before any widget exists.
  InstallQtTranslation(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  InstallWindowAccessibility();
}

QIcon AppIcon() {
  QIcon icon;
  QDirIterator png(QStringLiteral(":/icons/hicolor"), {QStringLiteral("quorvane.png")}, QDir::Files,
                   QDirIterator::Subdirectories);
  while (png.hasNext()) icon.addFile(png.next());
  return icon;
}

int Application::Run() { return app_.exec(); }

void ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void Terminate() {
  QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                            Qt::QueuedConnection);
}

namespace {

void ShowBox(QWidget* owner, const QString& text, const QString& title, BoxIcon icon) {
  static constexpr QMessageBox::Icon kIcons[] = {QMessageBox::Information, QMessageBox::Warning,
                                                 QMessageBox::Critical};
  QMessageBox box(kIcons[static_cast<int>(icon)], title, text, QMessageBox::Ok, owner);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  // Activation and focus go back where they were once the box is closed.
  const QPointer<QWidget> active = QApplication::activeWindow();
  const QPointer<QWidget> focus = QApplication::focusWidget();
  box.exec();
  if (active) active->activateWindow();
  if (focus) focus->setFocus(Qt::ActiveWindowFocusReason);
}

// Code-page-932 text for when its converter is missing: the ASCII bytes
// stay, every other byte shows as U+FFFD.
QString AsciiOf(std::string_view cp932) {
  QString text;
  text.reserve(static_cast<qsizetype>(cp932.size()));
  for (const char c : cp932) {
    text += static_cast<unsigned char>(c) < 0x80 ? QChar(QLatin1Char(c)) : QChar(QChar::ReplacementCharacter);
  }
  return text;
}

}  // namespace

void MessageBox(QWidget* owner, const std::string& text_cp932, const QString& title,
                BoxIcon icon) {
  ShowBox(owner, FromCp932(text_cp932), title, icon);
}

void ShowErrorReport(QWidget* owner, std::string_view message) noexcept {
  try {
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    QString shown;
    try {
      shown = FromCp932(text);
    } catch (const std::exception&) {
      shown = AsciiOf(text);
    }
    shown.replace(QChar(0), QChar(0x2400));  // a NUL byte shows as the symbol for null
    ShowBox(owner, shown, QString::fromLatin1(kAppTitle), BoxIcon::Critical);
  } catch (...) {
    // No box could be shown: the message goes to stderr as its bytes stand.
    std::fprintf(stderr, "%s: ", kAppTitle);
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
  }
}

}  // namespace quorvane::ui
