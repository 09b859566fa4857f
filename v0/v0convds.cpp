// Dial strings of SDLC ports and link stations: bytes to editable text and
// back, in the escape form or in hexadecimal.
#include <cctype>
#include <cstring>

#include "platform/base/nba.h"
#include "v0/v0.h"

// Converts dial strings between raw bytes and editable text. Reading starts in
// v0_dialstring_text_to_binary, which sends text with a "0x" prefix to the hexadecimal reader and
// the rest to the escape reader; writing starts in v0_dialstring_binary_to_text, where the caller
// picks the form. This table serves both directions of the escape form: the reader searches it and
// the writer indexes it by byte value, so its order matters. Lengths go in as capacities and come
// out as counts, and a reader that fails leaves the caller's length as it was.
const char *const v0_sdlc_escape_sequences[V0_NUM_ESCAPES] = {
    "/NUL/", "/SOH/", "/STX/", "/ETX/", "/EOT/", "/ENQ/", "/ACK/", "/BEL/", "/BS/",
    "/HT/",  "/LF/",  "/VT/",  "/FF/",  "/CR/",  "/SO/",  "/SI/",  "/DLE/", "/DC1/",
    "/DC2/", "/DC3/", "/DC4/", "/NAK/", "/SYN/", "/ETB/", "/CAN/", "/EM/",  "/SUB/",
    "/ESC/", "/FS/",  "/GS/",  "/RS/",  "/US/",  "/SP/",  "/DEL/"};

namespace {
// Entries 0 to 32 stand at their own byte value; the last, "/DEL/" at 33, stands for 127.
int escape_byte(int index) { return index == 33 ? 127 : index; }

// Gives -1 for a character that is not a hexadecimal digit; both letter cases are accepted.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

// Copies plain characters and decodes what stands between two slashes: nothing for a slash itself,
// a decimal number, or a name from the table. A bad escape is reported at its opening slash,
// counted from 1. Output bytes decoded before a failure stay in the buffer.
NB_USHORT v0_dialstring_ascii_to_binary(unsigned char *binary, NB_USHORT *binary_len,
                                        const char *text, NB_USHORT text_len) {
  const char *input = text;
  unsigned char *output = binary;
  V0_ASSERT(input != NULL);
  V0_ASSERT(output != NULL);
  if (input == nullptr || output == nullptr || binary_len == nullptr) return 1;
  NB_USHORT capacity = *binary_len;
  NB_USHORT out = 0;
  NB_USHORT i = 0;
  while (i < text_len) {
    // Each pass yields exactly one byte, so this single test protects every store below. It comes
    // before the escape is parsed, so a full buffer is reported ahead of a malformed escape.
    if (out >= capacity) return static_cast<NB_USHORT>(text_len + 1);
    if (text[i] != '/') {
      output[out++] = static_cast<unsigned char>(text[i++]);
      continue;
    }
    NB_USHORT open = i;
    NB_USHORT close = static_cast<NB_USHORT>(i + 1);
    while (close < text_len && text[close] != '/') ++close;
    // An escape without a closing slash: in "AB/CR" the slash is at index 2, so 3 is returned.
    if (close >= text_len) return static_cast<NB_USHORT>(open + 1);
    NB_USHORT body = static_cast<NB_USHORT>(open + 1);
    NB_USHORT body_len = static_cast<NB_USHORT>(close - body);
    // "//" is how a literal slash is written.
    if (body_len == 0) {
      output[out++] = '/';
    } else if (text[body] >= '0' && text[body] <= '9') {
      unsigned value = 0;
      for (NB_USHORT k = body; k < close; ++k) {
        char c = text[k];
        // A body that starts with a digit must be digits throughout; "/1A/" is refused.
        if (c < '0' || c > '9') return static_cast<NB_USHORT>(open + 1);
        unsigned d = static_cast<unsigned>(c - '0');
        // Tests before multiplying that the value stays within a byte: after "25" a 5 gives 255
        // and is taken, while a 6 is refused, as is a further digit after 26 or more.
        if (k > body && (value > 25 || (value == 25 && d > 5))) return static_cast<NB_USHORT>(open + 1);
        value = value * 10 + d;
      }
      output[out++] = static_cast<unsigned char>(value);
    } else {
      // The length includes both slashes, as the table entries do: "/CR/" is 4 long and matches
      // entry 13. The match is exact, so "/cr/" is refused.
      std::size_t whole = static_cast<std::size_t>(close - open + 1);
      int found = -1;
      for (int e = 0; e < V0_NUM_ESCAPES; ++e) {
        if (std::strlen(v0_sdlc_escape_sequences[e]) == whole &&
            std::memcmp(v0_sdlc_escape_sequences[e], text + open, whole) == 0) {
          found = e;
          break;
        }
      }
      if (found < 0) return static_cast<NB_USHORT>(open + 1);
      output[out++] = static_cast<unsigned char>(escape_byte(found));
    }
    i = static_cast<NB_USHORT>(close + 1);
  }
  *binary_len = out;
  return 0;
}

// Takes digits in pairs without a "0x" prefix. An empty string succeeds with no bytes.
NB_USHORT v0_dialstring_hex_to_binary(unsigned char *binary, NB_USHORT *binary_len,
                                      const char *hex, NB_USHORT hex_len) {
  const char *input = hex;
  unsigned char *output = binary;
  V0_ASSERT(input != NULL);
  V0_ASSERT(output != NULL);
  if (input == nullptr || output == nullptr || binary_len == nullptr) return 1;
  NB_USHORT capacity = *binary_len;
  NB_USHORT out = 0;
  for (NB_USHORT i = 0; i < hex_len; i = static_cast<NB_USHORT>(i + 2)) {
    if (out >= capacity) return static_cast<NB_USHORT>(hex_len + 1);
    int hi = hex_value(hex[i]);
    // Catches a bad first digit and also a lone last one: "4a7" stores 0x4A, then fails at index 2
    // and returns 3. The length test must precede the read of the second digit.
    if (hi < 0 || i + 1 >= hex_len) return static_cast<NB_USHORT>(i + 1);
    int lo = hex_value(hex[i + 1]);
    // A bad second digit is reported at the position where its pair starts.
    if (lo < 0) return static_cast<NB_USHORT>(i + 1);
    output[out++] = static_cast<unsigned char>((hi << 4) | lo);
  }
  *binary_len = out;
  return 0;
}

// Null text falls through to the escape reader, which rejects it.
NB_USHORT v0_dialstring_text_to_binary(unsigned char *binary, NB_USHORT *binary_len,
                                       const char *text, NB_USHORT text_len) {
  if (text != nullptr && text_len >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    NB_USHORT rc = v0_dialstring_hex_to_binary(binary, binary_len, text + 2,
                                               static_cast<NB_USHORT>(text_len - 2));
    // Moves the position past the prefix: "0x4g" fails at 1 in the digits and so at 3 in the text.
    // The code for a full buffer stays right too, as digit count + 1 + 2 is text length + 1.
    return rc == 0 ? 0 : static_cast<NB_USHORT>(rc + 2);
  }
  return v0_dialstring_ascii_to_binary(binary, binary_len, text, text_len);
}

namespace {
// The characters one byte takes in the text form.
std::size_t ascii_width(unsigned char b) {
  if (b == '/') return 2;
  if (b >= 0x20 && b < 0x7F) return 1;
  if (b < 0x20 || b == 0x7F) return std::strlen(v0_sdlc_escape_sequences[b == 0x7F ? 33 : b]);
  // Bytes from 0x80 up take a slash, three digits and a slash.
  return 5;
}
}  // namespace

void v0_dialstring_binary_to_ascii(char *ascii, NB_USHORT *ascii_len, const unsigned char *binary,
                                   NB_USHORT binary_len) {
  // The room needed, counted in size_t: it can pass what 16 bits hold.
  std::size_t needed = 0;
  for (NB_USHORT i = 0; i < binary_len; ++i) needed += ascii_width(binary[i]);
  // A text that begins with "0x" would read back as hexadecimal: its leading
  // 0 is written as the decimal escape "/048/", so that the text gives the
  // same bytes again.
  const bool reads_as_hex = binary_len >= 2 && binary[0] == '0' && (binary[1] == 'x' || binary[1] == 'X');
  // The leading 0 was counted as one character and takes five: "0x1" needs 3 + 4 = 7, for
  // "/048/x1".
  if (reads_as_hex) needed += 4;
  V0_ASSERT(*ascii_len >= needed);
  // When the room is too small nothing is written and the length becomes 0.
  if (*ascii_len < needed) {
    *ascii_len = 0;
    return;
  }
  NB_USHORT out = 0;
  for (NB_USHORT i = 0; i < binary_len; ++i) {
    unsigned char b = binary[i];
    if (i == 0 && reads_as_hex) {
      std::memcpy(ascii + out, "/048/", 5);
      out = static_cast<NB_USHORT>(out + 5);
    } else if (b == '/') {
      ascii[out++] = '/';
      ascii[out++] = '/';
    } else if (b >= 0x20 && b < 0x7F) {
      // A blank is written as itself, although the reader also accepts "/SP/".
      ascii[out++] = static_cast<char>(b);
    } else if (b < 0x20 || b == 0x7F) {
      const char *e = v0_sdlc_escape_sequences[b == 0x7F ? 33 : b];
      std::size_t len = std::strlen(e);
      std::memcpy(ascii + out, e, len);
      out = static_cast<NB_USHORT>(out + len);
    } else {
      // Three digits, one at a time: 156 gives 1, 5 and 6, so "/156/".
      ascii[out++] = '/';
      ascii[out++] = static_cast<char>('0' + b / 100);
      ascii[out++] = static_cast<char>('0' + (b / 10) % 10);
      ascii[out++] = static_cast<char>('0' + b % 10);
      ascii[out++] = '/';
    }
  }
  *ascii_len = out;
}

// Writes two lower-case digits for a byte, high half first, and no prefix; 0x4A becomes "4a".
void v0_dialstring_binary_to_hex(char *hex, NB_USHORT *hex_len, const unsigned char *binary,
                                 NB_USHORT binary_len) {
  const std::size_t needed = 2 * static_cast<std::size_t>(binary_len);
  V0_ASSERT(*hex_len >= needed);
  if (*hex_len < needed) {
    *hex_len = 0;
    return;
  }
  static const char digits[] = "0123456789abcdef";
  for (NB_USHORT i = 0; i < binary_len; ++i) {
    hex[2 * i] = digits[binary[i] >> 4];
    hex[2 * i + 1] = digits[binary[i] & 0x0F];
  }
  *hex_len = static_cast<NB_USHORT>(needed);
}

void v0_dialstring_binary_to_text(char *text, NB_USHORT *text_len, const unsigned char *binary,
                                  NB_USHORT binary_len, bool as_hex) {
  if (!as_hex) {
    v0_dialstring_binary_to_ascii(text, text_len, binary, binary_len);
    return;
  }
  // Two characters for each byte and two for the prefix, computed in size_t because the sum can
  // exceed 16 bits.
  const std::size_t needed = 2 * static_cast<std::size_t>(binary_len) + 2;
  V0_ASSERT(*text_len >= needed);
  if (*text_len < needed) {
    *text_len = 0;
    return;
  }
  text[0] = '0';
  text[1] = 'x';
  // The room left after the prefix; the test above ensures that this does not go below 0 and that
  // the digits fit.
  NB_USHORT hex_len = static_cast<NB_USHORT>(*text_len - 2);
  v0_dialstring_binary_to_hex(text + 2, &hex_len, binary, binary_len);
  *text_len = static_cast<NB_USHORT>(hex_len + 2);
}
