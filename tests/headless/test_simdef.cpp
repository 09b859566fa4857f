// The simulated node software keeps a definition of every kind it has been
// taught in one way.  One row per kind below: its blocks built byte by byte
// as the verbs carry them, and what the query entry shows at literal
// offsets.  Each row is defined, listed, listed again after a restart from
// the files, changed, copied to the other program's sink, deleted and
// refused as a node refuses it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

#include "platform/nof/simdefkind.h"
#include "tests/headless/simdef_test.h"

using namespace simdef_test;

namespace {

// ---------------------------------------------------------------- a kind of this test's own
// No kind taught so far has children, a parent named by a field, a name
// another kind holds or a password; until one has, this kind shows that the
// mechanism keeps them.  Its blocks (define 0x7E40, 64 bytes and 12 bytes
// a member; delete 0x7E41, 32 bytes and 8 a member; query 0x7E42, 48):
//   define: 12 name (8, local), 20 owner LU (8, EBCDIC; an LU 6.2),
//           28 description (16, NUL-terminated), 44 password (8),
//           52 members (16-bit), from 64 the members: name (8), weight (16-bit) at 8
//   delete: 12 name, 28 members named (16-bit), from 32 their names (8)
//   entry:  the define's bytes 12 to 43 at 2, members at 34 (16-bit), from 40
//           each member's 12 bytes
constexpr nofsim::DefField kTestMemberFields[] = {
    {"member", 0, nofsim::DefCode::name, 8, 0, 0, 0, 0, nullptr, nullptr},
    {"weight", -1, nofsim::DefCode::num, 2, 8, nofsim::kDefNone, 8, 0, nullptr, nullptr},
};
constexpr nofsim::DefField kTestFields[] = {
    {"name", 0, nofsim::DefCode::name, 8, 12, 12, 2, 0, nullptr, nullptr},
    {"owner", -1, nofsim::DefCode::sna, 8, 20, nofsim::kDefNone, 10, 0, nullptr, nullptr},
    {"description", -1, nofsim::DefCode::text, 16, 28, nofsim::kDefNone, 18, 0, nullptr, nullptr},
    {"password", -1, nofsim::DefCode::hex, 8, 44, nofsim::kDefNone, nofsim::kDefNone, nofsim::kDefSecret, nullptr,
     nullptr},
};
const char *const kTestClashes[] = {"dlc", nullptr};
constexpr nofsim::DefKind kTestKind = {
    "test_object",
    nofsim::DefScope::node,
    0x7E40,
    64,
    0x7E41,
    32,
    kTestFields,
    nofsim::def_count(kTestFields),
    {"lu62", 1, false},
    kTestClashes,
    {"test_member", {52, 2}, false, 64, 12, {0, 0}, false, 10, kTestMemberFields,
     nofsim::def_count(kTestMemberFields), false, {28, 2}, 32, 8, {34, 2}, 0, 12},
    {0x7E42, 48, 40, {{12, 2, 32}, {0, 0, 0}}, {{38, 2, 8}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, nullptr, nullptr},
};

// A kind with length-prefixed children (LTV entries), tried on a file of its
// own: define 0x7E60, 24 bytes: 12 name (8), 20 bytes of entries (16-bit),
// from 24 the entries, each its length (big-endian, counting its 3-byte
// head), its type and its value; entry: the name at 2, entries at 10
// (16-bit), from 12 the entries as they are.
constexpr nofsim::DefField kLtvFields[] = {
    {"type", 0, nofsim::DefCode::num, 1, 2, nofsim::kDefNone, 2, 0, nullptr, nullptr},
};
constexpr nofsim::DefField kLtvParentFields[] = {
    {"name", 0, nofsim::DefCode::name, 8, 12, nofsim::kDefNone, 2, 0, nullptr, nullptr},
};
constexpr nofsim::DefKind kLtvKind = {
    "ltv_object",
    nofsim::DefScope::node,
    0x7E60,
    24,
    0,
    0,
    kLtvParentFields,
    nofsim::def_count(kLtvParentFields),
    {nullptr, 0, false},
    nullptr,
    {"ltv_entry", {20, 2}, true, 24, 3, {0, 2}, true, 64, kLtvFields, nofsim::def_count(kLtvFields), true, {0, 0}, 0,
     0, {10, 2}, 0, 0},
    {0x7E62, 48, 12, {{12, 2, 8}, {0, 0, 0}}, {{38, 2, 8}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, nullptr, nullptr},
};


// NAP_DEFINE_LS_ROUTING: 104 bytes, opcode 0x2046; local LU at 12 (EBCDIC, 8),
// partner at 28 (EBCDIC, 17), wildcard at 45, link station at 94 (ASCII, 8).
Bytes define_routing(const char *lu, const char *partner, unsigned wildcard, const char *ls) {
  Bytes b = block(104, 0x2046);
  at(b, 12, ebc(lu, 8));
  at(b, 28, ebc(partner, 17));
  b[45] = static_cast<unsigned char>(wildcard);
  at(b, 94, loc(ls, 8));
  return b;
}
// NAP_DELETE_LS_ROUTING: 48 bytes, opcode 0x2047; local LU at 12, partner at
// 28, wildcard at 45.
Bytes delete_routing(const char *lu, const char *partner, unsigned wildcard) {
  Bytes b = block(48, 0x2047);
  at(b, 12, ebc(lu, 8));
  at(b, 28, ebc(partner, 17));
  b[45] = static_cast<unsigned char>(wildcard);
  return b;
}

Bytes member(const char *name, unsigned weight) { return cat(loc(name, 8), cat(u16(weight), zeros(2))); }
Bytes define_test(const char *name, const char *owner, const char *description, const std::vector<Bytes> &members) {
  Bytes b = block(64, 0x7E40);
  at(b, 12, loc(name, 8));
  at(b, 20, ebc(owner, 8));
  at(b, 28, zloc(description, 16));
  at(b, 44, raw({0x5E, 0xC2, 0xE7, 0x19, 0x33, 0xA0, 0x61, 0x0D}));  // the password
  at(b, 52, u16(static_cast<unsigned>(members.size())));
  for (const Bytes &m : members) b = cat(b, m);
  return b;
}
// NAP_DELETE_LOCAL_LU: 20 bytes, opcode 0x0044; the LU's name at 12 (EBCDIC, 8).
Bytes delete_local_lu(const char *lu) { return with(block(20, 0x0044), 12, ebc(lu, 8)); }

Bytes delete_test(const char *name, const std::vector<const char *> &members) {
  Bytes b = block(32, 0x7E41);
  at(b, 12, loc(name, 8));
  at(b, 28, u16(static_cast<unsigned>(members.size())));
  for (const char *m : members) b = cat(b, loc(m, 8));
  return b;
}

// NAP_DEFINE_LS: 508 bytes and the link-specific data, opcode 0x2040; the
// LS name at 12 (ASCII, 8), description at 20 (32, NUL-terminated),
// initially active at 52, reactivation at 56 (16-bit), port at 68 (ASCII,
// 8), adjacent CP at 76 (EBCDIC, 17), its type at 93, address length at 96
// (16-bit), MAC at 98, SAP at 104, TG number at 373, host link at 375, host
// PU at 376 (EBCDIC, 8), 430 (16-bit, 30 as a LAN dialog sends it), the
// link-specific data's length at 504 (16-bit) and the data from 508.
struct LsVerb {
  const char *name, *port, *description;
  Bytes mac;  // 6 bytes, or none: no address
  unsigned sap = 4;
  const char *adjacent = "";
  unsigned type = 0, tg = 0;
  const char *host_pu = "";
};
Bytes define_ls(const LsVerb &v) {
  Bytes b = block(508, 0x2040);
  at(b, 12, loc(v.name, 8));
  at(b, 20, zloc(v.description, 32));
  b[52] = 1;
  at(b, 56, u16(65535));
  at(b, 68, loc(v.port, 8));
  if (*v.adjacent) at(b, 76, ebc(v.adjacent, 17));
  b[93] = static_cast<unsigned char>(v.type);
  if (!v.mac.empty()) {
    at(b, 96, u16(7));
    at(b, 98, v.mac);
    b[104] = static_cast<unsigned char>(v.sap);
  }
  b[373] = static_cast<unsigned char>(v.tg);
  if (*v.host_pu) {
    b[375] = 1;
    at(b, 376, ebc(v.host_pu, 8));
  }
  at(b, 430, u16(30));
  at(b, 504, u16(64));
  Bytes link(64, 0);
  link[0] = 6;
  link[42] = 0x5A;
  link[63] = 0xA5;
  return cat(b, link);
}
// NAP_DELETE_LS and NAP_DELETE_PORT: 20 bytes, opcodes 0x2044 and 0x2045, the name at 12 (ASCII, 8).
Bytes delete_ls(const char *name) { return with(block(20, 0x2044), 12, loc(name, 8)); }
Bytes delete_port(const char *name) { return with(block(20, 0x2045), 12, loc(name, 8)); }

// NAP_DEFINE_DIRECTORY_ENTRY: 108 bytes, opcode 0x2050; the name at 12
// (EBCDIC, 17), its type at 30 (16-bit: 243 LU, 244 end node, 246 network
// node), description at 32 (32, NUL-terminated), parent at 80 (EBCDIC, 17),
// its type at 98 (16-bit).
Bytes define_dir(unsigned type, const char *name, const char *description, const char *parent, unsigned parent_type) {
  Bytes b = block(108, 0x2050);
  at(b, 12, ebc(name, 17));
  at(b, 30, u16(type));
  at(b, 32, zloc(description, 32));
  if (*parent) at(b, 80, ebc(parent, 17));
  at(b, 98, u16(parent_type));
  return b;
}
// NAP_DELETE_DIRECTORY_ENTRY: 32 bytes, opcode 0x2051; the name at 12, its type at 30.
Bytes delete_dir(unsigned type, const char *name) {
  Bytes b = block(32, 0x2051);
  at(b, 12, ebc(name, 17));
  at(b, 30, u16(type));
  return b;
}

const Bytes kMac1 = raw({0x40, 0x00, 0x00, 0x00, 0x00, 0x01});
const Bytes kMac2 = raw({0x40, 0x00, 0x00, 0x00, 0x00, 0x02});
const Bytes kMac3 = raw({0x02, 0x60, 0x8C, 0x00, 0x00, 0x03});

// NAP_DEFINE_DLC (0x2039): 84 bytes and 72 of DLC-specific data: 12 name
// (ASCII, 8), 52 initially active, 68 DLC type, 69 1, 70 0 or 4, 82 the data
// length (16-bit); from 84 the implementation type (16-bit), 88 the card type
// (32-bit), 92 the adapter number (32-bit), 120 a 16-bit value (token ring 5,
// an Ethernet DLC its LAN type).
Bytes define_dlc(const char *name, unsigned type, unsigned impl, unsigned card, unsigned adapter, unsigned at120) {
  Bytes b = block(156, 0x2039);
  at(b, 12, loc(name, 8));
  b[68] = static_cast<unsigned char>(type);
  b[69] = 1;
  b[70] = type == 7 ? 4 : 0;
  at(b, 82, u16(72));
  at(b, 84, u16(impl));
  at(b, 88, u32(card));
  at(b, 92, u32(adapter));
  at(b, 120, u16(at120));
  return b;
}
Bytes define_token_ring_dlc(const char *name, unsigned adapter) { return define_dlc(name, 2, 5, 66, adapter, 5); }
Bytes define_ethernet_dlc(const char *name, unsigned adapter, unsigned lan_type) {
  return define_dlc(name, 7, 6, 59, adapter, lan_type);
}
// The 20-byte deletes that name one resource at 12 (ASCII, 8): DLC 0x2043,
// port 0x2045, DSPU template 0x500B (32 bytes).
Bytes delete_named(NB_USHORT opcode, const char *name, std::size_t size = 20) {
  return with(block(size, opcode), 12, loc(name, 8));
}
// NAP_DEFINE_PORT (0x2041) of a token-ring port: 720 bytes, 152 of
// port-specific and 64 of link-specific data: 12 name, 20 description (32,
// NUL-terminated), 52 initially active, 68 DLC, 76 4, 84 port number
// (32-bit), 88 maximum BTU 4105, 90 activation limit 64, 140 MAC (6), 146
// SAP, 714 and 716 the two lengths; from 720 the port-specific data
// (implementation type 5, 780 window threshold 1, 784 the DLC's name), from
// 872 the link-specific data (implementation type 5, 922 T1 timer 5000).
Bytes define_port(const char *name, const char *dlc, const char *description, unsigned sap, unsigned number = 0) {
  Bytes b = block(936, 0x2041);
  at(b, 12, loc(name, 8));
  at(b, 20, zloc(description, 32));
  b[52] = 1;
  at(b, 68, loc(dlc, 8));
  b[76] = 4;
  at(b, 84, u32(number));
  at(b, 88, u16(4105));
  at(b, 90, u16(64));
  at(b, 140, raw({0x40, 0x00, 0x00, 0x00, 0x00, 0x01}));
  b[146] = static_cast<unsigned char>(sap);
  at(b, 714, u16(152));
  at(b, 716, u16(64));
  at(b, 720, u16(5));
  at(b, 780, u16(1));
  at(b, 784, loc(dlc, 8));
  at(b, 872, u16(5));
  at(b, 922, u16(5000));
  return b;
}
// NAP_DEFINE_CN (0x2038), 176 bytes: 12 the network's name (EBCDIC, 17), 77
// the number of port names, 94 the TG characteristics (15), from 109 the
// port names (ASCII, 8 each).
const Bytes kCnChars = raw({0x85, 0, 0, 0, 0, 0, 3, 4, 0, 1, 0x4C, 0, 0x80, 0x80, 0x80});
Bytes define_cn(const char *name, const std::vector<const char *> &ports) {
  Bytes b = block(176, 0x2038);
  at(b, 12, ebc(name, 17));
  b[77] = static_cast<unsigned char>(ports.size());
  at(b, 94, kCnChars);
  for (std::size_t i = 0; i < ports.size(); ++i) at(b, 109 + 8 * i, loc(ports[i], 8));
  return b;
}
// NAP_DELETE_CN (0x2042), 96 bytes: 12 the name, 30 the number of ports
// named (16-bit; 0 the whole network), from 32 their names.
Bytes delete_cn(const char *name, const std::vector<const char *> &ports) {
  Bytes b = block(96, 0x2042);
  at(b, 12, ebc(name, 17));
  at(b, 30, u16(static_cast<unsigned>(ports.size())));
  for (std::size_t i = 0; i < ports.size(); ++i) at(b, 32 + 8 * i, loc(ports[i], 8));
  return b;
}
// NAP_DEFINE_DSPU_TEMPLATE (0x500A): 84 bytes and 20 per LU range: 12 name,
// 20 description (32), 80 maximum instances (16-bit), 82 the number of
// ranges; a range: first LU, last LU, timeout and logon flags, at 12 the host
// LU (EBCDIC, 8).
struct Range {
  unsigned first, last, timeout, logon;
  const char *host;
};
Bytes define_template(const char *name, const char *description, unsigned max_instance,
                      const std::vector<Range> &ranges) {
  Bytes b = block(84, 0x500A);
  at(b, 12, loc(name, 8));
  at(b, 20, zloc(description, 32));
  at(b, 80, u16(max_instance));
  at(b, 82, u16(static_cast<unsigned>(ranges.size())));
  for (const Range &r : ranges) {
    Bytes one(20, 0);
    one[0] = static_cast<unsigned char>(r.first);
    one[1] = static_cast<unsigned char>(r.last);
    one[2] = static_cast<unsigned char>(r.timeout);
    one[3] = static_cast<unsigned char>(r.logon);
    at(one, 12, ebc(r.host, 8));
    b = cat(b, one);
  }
  return b;
}


std::vector<KindCase> own_rows() {
  return {
      {"LS routing", "lu62 LUA\n    alias = LUAALIAS\nlu62 LUB\n", 0x20FC, 80, {{38, 2, 8}, {54, 18, 17}, {71, 35, 1}},
       // Bytes the dialog does not edit travel back as they were: 60 (the entry's 50).
       with(define_routing("LUA", "APPN.PEER1", 0, "LS1"), 60, u8(0x5A)),
       define_routing("LUA", "APPN.PEER1", 0, "LS2"),
       // The same partner as a wildcard is another entry.
       define_routing("LUA", "APPN.PEER1", 1, "LSW"),
       {{0, u16(94), "length"},
        {2, ebc("LUA", 8), "local LU (verb 12)"},
        {10, loc("LUAALIAS", 8), "its alias, the LU's"},
        {18, ebc("APPN.PEER1", 17), "partner (verb 28)"},
        {35, u8(0), "wildcard (verb 45)"},
        {50, u8(0x5A), "an unedited byte (verb 60)"},
        {84, loc("LS1", 8), "link station (verb 94)"}},
       {{18, ebc("APPN.PEER1", 17), "partner"}, {84, loc("LS2", 8), "the new link station"}},
       {{2, ebc("LUA", 8), "local LU"}, {18, ebc("APPN.PEER1", 17), "partner"}, {35, u8(1), "wildcard"},
        {84, loc("LSW", 8), "link station"}},
       "ls_routing LUA APPN.PEER1\n", "ls_routing LUA APPN.PEER1\n",
       {"    ls = LS1\n", "    wildcard = no\n"},
       delete_routing("LUA", "APPN.PEER1", 0),
       delete_routing("LUA", "APPN.PEER1", 1),
       define_routing("NOLU", "APPN.PEER1", 0, "LS1"),
       {},
       {},
       delete_routing("LUB", "APPN.PEER1", 0),
       "",
       {},
       {},
       {},
       delete_local_lu("LUA"),
       define_routing("NODEA", "", 1, "LS9"),
       {{2, ebc("NODEA", 8), "the control point's LU"},
        {10, loc("NODEA", 8), "its alias, the control point's"},
        {18, ebc("", 17), "every partner: 17 EBCDIC blanks"},
        {35, u8(1), "wildcard"}}},
      {"a kind of the test's own", "lu62 LUA\nlu62 LUB\ndlc DLC1\n", 0x7E42, 48, {{38, 2, 8}},
       define_test("OBJ1", "LUA", "First", {member("MB", 5), member("MA", 7)}),
       define_test("OBJ1", "LUA", "Changed", {member("MC", 9), member("MA", 8)}),
       define_test("OBJ2", "LUB", "Second", {}),
       {{0, u16(64), "length: the entry and its two members"},
        {2, loc("OBJ1", 8), "name (verb 12)"},
        {10, ebc("LUA", 8), "owner (verb 20)"},
        {18, zloc("First", 16), "description (verb 28)"},
        {34, u16(2), "members"},
        {40, loc("MA", 8), "first member, by name"},
        {48, u16(7), "its weight"},
        {52, loc("MB", 8), "second member"},
        {60, u16(5), "its weight"}},
       {{0, u16(76), "length: three members"},
        {18, zloc("Changed", 16), "description"},
        {34, u16(3), "members: MB kept, MA changed, MC added"},
        {40, loc("MA", 8), "MA"},
        {48, u16(8), "its new weight"},
        {52, loc("MB", 8), "MB"},
        {64, loc("MC", 8), "MC"},
        {72, u16(9), "its weight"}},
       {{0, u16(40), "length"}, {2, loc("OBJ2", 8), "name"}, {10, ebc("LUB", 8), "owner"}, {34, u16(0), "members"}},
       "test_object OBJ1\n", "test_object OBJ2\n",
       {"    owner = LUA\n", "    description = First\n", "    password = 5ec2e71933a0610d\n",
        "test_member OBJ1 MB\n    weight = 5\n", "test_member OBJ1 MA\n    weight = 7\n"},
       delete_test("OBJ1", {}),
       delete_test("OBJ2", {}),
       define_test("OBJ3", "NOLU", "x", {}),
       define_test("DLC1", "LUA", "x", {}),
       define_test("OBJ1", "LUB", "x", {}),
       delete_test("OBJ9", {}),
       "5ec2e71933a0610d",
       delete_test("OBJ1", {"MB"}),
       {{0, u16(64), "length: two members"},
        {34, u16(2), "members"},
        {40, loc("MA", 8), "MA"},
        {52, loc("MC", 8), "MC"}},
       delete_test("OBJ1", {"MZ"}),
       delete_local_lu("LUA"),
       {},
       {}},
      {"link stations", "dlc DLC1\n    type = ethernet\nport PORT1\n    dlc = DLC1\nport PORT2\n    dlc = DLC1\n",
       0x210B, 56, {{38, 2, 8}},
       define_ls({"LS1", "PORT1", "First", kMac1, 4, "APPN.NN1", 2}),
       define_ls({"LS1", "PORT1", "Changed", kMac2, 8, "APPN.NN1", 2}),
       define_ls({"LS2", "PORT1", "Second", kMac3, 4, "", 0, 0, "HOSTPU"}),
       {{0, u16(1064), "length: the fixed part and the port's 64 bytes of link data"},
        {2, loc("LS1", 8), "name (verb 12)"},
        {14, u8(7), "the port's DLC type"},
        {15, u8(0), "inactive"},
        {512, zloc("First", 32), "description (verb 20)"},
        {544, u8(1), "initially active (verb 52)"},
        {548, u16(65535), "reactivation (verb 56)"},
        {560, loc("PORT1", 8), "port (verb 68)"},
        {568, ebc("APPN.NN1", 17), "adjacent CP (verb 76)"},
        {585, u8(2), "its type (verb 93)"},
        {588, u16(7), "address length (verb 96)"},
        {590, kMac1, "MAC (verb 98)"},
        {596, u8(4), "SAP (verb 104)"},
        {922, u16(30), "a byte no field names travels back (verb 430)"},
        {996, u32(64), "link data length"},
        {1000, u8(6), "link data from verb 508"},
        {1042, u8(0x5A), "its byte 42"},
        {1063, u8(0xA5), "its last byte"}},
       {{512, zloc("Changed", 32), "description"}, {590, kMac2, "MAC"}, {596, u8(8), "SAP"}},
       {{2, loc("LS2", 8), "name"}, {590, kMac3, "MAC"}, {867, u8(1), "host link"}, {868, ebc("HOSTPU", 8), "host PU"}},
       "ls LS1\n", "ls LS2\n",
       {"    port = PORT1\n", "    description = First\n", "    adjacent_cp_type = network\n",
        "    adjacent_cp_name = APPN.NN1\n", "    remote_mac = 400000000001\n", "    remote_sap = 04\n",
        "    auto_reactivate = yes\n"},
       delete_ls("LS1"),
       delete_ls("LS2"),
       define_ls({"LS3", "NOPORT", "x", kMac2}),
       {},
       define_ls({"LS1", "PORT2", "x", kMac2}),
       delete_ls("LS9"),
       "",
       {},
       {},
       {},
       delete_port("PORT1"),
       {},
       {},
       0x01},
      // On a stopped node, which lists no entry of its own.
      {"directory entries", "", 0x2105, 104, {{38, 2, 17}, {56, 20, 2}},
       define_dir(244, "APPN.REM1", "Remote one", "APPN.NODEA", 246),
       define_dir(244, "APPN.REM1", "Changed", "APPN.NODEA", 246),
       // An LU of another node (the directory lists end nodes before the LUs whose node it does not hold).
       define_dir(243, "APPN.LU2", "", "APPN.OTHER", 244),
       {{0, u16(132), "length"},
        {2, ebc("APPN.REM1", 17), "name (verb 12)"},
        {20, u16(244), "an end node (verb 30)"},
        {22, zloc("Remote one", 32), "description (verb 32)"},
        {70, ebc("APPN.NODEA", 17), "parent (verb 80)"},
        {88, u16(246), "a network node (verb 98)"},
        {90, u8(3), "defined"}},
       {{22, zloc("Changed", 32), "description"}},
       {{2, ebc("APPN.LU2", 17), "name"}, {20, u16(243), "an LU"}, {70, ebc("APPN.OTHER", 17), "parent"},
        {88, u16(244), "an end node"}},
       "directory end_node APPN.REM1\n", "directory lu APPN.LU2\n",
       {"    parent = APPN.NODEA\n", "    parent_type = network_node\n", "    description = Remote one\n"},
       delete_dir(244, "APPN.REM1"),
       delete_dir(243, "APPN.LU2"),
       {},
       {},
       {},
       delete_dir(246, "APPN.REM1"),
       "",
       {},
       {},
       {},
       {},
       {},
       {},
       0,
       "stopped"},
      // The summary form lists DLCs (the detail form: ConnectivityRows below).
      {"DLC", "", 0x2107, 48, {{38, 2, 8}},
       define_token_ring_dlc("DLA", 1),
       with(define_token_ring_dlc("DLA", 3), 52, u8(1)),
       define_ethernet_dlc("DLB", 0, 13),
       {{0, u16(60), "length"}, {2, loc("DLA", 8), "name (verb 12)"}, {10, u8(2), "token ring (verb 68)"},
        {58, u8(0), "inactive"}},
       {{2, loc("DLA", 8), "name"}, {10, u8(2), "token ring"}},
       {{2, loc("DLB", 8), "name"}, {10, u8(7), "Ethernet"}},
       "dlc DLA\n", "dlc DLB\n",
       {"    type = token_ring\n", "    adapter = 1\n", "    initially_active = no\n"},
       delete_named(0x2043, "DLA"),
       delete_named(0x2043, "DLB"),
       {},
       {},
       {},
       delete_named(0x2043, "NODLC"),
       "",
       {},
       {},
       {},
       {},
       {},
       {}},
      {"port", "dlc DLA\n    type = token_ring\n    adapter = 1\ndlc DLB\n    type = token_ring\n    adapter = 2\n",
       0x2113, 56, {{38, 2, 8}},
       define_port("PA", "DLA", "First", 0x04),
       define_port("PA", "DLA", "Changed", 0x08),
       define_port("PB", "DLB", "Second", 0x04),
       {{0, u16(960), "length: 744 and the port's specific data"},
        {2, loc("PA", 8), "name (verb 12)"},
        {13, u8(2), "its DLC's type"},
        {44, zloc("First", 32), "description (verb 20)"},
        {76, u8(1), "initially active (verb 52)"},
        {92, loc("DLA", 8), "DLC (verb 68)"},
        {100, u8(4), "verb 76"},
        {108, u32(0), "port number (verb 84)"},
        {112, u16(4105), "maximum BTU (verb 88)"},
        {164, raw({0x40, 0, 0, 0, 0, 1, 0x04}), "address (verb 140)"},
        {738, u16(152), "port-specific length (verb 714)"},
        {740, u16(64), "link-specific length (verb 716)"},
        {744, u16(5), "port-specific data (verb 720)"},
        {808, loc("DLA", 8), "its DLC's name (verb 784)"},
        {946, u16(5000), "link-specific T1 timer (verb 922)"}},
       {{44, zloc("Changed", 32), "description"}, {170, u8(0x08), "SAP"}},
       {{2, loc("PB", 8), "name"}, {92, loc("DLB", 8), "DLC"}, {44, zloc("Second", 32), "description"}},
       "port PA\n", "port PB\n",
       {"    dlc = DLA\n", "    description = First\n", "    number = 0\n", "    mac = 400000000001\n",
        "    sap = 04\n"},
       delete_named(0x2045, "PA"),
       delete_named(0x2045, "PB"),
       define_port("PC", "NODLC", "x", 0x04),
       {},
       define_port("PA", "DLB", "x", 0x04),
       delete_named(0x2045, "NOPORT"),
       "",
       {},
       {},
       {},
       delete_named(0x2043, "DLA"),
       {},
       {}},
      {"connection network",
       "dlc D1\n    type = token_ring\nport P1\n    dlc = D1\nport P2\n    dlc = D1\nport P3\n    dlc = D1\n", 0x2117,
       56, {{38, 2, 17}},
       define_cn("APPN.CN1", {"P1"}),
       define_cn("APPN.CN1", {"P3"}),
       define_cn("APPN.CN2", {"P2"}),
       {{0, u16(122), "length"},
        {2, ebc("APPN.CN1", 17), "name (verb 12)"},
        {90, u8(1), "ports"},
        {107, kCnChars, "TG characteristics (verb 94)"}},
       {{90, u8(2), "ports: P1 kept, P3 added"}, {107, kCnChars, "TG characteristics"}},
       {{2, ebc("APPN.CN2", 17), "name"}, {90, u8(1), "ports"}},
       "cn APPN.CN1\n", "cn APPN.CN2\n",
       {"    tg_chars = 850000000000030400014c00808080\n", "cn_port APPN.CN1 P1\n"},
       delete_cn("APPN.CN1", {}),
       delete_cn("APPN.CN2", {}),
       define_cn("APPN.CN3", {"NOPORT"}),
       {},
       {},
       delete_cn("APPN.NOCN", {}),
       "",
       delete_cn("APPN.CN1", {"P1"}),
       {{90, u8(1), "ports: P3 left"}},
       delete_cn("APPN.CN1", {"P9"}),
       {},
       {},
       {}},
      {"DSPU template", "", 0x20FE, 48, {{38, 2, 8}},
       define_template("TMPL1", "First", 3, {{10, 12, 1, 0, "HOSTLUA"}, {2, 5, 0, 1, "POOLB"}}),
       define_template("TMPL1", "First", 3, {{20, 21, 0, 0, "POOLC"}}),
       define_template("TMPL2", "Second", 1, {}),
       {{0, u16(124), "length: 76 and two ranges"},
        {2, loc("TMPL1", 8), "name (verb 12)"},
        {10, zloc("First", 32), "description (verb 20)"},
        {70, u16(3), "maximum instances (verb 80)"},
        {74, u16(2), "ranges"},
        {76, u16(24), "the first range's length"},
        {80, raw({2, 5, 0, 1}), "the lower range first"},
        {92, ebc("POOLB", 8), "its host LU"},
        {100, u16(24), "the second range's length"},
        {104, raw({10, 12, 1, 0}), "the second range"},
        {116, ebc("HOSTLUA", 8), "its host LU"}},
       {{0, u16(100), "length: one range"}, {74, u16(1), "ranges: replaced"}, {80, raw({20, 21}), "the range"}},
       {{2, loc("TMPL2", 8), "name"}, {74, u16(0), "no ranges"}},
       "dspu_template TMPL1\n", "dspu_template TMPL2\n",
       {"    description = First\n", "    max_instance = 3\n", "dspu_range TMPL1 10\n", "    last = 12\n",
        "    host_lu = HOSTLUA\n"},
       delete_named(0x500B, "TMPL1", 32),
       delete_named(0x500B, "TMPL2", 32),
       {},
       {},
       {},
       delete_named(0x500B, "NOTMPL", 32),
       "",
       {},
       {},
       {},
       {},
       {},
       {}},
  };
}
}  // namespace

namespace simdef_test {
const std::vector<KindCase> &kind_cases() {
  static const std::vector<KindCase> cases = [] {
    std::vector<KindCase> rows = own_rows();
    for (KindRowsProc add : kind_row_procs()) add(rows);
    return rows;
  }();
  return cases;
}
}  // namespace simdef_test

namespace {

void teach_test_kind() {
  static bool taught = false;
  if (!taught) nofsim::teach_definition_kind(&kTestKind);
  taught = true;
}

}  // namespace

// Every row's kind: defined, listed, listed after a restart, changed,
// copied, deleted.
TEST(SimDefinitions, EveryKindIsKeptListedRestartedChangedCopiedAndDeleted) {
  teach_test_kind();
  for (const KindCase &k : kind_cases()) {
    SCOPED_TRACE(k.name);
    Node node;
    node.dir = make_domain("kinds", {{"domain.cfg", domain_file(false)},
                                     {"sna_net.cfg", "network APPN\nserver nodea\n"},
                                     {"nodes/nodea.cfg", node_file(k)}});
    ASSERT_TRUE(node.start());
    ASSERT_EQ(node.list(k).num(), 0);

    // Defined: the copy reaches the other program, not ours.
    Codes c = node.send(k.define);
    EXPECT_EQ(c.primary, 0);
    EXPECT_EQ(c.secondary, 0u);
    ASSERT_EQ(theirs_got.size(), 1u);
    EXPECT_EQ(theirs_got[0], copy_of(k.define));
    EXPECT_TRUE(ours_got.empty());

    // Kept in the node's file, readable; a password only in its own field.
    std::string text = node.file();
    EXPECT_NE(text.find(k.header), std::string::npos) << text;
    for (const std::string &line : k.readable) EXPECT_NE(text.find(line), std::string::npos) << line << text;
    EXPECT_NE(text.find("    definition = " + hex_of(Bytes(k.define.begin(), k.define.begin() + 12))), std::string::npos)
        << "the block is kept, from its opcode on: " << text;
    if (!k.secret.empty()) {
      EXPECT_EQ(count_of(text, k.secret), 1u) << "the password is kept once, in its field";
      EXPECT_EQ(node.mode(), Node::written(0600));
    } else {
      EXPECT_EQ(node.mode(), Node::written(0644));
    }

    // Listed as defined.
    Answer one = node.list(k);
    ASSERT_EQ(one.rc(), 0);
    ASSERT_EQ(one.num(), 1);
    const Bytes first(one.entries()[0], one.entries()[0] + get16(one.entries()[0], 0));
    expect_fields(first.data(), first.size(), k.shown, "defined");

    // Another object of the kind: both listed, in the order of their keys, and
    // paged by that key.
    EXPECT_EQ(node.send(k.other).primary, 0);
    EXPECT_NE(node.file().find(k.other_header), std::string::npos);
    Answer two = node.list(k);
    ASSERT_EQ(two.num(), 2);
    std::vector<Bytes> before;
    for (const unsigned char *e : two.entries()) before.emplace_back(e, e + get16(e, 0));
    EXPECT_EQ(before[0], first) << "the first object still comes first";
    expect_fields(before[1].data(), before[1].size(), k.shown_other, "the other one");
    Answer page = node.list(k, 0x08, before[0].data());
    ASSERT_EQ(page.num(), 1);
    EXPECT_EQ(page.total(), 1);
    EXPECT_EQ(Bytes(page.entries()[0], page.entries()[0] + before[1].size()), before[1]);

    // Restarted from the files: the same entries, byte for byte.
    ASSERT_TRUE(node.start());
    Answer again = node.list(k);
    ASSERT_EQ(again.num(), 2);
    for (std::size_t i = 0; i < 2; ++i) {
      const unsigned char *e = again.entries()[i];
      EXPECT_EQ(Bytes(e, e + get16(e, 0)), before[i]) << "entry " << i << " after the restart";
    }

    // Defined again, changed: one object, listed with the change.
    EXPECT_EQ(node.send(k.redefine).primary, 0);
    EXPECT_EQ(count_of(node.file(), k.header), k.header == std::string(k.other_header) ? 2u : 1u);
    Answer changed = node.list(k);
    ASSERT_EQ(changed.num(), 2);
    expect_fields(changed.entries()[0], get16(changed.entries()[0], 0), k.shown_redefined, "changed");

    // A change of another administrator reaches both programs.
    EXPECT_EQ(node.from_other(k.redefine).primary, 0);
    ASSERT_EQ(ours_got.size(), 1u);
    ASSERT_EQ(theirs_got.size(), 1u);
    EXPECT_EQ(ours_got[0], copy_of(k.redefine));

    // A child deleted on its own.
    if (!k.del_child.empty()) {
      EXPECT_EQ(node.send(k.del_child).primary, 0);
      EXPECT_EQ(theirs_got.size(), 1u);
      Answer less = node.list(k);
      ASSERT_EQ(less.num(), 2);
      expect_fields(less.entries()[0], get16(less.entries()[0], 0), k.shown_after_child_delete, "a child deleted");
    }

    // Deleted: gone from the list and the file, copied; then the other one.
    c = node.send(k.del);
    EXPECT_EQ(c.primary, 0);
    EXPECT_EQ(c.secondary, 0u);
    ASSERT_EQ(theirs_got.size(), 1u);
    EXPECT_EQ(theirs_got[0], copy_of(k.del));
    EXPECT_TRUE(ours_got.empty());
    Answer left = node.list(k);
    ASSERT_EQ(left.num(), 1);
    expect_fields(left.entries()[0], get16(left.entries()[0], 0), k.shown_other, "the other one is left");
    EXPECT_EQ(node.send(k.del_other).primary, 0);
    EXPECT_EQ(node.list(k).num(), 0);
    EXPECT_EQ(node.list(k).total(), 0);
    text = node.file();
    EXPECT_EQ(text.find(k.header), std::string::npos) << text;
    EXPECT_EQ(text.find(k.other_header), std::string::npos) << text;
    EXPECT_EQ(text.find("definition"), std::string::npos) << "children go with their parent: " << text;
    EXPECT_EQ(node.mode(), Node::written(k.secret.empty() ? 0644 : 0600)) << "a file keeps its mode, its password gone too";

    // Still gone after a restart.
    ASSERT_TRUE(node.start());
    EXPECT_EQ(node.list(k).num(), 0);
    remove_tree(node.dir);
  }
}

// What a node refuses, with the codes a node gives; a refused verb changes
// no file and sends no copy.
TEST(SimDefinitions, EveryKindIsRefusedAsANodeRefusesIt) {
  teach_test_kind();
  for (const KindCase &k : kind_cases()) {
    SCOPED_TRACE(k.name);
    Node node;
    node.dir = make_domain("refusals", {{"domain.cfg", domain_file(false)},
                                        {"sna_net.cfg", "network APPN\nserver nodea\n"},
                                        {"nodes/nodea.cfg", node_file(k)}});
    ASSERT_TRUE(node.start());
    ASSERT_EQ(node.send(k.define).primary, 0);
    const std::string kept = node.file();
    struct Refusal {
      const char *what;
      const Bytes *verb;
      NB_USHORT primary;
      NB_ULONG secondary;
    } refusals[] = {
        {"its parent is not defined", &k.no_parent, 0x0100, 0x7FF90000},
        {"its name is another kind's", &k.clash, 0x0100, 0x7FFA0000},
        {"it would move to another parent", &k.move, 0x0100, 0x7FFA0000},
        {"a delete of something not defined", &k.undefined, 0x0100, 0x7FFB0000},
        {"a delete of a child not defined", &k.undefined_child, 0x0100, 0x7FFB0000},
    };
    for (const Refusal &r : refusals) {
      if (r.verb->empty()) continue;
      SCOPED_TRACE(r.what);
      Codes c = node.send(*r.verb);
      EXPECT_EQ(c.primary, r.primary);
      EXPECT_EQ(c.secondary, r.secondary);
      EXPECT_TRUE(theirs_got.empty());
      EXPECT_EQ(node.file(), kept);
    }

    // Scripted return codes answer a define, a delete and the query instead
    // of serving them.
    nofsim::script_rc(static_cast<NB_USHORT>(get16(k.redefine.data(), 0)), 0x0200, 0x12345678, "nodea", 1);
    nofsim::script_rc(static_cast<NB_USHORT>(get16(k.del.data(), 0)), 0x0100, 0x0A0B0C0D, "nodea");
    nofsim::script_rc(k.query, 0x03F0, 0x5542, "nodea");
    Codes c = node.send(k.redefine);
    EXPECT_EQ(c.primary, 0x0200);
    EXPECT_EQ(c.secondary, 0x12345678u);
    EXPECT_TRUE(theirs_got.empty());
    EXPECT_EQ(node.file(), kept);
    c = node.send(k.del);
    EXPECT_EQ(c.primary, 0x0100);
    EXPECT_EQ(c.secondary, 0x0A0B0C0Du);
    EXPECT_EQ(node.file(), kept);
    Answer scripted = node.list(k);
    EXPECT_EQ(scripted.rc(), 0x03F0);
    EXPECT_EQ(scripted.sec(), 0x5542u);
    nofsim::clear_scripts();
    EXPECT_EQ(node.list(k).num(), 1);
    // The script named the first define only: the next is served.
    nofsim::script_rc(static_cast<NB_USHORT>(get16(k.redefine.data(), 0)), 0x0200, 0x12345678, "nodea", 1);
    EXPECT_EQ(node.send(k.other).primary, 0x0200);
    EXPECT_EQ(node.send(k.other).primary, 0);
    nofsim::clear_scripts();

    // No password reaches the node software's notes.
    for (const std::string &note : nofsim::notes()) {
      if (!k.secret.empty()) {
        EXPECT_EQ(note.find(k.secret), std::string::npos) << note;
      }
    }

    // A read-only domain refuses every change, ours and another administrator's.
    write_text(node.dir + "/domain.cfg", domain_file(true));
    ASSERT_TRUE(node.start());
    const std::string before = node.file();
    for (const Bytes *verb : {&k.redefine, &k.del}) {
      c = node.send(*verb);
      EXPECT_EQ(c.primary, 0x0100);
      EXPECT_EQ(c.secondary, 0x5514u);
      EXPECT_TRUE(theirs_got.empty());
      c = node.from_other(*verb);
      EXPECT_EQ(c.primary, 0x0100);
      EXPECT_EQ(c.secondary, 0x5514u);
      EXPECT_TRUE(theirs_got.empty() && ours_got.empty());
    }
    EXPECT_EQ(node.file(), before);
    EXPECT_EQ(node.list(k).num(), 2);
    remove_tree(node.dir);
  }
}

// An object goes with its parent (here a local LU deleted by its own verb),
// children and all; the node's own LU stands for a parent where the kind
// says so.
TEST(SimDefinitions, EveryKindGoesWithItsParent) {
  teach_test_kind();
  for (const KindCase &k : kind_cases()) {
    SCOPED_TRACE(k.name);
    if (k.del_parent.empty()) continue;  // a kind without a parent
    Node node;
    node.dir = make_domain("parents", {{"domain.cfg", domain_file(false)},
                                       {"sna_net.cfg", "network APPN\nserver nodea\n"},
                                       {"nodes/nodea.cfg", node_file(k)}});
    ASSERT_TRUE(node.start());
    ASSERT_EQ(node.send(k.define).primary, 0);
    ASSERT_EQ(node.list(k).num(), 1);
    Codes c = node.send(k.del_parent);
    EXPECT_EQ(c.primary, 0);
    EXPECT_EQ(c.secondary, 0u);
    ASSERT_EQ(theirs_got.size(), 1u);
    EXPECT_EQ(theirs_got[0], copy_of(k.del_parent));
    EXPECT_EQ(node.list(k).num(), 0);
    const std::string text = node.file();
    EXPECT_EQ(text.find(k.header), std::string::npos) << text;
    EXPECT_EQ(text.find("definition"), std::string::npos) << text;
    ASSERT_TRUE(node.start());
    EXPECT_EQ(node.list(k).num(), 0);

    // The node's own control point LU is a parent too, where the kind says so.
    if (!k.of_cp_lu.empty()) {
      c = node.send(k.of_cp_lu);
      EXPECT_EQ(c.primary, 0);
      EXPECT_EQ(c.secondary, 0u);
      Answer cp = node.list(k);
      ASSERT_EQ(cp.num(), 1);
      expect_fields(cp.entries()[0], get16(cp.entries()[0], 0), k.shown_of_cp_lu, "of the control point's LU");
    }
    remove_tree(node.dir);
  }
}

// A file that holds a taught kind wrongly names its file and line (never a
// value: it may be a password), and is never written.
TEST(SimDefinitions, AMalformedFileNamesFileAndLineAndIsNeverWritten) {
  teach_test_kind();
  const std::string node_head =
      "node nodea\n    configured = yes\n    state = active\n    cp_name = APPN.NODEA\nlu62 LUA\n";
  struct Case {
    const char *what;
    const char *objects;
    int line;  // of the objects, 1 the first
    const char *error;
  } cases[] = {
      {"two LS routing entries of one name", "ls_routing LUA APPN.X\n    ls = L1\nls_routing LUA APPN.X\n", 3,
       "a second ls_routing of the same name"},
      {"a link station name with a blank", "ls_routing LUA APPN.X\n    ls = L 1\n", 2, "ls: not a name"},
      {"a field LS routing does not have", "ls_routing LUA APPN.X\n    colour = red\n", 2,
       "not a field of a ls_routing"},
      {"an LS routing without its partner", "ls_routing LUA\n", 1, "a ls_routing takes 2 key words"},
      {"a password that is not hexadecimal", "test_object T\n    password = zz-secret\n", 2,
       "password: not hexadecimal"},
      {"a child of nothing", "test_member NONE M1\n", 1, "a test_member of a test_object that is not defined"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = make_domain("malformed", {{"domain.cfg", domain_file(false)},
                                                      {"sna_net.cfg", "network APPN\nserver nodea\n"},
                                                      {"nodes/nodea.cfg", node_head + c.objects}});
    const std::string path = dir + "/nodes/nodea.cfg";
    const std::string before = read_text(path);
    std::string error;
    EXPECT_TRUE(nofsim::reset(dir, &error)) << "the node's file is kept out, the domain loads";
    const std::string where = path + ":" + std::to_string(5 + c.line) + ": ";
    EXPECT_EQ(error.rfind(where, 0), 0u) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(error.find("zz-secret"), std::string::npos) << error;
    NB_USHORT primary = 0;
    EXPECT_FALSE(nofsim::apply_as_other("nodea", 0, define_routing("LUA", "APPN.Y", 0, "L2"), &primary));
    EXPECT_EQ(primary, 0x0200) << "a node kept out answers as unconfigured";
    EXPECT_EQ(read_text(path), before);
    remove_tree(dir);
  }
}

// Every row taught is sound; a row that is not is refused, with a note.
TEST(SimDefinitions, OnlySoundRowsAreTaught) {
  teach_test_kind();
  std::size_t count = 0;
  const nofsim::DefKind *const *rows = nofsim::definition_rows(&count);
  ASSERT_GT(count, 0u);
  for (std::size_t i = 0; i < count; ++i) {
    EXPECT_EQ(nofsim::definition_row_problem(*rows[i]), "") << rows[i]->kind;
    EXPECT_EQ(nofsim::definition_kind_of_verb(rows[i]->define_opcode), rows[i]);
  }
  EXPECT_EQ(nofsim::definition_row_problem(kTestKind), "");

  // A field beyond its block, a name the delete does not carry, a secret that
  // names the object.
  static nofsim::DefField beyond[] = {{"name", 0, nofsim::DefCode::name, 8, 60, 12, 2, 0, nullptr, nullptr}};
  static nofsim::DefField unnamed[] = {
      {"name", 0, nofsim::DefCode::name, 8, 12, nofsim::kDefNone, 2, 0, nullptr, nullptr}};
  static nofsim::DefField secret_name[] = {
      {"name", 0, nofsim::DefCode::hex, 8, 12, 12, 2, nofsim::kDefSecret, nullptr, nullptr}};
  struct Broken {
    nofsim::DefField *fields;
    const char *problem;
  } broken[] = {
      {beyond, "lies outside"},
      {unnamed, "a verb does not carry it"},
      {secret_name, "a secret that names the object"},
  };
  // The node software keeps the rows it is taught: these live as long as it.
  static nofsim::DefKind rows_tried[3];
  NB_USHORT opcode = 0x7E50;
  for (std::size_t i = 0; i < 3; ++i) {
    const Broken &b = broken[i];
    SCOPED_TRACE(b.problem);
    nofsim::DefKind &row = rows_tried[i];
    row = kTestKind;
    row.kind = "broken_object";
    row.define_opcode = opcode++;
    row.delete_opcode = opcode++;
    row.query.opcode = 0;
    row.fields = b.fields;
    row.field_count = 1;
    row.parent = {nullptr, 0, false};
    row.children = {};
    EXPECT_NE(nofsim::definition_row_problem(row).find(b.problem), std::string::npos)
        << nofsim::definition_row_problem(row);
    nofsim::teach_definition_kind(&row);
    EXPECT_EQ(nofsim::definition_kind_of_verb(row.define_opcode), nullptr);
    const std::vector<std::string> &notes = nofsim::notes();
    ASSERT_FALSE(notes.empty());
    EXPECT_NE(notes.back().find("not taught"), std::string::npos) << notes.back();
  }
}

// Children that carry their own length (LTV entries) are kept one object
// each, with their bytes, read back in their order and shown after their
// parent's entry; a length shorter than an entry's head ends them.
TEST(SimDefinitions, LengthPrefixedChildrenAreKeptAndShownBack) {
  ASSERT_EQ(nofsim::definition_row_problem(kLtvKind), "");
  const Bytes first = raw({0x00, 0x05, 0x01, 'a', 'b'});
  const Bytes second = raw({0x00, 0x07, 0x02, 'c', 'd', 'e', 'f'});
  Bytes b = with(block(24, 0x7E60), 12, loc("T1", 8));
  at(b, 20, u16(12));
  b = cat(cat(b, first), second);
  EXPECT_EQ(nofsim::definition_block_size(kLtvKind, 0x7E60, b.data(), b.size()), 36u);

  nofsim::SimFile file;
  std::string error;
  ASSERT_TRUE(nofsim::sim_parse_text("ltv.cfg", "", &file, &error)) << error;
  bool changed = false;
  ASSERT_EQ(nofsim::define_object(kLtvKind, file, nullptr, b.data(), b.size(), &changed), 0u);
  EXPECT_TRUE(changed);
  const std::string text = nofsim::sim_format_file(file);
  EXPECT_NE(text.find("ltv_object T1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("ltv_entry T1 1\n    definition = 0005016162\n"), std::string::npos) << text;
  EXPECT_NE(text.find("ltv_entry T1 2\n    definition = 00070263646566\n"), std::string::npos) << text;

  // Read back from the text, as after a restart.
  nofsim::SimFile again;
  ASSERT_TRUE(nofsim::sim_parse_text("ltv.cfg", text, &again, &error)) << error;
  std::vector<nofsim::SimEntry> entries = nofsim::definition_entries(kLtvKind, again, nullptr);
  ASSERT_EQ(entries.size(), 1u);
  const Bytes &e = entries[0].bytes;
  ASSERT_EQ(e.size(), 24u);
  expect_fields(e.data(), e.size(),
                {{0, u16(24), "length: the entry and both children"},
                 {2, loc("T1", 8), "name (verb 12)"},
                 {10, u16(2), "children"},
                 {12, first, "the first child as it came"},
                 {17, second, "the second"}},
                "LTV");

  // A second child whose length is shorter than its head: the first only.
  Bytes cut = b;
  cut[24 + 5 + 1] = 0x02;
  EXPECT_EQ(nofsim::definition_block_size(kLtvKind, 0x7E60, cut.data(), cut.size()), 29u);
  ASSERT_EQ(nofsim::define_object(kLtvKind, again, nullptr, cut.data(), cut.size(), &changed), 0u);
  entries = nofsim::definition_entries(kLtvKind, again, nullptr);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].bytes.size(), 17u) << "a define replaces the children";
  EXPECT_EQ(get16(entries[0].bytes.data(), 10), 1);
}

// Link stations: a node refuses a link address another link station of the
// port has (0x0100/0x15510000), and a TG number outside 1 to 20 or one
// another link station to the same adjacent node has (0x0200/0x15540000);
// it keeps a host link's PU and no address for a link station without one.
TEST(SimDefinitions, LinkStationsRefuseAnAddressOrTgNumberInUse) {
  KindCase k = kind_cases()[2];
  ASSERT_STREQ(k.name, "link stations");
  Node node;
  node.dir = make_domain("lsrules", {{"domain.cfg", domain_file(false)},
                                     {"sna_net.cfg", "network APPN\nserver nodea\n"},
                                     {"nodes/nodea.cfg", node_file(k)}});
  ASSERT_TRUE(node.start());
  ASSERT_EQ(node.send(define_ls({"LS1", "PORT1", "First", kMac1, 4, "APPN.NN1", 2, 3})).primary, 0);
  struct Case {
    const char *what;
    Bytes verb;
    NB_USHORT primary;
    NB_ULONG secondary;
  } cases[] = {
      {"the same MAC and SAP on the port", define_ls({"LS2", "PORT1", "x", kMac1, 4}), 0x0100, 0x15510000},
      {"TG 3 towards the same node", define_ls({"LS2", "PORT1", "x", kMac2, 4, "APPN.NN1", 2, 3}), 0x0200,
       0x15540000},
      {"TG 21", define_ls({"LS2", "PORT1", "x", kMac2, 4, "APPN.NN2", 2, 21}), 0x0200, 0x15540000},
      {"the same MAC with another SAP", define_ls({"LS2", "PORT1", "x", kMac1, 8}), 0, 0},
      {"the same address on another port", define_ls({"LS3", "PORT2", "x", kMac1, 4}), 0, 0},
      {"TG 3 towards another node", define_ls({"LS4", "PORT2", "x", kMac3, 4, "APPN.NN2", 2, 3}), 0, 0},
      {"the link station itself again", define_ls({"LS1", "PORT1", "Again", kMac1, 4, "APPN.NN1", 2, 3}), 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = node.file();
    Codes got = node.send(c.verb);
    EXPECT_EQ(got.primary, c.primary);
    EXPECT_EQ(got.secondary, c.secondary);
    if (c.primary != 0) {
      EXPECT_EQ(node.file(), before);
      EXPECT_TRUE(theirs_got.empty());
    }
  }
  // A host link without an address: its PU kept, no MAC.
  ASSERT_EQ(node.send(define_ls({"LS5", "PORT2", "Host", {}, 0, "", 6, 0, "HOSTPU5"})).primary, 0);
  std::string text = node.file();
  const std::size_t at = text.find("ls LS5\n");
  ASSERT_NE(at, std::string::npos);
  const std::string ls5 = text.substr(at, text.find("\nls ", at + 1) - at);
  EXPECT_NE(ls5.find("    local_pu = HOSTPU5\n"), std::string::npos) << ls5;
  EXPECT_NE(ls5.find("    adjacent_cp_type = host_xid3\n"), std::string::npos) << ls5;
  EXPECT_EQ(ls5.find("remote_mac"), std::string::npos) << ls5;
  // LS1 redefined without an address loses its MAC field too.
  ASSERT_EQ(node.send(define_ls({"LS1", "PORT1", "None", {}, 0})).primary, 0);
  text = node.file();
  const std::string ls1 = text.substr(text.find("ls LS1\n"), text.find("\nls ", text.find("ls LS1\n")) - text.find("ls LS1\n"));
  EXPECT_EQ(ls1.find("remote_mac"), std::string::npos) << ls1;
  remove_tree(node.dir);
}

// The directory: a CP entry goes with the LUs under it; a node with which
// this node has CP-CP sessions now cannot be defined (0x0100/0x8D020000);
// adjacent nodes another tool defines are listed as end nodes with their LUs.
TEST(SimDefinitions, TheDirectoryKeepsRemoteNodesAndAdjacentNodes) {
  const std::string objects =
      "dlc DLC1\n    type = ethernet\nport PORT1\n    dlc = DLC1\n    state = active\n"
      "ls TOEN\n    port = PORT1\n    adjacent_cp_name = APPN.EN9\n    cp_cp_sessions = yes\n    state = active\n";
  Node node;
  node.dir = make_domain("directory",
                         {{"domain.cfg", domain_file(false)},
                          {"sna_net.cfg", "network APPN\nserver nodea\n"},
                          {"nodes/nodea.cfg", "node nodea\n    configured = yes\n    state = active\n"
                                              "    node_type = network\n    cp_name = APPN.NODEA\n" + objects}});
  ASSERT_TRUE(node.start());
  // The remote node and its own LU, then another LU of it.
  ASSERT_EQ(node.send(define_dir(244, "APPN.REM1", "Remote", "APPN.NODEA", 246)).primary, 0);
  ASSERT_EQ(node.send(define_dir(243, "APPN.REM1", "Its LU", "APPN.REM1", 244)).primary, 0);
  ASSERT_EQ(node.send(define_dir(243, "APPN.REMLU", "", "APPN.REM1", 244)).primary, 0);
  KindCase k = kind_cases()[3];
  k.list_options = 0;
  auto names = [&]() {
    std::vector<std::pair<Bytes, NB_USHORT>> out;
    Answer a = node.list(k);
    for (const unsigned char *e : a.entries()) out.emplace_back(Bytes(e + 2, e + 19), get16(e, 20));
    return out;
  };
  // The running node lists itself first, then its remote node with its two LUs.
  std::vector<std::pair<Bytes, NB_USHORT>> listed = names();
  ASSERT_EQ(listed.size(), 4u);
  EXPECT_EQ(listed[0], std::make_pair(ebc("APPN.NODEA", 17), NB_USHORT{246}));
  EXPECT_EQ(listed[1], std::make_pair(ebc("APPN.REM1", 17), NB_USHORT{244}));
  // The CP entry deleted: its LUs go with it.
  ASSERT_EQ(node.send(delete_dir(244, "APPN.REM1")).primary, 0);
  EXPECT_EQ(names().size(), 1u);
  EXPECT_EQ(node.file().find("directory lu APPN.REMLU"), std::string::npos);
  // A node reached now with CP-CP sessions.
  Codes c = node.send(define_dir(244, "APPN.EN9", "", "APPN.NODEA", 246));
  EXPECT_EQ(c.primary, 0x0100);
  EXPECT_EQ(c.secondary, 0x8D020000u);
  EXPECT_TRUE(theirs_got.empty());

  // An adjacent node with two LUs (NAP_DEFINE_ADJACENT_NODE 0x2071, 100
  // bytes: CP name at 12, description at 29, LU count at 96 (16-bit), from
  // 100 the LUs, 24 bytes each: wildcard flag at 0, name at 1 (EBCDIC, 17,
  // fully qualified or 8 characters in the node's network)).
  Bytes adj = block(100, 0x2071);
  at(adj, 12, ebc("APPN.ADJ1", 17));
  at(adj, 29, zloc("Adjacent", 32));
  at(adj, 96, u16(2));
  adj = cat(adj, cat(u8(0), cat(ebc("APPN.ADJLU1", 17), zeros(6))));
  adj = cat(adj, cat(u8(0), cat(ebc("ADJLU2", 17), zeros(6))));
  c = node.from_other(adj);
  ASSERT_EQ(c.primary, 0);
  EXPECT_EQ(ours_got.size(), 1u) << "copied to our program";
  // A LEN node (0x2064, 168 bytes: CP name at 12, LU count at 77, wildcard
  // at 78, from 87 the LU names, 8 each).
  Bytes len = block(168, 0x2064);
  at(len, 12, ebc("APPN.LEN1", 17));
  len[77] = 1;
  at(len, 87, ebc("LENLU", 8));
  ASSERT_EQ(node.from_other(len).primary, 0);
  ASSERT_TRUE(node.start());  // kept across a restart
  listed = names();
  std::vector<std::pair<Bytes, NB_USHORT>> want = {
      {ebc("APPN.NODEA", 17), 246}, {ebc("APPN.ADJ1", 17), 244}, {ebc("APPN.ADJLU1", 17), 243},
      {ebc("APPN.ADJLU2", 17), 243}, {ebc("APPN.LEN1", 17), 244}, {ebc("APPN.LENLU", 17), 243}};
  EXPECT_EQ(listed, want);
  // One LU of the adjacent node deleted (0x2072, 36 bytes: CP name at 12,
  // count at 32, from 36 the 24-byte LU entries), then the LEN node (0x2065,
  // 112 bytes: CP name at 12, count 0 at 29: the whole node).
  Bytes del = block(36, 0x2072);
  at(del, 12, ebc("APPN.ADJ1", 17));
  at(del, 32, u16(1));
  del = cat(del, cat(u8(0), cat(ebc("ADJLU2", 17), zeros(6))));
  ASSERT_EQ(node.from_other(del).primary, 0);
  Bytes del_len = block(112, 0x2065);
  at(del_len, 12, ebc("APPN.LEN1", 17));
  ASSERT_EQ(node.from_other(del_len).primary, 0);
  listed = names();
  want = {{ebc("APPN.NODEA", 17), 246}, {ebc("APPN.ADJ1", 17), 244}, {ebc("APPN.ADJLU1", 17), 243}};
  EXPECT_EQ(listed, want);
  remove_tree(node.dir);
}

// ---------------------------------------------------------------- connectivity
namespace {
std::string running_node(const char *objects) {
  return std::string(
             "node nodea\n"
             "    configured = yes\n"
             "    state = active\n"
             "    node_type = network\n"
             "    cp_name = APPN.NODEA\n") +
         objects;
}

Node connectivity_node(const char *name, const char *objects) {
  Node node;
  node.dir = make_domain(name, {{"domain.cfg", domain_file(false)},
                                {"sna_net.cfg", "network APPN\nserver nodea\n"},
                                {"nodes/nodea.cfg", running_node(objects)}});
  return node;
}
}  // namespace

// What a node refuses of its DLCs and ports beyond what every kind refuses:
// a change of an active resource (an active port may still change what does
// not name its place: its description), a second DLC on the adapter of one
// card, a port too many on a card that takes one.
TEST(SimConnectivity, ChangesOfActiveResourcesAndAdaptersTakenAreRefused) {
  Node node = connectivity_node("active",
                                "dlc DLA\n    type = token_ring\n    adapter = 1\n    state = active\n"
                                "port PA\n    dlc = DLA\n    number = 0\n    mac = 400000000001\n    sap = 04\n"
                                "    state = active\n"
                                "dlc DLE\n    type = ethernet\n    adapter = 2\n    lan_type = 61\n"
                                "dlc DLI\n    type = ip\n    adapter = 0\n"
                                "port PI\n    dlc = DLI\n");
  ASSERT_TRUE(node.start());
  struct Case {
    const char *what;
    Bytes verb;
    NB_USHORT primary;
    NB_ULONG secondary;
  } cases[] = {
      {"an active port's SAP", define_port("PA", "DLA", "x", 0x08), 0x0200, 0x6A100000},
      {"an active port's number", define_port("PA", "DLA", "x", 0x04, 1), 0x0200, 0x6A100000},
      {"a delete of an active port", delete_named(0x2045, "PA"), 0x0200, 0x6A100000},
      {"a change of an active DLC", define_token_ring_dlc("DLA", 1), 0x0200, 0x0E100000},
      {"a delete of an active DLC", delete_named(0x2043, "DLA"), 0x0200, 0x0E100000},
      {"an Ethernet adapter another DLC has", define_ethernet_dlc("DLX", 2, 13), 0x0100, 0x7FF60000},
      {"a second port on an IP adapter", define_port("PJ", "DLI", "x", 0x04), 0x0100, 0x7FF50000},
  };
  const std::string before = node.file();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Codes got = node.send(c.verb);
    EXPECT_EQ(got.primary, c.primary);
    EXPECT_EQ(got.secondary, c.secondary);
    EXPECT_TRUE(theirs_got.empty());
    EXPECT_EQ(node.file(), before);
  }
  struct Accepted {
    const char *what;
    Bytes verb;
  } accepted[] = {
      {"an active port's description", define_port("PA", "DLA", "New text", 0x04)},
      {"another card's DLC on adapter 2", define_token_ring_dlc("DLY", 2)},
      {"the IP adapter's own port again", define_port("PI", "DLI", "again", 0x04)},
  };
  for (const Accepted &a : accepted) {
    SCOPED_TRACE(a.what);
    Codes got = node.send(a.verb);
    EXPECT_EQ(got.primary, 0);
    EXPECT_EQ(got.secondary, 0u);
  }
  EXPECT_NE(node.file().find("    description = New text\n"), std::string::npos);
  EXPECT_NE(node.file().find("    state = active\n"), std::string::npos) << "the port stays active";
  remove_tree(node.dir);
}

// A deleted port takes its link stations and its places in connection
// networks along; a deleted DLC its ports.
TEST(SimConnectivity, APortGoesWithItsLinksAndNetworkPlacesAndADlcWithItsPorts) {
  Node node = connectivity_node("cascade",
                                "dlc D1\n    type = token_ring\n"
                                "port P1\n    dlc = D1\nport P2\n    dlc = D1\n"
                                "ls L1\n    port = P1\nls L2\n    port = P1\nls L3\n    port = P2\n"
                                "cn APPN.CN1\ncn_port APPN.CN1 P1\ncn_port APPN.CN1 P2\n");
  ASSERT_TRUE(node.start());
  auto network_ports = [&] {
    Answer a = ask(node.ours_target, 0x2101, 64, 0x10, [](unsigned char *b) {
      const Bytes name = ebc("APPN.CN1", 17);
      std::memcpy(b + 38, name.data(), name.size());
    });
    std::vector<std::string> out;
    for (const unsigned char *e : a.entries()) out.emplace_back(reinterpret_cast<const char *>(e + 19), 8);
    return out;
  };
  ASSERT_EQ(network_ports(), (std::vector<std::string>{"P1      ", "P2      "}));
  EXPECT_EQ(node.send(delete_named(0x2045, "P1")).primary, 0);
  std::string text = node.file();
  for (const char *gone : {"port P1\n", "ls L1\n", "ls L2\n", "cn_port APPN.CN1 P1\n"})
    EXPECT_EQ(text.find(gone), std::string::npos) << gone << text;
  for (const char *kept : {"port P2\n", "ls L3\n", "cn_port APPN.CN1 P2\n", "cn APPN.CN1\n"})
    EXPECT_NE(text.find(kept), std::string::npos) << kept << text;
  EXPECT_EQ(network_ports(), (std::vector<std::string>{"P2      "}));
  Answer cn = ask(node.ours_target, 0x2117, 56, 0x10);
  ASSERT_EQ(cn.num(), 1);
  EXPECT_EQ(cn.entries()[0][90], 1) << "the network counts one port";
  EXPECT_EQ(node.send(delete_named(0x2043, "D1")).primary, 0);
  text = node.file();
  for (const char *gone : {"dlc D1\n", "port P2\n", "ls L3\n", "cn_port APPN.CN1 P2\n"})
    EXPECT_EQ(text.find(gone), std::string::npos) << gone << text;
  remove_tree(node.dir);
}

// The blocks with a variable part are received and kept whole; the detail
// form of a DLC shows the define from its offset 20 at 36 and its specific
// data from 100, a DLC written by hand its kind's.
TEST(SimConnectivity, VariableBlocksAreKeptWholeAndShownInTheDetailForm) {
  Node node = connectivity_node("detail", "dlc DLH\n    type = ethernet\n    adapter = 4\n    lan_type = 13\n");
  ASSERT_TRUE(node.start());
  nofsim::clear_received();
  ASSERT_EQ(node.send(define_token_ring_dlc("DLA", 1)).primary, 0);
  ASSERT_EQ(node.send(define_port("PA", "DLA", "First", 0x04)).primary, 0);
  ASSERT_EQ(node.send(define_cn("APPN.CN1", {"PA"})).primary, 0);
  std::vector<std::size_t> sizes;
  for (const nofsim::Received &r : nofsim::received()) sizes.push_back(r.block.size());
  EXPECT_EQ(sizes, (std::vector<std::size_t>{156, 936, 176}));
  Answer a = ask(node.ours_target, 0x2107, 48, 0x11);
  ASSERT_EQ(a.num(), 2);
  const unsigned char *dla = a.entries()[0];
  expect_fields(dla, get16(dla, 0),
                {{0, u16(172), "length: 100 and 72"},
                 {2, loc("DLA", 8), "name"},
                 {84, u8(2), "DLC type (verb 68)"},
                 {85, u8(1), "negotiable link stations (verb 69)"},
                 {98, u16(72), "data length (verb 82)"},
                 {100, u16(5), "implementation type (verb 84)"},
                 {104, u32(66), "card type (verb 88)"},
                 {108, u32(1), "adapter (verb 92)"},
                 {136, u16(5), "verb 120"}},
                "defined");
  const unsigned char *dlh = a.entries()[1];
  expect_fields(dlh, get16(dlh, 0),
                {{0, u16(172), "length"},
                 {2, loc("DLH", 8), "name"},
                 {84, u8(7), "Ethernet"},
                 {100, u16(6), "implementation type"},
                 {104, u32(59), "card type"},
                 {108, u32(4), "adapter"},
                 {136, u16(13), "LAN type"}},
                "written by hand");
  const std::string text = node.file();
  const std::string dla_text = text.substr(text.find("dlc DLA\n"), text.find("port PA\n") - text.find("dlc DLA\n"));
  for (const char *line : {"    type = token_ring\n", "    adapter = 1\n", "    initially_active = no\n"})
    EXPECT_NE(dla_text.find(line), std::string::npos) << line << dla_text;
  EXPECT_EQ(dla_text.find("lan_type"), std::string::npos) << "a token-ring DLC has no LAN type";
  remove_tree(node.dir);
}

// ---------------------------------------------------------------- the node's definition and defaults
namespace {
// NAP_DEFINE_NODE (0xF006, 456 bytes): the node's name at 12 (128), the
// definition from 144: 144 length (312), 146 description, 194 node type,
// 195 CP name (17, EBCDIC), 212 alias (8), 222 node ID (4, big-endian),
// 287 (definition byte 143), 356 (212: syncpoint).
Bytes define_node(const char *node, const char *description, NB_UCHAR type, const char *cp, const char *alias) {
  Bytes b(456, 0);
  put16(b.data(), 0, 0xF006);
  std::memcpy(&b[12], node, std::strlen(node));
  put16(b.data(), 144, 312);
  std::memcpy(&b[146], description, std::strlen(description));
  b[194] = type;
  Bytes fq = ebc(cp, 17);
  std::memcpy(&b[195], fq.data(), 17);
  Bytes a = loc(alias, 8);
  std::memcpy(&b[212], a.data(), 8);
  const unsigned char id[4] = {0x07, 0x10, 0x00, 0x00};
  std::memcpy(&b[222], id, 4);
  b[287] = 4;
  b[356] = 1;
  return b;
}
// NAP_DEFINE_DEFAULTS (0x0015, 316 bytes): from 12 the defaults: 60 default
// mode (8, EBCDIC), 68 implicit sessions off, 69 session security off, 70 timeout.
Bytes define_defaults(const char *mode, NB_UCHAR no_implicit, NB_UCHAR no_security, NB_USHORT timeout) {
  Bytes b(316, 0);
  put16(b.data(), 0, 0x0015);
  Bytes m = ebc(mode, 8);
  std::memcpy(&b[60], m.data(), 8);
  b[68] = no_implicit;
  b[69] = no_security;
  put16(b.data(), 70, timeout);
  return b;
}
// The answer of a query that is no list (query node 0x212C, 448 bytes;
// query defaults 0x2132, 316 bytes).
Bytes query(NB_ULONG target, NB_USHORT opcode, std::size_t size) {
  Bytes b(size, 0);
  put16(b.data(), 0, opcode);
  EXPECT_EQ(nof_async_version(2, target, b.data(), [](NB_ULONG, void *, NB_ULONG, NB_ULONG) {}, 1), 0x18F0);
  return b;
}
}  // namespace

TEST(SimDefinitions, TheNodeDefinitionConfiguresAnUnconfiguredNodeAndItsDefaultsFollow) {
  Node node;
  node.dir = make_domain("node-definition", {{"domain.cfg", domain_file(false)},
                                             {"sna_net.cfg", "network APPN\nserver nodea\n"},
                                             {"nodes/nodea.cfg", "node nodea\n    configured = no\n"}});
  ASSERT_TRUE(node.start());
  Bytes before = query(node.ours_target, 0x212C, 448);
  EXPECT_EQ(get16(before.data(), 4), 0x0200);
  EXPECT_EQ(get32(before.data(), 8), 0x555Au);
  // The defaults of a node that has no definition yet are refused.
  Codes early = node.send(define_defaults("#INTER", 1, 0, 45));
  EXPECT_EQ(early.primary, 0x0200);
  // The definition: accepted on the node's own target, copied to the other program.
  const Bytes def = define_node("nodea", "Spare node", 3, "APPN.NODEA", "NODEA");
  Codes c = node.send(def);
  ASSERT_EQ(c.primary, 0);
  ASSERT_EQ(theirs_got.size(), 1u);
  EXPECT_EQ(theirs_got[0], copy_of(def));
  EXPECT_TRUE(ours_got.empty());
  const std::string file = node.file();
  for (const char *line : {"configured = yes", "state = stopped", "node_type = end", "cp_name = APPN.NODEA",
                           "cp_alias = NODEA", "node_id = 071.00000", "description = Spare node"}) {
    EXPECT_NE(file.find(line), std::string::npos) << line << " in\n" << file;
  }
  // Its defaults now follow.
  c = node.send(define_defaults("#INTER", 1, 0, 45));
  ASSERT_EQ(c.primary, 0);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run ? "after a restart" : "at once");
    // The node: stopped, the definition as given (what the fields say over it).
    Bytes n = query(node.ours_target, 0x212C, 448);
    ASSERT_EQ(get16(n.data(), 4), 0);
    expect_fields(n.data(), n.size(),
                  {{12, u16(312), "length"},
                   {14, zloc("Spare node", 11), "description"},
                   {62, u8(3), "node type"},
                   {63, ebc("APPN.NODEA", 17), "CP name"},
                   {80, loc("NODEA", 8), "alias"},
                   {90, raw({0x07, 0x10, 0x00, 0x00}), "node ID"},
                   {155, u8(4), "definition byte 143, as given"},
                   {224, u8(1), "syncpoint, as given"},
                   {324, u32(0), "not running"}},
                  "query node");
    Bytes d = query(node.ours_target, 0x2132, 316);
    ASSERT_EQ(get16(d.data(), 4), 0);
    expect_fields(d.data(), d.size(),
                  {{60, ebc("#INTER", 8), "default mode"},
                   {68, u8(1), "implicit sessions off"},
                   {69, u8(0), "session security on"},
                   {70, u16(45), "timeout"}},
                  "query defaults");
    if (run == 0) {
      ASSERT_TRUE(node.start());
    }
  }
  EXPECT_NE(node.file().find("timeout = 45"), std::string::npos) << node.file();
  EXPECT_NE(node.file().find("implicit_sessions = no"), std::string::npos) << node.file();
}

TEST(SimDefinitions, TheNodeDefinitionIsRefusedForAnotherNodeOrByScript) {
  Node node;
  node.dir = make_domain("node-definition-refused", {{"domain.cfg", domain_file(false)},
                                                     {"sna_net.cfg", "network APPN\nserver nodea\n"},
                                                     {"nodes/nodea.cfg", "node nodea\n    configured = no\n"}});
  ASSERT_TRUE(node.start());
  const std::string untouched = node.file();
  struct Case {
    const char *name;
    Bytes verb;
    NB_USHORT primary;
    NB_ULONG secondary;
    bool scripted;
  } cases[] = {
      {"another node's name", define_node("nodeb", "x", 3, "APPN.NODEA", "NODEA"), 0x0100, 0x7FFE0000, false},
      {"no CP name", define_node("nodea", "x", 3, "", "NODEA"), 0x0100, 0x7FF80000, false},
      {"a node type the node has not", define_node("nodea", "x", 7, "APPN.NODEA", "NODEA"), 0x0100, 0x7FF80000, false},
      {"refused by script", define_node("nodea", "x", 3, "APPN.NODEA", "NODEA"), 0x0100, 0x12340000, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.scripted) nofsim::script_rc(0xF006, c.primary, c.secondary);
    Codes got = node.send(c.verb);
    EXPECT_EQ(got.primary, c.primary);
    EXPECT_EQ(got.secondary, c.secondary);
    EXPECT_EQ(node.file(), untouched) << "a refused definition changes nothing";
    nofsim::clear_scripts();
  }
  // The defaults by script too, once the node is defined.
  ASSERT_EQ(node.send(define_node("nodea", "x", 3, "APPN.NODEA", "NODEA")).primary, 0);
  nofsim::script_rc(0x0015, 0x0100, 0x56780000);
  Codes got = node.send(define_defaults("#BATCH", 0, 0, 10));
  EXPECT_EQ(got.primary, 0x0100);
  EXPECT_EQ(got.secondary, 0x56780000u);
  EXPECT_EQ(node.file().find("#BATCH"), std::string::npos);
  nofsim::clear_scripts();
}
