#include "ui/Unit1.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/batch.h"
#include "core/command_line.h"
#include "core/cp932.h"
#include "core/defaults.h"
#include "core/error.h"
#include "core/int_text.h"
#include "core/messages.h"
#include "core/random.h"
#include "core/synthesis.h"
#include "core/version.h"
#include "ui/widgets/application.h"
#include "ui/widgets/caption_style.h"
#include "ui/widgets/clipboard.h"
#include "ui/widgets/cp932_text.h"
#include "ui/widgets/desktop.h"
#include "ui/widgets/error_report.h"
#include "ui/widgets/message_box.h"
#include "ui/widgets/message_loop.h"
#include "ui_Unit1.h"

using quorvane::ui::FromCp932;
using quorvane::ui::ProcessMessages;
using quorvane::ui::ToCp932;

int PasswordCount = 0;
std::string Signs1, Signs2, Signs3;
std::string BasePool;
std::string VersionText, BuildText, CopyrightText, HomePageText, MailText;

namespace {

// A number field's text: a character code page 932 cannot hold stays
// unreadable, and shows as U+FFFD in the message that says so.
std::string NumberText(const QLineEdit* field) {
  return ToCp932(field->text(), quorvane::kUnheldByte);
}

int TagOf(const QObject* sender) { return sender ? sender->property("Tag").toInt() : 0; }

}  // namespace

TForm1::TForm1(const std::vector<std::string>& args, quorvane::SecureBits& random,
               quorvane::ui::Clipboard& clipboard, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TForm1>()), random_(random), clipboard_(clipboard) {
  // The form's faces are the window's, its menus' and its tool-tips' own
  // fonts, whatever font a platform theme gives the application, then or
  // later. The window's is set before the controls are made, which take it
  // from the window as they are made.
  setFont(quorvane::ui::WindowFont());
  ui_->setupUi(this);
  for (QMenu* menu : findChildren<QMenu*>()) menu->setFont(font());
  quorvane::ui::KeepToolTipFont(this, font());
  // The letter count's own face.
  ui_->Ed_Num->setFont(quorvane::ui::InstalledFont(QStringLiteral("System"), 19));
  quorvane::ui::UseCaptionStyle(this, {ui_->GroupBox1, ui_->PW_Group});
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setWindowIcon(quorvane::ui::AppIcon());
  BindCommands();
  qApp->installEventFilter(this);

  quorvane::ui::RunHandler(this, [&] { FormCreate(args); });
  // At first show the letter count has the focus, its text selected.
  ui_->Ed_Num->setFocus(Qt::OtherFocusReason);
  ui_->Ed_Num->selectAll();
}

TForm1::~TForm1() { qApp->removeEventFilter(this); }

void TForm1::Run(Command command, QObject* sender) {
  quorvane::ui::RunHandler(this, [&] { (this->*command)(sender); });
}

// The form describes every control and menu item; this binds each push
// button and menu item to the command it runs.
void TForm1::BindCommands() {
  using Form = Ui::TForm1;
  static constexpr std::pair<QPushButton * Form::*, Command> kButtons[] = {
      {&Form::Bt_Generate, &TForm1::Bt_GenerateClick},
      {&Form::Bt_Copy, &TForm1::Bt_CopyClick},
      {&Form::Bt_Quit, &TForm1::Bt_QuitClick},
  };
  static constexpr std::pair<QAction * Form::*, Command> kItems[] = {
      {&Form::G1, &TForm1::Bt_GenerateClick},
      {&Form::C1, &TForm1::Bt_CopyClick},
      {&Form::CheckAll, &TForm1::CheckAllClick},
      {&Form::NotCheckAll, &TForm1::NotCheckAllClick},
      {&Form::A1, &TForm1::About_Me},
      {&Form::X1, &TForm1::Bt_QuitClick},
      {&Form::Quit1, &TForm1::Bt_QuitClick},
      {&Form::add101, &TForm1::AddSub_Sub},
      {&Form::sub101, &TForm1::AddSub_Sub},
      {&Form::add11, &TForm1::AddSub_Sub},
      {&Form::sub11, &TForm1::AddSub_Sub},
      {&Form::add51, &TForm1::AddSub_Sub},
      {&Form::sub51, &TForm1::AddSub_Sub},
      {&Form::Letter08, &TForm1::LetterLenClick},
      {&Form::Letter14, &TForm1::LetterLenClick},
      {&Form::Letter16, &TForm1::LetterLenClick},
      {&Form::Letter20, &TForm1::LetterLenClick},
      {&Form::Letter24, &TForm1::LetterLenClick},
      {&Form::Letter32, &TForm1::LetterLenClick},
      {&Form::Letter40, &TForm1::LetterLenClick},
      {&Form::Letter48, &TForm1::LetterLenClick},
      {&Form::Letter56, &TForm1::LetterLenClick},
      {&Form::Letter64, &TForm1::LetterLenClick},
      {&Form::Letter72, &TForm1::LetterLenClick},
      {&Form::Letter80, &TForm1::LetterLenClick},
      {&Form::Letter88, &TForm1::LetterLenClick},
      {&Form::Letter96, &TForm1::LetterLenClick},
      {&Form::Letter104, &TForm1::LetterLenClick},
      {&Form::Letter112, &TForm1::LetterLenClick},
      {&Form::Letter120, &TForm1::LetterLenClick},
      {&Form::Letter128, &TForm1::LetterLenClick},
      {&Form::PM_Initial, &TForm1::PM_InitialClick},
      {&Form::PM_All, &TForm1::CheckAllClick},
      {&Form::PM_NotAll, &TForm1::NotCheckAllClick},
  };
  // (Named copies, not structured bindings: clang before 16 cannot capture those.)
  for (const auto& [member, bound] : kButtons) {
    QPushButton* button = (*ui_).*member;
    const Command command = bound;
    connect(button, &QAbstractButton::clicked, this, [=, this] { Run(command, button); });
  }
  for (const auto& [member, bound] : kItems) {
    QAction* item = (*ui_).*member;
    const Command command = bound;
    connect(item, &QAction::triggered, this, [=, this] { Run(command, item); });
  }
  // The window carries every shortcut, so it answers wherever the focus is,
  // also for the items that are in no menu.
  for (QAction* item : findChildren<QAction*>(Qt::FindDirectChildrenOnly)) {
    if (!item->shortcut().isEmpty()) addAction(item);
  }
  // A submenu's item goes by the submenu's name.
  for (QMenu* menu : findChildren<QMenu*>()) menu->menuAction()->setObjectName(menu->objectName());
}

QMenu* TForm1::Menu(const QString& name) const { return findChild<QMenu*>(name); }

void TForm1::FormCreate(const std::vector<std::string>& args) {
  VersionText = std::string("\tVersion ") + quorvane::kVersion;
  BuildText = "\tBuiled in June 26th, 2006.";
  CopyrightText = std::string("Copyright (C) ") + quorvane::kCopyrightHolder +
                  "\nReleased under the MIT License.";
  HomePageText = quorvane::kHomePage;
  MailText = std::string("Mail: ") + quorvane::kMail;
  Signs1 = quorvane::kSigns1;
  Signs2 = quorvane::kSigns2;
  Signs3 = quorvane::kSigns3;
  ui_->CheckBox4->setToolTip(FromCp932(Signs1));
  ui_->CheckBox5->setToolTip(FromCp932(Signs2));
  ui_->CheckBox6->setToolTip(FromCp932(Signs3));
  PasswordCount = quorvane::kBatchSize;
  ui_->PW_Group->SetItems(
      std::vector<quorvane::SecretBytes>(static_cast<std::size_t>(PasswordCount)));
  ui_->PW_Group->SetItemIndex(0);
  ui_->UpDown1->SetPosition(quorvane::kDefaultLetterCount);
  ui_->UpDown2->SetPosition(quorvane::kDefaultFrequency);

  quorvane::ClassChecks checks = quorvane::kDefaultClasses;
  const std::string shown = ToCp932(ui_->Ed_Exclusion->text());
  std::string exclusion = shown;
  quorvane::ApplyCommandLine(args, checks, exclusion);
  SetChecks(checks);
  if (exclusion != shown) ui_->Ed_Exclusion->setText(FromCp932(exclusion));
}

void TForm1::ShowWarning(const std::string& text) {
  quorvane::ui::MessageBox(this, text, windowTitle(), quorvane::ui::BoxIcon::Warning);
}

void TForm1::Bt_QuitClick(QObject*) { quorvane::ui::Terminate(); }

void TForm1::About_Me(QObject*) {
  const std::string caption = ToCp932(windowTitle());
  const std::string text = caption + "\n" + VersionText + "\n" + BuildText + "\n\n" +
                           CopyrightText + "\n\n" + HomePageText + "\n" + MailText;
  quorvane::ui::MessageBox(this, text, windowTitle(), quorvane::ui::BoxIcon::Information);
}

// ---- Class boxes and copy -------------------------------------------------

quorvane::ClassChecks TForm1::Checks() const {
  return {ui_->CheckBox1->isChecked(), ui_->CheckBox2->isChecked(), ui_->CheckBox3->isChecked(),
          ui_->CheckBox4->isChecked(), ui_->CheckBox5->isChecked(), ui_->CheckBox6->isChecked()};
}

void TForm1::SetChecks(const quorvane::ClassChecks& checks) {
  QCheckBox* const boxes[] = {ui_->CheckBox1, ui_->CheckBox2, ui_->CheckBox3,
                              ui_->CheckBox4, ui_->CheckBox5, ui_->CheckBox6};
  for (std::size_t i = 0; i < checks.size(); ++i) boxes[i]->setChecked(checks[i]);
}

void TForm1::SetAlnumChecks(bool state) {
  for (QCheckBox* box : {ui_->CheckBox1, ui_->CheckBox2, ui_->CheckBox3}) box->setChecked(state);
}

void TForm1::SetSymbolChecks(bool state) {
  for (QCheckBox* box : {ui_->CheckBox4, ui_->CheckBox5, ui_->CheckBox6}) box->setChecked(state);
}

void TForm1::CheckAllClick(QObject*) {
  SetAlnumChecks(true);
  SetSymbolChecks(true);
}

void TForm1::NotCheckAllClick(QObject*) {
  SetAlnumChecks(false);
  SetSymbolChecks(false);
}

void TForm1::PM_InitialClick(QObject*) { SetChecks(quorvane::kDefaultClasses); }

void TForm1::Bt_CopyClick(QObject*) {
  const int p = ui_->PW_Group->ItemIndex();
  if (p < 0 || p >= PasswordCount) {
    ShowWarning(quorvane::messages::BadSelection());
    return;
  }
  const quorvane::SecretBytes& s = ui_->PW_Group->Items().at(static_cast<std::size_t>(p));
  if (s.empty()) {
    ShowWarning(quorvane::messages::NothingToCopy());
    return;
  }
  if (!clipboard_.SetSecretText(quorvane::SecretUtf8FromCp932(s))) {
    throw quorvane::AppError(quorvane::messages::ClipboardUnavailable());
  }
}

// ---- Letter count and frequency shortcuts ---------------------------------

void TForm1::LetterLenClick(QObject* Sender) {
  ui_->Ed_Num->setText(FromCp932(quorvane::IntToStr(TagOf(Sender))));
  ui_->Ed_Num->selectAll();
}

void TForm1::AddSub_Sub(QObject* Sender) { AdjustLetterCount(TagOf(Sender)); }

void TForm1::AdjustLetterCount(int step) {
  const int value = quorvane::StrToInt(NumberText(ui_->Ed_Num));
  // Summed in 64 bits: the field may hold any 32-bit value (the program's own
  // text is not bound by the typing limit).
  const auto sum = static_cast<int>(std::clamp<int64_t>(
      int64_t{value} + step, quorvane::kMinLetterCount, quorvane::kMaxLetterCount));
  ui_->Ed_Num->setText(FromCp932(quorvane::IntToStr(sum)));
  ui_->Ed_Num->setFocus(Qt::OtherFocusReason);
  ui_->Ed_Num->selectAll();
}

void TForm1::Freq_Mark_DoubleClick(QObject*) {
  ui_->UpDown2->SetPosition(quorvane::kDefaultFrequency);
}

// ---- Generation -----------------------------------------------------------

// The window's side of a batch: its fields, its message pump and its
// warning box.
class TForm1::GenerateHost : public quorvane::BatchHost {
 public:
  explicit GenerateHost(TForm1& form) : form_(form) {}

  quorvane::ClassChecks Classes() override { return form_.Checks(); }
  std::string& BasePool() override { return ::BasePool; }
  std::string Addition() override { return ToCp932(form_.ui_->Ed_Addition->text()); }
  std::string Exclusion() override { return ToCp932(form_.ui_->Ed_Exclusion->text()); }
  int Frequency() override { return form_.GetFrequency(); }
  int LetterCount() override { return form_.GetLetterCount(); }
  void Pump() override { ProcessMessages(); }
  void Warn(quorvane::messages::Warning w) override {
    form_.ShowWarning(quorvane::messages::Text(w));
  }

 private:
  TForm1& form_;
};

namespace {

// Writes value into field and selects the whole text; a field that already
// shows exactly that is left alone, sparing it a repaint.
void ShowSelected(QLineEdit* field, int value) {
  const QString text = FromCp932(quorvane::IntToStr(value));
  if (field->text() != text) field->setText(text);
  if (field->selectionStart() != 0 || field->selectionLength() != text.size() ||
      field->cursorPosition() != text.size()) {
    field->selectAll();
  }
}

// Generate commands run inside a running one when its message pump meets
// them. At most this many run inside one command started from the message
// loop; further requests met there are dropped, so no stream of presses can
// exhaust the stack or keep the outer command (and a quit after it) waiting.
constexpr int kNestedGenerateLimit = 8;

}  // namespace

int TForm1::GetFrequency() {
  const int value = std::clamp(quorvane::StrToInt(NumberText(ui_->Ed_Freq)),
                               quorvane::kMinFrequency, ui_->UpDown2->Maximum());
  ShowSelected(ui_->Ed_Freq, value);
  return value;
}

int TForm1::GetLetterCount() {
  const int value = std::clamp(quorvane::StrToInt(NumberText(ui_->Ed_Num)),
                               quorvane::kMinLetterCount, quorvane::kMaxLetterCount);
  ShowSelected(ui_->Ed_Num, value);
  return value;
}

void TForm1::Bt_GenerateClick(QObject*) {
  if (generate_depth_ > 0) {
    if (nested_generates_ == kNestedGenerateLimit) return;
    ++nested_generates_;
  }
  struct Depth {
    explicit Depth(TForm1& f) : form(f) { ++form.generate_depth_; }
    ~Depth() {
      if (--form.generate_depth_ == 0) form.nested_generates_ = 0;
    }
    TForm1& form;
  } depth(*this);
  GenerateHost host(*this);
  quorvane::SecureDraw draw(random_);
  std::optional<std::vector<quorvane::SecretBytes>> batch = quorvane::MakeBatch(host, draw);
  if (!batch) return;
  ui_->PW_Group->SetItems(std::move(*batch));
  ui_->PW_Group->SetItemIndex(0);
  ui_->PW_Group->ReportSelection();
}
