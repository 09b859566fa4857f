// SNA name checks, fully qualified names and the key comparisons.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/base/nba.h"
#include "tests/harness/xombtest.h"
#include "vappn/ntlcomn.h"
#include "vappn/ntlname.h"

namespace {
// Exercises the SNA name routines and key comparisons on fixed-width EBCDIC fields, turning
// results back into local text so that expectations can be written as plain strings. The name
// tests go from checking single names, through splitting and joining 17-byte qualified names, to
// deriving new names from old ones. The comparison tests then set bytewise EBCDIC order against
// the management order, which looks at length and local text. Each test builds its own inputs, so
// none depends on another having run.
std::string local(const unsigned char *e, std::size_t n) {
  std::string s(reinterpret_cast<const char *>(e), n);
  nba_ebcdic_to_local(&s[0], static_cast<NB_USHORT>(n));
  return s;
}
// Reduces a comparison result to -1, 0 or 1, so that a test can rest on its direction and not its
// size.
int sign(NB_LONG v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }
}  // namespace

// An empty field and eight blanks both pass, so a caller that needs a name must test for a missing
// one itself. A leading digit, an embedded blank and small letters fail.
TEST(Names, CheckName) {
  struct Case {
    const char *text;
    NB_USHORT length;
    NB_USHORT valid;
  } cases[] = {{"", 0, 1}, {"", 8, 1}, {"LU1", 8, 1}, {"1LU", 8, 0}, {"LU 1", 8, 0}, {"lu1", 8, 0}, {"ABCDEFGH", 8, 1}};
  for (const Case &c : cases) {
    std::vector<unsigned char> e = ebcdic(c.text, c.length);
    EXPECT_EQ(ntl_check_name(8, e.data(), c.length), c.valid) << "'" << c.text << "'";
  }
}

TEST(Names, FullyQualifiedCheckGivesEveryResultCode) {
  struct Case {
    const char *text;
    // Codes 1 and 2 are the good answers, with and without a network part. The others tell which
    // part is wrong and how: in "NET.ABCDEFGHI" the second part has nine characters, which gives
    // 4, while nine before the dot give 3.
    NB_USHORT code;
  } cases[] = {
      {"NETWORK1.NAMENAME", 1}, {"NET.LU1", 1},   {"LU12345", 2},       {"ABCDEFGHI.LU", 3},
      {"ABCDEFGHIJKLM", 4},     {"NE-T.LU", 5},   {"NET.1LU", 6},       {".LU1", 7},
      {"NETA.", 8},             {"NET.LU1 X", 9}, {"LU1 X", 9},         {"NET.ABCDEFGHI", 4},
  };
  for (const Case &c : cases) {
    std::vector<unsigned char> e = ebcdic(c.text, 17);
    EXPECT_EQ(ntl_check_fq_name(e.data()), c.code) << c.text;
    unsigned char net[8], name[8];
    // The split must classify each name exactly as the plain check does, bad names included.
    EXPECT_EQ(ntl_split_fq_name(e.data(), net, name), c.code) << c.text;
  }
}

TEST(Names, SplitWritesPaddedPartsOrZeros) {
  unsigned char net[8], name[8];
  std::vector<unsigned char> fq = ebcdic("APPN.LU1", 17);
  ASSERT_EQ(ntl_split_fq_name(fq.data(), net, name), 1);
  EXPECT_EQ(local(net, 8), "APPN    ");
  EXPECT_EQ(local(name, 8), "LU1     ");
  fq = ebcdic("LU2", 17);
  ASSERT_EQ(ntl_split_fq_name(fq.data(), net, name), 2);
  // An absent network part comes back as zeros, not blanks. The buffer still held "APPN" from the
  // split before, so the zeros must have been written by this call.
  EXPECT_EQ(std::string(reinterpret_cast<char *>(net), 8), std::string(8, '\0'));
  EXPECT_EQ(local(name, 8), "LU2     ");
  fq = ebcdic(".LU2", 17);
  ASSERT_EQ(ntl_split_fq_name(fq.data(), net, name), 7);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(name), 8), std::string(8, '\0'));
}

TEST(Names, MakeChangeAndInternalNames) {
  unsigned char fq[17];
  std::vector<unsigned char> net = ebcdic("APPN", 8), name = ebcdic("NODEA", 8);
  EXPECT_EQ(ntl_make_fq_name(net.data(), name.data(), fq), 4);
  EXPECT_EQ(local(fq, 17), "APPN.NODEA       ");
  // Two full parts and the dot take 8 + 1 + 8 = 17 bytes, so the field is filled and no blank ends
  // it.
  std::vector<unsigned char> net8 = ebcdic("NETWORK1", 8), name8 = ebcdic("NAMENAME", 8);
  ntl_make_fq_name(net8.data(), name8.data(), fq);
  EXPECT_EQ(local(fq, 17), "NETWORK1.NAMENAME");

  unsigned char out[17];
  std::vector<unsigned char> src = ebcdic("APPN.OLD", 17), nn = ebcdic("NEW", 8);
  ntl_change_local_name(src.data(), nn.data(), out);
  EXPECT_EQ(local(out, 17), "APPN.NEW         ");
  // With no network part to keep, the new name replaces the whole field.
  src = ebcdic("OLD", 17);
  ntl_change_local_name(src.data(), nn.data(), out);
  EXPECT_EQ(local(out, 17), "NEW              ");
  // Nine characters before the dot are no valid network part, and the output is then cleared
  // instead of half built.
  src = ebcdic("ABCDEFGHI.OLD", 17);
  ntl_change_local_name(src.data(), nn.data(), out);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(out), 17), std::string(17, '\0'));

  // Blanks are dropped wherever they stand, and the result is padded or cut to the six bytes asked
  // for.
  std::vector<unsigned char> spaced = ebcdic(" A B  CD", 8);
  unsigned char internal[6];
  ntl_make_internal_name(internal, 6, spaced.data(), 8);
  EXPECT_EQ(local(internal, 6), "ABCD  ");
  std::vector<unsigned char> longer = ebcdic("ABCDEFGHIJ", 10);
  ntl_make_internal_name(internal, 6, longer.data(), 10);
  EXPECT_EQ(local(internal, 6), "ABCDEF");
  // The length runs to the first blank, so a leading blank gives 0 whatever follows it.
  EXPECT_EQ(ntl_name_length(spaced.data(), 8), 0);
  EXPECT_EQ(ntl_name_length(longer.data(), 10), 10);
}

TEST(Comparisons, BytewiseAndStructuredKeys) {
  unsigned char a = 3, b = 5;
  EXPECT_LT(ntl_compare_byte(&a, &b), 0);
  NB_USHORT l1[2] = {9, 1}, l2[2] = {1, 2}, l3[2] = {2, 1};
  EXPECT_LT(ntl_compare_lfsid(l1, l2), 0);  // second words decide
  EXPECT_GT(ntl_compare_lfsid(l1, l3), 0);  // then the first
  EXPECT_EQ(ntl_compare_lfsid(l1, l1), 0);
  std::vector<unsigned char> x = ebcdic("ABC", 8), y = ebcdic("ABD", 8);
  EXPECT_EQ(ntl_compare_name(x.data(), y.data()), -1);
  EXPECT_EQ(ntl_compare_name(y.data(), x.data()), 1);
  // Two separate buffers, so equality has to come from the content and not from the address.
  std::vector<unsigned char> tx = ebcdic("TPA", 64), ty = ebcdic("TPA", 64);
  EXPECT_EQ(ntl_compare_tp_name(tx.data(), ty.data()), 0);
  EXPECT_EQ(ntl_compare_proc_id("\x01\x02\x03\x04", "\x01\x02\x03\x05"), -1);
}

TEST(Comparisons, ManagementOrderIsLengthThenLocalText) {
  // EBCDIC orders letters before digits; the management order uses the local
  // text, so "A1" < "AB" there while bytewise EBCDIC says the opposite.
  std::vector<unsigned char> three = ebcdic("ZZZ", 8), four = ebcdic("AAAA", 8);
  // Three characters sort before four, although Z comes after A.
  EXPECT_LT(ntl_compare_mib_sna_name(three.data(), four.data()), 0);
  std::vector<unsigned char> a1 = ebcdic("A1", 8), ab = ebcdic("AB", 8);
  EXPECT_LT(ntl_compare_mib_sna_name(a1.data(), ab.data()), 0);
  EXPECT_GT(ntl_compare_name(a1.data(), ab.data()), 0);
  std::vector<unsigned char> blank = ebcdic("", 8);
  std::vector<unsigned char> short3 = ebcdic("ABC", 8);
  EXPECT_EQ(sign(ntl_compare_mib_sna_name(blank.data(), short3.data())), 1);  // a leading blank counts as 8

  // The first pair has equal lengths and is decided by the digit against the letter, the second by
  // the shorter name.
  std::vector<unsigned char> f1 = ebcdic("NET.A1", 17), f2 = ebcdic("NET.AB", 17), f3 = ebcdic("NET.ABC", 17);
  EXPECT_LT(ntl_compare_mib_fq_name(f1.data(), f2.data()), 0);
  EXPECT_LT(ntl_compare_mib_fq_name(f2.data(), f3.data()), 0);
  std::vector<unsigned char> t1 = ebcdic("TP9", 64), t2 = ebcdic("TPA", 64);
  EXPECT_LT(ntl_compare_mib_tp_name(t1.data(), t2.data()), 0);

  const char ascii_a[] = "ZZ      ", ascii_b[] = "AAA     ";
  EXPECT_LT(ntl_compare_mib_ascii_sna_name(ascii_a, ascii_b), 0);
  EXPECT_GT(ntl_compare_mib_ascii_sna_name("AB      ", "AA      "), 0);

  // The key is an eight-byte identifier followed by the 17-byte CP name.
  unsigned char p1[25], p2[25];
  std::vector<unsigned char> cp = ebcdic("NET.CP", 17);
  std::memcpy(p1, "\x00\x00\x00\x00\x00\x00\x00\x01", 8);
  std::memcpy(p2, "\x00\x00\x00\x00\x00\x00\x00\x02", 8);
  std::memcpy(p1 + 8, cp.data(), 17);
  std::memcpy(p2 + 8, cp.data(), 17);
  EXPECT_LT(ntl_compare_fqpcid(p1, p2), 0);
  // "NET.C" sorts before "NET.CP", so p1 is now the greater key even though its identifier, 1, is
  // below 2.
  std::vector<unsigned char> cp2 = ebcdic("NET.C", 17);
  std::memcpy(p2 + 8, cp2.data(), 17);
  EXPECT_GT(ntl_compare_fqpcid(p1, p2), 0);  // the CP names decide first
  // Arguments are never changed.
  EXPECT_EQ(std::memcmp(p1 + 8, cp.data(), 17), 0);
}
