// The emulator users window (vgauserw.h).
//
// The list is the domain's user viewer root, which the data store fills
// whether the window is open or not; the window only shows it.  A delete
// walk asks about one selected row at a time; sessions go ten to a verb
// after yes to all.
#include "vga/services/vgauserw.h"

#include <Xm/DrawnB.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <cstdlib>
#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbds.h"
#include "nof/vgavcbqd.h"
#include "platform/base/nba.h"
#include "vappn/ntlcomn.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgafrm.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgaview.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vgauctxd.h"
#include "vga/windows/vgawinmn.h"

namespace {
using U = VGA_USER_ENTRY;
using S = VGA_USER_SESSION_ENTRY;

// Casts a dialog to this window's descriptor. A null dialog gives null, and the cast is tied to
// VGA_UID_USERW, so callers test the result before using it.
VGA_USERW_DESC *userw(VGA_DIALOG_DESC *dialog) {
  return dialog ? vga_dialog_cast<VGA_USERW_DESC>(dialog, VGA_UID_USERW) : nullptr;
}
VGA_VIEWER_ROOT *user_root() { return &gvga_system->user_viewer_root; }

// Start of the walk over all users. It reads gvga_system without a check, so the system must exist
// by the time this is called; an empty tree gives null, which ends the callers' loops at once.
VGA_USER *first_user() { return static_cast<VGA_USER *>(AVL_FIRST(gvga_system->user_tree)); }
// Steps through the tree by the leaf inside the record, so u must still be linked in the tree. A
// caller about to delete u has to take the next user first.
VGA_USER *next_user(VGA_USER *u) { return static_cast<VGA_USER *>(ntl_avl_next(&u->leaf)); }
VGA_USER_SESSION *first_session(VGA_USER *u) { return static_cast<VGA_USER_SESSION *>(AVL_FIRST(u->session_tree)); }
VGA_USER_SESSION *next_session(VGA_USER_SESSION *s) {
  return static_cast<VGA_USER_SESSION *>(ntl_avl_next(&s->leaf));
}

bool is_group(const VGA_USER *u) { return U::is_group::get(u->vcb) == 1; }

// Packs a request for another window or dialog. For a session, extra carries the user that owns
// it; for the user dialog, arg is 1 to add a group and 0 to add a user.
void open(NB_USHORT what, void *record, NB_USHORT copy, NB_ULONG arg, void *extra) {
  vga_open_request(VGA_NODEW_OPEN_REQUEST{what, nullptr, record, copy, arg, 0, extra});
}

// The press's modifiers: Control extends the selection, Shift selects a range.
void press_modifiers(void *call_data, NB_USHORT *extend, NB_USHORT *range) {
  *extend = 0;
  *range = 0;
  auto *cb = static_cast<XmDrawnButtonCallbackStruct *>(call_data);
  // An activation without event data counts as a plain press: both flags stay 0 as set above.
  if (cb == nullptr || cb->event == nullptr) return;
  unsigned int state = 0;
  // XEvent is a union, and only button events hold their modifier state in xbutton. Any other
  // event type leaves state at 0, so it selects without extending or ranging.
  if (cb->event->type == ButtonPress || cb->event->type == ButtonRelease) state = cb->event->xbutton.state;
  *extend = (state & ControlMask) ? 1 : 0;
  *range = (state & ShiftMask) ? 1 : 0;
}

// Motif counts quick successive clicks in click_count, so 2 or more is a double click. Missing
// call data counts as a single click.
bool double_click(void *call_data) {
  auto *cb = static_cast<XmDrawnButtonCallbackStruct *>(call_data);
  return cb != nullptr && cb->click_count > 1;
}

// Shows why a verb failed, over the given window. vcb must begin with the common verb header,
// since opcode and both return codes are read through it. If no message text comes back, no box is
// shown.
void verb_failure_box(VGA_DIALOG_DESC *over, const void *vcb) {
  const VERB_CONTROL_BLOCK *head = static_cast<const VERB_CONTROL_BLOCK *>(vcb);
  const char *help_key = nullptr;
  char *text = vga_get_verb_error_message(head->opcode, head->primary_rc, head->secondary_rc, &help_key);
  if (text) {
    // The help key from the message lookup wins, and "userw" is the fallback. The text belongs to
    // this function, which frees it once the dialog call has returned.
    vga_display_error_dialog(over, VMSG(167), help_key ? help_key : "userw", nullptr, 0, "s", text);
    std::free(text);
  }
}

// Opens the dialog for the one selected row: copy 0 to change that record, copy 1 to start a new
// one from it. The type reported with the selection decides how the untyped record is cast, so
// type and record must come from the same call.
void zoom_or_copy(VGA_USERW_DESC *desc, NB_USHORT copy) {
  VGA_VIEWER_ROOT *root = user_root();
  V0_ASSERT(root->select_count == 1);
  // The count is tested again as an ordinary return, so nothing is opened for zero or several rows
  // even if execution goes on past the assertion.
  if (root->select_count != 1) return;
  NB_UCHAR type = 0;
  void *record = vga_viewer_get_selection(root, &type);
  if (record == nullptr) return;
  (void)desc;
  if (type == VGA_VIEWER_USER) {
    open(VGA_NODEW_OPEN_USER_DIALOG, record, copy, 0, nullptr);
  } else if (type == VGA_VIEWER_USER_SESS) {
    VGA_USER_SESSION *s = static_cast<VGA_USER_SESSION *>(record);
    // Any session that is not 3270 is opened as 5250. The parent goes along because the session
    // dialog is opened in the context of a user.
    open(S::emulator_type::get(s->vcb) == VGA_EMULATOR_3270 ? VGA_NODEW_OPEN_3270_SESSION : VGA_NODEW_OPEN_5250_SESSION,
         s, copy, 0, s->parent);
  }
}

// ---------------------------------------------------------------- the delete walk
void end_walk(VGA_USERW_DESC *desc) {
  desc->walk_yes_to_all = 0;
  vga_close_confirm_dialog(&desc->common);
}

// Searches from the given user onward, including that user, and gives null when none is left. A
// null start is allowed, so the result of next_user can be passed straight in.
VGA_USER *first_selected_user(VGA_USER *from) {
  for (VGA_USER *u = from; u; u = next_user(u)) {
    if (u->viewer.selected) return u;
  }
  return nullptr;
}
// The same search within one user's session tree; it does not run on into the next user's
// sessions.
VGA_USER_SESSION *first_selected_session(VGA_USER_SESSION *from) {
  for (VGA_USER_SESSION *s = from; s; s = next_session(s)) {
    if (s->viewer.selected) return s;
  }
  return nullptr;
}

// The ask functions name these callbacks and the callbacks call the ask functions again, so both
// have to be declared ahead.
void vga_delete_user_confirm_cb(VGA_DIALOG_DESC *window, NB_ULONG value, NB_USHORT answer);
void vga_delete_user_sess_confirm_cb(VGA_DIALOG_DESC *window, NB_ULONG value, NB_USHORT answer);

// True when the walk covers more than one row; the confirmation gets it as both of its flags.
bool several() { return user_root()->select_count > 1; }

// One step of the user walk: asks about this user, or ends the walk when the search found nobody.
// It returns at once, and the walk goes on in vga_delete_user_confirm_cb when the answer comes.
void ask_user(VGA_USERW_DESC *desc, VGA_USER *user) {
  if (user == nullptr) {
    end_walk(desc);
    return;
  }
  // The question carries the user's correlator, not its pointer. The user may disappear while the
  // box is open, and the callback can then find that out by looking the correlator up.
  vga_display_confirm_dialog(&desc->common, VMSG(1418), "confirmdeleteuser", vga_delete_user_confirm_cb, user->corr,
                             several(), several(), "cs", 32, U::user_name::ptr(user->vcb));
}

// Sends the delete of a whole user; the null session says that no single session is meant. The
// walk continues in vga_delete_user_cb when the verb completes. If the verb cannot be issued no
// completion will follow, so the walk is ended here.
void delete_user(VGA_USERW_DESC *desc, VGA_USER *user) {
  if (!vga_issue_del_user(user, nullptr, user->corr, 0, vga_delete_user_cb)) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    end_walk(desc);
  }
}

// The session counterpart of ask_user, with the session's own correlator in the question and its
// 8-byte name in the text.
void ask_session(VGA_USERW_DESC *desc, VGA_USER_SESSION *session) {
  if (session == nullptr) {
    end_walk(desc);
    return;
  }
  vga_display_confirm_dialog(&desc->common, VMSG(1419), "userw", vga_delete_user_sess_confirm_cb, session->corr,
                             several(), several(), "cs", 8, S::session_name::ptr(session->vcb));
}

// Sends the delete of sessions starting at this one. With all 0 it is for the session just
// confirmed; with 1 the verb may name further selected ones. The correlator is the owning user's,
// so vga_delete_user_sess_cb looks up a user and not a session.
void delete_sessions(VGA_USERW_DESC *desc, VGA_USER_SESSION *session, NB_USHORT all) {
  if (!vga_issue_del_user(session->parent, session, session->parent->corr, all, vga_delete_user_sess_cb)) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    end_walk(desc);
  }
}

// Takes the answer for one user. Yes and yes to all both send a delete and leave the next step to
// its completion; no sends nothing and moves straight on; any other answer ends the walk.
void vga_delete_user_confirm_cb(VGA_DIALOG_DESC *window, NB_ULONG value, NB_USHORT answer) {
  VGA_USERW_DESC *desc = userw(window);
  if (desc == nullptr) return;
  VGA_USER *user = vga_kit_record<VGA_USER>(value);
  // The user went away while the question was open, so there is no place left in the tree to
  // continue from.
  if (user == nullptr) {
    end_walk(desc);
    return;
  }
  if (answer == VGA_ANSWER_OK || answer == VGA_ANSWER_OK_TO_ALL) {
    desc->walk_yes_to_all = answer == VGA_ANSWER_OK_TO_ALL ? 1 : 0;
    delete_user(desc, user);
  } else if (answer == VGA_ANSWER_NO) {
    // The search goes on after this user and never turns back, so a refused row stays selected
    // without being asked about twice. With A, B and C selected, a no to A leads to B, and a no to
    // C finds null and ends the walk.
    ask_user(desc, first_selected_user(next_user(user)));
  } else {
    end_walk(desc);
  }
}

// Takes the answer for one session, in the same way as for a user, except that yes to all also
// lets the verb carry several sessions.
void vga_delete_user_sess_confirm_cb(VGA_DIALOG_DESC *window, NB_ULONG value, NB_USHORT answer) {
  VGA_USERW_DESC *desc = userw(window);
  if (desc == nullptr) return;
  VGA_USER_SESSION *session = vga_kit_record<VGA_USER_SESSION>(value);
  if (session == nullptr) {
    end_walk(desc);
    return;
  }
  if (answer == VGA_ANSWER_OK) {
    delete_sessions(desc, session, 0);
  } else if (answer == VGA_ANSWER_OK_TO_ALL) {
    desc->walk_yes_to_all = 1;
    delete_sessions(desc, session, 1);
  } else if (answer == VGA_ANSWER_NO) {
    ask_session(desc, first_selected_session(next_session(session)));
  } else {
    end_walk(desc);
  }
}

// Begins a delete from the current selection. Users and sessions are walked separately, and
// select_type decides which walk it is. Only the first question is asked here; answers and verb
// completions drive the rest.
void start_walk(VGA_USERW_DESC *desc) {
  VGA_VIEWER_ROOT *root = user_root();
  V0_ASSERT(root->select_count > 0);
  if (root->select_count <= 0) return;
  desc->walk_yes_to_all = 0;
  if (root->select_type == VGA_VIEWER_USER) {
    ask_user(desc, first_selected_user(first_user()));
    return;
  }
  // The viewer keeps a selection of sessions inside one user.
  NB_UCHAR type = 0;
  void *record = vga_viewer_get_selection(root, &type);
  VGA_USER *owner = type == VGA_VIEWER_USER_SESS ? static_cast<VGA_USER_SESSION *>(record)->parent : nullptr;
  // When the viewer's answer is not a session row, the owner is found by search: the first user
  // with a selected session in its tree.
  if (owner == nullptr) {
    for (VGA_USER *u = first_user(); u && owner == nullptr; u = next_user(u)) {
      if (first_selected_session(first_session(u))) owner = u;
    }
  }
  if (owner == nullptr) return;
  ask_session(desc, first_selected_session(first_session(owner)));
}

// ---------------------------------------------------------------- closing
void vga_userw_close_confirm_cb(VGA_DIALOG_DESC *window, NB_ULONG, NB_USHORT answer) {
  vga_close_confirm_dialog(window);
  if (answer == VGA_ANSWER_OK && userw(window) != nullptr) vga_close_children(window, 1, 1);
}

// ---------------------------------------------------------------- hints
Widget frame_of(Widget icon) {
  Widget column = icon ? XtParent(icon) : nullptr;
  return column ? XtParent(column) : nullptr;
}

// Writes the message bar in one of three ways: message 0 clears it, null kinds prints the message
// alone, otherwise name is inserted using width. Message 0 is tested first, so callers may pass a
// name along with it.
void hint(VGA_USERW_DESC *desc, NB_USHORT message, const char *kinds, int width, const unsigned char *name) {
  char text[512];
  if (message == 0) {
    text[0] = '\0';
  } else if (kinds == nullptr) {
    vga_print_msg(text, sizeof text, vga_msg(message), "");
  } else {
    vga_print_msg(text, sizeof text, vga_msg(message), kinds, width, name);
  }
  XmTextFieldSetString(desc->message_bar, text);
}

// Describes the toolbar button under the pointer in terms of the selection. Add has one text
// whatever is selected; the others depend on how many rows are selected and of which type.
void vga_userw_enter_button(Widget w, XEvent *, String *, Cardinal *) {
  VGA_USERW_DESC *desc = vga_user_window();
  gvga_current_button = w;
  if (desc == nullptr) return;
  const Widget frame = frame_of(w);
  if (frame == desc->button_add) {
    hint(desc, VMSG(1421), nullptr, 0, nullptr);
    return;
  }
  VGA_VIEWER_ROOT *root = user_root();
  // With no row or several rows selected only Delete gets a text, one for users and one for the
  // rest. The other buttons need exactly one row, so for them message 0 clears the bar.
  if (root->select_count != 1) {
    const NB_USHORT message =
        frame == desc->button_delete ? (root->select_type == VGA_VIEWER_USER ? VMSG(1427) : VMSG(1426)) : 0;
    hint(desc, message, nullptr, 0, nullptr);
    return;
  }
  NB_UCHAR type = 0;
  void *record = vga_viewer_get_selection(root, &type);
  if (type == VGA_VIEWER_USER) {
    const VGA_USER *u = static_cast<VGA_USER *>(record);
    // A frame that matches none of the buttons falls through to 0, which clears the bar instead of
    // leaving the previous button's text there.
    const NB_USHORT message = frame == desc->button_delete   ? VMSG(1424)
                              : frame == desc->button_modify ? VMSG(1430)
                              : frame == desc->button_copy   ? VMSG(1422)
                              : frame == desc->button_status ? VMSG(1428)
                                                             : 0;
    hint(desc, message, "cs", 32, U::user_name::ptr(u->vcb));
  } else if (type == VGA_VIEWER_USER_SESS) {
    const VGA_USER_SESSION *s = static_cast<VGA_USER_SESSION *>(record);
    const NB_USHORT message = frame == desc->button_delete   ? VMSG(1425)
                              : frame == desc->button_modify ? VMSG(1431)
                              : frame == desc->button_copy   ? VMSG(1423)
                              : frame == desc->button_status ? VMSG(1429)
                                                             : 0;
    hint(desc, message, "cs", 8, S::session_name::ptr(s->vcb));
  }
}

// Clears the bar and forgets the current button. The button is reset even when the window is
// already gone.
void vga_userw_leave_button(Widget, XEvent *, String *, Cardinal *) {
  if (VGA_USERW_DESC *desc = vga_user_window()) hint(desc, 0, nullptr, 0, nullptr);
  gvga_current_button = nullptr;
}

// ---------------------------------------------------------------- widgets
const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_USERW_DESC, users, "DrawArea"),
    VGA_BIND(VGA_USERW_DESC, h_scroll, "HScrollBar"),
    VGA_BIND(VGA_USERW_DESC, v_scroll, "VScrollBar"),
    VGA_BIND(VGA_USERW_DESC, menu_item_add_3270, "MenuAdd3270Button"),
    VGA_BIND(VGA_USERW_DESC, menu_item_add_5250, "MenuAdd5250Button"),
    VGA_BIND(VGA_USERW_DESC, menu_item_delete, "MenuDeleteButton"),
    VGA_BIND(VGA_USERW_DESC, menu_item_modify, "MenuModifyButton"),
    VGA_BIND(VGA_USERW_DESC, menu_item_copy, "MenuCopyButton"),
    VGA_BIND(VGA_USERW_DESC, menu_item_status, "MenuStatusButton"),
    VGA_BIND(VGA_USERW_DESC, button_add, "AddButtonFrame"),
    VGA_BIND(VGA_USERW_DESC, button_add_icon, "AddButtonIcon"),
    VGA_BIND(VGA_USERW_DESC, button_delete, "DeleteButtonFrame"),
    VGA_BIND(VGA_USERW_DESC, button_delete_icon, "DeleteButtonIcon"),
    VGA_BIND(VGA_USERW_DESC, button_modify, "ZoomButtonFrame"),
    VGA_BIND(VGA_USERW_DESC, button_modify_icon, "ZoomButtonIcon"),
    VGA_BIND(VGA_USERW_DESC, button_copy, "CopyButtonFrame"),
    VGA_BIND(VGA_USERW_DESC, button_copy_icon, "CopyButtonIcon"),
    VGA_BIND(VGA_USERW_DESC, button_status, "StatusButtonFrame"),
    VGA_BIND(VGA_USERW_DESC, button_status_icon, "StatusButtonIcon"),
    VGA_BIND(VGA_USERW_DESC, pane_title, "TitleFrame"),
    VGA_BIND(VGA_USERW_DESC, message_bar, "MessageBar"),
    VGA_BIND(VGA_USERW_DESC, window_menu, "MenuWindowsPane"),
};

// Fills the descriptor from the widget tree and adapts the menus to what this installation
// supports. It returns 0 if the binding fails, before any of the bound fields is used.
NB_USHORT get_widgets(VGA_DIALOG_DESC *dialog) {
  VGA_USERW_DESC *desc = userw(dialog);
  if (desc == nullptr || !vga_bind_widgets(dialog, kWidgets)) return 0;
  for (const char *name : {"*userwMenuClose", "*userwMenuRJEWinButton", "*userwMenuLUPoolsWinButton",
                           "*userwMenuCPICWinButton", "*userwMenuHelpAbout"}) {
    // Each of these menu entries gets the dialog as its user data. An entry that is not found is
    // skipped, so the menu may lack some of them.
    if (Widget w = vga_find_widget(dialog, name)) XtVaSetValues(w, XmNuserData, dialog, nullptr);
  }
  struct {
    Widget icon;
    int normal, insensitive;
  } icons[] = {{desc->button_add_icon, VGA_ICON_ADD, VGA_ICON_ADDINS},
               {desc->button_delete_icon, VGA_ICON_DEL, VGA_ICON_DELINS},
               {desc->button_modify_icon, VGA_ICON_ZOOM, VGA_ICON_ZOOMINS},
               {desc->button_copy_icon, VGA_ICON_COPY, VGA_ICON_COPYINS},
               {desc->button_status_icon, VGA_ICON_STATUS, VGA_ICON_STATUSINS}};
  for (auto &i : icons) vga_set_toolbar_icon(i.icon, i.normal, i.insensitive);
  vga_put_widget_pixmap(dialog, "*userwTitleUserIcon", VGA_ICON_USER);
  vga_put_widget_pixmap(dialog, "*userwTitle3270Icon", VGA_ICON_LU3270);
  vga_put_widget_pixmap(dialog, "*userwTitle5250Icon", VGA_ICON_LU5250);
  auto unmanage = [&](const char *name) {
    if (Widget w = vga_find_widget(dialog, name)) XtUnmanageChild(w);
  };
  // Entries for unsupported functions are unmanaged, not destroyed: they take no room in the menu
  // but the widgets still exist.
  if (!gvga_supported[VGA_SUPPORT_DOMAIN]) unmanage("*userwMenuDomainWinButton");
  if (!gvga_supported[VGA_SUPPORT_CPIC]) unmanage("*userwMenuCPICWinButton");
  if (!gvga_supported[VGA_SUPPORT_RJE]) unmanage("*userwMenuRJEWinButton");
  // The web entries and their separator stay only if at least one of the two flags is set, and
  // they go together so that no lone separator remains.
  if (!gvga_corvel && !gvga_sarnet) {
    unmanage("*userwMenuHelpSepWeb");
    unmanage("*userwMenuHelpWeb1");
    unmanage("*userwMenuHelpWeb2");
  }
  return 1;
}

// Adapts the window to the table of open procedures. The request's fields are not needed, as there
// is one users window and it is raised if already open.
NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &) { return vga_display_user_window(); }

void no_drag(void *, NB_USHORT, NB_USHORT) {}
}  // namespace

// ---------------------------------------------------------------- callbacks
void vga_userw_add(Widget, XtPointer, XtPointer) {
  if (vga_user_window() != nullptr) vga_display_users_context_add_dialog();
}
void vga_userw_add_user(Widget, XtPointer, XtPointer) { open(VGA_NODEW_OPEN_USER_DIALOG, nullptr, 0, 0, nullptr); }
void vga_userw_add_group(Widget, XtPointer, XtPointer) { open(VGA_NODEW_OPEN_USER_DIALOG, nullptr, 0, 1, nullptr); }

// Starts a new 3270 session for the selected user, or for the owner of the selected session. It
// first checks that there is an LU of type LU03 for the session to use, and shows an information
// box if there is none.
void vga_userw_add_3270(Widget, XtPointer, XtPointer) {
  VGA_USERW_DESC *desc = vga_user_window();
  if (desc == nullptr) return;
  VGA_USER *user = vga_userw_get_user();
  V0_ASSERT(user != nullptr);
  if (user == nullptr) return;
  bool any = false;
  // The scan stops at the first LU03. The step goes through the VGA_LU03 layout whatever the
  // record's type is, so every record type kept in lu_tree must have its leaf at the same offset.
  for (auto *d = static_cast<VGA_DEPLU *>(AVL_FIRST(gvga_system->lu_tree)); d && !any;
       d = static_cast<VGA_DEPLU *>(ntl_avl_next(&reinterpret_cast<VGA_LU03 *>(d)->leaf))) {
    any = d->lu_type == VGA_DEPLU_TYPE_LU03;
  }
  if (!any) {
    vga_display_info_dialog(&desc->common, VMSG(1398), "task3270", nullptr, 0, "");
    return;
  }
  open(VGA_NODEW_OPEN_3270_SESSION, nullptr, 0, 0, user);
}

// The 5250 counterpart: here the condition is that at least one node has an entry in its
// lu62_tree. One such node is enough, whichever it is.
void vga_userw_add_5250(Widget, XtPointer, XtPointer) {
  VGA_USERW_DESC *desc = vga_user_window();
  if (desc == nullptr) return;
  VGA_USER *user = vga_userw_get_user();
  V0_ASSERT(user != nullptr);
  if (user == nullptr) return;
  bool any = false;
  for (VGA_NODE *n = static_cast<VGA_NODE *>(AVL_FIRST(gvga_system->node_tree)); n && !any;
       n = static_cast<VGA_NODE *>(ntl_avl_next(&n->leaf))) {
    any = n->lu62_tree.first != nullptr;
  }
  if (!any) {
    vga_display_info_dialog(&desc->common, VMSG(1399), "task5250", nullptr, 0, "");
    return;
  }
  open(VGA_NODEW_OPEN_5250_SESSION, nullptr, 0, 0, user);
}

void vga_userw_delete(Widget, XtPointer, XtPointer) {
  if (VGA_USERW_DESC *desc = vga_user_window()) start_walk(desc);
}

// This is also the row's zoom procedure, so it can be reached without the menu item or button. The
// modify_enabled test therefore repeats what their greyed state says.
void vga_userw_modify(Widget, XtPointer, XtPointer) {
  VGA_USERW_DESC *desc = vga_user_window();
  if (desc != nullptr && desc->modify_enabled) zoom_or_copy(desc, 0);
}

// Tests the live selection count, where modify relies on the flag kept by
// vga_userw_set_button_states.
void vga_userw_copy(Widget, XtPointer, XtPointer) {
  VGA_USERW_DESC *desc = vga_user_window();
  if (desc != nullptr && user_root()->select_count == 1) zoom_or_copy(desc, 1);
}

void vga_userw_disarm(Widget, XtPointer, XtPointer) { vga_userw_set_button_states(nullptr); }

// Status is for users and groups only. A session or an empty selection returns without opening
// anything.
void vga_userw_status(Widget, XtPointer, XtPointer) {
  VGA_USERW_DESC *desc = vga_user_window();
  if (desc == nullptr) return;
  NB_UCHAR type = 0;
  void *record = vga_viewer_get_selection(user_root(), &type);
  V0_ASSERT(user_root()->select_count == 1 && type == VGA_VIEWER_USER);
  if (record == nullptr || type != VGA_VIEWER_USER) return;
  open(VGA_NODEW_OPEN_USER_STATUS, record, 0, 0, nullptr);
}

// ---------------------------------------------------------------- item types
int vga_create_user_viewer_text(void *data, char *text) {
  const VGA_USER *u = static_cast<const VGA_USER *>(data);
  char description[33];
  // The description field is 32 bytes wide and may fill them all, so it is copied to a buffer with
  // room for the terminator.
  std::memcpy(description, U::description::ptr(u->vcb), 32);
  description[32] = '\0';
  const char *name = reinterpret_cast<const char *>(U::user_name::ptr(u->vcb));
  if (u->session_count < 2) {
    vga_print_msg(text, VGA_VIEWER_TEXT_BUFFER_SIZE, vga_msg(u->session_count == 1 ? VMSG(1415) : VMSG(1414)), "ca s",
                  16, name, description);
  } else {
    char count[64];
    vga_print_msg(count, sizeof count, vga_msg(VMSG(1417)), "i", static_cast<int>(u->session_count));
    char padded[28];
    // The count is set in a field of exactly 27 columns so that the descriptions line up. A count
    // text of 11 characters gets 16 blanks after it; one longer than 27 is cut.
    std::memset(padded, ' ', 27);
    padded[27] = '\0';
    std::size_t n = std::strlen(count);
    std::memcpy(padded, count, n < 27 ? n : 27);
    vga_print_msg(text, VGA_VIEWER_TEXT_BUFFER_SIZE, vga_msg(VMSG(1413)), "ca ca s", 16, name, 27, padded,
                  description);
  }
  // Caps the line at the viewer's maximum, so the length returned can never exceed it. On a
  // shorter line the extra terminator lies after the real one and changes nothing.
  text[VGA_VIEWER_MAX_TEXT_LENGTH] = '\0';
  return static_cast<int>(std::strlen(text));
}

// Builds a session's line: its name, then 32 columns that tell what it is. A description wins;
// without one, a 3270 session shows its LU name and a 5250 session its local and partner LU.
int vga_create_user_sess_viewer_text(void *data, char *text) {
  const VGA_USER_SESSION *s = static_cast<const VGA_USER_SESSION *>(data);
  char shown[33];
  std::memset(shown, ' ', 32);
  shown[32] = '\0';
  if (S::description::ptr(s->vcb)[0] != 0) {
    std::size_t n = 0;
    while (n < 31 && S::description::ptr(s->vcb)[n] != 0) ++n;
    // At most 31 bytes are taken and no terminator is copied, so the blanks set above remain as
    // padding. A description of 7 characters leaves 25 blanks.
    std::memcpy(shown, S::description::ptr(s->vcb), n);
  } else if (S::emulator_type::get(s->vcb) == VGA_EMULATOR_3270) {
    unsigned char lu[8];
    // The LU name is kept in EBCDIC. It is converted in a copy, because converting in place would
    // change the record that is also used for verbs and dialogs.
    std::memcpy(lu, S::lu_name::ptr(s->vcb), 8);
    nba_ebcdic_to_local(lu, 8);
    std::memcpy(shown, lu, 8);
  } else {
    char local[9];
    const unsigned char *alias = S::local_lu_alias::ptr(s->vcb);
    bool null_name = true;
    for (int i = 0; i < 8; ++i) null_name = null_name && alias[i] == 0;
    // An alias of eight zero bytes means none was given, and message 1204 stands in for it, padded
    // with blanks or cut to 8 columns.
    if (null_name) {
      std::memset(local, ' ', 8);
      const char *d = vga_msg(VMSG(1204));
      std::size_t n = std::strlen(d);
      std::memcpy(local, d, n < 8 ? n : 8);
    } else {
      std::memcpy(local, alias, 8);
    }
    local[8] = '\0';
    const unsigned char *fq = S::partner_fq_name::ptr(s->vcb);
    bool fq_set = false;
    // The partner's full name counts as set once one byte is neither zero nor 0x40, the EBCDIC
    // blank. Otherwise the 8-byte alias is shown.
    for (int i = 0; i < 17; ++i) fq_set = fq_set || (fq[i] != 0 && fq[i] != 0x40);
    char both[128];
    if (fq_set) {
      vga_print_msg(both, sizeof both, "%1 - %2", "ca es", 8, local, 17, fq);
    } else {
      vga_print_msg(both, sizeof both, "%1 - %2", "ca cs", 8, local, 8, S::partner_lu_alias::ptr(s->vcb));
    }
    std::size_t n = std::strlen(both);
    // The longest pair is 8 columns of local alias, 3 for the dash with its blanks and 17 of full
    // name, 28 in all, so it fits the 32 columns.
    std::memcpy(shown, both, n < 32 ? n : 32);
  }
  vga_print_msg(text, VGA_VIEWER_TEXT_BUFFER_SIZE, vga_msg(VMSG(1416)), "ca cs", 8, S::session_name::ptr(s->vcb), 32,
                shown);
  text[VGA_VIEWER_MAX_TEXT_LENGTH] = '\0';
  return static_cast<int>(std::strlen(text));
}

int vga_choose_user_viewer_icon(void *data) {
  return is_group(static_cast<const VGA_USER *>(data)) ? VGA_ICON_USERGROUP : VGA_ICON_USER;
}

// Chooses between display and printer icons. A 3270 session is a printer when its LU model is 128,
// while a 5250 session has a flag of its own for it.
int vga_choose_user_sess_viewer_icon(void *data) {
  const VGA_USER_SESSION *s = static_cast<const VGA_USER_SESSION *>(data);
  const NB_UCHAR type = S::emulator_type::get(s->vcb);
  if (type == VGA_EMULATOR_3270) return S::lu_model::get(s->vcb) == 128 ? VGA_ICON_PRINT3270 : VGA_ICON_DISP3270;
  if (type != NAP_5250_SESSION) v0_assert(__FILE__, __LINE__, "emulator_type is 3270 or 5250");
  return S::printer::get(s->vcb) == 1 ? VGA_ICON_PRINT5250 : VGA_ICON_DISP5250;
}

// A press on a user's row: the modifiers decide whether the selection is replaced, extended or
// taken as a range. The record's viewer member is what the list works with, not the record itself.
void vga_userw_user_arm_cb(void *data, void *call_data) {
  VGA_USER *u = static_cast<VGA_USER *>(data);
  NB_USHORT extend = 0, range = 0;
  press_modifiers(call_data, &extend, &range);
  vga_viewer_select(&u->viewer, user_root(), extend, range, 0, 0);
}

void vga_userw_user_sess_arm_cb(void *data, void *call_data) {
  VGA_USER_SESSION *s = static_cast<VGA_USER_SESSION *>(data);
  NB_USHORT extend = 0, range = 0;
  press_modifiers(call_data, &extend, &range);
  vga_viewer_select(&s->viewer, user_root(), extend, range, 0, 0);
}

void vga_userw_disarm_item(VGA_VIEWER_WIDGET, void *, void *) { vga_userw_set_button_states(nullptr); }

// Only a double click opens the dialog; a single click has already done its work in the arm
// callback. The clicked record is passed directly, so the selection is not consulted.
void vga_userw_user_act_cb(void *data, void *call_data) {
  if (!double_click(call_data)) return;
  open(VGA_NODEW_OPEN_USER_DIALOG, data, 0, 0, nullptr);
}

void vga_userw_user_sess_act_cb(void *data, void *call_data) {
  if (!double_click(call_data)) return;
  VGA_USER_SESSION *s = static_cast<VGA_USER_SESSION *>(data);
  open(S::emulator_type::get(s->vcb) == VGA_EMULATOR_3270 ? VGA_NODEW_OPEN_3270_SESSION : VGA_NODEW_OPEN_5250_SESSION,
       s, 0, 0, s->parent);
}

// ---------------------------------------------------------------- completions
void vga_delete_user_cb(VGA_WORK *work) {
  V0_ASSERT(vga_vcb(work->vcb)->opcode == NAP_DELETE_EMULATOR_USER);
  VGA_USERW_DESC *desc = vga_user_window();
  VGA_USER *user = vga_kit_record<VGA_USER>(work->corr);
  if (user == nullptr) {
    // Gone meanwhile: the walk starts again from the first selected user.
    if (desc == nullptr) return;
    if (user_root()->select_count <= 1) {
      end_walk(desc);
    } else {
      // This asks even after yes to all, since it goes through ask_user and not delete_user.
      ask_user(desc, first_selected_user(first_user()));
    }
    return;
  }
  // A refused delete stops the whole walk, and the remaining rows stay selected. The walk is ended
  // first, so its question is down before the failure box goes up over the window.
  if (vga_vcb(work->vcb)->primary_rc != NAP_OK) {
    if (desc) {
      end_walk(desc);
      verb_failure_box(&desc->common, work->vcb);
    }
    return;
  }
  // Both values are taken before vga_process_del_user handles the delete, while the user can still
  // be stepped from and is still in the count.
  const bool last = user_root()->select_count == 1;
  VGA_USER *next = first_selected_user(next_user(user));
  vga_process_del_user(work, nullptr);
  if (desc == nullptr) return;
  // next can be null although the count was above 1: if A was refused and C, the last row, was
  // deleted, A is still selected but lies behind the walk.
  if (last || next == nullptr) {
    end_walk(desc);
  } else if (desc->walk_yes_to_all) {
    delete_user(desc, next);
  } else {
    ask_user(desc, next);
  }
  vga_userw_set_button_states(nullptr);
}

// Completion of a session delete. The correlator leads to the owning user, and the verb itself
// tells how many sessions it named.
void vga_delete_user_sess_cb(VGA_WORK *work) {
  V0_ASSERT(vga_vcb(work->vcb)->opcode == NAP_DELETE_EMULATOR_USER);
  VGA_USERW_DESC *desc = vga_user_window();
  if (vga_kit_record<VGA_USER>(work->corr) == nullptr) return;
  if (vga_vcb(work->vcb)->primary_rc != NAP_OK) {
    if (desc) {
      end_walk(desc);
      verb_failure_box(&desc->common, work->vcb);
    }
    return;
  }
  const NB_LONG named = static_cast<NB_LONG>(VGA_DEL_USER_LAYOUT::num_sessions::get(work->vcb));
  // The walk is done when this verb named as many sessions as are selected. With 23 selected and
  // ten in the verb, 10 is not 23 and the walk goes on. The count must be read before the delete
  // is processed.
  const bool last = named == user_root()->select_count;
  VGA_USER_SESSION *after = nullptr;
  vga_process_del_user(work, &after);
  if (desc == nullptr) return;
  // The search resumes at the session handed back in after, since the deleted ones can no longer
  // be stepped from.
  VGA_USER_SESSION *next = last ? nullptr : first_selected_session(after);
  if (next == nullptr) {
    end_walk(desc);
  } else if (desc->walk_yes_to_all) {
    // Each further verb is sent from the completion of the one before, so one delete of the walk
    // is under way at a time.
    delete_sessions(desc, next, 1);
  } else {
    ask_session(desc, next);
  }
  vga_userw_set_button_states(nullptr);
}

// ---------------------------------------------------------------- the window
VGA_USERW_DESC *vga_user_window() {
  return gvga_system ? userw(gvga_system->gui_data.user_window) : nullptr;
}

// The user that a new session should go to: the selected user, or the owner of the selected
// session. Null when the selection gives neither.
VGA_USER *vga_userw_get_user() {
  if (gvga_system == nullptr) return nullptr;
  NB_UCHAR type = 0;
  void *record = vga_viewer_get_selection(user_root(), &type);
  if (record == nullptr) return nullptr;
  if (type == VGA_VIEWER_USER) return static_cast<VGA_USER *>(record);
  if (type == VGA_VIEWER_USER_SESS) return static_cast<VGA_USER_SESSION *>(record)->parent;
  return nullptr;
}

// Brings buttons and menu items in line with the selection. The argument is ignored and the window
// is looked up, so callers without a dialog pass null. With two rows selected only Add and Delete
// remain usable; with one session, everything but Status.
void vga_userw_set_button_states(VGA_DIALOG_DESC *) {
  VGA_USERW_DESC *desc = vga_user_window();
  if (desc == nullptr) return;
  VGA_VIEWER_ROOT *root = user_root();
  const NB_LONG count = root->select_count;
  const bool one = count == 1;
  const bool one_user = one && root->select_type == VGA_VIEWER_USER;
  vga_set_sensitive(desc->button_add_icon, 1);
  for (Widget w : {desc->button_delete_icon, desc->menu_item_delete}) vga_set_sensitive(w, count > 0);
  for (Widget w : {desc->button_modify_icon, desc->menu_item_modify, desc->button_copy_icon, desc->menu_item_copy,
                   desc->menu_item_add_3270, desc->menu_item_add_5250}) {
    vga_set_sensitive(w, one);
  }
  for (Widget w : {desc->button_status_icon, desc->menu_item_status}) vga_set_sensitive(w, one_user);
  // Kept for vga_userw_modify, which reads this flag and not the selection.
  desc->modify_enabled = one ? 1 : 0;
}

// Opens the window or raises the one already open, so there is at most one. It returns 1 when the
// window is up and 0 when there is no system or the dialog could not be made.
NB_USHORT vga_display_user_window() {
  if (gvga_system == nullptr) return 0;
  if (VGA_USERW_DESC *open_one = vga_user_window()) {
    vga_raise_dialog(&open_one->common);
    return 1;
  }
  VGA_DIALOG_DESC *dialog = nullptr;
  if (!vga_get_dialog(VGA_UID_USERW, gvga_main_dialog, nullptr, &dialog)) return 0;
  VGA_USERW_DESC *desc = userw(dialog);
  if (desc == nullptr) return 0;
  // This has to be set before the button states, because vga_userw_set_button_states finds the
  // window through it and would otherwise do nothing.
  gvga_system->gui_data.user_window = dialog;
  desc->walk_yes_to_all = 0;
  vga_userw_set_button_states(dialog);
  VGA_VIEWER_ROOT *root = user_root();
  root->window = dialog;
  // The list belongs to the system and may already be displayed; it is tied to this window's
  // drawing area and scroll bars only if it is not.
  if (!root->displayed) vga_viewer_display_root(root, desc->users, desc->h_scroll, desc->v_scroll);
  vga_viewer_key_move(root, VGA_VIEWER_MOVE_UP, 0, 0);
  const NB_USHORT title = VMSG(1432);
  vga_kit_title(dialog, title, "");
  XmTextFieldSetString(desc->message_bar, const_cast<char *>(""));
  // Nodes already known get their entry in the Windows menu here. The close procedure takes these
  // entries out again.
  for (VGA_NODE *node = static_cast<VGA_NODE *>(AVL_FIRST(gvga_system->node_tree)); node;
       node = static_cast<VGA_NODE *>(ntl_avl_next(&node->leaf))) {
    vga_add_node_window_widget(node, desc->window_menu);
  }
  // Wide enough for a user's line with its count and description.
  int width = 90 * gvga_viewer_char_width;
  const int display_width = WidthOfScreen(ScreenOfDisplay(gvga_display, gvga_screen));
  if (width > display_width) width = display_width;
  // The height is what the window's contents ask for.
  XtWidgetGeometry preferred;
  XtQueryGeometry(dialog->main_widget, nullptr, &preferred);
  // XtQueryGeometry marks in request_mode which fields it was given. The height counts only if it
  // is marked and above 1; otherwise 400 is used.
  const Dimension height = (preferred.request_mode & CWHeight) && preferred.height > 1 ? preferred.height : 400;
  XtVaSetValues(dialog->shell, XmNwidth, static_cast<Dimension>(width), XmNheight, height, nullptr);
  vga_display_dialog(dialog);
  vga_set_toolbar_width(dialog, desc->button_status, 0);
  vga_set_window_height(dialog, desc->pane_title, desc->message_bar, 0);
  vga_userw_set_button_states(dialog);
  return 1;
}

// Returns 1 when the window may close and 0 when a question has been put up instead. A forced
// close asks nothing.
NB_USHORT vga_userw_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_USERW_DESC *desc = userw(dialog);
  if (desc == nullptr || gvga_system == nullptr) return 1;
  if (!forced) {
    // The first user or group whose session tree is empty.
    for (VGA_USER *u = first_user(); u; u = next_user(u)) {
      if (u->session_tree.first == nullptr) {
        // One question is enough even if several users have no sessions: the first is named, and
        // the loop is left with the close refused for now.
        vga_display_confirm_dialog(dialog, VMSG(1420), "confirmusernosess", vga_userw_close_confirm_cb, 0, 0, 0, "cs",
                                   32, U::user_name::ptr(u->vcb));
        return 0;
      }
    }
  }
  vga_remove_all_node_window_widgets(desc->window_menu);
  VGA_VIEWER_ROOT *root = user_root();
  // The list outlives the window, so it is detached from the widgets and its window pointer
  // cleared. Otherwise later changes to the data would still refer to a window that has closed.
  if (root->displayed) vga_viewer_undisplay(root);
  root->window = nullptr;
  // Cleared only if it still names this dialog. After this vga_user_window gives null, and a
  // delete that completes later updates the data without touching the window.
  if (gvga_system->gui_data.user_window == dialog) gvga_system->gui_data.user_window = nullptr;
  return 1;
}

namespace {
const VGA_CALLBACK_ROW gvga_userw_callbacks[] = {
    VGA_CB(vga_userw_add),    VGA_CB(vga_userw_add_user), VGA_CB(vga_userw_add_group), VGA_CB(vga_userw_add_3270),
    VGA_CB(vga_userw_add_5250), VGA_CB(vga_userw_delete), VGA_CB(vga_userw_modify),    VGA_CB(vga_userw_copy),
    VGA_CB(vga_userw_disarm), VGA_CB(vga_userw_status),
};
// The names that translations use for the pointer entering and leaving a toolbar icon; they must
// match the strings there exactly.
const XtActionsRec gvga_userw_actions[] = {
    {const_cast<char *>("vga_userw_enter_button"), vga_userw_enter_button},
    {const_cast<char *>("vga_userw_leave_button"), vga_userw_leave_button},
};
}  // namespace

// Registers the window, its open procedure and the two row types of the list. It must run before
// the window is asked for.
void vga_install_user_window() {
  VGA_DIALOG_ROW row = vga_dialog_row<VGA_USERW_DESC>(VGA_UID_USERW, get_widgets, vga_userw_close_proc,
                                                      gvga_userw_callbacks, gvga_userw_actions);
  // The menu callbacks double as the general delete, zoom and add procedures. They can, because
  // they ignore their arguments and look up the window and selection themselves.
  row.delete_proc = vga_userw_delete;
  row.zoom_proc = vga_userw_modify;
  row.add_proc = vga_userw_add;
  vga_install_dialog_row(row);
  vga_set_open_proc(VGA_NODEW_OPEN_USER_WINDOW, open_request);
  // These entries are indexed by the row type, so the text and icon functions may cast data to
  // VGA_USER here and to VGA_USER_SESSION in the entry below. A row filed under the wrong type
  // would be read with the wrong layout.
  gvga_viewer_desc[VGA_VIEWER_USER] =
      VGA_VIEWER_DESC{vga_create_user_viewer_text, vga_choose_user_viewer_icon, 1, vga_userw_user_arm_cb,
                      vga_userw_disarm_item, vga_userw_user_act_cb, nullptr, nullptr, vga_userw_set_button_states,
                      1, 0, 0};
  gvga_viewer_desc[VGA_VIEWER_USER_SESS] =
      VGA_VIEWER_DESC{vga_create_user_sess_viewer_text, vga_choose_user_sess_viewer_icon, 1,
                      vga_userw_user_sess_arm_cb, vga_userw_disarm_item, vga_userw_user_sess_act_cb, nullptr, nullptr,
                      vga_userw_set_button_states, 0, 1, 0};
  (void)no_drag;
}
