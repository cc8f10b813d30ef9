// Preloaded into a Qt program under X: at the first image the program sends
// to the X server it writes "<CLOCK_MONOTONIC seconds> <VmRSS kB> <CPU
// seconds>\n" to the file descriptor named by QUORVANE_FIRST_PAINT_FD, once;
// the CPU time is the process's own, user and kernel, all threads.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

std::atomic<bool> reported{false};

long ResidentKb() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::atol(line + 6);
  }
  std::fclose(f);
  return kb;
}

void Report() {
  if (reported.exchange(true)) return;
  timespec t, cpu;
  clock_gettime(CLOCK_MONOTONIC, &t);
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
  const char* fd_text = std::getenv("QUORVANE_FIRST_PAINT_FD");
  if (!fd_text) return;
  char out[96];
  const int n = std::snprintf(out, sizeof out, "%lld.%09ld %ld %lld.%09ld\n",
                              static_cast<long long>(t.tv_sec), t.tv_nsec, ResidentKb(),
                              static_cast<long long>(cpu.tv_sec), cpu.tv_nsec);
  if (write(std::atoi(fd_text), out, static_cast<std::size_t>(n)) < 0) std::perror("first_paint");
}

template <class F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// The ways Qt's X backing store puts a painted window on the screen. Their
// arguments are passed through as they stand; only the names matter here.
extern "C" {

struct xcb_void_cookie_t {
  unsigned int sequence;
};

using Any = void*;

xcb_void_cookie_t xcb_shm_put_image(Any c, unsigned drawable, unsigned gc, unsigned short tw,
                                    unsigned short th, unsigned short sx, unsigned short sy,
                                    unsigned short sw, unsigned short sh, short dx, short dy,
                                    unsigned char depth, unsigned char format,
                                    unsigned char send_event, unsigned shmseg, unsigned offset) {
  static const auto next = Next<decltype(&xcb_shm_put_image)>("xcb_shm_put_image");
  Report();
  return next(c, drawable, gc, tw, th, sx, sy, sw, sh, dx, dy, depth, format, send_event, shmseg,
              offset);
}

xcb_void_cookie_t xcb_copy_area(Any c, unsigned src, unsigned dst, unsigned gc, short sx, short sy,
                                short dx, short dy, unsigned short w, unsigned short h) {
  static const auto next = Next<decltype(&xcb_copy_area)>("xcb_copy_area");
  Report();
  return next(c, src, dst, gc, sx, sy, dx, dy, w, h);
}

xcb_void_cookie_t xcb_image_put(Any c, unsigned draw, unsigned gc, Any image, short x, short y,
                                unsigned char left_pad) {
  static const auto next = Next<decltype(&xcb_image_put)>("xcb_image_put");
  Report();
  return next(c, draw, gc, image, x, y, left_pad);
}

}  // extern "C"
