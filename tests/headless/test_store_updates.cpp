// The updates of the definitions that name a renamed LU, over the simulated
// node software: the verbs each kind sends (checked byte by byte at their
// documented offsets), the split at 100 sessions, batches of two dialogs at
// once, a verb block that cannot be had, and what the node software keeps.
#include "tests/unit/store_test.h"
#include "tests/harness/callocfail.h"

#include <X11/Intrinsic.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "platform/nof/nof.h"
#include "platform/nof/nofsim.h"
#include "tests/harness/simtest.h"
#include "vga/store/vgadsmrk.h"
#include "vga/frame/vgafrmx.h"
#include "nof/vganap.h"
#include "nof/vgavcbcn.h"
#include "vga/verbs/vgaqueue.h"

// The binary is built with xomb_wrap_calloc: verb blocks come from calloc,
// and a test can make the next call of one size fail
// (tests/harness/callocfail.h).
namespace {

// Verb blocks hold numbers with the low byte first, so bytes 0x70 0x00 read as 112. The at() calls
// throw when the offset lies beyond the block, which fails the test rather than reading stray
// memory.
NB_USHORT get16(const std::vector<unsigned char> &b, std::size_t off) {
  return static_cast<NB_USHORT>(b.at(off) | (b.at(off + 1) << 8));
}
// The top byte is widened before the shift: as a plain int, a byte of 0x80 or more moved up by 24
// would reach the sign bit.
NB_ULONG get32(const std::vector<unsigned char> &b, std::size_t off) {
  return static_cast<NB_ULONG>(b.at(off) | (b.at(off + 1) << 8) | (b.at(off + 2) << 16) |
                               (static_cast<NB_ULONG>(b.at(off + 3)) << 24));
}
// Returns exactly n bytes, padding and zero bytes included, so the result must be compared with a
// value padded to the same width, such as E("NEWLU", 8). There is no range check here: off + n
// must lie within the block, which is why the tests mostly assert the block size first.
std::string at(const std::vector<unsigned char> &b, std::size_t off, std::size_t n) {
  return std::string(reinterpret_cast<const char *>(b.data() + off), n);
}

// The batches of the "dialogs" of a test, by id, and the node they update.
std::map<int, VGA_UPDATE_BATCH> g_batches;
// The completion callback is a plain function without access to the fixture, so it finds the node
// here. SetUp sets it and TearDown clears it only after the last completions have been pumped.
VGA_NODE *g_node = nullptr;
// The callback receives nothing but the work item, so the batch it belongs to is fixed at compile
// time: update_done<1> and update_done<2> are two functions, each reporting to its own entry of
// g_batches. That is what lets one test run two batches side by side.
template <int Id>
void update_done(VGA_WORK *work) {
  vga_process_update(work, nullptr, 1, g_node, &g_batches[Id]);
}

// Counts the update failure boxes of the running test. SetUp zeroes it, and a test that loops over
// cases must zero it again for each case.
int g_boxes_276 = 0;
// Stands in for the store's error box through gvga_store_error_box, so that no dialog is opened.
// Only message 276 with the help key "updatefail" is counted; other boxes pass unnoticed.
void record_box(VGA_DIALOG_DESC *, NB_USHORT message, const char *help_key, void (*)(NB_ULONG), NB_ULONG,
                const unsigned char *) {
  if (message == 276 && std::string(help_key) == "updatefail") ++g_boxes_276;
}

// The completion handler is empty because connect() reads the answer straight from the block,
// which needs the simulator in synchronous mode. A failed ASSERT leaves only this helper, so
// callers wrap the call in ASSERT_NO_FATAL_FAILURE.
void sync_send(NB_ULONG target, void *block) {
  ASSERT_EQ(nof_async_version(2, target, block, [](NB_ULONG, void *, NB_ULONG, NB_ULONG) {}, 1), 0x18F0);
}

// Returns copies in the order the simulator lists them, so a test may index them as first and
// second verb and keep them after the simulator's list is cleared.
std::vector<nofsim::Received> received_of(NB_USHORT opcode) {
  std::vector<nofsim::Received> out;
  for (const nofsim::Received &r : nofsim::received()) {
    if (r.opcode == opcode) out.push_back(r);
  }
  return out;
}

// The fields of an object of a domain file, as "name = value" lines.
std::vector<std::string> object_lines(const std::string &text, const std::string &header) {
  std::vector<std::string> out;
  // The line breaks on both sides make the header match a whole line: "session alice S00" does not
  // find "session alice S000". An object that is not there gives an empty list, which the tests
  // use to show that something was never written or is gone.
  std::size_t pos = text.find("\n" + header + "\n");
  if (pos == std::string::npos) return out;
  // The 2 covers the line break before the header and the one after it, which leaves pos on the
  // first field line.
  pos += header.size() + 2;
  // Fields are the indented lines below the header. The first line that does not start with a
  // blank, an empty one included, ends the object.
  while (pos < text.size() && text[pos] == ' ') {
    std::size_t end = text.find('\n', pos);
    std::string line = text.substr(pos, end - pos);
    out.push_back(line.substr(line.find_first_not_of(' ')));
    // A last line without a line break is still taken: substr cuts the oversized length at the end
    // of the text, and the loop ends here before pos could wrap round.
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return out;
}
// Compares whole lines, so "model = 3" is not satisfied by "model = 32".
bool has_line(const std::vector<std::string> &lines, const std::string &line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

// Gives each test a store with the node central, one port and one local PU, joined to the
// simulated node software on a private copy of the domain. A test then follows one path: add
// records that name the old LU, mark them, queue the updates, add the returned counts to a batch,
// and pump until the batch is empty. What was sent, logged and written is checked along the way.
class UpdateTest : public StoreTest {
 protected:
  // Xt is initialised once for the whole suite, and its tests share the one application context.
  static void SetUpTestSuite() {
    XtToolkitInitialize();
    gvga_app_context = XtCreateApplicationContext();
  }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StoreTest::SetUp());
    // The copy carries the test's name, so the files a test changes are its own and TearDown can
    // remove them.
    dir = copy_domain(::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(nofsim::reset(dir));
    vga_init_verb_queues();
    gvga_shutting_down = 0;
    saved_box = gvga_store_error_box;
    gvga_store_error_box = record_box;
    g_boxes_276 = 0;
    g_batches.clear();
    // The result is dropped on purpose: taking the records empties the log, so a test counts only
    // the exceptions it caused itself.
    nba_test_take_records();
    node = add_node("central");
    ASSERT_NE(node, nullptr);
    g_node = node;
    // The node must exist by now, because connect() stores the target it gets in the node record.
    ASSERT_NO_FATAL_FAILURE(connect());
    port = add_port(add_dlc(node, "ETHERNET"), "ETHP0");
    add_ls(port, "HOSTLS", 6);
    pu = add_local_pu(node, "HOSTPU", "HOSTLS");
    // Forgets the verbs sent by connect(), so that the tests' counts start from nothing.
    nofsim::clear_received();
  }
  // The order matters. Failing allocations, holds and scripts are lifted first so that verbs still
  // under way can finish; pump_idle then delivers their completions while the queues and g_node
  // still exist. Only after that are the queues freed and the node pointer cleared.
  void TearDown() override {
    calloc_fail_none();
    nofsim::stop_holding();
    nofsim::release();
    nofsim::clear_scripts();
    pump_idle(200);
    vga_free_verb_queues();
    gvga_store_error_box = saved_box;
    g_node = nullptr;
    remove_tree(dir);
    StoreTest::TearDown();
  }
  // The store's node and the domain configuration file, on the simulated
  // node software's targets.
  void connect() {
    // Synchronous mode lasts only for the two verbs below, whose answers are read as soon as the
    // call returns. It is switched off at the end, so the verbs of the tests complete later, while
    // the test pumps.
    nofsim::set_synchronous(true);
    std::vector<unsigned char> c(VGA_CONNECT_NODE_LAYOUT::size, 0);
    c[0] = 0x01;
    c[1] = 0xF0;
    // The block starts out as zeros, so copying the seven letters alone leaves the rest of the
    // name field zero.
    std::memcpy(c.data() + 13, "central", 7);
    ASSERT_NO_FATAL_FAILURE(sync_send(0, c.data()));
    node->nof_target = get32(c, 144);
    std::vector<unsigned char> f(VGA_OPEN_FILE_LAYOUT::size, 0);
    f[0] = 0x04;
    f[1] = 0xF0;
    f[12] = 1;
    ASSERT_NO_FATAL_FAILURE(sync_send(0, f.data()));
    // Verbs for users and RJE workstations go to this target, while the node's own definitions use
    // the node's target. Both must be non-zero before any update is queued.
    gvga_system->config_file_target = get32(f, 224);
    ASSERT_NE(node->nof_target, 0u);
    ASSERT_NE(gvga_system->config_file_target, 0u);
    nofsim::set_synchronous(false);
  }
  // An LU being renamed and the LU under its new name (model byte 3).
  void rename(const char *old_name, const char *new_name) {
    old_lu = add_lu03(pu, old_name, 20);
    Entry e = lu03_entry(new_name, 21);
    // Model 3 differs from the model 2 and the type byte 4 that the test sessions start with, so a
    // 3 in a sent session can only have come from the new LU.
    e.u8(582, 3);
    new_lu = vga_insert_vga_lu03(vga_init_vga_lu03(pu, e.data()), pu);
    ASSERT_NE(old_lu, nullptr);
    ASSERT_NE(new_lu, nullptr);
    // The marking calls are not given the old LU. This flag is what singles it out, so it must be
    // set before anything is marked.
    old_lu->name_change = 1;
  }
  // A user with count 3270 sessions S000.. naming lu, and two others.
  VGA_USER *user_with_sessions(const char *name, int count, const char *lu) {
    // The user is declared with the two extra sessions included: a count of 150 gives 152.
    VGA_USER *user = add_user(name, static_cast<std::uint32_t>(count + 2));
    for (int i = 0; i < count; ++i) {
      char sname[16];
      // The remainder keeps the number at three digits. Names are unique up to 1000 sessions;
      // beyond that they would start again at S000.
      std::snprintf(sname, sizeof sname, "S%03d", i % 1000);
      Entry s(112);
      // In a 3270 session, offset 60 holds the LU name in EBCDIC, 68 the model and 69 a byte that
      // an update must carry over unchanged.
      s.asc(2, sname, 8).u8(10, 1).asc(12, "session", 32, 0).ebc(60, lu, 8).u8(68, 2).u8(69, 1);
      vga_insert_vga_user_session(vga_init_vga_user_session(user, s.data()), user);
    }
    // A 3270 session on another LU. It must be neither marked nor sent, so a test that counts 150
    // marks also shows that this one was left out.
    Entry other(112);
    other.asc(2, "XOTHER", 8).u8(10, 1).ebc(60, "ELSE", 8).u8(68, 2);
    vga_insert_vga_user_session(vga_init_vga_user_session(user, other.data()), user);
    Entry s5250(112);
    // In a 5250 session the same offsets mean something else: 60 is the local LU alias and 68 the
    // start of the partner alias, both in ASCII. A model written at 68 would damage the alias, so
    // the session type at offset 10 has to be respected.
    s5250.asc(2, "Y5250", 8).u8(10, 2).asc(60, "LA", 8).asc(68, "PA", 8);
    vga_insert_vga_user_session(vga_init_vga_user_session(user, s5250.data()), user);
    return user;
  }
  // A downstream PU on a link station of its own.
  VGA_DOWN_PU *down_pu(const char *name, const char *ls) {
    // The PU refers to its link station by name, so the station is added first.
    add_ls(port, ls, 0, 0, 1);
    return add_down_pu(node, name, ls);
  }
  // Also true for a batch to which nothing has been added yet. Tests therefore add the queued
  // counts before they wait, or the wait would end at once.
  bool batch_done(int id) { return g_batches[id].outstanding == 0; }

  std::string dir;
  VGA_STORE_BOX_PROC saved_box = nullptr;
  VGA_NODE *node = nullptr;
  VGA_PORT *port = nullptr;
  VGA_LOCAL_PU *pu = nullptr;
  VGA_LU03 *old_lu = nullptr;
  VGA_LU03 *new_lu = nullptr;
};

// ---------------------------------------------------------------- emulator users
TEST_F(UpdateTest, RenameUsedBy150SessionsSendsTwoVerbsOf100And50) {
  ASSERT_NO_FATAL_FAILURE(rename("OLDLU", "NEWLU"));
  VGA_USER *user = user_with_sessions("alice", 150, "OLDLU");
  ASSERT_EQ(vga_mark_sessions(VGA_MARK_3270, node, nullptr), 1);
  EXPECT_EQ(user->marked_3270, 150);
  vga_init_update_batch(&g_batches[1]);
  const NB_LONG queued = vga_update_sessions(new_lu, nullptr, nullptr, 0x77, update_done<1>);
  ASSERT_EQ(queued, 2);
  // Adding the count after the call is in time, because completions are only delivered while the
  // test pumps.
  g_batches[1].outstanding += queued;

  std::vector<nofsim::Received> verbs = received_of(0xF041);
  ASSERT_EQ(verbs.size(), 2u);
  const NB_ULONG counts[2] = {100, 50};
  // Runs on across both verbs, so the second verb must begin with S100. This catches a session
  // that is skipped or sent twice at the split.
  int next = 0;
  for (int v = 0; v < 2; ++v) {
    SCOPED_TRACE(v);
    const std::vector<unsigned char> &b = verbs[v].block;
    EXPECT_EQ(verbs[v].target, gvga_system->config_file_target);
    EXPECT_EQ(verbs[v].correlator, 0x77u);
    // A header of 132 bytes and 112 for each session: 11332 bytes for 100 sessions and 5732 for
    // 50.
    ASSERT_EQ(b.size(), 132 + 112 * counts[v]);
    EXPECT_EQ(get32(b, 104), counts[v]);
    EXPECT_EQ(at(b, 12, 32), A("alice", 32));
    for (NB_ULONG i = 0; i < counts[v]; ++i, ++next) {
      const std::size_t s = 132 + 112 * i;
      char sname[16];
      std::snprintf(sname, sizeof sname, "S%03d", next % 1000);
      ASSERT_EQ(at(b, s + 2, 8), A(sname, 8)) << i;  // in the user's order, each once
      EXPECT_EQ(b[s + 10], 1);
      EXPECT_EQ(at(b, s + 60, 8), E("NEWLU", 8));
      EXPECT_EQ(b[s + 68], 3);  // the LU's model
      EXPECT_EQ(b[s + 69], 1);  // the rest of the session travels unchanged
      // Each session entry starts with its own length.
      EXPECT_EQ(get16(b, s), 0u + 112);
    }
  }
  EXPECT_EQ(next, 150);
  // The marks go when the verbs are queued, not when they complete: nothing has been pumped yet.
  EXPECT_EQ(user->marked_3270, 0);

  ASSERT_TRUE(pump_until([this] { return batch_done(1); }));
  EXPECT_EQ(g_batches[1].success, 1);
  EXPECT_EQ(g_boxes_276, 0);
  // The node software keeps the new names.
  const std::string text = read_text(dir + "/domain.cfg");
  // The sessions on either side of the split and at both ends: S099 is the last of the first verb
  // and S100 the first of the second.
  for (const char *s : {"S000", "S099", "S100", "S149"}) {
    SCOPED_TRACE(s);
    std::vector<std::string> lines = object_lines(text, std::string("session alice ") + s);
    EXPECT_TRUE(has_line(lines, "lu = NEWLU"));
    EXPECT_TRUE(has_line(lines, "model = 3"));
  }
  EXPECT_TRUE(object_lines(text, "session alice XOTHER").empty());  // never sent
}

TEST_F(UpdateTest, FiveTwoFiftySessionsTakeTheLocalLuOrPartnerAlias) {
  VGA_USER *user = add_user("carol", 1);
  Entry s(112);
  s.asc(2, "P1", 8).u8(10, 2).asc(60, "OLDAL", 8).asc(68, "PARTNER", 8).ebc(93, "QPCSUPP", 8);
  vga_insert_vga_user_session(vga_init_vga_user_session(user, s.data()), user);
  Entry ld = lu62_entry("NEWLU62", "NEWAL");
  VGA_LU62 *lu62 = vga_insert_vga_lu62(vga_init_vga_lu62(node, ld.data()), node);
  ASSERT_NE(lu62, nullptr);
  Entry old = lu62_entry("OLDLU62", "OLDAL");
  VGA_LU62 *old62 = vga_insert_vga_lu62(vga_init_vga_lu62(node, old.data()), node);
  // Flags the old LU, whose alias OLDAL the session uses, so the marking below can find the
  // session without being given an alias.
  old62->name_change = 1;
  // The local LU alias.
  ASSERT_EQ(vga_mark_sessions(VGA_MARK_5250, node, nullptr), 1);
  vga_init_update_batch(&g_batches[1]);
  g_batches[1].outstanding += vga_update_sessions(nullptr, lu62, nullptr, 1, update_done<1>);
  ASSERT_EQ(g_batches[1].outstanding, 1);
  // The partner alias, from the partner's definition.
  const std::string alias = A("PARTNER", 8);
  // For a partner the old alias is passed in directly, since no record is flagged for it. The
  // session can be marked again because queueing the first update has already been done.
  ASSERT_EQ(vga_mark_sessions(VGA_MARK_5250, node, U(alias)), 1);
  Entry defn = plu_defn(0);
  defn.asc(17, "NEWPART", 8);
  VGA_REM_PLU *plu = vga_insert_vga_rem_plu(
      vga_init_vga_rem_plu(U(E("NETB.PLU", 17)), 243, 0, 1, defn.data(), nullptr), nullptr, node);
  ASSERT_NE(plu, nullptr);
  g_batches[1].outstanding += vga_update_sessions(nullptr, nullptr, plu, 1, update_done<1>);
  // Both verbs are now under way and no completion has been handled, so the second was built from
  // a store that still holds the old local alias.
  ASSERT_EQ(g_batches[1].outstanding, 2);
  std::vector<nofsim::Received> verbs = received_of(0xF041);
  ASSERT_EQ(verbs.size(), 2u);
  ASSERT_EQ(verbs[0].block.size(), 132u + 112);
  EXPECT_EQ(at(verbs[0].block, 132 + 60, 8), A("NEWAL", 8));
  EXPECT_EQ(at(verbs[0].block, 132 + 68, 8), A("PARTNER", 8));
  EXPECT_EQ(at(verbs[1].block, 132 + 60, 8), A("OLDAL", 8));  // the store was not told of the first yet
  EXPECT_EQ(at(verbs[1].block, 132 + 68, 8), A("NEWPART", 8));
  EXPECT_EQ(at(verbs[1].block, 132 + 93, 8), E("QPCSUPP", 8));
  ASSERT_TRUE(pump_until([this] { return batch_done(1); }));
  EXPECT_EQ(g_batches[1].success, 1);
  std::vector<std::string> lines = object_lines(read_text(dir + "/domain.cfg"), "session carol P1");
  EXPECT_TRUE(has_line(lines, "partner_lu = NEWPART"));
  // Each verb carries the whole session, so the second one puts OLDAL back over the NEWAL of the
  // first. The last definition wins.
  EXPECT_TRUE(has_line(lines, "local_lu = OLDAL"));
  EXPECT_TRUE(has_line(lines, "type = 5250"));
}

// ---------------------------------------------------------------- the node's dependants
TEST_F(UpdateTest, NodeDependantsAreRedefinedWithTheNewName) {
  ASSERT_NO_FATAL_FAILURE(rename("HDSP0003", "HDSPNEW"));
  // A downstream LU of the sample (BRLU002 on BRPU) naming the LU.
  VGA_DOWN_PU *dpu = down_pu("BRPU", "BRANCHLS");
  Entry dl(268);
  dl.ebc(2, "BRLU002", 8).asc(192, "Branch display 2", 32, 0).u8(240, 2).ebc(241, "BRPU", 8).ebc(249, "HDSP0003", 8)
      .u8(257, 1);
  VGA_DOWN_LU *down = vga_insert_vga_down_lu(vga_init_vga_down_lu(dpu, dl.data()), dpu);
  ASSERT_NE(down, nullptr);
  // The sample's association of HDSP0003 with HPRT0001, and one naming the
  // renamed LU as its printer only.
  Entry as1(76);
  as1.ebc(4, "HDSP0003", 8).asc(12, "Warehouse display and printer", 32, 0).ebc(60, "HPRT0001", 8);
  vga_insert_vga_tn_assoc(vga_init_vga_tn_assoc(node, as1.data()), node);
  Entry as2(76);
  as2.ebc(4, "HDSP0002", 8).ebc(60, "HDSP0003", 8);
  vga_insert_vga_tn_assoc(vga_init_vga_tn_assoc(node, as2.data()), node);
  // A TN3270 client with 101 sessions: 100 naming the LU as display LU, the
  // last as its printer LU only.
  Entry ce(392);
  // Offset 324 holds the number of sessions. The 0x5A is a marker value that shows below whether
  // the client's own bytes reach the verb.
  ce.asc(6, "10.1.20.0", 256, 0).u32(324, 101).u8(300, 0x5A);
  VGA_TN_CLIENT *client = vga_insert_vga_tn_client(vga_init_vga_tn_client(node, ce.data()), node);
  for (unsigned port = 1; port <= 101; ++port) {
    Entry se(212);
    se.asc(2, "sess", 32, 0).u16(50, port).u8(60, 4).u8(61, 7);
    if (port <= 100) {
      se.ebc(52, "HDSP0003", 8).ebc(36, "HPRT0001", 8);
    } else {
      se.ebc(52, "HDSP0002", 8).ebc(36, "HDSP0003", 8);
    }
    vga_insert_vga_tn_sess(vga_init_vga_tn_sess(client, se.data()), client);
  }
  NB_USHORT d = 0, p = 0, l1 = 0, l2 = 0;
  ASSERT_EQ(vga_mark_dslus(node), 1);
  ASSERT_EQ(vga_mark_tn_assocs(node, &d, &p), 1);
  ASSERT_EQ(vga_mark_tn_clients(node, &l1, &l2), 1);
  // Session 101 names the old LU only as its printer and is counted as well.
  EXPECT_EQ(client->mark_count, 101);

  vga_init_update_batch(&g_batches[1]);
  NB_LONG n = vga_update_dslus(new_lu, node, 5, update_done<1>);
  EXPECT_EQ(n, 2);
  NB_LONG a = vga_update_tn_assocs(new_lu, node, 5, update_done<1>);
  EXPECT_EQ(a, 3);  // delete and define of HDSP0003, define of HDSP0002
  NB_LONG t = vga_update_tn_clients(new_lu, node, 5, update_done<1>);
  EXPECT_EQ(t, 2);  // 100 sessions, then 1
  // All three kinds join one batch, 2 + 3 + 2 = 7 verbs, so the wait below ends only when the last
  // of them is in.
  g_batches[1].outstanding += n + a + t;

  // Downstream LU: delete, then define with the new host LU.
  std::vector<nofsim::Received> del = received_of(0x5008), def = received_of(0x5006);
  ASSERT_EQ(del.size(), 1u);
  ASSERT_EQ(def.size(), 1u);
  EXPECT_EQ(del[0].block.size(), 20u);
  EXPECT_EQ(at(del[0].block, 12, 8), E("BRLU002", 8));
  ASSERT_EQ(def[0].block.size(), 96u);
  EXPECT_EQ(at(def[0].block, 12, 8), E("BRLU002", 8));
  // From here on the fields of the store entry sit 172 bytes lower in the verb: the description
  // moves from 192 to 20, the PU name from 241 to 69 and the host LU from 249 to 77.
  EXPECT_EQ(at(def[0].block, 20, 16), "Branch display 2");
  EXPECT_EQ(def[0].block[68], 2);
  EXPECT_EQ(at(def[0].block, 69, 8), E("BRPU", 8));
  EXPECT_EQ(at(def[0].block, 77, 8), E("HDSPNEW", 8));
  EXPECT_EQ(def[0].block[85], 1);
  EXPECT_EQ(down->update_mark, 0);
  EXPECT_EQ(dpu->mark_count, 0u);
  // Associations: the display one deleted and defined, the printer-only one defined.
  std::vector<nofsim::Received> adel = received_of(0xF096), adef = received_of(0xF095);
  ASSERT_EQ(adel.size(), 1u);
  ASSERT_EQ(adef.size(), 2u);
  EXPECT_EQ(at(adel[0].block, 12, 8), E("HDSP0003", 8));
  // Keyed by display LU, so the checks do not depend on the order in which the two defines were
  // sent.
  std::map<std::string, std::vector<unsigned char>> by_display;
  for (const auto &r : adef) by_display[at(r.block, 12, 8)] = r.block;
  ASSERT_EQ(by_display.count(E("HDSPNEW", 8)), 1u);
  ASSERT_EQ(by_display.count(E("HDSP0002", 8)), 1u);
  EXPECT_EQ(at(by_display[E("HDSPNEW", 8)], 68, 8), E("HPRT0001", 8));
  EXPECT_EQ(at(by_display[E("HDSPNEW", 8)], 20, 29), "Warehouse display and printer");
  EXPECT_EQ(at(by_display[E("HDSP0002", 8)], 68, 8), E("HDSPNEW", 8));
  // Access: two verbs of 100 and 1 sessions.
  std::vector<nofsim::Received> acc = received_of(0xF090);
  ASSERT_EQ(acc.size(), 2u);
  ASSERT_EQ(acc[0].block.size(), 392u + 212 * 100);
  ASSERT_EQ(acc[1].block.size(), 392u + 212);
  for (const auto &r : acc) {
    EXPECT_EQ(get16(r.block, 12), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(r.block.data() + 14)), "10.1.20.0");
    EXPECT_EQ(r.block[300], 0x5A);  // the client's settings travel too
  }
  // The count is rewritten for each verb. Copying the client's own 101 would promise more sessions
  // than the block holds.
  EXPECT_EQ(get32(acc[0].block, 324), 100u);
  EXPECT_EQ(get32(acc[1].block, 324), 1u);
  for (unsigned i = 0; i < 100; ++i) {
    const std::size_t s = 392 + 212 * i;
    ASSERT_EQ(get16(acc[0].block, s + 50), i + 1);
    EXPECT_EQ(at(acc[0].block, s + 52, 8), E("HDSPNEW", 8));
    EXPECT_EQ(at(acc[0].block, s + 36, 8), E("HPRT0001", 8));
    EXPECT_EQ(acc[0].block[s + 60], 3);  // the renamed display LU's model
    EXPECT_EQ(acc[0].block[s + 61], 7);
  }
  EXPECT_EQ(get16(acc[1].block, 392 + 50), 101);
  EXPECT_EQ(at(acc[1].block, 392 + 52, 8), E("HDSP0002", 8));
  EXPECT_EQ(at(acc[1].block, 392 + 36, 8), E("HDSPNEW", 8));
  EXPECT_EQ(acc[1].block[392 + 60], 4);  // only the printer was renamed: the display model stays
  EXPECT_EQ(client->mark_count, 0);

  ASSERT_TRUE(pump_until([this] { return batch_done(1); }));
  EXPECT_EQ(g_batches[1].success, 1);
  EXPECT_EQ(g_boxes_276, 0);
  const std::string text = read_text(dir + "/nodes/central.cfg");
  EXPECT_TRUE(has_line(object_lines(text, "downstream_lu BRLU002"), "host_lu = HDSPNEW"));
  EXPECT_TRUE(has_line(object_lines(text, "tn_assoc HDSPNEW"), "printer_lu = HPRT0001"));
  EXPECT_TRUE(object_lines(text, "tn_assoc HDSP0003").empty());
  EXPECT_TRUE(has_line(object_lines(text, "tn_assoc HDSP0002"), "printer_lu = HDSPNEW"));
  // A session is identified by client address and port, so 100 and 101 here are ports.
  EXPECT_TRUE(has_line(object_lines(text, "tn_session 10.1.20.0 100"), "lu = HDSPNEW"));
  EXPECT_TRUE(has_line(object_lines(text, "tn_session 10.1.20.0 101"), "printer_lu = HDSPNEW"));
  // The store holds the new values too: the redefined downstream LU names the
  // new host LU, and the association is filed under its new display LU.
  VGA_DOWN_LU *stored = nullptr;
  // The record is looked up again instead of using down, because the delete and define that have
  // completed may have replaced it.
  for (VGA_DOWN_LU *l = static_cast<VGA_DOWN_LU *>(AVL_FIRST(dpu->lu_tree)); l;
       l = static_cast<VGA_DOWN_LU *>(ntl_avl_next(&l->leaf)))
    if (at(std::vector<unsigned char>(l->vcb, l->vcb + 268), 2, 8) == E("BRLU002", 8)) stored = l;
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(bytes_at(stored->vcb + 249, 8), E("HDSPNEW", 8));
  EXPECT_EQ(bytes_at(stored->vcb + 192, 16), "Branch display 2");
  std::set<std::string> displays;
  for (auto *a = static_cast<VGA_TN_ASSOC *>(AVL_FIRST(node->tn_assoc_tree)); a;
       a = static_cast<VGA_TN_ASSOC *>(ntl_avl_next(&a->leaf)))
    displays.insert(bytes_at(a->vcb + 4, 8));
  EXPECT_EQ(displays.count(E("HDSPNEW", 8)), 1u);
  EXPECT_EQ(displays.count(E("HDSP0003", 8)), 0u);
}

TEST_F(UpdateTest, RjeWorkstationTakesTheNewNameInItsMarkedSlots) {
  ASSERT_NO_FATAL_FAILURE(rename("HRJE0001", "HRJENEW"));
  Entry re(314);
  re.asc(2, "RJE1", 4).asc(14, "Night batch workstation", 32, 0).u16(254, 3);
  // Three LU slots of 8 bytes start at 274. The old name stands in the first and the third, so a
  // correct update must change both and leave the one between alone.
  re.ebc(274, "HRJE0001", 8).ebc(282, "OTHERLU", 8).ebc(290, "HRJE0001", 8);
  VGA_RJE_WKSTN *rje = vga_insert_vga_rje_wkstn(vga_init_vga_rje_wkstn(re.data()));
  ASSERT_NE(rje, nullptr);
  ASSERT_EQ(vga_mark_rje_wkstns(), 1);
  // One bit for each slot, lowest first: slots 0 and 2 give 1 + 4 = 5.
  EXPECT_EQ(rje->update_marks, 0x05);
  vga_init_update_batch(&g_batches[1]);
  g_batches[1].outstanding += vga_update_rje_wkstns(new_lu, 9, update_done<1>);
  ASSERT_EQ(g_batches[1].outstanding, 1);
  std::vector<nofsim::Received> v = received_of(0xF061);
  ASSERT_EQ(v.size(), 1u);
  ASSERT_EQ(v[0].block.size(), 316u);
  EXPECT_EQ(v[0].target, gvga_system->config_file_target);
  EXPECT_EQ(at(v[0].block, 12, 4), "RJE1");
  EXPECT_EQ(at(v[0].block, 16, 23), "Night batch workstation");
  EXPECT_EQ(get16(v[0].block, 256), 3);
  EXPECT_EQ(at(v[0].block, 276, 8), E("HRJENEW", 8));
  EXPECT_EQ(at(v[0].block, 284, 8), E("OTHERLU", 8));
  EXPECT_EQ(at(v[0].block, 292, 8), E("HRJENEW", 8));
  EXPECT_EQ(rje->update_marks, 0);
  ASSERT_TRUE(pump_until([this] { return batch_done(1); }));
  EXPECT_EQ(g_batches[1].success, 1);
  // The list keeps its order and its repeated name.
  EXPECT_TRUE(has_line(object_lines(read_text(dir + "/domain.cfg"), "rje RJE1"), "lus = HRJENEW, OTHERLU, HRJENEW"));
}

// ---------------------------------------------------------------- batches
// Dialog 1's first update verb fails while dialog 2 runs a batch of its own:
// dialog 2 ends without a failure box, and dialog 1 reports its failure once
// when its last verb is in.
TEST_F(UpdateTest, TwoBatchesAtOnceKeepTheirOwnSuccess) {
  ASSERT_NO_FATAL_FAILURE(rename("OLDLU", "NEWLU"));
  user_with_sessions("alice", 150, "OLDLU");
  VGA_DOWN_PU *dpu = down_pu("BRPU", "BRANCHLS");
  Entry dl(268);
  dl.ebc(2, "BRLU003", 8).u8(240, 3).ebc(241, "BRPU", 8).ebc(249, "OLDLU", 8);
  ASSERT_NE(vga_insert_vga_down_lu(vga_init_vga_down_lu(dpu, dl.data()), dpu), nullptr);

  // The last argument limits the failure to one verb, so the second verb of the same batch
  // succeeds.
  nofsim::script_rc(0xF041, 0x0100, 0x12340000, "", 1);
  nofsim::hold(0xF041);
  ASSERT_EQ(vga_mark_sessions(VGA_MARK_3270, node, nullptr), 1);
  vga_init_update_batch(&g_batches[1]);
  g_batches[1].outstanding += vga_update_sessions(new_lu, nullptr, nullptr, 1, update_done<1>);
  ASSERT_EQ(g_batches[1].outstanding, 2);
  // Lets exactly one held verb finish. The other keeps batch 1 open while batch 2 runs from start
  // to end.
  ASSERT_EQ(nofsim::release(1), 1);  // the failing one
  ASSERT_TRUE(pump_until([] { return g_batches[1].outstanding == 1; }));
  EXPECT_EQ(g_batches[1].success, 0);
  EXPECT_EQ(g_boxes_276, 0);  // not before the batch's end

  ASSERT_EQ(vga_mark_dslus(node), 1);
  vga_init_update_batch(&g_batches[2]);
  // Only 0xF041 is held, so the delete and the define of the downstream LU go through at once.
  g_batches[2].outstanding += vga_update_dslus(new_lu, node, 2, update_done<2>);
  ASSERT_EQ(g_batches[2].outstanding, 2);
  ASSERT_TRUE(pump_until([this] { return batch_done(2); }));
  EXPECT_EQ(g_batches[2].success, 1);
  EXPECT_EQ(g_boxes_276, 0);  // dialog 2 saw no failure

  ASSERT_EQ(nofsim::release(), 1);
  ASSERT_TRUE(pump_until([this] { return batch_done(1); }));
  EXPECT_EQ(g_boxes_276, 1);
  // The flag returns to 1 once the failure has been reported. After a batch has ended, the box
  // count tells whether it failed, not this flag.
  EXPECT_EQ(g_batches[1].success, 1);  // ready for the next batch
  // One exception per session of the failed verb: 100 of 0x40020008/0.
  std::vector<std::string> ex = exceptions_of(nba_test_take_records());
  // The failed verb carried 100 sessions. The 50 of the second verb succeeded and must add
  // nothing, hence the check of the total as well.
  EXPECT_EQ(std::count(ex.begin(), ex.end(), "40020008/0"), 100);
  EXPECT_EQ(ex.size(), 100u);
}

TEST_F(UpdateTest, TwoFailedVerbsOfOneBatchGiveOneBoxAndBothSetsOfRecords) {
  ASSERT_NO_FATAL_FAILURE(rename("OLDLU", "NEWLU"));
  user_with_sessions("alice", 150, "OLDLU");
  // Without a count the script applies to both verbs.
  nofsim::script_rc(0xF041, 0x0100, 0x12340000);
  ASSERT_EQ(vga_mark_sessions(VGA_MARK_3270, node, nullptr), 1);
  vga_init_update_batch(&g_batches[1]);
  g_batches[1].outstanding += vga_update_sessions(new_lu, nullptr, nullptr, 1, update_done<1>);
  ASSERT_EQ(g_batches[1].outstanding, 2);
  ASSERT_TRUE(pump_until([this] { return batch_done(1); }));
  EXPECT_EQ(g_boxes_276, 1);
  std::vector<NbaRecord> records = nba_test_take_records();
  std::vector<std::string> ex = exceptions_of(records);
  // 100 + 50 records from two failures, although the user sees a single box.
  EXPECT_EQ(ex, std::vector<std::string>(150, "40020008/0"));
  // The texts name each session and its LU: the first and the last.
  std::vector<std::string> args;
  for (const NbaRecord &r : records) {
    if (r.kind == NbaRecordKind::exception) args.push_back(r.args);
  }
  ASSERT_EQ(args.size(), 150u);
  EXPECT_NE(args.front().find("3270 session S000 of user alice"), std::string::npos) << args.front();
  EXPECT_NE(args.front().find("NEWLU"), std::string::npos) << args.front();
  EXPECT_NE(args.back().find("3270 session S149 of user alice"), std::string::npos) << args.back();
  EXPECT_EQ(g_batches[1].success, 1);
}

TEST_F(UpdateTest, FailedVerbsOfEachKindAreLoggedAndReportedOnce) {
  ASSERT_NO_FATAL_FAILURE(rename("HDSP0003", "HDSPNEW"));
  struct Case {
    NB_USHORT opcode;
    // A failed delete still raises the box but logs no exception.
    const char *exception;  // null: none
  } cases[] = {{0x5006, "40020008/3"}, {0x5008, nullptr}, {0xF095, "4002000c/0"}, {0xF096, nullptr}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.opcode);
    nofsim::clear_scripts();
    nofsim::script_rc(c.opcode, 0x0100, 0x0F000000);
    // Names the sample holds, so that only the scripted verb fails.
    VGA_DOWN_PU *dpu = down_pu("BRPU", "BRANCHLS");
    Entry dl(268);
    dl.ebc(2, "BRLU002", 8).u8(240, 2).ebc(241, "BRPU", 8).ebc(249, "HDSP0003", 8);
    ASSERT_NE(vga_insert_vga_down_lu(vga_init_vga_down_lu(dpu, dl.data()), dpu), nullptr);
    Entry as(76);
    as.ebc(4, "HDSP0003", 8).ebc(60, "HPRT0001", 8);
    ASSERT_NE(vga_insert_vga_tn_assoc(vga_init_vga_tn_assoc(node, as.data()), node), nullptr);
    NB_USHORT d = 0, p = 0;
    ASSERT_EQ(vga_mark_dslus(node), 1);
    ASSERT_EQ(vga_mark_tn_assocs(node, &d, &p), 1);
    g_boxes_276 = 0;
    nba_test_take_records();
    vga_init_update_batch(&g_batches[1]);
    g_batches[1].outstanding += vga_update_dslus(new_lu, node, 1, update_done<1>);
    g_batches[1].outstanding += vga_update_tn_assocs(new_lu, node, 1, update_done<1>);
    // A delete and a define for the downstream LU, and the same pair for the association.
    ASSERT_EQ(g_batches[1].outstanding, 4);
    ASSERT_TRUE(pump_until([this] { return batch_done(1); }));
    EXPECT_EQ(g_boxes_276, 1);
    std::vector<std::string> ex = exceptions_of(nba_test_take_records());
    if (c.exception) {
      EXPECT_EQ(ex, std::vector<std::string>{c.exception});
    } else {
      EXPECT_TRUE(ex.empty());
    }
    // The failure end clears every mark.
    EXPECT_EQ(dpu->mark_count, 0u);
    // The records are removed so that the next case again starts with exactly one downstream LU
    // and one association. Leftovers would change the count of 4.
    vga_delete_vga_down_pu(dpu, 0);
    for (VGA_TN_ASSOC *a : records_of<VGA_TN_ASSOC>(node->tn_assoc_tree)) vga_delete_vga_tn_assoc(a, 0);
  }
}

// ---------------------------------------------------------------- no memory
TEST_F(UpdateTest, UpdateOutOfMemoryReturnsWhatItQueued) {
  ASSERT_NO_FATAL_FAILURE(rename("OLDLU", "NEWLU"));
  VGA_USER *user = user_with_sessions("alice", 150, "OLDLU");
  ASSERT_EQ(vga_mark_sessions(VGA_MARK_3270, node, nullptr), 1);
  // The block of the second verb (50 sessions) cannot be had.
  calloc_fail_size(132 + 112 * 50);
  vga_init_update_batch(&g_batches[1]);
  const NB_LONG queued = vga_update_sessions(new_lu, nullptr, nullptr, 1, update_done<1>);
  calloc_fail_none();
  EXPECT_EQ(queued, 1);
  EXPECT_EQ(gvga_exit_code, VGA_EXIT_FATAL);
  EXPECT_EQ(received_of(0xF041).size(), 1u);
  EXPECT_EQ(user->marked_3270, 50);  // the sessions not sent keep their marks
  // The count matches the completions: the batch ends with the one verb.
  g_batches[1].outstanding += queued;
  ASSERT_TRUE(pump_until([this] { return batch_done(1); }));
  EXPECT_TRUE(exceptions_of(nba_test_take_records()).empty());  // no broken invariant
  // The 50 marks that were never sent are cleared by hand, so they cannot leak into a later
  // update.
  vga_unmark_sessions(VGA_MARK_3270);
  // Resets the exit code, or the check in the second half would pass on the failure of the first.
  vga_set_exit(0, 0, "", 0);

  // A downstream LU whose define block cannot be had after its delete was queued.
  VGA_DOWN_PU *dpu = down_pu("BRPU", "BRANCHLS");
  Entry dl(268);
  dl.ebc(2, "BRLU002", 8).u8(240, 2).ebc(241, "BRPU", 8).ebc(249, "OLDLU", 8);
  ASSERT_NE(vga_insert_vga_down_lu(vga_init_vga_down_lu(dpu, dl.data()), dpu), nullptr);
  ASSERT_EQ(vga_mark_dslus(node), 1);
  // 96 bytes is the size of the define. The delete takes 20 and is already queued when the failure
  // comes, so the count returned is 1 and not 0.
  calloc_fail_size(96);
  vga_init_update_batch(&g_batches[2]);
  const NB_LONG dq = vga_update_dslus(new_lu, node, 2, update_done<2>);
  calloc_fail_none();
  EXPECT_EQ(dq, 1);
  EXPECT_EQ(gvga_exit_code, VGA_EXIT_FATAL);
  g_batches[2].outstanding += dq;
  ASSERT_TRUE(pump_until([this] { return batch_done(2); }));
  vga_set_exit(0, 0, "", 0);
}

// ---------------------------------------------------------------- read-only domain
TEST_F(UpdateTest, ReadOnlyDomainRefusesTheUpdates) {
  std::string cfg = read_text(dir + "/domain.cfg");
  const std::string master = "domain\n    master = central\n";
  ASSERT_NE(cfg.find(master), std::string::npos);
  // cfg keeps the changed text, which the end of the test compares with the file to show that the
  // refused verbs wrote nothing.
  cfg.replace(cfg.find(master), master.size(), master + "    held_by_another_administrator = yes\n");
  write_text(dir + "/domain.cfg", cfg);
  // The simulator has to load the changed file, and connecting again gives the store targets that
  // belong to the reloaded domain.
  ASSERT_TRUE(nofsim::reset(dir));
  ASSERT_NO_FATAL_FAILURE(connect());
  ASSERT_NO_FATAL_FAILURE(rename("HRJE0001", "HRJENEW"));
  Entry re(314);
  re.asc(2, "RJE1", 4).u16(254, 1).ebc(274, "HRJE0001", 8);
  ASSERT_NE(vga_insert_vga_rje_wkstn(vga_init_vga_rje_wkstn(re.data())), nullptr);
  Entry as(76);
  as.ebc(4, "HDSP0002", 8).ebc(60, "HRJE0001", 8);
  ASSERT_NE(vga_insert_vga_tn_assoc(vga_init_vga_tn_assoc(node, as.data()), node), nullptr);
  NB_USHORT d = 0, p = 0;
  ASSERT_EQ(vga_mark_rje_wkstns(), 1);
  ASSERT_EQ(vga_mark_tn_assocs(node, &d, &p), 1);
  nofsim::clear_received();
  vga_init_update_batch(&g_batches[1]);
  g_batches[1].outstanding += vga_update_rje_wkstns(new_lu, 1, update_done<1>);
  g_batches[1].outstanding += vga_update_tn_assocs(new_lu, node, 1, update_done<1>);
  // One verb for the workstation and one for the association. The association names the old LU
  // only as its printer, so it is defined again without a delete.
  ASSERT_EQ(g_batches[1].outstanding, 2);
  ASSERT_TRUE(pump_until([this] { return batch_done(1); }));
  EXPECT_EQ(g_boxes_276, 1);
  EXPECT_EQ(exceptions_of(nba_test_take_records()), (std::vector<std::string>{"40020008/2", "4002000c/0"}));
  EXPECT_EQ(read_text(dir + "/domain.cfg"), cfg);  // nothing written
}

// ---------------------------------------------------------------- the LU type byte
// The byte the sessions take from the changed record: a pool gives 2, an LU
// its model, but for a model that says nothing (255, and for emulator
// sessions also a blank).
TEST_F(UpdateTest, SessionsTakeTheLuTypeOfTheChangedRecord) {
  ASSERT_NO_FATAL_FAILURE(rename("OLDLU", "UNUSED"));
  VGA_USER *user = user_with_sessions("alice", 1, "OLDLU");
  Entry ce(392);
  ce.asc(6, "10.9.9.9", 256, 0);
  VGA_TN_CLIENT *client = vga_insert_vga_tn_client(vga_init_vga_tn_client(node, ce.data()), node);
  Entry se(212);
  // The type byte starts as 9, which no case expects, so the first case cannot pass on an
  // untouched byte.
  se.u16(50, 23).ebc(52, "OLDLU", 8).u8(60, 9);
  ASSERT_NE(vga_insert_vga_tn_sess(vga_init_vga_tn_sess(client, se.data()), client), nullptr);
  VGA_SYS_POOL *pool = vga_insert_vga_sys_pool(vga_init_vga_sys_pool(U(E("NEWPOOL", 8))));
  ASSERT_NE(pool, nullptr);
  struct Case {
    int model;  // -1: the pool
    unsigned tn_byte, emulator_byte;
  } cases[] = {{-1, 2, 2}, {4, 4, 4}, {128, 128, 128}, {255, 2, 2}, {0x20, 0x20, 2}};
  unsigned number = 30;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.model);
    // The update calls take an untyped record, so a pool and an LU go through the same path and
    // the calls tell them apart themselves.
    const void *changed = pool;
    if (c.model >= 0) {
      char name[9];
      std::snprintf(name, sizeof name, "NEW%u", number);
      // The name is formatted before the number moves on, so the four LU cases use NEW30 to NEW33
      // and never collide in the PU's tree.
      Entry e = lu03_entry(name, number++);
      e.u8(582, static_cast<unsigned>(c.model));
      changed = vga_insert_vga_lu03(vga_init_vga_lu03(pu, e.data()), pu);
      ASSERT_NE(changed, nullptr);
    }
    const std::string new_name = c.model < 0 ? E("NEWPOOL", 8) : bytes_at(VGA_LU03_ENTRY::name::ptr(
                                                                      static_cast<const VGA_LU03 *>(changed)->vcb), 8);
    NB_USHORT l1 = 0, l2 = 0;
    ASSERT_EQ(vga_mark_tn_clients(node, &l1, &l2), 1);
    ASSERT_EQ(vga_mark_sessions(VGA_MARK_3270, node, nullptr), 1);
    nofsim::clear_received();
    vga_init_update_batch(&g_batches[1]);
    g_batches[1].outstanding += vga_update_tn_clients(changed, node, 1, update_done<1>);
    g_batches[1].outstanding += vga_update_sessions(changed, nullptr, nullptr, 1, update_done<1>);
    ASSERT_EQ(g_batches[1].outstanding, 2);
    std::vector<nofsim::Received> acc = received_of(0xF090), usr = received_of(0xF041);
    ASSERT_EQ(acc.size(), 1u);
    ASSERT_EQ(usr.size(), 1u);
    EXPECT_EQ(acc[0].block.at(392 + 60), c.tn_byte);
    EXPECT_EQ(at(acc[0].block, 392 + 52, 8), new_name);
    EXPECT_EQ(usr[0].block.at(132 + 68), c.emulator_byte);
    EXPECT_EQ(at(usr[0].block, 132 + 60, 8), new_name);
    ASSERT_TRUE(pump_until([this] { return batch_done(1); }));
    // The store holds what the verbs defined: the user's and the client's
    // sessions name the new LU with its type byte.
    VGA_USER *stored_user = static_cast<VGA_USER *>(AVL_FIRST(gvga_system->user_tree));
    while (stored_user && std::memcmp(VGA_USER_ENTRY::name::ptr(stored_user->vcb), "alice", 5) != 0)
      stored_user = static_cast<VGA_USER *>(ntl_avl_next(&stored_user->leaf));
    ASSERT_NE(stored_user, nullptr);
    VGA_USER_SESSION *session = static_cast<VGA_USER_SESSION *>(AVL_FIRST(stored_user->session_tree));
    while (session && std::memcmp(session->vcb + 2, "S000", 4) != 0)
      session = static_cast<VGA_USER_SESSION *>(ntl_avl_next(&session->leaf));
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(bytes_at(session->vcb + 60, 8), new_name);
    EXPECT_EQ(session->vcb[68], c.emulator_byte);
    VGA_TN_CLIENT *stored_client = static_cast<VGA_TN_CLIENT *>(AVL_FIRST(node->tn_client_tree));
    ASSERT_NE(stored_client, nullptr);
    VGA_TN_SESS *tn = static_cast<VGA_TN_SESS *>(AVL_FIRST(stored_client->sess_tree));
    ASSERT_NE(tn, nullptr);
    EXPECT_EQ(bytes_at(tn->vcb + 52, 8), new_name);
    EXPECT_EQ(tn->vcb[60], c.tn_byte);
    // The next case changes the old LU again: its sessions name it once more.
    std::memcpy(session->vcb + 60, E("OLDLU", 8).data(), 8);
    std::memcpy(tn->vcb + 52, E("OLDLU", 8).data(), 8);
  }
  EXPECT_EQ(user->marked_3270, 0);
}
