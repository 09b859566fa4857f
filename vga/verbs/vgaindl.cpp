// Status indications of LUs 0 to 3, dependent local LUs 6.2, downstream LUs,
// partner LUs, modes with their sessions, directory entries and Mistra
// APPC-over-IP sessions, with the detail query of an LU 0 to 3 whose
// application connection started.
#include <cstring>

#include "platform/base/nba.h"
#include "nof/vganap.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vgaindi.h"
#include "vga/verbs/vganofqy.h"
#include "nof/vgavcbin.h"

namespace {
// Applies LU, partner, mode, directory and Mistra session indications to the stored records of a
// node. An indication that reports lost data starts a refresh check instead of a single update;
// otherwise the owner is looked up and the record is changed, created or deleted. Session counts
// of modes are also summed on their LU 6.2 and, for partners owned by another node, on the remote
// system and partner records, so these must change together. An LU 0 to 3 whose application
// connection starts is completed later by vga_process_lu03_user, with user_query_pending joining
// the two steps.
template <class T>
T *find_in(NTL_AVL_TREE &tree, const void *key) {
  return static_cast<T *>(ntl_avl_find(&tree, key));
}

// An LU 0 to 3 of a PU's LU tree, which also holds dependent LUs 6.2: a
// record of another type counts as not found.
VGA_LU03 *lu03_in(VGA_LOCAL_PU *pu, const void *name) {
  void *r = ntl_avl_find(&pu->lu_tree, name);
  if (r == nullptr || static_cast<VGA_DEPLU *>(r)->lu_type != VGA_DEPLU_TYPE_LU03) return nullptr;
  return static_cast<VGA_LU03 *>(r);
}
// Counterpart of lu03_in for the same mixed tree: the type is checked before the cast, so an LU 0
// to 3 with this name gives null.
VGA_LU62 *lu62_in(VGA_LOCAL_PU *pu, const void *name) {
  void *r = ntl_avl_find(&pu->lu_tree, name);
  if (r == nullptr || static_cast<VGA_DEPLU *>(r)->lu_type != VGA_DEPLU_TYPE_LU62) return nullptr;
  return static_cast<VGA_LU62 *>(r);
}

// A nonzero NAU address makes an LU 6.2 dependent; the partner and mode handlers treat the two
// kinds differently.
bool dependent(const VGA_LU62 *lu) { return VGA_LU62_ENTRY::nau_address::get(lu->vcb) != 0; }

void check_partners_of_node(VGA_NODE *node) {
  for (VGA_LU62 *lu = static_cast<VGA_LU62 *>(AVL_FIRST(node->lu62_tree)); lu;) {
    // The successor is fetched before the check starts, so the walk does not read lu after that
    // call.
    VGA_LU62 *next = static_cast<VGA_LU62 *>(ntl_avl_next(&lu->leaf));
    vga_start_check_lu62(lu);
    lu = next;
  }
}

// The count is unsigned and stops at 0: taking 5 from 3 gives 0 instead of wrapping to a huge
// number.
void take_sessions(VGA_LU62 *lu, NB_ULONG count) {
  lu->act_sess_count = lu->act_sess_count > count ? lu->act_sess_count - count : 0;
}
}  // namespace

// ---------------------------------------------------------------- LU 0 to 3
void vga_process_lu03_ind(VGA_NODE *node, VERB_CONTROL_BLOCK *vcb) {
  using I = VGA_LU03_IND;
  using E = VGA_LU03_ENTRY;
  if (vcb->opcode != NAP_LU_0_TO_3_INDICATION) {
    v0_assert(__FILE__, __LINE__, "vcb->opcode == NAP_LU_0_TO_3_INDICATION");
  }
  // With data lost, the other fields are not used; the check rereads the node's LUs 0 to 3 page by
  // page.
  if (I::data_lost::get(vcb) == 1) {
    vga_start_check_lu03(node);
    return;
  }
  VGA_LOCAL_PU *pu = find_in<VGA_LOCAL_PU>(node->local_pu_tree, I::pu_name::ptr(vcb));
  if (pu == nullptr) {
    // The missing owner is recorded only while this startup flag is 0; otherwise the indication is
    // dropped silently. The LU lookup below does the same with bit 0x01 of the PU's startup
    // status.
    if (node->startup_flags[1] == 0) vga_missing_owner_es(13, vcb->opcode, I::pu_name::ptr(vcb));
    return;
  }
  VGA_LU03 *lu = lu03_in(pu, I::lu_name::ptr(vcb));
  if (lu == nullptr) {
    if ((pu->startup_status & 0x01) == 0) vga_missing_owner_es(12, vcb->opcode, I::lu_name::ptr(vcb));
    return;
  }
  // While the detail query is out, further indications for this LU are ignored; the reply brings
  // the state that will be stored.
  if (lu->user_query_pending) return;
  const NB_UCHAR sscp = I::sscp_active::get(vcb), appl = I::appl_conn_active::get(vcb),
                 plu = I::plu_active::get(vcb);
  // Both comparisons need the old values, so they come before anything is written to the record.
  const bool appl_changed = E::appl_conn_active::get(lu->vcb) != appl;
  const bool changed = appl_changed || E::sscp_active::get(lu->vcb) != sscp || E::plu_active::get(lu->vcb) != plu;
  if (appl_changed && appl == 1) {
    // The connection's details come with the LU's detail query.
    if (!vga_issue_query_lu03(pu, lu, NAP_DETAIL, 1, vga_process_lu03_user)) {
      VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
      return;
    }
    // Set only once the query has been issued. The new state is deliberately not stored on this
    // path: the record keeps its old connection state until the reply arrives, which
    // vga_process_lu03_user asserts.
    lu->user_query_pending = 1;
    return;
  }
  if (appl_changed) {
    // The connection ended: the user and the pool let the LU go first, while
    // the user data that keys its status line is still there.
    vga_update_user_sessions(lu, 0);
    E::user_data::fill(lu->vcb, 0);
    vga_update_pool_lu(lu, 0);
  }
  E::sscp_active::set(lu->vcb, sscp);
  E::appl_conn_active::set(lu->vcb, appl);
  E::plu_active::set(lu->vcb, plu);
  if (changed) vga_ind_redraw_lu03(lu);
}

// Completes the step begun by vga_process_lu03_ind: it stores the queried details and then
// attaches the LU to its user and pool.
void vga_process_lu03_user(VGA_WORK *work) {
  using E = VGA_LU03_ENTRY;
  VERB_CONTROL_BLOCK *vcb = static_cast<VERB_CONTROL_BLOCK *>(work->vcb);
  if (vcb->opcode != NAP_QUERY_LU_0_TO_3) v0_assert(__FILE__, __LINE__, "vcb->opcode == NAP_QUERY_LU_0_TO_3");
  // The LU may have been deleted while the query was out, so the handle is validated and the
  // record type checked before the cast.
  void *r = work->corr ? nba_validate_handle(work->corr) : nullptr;
  if (r == nullptr || static_cast<VGA_DEPLU *>(r)->lu_type != VGA_DEPLU_TYPE_LU03) return;
  VGA_LU03 *lu = static_cast<VGA_LU03 *>(r);
  if (!lu->user_query_pending) return;
  // Cleared before the return code is examined; otherwise a failed query would leave the flag set
  // and vga_process_lu03_ind would ignore this LU from then on.
  lu->user_query_pending = 0;
  if (E::appl_conn_active::get(lu->vcb) == 1) {
    v0_assert(__FILE__, __LINE__, "this_lu->vcb.det_data.appl_conn_active != NAP_YES");
  }
  if (vcb->primary_rc != NAP_OK) return;
  VGA_ENTRY_WALK walk = vga_entry_walk_begin(vcb);
  NB_USHORT length = 0;
  const unsigned char *entry = vga_entry_walk_next(&walk, &length);
  // Only the LU asked for, and only as much as the entry holds.
  if (entry == nullptr || length < E::detail_data::end || std::memcmp(E::name::ptr(entry), E::name::ptr(lu->vcb), 8)) {
    return;
  }
  // An earlier user is detached first, because the next line overwrites the detail data that user
  // was attached with.
  if (lu->user != nullptr) vga_update_user_sessions(lu, 0);
  E::detail_data::set(lu->vcb, E::detail_data::ptr(entry));
  vga_ind_redraw_lu03(lu);
  // The test reads the state just copied from the reply. If the connection has ended since the
  // indication, the details are stored but neither user nor pool is updated.
  if (E::appl_conn_active::get(lu->vcb) == 1) {
    vga_update_user_sessions(lu, 1);
    vga_update_pool_lu(lu, 1);
  }
}

// ---------------------------------------------------------------- dependent LU 6.2
void vga_process_local_lu_ind(VGA_NODE *node, VERB_CONTROL_BLOCK *vcb) {
  using I = VGA_LOCAL_LU_IND;
  if (vcb->opcode != NAP_LOCAL_LU_INDICATION) v0_assert(__FILE__, __LINE__, "vcb->opcode == NAP_LOCAL_LU_INDICATION");
  if (I::data_lost::get(vcb) == 1) {
    vga_start_check_local_lu(node);
    return;
  }
  const NB_UCHAR reason = I::reason::get(vcb);
  // Only dependent LUs with reason 2 or 3 go on; an NAU address of 0 means an independent LU,
  // which has no place in a PU's LU tree.
  if (I::nau_address::get(vcb) == 0 || (reason != 2 && reason != 3)) return;
  VGA_LOCAL_PU *pu = find_in<VGA_LOCAL_PU>(node->local_pu_tree, I::pu_name::ptr(vcb));
  if (pu == nullptr) {
    if (node->startup_flags[1] == 0) vga_missing_owner_es(65, vcb->opcode, I::pu_name::ptr(vcb));
    return;
  }
  VGA_LU62 *lu = lu62_in(pu, I::lu_name::ptr(vcb));
  if (lu == nullptr) {
    if ((pu->startup_status & 0x01) == 0) vga_missing_owner_es(64, vcb->opcode, I::lu_name::ptr(vcb));
    return;
  }
  const NB_UCHAR state = I::state::get(vcb);
  // An unchanged state returns early, which spares the redraw and the button update.
  if (VGA_LOCAL_LU_ENTRY::state::get(lu->vcb) == state) return;
  VGA_LOCAL_LU_ENTRY::state::set(lu->vcb, state);
  vga_ind_redraw_lu62(lu);
  vga_ind_buttons_if_selected(node, &lu->viewer, VGA_VIEWER_LU03);
}

// ---------------------------------------------------------------- downstream LUs
void vga_process_down_lu_ind(VGA_NODE *node, VERB_CONTROL_BLOCK *vcb) {
  using I = VGA_DOWN_LU_IND;
  using E = VGA_DOWNSTREAM_LU_ENTRY;
  if (vcb->opcode != NAP_DOWNSTREAM_LU_INDICATION) {
    v0_assert(__FILE__, __LINE__, "vcb->opcode == NAP_DOWNSTREAM_LU_INDICATION");
  }
  if (I::data_lost::get(vcb) == 1) {
    vga_start_check_down_lu(node);
    return;
  }
  VGA_DOWN_PU *pu = find_in<VGA_DOWN_PU>(node->down_pu_tree, I::pu_name::ptr(vcb));
  if (pu == nullptr) {
    // A PU name that begins with byte 0x7C is not recorded as missing, whatever the startup flag
    // says.
    if (I::pu_name::ptr(vcb)[0] != 0x7C && node->startup_flags[3] == 0) {
      vga_missing_owner_es(10, vcb->opcode, I::pu_name::ptr(vcb));
    }
    return;
  }
  // For a PU served by DLUR, LU records come and go with the indications: an unknown LU is created
  // and one with both sessions down is deleted. For other PUs an unknown LU is only recorded as
  // missing.
  const bool dlur = VGA_PU_ENTRY::dspu_services::get(pu->vcb) == NAP_DLUR;
  VGA_DOWN_LU *lu = find_in<VGA_DOWN_LU>(pu->lu_tree, I::lu_name::ptr(vcb));
  if (lu == nullptr) {
    if (!dlur) {
      if ((pu->startup_status & 0x01) == 0) vga_missing_owner_es(9, vcb->opcode, I::lu_name::ptr(vcb));
      return;
    }
    // The definition is assembled from the indication alone; fields it does not supply stay zero.
    unsigned char entry[E::size] = {};
    static_assert(E::size == 268, "a downstream LU definition is 268 bytes");
    E::overlay_size::set(entry, E::size);
    E::lu_name::set(entry, I::lu_name::ptr(vcb));
    E::sscp_active::set(entry, I::sscp_active::get(vcb));
    E::plu_active::set(entry, I::plu_active::get(vcb));
    E::lu_origin::set(entry, VGA_DOWN_LU_DLUR);
    E::nau_address::set(entry, I::lu_number::get(vcb));
    E::dspu_name::set(entry, I::pu_name::ptr(vcb));
    VGA_DOWN_LU *made = vga_init_vga_down_lu(pu, entry);
    if (made == nullptr) {
      VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
      return;
    }
    (void)vga_insert_vga_down_lu(made, pu);
    return;
  }
  const NB_UCHAR sscp = I::sscp_active::get(vcb), plu = I::plu_active::get(vcb);
  const bool changed = E::sscp_active::get(lu->vcb) != sscp || E::plu_active::get(lu->vcb) != plu;
  E::sscp_active::set(lu->vcb, sscp);
  E::plu_active::set(lu->vcb, plu);
  // Tested before the unchanged return, so a DLUR LU with both sessions down is deleted even if
  // the indication repeats known values. If sscp goes from 1 to 0 with plu 0, a DLUR LU is
  // deleted, while another LU is kept and redrawn.
  if (sscp == 0 && plu == 0 && dlur) {
    vga_delete_vga_down_lu(lu, 1);
    return;
  }
  if (!changed) return;
  vga_ind_redraw_down_lu(lu);
  vga_ind_buttons_if_selected(node, &lu->viewer, VGA_VIEWER_DOWN_LU);
}

// ---------------------------------------------------------------- partner LUs
void vga_process_plu_ind(VGA_NODE *node, VERB_CONTROL_BLOCK *vcb) {
  using I = VGA_PLU_IND;
  if (vcb->opcode != NAP_PLU_INDICATION) v0_assert(__FILE__, __LINE__, "vcb->opcode == NAP_PLU_INDICATION");
  if (I::data_lost::get(vcb) == 1) {
    // Partners belong to LUs, so the whole node is covered by starting one check for each of its
    // LUs 6.2.
    check_partners_of_node(node);
    return;
  }
  VGA_LU62 *lu = find_in<VGA_LU62>(node->lu62_alias_tree, I::lu_alias::ptr(vcb));
  // Dependent LUs are left out here; their partners are created and deleted by
  // vga_process_mode_ind.
  if (lu == nullptr || dependent(lu)) return;
  if (I::removed::get(vcb) == 1) {
    VGA_PLU *plu = find_in<VGA_PLU>(lu->plu_tree, I::partner_name::ptr(vcb));
    if (plu == nullptr) {
      if ((lu->startup_status & 0x01) == 0) {
        vga_missing_owner_es(15, vcb->opcode, I::partner_name::width, I::partner_name::ptr(vcb));
      }
      return;
    }
    // The sessions of the partner's modes are taken off the LU's count first, since the mode
    // records hold those numbers and cannot be read once the partner is deleted.
    for (VGA_MODE *m = static_cast<VGA_MODE *>(AVL_FIRST(plu->mode_tree)); m;
         m = static_cast<VGA_MODE *>(ntl_avl_next(&m->leaf))) {
      take_sessions(lu, m->act_sess_count);
    }
    vga_delete_vga_plu(plu, 1);
    return;
  }
  // The owning CP name is passed on only when the indication marks it valid; otherwise the partner
  // is made without an owner.
  VGA_PLU *plu = vga_init_vga_plu(lu, I::partner_name::ptr(vcb),
                                  I::owning_cp_valid::get(vcb) == 1 ? I::owning_cp_name::ptr(vcb) : nullptr);
  if (plu == nullptr) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  (void)vga_insert_vga_plu(plu, lu);
}

// ---------------------------------------------------------------- modes
namespace {
// The remote system, partner and session of a mode's sessions with a partner
// owned by another node.
void update_remote_sessions(VGA_NODE *node, VGA_LU62 *lu, VGA_PLU *plu, const unsigned char *mode_name,
                            NB_ULONG count, bool removed) {
  // Sessions are counted on three levels: remote system, remote partner, and the session record
  // for a local LU and mode. A partner whose owner name is all zero bytes, or is this node's own
  // CP name, has no such records and is skipped.
  static const unsigned char zero[17] = {};
  if (std::memcmp(plu->owning_cp_name, zero, 17) == 0) return;
  if (std::memcmp(plu->owning_cp_name, VGA_NODE_DATA::fq_cp_name::ptr(node->node_data), 17) == 0) return;
  // When sessions are ending, a level that does not exist is not created just to be emptied again;
  // the function returns at the first gap.
  const bool going = count == 0 || removed;
  VGA_REM_SYS *sys = find_in<VGA_REM_SYS>(node->rem_sys_tree, plu->owning_cp_name);
  if (sys == nullptr) {
    if (going) return;
    VGA_REM_SYS *made = vga_init_vga_rem_sys(node, plu->owning_cp_name, 0, nullptr);
    if (made == nullptr) {
      VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
      return;
    }
    sys = vga_insert_vga_rem_sys(made, node);
    if (sys == nullptr) return;
  }
  // The key joins partner name and directory type. A new partner is made with the same type value,
  // 243, and the two must agree for later lookups to find it.
  unsigned char key[VGA_REM_PLU_KEY::size] = {};
  VGA_REM_PLU_KEY::name::set(key, plu->name);
  VGA_REM_PLU_KEY::dir_type::set(key, 243);
  VGA_REM_PLU *rplu = find_in<VGA_REM_PLU>(sys->remote_plu_tree, key);
  if (rplu == nullptr) {
    if (going) return;
    VGA_REM_PLU *made = vga_init_vga_rem_plu(plu->name, 243, 0, 0, nullptr, nullptr);
    if (made == nullptr) {
      VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
      return;
    }
    rplu = vga_insert_vga_rem_plu(made, sys, node);
    if (rplu == nullptr) return;
  }
  // The session tree is searched with a record used as the key, of which only the local LU and
  // mode are filled in.
  VGA_REM_SESS probe{};
  std::memcpy(probe.local_lu, VGA_LU62_ENTRY::name::ptr(lu->vcb), 8);
  std::memcpy(probe.mode, mode_name, 8);
  VGA_REM_SESS *sess = find_in<VGA_REM_SESS>(rplu->sess_tree, &probe);
  if (sess == nullptr) {
    if (going) return;
    unsigned char data[VGA_REM_SESS_DATA::size] = {};
    VGA_REM_SESS_DATA::local_lu::set(data, probe.local_lu);
    VGA_REM_SESS_DATA::mode::set(data, mode_name);
    sess = vga_add_vga_rem_sess(rplu, data);
    if (sess == nullptr) {
      VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
      return;
    }
  } else {
    sess->check_mark = 0;
  }
  // The change is signed because counts can fall: going from 5 sessions to 2 gives -3, which takes
  // a system total of 7 down to 4.
  const NB_LONG delta = static_cast<NB_LONG>(count) - static_cast<NB_LONG>(sess->count);
  sys->sess_count = static_cast<NB_ULONG>(static_cast<NB_LONG>(sys->sess_count) + delta);
  // Totals are adjusted from the top down, and the highest level that reaches 0 is deleted. The
  // return matters because rplu and sess hang below sys and must not be touched after it has gone.
  if (sys->sess_count == 0) {
    vga_delete_vga_rem_sys(sys, 0, 1, 1);
    return;
  }
  vga_ind_redraw_rem_sys(sys);
  rplu->sess_count = static_cast<NB_ULONG>(static_cast<NB_LONG>(rplu->sess_count) + delta);
  if (rplu->sess_count == 0) {
    vga_delete_vga_rem_plu(rplu, 0, 0, 1, 1);
    return;
  }
  vga_ind_redraw_rem_plu(rplu);
  // Reached only while the partner still has sessions over other modes or local LUs, so just this
  // session record goes.
  if (count == 0) {
    vga_delete_vga_rem_sess(sess, 1);
    return;
  }
  // Stored last, because the change above is worked out from the previous count.
  sess->count = count;
  vga_ind_redraw_rem_sess(sess);
}
}  // namespace

void vga_process_mode_ind(VGA_NODE *node, VERB_CONTROL_BLOCK *vcb) {
  using I = VGA_MODE_IND;
  if (vcb->opcode != NAP_MODE_INDICATION) v0_assert(__FILE__, __LINE__, "vcb->opcode == NAP_MODE_INDICATION");
  if (I::data_lost::get(vcb) == 1) {
    check_partners_of_node(node);
    return;
  }
  VGA_LU62 *lu = find_in<VGA_LU62>(node->lu62_alias_tree, I::lu_alias::ptr(vcb));
  if (lu == nullptr) return;
  const bool removed = I::removed::get(vcb) == 1;
  const bool dep = dependent(lu);
  const NB_ULONG count = I::active_sessions::get(vcb);
  VGA_PLU *plu = find_in<VGA_PLU>(lu->plu_tree, I::partner_name::ptr(vcb));
  if (plu == nullptr) {
    // No partner is created for a removed mode or for a dependent LU without sessions, as there
    // would be nothing to show under it.
    if (removed || (dep && count == 0)) return;
    VGA_PLU *made = vga_init_vga_plu(lu, I::partner_name::ptr(vcb), nullptr);
    if (made == nullptr) {
      VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
      return;
    }
    plu = vga_insert_vga_plu(made, lu);
    if (plu == nullptr) return;
  } else {
    plu->check_mark = 0;
  }
  // A local copy of the name is used for the lookup, the new record and the remote update, so it
  // does not depend on the mode record, which may be deleted below.
  unsigned char mode_name[8];
  I::mode_name::get(vcb, mode_name);
  VGA_MODE *mode = find_in<VGA_MODE>(plu->mode_tree, mode_name);
  if (removed) {
    if (mode != nullptr) {
      // The count must be read from the mode before the mode is deleted.
      take_sessions(lu, mode->act_sess_count);
      vga_delete_vga_mode(mode, 1);
    }
  } else {
    if (mode == nullptr) {
      if (dep && count == 0) return;
      VGA_MODE *made = vga_init_vga_mode(plu, mode_name);
      if (made == nullptr) {
        VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
        return;
      }
      mode = vga_insert_vga_mode(made, plu);
      if (mode == nullptr) return;
    } else {
      mode->check_mark = 0;
    }
    if (!dep || count != 0) {
      // The LU's total swaps this mode's old count for the new one: a total of 5 with the mode
      // going from 3 to 1 gives 3. Signed arithmetic lets a negative result be seen and held at 0.
      const NB_LONG total = static_cast<NB_LONG>(lu->act_sess_count) + static_cast<NB_LONG>(count) -
                            static_cast<NB_LONG>(mode->act_sess_count);
      lu->act_sess_count = total > 0 ? static_cast<NB_ULONG>(total) : 0;
      mode->act_sess_count = count;
      vga_ind_redraw_mode(mode);
    } else {
      // For a dependent LU, a count of 0 clears the LU's total and deletes the partner, not just
      // the mode. The pointer is set to null so that nothing below uses the deleted record.
      lu->act_sess_count = 0;
      vga_delete_vga_plu(plu, 1);
      plu = nullptr;
    }
    vga_ind_redraw_lu62(lu);
  }
  // Only independent LUs feed the remote system records. This also runs after a removal, so that
  // the remote totals can fall.
  if (!dep && plu != nullptr) update_remote_sessions(node, lu, plu, mode_name, count, removed);
}

// ---------------------------------------------------------------- directory
void vga_process_dir_ind(VGA_NODE *node, VERB_CONTROL_BLOCK *vcb) {
  using I = VGA_DIR_IND;
  using E = VGA_DIR_ENTRY;
  if (vcb->opcode != NAP_DIRECTORY_INDICATION) {
    v0_assert(__FILE__, __LINE__, "vcb->opcode == NAP_DIRECTORY_INDICATION");
  }
  if (I::data_lost::get(vcb) == 1) {
    vga_start_check_dir(node);
    return;
  }
  const NB_USHORT type = I::resource_type::get(vcb);
  // Handled before the support check, so a known remote system is updated even when the directory
  // itself is not supported.
  if (I::byte31::get(vcb) == 1 && type == VGA_DIR_TYPE_END_NODE) {
    if (VGA_REM_SYS *sys = find_in<VGA_REM_SYS>(node->rem_sys_tree, I::resource_name::ptr(vcb))) {
      vga_overwrite_vga_rem_sys(sys);
    }
  }
  if (!gvga_supported[VGA_SUPPORT_DIRECTORY]) return;
  if (I::removed::get(vcb) == 1) {
    VGA_DIR *dir = nullptr;
    // The result pointer starts as null and stays the test for success; removing an entry that is
    // not found does nothing.
    vga_find_directory_entry(node, I::resource_name::ptr(vcb), type, &dir, nullptr);
    if (dir != nullptr) vga_delete_vga_dir(dir);
    return;
  }
  unsigned char entry[E::size] = {};
  E::name::set(entry, I::resource_name::ptr(vcb));
  E::type::set(entry, type);
  E::parent_name::set(entry, I::parent_name::ptr(vcb));
  E::parent_type::set(entry, I::parent_type::get(vcb));
  // The position search fills in all three: the parent and owner for the new record, and the tree
  // that it is inserted into.
  VGA_DIR *nn_parent = nullptr, *owner = nullptr;
  NTL_AVL_TREE *tree = nullptr;
  if (!vga_find_directory_insert_pos(node, entry, &nn_parent, &owner, &tree) || tree == nullptr) {
    // No place for it: skipped, and recorded once the directory has loaded.
    if (node->startup_flags[13] == 0) {
      vga_missing_owner_es(7, vcb->opcode, I::parent_name::width, I::parent_name::ptr(vcb));
    }
    return;
  }
  // The location depends on the owner found by the position search, so it can only be set after
  // that search and before the record is made.
  E::location::set(entry, static_cast<NB_UCHAR>(vga_find_directory_location(node, entry, owner)));
  VGA_DIR *dir = vga_init_vga_dir(node, nn_parent, owner, entry);
  if (dir == nullptr) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  (void)vga_insert_vga_dir(node, dir, tree);
}

// ---------------------------------------------------------------- Mistra sessions
void vga_process_mistra_ind(VGA_NODE *node, VERB_CONTROL_BLOCK *vcb) {
  using I = VGA_MISTRA_IND;
  if (vcb->opcode != NAP_MISTRA_INDICATION) v0_assert(__FILE__, __LINE__, "vcb->opcode == NAP_MISTRA_INDICATION");
  if (I::data_lost::get(vcb) == 1) {
    vga_start_check_mistra_sess(node);
    return;
  }
  // An indication with a nonzero byte14 is asserted and dropped, before its event is looked at.
  if (I::byte14::get(vcb) != 0) {
    v0_assert(__FILE__, __LINE__, "FALSE");
    return;
  }
  // Only the ended event deletes, using the session id as key; an unknown id is ignored. Other
  // events go on to build a session record.
  if (I::event::get(vcb) == VGA_MISTRA_EVENT_ENDED) {
    const NB_ULONG id = I::session_id::get(vcb);
    if (auto *sess = find_in<VGA_MISTRA_APPCIP_SESS>(node->mistra_sess_tree, &id)) {
      vga_delete_vga_mistra_appcip_sess(sess, 1);
    }
    return;
  }
  unsigned char entry[VGA_MISTRA_APPCIP_ENTRY::size] = {};
  static_assert(VGA_MISTRA_IND_ENTRY_OFFSET + I::session_fields::width <= VGA_MISTRA_APPCIP_ENTRY::size,
                "the session fields fit the entry");
  // The overlay size comes from the entry type, not from the indication. The session fields are
  // then copied as one block at a fixed offset, which the static_assert shows to fit.
  VGA_ENTRY_OVERLAY_SIZE::set(entry, VGA_MISTRA_APPCIP_ENTRY::size);
  std::memcpy(entry + VGA_MISTRA_IND_ENTRY_OFFSET, I::session_fields::ptr(vcb), I::session_fields::width);
  VGA_MISTRA_APPCIP_SESS *sess = vga_init_vga_mistra_appcip_sess(node, entry);
  if (sess == nullptr) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  (void)vga_insert_vga_mistra_appcip_sess(sess, node);
}
