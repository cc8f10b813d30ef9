// A framed column of radio buttons, one per text entry.
#pragma once

#include <QGroupBox>

#include <cstddef>
#include <string>
#include <vector>

class QButtonGroup;
class QRadioButton;

/// Entries are code-page-932 texts shown literally ("&" included) on equal
/// radio buttons stacked over the inner area, each selected by a click
/// anywhere on it; one entry is selected.
class RadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  explicit RadioGroup(QWidget* parent = nullptr);
  ~RadioGroup() override;

  /// Replaces every entry; the entries replaced are cleared (they may be
  /// passwords), as are all of them when the group goes.
  void SetItems(std::vector<std::string> items);
  const std::vector<std::string>& Items() const { return items_; }
  /// The selected entry, or -1 when none is.
  int ItemIndex() const;
  /// Selects the entry at index (none when out of range); the focus, when
  /// on an entry, moves to the one selected.
  void SetItemIndex(int index);
  /// Tells assistive tools that the selected entry is checked, so they read
  /// it by its name again (after new entries, say).
  void ReportSelection();
  QRadioButton* Button(int index) const { return buttons_.at(static_cast<std::size_t>(index)); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void PlaceButtons();

  std::vector<std::string> items_;
  std::vector<QRadioButton*> buttons_;
  QButtonGroup* group_;
};
