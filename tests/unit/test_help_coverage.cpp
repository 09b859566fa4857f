// The help volumes of help/: every dialog of the registry, every help key and
// help location the program's code and dialog layouts name has a topic with a
// title and a text, the volumes read without a fault, and their links lead
// somewhere.  The names are taken from the registry, the sources and the
// layouts, so a new dialog needs no list here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/help/xomhelp.h"
#include "platform/help/xomhelp_store.h"
#include "tests/harness/uilsource.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"

namespace {

// The literals inside the parentheses that follow from position at (to the
// parenthesis that closes them, or to the end of the statement).
void literals_until_close(const std::string &text, std::size_t at, std::vector<std::string> *out) {
  int depth = 0;
  for (std::size_t p = at; p < text.size(); ++p) {
    char c = text[p];
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth < 0) return;
    } else if (c == ';' || c == '{') {
      return;
    } else if (c == '"') {
      std::size_t end = text.find('"', p + 1);
      if (end == std::string::npos) return;
      out->push_back(text.substr(p + 1, end - p - 1));
      p = end;
    }
  }
}

std::size_t skip_space(const std::string &text, std::size_t p) {
  while (p < text.size() && (text[p] == ' ' || text[p] == '\n' || text[p] == '\t')) ++p;
  return p;
}

// The quoted text at p (after blanks), or npos.
std::size_t literal_at(const std::string &text, std::size_t p, std::string *literal) {
  p = skip_space(text, p);
  if (p >= text.size() || text[p] != '"') return std::string::npos;
  std::size_t end = text.find('"', p + 1);
  if (end == std::string::npos) return std::string::npos;
  *literal = text.substr(p + 1, end - p - 1);
  return end;
}

// The help keys and locations a source names, in the forms the program writes
// them:
//   VMSG(n), "key"                 a message box and its help key
//   help_key = "key"               the help key a procedure hands back
//   vga_help_cb, ... "location"    the help location of a help callback
//   vga_display_help_topic(..., "location", ...)
std::vector<std::string> help_names_in(const std::string &text) {
  std::vector<std::string> out;
  std::string literal;
  for (std::size_t at = text.find("VMSG("); at != std::string::npos; at = text.find("VMSG(", at + 1)) {
    // A title or label names its argument kinds after the number, not help.
    const std::size_t from = at > 200 ? at - 200 : 0;
    const std::string before = text.substr(from, at - from);
    bool kinds_follow = false;
    for (const char *call : {"vga_kit_title(", "vga_kit_label("}) {
      const std::size_t c = before.rfind(call);
      if (c != std::string::npos && before.find(';', c) == std::string::npos) kinds_follow = true;
    }
    if (kinds_follow) continue;
    std::size_t close = text.find(')', at);
    if (close == std::string::npos) break;
    std::size_t p = skip_space(text, close + 1);
    if (p >= text.size() || text[p] != ',') continue;
    if (literal_at(text, p + 1, &literal) != std::string::npos) out.push_back(literal);
  }
  for (std::size_t at = text.find("help_key ="); at != std::string::npos; at = text.find("help_key =", at + 1)) {
    if (literal_at(text, at + 10, &literal) != std::string::npos) out.push_back(literal);
  }
  for (std::size_t at = text.find("vga_help_cb"); at != std::string::npos; at = text.find("vga_help_cb", at + 1)) {
    std::size_t p = skip_space(text, at + 11);
    if (p < text.size() && text[p] == ',') literals_until_close(text, p, &out);
  }
  const std::string show = "vga_display_help_topic(";
  for (std::size_t at = text.find(show); at != std::string::npos; at = text.find(show, at + 1)) {
    literals_until_close(text, at + show.size(), &out);
  }
  return out;
}

// The forms above, and look-alikes that name no help.
TEST(HelpNames, AreFoundInEveryFormTheCodeWritesThem) {
  struct Case {
    const char *text;
    std::vector<std::string> names;
  } cases[] = {
      {"vga_display_error_dialog(desc, VMSG(607), \"readonly\", nullptr, 0, \"s\", \"sna\");", {"readonly"}},
      {"info(node,\n       VMSG(215),\n       \"tasknode\");", {"tasknode"}},
      {"vga_msg(VMSG(212)), \"x\"", {}},  // after the call, not after the number
      {"nb_sprintf(t, n, \"%s\", vga_msg(VMSG(212)));", {}},
      {"if (help_key) *help_key = \"verbfailed\";", {"verbfailed"}},
      {"m.help_key = help_key;", {}},
      {"XtAddCallback(p, XmNhelpCallback, vga_help_cb, const_cast<char *>(\"localluspane\"));", {"localluspane"}},
      {"XtAddCallback(w, XmNhelpCallback, vga_help_cb, const_cast<char *>(row.uid_name));", {}},
      {"VGA_CB(vga_help_cb),\n    VGA_CB(vga_check_ebcdic_cb),", {}},
      {"void vga_help_cb(Widget w, XtPointer client_data, XtPointer) {\n  f(\"no\");", {}},
      {"vga_display_help_topic(w, nullptr, cs ? VGA_HOME_TOPIC : \"tasknode\", 1, VGA_HELP_TOPIC);", {"tasknode"}},
      {"vga_kit_title(&def->common, VMSG(1052), \"cs\", 8, node->name);", {}},
      {"vga_kit_label(desc->subnet_label,\n                VMSG(1049), \"\");", {}},
      {"Widget vga_display_help_topic(Widget, const char *volume, const char *location, NB_USHORT full, int kind) "
       "{\n  nb_sprintf(t, n, \"%s\", x);",
       {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(help_names_in(c.text), c.names);
  }
}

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
  for (const char *name : {VGA_HELP_VOLUME, VGA_HELP_HELP_VOLUME}) {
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
  for (const VGA_UID_DESC &row : gvga_uid_desc) {
    SCOPED_TRACE(row.uid_name);
    ASSERT_NE('\0', row.uid_name[0]);
    expect_topic(VGA_HELP_VOLUME, row.uid_name);
  }
}

// Each row's topic is in the file of its short name, so that a dialog's help
// has one place; the other files of the volume are the general ones ("_...").
TEST_F(HelpVolumes, KeepEachDialogsTopicInTheFileOfItsName) {
  const std::string folder = source_path("help/" VGA_HELP_VOLUME);
  std::set<std::string> expected;
  for (const VGA_UID_DESC &row : gvga_uid_desc) {
    std::string file = std::string(row.uid_name) + ".hlp";
    expected.insert(file);
    SCOPED_TRACE(file);
    std::FILE *in = std::fopen((folder + "/" + file).c_str(), "r");
    ASSERT_NE(nullptr, in);
    XomHelpVolume *v = xomhelp_parse_volume(VGA_HELP_VOLUME, file.c_str(), in);
    std::fclose(in);
    ASSERT_NE(nullptr, v);
    EXPECT_NE(nullptr, xomhelp_volume_topic(v, row.uid_name));
    xomhelp_free_volume(v);
  }
  for (const auto &entry : std::filesystem::directory_iterator(folder)) {
    std::string file = entry.path().filename().string();
    EXPECT_TRUE(expected.count(file) || (file[0] == '_' && entry.path().extension() == ".hlp"))
        << file << " is neither a dialog's file nor a general one";
  }
}

TEST_F(HelpVolumes, HoldTheHomeTopics) {
  expect_topic(VGA_HELP_VOLUME, VGA_HOME_TOPIC);
  expect_topic(VGA_HELP_HELP_VOLUME, VGA_HOME_TOPIC);
}

// Every help key and help location the program's code names (see
// help_names_in for the forms).
TEST_F(HelpVolumes, HoldATopicForEveryHelpKeyAndLocationTheCodeNames) {
  std::set<std::string> names;
  for (const std::string &file : program_sources()) {
    std::ifstream in(file);
    std::stringstream all;
    all << in.rdbuf();
    for (const std::string &name : help_names_in(all.str())) names.insert(name);
  }
  // The forms the frame uses are all there.
  for (const char *name : {"dlgfail", "verbfailed", "connectivitypane", "tasknode"}) {
    EXPECT_EQ(names.count(name), 1u) << name << " was not found in the code";
  }
  for (const std::string &name : names) {
    SCOPED_TRACE(name);
    expect_topic(VGA_HELP_VOLUME, name.c_str());
  }
}

// Every help location the dialog layouts give a help callback.
TEST_F(HelpVolumes, HoldATopicForEveryHelpLocationTheLayoutsName) {
  UilModule module = read_uil_module(source_path("uil/xombdlg.uil"));
  ASSERT_EQ(module.errors, std::vector<std::string>{});
  for (const auto &[name, object] : module.objects) {
    for (const UilCallback &cb : object.callbacks) {
      if (cb.procedure != "vga_help_cb") continue;
      std::string location = uil_string_value(cb.argument);
      SCOPED_TRACE(name);
      ASSERT_FALSE(location.empty()) << "a help callback without its location: " << cb.argument;
      expect_topic(VGA_HELP_VOLUME, location.c_str());
    }
  }
}

TEST_F(HelpVolumes, LinkToTopicsThatExistAndToManualPages) {
  int manual_pages = 0;
  int topic_links = 0;
  for (const char *name : {VGA_HELP_VOLUME, VGA_HELP_HELP_VOLUME}) {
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
