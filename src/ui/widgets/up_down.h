// A pair of arrow buttons bound to a numeric edit field.
#pragma once

#include <QVariant>
#include <QWidget>

class QLineEdit;
class QToolButton;

/// Steps the number of its field by one per click (held arrows repeat),
/// stopping or wrapping at the ends of its range, and writes every new
/// position into the field. Up and Down in the field act as the arrows.
/// To assistive tools the field has a value, and each new position is told
/// as a change of it.
/// A form sets it up through its properties, in this order: the field (a
/// sibling named by `associate`), the range, the wrap and the position.
class UpDown : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString associate READ AssociateName WRITE SetAssociateName)
  Q_PROPERTY(int minimum READ Minimum WRITE SetMinimum)
  Q_PROPERTY(int maximum READ Maximum WRITE SetMaximum)
  Q_PROPERTY(bool wrap READ Wrap WRITE SetWrap)
  Q_PROPERTY(int position READ Position WRITE SetPosition)

 public:
  explicit UpDown(QWidget* parent = nullptr);

  /// Binds the field whose number the arrows step; the arrows take their
  /// accessible names from the field's.
  void SetAssociate(QLineEdit* field);
  /// Binds the field of that name among the up-down's siblings; with none
  /// of that name, warns and leaves the up-down unbound.
  void SetAssociateName(const QString& name);
  QString AssociateName() const;
  QLineEdit* Associate() const { return field_; }
  /// Sets the range; the position is brought into it.
  void SetRange(int minimum, int maximum);
  void SetMinimum(int minimum) { SetRange(minimum, maximum_); }
  void SetMaximum(int maximum) { SetRange(minimum_, maximum); }
  /// Sets whether stepping past an end wraps to the other end.
  void SetWrap(bool wrap) { wrap_ = wrap; }
  bool Wrap() const { return wrap_; }
  /// Sets the position and writes it into the field.
  void SetPosition(int position);
  int Position() const { return position_; }
  /// The number the field shows, else the position: the value assistive
  /// tools read, as a spin box's.
  QVariant FieldValue() const;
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
