// The message catalog in memory and message formatting.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/base/nba.h"
#include "vga/frame/vgafrm.h"

// Copies the texts of one message set from the catalog into a single heap block and formats them
// with typed arguments. vga_load_messages fills the block and the pointer table, vga_msg reads
// them and vga_free_messages empties both, so a pointer from vga_msg must not be used after that.
// Formatting first turns the arguments into texts, guided by a list of kinds, and then puts them
// into the numbered places of the message. Separate steps expand tab marks and wrap long lines.
nl_catd gvga_catalog = reinterpret_cast<nl_catd>(-1);
int gvga_setid = -1;
char *gvga_messages[VGA_LAST_MESSAGE + 1];
char *gvga_message_memory = nullptr;

// VgaFormat must list the same kinds in the same order: parse_kinds hands back an index into this
// table, and vga_print_msg_va compares it with the F_ values.
const char *const vga_formats[NUM_VGA_FORMATS] = {"c", "b", "s", "ca", "i", "x",
                                                  "l", "lx", "ea", "cs", "es"};

enum VgaFormat { F_C, F_B, F_S, F_CA, F_I, F_X, F_L, F_LX, F_EA, F_CS, F_ES };

#define VGA_MAX_ARGS 11
#define VGA_ARG_TEXT 1024
#define VGA_MSG_BLOCK 4096

NB_USHORT vga_load_messages() {
  for (auto &m : gvga_messages) m = nullptr;
  std::size_t size = VGA_MSG_BLOCK;
  std::size_t used = 0;
  char *block = static_cast<char *>(std::malloc(size));
  if (block == nullptr) {
    VGA_SET_EXIT(VGA_EXIT_STARTUP, 0);
    return 0;
  }
  // Offsets are kept, not pointers, because realloc may move the block while it grows; the
  // pointers are worked out once the block is final. The value -1 marks a message the catalog
  // lacks.
  static std::size_t offsets[VGA_LAST_MESSAGE + 1];
  for (int number = 1; number <= VGA_LAST_MESSAGE; ++number) {
    char *text = nullptr;
    offsets[number] = static_cast<std::size_t>(-1);
    if (v0_get_message(VGA_MESSAGE_SET, number, &text, gvga_catalog) == nullptr || text == nullptr) {
      if (number > VGA_MAX_MESSAGE) continue;  // a mended fault's box the catalog lacks
      nba_pd_print_problem(VGA_PD_CATALOG, 4, "s", v0_message_catalog_path());
      std::free(block);
      VGA_SET_EXIT(VGA_EXIT_STARTUP, 0);
      return 0;
    }
    std::size_t need = std::strlen(text) + 1;
    // With 4000 bytes used and 200 needed, 4200 exceeds 4096 and the block grows to 8192; a very
    // long text takes several turns.
    while (used + need > size) {
      char *grown = static_cast<char *>(std::realloc(block, size + VGA_MSG_BLOCK));
      if (grown == nullptr) {
        std::free(block);
        VGA_SET_EXIT(VGA_EXIT_STARTUP, 0);
        return 0;
      }
      block = grown;
      size += VGA_MSG_BLOCK;
    }
    std::memcpy(block + used, text, need);
    offsets[number] = used;
    used += need;
  }
  // Set only on success. The old pointer is overwritten, so a second load needs vga_free_messages
  // first.
  gvga_message_memory = block;
  for (int number = 1; number <= VGA_LAST_MESSAGE; ++number) {
    gvga_messages[number] = offsets[number] == static_cast<std::size_t>(-1) ? nullptr : block + offsets[number];
  }
  return 1;
}

void vga_free_messages() {
  for (auto &m : gvga_messages) m = nullptr;
  std::free(gvga_message_memory);
  gvga_message_memory = nullptr;
}

const char *vga_msg(NB_USHORT number) {
  // Number 0, a number past the table and a missing message all give an empty string, so callers
  // need no null test.
  if (number == 0 || number > VGA_LAST_MESSAGE || gvga_messages[number] == nullptr) return "";
  return gvga_messages[number];
}

namespace {

// Appends to a bounded output; the output stays terminated.
struct Out {
  char *buf;
  std::size_t size;  // capacity including the terminator
  std::size_t len;
  void put(char c) {
    // Keeps one byte for the terminator and silently drops what does not fit. vga_print_msg_va
    // ensures a size above 0 and a terminated start.
    if (len + 1 < size) {
      buf[len++] = c;
      buf[len] = '\0';
    }
  }
  void puts(const char *s) {
    while (*s) put(*s++);
  }
};

// Copies a character array of a given length: cut at its first terminator;
// fill with blanks to the length (fixed) or strip trailing blanks (!fixed).
void array_text(char *text, const char *array, std::size_t length, bool ebcdic, bool fixed) {
  // Leaves room for the terminator, as the callers' text has VGA_ARG_TEXT bytes.
  if (length > VGA_ARG_TEXT - 1) length = VGA_ARG_TEXT - 1;
  char copy[VGA_ARG_TEXT];
  if (array != nullptr) {
    std::memcpy(copy, array, length);
  } else {
    std::memset(copy, 0, length);
  }
  if (ebcdic) nba_ebcdic_to_local(copy, static_cast<NB_USHORT>(length));
  // Searched after the conversion, since the tests for terminator and blank use local characters.
  // Eight bytes holding ABC and zeros become ABC plus five blanks when fixed, and plain ABC
  // otherwise.
  std::size_t n = 0;
  while (n < length && copy[n] != '\0') ++n;
  if (fixed) {
    std::memcpy(text, copy, n);
    std::memset(text + n, ' ', length - n);
    text[length] = '\0';
  } else {
    while (n > 0 && copy[n - 1] == ' ') --n;
    std::memcpy(text, copy, n);
    text[n] = '\0';
  }
}

// Reads the kinds text; returns the number of kinds understood.
int parse_kinds(const char *kinds, int *out) {
  int count = 0;
  const char *p = kinds ? kinds : "";
  while (*p && count < VGA_MAX_ARGS) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) break;
    char word[VGA_FORMAT_LEN];
    std::size_t format_len = 0;
    bool too_long = false;
    while (*p && *p != ' ' && *p != '\t') {
      if (format_len < VGA_FORMAT_LEN - 1) {
        word[format_len++] = *p;
      } else {
        too_long = true;
      }
      ++p;
    }
    word[format_len] = '\0';
    if (too_long) {
      format_len = VGA_FORMAT_LEN;
      V0_ASSERT(format_len < VGA_FORMAT_LEN);
      break;  // the arguments after a broken kind cannot be read safely
    }
    int format_type = 0;
    while (format_type < NUM_VGA_FORMATS && std::strcmp(word, vga_formats[format_type]) != 0) {
      ++format_type;
    }
    if (!(format_type < NUM_VGA_FORMATS)) {
      V0_ASSERT(format_type < NUM_VGA_FORMATS);
      break;
    }
    out[count++] = format_type;
  }
  return count;
}

// Reads up to 5 digits; more digits still move the position but the value is
// capped so that it names no argument and no reachable column.
const char *read_number(const char *p, unsigned long *value, bool *any) {
  unsigned long v = 0;
  *any = false;
  while (*p >= '0' && *p <= '9') {
    // Tested before multiplying, so the value stops growing once it reaches 100000: 1234567 is
    // read as 123456, while all seven digits are passed over.
    if (v < 100000) v = v * 10 + static_cast<unsigned long>(*p - '0');
    *any = true;
    ++p;
  }
  *value = v;
  return p;
}

}  // namespace

void vga_print_msg_va(char *out, std::size_t out_size, const char *message, const char *kinds,
                      va_list args) {
  if (out == nullptr || out_size == 0) return;
  out[0] = '\0';
  int kind[VGA_MAX_ARGS];
  int nargs = parse_kinds(kinds, kind);
  // Static, so each call overwrites the argument texts of the one before and the function is not
  // reentrant.
  static char text[VGA_MAX_ARGS][VGA_ARG_TEXT];
  for (int i = 0; i < nargs; ++i) {
    char *t = text[i];
    switch (kind[i]) {
      case F_C:
        // Small integer types arrive as int through the ellipsis, hence int here and the masks
        // below: a byte of -1 prints as ff.
        t[0] = static_cast<char>(va_arg(args, int));
        t[1] = '\0';
        break;
      case F_B:
        nb_sprintf(t, VGA_ARG_TEXT, "%2.2x", static_cast<unsigned>(va_arg(args, int)) & 0xFFu);
        break;
      case F_S: {
        const char *s = va_arg(args, const char *);
        nb_sprintf(t, VGA_ARG_TEXT, "%s", s ? s : "");
        break;
      }
      case F_CA:
      case F_EA:
      case F_CS:
      case F_ES: {
        // These kinds take two arguments, the length first and then the array; leaving one out at
        // a call shifts all that follow.
        std::size_t length = static_cast<NB_USHORT>(va_arg(args, int));
        const char *array = va_arg(args, const char *);
        array_text(t, array, length, kind[i] == F_EA || kind[i] == F_ES,
                   kind[i] == F_CA || kind[i] == F_EA);
        break;
      }
      case F_I:
        nb_sprintf(t, VGA_ARG_TEXT, "%u", static_cast<unsigned>(va_arg(args, int)) & 0xFFFFu);
        break;
      case F_X:
        nb_sprintf(t, VGA_ARG_TEXT, "0x%4.4x", static_cast<unsigned>(va_arg(args, int)) & 0xFFFFu);
        break;
      case F_L:
        nb_sprintf(t, VGA_ARG_TEXT, "%u", static_cast<unsigned>(va_arg(args, NB_ULONG)));
        break;
      case F_LX:
        nb_sprintf(t, VGA_ARG_TEXT, "0x%8.8x", static_cast<unsigned>(va_arg(args, NB_ULONG)));
        break;
      default:
        t[0] = '\0';
        break;
    }
  }

  Out o{out, out_size, 0};
  const char *p = message ? message : "";
  while (*p) {
    if (*p != '%') {
      o.put(*p++);
      continue;
    }
    ++p;  // the percent sign
    if (*p >= '0' && *p <= '9') {
      unsigned long n;
      bool any;
      p = read_number(p, &n, &any);
      if (*p == '%') ++p;
      // The closing percent belongs to the place, so two in a row are written %1%%2%. A number of
      // 0 or above the argument count inserts nothing.
      if (n >= 1 && n <= static_cast<unsigned long>(nargs)) o.puts(text[n - 1]);
    } else if (*p == '%') {
      o.put('%');
      ++p;
    } else if (*p == 't' && p[1] >= '0' && p[1] <= '9') {
      // A tab mark such as %t20% is copied through for vga_tab_msg to act on; its closing percent
      // is written even when the message left it out.
      const char *digits = p + 1;
      unsigned long n;
      bool any;
      const char *after = read_number(digits, &n, &any);
      o.put('%');
      o.put('t');
      for (const char *d = digits; d < after; ++d) o.put(*d);
      o.put('%');
      p = after;
      if (*p == '%') ++p;
    } else if (*p) {
      o.put(*p++);
    }
  }
}

void vga_print_msg(char *out, std::size_t out_size, const char *message, const char *kinds, ...) {
  va_list args;
  va_start(args, kinds);
  vga_print_msg_va(out, out_size, message, kinds, args);
  va_end(args);
}

void vga_tab_msg(char *out, std::size_t out_size, const char *in) {
  if (out == nullptr || out_size == 0) return;
  std::size_t pos = 0;
  std::size_t cap = out_size - 1;
  const char *p = in ? in : "";
  while (*p) {
    if (p[0] == '%' && p[1] == 't') {
      unsigned long column;
      bool any;
      // Columns count from 0: ab%t5%c gives ab, three blanks and c. A column left of the position
      // moves back, so abcdef%t3%X ends as abcX.
      p = read_number(p + 2, &column, &any);
      if (*p == '%') ++p;
      if (column > cap) column = cap;
      while (pos < column) out[pos++] = ' ';
      pos = column;
      continue;
    }
    if (pos < cap) out[pos++] = *p;
    ++p;
  }
  out[pos] = '\0';
}

void vga_wrap_text(char *text, std::size_t width) {
  if (width == 0) return;
  std::size_t line_start = 0;
  std::size_t last_blank = static_cast<std::size_t>(-1);
  for (std::size_t i = 0; text[i] != '\0'; ++i) {
    if (text[i] == '\n') {
      line_start = i + 1;
      last_blank = static_cast<std::size_t>(-1);
      continue;
    }
    if (text[i] == ' ') last_blank = i;
    // Breaks at the last blank once the line passes the width. With width 5, "abc defg" reaches
    // index 5 and the blank at 3 becomes a newline. A word without a blank before it on its line
    // stays whole, and the text keeps its length.
    if (i - line_start >= width && last_blank != static_cast<std::size_t>(-1) && last_blank > line_start) {
      text[last_blank] = '\n';
      line_start = last_blank + 1;
      last_blank = static_cast<std::size_t>(-1);
    }
  }
}
