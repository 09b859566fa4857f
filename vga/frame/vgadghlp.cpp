// Help and web help, and the busy cursor.
//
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
#include <fcntl.h>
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

// ================================================================ help

namespace {
void help_close_cb(Widget w, XtPointer, XtPointer) {
  Widget shell = w;
  while (shell && !XtIsShell(shell)) shell = XtParent(shell);
  if (shell) XtDestroyWidget(shell);
}

void help_link(Widget dialog, const XomHelpLink *link, XtPointer) {
  if (link->kind == XOMHELP_LINK_TOPIC) {
    vga_display_help_topic(dialog, link->volume && *link->volume ? link->volume : nullptr, link->location, 0,
                           VGA_HELP_TOPIC);
  } else if (link->kind == XOMHELP_LINK_MAN_PAGE) {
    vga_display_help_topic(dialog, nullptr, link->location, 0, VGA_HELP_MAN_PAGE);
  } else {
    V0_ASSERT(FALSE);
  }
}

void help_more_cb(Widget w, XtPointer client_data, XtPointer call_data) {
  vga_menu_help_contents(w, client_data, call_data);
}
}  // namespace

Widget vga_display_help_topic(Widget, const char *volume, const char *location, NB_USHORT full, int kind) {
  vga_display_hourglass(1);
  Arg args[1];
  XtSetArg(args[0], XmNdeleteResponse, XmDO_NOTHING);
  Widget shell = XtAppCreateShell(nullptr, VGA_APP_CLASS, applicationShellWidgetClass, gvga_display, args, 1);
  char title[220];
  if (gvga_display_names) {
    nb_sprintf(title, sizeof title, "%.100s: %.100s", location ? location : "", vga_msg(VMSG(212)));
  } else {
    nb_sprintf(title, sizeof title, "%.100s", vga_msg(VMSG(212)));
  }
  Widget dialog = full ? xomhelp_create_help_dialog(shell, "helpDialog") : xomhelp_create_quick_dialog(shell, "helpDialog");
  xomhelp_set_topic(dialog, volume ? volume : VGA_HELP_VOLUME, location ? location : VGA_HOME_TOPIC,
                    kind == VGA_HELP_MAN_PAGE ? XOMHELP_TYPE_MAN_PAGE : XOMHELP_TYPE_TOPIC, 60, title);
  XtVaSetValues(shell, XmNtitle, title, nullptr);
  xomhelp_add_close_callback(dialog, help_close_cb, nullptr);
  XmAddWMProtocolCallback(shell, gvga_wm_delete_window, help_close_cb, nullptr);
  if (!full) {
    XtUnmanageChild(xomhelp_quick_child(dialog, XOMHELP_QUICK_HELP));
    struct {
      XomHelpQuickChild which;
      NB_USHORT message;
    } labels[] = {{XOMHELP_QUICK_BACK, VMSG(204)}, {XOMHELP_QUICK_PRINT, VMSG(222)},
                  {XOMHELP_QUICK_MORE, VMSG(206)}, {XOMHELP_QUICK_CLOSE, VMSG(209)}};
    for (auto &l : labels) {
      XmString s = vga_make_string(vga_msg(l.message));
      XtVaSetValues(xomhelp_quick_child(dialog, l.which), XmNlabelString, s, nullptr);
      XmStringFree(s);
    }
    Widget more = xomhelp_quick_child(dialog, XOMHELP_QUICK_MORE);
    XtManageChild(more);
    XtAddCallback(more, XmNactivateCallback, help_more_cb, nullptr);
  }
  xomhelp_set_link_proc(dialog, help_link, nullptr);
  vga_set_colours(dialog, gvga_background, gvga_foreground);
  XtManageChild(dialog);
  XtRealizeWidget(shell);
  XtPopup(shell, XtGrabNone);
  vga_display_hourglass(0);
  return dialog;
}

void vga_help_cb(Widget w, XtPointer client_data, XtPointer) {
  const char *location = static_cast<const char *>(client_data);
  vga_display_help_topic(w, nullptr, location, 0, VGA_HELP_TOPIC);
}

void vga_modal_dialog_help_cb(Widget w, XtPointer client_data, XtPointer) {
  VGA_DIALOG_DESC *desc = static_cast<VGA_DIALOG_DESC *>(client_data);
  if (nba_validate_handle(desc->handle) != desc) return;
  vga_display_help_topic(w, nullptr, desc->modal_dlg.help_key, 0, VGA_HELP_TOPIC);
}

void vga_menu_help_contents(Widget w, XtPointer, XtPointer) {
  vga_display_help_topic(w, nullptr, VGA_HOME_TOPIC, 1, VGA_HELP_TOPIC);
}

void vga_menu_help_index(Widget w, XtPointer, XtPointer) {
  Widget dialog = vga_display_help_topic(w, nullptr, VGA_HOME_TOPIC, 1, VGA_HELP_TOPIC);
  Widget index = dialog ? XtNameToWidget(dialog, "*btnBoxIndexBtn") : nullptr;
  if (index) XtCallCallbacks(index, XmNactivateCallback, nullptr);
}

void vga_menu_help_help(Widget w, XtPointer, XtPointer) {
  vga_display_help_topic(w, VGA_HELP_HELP_VOLUME, VGA_HOME_TOPIC, 1, VGA_HELP_TOPIC);
}

void vga_menu_help_about(Widget w, XtPointer, XtPointer) { vga_display_about_box(vga_widget_desc(w)); }

void vga_menu_help_web(Widget, XtPointer client_data, XtPointer) {
  const char *data = static_cast<const char *>(client_data);
  if (data == nullptr) return;
  if (std::strcmp(data, "1") == 0) {
    vga_display_web_site(VMSG(229));
  } else if (std::strcmp(data, "2") == 0) {
    vga_display_web_site(VMSG(230));
  }
}

// Web help: an intermediate child that exits at once, and a grandchild that
// runs the browser with the address as an argument of its own, never as part
// of a command line.  The grandchild tells the program through a pipe when
// the browser could not be run: the shell writes its status into the pipe
// when its exec of the browser fails, and the pipe closes unwritten once the
// browser runs.
namespace {
enum : int { kWebReportFd = 3, kWebStarts = 4, kWebMaxArgs = 32 };

struct WebStart {
  int fd;  // the pipe's read end, -1 when the slot is free
  XtInputId input;
  char browser[201];
};
WebStart web_starts[kWebStarts] = {{-1, 0, ""}, {-1, 0, ""}, {-1, 0, ""}, {-1, 0, ""}};

void end_web_start(WebStart *start) {
  if (start->input) XtRemoveInput(start->input);
  if (start->fd >= 0) ::close(start->fd);
  start->fd = -1;
  start->input = 0;
}

// The pipe of a browser start became readable: a status means the browser
// could not be run (the box says so); an end of file that it runs.
void web_start_cb(XtPointer client_data, int *, XtInputId *) {
  WebStart *start = static_cast<WebStart *>(client_data);
  char status[16];
  ssize_t n;
  do {
    n = ::read(start->fd, status, sizeof status);
  } while (n < 0 && errno == EINTR);
  if (n < 0 && errno == EAGAIN) return;
  char browser[sizeof start->browser];
  std::memcpy(browser, start->browser, sizeof browser);
  end_web_start(start);
  if (n > 0 && gvga_main_dialog != nullptr) {
    // 1470: a message of this program of its own (the browser could not be run).
    // Its Help button shows the overview: the help volume has no topic on web
    // help of its own yet.
    vga_display_error_dialog(gvga_main_dialog, VMSG(1470), "_hometopic", nullptr, 0, "s",
                             browser);
  }
}
}  // namespace

void vga_web_temp_child_process(NB_USHORT message, int report_fd) {
  char browser[201];
  nb_sprintf(browser, sizeof browser, "%.200s", gvga_web_browser);
  char url[201];
  nb_sprintf(url, sizeof url, "%.200s", vga_msg(message));
  v0_close_message_catalog(&gvga_catalog);
  vsvig_signal_ignore(SIGHUP);
  pid_t pid = ::fork();
  if (pid < 0) {
    V0_ASSERT(FALSE);
    ::_exit(0);
  }
  if (pid > 0) ::_exit(0);
  // The report pipe as descriptor 3 (when there is one); every other
  // descriptor above 2 is closed.
  bool report = report_fd >= 0;
  if (report && report_fd != kWebReportFd) report = ::dup2(report_fd, kWebReportFd) == kWebReportFd;
  long max_fd = ::sysconf(_SC_OPEN_MAX);
  for (long fd = report ? kWebReportFd + 1 : kWebReportFd; fd < (max_fd > 0 ? max_fd : 1024); ++fd) {
    ::close(static_cast<int>(fd));
  }
  // The browser runs without a shell, so that nothing in the setting or the
  // address runs as a command: the setting is split on blanks into the
  // program and its arguments (a part in double or single quotes may hold
  // blanks), the address one argument more.
  char *argv[kWebMaxArgs + 2];
  int argc = 0;
  char *in = browser, *out = browser;
  while (*in != '\0' && argc < kWebMaxArgs) {
    while (*in == ' ' || *in == '\t') ++in;
    if (*in == '\0') break;
    argv[argc++] = out;
    char quote = '\0';
    while (*in != '\0' && (quote != '\0' || (*in != ' ' && *in != '\t'))) {
      if (quote == '\0' && (*in == '"' || *in == '\'')) {
        quote = *in++;
      } else if (quote != '\0' && *in == quote) {
        quote = '\0';
        ++in;
      } else {
        *out++ = *in++;
      }
    }
    if (*in != '\0') ++in;  // the blank after the part
    *out++ = '\0';          // never past in: a part only loses characters
  }
  argv[argc++] = url;
  argv[argc] = nullptr;
  // The report pipe closes when the browser runs; when it cannot be run,
  // its status goes into the pipe.
  if (report) ::fcntl(kWebReportFd, F_SETFD, FD_CLOEXEC);
  if (argc > 1) ::execvp(argv[0], argv);
  if (report) {
    const char status[] = "127\n";
    ssize_t ignored = ::write(kWebReportFd, status, sizeof status - 1);
    (void)ignored;
  }
  ::_exit(127);
}

void vga_display_web_site(NB_USHORT message) {
  // A pipe for the browser's start, watched by the main loop (when it can
  // be made and a slot is free: else the start goes unwatched).
  WebStart *start = nullptr;
  for (WebStart &s : web_starts) {
    if (s.fd < 0) {
      start = &s;
      break;
    }
  }
  int report[2] = {-1, -1};
  if (start && ::pipe(report) != 0) {
    start = nullptr;
    report[0] = report[1] = -1;
  }
  if (start) {
    ::fcntl(report[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(report[0], F_SETFL, ::fcntl(report[0], F_GETFL) | O_NONBLOCK);
  }

  gvga_web_temp_pid = 0;
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGCHLD);
  sigprocmask(SIG_BLOCK, &block, &old);
  pid_t pid = ::fork();
  if (pid < 0) {
    sigprocmask(SIG_SETMASK, &old, nullptr);
    if (start) {
      ::close(report[0]);
      ::close(report[1]);
    }
    V0_ASSERT(FALSE);
    return;
  }
  if (pid == 0) {
    sigprocmask(SIG_SETMASK, &old, nullptr);
    if (report[0] >= 0) ::close(report[0]);
    vga_web_temp_child_process(message, report[1]);
    ::_exit(0);
  }
  gvga_web_temp_pid = pid;
  if (start) ::close(report[1]);  // only the grandchild writes
  // Reap exactly this short-lived child, whether or not SIGCHLD is caught.
  int status;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  gvga_web_temp_pid = 0;
  sigprocmask(SIG_SETMASK, &old, nullptr);
  if (start) {
    start->fd = report[0];
    nb_sprintf(start->browser, sizeof start->browser, "%.200s", gvga_web_browser);
    start->input = XtAppAddInput(gvga_app_context, start->fd, reinterpret_cast<XtPointer>(XtInputReadMask),
                                 web_start_cb, start);
  }
}

// ================================================================ busy cursor

namespace {
Cursor hourglass = 0;
bool hourglass_tried = false;
}  // namespace

void vga_create_hourglass() {
  if (hourglass_tried) return;
  hourglass_tried = true;
  MrmHierarchy h = nullptr;
  String files[] = {const_cast<char *>("cursor.uid")};
  if (MrmOpenHierarchyPerDisplay(gvga_display, 1, files, nullptr, &h) != MrmSUCCESS) return;
  unsigned int bw = 0, bh = 0;
  XQueryBestCursor(gvga_display, gvga_root_window, 32, 32, &bw, &bh);
  bool big = bw >= 32 && bh >= 32;
  Screen *screen = ScreenOfDisplay(gvga_display, gvga_screen);
  Pixmap bits = 0, mask = 0;
  Dimension w, hh;
  bool ok = MrmFetchBitmapLiteral(h, const_cast<char *>(big ? "hourg32_icon" : "hourg16_icon"), screen,
                                  gvga_display, &bits, &w, &hh) == MrmSUCCESS &&
            MrmFetchBitmapLiteral(h, const_cast<char *>(big ? "hourg32m_icon" : "hourg16m_icon"), screen,
                                  gvga_display, &mask, &w, &hh) == MrmSUCCESS;
  MrmCloseHierarchy(h);
  if (!ok) return;
  XColor fg, bg;
  fg.pixel = WhitePixel(gvga_display, gvga_screen);
  bg.pixel = BlackPixel(gvga_display, gvga_screen);
  Colormap cmap = DefaultColormap(gvga_display, gvga_screen);
  XQueryColor(gvga_display, cmap, &fg);
  XQueryColor(gvga_display, cmap, &bg);
  unsigned int hot = big ? 15 : 7;
  hourglass = XCreatePixmapCursor(gvga_display, bits, mask, &fg, &bg, hot, hot);
  XFreePixmap(gvga_display, bits);
  XFreePixmap(gvga_display, mask);
}

void vga_display_hourglass(NB_USHORT on) {
  gvga_hourglass_on = on != 0;
  if (gvga_display == nullptr || hourglass == 0) return;
  for (int ii = VGA_UID_MAX; ii >= 0; --ii) {
    NB_LQE *head = &gvga_uid_desc[ii].instances;
    if (head->next == nullptr) continue;
    for (NB_LQE *l = nb_list_first(head); l; l = nb_list_next(head, l)) {
      VGA_DIALOG_DESC *desc = vga_instance_of(l);
      Widget shells[2] = {desc->shell, desc->modal_dlg.open ? desc->modal_dlg.shell : nullptr};
      for (Widget s : shells) {
        if (s && XtWindow(s)) {
          if (on) {
            XDefineCursor(gvga_display, XtWindow(s), hourglass);
          } else {
            XUndefineCursor(gvga_display, XtWindow(s));
          }
        }
      }
    }
  }
  XFlush(gvga_display);
}
