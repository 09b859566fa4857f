// The node-wide TN3270 settings and APPC-over-IP defaults (simdef_tnset.h).
#include "platform/nof/simdef_tnset.h"

#include <cstdio>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "nof/vganap.h"
#include "nof/vgavcbds.h"
#include "nof/vgavcbqs.h"
#include "platform/nof/simfile.h"

namespace nofsim {
namespace {

// Turns the binary block of a settings define into the readable fields of one settings object.
// Numbers are put together byte by byte, low byte first, whatever the host's own order, and texts
// end at a NUL or at the field's width. Each settings verb has its own case, which writes its
// fields when the block is at least as long as that verb's layout. After the switch the block is
// also stored in hex as the definition, for an unknown opcode or a short block too.
unsigned u16(const unsigned char *b) { return static_cast<unsigned>(b[0] | (b[1] << 8)); }
unsigned long u32(const unsigned char *b) {
  return static_cast<unsigned long>(b[0]) | (static_cast<unsigned long>(b[1]) << 8) |
         (static_cast<unsigned long>(b[2]) << 16) | (static_cast<unsigned long>(b[3]) << 24);
}
// A NUL-terminated text of at most width bytes.
std::string text(const unsigned char *b, std::size_t width) {
  std::size_t n = 0;
  while (n < width && b[n] != 0) ++n;
  return std::string(reinterpret_cast<const char *>(b), n);
}
std::string yes(bool on) { return on ? "yes" : "no"; }
// Two upper-case digits a byte, so the three-character buffer has room for the digits and the NUL:
// the bytes 0A FF give "0AFF".
std::string hex(const std::vector<unsigned char> &b) {
  std::string s;
  char t[3];
  for (unsigned char c : b) {
    std::snprintf(t, sizeof t, "%02X", c);
    s += t;
  }
  return s;
}

}  // namespace

bool tn_settings_stopped_only(NB_USHORT opcode) {
  return opcode == NAP_DEFINE_TN3270_SSL_LDAP || opcode == NAP_DEFINE_TN3270_EXPRESS_LOGON;
}

void tn_settings_fields(SimObject &o, NB_USHORT opcode, const unsigned char *block, std::size_t size) {
  // The definition is made from a copy, because the LDAP case blanks part of it and the caller's
  // block must stay as it came.
  std::vector<unsigned char> kept(block, block + size);
  switch (opcode) {
    case NAP_DEFINE_TN3270_DEFAULTS: {
      if (size < VGA_DEF_TN_DEFAULTS_LAYOUT::size) break;
      const unsigned char *d = block + 12;
      static const char *const kKeepalive[] = {"none", "nop", "timing_mark"};
      const unsigned type = u16(d + 2);
      o.set("force_responses", yes(u16(d) != 0));
      // A number past the table reads as "none", so that it does not index outside the three
      // words: 2 gives "timing_mark", 3 gives "none".
      o.set("keepalive", type < 3 ? kKeepalive[type] : "none");
      o.set("keepalive_interval", std::to_string(u32(d + 4)));
      break;
    }
    case NAP_DEFINE_TN3270_EXPRESS_LOGON: {
      using Q = VGA_QUERY_TN_EXL_LAYOUT;
      if (size < VGA_DEF_TN_EXPRESS_LOGON_LAYOUT::size) break;
      o.set("enabled", yes(block[Q::enabled::off] != 0));
      o.set("dcas_address", text(block + Q::dcas_address::off, Q::dcas_address::width));
      o.set("dcas_port", std::to_string(u16(block + Q::dcas_port::off)));
      break;
    }
    case NAP_DEFINE_TN3270_SSL_LDAP: {
      using E = VGA_TN_SSL_LDAP_ENTRY;
      if (size < VGA_DEF_TN_SSL_LDAP_LAYOUT::size) break;
      const unsigned char *d = block + 12;
      o.set("crl_checking", yes(d[E::crl_checking::off] != 0));
      o.set("ldap_address", text(d + E::ldap_address::off, E::ldap_address::width));
      o.set("ldap_port", std::to_string(u16(d + E::ldap_port::off)));
      o.set("ldap_user", text(d + E::ldap_user::off, E::ldap_user::width));
      o.set("ldap_password", text(d + E::ldap_password::off, E::ldap_password::width));
      // The kept definition never holds the password.
      std::memset(kept.data() + 12 + E::ldap_password::off, 0, E::ldap_password::width);
      break;
    }
    case NAP_DEFINE_TN3270_SLP: {
      using L = VGA_QUERY_TN_SLP_LAYOUT;
      if (size < VGA_DEF_TN_SLP_LAYOUT::size) break;
      o.set("advertise", yes(block[L::advertise::off] != 0));
      o.set("frequency", std::to_string(u16(block + L::frequency::off)));
      o.set("load_threshold", std::to_string(u16(block + L::load_threshold::off)));
      // The load factor is signed: the cast through 16 bits turns 0xFFFF into -1, where the other
      // numbers here would read 65535.
      o.set("load_factor", std::to_string(static_cast<int>(static_cast<std::int16_t>(u16(block + L::load_factor::off)))));
      std::string scopes;
      const unsigned n = block[L::num_scopes::off];
      // The count comes from the block, so it is also held to VGA_SLP_MAX_SCOPES; otherwise a
      // large count would read past the scope table.
      for (unsigned i = 0; i < n && i < VGA_SLP_MAX_SCOPES; ++i) {
        std::string s = text(L::scopes::ptr(block) + VGA_SLP_SCOPE_LEN * i, VGA_SLP_SCOPE_LEN);
        if (!scopes.empty()) scopes += ' ';
        scopes += s;
      }
      o.set("scopes", scopes);
      break;
    }
    case NAP_DEFINE_MISTRA_APPCIP_DEFAULTS: {
      if (size < VGA_DEF_MISTRA_DEFAULTS_LAYOUT::size) break;
      using L = VGA_QUERY_MISTRA_DEFAULTS_LAYOUT;
      // The block's fields at their offsets in the define (the query's less 32).
      const unsigned char *d = VGA_DEF_MISTRA_DEFAULTS_LAYOUT::data::ptr(block);
      static const char *const kRouting[] = {"sna", "tcpip", "sna_then_tcpip", "tcpip_then_sna"};
      // The layout gives offsets in the query block, so the start of its defaults part is taken
      // off to index d.
      const unsigned routing = d[L::routing_preference::off - L::defaults::off];
      // The table covers 0 to 3; any larger number is written as "sna".
      o.set("routing", routing < 4 ? kRouting[routing] : "sna");
      o.set("domain_suffix", text(d + (L::domain_suffix::off - L::defaults::off), L::domain_suffix::width));
      o.set("port", std::to_string(u16(d + (L::port::off - L::defaults::off))));
      o.set("description", text(d + (L::description::off - L::defaults::off), L::description::width));
      break;
    }
    default:
      break;
  }
  o.set("definition", hex(kept));
  std::fill(kept.begin(), kept.end(), 0);
}

}  // namespace nofsim
