// What the LU dialogs share about PUs (vgalupu.h).
#include "vga/lus/vgalupu.h"

#include <Xm/List.h>
#include <Xm/SelectioB.h>

#include <cstring>

#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/store/vgads.h"
#include "vga/windows/vgapopup.h"

namespace {
// The 8-character blank-padded form of a field's text.
void padded(const char *text, unsigned char out[8]) {
  vga_kit_copy_text(reinterpret_cast<char *>(out), 8, text, ' ');
}

// The link station match comes first because that tree is searched with the local-character name,
// while the PU tree needs the EBCDIC form and the conversion overwrites the name in place. A
// station whose PU is missing or of another type does not end the search; the text is then tried
// as a PU name.
VGA_PU *pu_named(VGA_NODE *node, const char *text, NTL_AVL_TREE *pu_tree, NB_UCHAR type) {
  if (node == nullptr || text == nullptr || text[0] == '\0') return nullptr;
  unsigned char name[8];
  padded(text, name);
  if (VGA_LS *ls = static_cast<VGA_LS *>(ntl_avl_find(&node->ls_tree, name))) {
    if (ls->pu_entry != nullptr && ls->pu_entry->pu_type == type) return ls->pu_entry;
  }
  nba_local_to_ebcdic(name, 8);
  VGA_PU *pu = static_cast<VGA_PU *>(ntl_avl_find(pu_tree, name));
  return pu != nullptr && pu->pu_type == type ? pu : nullptr;
}

// The next record of a local PU's LU tree (LUs 0 to 3 and LU 6.2s).
void *next_dependent(void *rec) {
  // The two record types keep their tree leaf in different structures, so the LU type must be read
  // through the common VGA_DEPLU view before the cast is chosen. A wrong cast would step from the
  // wrong address.
  if (static_cast<VGA_DEPLU *>(rec)->lu_type == VGA_DEPLU_TYPE_LU62) {
    return ntl_avl_next(&static_cast<VGA_LU62 *>(rec)->pu_leaf);
  }
  return ntl_avl_next(&static_cast<VGA_LU03 *>(rec)->pu_leaf);
}

}  // namespace

VGA_DOWN_PU *vga_lu_find_down_pu(VGA_NODE *node, const char *text) {
  // A null node gives a null tree here, which is harmless because pu_named returns before it uses
  // the tree.
  return static_cast<VGA_DOWN_PU *>(pu_named(node, text, node ? &node->down_pu_tree : nullptr, VGA_PU_TYPE_DOWN));
}

void vga_lu_local_pu_naus(const VGA_LOCAL_PU *pu, bool used[256]) {
  // Cleared before the null test, so that without a PU every address reads as free.
  for (int i = 0; i < 256; ++i) used[i] = false;
  if (pu == nullptr) return;
  for (void *rec = AVL_FIRST(pu->lu_tree); rec; rec = next_dependent(rec)) {
    if (static_cast<VGA_DEPLU *>(rec)->lu_type == VGA_DEPLU_TYPE_LU62) {
      used[VGA_LU62_ENTRY::nau_address::get(static_cast<VGA_LU62 *>(rec)->vcb)] = true;
    } else {
      used[::VGA_LU03_ENTRY::nau_address::get(static_cast<VGA_LU03 *>(rec)->vcb)] = true;
    }
  }
}

void vga_lu_down_pu_naus(const VGA_DOWN_PU *pu, bool used[256]) {
  for (int i = 0; i < 256; ++i) used[i] = false;
  if (pu == nullptr) return;
  for (auto *lu = static_cast<VGA_DOWN_LU *>(AVL_FIRST(pu->lu_tree)); lu;
       lu = static_cast<VGA_DOWN_LU *>(ntl_avl_next(&lu->leaf))) {
    used[::VGA_DOWNSTREAM_LU_ENTRY::nau_address::get(lu->vcb)] = true;
  }
}

NB_UCHAR vga_lu_default_nau(const bool used[256]) {
  // With 2, 3 and 5 used the walk stops at 4. The bound is tested before the array is read, so
  // used[256] is never touched.
  int n = 2;
  while (n <= 255 && used[n]) ++n;
  if (n <= 255) return static_cast<NB_UCHAR>(n);
  return used[1] ? 0 : 1;
}

NB_UCHAR vga_lu_default_dslu_nau(const bool used[256], NB_UCHAR *last) {
  // Starting on a used 1 makes the loop step past it at once. With 1, 2, 3 and 7 used, the result
  // is 4 and *last is 6.
  int n = used[1] ? 1 : 2;
  while (n <= 255 && used[n]) ++n;
  if (n > 255) {
    if (last) *last = 0;
    return 0;
  }
  int l = n;
  while (l < 255 && !used[l + 1]) ++l;
  if (last) *last = static_cast<NB_UCHAR>(l);
  return static_cast<NB_UCHAR>(n);
}

void vga_lu_popup_choice(XtPointer call_data, char *out, std::size_t size) {
  out[0] = '\0';
  auto *cbs = static_cast<XmSelectionBoxCallbackStruct *>(call_data);
  if (cbs == nullptr || cbs->value == nullptr || size == 0) return;
  char *text = nullptr;
  if (!XmStringGetLtoR(cbs->value, XmFONTLIST_DEFAULT_TAG, &text) || text == nullptr) return;
  // At most size - 1 bytes are copied, which leaves the last byte for the terminator set below.
  vga_kit_copy_text(out, size - 1, text, '\0');
  out[size - 1] = '\0';
  // XmStringGetLtoR allocates the text for the caller, so it is freed once copied.
  XtFree(text);
  vga_strip_spaces(out);
}

namespace {
const unsigned char *plu_alias(const VGA_REM_PLU *plu) {
  // The stored definition begins at the entry's definition field, so the alias offset is taken
  // relative to that field.
  constexpr std::size_t kAlias =
      ::VGA_PARTNER_LU_DEF_ENTRY::def_plu_alias::off - ::VGA_PARTNER_LU_DEF_ENTRY::definition::off;
  static_assert(kAlias + 8 <= VGA_PLU_DEFN::size, "the alias lies in the stored definition");
  return plu->defn + kAlias;
}
bool aliases_of(VGA_REM_SYS *sys, VGA_LU_ALIAS_PROC each, void *arg) {
  for (auto *plu = static_cast<VGA_REM_PLU *>(AVL_FIRST(sys->remote_plu_tree)); plu;
       plu = static_cast<VGA_REM_PLU *>(ntl_avl_next(&plu->leaf))) {
    if (!plu->plu_defn) continue;
    const unsigned char *alias = plu_alias(plu);
    bool set = false;
    // An alias made up only of blanks and zero bytes counts as not set.
    for (int i = 0; i < 8; ++i) set = set || (alias[i] != ' ' && alias[i] != 0);
    if (!set) continue;
    unsigned char padded_alias[8];
    // Zero bytes become blanks so that callers can compare all 8 bytes. The copy lives only for
    // the duration of the call, so a callback that keeps the alias must copy it.
    for (int i = 0; i < 8; ++i) padded_alias[i] = alias[i] == 0 ? ' ' : alias[i];
    if (!each(padded_alias, arg)) return false;
  }
  return true;
}
}  // namespace

void vga_lu_each_partner_alias(VGA_NODE *node, VGA_LU_ALIAS_PROC each, void *arg) {
  if (node == nullptr) return;
  if (node->network_fake_rem_sys && !aliases_of(node->network_fake_rem_sys, each, arg)) return;
  for (auto *sys = static_cast<VGA_REM_SYS *>(AVL_FIRST(node->rem_sys_tree)); sys;
       sys = static_cast<VGA_REM_SYS *>(ntl_avl_next(&sys->leaf))) {
    // Already walked above; skipping it keeps its aliases from being reported twice.
    if (sys == node->network_fake_rem_sys) continue;
    if (!aliases_of(sys, each, arg)) return;
  }
}

NB_USHORT vga_lu_partner_alias_used(VGA_NODE *node, const unsigned char *alias) {
  struct Find {
    const unsigned char *alias;
    bool found;
  } find{alias, false};
  vga_lu_each_partner_alias(
      node,
      [](const unsigned char *a, void *arg) {
        auto *f = static_cast<Find *>(arg);
        // Each call overwrites the flag, but a match stops the walk, so a later alias cannot reset
        // it.
        f->found = std::memcmp(a, f->alias, 8) == 0;
        return !f->found;
      },
      &find);
  return find.found ? 1 : 0;
}
