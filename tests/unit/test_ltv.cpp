// The LTV container of TP load information without X: sizes and growth,
// entry bytes (big-endian lengths counting the header), removal by type,
// the walk of one type, copies without a NUL, unknown types carried, and
// the broken and oversized cases refused without touching memory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/harness/xombtest.h"
#include "vga/services/vgaltv.h"

namespace {

std::vector<unsigned char> entries_of(const VGA_LTV_DATA *d) {
  const unsigned char *p = vga_ltv_entries(d);
  return std::vector<unsigned char>(p, p + d->ltv_length);
}

// One entry as the node carries it, built by hand.
std::vector<unsigned char> entry(unsigned type, const std::string &text) {
  const std::size_t len = text.size() + 3;
  std::vector<unsigned char> e = {static_cast<unsigned char>(len >> 8), static_cast<unsigned char>(len & 0xFF),
                                  static_cast<unsigned char>(type)};
  e.insert(e.end(), text.begin(), text.end());
  return e;
}
std::vector<unsigned char> cat(std::initializer_list<std::vector<unsigned char>> parts) {
  std::vector<unsigned char> out;
  for (const auto &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

struct Holder {
  VGA_LTV_DATA *d;
  explicit Holder(const std::vector<unsigned char> &bytes)
      : d(vga_new_ltv_data(bytes.empty() ? nullptr : bytes.data(), static_cast<NB_USHORT>(bytes.size()))) {}
  ~Holder() { vga_free_ltv_data(d); }
};

TEST(LtvContainer, NewContainersAreRoundedUpToFourBytes) {
  const struct {
    std::size_t length;
    NB_USHORT alloc;
  } cases[] = {{0, 4}, {5, 12}, {8, 12}, {9, 16}};
  for (const auto &c : cases) {
    std::vector<unsigned char> bytes(c.length, 0x41);
    Holder h(bytes);
    ASSERT_NE(h.d, nullptr);
    EXPECT_EQ(h.d->alloc_size, c.alloc) << c.length;
    EXPECT_EQ(h.d->ltv_length, c.length);
    EXPECT_EQ(entries_of(h.d), bytes);
  }
}

TEST(LtvContainer, AppendGrowsWithSlackAndWritesTheEntryBigEndian) {
  Holder h({});
  ASSERT_EQ(h.d->alloc_size, 4);
  h.d = vga_add_ltv_data(h.d, VGA_LTV_TYPE_PATH, "/opt/tp/tp", 10);
  EXPECT_EQ(h.d->alloc_size, 276);  // round_up4(4 + 13) + 256
  EXPECT_EQ(h.d->ltv_length, 13);
  EXPECT_EQ(entries_of(h.d), hex_bytes("00 0d 01 2f 6f 70 74 2f 74 70 2f 74 70"));
  // A second entry fits the slack: no reallocation, appended directly.
  h.d = vga_add_ltv_data(h.d, VGA_LTV_TYPE_ENV, "A=1", 3);
  EXPECT_EQ(h.d->alloc_size, 276);
  EXPECT_EQ(entries_of(h.d), cat({entry(1, "/opt/tp/tp"), hex_bytes("00 06 06 41 3d 31")}));
  // Data longer than 255 bytes: the length's high byte comes first.
  std::string long_text(300, 'x');
  h.d = vga_add_ltv_data(h.d, 9, long_text.data(), long_text.size());
  const std::vector<unsigned char> all = entries_of(h.d);
  ASSERT_EQ(all.size(), 13u + 6u + 303u);
  EXPECT_EQ(all[19], 0x01);
  EXPECT_EQ(all[20], 0x2F);  // 303 = 0x012F
  EXPECT_EQ(all[21], 9);
}

TEST(LtvContainer, SetAndDeleteWorkByTypeAndKeepOtherEntriesInOrder) {
  const auto p = entry(1, "/bin/tp"), a = entry(2, "-x"), e1 = entry(6, "A=1"), e2 = entry(6, "B=2"),
             unknown = entry(42, "kept");
  Holder h(cat({p, e1, a, unknown, e2}));
  h.d = vga_del_ltv_data(h.d, VGA_LTV_TYPE_ENV);
  EXPECT_EQ(entries_of(h.d), cat({p, a, unknown}));
  EXPECT_EQ(h.d->ltv_length, p.size() + a.size() + unknown.size());
  const NB_USHORT alloc = h.d->alloc_size;
  // Setting type 1 to nothing removes it and adds nothing; the allocation never shrinks.
  h.d = vga_set_ltv_data(h.d, VGA_LTV_TYPE_PATH, "", 0);
  EXPECT_EQ(entries_of(h.d), cat({a, unknown}));
  EXPECT_EQ(h.d->alloc_size, alloc);
  // Setting it again appends it after the others.
  h.d = vga_set_ltv_data(h.d, VGA_LTV_TYPE_PATH, "/new", 4);
  EXPECT_EQ(entries_of(h.d), cat({a, unknown, entry(1, "/new")}));
  EXPECT_EQ(vga_del_ltv_data(nullptr, 1), nullptr);
}

TEST(LtvContainer, FindWalksOneTypeInOrderAndEndsAtTheLength) {
  Holder h(cat({entry(1, "/p"), entry(6, "A=1"), entry(2, "x"), entry(6, "B=22")}));
  NB_USHORT offset = 99, len = 0;
  const unsigned char *value = nullptr;
  ASSERT_EQ(vga_find_ltv(h.d, 6, 1, &offset, &value, &len), 1);
  EXPECT_EQ(offset, 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(value), len), "A=1");
  ASSERT_EQ(vga_find_ltv(h.d, 6, 0, &offset, &value, &len), 1);
  EXPECT_EQ(offset, 15);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(value), len), "B=22");
  EXPECT_EQ(vga_find_ltv(h.d, 6, 0, &offset, &value, &len), 0);
  EXPECT_EQ(offset, h.d->ltv_length);
  EXPECT_EQ(value, nullptr);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(vga_find_ltv(nullptr, 6, 1, &offset, &value, &len), 0);
  EXPECT_EQ(offset, 0);
}

TEST(LtvContainer, GetCopiesAtMostTheMaximumWithoutANul) {
  Holder h(cat({entry(2, "abcdef")}));
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  NB_USHORT len = 0;
  vga_get_ltv_data(h.d, 2, buffer, &len, 4);
  EXPECT_EQ(len, 4);
  EXPECT_EQ(std::string(buffer, 5), "abcd#");
  vga_get_ltv_data(h.d, 3, buffer, &len, 8);
  EXPECT_EQ(len, 0);
  vga_get_ltv_data(nullptr, 2, buffer, &len, 8);
  EXPECT_EQ(len, 0);
}

TEST(LtvContainer, BrokenEntriesStopTheWalksAndAreReported) {
  const struct {
    const char *what;
    std::vector<unsigned char> bytes;
  } cases[] = {
      {"a length below the header", cat({entry(1, "/p"), hex_bytes("00 02 06")})},
      {"an entry past the end", cat({entry(1, "/p"), hex_bytes("00 09 06 41 3d")})},
  };
  for (const auto &c : cases) {
    Holder h(c.bytes);
    NB_USHORT offset = 0, len = 0;
    const unsigned char *value = nullptr;
    EXPECT_EQ(vga_find_ltv(h.d, 6, 1, &offset, &value, &len), 0) << c.what;
    EXPECT_FALSE(assertion_texts(take_records()).empty()) << c.what;
    // Deleting keeps what stood before the broken entry and drops the rest.
    h.d = vga_del_ltv_data(h.d, 2);
    EXPECT_EQ(entries_of(h.d), entry(1, "/p")) << c.what;
    EXPECT_FALSE(assertion_texts(take_records()).empty()) << c.what;
  }
}

TEST(LtvContainer, AnAppendPastTheSixteenBitSizesIsRefused) {
  Holder h({});
  // Grow close to the limit with large entries.
  std::vector<char> big(60000, 'v');
  h.d = vga_add_ltv_data(h.d, 9, big.data(), big.size());
  ASSERT_EQ(h.d->ltv_length, 60003);
  EXPECT_LE(h.d->alloc_size, 0xFFFF);
  EXPECT_GE(h.d->alloc_size, 4 + 60003);
  EXPECT_TRUE(take_records().empty());
  // 5,600 more bytes would take the container past 65,535: refused, unchanged.
  std::vector<char> more(5600, 'w');
  EXPECT_EQ(vga_ltv_fits(h.d, more.size()), 0);
  VGA_LTV_DATA *before = h.d;
  h.d = vga_add_ltv_data(h.d, 9, more.data(), more.size());
  EXPECT_EQ(h.d, before);
  EXPECT_EQ(h.d->ltv_length, 60003);
  EXPECT_FALSE(assertion_texts(take_records()).empty());
  // What still fits goes in, up to the last byte the sizes can hold.
  const std::size_t room = 0xFFFF - 4 - 60003 - 3;
  EXPECT_EQ(vga_ltv_fits(h.d, room), 1);
  EXPECT_EQ(vga_ltv_fits(h.d, room + 1), 0);
  h.d = vga_add_ltv_data(h.d, 9, more.data(), room);
  EXPECT_EQ(h.d->ltv_length, 0xFFFF - 4);
  EXPECT_EQ(h.d->alloc_size, 0xFFFF);
  EXPECT_TRUE(take_records().empty());
}

TEST(LtvContainer, SameEntriesComparesOneTypeInOrder) {
  Holder a(cat({entry(6, "A=1"), entry(1, "/p"), entry(6, "B=2")}));
  Holder b(cat({entry(1, "/q"), entry(6, "A=1"), entry(6, "B=2")}));
  Holder c(cat({entry(6, "B=2"), entry(6, "A=1")}));
  Holder d(cat({entry(6, "A=1")}));
  EXPECT_EQ(vga_ltv_same_entries(a.d, b.d, 6), 1);
  EXPECT_EQ(vga_ltv_same_entries(a.d, b.d, 1), 0);
  EXPECT_EQ(vga_ltv_same_entries(a.d, c.d, 6), 0);
  EXPECT_EQ(vga_ltv_same_entries(a.d, d.d, 6), 0);
}

}  // namespace
