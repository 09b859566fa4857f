// The node itself: query node, node limits, and init and stop node, which
// change the node's running state in memory (never in its file) and send
// copies of the verb to the configuration sinks of the node's other users.
#include <cstring>

#include "platform/nof/simq.h"
#include "nof/vgavcbds.h"
#include "nof/vgavcbqs.h"

namespace nofsim {

std::string cp_name_of(const NodeCtx &n) { return n.node ? n.node->get("cp_name") : ""; }

std::string cp_lu_name_of(const NodeCtx &n) {
  std::string cp = cp_name_of(n);
  std::size_t dot = cp.find('.');
  return dot == std::string::npos ? "" : cp.substr(dot + 1);
}

std::string cp_alias_of(const NodeCtx &n) {
  if (n.node && n.node->field("cp_alias")) return n.node->get("cp_alias");
  return cp_lu_name_of(n);
}

namespace {
const WordValue kNodeTypes[] = {{"len", VGA_NODE_TYPE_LEN},
                                {"network", VGA_NODE_TYPE_NETWORK},
                                {"end", VGA_NODE_TYPE_END},
                                {"branch", VGA_NODE_TYPE_BRANCH}};

// What the node software of a node offers (its file's features; an
// unconfigured node offers everything but the back-level trace).
bool offers(const NodeCtx &n, const char *feature, bool fallback = true) {
  return n.node ? field_yes(*n.node, feature, fallback) : fallback;
}

void query_node(Engine &e, Request &r) {
  typedef VGA_QUERY_NODE_LAYOUT L;
  NodeCtx n;
  if (!node_of(e, r, &n)) return;  // an unconfigured node: 0x0200/0x555A
  const SimObject &o = *n.node;
  long type = field_word(o, "node_type", kNodeTypes, VGA_NODE_TYPE_NETWORK);
  bool nn = type == VGA_NODE_TYPE_NETWORK;
  L::node_def::fill(r.vcb, 0);
  L::status::fill(r.vcb, 0);
  // A definition the node was given is shown as it was given; what the
  // file's fields say goes over it.
  overlay_definition(o, NAP_DEFINE_NODE, static_cast<unsigned char *>(r.vcb), L::node_def::off,
                     VGA_DEF_NODE_LAYOUT::node_def::off, L::node_def::width);
  L::def_length::set(r.vcb, static_cast<NB_USHORT>(L::node_def::width));
  set_cstr<L::description>(r.vcb, o.get("description"));
  L::nmvt::set(r.vcb, 1);
  L::node_type::set(r.vcb, static_cast<NB_UCHAR>(type));
  set_fq<L::cp_name>(r.vcb, cp_name_of(n));
  set_name<L::cp_alias>(r.vcb, cp_alias_of(n));
  if (o.field("node_id")) put_node_id(L::node_id::ptr(r.vcb), o.get("node_id"));
  bool dlur = offers(n, "dlur") && type != VGA_NODE_TYPE_LEN && type != VGA_NODE_TYPE_END;
  L::dlur_support::set(r.vcb, dlur ? (nn ? 1 : 3) : 0);
  L::pu_conc_support::set(r.vcb, offers(n, "pu_concentration") && type != VGA_NODE_TYPE_LEN ? 1 : 0);
  L::hpr_support::set(r.vcb, offers(n, "hpr") && type != VGA_NODE_TYPE_LEN ? 3 : 0);
  if (n.running) {
    L::running::set(r.vcb, 1);
    L::up_time::set(r.vcb, static_cast<NB_ULONG>(field_num(o, "up_time", 360000)));
  }
}

void query_node_limits(Engine &e, Request &r) {
  typedef VGA_QUERY_NODE_LIMITS_LAYOUT L;
  NodeCtx n;
  if (!node_of(e, r, &n, true)) return;
  L::limits::fill(r.vcb, 0);
  L::network_node::set(r.vcb, 1);
  L::end_node::set(r.vcb, 1);
  L::len_node::set(r.vcb, 1);
  L::branch_network_node::set(r.vcb, 1);
  L::dlur::set(r.vcb, offers(n, "dlur") ? 1 : 0);
  L::pu_concentration::set(r.vcb, offers(n, "pu_concentration") ? 1 : 0);
  L::tn_server::set(r.vcb, offers(n, "tn_server") ? 1 : 0);
  L::hpr::set(r.vcb, offers(n, "hpr") ? 1 : 0);
  L::back_level_trace::set(r.vcb, offers(n, "back_level_trace", false) ? 1 : 0);
  L::tn3270_ssl::set(r.vcb, offers(n, "tn3270_ssl") ? 1 : 0);
}

// A copy of the answered verb, as the node's other users receive it.
void send_copies(Engine &e, Request &r, const std::string &node, std::size_t size) {
  std::vector<unsigned char> copy(static_cast<unsigned char *>(r.vcb), static_cast<unsigned char *>(r.vcb) + size);
  set_rc(copy.data(), NAP_INDICATION, 0);
  e.copy_to_config_sinks(node, copy, r.callback);
}

void init_node(Engine &e, Request &r) {
  NodeCtx n;
  if (!node_of(e, r, &n, true)) return;
  if (!n.configured) {
    set_rc(r.vcb, VGA_RC_STATE_CHECK, VGA_SEC_INIT_CONFIG_FAILED);
    return;
  }
  if (n.running) {
    set_rc(r.vcb, VGA_RC_STATE_CHECK, VGA_SEC_NODE_ACTIVE);
    return;
  }
  set_node_running(e, n.name, true);
  send_copies(e, r, n.name, VGA_INIT_NODE_LAYOUT::size);
}

void stop_node(Engine &e, Request &r) {
  NodeCtx n;
  if (!node_of(e, r, &n, true)) return;
  if (!n.running) {
    set_rc(r.vcb, VGA_RC_STATE_CHECK, SIM_SEC_NODE_NOT_ACTIVE);
    return;
  }
  set_node_running(e, n.name, false);
  send_copies(e, r, n.name, VGA_STOP_NODE_LAYOUT::size);
}
}  // namespace

void register_node_verbs() {
  register_verb(VGA_OPC_QUERY_NODE, VGA_QUERY_NODE_LAYOUT::size, query_node);
  register_verb(NAP_QUERY_NODE_LIMITS, VGA_QUERY_NODE_LIMITS_LAYOUT::size, query_node_limits);
  register_verb(NAP_INIT_NODE, VGA_INIT_NODE_LAYOUT::size, init_node);
  register_verb(NAP_STOP_NODE, VGA_STOP_NODE_LAYOUT::size, stop_node);
}

// Another administrator starts or stops a node: its state changes and every
// configuration sink of the node receives the copy.
bool node_action(const std::string &node, bool start) {
  Engine &e = engine();
  if (!e.domain.loaded || !node_configured(e, node) || node_running(e, node) == start) return false;
  set_node_running(e, node, start);
  std::vector<unsigned char> copy(start ? VGA_INIT_NODE_LAYOUT::size : VGA_STOP_NODE_LAYOUT::size, 0);
  NB_USHORT opcode = start ? NAP_INIT_NODE : NAP_STOP_NODE;
  std::memcpy(copy.data(), &opcode, sizeof opcode);
  if (!start) VGA_STOP_NODE_LAYOUT::stop_type::set(copy.data(), 1);
  set_rc(copy.data(), NAP_INDICATION, 0);
  e.copy_to_config_sinks(node, copy, nullptr);
  return true;
}

bool node_is_running(const std::string &node) { return node_running(engine(), node); }

}  // namespace nofsim
