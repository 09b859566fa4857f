// Key comparisons of SNA names and identifiers.
#include "vappn/ntlcomn.h"

#include <cstring>

#include "platform/base/nba.h"

namespace {
// Orders names and identifiers, with results below, equal to or above 0 as the AVL tree expects
// from its compare function. The plain comparisons go byte by byte over a fixed width, padding
// included. The mib ones put shorter names first, the length ending at the first blank, and
// compare names of equal length as text; the EBCDIC variants convert copies to the local code page
// for that.
NB_LONG bytewise(const void *a, const void *b, std::size_t n) {
  int c = std::memcmp(a, b, n);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// A field without a blank has the full width as its length.
NB_USHORT first_blank(const unsigned char *p, NB_USHORT width, unsigned char blank) {
  for (NB_USHORT i = 0; i < width; ++i) {
    if (p[i] == blank) return i;
  }
  return width;
}

// Length first, then the local-code-page text of the whole field.
NB_LONG mib_compare(const void *a, const void *b, NB_USHORT width, NB_USHORT la, NB_USHORT lb) {
  if (la != lb) return static_cast<NB_LONG>(la) - static_cast<NB_LONG>(lb);
  // The conversion works in place, so it is given copies and the keys in the tree stay as they
  // are. width must not exceed NTL_TP_NAME_LEN.
  unsigned char ca[NTL_TP_NAME_LEN];
  unsigned char cb[NTL_TP_NAME_LEN];
  std::memcpy(ca, a, width);
  std::memcpy(cb, b, width);
  nba_ebcdic_to_local(ca, width);
  nba_ebcdic_to_local(cb, width);
  return bytewise(ca, cb, width);
}
}  // namespace

NB_LONG ntl_compare_byte(const void *a, const void *b) {
  return static_cast<NB_LONG>(*static_cast<const unsigned char *>(a)) -
         static_cast<NB_LONG>(*static_cast<const unsigned char *>(b));
}

// The second 16-bit value decides first: {5, 1} sorts before {2, 3}. Copying them out puts no
// alignment demand on the keys.
NB_LONG ntl_compare_lfsid(const void *a, const void *b) {
  NB_USHORT wa[2];
  NB_USHORT wb[2];
  std::memcpy(wa, a, sizeof wa);
  std::memcpy(wb, b, sizeof wb);
  if (wa[1] != wb[1]) return static_cast<NB_LONG>(wa[1]) - static_cast<NB_LONG>(wb[1]);
  return static_cast<NB_LONG>(wa[0]) - static_cast<NB_LONG>(wb[0]);
}

NB_LONG ntl_compare_proc_id(const void *a, const void *b) { return bytewise(a, b, 4); }
NB_LONG ntl_compare_name(const void *a, const void *b) { return bytewise(a, b, NTL_NAME_LEN); }
NB_LONG ntl_compare_fq_name(const void *a, const void *b) { return bytewise(a, b, NTL_FQ_NAME_LEN); }
NB_LONG ntl_compare_tp_name(const void *a, const void *b) { return bytewise(a, b, NTL_TP_NAME_LEN); }

// "ZZ" sorts before "AAA", as 2 is less than 3.
NB_LONG ntl_compare_mib_ascii_sna_name(const void *a, const void *b) {
  const unsigned char *pa = static_cast<const unsigned char *>(a);
  const unsigned char *pb = static_cast<const unsigned char *>(b);
  NB_USHORT la = first_blank(pa, NTL_NAME_LEN, NTL_ASCII_BLANK);
  NB_USHORT lb = first_blank(pb, NTL_NAME_LEN, NTL_ASCII_BLANK);
  if (la != lb) return static_cast<NB_LONG>(la) - static_cast<NB_LONG>(lb);
  return bytewise(a, b, NTL_NAME_LEN);
}

NB_LONG ntl_compare_mib_sna_name(const void *a, const void *b) {
  const unsigned char *pa = static_cast<const unsigned char *>(a);
  const unsigned char *pb = static_cast<const unsigned char *>(b);
  NB_USHORT la = first_blank(pa, NTL_NAME_LEN, NTL_EBCDIC_BLANK);
  NB_USHORT lb = first_blank(pb, NTL_NAME_LEN, NTL_EBCDIC_BLANK);
  // A name that starts with a blank counts as full width, so it sorts among the longest names and
  // not ahead of all.
  if (la == 0) la = NTL_NAME_LEN;
  if (lb == 0) lb = NTL_NAME_LEN;
  return mib_compare(a, b, NTL_NAME_LEN, la, lb);
}

// Here a leading blank does give length 0, so such a name sorts first.
NB_LONG ntl_compare_mib_fq_name(const void *a, const void *b) {
  NB_USHORT la = first_blank(static_cast<const unsigned char *>(a), NTL_FQ_NAME_LEN, NTL_EBCDIC_BLANK);
  NB_USHORT lb = first_blank(static_cast<const unsigned char *>(b), NTL_FQ_NAME_LEN, NTL_EBCDIC_BLANK);
  return mib_compare(a, b, NTL_FQ_NAME_LEN, la, lb);
}

NB_LONG ntl_compare_mib_tp_name(const void *a, const void *b) {
  NB_USHORT la = first_blank(static_cast<const unsigned char *>(a), NTL_TP_NAME_LEN, NTL_EBCDIC_BLANK);
  NB_USHORT lb = first_blank(static_cast<const unsigned char *>(b), NTL_TP_NAME_LEN, NTL_EBCDIC_BLANK);
  return mib_compare(a, b, NTL_TP_NAME_LEN, la, lb);
}

// The key is 8 bytes followed by a fully qualified name. The name decides first, so keys with the
// same name stand together, ordered by the 8 bytes.
NB_LONG ntl_compare_fqpcid(const void *a, const void *b) {
  const unsigned char *pa = static_cast<const unsigned char *>(a);
  const unsigned char *pb = static_cast<const unsigned char *>(b);
  NB_LONG c = ntl_compare_mib_fq_name(pa + 8, pb + 8);
  if (c != 0) return c;
  return bytewise(pa, pb, 8);
}

// Characters before the first EBCDIC blank, or width when there is none.
NB_USHORT ntl_name_length(const void *name, NB_USHORT width) {
  return first_blank(static_cast<const unsigned char *>(name), width, NTL_EBCDIC_BLANK);
}
