// Redrawing the lines of records whose state an indication or a refresh
// check changed.
//
// The node window's own line update procedures are built with the node
// window; until this tree has them, each procedure here refreshes the
// record's line (and the lines below it where the window's procedure would)
// through the viewer.  Rewire these bodies to vga_update_port_viewer,
// vga_update_ls_viewer, vga_update_local_pu_viewer and the others, and the
// button hook to vga_nodew_set_button_states, once they exist.
#include "vga/vgads.h"
#include "vga/vgaindi.h"
#include "vga/vgaview.h"

NB_ULONG gvga_ind_redraws = 0;

namespace {
bool listed(const VGA_VIEWER_ITEM *item) { return item != nullptr && AVL_IN_TREE(item->leaf); }

void refresh(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item) {
  ++gvga_ind_redraws;
  if (listed(item)) vga_update_viewer(root, item);
}

VGA_NODE *node_of_port(VGA_PORT *port) { return port ? vga_port_node(port) : nullptr; }
}  // namespace

void vga_ind_redraw_port(VGA_PORT *port, NB_USHORT with_ls) {
  VGA_NODE *node = node_of_port(port);
  if (node == nullptr) return;
  refresh(&node->connectivity_viewer_root, &port->viewer);
  if (!with_ls) return;
  for (VGA_LS *ls = static_cast<VGA_LS *>(AVL_FIRST(port->ls_tree)); ls;
       ls = static_cast<VGA_LS *>(ntl_avl_next(&ls->leaf))) {
    refresh(&node->connectivity_viewer_root, &ls->viewer);
  }
}

void vga_ind_redraw_ls(VGA_LS *ls) {
  VGA_NODE *node = ls ? vga_ls_node(ls) : nullptr;
  if (node == nullptr) return;
  refresh(&node->connectivity_viewer_root, &ls->viewer);
}

void vga_ind_redraw_local_pu(VGA_LOCAL_PU *pu) {
  if (pu == nullptr || pu->parent == nullptr) return;
  refresh(&pu->parent->connectivity_viewer_root, &pu->viewer);
}

void vga_ind_redraw_lu03(VGA_LU03 *lu) {
  VGA_NODE *node = lu ? vga_lu03_node(lu) : nullptr;
  if (node == nullptr) return;
  refresh(&node->connectivity_viewer_root, &lu->viewer);
  if (gvga_system) refresh(&gvga_system->pool_viewer_root, &lu->pool_viewer);
}

void vga_ind_redraw_down_lu(VGA_DOWN_LU *lu) {
  if (lu == nullptr || lu->parent == nullptr || lu->parent->parent == nullptr) return;
  refresh(&lu->parent->parent->connectivity_viewer_root, &lu->viewer);
}

void vga_ind_redraw_lu62(VGA_LU62 *lu) {
  if (lu == nullptr) return;
  ++gvga_ind_redraws;
  vga_update_lu62_viewer(lu);
}

void vga_ind_redraw_mode(VGA_MODE *mode) {
  if (mode == nullptr || mode->parent == nullptr || mode->parent->parent == nullptr) return;
  VGA_NODE *node = mode->parent->parent->parent;
  if (node) refresh(&node->lu_viewer_root, &mode->viewer);
}

void vga_ind_redraw_rem_sys(VGA_REM_SYS *sys) {
  if (sys && sys->parent) refresh(&sys->parent->remote_viewer_root, &sys->viewer);
}

void vga_ind_redraw_rem_plu(VGA_REM_PLU *plu) {
  if (plu && plu->parent && plu->parent->parent) refresh(&plu->parent->parent->remote_viewer_root, &plu->viewer);
}

void vga_ind_redraw_rem_sess(VGA_REM_SESS *sess) {
  if (sess && sess->parent && sess->parent->parent && sess->parent->parent->parent) {
    refresh(&sess->parent->parent->parent->remote_viewer_root, &sess->viewer);
  }
}

void vga_ind_buttons_if_selected(VGA_NODE *node, const VGA_VIEWER_ITEM *item, NB_UCHAR type) {
  if (node == nullptr || node->gui_data.node_window == nullptr) return;
  VGA_VIEWER_ROOT *root = &node->connectivity_viewer_root;
  if (root->select_count != 1) return;
  VGA_VIEWER_ITEM *selected = vga_viewer_get_selected_viewer(root);
  if (selected == nullptr) return;
  if (item ? selected != item : selected->type != type) return;
  // The node window's button states are recomputed here once its procedure
  // (vga_nodew_set_button_states) is in this tree.
}
