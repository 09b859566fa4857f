// Copies of management verbs done elsewhere: another administrator (or the
// node itself) started or stopped a DLC, port, link station or internal PU,
// and the store's states follow.
//
// A copy carries NAP_INDICATION and the node's handle as correlator; it goes
// through the same completions as the program's own start and stop verbs,
// which find the resource by the name in the block and apply only their
// success branches to it (a copy of a stop port, for instance, leaves the
// port's DLC running).  A resource the store does not hold is ignored there.
#include "platform/base/nba.h"

#include "nof/vganap.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vgaindi.h"
#include "vga/verbs/vganof.h"
#include "vga/verbs/vganofms.h"
#include "nof/vgavcbms.h"

namespace {
// The DLCs have no completion of their own for copies: the DLC named in the
// block takes the answer as its start or stop result.
void dlc_copy(VGA_NODE *node, const unsigned char *name, void *vcb, bool start) {
  VGA_DLC *dlc = static_cast<VGA_DLC *>(ntl_avl_find(&node->dlc_tree, name));
  if (dlc == nullptr) return;
  if (start) {
    vga_process_start_dlc(dlc, vcb);
  } else {
    vga_process_stop_dlc(dlc, vcb);
  }
}
}  // namespace

void vga_process_node_manage_ind(VGA_WORK *work) {
  VGA_NODE *node = vga_node_of_handle(work->corr);
  if (node == nullptr) return;
  if (node->node_state != VGA_NODE_STATE_STARTING && node->node_state != VGA_NODE_STATE_ACTIVE) return;
  void *block = work->vcb;
  switch (static_cast<const VERB_CONTROL_BLOCK *>(block)->opcode) {
    case VGA_OPC_START_DLC: dlc_copy(node, VGA_START_DLC_LAYOUT::dlc_name::ptr(block), block, true); break;
    case NAP_STOP_DLC: dlc_copy(node, VGA_STOP_DLC_LAYOUT::dlc_name::ptr(block), block, false); break;
    case NAP_START_LS: vga_nodew_start_ls_cb(work); break;
    case NAP_START_PORT: vga_nodew_start_port_cb(work); break;
    case NAP_STOP_LS: vga_nodew_stop_ls_cb(work); break;
    case NAP_STOP_PORT: vga_nodew_stop_port_cb(work); break;
    case NAP_START_INTERNAL_PU: vga_nodew_start_pu_cb(work); break;
    case NAP_STOP_INTERNAL_PU: vga_nodew_stop_pu_cb(work); break;
    default: v0_assert(__FILE__, __LINE__, "FALSE"); break;
  }
}
