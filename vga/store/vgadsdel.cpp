// Deleting records with their cascades, and releasing the store.
//
// Every deletion runs in the same order: the open dialog's link to the record
// is cleared (its dialog stays open), the record's line leaves its list, its
// children are deleted, it leaves its trees, its handle is destroyed and it
// is freed.  Walks over a record's children take the next child before the
// current one is deleted.
#include <cstdlib>
#include <cstring>

#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsi.h"
#include "vga/frame/vgamain.h"
#include "nof/vganap.h"
#include "vga/verbs/vganofcn.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/store/vgawinp.h"

using namespace vgads;

namespace {
// The node whose records are being released as a whole (null when none).
VGA_NODE *releasing_node = nullptr;

// Ends a record that has a handle. The handle goes first, since it resolves to the record's
// address and would otherwise lead to freed memory. Records come from the malloc family; no
// destructor runs.
template <class T>
void free_record(T *record) {
  drop_handle(record->corr);
  std::free(record);
}

// For entries that hold passwords: the entry is overwritten before its memory is given back. The
// sizeof covers the data only because vcb is an array inside the record, so a type with a vcb
// pointer must not be passed.
template <class T>
void free_secret(T *record) {
  wipe(record->vcb, sizeof record->vcb);
  free_record(record);
}

// The test lets one deletion serve records that were never filed or have already left the tree;
// the delete itself is reached only for a filed node.
void leave(NTL_AVL_TREE *tree, NTL_AVL_NODE *node) {
  if (AVL_IN_TREE(*node)) ntl_avl_delete(tree, node);
}

VGA_VIEWER_ROOT *connectivity(VGA_NODE *node) { return node ? &node->connectivity_viewer_root : nullptr; }

// A dependent LU 6.2 is listed under its PU in the connectivity list, an independent one in the LU
// list. The choice rests on parent_pu, so it has to be made while that link stands.
VGA_VIEWER_ROOT *lu62_root(VGA_LU62 *lu) {
  return lu->parent_pu != nullptr ? &lu->parent->connectivity_viewer_root : &lu->parent->lu_viewer_root;
}
}  // namespace

// ================================================================ connectivity
void vga_delete_vga_dlc(VGA_DLC *dlc, NB_USHORT redraw) {
  // The ports go first because each one takes itself out of this DLC's tree through its parent
  // pointer.
  for (VGA_PORT *port = first_of<VGA_PORT>(dlc->port_tree); port;) {
    VGA_PORT *next = next_of<VGA_PORT>(port->leaf);
    vga_delete_vga_port(port, redraw);
    port = next;
  }
  leave(&dlc->parent->dlc_tree, &dlc->leaf);
  // The entry of a DLC is an allocation of its own, as it is for ports and link stations, so it is
  // freed apart from the record.
  std::free(dlc->vcb);
  free_record(dlc);
}

void vga_delete_vga_port(VGA_PORT *port, NB_USHORT redraw) {
  // The node is looked up once at the start, while the port is still linked to its DLC, and serves
  // both the line and the node's tree below.
  VGA_NODE *node = vga_port_node(port);
  VGA_UNLINK_DIALOG(port->gui_data.dialog, port);
  // The children of the detail dialog are closed before the record's pointer to that dialog is
  // cleared, because the pointer is what leads to them.
  close_children_of(port->gui_data.det_dialog, 1, 0);
  clear_dialog(&port->gui_data.det_dialog);
  remove_line(connectivity(node), &port->viewer, redraw);
  for (VGA_LS *ls = first_of<VGA_LS>(port->ls_tree); ls;) {
    VGA_LS *next = next_of<VGA_LS>(ls->leaf);
    // The link stations go without a redraw of their own; the caller's choice was already applied
    // to the port's line above them.
    vga_delete_vga_ls(ls, 0);
    ls = next;
  }
  leave(&port->parent->port_tree, &port->leaf);
  // A port is filed twice, under its DLC and in the node's own port tree, with a separate tree
  // node for each. Both must be left, since deleting a template or connection network walks the
  // node's tree.
  if (node) leave(&node->port_tree, &port->node_leaf);
  std::free(port->vcb);
  free_record(port);
}

void vga_delete_vga_ls(VGA_LS *ls, NB_USHORT redraw) {
  VGA_NODE *node = vga_ls_node(ls);
  VGA_UNLINK_DIALOG(ls->gui_data.dialog, ls);
  close_children_of(ls->gui_data.det_dialog, 1, 0);
  clear_dialog(&ls->gui_data.det_dialog);
  remove_line(connectivity(node), &ls->viewer, redraw);
  // The PU goes with its link station. Its deletion clears pu_entry in this record, so the link
  // station must still exist here; pu_type tells which of the two record types the pointer really
  // is.
  if (VGA_PU *pu = ls->pu_entry) {
    if (pu->pu_type == VGA_PU_TYPE_LOCAL) {
      vga_delete_vga_local_pu(static_cast<VGA_LOCAL_PU *>(pu), 1);
    } else {
      vga_delete_vga_down_pu(static_cast<VGA_DOWN_PU *>(pu), 1);
    }
  }
  leave(&ls->parent->ls_tree, &ls->leaf);
  if (node) leave(&node->ls_tree, &ls->node_leaf);
  std::free(ls->vcb);
  free_record(ls);
}

namespace {
// A DLUR PU that heads its line under the DLUR placeholder port.
bool dlur_pu(const VGA_LOCAL_PU *pu) {
  // Both halves matter: a PU with a link station is never counted, whatever its attachment says.
  return pu->ls_entry == nullptr && VGA_PU_ENTRY::attachment::get(pu->vcb) == VGA_NAP_DLUR_ATTACHED;
}
}  // namespace

void vga_delete_vga_local_pu(VGA_LOCAL_PU *pu, NB_USHORT redraw) {
  VGA_NODE *node = pu->parent;
  VGA_UNLINK_DIALOG(pu->gui_data.dialog, pu);
  remove_line(connectivity(node), &pu->viewer, redraw);
  // The tree mixes LUs 0 to 3 with dependent LUs 6.2, so the step goes through pu_leaf_of and the
  // type picks the deletion. Each LU reaches this PU through its parent pointer, so the PU
  // outlives them.
  for (void *deplu = AVL_FIRST(pu->lu_tree); deplu;) {
    void *next = ntl_avl_next(pu_leaf_of(deplu));
    if (static_cast<VGA_DEPLU *>(deplu)->lu_type == VGA_DEPLU_TYPE_LU03) {
      vga_delete_vga_lu03(static_cast<VGA_LU03 *>(deplu), 0);
    } else {
      V0_ASSERT(static_cast<VGA_DEPLU *>(deplu)->lu_type == VGA_DEPLU_TYPE_LU62);
      vga_delete_vga_lu62(static_cast<VGA_LU62 *>(deplu), 1);
    }
    deplu = next;
  }
  // Taken before ls_entry is cleared, which would let a PU with a link station pass the first half
  // of the test, and before the record is freed.
  const bool was_dlur = dlur_pu(pu);
  // The link runs both ways. Cutting it here keeps the link station from pointing at freed memory
  // when a PU is deleted on its own.
  if (pu->ls_entry != nullptr) {
    V0_ASSERT(pu->ls_entry->pu_entry == pu);
    pu->ls_entry->pu_entry = nullptr;
    pu->ls_entry = nullptr;
  }
  leave(&node->local_pu_tree, &pu->leaf);
  free_record(pu);
  // The placeholder port stays as long as another DLUR PU needs it. Of two such PUs, deleting the
  // first finds the second and keeps the port; deleting the second finds none and removes it. The
  // PU has left the tree by now, so it does not find itself.
  if (was_dlur && node->dlur_fake_port != nullptr) {
    bool other = false;
    for (VGA_LOCAL_PU *p = first_of<VGA_LOCAL_PU>(node->local_pu_tree); p && !other;
         p = next_of<VGA_LOCAL_PU>(p->leaf)) {
      other = dlur_pu(p);
    }
    if (!other) vga_delete_vga_dlur_fake_port(node, redraw);
  }
}

namespace {
// Takes a downstream LU out of both trees of its PU, the one by name and the one by number. It
// serves the deletion of a single LU as well as that of the whole PU.
void release_down_lu(VGA_DOWN_LU *lu, NB_USHORT redraw) {
  VGA_DOWN_PU *pu = lu->parent;
  clear_dialog(&lu->gui_data.dialog);
  remove_line(connectivity(pu->parent), &lu->viewer, redraw);
  leave(&pu->lu_tree, &lu->leaf);
  leave(&pu->lu_number_tree, &lu->number_leaf);
  free_record(lu);
}
}  // namespace

// The redraw argument is not used: this deletion removes no line for the PU itself, and its LUs go
// without a redraw.
void vga_delete_vga_down_pu(VGA_DOWN_PU *pu, NB_USHORT) {
  for (VGA_DOWN_LU *lu = first_of<VGA_DOWN_LU>(pu->lu_tree); lu;) {
    VGA_DOWN_LU *next = next_of<VGA_DOWN_LU>(lu->leaf);
    release_down_lu(lu, 0);
    lu = next;
  }
  // Cuts the two-way link with the link station, so that the link station's later deletion does
  // not meet this PU again.
  if (pu->ls_entry != nullptr) {
    V0_ASSERT(pu->ls_entry->pu_entry == pu);
    pu->ls_entry->pu_entry = nullptr;
    pu->ls_entry = nullptr;
  }
  leave(&pu->parent->down_pu_tree, &pu->leaf);
  free_record(pu);
}

void vga_delete_vga_down_lu(VGA_DOWN_LU *lu, NB_USHORT redraw) { release_down_lu(lu, redraw); }

// ================================================================ LUs
void vga_delete_vga_lu03(VGA_LU03 *lu, NB_USHORT redraw) {
  VGA_LOCAL_PU *pu = lu->parent;
  VGA_NODE *node = vga_lu03_node(lu);
  // Runs first, while the LU is still in its trees and has its name, user and pool.
  vga_update_user_sessions(lu, 0);
  VGA_UNLINK_DIALOG(lu->gui_data.dialog, lu);
  remove_line(connectivity(node), &lu->viewer, redraw);
  leave(&pu->lu_tree, &lu->pu_leaf);
  leave(&pu->lu_number_tree, &lu->pu_number_leaf);
  // The third tree is the domain's. An LU left there would be found by the name-clash check and by
  // the deletion of a user after its memory had gone.
  leave(&gvga_system->lu_tree, &lu->leaf);
  if (AVL_IN_TREE(lu->pool_leaf) && node != nullptr) vga_remove_pool_lu(lu, node, 0);
  // The line in the pool list is a separate allocation, unlike lu->viewer, which is part of the
  // record. It therefore leaves the list first and is then freed by itself.
  remove_line(&gvga_system->pool_viewer_root, lu->pool_viewer, redraw);
  std::free(lu->pool_viewer);
  lu->pool_viewer = nullptr;
  // LUs without extra data have null here, which free accepts.
  std::free(lu->extra_data);
  lu->extra_data = nullptr;
  free_record(lu);
}

namespace {
// A mode of a partner goes: its dialogs are closed, its line deleted, and
// the LU's line redrawn.
void release_mode(VGA_MODE *mode, NB_USHORT redraw_lu) {
  // Partner and LU are read before anything goes, as the LU is still needed for the redraw after
  // the mode has left its tree.
  VGA_PLU *plu = mode->parent;
  VGA_LU62 *lu = plu->parent;
  close_children_of(mode->gui_data.dialog, 1, 1);
  clear_dialog(&mode->gui_data.dialog);
  remove_line(&lu->parent->lu_viewer_root, &mode->viewer, 1);
  leave(&plu->mode_tree, &mode->leaf);
  // Comes after the mode has left the partner's tree, so the LU's line is updated from what
  // remains.
  if (redraw_lu) VGA_WINDOW_CALL(update_lu62_viewer, lu);
  free_record(mode);
}

// A partner has no line or dialog to remove here; its modes carry those. They go first because
// each reaches the partner through its parent pointer.
void release_plu(VGA_PLU *plu) {
  for (VGA_MODE *mode = first_of<VGA_MODE>(plu->mode_tree); mode;) {
    VGA_MODE *next = next_of<VGA_MODE>(mode->leaf);
    release_mode(mode, 1);
    mode = next;
  }
  leave(&plu->parent->plu_tree, &plu->leaf);
  free_record(plu);
}

void release_ls_routing(VGA_LS_ROUTING *entry, NB_USHORT redraw) {
  VGA_LU62 *lu = entry->parent;
  VGA_VIEWER_ROOT *root = lu62_root(lu);
  clear_dialog(&entry->gui_data.dialog);
  remove_line(root, &entry->viewer, redraw);
  leave(&lu->ls_routing_tree, &entry->leaf);
  // The title line above the routing entries goes with the last of them. The test works only after
  // the entry has left the tree, since before that the tree is never empty.
  if (AVL_FIRST(lu->ls_routing_tree) == nullptr) remove_line(root, &lu->ls_routing_title, redraw);
  free_record(entry);
}

// Drops the sessions that the LU's sessions leave behind in the remote
// systems' and partners' counts (the sessions of one LU with a partner on
// one mode are one record).
void release_lu_sessions(VGA_LU62 *lu) {
  VGA_NODE *node = lu->parent;
  // The key holds the LU's name and a mode of zeros, a starting point for the search in each
  // partner's sessions. From there the walk goes on as long as the local LU name stays the same.
  VGA_REM_SESS key{};
  std::memcpy(key.local_lu, VGA_LU62_ENTRY::name::ptr(lu->vcb), sizeof key.local_lu);
  std::memset(key.mode, 0, sizeof key.mode);
  VGA_VIEWER_ROOT *root = &node->remote_viewer_root;

  // The systems of the tree, then the placeholder system.
  VGA_REM_SYS *sys = first_of<VGA_REM_SYS>(node->rem_sys_tree);
  bool fake_done = false;
  // Without a system in the tree the walk starts at the placeholder directly; fake_done then keeps
  // it from being visited a second time.
  if (sys == nullptr) {
    sys = node->network_fake_rem_sys;
    fake_done = true;
  }
  while (sys != nullptr) {
    VGA_REM_SYS *next_sys = nullptr;
    if (!fake_done) {
      // The next system is fetched before the current one is worked on, because that one may be
      // freed below. After the last system of the tree comes the placeholder.
      next_sys = next_of<VGA_REM_SYS>(sys->leaf);
      if (next_sys == nullptr) {
        next_sys = node->network_fake_rem_sys;
        fake_done = true;
      }
    }
    // Noted before any deletion, since afterwards the node's pointer may already have been
    // cleared.
    const bool is_fake = sys == node->network_fake_rem_sys;
    bool system_gone = false;
    for (VGA_REM_PLU *plu = first_of<VGA_REM_PLU>(sys->remote_plu_tree); plu && !system_gone;) {
      VGA_REM_PLU *next_plu = next_of<VGA_REM_PLU>(plu->leaf);
      bool partner_gone = false;
      for (VGA_REM_SESS *sess = static_cast<VGA_REM_SESS *>(ntl_avl_find_next(&plu->sess_tree, &key));
           sess && std::memcmp(sess->local_lu, key.local_lu, sizeof key.local_lu) == 0;) {
        VGA_REM_SESS *next_sess = next_of<VGA_REM_SESS>(sess->leaf);
        // One record stands for several sessions, so its whole count is taken off, first from the
        // system and then from the partner. A record of 2 turns a system of 5 and a partner of 3
        // into 3 and 1, and only the record itself goes.
        VGA_REDUCE_COUNT(sys->sess_count, sess->count);
        if (sys->sess_count == 0) {
          // No sessions are left, so the system loses that reason to exist. If it is real it
          // stays, but the call has released the sessions of its partners too; either way the walk
          // over them must end here.
          vga_delete_vga_rem_sys(sys, 0, 1, 1);
          system_gone = true;
          break;
        }
        refresh_line(root, &sys->viewer);
        VGA_REDUCE_COUNT(plu->sess_count, sess->count);
        if (plu->sess_count == 0) {
          // Drops the sessions only: a partner with a location or a definition stays. Its session
          // records have been released in both cases, so next_sess can no longer be used and the
          // loop is left.
          vga_delete_vga_rem_plu(plu, 0, 0, 1, 1);
          partner_gone = true;
          break;
        }
        refresh_line(root, &plu->viewer);
        // Both counts are still above zero, so just this record goes. A session record has no
        // handle, hence the plain free.
        remove_line(root, &sess->viewer, 1);
        leave(&plu->sess_tree, &sess->leaf);
        std::free(sess);
        if (AVL_FIRST(plu->sess_tree) == nullptr) refresh_line(root, &plu->viewer);
        sess = next_sess;
      }
      // A partner that went may have taken the placeholder system with it.
      if (partner_gone && is_fake && node->network_fake_rem_sys != sys) system_gone = true;
      plu = next_plu;
    }
    sys = next_sys;
  }
}
}  // namespace

// The LU is freed last, because the steps before need it: its name finds the remote sessions, its
// parent leads to the node, and its passwords, partners and routing entries reach their trees
// through it.
void vga_delete_vga_lu62(VGA_LU62 *lu, NB_USHORT redraw) {
  VGA_NODE *node = lu->parent;
  VGA_UNLINK_DIALOG(lu->gui_data.dialog, lu);
  VGA_UNLINK_DIALOG(lu->gui_data.act_sess_dialog, lu);
  // Needs parent_pu to find the right list, so it comes before the LU leaves its PU.
  remove_line(lu62_root(lu), &lu->viewer, redraw);
  // 1. Partners and their modes.
  for (VGA_PLU *plu = first_of<VGA_PLU>(lu->plu_tree); plu;) {
    VGA_PLU *next = next_of<VGA_PLU>(plu->leaf);
    release_plu(plu);
    plu = next;
  }
  // 2. LS routing entries.
  for (VGA_LS_ROUTING *r = first_of<VGA_LS_ROUTING>(lu->ls_routing_tree); r;) {
    VGA_LS_ROUTING *next = next_of<VGA_LS_ROUTING>(r->leaf);
    release_ls_routing(r, 0);
    r = next;
  }
  // 3. Remote sessions that use the LU.
  release_lu_sessions(lu);
  // 4. TP records.
  for (VGA_TP *tp = first_of<VGA_TP>(lu->tp_tree); tp;) {
    VGA_TP *next = next_of<VGA_TP>(tp->leaf);
    vga_delete_vga_tp(tp);
    tp = next;
  }
  // 5.
  if (node->cp_lu == lu) node->cp_lu = nullptr;
  // 6. Its LU-LU passwords.
  for (VGA_SLSEC_DEF *s = first_of<VGA_SLSEC_DEF>(node->slsec_tree); s;) {
    VGA_SLSEC_DEF *next = next_of<VGA_SLSEC_DEF>(s->leaf);
    // The passwords of the node's LUs share one tree, so only those owned by this LU are taken.
    // Their deletion finds the node through the LU.
    if (s->parent == lu) vga_delete_vga_slsec_def(s, 1);
    s = next;
  }
  // 7. The build is told that this LU needs nothing more, unless the whole
  // node goes: its build then goes no further (and at exit no verb is sent).
  if (lu->startup_status != 0) {
    // Cleared before the call, so that the LU already reads as finished when the build takes its
    // next step.
    lu->startup_status = 0;
    if (node != releasing_node) vga_build_next_action(VGA_NEXT_ACTION_LU62, lu);
  }
  // 8.
  leave(&node->lu62_tree, &lu->leaf);
  // The LU is filed by name and by alias in the node, and a dependent LU also by name and by
  // number in its PU.
  leave(&node->lu62_alias_tree, &lu->alias_leaf);
  if (AVL_IN_TREE(lu->pu_leaf) || AVL_IN_TREE(lu->pu_number_leaf)) {
    V0_ASSERT(lu->parent_pu != NULL);
    if (lu->parent_pu != nullptr) {
      leave(&lu->parent_pu->lu_tree, &lu->pu_leaf);
      leave(&lu->parent_pu->lu_number_tree, &lu->pu_number_leaf);
    }
  }
  // 9.
  if (lu->timeout != nullptr) {
    V0_ASSERT(lu->timeout->resource == lu);
    lu->timeout->resource = nullptr;
  }
  free_record(lu);
}

void vga_delete_vga_plu(VGA_PLU *plu, NB_USHORT redraw_lu) {
  // Read first, because release_plu frees the partner.
  VGA_LU62 *lu = plu->parent;
  release_plu(plu);
  // The modes already updated the LU's line as they went; this update comes after the partner
  // itself has left the tree, and is the only one for a partner without modes.
  if (redraw_lu) VGA_WINDOW_CALL(update_lu62_viewer, lu);
}

// Does the work of release_mode, except that redraw here governs both the removal of the mode's
// line and the update of the LU's line.
void vga_delete_vga_mode(VGA_MODE *mode, NB_USHORT redraw) {
  VGA_PLU *plu = mode->parent;
  VGA_LU62 *lu = plu->parent;
  close_children_of(mode->gui_data.dialog, 1, 1);
  clear_dialog(&mode->gui_data.dialog);
  remove_line(&lu->parent->lu_viewer_root, &mode->viewer, redraw);
  leave(&plu->mode_tree, &mode->leaf);
  if (redraw) VGA_WINDOW_CALL(update_lu62_viewer, lu);
  free_record(mode);
}

void vga_delete_vga_ls_routing(VGA_LS_ROUTING *entry, NB_USHORT redraw) {
  V0_ASSERT(entry != NULL);
  // The test stands beside the assertion so that a null entry is also harmless where the assertion
  // does not stop the program.
  if (entry == nullptr) return;
  release_ls_routing(entry, redraw);
}

void vga_delete_vga_slsec_def(VGA_SLSEC_DEF *slsec, NB_USHORT redraw) {
  // The node is reached through the owning LU, so this must run while that LU exists.
  // release_node_records takes out records whose owner has gone by itself.
  VGA_NODE *node = slsec->parent ? slsec->parent->parent : nullptr;
  if (node) remove_line(&node->slsec_viewer_root, &slsec->viewer, redraw);
  clear_dialog(&slsec->gui_data.dialog);
  if (node) leave(&node->slsec_tree, &slsec->leaf);
  free_secret(slsec);
}

void vga_delete_vga_tp(VGA_TP *tp) {
  if (tp->parent) leave(&tp->parent->tp_tree, &tp->leaf);
  free_record(tp);
}

// ================================================================ primary lines, placeholders, templates
void vga_delete_vga_primary_line(VGA_PRIMARY_LINE *line, NB_USHORT redraw) {
  // Kept in a variable because the node is still needed after the line has been freed.
  VGA_NODE *node = line->parent;
  VGA_UNLINK_DIALOG(line->gui_data.dialog, line);
  remove_line(connectivity(node), &line->viewer, redraw);
  for (VGA_PRIMARY_LU0 *lu = first_of<VGA_PRIMARY_LU0>(line->lu0_tree); lu;) {
    VGA_PRIMARY_LU0 *next = next_of<VGA_PRIMARY_LU0>(lu->leaf);
    vga_delete_vga_primary_lu0(lu, 0);
    lu = next;
  }
  leave(&node->primary_line_tree, &line->leaf);
  free_record(line);
  // The placeholder port exists for the sake of the primary lines and goes with the last one. The
  // line has left the tree by now, so an empty tree means that none is left.
  if (AVL_FIRST(node->primary_line_tree) == nullptr && node->primary_line_fake_port != nullptr) {
    vga_delete_vga_primary_line_fake_port(node, redraw);
  }
}

void vga_delete_vga_primary_lu0(VGA_PRIMARY_LU0 *lu, NB_USHORT redraw) {
  VGA_PRIMARY_LINE *line = lu->parent;
  VGA_UNLINK_DIALOG(lu->gui_data.dialog, lu);
  remove_line(connectivity(line->parent), &lu->viewer, redraw);
  leave(&line->lu0_tree, &lu->leaf);
  free_record(lu);
}

namespace {
// Works on the node's own pointer, which is null afterwards, so a repeated call returns at once;
// release_node_records relies on that. The placeholder has a DLC of its own, which is freed with
// it.
void release_fake_port(VGA_NODE *node, VGA_PORT **slot, NB_USHORT redraw) {
  VGA_PORT *port = *slot;
  if (port == nullptr) return;
  remove_line(&node->connectivity_viewer_root, &port->viewer, redraw);
  std::free(port->parent);
  std::free(port);
  *slot = nullptr;
}
}  // namespace

void vga_delete_vga_dlur_fake_port(VGA_NODE *node, NB_USHORT redraw) {
  release_fake_port(node, &node->dlur_fake_port, redraw);
}

void vga_delete_vga_primary_line_fake_port(VGA_NODE *node, NB_USHORT redraw) {
  release_fake_port(node, &node->primary_line_fake_port, redraw);
}

// With a null node only the contents go and the record stays with the caller. with_items says
// whether the ranges have lines and a list to take down as well.
void vga_delete_vga_dspu_template(VGA_DSPU_TEMPLATE *tmpl, VGA_NODE *node, NB_USHORT with_items) {
  VGA_VIEWER_ROOT *root = tmpl->with_root ? &tmpl->viewer_root : nullptr;
  for (VGA_DSLU_TEMPLATE *r = first_of<VGA_DSLU_TEMPLATE>(tmpl->dslu_tree); r;) {
    VGA_DSLU_TEMPLATE *next = next_of<VGA_DSLU_TEMPLATE>(r->leaf);
    VGA_UNLINK_DIALOG(r->gui_data.dslup_dialog, r);
    if (with_items) remove_line(root, &r->viewer, 1);
    leave(&tmpl->dslu_tree, &r->leaf);
    free_record(r);
    r = next;
  }
  // The list is taken off the screen before it is destroyed. Clearing with_root tells the end of
  // the function, or a caller that keeps the record, that the list no longer exists.
  if (with_items && root != nullptr) {
    vga_viewer_undisplay(root);
    vga_viewer_destroy_root(root);
    tmpl->with_root = 0;
  }
  if (node == nullptr) return;  // the record itself stays with the caller
  leave(&node->dspu_template_tree, &tmpl->leaf);
  // Ports point at the template they use, and those pointers must be cleared before the record is
  // freed. The walk uses the node's port tree, which spans the ports of its DLCs.
  for (VGA_PORT *port = first_of<VGA_PORT>(node->port_tree); port; port = next_of<VGA_PORT>(port->node_leaf)) {
    if (port->template_ == tmpl) port->template_ = nullptr;
  }
  // Reached with a list only when with_items was 0: the block above was then skipped and the list
  // still has to be destroyed.
  if (tmpl->with_root) vga_viewer_destroy_root(&tmpl->viewer_root);
  free_record(tmpl);
}

void vga_delete_vga_dslu_template(VGA_DSLU_TEMPLATE *range, NB_USHORT with_item) {
  VGA_DSPU_TEMPLATE *tmpl = range->parent;
  VGA_UNLINK_DIALOG(range->gui_data.dslup_dialog, range);
  // A template without a list of its own passes null as the root.
  if (with_item) remove_line(tmpl->with_root ? &tmpl->viewer_root : nullptr, &range->viewer, 1);
  leave(&tmpl->dslu_tree, &range->leaf);
  free_record(range);
}

void vga_delete_vga_cn(VGA_CN *cn) {
  VGA_NODE *node = cn->parent;
  // Ports hold a plain pointer to their connection network. They stay, but must lose it before the
  // record goes.
  for (VGA_PORT *port = first_of<VGA_PORT>(node->port_tree); port; port = next_of<VGA_PORT>(port->node_leaf)) {
    if (port->cn == cn) port->cn = nullptr;
  }
  leave(&node->cn_tree, &cn->leaf);
  free_record(cn);
}

void vga_delete_vga_rtp_conn(VGA_RTP_CONN *conn, NB_USHORT redraw) {
  VGA_NODE *node = conn->parent;
  VGA_UNLINK_DIALOG(conn->gui_data.dialog, conn);
  remove_line(&node->hpr_viewer_root, &conn->viewer, redraw);
  leave(&node->rtp_conn_tree, &conn->leaf);
  // Connections are filed a second time in an order tree; leaving only the first would keep the
  // freed record in the other.
  leave(&node->rtp_conn_order_tree, &conn->order_leaf);
  free_record(conn);
}

// ================================================================ pools
void vga_delete_vga_pool(VGA_POOL *pool, NB_USHORT) {
  V0_ASSERT(AVL_IN_TREE(pool->leaf));
  for (VGA_LU03 *lu = first_of<VGA_LU03>(pool->lu_tree); lu;) {
    VGA_LU03 *next = next_of<VGA_LU03>(lu->pool_leaf);
    vga_remove_pool_lu(lu, pool->node, 1);
    lu = next;
  }
  leave(&pool->parent->node_pool_tree, &pool->leaf);
  free_record(pool);
}

// Removes the pool for the whole domain, with the part each node has in it. The LUs themselves
// live on.
void vga_delete_vga_sys_pool(VGA_SYS_POOL *pool, NB_USHORT redraw) {
  VGA_UNLINK_DIALOG(pool->gui_data.dialog, pool);
  remove_line(&gvga_system->pool_viewer_root, &pool->viewer, redraw);
  for (VGA_POOL *part = first_of<VGA_POOL>(pool->node_pool_tree); part;) {
    VGA_POOL *next = next_of<VGA_POOL>(part->leaf);
    V0_ASSERT(AVL_FIRST(part->lu_tree) == NULL);
    // LUs left in a part would keep their places in a freed tree: they leave it.
    for (VGA_LU03 *lu = first_of<VGA_LU03>(part->lu_tree); lu;) {
      VGA_LU03 *next_lu = next_of<VGA_LU03>(lu->pool_leaf);
      remove_line(&gvga_system->pool_viewer_root, lu->pool_viewer, 0);
      // The LU's tree node is inside the LU and not in the part, so it has to be unhooked before
      // the part's memory goes.
      leave(&part->lu_tree, &lu->pool_leaf);
      lu = next_lu;
    }
    leave(&pool->node_pool_tree, &part->leaf);
    free_record(part);
    part = next;
  }
  leave(&gvga_system->pool_tree, &pool->leaf);
  free_record(pool);
}

// ================================================================ modes, timeouts, classes of service
void vga_delete_vga_mode_def(VGA_MODE_DEF *mode_def, NB_USHORT redraw) {
  VGA_NODE *node = mode_def->parent;
  VGA_UNLINK_DIALOG(mode_def->gui_data.dialog, mode_def);
  remove_line(&node->mode_viewer_root, &mode_def->viewer, redraw);
  leave(&node->mode_def_tree, &mode_def->leaf);
  // The timeout stays and only loses its link to the mode, as with an LU 6.2 that is deleted.
  if (mode_def->timeout != nullptr) {
    V0_ASSERT(mode_def->timeout->resource == mode_def);
    mode_def->timeout->resource = nullptr;
  }
  free_record(mode_def);
}

void vga_delete_vga_lu62_timeout(VGA_LU62_TIMEOUT *timeout) {
  V0_ASSERT(timeout != NULL);
  if (timeout == nullptr) return;
  VGA_NODE *node = timeout->node;
  // The type tells what resource points to, and so which record may point back at this timeout. A
  // global timeout hangs on the node, and one for a partner LU has no resource at all.
  switch (VGA_LU62_TIMEOUT_ENTRY::resource_type::get(timeout->vcb)) {
    case VGA_GLOBAL_TIMEOUT:
      if (node && node->timeout == timeout) node->timeout = nullptr;
      break;
    case NAP_LOCAL_LU_TIMEOUT:
      if (VGA_LU62 *lu = static_cast<VGA_LU62 *>(timeout->resource)) {
        // The back pointer is cleared only if it still names this record, so that an owner which
        // has since been given another timeout keeps it. The same holds for the node and for
        // modes. A null resource means that the owner went first.
        if (lu->timeout == timeout) lu->timeout = nullptr;
      }
      break;
    case NAP_MODE_TIMEOUT:
      if (VGA_MODE_DEF *md = static_cast<VGA_MODE_DEF *>(timeout->resource)) {
        if (md->timeout == timeout) md->timeout = nullptr;
      }
      break;
    case VGA_PARTNER_LU_TIMEOUT:
      V0_ASSERT(timeout->resource == NULL);
      break;
    default:
      V0_ASSERT(FALSE);
      break;
  }
  if (node) leave(&node->timeout_tree, &timeout->leaf);
  free_record(timeout);
}

void vga_delete_vga_cos_node_row(VGA_COS_NODE_ROW *row) {
  leave(&row->parent->node_row_tree, &row->leaf);
  free_record(row);
}

void vga_delete_vga_cos_tg_row(VGA_COS_TG_ROW *row) {
  leave(&row->parent->tg_row_tree, &row->leaf);
  free_record(row);
}

// Both kinds of rows reach their trees through the class of service, so they go before it.
void vga_delete_vga_cos(VGA_COS *cos) {
  for (VGA_COS_NODE_ROW *r = first_of<VGA_COS_NODE_ROW>(cos->node_row_tree); r;) {
    VGA_COS_NODE_ROW *next = next_of<VGA_COS_NODE_ROW>(r->leaf);
    vga_delete_vga_cos_node_row(r);
    r = next;
  }
  for (VGA_COS_TG_ROW *r = first_of<VGA_COS_TG_ROW>(cos->tg_row_tree); r;) {
    VGA_COS_TG_ROW *next = next_of<VGA_COS_TG_ROW>(r->leaf);
    vga_delete_vga_cos_tg_row(r);
    r = next;
  }
  leave(&cos->parent->cos_tree, &cos->leaf);
  free_record(cos);
}

// ================================================================ directory
void vga_delete_vga_dir(VGA_DIR *dir) {
  // Read once at the start, as it decides which trees the entry has: a network node holds end
  // nodes and LUs, an end node holds LUs, other entries hold none.
  const NB_USHORT type = VGA_DIR_ENTRY::type::get(dir->vcb);
  if (type == VGA_DIR_TYPE_NETWORK_NODE) {
    for (VGA_DIR *en = first_of<VGA_DIR>(dir->end_node_tree); en;) {
      VGA_DIR *next = next_of<VGA_DIR>(en->leaf);
      // Calls itself, so an end node takes its own LUs along before the network node goes on to
      // the LUs filed directly under it.
      vga_delete_vga_dir(en);
      en = next;
    }
  }
  if (type == VGA_DIR_TYPE_NETWORK_NODE || type == VGA_DIR_TYPE_END_NODE) {
    for (VGA_DIR *lu = first_of<VGA_DIR>(dir->lu_tree); lu;) {
      VGA_DIR *next = next_of<VGA_DIR>(lu->leaf);
      vga_delete_vga_dir(lu);
      lu = next;
    }
  }
  // An entry can be in two trees: the one of its owner, which location_tree points to, and the
  // node's flat directory tree. The pointer is null for an entry without an owner's tree.
  if (dir->location_tree != nullptr) leave(dir->location_tree, &dir->leaf);
  if (dir->node != nullptr) leave(&dir->node->dir_tree, &dir->dir_leaf);
  free_record(dir);
}

// ================================================================ remote systems and partners
void vga_delete_vga_rem_sys(VGA_REM_SYS *sys, NB_USHORT clear_real, NB_USHORT clear_sessions, NB_USHORT redraw) {
  VGA_NODE *node = sys->parent;
  VGA_VIEWER_ROOT *root = &node->remote_viewer_root;
  if (clear_real) sys->real = 0;
  if (clear_sessions) sys->sess_count = 0;
  const bool going = sys->real == 0 && sys->sess_count == 0;
  if (going) {
    clear_dialog(&sys->gui_data.dialog);
    remove_line(root, &sys->viewer, redraw);
    leave(&node->rem_sys_tree, &sys->leaf);
    // Cleared before the partners are visited, so that the last partner to go does not start a
    // second deletion of this system. The record itself is freed only after them, as they reach it
    // through their parent pointer.
    if (node->network_fake_rem_sys == sys) node->network_fake_rem_sys = nullptr;
  } else {
    refresh_line(root, &sys->viewer);
  }
  // While its partners are visited the system is not deleted from under the walk.
  const NB_USHORT was_deleting = sys->deleting;
  sys->deleting = 1;
  // The partners of a system that goes lose the location it gave them, so
  // that a partner with a definition keeps it under the placeholder system
  // instead of being dropped with the system.
  const NB_USHORT clear_location = (clear_real || (going && sys != node->network_fake_rem_sys)) ? 1 : 0;
  for (VGA_REM_PLU *plu = first_of<VGA_REM_PLU>(sys->remote_plu_tree); plu;) {
    VGA_REM_PLU *next = next_of<VGA_REM_PLU>(plu->leaf);
    // Definitions are dropped only when both reasons are cleared; otherwise a defined partner may
    // move to the placeholder. The lines of a system that goes are not redrawn one by one.
    vga_delete_vga_rem_plu(plu, (clear_real && clear_sessions) ? 1 : 0, clear_location, clear_sessions,
                           going ? 0 : redraw);
    plu = next;
  }
  // The earlier value is put back instead of 0, so that a call made during another deletion of the
  // same system does not lift its guard.
  sys->deleting = was_deleting;
  // In the loop below each call clears definition, location and sessions together, so the first
  // partner leaves the tree each time and the loop comes to an end.
  if (going) {
    V0_ASSERT(AVL_FIRST(sys->remote_plu_tree) == NULL);
    // Partners that a stale session count kept go too: none may outlive its system.
    sys->deleting = 1;
    while (VGA_REM_PLU *left = first_of<VGA_REM_PLU>(sys->remote_plu_tree)) vga_delete_vga_rem_plu(left, 1, 1, 1, 0);
    free_record(sys);
    return;
  }
  // A placeholder system left without partners goes now.
  if (!sys->deleting && sys == node->network_fake_rem_sys && AVL_FIRST(sys->remote_plu_tree) == nullptr) {
    // Cleared before the call, so that the node no longer names a system that is about to be
    // freed.
    node->network_fake_rem_sys = nullptr;
    vga_delete_vga_rem_sys(sys, 1, 1, redraw);
  }
}

namespace {
// The partner's line is refreshed only when its last session has gone. A partner that is itself
// being deleted passes false, because its line has already been removed.
void release_rem_sess(VGA_REM_SESS *sess, NB_USHORT redraw, bool refresh_partner) {
  VGA_REM_PLU *plu = sess->parent;
  VGA_NODE *node = plu->parent ? plu->parent->parent : nullptr;
  VGA_VIEWER_ROOT *root = node ? &node->remote_viewer_root : nullptr;
  remove_line(root, &sess->viewer, redraw);
  leave(&plu->sess_tree, &sess->leaf);
  std::free(sess);
  if (refresh_partner && AVL_FIRST(plu->sess_tree) == nullptr) refresh_line(root, &plu->viewer);
}
}  // namespace

// A partner has three reasons to exist: a location, a definition and sessions. Each flag removes
// one, and the record goes when all three are missing.
void vga_delete_vga_rem_plu(VGA_REM_PLU *plu, NB_USHORT clear_defn, NB_USHORT clear_location,
                            NB_USHORT clear_sessions, NB_USHORT redraw) {
  VGA_REM_SYS *sys = plu->parent;
  VGA_NODE *node = sys->parent;
  VGA_VIEWER_ROOT *root = &node->remote_viewer_root;
  if (clear_defn) {
    std::memset(plu->defn, 0, sizeof plu->defn);
    plu->plu_defn = 0;
    // A partner that keeps its location keeps its directory data too, so these are put back into
    // the emptied definition.
    if (plu->location) VGA_PLU_DEFN::dir_data::set(plu->defn, plu->dir_data);
  }
  if (clear_sessions) plu->sess_count = 0;
  VGA_REM_PLU *implied = nullptr;
  // A definition outlives the location: a new record with the name, type and definition is made
  // while this one still holds them. With a location, a definition and no sessions, clearing the
  // location deletes this record and files the new one under the placeholder system.
  if (clear_location) {
    plu->location = 0;
    if (plu->plu_defn) {
      implied = vga_init_vga_rem_plu(plu->name, plu->dir_type, 0, 1, plu->defn, nullptr);
      if (implied == nullptr) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
      // The definition now belongs to the new record, so it no longer keeps this one alive.
      plu->plu_defn = 0;
    } else {
      std::memset(plu->dir_data, 0, sizeof plu->dir_data);
      VGA_PLU_DEFN::dir_data::fill(plu->defn, 0);
    }
  }
  const bool going = plu->location == 0 && plu->plu_defn == 0 && plu->sess_count == 0;
  if (going) {
    clear_dialog(&plu->gui_data.dialog);
    remove_line(root, &plu->viewer, redraw);
  } else {
    refresh_line(root, &plu->viewer);
  }
  // Session records are released whenever the count is zero, also when the partner stays for its
  // location or definition.
  if (plu->sess_count == 0) {
    for (VGA_REM_SESS *s = first_of<VGA_REM_SESS>(plu->sess_tree); s;) {
      VGA_REM_SESS *next = next_of<VGA_REM_SESS>(s->leaf);
      release_rem_sess(s, going ? 0 : redraw, !going);
      s = next;
    }
  }
  if (going) {
    V0_ASSERT(AVL_FIRST(plu->sess_tree) == NULL);
    leave(&sys->remote_plu_tree, &plu->leaf);
    drop_handle(plu->corr);
    // A placeholder system without partners has no purpose and goes, unless its own deletion is
    // under way and will see to it. A system of the tree is only refreshed.
    if (AVL_FIRST(sys->remote_plu_tree) == nullptr) {
      if (sys == node->network_fake_rem_sys) {
        if (!sys->deleting) {
          node->network_fake_rem_sys = nullptr;
          vga_delete_vga_rem_sys(sys, 1, 1, redraw);
        }
      } else {
        refresh_line(root, &sys->viewer);
      }
    }
    // The handle was dropped above, so a plain free is enough.
    std::free(plu);
  }
  // Filed last, when the old record has left its tree. The system may have been freed by now, so
  // only the node read at the start is used.
  if (implied != nullptr) vga_insert_vga_rem_plu(implied, nullptr, node);
}

void vga_delete_vga_rem_sess(VGA_REM_SESS *sess, NB_USHORT redraw) { release_rem_sess(sess, redraw, true); }

// ================================================================ services, security, users
namespace {
// After a TP record went: when it was the widest, the node's width is
// computed again and both TP panes redrawn when it changed.
void tp_width_after(VGA_NODE *node, NB_USHORT width) {
  // A narrower record cannot have set the width, so nothing needs computing. If one of width 12
  // goes and the widest left is 9, the node's width becomes 9; if another of 12 is left, nothing
  // changes.
  if (width != node->tp_name_width) return;
  NB_USHORT widest = 0;
  bool still = false;
  for (VGA_TP_DEF *t = first_of<VGA_TP_DEF>(node->tp_def_tree); t && !still; t = next_of<VGA_TP_DEF>(t->leaf)) {
    if (t->name_width == width) still = true;
    if (t->name_width > widest) widest = t->name_width;
  }
  // TP definitions and TP load entries share one width, so both trees have to be searched before
  // it may shrink.
  for (VGA_TP_LOAD_INFO *t = first_of<VGA_TP_LOAD_INFO>(node->tp_load_tree); t && !still;
       t = next_of<VGA_TP_LOAD_INFO>(t->leaf)) {
    if (t->name_width == width) still = true;
    if (t->name_width > widest) widest = t->name_width;
  }
  if (still || widest == node->tp_name_width) return;
  node->tp_name_width = widest;
  if (node->tp_def_viewer_root.displayed) vga_viewer_redraw_view(&node->tp_def_viewer_root);
  if (node->tp_load_viewer_root.displayed) vga_viewer_redraw_view(&node->tp_load_viewer_root);
}
}  // namespace

void vga_delete_vga_tp_def(VGA_TP_DEF *tp, NB_USHORT redraw) {
  VGA_NODE *node = tp->parent;
  VGA_UNLINK_DIALOG(tp->gui_data.dialog, tp);
  remove_line(&node->tp_def_viewer_root, &tp->viewer, redraw);
  leave(&node->tp_def_tree, &tp->leaf);
  // Copied out because the record is freed before the width is computed again; it has to be out of
  // the tree by then, or it would still count.
  const NB_USHORT width = tp->name_width;
  free_record(tp);
  tp_width_after(node, width);
}

void vga_delete_vga_tp_load_info(VGA_TP_LOAD_INFO *tp, NB_USHORT redraw) {
  VGA_NODE *node = tp->parent;
  VGA_UNLINK_DIALOG(tp->gui_data.dialog, tp);
  remove_line(&node->tp_load_viewer_root, &tp->viewer, redraw);
  leave(&node->tp_load_tree, &tp->leaf);
  const NB_USHORT width = tp->name_width;
  // The entry is a separate allocation here, unlike that of a TP definition.
  std::free(tp->vcb);
  free_record(tp);
  tp_width_after(node, width);
}

void vga_delete_vga_cpic(VGA_CPIC *cpic, NB_USHORT redraw) {
  VGA_UNLINK_DIALOG(cpic->gui_data.dialog, cpic);
  remove_line(&gvga_system->cpic_viewer_root, &cpic->viewer, redraw);
  leave(&gvga_system->cpic_tree, &cpic->leaf);
  free_secret(cpic);  // the entry holds a password
}

void vga_delete_vga_rje_wkstn(VGA_RJE_WKSTN *rje, NB_USHORT redraw) {
  VGA_UNLINK_DIALOG(rje->gui_data.dialog, rje);
  remove_line(&gvga_system->rje_viewer_root, &rje->viewer, redraw);
  leave(&gvga_system->rje_tree, &rje->leaf);
  free_record(rje);
}

namespace {
// The count is kept inside the user's entry, so it is read out, reduced and written back through
// the accessors.
void drop_user_session_count(VGA_USER *user) {
  NB_ULONG session_count = VGA_USER_ENTRY::session_count::get(user->vcb);
  VGA_REDUCE_COUNT(session_count, 1);
  VGA_USER_ENTRY::session_count::set(user->vcb, session_count);
}
}  // namespace

void vga_delete_vga_user(VGA_USER *user, NB_USHORT redraw) {
  VGA_VIEWER_ROOT *root = &gvga_system->user_viewer_root;
  VGA_UNLINK_DIALOG(user->gui_data.dialog, user);
  if (VGA_DIALOG_DESC *status = user->gui_data.status_dialog) {
    // Closing may clear the user's pointer to the status dialog, which is why the pointer is read
    // again before the fallback.
    vga_close_children(status, 1, 0);
    // A status dialog that could not be closed loses its lines of this user.
    if (user->gui_data.status_dialog != nullptr) {
      if (VGA_USTAD_LIST *list = vga_window_ustad_list(status)) {
        for (VGA_USER_STATUS *s = first_of<VGA_USER_STATUS>(list->status_tree); s;) {
          VGA_USER_STATUS *next = next_of<VGA_USER_STATUS>(s->leaf);
          vga_delete_vga_user_status(s, 0);
          s = next;
        }
      }
      // Comes after the status lines have gone, because their deletion finds the list through this
      // very pointer.
      clear_dialog(&user->gui_data.status_dialog);
    }
  }
  remove_line(root, &user->viewer, redraw);
  for (VGA_USER_SESSION *s = first_of<VGA_USER_SESSION>(user->session_tree); s;) {
    VGA_USER_SESSION *next = next_of<VGA_USER_SESSION>(s->leaf);
    drop_user_session_count(user);
    clear_dialog(&s->gui_data.dialog);
    remove_line(root, &s->viewer, 0);
    leave(&user->session_tree, &s->leaf);
    free_record(s);
    s = next;
  }
  // The user leaves the tree before the LUs are matched again, so that the lookup can settle on
  // another user.
  leave(&gvga_system->user_tree, &user->leaf);
  // Its LUs go to the user that now matches them, or to none.
  for (void *deplu = AVL_FIRST(gvga_system->lu_tree); deplu;) {
    // The domain's LU tree holds LUs 0 to 3 and pools, whose tree nodes lie in different members.
    // The type must be known before the next record can be fetched.
    VGA_DEPLU *d = static_cast<VGA_DEPLU *>(deplu);
    void *next = nullptr;
    if (d->lu_type == VGA_DEPLU_TYPE_LU03) {
      VGA_LU03 *lu = static_cast<VGA_LU03 *>(deplu);
      next = ntl_avl_next(&lu->leaf);
      if (lu->user == user) {
        VGA_USER *heir = vga_get_emulator_user(VGA_LU03_ENTRY::user_name::ptr(lu->vcb));
        // Should the lookup still return the user being deleted, the LU is left without one
        // instead of pointing at freed memory.
        lu->user = heir != user ? heir : nullptr;
        if (lu->user != nullptr) {
          // This count is a field of the user record, apart from the one in its entry that
          // drop_user_session_count reduces. The new user's status dialog, if open, gets a line
          // for the LU as well.
          lu->user->session_count += 1;
          if (lu->user->gui_data.status_dialog != nullptr) {
            vga_add_vga_user_status(lu->user, VGA_LU03_ENTRY::status_data::ptr(lu->vcb),
                                    VGA_LU03_ENTRY::name::ptr(lu->vcb));
          }
          refresh_line(root, &lu->user->viewer);
        }
      }
    } else {
      V0_ASSERT(d->lu_type == VGA_DEPLU_TYPE_POOL);
      if (d->lu_type != VGA_DEPLU_TYPE_POOL) break;  // its tree node is unknown
      next = ntl_avl_next(&static_cast<VGA_SYS_POOL *>(deplu)->lu_leaf);
    }
    deplu = next;
  }
  free_record(user);
}

void vga_delete_vga_user_session(VGA_USER_SESSION *session, NB_USHORT redraw) {
  VGA_USER *user = session->parent;
  // Done while the session still leads to its user; the user itself stays.
  drop_user_session_count(user);
  clear_dialog(&session->gui_data.dialog);
  remove_line(&gvga_system->user_viewer_root, &session->viewer, redraw);
  leave(&user->session_tree, &session->leaf);
  free_record(session);
}

void vga_delete_vga_user_status(VGA_USER_STATUS *status, NB_USHORT redraw) {
  // A status line belongs to the list in the user's status dialog and is found only through it.
  // Without a dialog there is no list to leave, and just the memory is freed.
  VGA_DIALOG_DESC *desc = status->user ? status->user->gui_data.status_dialog : nullptr;
  V0_ASSERT(desc != NULL);
  VGA_USTAD_LIST *list = desc ? vga_window_ustad_list(desc) : nullptr;
  if (list != nullptr) {
    remove_line(&list->viewer_root, &status->viewer, redraw);
    leave(&list->status_tree, &status->leaf);
  }
  std::free(status);
  // The title is refreshed once the last line has gone; the list was fetched beforehand, so the
  // freed record is not touched.
  if (list != nullptr && AVL_FIRST(list->status_tree) == nullptr) refresh_line(&list->viewer_root, &list->title);
}

void vga_delete_vga_access_list(VGA_ACCESS_LIST *list, NB_USHORT redraw) {
  VGA_NODE *node = list->parent;
  VGA_UNLINK_DIALOG(list->gui_data.dialog, list);
  remove_line(&node->access_list_viewer_root, &list->viewer, redraw);
  // The users of the list are records of their own and unhook themselves through the list, which
  // therefore goes after them.
  for (VGA_SECURITY_USER *u = first_of<VGA_SECURITY_USER>(list->user_tree); u;) {
    VGA_SECURITY_USER *next = next_of<VGA_SECURITY_USER>(u->leaf);
    vga_delete_vga_security_user(u);
    u = next;
  }
  leave(&node->access_list_tree, &list->leaf);
  free_record(list);
}

void vga_delete_vga_security_user(VGA_SECURITY_USER *user) {
  leave(&user->parent->user_tree, &user->leaf);
  free_record(user);
}

void vga_delete_vga_clsec_def(VGA_CLSEC_DEF *clsec, NB_USHORT redraw) {
  VGA_NODE *node = clsec->parent;
  remove_line(&node->clsec_viewer_root, &clsec->viewer, redraw);
  clear_dialog(&clsec->gui_data.dialog);
  leave(&node->clsec_tree, &clsec->leaf);
  free_secret(clsec);
}

void vga_delete_vga_tn_client(VGA_TN_CLIENT *client, NB_USHORT redraw) {
  // Each session lowers the count in the client's entry as it goes, so the client has to outlive
  // them.
  for (VGA_TN_SESS *s = first_of<VGA_TN_SESS>(client->sess_tree); s;) {
    VGA_TN_SESS *next = next_of<VGA_TN_SESS>(s->leaf);
    vga_delete_vga_tn_sess(s, redraw);
    s = next;
  }
  leave(&client->parent->tn_client_tree, &client->leaf);
  // Clients have no handle to drop, which is why free_record is not used.
  std::free(client);
}

void vga_delete_vga_tn_sess(VGA_TN_SESS *sess, NB_USHORT redraw) {
  VGA_TN_CLIENT *client = sess->parent;
  VGA_NODE *node = client->parent;
  VGA_UNLINK_DIALOG(sess->gui_data.dialog, sess);
  remove_line(&node->tn_sess_viewer_root, &sess->viewer, redraw);
  NB_ULONG session_count = VGA_TN_CLIENT_ENTRY::session_count::get(client->vcb);
  VGA_REDUCE_COUNT(session_count, 1);
  // The client keeps its line count in its entry, so it is lowered here too when a single session
  // ends.
  VGA_TN_CLIENT_ENTRY::session_count::set(client->vcb, session_count);
  leave(&client->sess_tree, &sess->leaf);
  free_record(sess);
}

void vga_delete_vga_tn_assoc(VGA_TN_ASSOC *assoc, NB_USHORT redraw) {
  VGA_NODE *node = assoc->parent;
  VGA_UNLINK_DIALOG(assoc->gui_data.dialog, assoc);
  remove_line(&node->tn_assoc_viewer_root, &assoc->viewer, redraw);
  leave(&node->tn_assoc_tree, &assoc->leaf);
  free_record(assoc);
}

void vga_delete_vga_tn_redirect(VGA_TN_REDIRECT *redirect, NB_USHORT redraw) {
  VGA_NODE *node = redirect->parent;
  VGA_UNLINK_DIALOG(redirect->gui_data.dialog, redirect);
  remove_line(&node->tn_redirect_viewer_root, &redirect->viewer, redraw);
  leave(&node->tn_redirect_tree, &redirect->leaf);
  free_record(redirect);
}

void vga_delete_vga_mistra_appcip_sess(VGA_MISTRA_APPCIP_SESS *sess, NB_USHORT redraw) {
  VGA_NODE *node = sess->parent;
  remove_line(&node->mistra_viewer_root, &sess->viewer, redraw);
  leave(&node->mistra_sess_tree, &sess->leaf);
  // These sessions are filed both by key and in an order tree, and must leave both.
  leave(&node->mistra_sess_order_tree, &sess->order_leaf);
  std::free(sess);
}

void vga_delete_sna_net_node(VGA_SNA_NET_NODE *entry) {
  leave(&gvga_system->sna_net_tree, &entry->leaf);
  std::free(entry);
}

// ================================================================ releasing
void vga_no_action_callback(VGA_WORK *) {}

namespace {
// Purges what is still queued for a target, forgets it and closes the file or
// disconnects the node; 0 (with exit code 1) when that cannot be queued.
NB_USHORT close_target(NB_ULONG *target, NB_ULONG correlator,
                       NB_USHORT (*issue)(NB_ULONG, NB_ULONG, VGA_COMPLETION_PROC), VGA_COMPLETION_PROC completion) {
  // The value is copied because the stored target is set to zero before the close is issued; a
  // later release then sees that there is nothing left to close.
  const NB_ULONG t = *target;
  vga_purge_verb_queue(t, 0, nullptr, 0, nullptr);
  *target = 0;
  if (!issue(t, correlator, completion)) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return 0;
  }
  return 1;
}

// Fits records that are filed by their leaf member and whose deletion takes a redraw flag, which
// is passed as 0. Other types have their loops written out in release_node_records.
template <class T>
void delete_all(NTL_AVL_TREE &tree, void (*del)(T *, NB_USHORT)) {
  for (T *r = first_of<T>(tree); r;) {
    T *next = next_of<T>(r->leaf);
    del(r, 0);
    r = next;
  }
}

// Every record of a released node goes, so that nothing in the domain-wide
// trees (the domain LU tree, the pools) is left pointing into it.
void release_node_records(VGA_NODE *node) {
  // The DLCs take their ports, link stations and the PUs on these with them, so the next two
  // passes meet only the PUs that have no link station in those trees.
  delete_all<VGA_DLC>(node->dlc_tree, vga_delete_vga_dlc);
  delete_all<VGA_LOCAL_PU>(node->local_pu_tree, vga_delete_vga_local_pu);
  delete_all<VGA_DOWN_PU>(node->down_pu_tree, vga_delete_vga_down_pu);
  // Dependent LUs 6.2 went with their PUs; what is left here are the node's remaining LUs.
  for (VGA_LU62 *lu = first_of<VGA_LU62>(node->lu62_tree); lu;) {
    VGA_LU62 *next = next_of<VGA_LU62>(lu->leaf);
    lu->startup_status = 0;  // the node's build is over: nothing to tell it
    vga_delete_vga_lu62(lu, 0);
    lu = next;
  }
  delete_all<VGA_PRIMARY_LINE>(node->primary_line_tree, vga_delete_vga_primary_line);
  // The placeholder ports may have gone with the last PU or line already; both calls do nothing
  // then.
  vga_delete_vga_dlur_fake_port(node, 0);
  vga_delete_vga_primary_line_fake_port(node, 0);
  for (VGA_DSPU_TEMPLATE *t = first_of<VGA_DSPU_TEMPLATE>(node->dspu_template_tree); t;) {
    VGA_DSPU_TEMPLATE *next = next_of<VGA_DSPU_TEMPLATE>(t->leaf);
    // A template that has a list open needs its lines taken down, so with_root doubles as the
    // with_items flag.
    vga_delete_vga_dspu_template(t, node, t->with_root);
    t = next;
  }
  for (VGA_CN *cn = first_of<VGA_CN>(node->cn_tree); cn;) {
    VGA_CN *next = next_of<VGA_CN>(cn->leaf);
    vga_delete_vga_cn(cn);
    cn = next;
  }
  delete_all<VGA_RTP_CONN>(node->rtp_conn_tree, vga_delete_vga_rtp_conn);
  for (VGA_REM_SYS *sys = first_of<VGA_REM_SYS>(node->rem_sys_tree); sys;) {
    VGA_REM_SYS *next = next_of<VGA_REM_SYS>(sys->leaf);
    // With both flags set the partners lose their definitions too, so none is moved to the
    // placeholder system while the node is being released.
    vga_delete_vga_rem_sys(sys, 1, 1, 0);
    sys = next;
  }
  // The placeholder is not reached by the walk over the tree and has to be deleted through its own
  // pointer.
  if (node->network_fake_rem_sys != nullptr) vga_delete_vga_rem_sys(node->network_fake_rem_sys, 1, 1, 0);
  // The walk stays on the top level; each deletion takes the entries below along, so the next top
  // entry is not affected.
  for (VGA_DIR *dir = first_of<VGA_DIR>(node->dir_top_tree); dir;) {
    VGA_DIR *next = next_of<VGA_DIR>(dir->leaf);
    vga_delete_vga_dir(dir);
    dir = next;
  }
  // Entries whose owners were never filed.
  while (VGA_DIR *dir = first_of<VGA_DIR>(node->dir_tree)) vga_delete_vga_dir(dir);
  delete_all<VGA_MODE_DEF>(node->mode_def_tree, vga_delete_vga_mode_def);
  for (VGA_LU62_TIMEOUT *t = first_of<VGA_LU62_TIMEOUT>(node->timeout_tree); t;) {
    VGA_LU62_TIMEOUT *next = next_of<VGA_LU62_TIMEOUT>(t->leaf);
    // The LUs and modes have gone, so the timeout must not look for a pointer back in them. A
    // timeout for a partner LU is expected to have null here anyway.
    t->resource = nullptr;
    vga_delete_vga_lu62_timeout(t);
    t = next;
  }
  for (VGA_COS *cos = first_of<VGA_COS>(node->cos_tree); cos;) {
    VGA_COS *next = next_of<VGA_COS>(cos->leaf);
    vga_delete_vga_cos(cos);
    cos = next;
  }
  delete_all<VGA_TP_DEF>(node->tp_def_tree, vga_delete_vga_tp_def);
  delete_all<VGA_TP_LOAD_INFO>(node->tp_load_tree, vga_delete_vga_tp_load_info);
  delete_all<VGA_ACCESS_LIST>(node->access_list_tree, vga_delete_vga_access_list);
  delete_all<VGA_CLSEC_DEF>(node->clsec_tree, vga_delete_vga_clsec_def);
  for (VGA_SLSEC_DEF *s = first_of<VGA_SLSEC_DEF>(node->slsec_tree); s;) {
    VGA_SLSEC_DEF *next = next_of<VGA_SLSEC_DEF>(s->leaf);
    // The owner LUs have gone: the record leaves the node's tree directly.
    remove_line(&node->slsec_viewer_root, &s->viewer, 0);
    clear_dialog(&s->gui_data.dialog);
    leave(&node->slsec_tree, &s->leaf);
    free_secret(s);
    s = next;
  }
  delete_all<VGA_TN_CLIENT>(node->tn_client_tree, vga_delete_vga_tn_client);
  delete_all<VGA_TN_ASSOC>(node->tn_assoc_tree, vga_delete_vga_tn_assoc);
  delete_all<VGA_TN_REDIRECT>(node->tn_redirect_tree, vga_delete_vga_tn_redirect);
  delete_all<VGA_MISTRA_APPCIP_SESS>(node->mistra_sess_tree, vga_delete_vga_mistra_appcip_sess);
  vga_delete_mistra_appcip_defaults(node);
  // Its parts of the domain pools (empty now that its LUs have gone).
  for (VGA_SYS_POOL *sys = first_of<VGA_SYS_POOL>(gvga_system->pool_tree); sys;
       sys = next_of<VGA_SYS_POOL>(sys->leaf)) {
    // The part is found by the node's name, so this runs while the node record still exists. The
    // domain pools themselves stay, as other nodes may have parts in them.
    if (VGA_POOL *part = static_cast<VGA_POOL *>(ntl_avl_find(&sys->node_pool_tree, node->name))) {
      if (part->node == node) vga_delete_vga_pool(part, 0);
    }
  }
}

}  // namespace

void vga_free_node_resources(VGA_NODE *node, NB_USHORT redraw, VGA_COMPLETION_PROC completion) {
  // Only in domain mode can a single node be let go. Otherwise the program shuts down as a whole,
  // and completion is not used on that path.
  if (domain_mode()) {
    vga_do_free_node_res(node, redraw, completion);
    return;
  }
  if (!vga_start_shutdown()) VGA_SET_EXIT(VGA_EXIT_ORDERLY, 0);
}

void vga_do_free_node_res(VGA_NODE *node, NB_USHORT redraw, VGA_COMPLETION_PROC completion) {
  if (node->gui_data.node_window != nullptr) vga_close_children(node->gui_data.node_window, 1, 1);
  V0_ASSERT(NB_EMPTY_LIST(node->rtp_conn_dialog_root_lqe));
  // The node leaves the domain tree before its records go, so that searches over the nodes no
  // longer meet it half released.
  leave(&gvga_system->node_tree, &node->leaf);
  // Once an exit code is set, no close or disconnect is queued and only the records are released.
  if (gvga_exit_code == 0) {
    if (node->tp_load_target != 0 &&
        !close_target(&node->tp_load_target, node->corr, vga_issue_close_file, vga_process_close_file)) {
      // The exit code has been set by close_target; the node's records are left as they are.
      return;
    }
    // The caller's completion goes with the disconnect, not with the closing of the file. For a
    // node without a connection it is not called from here.
    if (node->nof_target != 0 && !close_target(&node->nof_target, node->corr, vga_issue_disconnect_node,
                                                    completion ? completion : vga_process_disconnect_node)) {
      return;
    }
  }
  // The windows are told while the node and its records can still be read.
  VGA_WINDOW_CALL(node_leaving, node);
  remove_line(&gvga_system->system_viewer_root, &node->viewer, redraw);
  // The outer value is kept and put back, so that a release started within another does not end
  // the outer one's mark. While it is set, deleted LUs do not push the node's build on.
  VGA_NODE *const outer = releasing_node;
  releasing_node = node;
  release_node_records(node);
  releasing_node = outer;
  // The lists are destroyed after the records, because each record takes its own line out of them.
  vga_destroy_node_roots(node);
  free_record(node);
}

void vga_free_sna_net_resources(VGA_COMPLETION_PROC completion) {
  VGA_SYSTEM *system = gvga_system;
  if (system->net_file_target != 0 && gvga_exit_code == 0) {
    // The completion belongs to the close of the file; with no file open it is not called.
    if (!close_target(&system->net_file_target, system->corr, vga_issue_close_file,
                      completion ? completion : vga_no_action_callback)) return;
  }
  while (VGA_SNA_NET_NODE *entry = first_of<VGA_SNA_NET_NODE>(system->sna_net_tree)) vga_delete_sna_net_node(entry);
}

void vga_free_system_resources(VGA_COMPLETION_PROC completion) {
  VGA_SYSTEM *system = gvga_system;
  if (system->config_file_target != 0 && gvga_exit_code == 0) {
    if (!close_target(&system->config_file_target, system->corr, vga_issue_close_file,
                      completion ? completion : vga_no_action_callback)) return;
  }
  // Open dialogs under the user, RJE and CPI-C windows are closed before the records they show are
  // deleted.
  for (VGA_DIALOG_DESC *window : {system->gui_data.user_window, system->gui_data.rje_window,
                                  system->gui_data.cpic_window}) {
    if (window != nullptr) vga_close_children(window, 1, 1);
  }
  delete_all<VGA_CPIC>(system->cpic_tree, vga_delete_vga_cpic);
  bool lost = false;
  for (VGA_USER *user = first_of<VGA_USER>(system->user_tree); user;) {
    VGA_USER *next = next_of<VGA_USER>(user->leaf);
    // Only users marked as changed are searched for updates that were not passed on. This has to
    // happen before the user is deleted, since the message needs the names of session and user.
    if (user->marked_3270 >= 1 || user->marked_5250 > 0) {
      for (VGA_USER_SESSION *s = first_of<VGA_USER_SESSION>(user->session_tree); s;
           s = next_of<VGA_USER_SESSION>(s->leaf)) {
        if (!s->update_mark) continue;
        lost = true;
        // The loss is noted even when the log entry is held back, so the information box at the
        // end still appears.
        if (nba_exceptions_suppressed()) continue;
        const bool is_3270 = VGA_USER_SESSION_ENTRY::session_type::get(s->vcb) == 1;
        char text[VGA_VIEWER_TEXT_BUFFER_SIZE];
        // The two name fields have fixed widths, 8 for the session and 16 for the user, and are
        // passed with their lengths.
        vga_print_msg(text, sizeof text, vga_msg(is_3270 ? VMSG(272) : VMSG(273)), "cs cs", 8,
                      VGA_USER_SESSION_ENTRY::name::ptr(s->vcb), 16, VGA_USER_ENTRY::name::ptr(user->vcb));
        nba_pd_print_exception(VGA_PD_000A, 0, "s", text);
      }
    }
    vga_delete_vga_user(user, 0);
    user = next;
  }
  for (VGA_RJE_WKSTN *rje = first_of<VGA_RJE_WKSTN>(system->rje_tree); rje;) {
    VGA_RJE_WKSTN *next = next_of<VGA_RJE_WKSTN>(rje->leaf);
    if (rje->update_marks != 0) {
      lost = true;
      if (!nba_exceptions_suppressed()) {
        nba_pd_print_exception(VGA_PD_000A, 1, "ca", 4, VGA_RJE_WKSTN_ENTRY::name::ptr(rje->vcb));
      }
    }
    vga_delete_vga_rje_wkstn(rje, 0);
    rje = next;
  }
  // The configuration's master can no longer be relied on, so the node that had the role is shown
  // as a backup. The name is cleared after the search because the search needs it.
  if (VGA_NODE *master = static_cast<VGA_NODE *>(ntl_avl_find(&system->node_tree, system->master_name))) {
    master->server_role = VGA_ROLE_BACKUP;
    std::memset(system->master_name, 0, sizeof system->master_name);
    VGA_WINDOW_CALL(update_node_viewer, master);
  } else {
    std::memset(system->master_name, 0, sizeof system->master_name);
  }
  // One box stands for all lost updates, however many were logged, and it needs the main dialog to
  // appear over.
  if (lost && gvga_main_dialog != nullptr) {
    vga_display_info_dialog(gvga_main_dialog, VMSG(280), "masterupdatelost", nullptr, 0, "");
  }
}

void vga_destroy_data_structures() {
  VGA_SYSTEM *system = gvga_system;
  if (system == nullptr) return;
  // At exit nothing is closed or disconnected: only memory and handles go.
  while (VGA_NODE *node = first_of<VGA_NODE>(system->node_tree)) {
    // With both targets zero the release finds nothing to close or disconnect. It takes the node
    // out of the tree at its start, so the loop moves on to the next one.
    node->nof_target = 0;
    node->tp_load_target = 0;
    vga_do_free_node_res(node, 0, nullptr);
  }
  system->config_file_target = 0;
  system->net_file_target = 0;
  vga_free_system_resources(nullptr);
  vga_free_sna_net_resources(nullptr);
  // The pools follow the nodes: by now the nodes have removed their parts, and what is left is the
  // domain's own record of each pool.
  for (VGA_SYS_POOL *pool = first_of<VGA_SYS_POOL>(system->pool_tree); pool;) {
    VGA_SYS_POOL *next = next_of<VGA_SYS_POOL>(pool->leaf);
    vga_delete_vga_sys_pool(pool, 0);
    pool = next;
  }
  for (VGA_VIEWER_ROOT *root : {&system->system_viewer_root, &system->user_viewer_root, &system->cpic_viewer_root,
                                &system->rje_viewer_root, &system->pool_viewer_root}) {
    // These lists belong to the system record, so they are destroyed before it is freed and after
    // the lines in them have gone.
    vga_viewer_destroy_root(root);
  }
  // The hook is cleared only if it still holds this store's function, so that one set by others is
  // kept.
  if (gvga_viewer_is_placeholder == vga_is_placeholder_item) gvga_viewer_is_placeholder = nullptr;
  drop_handle(system->corr);
  std::free(system);
  // Null marks that there is no store; vga_dump_data and the name-clash check return at once then.
  gvga_system = nullptr;
}

// ================================================================ the walk over the store
namespace {
// Adds up what the walk meets. A handle counts only if it resolves back to the very address of its
// owner, so a stale or foreign handle shows as a difference between the totals.
struct Dump {
  VGA_DUMP_TOTALS totals{0, 0};
  void record(const void *record, NBA_HANDLE handle) {
    ++totals.records;
    // Types without a handle pass 0, so a remote session adds 1 to the records and nothing to the
    // handles.
    if (handle != 0 && nba_validate_handle(handle) == record) ++totals.handles;
  }
  void list(const VGA_VIEWER_ROOT &root) {
    // A list is part of its owner and adds to the handles only, not to the records.
    if (root.handle != 0 && nba_validate_handle(root.handle) == &root) ++totals.handles;
  }
};

// Every record of a tree, by the tree node it is filed with.
template <class T, class F>
void each(NTL_AVL_TREE &tree, NTL_AVL_NODE T::*leaf, F visit) {
  // The next record is read after the visit, so visit must not delete. The member pointer picks
  // the tree node, because a record can be filed in several trees through different members.
  for (T *r = first_of<T>(tree); r; r = next_of<T>(r->*leaf)) visit(r);
}

// The lists a node owns.
VGA_VIEWER_ROOT VGA_NODE::*const node_lists[] = {
    &VGA_NODE::connectivity_viewer_root, &VGA_NODE::lu_viewer_root,         &VGA_NODE::mode_viewer_root,
    &VGA_NODE::tp_def_viewer_root,       &VGA_NODE::tp_load_viewer_root,    &VGA_NODE::remote_viewer_root,
    &VGA_NODE::hpr_viewer_root,          &VGA_NODE::clsec_viewer_root,      &VGA_NODE::access_list_viewer_root,
    &VGA_NODE::slsec_viewer_root,        &VGA_NODE::tn_sess_viewer_root,    &VGA_NODE::tn_assoc_viewer_root,
    &VGA_NODE::tn_redirect_viewer_root,  &VGA_NODE::mistra_viewer_root,
};

void dump_port(Dump &d, VGA_PORT *port) {
  d.record(port, port->corr);
  // The PU on a link station is not counted here, as dump_node counts PUs from the node's own
  // trees.
  each<VGA_LS>(port->ls_tree, &VGA_LS::leaf, [&](VGA_LS *ls) { d.record(ls, ls->corr); });
}

// Serves the systems of the tree and the placeholder system alike.
void dump_rem_sys(Dump &d, VGA_REM_SYS *sys) {
  d.record(sys, sys->corr);
  each<VGA_REM_PLU>(sys->remote_plu_tree, &VGA_REM_PLU::leaf, [&](VGA_REM_PLU *plu) {
    d.record(plu, plu->corr);
    each<VGA_REM_SESS>(plu->sess_tree, &VGA_REM_SESS::leaf, [&](VGA_REM_SESS *sess) { d.record(sess, 0); });
  });
}

void dump_node(Dump &d, VGA_NODE *node) {
  d.record(node, node->corr);
  for (VGA_VIEWER_ROOT VGA_NODE::*root : node_lists) d.list(node->*root);
  // Connectivity: DLCs with their ports and link stations, the placeholder
  // ports (each with a DLC of its own), PUs, connection networks, templates,
  // primary lines, RTP connections.
  each<VGA_DLC>(node->dlc_tree, &VGA_DLC::leaf, [&](VGA_DLC *dlc) {
    d.record(dlc, dlc->corr);
    each<VGA_PORT>(dlc->port_tree, &VGA_PORT::leaf, [&](VGA_PORT *port) { dump_port(d, port); });
  });
  // The placeholder ports are in no DLC's tree, so they are visited here, each with its own DLC as
  // a further record.
  for (VGA_PORT *fake : {node->dlur_fake_port, node->primary_line_fake_port}) {
    if (fake == nullptr) continue;
    if (fake->parent != nullptr) d.record(fake->parent, fake->parent->corr);
    dump_port(d, fake);
  }
  // The LUs under a local PU are left out: its dependent LUs 6.2 are met in the node's LU tree,
  // its LUs 0 to 3 in the domain's.
  each<VGA_LOCAL_PU>(node->local_pu_tree, &VGA_LOCAL_PU::leaf, [&](VGA_LOCAL_PU *pu) { d.record(pu, pu->corr); });
  each<VGA_DOWN_PU>(node->down_pu_tree, &VGA_DOWN_PU::leaf, [&](VGA_DOWN_PU *pu) {
    d.record(pu, pu->corr);
    each<VGA_DOWN_LU>(pu->lu_tree, &VGA_DOWN_LU::leaf, [&](VGA_DOWN_LU *lu) { d.record(lu, lu->corr); });
  });
  each<VGA_CN>(node->cn_tree, &VGA_CN::leaf, [&](VGA_CN *cn) { d.record(cn, cn->corr); });
  each<VGA_DSPU_TEMPLATE>(node->dspu_template_tree, &VGA_DSPU_TEMPLATE::leaf, [&](VGA_DSPU_TEMPLATE *t) {
    d.record(t, t->corr);
    // The list member holds something only while with_root is set.
    if (t->with_root) d.list(t->viewer_root);
    each<VGA_DSLU_TEMPLATE>(t->dslu_tree, &VGA_DSLU_TEMPLATE::leaf, [&](VGA_DSLU_TEMPLATE *r) { d.record(r, r->corr); });
  });
  each<VGA_PRIMARY_LINE>(node->primary_line_tree, &VGA_PRIMARY_LINE::leaf, [&](VGA_PRIMARY_LINE *line) {
    d.record(line, line->corr);
    each<VGA_PRIMARY_LU0>(line->lu0_tree, &VGA_PRIMARY_LU0::leaf, [&](VGA_PRIMARY_LU0 *lu) { d.record(lu, lu->corr); });
  });
  each<VGA_RTP_CONN>(node->rtp_conn_tree, &VGA_RTP_CONN::leaf, [&](VGA_RTP_CONN *c) { d.record(c, c->corr); });
  // Local LUs 6.2 with what hangs under them (the LUs 0 to 3 are the domain's).
  each<VGA_LU62>(node->lu62_tree, &VGA_LU62::leaf, [&](VGA_LU62 *lu) {
    d.record(lu, lu->corr);
    each<VGA_LS_ROUTING>(lu->ls_routing_tree, &VGA_LS_ROUTING::leaf, [&](VGA_LS_ROUTING *r) { d.record(r, r->corr); });
    each<VGA_PLU>(lu->plu_tree, &VGA_PLU::leaf, [&](VGA_PLU *plu) {
      d.record(plu, plu->corr);
      each<VGA_MODE>(plu->mode_tree, &VGA_MODE::leaf, [&](VGA_MODE *mode) { d.record(mode, mode->corr); });
    });
    each<VGA_TP>(lu->tp_tree, &VGA_TP::leaf, [&](VGA_TP *tp) { d.record(tp, tp->corr); });
  });
  // Partners, the directory, modes, timeouts and classes of service.
  each<VGA_REM_SYS>(node->rem_sys_tree, &VGA_REM_SYS::leaf, [&](VGA_REM_SYS *sys) { dump_rem_sys(d, sys); });
  if (node->network_fake_rem_sys != nullptr) dump_rem_sys(d, node->network_fake_rem_sys);
  // The flat tree is used, not the one of top entries, so end nodes and LUs are met without
  // descending and none is counted twice.
  each<VGA_DIR>(node->dir_tree, &VGA_DIR::dir_leaf, [&](VGA_DIR *dir) { d.record(dir, dir->corr); });
  each<VGA_MODE_DEF>(node->mode_def_tree, &VGA_MODE_DEF::leaf, [&](VGA_MODE_DEF *m) { d.record(m, m->corr); });
  each<VGA_LU62_TIMEOUT>(node->timeout_tree, &VGA_LU62_TIMEOUT::leaf, [&](VGA_LU62_TIMEOUT *t) { d.record(t, t->corr); });
  each<VGA_COS>(node->cos_tree, &VGA_COS::leaf, [&](VGA_COS *cos) {
    d.record(cos, cos->corr);
    each<VGA_COS_NODE_ROW>(cos->node_row_tree, &VGA_COS_NODE_ROW::leaf, [&](VGA_COS_NODE_ROW *r) { d.record(r, r->corr); });
    each<VGA_COS_TG_ROW>(cos->tg_row_tree, &VGA_COS_TG_ROW::leaf, [&](VGA_COS_TG_ROW *r) { d.record(r, r->corr); });
  });
  // Services, security, the TN server and Mistra sessions.
  each<VGA_TP_DEF>(node->tp_def_tree, &VGA_TP_DEF::leaf, [&](VGA_TP_DEF *tp) { d.record(tp, tp->corr); });
  each<VGA_TP_LOAD_INFO>(node->tp_load_tree, &VGA_TP_LOAD_INFO::leaf, [&](VGA_TP_LOAD_INFO *tp) { d.record(tp, tp->corr); });
  each<VGA_ACCESS_LIST>(node->access_list_tree, &VGA_ACCESS_LIST::leaf, [&](VGA_ACCESS_LIST *list) {
    d.record(list, list->corr);
    each<VGA_SECURITY_USER>(list->user_tree, &VGA_SECURITY_USER::leaf, [&](VGA_SECURITY_USER *u) { d.record(u, u->corr); });
  });
  each<VGA_CLSEC_DEF>(node->clsec_tree, &VGA_CLSEC_DEF::leaf, [&](VGA_CLSEC_DEF *c) { d.record(c, c->corr); });
  each<VGA_SLSEC_DEF>(node->slsec_tree, &VGA_SLSEC_DEF::leaf, [&](VGA_SLSEC_DEF *s) { d.record(s, s->corr); });
  each<VGA_TN_CLIENT>(node->tn_client_tree, &VGA_TN_CLIENT::leaf, [&](VGA_TN_CLIENT *client) {
    d.record(client, 0);
    each<VGA_TN_SESS>(client->sess_tree, &VGA_TN_SESS::leaf, [&](VGA_TN_SESS *s) { d.record(s, s->corr); });
  });
  each<VGA_TN_ASSOC>(node->tn_assoc_tree, &VGA_TN_ASSOC::leaf, [&](VGA_TN_ASSOC *a) { d.record(a, a->corr); });
  each<VGA_TN_REDIRECT>(node->tn_redirect_tree, &VGA_TN_REDIRECT::leaf, [&](VGA_TN_REDIRECT *r) { d.record(r, r->corr); });
  each<VGA_MISTRA_APPCIP_SESS>(node->mistra_sess_tree, &VGA_MISTRA_APPCIP_SESS::leaf,
                               [&](VGA_MISTRA_APPCIP_SESS *s) { d.record(s, 0); });
}
}  // namespace

// Changes nothing in the store. Without a store both totals are zero.
VGA_DUMP_TOTALS vga_dump_data() {
  Dump d;
  VGA_SYSTEM *system = gvga_system;
  if (system == nullptr) return d.totals;
  d.record(system, system->corr);
  for (const VGA_VIEWER_ROOT *root : {&system->system_viewer_root, &system->user_viewer_root,
                                      &system->cpic_viewer_root, &system->rje_viewer_root, &system->pool_viewer_root}) {
    d.list(*root);
  }
  each<VGA_NODE>(system->node_tree, &VGA_NODE::leaf, [&](VGA_NODE *node) { dump_node(d, node); });
  each<VGA_SNA_NET_NODE>(system->sna_net_tree, &VGA_SNA_NET_NODE::leaf, [&](VGA_SNA_NET_NODE *s) { d.record(s, 0); });
  each<VGA_USER>(system->user_tree, &VGA_USER::leaf, [&](VGA_USER *user) {
    d.record(user, user->corr);
    each<VGA_USER_SESSION>(user->session_tree, &VGA_USER_SESSION::leaf, [&](VGA_USER_SESSION *s) { d.record(s, s->corr); });
  });
  each<VGA_CPIC>(system->cpic_tree, &VGA_CPIC::leaf, [&](VGA_CPIC *c) { d.record(c, c->corr); });
  each<VGA_RJE_WKSTN>(system->rje_tree, &VGA_RJE_WKSTN::leaf, [&](VGA_RJE_WKSTN *r) { d.record(r, r->corr); });
  // Every LU 0 to 3 of every node is in the domain's LU tree.
  each<VGA_LU03>(system->lu_tree, &VGA_LU03::leaf, [&](VGA_LU03 *lu) { d.record(lu, lu->corr); });
  // Each pool counts once for the domain and once more for each node's part. Its LUs are not
  // visited here, as they would be counted a second time.
  each<VGA_SYS_POOL>(system->pool_tree, &VGA_SYS_POOL::leaf, [&](VGA_SYS_POOL *pool) {
    d.record(pool, pool->corr);
    each<VGA_POOL>(pool->node_pool_tree, &VGA_POOL::leaf, [&](VGA_POOL *part) { d.record(part, part->corr); });
  });
  return d.totals;
}
