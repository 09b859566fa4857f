// The simulated node software: its files, its domain copies, the answers of
// the connection, file, sink and processing-mode verbs byte by byte, paging,
// scripting and the control channel.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/nba.h"
#include "platform/nof/nof.h"
#include "platform/nof/nofsim.h"
#include "platform/nof/simdomain.h"
#include "platform/nof/simengine.h"
#include "platform/nof/simfile.h"
#include "tests/harness/simtest.h"
#include "tests/headless/simq_test.h"
#include "tests/harness/xombtest.h"

namespace {
using simq_test::get16;
using simq_test::get32;
using simq_test::put16;

// What the completion callback last saw. The tests share the one record below, so it is reset
// before a verb is sent; otherwise an earlier answer would satisfy the wait for the next one.
struct Answer {
  bool called = false;
  NB_ULONG target = 0;
  NB_ULONG corr = 0;
};
Answer last;
// Keeps only the target and the correlator. The return codes are not passed on here: the answer is
// written into the caller's own block, and the tests read it there.
void on_answer(NB_ULONG target, void *, NB_ULONG corr, NB_ULONG) {
  last.called = true;
  last.target = target;
  last.corr = corr;
}

// Sends a block and waits for its answer.
void send(NB_ULONG target, unsigned char *block, NB_ULONG corr = 77) {
  // Cleared before the call, because a synchronous completion or the pump below fills it again.
  last = Answer();
  NB_USHORT rc = nof_async_version(2, target, block, on_answer, corr);
  // A synchronous completion brings no callback, so the record is filled in by hand and callers
  // can read it the same way in both modes.
  if (rc == NOF_COMPLETED_SYNC) {
    last.called = true;
    last.target = target;
    last.corr = corr;
    return;
  }
  // A failed assertion here returns from this helper alone. Callers that must not go on to read an
  // unanswered block wrap the call in ASSERT_NO_FATAL_FAILURE.
  ASSERT_TRUE(pump_until([] { return last.called; }));
  EXPECT_EQ(last.corr, corr);
}

// Gives each test a private copy of the sample domain, named after the test, and restarts the
// simulator from it. A test may therefore edit or damage its files without the next one seeing it.
class SimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = copy_domain(::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_FALSE(dir.empty());
    std::string error;
    ASSERT_TRUE(nofsim::reset(dir, &error)) << error;
  }
  void TearDown() override { remove_tree(dir); }

  // Connects to a node and returns its target, which the answer carries at offset 144. The block
  // starts zeroed, so the name at 13 stays terminated. The check is an EXPECT because a function
  // that returns a value cannot use ASSERT; after a refusal the test goes on with whatever is at
  // 144.
  NB_ULONG connect(const char *name) {
    unsigned char b[164] = {};
    put16(b, 0, 0xF001);
    std::memcpy(b + 13, name, std::strlen(name));
    send(0, b);
    EXPECT_EQ(get16(b, 4), 0) << name;
    return get32(b, 144);
  }
  std::string dir;
};
}  // namespace

// Formatting must give back the text byte for byte, with its comments, blank line and field order,
// since saving a file rewrites the whole of it.
TEST(SimFiles, ParseAndFormatRoundTrip) {
  const char *text =
      "# head comment\n"
      "node alpha\n"
      "    description = Main node\n"
      "    # about the state\n"
      "    state = active\n"
      "\n"
      "dlc ETH0\n"
      "    dlc_type = ether\n"
      "# trailing\n";
  nofsim::SimFile f;
  std::string error;
  ASSERT_TRUE(nofsim::sim_parse_text("x.cfg", text, &f, &error)) << error;
  ASSERT_EQ(f.objects.size(), 2u);
  EXPECT_EQ(f.objects[0].kind, "node");
  EXPECT_EQ(f.objects[0].key, "alpha");
  EXPECT_EQ(f.objects[0].get("description"), "Main node");
  // Lines count from 1 and include comments and blanks: the dlc object stands on the seventh line
  // of the text.
  EXPECT_EQ(f.objects[1].line, 7);
  EXPECT_EQ(nofsim::sim_format_file(f), text);
  // One call replaces a field that exists and the next adds one that does not; both must survive
  // being formatted and parsed again.
  f.objects[0].set("state", "stopped");
  f.objects[1].set("ports", "2");
  nofsim::SimFile again;
  ASSERT_TRUE(nofsim::sim_parse_text("x.cfg", nofsim::sim_format_file(f), &again, &error));
  EXPECT_EQ(again.objects[0].get("state"), "stopped");
  EXPECT_EQ(again.objects[1].get_int("ports"), 2);
}

TEST(SimFiles, MalformedFilesNameTheFileAndLine) {
  struct Case {
    const char *text;
    const char *error;
  } cases[] = {
      {"node a\n    state active\n", "bad.cfg:2: expected 'name = value'"},
      {"    state = x\n", "bad.cfg:1: a field before the first object"},
      {"Node a\n", "bad.cfg:1: expected an object kind"},
      {"node a\n    x = 1\n    x = 2\n", "bad.cfg:3: a field given twice"},
      {"node a\n    Bad-Name = 1\n", "bad.cfg:2: bad field name"},
      // What is wrong and where, never the line itself: it may be a password, or garbage.
      {"node a\npassword=PAYPW01\n", "bad.cfg:2: expected an object kind"},
      {"node a\n    Pass PAYPW01 = x\n", "bad.cfg:2: bad field name"},
      {"node a\n\x01\x9b[2J\xff\n", "bad.cfg:2: expected an object kind"},
  };
  for (const Case &c : cases) {
    nofsim::SimFile f;
    std::string error;
    EXPECT_FALSE(nofsim::sim_parse_text("bad.cfg", c.text, &f, &error));
    // Searching backwards from position 0 can match only at the start, so the message must begin
    // with the expected text but may say more after it.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    EXPECT_EQ(error.find("PAYPW01"), std::string::npos) << error;
    // The range test also catches bytes above 0x7F where char is signed: they are negative there
    // and fail the lower bound.
    for (char ch : error) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << "a byte of the line in the message";
    EXPECT_FALSE(f.loaded);
    // A file that was not loaded cleanly is never written.
    EXPECT_FALSE(nofsim::sim_write_file(f, &error));
  }
}

// A save that fails just before the rename must leave the old file whole and no ".new" file beside
// it. The same object can then be saved again with its change intact.
TEST(SimFiles, SavingIsAtomic) {
  std::string dir = copy_domain("atomic");
  std::string path = dir + "/domain.cfg";
  std::string before = read_text(path);
  nofsim::SimFile f;
  std::string error;
  ASSERT_TRUE(nofsim::sim_read_file(path, &f, &error));
  f.find("domain", "")->set("master", "branch");
  // This switch is global, so it is turned off again straight after the failing write; left on, it
  // would make the second write fail too.
  nofsim::sim_test_fail_before_rename = true;
  EXPECT_FALSE(nofsim::sim_write_file(f, &error));
  nofsim::sim_test_fail_before_rename = false;
  EXPECT_EQ(read_text(path), before);
  EXPECT_EQ(access((path + ".new").c_str(), F_OK), -1);
  ASSERT_TRUE(nofsim::sim_write_file(f, &error)) << error;
  EXPECT_NE(read_text(path).find("master = branch"), std::string::npos);
  remove_tree(dir);
}

TEST(SimDomain, AMalformedNodeFileIsKeptOutNamedAndNeverOverwrittenWhileTheOtherNodesLoad) {
  std::string dir = copy_domain("malformed");
  write_text(dir + "/nodes/branch.cfg", "node branch\n    configured yes\n");
  std::string error;
  // Success and a message together: one bad node file does not stop the domain from loading, but
  // the error text still names the file and line.
  EXPECT_TRUE(nofsim::reset(dir, &error)) << error;
  EXPECT_NE(error.find("nodes/branch.cfg:2:"), std::string::npos) << error;
  // The other nodes are there: the domain configuration file opens.
  unsigned char b[232] = {};
  put16(b, 0, 0xF004);
  b[12] = 1;
  ASSERT_NO_FATAL_FAILURE(send(0, b));
  EXPECT_EQ(get16(b, 4), 0x0000);
  // The node kept out takes no change, and its file stays as it was.
  std::vector<unsigned char> node(456, 0);
  // The opcode goes into the first two bytes in the host's byte order, and the node name follows
  // at offset 12.
  const NB_USHORT define_node = 0xF006;
  std::memcpy(node.data(), &define_node, 2);
  std::memcpy(node.data() + 12, "branch", 6);
  EXPECT_FALSE(nofsim::apply_as_other("branch", 0, node));
  EXPECT_EQ(read_text(dir + "/nodes/branch.cfg"), "node branch\n    configured yes\n");
  remove_tree(dir);
  // A domain file that does not load takes the domain down: nothing to answer from.
  dir = copy_domain("malformed-domain");
  write_text(dir + "/domain.cfg", "domain\n    master central\n");
  // Here reset itself fails, unlike with the bad node file above, because the domain file is what
  // names the nodes.
  EXPECT_FALSE(nofsim::reset(dir, &error));
  EXPECT_NE(error.find("domain.cfg:2:"), std::string::npos) << error;
  unsigned char c[232] = {};
  put16(c, 0, 0xF004);
  c[12] = 1;
  // The verb still completes with no domain loaded. The failure shows in the return codes, 0x0200
  // with 0x5502, and not as a missing answer.
  ASSERT_NO_FATAL_FAILURE(send(0, c));
  EXPECT_EQ(get16(c, 4), 0x0200);
  EXPECT_EQ(get32(c, 8), 0x5502u);
  EXPECT_EQ(read_text(dir + "/domain.cfg"), "domain\n    master central\n");
  remove_tree(dir);
  // A missing directory is reported the same way.
  EXPECT_FALSE(nofsim::reset(scratch_path("none-here"), &error));
  EXPECT_NE(error.find("no such domain directory"), std::string::npos);
}

TEST(SimDomain, BadNodeNamesNeverBecomePaths) {
  std::string dir = copy_domain("badname");
  // The only node listed has a name that would climb out of the nodes directory if it were joined
  // to a path.
  write_text(dir + "/domain.cfg", "node ../../etc/passwd\n");
  std::string error;
  EXPECT_FALSE(nofsim::reset(dir, &error));
  EXPECT_NE(error.find("bad node name"), std::string::npos) << error;
  remove_tree(dir);
  // Dots, hyphens and underscores are accepted inside a name, while a leading dot, a slash and an
  // empty name are refused.
  EXPECT_TRUE(nofsim::sim_valid_node_name("node-1.example_2"));
  EXPECT_FALSE(nofsim::sim_valid_node_name(".hidden"));
  EXPECT_FALSE(nofsim::sim_valid_node_name("a/b"));
  EXPECT_FALSE(nofsim::sim_valid_node_name(""));
}

// Walks one user copy through three states: created from the sample, replaced by a newer sample
// while unchanged, and kept once the user has edited it. The environment variables apply to the
// whole process, so they are removed at the end.
TEST(SimDomain, TheUsersCopyFollowsTheSample) {
  std::string root = scratch_path("copies");
  // A copy left by an earlier run would be taken for the user's existing one, and the first call
  // would not start from nothing.
  remove_tree(root);
  std::string sample = copy_domain("copies/sample");
  ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
  ::setenv("XOMBRELAY_SAMPLE", sample.c_str(), 1);
  ::unsetenv("XOMBRELAY_DOMAIN");
  std::string notice, error;
  std::string dir = nofsim::sim_prepare_domain_dir(&notice, &error);
  ASSERT_EQ(dir, root + "/data/xombrelay/domain") << error;
  EXPECT_TRUE(notice.empty());
  EXPECT_EQ(read_text(dir + "/domain.cfg"), read_text(sample + "/domain.cfg"));
  // A newer sample replaces a copy nobody changed.
  write_text(sample + "/VERSION", "100\n");
  // The contents change along with the version, so the check below can tell a replaced copy from
  // one left alone.
  write_text(sample + "/domain.cfg", "node central\n");
  dir = nofsim::sim_prepare_domain_dir(&notice, &error);
  EXPECT_EQ(read_text(dir + "/domain.cfg"), "node central\n");
  EXPECT_TRUE(notice.empty());
  // A changed copy is kept, with a notice that a newer sample exists.
  write_text(dir + "/domain.cfg", "node mine\n");
  write_text(sample + "/VERSION", "101\n");
  dir = nofsim::sim_prepare_domain_dir(&notice, &error);
  EXPECT_EQ(read_text(dir + "/domain.cfg"), "node mine\n");
  EXPECT_NE(notice.find("version 101"), std::string::npos) << notice;
  // The sample itself is never changed.
  EXPECT_EQ(read_text(sample + "/domain.cfg"), "node central\n");
  ::unsetenv("XDG_DATA_HOME");
  ::unsetenv("XOMBRELAY_SAMPLE");
  remove_tree(root);
}

TEST_F(SimTest, ConnectNodeAnswersTheTargetAtOffset144) {
  unsigned char b[164] = {};
  put16(b, 0, 0xF001);
  std::memcpy(b + 13, "central", 7);
  ASSERT_NO_FATAL_FAILURE(send(0, b));
  EXPECT_EQ(get16(b, 4), 0);
  NB_ULONG target = get32(b, 144);
  EXPECT_NE(target, 0u);
  EXPECT_EQ(nofsim::target_of("central"), target);
  // The block was recorded as it arrived.
  ASSERT_EQ(nofsim::received().size(), 1u);
  // The call passes only a pointer, so the simulator has to know from the opcode that this block
  // is 164 bytes long.
  EXPECT_EQ(nofsim::received()[0].block.size(), 164u);
  EXPECT_EQ(std::memcmp(nofsim::received()[0].block.data() + 13, "central", 7), 0);
  // A node the domain does not know is refused.
  unsigned char c[164] = {};
  put16(c, 0, 0xF001);
  std::memcpy(c + 13, "nosuch", 6);
  ASSERT_NO_FATAL_FAILURE(send(0, c));
  EXPECT_NE(get16(c, 4), 0);
  // A refused connect leaves no target behind, so a caller that overlooked the return code would
  // hold zero and not a number that looks usable.
  EXPECT_EQ(get32(c, 144), 0u);
}

// Byte 12 of the open verb chooses the file, and the answer puts its target at 224, not at 144 as
// a connect does. Kinds 1 and 5 are opened here without a name; kind 6 is opened for a node named
// at 14.
TEST_F(SimTest, OpenFileAnswersByRole) {
  unsigned char cfg[232] = {};
  put16(cfg, 0, 0xF004);
  cfg[12] = 1;
  ASSERT_NO_FATAL_FAILURE(send(0, cfg));
  EXPECT_EQ(get16(cfg, 4), 0);
  EXPECT_NE(get32(cfg, 224), 0u);
  EXPECT_EQ(cfg[13], 1);  // a master configuration server is named
  EXPECT_EQ(std::string(reinterpret_cast<char *>(cfg + 14)), "central");
  EXPECT_EQ(cfg[14 + 7], 0);

  unsigned char net[232] = {};
  put16(net, 0, 0xF004);
  net[12] = 5;
  ASSERT_NO_FATAL_FAILURE(send(0, net));
  EXPECT_EQ(get16(net, 4), 0);
  EXPECT_NE(get32(net, 224), 0u);
  // Two files open at once must have different targets, since later verbs tell them apart by
  // nothing else.
  EXPECT_NE(get32(net, 224), get32(cfg, 224));

  unsigned char tpl[232] = {};
  put16(tpl, 0, 0xF004);
  tpl[12] = 6;
  std::memcpy(tpl + 14, "branch", 6);
  ASSERT_NO_FATAL_FAILURE(send(0, tpl));
  EXPECT_EQ(get16(tpl, 4), 0);
  EXPECT_EQ(nofsim::target_of("branch", 6), get32(tpl, 224));

  // Closing a file ends its target: later verbs on it find it lost.
  unsigned char close[12] = {};
  put16(close, 0, 0xF005);
  // The close goes to the file's own target, while the open went to target 0.
  ASSERT_NO_FATAL_FAILURE(send(get32(tpl, 224), close));
  EXPECT_EQ(get16(close, 4), 0);
  EXPECT_EQ(nofsim::target_of("branch", 6), 0u);
  unsigned char again[12] = {};
  put16(again, 0, 0xF005);
  ASSERT_NO_FATAL_FAILURE(send(get32(tpl, 224), again));
  // 0x03F0 with 0x5542 is the answer for a target that no longer exists; a target lost while a
  // verb is held gets the same pair further down.
  EXPECT_EQ(get16(again, 4), 0x03F0);
  EXPECT_EQ(get32(again, 8), 0x5542u);
}

TEST_F(SimTest, SinksDeliverIndicationsWithTheirCorrelators) {
  NB_ULONG target = connect("central");
  unsigned char sink[20] = {};
  put16(sink, 0, 0x4000);
  // The opcode of the indications this sink wants. Others are not delivered to it, as the second
  // indicate below shows.
  put16(sink, 18, 0x400D);
  // The correlator given at registration comes back with the indication, through the same callback
  // as an ordinary answer.
  ASSERT_NO_FATAL_FAILURE(send(target, sink, 0x1234));
  EXPECT_EQ(get16(sink, 4), 0);
  EXPECT_EQ(nofsim::sink_count(), 1u);
  std::vector<unsigned char> ind(40, 0);
  put16(ind.data(), 0, 0x400D);
  ind[20] = 0xAB;
  EXPECT_EQ(nofsim::indicate("central", 0, ind), 1);
  // The return value is the number of sinks reached. The bytes 0E 40 read as opcode 0x400E on a
  // little-endian host, and nobody registered for that, so the result is 0.
  EXPECT_EQ(nofsim::indicate("central", 0, std::vector<unsigned char>{0x0E, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 0);
  // Registration has already set this record. Clearing it makes the wait below depend on the
  // indication, which arrives while the queue is pumped.
  last = Answer();
  ASSERT_TRUE(pump_until([] { return last.called; }));
  EXPECT_EQ(last.corr, 0x1234u);
  EXPECT_EQ(last.target, target);
  // Disconnecting drops the node's sinks.
  unsigned char disc[12] = {};
  put16(disc, 0, 0xF002);
  ASSERT_NO_FATAL_FAILURE(send(target, disc));
  EXPECT_EQ(get16(disc, 4), 0);
  EXPECT_EQ(nofsim::sink_count(), 0u);
}

TEST_F(SimTest, ProcessingModeAndReadOnly) {
  unsigned char cfg[232] = {};
  put16(cfg, 0, 0xF004);
  cfg[12] = 1;
  ASSERT_NO_FATAL_FAILURE(send(0, cfg));
  unsigned char mode[16] = {};
  put16(mode, 0, 0xF003);
  mode[12] = 0x12;
  ASSERT_NO_FATAL_FAILURE(send(get32(cfg, 224), mode));
  EXPECT_EQ(get16(mode, 4), 0);
  // Another administrator holding the file for update makes it read-only.
  std::string text = read_text(dir + "/domain.cfg");
  // The 20 characters replaced are exactly the old line, four blanks and "master = central", so
  // the new field lands inside the domain object.
  text.replace(text.find("    master = central"), 20, "    master = central\n    held_by_another_administrator = yes");
  write_text(dir + "/domain.cfg", text);
  // The edited file takes effect through a reset, which also means the file must be opened again
  // for a new target.
  ASSERT_TRUE(nofsim::reset(dir));
  // Clears bytes 4 to 11, which hold both return codes, so an old result cannot pass for a new
  // one. The opcode at 0 and the request byte at 12 stay for reuse.
  std::memset(cfg + 4, 0, 8);
  ASSERT_NO_FATAL_FAILURE(send(0, cfg));
  std::memset(mode + 4, 0, 8);
  ASSERT_NO_FATAL_FAILURE(send(get32(cfg, 224), mode));
  EXPECT_EQ(get16(mode, 4), 0x0200);
  EXPECT_EQ(get32(mode, 8), 0x67FF0000u);
}

TEST_F(SimTest, ScriptedAnswersHoldsAndLostTargets) {
  NB_ULONG target = connect("central");
  // Scripts the return codes for a disconnect of this node. The verb is answered without being
  // carried out, so the target is still valid afterwards.
  nofsim::script_rc(0xF002, 0x0200, 0x5544, "central", 1);
  unsigned char disc[12] = {};
  put16(disc, 0, 0xF002);
  ASSERT_NO_FATAL_FAILURE(send(target, disc));
  EXPECT_EQ(get16(disc, 4), 0x0200);
  EXPECT_EQ(get32(disc, 8), 0x5544u);
  EXPECT_NE(nofsim::target_of("central"), 0u);  // the busy answer changed nothing

  nofsim::hold(0xF002);
  std::memset(disc + 4, 0, 8);
  last = Answer();
  // Called directly because send would wait for an answer that is being held back. The block must
  // stay in place until the release, when the answer is written into it.
  EXPECT_NE(nof_async_version(2, target, disc, on_answer, 5), NOF_COMPLETED_SYNC);
  pump_idle(100);
  EXPECT_FALSE(last.called);
  EXPECT_EQ(nofsim::held_count(), 1u);
  // The target disappears while the verb is held. The lost-target codes after the release show
  // that the answer is worked out then, not when the verb was sent.
  nofsim::lose_target("central");
  EXPECT_EQ(nofsim::release(), 1);
  ASSERT_TRUE(pump_until([] { return last.called; }));
  EXPECT_EQ(get16(disc, 4), 0x03F0);
  EXPECT_EQ(get32(disc, 8), 0x5542u);
  nofsim::stop_holding();

  nofsim::node_software_gone(true);
  unsigned char c[164] = {};
  put16(c, 0, 0xF001);
  ASSERT_NO_FATAL_FAILURE(send(0, c));
  EXPECT_EQ(get16(c, 4), 0x03F0);
  // 0x5543 tells that the node software is gone, as against 0x5542 for a single lost target; both
  // come under 0x03F0.
  EXPECT_EQ(get32(c, 8), 0x5543u);
  nofsim::node_software_gone(false);
}

TEST_F(SimTest, VerbsNotServedYetAreAnsweredClearly) {
  // (0x0015, the node defaults, is served now: an opcode no verb has.)
  unsigned char other[32] = {};
  put16(other, 0, 0x0016);
  ASSERT_NO_FATAL_FAILURE(send(0, other));
  EXPECT_EQ(get16(other, 4), 0x0100);
  EXPECT_EQ(get32(other, 8), 0x7FFF0000u);
  // One unserved verb leaves one note naming its opcode, so a test or a user can see what was
  // asked for.
  ASSERT_EQ(nofsim::notes().size(), 1u);
  EXPECT_NE(nofsim::notes()[0].find("0x0016 is not served"), std::string::npos);
}

TEST_F(SimTest, SynchronousAnswersCompleteAtOnce) {
  nofsim::set_synchronous(true);
  unsigned char b[164] = {};
  put16(b, 0, 0xF001);
  std::memcpy(b + 13, "branch", 6);
  last = Answer();
  EXPECT_EQ(nof_async_version(2, 0, b, on_answer, 9), NOF_COMPLETED_SYNC);
  EXPECT_EQ(get16(b, 4), 0);
  EXPECT_NE(get32(b, 144), 0u);
  // Gives a stray callback time to arrive before checking that there was none.
  pump_idle(50);
  EXPECT_FALSE(last.called);  // no callback for a synchronous answer
  nofsim::set_synchronous(false);
}

namespace {
// A synthetic list: entries of varying lengths, keyed by a 4-byte number.
std::vector<nofsim::SimEntry> synthetic(int count) {
  std::vector<nofsim::SimEntry> out;
  for (int i = 0; i < count; ++i) {
    nofsim::SimEntry e;
    NB_ULONG key = 1000 + static_cast<NB_ULONG>(i) * 3;
    e.key.resize(4);
    // Most significant byte first, so comparing keys byte by byte gives numeric order: 1003
    // becomes 00 00 03 EB.
    for (int k = 0; k < 4; ++k) e.key[k] = static_cast<unsigned char>(key >> (24 - 8 * k));
    NB_USHORT len = static_cast<NB_USHORT>(40 + (i * 37) % 900);
    e.bytes.assign(len, static_cast<unsigned char>(i));
    // Each entry opens with its own total length, which is how a reader steps to the next one; the
    // key follows at offset 2.
    std::memcpy(e.bytes.data(), &len, 2);
    std::memcpy(e.bytes.data() + 2, e.key.data(), 4);
    out.push_back(e);
  }
  return out;
}
}  // namespace

// Reads the whole list page by page as a caller would, checking that no entry is lost, repeated or
// cut at a page boundary.
TEST(SimLists, PagingAcrossManyPagesAtEveryBufferSize) {
  nofsim::reset(copy_domain("paging"));
  std::vector<nofsim::SimEntry> entries = synthetic(700);
  std::size_t total_bytes = 0;
  for (const auto &e : entries) total_bytes += e.bytes.size();
  for (NB_ULONG buf_size : {2048u, 4096u, 65535u}) {
    std::vector<unsigned char> buffer(buf_size);
    unsigned char block[48] = {};
    unsigned char *p = buffer.data();
    // The list header holds the buffer's address at 16, its size at 24, the entry count at 32, the
    // total at 34, the start option at 36 and the start key at 38.
    std::memcpy(block + 16, &p, sizeof p);
    std::memcpy(block + 24, &buf_size, 4);
    block[36] = 0x10;
    std::size_t seen = 0, pages = 0;
    for (;;) {
      // This field carries the requested count in and the returned count out. Zero sets no limit;
      // without clearing it, the size of the last page would go in as the next request.
      put16(block, 32, 0);
      nofsim::serve_list(block, entries, 38, 4);
      ASSERT_EQ(get16(block, 4), 0);
      NB_USHORT n = get16(block, 32), total = get16(block, 34);
      // The total covers this page and everything after it: 700 at first, then 700 less the
      // entries already seen.
      EXPECT_EQ(total, entries.size() - seen) << "total counts from the starting point";
      ASSERT_GT(n, 0);
      std::size_t off = 0, last_off = 0;
      for (NB_USHORT i = 0; i < n; ++i) {
        last_off = off;
        NB_USHORT len = get16(buffer.data(), off);
        ASSERT_EQ(len, entries[seen].bytes.size());
        ASSERT_EQ(std::memcmp(buffer.data() + off, entries[seen].bytes.data(), len), 0);
        off += len;
        ++seen;
      }
      EXPECT_LE(off, buf_size);
      ++pages;
      if (n >= total) break;
      block[36] = 0x08;  // after the key of the last entry of the page
      // The key must be taken from the buffer now, because the next call overwrites the page it
      // lies in.
      std::memcpy(block + 38, buffer.data() + last_off + 2, 4);
    }
    EXPECT_EQ(seen, entries.size());
    // The entries come to about 340,000 bytes, so even the 65535-byte buffer needs at least six
    // pages.
    EXPECT_GT(pages, 3u) << buf_size << " over " << total_bytes << " bytes";
  }
}

TEST(SimLists, StartAtAKeyAndOneNamedEntry) {
  nofsim::reset(copy_domain("paging2"));
  std::vector<nofsim::SimEntry> entries = synthetic(10);
  std::vector<unsigned char> buffer(4096);
  unsigned char block[48] = {};
  unsigned char *p = buffer.data();
  std::memcpy(block + 16, &p, sizeof p);
  NB_ULONG size = 4096;
  std::memcpy(block + 24, &size, 4);
  // 0x04 with one entry: exactly the named entry.
  block[36] = 0x04;
  put16(block, 32, 1);
  std::memcpy(block + 38, entries[4].key.data(), 4);
  nofsim::serve_list(block, entries, 38, 4);
  EXPECT_EQ(get16(block, 32), 1);
  // One entry is returned, but the total still counts from the starting point: entries 4 to 9 make
  // six.
  EXPECT_EQ(get16(block, 34), 6);
  EXPECT_EQ(std::memcmp(buffer.data() + 2, entries[4].key.data(), 4), 0);
  // 0x08 with a key between entries: the first one after it.
  block[36] = 0x08;
  put16(block, 32, 0);
  unsigned char between[4] = {0, 0, 0x03, 0xEA};  // 1002, between 1000 and 1003
  std::memcpy(block + 38, between, 4);
  nofsim::serve_list(block, entries, 38, 4);
  // Entry 0, with key 1000, lies before 1002, so nine of the ten remain and the first is entry 1
  // with key 1003.
  EXPECT_EQ(get16(block, 34), 9);
  EXPECT_EQ(std::memcmp(buffer.data() + 2, entries[1].key.data(), 4), 0);
  // A page limit splits the list where a test asks.
  nofsim::split_pages(0, 0);
  block[36] = 0x10;
  // The page limit is set per opcode, so the block needs one here; the calls above left it zero.
  put16(block, 0, 0x2107);
  nofsim::split_pages(0x2107, 3);
  nofsim::serve_list(block, entries, 38, 4);
  EXPECT_EQ(get16(block, 32), 3);
  EXPECT_EQ(get16(block, 34), 10);
  // A buffer too small for one entry is refused rather than answered empty.
  size = 10;
  std::memcpy(block + 24, &size, 4);
  nofsim::serve_list(block, entries, 38, 4);
  EXPECT_EQ(get16(block, 4), 0x0100);
}

TEST_F(SimTest, ControlChannelFromAnotherProcess) {
  std::string path = build_path("tests/sim-control.sock");
  ::unlink(path.c_str());
  ::setenv("XOMBRELAY_SIM_CONTROL", path.c_str(), 1);
  nofsim::start_control_channel();
  ::unsetenv("XOMBRELAY_SIM_CONTROL");
  // The child plays the outside process. It leaves through _exit, so the test framework's cleanup
  // does not run a second time, and its exit codes 2 to 5 tell which step failed.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Copies one byte less than the field holds; the zeroed structure supplies the terminator.
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) ::_exit(2);
    const char *commands = "ping\nhold 0xF001\nrc 0xF005 0x0200 0x5544 - 1\nbogus\n";
    if (::write(fd, commands, std::strlen(commands)) < 0) ::_exit(3);
    std::string replies;
    char buf[256];
    // A stream socket may deliver the replies in pieces, so the child reads until it has four line
    // ends, one for each command.
    while (std::count(replies.begin(), replies.end(), '\n') < 4) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) ::_exit(4);
      replies.append(buf, static_cast<std::size_t>(n));
    }
    ::_exit(replies == "ok pong\nok\nok\nerror unknown command 'bogus'\n" ? 0 : 5);
  }
  int status = 0;
  // WNOHANG lets this process keep pumping while the child waits for its replies; a blocking wait
  // would stop the pump.
  ASSERT_TRUE(pump_until([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 5000));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The commands took effect here.
  unsigned char b[164] = {};
  put16(b, 0, 0xF001);
  std::memcpy(b + 13, "central", 7);
  last = Answer();
  // Sent directly, since the child's hold command should keep this connect from being answered.
  nof_async_version(2, 0, b, on_answer, 1);
  pump_idle(50);
  EXPECT_FALSE(last.called);
  EXPECT_EQ(nofsim::held_count(), 1u);
  // Ending the hold does not answer a verb already held; it takes the release to do that.
  nofsim::stop_holding();
  nofsim::release();
  ASSERT_TRUE(pump_until([] { return last.called; }));
}

// NAP_ACTIVATE_SESSION (0x1014, 88 bytes) on a running node: the session's
// partner and mode in use under the local LU go into the node's file (so
// they are there after a restart), each activation counts one session more,
// and a partner alias the node does not know is refused.
TEST_F(SimTest, ActivateSessionKeepsTheSessionInTheNodesFile) {
  const NB_ULONG target = connect("central");
  // The LU and mode names go in as EBCDIC, but the partner alias is local text padded with blanks
  // to 8 bytes, so the field is filled with blanks before the alias is laid over it.
  auto activate = [&](const char *plu_alias) {
    unsigned char b[88] = {};
    put16(b, 0, 0x1014);
    std::vector<unsigned char> lu = ebcdic("LUA", 8), mode = ebcdic("BULK", 8);
    std::memcpy(b + 12, lu.data(), 8);
    std::memset(b + 28, ' ', 8);
    std::memcpy(b + 28, plu_alias, std::strlen(plu_alias));
    std::memcpy(b + 36, mode.data(), 8);
    b[70] = 1;
    send(target, b);
    return std::make_pair(get16(b, 4), get32(b, 8));
  };
  EXPECT_EQ(activate("PEERLU1"), std::make_pair(NB_USHORT(0), NB_ULONG(0)));
  std::string file = read_text(dir + "/nodes/central.cfg");
  // The object is keyed by LU, partner and mode. The alias PEERLU1 has been resolved to the
  // partner's full name, APPN.PEERLU1.
  std::size_t at = file.find("mode_in_use LUA APPN.PEERLU1 BULK");
  ASSERT_NE(at, std::string::npos) << file;
  // The search starts at the object found, so a count in an object above it cannot satisfy the
  // check.
  EXPECT_NE(file.find("active_sessions = 1", at), std::string::npos);
  EXPECT_EQ(activate("PEERLU1"), std::make_pair(NB_USHORT(0), NB_ULONG(0)));
  // Read again as soon as the answer is in, so the file must have been saved by the time the verb
  // completes.
  file = read_text(dir + "/nodes/central.cfg");
  at = file.find("mode_in_use LUA APPN.PEERLU1 BULK");
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(file.find("active_sessions = 2", at), std::string::npos);
  EXPECT_EQ(activate("NOBODY"), std::make_pair(NB_USHORT(0x0100), NB_ULONG(0x26020000)));
}
