// A list page whose last entry carries the very key the page was asked to
// start after, or one that sorts before it: asking again would bring the
// same page back, or the list round again, so the list ends there (with an
// assertion record) and the build ends.  Found by fuzzing the loaders with
// replayed answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/nba.h"
#include "platform/base/nbatest.h"
#include "platform/nof/nofsim.h"
#include "tests/headless/test_nodebuild.h"
#include "nof/vganap.h"

namespace {
struct StallCase {
  const char *what;
  NB_USHORT opcode;
  std::size_t block_key;  // where the block holds the key the page starts after
  std::size_t entry_key;  // where an entry holds its key
  std::size_t width;
};

// The first recorded page of opcode that was asked after a key, holds
// entries and announces more; its last entry is given the key asked after
// (back: a key that sorts before it).
bool stall_one_page(const StallCase &c, bool back) {
  for (const nofsim::RecordedAnswer *a : nofsim::recorded_answers()) {
    if (a->opcode != c.opcode || a->block.size() < 40 || a->buffer.empty()) continue;
    std::vector<unsigned char> block = a->block, buffer = a->buffer;
    const NAP_LIST_HEAD *head = vga_list_head(block.data());
    if ((head->list_options & VGA_LIST_AFTER_KEY) == 0 || head->num_entries != 1 ||
        head->total_num_entries <= head->num_entries) {
      continue;
    }
    std::memcpy(buffer.data() + c.entry_key, block.data() + c.block_key, c.width);
    if (back) std::memset(buffer.data() + c.entry_key, 0x00, c.width);
    return nofsim::swap_recorded(a->seq, block, buffer);
  }
  return false;
}

std::size_t assertions_with(const std::vector<NbaRecord> &records, const std::string &text) {
  return static_cast<std::size_t>(std::count_if(records.begin(), records.end(), [&](const NbaRecord &r) {
    return r.kind == NbaRecordKind::assertion && r.args.find(text) != std::string::npos;
  }));
}
}  // namespace

TEST_F(NodeBuildTest, APageEndingWithTheKeyItStartedAfterOrOneBeforeItEndsItsList) {
  const StallCase cases[] = {
      {"LUs 0 to 3", NAP_QUERY_LU_0_TO_3, 46, 2, 8},
      {"local LUs", NAP_QUERY_LOCAL_LU, 38, 2, 8},
      {"CPI-C side information", NAP_QUERY_CPIC_SIDE_INFO, 38, 2, 8},
  };
  for (const StallCase &c : cases)
  for (bool back : {false, true}) {
    SCOPED_TRACE(c.what);
    SCOPED_TRACE(back ? "a key before the one asked after" : "the key asked after");
    restart();
    // One entry a page, so that every list has pages asked after a key.
    nofsim::split_pages(c.opcode, 1);
    nofsim::set_replay_mode(nofsim::ReplayMode::record);
    ASSERT_TRUE(build());
    const std::size_t records_whole = nba_handle_count() - handles_before;
    ASSERT_TRUE(stall_one_page(c, back));
    nba_test_take_records();

    restart();
    nofsim::set_replay_mode(nofsim::ReplayMode::replay);
    EXPECT_TRUE(build());
    const std::vector<NbaRecord> records = nba_test_take_records();
    EXPECT_EQ(assertions_with(records, "the last entry's key follows the key asked after"), 1u);
    // The list ends at the stalled page: the build holds fewer records.
    EXPECT_LT(nba_handle_count() - handles_before, records_whole);
    nofsim::set_replay_mode(nofsim::ReplayMode::off);
  }
}

// A replayed list answer without a buffer (no entries) is delivered as an
// empty page: the build ends and the list's owner has no records from it.
// (Replaying it once copied from a null buffer; found by fuzzing.)
TEST_F(NodeBuildTest, AReplayedListAnswerWithoutBufferIsAnEmptyPage) {
  nofsim::set_replay_mode(nofsim::ReplayMode::record);
  ASSERT_TRUE(build());
  const std::size_t lus_whole = tree_records<VGA_LU03>(gvga_system->lu_tree).size();
  std::size_t emptied = 0;
  for (const nofsim::RecordedAnswer *a : nofsim::recorded_answers()) {
    if (a->opcode != NAP_QUERY_LU_0_TO_3 || a->buffer.empty()) continue;
    std::vector<unsigned char> block = a->block, buffer;
    vga_list_head(block.data())->num_entries = 0;
    vga_list_head(block.data())->total_num_entries = 0;
    emptied += vga_list_head(a->block.data())->num_entries;
    ASSERT_TRUE(nofsim::swap_recorded(a->seq, block, buffer));
    break;
  }
  ASSERT_GT(emptied, 0u);
  restart();
  nofsim::set_replay_mode(nofsim::ReplayMode::replay);
  EXPECT_TRUE(build());
  EXPECT_EQ(tree_records<VGA_LU03>(gvga_system->lu_tree).size(), lus_whole - emptied);
  nofsim::set_replay_mode(nofsim::ReplayMode::off);
}
