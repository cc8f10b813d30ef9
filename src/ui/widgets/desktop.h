// How the window fits the desktop it runs on, Linux or Windows: the faces
// that stand in for its fonts where they are missing, Qt's own texts in
// Japanese, and the main window's place in the accessibility tree.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

#include "ui/platform/system.h"

namespace quorvane::ui {

/// The system's fixed-pitch family, as the font database resolves it; where
/// that is not fixed-pitch, an installed fixed-pitch family (Japanese first).
QString SystemFixedPitchFamily();
/// The name the font database lists a family by, found by any of the
/// family's names (English or localized) or the system's aliases for it;
/// nothing where no installed face has that name.
std::optional<QString> ListedFamily(const QString& name);
/// The installed family that draws face, by its listed name: face itself where the system has
/// it, else stand_in, else the system's fixed-pitch family, so a missing face
/// never falls back to a proportional one.
QString InstalledFace(const QString& face,
                      const QString& stand_in = QLatin1String(kFixedPitchFace));
/// A font of family, pixels high, with every property its own: set on a
/// widget, no font the platform theme gives the application fills in any of
/// them (family, size, weight, slant and the rest).
QFont PixelFont(const QString& family, int pixels);
/// PixelFont of the installed family that draws face (InstalledFace).
QFont InstalledFont(const QString& face, int pixels);
/// Keeps font as the tool-tips' while owner lives, also once a platform
/// theme has set another application font (which drops any font for them).
void KeepToolTipFont(QObject* owner, const QFont& font);
/// Installs Qt's own Japanese texts from dir; returns false, leaving Qt's
/// English texts and saying nothing, when they are not there.
bool InstallQtTranslation(const QString& dir);
/// Exposes each main window or dialog of a class made straight from QWidget
/// as a window (not a plain client area) to assistive technology; pop-ups
/// such as menus keep the interfaces Qt gives them.
void InstallWindowAccessibility();

}  // namespace quorvane::ui
