// Pick lists: the modal selection list and the host LU chooser.
#include "vga/windows/vgapopup.h"

#include <Xm/DialogS.h>
#include <Xm/List.h>
#include <Xm/SelectioB.h>

#include <cstring>

#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsent.h"
#include "vga/store/vgadsi.h"

using namespace vgads;

namespace {
// Position 0 appends at the end of the list, so lines appear in the order they are added. XmList
// keeps its own copy of the item, which is why the string can be freed at once.
void add_line(Widget list, const char *text) {
  XmString item = XmStringCreateLocalized(const_cast<char *>(text));
  XmListAddItemUnselected(list, item, 0);
  XmStringFree(item);
}

// Belonging to no pool has two forms in the record, eight zero bytes or gvga_null_name, and either
// one counts.
bool in_no_pool(const VGA_LU03 *lu) {
  const unsigned char *pool = VGA_LU03_ENTRY::pool_name::ptr(lu->vcb);
  static const unsigned char zero[8] = {0};
  return std::memcmp(pool, zero, 8) == 0 || std::memcmp(pool, gvga_null_name, 8) == 0;
}
}  // namespace

// Model 4 passes ANY and DISPLAY, 128 passes ANY and PRINTER, and 0 passes ANY alone. An unknown
// filter value lets nothing through.
bool vga_host_lu_model_passes(NB_USHORT filter, NB_UCHAR model) {
  switch (filter) {
    case VGA_HOST_LU_ANY: return true;
    case VGA_HOST_LU_DISPLAY: return (model >= 2 && model <= 5) || model >= 255;
    case VGA_HOST_LU_PRINTER: return model == 128 || model == 129;
    default: return false;
  }
}

// The dialog comes back unmanaged, so nothing is on the screen yet. The caller adds its lines and
// then manages the selection box above the list, as vga_popup_host_lu_list does at its end.
Widget vga_get_popup_list(Widget w, XtCallbackProc ok_proc, XtPointer data, NB_USHORT with_none) {
  if (w == nullptr) return nullptr;
  Position x = 0, y = 0;
  // Each widget's x and y are relative to its parent, so they are summed up to the shell, whose
  // own position is left out. A button at x 10 in a form at x 30 gives 40.
  for (Widget p = w; p && !XtIsShell(p); p = XtParent(p)) {
    Position px = 0, py = 0;
    XtVaGetValues(p, XmNx, &px, XmNy, &py, nullptr);
    x = static_cast<Position>(x + px);
    y = static_cast<Position>(y + py);
  }
  XmString title = XmStringCreateLocalized(const_cast<char *>(vga_msg(VMSG(223))));
  // The eight settings below fill this array exactly, so a further one needs a larger array.
  Arg args[8];
  int n = 0;
  XtSetArg(args[n], XmNdialogTitle, title), ++n;
  XtSetArg(args[n], XmNlistVisibleItemCount, 10), ++n;
  XtSetArg(args[n], XmNmarginWidth, 5), ++n;
  XtSetArg(args[n], XmNmarginHeight, 5), ++n;
  XtSetArg(args[n], XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL), ++n;
  // With the default position on, Motif would centre the dialog over its parent and ignore the x
  // and y set here.
  XtSetArg(args[n], XmNdefaultPosition, False), ++n;
  XtSetArg(args[n], XmNx, x), ++n;
  XtSetArg(args[n], XmNy, y), ++n;
  Widget board = XmCreateSelectionDialog(w, const_cast<char *>("popupBoard"), args, n);
  XmStringFree(title);
  for (unsigned char child : {XmDIALOG_HELP_BUTTON, XmDIALOG_APPLY_BUTTON, XmDIALOG_SELECTION_LABEL,
                              XmDIALOG_LIST_LABEL, XmDIALOG_TEXT}) {
    if (Widget c = XmSelectionBoxGetChild(board, child)) XtUnmanageChild(c);
  }
  Pixel background = 0, foreground = 0;
  XtVaGetValues(w, XmNbackground, &background, XmNforeground, &foreground, nullptr);
  vga_set_colours(board, background, foreground);
  // Xt runs callbacks in the order they were added, so ok_proc can still read the selection before
  // the next callback destroys the dialog. Destroying the parent of the box removes the dialog
  // shell with all it holds.
  XtAddCallback(board, XmNokCallback, ok_proc, data);
  XtAddCallback(board, XmNokCallback, [](Widget b, XtPointer, XtPointer) { XtDestroyWidget(XtParent(b)); }, nullptr);
  XtAddCallback(board, XmNcancelCallback, [](Widget b, XtPointer, XtPointer) { XtDestroyWidget(XtParent(b)); },
                nullptr);
  Widget list = XmSelectionBoxGetChild(board, XmDIALOG_LIST);
  if (with_none) add_line(list, vga_msg(VMSG(203)));
  return list;
}

void vga_popup_host_lu_list(VGA_NODE *node, NB_USHORT filter, VGA_DIALOG_DESC *desc, Widget w,
                            XtCallbackProc ok_proc) {
  if (node == nullptr || gvga_system == nullptr) return;
  Widget list = nullptr;
  char text[256];
  // The pick list is made when the first line is ready. A node with nothing to offer thus builds
  // no dialog, and the null list leads to the error box below.
  auto line = [&](const char *t) {
    if (list == nullptr) list = vga_get_popup_list(w, ok_proc, desc, 0);
    if (list) add_line(list, t);
  };
  // The domain's pools that hold LUs of this node, but the pseudo pool.
  for (VGA_SYS_POOL *pool = first_of<VGA_SYS_POOL>(gvga_system->pool_tree); pool;
       pool = next_of<VGA_SYS_POOL>(pool->leaf)) {
    if (std::memcmp(pool->name, gvga_null_name, 8) == 0) continue;
    // The filter isn't applied to pools: a pool is offered as soon as it holds one LU of this
    // node, whatever the LU's model.
    VGA_POOL *mine = static_cast<VGA_POOL *>(ntl_avl_find(&pool->node_pool_tree, node->name));
    if (mine == nullptr || AVL_FIRST(mine->lu_tree) == nullptr) continue;
    vga_print_msg(text, sizeof text, vga_msg(VMSG(226)), "ea", 8, pool->name);
    line(text);
  }
  // The node's LUs 0 to 3 in no pool, by link station.
  for (VGA_LS *ls = first_of<VGA_LS>(node->ls_tree); ls; ls = static_cast<VGA_LS *>(ntl_avl_next(&ls->node_leaf))) {
    VGA_PU *pu = ls->pu_entry;
    if (pu == nullptr || pu->pu_type != VGA_PU_TYPE_LOCAL) continue;
    VGA_LOCAL_PU *local = static_cast<VGA_LOCAL_PU *>(pu);
    for (void *rec = AVL_FIRST(local->lu_tree); rec; rec = ntl_avl_next(pu_leaf_of(rec))) {
      // The tree can hold LU records of other types, so the type is tested before the cast to
      // VGA_LU03.
      if (static_cast<VGA_DEPLU *>(rec)->lu_type != VGA_DEPLU_TYPE_LU03) continue;
      const VGA_LU03 *lu = static_cast<const VGA_LU03 *>(rec);
      if (!in_no_pool(lu) || !vga_host_lu_model_passes(filter, VGA_LU03_ENTRY::lu_model::get(lu->vcb))) continue;
      vga_print_msg(text, sizeof text, vga_msg(VMSG(225)), "ea cs", 8, VGA_LU03_ENTRY::lu_name::ptr(lu->vcb), 8,
                    VGA_LS_ENTRY::ls_name::ptr(ls->vcb));
      line(text);
    }
  }
  if (list == nullptr) {
    vga_display_error_dialog(desc, VMSG(216), "dslud", nullptr, 0, "");
    return;
  }
  // The first line is preselected, so OK without a click picks it. Managing the selection box, two
  // levels above the list because of the scrolled window, is what brings up the dialog.
  XmListSelectPos(list, 1, False);
  XtManageChild(XtParent(list) ? XtParent(XtParent(list)) : list);
}
