// The node-wide TN3270 settings the simulated node software keeps: what a
// define sets is what the queries answer, before and after a restart; SSL
// and LDAP and express logon change only while the node is stopped; the LDAP
// password is kept in a file of mode 0600 and never in the kept definition;
// the other program receives the copies.  Blocks built by hand at the verbs'
// offsets.
#include <cctype>

#include "tests/headless/simdef_test.h"

namespace {
using namespace simdef_test;

std::string tn_node(const char *state) {
  return std::string("node nodea\n"
                     "    configured = yes\n"
                     "    state = ") +
         state +
         "\n"
         "    node_type = network\n"
         "    cp_name = APPN.NODEA\n";
}

Node started(const char *name, const char *state) {
  Node node;
  node.dir = make_domain(name, {{"domain.cfg", domain_file(false)},
                                {"sna_net.cfg", "network APPN\nserver nodea\n"},
                                {"nodes/nodea.cfg", tn_node(state)}});
  EXPECT_TRUE(node.start());
  return node;
}

void put_text(Bytes &b, std::size_t at, const char *text) {
  std::memcpy(b.data() + at, text, std::strlen(text));
}
std::string text_at(const unsigned char *p, std::size_t width) {
  std::string s;
  for (std::size_t i = 0; i < width && p[i]; ++i) s += static_cast<char>(p[i]);
  return s;
}

TEST(SimTnSettings, TheDefaultsAnswerWhatWasDefinedBeforeAndAfterARestart) {
  Node node = started("tn-defaults", "active");
  Bytes d = block(52, 0xF098);
  put16(d.data(), 12, 1);        // force responses
  put16(d.data(), 14, 2);        // timing mark
  put32(d.data(), 16, 123456);   // the interval
  Codes c = node.send(d);
  EXPECT_EQ(c.primary, 0);
  ASSERT_EQ(theirs_got.size(), 1u);
  EXPECT_EQ(theirs_got[0], copy_of(d));
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "as defined" : "after a restart");
    Answer a = ask_single(node.ours_target, 0xF099, 52);
    EXPECT_EQ(a.rc(), 0);
    EXPECT_EQ(get16(a.block.data(), 12), 1);
    EXPECT_EQ(get16(a.block.data(), 14), 2);
    EXPECT_EQ(get32(a.block.data(), 16), 123456u);
    if (pass == 0) {
      ASSERT_TRUE(node.start());
    }
  }
  EXPECT_NE(node.file().find("keepalive = timing_mark"), std::string::npos);
}

TEST(SimTnSettings, SslAndExpressLogonAreRefusedWhileTheNodeRuns) {
  Node node = started("tn-running", "active");
  Bytes ssl = block(1682, 0xF09A);
  ssl[14] = 1;
  Bytes exl = block(304, 0xF08E);
  exl[270] = 1;
  for (const Bytes *b : {&ssl, &exl}) {
    Codes c = node.send(*b);
    EXPECT_EQ(c.primary, 0x0200);
    EXPECT_TRUE(theirs_got.empty());
  }
  EXPECT_EQ(node.file().find("tn_ssl_ldap"), std::string::npos);
  EXPECT_EQ(node.file().find("tn_express_logon"), std::string::npos);
}

TEST(SimTnSettings, TheLdapPasswordIsKeptInAFileOfModeSixHundredAndNeverInTheDefinition) {
  Node node = started("tn-ssl", "stopped");
  const char kPassword[] = "Sesame-42!";
  Bytes ssl = block(1682, 0xF09A);
  ssl[14] = 1;
  put_text(ssl, 16, "ldap.example.com");
  put16(ssl.data(), 272, 636);
  put_text(ssl, 274, "cn=admin");
  put_text(ssl, 1298, kPassword);
  Codes c = node.send(ssl);
  ASSERT_EQ(c.primary, 0);
  EXPECT_EQ(node.mode(), Node::written(0600));
  const std::string file = node.file();
  EXPECT_EQ(count_of(file, kPassword), 1u) << "only its own field";
  EXPECT_EQ(file.find(hex_of(Bytes(kPassword, kPassword + std::strlen(kPassword)))), std::string::npos);
  std::string upper = hex_of(Bytes(kPassword, kPassword + std::strlen(kPassword)));
  for (char &ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_EQ(file.find(upper), std::string::npos);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "as defined" : "after a restart");
    Answer a = ask(node.ours_target, 0xF09B, 40, 0x10);
    ASSERT_EQ(a.rc(), 0);
    ASSERT_EQ(a.num(), 1);
    const unsigned char *e = a.entries()[0];
    EXPECT_EQ(e[2], 1);
    EXPECT_EQ(text_at(e + 4, 256), "ldap.example.com");
    EXPECT_EQ(get16(e, 260), 636);
    EXPECT_EQ(text_at(e + 262, 1024), "cn=admin");
    EXPECT_EQ(text_at(e + 1286, 128), kPassword);
    if (pass == 0) {
      ASSERT_TRUE(node.start());
    }
  }
  // Express logon on the stopped node, and its answer after a restart.
  Bytes exl = block(304, 0xF08E);
  put_text(exl, 12, "dcas.example.com");
  put16(exl.data(), 268, 9443);
  exl[270] = 1;
  ASSERT_EQ(node.send(exl).primary, 0);
  ASSERT_TRUE(node.start());
  Answer x = ask_single(node.ours_target, 0xF08F, 304);
  EXPECT_EQ(x.rc(), 0);
  EXPECT_EQ(text_at(x.block.data() + 12, 256), "dcas.example.com");
  EXPECT_EQ(get16(x.block.data(), 268), 9443);
  EXPECT_EQ(x.block[270], 1);
}

}  // namespace
