// The loaders of LUs, partners, modes, the directory and classes of service:
// answer blocks and their entries are built byte by byte at their documented
// offsets, handed to the loaders, and the records are read back from the
// store's trees and lists.
#include "tests/unit/store_test.h"

#include <cstdint>
#include <functional>
#include <memory>

#include "vga/verbs/vganofbdl.h"

namespace {

// ---------------------------------------------------------------- answers
// A list answer: the verb control block with its list head, and the buffer
// of entries it points to.  The buffer handed over is exactly as long as its
// entries, so a read past the last entry is a read past the allocation.
struct Answer {
  std::vector<unsigned char> block;
  std::vector<unsigned char> buffer;
  unsigned entries = 0;
  long buf_size = -1;        // -1: the buffer's length
  long num_entries = -1;     // -1: the entries added
  std::unique_ptr<unsigned char[]> exact;

  explicit Answer(unsigned opcode, std::size_t size = 128) : block(size, 0) { put16(0, opcode); }
  void put16(std::size_t off, unsigned v) {
    block.at(off) = static_cast<unsigned char>(v & 0xFF);
    block.at(off + 1) = static_cast<unsigned char>((v >> 8) & 0xFF);
  }
  void put32(std::size_t off, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) block.at(off + i) = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
  }
  Answer &rc(unsigned primary, std::uint32_t secondary = 0) {
    put16(4, primary);
    put32(8, secondary);
    return *this;
  }
  Answer &add(const Entry &e) {
    buffer.insert(buffer.end(), e.b.begin(), e.b.end());
    ++entries;
    return *this;
  }
  // The block with its head filled: buf_ptr at 16, buf_size at 24,
  // num_entries at 32 and total_num_entries at 34.
  void *vcb() {
    // A copy in an allocation of its own exact size (a vector may hold more).
    exact.reset(buffer.empty() ? nullptr : new unsigned char[buffer.size()]);
    if (exact) std::memcpy(exact.get(), buffer.data(), buffer.size());
    std::uintptr_t p = reinterpret_cast<std::uintptr_t>(exact.get());
    for (int i = 0; i < 8; ++i) block.at(16 + i) = static_cast<unsigned char>((p >> (8 * i)) & 0xFF);
    put32(24, static_cast<std::uint32_t>(buf_size < 0 ? buffer.size() : static_cast<std::size_t>(buf_size)));
    const unsigned n = num_entries < 0 ? entries : static_cast<unsigned>(num_entries);
    put16(32, n);
    put16(34, n);
    return block.data();
  }
};

// ---------------------------------------------------------------- entries
Entry down_lu_entry(const char *name, unsigned number, const char *pu, const char *host) {
  Entry e(268);
  e.ebc(2, name, 8).u8(240, number).ebc(241, pu, 8).ebc(249, host, 8);
  return e;
}
Entry timeout_entry(unsigned type, const char *name, unsigned seconds) {
  Entry e(22);
  e.u8(2, type).ebc(3, name, 17).u16(20, seconds);
  return e;
}
Entry mode_def_entry(const char *name, const char *description, const char *cos) {
  Entry e(114);
  e.ebc(2, name, 8).asc(10, description, 32, 0).u16(58, 1024).u8(60, 7).ebc(68, cos, 8);
  return e;
}
Entry cos_entry(const char *name) {
  Entry e(96);
  e.ebc(2, name, 8).u8(58, 1);
  return e;
}
Entry node_row_entry(const char *cos, unsigned row) {
  Entry e(22);
  e.ebc(2, cos, 8).u16(10, row).u16(12, 30 + row);
  return e;
}
Entry tg_row_entry(const char *cos, unsigned row) {
  Entry e(44);
  e.ebc(2, cos, 8).u16(10, row).u16(12, 60 + row);
  return e;
}
Entry extra_data_entry(const char *lu, const char *xd_name, std::size_t length = 136) {
  Entry e(length);
  e.ebc(2, lu, 8).asc(10, "some text", 58, 0).asc(68, xd_name, 14, 0);
  return e;
}
Entry pool_entry(const char *name) {
  Entry e(44);
  e.ebc(2, name, 8).asc(10, "a pool", 32, 0);
  return e;
}
// A partner of a local LU: its name at 10; byte 95 = 1 says that the owning
// control point's name at 78 is given.
Entry plu_entry(const char *fq, const char *owning_cp = nullptr) {
  Entry e(96);
  e.ebc(10, fq, 17);
  if (owning_cp) e.ebc(78, owning_cp, 17).u8(95, 1);
  return e;
}
// A partner LU definition: the name at 10, the 94 kept bytes from 28.
Entry plu_def_entry(const char *fq, unsigned fill) {
  Entry e(122);
  e.ebc(2, "ALIAS", 8).ebc(10, fq, 17);
  for (std::size_t i = 28; i < 122; ++i) e.u8(i, fill);
  e.ebc(28, fq, 17);
  return e;
}
// A mode in use: its name at 2, active sessions at 60, the partner at 62.
Entry mode_entry(const char *partner, const char *mode, unsigned sessions, std::size_t size = 80) {
  Entry e(size);
  e.ebc(2, mode, 8).u16(58, 8).u16(60, sessions).ebc(62, partner, 17);
  return e;
}
Entry ls_routing_entry(const char *lu, const char *partner, const char *ls) {
  Entry e(94);
  e.ebc(2, lu, 8).asc(10, "ALIAS", 8).ebc(18, partner, 17).asc(84, ls, 8);
  return e;
}
// A directory entry with its directory data (22 to 69) filled with fill.
Entry directory_entry(const char *fq, unsigned type, const char *parent, unsigned parent_type, unsigned location,
                      unsigned fill = 0x11) {
  Entry e = dir_entry(fq, type, parent, parent_type, location);
  for (std::size_t i = 22; i < 70; ++i) e.u8(i, fill);
  return e;
}

std::string fq_key(const char *fq) { return E(fq, 17); }
// The key of a remote partner LU: the name, a pad byte, the 16-bit type.
std::string rem_plu_key(const char *fq, unsigned type) {
  std::string k = E(fq, 17) + std::string(3, '\0');
  k[18] = static_cast<char>(type & 0xFF);
  k[19] = static_cast<char>((type >> 8) & 0xFF);
  return k;
}

template <class T>
T *find_in(NTL_AVL_TREE &tree, const std::string &key) {
  return static_cast<T *>(ntl_avl_find(&tree, key.data()));
}

bool same_bytes(const unsigned char *p, const Entry &e, std::size_t off, std::size_t n) {
  return std::memcmp(p, e.b.data() + off, n) == 0;
}

std::vector<std::string> args_of(const std::vector<NbaRecord> &records) {
  std::vector<std::string> out;
  for (const NbaRecord &r : records) out.push_back(r.args);
  return out;
}

}  // namespace

class LoadLuTest : public StoreTest {
 protected:
  NB_USHORT saved_directory = 0;
  VGA_NODE *node = nullptr;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StoreTest::SetUp());
    saved_directory = gvga_supported[VGA_SUPPORT_DIRECTORY];
    node = add_node("n1");  // CP NETA.CP1
    ASSERT_NE(node, nullptr);
  }
  void TearDown() override {
    gvga_supported[VGA_SUPPORT_DIRECTORY] = saved_directory;
    StoreTest::TearDown();
  }

  // A local PU on a link station of the node.
  VGA_LOCAL_PU *local_pu(const char *name = "PU1") {
    add_ls(add_port(add_dlc(node, "DLC1"), "PORT1"), "LS1", 6);
    return add_local_pu(node, name, "LS1");
  }
  VGA_LU62 *lu62(const char *name) { return find_in<VGA_LU62>(node->lu62_tree, E(name, 8)); }
  VGA_REM_SYS *rem_sys(const char *fq) { return find_in<VGA_REM_SYS>(node->rem_sys_tree, fq_key(fq)); }
  VGA_DIR *dir(const char *fq, unsigned type) {
    VGA_DIR *entry = nullptr;
    std::string name = E(fq, 17);
    vga_find_directory_entry(node, U(name), static_cast<NB_USHORT>(type), &entry, nullptr);
    return entry;
  }
  void ok_exit() { EXPECT_EQ(gvga_exit_code, 0); }
};

// ================================================================ common rules
// Every loader: an unexpected answer writes the verb-failure record with the
// loader's site and ends with exit code 164 and the opcode; 0x1B00 is an
// empty list only where the query allows it.
TEST_F(LoadLuTest, FailureAnswersStopWithExitCode164AndTheOpcode) {
  VGA_LOCAL_PU *pu = local_pu();
  VGA_LS *ls2 = add_ls(find_in<VGA_PORT>(node->port_tree, A("PORT1", 8)), "LS2", 0, 0, 1);
  ASSERT_NE(ls2, nullptr);
  VGA_DOWN_PU *dpu = add_down_pu(node, "DPU1", "LS2");
  VGA_LU62 *lu = add_lu62(node, "LUA", "LUA");
  ASSERT_TRUE(pu && dpu && lu);

  void *const sentinel = reinterpret_cast<void *>(0x1);
  struct Case {
    const char *name;
    unsigned opcode;
    unsigned site;
    bool empty_allowed;
    std::function<NB_USHORT(void *, void **)> load;
  };
  const std::vector<Case> cases = {
      {"lu62", 0x2109, 25, false,
       [&](void *v, void **l) { return vga_process_query_lu62(node, v, reinterpret_cast<VGA_LU62 **>(l)); }},
      {"lu03", 0x211C, 28, false,
       [&](void *v, void **l) { return vga_process_query_lu03(pu, v, reinterpret_cast<VGA_LU03 **>(l)); }},
      {"down_lu", 0x211F, 29, false,
       [&](void *v, void **l) { return vga_process_query_down_lu(dpu, v, reinterpret_cast<VGA_DOWN_LU **>(l)); }},
      {"lu62_timeout", 0x20FA, 43, false,
       [&](void *v, void **l) {
         return vga_process_query_lu62_timeout(node, v, reinterpret_cast<VGA_LU62_TIMEOUT **>(l));
       }},
      {"mode_def", 0x210D, 19, false,
       [&](void *v, void **l) { return vga_process_query_mode_def(node, v, reinterpret_cast<VGA_MODE_DEF **>(l)); }},
      {"cos", 0x2102, 21, false,
       [&](void *v, void **l) { return vga_process_query_cos(node, v, reinterpret_cast<VGA_COS **>(l)); }},
      {"extra_data", 0xF067, 44, false,
       [&](void *v, void **l) {
         return vga_process_query_extra_data(node, v, reinterpret_cast<unsigned char **>(l));
       }},
      {"lu_pool", 0x211D, 41, false,
       [&](void *v, void **l) { return vga_process_query_lu_pool(node, v, reinterpret_cast<VGA_SYS_POOL **>(l)); }},
      {"plu", 0x2111, 30, true,
       [&](void *v, void **l) { return vga_process_query_plu(lu, v, reinterpret_cast<VGA_PLU **>(l)); }},
      {"plu_def", 0x2112, 20, false,
       [&](void *v, void **l) { return vga_process_query_plu_def(node, v, reinterpret_cast<VGA_REM_PLU **>(l)); }},
      {"mode", 0x210C, 31, true,
       [&](void *v, void **l) {
         return vga_process_query_mode(lu, v, reinterpret_cast<unsigned char *>(l), nullptr);
       }},
      {"ls_routing", 0x20FC, 48, false,
       [&](void *v, void **l) {
         return vga_process_query_ls_routing(node, v, reinterpret_cast<VGA_LS_ROUTING **>(l));
       }},
      {"dir", 0x2105, 18, false,
       [&](void *v, void **l) { return vga_process_query_dir(node, v, reinterpret_cast<unsigned char *>(l)); }},
      {"cos_node_row", 0x2103, 26, false,
       [&](void *v, void **l) {
         return vga_process_query_cos_node_row(node, v, reinterpret_cast<VGA_COS_NODE_ROW **>(l));
       }},
      {"cos_tg_row", 0x2104, 27, false,
       [&](void *v, void **l) {
         return vga_process_query_cos_tg_row(node, v, reinterpret_cast<VGA_COS_TG_ROW **>(l));
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The mode and directory loaders write their keys into a byte place; the
    // others a pointer.  Both start as a pattern that must survive.
    unsigned char place[VGA_DIR_LAST_ENTRY_LEN];
    std::memset(place, 0xA5, sizeof place);
    void *last = sentinel;
    const bool byte_place = c.opcode == 0x210C || c.opcode == 0x2105;
    void **where = byte_place ? reinterpret_cast<void **>(place) : &last;

    Answer failed(c.opcode);
    failed.rc(0x0200, 0x1234);
    EXPECT_EQ(c.load(failed.vcb(), where), 0);
    EXPECT_EQ(gvga_exit_code, 164);
    EXPECT_EQ(gvga_exit_subcode, c.opcode);
    std::vector<NbaRecord> r = take_records();
    ASSERT_EQ(exceptions_of(r), std::vector<std::string>{"40020002/" + std::to_string(c.site)});
    char args[64];
    std::snprintf(args, sizeof args, "0x%4.4x | 0x0200 | 0x00001234", c.opcode);
    EXPECT_EQ(r[0].args, args);
    vga_set_exit(0, 0, "", 0);

    Answer empty(c.opcode);
    empty.rc(0x1B00);
    if (c.empty_allowed) {
      EXPECT_EQ(c.load(empty.vcb(), where), 1);
      ok_exit();
      EXPECT_TRUE(take_records().empty());
    } else {
      EXPECT_EQ(c.load(empty.vcb(), where), 0);
      EXPECT_EQ(gvga_exit_code, 164);
      EXPECT_EQ(exceptions_of(take_records()), std::vector<std::string>{"40020002/" + std::to_string(c.site)});
      vga_set_exit(0, 0, "", 0);
    }
    EXPECT_EQ(last, sentinel);
    EXPECT_EQ(place[0], 0xA5);
    EXPECT_EQ(place[VGA_DIR_LAST_ENTRY_LEN - 1], 0xA5);
  }
  // Nothing was filed by any of them.
  EXPECT_EQ(count_of(node->lu62_tree), 1u);
  EXPECT_EQ(count_of(node->cos_tree), 0u);
  EXPECT_EQ(count_of(lu->plu_tree), 0u);
}

TEST_F(LoadLuTest, SuppressedExceptionsStillEndTheBuild) {
  nba_test_set_ptrc_byte16(1);
  Answer failed(0x2109);
  failed.rc(0x0100, 7);
  VGA_LU62 *last = nullptr;
  EXPECT_EQ(vga_process_query_lu62(node, failed.vcb(), &last), 0);
  EXPECT_EQ(gvga_exit_code, 164);
  EXPECT_EQ(gvga_exit_subcode, 0x2109u);
  EXPECT_TRUE(take_records().empty());
  vga_set_exit(0, 0, "", 0);
}

TEST_F(LoadLuTest, AnAnswerOfAnotherQueryIsReportedAndLoaded) {
  Answer a(0x2103);  // not NAP_QUERY_COS
  a.add(cos_entry("COSA"));
  VGA_COS *last = nullptr;
  EXPECT_EQ(vga_process_query_cos(node, a.vcb(), &last), 1);
  EXPECT_EQ(assertion_texts(take_records()), std::vector<std::string>{"vcb->opcode == NAP_QUERY_COS"});
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(find_in<VGA_COS>(node->cos_tree, E("COSA", 8)), last);
}

// An answer without entries leaves a null last record; the key places of the
// mode and directory loaders keep what they held.
TEST_F(LoadLuTest, AnswersWithoutEntriesLoadNothing) {
  VGA_LU62 *lu = add_lu62(node, "LUA", "LUA");
  void *const sentinel = reinterpret_cast<void *>(0x1);
  {
    VGA_LU62 *last = static_cast<VGA_LU62 *>(sentinel);
    Answer a(0x2109);
    EXPECT_EQ(vga_process_query_lu62(node, a.vcb(), &last), 1);
    EXPECT_EQ(last, nullptr);
  }
  {
    VGA_PLU *last = static_cast<VGA_PLU *>(sentinel);
    Answer a(0x2111);
    EXPECT_EQ(vga_process_query_plu(lu, a.vcb(), &last), 1);
    EXPECT_EQ(last, nullptr);
  }
  {
    VGA_COS_TG_ROW *last = static_cast<VGA_COS_TG_ROW *>(sentinel);
    Answer a(0x2104);
    EXPECT_EQ(vga_process_query_cos_tg_row(node, a.vcb(), &last), 1);
    EXPECT_EQ(last, nullptr);
  }
  {
    unsigned char partner[17], mode[8];
    std::memset(partner, 0x5A, sizeof partner);
    std::memset(mode, 0x5A, sizeof mode);
    Answer a(0x210C);
    EXPECT_EQ(vga_process_query_mode(lu, a.vcb(), partner, mode), 1);
    EXPECT_EQ(partner[0], 0x5A);
    EXPECT_EQ(mode[7], 0x5A);
  }
  {
    unsigned char place[VGA_DIR_LAST_ENTRY_LEN];
    std::memset(place, 0x5A, sizeof place);
    Answer a(0x2105, 104);
    EXPECT_EQ(vga_process_query_dir(node, a.vcb(), place), 1);
    EXPECT_EQ(place[0], 0x5A);
    EXPECT_EQ(place[131], 0x5A);
  }
  EXPECT_TRUE(take_records().empty());
}

// ================================================================ bounds
// A summary-length entry at the very end of the buffer: the constructor's
// copy takes only the entry's own bytes (the buffer ends there, so a longer
// read would be reported by the address checker).
TEST_F(LoadLuTest, ShortEntriesAreReadWithinTheirOwnLength) {
  Entry short_lu = lu62_entry("LUA", "LUAALIAS");
  short_lu.b.resize(82);
  short_lu.u16(0, 82);
  Entry next = lu62_entry("LUB", "LUBALIAS");
  for (std::size_t i = 82; i < 372; ++i) next.u8(i, 0xEE);
  Entry last_short = lu62_entry("LUC", "LUCALIAS");
  last_short.b.resize(70);
  last_short.u16(0, 70);

  Answer a(0x2109);
  a.add(short_lu).add(next).add(last_short);
  VGA_LU62 *last = nullptr;
  ASSERT_EQ(vga_process_query_lu62(node, a.vcb(), &last), 1);
  VGA_LU62 *lua = lu62("LUA");
  VGA_LU62 *lub = lu62("LUB");
  VGA_LU62 *luc = lu62("LUC");
  ASSERT_TRUE(lua && lub && luc);
  EXPECT_EQ(last, luc);
  // Past its 82 bytes the first LU holds zeros, not the next entry's bytes.
  EXPECT_EQ(bytes_at(lua->vcb + 82, 290), std::string(290, '\0'));
  EXPECT_EQ(lub->vcb[200], 0xEE);
  EXPECT_EQ(bytes_at(luc->vcb + 60, 8), A("LUCALIAS", 8));
  EXPECT_EQ(bytes_at(luc->vcb + 70, 302), std::string(302, '\0'));
  ok_exit();
}

// The walk stops at the end of the buffer and at an entry whose length does
// not fit, whatever num_entries says.
TEST_F(LoadLuTest, EntriesBeyondTheBufferAreNotRead) {
  {
    Answer a(0x2102);
    a.add(cos_entry("COSA")).add(cos_entry("COSB"));
    a.num_entries = 9;
    VGA_COS *last = nullptr;
    ASSERT_EQ(vga_process_query_cos(node, a.vcb(), &last), 1);
    EXPECT_EQ(count_of(node->cos_tree), 2u);
    EXPECT_EQ(last, find_in<VGA_COS>(node->cos_tree, E("COSB", 8)));
  }
  {
    Entry overlong = cos_entry("COSD");
    overlong.u16(0, 200);  // runs past the buffer's end
    Answer a(0x2102);
    a.add(cos_entry("COSC")).add(overlong);
    VGA_COS *last = nullptr;
    ASSERT_EQ(vga_process_query_cos(node, a.vcb(), &last), 1);
    EXPECT_EQ(count_of(node->cos_tree), 3u);
    EXPECT_EQ(find_in<VGA_COS>(node->cos_tree, E("COSD", 8)), nullptr);
    EXPECT_EQ(last, find_in<VGA_COS>(node->cos_tree, E("COSC", 8)));
  }
  ok_exit();
}

// A mode entry that ends before its session count (at 60) counts no
// sessions: the bytes after it belong to the next entry.
TEST_F(LoadLuTest, ASessionCountOutsideItsEntryIsNotRead) {
  VGA_LOCAL_PU *pu = local_pu();
  VGA_LU62 *dep = add_lu62(node, "LUD", "LUDALIAS", 2, "PU1");
  ASSERT_TRUE(pu && dep);
  Entry cut = mode_entry("NETB.PLU1", "#INTER", 0);
  cut.b.resize(60);
  cut.u16(0, 60);
  Entry whole = mode_entry("NETB.PLU2", "#BATCH", 4);
  Answer a(0x210C, 88);
  a.add(cut).add(whole);
  ASSERT_EQ(vga_process_query_mode(dep, a.vcb(), nullptr, nullptr), 1);
  // The cut entry has no sessions: a dependent LU keeps no mode for it.
  EXPECT_EQ(count_of(dep->plu_tree), 1u);
  EXPECT_EQ(find_in<VGA_PLU>(dep->plu_tree, fq_key("NETB.PLU1")), nullptr);
  EXPECT_EQ(dep->act_sess_count, 4u);
  ok_exit();
}

// ================================================================ LU kinds
TEST_F(LoadLuTest, LocalLus62AreFiledWithTheirLinesAndDependentsUnderTheirPu) {
  VGA_LOCAL_PU *pu = local_pu();
  Entry independent = lu62_entry("LUA", "LUAALIAS");
  independent.asc(12, "first LU", 32, 0);
  Answer a(0x2109);
  a.add(independent).add(lu62_entry("LUB", "LUBALIAS", 5, "PU1"));
  VGA_LU62 *last = nullptr;
  ASSERT_EQ(vga_process_query_lu62(node, a.vcb(), &last), 1);
  VGA_LU62 *lua = lu62("LUA");
  VGA_LU62 *lub = lu62("LUB");
  ASSERT_TRUE(lua && lub);
  EXPECT_EQ(last, lub);
  EXPECT_EQ(bytes_at(lua->vcb + 12, 8), "first LU");
  EXPECT_EQ(find_in<VGA_LU62>(node->lu62_alias_tree, A("LUAALIAS", 8)), lua);
  EXPECT_EQ(lua->parent_pu, nullptr);
  EXPECT_TRUE(listed(lua->viewer));
  EXPECT_EQ(lua->viewer.type, VGA_VIEWER_LU62);
  EXPECT_EQ(lub->parent_pu, pu);
  EXPECT_EQ(find_in<VGA_LU62>(pu->lu_tree, E("LUB", 8)), lub);
  EXPECT_EQ(lub->viewer.type, VGA_VIEWER_LU03);  // the connectivity pane's LU line

  // A dependent LU whose PU is not known is dropped by the store, which
  // writes its record; it was the last entry, so the last record is null.
  Answer b(0x2109);
  b.add(lu62_entry("LUC", "LUCALIAS")).add(lu62_entry("LUX", "LUXALIAS", 6, "PUX"));
  ASSERT_EQ(vga_process_query_lu62(node, b.vcb(), &last), 1);
  EXPECT_EQ(last, nullptr);
  EXPECT_NE(lu62("LUC"), nullptr);
  EXPECT_EQ(lu62("LUX"), nullptr);
  std::vector<NbaRecord> r = take_records();
  EXPECT_EQ(exceptions_of(r), std::vector<std::string>{"40020004/0"});
  EXPECT_EQ(args_of(r), std::vector<std::string>{"0x0021 | PUX"});
  ok_exit();
}

TEST_F(LoadLuTest, Lus03AndDownstreamLusGoUnderTheirPus) {
  VGA_LOCAL_PU *pu = local_pu();
  Answer a(0x211C);
  a.add(lu03_entry("LUA", 2)).add(lu03_entry("LUB", 3, "POOL1"));
  VGA_LU03 *last = nullptr;
  ASSERT_EQ(vga_process_query_lu03(pu, a.vcb(), &last), 1);
  VGA_LU03 *lub = find_in<VGA_LU03>(pu->lu_tree, E("LUB", 8));
  ASSERT_NE(lub, nullptr);
  EXPECT_EQ(last, lub);
  EXPECT_EQ(count_of(pu->lu_tree), 2u);
  EXPECT_EQ(ntl_avl_find(&pu->lu_number_tree, "\x03"), lub);
  EXPECT_EQ(lub->viewer.parent, &pu->ls_entry->viewer);
  VGA_SYS_POOL *pool = find_in<VGA_SYS_POOL>(gvga_system->pool_tree, E("POOL1", 8));
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->total_count, 1);

  VGA_LS *ls2 = add_ls(find_in<VGA_PORT>(node->port_tree, A("PORT1", 8)), "LS2", 0, 0, 1);
  VGA_DOWN_PU *dpu = add_down_pu(node, "DPU1", "LS2");
  ASSERT_TRUE(ls2 && dpu);
  Answer d(0x211F, 56);
  d.add(down_lu_entry("DLU1", 5, "DPU1", "HOSTLU")).add(down_lu_entry("DLU2", 6, "DPU1", "HOSTLU"));
  VGA_DOWN_LU *dlast = nullptr;
  ASSERT_EQ(vga_process_query_down_lu(dpu, d.vcb(), &dlast), 1);
  VGA_DOWN_LU *dlu1 = find_in<VGA_DOWN_LU>(dpu->lu_tree, E("DLU1", 8));
  ASSERT_NE(dlu1, nullptr);
  EXPECT_EQ(dlast, find_in<VGA_DOWN_LU>(dpu->lu_tree, E("DLU2", 8)));
  EXPECT_EQ(ntl_avl_find(&dpu->lu_number_tree, "\x05"), dlu1);
  EXPECT_EQ(bytes_at(dlu1->vcb + 249, 8), E("HOSTLU", 8));
  EXPECT_EQ(dlu1->viewer.parent, &ls2->viewer);
  EXPECT_EQ(dlu1->viewer.type, VGA_VIEWER_DOWN_LU);
  ok_exit();
}

TEST_F(LoadLuTest, ModeDefinitionsAndTimeoutsAreFiledAndLinked) {
  VGA_LU62 *lu = add_lu62(node, "LUA", "LUA");
  Answer m(0x210D, 48);
  m.add(mode_def_entry("#INTER", "", "#INTER")).add(mode_def_entry("MYMODE", "my own mode", "#BATCH"));
  VGA_MODE_DEF *mlast = nullptr;
  ASSERT_EQ(vga_process_query_mode_def(node, m.vcb(), &mlast), 1);
  VGA_MODE_DEF *inter = find_in<VGA_MODE_DEF>(node->mode_def_tree, E("#INTER", 8));
  VGA_MODE_DEF *mine = find_in<VGA_MODE_DEF>(node->mode_def_tree, E("MYMODE", 8));
  ASSERT_TRUE(inter && mine);
  EXPECT_EQ(mlast, mine);
  EXPECT_EQ(inter->sna_defined, 1);
  EXPECT_STREQ(reinterpret_cast<const char *>(inter->vcb + 10), vga_msg(235));
  EXPECT_EQ(mine->sna_defined, 0);
  EXPECT_EQ(bytes_at(mine->vcb + 10, 11), "my own mode");
  EXPECT_EQ(bytes_at(mine->vcb + 68, 8), E("#BATCH", 8));
  EXPECT_TRUE(listed(mine->viewer));

  Answer t(0x20FA, 56);
  t.add(timeout_entry(1, "", 10))
      .add(timeout_entry(2, "LUA", 20))
      .add(timeout_entry(3, "NETB.PLU1", 30))
      .add(timeout_entry(4, "#INTER", 40));
  VGA_LU62_TIMEOUT *tlast = nullptr;
  ASSERT_EQ(vga_process_query_lu62_timeout(node, t.vcb(), &tlast), 1);
  EXPECT_EQ(count_of(node->timeout_tree), 4u);
  ASSERT_TRUE(node->timeout && lu->timeout && inter->timeout);
  EXPECT_EQ(node->timeout->vcb[20], 10);
  EXPECT_EQ(lu->timeout->vcb[20], 20);
  EXPECT_EQ(inter->timeout->vcb[20], 40);
  EXPECT_EQ(tlast, inter->timeout);
  EXPECT_EQ(inter->timeout->resource, inter);
  ok_exit();
}

TEST_F(LoadLuTest, ClassesOfServiceAwaitBothKindsOfRows) {
  Answer a(0x2102, 48);
  a.add(cos_entry("COSA"));
  VGA_COS *last = nullptr;
  ASSERT_EQ(vga_process_query_cos(node, a.vcb(), &last), 1);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(find_in<VGA_COS>(node->cos_tree, E("COSA", 8)), last);
  EXPECT_EQ(last->startup_status, 3u);
  EXPECT_EQ(last->vcb[58], 1);
  ok_exit();
}

// ================================================================ extra data
TEST_F(LoadLuTest, ExtraDataOfLus03IsAttachedToTheLuItNames) {
  VGA_LOCAL_PU *pu = local_pu();
  VGA_LU03 *lua = add_lu03(pu, "LUA", 2);
  ASSERT_NE(lua, nullptr);

  Answer other(0xF067);
  other.put16(38, 0x5001);
  other.add(extra_data_entry("LUA", "OTHER"));
  unsigned char *last = reinterpret_cast<unsigned char *>(0x1);
  ASSERT_EQ(vga_process_query_extra_data(node, other.vcb(), &last), 1);
  EXPECT_EQ(last, nullptr);
  EXPECT_EQ(lua->extra_data, nullptr);

  Entry block = extra_data_entry("LUA", "XDNAME", 90);
  Answer a(0xF067);
  a.put16(38, 0x5000);
  a.add(block);
  ASSERT_EQ(vga_process_query_extra_data(node, a.vcb(), &last), 1);
  ASSERT_NE(lua->extra_data, nullptr);
  EXPECT_EQ(last, lua->extra_data);
  EXPECT_TRUE(same_bytes(lua->extra_data, block, 0, 90));
  EXPECT_EQ(bytes_at(lua->extra_data + 68, 6), "XDNAME");

  // A block for an LU the node does not have is recorded and dropped.
  Answer b(0xF067);
  b.put16(38, 0x5000);
  b.add(extra_data_entry("LUA", "SECOND")).add(extra_data_entry("LUQ", "NOBODY"));
  ASSERT_EQ(vga_process_query_extra_data(node, b.vcb(), &last), 1);
  EXPECT_EQ(last, nullptr);
  EXPECT_EQ(bytes_at(lua->extra_data + 68, 6), "SECOND");
  std::vector<NbaRecord> r = take_records();
  EXPECT_EQ(exceptions_of(r), std::vector<std::string>{"40020004/44"});
  EXPECT_EQ(args_of(r), std::vector<std::string>{"0xf067 | LUQ"});
  ok_exit();
}

// ================================================================ pools
TEST_F(LoadLuTest, PoolsGetTheirDomainRecordAndTheNodesPart) {
  Answer a(0x211D, 56);
  a.add(pool_entry("POOL1")).add(pool_entry("POOL2"));
  VGA_SYS_POOL *last = nullptr;
  ASSERT_EQ(vga_process_query_lu_pool(node, a.vcb(), &last), 1);
  VGA_SYS_POOL *pool1 = find_in<VGA_SYS_POOL>(gvga_system->pool_tree, E("POOL1", 8));
  VGA_SYS_POOL *pool2 = find_in<VGA_SYS_POOL>(gvga_system->pool_tree, E("POOL2", 8));
  ASSERT_TRUE(pool1 && pool2);
  EXPECT_EQ(last, pool2);
  VGA_POOL *part = static_cast<VGA_POOL *>(ntl_avl_find(&pool1->node_pool_tree, node->name));
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->node, node);
  EXPECT_TRUE(listed(pool1->viewer));

  // Again, from a second node, without a place for the last record: the
  // same domain pool gains a second part.
  VGA_NODE *n2 = add_node("n2", "CP2");
  Answer b(0x211D, 56);
  b.add(pool_entry("POOL1"));
  ASSERT_EQ(vga_process_query_lu_pool(n2, b.vcb(), nullptr), 1);
  EXPECT_EQ(count_of(gvga_system->pool_tree), 2u);
  EXPECT_EQ(count_of(pool1->node_pool_tree), 2u);
  ok_exit();
}

// ================================================================ partners
TEST_F(LoadLuTest, PartnersKeepTheirOwningControlPointOnlyWhenFlagged) {
  VGA_LU62 *lu = add_lu62(node, "LUA", "LUA");
  Entry unflagged = plu_entry("NETB.PLU2");
  unflagged.ebc(78, "NETB.JUNK", 17);  // byte 95 is 0: not a name
  Answer a(0x2111, 80);
  a.add(plu_entry("NETB.PLU1", "NETB.CP2")).add(unflagged);
  VGA_PLU *last = nullptr;
  ASSERT_EQ(vga_process_query_plu(lu, a.vcb(), &last), 1);
  VGA_PLU *p1 = find_in<VGA_PLU>(lu->plu_tree, fq_key("NETB.PLU1"));
  VGA_PLU *p2 = find_in<VGA_PLU>(lu->plu_tree, fq_key("NETB.PLU2"));
  ASSERT_TRUE(p1 && p2);
  EXPECT_EQ(last, p2);
  EXPECT_EQ(bytes_at(p1->owning_cp_name, 17), E("NETB.CP2", 17));
  EXPECT_EQ(bytes_at(p2->owning_cp_name, 17), std::string(17, '\0'));
  ok_exit();
}

TEST_F(LoadLuTest, PartnerDefinitionsWaitUnderThePlaceholderUnlessTheDirectoryKnowsThem) {
  // NETB.PLU9 is known from the directory under a real system.
  VGA_REM_SYS *sys = add_rem_sys(node, "NETB.CP2", 1);
  std::string known = E("NETB.PLU9", 17);
  VGA_REM_PLU *dir_plu = vga_insert_vga_rem_plu(vga_init_vga_rem_plu(U(known), 243, 1, 0, nullptr, nullptr), sys, node);
  ASSERT_NE(dir_plu, nullptr);

  Entry e1 = plu_def_entry("NETB.PLU1", 0x31);
  Entry e9 = plu_def_entry("NETB.PLU9", 0x39);
  Answer a(0x2112, 64);
  a.add(e1).add(e9);
  VGA_REM_PLU *last = nullptr;
  ASSERT_EQ(vga_process_query_plu_def(node, a.vcb(), &last), 1);
  EXPECT_EQ(last, dir_plu);
  EXPECT_EQ(dir_plu->plu_defn, 1);
  EXPECT_TRUE(same_bytes(dir_plu->defn, e9, 28, 94));

  VGA_REM_SYS *fake = node->network_fake_rem_sys;
  ASSERT_NE(fake, nullptr);
  VGA_REM_PLU *waiting = find_in<VGA_REM_PLU>(fake->remote_plu_tree, rem_plu_key("NETB.PLU1", 243));
  ASSERT_NE(waiting, nullptr);
  EXPECT_EQ(waiting->plu_defn, 1);
  EXPECT_EQ(waiting->location, 0);
  EXPECT_TRUE(same_bytes(waiting->defn, e1, 28, 94));
  EXPECT_EQ(waiting->viewer.type, VGA_VIEWER_PLU_FLAT);
  ok_exit();
}

TEST_F(LoadLuTest, LsRoutingEntriesGoUnderTheirLocalLu) {
  VGA_LU62 *lu = add_lu62(node, "LUA", "LUA");
  Answer a(0x20FC, 80);
  a.add(ls_routing_entry("LUA", "NETB.PLU1", "LS1")).add(ls_routing_entry("LUX", "NETB.PLU1", "LS1"));
  VGA_LS_ROUTING *last = reinterpret_cast<VGA_LS_ROUTING *>(0x1);
  ASSERT_EQ(vga_process_query_ls_routing(node, a.vcb(), &last), 1);
  EXPECT_EQ(last, nullptr);  // the last entry was skipped
  ASSERT_EQ(count_of(lu->ls_routing_tree), 1u);
  VGA_LS_ROUTING *r = static_cast<VGA_LS_ROUTING *>(AVL_FIRST(lu->ls_routing_tree));
  EXPECT_EQ(r->parent, lu);
  EXPECT_EQ(bytes_at(r->partner_name, 17), E("NETB.PLU1", 17));
  EXPECT_EQ(bytes_at(r->vcb + 84, 3), "LS1");
  std::vector<NbaRecord> recs = take_records();
  EXPECT_EQ(exceptions_of(recs), std::vector<std::string>{"40020004/67"});
  EXPECT_EQ(args_of(recs), std::vector<std::string>{"0x20fc | LUX"});

  Answer b(0x20FC, 80);
  b.add(ls_routing_entry("LUA", "NETB.PLU2", "LS2"));
  ASSERT_EQ(vga_process_query_ls_routing(node, b.vcb(), &last), 1);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(bytes_at(last->partner_name, 17), E("NETB.PLU2", 17));
  ok_exit();
}

// ================================================================ modes
class LoadModeTest : public LoadLuTest {
 protected:
  VGA_LU62 *lu = nullptr;
  unsigned char partner_key[17] = {};
  unsigned char mode_key[8] = {};

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LoadLuTest::SetUp());
    lu = add_lu62(node, "LUA", "LUAALIAS");
    ASSERT_NE(lu, nullptr);
  }
  void partners(VGA_LU62 *owner, std::vector<Entry> entries) {
    Answer a(0x2111, 80);
    for (const Entry &e : entries) a.add(e);
    ASSERT_EQ(vga_process_query_plu(owner, a.vcb(), nullptr), 1);
  }
  void modes(VGA_LU62 *owner, std::vector<Entry> entries) {
    Answer a(0x210C, 88);
    for (const Entry &e : entries) a.add(e);
    ASSERT_EQ(vga_process_query_mode(owner, a.vcb(), partner_key, mode_key), 1);
  }
  VGA_MODE *mode_of(VGA_LU62 *owner, const char *partner, const char *mode) {
    VGA_PLU *plu = find_in<VGA_PLU>(owner->plu_tree, fq_key(partner));
    return plu ? find_in<VGA_MODE>(plu->mode_tree, E(mode, 8)) : nullptr;
  }
  VGA_REM_SESS *session(VGA_REM_PLU *plu, const char *mode) {
    for (VGA_REM_SESS *s : records_of<VGA_REM_SESS>(plu->sess_tree)) {
      if (bytes_at(s->mode, 8) == E(mode, 8) && bytes_at(s->local_lu, 8) == E("LUA", 8)) return s;
    }
    return nullptr;
  }
};

// The counts of an independent LU, its modes, and the remote system, remote
// partner and sessions its partner's owning control point implies, as the
// counts rise, fall and reach 0.
TEST_F(LoadModeTest, SessionCountsFollowEachAnswer) {
  ASSERT_NO_FATAL_FAILURE(partners(lu, {plu_entry("NETB.PLU1", "NETB.CP2")}));
  ASSERT_NO_FATAL_FAILURE(modes(lu, {mode_entry("NETB.PLU1", "#BATCH", 2), mode_entry("NETB.PLU1", "#INTER", 3)}));
  EXPECT_EQ(lu->act_sess_count, 5u);
  VGA_MODE *batch = mode_of(lu, "NETB.PLU1", "#BATCH");
  VGA_MODE *inter = mode_of(lu, "NETB.PLU1", "#INTER");
  ASSERT_TRUE(batch && inter);
  EXPECT_EQ(batch->act_sess_count, 2u);
  EXPECT_EQ(inter->act_sess_count, 3u);
  EXPECT_EQ(inter->viewer.parent, &lu->viewer);
  EXPECT_EQ(inter->viewer.type, VGA_VIEWER_LU62_MODE);
  EXPECT_EQ(bytes_at(partner_key, 17), E("NETB.PLU1", 17));
  EXPECT_EQ(bytes_at(mode_key, 8), E("#INTER", 8));

  VGA_REM_SYS *sys = rem_sys("NETB.CP2");
  ASSERT_NE(sys, nullptr);
  EXPECT_EQ(sys->real, 0);
  EXPECT_EQ(sys->sess_count, 5u);
  EXPECT_EQ(sys->viewer.type, VGA_VIEWER_REM_SYS);
  VGA_REM_PLU *rplu = find_in<VGA_REM_PLU>(sys->remote_plu_tree, rem_plu_key("NETB.PLU1", 243));
  ASSERT_NE(rplu, nullptr);
  EXPECT_EQ(rplu->sess_count, 5u);
  EXPECT_EQ(rplu->viewer.type, VGA_VIEWER_PLU);
  ASSERT_TRUE(session(rplu, "#BATCH") && session(rplu, "#INTER"));
  EXPECT_EQ(session(rplu, "#BATCH")->count, 2u);
  EXPECT_EQ(session(rplu, "#INTER")->count, 3u);
  EXPECT_EQ(session(rplu, "#INTER")->viewer.parent, &rplu->viewer);

  // #INTER drops to 1: every count follows.
  ASSERT_NO_FATAL_FAILURE(modes(lu, {mode_entry("NETB.PLU1", "#INTER", 1)}));
  EXPECT_EQ(lu->act_sess_count, 3u);
  EXPECT_EQ(inter->act_sess_count, 1u);
  EXPECT_EQ(sys->sess_count, 3u);
  EXPECT_EQ(rplu->sess_count, 3u);
  EXPECT_EQ(session(rplu, "#INTER")->count, 1u);
  EXPECT_EQ(session(rplu, "#BATCH")->count, 2u);

  // Both reach 0: the sessions go, and the partner and the system, which
  // only the sessions implied, go with them.  The modes stay with count 0.
  ASSERT_NO_FATAL_FAILURE(modes(lu, {mode_entry("NETB.PLU1", "#BATCH", 0), mode_entry("NETB.PLU1", "#INTER", 0)}));
  EXPECT_EQ(lu->act_sess_count, 0u);
  EXPECT_EQ(batch->act_sess_count, 0u);
  EXPECT_EQ(inter->act_sess_count, 0u);
  EXPECT_EQ(rem_sys("NETB.CP2"), nullptr);
  EXPECT_TRUE(lines_of(&node->remote_viewer_root).empty());
  ok_exit();
}

TEST_F(LoadModeTest, ARealRemoteSystemOutlivesItsLastSession) {
  VGA_REM_SYS *sys = add_rem_sys(node, "NETB.CP2", 1);
  ASSERT_NO_FATAL_FAILURE(partners(lu, {plu_entry("NETB.PLU1", "NETB.CP2")}));
  ASSERT_NO_FATAL_FAILURE(modes(lu, {mode_entry("NETB.PLU1", "#INTER", 2)}));
  EXPECT_EQ(rem_sys("NETB.CP2"), sys);
  EXPECT_EQ(sys->sess_count, 2u);
  ASSERT_NO_FATAL_FAILURE(modes(lu, {mode_entry("NETB.PLU1", "#INTER", 0)}));
  EXPECT_EQ(rem_sys("NETB.CP2"), sys);
  EXPECT_EQ(sys->sess_count, 0u);
  EXPECT_EQ(count_of(sys->remote_plu_tree), 0u);
  EXPECT_TRUE(listed(sys->viewer));
  ok_exit();
}

// Partners without an owning control point, or owned by the node's own one,
// imply no remote system; a partner the mode answer names first is made.
TEST_F(LoadModeTest, OnlyForeignControlPointsImplyRemoteSystems) {
  ASSERT_NO_FATAL_FAILURE(partners(lu, {plu_entry("NETA.PLU1", "NETA.CP1")}));
  ASSERT_NO_FATAL_FAILURE(modes(lu, {mode_entry("NETA.PLU1", "#INTER", 2), mode_entry("NETC.NEW", "#BATCH", 1)}));
  EXPECT_EQ(lu->act_sess_count, 3u);
  VGA_PLU *made = find_in<VGA_PLU>(lu->plu_tree, fq_key("NETC.NEW"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(bytes_at(made->owning_cp_name, 17), std::string(17, '\0'));
  ASSERT_NE(mode_of(lu, "NETC.NEW", "#BATCH"), nullptr);
  EXPECT_EQ(count_of(node->rem_sys_tree), 0u);
  EXPECT_TRUE(lines_of(&node->remote_viewer_root).empty());
  ok_exit();
}

// A dependent LU 6.2 keeps only the modes that have sessions, without lines
// and without remote systems.
TEST_F(LoadModeTest, ADependentLuKeepsOnlyModesWithSessions) {
  local_pu();
  VGA_LU62 *dep = add_lu62(node, "LUD", "LUDALIAS", 2, "PU1");
  ASSERT_NE(dep, nullptr);
  ASSERT_NO_FATAL_FAILURE(partners(dep, {plu_entry("NETB.PLU2", "NETB.CP2")}));
  ASSERT_NO_FATAL_FAILURE(modes(dep, {mode_entry("NETB.PLU1", "#INTER", 0), mode_entry("NETB.PLU2", "#BATCH", 4)}));
  EXPECT_EQ(find_in<VGA_PLU>(dep->plu_tree, fq_key("NETB.PLU1")), nullptr);
  VGA_MODE *batch = mode_of(dep, "NETB.PLU2", "#BATCH");
  ASSERT_NE(batch, nullptr);
  EXPECT_EQ(batch->act_sess_count, 4u);
  EXPECT_FALSE(listed(batch->viewer));
  EXPECT_EQ(dep->act_sess_count, 4u);
  EXPECT_EQ(count_of(node->rem_sys_tree), 0u);
  // The skipped first entry still does not hide the last entry's keys.
  EXPECT_EQ(bytes_at(partner_key, 17), E("NETB.PLU2", 17));
  EXPECT_EQ(bytes_at(mode_key, 8), E("#BATCH", 8));

  // A skipped entry last still gives its keys for the next page.
  ASSERT_NO_FATAL_FAILURE(modes(dep, {mode_entry("NETB.PLU3", "#INTERSC", 0)}));
  EXPECT_EQ(bytes_at(partner_key, 17), E("NETB.PLU3", 17));
  EXPECT_EQ(bytes_at(mode_key, 8), E("#INTERSC", 8));
  ok_exit();
}

// ================================================================ directory
class LoadDirTest : public LoadLuTest {
 protected:
  unsigned char place[VGA_DIR_LAST_ENTRY_LEN] = {};
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LoadLuTest::SetUp());
    gvga_supported[VGA_SUPPORT_DIRECTORY] = 1;
    node->node_state = VGA_NODE_STATE_ACTIVE;
  }
  NB_USHORT load(std::vector<Entry> entries) {
    Answer a(0x2105, 104);
    for (const Entry &e : entries) a.add(e);
    return vga_process_query_dir(node, a.vcb(), place);
  }
  // A network node, its LU, an end node it serves (defined here) and the end
  // node's LU (defined here).
  std::vector<Entry> first_page() {
    return {directory_entry("NETA.NN1", 246, "", 0, 1), directory_entry("NETA.LU1", 243, "NETA.NN1", 246, 1),
            directory_entry("NETA.EN1", 244, "NETA.NN1", 246, 3, 0x44),
            directory_entry("NETA.LU2", 243, "NETA.EN1", 244, 3, 0x22)};
  }
};

TEST_F(LoadDirTest, EntriesArePlacedUnderTheirNetworkAndEndNodes) {
  std::vector<Entry> page = first_page();
  ASSERT_EQ(load(page), 1);
  VGA_DIR *nn = dir("NETA.NN1", 246);
  VGA_DIR *lu1 = dir("NETA.LU1", 243);
  VGA_DIR *en = dir("NETA.EN1", 244);
  VGA_DIR *lu2 = dir("NETA.LU2", 243);
  ASSERT_TRUE(nn && lu1 && en && lu2);
  EXPECT_EQ(records_of<VGA_DIR>(node->dir_top_tree), std::vector<VGA_DIR *>{nn});
  EXPECT_EQ(records_of<VGA_DIR>(nn->lu_tree), std::vector<VGA_DIR *>{lu1});
  EXPECT_EQ(records_of<VGA_DIR>(nn->end_node_tree), std::vector<VGA_DIR *>{en});
  EXPECT_EQ(records_of<VGA_DIR>(en->lu_tree), std::vector<VGA_DIR *>{lu2});
  EXPECT_EQ(en->nn_parent, nn);
  EXPECT_EQ(lu2->owner, en);
  EXPECT_EQ(count_of(node->dir_tree), 4u);
  EXPECT_TRUE(same_bytes(place, page[3], 0, VGA_DIR_LAST_ENTRY_LEN));

  // The defined end node is a real remote system with the entry's directory
  // data, and the LU it owns a real remote partner under it.
  VGA_REM_SYS *sys = rem_sys("NETA.EN1");
  ASSERT_NE(sys, nullptr);
  EXPECT_EQ(sys->real, 1);
  EXPECT_EQ(bytes_at(sys->dir_data, 48), std::string(48, '\x44'));
  VGA_REM_PLU *rplu = find_in<VGA_REM_PLU>(sys->remote_plu_tree, rem_plu_key("NETA.LU2", 243));
  ASSERT_NE(rplu, nullptr);
  EXPECT_EQ(rplu->location, 1);
  EXPECT_EQ(rplu->plu_defn, 0);
  EXPECT_EQ(bytes_at(rplu->dir_data, 48), std::string(48, '\x22'));
  EXPECT_EQ(count_of(node->rem_sys_tree), 1u);  // the network node and the cached entries imply none

  // The next page begins among the end node's LUs, then another end node of
  // the same network node.
  ASSERT_EQ(load({directory_entry("NETA.LU3", 243, "NETA.EN1", 244, 1),
                  directory_entry("NETA.EN2", 244, "NETA.NN1", 246, 1)}),
            1);
  VGA_DIR *lu3 = dir("NETA.LU3", 243);
  VGA_DIR *en2 = dir("NETA.EN2", 244);
  ASSERT_TRUE(lu3 && en2);
  EXPECT_EQ(lu3->owner, en);
  EXPECT_EQ(records_of<VGA_DIR>(en->lu_tree), (std::vector<VGA_DIR *>{lu2, lu3}));
  EXPECT_EQ(records_of<VGA_DIR>(nn->end_node_tree), (std::vector<VGA_DIR *>{en, en2}));
  EXPECT_EQ(en2->nn_parent, nn);
  ok_exit();
}

// Without the directory feature, or for a node that is not active, only the
// remote systems and partners are kept.
TEST_F(LoadDirTest, WithoutTheTreeOnlyRemoteSystemsAreKept) {
  struct Case {
    const char *name;
    NB_USHORT supported;
    NB_ULONG state;
  };
  for (const Case &c : {Case{"not supported", 0, VGA_NODE_STATE_ACTIVE}, Case{"stopped", 1, VGA_NODE_STATE_STOPPED}}) {
    SCOPED_TRACE(c.name);
    gvga_supported[VGA_SUPPORT_DIRECTORY] = c.supported;
    node->node_state = c.state;
    std::vector<Entry> page = first_page();
    ASSERT_EQ(load(page), 1);
    EXPECT_EQ(count_of(node->dir_tree), 0u);
    EXPECT_EQ(count_of(node->dir_top_tree), 0u);
    VGA_REM_SYS *sys = rem_sys("NETA.EN1");
    ASSERT_NE(sys, nullptr);
    EXPECT_EQ(sys->real, 1);
    EXPECT_NE(find_in<VGA_REM_PLU>(sys->remote_plu_tree, rem_plu_key("NETA.LU2", 243)), nullptr);
    EXPECT_TRUE(same_bytes(place, page[3], 0, VGA_DIR_LAST_ENTRY_LEN));
  }
  ok_exit();
}

// A first entry whose place cannot be found builds no tree for the answer;
// an LU later in a page with no node to hold it is recorded and skipped.
TEST_F(LoadDirTest, EntriesWithoutAPlaceAreRecorded) {
  ASSERT_EQ(load({directory_entry("NETA.LUZ", 243, "NETA.ENX", 244, 1), directory_entry("NETA.NN1", 246, "", 0, 1)}),
            1);
  EXPECT_EQ(count_of(node->dir_tree), 0u);
  std::vector<NbaRecord> r = take_records();
  EXPECT_EQ(exceptions_of(r), std::vector<std::string>{"40020004/20"});
  EXPECT_EQ(args_of(r), std::vector<std::string>{"0x2105 | "});  // the block's bytes at 58, not set

  std::vector<Entry> page = {directory_entry("NETA.NN1", 246, "", 0, 1),
                             directory_entry("NETA.LU1", 243, "NETA.NN1", 246, 1),
                             directory_entry("NETA.LUY", 243, "", 0, 1)};
  ASSERT_EQ(load(page), 1);
  EXPECT_EQ(count_of(node->dir_tree), 2u);
  EXPECT_NE(dir("NETA.LU1", 243), nullptr);
  EXPECT_EQ(dir("NETA.LUY", 243), nullptr);
  EXPECT_TRUE(same_bytes(place, page[2], 0, VGA_DIR_LAST_ENTRY_LEN));  // still the key of the next page
  r = take_records();
  EXPECT_EQ(exceptions_of(r), std::vector<std::string>{"40020004/20"});
  EXPECT_EQ(args_of(r), std::vector<std::string>{"0x2105 | " + A("NETA.LUY", 17)});
  ok_exit();
}

// A cached network or end node overwrites a real remote system of its name;
// the node's own control point and defined network nodes imply nothing.
TEST_F(LoadDirTest, RemoteSystemsFollowTheEntriesLocations) {
  add_rem_sys(node, "NETB.NN9", 1);
  ASSERT_EQ(load({directory_entry("NETB.NN9", 246, "", 0, 2), directory_entry("NETB.LU9", 243, "NETB.NN9", 246, 3),
                  directory_entry("NETA.CP1", 244, "", 0, 3), directory_entry("NETB.NN8", 246, "", 0, 3)}),
            1);
  // NETB.NN9 is no longer real and has no sessions: it is gone, and the
  // defined LU it owns finds no system to go under.
  EXPECT_EQ(rem_sys("NETB.NN9"), nullptr);
  EXPECT_EQ(node->network_fake_rem_sys, nullptr);
  EXPECT_EQ(rem_sys("NETA.CP1"), nullptr);
  EXPECT_EQ(rem_sys("NETB.NN8"), nullptr);
  EXPECT_TRUE(lines_of(&node->remote_viewer_root).empty());
  EXPECT_EQ(count_of(node->dir_top_tree), 3u);
  ASSERT_NE(dir("NETB.NN9", 246), nullptr);
  EXPECT_EQ(count_of(dir("NETB.NN9", 246)->lu_tree), 1u);
  ok_exit();
}

// ================================================================ class-of-service rows
class LoadRowsTest : public LoadLuTest {
 protected:
  VGA_COS *a = nullptr, *b = nullptr, *c = nullptr;
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LoadLuTest::SetUp());
    Answer classes(0x2102, 48);
    classes.add(cos_entry("COSA")).add(cos_entry("COSB")).add(cos_entry("COSC"));
    ASSERT_EQ(vga_process_query_cos(node, classes.vcb(), nullptr), 1);
    a = find_in<VGA_COS>(node->cos_tree, E("COSA", 8));
    b = find_in<VGA_COS>(node->cos_tree, E("COSB", 8));
    c = find_in<VGA_COS>(node->cos_tree, E("COSC", 8));
    ASSERT_TRUE(a && b && c);
  }
  VGA_COS_TG_ROW *tg(std::vector<Entry> entries) {
    Answer p(0x2104, 48);
    for (const Entry &e : entries) p.add(e);
    VGA_COS_TG_ROW *last = reinterpret_cast<VGA_COS_TG_ROW *>(0x1);
    EXPECT_EQ(vga_process_query_cos_tg_row(node, p.vcb(), &last), 1);
    return last;
  }
  VGA_COS_NODE_ROW *rows(std::vector<Entry> entries) {
    Answer p(0x2103, 48);
    for (const Entry &e : entries) p.add(e);
    VGA_COS_NODE_ROW *last = reinterpret_cast<VGA_COS_NODE_ROW *>(0x1);
    EXPECT_EQ(vga_process_query_cos_node_row(node, p.vcb(), &last), 1);
    return last;
  }
};

// Rows go under the class each names; a class whose rows have all arrived
// loses the flag of that kind, over page boundaries too.
TEST_F(LoadRowsTest, RowsAreFiledUnderTheirClassAndClearItsFlag) {
  VGA_COS_TG_ROW *last = tg({tg_row_entry("COSA", 1), tg_row_entry("COSA", 2), tg_row_entry("COSB", 1)});
  EXPECT_EQ(count_of(a->tg_row_tree), 2u);
  EXPECT_EQ(count_of(b->tg_row_tree), 1u);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->parent, b);
  EXPECT_EQ(last->vcb[12], 61);
  EXPECT_EQ(a->startup_status, 0x01u);  // TG rows done, node rows due
  EXPECT_EQ(b->startup_status, 0x03u);
  last = tg({tg_row_entry("COSB", 2), tg_row_entry("COSC", 1)});
  EXPECT_EQ(count_of(b->tg_row_tree), 2u);
  EXPECT_EQ(b->startup_status, 0x01u);
  EXPECT_EQ(c->startup_status, 0x03u);
  EXPECT_EQ(last->parent, c);

  // A page whose first class has no node rows yet: the class before it
  // has all of its own.
  VGA_COS_NODE_ROW *nlast = rows({node_row_entry("COSB", 1)});
  ASSERT_NE(nlast, nullptr);
  EXPECT_EQ(nlast->parent, b);
  EXPECT_EQ(nlast->vcb[12], 31);
  EXPECT_EQ(a->startup_status, 0x00u);
  EXPECT_EQ(b->startup_status, 0x01u);
  ok_exit();
}

// A class that is not in the store ends the page: named by the first entry,
// nothing is loaded and the last record is none; named by a later one, the
// rows before it stand, the class before it has all its rows of that kind,
// and the last record is the last row loaded.  Each is recorded with its
// own site.
TEST_F(LoadRowsTest, AnUnknownClassStopsTheLoading) {
  VGA_COS_TG_ROW *last = tg({tg_row_entry("COSX", 1), tg_row_entry("COSX", 2), tg_row_entry("COSA", 1)});
  EXPECT_EQ(last, nullptr);
  EXPECT_EQ(count_of(a->tg_row_tree), 0u);
  EXPECT_EQ(a->startup_status, 0x03u);
  std::vector<NbaRecord> r = take_records();
  EXPECT_EQ(exceptions_of(r), std::vector<std::string>{"40020004/25"});
  EXPECT_EQ(args_of(r), std::vector<std::string>{"0x2104 | COSX"});

  last = tg({tg_row_entry("COSA", 1), tg_row_entry("COSA", 2), tg_row_entry("COSY", 1), tg_row_entry("COSB", 1)});
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->parent, a);
  EXPECT_EQ(last->vcb[12], 62);  // the second row of COSA
  EXPECT_EQ(count_of(a->tg_row_tree), 2u);
  EXPECT_EQ(count_of(b->tg_row_tree), 0u);
  EXPECT_EQ(a->startup_status, 0x01u);
  EXPECT_EQ(b->startup_status, 0x03u);
  r = take_records();
  EXPECT_EQ(exceptions_of(r), std::vector<std::string>{"40020004/26"});
  EXPECT_EQ(args_of(r), std::vector<std::string>{"0x2104 | COSY"});

  VGA_COS_NODE_ROW *nlast = rows({node_row_entry("COSX", 1), node_row_entry("COSC", 1)});
  EXPECT_EQ(nlast, nullptr);
  EXPECT_EQ(count_of(c->node_row_tree), 0u);
  EXPECT_EQ(exceptions_of(take_records()), std::vector<std::string>{"40020004/23"});
  nlast = rows({node_row_entry("COSC", 1), node_row_entry("COSZ", 4), node_row_entry("COSZ", 5)});
  ASSERT_NE(nlast, nullptr);
  EXPECT_EQ(nlast->parent, c);
  EXPECT_EQ(count_of(c->node_row_tree), 1u);
  EXPECT_EQ(exceptions_of(take_records()), std::vector<std::string>{"40020004/24"});
  ok_exit();
}

TEST_F(LoadLuTest, NodeRowsWithoutAnyClassAreABrokenInvariant) {
  Answer p(0x2103, 48);
  p.add(node_row_entry("COSA", 1));
  VGA_COS_NODE_ROW *last = nullptr;
  ASSERT_EQ(vga_process_query_cos_node_row(node, p.vcb(), &last), 1);
  EXPECT_EQ(last, nullptr);
  std::vector<NbaRecord> r = take_records();
  EXPECT_EQ(assertion_texts(r), std::vector<std::string>{"node_cb->cos_tree.root"});
  EXPECT_EQ(exceptions_of(r), std::vector<std::string>{"40020004/23"});
  ok_exit();
}
