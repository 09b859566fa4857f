// Mistra address and LU-name mapping helpers.
#include "vmistra/vmiutil.h"

#include <cstring>

#include "platform/base/nba.h"
#include "vappn/ntlcomn.h"
#include "vappn/ntlname.h"
#include "nof/vganap.h"

// Maps IPv4 addresses to LU names through templates, checks the two Mistra definition verbs and
// converts names between EBCDIC fields and local text. The first 32 characters of this alphabet
// are the digits for 5-bit groups of host bits, and the last seven are there so that they count as
// literal template characters. The order of the first 32 thus decides the generated names. The
// verb checks share the mask and template helpers, and the template check limits the fixed
// characters so that the host bits fit in the positions left over.
const char vmi_wildcard_alphabet[40] = "0123456789ABCDFGHJKLMNPQRSTVWXYZEIOU@#$";

namespace {
NB_ULONG octets_value(const unsigned char *o) {
  return (static_cast<NB_ULONG>(o[0]) << 24) | (static_cast<NB_ULONG>(o[1]) << 16) |
         (static_cast<NB_ULONG>(o[2]) << 8) | o[3];
}

void class_mask(unsigned char first_octet, unsigned char *mask) {
  mask[0] = 255;
  mask[1] = first_octet >= 128 ? 255 : 0;
  mask[2] = first_octet >= 192 ? 255 : 0;
  mask[3] = 0;
}

bool all_zero(const unsigned char *o) { return o[0] == 0 && o[1] == 0 && o[2] == 0 && o[3] == 0; }

// Callers clear primary_rc first, so a nonzero value afterwards marks a failed check;
// vmi_validate_mistra_ip_address_map derives its result from that.
void set_rc(void *vcb, NB_ULONG secondary) {
  VERB_CONTROL_BLOCK *v = static_cast<VERB_CONTROL_BLOCK *>(vcb);
  v->primary_rc = VGA_RC_PARAMETER_CHECK;
  v->secondary_rc = secondary;
}

// The mask octets a check uses: the given ones, or the class mask when zero.
void effective_mask(const unsigned char *mask_octets, unsigned char first_octet, unsigned char *out) {
  if (all_zero(mask_octets)) {
    class_mask(first_octet, out);
  } else {
    std::memcpy(out, mask_octets, 4);
  }
}
}  // namespace

// Accepts up to 237 characters, dots included, with at most 63 between dots. An empty string
// returns 1.
NB_USHORT vmi_check_domain_name(const char *text) {
  std::size_t total = 0;
  std::size_t label = 0;
  for (const char *p = text; *p; ++p) {
    char c = *p;
    ++total;
    if (total > 237) return 0;
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '_' || c == '.';
    if (!ok) return 0;
    if (c == '.') {
      label = 0;
    } else if (++label > 63) {
      return 0;
    }
  }
  return 1;
}

// Walks from the lowest bit up; after the first set bit, a clear one means a gap. 0xFFFFFF00
// passes, 0xFF00FF00 fails at bit 16, and 0 passes because no set bit is met.
NB_USHORT vmi_check_mask(NB_ULONG mask) {
  bool seen_set = false;
  for (int bit = 0; bit < 32; ++bit) {
    bool set = (mask >> bit) & 1u;
    if (set) {
      seen_set = true;
    } else if (seen_set) {
      return 0;
    }
  }
  return 1;
}

NB_USHORT vmi_check_mask_address(const unsigned char *mask_octets, const unsigned char *address_octets) {
  if (mask_octets[0] != 255) return 0;
  if (address_octets[0] >= 128 && mask_octets[1] != 255) return 0;
  if (address_octets[0] >= 192 && mask_octets[2] != 255) return 0;
  return 1;
}

void vmi_make_default_mask(const void *ip_address, unsigned char *mask_octets) {
  V0_ASSERT(VMI_IP_ADDRESS::family::get(ip_address) == NAP_IPV4_ADDRESS);
  class_mask(VMI_IP_ADDRESS::octets::ptr(ip_address)[0], mask_octets);
}

NB_USHORT vmi_compute_mask_num(const void *mask) {
  V0_ASSERT(VMI_IP_ADDRESS::family::get(mask) == NAP_IPV4_ADDRESS);
  const unsigned char *o = VMI_IP_ADDRESS::octets::ptr(mask);
  NB_USHORT count = 0;
  for (int i = 0; i < 4; ++i) {
    for (int bit = 0; bit < 8; ++bit) count = static_cast<NB_USHORT>(count + ((o[i] >> bit) & 1));
  }
  return count;
}

void vmi_make_ip_address(NB_ULONG value, void *address) {
  unsigned char *a = static_cast<unsigned char *>(address);
  // Clears the whole record, so the bytes beyond family and octets hold no stale data.
  std::memset(a, 0, VMI_IP_ADDRESS_SIZE);
  VMI_IP_ADDRESS::family::set(a, NAP_IPV4_ADDRESS);
  unsigned char *o = VMI_IP_ADDRESS::octets::ptr(a);
  o[0] = static_cast<unsigned char>(value >> 24);
  o[1] = static_cast<unsigned char>(value >> 16);
  o[2] = static_cast<unsigned char>(value >> 8);
  o[3] = static_cast<unsigned char>(value);
}

NB_ULONG vmi_make_ip_ulong(const void *address) {
  V0_ASSERT(VMI_IP_ADDRESS::family::get(address) == NAP_IPV4_ADDRESS);
  return octets_value(VMI_IP_ADDRESS::octets::ptr(address));
}

char *vmi_ip_to_string(const void *ip_address, char *text) {
  V0_ASSERT(VMI_IP_ADDRESS::family::get(ip_address) == NAP_IPV4_ADDRESS);
  const unsigned char *o = VMI_IP_ADDRESS::octets::ptr(ip_address);
  nb_sprintf(text, 16, "%i.%i.%i.%i", o[0], o[1], o[2], o[3]);
  return text;
}

int ip_2_lu(const char *lu_template, char *name, const unsigned char *address, const unsigned char *mask) {
  // Blanks are not in the alphabet, so positions past the end of a short template are filled like
  // wildcards.
  std::memset(name, ' ', 8);
  std::size_t len = 0;
  while (len < 8 && lu_template[len] != '\0') ++len;
  std::memcpy(name, lu_template, len);
  // A full mask leaves no host bits, so the template itself is the name and its blanks stay
  // instead of becoming zeros.
  if (mask[0] == 255 && mask[1] == 255 && mask[2] == 255 && mask[3] == 255) return 0;
  NB_ULONG a = octets_value(address);
  NB_ULONG m = octets_value(mask);
  NB_ULONG host = 0;
  int k = 0;
  // Packs the bits under the mask's zeros together, lowest first; k is the next free position in
  // the host value.
  for (int bit = 0; bit < 32; ++bit) {
    if (((m >> bit) & 1u) == 0) {
      host |= ((a >> bit) & 1u) << k;
      ++k;
    }
  }
  // Fills from the right, so the lowest five bits land in the last wildcard and unused wildcards
  // on the left become '0'. The null test is needed because strchr also matches the string's
  // terminator.
  for (int i = 7; i >= 0; --i) {
    if (name[i] != '\0' && std::strchr(vmi_wildcard_alphabet, name[i]) != nullptr) continue;
    name[i] = vmi_wildcard_alphabet[host & 31u];
    host >>= 5;
  }
  return 0;
}

// Trailing blanks are trimmed and not counted as fixed, matching ip_2_lu, which fills them. The
// first character may not be a wildcard.
NB_USHORT vmi_validate_lu_map_template(const unsigned char *ebcdic_template, NB_ULONG mask) {
  NB_USHORT n = 8;
  while (n > 0 && ebcdic_template[n - 1] == NTL_EBCDIC_BLANK) --n;
  if (n > 0 && ebcdic_template[0] == NTL_EBCDIC_PERIOD) return 0;
  unsigned char probe[8];
  int fixed = 0;
  for (NB_USHORT i = 0; i < n; ++i) {
    if (ebcdic_template[i] == NTL_EBCDIC_PERIOD) {
      probe[i] = 0x7C;  // a wildcard is checked as the commercial at
    } else {
      probe[i] = ebcdic_template[i];
      ++fixed;
    }
  }
  if (!nba_check_ebcdic(NBA_CHECK_TYPE_A, probe, n)) return 0;
  int limit = 0;
  if (mask >= 0xFF000000u && mask <= 0xFFE00000u) {
    limit = 3;
  } else if (mask >= 0xFFF00000u && mask <= 0xFFFF0000u) {
    limit = 4;
  } else if (mask >= 0xFFFF8000u && mask <= 0xFFFFF800u) {
    limit = 5;
  } else if (mask >= 0xFFFFFC00u && mask <= 0xFFFFFFC0u) {
    limit = 6;
  } else if (mask >= 0xFFFFFFE0u && mask <= 0xFFFFFFFEu) {
    limit = 7;
  } else if (mask == 0xFFFFFFFFu) {
    limit = 8;
  }
  return fixed <= limit ? 1 : 0;
}

// Stops at the first failing field and reports it in the secondary code, so the order of the
// checks decides which error a caller sees. On success the secondary code is left untouched.
NB_USHORT vmi_validate_mistra_plennets_defaults(void *vcb) {
  typedef VMI_PLENNETS_DEFAULTS L;
  VERB_CONTROL_BLOCK *v = static_cast<VERB_CONTROL_BLOCK *>(vcb);
  v->primary_rc = 0;
  NB_ULONG v100 = L::value_100::get(vcb);
  if (v100 < 1000 || v100 > 32767) {
    set_rc(vcb, VMI_RC_VALUE_100);
    return 0;
  }
  NB_ULONG v104 = L::value_104::get(vcb);
  if (v104 < 15 || v104 > 65535) {
    set_rc(vcb, VMI_RC_VALUE_104);
    return 0;
  }
  NB_ULONG v108 = L::value_108::get(vcb);
  if (v108 < 15 || v108 > 65535) {
    set_rc(vcb, VMI_RC_VALUE_108);
    return 0;
  }
  const unsigned char *local = VMI_IP_ADDRESS::octets::ptr(L::local_ip_address::ptr(vcb));
  // First octets from 224 up are multicast or reserved ranges, not host addresses.
  if (local[0] > 223) {
    set_rc(vcb, VMI_RC_LOCAL_ADDRESS);
    return 0;
  }
  const unsigned char *map_mask = VMI_IP_ADDRESS::octets::ptr(L::lu_map_mask::ptr(vcb));
  unsigned char effective[4];
  // A zero mask stands for the class mask here, so the template check below works with the mask
  // that applies. The given mask is checked separately, and just when it is not zero.
  effective_mask(map_mask, local[0], effective);
  if (!all_zero(map_mask) &&
      (!vmi_check_mask(octets_value(map_mask)) || !vmi_check_mask_address(map_mask, local))) {
    set_rc(vcb, VMI_RC_LU_MAP_MASK);
    return 0;
  }
  const unsigned char *subnet = VMI_IP_ADDRESS::octets::ptr(L::local_subnet_mask::ptr(vcb));
  // Zero means no subnet mask was given. Unlike the LU map mask, a mask of all ones is refused
  // here.
  if (!all_zero(subnet) && (!vmi_check_mask(octets_value(subnet)) || octets_value(subnet) == 0xFFFFFFFFu ||
                            !vmi_check_mask_address(subnet, local))) {
    set_rc(vcb, VMI_RC_SUBNET_MASK);
    return 0;
  }
  if (!vmi_validate_lu_map_template(L::lu_template::ptr(vcb), octets_value(effective))) {
    set_rc(vcb, VMI_RC_TEMPLATE);
    return 0;
  }
  const unsigned char *name = L::name::ptr(vcb);
  NB_USHORT n = 8;
  while (n > 0 && name[n - 1] == NTL_EBCDIC_BLANK) --n;
  // The name is optional: an all-blank field trims to length 0 and skips the check.
  if (n > 0 && !nba_check_ebcdic(NBA_CHECK_TYPE_A, name, n)) {
    set_rc(vcb, VMI_RC_NAME);
    return 0;
  }
  return 1;
}

NB_USHORT vmi_validate_mistra_ip_address_map(void *vcb) {
  typedef VMI_IP_ADDRESS_MAP L;
  VERB_CONTROL_BLOCK *v = static_cast<VERB_CONTROL_BLOCK *>(vcb);
  v->primary_rc = 0;
  const unsigned char *address = VMI_IP_ADDRESS::octets::ptr(L::ip_address::ptr(vcb));
  if (address[0] > 223) {
    set_rc(vcb, VMI_RC_LOCAL_ADDRESS);
  } else {
    unsigned char mask[4];
    // The check below runs on the mask after the default is filled in; a class mask passes it by
    // construction, so zero needs no special case.
    effective_mask(VMI_IP_ADDRESS::octets::ptr(L::lu_map_mask::ptr(vcb)), address[0], mask);
    if (!vmi_check_mask(octets_value(mask)) || !vmi_check_mask_address(mask, address)) {
      set_rc(vcb, VMI_RC_LU_MAP_MASK);
    } else if (!vmi_validate_lu_map_template(L::lu_template::ptr(vcb), octets_value(mask))) {
      set_rc(vcb, VMI_RC_TEMPLATE);
    } else {
      const unsigned char *lu = L::lu_name::ptr(vcb);
      // An LU name starting with a blank or a zero byte counts as not given.
      if (lu[0] != NTL_EBCDIC_BLANK && lu[0] != 0 && !ntl_check_name(NBA_CHECK_TYPE_A, lu, 8)) {
        set_rc(vcb, VMI_RC_LU_NAME);
      }
    }
  }
  return v->primary_rc == 0 ? 1 : 0;
}

namespace {
// Stores the length without trailing blanks in the first byte, then the name; the rest stays zero.
// NET.LU1 padded with blanks gets length 7.
void length_prefixed(const unsigned char *fq, unsigned char *result) {
  std::memset(result, 0, VMI_LU_NAME_SIZE);
  NB_USHORT len = NTL_FQ_NAME_LEN;
  while (len > 0 && fq[len - 1] == NTL_EBCDIC_BLANK) --len;
  result[0] = static_cast<unsigned char>(len);
  std::memcpy(result + 1, fq, len);
}
}  // namespace

NB_USHORT vmi_create_lu_name(const unsigned char *name, const unsigned char *network_id, unsigned char *result) {
  unsigned char fq[NTL_FQ_NAME_LEN];
  NB_USHORT netid_len = ntl_make_fq_name(network_id, name, fq);
  length_prefixed(fq, result);
  return netid_len;
}

// Returns the position of the first period, which is the length of the network part: 3 for
// NET.LU1. A name without a period returns 0.
NB_USHORT vmi_create_lu_name_fq(const unsigned char *fq_name, unsigned char *result) {
  length_prefixed(fq_name, result);
  for (NB_USHORT i = 0; i < NTL_FQ_NAME_LEN; ++i) {
    if (fq_name[i] == NTL_EBCDIC_PERIOD) return i;
  }
  return 0;
}

// The block must hold VMI_DEF_DATA_SIZE bytes; whatever is not set below stays zero. The name is
// copied in first because the conversion to local characters works in place.
void vmi_create_def_data(const unsigned char *ebcdic_name, unsigned char *block) {
  std::memset(block, 0, VMI_DEF_DATA_SIZE);
  std::memcpy(block + 48, ebcdic_name, 8);
  nba_ebcdic_to_local(block + 48, 8);
  block[32] = 1;
  VU32<208>::set(block, 0xFFFFFFFFu);
  block[272] = 0xFF;
}

// The buffer needs length + 1 bytes for the terminator.
void vmi_ebcdic_to_ascii(char *text, const unsigned char *field, NB_USHORT length) {
  std::memset(text, 0, static_cast<std::size_t>(length) + 1);
  std::memcpy(text, field, length);
  nba_ebcdic_to_local(text, length);
  // Trailing blanks are cut, but the first character is kept, so an all-blank field yields a
  // single blank, not an empty string.
  for (int i = static_cast<int>(length) - 1; i >= 1 && text[i] == ' '; --i) text[i] = '\0';
}

// Pads with local blanks before converting, so the padding is translated along with the text.
// Longer text is cut at the field length, and no terminator is written.
void vmi_ascii_to_ebcdic(const char *text, unsigned char *field, NB_USHORT length) {
  NB_USHORT i = 0;
  for (; i < length && text[i] != '\0'; ++i) field[i] = static_cast<unsigned char>(text[i]);
  for (; i < length; ++i) field[i] = ' ';
  nba_local_to_ebcdic(field, length);
}
