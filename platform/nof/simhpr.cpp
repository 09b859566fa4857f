// The HPR side of the simulated node software (simhpr.h): path switch, RTP
// connections that come and go, and the traffic of active resources.
#include "platform/nof/simhpr.h"

#include <cctype>
#include <cstring>
#include <map>

#include "nof/vgavcbms.h"
#include "nof/vgavcbqc.h"
#include "platform/nof/nofsim.h"
#include "platform/nof/simengine.h"
#include "platform/nof/simq.h"

namespace nofsim {

namespace {
// Answers path switch requests and makes the counters in detail answers grow from one query to the
// next. Registration puts a wrapper around each of three query handlers: the kept handler fills
// the answer, then the wrapper walks its entries and raises the counters of active resources. It
// therefore has to run after those queries are registered. How far a counter has moved depends on
// the step counts in this map, keyed by node, kind and resource name. RTP connections are added,
// changed and ended in the node's file in memory, without saving it.
std::map<std::string, long> &steps() {
  static std::map<std::string, long> seen;
  return seen;
}

bool read_only(Engine &e) { return sim_read_only(e); }

// What a connection's `switch` field makes the node answer to a path switch.
struct SwitchAnswer {
  const char *word;
  NB_USHORT primary;
  NB_ULONG secondary;
};
// Serves two ways: path_switch looks up the codes for a word, and valid_value accepts only words
// listed here. A new row takes effect in both.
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
  // Checked before the node's state, so a stopped node in a read-only domain gets the read-only
  // refusal.
  if (read_only(e)) {
    set_rc(r.vcb, VGA_RC_PARAMETER_CHECK, VGA_SEC_READ_ONLY_REFUSED);
    return;
  }
  if (!n.running) {
    set_rc(r.vcb, VGA_RC_STATE_CHECK, SIM_SEC_NODE_NOT_ACTIVE);
    return;
  }
  const std::string name = get_text(VGA_PATH_SWITCH_LAYOUT::rtp_name::ptr(r.vcb), VGA_PATH_SWITCH_LAYOUT::rtp_name::width);
  // A node without a file is treated as one without the connection.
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
  // A word the table lacks can still stand in the file, since only rtp_connection checks it; it is
  // answered like "ok".
  set_rc(r.vcb, NAP_OK, 0);
}

// The fields an RTP connection of a node's file may have, and whether each is a number.
struct RtpField {
  const char *name;
  bool number;
};
// rtp_connection refuses a field name that is not in this table.
const RtpField kRtpFields[] = {{"first_hop", false}, {"destination", false}, {"type", true},
                               {"cos", false},       {"sessions", true},     {"arb_mode", true},
                               {"bytes_sent", true}, {"bytes_received", true}, {"switch", false}};

bool valid_value(const RtpField &f, const std::string &value) {
  // The limit is 31 characters, and an empty value is refused for text and numbers alike.
  if (value.empty() || value.size() > 31) return false;
  for (char c : value) {
    const unsigned char u = static_cast<unsigned char>(c);
    // A number is digits only, so "-5" and "0x10" are refused. Text may hold neither blanks nor
    // control characters, which also keeps line breaks out of the file.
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

// Eight characters is also the width move_counters reads from an entry, so a longer name would not
// match its steps. Barring control characters keeps out the newline that separates the parts of a
// step key.
bool valid_name(const std::string &name) {
  if (name.empty() || name.size() > 8) return false;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::iscntrl(u) || std::isspace(u)) return false;
  }
  return true;
}
}  // namespace

namespace {
// ---------------------------------------------------------------- traffic
// The detail answers of link stations, ports and RTP connections, served as
// always and then moved by the node's traffic (the queries' own servers are
// kept and called first).
Handler served_ls = nullptr, served_port = nullptr, served_rtp = nullptr;

// Copied with memcpy because the counter may not be aligned within the entry. The sum is unsigned,
// so it wraps around past the top instead of overflowing.
NB_ULONG add32(unsigned char *entry, std::size_t off, long by) {
  NB_ULONG v;
  std::memcpy(&v, entry + off, 4);
  v += static_cast<NB_ULONG>(by);
  std::memcpy(entry + off, &v, 4);
  return v;
}

enum class Traffic { ls, port, rtp };

void move_counters(Engine &e, Request &r, Traffic kind) {
  NAP_LIST_HEAD *head = vga_list_head(r.vcb);
  // Failed answers, those without detail and those without a buffer pass unchanged and use up no
  // step.
  if (head->head.primary_rc != NAP_OK || (head->list_options & NAP_DETAIL) == 0 || head->buf_ptr == nullptr) return;
  const Target *t = e.target(r.target);
  if (t == nullptr || t->kind != TargetKind::node) return;
  const long bytes = traffic_bytes(t->name);
  if (bytes <= 0) return;
  unsigned char *p = head->buf_ptr;
  const unsigned char *end = head->buf_ptr + head->buf_size;
  for (NB_USHORT i = 0; i < head->num_entries; ++i) {
    // The size field itself must lie within the buffer before it is read.
    if (end - p < 2) return;
    const std::size_t length = VGA_ENTRY_OVERLAY_SIZE::get(p);
    // Stops at an entry that is cut off or too short to hold the name in bytes 2 to 9. This also
    // keeps a length of 0 from repeating the same entry.
    if (length < 12 || static_cast<std::size_t>(end - p) < length) return;
    const std::string name = get_text(p + 2, 8);
    switch (kind) {
      case Traffic::ls:
        // Tested before traffic_steps is called, so an inactive link station uses up no step.
        if (length >= VGA_LS_ENTRY::bytes_sent::end && VGA_LS_ENTRY::state::get(p) == VGA_RES_ACTIVE) {
          // The step count times the bytes is added to the value just served. With traffic 500,
          // the first answer adds 0, the second 500 and the third 1000.
          const long moved = traffic_steps(t->name, "ls", name) * bytes;
          add32(p, VGA_LS_ENTRY::bytes_received::off, moved);
          add32(p, VGA_LS_ENTRY::bytes_sent::off, moved);
        }
        break;
      case Traffic::port:
        if (length >= VGA_PORT_ENTRY::xid_bad_received::end && VGA_PORT_ENTRY::state::get(p) == VGA_RES_ACTIVE) {
          const long step = traffic_steps(t->name, "port", name);
          // A port moves by the step count alone, whatever the node's bytes are. The cast cuts the
          // sum to the field's type, so it wraps around.
          VGA_PORT_ENTRY::xid_good_received::set(
              p, static_cast<NB_USHORT>(VGA_PORT_ENTRY::xid_good_received::get(p) + step));
        }
        break;
      case Traffic::rtp:
        // A connection without sessions keeps its counters and its step count.
        if (length >= VGA_RTP_CONN_ENTRY::bytes_received::end && VGA_RTP_CONN_ENTRY::active_sessions::get(p) > 0) {
          const long moved = traffic_steps(t->name, "rtp", name) * bytes;
          add32(p, VGA_RTP_CONN_ENTRY::bytes_sent::off, moved);
          add32(p, VGA_RTP_CONN_ENTRY::bytes_received::off, moved);
        }
        break;
    }
    p += length;
  }
}

void query_ls_with_traffic(Engine &e, Request &r) {
  // The kept handler must run first, as it writes the entries that are then moved. It is not null
  // here, because wrap stores it before installing this wrapper.
  served_ls(e, r);
  move_counters(e, r, Traffic::ls);
}
void query_port_with_traffic(Engine &e, Request &r) {
  served_port(e, r);
  move_counters(e, r, Traffic::port);
}
void query_rtp_with_traffic(Engine &e, Request &r) {
  served_rtp(e, r);
  move_counters(e, r, Traffic::rtp);
}

// Puts the traffic after the server of a query (registered before).
void wrap(Engine &e, NB_USHORT opcode, Handler *served, Handler with_traffic) {
  auto it = e.verbs.find(opcode);
  // Leaves alone a verb that is missing or has no handler. One already wrapped is skipped too:
  // otherwise the wrapper would be kept as its own served handler and call itself without end.
  if (it == e.verbs.end() || it->second.handler == nullptr || *served != nullptr) return;
  *served = it->second.handler;
  it->second.handler = with_traffic;
}
}  // namespace

void register_hpr_verbs() {
  register_verb(NAP_PATH_SWITCH, VGA_PATH_SWITCH_LAYOUT::size, path_switch);
  Engine &e = engine();
  wrap(e, NAP_QUERY_LS, &served_ls, query_ls_with_traffic);
  wrap(e, NAP_QUERY_PORT, &served_port, query_port_with_traffic);
  wrap(e, NAP_QUERY_RTP_CONNECTION, &served_rtp, query_rtp_with_traffic);
}

long traffic_bytes(const std::string &node) {
  Engine &e = engine();
  const SimObject *o = e.domain.node_object(node);
  // An unknown node counts as one without traffic.
  return o ? field_num(*o, "traffic", 0) : 0;
}

long traffic_steps(const std::string &node, const std::string &kind, const std::string &name) {
  if (traffic_bytes(node) <= 0) return 0;
  // A new key starts at 0 and the old count is returned, so a resource's first answer is unmoved.
  // The newlines keep the three parts apart, as in "N1\nls\nL1".
  return steps()[node + '\n' + kind + '\n' + name]++;
}

void forget_traffic() { steps().clear(); }

bool rtp_connection(const std::string &node, const std::string &name,
                    const std::vector<std::pair<std::string, std::string>> &fields) {
  Engine &e = loaded_engine();
  SimFile *file = e.domain.node_file(node);
  if (file == nullptr || !valid_name(name)) return false;
  // Every field is checked before the file is touched, so a refused call leaves no new or
  // half-changed connection.
  for (const auto &kv : fields) {
    const RtpField *known = nullptr;
    for (const RtpField &f : kRtpFields) {
      if (kv.first == f.name) known = &f;
    }
    if (known == nullptr || !valid_value(*known, kv.second)) return false;
  }
  SimObject *o = file->find("rtp", name);
  if (o == nullptr) o = &file->add("rtp", name);
  // Fields not given keep their values in a connection that already exists.
  for (const auto &kv : fields) o->set(kv.first, kv.second);
  return true;
}

bool rtp_connection_ends(const std::string &node, const std::string &name) {
  Engine &e = loaded_engine();
  SimFile *file = e.domain.node_file(node);
  if (file == nullptr || file->find("rtp", name) == nullptr) return false;
  // The key has the form traffic_steps builds. Dropping it lets a later connection of the same
  // name start again from step 0.
  steps().erase(node + "\nrtp\n" + name);
  return file->remove("rtp", name);
}

}  // namespace nofsim
