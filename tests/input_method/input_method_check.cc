// What the keys a k a space, typed as real X key events through the input
// method framework the session runs (a Japanese engine active in hiragana
// mode), leave in each of the window's text fields and in a plain line edit.
// The fields with the input method off take the keys as typed; the frequency
// and the plain line edit take the engine's composed text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include <iostream>

#include "core/random.h"
#include "ui/Unit1.h"
#include "ui/widgets/clipboard.h"

namespace {

// Records what reaches a field: input method events and changes of its text.
class Activity : public QObject {
 public:
  explicit Activity(QLineEdit* field) : field_(field) {
    field->installEventFilter(this);
    connect(field, &QLineEdit::textChanged, this, [this](const QString& text) {
      trace_ += " text \"" + text + "\"";
      Touch();
    });
  }
  ~Activity() override { field_->removeEventFilter(this); }

  qint64 SinceLastMs() const { return last_.elapsed(); }
  bool Any() const { return any_; }
  const QString& Preedit() const { return preedit_; }
  const QString& Trace() const { return trace_; }

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::InputMethod) {
      const auto* im = static_cast<const QInputMethodEvent*>(event);
      preedit_ = im->preeditString();
      trace_ += " preedit \"" + preedit_ + "\" commit \"" + im->commitString() + "\"";
      Touch();
    }
    return false;
  }

 private:
  void Touch() {
    any_ = true;
    last_.start();
  }

  QLineEdit* field_;
  QElapsedTimer last_;
  bool any_ = false;
  QString preedit_;  // the text being composed, as the input method shows it
  QString trace_;
};

// Text an input method composed: Japanese characters and nothing else.
bool Composed(const QString& text) {
  if (text.isEmpty()) return false;
  for (const QChar c : text) {
    if (c.unicode() < 0x3000) return false;
  }
  return true;
}

bool Direct(const QString& text) { return text == "aka " || text == "aka"; }

// Types keys into the window with the input focus with xdotool (XTest, as
// the keyboard does), then waits until nothing has reached the field for
// 800 ms (the framework answers each key over D-Bus), at most 10 s.
void Type(const QStringList& keys, const Activity& activity) {
  QProcess xdotool;
  xdotool.start("xdotool", QStringList{"key", "--delay", "120"} + keys);
  EXPECT_TRUE(xdotool.waitForStarted());
  EXPECT_TRUE(QTest::qWaitFor([&] { return xdotool.state() == QProcess::NotRunning; }, 10000));
  EXPECT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
  if (!QTest::qWaitFor([&] { return activity.Any() && activity.SinceLastMs() > 800; }, 10000)) {
    std::cout << "nothing reached the field\n";
  }
}

// Clears the field, gives it the focus in its active window, types a k a
// space there and, if the input method is composing, Enter to commit, as the
// user does; returns the field's text.
QString TypeAka(QLineEdit* field) {
  QWidget* window = field->window();
  window->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(window));
  field->setFocus(Qt::OtherFocusReason);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusObject() == field; }));
  field->clear();
  QTest::qWait(200);  // the framework hears of the new focus

  Activity activity(field);
  Type({"a", "k", "a", "space"}, activity);
  if (!activity.Preedit().isEmpty()) Type({"Return"}, activity);
  std::cout << "  " << field->objectName().toStdString() << ":" << activity.Trace().toStdString()
            << "\n";
  return field->text();
}

// The first key events a window sends may pass the framework by while it
// still sets up its side for that window: types again (at most 20 times)
// until the field takes composed text.
QString TypeAkaUntilComposed(QLineEdit* field) {
  QString text;
  for (int attempt = 1; attempt <= 20; ++attempt) {
    text = TypeAka(field);
    if (Composed(text)) break;
    std::cout << field->objectName().toStdString() << " attempt " << attempt << ": \""
              << text.toStdString() << "\", again\n";
    QTest::qWait(500);
  }
  return text;
}

void Show(const char* name, const QString& text) {
  std::cout << name << ": \"" << text.toStdString() << "\"\n" << std::flush;
}

TEST(InputMethod, OnlyTheFrequencyAndAPlainLineEditTakeComposedText) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  const QString im_module = qEnvironmentVariable("QT_IM_MODULE");
  std::cout << "QT_IM_MODULE=" << im_module.toStdString() << "\n";

  // A plain line edit in a window of its own: that the engine composes there
  // is what makes plain keys in the other fields mean anything.
  QWidget plain_window;
  auto* plain = new QLineEdit(&plain_window);
  plain->setObjectName("plain");
  plain_window.resize(200, 40);
  plain_window.show();
  const QString plain_text = TypeAkaUntilComposed(plain);
  Show("plain QLineEdit", plain_text);
  EXPECT_TRUE(Composed(plain_text)) << plain_text.toStdString();

  TForm1 form({}, quorvane::SystemBits(), quorvane::ui::SystemClipboard());
  form.show();
  auto field = [&](const char* name) {
    auto* found = form.findChild<QLineEdit*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  };
  // The frequency first: once the engine composes there, the framework has
  // set up its side for the window, and plain keys in the other fields are
  // the fields' own doing.
  QLineEdit* freq = field("Ed_Freq");
  ASSERT_NE(freq, nullptr);
  const QString freq_text = TypeAkaUntilComposed(freq);
  Show("Ed_Freq", freq_text);
  EXPECT_TRUE(Composed(freq_text)) << freq_text.toStdString();

  for (const char* name : {"Ed_Num", "Ed_Addition", "Ed_Exclusion"}) {
    QLineEdit* off = field(name);
    ASSERT_NE(off, nullptr);
    const QString text = TypeAka(off);
    Show(name, text);
    EXPECT_TRUE(Direct(text)) << name << ": " << text.toStdString();
  }

  // Back in the frequency after the fields without it, the engine composes.
  const QString freq_again = TypeAka(freq);
  Show("Ed_Freq again", freq_again);
  EXPECT_TRUE(Composed(freq_again)) << freq_again.toStdString();
}

}  // namespace
