// The other management verbs of the node window: starting and stopping
// internal PUs served by DLUR, deactivating sessions, activating a
// downstream LU by defining it again, the answer to a session activation,
// and defining the node's defaults.
#include <cstring>

#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/store/vgadsi.h"
#include "nof/vganap.h"
#include "vga/verbs/vganofcn.h"
#include "vga/verbs/vganofms.h"
#include "nof/vgavcbdl.h"
#include "nof/vgavcbms.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/store/vgawinp.h"

using namespace vgads;

namespace {
typedef VGA_PU_ENTRY PU_E;

const VERB_CONTROL_BLOCK *head_of(const void *vcb) { return static_cast<const VERB_CONTROL_BLOCK *>(vcb); }
// A copy of a verb done elsewhere carries NAP_INDICATION in place of NAP_OK, so both count as done
// in the PU completions.
bool succeeded(const VERB_CONTROL_BLOCK *h) { return h->primary_rc == NAP_OK || h->primary_rc == NAP_INDICATION; }
bool is_code(const VERB_CONTROL_BLOCK *h, NB_USHORT primary, NB_ULONG secondary) {
  return h->primary_rc == primary && h->secondary_rc == secondary;
}


// Sets the fatal exit state but returns to its caller, so the code after a failed queueing still
// runs and must tolerate it.
void fatal_if_not(NB_USHORT queued, const char *file, NB_ULONG line) {
  if (!queued) vga_set_exit(VGA_EXIT_FATAL, 0, file, line);
}
// A macro so that the recorded file and line are those of the call that failed, not of the helper.
#define VGA_MUST_QUEUE(call) fatal_if_not((call), __FILE__, __LINE__)

// The result can be null. Each issuer fills the block only when it exists but hands it to queue()
// either way, so the issuer has one result to report.
unsigned char *new_block(std::size_t size, NB_USHORT opcode) { return vga_new_verb(opcode, size); }
// The correlator comes back as work->corr in the completion, which validates it as a handle. It
// must therefore be the handle of the record that the completion expects.
NB_USHORT queue(NB_ULONG target, unsigned char *vcb, NB_ULONG correlator, VGA_COMPLETION_PROC completion) {
  return vga_send_verb(vcb, target, correlator, completion);
}

// ---------------------------------------------------------------- PU helpers
const unsigned char *pu_name(const VGA_LOCAL_PU *pu) { return PU_E::pu_name::ptr(pu->vcb); }
// Through the node window, which also recomputes its buttons.
void redraw_pu(VGA_LOCAL_PU *pu) {
  // A PU whose viewer is not in the list has nothing to redraw; its record is still up to date
  // when this is skipped.
  if (line_listed(&pu->viewer)) VGA_WINDOW_CALL(update_local_pu_viewer, pu);
}
// A known state ends any pending start, so both fields change together, and before the redraw,
// which would otherwise show the old pair.
void set_pu(VGA_LOCAL_PU *pu, NB_UCHAR active) {
  PU_E::state::set(pu->vcb, active);
  pu->pending = 0;
  redraw_pu(pu);
}

// The PU of an answer: by the correlator, or for a copy of a verb made
// elsewhere (the node's handle) by the name in the block.
VGA_LOCAL_PU *pu_of_answer(VGA_WORK *work, NB_USHORT expected_opcode, const char *assertion) {
  const VERB_CONTROL_BLOCK *h = head_of(work->vcb);
  // For a copy, work->corr is the node's handle and must not be taken for a PU. The opcode is
  // asserted only here because an own answer may also be that of NAP_INIT_NODE, queued by
  // vga_nodew_start_pu with the PU's handle. Null comes back when the handle no longer validates
  // or the node has no PU of that name.
  if (h->primary_rc == NAP_INDICATION) {
    if (h->opcode != expected_opcode) v0_assert(__FILE__, __LINE__, assertion);
    VGA_NODE *node = static_cast<VGA_NODE *>(nba_validate_handle(work->corr));
    if (node == nullptr) return nullptr;
    // The offset of the start layout serves stop copies too, so pu_name has to lie at the same
    // place in both verbs.
    const unsigned char *name = static_cast<const unsigned char *>(work->vcb) + VGA_START_INTERNAL_PU_LAYOUT::pu_name::off;
    return static_cast<VGA_LOCAL_PU *>(ntl_avl_find(&node->local_pu_tree, name));
  }
  return static_cast<VGA_LOCAL_PU *>(nba_validate_handle(work->corr));
}

// Zeros, EBCDIC blanks (0x40) and any mix of them count as empty, as does a length of 0.
bool empty_ebcdic(const unsigned char *p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] != 0 && p[i] != 0x40) return false;
  }
  return true;
}
}  // namespace

// ---------------------------------------------------------------- starting internal PUs
NB_USHORT vga_issue_start_internal_pu(VGA_LOCAL_PU *pu, VGA_COMPLETION_PROC completion, NB_ULONG correlator) {
  unsigned char *vcb = new_block(VGA_START_INTERNAL_PU_LAYOUT::size, NAP_START_INTERNAL_PU);
  if (vcb) VGA_START_INTERNAL_PU_LAYOUT::pu_name::set(vcb, pu_name(pu));
  // Pending is set only once the verb is queued, so a refused verb does not leave the PU waiting
  // for an answer that cannot come.
  if (!queue(pu->parent->nof_target, vcb, correlator, completion)) return 0;
  pu->pending = 1;
  redraw_pu(pu);
  return 1;
}

// Starts the PU at once on an active node. Otherwise the node is started first, with the same
// completion and the PU's handle as correlator, so vga_nodew_start_pu_cb runs twice: for
// NAP_INIT_NODE, then for NAP_START_INTERNAL_PU.
void vga_nodew_start_pu(VGA_LOCAL_PU *pu) {
  if (pu->ls_entry != nullptr) v0_assert(__FILE__, __LINE__, "the_pu->ls_entry == NULL");
  if (PU_E::host_attachment::get(pu->vcb) != VGA_NAP_DLUR_ATTACHED) {
    v0_assert(__FILE__, __LINE__, "the_pu->vcb.host_attachment == NAP_DLUR_ATTACHED");
  }
  NB_UCHAR status = VGA_DLUR_PU_ENTRY::dlur_pu_status::get(pu->dlur_data);
  // Only these three DLUR states allow a start; in the others the request is dropped without a
  // message.
  if (status != 0 && status != 6 && status != 7) return;
  VGA_NODE *node = pu->parent;
  if (node->node_state == VGA_NODE_STATE_ACTIVE) {
    VGA_MUST_QUEUE(vga_issue_start_internal_pu(pu, vga_nodew_start_pu_cb, pu->corr));
    return;
  }
  VGA_MUST_QUEUE(vga_issue_init_node(node, vga_nodew_start_pu_cb, pu->corr));
  // vga_issue_init_node is given the node and not the PU, so the PU is marked here to show as
  // pending while the node comes up. On the direct path vga_issue_start_internal_pu does this
  // itself.
  pu->pending = 1;
  redraw_pu(pu);
}

void vga_nodew_start_pu_cb(VGA_WORK *work) {
  VGA_LOCAL_PU *pu = pu_of_answer(work, NAP_START_INTERNAL_PU, "work->vcb->opcode == NAP_START_INTERNAL_PU");
  if (pu == nullptr) {
    vga_mgmt_answer_without_resource(work);
    return;
  }
  // First leg of a start on a node that was not active. If the node fails, no start verb follows,
  // so the pending mark set in vga_nodew_start_pu has to be taken back here. If it succeeds,
  // work->corr is still the PU's handle and is passed on for the second leg.
  if (head_of(work->vcb)->opcode == NAP_INIT_NODE) {
    if (!vga_process_init_node(pu->parent, work->vcb)) {
      pu->pending = 0;
      redraw_pu(pu);
    } else {
      VGA_MUST_QUEUE(vga_issue_start_internal_pu(pu, vga_nodew_start_pu_cb, work->corr));
    }
    return;
  }
  vga_process_start_internal_pu(pu, work->vcb);
}

namespace {
// An answer matches only when both codes agree. These messages show just the PU name; an answer
// without a match gets message 925, which adds both codes.
struct PuFailure {
  NB_USHORT primary;
  NB_ULONG secondary;
  NB_USHORT message;
};
constexpr PuFailure kPuFailures[] = {
    {VGA_RC_PU_DLUS, VGA_SEC_PU_NO_DLUS, 928},
    {VGA_RC_PU_DLUS, VGA_SEC_PU_DLUS_REJECTED, 926},
    {VGA_RC_PU_DLUS, VGA_SEC_PU_DLUS_FAILED, 927},
    {VGA_RC_STATE_CHECK, VGA_SEC_PU_INVALID, 929},
};
}  // namespace

// Returns 1 when the PU is active or its start is already under way, 0 when the start failed.
NB_USHORT vga_process_start_internal_pu(VGA_LOCAL_PU *pu, void *vcb) {
  const VERB_CONTROL_BLOCK *h = head_of(vcb);
  if (h->opcode != NAP_START_INTERNAL_PU) v0_assert(__FILE__, __LINE__, "vcb->opcode == NAP_START_INTERNAL_PU");
  // A PU that is already active is in the state that was asked for, so this refusal counts as
  // success.
  if (succeeded(h) || is_code(h, VGA_RC_STATE_CHECK, VGA_SEC_PU_ALREADY_ACTIVE)) {
    set_pu(pu, 1);
    return 1;
  }
  // State and pending mark stay as they are, so a PU marked by the issuer goes on showing as
  // pending.
  if (is_code(h, VGA_RC_STATE_CHECK, VGA_SEC_PU_START_PENDING)) return 1;  // its indications follow
  VGA_DIALOG_DESC *parent = vga_node_box_parent(pu->parent);
  if (is_code(h, VGA_RC_STATE_CHECK, VGA_SEC_PU_NOT_DLUR)) {
    // Not a PU that DLUR serves (a PU on a host link, say): its state is
    // what its own indications say, so only the start that was asked for
    // ends, and the user is told why.
    pu->pending = 0;
    redraw_pu(pu);
    // The arguments must follow the format string: "es" takes a length and an EBCDIC name, then
    // "x" and "lx" take the primary and secondary codes.
    vga_display_error_dialog(parent, VMSG(925), "startpufail", nullptr, 0, "es x lx", 8, pu_name(pu),
                             static_cast<int>(h->primary_rc), h->secondary_rc);
    return 0;
  }
  // The remaining answers all leave the PU inactive. This is stored before a box is shown, and
  // also holds for VGA_RC_UNSUCCESSFUL, which ends without a box.
  set_pu(pu, 0);
  if (h->primary_rc == VGA_RC_UNSUCCESSFUL) return 0;
  for (const PuFailure &f : kPuFailures) {
    if (is_code(h, f.primary, f.secondary)) {
      vga_display_error_dialog(parent, f.message, "startpufail", nullptr, 0, "es", 8, pu_name(pu));
      return 0;
    }
  }
  vga_display_error_dialog(parent, VMSG(925), "startpufail", nullptr, 0, "es x lx", 8, pu_name(pu),
                           static_cast<int>(h->primary_rc), h->secondary_rc);
  return 0;
}

// ---------------------------------------------------------------- stopping internal PUs
NB_USHORT vga_issue_stop_internal_pu(VGA_LOCAL_PU *pu, VGA_COMPLETION_PROC completion, NB_ULONG correlator) {
  // Unlike the start, this marks nothing as pending: the PU keeps its shown state until
  // vga_nodew_stop_pu_cb applies the answer.
  unsigned char *vcb = new_block(VGA_STOP_INTERNAL_PU_LAYOUT::size, NAP_STOP_INTERNAL_PU);
  if (vcb) {
    VGA_STOP_INTERNAL_PU_LAYOUT::pu_name::set(vcb, pu_name(pu));
    VGA_STOP_INTERNAL_PU_LAYOUT::stop_type::set(vcb, 1);
  }
  return queue(pu->parent->nof_target, vcb, correlator, completion);
}

void vga_nodew_stop_pu(VGA_LOCAL_PU *pu) {
  if (pu->ls_entry != nullptr) v0_assert(__FILE__, __LINE__, "the_pu->ls_entry == NULL");
  // A PU that is inactive but pending can still be stopped, which lets the user call off a start
  // under way.
  if (PU_E::state::get(pu->vcb) == 0 && pu->pending == 0) return;
  // The conversion works in place, so it is done on a copy and the kept DLUR entry stays in
  // EBCDIC.
  char name[8];
  std::memcpy(name, VGA_DLUR_PU_ENTRY::pu_name::ptr(pu->dlur_data), sizeof name);
  nba_ebcdic_to_local(name, sizeof name);
  // The name has no terminator, so its length goes with it into the "cs" format. For example,
  // "PU1" padded with five blanks is cut from 8 to 3, and an all-blank name gives 0.
  int length = sizeof name;
  while (length > 0 && (name[length - 1] == ' ' || name[length - 1] == '\0')) --length;
  vga_display_confirm_dialog(vga_node_box_parent(pu->parent), VMSG(907), "confirmstoppu", vga_stop_pu_confirm_cb, pu->corr, 0,
                             0, "cs", length, name);
}

// The box carries a handle rather than a pointer because the PU may be gone by the time the user
// answers. OK then sends nothing, and the box is closed in either case.
void vga_stop_pu_confirm_cb(VGA_DIALOG_DESC *box, NB_ULONG pu_handle, NB_USHORT answer) {
  if (answer == VGA_ANSWER_OK) {
    VGA_LOCAL_PU *pu = static_cast<VGA_LOCAL_PU *>(nba_validate_handle(pu_handle));
    if (pu) VGA_MUST_QUEUE(vga_issue_stop_internal_pu(pu, vga_nodew_stop_pu_cb, pu->corr));
  }
  vga_close_confirm_dialog(box);
}

void vga_nodew_stop_pu_cb(VGA_WORK *work) {
  VGA_LOCAL_PU *pu = pu_of_answer(work, NAP_STOP_INTERNAL_PU, "work->vcb->opcode == NAP_STOP_INTERNAL_PU");
  if (pu == nullptr) return;
  const VERB_CONTROL_BLOCK *h = head_of(work->vcb);
  // pu_of_answer checks the opcode only for copies; this covers the program's own answers as well.
  if (h->opcode != NAP_STOP_INTERNAL_PU) v0_assert(__FILE__, __LINE__, "vcb->opcode == NAP_STOP_INTERNAL_PU");
  if (succeeded(h) || is_code(h, VGA_RC_STATE_CHECK, VGA_SEC_PU_ALREADY_STOPPED)) {
    set_pu(pu, 0);
    return;
  }
  // These answers neither change the PU nor show a box. A stop already pending, for instance,
  // leaves the state alone until a later answer or copy reports the end.
  if (is_code(h, VGA_RC_STATE_CHECK, VGA_SEC_PU_STOP_PENDING) || is_code(h, VGA_RC_STATE_CHECK, VGA_SEC_PU_NOT_DLUR) ||
      h->primary_rc == VGA_RC_UNSUCCESSFUL) {
    return;
  }
  vga_display_error_dialog(vga_node_box_parent(pu->parent), VMSG(934), "stoppufail", nullptr, 0, "es x lx", 8, pu_name(pu),
                           static_cast<int>(h->primary_rc), h->secondary_rc);
}

// ---------------------------------------------------------------- sessions
namespace {
// The owners run from mode to partner LU to local LU, and from there to the node.
VGA_LU62 *lu_of_mode(const VGA_MODE *mode) { return mode->parent->parent; }
const unsigned char *lu_name(const VGA_LU62 *lu) { return VGA_LU62_ENTRY::name::ptr(lu->vcb); }
}  // namespace

// Only asks the question; the verb is sent from vga_deact_lu_lu_mode_confirm_cb. The number before
// each name is its field length: 8 for the LU, 17 for the partner LU and 8 for the mode.
void vga_nodew_deact_lu_lu_mode_sessions(VGA_MODE *mode) {
  if (mode->act_sess_count == 0) return;
  VGA_PLU *plu = mode->parent;
  VGA_LU62 *lu = plu->parent;
  vga_display_confirm_dialog(vga_node_box_parent(lu->parent), VMSG(901), "confirmdeactlulumode",
                             vga_deact_lu_lu_mode_confirm_cb, mode->corr, 0, 0, "es es es", 8, lu_name(lu), 17,
                             plu->name, 8, mode->name);
}

void vga_deact_lu_lu_mode_confirm_cb(VGA_DIALOG_DESC *box, NB_ULONG mode_handle, NB_USHORT answer) {
  vga_close_confirm_dialog(box);
  if (answer != VGA_ANSWER_OK) return;
  VGA_MODE *mode = static_cast<VGA_MODE *>(nba_validate_handle(mode_handle));
  if (mode == nullptr) return;
  // The issuer reaches the LU and the node through mode->parent, so a mode without one must not
  // get that far.
  if (mode->parent == nullptr) {
    V0_ASSERT(mode->parent != NULL);
    return;
  }
  VGA_MUST_QUEUE(vga_issue_deactivate_session(mode, vga_nodew_deact_session_cb));
}

void vga_nodew_deact_all_lu_sessions(VGA_LU62 *lu) {
  if (lu->act_sess_count == 0) return;
  vga_display_confirm_dialog(vga_node_box_parent(lu->parent), VMSG(902), "confirmdeactallsess",
                             vga_deact_all_lu_sessions_confirm_cb, lu->corr, 0, 0, "es", 8, lu_name(lu));
}

void vga_deact_all_lu_sessions_confirm_cb(VGA_DIALOG_DESC *box, NB_ULONG lu_handle, NB_USHORT answer) {
  vga_close_confirm_dialog(box);
  if (answer != VGA_ANSWER_OK) return;
  VGA_LU62 *lu = static_cast<VGA_LU62 *>(nba_validate_handle(lu_handle));
  if (lu == nullptr) return;
  // Sends one verb for each mode that has active sessions, not one for the LU. With modes counting
  // 2, 0 and 1 sessions, two verbs are queued, and each is answered separately with its own mode's
  // handle.
  for (VGA_PLU *plu = first_of<VGA_PLU>(lu->plu_tree); plu; plu = next_of<VGA_PLU>(plu->leaf)) {
    for (VGA_MODE *mode = first_of<VGA_MODE>(plu->mode_tree); mode; mode = next_of<VGA_MODE>(mode->leaf)) {
      if (mode->act_sess_count != 0) VGA_MUST_QUEUE(vga_issue_deactivate_session(mode, vga_nodew_deact_session_cb));
    }
  }
}

NB_USHORT vga_issue_deactivate_session(VGA_MODE *mode, VGA_COMPLETION_PROC completion) {
  if (mode == nullptr) {
    v0_assert(__FILE__, __LINE__, "the_mode != NULL");
    return 0;
  }
  // Having nothing to deactivate is not a failure. Returning 0 here would make VGA_MUST_QUEUE end
  // the program.
  if (mode->act_sess_count == 0) return 1;
  typedef VGA_DEACT_SESSION_LAYOUT L;
  VGA_LU62 *lu = lu_of_mode(mode);
  unsigned char *vcb = new_block(L::size, VGA_OPC_DEACTIVATE_SESSION);
  if (vcb) {
    // The verb names the LU by its name or, when that is empty, by its alias; just one of the two
    // fields is filled.
    if (empty_ebcdic(lu_name(lu), 8)) {
      L::lu_alias::set(vcb, VGA_LU62_ENTRY::alias::ptr(lu->vcb));
    } else {
      L::lu_name::set(vcb, lu_name(lu));
    }
    L::mode_name::set(vcb, mode->name);
    L::deact_type::set(vcb, 2);
    L::plu_name::set(vcb, mode->parent->name);
  }
  return queue(lu->parent->nof_target, vcb, mode->corr, completion);
}

// Only reports failures. The session count of the mode is not touched here, whatever the answer.
void vga_nodew_deact_session_cb(VGA_WORK *work) {
  VGA_MODE *mode = static_cast<VGA_MODE *>(nba_validate_handle(work->corr));
  if (mode == nullptr) return;
  const VERB_CONTROL_BLOCK *h = head_of(work->vcb);
  if (h->primary_rc == NAP_OK || h->primary_rc == VGA_RC_UNSUCCESSFUL || h->primary_rc == VGA_RC_SESS_FAILED ||
      h->primary_rc == VGA_RC_SESS_RETRY) {
    return;
  }
  VGA_LU62 *lu = lu_of_mode(mode);
  vga_display_error_dialog(vga_node_box_parent(lu->parent), VMSG(908), "deactsessfail", nullptr, 0, "es x lx", 8, lu_name(lu),
                           static_cast<int>(h->primary_rc), h->secondary_rc);
}

namespace {
// With any_secondary set, the primary code alone decides and the 0 in secondary is not compared.
struct SessFailure {
  NB_USHORT primary;
  bool any_secondary;
  NB_ULONG secondary;
  NB_USHORT message;
};
// The first match wins. A parameter check with a secondary code that is not listed falls through
// to message 897, which shows both codes.
constexpr SessFailure kSessFailures[] = {
    {VGA_RC_PARAMETER_CHECK, false, VGA_SEC_SESS_NO_MODE, 892},
    {VGA_RC_PARAMETER_CHECK, false, VGA_SEC_SESS_LIMIT, 893},
    {VGA_RC_PARAMETER_CHECK, false, VGA_SEC_SESS_BAD_PLU, 894},
    {VGA_RC_SESS_FAILED, true, 0, 895},
    {VGA_RC_SESS_RETRY, true, 0, 896},
    {VGA_RC_SESS_PLU_INACTIVE, true, 0, 898},
    {VGA_RC_SESS_PLU_UNKNOWN, true, 0, 899},
};
}  // namespace

// The correlator is the handle of the local LU, not of a mode. As with deactivation, the answer
// leads at most to a message and changes nothing in the store.
void vga_nodew_activate_session_cb(VGA_WORK *work) {
  const VERB_CONTROL_BLOCK *h = head_of(work->vcb);
  if (h->opcode != NAP_ACTIVATE_SESSION) v0_assert(__FILE__, __LINE__, "vcb->opcode == NAP_ACTIVATE_SESSION");
  VGA_LU62 *lu = static_cast<VGA_LU62 *>(nba_validate_handle(work->corr));
  if (lu == nullptr || h->primary_rc == NAP_OK || h->primary_rc == VGA_RC_UNSUCCESSFUL) return;
  VGA_DIALOG_DESC *parent = vga_node_box_parent(lu->parent);
  for (const SessFailure &f : kSessFailures) {
    if (h->primary_rc == f.primary && (f.any_secondary || h->secondary_rc == f.secondary)) {
      vga_display_error_dialog(parent, f.message, "actsessfail", nullptr, 0, "es", 8, lu_name(lu));
      return;
    }
  }
  vga_display_error_dialog(parent, VMSG(897), "actsessfail", nullptr, 0, "es x lx", 8, lu_name(lu),
                           static_cast<int>(h->primary_rc), h->secondary_rc);
}

// ---------------------------------------------------------------- downstream LUs
NB_USHORT vga_issue_define_downstream_lu(VGA_DOWN_LU *lu) {
  typedef VGA_DEF_DOWN_LU_LAYOUT L;
  typedef VGA_DOWNSTREAM_LU_ENTRY E;
  // The definition is copied straight out of the kept entry at the verb's width. A wider verb
  // field would read past the entry's field.
  static_assert(L::def_data::width <= E::def_data::width, "the definition lies within the kept entry");
  unsigned char *vcb = new_block(L::size, NAP_DEFINE_DOWNSTREAM_LU);
  if (vcb) {
    // Name and definition go back just as they were kept, so the verb repeats the existing
    // definition rather than changing it.
    L::lu_name::set(vcb, E::lu_name::ptr(lu->vcb));
    L::def_data::set(vcb, E::def_data::ptr(lu->vcb));
  }
  return queue(lu->parent->parent->nof_target, vcb, lu->corr, vga_define_downstream_lu_cb);
}

void vga_define_downstream_lu_cb(VGA_WORK *work) {
  const VERB_CONTROL_BLOCK *h = head_of(work->vcb);
  if (h->opcode != NAP_DEFINE_DOWNSTREAM_LU) v0_assert(__FILE__, __LINE__, "vcb->opcode == NAP_DEFINE_DOWNSTREAM_LU");
  VGA_DOWN_LU *lu = static_cast<VGA_DOWN_LU *>(nba_validate_handle(work->corr));
  // An LU that is already active has what the repeated definition was meant to bring about, so
  // this refusal is passed over like a success.
  if (lu == nullptr || h->primary_rc == NAP_OK || is_code(h, VGA_RC_STATE_CHECK, VGA_SEC_DSLU_ACTIVE)) return;
  VGA_DIALOG_DESC *parent = vga_node_box_parent(lu->parent->parent);
  const unsigned char *name = VGA_DOWNSTREAM_LU_ENTRY::lu_name::ptr(lu->vcb);
  if (is_code(h, VGA_RC_STATE_CHECK, VGA_SEC_DSLU_NO_HOST_LU)) {
    vga_display_error_dialog(parent, VMSG(890), "actdownlufail", nullptr, 0, "es", 8, name);
  } else {
    vga_display_error_dialog(parent, VMSG(891), "actdownlufail", nullptr, 0, "es x lx", 8, name,
                             static_cast<int>(h->primary_rc), h->secondary_rc);
  }
}

// ---------------------------------------------------------------- node defaults
NB_USHORT vga_issue_def_defaults(const unsigned char *defaults, VGA_NODE *node, VGA_COMPLETION_PROC completion) {
  // The caller's defaults must fill the whole field of the verb. The correlator is the node's
  // handle, so the completion passed in has to validate it as a node.
  typedef VGA_DEFINE_DEFAULTS_LAYOUT L;
  unsigned char *vcb = new_block(L::size, NAP_DEFINE_DEFAULTS);
  if (vcb) L::defaults::set(vcb, defaults);
  return queue(node->nof_target, vcb, node->corr, completion);
}
