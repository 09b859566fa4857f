// Node states: the query node answer, starting and stopping a whole node,
// and the reset of everything a running node had once it has stopped.
#include <Xm/ToggleB.h>

#include <cstring>

#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsi.h"
#include "nof/vganap.h"
#include "vga/verbs/vganofcn.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/store/vgawinp.h"

using namespace vgads;

namespace {
const VERB_CONTROL_BLOCK *head_of(const void *vcb) { return static_cast<const VERB_CONTROL_BLOCK *>(vcb); }



// Verbs and dialogs carry the node's handle, not its address, so the node is looked up again when
// the answer arrives. The result can be null, and each user of this function tests for that before
// touching the node.
VGA_NODE *node_of(NB_ULONG correlator) { return static_cast<VGA_NODE *>(nba_validate_handle(correlator)); }
}  // namespace

// ---------------------------------------------------------------- query node
NB_USHORT vga_issue_query_node(VGA_NODE *node, VGA_COMPLETION_PROC completion) {
  // The block is as long as the stored node data because vga_process_query_node copies
  // VGA_NODE_DATA_LEN bytes straight out of the answer.
  return vga_send_verb(vga_new_verb(VGA_OPC_QUERY_NODE, VGA_NODE_DATA_LEN), node->nof_target, node->corr,
                       completion);
}

// Returns 1 for an answered query and also for a node that is merely unconfigured; any other
// return code writes the verb-failure record, gives 0 and leaves the node's state and data as they
// were. The viewer is refreshed in every case.
NB_USHORT vga_process_query_node(VGA_NODE *node, void *vcb) {
  const VERB_CONTROL_BLOCK *head = head_of(vcb);
  NB_USHORT result = 1;
  if (head->primary_rc == NAP_OK) {
    // The copy comes first because the running flag is read from node_data, not from the answer.
    // The state that follows replaces one set locally, STARTING and STOPPING included.
    std::memcpy(node->node_data, vcb, VGA_NODE_DATA_LEN);
    node->node_state =
        VGA_NODE_DATA::running::get(node->node_data) != 0 ? VGA_NODE_STATE_ACTIVE : VGA_NODE_STATE_STOPPED;
  } else if (head->primary_rc == VGA_RC_STATE_CHECK && head->secondary_rc == VGA_SEC_UNCONFIGURED) {
    node->node_state = VGA_NODE_STATE_UNCONFIGURED;
    // No node data came with this answer, so only the description field is replaced by the message
    // text; the rest of node_data keeps its earlier content.
    put_message(VGA_NODE_DATA::description::ptr(node->node_data), VGA_NODE_DATA::description::width, VMSG(888));
  } else {
    VGA_VERB_FAILURE(11, vcb);
    result = 0;
  }
  VGA_WINDOW_CALL(update_node_viewer, node);
  return result;
}

// ---------------------------------------------------------------- starting
NB_USHORT vga_issue_init_node(VGA_NODE *node, VGA_COMPLETION_PROC completion, NB_ULONG correlator) {
  // The state becomes STARTING only once the verb has been sent. When sending fails, node and
  // viewer stay untouched and the caller gets 0.
  if (!vga_send_verb(vga_new_verb(NAP_INIT_NODE, VGA_VCB_OWN_FIELDS), node->nof_target, correlator, completion)) {
    return 0;
  }
  node->node_state = VGA_NODE_STATE_STARTING;
  VGA_WINDOW_CALL(update_node_viewer, node);
  return 1;
}

void vga_nodew_start_node(VGA_NODE *node) {
  // STOPPING is accepted next to STOPPED, so a start may be asked for while a stop is still under
  // way; ACTIVE, STARTING and UNCONFIGURED trip the assertion.
  if (!(node->node_state == VGA_NODE_STATE_STOPPED || node->node_state == VGA_NODE_STATE_STOPPING)) {
    v0_assert(__FILE__, __LINE__,
              "(node->node_state == VGA_NODE_STATE_STOPPED) || (node->node_state == VGA_NODE_STATE_STOPPING)");
  }
  if (!vga_issue_init_node(node, vga_nodew_start_node_cb, node->corr)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
}

void vga_nodew_start_node_cb(VGA_WORK *work) {
  VGA_NODE *node = node_of(work->corr);
  if (node == nullptr) {
    V0_ASSERT(node != NULL);
    return;
  }
  vga_process_init_node(node, work->vcb);
}

// Settles the STARTING state that vga_issue_init_node set. Returns 1 when the node now runs,
// whether this verb started it or it was active already, and 0 when it did not start.
NB_USHORT vga_process_init_node(VGA_NODE *node, void *vcb) {
  if (node == nullptr) {
    V0_ASSERT(node != NULL);
    return 0;
  }
  const VERB_CONTROL_BLOCK *head = head_of(vcb);
  if (head->opcode != NAP_INIT_NODE) v0_assert(__FILE__, __LINE__, "vcb->opcode == NAP_INIT_NODE");
  NB_USHORT result = 1;
  if (head->primary_rc == NAP_OK || head->primary_rc == NAP_INDICATION) {
    node->node_state = VGA_NODE_STATE_ACTIVE;
    // Which link stations may be activated follows from their definitions.
    for (VGA_LS *ls = first_of<VGA_LS>(node->ls_tree); ls; ls = static_cast<VGA_LS *>(ntl_avl_next(&ls->node_leaf))) {
      unsigned char *e = ls->vcb;
      // Two independent bits: byte 864 equal to 1 adds 1, and byte 876 equal to 0 adds 2. Values 1
      // and 0 therefore give 3, while 0 and 1 give 0.
      e[141] = static_cast<unsigned char>((e[864] == 1 ? 1 : 0) + (e[876] == 0 ? 2 : 0));
    }
    VGA_WINDOW_CALL(tracing_tn_server, node, 1, 0);
  } else if (head->primary_rc == VGA_RC_STATE_CHECK && head->secondary_rc == VGA_SEC_NODE_ACTIVE) {
    // Finding the node active already counts as success, but the link station bytes and the TN
    // server tracing window are not refreshed on this path.
    node->node_state = VGA_NODE_STATE_ACTIVE;
  } else {
    // The start failed, so STARTING falls back to STOPPED and the node can be started again. A
    // configuration failure has a message of its own, and VGA_RC_UNSUCCESSFUL shows no error
    // dialog at all.
    node->node_state = VGA_NODE_STATE_STOPPED;
    VGA_WINDOW_CALL(node_window_message, node, 0);
    if (head->primary_rc == VGA_RC_STATE_CHECK && head->secondary_rc == VGA_SEC_INIT_CONFIG_FAILED) {
      vga_display_error_dialog(vga_node_box_parent(node), VMSG(910), "initnodefailedconfig", nullptr, 0, "cs",
                               VGA_NODE_NAME_LENGTH, node->name);
    } else if (head->primary_rc != VGA_RC_UNSUCCESSFUL) {
      vga_display_error_dialog(vga_node_box_parent(node), VMSG(909), "initnodefailed", nullptr, 0, "cs",
                               VGA_NODE_NAME_LENGTH, node->name);
    }
    result = 0;
  }
  VGA_WINDOW_CALL(update_node_viewer, node);
  return result;
}

// ---------------------------------------------------------------- stopping
namespace {
// Tested before the question is put and again when it is answered, since the node can change state
// while the dialog is open.
bool may_stop(const VGA_NODE *node) {
  return node->node_state == VGA_NODE_STATE_STARTING || node->node_state == VGA_NODE_STATE_ACTIVE;
}
}  // namespace

// Only asks; the verb is sent from vga_stop_node_confirm_cb. The dialog is given the node's handle
// so that a node deleted meanwhile can be noticed.
void vga_stop_node(VGA_NODE *node, VGA_DIALOG_DESC *parent) {
  if (!may_stop(node)) return;
  vga_display_confirm_dialog(parent, VMSG(905), "confirmstopnode", vga_stop_node_confirm_cb, node->corr, 0, 0, "cs",
                             VGA_NODE_NAME_LENGTH, node->name);
}

void vga_stop_node_confirm_cb(VGA_DIALOG_DESC *box, NB_ULONG node_handle, NB_USHORT answer) {
  if (answer == VGA_ANSWER_OK) {
    VGA_NODE *node = node_of(node_handle);
    if (node && may_stop(node) && !vga_issue_stop_node(node, vga_process_stop_node)) {
      VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    }
  }
  vga_close_confirm_dialog(box);
}

NB_USHORT vga_issue_stop_node(VGA_NODE *node, VGA_COMPLETION_PROC completion) {
  unsigned char *vcb = vga_new_verb(NAP_STOP_NODE, 16);
  // The block is tested here, unlike in vga_issue_init_node, because byte 12 has to be written
  // before the verb is sent.
  if (vcb == nullptr) return 0;
  vcb[12] = 1;
  if (!vga_send_verb(vcb, node->nof_target, node->corr, completion)) return 0;
  node->node_state = VGA_NODE_STATE_STOPPING;
  VGA_WINDOW_CALL(update_node_viewer, node);
  return 1;
}

namespace {
void close_dialog(VGA_DIALOG_DESC *dialog) {
  if (dialog) vga_close_children(dialog, 1, 0);
}

// The sessions an LU 0 to 3 had end with the node.
void reset_lu03(VGA_LU03 *lu) {
  unsigned char *e = lu->vcb;
  // Flag and session data are cleared before the pool update, which is handed the LU record itself
  // and so finds it without a session. The wipe covers bytes 136 to 495.
  if (e[13]) {
    e[13] = 0;
    vga_update_user_sessions(lu, 0);
    std::memset(e + 136, 0, 360);
    vga_update_pool_lu(lu, 0);
  }
  if (e[12] || e[14]) {
    e[12] = 0;
    e[14] = 0;
    vga_update_viewer(&gvga_system->pool_viewer_root, lu->pool_viewer);
  }
}

void reset_connectivity(VGA_NODE *node) {
  for (VGA_DLC *dlc = first_of<VGA_DLC>(node->dlc_tree); dlc; dlc = next_of<VGA_DLC>(dlc->leaf)) {
    VGA_DLC_ENTRY::state::set(dlc->vcb, 0);
    for (VGA_PORT *port = first_of<VGA_PORT>(dlc->port_tree); port; port = next_of<VGA_PORT>(port->leaf)) {
      VGA_PORT_ENTRY::state::set(port->vcb, 0);
      close_dialog(port->gui_data.dialog);
      for (VGA_LS *ls = first_of<VGA_LS>(port->ls_tree); ls;) {
        // The next link station is fetched first, because a dynamic one is deleted below and its
        // leaf cannot be followed afterwards.
        VGA_LS *next = next_of<VGA_LS>(ls->leaf);
        VGA_LS_ENTRY::state::set(ls->vcb, 0);
        close_dialog(ls->gui_data.dialog);
        if (ls->vcb[43] == 1) vga_delete_vga_ls(ls, 1);  // a dynamic link station goes with its connection
        ls = next;
      }
    }
  }
}

void reset_pus(VGA_NODE *node) {
  for (VGA_LOCAL_PU *pu = first_of<VGA_LOCAL_PU>(node->local_pu_tree); pu;
       pu = next_of<VGA_LOCAL_PU>(pu->leaf)) {
    pu->vcb[66] = 0;
    pu->pending = 0;
    if (pu->vcb[67] == 4) {  // attached through DLUR
      // Clears bytes 97 to 113; byte 114 is left alone, and 115 and 116 get their values singly.
      std::memset(pu->dlur_data + 97, 0, 17);
      pu->dlur_data[115] = 7;
      pu->dlur_data[116] = 0;
    }
    for (void *rec = AVL_FIRST(pu->lu_tree); rec; rec = ntl_avl_next(pu_leaf_of(rec))) {
      // The tree holds dependent LUs of more than one type, so the type is tested before the cast;
      // the others are not reset here.
      if (static_cast<VGA_DEPLU *>(rec)->lu_type == VGA_DEPLU_TYPE_LU03) reset_lu03(static_cast<VGA_LU03 *>(rec));
    }
  }
  for (VGA_DOWN_PU *pu = first_of<VGA_DOWN_PU>(node->down_pu_tree); pu; pu = next_of<VGA_DOWN_PU>(pu->leaf)) {
    pu->vcb[66] = 0;
    pu->pending = 0;
    // For such a PU the LUs are deleted, not just reset, while the PU record itself stays.
    const bool made_for_dlur = pu->vcb[67] == 2;
    for (VGA_DOWN_LU *lu = first_of<VGA_DOWN_LU>(pu->lu_tree); lu;) {
      VGA_DOWN_LU *next = next_of<VGA_DOWN_LU>(lu->leaf);
      lu->vcb[12] = 0;
      lu->vcb[13] = 0;
      if (made_for_dlur) vga_delete_vga_down_lu(lu, 1);
      lu = next;
    }
  }
}

void reset_lus_and_partners(VGA_NODE *node) {
  // The inner loop takes the first partner again each time, so it ends only because deleting a
  // partner removes it from the LU's tree.
  for (VGA_LU62 *lu = first_of<VGA_LU62>(node->lu62_tree); lu; lu = next_of<VGA_LU62>(lu->leaf)) {
    lu->act_sess_count = 0;
    while (VGA_PLU *plu = first_of<VGA_PLU>(lu->plu_tree)) vga_delete_vga_plu(plu, 1);
  }
  for (VGA_REM_SYS *sys = first_of<VGA_REM_SYS>(node->rem_sys_tree); sys;) {
    // Stepping by a saved successor visits each remote system once, even if the delete call leaves
    // one in the tree.
    VGA_REM_SYS *next = next_of<VGA_REM_SYS>(sys->leaf);
    vga_delete_vga_rem_sys(sys, 0, 1, 1);
    sys = next;
  }
}
}  // namespace

// Completion of the stop verb: only a successful answer reaches the resets, which clear run-time
// state and delete what existed only while the node ran.
void vga_process_stop_node(VGA_WORK *work) {
  VGA_NODE *node = node_of(work->corr);
  if (node == nullptr) return;
  const VERB_CONTROL_BLOCK *head = head_of(work->vcb);
  if (head->primary_rc != NAP_OK && head->primary_rc != NAP_INDICATION) {
    if (head->primary_rc != VGA_RC_UNSUCCESSFUL) {
      vga_display_error_dialog(vga_node_box_parent(node), VMSG(932), "stopnodefail", nullptr, 0, "cs", VGA_NODE_NAME_LENGTH,
                               node->name);
    }
    return;
  }
  node->node_state = VGA_NODE_STATE_STOPPED;
  reset_connectivity(node);
  reset_pus(node);
  reset_lus_and_partners(node);
  while (VGA_RTP_CONN *conn = first_of<VGA_RTP_CONN>(node->rtp_conn_tree)) vga_delete_vga_rtp_conn(conn, 1);
  // Every open RTP connection status dialog of the node closes.  They are
  // opened from the node's HPR window and close with it, so they are its
  // children; each takes itself out of the node's list as it closes.
  if (VGA_DIALOG_DESC *hpr = node->gui_data.hpr_window) {
    NB_LQE *l = nb_list_first(&hpr->children_root_lqe);
    while (l != nullptr) {
      NB_LQE *next = nb_list_next(&hpr->children_root_lqe, l);
      VGA_DIALOG_DESC *child = vga_child_of(l);
      if (child->displayed && child->dialog_id == VGA_UID_RTPD) vga_close_children(child, 1, 1);
      l = next;
    }
  }
  // Must hold as well when no HPR window was open, since the status dialogs exist only as its
  // children.
  V0_ASSERT(NB_EMPTY_LIST(node->rtp_conn_dialog_root_lqe));
  while (VGA_MISTRA_APPCIP_SESS *sess = first_of<VGA_MISTRA_APPCIP_SESS>(node->mistra_sess_tree)) {
    vga_delete_vga_mistra_appcip_sess(sess, 1);
  }
  node->trace.tn_server_trace = 0;
  VGA_WINDOW_CALL(tracing_tn_server, node, 0, 1);
  vga_start_check_dir(node);
  VGA_WINDOW_CALL(update_node_viewer, node);
}
