// The domain's build over the simulated node software: the order of its
// verbs, the paging of its lists, the quiet cases (no domain configuration
// file, node-window mode, read-only), losing its files, and the moment the
// build ends.
#include <gtest/gtest.h>

#include <X11/Intrinsic.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/nof/nofsim.h"
#include "tests/harness/simtest.h"
#include "tests/unit/store_test.h"
#include "vga/frame/vgafrmx.h"
#include "vga/store/vgads.h"
#include "nof/vganap.h"
#include "vga/verbs/vganofcn.h"
#include "vga/verbs/vganofdm.h"
#include "vga/verbs/vganofqy.h"
#include "nof/vgavcbcn.h"
#include "nof/vgavcbqd.h"
#include "vga/verbs/vgaqueue.h"

namespace {
// What a received block was, as a short word: "open1", "proc:<target>",
// "sink:f01a", "q:f043", "connect:central", ...
std::string word_of(const nofsim::Received &r, NB_ULONG cfg, NB_ULONG net) {
  char t[64];
  const unsigned char *b = r.block.data();
  auto where = [&]() -> std::string {
    if (r.target == 0) return "none";
    if (r.target == cfg) return "cfg";
    if (r.target == net) return "net";
    return r.target_name;
  };
  switch (r.opcode) {
    case NAP_OPEN_FILE:
      std::snprintf(t, sizeof t, "open%u", b[12]);
      return t;
    case VGA_OPC_SET_PROCESSING_MODE:
      return "proc:" + where();
    case VGA_OPC_REGISTER_INDICATION_SINK:
      std::snprintf(t, sizeof t, "sink:%04x", static_cast<unsigned>(b[18] | (b[19] << 8)));
      return std::string(t) + ":" + where();
    case VGA_OPC_CONNECT_NODE:
      return "connect:" + std::string(reinterpret_cast<const char *>(b + 13));
    default:
      std::snprintf(t, sizeof t, "q:%04x", r.opcode);
      return t;
  }
}

class DomainBuild : public StoreTest {
 protected:
  static void SetUpTestSuite() {
    XtToolkitInitialize();
    gvga_app_context = XtCreateApplicationContext();
  }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StoreTest::SetUp());
    gvga_supported[VGA_SUPPORT_CPIC] = 1;
    gvga_supported[VGA_SUPPORT_RJE] = 0;
    gvga_supported[VGA_SUPPORT_DOMAIN] = 1;
    gvga_read_only = 0;
    gvga_build_ended = 0;
    saved_buffer = gvga_querybuf_size;
    dir = copy_domain(std::string("domainbuild-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override {
    nofsim::stop_holding();
    nofsim::release();
    nofsim::clear_scripts();
    pump_idle(300);
    vga_free_verb_queues();
    gvga_querybuf_size = saved_buffer;
    vga_set_exit(0, 0, "", 0);
    StoreTest::TearDown();
    remove_tree(dir);
  }
  // Loads the (possibly edited) domain, lets the test script the simulated
  // node software, and starts the build.
  void start(const std::function<void()> &script = {}) {
    ASSERT_TRUE(nofsim::reset(dir));
    if (script) script();
    vga_init_verb_queues();
    vga_start_build_system();
  }
  bool finish(int max_ms = 10000) {
    return pump_until([] { return gvga_build_ended != 0 || gvga_exit_code != 0; }, max_ms) && gvga_exit_code == 0;
  }
  std::vector<std::string> words() {
    std::vector<std::string> w;
    for (const nofsim::Received &r : nofsim::received())
      w.push_back(word_of(r, gvga_system->config_file_target, gvga_system->net_file_target));
    return w;
  }
  // Position of the first (or last) word starting with prefix; -1 when none.
  static int first(const std::vector<std::string> &w, const std::string &prefix) {
    for (std::size_t i = 0; i < w.size(); ++i)
      if (w[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
  }
  static int last(const std::vector<std::string> &w, const std::string &prefix) {
    for (std::size_t i = w.size(); i-- > 0;)
      if (w[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
  }
  static int count(const std::vector<std::string> &w, const std::string &prefix) {
    return static_cast<int>(std::count_if(w.begin(), w.end(), [&](const std::string &s) { return s.rfind(prefix, 0) == 0; }));
  }
  void edit_domain(const std::string &after, const std::string &insert) {
    std::string text = read_text(dir + "/domain.cfg");
    std::size_t at = text.find(after);
    ASSERT_NE(at, std::string::npos) << after;
    text.insert(at + after.size(), insert);
    write_text(dir + "/domain.cfg", text);
  }
  bool flags_clear() {
    for (NB_USHORT f : gvga_system->startup_flags)
      if (f) return false;
    return true;
  }

  std::string dir;
  NB_ULONG saved_buffer = 0;
};

VGA_NODE *node_named(const char *name) {
  char key[VGA_NODE_NAME_LENGTH] = {};
  std::memcpy(key, name, std::min(std::strlen(name), sizeof key));
  return static_cast<VGA_NODE *>(ntl_avl_find(&gvga_system->node_tree, key));
}
}  // namespace

TEST_F(DomainBuild, ANormalStartRunsInItsOrderAndFillsTheDomain) {
  start();
  ASSERT_TRUE(finish());
  EXPECT_TRUE(flags_clear());
  const std::vector<std::string> w = words();
  // The domain configuration file, its processing mode, the central logger,
  // the server sink, the configuration sink: one after the other.
  const int steps[] = {first(w, "open1"),          first(w, "proc:cfg"),       first(w, "q:f029"),
                       first(w, "sink:f01a:none"), first(w, "sink:f018:cfg"), first(w, "q:f043")};
  for (std::size_t i = 0; i + 1 < sizeof steps / sizeof steps[0]; ++i) {
    ASSERT_GE(steps[i], 0) << i;
    EXPECT_LT(steps[i], steps[i + 1]) << i;
  }
  // Users and CPI-C together; RJE never in this release.
  EXPECT_LT(first(w, "sink:f018:cfg"), first(w, "q:2121"));
  EXPECT_EQ(count(w, "q:f063"), 0);
  // The node list only after the last user page, the node chains and the
  // SNA network file after the node list.
  EXPECT_LT(last(w, "q:f043"), first(w, "q:f009"));
  EXPECT_LT(first(w, "q:f009"), first(w, "connect:"));
  const int net[] = {first(w, "q:f009"), first(w, "open5"), first(w, "proc:net"), first(w, "sink:f077:net"),
                     first(w, "q:f074")};
  for (std::size_t i = 0; i + 1 < sizeof net / sizeof net[0]; ++i) EXPECT_LT(net[i], net[i + 1]) << i;
  // The logging settings when the logger's node has set its processing mode.
  EXPECT_LT(first(w, "proc:central"), first(w, "q:f022"));
  EXPECT_LT(first(w, "q:f022"), first(w, "q:f02b"));
  EXPECT_EQ(count(w, "q:f022"), 1);

  // What the sample domain holds.
  EXPECT_EQ(count_of(gvga_system->node_tree), 3u);
  EXPECT_EQ(count_of(gvga_system->user_tree), 4u);
  EXPECT_EQ(count_of(gvga_system->cpic_tree), 3u);
  EXPECT_EQ(count_of(gvga_system->sna_net_tree), 2u);
  EXPECT_EQ(node_named("central")->server_role, VGA_ROLE_MASTER);
  EXPECT_EQ(node_named("branch")->server_role, VGA_ROLE_BACKUP);
  EXPECT_EQ(node_named("spare")->server_role, VGA_ROLE_NONE);
  EXPECT_EQ(gvga_system->logger_target, node_named("central")->nof_target);
  EXPECT_EQ(gvga_system->central_logging, 1);
  // audit no, audit not verbose, exceptions yes, exceptions verbose.
  EXPECT_EQ(std::vector<NB_USHORT>(gvga_system->global_log_types, gvga_system->global_log_types + 4),
            (std::vector<NB_USHORT>{0, 0, 1, 1}));
  EXPECT_EQ(gvga_read_only, 0);
}

TEST_F(DomainBuild, WithoutADomainConfigurationFileTheNodeListFollowsTheServerSink) {
  start([] { nofsim::script_rc(NAP_OPEN_FILE, VGA_RC_STATE_CHECK, VGA_SEC_NO_CONFIG_FILE, "", 1); });
  ASSERT_TRUE(finish());
  EXPECT_EQ(gvga_exit_code, 0);
  const std::vector<std::string> w = words();
  ASSERT_GE(first(w, "sink:f01a:none"), 0);
  EXPECT_LT(first(w, "open1"), first(w, "sink:f01a:none"));
  EXPECT_LT(first(w, "sink:f01a:none"), first(w, "q:f009"));
  for (const char *never : {"proc:cfg", "q:f029", "sink:f018:cfg", "q:f043", "q:2121", "q:f022"})
    EXPECT_EQ(count(w, never), 0) << never;
  EXPECT_EQ(gvga_system->config_file_target, 0u);
  EXPECT_EQ(count_of(gvga_system->user_tree), 0u);
  EXPECT_EQ(count_of(gvga_system->node_tree), 3u);
  EXPECT_TRUE(flags_clear());
}

TEST_F(DomainBuild, AUserWhoseSessionsGoOnIsReadToTheEndBeforeTheNodeList) {
  // A last user with 20 sessions and the smallest buffer (2048 bytes): the
  // first page holds every user, the last one with only some of its sessions,
  // so it has as many entries as the total and still goes on.
  std::string zed_text = "\nuser zed\n    description = Last of all\n";
  for (int i = 1; i <= 20; ++i) {
    zed_text += "\nsession zed Z" + std::to_string(100 + i) + "\n    type = 3270\n    lu = DISPLAYS\n";
  }
  edit_domain("change_style = restricted\n", zed_text);
  gvga_querybuf_size = 2048;
  start();
  ASSERT_TRUE(finish());
  const std::vector<nofsim::Received> &got = nofsim::received();
  int pages = 0;
  bool saw_full_but_continued = false;
  for (const nofsim::Received &r : got) {
    if (r.opcode != NAP_QUERY_EMULATOR_USER_DEF) continue;
    ++pages;
    if (pages > 1) {
      EXPECT_EQ(r.block[36], VGA_LIST_AFTER_KEY | NAP_DETAIL);
      EXPECT_EQ(r.block[78], 0xFF);
    }
    if (std::string(reinterpret_cast<const char *>(r.block.data() + 38), 3) == "zed" && r.block[70] == 'Z')
      saw_full_but_continued = true;
  }
  EXPECT_GE(pages, 2);
  EXPECT_TRUE(saw_full_but_continued) << "no page went on inside zed's sessions";
  const std::vector<std::string> w = words();
  EXPECT_LT(last(w, "q:f043"), first(w, "q:f009"));
  // Every session reached its user, none twice.
  char key[VGA_USER_NAME_LENGTH];
  std::memset(key, ' ', sizeof key);
  std::memcpy(key, "zed", 3);
  VGA_USER *zed = static_cast<VGA_USER *>(ntl_avl_find(&gvga_system->user_tree, key));
  ASSERT_NE(zed, nullptr);
  EXPECT_EQ(count_of(zed->session_tree), 20u);
  std::size_t sessions = 0;
  for (VGA_USER *u : records_of<VGA_USER>(gvga_system->user_tree)) sessions += count_of(u->session_tree);
  EXPECT_EQ(sessions, 27u);
}

TEST_F(DomainBuild, DetailListsStartWith0x11AndGoOnWith0x09AfterTheLastName) {
  gvga_querybuf_size = 2048;
  start([] { nofsim::split_pages(NAP_QUERY_DLC, 1); });
  ASSERT_TRUE(finish());
  VGA_NODE *central = node_named("central");
  ASSERT_NE(central, nullptr);
  nofsim::clear_received();
  static int pages;
  static bool more;
  pages = 0;
  more = true;
  struct Pager {
    static void done(VGA_WORK *work) {
      ++pages;
      ASSERT_EQ(static_cast<VERB_CONTROL_BLOCK *>(work->vcb)->primary_rc, NAP_OK);
      more = vga_list_has_more(work->vcb);
      if (more) {
        ASSERT_EQ(vga_issue_query_next_page(work, done), 1);
      }
    }
  };
  ASSERT_EQ(vga_issue_query_dlc(central, nullptr, NAP_DETAIL, Pager::done), 1);
  ASSERT_TRUE(pump_until([] { return !more; }));
  const std::vector<nofsim::Received> &got = nofsim::received();
  ASSERT_GE(got.size(), 3u);  // the sample's central node has three DLCs
  EXPECT_EQ(got[0].block[36], 0x11);
  EXPECT_EQ(got[0].block.size(), 48u);
  for (std::size_t i = 1; i < got.size(); ++i) {
    EXPECT_EQ(got[i].block[36], 0x09) << i;
    // The key is the name the page before ended with, at 38.
    EXPECT_NE(std::string(reinterpret_cast<const char *>(got[i].block.data() + 38), 8), std::string(8, '\0'));
    EXPECT_GT(std::memcmp(got[i].block.data() + 38, got[i - 1].block.data() + 38, 8), 0) << i;
  }
  EXPECT_EQ(static_cast<int>(got.size()), pages);
}

TEST_F(DomainBuild, ALostDomainConfigurationFileReleasesTheDomainRecords) {
  start([] { nofsim::hold(NAP_QUERY_CPIC_SIDE_INFO); });
  // The users are in while the CPI-C answer waits.
  ASSERT_TRUE(pump_until([] { return count_of(gvga_system->user_tree) == 4; }));
  ASSERT_NE(gvga_system->config_file_target, 0u);
  nofsim::lose_target("", VGA_FILE_ROLE_DOMAIN_CONFIG);
  nofsim::stop_holding();
  nofsim::release();
  ASSERT_TRUE(finish());
  EXPECT_EQ(gvga_system->config_file_target, 0u);
  EXPECT_EQ(count_of(gvga_system->user_tree), 0u);
  EXPECT_EQ(count_of(gvga_system->cpic_tree), 0u);
  // The master becomes a backup; the server sink is registered again so
  // that a new master is noticed.
  const std::vector<std::string> w = words();
  EXPECT_EQ(count(w, "sink:f01a:none"), 2);
  for (int f : {2, 3, 4, 6}) EXPECT_EQ(gvga_system->startup_flags[f], 0) << f;
  EXPECT_TRUE(flags_clear());
}

TEST_F(DomainBuild, LosingTheSnaNetworkFileEmptiesTheServerListAndTheBuildEnds) {
  start([] { nofsim::hold(NAP_QUERY_SNA_NET); });
  ASSERT_TRUE(pump_until([] { return nofsim::held_count() == 1; }));
  nofsim::lose_target("", VGA_FILE_ROLE_SNA_NET);
  nofsim::stop_holding();
  nofsim::release();
  ASSERT_TRUE(finish());
  EXPECT_EQ(gvga_system->net_file_target, 0u);
  EXPECT_EQ(count_of(gvga_system->sna_net_tree), 0u);
  EXPECT_EQ(gvga_system->startup_flags[5], 0);
}

TEST_F(DomainBuild, NodeWindowModeOpensNoSnaNetworkFile) {
  gvga_supported[VGA_SUPPORT_DOMAIN] = 0;
  start();
  ASSERT_TRUE(finish());
  const std::vector<std::string> w = words();
  EXPECT_EQ(count(w, "open5"), 0);
  EXPECT_EQ(count(w, "q:f074"), 0);
  EXPECT_EQ(gvga_system->startup_flags[5], 0);
  EXPECT_TRUE(flags_clear());
}

TEST_F(DomainBuild, ReadOnlyAnswersMakeTheProgramReadOnlyForGood) {
  edit_domain("\ndomain\n", "    held_by_another_administrator = yes\n");
  start();
  ASSERT_TRUE(finish());
  EXPECT_EQ(gvga_read_only, 1);
  // The nodes' processing modes succeed afterwards; the flag stays.
  EXPECT_GE(count(words(), "proc:central"), 1);
  EXPECT_EQ(gvga_exit_code, 0);
  ASSERT_EQ(vga_issue_set_proc_mode(node_named("branch")->nof_target, 0, 0x12, vga_no_action_callback), 1);
  pump_idle(300);
  EXPECT_EQ(gvga_read_only, 1);
}

TEST_F(DomainBuild, TheBuildEndsExactlyWhenTheLastFlagClears) {
  // One answer at a time: the end comes with the last flag, never before.
  start([] { nofsim::hold(0); });
  int steps = 0;
  while (!gvga_build_ended && gvga_exit_code == 0 && steps < 2000) {
    pump_until([] { return nofsim::held_count() > 0 || gvga_build_ended; }, 2000);
    if (gvga_build_ended) break;
    ASSERT_EQ(nofsim::release(1), 1) << "the build stalled at step " << steps;
    pump_until([] { return nofsim::pending_count() == 0; }, 2000);
    pump_idle(50);
    EXPECT_EQ(gvga_build_ended != 0, flags_clear()) << "step " << steps;
    ++steps;
  }
  EXPECT_EQ(gvga_exit_code, 0);
  EXPECT_TRUE(gvga_build_ended);
  EXPECT_TRUE(flags_clear());
  // A later re-read sets flags again and clears them; the build stays ended.
  nofsim::stop_holding();
  nofsim::release();
  vga_rebuild_sna_net();
  EXPECT_EQ(gvga_system->startup_flags[5], 1);
  ASSERT_TRUE(pump_until([] { return gvga_system->startup_flags[5] == 0; }));
  EXPECT_EQ(gvga_build_ended, 1);
}

TEST_F(DomainBuild, TheLoggingFlagClearsWhenTheLoggersNodeCannotBeConnected) {
  // The nodes connect in name order: branch, central, spare.
  start([] { nofsim::script_rc(VGA_OPC_CONNECT_NODE, VGA_RC_STATE_CHECK, 0x1234, "", 2); });
  ASSERT_TRUE(finish());
  EXPECT_EQ(node_named("central")->node_state, VGA_NODE_STATE_BACK_LEVEL);
  EXPECT_EQ(count(words(), "q:f022"), 0);
  EXPECT_TRUE(flags_clear());
}

TEST_F(DomainBuild, TheLoggingFlagClearsWhenTheLoggerNamesNoNodeOfTheDomain) {
  std::string text = read_text(dir + "/domain.cfg");
  std::size_t at = text.find("    node = central\n");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 19, "    node = elsewhere\n");
  write_text(dir + "/domain.cfg", text);
  start();
  ASSERT_TRUE(finish());
  EXPECT_EQ(gvga_system->logger_target, 0u);
  EXPECT_TRUE(flags_clear());
}

TEST_F(DomainBuild, AGeneratedDomainLoadsAndBuilds) {
  const std::string gen = dir + "-generated";
  const std::string cmd = std::string(XOMB_GENDOMAIN) + " '" + gen +
                          "' --nodes 3 --pus 2 --lus 5 --lu62 2 --partners 2 --tps 2 --users 3 >/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string error;
  ASSERT_TRUE(nofsim::reset(gen, &error)) << error;
  vga_init_verb_queues();
  vga_start_build_system();
  ASSERT_TRUE(finish());
  EXPECT_EQ(count_of(gvga_system->node_tree), 3u);
  EXPECT_EQ(count_of(gvga_system->user_tree), 3u);
  EXPECT_EQ(count_of(gvga_system->sna_net_tree), 3u);
  EXPECT_EQ(count_of(gvga_system->lu_tree), 3u * 2u * 5u);
  // What each node holds beyond its LUs 0 to 3: local LUs 6.2 (and the
  // control point's), TPs, a user ID, a security access list, an LU-LU
  // password per local LU 6.2.
  for (VGA_NODE *node = static_cast<VGA_NODE *>(AVL_FIRST(gvga_system->node_tree)); node;
       node = static_cast<VGA_NODE *>(ntl_avl_next(&node->leaf))) {
    SCOPED_TRACE(node->name);
    EXPECT_GE(count_of(node->lu62_tree), 2u);
    EXPECT_EQ(count_of(node->tp_def_tree), 2u);
    EXPECT_EQ(count_of(node->clsec_tree), 1u);
    EXPECT_EQ(count_of(node->access_list_tree), 1u);
    EXPECT_EQ(count_of(node->slsec_tree), 2u);
  }
  EXPECT_TRUE(flags_clear());
  remove_tree(gen);
}

TEST_F(DomainBuild, RecordedAnswersReplayTheSameBuild) {
  start([] { nofsim::set_replay_mode(nofsim::ReplayMode::record); });
  ASSERT_TRUE(finish());
  const std::size_t recorded = nofsim::recorded_count();
  ASSERT_GT(recorded, 5u);
  const std::size_t users = count_of(gvga_system->user_tree), nodes = count_of(gvga_system->node_tree);
  // A second build from the same domain, every query answered from the recording.
  vga_free_verb_queues();
  vga_destroy_data_structures();
  gvga_system = vga_init_vga_system();
  gvga_build_ended = 0;
  start([] { nofsim::set_replay_mode(nofsim::ReplayMode::replay); });
  ASSERT_TRUE(finish());
  EXPECT_EQ(nofsim::replayed_count(), recorded);
  EXPECT_EQ(count_of(gvga_system->user_tree), users);
  EXPECT_EQ(count_of(gvga_system->node_tree), nodes);
  nofsim::set_replay_mode(nofsim::ReplayMode::off);
}

// A query of the build answered with primary NAP_INDICATION is the answer
// to that query all the same: its loader takes it as the failed query it is
// and the build stops with the verb-failure code, where it used to wait for
// ever with the query's entry left in the queue.
class DomainBuildIndicationAnswer : public DomainBuild, public ::testing::WithParamInterface<NB_USHORT> {};

TEST_P(DomainBuildIndicationAnswer, EndsTheBuildWithTheVerbFailure) {
  const NB_USHORT opcode = GetParam();
  start([opcode] { nofsim::script_rc(opcode, NAP_INDICATION, 0, "", 1); });
  ASSERT_TRUE(pump_until([] { return gvga_build_ended != 0 || gvga_exit_code != 0; }, 5000))
      << "the build still waits";
  EXPECT_EQ(gvga_exit_code, VGA_EXIT_VERB_FAILED);
  EXPECT_EQ(gvga_exit_subcode, opcode);
  char query[8];
  std::snprintf(query, sizeof query, "q:%04x", static_cast<unsigned>(opcode));
  EXPECT_GE(count(words(), query), 1) << "the scripted query was sent";
  bool recorded = false;
  for (const NbaRecord &r : take_records()) recorded |= r.kind == NbaRecordKind::exception;
  EXPECT_TRUE(recorded) << "the failed query is recorded";
}

INSTANTIATE_TEST_SUITE_P(FoundByFuzzing, DomainBuildIndicationAnswer,
                         ::testing::Values(NAP_QUERY_TN3270_EXPRESS_LOGON, NAP_QUERY_TN3270_DEFAULTS));
