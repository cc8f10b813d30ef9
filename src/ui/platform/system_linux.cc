// The window on Linux: arguments as UTF-8, the KDE password hint that
// Klipper, CopyQ and GPaste honour, Qt's translations where Debian puts them,
// glibc's clearing of freed memory and libxcb's output buffer overwritten.
#include <malloc.h>
#include <sys/uio.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QMetaObject>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/command_line.h"
#include "ui/platform/system.h"
#include "ui/widgets/clipboard.h"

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

namespace {

constexpr char kTunables[] = "GLIBC_TUNABLES";
// Carries GLIBC_TUNABLES as it was ("+" and its value, or "-": unset) across
// the program's restart.
constexpr char kTunablesBefore[] = "QUORVANE_GLIBC_TUNABLES_BEFORE";
constexpr char kNoThreadCache[] = "glibc.malloc.tcache_count=0";
// Freed blocks are filled with this byte, fresh ones with its complement (0).
constexpr int kFreedByte = 0xFF;

// Neither is called in a sanitizer build, which keeps its own allocator.
[[maybe_unused]] void RestoreTunables(const char* before) {
  if (before[0] == '+') {
    setenv(kTunables, before + 1, 1);
  } else {
    unsetenv(kTunables);
  }
  unsetenv(kTunablesBefore);
}

[[maybe_unused]] bool UnderValgrind() {
  const char* preload = std::getenv("LD_PRELOAD");
  return preload && std::strstr(preload, "vgpreload");
}

// libxcb copies each request into an output buffer of 16 KiB
// (XCB_QUEUE_BUFFER_SIZE) unless it no longer fits, and the bytes stay until
// later requests overwrite them. A NoOperation request (which the server
// ignores) of nearly that length, queued on the buffer just emptied,
// overwrites it all but the last bytes a request the library inserts itself
// may take.
void OverwriteOutputBuffer(xcb_connection_t* connection) {
  constexpr std::size_t kBuffer = 16384;
  constexpr uint8_t kNoOperation = 127;
  static char filler[kBuffer - 8];
  uint8_t header[4] = {};
  iovec parts[4] = {};  // xcb_send_request takes the two before the request
  parts[2] = {header, sizeof header};
  parts[3] = {filler, sizeof filler};
  xcb_protocol_request_t request{2, nullptr, kNoOperation, 1};
  xcb_flush(connection);
  xcb_send_request(connection, 0, parts + 2, &request);
  xcb_flush(connection);
}

}  // namespace

void ClearFreedMemory(char** argv) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  (void)argv;
#else
  mallopt(M_PERTURB, kFreedByte);
  if (const char* before = std::getenv(kTunablesBefore)) {
    // Started again: whatever the program starts sees the environment as it was.
    RestoreTunables(before);
    return;
  }
  // glibc keeps up to seven freed blocks of each size up to 1 KiB per thread
  // in a cache that perturb does not reach; a tunable read at start-up turns
  // the cache off. (Under valgrind the restart would run outside it.)
  if (UnderValgrind()) return;
  const char* tunables = std::getenv(kTunables);
  const std::string before = tunables ? std::string("+") + tunables : std::string("-");
  const std::string cache_off =
      tunables && *tunables ? std::string(tunables) + ":" + kNoThreadCache : kNoThreadCache;
  setenv(kTunablesBefore, before.c_str(), 1);
  setenv(kTunables, cache_off.c_str(), 1);
  execv("/proc/self/exe", argv);
  // Not restarted (no /proc, say): run on with the cache, perturb still set.
  RestoreTunables(before.c_str());
#endif
}

namespace {

// The X connection, or none (another platform; offscreen has the interface
// without a connection).
xcb_connection_t* X11Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

}  // namespace

void ClearSentTransfersSoon() {
  static bool pending = false;
  if (pending || !X11Connection()) return;
  pending = true;
  QMetaObject::invokeMethod(
      qGuiApp,
      [] {
        pending = false;
        if (xcb_connection_t* connection = X11Connection()) OverwriteOutputBuffer(connection);
      },
      Qt::QueuedConnection);
}

}  // namespace quorvane::ui
