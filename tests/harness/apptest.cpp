#include <gtest/gtest.h>

#include "tests/harness/apptest.h"

#include <Xm/Xm.h>
#include <Xm/PushB.h>
#include <Xm/TextF.h>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "tests/harness/appfixture.h"
#include "tests/harness/simtest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgamain.h"

namespace {
std::vector<std::string> arg_storage;
std::vector<char *> arg_pointers;
// The loop below wakes at least every 20 ms to look at its condition.  One
// wake timer at a time: Xt runs a due timer before any X event, so a timer
// added on every turn piles up during a burst of events until due timers
// fill every turn and exposures are never dispatched (windows stay blank).
XtIntervalId wake_timer = 0;
void wake(XtPointer, XtIntervalId *) { wake_timer = 0; }
// (A backlog of expired timers would also keep the main loop from ever
// reading the node software's answers.)
}  // namespace

int app_start(const std::vector<std::string> &args, const std::string &domain) {
  std::string dir = copy_domain("app-" + std::to_string(::getpid()), domain);
  ::setenv("XOMBRELAY_DOMAIN", dir.c_str(), 1);
  wake_timer = 0;  // a timer of an earlier run went with its application context
  arg_storage.clear();
  arg_storage.push_back("xombrelay");
  for (const std::string &a : args) arg_storage.push_back(a);
  arg_pointers.clear();
  for (std::string &a : arg_storage) arg_pointers.push_back(&a[0]);
  arg_pointers.push_back(nullptr);
  return vga_startup(static_cast<int>(arg_storage.size()), arg_pointers.data());
}

bool app_run_until(const std::function<bool()> &cond, int max_ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(max_ms);
  while (!cond()) {
    if (gvga_exit_code != 0 || std::chrono::steady_clock::now() > end) return cond();
    if (wake_timer == 0) wake_timer = XtAppAddTimeOut(gvga_app_context, 20, wake, nullptr);
    vga_main_loop_once();
  }
  return true;
}

void app_run(int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  app_run_until([&] { return std::chrono::steady_clock::now() > end; }, ms + 1000);
}

int app_finish() { return vga_finish(); }

Widget app_find(const char *name) {
  if (gvga_top_level == nullptr) return nullptr;
  if (Widget w = XtNameToWidget(gvga_top_level, name)) return w;
  for (int ii = 0; ii <= VGA_UID_MAX; ++ii) {
    NB_LQE *head = &gvga_uid_desc[ii].instances;
    if (head->next == nullptr) continue;
    for (NB_LQE *l = nb_list_first(head); l; l = nb_list_next(head, l)) {
      VGA_DIALOG_DESC *d = NB_LIST_ENTRY(l, VGA_DIALOG_DESC, instance_link);
      for (Widget root : {d->shell, d->modal_dlg.shell}) {
        if (root == nullptr) continue;
        if (Widget w = XtNameToWidget(root, name)) return w;
      }
    }
  }
  return nullptr;
}

void app_press(Widget w) {
  XEvent event;
  std::memset(&event, 0, sizeof event);
  event.xbutton.type = ButtonPress;
  event.xbutton.display = XtDisplayOfObject(w);
  event.xbutton.window = XtWindowOfObject(w);
  event.xbutton.time = CurrentTime;
  event.xbutton.button = Button1;
  if (XtIsWidget(w)) {
    XtCallActionProc(w, "ArmAndActivate", &event, nullptr, 0);
    return;
  }
  // A gadget has no actions of its own: its activation is its callback.
  XmPushButtonCallbackStruct cbs;
  std::memset(&cbs, 0, sizeof cbs);
  cbs.reason = XmCR_ACTIVATE;
  cbs.event = &event;
  cbs.click_count = 1;
  XtCallCallbacks(w, XmNactivateCallback, &cbs);
}

void app_type(Widget w, const char *text) {
  XmTextPosition end = XmTextFieldGetLastPosition(w);
  XmTextFieldInsert(w, end, const_cast<char *>(text));
}

std::string app_text(Widget w) {
  char *t = XmTextFieldGetString(w);
  std::string s = t ? t : "";
  XtFree(t);
  return s;
}

std::string app_label(Widget w) {
  XmString s = nullptr;
  XtVaGetValues(w, XmNlabelString, &s, nullptr);
  if (s == nullptr) return "";
  char *t = static_cast<char *>(XmStringUnparse(s, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
  XmStringFree(s);
  std::string out = t ? t : "";
  XtFree(t);
  return out;
}

std::string app_title(Widget shell) {
  char *title = nullptr;
  XtVaGetValues(shell, XmNtitle, &title, nullptr);
  return title ? title : "";
}

Widget app_shell_of(Widget w) {
  while (w && !XtIsShell(w)) w = XtParent(w);
  return w;
}

std::string app_screenshot(const std::string &name) {
  app_settle();
  std::string dir = build_path("screenshots");
  std::string path = dir + "/" + name + ".png";
  const char *display = std::getenv("DISPLAY");
  std::string cmd = "mkdir -p '" + dir + "' && xwd -root -silent -display '" + std::string(display ? display : "") +
                    "' | /usr/bin/convert xwd:- '" + path + "'";
  return std::system(cmd.c_str()) == 0 ? path : "";
}
