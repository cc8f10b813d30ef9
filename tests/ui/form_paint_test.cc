// What the window paints: selections, the frequency mark, indicators and
// captions, in the palettes and screen densities a desktop may give it.
#include <QCheckBox>
#include <QFontMetrics>
#include <QImage>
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
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "ui/platform/style.h"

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
  ASSERT_FALSE(c().PW_Group->Items().at(0).empty());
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

// On a light palette every indicator is the plain style's, pixel for pixel.
TEST_F(FormPaintTest, LightIndicatorsAreThePlainStyles) {
  // A fresh copy of the style underneath the window's (Fusion here, Windows'
  // own style there).
  const auto* proxy = qobject_cast<const QProxyStyle*>(c().CheckBox1->style());
  ASSERT_NE(proxy, nullptr);
  const std::unique_ptr<QStyle> plain(QStyleFactory::create(proxy->baseStyle()->name()));
  ASSERT_NE(plain, nullptr);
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
    option.rect = k.button->style()->subElementRect(k.rect, &option, k.button);
    const auto draw = [&](const QStyle* by) {
      QImage image(k.button->size(), QImage::Format_ARGB32_Premultiplied);
      image.fill(k.button->palette().color(QPalette::Window));
      QPainter painter(&image);
      by->drawPrimitive(k.element, &option, &painter, k.button);
      return image;
    };
    EXPECT_EQ(draw(k.button->style()), draw(plain.get()));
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

}  // namespace
