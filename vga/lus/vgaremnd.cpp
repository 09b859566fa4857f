// The remote node dialog (vgaremnd.h), on the definition dialog kit.
#include "vga/lus/vgaremnd.h"

#include <Xm/TextF.h>

#include <cstdlib>
#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbdc.h"
#include "nof/vgavcbql.h"
#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/frame/vgaview.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsmrk.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vganodei.h"

namespace {
using D = VGA_DEF_DIRECTORY_LAYOUT;

// The checked input is kept in want because the chain outlives the button press: a define sent
// after the answer to a delete takes its name and description from here, not from the widgets.
struct VGA_REMND_DESC {
  VGA_DEF_DESC def;  // apply_flag: Apply started the verbs; new_flag: adding or copying
  VGA_REMND_VALUES want;
  Widget cp_net_name, cp_name, apply_button, description;
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_REMND_DESC, cp_net_name, "NetName"),
    VGA_BIND(VGA_REMND_DESC, cp_name, "Name"),
    VGA_BIND(VGA_REMND_DESC, apply_button, "ApplyButton"),
    VGA_BIND(VGA_REMND_DESC, description, "Desc"),
};

VGA_REMND_DESC *remnd(VGA_DEF_DESC *def) { return vga_def_cast<VGA_REMND_DESC>(def, VGA_UID_REMND); }

// The remote system the dialog changes, or none while it adds one.
VGA_REM_SYS *shown_sys(VGA_REMND_DESC *desc) { return static_cast<VGA_REM_SYS *>(desc->def.common.parent_item); }

// The node is looked up by its correlator on each use rather than kept as a pointer, since it can
// go while the dialog is open. Callers must test for null.
VGA_NODE *node_of(VGA_REMND_DESC *desc) { return vga_kit_record<VGA_NODE>(desc->def.node_corr); }

// Points into the node's data block; the 17 bytes are not copied.
const unsigned char *own_cp(const VGA_NODE *node) { return VGA_NODE_DATA::fq_cp_name::ptr(node->node_data); }

void set_text(Widget w, const char *text) { XmTextFieldSetString(w, const_cast<char *>(text)); }

void focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}

void error(VGA_REMND_DESC *desc, NB_USHORT message, const char *help_key, Widget field) {
  vga_display_error_dialog(&desc->def.common, message, help_key, nullptr, 0, "");
  focus(field);
}

// A remote partner LU of the system with that name and type.
VGA_REM_PLU *partner_of(VGA_REM_SYS *sys, const unsigned char *name, NB_USHORT type) {
  // Zeroed first, so that no byte of the key is left undefined whatever the two fields cover.
  unsigned char key[VGA_REM_PLU_KEY::size] = {};
  VGA_REM_PLU_KEY::name::set(key, name);
  VGA_REM_PLU_KEY::dir_type::set(key, type);
  return static_cast<VGA_REM_PLU *>(ntl_avl_find(&sys->remote_plu_tree, key));
}

// A partner LU the directory holds under another remote system than the
// one given (any, when none is given).
bool directory_lu_elsewhere(VGA_NODE *node, const unsigned char *name, const VGA_REM_SYS *except) {
  // Walks every remote system of the node except the one given. A partner LU record counts only
  // when its location is set; records without one do not block the name.
  for (auto *sys = static_cast<VGA_REM_SYS *>(AVL_FIRST(node->rem_sys_tree)); sys;
       sys = static_cast<VGA_REM_SYS *>(ntl_avl_next(&sys->leaf))) {
    if (sys == except) continue;
    VGA_REM_PLU *plu = partner_of(sys, name, VGA_DIR_TYPE_LU);
    if (plu != nullptr && plu->location) return true;
  }
  return false;
}

// Whether the CP's own LU entry is to follow its CP entry: not when a
// partner LU of that name is known or a local LU has it.
bool cp_lu_wanted(VGA_NODE *node, const unsigned char *name) {
  // Both lookups must come back empty. Asked after the CP entry has been stored, so the answer
  // reflects the store at that moment.
  return vga_check_fq_name_plu_clash(name, node, 1, VGA_DIR_TYPE_LU) == nullptr &&
         vga_check_fq_name_local_clash(name, node) == nullptr;
}

// The description the dialog shows: the stored 32 bytes, up to the first NUL.
void stored_description(const VGA_REM_SYS *sys, char *out32) {
  // Only 31 bytes are taken, so the result is terminated even when the stored field is full.
  std::memcpy(out32, sys->dir_data, 31);
  out32[31] = '\0';
}

// Reads and checks the fields into desc->want (the validation steps
// 1 to 7); a refusal shows its box and gives false.
bool check_fields(VGA_REMND_DESC *desc, VGA_NODE *node) {
  // Value-initialised so that the bytes behind a short description are zero;
  // vga_remnd_start_define compares all 32 bytes with the stored ones.
  VGA_REMND_VALUES v{};
  char network[9], name[9];
  vga_kit_get_text(desc->cp_net_name, network, 8, '\0');
  network[8] = '\0';
  vga_kit_get_text(desc->cp_name, name, 8, '\0');
  name[8] = '\0';
  if (!vga_build_fq_name_text(network, name, v.name)) {
    error(desc, VMSG(480), "remnd", desc->cp_net_name);
    return false;
  }
  // Null while adding or copying, so no remote system is exempt from the checks below. On a
  // change, the system shown may keep its own name.
  VGA_REM_SYS *changing = desc->def.new_flag ? nullptr : shown_sys(desc);
  if (vga_check_fq_name_local_clash(v.name, node) != nullptr) {
    error(desc, VMSG(1091), "remnd", desc->cp_name);
    return false;
  }
  if (directory_lu_elsewhere(node, v.name, changing)) {
    error(desc, VMSG(1092), "remnd", desc->cp_name);
    return false;
  }
  VGA_REM_SYS *same = static_cast<VGA_REM_SYS *>(ntl_avl_find(&node->rem_sys_tree, v.name));
  // Only a real entry blocks the name. A record that is not real may be defined now, and the
  // system being changed finds itself here when its name was not edited.
  if (same != nullptr && same->real && same != changing) {
    error(desc, VMSG(1085), "remnd", desc->cp_name);
    return false;
  }
  // Applies to whichever record has the name, real or not, and also to the one being changed:
  // sessions may have started since the dialog opened as editable.
  if (same != nullptr && vga_check_cp_sess(same)) {
    vga_display_error_dialog(&desc->def.common, VMSG(1087), "remndcpsessnote", nullptr, 0, "es", 17, v.name);
    return false;
  }
  if (std::memcmp(v.name, own_cp(node), 17) == 0) {
    error(desc, VMSG(1085), "remnd", desc->cp_name);
    return false;
  }
  vga_kit_get_text(desc->description, v.description, 31, '\0');
  // Stored only after the last check, so a refusal leaves the earlier values as they were.
  desc->want = v;
  return true;
}

// The LUs the directory holds under a remote system other than its own CP's.
bool other_lus_registered(VGA_REM_SYS *sys) {
  // The LU with the same 17-byte name as the system is its CP's own LU and does not count; nor do
  // LUs without a location.
  for (auto *plu = static_cast<VGA_REM_PLU *>(AVL_FIRST(sys->remote_plu_tree)); plu;
       plu = static_cast<VGA_REM_PLU *>(ntl_avl_next(&plu->leaf))) {
    if (plu->location && std::memcmp(plu->name, sys->name, 17) != 0) return true;
  }
  return false;
}

// The next verb of the chain, from the store and the checked values: the
// delete of the real remote system shown, then its CP entry (its LU entry
// follows from the completion).
NB_USHORT step(VGA_REMND_DESC *desc) {
  // Called once to start the chain and again after a delete is answered; the state of the dialog
  // alone selects the verb. On a change the first call sends the delete. The completion then
  // clears the parent item, so the second call finds no old system and sends the define. A node
  // that has gone is reported to the kit and counts as handled.
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) {
    vga_kit_refused(&desc->def);
    return 1;
  }
  // Carried by the verb so that the completion can find its chain again.
  const NB_ULONG corr = vga_kit_corr(&desc->def);
  VGA_REM_SYS *old = desc->def.new_flag ? nullptr : shown_sys(desc);
  if (old != nullptr && old->real) {
    return vga_kit_queued(&desc->def, vga_issue_del_dir(node, old->name, VGA_DIR_TYPE_END_NODE, corr,
                                                        vga_define_remote_node_cb));
  }
  return vga_kit_queued(&desc->def, vga_issue_def_dir_cp_name(node, desc->want.name, desc->want.description, corr,
                                                              vga_define_remote_node_cb));
}

// The dialog after its last verb: closed after OK (by the kit), bound to
// the remote system after Apply on a change, emptied for the next one after
// Apply on an add; the remote system selected in the node window.
void defined(VGA_REMND_DESC *desc, VGA_NODE *node, VGA_REM_SYS *sys) {
  // After OK there is nothing to prepare here. A null sys means the store has no record of the
  // defined name, so nothing is bound or selected.
  if (desc->def.apply_flag && sys != nullptr) {
    if (!desc->def.new_flag) {
      // The delete step cleared the parent item, so the dialog and the record now in the store are
      // linked both ways again. The next Apply then counts as a change of this system.
      desc->def.common.parent_item = sys;
      sys->gui_data.dialog = &desc->def.common;
    } else {
      // Only the name is cleared; network name and description stay for the next remote node.
      set_text(desc->cp_name, "");
      focus(desc->cp_name);
    }
  }
  if (sys != nullptr && node != nullptr && node->gui_data.node_window != nullptr) {
    vga_viewer_set_view(&sys->viewer, &node->remote_viewer_root);
    vga_nodew_rem_sys_select(sys, 0, 0);
    vga_nodew_set_button_states(node->gui_data.node_window);
  }
}

// A failed verb: a CP entry refused because the node has CP-CP sessions
// with that node has its own box; the others the verb's error text.
void failed(const VGA_KIT_ANSWER &a, const VGA_WORK *work) {
  // Reads the answered block itself, since the special case depends on the verb, the resource type
  // and both return codes together. The same codes on the LU entry go the general way.
  const VERB_CONTROL_BLOCK *head = static_cast<const VERB_CONTROL_BLOCK *>(work->vcb);
  const unsigned char *b = static_cast<const unsigned char *>(work->vcb);
  if (head->opcode == NAP_DEFINE_DIRECTORY_ENTRY && D::resource_type::get(b) == VGA_DIR_TYPE_END_NODE &&
      head->primary_rc == VGA_RC_PARAMETER_CHECK && head->secondary_rc == 0x8D020000u) {
    if (a.desc != nullptr) {
      if (a.chain->deleted_old) {
        // The old CP entry is gone: the box says so around the refusal.
        char text[1024];
        // The refusal is formatted first and then put as one string into the kit's failure
        // message. Without a delete before it, the refusal is shown directly.
        vga_print_msg(text, sizeof text, vga_msg(VMSG(1088)), "es", 17, D::resource_name::ptr(b));
        vga_display_error_dialog(&a.desc->common, vga_kit_failure_message(1), "remndcpsessnote", nullptr, 0, "s",
                                 text);
      } else {
        vga_display_error_dialog(&a.desc->common, VMSG(1088), "remndcpsessnote", nullptr, 0, "es", 17,
                                 D::resource_name::ptr(b));
      }
      vga_kit_refused(a.desc);  // ends the chain
    } else {
      // With the dialog gone there is no place for a box, so the chain is just ended.
      vga_kit_end(a.chain);
    }
    return;
  }
  vga_kit_chain_failed(a, work);
}

// OK and Apply differ only in the flag they pass, 0 or 1; both start the same define procedure.
void ok_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_REMND, 0, vga_remnd_start_define); }
void apply_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_REMND, 1, vga_remnd_start_define); }
}  // namespace

// This same function is attached when the dialog is shown and removed in vga_remnd_close_proc.
// XtRemoveCallback matches by procedure and client data, so both places must name this one.
void vga_remnd_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }
void vga_remnd_apply(Widget w, XtPointer client_data, XtPointer call_data) { apply_cb(w, client_data, call_data); }

namespace {
const VGA_CALLBACK_ROW gvga_remnd_callbacks[] = {VGA_CB(vga_remnd_ok), VGA_CB(vga_remnd_apply)};

NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) {
  // The request's extra pointer is taken as a 17-byte qualified name to start the fields with, or
  // null for none.
  return vga_display_rem_node_dialog(request.node, static_cast<VGA_REM_SYS *>(request.record),
                                     static_cast<const unsigned char *>(request.extra), request.copy);
}
}  // namespace

// ---------------------------------------------------------------- blocks
void vga_remnd_build_cp_entry(unsigned char *block, NB_UCHAR node_type, const unsigned char *own_cp_name,
                              const unsigned char *name, const char *description) {
  // The parent depends on the local node's type. On a network or branch node the entry goes under
  // the node's own CP as a network node. Otherwise only the parent type is set, and the parent
  // name stays as the caller's block has it.
  vga_vcb(block)->opcode = NAP_DEFINE_DIRECTORY_ENTRY;
  D::resource_name::set(block, name);
  D::resource_type::set(block, VGA_DIR_TYPE_END_NODE);
  // One byte less than the field is filled; the last one is not written here.
  vga_kit_copy_text(reinterpret_cast<char *>(D::description::ptr(block)), D::description::width - 1,
                    description ? description : "", '\0');
  if (node_type == VGA_NODE_TYPE_NETWORK || node_type == VGA_NODE_TYPE_BRANCH) {
    D::parent_name::set(block, own_cp_name);
    D::parent_type::set(block, VGA_DIR_TYPE_NETWORK_NODE);
  } else {
    D::parent_type::set(block, VGA_DIR_TYPE_END_NODE);
  }
}

// The LU and its parent have the same name: LU NETA.CP1 sits under CP NETA.CP1. The dialog's chain
// therefore sends this entry only after the CP entry has been answered.
void vga_remnd_build_cp_lu_entry(unsigned char *block, const unsigned char *name, NB_USHORT parent_type,
                                 const char *description) {
  vga_vcb(block)->opcode = NAP_DEFINE_DIRECTORY_ENTRY;
  D::resource_name::set(block, name);
  D::resource_type::set(block, VGA_DIR_TYPE_LU);
  vga_kit_copy_text(reinterpret_cast<char *>(D::description::ptr(block)), D::description::width - 1,
                    description ? description : "", '\0');
  D::parent_name::set(block, name);
  D::parent_type::set(block, parent_type);
}

void vga_remnd_description_of(NB_USHORT message, char *out32) {
  // All 32 bytes are cleared and at most 31 filled, so a long message is cut and still terminated.
  std::memset(out32, 0, 32);
  vga_kit_copy_text(out32, 31, vga_msg(message), '\0');
}

// Gives 0 without sending when there is no node or no block could be had. After that the result is
// that of the send.
NB_USHORT vga_issue_def_dir_cp_name(VGA_NODE *node, const unsigned char *name, const char *description,
                                    NB_ULONG correlator, VGA_COMPLETION_PROC completion) {
  if (node == nullptr) return 0;
  unsigned char *block = vga_new_verb(NAP_DEFINE_DIRECTORY_ENTRY, D::size);
  if (block == nullptr) return 0;
  vga_remnd_build_cp_entry(block, VGA_NODE_DATA::node_type::get(node->node_data), own_cp(node), name, description);
  return vga_send_verb(block, node->nof_target, correlator, completion);
}

NB_USHORT vga_issue_def_dir_cp(VGA_NODE *node, Widget net_name, Widget name, const char *description,
                               NB_ULONG correlator, VGA_COMPLETION_PROC completion) {
  unsigned char fq[17];
  // The name is built before any block is allocated, so an unusable name returns 0 with nothing to
  // release.
  if (!vga_build_fq_name(net_name, name, fq)) return 0;
  return vga_issue_def_dir_cp_name(node, fq, description, correlator, completion);
}

NB_USHORT vga_issue_def_dir_cp_lu(VGA_NODE *node, const unsigned char *cp_name, NB_USHORT parent_type,
                                  const char *description, NB_ULONG correlator, VGA_COMPLETION_PROC completion) {
  if (node == nullptr) return 0;
  unsigned char *block = vga_new_verb(NAP_DEFINE_DIRECTORY_ENTRY, D::size);
  if (block == nullptr) return 0;
  vga_remnd_build_cp_lu_entry(block, cp_name, parent_type, description);
  return vga_send_verb(block, node->nof_target, correlator, completion);
}

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_rem_node_dialog(VGA_NODE *node, VGA_REM_SYS *sys, const unsigned char *default_name,
                                      NB_USHORT copy) {
  if (node == nullptr) return 0;
  // Three cases follow: a system without copy is changed, a system with copy serves as a pattern
  // for a new one, and no system means a plain add.
  const bool modify = sys != nullptr && !copy;
  // A change is held in the system's own slot, so each system can have its own dialog. Add and
  // copy share the single slot of the node.
  VGA_DIALOG_DESC **slot = modify ? &sys->gui_data.dialog : &node->gui_data.rem_node_dialog;
  VGA_DIALOG_DESC *parent = node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_REMND, parent, modify ? sys : nullptr, copy, slot, node->corr, &found);
  if (def == nullptr) return 0;
  // A dialog was already open in the slot. Its fields are left alone, so input not yet applied is
  // not overwritten.
  if (found) return 1;
  VGA_REMND_DESC *desc = remnd(def);
  def->apply_button = desc->apply_button;
  char text[32];
  if (modify) {
    const NB_USHORT title = VMSG(1093);
    vga_kit_title(&def->common, title, "es cs", 17, sys->name, static_cast<int>(VGA_NODE_NAME_LENGTH), node->name);
    vga_get_fq_net_name(text, sys->name);
    set_text(desc->cp_net_name, text);
    vga_get_fq_name(text, sys->name);
    set_text(desc->cp_name, text);
    stored_description(sys, text);
    set_text(desc->description, text);
    // This path attaches its buttons through the read-only call and returns before vga_kit_show.
    // The dialog is displayed before the note, as the note is placed on it.
    if (vga_check_cp_sess(sys)) {
      // While the node has CP-CP sessions with it: shown, not changed.
      def->read_only = 1;
      vga_dialog_disallow_edit(&def->common, def->apply_button, vga_remnd_ok);
      vga_display_dialog(&def->common);
      vga_display_info_dialog(&def->common, VMSG(1086), "remndcpsessnote", nullptr, 0, "es", 17, sys->name);
      return 1;
    }
    vga_kit_show(def, vga_remnd_ok, desc->cp_name);
    return 1;
  }
  const NB_USHORT title = VMSG(1084);
  vga_kit_title(&def->common, title, "cs", static_cast<int>(VGA_NODE_NAME_LENGTH), node->name);
  // The network name comes from the copied system, else from the default name, else from the
  // node's own CP. With default NETA.CP5 the fields show NETA and CP5; a default without a network
  // part gets the node's own network.
  const unsigned char *net_from = sys ? sys->name : default_name ? default_name : own_cp(node);
  vga_get_fq_net_name(text, net_from);
  if (text[0] == '\0') vga_get_fq_net_name(text, own_cp(node));
  set_text(desc->cp_net_name, text);
  if (default_name != nullptr && sys == nullptr) {
    vga_get_fq_name(text, default_name);
  } else {
    text[0] = '\0';  // a copy starts without a name
  }
  set_text(desc->cp_name, text);
  if (sys != nullptr) {
    stored_description(sys, text);
  } else {
    text[0] = '\0';
  }
  set_text(desc->description, text);
  vga_kit_show(def, vga_remnd_ok, sys == nullptr ? desc->cp_net_name : desc->cp_name);
  return 1;
}

NB_USHORT vga_get_widgets_rem_node_conf(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_REMOTE_NODE_DIALOG);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  vga_check_apply_widget(dialog->main_widget, "remnd");
  return 1;
}

NB_USHORT vga_remnd_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_REMND_DESC *desc = vga_dialog_cast<VGA_REMND_DESC>(dialog, VGA_UID_REMND);
  if (desc == nullptr) return 1;
  // A 0 here keeps the dialog open, so it must come before any slot or callback is undone.
  if (!vga_kit_may_close(&desc->def, forced)) return 0;
  // A change is held by the system's slot, an add or copy by the node's, so both are dealt with.
  // During a change whose delete was answered there is no system to clear, as the parent item is
  // null.
  if (VGA_REM_SYS *sys = shown_sys(desc)) {
    vga_kit_clear_slot(&sys->gui_data.dialog, dialog);
  }
  if (VGA_NODE *node = node_of(desc)) vga_kit_clear_slot(&node->gui_data.rem_node_dialog, dialog);
  // The OK procedure the editable or read-only form attached goes with the dialog.
  if (Widget ok = vga_dialog_ok_button(dialog)) {
    // Which of the two procedures is attached depends on the form shown. Removing one that is not
    // there does nothing, so both are removed without asking.
    XtRemoveCallback(ok, XmNactivateCallback, vga_remnd_ok, nullptr);
    XtRemoveCallback(ok, XmNactivateCallback, vga_close_cb, nullptr);
  }
  return 1;
}

NB_USHORT vga_remnd_start_define(VGA_DEF_DESC *def, NB_USHORT) {
  VGA_REMND_DESC *desc = remnd(def);
  // A chain still running means verbs are outstanding, so a second press is ignored instead of
  // sending them twice.
  if (desc == nullptr || def->chain != nullptr) return 1;
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) return 1;
  if (!check_fields(desc, node)) return 1;
  if (VGA_REM_SYS *old = def->new_flag ? nullptr : shown_sys(desc)) {
    if (old->real) {
      // Both descriptions are compared as full 32-byte fields, not as strings, so bytes behind the
      // terminator count too.
      char stored[32] = {};
      std::memcpy(stored, old->dir_data, 32);
      char typed[32] = {};
      std::memcpy(typed, desc->want.description, 32);
      // Same name and same description: no verb is sent. If only the description differs, the
      // entry is still deleted and defined again, so the check below applies to that case as well.
      if (std::memcmp(old->name, desc->want.name, 17) == 0 && std::memcmp(stored, typed, 32) == 0) {
        vga_kit_unchanged(def);
        return 1;
      }
      // The change begins by deleting the CP entry, so it is refused while the directory holds
      // other LUs under it. Checked before the chain starts, when nothing has been altered.
      if (other_lus_registered(old)) {
        vga_display_error_dialog(&def->common, VMSG(1090), "remnd", nullptr, 0, "es", 17, old->name);
        return 1;
      }
    }
  }
  // The chain must exist before the first step, because step takes the verb's correlator from it.
  if (vga_kit_start(def, 0) == 0) return 0;
  return step(desc);
}

// Each answer of the chain comes here, and the verb and resource type in its block tell which step
// it ends. A full change runs through three answers: the delete, the CP entry, then the CP's LU
// entry. An add starts at the second, and the third is left out when the LU is not wanted.
void vga_define_remote_node_cb(VGA_WORK *work) {
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;  // an answer of no chain of ours
  if (!a.ok) {
    failed(a, work);
    return;
  }
  const unsigned char *b = static_cast<const unsigned char *>(work->vcb);
  const NB_USHORT opcode = vga_vcb(work->vcb)->opcode;
  VGA_REMND_DESC *desc = a.desc ? remnd(a.desc) : nullptr;
  if (opcode == NAP_DELETE_DIRECTORY_ENTRY) {
    // The store is brought up to date even when the dialog has gone, since the entry was deleted
    // all the same.
    if (a.node) vga_process_del_dir(work, a.node);
    // Noted in the chain so that a later failure can tell the user that the old entry no longer
    // exists.
    vga_kit_deleted_old(a);
    if (desc == nullptr) {
      vga_kit_end(a.chain);  // the dialog has gone: nothing more is sent
      return;
    }
    // step chooses between delete and define by this pointer, so it must be cleared first. The new
    // flag is left alone, so the dialog still counts as a change when it ends.
    desc->def.common.parent_item = nullptr;  // the dialog now defines the remote node anew
    if (!step(desc)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  V0_ASSERT(opcode == NAP_DEFINE_DIRECTORY_ENTRY);
  void *made = nullptr;
  // Must run before the lookup below, which is to find the record this answer may just have
  // created.
  if (a.node) vga_process_def_dir(work, a.node, &made);
  const NB_USHORT type = D::resource_type::get(b);
  // An LU entry names its remote system as the parent, a CP entry is the system itself. For the
  // CP's own LU both names are equal.
  VGA_REM_SYS *sys = a.node ? static_cast<VGA_REM_SYS *>(ntl_avl_find(&a.node->rem_sys_tree,
                                                                       type == VGA_DIR_TYPE_LU ? D::parent_name::ptr(b)
                                                                                               : D::resource_name::ptr(b)))
                            : nullptr;
  // Checked after the store was updated: the entry exists, but no LU entry is sent for a dialog
  // that has closed.
  if (desc == nullptr) {
    vga_kit_end(a.chain);
    return;
  }
  // Only the CP entry's answer can queue the LU entry, so the chain cannot loop. The return leaves
  // the chain open, and the closing work waits for the LU's answer.
  if (type == VGA_DIR_TYPE_END_NODE && a.node && cp_lu_wanted(a.node, D::resource_name::ptr(b))) {
    char text[32];
    vga_remnd_description_of(VMSG(484), text);
    if (!vga_kit_queued(&desc->def, vga_issue_def_dir_cp_lu(a.node, D::resource_name::ptr(b), VGA_DIR_TYPE_END_NODE,
                                                            text, vga_kit_corr(&desc->def), vga_define_remote_node_cb)))
      VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  if (type == VGA_DIR_TYPE_LU && sys != nullptr && a.node) {
    // The note goes on the node window or the main window, not on this dialog, which closes after
    // OK.
    VGA_DIALOG_DESC *over = a.node->gui_data.node_window ? a.node->gui_data.node_window : gvga_main_dialog;
    // Expanded so that the LU added automatically can be seen under its system.
    if (a.node->gui_data.node_window) vga_expand_viewer(&a.node->remote_viewer_root, &sys->viewer);
    vga_display_info_dialog(over, VMSG(1089), "autoremncplu", nullptr, 0, "es", 17, sys->name);
  }
  // Comes before vga_kit_step_done, which may close the dialog and with it end the use of desc.
  defined(desc, a.node, sys);
  vga_kit_step_done(a);
}

// The row ties the dialog id to its bind and close procedures and its callbacks. The open
// procedure lets the node window reach the dialog through a request.
void vga_install_rem_node_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_REMND_DESC>(VGA_UID_REMND, vga_get_widgets_rem_node_conf,
                                                        vga_remnd_close_proc, gvga_remnd_callbacks));
  vga_set_open_proc(VGA_NODEW_OPEN_REM_NODE, open_request);
}
