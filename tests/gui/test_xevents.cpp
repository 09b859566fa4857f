// The running program driven by real X input (xdotool): a mouse click on a
// box's OK button, the File menu by its mnemonic, and the exit question
// answered from the keyboard.
#include <gtest/gtest.h>

#include <fstream>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"

namespace {
std::string sh(const std::string &cmd) {
  std::string out;
  FILE *p = ::popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  ::pclose(p);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// The id of the first visible window whose name holds `name`, waiting up to 10 s.
std::string window(const std::string &name) {
  for (int i = 0; i < 100; ++i) {
    std::string id = sh("xdotool search --onlyvisible --name '" + name + "' 2>/dev/null | head -1");
    if (!id.empty()) return id;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return "";
}

// Clicks the left-most button of a message box's button row.
bool click_ok(const std::string &box) {
  std::string geometry = sh("xdotool getwindowgeometry --shell " + box);
  std::size_t xa = geometry.find("X="), ya = geometry.find("Y="), ha = geometry.find("HEIGHT=");
  if (xa == std::string::npos || ya == std::string::npos || ha == std::string::npos) return false;
  int x = std::atoi(geometry.c_str() + xa + 2), y = std::atoi(geometry.c_str() + ya + 2);
  int h = std::atoi(geometry.c_str() + ha + 7);
  sh("xdotool mousemove " + std::to_string(x + 40) + " " + std::to_string(y + h - 25) + " click 1");
  return true;
}

bool gone(const std::string &name) {
  for (int i = 0; i < 50; ++i) {
    if (sh("xdotool search --onlyvisible --name '" + name + "' 2>/dev/null | head -1").empty()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}
}  // namespace

TEST(RealEvents, ClickTheBoxThenExitThroughTheFileMenu) {
  std::string dir = copy_domain("xevents");
  // Another administrator holds the domain's files: the build ends with the
  // read-only information box.
  {
    std::ifstream in(dir + "/domain.cfg");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t at = text.find("\ndomain\n");
    ASSERT_NE(at, std::string::npos);
    text.insert(at + 8, "    held_by_another_administrator = yes\n");
    std::ofstream(dir + "/domain.cfg") << text;
  }
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::setenv("XOMBRELAY_DOMAIN", dir.c_str(), 1);
    ::setenv("XOMBRELAY_CLIENT_SERVER", "1", 1);
    ::execl(XOMB_PROGRAM, "xombrelay", static_cast<char *>(nullptr));
    ::_exit(99);
  }
  // The start-up's information box: click its OK button with the mouse.
  std::string box = window("Information");
  ASSERT_FALSE(box.empty()) << "no information box";
  // OK is the left-most button of the box's bottom row.
  ASSERT_TRUE(click_ok(box));
  EXPECT_TRUE(gone("Information")) << "the box stayed after the click";

  // Alt+F opens the File menu, x chooses Exit, which asks the exit question.
  std::string main = window("SNA Node Administration");
  ASSERT_FALSE(main.empty());
  sh("xdotool mousemove --window " + main + " 200 150");
  sh("xdotool windowfocus --sync " + main + " 2>/dev/null; xdotool keydown Alt_L key f keyup Alt_L");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  sh("xdotool key x");
  std::string question = window("Question");
  ASSERT_FALSE(question.empty()) << "no exit question";
  ASSERT_TRUE(click_ok(question));
  int status = -1;
  for (int i = 0; i < 100; ++i) {
    if (::waitpid(child, &status, WNOHANG) == child) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (::waitpid(child, &status, WNOHANG) == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    FAIL() << "the program did not end after the confirmed exit";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
