// Redrawing the node window's lines after their records changed: the store
// and the verb layer call these when a state or a definition changes.
//
// Kept apart from the line procedures (vganode2) so that tests of the store
// that supply their own versions of these link without them.
#include "platform/base/nba.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodei.h"
#include "vga/windows/vgawin.h"

namespace {
// Redraws a line of one of the node's panes and, when the line is the one
// selected item of that pane, recomputes the window's buttons.
void redraw(VGA_NODE *node, VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item, bool buttons) {
  VGA_NODEW_DESC *desc = vga_nodew_of(node);
  if (desc == nullptr || item == nullptr) return;
  vga_update_viewer(root, item);
  if (buttons && root->select_count == 1 && item->selected) {
    vga_nodew_set_button_states(&desc->common);
  }
}
VGA_NODE *port_node(VGA_PORT *port) { return port && port->parent ? port->parent->parent : nullptr; }
}  // namespace

void vga_update_port_viewer(VGA_PORT *port, NB_USHORT with_ls) {
  VGA_NODE *node = port_node(port);
  if (node == nullptr || vga_nodew_of(node) == nullptr) return;
  VGA_VIEWER_ROOT *root = &node->connectivity_viewer_root;
  vga_update_viewer(root, &port->viewer);
  if (with_ls && port->viewer.expanded) {
    for (VGA_LS *ls = static_cast<VGA_LS *>(AVL_FIRST(port->ls_tree)); ls;
         ls = static_cast<VGA_LS *>(ntl_avl_next(&ls->leaf))) {
      redraw(node, root, &ls->viewer, true);
    }
  }
  redraw(node, root, &port->viewer, true);
}

void vga_update_ls_viewer(VGA_LS *ls) {
  if (ls == nullptr) return;
  VGA_NODE *node = port_node(ls->parent);
  if (node) redraw(node, &node->connectivity_viewer_root, &ls->viewer, true);
}

void vga_update_local_pu_viewer(VGA_LOCAL_PU *pu) {
  if (pu == nullptr || pu->parent == nullptr) return;
  VGA_NODE *node = pu->parent;
  redraw(node, &node->connectivity_viewer_root, &pu->viewer, true);
  if (pu->ls_entry) redraw(node, &node->connectivity_viewer_root, &pu->ls_entry->viewer, true);
}

void vga_update_deplu_viewer(void *lu) {
  if (lu == nullptr) return;
  if (static_cast<VGA_DEPLU *>(lu)->lu_type == VGA_DEPLU_TYPE_LU62) {
    VGA_LU62 *lu62 = static_cast<VGA_LU62 *>(lu);
    if (lu62->parent) redraw(lu62->parent, &lu62->parent->connectivity_viewer_root, &lu62->viewer, true);
    return;
  }
  VGA_LU03 *lu03 = static_cast<VGA_LU03 *>(lu);
  VGA_NODE *node = vga_lu03_node(lu03);
  if (node) redraw(node, &node->connectivity_viewer_root, &lu03->viewer, true);
}

void vga_update_down_lu_viewer(VGA_DOWN_LU *lu) {
  if (lu == nullptr || lu->parent == nullptr) return;
  // A downstream LU's line hangs under its PU's link station.
  V0_ASSERT(lu->parent->ls_entry != nullptr);
  VGA_NODE *node = lu->parent->parent;
  if (node) redraw(node, &node->connectivity_viewer_root, &lu->viewer, true);
}

void vga_update_lu62_viewer(VGA_LU62 *lu) {
  if (lu == nullptr || lu->parent == nullptr) return;
  VGA_NODE *node = lu->parent;
  const bool dependent = lu->viewer.type == VGA_VIEWER_LU03;  // its line is in the connectivity pane
  redraw(node, dependent ? &node->connectivity_viewer_root : &node->lu_viewer_root, &lu->viewer, true);
}

void vga_update_mode_viewer(VGA_MODE *mode) {
  if (mode == nullptr || mode->parent == nullptr || mode->parent->parent == nullptr) return;
  VGA_NODE *node = mode->parent->parent->parent;
  if (node) redraw(node, &node->lu_viewer_root, &mode->viewer, false);
}
