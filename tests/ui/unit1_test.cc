// Drives the real main window under the offscreen platform.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/pool.h"
#include "form_fixture.h"

namespace {

using quorvane::ExpectedPasswords;

const QString kNotInteger = QStringLiteral("' は整数ではありません.");
// Capitals, small letters and the digits twice, as the start-up boxes give.
const std::string kStartUpPool =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz01234567890123456789";

using Unit1Test = FormTest;

TEST_F(Unit1Test, StartUpState) {
  EXPECT_EQ(form_->windowTitle(), "Quorvane");
  EXPECT_TRUE(c().CheckBox1->isChecked());
  EXPECT_TRUE(c().CheckBox2->isChecked());
  EXPECT_TRUE(c().CheckBox3->isChecked());
  EXPECT_FALSE(c().CheckBox4->isChecked());
  EXPECT_FALSE(c().CheckBox5->isChecked());
  EXPECT_FALSE(c().CheckBox6->isChecked());
  EXPECT_EQ(c().Ed_Num->text(), "8");
  EXPECT_EQ(QApplication::focusWidget(), c().Ed_Num);
  EXPECT_EQ(c().Ed_Num->selectedText(), "8");
  EXPECT_EQ(c().Ed_Freq->text(), "2");
  EXPECT_EQ(c().Ed_Addition->text(), "");
  EXPECT_EQ(c().Ed_Exclusion->text(), "");
  EXPECT_EQ(c().UpDown1->Position(), 8);
  EXPECT_EQ(c().UpDown2->Position(), 2);
  EXPECT_EQ(Entries(), std::vector<std::string>(8));
  EXPECT_EQ(c().PW_Group->ItemIndex(), 0);
  EXPECT_EQ(c().CheckBox4->toolTip(), "!#$'*+-./=@_");
  EXPECT_EQ(c().CheckBox5->toolTip(), ":;%&(),[]{}");
  EXPECT_EQ(c().CheckBox6->toolTip(), " \"\\<>?^`~|");
  EXPECT_EQ(c().CheckBox1->toolTip(), "");
  EXPECT_EQ(PasswordCount, 8);
}

TEST_F(Unit1Test, GenerateFillsAllEntriesFromThePoolAndSelectsTheFirst) {
  OpenScripted();
  c().PW_Group->SetItemIndex(5);
  EXPECT_TRUE(Run([&] { c().Bt_Generate->click(); }).empty());
  EXPECT_EQ(BasePool, kStartUpPool);
  ExpectedPasswords expected;
  EXPECT_EQ(Entries(), expected.Batch(kStartUpPool, 8));
  for (const std::string& password : Entries()) {
    ASSERT_EQ(password.size(), 8u);
    for (char ch : password) EXPECT_NE(kStartUpPool.find(ch), std::string::npos) << ch;
  }
  EXPECT_EQ(c().PW_Group->ItemIndex(), 0);
  EXPECT_EQ(c().Ed_Num->selectedText(), "8");
}

// With every bit set, each draw below 2048 is 2047, so each pass of the
// shuffle swaps every position in turn with the last: the buffer turns one
// place on, its last byte to the front. After 101 passes the password starts
// at what was position 2048 - 101 of the pool spread over the buffer.
TEST_F(Unit1Test, AllBitsSetTurnTheSpreadPoolByOnePlacePerPass) {
  quorvane::ScriptedBits& ones = OpenScripted([](uint64_t) -> unsigned char { return 0xFF; });
  ones.source.fail_after = 16u << 20;  // a draw that never accepts these ends in a report
  EXPECT_TRUE(Run([&] { c().Bt_Generate->click(); }).empty());
  std::string spread;
  while (spread.size() <= 2048) spread += kStartUpPool;
  EXPECT_EQ(Entries(), std::vector<std::string>(8, spread.substr(2048 - 101, 8)));
}

TEST_F(Unit1Test, CtrlGAndEnterGenerateBatchesThatGoOnFromTheStream) {
  OpenScripted();
  ExpectedPasswords expected;
  QTest::keyClick(c().Ed_Num, Qt::Key_G, Qt::ControlModifier);
  EXPECT_EQ(Entries(), expected.Batch(kStartUpPool, 8));
  c().Ed_Exclusion->setFocus();
  QTest::keyClick(c().Ed_Exclusion, Qt::Key_Return);
  EXPECT_EQ(Entries(), expected.Batch(kStartUpPool, 8));
  c().CheckBox2->setFocus();
  QTest::keyClick(c().CheckBox2, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(Entries(), expected.Batch(kStartUpPool, 8));
}

// Passwords with an ampersand show it literally; the entry keeps the bytes.
TEST_F(Unit1Test, AmpersandIsShownLiterally) {
  UncheckAll(c());
  c().CheckBox6->setChecked(true);
  c().Ed_Exclusion->setText(" \"\\<>?^`~|");
  c().Ed_Addition->setText("&&&&&&&&&&&&&&&&");
  c().Ed_Freq->setText("1");
  c().Ed_Num->setText("3");
  Run([&] { c().Bt_Generate->click(); });
  EXPECT_EQ(Entries().at(0), "&&&");
  EXPECT_EQ(c().PW_Group->Button(0)->text(), "&&&&&&");
}

struct ClampCase {
  const char* name;
  const char* num;
  const char* freq;
  const char* num_after;
  const char* freq_after;
  std::size_t length;
};

void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.name; }

class ClampTest : public Unit1Test, public testing::WithParamInterface<ClampCase> {};

TEST_P(ClampTest, FieldsAreClampedAndWrittenBack) {
  c().Ed_Num->setText(GetParam().num);
  c().Ed_Freq->setText(GetParam().freq);
  EXPECT_TRUE(Run([&] { c().Bt_Generate->click(); }).empty());
  EXPECT_EQ(c().Ed_Num->text(), GetParam().num_after);
  EXPECT_EQ(c().Ed_Freq->text(), GetParam().freq_after);
  EXPECT_EQ(c().Ed_Num->selectedText(), GetParam().num_after);
  for (const std::string& password : Entries()) {
    EXPECT_EQ(password.size(), GetParam().length);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ClampTest,
                         testing::Values(ClampCase{"InRange", "12", "2", "12", "2", 12},
                                         ClampCase{"Zero", "0", "0", "1", "1", 1},
                                         ClampCase{"Negative", "-7", "-3", "1", "1", 1},
                                         ClampCase{"Large", "9999", "99", "128", "16", 128},
                                         ClampCase{"HexAndLeadingZero", "$80", "016", "128", "16",
                                                   128},
                                         ClampCase{"LeadingBlank", " $0C", "$A", "12", "10", 12}),
                         [](const auto& info) { return std::string(info.param.name); });

// A field that already shows its value with all its text selected is left
// alone: no rewrite, no reselection, so nothing repaints for it.
TEST_F(Unit1Test, FieldsShowingTheirValueSelectedAreNotRewritten) {
  EXPECT_TRUE(Run([&] { c().Bt_Generate->click(); }).empty());
  c().Ed_Num->selectAll();
  c().Ed_Freq->selectAll();
  int changes = 0;
  for (QLineEdit* field :
       {static_cast<QLineEdit*>(c().Ed_Num), static_cast<QLineEdit*>(c().Ed_Freq)}) {
    QObject::connect(field, &QLineEdit::selectionChanged, [&] { ++changes; });
    QObject::connect(field, &QLineEdit::cursorPositionChanged, [&] { ++changes; });
  }
  const std::vector<std::string> before = Entries();
  EXPECT_TRUE(Run([&] { c().Bt_Generate->click(); }).empty());
  EXPECT_NE(Entries(), before);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(c().Ed_Num->selectedText(), "8");
  EXPECT_EQ(c().Ed_Freq->selectedText(), "2");
}

// Every failure leaves the entries and their selection as they were.
struct FailureCase {
  const char* name;
  std::function<void(Ui::TForm1&)> setup;
  QMessageBox::Icon icon;
  QString text;
  const char* num_after;
  const char* freq_after;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class FailureTest : public Unit1Test, public testing::WithParamInterface<FailureCase> {};

TEST_P(FailureTest, ShowsOneBoxAndLeavesTheList) {
  Run([&] { c().Bt_Generate->click(); });
  c().PW_Group->SetItemIndex(3);
  const auto before = Entries();
  GetParam().setup(c());
  const auto boxes = Run([&] { c().Bt_Generate->click(); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Quorvane");
  EXPECT_EQ(boxes[0].icon, GetParam().icon);
  EXPECT_EQ(boxes[0].text, GetParam().text);
  EXPECT_EQ(boxes[0].buttons, 1);
  EXPECT_TRUE(boxes[0].application_modal);
  EXPECT_EQ(Entries(), before);
  EXPECT_EQ(c().PW_Group->ItemIndex(), 3);
  EXPECT_EQ(c().Ed_Num->text(), GetParam().num_after);
  EXPECT_EQ(c().Ed_Freq->text(), GetParam().freq_after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailureTest,
    testing::Values(
        FailureCase{"NoClass",
                    [](Ui::TForm1& c) {
                      UncheckAll(c);
                      c.Ed_Freq->setText("abc");
                    },
                    QMessageBox::Warning,
                    QStringLiteral("チェックボックスに\n一つもチェックが入っていません"), "8",
                    "abc"},
        FailureCase{"FrequencyNotInteger", [](Ui::TForm1& c) { c.Ed_Freq->setText("2 "); },
                    QMessageBox::Critical, "'2 " + kNotInteger, "8", "2 "},
        FailureCase{"FrequencyEmpty", [](Ui::TForm1& c) { c.Ed_Freq->setText(""); },
                    QMessageBox::Critical, "'" + kNotInteger, "8", ""},
        FailureCase{"PoolTooSmall",
                    [](Ui::TForm1& c) {
                      UncheckAll(c);
                      c.CheckBox1->setChecked(true);
                      c.Ed_Exclusion->setText("ABCDEFGHIJK");
                      c.Ed_Freq->setText("99");
                    },
                    QMessageBox::Warning,
                    QStringLiteral("使用する文字の種類が少なすぎます\n使用する文字種を増やすか、\n"
                                   "外したい文字を減らして下さい"),
                    "8", "16"},
        FailureCase{"LetterCountNotInteger",
                    [](Ui::TForm1& c) {
                      c.Ed_Num->setText("abc");
                      c.Ed_Freq->setText("0");
                    },
                    QMessageBox::Critical, "'abc" + kNotInteger, "abc", "1"},
        FailureCase{"TooManySpaces",
                    [](Ui::TForm1& c) {
                      UncheckAll(c);
                      c.CheckBox3->setChecked(true);
                      c.Ed_Exclusion->setText("0123");
                      c.Ed_Addition->setText("    ");
                      c.Ed_Num->setText("0");
                    },
                    QMessageBox::Warning, QStringLiteral("スペースコードが多過ぎます"), "1", "2"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(Unit1Test, FocusReturnsAfterAWarning) {
  UncheckAll(c());
  c().CheckBox5->setFocus();
  const auto boxes = Run([&] { c().Bt_Generate->click(); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].focus_while_up, c().CheckBox5);
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  EXPECT_EQ(QApplication::focusWidget(), c().CheckBox5);
}

// A space drawn to either end of a password is replaced from the pool's
// other characters, from the same stream as the rest of the batch.
TEST_F(Unit1Test, SpacesDrawnToTheEdgesAreReplacedFromThePool) {
  OpenScripted();
  UncheckAll(c());
  c().CheckBox3->setChecked(true);
  c().Ed_Addition->setText("    ");
  const std::string pool = "01234567890123456789" + std::string(8, ' ');
  ExpectedPasswords expected;
  // Batches until one has had an edge to treat, for a lone byte and for three.
  for (int count : {1, 3}) {
    c().Ed_Num->setText(QString::number(count));
    const int edge_spaces_before = expected.edge_spaces();
    for (int i = 0; i < 6 && expected.edge_spaces() == edge_spaces_before; ++i) {
      EXPECT_TRUE(Run([&] { c().Bt_Generate->click(); }).empty());
      const auto batch = expected.Batch(pool, count);
      EXPECT_EQ(Entries(), batch) << count;
      for (const std::string& password : batch) {
        EXPECT_NE(password.front(), ' ');
        EXPECT_NE(password.back(), ' ');
      }
    }
    EXPECT_GT(expected.edge_spaces(), edge_spaces_before) << "no edge to treat at " << count;
  }
}

TEST_F(Unit1Test, FiltersTypedFieldsBeforeUse) {
  UncheckAll(c());
  c().CheckBox3->setChecked(true);
  // The kanji, the tab and the half-width katakana go; "x" stays.
  c().Ed_Addition->setText(QStringLiteral("漢\tｱx"));
  c().Ed_Freq->setText("16");
  c().Ed_Exclusion->setText(QStringLiteral("0123456789字"));
  c().Ed_Num->setText("16");
  EXPECT_TRUE(Run([&] { c().Bt_Generate->click(); }).empty());
  for (const std::string& password : Entries()) EXPECT_EQ(password, std::string(16, 'x'));
}

// Each way out ends the message loop with exit code 0; a loop still running
// after five seconds ends with 99.
struct QuitWay {
  const char* name;
  std::function<void(TForm1&)> act;
};

void PrintTo(const QuitWay& w, std::ostream* os) { *os << w.name; }

class QuitTest : public Unit1Test, public testing::WithParamInterface<QuitWay> {};

// Ends the message loop with 99 unless something else ends it first; it
// goes with the test, so it cannot end a later test's loop.
class LoopGuard {
 public:
  explicit LoopGuard(int ms) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [] { QApplication::exit(99); });
    timer_.start(ms);
  }

 private:
  QTimer timer_;
};

TEST_P(QuitTest, EndsTheLoopWithExitCodeZero) {
  QTimer::singleShot(0, [&] { GetParam().act(*form_); });
  const LoopGuard guard(5000);
  EXPECT_EQ(QApplication::exec(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, QuitTest,
    testing::Values(QuitWay{"QuitButton", [](TForm1& f) { f.Controls().Bt_Quit->click(); }},
                    QuitWay{"CtrlQ",
                            [](TForm1& f) {
                              QTest::keyClick(f.Controls().Ed_Addition, Qt::Key_Q,
                                              Qt::ControlModifier);
                            }},
                    QuitWay{"CtrlEnd",
                            [](TForm1& f) {
                              QTest::keyClick(f.Controls().CheckBox3, Qt::Key_End,
                                              Qt::ControlModifier);
                            }},
                    QuitWay{"EnterOnQuitButton",
                            [](TForm1& f) {
                              f.Controls().Bt_Quit->setFocus();
                              QTest::keyClick(f.Controls().Bt_Quit, Qt::Key_Return);
                            }},
                    QuitWay{"AltX",
                            [](TForm1& f) {
                              QTest::keyClick(f.Controls().Ed_Num, Qt::Key_X, Qt::AltModifier);
                            }},
                    QuitWay{"CloseBox", [](TForm1& f) { f.close(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Runs action at the n-th time pending events are processed from now.
void AtPump(int n, const std::function<void()>& action) {
  QTimer::singleShot(0, [n, action] {
    if (n <= 1) {
      action();
    } else {
      AtPump(n - 1, action);
    }
  });
}

// Pending events are processed after the frequency is read, after the pool is
// built and once per password when its count is read: a count typed there
// applies from the next password of the batch.
TEST_F(Unit1Test, CountTypedDuringABatchAppliesFromTheNextPassword) {
  OpenScripted();
  AtPump(3, [&] { c().Ed_Num->setText("12"); });
  Run([&] { c().Bt_Generate->click(); });
  ExpectedPasswords expected;
  std::vector<std::string> batch{expected.Next(kStartUpPool, 8)};
  while (batch.size() < 8) batch.push_back(expected.Next(kStartUpPool, 12));
  EXPECT_EQ(Entries(), batch);
}

// A second generate command run inside the first's pump fills the list; the
// first then finishes and replaces it with its own batch.
TEST_F(Unit1Test, NestedGenerateRunsToItsEndAndTheOuterFinishesLast) {
  OpenScripted();
  std::vector<std::string> inner;
  AtPump(2, [&] {
    c().Ed_Num->setText("5");
    c().Bt_Generate->click();
    inner = Entries();
  });
  Run([&] { c().Bt_Generate->click(); });
  // The inner command ran before the outer drew anything; the outer read the
  // count after it.
  ExpectedPasswords expected;
  EXPECT_EQ(inner, expected.Batch(kStartUpPool, 5));
  EXPECT_EQ(Entries(), expected.Batch(kStartUpPool, 5));
  EXPECT_EQ(c().PW_Group->ItemIndex(), 0);
}

// The pool is assembled from BasePool as it stands after the pumps: a
// command run at the addition's pump, with the first symbol set newly
// checked, rebuilds it, and the outer batch is drawn from that.
TEST_F(Unit1Test, ABasePoolRebuiltByANestedCommandIsTheOneTheOuterBatchReads) {
  OpenScripted();
  c().Ed_Addition->setText("Z");  // its filter lets waiting events run
  c().Ed_Freq->setText("1");
  AtPump(1, [&] {
    c().CheckBox4->setChecked(true);
    c().Bt_Generate->click();
  });
  EXPECT_TRUE(Run([&] { c().Bt_Generate->click(); }).empty());
  const std::string base =
      kStartUpPool + std::string(quorvane::kSigns1) + std::string(quorvane::kSigns1);
  EXPECT_EQ(BasePool, base);
  const std::string pool = quorvane::AssemblePool(base, "Z", 1, "");
  ExpectedPasswords expected;
  expected.Batch(pool, 8);  // the inner command's
  EXPECT_EQ(Entries(), expected.Batch(pool, 8));
}

// A batch abandoned half-way leaves the list and its selection exactly as
// they were: the passwords made before the failure are dropped.
TEST_F(Unit1Test, ABatchAbandonedAtTheFifthPasswordLeavesTheListAndItsSelection) {
  OpenScripted();
  Run([&] { c().Bt_Generate->click(); });
  c().PW_Group->SetItemIndex(3);
  const auto before = Entries();
  // Pumps: after the frequency, after the pool, then at each password's
  // count; typed at the fourth password's, the text meets the fifth's.
  bool typed = false;
  AtPump(6, [&] {
    c().Ed_Num->setText("abc");
    typed = true;
  });
  const auto boxes = Run([&] { c().Bt_Generate->click(); });
  EXPECT_TRUE(typed);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
  EXPECT_EQ(boxes[0].text, "'abc" + kNotInteger);
  EXPECT_EQ(Entries(), before);
  EXPECT_EQ(c().PW_Group->ItemIndex(), 3);
  EXPECT_EQ(c().Ed_Num->text(), "abc");
}

// getrandom failing in the middle of a batch is reported with the program's
// message, the list stays as it was, and once the source gives bytes again
// the next command makes its batch.
TEST_F(Unit1Test, ARandomSourceFailingMidBatchIsReportedAndTheNextBatchIsMade) {
  quorvane::ScriptedBits& scripted = OpenScripted();
  Run([&] { c().Bt_Generate->click(); });
  c().PW_Group->SetItemIndex(3);
  const auto before = Entries();
  // The source gives out after the bytes of that batch and four more passwords.
  ExpectedPasswords expected;
  expected.Batch(kStartUpPool, 8);
  for (int i = 0; i < 4; ++i) expected.Next(kStartUpPool, 8);
  scripted.source.fail_after = expected.bytes_read();
  for (int i = 0; i < 4; ++i) expected.Next(kStartUpPool, 8);
  ASSERT_GT(expected.bytes_read(), scripted.source.fail_after);  // the batch needs more

  const auto boxes = Run([&] { c().Bt_Generate->click(); });
  EXPECT_EQ(scripted.source.offset(), scripted.source.fail_after);  // all it could give was used
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Quorvane");
  EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
  EXPECT_EQ(boxes[0].text, QStringLiteral("乱数を取得できません."));
  EXPECT_EQ(boxes[0].buttons, 1);
  EXPECT_EQ(Entries(), before);
  EXPECT_EQ(c().PW_Group->ItemIndex(), 3);

  scripted.source.fail_after = UINT64_MAX;
  EXPECT_TRUE(Run([&] { c().Bt_Generate->click(); }).empty());
  const auto after = Entries();
  EXPECT_NE(after, before);
  ASSERT_EQ(after.size(), 8u);
  for (const std::string& password : after) {
    ASSERT_EQ(password.size(), 8u);
    for (char ch : password) EXPECT_NE(kStartUpPool.find(ch), std::string::npos) << ch;
  }
  EXPECT_EQ(c().PW_Group->ItemIndex(), 0);
}

}  // namespace

namespace {

// Presses Enter through the window system at every pump, as a key held at a
// repeat rate faster than a batch (or an input tool) would; press number
// quit_at is Ctrl+Q instead. A press that starts a generate command returns
// only when that command has ended, so the presses under way tell how deeply
// the commands nest.
struct EnterFlood {
  QWindow* window;
  int total;
  int quit_at;
  int sent = 0;
  int depth = 0;
  int deepest = 0;

  void Press() {
    if (sent == total) return;
    const bool quit = ++sent == quit_at;
    QTimer::singleShot(0, [this] { Press(); });  // the next press, at the next pump
    deepest = std::max(deepest, ++depth);
    ::qt_handleKeyEvent(window, QEvent::KeyPress, quit ? Qt::Key_Q : Qt::Key_Return,
                        quit ? Qt::ControlModifier : Qt::NoModifier, QString(), !quit);
    --depth;
  }
};

TEST_F(Unit1Test, AFloodOfGenerateCommandsNestsBoundedlyAndCtrlQStillQuits) {
  EnterFlood flood{form_->windowHandle(), 400, 20};
  QTimer::singleShot(0, [&] { flood.Press(); });
  const LoopGuard guard(120000);  // a safety net, not a measure
  EXPECT_EQ(QApplication::exec(), 0);
  // The outermost command, the eight run inside it, and one more press that is dropped.
  EXPECT_LE(flood.deepest, 10);
  EXPECT_LT(flood.sent, flood.total);  // the quit did not wait for the stream to end
  flood.total = flood.sent;
  QApplication::processEvents();
  const auto items = Entries();
  ASSERT_EQ(items.size(), 8u);
  for (const std::string& password : items) EXPECT_EQ(password.size(), 8u);
  EXPECT_EQ(c().PW_Group->ItemIndex(), 0);
}

}  // namespace
