// The icon generator (tools/iconuil): a bad image stops it with the file and
// line of the fault and leaves no output; a good one gives UIL that uil takes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/harness/xombtest.h"

namespace {

// The outcome of one shell command. The status stays -1 when popen fails or the shell does not
// exit normally, so a test that expects 0 or 1 fails in those cases as well instead of taking them
// for a result.
struct Result {
  int status = -1;
  std::string output;  // standard output and standard error
};

// The redirection is joined to the end of the command, so messages on standard error land in the
// same string as standard output and a test can search both at once. The pipe is read to its end
// before pclose, because a child with much to say would otherwise be cut off or blocked.
Result run(const std::string &command) {
  Result r;
  FILE *p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[512];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  int st = pclose(p);
  // WEXITSTATUS has a meaning only after a normal exit, so an end by signal is mapped to -1.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

bool exists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

class IconUil : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string base = build_path("tests/iconuil.XXXXXX");
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer with its own
    // terminator rather than the string's constant text.
    std::vector<char> tmpl(base.begin(), base.end());
    tmpl.push_back('\0');
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl.data();
    write("names.txt", "; two icons\nalpha\nbeta\n");
  }
  void TearDown() override { run("rm -rf '" + dir_ + "'"); }

  std::string path(const std::string &name) const { return dir_ + "/" + name; }
  // An existing file of that name is replaced. The stream closes when the function returns, so the
  // text is on disk before a command reads it.
  void write(const std::string &name, const std::string &text) const {
    std::ofstream out(path(name));
    out << text;
  }
  // Each call overwrites set.icons but leaves an out.uil from an earlier call in place, so a test
  // that checks for missing output after an earlier success has to remove it first. The extra
  // options go last on the command line.
  Result icons(const std::string &set_text, const std::string &extra = "") {
    write("set.icons", set_text);
    return run(std::string(XOMB_ICONUIL) + " icons --names " + path("names.txt") + " --set " + path("set.icons") +
               " --module icons --out " + path("out.uil") + " " + extra);
  }

  std::string dir_;
};

const char *kPalette =
    "size 3 2\n"
    "colour . background foreground\n"
    "colour # foreground background greyed :\n"
    "colour : #808080 #a0a0a0\n"
    "colour g #00a000 #60e060 greyed :\n";

TEST_F(IconUil, GoodSetCompilesWithUil) {
  std::string text = std::string(kPalette) +
                     "icon alpha   ; a comment after a statement\n"
                     "#.g\n"
                     ".#.\n"
                     "\n"
                     "icon beta greyed alpha\n";
  // The suffix goes between the icon's name and the fixed ending: alpha with _big gives
  // alpha_big_icon, and alpha_big_iconi for the selected colours.
  Result r = icons(text, "--suffix _big");
  ASSERT_EQ(r.status, 0) << r.output;
  std::ifstream in(path("out.uil"));
  std::stringstream uil;
  uil << in.rdbuf();
  std::string s = uil.str();
  EXPECT_NE(s.find("names = case_sensitive"), std::string::npos);
  EXPECT_NE(s.find("alpha_big_icon : exported icon(color_table = normal_colours,"), std::string::npos);
  EXPECT_NE(s.find("alpha_big_iconi : exported icon(color_table = selected_colours,"), std::string::npos);
  // The greyed copy replaces '#' and 'g' by ':'.
  EXPECT_NE(s.find("beta_big_icon : exported icon(color_table = normal_colours,\n    ':.:',\n    '.:.');"),
            std::string::npos)
      << s;
  Result u = run(std::string(XOMB_UIL) + " -I" + dir_ + " -o " + path("out.uid") + " " + path("out.uil"));
  EXPECT_EQ(u.status, 0) << u.output;
  EXPECT_TRUE(exists(path("out.uid")));
}

struct Bad {
  const char *what;
  std::string text;
  const char *expected;  // in the output, after "set.icons:"
};

TEST_F(IconUil, BadImagesNameFileAndLine) {
  const Bad cases[] = {
      {"row too short", std::string(kPalette) + "icon alpha\n#.g\n.#\nicon beta\n###\n...\n",
       "set.icons:8: row 2 of icon 'alpha' is 2 pixels wide, the size says 3"},
      {"unknown character", std::string(kPalette) + "icon alpha\n#.g\n.x.\nicon beta\n###\n...\n",
       "set.icons:8: column 2: 'x' is not a palette character"},
      {"too few rows", std::string(kPalette) + "icon alpha\n#.g\nicon beta\n###\n...\n",
       "set.icons:6: icon 'alpha' has 1 rows, the size says 2"},
      {"rows missing at the end", std::string(kPalette) + "icon alpha\n#.g\n.#.\nicon beta\n###\n",
       "set.icons:9: icon 'beta' has 1 rows, the size says 2"},
      {"duplicate icon", std::string(kPalette) + "icon alpha\n#.g\n.#.\nicon alpha\n###\n...\n",
       "set.icons:9: icon 'alpha' is already defined at line 6"},
      {"icon not in the names", std::string(kPalette) + "icon alpha\n#.g\n.#.\nicon beta\n###\n...\nicon gamma\n#..\n...\n",
       "set.icons:12: icon 'gamma' is not named in names.txt"},
      {"icon missing", std::string(kPalette) + "icon alpha\n#.g\n.#.\n",
       "set.icons:1: icon 'beta' (names.txt line 3) is missing"},
      {"same picture twice", std::string(kPalette) + "icon alpha\n#.g\n.#.\nicon beta\n#.g\n.#.\n",
       "set.icons:9: icon 'beta' is the same picture as 'alpha' (line 6)"},
      {"greyed copy of nothing", std::string(kPalette) + "icon alpha\n#.g\n.#.\nicon beta greyed delta\n",
       "set.icons:9: icon 'beta': 'delta' is not an icon drawn in this file"},
      {"palette after an icon", std::string(kPalette) + "icon alpha\n#.g\n.#.\ncolour r #ff0000 #ff8080\nicon beta\n###\n...\n",
       "set.icons:9: the palette must come before the first icon"},
      {"a colour that is none", "size 3 2\ncolour . background foreground\ncolour # black background\n",
       "set.icons:3: a colour is background, foreground or #rrggbb"},
      {"no size", "colour . background foreground\ncolour # foreground background\nicon alpha\n",
       "set.icons:3: no 'size' before the first icon"},
      {"a second size", std::string(kPalette) + "icon alpha\n#.g\n.#.\nsize 2 2\nicon beta\n##\n..\n",
       "set.icons:10: icon 'beta' is 2x2, the set's first icon 3x2"},
  };
  for (const Bad &b : cases) {
    SCOPED_TRACE(b.what);
    // The cases share one directory, so an output left by an earlier case would make the check for
    // no output fail for the wrong reason.
    std::remove(path("out.uil").c_str());
    Result r = icons(b.text);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(b.expected), std::string::npos) << r.output;
    EXPECT_FALSE(exists(path("out.uil"))) << "output written despite the fault";
  }
}

TEST_F(IconUil, SuffixMustBeTheCatalogMessage) {
  // Message 603 stands in both set 2 and set 6 with different texts. The suffix _big matches the
  // one in set 6 and must still be refused, which shows that set 2 is the one compared.
  write("cat.msg", "$set 2\n$quote \"\n$=\n603 \"_large\"\n$set 6\n603 \"_big\"\n");
  std::string good = std::string(kPalette) + "icon alpha\n#.g\n.#.\nicon beta\n###\n...\n";
  Result r = icons(good, "--suffix _big --suffix-message " + path("cat.msg") + " 603");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("message 603 is \"_large\", the icon suffix is \"_big\""), std::string::npos) << r.output;
  EXPECT_FALSE(exists(path("out.uil")));

  r = icons(good, "--suffix _large --suffix-message " + path("cat.msg") + " 603");
  EXPECT_EQ(r.status, 0) << r.output;

  // Number 604 is in neither set. The previous run succeeded and left out.uil behind, so its
  // absence is not checked here.
  r = icons(good, "--suffix _big --suffix-message " + path("cat.msg") + " 604");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("has no message 604 in set 2"), std::string::npos) << r.output;
}

TEST_F(IconUil, CursorNeedsItsHotSpotOnTheCursor) {
  const std::string palette =
      "colour - transparent transparent\n"
      "colour k cursor-background cursor-background\n"
      "colour w cursor-foreground cursor-foreground\n"
      "size 3 3\n";
  write("cursor.icons", palette + "icon hg hotspot 0 0\n-k-\nkwk\n-k-\n");
  Result r = run(std::string(XOMB_ICONUIL) + " cursor --set " + path("cursor.icons") + " --module cursor --out " +
              path("cursor.uil"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("cursor.icons:5: the hot spot of cursor 'hg' lies on a transparent pixel"), std::string::npos)
      << r.output;

  // Position 1 1 is the centre, the 'w' of "kwk", which is drawn; the earlier 0 0 was a
  // transparent corner.
  write("cursor.icons", palette + "icon hg hotspot 1 1\n-k-\nkwk\n-k-\n");
  r = run(std::string(XOMB_ICONUIL) + " cursor --set " + path("cursor.icons") + " --module cursor --out " +
          path("cursor.uil"));
  ASSERT_EQ(r.status, 0) << r.output;
  std::ifstream in(path("cursor.uil"));
  std::stringstream uil;
  uil << in.rdbuf();
  // The source has its bits where the cursor is white, the mask wherever it
  // is not transparent, in the colour table MrmFetchBitmapLiteral accepts.
  EXPECT_NE(uil.str().find("color_table(background color = '.', foreground color = '#')"), std::string::npos);
  // The one 'w' gives the single bit in the middle of the source; the 'k' pixels around it count
  // in the mask below, where "-k-" becomes ".#." and "kwk" becomes "###".
  EXPECT_NE(uil.str().find("hg_icon : exported icon(color_table = bitmap_colours,\n    '...',\n    '.#.',\n    '...');"),
            std::string::npos)
      << uil.str();
  EXPECT_NE(uil.str().find("hgm_icon : exported icon(color_table = bitmap_colours,\n    '.#.',\n    '###',\n    '.#.');"),
            std::string::npos)
      << uil.str();
}

}  // namespace
