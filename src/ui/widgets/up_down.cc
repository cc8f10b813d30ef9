/*
 * Steps the number in a line edit with two arrow buttons and gives assistive tools that number as
 * a value. Clicks and the field's Up and Down keys meet in Step, which picks a starting number,
 * applies the range and hands the result to SetPosition; that stores it, writes the text and
 * announces the change. Typing alters the text but not the stored position, so Step and FieldValue
 * read the text again. The accessible interface keeps no pointer to the up-down and searches for
 * it when asked about the value or range. Bind the field before setting the position, since
 * binding writes no text.
 */
#include "ui/widgets/up_down.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include "core/int_text.h"
#include "ui/widgets/cp932_text.h"
#include "ui/widgets/error_report.h"

namespace {

// The up-down bound to field, if any (it is one of the field's siblings).
UpDown* StepperOf(const QLineEdit* field) {
  if (!field->parentWidget()) return nullptr;
  // With two up-downs bound to one field, the first in child order is taken. One under another
  // parent is not found, and the field then counts as a plain one.
  for (auto* up_down : field->parentWidget()->findChildren<UpDown*>(Qt::FindDirectChildrenOnly)) {
    if (up_down->Associate() == field) return up_down;
  }
  return nullptr;
}

// A field stepped by an up-down is an edit field with a value, as a spin box
// is: a screen reader follows the value and speaks each new one.
class SteppedFieldInterface : public QAccessibleWidget,
                              public QAccessibleTextInterface,
                              public QAccessibleEditableTextInterface,
                              public QAccessibleValueInterface {
 public:
  explicit SteppedFieldInterface(QLineEdit* field)
      : QAccessibleWidget(field, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The interfaces are separate base classes at different addresses in the object, so the cast
    // must name the very base Qt asked for before the pointer becomes a void*.
    switch (type) {
      case QAccessible::TextInterface:
        return static_cast<QAccessibleTextInterface*>(this);
      case QAccessible::EditableTextInterface:
        return static_cast<QAccessibleEditableTextInterface*>(this);
      case QAccessible::ValueInterface:
        return static_cast<QAccessibleValueInterface*>(this);
      default:
        return QAccessibleWidget::interface_cast(type);
    }
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = !Field()->isReadOnly();
    s.readOnly = Field()->isReadOnly();
    s.selectableText = true;
    return s;
  }

  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Value ? Field()->text() : QAccessibleWidget::text(t);
  }

  // Text.
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    // A line edit has at most one selection, so an index other than 0 leaves the empty range 0 to
    // 0. Without a selection selectionStart() would give -1.
    if (index == 0 && Field()->hasSelectedText()) {
      *start = Field()->selectionStart();
      *end = *start + Field()->selectionLength();
    }
  }
  int selectionCount() const override { return Field()->hasSelectedText() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index == 0) Field()->deselect();
  }
  void setSelection(int index, int start, int end) override {
    // The caller gives an end, the line edit wants a length: 2 to 5 becomes start 2, length 3.
    if (index == 0) Field()->setSelection(start, end - start);
  }
  int cursorPosition() const override { return Field()->cursorPosition(); }
  void setCursorPosition(int position) override { Field()->setCursorPosition(position); }
  QString text(int start, int end) const override {
    return Field()->text().mid(start, end - start);
  }
  int characterCount() const override { return static_cast<int>(Field()->text().size()); }
  QRect characterRect(int offset) const override {
    // From where the field would put its cursor before and after the character.
    QLineEdit* f = Field();
    const QString shown = f->displayText();
    const QFontMetrics metrics = f->fontMetrics();
    const QRect cursor = f->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // The x where the text begins, negative once the field has scrolled. With the cursor at 30
    // after three characters 8 wide, it is 30 - 24 = 6, and the character at offset 1 starts at
    // 14.
    const int from = cursor.left() - metrics.horizontalAdvance(shown.left(f->cursorPosition()));
    const int left = from + metrics.horizontalAdvance(shown.left(offset));
    const int width = metrics.horizontalAdvance(shown.mid(offset, 1));
    return QRect(f->mapToGlobal(QPoint(left, cursor.top())), QSize(width, cursor.height()));
  }
  int offsetAtPoint(const QPoint& point) const override {
    return Field()->cursorPositionAt(Field()->mapFromGlobal(point));
  }
  void scrollToSubstring(int, int end) override { Field()->setCursorPosition(end); }
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

  // Editable text.
  void deleteText(int start, int end) override { replaceText(start, end, {}); }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  void replaceText(int start, int end, const QString& text) override {
    // Read-only stops the user's typing but not insert() called from code, so it is checked here.
    // insert() replaces the selection, which lets one path serve all three edits: an empty range
    // inserts, an empty text deletes.
    if (Field()->isReadOnly()) return;
    Field()->setSelection(start, end - start);
    Field()->insert(text);
  }

  // Value.
  QVariant currentValue() const override {
    // Looked up anew because the binding can change after this interface is made; an unbound field
    // has an empty value.
    UpDown* up_down = StepperOf(Field());
    return up_down ? up_down->FieldValue() : QVariant();
  }
  void setCurrentValue(const QVariant& value) override {
    if (UpDown* up_down = StepperOf(Field())) up_down->SetPosition(value.toInt());
  }
  QVariant maximumValue() const override {
    UpDown* up_down = StepperOf(Field());
    return up_down ? up_down->Maximum() : QVariant();
  }
  QVariant minimumValue() const override {
    UpDown* up_down = StepperOf(Field());
    return up_down ? up_down->Minimum() : QVariant();
  }
  QVariant minimumStepSize() const override { return 1; }

 private:
  QLineEdit* Field() const { return static_cast<QLineEdit*>(widget()); }
};

QAccessibleInterface* SteppedFieldFactory(const QString& class_name, QObject* object) {
  auto* field = qobject_cast<QLineEdit*>(object);
  // Qt tries the object's own class name first and then its base classes' names. Answering to the
  // first alone covers subclasses of QLineEdit too, and null leaves the object to the other
  // factories.
  if (!field || class_name != QLatin1String(object->metaObject()->className()) ||
      !StepperOf(field)) {
    return nullptr;
  }
  return new SteppedFieldInterface(field);
}

}  // namespace

UpDown::UpDown(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
  for (QToolButton* b : {up_, down_}) {
    b->setAutoRepeat(true);
    // Clicking an arrow must not take the keyboard's focus from the field being edited.
    b->setFocusPolicy(Qt::NoFocus);
  }
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
  connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
  setFocusPolicy(Qt::NoFocus);
  // Qt keeps one entry per factory however often it is installed.
  QAccessible::installFactory(&SteppedFieldFactory);
}

void UpDown::SetAssociate(QLineEdit* field) {
  if (field_) field_->removeEventFilter(this);
  // The field is not owned and must outlive its binding. The pointer is set before the accessible
  // interface is queried below, because the factory recognises a stepped field by it.
  field_ = field;
  if (field_) {
    field_->installEventFilter(this);
    // An interface made for the field before it was bound (its name, set
    // first, makes one) has no value: the next one asked for has.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(field_);
    if (made && !made->valueInterface()) {
      QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
  }
  // Screen readers name each arrow after the field it steps.
  const QString field_name = field_ ? field_->accessibleName() : QString();
  // The field's name is read just here, so it has to be set before binding; a later change does
  // not reach the arrows. Without a name they are called by the verb alone.
  const QString prefix = field_name.isEmpty() ? QString() : field_name + QStringLiteral("を");
  up_->setAccessibleName(prefix + QStringLiteral("増やす"));
  down_->setAccessibleName(prefix + QStringLiteral("減らす"));
}

void UpDown::SetAssociateName(const QString& name) {
  // The sibling must already exist and carry its object name, as the search runs once per call.
  auto* field = parentWidget()
                    ? parentWidget()->findChild<QLineEdit*>(name, Qt::FindDirectChildrenOnly)
                    : nullptr;
  if (!field) qWarning("UpDown %s: no field named %s", qPrintable(objectName()), qPrintable(name));
  SetAssociate(field);
}

QString UpDown::AssociateName() const { return field_ ? field_->objectName() : QString(); }

void UpDown::SetRange(int minimum, int maximum) {
  minimum_ = minimum;
  maximum_ = maximum;
  // std::clamp needs minimum <= maximum, also between SetMinimum and SetMaximum, which each change
  // one end: going from 0..100 to 200..300 takes the maximum first. The field's text is not
  // rewritten here.
  position_ = std::clamp(position_, minimum_, maximum_);
}

void UpDown::SetPosition(int position) {
  // A position out of range stops at the nearer end even when wrapping is on; wrapping belongs to
  // Step.
  position_ = std::clamp(position, minimum_, maximum_);
  if (!field_) return;
  field_->setText(QString::number(position_));
  // The value a screen reader speaks, as a spin box's.
  QAccessibleValueChangeEvent changed(field_, position_);
  QAccessible::updateAccessibility(&changed);
}

QVariant UpDown::FieldValue() const {
  if (!field_) return position_;
  // Read as a command reads it: a text the program would refuse tells the
  // stepper's position instead.
  const std::optional<int32_t> shown =
      quorvane::ParseFieldInt(quorvane::ui::ToCp932(field_->text()));
  // A number outside the range is still told as it stands, whereas Step would ignore it.
  return shown ? QVariant(*shown) : QVariant(position_);
}

void UpDown::Step(int delta) {
  // The field's text is read inside the error report's reach: a conversion
  // that fails shows the program's report instead of leaving the event loop.
  quorvane::ui::RunHandler(window(), [&] {
    // In a range of 1 to 16 at position 2, a field showing 5 steps up to 6, but one showing 40 or
    // no number steps from the position to 3. If the conversion throws, SetPosition is never
    // reached and both text and position stay.
    int from = position_;
    if (field_) {
      const auto shown = quorvane::ParseFieldInt(quorvane::ui::ToCp932(field_->text()));
      if (shown && *shown >= minimum_ && *shown <= maximum_) from = *shown;
    }
    // Widened to 64 bits so that a step from the largest int does not overflow before the
    // comparison.
    const int64_t to = int64_t{from} + delta;
    // Past an end the result is that end or the opposite one, whatever the size of the step: 16 +
    // 1 in 1 to 16 gives 1 with wrap and 16 without.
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
    // Arrows on the numeric keypad carry this modifier and should step too. With Shift, Ctrl or
    // Alt held, the key goes on to the field.
    const auto mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
      Step(key->key() == Qt::Key_Up ? 1 : -1);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void UpDown::resizeEvent(QResizeEvent*) {
  // The lower button takes the odd pixel, so no gap is left: a height of 21 splits into 10 and 11.
  const int half = height() / 2;
  up_->setGeometry(0, 0, width(), half);
  down_->setGeometry(0, half, width(), height() - half);
}
