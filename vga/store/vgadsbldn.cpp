// The build chain of each node, its side chains and the build phases.
//
// A node's chain connects to the node, registers its sinks, sets the
// processing mode, reads the node's limits and its own description and then
// every resource kind of the node, each list page by page; every verb of it
// names vga_build_node as its completion.  A sink is always registered before
// the first query of what it reports.  The lists that can only be read per
// owning record (the LUs 0 to 3 of each local PU, the LUs of each downstream
// PU, the ports of each connection network, the partners, modes and LU-LU
// passwords of each local LU 6.2) are read by side chains that walk their
// records one at a time; vga_build_next_action moves each walk on and, once
// a node's 46 start-up flags are all clear, checks whether the whole domain
// is built.  The TP load information (a file of its own) and the sinks of an
// unconfigured node have chains of their own.
#include <initializer_list>

#include "platform/base/nba.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsbldi.h"
#include "nof/vganap.h"
#include "vga/verbs/vganofbdc.h"
#include "vga/verbs/vganofbdl.h"
#include "vga/verbs/vganofbds.h"
#include "vga/verbs/vganofcn.h"
#include "vga/verbs/vganofdm.h"
#include "vga/verbs/vganofqy.h"
#include "nof/vgavcbcn.h"
#include "nof/vgavcbql.h"
#include "nof/vgavcbqs.h"

namespace {

// ---------------------------------------------------------------- the node's flags
enum : int {
  F_LU03 = 0,            // LUs 0 to 3 of the local PUs
  F_PU = 1,              // local PUs and DLUR PUs
  F_DOWN_LU = 2,         // downstream LUs
  F_DOWN_PU = 3,         // downstream PUs
  F_CN_PORT = 4,         // ports of the connection networks
  F_CN = 5,              // connection networks
  F_LU62_LISTS = 6,      // partners, modes and LU-LU passwords of the local LUs 6.2
  F_LOCAL_LU = 7,        // local LUs
  F_DLC = 8,
  F_PORT = 9,
  F_LS = 10,
  F_COS_ROWS = 11,       // node and TG rows of the classes of service
  F_COS = 12,
  F_DIRECTORY = 13,
  F_MODE_DEF = 14,
  F_PLU_DEF = 15,
  F_TP_DEF = 16,
  F_TRACE_TYPE = 17,
  F_DLC_TRACE = 18,
  F_CS_TRACE = 19,
  F_TN_ACCESS = 20,
  F_DEFAULTS = 21,
  F_USERID = 22,
  F_LU_POOL = 23,
  F_BCK_CS_TRACE = 24,
  F_LU62_TIMEOUT = 25,
  F_EXTRA_DATA = 26,
  F_TN_ASSOC = 27,
  F_TN_DEFAULTS = 28,
  F_LS_ROUTING = 29,
  F_TNS_TRACE = 30,
  F_MISTRA = 31,
  F_RESERVED_FIRST = 32,
  F_RESERVED_LAST = 35,
  F_DSPU_TEMPLATE = 36,
  F_PRIMARY_LINE = 37,
  F_PRIMARY_LU0 = 38,
  F_SECURITY_LIST = 39,
  F_TP_LOAD_INFO = 40,
  F_TN_SSL_LDAP = 41,
  F_TN_REDIRECT = 42,
  F_TN_SLP = 43,
  F_TN_SLP_TRACE = 44,
  F_TN_EXL = 45,
};
static_assert(F_TN_EXL + 1 == VGA_NUM_NODE_FLAGS, "every node flag is named");

// The node's limits as the node-limits answer gives them (VGA_NODE::limits).
struct NODE_LIMITS {
  using dlur = VU8<3>;              // not 0: DLUR offered
  using pu_concentration = VU8<4>;  // 1: offered
  using tn_server = VU8<5>;         // 1: offered
  using back_level_trace = VU8<7>;  // 1: offered
};
static_assert(NODE_LIMITS::back_level_trace::end <= VGA_NODE_LIMITS_LEN, "the limits are 32 bytes");

enum : NB_UCHAR { NODE_TYPE_LEN = 1 };
enum : NB_UCHAR { EXTRA_DETAIL = NAP_DETAIL, EXTRA_02 = VGA_LIST_OPT_02 };
enum : NB_USHORT { LDAP_PORT = 389 };

// ---------------------------------------------------------------- service loaders
// The loaders of the service, security, TN3270 and node-setting answers, as
// the chain calls them.
NB_USHORT keep_limits(VGA_NODE *node, VGA_WORK *work) { return vga_process_query_node_limits(node, work->vcb); }
NB_USHORT load_lu_lu_passwords(VGA_LU62 *lu, VGA_WORK *work) {
  return vga_process_query_lu_lu_password(lu, work->vcb, nullptr);
}
NB_USHORT load_tp_load_info(VGA_NODE *node, VGA_WORK *work) {
  return vga_process_query_tp_load_info(node, work->vcb, nullptr);
}
// Fails quietly: the node then has no Mistra APPC-over-IP defaults.
NB_USHORT load_mistra_defaults(VGA_NODE *node, VGA_WORK *work) {
  return vga_process_query_mistra_appcip_defaults(node, work->vcb);
}

// The last child entry of a page that only continues the parent of the page
// before (its children first in the buffer, count at continued_off).
const unsigned char *last_continued_child(const void *vcb, NB_USHORT continued_off) {
  const NAP_LIST_HEAD *head = vga_list_head(vcb);
  const NB_ULONG continued = VU32<0>::get(static_cast<const unsigned char *>(vcb) + continued_off);
  if (head->buf_ptr == nullptr || continued == 0) return nullptr;
  const unsigned char *p = head->buf_ptr, *end = head->buf_ptr + head->buf_size, *last = nullptr;
  for (NB_ULONG i = 0; i < continued && end - p >= 2; ++i) {
    const NB_USHORT size = VGA_ENTRY_OVERLAY_SIZE::get(p);
    if (size < 2 || size > end - p) break;
    last = p;
    p += size;
  }
  return last;
}

NB_USHORT load_access_lists(VGA_NODE *node, VGA_WORK *work, VGA_PAGE_END *end) {
  typedef VGA_QUERY_SECURITY_LIST_LAYOUT Q;
  VGA_ACCESS_LIST *list = nullptr;
  VGA_SECURITY_USER *user = nullptr;
  if (!vga_process_query_security_access_list(node, work->vcb, &list, &user)) return 0;
  // Without a list of its own the page only continued the list it was asked after.
  end->parent_key = list ? reinterpret_cast<const unsigned char *>(list->name) : Q::list_name::ptr(work->vcb);
  const unsigned char *child = user ? user->vcb : (list ? nullptr : last_continued_child(work->vcb, Q::continued_users::off));
  end->child_key = child ? VGA_SECURITY_USER_ENTRY::user_name::ptr(child) : nullptr;
  return 1;
}

NB_USHORT load_tn_access(VGA_NODE *node, VGA_WORK *work, VGA_PAGE_END *end) {
  typedef VGA_QUERY_TN_ACCESS_LAYOUT Q;
  VGA_TN_CLIENT *client = nullptr;
  VGA_TN_SESS *session = nullptr;
  if (!vga_process_query_tn_access_def(node, work->vcb, &client, &session)) return 0;
  // The key of a client: its default-record field and its address, side by side.
  static_assert(VGA_TN_CLIENT_ENTRY::client_address::off == VGA_TN_CLIENT_ENTRY::default_record::end, "client key");
  static_assert(Q::client_address::off == Q::default_record::end, "client key");
  end->parent_key = client ? client->vcb + VGA_TN_CLIENT_ENTRY::default_record::off
                           : static_cast<const unsigned char *>(work->vcb) + Q::default_record::off;
  const unsigned char *child =
      session ? session->vcb : (client ? nullptr : last_continued_child(work->vcb, Q::continued_sessions::off));
  end->child_key = child ? child + VGA_TN_SESSION_ENTRY::port::off : nullptr;
  return 1;
}

// The one-level lists and single answers, as the fan-out table calls them.
template <class R, NB_USHORT (*Load)(VGA_NODE *, const void *, R **)>
NB_USHORT load_list(VGA_NODE *node, VGA_WORK *work, VGA_PAGE_END *) {
  return Load(node, work->vcb, nullptr);
}
template <NB_USHORT (*Load)(VGA_NODE *, const void *)>
NB_USHORT load_single(VGA_NODE *node, VGA_WORK *work, VGA_PAGE_END *) {
  return Load(node, work->vcb);
}

// ---------------------------------------------------------------- helpers
NB_USHORT opcode_of(const void *vcb) { return static_cast<const VERB_CONTROL_BLOCK *>(vcb)->opcode; }
NB_USHORT primary_of(const void *vcb) { return static_cast<const VERB_CONTROL_BLOCK *>(vcb)->primary_rc; }
NB_USHORT sink_opcode_of(const void *vcb) { return VGA_REGISTER_SINK_LAYOUT::indication_opcode::get(vcb); }

// A verb that cannot be queued: exit code 1, and the completion returns
// without its end check.
#define QUEUED(call)                   \
  do {                                 \
    if (!(call)) {                     \
      VGA_SET_EXIT(VGA_EXIT_FATAL, 0); \
      return false;                    \
    }                                  \
  } while (0)

void clear(VGA_NODE *node, std::initializer_list<int> flags) {
  for (int f : flags) node->startup_flags[f] = 0;
}
void clear_range(VGA_NODE *node, int first, int last) {
  for (int f = first; f <= last; ++f) node->startup_flags[f] = 0;
}
bool node_complete(VGA_NODE *node) { return vga_check_node_startup(node) != 0; }

// The end check of every completion of a node's chains.
void end_check(VGA_NODE *node) {
  if (node_complete(node)) vga_build_next_action(VGA_PHASE_DOMAIN, node);
}

bool dlur_in_use(const VGA_NODE *node) {
  return NODE_LIMITS::dlur::get(node->limits) != 0 && VGA_NODE_DATA::dlur_support::get(node->node_data) != 0;
}
bool pu_concentration_in_use(const VGA_NODE *node) {
  return NODE_LIMITS::pu_concentration::get(node->limits) == 1 &&
         VGA_NODE_DATA::pu_conc_support::get(node->node_data) == 1;
}
bool tn_server_offered(const VGA_NODE *node) { return NODE_LIMITS::tn_server::get(node->limits) == 1; }
bool back_level_trace_offered(const VGA_NODE *node) {
  return NODE_LIMITS::back_level_trace::get(node->limits) == 1;
}
bool len_node(const VGA_NODE *node) { return VGA_NODE_DATA::node_type::get(node->node_data) == NODE_TYPE_LEN; }

// The node's target is lost: the node goes, and phase 0 looks at the others.
void release_node(VGA_NODE *node) {
  vga_free_node_resources(node, 1, nullptr);
  vga_build_next_action(VGA_PHASE_DOMAIN, nullptr);
}

// What the completion of a list answer does next.
enum class Page {
  done,  // the list is complete
  more,  // its next page is queued
  stop,  // the branch ends: the exit state is set
};
// loaded: the loader's result.  One-level lists go on from the last entry of
// the answer, whether or not that entry was filed in the store.
Page page_on(VGA_WORK *work, NB_USHORT loaded, VGA_COMPLETION_PROC completion) {
  if (!loaded) {
    if (gvga_exit_code != 0) return Page::stop;
    // A loader that stops without saying why: the list ends where it stands,
    // so that its flag does not wait for an answer that never comes.
    v0_assert(__FILE__, __LINE__, "loaded || gvga_exit_code != 0");
    return Page::done;
  }
  if (gvga_exit_code != 0) return Page::stop;  // memory ran out
  if (!vga_list_has_more(work->vcb)) return Page::done;
  if (vga_last_list_entry(work->vcb) == nullptr) {
    // More entries are announced but none came: nothing to go on from.
    v0_assert(__FILE__, __LINE__, "num_entries != 0");
    return Page::done;
  }
  if (!vga_list_moves_on(work->vcb)) {
    // The page ends with the key it was asked to start after: the next page
    // would be this one again.  The list ends here.
    v0_assert(__FILE__, __LINE__, "the last entry's key follows the key asked after");
    return Page::done;
  }
  if (!vga_issue_query_next_page(work, completion)) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return Page::stop;
  }
  return Page::more;
}

// The node whose target a verb went to, or null.
VGA_NODE *node_of_target(NB_ULONG target) {
  if (gvga_system == nullptr || target == 0) return nullptr;
  for (VGA_NODE *node = static_cast<VGA_NODE *>(AVL_FIRST(gvga_system->node_tree)); node;
       node = static_cast<VGA_NODE *>(ntl_avl_next(&node->leaf))) {
    if (node->nof_target == target) return node;
  }
  return nullptr;
}

// ---------------------------------------------------------------- walks
// The first record after `after` (null: from the first) whose mark is not
// 0, walking the tree in key order and wrapping from the last record to the
// first until `after` itself has been examined; null when there is none.
template <class R>
R *next_marked(NTL_AVL_TREE &tree, R *after) {
  R *first = static_cast<R *>(AVL_FIRST(tree));
  if (first == nullptr) return nullptr;
  if (after != nullptr && !AVL_IN_TREE(after->leaf)) after = nullptr;
  R *stop = after ? after : static_cast<R *>(AVL_LAST(tree));
  R *r = after ? static_cast<R *>(ntl_avl_next(&after->leaf)) : first;
  for (;;) {
    if (r == nullptr) r = first;
    if (r->startup_status != 0) return r;
    if (r == stop) return nullptr;
    r = static_cast<R *>(ntl_avl_next(&r->leaf));
  }
}

// Phase 1: the next local PU whose LUs 0 to 3 are unread, or, with none
// left, the LU 0 to 3 extra data.
void walk_local_pus(VGA_NODE *node, VGA_LOCAL_PU *after) {
  if (!node->startup_flags[F_LU03]) return;  // that walk has ended
  if (VGA_LOCAL_PU *pu = next_marked(node->local_pu_tree, after)) {
    vga_start_build_local_pu(pu);
    return;
  }
  clear(node, {F_LU03});
  vga_start_build_extra_data(VGA_EXTRA_DATA_LU03, node);
}

// Phases 2 and 4; true when the node's build is complete now.
bool walk_down_pus(VGA_NODE *node, VGA_DOWN_PU *after) {
  if (!node->startup_flags[F_DOWN_LU]) return false;
  if (VGA_DOWN_PU *pu = next_marked(node->down_pu_tree, after)) {
    vga_start_build_down_pu(pu);
    return false;
  }
  clear(node, {F_DOWN_LU});
  return node_complete(node);
}

bool walk_cns(VGA_NODE *node, VGA_CN *after) {
  if (!node->startup_flags[F_CN_PORT]) return false;
  if (VGA_CN *cn = next_marked(node->cn_tree, after)) {
    vga_start_build_cn(cn);
    return false;
  }
  clear(node, {F_CN_PORT});
  return node_complete(node);
}

// Phase 3.  The node remembers the LU whose lists are being read, so that
// only one walk runs; an LU that needs no verb (its lists are known already)
// is passed over.  True when the node's build is complete now.
bool walk_lu62s(VGA_NODE *node, VGA_LU62 *after) {
  if (!node->startup_flags[F_LU62_LISTS]) return false;
  while (VGA_LU62 *lu = next_marked(node->lu62_tree, after)) {
    node->build_lu62 = lu->corr;
    vga_start_build_lu62(lu);
    if (lu->startup_status != 0) return false;  // its answers will move the walk on
    after = lu;
  }
  node->build_lu62 = 0;
  clear(node, {F_LU62_LISTS});
  return node_complete(node);
}

// Phase 0: when every node's build is complete, so is the nodes' part of
// the domain's.
void domain_check() {
  if (gvga_system == nullptr) return;
  for (VGA_NODE *node = static_cast<VGA_NODE *>(AVL_FIRST(gvga_system->node_tree)); node;
       node = static_cast<VGA_NODE *>(ntl_avl_next(&node->leaf))) {
    if (!node_complete(node)) return;
  }
  vga_build_nodes_done();
}

// The record whose list a side chain was reading is gone (another
// administrator deleted it) before its answer came: the walk goes on from
// the first record of its kind, so that the side chain's flag does not wait
// for an answer nobody will act on.  The node is found by the verb's target.
void owner_gone(VGA_WORK *work, NB_USHORT phase) {
  VGA_NODE *node = node_of_target(work->target);
  if (node == nullptr) return;
  bool complete = false;
  switch (phase) {
    case VGA_PHASE_LOCAL_PU:
      walk_local_pus(node, nullptr);
      break;
    case VGA_PHASE_DOWN_PU:
      complete = walk_down_pus(node, nullptr);
      break;
    case VGA_PHASE_CN:
      complete = walk_cns(node, nullptr);
      break;
    default:
      break;
  }
  if (complete) domain_check();
}

// ---------------------------------------------------------------- the lists started with the node's answer
// Lists and single answers whose only follow-up is their own next page.
// One-level lists go on from the last entry of the answer, whatever their
// loader filed; a two-level list goes on from the keys its loader gives in
// the VGA_PAGE_END (its last parent and, when that parent's children go on,
// its last child), so its loader's line also fills those.
enum class Shape { single, list, two_level };
struct FanOut {
  NB_USHORT opcode;
  int flag;
  Shape shape;
  // The loader: 1 to go on, 0 to stop (the exit state set).  A two-level
  // list's loader also says where the page ended.
  NB_USHORT (*load)(VGA_NODE *node, VGA_WORK *work, VGA_PAGE_END *end);
  // Two-level lists: the block's byte that says the last parent goes on, and
  // the issuer of the next page from the keys the loader gave.
  NB_USHORT continues_at;
  NB_USHORT (*go_on)(VGA_NODE *node, const void *parent_key, const void *child_key, VGA_COMPLETION_PROC completion);
};

const FanOut kFanOut[] = {
    {NAP_QUERY_TP_DEFINITION, F_TP_DEF, Shape::list, load_list<VGA_TP_DEF, vga_process_query_tp_def>, 0, nullptr},
    {NAP_QUERY_USERID_PASSWORD, F_USERID, Shape::list, load_list<VGA_CLSEC_DEF, vga_process_query_userid_password>,
     0, nullptr},
    {NAP_QUERY_SECURITY_ACCESS_LIST, F_SECURITY_LIST, Shape::two_level, load_access_lists,
     VGA_QUERY_SECURITY_LIST_LAYOUT::last_list_continues::off, vga_issue_query_security_access_list},
    {NAP_QUERY_LU_POOL, F_LU_POOL, Shape::list,
     [](VGA_NODE *node, VGA_WORK *work, VGA_PAGE_END *) { return vga_process_query_lu_pool(node, work->vcb, nullptr); },
     0, nullptr},
    {NAP_QUERY_TN3270_ACCESS_DEF, F_TN_ACCESS, Shape::two_level, load_tn_access,
     VGA_QUERY_TN_ACCESS_LAYOUT::last_client_continues::off, vga_issue_query_tn_access_def},
    {NAP_QUERY_TN3270_ASSOCIATION, F_TN_ASSOC, Shape::list, load_list<VGA_TN_ASSOC, vga_process_query_tn_assoc>, 0,
     nullptr},
    {NAP_QUERY_TN_REDIRECT_DEF, F_TN_REDIRECT, Shape::list, load_list<VGA_TN_REDIRECT, vga_process_query_tn_redirect_def>,
     0, nullptr},
    {NAP_QUERY_DEFAULTS, F_DEFAULTS, Shape::single, load_single<vga_process_query_defaults>, 0, nullptr},
    {NAP_QUERY_TRACE_TYPE, F_TRACE_TYPE, Shape::single, load_single<vga_process_query_trace_type>, 0, nullptr},
    {NAP_QUERY_CS_TRACE, F_CS_TRACE, Shape::single, load_single<vga_process_query_cs_trace>, 0, nullptr},
    {NAP_QUERY_BCK_CS_TRACE, F_BCK_CS_TRACE, Shape::single, load_single<vga_process_query_back_cs_trace>, 0, nullptr},
    {NAP_QUERY_TN3270_DEFAULTS, F_TN_DEFAULTS, Shape::single, load_single<vga_process_query_tn_defaults>, 0, nullptr},
    {NAP_QUERY_TN3270_SSL_LDAP, F_TN_SSL_LDAP, Shape::single, load_single<vga_process_query_tn_ssl_ldap>, 0, nullptr},
    {NAP_QUERY_TN3270_EXPRESS_LOGON, F_TN_EXL, Shape::single, load_single<vga_process_query_tn_exl>, 0, nullptr},
    {NAP_QUERY_TN3270_SLP, F_TN_SLP, Shape::single, load_single<vga_process_query_tn_slp>, 0, nullptr},
    {NAP_QUERY_TN3270_SLP_TRACE, F_TN_SLP_TRACE, Shape::single, load_single<vga_process_query_tn3270_slp_trace>, 0,
     nullptr},
    {NAP_QUERY_TN_SERVER_TRACE, F_TNS_TRACE, Shape::single, load_single<vga_process_query_tns_trace>, 0, nullptr},
    {NAP_QUERY_MISTRA_APPCIP, F_MISTRA, Shape::list,
     load_list<VGA_MISTRA_APPCIP_SESS, vga_process_query_mistra_appcip_sess>, 0, nullptr},
    {NAP_QUERY_PRIMARY_LINE, F_PRIMARY_LINE, Shape::list,
     [](VGA_NODE *node, VGA_WORK *work, VGA_PAGE_END *) {
       return vga_process_query_primary_line(node, work->vcb, nullptr);
     },
     0, nullptr},
    {NAP_QUERY_PRIMARY_LU0, F_PRIMARY_LU0, Shape::list,
     [](VGA_NODE *node, VGA_WORK *work, VGA_PAGE_END *) {
       return vga_process_query_primary_lu0(node, work->vcb, nullptr);
     },
     0, nullptr},
};

const FanOut *fan_out_of(NB_USHORT opcode) {
  for (const FanOut &f : kFanOut)
    if (f.opcode == opcode) return &f;
  return nullptr;
}

bool on_fan_out(VGA_NODE *node, VGA_WORK *work, const FanOut &row) {
  VGA_PAGE_END end{};
  const NB_USHORT loaded = row.load(node, work, &end);
  switch (row.shape) {
    case Shape::single:
      if (gvga_exit_code != 0) return false;
      if (!loaded) v0_assert(__FILE__, __LINE__, "loaded || gvga_exit_code != 0");
      break;
    case Shape::list: {
      const Page page = page_on(work, loaded, vga_build_node);
      if (page == Page::stop) return false;
      if (page == Page::more) return true;
      break;
    }
    case Shape::two_level: {
      if (gvga_exit_code != 0) return false;
      if (!loaded) {
        v0_assert(__FILE__, __LINE__, "loaded || gvga_exit_code != 0");
        break;
      }
      // A page that ends inside a parent's children goes on from the keys the
      // loader gave, even when it holds as many entries as the list.
      const unsigned char *block = static_cast<const unsigned char *>(work->vcb);
      const bool continues = block[row.continues_at] == 1;
      if ((vga_list_has_more(work->vcb) || continues) && end.parent_key != nullptr) {
        QUEUED(row.go_on(node, end.parent_key, continues ? end.child_key : nullptr, vga_build_node));
        return true;
      }
      break;
    }
  }
  clear(node, {row.flag});
  if (row.opcode == NAP_QUERY_PRIMARY_LINE) {
    QUEUED(vga_issue_query_primary_lu0(node, nullptr, vga_build_node));
  }
  return true;
}

// ---------------------------------------------------------------- connection and set-up
bool on_connect(VGA_NODE *node, VGA_WORK *work) {
  if (!vga_process_connect_node(node, work->vcb)) {
    // The node is back-level now: the domain does not wait for it.
    clear_range(node, 0, VGA_NUM_NODE_FLAGS - 1);
    return true;
  }
  QUEUED(vga_issue_register_sink(node->nof_target, node->corr, NAP_CONFIG_INDICATION, vga_build_node));
  vga_start_build_tp_load_info(node);
  return gvga_exit_code == 0;
}

bool on_set_proc_mode(VGA_NODE *node, VGA_WORK *work) {
  if (!vga_process_set_proc_mode(work->vcb)) return true;
  QUEUED(vga_issue_query_node_limits(node, vga_build_node));
  if (gvga_system->logger_target != 0 && gvga_system->logger_target == node->nof_target) {
    QUEUED(vga_issue_query_central_logging(vga_build_system));
  }
  return true;
}

bool on_node_limits(VGA_NODE *node, VGA_WORK *work) {
  if (!keep_limits(node, work)) return true;
  QUEUED(vga_issue_query_node(node, vga_build_node));
  return true;
}

// The node's own answer: everything that does not wait for another list
// starts here.
bool on_query_node(VGA_NODE *node, VGA_WORK *work) {
  if (!vga_process_query_node(node, work->vcb)) return true;
  if (node->node_state == VGA_NODE_STATE_UNCONFIGURED) {
    vga_start_build_unconfigured_node(node);
    return gvga_exit_code == 0;
  }
  if (node->node_state == VGA_NODE_STATE_STOPPED) {
    // A stopped node does not report what its software defines itself.
    vga_create_fake_cp_lu(node);
    vga_init_sna_modes(node);
    vga_init_sna_cos(node);
    if (gvga_exit_code != 0) return false;
  }
  const NB_ULONG target = node->nof_target;
  const NB_ULONG corr = node->corr;
  QUEUED(vga_issue_register_sink(target, corr, NAP_DLC_INDICATION, vga_build_node));
  if (gvga_corvel) {
    QUEUED(vga_issue_register_sink(target, corr, NAP_MISTRA_INDICATION, vga_build_node));
  } else {
    clear(node, {F_MISTRA});
  }
  clear_range(node, F_RESERVED_FIRST, F_RESERVED_LAST);
  QUEUED(vga_issue_query_cos(node, nullptr, vga_build_node));
  QUEUED(vga_issue_query_tp_def(node, nullptr, vga_build_node));
  if (tn_server_offered(node)) {
    QUEUED(vga_issue_query_tn_access_def(node, nullptr, nullptr, vga_build_node));
    QUEUED(vga_issue_query_tn_assoc(node, nullptr, vga_build_node));
    QUEUED(vga_issue_query_tn_defaults(node, vga_build_node));
    if (gvga_corvel || gvga_sarnet) {
      QUEUED(vga_issue_query_tn_ssl_ldap(node, vga_build_node));
      QUEUED(vga_issue_query_tn_redirect_def(node, nullptr, vga_build_node));
      QUEUED(vga_issue_query_tn3270_exl(node, corr, vga_build_node));
    } else {
      clear(node, {F_TN_SSL_LDAP, F_TN_REDIRECT, F_TN_EXL});
    }
    if (gvga_corvel) {
      QUEUED(vga_issue_query_tn3270_slp(node, corr, vga_build_node));
      QUEUED(vga_issue_query_tn3270_slp_trace(node, vga_build_node));
    } else {
      clear(node, {F_TN_SLP, F_TN_SLP_TRACE});
    }
    if (node->node_state == VGA_NODE_STATE_ACTIVE) {
      QUEUED(vga_issue_query_tns_trace(node, vga_build_node));
    } else {
      clear(node, {F_TNS_TRACE});
    }
  } else {
    clear(node, {F_TN_ACCESS, F_TN_ASSOC, F_TN_DEFAULTS, F_TNS_TRACE});
    clear_range(node, F_TN_SSL_LDAP, F_TN_EXL);
  }
  QUEUED(vga_issue_query_trace_type(node, vga_build_node));
  if (gvga_supported[VGA_SUPPORT_DOMAIN]) {
    QUEUED(vga_issue_query_cs_trace(node, vga_build_node));
  } else {
    clear(node, {F_CS_TRACE});
  }
  QUEUED(vga_issue_query_defaults(node, vga_build_node));
  QUEUED(vga_issue_query_userid_password(node, nullptr, vga_build_node));
  QUEUED(vga_issue_query_security_access_list(node, nullptr, nullptr, vga_build_node));
  QUEUED(vga_issue_query_lu_pool(node, nullptr, EXTRA_02, vga_build_node));
  if (back_level_trace_offered(node)) {
    QUEUED(vga_issue_query_back_cs_trace(node, vga_build_node));
  } else {
    clear(node, {F_BCK_CS_TRACE});
  }
  if (gvga_corvel) {
    QUEUED(vga_issue_query_primary_line(node, nullptr, vga_build_node));
  } else {
    clear(node, {F_PRIMARY_LINE, F_PRIMARY_LU0});
  }
  return true;
}

// ---------------------------------------------------------------- sinks
bool register_sink(VGA_NODE *node, NB_USHORT opcode) {
  QUEUED(vga_issue_register_sink(node->nof_target, node->corr, opcode, vga_build_node));
  return true;
}

bool on_sink(VGA_NODE *node, VGA_WORK *work) {
  if (!vga_process_register_sink(work->vcb)) return true;
  switch (sink_opcode_of(work->vcb)) {
    case NAP_CONFIG_INDICATION:
      QUEUED(vga_issue_set_proc_mode(node->nof_target, node->corr, VGA_PROC_MODE_UPDATE, vga_build_node));
      return true;
    case NAP_DLC_INDICATION:
      QUEUED(vga_issue_query_dlc(node, nullptr, EXTRA_DETAIL, vga_build_node));
      return true;
    case NAP_PORT_INDICATION:
      QUEUED(vga_issue_query_port(node, nullptr, nullptr, EXTRA_DETAIL, node->corr, vga_build_node));
      return true;
    case NAP_LS_INDICATION:
      return register_sink(node, NAP_PU_INDICATION);
    case NAP_PU_INDICATION:
      if (pu_concentration_in_use(node)) return register_sink(node, NAP_DOWNSTREAM_PU_INDICATION);
      QUEUED(vga_issue_query_ls(node, nullptr, nullptr, EXTRA_DETAIL, node->corr, vga_build_node));
      return true;
    case NAP_DOWNSTREAM_PU_INDICATION:
      QUEUED(vga_issue_query_ls(node, nullptr, nullptr, EXTRA_DETAIL, node->corr, vga_build_node));
      return true;
    case NAP_DLUR_PU_INDICATION:
      QUEUED(vga_issue_query_dlur_pu(node, nullptr, vga_build_node));
      return true;
    case NAP_LOCAL_LU_INDICATION:
      QUEUED(vga_issue_query_lu62(node, nullptr, vga_build_node));
      return true;
    case NAP_LU_0_TO_3_INDICATION:
      if (AVL_FIRST(node->local_pu_tree) == nullptr) {
        clear(node, {F_LU03, F_EXTRA_DATA});
      } else {
        walk_local_pus(node, nullptr);
      }
      return gvga_exit_code == 0;
    case NAP_DOWNSTREAM_LU_INDICATION:
      if (AVL_FIRST(node->down_pu_tree) == nullptr) {
        clear(node, {F_DOWN_LU});
      } else {
        walk_down_pus(node, nullptr);
      }
      return gvga_exit_code == 0;
    case NAP_PLU_INDICATION:
      return register_sink(node, NAP_MODE_INDICATION);
    case NAP_MODE_INDICATION:
      if (AVL_FIRST(node->lu62_tree) == nullptr) {
        clear(node, {F_LU62_LISTS});
      } else {
        walk_lu62s(node, nullptr);
      }
      return gvga_exit_code == 0;
    case NAP_DIRECTORY_INDICATION:
      QUEUED(vga_issue_query_dir(node, nullptr, vga_build_node));
      return true;
    case NAP_MISTRA_INDICATION:
      QUEUED(vga_issue_query_mistra_appcip_defaults(node, vga_build_node));
      return true;
    default:
      v0_assert(__FILE__, __LINE__, "FALSE");
      return true;
  }
}

// ---------------------------------------------------------------- the connectivity, LU and class-of-service lines
// What follows the last page of each list of these lines.
bool list_complete(VGA_NODE *node, NB_USHORT opcode) {
  switch (opcode) {
    case NAP_QUERY_DLC:
      clear(node, {F_DLC});
      if (pu_concentration_in_use(node)) {
        QUEUED(vga_issue_query_dspu_template(node, nullptr, vga_build_node));
      } else {
        clear(node, {F_DSPU_TEMPLATE});
        return register_sink(node, NAP_PORT_INDICATION);
      }
      return true;
    case NAP_QUERY_DSPU_TEMPLATE:
      clear(node, {F_DSPU_TEMPLATE});
      return register_sink(node, NAP_PORT_INDICATION);
    case NAP_QUERY_DLC_TRACE:
      clear(node, {F_DLC_TRACE});
      return true;
    case NAP_QUERY_PORT:
      clear(node, {F_PORT});
      if (!register_sink(node, NAP_LS_INDICATION)) return false;
      if (len_node(node)) {
        clear(node, {F_CN_PORT, F_CN});
      } else {
        QUEUED(vga_issue_query_cn(node, nullptr, vga_build_node));
      }
      return true;
    case NAP_QUERY_CN:
      clear(node, {F_CN});
      if (AVL_FIRST(node->cn_tree) == nullptr) {
        clear(node, {F_CN_PORT});
      } else {
        walk_cns(node, nullptr);
      }
      return gvga_exit_code == 0;
    case NAP_QUERY_LS:
      clear(node, {F_LS});
      // The line traces name DLCs, ports and link stations, which are all
      // known now: each trace counts under the kind of its DLC.
      QUEUED(vga_issue_query_dlc_trace(node, nullptr, vga_build_node));
      QUEUED(vga_issue_query_pu(node, nullptr, vga_build_node));
      if (pu_concentration_in_use(node)) {
        QUEUED(vga_issue_query_down_pu(node, nullptr, vga_build_node));
      } else {
        clear(node, {F_DOWN_PU, F_DOWN_LU});
      }
      return true;
    case NAP_QUERY_PU:
      if (dlur_in_use(node)) return register_sink(node, NAP_DLUR_PU_INDICATION);
      clear(node, {F_PU});
      return register_sink(node, NAP_LOCAL_LU_INDICATION) && register_sink(node, NAP_LU_0_TO_3_INDICATION);
    case NAP_QUERY_DLUR_PU:
      clear(node, {F_PU});
      return register_sink(node, NAP_LOCAL_LU_INDICATION) && register_sink(node, NAP_LU_0_TO_3_INDICATION);
    case NAP_QUERY_DOWNSTREAM_PU:
      clear(node, {F_DOWN_PU});
      return register_sink(node, NAP_DOWNSTREAM_LU_INDICATION);
    case NAP_QUERY_LOCAL_LU:
      clear(node, {F_LOCAL_LU});
      QUEUED(vga_issue_query_mode_def(node, nullptr, vga_build_node));
      QUEUED(vga_issue_query_ls_routing(node, nullptr, vga_build_node));
      return register_sink(node, NAP_PLU_INDICATION);
    case NAP_QUERY_MODE_DEFINITION:
      clear(node, {F_MODE_DEF});
      return register_sink(node, NAP_DIRECTORY_INDICATION);
    case NAP_QUERY_DIRECTORY_ENTRY:
      clear(node, {F_DIRECTORY});
      QUEUED(vga_issue_query_plu_def(node, nullptr, vga_build_node));
      return true;
    case NAP_QUERY_PARTNER_LU_DEFINITION:
      clear(node, {F_PLU_DEF});
      QUEUED(vga_issue_query_lu62_timeout(node, nullptr, vga_build_node));
      return true;
    case NAP_QUERY_LU62_TIMEOUT:
      clear(node, {F_LU62_TIMEOUT});
      return true;
    case NAP_QUERY_LS_ROUTING:
      clear(node, {F_LS_ROUTING});
      return true;
    case NAP_QUERY_COS:
      clear(node, {F_COS});
      if (AVL_FIRST(node->cos_tree) == nullptr) {
        clear(node, {F_COS_ROWS});
      } else {
        QUEUED(vga_issue_query_cos_node_row(node, nullptr, vga_build_node));
      }
      return true;
    case NAP_QUERY_COS_NODE_ROW:
      QUEUED(vga_issue_query_cos_tg_row(node, nullptr, vga_build_node));
      return true;
    case NAP_QUERY_COS_TG_ROW:
      clear(node, {F_COS_ROWS});
      return true;
    default:
      v0_assert(__FILE__, __LINE__, "FALSE");
      return true;
  }
}

// Loads a page of one of these lists; -1 when the opcode is none of them.
int load_line_list(VGA_NODE *node, void *vcb) {
  switch (opcode_of(vcb)) {
    case NAP_QUERY_DLC:
      return vga_process_query_dlc(node, vcb, nullptr);
    case NAP_QUERY_DSPU_TEMPLATE:
      return vga_process_query_dspu_template(node, vcb, nullptr);
    case NAP_QUERY_DLC_TRACE:
      return vga_process_query_dlc_trace(node, vcb, nullptr);
    case NAP_QUERY_PORT:
      return vga_process_query_port(node, vcb, nullptr);
    case NAP_QUERY_CN:
      return vga_process_query_cn(node, vcb, nullptr);
    case NAP_QUERY_LS:
      return vga_process_query_ls(node, vcb, nullptr);
    case NAP_QUERY_PU:
      return vga_process_query_pu(node, vcb, nullptr);
    case NAP_QUERY_DLUR_PU:
      return vga_process_query_dlur_pu(node, vcb, nullptr);
    case NAP_QUERY_DOWNSTREAM_PU:
      return vga_process_query_down_pu(node, vcb, nullptr);
    case NAP_QUERY_LOCAL_LU:
      return vga_process_query_lu62(node, vcb, nullptr);
    case NAP_QUERY_MODE_DEFINITION:
      return vga_process_query_mode_def(node, vcb, nullptr);
    case NAP_QUERY_DIRECTORY_ENTRY:
      return vga_process_query_dir(node, vcb, nullptr);
    case NAP_QUERY_PARTNER_LU_DEFINITION:
      return vga_process_query_plu_def(node, vcb, nullptr);
    case NAP_QUERY_LU62_TIMEOUT:
      return vga_process_query_lu62_timeout(node, vcb, nullptr);
    case NAP_QUERY_LS_ROUTING:
      return vga_process_query_ls_routing(node, vcb, nullptr);
    case NAP_QUERY_COS:
      return vga_process_query_cos(node, vcb, nullptr);
    case NAP_QUERY_COS_NODE_ROW:
      return vga_process_query_cos_node_row(node, vcb, nullptr);
    case NAP_QUERY_COS_TG_ROW:
      return vga_process_query_cos_tg_row(node, vcb, nullptr);
    default:
      return -1;
  }
}

bool on_mistra_defaults(VGA_NODE *node, VGA_WORK *work) {
  if (!load_mistra_defaults(node, work)) {
    if (gvga_exit_code != 0) return false;
    clear(node, {F_MISTRA});
    return true;
  }
  QUEUED(vga_issue_query_mistra_appcip_sess(node, nullptr, vga_build_node));
  return true;
}

// One answer of the node's chain; false when the end check must not run.
bool node_step(VGA_NODE *node, VGA_WORK *work) {
  void *vcb = work->vcb;
  const NB_USHORT opcode = opcode_of(vcb);
  switch (opcode) {
    case VGA_OPC_CONNECT_NODE:
      return on_connect(node, work);
    case VGA_OPC_REGISTER_INDICATION_SINK:
      return on_sink(node, work);
    case VGA_OPC_SET_PROCESSING_MODE:
      return on_set_proc_mode(node, work);
    case NAP_QUERY_NODE_LIMITS:
      return on_node_limits(node, work);
    case VGA_OPC_QUERY_NODE:
      return on_query_node(node, work);
    case NAP_QUERY_MISTRA_APPCIP_DEFAULTS:
      return on_mistra_defaults(node, work);
    default:
      break;
  }
  const int loaded = load_line_list(node, vcb);
  if (loaded >= 0) {
    const Page page = page_on(work, static_cast<NB_USHORT>(loaded), vga_build_node);
    if (page == Page::stop) return false;
    if (page == Page::more) return true;
    return list_complete(node, opcode);
  }
  if (const FanOut *row = fan_out_of(opcode)) return on_fan_out(node, work, *row);
  v0_assert(__FILE__, __LINE__, "FALSE");
  return true;
}
}  // namespace

// ---------------------------------------------------------------- the node chain
void vga_start_build_node(VGA_NODE *node) {
  if (node == nullptr) {
    v0_assert(__FILE__, __LINE__, "this_node != NULL");
    return;
  }
  for (NB_ULONG &flag : node->startup_flags) flag = 1;
  node->build_lu62 = 0;
  if (!vga_issue_connect_node(node, vga_build_node)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
}

void vga_build_node(VGA_WORK *work) {
  VGA_NODE *node = static_cast<VGA_NODE *>(nba_validate_handle(work->corr));
  if (node == nullptr) return;
  if (vga_build_target_lost(work->vcb) && opcode_of(work->vcb) != VGA_OPC_CONNECT_NODE) {
    release_node(node);
    return;
  }
  if (node_step(node, work)) end_check(node);
}

// ---------------------------------------------------------------- side chains
void vga_start_build_local_pu(VGA_LOCAL_PU *pu) {
  if (pu == nullptr) {
    v0_assert(__FILE__, __LINE__, "this_pu != NULL");
    return;
  }
  if (!vga_issue_query_lu03(pu, nullptr, EXTRA_DETAIL, 0, vga_build_local_pu)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
}

void vga_start_build_down_pu(VGA_DOWN_PU *pu) {
  if (pu == nullptr) {
    v0_assert(__FILE__, __LINE__, "this_pu != NULL");
    return;
  }
  if (!vga_issue_query_down_lu(pu, nullptr, EXTRA_DETAIL, vga_build_down_pu)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
}

void vga_start_build_cn(VGA_CN *cn) {
  if (cn == nullptr) {
    v0_assert(__FILE__, __LINE__, "this_cn != NULL");
    return;
  }
  if (!vga_issue_query_cn_port(cn, nullptr, vga_build_cn)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
}

void vga_start_build_extra_data(NB_USHORT kind, VGA_NODE *node) {
  if (node == nullptr) {
    v0_assert(__FILE__, __LINE__, "node != NULL");
    return;
  }
  if (!vga_issue_query_extra_data(node, kind, nullptr, vga_build_extra_data)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
}

void vga_start_build_lu62(VGA_LU62 *lu) {
  if (lu == nullptr) {
    v0_assert(__FILE__, __LINE__, "this_lu != NULL");
    return;
  }
  if (lu->parent->node_state == VGA_NODE_STATE_STOPPED) {
    // A stopped node has no partners or modes to report.
    lu->startup_status &= ~(VGA_LU62_PARTNER_LIST | VGA_MODE_LIST);
  } else if (VGA_LU62_ENTRY::nau_address::get(lu->vcb) != 0) {
    // A dependent LU has no partners of its own to list: its modes tell them.
    lu->startup_status &= ~VGA_LU62_PARTNER_LIST;
    if (!vga_issue_query_mode(lu, nullptr, nullptr, EXTRA_02, 0, lu->corr, vga_build_lu62)) {
      VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
      return;
    }
  } else if (!vga_issue_query_plu(lu, nullptr, EXTRA_02, vga_build_lu62)) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  if ((lu->startup_status & VGA_LU62_PASSWORD_LIST) &&
      !vga_issue_query_lu_lu_password(lu, nullptr, vga_build_lu62)) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
  }
}

void vga_build_local_pu(VGA_WORK *work) {
  if (opcode_of(work->vcb) != NAP_QUERY_LU_0_TO_3) {
    v0_assert(__FILE__, __LINE__, "work->vcb->opcode == NAP_QUERY_LU_0_TO_3");
  }
  VGA_LOCAL_PU *pu = static_cast<VGA_LOCAL_PU *>(nba_validate_handle(work->corr));
  if (pu == nullptr) {
    owner_gone(work, VGA_PHASE_LOCAL_PU);
    return;
  }
  if (vga_build_target_lost(work->vcb)) {
    release_node(pu->parent);
    return;
  }
  if (page_on(work, vga_process_query_lu03(pu, work->vcb, nullptr), vga_build_local_pu) != Page::done) return;
  pu->startup_status &= ~VGA_OWNER_LIST;
  vga_build_next_action(VGA_PHASE_LOCAL_PU, pu);
}

void vga_build_down_pu(VGA_WORK *work) {
  if (opcode_of(work->vcb) != NAP_QUERY_DOWNSTREAM_LU) {
    v0_assert(__FILE__, __LINE__, "work->vcb->opcode == NAP_QUERY_DOWNSTREAM_LU");
  }
  VGA_DOWN_PU *pu = static_cast<VGA_DOWN_PU *>(nba_validate_handle(work->corr));
  if (pu == nullptr) {
    owner_gone(work, VGA_PHASE_DOWN_PU);
    return;
  }
  if (vga_build_target_lost(work->vcb)) {
    release_node(pu->parent);
    return;
  }
  if (page_on(work, vga_process_query_down_lu(pu, work->vcb, nullptr), vga_build_down_pu) != Page::done) return;
  pu->startup_status &= ~VGA_OWNER_LIST;
  vga_build_next_action(VGA_PHASE_DOWN_PU, pu);
}

void vga_build_cn(VGA_WORK *work) {
  if (opcode_of(work->vcb) != NAP_QUERY_CN_PORT) {
    v0_assert(__FILE__, __LINE__, "work->vcb->opcode == NAP_QUERY_CN_PORT");
  }
  VGA_CN *cn = static_cast<VGA_CN *>(nba_validate_handle(work->corr));
  if (cn == nullptr) {
    owner_gone(work, VGA_PHASE_CN);
    return;
  }
  if (cn->corr != work->corr) v0_assert(__FILE__, __LINE__, "this_cn->corr == work->corr");
  if (vga_build_target_lost(work->vcb)) {
    release_node(cn->parent);
    return;
  }
  if (page_on(work, vga_process_query_cn_port(cn, work->vcb, nullptr), vga_build_cn) != Page::done) return;
  cn->startup_status &= ~VGA_OWNER_LIST;
  vga_build_next_action(VGA_PHASE_CN, cn);
}

void vga_build_extra_data(VGA_WORK *work) {
  if (opcode_of(work->vcb) != NAP_QUERY_EXTRA_DATA) {
    v0_assert(__FILE__, __LINE__, "work->vcb->opcode == NAP_QUERY_EXTRA_DATA");
  }
  VGA_NODE *node = static_cast<VGA_NODE *>(nba_validate_handle(work->corr));
  if (node == nullptr) return;
  // A lost node goes here as at every other step of its build: its loader
  // would take the answer for an unexpected failure and end the program.
  if (vga_build_target_lost(work->vcb)) {
    release_node(node);
    return;
  }
  if (page_on(work, vga_process_query_extra_data(node, work->vcb, nullptr), vga_build_extra_data) != Page::done) {
    return;
  }
  if (VGA_QUERY_EXTRA_DATA_LAYOUT::resource_kind::get(work->vcb) == VGA_EXTRA_DATA_LU03) {
    vga_build_next_action(VGA_PHASE_EXTRA_DATA, node);
  }
}

void vga_build_lu62(VGA_WORK *work) {
  VGA_LU62 *lu = static_cast<VGA_LU62 *>(nba_validate_handle(work->corr));
  if (lu == nullptr) return;  // deleted: its deletion has moved the walk on
  if (vga_build_target_lost(work->vcb)) {
    release_node(lu->parent);
    return;
  }
  void *vcb = work->vcb;
  switch (opcode_of(vcb)) {
    case NAP_QUERY_PARTNER_LU: {
      const NB_USHORT loaded = vga_process_query_plu(lu, vcb, nullptr);
      if (loaded && primary_of(vcb) == VGA_RC_EMPTY_ANSWER) {
        lu->startup_status &= ~(VGA_LU62_PARTNER_LIST | VGA_MODE_LIST);
        break;
      }
      if (page_on(work, loaded, vga_build_lu62) != Page::done) return;
      lu->startup_status &= ~VGA_LU62_PARTNER_LIST;
      if ((lu->startup_status & VGA_MODE_LIST) == 0) {
        v0_assert(__FILE__, __LINE__, "(this_lu->startup_status & VGA_MODE_LIST) != 0");
      }
      if (AVL_FIRST(lu->plu_tree) != nullptr) {
        if (!vga_issue_query_mode(lu, nullptr, nullptr, EXTRA_02, 0, lu->corr, vga_build_lu62)) {
          VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
          return;
        }
      } else {
        lu->startup_status &= ~VGA_MODE_LIST;
      }
      break;
    }
    case NAP_QUERY_MODE: {
      const NB_USHORT loaded = vga_process_query_mode(lu, vcb, nullptr, nullptr);
      if (loaded && primary_of(vcb) == VGA_RC_EMPTY_ANSWER) {
        lu->startup_status &= ~VGA_MODE_LIST;
        break;
      }
      if (page_on(work, loaded, vga_build_lu62) != Page::done) return;
      lu->startup_status &= ~VGA_MODE_LIST;
      break;
    }
    case NAP_QUERY_LU_LU_PASSWORD:
      if (page_on(work, load_lu_lu_passwords(lu, work), vga_build_lu62) != Page::done) return;
      lu->startup_status &= ~VGA_LU62_PASSWORD_LIST;
      break;
    default:
      v0_assert(__FILE__, __LINE__, "FALSE");
      return;
  }
  if (lu->startup_status == 0) vga_build_next_action(VGA_PHASE_LU62, lu);
}

// ---------------------------------------------------------------- build phases
void vga_build_next_action(NB_USHORT phase, void *record) {
  bool complete = false;
  switch (phase) {
    case VGA_PHASE_DOMAIN:
      domain_check();
      return;
    case VGA_PHASE_LOCAL_PU: {
      VGA_LOCAL_PU *pu = static_cast<VGA_LOCAL_PU *>(record);
      if (pu == nullptr) break;
      walk_local_pus(pu->parent, pu);
      return;
    }
    case VGA_PHASE_DOWN_PU: {
      VGA_DOWN_PU *pu = static_cast<VGA_DOWN_PU *>(record);
      if (pu == nullptr) break;
      complete = walk_down_pus(pu->parent, pu);
      break;
    }
    case VGA_PHASE_LU62: {
      VGA_LU62 *lu = static_cast<VGA_LU62 *>(record);
      if (lu == nullptr) break;
      // Only the LU whose lists are being read moves the walk on; any other
      // LU (one the walk has not reached, or one an indication made after
      // the walk ended) is passed over by its mark, now 0.
      if (lu->parent->build_lu62 != lu->corr) return;
      complete = walk_lu62s(lu->parent, lu);
      break;
    }
    case VGA_PHASE_CN: {
      VGA_CN *cn = static_cast<VGA_CN *>(record);
      if (cn == nullptr) break;
      complete = walk_cns(cn->parent, cn);
      break;
    }
    case VGA_PHASE_EXTRA_DATA: {
      VGA_NODE *node = static_cast<VGA_NODE *>(record);
      if (node == nullptr) break;
      clear(node, {F_EXTRA_DATA});
      complete = node_complete(node);
      break;
    }
    default:
      v0_assert(__FILE__, __LINE__, "FALSE");
      return;
  }
  if (record == nullptr) {
    v0_assert(__FILE__, __LINE__, "record != NULL");
    return;
  }
  if (complete) domain_check();
}

// ---------------------------------------------------------------- TP load information
void vga_start_build_tp_load_info(VGA_NODE *node) {
  if (node == nullptr) {
    v0_assert(__FILE__, __LINE__, "node != NULL");
    return;
  }
  if (!vga_issue_open_tp_load_info(node, vga_build_tp_load_info)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
}

namespace {
bool tp_load_step(VGA_NODE *node, VGA_WORK *work) {
  void *vcb = work->vcb;
  switch (opcode_of(vcb)) {
    case NAP_OPEN_FILE:
      if (!vga_process_open_tp_load_info(node, vcb)) {
        // Without its TP load information the node cannot be administered.
        release_node(node);
        return false;
      }
      QUEUED(vga_issue_register_sink(node->tp_load_target, node->corr, NAP_CONFIG_INDICATION, vga_build_tp_load_info));
      return true;
    case VGA_OPC_REGISTER_INDICATION_SINK:
      if (!vga_process_register_sink(vcb)) return true;
      if (sink_opcode_of(vcb) != NAP_CONFIG_INDICATION) {
        v0_assert(__FILE__, __LINE__, "((REGISTER_INDICATION_SINK *)vcb)->indication_opcode == NAP_CONFIG_INDICATION");
      }
      QUEUED(vga_issue_set_proc_mode(node->tp_load_target, node->corr, VGA_PROC_MODE_UPDATE, vga_build_tp_load_info));
      return true;
    case VGA_OPC_SET_PROCESSING_MODE:
      if (!vga_process_set_proc_mode(vcb)) return true;
      QUEUED(vga_issue_query_tp_load_info(node, nullptr, vga_build_tp_load_info));
      return true;
    case NAP_QUERY_TP_LOAD_INFO: {
      const Page page = page_on(work, load_tp_load_info(node, work), vga_build_tp_load_info);
      if (page == Page::stop) return false;
      if (page == Page::done) clear(node, {F_TP_LOAD_INFO});
      return true;
    }
    default:
      v0_assert(__FILE__, __LINE__, "FALSE");
      return true;
  }
}
}  // namespace

void vga_build_tp_load_info(VGA_WORK *work) {
  VGA_NODE *node = static_cast<VGA_NODE *>(nba_validate_handle(work->corr));
  if (node == nullptr) return;
  if (vga_build_target_lost(work->vcb)) {
    release_node(node);
    return;
  }
  if (tp_load_step(node, work)) end_check(node);
}

// ---------------------------------------------------------------- unconfigured nodes
namespace {
bool register_unconfigured_sink(VGA_NODE *node, NB_USHORT opcode) {
  QUEUED(vga_issue_register_sink(node->nof_target, node->corr, opcode, vga_build_unconfigured_node));
  return true;
}

// The steps of vga_start_build_unconfigured_node; false after a failed queueing.
bool start_unconfigured(VGA_NODE *node) {
  // Nothing of a configured node's lists and settings is there.
  clear(node, {F_DOWN_LU, F_LOCAL_LU, F_COS_ROWS, F_COS, F_MODE_DEF, F_TP_DEF, F_TRACE_TYPE});
  clear_range(node, F_CS_TRACE, F_TNS_TRACE);
  clear_range(node, F_DSPU_TEMPLATE, F_SECURITY_LIST);
  clear(node, {F_TN_REDIRECT, F_TN_SLP_TRACE});
  if (gvga_corvel) {
    QUEUED(vga_issue_query_tn3270_slp(node, node->corr, vga_build_unconfigured_node));
  } else {
    clear(node, {F_TN_SLP});
  }
  if (gvga_corvel || gvga_sarnet) {
    QUEUED(vga_issue_query_tn3270_exl(node, node->corr, vga_build_unconfigured_node));
    VGA_TN_SSL_LDAP_ENTRY::ldap_port::set(node->tn_ssl_ldap, LDAP_PORT);
  } else {
    clear(node, {F_TN_EXL});
  }
  clear(node, {F_TN_SSL_LDAP});
  for (NB_USHORT opcode : {NAP_DLC_INDICATION, NAP_PORT_INDICATION, NAP_LS_INDICATION, NAP_PU_INDICATION,
                           NAP_PLU_INDICATION, NAP_MODE_INDICATION, NAP_LU_0_TO_3_INDICATION}) {
    if (!register_unconfigured_sink(node, opcode)) return false;
  }
  if (NODE_LIMITS::pu_concentration::get(node->limits) == 1) {
    if (!register_unconfigured_sink(node, NAP_DOWNSTREAM_LU_INDICATION)) return false;
    if (!register_unconfigured_sink(node, NAP_DOWNSTREAM_PU_INDICATION)) return false;
  } else {
    clear(node, {F_DOWN_PU, F_DOWN_LU});
  }
  if (gvga_supported[VGA_SUPPORT_DIRECTORY]) {
    if (!register_unconfigured_sink(node, NAP_DIRECTORY_INDICATION)) return false;
  } else {
    clear(node, {F_DIRECTORY});
  }
  if (gvga_corvel) {
    if (!register_unconfigured_sink(node, NAP_MISTRA_INDICATION)) return false;
  } else {
    clear_range(node, F_MISTRA, F_RESERVED_LAST);
  }
  return true;
}

// What an answer of the unconfigured chain clears; its return code is not
// examined: a refused sink clears its flags all the same.
bool unconfigured_step(VGA_NODE *node, VGA_WORK *work) {
  void *vcb = work->vcb;
  switch (opcode_of(vcb)) {
    case VGA_OPC_REGISTER_INDICATION_SINK:
      switch (sink_opcode_of(vcb)) {
        case NAP_DLC_INDICATION:
          clear(node, {F_DLC, F_DLC_TRACE});
          return true;
        case NAP_PORT_INDICATION:
          clear(node, {F_PORT, F_CN_PORT, F_CN});
          return true;
        case NAP_LS_INDICATION:
          clear(node, {F_LS});
          return true;
        case NAP_PU_INDICATION:
          if (NODE_LIMITS::dlur::get(node->limits) != 0) {
            return register_unconfigured_sink(node, NAP_DLUR_PU_INDICATION);
          }
          clear(node, {F_PU});
          return true;
        case NAP_DLUR_PU_INDICATION:
          clear(node, {F_PU});
          return true;
        case NAP_PLU_INDICATION:
          clear(node, {F_PLU_DEF});
          return true;
        case NAP_MODE_INDICATION:
          clear(node, {F_LU62_LISTS});
          return true;
        case NAP_LU_0_TO_3_INDICATION:
          clear(node, {F_LU03});
          return true;
        case NAP_DOWNSTREAM_PU_INDICATION:
          clear(node, {F_DOWN_PU});
          return true;
        case NAP_DOWNSTREAM_LU_INDICATION:
          clear(node, {F_DOWN_LU});
          return true;
        case NAP_DIRECTORY_INDICATION:
          clear(node, {F_DIRECTORY});
          return true;
        case NAP_MISTRA_INDICATION:
          clear_range(node, F_MISTRA, F_RESERVED_LAST);
          return true;
        default:
          v0_assert(__FILE__, __LINE__, "FALSE");
          return true;
      }
    case NAP_QUERY_TN3270_SLP:
    case NAP_QUERY_TN3270_EXPRESS_LOGON: {
      const FanOut *row = fan_out_of(opcode_of(vcb));
      VGA_PAGE_END end{};
      row->load(node, work, &end);
      clear(node, {row->flag});
      return true;
    }
    default:
      v0_assert(__FILE__, __LINE__, "FALSE");
      return true;
  }
}
}  // namespace

void vga_start_build_unconfigured_node(VGA_NODE *node) { start_unconfigured(node); }

void vga_build_unconfigured_node(VGA_WORK *work) {
  VGA_NODE *node = static_cast<VGA_NODE *>(nba_validate_handle(work->corr));
  if (node == nullptr) return;
  if (vga_build_target_lost(work->vcb)) {
    release_node(node);
    return;
  }
  if (unconfigured_step(node, work)) end_check(node);
}
