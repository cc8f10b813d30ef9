// The look of the window's group boxes.
#pragma once

#include <QProxyStyle>

#include <initializer_list>

class QGroupBox;

namespace quorvane::ui {

/// The plain style, with group-box captions 4 pixels in from the left and 1
/// down from where it puts them, as the window has always shown them.
class CaptionStyle : public QProxyStyle {
 public:
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                       const QWidget* widget) const override;
};

/// Draws boxes in one CaptionStyle, which owner keeps.
void UseCaptionStyle(QObject* owner, std::initializer_list<QGroupBox*> boxes);

}  // namespace quorvane::ui
