// The look the program's controls share, whichever style the desktop picks.
#pragma once

#include <QColor>
#include <QProxyStyle>

#include <vector>

namespace quorvane::ui {

/// The desktop's style (Fusion unless the user picks another), with the
/// edges of fields, check boxes and radio buttons, and the outlines the
/// keyboard's focus draws, standing out 3:1 from the window and from the
/// control's face on light and dark palettes alike (where the style draws
/// like Fusion), and no text cursor in a field that has not the focus.
class Style : public QProxyStyle {
  Q_OBJECT

 public:
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override;

 private:
  // An edge's colour search: its inputs (at 16 bits a channel, as the
  // search reads them) and the colour found.
  struct EdgeSearch {
    quint64 from, to;
    std::vector<quint64> grounds;
    double contrast;
    QColor found;
  };
  // The searches done so far: each paint of a control would otherwise
  // search again, at every new batch for each of the list's entries.
  mutable std::vector<EdgeSearch> searches_;
};

/// The contrast ratio of two colours as WCAG defines it, from 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);

}  // namespace quorvane::ui
