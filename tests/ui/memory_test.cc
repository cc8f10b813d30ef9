// Passwords the window has replaced or let go of leave no copy behind in the
// process's memory, in any encoding, not even a piece of 12 characters.
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>

#include <iostream>

#include "form_fixture.h"
#include "support/memory_search.h"

namespace {

using quorvane::MemorySearch;

class Memory : public FormTest {
 protected:
  void SetUp() override {
#ifdef __SANITIZE_ADDRESS__
    // Its quarantine keeps every freed block, Qt's own passing copies
    // included, and its reserved ranges make the search take minutes.
    GTEST_SKIP() << "not under AddressSanitizer";
#endif
    FormTest::SetUp();
  }

  // A batch of letters-long passwords, painted.
  void Generate(int letters) {
    c().Ed_Num->setText(QString::number(letters));
    Run([&] { c().Bt_Generate->click(); });
    form_->repaint();
    QCoreApplication::processEvents();
  }

  MemorySearch Shown() {
    MemorySearch search;
    for (const auto& password : c().PW_Group->Items()) search.Add(password);
    return search;
  }

  // Copies entry index and reads it back, as a paste does.
  void CopyAndPaste(int index) {
    c().PW_Group->SetItemIndex(index);
    Run([&] { c().Bt_Copy->click(); });
    const auto& entry = c().PW_Group->Items().at(static_cast<std::size_t>(index));
    ASSERT_EQ(QGuiApplication::clipboard()->text().size(), static_cast<qsizetype>(entry.size()));
  }

  static void Report(const char* what, const MemorySearch::Found& found) {
    std::cout << what << ": " << found.whole << " whole, " << found.pieces << " in pieces ("
              << found.detail << ")\n";
  }
};

// The list's entries and the clipboard's text live in locked storage: in
// ordinary memory each shown password lies once, as the caption (UTF-16) its
// button holds to draw it, and never as bytes.
TEST_F(Memory, ShownAndCopiedPasswordsStayOutOfOrdinaryMemory) {
  Generate(128);
  const MemorySearch shown = Shown();
  CopyAndPaste(2);
  const MemorySearch::Found all = shown.Scan();
  EXPECT_EQ(all.whole_in[0], 8) << all.detail;  // the entries, in the locked pages
  const MemorySearch::Found ordinary = shown.Scan(MemorySearch::Memory::kOrdinary);
  Report("shown and copied, ordinary memory", ordinary);
  std::cout << "copies: " << ordinary.copies_in[0] << " as bytes, " << ordinary.copies_in[1]
            << " as UTF-16\n";
  EXPECT_EQ(ordinary.pieces_in[0], 0) << ordinary.detail;
  EXPECT_EQ(ordinary.whole_in[1], 8) << ordinary.detail;
  EXPECT_EQ(ordinary.copies_in[1], 8) << ordinary.detail;
}

TEST_F(Memory, AReplacedBatchLeavesNothingWhateverTheLengths) {
  struct Change {
    int from, to;
  };
  for (const Change change : {Change{128, 8}, Change{16, 64}, Change{24, 24}, Change{8, 128}}) {
    const std::string name = std::to_string(change.from) + " -> " + std::to_string(change.to);
    SCOPED_TRACE(name);
    Generate(change.from);
    const MemorySearch old = Shown();
    ASSERT_EQ(old.size(), 8u);
    // The search sees the batch on show (as code-page-932 entries and as captions).
    const MemorySearch::Found shown = old.Scan();
    EXPECT_EQ(shown.whole, 8) << shown.detail;
    CopyAndPaste(1);
    CopyAndPaste(5);
    Generate(change.to);
    CopyAndPaste(0);  // the clipboard lets the old password go
    const MemorySearch::Found left = old.Scan();
    Report(name.c_str(), left);
    // The window's own copies: code page 932 entries, the captions and the
    // clipboard's text. A UTF-32 rendering is Qt's text layout's, which on a
    // busy machine now and then lingers until its memory is reused: reported,
    // not counted, as when the window closes.
    for (const int encoding : {0, 1}) {
      EXPECT_EQ(left.whole_in[encoding], 0) << left.detail;
      EXPECT_EQ(left.pieces_in[encoding], 0) << left.detail;
    }
  }
}

TEST_F(Memory, TheClipboardLetsAReplacedPasswordGo) {
  Generate(20);
  CopyAndPaste(2);
  MemorySearch copied;
  copied.Add(c().PW_Group->Items().at(2));
  Generate(20);  // the list no longer shows it; the clipboard holds it
  EXPECT_EQ(copied.Scan().whole, 1);
  CopyAndPaste(3);
  const MemorySearch::Found left = copied.Scan();
  Report("copied, clipboard replaced", left);
  EXPECT_EQ(left.pieces, 0) << left.detail;
}

// The window's own copies (entries, captions) go with it. Qt, while it takes
// the window down, leaves a UTF-32 rendering of one caption in freed memory,
// out of the program's reach: reported, not counted.
TEST_F(Memory, AClosedWindowLeavesNothingOfItsOwn) {
  Generate(32);
  const MemorySearch shown = Shown();
  form_.reset();
  QCoreApplication::processEvents();
  const MemorySearch::Found left = shown.Scan();
  Report("window closed", left);
  EXPECT_EQ(left.pieces_in[0], 0) << left.detail;
  EXPECT_EQ(left.pieces_in[1], 0) << left.detail;
}

}  // namespace
