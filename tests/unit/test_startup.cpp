// Start-up configuration without a display: LANG, resources and their
// bounds, the options and the adapter card table.
#include <gtest/gtest.h>

#include <X11/Xresource.h>
#include <cstdlib>

#include "tests/harness/xombtest.h"
#include "vga/frame/vgafrmx.h"

// Runs the start-up configuration without a display, feeding it environment variables and resource
// databases held in memory, and reads the outcome from the environment or from global settings.
// For the options, a database has to be in place before vga_get_options is called, which fills the
// globals from it or from defaults. Both the environment and these globals outlive a test, so the
// tests set what they depend on and put back or clear it afterwards.
TEST(Lang, ShortenedOnlyToALocaleTheLibraryHas) {
  struct Case {
    const char *lang;
    const char *lc_ctype;  // null: unset
    const char *expected;
  } cases[] = {
      {"C.UTF-8", nullptr, "C.UTF-8"},           // "C.UTF" is no locale: left as it is
      {"POSIXfoo", nullptr, "POSIX"},            // the first five characters name a locale
      {"POSIXfoo", "POSIXfoo", "POSIX"},         // LC_CTYPE follows
      {"Ja_JP.eucJP", nullptr, "Ja_JP.eucJP"},   // "ja_JP" is not installed here
      {"C", nullptr, "C"},
      {"en_US.UTF-8", nullptr, "en_US.UTF-8"},
  };
  // Both variables are set afresh for each row, because the call under test rewrites them.
  for (const Case &c : cases) {
    ::setenv("LANG", c.lang, 1);
    if (c.lc_ctype) {
      ::setenv("LC_CTYPE", c.lc_ctype, 1);
    } else {
      ::unsetenv("LC_CTYPE");
    }
    vga_normalise_lang();
    EXPECT_STREQ(std::getenv("LANG"), c.expected) << c.lang;
    if (c.lc_ctype) {
      EXPECT_STREQ(std::getenv("LC_CTYPE"), c.expected) << c.lang;
    }
  }
  ::unsetenv("LC_CTYPE");
  ::setenv("LANG", "C.UTF-8", 1);
}

namespace {
// Replaces the global database without freeing the one before, so each caller destroys its own
// when done.
void use_resources(const char *text) {
  XrmInitialize();
  gvga_resource_database = XrmGetStringDatabase(text);
}
}  // namespace

TEST(Resources, NumbersSwitchesAndTextsWithTheirBounds) {
  // A value that is out of range or not wholly a number gives the default 4096; it is not moved to
  // the nearest bound, so 70000 does not become 65535. Read as octal, 010000 is 4096 as well,
  // while a decimal reading would give 10000.
  struct Case {
    const char *value;
    NB_ULONG expected;
  } sizes[] = {{"0x800", 2048},   {"70000", 4096}, {"1000", 4096}, {"65535", 65535},
               {"2048", 2048},    {"", 4096},      {"12abc", 4096}, {"010000", 4096},
               {"99999999999999", 4096}};
  for (const Case &c : sizes) {
    std::string db = std::string("XOmbrelay.queryBufferSize: ") + c.value + "\n";
    use_resources(db.c_str());
    vga_get_options();
    EXPECT_EQ(gvga_querybuf_size, c.expected) << c.value;
    XrmDestroyDatabase(gvga_resource_database);
  }
  // CPIC is on by default and the other two are off. "Yes" and "y" switch on, but "on" is not
  // recognised and leaves apply at 0.
  struct Switch {
    const char *text;
    NB_USHORT cpic, directory, apply;
  } switches[] = {
      {"XOmbrelay.supportApply: Yes\n", 1, 0, 1},
      {"XOmbrelay.supportApply: on\nXOmbrelay.supportCPIC: no\n", 0, 0, 0},
      {"XOmbrelay.supportDirectory: y\nXOmbrelay.supportCPIC: true\n", 0, 1, 0},
      {"", 1, 0, 0},
  };
  for (const Switch &s : switches) {
    use_resources(s.text);
    vga_get_options();
    EXPECT_EQ(gvga_supported[VGA_SUPPORT_CPIC], s.cpic) << s.text;
    EXPECT_EQ(gvga_supported[VGA_SUPPORT_DIRECTORY], s.directory) << s.text;
    EXPECT_EQ(gvga_supported[VGA_SUPPORT_APPLY], s.apply) << s.text;
    EXPECT_EQ(gvga_supported[VGA_SUPPORT_RJE], 0);  // never read in this release
    XrmDestroyDatabase(gvga_resource_database);
  }
  use_resources("XOmbrelay*webBrowser: firefox\n");
  char buf[200];
  EXPECT_EQ(vga_get_resource_string("*webBrowser", "netscape", buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "firefox");
  // "firefox" needs eight bytes with its terminator. When it does not fit, the default is used
  // instead, cut to three characters and a terminator.
  char small[4];
  EXPECT_EQ(vga_get_resource_string("*webBrowser", "netscape", small, sizeof small), 0);  // does not fit
  EXPECT_STREQ(small, "net");
  EXPECT_EQ(vga_get_resource_string("*aSuffixOfThirtyOneCharactersXXXX", "d", buf, sizeof buf), 0);
  XrmDestroyDatabase(gvga_resource_database);
  // The database is already destroyed, so the global must not go on pointing to it.
  gvga_resource_database = nullptr;
}

TEST(CardTable, ImplementationTypesOfThisPlatform) {
  // With no database the options come from defaults alone.
  gvga_resource_database = nullptr;
  vga_get_options();
  EXPECT_EQ(gvga_platform, 14);
  EXPECT_EQ(gvga_impl_sdlc, 1);
  EXPECT_EQ(gvga_impl_qllc, 15);
  EXPECT_EQ(gvga_impl_tr, 5);
  EXPECT_EQ(gvga_impl_ether, 6);
  EXPECT_EQ(gvga_impl_ip, 20);
  EXPECT_EQ(gvga_impl_mpc, 18);
  // A type with no card on this platform stays 0.
  EXPECT_EQ(gvga_impl_fddi, 0);
  EXPECT_EQ(gvga_impl_fr, 0);
  EXPECT_EQ(gvga_impl_chnl, 0);
  EXPECT_EQ(gvga_impl_mpc_plus, 0);
  int rows = 0;
  // A row with platform 0 ends the table. The six rows counted match the six types above that are
  // not 0.
  for (const V0_CARD_TYPE *r = v0_card_types; r->platform != 0; ++r) rows += r->platform == 14;
  EXPECT_EQ(rows, 6);
}
