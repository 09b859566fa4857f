// The HPR side of the simulated node software (simhpr.h): path switch, RTP
// connections that come and go, and the traffic of active resources.
#include "platform/nof/simhpr.h"

#include <cctype>
#include <map>

#include "nof/vgavcbms.h"
#include "platform/nof/nofsim.h"
#include "platform/nof/simengine.h"
#include "platform/nof/simq.h"

namespace nofsim {

namespace {
std::map<std::string, long> &steps() {
  static std::map<std::string, long> seen;
  return seen;
}

bool read_only(Engine &e) {
  const SimObject *d = e.domain.domain.find("domain", "");
  return d && d->get_bool("held_by_another_administrator");
}

// What a connection's `switch` field makes the node answer to a path switch.
struct SwitchAnswer {
  const char *word;
  NB_USHORT primary;
  NB_ULONG secondary;
};
const SwitchAnswer kSwitchAnswers[] = {
    {"ok", NAP_OK, 0},
    {"done_state", VGA_RC_STATE_CHECK, VGA_SEC_PATH_DONE_STATE},
    {"done_param", VGA_RC_PARAMETER_CHECK, VGA_SEC_PATH_DONE_PARAM},
    {"no_route", VGA_RC_PATH_NO_ROUTE, 0},
    {"in_progress", VGA_RC_PATH_IN_PROGRESS, 0},
    {"not_active", VGA_RC_PATH_NOT_ACTIVE, 0},
};

// NAP_PATH_SWITCH: the connection named must be one the running node has;
// it answers as the connection's `switch` field says (ok when left out).
void path_switch(Engine &e, Request &r) {
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  if (read_only(e)) {
    set_rc(r.vcb, VGA_RC_PARAMETER_CHECK, VGA_SEC_READ_ONLY_REFUSED);
    return;
  }
  if (!n.running) {
    set_rc(r.vcb, VGA_RC_STATE_CHECK, SIM_SEC_NODE_NOT_ACTIVE);
    return;
  }
  const std::string name = get_text(VGA_PATH_SWITCH_LAYOUT::rtp_name::ptr(r.vcb), VGA_PATH_SWITCH_LAYOUT::rtp_name::width);
  const SimObject *conn = n.file ? n.file->find("rtp", name) : nullptr;
  if (conn == nullptr) {
    // No such connection (any more): it is not active.
    set_rc(r.vcb, VGA_RC_PATH_NOT_ACTIVE, 0);
    return;
  }
  const std::string how = conn->get("switch", "ok");
  for (const SwitchAnswer &a : kSwitchAnswers) {
    if (how == a.word) {
      set_rc(r.vcb, a.primary, a.secondary);
      return;
    }
  }
  set_rc(r.vcb, NAP_OK, 0);
}

// The fields an RTP connection of a node's file may have, and whether each is a number.
struct RtpField {
  const char *name;
  bool number;
};
const RtpField kRtpFields[] = {{"first_hop", false}, {"destination", false}, {"type", true},
                               {"cos", false},       {"sessions", true},     {"arb_mode", true},
                               {"bytes_sent", true}, {"bytes_received", true}, {"switch", false}};

bool valid_value(const RtpField &f, const std::string &value) {
  if (value.empty() || value.size() > 31) return false;
  for (char c : value) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (f.number ? !std::isdigit(u) : (std::iscntrl(u) || std::isspace(u))) return false;
  }
  if (std::string(f.name) == "switch") {
    for (const SwitchAnswer &a : kSwitchAnswers) {
      if (value == a.word) return true;
    }
    return false;
  }
  return true;
}

bool valid_name(const std::string &name) {
  if (name.empty() || name.size() > 8) return false;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::iscntrl(u) || std::isspace(u)) return false;
  }
  return true;
}
}  // namespace

void register_hpr_verbs() { register_verb(NAP_PATH_SWITCH, VGA_PATH_SWITCH_LAYOUT::size, path_switch); }

long traffic_bytes(const std::string &node) {
  Engine &e = engine();
  const SimObject *o = e.domain.node_object(node);
  return o ? field_num(*o, "traffic", 0) : 0;
}

long traffic_steps(const std::string &node, const std::string &kind, const std::string &name) {
  if (traffic_bytes(node) <= 0) return 0;
  return steps()[node + '\n' + kind + '\n' + name]++;
}

void forget_traffic() { steps().clear(); }

bool rtp_connection(const std::string &node, const std::string &name,
                    const std::vector<std::pair<std::string, std::string>> &fields) {
  Engine &e = loaded_engine();
  SimFile *file = e.domain.node_file(node);
  if (file == nullptr || !valid_name(name)) return false;
  for (const auto &kv : fields) {
    const RtpField *known = nullptr;
    for (const RtpField &f : kRtpFields) {
      if (kv.first == f.name) known = &f;
    }
    if (known == nullptr || !valid_value(*known, kv.second)) return false;
  }
  SimObject *o = file->find("rtp", name);
  if (o == nullptr) o = &file->add("rtp", name);
  for (const auto &kv : fields) o->set(kv.first, kv.second);
  return true;
}

bool rtp_connection_ends(const std::string &node, const std::string &name) {
  Engine &e = loaded_engine();
  SimFile *file = e.domain.node_file(node);
  if (file == nullptr || file->find("rtp", name) == nullptr) return false;
  steps().erase(node + "\nrtp\n" + name);
  return file->remove("rtp", name);
}

}  // namespace nofsim
