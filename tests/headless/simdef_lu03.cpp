// The LUs of type 0 to 3 the simulated node software keeps: the names it
// gives the LUs of a range (decimal, hexadecimal, hexadecimal from a start),
// the definition each LU of a range is listed with, the extra data it holds
// and lists as it was given, the extra data a deleted LU takes along, all of
// it after a restart, and the copies the other program receives.  Blocks are
// built by hand at the verbs' offsets.
#include "tests/headless/simdef_test.h"

namespace {
using namespace simdef_test;

constexpr NB_USHORT kQueryLu03 = 0x211C;
constexpr NB_USHORT kQueryXd = 0xF067;

std::string lu03_node() {
  return "node nodea\n"
         "    configured = yes\n"
         "    state = active\n"
         "    node_type = network\n"
         "    cp_name = APPN.NODEA\n"
         "internal_pu IPU1\n"
         "    description = A PU for LUs\n"
         "    state = active\n";
}

// NAP_DEFINE_LU_0_TO_3_RANGE of IPU1.
Bytes range(const char *base, unsigned first, unsigned last, unsigned attributes, unsigned start) {
  Bytes b = block(136, 0x5001);
  at(b, 12, ebc(base, 6));
  at(b, 18, zloc("Range LUs", 32));
  at(b, 66, u8(first));
  at(b, 67, u8(last));
  at(b, 76, ebc("IPU1", 8));
  at(b, 84, u8(1));    // model class
  at(b, 85, u8(128));  // a printer
  at(b, 86, raw({0x05, 0x00, 0x00, 0x00, 0x01, 0x02}));  // SSCP ID 258
  at(b, 92, u16(45));  // timeout
  at(b, 117, u8(attributes));
  at(b, 118, u8(start));
  return b;
}

// The LUs listed for IPU1: their names (local text) by entry.
struct Listed {
  std::vector<std::string> names;
  std::vector<Bytes> entries;
};
Listed listed(Node &node) {
  Answer a = ask(node.ours_target, kQueryLu03, 56, 0x11, [](unsigned char *b) {
    std::memcpy(b + 38, ebc("IPU1", 8).data(), 8);
  }, 32768);
  Listed out;
  for (const unsigned char *e : a.entries()) {
    Bytes name(e + 2, e + 10);
    nba_ebcdic_to_local(name.data(), 8);
    std::string s(name.begin(), name.end());
    while (!s.empty() && s.back() == ' ') s.pop_back();
    out.names.push_back(s);
    out.entries.emplace_back(e, e + 632);
  }
  return out;
}

TEST(SimLu03, RangesAreNamedAsANodeNamesThemAndListedWithTheirDefinition) {
  Node node;
  node.dir = make_domain("lu03-ranges", {{"domain.cfg", domain_file(false)},
                                         {"sna_net.cfg", "network APPN\nserver nodea\n"},
                                         {"nodes/nodea.cfg", lu03_node()}});
  ASSERT_TRUE(node.start());
  struct Case {
    const char *what;
    Bytes verb;
    std::vector<std::string> names;
  } cases[] = {
      {"decimal", range("PRT", 10, 12, 0, 0), {"PRT010", "PRT011", "PRT012"}},
      {"decimal from a start", range("PRS", 20, 22, 1, 1), {"PRS001", "PRS002", "PRS003"}},
      {"hexadecimal", range("HEX", 30, 31, 2, 0), {"HEX1E", "HEX1F"}},
      {"hexadecimal from a start", range("DSP", 2, 3, 3, 0x1A), {"DSP1A", "DSP1B"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Codes codes = node.send(c.verb);
    EXPECT_EQ(codes.primary, 0);
    ASSERT_EQ(theirs_got.size(), 1u) << "the other program hears of it";
    EXPECT_EQ(theirs_got[0], copy_of(c.verb));
  }
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "as defined" : "after a restart");
    Listed l = listed(node);
    for (const Case &c : cases) {
      for (std::size_t i = 0; i < c.names.size(); ++i) {
        auto it = std::find(l.names.begin(), l.names.end(), c.names[i]);
        ASSERT_NE(it, l.names.end()) << c.names[i];
        const Bytes &e = l.entries[static_cast<std::size_t>(it - l.names.begin())];
        EXPECT_EQ(e[564], c.verb[66] + i) << "its NAU";
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(&e[516])), "Range LUs");
        EXPECT_EQ(e[581], 1);
        EXPECT_EQ(e[582], 128);
        EXPECT_EQ(Bytes(e.begin() + 583, e.begin() + 589), (Bytes{0x05, 0x00, 0x00, 0x00, 0x01, 0x02}));
        EXPECT_EQ(get16(e.data(), 590), 45);
        EXPECT_EQ(Bytes(e.begin() + 573, e.begin() + 581), ebc("IPU1", 8));
      }
    }
    EXPECT_EQ(std::find(l.names.begin(), l.names.end(), "DSP026"), l.names.end());
    EXPECT_NE(node.file().find("lu03 DSP1A"), std::string::npos);
    if (pass == 0) {
      ASSERT_TRUE(node.start());
    }
  }
}

TEST(SimLu03, ExtraDataIsListedAsGivenAndGoesWithItsLu) {
  Node node;
  node.dir = make_domain("lu03-extra", {{"domain.cfg", domain_file(false)},
                                        {"sna_net.cfg", "network APPN\nserver nodea\n"},
                                        {"nodes/nodea.cfg", lu03_node()}});
  ASSERT_TRUE(node.start());
  Bytes lu = block(136, 0x5000);
  at(lu, 12, ebc("SEC0", 8));
  at(lu, 68, u8(5));
  at(lu, 77, ebc("IPU1", 8));
  at(lu, 85, u8(1));
  at(lu, 86, u8(255));
  ASSERT_EQ(node.send(lu).primary, 0);
  // NAP_DEFINE_EXTRA_DATA: type 0x5000, the LU at 14, the 70-byte block at 78.
  Bytes xd = block(148, 0xF065);
  at(xd, 12, u16(0x5000));
  at(xd, 14, ebc("SEC0", 8));
  at(xd, 78, u16(70));
  at(xd, 78 + 33, u8(2));
  at(xd, 78 + 61, loc("IPU1", 8, 0));
  ASSERT_EQ(node.send(xd).primary, 0);
  ASSERT_EQ(theirs_got.size(), 1u);
  auto query = [&]() {
    return ask(node.ours_target, kQueryXd, 128, 0x10, [](unsigned char *b) { put16(b, 38, 0x5000); });
  };
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "as defined" : "after a restart");
    Answer a = query();
    std::vector<const unsigned char *> entries = a.entries();
    ASSERT_EQ(entries.size(), 1u);
    const unsigned char *e = entries[0];
    EXPECT_EQ(Bytes(e + 2, e + 10), ebc("SEC0", 8));
    EXPECT_EQ(get16(e, 66), 70) << "the block from entry offset 66";
    EXPECT_EQ(e[66 + 33], 2);
    EXPECT_EQ(Bytes(e + 66 + 61, e + 66 + 69), loc("IPU1", 8, 0));
    if (pass == 0) {
      ASSERT_TRUE(node.start());
    }
  }
  // A failure the tests script: answered with the codes, nothing kept.
  nofsim::script_rc(0xF065, 0x0100, 0x34FF0000, "", 0);
  Codes failed = node.send(xd);
  EXPECT_EQ(failed.primary, 0x0100);
  EXPECT_EQ(failed.secondary, 0x34FF0000u);
  nofsim::clear_scripts();
  // The LU deleted: its extra data goes with it.
  Bytes del = block(20, 0x5002);
  at(del, 12, ebc("SEC0", 8));
  ASSERT_EQ(node.send(del).primary, 0);
  EXPECT_EQ(query().entries().size(), 0u);
  EXPECT_EQ(node.file().find("extra_data SEC0"), std::string::npos);
}

}  // namespace
