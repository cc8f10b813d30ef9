// Started with standard error closed, the program still shows its window:
// the X connection must not take descriptor 2, where Qt's start-up warning
// (here, about the missing runtime directory) would break it.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "support/xcb_atom.h"

namespace {

using quorvane::test::Atom;

// Whether a viewable top-level window belongs to process pid (_NET_WM_PID).
bool ShowsWindow(xcb_connection_t* c, pid_t pid) {
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const xcb_atom_t wm_pid = Atom(c, "_NET_WM_PID");
  // Just the root's direct children are searched, so a window that a window manager has put inside
  // a frame would not be found.
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
  if (!tree) return false;
  bool found = false;
  const xcb_window_t* windows = xcb_query_tree_children(tree);
  for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, windows[i]), nullptr);
    // A window can vanish between the tree query and this request; the reply is then null and the
    // window is skipped.
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    if (!viewable) continue;
    xcb_get_property_reply_t* property = xcb_get_property_reply(
        c, xcb_get_property(c, 0, windows[i], wm_pid, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    // One 32-bit item was asked for, so a present property is 4 bytes long and a missing one 0.
    if (property && xcb_get_property_value_length(property) == 4) {
      found = *static_cast<const uint32_t*>(xcb_get_property_value(property)) ==
              static_cast<uint32_t>(pid);
    }
    std::free(property);
  }
  std::free(tree);
  return found;
}

TEST(ClosedStderr, TheWindowStillAppears) {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  ASSERT_EQ(xcb_connection_has_error(c), 0) << "no X server";
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(STDERR_FILENO);
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    // On success this does not return. Otherwise _exit ends the child without flushing output
    // buffers copied from the parent or running its exit handlers.
    execl(QUORVANE_BINARY, QUORVANE_BINARY, nullptr);
    _exit(127);
  }
  bool shown = false;
  int status = 0;
  bool ended = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!shown && !ended && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    shown = ShowsWindow(c, pid);
    // WNOHANG gives 0 while the child runs. Once it gives the pid, the child is reaped and the
    // number may be reused, so `ended` keeps the code below from signalling or waiting for it
    // again.
    ended = waitpid(pid, &status, WNOHANG) == pid;
  }
  if (!ended) {
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
  }
  xcb_disconnect(c);
  // Checked last, so that a failure leaves neither the child nor the connection behind.
  EXPECT_TRUE(shown) << (ended ? "the program ended first" : "no window within 30 seconds");
}

}  // namespace
