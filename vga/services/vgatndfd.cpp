// The TN3270 defaults dialog (vgatndfd.h), on the definition dialog kit.
#include "vga/services/vgatndfd.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdio>
#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbds.h"
#include "platform/base/nba.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsent.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"

namespace {
using V = VGA_DEF_TN_DEFAULTS_LAYOUT;
// The data starts at byte 12 of the define block. The field types below count from the start of
// the data, so Interval at 4 is byte 16 of the block.
static_assert(V::size == 52 && V::data::off == 12 && V::data::width == VGA_TNDFD_DATA_LEN, "the define block");
// vga_tndfd_copy_block reads this many bytes from the node's stored defaults, so a shorter store
// would be overrun.
static_assert(VGA_TN_DEFAULTS_LEN == VGA_TNDFD_DATA_LEN, "the node keeps the whole block");

// The block's fields.
using Force = VU16<0>;
using KeepaliveType = VU16<2>;
using Interval = VU32<4>;

// These values go into the block as they are, through show_type.
enum : NB_USHORT { kNoKeepalive = 0, kNop = 1, kTimingMark = 2 };

// The data is a working copy: a keepalive toggle changes the type in it at once, while the
// interval and the force flag are read from their widgets only on OK or Apply. The define is built
// from it, and a good answer copies the sent block back into it.
struct VGA_TNDFD_DESC {
  VGA_DEF_DESC def;
  unsigned char data[VGA_TNDFD_DATA_LEN];  // the private copy; what OK or Apply checked goes here
  Widget no_keepalive_button, nop_keepalive_button, tm_keepalive_button, interval_row_column, interval,
      force_responses_button, apply_button, ok_button;
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_TNDFD_DESC, no_keepalive_button, "NoKeepaliveButton"),
    VGA_BIND(VGA_TNDFD_DESC, nop_keepalive_button, "NOPKeepaliveButton"),
    VGA_BIND(VGA_TNDFD_DESC, tm_keepalive_button, "TMKeepaliveButton"),
    VGA_BIND(VGA_TNDFD_DESC, interval_row_column, "KeepaliveIntRowCol1"),
    VGA_BIND(VGA_TNDFD_DESC, interval, "KeepaliveInt"),
    VGA_BIND(VGA_TNDFD_DESC, force_responses_button, "ForceResponsesButton"),
    VGA_BIND(VGA_TNDFD_DESC, apply_button, "ApplyButton"),
    VGA_BIND(VGA_TNDFD_DESC, ok_button, "OKButton"),
};

VGA_TNDFD_DESC *tndfd(VGA_DEF_DESC *def) { return vga_def_cast<VGA_TNDFD_DESC>(def, VGA_UID_TNDFD); }
VGA_NODE *node_of(VGA_TNDFD_DESC *desc) { return vga_kit_record<VGA_NODE>(desc->def.node_corr); }

// Stores the type and adjusts the interval row together, so the type that OK tests always matches
// the row on the screen. The unmapped row keeps its place in the layout.
void show_type(VGA_TNDFD_DESC *desc, NB_USHORT type) {
  KeepaliveType::set(desc->data, type);
  XtSetMappedWhenManaged(desc->interval_row_column, type == kNoKeepalive ? False : True);
}

// OK and Apply stay insensitive after a refused define until the dialog is
// closed; an opening makes them sensitive again.
void hold_buttons(VGA_TNDFD_DESC *desc, bool hold) {
  for (Widget w : {desc->ok_button, desc->apply_button}) {
    if (w) XtSetSensitive(w, hold ? False : True);
  }
}

void ok_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_TNDFD, 0, vga_issue_def_tn_defaults); }
void apply_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_TNDFD, 1, vga_issue_def_tn_defaults); }
}  // namespace

void vga_tndfd_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }
void vga_tndfd_apply(Widget w, XtPointer client_data, XtPointer call_data) { apply_cb(w, client_data, call_data); }

void vga_tndfd_keepalive_toggle(Widget w, XtPointer, XtPointer call_data) {
  VGA_TNDFD_DESC *desc = vga_widget_dialog<VGA_TNDFD_DESC>(w, VGA_UID_TNDFD);
  const XmToggleButtonCallbackStruct *cb = static_cast<XmToggleButtonCallbackStruct *>(call_data);
  // A radio button also calls back when it goes off, and that call must not store a type. Without
  // call data the widget's own state decides.
  if (desc == nullptr || (cb != nullptr && !cb->set) || !XmToggleButtonGetState(w)) return;
  if (w == desc->no_keepalive_button) {
    show_type(desc, kNoKeepalive);
  } else if (w == desc->nop_keepalive_button) {
    show_type(desc, kNop);
  } else if (w == desc->tm_keepalive_button) {
    show_type(desc, kTimingMark);
  }
}

namespace {
const VGA_CALLBACK_ROW gvga_tndfd_callbacks[] = {VGA_CB(vga_tndfd_keepalive_toggle), VGA_CB(vga_tndfd_ok),
                                                 VGA_CB(vga_tndfd_apply)};
}  // namespace

// ---------------------------------------------------------------- blocks
void vga_tndfd_copy_block(unsigned char *data, const unsigned char *stored) {
  std::memcpy(data, stored, VGA_TNDFD_DATA_LEN);
  // The field accepts 1 and upwards, so a stored 0 would be refused as soon as a keepalive method
  // was chosen. The default takes its place in the dialog's copy; the node's block is not changed.
  if (Interval::get(data) == 0) Interval::set(data, VGA_TNDFD_DEFAULT_INTERVAL);
}

void vga_tndfd_build_define(unsigned char *block, const unsigned char *data) {
  vga_vcb(block)->opcode = NAP_DEFINE_TN3270_DEFAULTS;
  // The whole data part is sent, including the bytes that no widget shows.
  V::data::set(block, data);
}

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_tn_defaults_dialog(VGA_NODE *node) {
  if (node == nullptr) return 0;
  // The nearest open window becomes the parent: the TN server window, then the node's window, then
  // the main dialog.
  VGA_DIALOG_DESC *parent = node->gui_data.tn_window ? node->gui_data.tn_window
                            : node->gui_data.node_window ? node->gui_data.node_window
                                                         : gvga_main_dialog;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def =
      vga_kit_open(VGA_UID_TNDFD, parent, node, 0, &node->gui_data.tn_defaults_dialog, node->corr, &found);
  if (def == nullptr) return 0;
  if (found) return 1;
  // The defaults belong to the node and are never added, so every define from here is a change.
  def->new_flag = 0;
  VGA_TNDFD_DESC *desc = tndfd(def);
  def->apply_button = desc->apply_button;
  hold_buttons(desc, false);
  vga_tndfd_copy_block(desc->data, node->tn_defaults);
  const NB_USHORT title = VMSG(1264);
  vga_kit_title(&def->common, title, "cs", static_cast<int>(VGA_NODE_NAME_LENGTH), node->name);
  Widget toggle = desc->no_keepalive_button;
  NB_USHORT type = KeepaliveType::get(desc->data);
  if (type == kNop) {
    toggle = desc->nop_keepalive_button;
  } else if (type == kTimingMark) {
    toggle = desc->tm_keepalive_button;
  } else {
    // A type outside the three is shown as no keepalive. show_type below writes the same value
    // into the data, so the button and the block agree.
    V0_ASSERT(type == kNoKeepalive);
    type = kNoKeepalive;
  }
  // All three go off without callbacks first, so a choice left from an earlier showing cannot stay
  // set beside the new one.
  for (Widget w : {desc->no_keepalive_button, desc->nop_keepalive_button, desc->tm_keepalive_button}) {
    XmToggleButtonSetState(w, False, False);
  }
  XmToggleButtonSetState(toggle, True, True);
  // Called directly as well as through the toggle's callback, so the type and the interval row are
  // right even if the callback stored nothing.
  show_type(desc, type);
  char text[16];
  std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(Interval::get(desc->data)));
  XmTextFieldSetString(desc->interval, text);
  // No callback is needed here, since the flag is read from the button on OK or Apply.
  XmToggleButtonSetState(desc->force_responses_button, Force::get(desc->data) ? True : False, False);
  vga_kit_show(def, vga_tndfd_ok, toggle);
  return 1;
}

NB_USHORT vga_get_widgets_tn_defaults_dialog(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_TN_DEFAULTS_DIALOG);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  vga_check_apply_widget(dialog->main_widget, "tndfd");
  return 1;
}

NB_USHORT vga_tndfd_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_TNDFD_DESC *desc = vga_dialog_cast<VGA_TNDFD_DESC>(dialog, VGA_UID_TNDFD);
  if (desc == nullptr) return 1;
  if (!vga_kit_may_close(&desc->def, forced)) return 0;
  // The node is found by its correlator and may be gone, and its slot with it. Otherwise the slot
  // is emptied so that the next opening does not find this dialog.
  if (VGA_NODE *node = node_of(desc)) vga_kit_clear_slot(&node->gui_data.tn_defaults_dialog, dialog);
  return 1;
}

NB_USHORT vga_issue_def_tn_defaults(VGA_DEF_DESC *def, NB_USHORT) {
  VGA_TNDFD_DESC *desc = tndfd(def);
  // A press while a define is still under way is ignored and reported as handled.
  if (desc == nullptr || def->chain != nullptr) return 1;
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) return 1;
  // The interval is read only when a keepalive method is chosen; with none
  // the block carries the interval it held.
  if (KeepaliveType::get(desc->data) != kNoKeepalive) {
    NB_ULONG value = 0;
    if (!vga_check_field(&def->common, desc->interval, 1, 4294967295UL, VMSG(1265), "tndfd", VMSG(1266), "tndfd",
                         &value)) {
      return 1;
    }
    // The check allows 1 to 4294967295, which just fits the 32-bit field. A refused value returns
    // before this line, so the data keeps its earlier interval.
    Interval::set(desc->data, value);
  }
  Force::set(desc->data, XmToggleButtonGetState(desc->force_responses_button) ? 1 : 0);
  // All fields have been read and checked by now, so a refused field never leaves a chain started.
  if (vga_kit_start(def, 0) == 0) return 0;
  unsigned char *block = vga_new_verb(NAP_DEFINE_TN3270_DEFAULTS, V::size);
  // A failed allocation is reported to the kit as a verb that was not queued, which ends in the
  // same way as a refused send.
  if (block == nullptr) return vga_kit_queued(def, 0);
  vga_tndfd_build_define(block, desc->data);
  return vga_kit_queued(def, vga_send_verb(block, node->nof_target, vga_kit_corr(def), vga_define_tn_defaults_cb));
}

void vga_define_tn_defaults_cb(VGA_WORK *work) {
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;
  VGA_TNDFD_DESC *desc = a.desc ? tndfd(a.desc) : nullptr;
  if (!a.ok) {
    vga_kit_chain_failed(a, work);
    // Comes after the kit's failure handling, so the buttons end up insensitive whatever the kit
    // did to them.
    if (desc != nullptr) hold_buttons(desc, true);
    return;
  }
  // The node's stored defaults are updated even when the dialog has closed; only the copy below
  // needs the dialog.
  if (a.node) vga_process_def_tn_defaults(work, a.node);
  // The sent block becomes the dialog's block.
  if (desc != nullptr) V::data::get(static_cast<const unsigned char *>(work->vcb), desc->data);
  vga_kit_step_done(a);
}

void vga_install_tn_defaults_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_TNDFD_DESC>(VGA_UID_TNDFD, vga_get_widgets_tn_defaults_dialog,
                                                        vga_tndfd_close_proc, gvga_tndfd_callbacks));
}
