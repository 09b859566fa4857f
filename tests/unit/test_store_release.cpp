// Releasing parts of the store and the whole of it: a node's records leave
// the domain-wide trees with it, lost updates are logged, and a large store
// of every kind is built and released without a leak (the sanitizers check
// the memory, the fixture the handles).
#include "tests/unit/store_test.h"

#include <chrono>
#include <functional>

namespace {
// True once the handle no longer resolves to a record. The tests copy handles before a release and
// ask here afterwards, since reading the released record itself would touch freed memory.
bool gone(NBA_HANDLE h) { return nba_validate_handle(h) == nullptr; }
}  // namespace

// Both nodes get identically named PUs and LUs and share one domain-wide pool and one user, so the
// counts before and after show exactly which share belonged to the released node.
TEST_F(StoreTest, ReleasingANodeTakesItsLusOutOfTheDomainTreesAndPools) {
  VGA_NODE *keep = add_node("keep");
  VGA_NODE *lose = add_node("lose");
  VGA_USER *user = add_user("alice");
  VGA_LOCAL_PU *kpu = nullptr;
  VGA_LOCAL_PU *lpu = nullptr;
  for (VGA_NODE *n : {keep, lose}) {
    add_ls(add_port(add_dlc(n, "DLC"), "PORT"), "LS1", 6);
    VGA_LOCAL_PU *pu = add_local_pu(n, "PU1", "LS1");
    (n == keep ? kpu : lpu) = pu;
    add_lu03(pu, "LUA", 1, "POOL", 1, "alice", 3);
    add_lu03(pu, "LUB", 2, nullptr, 0);
  }
  VGA_SYS_POOL *pool = static_cast<VGA_SYS_POOL *>(ntl_avl_find(&gvga_system->pool_tree, U(E("POOL", 8))));
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->total_count, 2);
  EXPECT_EQ(count_of(pool->node_pool_tree), 2u);
  EXPECT_EQ(user->session_count, 2);
  // Two nodes with LUA and LUB each make four entries, although there are only two distinct names.
  // Only LUA is in the pool, hence the total of 2 above.
  EXPECT_EQ(count_of(gvga_system->lu_tree), 4u);
  // The handles have to be copied out now; lose and lpu are dangling pointers after the release
  // below.
  const NBA_HANDLE lose_corr = lose->corr;
  const NBA_HANDLE lpu_corr = lpu->corr;

  vga_do_free_node_res(lose, 1, nullptr);
  EXPECT_TRUE(gone(lose_corr));
  EXPECT_TRUE(gone(lpu_corr));
  EXPECT_EQ(count_of(gvga_system->lu_tree), 2u);
  // Counting two LUs would not show whose they are, since the names repeat on both nodes. The
  // parent pointer settles it.
  for (VGA_LU03 *lu : records_of<VGA_LU03>(gvga_system->lu_tree)) EXPECT_EQ(lu->parent, kpu);
  EXPECT_EQ(pool->total_count, 1);
  EXPECT_EQ(pool->appl_count, 1);
  EXPECT_EQ(count_of(pool->node_pool_tree), 1u);  // its part of the pool went too
  EXPECT_EQ(user->session_count, 1);
  EXPECT_EQ(records_of<VGA_NODE>(gvga_system->node_tree), std::vector<VGA_NODE *>{keep});
  // The viewer list must lose the node's line too; an item left there would point into released
  // memory.
  EXPECT_EQ(lines_of(&gvga_system->system_viewer_root), std::vector<VGA_VIEWER_ITEM *>{&keep->viewer});
}

TEST_F(StoreTest, ReleasingTheDomainRecordsLogsLostUpdates) {
  VGA_NODE *master = add_node("master");
  std::memcpy(gvga_system->master_name, "master", 6);
  master->server_role = VGA_ROLE_MASTER;
  // The same records are built and released twice, once with logging on and once with it
  // suppressed. The release empties the user, RJE and CPI-C trees, so each pass has to add its
  // records again.
  for (unsigned char suppressed : {0, 1}) {
    SCOPED_TRACE(suppressed ? "suppressed" : "written");
    VGA_USER *user = add_user("alice", 3);
    Entry s3270(112);
    s3270.asc(2, "S3270", 8).u8(10, 1);
    Entry s5250(112);
    s5250.asc(2, "S5250", 8).u8(10, 2);
    Entry plain(112);
    plain.asc(2, "PLAIN", 8).u8(10, 1);
    // The insert returns the stored record, which lets the mark be set on it directly. Byte 10 of
    // the entry is the session type: 1 is reported as a 3270 session and 2 as a 5250 session.
    vga_insert_vga_user_session(vga_init_vga_user_session(user, s3270.data()), user)->update_mark = 1;
    vga_insert_vga_user_session(vga_init_vga_user_session(user, s5250.data()), user)->update_mark = 1;
    // Left without a mark of its own. It is of type 1 and its user has marked_3270 set, yet it
    // must not be logged, so the session's own mark decides.
    vga_insert_vga_user_session(vga_init_vga_user_session(user, plain.data()), user);
    user->marked_3270 = 1;
    user->marked_5250 = 1;
    add_user("bob");  // no marks: nothing is logged for it
    Entry rje(314);
    rje.asc(2, "RJ01", 4);
    vga_insert_vga_rje_wkstn(vga_init_vga_rje_wkstn(rje.data()))->update_marks = 0x02;
    Entry cpic(212);
    cpic.asc(2, "DEST", 8);
    // The CPI-C record carries no mark either; it is here to show that the release empties its
    // tree without logging anything.
    vga_insert_vga_cpic(vga_init_vga_cpic(cpic.data()));

    // The byte is set just around the release and put back to 0 at once, so suppression can't leak
    // into the next pass or another test.
    nba_test_set_ptrc_byte16(suppressed);
    vga_free_system_resources(nullptr);
    nba_test_set_ptrc_byte16(0);
    std::vector<NbaRecord> r = take_records();
    if (suppressed) {
      EXPECT_TRUE(r.empty());
    } else {
      // Three records for three marked items, in the order of release: the user's two sessions,
      // then the RJE workstation. PLAIN, bob and DEST add none.
      ASSERT_EQ(exceptions_of(r), (std::vector<std::string>{"4002000a/0", "4002000a/0", "4002000a/1"}));
      EXPECT_EQ(r[0].args, "3270 session S3270 of user alice");
      EXPECT_EQ(r[1].args, "5250 session S5250 of user alice");
      EXPECT_EQ(r[2].args, "RJ01");
    }
    EXPECT_EQ(gvga_system->user_tree.root, nullptr);
    EXPECT_EQ(gvga_system->rje_tree.root, nullptr);
    EXPECT_EQ(gvga_system->cpic_tree.root, nullptr);
    EXPECT_EQ(master->server_role, VGA_ROLE_BACKUP);
    EXPECT_EQ(gvga_system->master_name[0], '\0');
    // The release cleared the name, so it is put back for the next pass, where the check for an
    // empty name would otherwise prove nothing.
    std::memcpy(gvga_system->master_name, "master", 6);
  }
}

TEST_F(StoreTest, ReleasingTheNetworkFileForgetsTheServers) {
  // The rest of each 128-byte buffer is zero-filled by the initialiser, so the server name is
  // followed by zeros only.
  char a[128] = "a", b[128] = "b";
  vga_insert_sna_net_node(vga_init_sna_net_node(a));
  vga_insert_sna_net_node(vga_init_sna_net_node(b));
  vga_free_sna_net_resources(nullptr);
  EXPECT_EQ(gvga_system->sna_net_tree.root, nullptr);
}

// ---------------------------------------------------------------- a large store
namespace {
// Tally of the records added explicitly. Those the store creates by itself, such as pools and
// placeholder ports, are not in it, so it is a lower bound and not an exact total.
struct Counts {
  std::size_t records = 0;
};

// Fills one node with the many kinds of record, parents before children because later entries
// refer to earlier ones by name or pointer. Most loops grow with scale, while the 3 DLCs and their
// 4 ports each stay fixed. Names are unique within a node but repeat on the next one, which also
// exercises equal names in the domain-wide trees. The node itself is left for the caller to count.
void fill_node(StoreTest &t, VGA_NODE *node, int scale, Counts &n) {
  char name[32];
  // Templates first, so that ports find them.
  for (int i = 0; i < 4 * scale; ++i) {
    Entry e(76);
    std::snprintf(name, sizeof name, "TMPL%d", i);
    e.asc(2, name, 8);
    VGA_DSPU_TEMPLATE *tmpl = vga_insert_vga_dspu_template(vga_init_vga_dspu_template(node, e.data(), 0), node);
    ++n.records;
    for (int r = 0; r < 3; ++r) {
      Entry range(20, false);
      // The three ranges of a template start at 1, 11 and 21, so they differ in their first byte.
      range.u8(0, static_cast<unsigned>(r * 10 + 1));
      vga_insert_vga_dslu_template(vga_init_vga_dslu_template(tmpl, range.data()), tmpl, 0);
      ++n.records;
    }
  }
  for (int c = 0; c < 4 * scale; ++c) {
    Entry e(122);
    std::snprintf(name, sizeof name, "NETA.CN%d", c);
    e.ebc(2, name, 17);
    vga_insert_vga_cn(vga_init_vga_cn(node, e.data()), node);
    ++n.records;
  }
  int pu_number = 0;
  for (int d = 0; d < 3; ++d) {
    std::snprintf(name, sizeof name, "DLC%d", d);
    VGA_DLC *dlc = t.add_dlc(node, name);
    ++n.records;
    for (int p = 0; p < 4; ++p) {
      std::snprintf(name, sizeof name, "P%d_%d", d, p);
      char tmpl[16];
      std::snprintf(tmpl, sizeof tmpl, "TMPL%d", p);
      VGA_PORT *port = t.add_port(dlc, name, tmpl);
      // Every port is pointed at the node's first connection network, which is why those are
      // created before the ports.
      port->cn = static_cast<VGA_CN *>(AVL_FIRST(node->cn_tree));
      ++n.records;
      for (int l = 0; l < 2 * scale; ++l) {
        char ls_name[16];
        std::snprintf(ls_name, sizeof ls_name, "L%d%d%d", d, p, l);
        // Every third link station takes the downstream branch. With scale 6, l runs from 0 to 11,
        // giving 4 downstream and 8 local PUs per port; with scale 1, l is only 0 or 1 and all are
        // local.
        const bool down = l % 3 == 2;
        t.add_ls(port, ls_name, down ? 0 : 6, 0, down ? 1 : 0);
        ++n.records;
        // The number is raised here, so the LUs below carry one more than their PU: PU0 owns L1U0
        // to L1U5. The extra data at the end relies on this when it names L1U0.
        std::snprintf(name, sizeof name, "PU%d", pu_number++);
        if (down) {
          VGA_DOWN_PU *dpu = t.add_down_pu(node, name, ls_name);
          ++n.records;
          for (int u = 0; u < 4; ++u) {
            Entry e(268);
            char lu[16];
            std::snprintf(lu, sizeof lu, "D%dU%d", pu_number, u);
            e.ebc(2, lu, 8).u8(240, static_cast<unsigned>(u + 1));
            vga_insert_vga_down_lu(vga_init_vga_down_lu(dpu, e.data()), dpu);
            ++n.records;
          }
        } else {
          VGA_LOCAL_PU *pu = t.add_local_pu(node, name, ls_name);
          ++n.records;
          for (int u = 0; u < 6; ++u) {
            char lu[16];
            std::snprintf(lu, sizeof lu, "L%dU%d", pu_number, u);
            char pool[16];
            // LUs 0 to 4 go to POOL0, POOL1, POOL2, POOL3 and POOL0 again, while LU 5 stays
            // outside any pool. The odd ones name user1, so LUs with and without a pool are both
            // tied to a user.
            std::snprintf(pool, sizeof pool, "POOL%d", u % 4);
            t.add_lu03(pu, lu, static_cast<unsigned>(u + 1), u == 5 ? nullptr : pool, u % 2, u % 2 ? "user1" : "",
                       3);
            ++n.records;
          }
          std::snprintf(name, sizeof name, "G%d", pu_number);
          t.add_lu62(node, name, name);
          VGA_LU62 *dep = nullptr;
          {
            // Starts from the entry of the G LU and turns it into a second LU tied to the PU: the
            // PU's name is taken from its own stored entry, then the LU name and alias are
            // replaced.
            Entry e = lu62_entry(name, name, 30, "");
            std::memcpy(e.data() + 74, pu->vcb + 2, 8);
            std::string dep_name = std::string("Q") + std::to_string(pu_number);
            std::vector<unsigned char> en = ebcdic(dep_name.c_str(), 8);
            std::memcpy(e.data() + 2, en.data(), 8);
            // Copies no terminator or padding. That is enough because the old and new alias have
            // equal length, as with G17 and Q17, so nothing of the old one remains.
            std::memcpy(e.data() + 60, dep_name.c_str(), dep_name.size());
            dep = vga_insert_vga_lu62(vga_init_vga_lu62(node, e.data()), node);
          }
          (void)dep;
          // Counts the G LU and the Q LU together.
          n.records += 2;
        }
      }
    }
  }
  // DLUR PUs with LUs, primary lines with LU 0s.
  for (int i = 0; i < scale; ++i) {
    std::snprintf(name, sizeof name, "DLUR%d", i);
    VGA_LOCAL_PU *dlur = t.add_local_pu(node, name, "", VGA_NAP_DLUR_ATTACHED);
    ++n.records;
    for (int u = 0; u < 3; ++u) {
      char lu[16];
      std::snprintf(lu, sizeof lu, "R%dU%d", i, u);
      // These LUs join POOL1, which LUs of the link-attached PUs use as well, so one pool spans
      // both kinds of PU.
      t.add_lu03(dlur, lu, static_cast<unsigned>(u + 1), "POOL1", 0);
      ++n.records;
    }
    Entry line(80);
    std::snprintf(name, sizeof name, "LINE%d", i);
    line.asc(2, name, 14);
    VGA_PRIMARY_LINE *pl = vga_insert_vga_primary_line(vga_init_vga_primary_line(node, line.data()), node);
    ++n.records;
    for (int u = 0; u < 3; ++u) {
      Entry lu(202);
      char lname[16];
      std::snprintf(lname, sizeof lname, "P%dL%d", i, u);
      lu.asc(2, lname, 8);
      vga_insert_vga_primary_lu0(vga_init_vga_primary_lu0(pl, lu.data()), pl);
      ++n.records;
    }
  }
  // Independent LUs with partners, modes, LS routing, passwords, TPs and timeouts.
  vga_init_sna_modes(node);
  vga_init_sna_cos(node);
  // The two calls above add whole tables, so their sizes are added at once. The COS records must
  // exist before the rows further down, which hang off the node's first COS.
  n.records += VGA_NUM_SNA_MODES + VGA_NUM_SNA_COS;
  vga_create_fake_cp_lu(node);
  ++n.records;
  // Each LU brings 18 records: itself, three partners with five each (the partner, two modes, a
  // routing entry and a password), a TP and a timeout. At scale 6 that is 120 LUs and 2160 records
  // per node.
  for (int i = 0; i < 20 * scale; ++i) {
    std::snprintf(name, sizeof name, "IND%d", i);
    VGA_LU62 *lu = t.add_lu62(node, name, name);
    ++n.records;
    for (int p = 0; p < 3; ++p) {
      char pn[32];
      std::snprintf(pn, sizeof pn, "NETA.PART%d", p);
      VGA_PLU *plu = vga_insert_vga_plu(vga_init_vga_plu(lu, U(E(pn, 17)), nullptr), lu);
      ++n.records;
      for (const char *mode : {"#INTER", "#BATCH"}) {
        vga_insert_vga_mode(vga_init_vga_mode(plu, U(E(mode, 8))), plu);
        ++n.records;
      }
      Entry r(94);
      r.ebc(18, pn, 17).u8(35, p % 2);
      vga_insert_vga_ls_routing(vga_init_vga_ls_routing(lu, r.data()), lu);
      Entry pw(86);
      pw.ebc(10, pn, 17).asc(75, "secret", 8);
      // The password entry is initialised from the LU but inserted with the node, unlike the
      // routing entry above, which takes the LU both times.
      vga_insert_vga_slsec_def(vga_init_vga_slsec_def(lu, pw.data()), node);
      n.records += 2;
    }
    // This TP is put together by hand. The name must be in place before the insert, because the
    // tree leaf uses tp->name inside the record as its key. The handle is needed too, so that the
    // record takes part in the handle accounting like the others.
    VGA_TP *tp = static_cast<VGA_TP *>(std::calloc(1, sizeof(VGA_TP)));
    tp->corr = nba_create_handle(tp);
    tp->parent = lu;
    std::memcpy(tp->name, E("TPUNDERLU", 64).data(), 64);
    ntl_avl_init_node(&tp->leaf, tp, tp->name);
    ntl_avl_insert(&lu->tp_tree, &tp->leaf);
    Entry to(22);
    to.u8(2, 2).ebc(3, name, 17).u16(20, 60);
    vga_insert_vga_lu62_timeout(vga_init_vga_lu62_timeout(node, to.data()), node);
    n.records += 2;
  }
  // Besides the type 2 timeouts that name an LU, the node gets one of type 1 without a name and
  // one of type 4 that names a mode.
  Entry global(22);
  global.u8(2, 1);
  vga_insert_vga_lu62_timeout(vga_init_vga_lu62_timeout(node, global.data()), node);
  Entry mt(22);
  mt.u8(2, 4).ebc(3, "#INTER", 17);
  vga_insert_vga_lu62_timeout(vga_init_vga_lu62_timeout(node, mt.data()), node);
  n.records += 2;
  // Remote systems, partners and sessions; defined partners under the placeholder.
  for (int s = 0; s < 10 * scale; ++s) {
    char sys_name[32];
    std::snprintf(sys_name, sizeof sys_name, "NETA.RS%d", s);
    // Odd systems are real and even ones implied, so both kinds are built and released.
    VGA_REM_SYS *sys = t.add_rem_sys(node, sys_name, static_cast<NB_USHORT>(s % 2));
    ++n.records;
    for (int p = 0; p < 4; ++p) {
      char pn[32];
      std::snprintf(pn, sizeof pn, "NETA.R%dP%d", s, p);
      // A real system's partners are known to the directory; an implied
      // system's only through their sessions.
      VGA_REM_PLU *plu = vga_insert_vga_rem_plu(
          vga_init_vga_rem_plu(U(E(pn, 17)), 243, sys->real, 0, nullptr, nullptr), sys, node);
      Entry d(72, false);
      d.ebc(56, "IND0", 8).ebc(64, "#INTER", 8);
      // The session counts are kept by hand here and must agree on all levels: one per session
      // record, one per partner, and four on the system after its four partners.
      vga_add_vga_rem_sess(plu, d.data())->count = 1;
      plu->sess_count = 1;
      sys->sess_count += 1;
      n.records += 2;
    }
    char dn[32];
    std::snprintf(dn, sizeof dn, "NETA.DEF%d", s);
    Entry defn = plu_defn(1);
    vga_insert_vga_rem_plu(vga_init_vga_rem_plu(U(E(dn, 17)), 243, 0, 1, defn.data(), nullptr), nullptr, node);
    ++n.records;
  }
  // The directory.
  for (int nn = 0; nn < 3 * scale; ++nn) {
    char nn_name[32];
    std::snprintf(nn_name, sizeof nn_name, "NETA.NN%d", nn);
    Entry e = dir_entry(nn_name, 246);
    VGA_DIR *nnd = vga_insert_vga_dir(node, vga_init_vga_dir(node, nullptr, nullptr, e.data()), &node->dir_top_tree);
    ++n.records;
    for (int en = 0; en < 4; ++en) {
      char en_name[32];
      std::snprintf(en_name, sizeof en_name, "NETA.E%dN%d", nn, en);
      Entry ee = dir_entry(en_name, 244, nn_name, 246);
      VGA_DIR *end = vga_insert_vga_dir(node, vga_init_vga_dir(node, nnd, nullptr, ee.data()), &nnd->end_node_tree);
      ++n.records;
      for (int lu = 0; lu < 5; ++lu) {
        char lu_name[32];
        std::snprintf(lu_name, sizeof lu_name, "NETA.E%dN%dL%d", nn, en, lu);
        Entry le = dir_entry(lu_name, 243, en_name, 244);
        vga_insert_vga_dir(node, vga_init_vga_dir(node, nnd, end, le.data()), &end->lu_tree);
        ++n.records;
      }
    }
  }
  // Services and security.
  for (int i = 0; i < 20 * scale; ++i) {
    Entry tp(258);
    std::snprintf(name, sizeof name, "TP%d", i);
    tp.ebc(2, name, 64);
    vga_insert_vga_tp_def(vga_init_vga_tp_def(node, tp.data()), node);
    // The entry is a 260-byte fixed part followed by 16 bytes of data, and the length stored at
    // 258 has to match those 16 bytes.
    Entry load(260 + 16);
    load.ebc(2, name, 64).asc(66, "ALIAS", 8).u16(258, 16);
    vga_insert_vga_tp_load_info(vga_init_vga_tp_load_info(node, load.data()), node);
    Entry cl(174);
    cl.ebc(2, name, 10).u16(60, 2).asc(64, "password", 10);
    vga_insert_vga_clsec_def(vga_init_vga_clsec_def(node, cl.data()), node, 1);
    Entry as(76);
    as.ebc(4, name, 8);
    vga_insert_vga_tn_assoc(vga_init_vga_tn_assoc(node, as.data()), node);
    Entry rd(864);
    rd.asc(7, name, 257, 0).u16(264, static_cast<unsigned>(i));
    vga_insert_vga_tn_redirect(vga_init_vga_tn_redirect(node, rd.data()), node);
    Entry ms(124);
    ms.u32(4, static_cast<std::uint32_t>(i)).ebc(9, "NETA.L", 17).ebc(26, name, 17);
    vga_insert_vga_mistra_appcip_sess(vga_init_vga_mistra_appcip_sess(node, ms.data()), node);
    Entry rtp(228);
    rtp.asc(2, name, 8).ebc(18, "NETA.RTP", 17);
    vga_insert_vga_rtp_conn(vga_init_vga_rtp_conn(node, rtp.data()), node);
    // One for each of the seven inserts in this round.
    n.records += 7;
  }
  for (int i = 0; i < 5 * scale; ++i) {
    Entry al(92);
    std::snprintf(name, sizeof name, "LIST%d", i);
    al.asc(2, name, 14);
    VGA_ACCESS_LIST *list = vga_insert_vga_access_list(vga_init_vga_access_list(node, al.data()), node);
    ++n.records;
    for (int u = 0; u < 4; ++u) {
      Entry su(12);
      char un[16];
      std::snprintf(un, sizeof un, "user%d", u);
      su.asc(2, un, 10);
      vga_insert_vga_security_user(vga_init_vga_security_user(list, su.data()), list);
      ++n.records;
    }
    Entry cl(392);
    std::snprintf(name, sizeof name, "client%d", i);
    cl.asc(6, name, 256, 0);
    VGA_TN_CLIENT *client = vga_insert_vga_tn_client(vga_init_vga_tn_client(node, cl.data()), node);
    ++n.records;
    for (int s = 0; s < 4; ++s) {
      Entry se(212);
      // The sessions of a client are told apart by this number alone.
      se.u16(50, static_cast<unsigned>(s));
      vga_insert_vga_tn_sess(vga_init_vga_tn_sess(client, se.data()), client);
      ++n.records;
    }
    Entry row(22);
    row.u16(10, static_cast<unsigned>(i));
    // All rows go under the same COS, so it gathers 5 * scale rows of each sort; the number at
    // offset 10 keeps them distinct.
    VGA_COS *cos = static_cast<VGA_COS *>(AVL_FIRST(node->cos_tree));
    vga_insert_vga_cos_node_row(vga_init_vga_cos_node_row(cos, row.data()), cos);
    Entry tg(44);
    tg.u16(10, static_cast<unsigned>(i));
    vga_insert_vga_cos_tg_row(vga_init_vga_cos_tg_row(cos, tg.data()), cos);
    n.records += 2;
  }
  // The defaults and the extra data are not added to the tally.
  Entry md(344, false);
  vga_add_mistra_appcip_defaults(node, md.data());
  Entry xd(82, false);
  xd.u16(0, 82).ebc(2, "L1U0", 8);
  vga_insert_lu03_extra_data(vga_init_extra_data(xd.data()), node);
}
}  // namespace

TEST_F(StoreTest, ALargeStoreIsBuiltAndReleasedWithoutALeak) {
  const auto start = std::chrono::steady_clock::now();
  Counts n;
  const int scale = 6;
  // Users come before the nodes, because the LUs made by fill_node name user1. Each round adds 6
  // records: the user, three sessions, a CPI-C and an RJE entry, 1800 in all.
  for (int u = 0; u < 300; ++u) {
    char name[32];
    std::snprintf(name, sizeof name, "user%d", u);
    VGA_USER *user = add_user(name, 3);
    ++n.records;
    for (int s = 0; s < 3; ++s) {
      Entry e(112);
      char sn[16];
      std::snprintf(sn, sizeof sn, "S%d", s);
      e.asc(2, sn, 8).u8(10, static_cast<unsigned>(1 + s % 2));
      vga_insert_vga_user_session(vga_init_vga_user_session(user, e.data()), user);
      ++n.records;
    }
    Entry cp(212);
    cp.asc(2, name, 8);
    vga_insert_vga_cpic(vga_init_vga_cpic(cp.data()));
    Entry rj(314);
    char rn[8];
    // Three digits with leading zeros make every name exactly four characters, from R000 to R299,
    // which fills the four-byte name field.
    std::snprintf(rn, sizeof rn, "R%03d", u);
    rj.asc(2, rn, 4).u16(254, 2);
    vga_insert_vga_rje_wkstn(vga_init_vga_rje_wkstn(rj.data()));
    n.records += 2;
  }
  add_user("<DEFAULT>");
  for (int i = 0; i < 4; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "node%d", i);
    VGA_NODE *node = add_node(name);
    // Each server entry carries the name of the node just added. The roles are set up only after
    // the loop, when all four nodes and servers are present.
    char server[128] = {};
    std::memcpy(server, name, std::strlen(name));
    vga_insert_sna_net_node(vga_init_sna_net_node(server));
    n.records += 2;
    fill_node(*this, node, scale, n);
  }
  vga_setup_node_roles();
  EXPECT_GT(n.records, 5000u);
  EXPECT_GT(count_of(gvga_system->lu_tree), 1000u);
  EXPECT_EQ(gvga_exit_code, 0);
  // Building must log nothing. Taking the records here also empties the list, so the later check
  // covers the deletions alone.
  std::vector<NbaRecord> r = take_records();
  EXPECT_TRUE(r.empty()) << r.size() << " records, the first: " << (r.empty() ? "" : r[0].args);
  // Some deletions with their cascades while everything is in place.
  VGA_NODE *first = static_cast<VGA_NODE *>(AVL_FIRST(gvga_system->node_tree));
  vga_delete_vga_dlc(static_cast<VGA_DLC *>(AVL_FIRST(first->dlc_tree)), 1);
  vga_delete_vga_user(static_cast<VGA_USER *>(AVL_FIRST(gvga_system->user_tree)), 1);
  for (VGA_REM_SYS *s = static_cast<VGA_REM_SYS *>(AVL_FIRST(first->rem_sys_tree)); s;) {
    // The successor is fetched first, since s may no longer be in the tree, or exist at all, after
    // the call.
    VGA_REM_SYS *next = static_cast<VGA_REM_SYS *>(ntl_avl_next(&s->leaf));
    vga_overwrite_vga_rem_sys(s);
    s = next;
  }
  vga_do_free_node_res(first, 1, nullptr);
  EXPECT_TRUE(take_records().empty());
  // The time covers the build, the deletions and the release of one node, but not the teardown. It
  // is reported as a property and not checked against a limit.
  const auto took = std::chrono::steady_clock::now() - start;
  RecordProperty("records", static_cast<int>(n.records));
  RecordProperty("milliseconds", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
  // The rest goes in the fixture's teardown, which checks that every handle
  // went; the leak checker runs when the process ends.
}

// ---------------------------------------------------------------- the walk over the store

// The walk meets every record: each kind added counts, those without a
// handle (placeholder ports and their DLCs, partner sessions, TN clients,
// Mistra sessions, configuration servers) included, and every handle the
// store holds belongs to a record or list it met.
TEST_F(StoreTest, TheWalkOverTheStoreMeetsEveryRecord) {
  // Handles that existed before the test are subtracted, leaving those the store holds. It is a
  // lambda because the number must be taken afresh after every step.
  auto handles_held = [this] { return nba_handle_count() - handles_before; };
  VGA_DUMP_TOTALS t = vga_dump_data();
  EXPECT_EQ(t.records, 1u) << "the root record alone";
  EXPECT_EQ(t.handles, handles_held());
  VGA_NODE *node = add_node("walked");
  // Taken after the node is added, so that each step's difference contains its own records only.
  NB_ULONG records = vga_dump_data().records;
  struct Step {
    const char *what;
    std::function<void()> add;
    NB_ULONG more;  // records it adds
  } steps[] = {
      {"a configuration server",
       [] {
         char name[128] = "walked";
         vga_insert_sna_net_node(vga_init_sna_net_node(name));
       },
       1},
      {"a TN client with two sessions",
       [node] {
         Entry cl(392);
         cl.asc(6, "client", 256, 0);
         VGA_TN_CLIENT *client = vga_insert_vga_tn_client(vga_init_vga_tn_client(node, cl.data()), node);
         for (unsigned s = 0; s < 2; ++s) {
           Entry se(212);
           se.u16(50, s);
           vga_insert_vga_tn_sess(vga_init_vga_tn_sess(client, se.data()), client);
         }
       },
       3},
      {"a remote system with a partner and its session",
       [this, node] {
         // Three records: the system, its partner and the session.
         VGA_REM_SYS *sys = add_rem_sys(node, "NETA.RS", 1);
         VGA_REM_PLU *plu =
             vga_insert_vga_rem_plu(vga_init_vga_rem_plu(U(E("NETA.RP", 17)), 243, 1, 0, nullptr, nullptr), sys, node);
         Entry d(72, false);
         d.ebc(56, "LOCAL", 8).ebc(64, "#INTER", 8);
         vga_add_vga_rem_sess(plu, d.data());
       },
       3},
      {"a Mistra session",
       [node] {
         Entry ms(124);
         ms.u32(4, 1).ebc(9, "NETA.L", 17).ebc(26, "NETA.R", 17);
         vga_insert_vga_mistra_appcip_sess(vga_init_vga_mistra_appcip_sess(node, ms.data()), node);
       },
       1},
      {"a DLUR PU, shown under a placeholder port with its DLC",
       [this, node] { add_local_pu(node, "DLURPU", "", VGA_NAP_DLUR_ATTACHED); }, 3},
      {"a local PU's LU 0 to 3 in a pool, with the pool and its part for the node",
       [this, node] {
         // The seven are the DLC, port, link station, PU, LU, pool and the node's part of the
         // pool. The last two are created by the store when the LU names the pool.
         add_ls(add_port(add_dlc(node, "DLC"), "PORT"), "LS1", 6);
         add_lu03(add_local_pu(node, "PU1", "LS1"), "LUA", 1, "POOL");
       },
       7},
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(s.what);
    s.add();
    t = vga_dump_data();
    EXPECT_EQ(t.records, records + s.more);
    EXPECT_EQ(t.handles, handles_held());
    // The steps build on each other in one store, so each new total becomes the base for the next
    // step.
    records = t.records;
  }
  EXPECT_TRUE(take_records().empty());
}

// Over a store of every kind, every handle held is one the walk met.
TEST_F(StoreTest, TheWalkOverALargeStoreMeetsEveryHandle) {
  Counts n;
  for (int i = 0; i < 2; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "node%d", i);
    fill_node(*this, add_node(name), 1, n);
  }
  VGA_USER *user = add_user("alice", 2);
  Entry e(112);
  e.asc(2, "S1", 8).u8(10, 1);
  vga_insert_vga_user_session(vga_init_vga_user_session(user, e.data()), user);
  Entry cp(212);
  cp.asc(2, "DEST", 8);
  vga_insert_vga_cpic(vga_init_vga_cpic(cp.data()));
  Entry rj(314);
  rj.asc(2, "RJ01", 4).u16(254, 2);
  vga_insert_vga_rje_wkstn(vga_init_vga_rje_wkstn(rj.data()));
  EXPECT_TRUE(take_records().empty());
  const VGA_DUMP_TOTALS t = vga_dump_data();
  // An exact match: a handle on a record the walk missed, or one counted twice, would make the two
  // sides differ.
  EXPECT_EQ(t.handles, nba_handle_count() - handles_before);
  // The 4 are the user, its session, the CPI-C and the RJE entry added above. The walk may find
  // more, as nodes, pools and placeholders are not in the tally.
  EXPECT_GE(t.records, n.records + 4);
}
