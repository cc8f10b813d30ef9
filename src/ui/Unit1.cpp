#include "ui/Unit1.h"

#include <QAction>
#include <QKeyEvent>

#include "core/cp932.h"
#include "core/int_text.h"
#include "core/messages.h"
#include "core/pool.h"
#include "core/random.h"
#include "core/synthesis.h"
#include "ui/platform/application.h"
#include "ui_Unit1.h"

using quorvane::ui::FromCp932;
using quorvane::ui::ProcessMessages;
using quorvane::ui::ToCp932;

int PasswordCount = 0;
std::string Signs1, Signs2, Signs3;
std::string BasePool;
std::string VersionText, BuildText, CopyrightText, HomePageText, MailText;

template <class Sender, class Signal>
void TForm1::Bind(Sender* sender, Signal signal, void (TForm1::*command)()) {
  connect(sender, signal, this, [this, command] { quorvane::ui::RunHandler(this, [&] { (this->*command)(); }); });
}

TForm1::TForm1(const std::vector<std::string>& args, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TForm1>()) {
  ui->setupUi(this);
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(400, 328);
  ui->UpDown1->SetAssociate(ui->Ed_Num);
  ui->UpDown1->SetRange(0, 128);
  ui->UpDown1->SetPosition(8);
  ui->UpDown2->SetAssociate(ui->Ed_Freq);
  ui->UpDown2->SetRange(quorvane::kMinFrequency, quorvane::kMaxFrequency);
  ui->UpDown2->SetWrap(true);
  ui->UpDown2->SetPosition(2);

  Bind(ui->Bt_Generate, &QPushButton::clicked, &TForm1::Bt_GenerateClick);
  Bind(ui->Bt_Quit, &QPushButton::clicked, &TForm1::Bt_QuitClick);
  auto add_action = [this](const char* name, const QKeySequence& key, void (TForm1::*command)()) {
    auto* action = new QAction(this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    Bind(action, &QAction::triggered, command);
  };
  add_action("G1", QKeySequence(Qt::CTRL | Qt::Key_G), &TForm1::Bt_GenerateClick);
  add_action("X1", QKeySequence(Qt::CTRL | Qt::Key_Q), &TForm1::Bt_QuitClick);

  quorvane::ui::RunHandler(this, [&] { FormCreate(args); });
  // At first show the letter count has the focus, its text selected.
  ui->Ed_Num->setFocus(Qt::OtherFocusReason);
  ui->Ed_Num->selectAll();
}

TForm1::~TForm1() = default;

void TForm1::FormCreate(const std::vector<std::string>& args) {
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
  (void)args;
}

void TForm1::ShowWarning(const std::string& text) {
  quorvane::ui::MessageBox(this, text, windowTitle(), quorvane::ui::BoxIcon::Warning);
}

void TForm1::Bt_QuitClick() { quorvane::ui::Terminate(); }

void TForm1::keyPressEvent(QKeyEvent* event) {
  // Enter anywhere but on a push button (which takes it itself) generates.
  const auto mods = event->modifiers() & ~Qt::KeypadModifier;
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
    ui->Bt_Generate->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

// ---- Generation ----------------------------------------------------------

void TForm1::BuildBasePool() {
  ::BasePool = quorvane::BuildBasePool({ui->CheckBox1->isChecked(), ui->CheckBox2->isChecked(),
                                        ui->CheckBox3->isChecked(), ui->CheckBox4->isChecked(),
                                        ui->CheckBox5->isChecked(), ui->CheckBox6->isChecked()});
}

std::string TForm1::FilterInputChars(const std::string& text) {
  if (text.empty()) return std::string();
  std::string kept = quorvane::FilterInputChars(text);
  ProcessMessages();
  return kept;
}

int TForm1::GetFrequency() {
  const int value = quorvane::Clamp(quorvane::StrToInt(ToCp932(ui->Ed_Freq->text())),
                                    quorvane::kMinFrequency, ui->UpDown2->Maximum());
  ui->Ed_Freq->setText(FromCp932(quorvane::IntToStr(value)));
  ui->Ed_Freq->selectAll();
  ProcessMessages();
  return value;
}

bool TForm1::MakeFinalPool(std::string& pool) {
  const bool any = ui->CheckBox1->isChecked() || ui->CheckBox2->isChecked() ||
                   ui->CheckBox3->isChecked() || ui->CheckBox4->isChecked() ||
                   ui->CheckBox5->isChecked() || ui->CheckBox6->isChecked();
  if (!any) {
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
  ui->Ed_Num->setText(FromCp932(quorvane::IntToStr(value)));
  ui->Ed_Num->selectAll();
  ProcessMessages();
  return value;
}

std::string TForm1::FixEdgeSpaces(const std::string& candidate, const std::string& pool) {
  quorvane::SystemDraw draw;
  return quorvane::FixEdgeSpaces(candidate, pool, draw);
}

void TForm1::MakePassword(const std::string& pool, std::string& output) {
  quorvane::SystemDraw draw;
  if (!quorvane::MakePassword(pool, output, [this] { return GetLetterCount(); }, draw)) {
    ShowWarning(quorvane::messages::TooManySpaces());
  }
}

void TForm1::Bt_GenerateClick() {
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
