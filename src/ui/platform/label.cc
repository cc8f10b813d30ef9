#include "ui/platform/label.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QRegularExpression>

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
  QString shown = text();
  shown.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
  const QRectF ink = metrics.boundingRect(shown).translated(0, metrics.ascent());
  const QRectF caption = line.united(ink);
  const QMargins frame = contentsMargins();
  resize(
      static_cast<int>(std::ceil(caption.right())) + frame.left() + frame.right() + 2 * margin(),
      static_cast<int>(std::ceil(caption.bottom())) + frame.top() + frame.bottom() + 2 * margin());
}
