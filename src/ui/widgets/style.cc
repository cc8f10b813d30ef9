#include "ui/widgets/style.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace quorvane::ui {
namespace {

double Luminance(const QColor& colour) {
  const auto linear = [](float channel) {
    return channel <= 0.04045f ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
  };
  const QColor rgb = colour.toRgb();
  return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

// An edge must stand out 3:1 from what it lies on. A line on whole pixels
// shows its colour as it is and aims just above that; a curve, which covers
// its pixels only in part once antialiased, aims higher to keep it.
constexpr double kLineContrast = 3.1;
constexpr double kCurveContrast = 4.5;

bool StandsOut(const QColor& colour, const std::vector<QColor>& grounds, double contrast) {
  return std::all_of(grounds.begin(), grounds.end(), [&](const QColor& ground) {
    return ContrastRatio(colour, ground) >= contrast;
  });
}

// a mixed towards b by the share t (0 to 1), to the nearest 8-bit colour.
QColor Mix(const QColor& a, const QColor& b, double t) {
  const auto mix = [t](int x, int y) { return qRound(x + (y - x) * t); };
  const QColor from = a.toRgb();
  const QColor to = b.toRgb();
  return {mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue())};
}

// from, or the least mix of it towards to that stands out from every ground,
// or to itself.
QColor StandOut(const QColor& from, const QColor& to, const std::vector<QColor>& grounds,
                double contrast) {
  for (int percent = 0; percent < 100; ++percent) {
    const QColor mixed = Mix(from, to, percent / 100.0);
    if (StandsOut(mixed, grounds, contrast)) return mixed;
  }
  return to;
}

// Fusion's own colours for the edges it draws.
QColor FusionOutline(const QPalette& palette) {
  return palette.color(QPalette::Window).darker(140);
}

QColor FusionFocusOutline(const QPalette& palette) {
  QColor outline = palette.color(QPalette::Highlight).darker(125);
  if (outline.value() > 160) outline.setHsl(outline.hue(), outline.saturation(), 160);
  return outline;
}

// The lightest of the face Fusion shades a push button with.
QColor FusionButtonFace(const QPalette& palette, bool is_default) {
  QColor face = palette.color(QPalette::Button);
  face = face.lighter(100 + std::max(1, (180 - qGray(face.rgb())) / 6));
  face.setHsv(face.hue(), face.saturation() * 3 / 4, face.value());
  if (is_default) face = Mix(face, FusionFocusOutline(palette).lighter(130), 0.1);
  return face.darker(104).lighter(124);
}

// A palette whose window is darker than its text.
bool IsDark(const QPalette& palette) {
  return Luminance(palette.color(QPalette::Window)) <
         Luminance(palette.color(QPalette::WindowText));
}

// The edges are redrawn on Fusion's own line: the desktop's style is Fusion
// or a proxy over it (as a platform theme's own style may be).
bool DrawsLikeFusion(const QStyle* style) {
  while (const auto* proxy = qobject_cast<const QProxyStyle*>(style)) style = proxy->baseStyle();
  return style && style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

bool HasKeyboardFocus(const QStyleOption* option) {
  return (option->state & QStyle::State_HasFocus) &&
         (option->state & QStyle::State_KeyboardFocusChange);
}

// What an edge is redrawn with, as a search for its colour: from Fusion's
// own colour towards to, over grounds. Empty where Fusion's own is left.
struct EdgeNeed {
  QColor from, to;
  std::vector<QColor> grounds;
  double contrast = kLineContrast;
};

// The colour an edge is redrawn in, or an invalid colour where Fusion's own
// stands out already.
QColor Search(const EdgeNeed& need) {
  if (StandsOut(need.from, need.grounds, need.contrast)) return {};
  return StandOut(need.from, need.to, need.grounds, need.contrast);
}

std::optional<EdgeNeed> EdgeNeeds(QStyle::PrimitiveElement element, const QStyleOption* option,
                                  const QWidget* widget) {
  const QPalette& palette = option->palette;
  const QColor window = palette.color(QPalette::Window);
  const QColor text = palette.color(QPalette::WindowText);
  const QColor base = palette.color(QPalette::Base);
  QColor plain;
  std::vector<QColor> grounds = {window, base};
  double contrast = kLineContrast;
  switch (element) {
    case QStyle::PE_IndicatorCheckBox:
      // Fusion draws a box only for a button's options.
      if (!qstyleoption_cast<const QStyleOptionButton*>(option)) return std::nullopt;
      plain = HasKeyboardFocus(option) ? FusionFocusOutline(palette)
                                       : FusionOutline(palette).lighter(110);
      // On a dark palette the box keeps the bolder outline it has had.
      if (IsDark(palette)) contrast = kCurveContrast;
      break;
    case QStyle::PE_IndicatorRadioButton:
      plain = HasKeyboardFocus(option) ? FusionFocusOutline(palette) : window.darker(150);
      contrast = kCurveContrast;
      break;
    case QStyle::PE_FrameLineEdit:
      plain = (option->state & QStyle::State_HasFocus) ? FusionFocusOutline(palette)
                                                       : FusionOutline(palette);
      break;
    case QStyle::PE_PanelButtonCommand: {
      // Fusion outlines the button the keyboard is on, and the default one
      // (which a focused button becomes), in the highlight.
      const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
      const bool is_default = button && (button->features & QStyleOptionButton::DefaultButton) &&
                              (option->state & QStyle::State_Enabled);
      if (!HasKeyboardFocus(option) && !is_default) return std::nullopt;
      plain = FusionFocusOutline(palette);
      grounds = {window, FusionButtonFace(palette, is_default)};
      break;
    }
    case QStyle::PE_FrameFocusRect:
      if (!qstyleoption_cast<const QStyleOptionFocusRect*>(option) ||
          !(option->state & QStyle::State_KeyboardFocusChange)) {
        return std::nullopt;
      }
      // Round a caption; a button without one has its indicator outlined.
      if (const auto* button = qobject_cast<const QAbstractButton*>(widget);
          button && button->text().isEmpty()) {
        return std::nullopt;
      }
      plain = FusionFocusOutline(palette);
      plain.setAlpha(80);
      plain = plain.darker(120);
      // Drawn see-through over the window.
      plain = Mix(window, plain, plain.alphaF());
      grounds = {window};
      break;
    default:
      return std::nullopt;
  }
  return EdgeNeed{plain, text, std::move(grounds), contrast};
}

// The edge again, on Fusion's own line, in a colour that shows.
void RedrawEdge(QStyle::PrimitiveElement element, const QRect& rect, const QColor& colour,
                QPainter* painter) {
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  painter->setPen(QPen(colour));
  painter->setBrush(Qt::NoBrush);
  switch (element) {
    case QStyle::PE_IndicatorCheckBox:
      painter->translate(0.5, 0.5);
      painter->drawRect(rect.adjusted(0, 0, -1, -1));
      break;
    case QStyle::PE_IndicatorRadioButton: {
      const QPointF centre = rect.center() + QPoint(1, 1);
      const qreal radius = (rect.width() + (rect.width() + 1) % 2) / 2.0 - 1;
      painter->drawEllipse(centre, radius, radius);
      break;
    }
    case QStyle::PE_FrameLineEdit:
      painter->translate(0.5, 0.5);
      painter->drawRoundedRect(rect.adjusted(0, 0, -1, -1), 2, 2);
      break;
    case QStyle::PE_PanelButtonCommand:
      painter->translate(0.5, -0.5);
      painter->drawRoundedRect(rect.adjusted(0, 1, -1, 0), 2.0, 2.0);
      break;
    case QStyle::PE_FrameFocusRect:
      painter->translate(0.5, 0.5);
      painter->drawRoundedRect(rect.adjusted(0, 0, -1, -1), 1, 1);
      break;
    default:
      break;
  }
  painter->restore();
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
  if (!DrawsLikeFusion(baseStyle())) return;
  // A flat push button has no outline to mend.
  if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
      element == PE_PanelButtonCommand &&
      (!button || (button->features & QStyleOptionButton::Flat))) {
    return;
  }
  const std::optional<EdgeNeed> need = EdgeNeeds(element, option, widget);
  if (!need) return;
  const quint64 from = need->from.rgba64();
  const quint64 to = need->to.rgba64();
  std::vector<quint64> grounds;
  for (const QColor& ground : need->grounds) grounds.push_back(ground.rgba64());
  const auto same = [&](const EdgeSearch& s) {
    return s.from == from && s.to == to && s.grounds == grounds && s.contrast == need->contrast;
  };
  auto known = std::find_if(searches_.begin(), searches_.end(), same);
  if (known == searches_.end()) {
    // A few edges per palette; a palette changed many times starts afresh.
    if (searches_.size() >= 64) searches_.clear();
    searches_.push_back({from, to, std::move(grounds), need->contrast, Search(*need)});
    known = searches_.end() - 1;
  }
  if (known->found.isValid()) RedrawEdge(element, option->rect, known->found, painter);
}

int Style::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                     QStyleHintReturn* returned) const {
  // A field asks this when the program selects its text; the answer shows
  // the cursor, even in a field the focus is not in.
  if (hint == SH_BlinkCursorWhenTextSelected && widget && !widget->hasFocus()) return 0;
  return QProxyStyle::styleHint(hint, option, widget, returned);
}

}  // namespace quorvane::ui
