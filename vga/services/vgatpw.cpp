// The TP window (vgatpw.h), on the list windows of the dialog kit.
#include "vga/services/vgatpw.h"

#include <Xm/DrawnB.h>
#include <Xm/MainW.h>
#include <Xm/Protocols.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbqs.h"
#include "platform/base/nba.h"
#include "vappn/ntlcomn.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgafrm.h"
#include "vga/frame/vgafrmx.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgakitw.h"
#include "vga/frame/vgautil.h"
#include "vga/frame/vgaview.h"
#include "vga/services/vgatpd.h"
#include "vga/services/vgatpld.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofcf.h"
#include "vga/windows/vganodecm.h"

namespace {
using TD = VGA_TP_DEF_ENTRY;
using TL = VGA_TP_LOAD_INFO_ENTRY;

// The values are the order in which vga_display_tp_window adds the panes to the kit, definitions
// first and load information second, so panes.selected can be compared with them directly. -1
// stands for no pane. Changing the order of the vga_kit_panes_add calls means changing these too.
enum : int { PANE_DEF = 0, PANE_LOAD = 1 };

// One per open window. Callbacks reach it from a widget through tpw_of and kit procedures from the
// dialog through tpw; both kinds of caller treat a null result as nothing to do.
struct VGA_TPW_DESC {
  VGA_DIALOG_DESC common;  // common.parent_item: the node
  Widget menu_item_add, menu_item_del, menu_item_zoom, menu_item_copy;
  Widget button_add, button_add_icon, button_del, button_del_icon;
  Widget button_zoom, button_zoom_icon, button_copy, button_copy_icon;
  Widget paned_window;
  Widget tp_load_info_pane, tp_load_info, tp_load_info_h_scroll, tp_load_info_v_scroll, tp_load_info_help;
  Widget tp_def_pane, tp_def, tp_def_h_scroll, tp_def_v_scroll, tp_def_help;
  Widget message_bar;
  // The form widget of the pane in panes.selected, written beside it whenever a pane is chosen.
  Widget selected_pane;
  Widget top_sash;
  Pixel background, foreground;
  // A copy of the Modify button's state, taken in vga_tpw_set_button_states. The modify and copy
  // commands test it because they can be reached without pressing the button.
  NB_USHORT single_selection;
  NB_ULONG node_corr;  // the node's handle: a delete answered after the window closed still reaches the store
  VGA_KIT_PANES panes;
  // Progress of the delete running over several rows. It must outlast the window's closing while a
  // delete is unanswered.
  VGA_KIT_WALK_STATE walk;
};

// Ties each widget name to its field. When the binding fails, vga_get_widgets_tp_window returns 0
// and goes no further, so code after it can use the fields.
const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_TPW_DESC, menu_item_add, "MenuAddButton"),
    VGA_BIND(VGA_TPW_DESC, menu_item_del, "MenuDeleteButton"),
    VGA_BIND(VGA_TPW_DESC, menu_item_zoom, "MenuModifyButton"),
    VGA_BIND(VGA_TPW_DESC, menu_item_copy, "MenuCopyButton"),
    VGA_BIND(VGA_TPW_DESC, button_add, "AddButtonFrame"),
    VGA_BIND(VGA_TPW_DESC, button_add_icon, "AddButtonIcon"),
    VGA_BIND(VGA_TPW_DESC, button_del, "DeleteButtonFrame"),
    VGA_BIND(VGA_TPW_DESC, button_del_icon, "DeleteButtonIcon"),
    VGA_BIND(VGA_TPW_DESC, button_zoom, "ZoomButtonFrame"),
    VGA_BIND(VGA_TPW_DESC, button_zoom_icon, "ZoomButtonIcon"),
    VGA_BIND(VGA_TPW_DESC, button_copy, "CopyButtonFrame"),
    VGA_BIND(VGA_TPW_DESC, button_copy_icon, "CopyButtonIcon"),
    VGA_BIND(VGA_TPW_DESC, paned_window, "Panes"),
    VGA_BIND(VGA_TPW_DESC, tp_load_info_pane, "TPLoadInfoForm"),
    VGA_BIND(VGA_TPW_DESC, tp_load_info, "TPLoadInfoDrawArea"),
    VGA_BIND(VGA_TPW_DESC, tp_load_info_h_scroll, "TPLoadInfoHScrollBar"),
    VGA_BIND(VGA_TPW_DESC, tp_load_info_v_scroll, "TPLoadInfoVScrollBar"),
    VGA_BIND(VGA_TPW_DESC, tp_load_info_help, "TPLoadInfoKey"),
    VGA_BIND(VGA_TPW_DESC, tp_def_pane, "TPDefForm"),
    VGA_BIND(VGA_TPW_DESC, tp_def, "TPDefDrawArea"),
    VGA_BIND(VGA_TPW_DESC, tp_def_h_scroll, "TPDefHScrollBar"),
    VGA_BIND(VGA_TPW_DESC, tp_def_v_scroll, "TPDefVScrollBar"),
    VGA_BIND(VGA_TPW_DESC, tp_def_help, "TPDefKey"),
    VGA_BIND(VGA_TPW_DESC, message_bar, "MessageBar"),
};
// Widgets that only receive the descriptor as their user data.
const char *const kContextOnly[] = {"*tpwMenuClose",      "*tpwMenuHelpAbout",  "*tpwAddButtonText",
                                    "*tpwDeleteButtonText", "*tpwZoomButtonText", "*tpwCopyButtonText",
                                    "*tpwTPLoadInfoIcon", "*tpwTPLoadInfoLabel", "*tpwTPDefIcon",
                                    "*tpwTPDefLabel"};

VGA_TPW_DESC *tpw(VGA_DIALOG_DESC *d) { return vga_dialog_cast<VGA_TPW_DESC>(d, VGA_UID_TPW); }
VGA_TPW_DESC *tpw_of(Widget w) { return vga_widget_dialog<VGA_TPW_DESC>(w, VGA_UID_TPW); }
// Null for a null descriptor and for a closed window, whose parent_item the close procedure
// clears. The commands rely on this one test to cover both cases before they touch desc.
VGA_NODE *node_of(VGA_TPW_DESC *desc) { return desc ? static_cast<VGA_NODE *>(desc->common.parent_item) : nullptr; }
VGA_TPW_DESC *window_of(VGA_NODE *node) { return node ? tpw(node->gui_data.tp_window) : nullptr; }

// Every value but PANE_LOAD gives the definition list, -1 included, so a caller that may have no
// pane must check for that first, as select_pane does.
VGA_VIEWER_ROOT *root_of(VGA_NODE *node, int pane) {
  return pane == PANE_LOAD ? &node->tp_load_viewer_root : &node->tp_def_viewer_root;
}

// ---------------------------------------------------------------- rows
// The TP name with decoration (no padding).
void tp_name_text(char *out, std::size_t size, const unsigned char *tp_name, NB_USHORT hex) {
  vga_format_tp_name(out, size, tp_name, hex, 1);
}

// True when the eight bytes are all blanks or zeros, in any mixture. Such an entry is for the
// default local LU, and the messages then leave the alias out.
bool blank_alias(const unsigned char *alias) {
  for (int i = 0; i < 8; ++i) {
    if (alias[i] != ' ' && alias[i] != 0) return false;
  }
  return true;
}

// A description of up to 31 characters from its 32 bytes, terminated.
void description_of(char out[32], const unsigned char *p) {
  // The last byte is given up for the terminator: a field with all 32 bytes filled shows its first
  // 31, and a shorter one ends at its own zero.
  std::memcpy(out, p, 31);
  out[31] = '\0';
}

VGA_TP_DEF *first_def(VGA_NODE *node) { return static_cast<VGA_TP_DEF *>(AVL_FIRST(node->tp_def_tree)); }
VGA_TP_LOAD_INFO *first_load(VGA_NODE *node) {
  return static_cast<VGA_TP_LOAD_INFO *>(AVL_FIRST(node->tp_load_tree));
}

// The selected pane's one selected record (and its item type), or none.
void *single_selected(VGA_TPW_DESC *desc, NB_UCHAR *type) {
  *type = 0;
  // No pane gives a null root. A count of 0 or of 2 and more also gives null, with *type still 0,
  // so callers can test either result.
  VGA_VIEWER_ROOT *root = vga_kit_panes_root(&desc->panes);
  if (root == nullptr || root->select_count != 1) return nullptr;
  return vga_viewer_get_selection(root, type);
}

// ---------------------------------------------------------------- delete walks
void *def_next(void *r) {
  return ntl_avl_next(&static_cast<VGA_TP_DEF *>(r)->leaf);
}
VGA_VIEWER_ITEM *def_item(void *r) { return &static_cast<VGA_TP_DEF *>(r)->viewer; }
NBA_HANDLE def_corr(void *r) { return static_cast<VGA_TP_DEF *>(r)->corr; }
// Asks about one definition by name. The answer procedure and its value are handed on unchanged,
// which lets the walk recognise which question was answered.
void def_ask(VGA_DIALOG_DESC *window, void *r, NB_USHORT several, VGA_QUESTION_PROC answer, NB_ULONG value) {
  VGA_TP_DEF *tp = static_cast<VGA_TP_DEF *>(r);
  char name[VGA_VIEWER_TEXT_BUFFER_SIZE];
  tp_name_text(name, sizeof name, TD::tp_name::ptr(tp->vcb), tp->hex_name);
  vga_display_confirm_dialog(window, VMSG(1367), "tpw", answer, value, several, several, "s", name);
}
NB_USHORT def_issue(VGA_DIALOG_DESC *, void *r, NB_ULONG corr, VGA_COMPLETION_PROC proc) {
  return vga_issue_del_tp_def(static_cast<VGA_TP_DEF *>(r), corr, proc);
}
// The node of a window's delete, also once the window has closed.
VGA_NODE *walk_node(VGA_DIALOG_DESC *window, const VGA_WORK *work) {
  // The node comes from the saved handle and not from parent_item, because closing clears
  // parent_item while a delete may still be unanswered. With no window left, the verb's own target
  // gives the node. The result can be null, and the apply functions then leave the store alone.
  VGA_TPW_DESC *desc = window ? tpw(window) : nullptr;
  return desc ? vga_kit_record<VGA_NODE>(desc->node_corr) : vga_node_of_target(work->target);
}
void def_apply(VGA_DIALOG_DESC *window, VGA_WORK *work) {
  if (VGA_NODE *node = walk_node(window, work)) vga_process_del_tp(work, node);
}
// The definition list as the kit's walk sees it: step to the next record, find its row and handle,
// ask, send the delete, and apply the answer. The order of the entries is fixed by VGA_KIT_WALK.
const VGA_KIT_WALK kDefWalk = {def_next, def_item, def_corr, nullptr, def_ask, def_issue, def_apply};

void *load_next(void *r) { return ntl_avl_next(&static_cast<VGA_TP_LOAD_INFO *>(r)->leaf); }
VGA_VIEWER_ITEM *load_item(void *r) { return &static_cast<VGA_TP_LOAD_INFO *>(r)->viewer; }
NBA_HANDLE load_corr(void *r) { return static_cast<VGA_TP_LOAD_INFO *>(r)->corr; }
// The question names the TP alone for the default local LU and the TP with its alias otherwise,
// since entries with the same TP name can differ only in their LU.
void load_ask(VGA_DIALOG_DESC *window, void *r, NB_USHORT several, VGA_QUESTION_PROC answer, NB_ULONG value) {
  VGA_TP_LOAD_INFO *tp = static_cast<VGA_TP_LOAD_INFO *>(r);
  char name[VGA_VIEWER_TEXT_BUFFER_SIZE];
  tp_name_text(name, sizeof name, TL::tp_name::ptr(tp->vcb), tp->hex_name);
  const unsigned char *alias = TL::lu_alias::ptr(tp->vcb);
  if (blank_alias(alias)) {
    vga_display_confirm_dialog(window, VMSG(1368), "tpw", answer, value, several, several, "s", name);
  } else {
    // The alias is a fixed field of eight bytes without a terminator, so its length goes with it.
    vga_display_confirm_dialog(window, VMSG(1369), "tpw", answer, value, several, several, "s cs", name, 8,
                               reinterpret_cast<const char *>(alias));
  }
}
NB_USHORT load_issue(VGA_DIALOG_DESC *, void *r, NB_ULONG corr, VGA_COMPLETION_PROC proc) {
  return vga_issue_del_tp_load_info(static_cast<VGA_TP_LOAD_INFO *>(r), corr, proc);
}
void load_apply(VGA_DIALOG_DESC *window, VGA_WORK *work) {
  if (VGA_NODE *node = walk_node(window, work)) vga_process_del_tp_load_info(work, node);
}
// The same walk for load information. It differs from kDefWalk in the record type, the delete verb
// and the question, which may carry an alias.
const VGA_KIT_WALK kLoadWalk = {load_next, load_item, load_corr, nullptr, load_ask, load_issue, load_apply};

// Lets the kit find the walk of a given window; registered for this dialog in
// vga_install_tp_window.
VGA_KIT_WALK_STATE *walk_state(VGA_DIALOG_DESC *window) {
  VGA_TPW_DESC *desc = tpw(window);
  return desc ? &desc->walk : nullptr;
}

// ---------------------------------------------------------------- panes and buttons
void select_pane(VGA_TPW_DESC *desc, int pane) {
  if (desc->panes.selected == pane) return;
  vga_kit_panes_select(&desc->panes, pane);
  desc->selected_pane = pane == PANE_DEF ? desc->tp_def_pane : pane == PANE_LOAD ? desc->tp_load_info_pane : nullptr;
  VGA_NODE *node = node_of(desc);
  if (node != nullptr && pane >= 0) {
    VGA_VIEWER_ROOT *root = root_of(node, pane);
    // A pane entered with no selected row gets its outlined row selected, so that the commands
    // have something to act on. Rows selected earlier are kept, and a list without an outlined row
    // is left with none.
    if (root->select_count == 0 && root->outline_viewer != nullptr) {
      vga_viewer_select(root->outline_viewer, root, 0, 0, 0, 0);
    }
  }
  vga_tpw_set_button_states(&desc->common);
}

// Control asks to extend the selection and Shift to select a range. Both are cleared first, so a
// callback without an event counts as a plain press; Control and Shift together set both to 1.
void press_modifiers(void *call_data, NB_USHORT *extend, NB_USHORT *range) {
  *extend = *range = 0;
  auto *cb = static_cast<XmDrawnButtonCallbackStruct *>(call_data);
  if (cb == nullptr || cb->event == nullptr) return;
  unsigned int state = 0;
  // XEvent is a union, and button and key events keep their modifier state in different members,
  // so the type decides which one is read. Any other event leaves the state at 0.
  if (cb->event->type == ButtonPress || cb->event->type == ButtonRelease) state = cb->event->xbutton.state;
  if (cb->event->type == KeyPress || cb->event->type == KeyRelease) state = cb->event->xkey.state;
  *extend = (state & ControlMask) ? 1 : 0;
  *range = (state & ShiftMask) ? 1 : 0;
}

// Selects the row under a press, switching panes first if it lies in the other one. It does not
// use select_pane, which could select the outlined row as well before the pressed one.
void arm_row(VGA_NODE *node, int pane, VGA_VIEWER_ITEM *item, void *call_data) {
  VGA_TPW_DESC *desc = window_of(node);
  if (desc == nullptr) return;
  if (desc->panes.selected != pane) {
    vga_kit_panes_select(&desc->panes, pane);
    desc->selected_pane = pane == PANE_DEF ? desc->tp_def_pane : desc->tp_load_info_pane;
  }
  NB_USHORT extend = 0, range = 0;
  press_modifiers(call_data, &extend, &range);
  vga_viewer_select(item, root_of(node, pane), extend, range, 0, 0);
  vga_tpw_set_button_states(&desc->common);
}

// The first click has a count of 1 and only selects, through the arm callback. A second quick
// click arrives with 2 and opens the row.
bool double_click(void *call_data) {
  auto *cb = static_cast<XmDrawnButtonCallbackStruct *>(call_data);
  return cb != nullptr && cb->click_count != 1;
}

// The dialog is chosen by the type of the selected record and not by the pane. copy is 1 to start
// a new entry from the record and 0 to change the record itself.
void open_selected(VGA_TPW_DESC *desc, NB_USHORT copy) {
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) return;
  NB_UCHAR type = 0;
  void *record = single_selected(desc, &type);
  if (record == nullptr) return;
  if (type == VGA_VIEWER_TP) {
    vga_display_tp_dialog(node, static_cast<VGA_TP_DEF *>(record), copy);
  } else if (type == VGA_VIEWER_TP_LOAD) {
    vga_display_tp_load_dialog(node, static_cast<VGA_TP_LOAD_INFO *>(record), copy);
  } else {
    V0_ASSERT(type == VGA_VIEWER_TP || type == VGA_VIEWER_TP_LOAD);
  }
}

// ---------------------------------------------------------------- item types
int choose_def_icon(void *) { return VGA_ICON_TPDEF; }
int choose_load_icon(void *) { return VGA_ICON_TPLOAD; }

// Runs when the button is pressed, before the activate callback of the same click, so the row is
// already selected when a double click opens it. A record without a node is ignored.
void def_arm_cb(void *data, void *call_data) {
  VGA_TP_DEF *tp = static_cast<VGA_TP_DEF *>(data);
  if (tp && tp->parent) arm_row(tp->parent, PANE_DEF, &tp->viewer, call_data);
}
void load_arm_cb(void *data, void *call_data) {
  VGA_TP_LOAD_INFO *tp = static_cast<VGA_TP_LOAD_INFO *>(data);
  if (tp && tp->parent) arm_row(tp->parent, PANE_LOAD, &tp->viewer, call_data);
}
void def_act_cb(void *data, void *call_data) {
  VGA_TP_DEF *tp = static_cast<VGA_TP_DEF *>(data);
  if (tp && tp->parent && double_click(call_data)) vga_display_tp_dialog(tp->parent, tp, 0);
}
void load_act_cb(void *data, void *call_data) {
  VGA_TP_LOAD_INFO *tp = static_cast<VGA_TP_LOAD_INFO *>(data);
  if (tp && tp->parent && double_click(call_data)) vga_display_tp_load_dialog(tp->parent, tp, 0);
}
// The widget here belongs to a row, so the window is found through the widget and not through the
// record.
void disarm_cb(VGA_VIEWER_WIDGET w, void *, void *) {
  if (VGA_TPW_DESC *desc = tpw_of(static_cast<Widget>(w))) vga_tpw_set_button_states(&desc->common);
}

// ---------------------------------------------------------------- hints
void hint(VGA_TPW_DESC *desc, Widget w) {
  gvga_current_button = w;
  char text[VGA_VIEWER_TEXT_BUFFER_SIZE] = "";
  // The pointer may be over the icon or text inside a button, so the parents of w are followed
  // upwards until the button's frame or the top is reached.
  auto within = [w](Widget frame) {
    for (Widget p = w; p != nullptr; p = XtParent(p)) {
      if (p == frame) return true;
    }
    return false;
  };
  const bool load_pane = desc->panes.selected == PANE_LOAD;
  VGA_VIEWER_ROOT *root = vga_kit_panes_root(&desc->panes);
  const NB_LONG count = root ? root->select_count : 0;
  NB_UCHAR type = 0;
  // Set only when exactly one row is selected. The type then decides how the record is read, and
  // alias stays null for a definition, which one_row uses to tell the kinds apart.
  void *one = single_selected(desc, &type);
  char name[VGA_VIEWER_TEXT_BUFFER_SIZE] = "";
  const unsigned char *alias = nullptr;
  if (one != nullptr && type == VGA_VIEWER_TP) {
    VGA_TP_DEF *tp = static_cast<VGA_TP_DEF *>(one);
    tp_name_text(name, sizeof name, TD::tp_name::ptr(tp->vcb), tp->hex_name);
  } else if (one != nullptr && type == VGA_VIEWER_TP_LOAD) {
    VGA_TP_LOAD_INFO *tp = static_cast<VGA_TP_LOAD_INFO *>(one);
    tp_name_text(name, sizeof name, TL::tp_name::ptr(tp->vcb), tp->hex_name);
    alias = TL::lu_alias::ptr(tp->vcb);
  }
  // One row: its message by command (delete, modify, copy) and kind.
  auto one_row = [&](NB_USHORT def_msg, NB_USHORT load_msg, NB_USHORT alias_msg) {
    // For Delete, a definition gives message 1376, a load entry with a blank alias 1378, and one
    // with an alias such as "LU1" padded to eight bytes 1380.
    if (type == VGA_VIEWER_TP) {
      vga_print_msg(text, sizeof text, vga_msg(def_msg), "s", name);
    } else if (alias != nullptr) {
      vga_print_msg(text, sizeof text, vga_msg(blank_alias(alias) ? load_msg : alias_msg), "s cs", name, 8,
                    reinterpret_cast<const char *>(alias));
    }
  };
  if (w == desc->tp_load_info_help) {
    nb_sprintf(text, sizeof text, "%s", vga_msg(VMSG(1382)));
  } else if (w == desc->tp_def_help) {
    nb_sprintf(text, sizeof text, "%s", vga_msg(VMSG(1381)));
  } else if (within(desc->button_add)) {
    nb_sprintf(text, sizeof text, "%s", vga_msg(load_pane ? VMSG(1372) : VMSG(1371)));
  } else if (within(desc->button_del)) {
    // Delete is the one command here that takes several rows, so with a count of 3 it shows the
    // general text for the pane. Modify and Copy show nothing unless one row is selected.
    if (count == 1 && one != nullptr) {
      one_row(VMSG(1376), VMSG(1378), VMSG(1380));
    } else if (count > 1) {
      nb_sprintf(text, sizeof text, "%s", vga_msg(load_pane ? VMSG(1379) : VMSG(1377)));
    }
  } else if (within(desc->button_zoom)) {
    if (count == 1 && one != nullptr) one_row(VMSG(1383), VMSG(1384), VMSG(1385));
  } else if (within(desc->button_copy)) {
    if (count == 1 && one != nullptr) one_row(VMSG(1373), VMSG(1374), VMSG(1375));
  }
  XmTextFieldSetString(desc->message_bar, text);
}

void enter_button(Widget w, XEvent *, String *, Cardinal *) {
  if (VGA_TPW_DESC *desc = tpw_of(w)) hint(desc, w);
}
void leave_button(Widget w, XEvent *, String *, Cardinal *) {
  if (VGA_TPW_DESC *desc = tpw_of(w)) vga_kit_hint_leave(&desc->panes, w);
}

// Called by the resize entry of the window menu. The buttons are worked out again because the
// selected pane may have changed meanwhile.
void refresh_after_resize(VGA_DIALOG_DESC *window) {
  if (VGA_TPW_DESC *desc = tpw(window)) {
    desc->selected_pane = nullptr;
    vga_tpw_set_button_states(window);
  }
}

// Adapts the node window's open request to vga_display_tp_window, which only needs the node.
NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) { return vga_display_tp_window(request.node); }
}  // namespace

// ---------------------------------------------------------------- commands
void vga_tpw_add(Widget w, XtPointer, XtPointer) {
  VGA_TPW_DESC *desc = tpw_of(w);
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) return;
  // A null record opens the dialog for a new entry. With no pane selected the new entry is a TP
  // definition.
  if (desc->panes.selected == PANE_LOAD) {
    vga_display_tp_load_dialog(node, nullptr, 0);
  } else {
    vga_display_tp_dialog(node, nullptr, 0);
  }
}
void vga_tpw_modify(Widget w, XtPointer, XtPointer) {
  VGA_TPW_DESC *desc = tpw_of(w);
  // node_of is tested first because it also covers a null desc, which the second test would
  // otherwise read through.
  if (node_of(desc) == nullptr || !desc->single_selection) return;
  open_selected(desc, 0);
}
void vga_tpw_copy(Widget w, XtPointer, XtPointer) {
  VGA_TPW_DESC *desc = tpw_of(w);
  if (node_of(desc) == nullptr || !desc->single_selection) return;
  open_selected(desc, 1);
}
void vga_tpw_delete(Widget w, XtPointer, XtPointer) {
  VGA_TPW_DESC *desc = tpw_of(w);
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) return;
  if (desc->panes.selected == PANE_DEF) {
    // The walk starts at the first record of the tree and not at the first selected row; the
    // table's functions take it on from there. With no pane selected nothing is started.
    vga_kit_walk_start(&desc->common, &desc->walk, &kDefWalk, first_def(node));
  } else if (desc->panes.selected == PANE_LOAD) {
    vga_kit_walk_start(&desc->common, &desc->walk, &kLoadWalk, first_load(node));
  }
}
void vga_tpw_tp_def_pane(Widget w, XtPointer, XtPointer) {
  VGA_TPW_DESC *desc = tpw_of(w);
  // Goes through select_pane, so that entering a pane by its own widget also selects a row there
  // if none was selected.
  if (node_of(desc) != nullptr) select_pane(desc, PANE_DEF);
}
void vga_tpw_tp_load_info_pane(Widget w, XtPointer, XtPointer) {
  VGA_TPW_DESC *desc = tpw_of(w);
  if (node_of(desc) != nullptr) select_pane(desc, PANE_LOAD);
}
void vga_tpw_disarm(Widget w, XtPointer, XtPointer) {
  if (VGA_TPW_DESC *desc = tpw_of(w)) vga_tpw_set_button_states(&desc->common);
}

namespace {
// The procedures that the window's widget description can name as callbacks. A new command has to
// be entered here as well as written.
const VGA_CALLBACK_ROW gvga_tpw_callbacks[] = {
    VGA_CB(vga_tpw_add),       VGA_CB(vga_tpw_delete),           VGA_CB(vga_tpw_modify),
    VGA_CB(vga_tpw_copy),      VGA_CB(vga_tpw_tp_load_info_pane), VGA_CB(vga_tpw_tp_def_pane),
    VGA_CB(vga_tpw_disarm),
};
// The casts are needed because XtActionsRec holds a plain char pointer, while a string literal is
// constant.
const XtActionsRec gvga_tpw_actions[] = {
    {const_cast<char *>("vga_tpw_enter_button"), enter_button},
    {const_cast<char *>("vga_tpw_leave_button"), leave_button},
};
}  // namespace

// ---------------------------------------------------------------- rows
void vga_tpw_name_column(char *out, std::size_t size, const unsigned char *tp_name, NB_USHORT hex,
                         NB_USHORT widest) {
  // The column is the node's widest name plus 3, at least 24, and never more than the buffer holds
  // with its terminator. A widest name of 10 gives 13, raised to 24; one of 30 gives 33. size must
  // be at least 1.
  std::size_t width = static_cast<std::size_t>(widest) + 3;
  if (width < 24) width = 24;
  if (width + 1 > size) width = size - 1;
  char name[VGA_VIEWER_TEXT_BUFFER_SIZE];
  tp_name_text(name, sizeof name, tp_name, hex);
  std::size_t n = std::strlen(name);
  // A longer name is cut to the column, which also keeps the count of padding blanks below from
  // going under zero.
  if (n > width) n = width;
  std::memcpy(out, name, n);
  std::memset(out + n, ' ', width - n);
  out[width] = '\0';
}

// text must have room for VGA_VIEWER_TEXT_BUFFER_SIZE characters. The column width is kept per
// node, so the descriptions line up on all its rows; a record without a node gets the least width.
int vga_create_tp_def_viewer_text(void *data, char *text) {
  const VGA_TP_DEF *tp = static_cast<const VGA_TP_DEF *>(data);
  char column[VGA_VIEWER_TEXT_BUFFER_SIZE];
  vga_tpw_name_column(column, sizeof column, TD::tp_name::ptr(tp->vcb), tp->hex_name,
                      tp->parent ? tp->parent->tp_name_width : 0);
  char description[32];
  description_of(description, TD::description::ptr(tp->vcb));
  vga_print_msg(text, VGA_VIEWER_TEXT_BUFFER_SIZE, vga_msg(VMSG(1386)), "s s", column, description);
  // Cuts the row to the list's longest line before it is measured, so the length returned never
  // exceeds VGA_VIEWER_MAX_TEXT_LENGTH.
  text[VGA_VIEWER_MAX_TEXT_LENGTH] = '\0';
  return static_cast<int>(std::strlen(text));
}

int vga_create_tp_load_info_viewer_text(void *data, char *text) {
  const VGA_TP_LOAD_INFO *tp = static_cast<const VGA_TP_LOAD_INFO *>(data);
  char column[VGA_VIEWER_TEXT_BUFFER_SIZE];
  // Uses the same node-wide width as the definition list, so the name columns of both panes are
  // equally wide.
  vga_tpw_name_column(column, sizeof column, TL::tp_name::ptr(tp->vcb), tp->hex_name,
                      tp->parent ? tp->parent->tp_name_width : 0);
  char description[32];
  description_of(description, TL::description::ptr(tp->vcb));
  vga_print_msg(text, VGA_VIEWER_TEXT_BUFFER_SIZE, vga_msg(VMSG(1387)), "s ca s", column, 8,
                reinterpret_cast<const char *>(TL::lu_alias::ptr(tp->vcb)), description);
  text[VGA_VIEWER_MAX_TEXT_LENGTH] = '\0';
  return static_cast<int>(std::strlen(text));
}

// ---------------------------------------------------------------- the window
void vga_tpw_set_button_states(VGA_DIALOG_DESC *window) {
  VGA_TPW_DESC *desc = tpw(window);
  if (desc == nullptr) return;
  const VGA_KIT_PANE_BUTTONS b = vga_kit_pane_buttons(&desc->panes);
  // Add has its own flag because it needs no selected row, unlike the three commands that follow.
  for (Widget w : {desc->button_add, desc->menu_item_add}) vga_set_sensitive(w, b.add);
  for (Widget w : {desc->button_del, desc->menu_item_del}) vga_set_sensitive(w, b.del);
  for (Widget w : {desc->button_zoom, desc->menu_item_zoom}) vga_set_sensitive(w, b.modify);
  for (Widget w : {desc->button_copy, desc->menu_item_copy}) vga_set_sensitive(w, b.copy);
  desc->single_selection = b.modify;
}

// For code that wants a given record shown as selected. Without an open TP window for its node it
// does nothing; the pane is switched first so that pane and row agree, and the row is then
// scrolled into view.
void vga_tpw_tp_def_select(VGA_TP_DEF *tp, NB_USHORT extend, NB_USHORT range) {
  VGA_TPW_DESC *desc = tp ? window_of(tp->parent) : nullptr;
  if (desc == nullptr) return;
  if (desc->panes.selected != PANE_DEF) {
    vga_kit_panes_select(&desc->panes, PANE_DEF);
    desc->selected_pane = desc->tp_def_pane;
  }
  vga_viewer_select(&tp->viewer, &tp->parent->tp_def_viewer_root, extend, range, 0, 0);
  vga_viewer_scroll_into_view(&tp->parent->tp_def_viewer_root, &tp->viewer);
}

// The counterpart for load information, working on the other pane and the other list of the same
// node.
void vga_tpw_tp_load_info_select(VGA_TP_LOAD_INFO *tp, NB_USHORT extend, NB_USHORT range) {
  VGA_TPW_DESC *desc = tp ? window_of(tp->parent) : nullptr;
  if (desc == nullptr) return;
  if (desc->panes.selected != PANE_LOAD) {
    vga_kit_panes_select(&desc->panes, PANE_LOAD);
    desc->selected_pane = desc->tp_load_info_pane;
  }
  vga_viewer_select(&tp->viewer, &tp->parent->tp_load_viewer_root, extend, range, 0, 0);
  vga_viewer_scroll_into_view(&tp->parent->tp_load_viewer_root, &tp->viewer);
}

NB_USHORT vga_display_tp_window(VGA_NODE *node) {
  if (node == nullptr) return 0;
  // A node has at most one TP window: a second request brings the open one to the front and also
  // returns 1. 0 means that there is no node or that no dialog could be had.
  if (VGA_DIALOG_DESC *open = node->gui_data.tp_window) {
    vga_raise_dialog(open);
    return 1;
  }
  // The window hangs below the node's own window if that is open, else below the main one.
  VGA_DIALOG_DESC *parent = node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
  VGA_DIALOG_DESC *dialog = nullptr;
  if (!vga_get_dialog(VGA_UID_TPW, parent, node, &dialog)) return 0;
  VGA_TPW_DESC *desc = tpw(dialog);
  XtVaGetValues(dialog->main_widget, XmNbackground, &desc->background, XmNforeground, &desc->foreground, nullptr);
  desc->walk = VGA_KIT_WALK_STATE{};
  desc->node_corr = node->corr;
  // The panes were set up without lists when the widgets were bound. Now that the node is known
  // they are set up again with its two lists, in the order of PANE_DEF and PANE_LOAD.
  vga_kit_panes_init(&desc->panes, desc->paned_window, desc->message_bar, desc->background, desc->foreground);
  vga_kit_panes_add(&desc->panes, desc->tp_def_pane, desc->tp_def, &node->tp_def_viewer_root);
  vga_kit_panes_add(&desc->panes, desc->tp_load_info_pane, desc->tp_load_info, &node->tp_load_viewer_root);
  desc->selected_pane = nullptr;
  node->gui_data.tp_window = dialog;
  // Realizing creates the X windows of the drawing areas, which must exist before the lists are
  // displayed in them below.
  if (!XtIsRealized(dialog->shell)) XtRealizeWidget(dialog->shell);
  XtManageChild(dialog->main_widget);
  const int heights = vga_set_pane_height(desc->tp_load_info_pane) + vga_set_pane_height(desc->tp_def_pane);
  struct {
    VGA_VIEWER_ROOT *root;
    Widget draw, h, v;
  } lists[] = {{&node->tp_def_viewer_root, desc->tp_def, desc->tp_def_h_scroll, desc->tp_def_v_scroll},
               {&node->tp_load_viewer_root, desc->tp_load_info, desc->tp_load_info_h_scroll,
                desc->tp_load_info_v_scroll}};
  for (auto &l : lists) {
    // Each list starts afresh in this window: the outline on its first line and no row selected.
    l.root->outline_viewer = vga_viewer_first_line(l.root);
    l.root->window = dialog;
    if (l.root->select_count != 0) vga_viewer_clear_selection(l.root);
    // A list still shown in a different drawing area is taken down first; the next test then finds
    // it not displayed and puts it into this one.
    if (l.root->displayed && l.root->draw_widget != l.draw) vga_viewer_undisplay(l.root);
    if (!l.root->displayed) vga_viewer_display_root(l.root, l.draw, l.h, l.v);
  }
  vga_tpw_set_button_states(dialog);
  const NB_USHORT title = VMSG(1388);
  vga_kit_title(dialog, title, "cs", VGA_NODE_NAME_LENGTH, node->name);
  XmTextFieldSetString(desc->message_bar, const_cast<char *>(""));
  // The sashes are looked for only now, with the panes realized and managed.
  vga_kit_panes_find_sashes(&desc->panes);
  desc->top_sash = desc->panes.sash[0];
  vga_display_dialog(dialog);
  vga_set_toolbar_width(dialog, desc->button_copy, 0);
  // The minimum height: both panes' minimums, the toolbar, the paned
  // window's margins and spacing, and the message bar.
  Dimension margin = 0, spacing = 0;
  // The top and bottom margins count twice and the spacing once, as it lies between the two panes.
  // With pane minimums of 200 in all, a margin of 3 and a spacing of 8, the paned window needs
  // 214.
  XtVaGetValues(desc->paned_window, XmNmarginHeight, &margin, XmNspacing, &spacing, nullptr);
  vga_set_window_height(dialog, vga_find_widget(dialog, "*tpwToolbar"), desc->message_bar,
                        heights + 2 * margin + spacing);
  return 1;
}

NB_USHORT vga_get_widgets_tp_window(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_TPW);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  // These widgets have no field, but their callbacks and actions must still find the window, so
  // they are given the descriptor too.
  for (const char *name : kContextOnly) vga_put_widget_context(dialog, name);
  VGA_TPW_DESC *desc = tpw(dialog);
  vga_set_toolbar_icon(desc->button_add_icon, VGA_ICON_ADD, VGA_ICON_ADDINS);
  vga_set_toolbar_icon(desc->button_del_icon, VGA_ICON_DEL, VGA_ICON_DELINS);
  vga_set_toolbar_icon(desc->button_zoom_icon, VGA_ICON_ZOOM, VGA_ICON_ZOOMINS);
  vga_set_toolbar_icon(desc->button_copy_icon, VGA_ICON_COPY, VGA_ICON_COPYINS);
  vga_put_widget_pixmap(dialog, "*tpwTPLoadInfoIcon", VGA_ICON_TPLOAD);
  vga_put_widget_pixmap(dialog, "*tpwTPDefIcon", VGA_ICON_TPDEF);
  vga_put_widget_pixmap(dialog, "*tpwTPLoadInfoKey", VGA_ICON_KEY);
  vga_put_widget_pixmap(dialog, "*tpwTPDefKey", VGA_ICON_KEY);
  desc->selected_pane = nullptr;
  // Tells the Motif main window which child is the message area, so that it is laid out at the
  // edge and not as part of the work area.
  XtVaSetValues(dialog->main_widget, XmNmessageWindow, desc->message_bar, nullptr);
  // The window manager's entry that gives the sash the keyboard.
  desc->panes.count = 0;
  // The lists are null since no node belongs to the window yet. The panes are needed already
  // because the resize entry added next keeps a pointer to them.
  vga_kit_panes_init(&desc->panes, desc->paned_window, desc->message_bar, gvga_background, gvga_foreground);
  vga_kit_panes_add(&desc->panes, desc->tp_def_pane, desc->tp_def, nullptr);
  vga_kit_panes_add(&desc->panes, desc->tp_load_info_pane, desc->tp_load_info, nullptr);
  vga_kit_panes_add_resize_entry(dialog, &desc->panes, VMSG(1370), refresh_after_resize);
  // The shell: 70 characters of the list font wide, 20 lines high, within the screen.
  if (gvga_display != nullptr && dialog->shell != nullptr) {
    // With an M of 9 pixels the width is 630, cut to 600 on a screen of that width.
    int width = 70 * vga_viewer_text_width("M");
    int height = 20 * gvga_viewer_item_height;
    Screen *screen = XtScreen(dialog->shell);
    if (width > WidthOfScreen(screen)) width = WidthOfScreen(screen);
    if (height > HeightOfScreen(screen)) height = HeightOfScreen(screen);
    // Xt does not accept a width or height of zero, so if the font or row height gives none the
    // shell keeps its own size.
    if (width > 0 && height > 0)
      XtVaSetValues(dialog->shell, XmNwidth, static_cast<Dimension>(width), XmNheight, static_cast<Dimension>(height),
                    nullptr);
  }
  // The string is the help topic, passed to the common help callback as its client data.
  XtAddCallback(desc->tp_load_info_pane, XmNhelpCallback, vga_help_cb, const_cast<char *>("tploadinfopane"));
  XtAddCallback(desc->tp_def_pane, XmNhelpCallback, vga_help_cb, const_cast<char *>("tpdefpane"));
  return 1;
}

NB_USHORT vga_tpw_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT) {
  VGA_TPW_DESC *desc = tpw(dialog);
  if (desc == nullptr) return 1;
  // A delete still outstanding is applied to the store when it is answered;
  // the walk then ends (the window is no longer displayed).
  if (!desc->walk.running) desc->walk = VGA_KIT_WALK_STATE{};
  // The node must be read before parent_item is cleared below. The lists belong to the node and
  // live on, so they are detached from this window's widgets here and can be displayed again
  // later.
  if (VGA_NODE *node = node_of(desc)) {
    for (VGA_VIEWER_ROOT *root : {&node->tp_def_viewer_root, &node->tp_load_viewer_root}) {
      if (root->displayed) vga_viewer_undisplay(root);
      // Only links that still point to this window are cleared, so one set for another window is
      // kept.
      if (root->window == dialog) root->window = nullptr;
    }
    if (node->gui_data.tp_window == dialog) node->gui_data.tp_window = nullptr;
  }
  // With no pane and no node, a callback that arrives late finds node_of null and stops.
  desc->panes.selected = -1;
  desc->common.parent_item = nullptr;
  return 1;
}

void vga_install_tp_window() {
  VGA_DIALOG_ROW row = vga_dialog_row<VGA_TPW_DESC>(VGA_UID_TPW, vga_get_widgets_tp_window, vga_tpw_close_proc,
                                                     gvga_tpw_callbacks, gvga_tpw_actions);
  // The same commands as the buttons, given to the dialog frame so that it can run them without a
  // button press; hence their own checks of node and selection.
  row.delete_proc = vga_tpw_delete;
  row.zoom_proc = vga_tpw_modify;
  row.add_proc = vga_tpw_add;
  vga_install_dialog_row(row);
  // Must name the same dialog as the row above, since the kit looks for the walk state by this
  // identifier.
  vga_kit_walk_register(VGA_UID_TPW, walk_state);
  // How rows of each type are drawn and react. The index is the item type that open_selected
  // tests, so a row's text, its callbacks and the dialog it opens all depend on the same value.
  gvga_viewer_desc[VGA_VIEWER_TP] =
      VGA_VIEWER_DESC{vga_create_tp_def_viewer_text, choose_def_icon, 1, def_arm_cb, disarm_cb, def_act_cb, nullptr,
                      nullptr, vga_tpw_set_button_states, 0, 0, 0};
  gvga_viewer_desc[VGA_VIEWER_TP_LOAD] =
      VGA_VIEWER_DESC{vga_create_tp_load_info_viewer_text, choose_load_icon, 1, load_arm_cb, disarm_cb, load_act_cb,
                      nullptr, nullptr, vga_tpw_set_button_states, 0, 0, 0};
  // Lets the node window open this window by request, without calling it directly.
  vga_set_open_proc(VGA_NODEW_OPEN_TP_WINDOW, open_request);
}
