// The application hands every argument to the program and none to Qt.
#include <gtest/gtest.h>

#include <QApplication>

#include "ui/platform/application.h"

namespace {

TEST(Application, QtTakesNoneOfTheArguments) {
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
  EXPECT_EQ(app.Arguments(),
            (std::vector<std::string>{"-platform", "nowhere", "-reverse", "-style", "nosuchstyle",
                                      "+3", "\x8a\xbf"}));
  EXPECT_EQ(QCoreApplication::arguments(), QStringList({"quorvane"}));
  EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Quorvane");
}

}  // namespace
