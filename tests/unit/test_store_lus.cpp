// LU records and pools: construction, trees, lines, the records that cannot
// be filed with their problem-log records, the control-point LU, the pools
// with the null pool, and the connectivity cascade.
#include "tests/unit/store_test.h"

#include <functional>
#include <map>

namespace {
bool gone(NBA_HANDLE h) { return nba_validate_handle(h) == nullptr; }

// A node with a port, a link station and a local PU on it.
struct PuSetup {
  VGA_NODE *node;
  VGA_LS *ls;
  VGA_LOCAL_PU *pu;
};
}  // namespace

class LuTest : public StoreTest {
 protected:
  // The pool window's LU lines are made once it has been displayed; these
  // tests file LUs as they are filed then (PoolLinesMadeLater checks the
  // lines made afterwards).
  void SetUp() override {
    StoreTest::SetUp();
    vga_make_pool_lu_lines();
  }
  static bool pool_listed(const VGA_LU03 *lu) { return lu->pool_viewer != nullptr && listed(*lu->pool_viewer); }
  PuSetup make_pu(const char *node_name = "n1") {
    PuSetup s{};
    s.node = add_node(node_name);
    s.ls = add_ls(add_port(add_dlc(s.node, "DLC"), "PORT"), "LS1", 6);
    s.pu = add_local_pu(s.node, "PU1", "LS1");
    return s;
  }
  VGA_SYS_POOL *pool(const char *name) { return static_cast<VGA_SYS_POOL *>(ntl_avl_find(&gvga_system->pool_tree, U(E(name, 8)))); }
  VGA_SYS_POOL *null_pool() { return static_cast<VGA_SYS_POOL *>(ntl_avl_find(&gvga_system->pool_tree, gvga_null_name)); }
};

// ---------------------------------------------------------------- LU 0 to 3
TEST_F(LuTest, Lu03IsFiledInThreeTreesAndItsPool) {
  PuSetup s = make_pu();
  Entry e = lu03_entry("LUA", 7, "POOL1", 1);
  e.u8(520, 1).u8(600, 1);
  VGA_LU03 *lu = vga_insert_vga_lu03(vga_init_vga_lu03(s.pu, e.data()), s.pu);
  ASSERT_NE(lu, nullptr);
  EXPECT_EQ(lu->lu_type, VGA_DEPLU_TYPE_LU03);
  EXPECT_EQ(ntl_avl_find(&s.pu->lu_tree, U(E("LUA", 8))), lu);
  EXPECT_EQ(ntl_avl_find(&s.pu->lu_number_tree, "\x07"), lu);
  const std::string name = E("LUA", 8);
  VGA_LU_KEY exact{U(name), s.node->name};
  VGA_LU_KEY any_node{U(name), nullptr};
  EXPECT_EQ(ntl_avl_find(&gvga_system->lu_tree, &exact), lu);
  EXPECT_EQ(ntl_avl_find(&gvga_system->lu_tree, &any_node), lu);
  // Its line under the link station's line; its pool line under the pool's.
  EXPECT_EQ(lu->viewer.parent, &s.ls->viewer);
  EXPECT_EQ(lu->viewer.type, VGA_VIEWER_LU03);
  VGA_SYS_POOL *p = pool("POOL1");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->total_count, 1);
  EXPECT_EQ(p->appl_count, 1);
  EXPECT_EQ(lu->pool_viewer->parent, &p->viewer);
  EXPECT_EQ(lu->pool_viewer->type, VGA_VIEWER_POOL_LU);

  Entry r = lu03_entry("LUA", 9, "POOL1", 0);
  r.u8(520, 2).u8(600, 2).u8(400, 5);
  VGA_LU03 *dup = vga_init_vga_lu03(s.pu, r.data());
  const NBA_HANDLE dup_corr = dup->corr;
  EXPECT_EQ(vga_insert_vga_lu03(dup, s.pu), lu);
  EXPECT_TRUE(gone(dup_corr));
  EXPECT_EQ(lu->vcb[520], 2);  // the status part, 516 to 631, is taken
  EXPECT_EQ(lu->vcb[600], 2);
  EXPECT_EQ(lu->vcb[400], 0);  // and nothing before it
  // The part holds the LU number and the pool name: the record is found
  // under the new ones only.
  EXPECT_EQ(lu->vcb[564], 9);
  EXPECT_EQ(ntl_avl_find(&s.pu->lu_number_tree, "\x07"), nullptr);
  EXPECT_EQ(ntl_avl_find(&s.pu->lu_number_tree, "\x09"), lu);
  EXPECT_EQ(p->total_count, 1);
  EXPECT_EQ(p->appl_count, 1);
  Entry moved = lu03_entry("LUA", 9, "POOL2", 1);
  EXPECT_EQ(vga_insert_vga_lu03(vga_init_vga_lu03(s.pu, moved.data()), s.pu), lu);
  EXPECT_EQ(p->total_count, 0);
  ASSERT_NE(pool("POOL2"), nullptr);
  EXPECT_EQ(pool("POOL2")->total_count, 1);
  EXPECT_EQ(lu->pool_viewer->parent, &pool("POOL2")->viewer);
  p = pool("POOL2");

  const NBA_HANDLE corr = lu->corr;
  vga_delete_vga_lu03(lu, 1);
  EXPECT_TRUE(gone(corr));
  EXPECT_EQ(s.pu->lu_tree.root, nullptr);
  EXPECT_EQ(s.pu->lu_number_tree.root, nullptr);
  EXPECT_EQ(gvga_system->lu_tree.root, nullptr);
  EXPECT_EQ(p->total_count, 0);  // the pool stays with no LU
  EXPECT_EQ(p->appl_count, 0);
  EXPECT_EQ(pool("POOL2"), p);
}

TEST_F(LuTest, ExtraDataAttachesToTheNamedLu) {
  PuSetup s = make_pu();
  VGA_LU03 *lu = add_lu03(s.pu, "LUX", 1);
  Entry xd(90, false);
  xd.u16(0, 90).ebc(2, "LUX", 8).asc(68, "EXTRA", 14).u8(89, 0x77);
  unsigned char *copy = vga_init_extra_data(xd.data());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy[89], 0x77);
  EXPECT_EQ(vga_insert_lu03_extra_data(copy, s.node), copy);
  EXPECT_EQ(lu->extra_data, copy);
  vga_delete_lu03_extra_data(U(E("LUX", 8)), s.node);
  EXPECT_EQ(lu->extra_data, nullptr);
  vga_delete_lu03_extra_data(U(E("NONE", 8)), s.node);  // nothing to do

  // A block shorter than the fields the store reads is copied into a block
  // that has room for them.
  Entry tiny(4, false);
  tiny.u16(0, 4);
  unsigned char *small = vga_init_extra_data(tiny.data());
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small[81], 0);
  std::free(small);
  // A block for another LU stays with its caller; one attached goes with the LU.
  unsigned char *again = vga_init_extra_data(xd.data());
  vga_insert_lu03_extra_data(again, s.node);
  EXPECT_EQ(lu->extra_data, again);
}

// The records that cannot be filed: each is dropped with its problem-log
// record, and with exceptions suppressed it is dropped without one.
TEST_F(LuTest, RecordsThatCannotBeFiledAreDroppedWithTheirSubcode) {
  struct Case {
    const char *what;
    unsigned subcode;
    std::string args;
    std::function<void *(LuTest &, PuSetup &)> provoke;
    // Whether the dropped record is still in a tree it had entered.
    std::function<bool(PuSetup &)> left_behind;
  } cases[] = {
      {"LU 6.2 whose PU is missing", 0, "0x0021 | NOPU",
       [](LuTest &t, PuSetup &s) -> void * { return t.add_lu62(s.node, "DEP", "DEP", 3, "NOPU"); },
       [](PuSetup &s) {
         return ntl_avl_find(&s.node->lu62_tree, U(E("DEP", 8))) || ntl_avl_find(&s.node->lu62_alias_tree, A("DEP", 8).c_str());
       }},
      {"LU 6.2 whose name is taken in the PU", 1, "0x0021 | SAME",
       [](LuTest &t, PuSetup &s) -> void * {
         t.add_lu03(s.pu, "SAME", 1);
         return t.add_lu62(s.node, "SAME", "SAME", 2, "PU1");
       },
       [](PuSetup &s) {
         return ntl_avl_find(&s.node->lu62_tree, U(E("SAME", 8))) || ntl_avl_find(&s.pu->lu_number_tree, "\x02");
       }},
      {"LU 6.2 whose NAU address is taken", 2, "0x0021 | DEP",
       [](LuTest &t, PuSetup &s) -> void * {
         t.add_lu03(s.pu, "LU03", 4);
         return t.add_lu62(s.node, "DEP", "DEP", 4, "PU1");
       },
       [](PuSetup &s) {
         return ntl_avl_find(&s.node->lu62_tree, U(E("DEP", 8))) || ntl_avl_find(&s.pu->lu_tree, U(E("DEP", 8)));
       }},
      {"LU 0 to 3 whose number is taken", 3, "0x5000 | SECOND",
       [](LuTest &t, PuSetup &s) -> void * {
         t.add_lu03(s.pu, "FIRST", 9);
         return t.add_lu03(s.pu, "SECOND", 9);
       },
       [](PuSetup &s) { return ntl_avl_find(&s.pu->lu_tree, U(E("SECOND", 8))) != nullptr; }},
      {"LU 0 to 3 whose name is taken on the node", 4, "0x5000 | TWIN",
       [](LuTest &t, PuSetup &s) -> void * {
         t.add_ls(s.ls->parent, "LS2", 6);
         VGA_LOCAL_PU *pu2 = t.add_local_pu(s.node, "PU2", "LS2");
         t.add_lu03(s.pu, "TWIN", 1);
         return t.add_lu03(pu2, "TWIN", 2);
       },
       [](PuSetup &s) {
         VGA_LOCAL_PU *pu2 = static_cast<VGA_LOCAL_PU *>(ntl_avl_find(&s.node->local_pu_tree, U(E("PU2", 8))));
         return ntl_avl_find(&pu2->lu_tree, U(E("TWIN", 8))) || ntl_avl_find(&pu2->lu_number_tree, "\x02");
       }},
      {"downstream LU whose number is taken", 5, "0x5006 | DLU2",
       [](LuTest &t, PuSetup &s) -> void * {
         t.add_ls(s.ls->parent, "LSD", 0, 0, 1);
         VGA_DOWN_PU *dpu = t.add_down_pu(s.node, "DPU", "LSD");
         Entry a(268);
         a.ebc(2, "DLU1", 8).u8(240, 3);
         vga_insert_vga_down_lu(vga_init_vga_down_lu(dpu, a.data()), dpu);
         Entry b(268);
         b.ebc(2, "DLU2", 8).u8(240, 3);
         return vga_insert_vga_down_lu(vga_init_vga_down_lu(dpu, b.data()), dpu);
       },
       [](PuSetup &s) {
         VGA_DOWN_PU *dpu = static_cast<VGA_DOWN_PU *>(ntl_avl_find(&s.node->down_pu_tree, U(E("DPU", 8))));
         return ntl_avl_find(&dpu->lu_tree, U(E("DLU2", 8))) != nullptr;
       }},
  };
  for (unsigned char suppressed : {0, 1}) {
    for (Case &c : cases) {
      SCOPED_TRACE(std::string(c.what) + (suppressed ? " (suppressed)" : ""));
      PuSetup s = make_pu("x");
      nba_test_set_ptrc_byte16(suppressed);
      void *result = c.provoke(*this, s);
      nba_test_set_ptrc_byte16(0);
      EXPECT_EQ(result, nullptr);
      EXPECT_FALSE(c.left_behind(s));
      std::vector<NbaRecord> r = take_records();
      if (suppressed) {
        EXPECT_TRUE(r.empty());
      } else {
        ASSERT_EQ(exceptions_of(r), std::vector<std::string>{"40020004/" + std::to_string(c.subcode)});
        EXPECT_EQ(r[0].args, c.args);
      }
      // Releasing the node leaves no handle behind: the dropped record took
      // its own with it (checked when the test ends).
      vga_do_free_node_res(s.node, 0, nullptr);
    }
  }
}

// ---------------------------------------------------------------- LU 6.2
TEST_F(LuTest, Lu62IsFiledByNameAndAliasAndRekeyedOnARedefinition) {
  PuSetup s = make_pu();
  Entry e = lu62_entry("IND", "INDALIAS");
  e.asc(12, "mine", 31, 0);
  VGA_LU62 *lu = vga_insert_vga_lu62(vga_init_vga_lu62(s.node, e.data()), s.node);
  ASSERT_NE(lu, nullptr);
  EXPECT_EQ(lu->startup_status, 7u);
  EXPECT_EQ(ntl_avl_find(&s.node->lu62_tree, U(E("IND", 8))), lu);
  EXPECT_EQ(ntl_avl_find(&s.node->lu62_alias_tree, A("INDALIAS", 8).c_str()), lu);
  EXPECT_EQ(lu->viewer.type, VGA_VIEWER_LU62);
  EXPECT_EQ(lines_of(&s.node->lu_viewer_root), std::vector<VGA_VIEWER_ITEM *>{&lu->viewer});
  EXPECT_EQ(s.node->cp_lu, nullptr);

  VGA_LU62 *dep = add_lu62(s.node, "DEP", "DEPALIAS", 3, "PU1");
  ASSERT_NE(dep, nullptr);
  EXPECT_EQ(dep->parent_pu, s.pu);
  EXPECT_EQ(ntl_avl_find(&s.pu->lu_tree, U(E("DEP", 8))), dep);
  EXPECT_EQ(ntl_avl_find(&s.pu->lu_number_tree, "\x03"), dep);
  EXPECT_EQ(dep->viewer.type, VGA_VIEWER_LU03);  // the dependent LU's line kind
  EXPECT_EQ(dep->viewer.parent, &s.ls->viewer);
  // An independent LU after a dependent one stands directly below the last
  // independent LU.
  VGA_LU62 *ind2 = add_lu62(s.node, "ZZZ", "ZZZ");
  EXPECT_EQ(lines_of(&s.node->lu_viewer_root), (std::vector<VGA_VIEWER_ITEM *>{&lu->viewer, &ind2->viewer}));

  const int redraws = g_lu62_redraws;
  Entry r = lu62_entry("IND", "NEWALIAS");
  VGA_LU62 *dup = vga_init_vga_lu62(s.node, r.data());
  const NBA_HANDLE dup_corr = dup->corr;
  EXPECT_EQ(vga_insert_vga_lu62(dup, s.node), lu);
  EXPECT_TRUE(gone(dup_corr));
  EXPECT_EQ(ntl_avl_find(&s.node->lu62_alias_tree, A("INDALIAS", 8).c_str()), nullptr);
  EXPECT_EQ(ntl_avl_find(&s.node->lu62_alias_tree, A("NEWALIAS", 8).c_str()), lu);
  EXPECT_EQ(g_lu62_redraws, redraws + 1);

  const NBA_HANDLE corr = lu->corr;
  const NBA_HANDLE dep_corr = dep->corr;
  vga_delete_vga_lu62(lu, 1);
  vga_delete_vga_lu62(dep, 1);
  EXPECT_TRUE(gone(corr));
  EXPECT_TRUE(gone(dep_corr));
  EXPECT_EQ(records_of<VGA_LU62>(s.node->lu62_tree), std::vector<VGA_LU62 *>{ind2});
  EXPECT_EQ(s.pu->lu_tree.root, nullptr);
}

TEST_F(LuTest, ControlPointLuIsTheOneWithTheCpAliasAndName) {
  struct Case {
    const char *name, *alias;
    unsigned default_flag;
    bool cp;
    const char *description;
  } cases[] = {
      {"CP1", "CPALIAS", 0, true, "Control point LU"},
      {"OTHER", "CPALIAS", 0, false, ""},  // the alias alone is not enough
      {"CP1", "ELSE", 0, false, ""},
      {"DFLT", "DFLT", 1, false, "Default local LU"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name + std::string("/") + c.alias);
    VGA_NODE *node = add_node("cpnode", "CP1", "CPALIAS");
    Entry e = lu62_entry(c.name, c.alias);
    e.u8(44, c.default_flag);
    VGA_LU62 *lu = vga_insert_vga_lu62(vga_init_vga_lu62(node, e.data()), node);
    ASSERT_NE(lu, nullptr);
    EXPECT_EQ(vga_is_cp_lu(lu, node) != 0, c.cp);
    EXPECT_EQ(node->cp_lu == lu, c.cp);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(lu->vcb + 12)), c.description);
    vga_delete_vga_lu62(lu, 0);
    EXPECT_EQ(node->cp_lu, nullptr);
    vga_do_free_node_res(node, 0, nullptr);
  }
}

TEST_F(LuTest, ControlPointPlaceholderIsBuiltFromTheNode) {
  VGA_NODE *node = add_node("n1", "MYCP", "CPALI");
  VGA_LU62 *cp = vga_create_fake_cp_lu(node);
  ASSERT_NE(cp, nullptr);
  EXPECT_EQ(node->cp_lu, cp);
  EXPECT_EQ(bytes_at(cp->vcb + 2, 8), E("MYCP", 8));
  EXPECT_EQ(bytes_at(cp->vcb + 60, 8), A("CPALI", 8));
  EXPECT_EQ(std::string(reinterpret_cast<char *>(cp->vcb + 12)), "Control point LU");
  EXPECT_EQ(cp->vcb[220], 0xFF);
  EXPECT_EQ(cp->vcb[221], 0xFF);
  // The node's real CP LU arriving later is the same record.
  Entry e = lu62_entry("MYCP", "CPALI");
  EXPECT_EQ(vga_insert_vga_lu62(vga_init_vga_lu62(node, e.data()), node), cp);
  EXPECT_EQ(node->cp_lu, cp);
}

// ---------------------------------------------------------------- downstream LUs
TEST_F(LuTest, DownstreamLuHangsUnderItsPusLinkStation) {
  VGA_NODE *node = add_node("n1");
  VGA_LS *ls = add_ls(add_port(add_dlc(node, "DLC"), "PORT"), "LSD", 0, 0, 1);
  VGA_DOWN_PU *pu = add_down_pu(node, "DPU", "LSD");
  Entry e(268);
  e.ebc(2, "DLU", 8).u8(240, 4).ebc(241, "DPU", 8).ebc(249, "HOST", 8).u8(200, 1);
  VGA_DOWN_LU *lu = vga_insert_vga_down_lu(vga_init_vga_down_lu(pu, e.data()), pu);
  ASSERT_NE(lu, nullptr);
  EXPECT_EQ(ntl_avl_find(&pu->lu_tree, U(E("DLU", 8))), lu);
  EXPECT_EQ(ntl_avl_find(&pu->lu_number_tree, "\x04"), lu);
  EXPECT_EQ(lu->viewer.parent, &ls->viewer);
  EXPECT_EQ(lu->viewer.type, VGA_VIEWER_DOWN_LU);
  Entry r(268);
  r.ebc(2, "DLU", 8).u8(240, 9).u8(200, 2).u8(264, 3).u8(265, 3);
  VGA_DOWN_LU *dup = vga_init_vga_down_lu(pu, r.data());
  const NBA_HANDLE dup_corr = dup->corr;
  EXPECT_EQ(vga_insert_vga_down_lu(dup, pu), lu);
  EXPECT_TRUE(gone(dup_corr));
  EXPECT_EQ(lu->vcb[200], 2);   // 192 to 264 are taken
  EXPECT_EQ(lu->vcb[264], 3);
  EXPECT_EQ(lu->vcb[265], 0);
  const NBA_HANDLE corr = lu->corr;
  vga_delete_vga_down_lu(lu, 1);
  EXPECT_TRUE(gone(corr));
  EXPECT_EQ(pu->lu_tree.root, nullptr);
  EXPECT_EQ(pu->lu_number_tree.root, nullptr);
  EXPECT_EQ(ls->viewer.child_count, 0u);
}

// ---------------------------------------------------------------- pools
TEST_F(LuTest, NullPoolHoldsTheLusOfNoPoolOutOfSight) {
  PuSetup s = make_pu();
  VGA_LU03 *a = add_lu03(s.pu, "A", 1, nullptr, 1);
  VGA_LU03 *b = add_lu03(s.pu, "B", 2, nullptr, 0);
  VGA_SYS_POOL *np = null_pool();
  ASSERT_NE(np, nullptr);
  EXPECT_EQ(np->total_count, 2);
  EXPECT_EQ(np->appl_count, 1);
  EXPECT_FALSE(listed(np->viewer));
  EXPECT_FALSE(pool_listed(a));
  EXPECT_TRUE(lines_of(&gvga_system->pool_viewer_root).empty());
  VGA_POOL *part = static_cast<VGA_POOL *>(ntl_avl_find(&np->node_pool_tree, s.node->name));
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(records_of<VGA_LU03>(part->lu_tree), (std::vector<VGA_LU03 *>{a, b}));
  // A real pool shows, and the null pool never comes before it.
  VGA_LU03 *c = add_lu03(s.pu, "C", 3, "REAL", 0);
  EXPECT_EQ(lines_of(&gvga_system->pool_viewer_root),
            (std::vector<VGA_VIEWER_ITEM *>{&pool("REAL")->viewer, c->pool_viewer}));
}

TEST_F(LuTest, PoolLinesFollowNodeOrderAndCountsNeverGoNegative) {
  PuSetup s1 = make_pu("n1");
  PuSetup s2 = make_pu("n2");
  VGA_LU03 *b1 = add_lu03(s1.pu, "B1", 1, "P", 1);
  VGA_LU03 *a2 = add_lu03(s2.pu, "A2", 1, "P", 0);
  VGA_LU03 *a1 = add_lu03(s1.pu, "A1", 2, "P", 0);
  VGA_SYS_POOL *p = pool("P");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->total_count, 3);
  EXPECT_EQ(p->appl_count, 1);
  // Node n1's LUs, then node n2's, each in name order.
  EXPECT_EQ(lines_of(&gvga_system->pool_viewer_root),
            (std::vector<VGA_VIEWER_ITEM *>{&p->viewer, a1->pool_viewer, b1->pool_viewer, a2->pool_viewer}));

  vga_update_pool_lu(a1, 1);
  EXPECT_EQ(p->appl_count, 2);
  vga_update_pool_lu(a1, 0);
  vga_update_pool_lu(b1, 0);
  EXPECT_EQ(p->appl_count, 0);
  EXPECT_TRUE(take_records().empty());
  vga_update_pool_lu(b1, 0);  // one more than there are
  EXPECT_EQ(p->appl_count, 0);
  EXPECT_EQ(assertion_texts(take_records()),
            std::vector<std::string>{"(pool->appl_count >= 0) && (pool->appl_count <= pool->total_count)"});

  // Counts that a stale record would take below 0 are reported and stay 0.
  p->total_count = 0;
  p->appl_count = 0;
  EXPECT_EQ(vga_remove_pool_lu(b1, s1.node, 0), 1);
  EXPECT_EQ(p->total_count, 0);
  EXPECT_EQ(p->appl_count, 0);
  EXPECT_EQ(assertion_texts(take_records()),
            (std::vector<std::string>{"sys->total_count >= 1", "sys->appl_count >= 1"}));
  vga_delete_vga_lu03(a1, 0);
  vga_delete_vga_lu03(a2, 0);
  EXPECT_EQ(assertion_texts(take_records()),
            (std::vector<std::string>{"sys->total_count >= 1", "sys->total_count >= 1"}));
}

TEST_F(LuTest, DeletingAPoolPartMovesItsLusToTheNullPool) {
  PuSetup s = make_pu();
  VGA_LU03 *a = add_lu03(s.pu, "A", 1, "POOLX", 1);
  VGA_LU03 *b = add_lu03(s.pu, "B", 2, "POOLX", 0);
  add_lu03(s.pu, "C", 3, nullptr, 0);
  VGA_SYS_POOL *p = pool("POOLX");
  VGA_SYS_POOL *np = null_pool();
  ASSERT_NE(p, nullptr);
  ASSERT_NE(np, nullptr);
  EXPECT_EQ(np->total_count, 1);
  VGA_POOL *part = static_cast<VGA_POOL *>(ntl_avl_find(&p->node_pool_tree, s.node->name));
  const NBA_HANDLE part_corr = part->corr;
  vga_delete_vga_pool(part, 0);
  EXPECT_TRUE(gone(part_corr));
  EXPECT_EQ(p->total_count, 0);
  EXPECT_EQ(p->appl_count, 0);
  EXPECT_EQ(np->total_count, 3);
  EXPECT_EQ(np->appl_count, 1);
  EXPECT_EQ(bytes_at(a->vcb + 565, 8), std::string(8, '\0'));
  EXPECT_EQ(bytes_at(b->vcb + 565, 8), std::string(8, '\0'));
  EXPECT_FALSE(pool_listed(a));
  // The domain pool goes when asked, once empty.
  const NBA_HANDLE pool_corr = p->corr;
  vga_delete_vga_sys_pool(p, 1);
  EXPECT_TRUE(gone(pool_corr));
  EXPECT_EQ(pool("POOLX"), nullptr);
  // A second insertion of a pool or part returns the first one.
  VGA_POOL *null_part = static_cast<VGA_POOL *>(ntl_avl_find(&np->node_pool_tree, s.node->name));
  ASSERT_NE(null_part, nullptr);
  VGA_POOL *part_again = vga_init_vga_pool(np, s.node);
  const NBA_HANDLE part_again_corr = part_again->corr;
  EXPECT_EQ(vga_insert_vga_pool(part_again, np), null_part);
  EXPECT_TRUE(gone(part_again_corr));
  VGA_SYS_POOL *again = vga_init_vga_sys_pool(gvga_null_name);
  const NBA_HANDLE again_corr = again->corr;
  EXPECT_EQ(vga_insert_vga_sys_pool(again), np);
  EXPECT_TRUE(gone(again_corr));
}

// ---------------------------------------------------------------- the connectivity cascade
TEST_F(LuTest, DeletingADlcTakesEverythingBelowIt) {
  VGA_NODE *node = add_node("n1");
  VGA_DLC *dlc = add_dlc(node, "DLC");
  VGA_PORT *p1 = add_port(dlc, "P1");
  VGA_PORT *p2 = add_port(dlc, "P2");
  VGA_LS *l1 = add_ls(p1, "L1", 6);
  VGA_LS *l2 = add_ls(p2, "L2", 0, 0, 1);
  VGA_LS *l3 = add_ls(p2, "L3");
  VGA_LOCAL_PU *pu = add_local_pu(node, "PU1", "L1");
  VGA_LU03 *a = add_lu03(pu, "A", 1, "POOL1", 1);
  VGA_LU03 *b = add_lu03(pu, "B", 2, "POOL1", 0);
  VGA_LU03 *c = add_lu03(pu, "C", 3);
  VGA_LU62 *dep = add_lu62(node, "DEP", "DEP", 4, "PU1");
  VGA_LU62 *ind = add_lu62(node, "IND", "IND");
  VGA_DOWN_PU *dpu = add_down_pu(node, "DPU", "L2");
  Entry d(268);
  d.ebc(2, "DLU", 8).u8(240, 1);
  VGA_DOWN_LU *dlu = vga_insert_vga_down_lu(vga_init_vga_down_lu(dpu, d.data()), dpu);
  ASSERT_TRUE(a && b && c && dep && ind && dlu);
  // The dependent LU's line and the LU 0 to 3 lines follow the PU's LU order.
  EXPECT_EQ(l1->viewer.child_count, 4u);
  VGA_SYS_POOL *pool1 = pool("POOL1");
  ASSERT_EQ(pool1->total_count, 2);
  ASSERT_EQ(null_pool()->total_count, 1);

  std::vector<NBA_HANDLE> handles = {dlc->corr, p1->corr, p2->corr, l1->corr, l2->corr, l3->corr, pu->corr,
                                     a->corr,   b->corr,  c->corr,  dep->corr, dpu->corr, dlu->corr};
  vga_delete_vga_dlc(dlc, 1);
  for (NBA_HANDLE h : handles) EXPECT_TRUE(gone(h));
  EXPECT_EQ(node->dlc_tree.root, nullptr);
  EXPECT_EQ(node->port_tree.root, nullptr);
  EXPECT_EQ(node->ls_tree.root, nullptr);
  EXPECT_EQ(node->local_pu_tree.root, nullptr);
  EXPECT_EQ(node->down_pu_tree.root, nullptr);
  EXPECT_EQ(records_of<VGA_LU62>(node->lu62_tree), std::vector<VGA_LU62 *>{ind});
  EXPECT_EQ(records_of<VGA_LU62>(node->lu62_alias_tree), std::vector<VGA_LU62 *>{ind});
  EXPECT_EQ(gvga_system->lu_tree.root, nullptr);
  EXPECT_EQ(pool1->total_count, 0);
  EXPECT_EQ(pool1->appl_count, 0);
  EXPECT_EQ(null_pool()->total_count, 0);
  EXPECT_TRUE(lines_of(&node->connectivity_viewer_root).empty());
  EXPECT_EQ(lines_of(&node->lu_viewer_root), std::vector<VGA_VIEWER_ITEM *>{&ind->viewer});
  EXPECT_EQ(lines_of(&gvga_system->pool_viewer_root), std::vector<VGA_VIEWER_ITEM *>{&pool1->viewer});
}

// ---------------------------------------------------------------- pool lines made later
// The pool window's LU lines are made when the window is first displayed.
// The same changes are made once with the lines filed one by one (the
// window shown throughout) and once before the lines are made: the lines,
// their order, places, heights, expansion and selection must be the same.
namespace {
std::string line_name(const VGA_VIEWER_ITEM *item) {
  if (item == nullptr) return "-";
  if (item->type == VGA_VIEWER_POOL) return bytes_at(static_cast<VGA_SYS_POOL *>(item->data)->name, 8);
  const VGA_LU03 *lu = static_cast<const VGA_LU03 *>(item->data);
  return bytes_at(lu->vcb + 2, 8) + "@" + lu->lu_key.node_name;
}

std::vector<std::string> pool_window_lines() {
  VGA_VIEWER_ROOT *root = &gvga_system->pool_viewer_root;
  std::vector<std::string> out;
  for (VGA_VIEWER_ITEM *item : lines_of(root)) {
    out.push_back(std::to_string(item->type) + " " + line_name(item) + " under " + line_name(item->parent) +
                  " y " + std::to_string(vga_viewer_ypos(root, item)) + " h " + std::to_string(item->height) +
                  " children " + std::to_string(item->child_count) + (item->expanded ? " expanded" : "") +
                  (item->selected ? " selected" : ""));
  }
  out.push_back("top " + std::to_string(root->top_count) + " selected " + std::to_string(root->select_count));
  return out;
}
}  // namespace

class PoolLinesMadeLater : public LuTest {
 protected:
  void SetUp() override { StoreTest::SetUp(); }  // no lines until asked
  VGA_LU03 *find(const char *name, VGA_NODE *node) {
    const std::string n = E(name, 8);
    VGA_LU_KEY key{U(n), node->name};
    return static_cast<VGA_LU03 *>(ntl_avl_find(&gvga_system->lu_tree, &key));
  }
  // The changes: LUs of two nodes into pools out of name order, the first
  // pool's line expanded and selected, an LU moved to another pool, one
  // taken out and one put back under a new name, an application LU going
  // and coming, a pool created before the others, a node's part of a pool
  // deleted (its LUs to the null pool), a pool deleted.
  void changes() {
    PuSetup s1 = make_pu("n1");
    PuSetup s2 = make_pu("n2");
    add_lu03(s1.pu, "LUC", 3, "POOLB", 0);
    add_lu03(s2.pu, "LUA", 1, "POOLB", 1);
    add_lu03(s1.pu, "LUA", 1, "POOLB", 0);
    add_lu03(s1.pu, "LUB", 2, "POOLB", 0);
    add_lu03(s1.pu, "LUD", 4, nullptr, 0);
    add_lu03(s2.pu, "LUE", 5, "POOLC", 0);
    VGA_VIEWER_ROOT *root = &gvga_system->pool_viewer_root;
    vga_expand_viewer(root, &pool("POOLB")->viewer);
    vga_viewer_select(&pool("POOLB")->viewer, root, 0, 0, 0, 0);
    add_lu03(s2.pu, "LUF", 6, "POOLB", 0);
    // LUB moves to POOLC.
    Entry moved = lu03_entry("LUB", 2, "POOLC", 0);
    vga_insert_vga_lu03(vga_init_vga_lu03(s1.pu, moved.data()), s1.pu);
    // LUC goes; it comes back as LUG.
    vga_delete_vga_lu03(find("LUC", s1.node), 1);
    add_lu03(s1.pu, "LUG", 3, "POOLB", 0);
    vga_update_pool_lu(find("LUA", s2.node), 0);
    vga_update_pool_lu(find("LUA", s2.node), 1);
    add_lu03(s2.pu, "LUH", 7, "POOLA", 0);
    add_lu03(s1.pu, "LUI", 8, "POOLD", 0);
    VGA_SYS_POOL *c = pool("POOLC");
    vga_delete_vga_pool(static_cast<VGA_POOL *>(ntl_avl_find(&c->node_pool_tree, s2.node->name)), 1);
    VGA_SYS_POOL *d = pool("POOLD");
    vga_delete_vga_pool(static_cast<VGA_POOL *>(ntl_avl_find(&d->node_pool_tree, s1.node->name)), 1);
    vga_delete_vga_sys_pool(d, 1);
  }
};

TEST_F(PoolLinesMadeLater, LinesMadeAfterTheChangesAreThoseFiledOneByOne) {
  vga_make_pool_lu_lines();
  changes();
  const std::vector<std::string> throughout = pool_window_lines();
  // The right lines at all: POOLA, POOLB with its LUs by node then name, POOLC with LUB.
  ASSERT_EQ(throughout.size(), 10u);
  auto starts = [](const std::string &line, const std::string &with) { return line.compare(0, with.size(), with) == 0; };
  EXPECT_TRUE(starts(throughout[0], "8 " + E("POOLA", 8) + " under -"));
  EXPECT_TRUE(starts(throughout[1], "23 " + E("LUH", 8) + "@n2 under " + E("POOLA", 8)));
  EXPECT_TRUE(starts(throughout[2], "8 " + E("POOLB", 8) + " under -"));
  EXPECT_NE(throughout[2].find("expanded selected"), std::string::npos);
  EXPECT_TRUE(starts(throughout[3], "23 " + E("LUA", 8) + "@n1 under " + E("POOLB", 8)));
  EXPECT_TRUE(starts(throughout[4], "23 " + E("LUG", 8) + "@n1 under " + E("POOLB", 8)));
  EXPECT_TRUE(starts(throughout[5], "23 " + E("LUA", 8) + "@n2 under " + E("POOLB", 8)));
  EXPECT_TRUE(starts(throughout[6], "23 " + E("LUF", 8) + "@n2 under " + E("POOLB", 8)));
  EXPECT_TRUE(starts(throughout[7], "8 " + E("POOLC", 8) + " under -"));
  EXPECT_TRUE(starts(throughout[8], "23 " + E("LUB", 8) + "@n1 under " + E("POOLC", 8)));
  StoreTest::TearDown();
  StoreTest::SetUp();

  changes();
  for (auto *lu = static_cast<VGA_LU03 *>(AVL_FIRST(gvga_system->lu_tree)); lu;
       lu = static_cast<VGA_LU03 *>(ntl_avl_next(&lu->leaf))) {
    EXPECT_EQ(lu->pool_viewer, nullptr) << "no LU line before the window shows";
  }
  vga_make_pool_lu_lines();
  EXPECT_EQ(pool_window_lines(), throughout);
  // Later changes show at once.
  PuSetup s3 = make_pu("n3");
  VGA_LU03 *late = add_lu03(s3.pu, "LUZ", 9, "POOLA", 0);
  ASSERT_TRUE(pool_listed(late));
  EXPECT_EQ(late->pool_viewer->parent, &pool("POOLA")->viewer);
  vga_make_pool_lu_lines();  // a second call changes nothing
  EXPECT_EQ(lines_of(&gvga_system->pool_viewer_root).size(), throughout.size());  // the lines and LUZ
}

// ---------------------------------------------------------------- LU lines of a node made later
// The LU 0 to 3 lines of a node window's connectivity pane are made when the
// window is first displayed; the same changes made with them filed one by
// one and before they are made give the same lines.
class NodeLuLinesMadeLater : public LuTest {
 protected:
  void SetUp() override { StoreTest::SetUp(); }
  std::map<const void *, std::string> label;
  template <class T>
  T *named(T *record, const std::string &name) {
    label[record] = name;
    return record;
  }
  std::string name_of(const VGA_VIEWER_ITEM *item) {
    if (item == nullptr) return "-";
    auto it = label.find(item->data);
    return it == label.end() ? "?" : it->second;
  }
  std::vector<std::string> pane_lines(VGA_NODE *node) {
    VGA_VIEWER_ROOT *root = &node->connectivity_viewer_root;
    std::vector<std::string> out;
    for (VGA_VIEWER_ITEM *item : lines_of(root)) {
      out.push_back(std::to_string(item->type) + " " + name_of(item) + " under " + name_of(item->parent) + " y " +
                    std::to_string(vga_viewer_ypos(root, item)) + " h " + std::to_string(item->height) +
                    " children " + std::to_string(item->child_count) + (item->expanded ? " expanded" : "") +
                    (item->selected ? " selected" : ""));
    }
    out.push_back("top " + std::to_string(root->top_count) + " selected " + std::to_string(root->select_count));
    return out;
  }
  VGA_LU03 *find(const char *name, VGA_LOCAL_PU *pu) {
    return static_cast<VGA_LU03 *>(ntl_avl_find(&pu->lu_tree, U(E(name, 8))));
  }
  // Two PUs on link stations of two ports; LU 0 to 3s filed out of name
  // order with dependent LU 6.2s among them; the first link station's line
  // expanded and a dependent LU 6.2 selected; an LU deleted and one filed
  // again in its place under a new name; an LU taking a new status (to
  // another pool); an LU 0 to 3 of no pool; the second PU's LUs all deleted
  // but one.
  VGA_NODE *changes() {
    label.clear();
    VGA_NODE *node = named(add_node("n1"), "n1");
    VGA_DLC *dlc = named(add_dlc(node, "DLC"), "DLC");
    VGA_PORT *p1 = named(add_port(dlc, "P1"), "P1");
    VGA_PORT *p2 = named(add_port(dlc, "P2"), "P2");
    VGA_LS *l1 = named(add_ls(p1, "L1", 6), "L1");
    named(add_ls(p2, "L2", 6), "L2");
    VGA_LOCAL_PU *pu1 = named(add_local_pu(node, "PU1", "L1"), "PU1");
    VGA_LOCAL_PU *pu2 = named(add_local_pu(node, "PU2", "L2"), "PU2");
    VGA_VIEWER_ROOT *root = &node->connectivity_viewer_root;
    vga_expand_viewer(root, &l1->viewer);
    named(add_lu03(pu1, "LUD", 4, "POOL1", 0), "LUD");
    named(add_lu03(pu1, "LUB", 2, "POOL1", 1), "LUB");
    named(add_lu62(node, "LUC", "LUC", 3, "PU1"), "LUC");
    named(add_lu03(pu2, "LUF", 2, nullptr, 0), "LUF");
    named(add_lu03(pu1, "LUA", 1, nullptr, 0), "LUA");
    VGA_LU62 *first = named(add_lu62(node, "LU0", "LU0", 9, "PU1"), "LU0");
    named(add_lu03(pu2, "LUX", 5, "POOL2", 0), "LUX");
    named(add_lu03(pu2, "LUY", 6, "POOL2", 0), "LUY");
    vga_viewer_select(&first->viewer, root, 0, 0, 0, 0);
    vga_delete_vga_lu03(find("LUB", pu1), 1);
    named(add_lu03(pu1, "LUE", 2, "POOL1", 0), "LUE");
    Entry moved = lu03_entry("LUD", 4, "POOL2", 1);
    vga_insert_vga_lu03(vga_init_vga_lu03(pu1, moved.data()), pu1);
    vga_delete_vga_lu03(find("LUX", pu2), 1);
    vga_delete_vga_lu03(find("LUY", pu2), 1);
    return node;
  }
};

TEST_F(NodeLuLinesMadeLater, LinesMadeAfterTheChangesAreThoseFiledOneByOne) {
  VGA_NODE *node = changes();
  const std::vector<std::string> throughout = pane_lines(node);
  // The right lines at all: under L1 the PU's LUs in name order, the LU 6.2s among them.
  const std::vector<std::string> names = [&] {
    std::vector<std::string> n;
    for (VGA_VIEWER_ITEM *item : lines_of(&node->connectivity_viewer_root)) n.push_back(name_of(item));
    return n;
  }();
  EXPECT_EQ(names, (std::vector<std::string>{"P1", "L1", "LU0", "LUA", "LUC", "LUD", "LUE", "P2", "L2", "LUF"}));
  EXPECT_NE(throughout[2].find("selected"), std::string::npos) << throughout[2];
  StoreTest::TearDown();
  StoreTest::SetUp();

  lu_lines_at_once = false;
  node = changes();
  for (const char *pu_name : {"PU1", "PU2"}) {
    auto *pu = static_cast<VGA_LOCAL_PU *>(ntl_avl_find(&node->local_pu_tree, U(E(pu_name, 8))));
    ASSERT_NE(pu, nullptr);
    for (void *d = AVL_FIRST(pu->lu_tree); d;) {
      if (static_cast<VGA_DEPLU *>(d)->lu_type != VGA_DEPLU_TYPE_LU03) {
        d = ntl_avl_next(&static_cast<VGA_LU62 *>(d)->pu_leaf);
        continue;
      }
      EXPECT_FALSE(listed(static_cast<VGA_LU03 *>(d)->viewer)) << "no LU 0 to 3 line before the window shows";
      EXPECT_EQ(static_cast<VGA_LU03 *>(d)->viewer.type, VGA_VIEWER_LU03);
      d = ntl_avl_next(&static_cast<VGA_LU03 *>(d)->pu_leaf);
    }
  }
  vga_make_node_lu_lines(node);
  EXPECT_EQ(pane_lines(node), throughout);
  // Later changes show at once.
  auto *pu2 = static_cast<VGA_LOCAL_PU *>(ntl_avl_find(&node->local_pu_tree, U(E("PU2", 8))));
  VGA_LU03 *late = add_lu03(pu2, "LUAA", 7, nullptr, 0);
  ASSERT_TRUE(listed(late->viewer));
  EXPECT_EQ(late->viewer.parent, &pu2->ls_entry->viewer);
  const std::vector<VGA_VIEWER_ITEM *> after = lines_of(&node->connectivity_viewer_root);
  ASSERT_EQ(after.size(), throughout.size());  // the lines and LUAA
  EXPECT_EQ(after[after.size() - 3], &pu2->ls_entry->viewer);
  EXPECT_EQ(after[after.size() - 2], &late->viewer);  // the PU's first LU, above LUF
}
