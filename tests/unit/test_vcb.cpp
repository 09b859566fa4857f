// Verb control blocks: the heads at their byte offsets, walking list entries,
// the opcode table and the verb layer's two problem records.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "platform/base/nba.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgafrm.h"
#include "nof/vganap.h"

namespace {
// memcpy stores the value in the machine's own byte order and needs no alignment, so an odd offset
// works too.
void put16(unsigned char *b, std::size_t off, NB_USHORT v) { std::memcpy(b + off, &v, 2); }
void put32(unsigned char *b, std::size_t off, NB_ULONG v) { std::memcpy(b + off, &v, 4); }
}  // namespace

// The block is filled by raw byte offset and read back through the struct, so a member that moves
// or gets other padding makes a check fail. The secondary return code starts at 8, which leaves
// bytes 6 and 7 zero and unchecked.
TEST(VerbBlocks, CommonHeadAtItsOffsets) {
  unsigned char block[16] = {};
  put16(block, 0, 0x2107);
  block[2] = 0x5A;
  block[3] = 0x00;
  put16(block, 4, 0x0200);
  put32(block, 8, 0x00005542);
  const VERB_CONTROL_BLOCK *v = reinterpret_cast<const VERB_CONTROL_BLOCK *>(block);
  EXPECT_EQ(v->opcode, 0x2107);
  EXPECT_EQ(v->verb_byte2, 0x5A);
  EXPECT_EQ(v->format, 0);
  EXPECT_EQ(v->primary_rc, 0x0200);
  EXPECT_EQ(v->secondary_rc, 0x5542u);
}

// The list part starts at byte 16 of the verb block. The pointer comes first, the buffer size is
// at 24, the counts are at 32 and 34, the option byte is at 36 and the key follows directly at 37.
TEST(VerbBlocks, ListHeadAtItsOffsets) {
  unsigned char answer[64];
  unsigned char block[48] = {};
  unsigned char *p = answer;
  std::memcpy(block + 16, &p, sizeof p);
  put32(block, 24, 4096);
  put16(block, 32, 3);
  put16(block, 34, 17);
  block[36] = 0x11;
  std::memcpy(block + 37, "KEY", 3);
  const NAP_LIST_HEAD *h = vga_list_head(block);
  EXPECT_EQ(h->buf_ptr, answer);
  EXPECT_EQ(h->buf_size, 4096u);
  EXPECT_EQ(h->num_entries, 3);
  EXPECT_EQ(h->total_num_entries, 17);
  EXPECT_EQ(h->list_options, VGA_LIST_FIRST | NAP_DETAIL);
  EXPECT_EQ(std::memcmp(block + VGA_LIST_KEY_OFFSET, "KEY", 3), 0);
}

// Each entry begins with its own 16-bit length, and adding it gives the next entry: 0 + 10 = 10,
// then 10 + 300 = 310. A length of 300 needs both bytes, and 2 is the smallest accepted length,
// the length field alone.
TEST(VerbBlocks, EntriesAreWalkedByTheirOwnLengths) {
  unsigned char buffer[400] = {};
  put16(buffer, 0, 10);
  buffer[2] = 'a';
  put16(buffer, 10, 300);
  buffer[12] = 'b';
  put16(buffer, 310, 2);
  unsigned char block[48] = {};
  vga_list_head(block)->buf_ptr = buffer;
  vga_list_head(block)->buf_size = sizeof buffer;
  vga_list_head(block)->num_entries = 3;
  VGA_ENTRY_WALK w = vga_entry_walk_begin(block);
  NB_USHORT len = 0;
  const unsigned char *e = vga_entry_walk_next(&w, &len);
  ASSERT_EQ(e, buffer);
  EXPECT_EQ(len, 10);
  e = vga_entry_walk_next(&w, &len);
  ASSERT_EQ(e, buffer + 10);
  EXPECT_EQ(len, 300);
  e = vga_entry_walk_next(&w, &len);
  ASSERT_EQ(e, buffer + 310);
  EXPECT_EQ(len, 2);
  // The bytes from 312 on are zero and would count as a malformed length, so the flag staying
  // false shows that num_entries ended the walk.
  EXPECT_EQ(vga_entry_walk_next(&w, &len), nullptr);
  EXPECT_FALSE(w.malformed);

  // num_entries 0: nothing is read from the buffer.
  vga_list_head(block)->num_entries = 0;
  w = vga_entry_walk_begin(block);
  EXPECT_EQ(vga_entry_walk_next(&w, &len), nullptr);
}

TEST(VerbBlocks, AMalformedLengthStopsTheWalkInsideTheBuffer) {
  // Lengths 0 and 1 are shorter than the length field itself. Length 91 at offset 10 would end at
  // 101, one byte past the buffer, and 60000 ends far beyond it.
  struct Case {
    NB_USHORT second_length;
    NB_USHORT buf_size;
  } cases[] = {{0, 100}, {1, 100}, {91, 100}, {60000, 100}};
  for (const Case &c : cases) {
    unsigned char buffer[100] = {};
    put16(buffer, 0, 10);
    put16(buffer, 10, c.second_length);
    unsigned char block[48] = {};
    vga_list_head(block)->buf_ptr = buffer;
    vga_list_head(block)->buf_size = c.buf_size;
    // The count promises more entries than are read, so it cannot be what stops the walk.
    vga_list_head(block)->num_entries = 5;
    VGA_ENTRY_WALK w = vga_entry_walk_begin(block);
    EXPECT_NE(vga_entry_walk_next(&w, nullptr), nullptr);
    EXPECT_EQ(vga_entry_walk_next(&w, nullptr), nullptr) << c.second_length;
    EXPECT_TRUE(w.malformed);
  }
}

TEST(VerbBlocks, ConfigurationServerEntriesAreFixedAt136Bytes) {
  unsigned char buffer[3 * 136] = {};
  put16(buffer, 0, 7);  // not a length: the walk must not look at it
  unsigned char block[240] = {};
  vga_list_head(block)->buf_ptr = buffer;
  vga_list_head(block)->buf_size = sizeof buffer;
  vga_list_head(block)->num_entries = 3;
  // The entries start at 0, 136 and 272, and the last one ends at 408, exactly the buffer size, so
  // an entry flush with the end must still be returned.
  VGA_ENTRY_WALK w = vga_entry_walk_begin_fixed(block, VGA_SNA_NET_ENTRY_SIZE);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(vga_entry_walk_next(&w, nullptr), buffer + 136 * i);
  EXPECT_EQ(vga_entry_walk_next(&w, nullptr), nullptr);
}

TEST(Opcodes, TableHoldsTheNamedAndUnnamedOpcodes) {
  std::map<VGA_VERB_KIND, int> named;
  int unnamed = 0;
  for (std::size_t i = 0; i < gvga_opcode_count; ++i) {
    const VGA_OPCODE_INFO &o = gvga_opcode_table[i];
    if (std::strncmp(o.name, "NAP_", 4) == 0) {
      // Single queries are counted together with the list queries, so the 57 below covers both
      // kinds.
      named[o.kind == VGA_VERB_QUERY_SINGLE ? VGA_VERB_QUERY_LIST : o.kind]++;
    } else {
      ++unnamed;
    }
    // The lookup must return this very row. If two rows shared an opcode, it could return only one
    // of them and the other would fail here.
    EXPECT_EQ(vga_opcode_info(o.opcode), &o) << o.name << " appears twice";
  }
  EXPECT_EQ(named[VGA_VERB_QUERY_LIST], 57);
  EXPECT_EQ(named[VGA_VERB_DEFINE], 42);
  EXPECT_EQ(named[VGA_VERB_DELETE], 36);
  EXPECT_EQ(named[VGA_VERB_ACTION], 14);
  EXPECT_EQ(named[VGA_VERB_INDICATION], 14);
  EXPECT_EQ(unnamed, 21);
  struct Spot {
    NB_USHORT value;
    NB_USHORT expected;
  } spots[] = {{NAP_QUERY_LU62_TIMEOUT, 0x20FA}, {NAP_QUERY_SNA_NET, 0xF074},   {NAP_DEFINE_DEFAULTS, 0x0015},
               {NAP_DEFINE_MISTRA_APPCIP_DEFAULTS, 0xFC00}, {NAP_DELETE_TP, 0x0031},
               {NAP_DELETE_MISTRA_APPCIP_DEFAULTS, 0xFC01}, {NAP_ACTIVATE_SESSION, 0x1014},
               {NAP_INIT_NODE, 0xF008},  {NAP_DIRECTORY_INDICATION, 0x4002}, {NAP_MISTRA_INDICATION, 0xFC12},
               {NAP_CONFIG_INDICATION, 0xF018}, {VGA_OPC_START_DLC, 0x2031}, {VGA_OPC_QUERY_NODE, 0x212C}};
  for (const Spot &s : spots) EXPECT_EQ(s.value, s.expected);
  EXPECT_EQ(vga_opcode_info(0x1234), nullptr);
}

// The cases sit on both sides of each end of the 0x40xx range: 0x4001 is out and 0x4002 in, 0x401B
// is in and 0x401C out. The values from 0xF019 up are tested singly.
TEST(Opcodes, IndicationRangeOfTheCallback) {
  struct Case {
    NB_USHORT op;
    bool indication;
  } cases[] = {{0x4001, false}, {0x4002, true}, {0x400C, true}, {0x401B, true}, {0x401C, false},
               {0xF019, true},  {0xF01A, true}, {0xF077, false}, {0xFC12, true}, {0x2040, false}};
  for (const Case &c : cases) EXPECT_EQ(vga_is_indication_opcode(c.op), c.indication) << std::hex << c.op;
}

TEST(VerbFailureRecord, WritesTheExceptionAndSetsExitCode164) {
  unsigned char block[16] = {};
  put16(block, 0, 0x2107);
  put16(block, 4, 0x0200);
  put32(block, 8, 0x5542);
  vga_verb_failure_record(5, block, "vga/vgatest", 77);
  std::vector<NbaRecord> r = take_records();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].code, 0x40020002u);
  EXPECT_EQ(r[0].subcode, 5u);
  EXPECT_EQ(r[0].args, "0x2107 | 0x0200 | 0x00005542");
  EXPECT_EQ(gvga_exit_code, 164);
  EXPECT_EQ(gvga_exit_subcode, 0x2107u);
  EXPECT_STREQ(gvga_exit_file, "vga/vgatest");
  EXPECT_EQ(gvga_exit_line, 77u);

  // Suppressed by the trace control block: no record, the exit still stands.
  vga_set_exit(0, 0, "", 0);
  nba_test_set_ptrc_byte16(1);
  vga_verb_failure_record(5, block, "vga/vgatest", 78);
  // The trace byte is shared state, so it is put back before anything else runs that expects a
  // record.
  nba_test_set_ptrc_byte16(0);
  EXPECT_TRUE(take_records().empty());
  // The exit code was cleared before the second call, so 164 can only come from the call whose
  // record was suppressed.
  EXPECT_EQ(gvga_exit_code, 164);
  vga_set_exit(0, 0, "", 0);
}

// The first form takes its name in EBCDIC and records it readable and without padding. The second
// prints 88 as 0x0058 and keeps the trailing blanks of its ten characters. The third call runs
// with the trace bit set, hence two records from three calls.
TEST(MissingOwnerRecord, BothFormsAndTheTraceBit) {
  std::vector<unsigned char> name = ebcdic("PU2", 8);
  vga_missing_owner_es(0, 0x0021, name.data());
  vga_missing_owner_ca(6, 88, 10, "USERID1   ");
  nba_test_set_ptrc_byte16(1);
  vga_missing_owner_es(0, 0x0021, name.data());
  nba_test_set_ptrc_byte16(0);
  std::vector<NbaRecord> r = take_records();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].code, 0x40020004u);
  EXPECT_EQ(r[0].args, "0x0021 | PU2");
  EXPECT_EQ(r[1].subcode, 6u);
  EXPECT_EQ(r[1].args, "0x0058 | USERID1   ");
}
