// The port dialog framework.
#include "vga/frame/vgadlg.h"
#include "vga/ports/vgalsdlg.h"
#include "vga/ports/vgalsrd.h"
#include "vga/ports/vgaptcb.h"

// Placeholder: the port dialogs are not built yet; their layouts name this
// callback once they are.
void vga_ptdlg_toggle_hpr_support(Widget, XtPointer, XtPointer) {}

namespace {
const VGA_CALLBACK_ROW port_callbacks[] = {
    VGA_CB(vga_ptdlg_toggle_hpr_support), VGA_CB(vga_ls_adv_toggle_hpr_support), VGA_CB(vga_ls_act_menu),
    VGA_CB(vga_ls_toggle), VGA_CB(vga_ls_port_select), VGA_CB(vga_ls_node_select), VGA_CB(vga_ls_appn_menu),
    VGA_CB(vga_ls_type_menu), VGA_CB(vga_ls_cp_name_change), VGA_CB(vga_ls_adv_cp_cp_sess),
    VGA_CB(vga_ls_adv_xid_toggle), VGA_CB(vga_ls_adv_verify_cp_toggle), VGA_CB(vga_ls_port_changed),
    VGA_CB(vga_dslu_template_add), VGA_CB(vga_dslu_template_delete), VGA_CB(vga_dslu_template_modify),
    VGA_CB(vga_dslu_template_copy), VGA_CB(vga_dslu_template_disarm), VGA_CB(vga_ptadv_focus),
};
}  // namespace

void vga_install_ports() {
  vga_install_ls_routing_dialog();
  vga_install_ls_dialogs();
  vga_add_common_callbacks(port_callbacks, static_cast<NB_USHORT>(sizeof port_callbacks / sizeof port_callbacks[0]));
}
