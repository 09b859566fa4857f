// The rows of the link stations, the directory and the adjacent nodes
// (simdefkind.h): a node keeps its link stations under their ports, the
// directory entries it was given (remote nodes and their LUs) beside those
// it learnt, and the adjacent nodes another tool defines as end nodes with
// their LUs.
//
//   ls <name>                      port, the definition's fields, and what the
//                                  node learnt or counts (state, sessions, ...)
//   directory <type> <NETID.NAME>  type network_node, end_node, lu, wildcard;
//                                  parent, parent_type, description, location, when
//   adjacent_node <NETID.NAME>     description; its LUs adjacent_lu <node> <LU>
//   adjacent_len_node <NETID.NAME> description, wildcard; adjacent_len_lu <node> <LU>
//
// Refusals beyond the rows' own: a link address that another link station
// of the port has (0x0100/SIM_SEC_ADDRESS_IN_USE), a TG number outside 1 to
// 20 or another link station's towards the same adjacent node
// (0x0200/SIM_SEC_TG_NUMBER_IN_USE), and a CP entry of a node with which
// this node has CP-CP sessions now (0x0100/SIM_SEC_CP_SESSIONS); on an IP
// port, a remote host another link station of the port has
// (0x0200/kIpHostInUse, simdefrows_ip.cpp) instead of the address.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "nof/vgavcbdc.h"
#include "nof/vgavcbqc.h"
#include "nof/vgavcbql.h"
#include "platform/base/nba.h"
#include "platform/nof/simdefkind.h"

namespace nofsim {

namespace {

// The node's refusals these rows add.
constexpr NB_ULONG SIM_SEC_ADDRESS_IN_USE = 0x15510000u;    // primary 0x0100
constexpr NB_ULONG SIM_SEC_TG_NUMBER_IN_USE = 0x15540000u;  // primary 0x0200
constexpr NB_ULONG SIM_SEC_CP_SESSIONS = 0x8D020000u;       // primary 0x0100

// ---------------------------------------------------------------- helpers
std::string ebcdic_text(const unsigned char *p, std::size_t width) {
  std::vector<unsigned char> copy(p, p + width);
  std::size_t n = 0;
  while (n < width && copy[n] != 0) ++n;
  nba_ebcdic_to_local(copy.data(), static_cast<NB_USHORT>(n));
  while (n > 0 && copy[n - 1] == ' ') --n;
  return std::string(copy.begin(), copy.begin() + n);
}

std::string upper_hex(const unsigned char *p, std::size_t n) {
  std::string s;
  char two[3];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(two, sizeof two, "%02X", p[i]);
    s += two;
  }
  return s;
}

std::vector<unsigned char> bytes_of_hex(const std::string &hex) {
  std::vector<unsigned char> out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(hex_byte(hex.substr(i, 2), 0));
  return out;
}

// The define block an object keeps, when it is one of that opcode.
std::vector<unsigned char> kept_block(const SimObject &o, NB_USHORT opcode) {
  const std::string *hex = o.field("definition");
  if (hex == nullptr) return {};
  std::vector<unsigned char> b = bytes_of_hex(*hex);
  if (b.size() < 2 || (b[0] | (b[1] << 8)) != opcode) return {};
  return b;
}

// ---------------------------------------------------------------- link stations
using LsDef = VGA_DEF_LS_LAYOUT;
using LsDel = VGA_DEL_NAME8_LAYOUT;
using LsEntry = VGA_LS_ENTRY;

constexpr long kAdjacentTypeValues[] = {0, 2, 3, 5, 6, 7, 8, 9};
constexpr const char *kAdjacentTypeWords = "learn network end other host_xid3 host_xid0 dspu_xid dspu_noxid";
constexpr long kDspuValues[] = {0, 1, 2};
constexpr const char *kDspuWords = "none pu_concentration dlur";
constexpr const char *kStateWords = "inactive active starting stopping";
constexpr const char *kPuStateWords = "active inactive";
constexpr long kX25CircuitValues[] = {1, 2};

// The fields a define carries (offsets of the block and of the detail
// entry), then what only the file says: what the node learnt and counts,
// and the fields kept for some values only (set after the define).
constexpr DefField kLsFields[] = {
    {"name", 0, DefCode::name, LsDef::ls_name::width, LsDef::ls_name::off, LsDel::name::off, LsEntry::ls_name::off, 0,
     nullptr, nullptr},
    {"port", -1, DefCode::name, LsDef::port_name::width, LsDef::port_name::off, kDefNone, LsEntry::port_name::off, 0,
     nullptr, nullptr},
    {"description", -1, DefCode::text, LsDef::description::width, LsDef::description::off, kDefNone,
     LsEntry::description::off, 0, nullptr, nullptr},
    {"adjacent_cp_type", -1, DefCode::word, 1, LsDef::adj_cp_type::off, kDefNone, LsEntry::adjacent_cp_type::off, 0,
     nullptr, nullptr, kAdjacentTypeWords, kAdjacentTypeValues},
    {"adjacent_cp_name", -1, DefCode::fq, LsDef::adj_cp_name::width, LsDef::adj_cp_name::off, kDefNone,
     LsEntry::adjacent_name::off, 0, nullptr, nullptr},
    {"initially_active", -1, DefCode::flag, 1, LsDef::initially_active::off, kDefNone,
     LsEntry::initially_active::off, 0, nullptr, nullptr},
    {"on_demand", -1, DefCode::flag, 1, LsDef::on_demand::off, kDefNone, LsEntry::on_demand::off, 0, nullptr, nullptr},
    {"tg_number", -1, DefCode::num, 1, LsDef::tg_number::off, kDefNone, LsEntry::tg_number_def::off, 0, nullptr,
     nullptr},
    {"host_link", -1, DefCode::flag, 1, LsDef::host_link::off, kDefNone, LsEntry::host_link::off, 0, nullptr, nullptr},
    {"dspu_services", -1, DefCode::word, 1, LsDef::dspu_services::off, kDefNone, LsEntry::dspu_services::off, 0,
     nullptr, nullptr, kDspuWords, kDspuValues},
    {"dlus", -1, DefCode::fq, LsDef::dlus_name::width, LsDef::dlus_name::off, kDefNone, LsEntry::dlus_name::off, 0,
     nullptr, nullptr},
    {"hpr", -1, DefCode::flag, 1, LsDef::hpr_support::off, kDefNone, LsEntry::hpr_support::off, 0, nullptr, nullptr},
    {"cp_cp_sessions", -1, DefCode::flag, 1, LsDef::cp_cp_sessions::off, kDefNone, LsEntry::cp_cp_sessions::off, 0,
     nullptr, nullptr},
    {"tg_chars", -1, DefCode::hex, LsDef::tg_chars::width, LsDef::tg_chars::off, kDefNone, LsEntry::tg_chars::off, 0,
     nullptr, nullptr},
    {"max_btu", -1, DefCode::num, 2, LsDef::max_btu::off, kDefNone, LsEntry::max_btu::off, 0, nullptr, nullptr},
    // Kept for some values of the others (ls_after).
    {"remote_mac", -1, DefCode::hex, 6, kDefNone, kDefNone, kDefNone, 0, nullptr, nullptr},
    {"remote_sap", -1, DefCode::hex, 1, kDefNone, kDefNone, kDefNone, 0, nullptr, nullptr},
    {"remote_ip", -1, DefCode::ipv4, 4, kDefNone, kDefNone, kDefNone, 0, nullptr, nullptr},
    // An X.25 link station's (simdefrows_x25.cpp): its circuit, the remote
    // DTE address of a switched one, the channel of a permanent one.
    {"circuit", -1, DefCode::word, 1, kDefNone, kDefNone, kDefNone, 0, nullptr, nullptr, "svc pvc", kX25CircuitValues},
    {"remote_dte", -1, DefCode::name, 15, kDefNone, kDefNone, kDefNone, 0, nullptr, nullptr},
    {"channel", -1, DefCode::num, 2, kDefNone, kDefNone, kDefNone, 0, nullptr, nullptr},
    {"auto_reactivate", -1, DefCode::flag, 1, kDefNone, kDefNone, kDefNone, 0, nullptr, nullptr},
    {"partner_may_activate", -1, DefCode::flag, 1, kDefNone, kDefNone, kDefNone, 0, nullptr, "yes"},
    {"local_pu", -1, DefCode::sna, 8, kDefNone, kDefNone, kDefNone, 0, nullptr, nullptr},
    {"downstream_pu", -1, DefCode::sna, 8, kDefNone, kDefNone, kDefNone, 0, nullptr, nullptr},
    // What the node learnt and counts.
    {"adjacent_node_id", -1, DefCode::node_id, 4, kDefNone, kDefNone, kDefNone, 0, nullptr, nullptr},
    {"pu_state", -1, DefCode::word, 1, kDefNone, kDefNone, kDefNone, 0, nullptr, nullptr, kPuStateWords, nullptr},
    {"dynamic", -1, DefCode::flag, 1, kDefNone, kDefNone, kDefNone, 0, nullptr, nullptr},
    {"state", -1, DefCode::word, 1, kDefNone, kDefNone, kDefNone, 0, nullptr, nullptr, kStateWords, nullptr},
    {"sessions", -1, DefCode::num, 4, kDefNone, kDefNone, kDefNone, 0, nullptr, nullptr},
    {"bytes_received", -1, DefCode::num, 4, kDefNone, kDefNone, kDefNone, 0, nullptr, nullptr},
    {"bytes_sent", -1, DefCode::num, 4, kDefNone, kDefNone, kDefNone, 0, nullptr, nullptr},
};

// A link station's adjacent address: as its kept definition carries it, else
// as its fields give a MAC address and SAP.
std::vector<unsigned char> ls_address(const SimObject &ls) {
  const std::vector<unsigned char> b = kept_block(ls, NAP_DEFINE_LS);
  if (b.size() >= LsDef::size) {
    const std::size_t len = std::min<std::size_t>(LsDef::address_length::get(b.data()), LsDef::address::width);
    return std::vector<unsigned char>(b.begin() + LsDef::address::off, b.begin() + LsDef::address::off + len);
  }
  if (ls.field("remote_dte") != nullptr) return x25_ls_address(ls);
  if (ls.field("remote_mac") == nullptr) return {};
  std::vector<unsigned char> a(7, 0);
  put_hex(a.data(), 6, ls.get("remote_mac"));
  a[6] = hex_byte(ls.get("remote_sap", "04"), 0x04);
  return a;
}

}  // namespace

// The link stations of IP ports (simdefrows_ip.cpp): a define of one, and
// another one of the file with the same remote host.
bool ip_link_station(const unsigned char *block, std::size_t size);
bool ip_same_remote_host(const unsigned char *block, std::size_t size, const SimObject &other);
constexpr NB_ULONG kIpHostInUse = 0x03100000u;  // primary 0x0200

namespace {

NB_ULONG ls_refuse(const SimFile &file, const NodeCtx *, NB_USHORT opcode, const unsigned char *b, std::size_t size,
                   NB_USHORT *primary) {
  if (opcode != NAP_DEFINE_LS || size < LsDef::size) return 0;
  const std::string name = get_text(LsDef::ls_name::ptr(b), LsDef::ls_name::width);
  const std::string port = get_text(LsDef::port_name::ptr(b), LsDef::port_name::width);
  const std::size_t len = std::min<std::size_t>(LsDef::address_length::get(b), LsDef::address::width);
  const std::vector<unsigned char> address(LsDef::address::ptr(b), LsDef::address::ptr(b) + len);
  const unsigned tg = LsDef::tg_number::get(b);
  const std::string adjacent = ebcdic_text(LsDef::adj_cp_name::ptr(b), LsDef::adj_cp_name::width);
  if (tg > 20) {
    *primary = VGA_RC_STATE_CHECK;
    return SIM_SEC_TG_NUMBER_IN_USE;
  }
  for (const SimObject &o : file.objects) {
    if (o.kind != "ls" || o.key == name) continue;
    if (ip_link_station(b, size)) {
      // An IP port's link stations are told apart by their remote hosts.
      if (o.get("port") == port && ip_same_remote_host(b, size, o)) {
        *primary = VGA_RC_STATE_CHECK;
        return kIpHostInUse;
      }
    } else if (!address.empty() && o.get("port") == port && ls_address(o) == address) {
      *primary = VGA_RC_PARAMETER_CHECK;
      return SIM_SEC_ADDRESS_IN_USE;
    }
    if (tg != 0 && !adjacent.empty() && o.get("adjacent_cp_name") == adjacent &&
        field_num(o, "tg_number", 0) == static_cast<long>(tg)) {
      *primary = VGA_RC_STATE_CHECK;
      return SIM_SEC_TG_NUMBER_IN_USE;
    }
  }
  return 0;
}

void set_or_remove(SimObject &o, const char *field, const std::string &value) {
  if (value.empty())
    o.remove_field(field);
  else
    o.set(field, value);
}

// The fields that follow from a define in ways the row's fields cannot say.
void ls_after(SimFile &file, const NodeCtx *, NB_USHORT opcode, const unsigned char *b, std::size_t size) {
  if (opcode != NAP_DEFINE_LS || size < LsDef::size) return;
  SimObject *o = file.find("ls", get_text(LsDef::ls_name::ptr(b), LsDef::ls_name::width));
  if (o == nullptr) return;
  const NB_USHORT len = LsDef::address_length::get(b);
  std::string mac, sap, ip;
  if (len == 7) {
    mac = upper_hex(LsDef::remote_mac::ptr(b), LsDef::remote_mac::width);
    sap = upper_hex(b + LsDef::remote_sap::off, 1);
  } else if (len != 0 && b[LsEntry::remote_ip_version::off - LsEntry::def_data::off + LsDef::def_data::off] == 72) {
    const unsigned char *a = b + LsEntry::remote_ipv4::off - LsEntry::def_data::off + LsDef::def_data::off;
    char text[20];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", a[0], a[1], a[2], a[3]);
    ip = text;
  }
  set_or_remove(*o, "remote_mac", mac);
  set_or_remove(*o, "remote_sap", sap);
  set_or_remove(*o, "remote_ip", ip);
  o->set("auto_reactivate", LsDef::reactivation::get(b) == 65535 ? "yes" : "no");
  o->set("partner_may_activate", LsDef::byte_384::get(b) == 0 ? "yes" : "no");
  const NB_UCHAR type = LsDef::adj_cp_type::get(b);
  const bool host = LsDef::host_link::get(b) != 0 || type == NAP_HOST_XID3 || type == VGA_HOST_XID0;
  set_or_remove(*o, "local_pu", host ? ebcdic_text(LsDef::local_pu_name::ptr(b), 8) : "");
  set_or_remove(*o, "downstream_pu", LsDef::dspu_services::get(b) != 0 ? ebcdic_text(LsDef::dspu_name::ptr(b), 8) : "");
  // An X.25 link station's circuit and address (simdefrows_x25.cpp).
  x25_ls_after(file, b, size);
}

}  // namespace

extern const DefKind kLinkStationRow;
const DefKind kLinkStationRow = {
    "ls",
    DefScope::node,
    NAP_DEFINE_LS,
    LsDef::size,
    NAP_DELETE_LS,
    LsDel::size,
    kLsFields,
    def_count(kLsFields),
    {"port", 1, false},
    nullptr,
    {},
    // Listed by the link stations' own server: dynamic link stations only
    // while the node runs, states as the node holds them, the summary form.
    {NAP_QUERY_LS, VGA_QUERY_LS_LAYOUT::size, LsEntry::size, {}, {}, nullptr, serve_link_stations},
    {LsDef::var_length::off, 2},
    ls_refuse,
    ls_after,
};

namespace {

// ---------------------------------------------------------------- directory
using DirDef = VGA_DEF_DIRECTORY_LAYOUT;
using DirDel = VGA_DEL_DIRECTORY_LAYOUT;
using DirEntry = VGA_DIRECTORY_ENTRY;

constexpr long kDirTypeValues[] = {VGA_DIR_TYPE_NETWORK_NODE, VGA_DIR_TYPE_END_NODE, VGA_DIR_TYPE_LU,
                                   VGA_DIR_TYPE_WILDCARD};
constexpr long kParentTypeValues[] = {VGA_DIR_TYPE_NETWORK_NODE, VGA_DIR_TYPE_END_NODE};

constexpr DefField kDirectoryFields[] = {
    {"type", 0, DefCode::word, 2, DirDef::resource_type::off, DirDel::resource_type::off,
     DirEntry::resource_type::off, 0, nullptr, nullptr, "network_node end_node lu wildcard", kDirTypeValues},
    {"name", 1, DefCode::fq, DirDef::resource_name::width, DirDef::resource_name::off, DirDel::resource_name::off,
     DirEntry::resource_name::off, 0, nullptr, nullptr},
    {"description", -1, DefCode::text, DirDef::description::width, DirDef::description::off, kDefNone,
     DirEntry::description::off, 0, nullptr, nullptr},
    {"parent", -1, DefCode::fq, DirDef::parent_name::width, DirDef::parent_name::off, kDefNone,
     DirEntry::parent_name::off, 0, nullptr, nullptr},
    {"parent_type", -1, DefCode::word, 2, DirDef::parent_type::off, kDefNone, DirEntry::parent_type::off, 0, nullptr,
     nullptr, "network_node end_node", kParentTypeValues},
    // What the node says of an entry: where it is and whether it is there only while the node runs.
    {"location", -1, DefCode::word, 1, kDefNone, kDefNone, kDefNone, 0, nullptr, nullptr, "local cached defined",
     nullptr},
    {"when", -1, DefCode::word, 1, kDefNone, kDefNone, kDefNone, 0, nullptr, nullptr, "always running", nullptr},
};

NB_ULONG directory_refuse(const SimFile &file, const NodeCtx *node, NB_USHORT opcode, const unsigned char *b,
                          std::size_t size, NB_USHORT *primary) {
  if (opcode != NAP_DEFINE_DIRECTORY_ENTRY || size < DirDef::size || node == nullptr || !node->running) return 0;
  if (DirDef::resource_type::get(b) != VGA_DIR_TYPE_END_NODE) return 0;
  // A node reached now over a link with CP-CP sessions is learnt from the
  // network, and cannot be defined.
  const std::string name = ebcdic_text(DirDef::resource_name::ptr(b), DirDef::resource_name::width);
  for (const SimObject &o : file.objects) {
    if (o.kind != "ls" || o.get("adjacent_cp_name") != name || !field_yes(o, "cp_cp_sessions")) continue;
    if (field_yes(o, "dynamic") && !dynamic_ls_present(*node, o)) continue;
    if (resource_state(*node, o, node->running && file.find("port", o.get("port")) != nullptr) != VGA_RES_ACTIVE)
      continue;
    *primary = VGA_RC_PARAMETER_CHECK;
    return SIM_SEC_CP_SESSIONS;
  }
  return 0;
}

// A node's entry goes with the LUs the directory holds under it.
void directory_after(SimFile &file, const NodeCtx *, NB_USHORT opcode, const unsigned char *b, std::size_t size) {
  if (opcode != NAP_DELETE_DIRECTORY_ENTRY || size < DirDel::size) return;
  const NB_USHORT type = DirDel::resource_type::get(b);
  if (type != VGA_DIR_TYPE_END_NODE && type != VGA_DIR_TYPE_NETWORK_NODE) return;
  const std::string name = ebcdic_text(DirDel::resource_name::ptr(b), DirDel::resource_name::width);
  std::vector<std::string> going;
  for (const SimObject &o : file.objects) {
    if (o.kind != "directory" || o.get("parent") != name) continue;
    const std::vector<std::string> words = key_words(o.key);
    if (!words.empty() && (words[0] == "lu" || words[0] == "wildcard")) going.push_back(o.key);
  }
  for (const std::string &key : going) file.remove("directory", key);
}

}  // namespace

extern const DefKind kDirectoryRow;
const DefKind kDirectoryRow = {
    "directory",
    DefScope::node,
    NAP_DEFINE_DIRECTORY_ENTRY,
    DirDef::size,
    NAP_DELETE_DIRECTORY_ENTRY,
    DirDel::size,
    kDirectoryFields,
    def_count(kDirectoryFields),
    {},
    nullptr,
    {},
    // In directory order, with the node itself, its LUs and the adjacent nodes.
    {NAP_QUERY_DIRECTORY_ENTRY, VGA_QUERY_DIRECTORY_LAYOUT::size, DirEntry::size, {}, {}, nullptr, serve_directory},
    {},
    directory_refuse,
    directory_after,
};

namespace {

// ---------------------------------------------------------------- adjacent nodes
using AdjDef = VGA_DEF_ADJ_NODE_LAYOUT;
using AdjDel = VGA_DEL_ADJ_NODE_LAYOUT;
using AdjLu = VGA_ADJ_LU_ENTRY;
using LenDef = VGA_DEF_ADJ_LEN_NODE_LAYOUT;
using LenDel = VGA_DEL_ADJ_LEN_NODE_LAYOUT;

constexpr DefField kAdjacentFields[] = {
    {"node", 0, DefCode::fq, AdjDef::cp_name::width, AdjDef::cp_name::off, AdjDel::cp_name::off, kDefNone, 0, nullptr,
     nullptr},
    {"description", -1, DefCode::text, 32, AdjDef::dir_data::off, kDefNone, kDefNone, 0, nullptr, nullptr},
};
// An LU of an adjacent node: a fully qualified name, or a name in the node's network.
constexpr DefField kAdjacentLuFields[] = {
    {"lu", 0, DefCode::sna, AdjLu::name::width, AdjLu::name::off, AdjLu::name::off, kDefNone, 0, nullptr, nullptr},
    {"wildcard", -1, DefCode::flag, 1, AdjLu::wildcard::off, kDefNone, kDefNone, 0, nullptr, nullptr},
};

constexpr DefField kLenFields[] = {
    {"node", 0, DefCode::fq, LenDef::cp_name::width, LenDef::cp_name::off, LenDel::cp_name::off, kDefNone, 0, nullptr,
     nullptr},
    {"description", -1, DefCode::text, 32, LenDef::dir_data::off, kDefNone, kDefNone, 0, nullptr, nullptr},
    {"wildcard", -1, DefCode::flag, 1, LenDef::wildcard::off, kDefNone, kDefNone, 0, nullptr, nullptr},
};
constexpr DefField kLenLuFields[] = {
    {"lu", 0, DefCode::sna, LenDef::lu_len, 0, 0, kDefNone, 0, nullptr, nullptr},
};

}  // namespace

extern const DefKind kAdjacentNodeRow;
const DefKind kAdjacentNodeRow = {
    "adjacent_node",
    DefScope::node,
    NAP_DEFINE_ADJACENT_NODE,
    AdjDef::size,
    NAP_DELETE_ADJACENT_NODE,
    AdjDel::size,
    kAdjacentFields,
    def_count(kAdjacentFields),
    {},
    nullptr,
    {"adjacent_lu", {AdjDef::num_lus::off, 2}, false, AdjDef::lu_offset, AdjLu::size, {}, false,
     static_cast<std::uint16_t>(AdjDef::max_lus), kAdjacentLuFields, def_count(kAdjacentLuFields), false,
     {AdjDel::num_lus::off, 2}, AdjDel::lu_offset, AdjLu::size, {}, 0, 0},
    // Listed in the directory.
    {},
};

// The LU names of a LEN node lie inside its fixed block.
extern const DefKind kAdjacentLenNodeRow;
const DefKind kAdjacentLenNodeRow = {
    "adjacent_len_node",
    DefScope::node,
    NAP_DEFINE_ADJACENT_LEN_NODE,
    LenDef::size,
    NAP_DELETE_ADJACENT_LEN_NODE,
    LenDel::size,
    kLenFields,
    def_count(kLenFields),
    {},
    nullptr,
    {"adjacent_len_lu", {LenDef::num_lus::off, 1}, false, LenDef::lu_offset, LenDef::lu_len, {}, false,
     static_cast<std::uint16_t>(LenDef::max_lus), kLenLuFields, def_count(kLenLuFields), false,
     {LenDel::num_lus::off, 1}, LenDel::lu_offset, LenDel::lu_len, {}, 0, 0, true},
    {},
};

}  // namespace nofsim
