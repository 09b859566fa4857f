// The rows of a node's connectivity definitions (simdefkind.h): DLCs,
// ports, connection networks with their ports and DSPU templates with their
// LU ranges.  Beyond the rows' own rules their node keeps the specific data
// of a DLC or port after the fixed part, refuses changes of an active DLC
// or port, a second DLC on an adapter and one port too many on an adapter
// that takes one, writes a DLC's type as a word, and takes a deleted port's
// places in connection networks along.
//
// The lists are served by procedures of their own (the entries carry the
// variable data, states and defaults of objects written by hand), formed
// as the rows keep the objects: the kept definition first, then what the
// readable fields say.
//
//   dlc <name>                     type, adapter, lan_type, initially_active, state
//   port <name>                    dlc, number, description, mac, sap, template, ...
//   cn <NETID.NAME>                tg_chars; its ports: cn_port <NETID.NAME> <port>
//   dspu_template <name>           description, max_instance;
//                                  its ranges: dspu_range <template> <first LU> (last, host_lu, timeout, logon)
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "nof/vgavcbdc.h"
#include "nof/vgavcbqc.h"
#include "platform/nof/simdefkind.h"

namespace nofsim {

namespace {

typedef std::vector<unsigned char> Bytes;

// The secondary return codes with which a node refuses a change of an
// active resource (primary 0x0200): a port, a DLC.
constexpr NB_ULONG kPortActive = 0x6A100000u;
constexpr NB_ULONG kDlcActive = 0x0E100000u;

std::size_t round4(std::size_t n) { return (n + 3) & ~static_cast<std::size_t>(3); }

unsigned u16_at(const Bytes &b, std::size_t off) {
  return off + 2 <= b.size() ? VU16<0>::get(b.data() + off) : 0;
}
unsigned long u32_at(const Bytes &b, std::size_t off) {
  return off + 4 <= b.size() ? VU32<0>::get(b.data() + off) : 0;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The block an object's define kept (its "definition"), when it is one of
// that opcode; empty otherwise.
Bytes kept_definition(const SimObject &o, NB_USHORT opcode) {
  Bytes out;
  const std::string *hex = o.field("definition");
  if (hex == nullptr) return out;
  int high = -1;
  for (char c : *hex) {
    const int d = hex_digit(c);
    if (d < 0) continue;
    if (high < 0) {
      high = d;
    } else {
      out.push_back(static_cast<unsigned char>(high * 16 + d));
      high = -1;
    }
  }
  if (out.size() < 2 || VU16<0>::get(out.data()) != opcode) out.clear();
  return out;
}

// Copies bytes of a kept definition into an entry, as far as both reach.
void copy_kept(unsigned char *entry, std::size_t entry_size, std::size_t entry_off, const Bytes &kept,
               std::size_t def_off, std::size_t len) {
  if (def_off >= kept.size() || entry_off >= entry_size) return;
  len = std::min({len, kept.size() - def_off, entry_size - entry_off});
  std::memcpy(entry + entry_off, kept.data() + def_off, len);
}

bool want_detail(const void *vcb) { return (vga_list_head(vcb)->list_options & NAP_DETAIL) != 0; }

// ================================================================ DLC
using DlcDef = VGA_DEF_DLC_LAYOUT;
using DlcEntry = VGA_DLC_DETAIL_ENTRY;
using Del8 = VGA_DEL_NAME8_LAYOUT;

// The DLC-specific data of a define, from its offset 84: the implementation
// type (16-bit), the card type (32-bit at +4), the adapter number (32-bit
// at +8), the LAN type of an Ethernet DLC (16-bit at +36 for implementation
// type 6, a byte at +38 for type 11).
constexpr std::size_t kImplOff = 84, kCardOff = 88, kAdapterOff = 92, kLanTypeOff = 120, kLanByteOff = 122;

constexpr const char *kStateWords = "inactive active starting stopping";
constexpr const char *kDlcTypeWords = "sdlc qllc token_ring ethernet ip mpc fddi frame_relay channel mpc_plus";

constexpr DefField kDlcFields[] = {
    {"name", 0, DefCode::name, 8, DlcDef::dlc_name::off, Del8::name::off, DlcEntry::dlc_name::off, 0, nullptr,
     nullptr},
    {"initially_active", -1, DefCode::flag, 1, 52, kDefNone, DlcEntry::initially_active::off, 0, nullptr, nullptr},
    // From the DLC-specific data and the DLC type (dlc_after).
    {"type", -1, DefCode::word, 1, kDefNone, kDefNone, kDefNone, 0, nullptr, nullptr, kDlcTypeWords},
    {"adapter", -1, DefCode::num, 4, kDefNone, kDefNone, kDefNone, 0, nullptr, nullptr},
    {"lan_type", -1, DefCode::num, 2, kDefNone, kDefNone, kDefNone, 0, nullptr, nullptr},
    // What the node keeps: its state (start and stop DLC change it).
    {"state", -1, DefCode::word, 1, kDefNone, kDefNone, kDefNone, 0, nullptr, nullptr, kStateWords},
};

// The word of a DLC type byte.
const char *dlc_type_word(NB_UCHAR type) {
  switch (type) {
    case 0: return "sdlc";
    case 1: return "qllc";
    case 2: return "token_ring";
    case 6: return "fddi";
    case 7: return "ethernet";
    case 8: return "frame_relay";
    case 11: return "channel";
    case 15: return "ip";
    case 129: return "mpc";
    case 130: return "mpc_plus";
    default: return nullptr;
  }
}

// What names a DLC's adapter: its implementation type, card type and number.
struct Adapter {
  unsigned impl;
  unsigned long card;
  unsigned long number;
  bool operator==(const Adapter &o) const { return impl == o.impl && card == o.card && number == o.number; }
};

Adapter adapter_of_block(const unsigned char *b, std::size_t size) {
  Adapter a{0, 0, 0};
  if (size >= kAdapterOff + 4) {
    a.impl = VU16<kImplOff>::get(b);
    a.card = VU32<kCardOff>::get(b);
    a.number = VU32<kAdapterOff>::get(b);
  }
  return a;
}

Adapter adapter_of(const SimObject &dlc) {
  const Bytes kept = kept_definition(dlc, NAP_DEFINE_DLC);
  if (kept.size() >= kAdapterOff + 4) return adapter_of_block(kept.data(), kept.size());
  const DlcKind &k = dlc_kind(&dlc);
  return Adapter{k.implementation_type, k.card_type, static_cast<unsigned long>(field_num(dlc, "adapter", 0))};
}

// The most ports an adapter of a DLC takes (0: no limit).
NB_USHORT max_ports_of(const SimObject &dlc) {
  const Bytes kept = kept_definition(dlc, NAP_DEFINE_DLC);
  if (kept.size() > DlcDef::dlc_type::off) {
    if (const DlcKind *k = dlc_kind_of_type(kept[DlcDef::dlc_type::off])) return k->max_ports;
  }
  return dlc_kind(&dlc).max_ports;
}

bool active(const NodeCtx *node, const SimObject &o, bool running) {
  return node != nullptr && resource_state(*node, o, running) != VGA_RES_INACTIVE;
}

}  // namespace

// IP DLCs told apart by their UDP ports (simdefrows_ip.cpp).
bool ip_dlcs_apart(const unsigned char *block, std::size_t size, const SimObject &other);

namespace {

NB_ULONG dlc_refuse(const SimFile &file, const NodeCtx *node, NB_USHORT opcode, const unsigned char *b,
                    std::size_t size, NB_USHORT *primary) {
  const std::string name = get_text(b + DlcDef::dlc_name::off, DlcDef::dlc_name::width);
  const SimObject *o = file.find("dlc", name);
  const bool running = node != nullptr && node->running;
  if (o != nullptr && active(node, *o, running)) {
    *primary = VGA_RC_STATE_CHECK;
    return kDlcActive;
  }
  if (opcode != NAP_DEFINE_DLC) return 0;
  // A new DLC has no state from a DLC of that name before it.
  if (o == nullptr && node != nullptr) forget_live_state(node->name, "dlc", name);
  // One DLC to an adapter of a card.
  const Adapter want = adapter_of_block(b, size);
  for (const SimObject &d : file.objects) {
    if (d.kind != "dlc" || d.key == name) continue;
    if (adapter_of(d) == want && !ip_dlcs_apart(b, size, d)) return SIM_SEC_ADAPTER_IN_USE;
  }
  return 0;
}

// The places in connection networks of ports that have gone.
void drop_lost_places(SimFile &file) {
  std::vector<std::string> lost;
  for (const SimObject &o : file.objects) {
    if (o.kind != "cn_port") continue;
    const std::vector<std::string> w = key_words(o.key);
    if (w.size() == 2 && file.find("port", w[1]) == nullptr) lost.push_back(o.key);
  }
  for (const std::string &key : lost) file.remove("cn_port", key);
}

void dlc_after(SimFile &file, const NodeCtx *node, NB_USHORT opcode, const unsigned char *b, std::size_t size) {
  const std::string name = get_text(b + DlcDef::dlc_name::off, DlcDef::dlc_name::width);
  if (opcode != NAP_DEFINE_DLC) {
    // Its ports went with it, and their places.
    if (node != nullptr) forget_live_state(node->name, "dlc", name);
    drop_lost_places(file);
    return;
  }
  SimObject *found = file.find("dlc", name);
  if (found == nullptr) return;
  SimObject &o = *found;
  if (const char *word = dlc_type_word(b[DlcDef::dlc_type::off])) {
    o.set("type", word);
  } else {
    o.remove_field("type");
  }
  const Adapter a = adapter_of_block(b, size);
  o.set("adapter", std::to_string(a.number));
  if (a.impl == 6 && size >= kLanTypeOff + 2) {
    o.set("lan_type", std::to_string(VU16<kLanTypeOff>::get(b)));
  } else if (a.impl == 11 && size > kLanByteOff) {
    o.set("lan_type", std::to_string(b[kLanByteOff]));
  } else {
    o.remove_field("lan_type");
  }
}

// The DLC-specific data of a DLC written by hand: as its kind has it.
void put_dlc_data(unsigned char *b, const DlcKind &k, const SimObject &o) {
  typedef DlcEntry E;
  E::implementation_type::set(b, k.implementation_type);
  E::card_type::set(b, k.card_type);
  E::adapter_number::set(b, static_cast<NB_ULONG>(field_num(o, "adapter", 0)));
  switch (k.implementation_type) {
    case 1:
      E::specific_word_36::set(b, 4);
      E::specific_byte_38::set(b, 1);
      E::sdlc_word_40::set(b, 44);
      E::sdlc_word_44::set(b, 44);
      E::sdlc_max_ports::set(b, 256);
      break;
    case 5:
      E::specific_word_36::set(b, 5);
      break;
    case 6:
      E::lan_type::set(b, static_cast<NB_USHORT>(field_num(o, "lan_type", 61)));
      break;
    case 20: {
      unsigned char *ports = E::ip_udp_ports::ptr(b);
      for (int i = 0; i < 5; ++i) VU16<0>::set(ports + 2 * i, static_cast<NB_USHORT>(12000 + i));
      static const unsigned char priorities[5] = {6, 6, 4, 2, 1};
      E::ip_priorities::set(b, priorities);
      break;
    }
    default:
      break;
  }
}

void serve_dlc(Engine &e, Request &r) {
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  const bool detail = want_detail(r.vcb);
  std::vector<SimEntry> list;
  for (const SimObject *o : objects_of(n.file, "dlc")) {
    const DlcKind &k = dlc_kind(o);
    const Bytes kept = kept_definition(*o, NAP_DEFINE_DLC);
    const NB_UCHAR state = resource_state(n, *o, n.running);
    SimEntry en;
    if (!detail) {
      typedef VGA_DLC_SUMMARY_ENTRY E;
      en.bytes = new_entry(E::size);
      unsigned char *b = en.bytes.data();
      set_name<E::dlc_name>(b, o->key);
      E::dlc_type::set(b, kept.size() > DlcDef::dlc_type::off ? kept[DlcDef::dlc_type::off] : k.dlc_type);
      E::state::set(b, state);
      en.key = key_of(en.bytes, E::dlc_name::off, E::dlc_name::width);
      list.push_back(en);
      continue;
    }
    typedef DlcEntry E;
    const std::size_t length = kept.size() >= DlcDef::size ? u16_at(kept, DlcDef::dlc_data_length::off) : k.data_length;
    en.bytes = new_entry(VGA_DLC_FIXED_SIZE + round4(length));
    unsigned char *b = en.bytes.data();
    if (!kept.empty()) {
      // What the define carried: its head from offset 20 and its specific data.
      copy_kept(b, en.bytes.size(), E::def_data::off, kept, DlcDef::def_data::off, E::def_data::width);
      copy_kept(b, en.bytes.size(), VGA_DLC_FIXED_SIZE, kept, DlcDef::var_offset, length);
    } else {
      E::dlc_type::set(b, k.dlc_type);
      E::negotiable_ls::set(b, 1);
      E::dlc_variant::set(b, k.variant);
      E::dlc_data_length::set(b, k.data_length);
      put_dlc_data(b, k, *o);
    }
    set_name<E::dlc_name>(b, o->key);
    E::state::set(b, state);
    E::initially_active::set(b, field_yes(*o, "initially_active") ? 1 : 0);
    if (o->field("adapter")) E::adapter_number::set(b, static_cast<NB_ULONG>(field_num(*o, "adapter", 0)));
    if (o->field("lan_type")) {
      if (E::implementation_type::get(b) == 6) E::lan_type::set(b, static_cast<NB_USHORT>(field_num(*o, "lan_type")));
      if (E::implementation_type::get(b) == 11 && en.bytes.size() > E::specific_byte_38::off)
        E::specific_byte_38::set(b, static_cast<NB_UCHAR>(field_num(*o, "lan_type")));
    }
    en.key = key_of(en.bytes, E::dlc_name::off, E::dlc_name::width);
    list.push_back(en);
  }
  sort_entries(&list);
  serve_list(r.vcb, list, VGA_QUERY_DLC_LAYOUT::dlc_name::off, VGA_QUERY_DLC_LAYOUT::dlc_name::width);
}

// ================================================================ port
using PortDef = VGA_DEF_PORT_LAYOUT;
using PortEntry = VGA_PORT_ENTRY;

// Offsets of the define that the port's fields and the node's checks read.
constexpr std::size_t kPortNumberOff = 84, kAddressOff = 140, kAddressLen = 7;

constexpr long kPortTypeValues[] = {1, 2};

constexpr DefField kPortFields[] = {
    {"name", 0, DefCode::name, 8, PortDef::port_name::off, Del8::name::off, PortEntry::port_name::off, 0, nullptr,
     nullptr},
    {"dlc", -1, DefCode::name, 8, PortDef::dlc_name::off, kDefNone, PortEntry::dlc_name::off, 0, nullptr, nullptr},
    {"description", -1, DefCode::text, 32, 20, kDefNone, PortEntry::description::off, 0, nullptr, nullptr},
    {"number", -1, DefCode::num, 4, kPortNumberOff, kDefNone, PortEntry::port_number::off, 0, nullptr, nullptr},
    {"initially_active", -1, DefCode::flag, 1, 52, kDefNone, PortEntry::initially_active::off, 0, nullptr, nullptr},
    {"max_btu", -1, DefCode::num, 2, 88, kDefNone, PortEntry::max_btu::off, 0, nullptr, nullptr},
    {"activation_limit", -1, DefCode::num, 2, 90, kDefNone, PortEntry::total_limit::off, 0, nullptr, nullptr},
    {"template", -1, DefCode::name, 8, 112, kDefNone, PortEntry::dspu_template::off, 0, nullptr, nullptr},
    {"mac", -1, DefCode::hex, 6, kAddressOff, kDefNone, PortEntry::local_mac::off, 0, nullptr, nullptr},
    {"sap", -1, DefCode::hex, 1, kAddressOff + 6, kDefNone, PortEntry::local_sap::off, 0, nullptr, nullptr},
    {"implicit_hpr", -1, DefCode::flag, 1, 694, kDefNone, PortEntry::implicit_hpr::off, 0, nullptr, nullptr},
    {"tg_chars", -1, DefCode::hex, 15, 697, kDefNone, PortEntry::default_tg_chars::off, 0, nullptr, nullptr},
    // Written by hand only (a define's own bytes say them then).
    {"port_type", -1, DefCode::word, 1, kDefNone, kDefNone, kDefNone, 0, nullptr, nullptr, "non_switched switched",
     kPortTypeValues},
    {"link_role", -1, DefCode::word, 1, kDefNone, kDefNone, kDefNone, 0, nullptr, nullptr,
     "negotiable primary secondary"},
    // An SDLC port's inbound activation limit: 1 makes a switched port one
    // for incoming calls.
    {"inbound_limit", -1, DefCode::num, 2, kDefNone, kDefNone, kDefNone, 0, nullptr, nullptr},
    {"ip_address", -1, DefCode::ipv4, 4, kDefNone, kDefNone, kDefNone, 0, nullptr, nullptr},
    // What the node keeps: its state and the XIDs it counted.
    {"state", -1, DefCode::word, 1, kDefNone, kDefNone, kDefNone, 0, nullptr, nullptr, kStateWords},
    {"xid_good", -1, DefCode::num, 4, kDefNone, kDefNone, kDefNone, 0, nullptr, nullptr},
    {"xid_bad", -1, DefCode::num, 4, kDefNone, kDefNone, kDefNone, 0, nullptr, nullptr},
};

// A port's number and local address as the node has them: its kept
// definition, else its fields.
struct PortAddress {
  unsigned long number;
  unsigned char address[kAddressLen];
};
PortAddress address_of(const SimObject &port) {
  PortAddress a{};
  const Bytes kept = kept_definition(port, NAP_DEFINE_PORT);
  if (kept.size() >= kAddressOff + kAddressLen) {
    a.number = u32_at(kept, kPortNumberOff);
    std::memcpy(a.address, kept.data() + kAddressOff, kAddressLen);
  } else {
    a.number = static_cast<unsigned long>(field_num(port, "number", 0));
    put_hex(a.address, 6, port.get("mac"));
    a.address[6] = hex_byte(port.get("sap", "04"), 0x04);
  }
  if (const std::string *v = port.field("number")) a.number = std::strtoul(v->c_str(), nullptr, 0);
  return a;
}

bool port_running(const NodeCtx *node, const SimFile &file, const SimObject &port) {
  return node != nullptr && node->running && file.find("dlc", port.get("dlc")) != nullptr;
}

NB_ULONG port_refuse(const SimFile &file, const NodeCtx *node, NB_USHORT opcode, const unsigned char *b,
                     std::size_t size, NB_USHORT *primary) {
  const std::string name = get_text(b + PortDef::port_name::off, PortDef::port_name::width);
  const SimObject *o = file.find("port", name);
  const bool is_active = o != nullptr && active(node, *o, port_running(node, file, *o));
  if (opcode != NAP_DEFINE_PORT) {
    if (!is_active) return 0;
    *primary = VGA_RC_STATE_CHECK;
    return kPortActive;
  }
  if (size < kAddressOff + kAddressLen) return 0;
  // A port without its DLC, or one that would move to another: the row's rules say so.
  const std::string dlc = get_text(b + PortDef::dlc_name::off, PortDef::dlc_name::width);
  const SimObject *d = file.find("dlc", dlc);
  if (d == nullptr || (o != nullptr && o->get("dlc") != dlc)) return 0;
  if (is_active) {
    // An active port keeps its number and its address.
    const PortAddress was = address_of(*o);
    if (was.number != VU32<kPortNumberOff>::get(b) || std::memcmp(was.address, b + kAddressOff, kAddressLen) != 0) {
      *primary = VGA_RC_STATE_CHECK;
      return kPortActive;
    }
  }
  if (o == nullptr) {
    // A new port has no state from a port of that name before it.
    if (node != nullptr) forget_live_state(node->name, "port", name);
    // A new port on an adapter that takes no more.
    const NB_USHORT most = max_ports_of(*d);
    std::size_t ports = 0;
    for (const SimObject &p : file.objects) ports += p.kind == "port" && p.get("dlc") == dlc;
    if (most != 0 && ports >= most) return SIM_SEC_NO_FREE_PORT;
  }
  return 0;
}

void port_after(SimFile &file, const NodeCtx *node, NB_USHORT opcode, const unsigned char *b, std::size_t) {
  const std::string name = get_text(b + PortDef::port_name::off, PortDef::port_name::width);
  if (opcode != NAP_DEFINE_PORT) {
    // Its link stations went with it (their row's parent); its places in
    // connection networks go too.
    if (node != nullptr) forget_live_state(node->name, "port", name);
    drop_lost_places(file);
    return;
  }
  // The kept block says these now.
  if (SimObject *o = file.find("port", name)) {
    for (const char *f : {"port_type", "link_role", "ip_address"}) o->remove_field(f);
  }
  if (SimObject *o = file.find("port", name)) o->remove_field("inbound_limit");
}

// An SDLC port written by hand: the link settings a new SDLC port is given
// (timers, the I-frame window 7), by the offsets of the define's block; with
// a window of 0 its advanced dialog could not be taken as it stands.
constexpr NB_UCHAR kSdlcDlcType = 0;
void sdlc_hand_written_port(unsigned char *entry) {
  unsigned char *block = entry + PortEntry::def_data::off - PortDef::def_data::off;
  VU16<124>::set(block, 30);
  VU16<126>::set(block, 10);
  VU16<128>::set(block, 10);
  block[131] = 7;
  VU16<132>::set(block, 7);
}

const WordValue kPortTypes[] = {{"non_switched", 1}, {"switched", 2}};
const WordValue kLinkRoles[] = {{"negotiable", 0}, {"primary", 1}, {"secondary", 2}};

void serve_port(Engine &e, Request &r) {
  typedef PortEntry E;
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  std::vector<SimEntry> list;
  for (const SimObject *o : objects_of(n.file, "port")) {
    const SimObject *dlc = find_obj(n, "dlc", o->get("dlc"));
    const DlcKind &k = dlc_kind(dlc);
    const Bytes dlc_kept = dlc ? kept_definition(*dlc, NAP_DEFINE_DLC) : Bytes();
    const Bytes kept = kept_definition(*o, NAP_DEFINE_PORT);
    std::size_t port_len = k.port_data_length, link_len = k.link_data_length;
    if (kept.size() >= PortDef::size) {
      port_len = u16_at(kept, PortDef::var_length1::off);
      link_len = u16_at(kept, PortDef::var_length2::off);
    }
    SimEntry en;
    en.bytes = new_entry(VGA_PORT_FIXED_SIZE + round4(port_len + link_len));
    unsigned char *b = en.bytes.data();
    const bool running = n.running && dlc != nullptr;
    if (!kept.empty()) {
      // What the define carried, from offset 20, and the port's specific data.
      copy_kept(b, en.bytes.size(), E::def_data::off, kept, PortDef::def_data::off, E::def_data::width);
      copy_kept(b, en.bytes.size(), VGA_PORT_FIXED_SIZE, kept, PortDef::var_offset, port_len + link_len);
    } else {
      // Written by hand: the defaults of the port's kind.
      E::port_type::set(b, static_cast<NB_UCHAR>(field_word(*o, "port_type", kPortTypes, 2)));
      const NB_USHORT btu = static_cast<NB_USHORT>(field_num(*o, "max_btu", 1492));
      E::max_btu::set(b, btu);
      E::implicit_max_btu::set(b, btu);
      E::total_limit::set(b, static_cast<NB_USHORT>(field_num(*o, "activation_limit", 255)));
      E::link_role::set(b, static_cast<NB_UCHAR>(field_word(*o, "link_role", kLinkRoles, 0)));
      if (o->field("ip_address")) {
        E::ip_version::set(b, 72);
        put_ipv4(E::ipv4_address::ptr(b), o->get("ip_address"));
      } else {
        E::local_sap::set(b, 0x04);
      }
      E::implicit_cp_cp::set(b, n.node && n.node->get("node_type") == "len" ? 0 : 1);
      default_tg_chars(E::default_tg_chars::ptr(b), k);
      E::port_data_length::set(b, static_cast<NB_USHORT>(port_len));
      E::link_data_length::set(b, static_cast<NB_USHORT>(link_len));
      // An X.25 port's own defaults and specific data.
      if (k.dlc_type == kX25DlcType) x25_hand_written_port(b, en.bytes.size(), *o);
      if (k.dlc_type == kSdlcDlcType) sdlc_hand_written_port(b);
    }
    // What the fields say.
    set_name<E::port_name>(b, o->key);
    set_name<E::dlc_name>(b, o->get("dlc"));
    E::state::set(b, resource_state(n, *o, running));
    E::dlc_type::set(b, dlc_kept.size() > DlcDef::dlc_type::off ? dlc_kept[DlcDef::dlc_type::off] : k.dlc_type);
    if (E::state::get(b) == VGA_RES_ACTIVE) {
      NB_USHORT good = static_cast<NB_USHORT>(field_num(*o, "xid_good", 0));
      NB_USHORT bad = static_cast<NB_USHORT>(field_num(*o, "xid_bad", 0));
      E::xid_good_sent::set(b, static_cast<NB_USHORT>(good / 2));
      E::xid_good_received::set(b, static_cast<NB_USHORT>(good - good / 2));
      E::xid_bad_sent::set(b, static_cast<NB_USHORT>(bad / 2));
      E::xid_bad_received::set(b, static_cast<NB_USHORT>(bad - bad / 2));
    }
    if (o->field("description") || kept.empty()) set_cstr<E::description>(b, o->get("description"));
    if (o->field("initially_active") || kept.empty())
      E::initially_active::set(b, field_yes(*o, "initially_active") ? 1 : 0);
    if (o->field("number") || kept.empty()) E::port_number::set(b, static_cast<NB_ULONG>(field_num(*o, "number", 0)));
    if (o->field("max_btu")) E::max_btu::set(b, static_cast<NB_USHORT>(field_num(*o, "max_btu")));
    if (o->field("activation_limit")) E::total_limit::set(b, static_cast<NB_USHORT>(field_num(*o, "activation_limit")));
    if (o->field("port_type")) E::port_type::set(b, static_cast<NB_UCHAR>(field_word(*o, "port_type", kPortTypes, 2)));
    if (o->field("link_role")) E::link_role::set(b, static_cast<NB_UCHAR>(field_word(*o, "link_role", kLinkRoles, 0)));
    if (o->field("inbound_limit")) E::inbound_limit::set(b, static_cast<NB_USHORT>(field_num(*o, "inbound_limit")));
    if (o->field("template")) {
      set_name<E::dspu_template>(b, o->get("template"));
      E::dspu_template_named::set(b, 1);
    }
    if (o->field("mac")) set_hex<E::local_mac>(b, o->get("mac"));
    if (o->field("sap")) E::local_sap::set(b, hex_byte(o->get("sap"), 0x04));
    if (o->field("implicit_hpr") || kept.empty()) E::implicit_hpr::set(b, field_yes(*o, "implicit_hpr") ? 1 : 0);
    if (o->field("tg_chars")) set_hex<E::default_tg_chars>(b, o->get("tg_chars"));
    en.key = key_of(en.bytes, E::port_name::off, E::port_name::width);
    list.push_back(en);
  }
  sort_entries(&list);
  serve_list(r.vcb, list, VGA_QUERY_PORT_LAYOUT::port_name::off, VGA_QUERY_PORT_LAYOUT::port_name::width);
}

// ================================================================ connection network
using CnDef = VGA_DEF_CN_LAYOUT;
using CnDel = VGA_DEL_CN_LAYOUT;
using CnEntry = VGA_CN_ENTRY;

constexpr DefField kCnPortFields[] = {
    {"port", 0, DefCode::name, CnDef::port_len, 0, 0, kDefNone, 0, nullptr, nullptr},
};
constexpr DefField kCnFields[] = {
    {"name", 0, DefCode::fq, 17, CnDef::cn_name::off, CnDel::cn_name::off, CnEntry::cn_name::off, 0, nullptr,
     nullptr},
    {"tg_chars", -1, DefCode::hex, 15, 94, kDefNone, CnEntry::tg_chars::off, 0, nullptr, nullptr},
};

NB_ULONG cn_refuse(const SimFile &file, const NodeCtx *, NB_USHORT opcode, const unsigned char *b, std::size_t size,
                   NB_USHORT *) {
  if (opcode != NAP_DEFINE_CN || size < CnDef::size) return 0;
  // Every port it names is a port of the node.
  const std::size_t count = std::min<std::size_t>(CnDef::num_ports::get(b), CnDef::max_ports);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string port = get_text(b + CnDef::port_offset + i * CnDef::port_len, CnDef::port_len);
    if (file.find("port", port) == nullptr) return SIM_SEC_NO_PARENT;
  }
  return 0;
}

void serve_cn(Engine &e, Request &r) {
  typedef CnEntry E;
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  std::vector<SimEntry> list;
  for (const SimObject *o : objects_of(n.file, "cn")) {
    SimEntry en;
    en.bytes = new_entry(E::size);
    unsigned char *b = en.bytes.data();
    copy_kept(b, E::size, E::def_data::off, kept_definition(*o, NAP_DEFINE_CN), CnDef::def_data::off,
              E::def_data::width);
    set_fq<E::cn_name>(b, o->key);
    E::num_ports::set(b, static_cast<NB_UCHAR>(cn_ports_of(n, *o).size()));
    cn_tg_chars(E::tg_chars::ptr(b), n, *o);
    en.key = key_of(en.bytes, E::cn_name::off, E::cn_name::width);
    list.push_back(en);
  }
  sort_entries(&list);
  serve_list(r.vcb, list, VGA_QUERY_CN_LAYOUT::cn_name::off, VGA_QUERY_CN_LAYOUT::cn_name::width);
}

// ================================================================ DSPU template
using TmplDef = VGA_DEF_DSPU_TEMPLATE_LAYOUT;
using TmplDel = VGA_DEL_DSPU_TEMPLATE_LAYOUT;
using TmplEntry = VGA_DSPU_TEMPLATE_ENTRY;
using RangeEntry = VGA_DSPU_RANGE_ENTRY;

// An LU range as the define carries it (20 bytes): first LU at 0, last at
// 1, the timeout and logon flags at 2 and 3, the host LU (EBCDIC) at 12; in
// the query entry the same 20 bytes follow a 4-byte head.
constexpr std::size_t kRangeHead = RangeEntry::range::off;
constexpr DefField kRangeFields[] = {
    {"first", 0, DefCode::num, 1, 0, kDefNone, RangeEntry::min_nau::off, 0, nullptr, nullptr},
    {"last", -1, DefCode::num, 1, 1, kDefNone, RangeEntry::max_nau::off, 0, nullptr, nullptr},
    {"timeout", -1, DefCode::flag, 1, 2, kDefNone, RangeEntry::timeout_flag::off, 0, nullptr, nullptr},
    {"logon", -1, DefCode::flag, 1, 3, kDefNone, RangeEntry::logon_flag::off, 0, nullptr, nullptr},
    {"host_lu", -1, DefCode::sna, 8, 12, kDefNone, RangeEntry::host_lu_name::off, 0, nullptr, nullptr},
};
constexpr DefField kTmplFields[] = {
    {"name", 0, DefCode::name, 8, TmplDef::template_name::off, TmplDel::template_name::off,
     TmplEntry::template_name::off, 0, nullptr, nullptr},
    {"description", -1, DefCode::text, 32, 20, kDefNone, TmplEntry::description::off, 0, nullptr, nullptr},
    {"max_instance", -1, DefCode::num, 2, TmplDef::max_instance::off, kDefNone, TmplEntry::max_instance::off, 0,
     nullptr, nullptr},
};

// What a node refuses of a template's LU ranges: a range that does not run
// from 1 to 255 with its last LU at or above its first
// (0x0100/SIM_SEC_INVALID_NAU_RANGE), and two ranges that share an LU
// (0x0100/SIM_SEC_OVERLAPPING_RANGES).
constexpr NB_ULONG SIM_SEC_INVALID_NAU_RANGE = 0x15580000u;
constexpr NB_ULONG SIM_SEC_OVERLAPPING_RANGES = 0x15590000u;

NB_ULONG template_refuse(const SimFile &, const NodeCtx *, NB_USHORT opcode, const unsigned char *b,
                         std::size_t size, NB_USHORT *primary) {
  if (opcode != NAP_DEFINE_DSPU_TEMPLATE || size < TmplDef::size) return 0;
  std::size_t n = TmplDef::num_ranges::get(b);
  if (n > TmplDef::max_ranges) n = TmplDef::max_ranges;
  if (size < TmplDef::range_offset + n * TmplDef::range_len) n = (size - TmplDef::range_offset) / TmplDef::range_len;
  bool used[256] = {};
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char *r = b + TmplDef::range_offset + i * TmplDef::range_len;
    if (r[0] == 0 || r[1] < r[0]) {
      *primary = 0x0100;
      return SIM_SEC_INVALID_NAU_RANGE;
    }
    for (unsigned lu = r[0]; lu <= r[1]; ++lu) {
      if (used[lu]) {
        *primary = 0x0100;
        return SIM_SEC_OVERLAPPING_RANGES;
      }
      used[lu] = true;
    }
  }
  return 0;
}

void serve_dspu_template(Engine &e, Request &r) {
  typedef TmplEntry E;
  typedef RangeEntry R;
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  std::vector<SimEntry> list;
  for (const SimObject *o : objects_of(n.file, "dspu_template")) {
    std::vector<SimEntry> ranges;
    for (const SimObject *g : objects_of(n.file, "dspu_range")) {
      std::vector<std::string> w = key_words(g->key);
      if (w.size() != 2 || w[0] != o->key) continue;
      const long first = std::strtol(w[1].c_str(), nullptr, 10);
      if (first < 1 || first > 255) continue;
      SimEntry ge;
      ge.bytes.assign(R::size, 0);
      unsigned char *rb = ge.bytes.data();
      const std::string *kept = g->field("definition");
      if (kept != nullptr) put_hex(rb + kRangeHead, R::size - kRangeHead, *kept);
      R::range_length::set(rb, static_cast<NB_USHORT>(R::size));
      R::min_nau::set(rb, static_cast<NB_UCHAR>(first));
      R::max_nau::set(rb, static_cast<NB_UCHAR>(field_num(*g, "last", first)));
      R::timeout_flag::set(rb, field_yes(*g, "timeout") ? 1 : 0);
      R::logon_flag::set(rb, field_yes(*g, "logon") ? 1 : 0);
      if (g->field("host_lu")) {
        set_ebcdic<R::host_lu_name>(rb, g->get("host_lu"));
      } else if (kept == nullptr) {
        set_ebcdic<R::host_lu_name>(rb, "");
      }
      ge.key = key_of(ge.bytes, R::min_nau::off, 1);
      ranges.push_back(ge);
    }
    sort_entries(&ranges);
    SimEntry en;
    en.bytes = new_entry(E::size);
    unsigned char *b = en.bytes.data();
    const Bytes kept = kept_definition(*o, NAP_DEFINE_DSPU_TEMPLATE);
    copy_kept(b, E::size, E::description::off, kept, TmplDef::part_20::off, TmplDef::part_20::width);
    copy_kept(b, E::size, E::def_42::off, kept, TmplDef::part_52::off, TmplDef::part_52::width);
    set_name<E::template_name>(b, o->key);
    if (o->field("description") || kept.empty()) set_cstr<E::description>(b, o->get("description"));
    E::max_instance::set(b, static_cast<NB_USHORT>(field_num(*o, "max_instance", 0)));
    E::num_ranges::set(b, static_cast<NB_USHORT>(ranges.size()));
    for (const SimEntry &g : ranges) en.bytes.insert(en.bytes.end(), g.bytes.begin(), g.bytes.end());
    VGA_ENTRY_OVERLAY_SIZE::set(en.bytes.data(), static_cast<NB_USHORT>(en.bytes.size()));
    en.key = key_of(en.bytes, E::template_name::off, E::template_name::width);
    list.push_back(en);
  }
  sort_entries(&list);
  serve_list(r.vcb, list, VGA_QUERY_DSPU_TEMPLATE_LAYOUT::template_name::off,
             VGA_QUERY_DSPU_TEMPLATE_LAYOUT::template_name::width);
}

}  // namespace

// ================================================================ the rows
extern const DefKind kDlcRow = {
    "dlc",
    DefScope::node,
    NAP_DEFINE_DLC,
    DlcDef::size,
    NAP_DELETE_DLC,
    Del8::size,
    kDlcFields,
    def_count(kDlcFields),
    {nullptr, 0, false},
    nullptr,
    {},
    {NAP_QUERY_DLC,
     VGA_QUERY_DLC_LAYOUT::size,
     DlcEntry::size,
     {{DlcDef::def_data::off, DlcEntry::def_data::off, DlcEntry::def_data::width}, {0, 0, 0}},
     {{VGA_QUERY_DLC_LAYOUT::dlc_name::off, DlcEntry::dlc_name::off, 8}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
     nullptr,
     serve_dlc},
    // The DLC-specific data after the head is kept with it.
    {DlcDef::dlc_data_length::off, 2},
    dlc_refuse,
    dlc_after,
};

extern const DefKind kPortRow = {
    "port",
    DefScope::node,
    NAP_DEFINE_PORT,
    PortDef::size,
    NAP_DELETE_PORT,
    Del8::size,
    kPortFields,
    def_count(kPortFields),
    {"dlc", 1, false},
    nullptr,
    {},
    {NAP_QUERY_PORT,
     VGA_QUERY_PORT_LAYOUT::size,
     PortEntry::size,
     {{PortDef::def_data::off, PortEntry::def_data::off, PortEntry::def_data::width}, {0, 0, 0}},
     {{VGA_QUERY_PORT_LAYOUT::port_name::off, PortEntry::port_name::off, 8}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
     nullptr,
     serve_port},
    // The port-specific and link-specific data after the fixed part are kept with it.
    {PortDef::var_length1::off, 2},
    port_refuse,
    port_after,
    {PortDef::var_length2::off, 2},
};

extern const DefKind kCnRow = {
    "cn",
    DefScope::node,
    NAP_DEFINE_CN,
    CnDef::size,
    NAP_DELETE_CN,
    CnDel::size,
    kCnFields,
    def_count(kCnFields),
    {nullptr, 0, false},
    nullptr,
    // A define adds the ports it names; a delete that names ports takes only those.
    {"cn_port", {CnDef::num_ports::off, 1}, false, CnDef::port_offset, CnDef::port_len, {0, 0}, false,
     CnDef::max_ports, kCnPortFields, def_count(kCnPortFields), false, {CnDel::num_ports::off, 2},
     CnDel::port_offset, CnDel::port_len, {0, 0}, 0, 0, true},
    {NAP_QUERY_CN,
     VGA_QUERY_CN_LAYOUT::size,
     CnEntry::size,
     {{CnDef::def_data::off, CnEntry::def_data::off, CnEntry::def_data::width}, {0, 0, 0}},
     {{VGA_QUERY_CN_LAYOUT::cn_name::off, CnEntry::cn_name::off, 17}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
     nullptr,
     serve_cn},
    {},
    cn_refuse,
};

extern const DefKind kDspuTemplateRow = {
    "dspu_template",
    DefScope::node,
    NAP_DEFINE_DSPU_TEMPLATE,
    TmplDef::size,
    NAP_DELETE_DSPU_TEMPLATE,
    TmplDel::size,
    kTmplFields,
    def_count(kTmplFields),
    {nullptr, 0, false},
    nullptr,
    // A define replaces the template's ranges (the program sends offset 68 as 0).
    {"dspu_range", {TmplDef::num_ranges::off, 2}, false, TmplDef::range_offset, TmplDef::range_len, {0, 0}, false,
     TmplDef::max_ranges, kRangeFields, def_count(kRangeFields), true, {0, 0}, 0, 0,
     {TmplEntry::num_ranges::off, 2}, 0, RangeEntry::size},
    {NAP_QUERY_DSPU_TEMPLATE,
     VGA_QUERY_DSPU_TEMPLATE_LAYOUT::size,
     TmplEntry::size,
     {{TmplDef::part_20::off, TmplEntry::description::off, TmplDef::part_20::width},
      {TmplDef::part_52::off, TmplEntry::def_42::off, TmplDef::part_52::width}},
     {{VGA_QUERY_DSPU_TEMPLATE_LAYOUT::template_name::off, TmplEntry::template_name::off, 8},
      {0, 0, 0},
      {0, 0, 0},
      {0, 0, 0}},
     nullptr,
     serve_dspu_template},
    {},
    template_refuse,
};

}  // namespace nofsim
