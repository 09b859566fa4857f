// Dial strings: an input is one byte of options then the bytes.  Bytes go
// to their text form (plain or 0x hexadecimal) with exactly the room they
// need and with one byte less, and back: the room must be respected, and
// the text form must give the same bytes again.  The same input as text is
// converted to bytes with a small capacity, which must be respected too.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "v0/v0.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size == 0 || size > 65536) return 0;
  const bool as_hex = (data[0] & 1) != 0;
  const unsigned char *bytes = data + 1;
  const NB_USHORT n = static_cast<NB_USHORT>(size - 1);
  // The room the text needs: the largest form of a byte is 5 characters.
  std::vector<char> text(5u * n + 2 + 16, '#');
  NB_USHORT len = static_cast<NB_USHORT>(5u * n + 2);
  v0_dialstring_binary_to_text(text.data(), &len, bytes, n, as_hex);
  if (len > 5u * n + 2) std::abort();
  for (std::size_t i = 5u * n + 2; i < text.size(); ++i)
    if (text[i] != '#') std::abort();  // written past its room
  if (n > 0 && len > 0) {
    // With one character too few, nothing is written past the room.
    std::vector<char> small(len + 16, '#');
    NB_USHORT less = static_cast<NB_USHORT>(len - 1);
    v0_dialstring_binary_to_text(small.data(), &less, bytes, n, as_hex);
    for (std::size_t i = static_cast<std::size_t>(len) - 1; i < small.size(); ++i)
      if (small[i] != '#') std::abort();
    // Back to bytes.
    std::vector<unsigned char> back(n + 16, 0);
    NB_USHORT back_len = n;
    if (v0_dialstring_text_to_binary(back.data(), &back_len, text.data(), len) != 0) std::abort();
    if (back_len != n || std::memcmp(back.data(), bytes, n) != 0) std::abort();
  }
  // The input as text, into a small buffer.
  std::vector<unsigned char> out(8 + 16, 0xA5);
  NB_USHORT cap = 8;
  v0_dialstring_text_to_binary(out.data(), &cap, reinterpret_cast<const char *>(bytes), n);
  if (cap > 8) std::abort();
  for (std::size_t i = 8; i < out.size(); ++i)
    if (out[i] != 0xA5) std::abort();
  return 0;
}
