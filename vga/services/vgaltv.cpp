// The LTV container of TP load information (vgaltv.h).
#include "vga/services/vgaltv.h"

#include <cstdlib>
#include <cstring>

#include "platform/base/nba.h"
#include "vga/frame/vgafrm.h"

namespace {
// Keeps a packed sequence of length-type-data entries in one malloc block and adds, removes, finds
// and compares them by type. Reading walks from entry to entry by their lengths, and each step is
// checked by sound_entry before it is trusted. Adding may move the block, so callers must go on
// with the returned pointer. Sizes are worked out in size_t and narrowed to the 16-bit header
// fields only after a limit check.
constexpr std::size_t kHeader = 3;  // an entry's length and type

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
std::size_t round_up4(std::size_t n) { return (n + 3) & ~static_cast<std::size_t>(3); }

// Read byte by byte, because an entry may start at an odd address and its order is fixed: bytes 01
// 02 give 258 on any machine.
NB_USHORT entry_length(const unsigned char *p) {
  return static_cast<NB_USHORT>((static_cast<unsigned>(p[0]) << 8) | p[1]);
}

// The entry at offset within the sequence is sound (at least its header,
// not past the end); a broken one is reported and ends the walk.
bool sound_entry(const unsigned char *start, std::size_t offset, std::size_t end) {
  // Comes first because the length may be read only when the 3 header bytes lie inside the
  // sequence.
  if (offset + kHeader > end) {
    v0_assert(__FILE__, __LINE__, "check_ltv + ltv_length <= end_ltv");
    return false;
  }
  const std::size_t len = entry_length(start + offset);
  // A length of 0 would keep a walk on the same entry for ever.
  if (len < kHeader) {
    v0_assert(__FILE__, __LINE__, "ltv_length >= sizeof(NB_USHORT) + sizeof(NB_BYTE)");
    return false;
  }
  if (offset + len > end) {
    v0_assert(__FILE__, __LINE__, "check_ltv + ltv_length <= end_ltv");
    return false;
  }
  return true;
}

bool sound_header(const VGA_LTV_DATA *data) {
  if (data->alloc_size < VGA_LTV_HEADER_SIZE + static_cast<std::size_t>(data->ltv_length)) {
    v0_assert(__FILE__, __LINE__, "alloc_size >= sizeof(VGA_LTV_DATA) + ltv_length");
    return false;
  }
  return true;
}
}  // namespace

VGA_LTV_DATA *vga_new_ltv_data(const unsigned char *bytes, NB_USHORT length) {
  const std::size_t size = round_up4(VGA_LTV_HEADER_SIZE + static_cast<std::size_t>(length));
  // The rounded size is what counts: 65,528 bytes of entries give 65,532 and pass, while 65,529
  // round up to 65,536 and are refused.
  if (size > VGA_LTV_MAX_ALLOC) {
    // 65,532 bytes of entries and more do not fit the 16-bit allocation size.
    v0_assert(__FILE__, __LINE__, "alloc_size >= sizeof(VGA_LTV_DATA) + ltv_length");
    return nullptr;
  }
  auto *data = static_cast<VGA_LTV_DATA *>(std::malloc(size));
  if (data == nullptr) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return nullptr;
  }
  data->alloc_size = static_cast<NB_USHORT>(size);
  data->ltv_length = length;
  if (length != 0 && bytes != nullptr) std::memcpy(vga_ltv_entries(data), bytes, length);
  return data;
}

void vga_free_ltv_data(VGA_LTV_DATA *data) { std::free(data); }

NB_USHORT vga_ltv_fits(const VGA_LTV_DATA *data, std::size_t data_length) {
  if (data == nullptr) return 0;
  // An empty container can take 65,528 bytes of data: 4 + 0 + 3 + 65,528 is exactly 65,535.
  return VGA_LTV_HEADER_SIZE + static_cast<std::size_t>(data->ltv_length) + kHeader + data_length <=
                 VGA_LTV_MAX_ALLOC
             ? 1
             : 0;
}

// The value must not point into the container itself, since growing may free the block it lies in.
VGA_LTV_DATA *vga_add_ltv_data(VGA_LTV_DATA *data, NB_UCHAR type, const void *value, std::size_t data_length) {
  V0_ASSERT(data != nullptr);
  if (data == nullptr) return nullptr;
  if (!sound_header(data)) return data;
  // Sizes are computed in size_t: nothing wraps, and an entry that would
  // take the container past its 16-bit sizes is refused.
  const std::size_t entry = kHeader + data_length;
  const std::size_t new_length = static_cast<std::size_t>(data->ltv_length) + entry;
  if (!vga_ltv_fits(data, data_length)) {
    v0_assert(__FILE__, __LINE__, "new_ltv_data_length >= ltv_data->ltv_length");
    return data;
  }
  if (data->alloc_size < VGA_LTV_HEADER_SIZE + new_length) {
    // The 256 spare bytes let several later adds go without another realloc. Adding 10 bytes to an
    // empty 4-byte container needs 4 + 13 = 17, rounded to 20, so 276 are allocated.
    std::size_t size = round_up4(VGA_LTV_HEADER_SIZE + new_length) + 256;
    // The capped size is still enough, because vga_ltv_fits has already accepted this entry.
    if (size > VGA_LTV_MAX_ALLOC) size = VGA_LTV_MAX_ALLOC;
    auto *grown = static_cast<VGA_LTV_DATA *>(std::realloc(data, size));
    // A failed realloc leaves the old block valid, so the caller still owns it unchanged.
    if (grown == nullptr) {
      VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
      return data;
    }
    data = grown;
    data->alloc_size = static_cast<NB_USHORT>(size);
  }
  // Worked out only now, as the block may have moved.
  unsigned char *p = vga_ltv_entries(data) + data->ltv_length;
  // The stored length includes the header: 10 bytes of data are written as 00 0D.
  p[0] = static_cast<unsigned char>(entry >> 8);
  p[1] = static_cast<unsigned char>(entry & 0xFF);
  p[2] = type;
  if (data_length != 0) std::memcpy(p + kHeader, value, data_length);
  data->ltv_length = static_cast<NB_USHORT>(new_length);
  V0_ASSERT(data->alloc_size >= VGA_LTV_HEADER_SIZE + data->ltv_length);
  return data;
}

VGA_LTV_DATA *vga_del_ltv_data(VGA_LTV_DATA *data, NB_UCHAR type) {
  if (data == nullptr) return nullptr;
  if (!sound_header(data)) return data;
  unsigned char *start = vga_ltv_entries(data);
  const std::size_t end = data->ltv_length;
  // Kept entries slide down from read to write; write never passes read, so nothing is overwritten
  // before it has been read.
  std::size_t read = 0, write = 0;
  while (read < end) {
    if (!sound_entry(start, read, end)) {
      // The broken rest is dropped: nothing past it can be read safely.
      break;
    }
    const std::size_t len = entry_length(start + read);
    if (start[read + 2] != type) {
      // The two areas can overlap when the gap is shorter than the entry, hence memmove.
      if (write != read) std::memmove(start + write, start + read, len);
      write += len;
    }
    read += len;
  }
  // Only the used length shrinks; the allocation stays for later adds.
  data->ltv_length = static_cast<NB_USHORT>(write);
  V0_ASSERT(data->alloc_size >= VGA_LTV_HEADER_SIZE + data->ltv_length);
  return data;
}

VGA_LTV_DATA *vga_set_ltv_data(VGA_LTV_DATA *data, NB_UCHAR type, const void *value, std::size_t data_length) {
  // Deleting first makes room for the new entry, which therefore ends up last in the sequence,
  // whatever place the old one had.
  data = vga_del_ltv_data(data, type);
  if (data != nullptr && data_length != 0) data = vga_add_ltv_data(data, type, value, data_length);
  return data;
}

NB_USHORT vga_find_ltv(const VGA_LTV_DATA *data, NB_UCHAR type, NB_USHORT from_start, NB_USHORT *offset,
                       const unsigned char **value, NB_USHORT *data_length) {
  *value = nullptr;
  *data_length = 0;
  if (data == nullptr) {
    *offset = 0;
    return 0;
  }
  const unsigned char *start = vga_ltv_entries(data);
  const std::size_t end = data->ltv_length;
  std::size_t at = from_start ? 0 : *offset;
  // When continuing, the entry at *offset is the one found before, so it is stepped over once
  // without being compared. *offset must be the start of an entry.
  bool skip = !from_start;
  // An unsound entry ends the search as not found. A further call then starts at the end and finds
  // nothing either.
  while (at < end && sound_entry(start, at, end)) {
    const std::size_t len = entry_length(start + at);
    if (!skip && start[at + 2] == type) {
      *offset = static_cast<NB_USHORT>(at);
      *value = start + at + kHeader;
      *data_length = static_cast<NB_USHORT>(len - kHeader);
      return 1;
    }
    skip = false;
    at += len;
  }
  *offset = data->ltv_length;
  return 0;
}

void vga_get_ltv_data(const VGA_LTV_DATA *data, NB_UCHAR type, void *buffer, NB_USHORT *length,
                      std::size_t maximum) {
  NB_USHORT offset = 0, have = 0;
  const unsigned char *value = nullptr;
  *length = 0;
  if (!vga_find_ltv(data, type, 1, &offset, &value, &have)) return;
  // Longer data is cut without notice: 20 bytes with a maximum of 8 give a length of 8.
  const std::size_t n = have < maximum ? have : maximum;
  if (n != 0) std::memcpy(buffer, value, n);
  *length = static_cast<NB_USHORT>(n);
}

NB_USHORT vga_ltv_same_entries(const VGA_LTV_DATA *a, const VGA_LTV_DATA *b, NB_UCHAR type) {
  NB_USHORT oa = 0, ob = 0, la = 0, lb = 0;
  const unsigned char *va = nullptr, *vb = nullptr;
  NB_USHORT fa = vga_find_ltv(a, type, 1, &oa, &va, &la);
  NB_USHORT fb = vga_find_ltv(b, type, 1, &ob, &vb, &lb);
  while (fa && fb) {
    if (la != lb || (la != 0 && std::memcmp(va, vb, la) != 0)) return 0;
    fa = vga_find_ltv(a, type, 0, &oa, &va, &la);
    fb = vga_find_ltv(b, type, 0, &ob, &vb, &lb);
  }
  // Equal only if both ran out together; a container with one more entry leaves one flag at 1. Two
  // null containers count as the same, and entries of other types in between do not matter.
  return fa == fb ? 1 : 0;
}
