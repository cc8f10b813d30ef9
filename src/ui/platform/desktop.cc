#include "ui/platform/desktop.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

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

}  // namespace quorvane::ui
