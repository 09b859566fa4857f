// The start link station dialog (vgastrtl.h).
#include "vga/windows/vgastrtl.h"

#include <Xm/ToggleB.h>

#include "platform/base/nba.h"
#include "vga/frame/vgakit.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofms.h"

namespace {
// The catalog texts of the titles and labels.
enum : NB_USHORT {
  kTitle = VMSG(1218),
  kStartNow = VMSG(1217),
  kEnableOnly = VMSG(1216),
};

// One dialog per node. The link station is held as a handle, because its record can disappear
// before OK is pressed.
struct VGA_STRTL_DESC {
  VGA_DIALOG_DESC desc_hdr;  // parent item: the node
  NB_ULONG ls;               // the link station's handle
  Widget start, enable;
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_STRTL_DESC, start, "StartToggle"),
    VGA_BIND(VGA_STRTL_DESC, enable, "EnableToggle"),
};

VGA_STRTL_DESC *strtl(VGA_DIALOG_DESC *dialog) { return vga_dialog_cast<VGA_STRTL_DESC>(dialog, VGA_UID_STRTL); }

// Goes up three parent levels to the node; a null link station or a missing lower parent gives
// null, and the display call then returns 0.
VGA_NODE *node_of_ls(const VGA_LS *ls) {
  return ls && ls->parent && ls->parent->parent ? ls->parent->parent->parent : nullptr;
}
}  // namespace

void vga_strtl_ok(Widget w, XtPointer, XtPointer) {
  VGA_STRTL_DESC *desc = vga_widget_dialog<VGA_STRTL_DESC>(w, VGA_UID_STRTL);
  if (desc == nullptr || !desc->desc_hdr.displayed) return;
  // Only the start toggle is read. If it is off, the answer is taken as enable only, and
  // vga_nodew_init_start_ls gets 1 instead of 0.
  const bool start = XmToggleButtonGetState(desc->start) != 0;
  const NB_ULONG handle = desc->ls;
  // Closing comes after the reads above, because desc is not to be used once its dialog is closed.
  vga_close_children(&desc->desc_hdr, 1, 0);
  // The link station may have gone while the dialog was open.
  if (VGA_LS *ls = vga_kit_record<VGA_LS>(handle)) vga_nodew_init_start_ls(ls, start ? 0 : 1);
}

namespace {
const VGA_CALLBACK_ROW gvga_strtl_callbacks[] = {VGA_CB(vga_strtl_ok)};
}  // namespace

NB_USHORT vga_display_start_ls_dialog(VGA_LS *ls) {
  VGA_NODE *node = node_of_ls(ls);
  if (node == nullptr) return 0;
  if (node->gui_data.start_ls_dialog != nullptr) {
    V0_ASSERT(node->gui_data.start_ls_dialog == NULL);
    // The open dialog is only raised; it keeps the labels and handle of the link station it was
    // made for.
    vga_raise_dialog(node->gui_data.start_ls_dialog);
    return 1;
  }
  VGA_DIALOG_DESC *parent = node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
  VGA_DIALOG_DESC *dialog = nullptr;
  if (!vga_get_dialog(VGA_UID_STRTL, parent, node, &dialog)) return 0;
  VGA_STRTL_DESC *desc = strtl(dialog);
  if (desc == nullptr) return 0;
  // The slot is filled only once the dialog exists, so a failure above leaves it empty and a later
  // Start can try again.
  node->gui_data.start_ls_dialog = dialog;
  vga_kit_title(dialog, kTitle, "");
  vga_kit_label(desc->start, kStartNow, "cs", 8, ls->name);
  vga_kit_label(desc->enable, kEnableOnly, "cs", 8, ls->name);
  // The handle is stored before the dialog is displayed, so OK cannot find it unset.
  desc->ls = ls->corr;
  // Starting now is the initial choice; notify False keeps the toggles' callbacks from running
  // while the dialog is set up.
  XmToggleButtonSetState(desc->start, True, False);
  XmToggleButtonSetState(desc->enable, False, False);
  vga_display_dialog(dialog);
  // Done after display, because focus cannot go to a widget that is not yet viewable.
  XmProcessTraversal(desc->start, XmTRAVERSE_CURRENT);
  return 1;
}

NB_USHORT vga_get_widgets_start_ls_dialog(VGA_DIALOG_DESC *desc_hdr) {
  V0_ASSERT(desc_hdr->dialog_id == VGA_UID_START_LS_DIALOG);
  return vga_bind_widgets(desc_hdr, kWidgets);
}

NB_USHORT vga_strtl_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT) {
  VGA_NODE *node = static_cast<VGA_NODE *>(dialog->parent_item);
  if (node != nullptr) {
    V0_ASSERT(node->gui_data.start_ls_dialog == dialog);
    // Frees the slot for the next Start, but only if it still refers to this dialog.
    if (node->gui_data.start_ls_dialog == dialog) node->gui_data.start_ls_dialog = nullptr;
  }
  return 1;
}

void vga_install_start_ls_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_STRTL_DESC>(VGA_UID_STRTL, vga_get_widgets_start_ls_dialog,
                                                        vga_strtl_close_proc, gvga_strtl_callbacks));
}
