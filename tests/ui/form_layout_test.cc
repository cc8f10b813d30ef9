// The main window as drawn: places, captions, fonts, menus and tool-tips.
#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <imm.h>
#endif

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHelpEvent>
#include <QImage>
#include <QInputMethod>
#include <QInputMethodQueryEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QToolTip>

#include <string>
#include <utility>
#include <vector>

#include "form_fixture.h"
#include "ui/widgets/desktop.h"
#include "ui/widgets/label.h"

namespace {

using FormLayoutTest = FormTest;

TEST_F(FormLayoutTest, WindowIsFixedWithoutMaximise) {
  EXPECT_EQ(form_->size(), QSize(400, 328));
  EXPECT_EQ(form_->minimumSize(), form_->maximumSize());
  EXPECT_FALSE(form_->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(form_->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(form_->windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(FormLayoutTest, WindowIconHoldsEveryShippedSizeAsDrawn) {
  const QIcon icon = form_->windowIcon();
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const QImage drawn(QStringLiteral(":/icons/hicolor/%1x%1/apps/quorvane.png").arg(size));
    ASSERT_EQ(drawn.size(), QSize(size, size));
    EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
    EXPECT_EQ(
        icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
        drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied));
  }
}

struct Place {
  const char* name;
  const char* parent;
  QRect rect;
  const char* caption;    // nullptr: none to check
  Qt::Alignment align{};  // of a label's caption
};

void PrintTo(const Place& p, std::ostream* os) { *os << p.name; }

// The form's golden table: the position and size of every control as the
// form description (forms/Unit1.ui) gives them, with its parent, caption and
// a label's alignment, written out here and checked against the window as
// built.
class PlaceTest : public FormTest, public testing::WithParamInterface<Place> {};

QString CaptionOf(QWidget* w) {
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
  if (auto* group = qobject_cast<QGroupBox*>(w)) return group->title();
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
  return {};
}

TEST_P(PlaceTest, ControlStandsWhereTheFormPutsIt) {
  auto* w = form_->findChild<QWidget*>(GetParam().name);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->parentWidget()->objectName(), GetParam().parent);
  if (auto* label = qobject_cast<Label*>(w); label && label->AutoSize()) {
    // A box that fits its caption: as wide as the form's in the form's face,
    // and tall enough for the ink that hangs below the line (the tail of Q),
    // as far as the system's font engine measures it.
    EXPECT_EQ(w->pos(), GetParam().rect.topLeft());
    EXPECT_EQ(w->width(), GetParam().rect.width());
    EXPECT_GE(w->height(), GetParam().rect.height());
    EXPECT_LE(w->height(), QFontMetrics(w->font()).height() + 3);
  } else {
    EXPECT_EQ(w->geometry(), GetParam().rect);
  }
  if (GetParam().caption) {
    EXPECT_EQ(CaptionOf(w), QString::fromUtf8(GetParam().caption));
  }
  if (auto* label = qobject_cast<QLabel*>(w)) {
    EXPECT_EQ(label->alignment(), GetParam().align);
  }
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Controls, PlaceTest,
    testing::Values(
        Place{"Label1", "TForm1", {248, 56, 72, 16}, "文字数(&Q)", Qt::AlignLeft | Qt::AlignTop},
        Place{
            "Label2", "TForm1", {0, 24, 120, 16}, "外したい文字(&E)", Qt::AlignLeft | Qt::AlignTop},
        Place{"Label4", "TForm1", {0, 0, 120, 22}, "追加文字 (&A)", Qt::AlignRight | Qt::AlignTop},
        Place{"GroupBox1", "TForm1", {0, 48, 233, 97}, "使用する文字"},
        Place{"CheckBox1", "GroupBox1", {8, 24, 120, 17}, "英大文字 (&U)"},
        Place{"CheckBox2", "GroupBox1", {8, 48, 120, 17}, "英小文字 (&L)"},
        Place{"CheckBox3", "GroupBox1", {8, 72, 88, 17}, "数字 (&N)"},
        Place{"CheckBox4", "GroupBox1", {144, 24, 80, 17}, "記号 &1"},
        Place{"CheckBox5", "GroupBox1", {144, 48, 80, 17}, "記号 &2"},
        Place{"CheckBox6", "GroupBox1", {144, 72, 80, 17}, "記号 &3"},
        Place{"Ed_Num", "TForm1", {328, 48, 49, 28}, "8"},
        Place{"UpDown1", "TForm1", {377, 48, 14, 28}, nullptr},
        Place{"Ed_Exclusion", "TForm1", {128, 24, 272, 24}, ""},
        Place{"Bt_Generate", "TForm1", {240, 80, 80, 47}, "作成 (&G)"},
        Place{"Bt_Copy", "TForm1", {320, 80, 80, 47}, "コピー(&C)"},
        Place{"Ed_Addition", "TForm1", {128, 0, 216, 24}, ""},
        Place{"Panel1", "TForm1", {346, 0, 57, 24}, nullptr},
        Place{"Label5", "Panel1", {1, 8, 16, 16}, "×", Qt::AlignLeft | Qt::AlignTop},
        Place{"Ed_Freq", "Panel1", {15, 0, 26, 24}, "2"},
        Place{"UpDown2", "Panel1", {41, 0, 13, 24}, nullptr},
        Place{"PW_Group", "TForm1", {0, 152, 400, 176}, "生成した認証用文字列 (&P)"},
        Place{"Bt_Quit", "TForm1", {240, 128, 160, 32}, "終了 (&X)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The later control lies in front: the quit button over the result group's edge.
TEST_F(FormLayoutTest, LaterControlsLieInFront) {
  const QObjectList& children = form_->children();
  EXPECT_GT(children.indexOf(c().Bt_Quit), children.indexOf(c().PW_Group));
  EXPECT_EQ(form_->childAt(300, 155), c().Bt_Quit);
  EXPECT_GT(c().Panel1->geometry().right(), form_->rect().right());
}

TEST_F(FormLayoutTest, TypingLimitsAndInputMethod) {
  EXPECT_EQ(c().Ed_Num->TypingLimit(), 4);
  EXPECT_EQ(c().Ed_Addition->TypingLimit(), 17);
  EXPECT_EQ(c().Ed_Exclusion->TypingLimit(), 17);
  EXPECT_EQ(c().Ed_Freq->TypingLimit(), 0);
  // What an input method asks of the focused field, in both of the ways
  // Qt's frameworks ask it: only the frequency takes composed text.
  for (const auto& [field, enabled] : {std::pair{c().Ed_Num, false},
                                       {c().Ed_Addition, false},
                                       {c().Ed_Exclusion, false},
                                       {c().Ed_Freq, true}}) {
    SCOPED_TRACE(field->objectName().toStdString());
    EXPECT_EQ(field->ImeEnabled(), enabled);
    field->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QGuiApplication::focusObject(), field);
    EXPECT_EQ(QGuiApplication::inputMethod()->queryFocusObject(Qt::ImEnabled, {}).toBool(),
              enabled);
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(QGuiApplication::focusObject(), &query);
    EXPECT_EQ(query.value(Qt::ImEnabled).toBool(), enabled);
#ifdef _WIN32
    // Windows' IME goes by the window's input context, which Qt takes away
    // while the focused field answers ImEnabled false.
    const auto window = reinterpret_cast<HWND>(form_->winId());
    const HIMC context = ImmGetContext(window);
    EXPECT_EQ(context != nullptr, enabled);
    if (context) ImmReleaseContext(window, context);
#endif
  }
}

// Typing stops at the limit and a paste is cut to fit; the program's own text is never cut.
TEST_F(FormLayoutTest, TypingLimitBindsOnlyTheUser) {
  c().Ed_Num->clear();
  QTest::keyClicks(c().Ed_Num, "123456");
  EXPECT_EQ(c().Ed_Num->text(), "1234");
  c().Ed_Num->setText("123456");
  EXPECT_EQ(c().Ed_Num->text(), "123456");
  QTest::keyClicks(c().Ed_Num, "7");
  EXPECT_EQ(c().Ed_Num->text(), "123456");
  c().Ed_Addition->setFocus();
  c().Ed_Addition->setText("abc");
  c().Ed_Addition->setCursorPosition(1);
  c().Ed_Addition->insert("0123456789ABCDEFGHIJ");
  EXPECT_EQ(c().Ed_Addition->text(), "a0123456789ABCDbc");
}

TEST_F(FormLayoutTest, FontsAreFixedPitchJapaneseAtTheirPixelHeights) {
  const QString stand_in =
      quorvane::ui::ListedFamily(QString::fromLatin1(quorvane::ui::kFixedPitchFace)).value_or("");
  for (QWidget* w : std::initializer_list<QWidget*>{c().Label1, c().CheckBox1, c().Bt_Generate,
                                                    c().Ed_Addition, c().PW_Group}) {
    const QFontInfo info(w->font());
    EXPECT_EQ(info.family(), stand_in) << w->objectName().toStdString();
    EXPECT_EQ(info.pixelSize(), 16) << w->objectName().toStdString();
    // Fixed pitch: every half-width character as wide as any other, a kanji twice as wide.
    const QFontMetrics metrics(w->font());
    EXPECT_EQ(metrics.horizontalAdvance('i'), metrics.horizontalAdvance('M'));
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("漢")), 2 * metrics.horizontalAdvance('M'));
  }
  // Asked for by an installed family's name: a missing one would have Qt
  // search every fallback face for each script before it found the stand-in.
  for (QWidget* w : std::initializer_list<QWidget*>{c().Label1, c().Ed_Num}) {
    EXPECT_TRUE(QFontDatabase::families().contains(w->font().family()))
        << w->font().family().toStdString();
  }
  EXPECT_EQ(QFontInfo(c().Ed_Num->font()).family(), stand_in);
  EXPECT_EQ(QFontInfo(c().Ed_Num->font()).pixelSize(), 19);
}

// Every caption shows whole in its control, its spaces and accelerator included.
TEST_F(FormLayoutTest, CaptionsFitTheirControls) {
  const auto shown = [](QString caption) { return caption.remove(QLatin1Char('&')); };
  for (QLabel* label :
       std::initializer_list<QLabel*>{c().Label1, c().Label2, c().Label4, c().Label5}) {
    EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(shown(label->text())),
              label->contentsRect().width())
        << label->objectName().toStdString();
  }
  for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
           c().CheckBox1, c().CheckBox2, c().CheckBox3, c().CheckBox4, c().CheckBox5, c().CheckBox6,
           c().Bt_Generate, c().Bt_Copy, c().Bt_Quit}) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const auto element = qobject_cast<QCheckBox*>(button) ? QStyle::SE_CheckBoxContents
                                                          : QStyle::SE_PushButtonContents;
    const QRect room = button->style()->subElementRect(element, &option, button);
    EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(shown(button->text())), room.width())
        << button->objectName().toStdString();
  }
  for (QGroupBox* group : {c().GroupBox1, static_cast<QGroupBox*>(c().PW_Group)}) {
    EXPECT_LE(QFontMetrics(group->font()).horizontalAdvance(shown(group->title())), group->width())
        << group->objectName().toStdString();
  }
}

// The group boxes' frames: the window's style draws them pixel for pixel as
// the plain style it stands on does, for a box with a caption and one without.
TEST_F(FormLayoutTest, GroupBoxFramesAreThePlainStyles) {
  QGroupBox untitled(form_.get());
  untitled.setGeometry(0, 0, 120, 90);
  for (QGroupBox* box : {c().GroupBox1, static_cast<QGroupBox*>(c().PW_Group), &untitled}) {
    if (box == &untitled) box->setStyle(c().GroupBox1->style());
    const auto* style = qobject_cast<const QProxyStyle*>(box->style());
    ASSERT_NE(style, nullptr);
    QStyleOptionGroupBox option;
    option.initFrom(box);
    const auto draw = [&](const QStyle* by) {
      QImage image(box->size(), QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::transparent);
      QPainter painter(&image);
      by->drawPrimitive(QStyle::PE_FrameGroupBox, &option, &painter, box);
      return image;
    };
    const QImage mine = draw(style);
    EXPECT_EQ(mine, draw(style->baseStyle())) << box->objectName().toStdString();
    EXPECT_NE(mine.pixel(box->width() / 2, box->height() - 1), 0u) << "no frame drawn";
  }
}

TEST_F(FormLayoutTest, ResultListIsOneColumnOfEqualEntries) {
  const QRect inner = c().PW_Group->contentsRect();
  int top = -1;
  for (int i = 0; i < 8; ++i) {
    QRadioButton* entry = c().PW_Group->Button(i);
    EXPECT_EQ(entry->text(), "");
    EXPECT_EQ(entry->height(), c().PW_Group->Button(0)->height());
    EXPECT_GT(entry->y(), top);
    EXPECT_EQ(entry->x(), c().PW_Group->Button(0)->x());
    EXPECT_TRUE(inner.contains(entry->geometry())) << i;
    top = entry->y();
  }
  EXPECT_GT(c().PW_Group->Button(0)->height() * 8, inner.height() * 3 / 4);
}

// Items as the menu shows them: names, "-" for a separator.
QStringList Shown(QMenu* menu) {
  QStringList out;
  for (QAction* a : menu->actions()) out << (a->isSeparator() ? "-" : a->objectName());
  return out;
}

TEST_F(FormLayoutTest, PopupMenusHoldTheirItemsInOrder) {
  EXPECT_EQ(Shown(form_->findChild<QMenu*>("PopupMenu1")),
            QStringList({"G1", "C1", "-", "CheckAll", "NotCheckAll", "-", "A1", "-", "X1"}));
  EXPECT_EQ(Shown(form_->findChild<QMenu*>("PopupMenu2")),
            QStringList(
                {"Letter08", "Letter14", "Letter16", "Letter20", "Letter24", "Letter32", "More1"}));
  EXPECT_EQ(
      Shown(form_->findChild<QMenu*>("More1")),
      QStringList({"Letter40", "Letter48", "Letter56", "Letter64", "Letter72", "Letter80",
                   "Letter88", "Letter96", "Letter104", "Letter112", "Letter120", "Letter128"}));
  EXPECT_EQ(Shown(form_->findChild<QMenu*>("PopupMenu3")),
            QStringList({"PM_Initial", "PM_All", "PM_NotAll"}));
}

struct ItemCase {
  const char* name;
  const char* caption;
  const char* shortcut;  // portable text of the shortcut
  int tag;
};

void PrintTo(const ItemCase& c, std::ostream* os) { *os << c.name; }

class MenuItemTest : public FormTest, public testing::WithParamInterface<ItemCase> {};

TEST_P(MenuItemTest, CaptionShortcutAndTag) {
  QAction* item = form_->findChild<QAction*>(GetParam().name);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), QString::fromUtf8(GetParam().caption));
  EXPECT_EQ(item->shortcut().toString(), GetParam().shortcut);
  EXPECT_EQ(item->property("Tag").toInt(), GetParam().tag);
  EXPECT_TRUE(item->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Items, MenuItemTest,
    testing::Values(
        ItemCase{"G1", "パスワードを作成 (&G)", "Ctrl+G", 0},
        ItemCase{"C1", "パスワードのコピー (&C)", "Ctrl+C", 0},
        ItemCase{"CheckAll", "全てをチェック (&A)", "Ctrl+A", 0},
        ItemCase{"NotCheckAll", "全チェックを外す (&O)", "Ctrl+O", 0},
        ItemCase{"A1", "概要 (&Q)", "F1", 0}, ItemCase{"X1", "終了 (&X)", "Ctrl+Q", 0},
        ItemCase{"Quit1", "Quit", "Ctrl+End", 0}, ItemCase{"add101", "add10", "PgUp", 10},
        ItemCase{"sub101", "sub10", "PgDown", -10}, ItemCase{"add11", "add1", "Ctrl+Up", 1},
        ItemCase{"sub11", "sub1", "Ctrl+Down", -1}, ItemCase{"add51", "add5", "Ctrl+Right", 5},
        ItemCase{"sub51", "sub5", "Ctrl+Left", -5}, ItemCase{"Letter08", "&8 文字", "", 8},
        ItemCase{"Letter24", "&24文字", "", 24}, ItemCase{"Letter88", "88 文字 (&I)", "", 88},
        ItemCase{"Letter128", "128 文字 (&X)", "", 128},
        ItemCase{"PM_Initial", "初期状態に戻す (&I)", "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Right-click and the context-menu key open the menu of the control, else of
// its nearest container; three edit fields keep their standard editing menu.
struct RightClick {
  const char* widget;
  const char* menu;  // "" for the field's own editing menu
};

void PrintTo(const RightClick& r, std::ostream* os) { *os << r.widget; }

class RightClickTest : public FormTest, public testing::WithParamInterface<RightClick> {};

QMenu* OpenMenu() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible()) return menu;
  }
  return nullptr;
}

TEST_P(RightClickTest, OpensTheMenuOfTheControl) {
  QWidget* w = form_->objectName() == GetParam().widget
                   ? form_.get()
                   : form_->findChild<QWidget*>(GetParam().widget);
  ASSERT_NE(w, nullptr);
  const QPoint at(3, 3);
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
  QTest::mousePress(w, Qt::RightButton, {}, at);
  QApplication::sendEvent(w, &event);
  QMenu* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  if (*GetParam().menu) {
    EXPECT_EQ(menu->objectName(), GetParam().menu);
    EXPECT_EQ(menu->pos(), w->mapToGlobal(at));
  } else {
    EXPECT_FALSE(menu->objectName().startsWith("PopupMenu"));
    EXPECT_EQ(QApplication::focusWidget(), w);  // the right-click moved the focus in
  }
  menu->close();
}

INSTANTIATE_TEST_SUITE_P(
    Widgets, RightClickTest,
    testing::Values(RightClick{"Label1", "PopupMenu2"}, RightClick{"Ed_Num", "PopupMenu2"},
                    RightClick{"UpDown1", "PopupMenu2"}, RightClick{"GroupBox1", "PopupMenu3"},
                    RightClick{"CheckBox5", "PopupMenu3"}, RightClick{"Ed_Addition", ""},
                    RightClick{"Ed_Exclusion", ""}, RightClick{"Ed_Freq", ""},
                    RightClick{"Label2", "PopupMenu1"}, RightClick{"Bt_Copy", "PopupMenu1"},
                    RightClick{"UpDown2", "PopupMenu1"}, RightClick{"Label5", "PopupMenu1"},
                    RightClick{"PW_Group", "PopupMenu1"}, RightClick{"TForm1", "PopupMenu1"}),
    [](const auto& info) { return std::string(info.param.widget); });

// A right press through the window system: only an edit field takes the
// focus from it; elsewhere the menu opens and the focus stays where it was.
struct RightPress {
  const char* widget;  // "Entry3": the fourth result entry
  const char* from;    // the control that has the focus before
  bool takes_focus;
};

void PrintTo(const RightPress& r, std::ostream* os) { *os << r.widget; }

// Windows opens a context menu when the right button comes up, X11 and
// Wayland desktops when it goes down.
#ifdef _WIN32
constexpr bool kMenuOnRelease = true;
#else
constexpr bool kMenuOnRelease = false;
#endif

class RightPressTest : public FormTest, public testing::WithParamInterface<RightPress> {};

TEST_P(RightPressTest, MovesTheFocusOnlyIntoAnEditField) {
  QWidget* w = std::string(GetParam().widget) == "Entry3"
                   ? c().PW_Group->Button(3)
                   : form_->findChild<QWidget*>(GetParam().widget);
  auto* from = form_->findChild<QLineEdit*>(GetParam().from);
  ASSERT_NE(w, nullptr);
  ASSERT_NE(from, nullptr);
  from->setText("abc");
  from->setFocus();
  from->selectAll();
  const Qt::FocusPolicy policy = w->focusPolicy();
  const QPoint at = w->mapTo(form_.get(), w->rect().center());
  QTest::mousePress(form_->windowHandle(), Qt::RightButton, {}, at);
  if (kMenuOnRelease) QTest::mouseRelease(form_->windowHandle(), Qt::RightButton, {}, at);
  QMenu* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  menu->close();
  if (!kMenuOnRelease) QTest::mouseRelease(form_->windowHandle(), Qt::RightButton, {}, at);
  EXPECT_EQ(QApplication::focusWidget(), GetParam().takes_focus ? w : from);
  EXPECT_EQ(from->selectedText(), GetParam().takes_focus ? "" : "abc");
  EXPECT_EQ(w->focusPolicy(), policy);
  EXPECT_EQ(c().PW_Group->ItemIndex(), 0);
}

INSTANTIATE_TEST_SUITE_P(Widgets, RightPressTest,
                         testing::Values(RightPress{"Bt_Generate", "Ed_Num", false},
                                         RightPress{"Bt_Copy", "Ed_Exclusion", false},
                                         RightPress{"Bt_Quit", "Ed_Num", false},
                                         RightPress{"CheckBox2", "Ed_Addition", false},
                                         RightPress{"Entry3", "Ed_Num", false},
                                         RightPress{"Ed_Num", "Ed_Exclusion", true},
                                         RightPress{"Ed_Addition", "Ed_Num", true},
                                         RightPress{"Ed_Exclusion", "Ed_Num", true},
                                         RightPress{"Ed_Freq", "Ed_Num", true}),
                         [](const auto& info) { return std::string(info.param.widget); });

// The left button still moves the focus onto what it clicks.
TEST_F(FormLayoutTest, LeftClickStillFocusesTheControl) {
  for (QWidget* w :
       std::initializer_list<QWidget*>{c().CheckBox4, c().PW_Group->Button(2), c().Ed_Freq}) {
    c().Ed_Num->setFocus();
    // Near the left edge: on the box or button of a check box or entry.
    QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {},
                      w->mapTo(form_.get(), QPoint(6, w->height() / 2)));
    EXPECT_EQ(QApplication::focusWidget(), w) << w->objectName().toStdString();
  }
  EXPECT_TRUE(c().CheckBox4->isChecked());
  EXPECT_EQ(c().PW_Group->ItemIndex(), 2);
}

// A click anywhere across a result entry selects it, far right of its
// password too, and the copy takes the entry that shows the focus.
TEST_F(FormLayoutTest, AClickAnywhereOnAnEntrySelectsIt) {
  c().PW_Group->SetItems(Secrets({"aaaaaaaa", "bbbbbbbb", "cccccccc", "dddddddd"}));
  c().PW_Group->SetItemIndex(0);
  for (int entry : {3, 1}) {
    QRadioButton* button = c().PW_Group->Button(entry);
    QTest::mouseClick(
        form_->windowHandle(), Qt::LeftButton, {},
        button->mapTo(form_.get(), QPoint(button->width() - 3, button->height() / 2)));
    EXPECT_EQ(c().PW_Group->ItemIndex(), entry);
    EXPECT_EQ(QApplication::focusWidget(), button);
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "bbbbbbbb");
}

// Shift+F10 opens the focused control's menu, as the context-menu key does:
// the control's own or its container's at that one's corner, or an edit
// field's standard menu at its cursor.
TEST_F(FormLayoutTest, ShiftF10OpensTheFocusedControlsMenu) {
  struct Case {
    QWidget* focus;
    const char* menu;  // "": a field's standard menu
    QWidget* corner;   // where the menu opens; none: at the field's cursor
  };
  const Case cases[] = {
      {c().CheckBox5, "PopupMenu3", c().GroupBox1},
      {c().Ed_Num, "PopupMenu2", c().Ed_Num},
      {c().PW_Group->Button(0), "PopupMenu1", form_.get()},
      {c().Bt_Generate, "PopupMenu1", form_.get()},
      {c().Ed_Addition, "", nullptr},
  };
  for (const Case& k : cases) {
    const std::string name =
        k.focus->objectName().isEmpty() ? "an entry" : k.focus->objectName().toStdString();
    k.focus->setFocus();
    ::qt_handleKeyEvent(form_->windowHandle(), QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);
    QApplication::processEvents();
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr) << name;
    if (*k.menu) {
      EXPECT_EQ(menu->objectName(), k.menu) << name;
    } else {
      EXPECT_FALSE(menu->objectName().startsWith("PopupMenu")) << name;
    }
    const QPoint at = k.corner
                          ? k.corner->mapToGlobal(QPoint(0, 0))
                          : k.focus->mapToGlobal(
                                k.focus->inputMethodQuery(Qt::ImCursorRectangle).toRect().center());
    EXPECT_EQ(menu->pos(), at) << name;
    menu->close();
    ::qt_handleKeyEvent(form_->windowHandle(), QEvent::KeyRelease, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), k.focus) << name;
  }
}

TEST_F(FormLayoutTest, ContextMenuKeyOpensAtTheOwnersCorner) {
  c().CheckBox5->setFocus();
  QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(), QPoint());
  QApplication::sendEvent(c().CheckBox5, &event);
  QMenu* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->objectName(), "PopupMenu3");
  EXPECT_EQ(menu->pos(), c().GroupBox1->mapToGlobal(QPoint(0, 0)));
  menu->close();
}

// A platform theme's application font for as long as it lives: under a real
// theme (CTest runs these tests under qt6ct too, QUORVANE_TEST_THEME_FONT
// naming the family it is set to) the font the theme offers as the system's.
// qt6ct 0.7 (Debian 12) also sets it as the application font from a queued
// call once the event loop runs; 0.10 (Debian 13) leaves the program's own
// application font, so it is set here as the older one sets it. Without a
// theme, an installed proportional face, bold and slanted, set here likewise.
class ThemeFont {
 public:
  ThemeFont() : before_(QApplication::font()) {
    const QString family = qEnvironmentVariable("QUORVANE_TEST_THEME_FONT");
    if (!family.isEmpty()) {
      const QFont offered = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
      EXPECT_EQ(offered.family(), family) << "the theme offers no font";
      QCoreApplication::processEvents();  // the theme's queued calls
      if (QApplication::font().family() != family) {
        QApplication::setFont(offered);
        set_here_ = true;
      }
    } else {
      QApplication::setFont(Proportional());
      set_here_ = true;
    }
    // The widgets learn of the change from posted events.
    QCoreApplication::processEvents();
  }
  ThemeFont(const ThemeFont&) = delete;
  ThemeFont& operator=(const ThemeFont&) = delete;
  ~ThemeFont() {
    if (!set_here_) return;
    QApplication::setFont(before_);
    QCoreApplication::processEvents();
  }

 private:
  // An installed proportional family, 13 points, bold and slanted.
  static QFont Proportional() {
    QStringList families = QFontDatabase::families(QFontDatabase::Latin);
    families.prepend(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    for (const QString& family : families) {
      QFont font(family);
      font.setPointSize(13);
      font.setBold(true);
      font.setItalic(true);
      const QFontMetrics metrics(font);
      if (metrics.horizontalAdvance('l') < metrics.horizontalAdvance('M')) return font;
    }
    return {};
  }

  QFont before_;
  bool set_here_ = false;
};

// The fonts among fonts that are not the form's face (the stand-in family,
// upright, of normal weight, pixels high, l, 1, I and i as wide as M), one
// line each; nothing when all are.
std::string OffFace(const std::vector<std::pair<QString, QFont>>& fonts, const QString& stand_in,
                    int pixels) {
  std::string off;
  for (const auto& [name, font] : fonts) {
    const QFontInfo info(font);
    const QFontMetrics metrics(font);
    bool fixed = true;
    for (const char c : {'l', '1', 'I', 'i'}) {
      fixed = fixed && metrics.horizontalAdvance(c) == metrics.horizontalAdvance('M');
    }
    if (info.family() != stand_in || info.pixelSize() != pixels || info.bold() || info.italic() ||
        !fixed) {
      off += name.toStdString() + ": " + font.toString().toStdString() + "\n";
    }
  }
  return off;
}

// Every control, result entry, field and pop-up menu of a window keeps the
// form's fixed-pitch faces at their pixel heights whatever application font
// a platform theme sets: after the window is made (as qt6ct does) and before.
// So do the fields' editing menus, the tool-tips and the message boxes.
TEST_F(FormLayoutTest, FacesHoldUnderAPlatformThemesFont) {
  const QString stand_in =
      quorvane::ui::ListedFamily(QString::fromLatin1(quorvane::ui::kFixedPitchFace)).value_or("");
  ASSERT_FALSE(stand_in.isEmpty());
  const ThemeFont theme;
  {
    const QFontMetrics metrics(QApplication::font());
    ASSERT_NE(metrics.horizontalAdvance('l'), metrics.horizontalAdvance('M'))
        << "the theme's font is proportional";
  }
  for (const bool made_after : {false, true}) {
    SCOPED_TRACE(made_after ? "window made after the theme's font" : "window made before");
    if (made_after) Open({});
    std::vector<std::pair<QString, QFont>> faces{{"TForm1", form_->font()}};
    for (QWidget* w : form_->findChildren<QWidget*>()) {
      if (w == c().Ed_Num) continue;
      faces.emplace_back(QLatin1String(w->metaObject()->className()) + ' ' + w->objectName(),
                         w->font());
    }
    EXPECT_EQ(OffFace(faces, stand_in, 16), "");
    EXPECT_EQ(OffFace({{"Ed_Num", c().Ed_Num->font()}}, stand_in, 19), "");

    const QPoint at(3, 3);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, c().Ed_Addition->mapToGlobal(at));
    QApplication::sendEvent(c().Ed_Addition, &event);
    QMenu* editing = OpenMenu();
    ASSERT_NE(editing, nullptr);
    EXPECT_EQ(OffFace({{"editing menu", editing->font()}}, stand_in, 16), "");
    editing->close();

    {
      QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), c().CheckBox4->mapToGlobal(QPoint(2, 2)));
      QApplication::sendEvent(c().CheckBox4, &tip);
      QWidget* label = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->inherits("QTipLabel") && w->isVisible()) label = w;
      }
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(OffFace({{"tool-tip", label->font()}}, stand_in, 16), "");
      QToolTip::hideText();
    }
    UncheckAll(c());
    const std::vector<SeenBox> boxes =
        Run([&] { QTest::mouseClick(c().Bt_Generate, Qt::LeftButton); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(OffFace({{"message box", boxes[0].text_font}}, stand_in, 16), "");
  }
}

// Tool-tips show on the symbol boxes and on everything in Panel1, nowhere else.
TEST_F(FormLayoutTest, ToolTips) {
  struct Tip {
    QWidget* widget;
    QString text;
  };
  const Tip tips[] = {{c().CheckBox4, "!#$'*+-./=@_"},
                      {c().CheckBox6, " \"\\<>?^`~|"},
                      {c().Label5, QStringLiteral("出現確率の調整値")},
                      {c().Ed_Freq, QStringLiteral("出現確率の調整値")},
                      {c().UpDown2, QStringLiteral("出現確率の調整値")},
                      {c().CheckBox1, ""},
                      {c().Bt_Generate, ""},
                      {c().PW_Group->Button(0), ""}};
  for (const Tip& tip : tips) {
    QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), tip.widget->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(tip.widget, &event);
    // A widget or container that shows a tip takes the event.
    EXPECT_EQ(event.isAccepted(), !tip.text.isEmpty()) << tip.widget->objectName().toStdString();
    if (!tip.text.isEmpty()) {
      EXPECT_EQ(QToolTip::text(), tip.text);
    }
  }
  QToolTip::hideText();
}

}  // namespace
