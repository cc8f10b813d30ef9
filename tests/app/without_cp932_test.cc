// Without iconv's code-page-932 converter (GCONV_PATH puts first a gconv set
// whose entries for it name no module): the program says so and ends before any window, and an
// error report met all the same still shows instead of ending the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/cp932.h"
#include "core/error.h"
#include "ui/platform/application.h"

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

TEST(WithoutCp932, TheErrorReportShowsWhatItCan) {
  ASSERT_FALSE(quorvane::Cp932ConverterAvailable());
  std::vector<QString> seen;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      seen.push_back(box->text());
      box->accept();
    }
  });
  closer.start(10);
  // "'1x漢'": ASCII shows as it stands, each other byte as U+FFFD.
  quorvane::ui::RunHandler(nullptr, [] { throw quorvane::AppError("'1x\x8a\xbf'"); });
  // A command's own text, met in the middle of a handler.
  quorvane::ui::RunHandler(nullptr, [] { quorvane::ui::FromCp932("abc"); });
  EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("'1x\uFFFD\uFFFD'"),
                                        QStringLiteral("iconv cannot convert CP932 to UTF-8.")}));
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
