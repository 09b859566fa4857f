// Small helpers shared by the outline viewer's two modules (vgaviewr,
// vgaviewk); not for other users.
#ifndef VGAVIEWI_H
#define VGAVIEWI_H

#include "vga/frame/vgaview.h"

namespace vgaview {
inline const VGA_VIEWER_SURFACE *surface() { return gvga_viewer_surface; }
// The item height and character width, never 0 (the arithmetic divides by them).
inline NB_ULONG line_h() { return gvga_viewer_item_height > 0 ? static_cast<NB_ULONG>(gvga_viewer_item_height) : 1; }
inline NB_LONG char_w() { return gvga_viewer_char_width > 0 ? gvga_viewer_char_width : 1; }
inline NB_ULONG round_down(NB_ULONG v) { return v - v % line_h(); }
inline const VGA_VIEWER_DESC &row_of(const VGA_VIEWER_ITEM *item) { return gvga_viewer_types[item->type]; }
inline bool in_list(const VGA_VIEWER_ITEM *item) { return AVL_IN_TREE(item->leaf); }
// The tree of the level under parent (null: the top level).
inline NTL_AVL_TREE *level_tree(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *parent) {
  return parent ? &parent->child_tree : &root->tree;
}
// The trees order siblings by descending y_offset: the previous node is the
// sibling below, the next one the sibling above.
inline VGA_VIEWER_ITEM *sibling_below(VGA_VIEWER_ITEM *item) {
  return static_cast<VGA_VIEWER_ITEM *>(ntl_avl_prev(&item->leaf));
}
inline VGA_VIEWER_ITEM *sibling_above(VGA_VIEWER_ITEM *item) {
  return static_cast<VGA_VIEWER_ITEM *>(ntl_avl_next(&item->leaf));
}
inline VGA_VIEWER_ITEM *top_most(NTL_AVL_TREE *tree) { return static_cast<VGA_VIEWER_ITEM *>(AVL_LAST(*tree)); }
inline VGA_VIEWER_ITEM *bottom_most(NTL_AVL_TREE *tree) { return static_cast<VGA_VIEWER_ITEM *>(AVL_FIRST(*tree)); }
}  // namespace vgaview

#endif
