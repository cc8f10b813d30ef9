#include "ui/widgets/label.h"

#include <QEvent>
#include <QFontMetricsF>

#include <cmath>

Label::Label(QWidget* parent) : QLabel(parent) {}

void Label::setAutoSize(bool on) {
  auto_size_ = on;
  FitCaption();
}

void Label::setText(const QString& text) {
  QLabel::setText(text);
  FitCaption();
}

void Label::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  // A new face (the stand-in found at start-up, one a desktop imposes) or a
  // screen of another density measures the caption anew.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::ScreenChangeInternal) {
    FitCaption();
  }
}

void Label::FitCaption() {
  if (!auto_size_) return;
  // The line the caption is laid out on, and the ink of its glyphs, which
  // may reach below the line (a parenthesis drawn at two device pixels a
  // pixel does).
  const QFontMetricsF metrics(font(), this);
  const QRectF line = metrics.boundingRect(QRectF(), Qt::TextShowMnemonic, text());
  // The caption as shown: each "&" drops out, and "&&" shows as one.
  const QString caption = text();
  QString shown;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) ++i;
    shown += caption[i];
  }
  const QRectF ink = metrics.boundingRect(shown).translated(0, metrics.ascent());
  const QRectF box = line.united(ink);
  const QMargins frame = contentsMargins();
  resize(static_cast<int>(std::ceil(box.right())) + frame.left() + frame.right() + 2 * margin(),
         static_cast<int>(std::ceil(box.bottom())) + frame.top() + frame.bottom() + 2 * margin());
}
