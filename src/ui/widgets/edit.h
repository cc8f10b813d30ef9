// A single-line edit with a typing limit that only the user's input obeys.
#pragma once

#include <QLineEdit>

/// Limits typed and pasted text to typingLimit characters (0: no limit) while
/// text set by the program is never cut; selects its whole text when it gets
/// the focus other than by a left click; may switch the input method off,
/// so that only direct keyboard input reaches it while it has the focus.
/// Its selection shows only while it has the focus (or its own pop-up menu
/// is open): the text stays selected, but an unfocused field looks inactive.
class Edit : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(int typingLimit READ TypingLimit WRITE SetTypingLimit)
  Q_PROPERTY(bool imeEnabled READ ImeEnabled WRITE SetImeEnabled)

 public:
  explicit Edit(QWidget* parent = nullptr);

  int TypingLimit() const { return limit_; }
  void SetTypingLimit(int limit) { limit_ = limit; }
  bool ImeEnabled() const { return ime_enabled_; }
  void SetImeEnabled(bool enabled);

  /// Answers the input method as a line edit does, but tells it the field
  /// takes no composed text while the input method is switched off.
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  /// The form input methods ask through (by name, so it hides the line
  /// edit's own).
  Q_INVOKABLE QVariant inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const;

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void LimitEdit(const QString& edited);
  void ShowSelection(bool shown);
  void ApplySelectionColours();

  int limit_ = 0;
  bool ime_enabled_ = true;
  QString shown_;   // the text as it stands
  QString before_;  // the text before the latest change
  bool selection_shown_ = true;
  bool applying_colours_ = false;
};
