// The simulated node software's TP definitions, TP load information and
// CPI-C side information, over a copy of the sample domain: what a define
// gives is what the query returns (a service TP's bytes, a TP load-
// information define of any length with its LTV entries of every type), it
// is kept across a restart and reaches the other program's sink whole, and a
// CPI-C password lives only in the domain file's secret field (mode 0600).
#include "tests/headless/simdef_test.h"

#include <sys/stat.h>

namespace {
using namespace simdef_test;

// These kinds are kept by the node software's older definitions path (their
// files carry readable fields the sample domain writes by hand): no rows of
// the definitions table.
void add_rows(std::vector<KindCase> &) {}
const KindRows registered(add_rows);

Bytes ltv_entry(unsigned type, const std::string &text) {
  return cat(cat(raw({static_cast<unsigned>((text.size() + 3) >> 8), static_cast<unsigned>((text.size() + 3) & 0xFF)}),
                 u8(type)),
             Bytes(text.begin(), text.end()));
}

class TpSim : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = copy_domain("simdef_tps");
    ASSERT_FALSE(dir_.empty());
    restart();
  }
  void TearDown() override { remove_tree(dir_); }
  void restart() {
    std::string error;
    ASSERT_TRUE(nofsim::reset(dir_, &error)) << error;
    nofsim::set_synchronous(true);
  }
  // A target with a configuration sink of the other program on it.
  static NB_ULONG listening(NB_ULONG target) {
    unsigned char b[20] = {};
    put16(b, 0, 0x4000);
    put16(b, 18, 0xF018);
    nof_async_version(2, target, b, theirs, 9);
    EXPECT_EQ(get16(b, 4), 0);
    return target;
  }
  static Codes send(NB_ULONG target, Bytes b) {
    copy_length = b.size();
    theirs_got.clear();
    send_block(target, b.data());
    pump_idle(200);
    return Codes{get16(b.data(), 4), get32(b.data(), 8)};
  }
  std::string dir_;
};

TEST_F(TpSim, ATpLoadDefineIsListedAsGivenAndKeptAcrossARestart) {
  const Bytes entries = cat(cat(ltv_entry(1, "/opt/tp/tp1"), ltv_entry(9, "kept as it came")), ltv_entry(6, "A=1 b"));
  Bytes b = block(268, 0xF0D5);
  at(b, 12, ebc("TPNEW", 64));
  at(b, 76, loc("LUA", 8));
  at(b, 84, zloc("New one", 32));
  at(b, 132, zloc("snauser", 64));
  put32(b.data(), 260, 0xFFFFFFFF);
  b[264] = 2;
  b[265] = 1;
  put16(b.data(), 266, static_cast<NB_USHORT>(entries.size()));
  b = cat(b, entries);
  listening(open_file(6, "central"));
  const NB_ULONG ours = open_file(6, "central");
  const Codes c = send(ours, b);
  ASSERT_EQ(c.primary, 0) << std::hex << c.secondary;
  ASSERT_EQ(theirs_got.size(), 1u);
  EXPECT_EQ(Bytes(theirs_got[0].begin() + 12, theirs_got[0].end()), Bytes(b.begin() + 12, b.end()));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "as defined" : "after a restart");
    const NB_ULONG t = open_file(6, "central");
    Answer a = ask(t, 0xF0D7, 112, 0x10);
    ASSERT_EQ(a.rc(), 0);
    const unsigned char *found = nullptr;
    for (const unsigned char *e : a.entries()) {
      if (Bytes(e + 2, e + 66) == ebc("TPNEW", 64) && Bytes(e + 66, e + 74) == loc("LUA", 8)) found = e;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(get16(found, 258), entries.size());
    EXPECT_EQ(Bytes(found + 260, found + 260 + entries.size()), entries);
    EXPECT_EQ(Bytes(found + 124, found + 131), loc("snauser", 7));
    EXPECT_EQ(found[256], 2);
    restart();
  }
  // The file says it readably too.
  const std::string file = read_text(dir_ + "/tpload/central.cfg");
  EXPECT_NE(file.find("tp_load TPNEW LUA"), std::string::npos) << file;
  EXPECT_NE(file.find("path = /opt/tp/tp1"), std::string::npos) << file;
}

TEST_F(TpSim, AServiceTpKeepsItsBytesAndComesBackAfterARestart) {
  Bytes b = block(268, 0x0030);
  Bytes name(64, 0x40);
  name[0] = 0x06;
  name[1] = 0xF1;
  at(b, 12, name);
  b[124] = 2;
  b[126] = 4;
  const NB_ULONG t = connect("central");
  ASSERT_EQ(send(t, b).primary, 0);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "as defined" : "after a restart");
    Answer a = ask(connect("central"), 0x2116, 104, 0x11);
    ASSERT_EQ(a.rc(), 0);
    bool found = false;
    for (const unsigned char *e : a.entries()) found = found || Bytes(e + 2, e + 66) == name;
    EXPECT_TRUE(found);
    restart();
  }
  EXPECT_NE(read_text(dir_ + "/nodes/central.cfg").find("tp X'06f1'"), std::string::npos);
  // Its delete names it by the same bytes.
  Bytes del = block(76, 0x0031);
  at(del, 12, name);
  EXPECT_EQ(send(connect("central"), del).primary, 0);
  EXPECT_EQ(read_text(dir_ + "/nodes/central.cfg").find("tp X'06f1'"), std::string::npos);
}

TEST_F(TpSim, ACpicPasswordIsASecretOfTheDomainFile) {
  Bytes b = block(228, 0x2062);
  at(b, 20, loc("SECRET1", 8));
  at(b, 76, loc("APPN.PEER1", 17));
  put32(b.data(), 172, 2);
  at(b, 176, loc("USER1", 10));
  at(b, 186, loc("PW12345", 10));
  const NB_ULONG t = open_file(1);
  ASSERT_EQ(send(t, b).primary, 0);
  const std::string file = read_text(dir_ + "/domain.cfg");
  // The kept definition holds zeros where the password was.
  EXPECT_EQ(file.find(hex_of(loc("PW12345", 7))), std::string::npos);
  struct stat st;
  ASSERT_EQ(::stat((dir_ + "/domain.cfg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, Node::written(0600));
  // After a restart the entry still carries it, from the secret field.
  restart();
  Answer a = ask(open_file(1), 0x2121, 48, 0x10);
  ASSERT_EQ(a.rc(), 0);
  bool found = false;
  for (const unsigned char *e : a.entries()) {
    if (Bytes(e + 2, e + 10) != loc("SECRET1", 8)) continue;
    found = true;
    EXPECT_EQ(get32(e, 156), 2u);
    EXPECT_EQ(Bytes(e + 160, e + 170), loc("USER1", 10));
    EXPECT_EQ(Bytes(e + 170, e + 180), loc("PW12345", 10));
  }
  EXPECT_TRUE(found);
}

}  // namespace
