// Redrawing the lines of records whose state an indication or a refresh
// check changed: through the node window's update procedures, which redraw
// the line (and the lines below it where needed) and recompute the window's
// buttons when the line is its pane's one selected item.
#include "vga/store/vgads.h"
#include "vga/verbs/vgaindi.h"
#include "vga/frame/vgaview.h"
#include "vga/store/vgawinp.h"

// Turns a changed record into a redraw of its line. The functions check the pointers they are
// given, add one to the shared counter, and then have the line updated. The node's own records go
// to the node window's update procedures, while the remote records go through refresh, which
// updates the given viewer root directly. The counter therefore counts accepted requests, not
// lines drawn. The button function at the end stands apart: it counts nothing and updates no line.
NB_ULONG gvga_ind_redraws = 0;

namespace {
// An item has a line while its leaf is linked in a tree. Null gives false, so a pointer such as
// pool_viewer can be passed untested.
bool listed(const VGA_VIEWER_ITEM *item) { return item != nullptr && AVL_IN_TREE(item->leaf); }

// The root has to be the one the item belongs to, so the callers climb the parent chain to reach
// it.
void refresh(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item) {
  ++gvga_ind_redraws;
  if (listed(item)) vga_update_viewer(root, item);
}

VGA_NODE *node_of_port(VGA_PORT *port) { return port ? vga_port_node(port) : nullptr; }
}  // namespace

void vga_ind_redraw_port(VGA_PORT *port, NB_USHORT with_ls) {
  VGA_NODE *node = node_of_port(port);
  if (node == nullptr) return;
  ++gvga_ind_redraws;
  if (listed(&port->viewer)) VGA_WINDOW_CALL(update_port_viewer, port, with_ls);
}

void vga_ind_redraw_ls(VGA_LS *ls) {
  VGA_NODE *node = ls ? vga_ls_node(ls) : nullptr;
  if (node == nullptr) return;
  ++gvga_ind_redraws;
  if (listed(&ls->viewer)) VGA_WINDOW_CALL(update_ls_viewer, ls);
}

void vga_ind_redraw_local_pu(VGA_LOCAL_PU *pu) {
  if (pu == nullptr || pu->parent == nullptr) return;
  ++gvga_ind_redraws;
  if (listed(&pu->viewer)) VGA_WINDOW_CALL(update_local_pu_viewer, pu);
}

void vga_ind_redraw_lu03(VGA_LU03 *lu) {
  VGA_NODE *node = lu ? vga_lu03_node(lu) : nullptr;
  if (node == nullptr) return;
  ++gvga_ind_redraws;
  if (listed(&lu->viewer)) VGA_WINDOW_CALL(update_deplu_viewer, lu);
  // The pool line hangs under the system's root, not the node's, so it is updated whether or not
  // the LU's own line is listed.
  if (gvga_system && listed(lu->pool_viewer)) vga_update_viewer(&gvga_system->pool_viewer_root, lu->pool_viewer);
}

void vga_ind_redraw_down_lu(VGA_DOWN_LU *lu) {
  if (lu == nullptr || lu->parent == nullptr || lu->parent->parent == nullptr) return;
  ++gvga_ind_redraws;
  if (listed(&lu->viewer)) VGA_WINDOW_CALL(update_down_lu_viewer, lu);
}

void vga_ind_redraw_lu62(VGA_LU62 *lu) {
  if (lu == nullptr) return;
  ++gvga_ind_redraws;
  VGA_WINDOW_CALL(update_lu62_viewer, lu);
}

void vga_ind_redraw_mode(VGA_MODE *mode) {
  // Nearest owner first, since each test reads through the pointer tested before it.
  if (mode == nullptr || mode->parent == nullptr || mode->parent->parent == nullptr) return;
  if (mode->parent->parent->parent == nullptr) return;
  ++gvga_ind_redraws;
  if (listed(&mode->viewer)) VGA_WINDOW_CALL(update_mode_viewer, mode);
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
  // With an item, the selected line must be that very item and type is ignored; with null, a
  // selected line of the given type is enough.
  if (item ? selected != item : selected->type != type) return;
  VGA_WINDOW_CALL(node_window_buttons, node);
}
