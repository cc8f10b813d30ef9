// Every kind of text in every field, typed, pasted or set by the program
// beyond its typing limit: each command ends in its result or its message,
// and the result list is never left half-written.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>

#include "core/cp932.h"
#include "core/int_text.h"
#include "form_fixture.h"
#include "ui/widgets/cp932_text.h"

namespace {

const QString kInputs[] = {
    "",
    "   ",
    " 12",
    "12 ",
    "2147483647",
    "2147483648",
    "-2147483648",
    "-2147483649",
    "$FFFFFFFF",
    "-$80000000",
    "0x7FFFFFFF",
    "+$10",
    "007",
    QStringLiteral("漢字かな"),
    QStringLiteral("ｱｲｳｴｵ"),
    QStringLiteral("😀x😀"),
    "\t1\n2\r",
    QString(QChar(0x01)) + QChar(0x1F) + "5",
    QString(QChar(0x7F)) + "9",
    QString("a") + QChar(0) + "1",
    QString(40, 'Z'),
    QStringLiteral("\\~&\"'<>|"),
};

enum class Way { Typed, Pasted, SetBeyondLimit };

struct Sweep {
  const char* field;
  Way way;
};

const char* const kWayNames[] = {"Typed", "Pasted", "SetBeyondLimit"};

std::string NameOf(const Sweep& s) {
  return std::string(s.field) + kWayNames[static_cast<int>(s.way)];
}

void PrintTo(const Sweep& s, std::ostream* os) { *os << NameOf(s); }

class BadInputTest : public FormTest, public testing::WithParamInterface<Sweep> {
 protected:
  void Put(Edit* field, const QString& text) {
    field->setFocus();
    field->clear();
    switch (GetParam().way) {
      case Way::Typed:
        // Character by character as the keyboard delivers text, any script.
        for (qsizetype i = 0; i < text.size(); ++i) {
          const qsizetype n = text[i].isHighSurrogate() ? 2 : 1;
          QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, text.mid(i, n), Qt::NoModifier);
          i += n - 1;
        }
        break;
      case Way::Pasted:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        break;
      case Way::SetBeyondLimit:
        field->setText(text + text);
        break;
    }
    if (GetParam().way != Way::SetBeyondLimit && field->TypingLimit() > 0) {
      EXPECT_LE(field->text().size(), field->TypingLimit());
    }
  }
};

TEST_P(BadInputTest, CommandsEndInTheirResultOrTheirMessage) {
  auto* field = form_->findChild<Edit*>(GetParam().field);
  ASSERT_NE(field, nullptr);
  const bool numeric = field == c().Ed_Num || field == c().Ed_Freq;
  for (const QString& input : kInputs) {
    SCOPED_TRACE(input.toStdString());
    c().Ed_Num->setText("8");
    c().Ed_Freq->setText("2");
    c().Ed_Addition->clear();
    c().Ed_Exclusion->clear();
    Put(field, input);
    const QString text = field->text();
    const auto value = quorvane::ParseFieldInt(quorvane::ui::ToCp932(text));
    const auto before = Entries();

    const auto boxes = Run([&] { c().Bt_Generate->click(); });
    const auto after = Entries();
    ASSERT_EQ(after.size(), 8u);
    if (numeric && !value) {
      ASSERT_EQ(boxes.size(), 1u);
      // A character code page 932 cannot hold shows as U+FFFD, and a NUL
      // as the symbol for null: the message holds the whole text.
      const QString shown =
          quorvane::ui::FromCp932(quorvane::ui::ToCp932(text, quorvane::kUnheldByte))
              .replace(QChar(0), QChar(0x2400));
      EXPECT_EQ(boxes[0].text, "'" + shown + QStringLiteral("' は整数ではありません."));
      EXPECT_EQ(after, before);
      EXPECT_EQ(field->text(), text);
    } else if (boxes.empty()) {
      const std::size_t length = field == c().Ed_Num ? std::clamp(*value, 1, 128) : 8;
      for (const std::string& password : after) {
        ASSERT_EQ(password.size(), length);
        for (unsigned char ch : password) EXPECT_TRUE(ch >= 0x20 && ch < 0x80) << int(ch);
        EXPECT_NE(password.front(), ' ');
        EXPECT_NE(password.back(), ' ');
      }
    } else {
      ASSERT_EQ(boxes.size(), 1u);  // the pool-size warning: the exclusion took too much
      EXPECT_EQ(field, c().Ed_Exclusion);
      EXPECT_EQ(after, before);
    }

    const auto copy = Run([&] { c().Bt_Copy->click(); });
    if (!after.front().empty()) {
      EXPECT_TRUE(copy.empty());
      EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), after.front());
    }
    const QString num = c().Ed_Num->text();
    const auto step = Run([&] { form_->findChild<QAction*>("add11")->trigger(); });
    EXPECT_EQ(step.empty(), quorvane::ParseFieldInt(quorvane::ui::ToCp932(num)).has_value());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, BadInputTest,
    testing::Values(Sweep{"Ed_Num", Way::Typed}, Sweep{"Ed_Num", Way::Pasted},
                    Sweep{"Ed_Num", Way::SetBeyondLimit}, Sweep{"Ed_Freq", Way::Typed},
                    Sweep{"Ed_Freq", Way::Pasted}, Sweep{"Ed_Freq", Way::SetBeyondLimit},
                    Sweep{"Ed_Addition", Way::Typed}, Sweep{"Ed_Addition", Way::Pasted},
                    Sweep{"Ed_Addition", Way::SetBeyondLimit}, Sweep{"Ed_Exclusion", Way::Typed},
                    Sweep{"Ed_Exclusion", Way::Pasted}, Sweep{"Ed_Exclusion", Way::SetBeyondLimit}),
    [](const auto& info) { return NameOf(info.param); });

// What cannot be shown as typed is marked, each mark standing for one
// character: U+FFFD for a character code page 932 cannot hold (or a lone
// surrogate), the symbol for null for a NUL; a geta mark typed stays one.
TEST_F(FormTest, ANumberFieldsMessageMarksWhatItCannotShow) {
  const struct {
    QString typed, shown;
  } cases[] = {
      {QStringLiteral("1é"), QStringLiteral("1\uFFFD")},
      {QString("1") + QChar(0xD800) + "2", QStringLiteral("1\uFFFD2")},
      {QStringLiteral("😀"), QStringLiteral("\uFFFD")},
      {QString("4") + QChar(0) + "2", QStringLiteral("4\u24002")},
      {QStringLiteral("〓"), QStringLiteral("〓")},
  };
  for (const auto& [typed, shown] : cases) {
    for (QLineEdit* field :
         {static_cast<QLineEdit*>(c().Ed_Num), static_cast<QLineEdit*>(c().Ed_Freq)}) {
      c().Ed_Num->setText("8");
      c().Ed_Freq->setText("2");
      field->setText(typed);
      const auto boxes = Run([&] { c().Bt_Generate->click(); });
      ASSERT_EQ(boxes.size(), 1u) << shown.toStdString();
      EXPECT_EQ(boxes[0].text, "'" + shown + QStringLiteral("' は整数ではありません."));
    }
  }
}

}  // namespace
