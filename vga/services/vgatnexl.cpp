// The express logon dialog (vgatnexl.h), on the definition dialog kit.
#include "vga/services/vgatnexl.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdio>
#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbds.h"
#include "nof/vgavcbqs.h"
#include "platform/base/nba.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"

namespace {
// A NUL-terminated text into a field of width bytes: at most width - 1
// characters, the rest zero.
void put_cstr(unsigned char *field, std::size_t width, const char *text) {
  // The field is cleared first because the copy writes no terminator of its own. A 300-character
  // text put into a 256-byte field gives 255 characters, and byte 255 stays zero.
  std::memset(field, 0, width);
  std::memcpy(field, text, strnlen(text, width - 1));
}

using V = VGA_DEF_TN_EXPRESS_LOGON_LAYOUT;
using Q = VGA_QUERY_TN_EXL_LAYOUT;  // the block's fields: the block is the whole control block
// The define block and the query's answer are two views of the same 304 bytes, so one set of field
// offsets serves the stored copy and the outgoing block alike. The address starts at 12 and the
// port follows at 268, which leaves 256 bytes for the address.
static_assert(V::size == 304 && V::data::off == 0 && V::data::width == VGA_TNEXL_DATA_LEN, "the define block");
static_assert(Q::dcas_address::off == 12 && Q::dcas_port::off == 268 && Q::enabled::off == 270, "the fields");
static_assert(VGA_TN_EXPRESS_LOGON_LEN == VGA_TNEXL_DATA_LEN, "the node keeps the whole block");
constexpr std::size_t kHead = 12;

// One open dialog. The data block is taken from the node at opening and renewed from a successful
// define's answer; an outgoing define starts from it, so bytes without a widget go back as they
// came. The checked values in want are laid over it.
struct VGA_TNEXL_DESC {
  VGA_DEF_DESC def;
  unsigned char data[VGA_TNEXL_DATA_LEN];  // the private copy
  VGA_TNEXL_VALUES want;                   // what the last OK or Apply checked
  Widget exl_button, exl_fields, dcas_addr, dcas_port, apply_button, ok_button;
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_TNEXL_DESC, exl_button, "EnableButton"), VGA_BIND(VGA_TNEXL_DESC, exl_fields, "DCASFieldsRC"),
    VGA_BIND(VGA_TNEXL_DESC, dcas_addr, "DCASAddr"),      VGA_BIND(VGA_TNEXL_DESC, dcas_port, "DCASPort"),
    VGA_BIND(VGA_TNEXL_DESC, apply_button, "ApplyButton"), VGA_BIND(VGA_TNEXL_DESC, ok_button, "OKButton"),
};

VGA_TNEXL_DESC *tnexl(VGA_DEF_DESC *def) { return vga_def_cast<VGA_TNEXL_DESC>(def, VGA_UID_TNEXL); }
// The node is looked up by its correlator at the time of use, not kept as a pointer, so callers
// must be ready for a null result.
VGA_NODE *node_of(VGA_TNEXL_DESC *desc) { return vga_kit_record<VGA_NODE>(desc->def.node_corr); }

void focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}
// True for hold makes both buttons insensitive, false makes them usable again; a button that was
// not bound is skipped.
void hold_buttons(VGA_TNEXL_DESC *desc, bool hold) {
  for (Widget w : {desc->ok_button, desc->apply_button}) {
    if (w) XtSetSensitive(w, hold ? False : True);
  }
}

// OK and Apply share one issuing procedure and differ in the third argument: 0 for OK, 1 for
// Apply.
void ok_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_TNEXL, 0, vga_issue_def_tn_exl); }
void apply_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_TNEXL, 1, vga_issue_def_tn_exl); }
}  // namespace

void vga_tnexl_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }
void vga_tnexl_apply(Widget w, XtPointer client_data, XtPointer call_data) { apply_cb(w, client_data, call_data); }

void vga_tnexl_select_exl(Widget w, XtPointer, XtPointer) {
  VGA_TNEXL_DESC *desc = vga_widget_dialog<VGA_TNEXL_DESC>(w, VGA_UID_TNEXL);
  if (desc == nullptr) return;
  V0_ASSERT(w == desc->exl_button);
  // Unmapping keeps the address and port fields managed, so they hold their place in the layout
  // and their texts while hidden.
  XtSetMappedWhenManaged(desc->exl_fields, XmToggleButtonGetState(w) ? True : False);
}

namespace {
const VGA_CALLBACK_ROW gvga_tnexl_callbacks[] = {VGA_CB(vga_tnexl_ok), VGA_CB(vga_tnexl_apply),
                                                 VGA_CB(vga_tnexl_select_exl)};
}  // namespace

// ---------------------------------------------------------------- blocks
void vga_tnexl_build_define(unsigned char *block, const unsigned char *stored, const VGA_TNEXL_VALUES &values) {
  // This must come first: it overwrites the whole block, including an opcode set when the verb was
  // allocated. The head is then cleared and the opcode written again, and the fields go in last.
  std::memcpy(block, stored, VGA_TNEXL_DATA_LEN);
  // The stored copy is a query's answer: its head carries that verb's
  // opcode and return codes, none of which belong in the define.
  std::memset(block, 0, kHead);
  vga_vcb(block)->opcode = NAP_DEFINE_TN3270_EXPRESS_LOGON;
  Q::enabled::set(block, values.enabled ? 1 : 0);
  if (!values.enabled) return;  // the stored address and port go out
  put_cstr(Q::dcas_address::ptr(block), Q::dcas_address::width, values.address);
  Q::dcas_port::set(block, values.port);
}

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_tn_exl_dialog(VGA_NODE *node) {
  if (node == nullptr) return 0;
  // The parent is the TN server window if it is open, else the node's window, else the main
  // dialog.
  VGA_DIALOG_DESC *parent = node->gui_data.tn_window ? node->gui_data.tn_window
                            : node->gui_data.node_window ? node->gui_data.node_window
                                                         : gvga_main_dialog;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def =
      vga_kit_open(VGA_UID_TNEXL, parent, node, 0, &node->gui_data.tn_express_logon_dialog, node->corr, &found);
  if (def == nullptr) return 0;
  // An already open dialog is left as it is: reloading the fields here would throw away what the
  // user has typed.
  if (found) return 1;
  def->new_flag = 0;
  VGA_TNEXL_DESC *desc = tnexl(def);
  def->apply_button = desc->apply_button;
  hold_buttons(desc, false);
  std::memcpy(desc->data, node->tn_express_logon, sizeof desc->data);
  const NB_USHORT title = VMSG(1276);
  vga_kit_title(&def->common, title, "cs", static_cast<int>(VGA_NODE_NAME_LENGTH), node->name);
  // The last argument asks for the value-changed callback to run. The next statement sets the
  // mapping directly as well, so the fields match the stored flag even if the toggle's state did
  // not change.
  XmToggleButtonSetState(desc->exl_button, Q::enabled::get(desc->data) ? True : False, True);
  XtSetMappedWhenManaged(desc->exl_fields, Q::enabled::get(desc->data) ? True : False);
  char text[256];
  std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(Q::dcas_port::get(desc->data)));
  XmTextFieldSetString(desc->dcas_port, text);
  // At most 255 stored bytes are taken and the last byte of the buffer is set to zero, so a stored
  // address without a terminator still ends inside the buffer.
  std::memcpy(text, Q::dcas_address::ptr(desc->data), sizeof text - 1);
  text[sizeof text - 1] = '\0';
  XmTextFieldSetString(desc->dcas_addr, text);
  if (node->node_state == VGA_NODE_STATE_STOPPED) {
    vga_kit_show(def, vga_tnexl_ok, desc->exl_button);
  } else {
    vga_kit_read_only(def, vga_tnexl_ok, VMSG(1280), "tnexl");
  }
  return 1;
}

NB_USHORT vga_get_widgets_tn_exl_dialog(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_TN_EXL_DIALOG);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  vga_check_apply_widget(dialog->main_widget, "tnexl");
  return 1;
}

NB_USHORT vga_tnexl_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_TNEXL_DESC *desc = vga_dialog_cast<VGA_TNEXL_DESC>(dialog, VGA_UID_TNEXL);
  if (desc == nullptr) return 1;
  // An unforced close can be refused here; the node's slot then still points to the dialog.
  if (!vga_kit_may_close(&desc->def, forced)) return 0;
  if (VGA_NODE *node = node_of(desc)) vga_kit_clear_slot(&node->gui_data.tn_express_logon_dialog, dialog);
  return 1;
}

NB_USHORT vga_issue_def_tn_exl(VGA_DEF_DESC *def, NB_USHORT) {
  VGA_TNEXL_DESC *desc = tnexl(def);
  // A press while a chain is under way is swallowed and reported as handled, so a second define is
  // not started over the first.
  if (desc == nullptr || def->chain != nullptr) return 1;
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) return 1;
  // Editable only while the node is stopped: it may have started since the
  // dialog opened.
  if (node->node_state != VGA_NODE_STATE_STOPPED) {
    vga_display_error_dialog(&def->common, VMSG(1280), "tnexl", nullptr, 0, "");
    return 1;
  }
  // Starting from zeros matters when the toggle is off: the address and port are then neither read
  // nor checked, and a bad text in a hidden field cannot block the define.
  VGA_TNEXL_VALUES v{};
  v.enabled = XmToggleButtonGetState(desc->exl_button) ? 1 : 0;
  if (v.enabled) {
    NB_ULONG port = 0;
    if (!vga_check_field(&def->common, desc->dcas_port, 1, 65535, VMSG(1277), "tnexl", VMSG(1278), "tnexl",
                         &port)) {
      return 1;
    }
    v.port = static_cast<NB_USHORT>(port);
    // One byte less than the buffer is asked for and the last byte is forced to zero, so the
    // emptiness test below and the later copy work on a terminated text.
    vga_kit_get_text(desc->dcas_addr, v.address, sizeof v.address - 1, '\0');
    v.address[sizeof v.address - 1] = '\0';
    if (v.address[0] == '\0') {
      vga_display_error_dialog(&def->common, VMSG(1279), "tnexl", nullptr, 0, "");
      focus(desc->dcas_addr);
      return 1;
    }
  }
  // Reached only once the checks have passed; a refused press leaves the former values in place.
  desc->want = v;
  // From here on a chain exists, so both a failed allocation and the result of sending are
  // reported through vga_kit_queued.
  if (vga_kit_start(def, 0) == 0) return 0;
  unsigned char *block = vga_new_verb(NAP_DEFINE_TN3270_EXPRESS_LOGON, V::size);
  if (block == nullptr) return vga_kit_queued(def, 0);
  vga_tnexl_build_define(block, desc->data, desc->want);
  return vga_kit_queued(def, vga_send_verb(block, node->nof_target, vga_kit_corr(def), vga_define_tn_exl_cb));
}

void vga_define_tn_exl_cb(VGA_WORK *work) {
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;
  // The dialog may have gone while the verb was out. The answer is still processed for the node,
  // and the steps that touch the dialog are skipped.
  VGA_TNEXL_DESC *desc = a.desc ? tnexl(a.desc) : nullptr;
  if (!a.ok) {
    vga_kit_chain_failed(a, work);
    if (desc != nullptr) hold_buttons(desc, true);
    return;
  }
  if (a.node) vga_process_def_tn_exl(work, a.node);
  // The private copy takes over the answered block, so a further Apply builds on what was just
  // defined. The head that comes along, with its return codes, is cleared again by
  // vga_tnexl_build_define.
  if (desc != nullptr) V::data::get(static_cast<const unsigned char *>(work->vcb), desc->data);
  vga_kit_step_done(a);
}

void vga_install_tn_exl_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_TNEXL_DESC>(VGA_UID_TNEXL, vga_get_widgets_tn_exl_dialog,
                                                        vga_tnexl_close_proc, gvga_tnexl_callbacks));
}
