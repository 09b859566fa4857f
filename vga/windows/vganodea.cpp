// The node advanced dialog (vganodea.h).
#include "vga/windows/vganodea.h"

#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdio>

#include "nof/vgavcbdl.h"
#include "nof/vgavcbds.h"
#include "platform/base/nba.h"
#include "vga/frame/vgakit.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganoded.h"

namespace {
// The catalog texts of the titles and labels.
enum : NB_USHORT {
  kTitle = VMSG(785),
};

using D = VGA_NODE_DEF;
using F = VGA_DEFAULTS_DATA;

// The common part comes first, so a pointer to it and a pointer to the whole struct refer to the
// same address. The widget fields are filled from kWidgets.
struct VGA_NODEA_DESC {
  VGA_DIALOG_DESC common;  // parent: the node dialog; parent item: the node
  Widget session_button, security_button, timeout, nmapi_frame, nmapi_menu, nmapi_normal, nmapi_back,
      nmapi_migration, nmvt_button, syncpoint_button, password_button;
};

// Ties widget names to the fields above. The display and validate code uses these fields without
// null tests, so a new field needs a row here as well.
const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_NODEA_DESC, session_button, "SessButton"),
    VGA_BIND(VGA_NODEA_DESC, security_button, "SecurityButton"),
    VGA_BIND(VGA_NODEA_DESC, timeout, "Timeout"),
    VGA_BIND(VGA_NODEA_DESC, nmapi_frame, "NMAPIFrame"),
    VGA_BIND(VGA_NODEA_DESC, nmapi_menu, "NMAPIMenu"),
    VGA_BIND(VGA_NODEA_DESC, nmapi_normal, "NMAPINormal"),
    VGA_BIND(VGA_NODEA_DESC, nmapi_back, "NMAPIBack"),
    VGA_BIND(VGA_NODEA_DESC, nmapi_migration, "NMAPIMigration"),
    VGA_BIND(VGA_NODEA_DESC, nmvt_button, "NMVTButton"),
    VGA_BIND(VGA_NODEA_DESC, syncpoint_button, "CPLUSyncptButton"),
    VGA_BIND(VGA_NODEA_DESC, password_button, "CPLUAttributesButton"),
};

// Gives the full descriptor for a dialog with this id; callers test the result for null before
// they touch any widget.
VGA_NODEA_DESC *nodea(VGA_DIALOG_DESC *dialog) { return vga_dialog_cast<VGA_NODEA_DESC>(dialog, VGA_UID_NODEA); }

// In any other node state the dialog still opens, but with editing disallowed.
bool editable_state(const VGA_NODE *node) {
  return node->node_state == VGA_NODE_STATE_STOPPED || node->node_state == VGA_NODE_STATE_UNCONFIGURED;
}

// The last False keeps Motif from running the value-changed callbacks, so filling the dialog does
// not look like user input.
void set_toggle(Widget w, bool on) { XmToggleButtonSetState(w, on ? True : False, False); }

// The NMVT switch belongs to the backward-compatible style only.
void nmapi_mapper(Widget entry, VGA_NODEA_DESC *desc) {
  if (entry == desc->nmapi_back) {
    XtManageChild(desc->nmvt_button);
  } else {
    XtUnmanageChild(desc->nmvt_button);
  }
}
}  // namespace

void vga_nodea_ok(Widget w, XtPointer, XtPointer) {
  VGA_NODEA_DESC *desc = vga_widget_dialog<VGA_NODEA_DESC>(w, VGA_UID_NODEA);
  if (desc == nullptr || !desc->common.displayed) return;
  // A failed check returns here with the dialog still open, so the user can correct the entry.
  if (!vga_nodea_validate_fields(&desc->common)) return;
  vga_close_children(&desc->common, 1, 0);
}

// Runs on the menu entry itself: w is the chosen style, which nmapi_mapper compares with
// nmapi_back.
void vga_nodea_nmapi(Widget w, XtPointer, XtPointer) {
  VGA_NODEA_DESC *desc = vga_widget_dialog<VGA_NODEA_DESC>(w, VGA_UID_NODEA);
  if (desc != nullptr) nmapi_mapper(w, desc);
}

// The node dialog's Advanced button.
void vga_noded_advanced(Widget w, XtPointer, XtPointer) {
  VGA_DIALOG_DESC *node_dialog = w ? vga_widget_desc(w) : nullptr;
  if (node_dialog == nullptr || node_dialog->dialog_id != VGA_UID_NODED || !node_dialog->displayed) return;
  // An already open dialog counts as success, so this reports only missing node data or a dialog
  // that could not be set up.
  if (!vga_display_node_adv(node_dialog)) nba_pd_print_problem(VGA_PD_LAYOUT_FETCH, 6, "s", "nodea");
}

namespace {
// vga_noded_advanced is not listed because it acts on a widget of the node dialog, not of this
// one.
const VGA_CALLBACK_ROW gvga_nodea_callbacks[] = {VGA_CB(vga_nodea_nmapi), VGA_CB(vga_nodea_ok)};
}  // namespace

NB_USHORT vga_display_node_adv(VGA_DIALOG_DESC *node_dialog) {
  VGA_NODE *node = node_dialog ? static_cast<VGA_NODE *>(node_dialog->parent_item) : nullptr;
  unsigned char *definition = vga_noded_definition(node_dialog);
  unsigned char *defaults = vga_noded_defaults(node_dialog);
  if (node == nullptr || definition == nullptr || defaults == nullptr) return 0;
  // One advanced dialog per node: a second request raises the open one and leaves its unsaved
  // edits alone.
  if (node->gui_data.node_advanced_dialog != nullptr) {
    vga_raise_dialog(node->gui_data.node_advanced_dialog);
    return 1;
  }
  VGA_DIALOG_DESC *dialog = nullptr;
  if (!vga_get_dialog(VGA_UID_NODEA, node_dialog, node, &dialog)) return 0;
  VGA_NODEA_DESC *desc = nodea(dialog);
  if (desc == nullptr) return 0;
  // This pointer is what the test above finds next time; vga_nodea_close_proc clears it.
  node->gui_data.node_advanced_dialog = dialog;
  vga_kit_title(dialog, kTitle, "");
  // Both session flags are stored as negatives, so a stored 0 shows the button set and a stored 1
  // shows it clear. Validation inverts them again.
  set_toggle(desc->session_button, F::no_implicit_sessions::get(defaults) == 0);
  set_toggle(desc->security_button, F::no_session_security::get(defaults) == 0);
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(F::timeout::get(defaults)));
  XmTextFieldSetString(desc->timeout, text);
  if (gvga_corvel) {
    XtManageChild(desc->nmapi_frame);
    const NB_UCHAR style = D::nmapi_style::get(definition);
    // Any style other than 1 or 2 shows as normal. A stored 5, for example, would be written back
    // as 0 on OK.
    Widget entry = style == 1 ? desc->nmapi_back : style == 2 ? desc->nmapi_migration : desc->nmapi_normal;
    XtVaSetValues(desc->nmapi_menu, XmNmenuHistory, entry, nullptr);
    set_toggle(desc->nmvt_button, D::nmvt::get(definition) == 1);
    // Setting the menu history runs no callback, so the NMVT button has to be matched to the style
    // here.
    nmapi_mapper(entry, desc);
  } else {
    XtUnmanageChild(desc->nmapi_frame);
  }
  set_toggle(desc->syncpoint_button, D::cp_lu_syncpt::get(definition) == 1);
  set_toggle(desc->password_button, (D::cp_lu_attributes::get(definition) & 0x01) != 0);
  // Either condition is enough to block editing: the node's own state or a read-only parent
  // dialog.
  if (!editable_state(node) || vga_noded_read_only(node_dialog)) {
    vga_dialog_disallow_edit(dialog, nullptr, vga_nodea_ok);
  } else {
    vga_dialog_allow_edit(dialog, nullptr, vga_nodea_ok);
    vga_dialog_sensitive(dialog, nullptr, 1);
  }
  vga_display_dialog(dialog);
  // Focus can only go to a widget that is on screen, so this follows the display call.
  XmProcessTraversal(desc->session_button, XmTRAVERSE_CURRENT);
  return 1;
}

NB_USHORT vga_get_widgets_node_adv(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_NODEA);
  return vga_bind_widgets(dialog, kWidgets);
}

NB_USHORT vga_nodea_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT) {
  VGA_NODE *node = static_cast<VGA_NODE *>(dialog->parent_item);
  // The comparison keeps the closing of one dialog from wiping a pointer that refers to another.
  if (node != nullptr && node->gui_data.node_advanced_dialog == dialog) node->gui_data.node_advanced_dialog = nullptr;
  return 1;
}

// Checks the input and copies it into the buffers of the parent node dialog. Returns 0 if a buffer
// is missing or the timeout is rejected.
NB_USHORT vga_nodea_validate_fields(VGA_DIALOG_DESC *dialog) {
  VGA_NODEA_DESC *desc = nodea(dialog);
  if (desc == nullptr) return 0;
  unsigned char *definition = vga_noded_definition(dialog->parent);
  unsigned char *defaults = vga_noded_defaults(dialog->parent);
  if (definition == nullptr || defaults == nullptr) return 0;
  NB_ULONG timeout = 0;
  // The only check that can reject user input comes before the first set, so a failure leaves both
  // buffers unchanged. The 65535 limit also lets the value fit the cast below.
  if (!vga_check_field(dialog, desc->timeout, 0, 65535, VMSG(786), "nodea", VMSG(787), "nodea", &timeout)) return 0;
  F::no_implicit_sessions::set(defaults, XmToggleButtonGetState(desc->session_button) ? 0 : 1);
  F::no_session_security::set(defaults, XmToggleButtonGetState(desc->security_button) ? 0 : 1);
  F::timeout::set(defaults, static_cast<NB_USHORT>(timeout));
  D::cp_lu_syncpt::set(definition, XmToggleButtonGetState(desc->syncpoint_button) ? 1 : 0);
  // Only bit 0 belongs to the password button; the others are kept. With 0x06 stored, a set button
  // gives 0x07, and clearing it later gives 0x06 again.
  const NB_UCHAR attributes = D::cp_lu_attributes::get(definition);
  D::cp_lu_attributes::set(definition, static_cast<NB_UCHAR>((attributes & ~0x01) |
                                                             (XmToggleButtonGetState(desc->password_button) ? 1 : 0)));
  if (gvga_corvel) {
    Widget chosen = nullptr;
    // The menu history holds the entry last chosen, or the one set at display time if the user
    // never touched the menu.
    XtVaGetValues(desc->nmapi_menu, XmNmenuHistory, &chosen, nullptr);
    if (chosen == desc->nmapi_back) {
      D::nmapi_style::set(definition, 1);
      D::nmvt::set(definition, XmToggleButtonGetState(desc->nmvt_button) ? 1 : 0);
    } else {
      D::nmapi_style::set(definition, chosen == desc->nmapi_migration ? 2 : 0);
      // The NMVT button is hidden for these styles, so its state is ignored. Clearing it under the
      // backward-compatible style and then choosing normal stores style 0 with NMVT 1.
      D::nmvt::set(definition, 1);
    }
  }
  return 1;
}

void vga_install_node_adv_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_NODEA_DESC>(VGA_UID_NODEA, vga_get_widgets_node_adv,
                                                        vga_nodea_close_proc, gvga_nodea_callbacks));
}
