// A fresh, shown and active main window for each window test.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "box_watcher.h"
#include "ui/Unit1.h"
#include "ui_Unit1.h"

inline void UncheckAll(Ui::TForm1& c) {
  for (QCheckBox* box : {c.CheckBox1, c.CheckBox2, c.CheckBox3, c.CheckBox4, c.CheckBox5,
                         c.CheckBox6}) {
    box->setChecked(false);
  }
}

class FormTest : public testing::Test {
 protected:
  void SetUp() override { Open({}); }

  void Open(const std::vector<std::string>& args) {
    form_ = std::make_unique<TForm1>(args);
    form_->show();
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  }

  Ui::TForm1& c() { return form_->Controls(); }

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

  std::unique_ptr<TForm1> form_;
};
