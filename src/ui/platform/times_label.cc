#include "ui/platform/times_label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <algorithm>
#include <cmath>

TimesLabel::TimesLabel(QWidget* parent) : QLabel(parent) {}

void TimesLabel::paintEvent(QPaintEvent* event) {
  if (text() != QStringLiteral("×")) return QLabel::paintEvent(event);
  // Japanese faces draw U+00D7 at half width on the baseline, as small as a
  // letter. The face's full-width plus sign stands in the middle of its em
  // square on the math axis: the sign is two strokes from corner to corner of
  // the plus's square, as thick as the plus's bars.
  const QString plus = QStringLiteral("＋");
  const QRect cell =
      style()->itemTextRect(fontMetrics(), contentsRect(), alignment(), isEnabled(), plus);
  QPainterPath sign;
  sign.addText(QPointF(cell.left(), cell.top() + fontMetrics().ascent()), font(), plus);
  const QRectF square = sign.boundingRect();
  if (square.isEmpty()) return QLabel::paintEvent(event);
  // The horizontal bar's thickness, down the plus's left edge.
  constexpr qreal kStep = 1.0 / 16;
  qreal bar = 0;
  for (qreal y = square.top(); y < square.bottom(); y += kStep) {
    if (sign.contains(QPointF(square.left() + kStep, y))) bar += kStep;
  }
  bar = std::max<qreal>(bar, 1);
  // Flat ends inset by half the stroke along each axis keep the ink inside
  // the square.
  const qreal inset = bar / (2 * std::sqrt(2.0));
  const QRectF span = square.adjusted(inset, inset, -inset, -inset);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(QPen(palette().brush(foregroundRole()), bar, Qt::SolidLine, Qt::FlatCap));
  painter.drawLine(span.topLeft(), span.bottomRight());
  painter.drawLine(span.bottomLeft(), span.topRight());
}
