// Program entry, the front- and back-end initialisation, the main loop and
// the orderly shut-down.
#include <Xm/Xm.h>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/base/nba.h"
#include "platform/nof/nof.h"
#include "vga/frame/vgafrm.h"
#include "vga/frame/vgafrmx.h"
#include "nof/vganap.h"
#include "vga/verbs/vganof.h"
#include "vga/verbs/vganofcn.h"

#include <X11/Xlib.h>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>

#include "vga/frame/vgadlg.h"
#include "vga/store/vgads.h"
#include "vga/frame/vgamain.h"
#include "vga/lus/vgaluinst.h"
#include "vga/ports/vgaptcb.h"
#include "vga/services/vgasvinst.h"
#include "vga/windows/vgawin.h"
#include "vga/windows/vgawincb.h"
#include "vga/verbs/vgaqueue.h"

// ================================================================ entry and exit

NB_USHORT gvga_frontend_ready = 0;

namespace {
// Set by vga_startup only when vga_add_params_to_command_line made a new array, and freed by
// vga_finish. Only the array is owned, not the strings it points to.
char **extended_argv = nullptr;

// Fits XtAppAddInput to the function type vpm_asm_use_xt_sched takes. The cast relies on
// VPM_INPUT_PROC matching Xt's input callback, which gets the client data and pointers to the
// source and the id.
unsigned long add_input(void *app, int source, void *condition, VPM_INPUT_PROC proc, void *client_data) {
  return XtAppAddInput(static_cast<XtAppContext>(app), source, condition,
                       reinterpret_cast<XtInputCallbackProc>(proc), client_data);
}
void remove_input(unsigned long id) { XtRemoveInput(id); }

// Stands in for Xlib's default handler, which would end the process: a protocol error is logged
// unless exceptions are suppressed, and the program goes on. Xlib ignores the value returned.
int vga_xerror_handler(Display *display, XErrorEvent *event) {
  char text[301];
  XGetErrorText(display, event->error_code, text, 300);
  text[300] = '\0';
  if (!nba_exceptions_suppressed()) {
    nba_pd_print_exception(VGA_PD_XERROR, 0, "i i s", event->error_code, event->request_code, text);
  }
  return 0;
}

void vga_error_exit_cb(NB_ULONG) { vga_set_exit(VGA_EXIT_ORDERLY, 0, __FILE__, __LINE__); }

// A fatal code, as a line on standard error when no window can show it.
void fatal_line() {
  // The codes and message numbers pair up as in the switch of vga_error_exit, so a code added
  // there needs a case here too.
  char text[1200];
  switch (gvga_exit_code) {
    case VGA_EXIT_FATAL:
      vga_print_msg(text, sizeof text, vga_msg(VMSG(606)), "s i", gvga_exit_file, gvga_exit_line);
      break;
    case VGA_EXIT_VERB_FAILED:
      if (gvga_exit_subcode == NAP_OPEN_FILE) {
        vga_print_msg(text, sizeof text, vga_msg(VMSG(610)), "");
      } else {
        vga_print_msg(text, sizeof text, vga_msg(VMSG(227)), "x s i", gvga_exit_subcode, gvga_exit_file,
                      gvga_exit_line);
      }
      break;
    case VGA_EXIT_NO_NODE:
      vga_print_msg(text, sizeof text, vga_msg(VMSG(1486)), "");
      break;
    case VGA_EXIT_SYSTEM_SHUTDOWN:
      vga_print_msg(text, sizeof text, vga_msg(VMSG(303)), "");
      break;
    default:
      nb_sprintf(text, sizeof text, "exit code %d", static_cast<int>(gvga_exit_code));
      break;
  }
  std::fprintf(stderr, "xombrelay: %s\n", text);
}
}  // namespace

void vga_signal_catcher(int signal_number) {
  if (signal_number == SIGTERM) {
    std::signal(SIGTERM, SIG_IGN);
    std::signal(SIGCHLD, SIG_IGN);
    return;
  }
  if (signal_number == SIGCHLD) {
    int status;
    pid_t pid;
    // Signals of one kind can merge, so one SIGCHLD may stand for several children: the loop reaps
    // until the awaited child is found or none is left. WNOHANG keeps the handler from blocking.
    // Other children met on the way are reaped too and their status is dropped.
    while (gvga_web_temp_pid != 0 && (pid = ::waitpid(-1, &status, WNOHANG)) > 0) {
      if (pid == gvga_web_temp_pid) gvga_web_temp_pid = 0;
    }
  }
}

void vga_add_params_to_command_line(int argc, char **argv, int *new_argc, char ***new_argv) {
  // Room for argc entries, two inserted ones and the closing null. With argc 3 that is 6 slots:
  // the program name, -xrm, its value, argv[1], argv[2] and null; the new argc is 5.
  char **v = static_cast<char **>(std::calloc(static_cast<std::size_t>(argc) + 3, sizeof(char *)));
  if (v == nullptr) {
    *new_argc = argc;
    *new_argv = argv;
    // The original pair is handed back, so vga_startup sees the same pointer and stores nothing to
    // free.
    return;
  }
  v[0] = argv[0];
  v[1] = const_cast<char *>("-xrm");
  v[2] = const_cast<char *>("*enableEtchedInMenu: False");
  for (int i = 1; i <= argc; ++i) v[i + 2] = argv[i];
  *new_argc = argc + 2;
  *new_argv = v;
}

// Runs after vga_initialise_frontend, which creates the gvga_app_context used here. Both failures
// set the exit code before returning 0.
NB_USHORT vga_initialise_backend() {
  vpm_asm_use_xt_sched(gvga_app_context, add_input, remove_input);
  vpm_set_io_limit(10);
  std::memset(gvga_null_name, 0, sizeof gvga_null_name);
  if (!nba_hm_initialise()) {
    VGA_SET_EXIT(VGA_EXIT_STARTUP, 0);
    return 0;
  }
  vga_init_verb_queues();
  gvga_read_only = 0;
  gvga_system = vga_init_vga_system();
  if (gvga_system == nullptr) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return 0;
  }
  return 1;
}

void vga_install_subsystems() {
  gvga_start_shutdown = vga_start_shutdown;
  vga_install_windows();
  vga_install_ports();
  vga_install_lus();
  vga_install_services();
}

// Returning 0 need not mean failure: after -h the exit code stays 0 if the usage could be printed.
// Either way vga_main skips the loop and vga_finish releases what had been set up.
NB_USHORT vga_startup(int argc, char **argv) {
  // 0. Each subsystem's registry rows, callbacks, item types and window
  // procedures.
  vga_install_subsystems();
  // 1. Signals.
  gvga_web_temp_pid = 0;
  struct sigaction action;
  // Clearing the structure leaves sa_flags at 0, so without SA_RESTART a blocking system call may
  // return with EINTR when a signal arrives.
  std::memset(&action, 0, sizeof action);
  action.sa_handler = vga_signal_catcher;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGCHLD, &action, nullptr);
  gvga_corvel = 0;
  gvga_sarnet = 1;
  // 2. LANG.
  vga_normalise_lang();
  // 3. XOMBMSG.
  const char *names = std::getenv("XOMBMSG");
  gvga_display_names = (names && names[0] == '1') ? 1 : 0;
  // 4.
  vga_set_exit(0, 0, __FILE__, __LINE__);
  // These values mean that nothing is held yet, which the release steps in vga_finish depend on
  // when start-up stops early.
  gvga_system = nullptr;
  gvga_catalog = reinterpret_cast<nl_catd>(-1);
  gvga_setid = -1;
  gvga_modal_firewall_count = 0;
  gvga_modal_firewall_widget = nullptr;
  // 5. "-h" anywhere after the program name.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-h") == 0) {
      vga_print_usage(0, argv);
      return 0;
    }
  }
  // 6.
  int new_argc = argc;
  char **new_argv = argv;
  vga_add_params_to_command_line(argc, argv, &new_argc, &new_argv);
  if (new_argv != argv) extended_argv = new_argv;
  // 7.
  gvga_frontend_ready = 1;
  // gvga_frontend_ready is raised before the call, so a front end that fails half-way is still
  // released by vga_terminate_frontend.
  if (!vga_initialise_frontend(&new_argc, new_argv)) return 0;
  // 8.
  if (!vga_initialise_backend()) return 0;
  // 9. The first window, as a placeholder while the store is built.
  NB_USHORT made = gvga_supported[VGA_SUPPORT_DOMAIN] ? vga_display_system_window(0)
                                                      : vga_display_node_window(nullptr, 0);
  if (!made || gvga_first_dialog == nullptr) {
    if (gvga_exit_code == 0) VGA_SET_EXIT(VGA_EXIT_STARTUP, 0);
    return 0;
  }
  // 10.
  gvga_main_dialog = gvga_first_dialog;
  XtRealizeWidget(gvga_top_level);
  // The server has taken the map request when this returns (without a
  // window manager the window is mapped and its exposures are queued): the
  // main loop handles them before it fetches the icons left (below).
  XSync(gvga_display, False);
  // Set after the XSync, so errors caused by earlier requests have already gone to the handler in
  // force before.
  XSetErrorHandler(vga_xerror_handler);
  vga_create_hourglass();
  vga_display_hourglass(1);
  vga_start_build_system();
  return 1;
}

void vga_main_loop_once() {
  // The icons the first window did not need, once its exposures have been
  // handled (no event or timer is due) and before any answer is taken in.
  if (vga_icons_pending() &&
      (!nb_list_empty(&gvga_immediate_nof_queue) || !(XtAppPending(gvga_app_context) & (XtIMXEvent | XtIMTimer)))) {
    if (!vga_fetch_all_icons()) return;
  }
  vga_complete_immediate_verbs();
  // Once an exit code is set, going on could block in XtAppProcessEvent before the loop in
  // vga_main sees the code.
  if (gvga_exit_code != 0) return;
  XtInputMask pending = XtAppPending(gvga_app_context);
  // X events and timers go before other input, so the windows keep responding while data keeps
  // arriving on a descriptor. With nothing pending, the last branch blocks until something comes.
  if (pending & (XtIMXEvent | XtIMTimer)) {
    XtAppProcessEvent(gvga_app_context, XtIMXEvent | XtIMTimer);
  } else if (pending & XtIMAlternateInput) {
    XtAppProcessEvent(gvga_app_context, XtIMAlternateInput);
  } else if (pending == 0) {
    XtAppProcessEvent(gvga_app_context, XtIMAll);
  }
}

int vga_finish() {
  // 12. What is still queued is dropped without completion.
  vga_free_verb_queues();
  // 13.
  if (gvga_exit_code == VGA_EXIT_ORDERLY) gvga_exit_code = 0;
  // Must precede the releases below, since it may show a box on the main window and run events.
  // After an answered box the code is 0 and so is the process status; usage and start-up failures
  // keep their codes.
  if (gvga_exit_code != 0) vga_error_exit();
  if (gvga_system) vga_destroy_data_structures();
  std::free(extended_argv);
  extended_argv = nullptr;
  if (gvga_frontend_ready) vga_terminate_frontend();
  gvga_frontend_ready = 0;
  return gvga_exit_code;
}

int vga_main(int argc, char **argv) {
  if (vga_startup(argc, argv)) {
    while (gvga_exit_code == 0) vga_main_loop_once();
  }
  return vga_finish();
}

void vga_error_exit() {
  if (gvga_exit_code == VGA_EXIT_USAGE) return;
  if (gvga_exit_code == VGA_EXIT_STARTUP) {
    if (gvga_message_memory != nullptr) {
      std::fputs(vga_msg(VMSG(605)), stderr);  // text, never a format
    } else {
      std::fputs("Unable to start the Ombrelay tool - please check error log\n", stderr);
    }
    return;
  }
  if (gvga_exit_code == VGA_EXIT_FATAL) {
    // Logged before the window tests, so the place of a fatal error is on record even when no box
    // can be shown.
    nba_pd_print_problem(VGA_PD_FATAL, 0, "s i", gvga_exit_file, gvga_exit_line);
  }
  VGA_DIALOG_DESC *main = gvga_main_dialog;
  if (main == nullptr || main->shell == nullptr || !XtIsRealized(main->shell)) return;
  if (!main->displayed) {
    // The main window was closed during the shut-down: no box can show.
    fatal_line();
    return;
  }
  vga_display_hourglass(0);
  NB_LONG code = gvga_exit_code;
  switch (code) {
    case VGA_EXIT_FATAL:
      vga_display_error_dialog(main, VMSG(606), "fatalerror", vga_error_exit_cb, 0, "s i", gvga_exit_file,
                               gvga_exit_line);
      break;
    case VGA_EXIT_VERB_FAILED:
      if (gvga_exit_subcode == NAP_OPEN_FILE) {
        vga_display_error_dialog(main, VMSG(610), "fatalerror", vga_error_exit_cb, 0, "");
      } else {
        vga_display_error_dialog(main, VMSG(227), "fatalerror", vga_error_exit_cb, 0, "x s i", gvga_exit_subcode,
                                 gvga_exit_file, gvga_exit_line);
      }
      break;
    case VGA_EXIT_NO_NODE:
      vga_display_error_dialog(main, VMSG(1486), "fatalerror", vga_error_exit_cb, 0, "");
      break;
    case VGA_EXIT_SYSTEM_SHUTDOWN:
      vga_display_info_dialog(main, VMSG(303), "systemshutdown", vga_error_exit_cb, 0, "");
      break;
    default:
      // No box was put up, so the wait below would have nothing to end it; the code stays as the
      // exit status.
      return;
  }
  // The code doubles as the loop's end mark: it is zeroed here, and vga_error_exit_cb sets it when
  // the box is answered. Only X events and timers are processed, so input registered through
  // add_input waits meanwhile.
  gvga_exit_code = 0;
  while (gvga_exit_code == 0) XtAppProcessEvent(gvga_app_context, XtIMXEvent | XtIMTimer);
  gvga_exit_code = 0;
}


// Also serves a front end that was only partly started: handles are tested before their release
// and cleared after it. From vga_free_messages on, vga_msg returns empty strings.
void vga_terminate_frontend() {
  vga_close_icon_file();
  if (gvga_uil_hierarchy) MrmCloseHierarchy(gvga_uil_hierarchy);
  gvga_uil_hierarchy = nullptr;
  if (gvga_display) {
    for (int i = 0; i < VGA_NUM_PIXMAPS; ++i) {
      if (gvga_pixmaps[i]) XFreePixmap(gvga_display, gvga_pixmaps[i]);
      if (gvga_inverted_pixmaps[i]) XFreePixmap(gvga_display, gvga_inverted_pixmaps[i]);
      gvga_pixmaps[i] = gvga_inverted_pixmaps[i] = 0;
    }
  }
  vga_free_messages();
  v0_close_message_catalog(&gvga_catalog);
  gvga_setid = -1;
  vga_free_dialog_descriptors();
  if (gvga_display) {
    for (GC *gc : {&gvga_normal_gc, &gvga_inverted_gc, &gvga_outline_gc}) {
      if (*gc) XFreeGC(gvga_display, *gc);
      *gc = nullptr;
    }
    if (gvga_viewer_fontset) XFreeFontSet(gvga_display, gvga_viewer_fontset);
    gvga_viewer_fontset = nullptr;
  }
  // The display's own database belongs to the display; the per-user copy is ours.
  if (gvga_local_database) XrmDestroyDatabase(gvga_local_database);
  gvga_local_database = nullptr;
}

