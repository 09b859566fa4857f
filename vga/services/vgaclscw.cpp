// The conversation security window (vgaclscw.h), on the list-window part of
// the dialog kit.
#include "vga/services/vgaclscw.h"

#include <Xm/DrawnB.h>
#include <Xm/MainW.h>
#include <Xm/PanedW.h>
#include <Xm/TextF.h>

#include <cstring>

#include "nof/vganap.h"
#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgakitw.h"
#include "vga/frame/vgaview.h"
#include "vga/services/vgaclscd.h"
#include "vga/services/vgasald.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsmrk.h"
#include "vga/verbs/vganofcf.h"
#include "vga/windows/vganodecm.h"

namespace {
// A title or hint message of the catalog (its arguments are no help key).
constexpr NB_USHORT kit_message(int number) { return static_cast<NB_USHORT>(VMSG(number)); }

// State of one conversation security window, which belongs to a single node and shows two panes,
// user IDs above and access lists below. The widget members stay unset until
// vga_get_widgets_cl_security_window binds them through kWidgets, so code that runs earlier must
// not use them.
struct VGA_CLSCW_DESC {
  VGA_DIALOG_DESC common;  // common.parent_item: the node
  Widget menu_item_add, menu_item_del, menu_item_zoom, menu_item_copy;
  Widget conv_items, access_items;
  Widget button_modify, button_modify_icon;
  Widget button_add, button_add_icon;
  Widget button_delete, button_delete_icon;
  Widget button_copy, button_copy_icon;
  Widget paned_window;
  Widget conv_h_scroll, conv_v_scroll, conv_window_form, conv_pane_title;
  Widget access_h_scroll, access_v_scroll, access_window_form;
  Widget message_bar;
  Widget toolbar;
  Pixel background, foreground;
  // Written by vga_clscw_set_button_states and read by the modify and copy commands, so it is as
  // fresh as the last call of that function. Code that changes the selection has to see that it is
  // called afterwards.
  NB_USHORT single_selection;  // exactly one row of the selected pane is selected
  VGA_KIT_PANES panes;         // the selected pane, its colours and the focus; the sash
  VGA_KIT_WALK_STATE walk;     // the delete walk now running
  // A handle and not a pointer, because the answers to the deletes arrive later. The walk's
  // procedures resolve it again each time and leave the store alone when it no longer gives a
  // node.
  NB_ULONG walk_node;          // the handle of the node whose rows it deletes
};

// Ties the desc's widget members to widget names. A member added to the struct needs its row here,
// or it is never filled.
const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_CLSCW_DESC, menu_item_add, "MenuAddButton"),
    VGA_BIND(VGA_CLSCW_DESC, menu_item_del, "MenuDeleteButton"),
    VGA_BIND(VGA_CLSCW_DESC, menu_item_zoom, "MenuModifyButton"),
    VGA_BIND(VGA_CLSCW_DESC, menu_item_copy, "MenuCopyButton"),
    VGA_BIND(VGA_CLSCW_DESC, conv_items, "ConvDrawArea"),
    VGA_BIND(VGA_CLSCW_DESC, access_items, "AccessDrawArea"),
    VGA_BIND(VGA_CLSCW_DESC, button_modify, "ZoomButtonFrame"),
    VGA_BIND(VGA_CLSCW_DESC, button_modify_icon, "ZoomButtonIcon"),
    VGA_BIND(VGA_CLSCW_DESC, button_add, "AddButtonFrame"),
    VGA_BIND(VGA_CLSCW_DESC, button_add_icon, "AddButtonIcon"),
    VGA_BIND(VGA_CLSCW_DESC, button_delete, "DeleteButtonFrame"),
    VGA_BIND(VGA_CLSCW_DESC, button_delete_icon, "DeleteButtonIcon"),
    VGA_BIND(VGA_CLSCW_DESC, button_copy, "CopyButtonFrame"),
    VGA_BIND(VGA_CLSCW_DESC, button_copy_icon, "CopyButtonIcon"),
    VGA_BIND(VGA_CLSCW_DESC, paned_window, "Panes"),
    VGA_BIND(VGA_CLSCW_DESC, conv_h_scroll, "ConvHScrollBar"),
    VGA_BIND(VGA_CLSCW_DESC, conv_v_scroll, "ConvVScrollBar"),
    VGA_BIND(VGA_CLSCW_DESC, conv_window_form, "ConvForm"),
    VGA_BIND(VGA_CLSCW_DESC, conv_pane_title, "ConvTitleFrame"),
    VGA_BIND(VGA_CLSCW_DESC, access_h_scroll, "AccessHScrollBar"),
    VGA_BIND(VGA_CLSCW_DESC, access_v_scroll, "AccessVScrollBar"),
    VGA_BIND(VGA_CLSCW_DESC, access_window_form, "AccessForm"),
    VGA_BIND(VGA_CLSCW_DESC, message_bar, "MessageBar"),
    VGA_BIND(VGA_CLSCW_DESC, toolbar, "Toolbar"),
};

// The widgets that only find the window through their user data.
const char *const kContextWidgets[] = {
    "*clscwMenuClose",        "*clscwMenuHelpAbout",    "*clscwAddButtonText", "*clscwDeleteButtonText",
    "*clscwZoomButtonText",   "*clscwCopyButtonText",   "*clscwclscIcon",      "*clscwclscLabel",
    "*clscwAccessIcon",       "*clscwAccessLabel",      "*clscwMenuHelpWindow",
};

// Lengths handed to the message formatter (its kinds take an int).
constexpr int kUserIdLen = 10;
constexpr int kListNameLen = 14;
constexpr int kNodeNameLen = 128;
// The three lengths are passed to the formatter as plain numbers beside pointers to unterminated
// fields. If a field changed its size, these checks stop the build before a message could read
// past it.
static_assert(VGA_CLSEC_ENTRY::user_id::width == kUserIdLen, "10-byte user IDs");
static_assert(sizeof(VGA_ACCESS_LIST::name) == kListNameLen, "14-character list names");
static_assert(sizeof(VGA_NODE::name) == kNodeNameLen, "128-byte node names");

// May give null, so callers test the result before they use it.
VGA_CLSCW_DESC *clscw(VGA_DIALOG_DESC *dialog) { return vga_dialog_cast<VGA_CLSCW_DESC>(dialog, VGA_UID_CLSCW); }

// Looks at the dialog's id before the cast, so a widget of another dialog, or one with no dialog
// behind it, gives null. The callbacks enter through here.
VGA_CLSCW_DESC *of_widget(Widget w) {
  VGA_DIALOG_DESC *d = w ? vga_widget_desc(w) : nullptr;
  return d != nullptr && d->dialog_id == VGA_UID_CLSCW ? clscw(d) : nullptr;
}

// Accepts null, so a callback can chain it to of_widget and make one test. It also gives null once
// the close procedure has cleared parent_item.
VGA_NODE *node_of(VGA_CLSCW_DESC *desc) {
  return desc ? static_cast<VGA_NODE *>(desc->common.parent_item) : nullptr;
}

// Null when the node is null or its window is not open. Selections asked for from outside, such as
// by the user dialog after a define, therefore do nothing while the window is closed.
VGA_CLSCW_DESC *window_of(VGA_NODE *node) {
  return node && node->gui_data.clsec_window ? clscw(node->gui_data.clsec_window) : nullptr;
}

// Whatever is not the user pane gives the access list root, the value -1 for "no pane" included,
// so callers pass a real pane.
VGA_VIEWER_ROOT *pane_root(VGA_NODE *node, int pane) {
  return pane == VGA_CLSCW_PANE_USERS ? &node->clsec_viewer_root : &node->access_list_viewer_root;
}

// The press's modifiers: Control extends, Shift selects a range.
void press_modifiers(void *call_data, NB_USHORT *extend, NB_USHORT *range) {
  *extend = 0;
  *range = 0;
  auto *cb = static_cast<XmDrawnButtonCallbackStruct *>(call_data);
  if (cb == nullptr || cb->event == nullptr) return;
  unsigned int state = 0;
  // The modifier state lies in different members of the event union for buttons and keys, so the
  // event type decides which one is read. Other events leave it 0, which means a plain selection;
  // Control and Shift held together set both results.
  if (cb->event->type == ButtonPress || cb->event->type == ButtonRelease) state = cb->event->xbutton.state;
  if (cb->event->type == KeyPress || cb->event->type == KeyRelease) state = cb->event->xkey.state;
  *extend = (state & ControlMask) ? 1 : 0;
  *range = (state & ShiftMask) ? 1 : 0;
}

// A double click on the row it was meant for (the viewer reports 1 for a
// click that toggled an expansion or fell on another row).
bool double_click(void *call_data) {
  auto *cb = static_cast<XmDrawnButtonCallbackStruct *>(call_data);
  // Every count but 1 passes, so a third quick click, with count 3, counts as well as a second.
  // Without callback data the answer is no.
  return cb != nullptr && cb->click_count != 1;
}

// Selecting a pane by its focus or a click: the other pane's selection goes
// and the pane's current row is selected alone.
void select_pane(Widget w, int pane) {
  VGA_CLSCW_DESC *desc = of_widget(w);
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) return;
  // Returning here keeps a selection of several rows. Without it, a further click or focus event
  // in the same pane would reduce the selection to the current row.
  if (desc->panes.selected == pane) return;  // selected with the focus already
  vga_kit_panes_select(&desc->panes, pane);
  VGA_VIEWER_ROOT *root = pane_root(node, pane);
  // An empty list has no current row. The pane is then selected without one, and the button states
  // below are still worked out for it.
  if (VGA_VIEWER_ITEM *current = root->outline_viewer) vga_viewer_select(current, root, 0, 0, 0, 0);
  vga_clscw_set_button_states(&desc->common);
}

// A row's pane becomes the selected one and the row is selected in it.
void select_row(VGA_NODE *node, int pane, VGA_VIEWER_ITEM *item, NB_USHORT extend, NB_USHORT range) {
  // Leaves the buttons as they are. After a click vga_clscw_disarm sets them, and the user dialog
  // calls vga_clscw_set_button_states itself after its selection.
  VGA_CLSCW_DESC *desc = window_of(node);
  if (desc == nullptr || item == nullptr) return;
  vga_kit_panes_highlight(&desc->panes, pane);
  vga_viewer_select(item, pane_root(node, pane), extend, range, 0, 0);
}

// ---------------------------------------------------------------- the delete walks
VGA_NODE *walk_node(VGA_DIALOG_DESC *window) {
  // Goes by the stored handle and not by the window's parent_item, so the walk stays with the node
  // on which it was started.
  VGA_CLSCW_DESC *desc = clscw(window);
  return desc ? vga_kit_record<VGA_NODE>(desc->walk_node) : nullptr;
}

VGA_CLSEC_DEF *user_of(void *r) { return static_cast<VGA_CLSEC_DEF *>(r); }
VGA_ACCESS_LIST *list_of(void *r) { return static_cast<VGA_ACCESS_LIST *>(r); }

// The entries go by position: next record, its viewer item, its handle, the check before deletion
// (none for users), the question, the sending of the delete, and the handling of its answer. The
// next record comes from the AVL tree, so the walk follows tree order and not the order on the
// screen.
const VGA_KIT_WALK kUserWalk = {
    [](void *r) -> void * { return ntl_avl_next(&user_of(r)->leaf); },
    [](void *r) { return &user_of(r)->viewer; },
    [](void *r) { return user_of(r)->corr; },
    nullptr,
    [](VGA_DIALOG_DESC *window, void *r, NB_USHORT several, VGA_QUESTION_PROC answer, NB_ULONG value) {
      vga_display_confirm_dialog(window, VMSG(186), "confirmdeleteclsec", answer, value, several, several, "es",
                                 kUserIdLen, VGA_CLSEC_ENTRY::user_id::ptr(user_of(r)->vcb));
    },
    [](VGA_DIALOG_DESC *, void *r, NB_ULONG corr, VGA_COMPLETION_PROC completion) -> NB_USHORT {
      // The walk's own correlator and completion go with the verb, so the answer comes back to the
      // walk and not to vga_define_clsec_cb, which serves the dialog's delete.
      return vga_issue_del_userid_password(user_of(r), corr, completion);
    },
    [](VGA_DIALOG_DESC *window, VGA_WORK *work) {
      V0_ASSERT(vga_vcb(work->vcb)->opcode == NAP_DELETE_USERID_PASSWORD);
      // The node may have gone between the request and its answer. Its user must then not be
      // looked up, so the answer is dropped.
      if (VGA_NODE *node = walk_node(window)) vga_process_del_userid_password(work, node);
    },
};

// A list that a TP definition or a local LU 6.2 names is not deleted, and
// the walk ends with it.
NB_USHORT list_in_use(VGA_DIALOG_DESC *window, void *r, VGA_BOX_PROC, NB_ULONG, NB_USHORT *ends) {
  VGA_NODE *node = walk_node(window);
  // Returning 0 lets the walk go on to the deletion. A node that has gone also gives 0, since
  // there are no references left to look through.
  if (node == nullptr || vga_access_list_unused(node, list_of(r))) return 0;
  vga_close_confirm_dialog(window);
  vga_display_error_dialog(window, VMSG(170), "cantdelusedacclist", nullptr, 0, "cs", kListNameLen,
                           list_of(r)->name);
  *ends = 1;
  // Returning 1 tells the walk that the record was dealt with here, and *ends stops it. If lists
  // A, B and C are to go and B is in use, A has been handled already, B gets the error box and C
  // is not reached.
  return 1;
}

// The same layout as kUserWalk, with list_in_use in the fourth place, because other definitions
// can name an access list.
const VGA_KIT_WALK kListWalk = {
    [](void *r) -> void * { return ntl_avl_next(&list_of(r)->leaf); },
    [](void *r) { return &list_of(r)->viewer; },
    [](void *r) { return list_of(r)->corr; },
    list_in_use,
    [](VGA_DIALOG_DESC *window, void *r, NB_USHORT several, VGA_QUESTION_PROC answer, NB_ULONG value) {
      vga_display_confirm_dialog(window, VMSG(187), "confirmdeleteacclist", answer, value, several, several, "cs",
                                 kListNameLen, list_of(r)->name);
    },
    [](VGA_DIALOG_DESC *, void *r, NB_ULONG corr, VGA_COMPLETION_PROC completion) -> NB_USHORT {
      return vga_issue_del_security_access_list(list_of(r), corr, completion);
    },
    [](VGA_DIALOG_DESC *window, VGA_WORK *work) {
      V0_ASSERT(vga_vcb(work->vcb)->opcode == NAP_DELETE_SECURITY_ACCESS_LIST);
      if (VGA_NODE *node = walk_node(window)) vga_process_del_security_access_list(work, node);
    },
};

// Registered at start-up so that the kit can find the running walk from the window alone. It gives
// null for a window that is not of this kind.
VGA_KIT_WALK_STATE *walk_state(VGA_DIALOG_DESC *window) {
  VGA_CLSCW_DESC *desc = clscw(window);
  return desc ? &desc->walk : nullptr;
}

// ---------------------------------------------------------------- the selection
// The selected row of the selected pane and its item type (none: null).
void *selected_record(VGA_CLSCW_DESC *desc, NB_UCHAR *type) {
  *type = VGA_VIEWER_SELECT_NONE;
  // There is no root while no pane is selected. The type was set to none beforehand, so callers
  // can read it on that path too. They also make sure that exactly one row is selected before they
  // rely on the record.
  VGA_VIEWER_ROOT *root = vga_kit_panes_root(&desc->panes);
  if (root == nullptr) return nullptr;
  return vga_viewer_get_selection(root, type);
}

// Opens the dialog of a record for a change (copy 0) or as a copy (1).
void open_record(VGA_NODE *node, NB_UCHAR type, void *record, NB_USHORT copy) {
  // An empty selection opens nothing, so callers can pass on the result of selected_record without
  // testing it.
  if (record == nullptr) return;
  NB_USHORT opened = 1;
  switch (type) {
    case VGA_VIEWER_CLSEC: opened = vga_display_cl_security_dialog(node, user_of(record), copy); break;
    case VGA_VIEWER_ACCESS_LIST: opened = vga_display_access_list_dialog(node, list_of(record), copy); break;
    default: V0_ASSERT(type == VGA_VIEWER_CLSEC || type == VGA_VIEWER_ACCESS_LIST); break;
  }
  (void)opened;  // the dialog manager has shown its box when the dialog could not be made
}

// The toolbar button and its menu entry change in one place, so a command cannot be greyed in one
// and offered in the other.
void set_command(Widget frame, Widget menu_entry, bool on) {
  vga_set_sensitive(frame, on ? 1 : 0);
  vga_set_sensitive(menu_entry, on ? 1 : 0);
}

// The hint of a toolbar button, by the selected pane and its selection.
void show_hint(VGA_CLSCW_DESC *desc, Widget icon) {
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) return;
  const int pane = desc->panes.selected;
  VGA_VIEWER_ROOT *root = vga_kit_panes_root(&desc->panes);
  // Counts the rows of the selected pane. A count of 1 names the record in the hint; with 0 or
  // several rows record stays null and the later branches decide. For example, three users
  // selected with the pointer on Delete give count 3, no record, and message 182.
  const NB_LONG count = root ? root->select_count : 0;
  NB_UCHAR type = VGA_VIEWER_SELECT_NONE;
  void *record = count == 1 ? selected_record(desc, &type) : nullptr;
  VGA_KIT_PANES *panes = &desc->panes;
  // Add is handled first because its hint depends on the pane and not on the selected rows. With
  // no pane selected it takes the access list message, in line with vga_clscw_add, which opens the
  // access list dialog in that case.
  if (icon == desc->button_add_icon) {
    vga_kit_hint_enter_args(panes, icon, kit_message(pane == VGA_CLSCW_PANE_USERS ? 177 : 176), "");
    return;
  }
  if (record != nullptr && type == VGA_VIEWER_CLSEC) {
    const unsigned char *id = VGA_CLSEC_ENTRY::user_id::ptr(user_of(record)->vcb);
    const int width = kUserIdLen;
    if (icon == desc->button_delete_icon) vga_kit_hint_enter_args(panes, icon, kit_message(181), "es", width, id);
    if (icon == desc->button_modify_icon) vga_kit_hint_enter_args(panes, icon, kit_message(184), "es", width, id);
    // Message 0 and not a catalog text, because users cannot be copied from this window.
    if (icon == desc->button_copy_icon) vga_kit_hint_enter_args(panes, icon, 0, "");
    return;
  }
  if (record != nullptr && type == VGA_VIEWER_ACCESS_LIST) {
    const char *name = list_of(record)->name;
    const int width = kListNameLen;
    if (icon == desc->button_delete_icon) vga_kit_hint_enter_args(panes, icon, kit_message(179), "cs", width, name);
    if (icon == desc->button_modify_icon) vga_kit_hint_enter_args(panes, icon, kit_message(183), "cs", width, name);
    if (icon == desc->button_copy_icon) vga_kit_hint_enter_args(panes, icon, kit_message(178), "cs", width, name);
    return;
  }
  if (icon == desc->button_delete_icon && count > 1) {
    vga_kit_hint_enter_args(panes, icon, kit_message(pane == VGA_CLSCW_PANE_USERS ? 182 : 180), "");
    return;
  }
  // Reached where the command has nothing to act on, such as Modify with no row or with two rows
  // selected.
  vga_kit_hint_enter_args(panes, icon, 0, "");
}

void refresh(VGA_DIALOG_DESC *window) { vga_clscw_set_button_states(window); }

void focus_list(VGA_DIALOG_DESC *window) {
  VGA_CLSCW_DESC *desc = clscw(window);
  // Motif gives the focus to viewable widgets, so a window that is not displayed is left alone.
  // Further down, a window without a selected pane falls back to the user list.
  if (desc == nullptr || !window->displayed) return;
  const int pane = desc->panes.selected >= 0 ? desc->panes.selected : VGA_CLSCW_PANE_USERS;
  Widget list = pane == VGA_CLSCW_PANE_USERS ? desc->conv_items : desc->access_items;
  if (list) XmProcessTraversal(list, XmTRAVERSE_CURRENT);
}

const VGA_CALLBACK_ROW gvga_clscw_callbacks[] = {
    VGA_CB(vga_clscw_add),    VGA_CB(vga_clscw_delete),           VGA_CB(vga_clscw_modify),
    VGA_CB(vga_clscw_copy),   VGA_CB(vga_clscw_select_conv_pane), VGA_CB(vga_clscw_disarm),
    VGA_CB(vga_clscw_select_access_pane),
};
// Translation tables refer to these actions by their strings, so a renamed string needs the same
// change there. The casts are needed because XtActionsRec takes a non-const string.
const XtActionsRec gvga_clscw_actions[] = {
    {const_cast<char *>("vga_clscw_enter_button"), vga_clscw_enter_button},
    {const_cast<char *>("vga_clscw_leave_button"), vga_clscw_leave_button},
};

// Fits the window's opener to the signature that the node window's open requests use; it is
// registered at start-up.
NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) { return vga_display_cl_security_window(request.node); }
}  // namespace

// ---------------------------------------------------------------- the window
VGA_DIALOG_DESC *vga_cl_security_window_of(VGA_NODE *node) {
  VGA_CLSCW_DESC *desc = window_of(node);
  return desc ? &desc->common : nullptr;
}

int vga_clscw_selected_pane(VGA_DIALOG_DESC *window) {
  VGA_CLSCW_DESC *desc = clscw(window);
  // The value -1 means either that this is not such a window or that no pane is selected; callers
  // cannot tell the two apart.
  return desc ? desc->panes.selected : -1;
}

NB_USHORT vga_display_cl_security_window(VGA_NODE *node) {
  if (node == nullptr) return 0;
  // A node has at most one of these windows. A second request raises the open one and leaves its
  // selection as it is.
  if (node->gui_data.clsec_window != nullptr) {
    vga_raise_dialog(node->gui_data.clsec_window);
    return 1;
  }
  VGA_DIALOG_DESC *dialog = nullptr;
  VGA_DIALOG_DESC *parent = node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
  if (!vga_get_dialog(VGA_UID_CLSCW, parent, node, &dialog)) return 0;
  VGA_CLSCW_DESC *desc = clscw(dialog);
  if (desc == nullptr) return 0;
  XtVaGetValues(dialog->main_widget, XmNbackground, &desc->background, XmNforeground, &desc->foreground, nullptr);
  // window_of finds the window through this slot, so it is filled before any row is selected. The
  // close procedure empties it again.
  node->gui_data.clsec_window = dialog;
  // The shell is realized first, so that managing the main widget realizes the widgets below it.
  // The draw areas need their X windows before the lists are displayed in them.
  if (!XtIsRealized(dialog->shell)) XtRealizeWidget(dialog->shell);
  XtManageChild(dialog->main_widget);
  const int pane_heights = vga_set_pane_height(desc->conv_window_form) + vga_set_pane_height(desc->access_window_form);

  // The panes show the node's two lists; none is selected yet.
  vga_kit_panes_init(&desc->panes, desc->paned_window, desc->message_bar, desc->background, desc->foreground);
  // The panes are set up a second time here, now with the node's lists and the real colours; when
  // the widgets were bound, neither was known. Both places add users first and access lists
  // second, and this order must stay the same.
  vga_kit_panes_add(&desc->panes, desc->conv_window_form, desc->conv_items, &node->clsec_viewer_root);
  vga_kit_panes_add(&desc->panes, desc->access_window_form, desc->access_items, &node->access_list_viewer_root);
  struct {
    VGA_VIEWER_ROOT *root;
    Widget draw, h, v;
  } lists[] = {{&node->clsec_viewer_root, desc->conv_items, desc->conv_h_scroll, desc->conv_v_scroll},
               {&node->access_list_viewer_root, desc->access_items, desc->access_h_scroll, desc->access_v_scroll}};
  for (auto &l : lists) {
    // Makes the first line the current row, or null for an empty list. select_pane later selects
    // this row when its pane is entered.
    l.root->outline_viewer = vga_viewer_first_line(l.root);
    l.root->window = dialog;
    vga_viewer_display_root(l.root, l.draw, l.h, l.v);
  }
  // The first user ID is selected; the access lists are never preselected.
  if (VGA_VIEWER_ITEM *first = vga_viewer_first_line(&node->clsec_viewer_root)) {
    // With no users this block is skipped and no pane is selected, even when the node has access
    // lists. The pane is chosen before the row, so that the buttons set below see both.
    vga_kit_panes_select(&desc->panes, VGA_CLSCW_PANE_USERS);
    vga_viewer_select(first, &node->clsec_viewer_root, 0, 0, 0, 0);
    vga_viewer_set_view(first, &node->clsec_viewer_root);
  }
  vga_clscw_set_button_states(dialog);
  vga_kit_title(dialog, kit_message(173), "cs", kNodeNameLen, node->name);
  vga_kit_panes_find_sashes(&desc->panes);

  vga_display_dialog(dialog);
  vga_set_minimum_height(dialog);
  vga_set_toolbar_width(dialog, desc->button_copy, 0);
  // The least height: both panes' minimums, the toolbar, the first pane's
  // title row, the message bar and the paned window's own room.
  Dimension margin = 0, spacing = 0, border = 0, title = 0;
  // XtVaGetValues writes through these addresses in the resource's own type, so the variables must
  // be Dimension. An int would be filled in part.
  XtVaGetValues(desc->paned_window, XmNmarginHeight, &margin, XmNspacing, &spacing, XmNborderWidth, &border, nullptr);
  XtVaGetValues(desc->conv_pane_title, XmNheight, &title, nullptr);
  // Margin and border count twice, for top and bottom, and spacing once, for the gap between the
  // two panes. With pane heights of 200, title 24, margin 3, spacing 8 and border 1, the sum is
  // 200 + 24 + 6 + 8 + 2 = 240.
  vga_set_window_height(dialog, desc->toolbar, desc->message_bar,
                        pane_heights + title + 2 * margin + spacing + 2 * border);
  return 1;
}

NB_USHORT vga_get_widgets_cl_security_window(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_CL_SECURITY_WINDOW);
  VGA_CLSCW_DESC *desc = clscw(dialog);
  if (desc == nullptr) return 0;
  // These widgets have no member in the desc, but their callbacks still start from the widget.
  // Without this context of_widget would not find the window from them.
  for (const char *name : kContextWidgets) vga_put_widget_context(dialog, name);
  // Has to come before the pane and icon calls below, which read the members that it fills.
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  // The window manager's entry that makes the sash usable from the keyboard.
  vga_kit_panes_init(&desc->panes, desc->paned_window, desc->message_bar, 0, 0);
  // No list is attached yet, as the panes are here just to be known to the resize entry.
  // vga_display_cl_security_window attaches the node's lists.
  vga_kit_panes_add(&desc->panes, desc->conv_window_form, desc->conv_items, nullptr);
  vga_kit_panes_add(&desc->panes, desc->access_window_form, desc->access_items, nullptr);
  vga_kit_panes_add_resize_entry(dialog, &desc->panes, VMSG(175), refresh);
  struct {
    Widget icon;
    int normal, insensitive;
  } icons[] = {{desc->button_add_icon, VGA_ICON_ADD, VGA_ICON_ADDINS},
               {desc->button_delete_icon, VGA_ICON_DEL, VGA_ICON_DELINS},
               {desc->button_modify_icon, VGA_ICON_ZOOM, VGA_ICON_ZOOMINS},
               {desc->button_copy_icon, VGA_ICON_COPY, VGA_ICON_COPYINS}};
  for (auto &i : icons) vga_set_toolbar_icon(i.icon, i.normal, i.insensitive);
  vga_put_widget_pixmap(dialog, "*clscwclscIcon", VGA_ICON_CONVSEC);
  vga_put_widget_pixmap(dialog, "*clscwAccessIcon", VGA_ICON_ACCLIST);
  if (!gvga_corvel && !gvga_sarnet) {
    for (const char *name : {"*clscwMenuHelpSepWeb", "*clscwMenuHelpWeb1", "*clscwMenuHelpWeb2"}) {
      // The web entries and their separator are taken out of the Help menu unless one of the two
      // flags is set. A name that is not found is passed over.
      if (Widget w = vga_find_widget(dialog, name)) XtUnmanageChild(w);
    }
  }
  if (XmIsMainWindow(dialog->main_widget)) {
    // The message window resource belongs to XmMainWindow, hence the test of the widget's class.
    XtVaSetValues(dialog->main_widget, XmNmessageWindow, desc->message_bar, nullptr);
  }
  Screen *screen = ScreenOfDisplay(gvga_display, gvga_screen);
  // The first size is 60 characters by 26 rows, cut to the screen. With 8-pixel characters and
  // 20-pixel rows that is 480 by 520, and on a screen 480 pixels high the height becomes 480. The
  // cut also keeps both values within the 16-bit Dimension they are cast to.
  int width = 60 * gvga_viewer_char_width;
  int height = 26 * gvga_viewer_item_height;
  if (width > WidthOfScreen(screen)) width = WidthOfScreen(screen);
  if (height > HeightOfScreen(screen)) height = HeightOfScreen(screen);
  XtVaSetValues(dialog->shell, XmNwidth, static_cast<Dimension>(width), XmNheight, static_cast<Dimension>(height),
                nullptr);
  return 1;
}

// Closing is never refused, so the forced flag is not looked at.
NB_USHORT vga_clscw_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT) {
  VGA_CLSCW_DESC *desc = clscw(dialog);
  if (desc == nullptr) return 1;
  if (VGA_NODE *node = node_of(desc)) {
    // The two viewer roots belong to the node and outlive the window. They are detached here, or
    // later changes to the lists would go to widgets that are no longer there.
    vga_viewer_undisplay(&node->clsec_viewer_root);
    vga_viewer_undisplay(&node->access_list_viewer_root);
    node->clsec_viewer_root.window = nullptr;
    node->access_list_viewer_root.window = nullptr;
    // The slot is emptied only if it still names this dialog, so another window entered there is
    // not lost.
    if (node->gui_data.clsec_window == dialog) node->gui_data.clsec_window = nullptr;
  }
  // The panes no longer show the node's lists.
  for (int i = 0; i < desc->panes.count; ++i) desc->panes.pane[i].root = nullptr;
  desc->panes.selected = -1;
  // With the node cleared, node_of gives null and a command or button update that still arrives
  // returns without doing anything.
  desc->common.parent_item = nullptr;
  return 1;
}

// ---------------------------------------------------------------- commands
void vga_clscw_add(Widget w, XtPointer, XtPointer) {
  VGA_CLSCW_DESC *desc = of_widget(w);
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) return;
  if (desc->panes.selected == VGA_CLSCW_PANE_USERS) {
    // No user and copy 0 ask for an empty dialog that adds a new user. The dialog's result is not
    // needed here.
    vga_display_cl_security_dialog(node, nullptr, 0);
  } else {
    vga_display_access_list_dialog(node, nullptr, 0);
  }
}

void vga_clscw_modify(Widget w, XtPointer, XtPointer) {
  VGA_CLSCW_DESC *desc = of_widget(w);
  VGA_NODE *node = node_of(desc);
  // The greyed button is not enough as a guard, because the dialog row also calls this function as
  // its zoom procedure.
  if (node == nullptr || !desc->single_selection) return;
  NB_UCHAR type = VGA_VIEWER_SELECT_NONE;
  void *record = selected_record(desc, &type);
  open_record(node, type, record, 0);
}

void vga_clscw_copy(Widget w, XtPointer, XtPointer) {
  VGA_CLSCW_DESC *desc = of_widget(w);
  VGA_NODE *node = node_of(desc);
  if (node == nullptr || !desc->single_selection) return;
  NB_UCHAR type = VGA_VIEWER_SELECT_NONE;
  void *record = selected_record(desc, &type);
  // The user ID pane offers no copy: a copy would give the new user the
  // stored password of another.
  if (type != VGA_VIEWER_ACCESS_LIST) return;
  // Copy 1 opens the list's dialog prefilled from the selected one, to define a further list.
  open_record(node, type, record, 1);
}

void vga_clscw_delete(Widget w, XtPointer, XtPointer) {
  VGA_CLSCW_DESC *desc = of_widget(w);
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) return;
  // Set before the walk starts, since the walk's procedures get their node from it. An unset
  // handle would let list_in_use pass a list that is still named elsewhere.
  desc->walk_node = node->corr;
  switch (desc->panes.selected) {
    case VGA_CLSCW_PANE_USERS:
      // Starts at the first record of the tree and not at the first selected row; the walk table
      // gives the kit the viewer item of each record it comes to. An empty tree gives a null
      // start.
      vga_kit_walk_start(&desc->common, &desc->walk, &kUserWalk, AVL_FIRST(node->clsec_tree));
      break;
    case VGA_CLSCW_PANE_LISTS:
      vga_kit_walk_start(&desc->common, &desc->walk, &kListWalk, AVL_FIRST(node->access_list_tree));
      break;
    default: break;  // no pane selected: nothing to delete
  }
}

void vga_clscw_select_conv_pane(Widget w, XtPointer, XtPointer) { select_pane(w, VGA_CLSCW_PANE_USERS); }
void vga_clscw_select_access_pane(Widget w, XtPointer, XtPointer) { select_pane(w, VGA_CLSCW_PANE_LISTS); }

// The viewer types name this as the step after the arm callback, so the buttons are worked out
// once the new selection is in place. It goes through of_widget, so it works from a list's draw
// area too.
void vga_clscw_disarm(Widget w, XtPointer, XtPointer) {
  if (VGA_CLSCW_DESC *desc = of_widget(w)) vga_clscw_set_button_states(&desc->common);
}

void vga_clscw_enter_button(Widget w, XEvent *, String *, Cardinal *) {
  // The widget itself is compared with the icon members in show_hint, so the action belongs in the
  // translations of the icons and not of their frames.
  if (VGA_CLSCW_DESC *desc = of_widget(w)) show_hint(desc, w);
}

void vga_clscw_leave_button(Widget w, XEvent *, String *, Cardinal *) {
  if (VGA_CLSCW_DESC *desc = of_widget(w)) vga_kit_hint_leave(&desc->panes, w);
}

void vga_clscw_set_button_states(VGA_DIALOG_DESC *window) {
  VGA_CLSCW_DESC *desc = clscw(window);
  // A closed window has no node, and its panes no longer have lists to count.
  if (desc == nullptr || node_of(desc) == nullptr) return;
  VGA_KIT_PANE_BUTTONS b = vga_kit_pane_buttons(&desc->panes);
  desc->single_selection = b.modify;
  // Greys Copy for users in the toolbar and the menu alike, in step with vga_clscw_copy, which
  // refuses a user. Modify and Delete keep what the kit worked out.
  if (desc->panes.selected == VGA_CLSCW_PANE_USERS) b.copy = 0;
  set_command(desc->button_add, desc->menu_item_add, b.add);
  set_command(desc->button_modify, desc->menu_item_zoom, b.modify);
  set_command(desc->button_copy, desc->menu_item_copy, b.copy);
  set_command(desc->button_delete, desc->menu_item_del, b.del);
}

// Also called by the user dialog after a define, with both flags 0, so that the new or changed
// user becomes the sole selection.
void vga_cl_security_select(VGA_CLSEC_DEF *user, NB_USHORT extend, NB_USHORT range) {
  if (user == nullptr) return;
  select_row(user->parent, VGA_CLSCW_PANE_USERS, &user->viewer, extend, range);
}

void vga_access_list_select(VGA_ACCESS_LIST *list, NB_USHORT extend, NB_USHORT range) {
  if (list == nullptr) return;
  select_row(list->parent, VGA_CLSCW_PANE_LISTS, &list->viewer, extend, range);
}

// ---------------------------------------------------------------- item types
int vga_create_cl_security_viewer_text(void *data, char *text) {
  const VGA_CLSEC_DEF *user = static_cast<const VGA_CLSEC_DEF *>(data);
  // The buffer must hold VGA_VIEWER_MAX_TEXT_LENGTH characters and the ending zero. The line is
  // built from the user ID alone, so nothing of the stored password gets into the list. The result
  // is the length without the zero.
  vga_print_msg(text, VGA_VIEWER_MAX_TEXT_LENGTH + 1, vga_msg(VMSG(172)), "ea", kUserIdLen,
                VGA_CLSEC_ENTRY::user_id::ptr(user->vcb));
  return static_cast<int>(std::strlen(text));
}

int vga_choose_cl_security_viewer_icon(void *) { return VGA_ICON_CONVSEC; }

int vga_create_access_list_viewer_text(void *data, char *text) {
  const VGA_ACCESS_LIST *list = static_cast<const VGA_ACCESS_LIST *>(data);
  // The description: at most 31 characters, ended by its first zero byte.
  char description[32];
  // Copies 31 bytes at most and adds the zero itself, because a description that fills its field
  // need not end in one.
  std::memcpy(description, VGA_ACCESS_LIST_ENTRY::definition::ptr(list->vcb), sizeof description - 1);
  description[sizeof description - 1] = '\0';
  vga_print_msg(text, VGA_VIEWER_MAX_TEXT_LENGTH + 1, vga_msg(VMSG(169)), "ca s", kListNameLen,
                list->name, description);
  return static_cast<int>(std::strlen(text));
}

int vga_choose_access_list_viewer_icon(void *) { return VGA_ICON_ACCLIST; }

void vga_cl_security_arm_cb(void *data, void *call_data) {
  VGA_CLSEC_DEF *user = static_cast<VGA_CLSEC_DEF *>(data);
  NB_USHORT extend = 0, range = 0;
  // A plain click gives 0 and 0 and selects the row alone; Control adds to the selection and Shift
  // takes a range.
  press_modifiers(call_data, &extend, &range);
  vga_cl_security_select(user, extend, range);
}

void vga_access_list_arm_cb(void *data, void *call_data) {
  VGA_ACCESS_LIST *list = static_cast<VGA_ACCESS_LIST *>(data);
  NB_USHORT extend = 0, range = 0;
  press_modifiers(call_data, &extend, &range);
  vga_access_list_select(list, extend, range);
}

void vga_cl_security_act_cb(void *data, void *call_data) {
  if (!double_click(call_data)) return;
  VGA_CLSEC_DEF *user = static_cast<VGA_CLSEC_DEF *>(data);
  // A change, as the copy flag is 0. A user without a node is passed over, since the dialog is
  // opened for a node.
  if (user->parent) vga_display_cl_security_dialog(user->parent, user, 0);
}

void vga_access_list_act_cb(void *data, void *call_data) {
  if (!double_click(call_data)) return;
  VGA_ACCESS_LIST *list = static_cast<VGA_ACCESS_LIST *>(data);
  if (list->parent) vga_display_access_list_dialog(list->parent, list, 0);
}

// ---------------------------------------------------------------- start-up
void vga_install_cl_security_window() {
  VGA_DIALOG_ROW row = vga_dialog_row<VGA_CLSCW_DESC>(VGA_UID_CLSCW, vga_get_widgets_cl_security_window,
                                                      vga_clscw_close_proc, gvga_clscw_callbacks, gvga_clscw_actions);
  // The row's own delete, zoom and add procedures are the button callbacks, so the checks made
  // inside those callbacks hold for both ways in.
  row.delete_proc = vga_clscw_delete;
  row.zoom_proc = vga_clscw_modify;
  row.add_proc = vga_clscw_add;
  row.focus_list = focus_list;
  vga_install_dialog_row(row);
  // Pairs the dialog's id with walk_state, through which the kit reaches the walk kept in the
  // window's desc.
  vga_kit_walk_register(VGA_UID_CLSCW, walk_state);
  // The entries go by position: text, icon, then the arm, disarm and activate callbacks, and later
  // the button update. The text and arm procedures cast their data without a check, so the table
  // index must match the record type.
  gvga_viewer_desc[VGA_VIEWER_CLSEC] =
      VGA_VIEWER_DESC{vga_create_cl_security_viewer_text, vga_choose_cl_security_viewer_icon, 1,
                      vga_cl_security_arm_cb, vga_clscw_disarm, vga_cl_security_act_cb, nullptr, nullptr,
                      vga_clscw_set_button_states, 0, 0, 1};
  gvga_viewer_desc[VGA_VIEWER_ACCESS_LIST] =
      VGA_VIEWER_DESC{vga_create_access_list_viewer_text, vga_choose_access_list_viewer_icon, 1,
                      vga_access_list_arm_cb, vga_clscw_disarm, vga_access_list_act_cb, nullptr, nullptr,
                      vga_clscw_set_button_states, 0, 0, 1};
  // The node window opens this window through the registered procedure, so this must have run
  // before such a request is made.
  vga_set_open_proc(VGA_NODEW_OPEN_CL_SECURITY, open_request);
}
