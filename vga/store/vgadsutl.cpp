// The store's key comparisons and finders, the placeholder check of the
// outline viewer, and the window-side procedures the store calls.
#include <cctype>
#include <cstdint>
#include <cstring>

#include "platform/base/nba.h"
#include "vappn/ntlcomn.h"
#include "vga/frame/vgafrmx.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsi.h"
#include "vga/store/vgawinp.h"
#include "v0/v0.h"
#include "vga/frame/vgautil.h"

using namespace vgads;

// ================================================================ comparisons
namespace {
// memcmp and strncmp promise only the sign of their result, not its size, so comparisons built on
// them pass through here and give exactly -1, 0 or 1.
NB_LONG sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

NB_LONG bytewise(const void *a, const void *b, std::size_t n) { return sign(std::memcmp(a, b, n)); }

// The index of the first byte that differs (n when none): equal bytes
// decide nothing in the comparisons below, so they are passed over 8 at a
// time.
std::size_t equal_run(const unsigned char *pa, const unsigned char *pb, std::size_t n) {
  std::size_t i = 0;
  // The test i + 8 <= n keeps each load inside the n bytes. For n = 17 the loads start at 0 and 8,
  // and the byte loop at the end settles byte 16.
  for (; i + 8 <= n; i += 8) {
    std::uint64_t x, y;
    // The names may start at any address, so the words are copied out rather than read through a
    // cast pointer, which would need 8-byte alignment.
    std::memcpy(&x, pa + i, 8);
    std::memcpy(&y, pb + i, 8);
    if (x != y) {
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
      // On a little-endian machine the byte at the lowest address is the lowest in the word, so
      // the lowest set bit of x ^ y lies in the first differing byte. If that is byte 2, the bit
      // number is 16 to 23 and the division by 8 gives 2. The words are known to differ here,
      // which __builtin_ctzll needs, as its result for zero is undefined.
      return i + static_cast<std::size_t>(__builtin_ctzll(x ^ y)) / 8;
#else
      // Elsewhere the byte order isn't relied on: i stays at the start of the differing word and
      // the byte loop below finds the exact place, within 8 steps.
      break;
#endif
    }
  }
  while (i < n && pa[i] == pb[i]) ++i;
  return i;
}

// Fixed-length local names: upper-cased first, then the raw bytes, so that
// names differing only in case are distinct keys side by side.  The first
// byte whose upper case differs decides; names are compared byte by byte
// only as far as that byte.
NB_LONG ascii_names(const void *a, const void *b, std::size_t n) {
  const unsigned char *pa = static_cast<const unsigned char *>(a);
  const unsigned char *pb = static_cast<const unsigned char *>(b);
  const std::size_t same = equal_run(pa, pb, n);
  if (same == n) return 0;
  // toupper takes unsigned char values here, which keeps bytes above 0x7F within its defined
  // range. Its answer follows the C locale, so a tree ordered by this comparison needs the same
  // locale for as long as it is in use.
  for (std::size_t i = same; i < n; ++i) {
    if (pa[i] == pb[i]) continue;
    const int ua = std::toupper(pa[i]);
    const int ub = std::toupper(pb[i]);
    if (ua != ub) return sign(ua - ub);
  }
  // Reached only when the names differ in case alone. In ASCII, "Ab" and "aB" have equal upper
  // cases, so 'A' (0x41) against 'a' (0x61) in the first byte gives -1.
  return bytewise(pa, pb, n);
}

// One EBCDIC byte in the local code page: the conversion is a fixed table,
// taken once.
unsigned char local_byte(unsigned char c) {
  struct Table {
    unsigned char local[256];
    Table() {
      // The table starts with each byte value at its own index and is converted in place, so that
      // local[0xC1], the EBCDIC A, ends up as the local 'A'.
      for (int i = 0; i < 256; ++i) local[i] = static_cast<unsigned char>(i);
      nba_ebcdic_to_local(local, sizeof local);
    }
  };
  // Built on the first call and kept. The language guarantees that a local static is initialised
  // once, even when several threads get here together.
  static const Table table;
  return table.local[c];
}

// EBCDIC names compared in the local code page, bytewise.  Equal bytes stay
// equal in any code page, so only the bytes that differ are converted.
NB_LONG ebcdic_names(const void *a, const void *b, std::size_t n) {
  const unsigned char *pa = static_cast<const unsigned char *>(a);
  const unsigned char *pb = static_cast<const unsigned char *>(b);
  // Two different EBCDIC bytes that convert to the same local byte don't decide, and the scan goes
  // on. Names with different raw bytes can therefore compare equal, in which case a tree ordered
  // this way treats them as one key.
  for (std::size_t i = equal_run(pa, pb, n); i < n; ++i) {
    if (pa[i] == pb[i]) continue;
    const unsigned char ca = local_byte(pa[i]);
    const unsigned char cb = local_byte(pb[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}

NB_USHORT u16_at(const void *p, std::size_t off) { return VField<NB_USHORT, 0>::get(static_cast<const unsigned char *>(p) + off); }
NB_ULONG u32_at(const void *p, std::size_t off) { return VField<NB_ULONG, 0>::get(static_cast<const unsigned char *>(p) + off); }
// The cast narrows to NB_LONG, so this is meant for small operands such as bytes, NB_USHORT values
// and lengths. Full NB_ULONG values are compared with < and > instead, because a large difference
// could come out with the opposite sign.
NB_LONG diff(long long a, long long b) { return static_cast<NB_LONG>(a - b); }
}  // namespace

// The widths of the local names are in the procedures' names.
NB_LONG vga_compare_asc4(const void *a, const void *b) { return ascii_names(a, b, 4); }
NB_LONG vga_compare_asc8(const void *a, const void *b) { return ascii_names(a, b, 8); }
NB_LONG vga_compare_asc10(const void *a, const void *b) { return ascii_names(a, b, 10); }
NB_LONG vga_compare_asc14(const void *a, const void *b) { return ascii_names(a, b, 14); }
NB_LONG vga_compare_asc16(const void *a, const void *b) { return ascii_names(a, b, 16); }
NB_LONG vga_compare_user_name(const void *a, const void *b) { return ascii_names(a, b, VGA_USER_NAME_LENGTH); }
NB_LONG vga_compare_node_name(const void *a, const void *b) { return ascii_names(a, b, VGA_NODE_NAME_LENGTH); }

NB_LONG vga_compare_ebc8(const void *a, const void *b) { return ebcdic_names(a, b, NTL_NAME_LEN); }
NB_LONG vga_compare_ebc17(const void *a, const void *b) { return ebcdic_names(a, b, NTL_FQ_NAME_LEN); }

// In the local code page as ascii_names compares: the first byte whose upper
// case differs decides, else the first byte that differs.  Only differing
// bytes are converted.
NB_LONG vga_compare_ebc10(const void *a, const void *b) {
  const unsigned char *pa = static_cast<const unsigned char *>(a);
  const unsigned char *pb = static_cast<const unsigned char *>(b);
  // Holds the verdict of the first byte that differs after conversion, used only if no upper case
  // differs in the whole name. For "ab1" against "AB2" in an ASCII code page the first byte sets
  // it to 1, but the third byte, '1' against '2', returns -1 at once.
  NB_LONG first = 0;
  for (std::size_t i = 0; i < 10; ++i) {
    if (pa[i] == pb[i]) continue;
    const unsigned char ca = local_byte(pa[i]);
    const unsigned char cb = local_byte(pb[i]);
    if (ca == cb) continue;
    const int ua = std::toupper(ca);
    const int ub = std::toupper(cb);
    if (ua != ub) return sign(ua - ub);
    if (first == 0) first = ca < cb ? -1 : 1;
  }
  return first;
}

// The LU name decides first. A null node name on either side matches any node, so a search key
// without one finds an LU by name alone. If several nodes have an LU of that name, such a key
// compares equal to each of them.
NB_LONG vga_compare_lu(const void *a, const void *b) {
  const VGA_LU_KEY *ka = static_cast<const VGA_LU_KEY *>(a);
  const VGA_LU_KEY *kb = static_cast<const VGA_LU_KEY *>(b);
  const NB_LONG c = vga_compare_ebc8(ka->lu_name, kb->lu_name);
  if (c != 0 || ka->node_name == nullptr || kb->node_name == nullptr) return c;
  return vga_compare_node_name(ka->node_name, kb->node_name);
}

NB_LONG vga_compare_byte(const void *a, const void *b) {
  return diff(*static_cast<const unsigned char *>(a), *static_cast<const unsigned char *>(b));
}
NB_LONG vga_compare_ushort(const void *a, const void *b) { return diff(u16_at(a, 0), u16_at(b, 0)); }
NB_LONG vga_compare_ulong(const void *a, const void *b) {
  const NB_ULONG x = u32_at(a, 0);
  const NB_ULONG y = u32_at(b, 0);
  return x > y ? 1 : (x < y ? -1 : 0);
}

// The name is compared as raw bytes, without code page conversion or case folding, and the
// directory type separates entries of the same name.
NB_LONG vga_compare_rem_plu(const void *a, const void *b) {
  using K = VGA_REM_PLU_KEY;
  const NB_LONG c = bytewise(K::name::ptr(a), K::name::ptr(b), K::name::width);
  return c != 0 ? c : diff(K::dir_type::get(a), K::dir_type::get(b));
}

// Only local_lu and mode take part, so a probe record needs just these two fields filled, as in
// vga_check_cp_sess.
NB_LONG vga_compare_rem_sess(const void *a, const void *b) {
  const VGA_REM_SESS *sa = static_cast<const VGA_REM_SESS *>(a);
  const VGA_REM_SESS *sb = static_cast<const VGA_REM_SESS *>(b);
  const NB_LONG c = bytewise(sa->local_lu, sb->local_lu, sizeof sa->local_lu);
  return c != 0 ? c : bytewise(sa->mode, sb->mode, sizeof sa->mode);
}

// The type is reached through a pointer in the key, so what it points at must stay valid and
// unchanged during a search.
NB_LONG vga_compare_lu62_timeouts(const void *a, const void *b) {
  const VGA_TIMEOUT_KEY *ka = static_cast<const VGA_TIMEOUT_KEY *>(a);
  const VGA_TIMEOUT_KEY *kb = static_cast<const VGA_TIMEOUT_KEY *>(b);
  const NB_LONG c = bytewise(ka->name, kb->name, NTL_FQ_NAME_LEN);
  return c != 0 ? c : diff(*ka->type, *kb->type);
}

// Entries of the same name stand next to each other, ordered by type. These are also the two
// fields that DirKey fills in.
NB_LONG vga_compare_directory_entries(const void *a, const void *b) {
  using E = VGA_DIR_ENTRY;
  const NB_LONG c = bytewise(E::name::ptr(a), E::name::ptr(b), E::name::width);
  return c != 0 ? c : diff(E::type::get(a), E::type::get(b));
}

NB_LONG vga_compare_sl_sec(const void *a, const void *b) {
  const VGA_SLSEC_DEF *sa = static_cast<const VGA_SLSEC_DEF *>(a);
  const VGA_SLSEC_DEF *sb = static_cast<const VGA_SLSEC_DEF *>(b);
  // Takes the place of the LU name for a definition without a parent, so that it can still be
  // compared. ebcdic_names reads NTL_NAME_LEN bytes from it, so it must not be shorter than that.
  static const unsigned char none[8] = {};
  const unsigned char *la = sa->parent ? VGA_LU62_ENTRY::name::ptr(sa->parent->vcb) : none;
  const unsigned char *lb = sb->parent ? VGA_LU62_ENTRY::name::ptr(sb->parent->vcb) : none;
  const NB_LONG c = ebcdic_names(la, lb, NTL_NAME_LEN);
  if (c != 0) return c;
  return ebcdic_names(VGA_SLSEC_ENTRY::partner_name::ptr(sa->vcb), VGA_SLSEC_ENTRY::partner_name::ptr(sb->vcb),
                      VGA_SLSEC_ENTRY::partner_name::width);
}

// The partner name is ordered in the local code page. Connections with the same partner are then
// ordered by their own name, which is already local text and follows the upper-case-first rule.
NB_LONG vga_compare_rtp_conn(const void *a, const void *b) {
  using E = VGA_RTP_CONN_ENTRY;
  const VGA_RTP_CONN *ca = static_cast<const VGA_RTP_CONN *>(a);
  const VGA_RTP_CONN *cb = static_cast<const VGA_RTP_CONN *>(b);
  const NB_LONG c = ebcdic_names(E::partner_name::ptr(ca->vcb), E::partner_name::ptr(cb->vcb), E::partner_name::width);
  return c != 0 ? c : vga_compare_asc8(E::name::ptr(ca->vcb), E::name::ptr(cb->vcb));
}

NB_LONG vga_compare_mistra_appcip_sess(const void *a, const void *b) {
  using E = VGA_MISTRA_APPCIP_ENTRY;
  const VGA_MISTRA_APPCIP_SESS *sa = static_cast<const VGA_MISTRA_APPCIP_SESS *>(a);
  const VGA_MISTRA_APPCIP_SESS *sb = static_cast<const VGA_MISTRA_APPCIP_SESS *>(b);
  NB_LONG c = ebcdic_names(E::local_name::ptr(sa->vcb), E::local_name::ptr(sb->vcb), E::local_name::width);
  if (c != 0) return c;
  c = ebcdic_names(E::partner_name::ptr(sa->vcb), E::partner_name::ptr(sb->vcb), E::partner_name::width);
  if (c != 0) return c;
  // The number separates sessions between the same pair of names. It is an NB_ULONG, so it is
  // compared directly rather than through diff.
  const NB_ULONG x = E::number::get(sa->vcb);
  const NB_ULONG y = E::number::get(sb->vcb);
  return x > y ? 1 : (x < y ? -1 : 0);
}

// The data field holds the user name and, directly after its VGA_USER_NAME_LENGTH bytes, the node
// name. Both follow the upper-case-first rule, while the LU name is compared as raw bytes.
NB_LONG vga_compare_user_status(const void *a, const void *b) {
  const VGA_USER_STATUS_KEY *ka = static_cast<const VGA_USER_STATUS_KEY *>(a);
  const VGA_USER_STATUS_KEY *kb = static_cast<const VGA_USER_STATUS_KEY *>(b);
  NB_LONG c = vga_compare_user_name(ka->data, kb->data);
  if (c != 0) return c;
  c = vga_compare_node_name(ka->data + VGA_USER_NAME_LENGTH, kb->data + VGA_USER_NAME_LENGTH);
  if (c != 0) return c;
  return bytewise(ka->lu_name, kb->lu_name, sizeof ka->lu_name);
}

// The TP name brings its own order, with hexadecimal names before text names. The LU alias decides
// only between entries for the same TP.
NB_LONG vga_compare_tp_load_info(const void *a, const void *b) {
  using E = VGA_TP_LOAD_INFO_ENTRY;
  const NB_LONG c = vga_compare_tp_names(E::tp_name::ptr(a), E::tp_name::ptr(b));
  return c != 0 ? c : vga_compare_asc8(E::lu_alias::ptr(a), E::lu_alias::ptr(b));
}

NB_LONG vga_compare_tn_redirect(const void *a, const void *b) {
  using K = VGA_TN_REDIRECT_KEY;
  const NB_USHORT da = K::default_record::get(a);
  const NB_USHORT db = K::default_record::get(b);
  // Default records come before all records with an address, whatever their ports.
  if (da != 0 && db == 0) return -1;
  if (da == 0 && db != 0) return 1;
  // Both sides are of the same kind by now. Two default records skip the address, so only the port
  // tells them apart. For the others strncmp stops at the terminating null, so bytes left behind
  // it in the field don't matter.
  if (da == 0) {
    const NB_LONG c = sign(std::strncmp(reinterpret_cast<const char *>(K::address::ptr(a)),
                                        reinterpret_cast<const char *>(K::address::ptr(b)), K::address::width));
    if (c != 0) return c;
  }
  return diff(K::port::get(a), K::port::get(b));
}

namespace {
bool default_client(const void *key) {
  using E = VGA_TN_CLIENT_ENTRY;
  static const char dflt[10] = {'<', 'D', 'E', 'F', 'A', 'U', 'L', 'T', '>', '\0'};
  // A client counts as default by its flag or by its address text. The comparison takes in the
  // terminating null, so a longer address that merely begins with <DEFAULT> is not one.
  return E::default_record::get(key) != 0 || std::memcmp(E::address::ptr(key), dflt, sizeof dflt) == 0;
}
}  // namespace

NB_LONG vga_compare_client_address(const void *a, const void *b) {
  using E = VGA_TN_CLIENT_ENTRY;
  const bool da = default_client(a);
  const bool db = default_client(b);
  // All default clients are one key, however they are marked: a record with the flag set equals
  // one whose address reads <DEFAULT>. They sort before every real address.
  if (da && db) return 0;
  if (da) return -1;
  if (db) return 1;
  return sign(std::strncmp(reinterpret_cast<const char *>(E::address::ptr(a)),
                           reinterpret_cast<const char *>(E::address::ptr(b)), E::address::width));
}

NB_LONG vga_compare_ip_address(const void *a, const void *b) {
  using K = VGA_IP_ADDRESS_KEY;
  // The whole field counts, including what follows a terminating null, so a key has to be filled
  // up in the same way as the stored address to be found.
  return bytewise(K::address::ptr(a), K::address::ptr(b), K::address::width);
}

// Hexadecimal names sort before text names. Two text names go through three stages (upper case,
// local bytes, raw bytes), while two hexadecimal names are compared raw after their trailing
// blanks are removed.
NB_LONG vga_compare_tp_names(const void *a, const void *b) {
  const unsigned char *pa = static_cast<const unsigned char *>(a);
  const unsigned char *pb = static_cast<const unsigned char *>(b);
  const bool ha = vga_hex_tp_name(pa) != 0;
  const bool hb = vga_hex_tp_name(pb) != 0;
  if (ha && !hb) return -1;
  if (hb && !ha) return 1;
  // Working copies, because the code page conversion and the trimming below both overwrite their
  // buffer and the caller's keys must stay as they are.
  unsigned char ca[NTL_TP_NAME_LEN];
  unsigned char cb[NTL_TP_NAME_LEN];
  std::memcpy(ca, pa, sizeof ca);
  std::memcpy(cb, pb, sizeof cb);
  if (!ha) {
    // The names upper-cased in the local code page first: the first byte
    // whose upper case differs decides (bytes that are equal are equal in
    // every form, so only the others are converted).
    for (std::size_t i = equal_run(pa, pb, NTL_TP_NAME_LEN); i < NTL_TP_NAME_LEN; ++i) {
      if (pa[i] == pb[i]) continue;
      const unsigned char ua = static_cast<unsigned char>(std::toupper(local_byte(pa[i])));
      const unsigned char ub = static_cast<unsigned char>(std::toupper(local_byte(pb[i])));
      if (ua != ub) return ua < ub ? -1 : 1;
    }
    // Then in the local code page as they are, then their bytes.
    nba_ebcdic_to_local(ca, sizeof ca);
    nba_ebcdic_to_local(cb, sizeof cb);
    const NB_LONG c = bytewise(ca, cb, sizeof ca);
    // Different EBCDIC bytes may convert to the same local byte. The raw bytes then decide, so
    // text names compare equal only when they are identical.
    return c != 0 ? c : bytewise(pa, pb, NTL_TP_NAME_LEN);
  }
  // Trailing blanks become zeros, so that padding with either doesn't change the byte comparison.
  // The lengths then break the tie. X'C1' padded with blanks is trimmed to length 1, while X'C1'
  // padded with zeros keeps the full length, so the blank-padded name sorts first.
  std::size_t la = sizeof ca;
  std::size_t lb = sizeof cb;
  while (la > 0 && ca[la - 1] == NTL_EBCDIC_BLANK) ca[--la] = 0;
  while (lb > 0 && cb[lb - 1] == NTL_EBCDIC_BLANK) cb[--lb] = 0;
  const NB_LONG c = bytewise(ca, cb, sizeof ca);
  return c != 0 ? c : diff(static_cast<long long>(la), static_cast<long long>(lb));
}

// ================================================================ finders
namespace {
// A search key for dir_tree: name and type at their entry offsets.
struct DirKey {
  // Shaped like a full entry because the tree's comparison reads its fields at entry offsets.
  // Everything but name and type stays zero.
  unsigned char bytes[VGA_DIR_ENTRY::size] = {};
  DirKey(const unsigned char *name, NB_USHORT type) {
    VGA_DIR_ENTRY::name::set(bytes, name);
    VGA_DIR_ENTRY::type::set(bytes, type);
  }
};
}  // namespace

// Looks the entry up in dir_tree by name and type, then works out from its type and its links
// which second tree it is also filed in. *entry is always written, null when nothing is found,
// while *tree is written only on success and may be passed as null.
NTL_AVL_TREE *vga_find_directory_entry(VGA_NODE *node, const unsigned char *name, NB_USHORT type, VGA_DIR **entry,
                                       NTL_AVL_TREE **tree) {
  DirKey key(name, type);
  VGA_DIR *dir = static_cast<VGA_DIR *>(ntl_avl_find(&node->dir_tree, key.bytes));
  *entry = dir;
  if (dir == nullptr) return nullptr;
  NTL_AVL_TREE *where;
  if (type == VGA_DIR_TYPE_NETWORK_NODE) {
    where = &node->dir_top_tree;
  } else if (type == VGA_DIR_TYPE_END_NODE) {
    where = dir->nn_parent ? &dir->nn_parent->end_node_tree : &node->dir_top_tree;
  } else if (dir->owner != nullptr) {
    where = &dir->owner->lu_tree;
  } else {
    where = dir->location_tree;  // an LU entry filed straight under its network node
  }
  if (tree) *tree = where;
  return where;
}

// Works out where a new entry belongs from the parent name and type it carries. It returns 0 when
// that parent isn't in the store, leaving *tree untouched, so parents have to be inserted before
// their children.
NB_USHORT vga_find_directory_insert_pos(VGA_NODE *node, const void *entry, VGA_DIR **nn_parent, VGA_DIR **owner,
                                        NTL_AVL_TREE **tree) {
  using E = VGA_DIR_ENTRY;
  const NB_USHORT type = E::type::get(entry);
  const unsigned char *parent_name = E::parent_name::ptr(entry);
  *nn_parent = nullptr;
  *owner = nullptr;
  if (type == VGA_DIR_TYPE_NETWORK_NODE) {
    *tree = &node->dir_top_tree;
    return 1;
  }
  if (type == VGA_DIR_TYPE_END_NODE) {
    // An end node that names no parent stands at the top level beside the network nodes.
    if (parent_name[0] == 0) {
      *tree = &node->dir_top_tree;
      return 1;
    }
    VGA_DIR *nn = static_cast<VGA_DIR *>(ntl_avl_find(&node->dir_top_tree, parent_name));
    if (nn == nullptr) return 0;
    *nn_parent = nn;
    *tree = &nn->end_node_tree;
    return 1;
  }
  // The parent isn't a network node, so it is looked up in dir_tree by name and type. The new
  // entry goes into that owner's lu_tree and takes over the owner's network node as its own, which
  // may be null.
  if (E::parent_type::get(entry) != VGA_DIR_TYPE_NETWORK_NODE) {
    DirKey key(parent_name, E::parent_type::get(entry));
    VGA_DIR *o = static_cast<VGA_DIR *>(ntl_avl_find(&node->dir_tree, key.bytes));
    if (o == nullptr) return 0;
    *owner = o;
    *nn_parent = o->nn_parent;
    *tree = &o->lu_tree;
    return 1;
  }
  VGA_DIR *nn = static_cast<VGA_DIR *>(ntl_avl_find(&node->dir_top_tree, parent_name));
  if (nn == nullptr) return 0;
  *nn_parent = nn;
  *tree = &nn->lu_tree;
  return 1;
}

NB_USHORT vga_find_directory_location(VGA_NODE *node, const void *entry, const VGA_DIR *owner) {
  using E = VGA_DIR_ENTRY;
  const unsigned char *own = VGA_NODE_DATA::fq_cp_name::ptr(node->node_data);
  const std::size_t n = E::name::width;
  // Tested before the parent name, so the node's own entry gives 0 whatever parent it carries.
  if (std::memcmp(E::name::ptr(entry), own, n) == 0) return 0;
  const NB_USHORT type = E::type::get(entry);
  const bool lu_entry = type == VGA_DIR_TYPE_LU || type == VGA_DIR_TYPE_WILDCARD;
  if (std::memcmp(E::parent_name::ptr(entry), own, n) == 0) return lu_entry ? 0 : 1;
  if (lu_entry && owner != nullptr && std::memcmp(E::name::ptr(owner->vcb), own, n) == 0) return 1;
  return 2;
}

// Walks the partner LUs backwards and passes over those without modes, so the result is the last
// mode in tree order even when the last partner has none. Null means that no partner has a mode.
VGA_MODE *vga_last_lu62_mode(VGA_LU62 *lu) {
  for (VGA_PLU *plu = last_of<VGA_PLU>(lu->plu_tree); plu; plu = prev_of<VGA_PLU>(plu->leaf)) {
    if (VGA_MODE *mode = last_of<VGA_MODE>(plu->mode_tree)) return mode;
  }
  return nullptr;
}

// Treats the sessions of all clients as one sequence, by client and then by session. A null sess
// starts at the end, and node is used only in that case. The step reads the links of sess, so take
// the previous session before removing this one.
VGA_TN_SESS *vga_get_prev_tn_sess(VGA_TN_SESS *sess, VGA_NODE *node) {
  VGA_TN_CLIENT *client;
  if (sess != nullptr) {
    if (VGA_TN_SESS *prev = prev_of<VGA_TN_SESS>(sess->leaf)) return prev;
    client = prev_of<VGA_TN_CLIENT>(sess->parent->leaf);
  } else {
    client = last_of<VGA_TN_CLIENT>(node->tn_client_tree);
  }
  // Clients without sessions are passed over. Without this loop an empty client would end the walk
  // early.
  for (; client; client = prev_of<VGA_TN_CLIENT>(client->leaf)) {
    if (VGA_TN_SESS *last = last_of<VGA_TN_SESS>(client->sess_tree)) return last;
  }
  return nullptr;
}

// The mirror of vga_get_prev_tn_sess: a null sess starts with the first session of the first
// client that has one, and null comes back after the last.
VGA_TN_SESS *vga_get_next_tn_sess(VGA_TN_SESS *sess, VGA_NODE *node) {
  VGA_TN_CLIENT *client;
  if (sess != nullptr) {
    if (VGA_TN_SESS *next = next_of<VGA_TN_SESS>(sess->leaf)) return next;
    client = next_of<VGA_TN_CLIENT>(sess->parent->leaf);
  } else {
    client = first_of<VGA_TN_CLIENT>(node->tn_client_tree);
  }
  for (; client; client = next_of<VGA_TN_CLIENT>(client->leaf)) {
    if (VGA_TN_SESS *first = first_of<VGA_TN_SESS>(client->sess_tree)) return first;
  }
  return nullptr;
}

VGA_USER *vga_get_emulator_user(const unsigned char *names) {
  NTL_AVL_TREE *tree = &gvga_system->user_tree;
  if (VGA_USER *u = static_cast<VGA_USER *>(ntl_avl_find(tree, names))) return u;
  // The caller's buffer holds a second form of the name at this distance, tried only when the
  // first isn't known. The default user comes last, and null is returned if that isn't defined
  // either.
  if (VGA_USER *u = static_cast<VGA_USER *>(ntl_avl_find(tree, names + VGA_USER_NAME2_DISTANCE))) return u;
  char dflt[VGA_USER_NAME_LENGTH];
  std::memset(dflt, ' ', sizeof dflt);
  // Copies the nine characters without the terminating null. The rest of the name stays blank, as
  // user names are compared over their full fixed length.
  std::memcpy(dflt, "<DEFAULT>", 9);
  return static_cast<VGA_USER *>(ntl_avl_find(tree, dflt));
}

// Answers 1 when the store holds a session between the node's own control point LU and the LU
// named after the remote system, using the first mode in gv0_sna_modes. It looks only for the
// record's presence and reads no session state.
NB_USHORT vga_check_cp_sess(VGA_REM_SYS *sys) {
  VGA_NODE *node = sys->parent;
  if (node == nullptr || node->cp_lu == nullptr) return 0;
  unsigned char key[VGA_REM_PLU_KEY::size] = {};
  VGA_REM_PLU_KEY::name::set(key, sys->name);
  VGA_REM_PLU_KEY::dir_type::set(key, VGA_DIR_TYPE_LU);
  VGA_REM_PLU *cp = static_cast<VGA_REM_PLU *>(ntl_avl_find(&sys->remote_plu_tree, key));
  if (cp == nullptr) return 0;
  VGA_REM_SESS probe{};
  std::memcpy(probe.local_lu, VGA_LU62_ENTRY::name::ptr(node->cp_lu->vcb), sizeof probe.local_lu);
  std::memcpy(probe.mode, VGA_MODE_RECORD::name::ptr(gv0_sna_modes[0]), sizeof probe.mode);
  return ntl_avl_find(&cp->sess_tree, &probe) != nullptr ? 1 : 0;
}

namespace {
constexpr NB_USHORT kCycle = 39;  // 10 digits, 26 letters, @ # $
constexpr unsigned char kEbcdicZero = 0xF0;

// One step down the cycle 9 .. 0, Z .. A, @, #, $, 9 (EBCDIC).
unsigned char step_down(unsigned char c) {
  // EBCDIC letters lie in three separate runs (A to I, J to R, S to Z), so subtracting 1 works
  // only inside a run. The first character of each run has its own case: S (0xE2) goes to R
  // (0xD9), where a plain subtraction would give 0xE1, which is no letter.
  if (c >= 0xF1 && c <= 0xF9) return static_cast<unsigned char>(c - 1);
  if (c == 0xF0) return 0xE9;                      // 0 -> Z
  if (c >= 0xE3 && c <= 0xE9) return static_cast<unsigned char>(c - 1);
  if (c == 0xE2) return 0xD9;                      // S -> R
  if (c >= 0xD2 && c <= 0xD9) return static_cast<unsigned char>(c - 1);
  if (c == 0xD1) return 0xC9;                      // J -> I
  if (c >= 0xC2 && c <= 0xC9) return static_cast<unsigned char>(c - 1);
  if (c == 0xC1) return 0x7C;                      // A -> @
  if (c == 0x7C) return 0x7B;                      // @ -> #
  if (c == 0x7B) return 0x5B;                      // # -> $
  return 0xF9;                                     // $ and anything else -> 9
}

bool pu_name_taken(VGA_NODE *node, const unsigned char *name, VGA_LS *ls) {
  // The link station's own PU doesn't count, so a station may keep the name it already has. With a
  // null ls, any PU of that name in either tree makes it taken.
  const VGA_PU *own = ls ? ls->pu_entry : nullptr;
  VGA_PU *local = static_cast<VGA_PU *>(ntl_avl_find(&node->local_pu_tree, name));
  if (local != nullptr && local != own) return true;
  VGA_PU *down = static_cast<VGA_PU *>(ntl_avl_find(&node->down_pu_tree, name));
  return down != nullptr && down != own;
}
}  // namespace

// Counts down like an odometer from the last character. A name ending in A1 goes to A0, then AZ.
// The 39th step brings the last character back to 1 and also moves the A to @. The return value is
// 0 once every position has gone round, and steps must start at zero and be kept between calls.
NB_USHORT vga_step_pu_name(unsigned char *name, NB_USHORT *steps) {
  for (int i = NTL_NAME_LEN - 1; i >= 0; --i) {
    name[i] = step_down(name[i]);
    if (++steps[i] < kCycle) return 1;
    steps[i] = 0;  // this character has gone round: the one before it steps too
  }
  return 0;
}

void vga_ls_to_pu_name(unsigned char *name, const char *ls_name, VGA_LS *ls, VGA_NODE *node) {
  constexpr int n = NTL_NAME_LEN;
  // Only NTL_NAME_LEN bytes are taken from ls_name, which needs no terminator of its own. The
  // added null makes the copy a proper string for the conversion.
  char text[n + 1];
  std::memcpy(text, ls_name, n);
  text[n] = '\0';
  unsigned char base[n];
  v0_generate_ebcdic_a_name(text, n, base);
  if (!pu_name_taken(node, base, ls)) {
    std::memcpy(name, base, n);
    return;
  }
  unsigned char candidate[n];
  std::memcpy(candidate, base, n);
  // Trailing blanks become zeros so that the steps change real characters and leave no blank
  // inside the name. If LINK is taken, LINK0000 is tried next, then LINK000Z.
  for (int i = n - 1; i >= 0 && candidate[i] == NTL_EBCDIC_BLANK; --i) candidate[i] = kEbcdicZero;
  NB_USHORT steps[n] = {};
  for (;;) {
    if (!pu_name_taken(node, candidate, ls)) break;
    // Kept because vga_step_pu_name changes the candidate even when it reports that the names have
    // run out.
    unsigned char tried[n];
    std::memcpy(tried, candidate, n);
    const bool free_candidate = vga_step_pu_name(candidate, steps) != 0;
    if (!free_candidate) {
      // Every candidate is taken: the last one tried is proposed.
      V0_ASSERT(free_candidate);
      std::memcpy(candidate, tried, n);
      break;
    }
  }
  std::memcpy(name, candidate, n);
}

// A port is a placeholder while its corr is 0. A remote system is one when its node points to it
// as network_fake_rem_sys. Other item types, and items without data, give 0.
NB_USHORT vga_is_placeholder_item(const VGA_VIEWER_ITEM *item) {
  if (item == nullptr || item->data == nullptr) return 0;
  if (item->type == VGA_VIEWER_PORT) return static_cast<const VGA_PORT *>(item->data)->corr == 0 ? 1 : 0;
  if (item->type == VGA_VIEWER_REM_SYS) {
    const VGA_REM_SYS *sys = static_cast<const VGA_REM_SYS *>(item->data);
    return (sys->parent != nullptr && sys->parent->network_fake_rem_sys == sys) ? 1 : 0;
  }
  return 0;
}

VGA_DIALOG_DESC *vga_node_box_parent(VGA_NODE *node) {
  // Falls back to the main dialog when there is no node or its window isn't open, so a box can be
  // given a parent in both cases.
  return node != nullptr && node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
}

// ================================================================ window side
VGA_WINDOW_PROCS gvga_window_procs = {};
