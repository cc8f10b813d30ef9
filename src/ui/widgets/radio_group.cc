#include "ui/widgets/radio_group.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QButtonGroup>
#include <QEvent>
#include <QRadioButton>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "ui/widgets/cp932_text.h"

namespace {

// Gives button the caption and clears whichever text it no longer holds
// (either may be a password): the old caption once the button has let go of
// it, or the new one when the button keeps an equal old one.
void SetCaption(QAbstractButton* button, QString caption) {
  QString old = button->text();
  button->setText(caption);
  quorvane::ui::WipeIfSole(caption);
  quorvane::ui::WipeIfSole(old);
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
  for (QRadioButton* button : buttons_) SetCaption(button, QString());
}

void RadioGroup::SetItems(std::vector<quorvane::SecretBytes> items) {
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
  items_ = std::move(items);
  for (std::size_t i = 0; i < items_.size(); ++i) {
    QString text = quorvane::ui::FromCp932(items_[i]);
    QString caption = Caption(text);
    quorvane::ui::WipeIfSole(text);  // the copy before doubling, if one was made
    SetCaption(buttons_[i], std::move(caption));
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
