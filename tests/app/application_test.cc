// The application hands every argument to the program and none to Qt.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>

#include <cstdlib>
#include <memory>

#include "ui/widgets/application.h"
#include "ui/widgets/desktop.h"

namespace {

QStringList logged;

void Log(QtMsgType, const QMessageLogContext&, const QString& text) { logged << text; }

TEST(Application, QtTakesNoneOfTheArguments) {
  // Qt's messages reach the program's handler again once the window system is up.
  const QtMessageHandler before = qInstallMessageHandler(Log);
  // Each of these would change Qt's behaviour, or stop it, if Qt read it.
  char arg0[] = "quorvane";
  char a1[] = "-platform";
  char a2[] = "nowhere";
  char a3[] = "-reverse";
  char a4[] = "-style";
  char a5[] = "nosuchstyle";
  char a6[] = "+3";
  char a7[] = "\xe6\xbc\xa2";  // a kanji in UTF-8
  char* argv[] = {arg0, a1, a2, a3, a4, a5, a6, a7, nullptr};
  quorvane::ui::Application app(8, argv);
  EXPECT_EQ(app.Arguments(), (std::vector<std::string>{"-platform", "nowhere", "-reverse", "-style",
                                                       "nosuchstyle", "+3", "\x8a\xbf"}));
  EXPECT_EQ(QCoreApplication::arguments(), QStringList({"quorvane"}));
  EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Quorvane");
  qWarning("after start-up");
  qInstallMessageHandler(before);
  EXPECT_TRUE(logged.contains("after start-up"));
}

// The caption of the first item of an edit field's standard menu.
std::string FirstEditItem() {
  QLineEdit field;
  const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
  return menu->actions().value(0)->text().section(QLatin1Char('\t'), 0, 0).toStdString();
}

// Qt's own texts follow the window's language, not the locale.
TEST(Application, QtTextsAreJapaneseUnderTheCLocale) {
  setenv("LC_ALL", "C", 1);
  setenv("LANG", "C", 1);
  unsetenv("LANGUAGE");
  char arg0[] = "quorvane";
  char* argv[] = {arg0, nullptr};
  quorvane::ui::Application app(1, argv);
  ASSERT_EQ(QLocale::system().language(), QLocale::C);
  EXPECT_EQ(FirstEditItem(), "元に戻す(&U)");
}

std::vector<QString> messages;

// Without the translation file, Qt keeps its English texts and nothing is said.
TEST(Application, WithoutQtTranslationEnglishStaysSilently) {
  int argc = 1;
  char arg0[] = "quorvane";
  char* argv[] = {arg0, nullptr};
  QApplication app(argc, argv);
  messages.clear();
  qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext&, const QString& text) { messages.push_back(text); });
  EXPECT_FALSE(quorvane::ui::InstallQtTranslation("/nonexistent/translations"));
  EXPECT_EQ(FirstEditItem(), "&Undo");
  qInstallMessageHandler(nullptr);
  EXPECT_TRUE(messages.empty()) << messages.front().toStdString();
}

}  // namespace
