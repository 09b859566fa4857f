// Connectivity queries of a node: link stations, local, DLUR and downstream
// PUs, the ports of a connection network, primary lines and primary LU 0s,
// RTP connections and DLC traces; the kinds of DLC the node software knows.
// (DLCs, ports, connection networks, DSPU templates and LS routing are
// listed by their rows: simdefrows.cpp, simdefrows_conn.cpp.)
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/nof/simq.h"
#include "nof/vgavcbdl.h"
#include "nof/vgavcbdc.h"
#include "nof/vgavcbqc.h"

namespace nofsim {

// ---------------------------------------------------------------- DLC kinds
// The card rows of this platform (implementation type, card type), and the
// other LAN implementation types a DLC definition may name (their port and
// link data as the LAN port's implementation group has them).
const DlcKind kDlcKinds[] = {
    {"sdlc", 0, 1, 67, 88, 0, 448, 472, 0x45, 256},     {"qllc", 1, 15, 49, 36, 0, 192, 508, 0x45, 1},
    {"token_ring", 2, 5, 66, 72, 0, 152, 64, 0x85, 0},  {"ethernet", 7, 6, 59, 72, 4, 152, 64, 0xA0, 0},
    {"mpc", 129, 18, 35, 72, 2, 76, 88, 0xA0, 254},     {"ip", 15, 20, 62, 52, 4, 84, 300, 0xA0, 1},
    {"fddi", 6, 7, 0, 36, 0, 152, 64, 0x9A, 0},         {"frame_relay", 8, 14, 0, 36, 0, 36, 52, 0x75, 0},
};
// Finds the kind by the DLC object's type word. A null object, a missing type and an unknown word
// all end at row 3, the ethernet row, so callers get a usable kind without a check. The fallback
// goes by position: a row inserted before ethernet changes the default for the callers.
const DlcKind &dlc_kind(const SimObject *dlc) {
  std::string t = dlc ? dlc->get("type") : "";
  for (const DlcKind &k : kDlcKinds) {
    if (t == k.word) return k;
  }
  return kDlcKinds[3];
}

// The reverse lookup, by the number an entry or a define carries. Unlike dlc_kind it has no
// fallback: an unknown number gives null, and the caller has to test for it.
const DlcKind *dlc_kind_of_type(NB_UCHAR dlc_type) {
  for (const DlcKind &k : kDlcKinds) {
    if (k.dlc_type == dlc_type) return &k;
  }
  return nullptr;
}

// Scans the objects of one kind for an exact, case-sensitive key and returns the first match, or
// null. The result is the pointer objects_of_kind gave, not a copy.
const SimObject *find_obj(const NodeCtx &n, const std::string &kind, const std::string &key) {
  for (const SimObject *o : objects_of_kind(n.file, kind)) {
    if (o->key == key) return o;
  }
  return nullptr;
}

// Writes a full VGA_TG_CHARS at p, so p must have room for T::size bytes. Only the capacity
// depends on the DLC kind. Callers run it first and then lay a configured tg_chars value over the
// result.
void default_tg_chars(unsigned char *p, const DlcKind &k) {
  typedef VGA_TG_CHARS T;
  // Clearing comes first because the setters below touch only four fields; the others have to read
  // as zero whatever the buffer held before.
  std::memset(p, 0, T::size);
  T::effective_capacity::set(p, k.tg_capacity);
  T::security::set(p, 1);
  T::propagation_delay::set(p, 0x4C);
  T::user_defined::fill(p, 0x80);
}

// Picks the ports out of the cn_port objects, whose key is two words: the network, then the port.
// For a network with key NET1.CN1, a key made of the words NET1.CN1 and PORTA gives PORTA. Keys
// with another number of words are passed over. The ports keep the order objects_of returns, which
// matters to cn_tg_chars, since it uses the first one.
std::vector<std::string> cn_ports_of(const NodeCtx &n, const SimObject &cn) {
  std::vector<std::string> out;
  if (n.file == nullptr) return out;
  for (const SimObject *o : objects_of(n.file, "cn_port")) {
    std::vector<std::string> w = key_words(o->key);
    if (w.size() == 2 && w[0] == cn.key) out.push_back(w[1]);
  }
  return out;
}

// Gives a connection network one set of TG characteristics, whatever number of ports it has. The
// defaults follow the DLC under its first port. Without a port, or when the port or its DLC is not
// defined, dlc is null and dlc_kind supplies the ethernet defaults.
void cn_tg_chars(unsigned char *p, const NodeCtx &n, const SimObject &cn) {
  std::vector<std::string> ports = cn_ports_of(n, cn);
  const SimObject *port = ports.empty() ? nullptr : find_obj(n, "port", ports[0]);
  const SimObject *dlc = port ? find_obj(n, "dlc", port->get("dlc")) : nullptr;
  default_tg_chars(p, dlc_kind(dlc));
  // The network's own value goes on last, so that it replaces the defaults written just above.
  if (cn.field("tg_chars")) put_hex(p, 15, cn.get("tg_chars"));
}

namespace {
// Reads the option byte in the list header of the request: with the NAP_DETAIL bit set the long
// entry is built, otherwise the summary.
bool want_detail(const void *vcb) { return (vga_list_head(vcb)->list_options & NAP_DETAIL) != 0; }

// ---------------------------------------------------------------- link station
const WordValue kAdjacentTypes[] = {{"learn", 0},     {"network", 2},   {"end", 3},      {"other", 5},
                                    {"host_xid3", 6}, {"host_xid0", 7}, {"dspu_xid", 8}, {"dspu_noxid", 9}};
// A missing dspu_services word reads as 0 wherever this table is used, so such a link station
// serves no downstream PU. The value 2 is the one query_dlur_pu looks for through NAP_DLUR.
const WordValue kDspuServices[] = {{"none", 0}, {"pu_concentration", 1}, {"dlur", 2}};

// Link stations of the node: dynamic ones only while it runs.
std::vector<const SimObject *> link_stations(const NodeCtx &n) {
  std::vector<const SimObject *> out;
  for (const SimObject *o : objects_of_kind(n.file, "ls")) {
    // Only dynamic stations are tested here. A defined station stays in the list when the node is
    // stopped, and the queries then show its state as resource_state gives it.
    if (field_yes(*o, "dynamic") && !dynamic_ls_present(n, *o)) continue;
    out.push_back(o);
  }
  return out;
}

// A station has a local PU only if it leads to a host and names the PU. The host is known by the
// adjacent type (host_xid3 or host_xid0) or by host_link. So a station of type network with a
// local_pu field counts only when host_link is yes. query_ls, query_pu and local_pu_info share
// this test, so they agree on which PUs exist.
bool has_local_pu(const SimObject &ls) {
  long t = field_word(ls, "adjacent_cp_type", kAdjacentTypes, 0);
  return (t == NAP_HOST_XID3 || t == VGA_HOST_XID0 || field_yes(ls, "host_link")) && ls.field("local_pu");
}

// Both parts are needed: a service other than none, and a PU name. A station with a downstream_pu
// field but no dspu_services word is therefore left out of the PU queries.
bool has_downstream_pu(const SimObject &ls) {
  return field_word(ls, "dspu_services", kDspuServices, 0) != 0 && ls.field("downstream_pu");
}

// Builds one entry for each link station, in the summary or the detail shape the request asks for,
// then sorts and serves them. Each station is followed to its port and from there to the DLC,
// because the DLC kind decides the DLC type, the default TG characteristics and the length of the
// link-specific data at the end of a detail entry.
void query_ls(Engine &e, Request &r) {
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  bool detail = want_detail(r.vcb);
  std::vector<SimEntry> list;
  for (const SimObject *o : link_stations(n)) {
    const SimObject *port = find_obj(n, "port", o->get("port"));
    const SimObject *dlc = port ? find_obj(n, "dlc", port->get("dlc")) : nullptr;
    const DlcKind &k = dlc_kind(dlc);
    // The last argument is true only when the node runs and the station's port is defined.
    // ls_pu_state passes the same condition; the two have to stay alike, or a PU could show as
    // active on a link that is listed as down.
    NB_UCHAR state = resource_state(n, *o, n.running && port != nullptr);
    bool active = state == VGA_RES_ACTIVE;
    SimEntry en;
    if (!detail) {
      typedef VGA_LS_SUMMARY_ENTRY E;
      en.bytes = new_entry(E::size);
      unsigned char *b = en.bytes.data();
      set_name<E::ls_name>(b, o->key);
      set_cstr<E::description>(b, o->get("description"));
      // The summary shows the adjacent CP name in any state. In the detail entry the live name is
      // filled only for an active link, and the configured one goes to adjacent_name.
      if (o->field("adjacent_cp_name")) set_fq<E::adjacent_cp_name>(b, o->get("adjacent_cp_name"));
      E::state::set(b, state);
      // The key is cut from the finished bytes, not taken from o->key, so it has the same encoding
      // and padding as the name field of a request it is compared with.
      en.key = key_of(en.bytes, E::ls_name::off, E::ls_name::width);
      list.push_back(en);
      continue;
    }
    typedef VGA_LS_ENTRY E;
    // The size differs by DLC kind: the fixed part plus the link-specific data, padded by
    // vga_round4. var_data_length, set further down, carries the length without the padding.
    en.bytes = new_entry(VGA_LS_FIXED_SIZE + vga_round4(k.link_data_length));
    unsigned char *b = en.bytes.data();
    long adj = field_word(*o, "adjacent_cp_type", kAdjacentTypes, 0);
    set_name<E::ls_name>(b, o->key);
    E::dlc_type::set(b, k.dlc_type);
    E::state::set(b, state);
    if (dlc) set_name<E::dlc_name>(b, dlc->key);
    E::dynamic::set(b, field_yes(*o, "dynamic") ? 1 : 0);
    // Live values are written only for an active link. For the others these fields stay as
    // new_entry left them, so counters kept in the configuration don't show on a link that is
    // down.
    if (active) {
      E::active_sessions::set(b, static_cast<NB_USHORT>(field_num(*o, "sessions", 0)));
      if (o->field("adjacent_cp_name")) set_fq<E::adjacent_cp_name>(b, o->get("adjacent_cp_name"));
      E::adjacent_node_type::set(b, static_cast<NB_UCHAR>(adj));
      E::tg_number::set(b, static_cast<NB_UCHAR>(field_num(*o, "tg_number", 1)));
      E::bytes_received::set(b, static_cast<NB_ULONG>(field_num(*o, "bytes_received", 0)));
      E::bytes_sent::set(b, static_cast<NB_ULONG>(field_num(*o, "bytes_sent", 0)));
      // The link has no start time of its own: its active time is the node's up_time, or 360000
      // when the node has none.
      E::time_active::set(b, static_cast<NB_ULONG>(field_num(*n.node, "up_time", 360000)));
      E::hpr_active::set(b, field_yes(*o, "hpr") ? 1 : 0);
      if (o->field("adjacent_node_id")) put_node_id(E::adjacent_node_id::ptr(b), o->get("adjacent_node_id"));
    }
    bool on_demand = field_yes(*o, "on_demand");
    bool partner = field_yes(*o, "partner_may_activate", true);
    // Bit 0x01 stands for on_demand and bit 0x02 for activation by the partner. The partner may
    // activate unless the field says no, so a station with neither field gives 0x02, and one with
    // on_demand yes and partner_may_activate no gives 0x01.
    E::activation::set(b, static_cast<NB_UCHAR>((on_demand ? 0x01 : 0) | (partner ? 0x02 : 0)));
    // The definition.
    set_cstr<E::description>(b, o->get("description"));
    E::initially_active::set(b, field_yes(*o, "initially_active") ? 1 : 0);
    E::activation_delay::set(b, 30);
    E::reactivation::set(b, field_yes(*o, "auto_reactivate") ? 65535 : 0);
    set_name<E::port_name>(b, o->get("port"));
    // This is the name from the definition, so it is shown whether or not the link is active.
    if (o->field("adjacent_cp_name")) set_fq<E::adjacent_name>(b, o->get("adjacent_cp_name"));
    E::adjacent_cp_type::set(b, static_cast<NB_UCHAR>(adj));
    if (o->field("remote_ip")) {
      // An IP address wins over a MAC address when both fields are present. Length 7 in the other
      // branch covers the six bytes of the MAC address and the one byte of the SAP, which is 04
      // when the station names none.
      E::address_length::set(b, 6);
      E::remote_ip_version::set(b, 72);
      put_ipv4(E::remote_ipv4::ptr(b), o->get("remote_ip"));
    } else if (o->field("remote_mac")) {
      E::address_length::set(b, 7);
      set_hex<E::remote_mac>(b, o->get("remote_mac"));
      E::remote_sap::set(b, hex_byte(o->get("remote_sap", "04"), 0x04));
    }
    // An X.25 link station's circuit, address or channel and its port's link-specific data.
    if (k.dlc_type == kX25DlcType) x25_hand_written_ls(b, en.bytes.size(), *o, port);
    E::on_demand::set(b, on_demand ? 1 : 0);
    // A station without a tg_number shows 0 here in its definition, while the live tg_number above
    // shows 1 once the link is active.
    E::tg_number_def::set(b, static_cast<NB_UCHAR>(field_num(*o, "tg_number", 0)));
    E::host_link::set(b, field_yes(*o, "host_link") ? 1 : 0);
    if (has_local_pu(*o)) set_ebcdic<E::local_pu_name>(b, o->get("local_pu"));
    // The inverse of bit 0x02 in activation. Both come from the same variable, so they can't
    // contradict each other: partner yes gives the bit set and 0 here.
    E::no_remote_activation::set(b, partner ? 0 : 1);
    E::dspu_services::set(b, static_cast<NB_UCHAR>(field_word(*o, "dspu_services", kDspuServices, 0)));
    if (has_downstream_pu(*o)) set_ebcdic<E::downstream_pu_name>(b, o->get("downstream_pu"));
    if (o->field("dlus")) set_fq<E::dlus_name>(b, o->get("dlus"));
    E::hpr_support::set(b, field_yes(*o, "hpr") ? 1 : 0);
    E::cp_cp_sessions::set(b, field_yes(*o, "cp_cp_sessions") ? 1 : 0);
    default_tg_chars(E::tg_chars::ptr(b), k);
    // Replaces the defaults, so it has to follow default_tg_chars, which clears the whole field.
    if (o->field("tg_chars")) set_hex<E::tg_chars>(b, o->get("tg_chars"));
    E::max_btu::set(b, static_cast<NB_USHORT>(field_num(*o, "max_btu", 1492)));
    E::var_data_length::set(b, k.link_data_length);
    // Lays the define kept with the station over the fields set so far, so the define wins where
    // there is one. The range ends just before var_data_length: that length must keep describing
    // the data of the port's DLC kind, for which the buffer was sized.
    overlay_definition(*o, NAP_DEFINE_LS, b, E::def_data::off, VGA_DEF_LS_LAYOUT::def_data::off,
                       E::var_data_length::off - E::def_data::off);
    // The link-specific data a define brought, as long as the port's kind has it.
    overlay_definition(*o, NAP_DEFINE_LS, b, VGA_LS_FIXED_SIZE, VGA_DEF_LS_LAYOUT::var_offset, k.link_data_length);
    en.key = key_of(en.bytes, E::ls_name::off, E::ls_name::width);
    list.push_back(en);
  }
  // The entries go out in key order. The offset and width tell serve_list where the request holds
  // the link station name it starts from.
  sort_entries(&list);
  serve_list(r.vcb, list, VGA_QUERY_LS_LAYOUT::ls_name::off, VGA_QUERY_LS_LAYOUT::ls_name::width);
}

// ---------------------------------------------------------------- PUs
const WordValue kOnOff[] = {{"inactive", 0}, {"active", 1}};

// The state a PU on a link station shows: its pu_state while the link runs.
NB_UCHAR ls_pu_state(const NodeCtx &n, const SimObject &ls) {
  const SimObject *port = find_obj(n, "port", ls.get("port"));
  // A PU can't outlive its link: unless the station is active the answer is 0, whatever pu_state
  // says. On an active link a missing pu_state counts as active, so only the word inactive gives
  // 0.
  if (resource_state(n, ls, n.running && port != nullptr) != VGA_RES_ACTIVE) return 0;
  return static_cast<NB_UCHAR>(field_word(ls, "pu_state", kOnOff, 1));
}

// Lists the local PUs from two sources: those on link stations to a host, marked as host attached,
// and the internal PUs, marked as DLUR attached. Both go into one list before sorting, so a client
// sees them mixed by PU name and can tell them apart by host_attachment.
void query_pu(Engine &e, Request &r) {
  typedef VGA_PU_ENTRY E;
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  std::vector<SimEntry> list;
  for (const SimObject *o : link_stations(n)) {
    if (!has_local_pu(*o)) continue;
    SimEntry en;
    en.bytes = new_entry(E::size);
    unsigned char *b = en.bytes.data();
    set_ebcdic<E::pu_name>(b, o->get("local_pu"));
    set_name<E::ls_name>(b, o->key);
    E::state::set(b, ls_pu_state(n, *o));
    E::host_attachment::set(b, VGA_HOST_ATTACHED);
    en.key = key_of(en.bytes, E::pu_name::off, E::pu_name::width);
    list.push_back(en);
  }
  // An internal PU has no link station, so ls_name stays as new_entry left it, and the state comes
  // from internal_pu_active instead of a link.
  for (const SimObject *o : objects_of(n.file, "internal_pu")) {
    SimEntry en;
    en.bytes = new_entry(E::size);
    unsigned char *b = en.bytes.data();
    set_ebcdic<E::pu_name>(b, o->key);
    set_cstr<E::description>(b, o->get("description"));
    E::state::set(b, internal_pu_active(n, *o) ? 1 : 0);
    E::host_attachment::set(b, NAP_DLUR_ATTACHED);
    E::compression::set(b, field_yes(*o, "compression") ? 1 : 0);
    en.key = key_of(en.bytes, E::pu_name::off, E::pu_name::width);
    list.push_back(en);
  }
  sort_entries(&list);
  serve_list(r.vcb, list, VGA_QUERY_PU_LAYOUT::pu_name::off, VGA_QUERY_PU_LAYOUT::pu_name::width);
}

// Uses the same entry type as query_pu but takes only the PUs that link stations serve, for PU
// concentration as well as for DLUR. dspu_services tells which of the two it is.
void query_downstream_pu(Engine &e, Request &r) {
  typedef VGA_PU_ENTRY E;
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  std::vector<SimEntry> list;
  for (const SimObject *o : link_stations(n)) {
    if (!has_downstream_pu(*o)) continue;
    SimEntry en;
    en.bytes = new_entry(E::size);
    unsigned char *b = en.bytes.data();
    set_ebcdic<E::pu_name>(b, o->get("downstream_pu"));
    set_name<E::ls_name>(b, o->key);
    E::state::set(b, ls_pu_state(n, *o));
    E::dspu_services::set(b, static_cast<NB_UCHAR>(field_word(*o, "dspu_services", kDspuServices, 0)));
    en.key = key_of(en.bytes, E::pu_name::off, E::pu_name::width);
    list.push_back(en);
  }
  sort_entries(&list);
  // The name is read at the offset of the plain PU query, so the downstream PU request has to hold
  // pu_name at that same place.
  serve_list(r.vcb, list, VGA_QUERY_PU_LAYOUT::pu_name::off, VGA_QUERY_PU_LAYOUT::pu_name::width);
}

// Joins the internal PUs of the node and the downstream PUs that DLUR serves into one list by PU
// name. pu_location separates the two groups.
void query_dlur_pu(Engine &e, Request &r) {
  typedef VGA_DLUR_PU_ENTRY E;
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  std::vector<SimEntry> list;
  for (const SimObject *o : objects_of(n.file, "internal_pu")) {
    SimEntry en;
    en.bytes = new_entry(E::size);
    unsigned char *b = en.bytes.data();
    set_ebcdic<E::pu_name>(b, o->key);
    set_cstr<E::description>(b, o->get("description"));
    E::initially_active::set(b, field_yes(*o, "initially_active") ? 1 : 0);
    if (o->field("dlus")) set_fq<E::dlus_name>(b, o->get("dlus"));
    if (o->field("backup_dlus")) set_fq<E::backup_dlus_name>(b, o->get("backup_dlus"));
    if (o->field("pu_id")) put_node_id(E::pu_id::ptr(b), o->get("pu_id"));
    E::pu_location::set(b, VGA_DLUR_PU_LOCAL);
    // Evaluated once and used for both the active DLUS name and the status, so an entry never
    // names an active DLUS while its status says reset.
    bool active = internal_pu_active(n, *o);
    // The active DLUS is taken to be the main one. The backup is shown only as a definition.
    if (active && o->field("dlus")) set_fq<E::active_dlus_name>(b, o->get("dlus"));
    E::dlur_pu_status::set(b, active ? VGA_DLUR_STATUS_ACTIVE : VGA_DLUR_STATUS_RESET);
    // Without a dlus_retry field the limit is 0xFFFF, that is 65535.
    E::dlus_retry_limit::set(b, static_cast<NB_USHORT>(field_num(*o, "dlus_retry", 0xFFFF)));
    en.key = key_of(en.bytes, E::pu_name::off, E::pu_name::width);
    list.push_back(en);
  }
  // Downstream PUs served by DLUR come in the same list, marked as such.
  for (const SimObject *o : link_stations(n)) {
    // has_downstream_pu also accepts PU concentration (1), so the service is tested again here to
    // keep only DLUR (2).
    if (!has_downstream_pu(*o) || field_word(*o, "dspu_services", kDspuServices, 0) != NAP_DLUR) continue;
    SimEntry en;
    en.bytes = new_entry(E::size);
    unsigned char *b = en.bytes.data();
    set_ebcdic<E::pu_name>(b, o->get("downstream_pu"));
    if (o->field("dlus")) set_fq<E::dlus_name>(b, o->get("dlus"));
    E::pu_location::set(b, VGA_DLUR_PU_DOWNSTREAM);
    bool active = ls_pu_state(n, *o) != 0;
    if (active && o->field("dlus")) set_fq<E::active_dlus_name>(b, o->get("dlus"));
    E::dlur_pu_status::set(b, active ? VGA_DLUR_STATUS_ACTIVE : VGA_DLUR_STATUS_RESET);
    en.key = key_of(en.bytes, E::pu_name::off, E::pu_name::width);
    list.push_back(en);
  }
  sort_entries(&list);
  serve_list(r.vcb, list, VGA_QUERY_DLUR_PU_LAYOUT::pu_name::off, VGA_QUERY_DLUR_PU_LAYOUT::pu_name::width);
}

// ---------------------------------------------------------------- connection networks
// The ports of one network: its cn_port objects (the connection network
// itself is listed by its row, simdefrows_conn.cpp).
void query_cn_port(Engine &e, Request &r) {
  typedef VGA_CN_PORT_ENTRY E;
  typedef VGA_QUERY_CN_PORT_LAYOUT Q;
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  std::vector<SimEntry> list;
  // The request names one network, and only its ports are listed. A network that isn't defined
  // leaves the list empty, and serve_list answers for that as for any other empty list.
  for (const SimObject *o : objects_of(n.file, "cn")) {
    unsigned char name[Q::cn_name::width];
    // The key is put into the form the request uses, at the full width of the field, so that
    // memcmp compares padding as well as text.
    put_fq(name, sizeof name, o->key);
    if (std::memcmp(name, Q::cn_name::ptr(r.vcb), sizeof name) != 0) continue;
    for (const std::string &p : cn_ports_of(n, *o)) {
      SimEntry en;
      en.bytes = new_entry(E::size);
      unsigned char *b = en.bytes.data();
      E::cn_name::set(b, name);
      set_name<E::port_name>(b, p);
      // The characteristics depend on the network and its first port, not on p, so each port of
      // the network gets the same values.
      cn_tg_chars(E::tg_chars::ptr(b), n, *o);
      // The port name is enough as a key because the entries all belong to the one network asked
      // for.
      en.key = key_of(en.bytes, E::port_name::off, E::port_name::width);
      list.push_back(en);
    }
  }
  sort_entries(&list);
  serve_list(r.vcb, list, Q::port_name::off, Q::port_name::width);
}

// ---------------------------------------------------------------- primary lines and LU 0
const WordValue kInterfaces[] = {{"eia232d", 0x20}, {"eia422a", 0x10}};

// The node's primary lines as query entries, in key order.
std::vector<SimEntry> primary_line_entries(const NodeCtx &n) {
  // Serves two callers: query_primary_line, and announce_primary_lines, which copies these bytes
  // into a define block. A change to the entry therefore also changes what a sink receives.
  typedef VGA_PRIMARY_LINE_ENTRY E;
  std::vector<SimEntry> list;
  for (const SimObject *o : objects_of(n.file, "primary_line")) {
    SimEntry en;
    en.bytes = new_entry(E::size);
    unsigned char *b = en.bytes.data();
    set_name<E::line_name>(b, o->key);
    set_cstr<E::description>(b, o->get("description"));
    // A line without a device field gets mpq0. The defaults in this loop apply only to fields
    // missing from the configuration, and a define kept with the line replaces them below.
    set_name<E::device_name>(b, o->get("device", "mpq0"));
    E::max_ifield::set(b, static_cast<NB_USHORT>(field_num(*o, "max_ifield", 265)));
    E::remote_address::set(b, hex_byte(o->get("remote_address", "01"), 1));
    E::local_address::set(b, hex_byte(o->get("local_address", "01"), 1));
    E::interface_type::set(b, static_cast<NB_UCHAR>(field_word(*o, "interface", kInterfaces, 0x20)));
    E::line_flags::set(b, static_cast<NB_UCHAR>(field_num(*o, "line_flags", 0x4C)));
    E::transmit_rate::set(b, static_cast<NB_USHORT>(field_num(*o, "rate", 1200)));
    // Runs after the setters so that the values of a kept define win. It covers def_data in full,
    // which the setters above also fill.
    overlay_definition(*o, NAP_DEFINE_PRIMARY_LINE, b, E::def_data::off, VGA_DEF_PRIMARY_LINE_LAYOUT::def_data::off,
                       E::def_data::width);
    en.key = key_of(en.bytes, E::line_name::off, E::line_name::width);
    list.push_back(en);
  }
  sort_entries(&list);
  return list;
}

// The node's primary LU 0s as query entries, in key order.
std::vector<SimEntry> primary_lu0_entries(const NodeCtx &n) {
  // Built like the primary lines and also used twice, by the query and by the announcement. Here
  // the entry and its define block must match in length exactly, as the static_assert below
  // demands.
  typedef VGA_PRIMARY_LU0_ENTRY E;
  std::vector<SimEntry> list;
  for (const SimObject *o : objects_of(n.file, "primary_lu0")) {
    SimEntry en;
    en.bytes = new_entry(E::size);
    unsigned char *b = en.bytes.data();
    set_name<E::lu_name>(b, o->key);
    set_cstr<E::description>(b, o->get("description"));
    set_name<E::default_lu>(b, o->get("default_lu"));
    // Ties the LU to its primary line by name. Nothing checks here that such a line is defined.
    set_name<E::line_name>(b, o->get("line"));
    E::slu_address::set(b, static_cast<NB_UCHAR>(field_num(*o, "address", 2)));
    E::init_self::set(b, field_yes(*o, "init_self") ? 1 : 0);
    E::fm_profile::set(b, static_cast<NB_UCHAR>(field_num(*o, "fm_profile", 3)));
    E::ts_profile::set(b, static_cast<NB_UCHAR>(field_num(*o, "ts_profile", 3)));
    E::ps_profile::set(b, static_cast<NB_UCHAR>(field_num(*o, "ps_profile", 0)));
    overlay_definition(*o, NAP_DEFINE_PRIMARY_LU0, b, E::def_data::off, VGA_DEF_PRIMARY_LU0_LAYOUT::def_data::off,
                       E::def_data::width);
    en.key = key_of(en.bytes, E::lu_name::off, E::lu_name::width);
    list.push_back(en);
  }
  sort_entries(&list);
  return list;
}

// Only looks up the node and serves the entries; node_of has dealt with the request when it
// returns false. The list arrives sorted, so it isn't sorted again.
void query_primary_line(Engine &e, Request &r) {
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  std::vector<SimEntry> list = primary_line_entries(n);
  serve_list(r.vcb, list, VGA_QUERY_PRIMARY_LINE_LAYOUT::line_name::off,
             VGA_QUERY_PRIMARY_LINE_LAYOUT::line_name::width);
}

// Like query_primary_line, with the entries sorted by LU name when they arrive.
void query_primary_lu0(Engine &e, Request &r) {
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  std::vector<SimEntry> list = primary_lu0_entries(n);
  serve_list(r.vcb, list, VGA_QUERY_PRIMARY_LU0_LAYOUT::lu_name::off, VGA_QUERY_PRIMARY_LU0_LAYOUT::lu_name::width);
}

// ---------------------------------------------------------------- RTP connections
void query_rtp(Engine &e, Request &r) {
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  if (!n.running) {  // a node that does not run has no connections
    answer_empty(r.vcb, VGA_RC_EMPTY_ANSWER, 0);
    return;
  }
  bool detail = want_detail(r.vcb);
  std::vector<SimEntry> list;
  for (const SimObject *o : objects_of(n.file, "rtp")) {
    SimEntry en;
    // The two shapes carry the same values except that only the detail entry has the byte
    // counters. A field added to one branch has to be considered for the other.
    if (detail) {
      typedef VGA_RTP_CONN_ENTRY E;
      en.bytes = new_entry(E::size);
      unsigned char *b = en.bytes.data();
      set_name<E::rtp_name>(b, o->key);
      set_name<E::first_hop_ls>(b, o->get("first_hop"));
      set_fq<E::dest_name>(b, o->get("destination"));
      E::conn_type::set(b, static_cast<NB_UCHAR>(field_num(*o, "type", 0)));
      set_ebcdic<E::cos_name>(b, o->get("cos", "#CONNECT"));
      E::active_sessions::set(b, static_cast<NB_USHORT>(field_num(*o, "sessions", 0)));
      E::arb_mode::set(b, static_cast<NB_UCHAR>(field_num(*o, "arb_mode", 1)));
      E::bytes_sent::set(b, static_cast<NB_ULONG>(field_num(*o, "bytes_sent", 0)));
      E::bytes_received::set(b, static_cast<NB_ULONG>(field_num(*o, "bytes_received", 0)));
    } else {
      typedef VGA_RTP_CONN_SUMMARY_ENTRY E;
      en.bytes = new_entry(E::size);
      unsigned char *b = en.bytes.data();
      set_name<E::rtp_name>(b, o->key);
      set_name<E::first_hop_ls>(b, o->get("first_hop"));
      set_fq<E::dest_name>(b, o->get("destination"));
      E::conn_type::set(b, static_cast<NB_UCHAR>(field_num(*o, "type", 0)));
      set_ebcdic<E::cos_name>(b, o->get("cos", "#CONNECT"));
      E::active_sessions::set(b, static_cast<NB_USHORT>(field_num(*o, "sessions", 0)));
      E::arb_mode::set(b, static_cast<NB_UCHAR>(field_num(*o, "arb_mode", 1)));
    }
    // The offset of the detail entry is used for summaries too, so both entry types must keep
    // rtp_name at the same offset and width.
    en.key = key_of(en.bytes, VGA_RTP_CONN_ENTRY::rtp_name::off, VGA_RTP_CONN_ENTRY::rtp_name::width);
    list.push_back(en);
  }
  sort_entries(&list);
  serve_list(r.vcb, list, VGA_QUERY_RTP_CONN_LAYOUT::rtp_name::off, VGA_QUERY_RTP_CONN_LAYOUT::rtp_name::width);
}

// ---------------------------------------------------------------- DLC traces
const WordValue kTraceKinds[] = {
    {"all", VGA_TRACE_ALL}, {"ls", VGA_TRACE_LS}, {"port", VGA_TRACE_PORT}, {"dlc", VGA_TRACE_DLC}};

// Turns dlc_trace objects into entries. The first word of the key names the kind of resource and
// the second the resource: the words ls and LINK1 give a trace on link station LINK1, while all
// stands alone.
void query_dlc_trace(Engine &e, Request &r) {
  typedef VGA_DLC_TRACE_ENTRY E;
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  std::vector<SimEntry> list;
  for (const SimObject *o : objects_of(n.file, "dlc_trace")) {
    std::vector<std::string> w = key_words(o->key);
    if (w.empty()) continue;
    // -1 marks a word that isn't in the table; the test below then drops the object.
    long type = -1;
    for (const WordValue &k : kTraceKinds) {
      if (w[0] == k.word) type = k.value;
    }
    // Every kind but all needs exactly one resource name. A key of just ls is skipped, which also
    // guarantees that w[1] exists when the name is set.
    if (type < 0 || (type != VGA_TRACE_ALL && w.size() != 2)) continue;
    SimEntry en;
    en.bytes = new_entry(E::size);
    unsigned char *b = en.bytes.data();
    E::resource_type::set(b, static_cast<NB_UCHAR>(type));
    if (type != VGA_TRACE_ALL) set_name<E::resource_name>(b, w[1]);
    // Keyed by trace_key rather than the resource name, since a trace of kind all has no name to
    // be found by.
    en.key = key_of(en.bytes, E::trace_key::off, E::trace_key::width);
    list.push_back(en);
  }
  sort_entries(&list);
  serve_list(r.vcb, list, VGA_QUERY_DLC_TRACE_LAYOUT::trace_key::off, VGA_QUERY_DLC_TRACE_LAYOUT::trace_key::width);
}
}  // namespace

// The link stations' list, served for their row (simdefrows_ls.cpp).
void serve_link_stations(Engine &e, Request &r) { query_ls(e, r); }

// Looks a local PU up by name for callers outside the queries. Link stations are searched first,
// so one of them wins over an internal PU of the same name. On false the two outputs are left
// untouched. The states and attachments follow the same rules as in query_pu.
bool local_pu_info(const NodeCtx &n, const std::string &pu, std::uint8_t *state, std::uint8_t *host_attachment) {
  for (const SimObject *o : link_stations(n)) {
    if (has_local_pu(*o) && o->get("local_pu") == pu) {
      *state = ls_pu_state(n, *o);
      *host_attachment = VGA_HOST_ATTACHED;
      return true;
    }
  }
  const SimObject *ip = find_obj(n, "internal_pu", pu);
  if (ip == nullptr) return false;
  *state = internal_pu_active(n, *ip) ? 1 : 0;
  *host_attachment = NAP_DLUR_ATTACHED;
  return true;
}

// The counterpart for downstream PUs: the first link station that serves a PU of this name
// decides. On false neither output is written.
bool downstream_pu_info(const NodeCtx &n, const std::string &pu, std::uint8_t *state, std::uint8_t *dspu_services) {
  for (const SimObject *o : link_stations(n)) {
    if (has_downstream_pu(*o) && o->get("downstream_pu") == pu) {
      *state = ls_pu_state(n, *o);
      *dspu_services = static_cast<NB_UCHAR>(field_word(*o, "dspu_services", kDspuServices, 0));
      return true;
    }
  }
  return false;
}

// A node's primary lines and primary LU 0s are not queried: a sink that
// registers for the node's configuration changes gets a copy of the define of
// each (the lines first), as another administrator's definition would reach
// it.
void announce_primary_lines(Engine &e, const Sink &sink) {
  Target *t = e.target(sink.target);
  // There is no request to answer here, so anything that doesn't fit (no target, a lost one, one
  // that isn't a node, no domain loaded) ends silently.
  if (t == nullptr || t->lost || t->kind != TargetKind::node || !e.domain.loaded) return;
  if (!node_configured(e, t->name)) return;
  NodeCtx n;
  // The context is filled by hand with just the name and the file. That is enough because the two
  // entry builders read only n.file. If they come to use n.node or n.running, these have to be set
  // here too.
  n.name = t->name;
  n.file = e.domain.node_file(t->name);
  if (n.file == nullptr) return;
  // Builds one define block from an entry and queues it as an indication for the sink. size is the
  // full length of the define block, which may be larger than what the entry fills.
  auto send = [&](NB_USHORT opcode, std::size_t size, const std::vector<unsigned char> &entry) {
    // The entry is the define block from its offset 10.
    std::vector<unsigned char> block(size, 0);
    std::memcpy(block.data(), &opcode, 2);
    set_rc(block.data(), NAP_INDICATION, 0);
    // Entry byte k belongs at block byte k + 10. The first two bytes of the entry are not copied,
    // so the copy runs from entry byte 2 to block byte 12. With an entry of 100 bytes and a block
    // of 120, min(98, 108) copies 98 bytes, and block bytes 110 to 119 stay zero.
    std::memcpy(block.data() + 12, entry.data() + 2, std::min(entry.size() - 2, size - 12));
    Event ev;
    ev.is_answer = false;
    // The indication answers no call, so the request carries a null pointer in place of a caller's
    // block. The event owns its own block, moved in on the next line.
    ev.request = Request{sink.target, nullptr, sink.callback, sink.correlator, opcode};
    ev.block = std::move(block);
    e.pending.push_back(std::move(ev));
  };
  for (const SimEntry &en : primary_line_entries(n)) {
    send(NAP_DEFINE_PRIMARY_LINE, VGA_DEF_PRIMARY_LINE_LAYOUT::size, en.bytes);
  }
  // LU 0s follow because each names a line: the sink has then already been sent the line's define.
  for (const SimEntry &en : primary_lu0_entries(n)) {
    send(NAP_DEFINE_PRIMARY_LU0, VGA_DEF_PRIMARY_LU0_LAYOUT::size, en.bytes);
  }
  // One kick after everything is queued, so the order of the events is settled before delivery is
  // set going.
  e.kick();
}
// Keeps the copy above within its block: with size + 10 no larger than the define, min always
// picks the entry's length and nothing is cut off. A line's define may be longer than its entry,
// but an LU 0's must match exactly.
static_assert(VGA_PRIMARY_LINE_ENTRY::size + 10 <= VGA_DEF_PRIMARY_LINE_LAYOUT::size &&
                  VGA_PRIMARY_LU0_ENTRY::size + 10 == VGA_DEF_PRIMARY_LU0_LAYOUT::size,
              "an entry is its define block from offset 10");

// Ties each query verb to its handler and to the length of its request block. The handlers are
// local to this source, so this is how they are reached. Link stations are absent on purpose of
// the design here: their row calls serve_link_stations.
void register_connectivity_queries() {
  register_verb(NAP_QUERY_PU, VGA_QUERY_PU_LAYOUT::size, query_pu);
  register_verb(NAP_QUERY_DOWNSTREAM_PU, VGA_QUERY_DOWNSTREAM_PU_LAYOUT::size, query_downstream_pu);
  register_verb(NAP_QUERY_DLUR_PU, VGA_QUERY_DLUR_PU_LAYOUT::size, query_dlur_pu);
  register_verb(NAP_QUERY_CN_PORT, VGA_QUERY_CN_PORT_LAYOUT::size, query_cn_port);
  register_verb(NAP_QUERY_PRIMARY_LINE, VGA_QUERY_PRIMARY_LINE_LAYOUT::size, query_primary_line);
  register_verb(NAP_QUERY_PRIMARY_LU0, VGA_QUERY_PRIMARY_LU0_LAYOUT::size, query_primary_lu0);
  register_verb(NAP_QUERY_RTP_CONNECTION, VGA_QUERY_RTP_CONN_LAYOUT::size, query_rtp);
  register_verb(NAP_QUERY_DLC_TRACE, VGA_QUERY_DLC_TRACE_LAYOUT::size, query_dlc_trace);
}

}  // namespace nofsim
