#include "ui/platform/style.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace quorvane::ui {
namespace {

double Luminance(const QColor& colour) {
  const auto linear = [](float channel) {
    return channel <= 0.04045f ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
  };
  const QColor rgb = colour.toRgb();
  return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

// Unfilled outlines must stand out 3:1 from the window; the pen aims higher
// so that an antialiased curve, which covers its pixels only in part, keeps
// that much.
constexpr double kOutlineContrast = 4.5;

// The window's text colour mixed into its background just far enough for the
// outline to stand out, or the text colour itself.
QColor OutlineOn(const QPalette& palette) {
  const QColor window = palette.color(QPalette::Window);
  const QColor text = palette.color(QPalette::WindowText);
  for (int percent = 30; percent < 100; percent += 5) {
    const double t = percent / 100.0;
    const QColor mixed = QColor::fromRgbF(
        static_cast<float>(window.redF() + (text.redF() - window.redF()) * t),
        static_cast<float>(window.greenF() + (text.greenF() - window.greenF()) * t),
        static_cast<float>(window.blueF() + (text.blueF() - window.blueF()) * t));
    if (ContrastRatio(mixed, window) >= kOutlineContrast) return mixed;
  }
  return text;
}

// A palette whose window is darker than its text: the light look is the
// plain style's own and stays as it is.
bool IsDark(const QPalette& palette) {
  return Luminance(palette.color(QPalette::Window)) <
         Luminance(palette.color(QPalette::WindowText));
}

// The outline is redrawn on Fusion's own line: the desktop's style is Fusion
// or a proxy over it (as a platform theme's own style may be).
bool DrawsLikeFusion(const QStyle* style) {
  while (const auto* proxy = qobject_cast<const QProxyStyle*>(style)) style = proxy->baseStyle();
  return style && style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void Style::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                          const QWidget* widget) const {
  QProxyStyle::drawPrimitive(element, option, painter, widget);
  if ((element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton) ||
      !IsDark(option->palette) || !DrawsLikeFusion(baseStyle())) {
    return;
  }
  // A control reached by the keyboard has its outline in the highlight colour.
  if ((option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange)) return;
  // The outline again, on the plain style's own line, in a colour that shows.
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  painter->setPen(QPen(OutlineOn(option->palette)));
  painter->setBrush(Qt::NoBrush);
  const QRect rect = option->rect;
  if (element == PE_IndicatorCheckBox) {
    painter->translate(0.5, 0.5);
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
  } else {
    const QPointF centre = rect.center() + QPoint(1, 1);
    const qreal radius = (rect.width() + (rect.width() + 1) % 2) / 2.0 - 1;
    painter->drawEllipse(centre, radius, radius);
  }
  painter->restore();
}

int Style::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                     QStyleHintReturn* returned) const {
  // A field asks this when the program selects its text; the answer shows
  // the cursor, even in a field the focus is not in.
  if (hint == SH_BlinkCursorWhenTextSelected && widget && !widget->hasFocus()) return 0;
  return QProxyStyle::styleHint(hint, option, widget, returned);
}

}  // namespace quorvane::ui
