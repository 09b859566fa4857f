// Indication dispatch: the per-node status indications and the NOF status,
// server, SNA network file and node status indications.
#include <X11/Intrinsic.h>

#include <cstring>

#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/store/vgads.h"
#include "vga/frame/vgafrmx.h"
#include "vga/verbs/vgaindi.h"
#include "vga/frame/vgamain.h"
#include "nof/vganap.h"
#include "vga/verbs/vganof.h"
#include "vga/verbs/vganofcn.h"
#include "vga/verbs/vganofdm.h"
#include "nof/vgavcbin.h"
#include "vga/store/vgawinp.h"

// Routes status indications to the code that updates the node and system records. Per-node
// indications first resolve their correlator to a node and are dropped if it no longer validates;
// the opcode then picks the handler. NOF status and server indications work on gvga_system,
// releasing what came from a lost target or a changed master, and both report a dead node through
// node_lost. Work items without a dispatch are noted in a ring of 64 entries.
VGA_UNHANDLED_DISPATCH gvga_unhandled[64];
NB_ULONG gvga_unhandled_count = 0;

// The counter modulo 64 picks the slot, so the 65th note (count 64) overwrites slot 0, the oldest.
// The counter itself is not reduced and gives the total noted, not the entries held.
void vga_note_unhandled(const char *dispatcher, const VGA_WORK *work) {
  NB_USHORT opcode = work->vcb ? static_cast<const VERB_CONTROL_BLOCK *>(work->vcb)->opcode : 0;
  gvga_unhandled[gvga_unhandled_count % 64] = VGA_UNHANDLED_DISPATCH{dispatcher, opcode, work->corr};
  gvga_unhandled_count++;
}

VGA_NODE *vga_node_of_handle(NB_ULONG corr) {
  if (corr == 0) return nullptr;
  return static_cast<VGA_NODE *>(nba_validate_handle(corr));
}

void vga_indication_handler(VGA_WORK *work, void *block) {
  // The correlator is a handle rather than a pointer, so a node released in the meantime ends the
  // dispatch here.
  VGA_NODE *node = vga_node_of_handle(work->corr);
  if (node == nullptr) return;
  VERB_CONTROL_BLOCK *vcb = static_cast<VERB_CONTROL_BLOCK *>(block);
  switch (vcb->opcode) {
    case NAP_DIRECTORY_INDICATION: vga_process_dir_ind(node, vcb); break;
    case NAP_LS_INDICATION: vga_process_ls_ind(node, vcb); break;
    case NAP_MODE_INDICATION: vga_process_mode_ind(node, vcb); break;
    case NAP_PLU_INDICATION: vga_process_plu_ind(node, vcb); break;
    case NAP_PORT_INDICATION: vga_process_port_ind(node, vcb); break;
    case NAP_DLC_INDICATION: vga_process_dlc_ind(node, vcb); break;
    case NAP_LU_0_TO_3_INDICATION: vga_process_lu03_ind(node, vcb); break;
    case NAP_PU_INDICATION: vga_process_pu_ind(node, vcb); break;
    case NAP_DOWNSTREAM_PU_INDICATION: vga_process_down_pu_ind(node, vcb); break;
    case NAP_DOWNSTREAM_LU_INDICATION: vga_process_down_lu_ind(node, vcb); break;
    case NAP_LOCAL_LU_INDICATION: vga_process_local_lu_ind(node, vcb); break;
    case NAP_DLUR_PU_INDICATION: vga_process_dlur_pu_ind(node, vcb); break;
    case NAP_MISTRA_INDICATION: vga_process_mistra_ind(node, vcb); break;
    default:
      // 0x400C, 0x4015 and anything else: no handler.
      v0_assert(__FILE__, __LINE__, "0");
      break;
  }
}

// ---------------------------------------------------------------- NOF status
namespace {
// Sets the targets to 0, which the loss checks read as not open, so a later status naming an old
// target matches nothing.
void forget_targets() {
  VGA_SYSTEM *system = gvga_system;
  if (system == nullptr) return;
  system->net_file_target = 0;
  system->config_file_target = 0;
  for (VGA_NODE *n = static_cast<VGA_NODE *>(AVL_FIRST(system->node_tree)); n;
       n = static_cast<VGA_NODE *>(ntl_avl_next(&n->leaf))) {
    n->nof_target = 0;
    n->tp_load_target = 0;
  }
  system->logger_target = 0;
  std::memset(system->central_logger_name, 0, sizeof system->central_logger_name);
}

// A node was lost: box 302, and in domain mode its records go at once.
void node_lost(VGA_NODE *node) {
  // The box gets the node's handle, not its pointer, because in domain mode the node's records are
  // released before the box can be answered.
  vga_display_info_dialog(gvga_main_dialog, VMSG(302), "nodedead", vga_node_dead_info_cb, node->corr, "cs",
                          VGA_NODE_NAME_LENGTH, node->name);
  if (gvga_supported[VGA_SUPPORT_DOMAIN]) vga_free_node_resources(node, 1, nullptr);
}
}  // namespace

void vga_process_nof_status_ind(VGA_WORK *work, void *block) {
  // The handle is checked first; its result counts only after the shut-down case.
  const bool valid = work->corr != 0 && nba_validate_handle(work->corr) != nullptr;
  const NB_ULONG status = VGA_NOF_STATUS_IND::status::get(block);
  if (status == VGA_NOF_STATUS_SHUTDOWN) {
    gvga_exit_code = VGA_EXIT_SYSTEM_SHUTDOWN;
    // A zero timeout is due immediately, so an Xt event loop that is waiting for input wakes up.
    if (gvga_app_context) XtAppAddTimeOut(gvga_app_context, 0, vga_null_timeout_proc, nullptr);
    forget_targets();
    return;
  }
  VGA_SYSTEM *system = gvga_system;
  if (!valid || system == nullptr) return;
  // The lost target is compared with the network file, then the configuration file, then the
  // nodes; the first match ends the handling.
  const NB_ULONG lost = VGA_NOF_STATUS_IND::target::get(block);
  // A target that is not open (0) is never the one lost.
  if (lost != 0 && lost == system->net_file_target) {
    vga_free_sna_net_resources(nullptr);
    return;
  }
  // The config-lost status releases the system resources even when the target is 0, so this test
  // must stay ahead of the return for 0.
  if ((lost != 0 && lost == system->config_file_target) || status == VGA_NOF_STATUS_CONFIG_LOST) {
    vga_free_system_resources(nullptr);
    return;
  }
  if (lost == 0) return;
  for (VGA_NODE *n = static_cast<VGA_NODE *>(AVL_FIRST(system->node_tree)); n;
       n = static_cast<VGA_NODE *>(ntl_avl_next(&n->leaf))) {
    if (n->nof_target != lost && n->tp_load_target != lost) continue;
    // A logger reached over this node's NOF target is lost with it, so its target and name are
    // cleared together.
    if (n->nof_target != 0 && n->nof_target == system->logger_target) {
      system->logger_target = 0;
      std::memset(system->central_logger_name, 0, sizeof system->central_logger_name);
    }
    node_lost(n);
    // The walk ends at the first match: node_lost may have released this node's records, so
    // stepping on from n is not allowed.
    return;
  }
}

void vga_node_dead_info_cb(NB_ULONG) {
  // In domain mode node_lost has already released the node and the program carries on. Otherwise
  // acknowledging the box starts the shutdown, and a result of 0 sets the orderly exit code at
  // once.
  if (gvga_supported[VGA_SUPPORT_DOMAIN]) return;
  if (vga_start_shutdown() == 0) VGA_SET_EXIT(VGA_EXIT_ORDERLY, 0);
}

// ---------------------------------------------------------------- server
NB_ULONG vga_server_role_of(NB_ULONG flags) {
  // Master wins over backup, and neither counts without the CS flag: CS, MASTER and BACKUP_A
  // together give master, BACKUP_A alone gives none.
  if ((flags & VGA_SERVER_FLAG_CS) && (flags & VGA_SERVER_FLAG_MASTER)) return VGA_ROLE_MASTER;
  if ((flags & VGA_SERVER_FLAG_CS) && (flags & (VGA_SERVER_FLAG_BACKUP_A | VGA_SERVER_FLAG_BACKUP_B)))
    return VGA_ROLE_BACKUP;
  return VGA_ROLE_NONE;
}

void vga_process_server_ind(VGA_WORK *, void *block) {
  VGA_SYSTEM *system = gvga_system;
  if (system == nullptr) return;
  char name[VGA_NODE_NAME_LENGTH];
  VGA_SERVER_IND::node_name::get(block, name);
  VGA_NODE *node = static_cast<VGA_NODE *>(ntl_avl_find(&system->node_tree, name));
  if (VGA_SERVER_IND::status::get(block) == VGA_SERVER_STARTED) {
    if (node == nullptr) {
      // The node entry is copied to offset 2 of the zeroed buffer; the static_assert keeps that
      // copy inside it.
      unsigned char entry[VGA_NODE_LIST_ENTRY::size + 8] = {};
      static_assert(VGA_SERVER_IND::node_entry::width <= sizeof entry - 2, "the node entry fits");
      VGA_SERVER_IND::node_entry::get(block, entry + 2);
      VGA_NODE *made = vga_init_vga_node(entry);
      if (made == nullptr) {
        VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
        return;
      }
      node = vga_insert_vga_node(made);
      if (node == nullptr) return;
      // Insertion may return a record other than the one just made, so only a really new node
      // starts its build.
      if (node == made) vga_start_build_node(node);
    }
    const NB_ULONG role = vga_server_role_of(VGA_SERVER_IND::flags::get(block));
    if (role == node->server_role) return;
    // Gaining or losing the master role releases both the system and the network file resources,
    // and only a new master has them rebuilt. A change between none and backup skips this. The
    // test needs the old role, so the new one is stored afterwards.
    if (role == VGA_ROLE_MASTER || node->server_role == VGA_ROLE_MASTER) {
      vga_free_system_resources(nullptr);
      vga_free_sna_net_resources(nullptr);
      if (role == VGA_ROLE_MASTER) {
        vga_rebuild_system();
        vga_rebuild_sna_net();
      }
    }
    node->server_role = role;
    VGA_WINDOW_CALL(update_node_viewer, node);
    return;
  }
  if (node == nullptr) return;
  // A status other than started counts as loss of the server. The role is read before node_lost,
  // which may release the node.
  if (node->server_role == VGA_ROLE_MASTER) {
    vga_free_system_resources(nullptr);
    vga_free_sna_net_resources(nullptr);
  }
  node_lost(node);
}

// ---------------------------------------------------------------- SNA network file
void vga_process_sna_net_ind(VGA_WORK *, void *) {
  if (gvga_system != nullptr) vga_free_sna_net_resources(nullptr);
}

// ---------------------------------------------------------------- node status
void vga_process_node_status_ind(VGA_WORK *work, void *block) {
  VGA_NODE *node = vga_node_of_handle(work->corr);
  if (node == nullptr) return;
  VERB_CONTROL_BLOCK *vcb = static_cast<VERB_CONTROL_BLOCK *>(block);
  if (vcb->opcode == NAP_INIT_NODE) {
    vga_process_init_node(node, vcb);
    return;
  }
  if (vcb->opcode != NAP_STOP_NODE) {
    v0_assert(__FILE__, __LINE__, "vcb->opcode == NAP_STOP_NODE");
    return;
  }
  // The stop handler takes the whole work item, where the init handler takes the node and the
  // control block.
  vga_process_stop_node(work);
}
