// A pair of arrow buttons bound to a numeric edit field.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

/// Steps the number of its field by one per click (held arrows repeat),
/// stopping or wrapping at the ends of its range, and writes every new
/// position into the field. Up and Down in the field act as the arrows.
class UpDown : public QWidget {
  Q_OBJECT

 public:
  explicit UpDown(QWidget* parent = nullptr);

  /// Binds the field whose number the arrows step; the arrows take their
  /// accessible names from the field's.
  void SetAssociate(QLineEdit* field);
  /// Sets the range; the position is brought into it.
  void SetRange(int minimum, int maximum);
  /// Sets whether stepping past an end wraps to the other end.
  void SetWrap(bool wrap) { wrap_ = wrap; }
  /// Sets the position and writes it into the field.
  void SetPosition(int position);
  int Position() const { return position_; }
  int Minimum() const { return minimum_; }
  int Maximum() const { return maximum_; }

  /// One step as an arrow click: from the field's number when it is valid and
  /// within range, else from the position.
  void Step(int delta);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLineEdit* field_ = nullptr;
  QToolButton* up_;
  QToolButton* down_;
  int minimum_ = 0;
  int maximum_ = 100;
  int position_ = 0;
  bool wrap_ = false;
};
