// What the rows of the DLCs, ports and link stations (simdefrows_conn.cpp,
// simdefrows_ls.cpp) hold of the IP family: an IP DLC's five UDP ports are
// in its DLC-specific data, a port's local interface and its implicit link
// station data in its port- and link-specific data, a link station's remote
// host in its link-specific data, all kept with the objects' definitions.
// What the IP family adds to the node's rules is here: the node tells IP
// DLCs apart by their UDP ports, so a second IP DLC may stand on an adapter
// that already has one when its ports differ (a port whose UDP ports change
// moves to a new DLC, and the old one stays); and it tells the link stations
// of an IP port apart by their remote hosts (their addresses all name only
// the IP version), refusing a second one with the same host
// (0x0200/kIpHostInUse).
#include <cstddef>
#include <string>
#include <vector>

#include "nof/vgavcbdc.h"
#include "platform/nof/simdefkind.h"

namespace nofsim {

namespace {
// NAP_DEFINE_DLC: the implementation type (16-bit at 84) and, for an IP
// DLC (type 20), its UDP ports from 120 (LLC, network, high, medium, low).
constexpr std::size_t kImplOff = 84, kUdpOff = 120, kUdpCount = 5;
constexpr unsigned kIpImpl = 20;
// A DLC written by hand has the default ports.
constexpr unsigned kDefaultUdp = 12000;

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes of an object's kept definition.
std::vector<unsigned char> kept_bytes(const SimObject &o) {
  std::vector<unsigned char> out;
  const std::string *hex = o.field("definition");
  if (hex == nullptr) return out;
  int high = -1;
  for (char c : *hex) {
    const int d = hex_value(c);
    if (d < 0) continue;
    if (high < 0) {
      high = d;
    } else {
      out.push_back(static_cast<unsigned char>(high * 16 + d));
      high = -1;
    }
  }
  return out;
}

bool ip_block(const unsigned char *b, std::size_t size) {
  return size >= kUdpOff + 2 * kUdpCount && VU16<kImplOff>::get(b) == kIpImpl;
}

// NAP_DEFINE_LS of an IP link station: the address (length at 96) of 274
// bytes, 4 at 98 and the IP version at 99; the remote host in the
// link-specific data (length at 504, from 508) from its byte 45, at most 255
// bytes, NUL-terminated when shorter.
constexpr std::size_t kAddressLengthOff = 96, kAddressOff = 98, kLinkLengthOff = 504, kLinkOff = 508,
                      kHostOff = kLinkOff + 45, kHostLen = 255;
constexpr unsigned kIpAddressLength = 274;

std::string remote_host(const unsigned char *b, std::size_t size) {
  std::string host;
  for (std::size_t i = kHostOff; i < size && i < kHostOff + kHostLen && b[i] != 0; ++i)
    host += static_cast<char>(b[i]);
  return host;
}
}  // namespace

bool ip_link_station(const unsigned char *b, std::size_t size) {
  return size >= kHostOff && VU16<kAddressLengthOff>::get(b) == kIpAddressLength && b[kAddressOff] == 4 &&
         (b[kAddressOff + 1] == 0x48 || b[kAddressOff + 1] == 0x60) && VU16<kLinkLengthOff>::get(b) >= 45;
}

bool ip_same_remote_host(const unsigned char *block, std::size_t size, const SimObject &other) {
  const std::vector<unsigned char> kept = kept_bytes(other);
  if (kept.size() < 2 || VU16<0>::get(kept.data()) != NAP_DEFINE_LS || !ip_link_station(kept.data(), kept.size()))
    return false;
  const std::string mine = remote_host(block, size);
  return !mine.empty() && mine == remote_host(kept.data(), kept.size());
}

// Whether a NAP_DEFINE_DLC of an IP DLC and another IP DLC of the file (on
// the same adapter) are told apart by their UDP ports.  False when either
// is no IP DLC.
bool ip_dlcs_apart(const unsigned char *block, std::size_t size, const SimObject &other) {
  if (!ip_block(block, size)) return false;
  const std::vector<unsigned char> kept = kept_bytes(other);
  const bool kept_ip = kept.size() >= 2 && VU16<0>::get(kept.data()) == NAP_DEFINE_DLC &&
                       ip_block(kept.data(), kept.size());
  if (!kept_ip && other.get("type") != "ip") return false;
  for (std::size_t i = 0; i < kUdpCount; ++i) {
    const unsigned mine = VU16<0>::get(block + kUdpOff + 2 * i);
    const unsigned theirs =
        kept_ip ? VU16<0>::get(kept.data() + kUdpOff + 2 * i) : kDefaultUdp + static_cast<unsigned>(i);
    if (mine != theirs) return true;
  }
  return false;
}

}  // namespace nofsim
