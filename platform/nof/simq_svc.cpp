// Service, security and TN3270 server queries of a node, the Mistra
// APPC-over-IP defaults and sessions, the node defaults and the trace
// settings; the TP load information of a node's TP load-information file.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/nof/simq.h"
#include "nof/vgavcbdl.h"
#include "nof/vgavcbds.h"
#include "nof/vgavcbqc.h"  // vga_round4
#include "nof/vgavcbqs.h"

namespace nofsim {

namespace {
// ---------------------------------------------------------------- TP definitions
const WordValue kConvTypes[] = {{"basic", 0}, {"mapped", 1}, {"either", 2}};
// Maps the sync level words of the node's file to the numbers of the answer. A word's value is the
// one written beside it, so reordering the rows changes nothing, while changing a number changes
// what callers read.
const WordValue kSyncLevels[] = {{"none", 0}, {"confirm", 1}, {"either", 2}, {"syncpt", 3}, {"negotiable", 4}};

// Turns each tp object of the node's file into one fixed-size entry, sorts the entries by key and
// hands the list to serve_list, which gets the place of tp_name in the request block. The other
// one-level list queries below follow the same steps. When node_of refuses the request, the
// handler leaves at once and does not use n.
void query_tp_def(Engine &e, Request &r) {
  typedef VGA_TP_DEF_ENTRY E;
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  std::vector<SimEntry> list;
  for (const SimObject *o : objects_of(n.file, "tp")) {
    SimEntry en;
    en.bytes = new_entry(E::size);
    unsigned char *b = en.bytes.data();
    tp_name_from_key(E::tp_name::ptr(b), o->key);
    set_cstr<E::description>(b, o->get("description"));
    if (o->field("security_list")) set_name<E::security_list>(b, o->get("security_list"));
    // A TP that does not name its conversation type is shown as 2, the value of "either"; the sync
    // level below falls back to its own "either" in the same way.
    E::conv_type::set(b, static_cast<NB_UCHAR>(field_word(*o, "conv_type", kConvTypes, 2)));
    E::security_required::set(b, field_yes(*o, "security_required") ? 1 : 0);
    E::sync_level::set(b, static_cast<NB_UCHAR>(field_word(*o, "sync_level", kSyncLevels, 2)));
    E::pip_allowed::set(b, field_yes(*o, "pip") ? 1 : 0);
    // Comes after the field setters, so whatever it writes into def_data replaces what they put
    // there. query_mistra_defaults and query_defaults use the opposite order and let the fields
    // win. Moving this call changes which source the caller sees.
    overlay_definition(*o, NAP_DEFINE_TP, b, E::def_data::off, VGA_DEF_TP_LAYOUT::def_data::off, E::def_data::width);
    // The key is cut from the finished entry, not from the object's text, so it has the same byte
    // form and width as the tp_name a request carries. It must therefore be taken after the last
    // write to the name.
    en.key = key_of(en.bytes, E::tp_name::off, E::tp_name::width);
    list.push_back(en);
  }
  sort_entries(&list);
  serve_list(r.vcb, list, VGA_QUERY_TP_DEF_LAYOUT::tp_name::off, VGA_QUERY_TP_DEF_LAYOUT::tp_name::width);
}

// ---------------------------------------------------------------- TP load information
const WordValue kLoadTypes[] = {{"non_queued", 1}, {"queued", 2}, {"broadcast", 3}};

// Appends one record, a VGA_LTV_ENTRY header followed by the text without a terminator. The stored
// length counts the header too: for the text "abc" it is the header size plus 3. Text beyond 255
// bytes is cut off.
void add_ltv(std::vector<unsigned char> *ltv, NB_UCHAR type, const std::string &text) {
  std::size_t len = std::min<std::size_t>(text.size(), 255);
  std::size_t at = ltv->size();
  ltv->resize(at + VGA_LTV_ENTRY::size + len);
  // Taken only after the resize, which may move the vector's storage; that is also why the old end
  // is remembered as an offset and not as a pointer.
  unsigned char *p = ltv->data() + at;
  VGA_LTV_ENTRY::ltv_len::set(p, static_cast<NB_USHORT>(VGA_LTV_ENTRY::size + len));
  VGA_LTV_ENTRY::ltv_type::set(p, type);
  std::memcpy(p + VGA_LTV_ENTRY::size, text.data(), len);
}

// Answers from a TP load target and not from a node: the target's name selects a file in the
// domain's tpload map. Each entry is a fixed part followed by variable-length records, and comes
// either from a stored define block or, without a usable one, from the object's fields.
void query_tp_load_info(Engine &e, Request &r) {
  typedef VGA_TP_LOAD_INFO_ENTRY E;
  Target *t = e.target(r.target);
  // The null test has to come first, since the kind is read through the same pointer. A target of
  // another kind and a domain that is not loaded get the same parameter check.
  if (t == nullptr || t->kind != TargetKind::tp_load || !e.domain.loaded) {
    answer_empty(r.vcb, VGA_RC_PARAMETER_CHECK, SIM_SEC_WRONG_TARGET);
    return;
  }
  auto file = e.domain.tpload.find(t->name);
  std::vector<SimEntry> list;
  // A target without a load file is not an error here: objects_of is given a null file in that
  // case.
  const SimFile *f = file == e.domain.tpload.end() ? nullptr : &file->second;
  for (const SimObject *o : objects_of(f, "tp_load")) {
    std::vector<std::string> w = key_words(o->key);
    // The key is a TP name, optionally followed by an LU alias. Keys with no word or with more
    // than two are left out of the answer.
    if (w.empty() || w.size() > 2) continue;
    std::vector<unsigned char> ltv;
    static const struct {
      const char *field;
      NB_UCHAR type;
    } kText[] = {{"path", VGA_LTV_PATH},
                 {"arguments", VGA_LTV_ARGUMENTS},
                 {"stdin", VGA_LTV_STDIN},
                 {"stdout", VGA_LTV_STDOUT},
                 {"stderr", VGA_LTV_STDERR}};
    // The order of kText fixes the order of the records: path, arguments, stdin, stdout, stderr,
    // with the environment strings behind them. A field the object does not have produces no
    // record at all, not an empty one.
    for (const auto &k : kText) {
      if (o->field(k.field)) add_ltv(&ltv, k.type, o->get(k.field));
    }
    std::size_t vars = 0;
    for (const std::string &v : split_list(o->get("environment"))) {
      // The counter is raised before the test, so the 64th variable is still added and the 65th
      // ends the loop; the ones already added stay.
      if (++vars > 64) break;
      add_ltv(&ltv, VGA_LTV_ENVIRONMENT, v);
    }
    // A define keeps its block: the entry is what it gave, its LTV entries
    // (of every type) as they came.
    const std::vector<unsigned char> def = stored_definition_block(*o, NAP_DEFINE_TP_LOAD_INFO);
    using D = VGA_DEF_TP_LOAD_INFO_LAYOUT;
    // The first test must pass before var_length may be read from the block; the second makes sure
    // the variable part it announces is really there. With a var_length of 10 the block needs at
    // least D::size + 10 bytes. A block that fails either test is ignored and the entry is built
    // from the fields.
    if (def.size() >= D::size && def.size() >= D::size + D::var_length::get(def.data())) {
      const std::size_t var = D::var_length::get(def.data());
      SimEntry en;
      // The space reserved goes through vga_round4, while ltv_length below keeps the unrounded
      // count. A reader must use ltv_length to find the end of the records and the entry's own
      // size to find the next entry.
      en.bytes = new_entry(VGA_TP_LOAD_INFO_FIXED_SIZE + vga_round4(var));
      unsigned char *b = en.bytes.data();
      std::memcpy(b + E::tp_name::off, def.data() + D::tp_name::off, D::tp_name::width);
      std::memcpy(b + E::lu_alias::off, def.data() + D::lu_alias::off, D::lu_alias::width);
      std::memcpy(b + E::def_data::off, def.data() + D::def_offset, D::def_len);
      E::ltv_length::set(b, static_cast<NB_USHORT>(var));
      if (var != 0) std::memcpy(b + VGA_TP_LOAD_INFO_FIXED_SIZE, def.data() + D::var_offset, var);
      // Read back from the entry once name and alias are in place, exactly as in the field-built
      // case below, so entries from both sources sort together in one order.
      en.key = key_of(en.bytes, E::tp_key::off, E::tp_key::width);
      list.push_back(en);
      continue;
    }
    SimEntry en;
    en.bytes = new_entry(VGA_TP_LOAD_INFO_FIXED_SIZE + vga_round4(ltv.size()));
    unsigned char *b = en.bytes.data();
    tp_name_from_key(E::tp_name::ptr(b), w[0]);
    set_name<E::lu_alias>(b, w.size() == 2 ? w[1] : "");
    set_cstr<E::description>(b, o->get("description"));
    set_cstr<E::user_id>(b, o->get("user_id"));
    set_cstr<E::group_id>(b, o->get("group_id"));
    // The signed cast matters: an object without a timeout is shown as -1, which an unsigned type
    // would turn into a large number.
    E::timeout::set(b, static_cast<std::int32_t>(field_num(*o, "timeout", -1)));
    E::load_type::set(b, static_cast<NB_UCHAR>(field_word(*o, "load_type", kLoadTypes, 1)));
    // Coded as 2 for yes and 1 for no, unlike the 1 and 0 of the other yes/no fields. An object
    // that does not say counts as yes.
    E::compatible::set(b, field_yes(*o, "compatible", true) ? 2 : 1);
    E::ltv_length::set(b, static_cast<NB_USHORT>(ltv.size()));
    // An empty vector may return a null data pointer, which memcpy must not be given even for a
    // length of zero.
    if (!ltv.empty()) std::memcpy(b + VGA_TP_LOAD_INFO_FIXED_SIZE, ltv.data(), ltv.size());
    en.key = key_of(en.bytes, E::tp_key::off, E::tp_key::width);
    list.push_back(en);
  }
  sort_entries(&list);
  serve_list(r.vcb, list, VGA_QUERY_TP_LOAD_INFO_LAYOUT::tp_key::off, VGA_QUERY_TP_LOAD_INFO_LAYOUT::tp_key::width);
}

// ---------------------------------------------------------------- TN3270 access definitions
bool is_ip_address(const std::string &a) {
  if (a.empty()) return false;
  for (char c : a) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == ':')) return false;
  }
  return true;
}

// Clients are ordered with the default record first, then by address.
std::vector<unsigned char> client_key(bool is_default, const unsigned char *address) {
  // The result is 257 bytes long, a leading 0 for the default record or 1 for a named client, then
  // the address field. All 256 address bytes are copied whatever the text's length, so the caller
  // must pass a buffer of that size.
  std::vector<unsigned char> k(1 + 256);
  k[0] = is_default ? 0 : 1;
  std::memcpy(k.data() + 1, address, 256);
  return k;
}

// Builds the request's key through the same client_key as the entries, so that the two can be
// compared byte by byte. The default record can be asked for by the flag or by the text
// "<DEFAULT>"; in both cases the address is cleared, so that this text does not become part of the
// key.
std::vector<unsigned char> access_client_key_of_request(const unsigned char *block) {
  typedef VGA_QUERY_TN_ACCESS_LAYOUT Q;
  unsigned char address[256];
  std::memcpy(address, Q::client_address::ptr(block), sizeof address);
  // Ends the copy inside the buffer even when the caller filled all 256 bytes, which the strcmp
  // below depends on.
  address[255] = 0;
  bool is_default = Q::default_record::get(block) != 0 || std::strcmp(reinterpret_cast<char *>(address), "<DEFAULT>") == 0;
  if (is_default) std::memset(address, 0, sizeof address);
  return client_key(is_default, address);
}

// Puts the high byte first, so that comparing bytes gives numeric order whatever the machine's own
// byte order: port 23 becomes 00 17 and port 992 becomes 03 E0, which sorts after it.
std::vector<unsigned char> port_key(NB_USHORT port) {
  return std::vector<unsigned char>{static_cast<unsigned char>(port >> 8), static_cast<unsigned char>(port & 0xFF)};
}

std::vector<unsigned char> access_session_key_of_request(const unsigned char *block) {
  return port_key(VGA_QUERY_TN_ACCESS_LAYOUT::session_port::get(block));
}

const WordValue kSsl[] = {{"off", 0}, {"on", 1}, {"client_auth", 2}};

// Builds a two-level answer: one parent per tn_access object, with the sessions that belong to it
// as its children. Children are sorted within their parent and then the parents among themselves,
// before serve_two_level picks what the request asks for.
void query_tn_access(Engine &e, Request &r) {
  typedef VGA_TN_CLIENT_ENTRY C;
  typedef VGA_TN_SESSION_ENTRY S;
  typedef VGA_QUERY_TN_ACCESS_LAYOUT Q;
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  std::vector<SimParent> clients;
  for (const SimObject *o : objects_of(n.file, "tn_access")) {
    SimParent p;
    p.bytes = new_entry(C::size);
    unsigned char *b = p.bytes.data();
    bool is_default = o->key == "default";
    C::client_entry_length::set(b, static_cast<NB_USHORT>(C::size));
    C::default_record::set(b, is_default ? 1 : 0);
    if (!is_default) set_cstr<C::client_address>(b, o->key);
    C::address_format::set(b, is_default || is_ip_address(o->key) ? 0 : 1);
    // Sessions are joined to clients by the first word of their key; the second word is the port.
    // A session "default 23" goes under the client "default". A session whose client has no
    // tn_access object never matches and so does not appear.
    for (const SimObject *s : objects_of(n.file, "tn_session")) {
      std::vector<std::string> w = key_words(s->key);
      if (w.size() != 2 || w[0] != o->key) continue;
      SimEntry c;
      c.bytes = new_entry(S::size);
      unsigned char *sb = c.bytes.data();
      set_cstr<S::description>(sb, s->get("description"));
      S::tn3270_support::set(sb, field_yes(*s, "tn3270", true) ? 1 : 0);
      S::specific_lu::set(sb, field_yes(*s, "specific_lu") ? 1 : 0);
      // 0x40 is the EBCDIC blank. Filling first means that a session without a printer LU shows a
      // name of blanks and not of zero bytes; lu_name below is handled alike.
      S::printer_lu_name::fill(sb, 0x40);
      if (s->field("printer_lu")) set_ebcdic<S::printer_lu_name>(sb, s->get("printer_lu"));
      NB_USHORT port = static_cast<NB_USHORT>(std::strtol(w[1].c_str(), nullptr, 10));
      S::port::set(sb, port);
      S::lu_name::fill(sb, 0x40);
      if (s->field("lu")) set_ebcdic<S::lu_name>(sb, s->get("lu"));
      S::lu_model::set(sb, static_cast<NB_UCHAR>(field_num(*s, "model", 2)));
      S::session_option::set(sb, 1);
      S::ssl::set(sb, static_cast<NB_UCHAR>(field_word(*s, "ssl", kSsl, 0)));
      S::security_level::set(sb, static_cast<NB_UCHAR>(field_num(*s, "security", 0)));
      S::not_listed::set(sb, field_yes(*s, "hidden") ? 1 : 0);
      c.key = port_key(port);
      p.children.push_back(c);
    }
    sort_entries(&p.children);
    // Counts every session of the client, before serve_two_level decides how many of them go into
    // this answer.
    C::num_sessions::set(b, static_cast<NB_ULONG>(p.children.size()));
    // Reads the address back from the entry, so it has to follow the set_cstr that stored it.
    p.key = client_key(is_default, C::client_address::ptr(b));
    clients.push_back(p);
  }
  // Vectors compare byte by byte, so the leading 0 or 1 of client_key puts the default record
  // ahead of the named clients. Clients with equal keys keep the order of the file.
  std::stable_sort(clients.begin(), clients.end(),
                   [](const SimParent &a, const SimParent &b) { return a.key < b.key; });
  // Tells serve_two_level where the request keeps its keys and where the continuation counts go.
  // The client key runs from default_record to the end of client_address, so those fields must
  // stay next to each other in the block. The two functions turn the request's fields into keys of
  // the same form as p.key and c.key.
  TwoLevelShape shape{Q::default_record::off,  Q::client_address::end - Q::default_record::off,
                    Q::session_port::off,    Q::session_port::width,
                    Q::continued_sessions::off, Q::last_client_sessions::off,
                    Q::last_client_continues::off, true, access_client_key_of_request,
                    access_session_key_of_request};
  serve_two_level(r.vcb, clients, shape);
}

// ---------------------------------------------------------------- TN3270 associations
void query_tn_assoc(Engine &e, Request &r) {
  typedef VGA_TN_ASSOC_ENTRY E;
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  std::vector<SimEntry> list;
  for (const SimObject *o : objects_of(n.file, "tn_assoc")) {
    SimEntry en;
    en.bytes = new_entry(E::size);
    unsigned char *b = en.bytes.data();
    set_ebcdic<E::display_lu>(b, o->key);
    set_cstr<E::description>(b, o->get("description"));
    set_ebcdic<E::printer_lu>(b, o->get("printer_lu"));
    // As in query_tp_def, the stored definition is laid over the values set from the fields, and
    // the key is taken only afterwards.
    overlay_definition(*o, NAP_DEFINE_TN3270_ASSOCIATION, b, E::def_data::off,
                       VGA_DEF_TN_ASSOC_LAYOUT::def_data::off, E::def_data::width);
    en.key = key_of(en.bytes, E::display_lu::off, E::display_lu::width);
    list.push_back(en);
  }
  sort_entries(&list);
  serve_list(r.vcb, list, VGA_QUERY_TN_ASSOC_LAYOUT::display_lu::off, VGA_QUERY_TN_ASSOC_LAYOUT::display_lu::width);
}

// ---------------------------------------------------------------- TN redirector
// Keys: the default record first, then the client address, then the port.
std::vector<unsigned char> redirect_key(const unsigned char *entry_key_part) {
  // Serves both the entries and the request block, because the key part has the same layout in
  // both. Stepping back by the key's offset lets the entry's accessors work on either one; for a
  // request whose key is at 40, base is 36 and base + 4 is the key again. Only fields of the key
  // part may be read through base.
  typedef VGA_TN_REDIRECT_ENTRY E;
  // entry_key_part is laid out as the entry from its offset 4 (as the block from 40).
  const unsigned char *base = entry_key_part - E::key::off;
  unsigned char address[256];
  std::memcpy(address, E::client_address::ptr(base), sizeof address);
  address[255] = 0;
  bool is_default = E::default_record::get(base) != 0;
  if (is_default) std::memset(address, 0, sizeof address);
  std::vector<unsigned char> k = client_key(is_default, address);
  NB_USHORT port = E::client_port::get(base);
  // The port goes last and high byte first, so the redirections of one client sort by port number.
  // The full key is 1 + 256 + 2 = 259 bytes.
  k.resize(k.size() + 2);
  k[k.size() - 2] = static_cast<unsigned char>(port >> 8);
  k[k.size() - 1] = static_cast<unsigned char>(port & 0xFF);
  return k;
}

// The entry key was already put into sorted form when the list was built, whereas the request key
// is still raw block bytes, so only the request side is converted here. A negative result means
// that the request sorts before the entry.
int redirect_compare(const unsigned char *request_key, const unsigned char *entry_key, std::size_t len) {
  std::vector<unsigned char> k = redirect_key(request_key);
  return std::memcmp(k.data(), entry_key, std::min(len, k.size()));
}

void query_tn_redirect(Engine &e, Request &r) {
  typedef VGA_TN_REDIRECT_ENTRY E;
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  std::vector<SimEntry> list;
  for (const SimObject *o : objects_of(n.file, "tn_redirect")) {
    std::vector<std::string> w = key_words(o->key);
    // A key must be a client and a port, as in "default 23"; anything else is left out.
    if (w.size() != 2) continue;
    SimEntry en;
    en.bytes = new_entry(E::size);
    unsigned char *b = en.bytes.data();
    bool is_default = w[0] == "default";
    E::default_record::set(b, is_default ? 1 : 0);
    E::address_format::set(b, is_default || is_ip_address(w[0]) ? 0 : 1);
    if (!is_default) set_cstr<E::client_address>(b, w[0]);
    E::client_port::set(b, static_cast<NB_USHORT>(std::strtol(w[1].c_str(), nullptr, 10)));
    E::not_redirector::set(b, field_yes(*o, "not_redirector") ? 1 : 0);
    set_cstr<E::description>(b, o->get("description"));
    E::client_ssl::set(b, static_cast<NB_UCHAR>(field_word(*o, "client_ssl", kSsl, 0)));
    E::host_ssl::set(b, field_yes(*o, "host_ssl") ? 1 : 0);
    E::host_address_format::set(b, is_ip_address(o->get("host_address")) ? 0 : 1);
    set_cstr<E::host_address>(b, o->get("host_address"));
    E::host_port::set(b, static_cast<NB_USHORT>(field_num(*o, "host_port", 23)));
    E::client_security::set(b, static_cast<NB_UCHAR>(field_num(*o, "client_security", 0)));
    E::host_security::set(b, static_cast<NB_UCHAR>(field_num(*o, "host_security", 0)));
    // Needs default_record, client_address and client_port to be set already, as redirect_key
    // reads all three from the entry.
    en.key = redirect_key(E::key::ptr(b));
    list.push_back(en);
  }
  sort_entries(&list);
  // The length is that of the key redirect_key builds. The comparison function is needed because
  // the port in the block is in the machine's byte order, not in that of the sorted keys.
  serve_list(r.vcb, list, VGA_QUERY_TN_REDIRECT_LAYOUT::key::off, 1 + 256 + 2, redirect_compare);
}

// ---------------------------------------------------------------- TN3270 settings
const SimObject *settings(const NodeCtx &n, const char *kind) { return n.file ? n.file->find(kind, "") : nullptr; }

const WordValue kKeepalive[] = {{"none", 0}, {"nop", 1}, {"timing_mark", 2}};

// A node without a tn_defaults object still gets a successful answer: zeros and an interval of
// 600. The fill has to come before the interval is set, and the same 600 is repeated below for an
// object that lacks the field, so both places must change together.
void query_tn_defaults(Engine &e, Request &r) {
  typedef VGA_QUERY_TN_DEFAULTS_LAYOUT L;
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  const SimObject *o = settings(n, "tn_defaults");
  L::defaults::fill(r.vcb, 0);
  L::keepalive_interval::set(r.vcb, 600);
  if (o == nullptr) return;
  L::force_responses::set(r.vcb, field_yes(*o, "force_responses") ? 1 : 0);
  L::keepalive_type::set(r.vcb, static_cast<NB_USHORT>(field_word(*o, "keepalive", kKeepalive, 0)));
  L::keepalive_interval::set(r.vcb, static_cast<NB_ULONG>(field_num(*o, "keepalive_interval", 600)));
}

// Unlike query_tn_defaults, a missing settings object is an error here and not a set of default
// values.
void query_tn_exl(Engine &e, Request &r) {
  typedef VGA_QUERY_TN_EXL_LAYOUT L;
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  const SimObject *o = settings(n, "tn_express_logon");
  if (o == nullptr) {  // express logon was never set up on this node
    set_rc(r.vcb, VGA_RC_STATE_CHECK, VGA_SEC_EXL_DISABLED);
    return;
  }
  set_cstr<L::dcas_address>(r.vcb, o->get("dcas_address"));
  L::dcas_port::set(r.vcb, static_cast<NB_USHORT>(field_num(*o, "dcas_port", VGA_TN_EXL_DEFAULT_PORT)));
  L::enabled::set(r.vcb, field_yes(*o, "enabled") ? 1 : 0);
}

// Builds exactly one entry whether or not the node has such settings. Without them it holds just
// the default LDAP port on top of what new_entry provides.
void query_tn_ssl_ldap(Engine &e, Request &r) {
  typedef VGA_TN_SSL_LDAP_ENTRY E;
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  const SimObject *o = settings(n, "tn_ssl_ldap");
  SimEntry en;
  en.bytes = new_entry(E::size);
  unsigned char *b = en.bytes.data();
  E::ldap_port::set(b, VGA_LDAP_DEFAULT_PORT);
  if (o != nullptr) {
    E::crl_checking::set(b, field_yes(*o, "crl_checking") ? 1 : 0);
    set_cstr<E::ldap_address>(b, o->get("ldap_address"));
    E::ldap_port::set(b, static_cast<NB_USHORT>(field_num(*o, "ldap_port", VGA_LDAP_DEFAULT_PORT)));
    set_cstr<E::ldap_user>(b, o->get("ldap_user"));
    set_cstr<E::ldap_password>(b, o->get("ldap_password"));
  }
  // With a single entry there is nothing to sort or look up, so it is served directly from index
  // 0.
  serve_from(r.vcb, std::vector<SimEntry>{en}, 0);
}

// Passes true to node_of, as init_node does, which then tests for itself whether the node is
// configured. No such test is needed here: settings returns null for a context without a file, and
// the answer is then the fixed frequency of 60 and threshold of 80.
void query_tn_slp(Engine &e, Request &r) {
  typedef VGA_QUERY_TN_SLP_LAYOUT L;
  NodeCtx n;
  if (!node_of(e, r, &n, true)) return;
  const SimObject *o = settings(n, "tn_slp");
  L::settings::fill(r.vcb, 0);
  L::frequency::set(r.vcb, 60);
  L::load_threshold::set(r.vcb, 80);
  if (o == nullptr) return;
  L::advertise::set(r.vcb, field_yes(*o, "advertise") ? 1 : 0);
  L::frequency::set(r.vcb, static_cast<NB_USHORT>(field_num(*o, "frequency", 60)));
  L::load_threshold::set(r.vcb, static_cast<NB_USHORT>(field_num(*o, "load_threshold", 80)));
  // The cast is to a signed type, so a negative factor from the file keeps its sign.
  L::load_factor::set(r.vcb, static_cast<std::int16_t>(field_num(*o, "load_factor", 0)));
  std::vector<std::string> scopes = split_list(o->get("scopes"));
  // Limits the count to the slots of the block; num_scopes and the loop both use the limited
  // value, so further scopes in the file are dropped and nothing is written behind the last slot.
  std::size_t ns = std::min<std::size_t>(scopes.size(), VGA_SLP_MAX_SCOPES);
  L::num_scopes::set(r.vcb, static_cast<NB_UCHAR>(ns));
  for (std::size_t i = 0; i < ns; ++i) {
    put_text(L::scopes::ptr(r.vcb) + VGA_SLP_SCOPE_LEN * i, VGA_SLP_SCOPE_LEN, scopes[i], 0);
  }
  // The load is the running server's own: none while the node is stopped.
  L::current_load::set(r.vcb, n.running ? nofsim::tn_slp_load_of(n.name) : 0);
}

// ---------------------------------------------------------------- Mistra APPC over IP
const WordValue kRouting[] = {{"sna", 0}, {"tcpip", 1}, {"sna_then_tcpip", 2}, {"tcpip_then_sna", 3}};

// Fills the answer in layers: zeros, then the stored definition, then the file's fields. Each
// layer overwrites the one before, so the order decides which value is shown. Without a settings
// object the verb ends in a state check.
void query_mistra_defaults(Engine &e, Request &r) {
  typedef VGA_QUERY_MISTRA_DEFAULTS_LAYOUT L;
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  const SimObject *o = settings(n, "mistra_defaults");
  if (o == nullptr) {
    set_rc(r.vcb, VGA_RC_STATE_CHECK, SIM_SEC_NOTHING_DEFINED);
    return;
  }
  L::defaults::fill(r.vcb, 0);
  // The defaults the node was given are shown as given (the settings no
  // field names among them), under the file's fields.
  overlay_definition(*o, NAP_DEFINE_MISTRA_APPCIP_DEFAULTS, static_cast<unsigned char *>(r.vcb), L::defaults::off,
                     VGA_DEF_MISTRA_DEFAULTS_LAYOUT::data::off, L::defaults::width);
  L::routing_preference::set(r.vcb, static_cast<NB_UCHAR>(field_word(*o, "routing", kRouting, 0)));
  // Clears the text the overlay may have left, so that no rest of a longer suffix remains behind a
  // shorter one. The description below is cleared for the same reason.
  L::domain_suffix::fill(r.vcb, 0);
  set_cstr<L::domain_suffix>(r.vcb, o->get("domain_suffix"));
  L::port::set(r.vcb, static_cast<NB_USHORT>(field_num(*o, "port", 397)));
  L::description::fill(r.vcb, 0);
  set_cstr<L::description>(r.vcb, o->get("description"));
}

// Puts the highest byte first so that byte order is numeric order: 3 becomes 00 00 00 03 and 258
// becomes 00 00 01 02. In little-endian form 258 would start with 02 and sort before 3.
std::vector<unsigned char> session_id_key(NB_ULONG id) {
  return std::vector<unsigned char>{static_cast<unsigned char>(id >> 24), static_cast<unsigned char>(id >> 16),
                                    static_cast<unsigned char>(id >> 8), static_cast<unsigned char>(id)};
}

// The request holds the id as a plain number, so it is converted to the form of the entry keys
// before comparing. It is copied out with memcpy because the key pointer need not be aligned for
// an NB_ULONG. The length argument is not used; both keys are 4 bytes.
int session_id_compare(const unsigned char *request_key, const unsigned char *entry_key, std::size_t) {
  NB_ULONG id;
  std::memcpy(&id, request_key, 4);
  std::vector<unsigned char> k = session_id_key(id);
  return std::memcmp(k.data(), entry_key, 4);
}

// Sessions recorded in the file are shown only while the node runs and has mistra_defaults;
// otherwise the answer is empty, even if mistra_session objects exist.
void query_mistra_sessions(Engine &e, Request &r) {
  typedef VGA_MISTRA_SESS_ENTRY E;
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  if (!n.running || settings(n, "mistra_defaults") == nullptr) {
    answer_empty(r.vcb, VGA_RC_EMPTY_ANSWER, 0);
    return;
  }
  std::vector<SimEntry> list;
  for (const SimObject *o : objects_of(n.file, "mistra_session")) {
    SimEntry en;
    en.bytes = new_entry(E::size);
    unsigned char *b = en.bytes.data();
    // The object's key is the session number in decimal, as mistra_session writes it with
    // std::to_string.
    NB_ULONG id = static_cast<NB_ULONG>(std::strtoul(o->key.c_str(), nullptr, 10));
    E::session_id::set(b, id);
    set_fq<E::local_lu_name>(b, o->get("local_lu"));
    set_fq<E::partner_lu_name>(b, o->get("partner_lu"));
    E::state::set(b, static_cast<NB_UCHAR>(field_num(*o, "state", 0)));
    // An address never given stays 0.0.0.0 (no family either).
    for (const auto &a : {std::make_pair("local_address", E::local_address::off),
                          std::make_pair("remote_address", E::remote_address::off)}) {
      // The family byte sits at the field's offset and the address right behind it, so both are
      // written together or not at all.
      if (!o->field(a.first)) continue;
      b[a.second] = VGA_MISTRA_FAMILY_IPV4;
      put_ipv4(b + a.second + 1, o->get(a.first));
    }
    E::local_port::set(b, static_cast<NB_USHORT>(field_num(*o, "local_port", 0)));
    E::remote_port::set(b, static_cast<NB_USHORT>(field_num(*o, "remote_port", 0)));
    en.key = session_id_key(id);
    list.push_back(en);
  }
  sort_entries(&list);
  serve_list(r.vcb, list, VGA_QUERY_MISTRA_SESS_LAYOUT::session_id::off, 4, session_id_compare);
}

// ---------------------------------------------------------------- node defaults and traces
void query_defaults(Engine &e, Request &r) {
  // Layered like query_mistra_defaults, except that a node without settings is answered with zeros
  // and a timeout of 20 instead of an error.
  typedef VGA_QUERY_DEFAULTS_LAYOUT L;
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  const SimObject *o = settings(n, "defaults");
  L::defaults::fill(r.vcb, 0);
  L::timeout::set(r.vcb, 20);
  if (o == nullptr) return;
  // Defaults the node was given are shown as given, under the file's fields.
  overlay_definition(*o, NAP_DEFINE_DEFAULTS, static_cast<unsigned char *>(r.vcb), L::defaults::off,
                     VGA_DEF_DEFAULTS_LAYOUT::defaults::off, L::defaults::width);
  // Written only when the file names a mode, so a mode from the stored definition otherwise stays
  // visible.
  if (o->field("default_mode")) set_ebcdic<L::default_mode>(r.vcb, o->get("default_mode"));
  // The file states what is allowed and the block what is forbidden, so the value is turned round:
  // "implicit_sessions" yes, or not given, becomes 0. The session security flag works the same
  // way.
  L::no_implicit_sessions::set(r.vcb, field_yes(*o, "implicit_sessions", true) ? 0 : 1);
  L::no_session_security::set(r.vcb, field_yes(*o, "session_security", true) ? 0 : 1);
  L::timeout::set(r.vcb, static_cast<NB_USHORT>(field_num(*o, "timeout", 20)));
}

// The trace queries below all read one "trace" object through this function. A node without that
// object, or an object without the field, reads as 0.
long trace_value(const NodeCtx &n, const char *field) {
  const SimObject *o = settings(n, "trace");
  return o ? field_num(*o, field, 0) : 0;
}

void query_trace_type(Engine &e, Request &r) {
  typedef VGA_QUERY_TRACE_TYPE_LAYOUT L;
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  L::trace_flags::set(r.vcb, static_cast<NB_ULONG>(trace_value(n, "trace_flags")));
  L::truncation_length::set(r.vcb, static_cast<NB_ULONG>(trace_value(n, "truncation_length")));
  L::trace_flags2::set(r.vcb, static_cast<NB_ULONG>(trace_value(n, "trace_flags2")));
}

void query_cs_trace(Engine &e, Request &r) {
  typedef VGA_QUERY_CS_TRACE_LAYOUT L;
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  L::trace_level::set(r.vcb, static_cast<NB_USHORT>(trace_value(n, "cs_trace_level")));
  L::trace_value::set(r.vcb, static_cast<NB_USHORT>(trace_value(n, "cs_trace_value")));
}

void query_back_cs_trace(Engine &e, Request &r) {
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  VGA_QUERY_BACK_CS_TRACE_LAYOUT::trace_state::set(r.vcb, static_cast<NB_ULONG>(trace_value(n, "back_cs_trace")));
}

void query_tn_server_trace(Engine &e, Request &r) {
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  // A stopped node shows level 0 whatever its file says. The other trace queries report the file's
  // value without looking at the running state.
  NB_USHORT level = n.running ? static_cast<NB_USHORT>(trace_value(n, "tn_server_trace")) : 0;
  VGA_QUERY_TN_SERVER_TRACE_LAYOUT::trace_level::set(r.vcb, level);
}

void query_slp_trace(Engine &e, Request &r) {
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  VGA_QUERY_TN3270_SLP_TRACE_LAYOUT::trace_level::set(r.vcb, static_cast<NB_USHORT>(trace_value(n, "slp_trace")));
}
}  // namespace

namespace {
// Holds the loads set by tn_slp_load, by node name, in memory and apart from the node files. As a
// local static it is created on first use, so it does not depend on the order in which other
// globals are set up.
std::map<std::string, NB_USHORT> &slp_loads() {
  static std::map<std::string, NB_USHORT> loads;
  return loads;
}
// The names mistra_session accepts. They are the fields query_mistra_sessions reads, so a field
// added to one place has to be added to the other.
const char *const kMistraSessionFields[] = {"local_lu",   "partner_lu",     "state",      "local_address",
                                            "local_port", "remote_address", "remote_port"};
}  // namespace

// Uses find and not the index operator, so asking for a node that was never given a load returns 0
// without adding an entry to the map.
NB_USHORT tn_slp_load_of(const std::string &node) {
  auto it = slp_loads().find(node);
  return it == slp_loads().end() ? 0 : it->second;
}

// Refuses a node that has no file in the domain. A later call for the same node replaces the load;
// query_tn_slp shows it only while the node is running.
bool tn_slp_load(const std::string &node, NB_USHORT load) {
  Engine &e = loaded_engine();
  if (e.domain.node_file(node) == nullptr) return false;
  slp_loads()[node] = load;
  return true;
}

// Creates the session or updates it if the number is already there; on an update, fields that are
// not passed keep their earlier values. Returns false for a node without a file or for an unknown
// field name.
bool mistra_session(const std::string &node, NB_ULONG number,
                    const std::vector<std::pair<std::string, std::string>> &fields) {
  Engine &e = loaded_engine();
  SimFile *file = e.domain.node_file(node);
  if (file == nullptr) return false;
  // All names are checked before anything is touched, so a call with one wrong name leaves no
  // half-written or newly created session behind.
  for (const auto &kv : fields) {
    if (std::find(std::begin(kMistraSessionFields), std::end(kMistraSessionFields), kv.first) ==
        std::end(kMistraSessionFields))
      return false;
  }
  const std::string key = std::to_string(number);
  SimObject *o = file->find("mistra_session", key);
  if (o == nullptr) o = &file->add("mistra_session", key);
  for (const auto &kv : fields) o->set(kv.first, kv.second);
  return true;
}

// Returns false when the node has no file or no session of that number, so ending the same session
// twice fails the second time. The number is turned into a key just as in mistra_session, which is
// what makes the two meet.
bool mistra_session_ends(const std::string &node, NB_ULONG number) {
  Engine &e = loaded_engine();
  SimFile *file = e.domain.node_file(node);
  const std::string key = std::to_string(number);
  if (file == nullptr || file->find("mistra_session", key) == nullptr) return false;
  return file->remove("mistra_session", key);
}

// The handlers are local to this source, so this table is how they become reachable. Each opcode
// is tied to the size of its own request layout; a handler writes through that layout, so opcode,
// size and handler must be changed as one.
void register_service_queries() {
  register_verb(NAP_QUERY_TP_DEFINITION, VGA_QUERY_TP_DEF_LAYOUT::size, query_tp_def);
  register_verb(NAP_QUERY_TP_LOAD_INFO, VGA_QUERY_TP_LOAD_INFO_LAYOUT::size, query_tp_load_info);
  register_verb(NAP_QUERY_TN3270_ACCESS_DEF, VGA_QUERY_TN_ACCESS_LAYOUT::size, query_tn_access);
  register_verb(NAP_QUERY_TN3270_ASSOCIATION, VGA_QUERY_TN_ASSOC_LAYOUT::size, query_tn_assoc);
  register_verb(NAP_QUERY_TN_REDIRECT_DEF, VGA_QUERY_TN_REDIRECT_LAYOUT::size, query_tn_redirect);
  register_verb(NAP_QUERY_TN3270_DEFAULTS, VGA_QUERY_TN_DEFAULTS_LAYOUT::size, query_tn_defaults);
  register_verb(NAP_QUERY_TN3270_EXPRESS_LOGON, VGA_QUERY_TN_EXL_LAYOUT::size, query_tn_exl);
  register_verb(NAP_QUERY_TN3270_SSL_LDAP, VGA_QUERY_TN_SSL_LDAP_LAYOUT::size, query_tn_ssl_ldap);
  register_verb(NAP_QUERY_TN3270_SLP, VGA_QUERY_TN_SLP_LAYOUT::size, query_tn_slp);
  register_verb(NAP_QUERY_MISTRA_APPCIP_DEFAULTS, VGA_QUERY_MISTRA_DEFAULTS_LAYOUT::size, query_mistra_defaults);
  register_verb(NAP_QUERY_MISTRA_APPCIP, VGA_QUERY_MISTRA_SESS_LAYOUT::size, query_mistra_sessions);
  register_verb(NAP_QUERY_DEFAULTS, VGA_QUERY_DEFAULTS_LAYOUT::size, query_defaults);
  register_verb(NAP_QUERY_TRACE_TYPE, VGA_QUERY_TRACE_TYPE_LAYOUT::size, query_trace_type);
  register_verb(NAP_QUERY_CS_TRACE, VGA_QUERY_CS_TRACE_LAYOUT::size, query_cs_trace);
  register_verb(NAP_QUERY_BCK_CS_TRACE, VGA_QUERY_BACK_CS_TRACE_LAYOUT::size, query_back_cs_trace);
  register_verb(NAP_QUERY_TN_SERVER_TRACE, VGA_QUERY_TN_SERVER_TRACE_LAYOUT::size, query_tn_server_trace);
  register_verb(NAP_QUERY_TN3270_SLP_TRACE, VGA_QUERY_TN3270_SLP_TRACE_LAYOUT::size, query_slp_trace);
}

}  // namespace nofsim
