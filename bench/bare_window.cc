// The yardstick for start-up: a bare Qt Widgets window showing one Japanese
// label, nothing else.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel label(QStringLiteral("パスワードを作成"));
  label.show();
  return QApplication::exec();
}
