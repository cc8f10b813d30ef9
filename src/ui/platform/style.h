// The look the program's controls share, whichever style the desktop picks.
#pragma once

#include <QColor>
#include <QProxyStyle>

namespace quorvane::ui {

/// The desktop's style (Fusion unless the user picks another), with the
/// outlines of check boxes and radio buttons kept visible on dark palettes,
/// and no text cursor in a field that has not the focus.
class Style : public QProxyStyle {
  Q_OBJECT

 public:
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override;
};

/// The contrast ratio of two colours as WCAG defines it, from 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);

}  // namespace quorvane::ui
