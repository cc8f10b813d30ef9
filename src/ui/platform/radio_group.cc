#include "ui/platform/radio_group.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QButtonGroup>
#include <QEvent>
#include <QRadioButton>

#include <algorithm>
#include <cstddef>
#include <utility>

#include "core/platform.h"
#include "ui/platform/cp932_text.h"

namespace {

// Clears the bytes of every entry (each made at its size, so its storage
// holds nothing more).
void Wipe(std::vector<std::string>& items) {
  for (std::string& item : items) quorvane::platform::Wipe(item.data(), item.size());
}

// Clears the characters of text in place, including any spare capacity.
// Whoever else shares it sees zeros: nothing keeps a caption but its button.
void Wipe(const QString& text) {
  if (text.capacity() > 0) {
    quorvane::platform::Wipe(const_cast<QChar*>(text.constData()),
                             static_cast<std::size_t>(text.capacity()) * sizeof(QChar));
  }
}

// Gives button the caption and clears whichever text it does not keep (it
// may be a password): the old caption is held here until the button has let
// go of it; a caption equal to the old one is not taken, and goes instead.
void SetCaption(QAbstractButton* button, const QString& caption) {
  const QString old = button->text();
  button->setText(caption);
  const QString kept = button->text();
  if (kept.constData() != old.constData()) Wipe(old);
  if (kept.constData() != caption.constData()) Wipe(caption);
}

// text with each "&" doubled, which shows one ampersand and makes no access
// key; built at its final size, so no partial copy is freed on the way.
QString Caption(const QString& text) {
  if (!text.contains(QLatin1Char('&'))) return text;
  QString caption;
  caption.reserve(text.size() + text.count(QLatin1Char('&')));
  for (const QChar c : text) {
    caption += c;
    if (c == QLatin1Char('&')) caption += c;
  }
  return caption;
}

// An entry as wide as the list: a click anywhere on it selects it, not only
// one on its circle or its text.
class Entry : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;

 protected:
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

}  // namespace

RadioGroup::RadioGroup(QWidget* parent) : QGroupBox(parent), group_(new QButtonGroup(this)) {}

RadioGroup::~RadioGroup() {
  Wipe(items_);
  for (QRadioButton* button : buttons_) SetCaption(button, QString());
}

void RadioGroup::SetItems(std::vector<std::string> items) {
  const int selected = ItemIndex();
  while (buttons_.size() > items.size()) {
    SetCaption(buttons_.back(), QString());
    delete buttons_.back();
    buttons_.pop_back();
  }
  while (buttons_.size() < items.size()) {
    auto* button = new Entry(this);
    group_->addButton(button, static_cast<int>(buttons_.size()));
    buttons_.push_back(button);
    button->show();
  }
  PlaceButtons();
  Wipe(items_);
  items_ = std::move(items);
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const QString text = quorvane::ui::FromCp932(items_[i]);
    const QString caption = Caption(text);
    SetCaption(buttons_[i], caption);
    if (caption.constData() != text.constData()) Wipe(text);  // the copy before doubling
    // An empty entry shows only its button; a screen reader says it is blank.
    buttons_[i]->setAccessibleName(items_[i].empty() ? QStringLiteral("空欄") : QString());
  }
  if (selected >= 0 && selected < static_cast<int>(buttons_.size())) SetItemIndex(selected);
}

void RadioGroup::PlaceButtons() {
  if (buttons_.empty()) return;
  // Equal heights whatever the face's line height; the odd pixels stay below.
  const QRect inner = contentsRect().adjusted(8, 2, -8, -4);
  const int height = inner.height() / static_cast<int>(buttons_.size());
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    buttons_[i]->setGeometry(inner.left(), inner.top() + static_cast<int>(i) * height,
                             inner.width(), height);
  }
}

void RadioGroup::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  PlaceButtons();
}

void RadioGroup::changeEvent(QEvent* event) {
  QGroupBox::changeEvent(event);
  // The title's font sets where the inner area begins.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) PlaceButtons();
}

int RadioGroup::ItemIndex() const { return group_->checkedId(); }

void RadioGroup::SetItemIndex(int index) {
  if (index < 0 || index >= static_cast<int>(buttons_.size())) {
    if (QAbstractButton* checked = group_->checkedButton()) {
      group_->setExclusive(false);
      checked->setChecked(false);
      group_->setExclusive(true);
    }
    return;
  }
  QRadioButton* button = buttons_[static_cast<std::size_t>(index)];
  button->setChecked(true);
  // The focus, when it is on an entry, goes with the selection: the entry
  // that looks focused is the one a copy takes.
  QWidget* focus = window()->focusWidget();
  if (focus && focus != button && focus->parentWidget() == this) {
    button->setFocus(Qt::OtherFocusReason);
  }
}

void RadioGroup::ReportSelection() {
  const int index = ItemIndex();
  if (index < 0) return;
  // As a check of the entry: an AT-SPI "selected" state is not a radio
  // button's, and Qt's bridge would report the entry as not selected.
  QAccessible::State checked;
  checked.checked = true;
  QAccessibleStateChangeEvent event(Button(index), checked);
  QAccessible::updateAccessibility(&event);
}
