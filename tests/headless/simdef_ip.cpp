// IP DLCs, ports and link stations in the simulated node software: kept
// whole (the DLC's UDP ports, the port's interface and implicit link station
// data, the link station's remote host) across a restart and copied to the
// other program; a second IP DLC on an adapter only with other UDP ports; a
// second link station of an IP port only with another remote host.  Blocks
// built by hand at the offsets of NAP_DEFINE_DLC (136 bytes for IP),
// NAP_DEFINE_PORT (1104) and NAP_DEFINE_LS (808).
#include "tests/headless/simdef_test.h"

namespace {
using namespace simdef_test;

constexpr unsigned kDefaultUdp[5] = {12000, 12001, 12002, 12003, 12004};

// NAP_DEFINE_DLC: 68 DLC type 15, 69, 70 variant, 82 the specific data's
// length (52), 84 implementation type 20, 88 card type 62, 92 adapter, 120
// the five UDP ports, 130 to 134 their priorities.
Bytes define_ip_dlc(const char *name, unsigned adapter, const unsigned (&udp)[5]) {
  Bytes b = block(136, 0x2039);
  at(b, 12, loc(name, 8));
  at(b, 68, raw({15, 1, 4}));
  at(b, 82, u16(52));
  at(b, 84, u16(20));
  at(b, 88, u32(62));
  at(b, 92, u32(adapter));
  for (unsigned i = 0; i < 5; ++i) at(b, 120 + 2 * i, u16(udp[i]));
  at(b, 130, raw({6, 6, 4, 2, 1}));
  return b;
}

// NAP_DEFINE_PORT: 12 name, 20 description, 52 initially active, 68 DLC,
// 76 port type 4, 88 maximum BTU, the two address blocks at 136 and 414
// (1, 274, then 4 and the version), 714 and 716 the lengths 84 and 300, the
// port-specific data from 720 (the interface at +36), the implicit link
// station data from 804.
Bytes define_ip_port(const char *name, const char *dlc, unsigned char version, const char *interface_name) {
  Bytes b = block(1104, 0x2041);
  at(b, 12, loc(name, 8));
  at(b, 20, zloc("IP port", 32));
  at(b, 52, u8(1));
  at(b, 68, loc(dlc, 8));
  at(b, 76, raw({4, 128}));
  at(b, 88, u16(1500));
  at(b, 90, u16(4096));
  for (std::size_t a : {136, 414}) {
    at(b, a, u16(1));
    at(b, a + 2, u16(274));
    at(b, a + 4, raw({4, version}));
  }
  at(b, 697, u8(160));
  at(b, 714, u16(84));
  at(b, 716, u16(300));
  at(b, 720, u16(20));
  at(b, 724, u32(62));
  at(b, 756, zloc(interface_name, 45));
  at(b, 804, u16(20));
  at(b, 808, u32(62));
  at(b, 840, u16(300));
  at(b, 842, u16(10000));
  at(b, 844, u16(10));
  at(b, 846, u16(10000));
  return b;
}

// NAP_DEFINE_LS: 12 name, 68 port, 94 1, 96 address length 274, 98 4 and
// 99 the version, 428 HPR, 504 the link data's length 300, from 508 the IP
// link station data (the remote host from +45 to the block's end).
Bytes define_ip_ls(const char *name, const char *port, const std::string &host) {
  Bytes b = block(808, 0x2040);
  at(b, 12, loc(name, 8));
  at(b, 68, loc(port, 8));
  at(b, 94, u16(1));
  at(b, 96, u16(274));
  at(b, 98, raw({4, 0x60}));
  at(b, 428, u8(1));
  at(b, 466, u16(1500));
  at(b, 504, u16(300));
  at(b, 508, u16(20));
  at(b, 512, u32(62));
  at(b, 546, u16(10000));
  at(b, 548, u16(10));
  at(b, 550, u16(10000));
  at(b, 553, Bytes(host.begin(), host.end()));
  return b;
}

std::string long_host() {
  std::string s;
  for (int i = 0; i < 255; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

Node ip_node(const char *name, const std::string &objects) {
  Node node;
  node.dir = make_domain(name, {{"domain.cfg", domain_file(false)},
                                {"sna_net.cfg", "network APPN\nserver nodea\n"},
                                {"nodes/nodea.cfg", "node nodea\n    configured = yes\n    state = active\n"
                                                    "    node_type = network\n    cp_name = APPN.NODEA\n" +
                                                        objects}});
  return node;
}

TEST(SimIpLinks, DlcPortAndLinkStationAreKeptWholeAcrossARestartAndCopied) {
  Node node = ip_node("ipkept", "");
  ASSERT_TRUE(node.start());
  const unsigned udp[5] = {12100, 12101, 12102, 12103, 12104};
  const std::string host = long_host();
  const Bytes verbs[] = {define_ip_dlc("IPD0", 0, udp), define_ip_port("IPP0", "IPD0", 0x60, "eth0"),
                         define_ip_ls("IPLS0", "IPP0", host)};
  for (const Bytes &v : verbs) {
    const Codes c = node.send(v);
    EXPECT_EQ(c.primary, 0) << get16(v.data(), 0);
    ASSERT_EQ(theirs_got.size(), 1u);
    EXPECT_EQ(theirs_got[0], copy_of(v)) << "the other program gets the whole block";
  }
  const std::string text = node.file();
  const std::size_t dlc_at = text.find("dlc IPD0\n");
  ASSERT_NE(dlc_at, std::string::npos) << text;
  EXPECT_EQ(text.find("    type = ip\n", dlc_at), text.find("    type = ", dlc_at)) << text;
  ASSERT_TRUE(node.start());
  // The DLC's detail entry: verb n at entry n + 16.
  Answer dlcs = ask(node.ours_target, 0x2107, 48, 0x11);
  ASSERT_EQ(dlcs.num(), 1);
  const unsigned char *d = dlcs.entries()[0];
  expect_fields(d, get16(d, 0),
                {{0, u16(152), "length: 100 and 52"},
                 {84, u8(15), "IP (verb 68)"},
                 {100, u16(20), "implementation type (verb 84)"},
                 {136, u16(12100), "LLC UDP port (verb 120)"},
                 {138, u16(12101), "network"},
                 {140, u16(12102), "high"},
                 {142, u16(12103), "medium"},
                 {144, u16(12104), "low (verb 128)"},
                 {146, raw({6, 6, 4, 2, 1}), "priorities (verb 130)"}},
                "the IP DLC after a restart");
  // The port's entry: verb n at entry n + 24, its specific data from 744.
  Answer ports = ask(node.ours_target, 0x2113, 56, 0x11);
  ASSERT_EQ(ports.num(), 1);
  const unsigned char *p = ports.entries()[0];
  expect_fields(p, get16(p, 0),
                {{0, u16(1128), "length: 744, 84 and 300"},
                 {13, u8(15), "its DLC's type"},
                 {164, raw({4, 0x60}), "address: IPv6 (verb 140)"},
                 {442, raw({4, 0x60}), "second address block (verb 418)"},
                 {738, u16(84), "port-specific length"},
                 {740, u16(300), "link-specific length"},
                 {744, u16(20), "port-specific data (verb 720)"},
                 {780, zloc("eth0", 45), "interface (verb 756)"},
                 {828, u16(20), "implicit link station data (verb 804)"},
                 {864, u16(300), "its +36 (verb 840)"},
                 {866, u16(10000), "ACK timeout (verb 842)"}},
                "the IP port after a restart");
  // The link station's entry: the link data from 1000, the host to its end.
  Answer links = ask(node.ours_target, 0x210B, 56, 0x11);
  ASSERT_EQ(links.num(), 1);
  const unsigned char *l = links.entries()[0];
  ASSERT_EQ(get16(l, 0), 1300u) << "1000 and 300";
  expect_fields(l, 1300,
                {{14, u8(15), "the port's DLC type"},
                 {588, u16(274), "address length (verb 96)"},
                 {590, raw({4, 0x60}), "IPv6 (verb 98)"},
                 {996, u32(300), "link data length"},
                 {1000, u16(20), "link data (verb 508)"},
                 {1045, Bytes(host.begin(), host.end()), "the 255-character host (verb 553 to 807)"}},
                "the IP link station after a restart");
  remove_tree(node.dir);
}

TEST(SimIpLinks, IpDlcsOfOneAdapterAreToldApartByTheirUdpPorts) {
  // A DLC written by hand has the default ports.
  Node node = ip_node("ipadapter", "dlc IPH\n    type = ip\n    adapter = 0\n");
  ASSERT_TRUE(node.start());
  const unsigned other[5] = {13000, 12001, 12002, 12003, 12004};
  const unsigned low[5] = {12000, 12001, 12002, 12003, 14004};
  struct Case {
    const char *what;
    Bytes verb;
    NB_USHORT primary;
    NB_ULONG secondary;
  } cases[] = {
      {"the hand-written DLC's adapter and ports", define_ip_dlc("IPA", 0, kDefaultUdp), 0x0100, 0x7FF60000},
      {"other UDP ports on that adapter", define_ip_dlc("IPA", 0, other), 0, 0},
      {"the ports of the DLC just defined", define_ip_dlc("IPB", 0, other), 0x0100, 0x7FF60000},
      {"its ports changed in the last place", define_ip_dlc("IPB", 0, low), 0, 0},
      {"the default ports on another adapter", define_ip_dlc("IPC", 1, kDefaultUdp), 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = node.file();
    const Codes got = node.send(c.verb);
    EXPECT_EQ(got.primary, c.primary);
    EXPECT_EQ(got.secondary, c.secondary);
    if (c.primary != 0) {
      EXPECT_EQ(node.file(), before) << "a refused define changes nothing";
    }
  }
  ASSERT_TRUE(node.start());
  EXPECT_EQ(ask(node.ours_target, 0x2107, 48, 0x10).num(), 4) << "IPA, IPB, IPC and IPH";
  remove_tree(node.dir);
}

TEST(SimIpLinks, TheLinkStationsOfAnIpPortAreToldApartByTheirRemoteHosts) {
  Node node = ip_node("iphosts", "");
  ASSERT_TRUE(node.start());
  ASSERT_EQ(node.send(define_ip_dlc("IPD0", 0, kDefaultUdp)).primary, 0);
  ASSERT_EQ(node.send(define_ip_port("IPP0", "IPD0", 0x60, "eth0")).primary, 0);
  ASSERT_EQ(node.send(define_ip_ls("IPLS1", "IPP0", "one.example")).primary, 0);
  // The same address bytes (only the version), another host: taken.
  EXPECT_EQ(node.send(define_ip_ls("IPLS2", "IPP0", "two.example")).primary, 0);
  // Changed, it keeps its own host.
  EXPECT_EQ(node.send(define_ip_ls("IPLS1", "IPP0", "one.example")).primary, 0);
  const std::string before = node.file();
  const Codes c = node.send(define_ip_ls("IPLS3", "IPP0", "two.example"));
  EXPECT_EQ(c.primary, 0x0200);
  EXPECT_EQ(c.secondary, 0x03100000u) << "another link station's host";
  EXPECT_EQ(node.file(), before);
  remove_tree(node.dir);
}

}  // namespace
