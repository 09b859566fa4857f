// The TN redirections (simdef_tnrd.h).  The offsets are written out here on
// their own, from the verbs' tables, rather than taken from the program's
// layouts, so that a wrong offset on either side shows in the tests.
#include "platform/nof/simdef_tnrd.h"

#include <string>

#include "platform/nof/simfile.h"

namespace nofsim {
namespace {

// NAP_DEFINE_TN_REDIRECT (0xF09C, 872 bytes) and NAP_DELETE_TN_REDIRECT
// (0xF09D, 356 bytes) share their key part.
constexpr std::size_t kDefault = 12, kClientAddress = 15, kClientPort = 272;
constexpr std::size_t kDescription = 354, kClientSsl = 402, kHostSsl = 403, kHostAddress = 406, kHostPort = 662,
                      kClientLevel = 664, kHostLevel = 665;

unsigned u16(const unsigned char *b) { return static_cast<unsigned>(b[0] | (b[1] << 8)); }
// A NUL-terminated text of at most width bytes.
std::string text(const unsigned char *b, std::size_t width) {
  std::size_t n = 0;
  while (n < width && b[n] != 0) ++n;
  return std::string(reinterpret_cast<const char *>(b), n);
}
std::string client_of(const unsigned char *block) {
  return u16(block + kDefault) != 0 ? std::string("default") : text(block + kClientAddress, 255);
}

}  // namespace

std::string tn_redirect_key(const unsigned char *block) {
  const std::string client = client_of(block);
  if (client.empty() || client.find_first_of(" \t") != std::string::npos) return "";
  return client + " " + std::to_string(u16(block + kClientPort));
}

bool tn_redirect_access_clash(const SimFile &file, const unsigned char *block) {
  return file.find("tn_session", client_of(block) + " " + std::to_string(u16(block + kClientPort))) != nullptr;
}

void tn_redirect_fields(SimObject &o, const unsigned char *block) {
  static const char *const kSsl[] = {"off", "on", "client_auth"};
  const std::string description = text(block + kDescription, 31);
  if (description.empty()) {
    o.remove_field("description");
  } else {
    o.set("description", description);
  }
  o.set("host_address", text(block + kHostAddress, 255));
  o.set("host_port", std::to_string(u16(block + kHostPort)));
  const unsigned char client_ssl = block[kClientSsl];
  o.set("client_ssl", kSsl[client_ssl < 3 ? client_ssl : 0]);
  o.set("host_ssl", block[kHostSsl] ? "yes" : "no");
  o.set("client_security", std::to_string(block[kClientLevel]));
  o.set("host_security", std::to_string(block[kHostLevel]));
}

}  // namespace nofsim
