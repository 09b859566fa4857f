// The help volumes of help/: every dialog of the registry and every help key
// the frame and windows use has a topic with a title and a text, the volumes
// read without a fault, and their links lead somewhere.
#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <cstring>
#include <string>
#include <vector>

#include "platform/help/xomhelp.h"
#include "platform/help/xomhelp_store.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgafrmx.h"

namespace {

// The help keys of the message boxes of the frame, the domain window and the
// node window, and the help locations of the node window's panes.  Extend the
// list when a dialog brings keys of its own.
const char *const kHelpKeys[] = {
    "notavailable",     "_hometopic",       "fatalerror",       "confirmexit",       "mastercfg",         "readonly",
    "dlgfail",          "dslud",            "tasknode",          "systemshutdown",    "verbfailed",
    "nohprconn",        "confirmdelbackup", "cantdellastbackup", "backlevelnode",     "confirmstopnode",
    "connectivitypane", "localluspane",     "remotesystemspane",
    "fileunavailable",
    // The store's update end and its name-clash checks.
    "updatefail",       "lu32a",
};

struct Diagnostics {
  std::vector<std::string> lines;
  Diagnostics() { xomhelp_set_diagnostic_proc(take, this); }
  ~Diagnostics() { xomhelp_set_diagnostic_proc(nullptr, nullptr); }
  static void take(const char *line, void *data) { static_cast<Diagnostics *>(data)->lines.push_back(line); }
};

class HelpVolumes : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XOMBRELAY_HELP_DIR", source_path("help").c_str(), 1);
    xomhelp_forget_volumes();
  }
  void TearDown() override {
    xomhelp_forget_volumes();
    unsetenv("XOMBRELAY_HELP_DIR");
  }
  static void expect_topic(const char *volume, const char *location) {
    char title[XOMHELP_TITLE_SIZE];
    static char text[XOMHELP_MAX_TEXT + 1];
    title[0] = text[0] = '\0';
    ASSERT_TRUE(xomhelp_find_topic(volume, location, title, sizeof title, text, sizeof text))
        << volume << " has no topic " << location;
    EXPECT_NE('\0', title[0]) << location;
    EXPECT_GE(std::strlen(text), 40u) << location << ": a text that helps is more than a few words";
  }
};

TEST_F(HelpVolumes, ReadWithoutAFault) {
  Diagnostics diag;
  for (const char *name : {"Help4Ombrelay", "Help4Help"}) {
    SCOPED_TRACE(name);
    const XomHelpVolume *v = xomhelp_volume(name);
    ASSERT_NE(nullptr, v);
    EXPECT_TRUE(v->found);
    EXPECT_EQ(0, v->num_skipped);
    EXPECT_GT(v->num_topics, 0);
  }
  for (const std::string &line : diag.lines) ADD_FAILURE() << line;
}

TEST_F(HelpVolumes, HoldATopicForEveryDialogOfTheRegistry) {
  ASSERT_EQ(87, VGA_UID_COUNT);
  for (int id = 0; id < VGA_UID_COUNT; ++id) {
    SCOPED_TRACE(gvga_uid_desc[id].uid_name);
    ASSERT_NE('\0', gvga_uid_desc[id].uid_name[0]);
    expect_topic("Help4Ombrelay", gvga_uid_desc[id].uid_name);
  }
}

TEST_F(HelpVolumes, HoldATopicForEveryHelpKey) {
  for (const char *key : kHelpKeys) {
    SCOPED_TRACE(key);
    expect_topic("Help4Ombrelay", key);
  }
  expect_topic("Help4Help", "_hometopic");
}

// Every help key the program's boxes name in its code: the quoted text that
// follows a message number (VMSG(n), "key").
TEST_F(HelpVolumes, HoldATopicForEveryHelpKeyTheCodeUses) {
  std::vector<std::string> keys;
  for (const std::string &file : program_sources()) {
    if (file.compare(file.size() - 4, 4, ".cpp") != 0) continue;
    std::ifstream in(file);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    for (std::size_t at = text.find("VMSG("); at != std::string::npos; at = text.find("VMSG(", at + 1)) {
      std::size_t close = text.find(')', at);
      if (close == std::string::npos) break;
      std::size_t p = close + 1;
      while (p < text.size() && (text[p] == ' ' || text[p] == '\n')) ++p;
      if (p >= text.size() || text[p] != ',') continue;
      ++p;
      while (p < text.size() && (text[p] == ' ' || text[p] == '\n')) ++p;
      if (p >= text.size() || text[p] != '"') continue;
      std::size_t end = text.find('"', p + 1);
      if (end == std::string::npos) break;
      keys.push_back(text.substr(p + 1, end - p - 1));
    }
  }
  EXPECT_FALSE(keys.empty());
  for (const std::string &key : keys) {
    SCOPED_TRACE(key);
    expect_topic("Help4Ombrelay", key.c_str());
  }
}

TEST_F(HelpVolumes, LinkToTopicsThatExistAndToManualPages) {
  int manual_pages = 0;
  int topic_links = 0;
  for (const char *name : {"Help4Ombrelay", "Help4Help"}) {
    const XomHelpVolume *v = xomhelp_volume(name);
    ASSERT_NE(nullptr, v);
    for (int i = 0; i < v->num_topics; ++i) {
      const XomHelpTopic &t = v->topics[i];
      for (int j = 0; j < t.num_links; ++j) {
        const XomHelpTopicLink &link = t.links[j];
        SCOPED_TRACE(std::string(name) + "/" + t.location + " -> " + link.location);
        if (link.kind == XOMHELP_LINK_MAN_PAGE) {
          ++manual_pages;
          EXPECT_NE(nullptr, std::strchr(link.location, '(')) << "a manual page is named with its section";
          continue;
        }
        ++topic_links;
        const char *target = link.volume[0] ? link.volume : name;
        EXPECT_FALSE(std::strcmp(target, name) == 0 && std::strcmp(t.location, link.location) == 0)
            << "a topic links to itself";
        EXPECT_NE(nullptr, xomhelp_volume_topic(xomhelp_volume(target), link.location));
      }
    }
  }
  EXPECT_GT(topic_links, 0);
  EXPECT_GT(manual_pages, 0);
}

}  // namespace
