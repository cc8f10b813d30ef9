// A framed column of radio buttons, one per text entry.
#pragma once

#include <QGroupBox>

#include <cstddef>
#include <vector>

#include "core/secret_bytes.h"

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

  /// Replaces every entry. The entries are held in locked storage and
  /// cleared when replaced (they may be passwords); the captions' copies are
  /// cleared as their buttons let them go.
  void SetItems(std::vector<quorvane::SecretBytes> items);
  const std::vector<quorvane::SecretBytes>& Items() const { return items_; }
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

  std::vector<quorvane::SecretBytes> items_;
  std::vector<QRadioButton*> buttons_;
  QButtonGroup* group_;
};
