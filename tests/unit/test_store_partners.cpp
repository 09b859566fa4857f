// Remote systems, remote partner LUs and sessions, the directory, partners
// and modes of local LUs, mode definitions with the SNA-defined modes, LU 6.2
// session timeouts and classes of service.
#include "tests/unit/store_test.h"

namespace {
// A caller copies the handle out of the record before the deletion and passes it here afterwards,
// because a released record may no longer be read to fetch it.
bool gone(NBA_HANDLE h) { return nba_validate_handle(h) == nullptr; }

// The bytes of a remote session's data: local LU at 56, mode at 64.
Entry sess_data(const char *lu, const char *mode) {
  // The two names fill the end of the entry exactly: 56 to 63 for the LU and 64 to 71 for the
  // mode, so a longer field would not fit in the 72 bytes.
  Entry e(72, false);
  e.ebc(56, lu, 8).ebc(64, mode, 8);
  return e;
}

// Builds the 20-byte search key of a partner tree: the 17-byte name, one zero byte that puts the
// type at offset 18, then the type with its low byte first. Type 243 becomes F3 00 and type 4096
// becomes 00 10. The key is returned by value, so a pointer from data() lasts only until the end
// of the calling statement.
std::string key_of(const char *fq, unsigned type) {
  std::string k = E(fq, 17);
  k.push_back('\0');
  k.push_back(static_cast<char>(type & 0xFF));
  k.push_back(static_cast<char>(type >> 8));
  return k;
}
}  // namespace

// Fixture with one node and two ways to bring in a partner: as the directory reports it, or as a
// definition supplies it. Many tests run both for the same name and check which record survives.
// Both helpers return what the insertion returns, which can be a record that was already in the
// store.
class PartnerTest : public StoreTest {
 protected:
  VGA_NODE *node = nullptr;
  void SetUp() override {
    // A fatal failure in the base SetUp only returns from that function. The macro makes this one
    // stop as well, so that no node is added to a store that was not set up.
    ASSERT_NO_FATAL_FAILURE(StoreTest::SetUp());
    node = add_node("n1", "CP1", "CPALIAS");
  }
  // Inserts a partner with location 1 and no definition under the given system. The first byte of
  // its 48 bytes of directory data is dir_byte, which lets a test tell that data from definition
  // data.
  VGA_REM_PLU *directory_partner(VGA_REM_SYS *sys, const char *fq, unsigned type = 243, unsigned dir_byte = 0) {
    Entry dd(48, false);
    dd.u8(0, dir_byte);
    return vga_insert_vga_rem_plu(vga_init_vga_rem_plu(U(E(fq, 17)), static_cast<NB_USHORT>(type), 1, 0, nullptr,
                                                       dd.data()),
                                  sys, node);
  }
  // Inserts a partner with location 0 and definition data, and names no system. The insertion has
  // to choose the place itself: under the node's placeholder system, or on a partner of that name
  // already known to the directory. The fill value can be read back from defn[0].
  VGA_REM_PLU *defined_partner(const char *fq, unsigned fill, unsigned type = 243) {
    Entry d = plu_defn(fill);
    return vga_insert_vga_rem_plu(
        vga_init_vga_rem_plu(U(E(fq, 17)), static_cast<NB_USHORT>(type), 0, 1, d.data(), nullptr), nullptr, node);
  }
};

// ---------------------------------------------------------------- remote systems
TEST_F(PartnerTest, RemoteSystemBecomesRealOnceAndSurvivesWhileReal) {
  // The marked byte at offset 5 shows later that the directory data of the real duplicate reached
  // the record already in the tree.
  Entry dd(48, false);
  dd.u8(5, 0x55);
  VGA_REM_SYS *implied = add_rem_sys(node, "NETA.RS1", 0);
  ASSERT_NE(implied, nullptr);
  EXPECT_EQ(ntl_avl_find(&node->rem_sys_tree, U(E("NETA.RS1", 17))), implied);
  EXPECT_EQ(implied->viewer.type, VGA_VIEWER_REM_SYS);
  EXPECT_EQ(vga_is_placeholder_item(&implied->viewer), 0);
  // Set by hand to tell the two kinds of duplicate apart: the implied one must leave the mark at
  // 1, the real one must clear it.
  implied->check_mark = 1;
  // An implied duplicate changes nothing; a real one makes it real.
  EXPECT_EQ(add_rem_sys(node, "NETA.RS1", 0), implied);
  EXPECT_EQ(implied->check_mark, 1);
  VGA_REM_SYS *real = vga_init_vga_rem_sys(node, U(E("NETA.RS1", 17)), 1, dd.data());
  // The insertion below returns the existing record and releases the one passed in, so the handle
  // has to be saved first and the pointer not used again.
  const NBA_HANDLE real_corr = real->corr;
  EXPECT_EQ(vga_insert_vga_rem_sys(real, node), implied);
  EXPECT_TRUE(gone(real_corr));
  EXPECT_EQ(implied->real, 1);
  EXPECT_EQ(implied->check_mark, 0);
  EXPECT_EQ(implied->dir_data[5], 0x55);

  // Real, without sessions: it survives the release of its sessions.
  implied->sess_count = 4;
  // This call differs from the one below in its first flag alone. With 0 the real system has its
  // session count taken from 4 to 0 and stays in the tree; with 1 it is removed.
  vga_delete_vga_rem_sys(implied, 0, 1, 1);
  EXPECT_EQ(implied->sess_count, 0u);
  EXPECT_EQ(ntl_avl_find(&node->rem_sys_tree, U(E("NETA.RS1", 17))), implied);
  const NBA_HANDLE corr = implied->corr;
  vga_delete_vga_rem_sys(implied, 1, 1, 1);
  EXPECT_TRUE(gone(corr));
  EXPECT_EQ(node->rem_sys_tree.root, nullptr);
}

TEST_F(PartnerTest, DefinedPartnerWaitsUnderThePlaceholderUntilTheDirectoryKnowsIt) {
  VGA_REM_SYS *sys = add_rem_sys(node, "NETA.RS1", 1);
  VGA_REM_PLU *waiting = defined_partner("NETA.PLU1", 0x21);
  ASSERT_NE(waiting, nullptr);
  // The node holds the pointer to its placeholder system. Inserting the definition created it, so
  // it has to be read after the insertion.
  VGA_REM_SYS *fake = node->network_fake_rem_sys;
  ASSERT_NE(fake, nullptr);
  EXPECT_EQ(waiting->parent, fake);
  EXPECT_EQ(waiting->viewer.type, VGA_VIEWER_PLU_FLAT);
  EXPECT_EQ(vga_is_placeholder_item(&fake->viewer), 1);
  // In a byte comparison a name of 17 zero bytes comes before NETA.RS1, yet the placeholder's line
  // is expected after that of the real system. The order of the lines therefore does not follow
  // the name alone.
  EXPECT_EQ(bytes_at(fake->name, 17), std::string(17, '\0'));
  EXPECT_EQ(lines_of(&node->remote_viewer_root),
            (std::vector<VGA_VIEWER_ITEM *>{&sys->viewer, &fake->viewer, &waiting->viewer}));
  EXPECT_TRUE(fake->viewer.expanded);
  // Both records are released while the directory's partner is being inserted, so their handles
  // are taken now.
  const NBA_HANDLE waiting_corr = waiting->corr;
  const NBA_HANDLE fake_corr = fake->corr;

  // The directory reports it under a real system: the definition moves there
  // and the placeholder, left empty, goes.
  VGA_REM_PLU *known = directory_partner(sys, "NETA.PLU1", 243, 0x31);
  ASSERT_NE(known, nullptr);
  EXPECT_EQ(known->parent, sys);
  EXPECT_EQ(known->location, 1);
  EXPECT_EQ(known->plu_defn, 1);
  // 0x21 is the fill of the definition and 0x31 the directory byte, so this shows that the
  // definition was carried over and not overwritten with directory data.
  EXPECT_EQ(known->defn[0], 0x21);
  EXPECT_EQ(known->viewer.type, VGA_VIEWER_PLU);
  EXPECT_TRUE(gone(waiting_corr));
  EXPECT_TRUE(gone(fake_corr));
  EXPECT_EQ(node->network_fake_rem_sys, nullptr);
  EXPECT_EQ(ntl_avl_find(&sys->remote_plu_tree, key_of("NETA.PLU1", 243).data()), known);

  // A later definition goes straight to the partner the directory knows.
  VGA_REM_PLU *redefined = defined_partner("NETA.PLU1", 0x22);
  // No system was passed, yet the record known to the directory comes back. The definition is
  // replaced in place and no new placeholder is made.
  EXPECT_EQ(redefined, known);
  EXPECT_EQ(known->defn[0], 0x22);
  EXPECT_EQ(node->network_fake_rem_sys, nullptr);

  // A wildcard partner is never expandable, even under a real system.
  EXPECT_EQ(directory_partner(sys, "NETA.*", 4096)->viewer.type, VGA_VIEWER_PLU_FLAT);

  // Losing its directory entry moves the definition back to a new implied
  // partner under the placeholder.
  vga_delete_vga_rem_plu(known, 0, 1, 0, 1);
  ASSERT_NE(node->network_fake_rem_sys, nullptr);
  // This is a new record in another system's tree, so it has to be looked up by name and type; the
  // pointer in known no longer serves.
  VGA_REM_PLU *implied = static_cast<VGA_REM_PLU *>(
      ntl_avl_find(&node->network_fake_rem_sys->remote_plu_tree, key_of("NETA.PLU1", 243).data()));
  ASSERT_NE(implied, nullptr);
  EXPECT_EQ(implied->plu_defn, 1);
  // 0x22 comes from the second definition, so it is the latest data that moves and not what the
  // partner first held.
  EXPECT_EQ(implied->defn[0], 0x22);
  EXPECT_EQ(ntl_avl_find(&sys->remote_plu_tree, key_of("NETA.PLU1", 243).data()), nullptr);
}

// Checks that a system is seen to have a CP-CP session exactly while a CPSVCMG session exists
// between its own CP, here the partner with the system's name, and the local CP1. A session on
// another mode between the same two does not count.
TEST_F(PartnerTest, RemoteSessionsAreCountedAndDetectACpCpSession) {
  VGA_LU62 *cp = vga_create_fake_cp_lu(node);
  ASSERT_NE(cp, nullptr);
  VGA_REM_SYS *sys = add_rem_sys(node, "NETA.RCP", 1);
  VGA_REM_PLU *rcp = directory_partner(sys, "NETA.RCP");
  EXPECT_EQ(vga_check_cp_sess(sys), 0);
  Entry other = sess_data("CP1", "#INTER");
  VGA_REM_SESS *s1 = vga_add_vga_rem_sess(rcp, other.data());
  ASSERT_NE(s1, nullptr);
  EXPECT_EQ(vga_check_cp_sess(sys), 0);
  Entry cpsvc = sess_data("CP1", "CPSVCMG");
  VGA_REM_SESS *s2 = vga_add_vga_rem_sess(rcp, cpsvc.data());
  EXPECT_EQ(vga_check_cp_sess(sys), 1);
  EXPECT_EQ(s2->viewer.parent, &rcp->viewer);
  EXPECT_EQ(s2->viewer.type, VGA_VIEWER_REM_SESS);
  // Set by hand so that the repeated insertion has something to clear. The same LU and mode name
  // give back the existing session, and the count below stays at 2.
  s2->check_mark = 1;
  EXPECT_EQ(vga_add_vga_rem_sess(rcp, cpsvc.data()), s2);  // only the mark is cleared
  EXPECT_EQ(s2->check_mark, 0);
  EXPECT_EQ(count_of(rcp->sess_tree), 2u);
  vga_delete_vga_rem_sess(s2, 1);
  EXPECT_EQ(vga_check_cp_sess(sys), 0);
  // The other session has to survive the deletion, so the result above changed because the CPSVCMG
  // session went and not because the partner was emptied.
  EXPECT_EQ(records_of<VGA_REM_SESS>(rcp->sess_tree), std::vector<VGA_REM_SESS *>{s1});
}

// Deleting a local LU 6.2 releases the sessions it had: a system left with
// none goes unless it is real; partners likewise.
TEST_F(PartnerTest, DeletingALocalLuReleasesItsRemoteSessions) {
  VGA_LU62 *lu = add_lu62(node, "LOCAL", "LOCAL");
  VGA_LU62 *keep = add_lu62(node, "OTHER", "OTHER");
  VGA_REM_SYS *implied = add_rem_sys(node, "NETA.IMPL", 0);
  VGA_REM_SYS *real = add_rem_sys(node, "NETA.REAL", 1);
  VGA_REM_SYS *shared = add_rem_sys(node, "NETA.SHARED", 0);
  // The implied system: 3 sessions, all with this LU.
  VGA_REM_PLU *ip = vga_insert_vga_rem_plu(vga_init_vga_rem_plu(U(E("NETA.IP", 17)), 243, 0, 0, nullptr, nullptr),
                                           implied, node);
  Entry d1 = sess_data("LOCAL", "#INTER");
  // The test sets the counts itself on the session, the partner and the system. They have to
  // agree, because releasing a session takes its count off both levels above: here 3 - 3 leaves 0
  // for each.
  vga_add_vga_rem_sess(ip, d1.data())->count = 3;
  ip->sess_count = 3;
  implied->sess_count = 3;
  // The real system and its directory partner: 2 sessions.
  VGA_REM_PLU *rp = directory_partner(real, "NETA.RP");
  vga_add_vga_rem_sess(rp, d1.data())->count = 2;
  rp->sess_count = 2;
  real->sess_count = 2;
  // A system shared with another LU stays, with its other session.
  VGA_REM_PLU *sp = vga_insert_vga_rem_plu(vga_init_vga_rem_plu(U(E("NETA.SP", 17)), 243, 0, 0, nullptr, nullptr),
                                           shared, node);
  vga_add_vga_rem_sess(sp, d1.data())->count = 1;
  Entry d2 = sess_data("OTHER", "#INTER");
  // This session belongs to the other local LU. It must be the one left, with the partner's and
  // the system's count going from 2 to 1.
  VGA_REM_SESS *others = vga_add_vga_rem_sess(sp, d2.data());
  others->count = 1;
  sp->sess_count = 2;
  shared->sess_count = 2;
  // The system and its partner are both released by the deletion below, so they can be checked
  // afterwards by handle only.
  const NBA_HANDLE implied_corr = implied->corr;
  const NBA_HANDLE ip_corr = ip->corr;

  vga_delete_vga_lu62(lu, 1);
  EXPECT_TRUE(gone(implied_corr));
  EXPECT_TRUE(gone(ip_corr));
  EXPECT_EQ(ntl_avl_find(&node->rem_sys_tree, U(E("NETA.IMPL", 17))), nullptr);
  EXPECT_EQ(real->sess_count, 0u);
  EXPECT_EQ(ntl_avl_find(&node->rem_sys_tree, U(E("NETA.REAL", 17))), real);
  // The partner's sessions and their count are gone, but location 1 keeps the record itself,
  // unlike the partner of the implied system.
  EXPECT_EQ(rp->sess_count, 0u);          // known to the directory: it stays
  EXPECT_EQ(rp->sess_tree.root, nullptr);
  EXPECT_EQ(shared->sess_count, 1u);
  EXPECT_EQ(sp->sess_count, 1u);
  EXPECT_EQ(records_of<VGA_REM_SESS>(sp->sess_tree), std::vector<VGA_REM_SESS *>{others});
  (void)keep;
}

// Deletes an LU whose session count is larger than what the system or the partner holds. The
// condition that fails is reported by its text, and the level that holds too few ends up without
// sessions and goes.
TEST_F(PartnerTest, SessionCountsThatWouldGoNegativeAreReported) {
  struct Case {
    const char *what;
    NB_ULONG sys_count, plu_count, sess_count;
    std::vector<std::string> reported;
    // Whether the system is left follows from its own count: 2 against a session of 5 leaves
    // nothing, while 9 against 3 leaves 6, even when the partner beneath it goes.
    bool system_stays;
  } cases[] = {
      {"the system holds fewer", 2, 5, 5, {"sys->sess_count >= sess->count"}, false},
      {"the partner holds fewer", 9, 1, 3, {"plu->sess_count >= sess->count"}, true},
      {"both hold enough", 9, 9, 3, {}, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    VGA_LU62 *lu = add_lu62(node, "LOCAL", "LOCAL");
    VGA_REM_SYS *sys = add_rem_sys(node, "NETA.RS", 0);
    VGA_REM_PLU *p = vga_insert_vga_rem_plu(vga_init_vga_rem_plu(U(E("NETA.P", 17)), 243, 0, 0, nullptr, nullptr),
                                            sys, node);
    Entry d = sess_data("LOCAL", "#INTER");
    vga_add_vga_rem_sess(p, d.data())->count = c.sess_count;
    sys->sess_count = c.sys_count;
    p->sess_count = c.plu_count;
    vga_delete_vga_lu62(lu, 1);
    // The last case expects an empty list, so the reports have to be taken in each pass and not be
    // left for the next one.
    EXPECT_EQ(assertion_texts(take_records()), c.reported);
    VGA_REM_SYS *left = static_cast<VGA_REM_SYS *>(ntl_avl_find(&node->rem_sys_tree, U(E("NETA.RS", 17))));
    EXPECT_EQ(left != nullptr, c.system_stays);
    if (left) {
      EXPECT_EQ(left->sess_count, c.sys_count - c.sess_count);
      // A partner without sessions that the directory does not know goes.
      VGA_REM_PLU *partner = static_cast<VGA_REM_PLU *>(AVL_FIRST(left->remote_plu_tree));
      // Reached with a system left, so in the second and third case. A partner count of 1 against
      // 3 means that the partner has gone; 9 against 3 leaves it with 6.
      if (c.plu_count <= c.sess_count) {
        EXPECT_EQ(partner, nullptr);
      } else {
        ASSERT_NE(partner, nullptr);
        EXPECT_EQ(partner->sess_count, c.plu_count - c.sess_count);
      }
      // The same names are used in the next pass, which needs a new system with fresh counts and
      // not the one left here.
      vga_delete_vga_rem_sys(left, 1, 1, 0);
    }
  }
}

// Turning a real system into an implied one takes away what the directory gave it. The definition
// of its partner is saved under the placeholder in both passes; whether the system and the partner
// remain depends on their sessions.
TEST_F(PartnerTest, ARemoteNodeMadeImpliedGoesUnlessItHasSessions) {
  for (NB_ULONG sessions : {0u, 2u}) {
    SCOPED_TRACE(sessions);
    VGA_REM_SYS *sys = add_rem_sys(node, "NETA.RS", 1);
    VGA_REM_PLU *p = directory_partner(sys, "NETA.P");
    VGA_REM_PLU *defined = defined_partner("NETA.P", 0x44);
    ASSERT_EQ(defined, p);  // the definition went to the partner the directory knows
    sys->sess_count = sessions;
    p->sess_count = sessions;
    sys->check_mark = 1;
    // In the pass without sessions the call below releases the system, so sys and p may be read
    // afterwards only in the other branch.
    const NBA_HANDLE sys_corr = sys->corr;
    vga_overwrite_vga_rem_sys(sys);
    // The definition moves to an implied partner under the placeholder.
    ASSERT_NE(node->network_fake_rem_sys, nullptr);
    VGA_REM_PLU *moved = static_cast<VGA_REM_PLU *>(
        ntl_avl_find(&node->network_fake_rem_sys->remote_plu_tree, key_of("NETA.P", 243).data()));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->defn[0], 0x44);
    if (sessions == 0) {
      EXPECT_TRUE(gone(sys_corr));
    } else {
      EXPECT_EQ(sys->real, 0);
      EXPECT_EQ(sys->check_mark, 0);
      // The partner stays for its sessions alone: it has lost its directory location, and its
      // definition was moved, not copied.
      EXPECT_EQ(p->location, 0);
      EXPECT_EQ(p->plu_defn, 0);
      vga_delete_vga_rem_sys(sys, 1, 1, 0);
      EXPECT_TRUE(gone(sys_corr));
    }
    // Removing the placeholder also clears the node's pointer to it. The next pass then starts
    // without one and shows again that it is created.
    vga_delete_vga_rem_sys(node->network_fake_rem_sys, 1, 1, 0);
    EXPECT_EQ(node->network_fake_rem_sys, nullptr);
  }
}

// ---------------------------------------------------------------- directory
TEST_F(PartnerTest, DirectoryEntriesFindTheirPlaceLocationAndPrecedence) {
  // Inserting takes two steps that belong together: the search fills in the network node, the
  // owner and the tree for the entry, then the record is made from them and put into that tree.
  // Null means that the search found no place. A parent has to be inserted before the entries that
  // name it.
  auto insert = [&](Entry &e) -> VGA_DIR * {
    VGA_DIR *nn = nullptr;
    VGA_DIR *owner = nullptr;
    NTL_AVL_TREE *tree = nullptr;
    if (!vga_find_directory_insert_pos(node, e.data(), &nn, &owner, &tree)) return nullptr;
    return vga_insert_vga_dir(node, vga_init_vga_dir(node, nn, owner, e.data()), tree);
  };
  Entry nn_e = dir_entry("NETA.NN1", 246);
  VGA_DIR *nn = insert(nn_e);
  ASSERT_NE(nn, nullptr);
  Entry en_e = dir_entry("NETA.EN1", 244, "NETA.NN1", 246);
  VGA_DIR *en = insert(en_e);
  ASSERT_NE(en, nullptr);
  EXPECT_EQ(en->nn_parent, nn);
  Entry lone_e = dir_entry("NETA.EN2", 244);
  VGA_DIR *lone = insert(lone_e);
  Entry lu_e = dir_entry("NETA.LU1", 243, "NETA.EN1", 244);
  VGA_DIR *lu = insert(lu_e);
  ASSERT_NE(lu, nullptr);
  EXPECT_EQ(lu->owner, en);
  Entry nlu_e = dir_entry("NETA.LU2", 243, "NETA.NN1", 246);
  VGA_DIR *nlu = insert(nlu_e);
  ASSERT_NE(nlu, nullptr);
  // A null owner does not mean that the LU has no parent: an LU directly on a network node sits in
  // that node's lu_tree and leaves owner empty.
  EXPECT_EQ(nlu->owner, nullptr);
  Entry orphan_e = dir_entry("NETA.LU3", 243, "NETA.NOSUCH", 244);
  // The parent it names is not in the directory, so no record is made at all.
  EXPECT_EQ(insert(orphan_e), nullptr);

  // The same lookup has to search different trees by type and parent: the top tree for network
  // nodes and lone end nodes, a network node's end nodes, and the LU trees of both kinds. The last
  // row has a known name with another type, which must not match.
  struct Find {
    const char *fq;
    unsigned type;
    VGA_DIR *entry;
    NTL_AVL_TREE *tree;
  } finds[] = {
      {"NETA.NN1", 246, nn, &node->dir_top_tree},  {"NETA.EN1", 244, en, &nn->end_node_tree},
      {"NETA.EN2", 244, lone, &node->dir_top_tree}, {"NETA.LU1", 243, lu, &en->lu_tree},
      {"NETA.LU2", 243, nlu, &nn->lu_tree},         {"NETA.LU1", 4096, nullptr, nullptr},
  };
  for (const Find &f : finds) {
    SCOPED_TRACE(f.fq);
    // A pointer that is not null to begin with, so that the check below proves that a failed
    // search writes null and does not just leave the variable alone.
    VGA_DIR *entry = reinterpret_cast<VGA_DIR *>(1);
    NTL_AVL_TREE *tree = nullptr;
    EXPECT_EQ(vga_find_directory_entry(node, U(E(f.fq, 17)), static_cast<NB_USHORT>(f.type), &entry, &tree), f.tree);
    EXPECT_EQ(entry, f.entry);
    if (f.entry) {
      EXPECT_EQ(tree, f.tree);
    }
  }

  // Location against the node's own CP name NETA.CP1.
  struct Loc {
    Entry e;
    const VGA_DIR *owner;
    unsigned location;
  };
  // A record made on the stack and never inserted. It carries just the name NETA.CP1 at offset 2,
  // to stand for an owner that is the node itself.
  VGA_DIR self_owner{};
  std::memcpy(self_owner.vcb + 2, E("NETA.CP1", 17).data(), 17);
  // The expected values are 0 for the node itself and an LU directly on it, 1 for an end node
  // beneath it and an LU of such an end node, and 2 for what belongs to another network node. The
  // two LUs on NETA.EN9 name the same parent; the owner passed with them leads to 1 or 2.
  Loc locs[] = {
      {dir_entry("NETA.CP1", 246), nullptr, 0},
      {dir_entry("NETA.EN9", 244, "NETA.CP1", 246), nullptr, 1},
      {dir_entry("NETA.LU9", 243, "NETA.CP1", 246), nullptr, 0},
      {dir_entry("NETA.LU9", 4096, "NETA.EN9", 244), &self_owner, 1},
      {dir_entry("NETA.LU9", 243, "NETA.EN9", 244), en, 2},
      {dir_entry("NETA.EN9", 244, "NETA.NN1", 246), nullptr, 2},
  };
  int i = 0;
  for (Loc &l : locs) {
    EXPECT_EQ(vga_find_directory_location(node, l.e.data(), l.owner), l.location) << i++;
  }

  // Precedence: an entry of location 3 replaces one of another location, and
  // an entry of location 3 keeps it when redefined.
  Entry again = dir_entry("NETA.LU1", 243, "NETA.EN1", 244, 1);
  again.u8(40, 7);
  // Neither the old nor the new entry has location 3, so the existing record is updated in place
  // and its pointer stays good.
  EXPECT_EQ(insert(again), lu);
  EXPECT_EQ(lu->vcb[40], 7);
  const NBA_HANDLE lu_corr = lu->corr;
  Entry first = dir_entry("NETA.LU1", 243, "NETA.EN1", 244, 3);
  // The entry with location 3 does not update the record but takes its place as a new one, so lu
  // must not be used from here on.
  VGA_DIR *replaced = insert(first);
  EXPECT_NE(replaced, nullptr);
  EXPECT_TRUE(gone(lu_corr));
  EXPECT_EQ(replaced->vcb[90], 3);
  Entry later = dir_entry("NETA.LU1", 243, "NETA.EN1", 244, 1);
  later.u8(40, 8);
  EXPECT_EQ(insert(later), replaced);
  // The location byte at 90 stays 3 although the new entry has 1, while the data byte at 40 is
  // taken from it.
  EXPECT_EQ(replaced->vcb[90], 3);
  EXPECT_EQ(replaced->vcb[40], 8);

  // A network node takes its end nodes and LUs with it.
  const NBA_HANDLE nn_corr = nn->corr;
  const NBA_HANDLE en_corr = en->corr;
  const NBA_HANDLE nlu_corr = nlu->corr;
  const NBA_HANDLE rep_corr = replaced->corr;
  vga_delete_vga_dir(nn);
  // The deletion goes down two levels: NETA.LU1 hangs on the end node, which hangs on the network
  // node. NETA.LU2 is reached directly.
  for (NBA_HANDLE h : {nn_corr, en_corr, nlu_corr, rep_corr}) EXPECT_TRUE(gone(h));
  EXPECT_EQ(records_of<VGA_DIR>(node->dir_top_tree), std::vector<VGA_DIR *>{lone});
  // The node also keeps its entries in dir_tree whatever their level, so a count of 1 shows that
  // the deleted ones have left that tree too.
  EXPECT_EQ(count_of(node->dir_tree), 1u);
}

// ---------------------------------------------------------------- partners and modes of local LUs
TEST_F(PartnerTest, ModesOfAPartnerShowUnderTheLuInPartnerOrder) {
  VGA_LU62 *lu = add_lu62(node, "LOCAL", "LOCAL");
  // NETA.B is inserted before NETA.A on purpose, so that the line order below can only come from
  // sorting by partner name.
  VGA_PLU *b = vga_insert_vga_plu(vga_init_vga_plu(lu, U(E("NETA.B", 17)), nullptr), lu);
  VGA_PLU *a = vga_insert_vga_plu(vga_init_vga_plu(lu, U(E("NETA.A", 17)), U(E("NETA.OWNER", 17))), lu);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(ntl_avl_find(&lu->plu_tree, U(E("NETA.A", 17))), a);
  EXPECT_EQ(bytes_at(a->owning_cp_name, 17), E("NETA.OWNER", 17));
  // The counter is shared by the tests and does not start at zero, so the check works on the
  // difference: one redraw for each of three inserted modes.
  const int redraws = g_lu62_redraws;
  VGA_MODE *b1 = vga_insert_vga_mode(vga_init_vga_mode(b, U(E("#BATCH", 8))), b);
  VGA_MODE *a2 = vga_insert_vga_mode(vga_init_vga_mode(a, U(E("#INTER", 8))), a);
  VGA_MODE *a1 = vga_insert_vga_mode(vga_init_vga_mode(a, U(E("#BATCH", 8))), a);
  EXPECT_EQ(g_lu62_redraws, redraws + 3);
  EXPECT_EQ(ntl_avl_find(&a->mode_tree, U(E("#INTER", 8))), a2);
  // Partners have no line of their own. Their modes follow the LU directly, by partner and then by
  // mode name: A's #BATCH and #INTER, then B's #BATCH.
  EXPECT_EQ(lines_of(&node->lu_viewer_root),
            (std::vector<VGA_VIEWER_ITEM *>{&lu->viewer, &a1->viewer, &a2->viewer, &b1->viewer}));
  EXPECT_EQ(vga_last_lu62_mode(lu), b1);

  b1->check_mark = 1;
  VGA_MODE *dup = vga_init_vga_mode(b, U(E("#BATCH", 8)));
  const NBA_HANDLE dup_corr = dup->corr;
  EXPECT_EQ(vga_insert_vga_mode(dup, b), b1);
  EXPECT_TRUE(gone(dup_corr));
  EXPECT_EQ(b1->check_mark, 0);
  b->check_mark = 1;
  // A repeated partner gives back the existing record, but with the owning CP name of the new one,
  // and its modes stay attached.
  VGA_PLU *pdup = vga_init_vga_plu(lu, U(E("NETA.B", 17)), U(E("NETA.NEWCP", 17)));
  EXPECT_EQ(vga_insert_vga_plu(pdup, lu), b);
  EXPECT_EQ(b->check_mark, 0);
  EXPECT_EQ(bytes_at(b->owning_cp_name, 17), E("NETA.NEWCP", 17));

  const NBA_HANDLE a2_corr = a2->corr;
  vga_delete_vga_mode(a2, 1);
  EXPECT_TRUE(gone(a2_corr));
  const NBA_HANDLE b_corr = b->corr;
  const NBA_HANDLE b1_corr = b1->corr;
  vga_delete_vga_plu(b, 1);
  EXPECT_TRUE(gone(b_corr));
  EXPECT_TRUE(gone(b1_corr));
  // A's #INTER was deleted above and B took its #BATCH with it, so A's #BATCH is now the last
  // mode.
  EXPECT_EQ(vga_last_lu62_mode(lu), a1);
  EXPECT_EQ(lines_of(&node->lu_viewer_root), (std::vector<VGA_VIEWER_ITEM *>{&lu->viewer, &a1->viewer}));

  // A dependent LU's modes have no line.
  VGA_LS *ls = add_ls(add_port(add_dlc(node, "DLC"), "P"), "LS", 6);
  add_local_pu(node, "PU", "LS");
  VGA_LU62 *dep = add_lu62(node, "DEP", "DEP", 2, "PU");
  VGA_PLU *dp = vga_insert_vga_plu(vga_init_vga_plu(dep, U(E("NETA.X", 17)), nullptr), dep);
  VGA_MODE *dm = vga_insert_vga_mode(vga_init_vga_mode(dp, U(E("#INTER", 8))), dp);
  EXPECT_FALSE(listed(dm->viewer));
  (void)ls;
}

// ---------------------------------------------------------------- mode definitions
TEST_F(PartnerTest, SnaDefinedModesHoldTheTableValues) {
  struct Row {
    const char *name;
    unsigned ru, pacing, default_ru, max_sess, plu_sess, winners;
    const char *cos;
    unsigned compression, levels;
  } rows[] = {
      {"CPSVCMG", 1152, 7, 0, 2, 2, 1, "CPSVCMG", 0, 0},    {"SNASVCMG", 1024, 7, 0, 2, 2, 1, "SNASVCMG", 0, 0},
      {"", 1024, 3, 1, 8, 8, 4, "#CONNECT", 0, 0},          {"#INTER", 1024, 7, 1, 8, 8, 4, "#INTER", 0, 0},
      {"#INTERSC", 1024, 7, 1, 8, 8, 4, "#INTERSC", 0, 0},  {"#BATCH", 1024, 3, 1, 8, 8, 4, "#BATCH", 0, 0},
      {"#BATCHSC", 1024, 3, 1, 8, 8, 4, "#BATCHSC", 0, 0},  {"#INTERC", 1024, 7, 1, 8, 8, 4, "#INTER", 1, 2},
      {"#INTERCS", 1024, 7, 1, 8, 8, 4, "#INTERSC", 1, 2},  {"#BATCHC", 1024, 3, 1, 8, 8, 4, "#BATCH", 1, 2},
      {"#BATCHCS", 1024, 3, 1, 8, 8, 4, "#BATCHSC", 1, 2},  {"CPSVRMGR", 1152, 7, 0, 2, 2, 1, "SNASVCMG", 0, 0},
      {"QPCSUPP", 0, 7, 1, 64, 64, 32, "#CONNECT", 0, 0},
  };
  // Keeps the row table and the built-in table the same length, since the loop below indexes both
  // with one counter.
  ASSERT_EQ(sizeof rows / sizeof rows[0], static_cast<std::size_t>(VGA_NUM_SNA_MODES));
  for (int r = 0; r < VGA_NUM_SNA_MODES; ++r) {
    SCOPED_TRACE(rows[r].name);
    const unsigned char *m = gv0_sna_modes[r];
    Entry want(114);
    want.ebc(2, rows[r].name, 8)
        .u16(58, rows[r].ru)
        .u8(60, rows[r].pacing)
        .u8(61, rows[r].default_ru)
        .u16(62, rows[r].max_sess)
        .u16(64, rows[r].plu_sess)
        .u16(66, rows[r].winners)
        .ebc(68, rows[r].cos, 8)
        .u8(77, rows[r].compression)
        .u8(86, rows[r].levels)
        .u8(87, rows[r].levels);
    // All 114 bytes are compared, so a value in the built-in table at an offset not listed here
    // also fails the test.
    EXPECT_EQ(bytes_at(m, 114), bytes_at(want.data(), 114));
  }
  const char *cos[] = {"#CONNECT", "CPSVCMG", "SNASVCMG", "#INTER", "#INTERSC", "#BATCH", "#BATCHSC"};
  // The names are compared by index, so the order of the built-in list is checked as well as its
  // contents.
  for (int i = 0; i < VGA_NUM_SNA_COS; ++i) EXPECT_EQ(bytes_at(gvga_sna_cos[i], 8), E(cos[i], 8)) << cos[i];
}

TEST_F(PartnerTest, ModeDefinitionsKnowTheSnaDefinedNames) {
  Entry user_inter(114);
  // Byte 60 is 9 where the built-in #INTER has 7, which later tells whether the user's definition
  // was kept.
  user_inter.ebc(2, "#INTER", 8).u8(60, 9);
  VGA_MODE_DEF *inter = vga_insert_vga_mode_def(vga_init_vga_mode_def(node, user_inter.data()), node);
  ASSERT_NE(inter, nullptr);
  EXPECT_EQ(inter->sna_defined, 1);
  // The entry brought no description. For an SNA-defined name the record gets this fixed text,
  // while the user's own mode below keeps its own.
  EXPECT_EQ(std::string(reinterpret_cast<char *>(inter->vcb + 10)), "SNA-defined mode");
  EXPECT_EQ(ntl_avl_find(&node->mode_def_tree, U(E("#INTER", 8))), inter);
  Entry mine(114);
  mine.ebc(2, "MINE", 8).asc(10, "my mode", 32, 0);
  VGA_MODE_DEF *own = vga_insert_vga_mode_def(vga_init_vga_mode_def(node, mine.data()), node);
  EXPECT_EQ(own->sna_defined, 0);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(own->vcb + 10)), "my mode");

  vga_init_sna_modes(node);
  // There are 13 built-in modes and #INTER is already present, so 12 are added to the two records
  // here: 2 + 12 = 14.
  EXPECT_EQ(count_of(node->mode_def_tree), 14u);
  EXPECT_EQ(inter->vcb[60], 9);  // the user's #INTER is left as it was
  VGA_MODE_DEF *blank = static_cast<VGA_MODE_DEF *>(ntl_avl_find(&node->mode_def_tree, U(E("", 8))));
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(blank->sna_defined, 1);
  EXPECT_EQ(count_of(node->mode_viewer_root.tree), 14u);

  Entry redo(114);
  redo.ebc(2, "MINE", 8).u8(60, 3);
  VGA_MODE_DEF *dup = vga_init_vga_mode_def(node, redo.data());
  const NBA_HANDLE dup_corr = dup->corr;
  EXPECT_EQ(vga_insert_vga_mode_def(dup, node), own);
  EXPECT_TRUE(gone(dup_corr));
  EXPECT_EQ(own->vcb[60], 3);
  EXPECT_EQ(own->vcb[10], 0);  // the whole record is taken
  const NBA_HANDLE corr = own->corr;
  vga_delete_vga_mode_def(own, 1);
  EXPECT_TRUE(gone(corr));
  EXPECT_EQ(count_of(node->mode_def_tree), 13u);
}

// ---------------------------------------------------------------- timeouts
TEST_F(PartnerTest, TimeoutsLinkToTheirResourceOnlyWithABlankNameTail) {
  VGA_LU62 *lu = add_lu62(node, "LUA", "LUA");
  Entry md_e(114);
  md_e.ebc(2, "MODEA", 8);
  VGA_MODE_DEF *md = vga_insert_vga_mode_def(vga_init_vga_mode_def(node, md_e.data()), node);
  struct Case {
    unsigned type;
    const char *name;  // 17 characters, EBCDIC blank padded
    void *resource;
    bool assertion;
  } cases[] = {
      {1, "", node, false},       {2, "LUA", lu, false},     {2, "LUA     X", nullptr, false},
      {2, "NOSUCH", nullptr, false}, {4, "MODEA", md, false}, {4, "MODEA   Y", nullptr, false},
      {3, "NETA.PLU", nullptr, false}, {9, "ODD", nullptr, true},
  };
  std::vector<VGA_LU62_TIMEOUT *> made;
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.name);
    Entry e(22);
    e.u8(2, c.type).ebc(3, c.name, 17).u16(20, 30);
    VGA_LU62_TIMEOUT *t = vga_insert_vga_lu62_timeout(vga_init_vga_lu62_timeout(node, e.data()), node);
    // A timeout without a resource is still stored; a missing link is no reason to refuse the
    // entry.
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->resource, c.resource);
    EXPECT_EQ(assertion_texts(take_records()).size(), c.assertion ? 1u : 0u);
    made.push_back(t);
  }
  EXPECT_EQ(node->timeout, made[0]);
  // LUA still points to its own entry although a later case began with the same 8 characters.
  EXPECT_EQ(lu->timeout, made[1]);
  EXPECT_EQ(md->timeout, made[4]);
  // A redefinition takes the new value and keeps the link.
  Entry again(22);
  again.u8(2, 2).ebc(3, "LUA", 17).u16(20, 99);
  VGA_LU62_TIMEOUT *dup = vga_init_vga_lu62_timeout(node, again.data());
  const NBA_HANDLE dup_corr = dup->corr;
  EXPECT_EQ(vga_insert_vga_lu62_timeout(dup, node), made[1]);
  EXPECT_TRUE(gone(dup_corr));
  EXPECT_EQ(made[1]->vcb[20], 99);
  // The link has to lead to the record in the store and not to the duplicate, which has just been
  // released.
  EXPECT_EQ(lu->timeout, made[1]);
  // Deleting a resource clears its timeout's link; deleting a timeout clears
  // the resource's.
  vga_delete_vga_mode_def(md, 0);
  EXPECT_EQ(made[4]->resource, nullptr);
  const NBA_HANDLE t_corr = made[1]->corr;
  vga_delete_vga_lu62_timeout(made[1]);
  EXPECT_TRUE(gone(t_corr));
  EXPECT_EQ(lu->timeout, nullptr);
  vga_delete_vga_lu62_timeout(made[0]);
  EXPECT_EQ(node->timeout, nullptr);
  vga_delete_vga_lu62_timeout(made.back());
  // The list holds one text for the entry of type 9 and nothing else, so the deletions before it
  // raised no assertion.
  EXPECT_EQ(assertion_texts(take_records()), std::vector<std::string>{"FALSE"});
}

// ---------------------------------------------------------------- classes of service
TEST_F(PartnerTest, ClassesOfServiceAndTheirRows) {
  Entry mine(96);
  // The bytes at 58 and 70 differ from the built-in #INTER, so that the replacement can be seen
  // below.
  mine.ebc(2, "#INTER", 8).u8(58, 0).u8(70, 4);
  VGA_COS *inter = vga_insert_vga_cos(vga_init_vga_cos(node, mine.data()), node);
  ASSERT_NE(inter, nullptr);
  EXPECT_EQ(inter->startup_status, 3u);
  EXPECT_EQ(ntl_avl_find(&node->cos_tree, U(E("#INTER", 8))), inter);
  vga_init_sna_cos(node);
  // #INTER is itself one of the seven built-in names, so the total is 7 and not 8.
  EXPECT_EQ(count_of(node->cos_tree), 7u);
  // This is the opposite of the mode definitions, where a user's #INTER is left alone by the
  // built-in ones.
  EXPECT_EQ(inter->vcb[58], 1);  // the built-in entry replaces the existing one
  EXPECT_EQ(inter->vcb[70], 0);

  Entry row(22);
  row.u16(10, 3).u8(15, 1);
  VGA_COS_NODE_ROW *nr = vga_insert_vga_cos_node_row(vga_init_vga_cos_node_row(inter, row.data()), inter);
  Entry tg(44);
  tg.u16(10, 3).u8(40, 2);
  VGA_COS_TG_ROW *tr = vga_insert_vga_cos_tg_row(vga_init_vga_cos_tg_row(inter, tg.data()), inter);
  ASSERT_TRUE(nr && tr);
  // The row trees are searched by the two bytes at offset 10 of the row, low byte first. Both rows
  // use 3 and do not get in each other's way, because node rows and TG rows have separate trees.
  const unsigned char three[2] = {3, 0};
  EXPECT_EQ(ntl_avl_find(&inter->node_row_tree, three), nr);
  EXPECT_EQ(ntl_avl_find(&inter->tg_row_tree, three), tr);
  Entry row2(22);
  row2.u16(10, 3).u8(15, 9);
  VGA_COS_NODE_ROW *ndup = vga_init_vga_cos_node_row(inter, row2.data());
  const NBA_HANDLE ndup_corr = ndup->corr;
  EXPECT_EQ(vga_insert_vga_cos_node_row(ndup, inter), nr);
  EXPECT_TRUE(gone(ndup_corr));
  // The repeated key gives back the first row with the new contents, so pointers to a row stay
  // good when it is redefined.
  EXPECT_EQ(nr->vcb[15], 9);
  Entry tg2(44);
  tg2.u16(10, 3).u8(40, 8);
  VGA_COS_TG_ROW *tdup = vga_init_vga_cos_tg_row(inter, tg2.data());
  EXPECT_EQ(vga_insert_vga_cos_tg_row(tdup, inter), tr);
  EXPECT_EQ(tr->vcb[40], 8);
  // The class takes its rows of both kinds with it, so all three handles are saved before the
  // deletion.
  const NBA_HANDLE corrs[] = {inter->corr, nr->corr, tr->corr};
  vga_delete_vga_cos(inter);
  for (NBA_HANDLE h : corrs) EXPECT_TRUE(gone(h));
  EXPECT_EQ(count_of(node->cos_tree), 6u);
}
