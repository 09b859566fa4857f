// Domain-wide queries: the node list, the configuration servers, the central
// logger and its settings, CPI-C side information, RJE workstations and the
// emulator users with their sessions (domain.cfg and sna_net.cfg).
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/nof/simq.h"
#include "nof/vgavcbds.h"
#include "nof/vgavcbqd.h"

namespace nofsim {

namespace {
// Guards the queries that only one kind of target can answer. When it returns false the error
// answer is already in the block, so the caller must just return and write nothing more.
bool target_is(Engine &e, Request &r, TargetKind kind) {
  Target *t = e.target(r.target);
  if (t != nullptr && t->kind == kind && e.domain.loaded) return true;
  answer_empty(r.vcb, VGA_RC_PARAMETER_CHECK, SIM_SEC_WRONG_TARGET);
  return false;
}

// ---------------------------------------------------------------- node list
void query_node_all(Engine &e, Request &r) {
  typedef VGA_NODE_ALL_ENTRY E;
  std::vector<SimEntry> list;
  // The node list doesn't look at the kind of target. Without a loaded domain it serves an empty
  // list, where target_is would report a parameter check.
  if (e.domain.loaded) {
    for (const std::string &name : e.domain.node_names()) {
      SimEntry en;
      en.bytes = new_entry(E::size);
      // The name is written as plain text filled up with zeros, and the key is then cut from the
      // same bytes, so sorting and paging use the stored form.
      put_text(E::node_name::ptr(en.bytes.data()), E::node_name::width, name, 0);
      en.key = key_of(en.bytes, E::node_name::off, E::node_name::width);
      list.push_back(en);
    }
  }
  sort_entries(&list);
  serve_list(r.vcb, list, VGA_QUERY_NODE_ALL_LAYOUT::node_name::off, VGA_QUERY_NODE_ALL_LAYOUT::node_name::width);
}

// ---------------------------------------------------------------- configuration servers
void query_sna_net(Engine &e, Request &r) {
  // Lists the servers in the order of the configuration, with no sorting. Network and server
  // objects are read in one pass: the first network gives the name for the answer, the servers
  // give the entries.
  typedef VGA_SNA_NET_ENTRY E;
  typedef VGA_QUERY_SNA_NET_LAYOUT Q;
  if (!target_is(e, r, TargetKind::sna_net)) return;
  std::vector<SimEntry> list;
  NB_ULONG index = 0;
  std::string network;
  for (const SimObject &o : e.domain.net.objects) {
    // The first network object with a key wins; later ones are ignored.
    if (o.kind == "network" && network.empty()) network = o.key;
    if (o.kind != "server") continue;
    SimEntry en;
    en.bytes.assign(E::size, 0);  // no length field
    // The index counts servers only. With a network followed by two servers, the servers get 0 and
    // 1. Since it follows the list order, sorting the list would break the match between index and
    // position.
    E::server_index::set(en.bytes.data(), index++);
    put_text(E::server_name::ptr(en.bytes.data()), E::server_name::width, o.key, 0);
    en.key = key_of(en.bytes, E::server_name::off, E::server_name::width);
    list.push_back(en);
  }
  // The order of the file: the master first.  Paging finds the previous
  // server by its name.
  std::size_t start = list_start(r.vcb, list, Q::server_name::off, Q::server_name::width, nullptr, true);
  // Starts at the position list_start found by server name, in place of serve_list as the other
  // queries use it, because the entries are not in key order.
  serve_from(r.vcb, list, start);
  // The network name goes in only after a successful answer, so a failed request doesn't get it.
  if (vga_vcb(r.vcb)->primary_rc == NAP_OK) set_cstr<Q::sna_net_name_written>(r.vcb, network);
}

// ---------------------------------------------------------------- central logger
const SimObject *logger_object(Engine &e) { return e.domain.loaded ? e.domain.domain.find("logger", "") : nullptr; }

// Can be asked of any target, so a client can find the node that the logging queries must go to.
void query_central_logger(Engine &e, Request &r) {
  typedef VGA_QUERY_CENTRAL_LOGGER_LAYOUT L;
  const SimObject *lg = logger_object(e);
  // Cleared first, so that without a logger object, or without a loaded domain, the name comes
  // back as zeros and not as what the caller had in the field.
  L::logger_node_name::fill(r.vcb, 0);
  if (lg != nullptr) put_text(L::logger_node_name::ptr(r.vcb), L::logger_node_name::width, lg->get("node"), 0);
}

// The logging queries go to the target of the node that runs the central
// logger; any other node answers that the logger is elsewhere.
const SimObject *at_logger(Engine &e, Request &r) {
  // Returns the logger object only when the request reached the node named in it. Otherwise the
  // return code is set and the result is null, so callers return at once. These verbs have no
  // list, hence set_rc and not answer_empty.
  Target *t = e.target(r.target);
  const SimObject *lg = logger_object(e);
  if (t == nullptr || t->kind != TargetKind::node || lg == nullptr) {
    set_rc(r.vcb, VGA_RC_PARAMETER_CHECK, SIM_SEC_WRONG_TARGET);
    return nullptr;
  }
  // A node that isn't the logger gets a state check, not a parameter check: the request is valid
  // but belongs at another node, which query_central_logger names.
  if (lg->get("node") != t->name) {
    set_rc(r.vcb, VGA_RC_STATE_CHECK, VGA_SEC_LOGGER_AGAIN);
    return nullptr;
  }
  return lg;
}

// Reports the setting only at the logger's node; at_logger has already set the return code in the
// other cases. A missing field means off.
void query_central_logging(Engine &e, Request &r) {
  const SimObject *lg = at_logger(e, r);
  if (lg == nullptr) return;
  VGA_QUERY_CENTRAL_LOGGING_LAYOUT::central_logging::set(r.vcb, field_yes(*lg, "central_logging") ? 1 : 0);
}

void query_global_log_type(Engine &e, Request &r) {
  typedef VGA_QUERY_GLOBAL_LOG_TYPE_LAYOUT L;
  const SimObject *lg = at_logger(e, r);
  if (lg == nullptr) return;
  // The two defaults differ: without a field, audit logging is off and exception logging is on.
  L::audit::set(r.vcb, field_yes(*lg, "audit") ? 1 : 0);
  L::exception::set(r.vcb, field_yes(*lg, "exception", true) ? 1 : 0);
  // The configuration says verbose while the answer says succinct, so the value is turned round: a
  // missing audit_verbose gives succinct 1.
  L::audit_succinct::set(r.vcb, field_yes(*lg, "audit_verbose") ? 0 : 1);
  L::exception_succinct::set(r.vcb, field_yes(*lg, "exception_verbose") ? 0 : 1);
}

// ---------------------------------------------------------------- CPI-C side information
const WordValue kTpNameTypes[] = {{"application", 0}, {"service", 1}};
// The order of the values matters to query_cpic: above 0 a user ID is filled in, above 1 a
// password as well. So same (1) gives a user ID alone.
const WordValue kConvSecurity[] = {{"none", 0}, {"same", 1}, {"program", 2}, {"program_strong", 5}};

// Lists the side information of the domain, sorted by symbolic destination name. Each entry is
// first built from the configuration fields and then overlaid with a kept define, after which the
// password has to be put back.
void query_cpic(Engine &e, Request &r) {
  typedef VGA_CPIC_ENTRY E;
  if (!target_is(e, r, TargetKind::domain_config)) return;
  std::vector<SimEntry> list;
  for (const SimObject *o : objects_of(&e.domain.domain, "cpic")) {
    SimEntry en;
    en.bytes = new_entry(E::size);
    unsigned char *b = en.bytes.data();
    set_name<E::sym_dest_name>(b, o->key);
    set_cstr<E::description>(b, o->get("description"));
    set_name<E::partner_lu>(b, o->get("partner_lu"));
    E::tp_name_type::set(b, static_cast<NB_ULONG>(field_word(*o, "tp_name_type", kTpNameTypes, 0)));
    set_name<E::tp_name>(b, o->get("tp_name"));
    set_name<E::mode_name>(b, o->get("mode"));
    long security = field_word(*o, "security", kConvSecurity, 0);
    E::conversation_security::set(b, static_cast<NB_ULONG>(security));
    if (security != 0) set_name<E::user_id>(b, o->get("user_id"));
    if (security > 1) set_name<E::password>(b, o->get("password"));
    if (o->field("local_lu")) set_name<E::local_lu_alias>(b, o->get("local_lu"));
    // Replaces the whole def_data part where a define is kept, including the security type and the
    // password set above.
    overlay_definition(*o, NAP_DEFINE_CPIC_SIDE_INFO, b, E::def_data::off, VGA_DEF_CPIC_LAYOUT::def_data::off, E::def_data::width);
    // The kept definition holds no password: the file's secret field gives it.
    if (E::conversation_security::get(b) > 1) set_name<E::password>(b, o->get("password"));
    en.key = key_of(en.bytes, E::sym_dest_name::off, E::sym_dest_name::width);
    list.push_back(en);
  }
  sort_entries(&list);
  serve_list(r.vcb, list, VGA_QUERY_CPIC_LAYOUT::sym_dest_name::off, VGA_QUERY_CPIC_LAYOUT::sym_dest_name::width);
}

// ---------------------------------------------------------------- RJE workstations
void query_rje(Engine &e, Request &r) {
  typedef VGA_RJE_WKSTN_ENTRY E;
  if (!target_is(e, r, TargetKind::domain_config)) return;
  std::vector<SimEntry> list;
  // Each rje object of the domain becomes one entry, keyed by workstation name. As with the side
  // information, a kept define is laid over the fields at the end.
  for (const SimObject *o : objects_of(&e.domain.domain, "rje")) {
    SimEntry en;
    en.bytes = new_entry(E::size);
    unsigned char *b = en.bytes.data();
    set_name<E::wkstn_name>(b, o->key);
    set_cstr<E::description>(b, o->get("description"));
    set_name<E::user_name>(b, o->get("user"));
    set_name<E::group_name>(b, o->get("group"));
    // An absent or empty system leaves the field as new_entry set it, instead of writing an empty
    // name into it.
    if (!o->get("system").empty()) set_name<E::system_name>(b, o->get("system"));
    std::vector<std::string> lus = split_list(o->get("lus"));
    // The entry has room for VGA_RJE_MAX_LUS names. Longer lists are cut there, and num_lus gets
    // the number after the cut, so it matches the names written.
    std::size_t n = std::min<std::size_t>(lus.size(), VGA_RJE_MAX_LUS);
    E::num_lus::set(b, static_cast<NB_USHORT>(n));
    // The names stand one after another in fields of 8 bytes: the third LU, i = 2, starts at byte
    // 16 of lu_names.
    for (std::size_t i = 0; i < n; ++i) put_ebcdic(E::lu_names::ptr(b) + 8 * i, 8, lus[i]);
    overlay_definition(*o, NAP_DEFINE_RJE_WKSTN, b, E::def_data::off, VGA_DEF_RJE_WKSTN_LAYOUT::def_data::off,
                       E::def_data::width);
    en.key = key_of(en.bytes, E::wkstn_name::off, E::wkstn_name::width);
    list.push_back(en);
  }
  sort_entries(&list);
  serve_list(r.vcb, list, VGA_QUERY_RJE_WKSTN_LAYOUT::wkstn_name::off, VGA_QUERY_RJE_WKSTN_LAYOUT::wkstn_name::width);
}

// ---------------------------------------------------------------- emulator users
const WordValue kChangeStyle[] = {{"restricted", 0}, {"normal", 1}, {"advanced", 2}, {"initial", 3}};
const WordValue kModels[] = {{"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}, {"printer", 128}};

// Makes the entry of one emulator session. A session that came from a define starts from its kept
// bytes, and the configuration fields are written on top. Fields that the object lacks therefore
// keep what the define brought.
std::vector<unsigned char> user_session(const SimObject &o, const std::string &name) {
  typedef VGA_USER_SESSION_ENTRY S;
  std::vector<unsigned char> s = new_entry(S::size);
  unsigned char *b = s.data();
  // A session a define made keeps its whole entry; the fields win over it.
  const std::string *kept = o.field("definition");
  // The kept entry is hexadecimal text, two digits to a byte, and is used only if it has exactly
  // the length of the entry. For byte i = 3 the digits at positions 6 and 7 are read.
  if (kept != nullptr && kept->size() == 2 * S::size) {
    for (std::size_t i = 0; i < S::size; ++i) b[i] = static_cast<unsigned char>(std::stoul(kept->substr(2 * i, 2), nullptr, 16));
  }
  set_name<S::session_name>(b, name);
  // Any type other than 5250, a missing one included, is treated as a 3270 session.
  bool is5250 = o.get("type") == "5250";
  S::emulator_type::set(b, is5250 ? NAP_5250_SESSION : VGA_EMULATOR_3270);
  set_cstr<S::description>(b, o.get("description"));
  if (is5250) {
    if (o.field("local_lu")) set_name<S::local_lu_alias>(b, o.get("local_lu"));
    if (o.field("partner_fq")) {
      // The partner is named either in full or by alias. The other form is cleared, since the kept
      // entry may still hold it and the session would then show two partners. With both fields
      // present the full name wins.
      std::memset(S::partner_lu_alias::ptr(b), 0, S::partner_lu_alias::width);
      set_fq<S::partner_fq_name>(b, o.get("partner_fq"));
    } else if (o.field("partner_lu")) {
      std::memset(S::partner_fq_name::ptr(b), 0, S::partner_fq_name::width);
      set_name<S::partner_lu_alias>(b, o.get("partner_lu"));
    }
    set_ebcdic<S::mode_name>(b, o.get("mode", "QPCSUPP"));
    S::printer::set(b, field_yes(o, "printer") ? 1 : 0);
  } else {
    // Without an lu field the name from the kept entry stays.
    if (o.field("lu")) set_ebcdic<S::lu_name>(b, o.get("lu"));
    // A model no word names (an LU's own) stays as the kept entry holds it.
    if (o.field("model") || kept == nullptr) {
      // A new session without a model field gets model 2.
      S::lu_model::set(b, static_cast<NB_UCHAR>(field_word(o, "model", kModels, 2)));
    }
    if (kept == nullptr) S::s3270_option::set(b, 1);
  }
  return s;
}

// Cuts the user name out of a request in the same raw form key_of gives for the entries.
// query_user_def hands it to serve_two_level through the shape.
std::vector<unsigned char> user_key_of_request(const unsigned char *block) {
  return std::vector<unsigned char>(VGA_QUERY_USER_DEF_LAYOUT::user_name::ptr(block),
                                    VGA_QUERY_USER_DEF_LAYOUT::user_name::ptr(block) +
                                        VGA_QUERY_USER_DEF_LAYOUT::user_name::width);
}

// Answers with a list on two levels: users, and under each one its sessions. Everything is
// collected first, with both levels sorted; serve_two_level then picks the part that the request
// asks for.
void query_user_def(Engine &e, Request &r) {
  typedef VGA_USER_ENTRY U;
  typedef VGA_USER_SESSION_ENTRY S;
  typedef VGA_QUERY_USER_DEF_LAYOUT Q;
  if (!target_is(e, r, TargetKind::domain_config)) return;
  std::vector<SimParent> users;
  for (const SimObject *o : objects_of(&e.domain.domain, "user")) {
    SimParent p;
    p.bytes = new_entry(U::size);
    unsigned char *b = p.bytes.data();
    U::user_entry_length::set(b, static_cast<NB_USHORT>(U::size));
    // A user a define made keeps the define's fixed part (its offsets 44 to
    // 131 are the entry's); the fields win over it.
    overlay_definition(*o, NAP_DEFINE_EMULATOR_USER, b, U::def_data::off, VGA_DEF_USER_LAYOUT::def_data::off,
                       U::def_data::width);
    set_name<U::user_name>(b, o->key);
    set_cstr<U::description>(b, o->get("description"));
    put_text(U::style_file::ptr(b), U::style_file::width, o->get("style_file"), 0);  // NUL-filled
    // The limit is signed; without a field it is -1.
    U::session_limit::set(b, static_cast<std::int32_t>(field_num(*o, "session_limit", -1)));
    U::view_rtm::set(b, field_yes(*o, "view_rtm") ? 1 : 0);
    U::send_alerts::set(b, field_yes(*o, "send_alerts") ? 1 : 0);
    U::change_lu::set(b, field_yes(*o, "change_lu") ? 1 : 0);
    U::change_style::set(b, static_cast<NB_UCHAR>(field_word(*o, "change_style", kChangeStyle, 1)));
    U::is_group::set(b, field_yes(*o, "group") ? 1 : 0);
    p.key = key_of(p.bytes, U::user_name::off, U::user_name::width);
    for (const SimObject *s : objects_of(&e.domain.domain, "session")) {
      std::vector<std::string> w = key_words(s->key);
      // A session's key is two words, the user and then the session. The words USER1 and SESS1 put
      // session SESS1 under USER1 and under no other user.
      if (w.size() != 2 || w[0] != o->key) continue;
      SimEntry c;
      c.bytes = user_session(*s, w[1]);
      c.key = key_of(c.bytes, S::session_name::off, S::session_name::width);
      p.children.push_back(c);
    }
    sort_entries(&p.children);
    // Both counts are the full number of sessions the user has, taken before any paging.
    U::num_sessions::set(b, static_cast<NB_ULONG>(p.children.size()));
    U::session_count::set(b, static_cast<NB_ULONG>(p.children.size()));
    users.push_back(p);
  }
  // Sorted by the stored user name, as the requests give it; users with equal keys stay in the
  // order they were read.
  std::stable_sort(users.begin(), users.end(), [](const SimParent &a, const SimParent &b) { return a.key < b.key; });
  // Tells serve_two_level where the request keeps the two names to continue from and where the
  // answer reports a user whose sessions were cut off. The offsets belong to the request layout Q,
  // not to the entries.
  TwoLevelShape shape{Q::user_name::off,     Q::user_name::width,      Q::session_name::off,
                    Q::session_name::width, Q::continued_sessions::off, Q::last_user_sessions::off,
                    Q::last_user_continues::off, true, user_key_of_request, nullptr};
  serve_two_level(r.vcb, users, shape);
}
}  // namespace

// Ties each domain query to its handler and request length. The handlers have no other way in, so
// a new query needs a line here.
void register_domain_queries() {
  register_verb(NAP_QUERY_NODE_ALL, VGA_QUERY_NODE_ALL_LAYOUT::size, query_node_all);
  register_verb(NAP_QUERY_SNA_NET, VGA_QUERY_SNA_NET_LAYOUT::size, query_sna_net);
  register_verb(NAP_QUERY_CENTRAL_LOGGER, VGA_QUERY_CENTRAL_LOGGER_LAYOUT::size, query_central_logger);
  register_verb(NAP_QUERY_CENTRAL_LOGGING, VGA_QUERY_CENTRAL_LOGGING_LAYOUT::size, query_central_logging);
  register_verb(NAP_QUERY_GLOBAL_LOG_TYPE, VGA_QUERY_GLOBAL_LOG_TYPE_LAYOUT::size, query_global_log_type);
  register_verb(NAP_QUERY_CPIC_SIDE_INFO, VGA_QUERY_CPIC_LAYOUT::size, query_cpic);
  register_verb(NAP_QUERY_RJE_WKSTN_DEF, VGA_QUERY_RJE_WKSTN_LAYOUT::size, query_rje);
  register_verb(NAP_QUERY_EMULATOR_USER_DEF, VGA_QUERY_USER_DEF_LAYOUT::size, query_user_def);
}

}  // namespace nofsim
