// Name-clash checks over the store's trees, asked by the dialogs before they
// queue a definition, and the test whether a security access list is named.
#include "vga/store/vgadsmrk.h"

#include <cstdio>
#include <cstring>

#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgautil.h"

namespace {

// Stands behind gvga_store_error_box until another procedure is put there. With a name, the format
// "es" and the width 8 go with it; without one the format is empty and no further argument is
// passed.
void show_error_box(VGA_DIALOG_DESC *dialog, NB_USHORT message, const char *help_key, void (*ok_proc)(NB_ULONG),
                    NB_ULONG value, const unsigned char *ebcdic_name) {
  if (ebcdic_name != nullptr) {
    vga_display_error_dialog(dialog, message, help_key, ok_proc, value, "es", 8, ebcdic_name);
  } else {
    vga_display_error_dialog(dialog, message, help_key, ok_proc, value, "");
  }
}

// The records of a local PU's LU tree are LU 0 to 3s and dependent LU 6.2s;
// both keep their PU tree node at the same place after the type byte.
NTL_AVL_NODE *pu_leaf_of(void *record) {
  // The type is read through the common VGA_DEPLU view before the cast. Whatever is not an LU 6.2
  // is taken for an LU 0 to 3, so a pool record must not be passed in.
  if (static_cast<VGA_DEPLU *>(record)->lu_type == VGA_DEPLU_TYPE_LU62) {
    return &static_cast<VGA_LU62 *>(record)->pu_leaf;
  }
  return &static_cast<VGA_LU03 *>(record)->pu_leaf;
}

// Calls visit for every LU 0 to 3 under the node's local PUs, until it
// returns false.
template <class F>
void for_each_local_lu03(VGA_NODE *node, F visit) {
  // The next PU and LU are taken from the current record after visit has run, so visit must not
  // delete the LU it is given.
  for (VGA_LOCAL_PU *pu = static_cast<VGA_LOCAL_PU *>(AVL_FIRST(node->local_pu_tree)); pu != nullptr;
       pu = static_cast<VGA_LOCAL_PU *>(ntl_avl_next(&pu->leaf))) {
    for (void *r = AVL_FIRST(pu->lu_tree); r != nullptr; r = ntl_avl_next(pu_leaf_of(r))) {
      if (static_cast<VGA_DEPLU *>(r)->lu_type != VGA_DEPLU_TYPE_LU03) continue;
      // Leaves both loops at once: a false from visit ends the walk for the remaining PUs too.
      if (!visit(static_cast<VGA_LU03 *>(r))) return;
    }
  }
}

constexpr std::size_t kXdName = VGA_LU03_EXTRA_DATA::xd_name::width;  // 14

// The 14-character form of a name: its text up to a zero byte, blank padded.
template <std::size_t N>
void pad14(char *out, const char (&in)[N]) {
  // The result has no closing zero and is meant for memcmp over kXdName bytes. "ABC" becomes ABC
  // and 11 blanks; a text without a zero byte is read no further than its array.
  std::memset(out, ' ', kXdName);
  for (std::size_t i = 0; i < kXdName && i < N && in[i] != '\0'; ++i) out[i] = in[i];
}

// The 8-byte EBCDIC form of a text of at most 8 characters.
void ebcdic8(unsigned char *out, const char *text) {
  char local[8];
  // Padding comes before the conversion, so the blanks are turned into EBCDIC together with the
  // text. Characters after the eighth are dropped.
  std::memset(local, ' ', sizeof local);
  for (std::size_t i = 0; i < 8 && text[i] != '\0'; ++i) local[i] = text[i];
  std::memcpy(out, local, 8);
  nba_local_to_ebcdic(out, 8);
}

// Compares one LU with an extra-data name (14 characters, blank padded) and,
// when short is given, with an LU name (8 bytes EBCDIC): 1 the extra-data
// name clashes, 2 the LU name clashes, 0 none.
int compare_lu(const VGA_LU03 *lu, const char *xd14, const unsigned char *short_name) {
  // An LU with extra data is judged by its extra-data name alone, so 2 can come only from an LU
  // without extra data.
  if (lu->extra_data != nullptr) {
    return std::memcmp(VGA_LU03_EXTRA_DATA::xd_name::ptr(lu->extra_data), xd14, kXdName) == 0 ? 1 : 0;
  }
  if (short_name != nullptr && std::memcmp(VGA_LU03_ENTRY::name::ptr(lu->vcb), short_name, 8) == 0) return 2;
  return 0;
}

}  // namespace

VGA_STORE_BOX_PROC gvga_store_error_box = show_error_box;

// The name is 8 bytes of EBCDIC. The nodes are searched first, then the domain's pools and LUs,
// and the first hit decides the result; found is written only on a hit.
NB_USHORT vga_check_lu_name_clash(const unsigned char *name, VGA_NODE *node, void **found) {
  if (gvga_system == nullptr) return VGA_CLASH_NONE;
  auto hit = [&](void *record, NB_USHORT result) {
    if (found != nullptr) *found = record;
    return result;
  };
  VGA_NODE *n = node != nullptr ? node : static_cast<VGA_NODE *>(AVL_FIRST(gvga_system->node_tree));
  // With a node given the step yields null, so the body runs once; without one it runs for each
  // node of the domain.
  for (; n != nullptr; n = node != nullptr ? nullptr : static_cast<VGA_NODE *>(ntl_avl_next(&n->leaf))) {
    for (VGA_LOCAL_PU *pu = static_cast<VGA_LOCAL_PU *>(AVL_FIRST(n->local_pu_tree)); pu != nullptr;
         pu = static_cast<VGA_LOCAL_PU *>(ntl_avl_next(&pu->leaf))) {
      if (void *r = ntl_avl_find(&pu->lu_tree, name)) return hit(r, VGA_CLASH_LOCAL_PU_LU);
      // The PU's tree is searched by LU name, so extra-data names need a walk: the name is turned
      // into local text, stripped, padded to 14 characters and compared with each LU that has
      // extra data.
      if (gvga_corvel) {
        char local[9];
        std::memcpy(local, name, 8);
        local[8] = '\0';
        nba_ebcdic_to_local(local, 8);
        vga_strip_spaces(local);
        char xd14[kXdName];
        pad14(xd14, local);
        for (void *r = AVL_FIRST(pu->lu_tree); r != nullptr; r = ntl_avl_next(pu_leaf_of(r))) {
          if (static_cast<VGA_DEPLU *>(r)->lu_type != VGA_DEPLU_TYPE_LU03) continue;
          const VGA_LU03 *lu = static_cast<const VGA_LU03 *>(r);
          if (lu->extra_data != nullptr &&
              std::memcmp(VGA_LU03_EXTRA_DATA::xd_name::ptr(lu->extra_data), xd14, kXdName) == 0) {
            return hit(r, VGA_CLASH_EXTRA_DATA);
          }
        }
      }
    }
    for (VGA_DOWN_PU *pu = static_cast<VGA_DOWN_PU *>(AVL_FIRST(n->down_pu_tree)); pu != nullptr;
         pu = static_cast<VGA_DOWN_PU *>(ntl_avl_next(&pu->leaf))) {
      if (void *r = ntl_avl_find(&pu->lu_tree, name)) return hit(r, VGA_CLASH_DOWN_LU);
    }
    if (void *r = ntl_avl_find(&n->lu62_tree, name)) return hit(r, VGA_CLASH_LU62);
  }
  // These two searches are made even when a single node was asked for, because both trees belong
  // to the domain.
  if (void *r = ntl_avl_find(&gvga_system->pool_tree, name)) return hit(r, VGA_CLASH_POOL);
  VGA_LU_KEY key{name, nullptr};
  if (void *r = ntl_avl_find(&gvga_system->lu_tree, &key)) return hit(r, VGA_CLASH_DOMAIN_LU);
  return VGA_CLASH_NONE;
}

// With check_type set only the given type is looked up, otherwise both listed types are. Null
// means no clash, or no node.
VGA_REM_PLU *vga_check_fq_name_plu_clash(const unsigned char *name, VGA_NODE *node, NB_USHORT check_type,
                                         NB_USHORT type) {
  if (node == nullptr) return nullptr;
  const NB_USHORT both[2] = {243, 4096};
  const NB_USHORT *types = check_type ? &type : both;
  const int num_types = check_type ? 1 : 2;
  auto search = [&](VGA_REM_SYS *sys) -> VGA_REM_PLU * {
    for (int t = 0; t < num_types; ++t) {
      // The key starts as zeros so that bytes not set below cannot differ by chance.
      unsigned char key[VGA_REM_PLU_KEY::size] = {};
      VGA_REM_PLU_KEY::name::set(key, name);
      VGA_REM_PLU_KEY::dir_type::set(key, types[t]);
      VGA_REM_PLU *plu = static_cast<VGA_REM_PLU *>(ntl_avl_find(&sys->remote_plu_tree, key));
      // A partner that is kept for its sessions alone, with neither a location nor a definition,
      // does not count as a clash.
      if (plu != nullptr && (plu->location || plu->plu_defn)) return plu;
    }
    return nullptr;
  };
  // The placeholder system hangs on its own pointer and is searched before the tree, so a partner
  // found there wins.
  if (node->network_fake_rem_sys != nullptr) {
    if (VGA_REM_PLU *plu = search(node->network_fake_rem_sys)) return plu;
  }
  for (VGA_REM_SYS *sys = static_cast<VGA_REM_SYS *>(AVL_FIRST(node->rem_sys_tree)); sys != nullptr;
       sys = static_cast<VGA_REM_SYS *>(ntl_avl_next(&sys->leaf))) {
    if (VGA_REM_PLU *plu = search(sys)) return plu;
  }
  return nullptr;
}

VGA_LU62 *vga_check_fq_name_local_clash(const unsigned char *name, VGA_NODE *node) {
  if (node == nullptr) return nullptr;
  char net[18];
  char own_net[18];
  vga_get_fq_net_name(net, name);
  vga_get_fq_net_name(own_net, VGA_NODE_DATA::fq_cp_name::ptr(node->node_data));
  // A name from another network cannot belong to a local LU, so the tree is searched only when the
  // network part equals that of the node's control point.
  if (std::strcmp(net, own_net) != 0) return nullptr;
  char lu[18];
  vga_get_fq_name(lu, name);
  unsigned char key[8];
  ebcdic8(key, lu);
  return static_cast<VGA_LU62 *>(ntl_avl_find(&node->lu62_tree, key));
}

// Here 1 means the name is free and 0 that it clashes. An empty name is free, and this_lu is
// passed over so that an LU does not clash with itself.
NB_USHORT vga_check_lu_xd_name_clash(const char *xd_name, const VGA_LU03 *this_lu, VGA_NODE *node,
                                     VGA_DIALOG_DESC *dialog) {
  if (xd_name == nullptr || xd_name[0] == '\0' || node == nullptr) return 1;
  char text[kXdName + 1];
  std::memset(text, 0, sizeof text);
  for (std::size_t i = 0; i < kXdName && xd_name[i] != '\0'; ++i) text[i] = xd_name[i];
  char xd14[kXdName];
  pad14(xd14, text);
  // Stripping follows the padding, so xd14 keeps the blanks as entered; the stripped text only
  // decides about the LU name. With 9 characters left, no LU name can match and that comparison is
  // dropped.
  vga_strip_spaces(text);
  unsigned char short_name[8];
  const bool with_short = std::strlen(text) <= 8;
  if (with_short) ebcdic8(short_name, text);
  NB_USHORT result = 1;
  for_each_local_lu03(node, [&](VGA_LU03 *lu) {
    if (lu == this_lu) return true;
    const int c = compare_lu(lu, xd14, with_short ? short_name : nullptr);
    if (c == 0) return true;
    gvga_store_error_box(dialog, VMSG(275), "lu32a", nullptr, 0, VGA_LU03_ENTRY::name::ptr(lu->vcb));
    result = 0;
    return c == 2;  // an LU name clash: every such LU is reported
  });
  return result;
}

// Tries each number from first to last and stops at the first clash, so one box at most is shown.
// When first is above last nothing is tried and the result is 1.
NB_USHORT vga_check_lu_range_xd_clash(const char *base, NB_LONG first, NB_LONG last, VGA_NODE *node,
                                      VGA_DIALOG_DESC *dialog, NB_USHORT decimal) {
  if (base == nullptr || base[0] == '\0' || node == nullptr) return 1;
  // The same 11 (decimal) or 12 (hexadecimal) characters the range's extra
  // data is named from, so that every name formed fits the 14 characters.
  char stem[13];
  std::memset(stem, 0, sizeof stem);
  const std::size_t stem_len = decimal ? 11 : 12;
  for (std::size_t i = 0; i < stem_len && base[i] != '\0'; ++i) stem[i] = base[i];
  vga_strip_spaces(stem);
  // The number adds three decimal or two hexadecimal digits, so 5 + 3 and 6 + 2 both just fill the
  // 8 characters of an LU name.
  const bool with_short = std::strlen(stem) <= (decimal ? 5u : 6u);
  for (NB_LONG number = first; number <= last; ++number) {
    char name[32];
    // The stem LU with number 10 gives LU010 in decimal and LU0A in hexadecimal. The digit counts
    // are minimums, so a larger number makes the name longer.
    std::snprintf(name, sizeof name, decimal ? "%s%3.3ld" : "%s%2.2lX", stem, static_cast<long>(number));
    char xd14[kXdName];
    pad14(xd14, name);
    unsigned char short_name[8];
    if (with_short) {
      char eight[9];
      std::memcpy(eight, xd14, 8);
      eight[8] = '\0';
      ebcdic8(short_name, eight);
    }
    const VGA_LU03 *clash = nullptr;
    for_each_local_lu03(node, [&](VGA_LU03 *lu) {
      if (compare_lu(lu, xd14, with_short ? short_name : nullptr) == 0) return true;
      clash = lu;
      return false;
    });
    if (clash != nullptr) {
      gvga_store_error_box(dialog, VMSG(275), "lu32a", nullptr, 0, VGA_LU03_ENTRY::name::ptr(clash->vcb));
      return 0;
    }
  }
  return 1;
}

// Returns 1 when no TP definition and no LU 6.2 of the node names the list, and also when there is
// no list or no node.
NB_USHORT vga_access_list_unused(VGA_NODE *node, const VGA_ACCESS_LIST *list) {
  V0_ASSERT(node != nullptr);
  if (list == nullptr || node == nullptr) return 1;
  constexpr std::size_t kName = VGA_TP_DEF_ENTRY::access_list::width;
  // The comparisons below run over the full width, padding included, so both entries must hold
  // names of the same length.
  static_assert(kName == 14 && VGA_LU62_ENTRY::access_list::width == 14, "list names are 14 characters");
  for (VGA_TP_DEF *tp = static_cast<VGA_TP_DEF *>(AVL_FIRST(node->tp_def_tree)); tp != nullptr;
       tp = static_cast<VGA_TP_DEF *>(ntl_avl_next(&tp->leaf))) {
    if (std::memcmp(VGA_TP_DEF_ENTRY::access_list::ptr(tp->vcb), list->name, kName) == 0) return 0;
  }
  for (VGA_LU62 *lu = static_cast<VGA_LU62 *>(AVL_FIRST(node->lu62_tree)); lu != nullptr;
       lu = static_cast<VGA_LU62 *>(ntl_avl_next(&lu->leaf))) {
    if (std::memcmp(VGA_LU62_ENTRY::access_list::ptr(lu->vcb), list->name, kName) == 0) return 0;
  }
  return 1;
}
