// The help topic store: parsing volume files, skipping malformed topics with
// a diagnostic that names file and line, finding topics in the help
// directory, formatting for print and handing a topic to lp.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/help/xomhelp_store.h"
#include "tests/harness/xombtest.h"

// Runs the help store on topic text held in memory or on files in scratch directories, then
// compares the volumes, buffers and diagnostics it gives back. The parser tests call parse() and
// free each volume themselves, while the directory tests look volumes up by name and leave them to
// the store. Print and manual page tests put small shell scripts named lp and man on PATH and
// check what those received. The diagnostic procedure, the volumes the store remembers and the
// environment variables belong to the whole process, so the fixtures and the Diagnostics guard set
// them before a test and put them back or clear them after it.
bool xomhelp_find_topic(const char *volume, const char *location, char *title, int title_size, char *text,
                        int text_size);
const char *xomhelp_directory();

namespace {

// Takes the store's diagnostics for the length of a test.
struct Diagnostics {
  // Holds the diagnostics in the order the store reported them, so tests can match them by index.
  std::vector<std::string> lines;
  // The store keeps the address of this object as the callback's data, so the object has to stay
  // in place while it is registered.
  Diagnostics() { xomhelp_set_diagnostic_proc(take, this); }
  // Unregisters before the vector goes away, since a later diagnostic would otherwise reach a dead
  // object. It clears the procedure and does not bring back an earlier one, so two of these must
  // not overlap.
  ~Diagnostics() { xomhelp_set_diagnostic_proc(nullptr, nullptr); }
  // Static, because the store takes a plain function pointer and hands the object back through
  // data. The line is copied into a string, so it need not outlive the call.
  static void take(const char *line, void *data) { static_cast<Diagnostics *>(data)->lines.push_back(line); }
};

// Gives the parser a read stream over the string's own memory, which stays valid until the stream
// is closed here. The caller owns the returned volume and releases it with xomhelp_free_volume.
// Null means that the stream could not be opened or the parser returned null.
XomHelpVolume *parse(const std::string &content, const char *file_name = "test.hlp") {
  std::FILE *in = fmemopen(const_cast<char *>(content.data()), content.size(), "r");
  if (!in) return nullptr;
  XomHelpVolume *v = xomhelp_parse_volume("Test", file_name, in);
  std::fclose(in);
  return v;
}

// Joins the locations with single blanks in the order the volume holds them, so one comparison
// checks which topics were kept and their order. The volume must not be null.
std::string locations(const XomHelpVolume *v) {
  std::string out;
  for (int i = 0; i < v->num_topics; ++i) out += std::string(i ? " " : "") + v->topics[i].location;
  return out;
}

// Replaces what the file held. The stream is closed on return, so the store sees the whole content
// at once; the directory must already exist, and a failed open is not reported.
void write_file(const std::string &path, const std::string &content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

// A file that does not exist reads as an empty string. The manual page test relies on this to see
// that man was not run.
std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Deletes what an earlier run left and makes the directory anew. Given a folder inside a test's
// directory, it clears that folder alone. The path stands in single quotes in the command, so it
// must not contain one.
std::string make_dir(const std::string &relative) {
  std::string path = build_path(relative);
  std::string command = "/bin/rm -rf '" + path + "' && /bin/mkdir -p '" + path + "'";
  // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot be used
  // in a function that returns a string.
  EXPECT_EQ(0, std::system(command.c_str()));
  return path;
}

// ---------------------------------------------------------------- good files
TEST(HelpParser, ReadsTopicsWithTitlesTextsAndLinks) {
  // Has to exist before parse() runs, because the diagnostics are sent while the file is being
  // read.
  Diagnostics diag;
  XomHelpVolume *v = parse(
      "# a comment\n"
      "\n"
      "topic lu62d\n"
      "title Local LU 6.2\n"
      "link 1 Help4Ombrelay plud Partner LUs\n"
      "text\n"
      "First line\n"
      "second line.\n"
      "link 4 - lp(1)\n"
      "link 1 - _hometopic  Home  topic \n"
      "end\n"
      "topic _hometopic\n"
      "title  Home \n"
      "text\n"
      "Home text.\n"
      "end\n");
  ASSERT_NE(nullptr, v);
  // The first line is read only when the check fails, and then the vector is not empty, so the
  // index is valid.
  EXPECT_TRUE(diag.lines.empty()) << diag.lines[0];
  EXPECT_EQ("lu62d _hometopic", locations(v));
  const XomHelpTopic *t = xomhelp_volume_topic(v, "lu62d");
  ASSERT_NE(nullptr, t);
  EXPECT_STREQ("Local LU 6.2", t->title);
  EXPECT_STREQ("First line second line.", t->text);
  EXPECT_EQ(3, t->line);
  // One link stands before the text block and two end it; they are numbered in file order and none
  // of their words reach the text.
  ASSERT_EQ(3, t->num_links);
  // The second link has no label words, so its location serves as the label. The third shows that
  // blanks around a label are dropped while the two between its words stay.
  struct Expected {
    int kind;
    const char *volume, *location, *label;
  } expected[] = {{1, "Help4Ombrelay", "plud", "Partner LUs"}, {4, "", "lp(1)", "lp(1)"},
                  {1, "", "_hometopic", "Home  topic"}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(expected[i].kind, t->links[i].kind);
    EXPECT_STREQ(expected[i].volume, t->links[i].volume);
    EXPECT_STREQ(expected[i].location, t->links[i].location);
    EXPECT_STREQ(expected[i].label, t->links[i].label);
  }
  EXPECT_STREQ("Home", xomhelp_volume_topic(v, "_hometopic")->title);
  // This location is named by a link but has no topic of its own, and links do not create topics.
  EXPECT_EQ(nullptr, xomhelp_volume_topic(v, "plud"));
  xomhelp_free_volume(v);
}

// How the lines of a text block become the topic's text.
TEST(HelpParser, JoinsLinesIntoParagraphs) {
  // A plain line joins the one before it with a blank, while a list item or an indented line keeps
  // its own line. Runs of blank lines become one paragraph break, and those at the start vanish. A
  // leading backslash is dropped and lets a text line begin with a keyword such as end or link.
  struct Case {
    const char *lines;
    const char *text;
  } cases[] = {
      {"one\ntwo\n", "one two"},
      {"one\n\ntwo\n", "one\n\ntwo"},
      {"one\n\n\n\ntwo\n", "one\n\ntwo"},
      {"\n\none\n", "one"},
      {"intro:\n- first\n  more of first\n- second\n", "intro:\n- first\n  more of first\n- second"},
      {"* star\ncontinued\n", "* star continued"},
      {"code:\n    keep   as is\n", "code:\n    keep   as is"},
      {"\\end is a word\n\\link too\n", "end is a word link too"},
      {"# not a comment here\n", "# not a comment here"},
      {"trailing blanks   \t\nnext\n", "trailing blanks next"},
      {"crlf\r\nline\r\n", "crlf line"},
      {"   \n-x\n", "-x"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.lines);
    Diagnostics diag;
    // The closing end line is added directly after the case's lines, so each case must finish with
    // a newline.
    XomHelpVolume *v = parse(std::string("topic a\ntitle A\ntext\n") + c.lines + "end\n");
    ASSERT_NE(nullptr, v);
    ASSERT_EQ(1, v->num_topics);
    EXPECT_STREQ(c.text, v->topics[0].text);
    // The stored length leaves out the terminating null.
    EXPECT_EQ(static_cast<int>(std::strlen(c.text)), v->topics[0].text_length);
    EXPECT_TRUE(diag.lines.empty());
    xomhelp_free_volume(v);
  }
}

// ---------------------------------------------------------------- malformed
// Each case is a topic "bad" between two good topics; the bad one is skipped
// with one diagnostic "bad.hlp:<line>: topic ... skipped: <reason>" and both
// good ones are kept.
TEST(HelpParser, SkipsAMalformedTopicNamingFileAndLine) {
  // These five lines put the bad topic's first line at 6, and the expected line numbers below
  // count from there.
  const std::string good_before = "topic before\ntitle Before\ntext\nBefore.\nend\n";  // lines 1-5
  const std::string good_after = "topic after\ntitle After\ntext\nAfter.\nend\n";
  const std::string long_line(XOMHELP_MAX_LINE + 50, 'x');
  const std::string long_title(XOMHELP_TITLE_SIZE + 10, 't');
  std::string many_links;
  for (int i = 0; i <= XOMHELP_MAX_LINKS; ++i) many_links += "link 1 - after\n";
  std::string huge_text;
  // Each line brings 499 characters plus the blank that joins it to the next, so the two lines
  // added to the quotient carry the text past the limit whatever the division dropped.
  for (int i = 0; i < XOMHELP_MAX_TEXT / 500 + 2; ++i) huge_text += std::string(499, 'w') + "\n";
  struct Case {
    std::string bad;  // starts at line 6
    int line;         // the line the diagnostic names
    const char *reason;
    // For the repeated location the earlier topic stays, so "before" still appears once.
    const char *kept;
  } cases[] = {
      {"topic bad\ntext\nNo title.\nend\n", 6, "no title", "before after"},
      {"topic bad\ntitle Bad\ntext\n\nend\n", 6, "no text", "before after"},
      {"topic bad\ntitle Bad\nend\n", 6, "no text", "before after"},
      {"topic bad\ntitle Bad\ntext\nT.\nlink 3 - after\nend\n", 10, "kind must be 1", "before after"},
      {"topic bad\ntitle Bad\nlink 1 Help4Ombrelay\ntext\nT.\nend\n", 8, "needs a kind, a volume and a location",
       "before after"},
      {"topic bad\ntitle Bad\nlink\ntext\nT.\nend\n", 8, "needs a kind", "before after"},
      {"topic bad\ntitle Bad\nlink 1 ../x after\ntext\nT.\nend\n", 8, "volume", "before after"},
      {"topic bad\ntitle Bad\nlink 1 - a/b\ntext\nT.\nend\n", 8, "location", "before after"},
      {"topic bad\ntitle One\ntitle Two\ntext\nT.\nend\n", 8, "second title", "before after"},
      {"topic bad\ntitle Bad\ntext\nT.\nlink 1 - after\ntext\nU.\nend\n", 11, "second text", "before after"},
      {"topic bad\ntitel Bad\ntext\nT.\nend\n", 7, "expected title", "before after"},
      {"topic bad\ntitle\ntext\nT.\nend\n", 7, "empty title", "before after"},
      {"topic bad\ntitle " + long_title + "\ntext\nT.\nend\n", 7, "title is too long", "before after"},
      {"topic bad\ntitle Bad\ntext\n" + long_line + "\nend\n", 9, "longer than the limit", "before after"},
      {"topic bad\ntitle Bad\n" + many_links + "text\nT.\nend\n", 8 + XOMHELP_MAX_LINKS, "too many links",
       "before after"},
      {"topic bad\ntitle Bad\ntext\n" + huge_text + "end\n", 0, "text is longer", "before after"},
      {"topic a/b\ntitle Bad\ntext\nT.\nend\n", 6, "location", "before after"},
      {"topic\ntitle Bad\ntext\nT.\nend\n", 6, "no location", "before after"},
      {"topic bad extra\ntitle Bad\ntext\nT.\nend\n", 6, "after the location", "before after"},
      {"topic before\ntitle Again\ntext\nT.\nend\n", 6, "comes earlier", "before after"},
      {"topic bad\ntitle Bad\ntext\nNo end line.\n", 10, "no end line", "before after"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.bad.substr(0, 60));
    Diagnostics diag;
    XomHelpVolume *v = parse(good_before + c.bad + good_after, "bad.hlp");
    ASSERT_NE(nullptr, v);
    EXPECT_EQ(c.kept, locations(v));
    // One skip and one diagnostic: the remaining lines of a bad topic are passed over without
    // being reported as stray lines.
    EXPECT_EQ(1, v->num_skipped);
    ASSERT_EQ(1u, diag.lines.size());
    const std::string &d = diag.lines[0];
    if (c.line > 0) {
      // Position 0 means the diagnostic begins with this text; a text found further in, or not at
      // all, fails the check.
      EXPECT_EQ(0u, d.find("bad.hlp:" + std::to_string(c.line) + ": topic ")) << d;
    } else {
      EXPECT_EQ(0u, d.find("bad.hlp:")) << d;
    }
    EXPECT_NE(std::string::npos, d.find("skipped")) << d;
    EXPECT_NE(std::string::npos, d.find(c.reason)) << d;
    xomhelp_free_volume(v);
  }
}

TEST(HelpParser, ReportsAFileThatEndsInsideATopic) {
  Diagnostics diag;
  XomHelpVolume *v = parse("topic a\ntitle A\ntext\nA.\nend\ntopic cut\ntitle Cut\ntext\nno end", "cut.hlp");
  ASSERT_NE(nullptr, v);
  EXPECT_EQ("a", locations(v));
  ASSERT_EQ(1u, diag.lines.size());
  EXPECT_EQ(0u, diag.lines[0].find("cut.hlp:10: topic \"cut\" skipped: the file ends inside the topic"))
      << diag.lines[0];
  xomhelp_free_volume(v);
}

TEST(HelpParser, IgnoresStrayLinesOutsideTopics) {
  Diagnostics diag;
  const std::string long_line(XOMHELP_MAX_LINE + 5, 'y');
  XomHelpVolume *v = parse("stray words\ntopic a\ntitle A\ntext\nA.\nend\n" + long_line + "\n", "stray.hlp");
  ASSERT_NE(nullptr, v);
  EXPECT_EQ("a", locations(v));
  EXPECT_EQ(0, v->num_skipped);
  ASSERT_EQ(2u, diag.lines.size());
  EXPECT_EQ(0u, diag.lines[0].find("stray.hlp:1: line ignored")) << diag.lines[0];
  EXPECT_EQ(0u, diag.lines[1].find("stray.hlp:7: line ignored")) << diag.lines[1];
  xomhelp_free_volume(v);
}

// ---------------------------------------------------------------- the directory
class HelpDirectory : public ::testing::Test {
 protected:
  std::string dir;
  // The volumes are forgotten after the variable is set, so the first lookup of a test reads this
  // directory and not what an earlier test loaded.
  void SetUp() override {
    dir = make_dir("tests/data/help-store");
    setenv("XOMBRELAY_HELP_DIR", dir.c_str(), 1);
    xomhelp_forget_volumes();
  }
  // Drops what was read from the scratch directory, so that a later test does not get these
  // volumes from memory.
  void TearDown() override {
    xomhelp_forget_volumes();
    unsetenv("XOMBRELAY_HELP_DIR");
  }
};

TEST_F(HelpDirectory, FindsTopicsOfAVolumeInTheDirectory) {
  write_file(dir + "/Vol.hlp", "topic here\ntitle Here\ntext\nThe text of here.\nend\n");
  EXPECT_STREQ(dir.c_str(), xomhelp_directory());
  char title[XOMHELP_TITLE_SIZE];
  char text[200];
  ASSERT_TRUE(xomhelp_find_topic("Vol", "here", title, sizeof title, text, sizeof text));
  EXPECT_STREQ("Here", title);
  EXPECT_STREQ("The text of here.", text);
  // Cut to the caller's buffers.
  char small_title[3];
  char small_text[5];
  // The sizes include the terminating null: 3 bytes hold "He" and 5 hold "The " with its blank. A
  // shortened answer still counts as found.
  ASSERT_TRUE(xomhelp_find_topic("Vol", "here", small_title, sizeof small_title, small_text, sizeof small_text));
  EXPECT_STREQ("He", small_title);
  EXPECT_STREQ("The ", small_text);
}

TEST_F(HelpDirectory, AnswersFalseForAMissingVolumeOrLocation) {
  write_file(dir + "/Vol.hlp", "topic here\ntitle Here\ntext\nT.\nend\n");
  Diagnostics diag;
  // Known contents show that a failed lookup leaves both buffers as they were.
  char title[64] = "unchanged";
  char text[64] = "unchanged";
  // The order of the cases matters: the first lookup of "Missing" reports the file, and the next
  // must find that result remembered. Names that lead upwards or start with a dot are refused
  // without a diagnostic.
  struct Case {
    const char *volume, *location;
    int diagnostics;  // lines about the volume's file
  } cases[] = {
      {"Vol", "there", 0}, {"Vol", "", 0},        {"Vol", nullptr, 0},   {"Missing", "here", 1},
      {"Missing", "here", 0},  // the missing volume is remembered: said once
      {"../Vol", "here", 0},   {".hidden", "here", 0}, {"", "here", 0}, {nullptr, "here", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.volume ? c.volume : "(null)") + "/" + (c.location ? c.location : "(null)"));
    // Clears the collected lines for each case but not the store's memory, which the repeated
    // lookup needs.
    diag.lines.clear();
    EXPECT_FALSE(xomhelp_find_topic(c.volume, c.location, title, sizeof title, text, sizeof text));
    EXPECT_STREQ("unchanged", title);
    EXPECT_STREQ("unchanged", text);
    // Stops here on a wrong count, so the index below is valid.
    ASSERT_EQ(static_cast<std::size_t>(c.diagnostics), diag.lines.size());
    if (c.diagnostics) {
      EXPECT_EQ(0u, diag.lines[0].find(dir + "/Missing.hlp: ")) << diag.lines[0];
    }
  }
}

TEST_F(HelpDirectory, KeepsWhatItReadUntilToldToForget) {
  write_file(dir + "/Vol.hlp", "topic here\ntitle Old\ntext\nOld.\nend\n");
  char title[64];
  // A null text buffer of size 0 asks for the title alone.
  ASSERT_TRUE(xomhelp_find_topic("Vol", "here", title, sizeof title, nullptr, 0));
  EXPECT_STREQ("Old", title);
  write_file(dir + "/Vol.hlp", "topic here\ntitle New\ntext\nNew.\nend\n");
  ASSERT_TRUE(xomhelp_find_topic("Vol", "here", title, sizeof title, nullptr, 0));
  // The file already holds the new topic, so the old title can come only from memory.
  EXPECT_STREQ("Old", title);
  xomhelp_forget_volumes();
  ASSERT_TRUE(xomhelp_find_topic("Vol", "here", title, sizeof title, nullptr, 0));
  EXPECT_STREQ("New", title);
}

// A volume that is a folder: its "*.hlp" files in name order, as one volume.
TEST_F(HelpDirectory, ReadsEveryFileOfAVolumeFolderInNameOrder) {
  make_dir("tests/data/help-store/Vol");
  make_dir("tests/data/help-store/Vol/inner.hlp");  // a folder, not a file of the volume
  // Written before a.hlp, so that the expected order comes from the names and not from the order
  // of creation.
  write_file(dir + "/Vol/b.hlp", "topic b1\ntitle B1\ntext\nB1.\nend\n");
  write_file(dir + "/Vol/a.hlp", "# first\ntopic a1\ntitle A1\ntext\nA1.\nend\ntopic a2\ntitle A2\ntext\nA2.\nend\n");
  // A name with a leading dot, another extension or a place in a deeper folder keeps a file out of
  // the volume, and none of these is reported as a fault.
  write_file(dir + "/Vol/.c.hlp", "topic hidden\ntitle Hidden\ntext\nH.\nend\n");
  write_file(dir + "/Vol/notes.txt", "topic notes\ntitle Notes\ntext\nN.\nend\n");
  write_file(dir + "/Vol/inner.hlp/x.hlp", "topic inner\ntitle Inner\ntext\nI.\nend\n");
  Diagnostics diag;
  // This volume stays with the store, so it is not freed here as one from parse() would be.
  const XomHelpVolume *v = xomhelp_volume("Vol");
  ASSERT_NE(nullptr, v);
  EXPECT_TRUE(v->found);
  EXPECT_STREQ("Vol", v->name);
  EXPECT_EQ("a1 a2 b1", locations(v));
  EXPECT_EQ(0, v->num_skipped);
  // Comparing with an empty vector, rather than testing empty(), prints the unexpected lines when
  // it fails.
  EXPECT_EQ(std::vector<std::string>{}, diag.lines);
  char title[XOMHELP_TITLE_SIZE];
  ASSERT_TRUE(xomhelp_find_topic("Vol", "b1", title, sizeof title, nullptr, 0));
  EXPECT_STREQ("B1", title);
}

// Faults name the file of the folder and its line; a location that an
// earlier file holds is skipped, the rest of both files is read.
TEST_F(HelpDirectory, FaultsInAVolumeFolderNameTheirFile) {
  make_dir("tests/data/help-store/Vol");
  write_file(dir + "/Vol/a.hlp", "topic same\ntitle First\ntext\nFirst.\nend\n");
  write_file(dir + "/Vol/b.hlp",
             "topic b1\ntitle B1\ntext\nB1.\nend\n\ntopic same\ntitle Second\ntext\nSecond.\nend\n"
             "topic nolink\ntitle N\nlink 7 - x\ntext\nN.\nend\ntopic b2\ntitle B2\ntext\nB2.\nend\n");
  Diagnostics diag;
  const XomHelpVolume *v = xomhelp_volume("Vol");
  ASSERT_NE(nullptr, v);
  EXPECT_EQ("same b1 b2", locations(v));
  EXPECT_EQ(2, v->num_skipped);
  EXPECT_STREQ("First", xomhelp_volume_topic(v, "same")->title);
  ASSERT_EQ(2u, diag.lines.size());
  EXPECT_EQ(0u, diag.lines[0].find(dir + "/Vol/b.hlp:7: topic \"same\" skipped: ")) << diag.lines[0];
  EXPECT_NE(std::string::npos, diag.lines[0].find("comes earlier in the volume")) << diag.lines[0];
  EXPECT_EQ(0u, diag.lines[1].find(dir + "/Vol/b.hlp:14: topic \"nolink\" skipped: ")) << diag.lines[1];
}

// The folder is the volume when both it and "<volume>.hlp" exist; an empty
// folder is a volume without topics.
TEST_F(HelpDirectory, AVolumeFolderComesBeforeAVolumeFile) {
  make_dir("tests/data/help-store/Vol");
  write_file(dir + "/Vol.hlp", "topic file\ntitle File\ntext\nF.\nend\n");
  write_file(dir + "/Vol/f.hlp", "topic folder\ntitle Folder\ntext\nF.\nend\n");
  make_dir("tests/data/help-store/Empty");
  Diagnostics diag;
  EXPECT_EQ("folder", locations(xomhelp_volume("Vol")));
  const XomHelpVolume *empty = xomhelp_volume("Empty");
  ASSERT_NE(nullptr, empty);
  // An empty folder counts as found, unlike a missing volume, and gives no diagnostic.
  EXPECT_TRUE(empty->found);
  EXPECT_EQ(0, empty->num_topics);
  EXPECT_EQ(std::vector<std::string>{}, diag.lines);
}

TEST_F(HelpDirectory, FallsBackToTheBuiltInDirectoryWithoutTheSetting) {
  unsetenv("XOMBRELAY_HELP_DIR");
  // The build passes the source tree's help folder; it exists here.
  EXPECT_STREQ(source_path("help").c_str(), xomhelp_directory());
  setenv("XOMBRELAY_HELP_DIR", "", 1);
  EXPECT_STREQ(source_path("help").c_str(), xomhelp_directory());
}

// ---------------------------------------------------------------- print
std::vector<std::string> words_of(const std::string &s) {
  // Splitting at white space hides where lines were broken, so two texts compare equal when they
  // hold the same words in the same order.
  std::vector<std::string> out;
  std::istringstream in(s);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

TEST(HelpPrint, WrapsParagraphsAtTheWidthKeepingEveryWord) {
  // Holds the cases that wrap differently: a plain paragraph, a list item, an indented line and a
  // word of 58 characters, which is too long for widths 20 and 40 but fits in 72.
  const char *text =
      "A paragraph that is long enough to need several lines when it is wrapped at a narrow width, "
      "with an unbreakable-word-that-is-longer-than-the-width-of-the-page in it.\n\n"
      "- a list item that also runs past the width and continues under its own text\n"
      "    kept line";
  for (int width : {20, 40, 72}) {
    SCOPED_TRACE(width);
    char out[4096];
    int n = xomhelp_format_for_print("Title", text, width, out, sizeof out);
    // The returned count sets the string's length, so a count that is too small shows up as
    // missing words.
    std::string printed(out, static_cast<std::size_t>(n));
    EXPECT_EQ(0u, printed.find("Title\n=====\n\n"));
    // The heading is 13 characters: the title, an underline of the same length and an empty line.
    std::string body = printed.substr(std::strlen("Title\n=====\n\n"));
    EXPECT_EQ(words_of(text), words_of(body));
    std::istringstream lines(body);
    std::string line;
    bool saw_empty = false;
    bool in_item = false;
    while (std::getline(lines, line)) {
      if (static_cast<int>(line.size()) > width) {
        // A line may pass the width only when it is a single word; a blank after its first word
        // would have been a place to break.
        EXPECT_EQ(std::string::npos, line.find(' ', line.find_first_not_of(' '))) << "breakable: " << line;
      }
      if (line.empty()) {
        saw_empty = true;
        in_item = false;
      } else if (line.compare(0, 2, "- ") == 0) {
        in_item = true;
      } else if (in_item) {
        // Lines after a list item must start with at least two blanks until an empty line ends the
        // item. The indented "kept line" follows the item and passes with its four.
        EXPECT_EQ(0u, line.find("  ")) << "a list item's lines hang under its text: " << line;
      } else {
        EXPECT_NE(' ', line[0]) << "a paragraph's lines start at the margin: " << line;
      }
    }
    EXPECT_TRUE(saw_empty) << "paragraphs stay apart";
  }
}

TEST(HelpPrint, CutsToTheBuffer) {
  char out[16];
  int n = xomhelp_format_for_print("A long title here", "text", 72, out, sizeof out);
  // The result counts the characters stored, one less than the buffer's 16 bytes, and not the
  // length the whole text would need.
  EXPECT_EQ(15, n);
  EXPECT_EQ(15u, std::strlen(out));
}

class HelpLp : public ::testing::Test {
 protected:
  // The tests replace PATH for the whole process, so its old value is kept for TearDown.
  std::string dir, saved_path;
  void SetUp() override {
    dir = make_dir("tests/data/help-lp");
    const char *p = std::getenv("PATH");
    saved_path = p ? p : "";
  }
  void TearDown() override { setenv("PATH", saved_path.c_str(), 1); }
  // Must be called after SetUp has made the directory. The scripts name /bin/cat in full because
  // the tests cut PATH down to places where the shell would not find it.
  void fake_lp(const std::string &body) {
    write_file(dir + "/lp", "#!/bin/sh\n" + body);
    // Without the execute permission the script could not be run as a command.
    chmod((dir + "/lp").c_str(), 0755);
  }
};

TEST_F(HelpLp, HandsTheFormattedTopicToLpOnItsStandardInput) {
  // The script saves its standard input and its argument count in files, to be read once the print
  // call returns.
  fake_lp("/bin/cat > '" + dir + "/printed'\necho \"$#\" > '" + dir + "/argc'\n");
  // The first entry does not exist, so the search has to go on to the next one.
  setenv("PATH", ("/nonexistent:" + dir).c_str(), 1);
  char message[300];
  // Characters that a shell would act on must arrive unchanged.
  const char *text = "Some text; $(touch x) `y` and \"quotes\" stay text.";
  EXPECT_EQ(XOMHELP_PRINT_SENT, xomhelp_print_topic("A title", text, message, sizeof message));
  char expected[1000];
  // 72 is the width that printing uses; another width here would break the lines elsewhere and the
  // comparison would fail.
  xomhelp_format_for_print("A title", text, 72, expected, sizeof expected);
  EXPECT_EQ(std::string(expected), read_file(dir + "/printed"));
  EXPECT_EQ("0\n", read_file(dir + "/argc"));
  EXPECT_NE(nullptr, std::strstr(message, "sent to the printer")) << message;
}

TEST_F(HelpLp, SaysWhenLpFailsOrIsMissing) {
  // When lp fails, the message carries its exit status and the first line it wrote to standard
  // error, but not the second. An lp that ends with status 0 without reading its input still
  // counts as sent.
  struct Case {
    const char *script;  // null: no lp on PATH
    XomHelpPrintResult result;
    const char *message;
  } cases[] = {
      {nullptr, XOMHELP_PRINT_NO_PRINTER, "not available on this system"},
      {"/bin/cat >/dev/null\necho 'lp: no default destination' >&2\necho second >&2\nexit 3\n",
       XOMHELP_PRINT_FAILED, "lp ended with status 3: lp: no default destination."},
      {"exit 0\n", XOMHELP_PRINT_SENT, "sent to the printer"},  // ends without reading its input
      {"kill -9 $$\n", XOMHELP_PRINT_FAILED, "stopped by a signal"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.message);
    // Removes the script of the case before, so that the case without one finds no lp.
    std::remove((dir + "/lp").c_str());
    if (c.script) fake_lp(c.script);
    // PATH holds this directory alone, so the system's own lp cannot be found.
    setenv("PATH", dir.c_str(), 1);
    char message[300];
    std::string big(20000, 'z');  // more than a pipe holds
    EXPECT_EQ(c.result, xomhelp_print_topic("T", big.c_str(), message, sizeof message));
    EXPECT_NE(nullptr, std::strstr(message, c.message)) << message;
    char lp[256];
    // The search for lp must agree with the case: true when a script was written and false
    // otherwise.
    EXPECT_EQ(c.script != nullptr, xomhelp_find_lp(lp, sizeof lp));
  }
}


TEST_F(HelpLp, FormatsAManualPageWithManFromPath) {
  // The script notes each run in calls, fails for the page "missing", and otherwise prints its
  // environment and arguments. Its letters are overstruck with backspaces, as man does for bold
  // and underline, and "N\bN" must come back as a single N.
  write_file(dir + "/man",
             "#!/bin/sh\necho called >> '" + dir + "/calls'\n"
             "if [ \"$2\" = missing ]; then echo 'No manual entry for missing' >&2; exit 16; fi\n"
             "printf 'N\\bNA\\bAM\\bME\\bE\\n_\\bx %s|%s|%s\\n' \"$MANWIDTH\" \"$MANPAGER\" \"$*\"\n");
  chmod((dir + "/man").c_str(), 0755);
  setenv("PATH", dir.c_str(), 1);
  // The section goes before the name, and "--" keeps both from being read as options. A width of 5
  // is raised to 20. Names with a leading dash or dot, a semicolon or a malformed section are
  // refused before man is started.
  struct Case {
    const char *page;
    int columns;
    const char *text;  // null: no page (-1)
    // Tells the two kinds of -1 apart: "missing" runs man and gets its failure, while a refused
    // name leaves calls unwritten.
    bool runs_man;
  } cases[] = {
      {"lp(1)", 60, "NAME\nx 60|cat|-- 1 lp\n", true},
      {"lp", 72, "NAME\nx 72|cat|-- lp\n", true},
      {"xombrelay.conf(5x)", 5, "NAME\nx 20|cat|-- 5x xombrelay.conf\n", true},
      {"missing", 60, nullptr, true},
      {"-k", 60, nullptr, false},
      {".x", 60, nullptr, false},
      {"a;rm", 60, nullptr, false},
      {"lp(1", 60, nullptr, false},
      {"lp(1)x", 60, nullptr, false},
      {"lp(A)", 60, nullptr, false},
      {"", 60, nullptr, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.page);
    // The script appends to this file, so a line from the case before would look like a run in
    // this one.
    std::remove((dir + "/calls").c_str());
    char out[256];
    int n = xomhelp_manual_page(c.page, c.columns, out, sizeof out);
    if (c.text) {
      EXPECT_EQ(static_cast<int>(std::strlen(c.text)), n);
      EXPECT_STREQ(c.text, out);
    } else {
      EXPECT_EQ(-1, n);
      // A failed call empties the buffer, unlike a failed topic lookup, which leaves its buffers
      // alone.
      EXPECT_STREQ("", out);
    }
    EXPECT_EQ(c.runs_man ? "called\n" : "", read_file(dir + "/calls"));
  }
  // PATH still names this directory, so with the script gone a well-formed page name must fail
  // too.
  std::remove((dir + "/man").c_str());
  char out[64];
  EXPECT_EQ(-1, xomhelp_manual_page("lp(1)", 60, out, sizeof out)) << "no man on PATH";
}

}  // namespace
