// Processors of the LU verbs: LU 0 to 3 and their ranges, their extra data,
// local LU 6.2, downstream LUs and their ranges, LU pools, primary lines and
// primary LU 0s.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vga/verbs/vganofcfi.h"
#include "vga/frame/vgautil.h"

using namespace vgacf;
using vgads::first_of;
using vgads::next_of;

// ================================================================ range names
void vga_range_lu_name(const unsigned char *base_name, NB_USHORT base_len, NB_USHORT hex, NB_UCHAR n,
                       NB_UCHAR offset, unsigned char *out8) {
  // At most six base characters are used, which leaves room for the number. Base LUTRM with number
  // 7 gives LUTRM007 in decimal, and base LUTERM with number 26 gives LUTERM1A in hex.
  if (base_len > 6) base_len = 6;
  char text[9] = {};
  std::memcpy(text, base_name, base_len);
  // The base arrives in EBCDIC, but the space and string functions below work on local characters.
  // The finished name is converted back at the end.
  nba_ebcdic_to_local(text, base_len);
  for (std::size_t i = 0; i < base_len; ++i)
    if (text[i] == '\0') text[i] = ' ';
  text[base_len] = '\0';
  vga_strip_spaces(text);
  // Measured after the spaces are stripped, so the digits follow directly on what is left of the
  // base and not on its padded width.
  const std::size_t length = std::strlen(text);
  // The number, modulo 256 both when defining and when deleting, in a
  // buffer that holds any value.
  const unsigned number = static_cast<NB_UCHAR>(n + offset);
  char digits[8];
  // Both formats pad with leading zeros, so 7 becomes 007 or 07 and the names of a range keep the
  // same length.
  std::snprintf(digits, sizeof digits, hex ? "%2.2X" : "%3.3u", number);
  char name[17];
  // Filled with blanks first, so a name shorter than eight characters comes out blank-padded. The
  // buffer is longer than base and digits together.
  std::memset(name, ' ', sizeof name);
  std::memcpy(name, text, length);
  const std::size_t nd = std::strlen(digits);
  std::memcpy(name + length, digits, nd);
  std::memcpy(out8, name, 8);  // the LU name is the first 8 characters
  nba_local_to_ebcdic(out8, 8);
}

namespace {

// The offset added to the NAU address to form the names of a range.
NB_UCHAR range_offset(NB_UCHAR flags, NB_UCHAR base_number, NB_UCHAR min_nau) {
  // Without a base number the names carry the NAU address itself.
  if (!(flags & VGA_RANGE_BASE_NUMBER)) return 0;
  // The difference may be negative and wraps modulo 256, which the later sum undoes. Base number 1
  // with lowest address 10 gives 247; address 10 then yields 257, which is 1 modulo 256, and
  // address 11 yields 2.
  return static_cast<NB_UCHAR>(base_number - min_nau);
}
// Five base characters with three decimal digits, or six with two hex digits, fill an
// eight-character name.
NB_USHORT range_base_len(NB_UCHAR flags) { return (flags & (VGA_RANGE_HEX | VGA_RANGE_LONG_BASE)) ? 6 : 5; }

// An LU 0 to 3 of a local PU by name, or null.
VGA_LU03 *lu03_of(VGA_LOCAL_PU *pu, const unsigned char *name) {
  // The LU tree of a PU can hold dependent LUs of another type. The type is checked before the
  // cast, and a record of another type counts as not found.
  void *rec = ntl_avl_find(&pu->lu_tree, name);
  if (rec == nullptr || static_cast<VGA_DEPLU *>(rec)->lu_type != VGA_DEPLU_TYPE_LU03) return nullptr;
  return static_cast<VGA_LU03 *>(rec);
}

// Looks for an LU 0 to 3 in every local PU, or in *in_pu alone once set.
VGA_LU03 *find_lu03(VGA_NODE *node, const unsigned char *name, VGA_LOCAL_PU **in_pu) {
  // Once a PU is set the search never leaves it, so a name missing there gives null even if
  // another PU has it.
  if (in_pu != nullptr && *in_pu != nullptr) return lu03_of(*in_pu, name);
  for (VGA_LOCAL_PU *pu = first_of<VGA_LOCAL_PU>(node->local_pu_tree); pu;
       pu = next_of<VGA_LOCAL_PU>(pu->leaf)) {
    if (VGA_LU03 *lu = lu03_of(pu, name)) {
      // Remembers the PU of the first hit. A caller that passes the same pointer for a series of
      // names thereby stays within one PU.
      if (in_pu != nullptr) *in_pu = pu;
      return lu;
    }
  }
  return nullptr;
}

// The downstream counterpart of find_lu03, with the same rule: the first hit fixes the PU for
// later calls that pass the same pointer. No type check is made on what the tree returns.
VGA_DOWN_LU *find_down_lu(VGA_NODE *node, const unsigned char *name, VGA_DOWN_PU **in_pu) {
  if (in_pu != nullptr && *in_pu != nullptr) return find<VGA_DOWN_LU>((*in_pu)->lu_tree, name);
  for (VGA_DOWN_PU *pu = first_of<VGA_DOWN_PU>(node->down_pu_tree); pu; pu = next_of<VGA_DOWN_PU>(pu->leaf)) {
    if (VGA_DOWN_LU *lu = find<VGA_DOWN_LU>(pu->lu_tree, name)) {
      if (in_pu != nullptr) *in_pu = pu;
      return lu;
    }
  }
  return nullptr;
}

// Read from the PU because the LU definitions below copy this value into each entry; it does not
// come from the verb's block.
NB_UCHAR host_attachment(const VGA_LOCAL_PU *pu) { return VGA_PU_ENTRY::host_attachment::get(pu->vcb); }

}  // namespace

// ================================================================ LU 0 to 3
void vga_process_def_lu03(VGA_WORK *work, VGA_NODE *node, VGA_LU03 **result) {
  using V = VGA_DEF_LU03_LAYOUT;
  using E = VGA_LU03_ENTRY;
  VGA_CF_CONTRACT(work, NAP_DEFINE_LU_0_TO_3);
  if (result) *result = nullptr;
  const unsigned char *b = block_of(work);
  // The PU has to be defined before its LUs. Without it there is no parent for the record, so the
  // verb ends here.
  VGA_LOCAL_PU *pu = find<VGA_LOCAL_PU>(node->local_pu_tree, V::pu_name::ptr(b));
  if (pu == nullptr) {
    missing_es(node, NF_PU, 44, NAP_DEFINE_LU_0_TO_3, 8, V::pu_name::ptr(b));
    return;
  }
  unsigned char *entry = zeroed(E::size);
  if (entry == nullptr) {
    VGA_CF_NO_MEMORY();
    return;
  }
  E::overlay_size::set(entry, E::size);
  E::lu_name::set(entry, V::lu_name::ptr(b));
  E::def_data::set(entry, V::def_data::ptr(b));
  // The tail of the definition lies in a field of its own in the block, so copying def_data alone
  // would leave it zero.
  E::def_tail::set(entry, V::value_132::get(b));
  E::host_attachment::set(entry, host_attachment(pu));
  VGA_LU03 *lu = vga_init_vga_lu03(pu, entry);
  // Freed before the null check so that both outcomes release it. The entry must not be used after
  // this line.
  std::free(entry);
  if (lu == nullptr) {
    VGA_CF_NO_MEMORY();
    return;
  }
  lu = vga_insert_vga_lu03(lu, pu);
  if (result) *result = lu;
}

// Defines one LU for each NAU address from the lowest to the highest given. A single entry serves
// all of them: the shared part is filled once, and the loop changes only the name and the address.
void vga_process_def_lu03_range(VGA_WORK *work, VGA_NODE *node, VGA_LOCAL_PU **result) {
  using V = VGA_DEF_LU03_RANGE_LAYOUT;
  using E = VGA_LU03_ENTRY;
  VGA_CF_CONTRACT(work, NAP_DEFINE_LU_0_TO_3_RANGE);
  if (result) *result = nullptr;
  const unsigned char *b = block_of(work);
  VGA_LOCAL_PU *pu = find<VGA_LOCAL_PU>(node->local_pu_tree, V::pu_name::ptr(b));
  if (pu == nullptr) {
    missing_es(node, NF_PU, 46, NAP_DEFINE_LU_0_TO_3_RANGE, 8, V::pu_name::ptr(b));
    return;
  }
  // The result is the PU, since a range has no single LU to return. It is set before the loop and
  // therefore stands even if memory runs out midway.
  if (result) *result = pu;
  unsigned char *entry = zeroed(E::size);
  if (entry == nullptr) {
    VGA_CF_NO_MEMORY();
    return;
  }
  E::overlay_size::set(entry, E::size);
  // The range block does not hold the definition in the order of the entry, so it is copied piece
  // by piece. The targets are fixed offsets into VGA_LU03_ENTRY and have to be changed along with
  // that layout; the lengths come from the block's fields.
  std::memcpy(entry + 516, V::part_18::ptr(b), V::part_18::width);
  std::memcpy(entry + 565, V::part_68::ptr(b), V::part_68::width);
  E::pu_name::set(entry, V::pu_name::ptr(b));
  std::memcpy(entry + 581, V::part_84::ptr(b), V::part_84::width);
  std::memcpy(entry + 583, V::part_86::ptr(b), V::part_86::width);
  std::memcpy(entry + 587, V::part_90::ptr(b), V::part_90::width);
  std::memcpy(entry + 590, V::part_92::ptr(b), V::part_92::width);
  std::memcpy(entry + 608, V::part_110::ptr(b), V::part_110::width);
  std::memcpy(entry + 612, V::part_114::ptr(b), V::part_114::width);
  entry[614] = V::byte_116::get(b);
  E::host_attachment::set(entry, host_attachment(pu));
  const NB_UCHAR first = V::min_nau::get(b);
  const NB_UCHAR last = V::max_nau::get(b);
  const NB_UCHAR flags = V::flags::get(b);
  const NB_UCHAR offset = range_offset(flags, V::base_number::get(b), first);
  // A lowest address of 0 defines nothing.
  if (first != 0) {
    // The counter is wider than a byte on purpose: with a highest address of 255, a one-byte
    // counter would wrap to 0 and the loop would never end. A highest address below the lowest
    // gives no turns.
    for (unsigned n = first; n <= last && n <= 255; ++n) {
      unsigned char name[8];
      vga_range_lu_name(V::base_name::ptr(b), range_base_len(flags), flags & VGA_RANGE_HEX,
                        static_cast<NB_UCHAR>(n), offset, name);
      E::lu_name::set(entry, name);
      E::nau_address::set(entry, static_cast<NB_UCHAR>(n));
      VGA_LU03 *lu = vga_init_vga_lu03(pu, entry);
      if (lu == nullptr) {
        VGA_CF_NO_MEMORY();
        // Leaves the loop instead of returning, so the entry is still freed. LUs inserted in
        // earlier turns stay defined.
        break;
      }
      vga_insert_vga_lu03(lu, pu);
    }
  }
  std::free(entry);
}

// The verb names no PU, so every local PU of the node is searched and the first LU of that name is
// deleted.
void vga_process_del_lu03(VGA_WORK *work, VGA_NODE *node) {
  using V = VGA_DEL_NAME8_LAYOUT;
  VGA_CF_CONTRACT(work, NAP_DELETE_LU_0_TO_3);
  const unsigned char *b = block_of(work);
  VGA_LU03 *lu = find_lu03(node, V::name::ptr(b), nullptr);
  if (lu == nullptr) {
    missing_es(node, NF_LU03, 45, NAP_DELETE_LU_0_TO_3, 8, V::name::ptr(b));
    return;
  }
  vga_delete_vga_lu03(lu, 1);
}

// Builds the same names as the range definition, from the same base, flags and offset, and deletes
// the LUs found. Any difference in how the two form a name would leave LUs behind.
void vga_process_del_lu03_range(VGA_WORK *work, VGA_NODE *node) {
  using V = VGA_DEL_LU03_RANGE_LAYOUT;
  VGA_CF_CONTRACT(work, NAP_DELETE_LU_0_TO_3_RANGE);
  const unsigned char *b = block_of(work);
  const NB_UCHAR first = V::min_nau::get(b);
  const NB_UCHAR last = V::max_nau::get(b);
  const NB_UCHAR flags = V::flags::get(b);
  const NB_UCHAR offset = range_offset(flags, V::base_number::get(b), first);
  // Null until the first LU is found, after which find_lu03 looks only in that PU. The range
  // therefore cannot delete LUs of the same name under a second PU once one has matched.
  VGA_LOCAL_PU *pu = nullptr;
  // Counts down with a signed counter: for a range from 0 to 2 it visits 2, 1 and 0, then reaches
  // -1 and stops. An unsigned one would wrap instead. A missing name is recorded and the rest
  // still handled.
  for (int n = last; n >= first && n >= 0; --n) {
    unsigned char name[8];
    vga_range_lu_name(V::base_name::ptr(b), range_base_len(flags), flags & VGA_RANGE_HEX, static_cast<NB_UCHAR>(n),
                      offset, name);
    VGA_LU03 *lu = find_lu03(node, name, &pu);
    if (lu == nullptr)
      missing_es(node, NF_LU03, 47, NAP_DELETE_LU_0_TO_3_RANGE, 8, name);
    else
      vga_delete_vga_lu03(lu, 1);
  }
}

// ================================================================ extra data
void vga_process_def_extra_data(VGA_WORK *work, VGA_NODE *node, void **result) {
  using V = VGA_DEF_EXTRA_DATA_LAYOUT;
  VGA_CF_CONTRACT(work, NAP_DEFINE_EXTRA_DATA);
  if (result) *result = nullptr;
  const unsigned char *b = block_of(work);
  // Extra data for any other kind of resource is ignored without a record.
  if (V::resource_type::get(b) != VGA_EXTRA_DATA_LU03) return;
  // The entry is laid out by offset: its length at 0, the data from 2, a 32-bit value at 130 and
  // the 16-bit flags at 134, which end at 136.
  unsigned char entry[136] = {};
  VU16<0>::set(entry, 136);
  std::memcpy(entry + 2, V::data::ptr(b), V::data::width);
  VU32<130>::set(entry, V::value::get(b));
  VU16<134>::set(entry, V::flags::get(b));
  // Only an LU of the store takes the block.
  VGA_LU_KEY key{VGA_LU03_EXTRA_DATA::lu_name::ptr(entry), node->name};
  // This tree spans the whole domain, so the key pairs the LU name with the node name; the name
  // alone would not tell apart equal names on two nodes. An unknown LU ends the verb silently.
  if (ntl_avl_find(&gvga_system->lu_tree, &key) == nullptr) return;
  unsigned char *record = vga_init_extra_data(entry);
  if (record == nullptr) {
    VGA_CF_NO_MEMORY();
    return;
  }
  record = vga_insert_lu03_extra_data(record, node);
  if (result) *result = record;
}

// Passes the name straight to the deletion without looking for the LU first, and only for the one
// resource type that the definition accepts.
void vga_process_del_extra_data(VGA_WORK *work, VGA_NODE *node) {
  using V = VGA_DEL_EXTRA_DATA_LAYOUT;
  VGA_CF_CONTRACT(work, NAP_DELETE_EXTRA_DATA);
  const unsigned char *b = block_of(work);
  if (V::resource_type::get(b) != VGA_EXTRA_DATA_LU03) return;
  vga_delete_lu03_extra_data(V::name::ptr(b), node);
}

// ================================================================ local LU 6.2
void vga_process_def_lu62(VGA_WORK *work, VGA_NODE *node, VGA_LU62 **result) {
  using V = VGA_DEF_LOCAL_LU_LAYOUT;
  using E = VGA_LOCAL_LU_ENTRY;
  VGA_CF_CONTRACT(work, NAP_DEFINE_LOCAL_LU);
  if (result) *result = nullptr;
  const unsigned char *b = block_of(work);
  // This entry lives on the stack, so the early return below has nothing to free, unlike in the LU
  // 0 to 3 processor.
  unsigned char entry[E::size] = {};
  E::overlay_size::set(entry, E::size);
  E::lu_name::set(entry, V::lu_name::ptr(b));
  E::def_data::set(entry, V::def_data::ptr(b));
  VGA_LU62 *lu = vga_init_vga_lu62(node, entry);
  if (lu == nullptr) {
    VGA_CF_NO_MEMORY();
    return;
  }
  lu = vga_insert_vga_lu62(lu, node);
  if (result) *result = lu;
}

// An LU that is not in the node's tree is passed over silently; this processor writes no
// missing-record entry.
void vga_process_del_lu62(VGA_WORK *work, VGA_NODE *node) {
  using V = VGA_DEL_NAME8_LAYOUT;
  VGA_CF_CONTRACT(work, NAP_DELETE_LOCAL_LU);
  VGA_LU62 *lu = find<VGA_LU62>(node->lu62_tree, V::name::ptr(block_of(work)));
  if (lu != nullptr) vga_delete_vga_lu62(lu, 1);
}

// ================================================================ downstream LUs
void vga_process_def_down_lu(VGA_WORK *work, VGA_NODE *node, VGA_DOWN_LU **result) {
  using V = VGA_DEF_DOWN_LU_LAYOUT;
  using E = VGA_DOWNSTREAM_LU_ENTRY;
  VGA_CF_CONTRACT(work, NAP_DEFINE_DOWNSTREAM_LU);
  if (result) *result = nullptr;
  const unsigned char *b = block_of(work);
  VGA_DOWN_PU *pu = find<VGA_DOWN_PU>(node->down_pu_tree, V::pu_name::ptr(b));
  if (pu == nullptr) {
    missing_es(node, NF_DOWN_PU, 38, NAP_DEFINE_DOWNSTREAM_LU, 8, V::pu_name::ptr(b));
    return;
  }
  unsigned char entry[E::size] = {};
  E::overlay_size::set(entry, E::size);
  E::lu_name::set(entry, V::lu_name::ptr(b));
  static_assert(V::def_data::width <= E::def_data::width, "the definition lies within the kept entry");
  // Copied with the width of the block's field, which may be smaller than the entry's. Any bytes
  // of the entry beyond it stay zero.
  std::memcpy(entry + E::def_data::off, V::def_data::ptr(b), V::def_data::width);
  // The origin is not part of what the block supplies. It marks the LU as one that came from a
  // definition.
  E::lu_origin::set(entry, VGA_DOWN_LU_DEFINED);
  VGA_DOWN_LU *lu = vga_init_vga_down_lu(pu, entry);
  if (lu == nullptr) {
    VGA_CF_NO_MEMORY();
    return;
  }
  lu = vga_insert_vga_down_lu(lu, pu);
  if (result) *result = lu;
}

// Follows the LU 0 to 3 range: the shared part of the entry is filled once, then name and address
// change for each LU. The PU is the result and is set before any LU is made.
void vga_process_def_down_lu_range(VGA_WORK *work, VGA_NODE *node, VGA_DOWN_PU **result) {
  using V = VGA_DEF_DOWN_LU_RANGE_LAYOUT;
  using E = VGA_DOWNSTREAM_LU_ENTRY;
  VGA_CF_CONTRACT(work, NAP_DEFINE_DOWNSTREAM_LU_RANGE);
  if (result) *result = nullptr;
  const unsigned char *b = block_of(work);
  VGA_DOWN_PU *pu = find<VGA_DOWN_PU>(node->down_pu_tree, V::pu_name::ptr(b));
  if (pu == nullptr) {
    missing_es(node, NF_DOWN_PU, 40, NAP_DEFINE_DOWNSTREAM_LU_RANGE, 8, V::pu_name::ptr(b));
    return;
  }
  if (result) *result = pu;
  unsigned char entry[E::size] = {};
  E::overlay_size::set(entry, E::size);
  // Fixed offsets into VGA_DOWNSTREAM_LU_ENTRY again, so a change of that layout has to be carried
  // over here.
  std::memcpy(entry + 192, V::part_18::ptr(b), V::part_18::width);
  E::dspu_name::set(entry, V::pu_name::ptr(b));
  std::memcpy(entry + 249, V::part_76::ptr(b), V::part_76::width);
  std::memcpy(entry + 257, V::part_84::ptr(b), V::part_84::width);
  E::lu_origin::set(entry, VGA_DOWN_LU_DEFINED);
  const NB_UCHAR first = V::min_number::get(b);
  const NB_UCHAR last = V::max_number::get(b);
  if (first == 0) return;
  // As in the LU 0 to 3 range, the counter must be wider than a byte so that a highest number of
  // 255 ends the loop.
  for (unsigned n = first; n <= last && n <= 255; ++n) {
    unsigned char name[8];
    // Downstream ranges know no hex form and no base number: five base characters and the address
    // in decimal, so base DLUAB with 12 gives DLUAB012.
    vga_range_lu_name(V::base_name::ptr(b), 5, 0, static_cast<NB_UCHAR>(n), 0, name);
    E::lu_name::set(entry, name);
    E::nau_address::set(entry, static_cast<NB_UCHAR>(n));
    VGA_DOWN_LU *lu = vga_init_vga_down_lu(pu, entry);
    if (lu == nullptr) {
      VGA_CF_NO_MEMORY();
      return;
    }
    vga_insert_vga_down_lu(lu, pu);
  }
}

// Searches all downstream PUs of the node, as the verb gives only the LU name, and deletes the
// first match.
void vga_process_del_down_lu(VGA_WORK *work, VGA_NODE *node) {
  using V = VGA_DEL_NAME8_LAYOUT;
  VGA_CF_CONTRACT(work, NAP_DELETE_DOWNSTREAM_LU);
  const unsigned char *b = block_of(work);
  VGA_DOWN_LU *lu = find_down_lu(node, V::name::ptr(b), nullptr);
  if (lu == nullptr) {
    missing_es(node, NF_DOWN_LU, 39, NAP_DELETE_DOWNSTREAM_LU, 8, V::name::ptr(b));
    return;
  }
  vga_delete_vga_down_lu(lu, 1);
}

// Deletes from the highest number down, with the signed counter the LU 0 to 3 range uses. The
// first LU found fixes the PU for the rest of the range.
void vga_process_del_down_lu_range(VGA_WORK *work, VGA_NODE *node) {
  using V = VGA_DEL_DOWN_LU_RANGE_LAYOUT;
  VGA_CF_CONTRACT(work, NAP_DELETE_DOWNSTREAM_LU_RANGE);
  const unsigned char *b = block_of(work);
  const NB_UCHAR first = V::min_number::get(b);
  const NB_UCHAR last = V::max_number::get(b);
  VGA_DOWN_PU *pu = nullptr;
  for (int n = last; n >= first && n >= 0; --n) {
    unsigned char name[8];
    // These arguments have to match those of the range definition, or the names would not be found
    // again.
    vga_range_lu_name(V::base_name::ptr(b), 5, 0, static_cast<NB_UCHAR>(n), 0, name);
    VGA_DOWN_LU *lu = find_down_lu(node, name, &pu);
    if (lu == nullptr)
      missing_es(node, NF_DOWN_LU, 41, NAP_DELETE_DOWNSTREAM_LU_RANGE, 8, name);
    else
      vga_delete_vga_down_lu(lu, 1);
  }
}

// ================================================================ LU pools
void vga_process_def_lu_pool(VGA_WORK *work, VGA_NODE *node, VGA_SYS_POOL **result) {
  using V = VGA_DEF_LU_POOL_LAYOUT;
  VGA_CF_CONTRACT(work, NAP_DEFINE_LU_POOL);
  if (result) *result = nullptr;
  const unsigned char *b = block_of(work);
  VGA_SYS_POOL *sys = nullptr;
  VGA_POOL *part = nullptr;
  // On success sys is the pool returned to the caller and part is where this node's LUs are
  // inserted. On failure neither is used.
  if (!vga_find_pool_insert_pos(V::pool_name::ptr(b), node, &sys, &part)) {
    missing_es(node, NF_LU03, 48, NAP_DEFINE_LU_POOL, 8, V::pool_name::ptr(b));
    return;
  }
  VGA_LOCAL_PU *first_pu = first_of<VGA_LOCAL_PU>(node->local_pu_tree);
  // Without a local PU there is no LU to add, and the search below needs a PU to start from. The
  // result stays null here.
  if (first_pu == nullptr) return;
  const std::size_t count = capped(V::num_lus::get(b), V::max_lus);
  VGA_LOCAL_PU *start = first_pu;
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char *name = b + V::lu_offset + i * V::lu_len;
    // From the PU of the previous name, once round every PU.
    VGA_LU03 *lu = nullptr;
    VGA_LOCAL_PU *pu = start;
    do {
      // One turn visits each PU at most once. With PUs A, B and C and a start at B the order is B,
      // C, A, and the loop ends on coming back to B.
      lu = lu03_of(pu, name);
      if (lu != nullptr) break;
      pu = next_of<VGA_LOCAL_PU>(pu->leaf);
      if (pu == nullptr) pu = first_pu;
    } while (pu != start);
    if (lu == nullptr) {
      // An unknown LU is recorded and skipped. The starting PU stays as it was for the next name.
      missing_es(node, NF_LU03, 49, NAP_DEFINE_LU_POOL, 8, name);
      continue;
    }
    // The next name is tried in this PU first, which finds it at once when neighbouring names
    // belong to the same PU.
    start = pu;
    // An LU whose entry names a different pool is taken out of that one before it joins this one.
    if (std::memcmp(VGA_LU03_ENTRY::pool_name::ptr(lu->vcb), sys->name, sizeof sys->name) != 0)
      vga_remove_pool_lu(lu, node, 0);
    // An LU already in the pool still has its leaf linked and is left alone, so defining a pool
    // again or naming an LU twice does not insert the leaf a second time.
    if (!AVL_IN_TREE(lu->pool_leaf)) vga_insert_pool_lu(lu, part);
  }
  if (result) *result = sys;
}

// Deletes the node's whole part of the pool if no LU is named, otherwise only the LUs named.
void vga_process_del_lu_pool(VGA_WORK *work, VGA_NODE *node) {
  using V = VGA_DEL_LU_POOL_LAYOUT;
  VGA_CF_CONTRACT(work, NAP_DELETE_LU_POOL);
  const unsigned char *b = block_of(work);
  // A pool the domain does not hold ends the verb without a record. Only a failure of the second
  // lookup, for this node, is recorded.
  if (find<VGA_SYS_POOL>(gvga_system->pool_tree, V::pool_name::ptr(b)) == nullptr) return;
  VGA_SYS_POOL *sys = nullptr;
  VGA_POOL *part = nullptr;
  if (!vga_find_pool_insert_pos(V::pool_name::ptr(b), node, &sys, &part)) {
    missing_es(node, NF_LU03, 50, NAP_DELETE_LU_POOL, 8, V::pool_name::ptr(b));
    return;
  }
  if (V::num_lus::get(b) == 0) {
    // Removes this node's part, not the domain's pool entry directly. The return keeps the code
    // from using part or sys after the deletion.
    vga_delete_vga_pool(part, 1);
    return;
  }
  const std::size_t count = capped(V::num_lus::get(b), V::max_lus);
  for (std::size_t i = 0; i < count; ++i) {
    // Looked up in this node's part alone, so a named LU that sits in a different pool is not
    // touched. Names that are not found are skipped silently.
    VGA_LU03 *lu = find<VGA_LU03>(part->lu_tree, b + V::lu_offset + i * V::lu_len);
    if (lu != nullptr) vga_remove_pool_lu(lu, node, 1);
  }
  // The pool's line is redrawn once, after all the named LUs have been handled.
  vgads::refresh_line(&gvga_system->pool_viewer_root, &sys->viewer);
}

// ================================================================ primary lines and LU 0
void vga_process_def_primary_line(VGA_WORK *work, VGA_NODE *node, VGA_PRIMARY_LINE **result) {
  using V = VGA_DEF_PRIMARY_LINE_LAYOUT;
  using E = VGA_PRIMARY_LINE_ENTRY;
  VGA_CF_CONTRACT(work, NAP_DEFINE_PRIMARY_LINE);
  if (result) *result = nullptr;
  const unsigned char *b = block_of(work);
  unsigned char entry[E::size] = {};
  E::overlay_size::set(entry, E::size);
  E::line_name::set(entry, V::line_name::ptr(b));
  E::def_data::set(entry, V::def_data::ptr(b));
  VGA_PRIMARY_LINE *line = vga_init_vga_primary_line(node, entry);
  if (line == nullptr) {
    VGA_CF_NO_MEMORY();
    return;
  }
  // As with the other definitions, the result is what the insert returns and not the record made
  // above.
  line = vga_insert_vga_primary_line(line, node);
  if (result) *result = line;
}

// A line that is not found is recorded with 14 characters of its name, as local text and not as
// EBCDIC.
void vga_process_del_primary_line(VGA_WORK *work, VGA_NODE *node) {
  using V = VGA_DEL_PRIMARY_LINE_LAYOUT;
  VGA_CF_CONTRACT(work, NAP_DELETE_PRIMARY_LINE);
  const unsigned char *b = block_of(work);
  VGA_PRIMARY_LINE *line = find<VGA_PRIMARY_LINE>(node->primary_line_tree, V::line_name::ptr(b));
  if (line == nullptr) {
    missing_ca(node, NF_PRIMARY_LINE, 74, NAP_DELETE_PRIMARY_LINE, 14, V::line_name::ptr(b));
    return;
  }
  vga_delete_vga_primary_line(line, 1);
}

// A primary LU 0 belongs to a primary line, which must be defined first. A missing line is
// reported by an assertion here, not by a missing-record entry, and the verb ends with a null
// result.
void vga_process_def_primary_lu0(VGA_WORK *work, VGA_NODE *node, VGA_PRIMARY_LU0 **result) {
  using V = VGA_DEF_PRIMARY_LU0_LAYOUT;
  using E = VGA_PRIMARY_LU0_ENTRY;
  VGA_CF_CONTRACT(work, NAP_DEFINE_PRIMARY_LU0);
  if (result) *result = nullptr;
  const unsigned char *b = block_of(work);
  VGA_PRIMARY_LINE *line = find<VGA_PRIMARY_LINE>(node->primary_line_tree, V::line_name::ptr(b));
  if (line == nullptr) {
    v0_assert(__FILE__, __LINE__, "parent != NULL");
    return;
  }
  unsigned char entry[E::size] = {};
  E::overlay_size::set(entry, E::size);
  E::lu_name::set(entry, V::lu_name::ptr(b));
  // The definition goes to a fixed offset in the entry with the width of the block's field; both
  // must stay in step with VGA_PRIMARY_LU0_ENTRY.
  std::memcpy(entry + 10, V::def_data::ptr(b), V::def_data::width);
  VGA_PRIMARY_LU0 *lu = vga_init_vga_primary_lu0(line, entry);
  if (lu == nullptr) {
    VGA_CF_NO_MEMORY();
    return;
  }
  lu = vga_insert_vga_primary_lu0(lu, line);
  if (result) *result = lu;
}

// The verb does not name the line, so the LU is looked for under each primary line of the node in
// turn.
void vga_process_del_primary_lu0(VGA_WORK *work, VGA_NODE *node) {
  using V = VGA_DEL_NAME8_LAYOUT;
  VGA_CF_CONTRACT(work, NAP_DELETE_PRIMARY_LU0);
  const unsigned char *b = block_of(work);
  for (VGA_PRIMARY_LINE *line = first_of<VGA_PRIMARY_LINE>(node->primary_line_tree); line;
       line = next_of<VGA_PRIMARY_LINE>(line->leaf)) {
    if (VGA_PRIMARY_LU0 *lu = find<VGA_PRIMARY_LU0>(line->lu0_tree, V::name::ptr(b))) {
      vga_delete_vga_primary_lu0(lu, 1);
      // Stops at the first match, so an LU of the same name under a later line stays.
      return;
    }
  }
  // Reached only when no line holds the name, including when the node has no primary lines.
  missing_ca(node, NF_PRIMARY_LU0, 75, NAP_DELETE_PRIMARY_LU0, 8, V::name::ptr(b));
}
