// The windows' side of the window-procedure table: the procedures the store
// and the verb layer call when what a window shows has changed.
#include "platform/base/nba.h"

#include "vga/frame/vgadlg.h"
#include "vga/store/vgads.h"
#include "vga/store/vgawinp.h"
#include "vga/windows/vgaleadd.h"
#include "vga/windows/vganctxd.h"
#include "vga/windows/vganodea.h"
#include "vga/windows/vganoded.h"
#include "vga/windows/vganodei.h"
#include "vga/windows/vgapctxd.h"
#include "vga/windows/vgarctxd.h"
#include "vga/windows/vgastopl.h"
#include "vga/windows/vgastrtl.h"
#include "vga/windows/vgauctxd.h"
#include "vga/windows/vgawin.h"
#include "vga/windows/vgawincb.h"
#include "vga/windows/vgawinmn.h"
#include "vga/windows/vgahprw.h"
#include "vga/windows/vgalinks.h"
#include "vga/windows/vgalogd.h"
#include "vga/windows/vgaports.h"
#include "vga/windows/vgartpd.h"
#include "vga/windows/vgatrcd.h"

namespace {
// Connects the windows to the layers beneath them. At start-up it fills the shared procedure
// table, registers the common callbacks and installs the descriptions of the domain and node
// windows, then lets the other dialogs install theirs. Later the store and verb layer call through
// that table, and the small adapters here look up the open window and do nothing when there is
// none. Once the domain is built, the placeholder first dialog is handed over to the domain window
// or to the first node's window.
void node_window_buttons(VGA_NODE *node) {
  if (VGA_NODEW_DESC *desc = vga_nodew_of(node)) vga_nodew_set_button_states(&desc->common);
}

// The message is dropped when the node has no open window; it is not kept for a window opened
// later.
void node_window_message(VGA_NODE *node, NB_USHORT message) {
  if (VGA_NODEW_DESC *desc = vga_nodew_of(node)) vga_message_node_window(desc, message);
}

void system_window_buttons() {
  if (VGA_DIALOG_DESC *desc = vga_system_window()) vga_sysw_set_button_states(desc);
}

// The tracing dialog's TN server switch follows the node's state.
void tracing_tn_server(VGA_NODE *node, NB_USHORT sensitive, NB_USHORT switch_off) {
  vga_trcd_tn_server_state(node, sensitive, switch_off);
}

// The domain's build is done: the first window becomes the domain window
// or the first node's window, with the boxes and start help it may need.
void system_built() {
  // The placeholder pointer doubles as a run-once guard: each branch below sets it to null, so a
  // second call returns here.
  if (gvga_first_dialog == nullptr) return;
  vga_display_hourglass(0);
  // The two boxes are independent, so a read-only session without a configuration target shows
  // both. They hang off the main dialog because the placeholder has not yet been given its item.
  if (gvga_system->config_file_target == 0) {
    vga_display_info_dialog(gvga_main_dialog, VMSG(217), "mastercfg", nullptr, 0, "");
  }
  if (gvga_read_only) vga_display_info_dialog(gvga_main_dialog, VMSG(608), "readonly", nullptr, 0, "");
  if (gvga_supported[VGA_SUPPORT_DOMAIN]) {
    // Dialog and domain are linked in both directions before the display call, so that call
    // already finds the placeholder registered as the domain window.
    gvga_first_dialog->parent_item = gvga_system;
    gvga_system->gui_data.system_window = gvga_first_dialog;
    // A failed display is logged as a problem and start-up carries on; the placeholder pointer is
    // cleared either way.
    if (!vga_display_system_window(1)) nba_pd_print_problem(VGA_PD_LAYOUT_FETCH, 4, "s", "sysw");
    gvga_first_dialog = nullptr;
    // Start help concerns configuring a node, so a read-only session does not get it. The loop
    // stops at the first unconfigured node: three such nodes still bring up one dialog.
    if (!gvga_read_only) {
      for (VGA_NODE *n = static_cast<VGA_NODE *>(AVL_FIRST(gvga_system->node_tree)); n;
           n = static_cast<VGA_NODE *>(ntl_avl_next(&n->leaf))) {
        if (n->node_state == VGA_NODE_STATE_UNCONFIGURED) {
          vga_display_start_help_dialog(nullptr, VGA_INTRO_TYPE_CS);
          break;
        }
      }
    }
    return;
  }
  // Without domain support the first node in tree order takes over the placeholder.
  VGA_NODE *first = static_cast<VGA_NODE *>(AVL_FIRST(gvga_system->node_tree));
  if (first == nullptr) {
    // No node to show: a client/server installation that appeared meanwhile
    // cannot be run in this mode.  Otherwise this mode always has its own
    // node, so the broken invariant is reported; the placeholder stays.
    if (vsm_is_client_server()) {
      VGA_SET_EXIT(VGA_EXIT_NO_NODE, 0);
    } else {
      V0_ASSERT(FALSE);
    }
    gvga_first_dialog = nullptr;
    return;
  }
  // The same two-way link as for the domain window, again made before the display call.
  gvga_first_dialog->parent_item = first;
  first->gui_data.node_window = gvga_first_dialog;
  if (!vga_display_node_window(first, 1)) nba_pd_print_problem(VGA_PD_LAYOUT_FETCH, 5, "s", "nodew");
  gvga_first_dialog = nullptr;
}

// Slots are assigned one by one, so a slot not named here keeps the value it had. Joining and
// leaving go straight to the Windows menu code, while the button and message slots use the
// adapters above, which turn a node into its window's descriptor.
void install_window_procs() {
  VGA_WINDOW_PROCS &procs = gvga_window_procs;
  procs.node_joined = vga_windows_menus_node_joined;
  procs.node_leaving = vga_windows_menus_node_leaving;
  procs.update_node_viewer = vga_update_node_viewer;
  procs.update_port_viewer = vga_update_port_viewer;
  procs.update_ls_viewer = vga_update_ls_viewer;
  procs.update_local_pu_viewer = vga_update_local_pu_viewer;
  procs.update_deplu_viewer = vga_update_deplu_viewer;
  procs.update_down_lu_viewer = vga_update_down_lu_viewer;
  procs.update_lu62_viewer = vga_update_lu62_viewer;
  procs.update_mode_viewer = vga_update_mode_viewer;
  procs.node_window_buttons = node_window_buttons;
  procs.node_window_message = node_window_message;
  procs.system_window_buttons = system_window_buttons;
  procs.tracing_tn_server = tracing_tn_server;
  procs.system_built = system_built;
  // The user status dialog fills ustad_list when it is built.
}

// The row count is computed from the array size at registration, so a new callback needs just a
// row here. The table has static storage and stays valid after the install call returns.
const VGA_CALLBACK_ROW window_callbacks[] = {
    VGA_CB(vga_action_user), VGA_CB(vga_action_lu_pool), VGA_CB(vga_action_cpic),
    VGA_CB(vga_action_rje),  VGA_CB(vga_sysw_logging),   VGA_CB(vga_raise_sys_window),
};
}  // namespace

void vga_install_windows() {
  install_window_procs();
  vga_install_window_item_types();
  vga_add_common_callbacks(window_callbacks,
                           static_cast<NB_USHORT>(sizeof window_callbacks / sizeof window_callbacks[0]));
  // The null slots are those where the node window's row below supplies its delete and add
  // procedures and its focus list. The size given is that of the full window descriptor, since
  // code elsewhere casts the common descriptor to this larger type to reach fields such as
  // window_menu.
  vga_install_dialog_row({VGA_UID_SYSW, vga_get_widgets_system_window, vga_sysw_close_proc, nullptr,
                          vga_sysw_zoom_proc, nullptr, gvga_sysw_callbacks, VGA_NUM_SYSW_CALLBACKS, gvga_sysw_actions,
                          VGA_NUM_SYSW_ACTIONS, sizeof(VGA_SYSW_DESC), nullptr});
  vga_install_dialog_row({VGA_UID_NODEW, vga_get_widgets_node_window, vga_nodew_close_proc, vga_nodew_delete_proc,
                          vga_nodew_zoom_proc, vga_nodew_add_proc, gvga_nodew_callbacks, VGA_NUM_NODEW_CALLBACKS,
                          gvga_nodew_actions, VGA_NUM_NODEW_ACTIONS, sizeof(VGA_NODEW_DESC), vga_nodew_focus_list});
  // The remaining windows and dialogs each register through their own install function; a new
  // dialog needs its call added to this list.
  vga_install_log_dialog();
  vga_install_trc_dialog();
  vga_install_hpr_window();
  vga_install_rtp_conn_status_dialog();
  vga_install_link_det_dialog();
  vga_install_port_det_dialog();
  vga_install_node_dialog();
  vga_install_node_adv_dialog();
  vga_install_node_context_add_dialog();
  vga_install_rs_context_add_dialog();
  vga_install_start_ls_dialog();
  vga_install_stop_ls_dialog();
  vga_install_users_context_add_dialog();
  vga_install_pool_context_add_dialog();
  vga_install_lead_dialog();
}
