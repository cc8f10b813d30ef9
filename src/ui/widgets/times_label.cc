#include "ui/widgets/times_label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <algorithm>
#include <cmath>

TimesLabel::TimesLabel(QWidget* parent) : QLabel(parent) {}

void TimesLabel::paintEvent(QPaintEvent* event) {
  if (text() != QStringLiteral("×")) return QLabel::paintEvent(event);
  // Japanese faces draw U+00D7 at half width on the baseline, as small as a
  // letter. The sign is drawn as the window's Windows face draws its
  // full-width one: two strokes from corner to corner of a square in the
  // middle of the kanji-wide cell, as wide as the face's full-width plus
  // sign and as thick as the plus's upright bar.
  const QString plus = QStringLiteral("＋");
  QPainterPath sign;
  sign.addText(QPointF(), font(), plus);
  const QRectF plus_box = sign.boundingRect();
  if (plus_box.isEmpty()) return QLabel::paintEvent(event);
  // The upright bar's thickness, across the plus above its crossbar.
  constexpr qreal kStep = 1.0 / 16;
  const qreal above_bar = plus_box.top() + plus_box.height() / 4;
  qreal stem = 0;
  for (qreal x = plus_box.left(); x < plus_box.right(); x += kStep) {
    if (sign.contains(QPointF(x, above_bar))) stem += kStep;
  }
  stem = std::max<qreal>(stem, 1);
  const int em = qRound(QFontMetricsF(font()).horizontalAdvance(plus));
  const QPointF middle =
      QRectF(QStyle::alignedRect(layoutDirection(), alignment(), QSize(em, em), contentsRect()))
          .center();
  // Never smaller than five eighths of the cell (10 of 16 pixels).
  const qreal side = std::max(plus_box.width(), em * 5.0 / 8);

  QPainter painter(this);
  // Corners on whole device pixels, the same number each side of the middle,
  // so that the corner pixels are as dark as the strokes at any density.
  QRectF square(middle - QPointF(side, side) / 2, QSizeF(side, side));
  const QTransform to_device = painter.deviceTransform();
  if (to_device.type() <= QTransform::TxScale) {
    const QPointF centre = to_device.map(middle);
    const QPointF corner = to_device.map(square.topLeft());
    const QPointF near(std::round(corner.x()), std::round(corner.y()));
    const QPointF far(std::round(2 * centre.x() - near.x()), std::round(2 * centre.y() - near.y()));
    square = to_device.inverted().mapRect(QRectF(near, far));
  }
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setClipRect(square);
  painter.setPen(QPen(palette().brush(foregroundRole()), stem, Qt::SolidLine, Qt::FlatCap));
  painter.drawLine(square.topLeft(), square.bottomRight());
  painter.drawLine(square.bottomLeft(), square.topRight());
}
