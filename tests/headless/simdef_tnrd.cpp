// The TN redirections the simulated node software keeps: what a define sets
// is what the list answers (before and after a restart), a changed define
// overwrites it, a delete removes it, the other program receives the copies,
// and a client port that an access entry of the same client uses is refused.
// Blocks built by hand at the verbs' offsets.
#include "tests/headless/simdef_test.h"

namespace {
using namespace simdef_test;

const char *kNode =
    "node nodea\n"
    "    configured = yes\n"
    "    state = active\n"
    "    node_type = network\n"
    "    cp_name = APPN.NODEA\n"
    "tn_access 10.2.0.1\n"
    "tn_session 10.2.0.1 23\n"
    "    lu = DISPLAYS\n";

Node started(const char *name) {
  Node node;
  node.dir = make_domain(name, {{"domain.cfg", domain_file(false)},
                                {"sna_net.cfg", "network APPN\nserver nodea\n"},
                                {"nodes/nodea.cfg", kNode}});
  EXPECT_TRUE(node.start());
  return node;
}

void put_text(Bytes &b, std::size_t at, const char *text) { std::memcpy(b.data() + at, text, std::strlen(text)); }
std::string text_at(const unsigned char *p, std::size_t width) {
  std::string s;
  for (std::size_t i = 0; i < width && p[i]; ++i) s += static_cast<char>(p[i]);
  return s;
}

// NAP_DEFINE_TN_REDIRECT (872 bytes) of a client address (or the default
// record, address "") and port.
Bytes define(const char *client, NB_USHORT port, const char *host, NB_USHORT host_port) {
  Bytes b = block(872, 0xF09C);
  put16(b.data(), 12, client[0] ? 0 : 1);
  put_text(b, 15, client);
  put16(b.data(), 272, port);
  put_text(b, 354, "To the lab host");
  b[402] = 2;  // client SSL with client authentication
  b[403] = 1;  // host SSL
  b[404] = 1;  // the host is a host name
  put_text(b, 406, host);
  put16(b.data(), 662, host_port);
  b[664] = 4;
  b[665] = 6;
  return b;
}
Bytes remove(const char *client, NB_USHORT port) {
  Bytes b = block(356, 0xF09D);
  put16(b.data(), 12, client[0] ? 0 : 1);
  put_text(b, 15, client);
  put16(b.data(), 272, port);
  return b;
}

// The node's redirections as the list (0xF09E, 384 bytes) shows them.
std::vector<Bytes> listed(const Node &node) {
  Answer a = ask(node.ours_target, 0xF09E, 384, 0x10);
  EXPECT_EQ(a.rc(), 0);
  std::vector<Bytes> out;
  for (const unsigned char *e : a.entries()) out.emplace_back(e, e + get16(e, 0));
  return out;
}

TEST(SimTnRedirect, ADefineIsListedWithItsSettingsBeforeAndAfterARestart) {
  Node node = started("tn-redirect");
  const Bytes d = define("10.2.0.9", 2323, "lab.example.com", 992);
  Codes c = node.send(d);
  EXPECT_EQ(c.primary, 0);
  ASSERT_EQ(theirs_got.size(), 1u) << "the other program's copy";
  EXPECT_EQ(theirs_got[0], copy_of(d));
  EXPECT_TRUE(ours_got.empty()) << "no copy back to the program that made the change";
  EXPECT_EQ(node.send(define("", 2525, "10.9.0.1", 23)).primary, 0);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "as defined" : "after a restart");
    std::vector<Bytes> l = listed(node);
    ASSERT_EQ(l.size(), 2u);
    // The default record first; the entry is the define block less 8.
    EXPECT_EQ(get16(l[0].data(), 4), 1);
    EXPECT_EQ(get16(l[0].data(), 264), 2525);
    const Bytes &e = l[1];
    ASSERT_EQ(e.size(), 864u);
    EXPECT_EQ(get16(e.data(), 4), 0);
    EXPECT_EQ(e[6], 0);
    EXPECT_EQ(text_at(e.data() + 7, 256), "10.2.0.9");
    EXPECT_EQ(get16(e.data(), 264), 2323);
    EXPECT_EQ(e[266], 0);
    EXPECT_EQ(text_at(e.data() + 346, 32), "To the lab host");
    EXPECT_EQ(e[394], 2);
    EXPECT_EQ(e[395], 1);
    EXPECT_EQ(e[396], 1);
    EXPECT_EQ(text_at(e.data() + 398, 256), "lab.example.com");
    EXPECT_EQ(get16(e.data(), 654), 992);
    EXPECT_EQ(e[656], 4);
    EXPECT_EQ(e[657], 6);
    if (pass == 0) {
      ASSERT_TRUE(node.start());
    }
  }
  EXPECT_NE(node.file().find("tn_redirect 10.2.0.9 2323"), std::string::npos) << node.file();
  EXPECT_NE(node.file().find("host_address = lab.example.com"), std::string::npos) << node.file();
}

TEST(SimTnRedirect, ARedefineOverwritesAndADeleteRemovesItsKeyAlone) {
  Node node = started("tn-redirect-change");
  ASSERT_EQ(node.send(define("10.2.0.9", 2323, "lab.example.com", 992)).primary, 0);
  ASSERT_EQ(node.send(define("10.2.0.9", 2424, "lab.example.com", 992)).primary, 0);
  Bytes changed = define("10.2.0.9", 2323, "10.9.9.9", 23);
  changed[403] = 0;
  changed[665] = 0;
  ASSERT_EQ(node.send(changed).primary, 0);
  std::vector<Bytes> l = listed(node);
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(text_at(l[0].data() + 398, 256), "10.9.9.9");
  EXPECT_EQ(get16(l[0].data(), 654), 23);
  EXPECT_EQ(l[0][395], 0);
  EXPECT_EQ(l[0][657], 0);
  const Bytes del = remove("10.2.0.9", 2323);
  Codes c = node.send(del);
  EXPECT_EQ(c.primary, 0);
  ASSERT_EQ(theirs_got.size(), 1u);
  EXPECT_EQ(theirs_got[0], copy_of(del));
  l = listed(node);
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(get16(l[0].data(), 264), 2424);
  // Gone already: refused, and nothing is copied.
  c = node.send(del);
  EXPECT_EQ(c.primary, 0x0100);
  EXPECT_TRUE(theirs_got.empty());
}

TEST(SimTnRedirect, APortAnAccessEntryOfTheClientUsesIsRefused) {
  Node node = started("tn-redirect-clash");
  Codes c = node.send(define("10.2.0.1", 23, "10.9.0.1", 23));
  EXPECT_EQ(c.primary, 0x0100);
  EXPECT_EQ(c.secondary, 0x69FF0000u);
  EXPECT_TRUE(theirs_got.empty());
  EXPECT_TRUE(listed(node).empty());
  // The same port for another client, and another port of this client, pass.
  EXPECT_EQ(node.send(define("10.2.0.2", 23, "10.9.0.1", 23)).primary, 0);
  EXPECT_EQ(node.send(define("10.2.0.1", 24, "10.9.0.1", 23)).primary, 0);
  EXPECT_EQ(listed(node).size(), 2u);
}

}  // namespace
