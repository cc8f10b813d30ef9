#include "ui/platform/desktop.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTranslator>

namespace quorvane::ui {

QString SystemFixedPitchFamily() {
  // The platform names a family or an alias such as "monospace"; the font
  // database resolves either to an installed face.
  return QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
}

void SubstituteFixedPitchFace(const QString& family, const QString& face) {
  QFont::removeSubstitutions(family);
  QFont::insertSubstitutions(family, {face, SystemFixedPitchFamily()});
}

bool InstallQtTranslation(const QString& dir) {
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QStringLiteral("qtbase_ja"), dir)) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace quorvane::ui
