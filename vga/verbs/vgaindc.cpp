// Status indications of DLCs, ports, link stations, local, DLUR and
// downstream PUs, with the single-port query after a port becomes active and
// the chain that loads a dynamic link station with its downstream LUs.
#include <cstring>

#include "platform/base/nba.h"
#include "nof/vganap.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vgaindi.h"
#include "vga/verbs/vganofbdc.h"
#include "vga/verbs/vganofbdl.h"
#include "vga/verbs/vganofqy.h"
#include "nof/vgavcbin.h"

namespace {
// The cast isn't checked: T has to be the record type that the tree really holds. A null result
// means that the key isn't there.
template <class T>
T *find_in(NTL_AVL_TREE &tree, const void *key) {
  return static_cast<T *>(ntl_avl_find(&tree, key));
}
}  // namespace

// ---------------------------------------------------------------- DLC
void vga_process_dlc_ind(VGA_NODE *node, VERB_CONTROL_BLOCK *vcb) {
  if (vcb->opcode != NAP_DLC_INDICATION) v0_assert(__FILE__, __LINE__, "vcb->opcode == NAP_DLC_INDICATION");
  // Indications have been lost, so this one alone can't bring the store up to date. A check of all
  // the DLCs is started instead and the other fields are ignored. The handlers below do the same
  // for their own kind of record.
  if (VGA_DLC_IND::data_lost::get(vcb) == 1) {
    vga_start_check_dlc(node);
    return;
  }
  char name[8];
  VGA_DLC_IND::name::get(vcb, name);
  VGA_DLC *dlc = find_in<VGA_DLC>(node->dlc_tree, name);
  if (dlc == nullptr) {
    // An unknown DLC is reported only while this start-up flag is 0. In either case the indication
    // is dropped and no record is made.
    if (node->startup_flags[8] == 0) vga_missing_owner_ca(8, vcb->opcode, 8, name);
    return;
  }
  // Any value of deactivated other than 1 counts as active.
  VGA_DLC_ENTRY::state::set(dlc->vcb, VGA_DLC_IND::deactivated::get(vcb) == 1 ? 0 : 1);
}

// ---------------------------------------------------------------- port
void vga_process_port_ind(VGA_NODE *node, VERB_CONTROL_BLOCK *vcb) {
  if (vcb->opcode != NAP_PORT_INDICATION) v0_assert(__FILE__, __LINE__, "vcb->opcode == NAP_PORT_INDICATION");
  if (VGA_PORT_IND::data_lost::get(vcb) == 1) {
    vga_start_check_port(node);
    return;
  }
  char name[8];
  VGA_PORT_IND::name::get(vcb, name);
  VGA_PORT *port = find_in<VGA_PORT>(node->port_tree, name);
  if (port == nullptr) {
    if (node->startup_flags[9] == 0) vga_missing_owner_ca(17, vcb->opcode, 8, name);
    return;
  }
  const NB_UCHAR active = VGA_PORT_IND::deactivated::get(vcb) == 1 ? 0 : 1;
  // A repeated indication with the same state causes no redraw, but an active one still leads to
  // the query below.
  if (VGA_PORT_ENTRY::state::get(port->vcb) != active) {
    VGA_PORT_ENTRY::state::set(port->vcb, active);
    vga_ind_redraw_port(port, 1);
  }
  // The indication carries only the state, so the port's details are fetched with a query. It
  // takes the node's corr rather than a pointer, and vga_check_one_port uses that to find the node
  // again when the reply arrives. Failure to issue the query is fatal.
  if (active && !vga_issue_query_port(node, nullptr, port->name, NAP_DETAIL, node->corr, vga_check_one_port)) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
  }
}

void vga_check_one_port(VGA_WORK *work) {
  VERB_CONTROL_BLOCK *vcb = static_cast<VERB_CONTROL_BLOCK *>(work->vcb);
  if (vcb->opcode != NAP_QUERY_PORT) v0_assert(__FILE__, __LINE__, "work->vcb->opcode == NAP_QUERY_PORT");
  // The node may have gone while the query was under way, in which case the reply is dropped.
  VGA_NODE *node = vga_node_of_handle(work->corr);
  if (node == nullptr) return;
  if (vcb->primary_rc == VGA_RC_UNSUCCESSFUL && vcb->secondary_rc == VGA_SEC_TARGET_LOST) return;
  VGA_PORT *last = nullptr;
  (void)vga_process_query_port(node, vcb, &last);
}

// ---------------------------------------------------------------- PUs
void vga_process_pu_ind(VGA_NODE *node, VERB_CONTROL_BLOCK *vcb) {
  if (vcb->opcode != NAP_PU_INDICATION) v0_assert(__FILE__, __LINE__, "vcb->opcode == NAP_PU_INDICATION");
  if (VGA_PU_IND::data_lost::get(vcb) == 1) {
    vga_start_check_pu(node);
    return;
  }
  VGA_LOCAL_PU *pu = find_in<VGA_LOCAL_PU>(node->local_pu_tree, VGA_PU_IND::pu_name::ptr(vcb));
  if (pu == nullptr) return;
  const NB_UCHAR state = VGA_PU_IND::state::get(vcb);
  // Worked out before the fields are overwritten. A pending PU is redrawn even when its state is
  // the same, because clearing the pending mark is itself a change. A new host attachment alone
  // causes no redraw.
  const bool changed = pu->pending != 0 || VGA_PU_ENTRY::state::get(pu->vcb) != state;
  VGA_PU_ENTRY::state::set(pu->vcb, state);
  VGA_PU_ENTRY::host_attachment::set(pu->vcb, VGA_PU_IND::host_attachment::get(vcb));
  pu->pending = 0;
  if (changed) vga_ind_redraw_local_pu(pu);
}

void vga_process_dlur_pu_ind(VGA_NODE *node, VERB_CONTROL_BLOCK *vcb) {
  if (vcb->opcode != NAP_DLUR_PU_INDICATION) v0_assert(__FILE__, __LINE__, "vcb->opcode == NAP_DLUR_PU_INDICATION");
  if (VGA_DLUR_PU_IND::data_lost::get(vcb) == 1) {
    vga_start_check_dlur_pu(node);
    return;
  }
  VGA_LOCAL_PU *pu = find_in<VGA_LOCAL_PU>(node->local_pu_tree, VGA_DLUR_PU_IND::pu_name::ptr(vcb));
  if (pu == nullptr) return;
  // The code below writes to dlur_data, so the PU must be one attached through DLUR.
  if (VGA_PU_ENTRY::host_attachment::get(pu->vcb) != NAP_DLUR_ATTACHED) {
    v0_assert(__FILE__, __LINE__, "this_pu->vcb.host_attachment == NAP_DLUR_ATTACHED");
  }
  const NB_UCHAR session = VGA_DLUR_PU_IND::dlus_session::get(vcb);
  // The PU's state keeps only active or not, while dlur_pu_status keeps the full value. A session
  // value of 2, for example, gives state 0 and status 2.
  const NB_UCHAR flag = session == 1 ? 1 : 0;
  // Must come before the writes below, which would make the old and new values equal. The PU id,
  // location and DLUS name are stored too, but a change in them alone causes no redraw.
  const bool changed = pu->pending != 0 || VGA_PU_ENTRY::state::get(pu->vcb) != flag ||
                       VGA_DLUR_PU_ENTRY::dlur_pu_status::get(pu->dlur_data) != session ||
                       VGA_DLUR_PU_ENTRY::dlur_pu_substate::get(pu->dlur_data) != VGA_DLUR_PU_IND::byte45::get(vcb);
  VU32<VGA_DLUR_PU_ENTRY::pu_id::off>::set(pu->dlur_data, VGA_DLUR_PU_IND::value22::get(vcb));
  VGA_DLUR_PU_ENTRY::pu_location::set(pu->dlur_data, VGA_DLUR_PU_IND::byte26::get(vcb));
  VGA_DLUR_PU_ENTRY::active_dlus_name::set(pu->dlur_data, VGA_DLUR_PU_IND::dlus_name::ptr(vcb));
  VGA_DLUR_PU_ENTRY::dlur_pu_status::set(pu->dlur_data, session);
  VGA_DLUR_PU_ENTRY::dlur_pu_substate::set(pu->dlur_data, VGA_DLUR_PU_IND::byte45::get(vcb));
  pu->pending = 0;
  if (changed) vga_ind_redraw_local_pu(pu);
}

// ---------------------------------------------------------------- link stations
// The kept state and activation bits a link station takes from an
// indication's new state; false: the state stays as it is.
bool vga_ls_state_from_indication(NB_UCHAR new_state, unsigned char *kept) {
  // Starts from the kept bits, so each case changes only the bits it names.
  NB_UCHAR activation = VGA_LS_ENTRY::activation::get(kept);
  NB_UCHAR state;
  switch (new_state) {
    case VGA_LS_IND_STARTING: state = 2; break;
    case VGA_LS_IND_FAILED: state = 0; activation &= static_cast<NB_UCHAR>(~0x01); break;
    case VGA_LS_IND_STOPPING: state = 8; break;
    case VGA_LS_IND_REFUSED: state = 0x10; break;
    case VGA_LS_IND_STOPPED: state = 0; break;
    case VGA_LS_IND_ACTIVE:
      state = 1;
      // With on_demand 1 and no_remote_activation 0, an activation of 0 becomes 0x03. A later
      // failure or reset clears only bit 0x01 and leaves 0x02.
      if (VGA_LS_ENTRY::on_demand::get(kept) == 1) activation |= 0x01;
      if (VGA_LS_ENTRY::no_remote_activation::get(kept) == 0) activation |= 0x02;
      break;
    case VGA_LS_IND_RESET: state = 0; activation &= static_cast<NB_UCHAR>(~0x01); break;
    // Returns before either field is written, so an unknown state leaves the record untouched.
    default: return false;
  }
  VGA_LS_ENTRY::state::set(kept, state);
  VGA_LS_ENTRY::activation::set(kept, activation);
  return true;
}

void vga_process_ls_ind(VGA_NODE *node, VERB_CONTROL_BLOCK *vcb) {
  if (vcb->opcode != NAP_LS_INDICATION) v0_assert(__FILE__, __LINE__, "vcb->opcode == NAP_LS_INDICATION");
  if (VGA_LS_IND::data_lost::get(vcb) == 1) {
    vga_start_check_ls(node);
    return;
  }
  char name[8];
  VGA_LS_IND::ls_name::get(vcb, name);
  VGA_LS *ls = find_in<VGA_LS>(node->ls_tree, name);
  const NB_UCHAR new_state = VGA_LS_IND::new_state::get(vcb);
  if (ls == nullptr) {
    // A link station the store doesn't know is worth reading only when it has become active. The
    // reply goes to vga_build_implicit_ls, which adds it. Other states of an unknown station are
    // ignored.
    if (new_state == VGA_LS_IND_ACTIVE &&
        !vga_issue_query_ls(node, nullptr, name, NAP_DETAIL, node->corr, vga_build_implicit_ls)) {
      // Only recorded: the link station is read with the next refresh.
      vga_missing_owner_es(11, vcb->opcode, name);
    }
    return;
  }
  // Kept for the redraw test at the end, since the next call may overwrite the state.
  const NB_UCHAR old_state = VGA_LS_ENTRY::state::get(ls->vcb);
  (void)vga_ls_state_from_indication(new_state, ls->vcb);
  VGA_LS_ENTRY::active_sessions::set(ls->vcb, VGA_LS_IND::active_sessions::get(vcb));
  VGA_LS_ENTRY::adjacent_cp_name::set(ls->vcb, VGA_LS_IND::adjacent_cp_name::ptr(vcb));
  VGA_LS_ENTRY::adjacent_node_type::set(ls->vcb, VGA_LS_IND::adjacent_node_type::get(vcb));
  VGA_LS_ENTRY::tg_number::set(ls->vcb, VGA_LS_IND::tg_number::get(vcb));
  if (VGA_LS_IND::removed::get(vcb) == 1) {
    if (VGA_PU *pu = ls->pu_entry) {
      const NB_UCHAR adj = VGA_LS_ENTRY::adjacent_cp_type::get(ls->vcb);
      // A host link is expected to have a local PU, and any other link a downstream PU. Only a PU
      // of the matching kind is set inactive, but pending is cleared for either.
      const bool host = adj == NAP_HOST_XID3 || adj == VGA_HOST_XID0 || VGA_LS_ENTRY::host_link::get(ls->vcb) == 1;
      if (host && pu->pu_type == VGA_PU_TYPE_LOCAL) {
        VGA_PU_ENTRY::state::set(static_cast<VGA_LOCAL_PU *>(pu)->vcb, 0);
      } else if (!host && pu->pu_type == VGA_PU_TYPE_DOWN) {
        VGA_PU_ENTRY::state::set(static_cast<VGA_DOWN_PU *>(pu)->vcb, 0);
      }
      pu->pending = 0;
    }
    // A dynamic link station doesn't outlast its removal. The return must follow at once, because
    // the code below would still read ls. A defined station stays in the store with its new state.
    if (VGA_LS_ENTRY::dynamic::get(ls->vcb) == 1) {
      vga_delete_vga_ls(ls, 1);
      return;
    }
  }
  if (VGA_LS_ENTRY::state::get(ls->vcb) != old_state) vga_ind_redraw_ls(ls);
}

// Handles the replies of the whole chain: first the link station, then its downstream LUs page by
// page, each query naming this procedure as its callback. work->corr is the node's handle for the
// first reply and the downstream PU's for the later ones. A reply that isn't NAP_OK ends the chain
// quietly.
void vga_build_implicit_ls(VGA_WORK *work) {
  VERB_CONTROL_BLOCK *vcb = static_cast<VERB_CONTROL_BLOCK *>(work->vcb);
  if (vcb->primary_rc != NAP_OK) return;
  if (vcb->opcode == NAP_QUERY_LS) {
    VGA_NODE *node = vga_node_of_handle(work->corr);
    if (node == nullptr) return;
    VGA_LS *ls = nullptr;
    if (!vga_process_query_ls(node, vcb, &ls) || ls == nullptr) return;
    // Only a station that offers downstream PU services, and whose PU is a downstream one, has LUs
    // to load.
    if (VGA_LS_ENTRY::dspu_services::get(ls->vcb) != 0 && ls->pu_entry != nullptr &&
        ls->pu_entry->pu_type == VGA_PU_TYPE_DOWN) {
      if (!vga_issue_query_down_lu(static_cast<VGA_DOWN_PU *>(ls->pu_entry), nullptr, NAP_DETAIL,
                                   vga_build_implicit_ls)) {
        VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
      }
    }
    return;
  }
  if (vcb->opcode == NAP_QUERY_DOWNSTREAM_LU) {
    // The PU may have been deleted while the query was under way, so its handle is checked before
    // use and a stale one ends the chain.
    VGA_DOWN_PU *pu = static_cast<VGA_DOWN_PU *>(nba_validate_handle(work->corr));
    if (pu == nullptr) return;
    VGA_DOWN_LU *last = nullptr;
    if (!vga_process_query_down_lu(pu, vcb, &last)) return;
    // The next page is asked for only if the list says there is more and this page has a last
    // entry to continue from. An empty page therefore ends the chain.
    if (vga_list_has_more(vcb) && vga_last_list_entry(vcb) != nullptr &&
        !vga_issue_query_next_page(work, vga_build_implicit_ls)) {
      VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    }
    return;
  }
  v0_assert(__FILE__, __LINE__, "FALSE");
}

// ---------------------------------------------------------------- downstream PUs
void vga_process_down_pu_ind(VGA_NODE *node, VERB_CONTROL_BLOCK *vcb) {
  if (vcb->opcode != NAP_DOWNSTREAM_PU_INDICATION) {
    v0_assert(__FILE__, __LINE__, "vcb->opcode == NAP_DOWNSTREAM_PU_INDICATION");
  }
  if (VGA_DOWN_PU_IND::data_lost::get(vcb) == 1) {
    vga_start_check_down_pu(node);
    return;
  }
  VGA_DOWN_PU *pu = find_in<VGA_DOWN_PU>(node->down_pu_tree, VGA_DOWN_PU_IND::pu_name::ptr(vcb));
  if (pu == nullptr) {
    // An unknown downstream PU is created from the indication. Its state starts at 0, so the
    // comparison below finds a change if the indication reports any other state, and the new PU is
    // then shown.
    unsigned char entry[VGA_PU_ENTRY::size] = {};
    VGA_PU_ENTRY::overlay_size::set(entry, VGA_PU_ENTRY::size);
    VGA_PU_ENTRY::pu_name::set(entry, VGA_DOWN_PU_IND::pu_name::ptr(vcb));
    VGA_PU_ENTRY::ls_name::set(entry, VGA_DOWN_PU_IND::ls_name::ptr(vcb));
    VGA_PU_ENTRY::state::set(entry, 0);
    VGA_PU_ENTRY::dspu_services::set(entry, VGA_DOWN_PU_IND::dspu_services::get(vcb));
    VGA_DOWN_PU *made = vga_init_vga_down_pu(node, entry);
    if (made == nullptr) {
      VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
      return;
    }
    // Work goes on with the record that the insertion returns, not with made. Null means that
    // there is nothing to update.
    pu = vga_insert_vga_down_pu(made, node);
    if (pu == nullptr) return;
  }
  const NB_UCHAR state = VGA_DOWN_PU_IND::state::get(vcb);
  const bool changed = pu->pending != 0 || VGA_PU_ENTRY::state::get(pu->vcb) != state;
  VGA_PU_ENTRY::state::set(pu->vcb, state);
  VGA_PU_ENTRY::dspu_services::set(pu->vcb, VGA_DOWN_PU_IND::dspu_services::get(vcb));
  pu->pending = 0;
  if (!changed) return;
  if (pu->ls_entry == nullptr) {
    v0_assert(__FILE__, __LINE__, "this_pu->ls_entry != NULL");
    return;
  }
  // The change is shown by redrawing the PU's link station, which is why a PU without one can't go
  // further.
  vga_ind_redraw_ls(pu->ls_entry);
  vga_ind_buttons_if_selected(node, nullptr, VGA_VIEWER_DOWN_LU);
}
