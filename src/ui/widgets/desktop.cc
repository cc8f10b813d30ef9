#include "ui/widgets/desktop.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QToolTip>
#include <QTranslator>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace quorvane::ui {

QString SystemFixedPitchFamily() {
  // The platform names a family or an alias such as "monospace"; the font
  // database resolves either to an installed face.
  const QFontInfo system(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  if (system.fixedPitch()) return system.family();
  // Where the system's own fixed-pitch face is missing too (a Windows without
  // Courier New), the database settles on its first family, whatever its
  // pitch: an installed fixed-pitch family takes its place, one that draws
  // Japanese if there is one.
  for (const auto writing_system : {QFontDatabase::Japanese, QFontDatabase::Any}) {
    const QStringList families = QFontDatabase::families(writing_system);
    const auto fixed = std::find_if(families.begin(), families.end(), [](const QString& family) {
      return QFontDatabase::isFixedPitch(family);
    });
    if (fixed != families.end()) return *fixed;
  }
  return system.family();
}

std::optional<QString> ListedFamily(const QString& name) {
  const QStringList installed = QFontDatabase::families();
  const auto listed = [&installed](const QString& family) -> std::optional<QString> {
    for (const QString& entry : installed) {
      // A family found at several foundries is listed as "family [foundry]".
      const qsizetype bracket = entry.indexOf(QLatin1String(" ["));
      if (QStringView(entry)
              .left(bracket < 0 ? entry.size() : bracket)
              .compare(family, Qt::CaseInsensitive) == 0) {
        return entry;
      }
    }
    return std::nullopt;
  };
  if (auto entry = listed(name)) return entry;
  // A face has a name in each language it was made for ("VL Gothic" and
  // "VL ゴシック"), and the database lists it by the one that suits the
  // locale; the system knows it by all of them, and so does hasFamily.
  if (!QFontDatabase::hasFamily(name)) return std::nullopt;
  return listed(QFontInfo(QFont(name)).family());
}

QString InstalledFace(const QString& face, const QString& stand_in) {
  // Only names the database holds: a font asked for by a name the system
  // lacks has Qt search every fallback face, for each script the text uses,
  // before it settles on a stand-in.
  if (auto listed = ListedFamily(face)) return *listed;
  if (auto listed = ListedFamily(stand_in)) return *listed;
  return SystemFixedPitchFamily();
}

QFont PixelFont(const QString& family, int pixels) {
  QFont font(family);
  font.setPixelSize(pixels);
  font.setResolveMask(QFont::AllPropertiesResolved);
  return font;
}

QFont InstalledFont(const QString& face, int pixels) {
  return PixelFont(InstalledFace(face), pixels);
}

namespace {

class ToolTipFont : public QObject {
 public:
  ToolTipFont(QObject* owner, const QFont& font) : QObject(owner), font_(font) {
    Apply();
    QCoreApplication::instance()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A new application font drops the tool-tips' own once this event has
    // been handled: theirs is set back after that.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationFontChange) {
      QMetaObject::invokeMethod(
          this, [this] { Apply(); }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  void Apply() {
    if (QToolTip::font() != font_) QToolTip::setFont(font_);
  }

  QFont font_;
};

}  // namespace

void KeepToolTipFont(QObject* owner, const QFont& font) { new ToolTipFont(owner, font); }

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
// on AT-SPI); it is the program's window, named by its title. Only a main
// window or dialog is taken: a pop-up menu is made straight from QWidget too,
// and Qt's own interface gives it its items and their focus.
QAccessibleInterface* WindowInterface(const QString& class_name, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  const QMetaObject* meta = object->metaObject();
  if (class_name != QLatin1String(meta->className()) ||
      meta->superClass() != &QWidget::staticMetaObject) {
    return nullptr;
  }
  auto* widget = static_cast<QWidget*>(object);
  const Qt::WindowType type = widget->windowType();
  if (type != Qt::Window && type != Qt::Dialog) return nullptr;
  return new QAccessibleWidget(widget, QAccessible::Window);
}

}  // namespace

void InstallWindowAccessibility() { QAccessible::installFactory(&WindowInterface); }

}  // namespace quorvane::ui
