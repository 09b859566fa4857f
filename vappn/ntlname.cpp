// SNA name checks and fully qualified name helpers.
#include "vappn/ntlname.h"

#include <cstring>

#include "platform/base/nba.h"
#include "vappn/ntlcomn.h"

// Validates, splits and builds blank-padded EBCDIC names, a fully qualified one being 17 bytes
// that hold a network ID, a period and a name. ntl_split_fq_name first runs ntl_check_fq_name and
// lets its code decide what may be copied, while the building functions place bytes without
// checking them. Valid results are filled with blanks before the copy, so short names stay padded.
// The fixed-width functions take no sizes, so callers must supply full 8-byte and 17-byte buffers.
NB_USHORT ntl_check_name(NB_USHORT type, const void *name, NB_USHORT length) {
  if (length == 0) return 1;
  const unsigned char *p = static_cast<const unsigned char *>(name);
  NB_USHORT len = length;
  while (len > 0 && p[len - 1] == NTL_EBCDIC_BLANK) --len;
  if (len == 0) return 1;
  return nba_check_ebcdic(type, p, len) ? 1 : 0;
}

NB_USHORT ntl_check_fq_name(const void *fq_name) {
  const unsigned char *p = static_cast<const unsigned char *>(fq_name);
  int period = -1;
  for (int i = 0; i < NTL_FQ_NAME_LEN; ++i) {
    if (p[i] == NTL_EBCDIC_PERIOD) {
      period = i;
      break;
    }
  }
  const unsigned char *name_part = p;
  int name_room = NTL_FQ_NAME_LEN;
  if (period >= 0) {
    // The longest network ID puts the period at index 8, which leaves 17 - 8 - 1 = 8 bytes for the
    // name.
    if (period > 8) return NTL_FQ_NETID_TOO_LONG;
    if (period == 0) return NTL_FQ_NETID_EMPTY;
    if (!nba_check_ebcdic(NBA_CHECK_TYPE_A, p, static_cast<NB_USHORT>(period))) return NTL_FQ_NETID_INVALID;
    name_part = p + period + 1;
    name_room = NTL_FQ_NAME_LEN - period - 1;
  }
  // The length stops at the first blank. With the period at index 3 the room is 13 bytes, so a
  // name of 9 to 13 bytes is possible and must be refused.
  int name_len = ntl_name_length(name_part, static_cast<NB_USHORT>(name_room));
  if (name_len > 8) return NTL_FQ_NAME_TOO_LONG;
  if (name_len == 0) return NTL_FQ_NAME_EMPTY;
  if (!nba_check_ebcdic(NBA_CHECK_TYPE_A, name_part, static_cast<NB_USHORT>(name_len))) {
    return NTL_FQ_NAME_INVALID;
  }
  for (int i = name_len; i < name_room; ++i) {
    if (name_part[i] != NTL_EBCDIC_BLANK) return NTL_FQ_TRAILING_BYTES;
  }
  return period >= 0 ? NTL_FQ_VALID : NTL_FQ_NO_NETID;
}

NB_USHORT ntl_split_fq_name(const void *fq_name, void *network_id, void *name) {
  NB_USHORT rc = ntl_check_fq_name(fq_name);
  const unsigned char *p = static_cast<const unsigned char *>(fq_name);
  unsigned char *net = static_cast<unsigned char *>(network_id);
  unsigned char *nm = static_cast<unsigned char *>(name);
  if (rc == NTL_FQ_VALID) {
    // The check has passed, so a period is certain to be found and the search needs no bound.
    int period = 0;
    while (p[period] != NTL_EBCDIC_PERIOD) ++period;
    std::memset(net, NTL_EBCDIC_BLANK, NTL_NAME_LEN);
    std::memcpy(net, p, static_cast<std::size_t>(period));
    std::memset(nm, NTL_EBCDIC_BLANK, NTL_NAME_LEN);
    NB_USHORT len = ntl_name_length(p + period + 1, static_cast<NB_USHORT>(NTL_FQ_NAME_LEN - period - 1));
    std::memcpy(nm, p + period + 1, len);
  } else if (rc == NTL_FQ_NO_NETID) {
    // A missing network ID comes back as eight zero bytes, which differs from a blank-padded one.
    std::memset(net, 0, NTL_NAME_LEN);
    std::memset(nm, NTL_EBCDIC_BLANK, NTL_NAME_LEN);
    std::memcpy(nm, p, ntl_name_length(p, NTL_FQ_NAME_LEN));
  } else {
    std::memset(net, 0, NTL_NAME_LEN);
    std::memset(nm, 0, NTL_NAME_LEN);
  }
  return rc;
}

NB_USHORT ntl_make_fq_name(const void *network_id, const void *name, void *fq_name) {
  unsigned char *out = static_cast<unsigned char *>(fq_name);
  std::memset(out, NTL_EBCDIC_BLANK, NTL_FQ_NAME_LEN);
  std::memcpy(out, network_id, NTL_NAME_LEN);
  // The period overwrites the first padding blank. A 3-byte ID puts it at index 3 and the name at
  // 4 to 11; an 8-byte ID makes the name end at index 16, the last byte.
  NB_USHORT len = ntl_name_length(network_id, NTL_NAME_LEN);
  out[len] = NTL_EBCDIC_PERIOD;
  std::memcpy(out + len + 1, name, NTL_NAME_LEN);
  return len;
}

void ntl_change_local_name(const void *fq_name, const void *new_name, void *result) {
  const unsigned char *p = static_cast<const unsigned char *>(fq_name);
  unsigned char *out = static_cast<unsigned char *>(result);
  std::memset(out, NTL_EBCDIC_BLANK, NTL_FQ_NAME_LEN);
  int period = -1;
  for (int i = 0; i < NTL_FQ_NAME_LEN; ++i) {
    if (p[i] == NTL_EBCDIC_PERIOD) {
      period = i;
      break;
    }
  }
  if (period < 0) {
    std::memcpy(out, new_name, NTL_NAME_LEN);
  } else if (period <= 8) {
    std::memcpy(out, p, static_cast<std::size_t>(period) + 1);
    std::memcpy(out + period + 1, new_name, NTL_NAME_LEN);
  } else {
    std::memset(out, 0, NTL_FQ_NAME_LEN);
  }
}

void ntl_make_internal_name(void *result, NB_USHORT result_width, const void *source,
                            NB_USHORT source_length) {
  unsigned char *out = static_cast<unsigned char *>(result);
  const unsigned char *in = static_cast<const unsigned char *>(source);
  std::memset(out, NTL_EBCDIC_BLANK, result_width);
  NB_USHORT w = 0;
  // Blanks are dropped wherever they stand, so "A B" becomes "AB", and what exceeds result_width
  // is cut off.
  for (NB_USHORT i = 0; i < source_length && w < result_width; ++i) {
    if (in[i] != NTL_EBCDIC_BLANK) out[w++] = in[i];
  }
}
