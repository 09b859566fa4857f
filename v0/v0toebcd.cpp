// A valid EBCDIC type-A name made from arbitrary text.
#include <cctype>
#include <cstring>

#include "platform/base/nba.h"
#include "v0/v0.h"

namespace {
// Builds a fixed-width name by keeping the upper-cased characters that pass the type-A check and
// padding with blanks. The candidate is tested here behind an 'A', so that a digit is judged as a
// later character, not as a first one.
bool usable(unsigned char c) {
  unsigned char probe[2] = {'A', c};
  nba_local_to_ebcdic(probe, 2);
  return nba_check_ebcdic(NBA_CHECK_TYPE_A, probe, 2);
}
}  // namespace

void v0_generate_ebcdic_a_name(const char *text, NB_USHORT n, unsigned char *name) {
  if (n == 0) return;
  const unsigned char *t = reinterpret_cast<const unsigned char *>(text ? text : "");
  NB_USHORT read = 0;
  NB_USHORT written = 0;
  while (read < n && written < n && t[read] != '\0') {
    unsigned char c = static_cast<unsigned char>(std::toupper(t[read]));
    ++read;
    if (!usable(c)) continue;
    // A type-A name cannot start with a digit.
    if (written == 0 && std::isdigit(c)) name[written++] = 'A';
    if (written < n) name[written++] = c;
  }
  // Nothing was usable: letters are derived from the character codes instead, up to the first
  // blank. Code 45 gives 45 % 26 = 19, a 'T'.
  if (written == 0 && t[0] != ' ' && t[0] != '\0') {
    for (NB_USHORT i = 0; i < n && t[i] != '\0' && t[i] != ' '; ++i) {
      name[written++] = static_cast<unsigned char>('A' + (t[i] % 26));
    }
  }
  std::memset(name + written, ' ', n - written);
  nba_local_to_ebcdic(name, n);
}
