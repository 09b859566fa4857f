// Connecting nodes, opening and closing files, indication sinks and the
// processing mode.
#include <cstring>

#include "platform/nof/simengine.h"
#include "platform/nof/simq.h"
#include "nof/vgavcbcn.h"

namespace nofsim {

namespace {
// Names in these blocks are 128 bytes of the local code page, padded with
// zeros (trailing blanks are not part of a name).
std::string node_name_field(const unsigned char *field) { return get_text(field, VGA_NODE_NAME_LEN); }

// The target handle is set only after both checks pass. An unloaded domain is answered like an
// unlisted node, and a node whose entry has no "reachable" value counts as reachable.
void connect_node(Engine &e, Request &r) {
  typedef VGA_CONNECT_NODE_LAYOUT L;
  std::string name = node_name_field(L::node_name::ptr(r.vcb));
  const SimObject *listed = e.domain.loaded ? e.domain.domain.find("node", name) : nullptr;
  if (listed == nullptr) {
    set_rc(r.vcb, VGA_RC_STATE_CHECK, 0x5541);  // no such node in the domain
    return;
  }
  if (!listed->get_bool("reachable", true)) {
    set_rc(r.vcb, VGA_RC_UNSUCCESSFUL, 0x5540);  // the node does not answer
    return;
  }
  L::target::set(r.vcb, e.open_target(TargetKind::node, name));
}

// No role can be opened without a loaded domain, so that is tested before the role; an unknown
// role therefore gets its own code only when a domain is loaded.
void open_file(Engine &e, Request &r) {
  typedef VGA_OPEN_FILE_LAYOUT L;
  NB_UCHAR role = L::requested_role::get(r.vcb);
  if (!e.domain.loaded) {
    set_rc(r.vcb, VGA_RC_STATE_CHECK, VGA_SEC_NO_CONFIG_FILE);
    return;
  }
  switch (role) {
    case VGA_FILE_ROLE_DOMAIN_CONFIG: {
      L::file_handle::set(r.vcb, e.open_target(TargetKind::domain_config, ""));
      const SimObject *d = e.domain.domain.find("domain", "");
      std::string master = d ? d->get("master") : "";
      // The flag and the name are set together, so without a configured master both fields stay as
      // they arrived in the block.
      if (!master.empty()) {
        L::master_named::set(r.vcb, 1);
        put_text(L::node_name::ptr(r.vcb), VGA_NODE_NAME_LEN, master, 0);
      }
      break;
    }
    case VGA_FILE_ROLE_SNA_NET:
      L::file_handle::set(r.vcb, e.open_target(TargetKind::sna_net, ""));
      break;
    case NAP_TP_LOAD_INFO: {
      std::string name = node_name_field(L::node_name::ptr(r.vcb));
      const SimObject *listed = e.domain.domain.find("node", name);
      // The node's TP load file must be loaded and must not be switched off by "tp_load_info" set
      // to false. A missing setting counts as true, and so does a node with no entry in the domain
      // file.
      if (e.domain.tpload.count(name) == 0 || (listed && !listed->get_bool("tp_load_info", true))) {
        set_rc(r.vcb, VGA_RC_STATE_CHECK, VGA_SEC_NO_CONFIG_FILE);
        return;
      }
      L::file_handle::set(r.vcb, e.open_target(TargetKind::tp_load, name));
      break;
    }
    default:
      set_rc(r.vcb, VGA_RC_PARAMETER_CHECK, 0x00000001);  // unknown role
      break;
  }
}

// Accepts a handle of any kind except a node, which disconnect_node closes instead. The null test
// has to come first because the kind is read through the pointer.
void close_file(Engine &e, Request &r) {
  Target *t = e.target(r.target);
  if (t == nullptr || t->kind == TargetKind::node) {
    set_rc(r.vcb, VGA_RC_STATE_CHECK, VGA_SEC_TARGET_LOST);
    return;
  }
  e.close_target(r.target);
}

void disconnect_node(Engine &e, Request &r) {
  Target *t = e.target(r.target);
  if (t == nullptr || t->kind != TargetKind::node) {
    set_rc(r.vcb, VGA_RC_STATE_CHECK, VGA_SEC_TARGET_LOST);
    return;
  }
  e.close_target(r.target);
}

// A sink is identified by target, opcode, correlator and callback together. Repeating all four
// changes nothing, while the same callback with another correlator adds a second sink.
void register_sink(Engine &e, Request &r) {
  NB_USHORT opcode = VGA_REGISTER_SINK_LAYOUT::indication_opcode::get(r.vcb);
  for (const Sink &s : e.sinks) {
    if (s.target == r.target && s.opcode == opcode && s.correlator == r.correlator && s.callback == r.callback) {
      return;  // registered already
    }
  }
  e.sinks.push_back(Sink{r.target, opcode, r.correlator, r.callback});
  // The sink must already be in the list, since the announcement is given the stored entry; a
  // repeated registration returned earlier and is not announced again.
  if (opcode == NAP_CONFIG_INDICATION) announce_primary_lines(e, e.sinks.back());
}

// The target is checked before the read-only state, so a request that fails both gets the
// parameter check.
void set_processing_mode(Engine &e, Request &r) {
  Target *t = e.target(r.target);
  if (t == nullptr) {
    set_rc(r.vcb, VGA_RC_PARAMETER_CHECK, 0x00000002);
    return;
  }
  if (sim_read_only(e)) {
    set_rc(r.vcb, VGA_RC_STATE_CHECK, VGA_SEC_READ_ONLY);
  }
}
}  // namespace

// Each handler reads the block through the layout whose size is registered beside it, so the two
// must be changed together.
void register_connection_verbs() {
  register_verb(VGA_OPC_CONNECT_NODE, VGA_CONNECT_NODE_LAYOUT::size, connect_node);
  register_verb(NAP_OPEN_FILE, VGA_OPEN_FILE_LAYOUT::size, open_file);
  register_verb(NAP_CLOSE_FILE, VGA_CLOSE_FILE_LAYOUT::size, close_file);
  register_verb(NAP_DISCONNECT_NODE, VGA_DISCONNECT_NODE_LAYOUT::size, disconnect_node);
  register_verb(VGA_OPC_REGISTER_INDICATION_SINK, VGA_REGISTER_SINK_LAYOUT::size, register_sink);
  register_verb(VGA_OPC_SET_PROCESSING_MODE, VGA_SET_PROC_MODE_LAYOUT::size, set_processing_mode);
}

}  // namespace nofsim
