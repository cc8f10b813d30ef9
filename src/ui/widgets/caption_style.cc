/*
 * Shifts group-box captions by a fixed offset and shares one style object among several boxes.
 */
#include "ui/widgets/caption_style.h"

#include <QGroupBox>

namespace quorvane::ui {

QRect CaptionStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                   SubControl part, const QWidget* widget) const {
  QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
  if (control == CC_GroupBox && part == SC_GroupBoxLabel) rect.translate(4, 1);
  return rect;
}

void UseCaptionStyle(QObject* owner, std::initializer_list<QGroupBox*> boxes) {
  // QWidget::setStyle does not take ownership, so owner deletes the style and has to outlive the
  // boxes' use of it.
  auto* style = new CaptionStyle;
  style->setParent(owner);
  for (QGroupBox* box : boxes) box->setStyle(style);
}

}  // namespace quorvane::ui
