// The Mistra window (vgamisw.h), on the list-window kit.
#include "vga/services/vgamisw.h"

#include <Xm/DrawnB.h>
#include <Xm/MainW.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <cstdlib>
#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbqs.h"
#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgakitw.h"
#include "vga/frame/vgautil.h"
#include "vga/frame/vgaview.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vganofqy.h"
#include "vga/windows/vganodecm.h"

namespace {
using E = VGA_MISTRA_SESS_ENTRY;
// Shows a node's Mistra sessions, one window per node, and lets the user open or delete the node's
// APPC/IP defaults. The dialog reaches its node through common.parent_item and the node reaches
// the dialog through gui_data.mistra_window; closing clears both links. The session list is the
// node's own viewer root, attached while the window is open. A delete goes from the menu to a
// question, from there to the verb, and its completion updates the store. The row types, callbacks
// and open request must be installed before the window is requested.
constexpr int kLuLen = 17;

struct VGA_MISW_DESC {
  VGA_DIALOG_DESC common;  // common.parent_item: the node
  Widget menu_item_add_appcip_defaults, menu_item_del_appcip_defaults;
  Widget paned_window, appcip_sess_pane, appcip_sess, appcip_sess_h_scroll, appcip_sess_v_scroll;
  Widget appcip_sess_help, appcip_add_defaults, appcip_del_defaults, message_bar;
  VGA_KIT_PANES panes;  // the one pane: selected_pane, background and foreground
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_MISW_DESC, menu_item_add_appcip_defaults, "MenuAddAppcIpButton"),
    VGA_BIND(VGA_MISW_DESC, menu_item_del_appcip_defaults, "MenuDelAppcIpButton"),
    VGA_BIND(VGA_MISW_DESC, paned_window, "Panes"),
    VGA_BIND(VGA_MISW_DESC, appcip_sess_pane, "AppcIpSessForm"),
    VGA_BIND(VGA_MISW_DESC, appcip_sess, "AppcIpSessDrawArea"),
    VGA_BIND(VGA_MISW_DESC, appcip_sess_h_scroll, "AppcIpSessHScrollBar"),
    VGA_BIND(VGA_MISW_DESC, appcip_sess_v_scroll, "AppcIpSessVScrollBar"),
    VGA_BIND(VGA_MISW_DESC, appcip_sess_help, "AppcIpSessKey"),
    VGA_BIND(VGA_MISW_DESC, appcip_add_defaults, "AppcIpSessAddDefaults"),
    VGA_BIND(VGA_MISW_DESC, appcip_del_defaults, "AppcIpSessDelDefaults"),
    VGA_BIND(VGA_MISW_DESC, message_bar, "MessageBar"),
};

// Widgets given only the descriptor as user data.
const char *const kContextWidgets[] = {"*miswMenuClose", "*miswMenuHelpAbout", "*miswAppcIpSessLabel"};

// Accepts null, so callers can pass a node's window pointer straight in without testing whether
// the window is open.
VGA_MISW_DESC *misw(VGA_DIALOG_DESC *dialog) {
  return dialog ? vga_dialog_cast<VGA_MISW_DESC>(dialog, VGA_UID_MISW) : nullptr;
}
// Null for a null widget, for one without a descriptor and for one that belongs to another dialog;
// the callbacks below rely on this as their only check of the widget.
VGA_MISW_DESC *misw_of(Widget w) {
  VGA_DIALOG_DESC *d = w ? vga_widget_desc(w) : nullptr;
  return d != nullptr && d->dialog_id == VGA_UID_MISW ? misw(d) : nullptr;
}
// Null once the window has been closed, because the close routine clears parent_item.
VGA_NODE *node_of(VGA_MISW_DESC *desc) { return desc ? static_cast<VGA_NODE *>(desc->common.parent_item) : nullptr; }

// The first session in the order tree, or null when there is no node or the tree is empty.
VGA_MISTRA_APPCIP_SESS *first_sess(VGA_NODE *node) {
  return node ? static_cast<VGA_MISTRA_APPCIP_SESS *>(AVL_FIRST(node->mistra_sess_order_tree)) : nullptr;
}

// Both results are set to 0 before anything is tested, so a call without an event gives a plain
// selection.
void press_modifiers(void *call_data, NB_USHORT *extend, NB_USHORT *range) {
  *extend = 0;
  *range = 0;
  auto *cb = static_cast<XmDrawnButtonCallbackStruct *>(call_data);
  if (cb == nullptr || cb->event == nullptr) return;
  unsigned int state = 0;
  // The modifier state sits in a different union member for button and key events; for other event
  // types it stays 0.
  if (cb->event->type == ButtonPress || cb->event->type == ButtonRelease) state = cb->event->xbutton.state;
  if (cb->event->type == KeyPress || cb->event->type == KeyRelease) state = cb->event->xkey.state;
  *extend = (state & ControlMask) ? 1 : 0;
  *range = (state & ShiftMask) ? 1 : 0;
}

// The state texts by state: 0 Reset ... 14 Reset pending.
constexpr NB_USHORT kStateMessages[15] = {VMSG(33), VMSG(34), VMSG(35), VMSG(40), VMSG(36),
                                          VMSG(39), VMSG(39), VMSG(38), VMSG(46), VMSG(37),
                                          VMSG(41), VMSG(42), VMSG(43), VMSG(44), VMSG(45)};

// Unlike a domain-wide window, this one needs the node that the request carries; a null node makes
// the display routine return 0.
NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) { return vga_display_mistra_window(request.node); }

int title_icon(void *) { return VGA_ICON_BLANK; }
int sess_icon(void *) { return VGA_ICON_APPCIP; }
void title_decor(void *data, VGA_VIEWER_WIDGET widget, int x, int y, struct _XGC *gc) {
  vga_misw_appcip_sess_title_decor_cb(data, widget, x, y, gc);
}
}  // namespace

// ---------------------------------------------------------------- rows
NB_USHORT vga_misw_state_message(NB_UCHAR state) { return state < 15 ? kStateMessages[state] : 0; }

// Bytes 1 to 4 decide whether there is an address: if all four are 0 the text stays empty and the
// port is not shown, whatever its value. The caller must supply at least those 5 bytes.
void vga_misw_format_address(char *out, std::size_t out_size, const unsigned char *address, NB_USHORT port) {
  // With no room there is not even space for the NUL written next.
  if (out_size == 0) return;
  out[0] = '\0';
  if (address[1] == 0 && address[2] == 0 && address[3] == 0 && address[4] == 0) return;
  vga_format_ip_addr_port(out, out_size, address, port);
}

int vga_create_appcip_sess_title_viewer_text(void *data, char *text) {
  const VGA_NODE *node = static_cast<const VGA_NODE *>(data);
  // The title tells whether the node has defaults, so the row has to be redrawn when
  // mistra_defaults appears or goes. A null node gets the text for no defaults.
  const NB_USHORT message = node != nullptr && node->mistra_defaults != nullptr ? VMSG(70) : VMSG(68);
  vga_print_msg(text, VGA_VIEWER_TEXT_BUFFER_SIZE, vga_msg(message), "");
  text[VGA_VIEWER_MAX_TEXT_LENGTH] = '\0';
  return static_cast<int>(std::strlen(text));
}

int vga_create_appcip_sess_viewer_text(void *data, char *text) {
  const VGA_MISTRA_APPCIP_SESS *sess = static_cast<const VGA_MISTRA_APPCIP_SESS *>(data);
  const unsigned char *e = sess->vcb;
  const NB_USHORT state = vga_misw_state_message(E::state::get(e));
  // An unknown state is reported here, but the row is still built, with an empty state text.
  V0_ASSERT(state != 0);
  char local[64], remote[64];
  vga_misw_format_address(local, sizeof local, E::local_address::ptr(e), E::local_port::get(e));
  vga_misw_format_address(remote, sizeof remote, E::remote_address::ptr(e), E::remote_port::get(e));
  // The two LU names are passed with their length of 17, so they need no NUL; the state and the
  // two addresses are ordinary strings.
  vga_print_msg(text, VGA_VIEWER_TEXT_BUFFER_SIZE, vga_msg(VMSG(69)), "s ea ea s s", state ? vga_msg(state) : "",
                kLuLen, reinterpret_cast<const char *>(E::local_lu_name::ptr(e)), kLuLen,
                reinterpret_cast<const char *>(E::partner_lu_name::ptr(e)), local, remote);
  text[VGA_VIEWER_MAX_TEXT_LENGTH] = '\0';
  return static_cast<int>(std::strlen(text));
}

// Adds the underline only when defaults exist, the same condition under which the title text uses
// VMSG(70).
void vga_misw_appcip_sess_title_decor_cb(void *data, Widget, int x, int y, struct _XGC *) {
  VGA_NODE *node = static_cast<VGA_NODE *>(data);
  if (node == nullptr || node->mistra_defaults == nullptr) return;
  vga_viewer_add_underline(&node->mistra_viewer_root, &node->mistra_sess_title, x, y, vga_msg(VMSG(71)));
}

// Makes the session pane the selected one, then selects the row with the modifiers of the press.
// The row finds its node through sess->parent, so one without a parent is ignored. No button
// states follow, as this window's buttons do not depend on the selection.
void vga_misw_appcip_sess_arm_cb(void *data, void *call_data) {
  VGA_MISTRA_APPCIP_SESS *sess = static_cast<VGA_MISTRA_APPCIP_SESS *>(data);
  if (sess == nullptr || sess->parent == nullptr) return;
  VGA_NODE *node = sess->parent;
  if (VGA_MISW_DESC *desc = misw(node->gui_data.mistra_window)) vga_kit_panes_select(&desc->panes, 0);
  NB_USHORT extend = 0, range = 0;
  press_modifiers(call_data, &extend, &range);
  vga_viewer_select(&sess->viewer, &node->mistra_viewer_root, extend, range, 0, 0);
}

// Releasing has nothing to update here, but the routine is named both in the callback table and in
// the session row's description, so it has to exist.
void vga_misw_disarm(Widget, XtPointer, XtPointer) {}

// ---------------------------------------------------------------- message bar
void vga_misw_enter_button(Widget w, XEvent *, String *, Cardinal *) {
  VGA_MISW_DESC *desc = misw_of(w);
  if (desc == nullptr) return;
  // Stays 0 for a widget that is none of the three buttons, and is passed on like that.
  NB_USHORT message = 0;
  if (w == desc->appcip_sess_help) message = VMSG(51);
  if (w == desc->appcip_add_defaults) message = VMSG(49);
  if (w == desc->appcip_del_defaults) message = VMSG(55);
  vga_kit_hint_enter_args(&desc->panes, w, message, "");
}

void vga_misw_leave_button(Widget w, XEvent *, String *, Cardinal *) {
  // Passes the same widget as the enter routine, so the kit can match the two.
  if (VGA_MISW_DESC *desc = misw_of(w)) vga_kit_hint_leave(&desc->panes, w);
}

// ---------------------------------------------------------------- the defaults
void vga_misw_add_appcip_defaults(Widget w, XtPointer, XtPointer) {
  VGA_MISW_DESC *desc = misw_of(w);
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) return;
  // Refused only when the node is not stopped and has no defaults. A stopped node may get new
  // ones, and a node that already has them may open the dialog in any state.
  if (node->node_state != VGA_NODE_STATE_STOPPED && node->mistra_defaults == nullptr) {
    vga_display_info_dialog(&desc->common, VMSG(73), "misw", nullptr, 0, "");
    return;
  }
  // The dialog is opened through a request, so this code needs to know only the request code and
  // the node.
  VGA_NODEW_OPEN_REQUEST request{};
  request.what = VGA_NODEW_OPEN_MISTRA_APPCIP_DEFAULTS;
  request.node = node;
  vga_open_request(request);
}

// Does nothing without defaults, and tells the user so when the node is not stopped; only a
// stopped node with defaults gets as far as the question.
void vga_misw_del_appcip_defaults(Widget w, XtPointer, XtPointer) {
  VGA_MISW_DESC *desc = misw_of(w);
  VGA_NODE *node = node_of(desc);
  if (node == nullptr || node->mistra_defaults == nullptr) return;
  if (node->node_state != VGA_NODE_STATE_STOPPED) {
    vga_display_info_dialog(&desc->common, VMSG(75), "misw", nullptr, 0, "");
    return;
  }
  // The question carries the node's handle, not its address. The answer looks the handle up again,
  // so it notices a node that has gone in the meantime.
  vga_display_confirm_dialog(&desc->common, VMSG(78), "confirmdelappcipdflts", vga_del_appcip_defaults_confirm_cb,
                             node->corr, 0, 0, "cs", static_cast<int>(VGA_NODE_NAME_LENGTH), node->name);
}

// The question box stays up while the delete runs; its completion closes it.
void vga_del_appcip_defaults_confirm_cb(VGA_DIALOG_DESC *window, NB_ULONG value, NB_USHORT answer) {
  VGA_NODE *node = vga_kit_record<VGA_NODE>(value);
  // Any answer but OK, like a node that is no longer found, just closes the box.
  if (node == nullptr || answer != VGA_ANSWER_OK) {
    vga_close_confirm_dialog(window);
    return;
  }
  // If the verb could not be issued, the completion cannot be left to close the box, so it is
  // closed here and the fatal exit code set.
  if (!vga_issue_del_mistra_appcip_defaults(node, node->corr, vga_del_appcip_defaults_cb)) {
    vga_close_confirm_dialog(window);
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
  }
}

// Runs when the verb is answered, by which time the node or its window may have gone. A missing
// node ends it; a missing window only means there is no question box to close and that an error
// needs another parent.
void vga_del_appcip_defaults_cb(VGA_WORK *work) {
  const VERB_CONTROL_BLOCK *head = static_cast<const VERB_CONTROL_BLOCK *>(work->vcb);
  V0_ASSERT(head->opcode == NAP_DELETE_MISTRA_APPCIP_DEFAULTS);
  VGA_NODE *node = vga_kit_record<VGA_NODE>(work->corr);
  if (node == nullptr) return;
  VGA_DIALOG_DESC *window = node->gui_data.mistra_window;
  if (window != nullptr) vga_close_confirm_dialog(window);
  if (head->primary_rc != NAP_OK) {
    const char *help_key = nullptr;
    // The message text is allocated for the caller and must be freed below, after the error dialog
    // has been made from it.
    char *text = vga_get_verb_error_message(head->opcode, head->primary_rc, head->secondary_rc, &help_key);
    if (text) {
      // Falls back to the node's own box parent when the window was closed while the verb ran.
      VGA_DIALOG_DESC *over = window ? window : vga_node_box_parent(node);
      vga_display_error_dialog(over, VMSG(167), help_key ? help_key : "misw", nullptr, 0, "s", text);
      std::free(text);
    }
    // Leaves before the store is touched, so after a failed delete the node keeps its defaults.
    return;
  }
  // The title row follows the store.
  vga_process_del_mistra_appcip_defaults(work, node);
}

// ---------------------------------------------------------------- the window
VGA_DIALOG_DESC *vga_mistra_window_of(VGA_NODE *node) { return node ? node->gui_data.mistra_window : nullptr; }

NB_USHORT vga_display_mistra_window(VGA_NODE *node) {
  if (node == nullptr) return 0;
  // 1.
  if (VGA_DIALOG_DESC *open = node->gui_data.mistra_window) {
    vga_raise_dialog(open);
    return 1;
  }
  // The window belongs to the node's window if that is open, otherwise to the main dialog.
  VGA_DIALOG_DESC *parent = node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
  VGA_DIALOG_DESC *dialog = nullptr;
  if (!vga_get_dialog(VGA_UID_MISW, parent, node, &dialog)) return 0;
  VGA_MISW_DESC *desc = misw(dialog);
  if (desc == nullptr) return 0;
  // 2.
  Pixel background = 0, foreground = 0;
  XtVaGetValues(dialog->main_widget, XmNbackground, &background, XmNforeground, &foreground, nullptr);
  // The pane set is initialised before its one pane is added; that pane becomes number 0, the
  // number used in the select calls.
  vga_kit_panes_init(&desc->panes, desc->paned_window, desc->message_bar, background, foreground);
  vga_kit_panes_add(&desc->panes, desc->appcip_sess_pane, desc->appcip_sess, &node->mistra_viewer_root);
  node->gui_data.mistra_window = dialog;
  // The panes and the drawing area need their X windows before heights are measured and the list
  // is drawn.
  if (!XtIsRealized(dialog->shell)) XtRealizeWidget(dialog->shell);
  XtManageChild(dialog->main_widget);
  // Kept for the end of the routine, where it goes into the height of the whole window.
  const int pane_minimum = vga_set_pane_height(desc->appcip_sess_pane);
  // 3.
  VGA_VIEWER_ROOT *root = &node->mistra_viewer_root;
  VGA_MISTRA_APPCIP_SESS *first = first_sess(node);
  root->window = dialog;
  // Points the root at the first session's row. With no sessions outline_viewer is left as it was.
  if (first != nullptr) root->outline_viewer = &first->viewer;
  // The root can be attached to one drawing area at a time. If it is still in another, it is
  // detached so that the next line attaches it to this one.
  if (root->displayed && root->draw_widget != desc->appcip_sess) vga_viewer_undisplay(root);
  if (!root->displayed) vga_viewer_display_root(root, desc->appcip_sess, desc->appcip_sess_h_scroll, desc->appcip_sess_v_scroll);
  // The first session is selected alone and the view set to it, which works only after the root is
  // displayed. An empty list skips all three steps.
  if (first != nullptr) {
    vga_kit_panes_select(&desc->panes, 0);
    vga_viewer_select(&first->viewer, root, 0, 0, 0, 0);
    vga_viewer_set_view(&first->viewer, root);
  }
  // 4.
  vga_kit_title(dialog, VMSG(32), "cs", static_cast<int>(VGA_NODE_NAME_LENGTH), node->name);
  XmTextFieldSetString(desc->message_bar, const_cast<char *>(""));
  vga_display_dialog(dialog);
  Widget menu_bar = nullptr;
  XtVaGetValues(dialog->main_widget, XmNmenuBar, &menu_bar, nullptr);
  // The height is worked out from the menu bar, the message bar and the pane minimum, so it is
  // left alone when the main window has no menu bar.
  if (menu_bar != nullptr) vga_set_window_height(dialog, menu_bar, desc->message_bar, pane_minimum);
  return 1;
}

NB_USHORT vga_get_widgets_mistra_window(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_MISTRA_WINDOW);
  // A failed binding ends the routine with 0 before any descriptor field is used.
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  for (const char *name : kContextWidgets) vga_put_widget_context(dialog, name);
  VGA_MISW_DESC *desc = misw(dialog);
  vga_put_widget_pixmap(dialog, "*miswAppcIpSessKey", VGA_ICON_KEY);
  vga_put_widget_pixmap(dialog, "*miswAppcIpSessAddDefaults", VGA_ICON_ADDDFLT);
  vga_put_widget_pixmap(dialog, "*miswAppcIpSessDelDefaults", VGA_ICON_DELDFLT);
  desc->panes = VGA_KIT_PANES{};
  // No pane is selected yet; 0 would already mean the session pane.
  desc->panes.selected = -1;
  // The web help entries and their separator are kept only if at least one of the two flags is
  // set. A name that is not found is passed over.
  if (!gvga_corvel && !gvga_sarnet) {
    for (const char *name : {"*miswMenuHelpSepWeb", "*miswMenuHelpWeb1", "*miswMenuHelpWeb2"}) {
      if (Widget w = vga_find_widget(dialog, name)) XtUnmanageChild(w);
    }
  }
  XtVaSetValues(dialog->main_widget, XmNmessageWindow, desc->message_bar, nullptr);
  // 100 characters of the list font by 25 lines, within the screen.
  Screen *screen = ScreenOfDisplay(gvga_display, gvga_screen);
  // With characters 9 pixels wide this asks for 900 pixels; on a screen 800 wide the test below
  // brings it down to 800.
  int width = 100 * gvga_viewer_char_width;
  int height = 25 * gvga_viewer_item_height;
  if (width > WidthOfScreen(screen)) width = WidthOfScreen(screen);
  if (height > HeightOfScreen(screen)) height = HeightOfScreen(screen);
  XtVaSetValues(dialog->shell, XmNwidth, static_cast<Dimension>(width), XmNheight, static_cast<Dimension>(height),
                nullptr);
  return 1;
}

// Unties window and node in both directions and returns 1 on each path, so closing is not refused.
// The node and its session list live on.
NB_USHORT vga_misw_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT) {
  VGA_MISW_DESC *desc = misw(dialog);
  if (desc == nullptr) return 1;
  if (VGA_NODE *node = node_of(desc)) {
    VGA_VIEWER_ROOT *root = &node->mistra_viewer_root;
    // Both this test and the next two compare before clearing, so links that already point to
    // another window are not broken.
    if (root->displayed && root->draw_widget == desc->appcip_sess) vga_viewer_undisplay(root);
    if (root->window == dialog) root->window = nullptr;
    if (node->gui_data.mistra_window == dialog) node->gui_data.mistra_window = nullptr;
  }
  // From here node_of returns null, so a late callback on this dialog does nothing to the node.
  desc->common.parent_item = nullptr;
  return 1;
}

// ---------------------------------------------------------------- install
namespace {
const VGA_CALLBACK_ROW gvga_misw_callbacks[] = {VGA_CB(vga_misw_add_appcip_defaults),
                                                VGA_CB(vga_misw_del_appcip_defaults), VGA_CB(vga_misw_disarm)};
// Entering and leaving a button are Xt actions, not callbacks, so they are registered by name for
// use in translations.
const XtActionsRec gvga_misw_actions[] = {
    {const_cast<String>("vga_misw_enter_button"), vga_misw_enter_button},
    {const_cast<String>("vga_misw_leave_button"), vga_misw_leave_button},
};
}  // namespace

// Ties the dialog, its two row types and the open request to the routines above. The descriptions
// are positional, so a routine in the wrong place would be called for another event.
void vga_install_mistra_window() {
  vga_install_dialog_row(vga_dialog_row<VGA_MISW_DESC>(VGA_UID_MISW, vga_get_widgets_mistra_window,
                                                       vga_misw_close_proc, gvga_misw_callbacks, gvga_misw_actions));
  // text, icon, show icon, arm, disarm, act, drag, decor, buttons, expands, level, no_expand_space
  gvga_viewer_desc[VGA_VIEWER_APPCIP_TITLE] = VGA_VIEWER_DESC{
      vga_create_appcip_sess_title_viewer_text, title_icon, 1, nullptr, nullptr, nullptr, nullptr, title_decor,
      nullptr, 0, 0, 0};
  // Session rows have an arm routine but no act routine, so a double click opens nothing; title
  // rows have neither.
  gvga_viewer_desc[VGA_VIEWER_APPCIP] =
      VGA_VIEWER_DESC{vga_create_appcip_sess_viewer_text, sess_icon, 1, vga_misw_appcip_sess_arm_cb,
                      vga_misw_disarm, nullptr, nullptr, nullptr, nullptr,
                      0, 0, 0};
  vga_set_open_proc(VGA_NODEW_OPEN_MISTRA_WINDOW, open_request);
}
