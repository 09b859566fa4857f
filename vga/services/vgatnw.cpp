// The TN server window (vgatnw.h), on the list-window kit.
#include "vga/services/vgatnw.h"

#include <Xm/DrawnB.h>
#include <Xm/MainW.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <cstdlib>
#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbds.h"
#include "nof/vgavcbqs.h"
#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgakitw.h"
#include "vga/frame/vgaview.h"
#include "vga/services/vgatnd.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vganodecm.h"

namespace {
using C = VGA_TN_CLIENT_ENTRY;
using S = VGA_TN_SESSION_ENTRY;
using A = VGA_TN_ASSOC_ENTRY;
using R = VGA_TN_REDIRECT_ENTRY;

// The limits byte that reports TN3270 SSL support.
constexpr std::size_t kLimitsSsl = 9;
// Width of the address columns of the rows and the message bar.
constexpr std::size_t kAddressColumn = 24;

// These numbers index panes.pane[] and must match the order of the vga_kit_panes_add calls in
// vga_get_widgets_tn_window. A new pane therefore needs its number and its add call in the same
// position. panes.selected holds one of them, or -1 while no pane has been selected.
enum : int { kAccessPane = 0, kAssocPane = 1, kRedirectPane = 2 };

// One window's descriptor. The node it belongs to is kept in common.parent_item, which
// vga_tnw_close_proc sets to null, so code that may run late reads it through node_of and tests
// the result.
struct VGA_TNW_DESC {
  VGA_DIALOG_DESC common;
  Widget menu_item_add, menu_item_del, menu_item_zoom, menu_item_copy;
  Widget menu_item_ssl, menu_item_slp, menu_item_slp_status, menu_item_exl;
  Widget button_add, button_add_icon, button_delete, button_delete_icon;
  Widget button_modify, button_modify_icon, button_copy, button_copy_icon;
  Widget paned_window;
  Widget access_pane, access, access_h_scroll, access_v_scroll;
  Widget assoc_pane, assoc, assoc_h_scroll, assoc_v_scroll;
  Widget redirect_pane, redirect, redirect_h_scroll, redirect_v_scroll;
  Widget message_bar;
  // Read from the main widget each time a window is made. vga_tnw_select_buttons paints the
  // selected pane's form with them to take away its focus look.
  Pixel background, foreground;
  VGA_KIT_PANES panes;
  // 1 once a row or pane is selected, 0 again when the focus moves to the buttons. select_pane
  // needs it to tell a repeated focus event from a return to the same pane.
  NB_USHORT pane_has_focus;
  // The modify state worked out by the last vga_tnw_set_button_states; zoom_or_copy does nothing
  // while it is 0.
  NB_USHORT single_selection;
  // Progress of the delete walk over the selected rows. It is reset on opening and on closing, and
  // sess_issue moves its next_corr forward when one delete covers several rows.
  VGA_KIT_WALK_STATE walk;
};

// The quoted names must match the widget names in the layout. Modify and zoom are the same command
// here: menu_item_zoom is bound to MenuModifyButton, while button_modify is bound to
// ZoomButtonFrame.
const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_TNW_DESC, menu_item_add, "MenuAddButton"),
    VGA_BIND(VGA_TNW_DESC, menu_item_del, "MenuDeleteButton"),
    VGA_BIND(VGA_TNW_DESC, menu_item_zoom, "MenuModifyButton"),
    VGA_BIND(VGA_TNW_DESC, menu_item_copy, "MenuCopyButton"),
    VGA_BIND(VGA_TNW_DESC, menu_item_ssl, "MenuSSLButton"),
    VGA_BIND(VGA_TNW_DESC, menu_item_slp, "MenuSLPButton"),
    VGA_BIND(VGA_TNW_DESC, menu_item_slp_status, "MenuSLPStatusButton"),
    VGA_BIND(VGA_TNW_DESC, menu_item_exl, "MenuExpressLogonButton"),
    VGA_BIND(VGA_TNW_DESC, button_add, "AddButtonFrame"),
    VGA_BIND(VGA_TNW_DESC, button_add_icon, "AddButtonIcon"),
    VGA_BIND(VGA_TNW_DESC, button_delete, "DeleteButtonFrame"),
    VGA_BIND(VGA_TNW_DESC, button_delete_icon, "DeleteButtonIcon"),
    VGA_BIND(VGA_TNW_DESC, button_modify, "ZoomButtonFrame"),
    VGA_BIND(VGA_TNW_DESC, button_modify_icon, "ZoomButtonIcon"),
    VGA_BIND(VGA_TNW_DESC, button_copy, "CopyButtonFrame"),
    VGA_BIND(VGA_TNW_DESC, button_copy_icon, "CopyButtonIcon"),
    VGA_BIND(VGA_TNW_DESC, paned_window, "Panes"),
    VGA_BIND(VGA_TNW_DESC, access_pane, "AccessForm"),
    VGA_BIND(VGA_TNW_DESC, access, "AccessDrawArea"),
    VGA_BIND(VGA_TNW_DESC, access_h_scroll, "AccessHScrollBar"),
    VGA_BIND(VGA_TNW_DESC, access_v_scroll, "AccessVScrollBar"),
    VGA_BIND(VGA_TNW_DESC, assoc_pane, "AssocForm"),
    VGA_BIND(VGA_TNW_DESC, assoc, "AssocDrawArea"),
    VGA_BIND(VGA_TNW_DESC, assoc_h_scroll, "AssocHScrollBar"),
    VGA_BIND(VGA_TNW_DESC, assoc_v_scroll, "AssocVScrollBar"),
    VGA_BIND(VGA_TNW_DESC, redirect_pane, "RedirectForm"),
    VGA_BIND(VGA_TNW_DESC, redirect, "RedirectDrawArea"),
    VGA_BIND(VGA_TNW_DESC, redirect_h_scroll, "RedirectHScrollBar"),
    VGA_BIND(VGA_TNW_DESC, redirect_v_scroll, "RedirectVScrollBar"),
    VGA_BIND(VGA_TNW_DESC, message_bar, "MessageBar"),
};

// Widgets given only the descriptor as user data.
const char *const kContextWidgets[] = {
    "*tnwMenuClose",      "*tnwMenuAdvButton",   "*tnwMenuHelpAbout", "*tnwAddButtonText", "*tnwDeleteButtonText",
    "*tnwZoomButtonText", "*tnwCopyButtonText",  "*tnwAccessIcon",    "*tnwAccessLabel",   "*tnwAssocIcon",
    "*tnwAssocLabel",     "*tnwRedirectIcon",    "*tnwRedirectLabel",
};

// Null goes in and null comes out, so the result of a lookup can be passed straight in. Callers
// test the result before using it.
VGA_TNW_DESC *tnw(VGA_DIALOG_DESC *dialog) {
  return dialog ? vga_dialog_cast<VGA_TNW_DESC>(dialog, VGA_UID_TNW) : nullptr;
}
VGA_TNW_DESC *tnw_of(Widget w) { return w ? tnw(vga_widget_desc(w)) : nullptr; }
// Null once vga_tnw_close_proc has run; a descriptor that is found does not yet mean there is a
// node.
VGA_NODE *node_of(VGA_TNW_DESC *desc) { return static_cast<VGA_NODE *>(desc->common.parent_item); }
VGA_TNW_DESC *window_of(VGA_NODE *node) { return node ? tnw(node->gui_data.tn_window) : nullptr; }

// The byte must be exactly 1; another nonzero value counts as no support.
bool ssl_available(VGA_NODE *node) { return node != nullptr && node->limits[kLimitsSsl] == 1; }

// ---------------------------------------------------------------- records in list order
VGA_TN_SESS *first_sess(VGA_NODE *node) {
  // Sessions sit two levels deep, in a tree per client, so a client with an empty tree has to be
  // passed over. With client A holding no session and client B holding ports 23 and 24, the result
  // is B's record for 23, provided the tree orders it first.
  for (VGA_TN_CLIENT *c = static_cast<VGA_TN_CLIENT *>(AVL_FIRST(node->tn_client_tree)); c;
       c = static_cast<VGA_TN_CLIENT *>(ntl_avl_next(&c->leaf))) {
    if (VGA_TN_SESS *s = static_cast<VGA_TN_SESS *>(AVL_FIRST(c->sess_tree))) return s;
  }
  // No client has a session, or there are no clients; the delete walk is then started with null
  // and the window opens with no row selected.
  return nullptr;
}
VGA_TN_ASSOC *first_assoc(VGA_NODE *node) { return static_cast<VGA_TN_ASSOC *>(AVL_FIRST(node->tn_assoc_tree)); }
VGA_TN_REDIRECT *first_redirect(VGA_NODE *node) {
  return static_cast<VGA_TN_REDIRECT *>(AVL_FIRST(node->tn_redirect_tree));
}

void press_modifiers(void *call_data, NB_USHORT *extend, NB_USHORT *range) {
  *extend = 0;
  *range = 0;
  // Rows can be pressed with the mouse or from the keyboard, and X keeps the modifier state in a
  // different event structure for each. Control sets extend and Shift sets range, and both may be
  // set together. A missing event, or one of another type, gives a plain selection.
  auto *cb = static_cast<XmDrawnButtonCallbackStruct *>(call_data);
  if (cb == nullptr || cb->event == nullptr) return;
  unsigned int state = 0;
  if (cb->event->type == ButtonPress || cb->event->type == ButtonRelease) state = cb->event->xbutton.state;
  if (cb->event->type == KeyPress || cb->event->type == KeyRelease) state = cb->event->xkey.state;
  *extend = (state & ControlMask) ? 1 : 0;
  *range = (state & ShiftMask) ? 1 : 0;
}

// The row of a pane selected alone (or extended), the pane made the
// selected one first.
void select_row(VGA_TNW_DESC *desc, int pane, VGA_VIEWER_ITEM *item, NB_USHORT extend, NB_USHORT range) {
  // The pane switch comes before the row selection because the kit's idea of the selected pane
  // decides which list the buttons and hints refer to. Right after opening, selected is -1, so the
  // first row chosen also goes through this switch.
  if (desc->panes.selected != pane) vga_kit_panes_select(&desc->panes, pane);
  desc->pane_has_focus = 1;
  VGA_VIEWER_ROOT *root = desc->panes.pane[pane].root;
  // A null item selects the pane and leaves its rows as they are.
  if (item != nullptr) vga_viewer_select(item, root, extend, range, 0, 0);
  // Button states depend on the selected pane and on how many rows are selected, and both may just
  // have changed.
  vga_tnw_set_button_states(&desc->common);
}

// Selecting a pane by focus or click: its remembered current row alone.
void select_pane(Widget w, int pane) {
  VGA_TNW_DESC *desc = tnw_of(w);
  if (desc == nullptr || node_of(desc) == nullptr) return;
  // Focus events repeat while the pane is in use. Returning here keeps them from redoing the
  // selection; after vga_tnw_select_buttons has cleared pane_has_focus, the same pane passes this
  // test and is marked again.
  if (desc->panes.selected == pane && desc->pane_has_focus) return;
  vga_kit_panes_select(&desc->panes, pane);
  desc->pane_has_focus = 1;
  VGA_VIEWER_ROOT *root = desc->panes.pane[pane].root;
  // A row is chosen here just when nothing is selected, so a selection of several rows survives a
  // change of focus. The title row carries the node itself as its data, and the last test keeps
  // that row from being selected as if it were a record.
  if (root->select_count == 0 && root->outline_viewer != nullptr && root->outline_viewer->data != node_of(desc))
    vga_viewer_select(root->outline_viewer, root, 0, 0, 0, 0);
  vga_tnw_set_button_states(&desc->common);
}

// ---------------------------------------------------------------- the delete walks
void *sess_next(void *r) { return vga_get_next_tn_sess(static_cast<VGA_TN_SESS *>(r), static_cast<VGA_TN_SESS *>(r)->parent->parent); }
// Each record embeds its viewer item, so the walk can read the selected flag without searching the
// list.
VGA_VIEWER_ITEM *sess_item(void *r) { return &static_cast<VGA_TN_SESS *>(r)->viewer; }
// The walk remembers a row by this handle rather than by pointer; sess_issue stores the same
// handle in next_corr.
NBA_HANDLE sess_corr(void *r) { return static_cast<VGA_TN_SESS *>(r)->corr; }
// Asks before one session is deleted, naming the client address and port. The several flag is
// passed on twice to the confirmation, and value comes back with the answer to the walk.
void sess_ask(VGA_DIALOG_DESC *window, void *r, NB_USHORT several, VGA_QUESTION_PROC answer, NB_ULONG value) {
  VGA_TN_SESS *s = static_cast<VGA_TN_SESS *>(r);
  char address[256];
  // At most 255 bytes are taken and the last is set to NUL, so a field filled to its end still
  // gives a terminated string.
  std::memcpy(address, C::address::ptr(s->parent->vcb), 255);
  address[255] = '\0';
  vga_display_confirm_dialog(window, VMSG(1312), "tnw", answer, value, several, several, "s i", address,
                             static_cast<int>(S::port::get(s->vcb)));
}
// Sends the delete for one session, or for the client's selected sessions together once the user
// has answered yes to all. In that second case the walk must be told where to continue before the
// verb goes out.
NB_USHORT sess_issue(VGA_DIALOG_DESC *window, void *r, NB_ULONG corr, VGA_COMPLETION_PROC completion) {
  VGA_TNW_DESC *desc = tnw(window);
  VGA_TN_SESS *s = static_cast<VGA_TN_SESS *>(r);
  const NB_USHORT several = desc && desc->walk.yes_to_all ? 1 : 0;
  if (several && desc) {
    // The walk goes on with the next selected row after every row this
    // delete names (the selected rows of the same client after this one).
    VGA_TN_SESS *next = vga_get_next_tn_sess(s, s->parent->parent);
    // Skips the rest of this client's rows, selected or not, and then unselected rows of later
    // clients. With A:23, A:24 and B:23 selected, yes to all at A:23 passes A:24, which goes out
    // in the same delete, and stops at B:23.
    while (next != nullptr && (next->parent == s->parent || !next->viewer.selected))
      next = vga_get_next_tn_sess(next, s->parent->parent);
    // 0 when no selected row is left after this client.
    desc->walk.next_corr = next ? next->corr : 0;
  }
  return vga_issue_del_tn_access(s, corr, several, completion);
}
// Takes the answered delete into the node's records. The window may have been closed while the
// verb was outstanding, and without its node there is nothing to update from here.
void sess_apply(VGA_DIALOG_DESC *window, VGA_WORK *work) {
  VGA_TNW_DESC *desc = tnw(window);
  if (desc == nullptr || node_of(desc) == nullptr) return;
  vga_process_del_tn_access(work, node_of(desc), nullptr);
}
// The entries are positional: next, item, handle, an empty slot, ask, issue, apply. The three walk
// tables of this window follow the same order.
const VGA_KIT_WALK kSessWalk = {sess_next, sess_item, sess_corr, nullptr, sess_ask, sess_issue, sess_apply};

// Associations lie in one tree directly under the node, so the tree's own successor is enough,
// unlike sessions, which cross from client to client.
void *assoc_next(void *r) { return ntl_avl_next(&static_cast<VGA_TN_ASSOC *>(r)->leaf); }
VGA_VIEWER_ITEM *assoc_item(void *r) { return &static_cast<VGA_TN_ASSOC *>(r)->viewer; }
NBA_HANDLE assoc_corr(void *r) { return static_cast<VGA_TN_ASSOC *>(r)->corr; }
// Names the association by its display LU. The width 8 goes before the pointer in the argument
// list, as the "es" item expects.
void assoc_ask(VGA_DIALOG_DESC *window, void *r, NB_USHORT several, VGA_QUESTION_PROC answer, NB_ULONG value) {
  VGA_TN_ASSOC *a = static_cast<VGA_TN_ASSOC *>(r);
  vga_display_confirm_dialog(window, VMSG(1311), "tnw", answer, value, several, several, "es", 8,
                             A::display_lu::ptr(a->vcb));
}
// One verb deletes one association, so yes to all needs no change to next_corr here; the walk
// simply goes row by row.
NB_USHORT assoc_issue(VGA_DIALOG_DESC *, void *r, NB_ULONG corr, VGA_COMPLETION_PROC completion) {
  return vga_issue_del_tn_assoc(static_cast<VGA_TN_ASSOC *>(r), corr, completion);
}
void assoc_apply(VGA_DIALOG_DESC *window, VGA_WORK *work) {
  VGA_TNW_DESC *desc = tnw(window);
  if (desc != nullptr && node_of(desc) != nullptr) vga_process_del_tn_assoc(work, node_of(desc));
}
const VGA_KIT_WALK kAssocWalk = {assoc_next, assoc_item, assoc_corr, nullptr, assoc_ask, assoc_issue, assoc_apply};

void *redirect_next(void *r) { return ntl_avl_next(&static_cast<VGA_TN_REDIRECT *>(r)->leaf); }
VGA_VIEWER_ITEM *redirect_item(void *r) { return &static_cast<VGA_TN_REDIRECT *>(r)->viewer; }
NBA_HANDLE redirect_corr(void *r) { return static_cast<VGA_TN_REDIRECT *>(r)->corr; }
// A default record stands for no particular client address, so the question shows message 1313 in
// its place, followed by the port.
void redirect_ask(VGA_DIALOG_DESC *window, void *r, NB_USHORT several, VGA_QUESTION_PROC answer, NB_ULONG value) {
  NB_USHORT is_default = 0, port = 0;
  char address[256];
  vga_tnw_redirect_key(static_cast<VGA_TN_REDIRECT *>(r), &is_default, address, &port);
  vga_display_confirm_dialog(window, VMSG(1332), "tnw", answer, value, several, several, "s i",
                             is_default ? vga_msg(VMSG(1313)) : address, static_cast<int>(port));
}
NB_USHORT redirect_issue(VGA_DIALOG_DESC *, void *r, NB_ULONG corr, VGA_COMPLETION_PROC completion) {
  return vga_issue_del_tn_redirect(static_cast<VGA_TN_REDIRECT *>(r), corr, completion);
}
void redirect_apply(VGA_DIALOG_DESC *window, VGA_WORK *work) {
  VGA_TNW_DESC *desc = tnw(window);
  if (desc != nullptr && node_of(desc) != nullptr) vga_process_del_tn_redirect(work, node_of(desc));
}
const VGA_KIT_WALK kRedirectWalk = {redirect_next, redirect_item, redirect_corr, nullptr,
                                    redirect_ask,  redirect_issue, redirect_apply};

// Registered with the walk kit in vga_install_tn_window. The kit knows just the window, and this
// gives it the state kept inside this window's descriptor, or null for a window of another kind.
VGA_KIT_WALK_STATE *walk_state(VGA_DIALOG_DESC *window) {
  VGA_TNW_DESC *desc = tnw(window);
  return desc ? &desc->walk : nullptr;
}

// ---------------------------------------------------------------- opening what the commands ask for
void open_kind(NB_USHORT what, VGA_NODE *node, void *record, NB_USHORT copy) {
  // Requests a dialog through the common open procedure, so this window need not know which
  // function displays it. A null record asks for a new definition or a node-wide setting. The
  // braces zero the fields that are not set here.
  VGA_NODEW_OPEN_REQUEST request{};
  request.what = what;
  request.node = node;
  request.record = record;
  request.copy = copy;
  vga_open_request(request);
}

// The selected row of the selected pane (exactly one), or none.
void *single_selected(VGA_TNW_DESC *desc, NB_UCHAR *type) {
  VGA_VIEWER_ROOT *root = vga_kit_panes_root(&desc->panes);
  // With no row or several rows selected there is no single record to act on; type is then left as
  // the caller set it.
  if (root == nullptr || root->select_count != 1) return nullptr;
  return vga_viewer_get_selection(root, type);
}

void open_row(VGA_NODE *node, NB_UCHAR type, void *record, NB_USHORT copy) {
  // Session rows open their dialog by a direct call, the other two kinds through an open request.
  // The assertion in the default case is false for whatever type gets there, so it reports a row
  // kind added without a case here.
  switch (type) {
    case VGA_VIEWER_TN_SESS: vga_display_tn_dialog(node, static_cast<VGA_TN_SESS *>(record), copy); break;
    case VGA_VIEWER_TN_ASSOC: open_kind(VGA_NODEW_OPEN_TN_ASSOC, node, record, copy); break;
    case VGA_VIEWER_TN_REDIRECT: open_kind(VGA_NODEW_OPEN_TN_REDIRECT, node, record, copy); break;
    default: V0_ASSERT(type == VGA_VIEWER_TN_SESS); break;
  }
}

void zoom_or_copy(Widget w, NB_USHORT copy) {
  VGA_TNW_DESC *desc = tnw_of(w);
  // single_selection reflects the last button update; single_selected then checks the live
  // selection count, so a change in between ends in no action rather than in the wrong record.
  if (desc == nullptr || node_of(desc) == nullptr || !desc->single_selection) return;
  NB_UCHAR type = 0;
  void *record = single_selected(desc, &type);
  if (record != nullptr) open_row(node_of(desc), type, record, copy);
}

// The message bar text of a toolbar button for the selected pane.
void hint_text(VGA_TNW_DESC *desc, Widget button, char *text, std::size_t size) {
  // Emptied first, because several paths below return without a message and the caller puts the
  // text into the message bar whatever happened.
  text[0] = '\0';
  const int pane = desc->panes.selected;
  // Add does not depend on the selected rows, just on the pane, so it is settled before the
  // selection is looked at.
  if (button == desc->button_add_icon) {
    const NB_USHORT m = pane == kAccessPane ? VMSG(1317) : pane == kAssocPane ? VMSG(1316) : VMSG(1334);
    vga_print_msg(text, size, vga_msg(m), "");
    return;
  }
  // The number picks the entry in the message arrays below, which are ordered delete, modify,
  // copy. A widget that is none of the named icons is treated as copy.
  const int which = button == desc->button_delete_icon ? 0 : button == desc->button_modify_icon ? 1 : 2;
  VGA_VIEWER_ROOT *root = vga_kit_panes_root(&desc->panes);
  if (root == nullptr || root->select_count == 0) return;
  if (root->select_count > 1) {
    // With several rows selected, delete is the one command with a hint; modify and copy work on a
    // single row and leave the bar empty.
    if (which == 0) {
      const NB_USHORT m = pane == kAccessPane ? VMSG(1325) : pane == kAssocPane ? VMSG(1322) : VMSG(1339);
      vga_print_msg(text, size, vga_msg(m), "");
    }
    return;
  }
  NB_UCHAR type = 0;
  void *record = vga_viewer_get_selection(root, &type);
  if (record == nullptr) return;
  char column[kAddressColumn + 1];
  if (type == VGA_VIEWER_TN_SESS) {
    VGA_TN_SESS *s = static_cast<VGA_TN_SESS *>(record);
    const int port = S::port::get(s->vcb);
    // The default client has no address to show, so its messages take the port alone. The argument
    // string has to change together with the message.
    if (C::default_record::get(s->parent->vcb)) {
      const NB_USHORT m[] = {VMSG(1324), VMSG(1328), VMSG(1320)};
      vga_print_msg(text, size, vga_msg(m[which]), "i", port);
    } else {
      const NB_USHORT m[] = {VMSG(1323), VMSG(1327), VMSG(1319)};
      // The address is padded or cut to 24 characters because the message item is given that fixed
      // width.
      vga_tnw_address_column(C::address::ptr(s->parent->vcb), C::address::width, column, kAddressColumn);
      vga_print_msg(text, size, vga_msg(m[which]), "cs i", static_cast<int>(kAddressColumn), column, port);
    }
  } else if (type == VGA_VIEWER_TN_ASSOC) {
    const NB_USHORT m[] = {VMSG(1321), VMSG(1326), VMSG(1318)};
    vga_print_msg(text, size, vga_msg(m[which]), "es", 8, A::display_lu::ptr(static_cast<VGA_TN_ASSOC *>(record)->vcb));
  } else if (type == VGA_VIEWER_TN_REDIRECT) {
    VGA_TN_REDIRECT *r = static_cast<VGA_TN_REDIRECT *>(record);
    NB_USHORT is_default = 0, port = 0;
    char address[256];
    vga_tnw_redirect_key(r, &is_default, address, &port);
    // Same split as for sessions: the default record's messages have no address item.
    if (is_default) {
      const NB_USHORT m[] = {VMSG(1338), VMSG(1341), VMSG(1336)};
      vga_print_msg(text, size, vga_msg(m[which]), "i", static_cast<int>(port));
    } else {
      const NB_USHORT m[] = {VMSG(1337), VMSG(1340), VMSG(1335)};
      vga_tnw_address_column(reinterpret_cast<const unsigned char *>(address), sizeof address, column,
                             kAddressColumn);
      vga_print_msg(text, size, vga_msg(m[which]), "cs i", static_cast<int>(kAddressColumn), column,
                    static_cast<int>(port));
    }
  }
}

// Adapts the window to the open procedure table, so other windows can ask for it with
// VGA_NODEW_OPEN_TN_WINDOW.
NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) { return vga_display_tn_window(request.node); }

// Fills the drag entry of the row descriptions; dragging a row of this window has no effect.
void no_drag(void *, NB_USHORT, NB_USHORT) {}
}  // namespace

// ---------------------------------------------------------------- texts
void vga_tnw_address_column(const unsigned char *address, std::size_t size, char *out, std::size_t width) {
  std::size_t n = 0;
  while (n < width && n < size && address[n] != '\0') {
    out[n] = static_cast<char>(address[n]);
    ++n;
  }
  for (; n < width; ++n) out[n] = ' ';
  out[width] = '\0';
}

void vga_tnw_redirect_key(const VGA_TN_REDIRECT *redirect, NB_USHORT *default_record, char *address,
                          NB_USHORT *port) {
  *default_record = R::default_record::get(redirect->vcb) ? 1 : 0;
  // The caller's buffer must have at least 256 bytes: 255 are copied and the terminator is added.
  // The address is filled for a default record too, so callers look at default_record before
  // showing it.
  std::memcpy(address, R::client_address::ptr(redirect->vcb), 255);
  address[255] = '\0';
  *port = R::client_port::get(redirect->vcb);
}

// Returns a message number, not a text. With ssl nonzero, levels 0 to 6 select the seven
// consecutive messages from 1343 on, so level 3 gives the third one after it, and a level above 6
// falls back to 1343 itself. These messages must stay consecutive and in level order.
NB_USHORT vga_get_tn_ssl_security_string(NB_UCHAR ssl, NB_UCHAR level) {
  if (ssl == 0) return VMSG(1342);
  return level <= 6 ? static_cast<NB_USHORT>(VMSG(1343) + level) : VMSG(1343);
}

// Builds one session's line and returns its length. text must have room for
// VGA_VIEWER_TEXT_BUFFER_SIZE bytes. The client's part comes from the parent record, so a client
// with three ports repeats its address on three lines.
int vga_create_tn_sess_viewer_text(void *data, char *text) {
  const VGA_TN_SESS *s = static_cast<const VGA_TN_SESS *>(data);
  char column[kAddressColumn + 1];
  if (C::default_record::get(s->parent->vcb)) {
    // 256 is just an upper bound for the message text; its NUL or the 24 characters of the column
    // end the copy first.
    vga_tnw_address_column(reinterpret_cast<const unsigned char *>(vga_msg(VMSG(1313))), 256, column, kAddressColumn);
  } else {
    vga_tnw_address_column(C::address::ptr(s->parent->vcb), C::address::width, column, kAddressColumn);
  }
  char port[8];
  std::snprintf(port, sizeof port, "%u", static_cast<unsigned>(S::port::get(s->vcb)));
  char description[33];
  // The description is taken as 32 bytes that may be full to the end, hence the 33rd byte for the
  // NUL.
  std::memcpy(description, S::description::ptr(s->vcb), 32);
  description[32] = '\0';
  const NB_UCHAR ssl = S::ssl::get(s->vcb);
  // The argument string and the values after it must stay in step: address, port, LU name,
  // security text, then the text chosen by the ssl byte, then the description. That fifth text is
  // message 372 when ssl is exactly 2 and message 190 otherwise.
  vga_print_msg(text, VGA_VIEWER_TEXT_BUFFER_SIZE, vga_msg(VMSG(1310)), "ca ca ea s s s",
                static_cast<int>(kAddressColumn), column, 5, port, 8, S::lu_name::ptr(s->vcb),
                vga_msg(vga_get_tn_ssl_security_string(ssl, S::security_level::get(s->vcb))),
                vga_msg(ssl == 2 ? VMSG(372) : VMSG(190)), description);
  // Cuts a long line to the viewer's limit. A shorter line already ends before this position, so
  // its length is unchanged.
  text[VGA_VIEWER_MAX_TEXT_LENGTH] = '\0';
  return static_cast<int>(std::strlen(text));
}

// Same contract as the session line: the caller supplies the full viewer buffer and gets back the
// length after cutting. Both LU names are given a width of 8 so that the columns line up.
int vga_create_tn_assoc_viewer_text(void *data, char *text) {
  const VGA_TN_ASSOC *a = static_cast<const VGA_TN_ASSOC *>(data);
  char description[33];
  std::memcpy(description, A::description::ptr(a->vcb), 32);
  description[32] = '\0';
  vga_print_msg(text, VGA_VIEWER_TEXT_BUFFER_SIZE, vga_msg(VMSG(1305)), "ea ea s", 8, A::display_lu::ptr(a->vcb), 8,
                A::printer_lu::ptr(a->vcb), description);
  text[VGA_VIEWER_MAX_TEXT_LENGTH] = '\0';
  return static_cast<int>(std::strlen(text));
}

// Describes both ends of a redirection: client address and port, host address and port, then the
// security of the two connections. Client and host have separate ssl and level bytes, so the
// security text is worked out twice.
int vga_create_tn_redirect_viewer_text(void *data, char *text) {
  const VGA_TN_REDIRECT *r = static_cast<const VGA_TN_REDIRECT *>(data);
  NB_USHORT is_default = 0, port = 0;
  char address[256];
  vga_tnw_redirect_key(r, &is_default, address, &port);
  char client[kAddressColumn + 1], host[kAddressColumn + 1];
  // A default record shows message 1313 in the client column. Either source ends at its NUL, or at
  // 24 characters.
  vga_tnw_address_column(reinterpret_cast<const unsigned char *>(is_default ? vga_msg(VMSG(1313)) : address), 256,
                         client, kAddressColumn);
  vga_tnw_address_column(R::host_address::ptr(r->vcb), R::host_address::width, host, kAddressColumn);
  char description[33];
  std::memcpy(description, R::description::ptr(r->vcb), 32);
  description[32] = '\0';
  const NB_UCHAR client_ssl = R::client_ssl::get(r->vcb);
  // The message chosen by testing ssl for 2 is shown for the client side alone; the host side gets
  // just its security text.
  vga_print_msg(text, VGA_VIEWER_TEXT_BUFFER_SIZE, vga_msg(VMSG(1331)), "ca i ca i s s s s",
                static_cast<int>(kAddressColumn), client, static_cast<int>(port), static_cast<int>(kAddressColumn),
                host, static_cast<int>(R::host_port::get(r->vcb)),
                vga_msg(vga_get_tn_ssl_security_string(client_ssl, R::client_security::get(r->vcb))),
                vga_msg(client_ssl == 2 ? VMSG(372) : VMSG(190)),
                vga_msg(vga_get_tn_ssl_security_string(R::host_ssl::get(r->vcb), R::host_security::get(r->vcb))),
                description);
  text[VGA_VIEWER_MAX_TEXT_LENGTH] = '\0';
  return static_cast<int>(std::strlen(text));
}

namespace {
// Shared by the heading lines of the three lists. The length returned is that of the message after
// printing, since the viewer needs the text and its size together.
int title_text(char *text, NB_USHORT message) {
  vga_print_msg(text, VGA_VIEWER_TEXT_BUFFER_SIZE, vga_msg(message), "");
  return static_cast<int>(std::strlen(text));
}
int sess_title_text(void *, char *text) { return title_text(text, VMSG(1306)); }
int assoc_title_text(void *, char *text) { return title_text(text, VMSG(1303)); }
int redirect_title_text(void *, char *text) { return title_text(text, VMSG(1329)); }
int sess_icon(void *) { return VGA_ICON_TNCLIENT; }
int assoc_icon(void *) { return VGA_ICON_TNASSOC; }
int redirect_icon(void *) { return VGA_ICON_TNREDIRECT; }
int title_icon(void *) { return VGA_ICON_BLANK; }
// For a title row, data is the node and not a record; select_pane relies on the same fact. The
// underline belongs to both the list root and its title item, so the two must come from the same
// pane.
void sess_title_decor(void *data, VGA_VIEWER_WIDGET, int x, int y, struct _XGC *) {
  VGA_NODE *node = static_cast<VGA_NODE *>(data);
  if (node) vga_viewer_add_underline(&node->tn_sess_viewer_root, &node->tn_sess_title, x, y, vga_msg(VMSG(1307)));
}
void assoc_title_decor(void *data, VGA_VIEWER_WIDGET, int x, int y, struct _XGC *) {
  VGA_NODE *node = static_cast<VGA_NODE *>(data);
  if (node) vga_viewer_add_underline(&node->tn_assoc_viewer_root, &node->tn_assoc_title, x, y, vga_msg(VMSG(1304)));
}
void redirect_title_decor(void *data, VGA_VIEWER_WIDGET, int x, int y, struct _XGC *) {
  VGA_NODE *node = static_cast<VGA_NODE *>(data);
  if (node)
    vga_viewer_add_underline(&node->tn_redirect_viewer_root, &node->tn_redirect_title, x, y, vga_msg(VMSG(1330)));
}

// The arm and activate callbacks of the rows.
void sess_arm(void *data, void *call_data) {
  // The viewer passes the record, not the window, so the window is found through the client and
  // its node. If the node has no TN server window, the press does nothing.
  VGA_TN_SESS *s = static_cast<VGA_TN_SESS *>(data);
  VGA_TNW_DESC *desc = window_of(s->parent->parent);
  if (desc == nullptr) return;
  NB_USHORT extend = 0, range = 0;
  press_modifiers(call_data, &extend, &range);
  // Selection happens on the press, so by the time an activate callback runs the row is already
  // the current one.
  select_row(desc, kAccessPane, &s->viewer, extend, range);
}
void assoc_arm(void *data, void *call_data) {
  VGA_TN_ASSOC *a = static_cast<VGA_TN_ASSOC *>(data);
  // An association's parent is the node itself, one step up rather than the two a session needs.
  VGA_TNW_DESC *desc = window_of(a->parent);
  if (desc == nullptr) return;
  NB_USHORT extend = 0, range = 0;
  press_modifiers(call_data, &extend, &range);
  select_row(desc, kAssocPane, &a->viewer, extend, range);
}
void redirect_arm(void *data, void *call_data) {
  VGA_TN_REDIRECT *r = static_cast<VGA_TN_REDIRECT *>(data);
  VGA_TNW_DESC *desc = window_of(r->parent);
  if (desc == nullptr) return;
  NB_USHORT extend = 0, range = 0;
  press_modifiers(call_data, &extend, &range);
  select_row(desc, kRedirectPane, &r->viewer, extend, range);
}
bool double_click(void *call_data) {
  auto *cb = static_cast<XmDrawnButtonCallbackStruct *>(call_data);
  // A click count of 1 has already done its work in the arm callback and must not open a dialog.
  // An activation whose reason is 1 is turned away as well.
  return cb != nullptr && cb->click_count != 1 && cb->reason != 1;
}
void sess_act(void *data, void *call_data) {
  if (!double_click(call_data)) return;
  VGA_TN_SESS *s = static_cast<VGA_TN_SESS *>(data);
  // Opens the record itself; the 0 says it is not to be used as a copy.
  vga_display_tn_dialog(s->parent->parent, s, 0);
}
void assoc_act(void *data, void *call_data) {
  if (!double_click(call_data)) return;
  VGA_TN_ASSOC *a = static_cast<VGA_TN_ASSOC *>(data);
  open_kind(VGA_NODEW_OPEN_TN_ASSOC, a->parent, a, 0);
}
void redirect_act(void *data, void *call_data) {
  if (!double_click(call_data)) return;
  VGA_TN_REDIRECT *r = static_cast<VGA_TN_REDIRECT *>(data);
  open_kind(VGA_NODEW_OPEN_TN_REDIRECT, r->parent, r, 0);
}
}  // namespace

// ---------------------------------------------------------------- buttons
void vga_tnw_set_button_states(VGA_DIALOG_DESC *window) {
  // Brings toolbar and menu in line with the selected pane and its selection. The viewer and the
  // pane kit are also given this function, so it has to accept a window that is not, or no longer,
  // a TN server window.
  VGA_TNW_DESC *desc = tnw(window);
  if (desc == nullptr) return;
  const VGA_KIT_PANE_BUTTONS b = vga_kit_pane_buttons(&desc->panes);
  // Kept for zoom_or_copy, which tests this flag before it reads the selection.
  desc->single_selection = b.modify;
  // Toolbar icon and menu entry of a command are set from the same value, so the two cannot
  // disagree. Widgets that were not found are skipped.
  auto set = [](Widget w, NB_USHORT on) {
    if (w) XtSetSensitive(w, on ? True : False);
  };
  set(desc->button_add_icon, b.add);
  set(desc->menu_item_add, b.add);
  set(desc->button_modify_icon, b.modify);
  set(desc->menu_item_zoom, b.modify);
  set(desc->button_copy_icon, b.copy);
  set(desc->menu_item_copy, b.copy);
  set(desc->button_delete_icon, b.del);
  set(desc->menu_item_del, b.del);
}

// Works out the button states again when the press ends. It serves both as a callback named in the
// layout and as the disarm entry of the three row kinds.
void vga_tnw_disarm(Widget w, XtPointer, XtPointer) {
  VGA_DIALOG_DESC *dialog = vga_widget_desc(w);
  if (tnw(dialog)) vga_tnw_set_button_states(dialog);
}

void vga_tnw_select_access_pane(Widget w, XtPointer, XtPointer) { select_pane(w, kAccessPane); }
void vga_tnw_select_assoc_pane(Widget w, XtPointer, XtPointer) { select_pane(w, kAssocPane); }
void vga_tnw_select_redirect_pane(Widget w, XtPointer, XtPointer) { select_pane(w, kRedirectPane); }

void vga_tnw_select_buttons(Widget w, XtPointer, XtPointer) {
  VGA_TNW_DESC *desc = tnw_of(w);
  if (desc == nullptr || node_of(desc) == nullptr) return;
  // The selection stays; the pane shows that it no longer has the focus.
  const int selected = desc->panes.selected;
  // selected is -1 until a pane is chosen, and must not be used as an index then.
  if (selected >= 0) {
    XtVaSetValues(desc->panes.pane[selected].form, XmNbackground, desc->background, XmNforeground, desc->foreground,
                  nullptr);
  }
  // Without this, select_pane would return early when the user comes back to the same pane, and
  // the pane would keep its unfocused colours.
  desc->pane_has_focus = 0;
}

void vga_tnw_add(Widget w, XtPointer, XtPointer) {
  VGA_TNW_DESC *desc = tnw_of(w);
  if (desc == nullptr || node_of(desc) == nullptr) return;
  // The default case covers the access pane and also -1, so Add opens the session dialog when no
  // pane has been selected yet.
  switch (desc->panes.selected) {
    case kAssocPane: open_kind(VGA_NODEW_OPEN_TN_ASSOC, node_of(desc), nullptr, 0); break;
    case kRedirectPane: open_kind(VGA_NODEW_OPEN_TN_REDIRECT, node_of(desc), nullptr, 0); break;
    default: vga_display_tn_dialog(node_of(desc), nullptr, 0); break;
  }
}

// Modify and copy share one path; the flag tells the dialog whether to change the record or start
// a new one from it.
void vga_tnw_modify(Widget w, XtPointer, XtPointer) { zoom_or_copy(w, 0); }
void vga_tnw_copy(Widget w, XtPointer, XtPointer) { zoom_or_copy(w, 1); }

void vga_tnw_delete(Widget w, XtPointer, XtPointer) {
  VGA_TNW_DESC *desc = tnw_of(w);
  if (desc == nullptr || node_of(desc) == nullptr) return;
  VGA_NODE *node = node_of(desc);
  // Starts the walk at the first record in list order and leaves it to the kit to find the
  // selected ones, ask and send. Unlike Add, this does nothing when no pane is selected, so no
  // list is taken by default.
  switch (desc->panes.selected) {
    case kAccessPane: vga_kit_walk_start(&desc->common, &desc->walk, &kSessWalk, first_sess(node)); break;
    case kAssocPane: vga_kit_walk_start(&desc->common, &desc->walk, &kAssocWalk, first_assoc(node)); break;
    case kRedirectPane: vga_kit_walk_start(&desc->common, &desc->walk, &kRedirectWalk, first_redirect(node)); break;
    default: break;
  }
}

namespace {
// These settings belong to the node and not to a row, so no record goes with the request and the
// current selection does not matter.
void open_setting(Widget w, NB_USHORT what) {
  VGA_TNW_DESC *desc = tnw_of(w);
  if (desc == nullptr || node_of(desc) == nullptr) return;
  open_kind(what, node_of(desc), nullptr, 0);
}
}  // namespace

void vga_tnw_adv(Widget w, XtPointer, XtPointer) { open_setting(w, VGA_NODEW_OPEN_TN_DEFAULTS); }
void vga_tnw_express_logon(Widget w, XtPointer, XtPointer) { open_setting(w, VGA_NODEW_OPEN_TN_EXPRESS_LOGON); }
// vga_get_widgets_tn_window takes the two SLP entries out of the menu, but their procedures remain
// in the callback table and in its checked count.
void vga_tnw_slp(Widget w, XtPointer, XtPointer) { open_setting(w, VGA_NODEW_OPEN_TN_SLP); }
void vga_tnw_slp_status(Widget w, XtPointer, XtPointer) { open_setting(w, VGA_NODEW_OPEN_TN_SLP_STATUS); }
void vga_tnw_ssl(Widget w, XtPointer, XtPointer) { open_setting(w, VGA_NODEW_OPEN_TN_SSL); }

// Shows what the button under the pointer would do to the current selection. The text is built on
// entry, so it matches the rows selected at that moment.
void vga_tnw_enter_button(Widget w, XEvent *, String *, Cardinal *) {
  VGA_TNW_DESC *desc = tnw_of(w);
  if (desc == nullptr) return;
  char text[512];
  hint_text(desc, w, text, sizeof text);
  gvga_current_button = w;
  XmTextFieldSetString(desc->message_bar, text);
}

// Leaves it to the pane kit to end the hint; the kit was given the message bar in
// vga_kit_panes_init.
void vga_tnw_leave_button(Widget w, XEvent *, String *, Cardinal *) {
  VGA_TNW_DESC *desc = tnw_of(w);
  if (desc == nullptr) return;
  vga_kit_hint_leave(&desc->panes, w);
}

// Lets other code select a session in the window. A null record or a node without an open window
// is ignored, so callers need not check. The view is set after the selection so that it ends on
// the chosen row.
void vga_tnw_sess_select(VGA_TN_SESS *sess, NB_USHORT extend, NB_USHORT range) {
  VGA_TNW_DESC *desc = sess ? window_of(sess->parent->parent) : nullptr;
  if (desc == nullptr) return;
  select_row(desc, kAccessPane, &sess->viewer, extend, range);
  vga_viewer_set_view(&sess->viewer, &sess->parent->parent->tn_sess_viewer_root);
}

// The same for an association; it also makes the association pane the selected one.
void vga_tnw_assoc_select(VGA_TN_ASSOC *assoc, NB_USHORT extend, NB_USHORT range) {
  VGA_TNW_DESC *desc = assoc ? window_of(assoc->parent) : nullptr;
  if (desc == nullptr) return;
  select_row(desc, kAssocPane, &assoc->viewer, extend, range);
  vga_viewer_set_view(&assoc->viewer, &assoc->parent->tn_assoc_viewer_root);
}

// The same for a redirection, in the redirection pane.
void vga_tnw_redirect_select(VGA_TN_REDIRECT *redirect, NB_USHORT extend, NB_USHORT range) {
  VGA_TNW_DESC *desc = redirect ? window_of(redirect->parent) : nullptr;
  if (desc == nullptr) return;
  select_row(desc, kRedirectPane, &redirect->viewer, extend, range);
  vga_viewer_set_view(&redirect->viewer, &redirect->parent->tn_redirect_viewer_root);
}

// ---------------------------------------------------------------- the window
NB_USHORT vga_display_tn_window(VGA_NODE *node) {
  // Opens the node's TN server window or raises the one it has. 0 means there was no node or the
  // dialog could not be made. The steps depend on each other: the list roots must be tied to the
  // panes and displayed before a row is selected, and the button states follow the selection.
  if (node == nullptr) return 0;
  // 1.
  if (VGA_DIALOG_DESC *open = node->gui_data.tn_window) {
    // The open window keeps its selection, its panes and a delete walk that may be running.
    vga_raise_dialog(open);
    return 1;
  }
  // 2.
  VGA_DIALOG_DESC *parent = node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
  VGA_DIALOG_DESC *dialog = nullptr;
  // Passing the node here makes it the window's parent item, which node_of reads. The widgets are
  // bound during this call, so the descriptor's widget fields are usable afterwards.
  if (!vga_get_dialog(VGA_UID_TNW, parent, node, &dialog)) return 0;
  VGA_TNW_DESC *desc = tnw(dialog);
  XtVaGetValues(dialog->main_widget, XmNbackground, &desc->background, XmNforeground, &desc->foreground, nullptr);
  desc->walk = VGA_KIT_WALK_STATE{};
  desc->pane_has_focus = 0;
  desc->single_selection = 0;
  // From here on window_of finds this window, which the arm callbacks of the rows need.
  node->gui_data.tn_window = dialog;
  // The drawing areas have X windows only after the shell is realized, and the lists are displayed
  // in them further down, before the dialog itself is shown.
  if (!XtIsRealized(dialog->shell)) XtRealizeWidget(dialog->shell);
  XtManageChild(dialog->main_widget);
  // The panes were added when the widgets were bound; their lists are the node's.
  desc->panes.background = desc->background;
  desc->panes.foreground = desc->foreground;
  // No pane is selected yet. Since -1 equals no pane number, the first select_row is sure to call
  // vga_kit_panes_select.
  desc->panes.selected = -1;
  desc->panes.pane[kAccessPane].root = &node->tn_sess_viewer_root;
  desc->panes.pane[kAssocPane].root = &node->tn_assoc_viewer_root;
  desc->panes.pane[kRedirectPane].root = &node->tn_redirect_viewer_root;
  // 3.
  for (Widget pane : {desc->access_pane, desc->assoc_pane, desc->redirect_pane}) vga_set_pane_height(pane);
  // 4.
  struct PaneRoot {
    // What one pane needs for its display: the node's list, the row to make current, and the
    // drawing area with its scroll bars.
    VGA_VIEWER_ROOT *root;
    VGA_VIEWER_ITEM *current;
    Widget draw, h, v;
  };
  // Rows made current at opening: the first session, the last association and the first
  // redirection. A null means that list has no records.
  VGA_TN_SESS *first = first_sess(node);
  VGA_TN_ASSOC *last_assoc = static_cast<VGA_TN_ASSOC *>(AVL_LAST(node->tn_assoc_tree));
  VGA_TN_REDIRECT *redirect = first_redirect(node);
  const PaneRoot roots[] = {
      {&node->tn_sess_viewer_root, first ? &first->viewer : nullptr, desc->access, desc->access_h_scroll,
       desc->access_v_scroll},
      {&node->tn_assoc_viewer_root, last_assoc ? &last_assoc->viewer : nullptr, desc->assoc, desc->assoc_h_scroll,
       desc->assoc_v_scroll},
      {&node->tn_redirect_viewer_root, redirect ? &redirect->viewer : nullptr, desc->redirect,
       desc->redirect_h_scroll, desc->redirect_v_scroll},
  };
  for (const PaneRoot &p : roots) {
    p.root->window = dialog;
    // An empty list keeps the outline_viewer it had, so the root is not left with a null written
    // here.
    if (p.current) p.root->outline_viewer = p.current;
    // The list belongs to the node and may still be displayed in another drawing area. It is taken
    // down there first, which lets the next line display it here; a list already in this drawing
    // area is left alone.
    if (p.root->displayed && p.root->draw_widget != p.draw) vga_viewer_undisplay(p.root);
    if (!p.root->displayed) vga_viewer_display_root(p.root, p.draw, p.h, p.v);
  }
  // 5.
  if (first != nullptr) {
    // Just the session list gets a selected row at opening. On a node without sessions no pane is
    // selected at this point, and the choice waits for the user.
    select_row(desc, kAccessPane, &first->viewer, 0, 0);
    vga_viewer_set_view(&first->viewer, &node->tn_sess_viewer_root);
  }
  // 6.
  vga_tnw_set_button_states(dialog);
  // 7.
  const Boolean ssl = ssl_available(node) ? True : False;
  // Both conditions are needed: an entry taken out of the menu stays insensitive even when the
  // node supports SSL. The express logon entry follows the same rule.
  XtSetSensitive(desc->menu_item_ssl, XtIsManaged(desc->menu_item_ssl) && ssl);
  XtSetSensitive(desc->menu_item_exl, XtIsManaged(desc->menu_item_exl) && ssl);
  // 8.
  const NB_USHORT title = VMSG(1314);
  vga_kit_title(dialog, title, "cs", VGA_NODE_NAME_LENGTH, node->name);
  // 9.
  vga_kit_panes_find_sashes(&desc->panes);
  // 10.
  vga_display_dialog(dialog);
  // Toolbar width and minimum height are worked out after the dialog has been displayed.
  vga_set_toolbar_width(dialog, desc->button_copy, 0);
  vga_set_minimum_height(dialog);
  return 1;
}

NB_USHORT vga_get_widgets_tn_window(VGA_DIALOG_DESC *dialog) {
  // Prepares a new window's widgets before vga_display_tn_window fills it. No node data is touched
  // here; 0 means that the widgets could not be bound.
  V0_ASSERT(dialog->dialog_id == VGA_UID_TN_WINDOW);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  // Callbacks start from the widget alone and reach the window through tnw_of, so these unbound
  // widgets need the descriptor as well.
  for (const char *name : kContextWidgets) vga_put_widget_context(dialog, name);
  VGA_TNW_DESC *desc = tnw(dialog);
  // The SLP entries stay in the layout, out of the menu in this release.
  XtUnmanageChild(desc->menu_item_slp);
  XtUnmanageChild(desc->menu_item_slp_status);
  vga_set_toolbar_icon(desc->button_add_icon, VGA_ICON_ADD, VGA_ICON_ADDINS);
  vga_set_toolbar_icon(desc->button_delete_icon, VGA_ICON_DEL, VGA_ICON_DELINS);
  vga_set_toolbar_icon(desc->button_modify_icon, VGA_ICON_ZOOM, VGA_ICON_ZOOMINS);
  vga_set_toolbar_icon(desc->button_copy_icon, VGA_ICON_COPY, VGA_ICON_COPYINS);
  vga_put_widget_pixmap(dialog, "*tnwAccessIcon", VGA_ICON_TNCLIENT);
  vga_put_widget_pixmap(dialog, "*tnwAssocIcon", VGA_ICON_TNASSOC);
  vga_put_widget_pixmap(dialog, "*tnwRedirectIcon", VGA_ICON_TNREDIRECT);
  desc->pane_has_focus = 0;
  // Tells the Motif main window which child is its message area, so that it places the bar itself.
  XtVaSetValues(dialog->main_widget, XmNmessageWindow, desc->message_bar, nullptr);
  // 80 characters of the list font by 30 lines, within the screen.
  Screen *screen = ScreenOfDisplay(gvga_display, gvga_screen);
  int width = 80 * gvga_viewer_char_width;
  int height = 30 * gvga_viewer_item_height;
  // The limit is applied to the int values, before they are narrowed to Dimension.
  if (width > WidthOfScreen(screen)) width = WidthOfScreen(screen);
  if (height > HeightOfScreen(screen)) height = HeightOfScreen(screen);
  XtVaSetValues(dialog->shell, XmNwidth, static_cast<Dimension>(width), XmNheight, static_cast<Dimension>(height),
                nullptr);
  // The kit must be initialised before panes are added, and the add order gives the panes their
  // numbers: access 0, association 1, redirection 2, as in the enumeration above.
  vga_kit_panes_init(&desc->panes, desc->paned_window, desc->message_bar, 0, 0);
  vga_kit_panes_add(&desc->panes, desc->access_pane, desc->access, nullptr);
  vga_kit_panes_add(&desc->panes, desc->assoc_pane, desc->assoc, nullptr);
  vga_kit_panes_add(&desc->panes, desc->redirect_pane, desc->redirect, nullptr);
  // Hands the kit the button update too, so that the states can be brought up to date from there.
  vga_kit_panes_add_resize_entry(dialog, &desc->panes, VMSG(1333), vga_tnw_set_button_states);
  return 1;
}

// Separates the window from its node. It does not look at the forced argument and returns 1 on
// each path, so it does not hold up a close.
NB_USHORT vga_tnw_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT) {
  VGA_TNW_DESC *desc = tnw(dialog);
  if (desc == nullptr) return 1;
  if (VGA_NODE *node = node_of(desc)) {
    for (VGA_VIEWER_ROOT *root : {&node->tn_sess_viewer_root, &node->tn_assoc_viewer_root,
                                  &node->tn_redirect_viewer_root}) {
      // The lists live in the node and outlast the window, so they must let go of its drawing
      // areas and scroll bars before those are gone.
      if (root->displayed) vga_viewer_undisplay(root);
      // Cleared only if it still names this window; the slot in the node gets the same test.
      if (root->window == dialog) root->window = nullptr;
    }
    if (node->gui_data.tn_window == dialog) node->gui_data.tn_window = nullptr;
  }
  // After this node_of gives null, so a late callback, or the answer to a delete still
  // outstanding, leaves the node alone.
  desc->common.parent_item = nullptr;
  desc->walk = VGA_KIT_WALK_STATE{};
  return 1;
}

// ---------------------------------------------------------------- install
namespace {
// Procedures that the layout can refer to by name. One missing here could not be found from the
// layout, and the count checked below must change with the table.
const VGA_CALLBACK_ROW gvga_tnw_callbacks[] = {
    VGA_CB(vga_tnw_add),          VGA_CB(vga_tnw_delete),         VGA_CB(vga_tnw_modify),
    VGA_CB(vga_tnw_copy),         VGA_CB(vga_tnw_adv),            VGA_CB(vga_tnw_express_logon),
    VGA_CB(vga_tnw_slp),          VGA_CB(vga_tnw_slp_status),     VGA_CB(vga_tnw_ssl),
    VGA_CB(vga_tnw_select_buttons), VGA_CB(vga_tnw_select_access_pane), VGA_CB(vga_tnw_select_assoc_pane),
    VGA_CB(vga_tnw_select_redirect_pane), VGA_CB(vga_tnw_disarm)};
// Enter and leave are actions, not callbacks: they are started by translations and take the event
// and string parameters of an Xt action.
const XtActionsRec gvga_tnw_actions[] = {
    {const_cast<String>("vga_tnw_enter_button"), vga_tnw_enter_button},
    {const_cast<String>("vga_tnw_leave_button"), vga_tnw_leave_button},
};
static_assert(sizeof gvga_tnw_callbacks / sizeof gvga_tnw_callbacks[0] == 14, "14 callbacks");
}  // namespace

void vga_install_tn_window() {
  // Registers what the rest of the program needs to reach this window: the dialog row, the walk
  // state, the descriptions of its row kinds and the open procedure. It has to run before the
  // window is first asked for.
  VGA_DIALOG_ROW row = vga_dialog_row<VGA_TNW_DESC>(VGA_UID_TNW, vga_get_widgets_tn_window, vga_tnw_close_proc,
                                                    gvga_tnw_callbacks, gvga_tnw_actions);
  vga_install_dialog_row(row);
  vga_kit_walk_register(VGA_UID_TNW, walk_state);
  // text, icon, show icon, arm, disarm, act, drag, decor, buttons, expands, level, no_expand_space
  gvga_viewer_desc[VGA_VIEWER_TN_SESS] =
      VGA_VIEWER_DESC{vga_create_tn_sess_viewer_text, sess_icon, 1, sess_arm, vga_tnw_disarm, sess_act, no_drag,
                      nullptr, vga_tnw_set_button_states, 0, 0, 0};
  // Title rows have no arm, disarm or activate entry, so pressing one neither selects nor opens
  // anything; they have a decoration procedure for the underline instead.
  gvga_viewer_desc[VGA_VIEWER_TN_SESS_TITLE] = VGA_VIEWER_DESC{
      sess_title_text, title_icon, 1, nullptr, nullptr, nullptr, nullptr, sess_title_decor, nullptr, 0, 0, 0};
  // The entries are positional, in the order given above the first description. Record rows fill
  // the arm, act and button entries and leave the decoration null.
  gvga_viewer_desc[VGA_VIEWER_TN_ASSOC] =
      VGA_VIEWER_DESC{vga_create_tn_assoc_viewer_text, assoc_icon, 1, assoc_arm, vga_tnw_disarm, assoc_act,
                      no_drag, nullptr, vga_tnw_set_button_states, 0, 0, 0};
  gvga_viewer_desc[VGA_VIEWER_TN_ASSOC_TITLE] = VGA_VIEWER_DESC{
      assoc_title_text, title_icon, 1, nullptr, nullptr, nullptr, nullptr, assoc_title_decor, nullptr, 0, 0, 0};
  gvga_viewer_desc[VGA_VIEWER_TN_REDIRECT] =
      VGA_VIEWER_DESC{vga_create_tn_redirect_viewer_text, redirect_icon, 1, redirect_arm, vga_tnw_disarm,
                      redirect_act, no_drag, nullptr, vga_tnw_set_button_states, 0, 0, 0};
  gvga_viewer_desc[VGA_VIEWER_TN_REDIRECT_TITLE] = VGA_VIEWER_DESC{
      redirect_title_text, title_icon, 1, nullptr, nullptr, nullptr, nullptr, redirect_title_decor, nullptr, 0, 0, 0};
  // Links the open request to open_request, so other windows can open this one without calling it
  // directly.
  vga_set_open_proc(VGA_NODEW_OPEN_TN_WINDOW, open_request);
}
