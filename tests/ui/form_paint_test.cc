// What the window paints: selections, the frequency mark, indicators and
// captions, in the palettes and screen densities a desktop may give it.
#include <QCheckBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "ui/widgets/style.h"

namespace {

using FormPaintTest = FormTest;

// The pixels of a widget dark enough to be a caption's ink, drawn on its
// window, inside the outline a push button may draw round it.
int InkCount(QWidget* widget) {
  QImage image(widget->size(), QImage::Format_RGB32);
  image.fill(widget->palette().color(QPalette::Window));
  QPainter(&image).drawPixmap(0, 0, widget->grab());
  constexpr int kFrame = 3;
  int count = 0;
  for (int y = kFrame; y < image.height() - kFrame; ++y) {
    for (int x = kFrame; x < image.width() - kFrame; ++x) count += qGray(image.pixel(x, y)) < 100;
  }
  return count;
}

QRect InkBox(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

// A field whose text the program selects while the focus is elsewhere looks
// as if nothing were selected (no highlight, no cursor); it shows its
// selection once it has the focus.
void ExpectSelectionHiddenUntilFocused(Edit* field, QWidget* focus) {
  SCOPED_TRACE(field->objectName().toStdString());
  ASSERT_FALSE(field->hasFocus());
  const QString text = field->text();
  ASSERT_FALSE(text.isEmpty());
  ASSERT_EQ(field->selectedText(), text);  // the program's selection stands
  const QImage selected = field->grab().toImage();
  field->deselect();
  EXPECT_EQ(selected, field->grab().toImage());
  field->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(field->hasFocus());
  EXPECT_EQ(field->selectedText(), text);
  const QImage focused = field->grab().toImage();
  field->deselect();
  EXPECT_NE(focused, field->grab().toImage()) << "a focused field shows its selection";
  focus->setFocus(Qt::TabFocusReason);
}

TEST_F(FormPaintTest, UnfocusedFieldHidesItsSelection) {
  c().CheckBox1->setFocus(Qt::TabFocusReason);
  c().Ed_Num->deselect();
  EXPECT_TRUE(Run([&] { QTest::keyClick(c().CheckBox1, Qt::Key_G, Qt::ControlModifier); }).empty());
  ASSERT_FALSE(Entries().at(0).empty());
  ExpectSelectionHiddenUntilFocused(c().Ed_Num, c().CheckBox1);
  for (Edit* field : {c().Ed_Freq, c().Ed_Exclusion}) {
    field->setText(QStringLiteral("16"));
    field->selectAll();
    ExpectSelectionHiddenUntilFocused(field, c().CheckBox1);
  }
}

// The selection stays hidden in the colours of the palette the field
// inherits, also when that palette changes while the field is unfocused.
TEST_F(FormPaintTest, HiddenSelectionFollowsThePalette) {
  c().CheckBox1->setFocus(Qt::TabFocusReason);
  c().Ed_Exclusion->setText("abc");
  c().Ed_Exclusion->selectAll();
  QPalette dark = form_->palette();
  dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
  dark.setColor(QPalette::Text, Qt::white);
  form_->setPalette(dark);
  const QImage selected = c().Ed_Exclusion->grab().toImage();
  c().Ed_Exclusion->deselect();
  EXPECT_EQ(selected, c().Ed_Exclusion->grab().toImage());
#ifndef _WIN32  // Windows' own style draws a field's face from the system's theme
  EXPECT_EQ(selected.pixelColor(selected.width() / 2, selected.height() / 2),
            QColor(0x20, 0x20, 0x20));
#endif
}

// How much ink a pixel drawn dark on white holds: 0 (none) to 1.
double Coverage(const QImage& image, int x, int y) {
  return (255 - qGray(image.pixel(x, y))) / 255.0;
}

// The ink in each row of box, in pixels.
std::vector<double> RowInk(const QImage& image, const QRect& box) {
  std::vector<double> rows;
  for (int y = box.top(); y <= box.bottom(); ++y) {
    double sum = 0;
    for (int x = box.left(); x <= box.right(); ++x) sum += Coverage(image, x, y);
    rows.push_back(sum);
  }
  return rows;
}

// The rows from top to bottom, as fractions of their count.
std::vector<double> Band(const std::vector<double>& rows, double top, double bottom) {
  const auto at = [&](double f) {
    return rows.begin() + qRound(f * static_cast<double>(rows.size() - 1));
  };
  return std::vector<double>(at(top), at(bottom) + 1);
}

// An image of side pixels at ratio device pixels per pixel, white.
QImage WhiteImage(int side, qreal ratio) {
  QImage image(QSize(side, side) * ratio, QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::white);
  return image;
}

// The "×" before the frequency is a multiplication sign, not the letter x:
// a square at least 10 pixels a side, centred in the label's 16-pixel cell,
// drawn with the strokes of the face (as heavy as the stem of its full-width
// plus), clear of the field beside it; so at the screen's density and at
// 1.5 and 2 device pixels a pixel, where each figure scales with the density.
TEST_F(FormPaintTest, TimesSignIsNoLetter) {
  QLabel* mark = c().Label5;
  ASSERT_EQ(mark->text(), "×");
  // Its place and size are the form's.
  ASSERT_EQ(mark->geometry(), QRect(1, 8, 16, 16));
  EXPECT_EQ(c().Ed_Freq->geometry(), QRect(15, 0, 26, 24));
  for (const qreal ratio : {mark->devicePixelRatioF(), 1.0, 1.5, 2.0}) {
    SCOPED_TRACE(testing::Message() << "device pixels a pixel: " << ratio);
    QImage sign = WhiteImage(16, ratio);
    mark->render(&sign, QPoint(), QRegion(), QWidget::RenderFlags());
    const QRect times = InkBox(sign);
    ASSERT_FALSE(times.isEmpty());
    // The face's stem: down the full-width plus's upright bar, above its crossbar.
    QImage plus = WhiteImage(16, ratio);
    {
      QPainter painter(&plus);
      painter.setFont(mark->font());
      painter.setPen(Qt::black);
      painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("＋"));
    }
    const std::vector<double> upright = Band(RowInk(plus, InkBox(plus)), 0, 0.4);
    const double stem = *std::min_element(upright.begin(), upright.end());
    // Above the crossing each row crosses both strokes, slanted at 45 degrees.
    const std::vector<double> arms = Band(RowInk(sign, times), 0.15, 0.35);
    const double stroke =
        std::accumulate(arms.begin(), arms.end(), 0.0) / arms.size() / (2 * std::sqrt(2.0));
    const int cell = qRound(16 * ratio);
    const int left = times.left(), right = cell - 1 - times.right();
    const int top = times.top(), bottom = cell - 1 - times.bottom();
    // Shown in the XML report (--gtest_output=xml).
    RecordProperty("times_sign_at_" + std::to_string(qRound(ratio * 100)),
                   (QStringLiteral("%1x%2 px, margins left %3 right %4 top %5 bottom %6, "
                                   "stroke %7 px, stem %8 px")
                        .arg(times.width())
                        .arg(times.height())
                        .arg(left)
                        .arg(right)
                        .arg(top)
                        .arg(bottom)
                        .arg(stroke, 0, 'f', 2)
                        .arg(stem, 0, 'f', 2))
                       .toStdString());
    EXPECT_LE(std::abs(times.width() - times.height()), 1) << "square";
    EXPECT_GE(times.width(), qFloor(10 * ratio));
    EXPECT_GE(times.height(), qFloor(10 * ratio));
    EXPECT_LE(std::abs(left - right), 1) << "centred across its cell";
    EXPECT_LE(std::abs(top - bottom), 1) << "centred down its cell";
    EXPECT_NEAR(stroke, stem, 0.3 * stem) << "the face's stroke";
    EXPECT_LT(times.right(), (c().Ed_Freq->x() - mark->x()) * ratio) << "clear of the field";
  }
}

// The contrast of an indicator's outline against the window: the strongest
// along the indicator's middle row, where its left edge is crossed.
double OutlineContrast(QAbstractButton* button, QStyle::SubElement indicator) {
  QStyleOptionButton option;
  option.initFrom(button);
  const QRect box = button->style()->subElementRect(indicator, &option, button);
  const QImage image = button->grab().toImage();
  const QColor window = button->palette().color(QPalette::Window);
  double most = 1;
  const int y = box.center().y();
  for (int x = box.left(); x <= box.center().x(); ++x) {
    most = std::max(most, quorvane::ui::ContrastRatio(image.pixelColor(x, y), window));
  }
  return most;
}

// The dark palette many desktops give: Fusion outlines its unchecked boxes
// and circles in a shade of the window itself, hard to see on a dark one.
QPalette DarkPalette() {
  QPalette p;
  p.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
  p.setColor(QPalette::WindowText, Qt::white);
  p.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
  p.setColor(QPalette::AlternateBase, QColor(0x42, 0x42, 0x42));
  p.setColor(QPalette::Text, Qt::white);
  p.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
  p.setColor(QPalette::ButtonText, Qt::white);
  p.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
  p.setColor(QPalette::HighlightedText, Qt::black);
  return p;
}

TEST_F(FormPaintTest, UncheckedIndicatorsStandOutOnADarkPalette) {
  form_->setPalette(DarkPalette());
  c().CheckBox4->setChecked(false);
  c().PW_Group->SetItemIndex(0);
  QRadioButton* unselected = c().PW_Group->Button(1);
  ASSERT_FALSE(unselected->isChecked());
  EXPECT_GE(OutlineContrast(c().CheckBox4, QStyle::SE_CheckBoxIndicator), 3.0);
  EXPECT_GE(OutlineContrast(unselected, QStyle::SE_RadioButtonIndicator), 3.0);
}

// The style keeps the edge colours it has worked out: a palette that turns
// dark after the window was painted light gets colours of its own.
TEST_F(FormPaintTest, EdgesFollowAPaletteChangedAfterPainting) {
  c().CheckBox4->setChecked(false);
  c().PW_Group->SetItemIndex(0);
  QRadioButton* unselected = c().PW_Group->Button(1);
  // Painted light first.
  ASSERT_FALSE(c().CheckBox4->grab().isNull());
  ASSERT_FALSE(unselected->grab().isNull());
  form_->setPalette(DarkPalette());
  EXPECT_GE(OutlineContrast(c().CheckBox4, QStyle::SE_CheckBoxIndicator), 3.0);
  EXPECT_GE(OutlineContrast(unselected, QStyle::SE_RadioButtonIndicator), 3.0);
}

// A platform theme (qt6ct and the like) may give the desktop's style as its
// own proxy over Fusion: the outline shows there too.
TEST_F(FormPaintTest, DarkIndicatorsAlsoUnderAThemesProxyStyle) {
  quorvane::ui::Style style;
  style.setBaseStyle(new QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
  form_->setPalette(DarkPalette());
  c().CheckBox4->setChecked(false);
  c().CheckBox4->setStyle(&style);
  EXPECT_GE(OutlineContrast(c().CheckBox4, QStyle::SE_CheckBoxIndicator), 3.0);
  c().CheckBox4->setStyle(nullptr);
}

#ifndef _WIN32  // Windows' own style draws the controls from the system's theme, left as it is
// The "darker" colour scheme of qt6ct, which a platform theme gives the
// whole program before its window is made: the window darker than the fields.
QPalette DarkerSchemePalette() {
  QPalette p;
  p.setColor(QPalette::WindowText, QColor(0xdc, 0xdc, 0xdc));
  p.setColor(QPalette::Button, QColor(0x42, 0x42, 0x45));
  p.setColor(QPalette::Light, QColor(0x5e, 0x5c, 0x5b));
  p.setColor(QPalette::Midlight, QColor(0x4e, 0x4c, 0x4a));
  p.setColor(QPalette::Dark, QColor(0x30, 0x2f, 0x2e));
  p.setColor(QPalette::Mid, QColor(0x4a, 0x49, 0x47));
  p.setColor(QPalette::Text, QColor(0xdc, 0xdc, 0xdc));
  p.setColor(QPalette::BrightText, QColor(0xdc, 0xdc, 0xdc));
  p.setColor(QPalette::ButtonText, QColor(0xdc, 0xdc, 0xdc));
  p.setColor(QPalette::Base, QColor(0x3d, 0x3d, 0x3d));
  p.setColor(QPalette::Window, QColor(0x22, 0x20, 0x20));
  p.setColor(QPalette::Shadow, QColor(0xe7, 0xe4, 0xe0));
  p.setColor(QPalette::Highlight, QColor(0x12, 0x60, 0x8a));
  p.setColor(QPalette::HighlightedText, QColor(0xf9, 0xf9, 0xf9));
  p.setColor(QPalette::AlternateBase, QColor(0x5c, 0x5b, 0x5a));
  return p;
}

// How an edge stands out, measured on the window's own pixels.
struct EdgeContrast {
  double window = 1;  // against the pixels outside it
  double fill = 1;    // against the control's own face inside it
};

// The edge met along a row of the shot, going in from the pixel at outside
// towards the one at inside (a face of the control): the pixel between them
// that stands out most from both.
EdgeContrast EdgeAlong(const QImage& shot, QPoint outside, QPoint inside) {
  const QColor out = shot.pixelColor(outside);
  const QColor in = shot.pixelColor(inside);
  EdgeContrast best;
  for (int x = outside.x() + 1; x < inside.x(); ++x) {
    const QColor edge = shot.pixelColor(x, outside.y());
    const EdgeContrast here{quorvane::ui::ContrastRatio(edge, out),
                            quorvane::ui::ContrastRatio(edge, in)};
    if (std::min(here.window, here.fill) > std::min(best.window, best.fill)) best = here;
  }
  return best;
}

// A field's left edge, a few rows down, clear of its rounded corner and of
// the frequency's mark: against the window and the field's own fill.
EdgeContrast FieldEdge(const QImage& shot, QWidget* form, QWidget* field) {
  const QPoint at = field->mapTo(form, QPoint(0, 4));
  return EdgeAlong(shot, at - QPoint(1, 0), at + QPoint(2, 0));
}

// A check box's or radio button's indicator, or the focus frame round its
// caption, where the window shows it.
QRect ButtonPart(QWidget* form, QAbstractButton* button, bool focus_frame) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
  const QStyle::SubElement part =
      focus_frame ? (radio ? QStyle::SE_RadioButtonFocusRect : QStyle::SE_CheckBoxFocusRect)
                  : (radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator);
  return button->style()
      ->subElementRect(part, &option, button)
      .translated(button->mapTo(form, QPoint()));
}

// An indicator's left edge along its middle row: against the window and the
// indicator's face beside it (clear of a check mark or a selected circle's dot).
EdgeContrast IndicatorEdge(const QImage& shot, QWidget* form, QAbstractButton* button) {
  const QRect box = ButtonPart(form, button, false);
  const int y = box.center().y();
  return EdgeAlong(shot, {box.left() - 1, y}, {box.left() + 3, y});
}

// The focus frame round an indicator's caption: its left edge along the
// middle row, against the window outside it.
double CaptionFocusEdge(const QImage& shot, QWidget* form, QAbstractButton* button) {
  const QRect frame = ButtonPart(form, button, true);
  const int y = frame.center().y();
  return EdgeAlong(shot, {frame.left() - 1, y}, {frame.left() + 2, y}).window;
}

// A push button's left edge along its middle row, against the window and the
// button's face.
EdgeContrast ButtonEdge(const QImage& shot, QWidget* form, QWidget* button) {
  const QPoint at = button->mapTo(form, QPoint(0, button->height() / 2));
  return EdgeAlong(shot, at - QPoint(1, 0), at + QPoint(3, 0));
}

// The palettes the window is tried in: the default light one, a dark one set
// on the window, and a dark one a platform theme gives the program before the
// window is made.
enum class Scheme { kLight, kDarkOnWindow, kDarkFromTheme };

const char* SchemeName(Scheme scheme) {
  switch (scheme) {
    case Scheme::kLight:
      return "Light";
    case Scheme::kDarkOnWindow:
      return "DarkOnWindow";
    case Scheme::kDarkFromTheme:
      return "DarkFromTheme";
  }
  return "";
}

void PrintTo(Scheme scheme, std::ostream* out) { *out << SchemeName(scheme); }

class EdgeContrastTest : public FormTest, public testing::WithParamInterface<Scheme> {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    if (GetParam() == Scheme::kDarkOnWindow) form_->setPalette(DarkPalette());
    if (GetParam() == Scheme::kDarkFromTheme) {
      QApplication::setPalette(DarkerSchemePalette());
      Open({});
    }
    // The window shows the palette asked for: on it, the edges' figures stand.
    ASSERT_EQ(form_->palette().color(QPalette::Window), SchemePalette().color(QPalette::Window));
  }
  void TearDown() override {
    form_.reset();
    QApplication::setPalette(app_palette_);
  }

  QImage Shot() { return form_->grab().toImage(); }

  QPalette SchemePalette() const {
    switch (GetParam()) {
      case Scheme::kLight:
        return app_palette_;
      case Scheme::kDarkOnWindow:
        return DarkPalette();
      case Scheme::kDarkFromTheme:
        return DarkerSchemePalette();
    }
    return {};
  }

  const QPalette app_palette_ = QApplication::palette();
};

INSTANTIATE_TEST_SUITE_P(Palettes, EdgeContrastTest,
                         testing::Values(Scheme::kLight, Scheme::kDarkOnWindow,
                                         Scheme::kDarkFromTheme),
                         [](const testing::TestParamInfo<Scheme>& info) {
                           return std::string(SchemeName(info.param));
                         });

// Recorded as test properties too (--gtest_output=xml lists them).
void ExpectStandsOut(const EdgeContrast& edge, const std::string& what) {
  SCOPED_TRACE(what);
  testing::Test::RecordProperty(what + " window",
                                QString::number(edge.window, 'f', 2).toStdString());
  testing::Test::RecordProperty(what + " fill", QString::number(edge.fill, 'f', 2).toStdString());
  EXPECT_GE(edge.window, 3.0) << "against the window";
  EXPECT_GE(edge.fill, 3.0) << "against its own face";
}

// Every field, unchecked box and circle stands out 3:1 from the
// window and from its own face, the focus being on a push button.
TEST_P(EdgeContrastTest, FieldsAndIndicatorsStandOut) {
  c().CheckBox4->setChecked(false);
  c().PW_Group->SetItemIndex(0);
  c().Bt_Quit->setFocus(Qt::OtherFocusReason);
  const QImage shot = Shot();
  for (Edit* field : {c().Ed_Addition, c().Ed_Exclusion, c().Ed_Num, c().Ed_Freq}) {
    ExpectStandsOut(FieldEdge(shot, form_.get(), field), field->objectName().toStdString());
  }
  ExpectStandsOut(IndicatorEdge(shot, form_.get(), c().CheckBox4), "check box");
  for (int entry : {0, 1}) {
    ExpectStandsOut(IndicatorEdge(shot, form_.get(), c().PW_Group->Button(entry)),
                    entry == 0 ? "selected radio button" : "radio button");
  }
}

// The outline the keyboard's focus draws stands out 3:1 too, from the window
// and from the control's face: a field's frame, an indicator's edge (and the
// frame round its caption, from the window), a push button's outline.
TEST_P(EdgeContrastTest, KeyboardFocusStandsOut) {
  // Entries to caption the radio buttons.
  EXPECT_TRUE(Run([&] { QTest::keyClick(c().CheckBox1, Qt::Key_G, Qt::ControlModifier); }).empty());
  c().CheckBox4->setChecked(false);
  c().PW_Group->SetItemIndex(0);
  // Reached by the Tab key, round the window's tab order.
  const auto shot_focused = [&](QWidget* widget) {
    for (int i = 0; i < 20 && !widget->hasFocus(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_TRUE(widget->hasFocus());
    return Shot();
  };
  ExpectStandsOut(FieldEdge(shot_focused(c().Ed_Exclusion), form_.get(), c().Ed_Exclusion),
                  "focused field");
  for (QAbstractButton* button : {static_cast<QAbstractButton*>(c().CheckBox4),
                                  static_cast<QAbstractButton*>(c().PW_Group->Button(0))}) {
    const std::string name = qobject_cast<QRadioButton*>(button) ? "radio button" : "check box";
    const QImage shot = shot_focused(button);
    ExpectStandsOut(IndicatorEdge(shot, form_.get(), button), "focused " + name);
    const double caption = CaptionFocusEdge(shot, form_.get(), button);
    RecordProperty("focus frame of " + name, QString::number(caption, 'f', 2).toStdString());
    EXPECT_GE(caption, 3.0) << "the frame round the caption of the " << name;
  }
  ExpectStandsOut(ButtonEdge(shot_focused(c().Bt_Quit), form_.get(), c().Bt_Quit),
                  "focused push button");
}
#endif

// On a light palette the indicators and fields are the plain style's but
// for their edges, only darkened (where the plain style draws like Fusion;
// Windows' own style draws them as it is).
TEST_F(FormPaintTest, LightControlsArePlainButForTheirEdges) {
  // A fresh copy of the style underneath the window's (Fusion here, Windows'
  // own style there).
  // (A theme's own proxy, such as qt6ct's, may stand between.)
  const QStyle* base = c().CheckBox1->style();
  ASSERT_NE(qobject_cast<const QProxyStyle*>(base), nullptr);
  while (const auto* proxy = qobject_cast<const QProxyStyle*>(base)) base = proxy->baseStyle();
  const std::unique_ptr<QStyle> plain(QStyleFactory::create(base->name()));
  ASSERT_NE(plain, nullptr);
  const bool mended = plain->name().compare("fusion", Qt::CaseInsensitive) == 0;
  // The pixels of ours that differ from the plain style's lie on the edge
  // and are darker; some do, where the edges are mended.
  const auto expect_edges_darkened = [&](const QImage& ours, const QImage& theirs,
                                         const std::function<bool(QPoint)>& on_edge) {
    ASSERT_EQ(ours.size(), theirs.size());
    int darkened = 0;
    for (int y = 0; y < ours.height(); ++y) {
      for (int x = 0; x < ours.width(); ++x) {
        const QColor mine = ours.pixelColor(x, y);
        const QColor plain_one = theirs.pixelColor(x, y);
        if (mine == plain_one) continue;
        EXPECT_TRUE(on_edge({x, y})) << x << "," << y;
        EXPECT_LT(qGray(mine.rgb()), qGray(plain_one.rgb())) << x << "," << y;
        ++darkened;
      }
    }
    if (mended) {
      EXPECT_GT(darkened, 0);
    } else {
      EXPECT_EQ(darkened, 0);
    }
  };
  struct Case {
    QAbstractButton* button;
    QStyle::PrimitiveElement element;
    QStyle::SubElement rect;
  };
  for (const Case& k :
       {Case{c().CheckBox1, QStyle::PE_IndicatorCheckBox, QStyle::SE_CheckBoxIndicator},
        Case{c().CheckBox4, QStyle::PE_IndicatorCheckBox, QStyle::SE_CheckBoxIndicator},
        Case{c().PW_Group->Button(0), QStyle::PE_IndicatorRadioButton,
             QStyle::SE_RadioButtonIndicator},
        Case{c().PW_Group->Button(1), QStyle::PE_IndicatorRadioButton,
             QStyle::SE_RadioButtonIndicator}}) {
    SCOPED_TRACE(k.button->objectName().toStdString() + " " + k.button->text().toStdString());
    QStyleOptionButton option;
    option.initFrom(k.button);
    option.state |= k.button->isChecked() ? QStyle::State_On : QStyle::State_Off;
    const QRect box = k.button->style()->subElementRect(k.rect, &option, k.button);
    option.rect = box;
    const auto draw = [&](const QStyle* by) {
      QImage image(k.button->size(), QImage::Format_ARGB32_Premultiplied);
      image.fill(k.button->palette().color(QPalette::Window));
      QPainter painter(&image);
      by->drawPrimitive(k.element, &option, &painter, k.button);
      return image;
    };
    // The box's outermost pixels; the circle's within a pixel and a half of its line.
    const QPointF centre = QPointF(box.center() + QPoint(1, 1)) + QPointF(0.5, 0.5);
    const qreal radius = (box.width() + (box.width() + 1) % 2) / 2.0 - 1;
    const auto on_edge = [&](QPoint p) {
      if (k.element == QStyle::PE_IndicatorCheckBox) {
        return box.contains(p) && !box.adjusted(1, 1, -1, -1).contains(p);
      }
      return std::abs(QLineF(centre, QPointF(p) + QPointF(0.5, 0.5)).length() - radius) <= 1.5;
    };
    expect_edges_darkened(draw(k.button->style()), draw(plain.get()), on_edge);
  }
  // A field drawn by the plain style beside the window's: its frame's
  // outermost pixels alone may differ. (Under Windows' own style, left as
  // it is, the window's fields go straight to it.)
  if (!mended) return;
  for (Edit* field : {c().Ed_Addition, c().Ed_Freq}) {
    SCOPED_TRACE(field->objectName().toStdString());
    const QImage ours = field->grab().toImage();
    field->setStyle(plain.get());
    const QImage theirs = field->grab().toImage();
    field->setStyle(nullptr);
    // Its outermost pixels, and the rounded corners' two pixels in.
    const QRect inner = field->rect().adjusted(1, 1, -1, -1);
    const QRect middle = field->rect().adjusted(2, 2, -2, -2);
    expect_edges_darkened(ours, theirs, [&](QPoint p) {
      return !inner.contains(p) || ((p.x() < middle.left() || p.x() > middle.right()) &&
                                    (p.y() < middle.top() || p.y() > middle.bottom()));
    });
  }
}

// Captions show whole and indicators stand clear of each other at any
// density: the window's ink is a twin's that has all the room it wants, and
// each result entry's circle has a clear row above and below. Run at 96 dpi
// with the rest and again at 144 dpi with Qt's scaling off, where the
// style's sizes would otherwise grow while the window's pixel faces do not.
TEST_F(FormPaintTest, CaptionsWholeAndIndicatorsClearAtThisDensity) {
  const QByteArray dpi = qgetenv("QUORVANE_TEST_DPI");
  if (!dpi.isEmpty()) {
    ASSERT_EQ(form_->screen()->logicalDotsPerInchY(), dpi.toDouble());
    ASSERT_EQ(form_->devicePixelRatioF(), 1.0);
  }
  for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
           c().CheckBox1, c().CheckBox2, c().CheckBox3, c().CheckBox4, c().CheckBox5, c().CheckBox6,
           c().Bt_Generate, c().Bt_Copy, c().Bt_Quit}) {
    SCOPED_TRACE(button->objectName().toStdString());
    std::unique_ptr<QAbstractButton> twin;
    if (qobject_cast<QCheckBox*>(button)) {
      twin = std::make_unique<QCheckBox>(button->text(), button->parentWidget());
    } else {
      auto* push = new QPushButton(button->text(), button->parentWidget());
      twin.reset(push);
    }
    twin->setChecked(button->isChecked());
    twin->setGeometry(QRect(button->pos(), button->size() + QSize(200, 0)));
    twin->show();
    // A cut caption loses a letter, tens of pixels; the default button's
    // tint may move a pixel or two of the letters' edges across the line.
    EXPECT_GE(InkCount(button) + 3, InkCount(twin.get()));
  }
  QStyleOptionButton option;
  int bottom = -1000;
  for (int i = 0; i < 8; ++i) {
    QRadioButton* entry = c().PW_Group->Button(i);
    option.initFrom(entry);
    const QRect circle = entry->style()
                             ->subElementRect(QStyle::SE_RadioButtonIndicator, &option, entry)
                             .translated(entry->pos());
    EXPECT_GE(circle.top(), bottom + 2) << "entry " << i;
    bottom = circle.bottom();
  }
}

// The dark pixels of a widget as it paints itself, at its device pixels.
int DarkPixels(QWidget* widget) {
  const QImage image = widget->grab().toImage();
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += qGray(image.pixel(x, y)) < 128;
  }
  return count;
}

// The captions that size themselves show whole, their last glyph included,
// in the window's face and in a wider one, at this density (run at 96 dpi,
// at 144 and 192 dpi scaled and at 144 dpi unscaled).
TEST_F(FormPaintTest, SelfSizingCaptionsShowWhole) {
  const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
  if (!scale.isEmpty()) {
    ASSERT_EQ(form_->devicePixelRatioF(), scale.toDouble());
  }
  for (QLabel* label : {c().Label1, c().Label2}) {
    SCOPED_TRACE(label->objectName().toStdString());
    const QPoint corner = label->pos();
    QFont wider = label->font();
    wider.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    for (const QFont& font : {label->font(), wider}) {
      label->setFont(font);
      EXPECT_EQ(label->pos(), corner);
      QLabel twin(label->text(), label->parentWidget());
      twin.setBuddy(label->buddy());
      twin.setFont(font);
      twin.setAlignment(label->alignment());
      twin.setGeometry(QRect(corner, label->size() + QSize(100, 20)));
      twin.show();
      const int whole = DarkPixels(&twin);
      EXPECT_GT(whole, 50);
      EXPECT_EQ(DarkPixels(label), whole);
    }
  }
}

}  // namespace
