// A fresh, shown and active main window for each window test.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "box_watcher.h"
#include "core/random.h"
#include "core/secret_bytes.h"
#include "support/scripted_bits.h"
#include "ui/Unit1.h"
#include "ui/widgets/clipboard.h"
#include "ui_Unit1.h"

/// Entries for RadioGroup::SetItems.
inline std::vector<quorvane::SecretBytes> Secrets(std::initializer_list<std::string_view> texts) {
  std::vector<quorvane::SecretBytes> secrets;
  for (const std::string_view text : texts) secrets.emplace_back(text);
  return secrets;
}

inline void UncheckAll(Ui::TForm1& c) {
  for (QCheckBox* box :
       {c.CheckBox1, c.CheckBox2, c.CheckBox3, c.CheckBox4, c.CheckBox5, c.CheckBox6}) {
    box->setChecked(false);
  }
}

class FormTest : public testing::Test {
 protected:
  void SetUp() override { Open({}); }

  /// Opens a fresh window in place of the last, drawing from random and
  /// copying to clipboard.
  void Open(const std::vector<std::string>& args,
            quorvane::SecureBits& random = quorvane::SystemBits(),
            quorvane::ui::Clipboard& clipboard = quorvane::ui::SystemClipboard()) {
    form_.reset();
    form_ = std::make_unique<TForm1>(args, random, clipboard);
    form_->show();
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  }

  /// Opens a fresh window that draws its bits from script; the source stays
  /// with the test.
  quorvane::ScriptedBits& OpenScripted(quorvane::ByteScript script = quorvane::PatternByte) {
    form_.reset();
    scripted_ = std::make_unique<quorvane::ScriptedBits>(std::move(script));
    Open({}, scripted_->bits);
    return *scripted_;
  }

  Ui::TForm1& c() { return form_->Controls(); }

  /// The list's entries, copied out of their locked storage.
  std::vector<std::string> Entries() {
    std::vector<std::string> entries;
    for (const auto& item : c().PW_Group->Items()) entries.emplace_back(std::string_view(item));
    return entries;
  }

  /// Runs a command and returns the boxes it showed (each closed with OK).
  std::vector<SeenBox> Run(const std::function<void()>& command) {
    BoxWatcher watcher(form_.get());
    command();
    // Activation comes back to the window once a box is closed.
    if (!watcher.Seen().empty()) {
      EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    }
    return watcher.Seen();
  }

  std::vector<bool> Checks() {
    std::vector<bool> out;
    for (QCheckBox* box : {c().CheckBox1, c().CheckBox2, c().CheckBox3, c().CheckBox4,
                           c().CheckBox5, c().CheckBox6}) {
      out.push_back(box->isChecked());
    }
    return out;
  }

  std::unique_ptr<quorvane::ScriptedBits> scripted_;  // outlives the window drawing from it
  std::unique_ptr<TForm1> form_;
};
