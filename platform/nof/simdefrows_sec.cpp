// The security kinds of the simulated node software, a row each: user IDs
// with their passwords and profiles, LU-LU passwords of the local LUs, and
// security access lists with their users.  Every password is a secret of
// its row: kept in its own readable field, zeros in the kept definition,
// never in a note, and the files that hold one are written with mode 0600.
#include <algorithm>
#include <cstring>

#include "nof/vgavcbds.h"
#include "nof/vgavcbqs.h"
#include "platform/base/nba.h"
#include "platform/nof/simdefkind.h"

namespace nofsim {

namespace {

// ---------------------------------------------------------------- user IDs
// user_id <user ID>: description, password (10 bytes, as the entries carry
// it), profiles (up to 10 names).
using UidDef = VGA_DEF_USERID_PASSWORD_LAYOUT;
using UidDel = VGA_DEL_USERID_PASSWORD_LAYOUT;
using UidEntry = VGA_USERID_PASSWORD_ENTRY;
using UidQuery = VGA_QUERY_USERID_PASSWORD_LAYOUT;

// The define block carries the entry's bytes 12 to 173 from its offset 32.
constexpr std::uint16_t kUidShift = UidDef::def_data::off - UidEntry::def_data::off;
static_assert(kUidShift == 20, "entry = verb - 20");

constexpr DefField kUserIdFields[] = {
    {"user ID", 0, DefCode::sna, UidDef::user_id::width, UidDef::user_id::off, UidDel::user_id::off,
     UidEntry::user_id::off, 0, nullptr, nullptr},
    {"description", -1, DefCode::text, UidEntry::description::width, UidEntry::description::off + kUidShift,
     kDefNone, UidEntry::description::off, 0, nullptr, nullptr},
    {"password", -1, DefCode::hex, UidEntry::password::width, UidEntry::password::off + kUidShift, kDefNone,
     UidEntry::password::off, kDefSecret, nullptr, nullptr},
    {"profiles", -1, DefCode::names, UidEntry::profiles::width, UidEntry::profiles::off + kUidShift, kDefNone,
     UidEntry::profiles::off, 0, nullptr, nullptr, nullptr, nullptr, VGA_PROFILE_LEN},
};

std::vector<std::string> names_at(const unsigned char *p, std::size_t count, std::size_t width) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < count; ++i) {
    unsigned char name[VGA_PROFILE_LEN];
    std::memcpy(name, p + i * width, sizeof name);
    nba_ebcdic_to_local(name, sizeof name);
    std::size_t n = sizeof name;
    while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == '\0')) --n;
    out.emplace_back(reinterpret_cast<const char *>(name), n);
  }
  return out;
}

std::string user_id_of(const unsigned char *p) {
  const std::vector<std::string> one = names_at(p, 1, VGA_PROFILE_LEN);
  return one.empty() ? "" : one[0];
}

std::string joined(const std::vector<std::string> &names) {
  std::string s;
  for (const std::string &n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}

bool printable_word(const std::string &s) {
  if (s.empty()) return false;
  for (unsigned char c : s) {
    if (c <= 0x20 || c == 0x7F || c == ',') return false;
  }
  return true;
}

// A define of type 2 adds its profiles to a user that exists (and takes its
// password); a delete of type 2 removes the profiles it names, each of which
// the user must have.  Every other form goes the generic way.
bool user_id_profiles(const DefKind &, SimFile &file, const unsigned char *b, std::size_t size, bool define,
                      NB_ULONG *refusal, bool *changed) {
  *refusal = 0;
  *changed = false;
  if (define) {
    if (size < UidDef::size || UidDef::define_type::get(b) != 2) return false;
    SimObject *o = file.find("user_id", user_id_of(UidDef::user_id::ptr(b)));
    if (o == nullptr) return false;  // a new user: defined as the block says
    std::vector<std::string> have = split_list(o->get("profiles"));
    const std::size_t count =
        std::min<std::size_t>(UidEntry::profile_count::get(b + kUidShift), VGA_MAX_PROFILES);
    for (const std::string &p : names_at(b + UidEntry::profiles::off + kUidShift, count, VGA_PROFILE_LEN)) {
      if (!printable_word(p)) {
        *refusal = SIM_SEC_BAD_NAME;
        return true;
      }
      if (std::find(have.begin(), have.end(), p) == have.end() && have.size() < VGA_MAX_PROFILES) have.push_back(p);
    }
    if (have.empty()) {
      o->remove_field("profiles");
    } else {
      o->set("profiles", joined(have));
    }
    static const char digits[] = "0123456789abcdef";
    std::string password;
    const unsigned char *pw = b + UidEntry::password::off + kUidShift;
    for (std::size_t i = 0; i < UidEntry::password::width; ++i) {
      password.push_back(digits[pw[i] >> 4]);
      password.push_back(digits[pw[i] & 0x0F]);
    }
    o->set("password", password);
    *changed = true;
    return true;
  }
  if (size < UidDel::size || UidDel::delete_type::get(b) != NAP_REMOVE_PROFILES) return false;
  SimObject *o = file.find("user_id", user_id_of(UidDel::user_id::ptr(b)));
  if (o == nullptr) {
    *refusal = SIM_SEC_NO_SUCH_RESOURCE;
    return true;
  }
  std::vector<std::string> have = split_list(o->get("profiles"));
  const std::size_t named = std::min<std::size_t>(UidDel::num_profiles::get(b), UidDel::max_profiles);
  for (const std::string &p : names_at(b + UidDel::profile_offset, named, UidDel::profile_len)) {
    auto it = std::find(have.begin(), have.end(), p);
    if (it == have.end()) {
      *refusal = SIM_SEC_NO_SUCH_RESOURCE;
      return true;
    }
    have.erase(it);
  }
  if (have.empty()) {
    o->remove_field("profiles");
  } else {
    o->set("profiles", joined(have));
  }
  *changed = true;
  return true;
}

// The entry counts the profiles its field names.
void user_id_profile_count(const SimFile &, const NodeCtx *, const SimObject &o, unsigned char *entry) {
  const std::size_t n = std::min<std::size_t>(split_list(o.get("profiles")).size(), VGA_MAX_PROFILES);
  UidEntry::profile_count::set(entry, static_cast<NB_USHORT>(n));
}

// ---------------------------------------------------------------- LU-LU passwords
// lu_lu_password <local LU> <NETID.NAME>: description, password (8 bytes).
using LlpDef = VGA_DEF_LU_LU_PASSWORD_LAYOUT;
using LlpDel = VGA_DEL_LU_LU_PASSWORD_LAYOUT;
using LlpEntry = VGA_LU_LU_PASSWORD_ENTRY;
using LlpQuery = VGA_QUERY_LU_LU_PASSWORD_LAYOUT;

constexpr DefField kLuLuPasswordFields[] = {
    {"local LU", 0, DefCode::sna, LlpDef::lu_name::width, LlpDef::lu_name::off, LlpDel::lu_name::off,
     LlpEntry::lu_name::off, 0, nullptr, nullptr},
    {"partner", 1, DefCode::fq, LlpDef::plu_name::width, LlpDef::plu_name::off, LlpDel::plu_name::off,
     LlpEntry::partner_name::off, 0, nullptr, nullptr},
    {"description", -1, DefCode::text, LlpEntry::description::width, LlpDef::part_46::off, kDefNone,
     LlpEntry::description::off, 0, nullptr, nullptr},
    {"password", -1, DefCode::hex, LlpEntry::password::width, LlpDef::part_102::off, kDefNone,
     LlpEntry::password::off, kDefSecret, nullptr, nullptr},
};

// Whether the local LU the request names (its name at 38, or when that is
// zero its alias at 46) is the LU of this name.
bool request_names_lu(const NodeCtx &n, const void *vcb, const std::string &lu) {
  const unsigned char *name = LlpQuery::lu_name::ptr(vcb);
  bool by_alias = true;
  for (std::size_t i = 0; i < LlpQuery::lu_name::width; ++i) by_alias = by_alias && name[i] == 0;
  unsigned char want[8];
  if (!by_alias) {
    put_ebcdic(want, sizeof want, lu);
    return std::memcmp(want, name, sizeof want) == 0;
  }
  const SimObject *def = n.file ? n.file->find("lu62", lu) : nullptr;
  const std::string alias = def ? def->get("alias", lu) : (lu == cp_lu_name_of(n) ? cp_alias_of(n) : lu);
  put_name(want, sizeof want, alias);
  return std::memcmp(want, LlpQuery::lu_alias::ptr(vcb), sizeof want) == 0;
}

// The passwords of the local LU the request names, paged by partner.
void serve_lu_lu_passwords(Engine &e, Request &r) {
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  const DefKind *k = definition_kind_of_query(r.opcode);
  if (k == nullptr) return;
  std::vector<SimEntry> mine;
  for (SimEntry &en : definition_entries(*k, *n.file, &n)) {
    unsigned char lu[LlpEntry::lu_name::width];
    std::memcpy(lu, LlpEntry::lu_name::ptr(en.bytes.data()), sizeof lu);
    nba_ebcdic_to_local(lu, sizeof lu);
    std::size_t len = sizeof lu;
    while (len > 0 && lu[len - 1] == ' ') --len;
    if (request_names_lu(n, r.vcb, std::string(reinterpret_cast<const char *>(lu), len))) {
      mine.push_back(std::move(en));
    }
  }
  serve_from(r.vcb, mine, definition_list_start(*k, r.vcb, mine));
}

}  // namespace

extern const DefKind kLuLuPasswordRow = {
    "lu_lu_password",
    DefScope::node,
    NAP_DEFINE_LU_LU_PASSWORD,
    LlpDef::size,
    NAP_DELETE_LU_LU_PASSWORD,
    LlpDel::size,
    kLuLuPasswordFields,
    def_count(kLuLuPasswordFields),
    {"lu62", 0, true},
    nullptr,
    {},
    {NAP_QUERY_LU_LU_PASSWORD,
     LlpQuery::size,
     LlpEntry::size,
     // The bytes the verb carries from 46 (the entry's 27 to 74), and its byte 45.
     {{LlpDef::part_46::off, LlpEntry::def_data::off, LlpEntry::def_data::width},
      {LlpDef::byte_45::off, LlpEntry::lu_lu_flags::off, 1}},
     {{LlpQuery::partner_name::off, LlpEntry::partner_name::off, LlpEntry::partner_name::width}, {0, 0, 0}},
     nullptr,
     serve_lu_lu_passwords},
};

namespace {

// ---------------------------------------------------------------- security access lists
// security_list <name>: description; its users security_user <list> <user>.
using SalDef = VGA_DEF_ACCESS_LIST_LAYOUT;
using SalDel = VGA_DEL_ACCESS_LIST_LAYOUT;
using SalEntry = VGA_SECURITY_LIST_ENTRY;
using SalUser = VGA_SECURITY_USER_ENTRY;
using SalQuery = VGA_QUERY_SECURITY_LIST_LAYOUT;

constexpr DefField kAccessListFields[] = {
    {"list name", 0, DefCode::name, SalDef::list_name::width, SalDef::list_name::off, SalDel::list_name::off,
     SalEntry::list_name::off, 0, nullptr, nullptr},
    {"description", -1, DefCode::text, SalEntry::description::width, SalDef::def_data::off, kDefNone,
     SalEntry::description::off, 0, nullptr, nullptr},
};
// A user entry of the define: 2 bytes, then the name; the delete names it alone.
constexpr DefField kAccessListUserFields[] = {
    {"user", 0, DefCode::name, SalUser::user_name::width, SalUser::user_name::off, 0, SalUser::user_name::off, 0,
     nullptr, nullptr},
};

// The lists as their query pages them: each list entry followed by its users.
void serve_access_lists(Engine &e, Request &r) {
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  const DefKind *k = definition_kind_of_query(r.opcode);
  if (k == nullptr) return;
  std::vector<SimParent> lists;
  for (const SimEntry &en : definition_entries(*k, *n.file, &n)) {
    SimParent p;
    p.key = en.key;
    p.bytes.assign(en.bytes.begin(), en.bytes.begin() + SalEntry::size);
    const NB_ULONG users = SalEntry::num_users::get(p.bytes.data());
    VGA_ENTRY_OVERLAY_SIZE::set(p.bytes.data(), SalEntry::size);
    SalEntry::def_num_users::set(p.bytes.data(), users);
    for (std::size_t at = SalEntry::size; at + SalUser::size <= en.bytes.size(); at += SalUser::size) {
      SimEntry c;
      c.bytes.assign(en.bytes.begin() + static_cast<long>(at), en.bytes.begin() + static_cast<long>(at + SalUser::size));
      SalUser::overlay_size::set(c.bytes.data(), SalUser::size);
      c.key = key_of(c.bytes, SalUser::user_name::off, SalUser::user_name::width);
      p.children.push_back(std::move(c));
    }
    lists.push_back(std::move(p));
  }
  TwoLevelShape shape{SalQuery::list_name::off,       SalQuery::list_name::width,
                      SalQuery::user_name::off,       SalQuery::user_name::width,
                      SalQuery::continued_users::off, SalQuery::last_list_users::off,
                      SalQuery::last_list_continues::off, false, nullptr, nullptr};
  serve_two_level(r.vcb, lists, shape);
}

}  // namespace

extern const DefKind kAccessListRow = {
    "security_list",
    DefScope::node,
    NAP_DEFINE_SECURITY_ACCESS_LIST,
    SalDef::size,
    NAP_DELETE_SECURITY_ACCESS_LIST,
    SalDel::size,
    kAccessListFields,
    def_count(kAccessListFields),
    {nullptr, 0, false},
    nullptr,
    // A define adds its users to those the list has; a delete naming users
    // removes only them.
    {"security_user", {SalDef::num_users::off, 4}, false, SalDef::user_offset, SalDef::user_len, {0, 0}, false,
     SalDef::max_users, kAccessListUserFields, def_count(kAccessListUserFields), false,
     {SalDel::num_users::off, 4}, SalDel::user_offset, SalDel::user_len, {SalEntry::num_users::off, 4}, 0,
     SalUser::size},
    {NAP_QUERY_SECURITY_ACCESS_LIST,
     SalQuery::size,
     SalEntry::size,
     // The verb's bytes from 28 are the entry's from 24.
     {{SalDef::def_data::off, SalEntry::def_data::off, SalEntry::def_data::width}, {0, 0, 0}},
     {{SalQuery::list_name::off, SalEntry::list_name::off, SalEntry::list_name::width}, {0, 0, 0}},
     nullptr,
     serve_access_lists},
};

extern const DefKind kUserIdRow = {
    "user_id",
    DefScope::node,
    NAP_DEFINE_USERID_PASSWORD,
    UidDef::size,
    NAP_DELETE_USERID_PASSWORD,
    UidDel::size,
    kUserIdFields,
    def_count(kUserIdFields),
    {nullptr, 0, false},
    nullptr,
    {},
    {NAP_QUERY_USERID_PASSWORD,
     UidQuery::size,
     UidEntry::size,
     // What the dialog does not edit comes back as it was defined.
     {{UidDef::def_data::off, UidEntry::def_data::off, UidEntry::def_data::width}, {0, 0, 0}},
     {{UidQuery::user_id::off, UidEntry::user_id::off, UidEntry::user_id::width}, {0, 0, 0}},
     user_id_profile_count,
     nullptr},
    {},
    nullptr,
    nullptr,
    {},
    user_id_profiles,
};

}  // namespace nofsim
