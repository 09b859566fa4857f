// The query loaders of the connectivity kinds.  Every answer block and every
// entry is built byte by byte at its documented offsets (the list head of the
// verb control blocks, the entries of each query), never through the shared
// layout definitions, so that a wrong offset fails here instead of agreeing
// with itself.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tests/unit/store_test.h"
#include "tests/harness/callocfail.h"
#include "nof/vganap.h"
#include "vga/verbs/vganofbdc.h"
#include "nof/vgawire.h"

#include "nof/vgavcbqc.h"


// ---------------------------------------------------------------- memory
// The test binary is built with xomb_wrap_calloc: the store's records come
// from calloc, and a test can make the next calls of one size fail
// (tests/harness/callocfail.h).
namespace {
// ---------------------------------------------------------------- answers
// A list answer: opcode at 0, primary_rc at 4, secondary_rc at 8, buf_ptr at
// 16, buf_size at 24, num_entries at 32, total_num_entries at 34,
// list_options at 36.
class Answer {
 public:
  // The opcode is the one field of the block fixed at construction; the others are written when
  // vcb() is called, apart from the return codes, which rc() stores at once.
  explicit Answer(unsigned opcode, std::size_t block_size = 64) : block_(block_size, false) { block_.u16(0, opcode); }
  Answer &add(const Entry &e) {
    buf_.insert(buf_.end(), e.b.begin(), e.b.end());
    ++entries_;
    return *this;
  }
  // Bytes after the counted entries (inside the buffer).
  Answer &tail(std::size_t n, unsigned char value) {
    // The entry count is left alone while buf_size grows by n. The bytes are thus part of the
    // buffer but of no entry, which lets a test see whether a loader reads past an entry's own
    // length.
    buf_.insert(buf_.end(), n, value);
    return *this;
  }
  // Setting a return code does not drop the entries already added, so an answer can report a
  // failure or an empty result and still carry data that the loader must ignore.
  Answer &rc(unsigned primary, std::uint32_t secondary = 0) {
    block_.u16(4, primary).u32(8, secondary);
    return *this;
  }
  Answer &options(unsigned o) {
    options_ = o;
    return *this;
  }
  // Replaces the count of added entries, so that the header can disagree with the buffer.
  Answer &num_entries(unsigned n) {
    forced_entries_ = static_cast<int>(n);
    return *this;
  }
  // Fills in the address, size and counts at the time of the call, because add() and tail() may
  // move the vector's storage. Call it after the last change to the answer, and keep the Answer
  // alive while the block is in use: both the block and the buffer it points to belong to it.
  void *vcb() {
    // An answer without bytes carries a null buffer pointer, so a loader that touches the buffer
    // before looking at the count would crash here.
    const std::uintptr_t p = buf_.empty() ? 0 : reinterpret_cast<std::uintptr_t>(buf_.data());
    // The pointer is stored lowest byte first over the eight bytes 16 to 23, the way a
    // little-endian 64-bit machine reads it back.
    for (int i = 0; i < 8; ++i) block_.u8(16 + i, static_cast<unsigned>((p >> (8 * i)) & 0xFF));
    block_.u32(24, static_cast<std::uint32_t>(buf_.size()));
    const unsigned n = forced_entries_ >= 0 ? static_cast<unsigned>(forced_entries_) : entries_;
    // The same number goes to num_entries and total_num_entries, so these answers describe a
    // complete list with nothing left to fetch.
    block_.u16(32, n).u16(34, n).u8(36, options_);
    return block_.data();
  }
  std::vector<unsigned char> &buffer() { return buf_; }

 private:
  Entry block_;
  std::vector<unsigned char> buf_;
  unsigned entries_ = 0;
  // A negative value means that no count is forced. Zero has to stay usable, since a test forces a
  // count of 0 over a buffer that holds an entry.
  int forced_entries_ = -1;
  // This default lacks the bit 0x01, and the loader of RTP connections asserts NAP_DETAIL on it.
  // Tests that want no such assertion record pass 0x11.
  unsigned options_ = 0x10;
};

// ---------------------------------------------------------------- entries
// DLC: name at 2, DLC type at 84, DLC-specific length at 98.
Entry dlc_at(const char *name, unsigned type) {
  // The two-byte length at 98 ends the entry at exactly 100 bytes, and its value of 0 says that no
  // DLC-specific data follows.
  Entry e(100);
  e.asc(2, name, 8).u8(84, type).u16(98, 0);
  return e;
}
// Port: name at 2, its DLC at 92, template at 136, lengths at 738 and 740.
Entry port_at(const char *name, const char *dlc, const char *tmpl = "") {
  Entry e(744);
  e.asc(2, name, 8).asc(92, dlc, 8);
  // The template field is written only for a port that names one; otherwise it keeps what the
  // entry was created with, not a name of blanks.
  if (tmpl[0]) e.asc(136, tmpl, 8);
  return e;
}
// Link station: name at 2, its port at 560, variable length at 996.
Entry ls_at(const char *name, const char *port) {
  // The four-byte length at 996 closes the fixed part at 1000 bytes. The memory test relies on
  // this size when it makes the allocation of the kept block fail.
  Entry e(1000);
  e.asc(2, name, 8).asc(560, port, 8).u32(996, 0);
  return e;
}
// PU: EBCDIC name at 2, link station at 58, state at 66, attachment at 67.
Entry pu_at(const char *name, const char *ls = "", unsigned attachment = 0) {
  // Without a link station name the field at 58 is left unset, so the PU stands alone and the rule
  // of one PU for each link station does not come into play.
  Entry e(140);
  e.ebc(2, name, 8).u8(67, attachment);
  if (ls[0]) e.asc(58, ls, 8);
  return e;
}
// DLUR PU: EBCDIC name at 2, location at 96 (2 a PU of this node).
Entry dlur_at(const char *name, unsigned location) {
  Entry e(152);
  e.ebc(2, name, 8).u8(96, location);
  return e;
}
// Connection network: fully qualified name at 2.
Entry cn_at(const char *fq) {
  Entry e(122);
  e.ebc(2, fq, 17);
  return e;
}
// Port of a connection network: the network at 2, the port at 19.
Entry cn_port_at(const char *fq, const char *port) {
  Entry e(44);
  e.ebc(2, fq, 17).asc(19, port, 8);
  return e;
}
// DSPU template: name at 2, range count at 74, ranges from 76, each with its
// length at 0 and the kept range from 4 (first LU 4, last LU 5, host LU 16).
struct Range {
  unsigned first, last;
  const char *host;
};
// A count of -1 stands for the true number of ranges; another value lets the header claim more
// than the entry holds. The entry is sized by the ranges really given: two ranges make 76 + 48 =
// 124 bytes, whatever the count says.
Entry dspu_at(const char *name, const std::vector<Range> &ranges, int count = -1) {
  Entry e(76 + 24 * ranges.size());
  e.asc(2, name, 8).u16(74, count >= 0 ? static_cast<unsigned>(count) : static_cast<unsigned>(ranges.size()));
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    // Ranges follow each other every 24 bytes, at 76, 100, 124 and so on. The host LU name takes
    // the last 8 of them, from 16 to 23.
    const std::size_t r = 76 + 24 * i;
    e.u16(r, 24).u8(r + 4, ranges[i].first).u8(r + 5, ranges[i].last).ebc(r + 16, ranges[i].host, 8);
  }
  return e;
}
// Primary line: 14-character name at 2.
Entry line_at(const char *name) {
  Entry e(80);
  e.asc(2, name, 14);
  return e;
}
// Primary LU 0: name at 2, its line at 66.
Entry lu0_at(const char *name, const char *line) {
  Entry e(202);
  e.asc(2, name, 8).asc(66, line, 14);
  return e;
}
// RTP connection: name at 2, partner at 18.
Entry rtp_at(const char *name, const char *partner) {
  Entry e(228);
  e.asc(2, name, 8).ebc(18, partner, 17);
  return e;
}
// Traced resource: type at 2, name from 3.
Entry trace_at(unsigned type, const char *name) {
  Entry e(20);
  e.u8(2, type).asc(3, name, 8);
  return e;
}

// The trees are keyed by the name padded to its full field width, so the search key has to be
// padded too. DLCs, ports and link stations are filed under ASCII names.
VGA_DLC *find_dlc(VGA_NODE *node, const char *name) {
  return static_cast<VGA_DLC *>(ntl_avl_find(&node->dlc_tree, A(name, 8).c_str()));
}
VGA_PORT *find_port(VGA_NODE *node, const char *name) {
  return static_cast<VGA_PORT *>(ntl_avl_find(&node->port_tree, A(name, 8).c_str()));
}
VGA_LS *find_ls(VGA_NODE *node, const char *name) {
  return static_cast<VGA_LS *>(ntl_avl_find(&node->ls_tree, A(name, 8).c_str()));
}
// PU names are kept in EBCDIC, unlike those of DLCs, ports and link stations, so the key is
// converted before the search. An ASCII key would find nothing.
VGA_LOCAL_PU *find_local_pu(VGA_NODE *node, const char *name) {
  return static_cast<VGA_LOCAL_PU *>(ntl_avl_find(&node->local_pu_tree, E(name, 8).c_str()));
}
VGA_DOWN_PU *find_down_pu(VGA_NODE *node, const char *name) {
  return static_cast<VGA_DOWN_PU *>(ntl_avl_find(&node->down_pu_tree, E(name, 8).c_str()));
}

// A pointer the loaders must leave alone.
template <class T>
T *sentinel() {
  // The address is only compared, not followed. It lets a test tell two outcomes apart: null means
  // that the loader stored "no last record", this value means that it did not write the pointer at
  // all.
  return reinterpret_cast<T *>(static_cast<std::uintptr_t>(0x5A5A5A50));
}

// Gives each test a store with one node, and helpers that load the owners first. Order matters
// throughout: a DLC must be loaded before its ports, and a port before its link stations, or the
// dependent entry is skipped with an exception record.
class LoadConnTest : public StoreTest {
 protected:
  VGA_NODE *node = nullptr;
  void SetUp() override {
    // A fatal failure inside the base SetUp returns only from that function. The macro passes it
    // on, so no node is added to a store that was not set up.
    ASSERT_NO_FATAL_FAILURE(StoreTest::SetUp());
    node = add_node("n1");
    ASSERT_NE(node, nullptr);
  }
  void TearDown() override {
    // A failure requested but not used up is cancelled before the base class tears the store down,
    // so that it cannot hit an allocation made there.
    calloc_fail_none();
    StoreTest::TearDown();
  }
  // The exit state a test provoked, then cleared.
  void expect_exit(NB_LONG code, NB_ULONG subcode) {
    // Clearing the state at the end matters: a test that calls this several times would otherwise
    // accept the exit left by the previous step. The file name is asserted non-null first because
    // it is turned into a string on the next line.
    EXPECT_EQ(gvga_exit_code, code);
    EXPECT_EQ(gvga_exit_subcode, subcode);
    ASSERT_NE(gvga_exit_file, nullptr);
    EXPECT_NE(std::string(gvga_exit_file).find("vga/verbs/vganofbd"), std::string::npos) << gvga_exit_file;
    vga_set_exit(0, 0, "", 0);
  }
  // Loads through the real loader, with a type for each DLC that decides how traces are counted
  // later. Being a separate void function, it stops only itself on a fatal failure, so the tests
  // call it inside ASSERT_NO_FATAL_FAILURE.
  void load_dlcs(std::initializer_list<std::pair<const char *, unsigned>> dlcs) {
    Answer a(0x2107);
    for (const auto &d : dlcs) a.add(dlc_at(d.first, d.second));
    ASSERT_EQ(vga_process_query_dlc(node, a.vcb(), nullptr), 1);
  }
  // Each pair is a port and the DLC it belongs to. The loader returns 1 even when it skips a port
  // whose DLC is unknown, so a wrong name here shows up later as a missing port or an extra
  // exception record, not at this assertion.
  void load_ports(std::initializer_list<std::pair<const char *, const char *>> ports) {
    Answer a(0x2113);
    for (const auto &p : ports) a.add(port_at(p.first, p.second));
    ASSERT_EQ(vga_process_query_port(node, a.vcb(), nullptr), 1);
  }
};

std::vector<std::string> args_of(const std::vector<NbaRecord> &records) {
  std::vector<std::string> out;
  for (const NbaRecord &r : records) out.push_back(r.args);
  return out;
}
}  // namespace

// ================================================================ common rules
TEST_F(LoadConnTest, DlcEntriesBecomeRecordsAndTheLastIsTheLastEntrys) {
  Answer a(0x2107);
  a.add(dlc_at("ETHDLC", 7)).add(dlc_at("TRDLC", 2));
  VGA_DLC *last = sentinel<VGA_DLC>();
  ASSERT_EQ(vga_process_query_dlc(node, a.vcb(), &last), 1);
  VGA_DLC *tr = find_dlc(node, "TRDLC");
  VGA_DLC *eth = find_dlc(node, "ETHDLC");
  ASSERT_NE(tr, nullptr);
  ASSERT_NE(eth, nullptr);
  EXPECT_EQ(last, tr);
  EXPECT_EQ(tr->parent, node);
  EXPECT_EQ(bytes_at(reinterpret_cast<unsigned char *>(tr->name), 8), A("TRDLC", 8));
  EXPECT_EQ(tr->vcb[84], 2);
  EXPECT_EQ(eth->vcb[84], 7);
  EXPECT_EQ(count_of(node->dlc_tree), 2u);

  // A second answer refreshes the record filed under the name.
  Answer again(0x2107);
  // The same name with type 6 instead of 2 must change byte 84 of the existing record. The pointer
  // stays equal and the tree still holds two records, so pointers held by others remain good
  // across a refresh.
  again.add(dlc_at("TRDLC", 6));
  ASSERT_EQ(vga_process_query_dlc(node, again.vcb(), &last), 1);
  EXPECT_EQ(last, tr);
  EXPECT_EQ(tr->vcb[84], 6);
  EXPECT_EQ(count_of(node->dlc_tree), 2u);
  EXPECT_TRUE(take_records().empty());
}

TEST_F(LoadConnTest, AnAnswerWithoutEntriesGivesANullLastRecord) {
  Answer a(0x2113);
  VGA_PORT *last = sentinel<VGA_PORT>();
  ASSERT_EQ(vga_process_query_port(node, a.vcb(), &last), 1);
  EXPECT_EQ(last, nullptr);
  // num_entries 0 with bytes in the buffer: nothing is read.
  Answer b(0x2107);
  // The buffer holds a complete entry, yet the count in the header decides: the loader stores a
  // null last record and leaves the tree empty.
  b.add(dlc_at("DLC1", 0)).num_entries(0);
  VGA_DLC *dlc = sentinel<VGA_DLC>();
  ASSERT_EQ(vga_process_query_dlc(node, b.vcb(), &dlc), 1);
  EXPECT_EQ(dlc, nullptr);
  EXPECT_EQ(node->dlc_tree.root, nullptr);
}

TEST_F(LoadConnTest, AFailedAnswerEndsTheBuildWith164AndTheOpcode) {
  // One row for each loader that takes the node. The loaders differ in the type of their last
  // argument, so a lambda without captures wraps each one to fit a single function pointer type.
  // The site is the number expected after the slash in the exception record.
  struct Case {
    unsigned opcode;
    unsigned site;
    NB_USHORT (*load)(VGA_NODE *, const void *);
  };
  const Case cases[] = {
      {0x2107, 12, [](VGA_NODE *n, const void *v) { return vga_process_query_dlc(n, v, nullptr); }},
      {0x2113, 13, [](VGA_NODE *n, const void *v) { return vga_process_query_port(n, v, nullptr); }},
      {0x210B, 14, [](VGA_NODE *n, const void *v) { return vga_process_query_ls(n, v, nullptr); }},
      {0x2127, 15, [](VGA_NODE *n, const void *v) { return vga_process_query_dlur_pu(n, v, nullptr); }},
      {0x211E, 16, [](VGA_NODE *n, const void *v) { return vga_process_query_pu(n, v, nullptr); }},
      {0x2120, 17, [](VGA_NODE *n, const void *v) { return vga_process_query_down_pu(n, v, nullptr); }},
      {0x2117, 24, [](VGA_NODE *n, const void *v) { return vga_process_query_cn(n, v, nullptr); }},
      {0x8002, 34, [](VGA_NODE *n, const void *v) { return vga_process_query_dlc_trace(n, v, nullptr); }},
      {0x2129, 47, [](VGA_NODE *n, const void *v) { return vga_process_query_rtp_conn(n, v, nullptr); }},
      {0x20FE, 65, [](VGA_NODE *n, const void *v) { return vga_process_query_dspu_template(n, v, nullptr); }},
      {0xF0C2, 72, [](VGA_NODE *n, const void *v) { return vga_process_query_primary_line(n, v, nullptr); }},
      {0xF0C6, 73, [](VGA_NODE *n, const void *v) { return vga_process_query_primary_lu0(n, v, nullptr); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.opcode);
    Answer a(c.opcode);
    // The options carry the detail bit, so the assertion of the RTP loader cannot add a second
    // record to the one that is expected.
    a.rc(0x0200, 0x12345678).options(0x11);
    EXPECT_EQ(c.load(node, a.vcb()), 0);
    expect_exit(164, c.opcode);
    std::vector<NbaRecord> r = take_records();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(exceptions_of(r), std::vector<std::string>{"40020002/" + std::to_string(c.site)});
    char args[64];
    // The opcode is printed in lower-case hexadecimal with four digits, so 0x210B appears as
    // 0x210b in the arguments of the record.
    std::snprintf(args, sizeof args, "0x%4.4x | 0x0200 | 0x12345678", c.opcode);
    EXPECT_EQ(r[0].args, args);
  }
  // The connection network's ports: owner the network.
  Answer c(0x2117);
  c.add(cn_at("NETA.CN1"));
  VGA_CN *cn = nullptr;
  ASSERT_EQ(vga_process_query_cn(node, c.vcb(), &cn), 1);
  // This loader takes a connection network instead of the node and therefore stands outside the
  // table. A failed answer must leave the caller's last pointer unwritten, which the sentinel
  // shows.
  Answer a(0x2101);
  a.rc(0x03F0, 7);
  VGA_PORT *last = sentinel<VGA_PORT>();
  EXPECT_EQ(vga_process_query_cn_port(cn, a.vcb(), &last), 0);
  EXPECT_EQ(last, sentinel<VGA_PORT>());
  expect_exit(164, 0x2101);
  EXPECT_EQ(exceptions_of(take_records()), std::vector<std::string>{"40020002/32"});
}

TEST_F(LoadConnTest, TheTraceBitSuppressesTheFailureRecordButNotTheExit) {
  // With this bit set the same failed answer still returns 0 and sets exit code 164, but no
  // exception record is written. Code that watches for the failure has to look at the return value
  // or the exit state, not at the records.
  nba_test_set_ptrc_byte16(0x01);
  Answer a(0x2107);
  a.rc(0x0100, 1);
  EXPECT_EQ(vga_process_query_dlc(node, a.vcb(), nullptr), 0);
  expect_exit(164, 0x2107);
  EXPECT_TRUE(take_records().empty());
}

TEST_F(LoadConnTest, AnAllowedEmptyAnswerLeavesTheLastRecordAndTheStoreUntouched) {
  {
    Answer a(0x211E);
    // A complete PU entry is attached although the return code says that there is none. The tree
    // must stay empty, which shows that the code is judged before the entries are read.
    a.rc(0x1B00).add(pu_at("PU1"));
    VGA_LOCAL_PU *last = sentinel<VGA_LOCAL_PU>();
    EXPECT_EQ(vga_process_query_pu(node, a.vcb(), &last), 1);
    EXPECT_EQ(last, sentinel<VGA_LOCAL_PU>());
    EXPECT_EQ(node->local_pu_tree.root, nullptr);
  }
  {
    Answer a(0x2120);
    // A secondary code of 9 makes no difference: the primary code alone makes this an empty
    // answer.
    a.rc(0x1B00, 9);
    VGA_DOWN_PU *last = sentinel<VGA_DOWN_PU>();
    EXPECT_EQ(vga_process_query_down_pu(node, a.vcb(), &last), 1);
    EXPECT_EQ(last, sentinel<VGA_DOWN_PU>());
  }
  {
    Answer a(0x20FE);
    a.rc(0x1B00);
    VGA_DSPU_TEMPLATE *last = sentinel<VGA_DSPU_TEMPLATE>();
    EXPECT_EQ(vga_process_query_dspu_template(node, a.vcb(), &last), 1);
    EXPECT_EQ(last, sentinel<VGA_DSPU_TEMPLATE>());
  }
  {
    Answer a(0x2129);
    a.rc(0x1B00).options(0x10);  // no detail asked: not looked at when empty
    VGA_RTP_CONN *last = sentinel<VGA_RTP_CONN>();
    EXPECT_EQ(vga_process_query_rtp_conn(node, a.vcb(), &last), 1);
    EXPECT_EQ(last, sentinel<VGA_RTP_CONN>());
  }
  EXPECT_EQ(gvga_exit_code, 0);
  EXPECT_TRUE(take_records().empty());
  // 0x1B00 is a failure for a query that has no empty answer.
  Answer a(0x2107);
  a.rc(0x1B00);
  VGA_DLC *last = sentinel<VGA_DLC>();
  EXPECT_EQ(vga_process_query_dlc(node, a.vcb(), &last), 0);
  expect_exit(164, 0x2107);
  EXPECT_EQ(exceptions_of(take_records()), std::vector<std::string>{"40020002/12"});
}

TEST_F(LoadConnTest, TheOpcodeIsAssertedAndTheAnswerStillLoaded) {
  // A wrong opcode is recorded as a failed assertion and does not stop the loader, which goes on
  // to read the entries by its own offsets. The return value is therefore 1 and no hint of the
  // mismatch.
  Answer a(0x2113);  // a port answer handed to the DLC loader
  a.add(dlc_at("DLC1", 0));
  VGA_DLC *last = nullptr;
  EXPECT_EQ(vga_process_query_dlc(node, a.vcb(), &last), 1);
  EXPECT_NE(last, nullptr);
  EXPECT_EQ(assertion_texts(take_records()), std::vector<std::string>{"vcb->opcode == NAP_QUERY_DLC"});
}

// ================================================================ ports and link stations
TEST_F(LoadConnTest, APortJoinsTheDlcItNamesAndOneWithoutItsDlcIsSkipped) {
  ASSERT_NO_FATAL_FAILURE(load_dlcs({{"DLC1", 2}}));
  Answer t(0x20FE);
  // The template has to be in the store before the port that names it, since the port's link to it
  // is checked right after the port is loaded.
  t.add(dspu_at("TMPL1", {}));
  ASSERT_EQ(vga_process_query_dspu_template(node, t.vcb(), nullptr), 1);

  Answer a(0x2113);
  a.add(port_at("PORT1", "DLC1", "TMPL1")).add(port_at("PORT2", "NODLC"));
  VGA_PORT *last = sentinel<VGA_PORT>();
  ASSERT_EQ(vga_process_query_port(node, a.vcb(), &last), 1);
  EXPECT_EQ(last, nullptr);  // the last entry was skipped
  std::vector<NbaRecord> r = take_records();
  // The record gives the site and the name of the missing owner, padded to 8 characters as it
  // stands in the entry. That is why NODLC is followed by three blanks.
  EXPECT_EQ(exceptions_of(r), std::vector<std::string>{"40020004/18"});
  EXPECT_EQ(args_of(r), std::vector<std::string>{"0x2113 | NODLC   "});

  VGA_PORT *port = find_port(node, "PORT1");
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(find_port(node, "PORT2"), nullptr);
  VGA_DLC *dlc = find_dlc(node, "DLC1");
  EXPECT_EQ(port->parent, dlc);
  EXPECT_EQ(ntl_avl_find(&dlc->port_tree, A("PORT1", 8).c_str()), port);
  EXPECT_NE(port->template_, nullptr);
  EXPECT_EQ(port->viewer.type, 2);
  EXPECT_TRUE(listed(port->viewer));

  // The last record is the port of the last entry when that one is loaded.
  Answer b(0x2113);
  // The order is turned round: the skipped port comes first and the good one last. The last record
  // follows the final entry, so it is PORT3 here and was null above, although one port was loaded
  // both times.
  b.add(port_at("PORT2", "NODLC")).add(port_at("PORT3", "DLC1"));
  ASSERT_EQ(vga_process_query_port(node, b.vcb(), &last), 1);
  EXPECT_EQ(last, find_port(node, "PORT3"));
  EXPECT_EQ(exceptions_of(take_records()), std::vector<std::string>{"40020004/18"});
}

TEST_F(LoadConnTest, AMissingOwnerIsSkippedQuietlyUnderTheTraceBit) {
  nba_test_set_ptrc_byte16(0x01);
  Answer a(0x210B);
  a.add(ls_at("LS1", "NOPORT"));
  VGA_LS *last = sentinel<VGA_LS>();
  ASSERT_EQ(vga_process_query_ls(node, a.vcb(), &last), 1);
  EXPECT_EQ(last, nullptr);
  EXPECT_EQ(node->ls_tree.root, nullptr);
  EXPECT_TRUE(take_records().empty());
}

TEST_F(LoadConnTest, LinkStationToAHostImpliesItsLocalPu) {
  ASSERT_NO_FATAL_FAILURE(load_dlcs({{"DLC1", 2}}));
  ASSERT_NO_FATAL_FAILURE(load_ports({{"PORT1", "DLC1"}}));
  Answer a(0x210B);
  Entry xid3 = ls_at("LSHOST", "PORT1");
  // Byte 585 set to 6 makes the link station imply a local PU, whose name is taken from 868. The
  // value 0x21 at 982 must turn up at byte 130 of the PU's block.
  xid3.u8(585, 6).ebc(868, "HOSTPU", 8).u8(982, 0x21);
  Entry flat = ls_at("LSDSPU", "PORT1");
  // With 8 at byte 585 and no PU named, the station implies nothing. It is shown with viewer type
  // 13 instead of 3 and has no PU entry.
  flat.u8(585, 8);
  a.add(xid3).add(flat);
  VGA_LS *last = nullptr;
  ASSERT_EQ(vga_process_query_ls(node, a.vcb(), &last), 1);
  EXPECT_TRUE(take_records().empty());

  VGA_LS *host = find_ls(node, "LSHOST");
  VGA_LS *dspu = find_ls(node, "LSDSPU");
  ASSERT_NE(host, nullptr);
  ASSERT_NE(dspu, nullptr);
  EXPECT_EQ(last, dspu);
  EXPECT_EQ(host->parent, find_port(node, "PORT1"));
  EXPECT_EQ(host->viewer.type, 3);  // expandable: it carries a PU
  EXPECT_EQ(dspu->viewer.type, 13);
  EXPECT_EQ(dspu->pu_entry, nullptr);

  VGA_LOCAL_PU *pu = find_local_pu(node, "HOSTPU");
  ASSERT_NE(pu, nullptr);
  EXPECT_EQ(count_of(node->local_pu_tree), 1u);
  EXPECT_EQ(node->down_pu_tree.root, nullptr);
  EXPECT_EQ(bytes_at(pu->vcb + 2, 8), E("HOSTPU", 8));
  // The implied PU points back to its station by name in the block as well as by pointer, and the
  // name is ASCII here while the PU's own name is EBCDIC.
  EXPECT_EQ(bytes_at(pu->vcb + 58, 8), A("LSHOST", 8));
  EXPECT_EQ(pu->vcb[66], 0);
  EXPECT_EQ(pu->vcb[67], 3);
  EXPECT_EQ(pu->vcb[130], 0x21);
  EXPECT_EQ(pu->vcb[0] | pu->vcb[1], 0);  // a zero-filled entry but for the copied fields
  for (std::size_t i = 10; i < 58; ++i) EXPECT_EQ(pu->vcb[i], 0) << i;
  EXPECT_EQ(pu->ls_entry, host);
  EXPECT_EQ(host->pu_entry, pu);
  EXPECT_EQ(pu->pu_type, VGA_PU_TYPE_LOCAL);
}

TEST_F(LoadConnTest, XidZeroAndTheHostLinkByteAlsoImplyALocalPu) {
  ASSERT_NO_FATAL_FAILURE(load_dlcs({{"DLC1", 0}}));
  ASSERT_NO_FATAL_FAILURE(load_ports({{"PORT1", "DLC1"}}));
  Answer a(0x210B);
  // Three stations separate the two conditions. A 7 at byte 585 is enough by itself; a 2 there
  // needs the 1 at byte 867. The third has 3 and 2, so its name at 868 must be ignored and no PU
  // made from it.
  Entry xid0 = ls_at("LS7", "PORT1");
  xid0.u8(585, 7).ebc(868, "PU7", 8);
  Entry link = ls_at("LS867", "PORT1");
  link.u8(585, 2).u8(867, 1).ebc(868, "PU867", 8);
  Entry other = ls_at("LSOTHER", "PORT1");
  other.u8(585, 3).u8(867, 2).ebc(868, "NOTAPU", 8);
  a.add(xid0).add(link).add(other);
  ASSERT_EQ(vga_process_query_ls(node, a.vcb(), nullptr), 1);
  ASSERT_NE(find_local_pu(node, "PU7"), nullptr);
  ASSERT_NE(find_local_pu(node, "PU867"), nullptr);
  EXPECT_EQ(find_local_pu(node, "NOTAPU"), nullptr);
  EXPECT_EQ(find_local_pu(node, "PU867")->ls_entry, find_ls(node, "LS867"));
  EXPECT_EQ(find_ls(node, "LSOTHER")->viewer.type, 13);
}

TEST_F(LoadConnTest, LinkStationServingADownstreamPuImpliesIt) {
  ASSERT_NO_FATAL_FAILURE(load_dlcs({{"DLC1", 7}}));
  ASSERT_NO_FATAL_FAILURE(load_ports({{"PORT1", "DLC1"}}));
  Answer a(0x210B);
  Entry e = ls_at("LSDOWN", "PORT1");
  // For a downstream PU the byte at 877 is set and the name comes from 878, not 868. The value at
  // 982 is there to show that it is not carried over, as it is for a local PU.
  e.u8(585, 9).u8(877, 2).ebc(878, "DOWNPU", 8).u8(982, 0x44);
  a.add(e);
  ASSERT_EQ(vga_process_query_ls(node, a.vcb(), nullptr), 1);
  VGA_LS *ls = find_ls(node, "LSDOWN");
  VGA_DOWN_PU *pu = find_down_pu(node, "DOWNPU");
  ASSERT_NE(ls, nullptr);
  ASSERT_NE(pu, nullptr);
  EXPECT_EQ(node->local_pu_tree.root, nullptr);
  EXPECT_EQ(bytes_at(pu->vcb + 2, 8), E("DOWNPU", 8));
  EXPECT_EQ(bytes_at(pu->vcb + 58, 8), A("LSDOWN", 8));
  EXPECT_EQ(pu->vcb[66], 0);
  EXPECT_EQ(pu->vcb[67], 2);
  EXPECT_EQ(pu->vcb[130], 0);  // only the local PU takes byte 982
  EXPECT_EQ(pu->pu_type, VGA_PU_TYPE_DOWN);
  EXPECT_EQ(pu->ls_entry, ls);
  EXPECT_EQ(ls->pu_entry, pu);
  EXPECT_EQ(ls->viewer.type, 3);
}

TEST_F(LoadConnTest, ALinkStationReportedAgainRefreshesItAndItsPu) {
  ASSERT_NO_FATAL_FAILURE(load_dlcs({{"DLC1", 2}}));
  ASSERT_NO_FATAL_FAILURE(load_ports({{"PORT1", "DLC1"}}));
  Entry e = ls_at("LS1", "PORT1");
  // Byte 15 is set in this first answer only, so that the second one can show which fields survive
  // a refresh.
  e.u8(585, 6).ebc(868, "PU1", 8).u8(982, 1).u8(15, 1);
  Answer a(0x210B);
  a.add(e);
  ASSERT_EQ(vga_process_query_ls(node, a.vcb(), nullptr), 1);
  VGA_LS *ls = find_ls(node, "LS1");
  VGA_LOCAL_PU *pu = find_local_pu(node, "PU1");
  ASSERT_NE(pu, nullptr);
  // Both values are changed by hand between the two answers, so that the refresh has something to
  // clear and something to keep: the check mark must return to 0, while the PU's state at byte 66
  // must stay 1.
  ls->check_mark = 1;
  pu->vcb[66] = 1;  // the PU went active meanwhile

  Entry r = ls_at("LS1", "PORT1");
  r.u8(585, 6).ebc(868, "PU1", 8).u8(982, 2);
  Answer b(0x210B);
  b.add(r);
  VGA_LS *last = nullptr;
  ASSERT_EQ(vga_process_query_ls(node, b.vcb(), &last), 1);
  EXPECT_EQ(last, ls);
  EXPECT_EQ(ls->check_mark, 0);
  EXPECT_EQ(ls->vcb[15], 1);  // status kept from the old block
  EXPECT_EQ(find_local_pu(node, "PU1"), pu);
  EXPECT_EQ(count_of(node->local_pu_tree), 1u);
  // Byte 130 follows the second answer, from 1 to 2, in the same PU record. A refresh thus updates
  // what the link station reports and leaves the state, which it does not report, alone.
  EXPECT_EQ(pu->vcb[130], 2);
  EXPECT_EQ(pu->vcb[66], 1);  // the state stays the record's
}

TEST_F(LoadConnTest, ALinkStationWithoutItsPortIsSkippedAndRecorded) {
  ASSERT_NO_FATAL_FAILURE(load_dlcs({{"DLC1", 2}}));
  ASSERT_NO_FATAL_FAILURE(load_ports({{"PORT1", "DLC1"}}));
  Answer a(0x210B);
  // The orphan also names a PU. Skipping the station has to skip the PU as well, or a PU would be
  // left in the tree without the link it was derived from.
  Entry orphan = ls_at("LS2", "GONE");
  orphan.u8(585, 6).ebc(868, "PU2", 8);
  a.add(ls_at("LS1", "PORT1")).add(orphan);
  VGA_LS *last = sentinel<VGA_LS>();
  ASSERT_EQ(vga_process_query_ls(node, a.vcb(), &last), 1);
  EXPECT_EQ(last, nullptr);
  EXPECT_NE(find_ls(node, "LS1"), nullptr);
  EXPECT_EQ(find_ls(node, "LS2"), nullptr);
  EXPECT_EQ(node->local_pu_tree.root, nullptr);  // nor the PU it implies
  std::vector<NbaRecord> r = take_records();
  EXPECT_EQ(exceptions_of(r), std::vector<std::string>{"40020004/19"});
  EXPECT_EQ(args_of(r), std::vector<std::string>{"0x210b | GONE    "});
}

// An entry is read no further than its own length, also where the buffer
// goes on: the fields past it read as zero.
TEST_F(LoadConnTest, ALinkStationEntryIsReadNoFurtherThanItsLength) {
  ASSERT_NO_FATAL_FAILURE(load_dlcs({{"DLC1", 2}}));
  ASSERT_NO_FATAL_FAILURE(load_ports({{"PORT1", "DLC1"}}));
  Entry shortened(870);  // up to two bytes into the PU name at 868
  // Byte 869 is the last of the 870, so only two characters of the eight-character PU name belong
  // to the entry. The tail then covers offsets 870 to 1069, which include bytes 877 and 982.
  // Reading on would give 0xC3 in the name, a downstream PU and a wrong byte 130.
  shortened.asc(2, "LSSHORT", 8).asc(560, "PORT1", 8).u8(585, 6).u8(868, 0xC1).u8(869, 0xC2);
  Answer a(0x210B);
  a.add(shortened).tail(200, 0xC3);  // would be the rest of the PU name, 877 and 982
  ASSERT_EQ(vga_process_query_ls(node, a.vcb(), nullptr), 1);
  VGA_LS *ls = find_ls(node, "LSSHORT");
  ASSERT_NE(ls, nullptr);
  // The PU is taken as the first in the tree because its name is two bytes followed by zeros,
  // which a search key padded with EBCDIC blanks would not match.
  VGA_LOCAL_PU *pu = static_cast<VGA_LOCAL_PU *>(AVL_FIRST(node->local_pu_tree));
  ASSERT_NE(pu, nullptr);
  EXPECT_EQ(bytes_at(pu->vcb + 2, 8), std::string("\xC1\xC2\0\0\0\0\0\0", 8));
  EXPECT_EQ(pu->vcb[130], 0);
  EXPECT_EQ(node->down_pu_tree.root, nullptr);
  // The store reports the short fixed part of the kept block.
  EXPECT_EQ(assertion_texts(take_records()),
            std::vector<std::string>{"vcb->overlay_size >= fixed part + variable part"});
}

// ================================================================ PUs
TEST_F(LoadConnTest, LocalAndDownstreamPusAreLoadedUnderTheNode) {
  Answer a(0x211E);
  // Attachment 4 places the first PU in the viewer below the node's dlur_fake_port, with viewer
  // type 4. The second has neither an attachment nor a link station, so it is in the tree but not
  // in the displayed list.
  a.add(pu_at("DLURPU1", "", 4)).add(pu_at("PLAINPU"));
  VGA_LOCAL_PU *last = nullptr;
  ASSERT_EQ(vga_process_query_pu(node, a.vcb(), &last), 1);
  VGA_LOCAL_PU *dlur = find_local_pu(node, "DLURPU1");
  ASSERT_NE(dlur, nullptr);
  EXPECT_EQ(last, find_local_pu(node, "PLAINPU"));
  EXPECT_EQ(dlur->viewer.type, 4);
  ASSERT_NE(node->dlur_fake_port, nullptr);
  EXPECT_EQ(dlur->viewer.parent, &node->dlur_fake_port->viewer);
  EXPECT_FALSE(listed(last->viewer));

  Answer d(0x2120);
  d.add(pu_at("DSPU1")).add(pu_at("DSPU2"));
  VGA_DOWN_PU *dlast = nullptr;
  ASSERT_EQ(vga_process_query_down_pu(node, d.vcb(), &dlast), 1);
  EXPECT_EQ(dlast, find_down_pu(node, "DSPU2"));
  EXPECT_EQ(count_of(node->down_pu_tree), 2u);
  EXPECT_TRUE(take_records().empty());
}

// One PU a link station: a second PU naming a link station that has one is
// refused, whether local or downstream, and the store is released whole.
// (A second local PU once took the link station over while the first still
// pointed at it; releasing the store then read a freed record.  Found by
// fuzzing.)
TEST_F(LoadConnTest, APuNamingALinkStationThatHasOneIsRefused) {
  // Built with the store's own helpers, so the station starts out without a PU and no records of
  // the loaders get into the count below.
  VGA_LS *ls = add_ls(add_port(add_dlc(node, "DLC1"), "PORT1"), "LS1");
  Answer a(0x211E);
  a.add(pu_at("PUA", "LS1")).add(pu_at("PUB", "LS1"));
  ASSERT_EQ(vga_process_query_pu(node, a.vcb(), nullptr), 1);
  VGA_LOCAL_PU *first = find_local_pu(node, "PUA");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(ls->pu_entry, first);
  EXPECT_EQ(first->ls_entry, ls);
  EXPECT_EQ(find_local_pu(node, "PUB"), nullptr);

  Answer d(0x2120);
  d.add(pu_at("DSPU1", "LS1"));
  // The loader returns 1 although the PU was refused. The refusal shows only in the tree and in
  // the assertion record: one for PUB, one for DSPU1.
  ASSERT_EQ(vga_process_query_down_pu(node, d.vcb(), nullptr), 1);
  EXPECT_EQ(find_down_pu(node, "DSPU1"), nullptr);
  EXPECT_EQ(ls->pu_entry, first);
  EXPECT_EQ(assertion_texts(take_records()), (std::vector<std::string>{"ls->pu_entry == NULL", "ls->pu_entry == NULL"}));
}

TEST_F(LoadConnTest, DlurDataIsCopiedIntoTheLocalPusItNames) {
  Answer p(0x211E);
  p.add(pu_at("IPU1", "", 4)).add(pu_at("IPU2", "", 4));
  ASSERT_EQ(vga_process_query_pu(node, p.vcb(), nullptr), 1);
  VGA_LOCAL_PU *ipu1 = find_local_pu(node, "IPU1");
  VGA_LOCAL_PU *ipu2 = find_local_pu(node, "IPU2");

  Entry d1 = dlur_at("IPU1", 2);
  // Bytes 149 and 150 lie on both sides of the limit. The copy takes 150 bytes, so 0x77 is the
  // last one kept and 0x88 falls outside.
  d1.asc(10, "first internal PU", 32, 0).ebc(97, "NETA.DLUS1", 17).u8(115, 1).u8(149, 0x77).u8(150, 0x88);
  // The location byte decides, before the name is used: IPU2 exists as a local PU, but with
  // location 1 its data must stay untouched. This is a normal case, so no record is written.
  Entry down = dlur_at("IPU2", 1);  // a downstream PU served by DLUR: not used
  down.u8(115, 7);
  Answer a(0x2127);
  a.add(d1).add(down);
  VGA_LOCAL_PU *last = sentinel<VGA_LOCAL_PU>();
  ASSERT_EQ(vga_process_query_dlur_pu(node, a.vcb(), &last), 1);
  EXPECT_EQ(last, nullptr);  // the last entry was not used
  EXPECT_EQ(bytes_at(ipu1->dlur_data + 2, 8), E("IPU1", 8));
  EXPECT_EQ(bytes_at(ipu1->dlur_data + 10, 17), std::string("first internal PU"));
  EXPECT_EQ(bytes_at(ipu1->dlur_data + 97, 17), E("NETA.DLUS1", 17));
  EXPECT_EQ(ipu1->dlur_data[115], 1);
  EXPECT_EQ(ipu1->dlur_data[96], 2);
  EXPECT_EQ(ipu1->dlur_data[149], 0x77);  // 150 bytes, no more
  EXPECT_EQ(ipu2->dlur_data[115], 0);
  EXPECT_TRUE(take_records().empty());

  Answer b(0x2127);
  // The same name with location 2 is used, and the last record now points to the PU that was
  // passed over before.
  b.add(dlur_at("IPU2", 2));
  ASSERT_EQ(vga_process_query_dlur_pu(node, b.vcb(), &last), 1);
  EXPECT_EQ(last, ipu2);
}

// The mended rule: a DLUR PU whose local PU is missing is recorded and
// skipped (site 90); the loader goes on and returns 1 without an exit code.
TEST_F(LoadConnTest, ADlurPuWithoutItsLocalPuIsRecordedAndSkipped) {
  Answer p(0x211E);
  p.add(pu_at("IPU2", "", 4));
  ASSERT_EQ(vga_process_query_pu(node, p.vcb(), nullptr), 1);
  Answer a(0x2127);
  Entry later = dlur_at("IPU2", 2);
  later.u8(115, 1);
  // The good entry stands between two missing ones. This shows that the loader goes on after the
  // first, and that the last record is null because of the final entry, although IPU2 was updated.
  a.add(dlur_at("NOSUCHPU", 2)).add(later).add(dlur_at("ALSONOT", 2));
  VGA_LOCAL_PU *last = sentinel<VGA_LOCAL_PU>();
  ASSERT_EQ(vga_process_query_dlur_pu(node, a.vcb(), &last), 1);
  EXPECT_EQ(gvga_exit_code, 0);
  EXPECT_EQ(last, nullptr);
  EXPECT_EQ(find_local_pu(node, "IPU2")->dlur_data[115], 1);  // entries after the missing one still load
  std::vector<NbaRecord> r = take_records();
  EXPECT_EQ(exceptions_of(r), (std::vector<std::string>{"40020004/90", "40020004/90"}));
  EXPECT_EQ(args_of(r), (std::vector<std::string>{"0x2127 | NOSUCHPU", "0x2127 | ALSONOT"}));
}

TEST_F(LoadConnTest, ADlurPuEntryShorterThanTheDlurDataIsPaddedWithZeros) {
  Answer p(0x211E);
  p.add(pu_at("IPU1", "", 4));
  ASSERT_EQ(vga_process_query_pu(node, p.vcb(), nullptr), 1);
  Entry shortened(100, true);
  // Byte 99 is the last one of the entry and must arrive. The 60 bytes of 0xEE behind it reach
  // past offset 150, so any of them in the copy would show that the loader followed the buffer and
  // not the entry's length.
  shortened.ebc(2, "IPU1", 8).u8(96, 2).u8(99, 0x31);
  Answer a(0x2127);
  a.add(shortened).tail(60, 0xEE);
  ASSERT_EQ(vga_process_query_dlur_pu(node, a.vcb(), nullptr), 1);
  VGA_LOCAL_PU *pu = find_local_pu(node, "IPU1");
  EXPECT_EQ(pu->dlur_data[99], 0x31);
  for (std::size_t i = 100; i < 150; ++i) EXPECT_EQ(pu->dlur_data[i], 0) << i;
  EXPECT_TRUE(take_records().empty());
}

// ================================================================ connection networks
TEST_F(LoadConnTest, ConnectionNetworksAndTheirPorts) {
  ASSERT_NO_FATAL_FAILURE(load_dlcs({{"DLC1", 2}}));
  ASSERT_NO_FATAL_FAILURE(load_ports({{"PORT1", "DLC1"}, {"PORT2", "DLC1"}}));
  Answer c(0x2117);
  Entry cn1 = cn_at("NETA.CN1");
  // Byte 121 is the last one of the 122-byte entry, so finding it in the record shows that the
  // entry was kept to its end.
  cn1.u8(90, 2).u8(121, 0x09);
  c.add(cn1).add(cn_at("NETA.CN2"));
  VGA_CN *last_cn = nullptr;
  ASSERT_EQ(vga_process_query_cn(node, c.vcb(), &last_cn), 1);
  EXPECT_EQ(count_of(node->cn_tree), 2u);
  VGA_CN *cn = static_cast<VGA_CN *>(ntl_avl_find(&node->cn_tree, E("NETA.CN1", 17).c_str()));
  ASSERT_NE(cn, nullptr);
  EXPECT_EQ(last_cn, static_cast<VGA_CN *>(ntl_avl_find(&node->cn_tree, E("NETA.CN2", 17).c_str())));
  EXPECT_EQ(cn->vcb[90], 2);
  EXPECT_EQ(cn->vcb[121], 0x09);
  EXPECT_EQ(cn->parent, node);

  Answer p(0x2101);
  // The ports are not created here: the loader finds those already in the store and sets their
  // network. The unknown PORTX in the middle is recorded and passed over, and PORT2 after it is
  // still joined.
  p.add(cn_port_at("NETA.CN1", "PORT1")).add(cn_port_at("NETA.CN1", "PORTX")).add(cn_port_at("NETA.CN1", "PORT2"));
  VGA_PORT *last = nullptr;
  ASSERT_EQ(vga_process_query_cn_port(cn, p.vcb(), &last), 1);
  EXPECT_EQ(last, find_port(node, "PORT2"));
  EXPECT_EQ(find_port(node, "PORT1")->cn, cn);
  EXPECT_EQ(find_port(node, "PORT2")->cn, cn);
  std::vector<NbaRecord> r = take_records();
  EXPECT_EQ(exceptions_of(r), std::vector<std::string>{"40020004/27"});
  EXPECT_EQ(args_of(r), std::vector<std::string>{"0x2101 | PORTX   "});

  Answer q(0x2101);
  q.add(cn_port_at("NETA.CN1", "PORTX"));
  // Reset to the sentinel so that the null below must come from this call: an entry without its
  // port clears the last record instead of leaving it unwritten.
  last = sentinel<VGA_PORT>();
  ASSERT_EQ(vga_process_query_cn_port(cn, q.vcb(), &last), 1);
  EXPECT_EQ(last, nullptr);
  EXPECT_EQ(exceptions_of(take_records()), std::vector<std::string>{"40020004/27"});
}

// ================================================================ DSPU templates
TEST_F(LoadConnTest, DspuTemplatesWithTheirRanges) {
  ASSERT_NO_FATAL_FAILURE(load_dlcs({{"DLC1", 2}}));
  ASSERT_NO_FATAL_FAILURE(load_ports({{"PORT1", "DLC1"}}));
  Answer a(0x20FE);
  // The first template has two ranges and the second none, so the walk must move from one entry to
  // the next by the entry's length and not by a fixed size.
  a.add(dspu_at("TMPL1", {{2, 5, "HOSTLU1"}, {10, 12, "POOLA"}})).add(dspu_at("TMPL2", {}));
  VGA_DSPU_TEMPLATE *last = nullptr;
  ASSERT_EQ(vga_process_query_dspu_template(node, a.vcb(), &last), 1);
  VGA_DSPU_TEMPLATE *t1 = static_cast<VGA_DSPU_TEMPLATE *>(ntl_avl_find(&node->dspu_template_tree, A("TMPL1", 8).c_str()));
  VGA_DSPU_TEMPLATE *t2 = static_cast<VGA_DSPU_TEMPLATE *>(ntl_avl_find(&node->dspu_template_tree, A("TMPL2", 8).c_str()));
  ASSERT_NE(t1, nullptr);
  ASSERT_NE(t2, nullptr);
  EXPECT_EQ(last, t2);
  EXPECT_EQ(t1->vcb[74], 2);
  std::vector<VGA_DSLU_TEMPLATE *> ranges = records_of<VGA_DSLU_TEMPLATE>(t1->dslu_tree);
  ASSERT_EQ(ranges.size(), 2u);
  EXPECT_EQ(ranges[0]->first_lu, 2);
  // A range keeps its data from byte 4 of the entry's range on. The last LU, at 5 in the answer,
  // is therefore at 1 in the record, and the host LU name moves from 16 to 12.
  EXPECT_EQ(ranges[0]->vcb[1], 5);
  EXPECT_EQ(bytes_at(ranges[0]->vcb + 12, 8), E("HOSTLU1", 8));
  EXPECT_EQ(ranges[1]->first_lu, 10);
  EXPECT_EQ(ranges[1]->parent, t1);
  EXPECT_FALSE(listed(ranges[0]->viewer));  // the loaded template has no list of its own
  EXPECT_EQ(t2->dslu_tree.root, nullptr);
  EXPECT_TRUE(take_records().empty());

  // A port naming a template loaded before it finds it.
  Answer p(0x2113);
  p.add(port_at("PORT2", "DLC1", "TMPL1"));
  ASSERT_EQ(vga_process_query_port(node, p.vcb(), nullptr), 1);
  EXPECT_EQ(find_port(node, "PORT2")->template_, t1);
}

// The range count is bounded by the template entry's own length: the next
// entry's bytes are never taken for ranges, and a range that does not fit, or
// whose length is too small to hold its data, ends the ranges.
TEST_F(LoadConnTest, TheRangeCountIsBoundedByTheTemplateEntry) {
  Answer a(0x20FE);
  // The two ranges end at byte 124, where the next entry starts. Trusting the count of 40 would
  // turn the bytes of TMPL2 into ranges of TMPL1.
  a.add(dspu_at("TMPL1", {{1, 1, "H1"}, {2, 2, "H2"}}, 40));  // count 40, two ranges
  Entry next = dspu_at("TMPL2", {{3, 3, "H3"}});
  a.add(next);
  Entry zero = dspu_at("TMPL3", {{4, 4, "H4"}, {5, 5, "H5"}});
  // A walk that steps by this length would stand still, so a length of 0 ends the ranges. The
  // second range is well formed and is still not reached.
  zero.u16(76, 0);  // a range of length 0: no range at all
  a.add(zero);
  Entry over = dspu_at("TMPL4", {{6, 6, "H6"}, {7, 7, "H7"}});
  // The second range starts at 100 and has 24 bytes left up to the end at 124. A length of 25 does
  // not fit, so only LU 6 remains.
  over.u16(76 + 24, 25);  // the second range runs one byte past the entry
  a.add(over);
  Entry tiny = dspu_at("TMPL5", {{8, 8, "H8"}, {9, 9, "H9"}});
  // Four bytes cover just the head of the range, before its first LU number, so nothing can be
  // kept from it.
  tiny.u16(76, 4);  // a length that holds no range data
  a.add(tiny);
  Entry short_range(76 + 8);  // one range of 8 bytes: 4 bytes of data
  // The range covers bytes 76 to 83, of which the last four are data: first LU 11, last LU 12 and
  // two more bytes. Such a short range is accepted, and the rest of the kept record must be zero
  // and not the 0xD5 that follows.
  short_range.asc(2, "TMPL6", 8).u16(74, 1).u16(76, 8).u8(80, 11).u8(81, 12).u8(82, 1).u8(83, 1);
  a.add(short_range).tail(40, 0xD5);
  ASSERT_EQ(vga_process_query_dspu_template(node, a.vcb(), nullptr), 1);
  // Uses EXPECT with a null test in place of ASSERT, because the fatal macros can only be used in
  // functions that return void, and this one returns the list of first LU numbers.
  auto ranges_of = [&](const char *name) {
    auto *t = static_cast<VGA_DSPU_TEMPLATE *>(ntl_avl_find(&node->dspu_template_tree, A(name, 8).c_str()));
    EXPECT_NE(t, nullptr) << name;
    std::vector<unsigned> out;
    if (t != nullptr) {
      for (VGA_DSLU_TEMPLATE *r : records_of<VGA_DSLU_TEMPLATE>(t->dslu_tree)) out.push_back(r->first_lu);
    }
    return out;
  };
  EXPECT_EQ(ranges_of("TMPL1"), (std::vector<unsigned>{1, 2}));
  EXPECT_EQ(ranges_of("TMPL2"), (std::vector<unsigned>{3}));
  EXPECT_EQ(ranges_of("TMPL3"), (std::vector<unsigned>{}));
  EXPECT_EQ(ranges_of("TMPL4"), (std::vector<unsigned>{6}));
  EXPECT_EQ(ranges_of("TMPL5"), (std::vector<unsigned>{}));
  EXPECT_EQ(ranges_of("TMPL6"), (std::vector<unsigned>{11}));
  auto *t6 = static_cast<VGA_DSPU_TEMPLATE *>(ntl_avl_find(&node->dspu_template_tree, A("TMPL6", 8).c_str()));
  VGA_DSLU_TEMPLATE *r6 = static_cast<VGA_DSLU_TEMPLATE *>(AVL_FIRST(t6->dslu_tree));
  EXPECT_EQ(r6->vcb[1], 12);
  for (std::size_t i = 4; i < 20; ++i) EXPECT_EQ(r6->vcb[i], 0) << i;  // not the buffer's 0xD5
  EXPECT_TRUE(take_records().empty());
}

TEST_F(LoadConnTest, TheRangeLoopForOneTemplate) {
  Answer a(0x20FE);
  a.add(dspu_at("TMPL1", {}));
  VGA_DSPU_TEMPLATE *tmpl = nullptr;
  ASSERT_EQ(vga_process_query_dspu_template(node, a.vcb(), &tmpl), 1);
  ASSERT_NE(tmpl, nullptr);
  Entry e = dspu_at("TMPL1", {{20, 29, "HOST1"}, {30, 39, "HOST2"}, {40, 49, "HOST3"}});
  // The range loop is called directly here with one template entry and no answer block around it,
  // so the length at the start of the entry is all that bounds it.
  EXPECT_EQ(vga_process_query_dslu_template(tmpl, e.data()), 1);
  EXPECT_EQ(count_of(tmpl->dslu_tree), 3u);
  // Its own length bounds it: a length that cuts the third range off.
  Entry cut = dspu_at("TMPL1", {{50, 59, "HOST4"}, {60, 69, "HOST5"}});
  // The entry now claims 110 bytes. The first range, 76 to 99, fits; the second would need to
  // reach 124 and is dropped. With the three ranges from before this makes 4, since the call adds
  // to the tree and does not empty it.
  cut.u16(0, 76 + 24 + 10);
  EXPECT_EQ(vga_process_query_dslu_template(tmpl, cut.data()), 1);
  EXPECT_EQ(count_of(tmpl->dslu_tree), 4u);
  // The tree is keyed by the first LU number as a single byte, so a one-character string serves as
  // the search key.
  EXPECT_NE(ntl_avl_find(&tmpl->dslu_tree, "\x32"), nullptr);  // 50
  EXPECT_EQ(ntl_avl_find(&tmpl->dslu_tree, "\x3C"), nullptr);  // 60
  EXPECT_TRUE(take_records().empty());
}

// ================================================================ primary lines and LU 0
TEST_F(LoadConnTest, PrimaryLinesAndTheirLuZeros) {
  Answer a(0xF0C2);
  // Line names have 14 characters, not 8 as the other names here. The second one is 13 long, so a
  // loader that cut it at 8 would fail the comparison of the name.
  a.add(line_at("LINE_ONE")).add(line_at("LINE_TWO_LONG"));
  VGA_PRIMARY_LINE *last_line = nullptr;
  ASSERT_EQ(vga_process_query_primary_line(node, a.vcb(), &last_line), 1);
  ASSERT_NE(last_line, nullptr);
  EXPECT_EQ(bytes_at(reinterpret_cast<unsigned char *>(last_line->name), 14), A("LINE_TWO_LONG", 14));
  ASSERT_NE(node->primary_line_fake_port, nullptr);
  EXPECT_EQ(last_line->viewer.type, 36);
  EXPECT_EQ(last_line->viewer.parent, &node->primary_line_fake_port->viewer);

  Answer b(0xF0C6);
  // An LU is filed in the tree of its line, not in one of the node. The second LU names an unknown
  // line, so it is recorded and skipped, and the last record becomes null.
  b.add(lu0_at("PLU0A", "LINE_TWO_LONG")).add(lu0_at("PLU0B", "LINE_NONE"));
  VGA_PRIMARY_LU0 *last = sentinel<VGA_PRIMARY_LU0>();
  ASSERT_EQ(vga_process_query_primary_lu0(node, b.vcb(), &last), 1);
  EXPECT_EQ(last, nullptr);
  VGA_PRIMARY_LU0 *lu = static_cast<VGA_PRIMARY_LU0 *>(ntl_avl_find(&last_line->lu0_tree, A("PLU0A", 8).c_str()));
  ASSERT_NE(lu, nullptr);
  EXPECT_EQ(lu->parent, last_line);
  EXPECT_EQ(lu->viewer.type, 37);
  EXPECT_EQ(count_of(last_line->lu0_tree), 1u);
  std::vector<NbaRecord> r = take_records();
  EXPECT_EQ(exceptions_of(r), std::vector<std::string>{"40020004/91"});
  EXPECT_EQ(args_of(r), std::vector<std::string>{"0xf0c6 | LINE_NONE     "});

  Answer c(0xF0C6);
  c.add(lu0_at("PLU0C", "LINE_ONE"));
  // The LU finds LINE_ONE, although LINE_TWO_LONG was the line loaded last: the owner is looked up
  // by name and not taken from the order of loading.
  ASSERT_EQ(vga_process_query_primary_lu0(node, c.vcb(), &last), 1);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(bytes_at(reinterpret_cast<unsigned char *>(last->parent->name), 14), A("LINE_ONE", 14));
}

// ================================================================ RTP connections
TEST_F(LoadConnTest, RtpConnectionsNeedTheDetailedForm) {
  Answer a(0x2129);
  // The partners are given against the order of the connection names, RTP1 with NODEB and RTP2
  // with NODEA, so that sorting by name and sorting by partner give different results.
  a.options(0x11).add(rtp_at("RTP1", "NETA.NODEB")).add(rtp_at("RTP2", "NETA.NODEA"));
  VGA_RTP_CONN *last = nullptr;
  ASSERT_EQ(vga_process_query_rtp_conn(node, a.vcb(), &last), 1);
  EXPECT_TRUE(take_records().empty());
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(bytes_at(last->vcb + 2, 8), A("RTP2", 8));
  EXPECT_EQ(count_of(node->rtp_conn_tree), 2u);
  EXPECT_EQ(last->viewer.type, 29);
  // In display order by partner: RTP2 (NODEA) first.
  std::vector<VGA_VIEWER_ITEM *> lines = lines_of(&node->hpr_viewer_root);
  // Three lines are one that comes before the connections and the two connections themselves, so
  // index 1 is the first connection shown.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], &last->viewer);

  Answer b(0x2129);
  // Without the detail bit the loader writes an assertion record but does not reject the answer,
  // so the tree grows to three.
  b.options(0x10).add(rtp_at("RTP3", "NETA.NODEC"));
  ASSERT_EQ(vga_process_query_rtp_conn(node, b.vcb(), &last), 1);
  EXPECT_EQ(assertion_texts(take_records()), std::vector<std::string>{"vcb->list_options & NAP_DETAIL"});
  EXPECT_EQ(count_of(node->rtp_conn_tree), 3u);  // loaded all the same
}

// ================================================================ DLC traces
TEST_F(LoadConnTest, DlcTracesCountByTheKindOfTheirDlc) {
  // One DLC for each kind that has a counter, with three kinds (11, 129 and 130) sharing the
  // channel counter, and ODD with kind 3, which has none.
  ASSERT_NO_FATAL_FAILURE(load_dlcs({{"SDLC", 0}, {"QLLC", 1}, {"TR", 2}, {"FDDI", 6}, {"ETH", 7}, {"FR", 8},
                                     {"CHNL", 11}, {"MPC", 129}, {"MPCPLUS", 130}, {"IP", 15}, {"ODD", 3}}));
  ASSERT_NO_FATAL_FAILURE(load_ports({{"PTR", "TR"}, {"PMPC", "MPC"}, {"PETH", "ETH"}, {"PIP", "IP"}, {"PODD", "ODD"}}));
  Answer l(0x210B);
  l.add(ls_at("LSETH", "PETH")).add(ls_at("LSTR", "PTR"));
  ASSERT_EQ(vga_process_query_ls(node, l.vcb(), nullptr), 1);

  Answer a(0x8002);
  a.add(trace_at(3, "SDLC")).add(trace_at(3, "QLLC")).add(trace_at(3, "FDDI")).add(trace_at(3, "FR"));
  a.add(trace_at(3, "CHNL")).add(trace_at(3, "MPCPLUS"));
  a.add(trace_at(2, "PMPC"));  // a port of a DLC of kind 129: channel
  // Types 4 and 5 are resolved here through a port like type 2: PTR leads to the token ring DLC
  // and PIP to the IP one.
  a.add(trace_at(4, "PTR")).add(trace_at(5, "PIP"));
  a.add(trace_at(1, "LSETH")).add(trace_at(1, "LSTR"));
  // A trace whose resource is not in the store is passed over without a record, unlike a kind or
  // type that is unknown.
  a.add(trace_at(1, "NOLS")).add(trace_at(2, "NOPORT")).add(trace_at(3, "NODLC"));  // count nowhere
  Entry last_entry = trace_at(3, "ETH");
  // The name ends at byte 10, so bytes 11 to 17 get distinct values. The key is 16 bytes copied
  // from offset 2, and these show that the whole stretch is copied, not just the type and name.
  for (std::size_t i = 11; i < 18; ++i) last_entry.u8(i, 0x60 + static_cast<unsigned>(i));
  a.add(last_entry);
  unsigned char key[16];
  std::memset(key, 0xFF, sizeof key);
  ASSERT_EQ(vga_process_query_dlc_trace(node, a.vcb(), key), 1);
  EXPECT_TRUE(take_records().empty());
  // token ring, Ethernet, SDLC, FDDI, frame relay, X.25, channel, IP
  const NB_LONG expected[8] = {2, 2, 1, 1, 1, 1, 3, 1};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(node->tracing[i], expected[i]) << i;
  EXPECT_EQ(node->dlc_trace_all, 0);
  EXPECT_EQ(bytes_at(key, 16), bytes_at(last_entry.data() + 2, 16));

  // Type 0 is tracing of everything; an unknown type and a DLC of an unknown
  // kind are broken invariants that count nowhere.
  Answer b(0x8002);
  // Type 0 sets dlc_trace_all and needs no name. The other three entries give one assertion each:
  // type 9, then the DLC of kind 3 named directly and once more through its port.
  b.add(trace_at(0, "")).add(trace_at(9, "ETH")).add(trace_at(3, "ODD")).add(trace_at(2, "PODD"));
  ASSERT_EQ(vga_process_query_dlc_trace(node, b.vcb(), key), 1);
  EXPECT_EQ(node->dlc_trace_all, 1);
  // The counters are the same as before this answer, so the loader adds to what is there and does
  // not start from zero.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(node->tracing[i], expected[i]) << i;
  EXPECT_EQ(assertion_texts(take_records()), (std::vector<std::string>{"FALSE", "FALSE", "FALSE"}));
  // The key is that of the final entry even though this entry counted nowhere. A follow-up query
  // has to go on from the place reached in the list, not from the last trace that counted.
  EXPECT_EQ(key[0], 2);
  EXPECT_EQ(bytes_at(key + 1, 8), A("PODD", 8));

  // No entries: the key stays as it was.
  Answer c(0x8002);
  ASSERT_EQ(vga_process_query_dlc_trace(node, c.vcb(), key), 1);
  EXPECT_EQ(key[0], 2);
}

// The result is an index into the node's tracing array, so the order has to agree with the eight
// counters checked above. Kinds 11, 129 and 130 share index 6, and a kind without a counter gives
// -1, which must be tested before it is used as an index.
TEST(TracingIndex, FollowsTheOrderOfTheNodeCounters) {
  EXPECT_EQ(vga_tracing_index(0), 2);
  EXPECT_EQ(vga_tracing_index(1), 5);
  EXPECT_EQ(vga_tracing_index(2), 0);
  EXPECT_EQ(vga_tracing_index(6), 3);
  EXPECT_EQ(vga_tracing_index(7), 1);
  EXPECT_EQ(vga_tracing_index(8), 4);
  EXPECT_EQ(vga_tracing_index(11), 6);
  EXPECT_EQ(vga_tracing_index(129), 6);
  EXPECT_EQ(vga_tracing_index(130), 6);
  EXPECT_EQ(vga_tracing_index(15), 7);
  EXPECT_EQ(vga_tracing_index(3), -1);
  EXPECT_EQ(vga_tracing_index(255), -1);
}

// ================================================================ memory
TEST_F(LoadConnTest, AConstructorOutOfMemoryEndsTheLoaderWithExitCode1) {
  Answer a(0x2107);
  a.add(dlc_at("DLC1", 0)).add(dlc_at("DLC2", 0)).add(dlc_at("DLC3", 0));
  VGA_DLC *last = sentinel<VGA_DLC>();
  calloc_fail_size(sizeof(VGA_DLC));
  // Running out of memory still returns 1. The return value alone does not tell a caller that the
  // load was cut short; exit code 1 does, and it differs from the 164 with return value 0 of a
  // failed answer.
  EXPECT_EQ(vga_process_query_dlc(node, a.vcb(), &last), 1);
  expect_exit(1, 0);
  EXPECT_EQ(last, nullptr);
  EXPECT_EQ(node->dlc_tree.root, nullptr);  // stopped at once: nothing after the failure

  // The kept block of a link station (its 1000-byte fixed part) cannot be had.
  ASSERT_NO_FATAL_FAILURE(load_dlcs({{"DLC1", 0}}));
  // The DLC and port must exist first. Without them the stations would be skipped for want of an
  // owner and the allocation under test would not be reached.
  ASSERT_NO_FATAL_FAILURE(load_ports({{"PORT1", "DLC1"}}));
  Answer l(0x210B);
  l.add(ls_at("LS1", "PORT1")).add(ls_at("LS2", "PORT1"));
  // The size is that of the block kept for the entry, not of the record, so this tests a failure
  // in the second part of building a station. No half-built station may stay in the tree.
  calloc_fail_size(1000);
  VGA_LS *ls_last = sentinel<VGA_LS>();
  EXPECT_EQ(vga_process_query_ls(node, l.vcb(), &ls_last), 1);
  expect_exit(1, 0);
  EXPECT_EQ(ls_last, nullptr);
  EXPECT_EQ(node->ls_tree.root, nullptr);
}

TEST_F(LoadConnTest, AnImpliedPuOutOfMemoryEndsTheLoaderWithExitCode1) {
  ASSERT_NO_FATAL_FAILURE(load_dlcs({{"DLC1", 2}}));
  ASSERT_NO_FATAL_FAILURE(load_ports({{"PORT1", "DLC1"}}));
  Answer a(0x210B);
  Entry host = ls_at("LS1", "PORT1");
  host.u8(585, 6).ebc(868, "PU1", 8);
  Entry down = ls_at("LS2", "PORT1");
  down.u8(877, 1).ebc(878, "DPU2", 8);
  // LS1 needs a local PU, LS2 a downstream one and LS3 none. Where the loader stops can then be
  // read from the stations present: the failure comes at the PU of LS1, after LS1 itself has been
  // filed.
  a.add(host).add(down).add(ls_at("LS3", "PORT1"));
  calloc_fail_size(sizeof(VGA_LOCAL_PU));
  VGA_LS *last = sentinel<VGA_LS>();
  EXPECT_EQ(vga_process_query_ls(node, a.vcb(), &last), 1);
  expect_exit(1, 0);
  EXPECT_EQ(last, nullptr);
  EXPECT_NE(find_ls(node, "LS1"), nullptr);  // the link station itself was loaded
  EXPECT_EQ(find_ls(node, "LS2"), nullptr);
  EXPECT_EQ(node->local_pu_tree.root, nullptr);

  Answer b(0x210B);
  // The first run did not get as far as LS2, so it is new here. It is filed before its downstream
  // PU fails, and LS3 after it must not be loaded.
  b.add(down).add(ls_at("LS3", "PORT1"));
  calloc_fail_size(sizeof(VGA_DOWN_PU));
  EXPECT_EQ(vga_process_query_ls(node, b.vcb(), &last), 1);
  expect_exit(1, 0);
  EXPECT_NE(find_ls(node, "LS2"), nullptr);
  EXPECT_EQ(find_ls(node, "LS3"), nullptr);
  EXPECT_EQ(node->down_pu_tree.root, nullptr);
}

// A range that cannot be built ends that template's ranges, and the walk goes
// on with the next template.
TEST_F(LoadConnTest, ARangeOutOfMemoryEndsItsTemplatesRangesOnly) {
  Answer a(0x20FE);
  a.add(dspu_at("TMPL1", {{1, 1, "H1"}, {2, 2, "H2"}})).add(dspu_at("TMPL2", {{3, 3, "H3"}}));
  // The failure hits the first range of TMPL1. Its second range is not tried, and the range of
  // TMPL2 is built as usual, so the exit code is set although the last record is a good template.
  calloc_fail_size(sizeof(VGA_DSLU_TEMPLATE));
  VGA_DSPU_TEMPLATE *last = nullptr;
  EXPECT_EQ(vga_process_query_dspu_template(node, a.vcb(), &last), 1);
  expect_exit(1, 0);
  auto *t1 = static_cast<VGA_DSPU_TEMPLATE *>(ntl_avl_find(&node->dspu_template_tree, A("TMPL1", 8).c_str()));
  auto *t2 = static_cast<VGA_DSPU_TEMPLATE *>(ntl_avl_find(&node->dspu_template_tree, A("TMPL2", 8).c_str()));
  ASSERT_NE(t1, nullptr);
  ASSERT_NE(t2, nullptr);
  EXPECT_EQ(last, t2);
  EXPECT_EQ(t1->dslu_tree.root, nullptr);
  EXPECT_EQ(count_of(t2->dslu_tree), 1u);

  Entry e = dspu_at("TMPL2", {{7, 7, "H7"}});
  calloc_fail_size(sizeof(VGA_DSLU_TEMPLATE));
  // Called directly, the range loop returns 0 when memory runs out, while the template loader
  // around it returned 1 above. A caller of the loop can use its return value; a caller of the
  // loader needs the exit code.
  EXPECT_EQ(vga_process_query_dslu_template(t2, e.data()), 0);
  expect_exit(1, 0);
}

TEST_F(LoadConnTest, SimpleLoadersStopAtOnceWhenMemoryRunsOut) {
  // The size picks out the allocation to fail, which works as long as it is the first request of
  // that size the loader makes. These entries need no owner other than the node, so each loader
  // gets straight to its own record.
  struct Case {
    std::size_t size;
    unsigned opcode;
    Entry entry;
    NB_USHORT (*load)(VGA_NODE *, const void *);
  };
  std::vector<Case> cases;
  cases.push_back({sizeof(VGA_LOCAL_PU), 0x211E, pu_at("PU1"),
                   [](VGA_NODE *n, const void *v) { return vga_process_query_pu(n, v, nullptr); }});
  cases.push_back({sizeof(VGA_DOWN_PU), 0x2120, pu_at("PU1"),
                   [](VGA_NODE *n, const void *v) { return vga_process_query_down_pu(n, v, nullptr); }});
  cases.push_back({sizeof(VGA_CN), 0x2117, cn_at("NETA.CN1"),
                   [](VGA_NODE *n, const void *v) { return vga_process_query_cn(n, v, nullptr); }});
  cases.push_back({sizeof(VGA_DSPU_TEMPLATE), 0x20FE, dspu_at("T1", {}),
                   [](VGA_NODE *n, const void *v) { return vga_process_query_dspu_template(n, v, nullptr); }});
  cases.push_back({sizeof(VGA_PRIMARY_LINE), 0xF0C2, line_at("L1"),
                   [](VGA_NODE *n, const void *v) { return vga_process_query_primary_line(n, v, nullptr); }});
  cases.push_back({sizeof(VGA_RTP_CONN), 0x2129, rtp_at("R1", "NETA.B"),
                   [](VGA_NODE *n, const void *v) { return vga_process_query_rtp_conn(n, v, nullptr); }});
  for (Case &c : cases) {
    SCOPED_TRACE(c.opcode);
    Answer a(c.opcode);
    // The detail bit is there for the RTP loader and does not matter to the others in the table.
    a.options(0x11).add(c.entry);
    calloc_fail_size(c.size);
    EXPECT_EQ(c.load(node, a.vcb()), 1);
    expect_exit(1, 0);
  }
  EXPECT_EQ(node->local_pu_tree.root, nullptr);
  EXPECT_EQ(node->down_pu_tree.root, nullptr);
  EXPECT_EQ(node->cn_tree.root, nullptr);
  EXPECT_EQ(node->dspu_template_tree.root, nullptr);
  EXPECT_EQ(node->primary_line_tree.root, nullptr);
  EXPECT_EQ(node->rtp_conn_tree.root, nullptr);

  Answer l(0xF0C2);
  l.add(line_at("L1"));
  // The line is loaded without a failure first, because an LU whose line is missing would be
  // skipped before anything is allocated for it, and the exit code would not be set.
  ASSERT_EQ(vga_process_query_primary_line(node, l.vcb(), nullptr), 1);
  Answer z(0xF0C6);
  z.add(lu0_at("LU0", "L1"));
  calloc_fail_size(sizeof(VGA_PRIMARY_LU0));
  EXPECT_EQ(vga_process_query_primary_lu0(node, z.vcb(), nullptr), 1);
  expect_exit(1, 0);

  // The port likewise needs its DLC in the store, or the loader would skip it before allocating
  // the record.
  ASSERT_NO_FATAL_FAILURE(load_dlcs({{"DLC1", 0}}));
  Answer p(0x2113);
  p.add(port_at("P1", "DLC1"));
  calloc_fail_size(sizeof(VGA_PORT));
  EXPECT_EQ(vga_process_query_port(node, p.vcb(), nullptr), 1);
  expect_exit(1, 0);
  EXPECT_EQ(node->port_tree.root, nullptr);
}
