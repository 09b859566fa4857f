// Starting and stopping a node's DLCs, ports, link stations and internal
// PUs, and deactivating sessions.  The states live in memory only, like the
// node's own running state: a node that runs from the start has its
// resources as its file describes them, one that starts later has them all
// inactive.  Each change goes through the states a node shows
// (starting then active, stopping then inactive), sends a status indication
// and, once done, a copy of the verb to the node's other users.
#include <cstring>
#include <map>
#include <set>

#include "platform/base/nba.h"
#include "platform/nof/simq.h"
#include "platform/nof/simstatus.h"
#include "nof/vgavcbms.h"
#include "nof/vgavcbqc.h"

namespace nofsim {

namespace {
// A name that the node does not know (0x0100).
constexpr NB_ULONG kUnknownName = 0x7FFB0000u;

std::map<std::string, std::uint8_t> &live() {
  static std::map<std::string, std::uint8_t> states;
  return states;
}
std::string live_key(const std::string &node, const std::string &kind, const std::string &name) {
  return node + '\n' + kind + '\n' + name;
}
// The dynamic link stations that went with the node's last stop: they stay
// in its file but are not there until a remote station brings them again.
std::set<std::string> &gone_dynamic() {
  static std::set<std::string> keys;
  return keys;
}
const std::uint8_t *live_of(const std::string &node, const std::string &kind, const std::string &name) {
  auto it = live().find(live_key(node, kind, name));
  return it == live().end() ? nullptr : &it->second;
}
}  // namespace

std::uint8_t resource_state(const NodeCtx &n, const SimObject &o, bool running) {
  if (!running) return VGA_RES_INACTIVE;
  const std::uint8_t *s = live_of(n.name, o.kind, o.key);
  return s ? *s : resource_state(o, running);
}

std::uint8_t internal_pu_state(const NodeCtx &n, const SimObject &o) {
  if (!n.running) return VGA_RES_INACTIVE;
  const std::uint8_t *s = live_of(n.name, o.kind, o.key);
  if (s) return *s;
  return o.get("state") == "active" ? VGA_RES_ACTIVE : VGA_RES_INACTIVE;
}

bool internal_pu_active(const NodeCtx &n, const SimObject &o) { return internal_pu_state(n, o) == VGA_RES_ACTIVE; }

void forget_live_states(const std::string &node) {
  if (node.empty()) {
    live().clear();
    gone_dynamic().clear();
    return;
  }
  const std::string prefix = node + '\n';
  for (auto it = live().begin(); it != live().end();) {
    it = it->first.compare(0, prefix.size(), prefix) == 0 ? live().erase(it) : std::next(it);
  }
  for (auto it = gone_dynamic().begin(); it != gone_dynamic().end();) {
    it = it->compare(0, prefix.size(), prefix) == 0 ? gone_dynamic().erase(it) : std::next(it);
  }
}

void forget_live_state(const std::string &node, const std::string &kind, const std::string &name) {
  live().erase(live_key(node, kind, name));
}

bool dynamic_ls_present(const NodeCtx &n, const SimObject &ls) {
  return n.running && gone_dynamic().count(live_key(n.name, "ls", ls.key)) == 0;
}

bool dynamic_ls_returns(const std::string &node, const std::string &name) {
  return gone_dynamic().erase(live_key(node, "ls", name)) != 0;
}

// A node that starts (init node, or another administrator's start) brings
// its DLCs, ports, link stations and internal PUs up inactive, as the
// program's store has them after the node stopped: the start and stop verbs
// bring them up one by one, whatever its file says they were.  Its dynamic
// link stations are not there at all until they appear again.
void start_live_states_inactive(Engine &e, const std::string &node) {
  const SimFile *file = e.domain.node_file(node);
  if (file == nullptr) return;
  for (const char *kind : {"dlc", "port", "ls", "internal_pu"}) {
    for (const SimObject *o : objects_of(file, kind)) {
      if (o->kind == "ls" && field_yes(*o, "dynamic")) {
        gone_dynamic().insert(live_key(node, o->kind, o->key));
      } else {
        live()[live_key(node, o->kind, o->key)] = VGA_RES_INACTIVE;
      }
    }
  }
}

namespace {
// A state change with its status indication.  An internal PU reports every
// state it passes in the DLUR PU indication (its DLUS session), and as a PU
// once it is active or inactive.
void change(const NodeCtx &n, const SimObject &o, std::uint8_t state) {
  live()[live_key(n.name, o.kind, o.key)] = state;
  if (o.kind != "internal_pu") {
    status_changed(n.name, o.kind, o.key);
    return;
  }
  status_changed(n.name, "dlur_pu", o.key);
  if (state == VGA_RES_ACTIVE || state == VGA_RES_INACTIVE) status_changed(n.name, "pu", o.key);
}
// The first step of an internal PU's start or stop: the node reports the
// DLUS session on its way before it answers the verb.
void change_before_answer(Engine &e, const NodeCtx &n, const SimObject &o, std::uint8_t state) {
  e.before_answer = true;
  change(n, o, state);
  e.before_answer = false;
}
void start(const NodeCtx &n, const SimObject &o) {
  change(n, o, VGA_RES_STARTING);
  change(n, o, VGA_RES_ACTIVE);
}
void stop(const NodeCtx &n, const SimObject &o) {
  change(n, o, VGA_RES_STOPPING);
  change(n, o, VGA_RES_INACTIVE);
}

void send_copies(Engine &e, Request &r, const std::string &node, std::size_t size) {
  std::vector<unsigned char> copy(static_cast<unsigned char *>(r.vcb), static_cast<unsigned char *>(r.vcb) + size);
  set_rc(copy.data(), NAP_INDICATION, 0);
  e.copy_to_config_sinks(node, copy, r.callback);
}

bool read_only(Engine &e) { return sim_read_only(e); }

// The node of a management verb, running and open for changes; answers the
// request and returns false otherwise.
bool running_node(Engine &e, Request &r, NodeCtx *n) {
  if (!node_of(e, r, n)) return false;
  if (read_only(e)) {
    set_rc(r.vcb, VGA_RC_PARAMETER_CHECK, VGA_SEC_READ_ONLY_REFUSED);
    return false;
  }
  if (!n->running) {
    set_rc(r.vcb, VGA_RC_STATE_CHECK, SIM_SEC_NODE_NOT_ACTIVE);
    return false;
  }
  return true;
}

template <class F>
std::string local_name(const void *vcb) {
  return get_text(F::ptr(vcb), F::width);
}
template <class F>
std::string ebcdic_name(const void *vcb) {
  char text[F::width];
  std::memcpy(text, F::ptr(vcb), F::width);
  nba_ebcdic_to_local(text, F::width);
  return get_text(reinterpret_cast<const unsigned char *>(text), F::width);
}

const SimObject *find(const NodeCtx &n, const char *kind, const std::string &key) {
  const SimObject *o = n.file ? n.file->find(kind, key) : nullptr;
  if (o && o->kind == "ls" && field_yes(*o, "dynamic") && !dynamic_ls_present(n, *o)) return nullptr;
  return o;
}
// The resource a verb names, or null with the verb answered.
const SimObject *named(Request &r, const NodeCtx &n, const char *kind, const std::string &key) {
  const SimObject *o = find(n, kind, key);
  if (o == nullptr) set_rc(r.vcb, VGA_RC_PARAMETER_CHECK, kUnknownName);
  return o;
}

std::uint8_t state_of(const NodeCtx &n, const SimObject *o) { return o ? resource_state(n, *o, n.running) : 0; }

// Stopping a port takes its link stations down with it.
void stop_port_objects(const NodeCtx &n, const SimObject &port) {
  for (const SimObject *ls : objects_of(n.file, "ls")) {
    if (field_yes(*ls, "dynamic") && !dynamic_ls_present(n, *ls)) continue;
    if (ls->get("port") == port.key && state_of(n, ls) != VGA_RES_INACTIVE) stop(n, *ls);
  }
  if (state_of(n, &port) != VGA_RES_INACTIVE) stop(n, port);
}

// ---------------------------------------------------------------- DLCs
void start_dlc(Engine &e, Request &r) {
  NodeCtx n;
  if (!running_node(e, r, &n)) return;
  const SimObject *dlc = named(r, n, "dlc", local_name<VGA_START_DLC_LAYOUT::dlc_name>(r.vcb));
  if (dlc == nullptr) return;
  if (state_of(n, dlc) != VGA_RES_INACTIVE) {
    set_rc(r.vcb, VGA_RC_PARAMETER_CHECK, VGA_SEC_DLC_NO_CHANGE);
    return;
  }
  start(n, *dlc);
  send_copies(e, r, n.name, VGA_START_DLC_LAYOUT::size);
}

void stop_dlc(Engine &e, Request &r) {
  NodeCtx n;
  if (!running_node(e, r, &n)) return;
  const SimObject *dlc = named(r, n, "dlc", local_name<VGA_STOP_DLC_LAYOUT::dlc_name>(r.vcb));
  if (dlc == nullptr) return;
  if (state_of(n, dlc) == VGA_RES_INACTIVE) {
    set_rc(r.vcb, VGA_RC_PARAMETER_CHECK, VGA_SEC_DLC_NO_CHANGE);
    return;
  }
  for (const SimObject *port : objects_of(n.file, "port")) {
    if (port->get("dlc") == dlc->key) stop_port_objects(n, *port);
  }
  stop(n, *dlc);
  send_copies(e, r, n.name, VGA_STOP_DLC_LAYOUT::size);
}

// ---------------------------------------------------------------- ports
void start_port(Engine &e, Request &r) {
  NodeCtx n;
  if (!running_node(e, r, &n)) return;
  const SimObject *port = named(r, n, "port", local_name<VGA_START_PORT_LAYOUT::port_name>(r.vcb));
  if (port == nullptr) return;
  if (state_of(n, find(n, "dlc", port->get("dlc"))) != VGA_RES_ACTIVE) {
    set_rc(r.vcb, VGA_RC_2100, 0);  // a port of a DLC that does not run
    return;
  }
  switch (state_of(n, port)) {
    case VGA_RES_ACTIVE:
      set_rc(r.vcb, VGA_RC_STATE_CHECK, VGA_SEC_PORT_ALREADY_ACTIVE);
      return;
    case VGA_RES_STOPPING:
      set_rc(r.vcb, VGA_RC_STATE_CHECK, VGA_SEC_PORT_STOPPING);
      return;
    case VGA_RES_STARTING:
      set_rc(r.vcb, VGA_RC_PARAMETER_CHECK, VGA_SEC_PORT_NO_CHANGE);
      return;
    default:
      break;
  }
  start(n, *port);
  send_copies(e, r, n.name, VGA_START_PORT_LAYOUT::size);
}

void stop_port(Engine &e, Request &r) {
  NodeCtx n;
  if (!running_node(e, r, &n)) return;
  const SimObject *port = named(r, n, "port", local_name<VGA_STOP_PORT_LAYOUT::port_name>(r.vcb));
  if (port == nullptr) return;
  if (state_of(n, port) == VGA_RES_INACTIVE) {
    set_rc(r.vcb, VGA_RC_PARAMETER_CHECK, VGA_SEC_PORT_NO_CHANGE);
    return;
  }
  stop_port_objects(n, *port);
  send_copies(e, r, n.name, VGA_STOP_PORT_LAYOUT::size);
}

// ---------------------------------------------------------------- link stations
void start_ls(Engine &e, Request &r) {
  NodeCtx n;
  if (!running_node(e, r, &n)) return;
  const SimObject *ls = named(r, n, "ls", local_name<VGA_START_LS_LAYOUT::ls_name>(r.vcb));
  if (ls == nullptr) return;
  if (state_of(n, find(n, "port", ls->get("port"))) != VGA_RES_ACTIVE) {
    set_rc(r.vcb, VGA_RC_2100, VGA_SEC_LS_PORT_INACTIVE);
    return;
  }
  if (VGA_START_LS_LAYOUT::enable::get(r.vcb) == 0) {
    std::uint8_t state = state_of(n, ls);
    if (state == VGA_RES_STOPPING) {
      set_rc(r.vcb, VGA_RC_STATE_CHECK, VGA_SEC_LS_STOPPING);
      return;
    }
    if (state != VGA_RES_INACTIVE) {
      set_rc(r.vcb, VGA_RC_STATE_CHECK, VGA_SEC_LS_ALREADY_STARTED);
      return;
    }
    start(n, *ls);
  }
  // Enabling only: the link station waits for the remote station or for
  // traffic; the simulated node software keeps no activation bits.
  send_copies(e, r, n.name, VGA_START_LS_LAYOUT::size);
}

void stop_ls(Engine &e, Request &r) {
  NodeCtx n;
  if (!running_node(e, r, &n)) return;
  const SimObject *ls = named(r, n, "ls", local_name<VGA_STOP_LS_LAYOUT::ls_name>(r.vcb));
  if (ls == nullptr) return;
  if (state_of(n, ls) == VGA_RES_INACTIVE) {
    if (VGA_STOP_LS_LAYOUT::disable::get(r.vcb) == 0) {
      set_rc(r.vcb, VGA_RC_PARAMETER_CHECK, VGA_SEC_LS_STOP_NO_CHANGE);
      return;
    }
  } else {
    stop(n, *ls);
  }
  send_copies(e, r, n.name, VGA_STOP_LS_LAYOUT::size);
}

// ---------------------------------------------------------------- internal PUs
void start_internal_pu(Engine &e, Request &r) {
  NodeCtx n;
  if (!running_node(e, r, &n)) return;
  const SimObject *pu = find(n, "internal_pu", ebcdic_name<VGA_START_INTERNAL_PU_LAYOUT::pu_name>(r.vcb));
  if (pu == nullptr) {
    set_rc(r.vcb, VGA_RC_STATE_CHECK, VGA_SEC_PU_NOT_DLUR);
    return;
  }
  if (internal_pu_active(n, *pu)) {
    set_rc(r.vcb, VGA_RC_STATE_CHECK, VGA_SEC_PU_ALREADY_ACTIVE);
    return;
  }
  change_before_answer(e, n, *pu, VGA_RES_STARTING);
  change(n, *pu, VGA_RES_ACTIVE);
  send_copies(e, r, n.name, VGA_START_INTERNAL_PU_LAYOUT::size);
}

void stop_internal_pu(Engine &e, Request &r) {
  NodeCtx n;
  if (!running_node(e, r, &n)) return;
  const SimObject *pu = find(n, "internal_pu", ebcdic_name<VGA_STOP_INTERNAL_PU_LAYOUT::pu_name>(r.vcb));
  if (pu == nullptr) {
    set_rc(r.vcb, VGA_RC_STATE_CHECK, VGA_SEC_PU_NOT_DLUR);
    return;
  }
  if (!internal_pu_active(n, *pu)) {
    set_rc(r.vcb, VGA_RC_STATE_CHECK, VGA_SEC_PU_ALREADY_STOPPED);
    return;
  }
  change_before_answer(e, n, *pu, VGA_RES_STOPPING);
  change(n, *pu, VGA_RES_INACTIVE);
  send_copies(e, r, n.name, VGA_STOP_INTERNAL_PU_LAYOUT::size);
}

// ---------------------------------------------------------------- sessions
// The sessions of a mode end; the simulated node software keeps the
// partners' session counts in its files, so only the answer changes here.
void deactivate_session(Engine &e, Request &r) {
  NodeCtx n;
  running_node(e, r, &n);
}

// The partner an activation names: by fully qualified name, or by alias (a
// defined partner LU's, else another local LU 6.2's, whose name with the
// node's network ID it stands for).  "" when the alias is unknown.
std::string partner_of(const NodeCtx &n, const std::string &alias, const std::string &fq) {
  if (alias.empty()) return fq;
  for (const SimObject *p : objects_of(n.file, "partner_def")) {
    if (p->get("alias") == alias) return p->key;
  }
  for (const SimObject *lu : objects_of(n.file, "lu62")) {
    if (lu->get("alias", lu->key) == alias && lu->get("number").empty()) {
      const std::string cp = n.node ? n.node->get("cp_name") : "";
      const std::string::size_type dot = cp.find('.');
      return (dot == std::string::npos ? std::string() : cp.substr(0, dot + 1)) + lu->key;
    }
  }
  return "";
}

// A session starts: the partner and mode in use under the local LU are
// added to the node's file (or the mode's active session count grows), the
// file is written back and their status indications go to the node's
// sinks, so every administrator sees the session under the LU.
void activate_session(Engine &e, Request &r) {
  using L = VGA_ACTIVATE_SESSION_LAYOUT;
  NodeCtx n;
  if (!running_node(e, r, &n)) return;
  const unsigned char *b = static_cast<const unsigned char *>(r.vcb);
  std::string lu = b[L::lu_name::off] != 0 ? ebcdic_name<L::lu_name>(r.vcb) : "";
  if (lu.empty()) {
    const std::string alias = local_name<L::lu_alias>(r.vcb);
    for (const SimObject *o : objects_of(n.file, "lu62")) {
      if (o->get("alias", o->key) == alias) lu = o->key;
    }
    if (lu.empty() && alias == cp_alias_of(n)) lu = cp_lu_name_of(n);
  }
  if (lu.empty() || (n.file->find("lu62", lu) == nullptr && lu != cp_lu_name_of(n))) {
    set_rc(r.vcb, VGA_RC_PARAMETER_CHECK, kUnknownName);
    return;
  }
  const std::string fq = partner_of(n, local_name<L::plu_alias>(r.vcb),
                                    b[L::fqplu_name::off] != 0 ? ebcdic_name<L::fqplu_name>(r.vcb) : "");
  if (fq.empty() || fq.find('.') == std::string::npos) {
    set_rc(r.vcb, VGA_RC_PARAMETER_CHECK, VGA_SEC_SESS_BAD_PLU);
    return;
  }
  const std::string mode = ebcdic_name<L::mode_name>(r.vcb);
  if (mode.empty()) {
    set_rc(r.vcb, VGA_RC_PARAMETER_CHECK, VGA_SEC_SESS_NO_MODE);
    return;
  }
  const std::string partner_key = lu + " " + fq;
  const std::string mode_key = partner_key + " " + mode;
  if (n.file->find("partner", partner_key) == nullptr) n.file->add("partner", partner_key);
  SimObject *in_use = n.file->find("mode_in_use", mode_key);
  if (in_use == nullptr) {
    in_use = &n.file->add("mode_in_use", mode_key);
    in_use->set("session_limit", "8");
  }
  in_use->set("active_sessions", std::to_string(in_use->get_int("active_sessions", 0) + 1));
  const std::string side = L::polarity::get(r.vcb) == 1 ? "act_conwinners" : "act_conlosers";
  in_use->set(side, std::to_string(in_use->get_int(side, 0) + 1));
  e.save(*n.file);
  status_changed(n.name, "plu", partner_key);
  status_changed(n.name, "mode", mode_key);
}
}  // namespace

void register_management_verbs() {
  register_verb(VGA_OPC_START_DLC, VGA_START_DLC_LAYOUT::size, start_dlc);
  register_verb(NAP_STOP_DLC, VGA_STOP_DLC_LAYOUT::size, stop_dlc);
  register_verb(NAP_START_PORT, VGA_START_PORT_LAYOUT::size, start_port);
  register_verb(NAP_STOP_PORT, VGA_STOP_PORT_LAYOUT::size, stop_port);
  register_verb(NAP_START_LS, VGA_START_LS_LAYOUT::size, start_ls);
  register_verb(NAP_STOP_LS, VGA_STOP_LS_LAYOUT::size, stop_ls);
  register_verb(NAP_START_INTERNAL_PU, VGA_START_INTERNAL_PU_LAYOUT::size, start_internal_pu);
  register_verb(NAP_STOP_INTERNAL_PU, VGA_STOP_INTERNAL_PU_LAYOUT::size, stop_internal_pu);
  register_verb(VGA_OPC_DEACTIVATE_SESSION, VGA_DEACT_SESSION_LAYOUT::size, deactivate_session);
  register_verb(NAP_ACTIVATE_SESSION, VGA_ACTIVATE_SESSION_LAYOUT::size, activate_session);
}

}  // namespace nofsim
