// The security kinds of the simulated node software: user IDs with their
// passwords and profiles, LU-LU passwords of the local LUs, and security
// access lists with their users.  Blocks built by hand, literal offsets.
#include "tests/headless/simdef_test.h"

namespace {
using namespace simdef_test;

Bytes delete_local_lu(const char *lu) { return with(block(20, 0x0044), 12, ebc(lu, 8)); }

// NAP_DEFINE_USERID_PASSWORD: 196 bytes, opcode 0x0058; define type at 12,
// user ID at 13 (EBCDIC, 10), description at 32 (32, NUL-terminated),
// profile count at 80 (16-bit), password at 84 (10), profiles from 94 (10 each).
Bytes define_user_id(const char *id, const char *description, const Bytes &password,
                     const std::vector<const char *> &profiles, unsigned type = 1) {
  Bytes b = block(196, 0x0058);
  b[12] = static_cast<unsigned char>(type);
  at(b, 13, ebc(id, 10));
  at(b, 32, zloc(description, 32));
  at(b, 80, u16(static_cast<unsigned>(profiles.size())));
  at(b, 84, password);
  for (std::size_t i = 0; i < profiles.size(); ++i) at(b, 94 + 10 * i, ebc(profiles[i], 10));
  return b;
}
// NAP_DELETE_USERID_PASSWORD: 188 bytes, opcode 0x0059; delete type at 12
// (16-bit: 1 the user, 2 some profiles), user ID at 14, profiles named at 72
// (16-bit), from 86 (10 each).
Bytes delete_user_id(const char *id, const std::vector<const char *> &profiles = {}) {
  Bytes b = block(188, 0x0059);
  at(b, 12, u16(profiles.empty() ? 1 : 2));
  at(b, 14, ebc(id, 10));
  at(b, 72, u16(static_cast<unsigned>(profiles.size())));
  for (std::size_t i = 0; i < profiles.size(); ++i) at(b, 86 + 10 * i, ebc(profiles[i], 10));
  return b;
}
// NAP_DEFINE_LU_LU_PASSWORD: 112 bytes, opcode 0x0060; local LU at 12
// (EBCDIC, 8), partner at 28 (EBCDIC, 17), a flag byte at 45, description
// at 46 (32), password at 102 (8).
Bytes define_lu_lu_password(const char *lu, const char *partner, const char *description, const Bytes &password,
                            unsigned flag) {
  Bytes b = block(112, 0x0060);
  at(b, 12, ebc(lu, 8));
  at(b, 28, ebc(partner, 17));
  b[45] = static_cast<unsigned char>(flag);
  at(b, 46, zloc(description, 32));
  at(b, 102, password);
  return b;
}
// NAP_DELETE_LU_LU_PASSWORD: 48 bytes, opcode 0x0061; local LU at 12, partner at 28.
Bytes delete_lu_lu_password(const char *lu, const char *partner) {
  Bytes b = block(48, 0x0061);
  at(b, 12, ebc(lu, 8));
  at(b, 28, ebc(partner, 17));
  return b;
}
// NAP_DEFINE_SECURITY_ACCESS_LIST: 96 bytes and 12 a user, opcode 0xF0D2;
// name at 12 (local, 14), description at 28 (32), users at 76 (32-bit), from
// 96 each user: 2 bytes 0, its name (local, 10).
Bytes define_access_list(const char *name, const char *description, const std::vector<const char *> &users) {
  Bytes b = block(96, 0xF0D2);
  at(b, 12, loc(name, 14));
  at(b, 28, zloc(description, 32));
  at(b, 76, u32(users.size()));
  for (const char *u : users) b = cat(b, cat(zeros(2), loc(u, 10)));
  return b;
}
// NAP_DELETE_SECURITY_ACCESS_LIST: 32 bytes and 10 a user, opcode 0xF0D3;
// name at 12, users named at 28 (32-bit; 0 the whole list), from 32 their names.
Bytes delete_access_list(const char *name, const std::vector<const char *> &users) {
  Bytes b = block(32, 0xF0D3);
  at(b, 12, loc(name, 14));
  at(b, 28, u32(users.size()));
  for (const char *u : users) b = cat(b, loc(u, 10));
  return b;
}
// The EBCDIC of a password as the files write it.
std::string hex_text(const Bytes &b) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (unsigned char c : b) {
    s.push_back(digits[c >> 4]);
    s.push_back(digits[c & 0x0F]);
  }
  return s;
}

void add_rows(std::vector<KindCase> &rows) {
  rows.push_back(
      {"user IDs", "", 0x212B, 48, {{38, 2, 10}},
       // A byte the dialog does not edit (verb 82) travels as defined.
       with(define_user_id("USER1", "First user", ebc("SECRET", 10), {"PROF1", "PROF2"}), 82, u8(0x5A)),
       define_user_id("USER1", "Changed", ebc("NEWPASS", 10), {"PROF3"}),
       define_user_id("USER2", "", ebc("OTHER", 10), {}),
       {{0, u16(174), "length"},
        {2, ebc("USER1", 10), "user ID (verb 13)"},
        {12, zloc("First user", 32), "description (verb 32)"},
        {60, u16(2), "profiles (verb 80)"},
        {62, u8(0x5A), "an unedited byte (verb 82)"},
        {64, ebc("SECRET", 10), "password (verb 84)"},
        {74, ebc("PROF1", 10), "first profile (verb 94)"},
        {84, ebc("PROF2", 10), "second profile"}},
       {{12, zloc("Changed", 32), "description"},
        {60, u16(1), "one profile"},
        {64, ebc("NEWPASS", 10), "the new password"},
        {74, ebc("PROF3", 10), "its profile"},
        {84, zeros(10), "no second one"}},
       {{2, ebc("USER2", 10), "user ID"}, {60, u16(0), "no profiles"}, {64, ebc("OTHER", 10), "password"}},
       "user_id USER1\n", "user_id USER2\n",
       {"    description = First user\n", "    password = " + hex_text(ebc("SECRET", 10)) + "\n",
        "    profiles = PROF1, PROF2\n"},
       delete_user_id("USER1"),
       delete_user_id("USER2"),
       {},
       {},
       {},
       delete_user_id("NOUSER"),
       hex_text(ebc("SECRET", 10)),
       // Some profiles removed (delete type 2).
       delete_user_id("USER1", {"PROF3"}),
       {{60, u16(0), "no profiles"}, {74, zeros(10), "none named"}, {64, ebc("NEWPASS", 10), "the password stays"}},
       delete_user_id("USER1", {"NOPROF"}),
       {},
       {},
       {}});
  KindCase lu_lu =
      {"LU-LU passwords", "lu62 LUA\nlu62 LUB\n", 0x212A, 80, {{62, 10, 17}},
       // A byte the dialog does not edit (verb 80, within the 48 from 46) travels as defined.
       with(define_lu_lu_password("LUA", "APPN.PEER1", "Key one", raw({1, 2, 3, 4, 5, 6, 7, 8}), 1), 80, u8(0x5A)),
       define_lu_lu_password("LUA", "APPN.PEER1", "Key two", raw({0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18}), 0),
       define_lu_lu_password("LUA", "APPN.PEER2", "", raw({0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28}), 0),
       {{0, u16(86), "length"},
        {2, ebc("LUA", 8), "local LU (verb 12)"},
        {10, ebc("APPN.PEER1", 17), "partner (verb 28)"},
        {27, zloc("Key one", 32), "description (verb 46)"},
        {61, u8(0x5A), "an unedited byte (verb 80)"},
        {75, raw({1, 2, 3, 4, 5, 6, 7, 8}), "password (verb 102)"},
        {83, u8(1), "the byte of verb 45"}},
       {{27, zloc("Key two", 32), "description"},
        {75, raw({0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18}), "the new password"},
        {83, u8(0), "the byte of verb 45"}},
       {{10, ebc("APPN.PEER2", 17), "partner"}, {75, raw({0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28}), "password"}},
       "lu_lu_password LUA APPN.PEER1\n", "lu_lu_password LUA APPN.PEER2\n",
       {"    description = Key one\n", "    password = 0102030405060708\n"},
       delete_lu_lu_password("LUA", "APPN.PEER1"),
       delete_lu_lu_password("LUA", "APPN.PEER2"),
       define_lu_lu_password("NOLU", "APPN.PEER1", "", raw({1, 2, 3, 4, 5, 6, 7, 8}), 0),
       {},
       {},
       delete_lu_lu_password("LUB", "APPN.PEER1"),
       "0102030405060708",
       {},
       {},
       {},
       delete_local_lu("LUA"),
       {},
       {}};
  lu_lu.selector = {{38, ebc("LUA", 8)}};  // the local LU whose passwords are listed
  rows.push_back(lu_lu);
  KindCase lists =
      {"security access lists", "", 0xF0D4, 80, {{38, 2, 14}},
       // A byte the dialog does not edit (verb 70) travels as defined.
       with(define_access_list("PAYLIST", "Pay", {"BOB", "ALICE"}), 70, u8(0x5A)),
       // A define adds its users to those the list has.
       define_access_list("PAYLIST", "Changed", {"CAROL"}),
       define_access_list("STAFF", "", {}),
       {{0, u16(92 + 2 * 12), "the list with its two users"},
        {2, loc("PAYLIST", 14), "name (verb 12)"},
        {20, u32(2), "users"},
        {24, zloc("Pay", 32), "description (verb 28)"},
        {66, u8(0x5A), "an unedited byte (verb 70)"},
        {72, u32(2), "users (verb 76)"},
        {92, u16(12), "the first user's length"},
        {94, loc("ALICE", 10), "first user, by name"},
        {106, loc("BOB", 10), "second user"}},
       {{24, zloc("Changed", 32), "description"},
        {20, u32(3), "users: both kept and one added"},
        {94, loc("ALICE", 10), "ALICE"},
        {106, loc("BOB", 10), "BOB"},
        {118, loc("CAROL", 10), "CAROL"}},
       {{2, loc("STAFF", 14), "name"}, {20, u32(0), "no users"}},
       "security_list PAYLIST\n", "security_list STAFF\n",
       {"    description = Pay\n", "security_user PAYLIST ALICE\n", "security_user PAYLIST BOB\n"},
       delete_access_list("PAYLIST", {}),
       delete_access_list("STAFF", {}),
       {},
       {},
       {},
       delete_access_list("NOLIST", {}),
       "",
       delete_access_list("PAYLIST", {"BOB"}),
       {{20, u32(2), "users"}, {94, loc("ALICE", 10), "ALICE"}, {106, loc("CAROL", 10), "CAROL"}},
       delete_access_list("PAYLIST", {"ZED"}),
       {},
       {},
       {}};
  lists.children_at = 20;  // each list is followed by its users
  rows.push_back(lists);
}

const KindRows registered(add_rows);

// A user ID defined again with define type 2 keeps its description and
// gains the profiles it lacked (each kept once) and the password given.
TEST(SimDefinitions, AUserIdDefinedWithTypeTwoGainsProfiles) {
  Node node;
  KindCase none{};
  none.objects = "";
  node.dir = make_domain("profiles", {{"domain.cfg", domain_file(false)},
                                      {"sna_net.cfg", "network APPN\nserver nodea\n"},
                                      {"nodes/nodea.cfg", node_file(none)}});
  ASSERT_TRUE(node.start());
  ASSERT_EQ(node.send(define_user_id("USER1", "Kept", ebc("OLD", 10), {"PROF1"})).primary, 0);
  Codes c = node.send(define_user_id("USER1", "Ignored", ebc("NEW", 10), {"PROF2", "PROF1"}, 2));
  EXPECT_EQ(c.primary, 0);
  EXPECT_EQ(theirs_got.size(), 1u) << "copied like any change";
  Answer a = ask(node.ours_target, 0x212B, 48, 0x10);
  ASSERT_EQ(a.num(), 1);
  expect_fields(a.buf.data(), 174,
                {{12, zloc("Kept", 32), "description kept"},
                 {60, u16(2), "two profiles"},
                 {64, ebc("NEW", 10), "the password given"},
                 {74, ebc("PROF1", 10), "the first as it was"},
                 {84, ebc("PROF2", 10), "the one added"}},
                "after type 2");
  // A type 2 define of a user that does not exist defines it.
  EXPECT_EQ(node.send(define_user_id("USER9", "New", ebc("PW", 10), {"P9"}, 2)).primary, 0);
  EXPECT_EQ(ask(node.ours_target, 0x212B, 48, 0x10).num(), 2);
  remove_tree(node.dir);
}

}  // namespace
