// Refresh checks: reading a kind of a node's resources again after the node
// said it lost indications of that kind (or, for the directory, after the
// node stopped), and bringing the records up to date.
//
// Each check is a start procedure, which prepares and queues the first page,
// and a completion, which files each page and queues the next one from the
// key of the page's last entry, so that entries the store does not hold
// never cut the reading short; the after-list step runs after the true last
// page only.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/base/nba.h"
#include "nof/vganap.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vgaindi.h"
#include "vga/verbs/vganofbdl.h"
#include "vga/verbs/vganofdm.h"
#include "vga/verbs/vganofqy.h"
#include "vga/verbs/vgaqueue.h"

namespace {
// The cast is unchecked, so the caller must name the type the tree really holds. Completions take
// a null result to mean the store does not hold the resource.
template <class T>
T *find_in(NTL_AVL_TREE &tree, const void *key) {
  return static_cast<T *>(ntl_avl_find(&tree, key));
}

// Both codes must match; an unsuccessful answer with another secondary code is not treated as a
// lost target.
bool target_lost(const VERB_CONTROL_BLOCK *vcb) {
  return vcb->primary_rc == VGA_RC_UNSUCCESSFUL && vcb->secondary_rc == VGA_SEC_TARGET_LOST;
}

// Compares the opcode the answer carries with the one the completion was written for. The text
// names the condition, since the assertion is raised here and not in the caller.
void check_opcode(const VGA_WORK *work, NB_USHORT opcode, const char *text) {
  if (static_cast<const VERB_CONTROL_BLOCK *>(work->vcb)->opcode != opcode) v0_assert(__FILE__, __LINE__, text);
}

// The owner of a check's answer; null when it is gone or the target was lost
// (the loss itself is handled by the NOF status indication).
void *owner_of(const VGA_WORK *work) {
  // Tested before the handle is looked up, so a lost target gives null even while the owner still
  // exists, and the completion stops without queuing another page.
  if (target_lost(static_cast<const VERB_CONTROL_BLOCK *>(work->vcb))) return nullptr;
  // The correlator is a handle, not a pointer: an owner deleted while the verb was outstanding is
  // noticed here instead of being dereferenced. A zero correlator also gives null.
  return work->corr ? nba_validate_handle(work->corr) : nullptr;
}

// Calls each(entry, length) for the entries of an answer that succeeded.
template <class F>
void each_entry(const void *vcb, F each) {
  // After a failed answer the callback is simply not called, and control returns to the completion
  // as usual. A completion whose later steps depend on success has to test the return code itself.
  if (static_cast<const VERB_CONTROL_BLOCK *>(vcb)->primary_rc != NAP_OK) return;
  VGA_ENTRY_WALK walk = vga_entry_walk_begin(vcb);
  // Filled in for each entry by the walk. The callbacks compare it with the end of the fields they
  // are about to read and skip an entry that is too short; their return leaves that entry only,
  // not the page.
  NB_USHORT length = 0;
  while (const unsigned char *entry = vga_entry_walk_next(&walk, &length)) each(entry, length);
}

// Queues the next page when the answer says more follow; true when it did.
bool next_page(VGA_WORK *work, VGA_COMPLETION_PROC proc) {
  const VERB_CONTROL_BLOCK *head = static_cast<const VERB_CONTROL_BLOCK *>(work->vcb);
  // The next query needs the key of a last entry, so a page that promises more but holds no entry
  // ends the reading. False therefore means either a finished list or a failed answer.
  if (head->primary_rc != NAP_OK || !vga_list_has_more(work->vcb) || vga_last_list_entry(work->vcb) == nullptr) {
    return false;
  }
  // Returns true even when queuing failed, so that the caller does not run its after-list step on
  // a list that was only partly read.
  if (!vga_issue_query_next_page(work, proc)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
  return true;
}

// Zero means the verb was not queued. No completion would then come to carry the check on, so this
// is treated as fatal.
void queued(NB_USHORT ok) {
  if (!ok) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
}
}  // namespace

// ---------------------------------------------------------------- DLCs
void vga_start_check_dlc(VGA_NODE *node) { queued(vga_issue_query_dlc(node, nullptr, VGA_LIST_OPT_02, vga_check_dlc)); }

// The summary state is stored without comparing it first, and no redraw is requested here, unlike
// the port and PU checks.
void vga_check_dlc(VGA_WORK *work) {
  check_opcode(work, NAP_QUERY_DLC, "work->vcb->opcode == NAP_QUERY_DLC");
  VGA_NODE *node = static_cast<VGA_NODE *>(owner_of(work));
  if (node == nullptr) return;
  each_entry(work->vcb, [&](const unsigned char *e, NB_USHORT len) {
    if (len < VGA_DLC_SUMMARY_ENTRY::state::end) return;
    if (VGA_DLC *dlc = find_in<VGA_DLC>(node->dlc_tree, VGA_DLC_SUMMARY_ENTRY::dlc_name::ptr(e))) {
      VGA_DLC_ENTRY::state::set(dlc->vcb, VGA_DLC_SUMMARY_ENTRY::state::get(e));
    }
  });
  next_page(work, vga_check_dlc);
}

// ---------------------------------------------------------------- ports
void vga_start_check_port(VGA_NODE *node) {
  // The two null keys start the reading at the first port. The node's handle goes along as
  // correlator, which lets the completion find the node again.
  queued(vga_issue_query_port(node, nullptr, nullptr, NAP_DETAIL, node->corr, vga_check_port));
}

void vga_check_port(VGA_WORK *work) {
  check_opcode(work, NAP_QUERY_PORT, "work->vcb->opcode == NAP_QUERY_PORT");
  VGA_NODE *node = static_cast<VGA_NODE *>(owner_of(work));
  if (node == nullptr) return;
  each_entry(work->vcb, [&](const unsigned char *e, NB_USHORT len) {
    if (len < VGA_PORT_ENTRY::state::end) return;
    VGA_PORT *port = find_in<VGA_PORT>(node->port_tree, VGA_PORT_ENTRY::port_name::ptr(e));
    if (port == nullptr) return;
    const NB_UCHAR state = VGA_PORT_ENTRY::state::get(e);
    // Must come before the store below: once the new state is written, a change can no longer be
    // told, and the redraw is meant for changed ports only.
    if (VGA_PORT_ENTRY::state::get(port->vcb) == state) return;
    VGA_PORT_ENTRY::state::set(port->vcb, state);
    vga_ind_redraw_port(port, 0);
  });
  next_page(work, vga_check_port);
}

// ---------------------------------------------------------------- local and DLUR PUs
void vga_start_check_pu(VGA_NODE *node) { queued(vga_issue_query_pu(node, nullptr, vga_check_pu)); }

// Works like the port check, on the tree that holds the DLUR PUs as well. Names that are not in
// the tree are skipped, so this check adds no PUs.
void vga_check_pu(VGA_WORK *work) {
  check_opcode(work, NAP_QUERY_PU, "work->vcb->opcode == NAP_QUERY_PU");
  VGA_NODE *node = static_cast<VGA_NODE *>(owner_of(work));
  if (node == nullptr) return;
  each_entry(work->vcb, [&](const unsigned char *e, NB_USHORT len) {
    if (len < VGA_PU_ENTRY::state::end) return;
    VGA_LOCAL_PU *pu = find_in<VGA_LOCAL_PU>(node->local_pu_tree, VGA_PU_ENTRY::pu_name::ptr(e));
    if (pu == nullptr) return;
    const NB_UCHAR state = VGA_PU_ENTRY::state::get(e);
    if (VGA_PU_ENTRY::state::get(pu->vcb) == state) return;
    VGA_PU_ENTRY::state::set(pu->vcb, state);
    vga_ind_redraw_local_pu(pu);
  });
  next_page(work, vga_check_pu);
}

void vga_start_check_dlur_pu(VGA_NODE *node) { queued(vga_issue_query_dlur_pu(node, nullptr, vga_check_dlur_pu)); }

void vga_check_dlur_pu(VGA_WORK *work) {
  using D = VGA_DLUR_PU_ENTRY;
  check_opcode(work, NAP_QUERY_DLUR_PU, "work->vcb->opcode == NAP_QUERY_DLUR_PU");
  VGA_NODE *node = static_cast<VGA_NODE *>(owner_of(work));
  if (node == nullptr) return;
  each_entry(work->vcb, [&](const unsigned char *e, NB_USHORT len) {
    if (len < D::dlur_pu_substate::end) return;
    VGA_LOCAL_PU *pu = find_in<VGA_LOCAL_PU>(node->local_pu_tree, D::pu_name::ptr(e));
    if (pu == nullptr) return;
    // The DLUR data is compared and replaced only for a PU that is attached through DLUR. For a PU
    // recorded with another attachment the entry is dropped after the assertion.
    if (VGA_PU_ENTRY::host_attachment::get(pu->vcb) != NAP_DLUR_ATTACHED) {
      v0_assert(__FILE__, __LINE__, "pu_entry->vcb.host_attachment == NAP_DLUR_ATTACHED");
      return;
    }
    const NB_UCHAR status = D::dlur_pu_status::get(e);
    // Worked out before the copy below overwrites the old DLUR data it compares. Status 1 is
    // matched with PU state 1, and other statuses with state 0: an entry with status 2 against a
    // stored state of 1 counts as changed. A pending PU counts as changed even if the values
    // agree, because pending is cleared below.
    const bool changed = pu->pending != 0 || VGA_PU_ENTRY::state::get(pu->vcb) != (status == 1 ? 1 : 0) ||
                         D::dlur_pu_status::get(pu->dlur_data) != status ||
                         D::dlur_pu_substate::get(pu->dlur_data) != D::dlur_pu_substate::get(e);
    // The copy is capped at the size of the record's area, so a longer entry cannot overrun it. A
    // shorter entry leaves the old bytes beyond its length in place.
    std::memcpy(pu->dlur_data, e, std::min<std::size_t>(len, VGA_DLUR_DATA_LEN));
    pu->pending = 0;
    if (changed) vga_ind_redraw_local_pu(pu);
  });
  next_page(work, vga_check_dlur_pu);
}

// ---------------------------------------------------------------- link stations
void vga_start_check_ls(VGA_NODE *node) {
  // Has to precede the marking. The last page of an earlier check, answered after the marks are
  // set, would run the sweep against them and delete link stations this check has not read yet.
  vga_purge_verb_queue(node->nof_target, NAP_QUERY_LS, nullptr, 0, vga_check_ls);
  for (VGA_LS *ls = static_cast<VGA_LS *>(AVL_FIRST(node->ls_tree)); ls;
       ls = static_cast<VGA_LS *>(ntl_avl_next(&ls->node_leaf))) {
    // The mark means "not seen yet". The completion clears it for the stations the node reports
    // and deletes those still marked after the last page.
    ls->check_mark = 1;
  }
  queued(vga_issue_query_ls(node, nullptr, nullptr, VGA_LIST_OPT_02, node->corr, vga_check_ls));
}

void vga_check_ls(VGA_WORK *work) {
  check_opcode(work, NAP_QUERY_LS, "work->vcb->opcode == NAP_QUERY_LS");
  VGA_NODE *node = static_cast<VGA_NODE *>(owner_of(work));
  if (node == nullptr) return;
  each_entry(work->vcb, [&](const unsigned char *e, NB_USHORT len) {
    if (len < VGA_LS_SUMMARY_ENTRY::state::end) return;
    VGA_LS *ls = find_in<VGA_LS>(node->ls_tree, VGA_LS_SUMMARY_ENTRY::ls_name::ptr(e));
    if (ls == nullptr) return;
    // Cleared before the state comparison, so that a station whose state has not changed is kept
    // too.
    ls->check_mark = 0;
    const NB_UCHAR state = VGA_LS_SUMMARY_ENTRY::state::get(e);
    if (VGA_LS_ENTRY::state::get(ls->vcb) == state) return;
    VGA_LS_ENTRY::state::set(ls->vcb, state);
    vga_ind_redraw_ls(ls);
  });
  if (next_page(work, vga_check_ls)) return;
  // A failed page also makes next_page return false. Without this test, such a page would delete
  // stations that had merely not been read.
  if (static_cast<VERB_CONTROL_BLOCK *>(work->vcb)->primary_rc != NAP_OK) return;
  for (VGA_LS *ls = static_cast<VGA_LS *>(AVL_FIRST(node->ls_tree)); ls;) {
    // Fetched before the deletion, because the walk cannot continue from a deleted station.
    VGA_LS *next = static_cast<VGA_LS *>(ntl_avl_next(&ls->node_leaf));
    if (ls->check_mark) vga_delete_vga_ls(ls, 1);
    ls = next;
  }
}

// ---------------------------------------------------------------- dependent local LUs 6.2
void vga_start_check_local_lu(VGA_NODE *node) { queued(vga_issue_query_lu62(node, nullptr, vga_check_local_lu)); }

void vga_check_local_lu(VGA_WORK *work) {
  using E = VGA_LOCAL_LU_ENTRY;
  check_opcode(work, NAP_QUERY_LOCAL_LU, "work->vcb->opcode == NAP_QUERY_LOCAL_LU");
  VGA_NODE *node = static_cast<VGA_NODE *>(owner_of(work));
  if (node == nullptr) return;
  each_entry(work->vcb, [&](const unsigned char *e, NB_USHORT len) {
    if (len < E::status::end) return;
    VGA_LU62 *lu = find_in<VGA_LU62>(node->lu62_tree, E::lu_name::ptr(e));
    // The name alone is not enough: the LU's type must also be LU 6.2 before its record is
    // compared and updated.
    if (lu == nullptr || lu->lu_type != VGA_DEPLU_TYPE_LU62) return;
    if (E::state::get(lu->vcb) == E::state::get(e)) return;
    E::status::set(lu->vcb, E::status::ptr(e));
    vga_ind_redraw_lu62(lu);
  });
  next_page(work, vga_check_local_lu);
}

// ---------------------------------------------------------------- downstream PUs and LUs
void vga_start_check_down_pu(VGA_NODE *node) { queued(vga_issue_query_down_pu(node, nullptr, vga_check_down_pu)); }

void vga_check_down_pu(VGA_WORK *work) {
  check_opcode(work, NAP_QUERY_DOWNSTREAM_PU, "work->vcb->opcode == NAP_QUERY_DOWNSTREAM_PU");
  VGA_NODE *node = static_cast<VGA_NODE *>(owner_of(work));
  if (node == nullptr) return;
  each_entry(work->vcb, [&](const unsigned char *e, NB_USHORT len) {
    if (len < VGA_PU_ENTRY::state::end) return;
    VGA_DOWN_PU *pu = find_in<VGA_DOWN_PU>(node->down_pu_tree, VGA_PU_ENTRY::pu_name::ptr(e));
    if (pu == nullptr) return;
    const NB_UCHAR state = VGA_PU_ENTRY::state::get(e);
    if (VGA_PU_ENTRY::state::get(pu->vcb) == state) return;
    VGA_PU_ENTRY::state::set(pu->vcb, state);
    // A downstream PU is shown through its link station, so that is what gets redrawn. Without a
    // link station the new state is stored and nothing is redrawn.
    if (pu->ls_entry) vga_ind_redraw_ls(pu->ls_entry);
  });
  next_page(work, vga_check_down_pu);
}

namespace {
// Downstream LUs are read one PU at a time. The completion calls this with the next PU in tree
// order, and null after the last one ends the check.
void query_down_lus_from(VGA_DOWN_PU *pu) {
  if (pu != nullptr) queued(vga_issue_query_down_lu(pu, nullptr, NAP_DETAIL, vga_check_down_lu));
}
}  // namespace

void vga_start_check_down_lu(VGA_NODE *node) { query_down_lus_from(static_cast<VGA_DOWN_PU *>(AVL_FIRST(node->down_pu_tree))); }

void vga_check_down_lu(VGA_WORK *work) {
  using E = VGA_DOWNSTREAM_LU_ENTRY;
  check_opcode(work, NAP_QUERY_DOWNSTREAM_LU, "work->vcb->opcode == NAP_QUERY_DOWNSTREAM_LU");
  void *r = owner_of(work);
  // The correlator here belongs to a PU, not to the node. The type is read through the common PU
  // type first, and only then is the cast to a downstream PU valid.
  if (r == nullptr || static_cast<VGA_PU *>(r)->pu_type != VGA_PU_TYPE_DOWN) return;
  VGA_DOWN_PU *pu = static_cast<VGA_DOWN_PU *>(r);
  // Decides what happens to LUs the store does not hold: under a PU served by DLUR they are
  // created from the entry, under other PUs they are ignored.
  const bool dlur = VGA_PU_ENTRY::dspu_services::get(pu->vcb) == NAP_DLUR;
  each_entry(work->vcb, [&](const unsigned char *e, NB_USHORT len) {
    // The callback cannot stop the walk, so once an exit code is set the remaining entries are
    // passed over. The full entry size is required because a new LU may be built from the entry.
    if (gvga_exit_code != 0 || len < E::size) return;
    VGA_DOWN_LU *lu = find_in<VGA_DOWN_LU>(pu->lu_tree, E::lu_name::ptr(e));
    if (lu == nullptr) {
      if (!dlur) return;
      VGA_DOWN_LU *made = vga_init_vga_down_lu(pu, e);
      if (made == nullptr) {
        VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
        return;
      }
      (void)vga_insert_vga_down_lu(made, pu);
      return;
    }
    if (VU16<12>::get(lu->vcb) == VU16<12>::get(e)) return;
    E::sscp_active::set(lu->vcb, E::sscp_active::get(e));
    E::plu_active::set(lu->vcb, E::plu_active::get(e));
    vga_ind_redraw_down_lu(lu);
  });
  if (next_page(work, vga_check_down_lu)) return;
  // Also reached when the page failed, so one PU's failed query does not keep the following PUs
  // from being read.
  query_down_lus_from(static_cast<VGA_DOWN_PU *>(ntl_avl_next(&pu->leaf)));
}

// ---------------------------------------------------------------- LUs 0 to 3
namespace {
// LU 0 to 3 queries carry the handle of a PU, so whether a queued one belongs to this node is
// found by walking the node's PUs.
bool pu_of_node(VGA_NODE *node, NB_ULONG corr) {
  for (VGA_LOCAL_PU *pu = static_cast<VGA_LOCAL_PU *>(AVL_FIRST(node->local_pu_tree)); pu;
       pu = static_cast<VGA_LOCAL_PU *>(ntl_avl_next(&pu->leaf))) {
    if (pu->corr == corr) return true;
  }
  return false;
}

// A check of the node already under way is made to start over when its verb
// answers; true when there was one.
bool restart_running_check(VGA_NODE *node) {
  for (NB_LQE *l = nb_list_first(&gvga_nof_queue); l; l = nb_list_next(&gvga_nof_queue, l)) {
    VGA_QUEUE_ENTRY *e = reinterpret_cast<VGA_QUEUE_ENTRY *>(l);
    // A query already switched to restart counts as well, so several requests arriving before its
    // answer lead to a single restart.
    if (e->proc != vga_check_lu03 && e->proc != vga_lu03_wait_restart_check) continue;
    if (!pu_of_node(node, e->correlator)) continue;
    // Only the completion is exchanged; the verb itself stays queued. Its answer then goes to the
    // restart procedure, which ignores the entries and begins again at the node's first PU.
    e->proc = vga_lu03_wait_restart_check;
    return true;
  }
  return false;
}

void query_lu03_from(VGA_LOCAL_PU *pu) {
  if (pu != nullptr) queued(vga_issue_query_lu03(pu, nullptr, NAP_DETAIL, 0, vga_check_lu03));
}

// The PU's tree can return an LU of another dependent type under the name; that is reported as not
// found, so callers never treat it as an LU 0 to 3.
VGA_LU03 *lu03_in(VGA_LOCAL_PU *pu, const void *name) {
  void *r = ntl_avl_find(&pu->lu_tree, name);
  if (r == nullptr || static_cast<VGA_DEPLU *>(r)->lu_type != VGA_DEPLU_TYPE_LU03) return nullptr;
  return static_cast<VGA_LU03 *>(r);
}

// Copies the detail data of an entry into the LU, taking the LU off its
// user's status line first (the line is keyed by those bytes) and putting it
// back after.
void copy_lu03_detail(VGA_LU03 *lu, const unsigned char *entry) {
  using E = VGA_LU03_ENTRY;
  // Remembered first, so that the decision to put the LU back does not depend on what the
  // unlinking leaves in lu->user.
  const bool linked = lu->user != nullptr;
  if (linked) vga_update_user_sessions(lu, 0);
  E::detail_data::set(lu->vcb, E::detail_data::ptr(entry));
  // Tests the new data: an LU whose connection is no longer active stays off the status line.
  if (linked && E::appl_conn_active::get(lu->vcb) == 1) vga_update_user_sessions(lu, 1);
}
}  // namespace

// Two checks of the same node do not run side by side. If one is under way, it is redirected and
// nothing is queued here.
void vga_start_check_lu03(VGA_NODE *node) {
  if (restart_running_check(node)) return;
  query_lu03_from(static_cast<VGA_LOCAL_PU *>(AVL_FIRST(node->local_pu_tree)));
}

void vga_lu03_wait_restart_check(VGA_WORK *work) {
  check_opcode(work, NAP_QUERY_LU_0_TO_3, "work->vcb->opcode == NAP_QUERY_LU_0_TO_3");
  void *r = owner_of(work);
  if (r == nullptr || static_cast<VGA_PU *>(r)->pu_type != VGA_PU_TYPE_LOCAL) return;
  // The answer belongs to a PU, while the restart covers the whole node, so the node is reached
  // through the PU's parent.
  VGA_NODE *node = static_cast<VGA_LOCAL_PU *>(r)->parent;
  if (restart_running_check(node)) return;
  query_lu03_from(static_cast<VGA_LOCAL_PU *>(AVL_FIRST(node->local_pu_tree)));
}

// Handles one page for one PU. A changed connection flag is handled first, then a changed user on
// a connection that stays active, then changed session flags; an entry matching none of these
// leaves the LU untouched and is not redrawn.
void vga_check_lu03(VGA_WORK *work) {
  using E = VGA_LU03_ENTRY;
  check_opcode(work, NAP_QUERY_LU_0_TO_3, "work->vcb->opcode == NAP_QUERY_LU_0_TO_3");
  void *r = owner_of(work);
  if (r == nullptr || static_cast<VGA_PU *>(r)->pu_type != VGA_PU_TYPE_LOCAL) return;
  VGA_LOCAL_PU *pu = static_cast<VGA_LOCAL_PU *>(r);
  each_entry(work->vcb, [&](const unsigned char *e, NB_USHORT len) {
    if (len < E::detail_data::end) return;
    VGA_LU03 *lu = lu03_in(pu, E::lu_name::ptr(e));
    if (lu == nullptr) return;
    // While a user query is pending, the stored data is expected to show no active connection. The
    // mark is cleared because this answer brings the current data.
    if (lu->user_query_pending) {
      if (E::appl_conn_active::get(lu->vcb) == 1) {
        v0_assert(__FILE__, __LINE__, "old_det_data->appl_conn_active != NAP_YES");
      }
      lu->user_query_pending = 0;
    }
    const NB_UCHAR flag = E::appl_conn_active::get(e);
    // With 1 stored and 0 in the entry, the LU leaves the status line, the data is copied, the
    // pool is told it is not in use and it is not linked again. With 0 stored and 1 in the entry,
    // the copy comes before the linking, so the line is keyed by the new user.
    if (flag != E::appl_conn_active::get(lu->vcb)) {
      // The user lets the LU go while its old data still keys the status line.
      if (lu->user != nullptr) vga_update_user_sessions(lu, 0);
      E::detail_data::set(lu->vcb, E::detail_data::ptr(e));
      vga_update_pool_lu(lu, flag == 1);
      if (flag == 1) vga_update_user_sessions(lu, 1);
      vga_ind_redraw_lu03(lu);
    } else if (flag == 1 && E::appl_user_kind::get(lu->vcb) == VGA_LU03_USER_BOOKKEEPING &&
               std::memcmp(E::user_name::ptr(e), E::user_name::ptr(lu->vcb), E::user_name::width) != 0) {
      // The connection stayed active but the user name differs. The LU leaves the line of the old
      // name before the copy and joins that of the new name after it; copying first would lose the
      // old key.
      vga_update_user_sessions(lu, 0);
      E::detail_data::set(lu->vcb, E::detail_data::ptr(e));
      vga_update_user_sessions(lu, 1);
      vga_ind_redraw_lu03(lu);
    } else if (E::sscp_active::get(e) != E::sscp_active::get(lu->vcb) ||
               E::plu_active::get(e) != E::plu_active::get(lu->vcb)) {
      copy_lu03_detail(lu, e);
      vga_ind_redraw_lu03(lu);
    }
  });
  if (next_page(work, vga_check_lu03)) return;
  // As with the downstream LUs, the last page of one PU starts the query for the next, and null
  // ends the check.
  query_lu03_from(static_cast<VGA_LOCAL_PU *>(ntl_avl_next(&pu->leaf)));
}

// ---------------------------------------------------------------- partners and modes of a local LU 6.2
namespace {
// A nonzero NAU address is what marks an LU 6.2 as dependent here.
bool is_dependent(const VGA_LU62 *lu) { return VGA_LU62_ENTRY::nau_address::get(lu->vcb) != 0; }

// Held at zero instead of going below it: 5 sessions less 2 leave 3, while 2 less 5 leave 0.
void take_sessions(VGA_LU62 *lu, NB_ULONG count) {
  lu->act_sess_count = lu->act_sess_count > count ? lu->act_sess_count - count : 0;
}

// Uses the same completion as the partner query, which is why vga_check_lu62 tells the two apart
// by opcode.
void query_modes(VGA_LU62 *lu, const void *partner, const void *mode) {
  queued(vga_issue_query_mode(lu, partner, mode, VGA_LIST_OPT_02, 0, lu->corr, vga_check_lu62));
}

// Deletes what is still marked once partners and modes have been read: first the LU's own modes
// and partners, then its sessions listed under the node's remote systems. Successors are fetched
// before a deletion so that the walks can go on.
void sweep_lu62(VGA_LU62 *lu) {
  for (VGA_PLU *plu = static_cast<VGA_PLU *>(AVL_FIRST(lu->plu_tree)); plu;) {
    VGA_PLU *next = static_cast<VGA_PLU *>(ntl_avl_next(&plu->leaf));
    for (VGA_MODE *m = static_cast<VGA_MODE *>(AVL_FIRST(plu->mode_tree)); m;) {
      VGA_MODE *next_mode = static_cast<VGA_MODE *>(ntl_avl_next(&m->leaf));
      if (m->check_mark) {
        // The count is held in the mode, so it has to be taken off the LU's total before the mode
        // is deleted.
        take_sessions(lu, m->act_sess_count);
        vga_delete_vga_mode(m, 1);
      }
      m = next_mode;
    }
    // A marked partner is deleted only if no mode is left under it. A surviving mode shows that
    // the partner is still in use, so only its mark is removed.
    if (plu->check_mark) {
      if (AVL_FIRST(plu->mode_tree) == nullptr) {
        vga_delete_vga_plu(plu, 1);
      } else {
        plu->check_mark = 0;
      }
    }
    plu = next;
  }
  VGA_NODE *node = lu->parent;
  const unsigned char *name = VGA_LU62_ENTRY::name::ptr(lu->vcb);
  for (VGA_REM_SYS *sys = static_cast<VGA_REM_SYS *>(AVL_FIRST(node->rem_sys_tree)); sys;) {
    VGA_REM_SYS *next_sys = static_cast<VGA_REM_SYS *>(ntl_avl_next(&sys->leaf));
    bool sys_gone = false;
    for (VGA_REM_PLU *rp = static_cast<VGA_REM_PLU *>(AVL_FIRST(sys->remote_plu_tree)); rp && !sys_gone;) {
      VGA_REM_PLU *next_rp = static_cast<VGA_REM_PLU *>(ntl_avl_next(&rp->leaf));
      for (VGA_REM_SESS *s = static_cast<VGA_REM_SESS *>(AVL_FIRST(rp->sess_tree)); s;) {
        VGA_REM_SESS *next_s = static_cast<VGA_REM_SESS *>(ntl_avl_next(&s->leaf));
        // The remote systems belong to the node and list sessions of other local LUs too, so the
        // name must match as well as the mark. It is compared over its fixed 8 bytes.
        if (s->check_mark && std::memcmp(s->local_lu, name, 8) == 0) {
          // The session's count comes off the system and then off the partner, before the session
          // is deleted. If a system has 5, its partner 3 and the session 3, the system keeps 2 and
          // the partner reaches 0 and is deleted.
          sys->sess_count = sys->sess_count > s->count ? sys->sess_count - s->count : 0;
          if (sys->sess_count == 0) {
            vga_delete_vga_rem_sys(sys, 0, 1, 1);
            // The partner and session being walked go with the system, so both inner loops must
            // end without using their pointers. The outer loop goes on from next_sys, fetched
            // earlier.
            sys_gone = true;
            break;
          }
          vga_ind_redraw_rem_sys(sys);
          rp->sess_count = rp->sess_count > s->count ? rp->sess_count - s->count : 0;
          if (rp->sess_count == 0) {
            vga_delete_vga_rem_plu(rp, 0, 0, 1, 1);
            // Leaves the session loop because the partner holding these sessions has just been
            // deleted; next_rp was fetched beforehand.
            break;
          }
          vga_ind_redraw_rem_plu(rp);
          vga_delete_vga_rem_sess(s, 1);
        }
        s = next_s;
      }
      rp = next_rp;
    }
    sys = next_sys;
  }
}
}  // namespace

void vga_start_check_lu62(VGA_LU62 *lu) {
  // A dependent LU is rebuilt instead of marked: its session total and partners are cleared, and
  // the modes are queried directly without a partner query first.
  if (is_dependent(lu)) {
    lu->act_sess_count = 0;
    while (VGA_PLU *plu = static_cast<VGA_PLU *>(AVL_FIRST(lu->plu_tree))) vga_delete_vga_plu(plu, 1);
    query_modes(lu, nullptr, nullptr);
    return;
  }
  for (VGA_PLU *plu = static_cast<VGA_PLU *>(AVL_FIRST(lu->plu_tree)); plu;
       plu = static_cast<VGA_PLU *>(ntl_avl_next(&plu->leaf))) {
    plu->check_mark = 1;
    for (VGA_MODE *m = static_cast<VGA_MODE *>(AVL_FIRST(plu->mode_tree)); m;
         m = static_cast<VGA_MODE *>(ntl_avl_next(&m->leaf))) {
      m->check_mark = 1;
    }
  }
  const unsigned char *name = VGA_LU62_ENTRY::name::ptr(lu->vcb);
  for (VGA_REM_SYS *sys = static_cast<VGA_REM_SYS *>(AVL_FIRST(lu->parent->rem_sys_tree)); sys;
       sys = static_cast<VGA_REM_SYS *>(ntl_avl_next(&sys->leaf))) {
    for (VGA_REM_PLU *rp = static_cast<VGA_REM_PLU *>(AVL_FIRST(sys->remote_plu_tree)); rp;
         rp = static_cast<VGA_REM_PLU *>(ntl_avl_next(&rp->leaf))) {
      for (VGA_REM_SESS *s = static_cast<VGA_REM_SESS *>(AVL_FIRST(rp->sess_tree)); s;
           s = static_cast<VGA_REM_SESS *>(ntl_avl_next(&s->leaf))) {
        // Marks this LU's sessions only. Marking those of other LUs would serve nothing, since
        // this check's answers cover a single LU.
        if (std::memcmp(s->local_lu, name, 8) == 0) s->check_mark = 1;
      }
    }
  }
  queued(vga_issue_query_plu(lu, nullptr, VGA_LIST_OPT_02, vga_check_lu62));
}

// Serves both stages of the check: partner pages come first, the last of them starts the mode
// query, and the last mode page runs the sweep.
void vga_check_lu62(VGA_WORK *work) {
  VERB_CONTROL_BLOCK *vcb = static_cast<VERB_CONTROL_BLOCK *>(work->vcb);
  VGA_LU62 *lu = static_cast<VGA_LU62 *>(owner_of(work));
  if (lu == nullptr || lu->lu_type != VGA_DEPLU_TYPE_LU62) return;
  if (vcb->opcode == NAP_QUERY_PARTNER_LU) {
    if (vcb->primary_rc == VGA_RC_EMPTY_ANSWER) return;
    VGA_PLU *last = nullptr;
    if (!vga_process_query_plu(lu, vcb, &last)) return;
    if (next_page(work, vga_check_lu62)) return;
    // Modes are asked for only if there are partners to have them. With none left, the sweep runs
    // at once, as sessions under the remote systems may still be marked.
    if (AVL_FIRST(lu->plu_tree) != nullptr) {
      query_modes(lu, nullptr, nullptr);
    } else {
      sweep_lu62(lu);
    }
    return;
  }
  if (vcb->opcode == NAP_QUERY_MODE) {
    if (vcb->primary_rc == VGA_RC_EMPTY_ANSWER) return;
    unsigned char partner[17] = {}, mode[8] = {};
    if (!vga_process_query_mode(lu, vcb, partner, mode)) return;
    // A mode is identified by partner and mode name together, so the next page is queried with
    // both, as filled in by vga_process_query_mode, and not through next_page.
    if (vga_list_has_more(vcb) && vga_last_list_entry(vcb) != nullptr) {
      query_modes(lu, partner, mode);
      return;
    }
    sweep_lu62(lu);
    return;
  }
  v0_assert(__FILE__, __LINE__, "FALSE");
}

// ---------------------------------------------------------------- directory
namespace {
// Nodes whose build's own directory query a check replaced: the check then
// carries the build on after its last page.
std::vector<NBA_HANDLE> taken_over_builds;

// Searches the queue before purging it, because afterwards there would be no trace that the node's
// build was waiting for this answer. Target, completion and opcode must all match.
bool purge_build_directory_query(VGA_NODE *node) {
  bool found = false;
  for (NB_LQE *l = nb_list_first(&gvga_nof_queue); l; l = nb_list_next(&gvga_nof_queue, l)) {
    VGA_QUEUE_ENTRY *e = reinterpret_cast<VGA_QUEUE_ENTRY *>(l);
    if (e->target == node->nof_target && e->proc == vga_build_node &&
        static_cast<VERB_CONTROL_BLOCK *>(e->vcb)->opcode == NAP_QUERY_DIRECTORY_ENTRY) {
      found = true;
    }
  }
  vga_purge_verb_queue(node->nof_target, NAP_QUERY_DIRECTORY_ENTRY, nullptr, 0, nullptr);
  return found;
}
}  // namespace

void vga_start_check_dir(VGA_NODE *node) {
  // The purge is the first operand, so it runs even if the node is already recorded. The search
  // keeps each node in the list once, which lets a single erase in vga_check_dir remove it.
  if (purge_build_directory_query(node) &&
      std::find(taken_over_builds.begin(), taken_over_builds.end(), node->corr) == taken_over_builds.end()) {
    taken_over_builds.push_back(node->corr);
  }
  for (VGA_REM_SYS *sys = static_cast<VGA_REM_SYS *>(AVL_FIRST(node->rem_sys_tree)); sys;
       sys = static_cast<VGA_REM_SYS *>(ntl_avl_next(&sys->leaf))) {
    // Only systems flagged real are marked, which matches the test made before they are
    // overwritten at the end.
    if (sys->real) sys->check_mark = 1;
  }
  // Directory entries are not marked but thrown away and filed anew from the answers. The loops
  // take the first entry until the tree is empty, so they rely on each deletion removing it from
  // its tree.
  if (gvga_supported[VGA_SUPPORT_DIRECTORY]) {
    while (VGA_DIR *dir = static_cast<VGA_DIR *>(AVL_FIRST(node->dir_top_tree))) vga_delete_vga_dir(dir);
    while (VGA_DIR *dir = static_cast<VGA_DIR *>(AVL_FIRST(node->dir_tree))) vga_delete_vga_dir(dir);
  }
  queued(vga_issue_query_dir(node, nullptr, vga_check_dir));
}

void vga_check_dir(VGA_WORK *work) {
  VERB_CONTROL_BLOCK *qvcb = static_cast<VERB_CONTROL_BLOCK *>(work->vcb);
  if (qvcb->opcode != NAP_QUERY_DIRECTORY_ENTRY) {
    v0_assert(__FILE__, __LINE__, "qvcb->opcode == NAP_QUERY_DIRECTORY_ENTRY");
  }
  VGA_NODE *node = static_cast<VGA_NODE *>(owner_of(work));
  if (node == nullptr) return;
  // An empty answer is accepted and goes on to the final steps: no entries means that the marked
  // systems are no longer in the directory. Other failures end the check with the records left as
  // they are.
  if (qvcb->primary_rc != NAP_OK && qvcb->primary_rc != VGA_RC_EMPTY_ANSWER) {
    VGA_VERB_FAILURE(40, qvcb);
    return;
  }
  if (qvcb->primary_rc == NAP_OK) {
    unsigned char last[VGA_DIR_LAST_ENTRY_LEN] = {};
    if (!vga_process_query_dir(node, qvcb, last)) return;
    if (next_page(work, vga_check_dir)) return;
  }
  for (VGA_REM_SYS *sys = static_cast<VGA_REM_SYS *>(AVL_FIRST(node->rem_sys_tree)); sys;) {
    VGA_REM_SYS *next = static_cast<VGA_REM_SYS *>(ntl_avl_next(&sys->leaf));
    // A system the directory no longer lists is overwritten, not deleted.
    if (sys->real && sys->check_mark) vga_overwrite_vga_rem_sys(sys);
    sys = next;
  }
  auto taken = std::find(taken_over_builds.begin(), taken_over_builds.end(), node->corr);
  const bool carries_build = taken != taken_over_builds.end();
  // Removed before the startup flag is tested, so that the record does not outlive this check even
  // when no startup is waiting.
  if (carries_build) taken_over_builds.erase(taken);
  // Zero means that no startup is waiting for the directory, and the check ends here. Otherwise
  // the flag is cleared first, so that the startup test below sees this step as done.
  if (node->startup_flags[13] == 0) return;
  node->startup_flags[13] = 0;
  if (carries_build) {
    // The build's own directory answer would have gone on with the partner
    // LU definitions (and they with the timeouts): this one does instead.
    queued(vga_issue_query_plu_def(node, nullptr, vga_build_node));
    return;
  }
  // Without a replaced build query, the build moves on only if vga_check_node_startup agrees.
  if (vga_check_node_startup(node)) vga_build_next_action(0, node);
}

// ---------------------------------------------------------------- Mistra sessions
void vga_start_check_mistra_sess(VGA_NODE *node) {
  // Without defaults there is nothing to query: the sessions held are deleted and no verb is
  // queued.
  if (node->mistra_defaults == nullptr) {
    while (auto *s = static_cast<VGA_MISTRA_APPCIP_SESS *>(AVL_FIRST(node->mistra_sess_tree))) {
      vga_delete_vga_mistra_appcip_sess(s, 1);
    }
    return;
  }
  for (auto *s = static_cast<VGA_MISTRA_APPCIP_SESS *>(AVL_FIRST(node->mistra_sess_tree)); s;
       s = static_cast<VGA_MISTRA_APPCIP_SESS *>(ntl_avl_next(&s->leaf))) {
    s->check_mark = 1;
  }
  queued(vga_issue_query_mistra_appcip_sess(node, nullptr, vga_check_mistra_sess));
}

void vga_check_mistra_sess(VGA_WORK *work) {
  check_opcode(work, NAP_QUERY_MISTRA_APPCIP, "work->vcb->opcode == NAP_QUERY_MISTRA_APPCIP");
  VGA_NODE *node = static_cast<VGA_NODE *>(owner_of(work));
  if (node == nullptr) return;
  if (static_cast<VERB_CONTROL_BLOCK *>(work->vcb)->primary_rc == VGA_RC_EMPTY_ANSWER) return;
  each_entry(work->vcb, [&](const unsigned char *e, NB_USHORT len) {
    if (len < VGA_MISTRA_APPCIP_ENTRY::number::end) return;
    const NB_ULONG number = VGA_MISTRA_APPCIP_ENTRY::number::get(e);
    // The tree is keyed by the session number, so the address of a local copy serves as the key.
    // Sessions not held are not added; the check only clears marks.
    if (auto *s = find_in<VGA_MISTRA_APPCIP_SESS>(node->mistra_sess_tree, &number)) s->check_mark = 0;
  });
  if (next_page(work, vga_check_mistra_sess)) return;
  // Runs after the last page, when a remaining mark means that no page listed the session.
  for (auto *s = static_cast<VGA_MISTRA_APPCIP_SESS *>(AVL_FIRST(node->mistra_sess_tree)); s;) {
    auto *next = static_cast<VGA_MISTRA_APPCIP_SESS *>(ntl_avl_next(&s->leaf));
    if (s->check_mark) vga_delete_vga_mistra_appcip_sess(s, 1);
    s = next;
  }
}
