// The HPR window (vgahprw.h).
//
// One refresh cycle runs per open window: the first page is asked for with
// every connection of the node marked unconfirmed, each page that says more
// follow asks for the next, and after the last page the connections still
// unconfirmed have ended.  The next cycle starts 5 seconds later, from a
// single timer of the window that its close removes; the close also drops
// the window's queries still outstanding, so a window opened again starts
// one cycle of its own.
#include "vga/windows/vgahprw.h"

#include <Xm/DrawnB.h>
#include <Xm/Xm.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbms.h"
#include "nof/vgavcbqc.h"
#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgaview.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofbdc.h"
#include "vga/verbs/vganofqy.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vgartpd.h"

namespace {
using E = VGA_RTP_CONN_ENTRY;
using PS = VGA_PATH_SWITCH_LAYOUT;

// The common part stands first so that a VGA_DIALOG_DESC pointer and a pointer to this record can
// be turned into each other. vga_install_hpr_window registers the record's size with the dialog
// row.
struct VGA_HPRW_DESC {
  VGA_DIALOG_DESC common;
  Widget rtp_conns, h_scroll, v_scroll, button_status, button_path_switch, button_help, button_done, window_form;
  Widget buttons_form, header;
  Pixel background, foreground;
  // Repeats the Status button's state, because vga_hprw_status is also registered in the dialog
  // row and can be reached without the button.
  NB_USHORT status_allowed;
  NB_USHORT list_focused;  // the window form shows that the list has the focus
  VGA_KIT_TIMER timer;     // the next refresh cycle
  // Set from the press of the button until the walk ends, fails or the window closes. It blocks a
  // second walk, and answers that come while it is 0 are ignored.
  NB_USHORT switching;     // a path switch walk runs
  // While set, the walk ends without the closing message 298, since box 300 has already been
  // shown.
  NB_USHORT walk_lost;     // a connection of the walk ended before its answer (box 300 shown)
};

// Ties each widget field to its name in the window; vga_get_widgets_hpr_window fails if the
// binding does.
const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_HPRW_DESC, rtp_conns, "DrawArea"),
    VGA_BIND(VGA_HPRW_DESC, h_scroll, "HScrollBar"),
    VGA_BIND(VGA_HPRW_DESC, v_scroll, "VScrollBar"),
    VGA_BIND(VGA_HPRW_DESC, button_status, "StatusButton"),
    VGA_BIND(VGA_HPRW_DESC, button_path_switch, "PathSwitchButton"),
    VGA_BIND(VGA_HPRW_DESC, button_help, "HelpButton"),
    VGA_BIND(VGA_HPRW_DESC, button_done, "DoneButton"),
    VGA_BIND(VGA_HPRW_DESC, window_form, "WindowForm"),
    VGA_BIND(VGA_HPRW_DESC, buttons_form, "ButtonsForm"),
    VGA_BIND(VGA_HPRW_DESC, header, "Header"),
};

// The window form in the given colours, with its title row; the list itself
// keeps the window's colours, so that its lines stay readable.
void paint_window_form(VGA_HPRW_DESC *desc, Pixel background, Pixel foreground) {
  XtVaSetValues(desc->window_form, XmNbackground, background, XmNforeground, foreground, nullptr);
  vga_set_colours(desc->header, background, foreground);
}

// Null passes through, so callers can hand in node->gui_data.hpr_window as it is and test the
// result once.
VGA_HPRW_DESC *hprw(VGA_DIALOG_DESC *dialog) {
  return dialog ? vga_dialog_cast<VGA_HPRW_DESC>(dialog, VGA_UID_HPRW) : nullptr;
}
// The cast holds because vga_display_hpr_window opens the dialog with the node as its item.
VGA_NODE *node_of(VGA_HPRW_DESC *desc) { return static_cast<VGA_NODE *>(desc->common.parent_item); }
// Timers and queries carry the node's handle instead of its address, so a callback that comes
// after the node has gone gets null here and stops.
VGA_NODE *node_of_handle(NB_ULONG handle) { return vga_kit_record<VGA_NODE>(handle); }

// The node whose NOF target this is, or null.
VGA_NODE *node_of_target(NB_ULONG target) {
  // Target 0 stands for no target and matches no node, even one whose own nof_target is 0.
  if (gvga_system == nullptr || target == 0) return nullptr;
  for (VGA_NODE *n = static_cast<VGA_NODE *>(AVL_FIRST(gvga_system->node_tree)); n;
       n = static_cast<VGA_NODE *>(ntl_avl_next(&n->leaf))) {
    if (n->nof_target == target) return n;
  }
  return nullptr;
}

// Walks the tree sorted by name, the order that conn_after and the path switch walk rely on. The
// order tree used in visit_connections is a separate one.
VGA_RTP_CONN *first_conn(VGA_NODE *node) { return static_cast<VGA_RTP_CONN *>(AVL_FIRST(node->rtp_conn_tree)); }
VGA_RTP_CONN *next_conn(VGA_RTP_CONN *conn) { return static_cast<VGA_RTP_CONN *>(ntl_avl_next(&conn->leaf)); }

// The first connection whose name comes after name8, in the order of names.
VGA_RTP_CONN *conn_after(VGA_NODE *node, const unsigned char *name8) {
  // The name itself need not be in the tree any more: with A, C and D left, a search after B gives
  // C. The compare covers all 8 bytes, as the names have a fixed length.
  for (VGA_RTP_CONN *c = first_conn(node); c; c = next_conn(c)) {
    if (std::memcmp(E::rtp_name::ptr(c->vcb), name8, 8) > 0) return c;
  }
  return nullptr;
}

// The press's modifiers: Control extends the selection, Shift selects a range.
void press_modifiers(void *call_data, NB_USHORT *extend, NB_USHORT *range) {
  *extend = 0;
  *range = 0;
  auto *cb = static_cast<XmDrawnButtonCallbackStruct *>(call_data);
  // Without an event both flags stay 0, which makes it a plain selection.
  if (cb == nullptr || cb->event == nullptr) return;
  // Button and key events keep the modifier state in different members of the event union, so the
  // type decides which is read. Other event types leave it 0.
  unsigned int state = 0;
  if (cb->event->type == ButtonPress || cb->event->type == ButtonRelease) state = cb->event->xbutton.state;
  if (cb->event->type == KeyPress || cb->event->type == KeyRelease) state = cb->event->xkey.state;
  *extend = (state & ControlMask) ? 1 : 0;
  *range = (state & ShiftMask) ? 1 : 0;
}

// The error box of a failed query or verb: its error text in message 167.
void verb_failure_box(VGA_DIALOG_DESC *over, const void *vcb, const char *help_key_default) {
  const VERB_CONTROL_BLOCK *head = static_cast<const VERB_CONTROL_BLOCK *>(vcb);
  const char *help_key = nullptr;
  // The text belongs to this function and is freed after the box is shown. If there is no text, no
  // box appears. The help key found with the text goes before the caller's default.
  char *text = vga_get_verb_error_message(head->opcode, head->primary_rc, head->secondary_rc, &help_key);
  if (text) {
    vga_display_error_dialog(over, VMSG(167), help_key ? help_key : help_key_default, nullptr, 0, "s", text);
    std::free(text);
  }
}

// The cycle's last page has come: the connections not reported have ended,
// the others are redrawn and their dialogs brought up to date.
void visit_connections(VGA_NODE *node) {
  VGA_VIEWER_ROOT *root = &node->hpr_viewer_root;
  VGA_RTP_CONN *conn = static_cast<VGA_RTP_CONN *>(AVL_FIRST(node->rtp_conn_order_tree));
  while (conn) {
    // Read before the body runs, because an ended connection is deleted there and its leaf can no
    // longer be followed.
    VGA_RTP_CONN *next = static_cast<VGA_RTP_CONN *>(ntl_avl_next(&conn->order_leaf));
    // The mark was set at the start of the cycle, so one still standing means that no page
    // reported this connection.
    if (conn->check_mark) {
      // The open dialog is updated while the record still exists; the deletion comes after it.
      if (conn->gui_data.dialog) vga_update_rtp_conn_status_dialog(conn, 0, 0);
      vga_delete_vga_rtp_conn(conn, 1);
    } else {
      // A connection filed under a new record finds its open dialog again.
      if (conn->gui_data.dialog == nullptr) {
        if (VGA_DIALOG_DESC *d = vga_rtpd_detached_dialog(node, E::rtp_name::ptr(conn->vcb))) vga_rtpd_attach(d, conn);
      }
      if (root->displayed) vga_update_viewer(root, &conn->viewer);
      if (conn->gui_data.dialog) vga_update_rtp_conn_status_dialog(conn, 1, 0);
    }
    conn = next;
  }
}

// Called once an answer has been dealt with, so the 5 seconds run from the end of one cycle to the
// start of the next and cycles cannot overlap.
void arm_next_cycle(VGA_HPRW_DESC *desc, VGA_NODE *node) {
  vga_kit_timer_start(&desc->timer, VGA_HPRW_REFRESH_MS, vga_hprw_refresh, node->corr);
}

// The window's queries and path switches still queued or outstanding are
// dropped (their answers are not delivered).
void purge_queries(VGA_NODE *node) {
  // Opcode, node handle and callback together pick out this window's list queries, so other users
  // of the same verb on this target keep theirs.
  vga_purge_verb_queue(node->nof_target, NAP_QUERY_RTP_CONNECTION, nullptr, node->corr, vga_check_rtp_conn);
}
void purge_switches(VGA_NODE *node) {
  // Each switch is sent with its connection's handle, not the node's, so no single correlator
  // covers them. 0 is passed and the callback tells them apart.
  vga_purge_verb_queue(node->nof_target, NAP_PATH_SWITCH, nullptr, 0, vga_hprw_path_switch_cb);
}

// Adapts the node window's open request to vga_display_hpr_window; it is registered at the end of
// the install function.
NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) { return vga_display_hpr_window(request.node); }

void no_drag(void *, NB_USHORT, NB_USHORT) {}
}  // namespace

// ---------------------------------------------------------------- blocks
void vga_hprw_build_path_switch(unsigned char *block, const unsigned char *rtp_name8) {
  // Writes the opcode and the 8-byte name and leaves the rest of the block as the caller supplied
  // it.
  vga_vcb(block)->opcode = NAP_PATH_SWITCH;
  PS::rtp_name::set(block, rtp_name8);
}

// Returns 0 if the connection has no node, if no block can be had or if sending fails. The path
// switch walk passes that 0 up, and its callers turn it into a fatal exit.
NB_USHORT vga_issue_path_switch(VGA_RTP_CONN *conn, NB_ULONG correlator, VGA_COMPLETION_PROC completion) {
  if (conn == nullptr || conn->parent == nullptr) return 0;
  unsigned char *block = vga_new_verb(NAP_PATH_SWITCH, PS::size);
  if (block == nullptr) return 0;
  vga_hprw_build_path_switch(block, E::rtp_name::ptr(conn->vcb));
  return vga_send_verb(block, conn->parent->nof_target, correlator, completion);
}

// ---------------------------------------------------------------- item types
int vga_create_rtp_conn_viewer_text(void *data, char *text) {
  const VGA_RTP_CONN *conn = static_cast<const VGA_RTP_CONN *>(data);
  const unsigned char *e = conn->vcb;
  // The three names are fixed-length fields without a terminator, so each is passed as a length
  // and a pointer: 17, 8 and 8. The last two arguments are ordinary strings.
  vga_print_msg(text, VGA_VIEWER_TEXT_BUFFER_SIZE, vga_msg(VMSG(289)), "ea ca ea s s", 17,
                reinterpret_cast<const char *>(E::dest_name::ptr(e)), 8,
                reinterpret_cast<const char *>(E::first_hop_ls::ptr(e)), 8,
                reinterpret_cast<const char *>(E::cos_name::ptr(e)),
                vga_msg(vga_rtp_conn_type_message(E::conn_type::get(e))),
                vga_msg(vga_rtp_conn_arb_message(E::arb_mode::get(e))));
  // Cuts the line to the viewer's limit before it is measured, so the returned length is that of
  // the cut text.
  text[VGA_VIEWER_MAX_TEXT_LENGTH] = '\0';
  return static_cast<int>(std::strlen(text));
}

int vga_choose_rtp_conn_viewer_icon(void *) { return VGA_ICON_RTPCONN; }

// The press changes the selection in the node's viewer root; the button states follow from
// vga_hprw_set_button_states, which the disarm callback runs.
void vga_hprw_rtp_conn_arm_cb(void *data, void *call_data) {
  VGA_RTP_CONN *conn = static_cast<VGA_RTP_CONN *>(data);
  if (conn == nullptr || conn->parent == nullptr) return;
  NB_USHORT extend = 0, range = 0;
  press_modifiers(call_data, &extend, &range);
  vga_viewer_select(&conn->viewer, &conn->parent->hpr_viewer_root, extend, range, 0, 0);
}

void vga_hprw_rtp_conn_act_cb(void *data, void *call_data) {
  auto *cb = static_cast<XmDrawnButtonCallbackStruct *>(call_data);
  // Motif counts the clicks: the first one is left to the arm callback, which selects, and a
  // second opens the status dialog.
  if (cb == nullptr || cb->click_count == 1) return;
  vga_display_rtp_conn_status_dialog(static_cast<VGA_RTP_CONN *>(data));
}

int vga_create_rtp_conn_title_viewer_text(void *, char *text) {
  vga_print_msg(text, VGA_VIEWER_TEXT_BUFFER_SIZE, vga_msg(VMSG(287)), "");
  return static_cast<int>(std::strlen(text));
}

int vga_choose_rtp_conn_title_viewer_icon(void *) { return VGA_ICON_RTPCONN; }

void vga_rtp_conn_title_decor_cb(void *data, VGA_VIEWER_WIDGET, int x, int y, struct _XGC *) {
  VGA_NODE *node = static_cast<VGA_NODE *>(data);
  if (node == nullptr) return;
  // Adds message 288 to the title line as its underline, at the position the viewer passes in.
  vga_viewer_add_underline(&node->hpr_viewer_root, &node->rtp_conn_title, x, y, vga_msg(VMSG(288)));
}

// ---------------------------------------------------------------- buttons and focus
void vga_hprw_set_button_states(VGA_DIALOG_DESC *window) {
  // Status needs exactly one selected connection, Path Switch at least one. With none selected
  // both are off, with one both are on, and with three only Path Switch is on. A window without a
  // node counts as none.
  VGA_HPRW_DESC *desc = hprw(window);
  if (desc == nullptr) return;
  VGA_NODE *node = node_of(desc);
  const NB_LONG selected = node ? node->hpr_viewer_root.select_count : 0;
  desc->status_allowed = selected == 1 ? 1 : 0;
  XtSetSensitive(desc->button_status, selected == 1 ? True : False);
  XtSetSensitive(desc->button_path_switch, selected >= 1 ? True : False);
}

// Runs on release, when the press has already changed the selection count that the button states
// depend on.
void vga_hprw_disarm(Widget w, XtPointer, XtPointer) {
  VGA_DIALOG_DESC *dialog = vga_widget_desc(w);
  if (hprw(dialog)) vga_hprw_set_button_states(dialog);
}

// The client data is a string whose first character tells the case: 1 for focus gained, 0 for
// focus lost. Anything else is reported as an assertion.
void vga_hprw_focus(Widget w, XtPointer client_data, XtPointer) {
  VGA_HPRW_DESC *desc = hprw(vga_widget_desc(w));
  const char *val = static_cast<const char *>(client_data);
  if (desc == nullptr || val == nullptr) return;
  if (*val == '1') {
    // The list has the focus: the window form in exchanged colours.
    if (!desc->list_focused) {
      // The colours are passed the other way round here. list_focused keeps a repeated focus event
      // from painting again and has to agree with what is on the screen.
      paint_window_form(desc, desc->foreground, desc->background);
      desc->list_focused = 1;
    }
    // Moves the keyboard focus to the list on each such event, also when the colours were already
    // exchanged.
    if (desc->rtp_conns) XmProcessTraversal(desc->rtp_conns, XmTRAVERSE_CURRENT);
  } else if (*val == '0') {
    if (desc->list_focused) {
      paint_window_form(desc, desc->background, desc->foreground);
      desc->list_focused = 0;
    }
  } else {
    v0_assert(__FILE__, __LINE__, "val == '1'");
  }
}

void vga_hprw_status(Widget w, XtPointer, XtPointer) {
  VGA_HPRW_DESC *desc = hprw(vga_widget_desc(w));
  // Checked here as well as on the button, since the dialog row calls this function too.
  if (desc == nullptr || !desc->status_allowed) return;
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) return;
  NB_UCHAR type = 0;
  VGA_RTP_CONN *conn = static_cast<VGA_RTP_CONN *>(vga_viewer_get_selection(&node->hpr_viewer_root, &type));
  // The viewer returns an untyped pointer, so the type has to be confirmed before the record's
  // fields are read.
  if (conn == nullptr || type != VGA_VIEWER_RTP_CONN) return;
  if (conn->parent != node) {
    v0_assert(__FILE__, __LINE__, "rtp_conn->parent == node");
    return;
  }
  vga_display_rtp_conn_status_dialog(conn);
}

// ---------------------------------------------------------------- the window
NB_USHORT vga_display_hpr_window(VGA_NODE *node) {
  if (node == nullptr) return 0;
  if (VGA_DIALOG_DESC *open = node->gui_data.hpr_window) {
    vga_raise_dialog(open);
    return 1;
  }
  // 1.
  VGA_DIALOG_DESC *parent = node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
  VGA_DIALOG_DESC *dialog = nullptr;
  if (!vga_get_dialog(VGA_UID_HPRW, parent, node, &dialog)) return 0;
  VGA_HPRW_DESC *desc = hprw(dialog);
  // Taken before any focus change paints the form; vga_hprw_focus and the close procedure paint
  // with these two values.
  XtVaGetValues(dialog->main_widget, XmNbackground, &desc->background, XmNforeground, &desc->foreground, nullptr);
  desc->list_focused = 0;
  desc->switching = 0;
  desc->walk_lost = 0;
  desc->timer.id = 0;
  // Stored before the first query goes out, because the answer and the timer look for the window
  // here and end the cycle when they find null.
  node->gui_data.hpr_window = dialog;
  // 2.
  vga_hprw_set_button_states(dialog);
  // 3.
  VGA_VIEWER_ROOT *root = &node->hpr_viewer_root;
  root->window = dialog;
  // Puts the outline on the first line of the list, if it has one.
  if (VGA_VIEWER_ITEM *first = vga_viewer_first_line(root)) root->outline_viewer = first;
  // The viewer root belongs to the node, not to the window, so it may still be tied to another
  // drawing area. It has to be released there before it can be shown in this one.
  if (root->displayed && root->draw_widget != desc->rtp_conns) vga_viewer_undisplay(root);
  if (!root->displayed) vga_viewer_display_root(root, desc->rtp_conns, desc->h_scroll, desc->v_scroll);
  const NB_USHORT title = VMSG(301);
  vga_kit_title(dialog, title, "cs", VGA_NODE_NAME_LENGTH, node->name);
  if (!XtIsRealized(dialog->shell)) XtRealizeWidget(dialog->shell);
  vga_display_dialog(dialog);
  // 4.
  for (Widget b : {desc->button_status, desc->button_path_switch, desc->button_done, desc->button_help}) {
    // An exclusive tab group of its own for every button lets Tab go from one to the next.
    XtVaSetValues(b, XmNtraversalOn, True, XmNnavigationType, XmEXCLUSIVE_TAB_GROUP, nullptr);
  }
  vga_set_minimum_height(dialog);
  vga_set_toolbar_width(dialog, desc->button_help, 20);
  // 5.
  purge_queries(node);
  // The purge just before has dropped queries left from an earlier window, so this starts the one
  // cycle that runs. If the query cannot be sent the program exits.
  if (!vga_start_check_rtp_conn(node)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
  return 1;
}

NB_USHORT vga_get_widgets_hpr_window(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_HPR_WINDOW);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  vga_put_widget_pixmap(dialog, "*hprwRTPConnIcon", VGA_ICON_RTPCONN);
  return 1;
}

// Stops what could still call back, then unties the node from the window. The connection records
// stay with the node and are shown again when the window is next opened.
NB_USHORT vga_hprw_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT) {
  VGA_HPRW_DESC *desc = hprw(dialog);
  if (desc == nullptr) return 1;
  // The refresh ends here: no timer, no query still to be answered.
  vga_kit_timer_stop(&desc->timer);
  // A path switch answer that still gets through finds the walk over and is ignored.
  desc->switching = 0;
  if (VGA_NODE *node = node_of(desc)) {
    VGA_VIEWER_ROOT *root = &node->hpr_viewer_root;
    // Undisplays the list only if it is drawn in this window's own area; a root shown elsewhere is
    // left alone.
    if (root->displayed && root->draw_widget == desc->rtp_conns) vga_viewer_undisplay(root);
    if (root->window == dialog) root->window = nullptr;
    // From here on the callbacks that look the window up through the node find null and return.
    if (node->gui_data.hpr_window == dialog) node->gui_data.hpr_window = nullptr;
    purge_queries(node);
    purge_switches(node);
  }
  if (desc->list_focused) {
    paint_window_form(desc, desc->background, desc->foreground);
    desc->list_focused = 0;
  }
  return 1;
}

// ---------------------------------------------------------------- the refresh cycle
NB_USHORT vga_start_check_rtp_conn(VGA_NODE *node) {
  // A missing node counts as success, because callers treat 0 as a fatal error.
  if (node == nullptr) return 1;
  // Marks the connections before the first page is asked for. Marking them later would wipe out
  // confirmations that have already come in.
  for (VGA_RTP_CONN *c = first_conn(node); c; c = next_conn(c)) c->check_mark = 1;
  // Starts at the head of the list, hence the null key; the node's handle comes back with the
  // answer as its correlator.
  return vga_issue_query_rtp_conn(node, 0, static_cast<NB_UCHAR>(VGA_LIST_FIRST | NAP_DETAIL), nullptr, node->corr,
                                  vga_check_rtp_conn);
}

void vga_hprw_refresh(XtPointer client_data, XtIntervalId *) {
  // The handle was packed into the pointer argument when the timer was started and is unpacked the
  // same way here.
  VGA_NODE *node = node_of_handle(static_cast<NB_ULONG>(reinterpret_cast<uintptr_t>(client_data)));
  VGA_HPRW_DESC *desc = node ? hprw(node->gui_data.hpr_window) : nullptr;
  if (desc == nullptr) return;
  // Xt drops a timeout once it has fired, so the window's record of it has to be brought up to
  // date before a new one is started.
  vga_kit_timer_fired(&desc->timer);
  if (!vga_start_check_rtp_conn(node)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
}

// Takes one page of the list. Another page is asked for, or the cycle is finished and the timer
// set. A lost target, a failed query, a closed window or a page that cannot be processed ends the
// refreshing with no new timer.
void vga_check_rtp_conn(VGA_WORK *work) {
  const VERB_CONTROL_BLOCK *head = static_cast<const VERB_CONTROL_BLOCK *>(work->vcb);
  if (head->opcode != NAP_QUERY_RTP_CONNECTION) {
    v0_assert(__FILE__, __LINE__, "work->vcb->opcode == NAP_QUERY_RTP_CONNECTION");
    return;
  }
  VGA_NODE *node = node_of_handle(work->corr);
  if (node == nullptr) return;
  VGA_HPRW_DESC *desc = hprw(node->gui_data.hpr_window);
  if (desc == nullptr) return;  // the window has closed: the cycle ends
  // Leaves without a box and without a new timer.
  if (head->primary_rc == VGA_RC_UNSUCCESSFUL && head->secondary_rc == VGA_SEC_TARGET_LOST) return;
  // An empty answer is no failure: it skips the box here and goes on to the next cycle.
  if (head->primary_rc != NAP_OK && head->primary_rc != VGA_RC_EMPTY_ANSWER) {
    // The list cannot be read: said once over the window, and no more cycles.
    verb_failure_box(&desc->common, work->vcb, "hprw");
    return;
  }
  if (head->primary_rc == NAP_OK) {
    VGA_RTP_CONN *last = nullptr;
    if (!vga_process_query_rtp_conn(node, work->vcb, &last)) return;
    if (gvga_exit_code != 0) return;
    // Both tests are needed: more pages must follow, and the page must get further than the last
    // one, otherwise the same page could be asked for without end.
    if (vga_list_has_more(work->vcb) && vga_list_moves_on(work->vcb)) {
      const unsigned char *entry = vga_last_list_entry(work->vcb);
      // The next page starts after the last connection stored or, if none was, after the last
      // entry of the raw page. A page ending in C asks for what follows C.
      const unsigned char *key = last ? E::rtp_name::ptr(last->vcb) : entry ? E::rtp_name::ptr(entry) : nullptr;
      // Without a name to go on from, the page is treated as the last.
      if (key != nullptr) {
        if (!vga_issue_query_rtp_conn(node, 0, static_cast<NB_UCHAR>(VGA_LIST_AFTER_KEY | NAP_DETAIL), key,
                                      node->corr, vga_check_rtp_conn)) {
          VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
        }
        return;  // the cycle goes on with the next page
      }
    }
    // Reached only after a good last page. Running it on an earlier page would delete connections
    // that a later page still reports.
    visit_connections(node);
  }
  // An empty answer (0x1B00) loads and deletes nothing; the marks stay.
  arm_next_cycle(desc, node);
}

// ---------------------------------------------------------------- path switch
NB_USHORT vga_hprw_path_switch_proc(VGA_NODE *node, VGA_RTP_CONN *conn) {
  // One step of the walk: sends a switch for the first selected connection from conn onwards and
  // returns, leaving the answer to take the next step. With B and D selected out of A to D, the
  // calls start at A, C and null, sending B, then D, then showing message 298.
  VGA_HPRW_DESC *desc = node ? hprw(node->gui_data.hpr_window) : nullptr;
  for (VGA_RTP_CONN *c = conn; c; c = next_conn(c)) {
    // The connection's handle is the correlator, so the answer can tell whether the record still
    // exists.
    if (c->viewer.selected) return vga_issue_path_switch(c, c->corr, vga_hprw_path_switch_cb);
  }
  // None left: the walk ends.
  if (desc != nullptr) {
    if (!desc->walk_lost) vga_display_info_dialog(&desc->common, VMSG(298), "hprw", nullptr, 0, "");
    desc->switching = 0;
    desc->walk_lost = 0;
  }
  // The end of the walk is a success, also when nothing was selected.
  return 1;
}

void vga_hprw_path_switch(Widget w, XtPointer, XtPointer) {
  VGA_HPRW_DESC *desc = hprw(vga_widget_desc(w));
  if (desc == nullptr) return;
  VGA_NODE *node = node_of(desc);
  if (node == nullptr || desc->switching) return;  // one walk at a time
  // Set before the first verb is sent, because the callback ignores an answer while this is 0.
  desc->switching = 1;
  desc->walk_lost = 0;
  if (!vga_hprw_path_switch_proc(node, first_conn(node))) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
}

// Takes the answer for one connection and either moves the walk on or ends it. Verbs go out one at
// a time, so the next is sent from here.
void vga_hprw_path_switch_cb(VGA_WORK *work) {
  const VERB_CONTROL_BLOCK *head = static_cast<const VERB_CONTROL_BLOCK *>(work->vcb);
  if (head->opcode != NAP_PATH_SWITCH) {
    v0_assert(__FILE__, __LINE__, "vcb->opcode == NAP_PATH_SWITCH");
    return;
  }
  VGA_RTP_CONN *conn = vga_kit_record<VGA_RTP_CONN>(work->corr);
  // When the connection has gone, its node can no longer be reached through it and is found from
  // the target the verb was sent to.
  VGA_NODE *node = conn ? conn->parent : node_of_target(work->target);
  VGA_HPRW_DESC *desc = node ? hprw(node->gui_data.hpr_window) : nullptr;
  if (desc == nullptr || !desc->switching) return;
  if (conn == nullptr) {
    // The connection ended before its answer: the others still get theirs.
    if (node->hpr_viewer_root.select_count != 1) {
      vga_display_info_dialog(&desc->common, VMSG(300), "hprw", nullptr, 0, "");
      desc->walk_lost = 1;
    }
    // With no record to step on from, the name in the answered block gives the place: the walk
    // goes on at the next name in order.
    if (!vga_hprw_path_switch_proc(node, conn_after(node, PS::rtp_name::ptr(work->vcb)))) {
      VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    }
    return;
  }
  const NB_USHORT primary = head->primary_rc;
  const NB_ULONG secondary = head->secondary_rc;
  // Two return code pairs besides plain success count as done for this connection, so the walk
  // carries on past them without a box.
  const bool done = primary == NAP_OK || (primary == VGA_RC_STATE_CHECK && secondary == VGA_SEC_PATH_DONE_STATE) ||
                    (primary == VGA_RC_PARAMETER_CHECK && secondary == VGA_SEC_PATH_DONE_PARAM);
  if (done) {
    if (!vga_hprw_path_switch_proc(node, next_conn(conn))) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  // Any other result ends the whole walk. The selected connections that come later are not tried,
  // and the flags are cleared so that the button can start a new walk.
  desc->switching = 0;
  desc->walk_lost = 0;
  switch (primary) {
    case VGA_RC_PATH_NO_ROUTE: vga_display_error_dialog(&desc->common, VMSG(297), "hprw", nullptr, 0, ""); break;
    case VGA_RC_PATH_IN_PROGRESS: vga_display_error_dialog(&desc->common, VMSG(1480), "hprw", nullptr, 0, ""); break;
    case VGA_RC_PATH_NOT_ACTIVE: vga_display_error_dialog(&desc->common, VMSG(299), "hprw", nullptr, 0, ""); break;
    // Results without a message of their own here are shown with the verb's general error text.
    default: verb_failure_box(&desc->common, work->vcb, "hprw"); break;
  }
}

// ---------------------------------------------------------------- install
namespace {
// The names under which the window's callbacks are registered. The row count passed on is worked
// out from this array, so a new entry needs no other change.
const VGA_CALLBACK_ROW gvga_hprw_callbacks[] = {VGA_CB(vga_hprw_status), VGA_CB(vga_hprw_path_switch),
                                                VGA_CB(vga_hprw_focus), VGA_CB(vga_hprw_disarm)};
}  // namespace

// Has to run before the window can be opened: it registers the dialog row, the two line types of
// the viewer and the procedure that opens the window from the node window.
void vga_install_hpr_window() {
  vga_install_dialog_row({VGA_UID_HPRW, vga_get_widgets_hpr_window, vga_hprw_close_proc, nullptr, vga_hprw_status,
                          nullptr, gvga_hprw_callbacks,
                          static_cast<NB_USHORT>(sizeof gvga_hprw_callbacks / sizeof gvga_hprw_callbacks[0]), nullptr, 0,
                          sizeof(VGA_HPRW_DESC), nullptr});
  // icon, arm, disarm, act, drag, decor, buttons, expands, level, no_expand_space
  gvga_viewer_desc[VGA_VIEWER_RTP_CONN] =
      VGA_VIEWER_DESC{vga_create_rtp_conn_viewer_text, vga_choose_rtp_conn_viewer_icon, 1, vga_hprw_rtp_conn_arm_cb,
                      vga_hprw_disarm, vga_hprw_rtp_conn_act_cb, no_drag, nullptr, vga_hprw_set_button_states, 0, 0, 0};
  // The title line has no arm or act callback, so clicking it neither selects nor opens anything;
  // its decor callback draws the underline.
  gvga_viewer_desc[VGA_VIEWER_RTP_CONN_TITLE] =
      VGA_VIEWER_DESC{vga_create_rtp_conn_title_viewer_text, vga_choose_rtp_conn_title_viewer_icon, 1, nullptr, nullptr,
                      nullptr, nullptr, vga_rtp_conn_title_decor_cb, nullptr, 0, 0, 0};
  vga_set_open_proc(VGA_NODEW_OPEN_HPR_WINDOW, open_request);
}
