// The define, delete and set verbs of the simulated node software: each is
// checked as a node checks it (read-only domain, a missing parent, a name
// that clashes), applied to the domain's files, saved, and copied with
// primary NAP_INDICATION to the configuration sinks of the other
// administrators of its target.
//
// The kinds taught by a row (simdefkind.h, simdefrows.cpp) go through the
// one mechanism; the others are still applied here, one case each.  An
// object made by a define keeps the verb's block whole in its "definition"
// field (hexadecimal), with the fields the lists need to place it (its
// parent, an LU's number); set verbs of traces and logging write the files'
// own fields.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>

#include "platform/base/nba.h"
#include "platform/nof/simdef_tnset.h"
#include "platform/nof/simdef_tnrd.h"
#include "platform/nof/simdefkind.h"
#include "platform/nof/simq.h"
#include "nof/vgavcbdl.h"
#include "nof/vgavcbds.h"
#include "nof/vgavcbqd.h"
#include "nof/vgavcbql.h"
#include "nof/vgavcbqs.h"

namespace nofsim {

namespace {

// ---------------------------------------------------------------- reading names from blocks
std::string local_text(const unsigned char *p, std::size_t width) { return get_text(p, width); }

// Converts a fixed-width EBCDIC name to local text. The conversion works in place, so it is done
// on a copy and the verb's block stays as the program gave it. The name ends at the first zero
// byte or at the width, and trailing blanks go after the conversion: "LU1" padded to eight bytes
// gives "LU1", and a field of blanks gives an empty string.
std::string ebcdic_text(const unsigned char *p, std::size_t width) {
  std::vector<unsigned char> copy(p, p + width);
  std::size_t n = 0;
  while (n < width && copy[n] != 0) ++n;
  nba_ebcdic_to_local(copy.data(), static_cast<NB_USHORT>(n));
  while (n > 0 && copy[n - 1] == ' ') --n;
  return std::string(copy.begin(), copy.begin() + n);
}

// Reads the field F of a block as local text. F is a field type of a layout, which supplies both
// the place and the width, so the two cannot be mixed up.
template <class F>
std::string loc(const unsigned char *b) {
  return local_text(F::ptr(b), F::width);
}
// The same for a field held in EBCDIC.
template <class F>
std::string ebc(const unsigned char *b) {
  return ebcdic_text(F::ptr(b), F::width);
}

// Writes two lower-case digits for each byte, so that byte i of a block stands at digits 2i and 2i
// + 1 of its "definition" field. overlay_definition and stored_definition_block read the field
// back by that rule.
std::string hex_of(const unsigned char *p, std::size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  s.reserve(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    s.push_back(digits[p[i] >> 4]);
    s.push_back(digits[p[i] & 0x0F]);
  }
  return s;
}

// A name that is one word of a key: blanks would split it.
bool one_word(const std::string &s) { return !s.empty() && s.find_first_of(" \t") == std::string::npos; }

// ---------------------------------------------------------------- what a verb does
enum class Scope { node, domain, tp_load };

// The return codes a verb ends with. The defaults mean success, so a handler sets them only to
// refuse.
struct Applied {
  NB_USHORT primary = NAP_OK;
  NB_ULONG secondary = 0;
};

// What one verb works on while it is applied. Handlers change the file in memory and report
// through result and changed; apply alone decides from these two whether the file is saved, put
// back or left.
struct Ctx {
  Engine &e;
  Scope scope;
  std::string name;  // the node (node and TP load-information verbs)
  SimFile *file;
  const unsigned char *b;
  std::size_t size;  // the verb's block size
  Applied result;
  // Must be set by whatever alters the file: without it the change is neither saved on success nor
  // undone on a refusal.
  bool changed = false;
  // Only records the refusal. The handler has to return by itself, hence the many "return
  // c.refuse(...)" lines.
  void refuse(NB_ULONG secondary) {
    result.primary = VGA_RC_PARAMETER_CHECK;
    result.secondary = secondary;
  }
};

// Records a define: the object of kind and key takes the block.
SimObject &define(Ctx &c, const std::string &kind, const std::string &key) {
  // A second define of the same key updates the object in place. Only the definition is replaced
  // and the other fields stay, so a handler with optional fields must remove those the new block
  // does not give.
  SimObject *o = c.file->find(kind, key);
  if (o == nullptr) o = &c.file->add(kind, key);
  o->set("definition", hex_of(c.b, c.size));
  c.changed = true;
  return *o;
}

DefScope def_scope(Scope s) {
  return s == Scope::domain ? DefScope::domain : s == Scope::tp_load ? DefScope::tp_load : DefScope::node;
}

// Removes an object, and the objects of the taught kinds that belong to it.
bool remove(Ctx &c, const std::string &kind, const std::string &key) {
  // A delete of something unknown is refused before anything changes, and the result tells the
  // caller whether to remove further objects that hang on this one.
  if (!c.file->remove(kind, key)) {
    c.refuse(SIM_SEC_NO_SUCH_RESOURCE);
    return false;
  }
  drop_dependants(*c.file, def_scope(c.scope), kind, key);
  c.changed = true;
  return true;
}

bool exists(Ctx &c, const std::string &kind, const std::string &key) { return c.file->find(kind, key) != nullptr; }

// A define whose name another object of the namespace holds is a clash.
bool clashes(Ctx &c, const std::string &key, std::initializer_list<const char *> other_kinds) {
  // The caller lists the other kinds that share the namespace and leaves out its own, so defining
  // an existing object again is an update and not a clash.
  for (const char *k : other_kinds) {
    if (exists(c, k, key)) {
      c.refuse(SIM_SEC_NAME_CLASH);
      return true;
    }
  }
  return false;
}

// A child whose parent the verb names must find it; it may not move to another parent.
bool parent_ok(Ctx &c, const std::string &kind, const std::string &key, const char *parent_field,
               const std::string &parent, bool parent_exists) {
  // The missing parent is reported first. An object already there must then name the same parent;
  // one with no parent field yet is accepted. Nothing is changed here, so a handler calls this
  // before define.
  if (!parent_exists) {
    c.refuse(SIM_SEC_NO_PARENT);
    return false;
  }
  const SimObject *o = c.file->find(kind, key);
  if (o != nullptr && o->field(parent_field) && o->get(parent_field) != parent) {
    c.refuse(SIM_SEC_NAME_CLASH);
    return false;
  }
  return true;
}

// Gathers what the checks of PUs and the row functions need to know about the node. The node
// object is looked up with an empty key first and then by kind alone, as define_node finds it
// under the node's name.
NodeCtx node_ctx(Ctx &c) {
  NodeCtx n;
  n.name = c.name;
  n.file = c.file;
  n.node = c.file ? c.file->find("node", "") : nullptr;
  if (n.file && n.node == nullptr) {
    for (SimObject &o : n.file->objects)
      if (o.kind == "node") n.node = &o;
  }
  // This can be taken as given: apply turns an unconfigured node away for every node verb but
  // NAP_DEFINE_NODE.
  n.configured = true;
  n.running = node_running(c.e, c.name);
  return n;
}

// The names of a range: the base (5 characters, 6 with flags 0x02 or 0x04),
// then the number in three decimal digits or two capital hexadecimal
// digits, cut to 8 characters; the number is n plus the offset, modulo 256.
std::string range_name(const std::string &base, bool hex, unsigned n, unsigned offset) {
  // For example "LUABC" with number 10 gives "LUABC010", and "LUABCD" in hexadecimal gives
  // "LUABCD0A". The define and delete verbs of ranges both build their names here, so a range is
  // deleted under the names it was defined with.
  char digits[8];
  std::snprintf(digits, sizeof digits, hex ? "%2.2X" : "%3.3u", static_cast<unsigned>((n + offset) & 0xFF));
  std::string name = base + digits;
  return name.substr(0, 8);
}

// The NAP_DEFINE_LU_0_TO_3 that defines one LU of a range: its name and
// number, and the range's definition at the places a single define has it.
std::vector<unsigned char> range_member_define(const unsigned char *range, const std::string &name, NB_UCHAR nau) {
  using R = VGA_DEF_LU03_RANGE_LAYOUT;
  using V = VGA_DEF_LU03_LAYOUT;
  // Bytes that no field of the range fills stay zero.
  std::vector<unsigned char> d(V::size, 0);
  unsigned char *b = d.data();
  // The opcode is stored low byte first, the order in which overlay_definition and
  // stored_definition_block compare it.
  b[0] = static_cast<unsigned char>(NAP_DEFINE_LU_0_TO_3 & 0xFF);
  b[1] = static_cast<unsigned char>(NAP_DEFINE_LU_0_TO_3 >> 8);
  // The field is filled with local blanks before the conversion, so that the padding becomes
  // EBCDIC blanks together with the name.
  std::memset(b + V::lu_name::off, ' ', V::lu_name::width);
  std::memcpy(b + V::lu_name::off, name.data(), std::min<std::size_t>(name.size(), V::lu_name::width));
  nba_local_to_ebcdic(b + V::lu_name::off, V::lu_name::width);
  // Single define offset = the kept entry's offset - 496 (vgavcbql.h).
  std::memcpy(b + 20, R::part_18::ptr(range), R::part_18::width);  // description and reserved
  // The entry's offset 564 less 496 is 68. NAP_DEFINE_LU_0_TO_3 reads the number from the same
  // place in a single define.
  b[68] = nau;
  std::memcpy(b + 69, R::part_68::ptr(range), R::part_68::width);  // pool
  std::memcpy(b + 77, R::pu_name::ptr(range), R::pu_name::width);
  std::memcpy(b + 85, R::part_84::ptr(range), R::part_84::width);  // model class, model
  std::memcpy(b + 87, R::part_86::ptr(range), R::part_86::width);  // SSCP ID
  std::memcpy(b + 91, R::part_90::ptr(range), R::part_90::width);
  std::memcpy(b + 94, R::part_92::ptr(range), R::part_92::width);  // timeout
  std::memcpy(b + 112, R::part_110::ptr(range), R::part_110::width);
  std::memcpy(b + 116, R::part_114::ptr(range), R::part_114::width);
  b[118] = R::byte_116::get(range);
  return d;
}

// Makes the key of a session timeout from the resource type and name. Define and delete share it,
// so both reach the same object. Any type other than 2, 3 or 4 is the one global timeout, and its
// name is ignored.
std::string timeout_key(NB_UCHAR type, const std::string &name) {
  switch (type) {
    case 2: return "local_lu " + name;
    case 3: return "partner_lu " + name;
    case 4: return "mode " + name;
    default: return "global";
  }
}

// The three port types give the same key, so a port has one trace entry whichever of them was used
// to add it. A type not listed gives "all" and ignores the name.
std::string trace_key(NB_UCHAR type, const std::string &name) {
  switch (type) {
    case VGA_DLC_TRACE_LS: return "ls " + name;
    case VGA_DLC_TRACE_PORT:
    case VGA_DLC_TRACE_PORT4:
    case VGA_DLC_TRACE_PORT5: return "port " + name;
    case VGA_DLC_TRACE_DLC: return "dlc " + name;
    default: return "all";
  }
}

// An address type other than 0 stands for the default client, and the address is then not read.
std::string tn_client_key(NB_USHORT address_type, const unsigned char *address) {
  if (address_type != 0) return "default";
  return local_text(address, 256);
}

// Removes the objects of a kind whose parent field names the given parent. The optional function
// is called with each key just before its object goes. It does not set changed: the caller has
// already done so by removing the parent.
void remove_children(Ctx &c, const char *kind, const char *parent_field, const std::string &parent,
                     const std::function<void(const std::string &)> &also = nullptr) {
  // The keys are copied out first, so that no object pointer is used once removals have begun.
  std::vector<std::string> keys;
  for (SimObject *o : c.file->all(kind))
    if (o->get(parent_field) == parent) keys.push_back(o->key);
  for (const std::string &k : keys) {
    if (also) also(k);
    c.file->remove(kind, k);
  }
}

// ---------------------------------------------------------------- node verbs
// ---------------------------------------------------------------- the node's definition and defaults
// Text a file keeps on one line: no control characters.
bool file_safe(const std::string &s) {
  // The characters are taken as unsigned, so bytes from 0x80 up pass; a tab or a line end does
  // not.
  for (unsigned char ch : s) {
    if (ch < 0x20 || ch == 0x7F) return false;
  }
  return true;
}

const char *node_type_word(NB_UCHAR type) {
  switch (type) {
    case VGA_NODE_TYPE_LEN: return "len";
    case VGA_NODE_TYPE_NETWORK: return "network";
    case VGA_NODE_TYPE_END: return "end";
    case VGA_NODE_TYPE_BRANCH: return "branch";
    default: return nullptr;
  }
}

// NAP_DEFINE_NODE on the node's own target: the node takes the definition
// (an unconfigured node becomes a configured, stopped one); its readable
// fields follow the block, which is kept whole.
void define_node(Ctx &c) {
  using V = VGA_DEF_NODE_LAYOUT;
  using D = VGA_NODE_DEF;
  // The node's data is a structure inside the verb, with offsets of its own, so the D fields are
  // read from here and the V fields from the start of the block.
  const unsigned char *def = V::node_def::ptr(c.b);
  // Every check comes before the first field is set, so a refused define leaves the node as it
  // was.
  if (loc<V::node_name>(c.b) != c.name) return c.refuse(SIM_SEC_WRONG_TARGET);
  SimObject *o = c.file->find("node", c.name);
  // The verb configures a node the file already has; it does not add one.
  if (o == nullptr) return c.refuse(SIM_SEC_NO_SUCH_RESOURCE);
  const char *type = node_type_word(D::node_type::get(def));
  const std::string cp = ebcdic_text(D::cp_name::ptr(def), D::cp_name::width);
  const std::string alias = local_text(D::cp_alias::ptr(def), D::cp_alias::width);
  // The description: NUL-terminated within its 32 bytes.
  const unsigned char *text = D::description::ptr(def);
  std::size_t text_len = 0;
  while (text_len < D::description::width - 1 && text[text_len] != 0) ++text_len;
  const std::string description(reinterpret_cast<const char *>(text), text_len);
  // The control point name must be a network name and a name with a dot between them: "NET.CP"
  // passes, while "CP", ".CP" and "NET." are refused, as are an unknown node type and an empty
  // alias.
  const std::size_t dot = cp.find('.');
  if (type == nullptr || !one_word(cp) || dot == std::string::npos || dot == 0 || dot + 1 == cp.size() ||
      !one_word(alias) || !file_safe(description)) {
    return c.refuse(SIM_SEC_BAD_NAME);
  }
  // Read before the field is overwritten. Only a node configured for the first time is marked
  // stopped; defining a configured one again leaves its state alone.
  const bool was_configured = o->get_bool("configured", false);
  o->set("configured", "yes");
  if (!was_configured) o->set("state", "stopped");
  o->set("node_type", type);
  o->set("cp_name", cp);
  o->set("cp_alias", alias);
  char id[16];
  const unsigned char *p = D::node_id::ptr(def);
  // The four bytes are put together with the high byte first and then shown as 12 and 20 bits: 05
  // D1 23 45 becomes "05D.12345".
  const unsigned long value = (static_cast<unsigned long>(p[0]) << 24) | (static_cast<unsigned long>(p[1]) << 16) |
                              (static_cast<unsigned long>(p[2]) << 8) | p[3];
  std::snprintf(id, sizeof id, "%03lX.%05lX", value >> 20, value & 0xFFFFF);
  o->set("node_id", id);
  o->set("description", description);
  o->set("definition", hex_of(c.b, c.size));
  c.changed = true;
}

// NAP_DEFINE_DEFAULTS: the readable fields follow the block, which is kept.
void define_defaults(Ctx &c) {
  using V = VGA_DEF_DEFAULTS_LAYOUT;
  using D = VGA_DEFAULTS_DATA;
  // An empty mode name is allowed and means that there is no default mode; a name with a blank in
  // it is refused before anything is stored.
  const unsigned char *data = V::defaults::ptr(c.b);
  const std::string mode = ebcdic_text(D::default_mode::ptr(data), D::default_mode::width);
  if (!mode.empty() && !one_word(mode)) return c.refuse(SIM_SEC_BAD_NAME);
  SimObject &o = define(c, "defaults", "");
  // The field of an earlier define must go, as define keeps all fields but the definition.
  if (mode.empty()) {
    o.remove_field("default_mode");
  } else {
    o.set("default_mode", mode);
  }
  // The block holds these two the other way round, as "no" flags, so a 1 is written as "no" and
  // any other value as "yes".
  o.set("implicit_sessions", D::no_implicit_sessions::get(data) == 1 ? "no" : "yes");
  o.set("session_security", D::no_session_security::get(data) == 1 ? "no" : "yes");
  o.set("timeout", std::to_string(D::timeout::get(data)));
}

// Applies one verb for a node to the node's file. Most cases follow one order: read the key,
// refuse a bad name, a clash or a missing parent, then define and write the fields the lists need.
// Refusals go into c, and a case that returns without a refusal has succeeded, even when it
// changed nothing.
void apply_node_verb(Ctx &c, NB_USHORT opcode) {
  const unsigned char *b = c.b;
  switch (opcode) {
    // Connectivity (DLCs, ports, connection networks and DSPU templates are
    // taught by rows: simdefrows_conn.cpp).
    case NAP_DEFINE_INTERNAL_PU: {
      std::string key = ebc<VGA_DEF_INTERNAL_PU_LAYOUT::pu_name>(b);
      if (!one_word(key)) return c.refuse(SIM_SEC_BAD_NAME);
      define(c, "internal_pu", key);
      return;
    }
    // Deletes that carry just an eight-byte name share one layout.
    case NAP_DELETE_INTERNAL_PU: remove(c, "internal_pu", ebc<VGA_DEL_NAME8_LAYOUT::name>(b)); return;
    case NAP_DEFINE_COS: define(c, "cos", ebc<VGA_DEF_COS_LAYOUT::cos_name>(b)); return;
    case NAP_DELETE_COS: remove(c, "cos", ebc<VGA_DEL_NAME8_LAYOUT::name>(b)); return;

    // LUs.
    case NAP_DEFINE_LU_0_TO_3: {
      using V = VGA_DEF_LU03_LAYOUT;
      std::string key = ebc<V::lu_name>(b);
      std::string pu = ebc<V::pu_name>(b);
      if (!one_word(key)) return c.refuse(SIM_SEC_BAD_NAME);
      // The kinds lu03, lu62 and downstream_lu form one namespace, and each define of an LU checks
      // the two kinds that are not its own.
      if (clashes(c, key, {"lu62", "downstream_lu"})) return;
      NodeCtx n = node_ctx(c);
      std::uint8_t state = 0, host = 0;
      // The parent counts as present when local_pu_info finds a PU of that name; the state and
      // host it also returns are not used here.
      if (!parent_ok(c, "lu03", key, "pu", pu, local_pu_info(n, pu, &state, &host))) return;
      SimObject &o = define(c, "lu03", key);
      o.set("pu", pu);
      o.set("number", std::to_string(b[VGA_DEF_LU03_LAYOUT::def_data::off + 48]));  // NAU address, entry 564
      // The pool it names (entry 565), kept where the pool verbs keep it.
      std::string pool = ebcdic_text(b + VGA_DEF_LU03_LAYOUT::def_data::off + 49, 8);
      // The field is dropped when the block names no pool, so that defining an LU again without
      // one takes it out of its former pool.
      if (!pool.empty() && one_word(pool))
        o.set("pool", pool);
      else
        o.remove_field("pool");
      return;
    }
    case NAP_DEFINE_LU_0_TO_3_RANGE: {
      using V = VGA_DEF_LU03_RANGE_LAYOUT;
      const unsigned flags = V::flags::get(b);
      // Either flag makes the base name six characters long instead of five, and the bytes after
      // that length must not be read as part of the name.
      const std::size_t len = (flags & (VGA_RANGE_HEX | VGA_RANGE_LONG_BASE)) ? 6 : 5;
      std::string base = ebcdic_text(V::base_name::ptr(b), len);
      std::string pu = ebc<V::pu_name>(b);
      NodeCtx n = node_ctx(c);
      std::uint8_t state = 0, host = 0;
      if (!local_pu_info(n, pu, &state, &host)) return c.refuse(SIM_SEC_NO_PARENT);
      const unsigned first = V::min_nau::get(b), last = V::max_nau::get(b);
      // With a base number the names count from it while the LU numbers still count from the
      // minimum. A minimum of 2 and a base number of 10 give offset 8: LUs 2, 3 and 4 are named
      // with 010, 011 and 012.
      const unsigned offset = (flags & VGA_RANGE_BASE_NUMBER) ? ((V::base_number::get(b) - first) & 0xFF) : 0;
      if (first == 0) return;
      // All names of the range are checked before the first is defined, so a clash on the last one
      // does not leave half a range behind.
      for (unsigned i = first; i <= last && i <= 255; ++i) {
        std::string key = range_name(base, flags & VGA_RANGE_HEX, i, offset);
        if (clashes(c, key, {"lu62", "downstream_lu"})) return;
      }
      for (unsigned i = first; i <= last && i <= 255; ++i) {
        const std::string name = range_name(base, flags & VGA_RANGE_HEX, i, offset);
        // This stores the range's own block at first; the next set replaces it with the definition
        // of the single LU.
        SimObject &o = define(c, "lu03", name);
        // Each LU keeps the definition a single define of it carries, so that
        // it is listed with the range's description, model, SSCP ID and timeout.
        o.set("definition", hex_of(range_member_define(b, name, static_cast<NB_UCHAR>(i)).data(),
                                   VGA_DEF_LU03_LAYOUT::size));
        o.set("pu", pu);
        // The LU's number is i itself and not the number in its name, which differs when there is
        // an offset.
        o.set("number", std::to_string(i));
        std::string pool = ebc<V::part_68>(b);  // the pool the range names
        if (!pool.empty() && one_word(pool))
          o.set("pool", pool);
        else
          o.remove_field("pool");
      }
      return;
    }
    case NAP_DELETE_LU_0_TO_3: {
      // A deleted LU takes its extra data along.
      const std::string name = ebc<VGA_DEL_NAME8_LAYOUT::name>(b);
      if (remove(c, "lu03", name)) c.file->remove("extra_data", name);
      return;
    }
    // Builds the names with the same flags, base and offset as the define. LUs of the range that
    // are not there are passed over rather than refused, and the file counts as changed only if
    // one was removed.
    case NAP_DELETE_LU_0_TO_3_RANGE: {
      using V = VGA_DEL_LU03_RANGE_LAYOUT;
      const unsigned flags = V::flags::get(b);
      const std::size_t len = (flags & (VGA_RANGE_HEX | VGA_RANGE_LONG_BASE)) ? 6 : 5;
      std::string base = ebcdic_text(V::base_name::ptr(b), len);
      const unsigned first = V::min_nau::get(b), last = V::max_nau::get(b);
      const unsigned offset = (flags & VGA_RANGE_BASE_NUMBER) ? ((V::base_number::get(b) - first) & 0xFF) : 0;
      // The counter is signed because the loop runs downwards: with a minimum of 0 an unsigned one
      // would never fall below it.
      for (int i = static_cast<int>(last); i >= static_cast<int>(first); --i) {
        if (c.file->remove("lu03", range_name(base, flags & VGA_RANGE_HEX, static_cast<unsigned>(i), offset)))
          c.changed = true;
      }
      return;
    }
    case NAP_DEFINE_LU_POOL: {
      using V = VGA_DEF_LU_POOL_LAYOUT;
      std::string pool = ebc<V::pool_name>(b);
      // The pool is recorded even when the verb names no LUs. Each LU keeps its pool in its own
      // field, so an LU named here leaves the pool it was in before.
      define(c, "lu_pool", pool);
      // The count comes from the block, so it is held to the number of names the layout has room
      // for.
      const std::size_t count = std::min<std::size_t>(V::num_lus::get(b), V::max_lus);
      for (std::size_t i = 0; i < count; ++i) {
        // Names without an LU of type lu03 are skipped and not refused.
        if (SimObject *lu = c.file->find("lu03", ebcdic_text(b + V::lu_offset + i * V::lu_len, V::lu_len)))
          lu->set("pool", pool);
      }
      return;
    }
    case NAP_DELETE_LU_POOL: {
      using V = VGA_DEL_LU_POOL_LAYOUT;
      std::string pool = ebc<V::pool_name>(b);
      const std::size_t count = std::min<std::size_t>(V::num_lus::get(b), V::max_lus);
      // Without LU names the whole pool goes: every member loses its pool field and the pool's
      // object is removed. With names, only those LUs leave and the pool itself stays.
      if (count == 0) {
        for (SimObject *lu : c.file->all("lu03"))
          if (lu->get("pool") == pool) lu->remove_field("pool");
        c.file->remove("lu_pool", pool);
      }
      for (std::size_t i = 0; i < count; ++i) {
        SimObject *lu = c.file->find("lu03", ebcdic_text(b + V::lu_offset + i * V::lu_len, V::lu_len));
        // An LU that has since moved to another pool keeps that one.
        if (lu && lu->get("pool") == pool) lu->remove_field("pool");
      }
      c.changed = true;
      return;
    }
    case NAP_DEFINE_DOWNSTREAM_LU: {
      using V = VGA_DEF_DOWN_LU_LAYOUT;
      std::string key = ebc<V::lu_name>(b);
      std::string pu = ebc<V::pu_name>(b);
      if (!one_word(key)) return c.refuse(SIM_SEC_BAD_NAME);
      if (clashes(c, key, {"lu62", "lu03"})) return;
      // As for lu03, but the parent must be a PU that downstream_pu_info finds, and the other two
      // LU kinds are checked for the name.
      NodeCtx n = node_ctx(c);
      std::uint8_t state = 0, services = 0;
      if (!parent_ok(c, "downstream_lu", key, "pu", pu, downstream_pu_info(n, pu, &state, &services))) return;
      SimObject &o = define(c, "downstream_lu", key);
      o.set("pu", pu);
      o.set("number", std::to_string(b[68]));  // NAU address, entry 240
      return;
    }
    case NAP_DEFINE_DOWNSTREAM_LU_RANGE: {
      using V = VGA_DEF_DOWN_LU_RANGE_LAYOUT;
      std::string base = ebc<V::base_name>(b);
      std::string pu = ebc<V::pu_name>(b);
      NodeCtx n = node_ctx(c);
      std::uint8_t state = 0, services = 0;
      if (!downstream_pu_info(n, pu, &state, &services)) return c.refuse(SIM_SEC_NO_PARENT);
      const unsigned first = V::min_number::get(b), last = V::max_number::get(b);
      if (first == 0) return;
      // As with the other range, clashes are looked for over the whole range before anything is
      // defined.
      for (unsigned i = first; i <= last && i <= 255; ++i)
        if (clashes(c, range_name(base, false, i, 0), {"lu62", "lu03"})) return;
      // Each LU of the range keeps the definition a single define of it
      // would carry: its name, then description, NAU, PU, host LU and flags.
      using S = VGA_DEF_DOWN_LU_LAYOUT;
      for (unsigned i = first; i <= last && i <= 255; ++i) {
        const std::string name = range_name(base, false, i, 0);
        SimObject &o = define(c, "downstream_lu", name);
        // Built from zeros in the single define's layout, so whoever reads the definition later
        // need not know that the LU came from a range.
        unsigned char single[S::size] = {};
        const NB_USHORT opcode = NAP_DEFINE_DOWNSTREAM_LU;
        std::memcpy(single, &opcode, 2);
        put_ebcdic(S::lu_name::ptr(single), S::lu_name::width, name);
        unsigned char *d = S::def_data::ptr(single);
        std::memcpy(d, V::part_18::ptr(b), V::part_18::width);  // description and reserved bytes
        // The number comes right after the description and reserved bytes in a single define,
        // whereas the range has its minimum and maximum elsewhere.
        d[V::part_18::width] = static_cast<unsigned char>(i);
        std::memcpy(S::pu_name::ptr(single), V::pu_name::ptr(b), 8);
        std::memcpy(S::host_lu::ptr(single), V::part_76::ptr(b), 8);
        // The bytes after the eight of the host LU name are copied as one piece.
        std::memcpy(S::host_lu::ptr(single) + 8, V::part_84::ptr(b), V::part_84::width);
        o.set("definition", hex_of(single, sizeof single));
        o.set("pu", pu);
        o.set("number", std::to_string(i));
      }
      return;
    }
    case NAP_DELETE_DOWNSTREAM_LU: remove(c, "downstream_lu", ebc<VGA_DEL_NAME8_LAYOUT::name>(b)); return;
    case NAP_DELETE_DOWNSTREAM_LU_RANGE: {
      using V = VGA_DEL_DOWN_LU_RANGE_LAYOUT;
      std::string base = ebc<V::base_name>(b);
      // Signed and downwards, for the same reason as in the other range delete.
      for (int i = V::max_number::get(b); i >= static_cast<int>(V::min_number::get(b)); --i)
        if (c.file->remove("downstream_lu", range_name(base, false, static_cast<unsigned>(i), 0))) c.changed = true;
      return;
    }
    case NAP_DEFINE_LOCAL_LU: {
      std::string key = ebc<VGA_DEF_LOCAL_LU_LAYOUT::lu_name>(b);
      if (!one_word(key)) return c.refuse(SIM_SEC_BAD_NAME);
      // The local LU is stored as kind lu62, the name under which the other LU defines look for
      // it.
      if (clashes(c, key, {"lu03", "downstream_lu"})) return;
      define(c, "lu62", key);
      return;
    }
    case NAP_DELETE_LOCAL_LU: remove(c, "lu62", ebc<VGA_DEL_NAME8_LAYOUT::name>(b)); return;
    case NAP_DEFINE_EXTRA_DATA:
      // Extra data is kept for LUs of type lu03 alone. For another resource type the verb succeeds
      // and leaves the file unchanged; the delete below does the same.
      if (VGA_DEF_EXTRA_DATA_LAYOUT::resource_type::get(b) != VGA_EXTRA_DATA_LU03) return;
      define(c, "extra_data", ebcdic_text(VGA_DEF_EXTRA_DATA_LAYOUT::name::ptr(b), 8));
      return;
    case NAP_DELETE_EXTRA_DATA:
      if (VGA_DEL_EXTRA_DATA_LAYOUT::resource_type::get(b) != VGA_EXTRA_DATA_LU03) return;
      remove(c, "extra_data", ebcdic_text(VGA_DEL_EXTRA_DATA_LAYOUT::name::ptr(b), 8));
      return;
    case NAP_DEFINE_PRIMARY_LINE: define(c, "primary_line", loc<VGA_DEF_PRIMARY_LINE_LAYOUT::line_name>(b)); return;
    case NAP_DELETE_PRIMARY_LINE: {
      std::string line = loc<VGA_DEL_PRIMARY_LINE_LAYOUT::line_name>(b);
      // The LUs on the line go only when the line itself was found and removed.
      if (remove(c, "primary_line", line)) remove_children(c, "primary_lu0", "line", line);
      return;
    }
    case NAP_DEFINE_PRIMARY_LU0: {
      std::string key = loc<VGA_DEF_PRIMARY_LU0_LAYOUT::lu_name>(b);
      std::string line = loc<VGA_DEF_PRIMARY_LU0_LAYOUT::line_name>(b);
      // The line must exist, and an LU already defined on another line is refused as a clash.
      if (!parent_ok(c, "primary_lu0", key, "line", line, exists(c, "primary_line", line))) return;
      define(c, "primary_lu0", key).set("line", line);
      return;
    }
    case NAP_DELETE_PRIMARY_LU0: remove(c, "primary_lu0", loc<VGA_DEL_NAME8_LAYOUT::name>(b)); return;

    // Partners, modes, timeouts and defaults.
    case NAP_DEFINE_PARTNER_LU: define(c, "partner_def", ebc<VGA_DEF_PARTNER_LU_LAYOUT::plu_name>(b)); return;
    case NAP_DELETE_PARTNER_LU: remove(c, "partner_def", ebc<VGA_DEL_PARTNER_LU_LAYOUT::plu_name>(b)); return;
    case NAP_DEFINE_MODE: define(c, "mode", ebc<VGA_DEF_MODE_LAYOUT::mode_name>(b)); return;
    case NAP_DELETE_MODE: remove(c, "mode", ebc<VGA_DEL_NAME8_LAYOUT::name>(b)); return;
    case NAP_DEFINE_LU62_TIMEOUT:
      // The seconds are a two-byte number, low byte first, at offset 30: 2C 01 is 300.
      define(c, "session_timeout",
             timeout_key(VGA_DEF_LU62_TIMEOUT_LAYOUT::resource_type::get(b),
                         ebc<VGA_DEF_LU62_TIMEOUT_LAYOUT::resource_name>(b)))
          .set("seconds", std::to_string(b[30] | (b[31] << 8)));
      return;
    case NAP_DELETE_LU62_TIMEOUT:
      remove(c, "session_timeout",
             timeout_key(VGA_DEL_LU62_TIMEOUT_LAYOUT::resource_type::get(b),
                         ebc<VGA_DEL_LU62_TIMEOUT_LAYOUT::resource_name>(b)));
      return;
    case NAP_DEFINE_DEFAULTS: define_defaults(c); return;
    case NAP_DEFINE_NODE: define_node(c); return;

    // TPs (the security kinds are taught by rows: simdefrows_sec.cpp).
    case NAP_DEFINE_TP: {
      // The key may be the hexadecimal form that tp_key_word gives an unprintable name, so such
      // TPs can be defined and deleted too.
      std::string key = tp_key_word(VGA_DEF_TP_LAYOUT::tp_name::ptr(b));
      if (!one_word(key)) return c.refuse(SIM_SEC_BAD_NAME);
      define(c, "tp", key);
      return;
    }
    case NAP_DELETE_TP: remove(c, "tp", tp_key_word(VGA_DEL_TP_LAYOUT::tp_name::ptr(b))); return;

    // The TN3270 server and Mistra.
    case NAP_DEFINE_TN3270_ACCESS:
      define(c, "tn_access",
             tn_client_key(VGA_DEF_TN_ACCESS_LAYOUT::address_type::get(b), VGA_DEF_TN_ACCESS_LAYOUT::address::ptr(b)));
      return;
    case NAP_DELETE_TN3270_ACCESS: {
      std::string key =
          tn_client_key(VGA_DEL_TN_ACCESS_LAYOUT::address_type::get(b), VGA_DEL_TN_ACCESS_LAYOUT::address::ptr(b));
      // The client's object is removed only when the verb counts no sessions and does not set the
      // all-sessions flag. Otherwise an unknown client is refused and a known one keeps its
      // object.
      if (VGA_DEL_TN_ACCESS_LAYOUT::num_sessions::get(b) == 0 && VGA_DEL_TN_ACCESS_LAYOUT::all_sessions::get(b) == 0) {
        remove(c, "tn_access", key);
      } else if (!exists(c, "tn_access", key)) {
        c.refuse(SIM_SEC_NO_SUCH_RESOURCE);
      } else {
        c.changed = true;
      }
      return;
    }
    case NAP_DEFINE_TN3270_ASSOCIATION: define(c, "tn_assoc", ebc<VGA_DEF_TN_ASSOC_LAYOUT::display_lu>(b)); return;
    case NAP_DELETE_TN3270_ASSOCIATION: remove(c, "tn_assoc", ebc<VGA_DEL_TN_ASSOC_LAYOUT::display_lu>(b)); return;
    case NAP_DEFINE_TN_REDIRECT: {
      using V = VGA_DEF_TN_REDIRECT_LAYOUT;
      // A set flag means that the record is not for the redirector; the verb then succeeds without
      // touching the file.
      if (V::not_redirector::get(b) != 0) return;
      const std::string key = tn_redirect_key(b);
      if (key.empty()) return c.refuse(SIM_SEC_BAD_NAME);
      // Looked up before the define, while the file still holds nothing of the new record.
      if (tn_redirect_access_clash(*c.file, b)) return c.refuse(SIM_SEC_TN_ACCESS_USES_PORT);
      // define keeps the block, and tn_redirect_fields then writes the readable fields into the
      // same object.
      tn_redirect_fields(define(c, "tn_redirect", key), b);
      return;
    }
    case NAP_DELETE_TN_REDIRECT: {
      using V = VGA_DEL_TN_REDIRECT_LAYOUT;
      if (V::not_redirector::get(b) != 0) return;
      remove(c, "tn_redirect", tn_redirect_key(b));
      return;
    }
    case NAP_DEFINE_TN3270_DEFAULTS:
    case NAP_DEFINE_TN3270_SSL_LDAP:
    case NAP_DEFINE_TN3270_SLP:
    case NAP_DEFINE_TN3270_EXPRESS_LOGON: {
      // Some of these settings may change only while the node is stopped. That is a state check
      // and not a parameter check, so the codes are set here instead of through refuse.
      if (tn_settings_stopped_only(opcode) && node_ctx(c).running) {
        c.result.primary = VGA_RC_STATE_CHECK;
        c.result.secondary = SIM_SEC_NODE_RUNNING;
        return;
      }
      // Each of these kinds is a single object with an empty key, so a new define replaces the
      // settings before it.
      const char *kind = opcode == NAP_DEFINE_TN3270_DEFAULTS   ? "tn_defaults"
                         : opcode == NAP_DEFINE_TN3270_SSL_LDAP ? "tn_ssl_ldap"
                         : opcode == NAP_DEFINE_TN3270_SLP      ? "tn_slp"
                                                            : "tn_express_logon";
      tn_settings_fields(define(c, kind, ""), opcode, c.b, c.size);
      return;
    }
    case NAP_DEFINE_MISTRA_APPCIP_DEFAULTS: tn_settings_fields(define(c, "mistra_defaults", ""), opcode, c.b, c.size); return;
    case NAP_DELETE_MISTRA_APPCIP_DEFAULTS: remove(c, "mistra_defaults", ""); return;

    // Traces: the trace object's own fields.
    case VGA_OPC_SET_TRACE_TYPE: {
      using V = VGA_SET_TRACE_TYPE_LAYOUT;
      // The node has one trace object, added by the first verb that sets something in it.
      SimObject *t = c.file->find("trace", "");
      if (t == nullptr) t = &c.file->add("trace", "");
      unsigned long flags = static_cast<unsigned long>(field_num(*t, "trace_flags"));
      unsigned long flags2 = static_cast<unsigned long>(field_num(*t, "trace_flags2"));
      // Three ways to combine the flags, with init_flags looked at first. With 5 stored and 4
      // given, initialising makes 4, setting leaves 5 and clearing makes 1.
      if (V::init_flags::get(b) == 1) {
        flags = V::trace_flags::get(b);
        flags2 = V::trace_flags2::get(b);
      } else if (V::set_flags::get(b) == 1) {
        flags |= V::trace_flags::get(b);
        flags2 |= V::trace_flags2::get(b);
      } else {
        flags &= ~static_cast<unsigned long>(V::trace_flags::get(b));
        flags2 &= ~static_cast<unsigned long>(V::trace_flags2::get(b));
      }
      t->set("trace_flags", std::to_string(flags));
      t->set("trace_flags2", std::to_string(flags2));
      t->set("truncation_length", std::to_string(V::truncation_length::get(b)));
      c.changed = true;
      return;
    }
    // These four verbs write different fields of the same trace object, so setting one leaves the
    // others as they are.
    case VGA_OPC_SET_CS_TRACE:
    case VGA_OPC_SET_BACK_CS_TRACE:
    case VGA_OPC_SET_TN_SERVER_TRACE:
    case VGA_OPC_SET_TN3270_SLP_TRACE: {
      SimObject *t = c.file->find("trace", "");
      if (t == nullptr) t = &c.file->add("trace", "");
      if (opcode == VGA_OPC_SET_CS_TRACE) {
        t->set("cs_trace_level", std::to_string(VGA_SET_CS_TRACE_LAYOUT::trace_level::get(b)));
        t->set("cs_trace_value", std::to_string(VGA_SET_CS_TRACE_LAYOUT::trace_value::get(b)));
      } else if (opcode == VGA_OPC_SET_BACK_CS_TRACE) {
        t->set("back_cs_trace", std::to_string(VGA_SET_BACK_CS_TRACE_LAYOUT::state::get(b)));
      } else {
        t->set(opcode == VGA_OPC_SET_TN_SERVER_TRACE ? "tn_server_trace" : "slp_trace",
               std::to_string(VGA_SET_LEVEL_TRACE_LAYOUT::trace_level::get(b)));
      }
      c.changed = true;
      return;
    }
    case VGA_OPC_ADD_DLC_TRACE: {
      using V = VGA_DLC_TRACE_LAYOUT;
      const NB_UCHAR type = V::resource_type::get(b);
      // For a resource type outside the known ones the verb succeeds and adds nothing.
      if (type > VGA_DLC_TRACE_DLC && type != VGA_DLC_TRACE_PORT4 && type != VGA_DLC_TRACE_PORT5) return;
      std::string key = trace_key(type, loc<V::resource_name>(b));
      // Adding a trace that is already there does not make a second entry.
      if (!exists(c, "dlc_trace", key)) c.file->add("dlc_trace", key);
      c.changed = true;
      return;
    }
    case VGA_OPC_REMOVE_DLC_TRACE: {
      using V = VGA_DLC_TRACE_LAYOUT;
      const NB_UCHAR type = V::resource_type::get(b);
      // This type empties the list. The loop asks for the list again after each removal, so it
      // never holds a pointer to an object that may have gone. A trace that is not there is not
      // refused.
      if (type == VGA_DLC_TRACE_EVERY) {
        while (!c.file->all("dlc_trace").empty()) c.file->remove("dlc_trace", c.file->all("dlc_trace")[0]->key);
      } else if (type <= VGA_DLC_TRACE_PORT5) {
        c.file->remove("dlc_trace", trace_key(type, loc<V::resource_name>(b)));
      }
      c.changed = true;
      return;
    }
    default: c.refuse(SIM_SEC_NOT_SERVED); return;
  }
}

// ---------------------------------------------------------------- TP load information
void apply_tp_load_verb(Ctx &c, NB_USHORT opcode) {
  using V = VGA_DEF_TP_LOAD_INFO_LAYOUT;
  using E = VGA_TP_LOAD_INFO_ENTRY;
  // Applies the define and the delete of TP load information. The key is the TP's name, with the
  // LU alias as a second word when there is one, so the same TP can have an object of its own for
  // each alias.
  const unsigned char *b = c.b;
  if (opcode == NAP_DEFINE_TP_LOAD_INFO) {
    std::string tp = tp_key_word(V::tp_name::ptr(b));
    std::string alias = loc<V::lu_alias>(b);
    if (!one_word(tp)) return c.refuse(SIM_SEC_BAD_NAME);
    // The entries must lie within the block and each be at least its header.
    const std::size_t ltv = V::var_length::get(b);
    // First walk over the entries, checking only. An entry starts with its length in two bytes,
    // high byte first, which counts the entry's own header. A length that cannot be read becomes 0
    // and is refused; without that the walk would never move on. Nothing has been stored at this
    // point.
    for (std::size_t at = 0; at < ltv;) {
      const std::size_t len = at + 2 < ltv ? (static_cast<std::size_t>(b[V::var_offset + at]) << 8) | b[V::var_offset + at + 1] : 0;
      if (len < VGA_LTV_ENTRY::size || at + len > ltv) return c.refuse(SIM_SEC_BAD_NAME);
      at += len;
    }
    // The delete at the end builds its key in the same way, so both must change together.
    SimObject &o = define(c, "tp_load", alias.empty() ? tp : tp + " " + alias);
    // The readable fields say what the kept definition holds (the definition
    // is what the query lists, entries of every type as they came).
    for (const char *f : {"description", "user_id", "group_id", "timeout", "load_type", "compatible", "path",
                          "arguments", "stdin", "stdout", "stderr", "environment"})
      o.remove_field(f);
    // The pointer is moved back so that the entry's data offset falls on the verb's, and the E
    // fields can then be read as if this were an entry. Only fields from def_data on may be read
    // through it.
    const unsigned char *d = b + V::def_offset - E::def_data::off;  // the entry's layout over the block
    // The text up to the first zero byte, or n characters when there is none; the limits used
    // leave out the last byte of the field.
    auto cstr = [](const unsigned char *p, std::size_t n) {
      std::size_t k = 0;
      while (k < n && p[k] != 0) ++k;
      return std::string(reinterpret_cast<const char *>(p), k);
    };
    if (!cstr(E::description::ptr(d), 31).empty()) o.set("description", cstr(E::description::ptr(d), 31));
    o.set("user_id", cstr(E::user_id::ptr(d), 63));
    if (!cstr(E::group_id::ptr(d), 63).empty()) o.set("group_id", cstr(E::group_id::ptr(d), 63));
    o.set("timeout", std::to_string(E::timeout::get(d)));
    const NB_UCHAR type = E::load_type::get(d);
    // Values other than 1 and 3 are written as "queued".
    o.set("load_type", type == 1 ? "non_queued" : type == 3 ? "broadcast" : "queued");
    o.set("compatible", E::compatible::get(d) == 2 ? "yes" : "no");
    // The entry type is the index into this table; type 0 has no field.
    static const char *const kText[] = {nullptr, "path", "arguments", "stdin", "stdout", "stderr"};
    std::string env;
    // Second walk, this time to read. It relies on the first one having refused bad lengths. An
    // entry 00 07 01 "/bin" is seven bytes long, of type 1, and gives the path "/bin".
    for (std::size_t at = 0; at < ltv;) {
      const unsigned char *p = b + V::var_offset + at;
      const std::size_t len = (static_cast<std::size_t>(p[0]) << 8) | p[1];
      std::string text(reinterpret_cast<const char *>(p + 3), len - 3);
      // A field takes one line of the file, so line ends within the text become blanks.
      for (char &ch : text) ch = (ch == '\n' || ch == '\r') ? ' ' : ch;
      // The first entry of a type wins. The test sees only this define's entries because the old
      // fields were removed above.
      if (p[2] >= 1 && p[2] <= 5 && o.field(kText[p[2]]) == nullptr) o.set(kText[p[2]], text.substr(0, 255));
      // Type 6 may come several times; its texts are joined with a comma and a blank.
      if (p[2] == 6) env += (env.empty() ? "" : ", ") + text;
      at += len;
    }
    if (!env.empty()) o.set("environment", env.substr(0, 4096));
    return;
  }
  std::string tp = tp_key_word(VGA_DEL_TP_LOAD_INFO_LAYOUT::tp_name::ptr(b));
  std::string alias = loc<VGA_DEL_TP_LOAD_INFO_LAYOUT::lu_alias>(b);
  remove(c, "tp_load", alias.empty() ? tp : tp + " " + alias);
}

// ---------------------------------------------------------------- domain verbs
// A user or group: the fixed part of its define kept as its definition, its
// fields written out; each session the verb carries is added or overwritten
// (the user's other sessions stay), kept whole as its own definition.
const char *model_word(NB_UCHAR model) {
  // Returns null for a model it does not know, and the caller then writes no model at all.
  switch (model) {
    case 2: return "2";
    case 3: return "3";
    case 4: return "4";
    case 5: return "5";
    case 128: return "printer";
    default: return nullptr;
  }
}

// An empty value removes the field, so that defining the object again without it does not leave
// the old value behind.
void set_or_drop(SimObject &o, const char *field, const std::string &value) {
  if (value.empty()) {
    o.remove_field(field);
  } else {
    o.set(field, value);
  }
}

// NUL-terminated text within its width, kept only when a file can hold it.
std::string cstr_text(const unsigned char *p, std::size_t width) {
  // The last byte of the width is never read as text. A caller whose field may be full without a
  // terminating zero passes the width plus one, as define_user does for the style file.
  std::size_t n = 0;
  while (n < width - 1 && p[n] != 0) ++n;
  std::string s(reinterpret_cast<const char *>(p), n);
  return file_safe(s) ? s : std::string();
}

// Writes the user's object and then one object for each session, keyed by the user's name and the
// session's name.
void define_user(Ctx &c) {
  using V = VGA_DEF_USER_LAYOUT;
  using U = VGA_USER_ENTRY;
  using S = VGA_USER_SESSION_ENTRY;
  const unsigned char *b = c.b;
  const std::string user = loc<V::user_name>(b);
  const NB_ULONG count = V::num_sessions::get(b);
  // Both refusals come before the first change to the file.
  if (!one_word(user) || count > V::max_sessions) return c.refuse(SIM_SEC_BAD_NAME);
  // The shared define is not used here because it would keep the whole block, sessions included;
  // the user keeps only the fixed part.
  SimObject *o = c.file->find("user", user);
  if (o == nullptr) o = &c.file->add("user", user);
  o->set("definition", hex_of(b, V::size));
  // The definition's fields (entry offsets 44 to 131 are the verb's 44 to 131).
  set_or_drop(*o, "description", cstr_text(U::description::ptr(b), U::description::width));
  set_or_drop(*o, "style_file", cstr_text(U::style_file::ptr(b), U::style_file::width + 1));
  o->set("session_limit", std::to_string(U::session_limit::get(b)));
  o->set("view_rtm", U::view_rtm::get(b) == 1 ? "yes" : "no");
  o->set("send_alerts", U::send_alerts::get(b) == 1 ? "yes" : "no");
  o->set("change_lu", U::change_lu::get(b) == 1 ? "yes" : "no");
  static const char *const kStyles[] = {"restricted", "normal", "advanced", "initial"};
  const NB_UCHAR style = U::change_style::get(b);
  // A style beyond the table is written as "normal".
  o->set("change_style", style < 4 ? kStyles[style] : "normal");
  o->set("group", U::is_group::get(b) == 1 ? "yes" : "no");
  for (NB_ULONG i = 0; i < count; ++i) {
    const unsigned char *s = b + V::session_offset + i * V::session_len;
    const std::string name = loc<S::session_name>(s);
    // A session whose name cannot be one word of a key is skipped, and the others are still taken.
    if (!one_word(name)) continue;
    SimObject *so = c.file->find("session", user + " " + name);
    if (so == nullptr) so = &c.file->add("session", user + " " + name);
    so->set("definition", hex_of(s, V::session_len));
    set_or_drop(*so, "description", cstr_text(S::description::ptr(s), S::description::width));
    // The two session types use different fields, so all of them are cleared first. Otherwise a
    // session changed from one type to the other would keep fields of both.
    for (const char *f : {"lu", "model", "local_lu", "partner_lu", "partner_fq", "mode", "printer"}) so->remove_field(f);
    if (S::emulator_type::get(s) == NAP_5250_SESSION) {
      so->set("type", "5250");
      set_or_drop(*so, "local_lu", loc<S::local_lu_alias>(s));
      const std::string fq = ebc<S::partner_fq_name>(s);
      // The fully qualified partner name goes before the alias, and only one of the two is
      // written.
      if (!fq.empty() && one_word(fq)) {
        so->set("partner_fq", fq);
      } else {
        set_or_drop(*so, "partner_lu", loc<S::partner_lu_alias>(s));
      }
      const std::string mode = ebc<S::mode_name>(s);
      if (one_word(mode)) so->set("mode", mode);
      so->set("printer", S::printer::get(s) == 1 ? "yes" : "no");
    } else {
      so->set("type", "3270");
      const std::string lu = ebc<S::lu_name>(s);
      if (one_word(lu)) so->set("lu", lu);
      if (const char *model = model_word(S::lu_model::get(s))) so->set("model", model);
    }
  }
  c.changed = true;
}

// An RJE workstation: the whole define kept, its fields written out.
void define_rje(Ctx &c) {
  using V = VGA_DEF_RJE_WKSTN_LAYOUT;
  using E = VGA_RJE_WKSTN_ENTRY;  // entry offset = verb offset - 2
  // The list entry's field types are used on the verb's block, so each is reached through the
  // shift below instead of directly.
  const unsigned char *b = c.b;
  const std::string name = loc<V::wkstn_name>(b);
  if (!one_word(name)) return c.refuse(SIM_SEC_BAD_NAME);
  SimObject &o = define(c, "rje", name);
  // The entry's offsets are the verb's less 2.
  auto at = [b](std::size_t entry_off) { return b + entry_off + 2; };
  set_or_drop(o, "description", cstr_text(at(E::description::off), E::description::width));
  set_or_drop(o, "user", local_text(at(E::user_name::off), E::user_name::width));
  set_or_drop(o, "group", local_text(at(E::group_name::off), E::group_name::width));
  const std::string system = local_text(at(E::system_name::off), E::system_name::width);
  set_or_drop(o, "system", file_safe(system) ? system : std::string());
  std::string lus;
  NB_USHORT n = 0;
  // Copied byte by byte because the number need not be aligned in the block.
  std::memcpy(&n, at(E::num_lus::off), 2);
  // The loop stops at the layout's maximum even when the count in the block is higher.
  for (NB_USHORT i = 0; i < n && i < VGA_RJE_MAX_LUS; ++i) {
    // The names are eight bytes each, one after the other, so name i starts 8 * i bytes in.
    const std::string lu = ebcdic_text(at(E::lu_names::off) + 8 * i, 8);
    if (!one_word(lu)) continue;
    if (!lus.empty()) lus += ", ";
    lus += lu;
  }
  set_or_drop(o, "lus", lus);
}

// Applies the verbs whose objects belong to the domain file and not to a node.
void apply_domain_verb(Ctx &c, NB_USHORT opcode) {
  const unsigned char *b = c.b;
  switch (opcode) {
    case NAP_DEFINE_CPIC_SIDE_INFO: {
      // The password goes to the file's secret field (a file that holds one is
      // kept with mode 0600); the kept definition has zeros in its place.
      using E = VGA_CPIC_ENTRY;
      // The field's offset is given within a list entry; taking off the entry's data offset and
      // adding the verb's gives its place in this block.
      const std::size_t pw = VGA_DEF_CPIC_LAYOUT::def_data::off + E::password::off - E::def_data::off;
      std::vector<unsigned char> copy(b, b + c.size);
      const std::string password = local_text(copy.data() + pw, E::password::width);
      std::fill(copy.begin() + static_cast<long>(pw), copy.begin() + static_cast<long>(pw + E::password::width), 0);
      const unsigned char *given = c.b;
      // define encodes whatever c.b points to, so it is pointed at the copy without the password
      // for this one call.
      c.b = copy.data();
      SimObject &o = define(c, "cpic", loc<VGA_DEF_CPIC_LAYOUT::sym_dest_name>(b));
      // This must be undone before returning: copy dies with the case, and apply still reads c.b
      // to make the block for the sinks.
      c.b = given;
      if (password.empty()) {
        o.remove_field("password");
      } else {
        o.set("password", password);
      }
      std::fill(copy.begin(), copy.end(), 0);
      return;
    }
    case NAP_DELETE_CPIC_SIDE_INFO: remove(c, "cpic", loc<VGA_DEL_CPIC_LAYOUT::sym_dest_name>(b)); return;
    case NAP_DEFINE_EMULATOR_USER: define_user(c); return;
    case NAP_DELETE_EMULATOR_USER: {
      using V = VGA_DEL_USER_LAYOUT;
      std::string user = loc<V::user_name>(b);
      if (!exists(c, "user", user)) return c.refuse(SIM_SEC_NO_SUCH_RESOURCE);
      const std::size_t count = std::min<std::size_t>(V::num_sessions::get(b), V::max_sessions);
      // A bit mask of session types: 1 stands for 3270 and 2 for 5250. It matters only when no
      // sessions are named.
      const NB_USHORT mask = V::session_types::get(b);
      // The keys are gathered first and removed after the walk, so the list is not changed while
      // it is read.
      std::vector<std::string> gone;
      for (SimObject *s : c.file->all("session")) {
        std::vector<std::string> w = key_words(s->key);
        // The key is compared by its words, so user "ann" does not match the sessions of "anna".
        if (w.size() != 2 || w[0] != user) continue;
        const unsigned type = s->get("type") == "5250" ? 2 : 1;
        bool named = false;
        for (std::size_t i = 0; i < count; ++i)
          named = named || local_text(b + V::session_offset + i * V::session_len, V::session_len) == w[1];
        // Named sessions go whatever their type. Without names the mask chooses: 2 removes the
        // 5250 sessions, and 0 removes them all.
        if ((count == 0 && (mask == 0 || (mask & type))) || named) gone.push_back(s->key);
      }
      for (const std::string &k : gone) c.file->remove("session", k);
      // The user goes only with an empty list and an empty mask; otherwise the object stays with
      // its remaining sessions.
      if (count == 0 && mask == 0) c.file->remove("user", user);
      c.changed = true;
      return;
    }
    case NAP_DEFINE_RJE_WKSTN: define_rje(c); return;
    case NAP_DELETE_RJE_WKSTN: remove(c, "rje", loc<VGA_DEL_RJE_WKSTN_LAYOUT::wkstn_name>(b)); return;
    default: c.refuse(SIM_SEC_NOT_SERVED); return;
  }
}

// ---------------------------------------------------------------- central logging
void apply_logging_verb(Ctx &c, NB_USHORT opcode) {
  // The logging settings are in the domain file, though the verb is sent to a node. They are
  // changed only through the node that the logger object names.
  SimObject *lg = c.file->find("logger", "");
  if (lg == nullptr) return c.refuse(SIM_SEC_WRONG_TARGET);
  if (lg->get("node") != c.name) {
    // The central logger runs on another node: ask where it is.
    c.result.primary = VGA_RC_STATE_CHECK;
    c.result.secondary = VGA_SEC_LOGGER_AGAIN;
    return;
  }
  const unsigned char *b = c.b;
  if (opcode == VGA_OPC_SET_CENTRAL_LOGGING) {
    lg->set("central_logging", VGA_SET_CENTRAL_LOGGING_LAYOUT::enabled::get(b) == 1 ? "yes" : "no");
  } else {
    using V = VGA_SET_GLOBAL_LOG_TYPE_LAYOUT;
    lg->set("audit", V::audit::get(b) == 1 ? "yes" : "no");
    lg->set("exception", V::exception::get(b) == 1 ? "yes" : "no");
    // The block asks for short records and the file says whether they are verbose, so the sense is
    // turned round: 0 is written as "yes".
    lg->set("audit_verbose", V::succinct_audits::get(b) == 0 ? "yes" : "no");
    lg->set("exception_verbose", V::succinct_exceptions::get(b) == 0 ? "yes" : "no");
  }
  c.changed = true;
}

// ---------------------------------------------------------------- a kind taught by a row
void apply_row(Ctx &c, const DefKind &k, NB_USHORT opcode) {
  // Runs the shared steps for a kind that a row describes: its own refusal check if it has one,
  // then the define or delete, then its follow-up if it has one. An opcode other than the row's
  // define is taken as its delete.
  bool changed = false;
  NB_ULONG refusal = 0;
  NodeCtx n;
  if (c.scope == Scope::node) n = node_ctx(c);
  // Rows of the domain and TP load scopes get a null node, so their functions must not rely on
  // one.
  const NodeCtx *node = c.scope == Scope::node ? &n : nullptr;
  if (k.refuse != nullptr) {
    // The row's check may put another primary code here, such as a state check; if it leaves it
    // alone, the refusal is a parameter check.
    NB_USHORT primary = VGA_RC_PARAMETER_CHECK;
    refusal = k.refuse(*c.file, node, opcode, c.b, c.size, &primary);
    if (refusal != 0) {
      c.result.primary = primary;
      c.result.secondary = refusal;
      return;
    }
  }
  if (opcode == k.define_opcode) {
    refusal = define_object(k, *c.file, node, c.b, c.size, &changed);
  } else {
    refusal = delete_object(k, *c.file, c.b, c.size, &changed);
  }
  // A refusal has to come before the file is touched: c.changed is still false here, and apply
  // puts the old file back only when it is set.
  if (refusal != 0) return c.refuse(refusal);
  if (k.after != nullptr) k.after(*c.file, node, opcode, c.b, c.size);
  c.changed = changed;
}

// ---------------------------------------------------------------- the common path
std::size_t verb_size(NB_USHORT opcode, const unsigned char *b, std::size_t fixed) {
  // The length of the whole block: the fixed part and the variable part that the block itself
  // counts. Session counts are held to the layout's maximum, so a count above it adds no more than
  // a full table would. This length decides how much is stored, and how much is copied to the
  // sinks.
  switch (opcode) {
    case NAP_DEFINE_TP_LOAD_INFO: return fixed + VGA_DEF_TP_LOAD_INFO_LAYOUT::var_length::get(b);
    case NAP_DEFINE_TN3270_ACCESS:
      return fixed + VGA_DEF_TN_ACCESS_LAYOUT::session_len *
                         std::min<std::size_t>(VGA_DEF_TN_ACCESS_LAYOUT::num_sessions::get(b),
                                               VGA_DEF_TN_ACCESS_LAYOUT::max_sessions);
    case NAP_DELETE_TN3270_ACCESS:
      return fixed + VGA_DEL_TN_ACCESS_LAYOUT::session_len *
                         std::min<std::size_t>(VGA_DEL_TN_ACCESS_LAYOUT::num_sessions::get(b),
                                               VGA_DEL_TN_ACCESS_LAYOUT::max_sessions);
    case NAP_DEFINE_EMULATOR_USER:
      return fixed + VGA_DEF_USER_LAYOUT::session_len *
                         std::min<std::size_t>(VGA_DEF_USER_LAYOUT::num_sessions::get(b),
                                               VGA_DEF_USER_LAYOUT::max_sessions);
    default: return fixed;
  }
}

// The configuration sinks of a target of that kind and name, but those of
// the tool that made the change (exclude: its callback; null: none).
int copy_to_sinks(Engine &e, TargetKind kind, const std::string &name, const std::vector<unsigned char> &block,
                  NOF_CALLBACK exclude) {
  // Sinks for node changes are found by the engine. The loop below serves the domain and TP load
  // targets, and returns how many copies it queued.
  if (kind == TargetKind::node) return e.copy_to_config_sinks(name, block, exclude);
  int count = 0;
  for (const Sink &s : e.sinks) {
    if (s.opcode != NAP_CONFIG_INDICATION || (exclude != nullptr && s.callback == exclude)) continue;
    Target *t = e.target(s.target);
    // A sink on a lost target gets nothing. For TP load information the name must match as well,
    // whereas every domain target receives each domain change.
    if (t == nullptr || t->lost || t->kind != kind || (kind == TargetKind::tp_load && t->name != name)) continue;
    Event ev;
    // Marks the event as an indication and not the answer to a request; for the same reason the
    // request carries no control block of a caller.
    ev.is_answer = false;
    NB_USHORT opcode = 0;
    std::memcpy(&opcode, block.data(), 2);
    ev.request = Request{s.target, nullptr, s.callback, s.correlator, opcode};
    ev.block = block;
    e.pending.push_back(std::move(ev));
    ++count;
  }
  // The engine is woken once for all copies, and not at all when there are none.
  if (count) e.kick();
  return count;
}

bool read_only(Engine &e) { return sim_read_only(e); }

// The path of every definition verb: find the target, check that its kind suits the verb, refuse a
// read-only domain, choose the file, apply the change, save it and tell the sinks. Each check
// returns before the file is touched. The block must be as long as its own counts say, since it is
// read to that length.
Applied apply(Engine &e, NB_ULONG target_handle, void *vcb, NOF_CALLBACK exclude, std::size_t fixed) {
  Applied none;
  const NB_USHORT opcode = static_cast<VERB_CONTROL_BLOCK *>(vcb)->opcode;
  Target *t = e.target(target_handle);
  if (t == nullptr || !e.domain.loaded) {
    none.primary = VGA_RC_PARAMETER_CHECK;
    none.secondary = SIM_SEC_WRONG_TARGET;
    return none;
  }
  // A verb taught by a row takes its scope from the row. The opcode lists below serve only the
  // verbs without one.
  const DefKind *row = definition_kind_of_verb(opcode);
  const bool domain_verb = row ? row->scope == DefScope::domain
                               : opcode == NAP_DEFINE_CPIC_SIDE_INFO || opcode == NAP_DELETE_CPIC_SIDE_INFO ||
                                     opcode == NAP_DEFINE_EMULATOR_USER || opcode == NAP_DELETE_EMULATOR_USER ||
                                     opcode == NAP_DEFINE_RJE_WKSTN || opcode == NAP_DELETE_RJE_WKSTN;
  const bool logging_verb = !row && (opcode == VGA_OPC_SET_CENTRAL_LOGGING || opcode == VGA_OPC_SET_GLOBAL_LOG_TYPE);
  const bool tp_load_verb = row ? row->scope == DefScope::tp_load
                                : opcode == NAP_DEFINE_TP_LOAD_INFO || opcode == NAP_DELETE_TP_LOAD_INFO;
  // Logging verbs count as node verbs here, as they are sent to a node's target, although the file
  // they change is the domain's.
  const TargetKind want = domain_verb ? TargetKind::domain_config : tp_load_verb ? TargetKind::tp_load : TargetKind::node;
  if (t->kind != want) {
    none.primary = VGA_RC_PARAMETER_CHECK;
    none.secondary = SIM_SEC_WRONG_TARGET;
    return none;
  }
  if (read_only(e)) {
    none.primary = VGA_RC_PARAMETER_CHECK;
    none.secondary = VGA_SEC_READ_ONLY_REFUSED;
    return none;
  }
  Ctx c{e, domain_verb ? Scope::domain : tp_load_verb ? Scope::tp_load : Scope::node, t->name, nullptr,
        static_cast<const unsigned char *>(vcb), 0, Applied{}};
  // SIZE_MAX sets no limit from the caller's side, as the length of the program's block is not
  // known here; apply_as_other passes the real one.
  c.size = row ? definition_block_size(*row, opcode, c.b, SIZE_MAX) : verb_size(opcode, c.b, fixed);
  if (domain_verb || logging_verb) {
    c.file = &e.domain.domain;
  } else if (tp_load_verb) {
    // Looked up with find, as the index operator would add an empty file for an unknown name.
    auto it = e.domain.tpload.find(t->name);
    c.file = it == e.domain.tpload.end() ? nullptr : &it->second;
  } else {
    c.file = e.domain.node_file(t->name);
    // An unconfigured node takes its definition and nothing else.
    if (c.file && !node_configured(e, t->name) && opcode != NAP_DEFINE_NODE) c.file = nullptr;
  }
  if (c.file == nullptr) {
    none.primary = VGA_RC_STATE_CHECK;
    none.secondary = VGA_SEC_UNCONFIGURED;
    return none;
  }
  // A change is kept only once it is saved: the file as it was comes back
  // when the verb is refused or its save fails.
  SimFile kept = *c.file;
  // The order matters: a verb with a row is served by it even if a case for the same opcode exists
  // below.
  if (row)
    apply_row(c, *row, opcode);
  else if (logging_verb)
    apply_logging_verb(c, opcode);
  else if (domain_verb)
    apply_domain_verb(c, opcode);
  else if (tp_load_verb)
    apply_tp_load_verb(c, opcode);
  else
    apply_node_verb(c, opcode);
  if (c.result.primary != NAP_OK) {
    // Only a file that was changed needs the old one back; a refusal made before any change leaves
    // it as it is.
    if (c.changed) *c.file = std::move(kept);
    return c.result;
  }
  // Not every success changes something. In that case the save is skipped, but the sinks below
  // still get their copy.
  if (c.changed && !e.save(*c.file)) {
    *c.file = std::move(kept);
    c.result.primary = VGA_RC_UNSUCCESSFUL;
    c.result.secondary = SIM_SEC_NOT_SAVED;
    return c.result;
  }
  // The indication's return code goes into a copy, so the caller's block is left for its own
  // result. It is sent only after the save, so no administrator hears of a change that was not
  // kept.
  std::vector<unsigned char> copy(c.b, c.b + c.size);
  set_rc(copy.data(), NAP_INDICATION, 0);
  copy_to_sinks(e, want, t->name, copy, exclude);
  return c.result;
}

// Every verb served here, with the size of its layout's fixed part.
struct Served {
  NB_USHORT opcode;
  std::size_t size;
};
// The size here is the least a block must have; verb_size adds the variable part for the opcodes
// that carry one. Verbs taught by rows are not listed, as they are registered from the rows.
const Served kServed[] = {
    {NAP_DEFINE_INTERNAL_PU, VGA_DEF_INTERNAL_PU_LAYOUT::size},
    {NAP_DELETE_INTERNAL_PU, VGA_DEL_NAME8_LAYOUT::size},
    {NAP_DEFINE_COS, VGA_DEF_COS_LAYOUT::size},
    {NAP_DELETE_COS, VGA_DEL_NAME8_LAYOUT::size},
    {NAP_DEFINE_LU_0_TO_3, VGA_DEF_LU03_LAYOUT::size},
    {NAP_DEFINE_LU_0_TO_3_RANGE, VGA_DEF_LU03_RANGE_LAYOUT::size},
    {NAP_DELETE_LU_0_TO_3, VGA_DEL_NAME8_LAYOUT::size},
    {NAP_DELETE_LU_0_TO_3_RANGE, VGA_DEL_LU03_RANGE_LAYOUT::size},
    {NAP_DEFINE_LU_POOL, VGA_DEF_LU_POOL_LAYOUT::size},
    {NAP_DELETE_LU_POOL, VGA_DEL_LU_POOL_LAYOUT::size},
    {NAP_DEFINE_DOWNSTREAM_LU, VGA_DEF_DOWN_LU_LAYOUT::size},
    {NAP_DEFINE_DOWNSTREAM_LU_RANGE, VGA_DEF_DOWN_LU_RANGE_LAYOUT::size},
    {NAP_DELETE_DOWNSTREAM_LU, VGA_DEL_NAME8_LAYOUT::size},
    {NAP_DELETE_DOWNSTREAM_LU_RANGE, VGA_DEL_DOWN_LU_RANGE_LAYOUT::size},
    {NAP_DEFINE_LOCAL_LU, VGA_DEF_LOCAL_LU_LAYOUT::size},
    {NAP_DELETE_LOCAL_LU, VGA_DEL_NAME8_LAYOUT::size},
    {NAP_DEFINE_EXTRA_DATA, VGA_DEF_EXTRA_DATA_LAYOUT::size},
    {NAP_DELETE_EXTRA_DATA, VGA_DEL_EXTRA_DATA_LAYOUT::size},
    {NAP_DEFINE_PRIMARY_LINE, VGA_DEF_PRIMARY_LINE_LAYOUT::size},
    {NAP_DELETE_PRIMARY_LINE, VGA_DEL_PRIMARY_LINE_LAYOUT::size},
    {NAP_DEFINE_PRIMARY_LU0, VGA_DEF_PRIMARY_LU0_LAYOUT::size},
    {NAP_DELETE_PRIMARY_LU0, VGA_DEL_NAME8_LAYOUT::size},
    {NAP_DEFINE_PARTNER_LU, VGA_DEF_PARTNER_LU_LAYOUT::size},
    {NAP_DELETE_PARTNER_LU, VGA_DEL_PARTNER_LU_LAYOUT::size},
    {NAP_DEFINE_MODE, VGA_DEF_MODE_LAYOUT::size},
    {NAP_DELETE_MODE, VGA_DEL_NAME8_LAYOUT::size},
    {NAP_DEFINE_LU62_TIMEOUT, VGA_DEF_LU62_TIMEOUT_LAYOUT::size},
    {NAP_DELETE_LU62_TIMEOUT, VGA_DEL_LU62_TIMEOUT_LAYOUT::size},
    {NAP_DEFINE_DEFAULTS, VGA_DEF_DEFAULTS_LAYOUT::size},
    {NAP_DEFINE_TP, VGA_DEF_TP_LAYOUT::size},
    {NAP_DELETE_TP, VGA_DEL_TP_LAYOUT::size},
    {NAP_DEFINE_TP_LOAD_INFO, VGA_DEF_TP_LOAD_INFO_LAYOUT::size},
    {NAP_DELETE_TP_LOAD_INFO, VGA_DEL_TP_LOAD_INFO_LAYOUT::size},
    {NAP_DEFINE_TN3270_ACCESS, VGA_DEF_TN_ACCESS_LAYOUT::size},
    {NAP_DELETE_TN3270_ACCESS, VGA_DEL_TN_ACCESS_LAYOUT::size},
    {NAP_DEFINE_TN3270_ASSOCIATION, VGA_DEF_TN_ASSOC_LAYOUT::size},
    {NAP_DELETE_TN3270_ASSOCIATION, VGA_DEL_TN_ASSOC_LAYOUT::size},
    {NAP_DEFINE_TN_REDIRECT, VGA_DEF_TN_REDIRECT_LAYOUT::size},
    {NAP_DELETE_TN_REDIRECT, VGA_DEL_TN_REDIRECT_LAYOUT::size},
    {NAP_DEFINE_TN3270_DEFAULTS, VGA_DEF_TN_DEFAULTS_LAYOUT::size},
    {NAP_DEFINE_TN3270_SSL_LDAP, VGA_DEF_TN_SSL_LDAP_LAYOUT::size},
    {NAP_DEFINE_TN3270_SLP, VGA_DEF_TN_SLP_LAYOUT::size},
    {NAP_DEFINE_TN3270_EXPRESS_LOGON, VGA_DEF_TN_EXPRESS_LOGON_LAYOUT::size},
    {NAP_DEFINE_MISTRA_APPCIP_DEFAULTS, VGA_DEF_MISTRA_DEFAULTS_LAYOUT::size},
    {NAP_DELETE_MISTRA_APPCIP_DEFAULTS, VGA_DEL_MISTRA_DEFAULTS_SIZE},
    {VGA_OPC_SET_TRACE_TYPE, VGA_SET_TRACE_TYPE_LAYOUT::size},
    {VGA_OPC_SET_CS_TRACE, VGA_SET_CS_TRACE_LAYOUT::size},
    {VGA_OPC_SET_BACK_CS_TRACE, VGA_SET_BACK_CS_TRACE_LAYOUT::size},
    {VGA_OPC_SET_TN_SERVER_TRACE, VGA_SET_LEVEL_TRACE_LAYOUT::size},
    {VGA_OPC_SET_TN3270_SLP_TRACE, VGA_SET_LEVEL_TRACE_LAYOUT::size},
    {VGA_OPC_ADD_DLC_TRACE, VGA_DLC_TRACE_LAYOUT::size},
    {VGA_OPC_REMOVE_DLC_TRACE, VGA_DLC_TRACE_LAYOUT::size},
    {NAP_DEFINE_CPIC_SIDE_INFO, VGA_DEF_CPIC_LAYOUT::size},
    {NAP_DELETE_CPIC_SIDE_INFO, VGA_DEL_CPIC_LAYOUT::size},
    {NAP_DEFINE_EMULATOR_USER, VGA_DEF_USER_LAYOUT::size},
    {NAP_DELETE_EMULATOR_USER, VGA_DEL_USER_LAYOUT::size},
    {NAP_DEFINE_RJE_WKSTN, VGA_DEF_RJE_WKSTN_LAYOUT::size},
    {NAP_DEFINE_NODE, VGA_DEF_NODE_LAYOUT::size},
    {VGA_OPC_SET_CENTRAL_LOGGING, VGA_SET_CENTRAL_LOGGING_LAYOUT::size},
    {VGA_OPC_SET_GLOBAL_LOG_TYPE, VGA_SET_GLOBAL_LOG_TYPE_LAYOUT::size},
    {NAP_DELETE_RJE_WKSTN, VGA_DEL_RJE_WKSTN_LAYOUT::size},
};

}  // namespace

// The handler for all verbs of this kind. The size a verb was registered with becomes the fixed
// part, and the result is written into the caller's own block. The caller's callback is passed on
// so that its own sinks are not told of its own change.
void handle_definition_verb(Engine &e, Request &r) {
  auto it = e.verbs.find(r.opcode);
  const std::size_t fixed = it == e.verbs.end() ? VGA_VCB_OWN_FIELDS : it->second.size;
  Applied a = apply(e, r.target, r.vcb, r.callback, fixed);
  set_rc(r.vcb, a.primary, a.secondary);
}

// Copies len bytes of the kept define, from verb_off on, over a list entry at entry_off. With an
// offset of 20 and a length of 4 the field needs at least 48 digits, and digits 40 to 47 are read.
// The entry stays as it is when there is no definition, when it is too short or when it belongs to
// another verb.
void overlay_definition(const SimObject &o, NB_USHORT opcode, unsigned char *entry, std::size_t entry_off,
                        std::size_t verb_off, std::size_t len) {
  const std::string *hex = o.field("definition");
  if (hex == nullptr || hex->size() < 2 * (verb_off + len)) return;
  // The first four digits are the opcode, low byte first. An object may have been defined by
  // another verb with another layout, whose offsets would not fit.
  const unsigned stored = hex_byte(hex->substr(0, 2), 0) | (hex_byte(hex->substr(2, 2), 0) << 8);
  if (stored != opcode) return;
  for (std::size_t i = 0; i < len; ++i) {
    const std::string two = hex->substr(2 * (verb_off + i), 2);
    // The byte already in the entry is passed as the fallback for digits that cannot be read.
    entry[entry_off + i] = hex_byte(two, entry[entry_off + i]);
  }
}

// Gives the whole kept block back as bytes. An empty result means that there is none to use: no
// field, fewer than two bytes, an odd number of digits or another verb's opcode.
std::vector<unsigned char> stored_definition_block(const SimObject &o, NB_USHORT opcode) {
  std::vector<unsigned char> out;
  const std::string *hex = o.field("definition");
  if (hex == nullptr || hex->size() < 4 || hex->size() % 2 != 0) return out;
  out.reserve(hex->size() / 2);
  for (std::size_t i = 0; i < hex->size(); i += 2) out.push_back(hex_byte(hex->substr(i, 2), 0));
  if ((out[0] | (out[1] << 8)) != opcode) out.clear();
  return out;
}

// Makes one word of a file key from a 64-byte TP name. A name of printable characters without
// blanks is used as text. Any other is written as X'...' from its raw EBCDIC bytes, without the
// trailing blanks: bytes 06 F1 and then blanks give X'06f1'. A name of nothing but blanks gives
// X''.
std::string tp_key_word(const unsigned char *tp_name) {
  std::string text = ebcdic_text(tp_name, 64);
  bool printable = !text.empty();
  // A blank inside the name fails this test too, as it would split the key into two words.
  for (char ch : text) printable = printable && ch > ' ' && ch < 0x7F;
  if (printable) return text;
  std::size_t last = 0;
  for (std::size_t i = 0; i < 64; ++i) {
    // 0x40 is the EBCDIC blank, so last ends up just behind the last byte that is not one.
    if (tp_name[i] != 0x40) last = i + 1;
  }
  return "X'" + hex_of(tp_name, last) + "'";
}

// The reverse of tp_key_word: fills the 64-byte field from a key. The hexadecimal form is put over
// a field of EBCDIC blanks, which restores the padding that was cut off; other words are converted
// as text.
void tp_name_from_key(unsigned char *tp_name, const std::string &word) {
  // At least three characters are needed, since in "X'" alone the opening quote would pass for the
  // closing one.
  if (word.size() >= 3 && word.compare(0, 2, "X'") == 0 && word.back() == '\'') {
    std::memset(tp_name, 0x40, 64);
    const std::string digits = word.substr(2, word.size() - 3);
    // Stops at the 64th byte and leaves out a single last digit; a pair that is not hexadecimal
    // becomes a blank.
    for (std::size_t i = 0; i + 1 < digits.size() && i / 2 < 64; i += 2) tp_name[i / 2] = hex_byte(digits.substr(i, 2), 0x40);
    return;
  }
  put_ebcdic(tp_name, 64, word);
}

// A TP load-information define is as long as its fixed part and the LTV
// bytes it counts at 266, exactly.
std::size_t tp_load_define_size(const void *vcb) {
  return VGA_DEF_TP_LOAD_INFO_LAYOUT::size +
         VGA_DEF_TP_LOAD_INFO_LAYOUT::var_length::get(static_cast<const unsigned char *>(vcb));
}

// A user define is its fixed part and the sessions it counts (at most 256).
std::size_t user_define_size(const void *vcb) {
  const unsigned char *b = static_cast<const unsigned char *>(vcb);
  return verb_size(NAP_DEFINE_EMULATOR_USER, b, VGA_DEF_USER_LAYOUT::size);
}

// Makes the definition verbs known to the engine: first those of the table, then the kinds taught
// by rows.
void register_definition_verbs() {
  for (const Served &s : kServed) register_verb(s.opcode, s.size, handle_definition_verb);
  // This verb and the emulator user's are in the table too. Here they are given a function that
  // works out the length of the whole block from its counts, since the fixed size would cut off
  // the entries.
  register_sized_verb(NAP_DEFINE_TP_LOAD_INFO, VGA_DEF_TP_LOAD_INFO_LAYOUT::size, handle_definition_verb,
                      tp_load_define_size);
  register_sized_verb(NAP_DEFINE_EMULATOR_USER, VGA_DEF_USER_LAYOUT::size, handle_definition_verb, user_define_size);
  std::size_t count = 0;
  const DefKind *const *taught = definition_rows(&count);
  for (std::size_t i = 0; i < count; ++i) teach_definition_kind(taught[i]);
}

// Applies a block as if another administrator had sent it, so the program under test sees the
// change as an indication. It returns true only when the verb succeeded. The codes are written
// only once the verb was tried: for a short block or an opcode that is not served here they keep
// what the caller put in.
bool apply_as_other(const std::string &target_name, int file_role, const std::vector<unsigned char> &block,
                    NB_USHORT *primary, NB_ULONG *secondary) {
  Engine &e = loaded_engine();
  sim_follow_other_program(e);
  if (block.size() < VGA_VCB_OWN_FIELDS) return false;
  NB_USHORT opcode = 0;
  std::memcpy(&opcode, block.data(), 2);
  auto it = e.verbs.find(opcode);
  // Comparing the handler keeps out verbs that are registered for something else, such as queries.
  if (it == e.verbs.end() || it->second.handler != handle_definition_verb) return false;
  // The block is applied from a copy at least as long as its layout.
  std::vector<unsigned char> copy = block;
  // A test may give only the first bytes of a verb; the rest is filled with zeros.
  if (copy.size() < it->second.size) copy.resize(it->second.size, 0);
  const DefKind *row = definition_kind_of_verb(opcode);
  // Worked out after the first filling, because the counts are read from the fixed part of the
  // block.
  const std::size_t whole = row ? definition_block_size(*row, opcode, copy.data(), copy.size())
                                : verb_size(opcode, copy.data(), it->second.size);
  // The counts may promise more entries than the test gave. apply reads the block to this length,
  // so it is filled up with zeros.
  if (copy.size() < whole) copy.resize(whole, 0);
  NB_ULONG handle_of = target_of(target_name, file_role);
  // No program has such a target open, so one is opened. Role 1 is the domain and role 6 TP load
  // information; any other role is taken as a node.
  if (handle_of == 0) {
    TargetKind kind = file_role == 1 ? TargetKind::domain_config : file_role == 6 ? TargetKind::tp_load : TargetKind::node;
    handle_of = e.open_target(kind, target_name);
  }
  // No callback is excluded, so every sink of the target is told, those of the program under test
  // included.
  Applied a = apply(e, handle_of, copy.data(), nullptr, it->second.size);
  if (primary) *primary = a.primary;
  if (secondary) *secondary = a.secondary;
  return a.primary == NAP_OK;
}

}  // namespace nofsim
