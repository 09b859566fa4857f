// X.25 links (QLLC) in the node's files: what a port and a link station
// written by hand carry, and the readable fields a define of an X.25 link
// station leaves in the file.
//
//   port <name>   on a qllc DLC: max_btu [265], activation_limit [64]; its
//                 192 bytes of port-specific and 508 of link-specific data
//                 are the defaults a new X.25 port gets
//   ls <name>     on such a port: circuit (svc, pvc [svc]), remote_dte (the
//                 remote DTE address of a switched circuit, up to 15
//                 characters), channel (a permanent circuit's, 1 to 4096 [1])
//
// A link station's link-specific data is its port's with the circuit type
// and channel put over it; a permanent circuit has no packet sizes and no
// call user data.
#include <algorithm>
#include <cstring>

#include "nof/vgavcbdc.h"
#include "nof/vgavcbqc.h"
#include "platform/nof/simdefkind.h"

namespace nofsim {

namespace {

using PortDef = VGA_DEF_PORT_LAYOUT;
using PortEntry = VGA_PORT_ENTRY;
using LsDef = VGA_DEF_LS_LAYOUT;
using LsEntry = VGA_LS_ENTRY;

// Within the link-specific data: the circuit type (1 switched, 2
// permanent), the packet size codes, the call user data's length and bytes,
// the permanent circuit's channel.
constexpr std::size_t kCircuit = 40, kPacketSizes = 42, kChannel = 182, kCudLength = 190, kCud = 192, kCudMax = 128;
constexpr NB_UCHAR kSvc = 1, kPvc = 2;
constexpr std::size_t kDteMax = 15;

const WordValue kCircuits[] = {{"svc", kSvc}, {"pvc", kPvc}};

void put16(unsigned char *p, unsigned v) {
  p[0] = static_cast<unsigned char>(v & 0xFF);
  p[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}
unsigned get16(const unsigned char *p) { return p[0] | (p[1] << 8); }

bool on_qllc_dlc(const SimFile &file, const std::string &port_name) {
  const SimObject *port = file.find("port", port_name);
  if (port == nullptr) return false;
  const SimObject *dlc = file.find("dlc", port->get("dlc"));
  if (dlc == nullptr) return false;
  const std::vector<unsigned char> kept = stored_definition_block(*dlc, NAP_DEFINE_DLC);
  if (kept.size() > VGA_DEF_DLC_LAYOUT::dlc_type::off) return kept[VGA_DEF_DLC_LAYOUT::dlc_type::off] == kX25DlcType;
  return dlc_kind(dlc).dlc_type == kX25DlcType;
}

}  // namespace

void x25_port_defaults(unsigned char *port_data, unsigned char *link_data) {
  std::memset(port_data, 0, kX25PortDataLength);
  put16(port_data, kX25Implementation);
  port_data[49] = 1;  // the call user data is not matched
  port_data[180] = 1;
  std::memset(link_data, 0, kX25LinkDataLength);
  put16(link_data, kX25Implementation);
  link_data[kCircuit] = kSvc;
  put16(link_data + 176, 5);  // retry count
  put16(link_data + 178, 3);  // retry timer
  put16(link_data + 180, 30);
  put16(link_data + kChannel, 1);
  put16(link_data + 184, 1);
  link_data[186] = 0x41;
  put16(link_data + kCudLength, 1);
  link_data[kCud] = 0xCB;
}

void x25_hand_written_port(unsigned char *entry, std::size_t size, const SimObject &port) {
  if (size < PortEntry::size + kX25PortDataLength + kX25LinkDataLength) return;
  if (!port.field("max_btu")) {
    PortEntry::max_btu::set(entry, 265);
    PortEntry::implicit_max_btu::set(entry, 265);
  }
  if (!port.field("activation_limit")) PortEntry::total_limit::set(entry, 64);
  PortEntry::port_data_length::set(entry, kX25PortDataLength);
  PortEntry::link_data_length::set(entry, kX25LinkDataLength);
  x25_port_defaults(entry + PortEntry::size, entry + PortEntry::size + kX25PortDataLength);
}

void x25_port_link_data(const SimObject *port, unsigned char *link_data) {
  unsigned char port_data[kX25PortDataLength];
  x25_port_defaults(port_data, link_data);
  if (port == nullptr) return;
  const std::vector<unsigned char> kept = stored_definition_block(*port, NAP_DEFINE_PORT);
  if (kept.size() < PortDef::size) return;
  const std::size_t from = PortDef::var_offset + PortDef::var_length1::get(kept.data());
  const std::size_t have = std::min<std::size_t>(PortDef::var_length2::get(kept.data()), kX25LinkDataLength);
  if (from + have > kept.size()) return;
  std::memset(link_data, 0, kX25LinkDataLength);
  std::memcpy(link_data, kept.data() + from, have);
}

void x25_hand_written_ls(unsigned char *entry, std::size_t size, const SimObject &ls, const SimObject *port) {
  if (size < LsEntry::size + kX25LinkDataLength) return;
  unsigned char *link = entry + LsEntry::size;
  x25_port_link_data(port, link);
  const NB_UCHAR circuit = static_cast<NB_UCHAR>(field_word(ls, "circuit", kCircuits, kSvc));
  link[kCircuit] = circuit;
  LsEntry::address_length::set(entry, 0);
  LsEntry::address::fill(entry, 0);
  if (circuit == kPvc) {
    put16(link + kChannel, static_cast<unsigned>(field_num(ls, "channel", 1)));
    link[kPacketSizes] = 0;
    link[kPacketSizes + 1] = 0;
    put16(link + kCudLength, 0);
    std::memset(link + kCud, 0, kCudMax);
    return;
  }
  put16(link + kChannel, 1);
  // The remote DTE address as the station calls it: characters, not converted.
  const std::string dte = ls.get("remote_dte");
  const std::size_t n = std::min(dte.size(), kDteMax);
  LsEntry::address_length::set(entry, static_cast<NB_USHORT>(n));
  std::memcpy(LsEntry::address::ptr(entry), dte.data(), n);
}

std::vector<unsigned char> x25_ls_address(const SimObject &ls) {
  if (ls.field("remote_dte") == nullptr || ls.get("circuit", "svc") != "svc") return {};
  const std::string dte = ls.get("remote_dte");
  return std::vector<unsigned char>(dte.begin(), dte.begin() + static_cast<long>(std::min(dte.size(), kDteMax)));
}

void x25_ls_after(SimFile &file, const unsigned char *b, std::size_t size) {
  if (size < LsDef::size) return;
  SimObject *o = file.find("ls", get_text(LsDef::ls_name::ptr(b), LsDef::ls_name::width));
  if (o == nullptr || !on_qllc_dlc(file, o->get("port"))) {
    if (o != nullptr) {
      for (const char *f : {"circuit", "remote_dte", "channel"}) o->remove_field(f);
    }
    return;
  }
  // An X.25 address is no MAC address, whatever its length.
  for (const char *f : {"remote_mac", "remote_sap", "remote_ip", "circuit", "remote_dte", "channel"})
    o->remove_field(f);
  const std::size_t link_len = LsDef::var_length::get(b);
  const unsigned char *link = b + LsDef::var_offset;
  const bool pvc = link_len > kCircuit && LsDef::var_offset + kCircuit < size && link[kCircuit] == kPvc;
  o->set("circuit", pvc ? "pvc" : "svc");
  if (pvc) {
    if (link_len >= kChannel + 2 && LsDef::var_offset + kChannel + 2 <= size)
      o->set("channel", std::to_string(get16(link + kChannel)));
    return;
  }
  const std::size_t n = std::min<std::size_t>(LsDef::address_length::get(b), kDteMax);
  std::string dte(reinterpret_cast<const char *>(LsDef::address::ptr(b)), n);
  // Only what the file can hold on a line: digits and other printable characters.
  if (!dte.empty() && std::all_of(dte.begin(), dte.end(), [](char c) { return c > ' ' && c < 0x7F; }))
    o->set("remote_dte", dte);
}

}  // namespace nofsim
