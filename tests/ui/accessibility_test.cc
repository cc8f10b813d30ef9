// What a screen reader finds: each part of the window by its role and name.
#ifdef _WIN32
#include <windows.h>
#endif

#include <QAbstractButton>
#include <QAccessible>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <optional>
#include <vector>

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

// The events Qt hands to assistive technology while it lives, with the name
// and value each carries.
class EventLog {
 public:
  struct Seen {
    QObject* object;
    QAccessible::Event type;
    QString name;                // of the object or child the event is about
    QString value;               // a value change's value, or the text a text update inserts
    QAccessible::State changed;  // the states a state change is about
  };

  EventLog() {
    log_ = this;
    previous_ = QAccessible::installUpdateHandler(&Record);
  }
  ~EventLog() {
    QAccessible::installUpdateHandler(previous_);
    log_ = nullptr;
  }

  const std::vector<Seen>& Events() const { return events_; }
  void Clear() { events_.clear(); }
  /// The names carried by the events of that type about object.
  QStringList Names(QObject* object, QAccessible::Event type) const {
    QStringList names;
    for (const Seen& e : events_) {
      if (e.object == object && e.type == type) names << e.name;
    }
    return names;
  }

 private:
  static void Record(QAccessibleEvent* event) {
    Seen seen{event->object(), event->type(), {}, {}, {}};
    if (QAccessibleInterface* a = event->accessibleInterface())
      seen.name = a->text(QAccessible::Name);
    if (event->type() == QAccessible::ValueChanged) {
      seen.value = static_cast<QAccessibleValueChangeEvent*>(event)->value().toString();
    } else if (event->type() == QAccessible::TextUpdated) {
      seen.value = static_cast<QAccessibleTextUpdateEvent*>(event)->textInserted();
    } else if (event->type() == QAccessible::StateChanged) {
      seen.changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
    }
    log_->events_.push_back(seen);
  }

  static inline EventLog* log_ = nullptr;
  QAccessible::UpdateHandler previous_ = nullptr;
  std::vector<Seen> events_;
};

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
  c().PW_Group->SetItems(Secrets({passwords[0], passwords[1], passwords[2], ""}));
  for (int i = 0; i < 3; ++i) {
    ExpectNamed(
        {c().PW_Group->Button(i), QAccessible::RadioButton, QString::fromStdString(passwords[i])});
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

// Qt tells assistive tools of changes only where the platform has a bridge
// to them and one listens: these tests run on X11 with the accessibility bus
// up, and on Windows, where the bridge (UI Automation) turns on when a tool
// first asks and the test asks for it; they are skipped elsewhere.
class AccessibilityEventsTest : public FormTest {
 protected:
  void SetUp() override {
#ifndef _WIN32
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
      GTEST_SKIP() << "needs X11 and the accessibility bus";
    }
#endif
    FormTest::SetUp();
#ifdef _WIN32
    // What a tool asks a window first: its UI Automation root.
    constexpr LPARAM kUiaRootObjectId = -25;
    SendMessageW(reinterpret_cast<HWND>(form_->winId()), WM_GETOBJECT, 0, kUiaRootObjectId);
#endif
    // The bridge turns on once it has found the bus.
    for (int i = 0; i < 250 && !QAccessible::isActive(); ++i) QTest::qWait(20);
    ASSERT_TRUE(QAccessible::isActive()) << "no accessibility bus";
    log_.emplace();
  }
  void TearDown() override { log_.reset(); }

  EventLog& Log() { return *log_; }

 private:
  std::optional<EventLog> log_;
};

// Each pop-up menu is a menu of named items, and the arrow keys move a focus
// a screen reader follows from item to item.
// The value read out is the number a command would take from the text; a
// text the program refuses reads as the stepper's position.
TEST_F(AccessibilityTest, AFieldsValueIsItsTextReadAsTheProgramReadsIt) {
  QAccessibleValueInterface* count =
      QAccessible::queryAccessibleInterface(c().Ed_Num)->valueInterface();
  ASSERT_NE(count, nullptr);
  const struct {
    const char* text;
    int value;
  } cases[] = {{"12 ", 8}, {"abc", 8}, {"12", 12}, {"$10", 16}, {" 7", 7}};
  for (const auto& k : cases) {
    c().Ed_Num->setText(k.text);
    EXPECT_EQ(count->currentValue().toInt(), k.value) << k.text;
  }
}

TEST_F(AccessibilityEventsTest, PopupMenusReadTheirItemsAndTheirFocus) {
  c().Ed_Num->setFocus();
  QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(), QPoint());
  QApplication::sendEvent(c().Ed_Num, &request);
  QMenu* menu = form_->findChild<QMenu*>("PopupMenu2");
  ASSERT_TRUE(menu->isVisible());
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(menu);
  EXPECT_EQ(a->role(), QAccessible::PopupMenu);
  ASSERT_EQ(a->childCount(), menu->actions().size());
  EXPECT_EQ(a->child(0)->role(), QAccessible::MenuItem);
  EXPECT_EQ(a->child(0)->text(QAccessible::Name), "8 文字");
  EXPECT_EQ(a->child(6)->text(QAccessible::Name), "More . .");
  for (int i = 0; i < 3; ++i) QTest::keyClick(menu, Qt::Key_Down);
  QTest::keyClick(menu, Qt::Key_Up);
  EXPECT_EQ(Log().Names(menu, QAccessible::Focus),
            QStringList({"8 文字", "14 文字", "16 文字", "14 文字"}));
  menu->close();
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
      if (a->child(i)->role() == QAccessible::StaticText)
        texts << a->child(i)->text(QAccessible::Name);
    }
    EXPECT_TRUE(texts.contains(box->text())) << texts.join('|').toStdString();
    box->button(QMessageBox::Ok)->click();
  });
  inspector.start();
  QTest::mouseClick(c().Bt_Generate, Qt::LeftButton);
  EXPECT_EQ(boxes, 1);
}

// Each step of a number, from the keyboard or an arrow, is a change of the
// field's value that carries the new number; the field reads as a value
// within its range.
TEST_F(AccessibilityEventsTest, SteppedNumbersReachAssistiveToolsAsValues) {
  struct Step {
    const char* how;
    QLineEdit* field;
    std::function<void()> step;
    QString after;
  };
  const Step steps[] = {
      {"Up in the letter count", c().Ed_Num, [&] { QTest::keyClick(c().Ed_Num, Qt::Key_Up); }, "9"},
      {"Down in the frequency", c().Ed_Freq, [&] { QTest::keyClick(c().Ed_Freq, Qt::Key_Down); },
       "1"},
      {"the letter count's down arrow", c().Ed_Num,
       [&] {
         QAccessible::queryAccessibleInterface(Arrow(c().UpDown1, 1))
             ->actionInterface()
             ->doAction(QAccessibleActionInterface::pressAction());
       },
       "8"},
  };
  for (const Step& s : steps) {
    s.field->setFocus();
    Log().Clear();
    s.step();
    ASSERT_EQ(s.field->text(), s.after) << s.how;
    QStringList values;
    for (const EventLog::Seen& e : Log().Events()) {
      if (e.object == s.field && e.type == QAccessible::ValueChanged) values << e.value;
    }
    EXPECT_EQ(values, QStringList({s.after})) << s.how;
    QAccessibleValueInterface* value =
        QAccessible::queryAccessibleInterface(s.field)->valueInterface();
    ASSERT_NE(value, nullptr) << s.how;
    EXPECT_EQ(value->currentValue().toString(), s.after) << s.how;
  }
  QAccessibleValueInterface* count =
      QAccessible::queryAccessibleInterface(c().Ed_Num)->valueInterface();
  EXPECT_EQ(count->minimumValue().toInt(), c().UpDown1->Minimum());
  EXPECT_EQ(count->maximumValue().toInt(), c().UpDown1->Maximum());
  // Still an edit field whose text a reader can go through.
  QAccessibleTextInterface* text =
      QAccessible::queryAccessibleInterface(c().Ed_Num)->textInterface();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(0, text->characterCount()), "8");
}

// A new batch is told as the check of the entry it selects, which reads the
// new password, also when that entry was checked before.
TEST_F(AccessibilityEventsTest, ANewBatchIsToldAsTheCheckOfItsFirstEntry) {
  QRadioButton* first = c().PW_Group->Button(0);
  ASSERT_TRUE(first->isChecked());
  c().Ed_Num->setFocus();
  QTest::keyClick(c().Ed_Num, Qt::Key_G, Qt::ControlModifier);
  ASSERT_FALSE(Entries().at(0).empty());
  QStringList checks;
  for (const EventLog::Seen& e : Log().Events()) {
    if (e.object == first && e.type == QAccessible::StateChanged && e.changed.checked) {
      checks << e.name;
    }
  }
  EXPECT_EQ(checks, QStringList({QString::fromStdString(Entries().at(0))}));
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(first)->state().checked);
}

}  // namespace
