// The simulated node software's status indications, domain indications and
// copies of another administrator's management verbs.
#include <cstring>

#include "platform/nof/simq.h"
#include "platform/nof/simstatus.h"
#include "nof/vganap.h"
#include "nof/vgavcbin.h"
#include "nof/vgavcbqc.h"

namespace nofsim {

namespace {
// The numbers are ordered: the builders below test state >= 1 for an active SSCP session and state
// == 2 for an active primary LU, so "active" implies "sscp". A new word must fit that order.
const WordValue kLuStateWords[] = {{"inactive", 0}, {"sscp", 1}, {"active", 2}};
// Used for the first word of a directory key and for the "parent_type" field of a directory
// object.
const WordValue kDirTypes[] = {{"network_node", 246}, {"end_node", 244}, {"lu", 243}, {"wildcard", 4096}};

// The block starts out all zero, so a field that a builder leaves alone reads as 0. The opcode
// must be one whose size holds at least the opcode itself, which is copied to the front.
std::vector<unsigned char> new_block(NB_USHORT opcode) {
  std::vector<unsigned char> b(vga_indication_size(opcode), 0);
  std::memcpy(b.data(), &opcode, sizeof opcode);
  return b;
}

// Fills n for a node that has a file in a loaded domain. It does not demand that the node is
// configured or running, and n->node may be null, so callers that need a running node test
// n.running themselves.
bool context(Engine &e, const std::string &node, NodeCtx *n) {
  if (!e.domain.loaded) return false;
  n->name = node;
  n->file = e.domain.node_file(node);
  if (n->file == nullptr) return false;
  n->node = e.domain.node_object(node);
  n->configured = node_configured(e, node);
  n->running = node_running(e, node);
  return true;
}

// Returns 0 when no program has a target for the node, otherwise what indicate returns for the
// target found.
int deliver(Engine &e, const std::string &node, const std::vector<unsigned char> &block) {
  Target *t = e.find_target(TargetKind::node, node);
  return t ? e.indicate(t->handle, block) : 0;
}

// Every sink registered for opcode, whatever its target, receives the block.
int deliver_to_sinks_of(Engine &e, NB_USHORT sink_opcode, const std::vector<unsigned char> &block) {
  int count = 0;
  // The event carries the block's own opcode, which can differ from sink_opcode: nof_status sends
  // its block to the sinks registered for server indications.
  NB_USHORT opcode = 0;
  std::memcpy(&opcode, block.data(), sizeof opcode);
  for (const Sink &s : e.sinks) {
    if (s.opcode != sink_opcode) continue;
    Event ev;
    ev.is_answer = false;
    ev.request = Request{s.target, nullptr, s.callback, s.correlator, opcode};
    // Each event gets its own copy, since the same block goes to several sinks.
    ev.block = block;
    e.pending.push_back(std::move(ev));
    ++count;
  }
  // One kick after the loop covers all the queued events; with no matching sink the engine is left
  // alone.
  if (count) e.kick();
  return count;
}

SimObject *object(NodeCtx &n, const std::string &kind, const std::string &key) { return n.file->find(kind, key); }

// Finds the first link station, in file order, whose field has the value. A dynamic one counts
// only while it is present, so a PU name kept on a dynamic link that has gone is not found through
// it.
SimObject *ls_with(NodeCtx &n, const std::string &field, const std::string &value) {
  for (SimObject *o : n.file->all("ls")) {
    if (o->get(field) == value && (!field_yes(*o, "dynamic") || dynamic_ls_present(n, *o))) return o;
  }
  return nullptr;
}

// A link station whose port is not in the node's file is treated as if the node were not running,
// whatever state its own fields give.
std::uint8_t ls_state(NodeCtx &n, const SimObject &ls) {
  const bool on_port = n.file->find("port", ls.get("port")) != nullptr;
  return resource_state(n, ls, n.running && on_port);
}

// Any state other than active, starting or stopping, inactive included, is reported as stopped.
std::uint8_t ls_indication_state(std::uint8_t state) {
  switch (state) {
    case VGA_RES_ACTIVE: return VGA_LS_IND_ACTIVE;
    case VGA_RES_STARTING: return VGA_LS_IND_STARTING;
    case VGA_RES_STOPPING: return VGA_LS_IND_STOPPING;
    default: return VGA_LS_IND_STOPPED;
  }
}

// A defined lu62 object comes first, then the node's own CP LU. Without an alias field, or for an
// LU known as neither, the LU name itself serves as the alias, so the result is usable for an LU
// already removed.
std::string alias_of_local_lu(NodeCtx &n, const std::string &lu) {
  if (const SimObject *o = n.file->find("lu62", lu)) return o->get("alias", lu);
  if (lu == cp_lu_name_of(n)) return cp_alias_of(n);
  return lu;
}

// Builds the indication of one resource; empty when the kind is unknown or
// the resource cannot be reported.
std::vector<unsigned char> build(NodeCtx &n, const std::string &kind, const std::string &name) {
  if (kind == "dlc" || kind == "port") {
    const SimObject *o = object(n, kind, name);
    if (o == nullptr) return {};
    // These indications say only whether the resource went up or down: a
    // resource on its way (starting, stopping) is reported when it arrives.
    const std::uint8_t state = resource_state(n, *o, n.running);
    if (state != VGA_RES_ACTIVE && state != VGA_RES_INACTIVE) return {};
    std::vector<unsigned char> b = new_block(kind == "dlc" ? NAP_DLC_INDICATION : NAP_PORT_INDICATION);
    // Port blocks are filled through the DLC layout too, so this relies on both indications
    // keeping these two fields at the same offsets and widths.
    VGA_DLC_IND::deactivated::set(b.data(), state == VGA_RES_ACTIVE ? 0 : 1);
    set_name<VGA_DLC_IND::name>(b.data(), name);
    return b;
  }
  if (kind == "ls") {
    using I = VGA_LS_IND;
    std::vector<unsigned char> b = new_block(NAP_LS_INDICATION);
    set_name<I::ls_name>(b.data(), name);
    const SimObject *o = object(n, "ls", name);
    // Unlike a missing DLC or port, a missing link station still yields a block. It says the
    // station was removed, which is how programs learn that a dynamic one has gone.
    if (o == nullptr || (field_yes(*o, "dynamic") && !dynamic_ls_present(n, *o))) {
      I::removed::set(b.data(), 1);
      I::new_state::set(b.data(), VGA_LS_IND_STOPPED);
      return b;
    }
    const std::uint8_t state = ls_state(n, *o);
    I::new_state::set(b.data(), ls_indication_state(state));
    if (o->field("adjacent_cp_name")) set_fq<I::adjacent_cp_name>(b.data(), o->get("adjacent_cp_name"));
    // Session count and TG number are given only for an active link and stay 0 otherwise. An
    // active link without a "tg_number" field reports 1.
    if (state == VGA_RES_ACTIVE) {
      I::active_sessions::set(b.data(), static_cast<NB_USHORT>(field_num(*o, "sessions", 0)));
      I::tg_number::set(b.data(), static_cast<NB_UCHAR>(field_num(*o, "tg_number", 1)));
    }
    return b;
  }
  if (kind == "pu") {
    std::uint8_t state = 0, attachment = 0;
    // The PU may belong to a host link or be an internal PU; local_pu_info looks for both, and a
    // name that is neither gives no indication.
    if (!local_pu_info(n, name, &state, &attachment)) return {};
    std::vector<unsigned char> b = new_block(NAP_PU_INDICATION);
    set_ebcdic<VGA_PU_IND::pu_name>(b.data(), name);
    VGA_PU_IND::state::set(b.data(), state);
    VGA_PU_IND::host_attachment::set(b.data(), attachment);
    return b;
  }
  if (kind == "dlur_pu") {
    using I = VGA_DLUR_PU_IND;
    const SimObject *o = object(n, "internal_pu", name);
    if (o == nullptr) return {};
    std::vector<unsigned char> b = new_block(NAP_DLUR_PU_INDICATION);
    set_ebcdic<I::pu_name>(b.data(), name);
    I::byte26::set(b.data(), VGA_DLUR_PU_LOCAL);
    NB_UCHAR status = VGA_DLUR_STATUS_RESET;
    // The state of the internal PU stands in for the state of its DLUS session. An inactive PU
    // keeps the reset status set above.
    switch (internal_pu_state(n, *o)) {
      case VGA_RES_ACTIVE: status = VGA_DLUR_STATUS_ACTIVE; break;
      case VGA_RES_STARTING: status = VGA_DLUR_STATUS_PENDING_ACTIVE; break;
      case VGA_RES_STOPPING: status = VGA_DLUR_STATUS_PENDING_INACTIVE; break;
      default: break;
    }
    I::dlus_session::set(b.data(), status);
    // The DLUS is named only while the session is up or changing, so a reset status goes out with
    // that field still zero.
    if (status != VGA_DLUR_STATUS_RESET && o->field("dlus")) set_fq<I::dlus_name>(b.data(), o->get("dlus"));
    return b;
  }
  if (kind == "down_pu") {
    using I = VGA_DOWN_PU_IND;
    std::uint8_t state = 0, services = 0;
    if (!downstream_pu_info(n, name, &state, &services)) return {};
    std::vector<unsigned char> b = new_block(NAP_DOWNSTREAM_PU_INDICATION);
    set_ebcdic<I::pu_name>(b.data(), name);
    // The link is found by its "downstream_pu" field; when none matches, the name field stays zero
    // and the indication is still sent.
    if (const SimObject *ls = ls_with(n, "downstream_pu", name)) set_name<I::ls_name>(b.data(), ls->key);
    I::state::set(b.data(), state);
    I::dspu_services::set(b.data(), services);
    return b;
  }
  if (kind == "lu03") {
    using I = VGA_LU03_IND;
    const SimObject *o = object(n, "lu03", name);
    if (o == nullptr) return {};
    std::uint8_t pu_state = 0, attachment = 0;
    // The result is not tested: pu_state starts at 0, and a PU that reports 0 forces the LU down
    // in the next line.
    local_pu_info(n, o->get("pu"), &pu_state, &attachment);
    // The PU overrides the LU's own word. With the PU down, an LU marked "active" gives state 0
    // and all three flags 0; with the PU up, "sscp" gives 1, so only sscp_active is set.
    const long state = pu_state ? field_word(*o, "state", kLuStateWords, 0) : 0;
    // An active LU counts as connected to an application only when a user or client is recorded on
    // it.
    const bool in_use = state == 2 && (o->field("user") != nullptr || o->field("client") != nullptr);
    std::vector<unsigned char> b = new_block(NAP_LU_0_TO_3_INDICATION);
    set_ebcdic<I::pu_name>(b.data(), o->get("pu"));
    set_ebcdic<I::lu_name>(b.data(), name);
    I::sscp_active::set(b.data(), state >= 1 ? 1 : 0);
    I::appl_conn_active::set(b.data(), in_use ? 1 : 0);
    I::plu_active::set(b.data(), state == 2 ? 1 : 0);
    return b;
  }
  if (kind == "lu") {
    using I = VGA_LOCAL_LU_IND;
    const SimObject *o = object(n, "lu62", name);
    // An LU whose "number" is absent or 0 has no indication of this kind, so status_changed
    // returns 0 for it.
    if (o == nullptr || field_num(*o, "number", 0) == 0) return {};
    std::uint8_t pu_state = 0, attachment = 0;
    const bool pu_up = local_pu_info(n, o->get("pu"), &pu_state, &attachment) && pu_state != 0;
    std::vector<unsigned char> b = new_block(NAP_LOCAL_LU_INDICATION);
    I::reason::set(b.data(), 2);
    set_ebcdic<I::lu_name>(b.data(), name);
    I::nau_address::set(b.data(), static_cast<NB_UCHAR>(field_num(*o, "number", 0)));
    set_ebcdic<I::pu_name>(b.data(), o->get("pu"));
    // An lu62 object without a "state" field counts as active here, whereas the lu03 and down_lu
    // branches take a missing state as 0. The PU must be up in either case.
    I::state::set(b.data(), pu_up && o->get("state", "active") == "active" ? 1 : 0);
    return b;
  }
  if (kind == "down_lu") {
    using I = VGA_DOWN_LU_IND;
    const SimObject *o = object(n, "downstream_lu", name);
    if (o == nullptr) return {};
    std::uint8_t pu_state = 0, services = 0;
    downstream_pu_info(n, o->get("pu"), &pu_state, &services);
    // The same rule as for lu03, with the downstream PU deciding: while it is down the LU shows
    // neither session, whatever its own state word says.
    const long state = pu_state ? field_word(*o, "state", kLuStateWords, 0) : 0;
    std::vector<unsigned char> b = new_block(NAP_DOWNSTREAM_LU_INDICATION);
    set_ebcdic<I::pu_name>(b.data(), o->get("pu"));
    set_ebcdic<I::lu_name>(b.data(), name);
    I::lu_number::set(b.data(), static_cast<NB_UCHAR>(field_num(*o, "number", 0)));
    I::sscp_active::set(b.data(), state >= 1 ? 1 : 0);
    I::plu_active::set(b.data(), state == 2 ? 1 : 0);
    return b;
  }
  if (kind == "plu") {
    using I = VGA_PLU_IND;
    // The key is the local LU and the partner, for example "LU1 NET.PLU2". A key with any other
    // number of words gives no indication.
    std::vector<std::string> w = key_words(name);
    if (w.size() != 2) return {};
    std::vector<unsigned char> b = new_block(NAP_PLU_INDICATION);
    set_name<I::lu_alias>(b.data(), alias_of_local_lu(n, w[0]));
    set_fq<I::partner_name>(b.data(), w[1]);
    // On a stopped node every partner is reported as removed, even if the file still has the
    // object. The names are filled in first, so that the program can tell which partner is meant.
    const SimObject *o = n.running ? object(n, "partner", name) : nullptr;
    if (o == nullptr) {
      I::removed::set(b.data(), 1);
    } else if (o->field("owning_cp")) {
      set_fq<I::owning_cp_name>(b.data(), o->get("owning_cp"));
      I::owning_cp_valid::set(b.data(), 1);
    }
    return b;
  }
  if (kind == "mode") {
    using I = VGA_MODE_IND;
    // The key is the partner's key with the mode name added, for example "LU1 NET.PLU2 #INTER", as
    // sessions_changed builds it.
    std::vector<std::string> w = key_words(name);
    if (w.size() != 3) return {};
    std::vector<unsigned char> b = new_block(NAP_MODE_INDICATION);
    set_name<I::lu_alias>(b.data(), alias_of_local_lu(n, w[0]));
    set_fq<I::partner_name>(b.data(), w[1]);
    set_ebcdic<I::mode_name>(b.data(), w[2]);
    // As with partners, a stopped node has no modes in use, so the mode is reported as removed.
    const SimObject *o = n.running ? object(n, "mode_in_use", name) : nullptr;
    if (o == nullptr) {
      I::removed::set(b.data(), 1);
    } else {
      I::active_sessions::set(b.data(), static_cast<NB_USHORT>(field_num(*o, "active_sessions", 0)));
    }
    return b;
  }
  if (kind == "dir") {
    using I = VGA_DIR_IND;
    // The key is a type word and a resource name: "end_node NET.EN1" is split into type 244 and
    // the name NET.EN1.
    std::vector<std::string> w = key_words(name);
    if (w.size() != 2) return {};
    std::vector<unsigned char> b = new_block(NAP_DIRECTORY_INDICATION);
    // A type word that is not in the table goes out as 243, the value of "lu".
    long type = 243;
    for (const WordValue &t : kDirTypes) {
      if (w[0] == t.word) type = t.value;
    }
    set_fq<I::resource_name>(b.data(), w[1]);
    I::resource_type::set(b.data(), static_cast<NB_USHORT>(type));
    // The lookup takes the whole key, type word included, and does not depend on the node running.
    const SimObject *o = object(n, "directory", name);
    if (o == nullptr) {
      I::removed::set(b.data(), 1);
      return b;
    }
    if (o->field("parent")) set_fq<I::parent_name>(b.data(), o->get("parent"));
    // The parent type is written even when no parent is named, and is 246 when the object does not
    // give one.
    I::parent_type::set(b.data(), static_cast<NB_USHORT>(field_word(*o, "parent_type", kDirTypes, 246)));
    return b;
  }
  return {};
}

// Returns 0 for an unknown kind. The table must keep step with the kinds build knows. "mistra" has
// an opcode here but no branch in build, so data_lost can report it while status_changed sends
// nothing.
NB_USHORT opcode_of_kind(const std::string &kind) {
  static const struct {
    const char *kind;
    NB_USHORT opcode;
  } kinds[] = {{"dlc", NAP_DLC_INDICATION},       {"port", NAP_PORT_INDICATION},
               {"ls", NAP_LS_INDICATION},         {"pu", NAP_PU_INDICATION},
               {"dlur_pu", NAP_DLUR_PU_INDICATION}, {"down_pu", NAP_DOWNSTREAM_PU_INDICATION},
               {"lu03", NAP_LU_0_TO_3_INDICATION}, {"lu", NAP_LOCAL_LU_INDICATION},
               {"down_lu", NAP_DOWNSTREAM_LU_INDICATION}, {"plu", NAP_PLU_INDICATION},
               {"mode", NAP_MODE_INDICATION},     {"dir", NAP_DIRECTORY_INDICATION},
               {"mistra", NAP_MISTRA_INDICATION}};
  for (const auto &k : kinds) {
    if (kind == k.kind) return k.opcode;
  }
  return 0;
}

// The object whose "state" field a kind's state lives in.
SimObject *state_object(NodeCtx &n, const std::string &kind, const std::string &name, std::string *field) {
  *field = "state";
  if (kind == "dlc" || kind == "port" || kind == "ls" || kind == "lu03") return object(n, kind, name);
  if (kind == "lu") return object(n, "lu62", name);
  if (kind == "down_lu") return object(n, "downstream_lu", name);
  if (kind == "dlur_pu") return object(n, "internal_pu", name);
  // A downstream PU has no object of its own; its state is kept in the "pu_state" field of the
  // link station that carries it.
  if (kind == "down_pu") {
    *field = "pu_state";
    return ls_with(n, "downstream_pu", name);
  }
  if (kind == "pu") {
    // A PU on a host link is preferred to an internal PU of the same name. The field name changes
    // only with that choice, because an internal PU keeps its state in "state".
    if (SimObject *ls = ls_with(n, "local_pu", name)) {
      *field = "pu_state";
      return ls;
    }
    return object(n, "internal_pu", name);
  }
  // Partners, modes and directory entries have no state to set, so set_state refuses them.
  return nullptr;
}

// A copy of a management verb as its issuer built it.
std::vector<unsigned char> manage_copy(NB_USHORT opcode, const std::string &name, int bits) {
  // The sizes must cover the offsets written below. The start verbs put the 8-byte name at 12,
  // ending at 20; the stop verbs for a DLC, port or link station have a byte at 12 and the name at
  // 13, ending at 21, which is where NAP_STOP_LS then puts its bits.
  std::size_t size = 24;
  if (opcode == VGA_OPC_START_DLC || opcode == NAP_START_PORT) size = 20;
  if (opcode == NAP_STOP_LS) size = 28;
  if (opcode == NAP_START_INTERNAL_PU) size = 56;
  std::vector<unsigned char> b(size, 0);
  std::memcpy(b.data(), &opcode, sizeof opcode);
  switch (opcode) {
    case VGA_OPC_START_DLC:
    case NAP_START_PORT:
      put_name(b.data() + 12, 8, name);
      break;
    case NAP_START_LS:
      put_name(b.data() + 12, 8, name);
      b[20] = static_cast<unsigned char>(bits);
      break;
    case NAP_STOP_DLC:
    case NAP_STOP_PORT:
      b[12] = 1;
      put_name(b.data() + 13, 8, name);
      break;
    case NAP_STOP_LS:
      b[12] = 1;
      put_name(b.data() + 13, 8, name);
      b[21] = static_cast<unsigned char>(bits);
      break;
    case NAP_START_INTERNAL_PU:
      // PU names go out in EBCDIC, whereas DLC, port and link station names above are local text.
      put_ebcdic(b.data() + 12, 8, name);
      break;
    case NAP_STOP_INTERNAL_PU:
      put_ebcdic(b.data() + 12, 8, name);
      b[20] = 1;
      break;
    default:
      break;
  }
  // The primary return code marks the block as an indication, so that a receiver can tell the copy
  // from an answer to a verb of its own.
  set_rc(b.data(), NAP_INDICATION, 0);
  return b;
}
}  // namespace

// Call this after the change has been made: build reads the resource as it is now, and reports a
// partner, mode, link station or directory entry as removed because it no longer finds it. A
// return of 0 can mean that there was nothing to report or no target for the node.
int status_changed(const std::string &node, const std::string &kind, const std::string &name) {
  Engine &e = engine();
  NodeCtx n;
  if (!context(e, node, &n)) return 0;
  std::vector<unsigned char> b = build(n, kind, name);
  return b.empty() ? 0 : deliver(e, node, b);
}

int data_lost(const std::string &node, const std::string &kind) {
  Engine &e = engine();
  const NB_USHORT opcode = opcode_of_kind(kind);
  if (opcode == 0 || !e.domain.loaded) return 0;
  std::vector<unsigned char> b = new_block(opcode);
  // Apart from the opcode this byte is all that is set. The block names no resource, so the node's
  // file is not consulted.
  b[12] = 1;
  return deliver(e, node, b);
}

bool set_state(const std::string &node, const std::string &kind, const std::string &name, const std::string &state,
               bool *bad_state) {
  Engine &e = engine();
  NodeCtx n;
  // Cleared first, so that a false return with *bad_state still false means the node or the object
  // was not found, not that the state was refused.
  if (bad_state) *bad_state = false;
  if (!context(e, node, &n)) return false;
  std::string field;
  SimObject *o = state_object(n, kind, name, &field);
  if (o == nullptr) return false;
  // Only a state the file can hold: the node's next save must not write a
  // file that its next start refuses.
  const std::string *was = o->field(field);
  const bool had = was != nullptr;
  // The old text is copied because was points into the object, which the next line changes.
  const std::string old_value = had ? *was : "";
  o->set(field, state);
  if (!sim_check_file(*n.file, "node", nullptr)) {
    // A field that was absent is removed again rather than left empty, so a refused state leaves
    // the object as it was.
    if (had) {
      o->set(field, old_value);
    } else {
      o->remove_field(field);
    }
    if (bad_state) *bad_state = true;
    return false;
  }
  // Must come before status_changed: a live state left by a start or stop verb would hide the new
  // file state, and the indication would report the old one. The object's own kind and key are
  // used because they can differ from the arguments, as for a PU kept on a link station.
  forget_live_state(node, o->kind, o->key);
  status_changed(node, kind, name);
  return true;
}

// Adds or revives a dynamic link station on an existing port of a running node and announces it as
// active.
bool dynamic_ls_appears(const std::string &node, const std::string &name, const std::string &port,
                        const std::string &downstream_pu) {
  Engine &e = engine();
  NodeCtx n;
  if (!context(e, node, &n) || !n.running || n.file->find("port", port) == nullptr) return false;
  // An existing name is accepted only for a dynamic station that was gone. A configured station,
  // or a dynamic one still present, makes the call fail without changing anything.
  SimObject *existing = n.file->find("ls", name);
  // A dynamic link station that went with the node's last stop may come back.
  if (existing != nullptr && !(field_yes(*existing, "dynamic") && dynamic_ls_returns(node, name))) return false;
  // A returning station keeps its object, and with it any field not set again below.
  SimObject &o = existing ? *existing : n.file->add("ls", name);
  o.set("port", port);
  o.set("dynamic", "yes");
  o.set("state", "active");
  if (!downstream_pu.empty()) {
    o.set("dspu_services", "dlur");
    o.set("downstream_pu", downstream_pu);
  }
  status_changed(node, "ls", name);
  return true;
}

// count is the new total for the mode, not a difference; 0 ends the mode. A stopped node or a
// negative count is refused.
bool sessions_changed(const std::string &node, const std::string &local_lu, const std::string &partner,
                      const std::string &mode, int count, const std::string &owning_cp) {
  Engine &e = engine();
  NodeCtx n;
  if (!context(e, node, &n) || !n.running || count < 0) return false;
  const std::string pkey = local_lu + " " + partner;
  const std::string mkey = pkey + " " + mode;
  SimObject *p = n.file->find("partner", pkey);
  // The first session with a partner creates the partner and announces it before the mode.
  // owning_cp is recorded only at this point; later calls leave it as it is.
  if (count > 0 && p == nullptr) {
    SimObject &made = n.file->add("partner", pkey);
    if (!owning_cp.empty()) made.set("owning_cp", owning_cp);
    status_changed(node, "plu", pkey);
  }
  if (count > 0) {
    SimObject *m = n.file->find("mode_in_use", mkey);
    if (m == nullptr) m = &n.file->add("mode_in_use", mkey);
    m->set("active_sessions", std::to_string(count));
    status_changed(node, "mode", mkey);
    return true;
  }
  // Ending a mode that was not in use returns false and sends nothing.
  if (!n.file->remove("mode_in_use", mkey)) return false;
  status_changed(node, "mode", mkey);
  // The partner lasts as long as any of its modes. With #INTER and #BATCH in use, ending #INTER
  // finds #BATCH and keeps the partner; ending #BATCH then finds none, so the partner is removed
  // and announced too.
  bool others = false;
  for (const SimObject *m : n.file->all("mode_in_use")) {
    std::vector<std::string> w = key_words(m->key);
    if (w.size() == 3 && w[0] == local_lu && w[1] == partner) others = true;
  }
  if (!others && n.file->remove("partner", pkey)) status_changed(node, "plu", pkey);
  return true;
}

bool other_admin_manage(const std::string &node, NB_USHORT opcode, const std::string &name, int bits) {
  Engine &e = engine();
  NodeCtx n;
  if (!context(e, node, &n) || !n.running) return false;
  // Writes the state to the node's file and drops the live state, which would otherwise still hide
  // it. Returns false when the node has no such object, and then no copy is sent.
  auto set = [&](const char *kind, const char *state) {
    SimObject *o = n.file->find(kind, name);
    if (o) {
      o->set("state", state);
      forget_live_state(node, o->kind, o->key);
    }
    return o != nullptr;
  };
  bool done = false;
  switch (opcode) {
    case VGA_OPC_START_DLC: done = set("dlc", "active"); break;
    case NAP_STOP_DLC: done = set("dlc", "inactive"); break;
    case NAP_START_PORT: done = set("port", "active"); break;
    case NAP_STOP_PORT:
      done = set("port", "inactive");
      if (done) {
        // Stopping a port takes its link stations down with it. They change silently: only the
        // copy of the port's verb is sent, with no indication for each link.
        for (SimObject *ls : n.file->all("ls")) {
          if (ls->get("port") != name) continue;
          ls->set("state", "inactive");
          forget_live_state(node, ls->kind, ls->key);
        }
      }
      break;
    // With bits set the link station need only exist: its state is left alone, but the copy still
    // goes out with the bits in it.
    case NAP_START_LS: done = bits != 0 ? n.file->find("ls", name) != nullptr : set("ls", "active"); break;
    case NAP_STOP_LS: done = set("ls", "inactive"); break;
    case NAP_START_INTERNAL_PU: done = set("internal_pu", "active"); break;
    case NAP_STOP_INTERNAL_PU: done = set("internal_pu", "inactive"); break;
    default: return false;
  }
  if (!done) return false;
  if (opcode == NAP_START_INTERNAL_PU || opcode == NAP_STOP_INTERNAL_PU) {
    // Every program sees the PU's DLUS session and state change.
    status_changed(node, "dlur_pu", name);
    status_changed(node, "pu", name);
  }
  // Sent only once the change has been made, so a program that queries the node on receiving the
  // copy sees the new state.
  e.copy_to_config_sinks(node, manage_copy(opcode, name, bits), nullptr);
  return true;
}

// There is no registration of its own for this status: it goes to the sinks registered for server
// indications, which tell the two apart by opcode.
int nof_status(NB_ULONG status, NB_ULONG lost_target) {
  std::vector<unsigned char> b = new_block(VGA_OPC_NOF_STATUS_INDICATION);
  VGA_NOF_STATUS_IND::status::set(b.data(), status);
  VGA_NOF_STATUS_IND::target::set(b.data(), lost_target);
  return deliver_to_sinks_of(engine(), VGA_OPC_SERVER_INDICATION, b);
}

// Goes to the registered sinks whatever their target, so a program need not have opened the node
// named in the block.
int server_indication(const std::string &node, bool started, NB_ULONG flags) {
  std::vector<unsigned char> b = new_block(VGA_OPC_SERVER_INDICATION);
  VGA_SERVER_IND::status::set(b.data(), started ? VGA_SERVER_STARTED : 0);
  VGA_SERVER_IND::flags::set(b.data(), flags);
  put_text(VGA_SERVER_IND::node_name::ptr(b.data()), VGA_SERVER_IND::node_name::width, node, 0);
  return deliver_to_sinks_of(engine(), VGA_OPC_SERVER_INDICATION, b);
}

int sna_net_changed() {
  Engine &e = engine();
  std::vector<unsigned char> b = new_block(VGA_OPC_SNA_NET_INDICATION);
  set_rc(b.data(), NAP_INDICATION, 0);
  int count = 0;
  // The block carries no detail, only that something changed. Targets marked lost are passed over,
  // and the counts of the others are added up.
  for (auto &t : e.targets) {
    if (t.second.kind == TargetKind::sna_net && !t.second.lost) count += e.indicate(t.first, b);
  }
  return count;
}

}  // namespace nofsim
