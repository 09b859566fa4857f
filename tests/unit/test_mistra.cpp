// Mistra address and LU-name helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/base/nba.h"
#include "tests/harness/xombtest.h"
#include "nof/vganap.h"
#include "vmistra/vmiutil.h"

namespace {
// Writes five bytes at off: a zero family byte, then the four octets in dotted order. The rest of
// the address record keeps what it held, so the blocks built below start zeroed.
void put_address(unsigned char *block, std::size_t off, int a, int b, int c, int d) {
  block[off] = 0;  // IPv4
  block[off + 1] = static_cast<unsigned char>(a);
  block[off + 2] = static_cast<unsigned char>(b);
  block[off + 3] = static_cast<unsigned char>(c);
  block[off + 4] = static_cast<unsigned char>(d);
}
// The text is converted at the full field width, so short names overwrite the whole field and
// nothing of an earlier value shows through.
void put_ebcdic(unsigned char *block, std::size_t off, const char *text, std::size_t width) {
  std::vector<unsigned char> e = ebcdic(text, width);
  std::memcpy(block + off, e.data(), width);
}
// Copies the value in host byte order; memcpy is used because an offset into a byte buffer
// promises no alignment for NB_ULONG.
void put32(unsigned char *b, std::size_t off, NB_ULONG v) { std::memcpy(b + off, &v, 4); }
}  // namespace

TEST(Mistra, DomainNameSuffix) {
  EXPECT_EQ(vmi_check_domain_name(""), 1);
  EXPECT_EQ(vmi_check_domain_name("example..com"), 1);
  EXPECT_EQ(vmi_check_domain_name((std::string(63, 'a') + ".b").c_str()), 1);
  EXPECT_EQ(vmi_check_domain_name((std::string(64, 'a')).c_str()), 0);
  // Dots fall at indexes 59, 119 and 179, which keeps each label under the 63-character limit even
  // after the extra x. The rejection at 238 characters can therefore come only from the total
  // length.
  std::string long237;
  while (long237.size() < 237) long237 += (long237.size() % 60 == 59) ? '.' : 'x';
  EXPECT_EQ(vmi_check_domain_name(long237.c_str()), 1);
  EXPECT_EQ(vmi_check_domain_name((long237 + "x").c_str()), 0);
  EXPECT_EQ(vmi_check_domain_name("a b"), 0);
  EXPECT_EQ(vmi_check_domain_name("my_host-1.example"), 1);
}

TEST(Mistra, MasksAndAddresses) {
  // The one bits must run unbroken from the top; all zeros and all ones both count as contiguous.
  EXPECT_EQ(vmi_check_mask(0xFFFFFF00u), 1);
  EXPECT_EQ(vmi_check_mask(0xFF00FF00u), 0);
  EXPECT_EQ(vmi_check_mask(0), 1);
  EXPECT_EQ(vmi_check_mask(0xFFFFFFFFu), 1);
  unsigned char addr[24], mask[4];
  // The default mask follows the class of the first octet: 150 gives two mask bytes, 10 gives one
  // and 192 gives three.
  vmi_make_ip_address(0x96010203u, addr);  // 150.1.2.3
  vmi_make_default_mask(addr, mask);
  EXPECT_EQ(std::vector<unsigned char>(mask, mask + 4), (std::vector<unsigned char>{255, 255, 0, 0}));
  vmi_make_ip_address(0x0A000001u, addr);
  vmi_make_default_mask(addr, mask);
  EXPECT_EQ(mask[1], 0);
  vmi_make_ip_address(0xC0A80101u, addr);
  vmi_make_default_mask(addr, mask);
  EXPECT_EQ(std::vector<unsigned char>(mask, mask + 4), (std::vector<unsigned char>{255, 255, 255, 0}));
  // Sixteen bytes hold the longest dotted address, 15 characters, and its terminator.
  char text[16];
  EXPECT_STREQ(vmi_ip_to_string(addr, text), "192.168.1.1");
  EXPECT_EQ(vmi_make_ip_ulong(addr), 0xC0A80101u);
  unsigned char m[24];
  vmi_make_ip_address(0xFFFFF000u, m);
  EXPECT_EQ(vmi_compute_mask_num(m), 20);
  const unsigned char m16[4] = {255, 255, 0, 0}, a150[4] = {150, 1, 2, 3}, a200[4] = {200, 1, 2, 3};
  EXPECT_EQ(vmi_check_mask_address(m16, a150), 1);
  EXPECT_EQ(vmi_check_mask_address(m16, a200), 0);
  // A record of another family is a broken invariant.
  addr[0] = 1;
  // The return value is ignored; what counts is the single assertion the call records for the
  // nonzero family byte.
  vmi_make_ip_ulong(addr);
  EXPECT_EQ(assertion_texts(take_records()).size(), 1u);
}

TEST(Mistra, AddressToLuName) {
  const unsigned char address[4] = {10, 1, 2, 3}, mask8[4] = {255, 0, 0, 0}, all[4] = {255, 255, 255, 255};
  char name[9] = {};
  ip_2_lu("LU......", name, address, mask8);
  // Host number 0x010203 in 5-bit digits from the right.
  NB_ULONG host = 0x010203;
  std::string expect = "LU";
  std::string tail(6, ' ');
  // The lowest five bits go in the rightmost place. 0x010203 gives the digits 0, 0, 2, 0, 16, 3
  // from left to right, each an index into the wildcard alphabet.
  for (int i = 5; i >= 0; --i) {
    tail[static_cast<std::size_t>(i)] = vmi_wildcard_alphabet[host & 31];
    host >>= 5;
  }
  EXPECT_EQ(std::string(name, 8), expect + tail);
  // With no host bits and no dots, the template is the name itself, blank-padded to eight
  // characters.
  ip_2_lu("HOSTLU", name, address, all);
  EXPECT_EQ(std::string(name, 8), "HOSTLU  ");
}

TEST(Mistra, TemplateSuitsTheMask) {
  // Each dot carries five bits, and the dots together must cover the host bits. Mask 0xFF000000
  // leaves 24, so four dots (20 bits) fail and five (25) pass. A leading dot or digit and a mask
  // with a gap are refused however many dots there are.
  struct Case {
    const char *tmpl;
    NB_ULONG mask;
    NB_USHORT ok;
  } cases[] = {
      {".LU.....", 0xFFFF0000u, 0}, {"ABCD....", 0xFF000000u, 0}, {"ABCD....", 0xFFFF0000u, 1},
      {"ABC.....", 0xFF000000u, 1}, {"ABCDEFGH", 0xFFFFFFFFu, 1}, {"ABCDEFGH", 0xFFFFFFFEu, 0},
      {"AB......", 0x00FFFFFFu, 0}, {"1B......", 0xFFFF0000u, 0},
  };
  for (const Case &c : cases) {
    std::vector<unsigned char> t = ebcdic(c.tmpl, 8);
    EXPECT_EQ(vmi_validate_lu_map_template(t.data(), c.mask), c.ok) << c.tmpl << " " << std::hex << c.mask;
  }
}

TEST(Mistra, DefaultsVerbCheckInOrder) {
  // Baseline block that passes every check, so a case's one change explains its failure. The masks
  // stay zero and the name at 92 is blank, both of which are accepted.
  auto good = [] {
    std::vector<unsigned char> b(VMI_PLENNETS_DEFAULTS::size, 0);
    put32(b.data(), 100, 2000);
    put32(b.data(), 104, 60);
    put32(b.data(), 108, 60);
    put_address(b.data(), 12, 10, 1, 2, 3);
    put_ebcdic(b.data(), 60, "LU......", 8);
    put_ebcdic(b.data(), 92, "", 8);
    return b;
  };
  struct Case {
    const char *what;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*change)(unsigned char *);
    // Zero marks a case that must pass; any other value is the expected secondary code.
    NB_ULONG secondary;
  } cases[] = {
      {"valid", [](unsigned char *) {}, 0},
      {"value 100 low", [](unsigned char *b) { put32(b, 100, 999); }, 0x1CFF0000},
      {"value 104 high", [](unsigned char *b) { put32(b, 104, 65536); }, 0x1DFF0000},
      {"value 108 low", [](unsigned char *b) { put32(b, 108, 14); }, 0x1EFF0000},
      {"address class E", [](unsigned char *b) { put_address(b, 12, 224, 0, 0, 1); }, 0x17FF0000},
      {"map mask not contiguous", [](unsigned char *b) { put_address(b, 68, 255, 0, 255, 0); }, 0x18FF0000},
      {"subnet all ones", [](unsigned char *b) { put_address(b, 36, 255, 255, 255, 255); }, 0x1FFF0000},
      {"template too fixed", [](unsigned char *b) { put_ebcdic(b, 60, "ABCDE...", 8); }, 0x19FF0000},
      {"bad name", [](unsigned char *b) { put_ebcdic(b, 92, "1NAME", 8); }, 0x15020000},
      {"first failure wins", [](unsigned char *b) { put32(b, 100, 1); put_ebcdic(b, 92, "1", 8); }, 0x1CFF0000},
  };
  for (const Case &c : cases) {
    // Each case needs its own block, because the validator writes return codes into the one it is
    // given.
    std::vector<unsigned char> b = good();
    c.change(b.data());
    NB_USHORT ok = vmi_validate_mistra_plennets_defaults(b.data());
    const VERB_CONTROL_BLOCK *v = reinterpret_cast<const VERB_CONTROL_BLOCK *>(b.data());
    EXPECT_EQ(ok, c.secondary == 0 ? 1 : 0) << c.what;
    EXPECT_EQ(v->primary_rc, c.secondary == 0 ? 0 : 0x0100) << c.what;
    if (c.secondary) {
      EXPECT_EQ(v->secondary_rc, c.secondary) << c.what;
    }
  }
}

TEST(Mistra, AddressMapVerbCheck) {
  auto good = [] {
    std::vector<unsigned char> b(VMI_IP_ADDRESS_MAP::size, 0);
    put_address(b.data(), 28, 150, 1, 2, 3);
    put_ebcdic(b.data(), 76, "LUX.....", 8);
    return b;
  };
  struct Case {
    const char *what;
    void (*change)(unsigned char *);
    NB_ULONG secondary;
  } cases[] = {
      {"valid, class mask", [](unsigned char *) {}, 0},
      {"address", [](unsigned char *b) { put_address(b, 28, 230, 1, 1, 1); }, 0x17FF0000},
      {"mask short of the class", [](unsigned char *b) { put_address(b, 52, 255, 0, 0, 0); }, 0x18FF0000},
      {"template", [](unsigned char *b) { put_ebcdic(b, 76, ".LU", 8); }, 0x19FF0000},
      {"lu name", [](unsigned char *b) { put_ebcdic(b, 84, "9LU", 8); }, 0x1AFF0000},
      {"blank lu name", [](unsigned char *b) { put_ebcdic(b, 84, "", 8); }, 0},
  };
  for (const Case &c : cases) {
    std::vector<unsigned char> b = good();
    c.change(b.data());
    EXPECT_EQ(vmi_validate_mistra_ip_address_map(b.data()), c.secondary == 0 ? 1 : 0) << c.what;
    if (c.secondary) {
      EXPECT_EQ(reinterpret_cast<const VERB_CONTROL_BLOCK *>(b.data())->secondary_rc, c.secondary) << c.what;
    }
  }
}

TEST(Mistra, NamesAndFields) {
  unsigned char result[VMI_LU_NAME_SIZE];
  std::vector<unsigned char> name = ebcdic("LU1", 8), net = ebcdic("APPN", 8);
  // The blank padding of both names is dropped before they are joined with a dot, so the length
  // byte is 4 + 1 + 3 = 8.
  EXPECT_EQ(vmi_create_lu_name(name.data(), net.data(), result), 4);
  EXPECT_EQ(result[0], 8);  // "APPN.LU1"
  std::vector<unsigned char> expect = ebcdic("APPN.LU1", 8);
  EXPECT_EQ(std::memcmp(result + 1, expect.data(), 8), 0);
  // The unused tail must be cleared by the call, as result starts uninitialised.
  for (int i = 9; i < VMI_LU_NAME_SIZE; ++i) EXPECT_EQ(result[i], 0);

  unsigned char def[VMI_DEF_DATA_SIZE];
  vmi_create_def_data(name.data(), def);
  // The name is held here in ASCII with its padding kept, unlike the trimmed result of
  // vmi_ebcdic_to_ascii below.
  EXPECT_EQ(std::string(reinterpret_cast<char *>(def + 48), 8), "LU1     ");
  EXPECT_EQ(def[32], 1);
  EXPECT_EQ(def[272], 0xFF);
  NB_ULONG v;
  std::memcpy(&v, def + 208, 4);
  EXPECT_EQ(v, 0xFFFFFFFFu);

  char text[9];
  std::vector<unsigned char> field = ebcdic("AB", 8);
  vmi_ebcdic_to_ascii(text, field.data(), 8);
  EXPECT_STREQ(text, "AB");
  std::vector<unsigned char> blank = ebcdic("", 8);
  vmi_ebcdic_to_ascii(text, blank.data(), 8);
  EXPECT_STREQ(text, " ");  // the first character always stays
  unsigned char out[4];
  vmi_ascii_to_ebcdic("ABCDEFG", out, 4);  // never more than the field
  EXPECT_EQ(std::vector<unsigned char>(out, out + 4), ebcdic("ABCD", 4));
  // out still holds ABCD, so this also shows that a short text blanks the rest of the field.
  vmi_ascii_to_ebcdic("A", out, 4);
  EXPECT_EQ(std::vector<unsigned char>(out, out + 4), ebcdic("A", 4));
}
