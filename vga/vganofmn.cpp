// Copies of management verbs done elsewhere: another administrator (or the
// node itself) started or stopped a DLC, port, link station or internal PU,
// and the store's states follow.
//
// The copies carry NAP_INDICATION, so only the success branches of the
// program's own start and stop completions apply to them.  Those completions
// (vga_nodew_start_port_cb, vga_nodew_start_ls_cb, vga_nodew_stop_port_cb,
// vga_nodew_stop_ls_cb, vga_nodew_start_pu_cb, vga_nodew_stop_pu_cb) are
// built with the start and stop commands, which this tree does not have yet;
// until it does, the success branches are applied here by the procedures of
// the "applying" section, which is the one place to route through those
// completions once they exist.
#include <cstring>

#include "platform/base/nba.h"

#include "vga/vganap.h"
#include "vga/vgads.h"
#include "vga/vgaindi.h"
#include "vga/vganof.h"

namespace {
// The names in the copied blocks: offset 12 in start verbs, 13 in stop verbs.
using START_NAME = VBytes<12, 8>;
using STOP_NAME = VBytes<13, 8>;
using START_LS_ENABLE = VU8<20>;
using STOP_LS_DISABLE = VU8<21>;
struct MANAGE_COPY {
  static constexpr std::size_t size = 24;
};
static_assert(START_LS_ENABLE::end <= MANAGE_COPY::size && STOP_LS_DISABLE::end <= MANAGE_COPY::size,
              "the fields read lie in the smallest copy");

template <class T>
T *named(NTL_AVL_TREE &tree, const void *name) {
  return static_cast<T *>(ntl_avl_find(&tree, name));
}

NB_UCHAR computed_activation(const unsigned char *kept) {
  NB_UCHAR bits = 0;
  if (VGA_LS_ENTRY::on_demand::get(kept) == 1) bits |= 0x01;
  if (VGA_LS_ENTRY::no_remote_activation::get(kept) == 0) bits |= 0x02;
  return bits;
}

// ---------------------------------------------------------------- applying
void apply_dlc(VGA_NODE *node, const void *name, NB_UCHAR state) {
  if (VGA_DLC *dlc = named<VGA_DLC>(node->dlc_tree, name)) VGA_DLC_ENTRY::state::set(dlc->vcb, state);
}

void apply_start_port(VGA_NODE *node, const void *block) {
  VGA_PORT *port = named<VGA_PORT>(node->port_tree, START_NAME::ptr(block));
  if (port == nullptr) return;
  VGA_PORT_ENTRY::state::set(port->vcb, 1);
  vga_ind_redraw_port(port, 1);
}

// The port and its link stations become inactive; the DLC is left running
// even when this was its last active port.
void apply_stop_port(VGA_NODE *node, const void *block) {
  VGA_PORT *port = named<VGA_PORT>(node->port_tree, STOP_NAME::ptr(block));
  if (port == nullptr) return;
  VGA_PORT_ENTRY::state::set(port->vcb, 0);
  for (VGA_LS *ls = static_cast<VGA_LS *>(AVL_FIRST(port->ls_tree)); ls;
       ls = static_cast<VGA_LS *>(ntl_avl_next(&ls->leaf))) {
    VGA_LS_ENTRY::state::set(ls->vcb, 0);
  }
  vga_ind_redraw_port(port, 1);
}

void apply_start_ls(VGA_NODE *node, const void *block) {
  VGA_LS *ls = named<VGA_LS>(node->ls_tree, START_NAME::ptr(block));
  if (ls == nullptr) return;
  const NB_UCHAR enable = START_LS_ENABLE::get(block);
  NB_UCHAR bits = VGA_LS_ENTRY::activation::get(ls->vcb);
  if (enable == 0) {
    VGA_LS_ENTRY::state::set(ls->vcb, 1);
    bits |= computed_activation(ls->vcb);
  } else {
    bits |= enable;
    if (VGA_LS_ENTRY::state::get(ls->vcb) == 0x10) VGA_LS_ENTRY::state::set(ls->vcb, 0);
  }
  VGA_LS_ENTRY::activation::set(ls->vcb, bits);
  vga_ind_redraw_ls(ls);
}

void apply_stop_ls(VGA_NODE *node, const void *block) {
  VGA_LS *ls = named<VGA_LS>(node->ls_tree, STOP_NAME::ptr(block));
  if (ls == nullptr) return;
  VGA_LS_ENTRY::state::set(ls->vcb, 0);
  const NB_UCHAR disable = STOP_LS_DISABLE::get(block);
  const NB_UCHAR bits = disable ? static_cast<NB_UCHAR>(VGA_LS_ENTRY::activation::get(ls->vcb) & ~disable)
                                : computed_activation(ls->vcb);
  VGA_LS_ENTRY::activation::set(ls->vcb, bits);
  if (VGA_PU *pu = ls->pu_entry) {
    unsigned char *kept = pu->pu_type == VGA_PU_TYPE_LOCAL ? static_cast<VGA_LOCAL_PU *>(pu)->vcb
                                                           : static_cast<VGA_DOWN_PU *>(pu)->vcb;
    VGA_PU_ENTRY::state::set(kept, 0);
    pu->pending = 0;
  }
  vga_ind_redraw_ls(ls);
}

void apply_internal_pu(VGA_NODE *node, const void *block, NB_UCHAR state) {
  VGA_LOCAL_PU *pu = named<VGA_LOCAL_PU>(node->local_pu_tree, START_NAME::ptr(block));
  if (pu == nullptr) return;
  VGA_PU_ENTRY::state::set(pu->vcb, state);
  pu->pending = 0;
  vga_ind_redraw_local_pu(pu);
}
}  // namespace

void vga_process_node_manage_ind(VGA_WORK *work) {
  VGA_NODE *node = vga_node_of_handle(work->corr);
  if (node == nullptr) return;
  if (node->node_state != VGA_NODE_STATE_STARTING && node->node_state != VGA_NODE_STATE_ACTIVE) return;
  const void *block = work->vcb;
  switch (static_cast<const VERB_CONTROL_BLOCK *>(block)->opcode) {
    case VGA_OPC_START_DLC: apply_dlc(node, START_NAME::ptr(block), 1); break;
    case NAP_STOP_DLC: apply_dlc(node, STOP_NAME::ptr(block), 0); break;
    case NAP_START_LS: apply_start_ls(node, block); break;
    case NAP_START_PORT: apply_start_port(node, block); break;
    case NAP_STOP_LS: apply_stop_ls(node, block); break;
    case NAP_STOP_PORT: apply_stop_port(node, block); break;
    case NAP_START_INTERNAL_PU: apply_internal_pu(node, block, 1); break;
    case NAP_STOP_INTERNAL_PU: apply_internal_pu(node, block, 0); break;
    default: v0_assert(__FILE__, __LINE__, "FALSE"); break;
  }
}
