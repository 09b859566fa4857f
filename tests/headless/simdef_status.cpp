// What a running node reports of its TN3270 SLP advertising and its Mistra
// APPC-over-IP sessions: the server's current load at offset 406 of
// NAP_QUERY_TN3270_SLP, none while the node is stopped; the sessions of
// NAP_QUERY_MISTRA_APPCIP with their state, addresses and ports, in pages,
// only while the node runs and has APPC-over-IP defaults.  Blocks built and
// read by hand at the verbs' offsets.
#include "tests/headless/simdef_test.h"

namespace {
using namespace simdef_test;

std::string status_node(const char *state) {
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
                                {"nodes/nodea.cfg", status_node(state)}});
  EXPECT_TRUE(node.start());
  return node;
}

TEST(SimStatus, TheSlpAnswerCarriesTheServersLoadWhileTheNodeRuns) {
  Node node = started("slp-load", "active");
  Answer before = ask_single(node.ours_target, 0xF0E1, 440);
  EXPECT_EQ(before.rc(), 0);
  EXPECT_EQ(get16(before.block.data(), 406), 0) << "no load reported yet";
  ASSERT_TRUE(nofsim::tn_slp_load("nodea", 42));
  EXPECT_FALSE(nofsim::tn_slp_load("nosuchnode", 1));
  Bytes d = block(408, 0xF0E0);
  d[12] = 1;
  put16(d.data(), 14, 45);
  put16(d.data(), 16, 70);
  put16(d.data(), 18, static_cast<NB_USHORT>(-7));
  EXPECT_EQ(node.send(d).primary, 0);
  Answer a = ask_single(node.ours_target, 0xF0E1, 440);
  EXPECT_EQ(a.rc(), 0);
  EXPECT_EQ(a.block[12], 1);
  EXPECT_EQ(get16(a.block.data(), 14), 45);
  EXPECT_EQ(get16(a.block.data(), 16), 70);
  EXPECT_EQ(static_cast<NB_SHORT>(get16(a.block.data(), 18)), -7);
  EXPECT_EQ(get16(a.block.data(), 406), 42);
  // A stopped server has no load; its settings stay.
  ASSERT_TRUE(nofsim::node_action("nodea", false));
  Answer stopped = ask_single(node.ours_target, 0xF0E1, 440);
  EXPECT_EQ(get16(stopped.block.data(), 406), 0);
  EXPECT_EQ(get16(stopped.block.data(), 14), 45);
}

const KindCase &sessions_query() {
  static KindCase k{};
  k.name = "mistra sessions";
  k.query = 0xFC10;
  k.query_size = 192;
  k.key = {{40, 4, 4}};
  return k;
}

TEST(SimStatus, MistraSessionsAreListedInPagesWithTheirAddressesWhileTheNodeRunsWithDefaults) {
  Node node = started("mistra-sessions", "active");
  ASSERT_TRUE(nofsim::mistra_session("nodea", 7, {{"local_lu", "APPN.LUA"},
                                                  {"partner_lu", "APPN.PEER7"},
                                                  {"state", "9"},
                                                  {"local_address", "10.1.2.3"},
                                                  {"local_port", "397"},
                                                  {"remote_address", "192.168.4.5"},
                                                  {"remote_port", "2050"}}));
  ASSERT_TRUE(nofsim::mistra_session("nodea", 3, {{"local_lu", "APPN.LUA"}, {"partner_lu", "APPN.PEER3"}}));
  ASSERT_TRUE(nofsim::mistra_session("nodea", 12, {{"local_lu", "APPN.LUB"}, {"partner_lu", "APPN.PEER12"},
                                                   {"state", "14"}}));
  EXPECT_FALSE(nofsim::mistra_session("nodea", 5, {{"colour", "red"}}));
  EXPECT_FALSE(nofsim::mistra_session("nosuchnode", 5, {}));
  // No defaults yet: nothing is listed.
  EXPECT_EQ(node.list(sessions_query()).rc(), 0x1B00);
  Bytes d = block(356, 0xFC00);
  d[12] = 2;
  put16(d.data(), 260, 397);
  ASSERT_EQ(node.send(d).primary, 0);
  Answer a = node.list(sessions_query());
  ASSERT_EQ(a.rc(), 0);
  ASSERT_EQ(a.num(), 3);
  std::vector<const unsigned char *> e = a.entries();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(get16(e[0], 0), 124);
  EXPECT_EQ(get32(e[0], 4), 3u) << "by session number";
  EXPECT_EQ(get32(e[1], 4), 7u);
  EXPECT_EQ(get32(e[2], 4), 12u);
  const unsigned char *s = e[1];
  EXPECT_EQ(s[8], 9) << "state";
  EXPECT_EQ(Bytes(s + 9, s + 26), ebc("APPN.LUA", 17));
  EXPECT_EQ(Bytes(s + 26, s + 43), ebc("APPN.PEER7", 17));
  EXPECT_EQ(Bytes(s + 44, s + 49), raw({2, 10, 1, 2, 3}));
  EXPECT_EQ(get16(s, 50), 397);
  EXPECT_EQ(Bytes(s + 52, s + 57), raw({2, 192, 168, 4, 5}));
  EXPECT_EQ(get16(s, 58), 2050);
  EXPECT_EQ(Bytes(e[0] + 44, e[0] + 62), zeros(18)) << "no addresses given: 0.0.0.0";
  EXPECT_EQ(e[2][8], 14);
  // Pages of two: the second page starts after the key of the last entry.
  nofsim::split_pages(0xFC10, 2);
  Answer first = node.list(sessions_query());
  ASSERT_EQ(first.num(), 2);
  unsigned char after[8] = {};
  const NB_ULONG last = 7;
  std::memcpy(after + 4, &last, 4);
  Answer second = node.list(sessions_query(), 0x08, after);
  ASSERT_EQ(second.num(), 1);
  EXPECT_EQ(get32(second.entries()[0], 4), 12u);
  nofsim::split_pages(0xFC10, 0);
  // A session that ends leaves the list; a stopped node lists none.
  ASSERT_TRUE(nofsim::mistra_session_ends("nodea", 3));
  EXPECT_FALSE(nofsim::mistra_session_ends("nodea", 3));
  EXPECT_EQ(node.list(sessions_query()).num(), 2);
  ASSERT_TRUE(nofsim::node_action("nodea", false));
  EXPECT_EQ(node.list(sessions_query()).rc(), 0x1B00);
}

}  // namespace
