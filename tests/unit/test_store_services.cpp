// Service, security, user, TN server and Mistra records.
#include "tests/unit/store_test.h"

#include "vga/frame/vgafrmx.h"

namespace {
// Checks a deletion through the handle, because the record's own memory can't be read once it is
// freed. Callers therefore copy corr out of the record before the call that may free it.
bool gone(NBA_HANDLE h) { return nba_validate_handle(h) == nullptr; }

// The byte at offset 200 is a marker. Two entries with the same name differ only there, so a test
// can tell whose data the surviving record holds.
Entry tp_def_entry(const char *name, unsigned byte = 0) {
  Entry e(258);
  e.ebc(2, name, 64).u8(200, byte);
  return e;
}

// The entry has a fixed part of 260 bytes followed by ltv data bytes, with their count at 258. The
// data runs 0xA0, 0xA1 and so on, so the last byte shows whether the whole tail was copied: with
// ltv 30 it sits at 289 and holds 0xA0 + 29.
Entry tp_load_entry(const char *name, const char *alias, unsigned ltv, unsigned byte = 0) {
  Entry e(260 + ltv);
  e.ebc(2, name, 64).asc(66, alias, 8).u16(258, ltv).u8(100, byte);
  for (unsigned i = 0; i < ltv; ++i) e.u8(260 + i, 0xA0 + i);
  return e;
}

// The profile count is stored as given, even above 10, while all ten name slots are filled
// whatever the count says. With a count of 2 and "OLD", the slots still hold OLD0 to OLD9, so only
// the count tells which of them are in use.
Entry clsec_entry(const char *user_id, unsigned profiles, const char *first_profile, const char *password) {
  Entry e(174);
  e.ebc(2, user_id, 10).u16(60, profiles).asc(64, password, 10);
  for (unsigned i = 0; i < 10; ++i) {
    // Ten characters fill one slot and the eleventh byte is the terminator. A longer prefix would
    // be cut by snprintf and lose its digit.
    char name[11];
    std::snprintf(name, sizeof name, "%s%u", first_profile, i);
    e.asc(74 + i * 10, name, 10);
  }
  return e;
}

// The 77 at offset 324 stands where the client's session count is kept. It lets a test see that
// insertion does not take this count over from the entry.
Entry tn_client_entry(const char *address, unsigned default_flag = 0) {
  Entry e(392);
  e.u16(4, default_flag).asc(6, address, 256, 0).u32(324, 77);
  return e;
}

Entry tn_sess_entry(unsigned number, unsigned byte = 0) {
  Entry e(212);
  e.u16(50, number).ebc(52, "TNLU", 8).u8(100, byte);
  return e;
}

// The two 17-byte names adjoin, the local one at 9 to 25 and the partner from 26. The byte at 100
// is a marker that belongs to neither name nor to the number.
Entry mistra_entry(std::uint32_t number, const char *local, const char *partner, unsigned byte = 0) {
  Entry e(124);
  e.u32(4, number).ebc(9, local, 17).ebc(26, partner, 17).u8(100, byte);
  return e;
}

// A user status dialog the store can reach through its list.
struct FakeStatusDialog {
  VGA_DIALOG_DESC desc{};
  VGA_USTAD_LIST list{};
  FakeStatusDialog() {
    // The tree and the viewer root have to be initialized before the title is created in that
    // root. Registration comes last, so that the list is complete once it can be reached through
    // desc.
    ntl_avl_init_tree(&list.status_tree, vga_compare_user_status);
    vga_viewer_init_root(&list.viewer_root);
    ntl_avl_init_node(&list.title.leaf, &list.title, &list.title.y_offset);
    vga_create_viewer(&list.viewer_root, &list.title, VGA_VIEWER_USER_STATUS_TITLE, nullptr, nullptr, nullptr);
    // Both addresses point into this object, so it has to stay in place while a user refers to it.
    // The tests keep it as a local variable and never copy it.
    test_register_status_list(&desc, &list);
  }
  // The title goes first, because deleting it still needs the viewer root it was created in.
  ~FakeStatusDialog() {
    vga_delete_viewer(&list.viewer_root, &list.title, 0);
    vga_viewer_destroy_root(&list.viewer_root);
  }
};
}  // namespace

class ServiceTest : public StoreTest {
 protected:
  VGA_NODE *node = nullptr;
  void SetUp() override {
    // A fatal failure inside the base SetUp only returns from that function. The macro makes this
    // one stop too, before add_node works on a store that was not set up.
    ASSERT_NO_FATAL_FAILURE(StoreTest::SetUp());
    node = add_node("n1");
  }
};

// ---------------------------------------------------------------- TP definitions and load information
TEST_F(ServiceTest, TpDefinitionsWidenAndNarrowTheNameColumn) {
  // The node keeps one column width for the longest name among its TP definitions and
  // load-information entries. Through this test it goes 8, 15, 15 while names are added, then 15,
  // 10 and 8 as they are deleted.
  VGA_TP_DEF *mid = vga_insert_vga_tp_def(vga_init_vga_tp_def(node, tp_def_entry("TPMIDDLE").data()), node);
  ASSERT_NE(mid, nullptr);
  EXPECT_EQ(mid->hex_name, 0);
  EXPECT_EQ(mid->name_width, 8);
  EXPECT_EQ(node->tp_name_width, 8);
  EXPECT_EQ(ntl_avl_find(&node->tp_def_tree, U(E("TPMIDDLE", 64))), mid);
  VGA_TP_DEF *wide = vga_insert_vga_tp_def(vga_init_vga_tp_def(node, tp_def_entry("AVERYLONGTPNAME").data()), node);
  EXPECT_EQ(node->tp_name_width, 15);
  VGA_TP_DEF *narrow = vga_insert_vga_tp_def(vga_init_vga_tp_def(node, tp_def_entry("TP").data()), node);
  EXPECT_EQ(node->tp_name_width, 15);
  // The lines follow the names and not the order of insertion: AVERYLONGTPNAME, TP, TPMIDDLE. A
  // name that is the beginning of another comes before it.
  EXPECT_EQ(lines_of(&node->tp_def_viewer_root),
            (std::vector<VGA_VIEWER_ITEM *>{&wide->viewer, &narrow->viewer, &mid->viewer}));
  // A load-information entry counts for the same column.
  VGA_TP_LOAD_INFO *load =
      vga_insert_vga_tp_load_info(vga_init_vga_tp_load_info(node, tp_load_entry("LOADNAME12", "ALIAS", 0).data()), node);
  ASSERT_NE(load, nullptr);

  // A second definition of TP updates the record already in the tree. The insert returns that
  // record and frees the one passed in, so the caller must go on with the returned pointer.
  Entry redo = tp_def_entry("TP", 5);
  VGA_TP_DEF *dup = vga_init_vga_tp_def(node, redo.data());
  const NBA_HANDLE dup_corr = dup->corr;
  EXPECT_EQ(vga_insert_vga_tp_def(dup, node), narrow);
  EXPECT_TRUE(gone(dup_corr));
  EXPECT_EQ(narrow->vcb[200], 5);

  vga_delete_vga_tp_def(narrow, 1);  // not the widest: nothing changes
  EXPECT_EQ(node->tp_name_width, 15);
  const NBA_HANDLE corr = wide->corr;
  vga_delete_vga_tp_def(wide, 1);
  EXPECT_TRUE(gone(corr));
  EXPECT_EQ(node->tp_name_width, 10);  // the load-information entry is now the widest
  vga_delete_vga_tp_load_info(load, 1);
  EXPECT_EQ(node->tp_name_width, 8);
}

TEST_F(ServiceTest, TpLoadInformationKeepsItsWholeEntryAndItsKeyOnARedefinition) {
  Entry e = tp_load_entry("TPA", "ALIAS1", 12, 1);
  VGA_TP_LOAD_INFO *tp = vga_init_vga_tp_load_info(node, e.data());
  ASSERT_NE(tp, nullptr);
  // 260 fixed bytes plus 12 data bytes make 272. The record has to hold a block of the entry's own
  // length, as no fixed size would suit each entry.
  EXPECT_EQ(tp->vcb_size, 272u);
  EXPECT_EQ(bytes_at(tp->vcb, 272), bytes_at(e.data(), 272));
  ASSERT_EQ(vga_insert_vga_tp_load_info(tp, node), tp);
  // The same TP under another alias is another entry.
  VGA_TP_LOAD_INFO *other =
      vga_insert_vga_tp_load_info(vga_init_vga_tp_load_info(node, tp_load_entry("TPA", "ALIAS2", 0).data()), node);
  ASSERT_NE(other, tp);
  // This key has no data bytes, while the stored entry has 12. Finding it shows that only the name
  // and the alias count for the lookup, and the length and the data do not.
  Entry key = tp_load_entry("TPA", "ALIAS1", 0);
  EXPECT_EQ(ntl_avl_find(&node->tp_load_tree, key.data()), tp);

  // The new entry needs 260 + 30 = 290 bytes and does not fit the 272-byte block already held. The
  // record in the tree therefore takes over the block of the duplicate instead of copying into its
  // own.
  Entry redo = tp_load_entry("TPA", "ALIAS1", 30, 2);
  VGA_TP_LOAD_INFO *dup = vga_init_vga_tp_load_info(node, redo.data());
  // Both values are read before the insert, which frees dup but leaves its block in use by tp.
  unsigned char *new_block = dup->vcb;
  const NBA_HANDLE dup_corr = dup->corr;
  EXPECT_EQ(vga_insert_vga_tp_load_info(dup, node), tp);
  EXPECT_TRUE(gone(dup_corr));
  EXPECT_EQ(tp->vcb, new_block);
  EXPECT_EQ(tp->leaf.key, new_block);  // the tree reads the key from the block it holds
  EXPECT_EQ(tp->vcb_size, 290u);
  EXPECT_EQ(tp->vcb[289], 0xA0 + 29);
  EXPECT_EQ(ntl_avl_find(&node->tp_load_tree, key.data()), tp);
  // Further entries still find their places (the old block is gone).
  VGA_TP_LOAD_INFO *third =
      vga_insert_vga_tp_load_info(vga_init_vga_tp_load_info(node, tp_load_entry("TPB", "ALIAS1", 0).data()), node);
  // The name is compared first and the alias second, so both TPA entries come before TPB although
  // TPB shares ALIAS1 with the first.
  EXPECT_EQ(records_of<VGA_TP_LOAD_INFO>(node->tp_load_tree), (std::vector<VGA_TP_LOAD_INFO *>{tp, other, third}));

  const NBA_HANDLE corr = tp->corr;
  vga_delete_vga_tp_load_info(tp, 1);
  EXPECT_TRUE(gone(corr));
  EXPECT_EQ(count_of(node->tp_load_tree), 2u);
}

TEST_F(ServiceTest, TpLoadInformationShorterThanItsPartsIsRefused) {
  struct Case {
    const char *what;
    std::size_t have;
    unsigned ltv;
  } cases[] = {{"shorter than the fixed part", 200, 0},
               {"shorter than its LTV data", 270, 20},
               {"a length of 0", 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Exactly the bytes the entry claims, so that a copy past them would be
    // caught by the address sanitizer.
    std::vector<unsigned char> buffer(c.have < 260 ? 260 : c.have, 0);
    // The length occupies the first two bytes, low byte first: 270 is 0x010E, stored as 0x0E and
    // 0x01. The buffer has at least 260 bytes whatever length is claimed, so the data length at
    // 258 can be written and read in each case.
    buffer[0] = static_cast<unsigned char>(c.have & 0xFF);
    buffer[1] = static_cast<unsigned char>(c.have >> 8);
    // One byte is enough for the lengths used here, 0 and 20. In the second case the entry claims
    // 270 bytes but needs 260 + 20 = 280.
    buffer[258] = static_cast<unsigned char>(c.ltv);
    // The handle count is compared around the call, so a refused entry must not leave a record
    // registered behind it.
    const NB_ULONG handles = nba_handle_count();
    EXPECT_EQ(vga_init_vga_tp_load_info(node, buffer.data()), nullptr);
    EXPECT_EQ(nba_handle_count(), handles);
    // Each round expects exactly one assertion, so the records of the round before must have been
    // taken out by then.
    EXPECT_EQ(assertion_texts(take_records()),
              std::vector<std::string>{"vcb->overlay_size >= sizeof(TP_LOAD_INFO) + vcb->def_data.ltv_length"});
  }
}

// ---------------------------------------------------------------- domain-wide lists
TEST_F(ServiceTest, CpicSideInformationIsFiledByItsName) {
  Entry e(212);
  e.asc(2, "SYMDEST", 8).u8(100, 1);
  VGA_CPIC *cpic = vga_insert_vga_cpic(vga_init_vga_cpic(e.data()));
  ASSERT_NE(cpic, nullptr);
  EXPECT_EQ(ntl_avl_find(&gvga_system->cpic_tree, A("SYMDEST", 8).c_str()), cpic);
  // Names are matched byte for byte, so the lower-case spelling finds nothing.
  EXPECT_EQ(ntl_avl_find(&gvga_system->cpic_tree, A("symdest", 8).c_str()), nullptr);
  EXPECT_EQ(lines_of(&gvga_system->cpic_viewer_root), std::vector<VGA_VIEWER_ITEM *>{&cpic->viewer});
  Entry r(212);
  r.asc(2, "SYMDEST", 8).u8(100, 2);
  // CPI-C entries belong to the whole domain: init and insert take no node, and the tree and the
  // viewer root are those of gvga_system.
  VGA_CPIC *dup = vga_init_vga_cpic(r.data());
  const NBA_HANDLE dup_corr = dup->corr;
  EXPECT_EQ(vga_insert_vga_cpic(dup), cpic);
  EXPECT_TRUE(gone(dup_corr));
  EXPECT_EQ(cpic->vcb[100], 2);
  const NBA_HANDLE corr = cpic->corr;
  vga_delete_vga_cpic(cpic, 1);
  EXPECT_TRUE(gone(corr));
  EXPECT_TRUE(lines_of(&gvga_system->cpic_viewer_root).empty());
}

TEST_F(ServiceTest, RjeWorkstationNamesAtMostFiveLus) {
  for (unsigned count : {0u, 3u, 5u, 6u, 65535u}) {
    SCOPED_TRACE(count);
    Entry e(314);
    e.asc(2, "RJ01", 4).u16(254, count);
    VGA_RJE_WKSTN *rje = vga_insert_vga_rje_wkstn(vga_init_vga_rje_wkstn(e.data()));
    ASSERT_NE(rje, nullptr);
    // The entry may claim any 16-bit count, but the function gives at most 5: 3 stays 3, while 6
    // and 65535 both give 5. Loops over the LUs have to use this function and not the raw field.
    EXPECT_EQ(vga_rje_lu_count(rje), count > 5 ? 5 : count);
    EXPECT_EQ(ntl_avl_find(&gvga_system->rje_tree, "RJ01"), rje);
    Entry r(314);
    r.asc(2, "RJ01", 4).u16(254, 1).u8(300, 9);
    VGA_RJE_WKSTN *dup = vga_init_vga_rje_wkstn(r.data());
    const NBA_HANDLE dup_corr = dup->corr;
    EXPECT_EQ(vga_insert_vga_rje_wkstn(dup), rje);
    EXPECT_TRUE(gone(dup_corr));
    EXPECT_EQ(rje->vcb[300], 9);
    // The workstation is deleted in each round. Otherwise the next RJ01 would update this record
    // instead of creating one from its own count.
    const NBA_HANDLE corr = rje->corr;
    vga_delete_vga_rje_wkstn(rje, 1);
    EXPECT_TRUE(gone(corr));
  }
}

TEST_F(ServiceTest, EmulatorUserLoadedTwiceAddsItsSessionCounts) {
  Entry e = user_entry("alice", 3);
  e.u8(50, 1);
  VGA_USER *user = vga_insert_vga_user(vga_init_vga_user(e.data()));
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(ntl_avl_find(&gvga_system->user_tree, A("alice", 32).c_str()), user);
  EXPECT_EQ(lines_of(&gvga_system->user_viewer_root), std::vector<VGA_VIEWER_ITEM *>{&user->viewer});
  Entry s(112);
  s.asc(2, "SESS1", 8).u8(10, 1).ebc(60, "LU1", 8);
  // A session hangs below its user in two ways, in the user's session tree and as a child of the
  // user's viewer line. Adding it leaves the count at offset 104 alone, as the sum 3 + 3 further
  // down shows.
  VGA_USER_SESSION *sess = vga_insert_vga_user_session(vga_init_vga_user_session(user, s.data()), user);
  ASSERT_NE(sess, nullptr);
  EXPECT_EQ(ntl_avl_find(&user->session_tree, A("SESS1", 8).c_str()), sess);
  EXPECT_EQ(sess->viewer.parent, &user->viewer);
  Entry s2(112);
  s2.asc(2, "SESS1", 8).u8(10, 2);
  VGA_USER_SESSION *sdup = vga_init_vga_user_session(user, s2.data());
  const NBA_HANDLE sdup_corr = sdup->corr;
  EXPECT_EQ(vga_insert_vga_user_session(sdup, user), sess);
  EXPECT_TRUE(gone(sdup_corr));
  EXPECT_EQ(sess->vcb[10], 2);

  // The second load places one marker on each side of offset 44, at 40 and at 50. Only the later
  // one may reach the stored user, and the session count is added up instead of being overwritten.
  Entry again = user_entry("alice", 3);
  again.u8(50, 2).u8(40, 9);
  VGA_USER *dup = vga_init_vga_user(again.data());
  const NBA_HANDLE dup_corr = dup->corr;
  EXPECT_EQ(vga_insert_vga_user(dup), user);
  EXPECT_TRUE(gone(dup_corr));
  EXPECT_EQ(user->vcb[104], 6);  // 3 + 3
  EXPECT_EQ(user->vcb[50], 2);
  EXPECT_EQ(user->vcb[40], 0);   // bytes before 44 stay

  const NBA_HANDLE sess_corr = sess->corr;
  vga_delete_vga_user_session(sess, 1);
  EXPECT_TRUE(gone(sess_corr));
  // Deleting a session takes one off the user's count, here from 6 to 5.
  EXPECT_EQ(user->vcb[104], 5);
  const NBA_HANDLE corr = user->corr;
  vga_delete_vga_user(user, 1);
  EXPECT_TRUE(gone(corr));
  EXPECT_EQ(gvga_system->user_tree.root, nullptr);
}

TEST_F(ServiceTest, EmulatorUserOfAnLuIsFoundByEitherNameOrTheDefault) {
  VGA_USER *named = add_user("named");
  VGA_USER *second = add_user("second");
  struct Case {
    const char *first, *second_name;
    bool with_default;
    VGA_USER *expected;  // null: the default user or none
  } cases[] = {
      {"named", "second", false, named}, {"nobody", "second", false, second},
      {"nobody", "nobody", false, nullptr}, {"nobody", "nobody", true, nullptr},
      {"NAMED", "", false, nullptr},  // the case counts
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.first) + "/" + c.second_name + (c.with_default ? "/default" : ""));
    VGA_USER *dflt = c.with_default ? add_user("<DEFAULT>") : nullptr;
    // The block starts directly with the first name and has the second at 176. These are the
    // distances inside an LU entry, where the user names stand at 136 and 136 + 176 = 312, the
    // offset that the LU helper below fills.
    Entry names(208, false);
    names.asc(0, c.first, 32).asc(176, c.second_name, 32);
    // The first name is tried before the second, so with both users present the first one wins.
    // Where neither matches, dflt is expected, which is itself null when the case has no default
    // user.
    EXPECT_EQ(vga_get_emulator_user(names.data()), c.expected ? c.expected : dflt);
    // The default user must be gone before the next case, which may expect to find none.
    if (dflt) vga_delete_vga_user(dflt, 0);
  }
}

// ---------------------------------------------------------------- LUs and their users
class UserLuTest : public ServiceTest {
 protected:
  VGA_LOCAL_PU *pu = nullptr;
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ServiceTest::SetUp());
    // The chain is built from the top down, since each step needs the one before: the port its
    // DLC, the link station its port, and the PU names the link station LS1.
    add_ls(add_port(add_dlc(node, "DLC"), "PORT"), "LS1", 6);
    pu = add_local_pu(node, "PU1", "LS1");
  }
  // An LU takes part in user bookkeeping with the default type 3 and an rje of 0. A test changes
  // one of these to get an LU that is left out.
  VGA_LU03 *lu(const char *name, unsigned number, const char *user, const char *user2 = "", unsigned rje = 0,
               unsigned type = 3) {
    Entry e = lu03_entry(name, number, nullptr, 1, user, type);
    e.asc(312, user2, 32).u8(300, rje);
    return vga_insert_vga_lu03(vga_init_vga_lu03(pu, e.data()), pu);
  }
};

TEST_F(UserLuTest, LusInUseAreCountedForTheirUser) {
  VGA_USER *alice = add_user("alice");
  VGA_LU03 *a = lu("LUA", 1, "alice");
  EXPECT_EQ(a->user, alice);
  EXPECT_EQ(alice->session_count, 1);
  VGA_LU03 *rje = lu("LUR", 2, "alice", "", 32);
  EXPECT_EQ(rje->user, nullptr);  // an RJE LU takes no part
  VGA_LU03 *plain = lu("LUP", 3, "alice", "", 0, 2);
  EXPECT_EQ(plain->user, nullptr);  // nor one without user bookkeeping
  EXPECT_EQ(alice->session_count, 1);
  // The second argument says whether the LU comes into use or goes out of it. With 0 the link to
  // the user is dropped and the user's count goes down by one.
  vga_update_user_sessions(a, 0);
  EXPECT_EQ(a->user, nullptr);
  EXPECT_EQ(alice->session_count, 0);
  vga_update_user_sessions(a, 1);
  EXPECT_EQ(alice->session_count, 1);
  // The LU already has a user, so this call is reported by an assertion and must leave the count
  // at 1. Counting twice would keep a session on the user after its LU is gone.
  vga_update_user_sessions(a, 1);  // already counted
  EXPECT_EQ(alice->session_count, 1);
  EXPECT_EQ(assertion_texts(take_records()), std::vector<std::string>{"lu->user == NULL"});
  // The LU is deleted while still in use, and the deletion itself has to give the session back to
  // its user.
  vga_delete_vga_lu03(a, 1);
  EXPECT_EQ(alice->session_count, 0);
}

TEST_F(UserLuTest, StatusLinesFollowTheLusOfAnOpenStatusDialog) {
  VGA_USER *alice = add_user("alice");
  FakeStatusDialog dialog;
  // The dialog is attached before the LUs are added, because the status lines come into being as
  // each LU is linked to the user.
  alice->gui_data.status_dialog = &dialog.desc;
  VGA_LU03 *b = lu("LUB", 2, "alice");
  VGA_LU03 *a = lu("LUA", 1, "alice");
  std::vector<VGA_USER_STATUS *> lines = records_of<VGA_USER_STATUS>(dialog.list.status_tree);
  ASSERT_EQ(lines.size(), 2u);
  // LUB was added first, yet LUA leads, since the lines are kept in the order of their LU names.
  EXPECT_EQ(bytes_at(lines[0]->key.lu_name, 8), E("LUA", 8));
  EXPECT_EQ(bytes_at(lines[1]->key.lu_name, 8), E("LUB", 8));
  EXPECT_EQ(lines_of(&dialog.list.viewer_root),
            (std::vector<VGA_VIEWER_ITEM *>{&dialog.list.title, &lines[0]->viewer, &lines[1]->viewer}));
  // The same line again is dropped silently.
  vga_add_vga_user_status(alice, a->vcb + 136, a->vcb + 2);
  EXPECT_EQ(count_of(dialog.list.status_tree), 2u);
  vga_update_user_sessions(b, 0);
  EXPECT_EQ(count_of(dialog.list.status_tree), 1u);
  EXPECT_EQ(alice->session_count, 1);
  // Deleting the user empties the dialog and unlinks it.
  vga_delete_vga_user(alice, 1);
  EXPECT_EQ(dialog.list.status_tree.root, nullptr);
  // The remaining LU must not point at the deleted user. No other user matches it, so it is left
  // with none.
  EXPECT_EQ(a->user, nullptr);
}

// Deleting an emulator user hands each of its LUs to the user that now
// matches the LU, or to none; the default user going is no exception.
TEST_F(UserLuTest, DeletingAUserReassignsItsLus) {
  struct Case {
    const char *first, *second_name;
    const char *present;  // users left after the deletion: "", "bob", "<DEFAULT>"
    bool default_goes;    // the deleted user is the default user itself
  } cases[] = {
      {"alice", "bob", "bob", false},  {"alice", "", "<DEFAULT>", false}, {"alice", "", "", false},
      {"carol", "", "", true},         {"carol", "bob", "bob", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.first) + "/" + c.second_name + "/" + c.present + (c.default_goes ? "/default" : ""));
    // The user that goes is added before the LU and the heir only after it. In this way the LU is
    // linked to the going user first, which the ASSERT below confirms, and the deletion has
    // something to hand over.
    VGA_USER *going = add_user(c.default_goes ? "<DEFAULT>" : "alice");
    // Held by the user that goes: by its name, or as the default.
    VGA_LU03 *l = lu("LUX", 9, c.first, c.second_name);
    ASSERT_EQ(l->user, going);
    VGA_USER *heir = c.present[0] ? add_user(c.present) : nullptr;
    vga_delete_vga_user(going, 1);
    // For carol/bob the LU was held by the default user, and bob matches its second name once that
    // user is gone. For alice with an empty second name and nobody left, heir is null and so is
    // the LU's user.
    EXPECT_EQ(l->user, heir);
    if (heir) {
      EXPECT_EQ(heir->session_count, 1);
    }
    // The LU is deleted before its heir, so that the heir's count can be seen to fall from 1 to 0.
    vga_delete_vga_lu03(l, 0);
    if (heir) {
      EXPECT_EQ(heir->session_count, 0);
      vga_delete_vga_user(heir, 0);
    }
  }
}

// ---------------------------------------------------------------- conversation and session security
TEST_F(ServiceTest, AccessListsAndTheirUsers) {
  Entry e(92);
  // The bytes at 20 and 30 are markers on either side of offset 24, where the part that a
  // redefinition replaces begins.
  e.asc(2, "ACCLIST", 14).u8(30, 1).u8(20, 4);
  VGA_ACCESS_LIST *list = vga_insert_vga_access_list(vga_init_vga_access_list(node, e.data()), node);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ntl_avl_find(&node->access_list_tree, A("ACCLIST", 14).c_str()), list);
  Entry u(12);
  u.asc(2, "Joe", 10);
  VGA_SECURITY_USER *joe = vga_insert_vga_security_user(vga_init_vga_security_user(list, u.data()), list);
  ASSERT_NE(joe, nullptr);
  EXPECT_EQ(ntl_avl_find(&list->user_tree, A("Joe", 10).c_str()), joe);
  Entry u2(12);
  u2.asc(2, "JOE", 10);
  VGA_SECURITY_USER *upper = vga_insert_vga_security_user(vga_init_vga_security_user(list, u2.data()), list);
  EXPECT_NE(upper, joe);  // names that differ in case are two users
  VGA_SECURITY_USER *again = vga_init_vga_security_user(list, u.data());
  const NBA_HANDLE again_corr = again->corr;
  // The same name in the same list yields the record already there, and the new one is freed.
  EXPECT_EQ(vga_insert_vga_security_user(again, list), joe);
  EXPECT_TRUE(gone(again_corr));

  Entry r(92);
  r.asc(2, "ACCLIST", 14).u8(30, 2).u8(20, 5);
  VGA_ACCESS_LIST *dup = vga_init_vga_access_list(node, r.data());
  const NBA_HANDLE dup_corr = dup->corr;
  EXPECT_EQ(vga_insert_vga_access_list(dup, node), list);
  EXPECT_TRUE(gone(dup_corr));
  EXPECT_EQ(list->vcb[30], 2);  // bytes 24 to 91
  EXPECT_EQ(list->vcb[20], 4);  // and not those before
  // The handles of the list and of both its users are saved first, since deleting the list deletes
  // its users with it.
  const NBA_HANDLE corrs[] = {list->corr, joe->corr, upper->corr};
  vga_delete_vga_access_list(list, 1);
  for (NBA_HANDLE h : corrs) EXPECT_TRUE(gone(h));
}

TEST_F(ServiceTest, UserIdProfilesAreAppendedUpToTen) {
  struct Case {
    unsigned have, adding;
    unsigned stored;
    bool reported;
  } cases[] = {{2, 3, 5, false}, {8, 4, 10, true}, {10, 1, 10, true}, {0, 10, 10, false}, {250, 3, 10, true}};
  // The suppressed rounds repeat each case to show that the setting silences only the report. The
  // limit of ten and the stored profiles are the same in both.
  for (unsigned char suppressed : {0, 1}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(std::to_string(c.have) + "+" + std::to_string(c.adding) + (suppressed ? " suppressed" : ""));
      VGA_CLSEC_DEF *id = vga_insert_vga_clsec_def(
          vga_init_vga_clsec_def(node, clsec_entry("USERID", c.have, "OLD", "SECRET1").data()), node, 1);
      ASSERT_NE(id, nullptr);
      EXPECT_EQ(ntl_avl_find(&node->clsec_tree, U(E("USERID", 10))), id);
      nba_test_set_ptrc_byte16(suppressed);
      VGA_CLSEC_DEF *more = vga_init_vga_clsec_def(node, clsec_entry("USERID", c.adding, "NEW", "SECRET2").data());
      const NBA_HANDLE more_corr = more->corr;
      // Define type 2 appends the new profiles to those stored, while type 1 replaces the entry,
      // as the end of this test shows.
      EXPECT_EQ(vga_insert_vga_clsec_def(more, node, 2), id);
      // The setting is put back at once, because it would otherwise affect the calls that follow
      // in this round and the next.
      nba_test_set_ptrc_byte16(0);
      EXPECT_TRUE(gone(more_corr));
      EXPECT_EQ(vga_clsec_profile_count(id), c.stored);
      // A stored count above 10 is taken as 10, so for 250 + 3 all slots are full, nothing is
      // appended, and the loss is reported.
      const unsigned kept = c.have > 10 ? 10 : c.have;
      if (c.stored > kept) {
        // New names start in the first free slot. With 8 + 4 that is slot 8 at 74 + 80 = 154 and
        // holds NEW0. The last slot, 9, holds NEW1 because 10 - 1 - 8 = 1, and NEW2 and NEW3 are
        // dropped.
        EXPECT_EQ(bytes_at(id->vcb + 74 + kept * 10, 10), A("NEW0", 10));
        EXPECT_EQ(bytes_at(id->vcb + 74 + (c.stored - 1) * 10, 10),
                  A(("NEW" + std::to_string(c.stored - 1 - kept)).c_str(), 10));
      }
      // The password comes from the newer entry even when there was no room for its profiles.
      EXPECT_EQ(bytes_at(id->vcb + 64, 10), A("SECRET2", 10));
      std::vector<NbaRecord> r = take_records();
      if (c.reported && !suppressed) {
        // This has to be an ASSERT, as the next lines read r[0], which does not exist if nothing
        // was reported.
        ASSERT_EQ(exceptions_of(r), std::vector<std::string>{"40020004/6"});
        EXPECT_EQ(r[0].args, "0x0058 | " + E("USERID", 10));
        // The report names the user ID but must not carry the password held in the same entry.
        EXPECT_EQ(r[0].args.find("SECRET"), std::string::npos);
      } else {
        EXPECT_TRUE(r.empty());
      }
      const NBA_HANDLE corr = id->corr;
      vga_delete_vga_clsec_def(id, 1);
      EXPECT_TRUE(gone(corr));
    }
  }
  // Another define type replaces the whole entry.
  VGA_CLSEC_DEF *id =
      vga_insert_vga_clsec_def(vga_init_vga_clsec_def(node, clsec_entry("U2", 5, "A", "P1").data()), node, 1);
  EXPECT_EQ(vga_insert_vga_clsec_def(vga_init_vga_clsec_def(node, clsec_entry("U2", 1, "B", "P2").data()), node, 1), id);
  // The count falls from 5 to 1 and the first slot holds the new name, so nothing is appended to
  // the old profiles.
  EXPECT_EQ(vga_clsec_profile_count(id), 1);
  EXPECT_EQ(bytes_at(id->vcb + 74, 10), A("B0", 10));
}

TEST_F(ServiceTest, LuLuPasswordsGoWithTheirLu) {
  VGA_LU62 *a = add_lu62(node, "LUA", "LUA");
  VGA_LU62 *b = add_lu62(node, "LUB", "LUB");
  // The owner LU is given to init and is not written into the entry here. Two LUs can therefore
  // each have a password for the same partner, as LUA and LUB do for NETA.P1.
  auto pw = [&](VGA_LU62 *lu, const char *partner, const char *password) {
    Entry e(86);
    e.ebc(10, partner, 17).asc(75, password, 8);
    return vga_insert_vga_slsec_def(vga_init_vga_slsec_def(lu, e.data()), node);
  };
  VGA_SLSEC_DEF *b1 = pw(b, "NETA.P1", "pw1");
  VGA_SLSEC_DEF *a2 = pw(a, "NETA.P2", "pw2");
  VGA_SLSEC_DEF *a1 = pw(a, "NETA.P1", "pw3");
  ASSERT_TRUE(a1 && a2 && b1);
  // Ordered by owner LU, then partner, below the title line.
  EXPECT_EQ(records_of<VGA_SLSEC_DEF>(node->slsec_tree), (std::vector<VGA_SLSEC_DEF *>{a1, a2, b1}));
  EXPECT_EQ(lines_of(&node->slsec_viewer_root),
            (std::vector<VGA_VIEWER_ITEM *>{&node->slsec_title, &a1->viewer, &a2->viewer, &b1->viewer}));
  // The key is the record itself and not a part of its entry, because the owner LU counts for the
  // order as well.
  EXPECT_EQ(ntl_avl_find(&node->slsec_tree, a1), a1);
  EXPECT_EQ(pw(a, "NETA.P1", "pw4"), a1);
  EXPECT_EQ(bytes_at(a1->vcb + 75, 3), "pw4");
  const NBA_HANDLE a1_corr = a1->corr;
  const NBA_HANDLE a2_corr = a2->corr;
  // Deleting an LU takes its own passwords along and leaves those of other LUs, even one for the
  // same partner.
  vga_delete_vga_lu62(a, 1);
  EXPECT_TRUE(gone(a1_corr));
  EXPECT_TRUE(gone(a2_corr));
  EXPECT_EQ(records_of<VGA_SLSEC_DEF>(node->slsec_tree), std::vector<VGA_SLSEC_DEF *>{b1});
  const NBA_HANDLE b1_corr = b1->corr;
  vga_delete_vga_slsec_def(b1, 1);
  EXPECT_TRUE(gone(b1_corr));
  // The title line is not a password record and stays when the last password has gone.
  EXPECT_EQ(lines_of(&node->slsec_viewer_root), std::vector<VGA_VIEWER_ITEM *>{&node->slsec_title});
}

// ---------------------------------------------------------------- TN server
TEST_F(ServiceTest, TnClientsCountTheirSessionsAndListThemInClientOrder) {
  VGA_TN_CLIENT *b = vga_insert_vga_tn_client(vga_init_vga_tn_client(node, tn_client_entry("host-b").data()), node);
  VGA_TN_CLIENT *a = vga_insert_vga_tn_client(vga_init_vga_tn_client(node, tn_client_entry("host-a").data()), node);
  VGA_TN_CLIENT *dflt =
      vga_insert_vga_tn_client(vga_init_vga_tn_client(node, tn_client_entry("<DEFAULT>").data()), node);
  ASSERT_TRUE(a && b && dflt);
  EXPECT_EQ(a->vcb[324], 0);  // a new client starts with no session
  EXPECT_EQ(records_of<VGA_TN_CLIENT>(node->tn_client_tree), (std::vector<VGA_TN_CLIENT *>{dflt, a, b}));
  // Being the default client is what identifies it, and the address beside the flag is ignored:
  // "anything" with flag 1 finds it. The client itself was inserted with the flag at 0 and was
  // recognized by its address <DEFAULT>.
  Entry flag_key = tn_client_entry("anything", 1);
  EXPECT_EQ(ntl_avl_find(&node->tn_client_tree, flag_key.data()), dflt);
  EXPECT_EQ(ntl_avl_find(&node->tn_client_tree, tn_client_entry("host-a").data()), a);

  VGA_TN_SESS *b1 = vga_insert_vga_tn_sess(vga_init_vga_tn_sess(b, tn_sess_entry(1).data()), b);
  VGA_TN_SESS *a7 = vga_insert_vga_tn_sess(vga_init_vga_tn_sess(a, tn_sess_entry(7).data()), a);
  VGA_TN_SESS *a3 = vga_insert_vga_tn_sess(vga_init_vga_tn_sess(a, tn_sess_entry(3).data()), a);
  ASSERT_TRUE(b1 && a7 && a3);
  EXPECT_EQ(a->vcb[324], 2);
  // All clients of the node share one list, ordered by client and then by session number. Session
  // 1 of host-b therefore comes after session 7 of host-a.
  EXPECT_EQ(lines_of(&node->tn_sess_viewer_root),
            (std::vector<VGA_VIEWER_ITEM *>{&node->tn_sess_title, &a3->viewer, &a7->viewer, &b1->viewer}));
  // The walk crosses from one client to the next, and null stands for a place outside the list:
  // previous of null is the last session, next of null the first. The default client sorts first
  // but has no session, so it is passed over.
  EXPECT_EQ(vga_get_prev_tn_sess(b1, node), a7);
  EXPECT_EQ(vga_get_prev_tn_sess(a3, node), nullptr);
  EXPECT_EQ(vga_get_prev_tn_sess(nullptr, node), b1);
  EXPECT_EQ(vga_get_next_tn_sess(a7, node), b1);
  EXPECT_EQ(vga_get_next_tn_sess(b1, node), nullptr);
  EXPECT_EQ(vga_get_next_tn_sess(nullptr, node), a3);

  // A client loaded again keeps its session count; a session again takes the data.
  VGA_TN_CLIENT *again = vga_init_vga_tn_client(node, tn_client_entry("host-a").data());
  // The entry carries 77 again, but the count describes the sessions held in the store and stays
  // at 2.
  EXPECT_EQ(vga_insert_vga_tn_client(again, node), a);
  EXPECT_EQ(a->vcb[324], 2);
  VGA_TN_SESS *sdup = vga_init_vga_tn_sess(a, tn_sess_entry(3, 9).data());
  const NBA_HANDLE sdup_corr = sdup->corr;
  // A duplicate session replaces data without adding a session, so the client's count must not
  // rise.
  EXPECT_EQ(vga_insert_vga_tn_sess(sdup, a), a3);
  EXPECT_TRUE(gone(sdup_corr));
  EXPECT_EQ(a3->vcb[100], 9);
  EXPECT_EQ(a->vcb[324], 2);

  const NBA_HANDLE a3_corr = a3->corr;
  vga_delete_vga_tn_sess(a3, 1);
  EXPECT_TRUE(gone(a3_corr));
  EXPECT_EQ(a->vcb[324], 1);
  const NBA_HANDLE a7_corr = a7->corr;
  // The client's remaining session goes with it, while the clients and sessions beside it are
  // untouched.
  vga_delete_vga_tn_client(a, 1);
  EXPECT_TRUE(gone(a7_corr));
  EXPECT_EQ(records_of<VGA_TN_CLIENT>(node->tn_client_tree), (std::vector<VGA_TN_CLIENT *>{dflt, b}));
  // A session count already at 0 is reported rather than wrapped.
  b->vcb[324] = 0;
  vga_delete_vga_tn_sess(b1, 0);
  EXPECT_EQ(b->vcb[324], 0);
  EXPECT_EQ(assertion_texts(take_records()), std::vector<std::string>{"session_count >= 1"});
}

TEST_F(ServiceTest, TnAssociationsAndRedirectionsListBelowTheirTitles) {
  Entry as(76);
  as.ebc(4, "DISP", 8).ebc(60, "PRINT", 8);
  VGA_TN_ASSOC *assoc = vga_insert_vga_tn_assoc(vga_init_vga_tn_assoc(node, as.data()), node);
  ASSERT_NE(assoc, nullptr);
  EXPECT_EQ(ntl_avl_find(&node->tn_assoc_tree, U(E("DISP", 8))), assoc);
  EXPECT_EQ(lines_of(&node->tn_assoc_viewer_root),
            (std::vector<VGA_VIEWER_ITEM *>{&node->tn_assoc_title, &assoc->viewer}));
  Entry as2(76);
  // Only the name at offset 4 identifies an association. The different name at 60 is data and
  // replaces the old one.
  as2.ebc(4, "DISP", 8).ebc(60, "OTHER", 8);
  VGA_TN_ASSOC *adup = vga_init_vga_tn_assoc(node, as2.data());
  const NBA_HANDLE adup_corr = adup->corr;
  EXPECT_EQ(vga_insert_vga_tn_assoc(adup, node), assoc);
  EXPECT_TRUE(gone(adup_corr));
  EXPECT_EQ(bytes_at(assoc->vcb + 60, 8), E("OTHER", 8));
  const NBA_HANDLE assoc_corr = assoc->corr;
  vga_delete_vga_tn_assoc(assoc, 1);
  EXPECT_TRUE(gone(assoc_corr));

  // The default flag, the address and the port together identify a redirection, and the byte at
  // 500 is a marker outside them.
  auto redirect = [&](unsigned dflt, const char *address, unsigned port, unsigned byte) {
    Entry e(864);
    e.u16(4, dflt).asc(7, address, 257, 0).u16(264, port).u8(500, byte);
    return vga_insert_vga_tn_redirect(vga_init_vga_tn_redirect(node, e.data()), node);
  };
  VGA_TN_REDIRECT *r2 = redirect(0, "b.example", 23, 0);
  VGA_TN_REDIRECT *r1 = redirect(0, "a.example", 99, 0);
  VGA_TN_REDIRECT *r1b = redirect(0, "a.example", 24, 0);
  VGA_TN_REDIRECT *d = redirect(1, "z", 50, 0);
  // The default comes first although its address is "z". The others follow by address and then by
  // port, so a.example with 24 comes before 99, and b.example with 23 comes last.
  EXPECT_EQ(lines_of(&node->tn_redirect_viewer_root),
            (std::vector<VGA_VIEWER_ITEM *>{&node->tn_redirect_title, &d->viewer, &r1b->viewer, &r1->viewer,
                                            &r2->viewer}));
  EXPECT_EQ(redirect(0, "a.example", 99, 7), r1);
  EXPECT_EQ(r1->vcb[500], 7);
  const NBA_HANDLE r1_corr = r1->corr;
  vga_delete_vga_tn_redirect(r1, 1);
  EXPECT_TRUE(gone(r1_corr));
}

// ---------------------------------------------------------------- Mistra and configuration servers
TEST_F(ServiceTest, MistraSessionsMoveWhenTheirNamesChange) {
  // The returned pointer has to be used from here on, since loading a session again may yield the
  // record already in the store.
  auto sess = [&](std::uint32_t n, const char *local, const char *partner, unsigned byte = 0) {
    return vga_insert_vga_mistra_appcip_sess(
        vga_init_vga_mistra_appcip_sess(node, mistra_entry(n, local, partner, byte).data()), node);
  };
  VGA_MISTRA_APPCIP_SESS *s1 = sess(1, "NETA.L", "NETA.Z");
  VGA_MISTRA_APPCIP_SESS *s2 = sess(2, "NETA.L", "NETA.A");
  // The lookup key is the session number 1 as four bytes, low byte first.
  const unsigned char one[4] = {1, 0, 0, 0};
  EXPECT_EQ(ntl_avl_find(&node->mistra_sess_tree, one), s1);
  // Sessions are kept in two trees, one by number for lookup and one by names for display. Here
  // session 2 is listed above session 1, because NETA.A sorts before NETA.Z under the same local
  // name.
  EXPECT_EQ(lines_of(&node->mistra_viewer_root),
            (std::vector<VGA_VIEWER_ITEM *>{&node->mistra_sess_title, &s2->viewer, &s1->viewer}));
  s1->check_mark = 1;
  EXPECT_EQ(sess(1, "NETA.L", "NETA.Z", 5), s1);
  // Loading a session again clears its check mark, so a mark that is still set belongs to a
  // session that has not been loaded since.
  EXPECT_EQ(s1->check_mark, 0);
  EXPECT_EQ(s1->vcb[100], 5);
  // The number is the same but the local name now sorts first, so the line has to change its
  // place. The test goes on with the returned pointer and makes no claim that it is still s1.
  VGA_MISTRA_APPCIP_SESS *moved = sess(1, "NETA.A", "NETA.Z");
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(lines_of(&node->mistra_viewer_root),
            (std::vector<VGA_VIEWER_ITEM *>{&node->mistra_sess_title, &moved->viewer, &s2->viewer}));
  EXPECT_EQ(ntl_avl_find(&node->mistra_sess_tree, one), moved);
  vga_delete_vga_mistra_appcip_sess(moved, 1);
  EXPECT_EQ(ntl_avl_find(&node->mistra_sess_tree, one), nullptr);
  // The deletion has to take the session out of the name order as well as out of the number tree.
  EXPECT_EQ(records_of<VGA_MISTRA_APPCIP_SESS>(node->mistra_sess_order_tree),
            std::vector<VGA_MISTRA_APPCIP_SESS *>{s2});

  Entry defaults(344, false);
  defaults.u8(10, 1);
  vga_add_mistra_appcip_defaults(node, defaults.data());
  ASSERT_NE(node->mistra_defaults, nullptr);
  // The address is kept so that the second call can be seen to reuse the block. A pointer taken
  // from the node earlier stays good through an update, until the defaults are deleted.
  unsigned char *block = node->mistra_defaults;
  defaults.u8(10, 2);
  vga_add_mistra_appcip_defaults(node, defaults.data());
  EXPECT_EQ(node->mistra_defaults, block);  // overwritten in place
  EXPECT_EQ(block[10], 2);
  vga_delete_mistra_appcip_defaults(node);
  EXPECT_EQ(node->mistra_defaults, nullptr);
  // A second deletion finds the pointer already null and has to do nothing.
  vga_delete_mistra_appcip_defaults(node);
}

TEST_F(ServiceTest, ConfigurationServerEntriesHoldOnlyTheirName) {
  // The initializer sets the bytes after the name to zero, so the same array can be both the entry
  // and the lookup key with no stray bytes.
  char name[128] = "server-1";
  VGA_SNA_NET_NODE *s = vga_insert_sna_net_node(vga_init_sna_net_node(name));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(ntl_avl_find(&gvga_system->sna_net_tree, name), s);
  // The entry has no data besides its key, so a second insert has nothing to update and just
  // returns the record already there.
  EXPECT_EQ(vga_insert_sna_net_node(vga_init_sna_net_node(name)), s);
  EXPECT_EQ(count_of(gvga_system->sna_net_tree), 1u);
  vga_delete_sna_net_node(s);
  EXPECT_EQ(gvga_system->sna_net_tree.root, nullptr);
}
