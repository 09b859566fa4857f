// The stop link station dialog (vgastopl.h).
#include "vga/windows/vgastopl.h"

#include <Xm/ToggleB.h>

#include "platform/base/nba.h"
#include "vga/frame/vgakit.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofms.h"

namespace {
// The catalog texts of the titles and labels.
enum : NB_USHORT {
  kTitle = VMSG(1215),
  kStopOnly = VMSG(1214),
  kStopAndDisable = VMSG(1213),
};

// The dialog belongs to the node, while the link station is kept only as a handle that OK looks up
// again.
struct VGA_STOPL_DESC {
  VGA_DIALOG_DESC desc_hdr;  // parent item: the node
  NB_ULONG ls;               // the link station's handle
  Widget stop, disable;
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_STOPL_DESC, stop, "StopToggle"),
    VGA_BIND(VGA_STOPL_DESC, disable, "DisableToggle"),
};

VGA_STOPL_DESC *stopl(VGA_DIALOG_DESC *dialog) { return vga_dialog_cast<VGA_STOPL_DESC>(dialog, VGA_UID_STOPL); }

// Climbs three parent levels from the link station to its node and gives null if a lower level is
// missing, so callers need only one test.
VGA_NODE *node_of_ls(const VGA_LS *ls) {
  return ls && ls->parent && ls->parent->parent ? ls->parent->parent->parent : nullptr;
}
}  // namespace

void vga_stopl_ok(Widget w, XtPointer, XtPointer) {
  VGA_STOPL_DESC *desc = vga_widget_dialog<VGA_STOPL_DESC>(w, VGA_UID_STOPL);
  if (desc == nullptr || !desc->desc_hdr.displayed) return;
  // The choice and the handle are read before the dialog closes, since neither desc nor its
  // widgets may be used afterwards.
  const NB_USHORT disable = XmToggleButtonGetState(desc->disable) ? 1 : 0;
  const NB_ULONG handle = desc->ls;
  vga_close_children(&desc->desc_hdr, 1, 0);
  // The link station may have gone while the dialog was open.
  VGA_LS *ls = vga_kit_record<VGA_LS>(handle);
  if (ls == nullptr) return;
  // The verb's result arrives later in vga_nodew_stop_ls_cb with the link station's handle. A verb
  // that cannot be issued at all sets the fatal exit.
  if (!vga_issue_stop_ls(ls, vga_nodew_stop_ls_cb, ls->corr, disable)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
}

namespace {
const VGA_CALLBACK_ROW gvga_stopl_callbacks[] = {VGA_CB(vga_stopl_ok)};
}  // namespace

NB_USHORT vga_display_stop_ls_dialog(VGA_LS *ls) {
  VGA_NODE *node = node_of_ls(ls);
  if (node == nullptr) return 0;
  if (node->gui_data.stop_ls_dialog != nullptr) {
    V0_ASSERT(node->gui_data.stop_ls_dialog == NULL);
    // A dialog already open is raised as it stands: its labels and handle still belong to the link
    // station it was opened for.
    vga_raise_dialog(node->gui_data.stop_ls_dialog);
    return 1;
  }
  VGA_DIALOG_DESC *parent = node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
  VGA_DIALOG_DESC *dialog = nullptr;
  if (!vga_get_dialog(VGA_UID_STOPL, parent, node, &dialog)) return 0;
  VGA_STOPL_DESC *desc = stopl(dialog);
  if (desc == nullptr) return 0;
  node->gui_data.stop_ls_dialog = dialog;
  vga_kit_title(dialog, kTitle, "");
  // The name is passed with its length of 8, so it need not end in a NUL.
  vga_kit_label(desc->stop, kStopOnly, "cs", 8, ls->name);
  vga_kit_label(desc->disable, kStopAndDisable, "cs", 8, ls->name);
  desc->ls = ls->corr;
  // Stopping without disabling is the starting choice. Both toggles are set explicitly, with
  // notify False so that no callbacks run.
  XmToggleButtonSetState(desc->stop, True, False);
  XmToggleButtonSetState(desc->disable, False, False);
  vga_display_dialog(dialog);
  // Focus can move only to a widget that is viewable, so this comes after the dialog is displayed.
  XmProcessTraversal(desc->stop, XmTRAVERSE_CURRENT);
  return 1;
}

NB_USHORT vga_get_widgets_stop_ls_dialog(VGA_DIALOG_DESC *desc_hdr) {
  V0_ASSERT(desc_hdr->dialog_id == VGA_UID_STOP_LS_DIALOG);
  return vga_bind_widgets(desc_hdr, kWidgets);
}

NB_USHORT vga_stopl_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT) {
  VGA_NODE *node = static_cast<VGA_NODE *>(dialog->parent_item);
  if (node != nullptr) {
    V0_ASSERT(node->gui_data.stop_ls_dialog == dialog);
    // Empties the node's slot; otherwise the next Stop would raise this closed dialog instead of
    // making a new one.
    if (node->gui_data.stop_ls_dialog == dialog) node->gui_data.stop_ls_dialog = nullptr;
  }
  return 1;
}

void vga_install_stop_ls_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_STOPL_DESC>(VGA_UID_STOPL, vga_get_widgets_stop_ls_dialog,
                                                        vga_stopl_close_proc, gvga_stopl_callbacks));
}
