// Class commands, copy, presets, step keys, up-down buttons, frequency reset
// and the About box.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QToolButton>

#include "form_fixture.h"
#include "ui/widgets/clipboard.h"

namespace {

using Commands = FormTest;

// ---- Class commands ---------------------------------------------------------

struct ClassCommand {
  // Object name of the QAction to trigger, and also the name of the test case, so it must be
  // unique in the table and hold only letters, digits and underscores.
  const char* item;
  // Expected states of CheckBox1 to CheckBox6, in that order.
  std::vector<bool> after;
};

// GoogleTest finds this by its name and signature and uses it to print the parameter in a failure;
// without it the struct would appear as raw bytes.
void PrintTo(const ClassCommand& c, std::ostream* os) { *os << c.item; }

class ClassCommandTest : public FormTest, public testing::WithParamInterface<ClassCommand> {};

TEST_P(ClassCommandTest, SetsTheSixBoxesWhateverTheyWere) {
  // Over the three starting states each box begins at least once checked and once unchecked, so a
  // command that toggles a box, or leaves one alone, fails in at least one round.
  for (const std::vector<bool>& before :
       {std::vector<bool>(6, true), std::vector<bool>(6, false),
        std::vector<bool>{false, true, false, true, false, true}}) {
    QCheckBox* boxes[] = {c().CheckBox1, c().CheckBox2, c().CheckBox3,
                          c().CheckBox4, c().CheckBox5, c().CheckBox6};
    for (int i = 0; i < 6; ++i) boxes[i]->setChecked(before[i]);
    form_->findChild<QAction*>(GetParam().item)->trigger();
    EXPECT_EQ(Checks(), GetParam().after);
  }
}

// Two actions check every box and two clear every box; each is triggered by itself, so the two of
// a pair cannot drift apart unnoticed.
INSTANTIATE_TEST_SUITE_P(Items, ClassCommandTest,
                         testing::Values(ClassCommand{"CheckAll", std::vector<bool>(6, true)},
                                         ClassCommand{"PM_All", std::vector<bool>(6, true)},
                                         ClassCommand{"NotCheckAll", std::vector<bool>(6, false)},
                                         ClassCommand{"PM_NotAll", std::vector<bool>(6, false)},
                                         ClassCommand{"PM_Initial",
                                                      {true, true, true, false, false, false}}),
                         [](const auto& info) { return std::string(info.param.item); });

TEST_F(Commands, InitialChoiceIsTheFormsNotTheCommandLines) {
  Open({"+s", "-l"});
  // Against the form's own choice of the first three boxes, +s has turned the fourth on and -l the
  // second off. PM_Initial must undo both.
  EXPECT_EQ(Checks(), (std::vector<bool>{true, false, true, true, false, false}));
  form_->findChild<QAction*>("PM_Initial")->trigger();
  EXPECT_EQ(Checks(), (std::vector<bool>{true, true, true, false, false, false}));
}

TEST_F(Commands, ClassCommandsLeaveThePasswordsOnShow) {
  Run([&] { c().Bt_Generate->click(); });
  const auto batch = Entries();
  // Clearing the boxes takes effect only at the next generation: the batch stays, and then the
  // button answers with a message because no class is left to draw from.
  form_->findChild<QAction*>("NotCheckAll")->trigger();
  EXPECT_EQ(Entries(), batch);
  const auto boxes = Run([&] { c().Bt_Generate->click(); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("チェックボックスに\n一つもチェックが入っていません"));
}

// ---- Copy -------------------------------------------------------------------

// The system clipboard, unless refusing: then it cannot be taken.
class RefusingClipboard : public quorvane::ui::Clipboard {
 public:
  // While refusing, the && stops before the system clipboard is touched, so its earlier text
  // survives and the tests can check for it.
  bool SetSecretText(const quorvane::SecretBytes& text) override {
    return !refusing && quorvane::ui::SystemClipboard().SetSecretText(text);
  }
  bool refusing = false;
};

class Copy : public FormTest {
 protected:
  // Stands in for FormTest::SetUp, which it does not call: Open is given clipboard_ so that a test
  // can make copying fail. The known text put on the clipboard lets a test tell an untouched
  // clipboard from an emptied one.
  void SetUp() override {
    Open({}, quorvane::SystemBits(), clipboard_);
    QGuiApplication::clipboard()->setText("from another program");
  }
  QString ClipboardText() { return QGuiApplication::clipboard()->text(); }

  RefusingClipboard clipboard_;
};

TEST_F(Copy, RightAfterStartUpThereIsNothingToCopy) {
  // No batch has been generated yet, so the selected entry is empty. That gets a warning and must
  // not overwrite what another program put on the clipboard.
  const auto boxes = Run([&] { c().Bt_Copy->click(); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
  EXPECT_EQ(boxes[0].text, QStringLiteral("コピーする文字列がありません"));
  EXPECT_EQ(ClipboardText(), "from another program");
}

TEST_F(Copy, CopiesTheSelectedEntryAsASecret) {
  Run([&] { c().Bt_Generate->click(); });
  EXPECT_TRUE(Run([&] { c().Bt_Copy->click(); }).empty());
  EXPECT_EQ(ClipboardText().toStdString(), Entries().at(0));
  c().PW_Group->Button(4)->click();
  // Ctrl+C is sent to the letter count field, where a plain line edit would copy its own
  // selection. Here it must copy the selected password, as the button does.
  QTest::keyClick(c().Ed_Num, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(ClipboardText().toStdString(), Entries().at(4));
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
#ifdef _WIN32
  // Kept out of Windows' clipboard history and cloud clipboard: each a DWORD 0.
  const QStringList marks{"ExcludeClipboardContentFromMonitorProcessing",
                          "CanIncludeInClipboardHistory", "CanUploadToCloudClipboard"};
  const QByteArray mark_value(4, '\0');
#else
  const QStringList marks{"x-kde-passwordManagerHint"};
  const QByteArray mark_value("secret");
#endif
  // Comparing the whole list fixes the order of the formats and also fails if an extra one, such
  // as HTML, is offered.
  EXPECT_EQ(data->formats(), QStringList{"text/plain"} + marks);
  for (const QString& mark : marks) EXPECT_EQ(data->data(mark), mark_value) << mark.toStdString();
  // The list and its selection stay as they were.
  EXPECT_EQ(c().PW_Group->ItemIndex(), 4);
}

TEST_F(Copy, AmpersandsAreCopiedInPlace) {
  UncheckAll(c());
  c().CheckBox5->setChecked(true);  // ":;%&(),[]{}" twice
  // Takes every character of the fifth class except the ampersand. With only ampersands added, the
  // pool holds nothing else, so the five-letter password is known in advance, and a doubled or
  // dropped ampersand would show in the copy.
  c().Ed_Exclusion->setText(":;%(),[]{}");
  c().Ed_Addition->setText("&&&&&&&&&&&&&&");
  c().Ed_Freq->setText("1");
  c().Ed_Num->setText("5");
  Run([&] { c().Bt_Generate->click(); });
  Run([&] { c().Bt_Copy->click(); });
  EXPECT_EQ(ClipboardText(), "&&&&&");
}

TEST_F(Copy, NoSelectedEntryIsAWarning) {
  Run([&] { c().Bt_Generate->click(); });
  // -1 leaves no entry selected although the entries are filled, which is why the message differs
  // from the one for an empty entry.
  c().PW_Group->SetItemIndex(-1);
  const auto boxes = Run([&] { c().Bt_Copy->click(); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("チェック位置が不正です"));
  EXPECT_EQ(ClipboardText(), "from another program");
}

TEST_F(Copy, AClipboardThatCannotBeTakenIsReportedAndTheProgramGoesOn) {
  Run([&] { c().Bt_Generate->click(); });
  clipboard_.refusing = true;
  const auto boxes = Run([&] { c().Bt_Copy->click(); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
  EXPECT_EQ(boxes[0].title, "Quorvane");
  EXPECT_EQ(boxes[0].text, QStringLiteral("クリップボードを開くことができません."));
  EXPECT_EQ(ClipboardText(), "from another program");
  // The same form and batch are used again: a refused copy must leave the password in place and
  // the next attempt must work without a new generation.
  clipboard_.refusing = false;
  EXPECT_TRUE(Run([&] { c().Bt_Copy->click(); }).empty());
  EXPECT_EQ(ClipboardText().toStdString(), Entries().at(0));
}

// ---- Letter count: presets and step keys --------------------------------------

TEST_F(Commands, PresetReplacesTheTextSelectsItAndLeavesTheFocus) {
  // A text that is no number shows that a preset does not read the field first, unlike the step
  // commands below, which refuse such a text.
  c().Ed_Num->setText("abc");
  c().CheckBox2->setFocus();
  form_->findChild<QAction*>("Letter40")->trigger();
  EXPECT_EQ(c().Ed_Num->text(), "40");
  EXPECT_EQ(c().Ed_Num->selectedText(), "40");
  EXPECT_EQ(QApplication::focusWidget(), c().CheckBox2);
  form_->findChild<QAction*>("Letter128")->trigger();
  EXPECT_EQ(c().Ed_Num->text(), "128");
}

struct Step {
  const char* name;
  const char* before;
  // Object name of the step action. The cases show add11, add51 and add101 adding 1, 5 and 10: 0
  // becomes 1, $1F (31) becomes 36 and -5 becomes 5.
  const char* item;
  const char* after;  // nullptr: the conversion error, nothing changed
};

void PrintTo(const Step& s, std::ostream* os) { *os << s.name; }

class StepTest : public FormTest, public testing::WithParamInterface<Step> {};

TEST_P(StepTest, AddsClampsOrReports) {
  c().Ed_Num->setText(GetParam().before);
  // Focus starts outside the field so that both outcomes can be told apart: a successful step
  // moves it to the field and selects the new number, a refused one leaves it here.
  c().CheckBox4->setFocus();
  const auto boxes = Run([&] { form_->findChild<QAction*>(GetParam().item)->trigger(); });
  if (GetParam().after) {
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(c().Ed_Num->text(), GetParam().after);
    EXPECT_EQ(QApplication::focusWidget(), c().Ed_Num);
    EXPECT_EQ(c().Ed_Num->selectedText(), GetParam().after);
  } else {
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].text,
              "'" + QString(GetParam().before) + QStringLiteral("' は整数ではありません."));
    EXPECT_EQ(c().Ed_Num->text(), GetParam().before);
    EXPECT_EQ(QApplication::focusWidget(), c().CheckBox4);
  }
}

// The result is clamped to 1..128, not the number it starts from: -5 plus 10 gives 5, where
// clamping first would give 11, and 200 stepped down gives 128, not 127. The cases at the ends of
// the int range must land on the near limit instead of wrapping round. A blank before the number
// is accepted, one after it is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, StepTest,
    testing::Values(Step{"ToTheTop", "125", "add101", "128"},
                    Step{"ToTheBottom", "5", "sub101", "1"}, Step{"StaysAtOne", "1", "sub11", "1"},
                    Step{"FromZero", "0", "add11", "1"}, Step{"FromNegative", "-5", "add101", "5"},
                    Step{"FromTyped200", "200", "sub11", "128"}, Step{"Hex", "$1F", "add51", "36"},
                    Step{"BlankBefore", " 12", "add11", "13"},
                    Step{"BlankAfter", "12 ", "add11", nullptr},
                    Step{"Empty", "", "sub51", nullptr}, Step{"Letters", "abc", "sub101", nullptr},
                    Step{"FromLargest", "2147483647", "add101", "128"},
                    Step{"FromSmallest", "-2147483648", "sub101", "1"},
                    Step{"FromLargestHex", "$7FFFFFFF", "add11", "128"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Up-down buttons and the frequency mark -----------------------------------

void ClickArrow(UpDown* updown, bool up) {
  const auto arrows = updown->findChildren<QToolButton*>();
  QToolButton* arrow = arrows.at(up ? 0 : 1);
  // Guards the assumption that the up arrow is the first child. A failed ASSERT returns only from
  // this helper, so the calling test would go on without the click.
  ASSERT_EQ(arrow->arrowType(), up ? Qt::UpArrow : Qt::DownArrow);
  QTest::mouseClick(arrow, Qt::LeftButton);
}

// The up or down arrow button, or the Up key in the field.
enum Press { kUp, kDown, kUpKey };

// One step of a number field: the menu items triggered and the text typed
// first, when given, then the press; after is the text the field shows then.
struct ArrowStep {
  // nullptr keeps the text that the previous step or the menu items left in the field.
  const char* text;
  Press press;
  const char* after;
  std::vector<const char*> items = {};
};

struct Arrows {
  const char* name;
  bool frequency;  // the frequency's field, else the letter count
  std::vector<ArrowStep> steps;
};

void PrintTo(const Arrows& a, std::ostream* os) { *os << a.name; }

class ArrowsTest : public FormTest, public testing::WithParamInterface<Arrows> {};

TEST_P(ArrowsTest, StepTheField) {
  Edit* field = GetParam().frequency ? c().Ed_Freq : c().Ed_Num;
  UpDown* updown = GetParam().frequency ? c().UpDown2 : c().UpDown1;
  for (std::size_t i = 0; i < GetParam().steps.size(); ++i) {
    // The steps of a case share one form, so each starts from the text and the up-down position
    // the one before it left. Within a step the order is fixed: menu items, then typed text, then
    // the press.
    const ArrowStep& step = GetParam().steps[i];
    for (const char* item : step.items) form_->findChild<QAction*>(item)->trigger();
    if (step.text) field->setText(step.text);
    if (step.press == kUpKey) {
      field->setFocus();
      QTest::keyClick(field, Qt::Key_Up);
    } else {
      ClickArrow(updown, step.press == kUp);
    }
    EXPECT_EQ(field->text().toStdString(), step.after) << "step " << i;
  }
}

// The letter count stops at 128 and 0, so the arrows reach 0 where the step commands stop at 1,
// while the frequency wraps between 16 and 1. After Letter08 and add101 the field holds 18, and
// the down arrow gives 17. From the starting position 8 the first up gives 9; the typed 200 is out
// of range and ignored, so the next up gives 10.
const Arrows kArrows[] = {
    {"LetterCountStopsAtTheTop", false, {{"128", kUp, "128"}}},
    {"LetterCountStopsAtZero", false, {{"1", kDown, "0"}, {nullptr, kDown, "0"}}},
    {"FrequencyWraps", true, {{"16", kUp, "1"}, {nullptr, kDown, "16"}, {nullptr, kUpKey, "1"}}},
    {"LetterCountContinuesFromThePresetOrStep",
     false,
     {{nullptr, kUp, "41", {"Letter40"}}, {nullptr, kDown, "17", {"Letter08", "add101"}}}},
    {"FrequencyContinuesFromTheTypedNumber", true, {{"5", kUp, "6"}}},
    // A text that is no number within the range: the arrow steps from the
    // up-down's own position, so the field again shows a number in range.
    {"LetterCountOutOfRangeStepsFromThePosition", false, {{nullptr, kUp, "9"}, {"200", kUp, "10"}}},
    {"FrequencyNotANumberStepsFromThePosition", true, {{"abc", kDown, "1"}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ArrowsTest, testing::ValuesIn(kArrows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Commands, DoubleClickOnTheMarkResetsTheFrequency) {
  c().Ed_Freq->setText("7");
  c().CheckBox1->setFocus();
  // A single click must do nothing; only the double click below resets the field.
  QTest::mouseClick(c().Label5, Qt::LeftButton);
  EXPECT_EQ(c().Ed_Freq->text(), "7");
  QTest::mouseDClick(c().Label5, Qt::LeftButton);
  EXPECT_EQ(c().Ed_Freq->text(), "2");
  // The up-down's own position must follow the reset too, since the arrows fall back on it when
  // the text is not usable.
  EXPECT_EQ(c().UpDown2->Position(), 2);
  EXPECT_EQ(QApplication::focusWidget(), c().CheckBox1);
  // Two steps up bring the frequency to 4, so the second reset is tried on a number set by the
  // arrows, the first having been tried on a typed one.
  ClickArrow(c().UpDown2, true);
  ClickArrow(c().UpDown2, true);
  QTest::mouseDClick(c().Label5, Qt::LeftButton);
  EXPECT_EQ(c().Ed_Freq->text(), "2");
}

// ---- About box ----------------------------------------------------------------

TEST_F(Commands, F1ShowsTheAboutBoxAndChangesNothing) {
  // Puts the form in a state that differs from its start in the batch, the selected entry, the
  // added characters and the focus, so that the checks at the end would notice a reset.
  Run([&] { c().Bt_Generate->click(); });
  c().PW_Group->SetItemIndex(3);
  c().Ed_Addition->setText("xy");
  c().Ed_Addition->setFocus();
  const auto items = Entries();
  // Compared as a whole, so a change to the form's text, down to a tab or line break, must be made
  // here as well. QUORVANE_VERSION has to be a string literal, because it is joined to its
  // neighbours at compile time.
  const QString expected = QStringLiteral(
      "Quorvane\n\tVersion " QUORVANE_VERSION
      "\n\tBuiled in June 26th, 2006.\n\n"
      "Copyright (C) 2026 The Quorvane developers\nReleased under the MIT License.\n\n"
      "https://quorvane.example/\nMail: quorvane@example.org");
  // The second round shows that the box opens again after being closed, with the same content.
  for (int i = 0; i < 2; ++i) {
    const auto boxes = Run([&] { QTest::keyClick(c().Ed_Addition, Qt::Key_F1); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Information);
    EXPECT_EQ(boxes[0].title, "Quorvane");
    EXPECT_EQ(boxes[0].text, expected);
    EXPECT_EQ(boxes[0].buttons, 1);
    EXPECT_TRUE(boxes[0].application_modal);
  }
  EXPECT_EQ(Entries(), items);
  EXPECT_EQ(c().PW_Group->ItemIndex(), 3);
  EXPECT_EQ(c().Ed_Addition->text(), "xy");
  EXPECT_EQ(c().Ed_Num->text(), "8");
  EXPECT_EQ(Checks(), (std::vector<bool>{true, true, true, false, false, false}));
  EXPECT_EQ(QApplication::focusWidget(), c().Ed_Addition);
}

// ---- Command line ---------------------------------------------------------------

TEST_F(Commands, CommandLinePresetsBoxesAndExclusionOnly) {
  // Arguments arrive in code page 932: "\x8a\xbf\x8e\x9a" is "漢字".
  Open({"+s3", "-L", "abc", "  O0Il1xyz\x8a\xbf\x8e\x9a  ", "+x2"});
  // -L turns the second box off just as -l does, so the letter's case does not matter. +s3 and +x2
  // together leave the last three boxes on.
  EXPECT_EQ(Checks(), (std::vector<bool>{true, false, true, true, true, true}));
  // Of the two plain arguments the later one is kept, with the blanks around it removed; abc is
  // gone.
  EXPECT_EQ(c().Ed_Exclusion->text(), QStringLiteral("O0Il1xyz漢字"));
  EXPECT_EQ(c().Ed_Num->text(), "8");
  EXPECT_EQ(c().Ed_Freq->text(), "2");
  EXPECT_EQ(c().Ed_Addition->text(), "");
  // Starting with arguments generates nothing: all eight entries are still empty.
  EXPECT_EQ(Entries(), std::vector<std::string>(8));
  EXPECT_EQ(QApplication::focusWidget(), c().Ed_Num);
}

// The 16-byte cut can leave the lead byte of a two-byte character; the field
// shows it as a replacement character, and the pool never takes it.
TEST_F(Commands, ExclusionCutInsideATwoByteCharacter) {
  // Fifteen letters and a two-byte character make 17 bytes, so the cut at 16 keeps \x8a and drops
  // \xbf.
  Open({"abcdefghijklmno\x8a\xbf"});
  EXPECT_EQ(c().Ed_Exclusion->text(), QStringLiteral("abcdefghijklmno\uFFFD"));
  // The stray byte must not stop the generation or raise a message, and the fifteen whole letters
  // before it must still be kept out of every password.
  EXPECT_TRUE(Run([&] { c().Bt_Generate->click(); }).empty());
  for (const std::string& password : Entries()) {
    EXPECT_EQ(password.find_first_of("abcdefghijklmno"), std::string::npos);
  }
}

}  // namespace
