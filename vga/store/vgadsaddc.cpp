// Building and inserting the connectivity records: DLCs, ports, link
// stations, local and downstream PUs, connection networks, DSPU templates,
// primary lines, placeholder ports, LS routing and RTP connections.

#include <cctype>
#include <cstdlib>
#include <cstring>
#include "platform/base/nba.h"
#include "vappn/ntlcomn.h"
#include "vga/frame/vgadlg.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsi.h"
#include "nof/vganap.h"
#include "vga/frame/vgautil.h"

using namespace vgads;

// ================================================================ connectivity
namespace vgads {
// Copies a caller's entry into a zeroed heap block that the record will own. The block is the
// fixed part plus round4 of the variable part, so bytes past the received length read as zero. On
// failure it returns null and leaves *size untouched.
unsigned char *kept_block(const void *entry, std::size_t have, std::size_t fixed, std::size_t var, NB_ULONG *size,
                          const char *file, NB_ULONG line) {
  if (have < fixed + var) {
    v0_assert(file, line, "vcb->overlay_size >= fixed part + variable part");
    // The stated variable length is cut to what arrived, so the copy cannot read past the entry.
    // With fixed 100, var 20 and have 108, var becomes 8; with have 60 it becomes 0, and the block
    // is still 100 bytes with the last 40 zero.
    var = have > fixed ? have - fixed : 0;
  }
  const std::size_t n = fixed + round4(var);
  unsigned char *block = static_cast<unsigned char *>(std::calloc(1, n));
  if (block == nullptr) return nullptr;
  // The smaller of the two lengths is copied: have can exceed n when bytes trail the declared
  // parts, and can fall below n through rounding or a short entry.
  std::memcpy(block, entry, have < n ? have : n);
  *size = static_cast<NB_ULONG>(n);
  return block;
}
}  // namespace vgads

// A port with no DLC yields null, but the port pointer itself is dereferenced and must not be
// null.
VGA_NODE *vga_port_node(const VGA_PORT *port) { return port->parent ? port->parent->parent : nullptr; }
VGA_NODE *vga_ls_node(const VGA_LS *ls) { return ls->parent ? vga_port_node(ls->parent) : nullptr; }

// Yields 1 or 0 from the definition alone, not from pu_entry, so it can be asked before a PU is
// linked. vga_insert_vga_ls uses it to pick the kind of viewer line.
NB_USHORT vga_ls_has_pu(const VGA_LS *ls) {
  const NB_UCHAR adjacent = VGA_LS_ENTRY::adjacent_type::get(ls->vcb);
  // local_pu counts only when it is exactly 1, whereas a down_pu of any non-zero value counts.
  return (adjacent == 6 || adjacent == 7 || VGA_LS_ENTRY::local_pu::get(ls->vcb) == 1 ||
          VGA_LS_ENTRY::down_pu::get(ls->vcb) != 0)
             ? 1
             : 0;
}

VGA_NODE *vga_node_of_target(NB_ULONG target) {
  // Zero is refused before the walk because a node whose target field is still zero would
  // otherwise match it.
  if (gvga_system == nullptr || target == 0) return nullptr;
  for (VGA_NODE *node = static_cast<VGA_NODE *>(AVL_FIRST(gvga_system->node_tree)); node;
       node = static_cast<VGA_NODE *>(ntl_avl_next(&node->leaf))) {
    // Either of the node's two targets identifies it; the first node in tree order wins.
    if (node->nof_target == target || node->tp_load_target == target) return node;
  }
  return nullptr;
}

// Builds a DLC record outside the tree; vga_insert_vga_dlc files it. The record owns its vcb block
// separately, which is why the insert has to hand that block over or free it.
VGA_DLC *vga_init_vga_dlc(VGA_NODE *node, const void *entry) {
  using E = VGA_DLC_ENTRY;
  VGA_DLC *dlc = alloc_record<VGA_DLC>();
  if (dlc == nullptr || !give_handle(dlc)) return nullptr;
  const std::size_t have = VGA_ENTRY_LENGTH::get(entry);
  // The length field is read only when the whole fixed part arrived; a shorter entry is treated as
  // having no variable part.
  const std::size_t var = have >= E::fixed_size ? E::specific_length::get(entry) : 0;
  dlc->vcb = kept_block(entry, have, E::fixed_size, var, &dlc->vcb_size, __FILE__, __LINE__);
  if (dlc->vcb == nullptr) {
    discard(dlc);
    return nullptr;
  }
  dlc->parent = node;
  E::name::get(dlc->vcb, dlc->name);
  // The tree key is the record's own copy of the name, not the bytes in vcb, so a later swap of
  // the vcb block leaves the key valid.
  ntl_avl_init_node(&dlc->leaf, dlc, dlc->name);
  ntl_avl_init_tree(&dlc->port_tree, vga_compare_asc8);
  dlc->card_index = 0;
  dlc->dlc_word = 0;
  // A block may hold just the fixed part, so these fields are read only if it reaches E::size.
  // Otherwise card_index and dlc_word keep the zeros set above.
  if (dlc->vcb_size >= E::size) {
    const NB_USHORT impl = E::impl_type::get(dlc->vcb);
    const NB_ULONG card = E::card_type::get(dlc->vcb);
    for (NB_ULONG i = 0; v0_card_types[i].platform != 0; ++i) {
      const V0_CARD_TYPE &row = v0_card_types[i];
      // Implementation, card type and running platform must agree together, and the first such row
      // is taken. With no match card_index stays 0, the same value a match on the first row gives.
      if (row.impl_type == impl && row.card_type == card && row.platform == gvga_platform) {
        dlc->card_index = i;
        break;
      }
    }
    dlc->dlc_word = E::dlc_word::get(dlc->vcb);
  }
  return dlc;
}

// Files the DLC, or folds it into the one already holding that name. The existing record survives,
// so its port tree and pointers to it stay good; the caller must go on with the returned pointer,
// as the one passed in may be gone.
VGA_DLC *vga_insert_vga_dlc(VGA_DLC *dlc, VGA_NODE *node) {
  dlc->parent = node;
  if (ntl_avl_insert(&node->dlc_tree, &dlc->leaf)) return dlc;
  VGA_DLC *old = static_cast<VGA_DLC *>(existing_in(&node->dlc_tree, dlc->name));
  if (old != nullptr) {
    // The old state bytes must be carried into the new block before the old block is freed.
    // Ownership of the new block then passes to the surviving record, and only the emptied shell
    // is discarded.
    VGA_DLC_ENTRY::state_bytes::set(dlc->vcb, VGA_DLC_ENTRY::state_bytes::ptr(old->vcb));
    std::free(old->vcb);
    old->vcb = dlc->vcb;
    old->vcb_size = dlc->vcb_size;
    old->card_index = dlc->card_index;
    old->dlc_word = dlc->dlc_word;
  } else {
    std::free(dlc->vcb);
  }
  discard(dlc);
  return old;
}

VGA_PORT *vga_init_vga_port(VGA_DLC *dlc, const void *entry) {
  using E = VGA_PORT_ENTRY;
  VGA_PORT *port = alloc_record<VGA_PORT>();
  if (port == nullptr || !give_handle(port)) return nullptr;
  const std::size_t have = VGA_ENTRY_LENGTH::get(entry);
  std::size_t var = 0;
  // Two variable parts follow the fixed one, so their lengths are added. The first is widened to
  // size_t so the sum is formed in that type.
  if (have >= E::size) var = std::size_t{E::port_specific_length::get(entry)} + E::link_specific_length::get(entry);
  port->vcb = kept_block(entry, have, E::size, var, &port->vcb_size, __FILE__, __LINE__);
  if (port->vcb == nullptr) {
    discard(port);
    return nullptr;
  }
  port->parent = dlc;
  E::name::get(port->vcb, port->name);
  ntl_avl_init_node(&port->leaf, port, port->name);
  // A port sits in two trees under the same name key: leaf for its DLC's tree and node_leaf for
  // the node-wide tree.
  ntl_avl_init_node(&port->node_leaf, port, port->name);
  ntl_avl_init_tree(&port->ls_tree, vga_compare_asc8);
  prepare_line(&port->viewer, port);
  VGA_NODE *node = dlc ? dlc->parent : nullptr;
  // The template may not be loaded yet, which leaves null here; vga_insert_vga_dspu_template fills
  // the pointer in when a template of that name is filed.
  port->template_ = node ? static_cast<VGA_DSPU_TEMPLATE *>(
                               ntl_avl_find(&node->dspu_template_tree, E::template_name::ptr(port->vcb)))
                         : nullptr;
  port->cn = nullptr;
  return port;
}

VGA_PORT *vga_insert_vga_port(VGA_PORT *port, VGA_DLC *dlc) {
  VGA_NODE *node = dlc->parent;
  port->parent = dlc;
  // The node-wide tree is tried first, so a port name is unique across the node's DLCs, not merely
  // within one. Nothing has been added to the DLC's tree if this fails.
  if (!ntl_avl_insert(&node->port_tree, &port->node_leaf)) {
    VGA_PORT *old = static_cast<VGA_PORT *>(existing_in(&node->port_tree, port->name));
    if (old != nullptr) {
      VGA_PORT_ENTRY::state_bytes::set(port->vcb, VGA_PORT_ENTRY::state_bytes::ptr(old->vcb));
      std::free(old->vcb);
      old->vcb = port->vcb;
      old->vcb_size = port->vcb_size;
      // The new definition may name another template, so the pointer found by the init call moves
      // over along with the block.
      old->template_ = port->template_;
    } else {
      std::free(port->vcb);
    }
    discard(port);
    return old;
  }
  if (!ntl_avl_insert(&dlc->port_tree, &port->leaf)) V0_ASSERT(FALSE);
  // The predecessor comes from the node-wide tree, so port lines run in name order across DLCs
  // rather than grouped by DLC.
  VGA_PORT *prev = prev_of<VGA_PORT>(port->node_leaf);
  make_line(&node->connectivity_viewer_root, &port->viewer, VGA_VIEWER_PORT, port, nullptr,
            prev ? &prev->viewer : nullptr);
  vga_expand_viewer(&node->connectivity_viewer_root, &port->viewer);
  return port;
}

// Builds a link station that is in no tree and has no PU. The PU inserts set pu_entry later, so a
// link station must be filed before a PU that names it.
VGA_LS *vga_init_vga_ls(VGA_PORT *port, const void *entry) {
  using E = VGA_LS_ENTRY;
  VGA_LS *ls = alloc_record<VGA_LS>();
  if (ls == nullptr || !give_handle(ls)) return nullptr;
  const std::size_t have = VGA_ENTRY_LENGTH::get(entry);
  const std::size_t var = have >= E::size ? E::variable_length::get(entry) : 0;
  ls->vcb = kept_block(entry, have, E::size, var, &ls->vcb_size, __FILE__, __LINE__);
  if (ls->vcb == nullptr) {
    discard(ls);
    return nullptr;
  }
  ls->parent = port;
  E::name::get(ls->vcb, ls->name);
  ntl_avl_init_node(&ls->leaf, ls, ls->name);
  ntl_avl_init_node(&ls->node_leaf, ls, ls->name);
  prepare_line(&ls->viewer, ls);
  ls->pu_entry = nullptr;
  ls->check_mark = 0;
  return ls;
}

VGA_LS *vga_insert_vga_ls(VGA_LS *ls, VGA_PORT *port) {
  using E = VGA_LS_ENTRY;
  VGA_NODE *node = vga_port_node(port);
  ls->parent = port;
  // Link station names are checked across the node, since PU definitions look them up in
  // node->ls_tree without naming a port.
  if (!ntl_avl_insert(&node->ls_tree, &ls->node_leaf)) {
    VGA_LS *old = static_cast<VGA_LS *>(existing_in(&node->ls_tree, ls->name));
    if (old != nullptr) {
      old->check_mark = 0;
      // kept_byte must come from the new definition although the status bytes come from the old
      // one. It is therefore saved before status_bytes is overwritten and put back afterwards.
      const NB_UCHAR kept = E::kept_byte::get(ls->vcb);
      E::status_bytes::set(ls->vcb, E::status_bytes::ptr(old->vcb));
      E::kept_byte::set(ls->vcb, kept);
      std::free(old->vcb);
      old->vcb = ls->vcb;
      old->vcb_size = ls->vcb_size;
    } else {
      std::free(ls->vcb);
    }
    discard(ls);
    return old;
  }
  if (!ntl_avl_insert(&port->ls_tree, &ls->leaf)) V0_ASSERT(FALSE);
  // If filing in the port's tree failed, the leaf has no neighbours to ask for, so membership is
  // tested before looking for the predecessor.
  VGA_LS *prev = AVL_IN_TREE(ls->leaf) ? prev_of<VGA_LS>(ls->leaf) : nullptr;
  make_line(&node->connectivity_viewer_root, &ls->viewer, vga_ls_has_pu(ls) ? VGA_VIEWER_LS : VGA_VIEWER_LS_FLAT, ls,
            &port->viewer, prev ? &prev->viewer : nullptr);
  return ls;
}

namespace {
// The key points straight into vcb, so the caller must have copied the entry there first, and the
// name bytes must not change while the PU is in a tree.
void init_pu_head(VGA_PU *pu, NB_UCHAR type, VGA_NODE *node, const unsigned char *vcb) {
  pu->pu_type = type;
  pu->parent = node;
  pu->ls_entry = nullptr;
  pu->pending = 0;
  ntl_avl_init_node(&pu->leaf, pu, const_cast<unsigned char *>(VGA_PU_ENTRY::name::ptr(vcb)));
}

// The link station a PU's definition names, or null (also when it names none).
VGA_LS *named_ls(VGA_NODE *node, const unsigned char *vcb, bool *names_one) {
  *names_one = VGA_PU_ENTRY::ls_name::ptr(vcb)[0] != 0;
  // names_one separates the two null results: false means the PU has no link station by
  // definition, true means the named one was not found.
  if (!*names_one) return nullptr;
  return static_cast<VGA_LS *>(ntl_avl_find(&node->ls_tree, VGA_PU_ENTRY::ls_name::ptr(vcb)));
}

// A link station carries one PU: a second PU that names it is refused (the
// first keeps the link station, and neither is left pointing at a record
// the other's deletion frees).
bool ls_free_for(const VGA_LS *ls, const VGA_PU *pu) {
  // A link station already tied to this same PU passes too.
  if (ls->pu_entry == nullptr || ls->pu_entry == pu) return true;
  v0_assert(__FILE__, __LINE__, "ls->pu_entry == NULL");
  return false;
}
}  // namespace

// The entry is copied before init_pu_head because the tree key lies inside it. LUs are indexed
// twice, by eight-byte name and by one-byte number.
VGA_LOCAL_PU *vga_init_vga_local_pu(VGA_NODE *node, const void *entry) {
  VGA_LOCAL_PU *pu = alloc_record<VGA_LOCAL_PU>();
  if (pu == nullptr || !give_handle(pu)) return nullptr;
  copy_entry(pu->vcb, entry, sizeof pu->vcb);
  init_pu_head(pu, VGA_PU_TYPE_LOCAL, node, pu->vcb);
  prepare_line(&pu->viewer, pu);
  ntl_avl_init_tree(&pu->lu_tree, vga_compare_ebc8);
  ntl_avl_init_tree(&pu->lu_number_tree, vga_compare_byte);
  pu->startup_status = 1;
  return pu;
}

// Files the PU and ties it to its link station, or puts a line for it under the DLUR placeholder
// port. Null means the new record was refused and freed, or that no record could be found under
// its key; a duplicate returns the older record.
VGA_LOCAL_PU *vga_insert_vga_local_pu(VGA_LOCAL_PU *pu, VGA_NODE *node) {
  pu->parent = node;
  if (!ntl_avl_insert(&node->local_pu_tree, &pu->leaf)) {
    VGA_LOCAL_PU *old = static_cast<VGA_LOCAL_PU *>(existing_in(&node->local_pu_tree, pu->leaf.key));
    if (old != nullptr) {
      // The old state is written into the new entry first, so copying the whole entry over the old
      // one preserves it. The name is equal, so the key inside old->vcb keeps its place in the
      // tree.
      VGA_PU_ENTRY::state::set(pu->vcb, VGA_PU_ENTRY::state::get(old->vcb));
      std::memcpy(old->vcb, pu->vcb, sizeof old->vcb);
    }
    discard(pu);
    return old;
  }
  bool names_ls = false;
  VGA_LS *ls = named_ls(node, pu->vcb, &names_ls);
  if (names_ls) {
    if (ls == nullptr || !ls_free_for(ls, pu)) {
      if (ls == nullptr) V0_ASSERT(FALSE);
      // The PU was filed before its link station was checked, so it has to leave the tree before
      // its memory is released.
      ntl_avl_delete(&node->local_pu_tree, &pu->leaf);
      discard(pu);
      return nullptr;
    }
    // Both directions are set together; ls_free_for relies on pu_entry to detect a second
    // claimant.
    pu->ls_entry = ls;
    ls->pu_entry = pu;
    return pu;  // the link station's line stands for the PU
  }
  if (VGA_PU_ENTRY::attachment::get(pu->vcb) == VGA_NAP_DLUR_ATTACHED) {
    // The placeholder port is made on demand by the first DLUR-attached PU that needs it. If that
    // fails, the PU stays filed without a line and the fatal exit code is set.
    if (node->dlur_fake_port == nullptr) {
      VGA_PORT *fake = vga_init_vga_dlur_fake_port(node);
      if (fake == nullptr) {
        VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
        return pu;
      }
      vga_insert_vga_dlur_fake_port(fake, node);
    }
    // Neighbours in the PU tree may have no line of their own. With A listed, B tied to a link
    // station and C being added, the walk steps back from C over B and stops at A; running out of
    // PUs gives null.
    VGA_LOCAL_PU *prev = pu;
    do {
      prev = prev_of<VGA_LOCAL_PU>(prev->leaf);
    } while (prev != nullptr && !line_listed(&prev->viewer));
    make_line(&node->connectivity_viewer_root, &pu->viewer, VGA_VIEWER_LOCAL_PU, pu, &node->dlur_fake_port->viewer,
              prev ? &prev->viewer : nullptr);
  }
  // A PU that names no link station and is not DLUR-attached is filed without a line.
  return pu;
}

VGA_DOWN_PU *vga_init_vga_down_pu(VGA_NODE *node, const void *entry) {
  VGA_DOWN_PU *pu = alloc_record<VGA_DOWN_PU>();
  if (pu == nullptr || !give_handle(pu)) return nullptr;
  copy_entry(pu->vcb, entry, sizeof pu->vcb);
  init_pu_head(pu, VGA_PU_TYPE_DOWN, node, pu->vcb);
  ntl_avl_init_tree(&pu->lu_tree, vga_compare_ebc8);
  ntl_avl_init_tree(&pu->lu_number_tree, vga_compare_byte);
  pu->startup_status = 1;
  pu->mark_count = 0;
  return pu;
}

// Follows the same filing and linking steps as vga_insert_vga_local_pu, but draws no line, and a
// missing link station is refused without an assertion.
VGA_DOWN_PU *vga_insert_vga_down_pu(VGA_DOWN_PU *pu, VGA_NODE *node) {
  pu->parent = node;
  if (!ntl_avl_insert(&node->down_pu_tree, &pu->leaf)) {
    VGA_DOWN_PU *old = static_cast<VGA_DOWN_PU *>(existing_in(&node->down_pu_tree, pu->leaf.key));
    if (old != nullptr) {
      VGA_PU_ENTRY::state::set(pu->vcb, VGA_PU_ENTRY::state::get(old->vcb));
      std::memcpy(old->vcb, pu->vcb, sizeof old->vcb);
    }
    discard(pu);
    return old;
  }
  bool names_ls = false;
  VGA_LS *ls = named_ls(node, pu->vcb, &names_ls);
  if (names_ls) {
    if (ls == nullptr || !ls_free_for(ls, pu)) {
      // As the PU is already filed, it is unhooked before being freed; the link station keeps its
      // present owner.
      ntl_avl_delete(&node->down_pu_tree, &pu->leaf);
      discard(pu);
      return nullptr;
    }
    pu->ls_entry = ls;
    ls->pu_entry = pu;
  }
  return pu;
}

VGA_CN *vga_init_vga_cn(VGA_NODE *node, const void *entry) {
  VGA_CN *cn = alloc_record<VGA_CN>();
  if (cn == nullptr || !give_handle(cn)) return nullptr;
  copy_entry(cn->vcb, entry, sizeof cn->vcb);
  cn->parent = node;
  ntl_avl_init_node(&cn->leaf, cn, VGA_CN_ENTRY::name::ptr(cn->vcb));
  cn->startup_status = 1;
  return cn;
}

// A duplicate replaces the whole stored entry, with no state carried over from the old one. The
// caller must continue with the returned record.
VGA_CN *vga_insert_vga_cn(VGA_CN *cn, VGA_NODE *node) {
  cn->parent = node;
  if (ntl_avl_insert(&node->cn_tree, &cn->leaf)) return cn;
  VGA_CN *old = static_cast<VGA_CN *>(existing_in(&node->cn_tree, cn->leaf.key));
  if (old != nullptr) std::memcpy(old->vcb, cn->vcb, sizeof old->vcb);
  discard(cn);
  return old;
}

VGA_DSPU_TEMPLATE *vga_init_vga_dspu_template(VGA_NODE *node, const void *entry, NB_USHORT with_root) {
  VGA_DSPU_TEMPLATE *tmpl = alloc_record<VGA_DSPU_TEMPLATE>();
  if (tmpl == nullptr || !give_handle(tmpl)) return nullptr;
  if (with_root) {
    if (!vga_viewer_init_root(&tmpl->viewer_root)) {
      discard(tmpl);
      return nullptr;
    }
    // Set only once the root exists, since vga_insert_vga_dslu_template takes this flag as proof
    // that viewer_root can be used.
    tmpl->with_root = 1;
  }
  copy_entry(tmpl->vcb, entry, sizeof tmpl->vcb);
  tmpl->parent = node;
  VGA_DSPU_TEMPLATE_ENTRY::name::get(tmpl->vcb, tmpl->name);
  ntl_avl_init_node(&tmpl->leaf, tmpl, tmpl->name);
  ntl_avl_init_tree(&tmpl->dslu_tree, vga_compare_byte);
  return tmpl;
}

VGA_DSPU_TEMPLATE *vga_insert_vga_dspu_template(VGA_DSPU_TEMPLATE *tmpl, VGA_NODE *node) {
  tmpl->parent = node;
  if (!ntl_avl_insert(&node->dspu_template_tree, &tmpl->leaf)) {
    VGA_DSPU_TEMPLATE *old = static_cast<VGA_DSPU_TEMPLATE *>(existing_in(&node->dspu_template_tree, tmpl->name));
    // Overwriting in place keeps the old record's address, so ports that already point to it need
    // no update, and its filed LU ranges stay attached.
    if (old != nullptr) std::memcpy(old->vcb, tmpl->vcb, sizeof old->vcb);
    // The new record brings no ranges of its own when it is filed.
    vga_delete_vga_dspu_template(tmpl, nullptr, tmpl->with_root);
    discard(tmpl);
    return old;
  }
  // Ports built before this template was filed hold a null template_. The name is compared over
  // its full stored width, padding included.
  for (VGA_PORT *port = first_of<VGA_PORT>(node->port_tree); port; port = next_of<VGA_PORT>(port->node_leaf)) {
    if (std::memcmp(VGA_PORT_ENTRY::template_name::ptr(port->vcb), tmpl->name, sizeof tmpl->name) == 0) {
      port->template_ = tmpl;
    }
  }
  return tmpl;
}

VGA_DSLU_TEMPLATE *vga_init_vga_dslu_template(VGA_DSPU_TEMPLATE *tmpl, const void *range) {
  VGA_DSLU_TEMPLATE *r = alloc_record<VGA_DSLU_TEMPLATE>();
  if (r == nullptr || !give_handle(r)) return nullptr;
  copy_entry(r->vcb, range, sizeof r->vcb);
  r->parent = tmpl;
  r->first_lu = VGA_DSLU_RANGE::first_lu::get(r->vcb);
  // The key is the first LU number alone. A range starting at 5 therefore replaces an earlier one
  // starting at 5, whatever their ends, while one starting at 6 is a separate record.
  ntl_avl_init_node(&r->leaf, r, &r->first_lu);
  prepare_line(&r->viewer, r);
  return r;
}

VGA_DSLU_TEMPLATE *vga_insert_vga_dslu_template(VGA_DSLU_TEMPLATE *range, VGA_DSPU_TEMPLATE *tmpl,
                                                NB_USHORT with_item) {
  range->parent = tmpl;
  // A template built without a root has no viewer to draw in, so root is null; with_item decides
  // separately whether a line is made or refreshed.
  VGA_VIEWER_ROOT *root = tmpl->with_root ? &tmpl->viewer_root : nullptr;
  if (!ntl_avl_insert(&tmpl->dslu_tree, &range->leaf)) {
    VGA_DSLU_TEMPLATE *old = static_cast<VGA_DSLU_TEMPLATE *>(existing_in(&tmpl->dslu_tree, &range->first_lu));
    if (old != nullptr) {
      std::memcpy(old->vcb, range->vcb, sizeof old->vcb);
      if (with_item) refresh_line(root, &old->viewer);
    }
    discard(range);
    return old;
  }
  if (with_item) {
    VGA_DSLU_TEMPLATE *prev = prev_of<VGA_DSLU_TEMPLATE>(range->leaf);
    make_line(root, &range->viewer, VGA_VIEWER_DSLU_TEMPLATE, range, nullptr, prev ? &prev->viewer : nullptr);
  }
  return range;
}

VGA_PRIMARY_LINE *vga_init_vga_primary_line(VGA_NODE *node, const void *entry) {
  VGA_PRIMARY_LINE *line = alloc_record<VGA_PRIMARY_LINE>();
  if (line == nullptr || !give_handle(line)) return nullptr;
  copy_entry(line->vcb, entry, sizeof line->vcb);
  line->parent = node;
  VGA_PRIMARY_LINE_ENTRY::name::get(line->vcb, line->name);
  ntl_avl_init_node(&line->leaf, line, line->name);
  ntl_avl_init_tree(&line->lu0_tree, vga_compare_asc8);
  prepare_line(&line->viewer, line);
  return line;
}

// Files the line under its name and shows it below a placeholder port. A duplicate just updates
// the stored entry and redraws the existing line, so the placeholder is not touched.
VGA_PRIMARY_LINE *vga_insert_vga_primary_line(VGA_PRIMARY_LINE *line, VGA_NODE *node) {
  line->parent = node;
  if (!ntl_avl_insert(&node->primary_line_tree, &line->leaf)) {
    VGA_PRIMARY_LINE *old = static_cast<VGA_PRIMARY_LINE *>(existing_in(&node->primary_line_tree, line->name));
    if (old != nullptr) {
      std::memcpy(old->vcb, line->vcb, sizeof old->vcb);
      refresh_line(&node->connectivity_viewer_root, &old->viewer);
    }
    discard(line);
    return old;
  }
  // The first primary line creates the shared placeholder port, which must exist before make_line
  // can use it as the parent. On failure the line is returned filed but not shown.
  if (node->primary_line_fake_port == nullptr) {
    VGA_PORT *fake = vga_init_vga_primary_line_fake_port(node);
    if (fake == nullptr) {
      VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
      return line;
    }
    vga_insert_vga_primary_line_fake_port(fake, node);
  }
  VGA_PRIMARY_LINE *prev = prev_of<VGA_PRIMARY_LINE>(line->leaf);
  make_line(&node->connectivity_viewer_root, &line->viewer, VGA_VIEWER_PRI_LINE, line,
            &node->primary_line_fake_port->viewer, prev ? &prev->viewer : nullptr);
  return line;
}

namespace {
// A placeholder port: a port and its DLC, zero but for the names and parents,
// without handles and in no tree.
VGA_PORT *init_fake_port(VGA_NODE *node, NB_USHORT message) {
  VGA_DLC *dlc = alloc_record<VGA_DLC>();
  VGA_PORT *port = alloc_record<VGA_PORT>();
  if (dlc == nullptr || port == nullptr) {
    // Either allocation may have succeeded alone; both are freed, which is harmless for a null
    // pointer.
    std::free(dlc);
    std::free(port);
    return nullptr;
  }
  dlc->parent = node;
  ntl_avl_init_node(&dlc->leaf, dlc, dlc->name);
  ntl_avl_init_tree(&dlc->port_tree, vga_compare_asc8);
  port->parent = dlc;
  unsigned char name[8];
  put_message(name, sizeof name, message);
  for (unsigned char &c : name) {
    // Zero bytes become blanks so that the shown name fills its eight bytes without a terminator.
    if (c == 0) c = ' ';
  }
  // Only the name is filled in; vcb stays null. Such a port must stay out of node->port_tree,
  // because the walk in vga_insert_vga_dspu_template reads the vcb of each port there.
  std::memcpy(port->name, name, sizeof port->name);
  ntl_avl_init_node(&port->leaf, port, port->name);
  ntl_avl_init_node(&port->node_leaf, port, port->name);
  ntl_avl_init_tree(&port->ls_tree, vga_compare_asc8);
  prepare_line(&port->viewer, port);
  return port;
}

void show_fake_port(VGA_PORT *port, VGA_NODE *node, VGA_VIEWER_ITEM *after) {
  make_line(&node->connectivity_viewer_root, &port->viewer, VGA_VIEWER_PORT, port, nullptr, after);
  vga_expand_viewer(&node->connectivity_viewer_root, &port->viewer);
}

VGA_VIEWER_ITEM *last_port_line(VGA_NODE *node) {
  VGA_PORT *last = last_of<VGA_PORT>(node->port_tree);
  // Placeholders are not in port_tree, so this finds the last real port, or null if the node has
  // none.
  return last ? &last->viewer : nullptr;
}
}  // namespace

VGA_PORT *vga_init_vga_dlur_fake_port(VGA_NODE *node) { return init_fake_port(node, VMSG(232)); }
VGA_PORT *vga_init_vga_primary_line_fake_port(VGA_NODE *node) { return init_fake_port(node, VMSG(233)); }

void vga_insert_vga_dlur_fake_port(VGA_PORT *port, VGA_NODE *node) {
  node->dlur_fake_port = port;
  // Placing it after the last real port, without regard to the other placeholder, keeps it ahead
  // of the primary-line one even when that was created earlier.
  show_fake_port(port, node, last_port_line(node));
}

void vga_insert_vga_primary_line_fake_port(VGA_PORT *port, VGA_NODE *node) {
  node->primary_line_fake_port = port;
  // The DLUR placeholder is preferred as predecessor, giving the order real ports, DLUR, primary
  // lines.
  show_fake_port(port, node, node->dlur_fake_port ? &node->dlur_fake_port->viewer : last_port_line(node));
}

namespace {
// An LU with a parent PU has its lines in the connectivity viewer, others in the LU viewer. Its
// routing lines must go to the same root as the LU's own line, which is their ancestor.
VGA_VIEWER_ROOT *lu62_root(VGA_LU62 *lu) {
  VGA_NODE *node = lu->parent;
  return lu->parent_pu != nullptr ? &node->connectivity_viewer_root : &node->lu_viewer_root;
}
}  // namespace

VGA_LS_ROUTING *vga_init_vga_ls_routing(VGA_LU62 *lu, const void *entry) {
  using E = VGA_LS_ROUTING_ENTRY;
  VGA_LS_ROUTING *r = alloc_record<VGA_LS_ROUTING>();
  if (r == nullptr || !give_handle(r)) return nullptr;
  copy_entry(r->vcb, entry, sizeof r->vcb);
  r->parent = lu;
  E::partner_name::get(r->vcb, r->partner_name);
  // Only a wildcard value of exactly 1 makes a wildcard entry; any other value is taken as a plain
  // LU name.
  r->dir_type = E::wildcard::get(r->vcb) == 1 ? VGA_DIR_TYPE_WILDCARD : VGA_DIR_TYPE_LU;
  ntl_avl_init_node(&r->leaf, r, r->partner_name);
  prepare_line(&r->viewer, r);
  return r;
}

VGA_LS_ROUTING *vga_insert_vga_ls_routing(VGA_LS_ROUTING *entry, VGA_LU62 *lu) {
  entry->parent = lu;
  VGA_VIEWER_ROOT *root = lu62_root(lu);
  // This must be asked before the insert, after which the tree is no longer empty.
  const bool first = AVL_FIRST(lu->ls_routing_tree) == nullptr;
  if (!ntl_avl_insert(&lu->ls_routing_tree, &entry->leaf)) {
    VGA_LS_ROUTING *old = static_cast<VGA_LS_ROUTING *>(existing_in(&lu->ls_routing_tree, entry->partner_name));
    if (old != nullptr) {
      std::memcpy(old->vcb, entry->vcb, sizeof old->vcb);
      refresh_line(root, &old->viewer);
    }
    discard(entry);
    return old;
  }
  if (first) {
    VGA_MODE *last = vga_last_lu62_mode(lu);
    // The title line is made once, with the first routing entry, and comes after the LU's last
    // mode line. It must precede the entry's line, which hangs below it.
    make_line(root, &lu->ls_routing_title, VGA_VIEWER_LSR_TITLE, lu, &lu->viewer, last ? &last->viewer : nullptr);
  }
  VGA_LS_ROUTING *prev = prev_of<VGA_LS_ROUTING>(entry->leaf);
  make_line(root, &entry->viewer, VGA_VIEWER_LSR, entry, &lu->ls_routing_title, prev ? &prev->viewer : nullptr);
  return entry;
}

VGA_RTP_CONN *vga_init_vga_rtp_conn(VGA_NODE *node, const void *entry) {
  VGA_RTP_CONN *conn = alloc_record<VGA_RTP_CONN>();
  if (conn == nullptr || !give_handle(conn)) return nullptr;
  copy_entry(conn->vcb, entry, sizeof conn->vcb);
  conn->parent = node;
  ntl_avl_init_node(&conn->leaf, conn, VGA_RTP_CONN_ENTRY::name::ptr(conn->vcb));
  // The second key is the record itself, so ordering can use more of the connection than its name.
  ntl_avl_init_node(&conn->order_leaf, conn, conn);
  prepare_line(&conn->viewer, conn);
  return conn;
}

// Files a connection by name and again in display order. The returned record may be the old one
// updated or the new one in its place, so pointers to an earlier connection of that name must not
// be kept across this call.
VGA_RTP_CONN *vga_insert_vga_rtp_conn(VGA_RTP_CONN *conn, VGA_NODE *node) {
  conn->parent = node;
  if (!ntl_avl_insert(&node->rtp_conn_tree, &conn->leaf)) {
    VGA_RTP_CONN *old = static_cast<VGA_RTP_CONN *>(existing_in(&node->rtp_conn_tree, conn->leaf.key));
    if (old == nullptr) {
      discard(conn);
      return nullptr;
    }
    // Asked before anything is copied: equal order means the entry can be overwritten where it
    // stands. Copying an entry that sorts differently would leave the old record misplaced in the
    // order tree.
    if (vga_compare_rtp_conn(old, conn) == 0) {
      std::memcpy(old->vcb, conn->vcb, sizeof old->vcb);
      old->check_mark = 0;
      refresh_line(&node->hpr_viewer_root, &old->viewer);
      discard(conn);
      return old;
    }
    // The order has changed, so the old record is removed, which frees the name for the second
    // insert, and the new one takes a fresh position and line.
    vga_delete_vga_rtp_conn(old, 1);
    if (!ntl_avl_insert(&node->rtp_conn_tree, &conn->leaf)) {
      V0_ASSERT(FALSE);
      discard(conn);
      return nullptr;
    }
  }
  if (!ntl_avl_insert(&node->rtp_conn_order_tree, &conn->order_leaf)) V0_ASSERT(FALSE);
  VGA_RTP_CONN *prev = AVL_IN_TREE(conn->order_leaf) ? prev_of<VGA_RTP_CONN>(conn->order_leaf) : nullptr;
  // The first connection in order goes right after the title line; later ones follow their
  // predecessor in the order tree, not in the name tree.
  make_line(&node->hpr_viewer_root, &conn->viewer, VGA_VIEWER_RTP_CONN, conn, nullptr,
            prev ? &prev->viewer : &node->rtp_conn_title);
  return conn;
}

