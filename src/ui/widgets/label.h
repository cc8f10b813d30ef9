// A label that may size itself to its caption.
#pragma once

#include <QLabel>

/// A label whose box, while autoSize is on, is always as large as its
/// caption drawn in its face (the accelerator's "&" not counted), so the
/// caption shows whole whatever face stands in; its top-left corner stays.
class Label : public QLabel {
  Q_OBJECT
  Q_PROPERTY(bool autoSize READ AutoSize WRITE setAutoSize)

 public:
  explicit Label(QWidget* parent = nullptr);

  bool AutoSize() const { return auto_size_; }
  void setAutoSize(bool on);
  /// Sets the caption, and fits the box to it while autoSize is on (hides
  /// QLabel::setText, which is not virtual: the form sets the caption through
  /// this class).
  void setText(const QString& text);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void FitCaption();

  bool auto_size_ = false;
};
