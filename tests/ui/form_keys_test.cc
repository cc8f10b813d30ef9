// Keys of the main window: shortcut keys before the focused control, tab
// order, arrow keys, Enter and accelerator characters.
#include <QClipboard>
#include <QGuiApplication>
#include <QRadioButton>
#include <QTest>

#include "form_fixture.h"

namespace {

using FormKeysTest = FormTest;

// Text of the box shown when a copy finds no password in the list. The tests compare it exactly,
// so it must change together with the message in the window.
const QString kNothingToCopy = QStringLiteral("コピーする文字列がありません");

// Presses and releases a key through the window system, as a keyboard does.
void PressKey(QWindow* window, Qt::Key key, Qt::KeyboardModifiers mods = {},
              const QString& text = {}) {
  ::qt_handleKeyEvent(window, QEvent::KeyPress, key, mods, text);
  ::qt_handleKeyEvent(window, QEvent::KeyRelease, key, mods, text);
  // Works off whatever the key left in the event queue, so that checks made after the call see its
  // full effect.
  QApplication::processEvents();
}

// A fresh list has no password, so the shortcut has to answer with a box. Had the field handled
// Ctrl+C itself, the clipboard would hold "abc" and no box would appear.
TEST_F(FormKeysTest, CtrlCInAFieldCopiesThePasswordNotTheSelection) {
  QGuiApplication::clipboard()->setText("kept");
  c().Ed_Addition->setText("abc");
  c().Ed_Addition->setFocus();
  c().Ed_Addition->selectAll();
  const auto boxes = Run([&] { QTest::keyClick(c().Ed_Addition, Qt::Key_C, Qt::ControlModifier); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, kNothingToCopy);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
}

TEST_F(FormKeysTest, CtrlVAndCtrlXStillPasteAndCutInAField) {
  QGuiApplication::clipboard()->setText("xyz");
  c().Ed_Exclusion->setFocus();
  QTest::keyClick(c().Ed_Exclusion, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(c().Ed_Exclusion->text(), "xyz");
  c().Ed_Exclusion->selectAll();
  QTest::keyClick(c().Ed_Exclusion, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(c().Ed_Exclusion->text(), "");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "xyz");
}

// The first three boxes start checked and the last three unchecked, so both keys have to change
// some of them.
TEST_F(FormKeysTest, CtrlAAndCtrlOSetTheBoxesInsteadOfReachingTheField) {
  c().Ed_Exclusion->setText("abc");
  c().Ed_Exclusion->setFocus();
  // Placing the cursor drops any selection, so one found after Ctrl+A could only come from the
  // field having handled the key.
  c().Ed_Exclusion->setCursorPosition(1);
  QTest::keyClick(c().Ed_Exclusion, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Checks(), std::vector<bool>(6, true));
  EXPECT_FALSE(c().Ed_Exclusion->hasSelectedText());
  QTest::keyClick(c().Ed_Exclusion, Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(Checks(), std::vector<bool>(6, false));
}

// A batch made from the list moves the focus to the entry it selects, so the
// entry that looks focused is the one Ctrl+C copies; from elsewhere the focus
// stays where it is.
TEST_F(FormKeysTest, ABatchTakesTheFocusInTheListToTheSelectedEntry) {
  // from has the focus when the key is pressed, and after is where the focus must be once the
  // batch is made.
  struct Case {
    const char* name;
    QWidget* from;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QWidget* after;
  };
  const Case cases[] = {
      {"Ctrl+G on an entry", c().PW_Group->Button(3), Qt::Key_G, Qt::ControlModifier,
       c().PW_Group->Button(0)},
      {"Enter on an entry", c().PW_Group->Button(5), Qt::Key_Return, {}, c().PW_Group->Button(0)},
      {"Ctrl+G in the letter count", c().Ed_Num, Qt::Key_G, Qt::ControlModifier, c().Ed_Num},
  };
  for (const Case& k : cases) {
    k.from->setFocus();
    // Focus alone does not select an entry. Checking it puts the selection on 3 or 5, so an index
    // of 0 afterwards shows that the batch moved it.
    if (auto* entry = qobject_cast<QRadioButton*>(k.from)) entry->setChecked(true);
    PressKey(form_->windowHandle(), k.key, k.mods);
    EXPECT_EQ(c().PW_Group->ItemIndex(), 0) << k.name;
    EXPECT_EQ(QApplication::focusWidget(), k.after) << k.name;
    // Sent to the window rather than to a widget, so the control that now has the focus is the one
    // that meets Ctrl+C.
    PressKey(form_->windowHandle(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), Entries().at(0)) << k.name;
  }
}

// Step keys work from any control and leave the focus in Ed_Num, its text selected.
struct StepKey {
  const char* name;
  // Object name of the control that has the focus at the start. It must name a widget of the
  // window, because the test uses the result of the lookup directly.
  const char* focus;
  Qt::Key key;
  Qt::KeyboardModifiers mods;
  const char* after;  // text of Ed_Num, from 8
  // False where the focus must stay put; the selection is then left unchecked.
  bool moves_focus;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages
// instead of the raw bytes of the struct, so it has to stay in the namespace of StepKey.
void PrintTo(const StepKey& s, std::ostream* os) { *os << s.name; }

// SetUp runs for each parameter, so the steps don't add up: each case starts from a new window
// with a count of 8.
class StepKeyTest : public FormTest, public testing::WithParamInterface<StepKey> {};

TEST_P(StepKeyTest, StepsTheLetterCount) {
  auto* focus = form_->findChild<QWidget*>(GetParam().focus);
  focus->setFocus();
  QTest::keyClick(focus, GetParam().key, GetParam().mods);
  EXPECT_EQ(c().Ed_Num->text(), GetParam().after);
  if (GetParam().moves_focus) {
    EXPECT_EQ(QApplication::focusWidget(), c().Ed_Num);
    EXPECT_EQ(c().Ed_Num->selectedText(), GetParam().after);
  } else {
    EXPECT_EQ(QApplication::focusWidget(), focus);
  }
}

// From 8, the page keys step by 10, Ctrl+Right and Ctrl+Left by 5, Ctrl+Up and Ctrl+Down by 1.
// Page down would give -2 and stops at 1 instead. The case names become part of the test names, so
// they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Keys, StepKeyTest,
    testing::Values(
        StepKey{"PageUp", "CheckBox2", Qt::Key_PageUp, {}, "18", true},
        StepKey{"PageDown", "Ed_Exclusion", Qt::Key_PageDown, {}, "1", true},
        StepKey{"CtrlUp", "Ed_Num", Qt::Key_Up, Qt::ControlModifier, "9", true},
        StepKey{"CtrlDown", "Ed_Freq", Qt::Key_Down, Qt::ControlModifier, "7", true},
        StepKey{"CtrlRight", "Ed_Addition", Qt::Key_Right, Qt::ControlModifier, "13", true},
        StepKey{"CtrlLeft", "Bt_Copy", Qt::Key_Left, Qt::ControlModifier, "3", true},
        StepKey{"ShiftPageUpIsNoStep", "CheckBox1", Qt::Key_PageUp, Qt::ShiftModifier, "8", false},
        StepKey{"UpInTheFieldIsTheArrow", "Ed_Num", Qt::Key_Up, {}, "9", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormKeysTest, AHeldStepKeyRepeats) {
  c().CheckBox3->setFocus();
  // Three presses without a release between them, the second and third marked as auto-repeat: 8 +
  // 3 * 10 = 38. They go to the window because the first one moves the focus from the check box to
  // Ed_Num.
  for (int i = 0; i < 3; ++i) {
    ::qt_handleKeyEvent(form_->windowHandle(), QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier,
                        QString(), i > 0);
  }
  ::qt_handleKeyEvent(form_->windowHandle(), QEvent::KeyRelease, Qt::Key_PageUp, Qt::NoModifier);
  QApplication::processEvents();
  EXPECT_EQ(c().Ed_Num->text(), "38");
}

TEST_F(FormKeysTest, CtrlShiftGDoesNothing) {
  const auto boxes =
      Run([&] { QTest::keyClick(c().Ed_Num, Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier); });
  EXPECT_TRUE(boxes.empty());
  // A list without a batch reads as eight empty strings, so this shows that nothing was generated.
  EXPECT_EQ(Entries(), std::vector<std::string>(8));
}

TEST_F(FormKeysTest, TabAndShiftTabFollowTheTabOrderAndWrap) {
  // Within the list, Tab stops at the selected entry, so the selection decides which button
  // belongs in the order below.
  c().PW_Group->SetItemIndex(2);
  // Ed_Num stands at both ends so that the last step forward and the last step back prove the
  // wrap.
  const std::vector<QWidget*> order = {
      c().Ed_Num,       c().Bt_Generate,         c().Bt_Copy,     c().Bt_Quit,
      c().PW_Group,     c().PW_Group->Button(2), c().Ed_Addition, c().Ed_Freq,
      c().Ed_Exclusion, c().CheckBox1,           c().CheckBox2,   c().CheckBox3,
      c().CheckBox4,    c().CheckBox5,           c().CheckBox6,   c().Ed_Num};
  c().Ed_Num->setFocus();
  for (std::size_t i = 1; i < order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), order[i]) << "step " << i;
  }
  // The decrement in the condition makes the body start at 14, the stop before the final Ed_Num,
  // and run down to 0 without the unsigned index wrapping inside the loop.
  for (std::size_t i = order.size() - 1; i-- > 0;) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), order[i]) << "back step " << i;
  }
  EXPECT_EQ(c().Ed_Freq->text(), "2");
}

TEST_F(FormKeysTest, TabIntoAFieldSelectsItsText) {
  c().Ed_Exclusion->setText("abc");
  c().Ed_Freq->setFocus();
  QTest::keyClick(c().Ed_Freq, Qt::Key_Tab);
  EXPECT_EQ(c().Ed_Exclusion->selectedText(), "abc");
}

TEST_F(FormKeysTest, ArrowsStepThroughTheClassBoxesAndWrap) {
  c().CheckBox6->setFocus();
  QTest::keyClick(c().CheckBox6, Qt::Key_Right);
  EXPECT_EQ(QApplication::focusWidget(), c().CheckBox1);
  QTest::keyClick(c().CheckBox1, Qt::Key_Up);
  EXPECT_EQ(QApplication::focusWidget(), c().CheckBox6);
  QTest::keyClick(c().CheckBox6, Qt::Key_Left);
  EXPECT_EQ(QApplication::focusWidget(), c().CheckBox5);
  // Still the initial state: arrows move the focus between these boxes without toggling them.
  EXPECT_EQ(Checks(), (std::vector<bool>{true, true, true, false, false, false}));
}

TEST_F(FormKeysTest, AltPThenArrowsSelectTheEntryReached) {
  Run([&] { c().Bt_Generate->click(); });
  // Set after the batch, because making one moves the selection to entry 0.
  c().PW_Group->SetItemIndex(6);
  QTest::keyClick(c().Ed_Num, Qt::Key_P, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), c().PW_Group->Button(6));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(c().PW_Group->ItemIndex(), 7);
  // Past the last entry, 7, the list wraps to 0, and Left wraps back to 7. Here the selection
  // follows the focus, unlike in the check boxes.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(c().PW_Group->ItemIndex(), 0);
  EXPECT_EQ(QApplication::focusWidget(), c().PW_Group->Button(0));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
  EXPECT_EQ(c().PW_Group->ItemIndex(), 7);
}

TEST_F(FormKeysTest, EnterClicksTheFocusedButtonElseGenerates) {
  c().Bt_Copy->setFocus();
  auto boxes = Run([&] { QTest::keyClick(c().Bt_Copy, Qt::Key_Return); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, kNothingToCopy);
  EXPECT_EQ(Entries(), std::vector<std::string>(8));

  c().Ed_Num->setFocus();
  // The typed 12 has to replace the initial 8; appended digits would give another length than the
  // 12 checked below.
  QTest::keyClicks(c().Ed_Num, "12");
  EXPECT_TRUE(Run([&] { QTest::keyClick(c().Ed_Num, Qt::Key_Return); }).empty());
  EXPECT_EQ(Entries().at(0).size(), 12u);
  EXPECT_EQ(c().Ed_Num->selectedText(), "12");

  // Neither Escape nor Shift+Enter may generate or close the window. A second batch would show as
  // a difference, since entries are drawn at random.
  const auto batch = Entries();
  QTest::keyClick(c().Ed_Num, Qt::Key_Escape);
  QTest::keyClick(c().Ed_Num, Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(Entries(), batch);
  EXPECT_TRUE(form_->isVisible());
}

// Qt's push button clicks on any Return; only a plain Enter clicks here.
TEST_F(FormKeysTest, EnterWithAModifierClicksNoButton) {
  const Qt::KeyboardModifiers modifiers[] = {Qt::ShiftModifier, Qt::ControlModifier,
                                             Qt::AltModifier};
  // Returns how many boxes the key brought up, and checks that the focus stayed on the button.
  auto press_on = [&](QPushButton* button, Qt::KeyboardModifiers mods) {
    button->setFocus();
    const auto boxes = Run([&] { PressKey(form_->windowHandle(), Qt::Key_Return, mods); });
    EXPECT_EQ(QApplication::focusWidget(), button);
    return boxes.size();
  };
  // With the list empty, a click on the copy button shows a box.
  for (const auto mods : modifiers) EXPECT_EQ(press_on(c().Bt_Copy, mods), 0u) << mods.toInt();
  // The counterpart to the zeros above: a plain Enter does click this button, so those zeros come
  // from the modifiers.
  EXPECT_EQ(press_on(c().Bt_Copy, Qt::NoModifier), 1u);
  // Generating shows no box when it succeeds, so here the list, still empty, tells that no click
  // happened.
  for (const auto mods : modifiers) {
    press_on(c().Bt_Generate, mods);
    EXPECT_EQ(Entries(), std::vector<std::string>(8)) << mods.toInt();
  }
}

TEST_F(FormKeysTest, PlainCharactersAreAcceleratorsOnlyWhereNoTextIsTyped) {
  c().CheckBox2->setFocus();
  QTest::keyClick(c().CheckBox2, Qt::Key_G);
  EXPECT_EQ(Entries().at(0).size(), 8u);
  EXPECT_EQ(QApplication::focusWidget(), c().CheckBox2);
  // U clicks CheckBox1, which starts checked, and takes the focus there, whereas G generated
  // without moving it.
  QTest::keyClick(c().CheckBox2, Qt::Key_U);
  EXPECT_FALSE(c().CheckBox1->isChecked());
  EXPECT_EQ(QApplication::focusWidget(), c().CheckBox1);

  c().Ed_Addition->setFocus();
  QTest::keyClicks(c().Ed_Addition, "gu");
  EXPECT_EQ(c().Ed_Addition->text(), "gu");
  // Unchecked since the U above; a second click by the typed "u" would have checked it again.
  EXPECT_FALSE(c().CheckBox1->isChecked());
}

TEST_F(FormKeysTest, AltAccelerators) {
  c().Ed_Exclusion->setText("abc");
  QTest::keyClick(c().Ed_Num, Qt::Key_E, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), c().Ed_Exclusion);
  EXPECT_EQ(c().Ed_Exclusion->selectedText(), "abc");

  QTest::keyClick(c().Ed_Exclusion, Qt::Key_G, Qt::AltModifier);
  EXPECT_EQ(Entries().at(0).size(), 8u);
  EXPECT_EQ(QApplication::focusWidget(), c().Ed_Exclusion);

  // CheckBox5 starts unchecked, so being checked shows that the key clicked it as well as focusing
  // it.
  QTest::keyClick(c().Ed_Exclusion, Qt::Key_2, Qt::AltModifier);
  EXPECT_TRUE(c().CheckBox5->isChecked());
  EXPECT_EQ(QApplication::focusWidget(), c().CheckBox5);

  QTest::keyClick(c().CheckBox5, Qt::Key_Q, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), c().Ed_Num);
  EXPECT_EQ(c().Ed_Num->selectedText(), "8");
  // The keys sent to this field acted as accelerators and left no character in it.
  EXPECT_EQ(c().Ed_Exclusion->text(), "abc");
}

// The field's accelerator selects its whole text even when the focus is
// already there, so what is typed next replaces it.
TEST_F(FormKeysTest, FieldAcceleratorSelectsTheTextOfTheFocusedField) {
  const struct {
    Edit* field;
    Qt::Key key;
  } cases[] = {
      {c().Ed_Num, Qt::Key_Q}, {c().Ed_Exclusion, Qt::Key_E}, {c().Ed_Addition, Qt::Key_A}};
  for (const auto& k : cases) {
    k.field->setText("abc");
    k.field->setFocus();
    // Leaves the cursor at the end with nothing selected. If the accelerator did not select the
    // text, typing would give "abc12".
    k.field->setCursorPosition(3);
    PressKey(form_->windowHandle(), k.key, Qt::AltModifier);
    PressKey(form_->windowHandle(), Qt::Key_1, {}, "1");
    // A second character shows that the selection is gone after the first: it has to append to
    // "1", not replace it.
    PressKey(form_->windowHandle(), Qt::Key_2, {}, "2");
    EXPECT_EQ(k.field->text(), "12") << k.field->objectName().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), k.field);
  }
}

}  // namespace
