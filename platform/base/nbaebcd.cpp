// EBCDIC conversion in place and the SNA character-set checks.
#include "nba.h"
#include "nbaebcd_tables.h"

void nba_local_to_ebcdic(void *buffer, NB_USHORT length) {
  unsigned char *p = static_cast<unsigned char *>(buffer);
  // The unsigned char pointer keeps each index within 0 to 255, so no byte can reach outside the
  // 256-entry table.
  for (NB_USHORT i = 0; i < length; ++i) p[i] = nba_cp037::latin1_to_ebcdic[p[i]];
}

void nba_ebcdic_to_local(void *buffer, NB_USHORT length) {
  unsigned char *p = static_cast<unsigned char *>(buffer);
  for (NB_USHORT i = 0; i < length; ++i) p[i] = nba_cp037::ebcdic_to_latin1[p[i]];
}

namespace {
// These helpers take converted Latin-1 characters, where A to Z is one unbroken range; in EBCDIC
// the letters have gaps.
bool is_capital(unsigned char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(unsigned char c) { return c >= 'a' && c <= 'z'; }
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool is_national(unsigned char c) { return c == '@' || c == '#' || c == '$'; }
}  // namespace

bool nba_check_ebcdic(NB_USHORT type, const void *buffer, NB_USHORT length) {
  // Empty text fails for every type.
  if (buffer == nullptr || length == 0) return false;
  const unsigned char *p = static_cast<const unsigned char *>(buffer);
  for (NB_USHORT i = 0; i < length; ++i) {
    // Converts a copy, leaving the caller's buffer in EBCDIC. Blanks belong to no set, so a length
    // that includes padding fails.
    unsigned char c = nba_cp037::ebcdic_to_latin1[p[i]];
    bool ok;
    switch (type) {
      case NBA_CHECK_TYPE_A:
        // X'C1F1' (A1) passes, but X'F1C1' (1A) fails at i = 0.
        ok = is_capital(c) || is_national(c) || (i > 0 && is_digit(c));
        break;
      case NBA_CHECK_TYPE_AE:
        ok = is_capital(c) || is_lower(c) || is_digit(c) || is_national(c) || c == '.';
        break;
      case NBA_CHECK_TYPE_1:
        ok = is_capital(c) || is_digit(c) || is_national(c);
        break;
      default:
        // Types are single values, not combinable flags: 1 | 8 ends here.
        return false;
    }
    if (!ok) return false;
  }
  return true;
}
