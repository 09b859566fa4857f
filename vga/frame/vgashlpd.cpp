// The start help dialog: introduces an unconfigured domain or node.
#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/store/vgads.h"
#include "vga/windows/vgawin.h"

namespace {
// The callbacks start from the button alone: vga_get_widgets_start_help puts the dialog into the
// user data of both buttons. The cast relies on the common descriptor lying at the start of
// VGA_SHLPD_DESC.
VGA_SHLPD_DESC *desc_of(Widget w) { return reinterpret_cast<VGA_SHLPD_DESC *>(vga_widget_desc(w)); }

void vga_shlpd_yes(Widget w, XtPointer, XtPointer) {
  VGA_SHLPD_DESC *desc = desc_of(w);
  if (desc == nullptr) return;
  // Read before the dialog is closed, so that nothing is taken from the descriptor afterwards; the
  // type then picks the help topic.
  NB_ULONG type = desc->intro_type;
  vga_close_children(&desc->common, 1, 0);
  vga_display_help_topic(w, nullptr, type == VGA_INTRO_TYPE_CS ? VGA_HOME_TOPIC : "tasknode", 1, VGA_HELP_TOPIC);
}

void vga_shlpd_no(Widget w, XtPointer, XtPointer) {
  VGA_SHLPD_DESC *desc = desc_of(w);
  if (desc) vga_close_children(&desc->common, 1, 0);
}
}  // namespace

const VGA_CALLBACK_ROW gvga_shlpd_callbacks[VGA_NUM_SHLPD_CALLBACKS] = {VGA_CB(vga_shlpd_yes), VGA_CB(vga_shlpd_no)};

NB_USHORT vga_get_widgets_start_help(VGA_DIALOG_DESC *dialog) {
  VGA_SHLPD_DESC *desc = reinterpret_cast<VGA_SHLPD_DESC *>(dialog);
  for (const char *name : {"*shlpdYesButton", "*shlpdNoButton"}) {
    Widget w = XtNameToWidget(dialog->main_widget, name);
    if (w) XtVaSetValues(w, XmNuserData, dialog, nullptr);
  }
  desc->node_label1 = vga_find_widget(dialog, "*shlpdNodeLabel1");
  desc->node_label2 = vga_find_widget(dialog, "*shlpdNodeLabel2");
  desc->node_label3 = vga_find_widget(dialog, "*shlpdNodeLabel3");
  desc->node_label4 = vga_find_widget(dialog, "*shlpdNodeLabel4");
  desc->cs_label1 = vga_find_widget(dialog, "*shlpdCSLabel1");
  desc->cs_label2 = vga_find_widget(dialog, "*shlpdCSLabel2");
  desc->cs_label3 = vga_find_widget(dialog, "*shlpdCSLabel3");
  desc->cs_label4 = vga_find_widget(dialog, "*shlpdCSLabel4");
  return 1;
}

NB_USHORT vga_shlpd_close_proc(VGA_DIALOG_DESC *, NB_USHORT) { return 1; }

NB_USHORT vga_display_start_help_dialog(void *node_record, NB_ULONG intro_type) {
  VGA_NODE *node = static_cast<VGA_NODE *>(node_record);
  // An introduction of the CS type hangs from the main window, others from the node's window, or
  // from the main window when no node is given.
  VGA_DIALOG_DESC *parent = intro_type == VGA_INTRO_TYPE_CS ? gvga_main_dialog
                            : node                          ? node->gui_data.node_window
                                                            : gvga_main_dialog;
  VGA_DIALOG_DESC *dialog = nullptr;
  if (!vga_get_dialog(VGA_UID_SHLPD, parent, node, &dialog)) return 0;
  VGA_SHLPD_DESC *desc = reinterpret_cast<VGA_SHLPD_DESC *>(dialog);
  // An unknown type is handled as a node introduction. The parent chosen above already fits,
  // because only the CS type is tested there.
  if (intro_type != VGA_INTRO_TYPE_CS && intro_type != VGA_INTRO_TYPE_NODE) {
    V0_ASSERT(intro_type == VGA_INTRO_TYPE_NODE);
    intro_type = VGA_INTRO_TYPE_NODE;
  }
  desc->intro_type = intro_type;
  Widget node_labels[] = {desc->node_label1, desc->node_label2, desc->node_label3, desc->node_label4};
  Widget cs_labels[] = {desc->cs_label1, desc->cs_label2, desc->cs_label3, desc->cs_label4};
  // Both label sets are gone through each time, so the right one shows whatever was managed
  // before. Labels that were not found are skipped.
  for (Widget w : node_labels) {
    if (w) (intro_type == VGA_INTRO_TYPE_NODE ? XtManageChild : XtUnmanageChild)(w);
  }
  for (Widget w : cs_labels) {
    if (w) (intro_type == VGA_INTRO_TYPE_CS ? XtManageChild : XtUnmanageChild)(w);
  }
  vga_display_dialog(dialog);
  return 1;
}
