// Field input filters and field checks, and the widget and window utilities.
#include <Xm/CascadeB.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/ScrollBar.h>
#include <Xm/SelectioB.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/base/nba.h"
#include "vappn/ntlcomn.h"
#include "vga/frame/vgacb.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgautil.h"

// ================================================================ pure helpers

void vga_strip_spaces(char *text) {
  // Only blanks are cut, by writing terminators backwards from the end, so a text of nothing but
  // blanks becomes empty. Tabs and other white space stay.
  std::size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
}

// The fill starts at the first terminator and runs to the end of the buffer, so the result is a
// fixed-length field with no terminator. With a length of 8 and "AB", six fill characters follow
// the "AB". A buffer that holds no terminator is left as it is.
void vga_pad_buffer(char *buffer, std::size_t length, char c) {
  for (std::size_t i = 0; i < length; ++i) {
    if (buffer[i] == '\0') {
      std::memset(buffer + i, c, length - i);
      return;
    }
  }
}

namespace {
// The character comes in unsigned so that bytes above 0x7F are not taken for negative values below
// 0x20; those bytes are accepted. The slash is the one character whose fate depends on the caller,
// for path names as against plain file names.
bool bad_filename_char(unsigned char c, bool slash_allowed) {
  return c == '\\' || c == '"' || c == '\'' || c < 0x20 || c == ' ' || c == 0x7F || (c == '/' && !slash_allowed);
}

std::string upper(const std::string &s) {
  std::string out = s;
  for (char &c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The conversion works in place, so it is given a copy and the caller's text stays in local
// characters. An empty text passes at once, with nothing converted or checked.
bool ebcdic_ok(NB_USHORT type, const std::string &text) {
  if (text.empty()) return true;
  std::string e = text;
  nba_local_to_ebcdic(&e[0], static_cast<NB_USHORT>(e.size()));
  return nba_check_ebcdic(type, e.data(), static_cast<NB_USHORT>(e.size()));
}
}  // namespace

// Stops at the length or at the first terminator, whichever comes first, so a fixed-length field
// and a short string both work. An empty text passes.
NB_USHORT vga_check_filename_chars(const char *text, std::size_t length, NB_USHORT slash_allowed) {
  for (std::size_t i = 0; i < length && text[i]; ++i) {
    if (bad_filename_char(static_cast<unsigned char>(text[i]), slash_allowed)) return 0;
  }
  return 1;
}

// Lays out network, period and name in 17 bytes (8 + 1 + 8), filled up with blanks and converted
// as one piece. "NETA" and "LU1" give "NETA.LU1" and nine blanks. Longer parts are cut to 8
// characters. When either part is empty the result is 0 and fq is not touched.
NB_USHORT vga_build_fq_name_text(const char *network, const char *name, unsigned char *fq) {
  std::size_t nl = std::min<std::size_t>(std::strlen(network), 8);
  std::size_t ml = std::min<std::size_t>(std::strlen(name), 8);
  if (nl == 0 || ml == 0) return 0;
  char text[18];
  std::memset(text, ' ', 17);
  std::memcpy(text, network, nl);
  text[nl] = '.';
  std::memcpy(text + nl + 1, name, ml);
  std::memcpy(fq, text, 17);
  nba_local_to_ebcdic(fq, 17);
  return 1;
}

// Differs from vga_build_fq_name_text in accepting missing parts: both empty give 17 EBCDIC
// blanks, and a network alone is stored by itself. A name without a network is still refused.
NB_USHORT vga_buildw_fq_name_text(const char *network, const char *name, unsigned char *fq) {
  std::size_t nl = std::min<std::size_t>(std::strlen(network), 8);
  std::size_t ml = std::min<std::size_t>(std::strlen(name), 8);
  if (nl == 0 && ml == 0) {
    std::memset(fq, NTL_EBCDIC_BLANK, 17);
    return 1;
  }
  if (nl == 0) return 0;
  // A network by itself is written without a period. vga_getw_fq_net_name relies on that: finding
  // no period, it reads the whole field as the network name.
  if (ml == 0) {
    char text[17];
    std::memset(text, ' ', 17);
    std::memcpy(text, network, nl);
    std::memcpy(fq, text, 17);
    nba_local_to_ebcdic(fq, 17);
    return 1;
  }
  return vga_build_fq_name_text(network, name, fq);
}

// Gives the part after the first period, without its trailing blanks, or an empty string when
// there is no period. The output needs room for 9 bytes.
void vga_get_fq_name(char *out, const unsigned char *fq) {
  out[0] = '\0';
  for (int i = 0; i < 17; ++i) {
    if (fq[i] == NTL_EBCDIC_PERIOD) {
      // 16 - i is the number of bytes left after the period. With the period at index 4 there are
      // 12, cut to 8; with it at index 12 only 4 are left, and the copy must not run past the
      // field.
      int n = std::min(8, 16 - i);
      std::memcpy(out, fq + i + 1, static_cast<std::size_t>(n));
      out[n] = '\0';
      nba_ebcdic_to_local(out, static_cast<NB_USHORT>(n));
      vga_strip_spaces(out);
      return;
    }
  }
}

// Looks for the period no further than index 8, as a network name has at most 8 characters. That
// bound also keeps the output within 9 bytes. Without a period there the output is empty.
void vga_get_fq_net_name(char *out, const unsigned char *fq) {
  out[0] = '\0';
  for (int i = 0; i < 17 && i <= 8; ++i) {
    if (fq[i] == NTL_EBCDIC_PERIOD) {
      std::memcpy(out, fq, static_cast<std::size_t>(i));
      out[i] = '\0';
      nba_ebcdic_to_local(out, static_cast<NB_USHORT>(i));
      return;
    }
  }
}

// Reads what vga_buildw_fq_name_text stores. With a period in the first nine bytes the work goes
// to vga_get_fq_net_name; without one the field is taken as a network name alone, and a blank
// field gives an empty string.
void vga_getw_fq_net_name(char *out, const unsigned char *fq) {
  for (int i = 0; i < 17 && i <= 8; ++i) {
    if (fq[i] == NTL_EBCDIC_PERIOD) {
      vga_get_fq_net_name(out, fq);
      return;
    }
  }
  char text[18];
  std::memcpy(text, fq, 17);
  text[17] = '\0';
  nba_ebcdic_to_local(text, 17);
  vga_strip_spaces(text);
  V0_ASSERT(NB_STRLEN(text) <= 8);
  // Cutting at 8 keeps the copy below within 9 bytes, whatever the 17 bytes held.
  text[8] = '\0';
  std::memcpy(out, text, std::strlen(text) + 1);
}

// Writes the 64-byte name either as local text without trailing blanks or as pairs of hexadecimal
// digits. The digits are those of the EBCDIC bytes as stored, not of the converted text;
// with_message matters only for the hexadecimal form.
void vga_format_tp_name(char *out, std::size_t out_size, const unsigned char *tp_name, NB_USHORT hex,
                        NB_USHORT with_message) {
  if (!hex) {
    char text[65];
    std::memcpy(text, tp_name, 64);
    text[64] = '\0';
    nba_ebcdic_to_local(text, 64);
    vga_strip_spaces(text);
    nb_sprintf(out, out_size, "%s", text);
    return;
  }
  // Finds the last byte that is not blank, so trailing blanks are dropped but blanks inside the
  // name are shown as digits. As the search starts from 0, an all-blank name still shows its first
  // byte.
  int last = 0;
  for (int i = 0; i < 64; ++i) {
    if (tp_name[i] != NTL_EBCDIC_BLANK) last = i;
  }
  // The longest name needs 2 * 64 digits and a terminator, 129 bytes.
  char digits[130];
  static const char hexd[] = "0123456789ABCDEF";
  int n = 0;
  for (int i = 0; i <= last; ++i) {
    digits[n++] = hexd[tp_name[i] >> 4];
    digits[n++] = hexd[tp_name[i] & 0xF];
  }
  digits[n] = '\0';
  if (with_message) {
    vga_print_msg(out, out_size, vga_msg(VMSG(1449)), "s", digits);
  } else {
    nb_sprintf(out, out_size, "%s", digits);
  }
}

// The reverse of the hexadecimal form: each pair of digits becomes one byte, and the rest of the
// 64 stays EBCDIC blank. "C1C2" gives 0xC1, 0xC2 and 62 blanks. Digits after the 64th pair are not
// read, and an empty text gives an all-blank name with result 1. On a result of 0 the old content
// of tp_name is already gone.
NB_USHORT vga_parse_hex_tp_name(const char *text, unsigned char *tp_name) {
  std::memset(tp_name, NTL_EBCDIC_BLANK, 64);
  std::size_t len = std::strlen(text);
  int n = 0;
  for (std::size_t i = 0; i < len && n < 64; i += 2) {
    // An odd number of digits leaves half a byte at the end, which is refused rather than filled
    // up.
    if (i + 1 >= len) return 0;
    char pair[3] = {text[i], text[i + 1], 0};
    if (!std::isxdigit(static_cast<unsigned char>(pair[0])) || !std::isxdigit(static_cast<unsigned char>(pair[1]))) {
      return 0;
    }
    tp_name[n++] = static_cast<unsigned char>(std::strtoul(pair, nullptr, 16));
  }
  return 1;
}

// Returns 1 when some byte has no printable local character, which is when only the hexadecimal
// form can show the name in full.
NB_USHORT vga_hex_tp_name(const unsigned char *tp_name) {
  // Every one of the 64 bytes counts: a name shown as text that held an
  // unprintable last byte would lose it when the name is read back.
  char text[64];
  std::memcpy(text, tp_name, 64);
  nba_ebcdic_to_local(text, 64);
  for (int i = 0; i < 64; ++i) {
    if (!std::isprint(static_cast<unsigned char>(text[i]))) return 1;
  }
  return 0;
}

// Returns 1 for a usable name. service_error, which may be null, becomes 1 only when the name is
// well formed but breaks the service name rules, so a caller can tell the two refusals apart.
NB_USHORT vga_valid_tp_name(const unsigned char *tp_name, NB_USHORT service_check, NB_USHORT *service_error) {
  if (service_error) *service_error = 0;
  int len = 0;
  while (len < 64 && tp_name[len] != NTL_EBCDIC_BLANK) ++len;
  // Blanks may only fill the end of the field. The length stops at the first blank, so anything
  // else after it means a blank inside the name.
  for (int i = len; i < 64; ++i) {
    if (tp_name[i] != NTL_EBCDIC_BLANK) return 0;
  }
  if (len == 0) return 0;
  if (!service_check) return 1;
  // A service TP name: 1 to 4 bytes, a control character first (not the
  // shift-out or shift-in byte), then type A characters (the first byte
  // standing for a letter: capitals, national characters and digits).
  const bool ok = len <= 4 && tp_name[0] < 0x40 && tp_name[0] != 0x0E && tp_name[0] != 0x0F &&
                  (len == 1 || nba_check_ebcdic(NBA_CHECK_TYPE_1, tp_name + 1, static_cast<NB_USHORT>(len - 1)));
  if (!ok) {
    if (service_error) *service_error = 1;
    return 0;
  }
  return 1;
}

// Reads four parts separated by periods. The result is a 24-byte block: byte 0 is 0 for the
// address family, bytes 1 to 4 hold the address, and the rest is zero. The parts gather in a local
// array first, so a refused text leaves the block all zeros.
NB_USHORT vga_parse_ip_addr(const char *text, unsigned char *address) {
  std::memset(address, 0, 24);
  int part = 0;
  const char *p = text;
  unsigned char bytes[4];
  while (part < 4) {
    const char *dot = std::strchr(p, '.');
    std::size_t len = dot ? static_cast<std::size_t>(dot - p) : std::strlen(p);
    if (len < 1 || len > 3) return 0;
    char piece[4] = {};
    std::memcpy(piece, p, len);
    for (std::size_t i = 0; i < len; ++i) {
      // Keeps out the signs and white space that strtoul would accept. Hexadecimal digits and x
      // pass here because a part may carry the 0x prefix.
      if (!std::isxdigit(static_cast<unsigned char>(piece[i])) && piece[i] != 'x' && piece[i] != 'X') return 0;
    }
    char *end = nullptr;
    // Base 0 lets the prefix choose the number base: "10" is 10, "010" is 8 and "0xF" is 15. "08"
    // is refused, since reading stops at the 8 and end does not reach the terminator; "1F" fails
    // in the same way.
    unsigned long v = std::strtoul(piece, &end, 0);
    if (end == piece || *end != '\0' || v > 255) return 0;
    bytes[part++] = static_cast<unsigned char>(v);
    if (part < 4) {
      if (!dot) return 0;
      p = dot + 1;
    } else if (dot) {
      // A period after the fourth part means a fifth part or a trailing period, and both are
      // refused.
      return 0;
    }
  }
  address[0] = 0;
  std::memcpy(address + 1, bytes, 4);
  return 1;
}

// Checks lengths only: 1 to 255 characters in all, and 1 to 63 between periods. Which characters
// are used is not looked at.
NB_USHORT vga_valid_ip_name(const char *text) {
  std::size_t len = std::strlen(text);
  if (len < 1 || len > 255) return 0;
  std::size_t label = 0;
  // The loop runs one step past the last character so that the final label is measured like the
  // others. A leading, doubled or trailing period gives a label of length 0 and is refused.
  for (std::size_t i = 0; i <= len; ++i) {
    if (i == len || text[i] == '.') {
      if (label < 1 || label > 63) return 0;
      label = 0;
    } else {
      ++label;
    }
  }
  return 1;
}

void vga_get_default_ip_addr_mask(const unsigned char *address, unsigned char *mask) {
  const unsigned char *ip_addr = address;
  V0_ASSERT(ip_addr[0] == 0);  // ip_addr->family == NAP_IPV4_ADDRESS
  std::memset(mask, 0, 24);
  mask[1] = 255;
  mask[2] = address[1] >= 128 ? 255 : 0;
  mask[3] = address[1] >= 192 ? 255 : 0;
}

void vga_format_ip_addr(char *out, std::size_t out_size, const unsigned char *address) {
  vga_print_msg(out, out_size, vga_msg(VMSG(1450)), "i i i i", address[1], address[2], address[3], address[4]);
}

void vga_format_ip_addr_port(char *out, std::size_t out_size, const unsigned char *address, NB_USHORT port) {
  vga_print_msg(out, out_size, vga_msg(VMSG(1451)), "i i i i i", address[1], address[2], address[3], address[4],
                port);
}

// Returns the number of bytes written, 0 for an empty text, or -1 for an odd number of digits or a
// character that is not one. Bytes before the bad pair have been written by then, so the output
// counts only when the result is not negative.
int vga_hex_text_to_bytes(const char *text, unsigned char *out, int max_bytes) {
  std::size_t len = std::strlen(text);
  // The cut comes before the test for an odd length, so digits beyond the room in the output are
  // ignored and cannot cause a refusal.
  if (len > static_cast<std::size_t>(2 * max_bytes)) len = static_cast<std::size_t>(2 * max_bytes);
  if (len == 0) return 0;
  if (len % 2) return -1;
  for (std::size_t i = 0; i < len; i += 2) {
    char pair[3] = {text[i], text[i + 1], 0};
    if (!std::isxdigit(static_cast<unsigned char>(pair[0])) || !std::isxdigit(static_cast<unsigned char>(pair[1]))) {
      return -1;
    }
    out[i / 2] = static_cast<unsigned char>(std::strtoul(pair, nullptr, 16));
  }
  return static_cast<int>(len / 2);
}

// Joins 3 hexadecimal digits of block and 5 of id into 32 bits. The block is tested before the id
// at each stage, so when both have a wrong length the block is reported. node_id is written only
// for VGA_NODE_ID_OK.
int vga_node_id_from_text(const char *block, const char *id, unsigned char *node_id) {
  std::size_t bl = std::strlen(block), il = std::strlen(id);
  if (bl == 0 && il == 0) return VGA_NODE_ID_EMPTY;
  if (bl != 3) return VGA_NODE_ID_BAD_BLOCK;
  if (il != 5) return VGA_NODE_ID_BAD_ID;
  for (std::size_t i = 0; i < 3; ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(block[i]))) return VGA_NODE_ID_BAD_BLOCK;
  }
  for (std::size_t i = 0; i < 5; ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(id[i]))) return VGA_NODE_ID_BAD_ID;
  }
  // The block takes the top 12 bits and the id the lower 20. "05D" and "12345" make 0x05D12345,
  // stored high byte first as 05 D1 23 45 whatever the byte order of the machine.
  NB_ULONG value = (static_cast<NB_ULONG>(std::strtoul(block, nullptr, 16)) << 20) |
                   static_cast<NB_ULONG>(std::strtoul(id, nullptr, 16));
  node_id[0] = static_cast<unsigned char>(value >> 24);
  node_id[1] = static_cast<unsigned char>(value >> 16);
  node_id[2] = static_cast<unsigned char>(value >> 8);
  node_id[3] = static_cast<unsigned char>(value);
  return VGA_NODE_ID_OK;
}

// Returns 0 for an empty text, 1 with the number in value, or 2 for a number that needs more than
// 32 bits; value is written only for 1. Reading ends at the first character that is not a digit.
int vga_read_decimal(const char *text, NB_ULONG *value) {
  char buf[51];
  nb_sprintf(buf, sizeof buf, "%s", text);
  if (buf[0] == '\0') return 0;
  unsigned long long v = 0;
  for (const char *p = buf; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + static_cast<unsigned long long>(*p - '0');
    // Testing after each digit keeps v small enough that the next multiplication by 10 cannot
    // overflow 64 bits, however many digits follow.
    if (v > 0xFFFFFFFFull) return 2;  // too large for 32 bits: out of every range
  }
  *value = static_cast<NB_ULONG>(v);
  return 1;
}

// Same results as vga_read_decimal, with one leading minus sign allowed.
int vga_read_signed_decimal(const char *text, NB_LONG *value) {
  char buf[51];
  nb_sprintf(buf, sizeof buf, "%s", text);
  if (buf[0] == '\0') return 0;
  const char *p = buf;
  bool negative = *p == '-';
  if (negative) ++p;
  long long v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + (*p - '0');
    // 2147483648 must pass here because the sign is not applied yet: with a minus it is the lowest
    // 32-bit value. The test after the sign then refuses it as a positive number.
    if (v > 0x80000000ll) return 2;
  }
  if (negative) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return 2;
  *value = static_cast<NB_LONG>(v);
  return 1;
}

NB_USHORT vga_name_change_ok(int kind, const char *after, const char *insert, int start, int insert_length,
                             NB_USHORT deletion) {
  return vga_name_change_ok_len(kind, after, insert, start, insert_length, deletion, 8);
}

// Decides whether a change to a name field may go ahead. after is the whole text as it would
// become, insert is what goes in at start. The length is tested on the whole text, but the
// character check looks at the inserted part, or at what is left after a deletion at the front.
NB_USHORT vga_name_change_ok_len(int kind, const char *after, const char *insert, int start, int insert_length,
                                 NB_USHORT deletion, std::size_t max_length) {
  std::string a = after ? after : "";
  NB_USHORT type = kind == VGA_NAME_AE ? NBA_CHECK_TYPE_AE : NBA_CHECK_TYPE_A;
  if (a.size() > max_length) return 0;
  // Prepares a copy for the check only; the field's text is not changed here. Every kind but
  // VGA_NAME_AE is checked in capitals, and a template's period is replaced by '@' so that the
  // check does not see it.
  auto prepare = [&](std::string s) {
    if (kind != VGA_NAME_AE) s = upper(s);
    if (kind == VGA_NAME_TEMPLATE) {
      for (char &c : s) {
        if (c == '.') c = '@';
      }
    }
    return s;
  };
  if (kind == VGA_NAME_MODE) {
    // A mode name is either all blanks or has none. An empty text counts as all blank, so clearing
    // the field is allowed.
    bool all_blank = a.find_first_not_of(' ') == std::string::npos;
    if (a.find(' ') != std::string::npos && !all_blank) return 0;
    if (all_blank) return 1;
  }
  if (deletion || insert_length == 0) {
    // A deletion matters only at the front, where it brings a new first character forward.
    // Deleting the "A" of the mode name "A$B" leaves "$B", which is refused for its '$'.
    if (start != 0 || a.empty()) return 1;
    if (kind == VGA_NAME_TEMPLATE && a[0] == '.') return 0;
    if (kind == VGA_NAME_MODE && (a[0] == '$' || a[0] == '@')) return 0;
    return ebcdic_ok(type, prepare(a)) ? 1 : 0;
  }
  std::string text(insert, static_cast<std::size_t>(insert_length));
  if (start == 0) {
    if (kind == VGA_NAME_TEMPLATE && text[0] == '.') return 0;
    if (kind == VGA_NAME_MODE && (text[0] == '$' || text[0] == '@')) return 0;
    return ebcdic_ok(type, prepare(text)) ? 1 : 0;
  }
  // Text that goes in after the start is checked behind a letter, so the check treats it as the
  // middle of a name and not as its first character: "5" is checked as "A5".
  return ebcdic_ok(type, prepare("A" + text)) ? 1 : 0;
}

// ================================================================ input filters

namespace {
XmTextVerifyCallbackStruct *change_of(XtPointer call_data) {
  return static_cast<XmTextVerifyCallbackStruct *>(call_data);
}

// Works for both text widget kinds. Motif hands back an allocated string that the caller must
// free, so it is copied and released here.
std::string field_text(Widget w) {
  char *t = XmIsTextField(w) ? XmTextFieldGetString(w) : XmTextGetString(w);
  std::string s = t ? t : "";
  XtFree(t);
  return s;
}

// Returns an empty string for a deletion. The length is passed on, as the callback's text is
// counted and need not end with a terminator.
std::string inserted(XmTextVerifyCallbackStruct *c) {
  if (c->text == nullptr || c->text->ptr == nullptr || c->text->length <= 0) return "";
  return std::string(c->text->ptr, static_cast<std::size_t>(c->text->length));
}

// Changes the callback's own buffer, which Motif then inserts, so the field itself shows the
// capitals.
void upper_in_place(XmTextVerifyCallbackStruct *c) {
  if (c->text == nullptr || c->text->ptr == nullptr) return;
  for (int i = 0; i < c->text->length; ++i) {
    c->text->ptr[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(c->text->ptr[i])));
  }
}

// The callback runs before the field changes, so the new text has to be put together from the
// current one. With "ABCD", start 1, end 3 and "X" inserted, the result is "AXD". Positions are
// held within the current text so that substr cannot throw.
std::string text_after(Widget w, XmTextVerifyCallbackStruct *c, const std::string &insert) {
  std::string cur = field_text(w);
  std::size_t start = std::min<std::size_t>(static_cast<std::size_t>(std::max<long>(c->startPos, 0)), cur.size());
  std::size_t end = std::min<std::size_t>(static_cast<std::size_t>(std::max<long>(c->endPos, 0)), cur.size());
  if (end < start) end = start;
  return cur.substr(0, start) + insert + cur.substr(end);
}

// The predicate gets each new character and the position it would have in the field. One bad
// character refuses the whole change, so a paste goes in complete or not at all. Deletions insert
// nothing and pass.
template <typename Pred>
void filter_chars(XtPointer call_data, Pred ok) {
  XmTextVerifyCallbackStruct *c = change_of(call_data);
  std::string t = inserted(c);
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (!ok(static_cast<unsigned char>(t[i]), static_cast<long>(c->startPos) + static_cast<long>(i))) {
      c->doit = False;
      return;
    }
  }
}

// The characters a name field holds: 8, or the length its layout gives the
// filter (an integer argument: 10 for user IDs).  The field's own maximum
// length cannot say it, as XmTextFieldInsert and XmTextFieldSetString lift
// it while they change the text.
std::size_t name_length_of(XtPointer client_data) {
  // A null argument, or a length outside 9 to 64, falls back to 8.
  const int *length = static_cast<const int *>(client_data);
  return length != nullptr && *length > 8 && *length <= 64 ? static_cast<std::size_t>(*length) : 8;
}

// Capitals are made first, so that the text checked is the text the field will show. An empty
// insertion is passed on as a deletion.
void name_filter(Widget w, XtPointer call_data, int kind, bool upper_field, XtPointer client_data = nullptr) {
  XmTextVerifyCallbackStruct *c = change_of(call_data);
  if (upper_field) upper_in_place(c);
  std::string ins = inserted(c);
  std::string after = text_after(w, c, ins);
  if (!vga_name_change_ok_len(kind, after.c_str(), ins.c_str(), static_cast<int>(c->startPos),
                              static_cast<int>(ins.size()), ins.empty(), name_length_of(client_data))) {
    c->doit = False;
  }
}

// Passwords are kept here, never in the field: the field shows one asterisk
// per character typed.  A value is kept in a fixed block of its own (no copy
// of it is made on the heap), wiped whenever it changes and when its field
// goes.
constexpr std::size_t kPasswordMax = 64;
// Only the first length characters of value count. While initial is true nothing has been typed,
// and value is empty.
struct KEPT_PASSWORD {
  char value[kPasswordMax];
  std::size_t length;
  // The field shows the text its dialog put there (a placeholder for a
  // stored password, or a default): the first change replaces it whole.
  bool initial;
};

// References into a std::map stay valid while other entries come and go, so kept_password can hand
// one out.
std::map<Widget, KEPT_PASSWORD> &password_store() {
  static std::map<Widget, KEPT_PASSWORD> store;
  return store;
}

// The field whose initial text its dialog is writing (not filtered).
Widget g_password_writing = nullptr;

// The volatile writes must be carried out even when the memory is not read again, where a plain
// memset could be dropped by the compiler.
void wipe_bytes(void *p, std::size_t n) {
  volatile unsigned char *b = static_cast<volatile unsigned char *>(p);
  for (std::size_t i = 0; i < n; ++i) b[i] = 0;
}

// The wipe has to come before erase, which frees the block. Removing the entry also matters
// because a later widget may get the same address and would find the old value.
void wipe_password(Widget w, XtPointer, XtPointer) {
  auto &store = password_store();
  auto it = store.find(w);
  if (it != store.end()) {
    wipe_bytes(&it->second, sizeof it->second);
    store.erase(it);
  }
}

// The destroy callback is added only when the entry is first made, so each kept value has one
// callback to wipe it.
KEPT_PASSWORD &kept_password(Widget w) {
  auto &store = password_store();
  auto it = store.find(w);
  if (it != store.end()) return it->second;
  XtAddCallback(w, XmNdestroyCallback, wipe_password, nullptr);
  KEPT_PASSWORD &kept = store[w];
  wipe_bytes(&kept, sizeof kept);
  return kept;
}

// The flag the password filters read: the first field after the common header.
NB_USHORT *password_flag(VGA_DIALOG_DESC *desc) {
  // This holds only for dialogs whose structure starts with VGA_DIALOG_DESC and has an NB_USHORT
  // directly after it. Another field in that place would be read and overwritten as the flag.
  return reinterpret_cast<NB_USHORT *>(reinterpret_cast<char *>(desc) + sizeof(VGA_DIALOG_DESC));
}

bool password_char_ok(char ch, bool hex) {
  return hex ? std::isxdigit(static_cast<unsigned char>(ch)) != 0
             : ebcdic_ok(NBA_CHECK_TYPE_AE, std::string(1, ch));
}

// Makes the same change to the kept value that Motif is about to make to the shown text, then
// turns the inserted characters into asterisks. The two must keep the same length, as the
// positions Motif reports are used as positions in the kept value.
void password_filter(Widget w, XtPointer call_data, bool hex) {
  XmTextVerifyCallbackStruct *c = change_of(call_data);
  if (w == g_password_writing) return;  // the dialog writes the field's initial text
  VGA_DIALOG_DESC *desc = vga_widget_desc(w);
  // Without a descriptor there is no flag to tell the dialog's own text from typed text, so the
  // change is refused.
  if (desc == nullptr) {
    c->doit = False;
    return;
  }
  KEPT_PASSWORD &kept = kept_password(w);
  NB_USHORT *initialised = password_flag(desc);
  if (*initialised == 0) {
    // The dialog puts the field's initial value in: shown as it is.
    *initialised = 1;
    wipe_bytes(&kept, sizeof kept);
    kept.initial = true;
    return;
  }
  if (kept.initial) {
    // The text the dialog put there goes as a whole: the change replaces it.
    c->startPos = 0;
    c->endPos = XmTextFieldGetLastPosition(w);
    wipe_bytes(&kept, sizeof kept);
  }
  if (hex) upper_in_place(c);
  const char *ins = c->text && c->text->ptr && c->text->length > 0 ? c->text->ptr : "";
  const std::size_t n = c->text && c->text->length > 0 ? static_cast<std::size_t>(c->text->length) : 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!password_char_ok(ins[i], hex)) {
      c->doit = False;
      return;
    }
  }
  // Both positions are held within the kept value, with end not before start, so the lengths
  // copied below cannot go negative or past it. With "abcd" kept, start 1, end 3 and one new
  // character, the length is 1 + 1 + (4 - 3) = 3.
  std::size_t start = static_cast<std::size_t>(std::max<long>(c->startPos, 0));
  std::size_t end = static_cast<std::size_t>(std::max<long>(c->endPos, 0));
  start = std::min(start, kept.length);
  end = std::min(std::max(end, start), kept.length);
  const std::size_t length = start + n + (kept.length - end);
  // As many characters as the field's block holds: its maximum length (10
  // EBCDIC characters, 16 hexadecimal digits when it sets none).
  int max_length = 0;
  if (XmIsTextField(w)) XtVaGetValues(w, XmNmaxLength, &max_length, nullptr);
  const std::size_t most = max_length > 0 && static_cast<std::size_t>(max_length) < kPasswordMax
                               ? static_cast<std::size_t>(max_length)
                               : (hex ? 16 : 10);
  // This test has to come before the copies, as it is what keeps them within next.
  if (length >= kPasswordMax || length > most) {
    c->doit = False;
    return;
  }
  // The new value is built apart because the tail is still read from kept.value while it is put
  // together. The local copy is wiped afterwards so that it does not stay on the stack.
  char next[kPasswordMax];
  std::memcpy(next, kept.value, start);
  std::memcpy(next + start, ins, n);
  std::memcpy(next + start + n, kept.value + end, kept.length - end);
  wipe_bytes(kept.value, sizeof kept.value);
  std::memcpy(kept.value, next, length);
  kept.length = length;
  kept.initial = false;
  wipe_bytes(next, sizeof next);
  // This comes last because ins points into the same buffer: asterisks written earlier would be
  // kept in place of the password.
  for (std::size_t i = 0; i < n; ++i) c->text->ptr[i] = '*';
}
}  // namespace

// Returns 1 with what was typed, which may be empty if the user cleared the field. Returns 0 with
// an empty output when the field has no entry or still shows its dialog's text, so the caller can
// tell "unchanged" from "emptied". A value longer than the output is cut to fit.
NB_USHORT vga_get_password_field(Widget w, char *out, std::size_t size) {
  if (size == 0) return 0;
  out[0] = '\0';
  auto &store = password_store();
  auto it = store.find(w);
  if (it == store.end() || it->second.initial) return 0;
  const std::size_t n = std::min(it->second.length, size - 1);
  std::memcpy(out, it->second.value, n);
  out[n] = '\0';
  return 1;
}

// Any value kept before is wiped first. An empty or null text does not count as initial, so
// vga_get_password_field then returns 1 with an empty value.
void vga_set_password_field(Widget w, const char *initial) {
  if (w == nullptr) return;
  KEPT_PASSWORD &kept = kept_password(w);
  wipe_bytes(&kept, sizeof kept);
  const char *text = initial ? initial : "";
  kept.initial = *text != '\0';
  // Setting the string runs the field's own filter, which would take the text for typing and turn
  // it into asterisks. The marker makes it return early for this widget and must be cleared
  // straight after.
  g_password_writing = w;
  XmTextFieldSetString(w, const_cast<char *>(text));
  g_password_writing = nullptr;
  // Typed characters are filtered from now on.
  if (VGA_DIALOG_DESC *desc = vga_widget_desc(w)) *password_flag(desc) = 1;
  // A selection is owned by a window, and a widget has none until it is realized.
  if (kept.initial && XtIsRealized(w)) {
    XmTextFieldSetSelection(w, 0, XmTextFieldGetLastPosition(w), XtLastTimestampProcessed(XtDisplay(w)));
  }
  XmTextFieldSetInsertionPosition(w, XmTextFieldGetLastPosition(w));
}

// Returns 0 also for a field that has no kept entry.
NB_USHORT vga_password_field_untouched(Widget w) {
  auto &store = password_store();
  auto it = store.find(w);
  return it != store.end() && it->second.initial ? 1 : 0;
}

void vga_check_num_cb(Widget, XtPointer, XtPointer call_data) {
  filter_chars(call_data, [](unsigned char c, long) { return std::isdigit(c) != 0; });
}

// A minus sign is taken only at position 0 of the field: "-5" can be pasted at the start but not
// after other characters.
void vga_check_signed_num_cb(Widget, XtPointer, XtPointer call_data) {
  filter_chars(call_data, [](unsigned char c, long pos) { return std::isdigit(c) || (c == '-' && pos == 0); });
}

void vga_check_alphanum_cb(Widget, XtPointer, XtPointer call_data) {
  filter_chars(call_data, [](unsigned char c, long) { return std::isalnum(c) != 0; });
}

void vga_check_caps_alphanum_cb(Widget, XtPointer, XtPointer call_data) {
  upper_in_place(change_of(call_data));
  filter_chars(call_data, [](unsigned char c, long) { return std::isalnum(c) != 0; });
}

void vga_all_caps_cb(Widget, XtPointer, XtPointer call_data) { upper_in_place(change_of(call_data)); }

void vga_check_hex_cb(Widget, XtPointer, XtPointer call_data) {
  upper_in_place(change_of(call_data));
  filter_chars(call_data, [](unsigned char c, long) { return std::isxdigit(c) != 0; });
}

// Limits the characters only. The number of parts and their range cannot be judged while the
// address is half typed; vga_parse_ip_addr tests them.
void vga_check_ip_addr_cb(Widget, XtPointer, XtPointer call_data) {
  filter_chars(call_data, [](unsigned char c, long) { return std::isdigit(c) || c == '.'; });
}

void vga_check_ip_name_cb(Widget, XtPointer, XtPointer call_data) {
  filter_chars(call_data, [](unsigned char c, long) {
    return std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == ':';
  });
}

void vga_check_tp_name_cb(Widget, XtPointer, XtPointer call_data) {
  filter_chars(call_data, [](unsigned char c, long) { return !std::isspace(c); });
}

void vga_check_filename_cb(Widget, XtPointer, XtPointer call_data) {
  filter_chars(call_data, [](unsigned char c, long) { return !bad_filename_char(c, false); });
}

void vga_check_pathname_cb(Widget, XtPointer, XtPointer call_data) {
  filter_chars(call_data, [](unsigned char c, long) { return !bad_filename_char(c, true); });
}

// client_data may point to an int with a maximum length above 8, as name_length_of reads it.
void vga_check_ebcdic_cb(Widget w, XtPointer client_data, XtPointer call_data) {
  name_filter(w, call_data, VGA_NAME_PLAIN, true, client_data);
}

// The field keeps lower case as typed, but the check is made on a copy in capitals, so both cases
// are accepted alike.
void vga_check_ebcdic_lower_cb(Widget w, XtPointer, XtPointer call_data) {
  name_filter(w, call_data, VGA_NAME_LOWER, false);
}

// Here the characters are checked exactly as typed, with no change to capitals in the field or in
// the copy.
void vga_check_ebcdic_ae_cb(Widget w, XtPointer client_data, XtPointer call_data) {
  name_filter(w, call_data, VGA_NAME_AE, false, client_data);
}

void vga_check_mode_name_cb(Widget w, XtPointer, XtPointer call_data) {
  name_filter(w, call_data, VGA_NAME_MODE, true);
}

void vga_check_lu_name_template_cb(Widget w, XtPointer, XtPointer call_data) {
  name_filter(w, call_data, VGA_NAME_TEMPLATE, true);
}

void vga_check_ebcdic_ae_pwd_cb(Widget w, XtPointer, XtPointer call_data) { password_filter(w, call_data, false); }

void vga_check_hex_pwd_cb(Widget w, XtPointer, XtPointer call_data) { password_filter(w, call_data, true); }

// ================================================================ field checks

namespace {
void focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}
}  // namespace

// Both bounds are included. On failure the message is shown, the focus goes back to the field and
// value is left alone. With bounds 1 and 65535, "70000" gets the range message with both numbers
// in it.
NB_USHORT vga_check_field(VGA_DIALOG_DESC *desc, Widget text, NB_ULONG minimum, NB_ULONG maximum,
                          NB_USHORT empty_message, const char *empty_key, NB_USHORT range_message,
                          const char *range_key, NB_ULONG *value) {
  std::string t = field_text(text);
  NB_ULONG v = 0;
  int r = vga_read_decimal(t.c_str(), &v);
  if (r == 0) {
    vga_display_error_dialog(desc, empty_message, empty_key, nullptr, 0, "");
    focus(text);
    return 0;
  }
  // The result 2 has to be tested by itself: v is still 0 then, which would pass when the minimum
  // is 0.
  if (r == 2 || v < minimum || v > maximum) {
    vga_display_error_dialog(desc, range_message, range_key, nullptr, 0, "l l", minimum, maximum);
    focus(text);
    return 0;
  }
  *value = v;
  return 1;
}

// Follows the same steps as vga_check_field, with a minus sign allowed.
NB_USHORT vga_check_signed_field(VGA_DIALOG_DESC *desc, Widget text, NB_LONG minimum, NB_LONG maximum,
                                 NB_USHORT empty_message, const char *empty_key, NB_USHORT range_message,
                                 const char *range_key, NB_LONG *value) {
  std::string t = field_text(text);
  NB_LONG v = 0;
  int r = vga_read_signed_decimal(t.c_str(), &v);
  if (r == 0) {
    vga_display_error_dialog(desc, empty_message, empty_key, nullptr, 0, "");
    focus(text);
    return 0;
  }
  if (r == 2 || v < minimum || v > maximum) {
    // The bounds as signed numbers: the unsigned kind would show a negative
    // one as a number above four thousand million.
    char low[16], high[16];
    nb_sprintf(low, sizeof low, "%ld", static_cast<long>(minimum));
    nb_sprintf(high, sizeof high, "%ld", static_cast<long>(maximum));
    vga_display_error_dialog(desc, range_message, range_key, nullptr, 0, "s s", low, high);
    focus(text);
    return 0;
  }
  *value = v;
  return 1;
}

// Returns the byte count, 0 for an empty field without any message, or -1 after showing the
// message. The focus is not moved here. At most 100 bytes are read, whatever the caller asks for.
int vga_get_hex_field(Widget text, unsigned char *out, int max_bytes, NB_USHORT message, const char *help_key,
                      VGA_DIALOG_DESC *desc) {
  if (max_bytes > 100) max_bytes = 100;
  std::string t = field_text(text);
  int n = vga_hex_text_to_bytes(t.c_str(), out, max_bytes);
  if (n < 0) vga_display_error_dialog(desc, message, help_key, nullptr, 0, "");
  return n;
}

NB_USHORT vga_get_node_id(Widget block, Widget id, unsigned char *node_id, NB_USHORT empty_message,
                          const char *empty_key, NB_USHORT length_message, const char *length_key,
                          VGA_DIALOG_DESC *desc) {
  std::string b = field_text(block), i = field_text(id);
  int r = vga_node_id_from_text(b.c_str(), i.c_str(), node_id);
  switch (r) {
    case VGA_NODE_ID_OK:
      return 1;
    case VGA_NODE_ID_EMPTY:
      // A null empty_key makes the field pair optional: leaving both empty gives an ID of four
      // zero bytes and counts as success.
      if (empty_key == nullptr) {
        std::memset(node_id, 0, 4);
        return 1;
      }
      vga_display_error_dialog(desc, empty_message, empty_key, nullptr, 0, "");
      focus(block);
      return 0;
    case VGA_NODE_ID_BAD_ID:
      vga_display_error_dialog(desc, length_message, length_key, nullptr, 0, "");
      focus(id);
      return 0;
    // What is left here is a bad block, which shares its message with a bad ID but puts the focus
    // on the other field.
    default:
      vga_display_error_dialog(desc, length_message, length_key, nullptr, 0, "");
      focus(block);
      return 0;
  }
}

// Shows no message: a result of 0 means that one of the two fields is empty, and the caller has to
// report it.
NB_USHORT vga_build_fq_name(Widget network, Widget name, unsigned char *fq) {
  std::string n = field_text(network).substr(0, 8), m = field_text(name).substr(0, 8);
  return vga_build_fq_name_text(n.c_str(), m.c_str(), fq);
}

NB_USHORT vga_buildw_fq_name(Widget network, Widget name, unsigned char *fq) {
  std::string n = field_text(network).substr(0, 8), m = field_text(name).substr(0, 8);
  return vga_buildw_fq_name_text(n.c_str(), m.c_str(), fq);
}

// ================================================================ widget utilities

void vga_set_colours(Widget w, Pixel background, Pixel foreground) {
  if (w == nullptr || (background == 0 && foreground == 0)) return;
  // XmChangeColor works out the shadow, select and foreground colours from the background, so the
  // wanted foreground and the toggle's select colour must be set after it.
  XmChangeColor(w, background);
  XtVaSetValues(w, XmNforeground, foreground, nullptr);
  if (XmIsToggleButton(w)) {
    XrmValue from, to;
    from.addr = const_cast<char *>("red");
    // The size counts the terminator of "red".
    from.size = 4;
    Pixel red = foreground;
    to.addr = reinterpret_cast<XPointer>(&red);
    to.size = sizeof red;
    if (XtConvertAndStore(w, XmRString, &from, XmRPixel, &to)) XtVaSetValues(w, XmNselectColor, red, nullptr);
  }
  // A menu pane is not a child of the button that opens it, so the walk through the children below
  // would miss it. It is reached through XmNsubMenuId.
  if (XmIsCascadeButton(w) || (XmIsRowColumn(w))) {
    Widget sub = nullptr;
    XtVaGetValues(w, XmNsubMenuId, &sub, nullptr);
    if (sub) vga_set_colours(sub, background, foreground);
  }
  if (XtIsComposite(w)) {
    WidgetList children = nullptr;
    Cardinal n = 0;
    XtVaGetValues(w, XmNchildren, &children, XmNnumChildren, &n, nullptr);
    for (Cardinal i = 0; i < n; ++i) vga_set_colours(children[i], background, foreground);
  }
}

void vga_set_sensitive(Widget w, NB_USHORT sensitive) {
  if (w == nullptr || (XtIsSensitive(w) ? 1 : 0) == (sensitive ? 1 : 0)) return;
  // An insensitive widget gets no more pointer events, so a pressed button would never see its
  // release. Its Disarm action is run first, and the global pointer is cleared so that it no
  // longer names this widget.
  if (!sensitive && w == gvga_modal_firewall_widget) {
    XtCallActionProc(w, "Disarm", nullptr, nullptr, 0);
    gvga_modal_firewall_widget = nullptr;
  }
  XtSetSensitive(w, sensitive ? True : False);
}

namespace {
// Goes two levels up, and gives null when the widget tree is not that deep. Callers still have to
// test that the result is a frame.
Widget frame_of(Widget w) {
  Widget p = w ? XtParent(w) : nullptr;
  return p ? XtParent(p) : nullptr;
}
}  // namespace

void vga_set_toolbar_icon(Widget button, int icon, int insensitive_icon) {
  if (button == nullptr) return;
  // The label type has to be set along with the pixmaps, as a button shows its text otherwise.
  XtVaSetValues(button, XmNlabelType, XmPIXMAP, XmNlabelPixmap, vga_icon_pixmap(icon, 0),
                XmNlabelInsensitivePixmap, vga_icon_pixmap(insensitive_icon, 0), nullptr);
}

// Gives the frame around the button a sunken look, which vga_button_pop undoes. Buttons placed
// elsewhere have no frame two levels up and are left alone.
void vga_button_push(Widget w, XtPointer, XtPointer) {
  Widget frame = frame_of(w);
  if (frame && XmIsFrame(frame)) XtVaSetValues(frame, XmNshadowType, XmSHADOW_IN, nullptr);
}

void vga_button_pop(Widget w, XtPointer, XtPointer) {
  Widget frame = frame_of(w);
  if (frame && XmIsFrame(frame)) XtVaSetValues(frame, XmNshadowType, XmSHADOW_OUT, nullptr);
}

void vga_define_tabbing_order(Widget message_box, Widget extra) {
  if (message_box == nullptr || !XmIsMessageBox(message_box)) return;
  Widget order[] = {XmMessageBoxGetChild(message_box, XmDIALOG_OK_BUTTON), extra,
                    XmMessageBoxGetChild(message_box, XmDIALOG_CANCEL_BUTTON),
                    XmMessageBoxGetChild(message_box, XmDIALOG_HELP_BUTTON)};
  // Motif moves through exclusive tab groups in the order in which they were made so. The order of
  // this loop is therefore the tabbing order, with the extra widget between OK and Cancel. Missing
  // buttons are null and skipped.
  for (Widget w : order) {
    if (w) XtVaSetValues(w, XmNnavigationType, XmEXCLUSIVE_TAB_GROUP, nullptr);
  }
}

// Halves the width of each text field at or below the widget, rounding up: 8 columns become 4 and
// 7 become 4 as well. A second call on the same widgets would halve them again.
void vga_multi_byte_resize(Widget w) {
  if (w == nullptr) return;
  if (XmIsTextField(w)) {
    short columns = 0;
    XtVaGetValues(w, XmNcolumns, &columns, nullptr);
    if (columns % 2) ++columns;
    XtVaSetValues(w, XmNcolumns, static_cast<short>(columns / 2), nullptr);
  } else if (XtIsComposite(w)) {
    WidgetList children = nullptr;
    Cardinal n = 0;
    XtVaGetValues(w, XmNchildren, &children, XmNnumChildren, &n, nullptr);
    for (Cardinal i = 0; i < n; ++i) vga_multi_byte_resize(children[i]);
  }
}

