// X.25 links in the simulated node software: X.25 ports and link stations
// kept, listed, restarted, copied and deleted like every kind; ports and
// link stations written by hand (the sample's) listed with the specific data
// of a new X.25 port; what a define of an X.25 link station leaves readable
// in the file.  Blocks built by hand at the offsets of the verbs' tables:
//
// NAP_DEFINE_DLC of an X.25 card: 84 bytes and 36 of DLC-specific data; 12
// name, 68 DLC type 1, 82 the data length; from 84 the implementation type
// 15 (16-bit), 88 the card type 49, 92 the adapter number (32-bit each).
// NAP_DEFINE_PORT of an X.25 port: 1420 bytes; 12 name, 20 description, 52
// initially active, 68 DLC, 88 maximum BTU 265, 90 activation limit 64, 714
// and 716 the lengths 192 and 508; from 720 the port-specific data
// (implementation type 15, +49 no call user data match), from 912 the
// link-specific data (implementation type 15, +40 circuit 1, +182 channel 1,
// +190 call user data length 1, +192 0xCB).
// NAP_DEFINE_LS of an X.25 link station: 1016 bytes; 12 name, 20
// description, 68 port, 96 the address length, 98 the remote DTE address as
// characters, 504 the link-specific length 508, from 508 the link-specific
// data (+40 the circuit, +182 the channel).
#include "tests/headless/simdef_test.h"

namespace {
using namespace simdef_test;

Bytes define_x25_dlc(const char *name, unsigned adapter) {
  Bytes b = block(120, 0x2039);
  at(b, 12, loc(name, 8));
  b[68] = 1;
  b[69] = 1;
  at(b, 82, u16(36));
  at(b, 84, u16(15));
  at(b, 88, u32(49));
  at(b, 92, u32(adapter));
  return b;
}

// The link-specific data of a new X.25 port (508 bytes).
Bytes x25_link_data() {
  Bytes l(508, 0);
  at(l, 0, u16(15));
  l[40] = 1;
  at(l, 176, u16(5));
  at(l, 178, u16(3));
  at(l, 180, u16(30));
  at(l, 182, u16(1));
  at(l, 184, u16(1));
  l[186] = 0x41;
  at(l, 190, u16(1));
  l[192] = 0xCB;
  return l;
}

Bytes define_x25_port(const char *name, const char *dlc, const char *description) {
  Bytes b = block(720, 0x2041);
  at(b, 12, loc(name, 8));
  at(b, 20, zloc(description, 32));
  b[52] = 1;
  at(b, 68, loc(dlc, 8));
  b[76] = 2;
  b[77] = 0x80;
  at(b, 88, u16(265));
  at(b, 90, u16(64));
  at(b, 134, u16(265));
  at(b, 714, u16(192));
  at(b, 716, u16(508));
  Bytes port(192, 0);
  at(port, 0, u16(15));
  port[49] = 1;
  port[180] = 1;
  return cat(cat(b, port), x25_link_data());
}

// An SVC (an address) or a PVC (a channel) link station.
Bytes define_x25_ls(const char *name, const char *port, const char *description, const char *dte,
                    unsigned channel = 0) {
  Bytes b = block(508, 0x2040);
  at(b, 12, loc(name, 8));
  at(b, 20, zloc(description, 32));
  at(b, 68, loc(port, 8));
  Bytes link = x25_link_data();
  if (channel == 0) {
    const std::size_t n = std::strlen(dte);
    at(b, 96, u16(static_cast<unsigned>(n)));
    at(b, 98, loc(dte, n));
  } else {
    link[40] = 2;
    at(link, 182, u16(channel));
    link[42] = link[43] = 0;
    at(link, 190, u16(0));
    link[192] = 0;
  }
  at(b, 504, u16(508));
  return cat(b, link);
}

Bytes delete_named(NB_USHORT opcode, const char *name) { return with(block(20, opcode), 12, loc(name, 8)); }

const char *const kTwoX25Cards =
    "dlc XA\n    type = qllc\n    adapter = 0\n"
    "dlc XB\n    type = qllc\n    adapter = 1\n";
const char *const kTwoX25Ports =
    "dlc XA\n    type = qllc\n    adapter = 0\nport P1\n    dlc = XA\n"
    "dlc XB\n    type = qllc\n    adapter = 1\nport P2\n    dlc = XB\n";

void add_rows(std::vector<KindCase> &rows) {
  rows.push_back(
      {"X.25 port", kTwoX25Cards, 0x2113, 56, {{38, 2, 8}},
       define_x25_port("PA", "XA", "First"),
       define_x25_port("PA", "XA", "Changed"),
       define_x25_port("PB", "XB", "Second"),
       {{0, u16(1444), "length: 744, 192 and 508"},
        {2, loc("PA", 8), "name (verb 12)"},
        {13, u8(1), "an X.25 DLC"},
        {44, zloc("First", 32), "description (verb 20)"},
        {92, loc("XA", 8), "DLC (verb 68)"},
        {112, u16(265), "maximum BTU (verb 88)"},
        {114, u16(64), "activation limit (verb 90)"},
        {738, u16(192), "port-specific length (verb 714)"},
        {740, u16(508), "link-specific length (verb 716)"},
        {744, u16(15), "port-specific data (verb 720)"},
        {793, u8(1), "+49: no call user data match"},
        {924, u8(1), "+180"},
        {936, u16(15), "link-specific data (verb 912)"},
        {976, u8(1), "+40: a switched circuit"},
        {1126, u16(1), "+190: call user data length"},
        {1128, u8(0xCB), "+192: call user data"}},
       {{44, zloc("Changed", 32), "description"}},
       {{2, loc("PB", 8), "name"}, {92, loc("XB", 8), "DLC"}, {44, zloc("Second", 32), "description"}},
       "port PA\n", "port PB\n",
       {"    dlc = XA\n", "    description = First\n", "    max_btu = 265\n", "    activation_limit = 64\n"},
       delete_named(0x2045, "PA"),
       delete_named(0x2045, "PB"),
       define_x25_port("PC", "NODLC", "x"),
       {},
       define_x25_port("PA", "XB", "x"),
       delete_named(0x2045, "NOPORT"),
       "",
       {},
       {},
       {},
       delete_named(0x2043, "XA"),
       {},
       {}});
  rows.push_back(
      {"X.25 link station", kTwoX25Ports, 0x210B, 56, {{38, 2, 8}},
       define_x25_ls("LS1", "P1", "First", "123456789012345"),
       define_x25_ls("LS1", "P1", "Changed", "4711"),
       define_x25_ls("LS2", "P1", "Second", "", 4096),
       {{0, u16(1508), "length: the fixed part and 508 bytes of link-specific data"},
        {2, loc("LS1", 8), "name (verb 12)"},
        {14, u8(1), "an X.25 DLC"},
        {512, zloc("First", 32), "description (verb 20)"},
        {560, loc("P1", 8), "port (verb 68)"},
        {588, u16(15), "address length (verb 96)"},
        {590, loc("123456789012345", 15), "the remote DTE address as sent (verb 98)"},
        {996, u32(508), "link-specific length"},
        {1000, u16(15), "link-specific data (verb 508)"},
        {1040, u8(1), "+40: a switched circuit"},
        {1182, u16(1), "+182"},
        {1192, u8(0xCB), "+192: call user data"}},
       {{512, zloc("Changed", 32), "description"}, {588, u16(4), "address length"}, {590, loc("4711", 4), "address"}},
       {{2, loc("LS2", 8), "name"},
        {588, u16(0), "no address"},
        {1040, u8(2), "+40: a permanent circuit"},
        {1182, u16(4096), "+182: the channel"},
        {1190, u16(0), "+190: no call user data"},
        {1192, u8(0), "+192"}},
       "ls LS1\n", "ls LS2\n",
       {"    port = P1\n", "    description = First\n", "    circuit = svc\n", "    remote_dte = 123456789012345\n"},
       delete_named(0x2044, "LS1"),
       delete_named(0x2044, "LS2"),
       define_x25_ls("LS3", "NOPORT", "x", "1"),
       {},
       define_x25_ls("LS1", "P2", "x", "1"),
       delete_named(0x2044, "LS9"),
       "",
       {},
       {},
       {},
       delete_named(0x2045, "P1"),
       {},
       {},
       0x01});
}
const KindRows registered(add_rows);

std::string running_node(const std::string &objects) {
  return "node nodea\n    configured = yes\n    state = active\n    node_type = network\n"
         "    cp_name = APPN.NODEA\n" +
         objects;
}

Node x25_node(const char *name, const std::string &objects) {
  Node node;
  node.dir = make_domain(name, {{"domain.cfg", domain_file(false)},
                                {"sna_net.cfg", "network APPN\nserver nodea\n"},
                                {"nodes/nodea.cfg", running_node(objects)}});
  return node;
}

const unsigned char *entry_named(const Answer &a, const char *name) {
  const Bytes want = loc(name, 8);
  for (const unsigned char *e : a.entries())
    if (std::equal(want.begin(), want.end(), e + 2)) return e;
  return nullptr;
}

// The object's lines in the node's file, up to the next object.
std::string object_text(const std::string &text, const std::string &header) {
  const std::size_t at = text.find(header);
  if (at == std::string::npos) return "";
  std::size_t end = at + header.size();
  while (end < text.size() && (text[end] == ' ' || text[end] == '#')) {
    end = text.find('\n', end);
    if (end == std::string::npos) return text.substr(at);
    ++end;
  }
  return text.substr(at, end - at);
}

// Ports and link stations written by hand, as the sample holds them, are
// listed with the data of a new X.25 port: 192 bytes of port-specific and
// 508 of link-specific data; a switched circuit with its remote DTE address
// as characters, a permanent one with its channel and without packet sizes
// or call user data.
TEST(SimX25, PortsAndLinkStationsWrittenByHandShowTheX25Data) {
  Node node = x25_node("x25hand",
                       "dlc XA\n    type = qllc\n    adapter = 0\n"
                       "dlc XB\n    type = qllc\n    adapter = 1\n"
                       "port P1\n    dlc = XA\n    description = By hand\n"
                       "port P2\n    dlc = XB\n    max_btu = 1024\n    activation_limit = 9\n"
                       "ls SVC1\n    port = P1\n    circuit = svc\n    remote_dte = 31102080014711\n"
                       "ls PVC1\n    port = P1\n    circuit = pvc\n    channel = 12\n"
                       "ls NONE1\n    port = P2\n");
  ASSERT_TRUE(node.start());
  Answer ports = ask(node.ours_target, 0x2113, 56, 0x10, {}, 16384);
  ASSERT_EQ(ports.rc(), 0);
  ASSERT_EQ(ports.num(), 2);
  const unsigned char *p1 = entry_named(ports, "P1");
  ASSERT_NE(p1, nullptr);
  expect_fields(p1, get16(p1, 0),
                {{0, u16(1444), "length: 744, 192 and 508"},
                 {13, u8(1), "an X.25 DLC"},
                 {112, u16(265), "maximum BTU of an X.25 port"},
                 {114, u16(64), "activation limit"},
                 {158, u16(265), "maximum BTU of implicit link stations"},
                 {738, u16(192), "port-specific length"},
                 {740, u16(508), "link-specific length"},
                 {744, u16(15), "implementation type"},
                 {793, u8(1), "+49: no call user data match"},
                 {794, u16(0), "+50: nothing to match"},
                 {924, u8(1), "+180"},
                 {936, u16(15), "link-specific: implementation type"},
                 {976, u8(1), "+40: a switched circuit"},
                 {1112, u16(5), "+176: retry count"},
                 {1114, u16(3), "+178: retry timer"},
                 {1116, u16(30), "+180"},
                 {1118, u16(1), "+182: channel"},
                 {1120, u16(1), "+184"},
                 {1122, u8(0x41), "+186"},
                 {1126, u16(1), "+190: call user data length"},
                 {1128, raw({0xCB, 0}), "+192: call user data"}},
                "P1");
  const unsigned char *p2 = entry_named(ports, "P2");
  ASSERT_NE(p2, nullptr);
  expect_fields(p2, get16(p2, 0), {{112, u16(1024), "its own maximum BTU"}, {114, u16(9), "its own limit"}}, "P2");

  Answer ls = ask(node.ours_target, 0x210B, 56, 0x11, {}, 16384);
  ASSERT_EQ(ls.rc(), 0);
  ASSERT_EQ(ls.num(), 3);
  const unsigned char *svc = entry_named(ls, "SVC1");
  ASSERT_NE(svc, nullptr);
  expect_fields(svc, get16(svc, 0),
                {{0, u16(1508), "length"},
                 {14, u8(1), "an X.25 DLC"},
                 {588, u16(14), "address length"},
                 {590, loc("31102080014711", 14), "the remote DTE address as characters"},
                 {604, u8(0), "nothing after it"},
                 {996, u32(508), "link-specific length"},
                 {1000, u16(15), "the port's link-specific data"},
                 {1040, u8(1), "+40: switched"},
                 {1182, u16(1), "+182"},
                 {1190, u16(1), "+190: the port's call user data"},
                 {1192, u8(0xCB), "+192"}},
                "SVC1");
  const unsigned char *pvc = entry_named(ls, "PVC1");
  ASSERT_NE(pvc, nullptr);
  expect_fields(pvc, get16(pvc, 0),
                {{588, u16(0), "no address"},
                 {1040, u8(2), "+40: permanent"},
                 {1042, raw({0, 0}), "+42, +43: no packet sizes"},
                 {1176, u16(5), "+176: the port's retry count"},
                 {1182, u16(12), "+182: the channel"},
                 {1190, u16(0), "+190: no call user data"},
                 {1192, zeros(128), "+192"}},
                "PVC1");
  const unsigned char *none = entry_named(ls, "NONE1");
  ASSERT_NE(none, nullptr);
  expect_fields(none, get16(none, 0), {{588, u16(0), "no address yet"}, {1040, u8(1), "switched by default"}},
                "NONE1");
}

// A link station of a defined X.25 port takes that port's link-specific
// data; a define leaves the circuit, address and channel readable in the
// file and no LAN address, whatever the address's length; a second station
// of the port with the same DTE address is refused, one written by hand
// included.
TEST(SimX25, DefinesLeaveTheCircuitReadableAndAnAddressInUseIsRefused) {
  Node node = x25_node("x25defs",
                       "dlc XA\n    type = qllc\n    adapter = 0\n"
                       "port P1\n    dlc = XA\n"
                       "ls HAND\n    port = P1\n    circuit = svc\n    remote_dte = 5550001\n");
  ASSERT_TRUE(node.start());
  Bytes port = define_x25_port("P1", "XA", "Defined");
  at(port, 912 + 176, u16(9));  // a retry count of its own
  ASSERT_EQ(node.send(port).primary, 0);
  // A seven-digit address is no MAC address and SAP.
  ASSERT_EQ(node.send(define_x25_ls("SVC7", "P1", "Seven", "1234567")).primary, 0);
  ASSERT_EQ(node.send(define_x25_ls("PVC9", "P1", "Channel", "", 9)).primary, 0);
  const std::string text = node.file();
  const std::string svc = object_text(text, "ls SVC7\n");
  EXPECT_NE(svc.find("    circuit = svc\n"), std::string::npos) << svc;
  EXPECT_NE(svc.find("    remote_dte = 1234567\n"), std::string::npos) << svc;
  EXPECT_EQ(svc.find("remote_mac"), std::string::npos) << svc;
  EXPECT_EQ(svc.find("remote_sap"), std::string::npos) << svc;
  const std::string pvc = object_text(text, "ls PVC9\n");
  EXPECT_NE(pvc.find("    circuit = pvc\n"), std::string::npos) << pvc;
  EXPECT_NE(pvc.find("    channel = 9\n"), std::string::npos) << pvc;
  EXPECT_EQ(pvc.find("remote_dte"), std::string::npos) << pvc;

  // The hand-written station now lists the defined port's link-specific data.
  Answer ls = ask(node.ours_target, 0x210B, 56, 0x11, {}, 16384);
  const unsigned char *hand = entry_named(ls, "HAND");
  ASSERT_NE(hand, nullptr);
  expect_fields(hand, get16(hand, 0),
                {{588, u16(7), "address length"}, {590, loc("5550001", 7), "address"},
                 {1176, u16(9), "+176: the port's own retry count"}},
                "HAND");

  struct Case {
    const char *what;
    Bytes verb;
    NB_USHORT primary;
    NB_ULONG secondary;
  } cases[] = {
      {"the address of a defined station", define_x25_ls("SVC8", "P1", "x", "1234567"), 0x0100, 0x15510000},
      {"the address of a station written by hand", define_x25_ls("SVC8", "P1", "x", "5550001"), 0x0100,
       0x15510000},
      {"another address", define_x25_ls("SVC8", "P1", "x", "5550002"), 0, 0},
      {"a station changing to its own address", define_x25_ls("SVC8", "P1", "again", "5550002"), 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const Codes got = node.send(c.verb);
    EXPECT_EQ(got.primary, c.primary);
    EXPECT_EQ(got.secondary, c.secondary);
  }
  // After a restart the fields and the kept blocks give the same entries.
  Answer before = ask(node.ours_target, 0x210B, 56, 0x11, {}, 16384);
  ASSERT_TRUE(node.start());
  Answer after = ask(node.ours_target, 0x210B, 56, 0x11, {}, 16384);
  ASSERT_EQ(before.num(), after.num());
  std::size_t used = 0;
  for (const unsigned char *e : before.entries()) used += get16(e, 0);
  EXPECT_EQ(Bytes(before.buf.begin(), before.buf.begin() + static_cast<long>(used)),
            Bytes(after.buf.begin(), after.buf.begin() + static_cast<long>(used)));
}

// An X.25 card's DLC is kept whole (120 bytes) and takes one port.
TEST(SimX25, AnX25CardTakesOnePort) {
  Node node = x25_node("x25card", "");
  ASSERT_TRUE(node.start());
  nofsim::clear_received();
  ASSERT_EQ(node.send(define_x25_dlc("XC", 3)).primary, 0);
  ASSERT_EQ(node.send(define_x25_port("PC", "XC", "One")).primary, 0);
  std::vector<std::size_t> sizes;
  for (const nofsim::Received &r : nofsim::received()) sizes.push_back(r.block.size());
  EXPECT_EQ(sizes, (std::vector<std::size_t>{120, 1420}));
  const Codes second = node.send(define_x25_port("PD", "XC", "Two"));
  EXPECT_EQ(second.primary, 0x0100);
  EXPECT_EQ(second.secondary, 0x7FF50000u);
  const std::string dlc = object_text(node.file(), "dlc XC\n");
  EXPECT_NE(dlc.find("    type = qllc\n"), std::string::npos) << dlc;
  EXPECT_NE(dlc.find("    adapter = 3\n"), std::string::npos) << dlc;
  Answer a = ask(node.ours_target, 0x2107, 48, 0x11);
  ASSERT_EQ(a.num(), 1);
  expect_fields(a.entries()[0], get16(a.entries()[0], 0),
                {{0, u16(136), "length: 100 and 36"}, {84, u8(1), "an X.25 DLC (verb 68)"},
                 {100, u16(15), "implementation type (verb 84)"}, {104, u32(49), "card type (verb 88)"},
                 {108, u32(3), "adapter (verb 92)"}},
                "XC");
}

// The sample domain's central node has an X.25 card with a port, an SVC and
// a PVC link station.
TEST(SimX25, TheSampleHasAnX25PortWithAnSvcAndAPvc) {
  // A copy: the node software keeps a lock file beside the files it serves.
  const std::string sample = std::string(XOMB_SOURCE_DIR) + "/sim/";
  std::vector<DomainFile> files;
  for (const char *f : {"VERSION", "domain.cfg", "sna_net.cfg", "nodes/central.cfg", "nodes/branch.cfg",
                        "nodes/spare.cfg", "tpload/central.cfg", "tpload/branch.cfg"})
    files.push_back({f, read_text(sample + f)});
  const std::string dir = make_domain("x25sample", files);
  std::string error;
  ASSERT_TRUE(nofsim::reset(dir, &error)) << error;
  nofsim::set_synchronous(true);
  const NB_ULONG target = connect("central");
  ASSERT_NE(target, 0u);
  Answer ports = ask(target, 0x2113, 56, 0x10, {}, 32768);
  const unsigned char *port = entry_named(ports, "X25P0");
  ASSERT_NE(port, nullptr);
  expect_fields(port, get16(port, 0),
                {{13, u8(1), "an X.25 DLC"}, {92, loc("X25DLC0", 8), "its DLC"}, {738, u16(192), "port-specific"},
                 {740, u16(508), "link-specific"}},
                "X25P0");
  Answer ls = ask(target, 0x210B, 56, 0x11, {}, 32768);
  const unsigned char *svc = entry_named(ls, "X25SVC");
  const unsigned char *pvc = entry_named(ls, "X25PVC");
  ASSERT_NE(svc, nullptr);
  ASSERT_NE(pvc, nullptr);
  EXPECT_EQ(svc[1040], 1) << "switched";
  EXPECT_GT(get16(svc, 588), 0u) << "called by its remote DTE address";
  EXPECT_EQ(pvc[1040], 2) << "permanent";
  EXPECT_EQ(get16(pvc, 1182), 12u) << "its channel";
  EXPECT_EQ(pvc[15], 1) << "active";
}

}  // namespace
