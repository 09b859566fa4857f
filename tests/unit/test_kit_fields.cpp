// The dialog kit's field helpers without X: text copied into fixed-width
// fields a whole character at a time, hexadecimal fields that refuse any
// character that is not a digit, and the helpers the hexadecimal fields of
// the dialogs read through.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"

namespace {

TEST(KitText, CopiesWholeCharactersAndPads) {
  struct Case {
    const char *text;
    std::size_t size;
    char pad;
    const char *want;  // the size bytes written (terminated here for the comparison)
    std::size_t copied;
  } cases[] = {
      {"LUA", 8, ' ', "LUA     ", 3},
      {"LONGERNAME", 8, ' ', "LONGERNA", 8},
      {"", 4, ' ', "    ", 0},
      // Two-byte characters: four fit in eight bytes; the fifth is left out whole.
      {"\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84", 8, ' ', "\xC3\x84\xC3\x84\xC3\x84\xC3\x84", 8},
      // A three-byte character that would straddle the end is not split.
      {"ABCDEF\xE2\x82\xAC", 8, ' ', "ABCDEF  ", 6},
      {"ABCDEFG\xC3\x84", 8, '\0', "ABCDEFG", 7},
      // A four-byte character in a 31-byte description.
      {"\xF0\x9F\x98\x80", 3, ' ', "   ", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    char out[64];
    std::memset(out, 'X', sizeof out);
    EXPECT_EQ(vga_kit_copy_text(out, c.size, c.text, c.pad), c.copied);
    const std::size_t want_len = std::strlen(c.want);
    EXPECT_EQ(std::string(out, want_len), std::string(c.want));
    if (c.pad == '\0') {
      EXPECT_EQ(out[want_len], '\0') << "terminated when it fits";
    } else {
      EXPECT_EQ(want_len, c.size);
      EXPECT_EQ(out[c.size], 'X') << "nothing written past the field";
    }
  }
}

TEST(KitText, HexadecimalFieldsRefuseAnyOtherCharacter) {
  for (const char *good : {"", "0", "1F", "abcdef", "ABCDEF0123456789"}) EXPECT_EQ(vga_kit_hex_digits(good), 1) << good;
  for (const char *bad : {"1G", "G1", " 1", "1 ", "0x1F", "-1", "1\xC3\x84"}) EXPECT_EQ(vga_kit_hex_digits(bad), 0) << bad;
  // The readers of hexadecimal fields agree: "1G" is no byte 0x01.
  unsigned char bytes[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_LT(vga_hex_text_to_bytes("1G", bytes, 4), 0);
  EXPECT_EQ(bytes[0], 0xEE);
  unsigned char tp[64];
  EXPECT_EQ(vga_parse_hex_tp_name("1G", tp), 0);
  unsigned char node_id[4];
  EXPECT_NE(vga_node_id_from_text("05G", "00001", node_id), VGA_NODE_ID_OK);
  EXPECT_NE(vga_node_id_from_text("05D", "0000G", node_id), VGA_NODE_ID_OK);
}

TEST(KitText, WipingLeavesNothingOfASecret) {
  char secret[16] = "PASSWORD";
  vga_kit_wipe(secret, sizeof secret);
  for (char c : secret) EXPECT_EQ(c, '\0');
}

}  // namespace
