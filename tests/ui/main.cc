// Runs the window tests inside one QApplication.
#include <gtest/gtest.h>

#include <QApplication>

#include "ui/platform/application.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Listing the tests (as CTest does at build time) needs no display.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  QApplication app(argc, argv);
  quorvane::ui::InitApplication();
  return RUN_ALL_TESTS();
}
