// Formatted printing and the multibyte-safe bounded copy.
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "nba.h"

// Wraps the C formatted output calls and adds a bounded copy that keeps valid multibyte characters
// whole. nb_sprintf forwards to nb_vsprintf, which turns vsnprintf's would-be length into the
// length really stored, so a caller can use the result as an offset.
int nb_vsprintf(char *buffer, std::size_t size, const char *format, va_list args) {
  if (buffer == nullptr || size == 0) return 0;
  int n = std::vsnprintf(buffer, size, format, args);
  if (n < 0) {
    buffer[0] = '\0';
    return 0;
  }
  // With size 8 and a 12-character result, vsnprintf stores 7 characters and a null but returns
  // 12; 7 is returned here.
  return static_cast<std::size_t>(n) >= size ? static_cast<int>(size - 1) : n;
}

int nb_sprintf(char *buffer, std::size_t size, const char *format, ...) {
  va_list args;
  va_start(args, format);
  int n = nb_vsprintf(buffer, size, format, args);
  va_end(args);
  return n;
}

int nb_printf(const char *format, ...) {
  va_list args;
  va_start(args, format);
  int n = std::vprintf(format, args);
  va_end(args);
  return n;
}

int nb_fprintf(std::FILE *stream, const char *format, ...) {
  va_list args;
  va_start(args, format);
  int n = std::vfprintf(stream, format, args);
  va_end(args);
  return n;
}

void v0_mb_strncpy(char *target, const char *source, std::size_t n) {
  std::size_t pos = 0;
  std::mbstate_t state{};
  while (pos < n && source[pos] != '\0') {
    std::size_t len = std::mbrlen(source + pos, MB_LEN_MAX, &state);
    if (len == static_cast<std::size_t>(-1) || len == static_cast<std::size_t>(-2) || len == 0) {
      len = 1;  // an invalid byte is copied on its own
      state = std::mbstate_t{};
    }
    // With n 4 and two 3-byte characters, the second would end at 6, so it is left out whole.
    if (pos + len > n) break;
    std::memcpy(target + pos, source + pos, len);
    pos += len;
  }
  // The rest is zero-filled; a source that takes all n bytes leaves no terminator, as with
  // strncpy.
  std::memset(target + pos, 0, n - pos);
}
