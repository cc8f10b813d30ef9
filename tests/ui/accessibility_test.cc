// What a screen reader finds: each part of the window by its role and name.
#include <QAccessible>
#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>

#include "form_fixture.h"

namespace {

using AccessibilityTest = FormTest;

struct Named {
  QWidget* widget;
  QAccessible::Role role;
  QString name;
};

void ExpectNamed(const Named& n) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(n.widget);
  ASSERT_NE(a, nullptr) << n.widget->objectName().toStdString();
  EXPECT_EQ(a->role(), n.role) << n.name.toStdString();
  EXPECT_EQ(a->text(QAccessible::Name), n.name) << n.name.toStdString();
}

// The up (0) or down (1) arrow of an up-down.
QWidget* Arrow(QWidget* up_down, int index) {
  return up_down->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly).at(index);
}

TEST_F(AccessibilityTest, EveryPartHasItsRoleAndName) {
  const Named table[] = {
      {form_.get(), QAccessible::Window, "Quorvane"},
      {c().Ed_Num, QAccessible::EditableText, "文字数"},
      {c().Ed_Addition, QAccessible::EditableText, "追加文字"},
      {c().Ed_Exclusion, QAccessible::EditableText, "外したい文字"},
      {c().Ed_Freq, QAccessible::EditableText, "出現確率の調整値"},
      {Arrow(c().UpDown1, 0), QAccessible::Button, "文字数を増やす"},
      {Arrow(c().UpDown1, 1), QAccessible::Button, "文字数を減らす"},
      {Arrow(c().UpDown2, 0), QAccessible::Button, "出現確率の調整値を増やす"},
      {Arrow(c().UpDown2, 1), QAccessible::Button, "出現確率の調整値を減らす"},
      {c().CheckBox1, QAccessible::CheckBox, "英大文字 (U)"},
      {c().Bt_Generate, QAccessible::Button, "作成 (G)"},
      {c().PW_Group, QAccessible::Grouping, "生成した認証用文字列 (P)"},
      {c().PW_Group->Button(0), QAccessible::RadioButton, "空欄"},
      {c().PW_Group->Button(7), QAccessible::RadioButton, "空欄"},
  };
  for (const Named& n : table) ExpectNamed(n);
}

// A filled entry reads its password exactly as it pastes, "&" included;
// an entry emptied again says so.
TEST_F(AccessibilityTest, EntriesReadTheirPasswords) {
  const std::string passwords[] = {"a&b&&c", "\\\"'`~ x", "&"};
  c().PW_Group->SetItems({passwords[0], passwords[1], passwords[2], ""});
  for (int i = 0; i < 3; ++i) {
    ExpectNamed({c().PW_Group->Button(i), QAccessible::RadioButton,
                 QString::fromStdString(passwords[i])});
  }
  ExpectNamed({c().PW_Group->Button(3), QAccessible::RadioButton, "空欄"});
}

// The arrows are operated like the buttons they are.
TEST_F(AccessibilityTest, ArrowsStepTheirField) {
  QAccessibleInterface* up = QAccessible::queryAccessibleInterface(Arrow(c().UpDown1, 0));
  ASSERT_NE(up->actionInterface(), nullptr);
  up->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(c().Ed_Num->text(), "9");
}

// A warning is an alert that carries its title and its text.
TEST_F(AccessibilityTest, MessageBoxesAreAlertsWithTheirText) {
  UncheckAll(c());
  int boxes = 0;
  QTimer inspector;
  inspector.setInterval(5);
  QObject::connect(&inspector, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    ++boxes;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box);
    EXPECT_EQ(a->role(), QAccessible::AlertMessage);
    EXPECT_EQ(a->text(QAccessible::Name), "Quorvane");
    QStringList texts;
    for (int i = 0; i < a->childCount(); ++i) {
      if (a->child(i)->role() == QAccessible::StaticText) texts << a->child(i)->text(QAccessible::Name);
    }
    EXPECT_TRUE(texts.contains(box->text())) << texts.join('|').toStdString();
    box->button(QMessageBox::Ok)->click();
  });
  inspector.start();
  QTest::mouseClick(c().Bt_Generate, Qt::LeftButton);
  EXPECT_EQ(boxes, 1);
}

}  // namespace
