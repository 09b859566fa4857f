// The LS routing dialog (vgalsrd.h), on the definition dialog kit.
#include "vga/ports/vgalsrd.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbdc.h"
#include "nof/vgavcbqc.h"
#include "platform/base/nba.h"
#include "vappn/ntlcomn.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vganodei.h"

namespace {
using V = VGA_DEF_LS_ROUTING_LAYOUT;
using E = VGA_LS_ROUTING_ENTRY;
// Opening the dialog and rebinding after Apply both copy this many bytes straight from an entry's
// vcb, so a different size would cut the entry short or read past it.
static_assert(VGA_LSRD_DEF_DATA_LEN == E::size, "the private copy is the stored entry");
// The define block names some fields differently from the entry, so each pair is checked: a field
// at offset n of the entry must sit at n + 10 of the block.
static_assert(V::lu_name::off == E::lu_name::off + 10 && V::partner::off == E::partner_name::off + 10 &&
                  V::wildcard::off == E::wildcard::off + 10 && V::ls_name::off == E::ls_name::off + 10,
              "the define block carries the entry from offset 10");

// def_data only feeds the widgets when the dialog is filled. What is sent comes from want, which
// outlives the wait between the delete and the define, so edits made meanwhile do not reach the
// verbs.
struct VGA_LSRD_DESC {
  VGA_DEF_DESC def;
  unsigned char def_data[VGA_LSRD_DEF_DATA_LEN];  // the private copy
  VGA_LSRD_VALUES want;                           // what the last OK or Apply checked
  Widget lu_name, ls_name, plu_net_name, plu_name, wildcard_button, apply_button;
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_LSRD_DESC, lu_name, "LUName"),
    VGA_BIND(VGA_LSRD_DESC, ls_name, "LS"),
    VGA_BIND(VGA_LSRD_DESC, plu_net_name, "PLUNetName"),
    VGA_BIND(VGA_LSRD_DESC, plu_name, "PLUName"),
    VGA_BIND(VGA_LSRD_DESC, wildcard_button, "WildcardButton"),
    VGA_BIND(VGA_LSRD_DESC, apply_button, "ApplyButton"),
};

VGA_LSRD_DESC *lsrd(VGA_DEF_DESC *def) { return vga_def_cast<VGA_LSRD_DESC>(def, VGA_UID_LSRD); }

// The entry the dialog shows (changes), or none while it adds one.
VGA_LS_ROUTING *shown_entry(VGA_LSRD_DESC *desc) {
  // parent_item is null for a new entry and for a copy, and becomes null once the old entry is
  // deleted. step() and the close procedure both choose their path by it.
  return static_cast<VGA_LS_ROUTING *>(desc->def.common.parent_item);
}

// The node is looked up by its correlator on every use instead of being kept as a pointer, because
// it can go while a verb is under way. Callers must handle null.
VGA_NODE *node_of(VGA_LSRD_DESC *desc) { return vga_kit_record<VGA_NODE>(desc->def.node_corr); }

void set_text(Widget w, const char *text) { XmTextFieldSetString(w, const_cast<char *>(text)); }

void focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}

void error(VGA_LSRD_DESC *desc, NB_USHORT message, const char *help_key, Widget field) {
  vga_display_error_dialog(&desc->def.common, message, help_key, nullptr, 0, "");
  focus(field);
}

// The independent local LU 6.2 of that name, or none.
VGA_LU62 *independent_lu(VGA_NODE *node, const unsigned char *name) {
  VGA_LU62 *lu = static_cast<VGA_LU62 *>(ntl_avl_find(&node->lu62_tree, name));
  // An LU with a parent PU is dependent and is treated as not found, so the caller shows the same
  // message as for an unknown name.
  return lu != nullptr && lu->parent_pu == nullptr ? lu : nullptr;
}

VGA_LS *link_station(VGA_NODE *node, const unsigned char *name) {
  // The key is the name padded with spaces to 8 bytes in local characters, unlike the LU tree,
  // whose key is EBCDIC.
  return static_cast<VGA_LS *>(ntl_avl_find(&node->ls_tree, name));
}

// The fields shown for the private copy.
void show_fields(VGA_LSRD_DESC *desc) {
  VGA_LSRD_VALUES v;
  vga_lsrd_values_of(desc->def_data, &v);
  char text[32];
  unsigned char lu[8];
  std::memcpy(lu, v.lu_name, 8);
  bool lu_zero = true;
  // Zeros mean that no LU has been given, as in a new entry. The test comes before the conversion
  // so that the field is simply left empty.
  for (unsigned char c : lu) lu_zero = lu_zero && c == 0;
  if (lu_zero) {
    text[0] = '\0';
  } else {
    nba_ebcdic_to_local(lu, 8);
    std::memcpy(text, lu, 8);
    text[8] = '\0';
    vga_strip_spaces(text);
  }
  set_text(desc->lu_name, text);
  std::memcpy(text, v.ls_name, 8);
  // A stored name may be padded with NULs or be all zero. As spaces they go with the rest of the
  // padding: ABC and five NULs becomes ABC and five spaces, and the terminator is then put back at
  // index 8.
  for (char &c : text) c = c == '\0' ? ' ' : c;
  text[8] = '\0';
  vga_strip_spaces(text);
  set_text(desc->ls_name, text);
  // The last False keeps Motif from running the toggle's value-changed callbacks, since this is
  // not the user's change.
  XmToggleButtonSetState(desc->wildcard_button, v.wildcard ? True : False, False);
  bool partner_zero = true;
  for (unsigned char c : v.partner) partner_zero = partner_zero && c == 0;
  if (partner_zero) {
    set_text(desc->plu_net_name, "");
    set_text(desc->plu_name, "");
    return;
  }
  // Only the network part has a separate wildcard form here; the name part is read the same way in
  // both cases.
  if (v.wildcard) {
    vga_getw_fq_net_name(text, v.partner);
  } else {
    vga_get_fq_net_name(text, v.partner);
  }
  set_text(desc->plu_net_name, text);
  vga_get_fq_name(text, v.partner);
  set_text(desc->plu_name, text);
}

// Reads and checks the fields into desc->want; a refusal shows its box,
// returns the focus to the field and gives false.
bool check_fields(VGA_LSRD_DESC *desc, VGA_NODE *node) {
  // The values are gathered in a local and reach desc->want only after the last check, so a
  // refused press leaves the former values as they were. Checking stops at the first fault, and
  // one box is shown.
  VGA_LSRD_VALUES v{};
  char text[9];
  // Local LU: the first 8 characters, an independent local LU 6.2 of the node.
  vga_kit_get_text(desc->lu_name, text, 8, '\0');
  text[8] = '\0';
  if (text[0] == '\0') {
    error(desc, VMSG(560), "lsrd", desc->lu_name);
    return false;
  }
  // The name is padded first and converted after, in place, so that the padding becomes EBCDIC
  // too: LU1 becomes D3 E4 F1 and five bytes of 40, the form the LU tree is searched with.
  vga_kit_copy_text(reinterpret_cast<char *>(v.lu_name), 8, text, ' ');
  nba_local_to_ebcdic(v.lu_name, 8);
  if (independent_lu(node, v.lu_name) == nullptr) {
    error(desc, VMSG(494), "lsrd", desc->lu_name);
    return false;
  }
  // Link station: the first 8 characters, a link station of the node.
  vga_kit_get_text(desc->ls_name, text, 8, '\0');
  text[8] = '\0';
  if (text[0] == '\0') {
    error(desc, VMSG(492), "lsrd", desc->ls_name);
    return false;
  }
  vga_kit_copy_text(reinterpret_cast<char *>(v.ls_name), 8, text, ' ');
  if (link_station(node, v.ls_name) == nullptr) {
    error(desc, VMSG(493), "lsrd", desc->ls_name);
    return false;
  }
  // Partner: exact, or a wildcard form.
  char network[9], name[9];
  vga_kit_get_text(desc->plu_net_name, network, 8, '\0');
  network[8] = '\0';
  vga_kit_get_text(desc->plu_name, name, 8, '\0');
  name[8] = '\0';
  // The toggle decides which builder judges the two texts, and with it the message and help key.
  // The focus goes to the network name in both cases, even if the other part is at fault.
  if (XmToggleButtonGetState(desc->wildcard_button)) {
    if (!vga_buildw_fq_name_text(network, name, v.partner)) {
      error(desc, VMSG(495), "wildcardname", desc->plu_net_name);
      return false;
    }
    v.wildcard = 1;
  } else {
    if (!vga_build_fq_name_text(network, name, v.partner)) {
      error(desc, VMSG(491), "lsrd", desc->plu_net_name);
      return false;
    }
    v.wildcard = 0;
  }
  desc->want = v;
  return true;
}

// The next verb of the chain, from what the store holds now: the delete of
// the entry shown, else the define of the checked values.
NB_USHORT step(VGA_LSRD_DESC *desc) {
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) {
    vga_kit_refused(&desc->def);
    return 1;
  }
  const NB_ULONG corr = vga_kit_corr(&desc->def);
  // A change takes two passes. The first sends the delete and returns; its completion clears
  // parent_item and calls step() again, which then falls through to the define. A new entry or a
  // copy goes to the define at once.
  if (VGA_LS_ROUTING *old = shown_entry(desc)) {
    return vga_kit_queued(&desc->def, vga_issue_del_ls_routing(old, corr, vga_define_ls_routing_cb));
  }
  // The LU or the link station may have gone while the delete ran.
  if (independent_lu(node, desc->want.lu_name) == nullptr) {
    // On a change the old entry is already deleted by now, so this refusal leaves it gone. The
    // dialog keeps its fields and, with parent_item null, the next press is a plain define.
    error(desc, VMSG(494), "lsrd", desc->lu_name);
    vga_kit_refused(&desc->def);
    return 1;
  }
  if (link_station(node, desc->want.ls_name) == nullptr) {
    error(desc, VMSG(493), "lsrd", desc->ls_name);
    vga_kit_refused(&desc->def);
    return 1;
  }
  unsigned char *block = vga_new_verb(NAP_DEFINE_LS_ROUTING, V::size);
  // Running out of memory is reported as a verb that could not be queued, so both failures take
  // the same way out.
  if (block == nullptr) return vga_kit_queued(&desc->def, 0);
  vga_lsrd_build_define(block, desc->want);
  return vga_kit_queued(&desc->def, vga_send_verb(block, node->nof_target, corr, vga_define_ls_routing_cb));
}

// The dialog after a define: closed after OK (by the kit), bound to the new
// entry after Apply on a change, emptied for the next entry after Apply on a
// new one; the entry selected in the node window.
void defined(VGA_LSRD_DESC *desc, VGA_NODE *node, VGA_LS_ROUTING *entry) {
  if (desc->def.apply_flag && entry != nullptr) {
    if (!desc->def.new_flag) {
      desc->def.common.parent_item = entry;
      // Entry and dialog must point at each other: the entry's slot is what a later open request
      // for it looks in, and what the close procedure clears.
      entry->gui_data.dialog = &desc->def.common;
      std::memcpy(desc->def_data, entry->vcb, VGA_LSRD_DEF_DATA_LEN);
    } else {
      // parent_item stays null here, so the next press defines a further entry and deletes
      // nothing.
      for (Widget w : {desc->lu_name, desc->ls_name, desc->plu_name, desc->plu_net_name}) set_text(w, "");
      XmToggleButtonSetState(desc->wildcard_button, False, False);
      focus(desc->lu_name);
    }
  }
  // This runs after OK as well as Apply, but only while the node window is open.
  if (entry != nullptr && node != nullptr && node->gui_data.node_window != nullptr) {
    vga_nodew_ls_r_select(entry, 0, 0);
    vga_nodew_set_button_states(node->gui_data.node_window);
  }
}

// The third argument tells the kit which button was pressed, 0 for OK and 1 for Apply. Both run
// the same issue procedure.
void ok_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_LSRD, 0, vga_issue_def_ls_routing); }
void apply_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_LSRD, 1, vga_issue_def_ls_routing); }
}  // namespace

void vga_lsrd_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }
void vga_lsrd_apply(Widget w, XtPointer client_data, XtPointer call_data) { apply_cb(w, client_data, call_data); }

namespace {
const VGA_CALLBACK_ROW gvga_lsrd_callbacks[] = {VGA_CB(vga_lsrd_ok), VGA_CB(vga_lsrd_apply)};

NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) {
  return vga_display_ls_routing_dialog(request.node, static_cast<VGA_LS_ROUTING *>(request.record), request.copy,
                                       static_cast<VGA_LU62 *>(request.extra));
}
}  // namespace

// ---------------------------------------------------------------- blocks
void vga_lsrd_values_of(const unsigned char *def_data, VGA_LSRD_VALUES *values) {
  std::memcpy(values->lu_name, E::lu_name::ptr(def_data), 8);
  std::memcpy(values->partner, E::partner_name::ptr(def_data), 17);
  values->wildcard = E::wildcard::get(def_data);
  std::memcpy(values->ls_name, E::ls_name::ptr(def_data), 8);
}

NB_USHORT vga_lsrd_same(const VGA_LSRD_VALUES &a, const VGA_LSRD_VALUES &b) {
  return std::memcmp(a.lu_name, b.lu_name, 8) == 0 && std::memcmp(a.partner, b.partner, 17) == 0 &&
                 a.wildcard == b.wildcard && std::memcmp(a.ls_name, b.ls_name, 8) == 0
             ? 1
             : 0;
}

// Sets only the opcode and the four values; the rest of the block stays as the caller allocated
// it.
void vga_lsrd_build_define(unsigned char *block, const VGA_LSRD_VALUES &values) {
  vga_vcb(block)->opcode = NAP_DEFINE_LS_ROUTING;
  V::lu_name::set(block, values.lu_name);
  V::partner::set(block, values.partner);
  V::wildcard::set(block, values.wildcard);
  V::ls_name::set(block, values.ls_name);
}

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_ls_routing_dialog(VGA_NODE *node, VGA_LS_ROUTING *entry, NB_USHORT copy, VGA_LU62 *lu) {
  if (node == nullptr) return 0;
  // A copy counts as new: the entry only supplies the first field contents and is never deleted or
  // changed by the dialog.
  const bool modify = entry != nullptr && !copy;
  // A change is kept in the entry's own slot, while new entries and copies share the node's single
  // slot. So each entry can have its change dialog open beside one dialog that adds.
  VGA_DIALOG_DESC **slot = modify ? &entry->gui_data.dialog : &node->gui_data.ls_routing_dialog;
  VGA_DIALOG_DESC *parent = node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_LSRD, parent, modify ? entry : nullptr, copy, slot, node->corr, &found);
  if (def == nullptr) return 0;
  // A dialog already open for this slot is used as it stands; its fields are not filled again, so
  // what the user has typed is kept.
  if (found) return 1;
  VGA_LSRD_DESC *desc = lsrd(def);
  def->apply_button = desc->apply_button;
  if (entry != nullptr) {
    std::memcpy(desc->def_data, entry->vcb, VGA_LSRD_DEF_DATA_LEN);
  } else {
    std::memset(desc->def_data, 0, sizeof desc->def_data);
    // The LU given by the caller only prefills the name of an empty dialog; it is ignored when an
    // entry is given.
    if (lu != nullptr) E::lu_name::set(desc->def_data, VGA_LU62_ENTRY::name::ptr(lu->vcb));
  }
  const NB_USHORT title = modify ? VMSG(496) : VMSG(490);
  vga_kit_title(&def->common, title, "");
  show_fields(desc);
  vga_kit_show(def, vga_lsrd_ok, desc->lu_name);
  return 1;
}

NB_USHORT vga_get_widgets_ls_routing(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_LS_ROUTING_DIALOG);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  vga_check_apply_widget(dialog->main_widget, "lsrd");
  return 1;
}

NB_USHORT vga_lsrd_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_LSRD_DESC *desc = vga_dialog_cast<VGA_LSRD_DESC>(dialog, VGA_UID_LSRD);
  if (desc == nullptr) return 1;
  if (!vga_kit_may_close(&desc->def, forced)) return 0;
  // The slot cleared must be the one the dialog is held in, or a later open request would find a
  // dialog that no longer exists.
  if (VGA_LS_ROUTING *entry = shown_entry(desc)) {
    vga_kit_clear_slot(&entry->gui_data.dialog, dialog);
  } else if (VGA_NODE *node = node_of(desc)) {
    vga_kit_clear_slot(&node->gui_data.ls_routing_dialog, dialog);
  }
  return 1;
}

NB_USHORT vga_issue_def_ls_routing(VGA_DEF_DESC *def, NB_USHORT) {
  VGA_LSRD_DESC *desc = lsrd(def);
  if (desc == nullptr) return 1;
  // No chain means a fresh press. With a chain running, the checks are skipped and the kept values
  // go straight to step().
  if (def->chain == nullptr) {
    // OK or Apply: the fields are checked once, and only these values are sent.
    VGA_NODE *node = node_of(desc);
    if (node == nullptr) return 1;
    if (!check_fields(desc, node)) return 1;
    if (VGA_LS_ROUTING *old = shown_entry(desc)) {
      VGA_LSRD_VALUES stored;
      vga_lsrd_values_of(old->vcb, &stored);
      // The comparison uses the stored entry as it is now, not the copy taken when the dialog
      // opened. Equal values send nothing, which spares a needless delete and define.
      if (vga_lsrd_same(stored, desc->want)) {
        vga_kit_unchanged(def);
        return 1;
      }
    }
    if (vga_kit_start(def, 0) == 0) return 0;
  }
  return step(desc);
}

// Completes both verbs of the chain and tells them apart by opcode. The store is brought up to
// date first, even when the dialog has gone, because the node has already carried out the verb.
void vga_define_ls_routing_cb(VGA_WORK *work) {
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;  // an answer of no chain of ours
  if (!a.ok) {
    vga_kit_chain_failed(a, work);
    return;
  }
  const NB_USHORT opcode = vga_vcb(work->vcb)->opcode;
  VGA_LSRD_DESC *desc = a.desc ? lsrd(a.desc) : nullptr;
  if (opcode == NAP_DELETE_LS_ROUTING) {
    if (a.node) vga_process_del_ls_routing(work, a.node);
    vga_kit_deleted_old(a);
    if (desc == nullptr) {
      vga_kit_end(a.chain);  // the dialog has gone: nothing more is sent
      return;
    }
    // This must come before step(), which would otherwise see the deleted entry and send its
    // delete again.
    desc->def.common.parent_item = nullptr;  // now the dialog defines the entry anew
    if (!step(desc)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  VGA_LS_ROUTING *entry = nullptr;
  if (a.node) vga_process_def_ls_routing(work, a.node, &entry);
  // The dialog is updated before the kit ends the step, since after OK the kit closes it and desc
  // could no longer be used.
  if (desc != nullptr) defined(desc, a.node, entry);
  vga_kit_step_done(a);
}

// Must run before the first open request for LS routing, as it registers both the dialog's row and
// the procedure that serves such requests.
void vga_install_ls_routing_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_LSRD_DESC>(VGA_UID_LSRD, vga_get_widgets_ls_routing, vga_lsrd_close_proc,
                                                       gvga_lsrd_callbacks));
  vga_set_open_proc(VGA_NODEW_OPEN_LS_ROUTING, open_request);
}
