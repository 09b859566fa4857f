// Program entry, main loop and exit, and the verb queue.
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

#include <X11/Xlib.h>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>

#include "vga/frame/vgadlg.h"
#include "vga/store/vgads.h"
#include "vga/frame/vgamain.h"
#include "vga/windows/vgawin.h"

NB_LONG gvga_exit_code = 0;
NB_ULONG gvga_exit_subcode = 0;
const char *gvga_exit_file = "";
NB_ULONG gvga_exit_line = 0;

void vga_set_exit(NB_LONG code, NB_ULONG subcode, const char *file, NB_ULONG line) {
  gvga_exit_code = code;
  gvga_exit_subcode = subcode;
  gvga_exit_file = file;
  gvga_exit_line = line;
}

// ================================================================ entry and exit

NB_USHORT gvga_frontend_ready = 0;

namespace {
char **extended_argv = nullptr;
bool shutdown_running = false;

unsigned long add_input(void *app, int source, void *condition, VPM_INPUT_PROC proc, void *client_data) {
  return XtAppAddInput(static_cast<XtAppContext>(app), source, condition,
                       reinterpret_cast<XtInputCallbackProc>(proc), client_data);
}
void remove_input(unsigned long id) { XtRemoveInput(id); }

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

// The shut-down chain from its step 4: the SNA network file, then the nodes.
void continue_shutdown() {
  if (gvga_system && gvga_system->net_file_target != 0) {
    vga_free_sna_net_resources(vga_process_shutdown);
    return;
  }
  while (gvga_system) {
    VGA_NODE *node = static_cast<VGA_NODE *>(AVL_FIRST(gvga_system->node_tree));
    if (node == nullptr) break;
    if (node->nof_target != 0) {
      vga_do_free_node_res(node, 0, vga_process_shutdown);
      return;
    }
    vga_do_free_node_res(node, 0, nullptr);
  }
  vga_set_exit(VGA_EXIT_ORDERLY, 0, __FILE__, __LINE__);
}

// A fatal code, as a line on standard error when no window can show it.
void fatal_line() {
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
    while (gvga_web_temp_pid != 0 && (pid = ::waitpid(-1, &status, WNOHANG)) > 0) {
      if (pid == gvga_web_temp_pid) gvga_web_temp_pid = 0;
    }
  }
}

void vga_add_params_to_command_line(int argc, char **argv, int *new_argc, char ***new_argv) {
  char **v = static_cast<char **>(std::calloc(static_cast<std::size_t>(argc) + 3, sizeof(char *)));
  if (v == nullptr) {
    *new_argc = argc;
    *new_argv = argv;
    return;
  }
  v[0] = argv[0];
  v[1] = const_cast<char *>("-xrm");
  v[2] = const_cast<char *>("*enableEtchedInMenu: False");
  for (int i = 1; i <= argc; ++i) v[i + 2] = argv[i];
  *new_argc = argc + 2;
  *new_argv = v;
}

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

NB_USHORT vga_startup(int argc, char **argv) {
  // 1. Signals.
  gvga_web_temp_pid = 0;
  struct sigaction action;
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
  XSetErrorHandler(vga_xerror_handler);
  vga_create_hourglass();
  vga_display_hourglass(1);
  vga_start_build_system();
  return 1;
}

void vga_main_loop_once() {
  vga_complete_immediate_verbs();
  if (gvga_exit_code != 0) return;
  XtInputMask pending = XtAppPending(gvga_app_context);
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
      return;
  }
  gvga_exit_code = 0;
  while (gvga_exit_code == 0) XtAppProcessEvent(gvga_app_context, XtIMXEvent | XtIMTimer);
  gvga_exit_code = 0;
}

void vga_system_built() {
  if (gvga_first_dialog == nullptr) return;
  vga_display_hourglass(0);
  if (gvga_system->config_file_target == 0) {
    vga_display_info_dialog(gvga_main_dialog, VMSG(217), "mastercfg", nullptr, 0, "");
  }
  if (gvga_read_only) vga_display_info_dialog(gvga_main_dialog, VMSG(608), "readonly", nullptr, 0, "");
  if (gvga_supported[VGA_SUPPORT_DOMAIN]) {
    gvga_first_dialog->parent_item = gvga_system;
    gvga_system->gui_data.system_window = gvga_first_dialog;
    if (!vga_display_system_window(1)) nba_pd_print_problem(VGA_PD_LAYOUT_FETCH, 4, "s", "sysw");
    gvga_first_dialog = nullptr;
    if (!gvga_read_only) {
      for (VGA_NODE *n = static_cast<VGA_NODE *>(AVL_FIRST(gvga_system->node_tree)); n;
           n = static_cast<VGA_NODE *>(ntl_avl_next(&n->leaf))) {
        if (n->node_state == VGA_NODE_STATE_UNCONFIGURED) {
          vga_display_start_help_dialog(nullptr, VGA_INTRO_TYPE_CS);
          break;
        }
      }
    }
    return;
  }
  VGA_NODE *first = static_cast<VGA_NODE *>(AVL_FIRST(gvga_system->node_tree));
  if (first == nullptr) {
    // No node to show: a client/server installation that appeared meanwhile
    // cannot be run in this mode; otherwise the placeholder stays.
    if (vsm_is_client_server()) VGA_SET_EXIT(VGA_EXIT_NO_NODE, 0);
    gvga_first_dialog = nullptr;
    return;
  }
  gvga_first_dialog->parent_item = first;
  first->gui_data.node_window = gvga_first_dialog;
  if (!vga_display_node_window(first, 1)) nba_pd_print_problem(VGA_PD_LAYOUT_FETCH, 5, "s", "nodew");
  gvga_first_dialog = nullptr;
}

NB_USHORT vga_start_shutdown() {
  if (shutdown_running) return 1;
  shutdown_running = true;
  gvga_shutting_down = 1;
  if (gvga_main_dialog) vga_close_children(gvga_main_dialog, 1, 1);
  vga_purge_verb_queue(0, 0, nullptr, 0, nullptr);
  if (gvga_system && gvga_system->config_file_target != 0) {
    vga_free_system_resources(vga_process_shutdown);
    return 1;
  }
  continue_shutdown();
  return 1;
}

void vga_process_shutdown(VGA_WORK *work) {
  const VERB_CONTROL_BLOCK *vcb = static_cast<const VERB_CONTROL_BLOCK *>(work->vcb);
  if (vcb->primary_rc == VGA_RC_UNSUCCESSFUL && vcb->secondary_rc == VGA_SEC_NODE_SOFTWARE_GONE) {
    vga_set_exit(VGA_EXIT_ORDERLY, 0, __FILE__, __LINE__);
    return;
  }
  continue_shutdown();
}

void vga_terminate_frontend() {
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

// ================================================================ verb queue
//
// Every verb goes through gvga_nof_queue: it is sent at once unless a verb of
// the same target whose requester was purged is still outstanding (the purge
// fence); a disconnect never waits.  Verbs the library completes at once wait
// on gvga_immediate_nof_queue until the main loop completes them.


NB_LQE gvga_nof_queue = {&gvga_nof_queue, &gvga_nof_queue};
NB_LQE gvga_immediate_nof_queue = {&gvga_immediate_nof_queue, &gvga_immediate_nof_queue};
NB_USHORT gvga_shutting_down = 0;

namespace {
VGA_QUEUE_ENTRY *entry_of(NB_LQE *link) { return NB_LIST_ENTRY(link, VGA_QUEUE_ENTRY, link); }

NB_USHORT vcb_opcode(const void *vcb) { return static_cast<const VERB_CONTROL_BLOCK *>(vcb)->opcode; }

void wake_main_loop() {
  if (gvga_app_context) XtAppAddTimeOut(gvga_app_context, 0, vga_null_timeout_proc, nullptr);
}

// Hands an entry to the NOF library.  Returns true when it completed at once.
bool send_entry(VGA_QUEUE_ENTRY *entry) {
  entry->issued = 1;
  NB_USHORT rc = nof_async_version(2, entry->target, entry->vcb, vga_nof_verb_callback, entry->correlator);
  return rc == NOF_COMPLETED_SYNC;
}

VGA_QUEUE_ENTRY *find_entry(NB_LQE *queue, const void *vcb) {
  for (NB_LQE *l = nb_list_first(queue); l; l = nb_list_next(queue, l)) {
    if (entry_of(l)->vcb == vcb) return entry_of(l);
  }
  return nullptr;
}

bool purged_outstanding(NB_ULONG target) {
  for (NB_LQE *l = nb_list_first(&gvga_nof_queue); l; l = nb_list_next(&gvga_nof_queue, l)) {
    VGA_QUEUE_ENTRY *e = entry_of(l);
    if (e->target == target && e->proc == nullptr) return true;
  }
  return false;
}

// Sends every held verb of a target in queue order.  A send that completes
// at once runs its completion at once, which may purge or queue entries, so
// the scan starts again from the head after each send.
void release_held(NB_ULONG target) {
  for (;;) {
    VGA_QUEUE_ENTRY *held = nullptr;
    for (NB_LQE *l = nb_list_first(&gvga_nof_queue); l; l = nb_list_next(&gvga_nof_queue, l)) {
      VGA_QUEUE_ENTRY *e = entry_of(l);
      if (e->target == target && e->issued == 0) {
        held = e;
        break;
      }
    }
    if (held == nullptr) return;
    if (send_entry(held)) vga_nof_verb_callback(held->target, held->vcb, held->correlator, 0);
    if (purged_outstanding(target)) return;  // a completion purged again: wait for that answer
  }
}

void route_indication(VGA_WORK *work) {
  void *block = work->vcb;
  NB_USHORT opcode = vcb_opcode(block);
  switch (opcode) {
    case NAP_DIRECTORY_INDICATION:
    case NAP_LS_INDICATION:
    case NAP_MODE_INDICATION:
    case NAP_PLU_INDICATION:
    case VGA_OPC_INDICATION_400C:
    case NAP_PORT_INDICATION:
    case NAP_DLC_INDICATION:
    case NAP_LU_0_TO_3_INDICATION:
    case NAP_PU_INDICATION:
    case NAP_DOWNSTREAM_PU_INDICATION:
    case NAP_DOWNSTREAM_LU_INDICATION:
    case VGA_OPC_INDICATION_4015:
    case NAP_LOCAL_LU_INDICATION:
    case NAP_DLUR_PU_INDICATION:
    case NAP_MISTRA_INDICATION:
      vga_indication_handler(work, block);
      return;
    case VGA_OPC_NOF_STATUS_INDICATION:
      vga_process_nof_status_ind(work, block);
      return;
    case VGA_OPC_SERVER_INDICATION:
      vga_process_server_ind(work, block);
      return;
    case VGA_OPC_SNA_NET_INDICATION:
      vga_process_sna_net_ind(work, block);
      return;
    case NAP_STOP_NODE:
    case NAP_INIT_NODE:
      vga_process_node_status_ind(work, block);
      return;
    case VGA_OPC_START_DLC:
    case NAP_START_LS:
    case NAP_START_PORT:
    case NAP_STOP_DLC:
    case NAP_STOP_LS:
    case NAP_STOP_PORT:
    case NAP_START_INTERNAL_PU:
    case NAP_STOP_INTERNAL_PU:
      vga_process_node_manage_ind(work);
      return;
    case NAP_DEFINE_CPIC_SIDE_INFO:
    case NAP_DELETE_CPIC_SIDE_INFO:
    case NAP_DEFINE_NODE:
    case VGA_OPC_SET_CENTRAL_LOGGING:
    case VGA_OPC_SET_GLOBAL_LOG_TYPE:
    case NAP_DEFINE_EMULATOR_USER:
    case NAP_DELETE_EMULATOR_USER:
    case NAP_DEFINE_RJE_WKSTN:
    case NAP_DELETE_RJE_WKSTN:
    case NAP_ADD_BACKUP:
    case NAP_DELETE_BACKUP:
      vga_process_system_config_ind(work);
      return;
    default:
      break;
  }
  if (vga_is_node_config_opcode(opcode)) vga_process_node_config_ind(work);
  // Any other indication is ignored.
}
}  // namespace

bool vga_is_node_config_opcode(NB_USHORT opcode) {
  static const NB_USHORT ops[] = {
      NAP_DEFINE_DEFAULTS, NAP_DEFINE_LOCAL_LU, NAP_DEFINE_TP, NAP_DELETE_TP, NAP_DEFINE_PARTNER_LU,
      NAP_DEFINE_MODE, NAP_DELETE_PARTNER_LU, NAP_DELETE_MODE, NAP_DELETE_LOCAL_LU, NAP_DEFINE_USERID_PASSWORD,
      NAP_DELETE_USERID_PASSWORD, NAP_DEFINE_LU_LU_PASSWORD, NAP_DELETE_LU_LU_PASSWORD, NAP_DEFINE_LU62_TIMEOUT,
      NAP_DELETE_LU62_TIMEOUT, NAP_DEFINE_CN, NAP_DEFINE_DLC, NAP_DEFINE_LS, NAP_DEFINE_PORT, NAP_DELETE_CN,
      NAP_DELETE_DLC, NAP_DELETE_LS, NAP_DELETE_PORT, NAP_DEFINE_LS_ROUTING, NAP_DELETE_LS_ROUTING,
      NAP_DEFINE_DIRECTORY_ENTRY, NAP_DELETE_DIRECTORY_ENTRY, NAP_DEFINE_COS, NAP_DELETE_COS,
      NAP_DEFINE_ADJACENT_LEN_NODE, NAP_DELETE_ADJACENT_LEN_NODE, NAP_DEFINE_ADJACENT_NODE,
      NAP_DELETE_ADJACENT_NODE, NAP_DEFINE_LU_0_TO_3, NAP_DEFINE_LU_0_TO_3_RANGE, NAP_DELETE_LU_0_TO_3,
      NAP_DELETE_LU_0_TO_3_RANGE, NAP_DEFINE_LU_POOL, NAP_DELETE_LU_POOL, NAP_DEFINE_DOWNSTREAM_LU,
      NAP_DEFINE_DOWNSTREAM_LU_RANGE, NAP_DELETE_DOWNSTREAM_LU, NAP_DELETE_DOWNSTREAM_LU_RANGE,
      NAP_DEFINE_DSPU_TEMPLATE, NAP_DELETE_DSPU_TEMPLATE, NAP_DEFINE_INTERNAL_PU, NAP_DELETE_INTERNAL_PU,
      VGA_OPC_ADD_DLC_TRACE, VGA_OPC_REMOVE_DLC_TRACE, VGA_OPC_SET_TRACE_TYPE, NAP_DEFINE_EXTRA_DATA,
      NAP_DELETE_EXTRA_DATA, VGA_OPC_SET_CS_TRACE, NAP_DEFINE_TN3270_EXPRESS_LOGON, NAP_DEFINE_TN3270_ACCESS,
      NAP_DELETE_TN3270_ACCESS, VGA_OPC_SET_TN_SERVER_TRACE, NAP_DEFINE_TN3270_ASSOCIATION,
      NAP_DELETE_TN3270_ASSOCIATION, NAP_DEFINE_TN3270_DEFAULTS, NAP_DEFINE_TN3270_SSL_LDAP,
      NAP_DEFINE_TN_REDIRECT, NAP_DELETE_TN_REDIRECT, VGA_OPC_SET_BACK_CS_TRACE, NAP_DEFINE_PRIMARY_LINE,
      NAP_DELETE_PRIMARY_LINE, NAP_DEFINE_PRIMARY_LU0, NAP_DELETE_PRIMARY_LU0, NAP_DEFINE_SECURITY_ACCESS_LIST,
      NAP_DELETE_SECURITY_ACCESS_LIST, NAP_DEFINE_TP_LOAD_INFO, NAP_DELETE_TP_LOAD_INFO, NAP_DEFINE_TN3270_SLP,
      VGA_OPC_SET_TN3270_SLP_TRACE, NAP_DEFINE_MISTRA_APPCIP_DEFAULTS, NAP_DELETE_MISTRA_APPCIP_DEFAULTS};
  static_assert(sizeof(ops) / sizeof(ops[0]) == 76, "76 node configuration opcodes");
  for (NB_USHORT op : ops) {
    if (op == opcode) return true;
  }
  return false;
}

void vga_null_timeout_proc(XtPointer, XtIntervalId *) {}

void vga_init_verb_queues() {
  nb_list_init(&gvga_nof_queue);
  nb_list_init(&gvga_immediate_nof_queue);
}

NB_USHORT vga_queue_verb(NB_ULONG target, void *vcb, NB_ULONG correlator, VGA_COMPLETION_PROC proc) {
  VGA_QUEUE_ENTRY *entry = static_cast<VGA_QUEUE_ENTRY *>(std::calloc(1, sizeof(VGA_QUEUE_ENTRY)));
  if (entry == nullptr) return 0;
  entry->target = target;
  entry->vcb = vcb;
  entry->correlator = correlator;
  entry->proc = proc;
  nb_list_add_tail(&gvga_nof_queue, &entry->link);
  if (vcb_opcode(vcb) != NAP_DISCONNECT_NODE && purged_outstanding(target)) {
    return 1;  // held behind a purged verb of its target
  }
  if (send_entry(entry)) {
    nb_list_remove(&entry->link);
    nb_list_add_tail(&gvga_immediate_nof_queue, &entry->link);
    wake_main_loop();
  }
  return 1;
}

void vga_purge_verb_queue(NB_ULONG target, NB_USHORT opcode, void *vcb, NB_ULONG correlator,
                          VGA_COMPLETION_PROC proc) {
  NB_LQE *l = nb_list_first(&gvga_nof_queue);
  while (l) {
    NB_LQE *next = nb_list_next(&gvga_nof_queue, l);
    VGA_QUEUE_ENTRY *e = entry_of(l);
    bool match = (target == 0 || e->target == target) && (opcode == 0 || vcb_opcode(e->vcb) == opcode) &&
                 (vcb == nullptr || e->vcb == vcb) && (correlator == 0 || e->correlator == correlator) &&
                 (proc == nullptr || e->proc == proc);
    if (match) {
      if (e->issued) {
        e->proc = nullptr;  // its answer is dropped; later verbs of its target wait for it
      } else {
        nb_list_remove(&e->link);
        vga_free_vcb(e->vcb);
        std::free(e);
      }
    }
    l = next;
  }
}

void vga_nof_verb_callback(NB_ULONG target, void *vcb, NB_ULONG correlator, NB_ULONG) {
  if (gvga_top_level) XmUpdateDisplay(gvga_top_level);
  VGA_WORK work{target, vcb, correlator};
  const VERB_CONTROL_BLOCK *head = static_cast<const VERB_CONTROL_BLOCK *>(vcb);
  // The SNA network file indication is routed whatever its return codes: it
  // is never the completion of a queued verb.
  if (vga_is_indication_opcode(head->opcode) || head->opcode == VGA_OPC_SNA_NET_INDICATION ||
      head->primary_rc == NAP_INDICATION) {
    if (head->primary_rc == NAP_INDICATION && head->secondary_rc == VGA_SEC_FATAL_INDICATION) {
      VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
      return;
    }
    route_indication(&work);
    return;
  }
  VGA_QUEUE_ENTRY *entry = find_entry(&gvga_nof_queue, vcb);
  if (entry == nullptr) entry = find_entry(&gvga_immediate_nof_queue, vcb);
  if (entry == nullptr) {
    V0_ASSERT(FALSE);
    return;
  }
  V0_ASSERT(entry->issued);
  nb_list_remove(&entry->link);
  bool gone = head->primary_rc == VGA_RC_UNSUCCESSFUL && head->secondary_rc == VGA_SEC_NODE_SOFTWARE_GONE;
  if (entry->proc) {
    if (!gone) {
      entry->proc(&work);
    } else if (gvga_shutting_down && gvga_exit_code == 0) {
      // The node software went away during the orderly shut-down: nothing is
      // left to close or disconnect, so the run ends.
      VGA_SET_EXIT(VGA_EXIT_ORDERLY, 0);
    }
  } else if (!purged_outstanding(entry->target)) {
    release_held(entry->target);
  }
  vga_free_vcb(entry->vcb);
  std::free(entry);
}

void vga_complete_immediate_verbs() {
  while (gvga_exit_code == 0 && !nb_list_empty(&gvga_immediate_nof_queue)) {
    VGA_QUEUE_ENTRY *e = entry_of(nb_list_first(&gvga_immediate_nof_queue));
    vga_nof_verb_callback(e->target, e->vcb, e->correlator, 0);
  }
}

void vga_free_verb_queues() {
  for (NB_LQE *queue : {&gvga_nof_queue, &gvga_immediate_nof_queue}) {
    while (NB_LQE *l = nb_list_first(queue)) {
      VGA_QUEUE_ENTRY *e = entry_of(l);
      nb_list_remove(l);
      vga_free_vcb(e->vcb);
      std::free(e);
    }
  }
}

unsigned char *vga_get_querybuf(NB_ULONG size) {
  return static_cast<unsigned char *>(std::malloc(size ? size : gvga_querybuf_size));
}

void vga_free_querybuf(void *vcb) {
  const VERB_CONTROL_BLOCK *head = static_cast<const VERB_CONTROL_BLOCK *>(vcb);
  const VNV_VERB_ENTRY *verbtab = vnv_verb_search(head->opcode, head->format, 0);
  if (verbtab == nullptr) {
    V0_ASSERT(verbtab != NULL);
    return;
  }
  if ((verbtab->bytes[10] & VNV_FLAG_BUFFER) && head->opcode != VGA_OPC_2060) {
    NAP_LIST_HEAD *list = static_cast<NAP_LIST_HEAD *>(vcb);
    std::free(list->buf_ptr);
    list->buf_ptr = nullptr;
  }
}

void *vga_alloc_vcb(std::size_t size) { return std::calloc(1, size); }

void vga_free_vcb(void *vcb) {
  if (vcb == nullptr) return;
  vga_free_querybuf(vcb);
  std::free(vcb);
}
