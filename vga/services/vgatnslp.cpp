// The TN3270 SLP dialog (vgatnslp.h), on the definition dialog kit.
#include "vga/services/vgatnslp.h"
#include "vga/services/vgatnsls.h"

#include <Xm/List.h>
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
using V = VGA_DEF_TN_SLP_LAYOUT;
// The block's fields (block offset n is define offset n + 12).
using Advertise = VU8<0>;
using Frequency = VU16<2>;
using Threshold = VU16<4>;
using LoadFactor = VField<std::int16_t, 6>;
using NumScopes = VU8<8>;
// Offset within the data block, not the define: 9 + 12 puts the first slot at define byte 21. Ten
// slots of 32 bytes run from 9 to 328, and bytes 329 to 393 are carried along unchanged from the
// stored block.
constexpr std::size_t kSlots = 9;
static_assert(V::size == 408 && V::data::off == 12 && V::data::width == VGA_TNSLP_DATA_LEN, "the define block");
// The open path copies the node's block with the size of the dialog's own array, so the two
// lengths must agree or the copy would read past the node's field.
static_assert(VGA_TN_SLP_LEN == VGA_TNSLP_DATA_LEN, "the node keeps the whole block");
static_assert(kSlots + VGA_TNSLP_MAX_SCOPES * VGA_TNSLP_SCOPE_LEN == 329, "the slots end where the carried bytes begin");

struct VGA_TNSLP_DESC {
  VGA_DEF_DESC def;
  // Filled from the node at open and again from each define that succeeds. A define is built over
  // it, so bytes the dialog has no field for go back to the node as they came.
  unsigned char data[VGA_TNSLP_DATA_LEN];  // the private copy
  // Kept in step with the list widget by open, add and remove, and used for the limit of 10. The
  // define does not use it: it counts the list's items afresh.
  NB_USHORT num_scopes;                    // the scopes listed
  VGA_TNSLP_VALUES want;                   // what the last OK or Apply checked
  Widget slp_button, slp_fields, slp_freq, slp_threshold, slp_load_factor, slp_scopes, slp_new_scope,
      slp_add_button, slp_remove_button, apply_button, ok_button;
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_TNSLP_DESC, slp_button, "SLPButton"),
    VGA_BIND(VGA_TNSLP_DESC, slp_fields, "SLPFieldsRC"),
    VGA_BIND(VGA_TNSLP_DESC, slp_freq, "SLPFreq"),
    VGA_BIND(VGA_TNSLP_DESC, slp_threshold, "SLPThreshold"),
    VGA_BIND(VGA_TNSLP_DESC, slp_load_factor, "SLPLoadFactor"),
    VGA_BIND(VGA_TNSLP_DESC, slp_scopes, "SLPScopesList"),
    VGA_BIND(VGA_TNSLP_DESC, slp_new_scope, "SLPNewScope"),
    VGA_BIND(VGA_TNSLP_DESC, slp_add_button, "SLPScopeAddButton"),
    VGA_BIND(VGA_TNSLP_DESC, slp_remove_button, "SLPScopeRemoveButton"),
    VGA_BIND(VGA_TNSLP_DESC, apply_button, "ApplyButton"),
    VGA_BIND(VGA_TNSLP_DESC, ok_button, "OKButton"),
};

VGA_TNSLP_DESC *tnslp(VGA_DEF_DESC *def) { return vga_def_cast<VGA_TNSLP_DESC>(def, VGA_UID_TNSLP); }
VGA_NODE *node_of(VGA_TNSLP_DESC *desc) { return vga_kit_record<VGA_NODE>(desc->def.node_corr); }

void focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}
// Holding greys both buttons, and opening the dialog releases them. Either widget may be null.
void hold_buttons(VGA_TNSLP_DESC *desc, bool hold) {
  for (Widget w : {desc->ok_button, desc->apply_button}) {
    if (w) XtSetSensitive(w, hold ? False : True);
  }
}
void set_number(Widget w, long value) {
  char text[16];
  std::snprintf(text, sizeof text, "%ld", value);
  XmTextFieldSetString(w, text);
}
// The new-scope field: at most 32 characters, trailing blanks stripped.
void new_scope(VGA_TNSLP_DESC *desc, char out[VGA_TNSLP_SCOPE_LEN + 1]) {
  // A name of 32 characters fills out[0] to out[31], so the terminator is set at out[32] before
  // the strip reads the text as a string. A field of blanks alone comes back empty.
  vga_kit_get_text(desc->slp_new_scope, out, VGA_TNSLP_SCOPE_LEN, '\0');
  out[VGA_TNSLP_SCOPE_LEN] = '\0';
  vga_strip_spaces(out);
}
void add_item(Widget list, const char *name) {
  XmString item = XmStringCreateLocalized(const_cast<char *>(name));
  // Position 0 appends at the end in Motif, so the list keeps the order of entry, which becomes
  // the slot order in the define. The list copies the item, hence the free that follows.
  XmListAddItemUnselected(list, item, 0);
  XmStringFree(item);
}

// OK and Apply share one issue procedure and differ in the third argument, 0 for OK and 1 for
// Apply.
void ok_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_TNSLP, 0, vga_issue_def_tn_slp); }
void apply_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_TNSLP, 1, vga_issue_def_tn_slp); }
}  // namespace

void vga_tnslp_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }
void vga_tnslp_apply(Widget w, XtPointer client_data, XtPointer call_data) { apply_cb(w, client_data, call_data); }

void vga_tnslp_select_tn3270_slp(Widget w, XtPointer, XtPointer) {
  VGA_TNSLP_DESC *desc = vga_widget_dialog<VGA_TNSLP_DESC>(w, VGA_UID_TNSLP);
  if (desc == nullptr) return;
  V0_ASSERT(w == desc->slp_button);
  // Unmapping hides the settings while they stay managed, so they keep their place in the layout
  // and their contents. Switching advertising off and on again loses nothing typed.
  XtSetMappedWhenManaged(desc->slp_fields, XmToggleButtonGetState(w) ? True : False);
}

void vga_tnslp_new_scope_changed(Widget w, XtPointer, XtPointer) {
  VGA_TNSLP_DESC *desc = vga_widget_dialog<VGA_TNSLP_DESC>(w, VGA_UID_TNSLP);
  if (desc == nullptr) return;
  char name[VGA_TNSLP_SCOPE_LEN + 1];
  new_scope(desc, name);
  // Judged on the stripped text, so typing blanks alone leaves the Add button grey.
  XtSetSensitive(desc->slp_add_button, name[0] != '\0' ? True : False);
}

void vga_tnslp_add_scope(Widget w, XtPointer, XtPointer) {
  VGA_TNSLP_DESC *desc = vga_widget_dialog<VGA_TNSLP_DESC>(w, VGA_UID_TNSLP);
  if (desc == nullptr) return;
  char name[VGA_TNSLP_SCOPE_LEN + 1];
  new_scope(desc, name);
  if (name[0] == '\0') return;
  NB_USHORT refusal = 0;
  // The limit is tested first: with 10 scopes listed, LOCAL gets message 1275 and not 1274. The
  // name comparison is case-sensitive, so "local" is accepted, while "LOCAL" followed by blanks is
  // refused because the blanks are already gone.
  if (desc->num_scopes >= VGA_TNSLP_MAX_SCOPES) {
    refusal = VMSG(1275);
  } else if (std::strcmp(name, "LOCAL") == 0 || std::strcmp(name, "REMOTE") == 0) {
    refusal = VMSG(1274);
  }
  if (refusal) {
    vga_display_error_dialog(&desc->def.common, refusal, "tnslp", nullptr, 0, "");
    // A refused name stays in the field, with the focus on it, so that it can be corrected.
    focus(desc->slp_new_scope);
    return;
  }
  add_item(desc->slp_scopes, name);
  ++desc->num_scopes;
  XmTextFieldSetString(desc->slp_new_scope, const_cast<char *>(""));
  XtSetSensitive(desc->slp_add_button, False);
}

void vga_tnslp_select_scopes(Widget w, XtPointer, XtPointer) {
  VGA_TNSLP_DESC *desc = vga_widget_dialog<VGA_TNSLP_DESC>(w, VGA_UID_TNSLP);
  if (desc == nullptr) return;
  int count = 0;
  XtVaGetValues(desc->slp_scopes, XmNselectedItemCount, &count, nullptr);
  XtSetSensitive(desc->slp_remove_button, count > 0 ? True : False);
}

void vga_tnslp_remove_scope(Widget w, XtPointer, XtPointer) {
  VGA_TNSLP_DESC *desc = vga_widget_dialog<VGA_TNSLP_DESC>(w, VGA_UID_TNSLP);
  if (desc == nullptr) return;
  int *positions = nullptr;
  int count = 0;
  // Motif allocates the position array and the caller frees it. With no selection the call returns
  // False and the list and count stay as they are.
  if (XmListGetSelectedPos(desc->slp_scopes, &positions, &count) && positions != nullptr) {
    XmListDeletePositions(desc->slp_scopes, positions, count);
    XtFree(reinterpret_cast<char *>(positions));
    // Removing 2 of 5 leaves 3. The comparison keeps the unsigned count from wrapping below zero.
    desc->num_scopes = static_cast<NB_USHORT>(desc->num_scopes > count ? desc->num_scopes - count : 0);
  }
  // The selected items have just gone, so nothing is left to remove until a new selection.
  XtSetSensitive(desc->slp_remove_button, False);
}

namespace {
const VGA_CALLBACK_ROW gvga_tnslp_callbacks[] = {
    VGA_CB(vga_tnslp_select_tn3270_slp), VGA_CB(vga_tnslp_add_scope),        VGA_CB(vga_tnslp_remove_scope),
    VGA_CB(vga_tnslp_select_scopes),     VGA_CB(vga_tnslp_new_scope_changed), VGA_CB(vga_tnslp_ok),
    VGA_CB(vga_tnslp_apply)};
}  // namespace

// ---------------------------------------------------------------- blocks
void vga_tnslp_put_scope(unsigned char *slot, const char *name) {
  // "ABC" writes four bytes, the name and its NUL, and leaves the other 28 as they were. A name of
  // 32 characters writes exactly 32 and no NUL.
  const std::size_t n = strnlen(name, VGA_TNSLP_SCOPE_LEN);
  std::memcpy(slot, name, n);
  if (n < VGA_TNSLP_SCOPE_LEN) slot[n] = 0;
}

void vga_tnslp_get_scope(const unsigned char *slot, char out[VGA_TNSLP_SCOPE_LEN + 1]) {
  // Stops at the first NUL or after 32 bytes, so leftovers behind a short name are ignored and a
  // full slot is not read into the next one.
  std::size_t n = 0;
  while (n < VGA_TNSLP_SCOPE_LEN && slot[n] != 0) ++n;
  std::memcpy(out, slot, n);
  out[n] = '\0';
  vga_strip_spaces(out);
}

void vga_tnslp_build_define(unsigned char *block, const unsigned char *stored, const VGA_TNSLP_VALUES &values) {
  vga_vcb(block)->opcode = NAP_DEFINE_TN3270_SLP;
  unsigned char *b = block + V::data::off;
  // The stored block goes in first and the checked values over it. The other order would overwrite
  // the values with the old ones.
  std::memcpy(b, stored, VGA_TNSLP_DATA_LEN);
  Advertise::set(b, values.advertise ? 1 : 0);
  if (!values.advertise) return;  // the stored settings and scopes go out
  Frequency::set(b, values.frequency);
  Threshold::set(b, values.threshold);
  // The checked range, -99 to 100, fits the signed 16-bit field.
  LoadFactor::set(b, static_cast<std::int16_t>(values.load_factor));
  const NB_USHORT n = values.num_scopes > VGA_TNSLP_MAX_SCOPES ? VGA_TNSLP_MAX_SCOPES : values.num_scopes;
  // Every slot is visited, not just the first n, so that names removed from the list do not
  // linger. With 2 scopes listed, slots 0 and 1 are written and slots 2 to 9 are emptied by a NUL
  // in their first byte.
  for (std::size_t i = 0; i < VGA_TNSLP_MAX_SCOPES; ++i) {
    unsigned char *slot = b + kSlots + i * VGA_TNSLP_SCOPE_LEN;
    if (i < n) {
      vga_tnslp_put_scope(slot, values.scopes[i]);
    } else {
      slot[0] = 0;
    }
  }
  NumScopes::set(b, static_cast<NB_UCHAR>(n));
}

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_tn_slp_dialog(VGA_NODE *node) {
  if (node == nullptr) return 0;
  // The parent is the TN server window if it is open, else the node window, else the main dialog.
  VGA_DIALOG_DESC *parent = node->gui_data.tn_window ? node->gui_data.tn_window
                            : node->gui_data.node_window ? node->gui_data.node_window
                                                         : gvga_main_dialog;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_TNSLP, parent, node, 0, &node->gui_data.tn_slp_dialog, node->corr, &found);
  if (def == nullptr) return 0;
  // A dialog already open for this node is left as it is, so edits not yet applied are not
  // overwritten by the node's values.
  if (found) return 1;
  def->new_flag = 0;
  VGA_TNSLP_DESC *desc = tnslp(def);
  def->apply_button = desc->apply_button;
  hold_buttons(desc, false);
  std::memcpy(desc->data, node->tn_slp, sizeof desc->data);
  const NB_USHORT title = VMSG(1267);
  vga_kit_title(&def->common, title, "cs", static_cast<int>(VGA_NODE_NAME_LENGTH), node->name);
  const bool on = Advertise::get(desc->data) != 0;
  // The last False suppresses the toggle's callback, so the fields have to be mapped or unmapped
  // by hand on the next line.
  XmToggleButtonSetState(desc->slp_button, on ? True : False, False);
  XtSetMappedWhenManaged(desc->slp_fields, on ? True : False);
  set_number(desc->slp_freq, Frequency::get(desc->data));
  set_number(desc->slp_threshold, Threshold::get(desc->data));
  set_number(desc->slp_load_factor, LoadFactor::get(desc->data));
  XmListDeleteAllItems(desc->slp_scopes);
  desc->num_scopes = 0;
  XmTextFieldSetString(desc->slp_new_scope, const_cast<char *>(""));
  XtSetSensitive(desc->slp_add_button, False);
  XtSetSensitive(desc->slp_remove_button, False);
  // The stored number of scopes is not consulted: non-empty slots are listed and counted. If slots
  // 0 and 2 hold names and slot 1 is empty, two scopes are listed, and the next advertising define
  // packs them into slots 0 and 1.
  for (std::size_t i = 0; i < VGA_TNSLP_MAX_SCOPES; ++i) {
    char name[VGA_TNSLP_SCOPE_LEN + 1];
    vga_tnslp_get_scope(desc->data + kSlots + i * VGA_TNSLP_SCOPE_LEN, name);
    if (name[0] == '\0') continue;
    add_item(desc->slp_scopes, name);
    ++desc->num_scopes;
  }
  vga_kit_show(def, vga_tnslp_ok, desc->slp_button);
  return 1;
}

NB_USHORT vga_get_widgets_tn_slp_dialog(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_TN_SLP_DIALOG);
  // The open path uses most of these widgets without a null test, so a failed binding has to be
  // reported as 0.
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  vga_check_apply_widget(dialog->main_widget, "tnslp");
  return 1;
}

NB_USHORT vga_tnslp_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_TNSLP_DESC *desc = vga_dialog_cast<VGA_TNSLP_DESC>(dialog, VGA_UID_TNSLP);
  if (desc == nullptr) return 1;
  // When the kit does not allow the close, the node's slot must keep pointing at the dialog, so
  // the slot is cleared only after this test.
  if (!vga_kit_may_close(&desc->def, forced)) return 0;
  if (VGA_NODE *node = node_of(desc)) vga_kit_clear_slot(&node->gui_data.tn_slp_dialog, dialog);
  return 1;
}

NB_USHORT vga_issue_def_tn_slp(VGA_DEF_DESC *def, NB_USHORT) {
  VGA_TNSLP_DESC *desc = tnslp(def);
  // A press while a chain is still set counts as handled and starts nothing, so two defines of one
  // dialog do not overlap.
  if (desc == nullptr || def->chain != nullptr) return 1;
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) return 1;
  VGA_TNSLP_VALUES v{};
  v.advertise = XmToggleButtonGetState(desc->slp_button) ? 1 : 0;
  // With advertising off the hidden fields are not checked, so a bad number in them cannot block
  // OK. The define then takes those settings from the private copy.
  if (v.advertise) {
    NB_ULONG value = 0;
    // A failed check returns 1, handled, before anything is stored or started. The ranges are 1 to
    // 32767 for the frequency, 1 to 99 for the threshold and -99 to 100 for the load factor.
    if (!vga_check_field(&def->common, desc->slp_freq, 1, 32767, VMSG(1268), "tnslp", VMSG(1269), "tnslp", &value))
      return 1;
    v.frequency = static_cast<NB_USHORT>(value);
    if (!vga_check_field(&def->common, desc->slp_threshold, 1, 99, VMSG(1270), "tnslp", VMSG(1271), "tnslp", &value))
      return 1;
    v.threshold = static_cast<NB_USHORT>(value);
    NB_LONG factor = 0;
    if (!vga_check_signed_field(&def->common, desc->slp_load_factor, -99, 100, VMSG(1272), "tnslp", VMSG(1273),
                                "tnslp", &factor))
      return 1;
    v.load_factor = factor;
    XmStringTable items = nullptr;
    int count = 0;
    // Motif returns its own item table here, which must not be freed. The text unparsed from each
    // item is a fresh copy and is freed in the loop.
    XtVaGetValues(desc->slp_scopes, XmNitems, &items, XmNitemCount, &count, nullptr);
    for (int i = 0; i < count && v.num_scopes < VGA_TNSLP_MAX_SCOPES; ++i) {
      char *text = static_cast<char *>(
          XmStringUnparse(items[i], nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
      if (text == nullptr) continue;
      vga_kit_copy_text(v.scopes[v.num_scopes], VGA_TNSLP_SCOPE_LEN + 1, text, '\0');
      v.scopes[v.num_scopes][VGA_TNSLP_SCOPE_LEN] = '\0';
      XtFree(text);
      ++v.num_scopes;
    }
  }
  desc->want = v;
  if (vga_kit_start(def, 0) == 0) return 0;
  unsigned char *block = vga_new_verb(NAP_DEFINE_TN3270_SLP, V::size);
  // The kit has been started by now, so running out of memory is reported through the same call as
  // a refused send, with 0, instead of a plain return.
  if (block == nullptr) return vga_kit_queued(def, 0);
  vga_tnslp_build_define(block, desc->data, desc->want);
  return vga_kit_queued(def, vga_send_verb(block, node->nof_target, vga_kit_corr(def), vga_define_tn_slp_cb));
}

void vga_define_tn_slp_cb(VGA_WORK *work) {
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;
  // The dialog may be gone when the answer comes. The node and the status window are still
  // updated, and just the steps on the dialog are skipped.
  VGA_TNSLP_DESC *desc = a.desc ? tnslp(a.desc) : nullptr;
  if (!a.ok) {
    vga_kit_chain_failed(a, work);
    if (desc != nullptr) hold_buttons(desc, true);
    return;
  }
  if (a.node) {
    // The node comes first: the status window's form takes its sensitivity from the advertise byte
    // in the node's block.
    vga_process_def_tn_slp(work, a.node);
    vga_tnsls_update_form(a.node);
  }
  // The private copy takes over the block from the answered verb, so a further Apply builds on
  // these settings and not on those read at open.
  if (desc != nullptr) V::data::get(static_cast<const unsigned char *>(work->vcb), desc->data);
  vga_kit_step_done(a);
}

void vga_install_tn_slp_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_TNSLP_DESC>(VGA_UID_TNSLP, vga_get_widgets_tn_slp_dialog,
                                                        vga_tnslp_close_proc, gvga_tnslp_callbacks));
}
