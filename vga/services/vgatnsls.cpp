// The TN3270 SLP status window (vgatnsls.h).
#include "vga/services/vgatnsls.h"

#include <Xm/Label.h>
#include <Xm/Xm.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "nof/vganap.h"
#include "nof/vgavcbqs.h"
#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofqy.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vganodecm.h"

namespace {
using Q = VGA_QUERY_TN_SLP_LAYOUT;

struct VGA_TNSLS_DESC {
  VGA_DIALOG_DESC common;  // common.parent_item: the node
  Widget form, load, freq, threshold, load_factor;
  VGA_KIT_TIMER timer;     // the next query of this opening
  NB_USHORT outstanding;   // queries of this opening not yet answered
  NB_USHORT stale;         // answers still to come for an earlier opening
  NB_USHORT shown;         // the first answer has come: the window is displayed
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_TNSLS_DESC, form, "Form"),
    VGA_BIND(VGA_TNSLS_DESC, load, "CurrLoadValue"),
    VGA_BIND(VGA_TNSLS_DESC, freq, "FreqValue"),
    VGA_BIND(VGA_TNSLS_DESC, threshold, "ThresholdValue"),
    VGA_BIND(VGA_TNSLS_DESC, load_factor, "LoadFactorValue"),
};

VGA_TNSLS_DESC *tnsls(VGA_DIALOG_DESC *dialog) {
  return dialog ? vga_dialog_cast<VGA_TNSLS_DESC>(dialog, VGA_UID_TNSLS) : nullptr;
}
VGA_NODE *node_of(VGA_TNSLS_DESC *desc) { return static_cast<VGA_NODE *>(desc->common.parent_item); }

void set_label(Widget w, const char *text) {
  XmString s = XmStringCreateLocalized(const_cast<char *>(text));
  XtVaSetValues(w, XmNlabelString, s, nullptr);
  XmStringFree(s);
}
void set_number(Widget w, const char *format, long value) {
  char text[24];
  std::snprintf(text, sizeof text, format, value);
  set_label(w, text);
}

// The form answers only while the node runs and advertises.
void form_sensitivity(VGA_TNSLS_DESC *desc, VGA_NODE *node) {
  const bool on = node->node_state == VGA_NODE_STATE_ACTIVE && node->tn_slp[0] != 0;
  XtSetSensitive(desc->form, on ? True : False);
}

// The window is 800 pixels wide.  A dialog shell takes the width its form
// asks for when the form is managed, and the form asks again for its
// children's width whenever a value's label changes: the shell is given
// the width again once the form has asked.
void set_width(VGA_TNSLS_DESC *desc) {
  XtVaSetValues(desc->common.shell, XmNwidth, static_cast<Dimension>(VGA_TNSLS_WIDTH), nullptr);
}

// Queues the window's query; 0 when it could not be queued.
NB_USHORT query(VGA_TNSLS_DESC *desc, VGA_NODE *node) {
  set_width(desc);
  if (!vga_issue_query_tn3270_slp(node, desc->common.handle, vga_display_tnsls_cb)) return 0;
  ++desc->outstanding;
  return 1;
}

NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) { return vga_display_tnsls_dialog(request.node, 0); }
}  // namespace

VGA_TNSLS_VALUES vga_tnsls_read_answer(const unsigned char *answer) {
  VGA_TNSLS_VALUES v{};
  v.current_load = Q::current_load::get(answer);
  v.frequency = Q::frequency::get(answer);
  v.threshold = Q::load_threshold::get(answer);
  v.load_factor = Q::load_factor::get(answer);
  return v;
}

VGA_DIALOG_DESC *vga_tnsls_window_of(VGA_NODE *node) { return node ? node->gui_data.slp_status_window : nullptr; }

void vga_tnsls_update_form(VGA_NODE *node) {
  if (VGA_TNSLS_DESC *desc = tnsls(vga_tnsls_window_of(node))) form_sensitivity(desc, node);
}

NB_USHORT vga_display_tnsls_dialog(VGA_NODE *node, NB_USHORT refresh) {
  if (node == nullptr) return 0;
  VGA_TNSLS_DESC *open = tnsls(node->gui_data.slp_status_window);
  if (refresh) {
    V0_ASSERT(open != nullptr);
    if (open == nullptr) return 0;
    const NB_USHORT queued = query(open, node);
    if (!queued) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return queued;
  }
  if (open != nullptr) {
    // Raised only: its cycle goes on as it is, no second one starts.
    if (open->shown) vga_raise_dialog(&open->common);
    return 1;
  }
  VGA_DIALOG_DESC *parent = node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
  VGA_DIALOG_DESC *dialog = nullptr;
  if (!vga_get_dialog(VGA_UID_TNSLS, parent, node, &dialog)) return 0;
  VGA_TNSLS_DESC *desc = tnsls(dialog);
  if (desc == nullptr) return 0;
  // Answers to an earlier opening's query may still come: they are dropped.
  desc->stale = static_cast<NB_USHORT>(desc->stale + desc->outstanding);
  desc->outstanding = 0;
  desc->shown = 0;
  desc->timer.id = 0;
  node->gui_data.slp_status_window = dialog;
  vga_kit_title(dialog, VMSG(1281), "cs", static_cast<int>(VGA_NODE_NAME_LENGTH), node->name);
  form_sensitivity(desc, node);
  const NB_USHORT queued = query(desc, node);
  if (!queued) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
  return queued;
}

NB_USHORT vga_get_widgets_tnsls_dialog(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_TN_SLS_DIALOG);
  return vga_bind_widgets(dialog, kWidgets);
}

NB_USHORT vga_tnsls_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT) {
  VGA_TNSLS_DESC *desc = tnsls(dialog);
  if (desc == nullptr) return 1;
  vga_kit_timer_stop(&desc->timer);
  desc->stale = static_cast<NB_USHORT>(desc->stale + desc->outstanding);
  desc->outstanding = 0;
  desc->shown = 0;
  if (VGA_NODE *node = node_of(desc)) {
    if (node->gui_data.slp_status_window == dialog) node->gui_data.slp_status_window = nullptr;
  }
  return 1;
}

void vga_display_tnsls_cb(VGA_WORK *work) {
  const VERB_CONTROL_BLOCK *head = static_cast<const VERB_CONTROL_BLOCK *>(work->vcb);
  if (head->opcode != NAP_QUERY_TN3270_SLP) {
    v0_assert(__FILE__, __LINE__, "work->vcb->opcode == NAP_QUERY_TN3270_SLP");
    return;
  }
  VGA_TNSLS_DESC *desc = vga_handle_dialog<VGA_TNSLS_DESC>(work->corr, VGA_UID_TNSLS);
  if (desc == nullptr) return;
  if (desc->stale > 0) {
    --desc->stale;  // an answer of an earlier opening
    return;
  }
  if (desc->outstanding > 0) --desc->outstanding;
  VGA_NODE *node = node_of(desc);
  if (node == nullptr || node->gui_data.slp_status_window != &desc->common) return;  // closed: the cycle ends
  if (!desc->shown) {
    desc->shown = 1;
    vga_display_dialog(&desc->common);
  }
  if (head->primary_rc != NAP_OK) {
    const char *help_key = nullptr;
    char *text = vga_get_verb_error_message(head->opcode, head->primary_rc, head->secondary_rc, &help_key);
    if (text) {
      vga_display_error_dialog(&desc->common, VMSG(167), help_key ? help_key : "tnsls", nullptr, 0, "s", text);
      std::free(text);
    }
    return;  // no timer: the refresh stops
  }
  const VGA_TNSLS_VALUES v = vga_tnsls_read_answer(static_cast<const unsigned char *>(work->vcb));
  set_number(desc->load, "%lu", v.current_load);
  set_number(desc->freq, "%lu", v.frequency);
  set_number(desc->threshold, "%lu", v.threshold);
  set_number(desc->load_factor, "%ld", v.load_factor);
  set_width(desc);
  vga_kit_timer_start(&desc->timer, VGA_TNSLS_REFRESH_MS, vga_tnsls_refresh, desc->common.handle);
}

void vga_tnsls_refresh(XtPointer client_data, XtIntervalId *) {
  VGA_TNSLS_DESC *desc =
      vga_handle_dialog<VGA_TNSLS_DESC>(static_cast<NB_ULONG>(reinterpret_cast<uintptr_t>(client_data)), VGA_UID_TNSLS);
  if (desc == nullptr) return;
  vga_kit_timer_fired(&desc->timer);
  VGA_NODE *node = node_of(desc);
  if (!desc->common.displayed || node == nullptr || node->gui_data.slp_status_window != &desc->common) return;
  vga_display_tnsls_dialog(node, 1);
}

NB_USHORT vga_tnsls_timer_set(VGA_DIALOG_DESC *window) {
  VGA_TNSLS_DESC *desc = tnsls(window);
  return desc != nullptr && desc->timer.id != 0 ? 1 : 0;
}

void vga_install_tnsls_dialog() {
  vga_install_dialog_row({VGA_UID_TNSLS, vga_get_widgets_tnsls_dialog, vga_tnsls_close_proc, nullptr, nullptr, nullptr,
                          nullptr, 0, nullptr, 0, sizeof(VGA_TNSLS_DESC), nullptr});
  vga_set_open_proc(VGA_NODEW_OPEN_TN_SLP_STATUS, open_request);
}
