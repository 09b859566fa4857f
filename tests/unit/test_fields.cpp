// Field helpers: the checks of the name filters, numbers, node IDs, IP
// addresses, fully qualified names and TP names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/base/nba.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgautil.h"

namespace {
// Feeds the text-field helpers with accepted and refused input and checks both the result code and
// what was written. Names are held in fixed-size EBCDIC buffers filled up with blanks (0x40),
// without a terminator. The tests make such names with ebcdic, and local turns a copy back into
// ordinary characters, so that the padding is compared too. Several tests use one output buffer or
// flag for successive calls, so a later check also shows that the helper overwrote the earlier
// value.
std::string local(const unsigned char *e, std::size_t n) {
  std::string s(reinterpret_cast<const char *>(e), n);
  nba_ebcdic_to_local(&s[0], static_cast<NB_USHORT>(n));
  return s;
}
}  // namespace

TEST(NameFilters, ChangesAcceptedOrRefused) {
  // The filter judges the whole field as it would stand, not just the typed characters. Deleting
  // the first character of A1B is refused because a digit would come first, and a template may not
  // be left starting with a period. Mode names may be entirely blank, but "AB " is refused.
  struct Case {
    int kind;
    const char *after;   // the field after the change
    const char *insert;  // typed text ("" for a deletion)
    int start;
    bool ok;
  } cases[] = {
      {VGA_NAME_PLAIN, "L", "l", 0, true},        {VGA_NAME_PLAIN, "LU1", "1", 2, true},
      {VGA_NAME_PLAIN, "1", "1", 0, false},       {VGA_NAME_PLAIN, "L1", "1", 1, true},
      {VGA_NAME_PLAIN, "1B", "", 0, false},       // deleting the A of A1B
      {VGA_NAME_PLAIN, "A1", "", 2, true},        // deleting elsewhere always passes
      {VGA_NAME_PLAIN, "ABCDEFGHI", "I", 8, false}, {VGA_NAME_PLAIN, "A-", "-", 1, false},
      {VGA_NAME_PLAIN, "#A", "#", 0, true},       {VGA_NAME_LOWER, "ab", "b", 1, true},
      {VGA_NAME_AE, "a.b", ".b", 1, true},        {VGA_NAME_AE, "a b", " b", 1, false},
      {VGA_NAME_MODE, "        ", " ", 7, true},  {VGA_NAME_MODE, "AB ", " ", 2, false},
      {VGA_NAME_MODE, "$A", "$", 0, false},       {VGA_NAME_MODE, "#INTER", "#", 0, true},
      {VGA_NAME_TEMPLATE, ".LU", ".", 0, false},  {VGA_NAME_TEMPLATE, "LU..", "..", 2, true},
      {VGA_NAME_TEMPLATE, ".A", "", 0, false},
  };
  for (const Case &c : cases) {
    // There is no separate flag in the table: empty typed text means a deletion, and its length is
    // then passed as 0.
    NB_USHORT deletion = c.insert[0] == '\0';
    EXPECT_EQ(vga_name_change_ok(c.kind, c.after, c.insert, c.start, static_cast<int>(std::strlen(c.insert)),
                                 deletion),
              c.ok ? 1 : 0)
        << "kind " << c.kind << " after '" << c.after << "' insert '" << c.insert << "' at " << c.start;
  }
}

// A longer name field takes as many characters as it holds, and no more.
TEST(NameFilters, ALongerFieldTakesItsLength) {
  // The last argument is the limit, and the count is that of the field after the change: 10
  // characters pass at a limit of 10, while the 11 of the next line do not.
  EXPECT_EQ(vga_name_change_ok_len(VGA_NAME_AE, "USERID0001", "1", 9, 1, 0, 10), 1);
  EXPECT_EQ(vga_name_change_ok_len(VGA_NAME_AE, "USERID00012", "2", 10, 1, 0, 10), 0);
  EXPECT_EQ(vga_name_change_ok_len(VGA_NAME_PLAIN, "ACCESSLIST0014", "4", 13, 1, 0, 14), 1);
  EXPECT_EQ(vga_name_change_ok(VGA_NAME_AE, "USERID001", "1", 8, 1, 0), 0) << "8 by default";
}

TEST(NumericFields, DecimalReading) {
  struct Case {
    const char *text;
    // 0 means no number, 1 a number read and 2 one too large for 32 bits. Reading stops at the
    // first character that is no digit, so "12abc" gives 12. 4294967296 and 4294967297 would wrap
    // to 0 and 1, so they show that the overflow is noticed and not just a large remainder.
    int result;
    NB_ULONG value;
  } cases[] = {{"", 0, 0},           {"0", 1, 0},           {"65535", 1, 65535},      {"12abc", 1, 12},
               {"4294967295", 1, 4294967295u}, {"4294967296", 2, 0}, {"4294967297", 2, 0}, {"99999999999999", 2, 0}};
  for (const Case &c : cases) {
    // Starts at a value that no case expects, so that reading "0" has to store its zero. The value
    // is compared only for result 1.
    NB_ULONG v = 7;
    EXPECT_EQ(vga_read_decimal(c.text, &v), c.result) << c.text;
    if (c.result == 1) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  NB_LONG s = 0;
  EXPECT_EQ(vga_read_signed_decimal("-20", &s), 1);
  EXPECT_EQ(s, -20);
  // One below the smallest signed 32-bit number; the next line reads the largest one, which still
  // fits.
  EXPECT_EQ(vga_read_signed_decimal("-2147483649", &s), 2);
  EXPECT_EQ(vga_read_signed_decimal("2147483647", &s), 1);
}

TEST(NodeIds, BlockAndIdDigits) {
  unsigned char id[4] = {};
  // Three block digits and five ID digits join into eight, packed two to a byte: 05D and 0A1B2
  // become 05 D0 A1 B2. Two empty fields have a result of their own, so a blank node ID can be
  // told from a wrong one.
  EXPECT_EQ(vga_node_id_from_text("05D", "0A1B2", id), VGA_NODE_ID_OK);
  EXPECT_EQ(std::vector<unsigned char>(id, id + 4), (std::vector<unsigned char>{0x05, 0xD0, 0xA1, 0xB2}));
  EXPECT_EQ(vga_node_id_from_text("", "", id), VGA_NODE_ID_EMPTY);
  EXPECT_EQ(vga_node_id_from_text("05", "0A1B2", id), VGA_NODE_ID_BAD_BLOCK);
  EXPECT_EQ(vga_node_id_from_text("05D", "0A1B", id), VGA_NODE_ID_BAD_ID);
  EXPECT_EQ(vga_node_id_from_text("05G", "0A1B2", id), VGA_NODE_ID_BAD_BLOCK);
}

TEST(IpAddresses, PartsBasesAndBounds) {
  // Each part follows the C prefixes: 010 is octal and gives 8, and 09 fails because 9 is no octal
  // digit. 0xF gives 15, but 0x1F is refused although 31 would fit in a byte.
  struct Case {
    const char *text;
    bool ok;
    unsigned char bytes[4];
  } cases[] = {
      {"10.1.2.3", true, {10, 1, 2, 3}},  {"010.1.2.3", true, {8, 1, 2, 3}}, {"0x1F.0.0.1", false, {}},
      {"0xF.0.0.1", true, {15, 0, 0, 1}}, {"1.2.3", false, {}},             {"1.2.3.4.5", false, {}},
      {"256.1.1.1", false, {}},           {"1..2.3", false, {}},            {"1.2.3.09", false, {}},
      {"1234.1.1.1", false, {}},
  };
  for (const Case &c : cases) {
    unsigned char a[24];
    EXPECT_EQ(vga_parse_ip_addr(c.text, a), c.ok ? 1 : 0) << c.text;
    if (c.ok) {
      // The first byte is 0 and the four address bytes follow from a + 1, in the order they are
      // written.
      EXPECT_EQ(a[0], 0);
      EXPECT_EQ(std::memcmp(a + 1, c.bytes, 4), 0) << c.text;
    }
  }
  EXPECT_EQ(vga_valid_ip_name("host.example.com"), 1);
  EXPECT_EQ(vga_valid_ip_name("host..com"), 0);
  // Sixty-four characters without a period, one more than a DNS label may have.
  EXPECT_EQ(vga_valid_ip_name(std::string(64, 'a').c_str()), 0);
  EXPECT_EQ(vga_valid_ip_name(""), 0);
  // Uses the same layout, with the address from the second byte. 150 lies in the class B range of
  // 128 to 191, so the default mask covers two bytes.
  unsigned char addr[24] = {0, 150, 1, 2, 3}, mask[24];
  vga_get_default_ip_addr_mask(addr, mask);
  EXPECT_EQ(std::vector<unsigned char>(mask + 1, mask + 5), (std::vector<unsigned char>{255, 255, 0, 0}));
}

TEST(FullyQualifiedNames, BuildAndTakeApart) {
  // Eight characters for the network, the period and eight for the name; shorter names are padded
  // at the end, not between the parts.
  unsigned char fq[17];
  EXPECT_EQ(vga_build_fq_name_text("NETA", "LUX", fq), 1);
  EXPECT_EQ(local(fq, 17), "NETA.LUX         ");
  EXPECT_EQ(vga_build_fq_name_text("", "LUX", fq), 0);
  // Unlike vga_build_fq_name_text, this form takes two empty parts, giving 17 blanks, or a network
  // alone, without a period. A name without its network is refused by both.
  EXPECT_EQ(vga_buildw_fq_name_text("", "", fq), 1);
  EXPECT_EQ(local(fq, 17), std::string(17, ' '));
  EXPECT_EQ(vga_buildw_fq_name_text("NETA", "", fq), 1);
  EXPECT_EQ(local(fq, 17), "NETA             ");
  EXPECT_EQ(vga_buildw_fq_name_text("", "LUX", fq), 0);
  char out[20];
  std::vector<unsigned char> name = ebcdic("APPN.CP1", 17);
  vga_get_fq_name(out, name.data());
  EXPECT_STREQ(out, "CP1");
  vga_get_fq_net_name(out, name.data());
  EXPECT_STREQ(out, "APPN");
  std::vector<unsigned char> bare = ebcdic("CP1", 17);
  // Without a period there is no second part, so the result is empty, whereas vga_getw_fq_net_name
  // takes the whole undotted name as the network.
  vga_get_fq_name(out, bare.data());
  EXPECT_STREQ(out, "");
  vga_getw_fq_net_name(out, bare.data());
  EXPECT_STREQ(out, "CP1");
}

TEST(TpNames, TextHexadecimalAndServiceNames) {
  std::vector<unsigned char> tp = ebcdic("PAYROLL", 64);
  char out[200];
  vga_format_tp_name(out, sizeof out, tp.data(), 0, 0);
  EXPECT_STREQ(out, "PAYROLL");
  EXPECT_EQ(vga_hex_tp_name(tp.data()), 0);
  unsigned char service[64];
  std::memset(service, 0x40, 64);
  service[0] = 0x06;
  service[1] = 0xF1;  // "1"
  EXPECT_EQ(vga_hex_tp_name(service), 1);
  vga_format_tp_name(out, sizeof out, service, 1, 0);
  EXPECT_STREQ(out, "06F1");
  unsigned char parsed[64];
  EXPECT_EQ(vga_parse_hex_tp_name("06F1", parsed), 1);
  // Comparing all 64 bytes shows that the parser fills the rest with EBCDIC blanks after the two
  // bytes given.
  EXPECT_EQ(std::memcmp(parsed, service, 64), 0);
  EXPECT_EQ(vga_parse_hex_tp_name("06F", parsed), 0);
  NB_USHORT err = 9;
  EXPECT_EQ(vga_valid_tp_name(tp.data(), 0, &err), 1);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(vga_valid_tp_name(service, 1, &err), 1);
  unsigned char bad[64];
  std::memcpy(bad, service, 64);
  bad[0] = 0x0E;
  EXPECT_EQ(vga_valid_tp_name(bad, 1, &err), 0);
  EXPECT_EQ(err, 1);
  std::vector<unsigned char> gap = ebcdic("A B", 64);
  // A blank inside makes the name invalid but sets err to 0, replacing the 1 left by the shift-out
  // case. Callers must therefore test the return value and not err alone.
  EXPECT_EQ(vga_valid_tp_name(gap.data(), 0, &err), 0);
  EXPECT_EQ(err, 0);
}

// A service TP name is 1 to 4 bytes: a control character that is neither
// shift-out nor shift-in, then capitals, national characters or digits.
TEST(TpNames, ServiceNamesAreQuestionableUnlessTheyFollowTheServiceForm) {
  struct Case {
    std::vector<unsigned char> bytes;  // the name before its blanks
    // The two numbers give three outcomes: 1, 0 for a good name, 0, 1 for one that only breaks the
    // service form, and 0, 0 for one that is wrong in either mode.
    NB_USHORT valid;
    NB_USHORT questionable;
  } cases[] = {
      {{0x06}, 1, 0},
      {{0x06, 0xF1}, 1, 0},
      {{0x06, 0xF1, 0xC1, 0x5B}, 1, 0},        // digit, capital, national "$"
      {{0x06, 0xF1, 0xC1, 0xF2, 0xF3}, 0, 1},  // five bytes
      {{0xD7, 0xC1, 0xE8}, 0, 1},              // "PAY": no control character first
      {{0x40 + 0x01, 0xF1}, 0, 1},             // 0x41, just above the control characters
      {{0x0E, 0xF1}, 0, 1},                    // shift-out
      {{0x0F}, 0, 1},                          // shift-in
      {{0x06, 0x81}, 0, 1},                    // lower-case "a"
      {{0x06, 0x4B}, 0, 1},                    // a period
      {{0x06, 0x40, 0xF1}, 0, 0},              // a blank inside: invalid, not questionable
  };
  for (const Case &c : cases) {
    unsigned char name[64];
    std::memset(name, 0x40, sizeof name);
    std::memcpy(name, c.bytes.data(), c.bytes.size());
    NB_USHORT questionable = 9;
    EXPECT_EQ(vga_valid_tp_name(name, 1, &questionable), c.valid) << "first byte " << int(c.bytes[0])
                                                                   << ", " << c.bytes.size() << " bytes";
    EXPECT_EQ(questionable, c.questionable) << "first byte " << int(c.bytes[0]) << ", " << c.bytes.size()
                                            << " bytes";
    // Without the service check only the blank inside matters.
    EXPECT_EQ(vga_valid_tp_name(name, 0, &questionable), c.questionable || c.valid ? 1 : 0);
    // The flag is cleared even when the service check is off: for 0x0E 0xF1 the first call left 1
    // in it.
    EXPECT_EQ(questionable, 0);
  }
}

// Every byte of the 64 decides whether a name is shown in hexadecimal, the
// last one too: as text it would be lost when the name is read back.
TEST(TpNames, AnUnprintableByteAnywhereInTheSixtyFourMakesTheNameHexadecimal) {
  // All 64 places hold a letter, so there is no padding and the last byte is part of the name.
  // Each pass changes one byte in a fresh copy, so that byte alone can cause the result.
  std::vector<unsigned char> full = ebcdic(std::string(64, 'A').c_str(), 64);
  EXPECT_EQ(vga_hex_tp_name(full.data()), 0);
  for (std::size_t at : {std::size_t{0}, std::size_t{31}, std::size_t{62}, std::size_t{63}}) {
    for (unsigned char bad : {0x00, 0x06, 0xFF}) {
      std::vector<unsigned char> name = full;
      name[at] = bad;
      EXPECT_EQ(vga_hex_tp_name(name.data()), 1) << "byte " << at << " = " << int(bad);
    }
  }
}

TEST(TextHelpers, StripPadAndFileNames) {
  char text[16] = "abc   ";
  vga_strip_spaces(text);
  EXPECT_STREQ(text, "abc");
  char buf[8] = {'a', 'b', 0, 0, 0, 0, 0, 0};
  // Filling starts at the first zero byte and runs to the end of the 8, which leaves no
  // terminator; the comparison therefore gives the length.
  vga_pad_buffer(buf, 8, ' ');
  EXPECT_EQ(std::string(buf, 8), "ab      ");
  // The last argument decides whether a slash is allowed, as the two calls with "a/b" show. Blanks
  // and apostrophes are refused even when it is 1.
  EXPECT_EQ(vga_check_filename_chars("file.txt", 8, 0), 1);
  EXPECT_EQ(vga_check_filename_chars("a/b", 3, 0), 0);
  EXPECT_EQ(vga_check_filename_chars("a/b", 3, 1), 1);
  EXPECT_EQ(vga_check_filename_chars("a b", 3, 1), 0);
  EXPECT_EQ(vga_check_filename_chars("a'b", 3, 1), 0);
  unsigned char bytes[4];
  // Returns the number of bytes made, 2 from four digits. An odd digit count gives -1, while empty
  // text gives 0, so only a negative result is an error.
  EXPECT_EQ(vga_hex_text_to_bytes("0aFF", bytes, 4), 2);
  EXPECT_EQ(bytes[1], 0xFF);
  EXPECT_EQ(vga_hex_text_to_bytes("0aF", bytes, 4), -1);
  EXPECT_EQ(vga_hex_text_to_bytes("", bytes, 4), 0);
}
