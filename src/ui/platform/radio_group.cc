#include "ui/platform/radio_group.h"

#include <QButtonGroup>
#include <QEvent>
#include <QRadioButton>

#include <cstddef>

#include "ui/platform/cp932_text.h"

RadioGroup::RadioGroup(QWidget* parent) : QGroupBox(parent), group_(new QButtonGroup(this)) {}

void RadioGroup::SetItemsText(const std::string& text) {
  std::vector<std::string> items;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\r', start)) != std::string::npos; start = end + 1) {
    items.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) items.push_back(text.substr(start));
  SetItems(items);
}

void RadioGroup::SetItems(const std::vector<std::string>& items) {
  const int selected = ItemIndex();
  while (buttons_.size() > items.size()) {
    delete buttons_.back();
    buttons_.pop_back();
  }
  while (buttons_.size() < items.size()) {
    auto* button = new QRadioButton(this);
    group_->addButton(button, static_cast<int>(buttons_.size()));
    buttons_.push_back(button);
    button->show();
  }
  PlaceButtons();
  items_ = items;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    // A doubled ampersand shows one ampersand and makes no access key.
    buttons_[i]->setText(quorvane::ui::FromCp932(items_[i]).replace(QLatin1Char('&'),
                                                                    QStringLiteral("&&")));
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
  buttons_[static_cast<std::size_t>(index)]->setChecked(true);
}
