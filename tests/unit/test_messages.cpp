// Message formatting, column tabs and loading the catalog.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "platform/base/nba.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgafrm.h"

namespace {
// The kinds string tells the formatter how to read each variable argument, so the arguments must
// match it in count and type, as with printf. Texts are cut at 2047 characters plus the NUL.
std::string fmt(const char *message, const char *kinds, ...) {
  char out[2048];
  va_list args;
  va_start(args, kinds);
  vga_print_msg_va(out, sizeof out, message, kinds, args);
  va_end(args);
  return out;
}
std::string tab(const char *in) {
  char out[512];
  vga_tab_msg(out, sizeof out, in);
  return out;
}
}  // namespace

TEST(PrintMsg, PlaceholdersInAnyOrder) {
  EXPECT_EQ(fmt("%1 of %2", "s s", "A", "B"), "A of B");
  // Each placeholder takes one closing percent sign, so the two adjacent signs in the middle are
  // the end of %2% and the start of %1%, not an escaped percent.
  EXPECT_EQ(fmt("%2%%1%", "s s", "A", "B"), "BA");
  EXPECT_EQ(fmt("%2%1", "s s", "A", "B"), "B1");  // %2% then a digit
  // A number beyond the arguments, like number 0 below, gives empty text instead of reading an
  // argument that was not passed.
  EXPECT_EQ(fmt("[%3]", "s s", "A", "B"), "[]");
  EXPECT_EQ(fmt("[%0]", "s", "A"), "[]");
  EXPECT_EQ(fmt("100%%", ""), "100%");
  // The first percent sign after the digit closes the placeholder; the two that remain make one
  // literal percent.
  EXPECT_EQ(fmt("%1%%%", "i", 100), "100%");
  EXPECT_EQ(fmt("a%1%b", "s", "X"), "aXb");  // the optional closing percent sign
  EXPECT_EQ(fmt("%q%", ""), "q");            // another character: the percent sign goes
  EXPECT_EQ(fmt("end%", ""), "end");
  // Two-digit numbers must be read whole: %10 taken as %1 and a zero would print "10" here too,
  // but %11 would then print "11" from the wrong argument, so the values follow the positions.
  EXPECT_EQ(fmt("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11", "i i i i i i i i i i i", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10,
                11),
            "1 2 3 4 5 6 7 8 9 10 11");
}

TEST(PrintMsg, EveryArgumentKind) {
  std::vector<unsigned char> lu = ebcdic("LU1", 8);
  // Kind i keeps 16 bits, so -1 prints 65535 and 70000 prints 70000 - 65536 = 4464; b keeps the
  // low byte, so 0x1FF prints ff. The a kinds fill the stated length with blanks, also after an
  // early NUL, while the s kinds drop trailing blanks. A tab separates kinds as well as a blank
  // does.
  struct Case {
    std::string got;
    std::string expected;
  } cases[] = {
      {fmt("%1", "c", 'Q'), "Q"},
      {fmt("%1", "b", 0x0A), "0a"},
      {fmt("%1", "b", 0x1FF), "ff"},
      {fmt("%1", "s", "text"), "text"},
      {fmt("[%1]", "ca", 6, "AB\0XYZ"), "[AB    ]"},
      {fmt("[%1]", "ca", 3, "ABCDEF"), "[ABC]"},
      {fmt("[%1]", "cs", 8, "AB      "), "[AB]"},
      {fmt("[%1]", "ea", 8, lu.data()), "[LU1     ]"},
      {fmt("[%1]", "es", 8, lu.data()), "[LU1]"},
      {fmt("%1", "i", -1), "65535"},
      {fmt("%1", "i", 70000), "4464"},
      {fmt("%1", "x", 10), "0x000a"},
      {fmt("%1", "l", 4294967295u), "4294967295"},
      {fmt("%1", "lx", 10u), "0x0000000a"},
      {fmt("%1-%2", "x\tlx", 0x2107, 0x5542u), "0x2107-0x00005542"},
  };
  for (const Case &c : cases) EXPECT_EQ(c.got, c.expected);
  // "ea" and "es" convert a copy: the caller's bytes stay EBCDIC.
  EXPECT_EQ(lu, ebcdic("LU1", 8));
}

TEST(PrintMsg, BrokenKindsAreReportedAndStopTheArguments) {
  // The argument before the broken kind is still formatted; the broken one becomes empty text. One
  // kind is too long and the other unknown, which gives the two different assertions checked
  // below, in call order.
  EXPECT_EQ(fmt("%1[%2]", "s lxxx", "A", 5), "A[]");
  EXPECT_EQ(fmt("%1[%2]", "s q", "A", 5), "A[]");
  EXPECT_EQ(assertion_texts(take_records()),
            (std::vector<std::string>{"format_len < VGA_FORMAT_LEN", "format_type < NUM_VGA_FORMATS"}));
}

TEST(PrintMsg, NeverWritesPastTheOutput) {
  char out[16];
  // The bytes behind the size passed in are guards: a changed '#' means the formatter wrote past
  // its limit.
  std::memset(out, '#', sizeof out);
  std::string big(300, 'N');
  // A size of 8 counts the NUL, so 7 characters remain: "name " takes 5 and leaves room for two of
  // the 300 N's.
  vga_print_msg(out, 8, "name %1 end", "s", big.c_str());
  EXPECT_EQ(std::string(out), "name NN");
  for (int i = 8; i < 16; ++i) EXPECT_EQ(out[i], '#');
  // Formatting copies a column tab without expanding it, so the huge column costs just its own 7
  // characters, which exactly fill the room.
  vga_print_msg(out, 8, "%t9999%abc", "");
  EXPECT_EQ(std::string(out), "%t9999%");
  for (int i = 8; i < 16; ++i) EXPECT_EQ(out[i], '#');
  char line[12];
  std::memset(line, '#', sizeof line);
  // Here the tab is expanded: two letters and 5 blanks make 7 characters, and the rest of the text
  // is lost.
  vga_tab_msg(line, 8, "ab%t9999%cd");
  EXPECT_EQ(std::string(line), "ab     ");  // filled up to what fits
  for (int i = 8; i < 12; ++i) EXPECT_EQ(line[i], '#');
  // A huge "ca" length is bounded too.
  std::string longarray(70000, 'L');
  char wide[64];
  // The source holds 70000 bytes, more than the 65535 announced, so reading the whole stated
  // length would still stay inside it; what is tested is the bound on the output.
  vga_print_msg(wide, sizeof wide, "%1", "ca", 65535, longarray.c_str());
  EXPECT_EQ(std::strlen(wide), sizeof wide - 1);
}

TEST(PrintMsg, ColumnTabsAreCopiedForTheTabStep) {
  // The first percent after %1 closes the placeholder, which leaves %t20% complete for the later
  // tab step.
  EXPECT_EQ(fmt("%1%%t20%%2", "s s", "LS1", "Active"), "LS1%t20%Active");
  EXPECT_EQ(fmt("%1 %t20%%2", "s s", "LS1", "Active"), "LS1 %t20%Active");
  EXPECT_EQ(fmt("%1 %t20%2", "s s", "LS1", "Active"), "LS1 %t20%2");  // the tab took the percent sign
  // A tab written without its closing percent sign gets one in the output.
  EXPECT_EQ(fmt("%1 %t20", "s", "LS1"), "LS1 %t20%");
}

TEST(TabMsg, ColumnsBothWays) {
  // PORT takes 4 columns, so 16 blanks lead up to column 20.
  EXPECT_EQ(tab("PORT%t20%Active"), std::string("PORT") + std::string(16, ' ') + "Active");
  std::string name25(25, 'n');
  // Text that already passed the column is cut back to it: 25 characters become 20, and the next
  // text starts there.
  EXPECT_EQ(tab((name25 + "%t20%Active").c_str()), std::string(20, 'n') + "Active");
  // A tab without a number means column 0, so what stood on the line is dropped, just as with
  // %t0%.
  EXPECT_EQ(tab("abc%t%X"), "X");
  EXPECT_EQ(tab("abc%t0%X"), "X");
  EXPECT_EQ(tab("50%x"), "50%x");
  // The number ends at the first non-digit, so the closing percent sign may be missing: B lands in
  // column 3 and C in column 6.
  EXPECT_EQ(tab("A%t3B%t6C"), "A  B  C");
}

namespace {
// Opens a catalog for the loader, as the front end does.
bool open_catalog(const char *path) {
  ::setenv("XOMBRELAY_CATALOG", path, 1);
  // The variable stays set in the process after this call, which is why the tests that name
  // another catalog put the usual path back.
  return v0_initialise_message_catalog(&gvga_catalog) == 0;
}
}  // namespace

TEST(Catalog, LoadsEveryMessageIntoOneBlock) {
  ASSERT_TRUE(open_catalog(XOMB_CATALOG_FILE));
  ASSERT_EQ(vga_load_messages(), 1);
  EXPECT_EQ(gvga_exit_code, 0);
  // Index 0 is no message and stays null, so the walk starts at 1.
  for (int n = 1; n <= VGA_MAX_MESSAGE; ++n) {
    ASSERT_NE(gvga_messages[n], nullptr) << n;
    EXPECT_GE(gvga_messages[n], gvga_message_memory);
  }
  EXPECT_EQ(gvga_messages[0], nullptr);
  EXPECT_STREQ(vga_msg(0), "");
  // Set 6 names the adapter cards.
  char fallback[] = "none";
  // catgets hands back the fallback when the set or number is absent, so a different text shows
  // that the card entry exists.
  EXPECT_STRNE(::catgets(gvga_catalog, VGA_CARD_SET, 59, fallback), fallback);
  vga_free_messages();
  v0_close_message_catalog(&gvga_catalog);
}

TEST(Catalog, AMissingMessageStopsTheStartWithCode165) {
  ASSERT_TRUE(open_catalog(XOMB_LACKING_CATALOG));
  EXPECT_EQ(vga_load_messages(), 0);
  EXPECT_EQ(gvga_exit_code, 165);
  // The failed load must leave exactly one record, naming the catalog file, and no message block
  // behind.
  std::vector<NbaRecord> r = take_records();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].code, 0x40020005u);
  EXPECT_EQ(r[0].subcode, 4u);
  EXPECT_EQ(r[0].args, XOMB_LACKING_CATALOG);
  EXPECT_EQ(gvga_message_memory, nullptr);
  v0_close_message_catalog(&gvga_catalog);
  // The exit code is global to the process; left at 165 it would leak into the tests that follow.
  vga_set_exit(0, 0, "", 0);
  ::setenv("XOMBRELAY_CATALOG", XOMB_CATALOG_FILE, 1);
}

TEST(Catalog, NoCatalogFileFailsToOpen) {
  EXPECT_FALSE(open_catalog("/nonexistent/sna.cat"));
  ::setenv("XOMBRELAY_CATALOG", XOMB_CATALOG_FILE, 1);
}

namespace {
// Message numbers that have a text in the catalog source.
std::map<int, std::string> catalog_texts() {
  std::ifstream in(source_path("nls/xombrelay.msg"));
  std::map<int, std::string> texts;
  std::string line;
  int set = 0;
  while (std::getline(in, line)) {
    if (line.rfind("$set", 0) == 0) set = std::atoi(line.c_str() + 4);
    std::size_t digits = 0;
    while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
    std::size_t q1 = line.find('"');
    std::size_t q2 = line.rfind('"');
    // Accepts lines of set 2 such as 12 "text": two digits, one separator, then the quote at index
    // 3. A line without a quote fails, since npos never equals digits + 1. The text runs to the
    // last quote, so quotes inside it are kept and escapes stay as written.
    if (set == 2 && digits > 0 && q1 == digits + 1 && q2 > q1) {
      texts[std::atoi(line.c_str())] = line.substr(q1 + 1, q2 - q1 - 1);
    }
  }
  return texts;
}

}  // namespace

// Every message the program refers to (written VMSG(n) in the code) has a real
// text of its own, and no message number is written any other way.
TEST(Catalog, EveryMessageTheCodeUsesHasARealText) {
  std::map<int, std::string> texts = catalog_texts();
  const std::vector<std::string> files = program_sources();
  ASSERT_FALSE(files.empty());
  std::set<int> used;
  for (const std::string &f : files) {
    std::ifstream in(f);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    // This is a plain text search, so a VMSG(n) in a comment counts as a use too. Arguments that
    // are not literal numbers are skipped.
    for (std::size_t at = text.find("VMSG("); at != std::string::npos; at = text.find("VMSG(", at + 1)) {
      std::size_t p = at + 5;
      while (p < text.size() && text[p] == ' ') ++p;
      if (p < text.size() && std::isdigit(static_cast<unsigned char>(text[p]))) used.insert(std::atoi(text.c_str() + p));
    }
    // Message numbers written any other way escape this check.
    for (const char *raw : {"vga_msg(", "gvga_messages["}) {
      for (std::size_t at = text.find(raw); at != std::string::npos; at = text.find(raw, at + 1)) {
        std::size_t p = at + std::strlen(raw);
        while (p < text.size() && text[p] == ' ') ++p;
        EXPECT_FALSE(p < text.size() && std::isdigit(static_cast<unsigned char>(text[p])))
            << f << ": a message number written without VMSG near offset " << at;
      }
    }
  }
  for (int n : used) {
    ASSERT_TRUE(n >= 1 && n <= VGA_LAST_MESSAGE) << n;
    auto it = texts.find(n);
    EXPECT_TRUE(it != texts.end() && !it->second.empty()) << "message " << n << " is used but has no text";
  }
}

// A placeholder right before a column tab must be written "%1%%t10%": in
// "%1%t10%" the percent after the digit closes the placeholder and the tab
// is lost.  Every tab stop of the catalog must survive formatting.
TEST(Catalog, EveryColumnTabSurvivesFormatting) {
  auto tabs = [](const std::string &s) {
    int n = 0;
    for (std::size_t at = s.find("%t"); at != std::string::npos; at = s.find("%t", at + 1)) {
      // Counts a tab stop when a digit follows %t; the size check comes first so that a %t at the
      // very end is not read past.
      n += at + 2 < s.size() && std::isdigit(static_cast<unsigned char>(s[at + 2]));
    }
    return n;
  };
  int with_tabs = 0;
  for (const auto &[number, text] : catalog_texts()) {
    if (tabs(text) == 0) continue;
    ++with_tabs;
    // Eleven arguments give placeholders up to %11 a text, so a differing count points to a tab
    // the formatter consumed.
    EXPECT_EQ(tabs(fmt(text.c_str(), "s s s s s s s s s s s", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K")),
              tabs(text))
        << "message " << number << ": " << text;
  }
  // Guards against passing on nothing, as would happen if the catalog source were not found or not
  // parsed.
  EXPECT_GT(with_tabs, 0);
}

TEST(WrapText, LongLinesBreakAtBlanks) {
  char text[200] = "one two three four five six seven";
  // Works in place by turning blanks into newlines, so the text does not grow. "three four" is
  // exactly 10 characters and stays on one line.
  vga_wrap_text(text, 10);
  EXPECT_STREQ(text, "one two\nthree four\nfive six\nseven");
  char kept[64] = "short\nlines stay";
  vga_wrap_text(kept, 20);
  EXPECT_STREQ(kept, "short\nlines stay");
  char word[64] = "averyveryverylongword x";
  // A word longer than the width is not split; the line breaks at the first blank after it.
  vga_wrap_text(word, 5);
  EXPECT_STREQ(word, "averyveryverylongword\nx");
}
