#include "ui/widgets/application.h"

#include <QDirIterator>
#include <QImage>
#include <QPixmap>
#include <QResource>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <utility>

#include "ui/platform/system.h"
#include "ui/widgets/desktop.h"
#include "ui/widgets/style.h"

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

const char* Chars(const std::optional<std::string>& text) { return text ? text->c_str() : nullptr; }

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
  held_messages.push_back({type, Copy(context.file), Copy(context.function), Copy(context.category),
                           context.line, text});
}

}  // namespace

Application::Application(int argc, char** argv)
    : arguments_(ProgramArguments(argc, argv)),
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
  // Qt's own texts (the editing menu, the boxes' buttons) in the window's
  // language whatever the locale; installed before any widget exists.
  InstallQtTranslation(QtTranslationsDir());
  // The window's face for every control, menu, box and tool-tip of the
  // program. Plain fonts, not a style sheet: that would send every control's
  // painting through the style-sheet style, at start-up and at every repaint.
  // A platform theme may set its own application font later (qt6ct does once
  // the event loop runs): the window and its menus and boxes hold the face
  // as their own font too.
  QApplication::setFont(WindowFont());
  InstallWindowAccessibility();
  // The window is drawn in pixels, its faces sized in pixels: the style's
  // boxes, circles, arrows and margins are sized for 96 dpi too, or with Qt's
  // scaling switched off on a denser screen they would outgrow the captions
  // beside them. (With Qt's scaling on, as by default, Qt already works in
  // 96-dpi pixels and this changes nothing.)
  QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
  QApplication::setStyle(new Style);
}

QFont WindowFont() {
  static const QString family = InstalledFace(QStringLiteral("ＭＳ ゴシック"));
  return PixelFont(family, 16);
}

QIcon AppIcon() {
  // Every size as the premultiplied pixels the build decoded from its image
  // (one uncompressed file a size, named by its side): the window shows its
  // icon from the start, and no image is decoded or converted before the
  // first paint; each pixmap is made by one copy straight from the resource.
  QIcon icon;
  QDirIterator pixels(QStringLiteral(":/icons/pixels"), QDir::Files);
  while (pixels.hasNext()) {
    const QResource resource(pixels.next());
    const int side = pixels.fileName().toInt();
    const QByteArray bytes = resource.uncompressedData();
    if (side <= 0 || bytes.size() != qsizetype{side} * side * 4) continue;
    const QImage image(reinterpret_cast<const uchar*>(bytes.constData()), side, side, side * 4,
                       QImage::Format_ARGB32_Premultiplied);
    icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

int Application::Run() { return QApplication::exec(); }

}  // namespace quorvane::ui
