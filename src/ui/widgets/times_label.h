// A label that shows the multiplication sign as one.
#pragma once

#include <QLabel>

/// Shows its caption "×" as a multiplication sign nobody takes for the
/// letter x: a square centred in a kanji-wide cell, as wide as the face's
/// full-width plus sign and with its stroke. Any other caption shows as a
/// plain label's would.
class TimesLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TimesLabel(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
