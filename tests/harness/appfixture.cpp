/*
 * Lets a test drive the program inside its own process: start it, wait for it, read and answer its
 * boxes, open node windows and press lines in their lists. Actions such as a button press or a
 * click are followed by app_settle, which runs the event loop until app_idle finds no work left,
 * so the next look at the shared gvga_ state sees the result. Boxes and texts are returned as
 * copies, but dialogs, nodes and lines as pointers into the program's own structures. Helpers that
 * cannot do their step mostly record a test failure and return null or false, so the caller has to
 * check before going on.
 */
#include "tests/harness/appfixture.h"

#include <Xm/MessageB.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "platform/base/nblist.h"
#include "platform/nof/nofsim.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgamain.h"
#include "vga/frame/vgaview.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofdm.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vgawin.h"

bool RunningProgram::started_ = false;

// ---------------------------------------------------------------- waiting
bool app_idle() {
  // A program that has not started, or has finished, has nothing to do.
  if (gvga_app_context == nullptr || !gvga_frontend_ready) return true;
  if (!nb_list_empty(&gvga_immediate_nof_queue)) return false;
  // A verb handed to the node software has its answer pending there until
  // it is delivered; a held answer waits for the test, not for the program.
  if (nofsim::pending_count() != 0) return false;
  // Every event the requests made so far produce is in the queue after this.
  if (gvga_display) XSync(gvga_display, False);
  // The result is a mask of waiting X events, timers and other inputs, so zero means that none of
  // them is ready.
  return XtAppPending(gvga_app_context) == 0;
}

bool app_settle(int max_ms) {
  if (app_run_until(app_idle, max_ms)) return true;
  // Not a failure by itself: the test's own checks say what went wrong.
  std::fprintf(stderr, "app_settle: the program was still busy after %d ms\n", max_ms);
  return false;
}

// ---------------------------------------------------------------- problem log
void expect_no_records() {
  for (const NbaRecord &r : take_records()) {
    // There is no default case, so a record of another kind would pass without a failure.
    switch (r.kind) {
      case NbaRecordKind::assertion:
        ADD_FAILURE() << "unexpected assertion at " << r.file << ":" << r.line << ": " << r.args;
        break;
      case NbaRecordKind::problem:
      case NbaRecordKind::exception:
        // The code is printed in hexadecimal; std::dec then puts the stream back, so the subcode
        // and the line number come out in decimal.
        ADD_FAILURE() << "unexpected problem-log record 0x" << std::hex << r.code << std::dec << "/" << r.subcode
                      << ": " << r.args << " (" << r.file << ":" << r.line << ")";
        break;
    }
  }
}

// ---------------------------------------------------------------- boxes
namespace {
Box box_from(const VGA_BOX_CONTENT &c) {
  Box b;
  b.open = true;
  b.type = c.type;
  // A std::string must not be built from a null pointer, so a box without a help key gets an empty
  // one.
  b.help = c.help_key ? c.help_key : "";
  b.value = c.value;
  b.ok_to_all = c.ok_to_all != 0;
  b.no = c.no != 0;
  b.text = c.text;
  return b;
}
const char *type_name(NB_ULONG type) {
  return type == VGA_BOX_ERROR ? "error" : type == VGA_BOX_INFO ? "information" : type == VGA_BOX_QUESTION ? "question"
                                                                                                          : "?";
}
const char *dialog_name(const VGA_DIALOG_DESC *desc) {
  // The id is checked before it indexes the table; VGA_UID_MAX itself is still a valid index.
  return desc && desc->dialog_id <= VGA_UID_MAX ? gvga_uid_desc[desc->dialog_id].uid_name : "(none)";
}
}  // namespace

std::string Box::flat() const {
  std::string out = text;
  for (char &c : out) {
    if (c == '\n') c = ' ';
  }
  return out;
}

// Used in the failure messages, for example: error box "readonly" value 0: followed by the text on
// one line.
std::ostream &operator<<(std::ostream &os, const Box &b) {
  if (!b.open) return os << "(no box)";
  os << type_name(b.type) << " box \"" << b.help << "\" value " << b.value;
  if (b.ok_to_all) os << " +OK to all";
  if (b.no) os << " +No";
  return os << ": " << b.flat();
}

// Position 0 is the box that is open now; boxes_waiting counts those behind it from 1.
Box box_of(VGA_DIALOG_DESC *desc) {
  VGA_BOX_CONTENT c;
  if (!vga_read_modal_dialog(desc, 0, &c)) return Box{};
  return box_from(c);
}

std::vector<Box> boxes_waiting(VGA_DIALOG_DESC *desc) {
  std::vector<Box> out;
  VGA_BOX_CONTENT c;
  // The first position that cannot be read ends the loop: with two boxes waiting, 1 and 2 are
  // copied and 3 stops it. The same c is filled each time, which works because box_from copies the
  // text.
  for (NB_USHORT position = 1; vga_read_modal_dialog(desc, position, &c); ++position) out.push_back(box_from(c));
  return out;
}

bool wait_for_box(VGA_DIALOG_DESC *desc, int max_ms) {
  if (app_run_until([desc] { return box_of(desc).open; }, max_ms)) return true;
  ADD_FAILURE() << "no box over " << dialog_name(desc) << " within " << max_ms << " ms";
  return false;
}

// Presses the real button of the open box, and only one that the box offers. The box is read
// first, since its type and flags decide which answers are possible.
bool answer_box(VGA_DIALOG_DESC *desc, NB_USHORT answer) {
  const Box b = box_of(desc);
  if (!b.open) {
    ADD_FAILURE() << "no box over " << dialog_name(desc) << " to answer";
    return false;
  }
  VGA_MODAL_DLG &m = desc->modal_dlg;
  // Stays null when the box does not offer the answer or the answer is none of the four, and the
  // check after the switch reports both.
  Widget button = nullptr;
  switch (answer) {
    case VGA_ANSWER_OK:
      button = XmMessageBoxGetChild(m.dialog, XmDIALOG_OK_BUTTON);
      break;
    case VGA_ANSWER_CANCEL:
      // Only a question takes Cancel; for an error or information box this answer is a failure.
      if (b.type == VGA_BOX_QUESTION) button = XmMessageBoxGetChild(m.dialog, XmDIALOG_CANCEL_BUTTON);
      break;
    case VGA_ANSWER_OK_TO_ALL:
      if (b.ok_to_all) button = m.ok_to_all_button;
      break;
    case VGA_ANSWER_NO:
      if (b.no) button = m.no_button;
      break;
  }
  if (button == nullptr) {
    ADD_FAILURE() << "the " << b << " does not offer answer " << answer;
    return false;
  }
  app_press(button);
  app_settle();
  return true;
}

// Questions get Cancel, so nothing is confirmed by clearing the screen. Each answer may bring up
// the next box, so the box is read afresh every time; the limit of 50 ends the loop if boxes keep
// coming.
int dismiss_boxes(VGA_DIALOG_DESC *desc) {
  int answered = 0;
  for (Box b = box_of(desc); b.open && answered < 50; b = box_of(desc), ++answered) {
    if (!answer_box(desc, b.type == VGA_BOX_QUESTION ? VGA_ANSWER_CANCEL : VGA_ANSWER_OK)) break;
  }
  return answered;
}

// ---------------------------------------------------------------- dialogs
std::vector<VGA_DIALOG_DESC *> displayed_dialogs(NB_USHORT dialog_id) {
  std::vector<VGA_DIALOG_DESC *> out;
  if (dialog_id > VGA_UID_MAX) return out;
  NB_LQE *head = &gvga_uid_desc[dialog_id].instances;
  // A head whose links are still null has not been set up as a list, so it must not be walked.
  if (head->next == nullptr) return out;
  for (NB_LQE *l = nb_list_first(head); l; l = nb_list_next(head, l)) {
    VGA_DIALOG_DESC *d = vga_instance_of(l);
    if (d->displayed) out.push_back(d);
  }
  return out;
}

// Gives the direct children only, not their own children, and leaves out those not displayed.
std::vector<VGA_DIALOG_DESC *> children_of(VGA_DIALOG_DESC *desc) {
  std::vector<VGA_DIALOG_DESC *> out;
  NB_LQE *head = &desc->children_root_lqe;
  if (head->next == nullptr) return out;
  for (NB_LQE *l = nb_list_first(head); l; l = nb_list_next(head, l)) {
    VGA_DIALOG_DESC *d = vga_child_of(l);
    if (d->displayed) out.push_back(d);
  }
  return out;
}

void close_start_help() {
  // The loop walks a vector of pointers, not the instance list, so it does not depend on links
  // that closing a dialog may change.
  for (VGA_DIALOG_DESC *d : displayed_dialogs(VGA_UID_SHLPD)) vga_close_children(d, 1, 1);
  app_settle();
}

// ---------------------------------------------------------------- the program
bool app_start_built(const std::vector<std::string> &args, const std::string &domain) {
  ::setenv("XOMBRELAY_CLIENT_SERVER", "1", 1);
  if (app_start(args, domain) != 1) {
    ADD_FAILURE() << "the program did not start";
    return false;
  }
  if (!app_run_until([] { return gvga_build_ended != 0; }, 15000)) {
    ADD_FAILURE() << "the domain's build did not end";
    return false;
  }
  // Lets the work left at the end of the build finish first, so that a box it brings up is there
  // to be dismissed.
  app_settle();
  // A box of the start-up (the configuration file's notices) and the start
  // help are not the suite's business.
  dismiss_boxes(gvga_main_dialog);
  close_start_help();
  // Drops the records of the start-up, so that a later expect_no_records tells only of what the
  // test caused.
  take_records();
  return true;
}

// ---------------------------------------------------------------- nodes
VGA_NODE *node_named(const char *name) {
  if (gvga_system == nullptr) return nullptr;
  for (VGA_NODE *n = static_cast<VGA_NODE *>(AVL_FIRST(gvga_system->node_tree)); n;
       n = static_cast<VGA_NODE *>(ntl_avl_next(&n->leaf))) {
    // The name field has a fixed length and may fill it without a closing zero byte, so strnlen
    // sets the bound.
    std::string have(n->name, strnlen(n->name, VGA_NODE_NAME_LENGTH));
    // Cuts the blank padding: in "branch  " the last other character is at 5, so erasing starts at
    // 6. For an all-blank name npos + 1 wraps to 0 and the name becomes empty.
    have.erase(have.find_last_not_of(' ') + 1);
    if (have == name) return n;
  }
  return nullptr;
}

namespace {
bool mapped(Widget shell) {
  if (shell == nullptr || !XtIsRealized(shell)) return false;
  XWindowAttributes a;
  // IsViewable also requires the ancestors to be mapped, including a window manager's frame around
  // the shell.
  return XGetWindowAttributes(XtDisplay(shell), XtWindow(shell), &a) && a.map_state == IsViewable;
}
}  // namespace

// Boxes over the new window are dismissed even with keep_start_help, so a test about such a box
// cannot use this helper to open the window.
VGA_NODEW_DESC *open_node_window(const char *name, bool keep_start_help) {
  VGA_NODE *node = node_named(name);
  if (node == nullptr) {
    ADD_FAILURE() << "no node " << name << " in the domain";
    return nullptr;
  }
  if (vga_display_node_window(node, 1) != 1 || node->gui_data.node_window == nullptr) {
    ADD_FAILURE() << "the window of node " << name << " did not open";
    return nullptr;
  }
  auto *desc = reinterpret_cast<VGA_NODEW_DESC *>(node->gui_data.node_window);
  if (!app_run_until([desc] { return mapped(desc->common.shell); }, 5000)) {
    ADD_FAILURE() << "the window of node " << name << " was not mapped";
    return nullptr;
  }
  app_settle();
  if (!keep_start_help) close_start_help();
  dismiss_boxes(&desc->common);
  return desc;
}

std::vector<std::string> menu_labels(Widget menu, const char *child_name, bool managed_only) {
  std::vector<std::string> out;
  WidgetList children = nullptr;
  Cardinal count = 0;
  // The children array belongs to the menu widget and must not be freed.
  XtVaGetValues(menu, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  for (Cardinal i = 0; i < count; ++i) {
    // Several entries may share one widget name, so all matches are gathered, in the order of the
    // menu's children.
    if (std::strcmp(XtName(children[i]), child_name) != 0) continue;
    if (managed_only && !XtIsManaged(children[i])) continue;
    out.push_back(app_label(children[i]));
  }
  return out;
}

// ---------------------------------------------------------------- lines
namespace {
// Puts a line before its children, depth first: A with children A1 and A2, then B, gives A, A1,
// A2, B.
void collect(VGA_VIEWER_ITEM *item, std::vector<VGA_VIEWER_ITEM *> *out) {
  out->push_back(item);
  for (auto *child = static_cast<VGA_VIEWER_ITEM *>(AVL_FIRST(item->child_tree)); child;
       child = static_cast<VGA_VIEWER_ITEM *>(ntl_avl_next(&child->leaf))) {
    collect(child, out);
  }
}
}  // namespace

std::vector<VGA_VIEWER_ITEM *> all_lines(VGA_VIEWER_ROOT *root) {
  std::vector<VGA_VIEWER_ITEM *> out;
  for (auto *item = static_cast<VGA_VIEWER_ITEM *>(AVL_FIRST(root->tree)); item;
       item = static_cast<VGA_VIEWER_ITEM *>(ntl_avl_next(&item->leaf))) {
    collect(item, &out);
  }
  return out;
}

VGA_VIEWER_ITEM *line_of(VGA_VIEWER_ROOT *root, NB_UCHAR type, const std::function<bool(void *)> &ok) {
  for (VGA_VIEWER_ITEM *item : all_lines(root)) {
    // The type is compared first, so the predicate only gets data of the type asked for and can
    // cast it. An empty predicate accepts the first line of that type.
    if (item->type == type && (!ok || ok(item->data))) return item;
  }
  return nullptr;
}

std::string line_text(const VGA_VIEWER_ITEM *item) {
  char text[VGA_VIEWER_TEXT_BUFFER_SIZE] = {0};
  const int n = gvga_viewer_desc[item->type].create_text(item->data, text);
  EXPECT_EQ(n, static_cast<int>(std::strlen(text))) << "the length a line's text procedure returns";
  return text;
}

std::vector<std::string> line_texts(VGA_VIEWER_ROOT *root) {
  std::vector<std::string> out;
  for (VGA_VIEWER_ITEM *item : all_lines(root)) out.push_back(line_text(item));
  return out;
}

void press_line(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item, unsigned int state) {
  // The line has to be in view, and the scrolling done, before its position is worked out below.
  vga_viewer_set_view(item, root);
  app_settle();
  Widget draw = root->draw_widget;
  XEvent ev{};
  ev.xbutton.type = ButtonPress;
  ev.xbutton.display = XtDisplay(draw);
  ev.xbutton.window = XtWindow(draw);
  ev.xbutton.x = 60;
  // The line's position less the scrolled distance gives the window coordinate, and 2 more pixels
  // put the click inside the line: 120 with scroll_y at 80 gives 42.
  ev.xbutton.y = static_cast<int>(vga_viewer_get_screen_pos(root, item) - root->scroll_y) + 2;
  ev.xbutton.button = Button1;
  ev.xbutton.state = state;
  ev.xbutton.time = CurrentTime;
  // The actions are called directly with a made-up event, so neither the pointer nor the keyboard
  // focus matters. Arm, Activate, Disarm is the order of a Motif button click.
  XtCallActionProc(draw, "Arm", &ev, nullptr, 0);
  ev.xbutton.type = ButtonRelease;
  // In X the state of a release event still shows the button as held, as it was just before the
  // event.
  ev.xbutton.state = state | Button1Mask;
  XtCallActionProc(draw, "Activate", &ev, nullptr, 0);
  XtCallActionProc(draw, "Disarm", &ev, nullptr, 0);
  app_settle();
}
