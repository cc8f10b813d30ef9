// Without iconv's code-page-932 converter (GCONV_PATH puts first a gconv set
// whose entries for it name no module): the program says so and ends before any window, and an
// error report met all the same still shows instead of ending the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/cp932.h"
#include "core/error.h"
#include "ui/widgets/cp932_text.h"
#include "ui/widgets/error_report.h"
#include "ui/widgets/up_down.h"

namespace {

TEST(WithoutCp932, StartUpEndsWithOneMessageAndExitCodeOne) {
  ASSERT_FALSE(quorvane::Cp932ConverterAvailable());
  QProcess program;
  program.start(QStringLiteral(QUORVANE_BINARY), {QStringLiteral("+s"), QStringLiteral("abc")});
  ASSERT_TRUE(program.waitForFinished(60000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 1);
  const std::string err = program.readAllStandardError().toStdString();
  EXPECT_EQ(err,
            "quorvane: cannot start: iconv has no converter between CP932 and UTF-8 "
            "(the glibc gconv modules are incomplete)\n");
  EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
}

// The texts of the message boxes that action shows, each closed as it comes.
template <class Action>
std::vector<QString> BoxesShownBy(Action&& action) {
  std::vector<QString> seen;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      seen.push_back(box->text());
      box->accept();
    }
  });
  closer.start(10);
  action();
  return seen;
}

TEST(WithoutCp932, TheErrorReportShowsWhatItCan) {
  ASSERT_FALSE(quorvane::Cp932ConverterAvailable());
  const std::vector<QString> seen = BoxesShownBy([] {
    // "'1x漢'": ASCII shows as it stands, each other byte as U+FFFD.
    quorvane::ui::RunHandler(nullptr, [] { throw quorvane::AppError("'1x\x8a\xbf'"); });
    // A command's own text, met in the middle of a handler.
    quorvane::ui::RunHandler(nullptr, [] { quorvane::ui::FromCp932("abc"); });
  });
  EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("'1x\uFFFD\uFFFD'"),
                                        QStringLiteral("iconv cannot convert CP932 to UTF-8.")}));
}

// An arrow click reads its field's text; the failed conversion shows the
// error report and leaves the field and the position as they were.
TEST(WithoutCp932, AnArrowClickReportsAFailedConversion) {
  ASSERT_FALSE(quorvane::Cp932ConverterAvailable());
  QWidget window;
  auto* field = new QLineEdit(&window);
  auto* updown = new UpDown(&window);
  updown->SetAssociate(field);
  updown->SetRange(1, 16);
  updown->SetPosition(2);
  field->setText(QStringLiteral("5"));
  const std::vector<QString> seen =
      BoxesShownBy([&] { updown->findChildren<QToolButton*>().at(0)->click(); });
  EXPECT_EQ(seen, std::vector<QString>{QStringLiteral("iconv cannot convert UTF-8 to CP932.")});
  EXPECT_EQ(field->text(), QStringLiteral("5"));
  EXPECT_EQ(updown->Position(), 2);
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything opens a converter; the program started below inherits it.
  setenv("GCONV_PATH", GCONV_WITHOUT_CP932, 1);
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
