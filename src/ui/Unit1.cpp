#include "ui/Unit1.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>

#include "core/command_line.h"
#include "core/cp932.h"
#include "core/error.h"
#include "core/int_text.h"
#include "core/messages.h"
#include "core/random.h"
#include "core/synthesis.h"
#include "forms/popup_menus.h"
#include "ui/platform/application.h"
#include "ui/platform/clipboard.h"
#include "ui_Unit1.h"

using quorvane::ui::FromCp932;
using quorvane::ui::ProcessMessages;
using quorvane::ui::ToCp932;

int PasswordCount = 0;
std::string Signs1, Signs2, Signs3;
std::string BasePool;
std::string VersionText, BuildText, CopyrightText, HomePageText, MailText;

namespace {

// The commands the form's menu items name.
const std::map<std::string, void (TForm1::*)(QObject*)>& NamedCommands() {
  static const std::map<std::string, void (TForm1::*)(QObject*)> commands = {
      {"Bt_GenerateClick", &TForm1::Bt_GenerateClick},
      {"Bt_CopyClick", &TForm1::Bt_CopyClick},
      {"Bt_QuitClick", &TForm1::Bt_QuitClick},
      {"CheckAllClick", &TForm1::CheckAllClick},
      {"NotCheckAllClick", &TForm1::NotCheckAllClick},
      {"PM_InitialClick", &TForm1::PM_InitialClick},
      {"LetterLenClick", &TForm1::LetterLenClick},
      {"AddSub_Sub", &TForm1::AddSub_Sub},
      {"About_Me", &TForm1::About_Me},
  };
  return commands;
}

int TagOf(const QObject* sender) { return sender ? sender->property("Tag").toInt() : 0; }

// Generate commands run inside a running one when its message pump meets
// them. At most this many run inside one command started from the message
// loop; further requests met there are dropped, so no stream of presses can
// exhaust the stack or keep the outer command (and a quit after it) waiting.
constexpr int kNestedGenerateLimit = 8;
int generate_depth = 0;   // generate commands under way
int nested_generates = 0;  // run inside the outermost one so far

}  // namespace

TForm1::TForm1(const std::vector<std::string>& args, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TForm1>()) {
  ui->setupUi(this);
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(400, 328);
  setWindowIcon(quorvane::ui::AppIcon());
  ui->UpDown1->SetAssociate(ui->Ed_Num);
  ui->UpDown1->SetRange(0, quorvane::kMaxLetterCount);
  ui->UpDown1->SetPosition(8);
  ui->UpDown2->SetAssociate(ui->Ed_Freq);
  ui->UpDown2->SetRange(quorvane::kMinFrequency, quorvane::kMaxFrequency);
  ui->UpDown2->SetWrap(true);
  ui->UpDown2->SetPosition(2);

  Bind(ui->Bt_Generate, &TForm1::Bt_GenerateClick);
  Bind(ui->Bt_Copy, &TForm1::Bt_CopyClick);
  Bind(ui->Bt_Quit, &TForm1::Bt_QuitClick);
  CreatePopupMenus();
  qApp->installEventFilter(this);

  quorvane::ui::RunHandler(this, [&] { FormCreate(args); });
  // At first show the letter count has the focus, its text selected.
  ui->Ed_Num->setFocus(Qt::OtherFocusReason);
  ui->Ed_Num->selectAll();
}

TForm1::~TForm1() { qApp->removeEventFilter(this); }

void TForm1::Run(Command command, QObject* sender) {
  quorvane::ui::RunHandler(this, [&] { (this->*command)(sender); });
}

void TForm1::Bind(QAbstractButton* button, Command command) {
  connect(button, &QAbstractButton::clicked, this, [=, this] { Run(command, button); });
}

void TForm1::CreatePopupMenus() {
  for (const char* name : {"PopupMenu1", "PopupMenu2", "PopupMenu3"}) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QString::fromLatin1(name));
    menus_[menu->objectName()] = menu;
  }
  for (const forms::PopupItem& item : forms::kPopupItems) {
    const QString name = QString::fromLatin1(item.name);
    QMenu* menu = menus_.at(QString::fromLatin1(item.menu));
    QAction* action;
    if (QString::fromUtf8(item.caption) == QLatin1String("-")) {
      action = menu->addSeparator();
    } else if (name == QLatin1String("More1")) {
      QMenu* submenu = menu->addMenu(QString::fromUtf8(item.caption));
      submenu->setObjectName(name);
      menus_[name] = submenu;
      action = submenu->menuAction();
    } else {
      action = new QAction(QString::fromUtf8(item.caption), this);
      action->setShortcut(QKeySequence(item.shortcut));
      action->setShortcutContext(Qt::WindowShortcut);
      action->setAutoRepeat(true);
      action->setProperty("Tag", item.tag);
      // An item that is never shown still answers its shortcut key: it is
      // kept on the window but never put into the menu.
      if (item.shown) menu->addAction(action);
      if (!action->shortcut().isEmpty()) addAction(action);
      if (*item.handler) {
        const Command command = NamedCommands().at(item.handler);
        connect(action, &QAction::triggered, this, [=, this] { Run(command, action); });
      }
    }
    action->setObjectName(name);
    items_[name] = action;
  }
}

QMenu* TForm1::Menu(const QString& name) const {
  const auto it = menus_.find(name);
  return it == menus_.end() ? nullptr : it->second;
}

QAction* TForm1::MenuItem(const QString& name) const {
  const auto it = items_.find(name);
  return it == items_.end() ? nullptr : it->second;
}

void TForm1::FormCreate(const std::vector<std::string>& args) {
  VersionText = "\tVersion 0.35";
  BuildText = "\tBuiled in June 26th, 2006.";
  CopyrightText = "Copyright (C) 2026 The Quorvane developers\nReleased under the MIT License.";
  HomePageText = "https://quorvane.example/";
  MailText = "Mail: quorvane@example.org";
  Signs1 = quorvane::kSigns1;
  Signs2 = quorvane::kSigns2;
  Signs3 = quorvane::kSigns3;
  ui->CheckBox4->setToolTip(FromCp932(Signs1));
  ui->CheckBox5->setToolTip(FromCp932(Signs2));
  ui->CheckBox6->setToolTip(FromCp932(Signs3));
  PasswordCount = 8;
  ui->PW_Group->SetItems({});
  ui->PW_Group->SetItems(std::vector<std::string>(static_cast<std::size_t>(PasswordCount)));
  ui->PW_Group->SetItemIndex(0);

  quorvane::ClassChecks checks = Checks();
  const std::string shown = ToCp932(ui->Ed_Exclusion->text());
  std::string exclusion = shown;
  quorvane::ApplyCommandLine(args, checks, exclusion);
  SetChecks(checks);
  if (exclusion != shown) ui->Ed_Exclusion->setText(FromCp932(exclusion));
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
  return {ui->CheckBox1->isChecked(), ui->CheckBox2->isChecked(), ui->CheckBox3->isChecked(),
          ui->CheckBox4->isChecked(), ui->CheckBox5->isChecked(), ui->CheckBox6->isChecked()};
}

void TForm1::SetChecks(const quorvane::ClassChecks& checks) {
  QCheckBox* const boxes[] = {ui->CheckBox1, ui->CheckBox2, ui->CheckBox3,
                              ui->CheckBox4, ui->CheckBox5, ui->CheckBox6};
  for (std::size_t i = 0; i < checks.size(); ++i) boxes[i]->setChecked(checks[i]);
}

void TForm1::SetAlnumChecks(bool state) {
  for (QCheckBox* box : {ui->CheckBox1, ui->CheckBox2, ui->CheckBox3}) box->setChecked(state);
}

void TForm1::SetSymbolChecks(bool state) {
  for (QCheckBox* box : {ui->CheckBox4, ui->CheckBox5, ui->CheckBox6}) box->setChecked(state);
}

void TForm1::CheckAllClick(QObject*) {
  SetAlnumChecks(true);
  SetSymbolChecks(true);
}

void TForm1::NotCheckAllClick(QObject*) {
  SetAlnumChecks(false);
  SetSymbolChecks(false);
}

void TForm1::PM_InitialClick(QObject*) {
  SetAlnumChecks(true);
  SetSymbolChecks(false);
}

void TForm1::Bt_CopyClick(QObject*) {
  const int p = ui->PW_Group->ItemIndex();
  if (p < 0 || p >= PasswordCount) {
    ShowWarning(quorvane::messages::BadSelection());
    return;
  }
  const std::string& s = ui->PW_Group->Items().at(static_cast<std::size_t>(p));
  if (s.empty()) {
    ShowWarning(quorvane::messages::NothingToCopy());
    return;
  }
  if (!quorvane::ui::TheClipboard().SetSecretText(FromCp932(s))) {
    throw quorvane::AppError(quorvane::messages::ClipboardUnavailable());
  }
}

// ---- Letter count and frequency shortcuts ---------------------------------

void TForm1::LetterLenClick(QObject* Sender) {
  ui->Ed_Num->setText(FromCp932(quorvane::IntToStr(TagOf(Sender))));
  ui->Ed_Num->selectAll();
}

void TForm1::AddSub_Sub(QObject* Sender) { AdjustLetterCount(TagOf(Sender)); }

void TForm1::AdjustLetterCount(int step) {
  const int value = quorvane::StrToInt(ToCp932(ui->Ed_Num->text()));
  const int sum = quorvane::Clamp(value + step, quorvane::kMinLetterCount, quorvane::kMaxLetterCount);
  ui->Ed_Num->setText(FromCp932(quorvane::IntToStr(sum)));
  ui->Ed_Num->setFocus(Qt::OtherFocusReason);
  ui->Ed_Num->selectAll();
}

void TForm1::Freq_Mark_DoubleClick(QObject*) { ui->UpDown2->SetPosition(2); }

// ---- Generation -----------------------------------------------------------

void TForm1::BuildBasePool() { ::BasePool = quorvane::BuildBasePool(Checks()); }

std::string TForm1::FilterInputChars(const std::string& text) {
  if (text.empty()) return std::string();
  std::string kept = quorvane::FilterInputChars(text);
  ProcessMessages();
  return kept;
}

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

}  // namespace

int TForm1::GetFrequency() {
  const int value = quorvane::Clamp(quorvane::StrToInt(ToCp932(ui->Ed_Freq->text())),
                                    quorvane::kMinFrequency, ui->UpDown2->Maximum());
  ShowSelected(ui->Ed_Freq, value);
  ProcessMessages();
  return value;
}

bool TForm1::MakeFinalPool(std::string& pool) {
  if (!quorvane::AnyClassChecked(Checks())) {
    ShowWarning(quorvane::messages::NoClassChecked());
    return false;
  }
  BuildBasePool();
  const std::string addition = FilterInputChars(ToCp932(ui->Ed_Addition->text()));
  const std::string exclusion = FilterInputChars(ToCp932(ui->Ed_Exclusion->text()));
  const int frequency = GetFrequency();
  pool = quorvane::AssemblePool(::BasePool, addition, frequency, exclusion);
  ProcessMessages();
  if (pool.size() < quorvane::kMinPoolBytes) {
    ShowWarning(quorvane::messages::PoolTooSmall());
    return false;
  }
  return true;
}

int TForm1::GetLetterCount() {
  const int value = quorvane::Clamp(quorvane::StrToInt(ToCp932(ui->Ed_Num->text())),
                                    quorvane::kMinLetterCount, quorvane::kMaxLetterCount);
  ShowSelected(ui->Ed_Num, value);
  ProcessMessages();
  return value;
}

std::string TForm1::FixEdgeSpaces(const std::string& candidate, const std::string& pool) {
  quorvane::SystemDraw draw;
  return quorvane::FixEdgeSpaces(candidate, pool, draw);
}

void TForm1::MakePassword(const std::string& pool, std::string& output) {
  quorvane::SystemDraw draw;
  const bool made = quorvane::MakePassword(
      pool, output, [this] { return GetLetterCount(); },
      [this, &pool](const std::string& candidate, std::string_view) {
        return FixEdgeSpaces(candidate, pool);
      },
      draw);
  if (!made) ShowWarning(quorvane::messages::TooManySpaces());
}

void TForm1::Bt_GenerateClick(QObject*) {
  if (generate_depth > 0) {
    if (nested_generates == kNestedGenerateLimit) return;
    ++nested_generates;
  }
  struct Depth {
    Depth() { ++generate_depth; }
    ~Depth() {
      if (--generate_depth == 0) nested_generates = 0;
    }
  } depth;
  std::string pool;
  if (!MakeFinalPool(pool)) return;
  std::string batch;
  std::string password;
  for (int i = 0; i < PasswordCount; ++i) {
    MakePassword(pool, password);
    if (password.empty()) return;
    batch += password;
    batch += '\r';
  }
  ui->PW_Group->SetItemsText(batch);
  ui->PW_Group->SetItemIndex(0);
}
