// The LU 0 to 3 list of a PU paged while its LUs change: each page starts
// after the key the request names in the list as it stands then (an LU
// defined before that key is not listed, one defined after it is, a deleted
// one is gone), only the PU's own LUs are listed, in name order, with the
// PU's state, and a restart lists what the file holds.  Blocks are built and
// read at the verbs' offsets.
#include "tests/headless/simdef_test.h"

namespace {
using namespace simdef_test;

constexpr NB_USHORT kQueryLu03 = 0x211C;

std::string paged_node() {
  return "node nodea\n"
         "    configured = yes\n"
         "    state = active\n"
         "    node_type = network\n"
         "    cp_name = APPN.NODEA\n"
         "internal_pu IPU1\n"
         "    state = active\n"
         "internal_pu IPU2\n"
         "    state = active\n"
         "lu03 LUI\n    pu = IPU1\n    number = 9\n    state = active\n"
         "lu03 LUC\n    pu = IPU1\n    number = 3\n    state = active\n"
         "lu03 LUF\n    pu = IPU2\n    number = 6\n    state = active\n"
         "lu03 LUG\n    pu = IPU1\n    number = 7\n    state = active\n"
         "lu03 LUA\n    pu = IPU1\n    number = 1\n    state = active\n"
         "lu03 LUE\n    pu = IPU1\n    number = 5\n    state = active\n";
}

std::string name_of(const unsigned char *entry) {
  Bytes name(entry + 2, entry + 10);
  nba_ebcdic_to_local(name.data(), 8);
  std::string s(name.begin(), name.end());
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// One page of IPU1's LUs, two entries a page: the first, or the first after key.
struct Page {
  std::vector<std::string> names;
  std::vector<Bytes> entries;
  NB_USHORT total = 0;
  NB_USHORT rc = 0xFFFF;
};
Page page_of(Node &node, const char *after) {
  Answer a = ask(node.ours_target, kQueryLu03, 56, after ? 0x08 : 0x10, [after](unsigned char *b) {
    std::memcpy(b + 38, ebc("IPU1", 8).data(), 8);
    if (after) std::memcpy(b + 46, ebc(after, 8).data(), 8);
  }, 2 * 632);
  Page p;
  p.rc = a.rc();
  p.total = a.total();
  for (const unsigned char *e : a.entries()) {
    p.names.push_back(name_of(e));
    p.entries.emplace_back(e, e + 632);
  }
  return p;
}

// NAP_DEFINE_LU_0_TO_3 of IPU1, a display of model 2, and NAP_DELETE_LU_0_TO_3.
Bytes define_lu(const char *name, unsigned nau) {
  Bytes b = block(136, 0x5000);
  at(b, 12, ebc(name, 8));
  at(b, 68, u8(nau));
  at(b, 77, ebc("IPU1", 8));
  at(b, 85, u8(2));
  at(b, 86, u8(2));
  return b;
}
Bytes delete_lu(const char *name) {
  Bytes b = block(20, 0x5002);
  at(b, 12, ebc(name, 8));
  return b;
}

TEST(SimLu03Pages, EachPageStartsAfterItsKeyInTheListAsItStandsThen) {
  Node node;
  node.dir = make_domain("lu03-pages", {{"domain.cfg", domain_file(false)},
                                        {"sna_net.cfg", "network APPN\nserver nodea\n"},
                                        {"nodes/nodea.cfg", paged_node()}});
  ASSERT_TRUE(node.start());

  Page first = page_of(node, nullptr);
  EXPECT_EQ(first.rc, 0);
  EXPECT_EQ(first.names, (std::vector<std::string>{"LUA", "LUC"}));
  EXPECT_EQ(first.total, 5) << "IPU1's LUs only";
  for (const Bytes &e : first.entries) {
    EXPECT_EQ(Bytes(e.begin() + 573, e.begin() + 581), ebc("IPU1", 8));
    EXPECT_EQ(e[12], 1) << "SSCP session active: the PU is active";
  }

  // Between two pages: one LU defined before the key, one after it, one deleted.
  ASSERT_EQ(node.send(define_lu("LUB", 2)).primary, 0);
  ASSERT_EQ(node.send(define_lu("LUD", 4)).primary, 0);
  ASSERT_EQ(node.send(delete_lu("LUG")).primary, 0);

  Page second = page_of(node, "LUC");
  EXPECT_EQ(second.names, (std::vector<std::string>{"LUD", "LUE"}));
  EXPECT_EQ(second.total, 3) << "LUD, LUE and LUI from the key on";
  ASSERT_EQ(second.entries.size(), 2u);
  EXPECT_EQ(second.entries[0][564], 4) << "the defined LU's number";
  EXPECT_EQ(second.entries[1][564], 5);
  Page third = page_of(node, "LUE");
  EXPECT_EQ(third.names, (std::vector<std::string>{"LUI"}));
  EXPECT_EQ(third.total, 1);
  Page past = page_of(node, "LUI");
  EXPECT_EQ(past.rc, 0);
  EXPECT_TRUE(past.names.empty());
  EXPECT_EQ(past.total, 0);
  // A key between two names starts at the next one.
  EXPECT_EQ(page_of(node, "LUBB").names, (std::vector<std::string>{"LUC", "LUD"}));

  // After a restart the file holds the same list.
  ASSERT_TRUE(node.start());
  std::vector<std::string> all;
  const char *after = nullptr;
  std::string last;
  for (int pages = 0; pages < 10; ++pages) {
    Page p = page_of(node, after);
    ASSERT_EQ(p.rc, 0);
    if (p.names.empty()) break;
    all.insert(all.end(), p.names.begin(), p.names.end());
    last = p.names.back();
    after = last.c_str();
  }
  EXPECT_EQ(all, (std::vector<std::string>{"LUA", "LUB", "LUC", "LUD", "LUE", "LUI"}));
}

}  // namespace
