// Message boxes with their modal queue: error, information and question
// boxes, the gesture guard and the verb error texts.
#include <Mrm/MrmAppl.h>
#include <X11/Xlib.h>
#include <Xm/DialogS.h>
#include <Xm/MessageB.h>
#include <Xm/Protocols.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/ScrollBar.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <Xm/DrawnB.h>
#include <Xm/CascadeB.h>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/nba.h"
#include "platform/help/xomhelp.h"
#include "v0/v0.h"
#include "vga/frame/vgacb.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgamain.h"
#include "vga/windows/vgawin.h"

// ================================================================ message boxes

int gvga_modal_firewall_count = 0;
// With the count above, this tells whether a user gesture is under way. Menus are counted because
// several can be up at once, while a pressed button or scroll bar is remembered as a single
// widget. While either is set, new boxes are queued rather than shown.
Widget gvga_modal_firewall_widget = nullptr;

namespace {
// A box waiting for its turn. link must stay the first member, because queue elements are cast
// straight to requests. The request owns text until it is shown or dropped, but keeps only the
// pointer in help_key, so that string must outlive the wait.
struct VGA_MODAL_REQUEST {
  NBA_Q_LINK link;
  NB_ULONG type;
  VGA_DIALOG_DESC *desc;
  XmString text;
  const char *help_key;
  // Holds a VGA_BOX_PROC or a VGA_QUESTION_PROC. type decides which one vga_modal_dialog_cb casts
  // it back to, so the two must agree.
  void *proc;
  NB_ULONG value;
  NB_USHORT ok_to_all;
  NB_USHORT no;
};

bool gesture_in_progress() { return gvga_modal_firewall_count > 0 || gvga_modal_firewall_widget != nullptr; }

// Builds the message box that the dialog then reuses for later errors, information and questions.
// All ways of answering lead to vga_modal_dialog_cb, with desc as the client data.
void make_box(VGA_DIALOG_DESC *desc) {
  VGA_MODAL_DLG &m = desc->modal_dlg;
  Arg args[2];
  // Motif must not close the shell by itself when the window manager asks; the protocol callback
  // added below turns that request into an answer.
  XtSetArg(args[0], XmNdeleteResponse, XmDO_NOTHING);
  XtSetArg(args[1], XmNallowShellResize, True);
  m.shell = XmCreateDialogShell(desc->shell, const_cast<char *>(VGA_APP_CLASS), args, 2);
  m.dialog = XmCreateMessageBox(m.shell, const_cast<char *>("errorDialog"), nullptr, 0);
  XmString label = vga_make_string(vga_msg(VMSG(221)));
  m.ok_to_all_button = XtVaCreateManagedWidget("confirmOKToAllButton", xmPushButtonWidgetClass, m.dialog,
                                               XmNlabelString, label, nullptr);
  XmStringFree(label);
  label = vga_make_string(vga_msg(VMSG(190)));
  m.no_button = XtVaCreateManagedWidget("confirmNoButton", xmPushButtonWidgetClass, m.dialog, XmNlabelString,
                                        label, nullptr);
  XmStringFree(label);
  XtAddCallback(m.dialog, XmNokCallback, vga_modal_dialog_cb, desc);
  XtAddCallback(m.dialog, XmNcancelCallback, vga_modal_dialog_cb, desc);
  XtAddCallback(m.ok_to_all_button, XmNactivateCallback, vga_modal_dialog_cb, desc);
  XtAddCallback(m.no_button, XmNactivateCallback, vga_modal_dialog_cb, desc);
  XtAddCallback(m.dialog, XmNhelpCallback, vga_modal_dialog_help_cb, desc);
  XmAddWMProtocolCallback(m.shell, gvga_wm_delete_window, vga_modal_dialog_cb, desc);
  vga_set_colours(m.dialog, gvga_background, gvga_foreground);
}

void show_box(VGA_DIALOG_DESC *desc, NB_ULONG type, XmString text, const char *help_key, void *proc,
              NB_ULONG value, NB_USHORT ok_to_all, NB_USHORT no) {
  VGA_MODAL_DLG &m = desc->modal_dlg;
  // vga_close_modal_dialog unrealizes the box, so a reused one needs its window back before it is
  // managed. On first use the shell has no window yet, and managing the box takes care of it.
  if (XtWindow(m.shell)) XtRealizeWidget(m.dialog);
  m.type = type;
  NB_USHORT title_msg = type == VGA_BOX_ERROR ? VMSG(210) : type == VGA_BOX_INFO ? VMSG(213) : VMSG(185);
  XmString title = vga_make_string(vga_msg(title_msg));
  unsigned char symbol = type == VGA_BOX_ERROR ? XmDIALOG_ERROR : type == VGA_BOX_INFO ? XmDIALOG_INFORMATION
                                                                                     : XmDIALOG_QUESTION;
  XtVaSetValues(m.dialog, XmNdialogTitle, title, XmNdialogType, symbol, XmNmessageString, text, nullptr);
  // The widget has copied both strings. text was handed over by the caller, so it is released
  // here.
  XmStringFree(title);
  XmStringFree(text);
  Widget cancel = XmMessageBoxGetChild(m.dialog, XmDIALOG_CANCEL_BUTTON);
  // The same buttons serve every type of box, so each is set explicitly. Otherwise an error shown
  // after a question would still offer Cancel or No.
  if (type == VGA_BOX_QUESTION) {
    XtManageChild(cancel);
    if (ok_to_all) XtManageChild(m.ok_to_all_button); else XtUnmanageChild(m.ok_to_all_button);
    if (no) XtManageChild(m.no_button); else XtUnmanageChild(m.no_button);
  } else {
    XtUnmanageChild(cancel);
    XtUnmanageChild(m.ok_to_all_button);
    XtUnmanageChild(m.no_button);
  }
  m.proc = proc;
  m.value = value;
  m.help_key = help_key;
  m.last_answer = 0;
  vga_define_tabbing_order(m.dialog, type == VGA_BOX_QUESTION && ok_to_all ? m.ok_to_all_button : nullptr);
  // The window under the box comes to the front (a dialog with its ancestors).
  vga_raise_dialog(desc);
  XtManageChild(m.dialog);
  m.open = 1;
  // Each showing gets a new number, by which vga_modal_dialog_cb recognises that a procedure has
  // put up another box.
  ++m.shown;
  if (gvga_hourglass_on) vga_display_hourglass(1);
}

// Takes over text. If no request can be allocated, the text is freed and a fatal exit is set;
// otherwise it stays with the request, which joins the tail so that boxes appear in the order they
// were asked for.
void queue_request(VGA_DIALOG_DESC *desc, NB_ULONG type, XmString text, const char *help_key, void *proc,
                   NB_ULONG value, NB_USHORT ok_to_all, NB_USHORT no) {
  VGA_MODAL_REQUEST *r = static_cast<VGA_MODAL_REQUEST *>(std::calloc(1, sizeof(VGA_MODAL_REQUEST)));
  if (r == nullptr) {
    XmStringFree(text);
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  *r = VGA_MODAL_REQUEST{{nullptr}, type, desc, text, help_key, proc, value, ok_to_all, no};
  nba_add_to_q_tail(&desc->modal_dlg.waiting, r);
}

void after_gesture() {
  // The zero timeout leaves the queue check to the main loop, so the callback now running returns
  // before a box appears. If two menus were up and one has closed, nothing is scheduled until the
  // second closes too.
  if (!gesture_in_progress()) XtAppAddTimeOut(gvga_app_context, 0, vga_check_modal_dialog_queues, nullptr);
}

// Expands the message into at most 1024 bytes, wraps it and turns it into a compound string.
// vga_display_modal_dialog owns that string from then on, so nothing is freed here.
void format_and_show(NB_ULONG type, VGA_DIALOG_DESC *desc, NB_USHORT message, const char *help_key, void *proc,
                     NB_ULONG value, NB_USHORT ok_to_all, NB_USHORT no, const char *kinds, va_list args) {
  char text[1024];
  vga_print_msg_va(text, sizeof text, vga_msg(message), kinds, args);
  vga_wrap_text(text, 72);
  vga_display_modal_dialog(type, desc, vga_make_string(text), help_key, proc, value, ok_to_all, no);
}
}  // namespace

bool gvga_hourglass_on = false;

// Serves callers that have variable arguments of their own; they keep the va_start and va_end.
void vga_display_box_va(NB_ULONG type, VGA_DIALOG_DESC *desc, NB_USHORT message, const char *help_key, void *proc,
                        NB_ULONG value, NB_USHORT ok_to_all, NB_USHORT no, const char *kinds, va_list args) {
  format_and_show(type, desc, message, help_key, proc, value, ok_to_all, no, kinds, args);
}

XmString vga_make_string(const char *text) {
  // A null text gives an empty string. Line feeds become separators, which string_text turns back,
  // and the caller owns the result.
  return XmStringGenerate(const_cast<char *>(text ? text : ""), nullptr, XmCHARSET_TEXT, nullptr);
}

void vga_display_error_dialog(VGA_DIALOG_DESC *desc, NB_USHORT message, const char *help_key, VGA_BOX_PROC proc,
                              NB_ULONG value, const char *kinds, ...) {
  va_list args;
  va_start(args, kinds);
  format_and_show(VGA_BOX_ERROR, desc, message, help_key, reinterpret_cast<void *>(proc), value, 0, 0, kinds, args);
  va_end(args);
}

void vga_display_info_dialog(VGA_DIALOG_DESC *desc, NB_USHORT message, const char *help_key, VGA_BOX_PROC proc,
                             NB_ULONG value, const char *kinds, ...) {
  va_list args;
  va_start(args, kinds);
  format_and_show(VGA_BOX_INFO, desc, message, help_key, reinterpret_cast<void *>(proc), value, 0, 0, kinds, args);
  va_end(args);
}

// A question with a procedure stays up until that procedure closes it, for instance through
// vga_close_confirm_dialog. Without a procedure, any answer closes the box.
void vga_display_confirm_dialog(VGA_DIALOG_DESC *desc, NB_USHORT message, const char *help_key,
                                VGA_QUESTION_PROC proc, NB_ULONG value, NB_USHORT ok_to_all, NB_USHORT no,
                                const char *kinds, ...) {
  va_list args;
  va_start(args, kinds);
  format_and_show(VGA_BOX_QUESTION, desc, message, help_key, reinterpret_cast<void *>(proc), value, ok_to_all, no,
                  kinds, args);
  va_end(args);
}

// Shows the box now, queues it or drops it, and takes over text in all three cases.
// vga_close_modal_dialog and vga_check_modal_dialog_queues pass waiting requests through here
// again, so the same conditions apply to them.
void vga_display_modal_dialog(NB_ULONG type, VGA_DIALOG_DESC *desc, XmString text, const char *help_key,
                              void *proc, NB_ULONG value, NB_USHORT ok_to_all, NB_USHORT no) {
  if (desc == nullptr || !desc->displayed) {
    XmStringFree(text);
    return;
  }
  VGA_MODAL_DLG &m = desc->modal_dlg;
  // During a gesture not even the widgets are made; the request is queued and the box is built
  // when it is taken up again.
  if (m.dialog == nullptr && !gesture_in_progress()) make_box(desc);
  // Only a question may replace an open box, and only if that box is a question too. show_box
  // overwrites the stored procedure and value, so the earlier question gets no answer. An error
  // raised over an open information box waits instead.
  bool replace = m.open && m.type == VGA_BOX_QUESTION && type == VGA_BOX_QUESTION;
  if (m.dialog == nullptr || gesture_in_progress() || (m.open && !replace)) {
    queue_request(desc, type, text, help_key, proc, value, ok_to_all, no);
    return;
  }
  show_box(desc, type, text, help_key, proc, value, ok_to_all, no);
}

void vga_modal_dialog_cb(Widget this_widget, XtPointer client_data, XtPointer call_data) {
  VGA_DIALOG_DESC *parent = static_cast<VGA_DIALOG_DESC *>(client_data);
  if (nba_validate_handle(parent->handle) != parent) return;
  VGA_MODAL_DLG &m = parent->modal_dlg;
  if (!m.open) {
    V0_ASSERT(parent->modal_dlg.open);
    return;
  }
  XmAnyCallbackStruct *cbs = static_cast<XmAnyCallbackStruct *>(call_data);
  // Without call data the reason counts as an activation, so the widget decides the answer.
  int reason = cbs ? cbs->reason : XmCR_ACTIVATE;
  if (m.type == VGA_BOX_ERROR || m.type == VGA_BOX_INFO) {
    // The procedure runs while its box is still up; then the box closes,
    // unless the procedure closed it (or its dialog) itself.
    VGA_BOX_PROC proc = reinterpret_cast<VGA_BOX_PROC>(m.proc);
    // Suppose box 4 is up and its procedure closes it, which brings up a waiting request as box 5.
    // The box is open again afterwards, but the numbers differ, so box 5 is left alone.
    const NB_ULONG shown = m.shown;
    if (proc) proc(m.value);
    if (nba_validate_handle(parent->handle) != parent) return;
    if (parent->modal_dlg.open && parent->modal_dlg.shown == shown) vga_close_modal_dialog(parent);
    return;
  }
  if (m.type != VGA_BOX_QUESTION) {
    V0_ASSERT(FALSE);
    return;
  }
  // OK and Cancel are known by their reasons, and the window manager's close counts as Cancel. The
  // two added buttons both report an activation, so they are told apart by widget.
  NB_USHORT answer;
  if (reason == XmCR_OK) {
    answer = VGA_ANSWER_OK;
  } else if (reason == XmCR_CANCEL || reason == XmCR_PROTOCOLS) {
    answer = VGA_ANSWER_CANCEL;
  } else if (this_widget == m.ok_to_all_button) {
    answer = VGA_ANSWER_OK_TO_ALL;
  } else {
    V0_ASSERT(this_widget == parent->modal_dlg.no_button);
    answer = VGA_ANSWER_NO;
  }
  VGA_QUESTION_PROC proc = reinterpret_cast<VGA_QUESTION_PROC>(m.proc);
  if (proc) {
    // The answer is stored after the call, because closing the question or showing another one
    // inside the procedure resets last_answer to 0.
    proc(parent, m.value, answer);
    if (nba_validate_handle(parent->handle) == parent) parent->modal_dlg.last_answer = answer;
  } else {
    vga_close_modal_dialog(parent);
  }
}

// Closes the open box, if there is one, and then shows the next waiting request of the same
// dialog. It may also be called with no box open, just to serve the queue.
void vga_close_modal_dialog(VGA_DIALOG_DESC *desc) {
  VGA_MODAL_DLG &m = desc->modal_dlg;
  if (m.open) {
    XtUnmanageChild(m.dialog);
    if (XtIsRealized(m.dialog)) XtUnrealizeWidget(m.dialog);
    // This must be cleared before the queue is served, or the next request would find a box open
    // and be queued again.
    m.open = 0;
    vga_focus_own_list(desc);
  }
  bool waited = false;
  while (VGA_MODAL_REQUEST *r = static_cast<VGA_MODAL_REQUEST *>(nba_get_q_head(&m.waiting))) {
    waited = true;
    // A dialog no longer on display cannot show boxes, so its whole queue is emptied and each text
    // freed.
    if (!desc->displayed) {
      XmStringFree(r->text);
      std::free(r);
      continue;
    }
    // The request is copied and freed before the call, which may make a new request of it if a
    // gesture is under way. Ownership of the text passes on with the copy.
    VGA_MODAL_REQUEST copy = *r;
    std::free(r);
    vga_display_modal_dialog(copy.type, desc, copy.text, copy.help_key, copy.proc, copy.value, copy.ok_to_all,
                             copy.no);
    return;
  }
  // If this dialog had nothing waiting, a box open on another dialog is brought to the front 10
  // milliseconds later. Requests that were found but dropped also suppress this.
  if (!waited && gvga_app_context) XtAppAddTimeOut(gvga_app_context, 10, vga_check_open_modal_dialogs, nullptr);
}

// Leaves an open error or information box alone, so a question's procedure may call this even
// after another kind of box has taken its place.
void vga_close_confirm_dialog(VGA_DIALOG_DESC *desc) {
  desc->modal_dlg.last_answer = 0;
  if (desc->modal_dlg.open && desc->modal_dlg.type == VGA_BOX_QUESTION) vga_close_modal_dialog(desc);
}

// Drops the waiting requests with their texts; an open box and its widgets are not touched.
void vga_free_modal_dialog(VGA_DIALOG_DESC *desc) {
  while (VGA_MODAL_REQUEST *r = static_cast<VGA_MODAL_REQUEST *>(nba_get_q_head(&desc->modal_dlg.waiting))) {
    XmStringFree(r->text);
    std::free(r);
  }
}

void vga_check_exit_ok() {
  if (gvga_main_dialog == nullptr) return;
  vga_display_confirm_dialog(gvga_main_dialog, VMSG(205), "confirmexit", vga_exit_confirm_cb, 0, 0, 0, "");
}

void vga_exit_confirm_cb(VGA_DIALOG_DESC *desc, NB_ULONG, NB_USHORT answer) {
  vga_close_confirm_dialog(desc);
  // If gvga_start_shutdown is set it is asked first, and a nonzero result keeps the orderly exit
  // from being set here. A null pointer or a zero result sets it at once.
  if (answer == VGA_ANSWER_OK && !(gvga_start_shutdown && gvga_start_shutdown())) vga_set_exit(VGA_EXIT_ORDERLY, 0, __FILE__, __LINE__);
}

// Returns a text of up to 1024 bytes that the caller must free, or null after setting a fatal exit
// when memory runs out. help_key may be null if the caller wants no help topic.
char *vga_get_verb_error_message(NB_USHORT opcode, NB_USHORT primary, NB_ULONG secondary, const char **help_key) {
  char *text = static_cast<char *>(std::malloc(1024));
  if (help_key) *help_key = "verbfailed";
  if (text == nullptr) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return nullptr;
  }
  // The first match wins. For example, 0x0100 with 0x5514 gives the read-only text only while
  // gvga_read_only is set; otherwise it ends at the general message, which prints the opcode and
  // both codes.
  if (primary == 0x0200 && secondary == 0x554C) {
    vga_print_msg(text, 1024, vga_msg(VMSG(211)), "");
  } else if (primary == 0x03F0 && secondary == 0x5542) {
    vga_print_msg(text, 1024, vga_msg(VMSG(224)), "");
  } else if (primary == 0x0100 && secondary == 0x5514 && gvga_read_only) {
    vga_print_msg(text, 1024, vga_msg(VMSG(607)), "s", "sna");
    if (help_key) *help_key = "readonly";
  } else if (primary == 0x0100 && secondary == 0x62100000) {
    vga_print_msg(text, 1024, vga_msg(VMSG(694)), "");
    if (help_key) *help_key = "nohprconn";
  } else if (opcode == 0xF073 && secondary == 0x5554) {
    vga_print_msg(text, 1024, vga_msg(VMSG(207)), "");
  } else {
    vga_print_msg(text, 1024, vga_msg(VMSG(228)), "x x lx", opcode, primary, secondary);
  }
  return text;
}

// ---------------------------------------------------------------- gesture guard

namespace {
// Looks for a pulldown or popup pane among the ancestors, starting at the parent, so w itself is
// not tested.
bool in_menu(Widget w) {
  for (Widget p = XtParent(w); p; p = XtParent(p)) {
    if (XmIsRowColumn(p)) {
      unsigned char type = 0;
      XtVaGetValues(p, XmNrowColumnType, &type, nullptr);
      if (type == XmMENU_PULLDOWN || type == XmMENU_POPUP) return true;
    }
  }
  return false;
}

// Walks the widget tree and adds paired start and end callbacks wherever a gesture can begin. Call
// it once per tree, since callbacks added twice run twice and a menu would then be counted twice.
void guard(Widget w) {
  if (w == nullptr) return;
  if (XmIsRowColumn(w)) {
    unsigned char type = 0;
    XtVaGetValues(w, XmNrowColumnType, &type, nullptr);
    if (type == XmMENU_PULLDOWN || type == XmMENU_OPTION || type == XmMENU_POPUP) {
      XtAddCallback(w, XmNmapCallback, vga_modal_firewall_on, nullptr);
      XtAddCallback(w, XmNunmapCallback, vga_modal_firewall_off, nullptr);
    }
    if (type == XmMENU_OPTION) {
      // The option menu's pane is not among its children, so the walk below would miss it.
      Widget sub = nullptr;
      XtVaGetValues(w, XmNsubMenuId, &sub, nullptr);
      guard(sub);
    }
  }
  // Buttons inside a menu pane are left out, because the pane's map and unmap callbacks already
  // cover the time in which they can be pressed.
  if ((XmIsPushButton(w) || XmIsToggleButton(w) || XmIsDrawnButton(w)) && !in_menu(w)) {
    XtAddCallback(w, XmNarmCallback, vga_modal_firewall_on, nullptr);
    XtAddCallback(w, XmNdisarmCallback, vga_modal_firewall_off, nullptr);
  }
  if (XmIsPushButton(w) || XmIsToggleButton(w)) {
    // The table is parsed once and shared by all buttons. It makes Return run vga_activate_action,
    // which must be registered as an action under that name.
    static XtTranslations table = nullptr;
    if (table == nullptr) table = XtParseTranslationTable("#override <Key>Return: vga_activate_action()");
    XtOverrideTranslations(w, table);
  }
  if (XmIsScrollBar(w)) {
    // A scroll bar has no arm and disarm callbacks, so the raw button events mark the start and
    // end of the gesture.
    XtAddEventHandler(w, ButtonPressMask, False, vga_modal_firewall_on_event, nullptr);
    XtAddEventHandler(w, ButtonReleaseMask, False, vga_modal_firewall_off_event, nullptr);
  }
  if (XmIsCascadeButton(w)) {
    Widget sub = nullptr;
    XtVaGetValues(w, XmNsubMenuId, &sub, nullptr);
    guard(sub);
  }
  if (XtIsComposite(w)) {
    WidgetList children = nullptr;
    Cardinal n = 0;
    // The list returned is the widget's own array, not a copy, so it must not be freed.
    XtVaGetValues(w, XmNchildren, &children, XmNnumChildren, &n, nullptr);
    for (Cardinal i = 0; i < n; ++i) guard(children[i]);
  }
}
}  // namespace

void vga_add_modal_popup_firewall(Widget tree) { guard(tree); }

void vga_modal_firewall_on(Widget w, XtPointer, XtPointer) {
  if (XmIsRowColumn(w)) {
    gvga_modal_firewall_count++;
  } else {
    gvga_modal_firewall_widget = w;
  }
}

void vga_modal_firewall_off(Widget w, XtPointer, XtPointer) {
  if (XmIsRowColumn(w)) {
    // An unmap without a map leaves the count at 0. At -1, the next menu would raise it only to 0
    // and go unnoticed.
    if (gvga_modal_firewall_count > 0) gvga_modal_firewall_count--;
  } else if (gvga_modal_firewall_widget == w) {
    // Only the remembered widget clears the record. If a second button was armed after this one,
    // the second stays guarded.
    gvga_modal_firewall_widget = nullptr;
  }
  after_gesture();
}

void vga_modal_firewall_on_event(Widget w, XtPointer, XEvent *, Boolean *) { gvga_modal_firewall_widget = w; }

void vga_modal_firewall_off_event(Widget w, XtPointer, XEvent *, Boolean *) {
  if (gvga_modal_firewall_widget == w) gvga_modal_firewall_widget = nullptr;
  after_gesture();
}

void vga_check_modal_dialog_queues(XtPointer, XtIntervalId *) {
  // A new gesture may have begun since the timeout was set; its end schedules another check.
  if (gesture_in_progress()) return;
  for (int ii = 0; ii <= VGA_UID_MAX; ++ii) {
    NB_LQE *head = &gvga_uid_desc[ii].instances;
    if (head->next == nullptr) continue;
    // Each displayed dialog without an open box takes one request from its queue. The others
    // follow as boxes close, through vga_close_modal_dialog.
    for (NB_LQE *l = nb_list_first(head); l; l = nb_list_next(head, l)) {
      VGA_DIALOG_DESC *desc = vga_instance_of(l);
      if (!desc->displayed) {
        vga_free_modal_dialog(desc);
        continue;
      }
      if (desc->modal_dlg.open) continue;
      VGA_MODAL_REQUEST *r = static_cast<VGA_MODAL_REQUEST *>(nba_get_q_head(&desc->modal_dlg.waiting));
      if (r) {
        VGA_MODAL_REQUEST copy = *r;
        std::free(r);
        vga_display_modal_dialog(copy.type, desc, copy.text, copy.help_key, copy.proc, copy.value, copy.ok_to_all,
                                 copy.no);
      }
    }
  }
}

// Brings the first open box it finds to the front and stops there, so that several open boxes do
// not raise over each other. The dialog is raised before the box's shell, which leaves the box on
// top.
void vga_check_open_modal_dialogs(XtPointer, XtIntervalId *) {
  for (int ii = 0; ii <= VGA_UID_MAX; ++ii) {
    NB_LQE *head = &gvga_uid_desc[ii].instances;
    if (head->next == nullptr) continue;
    for (NB_LQE *l = nb_list_first(head); l; l = nb_list_next(head, l)) {
      VGA_DIALOG_DESC *desc = vga_instance_of(l);
      if (desc->displayed && desc->modal_dlg.open) {
        vga_raise_dialog(desc);
        // XRaiseWindow needs an existing window, which an unrealized shell lacks.
        if (desc->modal_dlg.shell && XtIsRealized(desc->modal_dlg.shell)) {
          XRaiseWindow(gvga_display, XtWindow(desc->modal_dlg.shell));
        }
        return;
      }
    }
  }
}

// Lets Return act as a click. A push button gets a hand-made callback structure and only its
// activate callbacks run, so arm and disarm do not mark a gesture.
void vga_activate_action(Widget w, XEvent *event, String *, Cardinal *) {
  if (XmIsPushButton(w)) {
    XmPushButtonCallbackStruct cbs{};
    cbs.reason = XmCR_ACTIVATE;
    cbs.event = event;
    cbs.click_count = 1;
    XtCallCallbacks(w, XmNactivateCallback, &cbs);
  } else if (XmIsToggleButton(w)) {
    // The last argument makes Motif run the value-changed callbacks, as a real click would.
    XmToggleButtonSetState(w, !XmToggleButtonGetState(w), True);
  }
}


// ---------------------------------------------------------------- reading a box

namespace {
// The text of a compound string, with a line feed for each separator.
void string_text(XmString s, char *out, std::size_t size) {
  std::size_t n = 0;
  // Set first, so that a null or unreadable string still leaves an empty text; size must be at
  // least 1.
  out[0] = '\0';
  XmStringContext context = nullptr;
  if (s == nullptr || !XmStringInitContext(&context, s)) return;
  unsigned int length = 0;
  XtPointer value = nullptr;
  XmStringComponentType kind;
  while ((kind = XmStringGetNextTriple(context, &length, &value)) != XmSTRING_COMPONENT_END) {
    const char *part = nullptr;
    std::size_t part_len = 0;
    if (kind == XmSTRING_COMPONENT_TEXT || kind == XmSTRING_COMPONENT_LOCALE_TEXT) {
      part = static_cast<const char *>(value);
      part_len = length;
    } else if (kind == XmSTRING_COMPONENT_SEPARATOR) {
      part = "\n";
      part_len = 1;
    } else if (kind == XmSTRING_COMPONENT_TAB) {
      part = "\t";
      part_len = 1;
    }
    // One byte is kept for the terminator: with a size of 4, at most 3 characters are stored. When
    // the buffer is full the loop still walks the remaining components and frees them.
    for (std::size_t i = 0; part && i < part_len && n + 1 < size; ++i) out[n++] = part[i];
    XtFree(static_cast<char *>(value));
    value = nullptr;
  }
  out[n] = '\0';
  XmStringFreeContext(context);
}
}  // namespace

// Position 0 reads the open box, and 1 upwards the waiting requests in queue order. out is cleared
// first, so a return of 0 leaves it all zeros.
NB_USHORT vga_read_modal_dialog(VGA_DIALOG_DESC *desc, NB_USHORT position, VGA_BOX_CONTENT *out) {
  std::memset(out, 0, sizeof *out);
  if (desc == nullptr) return 0;
  VGA_MODAL_DLG &m = desc->modal_dlg;
  if (position == 0) {
    if (!m.open || m.dialog == nullptr) return 0;
    out->type = m.type;
    out->help_key = m.help_key;
    out->value = m.value;
    // The button flags are not stored for an open box, so they are read back from what show_box
    // managed.
    out->ok_to_all = m.type == VGA_BOX_QUESTION && XtIsManaged(m.ok_to_all_button);
    out->no = m.type == VGA_BOX_QUESTION && XtIsManaged(m.no_button);
    XmString text = nullptr;
    XtVaGetValues(m.dialog, XmNmessageString, &text, nullptr);
    string_text(text, out->text, sizeof out->text);
    // Motif returns a copy of the message string, which must be freed. A waiting request's text,
    // read further down, still belongs to the request and is not freed.
    XmStringFree(text);
    return 1;
  }
  NB_USHORT at = 1;
  for (NBA_Q_LINK *l = m.waiting.head; l != nullptr; l = l->next, ++at) {
    if (at != position) continue;
    const VGA_MODAL_REQUEST *r = reinterpret_cast<const VGA_MODAL_REQUEST *>(l);
    out->type = r->type;
    out->help_key = r->help_key;
    out->value = r->value;
    out->ok_to_all = r->type == VGA_BOX_QUESTION && r->ok_to_all;
    out->no = r->type == VGA_BOX_QUESTION && r->no;
    string_text(r->text, out->text, sizeof out->text);
    return 1;
  }
  return 0;
}
