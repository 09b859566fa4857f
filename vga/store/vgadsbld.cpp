// The build chain of the domain.
//
// Every verb of the domain's chain names vga_build_system as its completion:
// each completion loads its answer and queues what depends on it, so the
// chain runs one step after the other where a step needs the one before, and
// side by side where not.  The start-up flags of the root record (7) and of
// each node (46, vgadsbldn.cpp) say what is still outstanding; when all are
// clear the domain is built.
#include <cstring>
#include <initializer_list>

#include "platform/base/nba.h"
#include "vga/store/vgads.h"
#include "vga/store/vgawinp.h"
#include "vga/store/vgadsbldi.h"
#include "vga/frame/vgamain.h"
#include "nof/vganap.h"
#include "vga/verbs/vganofcn.h"
#include "vga/verbs/vganofdm.h"
#include "vga/verbs/vganofqy.h"
#include "nof/vgavcbcn.h"

NB_USHORT gvga_build_ended = 0;

namespace {
enum : int {
  SYS_NODE_LIST = 0,
  SYS_NODES = 1,
  SYS_USERS = 2,
  SYS_CPIC = 3,
  SYS_RJE = 4,
  SYS_SERVERS = 5,
  SYS_LOGGING = 6,
};

enum : NB_UCHAR { PROC_MODE_UPDATE = 0x12 };

NB_USHORT *sys_flags() { return gvga_system->startup_flags; }

void clear(std::initializer_list<int> flags) {
  for (int f : flags) sys_flags()[f] = 0;
}

template <class F>
bool all_clear(const F *flags, int count) {
  for (int i = 0; i < count; ++i)
    if (flags[i]) return false;
  return true;
}

// The end check of the domain: the windows are told once every flag is clear.
void system_end_check() {
  if (!all_clear(sys_flags(), VGA_NUM_SYSTEM_FLAGS)) return;
  if (!gvga_build_ended) {
    gvga_build_ended = 1;
    VGA_WINDOW_CALL(system_built);
  }
}

bool lost_target(const void *vcb) {
  const VERB_CONTROL_BLOCK *head = static_cast<const VERB_CONTROL_BLOCK *>(vcb);
  return head->primary_rc == VGA_RC_UNSUCCESSFUL && head->secondary_rc == VGA_SEC_TARGET_LOST;
}

NB_USHORT opcode_of(const void *vcb) { return static_cast<const VERB_CONTROL_BLOCK *>(vcb)->opcode; }

NB_USHORT sink_opcode_of(const void *vcb) { return VGA_REGISTER_SINK_LAYOUT::indication_opcode::get(vcb); }

#define QUEUED(call)                  \
  do {                                \
    if (!(call)) {                    \
      VGA_SET_EXIT(VGA_EXIT_FATAL, 0); \
      return false;                   \
    }                                 \
  } while (0)

bool register_server_sink() {
  QUEUED(vga_issue_register_sink(0, gvga_system->corr, VGA_OPC_SERVER_INDICATION, vga_build_system));
  return true;
}

bool query_node_list_first_page() {
  QUEUED(vga_issue_query_node_all(gvga_system->corr, nullptr, vga_build_system));
  return true;
}

// The central logging flag waits for the node that runs the central logger.
// Once the node list is known, a logger that no node can answer for (it
// names no node of the domain, or its node could not be connected) ends that
// wait: the logging settings stay unknown, and the build goes on.
void check_logger_reachable() {
  VGA_SYSTEM *system = gvga_system;
  if (!sys_flags()[SYS_LOGGING] || sys_flags()[SYS_NODE_LIST]) return;
  VGA_NODE *node = static_cast<VGA_NODE *>(ntl_avl_find(&system->node_tree, system->central_logger_name));
  if (node == nullptr || node->node_state == VGA_NODE_STATE_BACK_LEVEL) clear({SYS_LOGGING});
}

// Answers of the domain chain.  Each returns false after a failed queueing
// (exit code 1 set), when the end check must not run.
bool on_open_file(VGA_WORK *work) {
  VGA_SYSTEM *system = gvga_system;
  if (VGA_OPEN_FILE_LAYOUT::requested_role::get(work->vcb) == VGA_FILE_ROLE_SNA_NET) {
    if (vga_process_open_net_file(work->vcb)) {
      QUEUED(vga_issue_set_proc_mode(system->net_file_target, system->corr, PROC_MODE_UPDATE, vga_build_system));
    } else {
      clear({SYS_SERVERS});
    }
    return true;
  }
  if (vga_process_open_config_file(work->vcb)) {
    QUEUED(vga_issue_set_proc_mode(system->config_file_target, system->corr, PROC_MODE_UPDATE, vga_build_system));
    return true;
  }
  if (gvga_exit_code != 0) return true;
  // The domain has no configuration file: its lists are empty.
  clear({SYS_USERS, SYS_CPIC, SYS_RJE, SYS_LOGGING});
  return register_server_sink();
}

bool on_set_proc_mode(VGA_WORK *work) {
  VGA_SYSTEM *system = gvga_system;
  if (!vga_process_set_proc_mode(work->vcb)) return true;
  if (system->net_file_target != 0 && work->target == system->net_file_target) {
    QUEUED(vga_issue_register_sink(system->net_file_target, system->corr, VGA_OPC_SNA_NET_INDICATION,
                                   vga_build_system));
  } else if (sys_flags()[SYS_LOGGING]) {
    QUEUED(vga_issue_query_central_logger(vga_build_system, system->corr));
  } else {
    return register_server_sink();
  }
  return true;
}

bool on_central_logger(VGA_WORK *work) {
  if (!vga_process_query_central_logger(work)) return true;
  if (!sys_flags()[SYS_NODE_LIST]) {
    // The domain data is being read again after the nodes are known: the
    // logger's node will not set its processing mode again, so the settings
    // are asked for here when its target is known.
    if (gvga_system->logger_target != 0) {
      QUEUED(vga_issue_query_central_logging(vga_build_system));
    } else {
      check_logger_reachable();
    }
  }
  return register_server_sink();
}

bool on_sink(VGA_WORK *work) {
  VGA_SYSTEM *system = gvga_system;
  if (!vga_process_register_sink(work->vcb)) return true;
  switch (sink_opcode_of(work->vcb)) {
    case VGA_OPC_SERVER_INDICATION:
      if (system->config_file_target != 0) {
        QUEUED(vga_issue_register_sink(system->config_file_target, system->corr, NAP_CONFIG_INDICATION,
                                       vga_build_system));
      } else if (sys_flags()[SYS_NODE_LIST]) {
        return query_node_list_first_page();
      }
      return true;
    case NAP_CONFIG_INDICATION:
      QUEUED(vga_issue_query_user_def(nullptr, nullptr, 0, vga_build_system));
      if (gvga_supported[VGA_SUPPORT_CPIC]) {
        QUEUED(vga_issue_query_cpic(nullptr, vga_build_system));
      } else {
        clear({SYS_CPIC});
      }
      if (gvga_supported[VGA_SUPPORT_RJE]) {
        QUEUED(vga_issue_query_rje_wkstn(nullptr, vga_build_system));
      } else {
        clear({SYS_RJE});
      }
      return true;
    case VGA_OPC_SNA_NET_INDICATION:
      QUEUED(vga_issue_query_sna_net(system->net_file_target, system->corr, nullptr, vga_build_system));
      return true;
    default:
      v0_assert(__FILE__, __LINE__, "FALSE");
      return true;
  }
}

bool on_users(VGA_WORK *work) {
  VGA_USER *last_user = nullptr;
  VGA_USER_SESSION *last_session = nullptr;
  VGA_PAGE_END end{};
  if (!vga_process_query_user_def(work->corr, work->vcb, &last_user, &last_session, &end)) return true;
  if (gvga_exit_code != 0) return false;
  if (vga_list_has_more(work->vcb) || VGA_QUERY_USER_DEF_LAYOUT::last_user_continues::get(work->vcb) == 1) {
    // The next page goes on from the last user of this one, and within its
    // sessions when they continue; they go to that user by its handle.
    const bool continues = VGA_QUERY_USER_DEF_LAYOUT::last_user_continues::get(work->vcb) == 1;
    QUEUED(vga_issue_query_user_def(end.parent_key, continues ? end.child_key : nullptr,
                                    last_user ? last_user->corr : 0, vga_build_system));
    return true;
  }
  clear({SYS_USERS});
  if (sys_flags()[SYS_NODE_LIST]) return query_node_list_first_page();
  return true;
}

// The common paging rule of the domain's one-level lists; true when the list
// is complete.
bool next_page_or_done(VGA_WORK *work, bool *queue_failed) {
  *queue_failed = false;
  if (!vga_list_has_more(work->vcb)) return true;
  if (vga_last_list_entry(work->vcb) == nullptr) {
    // More entries are announced but none came: nothing to go on from.
    v0_assert(__FILE__, __LINE__, "num_entries != 0");
    return true;
  }
  if (!vga_list_moves_on(work->vcb)) {
    // The page ends with the key it was asked to start after: the next page
    // would be this one again.  The list ends here.
    v0_assert(__FILE__, __LINE__, "the last entry's key follows the key asked after");
    return true;
  }
  if (!vga_issue_query_next_page(work, vga_build_system)) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    *queue_failed = true;
  }
  return false;
}

bool on_cpic_or_rje(VGA_WORK *work, int flag) {
  NB_USHORT loaded;
  if (flag == SYS_CPIC) {
    VGA_CPIC *last = nullptr;
    loaded = vga_process_query_cpic(work->vcb, &last);
  } else {
    VGA_RJE_WKSTN *last = nullptr;
    loaded = vga_process_query_rje_wkstn(work->vcb, &last);
  }
  if (!loaded) return true;
  if (gvga_exit_code != 0) return false;
  bool failed = false;
  if (next_page_or_done(work, &failed)) clear({flag});
  return !failed;
}

bool on_node_list(VGA_WORK *work) {
  VGA_SYSTEM *system = gvga_system;
  VGA_NODE *last = nullptr;
  if (!vga_process_query_node_all(work->vcb, &last)) return true;
  if (gvga_exit_code != 0) return false;
  bool failed = false;
  if (!next_page_or_done(work, &failed)) return !failed;
  clear({SYS_NODE_LIST});
  for (VGA_NODE *node = static_cast<VGA_NODE *>(AVL_FIRST(system->node_tree)); node;
       node = static_cast<VGA_NODE *>(ntl_avl_next(&node->leaf))) {
    vga_start_build_node(node);
  }
  if (AVL_FIRST(system->node_tree) == nullptr) clear({SYS_NODES});
  check_logger_reachable();
  if (gvga_supported[VGA_SUPPORT_DOMAIN]) {
    QUEUED(vga_issue_open_net_file(vga_build_system));
  } else {
    clear({SYS_SERVERS});
  }
  return true;
}

bool on_servers(VGA_WORK *work) {
  VGA_SNA_NET_NODE *last = nullptr;
  if (!vga_process_query_sna_net(work->vcb, &last)) return true;
  if (gvga_exit_code != 0) return false;
  bool failed = false;
  if (!next_page_or_done(work, &failed)) return !failed;
  clear({SYS_SERVERS});
  vga_setup_node_roles();
  return true;
}

bool on_central_logging(VGA_WORK *work) {
  if (vga_process_query_central_logging(work)) QUEUED(vga_issue_query_global_log_type(vga_build_system));
  return true;
}

bool on_global_log_type(VGA_WORK *work) {
  if (vga_process_query_global_log_type(work)) clear({SYS_LOGGING});
  return true;
}

void on_lost_target(VGA_WORK *work) {
  VGA_SYSTEM *system = gvga_system;
  if (system->config_file_target != 0 && work->target == system->config_file_target) {
    vga_free_system_resources(nullptr);
    clear({SYS_USERS, SYS_CPIC, SYS_RJE, SYS_LOGGING});
    // A new master configuration server announces itself through this sink.
    if (!register_server_sink()) return;
  } else if (system->net_file_target != 0 && work->target == system->net_file_target) {
    vga_free_sna_net_resources(nullptr);
    clear({SYS_SERVERS});
  } else {
    return;
  }
  system_end_check();
}
}  // namespace

// ---------------------------------------------------------------- domain chain
void vga_start_build_system() {
  if (!vga_issue_open_system_config_file(vga_build_system)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
}

void vga_build_system(VGA_WORK *work) {
  if (gvga_system == nullptr) return;
  if (lost_target(work->vcb)) {
    on_lost_target(work);
    return;
  }
  bool go_on = true;
  switch (opcode_of(work->vcb)) {
    case NAP_OPEN_FILE:
      go_on = on_open_file(work);
      break;
    case VGA_OPC_SET_PROCESSING_MODE:
      go_on = on_set_proc_mode(work);
      break;
    case NAP_QUERY_CENTRAL_LOGGER:
      go_on = on_central_logger(work);
      break;
    case VGA_OPC_REGISTER_INDICATION_SINK:
      go_on = on_sink(work);
      break;
    case NAP_QUERY_EMULATOR_USER_DEF:
      go_on = on_users(work);
      break;
    case NAP_QUERY_CPIC_SIDE_INFO:
      go_on = on_cpic_or_rje(work, SYS_CPIC);
      break;
    case NAP_QUERY_RJE_WKSTN_DEF:
      go_on = on_cpic_or_rje(work, SYS_RJE);
      break;
    case NAP_QUERY_NODE_ALL:
      go_on = on_node_list(work);
      break;
    case NAP_QUERY_SNA_NET:
      go_on = on_servers(work);
      break;
    case NAP_QUERY_CENTRAL_LOGGING:
      go_on = on_central_logging(work);
      break;
    case NAP_QUERY_GLOBAL_LOG_TYPE:
      go_on = on_global_log_type(work);
      break;
    default:
      v0_assert(__FILE__, __LINE__, "0");
      break;
  }
  if (go_on) system_end_check();
}

void vga_rebuild_system() {
  for (int f : {SYS_USERS, SYS_CPIC, SYS_RJE, SYS_LOGGING}) sys_flags()[f] = 1;
  if (!vga_issue_open_system_config_file(vga_build_system)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
}

void vga_rebuild_sna_net() {
  sys_flags()[SYS_SERVERS] = 1;
  if (!vga_issue_open_net_file(vga_build_system)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
}

void vga_rebuild_logging(VGA_WORK *work) {
  if (!vga_process_query_central_logger(work)) return;
  sys_flags()[SYS_LOGGING] = 1;
  if (gvga_system->logger_target == 0) {
    // The node that now runs the logger is not connected: nothing can answer.
    check_logger_reachable();
    return;
  }
  if (!vga_issue_query_central_logging(vga_build_system)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
}

// ---------------------------------------------------------------- the nodes' part
// Called by the build phases (vgadsbldn.cpp) once every node's build is complete.
void vga_build_nodes_done() {
  clear({SYS_NODES});
  check_logger_reachable();
  system_end_check();
}
