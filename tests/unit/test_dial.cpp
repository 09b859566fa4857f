// Dial strings, type-A name generation, the UID search path and ignoring signals.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/nba.h"
#include "tests/harness/xombtest.h"
#include "v0/v0.h"
#include "vappn/ntlname.h"

namespace {
// Runs table-driven checks on conversions that report through a return code or a length written
// back, then on two calls that change process-wide state. Dial strings travel both ways through
// to_binary and to_text, so a result of one can be fed to the other and compared with the starting
// bytes. A caller's mistake, such as too little room, is recorded as an assertion text, and a test
// that provokes one collects it with take_records. The UIDPATH and signal tests alter the
// environment and a signal disposition that the whole process shares, so they put LANG and SIGUSR2
// back at the end.
struct Converted {
  NB_USHORT rc;
  std::string bytes;
};
// The capacity goes in through len and the byte count comes back in it. It must not exceed the 256
// bytes of out; on a failure the bytes are left empty, so only rc tells the outcome.
Converted to_binary(const std::string &text, NB_USHORT capacity = 64) {
  unsigned char out[256];
  NB_USHORT len = capacity;
  NB_USHORT rc = v0_dialstring_text_to_binary(out, &len, text.data(), static_cast<NB_USHORT>(text.size()));
  return {rc, rc == 0 ? std::string(reinterpret_cast<char *>(out), len) : std::string()};
}
std::string to_text(const std::string &bytes, bool hex) {
  char out[1024];
  // Carries the room in and the text length out; the string is built from that length, not from a
  // terminator.
  NB_USHORT len = sizeof out;
  v0_dialstring_binary_to_text(out, &len, reinterpret_cast<const unsigned char *>(bytes.data()),
                               static_cast<NB_USHORT>(bytes.size()), hex);
  return std::string(out, len);
}
}  // namespace

TEST(DialStrings, TextToBytes) {
  struct Case {
    const char *text;
    // Zero on success, otherwise the one-based position where the faulty item starts. "AB/XYZ/"
    // gives 3, the slash that opens the unknown escape; "0x1F2" gives 5, the digit left without a
    // partner; "0x1G" gives 3, the start of the bad pair.
    NB_USHORT rc;
    std::string bytes;
  } cases[] = {
      {"ATDT/CR/", 0, std::string("ATDT\r")},
      {"A//B", 0, "A/B"},
      {"/255/", 0, "\xff"},
      {"/0255/", 0, "\xff"},
      {"/0/", 0, std::string(1, '\0')},
      {"/256/", 1, ""},
      {"/1000/", 1, ""},
      {"AB/XYZ/", 3, ""},
      {"AB/CR", 3, ""},
      {"/12a/", 1, ""},
      {"/SP//DEL/", 0, " \x7f"},
      {"/cr/", 1, ""},
      {"0x1F2", 5, ""},
      {"0x1G", 3, ""},
      {"0x", 0, ""},
      {"0X0aFf", 0, "\x0a\xff"},
      {"", 0, ""},
  };
  for (const Case &c : cases) {
    Converted got = to_binary(c.text);
    EXPECT_EQ(got.rc, c.rc) << c.text;
    if (c.rc == 0) {
      EXPECT_EQ(got.bytes, c.bytes) << c.text;
    }
  }
}

TEST(DialStrings, TooSmallOutputGivesLengthPlusOne) {
  // Four characters do not fit in 3 bytes, so the result is 4 + 1 = 5. The text length counts, not
  // the output: "0x010203" has 8 characters and gives 9. An error position cannot exceed the
  // length, so the two stay distinct. "ABC" fills 3 bytes exactly, as no terminator is stored.
  EXPECT_EQ(to_binary("ABCD", 3).rc, 5);
  EXPECT_EQ(to_binary("0x010203", 2).rc, 9);
  EXPECT_EQ(to_binary("ABC", 3).rc, 0);
}

TEST(DialStrings, BytesToText) {
  EXPECT_EQ(to_text("ATDT\r", false), "ATDT/CR/");
  EXPECT_EQ(to_text("A/B", false), "A//B");
  EXPECT_EQ(to_text(" ", false), " ");
  EXPECT_EQ(to_text("\xc8", false), "/200/");
  EXPECT_EQ(to_text("\x7f", false), "/DEL/");
  EXPECT_EQ(to_text(std::string(1, '\0'), false), "/NUL/");
  EXPECT_EQ(to_text("\x01\xab", true), "0x01ab");
  // Every byte goes through text and back unchanged, in both forms.
  std::string all;
  // Values 0 to 199 need at most five characters each, so 1,000 at most, which fits the 1,024 of
  // to_text. Reading them back needs a capacity above the default 64.
  for (int i = 0; i < 200; ++i) all.push_back(static_cast<char>(i));
  std::string back = to_binary(to_text(all, false), 255).bytes;
  EXPECT_EQ(back, all);
  EXPECT_EQ(to_binary(to_text(all, true), 255).bytes, all);
  // Bytes that begin with "0x" would read back as hexadecimal: their 0 is escaped.
  for (const std::string &bytes : {std::string("0x12"), std::string("0X"), std::string("0x\0\x02\x80", 5)}) {
    SCOPED_TRACE(bytes.substr(0, 2));
    const std::string text = to_text(bytes, false);
    // Character 48 is "0", so the first six characters are its five-character escape and then the
    // x or X in its own case.
    EXPECT_EQ(text.substr(0, 6), "/048/" + bytes.substr(1, 1));
    EXPECT_EQ(to_binary(text).bytes, bytes);
  }
  // A lone 0, or a "0x" that is not at the very start, cannot be taken for the hexadecimal prefix
  // and stays as it is.
  EXPECT_EQ(to_text("0", false), "0");
  EXPECT_EQ(to_text("x0x", false), "x0x");
}

TEST(DialStrings, TooSmallTextCapacityIsReported) {
  char out[4];
  NB_USHORT len = 4;
  const unsigned char bytes[] = {1, 2};
  v0_dialstring_binary_to_ascii(out, &len, bytes, 2);
  EXPECT_EQ(len, 0);
  // Two bytes make four hexadecimal digits, so 3 is too little; the refused call before has set
  // len to 0, hence the new value.
  len = 3;
  v0_dialstring_binary_to_hex(out, &len, bytes, 2);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(assertion_texts(take_records()),
            (std::vector<std::string>{"*ascii_len >= needed", "*hex_len >= needed"}));
}

// Byte counts whose text forms need more than 16 bits can count: the room
// needed must not wrap round to a small number (13,108 bytes of 0x80 need
// 65,540 characters, which once wrapped to 4 and overflowed a 16-byte buffer).
TEST(DialStrings, ByteCountsWhoseTextPassesSixteenBitsAreRefused) {
  // 32,769 bytes make 65,538 digits, which is 2 in 16 bits, or 65,540 with the "0x", which is 4.
  // Either wrapped figure would seem to fit the 16 characters offered, while the byte counts
  // themselves still fit NB_USHORT.
  const std::vector<unsigned char> bytes(13108, 0x80), hex_bytes(32769, 0x41);
  struct Case {
    const char *what;
    const std::vector<unsigned char> &in;
    int form;  // 0 text, 1 hexadecimal text, 2 plain hexadecimal
  } cases[] = {{"text", bytes, 0}, {"0x text", hex_bytes, 1}, {"hexadecimal", hex_bytes, 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<char> out(16 + 64, '#');  // 16 usable, a guard after them
    NB_USHORT len = 16;
    const NB_USHORT n = static_cast<NB_USHORT>(c.in.size());
    if (c.form == 2)
      v0_dialstring_binary_to_hex(out.data(), &len, c.in.data(), n);
    else
      v0_dialstring_binary_to_text(out.data(), &len, c.in.data(), n, c.form == 1);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(std::string(out.begin() + 16, out.end()), std::string(64, '#')) << "written past its room";
    // Exactly one on each pass, which also relies on take_records handing over only what came
    // since the last call.
    EXPECT_EQ(take_records().size(), 1u) << "the caller's fault is recorded";
  }
}

TEST(TypeANames, GeneratedNamesAreValid) {
  struct Case {
    const char *text;
    NB_USHORT n;
    const char *name;
  } cases[] = {
      {"ls1", 8, "LS1     "},   {"1abc", 8, "A1ABC   "}, {"-1ab", 8, "A1AB    "}, {"a-b_c.d", 8, "ABCD    "},
      {"", 8, "        "},      {" -", 8, "        "},     {" x", 8, "X       "},  {"---", 8, "TTT     "}, {"abcdefghijk", 8, "ABCDEFGH"},
      {"9", 1, "A"},            {"link-station-two", 8, "LINKSTA "},
  };
  for (const Case &c : cases) {
    unsigned char name[16];
    // Capitals are made, punctuation is dropped and a leading digit gets an A before it: "-1ab"
    // becomes A1AB. Only the first n characters are read, so "link-station-two" gives LINKSTA and
    // a blank, and with n = 1 the A takes the only place of "9".
    v0_generate_ebcdic_a_name(c.text, c.n, name);
    std::string local(reinterpret_cast<char *>(name), c.n);
    EXPECT_EQ(ntl_check_name(8, name, c.n), 1) << c.text;
    nba_ebcdic_to_local(&local[0], c.n);
    EXPECT_EQ(local, c.name) << c.text;
  }
}

TEST(UidPath, BuiltOnceAndNeverPastItsBuffer) {
  ::unsetenv("UIDPATH");
  ::setenv("LANG", "C.UTF-8", 1);
  v0_set_uidpath("/opt/norvane/sna/lib64/X11", "XOmbrelay", "XOmbrelay", nullptr);
  ASSERT_NE(std::getenv("UIDPATH"), nullptr);
  EXPECT_STREQ(std::getenv("UIDPATH"),
               "/opt/norvane/sna/lib64/X11/C.UTF-8/uid/XOmbrelay/%U:/opt/norvane/sna/lib64/X11/uid/XOmbrelay/%U");
  // Already set: left untouched.
  v0_set_uidpath("/elsewhere", "XOmbrelay", "XOmbrelay", nullptr);
  EXPECT_NE(std::string(std::getenv("UIDPATH")).find("/opt/norvane"), std::string::npos);

  // Without a language only the language-independent part.
  ::setenv("UIDPATH", "x", 1);
  ::unsetenv("UIDPATH");
  ::unsetenv("LANG");
  v0_set_uidpath("/inst", "XOmbrelay", "XOmbrelay", nullptr);
  EXPECT_STREQ(std::getenv("UIDPATH"), "/inst/uid/XOmbrelay/%U");

  // A path that would reach 200 characters is refused and UIDPATH stays unset.
  ::unsetenv("UIDPATH");
  // The slash and 190 letters make 191 characters, and "/uid/XOmbrelay/%U" adds 17, so the path
  // would be 208 long. LANG is still unset here, so this one part alone passes the limit.
  std::string longdir(190, 'd');
  v0_set_uidpath(("/" + longdir).c_str(), "XOmbrelay", "XOmbrelay", nullptr);
  EXPECT_EQ(std::getenv("UIDPATH"), nullptr);
  EXPECT_EQ(assertion_texts(take_records()),
            (std::vector<std::string>{"NB_STRLEN(v0_uidpath) < V0_MAX_UIDPATH"}));
  ::setenv("LANG", "C.UTF-8", 1);
}

TEST(Signals, IgnoreSetsTheDisposition) {
  EXPECT_EQ(vsvig_signal_ignore(SIGUSR2), 0);
  struct sigaction now;
  ASSERT_EQ(::sigaction(SIGUSR2, nullptr, &now), 0);
  EXPECT_EQ(now.sa_handler, SIG_IGN);
  ::raise(SIGUSR2);  // ignored: the test goes on
  // Without this the signal would stay ignored for whatever runs later in the same process.
  signal(SIGUSR2, SIG_DFL);
}
