#include "ui/platform/desktop.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTranslator>
#include <QWidget>

namespace quorvane::ui {

QString SystemFixedPitchFamily() {
  // The platform names a family or an alias such as "monospace"; the font
  // database resolves either to an installed face.
  return QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
}

void SubstituteFixedPitchFace(const QStringList& families, const QString& face) {
  // The system's family is needed only where face is missing, and finding it
  // loads a font; asking whether face is there costs a font match, so once.
  QStringList faces{face};
  if (!QFontDatabase::hasFamily(face)) faces << SystemFixedPitchFamily();
  for (const QString& family : families) {
    QFont::removeSubstitutions(family);
    QFont::insertSubstitutions(family, faces);
  }
}

bool InstallQtTranslation(const QString& dir) {
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QStringLiteral("qtbase_ja"), dir)) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

namespace {

// A window made straight from QWidget would be a plain client area ("filler"
// on AT-SPI); it is the program's window, named by its title.
QAccessibleInterface* WindowInterface(const QString& class_name, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  const QMetaObject* meta = object->metaObject();
  if (class_name != QLatin1String(meta->className()) ||
      meta->superClass() != &QWidget::staticMetaObject) {
    return nullptr;
  }
  auto* widget = static_cast<QWidget*>(object);
  return widget->isWindow() ? new QAccessibleWidget(widget, QAccessible::Window) : nullptr;
}

}  // namespace

void InstallWindowAccessibility() { QAccessible::installFactory(&WindowInterface); }

}  // namespace quorvane::ui
