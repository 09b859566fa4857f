// The emulator users and RJE workstations the simulated node software keeps
// in the domain configuration file: a define of up to 256 sessions, merged
// into the user's other sessions; deletes by name, by type mask and whole;
// the bytes of every definition carried through a restart; copies to the
// other programs' sinks.  Blocks are built by hand at the verbs' offsets.
#include "tests/headless/simdef_test.h"

namespace {
using namespace simdef_test;

void add_rows(std::vector<KindCase> &) {}  // the domain's kinds are tested below
const KindRows registered(add_rows);

Bytes user_define(const char *user, const char *description, const std::vector<Bytes> &sessions) {
  Bytes b = block(132, 0xF041);
  at(b, 12, loc(user, 32));
  at(b, 44, zloc(description, 32));
  at(b, 80, raw({0xAB, 0xCD}));  // carried bytes
  at(b, 104, u32(static_cast<unsigned long>(sessions.size())));
  at(b, 108, u32(0xFFFFFFFF));   // no limit
  at(b, 115, u8(2));              // advanced
  for (const Bytes &s : sessions) b = cat(b, s);
  return b;
}
Bytes session_3270(const char *name, const char *description, NB_UCHAR model) {
  Bytes s(112, 0);
  at(s, 2, loc(name, 8));
  at(s, 10, u8(1));
  at(s, 12, zloc(description, 32));
  at(s, 60, ebc("HDSP0002", 8));
  at(s, 68, u8(model));
  at(s, 69, u8(1));
  at(s, 100, raw({0x5A}));  // carried
  return s;
}
Bytes session_5250(const char *name) {
  Bytes s(112, 0);
  at(s, 2, loc(name, 8));
  at(s, 10, u8(2));
  at(s, 76, ebc("NETA.PLU1", 17));
  at(s, 93, ebc("QPCSUPP", 8));
  at(s, 101, u8(1));
  return s;
}
std::vector<Bytes> many(int from, int count) {
  std::vector<Bytes> out;
  for (int i = from; i < from + count; ++i) {
    char name[9];
    std::snprintf(name, sizeof name, "S%03d", i);
    out.push_back(session_3270(name, "", 2));
  }
  return out;
}
std::size_t count_of(const std::string &text, const std::string &what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class DomainUsers : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = copy_domain("simdef_users");
    start();
  }
  void start() {
    std::string error;
    ASSERT_TRUE(nofsim::reset(dir_, &error)) << error;
    nofsim::set_synchronous(true);
    ours_ = open_file(1);
    theirs_ = open_file(1);
    // The other program registers for the configuration copies.
    unsigned char b[20] = {};
    put16(b, 0, 0x4000);
    put16(b, 18, 0xF018);
    nof_async_version(2, theirs_, b, theirs, 9);
    EXPECT_EQ(get16(b, 4), 0);
    theirs_got.clear();
  }
  Codes send(const Bytes &verb) {
    Bytes b = verb;
    copy_length = b.size();
    theirs_got.clear();
    EXPECT_EQ(nof_async_version(2, ours_, b.data(), ours, 5), 0x18F0);
    pump_idle(200);
    return Codes{get16(b.data(), 4), get32(b.data(), 8)};
  }
  std::string file() const { return read_text(dir_ + "/domain.cfg"); }
  // The entry of user "u1" in a list that starts after "printers".
  Answer after_printers() {
    return ask(ours_, 0xF043, 96, 0x09, [](unsigned char *b) {
      std::memcpy(b + 38, loc("printers", 32).data(), 32);
      b[78] = 0xFF;
    }, 64 * 1024);
  }
  std::string dir_;
  NB_ULONG ours_ = 0, theirs_ = 0;
};

TEST_F(DomainUsers, ADefineCarries256SessionsAndMergesIntoTheUsersOthers) {
  ASSERT_EQ(send(user_define("u1", "First", many(1, 256))).primary, 0);
  EXPECT_EQ(count_of(file(), "\nsession u1 "), 256u);
  // The copy reaches the other program's sink at its whole length.
  ASSERT_EQ(theirs_got.size(), 1u);
  EXPECT_EQ(theirs_got[0].size(), 132u + 112 * 256);
  // 257 sessions are more than one define carries: refused, nothing changes.
  const std::string before = file();
  EXPECT_EQ(send(user_define("u1", "Too many", many(1, 257))).primary, 0x0100);
  EXPECT_EQ(file(), before);
  // A define of the same user replaces its definition and adds or changes
  // only the sessions it names.
  ASSERT_EQ(send(user_define("u1", "Second", {session_3270("S001", "Changed", 128), session_5250("S300")})).primary, 0);
  const std::string after = file();
  EXPECT_EQ(count_of(after, "\nsession u1 "), 257u);
  EXPECT_NE(after.find("description = Second"), std::string::npos);
  EXPECT_NE(after.find("description = Changed"), std::string::npos);
  EXPECT_NE(after.find("partner_fq = NETA.PLU1"), std::string::npos);
}

TEST_F(DomainUsers, DeletesByNameByMaskAndWhole) {
  ASSERT_EQ(send(user_define("u1", "D", {session_3270("A1", "", 2), session_3270("A2", "", 2), session_5250("B1"),
                                         session_5250("B2")})).primary,
            0);
  // By name: A1.
  Bytes del = block(132, 0xF042);
  at(del, 12, loc("u1", 32));
  at(del, 44, u32(1));
  at(del, 50, loc("A1", 8));
  ASSERT_EQ(send(del).primary, 0);
  EXPECT_EQ(file().find("session u1 A1"), std::string::npos);
  EXPECT_NE(file().find("session u1 A2"), std::string::npos);
  // By mask: the 5250 sessions (type 2) go, the user stays.
  Bytes mask = block(132, 0xF042);
  at(mask, 12, loc("u1", 32));
  at(mask, 48, u16(2));
  ASSERT_EQ(send(mask).primary, 0);
  EXPECT_EQ(file().find("session u1 B"), std::string::npos);
  EXPECT_NE(file().find("session u1 A2"), std::string::npos);
  EXPECT_NE(file().find("\nuser u1"), std::string::npos);
  // Whole: count 0 and mask 0.
  Bytes whole = block(132, 0xF042);
  at(whole, 12, loc("u1", 32));
  ASSERT_EQ(send(whole).primary, 0);
  EXPECT_EQ(file().find("u1"), std::string::npos);
  // A user that is not there.
  EXPECT_EQ(send(whole).primary, 0x0100);
}

TEST_F(DomainUsers, EveryByteOfTheDefinitionSurvivesARestart) {
  ASSERT_EQ(send(user_define("u1", "Kept", {session_3270("K1", "Kept session", 3)})).primary, 0);
  start();
  Answer a = after_printers();
  ASSERT_EQ(get16(a.block.data(), 4), 0);
  ASSERT_GE(a.num(), 1);
  const unsigned char *e = a.buf.data();
  EXPECT_EQ(Bytes(e + 4, e + 36), loc("u1", 32));
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(e + 44)), "Kept");
  EXPECT_EQ(e[80], 0xAB);
  EXPECT_EQ(e[81], 0xCD);
  EXPECT_EQ(get32(e, 108), 0xFFFFFFFFu);
  EXPECT_EQ(e[115], 2);
  const std::size_t own = get16(e, 2);
  const unsigned char *s = e + own;
  EXPECT_EQ(Bytes(s + 2, s + 10), loc("K1", 8));
  EXPECT_EQ(s[10], 1);
  EXPECT_EQ(Bytes(s + 60, s + 68), ebc("HDSP0002", 8));
  EXPECT_EQ(s[68], 3);
  EXPECT_EQ(s[69], 1);
  EXPECT_EQ(s[100], 0x5A);
}

TEST_F(DomainUsers, AnRjeWorkstationKeepsEveryField) {
  Bytes b = block(316, 0xF061);
  at(b, 12, loc("WS1", 4));
  at(b, 16, zloc("Night batch", 32));
  at(b, 64, loc("batch", 32));
  at(b, 96, loc("operators", 32));
  at(b, 128, loc("central", 128));
  at(b, 256, u16(2));
  at(b, 276, cat(ebc("HRJE0001", 8), ebc("HRJE0002", 8)));
  ASSERT_EQ(send(b).primary, 0);
  const std::string text = file();
  const std::size_t at_ws = text.find("rje WS1");
  ASSERT_NE(at_ws, std::string::npos);
  const std::string rest = text.substr(at_ws, 1500);
  EXPECT_NE(rest.find("user = batch"), std::string::npos);
  EXPECT_NE(rest.find("group = operators"), std::string::npos);
  EXPECT_NE(rest.find("system = central"), std::string::npos);
  EXPECT_NE(rest.find("lus = HRJE0001, HRJE0002"), std::string::npos);
  ASSERT_EQ(theirs_got.size(), 1u);
}

}  // namespace
