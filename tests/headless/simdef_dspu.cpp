// DSPU templates in the simulated node software: the LU ranges a node
// refuses (a range that does not run upwards within 1 to 255, two ranges
// that share an LU), and the ranges kept in order of their first LU across
// a restart.  Blocks built by hand at the offsets of NAP_DEFINE_DSPU_TEMPLATE
// (84 bytes, then 20 per range: first 0, last 1, flags 2 and 3, host LU 12).
#include "tests/headless/simdef_test.h"

namespace {
using namespace simdef_test;

struct Range {
  unsigned first, last;
  const char *host;
};

Bytes define_template(const char *name, const std::vector<Range> &ranges) {
  Bytes b = block(84, 0x500A);
  at(b, 12, loc(name, 8));
  at(b, 82, u16(static_cast<unsigned>(ranges.size())));
  for (const Range &r : ranges) {
    Bytes one(20, 0);
    one[0] = static_cast<unsigned char>(r.first);
    one[1] = static_cast<unsigned char>(r.last);
    at(one, 12, ebc(r.host, 8));
    b = cat(b, one);
  }
  return b;
}

TEST(SimDspuTemplates, RangesThatRunDownwardsOrShareAnLuAreRefused) {
  Node node;
  node.dir = make_domain("dspuranges", {{"domain.cfg", domain_file(false)},
                                        {"sna_net.cfg", "network APPN\nserver nodea\n"},
                                        {"nodes/nodea.cfg", "node nodea\n    configured = yes\n    state = active\n"
                                                            "    node_type = network\n    cp_name = APPN.NODEA\n"}});
  ASSERT_TRUE(node.start());
  struct Case {
    const char *what;
    Bytes verb;
    NB_USHORT primary;
    NB_ULONG secondary;
  } cases[] = {
      {"first LU 0", define_template("T1", {{0, 5, "POOLA"}}), 0x0100, 0x15580000},
      {"last below first", define_template("T1", {{9, 8, "POOLA"}}), 0x0100, 0x15580000},
      {"2-10 and 10-20 share LU 10", define_template("T1", {{2, 10, "POOLA"}, {10, 20, "POOLB"}}), 0x0100,
       0x15590000},
      {"30-40 over 32-35", define_template("T1", {{32, 35, "POOLA"}, {30, 40, "POOLB"}}), 0x0100, 0x15590000},
      {"2-10 and 11-20", define_template("T1", {{11, 20, "POOLB"}, {2, 10, "POOLA"}}), 0, 0},
      {"a single LU at 255", define_template("T2", {{255, 255, "POOLA"}}), 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = node.file();
    const Codes got = node.send(c.verb);
    EXPECT_EQ(got.primary, c.primary);
    EXPECT_EQ(got.secondary, c.secondary);
    if (c.primary != 0) {
      EXPECT_EQ(node.file(), before) << "a refused define changes nothing";
      EXPECT_TRUE(theirs_got.empty()) << "and reaches no other program";
    } else {
      EXPECT_EQ(theirs_got.size(), 1u) << "an accepted one reaches the other program";
    }
  }
  // The accepted ranges are kept by first LU and survive a restart.
  ASSERT_TRUE(node.start());
  const std::string text = node.file();
  const std::size_t two = text.find("dspu_range T1 2\n"), eleven = text.find("dspu_range T1 11\n");
  ASSERT_NE(two, std::string::npos) << text;
  ASSERT_NE(eleven, std::string::npos) << text;
  EXPECT_NE(text.find("    last = 10\n", two), std::string::npos);
  EXPECT_NE(text.find("dspu_range T2 255\n"), std::string::npos);
}

}  // namespace
