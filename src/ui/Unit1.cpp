#include "ui/Unit1.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QGroupBox>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOptionGroupBox>
#include <qdrawutil.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "core/command_line.h"
#include "core/cp932.h"
#include "core/error.h"
#include "core/int_text.h"
#include "core/messages.h"
#include "core/random.h"
#include "core/synthesis.h"
#include "ui/platform/application.h"
#include "ui/platform/clipboard.h"
#include "ui/platform/cp932_text.h"
#include "ui/platform/desktop.h"
#include "ui/platform/error_report.h"
#include "ui/platform/message_box.h"
#include "ui/platform/message_loop.h"
#include "ui_Unit1.h"

using quorvane::ui::FromCp932;
using quorvane::ui::ProcessMessages;
using quorvane::ui::ToCp932;

int PasswordCount = 0;
std::string Signs1, Signs2, Signs3;
std::string BasePool;
std::string VersionText, BuildText, CopyrightText, HomePageText, MailText;

namespace {

QFont Face(const QString& family, int pixels) {
  QFont font(family);
  font.setPixelSize(pixels);
  return font;
}

// Group-box captions 4 pixels in from the left and 1 down from where the
// plain style puts them, as the window has always shown them.
// Each paint of a box asks for its parts several times over, and every answer
// measures the caption's text again; an answer is kept for as long as
// nothing it is worked out from changes.
class CaptionStyle : public QProxyStyle {
 public:
  // The frame as the plain style draws it, from its own image and with its
  // margins, but with the image read as the PNG it is: the plain style's
  // reading first loads every image-format plugin of the system (GIF, ICO,
  // JPEG and the libraries under them) to ask each whether it can: 2 million
  // instructions and 40 page faults of start-up. Without the image, the
  // plain style draws.
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element != PE_FrameGroupBox || FrameImage().isNull()) {
      return QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    constexpr int kTopMargin = 3;  // the plain style's space above a frame
    const auto* box = qobject_cast<const QGroupBox*>(widget);
    const bool plain = box && !box->isCheckable() && box->title().isEmpty();
    const int top = plain ? kTopMargin
                          : std::max(pixelMetric(PM_ExclusiveIndicatorHeight),
                                     option->fontMetrics.height()) +
                                kTopMargin;
    qDrawBorderPixmap(painter, option->rect.adjusted(0, top, 0, 0), QMargins(6, 6, 6, 6),
                      FrameImage());
  }

  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                       SubControl part, const QWidget* widget) const override {
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || !box) {
      return QProxyStyle::subControlRect(control, option, part, widget);
    }
    Measured key{widget, part, *box, widget ? widget->font() : QFont(), baseStyle(), {}};
    for (const Measured& m : measured_) {
      if (m.Same(key)) return m.rect;
    }
    key.rect = QProxyStyle::subControlRect(control, option, part, widget);
    if (part == SC_GroupBoxLabel) key.rect.translate(4, 1);
    std::erase_if(measured_,
                  [&](const Measured& m) { return m.widget == widget && m.part == part; });
    if (measured_.size() >= 16) measured_.clear();  // boxes that have gone
    measured_.push_back(key);
    return key.rect;
  }

 private:
  struct Measured {
    const QWidget* widget;
    SubControl part;
    QStyleOptionGroupBox option;
    QFont font;
    const QStyle* base;
    QRect rect;

    bool Same(const Measured& o) const {
      const QStyleOptionGroupBox& a = option;
      const QStyleOptionGroupBox& b = o.option;
      return widget == o.widget && part == o.part && base == o.base && font == o.font &&
             a.rect == b.rect && a.text == b.text && a.fontMetrics == b.fontMetrics &&
             a.direction == b.direction && a.state == b.state && a.features == b.features &&
             a.subControls == b.subControls && a.activeSubControls == b.activeSubControls &&
             a.textAlignment == b.textAlignment && a.lineWidth == b.lineWidth &&
             a.midLineWidth == b.midLineWidth;
    }
  };
  const QPixmap& FrameImage() const {
    if (!frame_read_) {
      QImageReader reader(
          QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"), "png");
      reader.setAutoDetectImageFormat(false);  // no asking round the plugins
      frame_ = QPixmap::fromImage(reader.read());
      frame_read_ = true;
    }
    return frame_;
  }

  mutable std::vector<Measured> measured_;
  mutable QPixmap frame_;
  mutable bool frame_read_ = false;
};

// A number field's text: a character code page 932 cannot hold stays
// unreadable, and shows as U+FFFD in the message that says so.
std::string NumberText(const QLineEdit* field) {
  return ToCp932(field->text(), quorvane::kUnheldByte);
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
  // The window's face, 16 pixels high, for every control, menu, box and
  // tool-tip of the program; the letter count has its own. Plain fonts, not a
  // style sheet: that would send every control's painting through the
  // style-sheet style, at start-up and at every repaint.
  QApplication::setFont(Face(quorvane::ui::InstalledFace(QStringLiteral("ＭＳ ゴシック")), 16));
  // The window took the font the application had when it was made, and
  // before the event loop runs Qt tells no widget of the change.
  QEvent font_change(QEvent::ApplicationFontChange);
  QCoreApplication::sendEvent(this, &font_change);
  ui->setupUi(this);
  ui->Ed_Num->setFont(Face(quorvane::ui::InstalledFace(QStringLiteral("System")), 19));
  auto* caption_style = new CaptionStyle;
  caption_style->setParent(this);
  for (QGroupBox* box : {ui->GroupBox1, static_cast<QGroupBox*>(ui->PW_Group)}) {
    box->setStyle(caption_style);
  }
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setWindowIcon(quorvane::ui::AppIcon());
  BindCommands();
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

// The form describes every control and menu item; this binds each push
// button and menu item to the command it runs.
void TForm1::BindCommands() {
  using Form = Ui::TForm1;
  static constexpr std::pair<QPushButton* Form::*, Command> kButtons[] = {
      {&Form::Bt_Generate, &TForm1::Bt_GenerateClick},
      {&Form::Bt_Copy, &TForm1::Bt_CopyClick},
      {&Form::Bt_Quit, &TForm1::Bt_QuitClick},
  };
  static constexpr std::pair<QAction* Form::*, Command> kItems[] = {
      {&Form::G1, &TForm1::Bt_GenerateClick},      {&Form::C1, &TForm1::Bt_CopyClick},
      {&Form::CheckAll, &TForm1::CheckAllClick},   {&Form::NotCheckAll, &TForm1::NotCheckAllClick},
      {&Form::A1, &TForm1::About_Me},              {&Form::X1, &TForm1::Bt_QuitClick},
      {&Form::Quit1, &TForm1::Bt_QuitClick},       {&Form::add101, &TForm1::AddSub_Sub},
      {&Form::sub101, &TForm1::AddSub_Sub},        {&Form::add11, &TForm1::AddSub_Sub},
      {&Form::sub11, &TForm1::AddSub_Sub},         {&Form::add51, &TForm1::AddSub_Sub},
      {&Form::sub51, &TForm1::AddSub_Sub},         {&Form::Letter08, &TForm1::LetterLenClick},
      {&Form::Letter14, &TForm1::LetterLenClick},  {&Form::Letter16, &TForm1::LetterLenClick},
      {&Form::Letter20, &TForm1::LetterLenClick},  {&Form::Letter24, &TForm1::LetterLenClick},
      {&Form::Letter32, &TForm1::LetterLenClick},  {&Form::Letter40, &TForm1::LetterLenClick},
      {&Form::Letter48, &TForm1::LetterLenClick},  {&Form::Letter56, &TForm1::LetterLenClick},
      {&Form::Letter64, &TForm1::LetterLenClick},  {&Form::Letter72, &TForm1::LetterLenClick},
      {&Form::Letter80, &TForm1::LetterLenClick},  {&Form::Letter88, &TForm1::LetterLenClick},
      {&Form::Letter96, &TForm1::LetterLenClick},  {&Form::Letter104, &TForm1::LetterLenClick},
      {&Form::Letter112, &TForm1::LetterLenClick}, {&Form::Letter120, &TForm1::LetterLenClick},
      {&Form::Letter128, &TForm1::LetterLenClick}, {&Form::PM_Initial, &TForm1::PM_InitialClick},
      {&Form::PM_All, &TForm1::CheckAllClick},     {&Form::PM_NotAll, &TForm1::NotCheckAllClick},
  };
  for (const auto& [member, command] : kButtons) {
    QPushButton* button = (*ui).*member;
    connect(button, &QAbstractButton::clicked, this, [=, this] { Run(command, button); });
  }
  for (const auto& [member, command] : kItems) {
    QAction* item = (*ui).*member;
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

QAction* TForm1::MenuItem(const QString& name) const { return findChild<QAction*>(name); }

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
  const int value = quorvane::StrToInt(NumberText(ui->Ed_Num));
  // Summed in 64 bits: the field may hold any 32-bit value (the program's own
  // text is not bound by the typing limit).
  const auto sum = static_cast<int>(std::clamp<int64_t>(
      int64_t{value} + step, quorvane::kMinLetterCount, quorvane::kMaxLetterCount));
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
  const int value = std::clamp(quorvane::StrToInt(NumberText(ui->Ed_Freq)),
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
  const int value = std::clamp(quorvane::StrToInt(NumberText(ui->Ed_Num)),
                               quorvane::kMinLetterCount, quorvane::kMaxLetterCount);
  ShowSelected(ui->Ed_Num, value);
  ProcessMessages();
  return value;
}

quorvane::SecretBytes TForm1::FixEdgeSpaces(const quorvane::SecretBytes& candidate,
                                            const std::string& pool) {
  quorvane::SystemDraw draw;
  return quorvane::FixEdgeSpaces(candidate, pool, draw);
}

void TForm1::MakePassword(const std::string& pool, quorvane::SecretBytes& output) {
  quorvane::SystemDraw draw;
  const bool made = quorvane::MakePassword(
      pool, output, [this] { return GetLetterCount(); },
      [this, &pool](const quorvane::SecretBytes& candidate, std::string_view) {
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
  quorvane::SecretBytes batch;
  quorvane::SecretBytes password;
  for (int i = 0; i < PasswordCount; ++i) {
    MakePassword(pool, password);
    if (password.empty()) return;
    batch += password;
    batch += '\r';
  }
  ui->PW_Group->SetItemsText(batch);
  ui->PW_Group->SetItemIndex(0);
  ui->PW_Group->ReportSelection();
}
