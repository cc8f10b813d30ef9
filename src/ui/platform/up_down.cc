/*
 * Steps a number in a line edit from two arrow buttons or from the field's own Up and Down keys.
 * Clicks and filtered key presses both end in Step, which prefers the number shown in the field to
 * the stored position; SetPosition then clamps the result and writes it back. Typing alone leaves
 * the stored position as it was until the next step.
 */
#include "ui/platform/up_down.h"

#include <algorithm>
#include <cstdint>

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include "core/int_text.h"
#include "ui/platform/cp932_text.h"
#include "ui/platform/error_report.h"

UpDown::UpDown(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
  for (QToolButton* b : {up_, down_}) {
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
  }
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
  connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
  setFocusPolicy(Qt::NoFocus);
}

// The accessible name is read once, here, so the field needs its own before it is bound.
void UpDown::SetAssociate(QLineEdit* field) {
  if (field_) field_->removeEventFilter(this);
  field_ = field;
  if (field_) field_->installEventFilter(this);
  // Screen readers name each arrow after the field it steps.
  const QString field_name = field_ ? field_->accessibleName() : QString();
  const QString prefix = field_name.isEmpty() ? QString() : field_name + QStringLiteral("を");
  up_->setAccessibleName(prefix + QStringLiteral("増やす"));
  down_->setAccessibleName(prefix + QStringLiteral("減らす"));
}

void UpDown::SetAssociateName(const QString& name) {
  auto* field = parentWidget() ? parentWidget()->findChild<QLineEdit*>(name, Qt::FindDirectChildrenOnly)
                               : nullptr;
  if (!field) qWarning("UpDown %s: no field named %s", qPrintable(objectName()), qPrintable(name));
  SetAssociate(field);
}

QString UpDown::AssociateName() const { return field_ ? field_->objectName() : QString(); }

// Needs minimum <= maximum, as std::clamp does. The field's text stays as it is, even when
// position_ moves.
void UpDown::SetRange(int minimum, int maximum) {
  minimum_ = minimum;
  maximum_ = maximum;
  position_ = std::clamp(position_, minimum_, maximum_);
}

void UpDown::SetPosition(int position) {
  position_ = std::clamp(position, minimum_, maximum_);
  if (field_) field_->setText(QString::number(position_));
}

void UpDown::Step(int delta) {
  // The field's text is read inside the error report's reach: a conversion
  // that fails shows the program's report instead of leaving the event loop.
  quorvane::ui::RunHandler(window(), [&] {
    int from = position_;
    if (field_) {
      const auto shown = quorvane::ParseFieldInt(quorvane::ui::ToCp932(field_->text()));
      if (shown && *shown >= minimum_ && *shown <= maximum_) from = *shown;
    }
    // Widened so that a step up from INT_MAX cannot overflow. With the range 0 to 100, 100 + 1
    // gives 101, which becomes 0 when wrapping and 100 otherwise.
    const int64_t to = int64_t{from} + delta;
    if (to > maximum_) {
      SetPosition(wrap_ ? minimum_ : maximum_);
    } else if (to < minimum_) {
      SetPosition(wrap_ ? maximum_ : minimum_);
    } else {
      SetPosition(static_cast<int>(to));
    }
  });
}

bool UpDown::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Arrow keys on the keypad carry KeypadModifier and count too; with Shift, Ctrl or Alt held
    // the key goes on to the field.
    const auto mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
      Step(key->key() == Qt::Key_Up ? 1 : -1);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void UpDown::resizeEvent(QResizeEvent*) {
  // An odd height gives the lower arrow the spare pixel: 25 splits into 12 and 13.
  const int half = height() / 2;
  up_->setGeometry(0, 0, width(), half);
  down_->setGeometry(0, half, width(), height() - half);
}
