// Started where no window system can be reached, the program says so in one
// line and ends with exit code 1 instead of Qt's abort.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

struct Setting {
  const char* name;
  const char* environment;  // for env -i, besides PATH and XDG_RUNTIME_DIR
};

void PrintTo(const Setting& s, std::ostream* os) { *os << s.name; }

class NoDisplayTest : public testing::TestWithParam<Setting> {};

TEST_P(NoDisplayTest, SaysHowToRunWithoutOneAndExitsWithOne) {
  namespace fs = std::filesystem;
  // An empty runtime directory: no Wayland socket in it.
  const fs::path dir = fs::temp_directory_path() /
                       ("quorvane-no-display-" + std::to_string(::getpid()) + GetParam().name);
  fs::create_directories(dir);
  const fs::path err = dir / "stderr";
  const std::string command = "env -i PATH=/usr/bin:/bin XDG_RUNTIME_DIR='" + dir.string() + "' " +
                              GetParam().environment + " '" QUORVANE_BINARY "' +n >/dev/null 2>'" +
                              err.string() + "'";
  const int status = std::system(command.c_str());
  std::ifstream in(err);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  fs::remove_all(dir);

  ASSERT_TRUE(WIFEXITED(status)) << text;
  EXPECT_EQ(WEXITSTATUS(status), 1) << text;
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.find('\n'), text.size() - 1) << text;  // exactly one line
  EXPECT_NE(text.find("display"), std::string::npos) << text;
  EXPECT_NE(text.find("xvfb-run"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Settings, NoDisplayTest,
                         testing::Values(Setting{"Nothing", ""},
                                         Setting{"X11ServerGone", "DISPLAY=:4093"},
                                         Setting{"WaylandCompositorGone",
                                                 "QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=gone"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
