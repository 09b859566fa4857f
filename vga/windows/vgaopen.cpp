// The domain-wide list windows from the menus of the other windows: the
// emulator users, LU pools, CPI-C side information and RJE workstations.
#include "vga/frame/vgacb.h"
#include "vga/frame/vgadlg.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"


namespace {
bool any_configured_node() {
  if (gvga_system == nullptr) return false;
  for (VGA_NODE *n = static_cast<VGA_NODE *>(AVL_FIRST(gvga_system->node_tree)); n;
       n = static_cast<VGA_NODE *>(ntl_avl_next(&n->leaf))) {
    if (n->node_state != VGA_NODE_STATE_UNCONFIGURED) return true;
  }
  return false;
}

VGA_DIALOG_DESC *menu_owner(Widget w) {
  VGA_DIALOG_DESC *desc = vga_widget_desc(w);
  return desc ? desc : gvga_main_dialog;
}

// Opens the window through the table of display procedures (box 1453 over
// the window of the menu while the window is not built).
void open_window(VGA_DIALOG_DESC *desc, NB_USHORT what) {
  VGA_NODEW_OPEN_REQUEST request{what, nullptr, nullptr, 0, 0, 0, desc};
  if (vga_get_open_proc(what) != nullptr) {
    vga_open_request(request);
    return;
  }
  gvga_nodew_last_open = request;
  ++gvga_nodew_open_count;
  vga_display_info_dialog(desc, VMSG(1453), "notavailable", nullptr, 0, "");
}

void domain_window_action(Widget w, NB_USHORT what, bool needs_config_file) {
  VGA_DIALOG_DESC *desc = menu_owner(w);
  if (needs_config_file && (gvga_system == nullptr || gvga_system->config_file_target == 0)) {
    vga_display_info_dialog(desc, VMSG(218), "mastercfg", nullptr, 0, "");
    return;
  }
  if (!vga_check_config(desc)) return;
  open_window(desc, what);
}
}  // namespace

NB_USHORT vga_check_config(VGA_DIALOG_DESC *desc) {
  if (any_configured_node()) return 1;
  vga_display_info_dialog(desc, gvga_supported[VGA_SUPPORT_DOMAIN] ? VMSG(219) : VMSG(215), "tasknode", nullptr, 0,
                          "");
  return 0;
}

void vga_action_lu_pool(Widget w, XtPointer, XtPointer) { domain_window_action(w, VGA_NODEW_OPEN_POOL_WINDOW, false); }
void vga_action_cpic(Widget w, XtPointer, XtPointer) { domain_window_action(w, VGA_NODEW_OPEN_CPIC_WINDOW, true); }
void vga_action_user(Widget w, XtPointer, XtPointer) { domain_window_action(w, VGA_NODEW_OPEN_USER_WINDOW, true); }
void vga_action_rje(Widget w, XtPointer, XtPointer) { domain_window_action(w, VGA_NODEW_OPEN_DOMAIN_RJE_WINDOW, true); }
