// What the build chains of the domain (vgadsbld.cpp) and of the nodes
// (vgadsbldn.cpp) share, with the procedures of a node's side chains.  Not
// for other modules: they start a node's build with vga_start_build_node
// (vga/vganofdm.h) and tell it about records with vga_build_next_action
// (vga/vgads.h).
#ifndef VGADSBLDI_H
#define VGADSBLDI_H

#include "platform/base/nbtypes.h"
#include "vga/store/vgads.h"
#include "vga/frame/vgafrm.h"
#include "nof/vganap.h"

// ---------------------------------------------------------------- domain side
// Every node's build is complete: the domain's flag of the node builds
// clears, the central-logging flag clears when no node can answer for the
// logger, and the domain's end check runs.
void vga_build_nodes_done();

// ---------------------------------------------------------------- answers
// An answer saying that the verb's target is lost (0x03F0/0x5542).
inline bool vga_build_target_lost(const void *vcb) {
  const VERB_CONTROL_BLOCK *head = static_cast<const VERB_CONTROL_BLOCK *>(vcb);
  return head->primary_rc == VGA_RC_UNSUCCESSFUL && head->secondary_rc == VGA_SEC_TARGET_LOST;
}

// ---------------------------------------------------------------- marks
// The bits of a local LU 6.2's startup_status: what of it is still unread.
enum : NB_ULONG {
  VGA_LU62_PARTNER_LIST = 0x01,
  VGA_MODE_LIST = 0x02,
  VGA_LU62_PASSWORD_LIST = 0x04,
};
// The bit of a local PU's, a downstream PU's and a connection network's mark:
// its LUs (its ports) are still unread.
enum : NB_ULONG { VGA_OWNER_LIST = 0x01 };

// The phases of vga_build_next_action.
enum : NB_USHORT {
  VGA_PHASE_DOMAIN = 0,      // a node's build may have ended: is the domain's?
  VGA_PHASE_LOCAL_PU = 1,    // a local PU's LUs 0 to 3 are in
  VGA_PHASE_DOWN_PU = 2,     // a downstream PU's LUs are in
  VGA_PHASE_LU62 = 3,        // a local LU 6.2's partners, modes and LU-LU passwords are in
  VGA_PHASE_CN = 4,          // a connection network's ports are in
  VGA_PHASE_EXTRA_DATA = 5,  // the node's LU 0 to 3 extra data is in
};
static_assert(static_cast<int>(VGA_PHASE_LU62) == static_cast<int>(VGA_NEXT_ACTION_LU62),
              "the deletion of a local LU 6.2 calls phase 3");

// ---------------------------------------------------------------- a node's side chains
// Each start queues the first page of its record's list; a verb that cannot
// be queued sets exit code 1.
void vga_start_build_local_pu(VGA_LOCAL_PU *pu);
void vga_start_build_down_pu(VGA_DOWN_PU *pu);
void vga_start_build_cn(VGA_CN *cn);
void vga_start_build_lu62(VGA_LU62 *lu);
void vga_start_build_extra_data(NB_USHORT kind, VGA_NODE *node);
void vga_build_local_pu(VGA_WORK *work);
void vga_build_down_pu(VGA_WORK *work);
void vga_build_cn(VGA_WORK *work);
void vga_build_lu62(VGA_WORK *work);
void vga_build_extra_data(VGA_WORK *work);

// The node's TP load information, read from a file of its own beside the
// node's chain.
void vga_start_build_tp_load_info(VGA_NODE *node);
void vga_build_tp_load_info(VGA_WORK *work);

// A node without a configuration: only its sinks and a few TN3270 settings.
void vga_start_build_unconfigured_node(VGA_NODE *node);
void vga_build_unconfigured_node(VGA_WORK *work);

#endif
