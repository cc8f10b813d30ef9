// The window takes its tab order and accelerator characters from its form:
// a form with another tab order or another "&" gives other keys.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "core/pool.h"
#include "core/synthesis.h"
#include "form_fixture.h"
#include "ui/form_wiring.h"
#include "ui_Unit1Variant.h"

namespace {

using quorvane::ui::MnemonicOwner;
using quorvane::ui::TabStops;

// The stops of a focus chain as a cycle, from first on.
std::vector<QWidget*> From(std::vector<QWidget*> stops, QWidget* first) {
  const auto at = std::find(stops.begin(), stops.end(), first);
  if (at != stops.end()) std::rotate(stops.begin(), at, stops.end());
  return stops;
}

// The window's form copied with its tab stops reversed and Label1's "&Q"
// made "&W" (see CMakeLists.txt).
TEST(ChangedFormTest, GivesItsOwnTabOrderAndAccelerators) {
  QWidget window;
  Ui::TForm1Variant form;
  form.setupUi(&window);
  const std::vector<QWidget*> reversed = {
      form.CheckBox6, form.CheckBox5,    form.CheckBox4,   form.CheckBox3,   form.CheckBox2,
      form.CheckBox1, form.Ed_Exclusion, form.Ed_Freq,     form.Ed_Addition, form.PW_Group,
      form.Bt_Quit,   form.Bt_Copy,      form.Bt_Generate, form.Ed_Num};
  EXPECT_EQ(From(TabStops(&window), form.CheckBox6), reversed);

  EXPECT_EQ(MnemonicOwner(&window, Qt::Key_W), form.Label1);
  EXPECT_EQ(MnemonicOwner(&window, Qt::Key_Q), nullptr);  // menu items are not controls
  EXPECT_EQ(MnemonicOwner(&window, Qt::Key_P), form.PW_Group);
  EXPECT_EQ(MnemonicOwner(&window, Qt::Key_2), form.CheckBox5);
  EXPECT_EQ(MnemonicOwner(&window, Qt::Key_M), nullptr);  // "&More . ." is in a menu
}

class FormWiringTest : public FormTest {};

// What the code generated from a changed form does to the window.
TEST_F(FormWiringTest, KeysFollowAChangedTabOrderAndCaption) {
  QWidget::setTabOrder(c().Ed_Num, c().Bt_Copy);  // Bt_Copy now before Bt_Generate
  c().Ed_Num->setFocus();
  QTest::keyClick(c().Ed_Num, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), c().Bt_Copy);
  QTest::keyClick(c().Bt_Copy, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), c().Bt_Generate);
  QTest::keyClick(c().Bt_Generate, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), c().Bt_Copy);

  c().Label1->setText(QString::fromUtf8("文字数(&W)"));
  c().Ed_Exclusion->setFocus();
  QTest::keyClick(c().Ed_Exclusion, Qt::Key_Q, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), c().Ed_Exclusion);
  QTest::keyClick(c().Ed_Exclusion, Qt::Key_W, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), c().Ed_Num);
  EXPECT_EQ(c().Ed_Num->selectedText(), "8");
}

// The form's up-down ranges are the limits the commands clamp to.
TEST_F(FormWiringTest, UpDownRangesAreTheCommandLimits) {
  EXPECT_EQ(c().UpDown1->Maximum(), quorvane::kMaxLetterCount);
  EXPECT_EQ(c().UpDown2->Minimum(), quorvane::kMinFrequency);
  EXPECT_EQ(c().UpDown2->Maximum(), quorvane::kMaxFrequency);
}

}  // namespace
