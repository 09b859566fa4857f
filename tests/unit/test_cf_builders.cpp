// The delete verb builders: each block checked byte by byte against the
// table of its verb (opcode, size, key fields at their offsets, target and
// correlator), from records made by copies of their define verbs.
#include <map>

#include "platform/nof/nofsim.h"
#include "tests/unit/cf_test.h"
#include "tests/harness/callocfail.h"
#include "vga/frame/vgafrmx.h"
#include "vga/verbs/vgaqueue.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator knows the size each block was asked for.
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void *p);
// With the sanitizer the block's size is known exactly, so a table size can be tested for
// equality. malloc_usable_size may report more than was asked for, so without this macro a size
// can only be tested as a lower bound, or not at all.
#define XOMB_EXACT_SIZE 1
#else
#include <malloc.h>
#endif

namespace {

// Network-qualified names take 17 bytes, 8 for the network, a period and 8 for the name. Padding
// to the full width makes a comparison or a tree lookup cover the whole field.
std::string fq(const char *text) { return E(text, 17); }

// A private copy of what was queued, since the queue and its block are gone by the time a test
// looks at it. The vector is as long as size, which without the sanitizer can exceed the length
// the builder asked for.
struct Sent {
  NB_ULONG target = 0;
  NB_ULONG corr = 0;
  std::size_t size = 0;
  std::vector<unsigned char> block;
};

// The one verb queued since the queues were last emptied.
bool take_sent(Sent *out) {
  // Counts across both queues, so that a builder that queued nothing and one that queued two verbs
  // both give false. With several entries, out keeps the last one seen.
  int found = 0;
  for (NB_LQE *head : {&gvga_nof_queue, &gvga_immediate_nof_queue}) {
    for (NB_LQE *l = nb_list_first(head); l; l = nb_list_next(head, l)) {
      // The cast relies on the list link standing at the very start of the queue entry.
      const VGA_QUEUE_ENTRY *e = reinterpret_cast<const VGA_QUEUE_ENTRY *>(l);
      ++found;
      out->target = e->target;
      out->corr = e->correlator;
#ifdef XOMB_EXACT_SIZE
      out->size = __sanitizer_get_allocated_size(e->vcb);
#else
      out->size = malloc_usable_size(e->vcb);
#endif
      const unsigned char *b = static_cast<const unsigned char *>(e->vcb);
      // Must come before the queues are freed below, because the entry still owns the bytes.
      out->block.assign(b, b + out->size);
    }
  }
  // Runs whatever the count was, so a failed case does not leave entries that the next case would
  // count as its own.
  vga_free_verb_queues();
  return found == 1;
}

// The builders take a completion routine. These tests judge the queued block, so it has nothing to
// do.
void no_completion(VGA_WORK *) {}

// The records every builder is given, made by copies of their defines.
struct Records {
  // Borrowed pointers into the trees of the node and of gvga_system; the fixture never frees them.
  // They stay usable from case to case because a builder only queues its delete and leaves the
  // record in the store.
  VGA_DLC *dlc;
  VGA_PORT *port;
  VGA_LS *ls;
  VGA_LOCAL_PU *ipu;
  VGA_DSPU_TEMPLATE *tmpl;
  VGA_LU62 *lu62;
  VGA_LS_ROUTING *route;
  VGA_LU03 *lu03;
  VGA_DOWN_LU *down_lu;
  VGA_SYS_POOL *pool;
  VGA_REM_PLU *plu;
  VGA_MODE_DEF *mode;
  VGA_LU62_TIMEOUT *timeout;
  VGA_PRIMARY_LINE *line;
  VGA_PRIMARY_LU0 *lu0;
  VGA_CLSEC_DEF *clsec;
  VGA_ACCESS_LIST *list;
  VGA_SLSEC_DEF *slsec;
  VGA_TP_DEF *tp;
  VGA_TP_LOAD_INFO *tpload;
  VGA_TN_ASSOC *assoc;
  VGA_TN_REDIRECT *redirect;
  VGA_CPIC *cpic;
  VGA_RJE_WKSTN *rje;
  VGA_USER *user;
};

template <class T>
T *first(NTL_AVL_TREE &tree) {
  // Saves building a key where SetUp has just filed the one record of interest. The cast is
  // unchecked, so T must be the type that the tree really holds.
  return static_cast<T *>(AVL_FIRST(tree));
}

}  // namespace

class CfBuildTest : public CfTest {
 public:
  Records r{};
  void SetUp() override {
    // A fatal failure in the base SetUp returns only from that function. Without this wrapper the
    // lines below would go on with a node that may not have been set up.
    ASSERT_NO_FATAL_FAILURE(CfTest::SetUp());
    nofsim::set_synchronous(true);
    // These two targets differ from each other and from the node's own 0x1234, so a verb sent to
    // the wrong one shows up in the target check.
    node->tp_load_target = 0x2345;
    gvga_system->config_file_target = 0x3456;
    r.dlc = add_dlc(node, "DLC1");
    r.port = add_port(r.dlc, "PORT1");
    // The link station is initialised and inserted directly, with its port as parent, not through
    // a define verb. The DLC and port before it come from fixture helpers in the same way.
    r.ls = vga_insert_vga_ls(vga_init_vga_ls(r.port, ls_entry("LS1").data()), r.port);
    // An Entry is made from a block length and an opcode. The first 12 bytes are the verb's head,
    // so the key fields start at offset 12.
    Entry ipu = verb(116, 0x6000);
    ipu.ebc(12, "IPU1", 8);
    copy(ipu);
    r.ipu = static_cast<VGA_LOCAL_PU *>(ntl_avl_find(&node->local_pu_tree, U(E("IPU1", 8))));
    Entry tm = verb(84, 0x500A);
    tm.asc(12, "T1", 8);
    copy(tm);
    r.tmpl = first<VGA_DSPU_TEMPLATE>(node->dspu_template_tree);
    r.lu62 = add_lu62(node, "LU62A", "ALIAS1");
    // Names LU62A at offset 12, so that LU has to exist already: the routing record is filed in
    // the LU's own tree. Byte 45 is set to 1 so that the delete has a flag to carry over.
    Entry route = verb(104, 0x2046);
    route.ebc(12, "LU62A", 8).ebc(28, "NETB.PLU1", 17).u8(45, 1);
    copy(route);
    r.route = first<VGA_LS_ROUTING>(r.lu62->ls_routing_tree);
    // LUX has to exist under its PU before the pool below can list it.
    VGA_LOCAL_PU *pu = add_local_pu(node, "PU1", "", 3);
    r.lu03 = add_lu03(pu, "LUX", 1);
    add_down_pu(node, "DPU1", "");
    // The downstream LU names its PU at offset 69 and is read back from that PU's tree, so DPU1
    // has to be added first.
    Entry dlu = verb(96, 0x5006);
    dlu.ebc(12, "DLU1", 8).ebc(69, "DPU1", 8);
    copy(dlu);
    r.down_lu = first<VGA_DOWN_LU>(first<VGA_DOWN_PU>(node->down_pu_tree)->lu_tree);
    // One LU, counted at offset 72 and named from offset 74.
    Entry pool = verb(156, 0x5004);
    pool.ebc(12, "POOLA", 8).u16(72, 1).ebc(74, "LUX", 8);
    copy(pool);
    r.pool = static_cast<VGA_SYS_POOL *>(ntl_avl_find(&gvga_system->pool_tree, U(E("POOLA", 8))));
    Entry plu = verb(108, 0x0037);
    plu.ebc(12, "NETB.PLU1", 17);
    copy(plu);
    // This define names no owning system, and the record is read back from the node's
    // network_fake_rem_sys instead of from a system in rem_sys_tree.
    r.plu = first<VGA_REM_PLU>(node->network_fake_rem_sys->remote_plu_tree);
    Entry mode = verb(128, 0x0039);
    mode.ebc(12, "MODEA", 8);
    copy(mode);
    r.mode = static_cast<VGA_MODE_DEF *>(ntl_avl_find(&node->mode_def_tree, U(E("MODEA", 8))));
    // The type byte at 12 and the 17-byte name at 13 come back in the delete. The 300 at offset 30
    // does not: the delete's table expects zeros there.
    Entry to = verb(32, 0x0064);
    to.u8(12, 4).ebc(13, "MODEA", 17).u16(30, 300);
    copy(to);
    r.timeout = first<VGA_LU62_TIMEOUT>(node->timeout_tree);
    Entry line = verb(92, 0xF0C0);
    line.asc(12, "LINE1", 14);
    copy(line);
    r.line = first<VGA_PRIMARY_LINE>(node->primary_line_tree);
    // Names LINE1 at offset 76 and is filed in that line's tree, so the line has to be defined
    // first.
    Entry lu0 = verb(212, 0xF0C4);
    lu0.asc(12, "PLU0", 8).asc(76, "LINE1", 14);
    copy(lu0);
    r.lu0 = first<VGA_PRIMARY_LU0>(r.line->lu0_tree);
    Entry uid = verb(196, 0x0058);
    uid.ebc(13, "USER1", 10);
    copy(uid);
    r.clsec = first<VGA_CLSEC_DEF>(node->clsec_tree);
    Entry list = verb(96, 0xF0D2);
    list.asc(12, "LIST1", 14);
    copy(list);
    r.list = first<VGA_ACCESS_LIST>(node->access_list_tree);
    Entry pw = verb(112, 0x0060);
    pw.ebc(12, "LU62A", 8).ebc(28, "NETB.PLU2", 17);
    copy(pw);
    r.slsec = first<VGA_SLSEC_DEF>(node->slsec_tree);
    Entry tp = verb(268, 0x0030);
    tp.ebc(12, "TPA", 64);
    copy(tp);
    r.tp = first<VGA_TP_DEF>(node->tp_def_tree);
    // Carries an LU alias at offset 76 as well as the TP name, and the delete has to repeat both.
    Entry tpl = verb(268, 0xF0D5);
    tpl.ebc(12, "TPL", 64).asc(76, "LUALIAS", 8);
    copy(tpl);
    r.tpload = first<VGA_TP_LOAD_INFO>(node->tp_load_tree);
    Entry assoc = verb(84, 0xF095);
    assoc.ebc(12, "DISP1", 8);
    copy(assoc);
    r.assoc = first<VGA_TN_ASSOC>(node->tn_assoc_tree);
    Entry red = verb(872, 0xF09C);
    // The last argument fills the rest of the 256-byte address with zeros, so the text ends in a
    // zero byte, which the redirector case checks.
    red.asc(15, "9.9.9.9", 256, 0).u16(272, 23);
    copy(red);
    r.redirect = first<VGA_TN_REDIRECT>(node->tn_redirect_tree);
    // From here on copy_domain is used, and the records are read back from gvga_system's trees,
    // not the node's. Their deletes are expected at the config file target, 0x3456.
    Entry cpic = verb(228, 0x2062);
    cpic.asc(20, "SIDE1", 8);
    copy_domain(cpic);
    r.cpic = first<VGA_CPIC>(gvga_system->cpic_tree);
    Entry rje = verb(316, 0xF061);
    rje.asc(12, "RJE1", 4);
    copy_domain(rje);
    r.rje = first<VGA_RJE_WKSTN>(gvga_system->rje_tree);
    // A head of 132 bytes and twelve session entries of 112 make 1476 bytes, with the count at
    // offset 104. Twelve leaves eleven to select after the first, one more than a single delete
    // can name.
    Entry user = verb(132 + 112 * 12, 0xF041);
    user.asc(12, "U1", 32).u32(104, 12);
    for (int i = 0; i < 12; ++i) {
      char name[9];
      std::snprintf(name, sizeof name, "S%02d", i);
      // The name sits 2 bytes into its entry: S00 at offset 134, S01 at 246 and S11 at 1366.
      user.asc(132 + 112 * i + 2, name, 8);
    }
    copy_domain(user);
    r.user = first<VGA_USER>(gvga_system->user_tree);
    // Stops here if a define filed nothing. The case tables read through these pointers while they
    // are being built, for instance r.ipu->corr.
    ASSERT_TRUE(r.ls && r.ipu && r.tmpl && r.route && r.lu03 && r.down_lu && r.pool && r.plu && r.mode && r.timeout &&
                r.line && r.lu0 && r.clsec && r.list && r.slsec && r.tp && r.tpload && r.assoc && r.redirect &&
                r.cpic && r.rje && r.user);
    // Nothing may have been recorded while the copies were applied, so later checks start from an
    // empty log.
    EXPECT_TRUE(take_records().empty());
  }
  void TearDown() override {
    // The queued verbs go first, while the node and its records still exist. The synchronous
    // setting is not part of the fixture object, so it has to be put back for the tests that
    // follow.
    vga_free_verb_queues();
    nofsim::set_synchronous(false);
    CfTest::TearDown();
  }
};

TEST_F(CfBuildTest, EachDeleteVerbAsItsTableSays) {
  const NB_ULONG node_t = 0x1234, tpload_t = 0x2345, config_t = 0x3456;
  VGA_DIALOG_DESC dialog{};
  // The DSPU template builder takes a dialog where others take a correlator, and the dialog's
  // handle must appear as the correlator.
  dialog.handle = 0x99;
  // An 8-byte LU name with other bytes after it: the delete takes the 8 bytes
  // alone and leaves the rest of its name field zero.
  unsigned char xd_name[64];
  std::memset(xd_name, 0xFF, sizeof xd_name);
  std::memcpy(xd_name, E("LUX", 8).data(), 8);
  // Two 8-byte names back to back, the layout in which the pool builder takes its list.
  std::string pool_names = E("LUX", 8) + E("LUY", 8);
  VGA_LU03 *lus[] = {r.lu03};
  struct Case {
    const char *what;
    // Called in the loop below, one at a time, so that one verb is queued per check. The expected
    // values, including the correlators read from r.ipu and r.down_lu, are fixed earlier, when the
    // table is built.
    std::function<NB_USHORT()> issue;
    unsigned opcode;
    std::size_t size;
    // Bytes not listed here are expected to be zero, so a row describes the whole block past its
    // head. An offset plus its length must stay within size.
    std::map<std::size_t, std::string> fields;  // offset: bytes
    NB_ULONG target;
    NB_ULONG corr;
  } cases[] = {
      {"DLC", [&] { return vga_issue_del_dlc(r.dlc, 5, no_completion); }, 0x2043, 20, {{12, A("DLC1", 8)}}, node_t, 5},
      {"port", [&] { return vga_issue_del_port(r.port, 5, no_completion); }, 0x2045, 20, {{12, A("PORT1", 8)}}, node_t,
       5},
      {"LS", [&] { return vga_issue_del_ls(r.ls, 5, no_completion); }, 0x2044, 20, {{12, A("LS1", 8)}}, node_t, 5},
      {"internal PU", [&] { return vga_issue_del_internal_pu(r.ipu, no_completion); }, 0x6004, 20,
       {{12, E("IPU1", 8)}}, node_t, r.ipu->corr},
      {"DSPU template", [&] { return vga_issue_del_dspu_template(r.tmpl, &dialog, no_completion); }, 0x500B, 32,
       {{12, A("T1", 8)}}, node_t, 0x99},
      {"LS routing", [&] { return vga_issue_del_ls_routing(r.route, 5, no_completion); }, 0x2047, 48,
       {{12, E("LU62A", 8)}, {28, fq("NETB.PLU1")}, {45, std::string(1, '\x01')}}, node_t, 5},
      {"directory entry", [&] { return vga_issue_del_dir(node, U(fq("NETB.EN1")), 244, 5, no_completion); }, 0x2051, 32,
       {{12, fq("NETB.EN1")}, {30, std::string("\xF4\x00", 2)}}, node_t, 5},
      {"local LU", [&] { return vga_issue_del_lu62(r.lu62, 5, no_completion); }, 0x0044, 20, {{12, E("LU62A", 8)}},
       node_t, 5},
      {"LU 0 to 3", [&] { return vga_issue_del_lu03(r.lu03, 5, no_completion); }, 0x5002, 20, {{12, E("LUX", 8)}},
       node_t, 5},
      {"extra data", [&] { return vga_issue_del_extra_data(0x5000, xd_name, 5, 0x4444, no_completion); }, 0xF066, 80,
       {{12, std::string("\x00\x50", 2)}, {14, E("LUX", 8)}, {22, std::string(56, '\0')}}, 0x4444, 5},
      {"downstream LU", [&] { return vga_issue_del_down_lu(r.down_lu, no_completion); }, 0x5008, 20,
       {{12, E("DLU1", 8)}}, node_t, r.down_lu->corr},
      {"LU pool names",
       [&] {
         // Two names give a count of 2 at offset 20 and 16 bytes of names at 22. The next case
         // passes a null list with a count of 3, and its block must hold a count of 0 and no
         // names.
         return vga_issue_del_lu_pool(r.pool, first<VGA_POOL>(r.pool->node_pool_tree), U(pool_names), 2, 5,
                                      no_completion);
       },
       0x5005, 104, {{12, E("POOLA", 8)}, {20, std::string("\x02\x00", 2)}, {22, pool_names}}, node_t, 5},
      {"LU pool part",
       [&] { return vga_issue_del_lu_pool(r.pool, first<VGA_POOL>(r.pool->node_pool_tree), nullptr, 3, 5, no_completion); },
       0x5005, 104, {{12, E("POOLA", 8)}, {20, std::string("\x00\x00", 2)}}, node_t, 5},
      {"LU pool define", [&] { return vga_issue_def_lu_pool(node, U(E("POOLB", 8)), lus, 1, 5, no_completion); },
       0x5004, 156, {{12, E("POOLB", 8)}, {72, std::string("\x01\x00", 2)}, {74, E("LUX", 8)}}, node_t, 5},
      {"partner LU", [&] { return vga_issue_del_plu(r.plu, 5, no_completion); }, 0x003E, 32, {{12, fq("NETB.PLU1")}},
       node_t, 5},
      {"mode", [&] { return vga_issue_del_mode(r.mode, 5, no_completion); }, 0x003F, 20, {{12, E("MODEA", 8)}},
       node_t, 5},
      {"session timeout", [&] { return vga_issue_del_lu62_timeout(r.timeout, 5, no_completion); }, 0x0065, 32,
       {{12, std::string(1, '\x04')}, {13, E("MODEA", 17)}}, node_t, 5},
      {"primary line", [&] { return vga_issue_del_primary_line(r.line, 5, no_completion); }, 0xF0C1, 28,
       {{12, A("LINE1", 14)}}, node_t, 5},
      {"primary LU 0", [&] { return vga_issue_del_primary_lu0(r.lu0, 5, no_completion); }, 0xF0C5, 20,
       {{12, A("PLU0", 8)}}, node_t, 5},
      {"user ID", [&] { return vga_issue_del_userid_password(r.clsec, 5, no_completion); }, 0x0059, 188,
       {{12, std::string("\x01\x00", 2)}, {14, E("USER1", 10)}, {72, std::string(2, '\0')}}, node_t, 5},
      {"access list", [&] { return vga_issue_del_security_access_list(r.list, 5, no_completion); }, 0xF0D3, 32,
       {{12, A("LIST1", 14)}, {28, std::string(4, '\0')}}, node_t, 5},
      {"LU-LU password", [&] { return vga_issue_del_lu_lu_password(r.slsec, 5, no_completion); }, 0x0061, 48,
       {{12, E("LU62A", 8)}, {28, fq("NETB.PLU2")}}, node_t, 5},
      {"TP", [&] { return vga_issue_del_tp_def(r.tp, 5, no_completion); }, 0x0031, 76, {{12, E("TPA", 64)}}, node_t,
       5},
      {"TP load information", [&] { return vga_issue_del_tp_load_info(r.tpload, 5, no_completion); }, 0xF0D6, 84,
       {{12, E("TPL", 64)}, {76, A("LUALIAS", 8)}}, tpload_t, 5},
      {"TN3270 association", [&] { return vga_issue_del_tn_assoc(r.assoc, 5, no_completion); }, 0xF096, 20,
       {{12, E("DISP1", 8)}}, node_t, 5},
      {"TN redirector", [&] { return vga_issue_del_tn_redirect(r.redirect, 5, no_completion); }, 0xF09D, 356,
       {{12, bytes_at(r.redirect->vcb + 4, 342)}, {15, std::string("9.9.9.9\0", 8)}}, node_t, 5},
      {"Mistra defaults", [&] { return vga_issue_del_mistra_appcip_defaults(node, 5, no_completion); }, 0xFC01, 12, {},
       node_t, 5},
      {"CPI-C side information", [&] { return vga_issue_del_cpic(r.cpic, 5, no_completion); }, 0x2063, 28,
       {{20, A("SIDE1", 8)}}, config_t, 5},
      {"RJE workstation", [&] { return vga_issue_del_rje_wkstn(r.rje, 5, no_completion); }, 0xF062, 16,
       {{12, "RJE1"}}, config_t, 5},
      {"whole emulator user", [&] { return vga_issue_del_user(r.user, nullptr, 5, 0, no_completion); }, 0xF042, 132,
       {{12, A("U1", 32)}, {44, std::string(6, '\0')}}, config_t, 5},
      {"one session of a user",
       [&] { return vga_issue_del_user(r.user, first<VGA_USER_SESSION>(r.user->session_tree), 5, 0, no_completion); },
       0xF042, 132, {{12, A("U1", 32)}, {44, std::string("\x01\x00\x00\x00\x00\x00", 6)}, {50, A("S00", 8)},
                      {58, std::string(8, '\0')}},
       config_t, 5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.issue(), 1);
    Sent s;
    // Has to be fatal: with nothing queued the block is empty and the index below would read
    // outside it.
    ASSERT_TRUE(take_sent(&s));
    // The opcode is stored low byte first, so 0x2043 is the bytes 43 20.
    EXPECT_EQ(s.block[0] | (s.block[1] << 8), static_cast<int>(c.opcode));
#ifdef XOMB_EXACT_SIZE
    EXPECT_EQ(s.size, c.size);
#else
    EXPECT_GE(s.size, c.size);
#endif
    EXPECT_EQ(s.target, c.target);
    EXPECT_EQ(s.corr, c.corr);
    // The key fields as the table gives them, zeros elsewhere (past the head).
    std::vector<unsigned char> want(c.size, 0);
    // The map runs in rising offset order, so a later field may overlay an earlier one. For the TN
    // redirector, 342 bytes from the record are laid at 12, then the literal address at 15, which
    // checks the address independently of the record.
    for (const auto &f : c.fields) std::memcpy(want.data() + f.first, f.second.data(), f.second.size());
    // The head is skipped because it holds more than keys. Stopping at c.size keeps allocator
    // slack beyond the requested length out of the comparison.
    for (std::size_t i = 12; i < c.size && i < s.block.size(); ++i)
      EXPECT_EQ(s.block[i], want[i]) << "offset " << i;
  }
  // Empties the log without judging it.
  take_records();
}

TEST_F(CfBuildTest, SelectedUserSessionsAreNamedTenAtMost) {
  // Eleven sessions from the second on are selected: ten are named.
  std::vector<VGA_USER_SESSION *> s = records_of<VGA_USER_SESSION>(r.user->session_tree);
  ASSERT_EQ(s.size(), 12u);
  for (std::size_t i = 1; i < s.size(); ++i) s[i]->viewer.selected = 1;
  // The fourth argument is the all flag: with 1, the given session and selected ones after it are
  // wanted.
  ASSERT_EQ(vga_issue_del_user(r.user, s[1], 5, 1, no_completion), 1);
  Sent sent;
  ASSERT_TRUE(take_sent(&sent));
  // Low byte of the name count. The eleventh selected session, S11, is left out without the call
  // failing.
  EXPECT_EQ(sent.block[44], 10);
  // Names are 8 bytes each from offset 50: S01 at 50 and S10 at 122, ending at 130 inside the
  // 132-byte block.
  for (int i = 0; i < 10; ++i) {
    char name[9];
    std::snprintf(name, sizeof name, "S%02d", i + 1);
    EXPECT_EQ(bytes_at(sent.block.data() + 50 + 8 * i, 8), A(name, 8));
  }
  // With the all flag 0 only the given one, whatever is selected.
  ASSERT_EQ(vga_issue_del_user(r.user, s[3], 5, 0, no_completion), 1);
  ASSERT_TRUE(take_sent(&sent));
  EXPECT_EQ(sent.block[44], 1);
  EXPECT_EQ(bytes_at(sent.block.data() + 50, 8), A("S03", 8));
  // The second name slot stays zero although S04 and later sessions are still selected from the
  // first half of the test.
  EXPECT_EQ(bytes_at(sent.block.data() + 58, 8), std::string(8, '\0'));
}

TEST_F(CfBuildTest, TnAccessDeletesNameSessionsOrTheWholeClient) {
  // Three session entries of 212 bytes begin at 392, 604 and 816, making 1028 bytes in all. The
  // port is 50 bytes into an entry, so the three ports are at 442, 654 and 866.
  Entry acc = verb(392 + 212 * 3, 0xF090);
  acc.asc(14, "1.2.3.4", 256, 0).u32(324, 3).u16(392 + 50, 23).u16(604 + 50, 24).u16(816 + 50, 25);
  copy(acc);
  VGA_TN_CLIENT *client = first<VGA_TN_CLIENT>(node->tn_client_tree);
  ASSERT_NE(client, nullptr);
  // The cases below depend on the order in this tree: s[0] is port 23, s[1] is 24 and s[2] is 25.
  std::vector<VGA_TN_SESS *> s = records_of<VGA_TN_SESS>(client->sess_tree);
  ASSERT_EQ(s.size(), 3u);
  struct Case {
    const char *what;
    VGA_TN_SESS *sess;
    NB_USHORT all;
    std::vector<VGA_TN_SESS *> selected;
    // 280 bytes plus 48 for each named session: 328 for one, 376 for two. Deleting the whole
    // client names none and stays at 280.
    std::size_t size;
    std::vector<unsigned> ports;  // none: the whole client
  } cases[] = {
      {"one session of three", s[1], 0, {}, 328, {24}},
      {"one session and the selected one after it", s[0], 1, {s[2]}, 376, {23, 25}},
      {"all three sessions: the whole client", s[0], 1, {s[1], s[2]}, 280, {}},
      {"a selected session before the given one is not named", s[1], 1, {s[0]}, 328, {24}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The sessions are shared by the cases, so selections of the previous case have to be cleared
    // first.
    for (VGA_TN_SESS *x : s) x->viewer.selected = 0;
    for (VGA_TN_SESS *x : c.selected) x->viewer.selected = 1;
    ASSERT_EQ(vga_issue_del_tn_access(c.sess, 5, c.all, no_completion), 1);
    Sent sent;
    ASSERT_TRUE(take_sent(&sent));
#ifdef XOMB_EXACT_SIZE
    EXPECT_EQ(sent.size, c.size);
#endif
    EXPECT_EQ(bytes_at(sent.block.data() + 14, 8), std::string("1.2.3.4\0", 8));
    // A count of 0 is what asks for the whole client, so a block that names every session and one
    // that names none are not interchangeable here.
    EXPECT_EQ(sent.block[272], c.ports.size());
    EXPECT_EQ(sent.block[276], 0);
    for (std::size_t i = 0; i < c.ports.size(); ++i)
      EXPECT_EQ(sent.block[280 + 48 * i] | (sent.block[281 + 48 * i] << 8), static_cast<int>(c.ports[i]));
  }
  // The only session of a client: the whole client.
  Entry one = verb(392 + 212, 0xF090);
  one.asc(14, "5.6.7.8", 256, 0).u32(324, 1).u16(392 + 50, 23);
  copy(one);
  VGA_TN_CLIENT *c2 = nullptr;
  for (VGA_TN_CLIENT *c : records_of<VGA_TN_CLIENT>(node->tn_client_tree))
    if (c->vcb[6] == '5') c2 = c;
  ASSERT_NE(c2, nullptr);
  // The all flag is 0, yet the whole client must go, because the session given is its only one.
  ASSERT_EQ(vga_issue_del_tn_access(first<VGA_TN_SESS>(c2->sess_tree), 5, 0, no_completion), 1);
  Sent sent;
  ASSERT_TRUE(take_sent(&sent));
  EXPECT_EQ(sent.block[272], 0);
#ifdef XOMB_EXACT_SIZE
  EXPECT_EQ(sent.size, 280u);
#endif
}

// ---------------------------------------------------------------- memory
// calloc is wrapped in this test binary (tests/harness/callocfail.h): the
// n-th allocation from now can be made to fail.  A builder whose block cannot
// be queued frees it (the leak checker would report it otherwise) and
// reports 0.
TEST_F(CfBuildTest, ADeleteThatCannotBeQueuedLeavesNothingBehind) {
  struct Case {
    const char *what;
    std::function<NB_USHORT()> issue;
  } cases[] = {
      {"DLC", [&] { return vga_issue_del_dlc(r.dlc, 5, no_completion); }},
      {"LS routing", [&] { return vga_issue_del_ls_routing(r.route, 5, no_completion); }},
      {"TN redirector", [&] { return vga_issue_del_tn_redirect(r.redirect, 5, no_completion); }},
      {"emulator user", [&] { return vga_issue_del_user(r.user, nullptr, 5, 0, no_completion); }},
      {"LU pool define", [&] { VGA_LU03 *lus[] = {r.lu03}; return vga_issue_def_lu_pool(node, U(E("P", 8)), lus, 1, 5, no_completion); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    for (int fail = 1; fail <= 2; ++fail) {  // the block, then the queue's entry
      // The count starts at this call, so nothing that allocates may be put between it and the
      // builder.
      calloc_fail_nth(fail);
      EXPECT_EQ(c.issue(), 0);
      // Disarmed before the checks, so a failure still pending cannot hit an allocation outside
      // the builder.
      calloc_fail_none();
      Sent s;
      EXPECT_FALSE(take_sent(&s));
      // These builders report the failure by their return value alone and leave the exit code as
      // it was.
      EXPECT_EQ(gvga_exit_code, 0);
    }
  }
  // The DSPU template's builder sets the exit code itself when its block
  // cannot be had.
  VGA_DIALOG_DESC dialog{};
  calloc_fail_nth(1);
  EXPECT_EQ(vga_issue_del_dspu_template(r.tmpl, &dialog, no_completion), 0);
  calloc_fail_none();
  EXPECT_EQ(gvga_exit_code, 1);
  // The exit code is global and would otherwise still be 1 for the next test.
  vga_set_exit(0, 0, "", 0);
  take_records();
}
