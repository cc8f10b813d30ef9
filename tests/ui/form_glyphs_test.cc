// Password characters on screen are the characters that paste: the window's
// face draws every printable ASCII character as itself, at half width.
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QStyleOptionButton>

#include <optional>

#include "form_fixture.h"
#include "ui/widgets/desktop.h"

namespace {

using FormGlyphsTest = FormTest;

bool IsInk(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

// The dark pixels of an image, measured: their box, and how far the ink of the
// bottom quarter sits right of the ink of the top quarter, per pixel of height.
struct Ink {
  QRect box;
  double slant = 0;
};

Ink Measure(const QImage& image) {
  Ink ink;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (IsInk(image, x, y)) ink.box |= QRect(x, y, 1, 1);
    }
  }
  if (ink.box.isEmpty()) return ink;
  const int band = (ink.box.height() + 3) / 4;
  const auto centre = [&](int top) {
    double sum = 0;
    int count = 0;
    for (int y = top; y < top + band; ++y) {
      for (int x = ink.box.left(); x <= ink.box.right(); ++x) {
        if (IsInk(image, x, y)) sum += x, ++count;
      }
    }
    return sum / count;
  };
  ink.slant = (centre(ink.box.bottom() + 1 - band) - centre(ink.box.top())) / ink.box.height();
  return ink;
}

// Ink of one character drawn in font, its baseline at y = 0.
Ink Draw(const QFont& font, QChar c) {
  const QFontMetrics metrics(font);
  const int size = metrics.height() * 2;
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(size / 4, size / 2, QString(c));
  painter.end();
  Ink ink = Measure(image);
  ink.box.translate(0, -size / 2);
  return ink;
}

// The window's face, large enough to tell shapes apart.
QFont LargeFace(const QWidget* w) {
  QFont font = w->font();
  font.setPixelSize(64);
  return font;
}

// The characters Japanese faces commonly draw as another character, and what
// shows the ASCII shape instead of the look-alike's.
TEST_F(FormGlyphsTest, LookAlikesAreDrawnInTheirAsciiShape) {
  for (QWidget* w : std::initializer_list<QWidget*>{c().PW_Group->Button(0), c().Ed_Addition}) {
    const QFont font = LargeFace(w);
    SCOPED_TRACE(QFontInfo(font).family().toStdString());
    // A backslash falls to the right (a yen sign U+00A5 stands upright).
    EXPECT_GT(Draw(font, '\\').slant, 0.15);
    // A grave accent falls to the right (an opening quote U+2018 curls the other way).
    EXPECT_GT(Draw(font, '`').slant, 0.15);
    // Straight quotes (closing quotes U+2019 and U+201D lean to the left).
    EXPECT_LT(std::abs(Draw(font, '\'').slant), 0.05);
    EXPECT_LT(std::abs(Draw(font, '"').slant), 0.05);
    // A tilde at mid height, within the small letters (an overline U+203E sits on top).
    const Ink tilde = Draw(font, '~');
    const Ink x = Draw(font, 'x');
    EXPECT_GT(tilde.box.center().y(), x.box.top());
    EXPECT_LT(tilde.box.center().y(), x.box.bottom());
  }
}

// Fixed pitch: each character in the face itself (no fallback face) and half
// as wide as a kanji.
TEST_F(FormGlyphsTest, EveryPrintableAsciiCharacterIsHalfWidthInTheFace) {
  const QFont font = c().PW_Group->Button(0)->font();
  const QRawFont raw = QRawFont::fromFont(font);
  const QFontMetrics metrics(font);
  const int kanji = metrics.horizontalAdvance(QStringLiteral("漢"));
  for (char16_t c = 0x20; c < 0x7f; ++c) {
    EXPECT_TRUE(raw.supportsCharacter(QChar(c))) << char(c);
    EXPECT_EQ(2 * metrics.horizontalAdvance(QChar(c)), kanji) << char(c);
  }
}

// A batch drawn from backslashes alone shows backslashes, not yen signs.
TEST_F(FormGlyphsTest, BackslashPoolShowsBackslashes) {
  UncheckAll(c());
  c().CheckBox6->setChecked(true);
  c().Ed_Exclusion->setText(" \"<>?^`~|");  // the set less its backslash
  c().Ed_Addition->setText("\\");
  c().Ed_Freq->setText("16");
  EXPECT_TRUE(Run([&] { QTest::mouseClick(c().Bt_Generate, Qt::LeftButton); }).empty());
  QRadioButton* entry = c().PW_Group->Button(0);
  ASSERT_EQ(entry->text(), "\\\\\\\\\\\\\\\\");
  QStyleOptionButton option;
  option.initFrom(entry);
  const QRect text = entry->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, entry);
  const Ink ink = Measure(entry->grab(text).toImage());
  ASSERT_FALSE(ink.box.isEmpty());
  EXPECT_GT(ink.slant, 0.15);
}

// The window asks for installed families only; where a face is missing its
// stand-in draws, and where that is missing too, the system's fixed-pitch
// family: l, 1 and I as wide as M, never a proportional face.
TEST_F(FormGlyphsTest, MissingFacesGiveWayToInstalledFixedPitchOnes) {
  using quorvane::ui::InstalledFace;
  const std::optional<QString> stand_in =
      quorvane::ui::ListedFamily(QString::fromLatin1(quorvane::ui::kFixedPitchFace));
  ASSERT_TRUE(stand_in);
  EXPECT_EQ(InstalledFace(*stand_in, "No Such Face Installed"), *stand_in);
  EXPECT_EQ(InstalledFace("No Such Face Installed"), *stand_in);
  const QString last = InstalledFace("No Such Face Installed", "Nor This One");
  EXPECT_EQ(last, quorvane::ui::SystemFixedPitchFamily());
  QFont font(last);
  font.setPixelSize(16);
  EXPECT_EQ(QFontInfo(font).family(), last);
  const QFontMetrics metrics(font);
  for (char c : {'l', '1', 'I', 'i'}) {
    EXPECT_EQ(metrics.horizontalAdvance(c), metrics.horizontalAdvance('M')) << c;
  }
}

#ifdef Q_OS_LINUX
// The database lists a face by the name that suits the locale; the window
// finds it by any of its names, and asks for it by the listed one.
TEST_F(FormGlyphsTest, FacesAreFoundByEachOfTheirNames) {
  const std::optional<QString> english = quorvane::ui::ListedFamily("VL Gothic");
  const std::optional<QString> japanese = quorvane::ui::ListedFamily("VL ゴシック");
  ASSERT_TRUE(english && japanese);
  EXPECT_EQ(*english, *japanese);
  EXPECT_TRUE(QFontDatabase::families().contains(*english));
  EXPECT_EQ(quorvane::ui::InstalledFace("No Such Face Installed", "vl ゴシック"), *english);
  EXPECT_FALSE(quorvane::ui::ListedFamily("No Such Face Installed"));
  EXPECT_EQ(QFontInfo(c().Bt_Generate->font()).family(), *english);
}
#endif

}  // namespace
