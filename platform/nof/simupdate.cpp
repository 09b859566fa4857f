// The define and delete verbs with which the program redefines the
// definitions that name a renamed LU: downstream LUs (delete and define),
// TN3270 associations (delete and define) and TN3270 access records (the
// emulator user and RJE workstation defines are the domain file's own verbs,
// simdef.cpp).  Each changes the domain's files as the node
// software would and writes them back.
//
// The offsets are written out here on their own, from the verbs' tables,
// rather than taken from the program's layouts, so that a wrong offset on
// either side shows in the tests.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/nba.h"
#include "platform/nof/simq.h"
#include "nof/vganap.h"

namespace nofsim {

namespace {

// ---------------------------------------------------------------- offsets
// NAP_DELETE_DOWNSTREAM_LU (0x5008), 20 bytes.
constexpr std::size_t kDelDsluSize = 20, kDelDsluName = 12;
// NAP_DEFINE_DOWNSTREAM_LU (0x5006), 96 bytes.
constexpr std::size_t kDefDsluSize = 96, kDefDsluName = 12, kDefDsluDescription = 20, kDefDsluNau = 68,
                      kDefDsluPu = 69, kDefDsluHost = 77, kDefDsluTimeout = 85, kDefDsluLogon = 86;
// NAP_DELETE_TN3270_ASSOCIATION (0xF096), 20 bytes; NAP_DEFINE_TN3270_ASSOCIATION (0xF095), 84 bytes.
constexpr std::size_t kDelAssocSize = 20, kAssocSize = 84, kAssocDisplay = 12, kAssocDescription = 20,
                      kAssocPrinter = 68;
// NAP_DEFINE_TN3270_ACCESS (0xF090): 392 bytes, then 212 a session.
constexpr std::size_t kAccessFixed = 392, kAccessSession = 212, kAccessDefault = 12, kAccessAddress = 14,
                      kAccessCount = 324;
constexpr std::size_t kTnDescription = 2, kTnSupport = 34, kTnSpecific = 35, kTnPrinter = 36, kTnPort = 50, kTnLu = 52,
                      kTnModel = 60, kTnSsl = 62, kTnSecurity = 63;
// NAP_DELETE_TN3270_ACCESS (0xF091): 280 bytes, then 48 a session (its port first).
constexpr std::size_t kDelAccessFixed = 280, kDelAccessSession = 48, kDelAccessCount = 272, kDelAccessAll = 276;
// The refusal of an access port that a TN redirection of the client uses.
constexpr NB_ULONG kSecRedirectClash = 0x69FF0000;

// The most sessions one verb may carry.
constexpr NB_ULONG kMaxSessions = 100;

NB_ULONG u32_at(const unsigned char *b, std::size_t off) {
  NB_ULONG v;
  std::memcpy(&v, b + off, 4);
  return v;
}
NB_USHORT u16_at(const unsigned char *b, std::size_t off) {
  NB_USHORT v;
  std::memcpy(&v, b + off, 2);
  return v;
}

// Blank-padded or zero-filled text, without its padding.
std::string text_at(const unsigned char *b, std::size_t off, std::size_t width) {
  return get_text(b + off, width);
}
// An EBCDIC name as local text, without its padding ("" for a zero name).
std::string ebcdic_at(const unsigned char *b, std::size_t off, std::size_t width) {
  std::string s(reinterpret_cast<const char *>(b + off), width);
  if (s.find_first_not_of('\0') == std::string::npos) return "";
  nba_ebcdic_to_local(&s[0], static_cast<NB_USHORT>(width));
  return get_text(reinterpret_cast<const unsigned char *>(s.data()), width);
}

bool read_only(Engine &e) { return sim_read_only(e); }

// The file a verb changes, as it was before the verb: what a failed save
// puts back.  Taken when the verb's file is found.
SimFile g_kept;


bool on_node(Engine &e, Request &r, NodeCtx *n) {
  if (!node_of(e, r, n)) return false;
  if (read_only(e)) {
    set_rc(r.vcb, VGA_RC_PARAMETER_CHECK, VGA_SEC_READ_ONLY_REFUSED);
    return false;
  }
  g_kept = *n->file;
  return true;
}

std::vector<unsigned char> copy_of(const void *vcb, std::size_t size) {
  const unsigned char *b = static_cast<const unsigned char *>(vcb);
  return std::vector<unsigned char>(b, b + size);
}

// Saves a node's file and tells the node's other administrators.
void node_changed(Engine &e, Request &r, NodeCtx &n, std::size_t size) {
  if (!e.commit(*n.file, g_kept, r.vcb)) return;
  std::vector<unsigned char> copy = copy_of(r.vcb, size);
  VERB_CONTROL_BLOCK *v = reinterpret_cast<VERB_CONTROL_BLOCK *>(copy.data());
  v->primary_rc = NAP_INDICATION;
  v->secondary_rc = 0;
  e.copy_to_config_sinks(n.name, copy, r.callback);
}

void yes_no(SimObject &o, const char *field, unsigned char value) { o.set(field, value ? "yes" : "no"); }

// A field that an empty value leaves out.
void set_or_remove(SimObject &o, const char *field, const std::string &value) {
  if (value.empty()) {
    o.remove_field(field);
  } else {
    o.set(field, value);
  }
}

// ---------------------------------------------------------------- downstream LUs
void delete_downstream_lu(Engine &e, Request &r) {
  NodeCtx n;
  if (!on_node(e, r, &n)) return;
  const unsigned char *b = static_cast<const unsigned char *>(r.vcb);
  if (!n.file->remove("downstream_lu", ebcdic_at(b, kDelDsluName, 8))) {
    set_rc(r.vcb, VGA_RC_PARAMETER_CHECK, 0x23000000);  // no such LU
    return;
  }
  node_changed(e, r, n, kDelDsluSize);
}

void define_downstream_lu(Engine &e, Request &r) {
  NodeCtx n;
  if (!on_node(e, r, &n)) return;
  const unsigned char *b = static_cast<const unsigned char *>(r.vcb);
  const std::string name = ebcdic_at(b, kDefDsluName, 8);
  const std::string pu = ebcdic_at(b, kDefDsluPu, 8);
  if (name.empty() || pu.empty()) {
    set_rc(r.vcb, VGA_RC_PARAMETER_CHECK, 0x23000000);
    return;
  }
  SimObject *o = n.file->find("downstream_lu", name);
  if (o == nullptr) o = &n.file->add("downstream_lu", name);
  o->set("pu", pu);
  set_or_remove(*o, "description", text_at(b, kDefDsluDescription, 32));
  o->set("number", std::to_string(b[kDefDsluNau]));
  set_or_remove(*o, "host_lu", ebcdic_at(b, kDefDsluHost, 8));
  yes_no(*o, "timeout", b[kDefDsluTimeout]);
  yes_no(*o, "logon", b[kDefDsluLogon]);
  node_changed(e, r, n, kDefDsluSize);
}

// ---------------------------------------------------------------- TN3270 associations
void delete_tn_assoc(Engine &e, Request &r) {
  NodeCtx n;
  if (!on_node(e, r, &n)) return;
  const unsigned char *b = static_cast<const unsigned char *>(r.vcb);
  if (!n.file->remove("tn_assoc", ebcdic_at(b, kAssocDisplay, 8))) {
    set_rc(r.vcb, VGA_RC_PARAMETER_CHECK, 0x23000000);
    return;
  }
  node_changed(e, r, n, kDelAssocSize);
}

void define_tn_assoc(Engine &e, Request &r) {
  NodeCtx n;
  if (!on_node(e, r, &n)) return;
  const unsigned char *b = static_cast<const unsigned char *>(r.vcb);
  const std::string display = ebcdic_at(b, kAssocDisplay, 8);
  if (display.empty()) {
    set_rc(r.vcb, VGA_RC_PARAMETER_CHECK, 0x23000000);
    return;
  }
  SimObject *o = n.file->find("tn_assoc", display);
  if (o == nullptr) o = &n.file->add("tn_assoc", display);
  set_or_remove(*o, "printer_lu", ebcdic_at(b, kAssocPrinter, 8));
  set_or_remove(*o, "description", text_at(b, kAssocDescription, 32));
  node_changed(e, r, n, kAssocSize);
}

// ---------------------------------------------------------------- TN3270 access
std::size_t access_size(const void *vcb) {
  NB_ULONG count = u32_at(static_cast<const unsigned char *>(vcb), kAccessCount);
  if (count > kMaxSessions) count = 0;  // refused: only the fixed part is read
  return kAccessFixed + kAccessSession * count;
}

// The SSL and security words the access query reads back.
const char *ssl_word(unsigned char ssl) { return ssl == 2 ? "client_auth" : ssl == 1 ? "on" : "off"; }

// A TN redirection of the node for this client and port: its key as the
// redirector's definitions are filed ("default" or the address, then the port).
bool redirect_uses(const SimFile &file, const std::string &client, NB_USHORT port) {
  const SimObject *o = file.find("tn_redirect", client + " " + std::to_string(port));
  return o != nullptr && !o->get_bool("not_redirector");  // a server record is no redirection
}

// The ports of a client's sessions that are filed.
std::vector<SimObject *> client_sessions(SimFile &file, const std::string &client) {
  std::vector<SimObject *> out;
  for (SimObject *o : file.all("tn_session")) {
    const std::size_t space = o->key.rfind(' ');
    if (space != std::string::npos && o->key.substr(0, space) == client) out.push_back(o);
  }
  return out;
}

void define_tn_access(Engine &e, Request &r) {
  NodeCtx n;
  if (!on_node(e, r, &n)) return;
  const unsigned char *b = static_cast<const unsigned char *>(r.vcb);
  const NB_ULONG count = u32_at(b, kAccessCount);
  if (count > kMaxSessions) {
    set_rc(r.vcb, VGA_RC_PARAMETER_CHECK, 0x23000000);
    return;
  }
  const std::string client = u16_at(b, kAccessDefault) ? "default" : text_at(b, kAccessAddress, 256);
  if (client.empty()) {
    set_rc(r.vcb, VGA_RC_PARAMETER_CHECK, 0x23000000);
    return;
  }
  // A port that a redirection of the same client uses is refused before
  // anything changes.
  for (NB_ULONG i = 0; i < count; ++i) {
    const unsigned char *s = b + kAccessFixed + kAccessSession * i;
    if (redirect_uses(*n.file, client, u16_at(s, kTnPort))) {
      set_rc(r.vcb, VGA_RC_PARAMETER_CHECK, kSecRedirectClash);
      return;
    }
  }
  if (n.file->find("tn_access", client) == nullptr) n.file->add("tn_access", client);
  for (NB_ULONG i = 0; i < count; ++i) {
    const unsigned char *s = b + kAccessFixed + kAccessSession * i;
    const std::string key = client + " " + std::to_string(u16_at(s, kTnPort));
    SimObject *o = n.file->find("tn_session", key);
    if (o == nullptr) o = &n.file->add("tn_session", key);
    set_or_remove(*o, "description", text_at(s, kTnDescription, 32));
    set_or_remove(*o, "lu", ebcdic_at(s, kTnLu, 8));
    set_or_remove(*o, "printer_lu", ebcdic_at(s, kTnPrinter, 8));
    o->set("model", std::to_string(s[kTnModel]));
    yes_no(*o, "tn3270", s[kTnSupport]);
    yes_no(*o, "specific_lu", s[kTnSpecific]);
    o->set("ssl", ssl_word(s[kTnSsl]));
    o->set("security", std::to_string(s[kTnSecurity]));
  }
  node_changed(e, r, n, access_size(r.vcb));
}

// NAP_DELETE_TN3270_ACCESS: with no sessions named the whole client goes
// (or, with the all-sessions flag, every session of it while the client
// stays); otherwise the named sessions go and the client stays.
std::size_t delete_access_size(const void *vcb) {
  NB_ULONG count = u32_at(static_cast<const unsigned char *>(vcb), kDelAccessCount);
  if (count > kMaxSessions) count = 0;
  return kDelAccessFixed + kDelAccessSession * count;
}

void delete_tn_access(Engine &e, Request &r) {
  NodeCtx n;
  if (!on_node(e, r, &n)) return;
  const unsigned char *b = static_cast<const unsigned char *>(r.vcb);
  const NB_ULONG count = u32_at(b, kDelAccessCount);
  const std::string client = u16_at(b, kAccessDefault) ? "default" : text_at(b, kAccessAddress, 256);
  if (count > kMaxSessions || n.file->find("tn_access", client) == nullptr) {
    set_rc(r.vcb, VGA_RC_PARAMETER_CHECK, 0x23000000);  // no such client
    return;
  }
  if (count == 0) {
    for (SimObject *o : client_sessions(*n.file, client)) n.file->remove("tn_session", std::string(o->key));
    if (u16_at(b, kDelAccessAll) == 0) n.file->remove("tn_access", client);
  } else {
    for (NB_ULONG i = 0; i < count; ++i) {
      const NB_USHORT port = u16_at(b, kDelAccessFixed + kDelAccessSession * i);
      if (n.file->find("tn_session", client + " " + std::to_string(port)) == nullptr) {
        set_rc(r.vcb, VGA_RC_PARAMETER_CHECK, 0x23000000);  // no such session: nothing changes
        return;
      }
    }
    for (NB_ULONG i = 0; i < count; ++i) {
      const NB_USHORT port = u16_at(b, kDelAccessFixed + kDelAccessSession * i);
      n.file->remove("tn_session", client + " " + std::to_string(port));
    }
  }
  node_changed(e, r, n, delete_access_size(r.vcb));
}

}  // namespace

void register_update_verbs() {
  register_verb(NAP_DELETE_DOWNSTREAM_LU, kDelDsluSize, delete_downstream_lu);
  register_verb(NAP_DEFINE_DOWNSTREAM_LU, kDefDsluSize, define_downstream_lu);
  register_verb(NAP_DELETE_TN3270_ASSOCIATION, kDelAssocSize, delete_tn_assoc);
  register_verb(NAP_DEFINE_TN3270_ASSOCIATION, kAssocSize, define_tn_assoc);
  register_sized_verb(NAP_DEFINE_TN3270_ACCESS, kAccessFixed, define_tn_access, access_size);
  register_sized_verb(NAP_DELETE_TN3270_ACCESS, kDelAccessFixed, delete_tn_access, delete_access_size);
}

}  // namespace nofsim
