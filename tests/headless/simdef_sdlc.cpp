// SDLC ports and link stations in the simulated node software: the line
// type and link role a port's define carries (leased, switched incoming and
// outgoing; each role), the one-byte poll address of a link station and its
// SDLC data, kept across a restart and copied to the other program's sink;
// a link role changed as a delete and a define; a hand-written switched
// incoming port's inbound limit.  Blocks built by hand at the offsets of
// NAP_DEFINE_PORT (1640 bytes: 720 fixed, 448 port-specific, 472
// link-specific) and NAP_DEFINE_LS (980 bytes: 508 fixed, 472 SDLC data).
// A port's list entry holds the define's byte n at n + 24 and its specific
// data from 744; a link station's holds byte n at n + 492 and its SDLC data
// from 1000.
#include "tests/headless/simdef_test.h"

namespace {
using namespace simdef_test;

// The enumerator values are not the codes that go on the wire: kSwitchedIn is 1 here but is
// written as line type code 2, and kSwitchedOut is 2 but is written as 1. sdlc_port therefore
// compares against the names and never casts a Line into the block.
enum Line { kLeased, kSwitchedIn, kSwitchedOut };

// An SDLC port: line type and role as the port dialog's table writes them.
Bytes sdlc_port(const char *name, const char *dlc, Line line, unsigned role, bool multipoint = false,
                unsigned address = 0, unsigned number = 3, const char *description = "SDLC line") {
  Bytes b = block(1640, 0x2041);
  at(b, 12, loc(name, 8));
  at(b, 20, zloc(description, 32));
  b[52] = 1;
  at(b, 68, loc(dlc, 8));
  // Both switched directions share port type 2, so the byte at 76 cannot tell incoming from
  // outgoing. The limits at 92 and 94 and the line type code at 794 carry the direction.
  b[76] = line == kLeased ? 1 : 2;
  at(b, 84, u32(number));
  at(b, 88, u16(265));
  // The total is split wholly to one side. A leased multipoint port gets 254 total, 0 inbound and
  // 254 outbound; a switched incoming one gets 1, 1 and 0; a switched outgoing one gets 1, 0 and
  // 1.
  const unsigned total = multipoint ? 254 : 1;
  at(b, 90, u16(total));
  at(b, 92, u16(line == kSwitchedIn ? 1 : 0));
  at(b, 94, u16(line == kSwitchedIn ? 0 : total));
  b[96] = static_cast<unsigned char>(role);
  b[131] = 7;
  at(b, 134, u16(265));
  at(b, 138, u16(1));
  b[140] = static_cast<unsigned char>(address);
  // The two lengths must agree with the layout below them: 720 + 448 = 1168, where the
  // link-specific part starts, and 1168 + 472 = 1640, the size of the block.
  at(b, 714, u16(448));
  at(b, 716, u16(472));
  at(b, 720, u16(1));
  // 0 is leased, 1 switched outgoing and 2 switched incoming. The offset is 74 into the
  // port-specific part, so verb byte 794.
  at(b, 720 + 74, u16(line == kLeased ? 0 : line == kSwitchedOut ? 1 : 2));
  b[720 + 88] = 0x40;
  at(b, 1168, u16(1));
  at(b, 1168 + 40, u32(3000));
  // Both conditions are needed for 250. A multipoint port with role 2 still gets 0xFFFF, which the
  // LSECM case below checks.
  at(b, 1168 + 68, u16(multipoint && role == 1 ? 250 : 0xFFFF));
  b[1168 + 112] = 0x40;
  b[1639] = 0x5A;  // the last byte travels too
  return b;
}

// An SDLC link station with its poll address and SDLC data.
Bytes sdlc_ls(const char *name, const char *port, unsigned address, unsigned long contact_timer = 3000) {
  Bytes b = block(980, 0x2040);
  at(b, 12, loc(name, 8));
  at(b, 20, zloc("SDLC station", 32));
  b[52] = 1;
  at(b, 56, u16(65535));
  at(b, 68, loc(port, 8));
  // This name is EBCDIC and 17 wide, unlike the station and port names above, which are in the
  // local character set. Building it from the station's own name gives each station a different
  // one, such as APPN.SL1 and APPN.SL2.
  at(b, 76, ebc(std::string("APPN.") + name, 17));
  b[93] = 2;  // a network node
  // The length in bytes of the address that follows at 98, so it stays 1 however large the address
  // value is.
  at(b, 96, u16(1));
  b[98] = static_cast<unsigned char>(address);
  at(b, 430, u16(30));
  at(b, 466, u16(265));
  // The length of the SDLC data, which has to fill the block exactly: 508 + 472 = 980.
  at(b, 504, u16(472));
  at(b, 508, u16(1));
  at(b, 508 + 40, u32(contact_timer));
  at(b, 508 + 44, u16(10));
  b[508 + 112] = 0x40;
  // A marker in the very last byte. It comes back at entry byte 979 + 492 = 1471, so SDLC data cut
  // short anywhere would lose it.
  b[979] = 0xA5;
  return b;
}

// The opcode picks the kind of object and the layout stays the same: 0x2045 is sent for ports and
// 0x2043 for a DLC, each with the name at 12.
Bytes delete_by_name(NB_USHORT opcode, const char *name) {
  Bytes b = block(20, opcode);
  at(b, 12, loc(name, 8));
  return b;
}

// Two DLCs, so that a test can put ports on different ones. This text is appended to the node's
// configuration ahead of any ports a test writes by hand.
const char *const kTwoDlcs = "dlc SD1\n    type = sdlc\n    adapter = 0\ndlc SD2\n    type = sdlc\n    adapter = 1\n";

// The port row's generic cases over SDLC ports: a leased primary multipoint
// port, changed into a switched incoming secondary one, and a switched
// outgoing one on the other DLC.
void add_rows(std::vector<KindCase> &rows) {
  // The fields are positional, so the order here must follow KindCase. The first two blocks both
  // name SP1, which makes the second a change of the first, while SP2 is a separate port. Expected
  // offsets are the verb's plus 24: port type 76 is read at 100, and the last byte 1639 at 1663.
  // The type at 13 comes from the port's DLC and not from the define.
  rows.push_back(
      {"SDLC port", kTwoDlcs, 0x2113, 56, {{38, 2, 8}},
       sdlc_port("SP1", "SD1", kLeased, 1, true, 0, 3, "Leased multipoint"),
       sdlc_port("SP1", "SD1", kSwitchedIn, 2, false, 0xC2, 3, "Dial-in"),
       sdlc_port("SP2", "SD2", kSwitchedOut, 1, false, 0, 4, "Dial-out"),
       {{0, u16(1664), "length: 744 and the port's 920 bytes of specific data"},
        {2, loc("SP1", 8), "name (verb 12)"},
        {13, u8(0), "its DLC's type: SDLC"},
        {44, zloc("Leased multipoint", 32), "description (verb 20)"},
        {100, u8(1), "port type: leased (verb 76)"},
        {108, u32(3), "port number (verb 84)"},
        {114, u16(254), "total limit (verb 90)"},
        {116, u16(0), "inbound limit (verb 92)"},
        {118, u16(254), "outbound limit (verb 94)"},
        {120, u8(1), "link role: primary (verb 96)"},
        {155, u8(7), "I-frame window (verb 131)"},
        {738, u16(448), "port-specific length (verb 714)"},
        {740, u16(472), "link-specific length (verb 716)"},
        {744 + 74, u16(0), "line type code: leased (verb 794)"},
        {744 + 448 + 40, u32(3000), "link-specific contact timer (verb 1208)"},
        {744 + 448 + 68, u16(250), "multipoint value (verb 1236)"},
        {1663, u8(0x5A), "the last byte (verb 1639)"}},
       {{44, zloc("Dial-in", 32), "description"},
        {100, u8(2), "switched"},
        {114, u16(1), "total limit"},
        {116, u16(1), "inbound limit"},
        {118, u16(0), "outbound limit"},
        {120, u8(2), "secondary"},
        {164, u8(0xC2), "poll address (verb 140)"},
        {744 + 74, u16(2), "line type code: switched incoming"},
        {744 + 448 + 68, u16(0xFFFF), "no multipoint value"}},
       {{2, loc("SP2", 8), "name"},
        {92, loc("SD2", 8), "DLC (verb 68)"},
        {100, u8(2), "switched"},
        {116, u16(0), "inbound limit"},
        {118, u16(1), "outbound limit"},
        {744 + 74, u16(1), "line type code: switched outgoing"}},
       "port SP1\n", "port SP2\n",
       {"    dlc = SD1\n", "    description = Leased multipoint\n", "    number = 3\n"},
       delete_by_name(0x2045, "SP1"),
       delete_by_name(0x2045, "SP2"),
       sdlc_port("SP3", "NODLC", kLeased, 2),
       {},
       sdlc_port("SP1", "SD2", kLeased, 2),
       delete_by_name(0x2045, "NOPORT"),
       "",
       {},
       {},
       {},
       delete_by_name(0x2043, "SD1"),
       {},
       {}});
}
// Constructed during static initialisation, which is how add_rows is handed over although nothing
// in these tests calls it.
const KindRows registered(add_rows);

// Every entry of a list in one answer, in the detail form.
Answer list_all(Node &node, NB_USHORT query) {
  // The 65536 has to leave room for the whole list. The longest one here is eleven ports of 1664
  // bytes, 18304 in all.
  return ask(node.ours_target, query, 56, 0x11, {}, 65536);
}
// Compares the full 8-byte name field at entry byte 2, so a name that is merely the start of
// another does not match. The pointer returned leads into the answer's own bytes: keep the Answer
// alive and unchanged while using it.
const unsigned char *entry_named(const Answer &a, const char *name) {
  const Bytes key = loc(name, 8);
  for (const unsigned char *e : a.entries())
    if (std::memcmp(e + 2, key.data(), 8) == 0) return e;
  // Callers assert on this before they read an offset, since a null entry would otherwise crash
  // the test program.
  return nullptr;
}

// Writes the files but does not start the node, so each test calls start() itself. Calling start()
// again on the same Node is the restart, which reads back what the defines stored in its
// directory.
Node sdlc_node(const std::string &name, const std::string &objects) {
  Node node;
  node.dir = make_domain(name, {{"domain.cfg", domain_file(false)},
                                {"sna_net.cfg", "network APPN\nserver nodea\n"},
                                {"nodes/nodea.cfg", "node nodea\n    configured = yes\n    state = active\n"
                                                    "    node_type = network\n    cp_name = APPN.NODEA\n" +
                                                        objects}});
  return node;
}

// The expected columns are written out as literals and not taken from sdlc_port, so a wrong value
// in the builder shows up too. All ports sit on SD1 and differ in name and number, 0 to 10, and
// they are read back in one list after the restart.
TEST(SimSdlc, EveryLineTypeAndRoleIsKeptAcrossARestartAndCopiedToTheOtherProgram) {
  Node node = sdlc_node("sdlclines", kTwoDlcs);
  ASSERT_TRUE(node.start());
  struct Case {
    const char *name;
    Line line;
    unsigned role;
    bool multipoint;
    unsigned type, total, inbound, outbound, code, multipoint68;
  } cases[] = {
      {"LNEG", kLeased, 0, false, 1, 1, 0, 1, 0, 0xFFFF},   {"LPRI", kLeased, 1, false, 1, 1, 0, 1, 0, 0xFFFF},
      {"LPRIM", kLeased, 1, true, 1, 254, 0, 254, 0, 250},  {"LSEC", kLeased, 2, false, 1, 1, 0, 1, 0, 0xFFFF},
      {"LSECM", kLeased, 2, true, 1, 254, 0, 254, 0, 0xFFFF},
      {"INNEG", kSwitchedIn, 0, false, 2, 1, 1, 0, 2, 0xFFFF}, {"INPRI", kSwitchedIn, 1, false, 2, 1, 1, 0, 2, 0xFFFF},
      {"INSEC", kSwitchedIn, 2, false, 2, 1, 1, 0, 2, 0xFFFF}, {"OUTNEG", kSwitchedOut, 0, false, 2, 1, 0, 1, 1, 0xFFFF},
      {"OUTPRI", kSwitchedOut, 1, false, 2, 1, 0, 1, 1, 0xFFFF},
      {"OUTSEC", kSwitchedOut, 2, false, 2, 1, 0, 1, 1, 0xFFFF},
  };
  unsigned number = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes verb = sdlc_port(c.name, "SD1", c.line, c.role, c.multipoint, 0, number++);
    const Codes got = node.send(verb);
    EXPECT_EQ(got.primary, 0);
    // Exactly one copy on each turn of the loop holds because the sinks keep just what the latest
    // send produced; with eleven sends, a sink that accumulated would fail on the second.
    ASSERT_EQ(theirs_got.size(), 1u) << "the other program gets the copy";
    EXPECT_EQ(theirs_got[0], copy_of(verb));
    EXPECT_TRUE(ours_got.empty()) << "ours made the change";
  }
  ASSERT_TRUE(node.start()) << "restarted from its files";
  const Answer a = list_all(node, 0x2113);
  ASSERT_EQ(a.rc(), 0);
  EXPECT_EQ(a.num(), sizeof cases / sizeof cases[0]) << "every port came back";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Looked up by name, so the test does not depend on the order in which the list returns the
    // ports.
    const unsigned char *e = entry_named(a, c.name);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(get16(e, 0), 1664u);
    EXPECT_EQ(e[100], c.type);
    EXPECT_EQ(get16(e, 114), c.total);
    EXPECT_EQ(get16(e, 116), c.inbound);
    EXPECT_EQ(get16(e, 118), c.outbound);
    EXPECT_EQ(e[120], c.role);
    EXPECT_EQ(get16(e, 744 + 74), c.code);
    EXPECT_EQ(get16(e, 744 + 448 + 68), c.multipoint68);
  }
}

TEST(SimSdlc, ALinkStationsPollAddressIsOneByteKeptWithItsSdlcDataAndNotSharedOnItsPort) {
  Node node = sdlc_node("sdlcls", kTwoDlcs);
  ASSERT_TRUE(node.start());
  // The ports come first because each station names its port. Both are multipoint, so that SPM can
  // take two stations with different addresses.
  ASSERT_EQ(node.send(sdlc_port("SPM", "SD1", kLeased, 1, true)).primary, 0);
  ASSERT_EQ(node.send(sdlc_port("SPX", "SD2", kLeased, 1, true, 0, 4)).primary, 0);
  const Bytes first = sdlc_ls("SL1", "SPM", 0xC3, 4000);
  const Codes defined = node.send(first);
  ASSERT_EQ(defined.primary, 0) << std::hex << defined.secondary;
  ASSERT_EQ(theirs_got.size(), 1u);
  EXPECT_EQ(theirs_got[0], copy_of(first));
  // The same address on the same port is refused; on another port, or
  // another address on the same port, it is not.
  const std::string before = node.file();
  // Differs from SL1 in name and contact timer but has the same port and address, so the address
  // is what causes the refusal.
  const Codes clash = node.send(sdlc_ls("SL2", "SPM", 0xC3));
  EXPECT_EQ(clash.primary, 0x0100);
  EXPECT_EQ(clash.secondary, 0x15510000u);
  EXPECT_EQ(node.file(), before) << "a refused define changes nothing";
  EXPECT_TRUE(theirs_got.empty());
  // The name SL2 is free again because the refused define stored nothing; just the address
  // changes, from 0xC3 to 0xC4.
  EXPECT_EQ(node.send(sdlc_ls("SL2", "SPM", 0xC4)).primary, 0);
  EXPECT_EQ(node.send(sdlc_ls("SL3", "SPX", 0xC3)).primary, 0);
  ASSERT_TRUE(node.start());
  const Answer a = list_all(node, 0x210B);
  ASSERT_EQ(a.rc(), 0);
  // SL1, SL2 and SL3. The refused define must not add a fourth after the restart.
  ASSERT_EQ(a.num(), 3u);
  const unsigned char *e = entry_named(a, "SL1");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(get16(e, 0), 1472u) << "the fixed part and the 472 bytes of SDLC data";
  EXPECT_EQ(e[14], 0) << "the port's DLC type: SDLC";
  EXPECT_EQ(Bytes(e + 560, e + 568), loc("SPM", 8)) << "port (verb 68)";
  EXPECT_EQ(get16(e, 588), 1u) << "address length (verb 96)";
  EXPECT_EQ(e[590], 0xC3) << "poll address (verb 98)";
  EXPECT_EQ(get32(e, 1000 + 40), 4000u) << "contact timer (verb 548)";
  EXPECT_EQ(get16(e, 1000 + 44), 10u) << "contact retry limit (verb 552)";
  EXPECT_EQ(e[1000 + 112], 0x40) << "line flags (verb 620)";
  EXPECT_EQ(e[1471], 0xA5) << "the last byte (verb 979)";
  EXPECT_EQ(node.file().find("remote_mac"), std::string::npos) << "an SDLC address is no MAC address";
}

TEST(SimSdlc, AChangedLinkRoleIsADeleteAndADefineThatTheOtherProgramGetsInOrder) {
  Node node = sdlc_node("sdlcrole", kTwoDlcs);
  ASSERT_TRUE(node.start());
  ASSERT_EQ(node.send(sdlc_port("SPR", "SD1", kLeased, 2)).primary, 0);
  // Gathers the copies of both sends, since theirs_got holds those of the latest send alone.
  // Comparing whole vectors then checks the order as well as the contents: the delete has to
  // arrive before the define of the same name.
  std::vector<Bytes> theirs;
  const Bytes del = delete_by_name(0x2045, "SPR");
  const Bytes def = sdlc_port("SPR", "SD1", kLeased, 1);
  ASSERT_EQ(node.send(del).primary, 0);
  theirs.insert(theirs.end(), theirs_got.begin(), theirs_got.end());
  ASSERT_EQ(node.send(def).primary, 0);
  theirs.insert(theirs.end(), theirs_got.begin(), theirs_got.end());
  EXPECT_EQ(theirs, (std::vector<Bytes>{copy_of(del), copy_of(def)}));
  ASSERT_TRUE(node.start());
  const Answer a = list_all(node, 0x2113);
  const unsigned char *e = entry_named(a, "SPR");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e[120], 1) << "primary now";
  // A single section shows that the define replaced the deleted port and did not leave the old
  // role's text beside it.
  EXPECT_EQ(count_of(node.file(), "port SPR\n"), 1u);
}

TEST(SimSdlc, AHandWrittenSwitchedPortSaysItsInboundLimitUntilADefineSaysIt) {
  // HIN states an inbound limit and HOUT leaves it out. The missing line is read as 0, and that
  // difference is what makes one port incoming and the other outgoing.
  Node node = sdlc_node("sdlchand", std::string(kTwoDlcs) +
                                        "port HIN\n    dlc = SD1\n    port_type = switched\n    link_role = secondary\n"
                                        "    activation_limit = 1\n    inbound_limit = 1\n"
                                        "port HOUT\n    dlc = SD2\n    port_type = switched\n    link_role = primary\n"
                                        "    activation_limit = 1\n");
  ASSERT_TRUE(node.start());
  Answer a = list_all(node, 0x2113);
  ASSERT_EQ(a.rc(), 0);
  const unsigned char *in = entry_named(a, "HIN"), *out = entry_named(a, "HOUT");
  ASSERT_NE(in, nullptr);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(in[100], 2);
  EXPECT_EQ(get16(in, 114), 1u);
  EXPECT_EQ(get16(in, 116), 1u) << "switched incoming";
  EXPECT_EQ(in[120], 2);
  EXPECT_EQ(out[100], 2);
  EXPECT_EQ(get16(out, 116), 0u) << "switched outgoing";
  EXPECT_EQ(out[120], 1);
  // The link settings of a new SDLC port (the define's 124-132 at 148-156).
  for (const unsigned char *e : {in, out}) {
    // Neither port's text gives these values, so they are what the node fills in for settings left
    // unsaid. The offsets follow the same shift of 24: verb 124 is read at 148 and verb 131 at
    // 155.
    EXPECT_EQ(get16(e, 148), 30u);
    EXPECT_EQ(get16(e, 150), 10u);
    EXPECT_EQ(get16(e, 152), 10u);
    EXPECT_EQ(e[155], 7) << "I-frame window";
    EXPECT_EQ(get16(e, 156), 7u);
  }
  // A define of the port says its limits from then on.
  ASSERT_EQ(node.send(sdlc_port("HIN", "SD1", kSwitchedOut, 2)).primary, 0);
  // Searching the whole file is enough, because HOUT never had such a line and HIN held the only
  // one.
  EXPECT_EQ(node.file().find("inbound_limit"), std::string::npos);
  ASSERT_TRUE(node.start());
  // Replacing the answer leaves both in and out pointing at old bytes, so HIN is looked up afresh
  // and out is not used again.
  a = list_all(node, 0x2113);
  in = entry_named(a, "HIN");
  ASSERT_NE(in, nullptr);
  // The hand-written 1 must not return after the restart: the switched outgoing define set inbound
  // 0 and outbound 1.
  EXPECT_EQ(get16(in, 116), 0u);
  EXPECT_EQ(get16(in, 118), 1u);
}

}  // namespace
