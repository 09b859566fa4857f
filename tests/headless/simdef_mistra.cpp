// The node-wide settings that reach the other programs: the Mistra
// APPC-over-IP defaults the simulated node software keeps (what a define
// sets is what the query answers, the settings no field names included,
// before and after a restart; a delete removes them), and the copies of the
// TN3270 and Mistra settings verbs that go to the sinks of the program that
// did not send them, either way.  Blocks built by hand at the verbs' offsets.
#include "tests/headless/simdef_test.h"

namespace {
using namespace simdef_test;

Node started(const char *name, const char *state) {
  Node node;
  node.dir = make_domain(name, {{"domain.cfg", domain_file(false)},
                                {"sna_net.cfg", "network APPN\nserver nodea\n"},
                                {"nodes/nodea.cfg", std::string("node nodea\n"
                                                                "    configured = yes\n"
                                                                "    state = ") +
                                                        state +
                                                        "\n"
                                                        "    node_type = network\n"
                                                        "    cp_name = APPN.NODEA\n"}});
  EXPECT_TRUE(node.start());
  return node;
}

void put_text(Bytes &b, std::size_t at, const char *text) { std::memcpy(b.data() + at, text, std::strlen(text)); }
std::string text_at(const unsigned char *p, std::size_t width) {
  std::string s;
  for (std::size_t i = 0; i < width && p[i]; ++i) s += static_cast<char>(p[i]);
  return s;
}

// NAP_DEFINE_MISTRA_APPCIP_DEFAULTS: 356 bytes, 0xFC00; the block at 12:
// routing 12, suffix 13 (238), settings 252 and 256, port 260, settings 264,
// 268 and 272, description 276 (32), carried 308 to 355.
Bytes mistra_define() {
  Bytes d = block(356, 0xFC00);
  d[12] = 3;
  put_text(d, 13, "ip.example.com");
  put32(d.data(), 252, 301);
  put32(d.data(), 256, 31);
  put16(d.data(), 260, 2500);
  put32(d.data(), 264, 32);
  put32(d.data(), 268, 4);
  put32(d.data(), 272, 61);
  put_text(d, 276, "Branch");
  for (std::size_t i = 308; i < 356; ++i) d[i] = static_cast<unsigned char>(i & 0x7F);
  return d;
}

TEST(SimMistraDefaults, TheQueryAnswersWhatWasDefinedBeforeAndAfterARestartAndADeleteRemovesIt) {
  Node node = started("mistra-defaults", "active");
  // None yet: 0x0200 and nothing to read.
  EXPECT_EQ(get16(ask_single(node.ours_target, 0xFC02, 388).block.data(), 4), 0x0200);
  const Bytes d = mistra_define();
  Codes c = node.send(d);
  ASSERT_EQ(c.primary, 0);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "as defined" : "after a restart");
    // NAP_QUERY_MISTRA_APPCIP_DEFAULTS: 388 bytes, the block at 44.
    Answer a = ask_single(node.ours_target, 0xFC02, 388);
    ASSERT_EQ(a.rc(), 0);
    const unsigned char *q = a.block.data();
    EXPECT_EQ(q[44], 3);
    EXPECT_EQ(text_at(q + 45, 238), "ip.example.com");
    EXPECT_EQ(get32(q, 284), 301u);
    EXPECT_EQ(get32(q, 288), 31u);
    EXPECT_EQ(get16(q, 292), 2500);
    EXPECT_EQ(get32(q, 296), 32u);
    EXPECT_EQ(get32(q, 300), 4u);
    EXPECT_EQ(get32(q, 304), 61u);
    EXPECT_EQ(text_at(q + 308, 32), "Branch");
    for (std::size_t i = 340; i < 388; ++i) EXPECT_EQ(q[i], (i - 32) & 0x7F) << "carried byte " << i;
    if (pass == 0) {
      ASSERT_TRUE(node.start());
    }
  }
  const std::string file = node.file();
  EXPECT_NE(file.find("routing = tcpip_then_sna"), std::string::npos) << file;
  EXPECT_NE(file.find("domain_suffix = ip.example.com"), std::string::npos) << file;
  EXPECT_NE(file.find("port = 2500"), std::string::npos) << file;
  // The delete (12 bytes, the opcode only) removes them, also across a restart.
  Bytes del = block(12, 0xFC01);
  ASSERT_EQ(node.send(del).primary, 0);
  ASSERT_EQ(theirs_got.size(), 1u);
  EXPECT_EQ(theirs_got[0], copy_of(del));
  EXPECT_EQ(get16(ask_single(node.ours_target, 0xFC02, 388).block.data(), 4), 0x0200);
  ASSERT_TRUE(node.start());
  EXPECT_EQ(get16(ask_single(node.ours_target, 0xFC02, 388).block.data(), 4), 0x0200);
  EXPECT_EQ(node.file().find("mistra_defaults"), std::string::npos);
}

// Every settings define reaches the other program's sink as it was sent, and
// not the sink of the program that sent it; another administrator's define
// reaches ours.
TEST(SimNodeWideSettings, EachDefineReachesTheOtherProgramsSinkOnly) {
  Node node = started("settings-sinks", "stopped");
  Bytes defaults = block(52, 0xF098);
  put16(defaults.data(), 14, 1);
  put32(defaults.data(), 16, 90);
  Bytes exl = block(304, 0xF08E);
  put_text(exl, 12, "dcas.example.com");
  put16(exl.data(), 268, 8443);
  exl[270] = 1;
  Bytes slp = block(408, 0xF0E0);
  slp[12] = 1;
  put16(slp.data(), 14, 120);
  Bytes ssl = block(1682, 0xF09A);
  ssl[14] = 1;
  put_text(ssl, 16, "ldap.example.com");
  put16(ssl.data(), 272, 389);
  put_text(ssl, 274, "cn=admin");
  const Bytes mistra = mistra_define();
  struct Case {
    const char *name;
    const Bytes *verb;
  } cases[] = {{"TN3270 defaults", &defaults}, {"express logon", &exl}, {"SLP", &slp},
               {"SSL and LDAP", &ssl},         {"APPC over IP", &mistra}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Codes sent = node.send(*c.verb);
    EXPECT_EQ(sent.primary, 0);
    EXPECT_TRUE(ours_got.empty()) << "not to the sender's own sink";
    ASSERT_EQ(theirs_got.size(), 1u);
    EXPECT_EQ(theirs_got[0], copy_of(*c.verb));
    Codes other = node.from_other(*c.verb);
    EXPECT_EQ(other.primary, 0);
    ASSERT_EQ(ours_got.size(), 1u) << "another administrator's define reaches our sink";
    EXPECT_EQ(ours_got[0], copy_of(*c.verb));
  }
  // Refused while the node runs (SSL and LDAP, express logon): no copy anywhere.
  copy_length = 0;  // the copies of init node are not looked at
  ASSERT_TRUE(nofsim::node_action("nodea", true));
  pump_idle(200);
  ours_got.clear();
  theirs_got.clear();
  for (const Bytes *b : {&ssl, &exl}) {
    EXPECT_EQ(node.send(*b).primary, 0x0200);
    EXPECT_TRUE(theirs_got.empty());
    EXPECT_TRUE(ours_got.empty());
  }
}

}  // namespace
