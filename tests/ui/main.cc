// Runs the window tests inside one QApplication.
#include <gtest/gtest.h>

#include <QApplication>

#include "ui/platform/system.h"
#include "ui/widgets/application.h"

int main(int argc, char** argv) {
  // The window's tests run in memory cleared as it is freed, as the program does.
  quorvane::ui::ClearFreedMemory(argv);
  testing::InitGoogleTest(&argc, argv);
  // Listing the tests (as CTest does at build time) needs no display.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  QApplication app(argc, argv);
  quorvane::ui::InitApplication();
  return RUN_ALL_TESTS();
}
