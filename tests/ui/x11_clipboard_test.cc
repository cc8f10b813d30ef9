// The copy command on a real X server: a take-over of the clipboard that the
// server ignores is reported, not passed off as a copy.
#include <xcb/xcb.h>

#include <QClipboard>
#include <QGuiApplication>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>

#include "form_fixture.h"
#include "support/memory_search.h"
#include "support/xcb_atom.h"

namespace {

using quorvane::test::Atom;

// Another X client, standing for a program that copied just before us.
class Rival {
 public:
  Rival() : c_(xcb_connect(nullptr, nullptr)) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    window_ = xcb_generate_id(c_);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    clipboard_ = Atom(c_, "CLIPBOARD");
  }
  ~Rival() { xcb_disconnect(c_); }

  /// Takes the clipboard at a server time later than any event the program
  /// has seen, the way a program that copies a moment earlier wins the race.
  void TakeClipboard() {
    const xcb_timestamp_t before = ServerTime();
    while (ServerTime() == before) {
    }
    xcb_set_selection_owner(c_, window_, clipboard_, XCB_CURRENT_TIME);
    ASSERT_TRUE(OwnsClipboard());
  }

  bool OwnsClipboard() {
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, clipboard_), nullptr);
    const bool owns = reply && reply->owner == window_;
    std::free(reply);
    return owns;
  }

 private:
  // The server's time, from the event of an empty property change.
  xcb_timestamp_t ServerTime() {
    xcb_change_property(c_, XCB_PROP_MODE_APPEND, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                        nullptr);
    xcb_flush(c_);
    while (xcb_generic_event_t* event = xcb_wait_for_event(c_)) {
      const bool property = (event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY;
      const xcb_timestamp_t time =
          property ? reinterpret_cast<xcb_property_notify_event_t*>(event)->time : 0;
      std::free(event);
      if (property) return time;
    }
    ADD_FAILURE() << "the X connection broke";
    return 0;
  }

  xcb_connection_t* c_;
  xcb_window_t window_;
  xcb_atom_t clipboard_;
};

// Pastes the clipboard as text of type target (UTF8_STRING, STRING or TEXT)
// from another process, as another program does, while the program answers;
// returns the bytes received (-1: no answer). The other process's copy is not
// this process's memory.
int PasteElsewhere(const char* target = "UTF8_STRING") {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t property = Atom(c, "QUORVANE_PASTE");
    xcb_convert_selection(c, window, Atom(c, "CLIPBOARD"), Atom(c, target), property,
                          XCB_CURRENT_TIME);
    xcb_flush(c);
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
      if ((event->response_type & 0x7F) == XCB_SELECTION_NOTIFY) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c, xcb_get_property(c, 1, window, property, XCB_ATOM_ANY, 0, 1024), nullptr);
        _exit(reply ? xcb_get_property_value_length(reply) : 255);
      }
    }
    _exit(255);
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return -1;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -1;
}

using X11Copy = FormTest;

// Each paste makes Qt render the text for the transfer; once another program
// owns the clipboard, neither the copy nor any rendering of it is left.
TEST_F(X11Copy, APastedPasswordIsGoneOnceAnotherProgramCopies) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "AddressSanitizer's quarantine keeps Qt's passing copies";
#endif
  c().Ed_Num->setText(QStringLiteral("40"));
  Run([&] { c().Bt_Generate->click(); });
  c().PW_Group->SetItemIndex(3);
  EXPECT_TRUE(Run([&] { c().Bt_Copy->click(); }).empty());
  quorvane::MemorySearch copied;
  copied.Add(c().PW_Group->Items().at(3));
  EXPECT_EQ(PasteElsewhere(), 40);
  EXPECT_EQ(PasteElsewhere(), 40);
  Run([&] { c().Bt_Generate->click(); });  // off the list
  EXPECT_EQ(copied.Scan().whole, 1);       // the clipboard's own
  Rival rival;
  rival.TakeClipboard();
  for (int i = 0; i < 20 && QGuiApplication::clipboard()->ownsClipboard(); ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  ASSERT_FALSE(QGuiApplication::clipboard()->ownsClipboard());
  const quorvane::MemorySearch::Found left = copied.Scan();
  std::cout << "pasted twice, then another program copied: " << left.whole << " whole, "
            << left.pieces << " in pieces (" << left.detail << ")\n";
  EXPECT_EQ(left.pieces, 0) << left.detail;
}

// The copies Qt makes to answer each paste (the Latin-1 text for STRING and
// TEXT among them) are freed once sent; neither they nor the list's and the
// clipboard's own outlive the batch.
TEST_F(X11Copy, PastedPasswordsOfAReplacedBatchLeaveNothing) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "AddressSanitizer's quarantine keeps Qt's passing copies";
#endif
  c().Ed_Num->setText(QStringLiteral("128"));
  Run([&] { c().Bt_Generate->click(); });
  quorvane::MemorySearch copied;
  for (const int entry : {1, 5}) {
    c().PW_Group->SetItemIndex(entry);
    EXPECT_TRUE(Run([&] { c().Bt_Copy->click(); }).empty());
    copied.Add(c().PW_Group->Items().at(entry));
    for (const char* target : {"UTF8_STRING", "STRING", "TEXT"}) {
      EXPECT_EQ(PasteElsewhere(target), 128) << target;
    }
  }
  c().Ed_Num->setText(QStringLiteral("8"));
  Run([&] { c().Bt_Generate->click(); });
  EXPECT_TRUE(Run([&] { c().Bt_Copy->click(); }).empty());  // the clipboard lets go
  form_->repaint();
  QCoreApplication::processEvents();
  const quorvane::MemorySearch::Found left = copied.Scan();
  std::cout << "pasted as UTF8_STRING, STRING and TEXT, batch replaced: " << left.whole
            << " whole, " << left.pieces << " in pieces (" << left.detail << ")\n";
  EXPECT_EQ(left.pieces, 0) << left.detail;
}

TEST_F(X11Copy, ATakeOverTheServerIgnoresIsReportedAndALaterCopyGoesThrough) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  Run([&] { c().Bt_Generate->click(); });
  Rival rival;
  rival.TakeClipboard();
  const auto boxes = Run([&] { c().Bt_Copy->click(); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
  EXPECT_EQ(boxes[0].text, QStringLiteral("クリップボードを開くことができません."));
  EXPECT_TRUE(rival.OwnsClipboard());

  // The program has seen newer events since (the box): its next take-over is not stale.
  EXPECT_TRUE(Run([&] { c().Bt_Copy->click(); }).empty());
  EXPECT_FALSE(rival.OwnsClipboard());
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), Entries().at(0));
}

}  // namespace
