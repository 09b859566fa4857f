// The LU processors: LU 0 to 3 and their ranges (names expanded as the node
// does), downstream LUs, local LU 6.2, extra data, pools, primary lines;
// also the missing-owner records and the caps on counts read from copies.
#include "tests/unit/cf_test.h"

namespace {

// Names are tree keys of eight EBCDIC bytes, so the text is converted and padded before the
// search. The record found is cast to VGA_LU03 only when its lu_type says so; a missing name and a
// record of another type both give nullptr.
VGA_LU03 *lu03_in(VGA_LOCAL_PU *pu, const char *name) {
  void *r = ntl_avl_find(&pu->lu_tree, U(E(name, 8)));
  return r && static_cast<VGA_DEPLU *>(r)->lu_type == VGA_DEPLU_TYPE_LU03 ? static_cast<VGA_LU03 *>(r) : nullptr;
}
// Lists the names in tree order, so the expected vectors have to be written in key order. The
// padding blanks stay, which is why a five-character name is expected as "LU001   ".
std::vector<std::string> lu03_names(VGA_LOCAL_PU *pu) {
  std::vector<std::string> out;
  for (VGA_LU03 *lu : records_of<VGA_LU03>(pu->lu_tree)) {
    // The eight name bytes are copied out of the record first, because the conversion from EBCDIC
    // works in place and would otherwise spoil the stored name.
    std::vector<unsigned char> n(lu->vcb + 2, lu->vcb + 10);
    nba_ebcdic_to_local(n.data(), 8);
    out.emplace_back(n.begin(), n.end());
  }
  return out;
}

// Builds the define of a range (opcode 0x5001) or, for another opcode, the shorter block used for
// its delete. Both carry the same base, first and last number, flags and base number at different
// offsets, so one set of arguments can drive a define and the delete that must undo it.
Entry lu03_range(unsigned opcode, const char *base, unsigned first, unsigned last, unsigned flags,
                 unsigned base_number) {
  if (opcode == 0x5001) {
    Entry v = verb(136, opcode);
    v.ebc(12, base, 6).u8(66, first).u8(67, last).ebc(76, "PU1", 8).u8(117, flags).u8(118, base_number);
    // Marker values with no meaning for the tests beyond being distinct: the range case looks for
    // them at bytes 516, 581 and 614 of each record, which shows that the fields reach their own
    // places.
    v.u8(18, 0x31).u8(84, 0x32).u8(116, 0x33);
    return v;
  }
  Entry v = verb(24, opcode);
  v.ebc(12, base, 6).u8(18, first).u8(19, last).u8(20, flags).u8(21, base_number);
  return v;
}

// A case holds its description, an optional setup (nullptr when the fixture's store is enough), a
// function that builds the block, and a check of the store. The checks compare fixed byte offsets
// of the records, so a change of a record's layout has to be followed here.
const CfCase kCases[] = {
    {"define LU 0 to 3 under its PU, with the PU's host attachment",
     [](CfTest &t) { t.add_local_pu(t.node, "PU1", "", 3); },
     [](CfTest &) {
       Entry v = verb(136, 0x5000);
       // The values 0x41 and 7 and the four different bytes of 0x01020304 make a field that lands
       // at a wrong offset, or in a wrong byte order, show up in the checks.
       v.ebc(12, "LUX", 8).u8(20, 0x41).u8(68, 7).ebc(77, "PU1", 8).u32(132, 0x01020304);
       return v;
     },
     [](CfTest &t) {
       VGA_LU03 *lu = lu03_in(static_cast<VGA_LOCAL_PU *>(AVL_FIRST(t.node->local_pu_tree)), "LUX");
       ASSERT_NE(lu, nullptr);
       EXPECT_EQ(lu->vcb[516], 0x41);
       EXPECT_EQ(lu->vcb[564], 7);
       EXPECT_EQ(bytes_at(lu->vcb + 573, 8), E("PU1", 8));
       // The 32-bit value is kept low byte first: 0x01020304 puts 0x04 at byte 628 and 0x01 at
       // byte 631.
       EXPECT_EQ(lu->vcb[628], 0x04);
       EXPECT_EQ(lu->vcb[631], 0x01);
       // The block carries no such value. The 3 is the one given to add_local_pu in the setup, so
       // it must have been taken from the owning PU.
       EXPECT_EQ(lu->vcb[15], 3);
     }},
    {"range LU 1 to 3: LU001 to LU003 with their NAU addresses",
     [](CfTest &t) { t.add_local_pu(t.node, "PU1", "", 3); },
     [](CfTest &) { return lu03_range(0x5001, "LU", 1, 3, 0, 0); },
     [](CfTest &t) {
       VGA_LOCAL_PU *pu = static_cast<VGA_LOCAL_PU *>(AVL_FIRST(t.node->local_pu_tree));
       EXPECT_EQ(lu03_names(pu), (std::vector<std::string>{"LU001   ", "LU002   ", "LU003   "}));
       VGA_LU03 *lu = lu03_in(pu, "LU002");
       ASSERT_NE(lu, nullptr);
       // The NAU address is the number of the LU in the range and not a copy of the first one: in
       // the range 1 to 3, LU002 gets 2.
       EXPECT_EQ(lu->vcb[564], 2);
       EXPECT_EQ(lu->vcb[516], 0x31);
       EXPECT_EQ(lu->vcb[581], 0x32);
       EXPECT_EQ(lu->vcb[614], 0x33);
       EXPECT_EQ(bytes_at(lu->vcb + 573, 8), E("PU1", 8));
     }},
    {"range with flag 0x02: two capital hexadecimal digits after a 6-character base",
     [](CfTest &t) { t.add_local_pu(t.node, "PU1", "", 3); },
     [](CfTest &) { return lu03_range(0x5001, "ABCDEF", 10, 11, 0x02, 0); },
     [](CfTest &t) {
       // The numbers 10 and 11 are given in decimal and become 0A and 0B. With the six characters
       // of the base they fill the eight-byte name exactly, leaving no blank.
       EXPECT_EQ(lu03_names(static_cast<VGA_LOCAL_PU *>(AVL_FIRST(t.node->local_pu_tree))),
                 (std::vector<std::string>{"ABCDEF0A", "ABCDEF0B"}));
     }},
    {"range with flag 0x04: a 6-character base and three digits cut to 8 characters",
     [](CfTest &t) { t.add_local_pu(t.node, "PU1", "", 3); },
     [](CfTest &) { return lu03_range(0x5001, "ABCDEF", 21, 21, 0x04, 0); },
     [](CfTest &t) {
       // 21 is written as 021, which would make the nine characters ABCDEF021; the last digit is
       // lost. The numbers 20 to 29 would all end up with this name, so the case uses a range of a
       // single number.
       EXPECT_EQ(lu03_names(static_cast<VGA_LOCAL_PU *>(AVL_FIRST(t.node->local_pu_tree))),
                 (std::vector<std::string>{"ABCDEF02"}));
     }},
    {"range whose first number is above its last defines nothing",
     [](CfTest &t) { t.add_local_pu(t.node, "PU1", "", 3); },
     [](CfTest &) { return lu03_range(0x5001, "LU", 5, 4, 0, 0); },
     [](CfTest &t) { EXPECT_EQ(count_of(static_cast<VGA_LOCAL_PU *>(AVL_FIRST(t.node->local_pu_tree))->lu_tree), 0u); }},
    {"define downstream LU and a downstream range",
     [](CfTest &t) { t.add_down_pu(t.node, "DPU1", ""); },
     [](CfTest &) {
       // Bytes 66 and 67 are the first and last number, so this one block defines two LUs. The
       // base DLU has three characters and the digits follow it directly, without the blanks that
       // pad it to five.
       Entry v = verb(92, 0x5007);
       v.ebc(12, "DLU", 5).u8(18, 0x51).u8(66, 8).u8(67, 9).ebc(68, "DPU1", 8).ebc(76, "HOSTLU", 8).u8(84, 1);
       return v;
     },
     [](CfTest &t) {
       VGA_DOWN_PU *pu = static_cast<VGA_DOWN_PU *>(AVL_FIRST(t.node->down_pu_tree));
       std::vector<VGA_DOWN_LU *> lus = records_of<VGA_DOWN_LU>(pu->lu_tree);
       // The size is asserted before the elements are used, since the checks below index the
       // vector. Tree order puts DLU008 at index 0 and DLU009 at index 1.
       ASSERT_EQ(lus.size(), 2u);
       EXPECT_EQ(bytes_at(lus[0]->vcb + 2, 8), E("DLU008", 8));
       EXPECT_EQ(bytes_at(lus[1]->vcb + 2, 8), E("DLU009", 8));
       // As with the LUs of a local PU, the address follows the number in the range: 8 for the
       // first LU, 9 for this one.
       EXPECT_EQ(lus[1]->vcb[240], 9);
       EXPECT_EQ(lus[1]->vcb[192], 0x51);
       EXPECT_EQ(bytes_at(lus[1]->vcb + 249, 8), E("HOSTLU", 8));
       EXPECT_EQ(lus[1]->vcb[257], 1);
       EXPECT_EQ(lus[1]->vcb[14], 1);
     }},
    {"define local LU 6.2",
     nullptr,
     [](CfTest &) {
       Entry v = verb(316, 0x0021);
       // The LU name is given in EBCDIC and the alias in local characters. The record keeps both
       // as they came, so the check reads the name through E and the alias through A.
       v.ebc(12, "LU62A", 8).u8(20, 0x61).asc(68, "ALIAS62", 8);
       return v;
     },
     [](CfTest &t) {
       VGA_LU62 *lu = static_cast<VGA_LU62 *>(ntl_avl_find(&t.node->lu62_tree, U(E("LU62A", 8))));
       ASSERT_NE(lu, nullptr);
       EXPECT_EQ(lu->vcb[12], 0x61);
       EXPECT_EQ(bytes_at(lu->vcb + 60, 8), A("ALIAS62", 8));
     }},
    {"define extra data of an LU 0 to 3",
     [](CfTest &t) { t.add_lu03(t.add_local_pu(t.node, "PU1", "", 3), "LUX", 2); },
     [](CfTest &) {
       Entry v = verb(148, 0xF065);
       // The LU is named by the name at offset 14 alone, without its PU. The value 0x5000 at
       // offset 12 equals the opcode of the LU 0 to 3 define used in the first case.
       v.u16(12, 0x5000).ebc(14, "LUX", 8).asc(80, "extra", 14).u32(142, 99).u16(146, 3);
       return v;
     },
     [](CfTest &t) {
       VGA_LU03 *lu = lu03_in(static_cast<VGA_LOCAL_PU *>(AVL_FIRST(t.node->local_pu_tree)), "LUX");
       // The extra data hangs on the LU by a pointer, so it is tested before its bytes are read.
       // Its content is the block from offset 12 on: 80 becomes 68, 142 becomes 130 and 146
       // becomes 134.
       ASSERT_NE(lu->extra_data, nullptr);
       EXPECT_EQ(bytes_at(lu->extra_data + 68, 5), "extra");
       EXPECT_EQ(lu->extra_data[130], 99);
       EXPECT_EQ(lu->extra_data[134], 3);
     }},
    {"a pool define moves an LU of another pool and keeps one already in it",
     [](CfTest &t) {
       // The starting state is LUA in POOLA and LUB in POOLB. Both LUs have to exist before the
       // pool defines are copied, as those blocks name them.
       VGA_LOCAL_PU *pu = t.add_local_pu(t.node, "PU1", "", 3);
       t.add_lu03(pu, "LUA", 1);
       t.add_lu03(pu, "LUB", 2);
       Entry a = verb(156, 0x5004);
       a.ebc(12, "POOLA", 8).u16(72, 1).ebc(74, "LUA", 8);
       Entry b = verb(156, 0x5004);
       b.ebc(12, "POOLB", 8).u16(72, 1).ebc(74, "LUB", 8);
       t.copy(a);
       t.copy(b);
     },
     [](CfTest &) {
       Entry v = verb(156, 0x5004);
       // The 16-bit count at offset 72 says how many eight-byte names follow from offset 74, so
       // the second name starts at 82.
       v.ebc(12, "POOLA", 8).u16(72, 2).ebc(74, "LUA", 8).ebc(82, "LUB", 8);
       return v;
     },
     [](CfTest &t) {
       VGA_SYS_POOL *a = static_cast<VGA_SYS_POOL *>(ntl_avl_find(&gvga_system->pool_tree, U(E("POOLA", 8))));
       VGA_SYS_POOL *b = static_cast<VGA_SYS_POOL *>(ntl_avl_find(&gvga_system->pool_tree, U(E("POOLB", 8))));
       ASSERT_NE(a, nullptr);
       ASSERT_NE(b, nullptr);
       // LUA was in POOLA already and must not be counted twice: a total of 3 would mean that it
       // was. POOLB has lost its one LU but is still in the tree, with a count of 0.
       EXPECT_EQ(a->total_count, 2);
       EXPECT_EQ(b->total_count, 0);
       VGA_LU03 *lub = lu03_in(static_cast<VGA_LOCAL_PU *>(AVL_FIRST(t.node->local_pu_tree)), "LUB");
       // Each LU also keeps the name of its pool, from byte 565 on. The move has to change this
       // along with the two counts, or the LU and the pools would disagree.
       EXPECT_EQ(bytes_at(lub->vcb + 565, 8), E("POOLA", 8));
     }},
    {"a pool delete without names removes only this node's part",
     [](CfTest &t) {
       VGA_LOCAL_PU *pu = t.add_local_pu(t.node, "PU1", "", 3);
       t.add_lu03(pu, "LUA", 1);
       Entry a = verb(156, 0x5004);
       a.ebc(12, "POOLA", 8).u16(72, 1).ebc(74, "LUA", 8);
       t.copy(a);
     },
     [](CfTest &) {
       Entry v = verb(104, 0x5005);
       // Neither a name nor the count at offset 20 is set here, which asks for the pool as a whole
       // and not for single LUs.
       v.ebc(12, "POOLA", 8);
       return v;
     },
     [](CfTest &t) {
       VGA_SYS_POOL *a = static_cast<VGA_SYS_POOL *>(ntl_avl_find(&gvga_system->pool_tree, U(E("POOLA", 8))));
       ASSERT_NE(a, nullptr);  // the domain pool stays
       // Under the domain's pool, each node's part is keyed by the node's name. That part must be
       // gone even though the pool above it remains.
       EXPECT_EQ(ntl_avl_find(&a->node_pool_tree, t.node->name), nullptr);
     }},
    {"define primary line and its LU 0, then the LU 0 goes",
     [](CfTest &t) {
       Entry line = verb(92, 0xF0C0);
       line.asc(12, "LINE1", 14).u8(26, 0x71);
       // The line has to be copied before its LU, because the LU block names the line at offset 76
       // and is stored in that line's lu0_tree.
       t.copy(line);
       Entry lu = verb(212, 0xF0C4);
       lu.asc(12, "PLU0", 8).asc(76, "LINE1", 14);
       t.copy(lu);
       VGA_PRIMARY_LINE *l = static_cast<VGA_PRIMARY_LINE *>(AVL_FIRST(t.node->primary_line_tree));
       ASSERT_NE(l, nullptr);
       EXPECT_EQ(l->vcb[16], 0x71);
       EXPECT_EQ(count_of(l->lu0_tree), 1u);
     },
     [](CfTest &) {
       Entry v = verb(20, 0xF0C5);
       // The delete gives the name of the LU and no line, so the processor has to find the owning
       // line by itself.
       v.asc(12, "PLU0", 8);
       return v;
     },
     [](CfTest &t) {
       EXPECT_EQ(count_of(static_cast<VGA_PRIMARY_LINE *>(AVL_FIRST(t.node->primary_line_tree))->lu0_tree), 0u);
     }},
};

}  // namespace

TEST_F(CfTest, LuCopiesLeaveTheStoreAsTheirVerbSays) {
  for (const CfCase &c : kCases) {
    run_cases(*this, c);
    // The whole table runs inside one test, so the fixture is rebuilt by hand after each case.
    // Without this, records of earlier cases would stay, and checks that take the first record of
    // a tree or expect an empty one would see them.
    TearDown();
    SetUp();
  }
}

// The delete does not carry the names; it computes them again from the same base, numbers and
// flags. A difference between the two computations would leave LUs behind. With flag 0x01 the
// names count from the base number while the addresses run from first to last: addresses 200 and
// 201 with base number 10 give B010 and B011.
TEST_F(CfTest, RangeDefineAndDeleteRoundTrip) {
  struct Case {
    const char *base;
    unsigned first, last, flags, base_number;
    std::vector<std::string> names;
  } cases[] = {
      {"LU", 1, 3, 0, 0, {"LU001   ", "LU002   ", "LU003   "}},
      {"LUHEX", 10, 12, 0x02, 0, {"LUHEX0A ", "LUHEX0B ", "LUHEX0C "}},
      // Names that start at 250 for NAU addresses 1 to 10 go round past 255
      // the same way when defined and when deleted.
      {"R", 1, 10, 0x01, 250,
       {"R000    ", "R001    ", "R002    ", "R003    ", "R250    ", "R251    ", "R252    ", "R253    ", "R254    ",
        "R255    "}},
      {"B", 200, 201, 0x01, 10, {"B010    ", "B011    "}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.base);
    VGA_LOCAL_PU *pu = add_local_pu(node, "PU1", "", 3);
    Entry def = lu03_range(0x5001, c.base, c.first, c.last, c.flags, c.base_number);
    copy(def);
    // In the case that goes round, address 6 gives R255 and address 7 gives R000. The names come
    // back in key order, so R000 to R003 are expected ahead of R250.
    EXPECT_EQ(lu03_names(pu), c.names);
    Entry del = lu03_range(0x5003, c.base, c.first, c.last, c.flags, c.base_number);
    copy(del);
    EXPECT_EQ(count_of(pu->lu_tree), 0u);
    // An empty tree alone would not show a delete that also tried names outside the range; no
    // record may have been written either.
    EXPECT_TRUE(take_records().empty());
    TearDown();
    SetUp();
  }
}

// Checks the naming helper directly, at its edges. Blanks at the end of the base are dropped
// before the digits are added, and the sum of number and offset is taken as one byte: 250 + 10 =
// 260 goes round to 4 and gives X004. A third digit after six characters is cut, so 123 gives
// ABCDEF12.
TEST_F(CfTest, RangeNamesFromTheHelper) {
  struct Case {
    const char *base;
    unsigned len, hex, n, offset;
    const char *want;
  } cases[] = {
      {"LU", 5, 0, 1, 0, "LU001   "},     {"LU   ", 5, 0, 255, 0, "LU255   "}, {"ABCDEF", 6, 1, 255, 0, "ABCDEFFF"},
      {"ABCDEF", 6, 0, 123, 0, "ABCDEF12"}, {"X", 5, 0, 250, 10, "X004    "},  {"X", 5, 1, 0x0F, 0, "X0F     "},
  };
  for (const Case &c : cases) {
    // The base is padded to six bytes in each case, also when the length passed is 5, so the
    // helper has a full field to read.
    std::string base = E(c.base, 6);
    unsigned char out[8];
    vga_range_lu_name(U(base), static_cast<NB_USHORT>(c.len), static_cast<NB_USHORT>(c.hex), static_cast<NB_UCHAR>(c.n),
                      static_cast<NB_UCHAR>(c.offset), out);
    EXPECT_EQ(bytes_at(out, 8), E(c.want, 8)) << c.base << " " << c.n;
  }
}

// A copy for an owner that is not in the store writes nothing while its
// list still loads, and the missing-owner exception once it is loaded.
TEST_F(CfTest, MissingOwnersAreRecordedOnlyOnceTheirListIsLoaded) {
  struct Case {
    const char *what;
    std::function<Entry()> block;
    int flag;  // node flag, or -(system flag + 1)
    const char *record;
  } cases[] = {
      {"delete port", [] { Entry v = verb(20, 0x2045); v.asc(12, "NOPORT", 8); return v; }, 9, "40020004/53"},
      {"define port without its DLC",
       [] { Entry v = verb(720, 0x2041); v.asc(12, "P", 8).asc(68, "NODLC", 8); return v; }, 8, "40020004/52"},
      {"define LU without its PU", [] { Entry v = verb(136, 0x5000); v.ebc(12, "L", 8).ebc(77, "NOPU", 8); return v; }, 1,
       "40020004/44"},
      {"delete template", [] { Entry v = verb(32, 0x500B); v.asc(12, "NOT", 8); return v; }, 36, "40020004/71"},
      {"delete downstream LU", [] { Entry v = verb(20, 0x5008); v.ebc(12, "NODLU", 8); return v; }, 2, "40020004/39"},
      {"delete TP", [] { Entry v = verb(76, 0x0031); v.ebc(12, "NOTP", 64); return v; }, 16, "40020004/77"},
      {"delete CPI-C entry", [] { Entry v = verb(28, 0x2063); v.asc(20, "NOSIDE", 8); return v; }, -4, "40020004/31"},
      {"delete emulator user", [] { Entry v = verb(132, 0xF042); v.asc(12, "NOUSER", 32); return v; }, -3,
       "40020004/30"},
  };
  // The store is not rebuilt between the cases: each copy must leave it unchanged, which is
  // checked, so the next case starts from the same state.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The pass with the flag set comes first, then the same request is repeated with the flag
    // cleared. The flag is thus the one thing that differs between silence and a record.
    for (int loading = 1; loading >= 0; --loading) {
      if (c.flag >= 0)
        node->startup_flags[c.flag] = static_cast<NB_ULONG>(loading);
      else
        gvga_system->startup_flags[-c.flag - 1] = static_cast<NB_USHORT>(loading);
      // The index is -flag - 1 for the system's flags: -4 stands for entry 3 and -3 for entry 2.
      // The extra 1 lets entry 0 be written as well, since -0 could not be told from node flag 0.
      const std::string before = picture(node);
      Entry b = c.block();
      if (c.flag >= 0)
        copy(b);
      else
        copy_domain(b);
      EXPECT_EQ(picture(node), before);
      std::vector<std::string> got = exceptions_of(take_records());
      if (loading)
        EXPECT_TRUE(got.empty());
      else
        EXPECT_EQ(got, std::vector<std::string>{c.record});
    }
  }
}

// Counts taken from a copy never lead past the verb: each block is exactly
// the layout's size (or its fixed part and its maximum of entries), with a
// count far beyond it; the sanitizer would catch a read outside the block.
TEST_F(CfTest, CountsFromCopiesAreCappedAtTheVerbsMaximum) {
  add_local_pu(node, "PU1", "", 3);
  add_lu62(node, "LU1", "ALIAS1");
  // The rows share one store and their order matters: a delete row such as the one for POOLZ or U1
  // follows the define of the same name. A size written as a sum is the fixed part plus entry size
  // times maximum, as in 100 + 24 * 100 = 2500 bytes for the adjacent node's LUs, while the count
  // claims 65535.
  struct Case {
    const char *what;
    std::function<Entry()> block;
    bool domain;
  } cases[] = {
      {"connection network ports", [] { Entry v = verb(176, 0x2038); v.ebc(12, "NETA.CN9", 17).u8(77, 255); return v; },
       false},
      {"connection network delete ports",
       [] { Entry v = verb(96, 0x2042); v.ebc(12, "NETA.CN9", 17).u16(30, 0xFFFF); return v; }, false},
      {"pool names", [] { Entry v = verb(156, 0x5004); v.ebc(12, "POOLZ", 8).u16(72, 0xFFFF); return v; }, false},
      {"pool delete names", [] { Entry v = verb(104, 0x5005); v.ebc(12, "POOLZ", 8).u16(20, 0xFFFF); return v; }, false},
      {"adjacent LEN node names",
       [] { Entry v = verb(168, 0x2064); v.ebc(12, "NETB.L", 17).u8(77, 255); return v; }, false},
      {"adjacent LEN node delete names",
       [] { Entry v = verb(112, 0x2065); v.ebc(12, "NETB.L", 17).u8(29, 255); return v; }, false},
      {"adjacent node LUs",
       [] { Entry v = verb(100 + 24 * 100, 0x2071); v.ebc(12, "NETB.A", 17).u16(96, 0xFFFF); return v; }, false},
      {"user ID profiles",
       [] { Entry v = verb(188, 0x0059); v.u16(12, 2).ebc(14, "NOUSER", 10).u16(72, 0xFFFF); return v; }, false},
      {"access list users",
       [] { Entry v = verb(96 + 12 * 100, 0xF0D2); v.asc(12, "LIST", 14).u32(76, 0xFFFFFFFF); return v; }, false},
      {"TN3270 sessions",
       [] { Entry v = verb(392 + 212 * 100, 0xF090); v.asc(14, "1.2.3.4", 256, 0).u32(324, 0xFFFFFFFF); return v; },
       false},
      {"emulator user sessions",
       [] { Entry v = verb(132 + 112 * 256, 0xF041); v.asc(12, "U1", 32).u32(104, 0xFFFFFFFF); return v; }, true},
      {"emulator user delete sessions",
       [] { Entry v = verb(132, 0xF042); v.asc(12, "U1", 32).u32(44, 0xFFFFFFFF); return v; }, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Entry b = c.block();
    if (c.domain)
      copy_domain(b);
    else
      copy(b);
    // What the blocks report is dropped on purpose. Some of them name owners that do not exist,
    // and this test is concerned with reads and not with records.
    take_records();
  }
  // The test must reach this line with the exit code still 0. The contents of the store are not
  // compared here.
  EXPECT_EQ(gvga_exit_code, 0);
}
