// The main window: its controls, its commands and the program's globals.
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/pool.h"

class QAction;
class QMenu;

namespace quorvane {
class SecureBits;
namespace ui {
class Clipboard;
}  // namespace ui
}  // namespace quorvane

namespace Ui {
class TForm1;
}

// Globals the window sets up at start-up and reads afterwards.
extern int PasswordCount;
extern std::string Signs1, Signs2, Signs3;
extern std::string BasePool;
extern std::string VersionText, BuildText, CopyrightText, HomePageText, MailText;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  /// Creates the window from its form and applies args (code page 932). Its
  /// passwords are drawn from random and copied to clipboard (the program
  /// hands in the kernel's stream and the system's clipboard).
  TForm1(const std::vector<std::string>& args, quorvane::SecureBits& random,
         quorvane::ui::Clipboard& clipboard, QWidget* parent = nullptr);
  ~TForm1() override;

  /// The form's controls, for the tests and the benchmark, which drive the
  /// window from outside: the generated form's typed pointers, named as in
  /// the form, spare them a findChild and a cast for each of the many uses.
  Ui::TForm1& Controls() { return *ui_; }

  // Commands; each takes the control or menu item that raised it.
  void Bt_GenerateClick(QObject* Sender);
  void Bt_CopyClick(QObject* Sender);
  void Bt_QuitClick(QObject* Sender);
  void CheckAllClick(QObject* Sender);
  void NotCheckAllClick(QObject* Sender);
  void PM_InitialClick(QObject* Sender);
  void LetterLenClick(QObject* Sender);
  void AddSub_Sub(QObject* Sender);
  void Freq_Mark_DoubleClick(QObject* Sender);
  void About_Me(QObject* Sender);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using Command = void (TForm1::*)(QObject*);

  void FormCreate(const std::vector<std::string>& args);
  /// A pop-up menu of the form by its name.
  QMenu* Menu(const QString& name) const;
  void ShowWarning(const std::string& text);
  void Run(Command command, QObject* sender);
  void BindCommands();

  // Class boxes.
  quorvane::ClassChecks Checks() const;
  void SetChecks(const quorvane::ClassChecks& checks);
  void SetAlnumChecks(bool state);
  void SetSymbolChecks(bool state);

  // Generation: the fields a batch reads, each clamped and shown back.
  class GenerateHost;
  int GetFrequency();
  int GetLetterCount();

  // Letter count.
  void AdjustLetterCount(int step);

  // Keyboard and mouse routing (Unit1_input.cpp).
  bool RouteKey(QWidget* target, QKeyEvent* key);
  QAction* ShortcutAction(const QKeyEvent* key) const;
  bool RunAccelerator(QWidget* focus, const QKeyEvent* key);
  void MoveInTabOrder(QWidget* from, bool forward);
  bool MoveAmongSiblings(QWidget* from, int key);
  void OpenFocusMenu(QWidget* focus, Qt::KeyboardModifiers mods);
  bool ShowPopupMenu(QWidget* target, const QContextMenuEvent* event);
  void HoldClickFocus(QPoint at);
  void RestoreClickFocus();

  std::unique_ptr<Ui::TForm1> ui_;
  quorvane::SecureBits& random_;
  quorvane::ui::Clipboard& clipboard_;
  int generate_depth_ = 0;    // generate commands under way
  int nested_generates_ = 0;  // run inside the outermost one so far
  // Controls whose click focus a right press holds back, with their policies.
  std::vector<std::pair<QPointer<QWidget>, Qt::FocusPolicy>> held_focus_;
};
