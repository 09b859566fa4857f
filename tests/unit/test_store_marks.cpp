// Marks and unmarks of the definitions that name an LU being renamed, and
// the name-clash checks, over small stores built from entries written at
// their documented offsets.
#include "tests/unit/store_test.h"

#include <string>
#include <vector>

#include "vga/store/vgadsmrk.h"

namespace {

Entry down_lu_entry(const char *name, unsigned number, const char *pu, const char *host) {
  Entry e(268);
  e.ebc(2, name, 8).u8(240, number).ebc(241, pu, 8).ebc(249, host, 8);
  return e;
}
Entry tn_client_entry(const char *address) {
  Entry e(392);
  e.u16(4, 0).asc(6, address, 256, 0);
  return e;
}
Entry tn_sess_entry(unsigned port, const char *lu, const char *printer) {
  Entry e(212);
  e.u16(50, port).ebc(52, lu, 8).ebc(36, printer, 8);
  return e;
}
Entry tn_assoc_entry(const char *display, const char *printer) {
  Entry e(76);
  e.ebc(4, display, 8).ebc(60, printer, 8);
  return e;
}
Entry rje_entry(const char *name, std::vector<const char *> lus) {
  Entry e(314);
  e.asc(2, name, 4).u16(254, static_cast<unsigned>(lus.size()));
  for (std::size_t i = 0; i < lus.size(); ++i) e.ebc(274 + 8 * i, lus[i], 8);
  return e;
}
// A 3270 session naming an LU, or a 5250 session with a local LU alias and a
// partner alias.
Entry session_3270(const char *name, const char *lu) {
  Entry e(112);
  e.asc(2, name, 8).u8(10, 1).ebc(60, lu, 8).u8(68, 2);
  return e;
}
Entry session_5250(const char *name, const char *local_alias, const char *partner_alias) {
  Entry e(112);
  e.asc(2, name, 8).u8(10, 2).asc(60, local_alias, 8).asc(68, partner_alias, 8);
  return e;
}
Entry extra_data_entry(const char *lu, const char *xd_name) {
  Entry e(82);
  e.ebc(2, lu, 8).asc(68, xd_name, 14);
  return e;
}

struct Box {
  NB_USHORT message;
  std::string help_key;
  std::string name;  // the EBCDIC name argument, as bytes ("" when none)
};
std::vector<Box> g_boxes;
void record_box(VGA_DIALOG_DESC *, NB_USHORT message, const char *help_key, void (*)(NB_ULONG), NB_ULONG,
                const unsigned char *name) {
  g_boxes.push_back(Box{message, help_key, name ? bytes_at(name, 8) : ""});
}

}  // namespace

class MarkTest : public StoreTest {
 protected:
  VGA_STORE_BOX_PROC saved_box = nullptr;
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StoreTest::SetUp());
    saved_box = gvga_store_error_box;
    gvga_store_error_box = record_box;
    g_boxes.clear();
    a = add_node("nodea");
    b = add_node("nodeb");
    pu_a = local_pu(a, "PUA");
    pu_b = local_pu(b, "PUB");
  }
  // A PU on a link station of its own (named after the PU).
  VGA_PORT *port_of(VGA_NODE *node) {
    VGA_DLC *dlc = static_cast<VGA_DLC *>(AVL_FIRST(node->dlc_tree));
    if (dlc == nullptr) return add_port(add_dlc(node, "DLC"), "PORT");
    return static_cast<VGA_PORT *>(AVL_FIRST(dlc->port_tree));
  }
  VGA_LOCAL_PU *local_pu(VGA_NODE *node, const char *name) {
    const std::string ls = std::string("L") + name;
    add_ls(port_of(node), ls.c_str(), 6);
    return add_local_pu(node, name, ls.c_str());
  }
  VGA_DOWN_PU *down_pu(VGA_NODE *node, const char *name) {
    const std::string ls = std::string("L") + name;
    add_ls(port_of(node), ls.c_str(), 0, 0, 1);
    return add_down_pu(node, name, ls.c_str());
  }
  void TearDown() override {
    gvga_store_error_box = saved_box;
    StoreTest::TearDown();
  }
  VGA_DOWN_LU *down_lu(VGA_NODE *node, const char *pu, const char *name, unsigned number, const char *host) {
    VGA_DOWN_PU *dpu = static_cast<VGA_DOWN_PU *>(ntl_avl_find(&node->down_pu_tree, U(E(pu, 8))));
    if (dpu == nullptr) dpu = down_pu(node, pu);
    Entry e = down_lu_entry(name, number, pu, host);
    return vga_insert_vga_down_lu(vga_init_vga_down_lu(dpu, e.data()), dpu);
  }
  VGA_TN_SESS *tn_sess(VGA_NODE *node, const char *address, unsigned port, const char *lu, const char *printer) {
    Entry c = tn_client_entry(address);
    VGA_TN_CLIENT *client = vga_insert_vga_tn_client(vga_init_vga_tn_client(node, c.data()), node);
    Entry s = tn_sess_entry(port, lu, printer);
    return vga_insert_vga_tn_sess(vga_init_vga_tn_sess(client, s.data()), client);
  }
  VGA_TN_ASSOC *tn_assoc(VGA_NODE *node, const char *display, const char *printer) {
    Entry e = tn_assoc_entry(display, printer);
    return vga_insert_vga_tn_assoc(vga_init_vga_tn_assoc(node, e.data()), node);
  }
  VGA_USER_SESSION *session(VGA_USER *user, Entry e) {
    return vga_insert_vga_user_session(vga_init_vga_user_session(user, e.data()), user);
  }
  VGA_NODE *a = nullptr;
  VGA_NODE *b = nullptr;
  VGA_LOCAL_PU *pu_a = nullptr;
  VGA_LOCAL_PU *pu_b = nullptr;
};

// ---------------------------------------------------------------- node-local dependants
// LU "HOST" exists on both nodes; only node A's is being renamed.  The
// dependants of node B name their own node's HOST and must stay unmarked.
TEST_F(MarkTest, NodeLocalMarksFindOnlyTheRenamedLuOfTheirOwnNode) {
  VGA_LU03 *host_a = add_lu03(pu_a, "HOST", 2);
  VGA_LU03 *host_b = add_lu03(pu_b, "HOST", 2);
  ASSERT_NE(host_a, nullptr);
  ASSERT_NE(host_b, nullptr);
  VGA_DOWN_LU *dl_a = down_lu(a, "DPU", "DLA", 1, "HOST");
  VGA_DOWN_LU *dl_a2 = down_lu(a, "DPU", "DLA2", 2, "OTHER");
  VGA_DOWN_LU *dl_b = down_lu(b, "DPU", "DLB", 1, "HOST");
  VGA_TN_SESS *ts_a = tn_sess(a, "client-a", 23, "HOST", "PRN");
  VGA_TN_SESS *ts_b = tn_sess(b, "client-b", 23, "HOST", "HOST");
  VGA_TN_ASSOC *as_a = tn_assoc(a, "HOST", "PRN");
  VGA_TN_ASSOC *as_b = tn_assoc(b, "HOST", "HOST");
  for (int renamed = 0; renamed < 2; ++renamed) {
    SCOPED_TRACE(renamed ? "node B's LU renamed" : "node A's LU renamed");
    VGA_NODE *on = renamed ? b : a;
    VGA_NODE *off = renamed ? a : b;
    host_a->name_change = renamed ? 0 : 1;
    host_b->name_change = renamed ? 1 : 0;
    // Marking the node whose LU is not renamed marks nothing there.
    NB_USHORT d = 9, p = 9, l1 = 0, l2 = 0;
    EXPECT_EQ(vga_mark_dslus(off), 0);
    EXPECT_EQ(vga_mark_tn_assocs(off, &d, &p), 0);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(p, 0);
    EXPECT_EQ(vga_mark_tn_clients(off, &l1, &l2), 0);
    EXPECT_EQ(l1 + l2, 0);
    EXPECT_EQ((renamed ? dl_a : dl_b)->update_mark, 0);
    // The node whose LU is renamed marks its own dependants.
    EXPECT_EQ(vga_mark_dslus(on), 1);
    EXPECT_EQ(vga_mark_tn_assocs(on, &d, &p), 1);
    EXPECT_EQ(vga_mark_tn_clients(on, &l1, &l2), 1);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(l1, 1);
    if (!renamed) {
      EXPECT_EQ(dl_a->update_mark, 1);
      EXPECT_EQ(dl_a2->update_mark, 0);
      EXPECT_EQ(dl_a->parent->mark_count, 1u);
      EXPECT_EQ(dl_b->update_mark, 0);
      EXPECT_EQ(ts_a->lu_mark, 1);
      EXPECT_EQ(ts_a->lu2_mark, 0);
      EXPECT_EQ(ts_a->parent->mark_count, 1);
      EXPECT_EQ(ts_b->lu_mark + ts_b->lu2_mark, 0);
      EXPECT_EQ(as_a->display_mark, 1);
      EXPECT_EQ(as_a->printer_mark, 0);
      EXPECT_EQ(p, 0);
      EXPECT_EQ(as_b->display_mark + as_b->printer_mark, 0);
    } else {
      EXPECT_EQ(dl_b->update_mark, 1);
      EXPECT_EQ(dl_a->update_mark, 0);
      EXPECT_EQ(ts_b->lu_mark, 1);
      EXPECT_EQ(ts_b->lu2_mark, 1);
      EXPECT_EQ(l2, 1);
      EXPECT_EQ(ts_b->parent->mark_count, 1);  // one session, counted once
      EXPECT_EQ(as_b->display_mark, 1);
      EXPECT_EQ(as_b->printer_mark, 1);
      EXPECT_EQ(p, 1);
      EXPECT_EQ(ts_a->lu_mark + ts_a->lu2_mark + as_a->display_mark + as_a->printer_mark, 0);
    }
    // The unmarks clear what the marks set.
    vga_unmark_dslus(on);
    vga_unmark_tn_assocs(on);
    vga_unmark_tn_clients(on);
    for (VGA_DOWN_LU *lu : {dl_a, dl_a2, dl_b}) EXPECT_EQ(lu->update_mark, 0);
    for (VGA_TN_SESS *s : {ts_a, ts_b}) {
      EXPECT_EQ(s->lu_mark + s->lu2_mark, 0);
      EXPECT_EQ(s->parent->mark_count, 0);
    }
    for (VGA_TN_ASSOC *as : {as_a, as_b}) EXPECT_EQ(as->display_mark + as->printer_mark, 0);
    EXPECT_EQ(dl_a->parent->mark_count + dl_b->parent->mark_count, 0u);
  }
}

// ---------------------------------------------------------------- domain-wide dependants
// An LU name held on both nodes: a 3270 session or an RJE workstation naming
// it is marked whichever of the two is renamed.
TEST_F(MarkTest, EmulatorAndRjeMarksExamineEveryLuOfTheName) {
  VGA_LU03 *lu_a = add_lu03(pu_a, "SHARED", 2);
  VGA_LU03 *lu_b = add_lu03(pu_b, "SHARED", 2);
  add_lu03(pu_a, "QUIET", 3);
  VGA_USER *user = add_user("alice", 3);
  VGA_USER_SESSION *s1 = session(user, session_3270("S1", "SHARED"));
  VGA_USER_SESSION *s2 = session(user, session_3270("S2", "QUIET"));
  VGA_USER_SESSION *s5 = session(user, session_5250("S5", "SHARED", "PARTNER"));
  Entry re = rje_entry("RJ01", {"QUIET", "SHARED", "SHARED"});
  VGA_RJE_WKSTN *rje = vga_insert_vga_rje_wkstn(vga_init_vga_rje_wkstn(re.data()));
  ASSERT_NE(rje, nullptr);
  struct Case {
    NB_USHORT a_renamed, b_renamed;
    NB_USHORT marked;
  } cases[] = {{1, 0, 1}, {0, 1, 1}, {1, 1, 1}, {0, 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "renamed on A " << c.a_renamed << ", on B " << c.b_renamed);
    lu_a->name_change = c.a_renamed;
    lu_b->name_change = c.b_renamed;
    EXPECT_EQ(vga_mark_sessions(VGA_MARK_3270, a, nullptr), c.marked);
    EXPECT_EQ(s1->update_mark, c.marked);
    EXPECT_EQ(s2->update_mark, 0);
    EXPECT_EQ(s5->update_mark, 0);  // a 5250 session is not a 3270 session
    EXPECT_EQ(user->marked_3270, c.marked);
    EXPECT_EQ(vga_mark_rje_wkstns(), c.marked);
    EXPECT_EQ(rje->update_marks, c.marked ? 0x06 : 0x00);  // LUs 1 and 2
    vga_unmark_sessions(VGA_MARK_3270);
    vga_unmark_rje_wkstns();
    EXPECT_EQ(s1->update_mark, 0);
    EXPECT_EQ(user->marked_3270, 0);
    EXPECT_EQ(rje->update_marks, 0);
  }
}

TEST_F(MarkTest, FiveTwoFiftySessionsAreMarkedByPartnerAliasOrByRenamedLocalLu) {
  VGA_LU62 *lu62 = add_lu62(a, "LOCAL1", "LALIAS");
  ASSERT_NE(lu62, nullptr);
  VGA_USER *user = add_user("bob", 4);
  VGA_USER_SESSION *exact = session(user, session_5250("E1", "LALIAS", "PARTNER"));
  VGA_USER_SESSION *longer = session(user, session_5250("E2", "OTHER", "PARTNERX"));
  VGA_USER_SESSION *other = session(user, session_5250("E3", "OTHER", "PART"));
  VGA_USER_SESSION *t3270 = session(user, session_3270("T1", "LOCAL1"));
  // By partner alias: all 8 characters must be equal.
  const std::string alias = A("PARTNER", 8);
  EXPECT_EQ(vga_mark_sessions(VGA_MARK_5250, a, U(alias)), 1);
  EXPECT_EQ(exact->update_mark, 1);
  EXPECT_EQ(longer->update_mark, 0);
  EXPECT_EQ(other->update_mark, 0);
  EXPECT_EQ(t3270->update_mark, 0);
  EXPECT_EQ(user->marked_5250, 1);
  vga_unmark_sessions(VGA_MARK_5250);
  EXPECT_EQ(exact->update_mark, 0);
  // By local LU alias: only while the local LU 6.2 is being renamed.
  EXPECT_EQ(vga_mark_sessions(VGA_MARK_5250, a, nullptr), 0);
  lu62->name_change = 1;
  EXPECT_EQ(vga_mark_sessions(VGA_MARK_5250, a, nullptr), 1);
  EXPECT_EQ(exact->update_mark, 1);
  EXPECT_EQ(longer->update_mark + other->update_mark, 0);
  // The alias belongs to node A: node B has no such LU.
  EXPECT_EQ(vga_mark_sessions(VGA_MARK_5250, b, nullptr), 0);
  EXPECT_EQ(exact->update_mark, 0);
  vga_unmark_sessions(3);  // no such type: nothing changes
  vga_unmark_sessions(VGA_MARK_5250);
}

// ---------------------------------------------------------------- name clashes
TEST_F(MarkTest, LuNameClashGivesTheFirstUseFound) {
  add_lu03(pu_a, "LU03A", 2);
  add_lu62(a, "DEP62", "DEPAL", 5, "PUA");
  down_lu(a, "DPU", "DSLU", 1, "HOST");
  add_lu62(a, "IND62", "INDAL");
  add_lu62(b, "IND62B", "INDB");
  add_lu03(pu_b, "LUB", 2);
  add_lu03(pu_b, "BOTH", 3);
  ASSERT_NE(vga_insert_vga_sys_pool(vga_init_vga_sys_pool(U(E("POOLX", 8)))), nullptr);
  ASSERT_NE(vga_insert_vga_sys_pool(vga_init_vga_sys_pool(U(E("BOTH", 8)))), nullptr);
  struct Case {
    const char *name;
    VGA_NODE *node;  // null: every node
    NB_USHORT result;
  } cases[] = {
      {"LU03A", a, VGA_CLASH_LOCAL_PU_LU},  {"DEP62", a, VGA_CLASH_LOCAL_PU_LU}, {"DSLU", a, VGA_CLASH_DOWN_LU},
      {"IND62", a, VGA_CLASH_LU62},         {"POOLX", a, VGA_CLASH_POOL},        {"LUB", a, VGA_CLASH_DOMAIN_LU},
      {"LUB", b, VGA_CLASH_LOCAL_PU_LU},    {"FREE", a, VGA_CLASH_NONE},         {"FREE", nullptr, VGA_CLASH_NONE},
      // With no node, the LU 6.2 of the second node is found although the
      // first node has the name free.
      {"IND62B", nullptr, VGA_CLASH_LU62},  {"IND62B", a, VGA_CLASH_NONE},
      // A pool and an LU of another node: pools come first.
      {"BOTH", a, VGA_CLASH_POOL},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    void *found = nullptr;
    EXPECT_EQ(vga_check_lu_name_clash(U(E(c.name, 8)), c.node, &found), c.result);
    if (c.result == VGA_CLASH_NONE) {
      EXPECT_EQ(found, nullptr);
    } else {
      ASSERT_NE(found, nullptr);
    }
    EXPECT_EQ(vga_check_lu_name_clash(U(E(c.name, 8)), c.node, nullptr), c.result);
  }
  // The record found is the one holding the name.
  void *found = nullptr;
  vga_check_lu_name_clash(U(E("IND62B", 8)), nullptr, &found);
  EXPECT_EQ(static_cast<VGA_LU62 *>(found)->parent, b);
  vga_check_lu_name_clash(U(E("LUB", 8)), a, &found);
  EXPECT_EQ(vga_lu03_node(static_cast<VGA_LU03 *>(found)), b);
}

TEST_F(MarkTest, ExtraDataNameOnlyCountsWhileTheReleaseFlagIsSet) {
  VGA_LU03 *lu = add_lu03(pu_a, "LUXD", 2);
  Entry xd = extra_data_entry("LUXD", "XDNAME");
  vga_insert_lu03_extra_data(vga_init_extra_data(xd.data()), a);
  ASSERT_NE(lu->extra_data, nullptr);
  EXPECT_EQ(vga_check_lu_name_clash(U(E("XDNAME", 8)), a, nullptr), VGA_CLASH_NONE);
  const NB_USHORT saved = gvga_corvel;
  gvga_corvel = 1;
  void *found = nullptr;
  EXPECT_EQ(vga_check_lu_name_clash(U(E("XDNAME", 8)), a, &found), VGA_CLASH_EXTRA_DATA);
  EXPECT_EQ(found, lu);
  gvga_corvel = saved;
}

TEST_F(MarkTest, PartnerClashNeedsDirectoryDataOrADefinition) {
  VGA_REM_SYS *sys = add_rem_sys(a, "NETB.REMCP", 1);
  ASSERT_NE(sys, nullptr);
  struct P {
    const char *name;
    NB_USHORT type, location, defn;
  } partners[] = {{"NETB.KNOWN", 243, 1, 0}, {"NETB.DEFINED", 243, 0, 1}, {"NETB.SESSONLY", 243, 0, 0},
                  {"NETB.WILD*", 4096, 0, 1}};
  Entry defn = plu_defn(0);
  for (const P &p : partners) {
    VGA_REM_PLU *plu =
        vga_init_vga_rem_plu(U(E(p.name, 17)), p.type, p.location, p.defn, p.defn ? defn.data() : nullptr, nullptr);
    // A defined partner is filed under the placeholder system of the network.
    ASSERT_NE(vga_insert_vga_rem_plu(plu, p.defn ? nullptr : sys, a), nullptr);
  }
  struct Case {
    const char *name;
    NB_USHORT check_type, type;
    bool found;
  } cases[] = {
      {"NETB.KNOWN", 0, 0, true},       {"NETB.DEFINED", 0, 0, true},   {"NETB.SESSONLY", 0, 0, false},
      {"NETB.WILD*", 0, 0, true},       {"NETB.WILD*", 1, 243, false},  {"NETB.WILD*", 1, 4096, true},
      {"NETB.KNOWN", 1, 4096, false},   {"NETB.NOBODY", 0, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    VGA_REM_PLU *plu = vga_check_fq_name_plu_clash(U(E(c.name, 17)), a, c.check_type, c.type);
    EXPECT_EQ(plu != nullptr, c.found);
    if (plu) {
      EXPECT_EQ(bytes_at(plu->name, 17), E(c.name, 17));
    }
  }
  EXPECT_EQ(vga_check_fq_name_plu_clash(U(E("NETB.KNOWN", 17)), b, 0, 0), nullptr);
}

TEST_F(MarkTest, LocalClashLooksOnlyInTheNodesOwnNetwork) {
  VGA_LU62 *lu = add_lu62(a, "MYLU", "MYALIAS");
  struct Case {
    const char *name;
    bool found;
  } cases[] = {{"NETA.MYLU", true}, {"NETB.MYLU", false}, {"NETA.OTHER", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(vga_check_fq_name_local_clash(U(E(c.name, 17)), a), c.found ? lu : nullptr);
  }
}

TEST_F(MarkTest, ExtraDataNameClashes) {
  VGA_LU03 *with_xd = add_lu03(pu_a, "LUONE", 2);
  Entry xd = extra_data_entry("LUONE", "PRINTERS-EAST");
  vga_insert_lu03_extra_data(vga_init_extra_data(xd.data()), a);
  VGA_LU03 *plain = add_lu03(pu_a, "SHORT", 3);
  VGA_LU03 *plain2 = add_lu03(pu_a, "SHORT2", 4);
  add_lu03(pu_b, "ELSEWHER", 2);
  ASSERT_NE(plain2, nullptr);
  struct Case {
    const char *name;
    const VGA_LU03 *self;
    NB_USHORT result;
    std::vector<std::string> reported;  // LU names in the boxes
  } cases[] = {
      {"", nullptr, 1, {}},
      {"PRINTERS-EAST", nullptr, 0, {E("LUONE", 8)}},
      {"PRINTERS-EAST", with_xd, 1, {}},           // the LU being edited is passed over
      {"SHORT", nullptr, 0, {E("SHORT", 8)}},      // an LU name without extra data
      {"SHORT", plain, 1, {}},
      {"ELSEWHER", nullptr, 1, {}},                // another node's LU
      {"LUONE", nullptr, 1, {}},                   // an LU with extra data is compared by its extra-data name
      {"PRINTERS-WEST", nullptr, 1, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    g_boxes.clear();
    EXPECT_EQ(vga_check_lu_xd_name_clash(c.name, c.self, a, nullptr), c.result);
    std::vector<std::string> reported;
    for (const Box &box : g_boxes) {
      EXPECT_EQ(box.message, 275);
      EXPECT_EQ(box.help_key, "lu32a");
      reported.push_back(box.name);
    }
    EXPECT_EQ(reported, c.reported);
  }
}

TEST_F(MarkTest, ExtraDataNameClashWithSeveralLuNamesReportsEach) {
  // A clash with an LU name is reported and the walk goes on; a clash with
  // an extra-data name after it is reported too and ends the walk.
  add_lu03(pu_a, "AAA", 2);
  VGA_LOCAL_PU *pu_a2 = local_pu(a, "PUA2");
  VGA_LU03 *second = add_lu03(pu_a2, "ZZZ", 2);
  Entry xd = extra_data_entry("ZZZ", "AAA");
  vga_insert_lu03_extra_data(vga_init_extra_data(xd.data()), a);
  ASSERT_NE(second->extra_data, nullptr);
  g_boxes.clear();
  EXPECT_EQ(vga_check_lu_xd_name_clash("AAA", nullptr, a, nullptr), 0);
  ASSERT_EQ(g_boxes.size(), 2u);
  EXPECT_EQ(g_boxes[0].name, E("AAA", 8));
  EXPECT_EQ(g_boxes[1].name, E("ZZZ", 8));
}

TEST_F(MarkTest, RangeClashFormsEachNameOfTheRange) {
  add_lu03(pu_a, "LU002", 2);
  VGA_LU03 *hex = add_lu03(pu_a, "HEXLU", 3);
  Entry xd = extra_data_entry("HEXLU", "RNG0B");
  vga_insert_lu03_extra_data(vga_init_extra_data(xd.data()), a);
  VGA_LU03 *xd_dec = add_lu03(pu_a, "DECLU", 4);
  Entry xd2 = extra_data_entry("DECLU", "LONGBASENAM007");
  vga_insert_lu03_extra_data(vga_init_extra_data(xd2.data()), a);
  VGA_LU03 *xd_hex = add_lu03(pu_a, "HEXLONG", 6);
  Entry xd3 = extra_data_entry("HEXLONG", "LONGBASENAME07");
  vga_insert_lu03_extra_data(vga_init_extra_data(xd3.data()), a);
  ASSERT_NE(hex->extra_data, nullptr);
  ASSERT_NE(xd_dec->extra_data, nullptr);
  ASSERT_NE(xd_hex->extra_data, nullptr);
  struct Case {
    const char *base;
    NB_LONG first, last;
    NB_USHORT decimal;
    NB_USHORT result;
    std::string reported;
  } cases[] = {
      {"LU", 1, 3, 1, 0, E("LU002", 8)},     // LU001, LU002, LU003 against the LU names
      {"LU", 3, 9, 1, 1, ""},
      {"LU", 3, 1, 1, 1, ""},                // first above last
      {"", 1, 3, 1, 1, ""},
      {"RNG", 10, 12, 0, 0, E("HEXLU", 8)},  // RNG0A, RNG0B (hexadecimal, upper case)
      {"RNG", 10, 12, 1, 1, ""},             // RNG010 .. RNG012
      {"LONGBASENAMEXYZ", 7, 7, 1, 0, E("DECLU", 8)},  // cut to 11 characters
      {"LONGBASENAMEXYZ", 7, 7, 0, 0, E("HEXLONG", 8)},  // hexadecimal: cut to 12, LONGBASENAME07
      {"LONGBA", 2, 2, 1, 1, ""},            // LONGBA002: too long for an LU name
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.base << " " << c.first << "-" << c.last);
    g_boxes.clear();
    EXPECT_EQ(vga_check_lu_range_xd_clash(c.base, c.first, c.last, a, nullptr, c.decimal), c.result);
    if (c.reported.empty()) {
      EXPECT_TRUE(g_boxes.empty());
    } else {
      ASSERT_EQ(g_boxes.size(), 1u);
      EXPECT_EQ(g_boxes[0].name, c.reported);
      EXPECT_EQ(g_boxes[0].message, 275);
    }
  }
  // A base of six characters still fits LU names in hexadecimal.
  add_lu03(pu_a, "SIXCHR0F", 5);
  g_boxes.clear();
  EXPECT_EQ(vga_check_lu_range_xd_clash("SIXCHR", 15, 15, a, nullptr, 0), 0);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].name, E("SIXCHR0F", 8));
}

TEST_F(MarkTest, AccessListIsUnusedUntilATpOrLocalLuNamesIt) {
  Entry le(92);
  le.asc(2, "PAYROLL", 14);
  VGA_ACCESS_LIST *list = vga_insert_vga_access_list(vga_init_vga_access_list(a, le.data()), a);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(vga_access_list_unused(a, nullptr), 1);
  EXPECT_EQ(vga_access_list_unused(a, list), 1);
  // A TP of another list, and a local LU naming it on another node.
  Entry tp_other(258);
  tp_other.ebc(2, "TPOTHER", 64).asc(98, "PAYROLL2", 14);
  ASSERT_NE(vga_insert_vga_tp_def(vga_init_vga_tp_def(a, tp_other.data()), a), nullptr);
  Entry lu_b = lu62_entry("LUB62", "LUB62");
  lu_b.asc(45, "PAYROLL", 14);
  ASSERT_NE(vga_insert_vga_lu62(vga_init_vga_lu62(b, lu_b.data()), b), nullptr);
  EXPECT_EQ(vga_access_list_unused(a, list), 1);
  // A TP definition of node A naming it.
  Entry tp(258);
  tp.ebc(2, "TPUSER", 64).asc(98, "PAYROLL", 14);
  VGA_TP_DEF *def = vga_insert_vga_tp_def(vga_init_vga_tp_def(a, tp.data()), a);
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(vga_access_list_unused(a, list), 0);
  vga_delete_vga_tp_def(def, 0);
  EXPECT_EQ(vga_access_list_unused(a, list), 1);
  // A local LU 6.2 of node A naming it.
  Entry lu_a = lu62_entry("LUA62", "LUA62");
  lu_a.asc(45, "PAYROLL", 14);
  ASSERT_NE(vga_insert_vga_lu62(vga_init_vga_lu62(a, lu_a.data()), a), nullptr);
  EXPECT_EQ(vga_access_list_unused(a, list), 0);
}
