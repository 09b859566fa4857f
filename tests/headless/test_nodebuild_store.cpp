// The store that the node build makes of the whole sample domain: a walk of
// every record kind the connectivity and LU loaders fill, compared with what
// the sample's files define.  Fields are read at their entry offsets as the
// query layouts give them, not through the store's own field names.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>

#include "tests/harness/xombtest.h"
#include "tests/headless/test_nodebuild.h"
#include "vga/store/vgads.h"

namespace {
std::string lu_records(const NTL_AVL_TREE &tree) {
  std::string s;
  for (NTL_AVL_NODE *n = tree.first; n;) {
    if (static_cast<const VGA_DEPLU *>(n->data)->lu_type == VGA_DEPLU_TYPE_LU03) {
      const VGA_LU03 *lu = static_cast<const VGA_LU03 *>(n->data);
      // LU 0 to 3 entry: name 2 (EBCDIC), number 564, pool 565 (EBCDIC), model 582.
      s += " " + ebcdic_name(lu->vcb + 2, 8) + "/" + std::to_string(lu->vcb[564]) + "/" +
           ebcdic_name(lu->vcb + 565, 8) + "/" + std::to_string(lu->vcb[582]);
      // Its extra data: the name at 68.
      if (lu->extra_data) s += "/extra:" + local_name(lu->extra_data + 68, 14);
    } else {
      const VGA_LU62 *lu = static_cast<const VGA_LU62 *>(n->data);
      s += " lu62:" + ebcdic_name(lu->vcb + 2, 8);
    }
    void *next = ntl_avl_next(n);
    if (next == nullptr) break;
    n = reinterpret_cast<NTL_AVL_NODE *>(reinterpret_cast<char *>(next) +
                                         (reinterpret_cast<char *>(n) - static_cast<char *>(n->data)));
  }
  return s;
}
std::size_t count_tree(const NTL_AVL_TREE &tree) {
  std::size_t n = 0;
  for (NTL_AVL_NODE *node = tree.first; node;) {
    ++n;
    void *next = ntl_avl_next(node);
    if (next == nullptr) break;
    node = reinterpret_cast<NTL_AVL_NODE *>(reinterpret_cast<char *>(next) +
                                            (reinterpret_cast<char *>(node) - static_cast<char *>(node->data)));
  }
  return n;
}
// A directory entry (name 2, type 20, location 90) with what is filed under it.
void describe_dir(std::ostringstream &out, VGA_DIR *d, const std::string &indent) {
  out << indent << "dir " << fq_name(d->vcb + 2) << " type " << u16_at(d->vcb, 20) << " location "
      << int(d->vcb[90]) << "\n";
  for (VGA_DIR *en : tree_records<VGA_DIR>(d->end_node_tree)) describe_dir(out, en, indent + "  ");
  for (VGA_DIR *lu : tree_records<VGA_DIR>(d->lu_tree)) describe_dir(out, lu, indent + "  ");
}
}  // namespace

// One line per record, in the store's order: what the walk compares.
std::string describe_node(VGA_NODE *node) {
  std::ostringstream out;
  char t[256];
  for (VGA_DLC *dlc : tree_records<VGA_DLC>(node->dlc_tree)) {
    // DLC entry: name at 2, state at 12.
    out << "dlc " << local_name(dlc->vcb + 2, 8) << " state " << int(dlc->vcb[12]) << "\n";
    for (VGA_PORT *port : tree_records<VGA_PORT>(dlc->port_tree)) {
      // Port entry: state 12, DLC type 13, DLC name 92, template 136.
      out << "  port " << local_name(port->vcb + 2, 8) << " dlc " << local_name(port->vcb + 92, 8) << " type "
          << int(port->vcb[13]) << " state " << int(port->vcb[12]) << " template "
          << local_name(port->vcb + 136, 8) << " cn "
          << (port->cn ? fq_name(port->cn->vcb + 2) : std::string("-")) << "\n";
      for (VGA_LS *ls : tree_records<VGA_LS>(port->ls_tree)) {
        // LS entry: state 15, dynamic 43, port 560, adjacent type 585, host link 867.
        out << "    ls " << local_name(ls->vcb + 2, 8) << " port " << local_name(ls->vcb + 560, 8) << " adjacent "
            << int(ls->vcb[585]) << " state " << int(ls->vcb[15]) << " dynamic " << int(ls->vcb[43]) << " pu "
            << (ls->pu_entry ? ebcdic_name(ls->pu_entry->pu_type == VGA_PU_TYPE_LOCAL
                                               ? static_cast<VGA_LOCAL_PU *>(ls->pu_entry)->vcb + 2
                                               : static_cast<VGA_DOWN_PU *>(ls->pu_entry)->vcb + 2,
                                           8)
                              : std::string("-"))
            << "\n";
      }
    }
  }
  for (VGA_LOCAL_PU *pu : tree_records<VGA_LOCAL_PU>(node->local_pu_tree)) {
    // PU entry: name 2 (EBCDIC), link station 58, host attachment 67.  (The
    // state of a PU that a link station implies is not the PU list's: the
    // PU keeps the state its link station's entry gave it.)
    std::snprintf(t, sizeof t, "local_pu %s ls %s attachment %d mark %u", ebcdic_name(pu->vcb + 2, 8).c_str(),
                  local_name(pu->vcb + 58, 8).c_str(), pu->vcb[67], static_cast<unsigned>(pu->startup_status));
    out << t;
    // DLUR data: the DLUS at 58, the PU's location at 96.
    if (pu->dlur_data[96] != 0) {
      out << " dlus " << fq_name(pu->dlur_data + 58) << " location " << int(pu->dlur_data[96]);
    }
    out << "\n   lus" << lu_records(pu->lu_tree) << "\n";
  }
  for (VGA_DOWN_PU *pu : tree_records<VGA_DOWN_PU>(node->down_pu_tree)) {
    std::snprintf(t, sizeof t, "down_pu %s ls %s services %d mark %u", ebcdic_name(pu->vcb + 2, 8).c_str(),
                  local_name(pu->vcb + 58, 8).c_str(), pu->vcb[67], static_cast<unsigned>(pu->startup_status));
    out << t << "\n";
    for (VGA_DOWN_LU *lu : tree_records<VGA_DOWN_LU>(pu->lu_tree)) {
      // Downstream LU entry: number 240, host LU 249.
      out << "  down_lu " << ebcdic_name(lu->vcb + 2, 8) << " number " << int(lu->vcb[240]) << " host "
          << ebcdic_name(lu->vcb + 249, 8) << "\n";
    }
  }
  for (VGA_CN *cn : tree_records<VGA_CN>(node->cn_tree)) {
    out << "cn " << fq_name(cn->vcb + 2) << " mark " << cn->startup_status << "\n";
  }
  for (VGA_DSPU_TEMPLATE *tm : tree_records<VGA_DSPU_TEMPLATE>(node->dspu_template_tree)) {
    // Template entry: name 2, max instance 70; a range (from its offset 4):
    // first LU 0, last LU 1, host LU 12.
    out << "dspu_template " << local_name(tm->vcb + 2, 8) << " max " << u16_at(tm->vcb, 70) << "\n";
    for (VGA_DSLU_TEMPLATE *r : tree_records<VGA_DSLU_TEMPLATE>(tm->dslu_tree)) {
      out << "  range " << int(r->vcb[0]) << "-" << int(r->vcb[1]) << " host " << ebcdic_name(r->vcb + 12, 8)
          << "\n";
    }
  }
  for (VGA_LU62 *lu : tree_records<VGA_LU62>(node->lu62_tree)) {
    // Local LU entry: name 2 (EBCDIC), alias 60, NAU address 68, PU 74 (EBCDIC).
    out << "lu62 " << ebcdic_name(lu->vcb + 2, 8) << " alias " << local_name(lu->vcb + 60, 8) << " nau "
        << int(lu->vcb[68]) << " pu " << ebcdic_name(lu->vcb + 74, 8) << " sessions " << lu->act_sess_count
        << " mark " << lu->startup_status << (node->cp_lu == lu ? " cp" : "") << "\n";
    for (VGA_PLU *plu : tree_records<VGA_PLU>(lu->plu_tree)) {
      out << "  plu " << fq_name(plu->name) << " owning " << fq_name(plu->owning_cp_name) << "\n";
      for (VGA_MODE *mode : tree_records<VGA_MODE>(plu->mode_tree)) {
        out << "    mode " << ebcdic_name(mode->name, 8) << " sessions " << mode->act_sess_count << "\n";
      }
    }
    for (VGA_LS_ROUTING *r : tree_records<VGA_LS_ROUTING>(lu->ls_routing_tree)) {
      // LS routing entry: partner 18 (EBCDIC), wildcard 35, link station 84.
      out << "  ls_routing " << fq_name(r->vcb + 18) << " wildcard " << int(r->vcb[35]) << " ls "
          << local_name(r->vcb + 84, 8) << "\n";
    }
  }
  for (VGA_MODE_DEF *md : tree_records<VGA_MODE_DEF>(node->mode_def_tree)) {
    // Mode record: name 2 (EBCDIC), max RU 58, pacing 60, class of service 68 (EBCDIC).
    // Mode record: name 2 (EBCDIC), description 10, max RU 58, pacing 60,
    // session limit 62, class of service 68 (EBCDIC).
    out << "mode_def " << ebcdic_name(md->vcb + 2, 8) << " ru " << u16_at(md->vcb, 58) << " pacing "
        << int(md->vcb[60]) << " limit " << u16_at(md->vcb, 62) << " cos " << ebcdic_name(md->vcb + 68, 8)
        << (md->timeout ? " timeout" : "") << " \"" << local_name(md->vcb + 10, 32) << "\"\n";
  }
  for (VGA_LU62_TIMEOUT *to : tree_records<VGA_LU62_TIMEOUT>(node->timeout_tree)) {
    // Timeout entry: type 2, name 3 (EBCDIC), seconds 20.
    out << "timeout " << int(to->vcb[2]) << " " << ebcdic_name(to->vcb + 3, 17) << " " << u16_at(to->vcb, 20)
        << (to->resource ? " linked" : "") << "\n";
  }
  for (VGA_COS *cos : tree_records<VGA_COS>(node->cos_tree)) {
    out << "cos " << ebcdic_name(cos->vcb + 2, 8) << " node_rows";
    for (VGA_COS_NODE_ROW *r : tree_records<VGA_COS_NODE_ROW>(cos->node_row_tree)) {
      // Row entries: index 10, weight 12.
      out << " " << u16_at(r->vcb, 10) << ":" << u16_at(r->vcb, 12);
    }
    out << " tg_rows";
    for (VGA_COS_TG_ROW *r : tree_records<VGA_COS_TG_ROW>(cos->tg_row_tree)) {
      out << " " << u16_at(r->vcb, 10) << ":" << u16_at(r->vcb, 12);
    }
    out << "\n";
  }
  // Remote systems, then each remote partner by name: the systems it is
  // known in, its sessions and its definition.  A partner's definition may
  // sit with the partner in its system or wait under the placeholder system,
  // as the directory and the sessions happened to come first.
  struct Partner {
    std::string systems;
    NB_ULONG sessions = 0;
    std::string defined;
  };
  std::map<std::string, Partner> partners;
  auto note_partner = [&](VGA_REM_SYS *sys, bool placeholder) {
    for (VGA_REM_PLU *plu : tree_records<VGA_REM_PLU>(sys->remote_plu_tree)) {
      Partner &p = partners[fq_name(plu->name) + " type " + std::to_string(plu->dir_type)];
      if (!placeholder) p.systems += " " + fq_name(sys->name);
      p.sessions += plu->sess_count;
      // The definition (from the entry's offset 28): alias at 17, description at 25.
      if (plu->plu_defn) p.defined = local_name(plu->defn + 17, 8) + " " + local_name(plu->defn + 25, 32);
    }
  };
  for (VGA_REM_SYS *sys : tree_records<VGA_REM_SYS>(node->rem_sys_tree)) {
    out << "rem_sys " << fq_name(sys->name) << " real " << sys->real << " sessions " << sys->sess_count << "\n";
    note_partner(sys, false);
  }
  if (node->network_fake_rem_sys) note_partner(node->network_fake_rem_sys, true);
  for (const auto &p : partners) {
    out << "rem_plu " << p.first << " in" << (p.second.systems.empty() ? " -" : p.second.systems) << " sessions "
        << p.second.sessions << " defined " << (p.second.defined.empty() ? "-" : p.second.defined) << "\n";
  }
  // The node's parts of the domain's LU pools, with their LUs.
  for (VGA_SYS_POOL *pool : tree_records<VGA_SYS_POOL>(gvga_system->pool_tree)) {
    for (VGA_POOL *part : tree_records<VGA_POOL>(pool->node_pool_tree)) {
      if (part->node != node) continue;
      out << "pool " << ebcdic_name(pool->name, 8) << " lus" << lu_records(part->lu_tree) << "\n";
    }
  }
  out << "tracing";
  for (NB_LONG n : node->tracing) out << " " << n;
  out << " all " << node->dlc_trace_all << "\n";
  for (VGA_DIR *d : tree_records<VGA_DIR>(node->dir_top_tree)) describe_dir(out, d, "");
  out << "directory entries " << count_tree(node->dir_tree) << "\n";
  return out.str();
}

// What the sample's node files define, as the store holds it after the
// build (with the directory supported, so that its tree is kept too).
// central runs, with every connectivity kind, LUs of every kind, partners
// in session, modes, timeouts, LS routing, classes of service with their
// rows, pools, line traces and a directory; branch is stopped (the built-in
// modes and classes of service, no rows, the placeholder control-point LU);
// spare has no configuration.
TEST_F(NodeBuildTest, SampleDomainStoreHoldsWhatTheSampleDefines) {
  gvga_supported[VGA_SUPPORT_DIRECTORY] = 1;
  ASSERT_TRUE(build());
  gvga_supported[VGA_SUPPORT_DIRECTORY] = 0;
  EXPECT_EQ(gvga_exit_code, 0);
  struct Expected {
    const char *node;
    NB_ULONG state;
    const char *text;
  } expected[] = {
      {"central", VGA_NODE_STATE_ACTIVE, R"(dlc ETHER0 state 1
  port ETHP0 dlc ETHER0 type 7 state 1 template BRTMPL cn APPN.LANCN
    ls @I000001 port ETHP0 adjacent 3 state 1 dynamic 1 pu -
    ls BRANCHLS port ETHP0 adjacent 8 state 1 dynamic 0 pu BRPU
    ls DLURLS port ETHP0 adjacent 9 state 1 dynamic 0 pu DLPU1
    ls HOSTLS port ETHP0 adjacent 6 state 1 dynamic 0 pu HOSTPU
dlc MPC0 state 0
  port MPCP0 dlc MPC0 type 129 state 0 template  cn -
dlc SDLC0 state 0
  port SDLCIN dlc SDLC0 type 0 state 0 template  cn -
  port SDLCOUT dlc SDLC0 type 0 state 0 template  cn -
  port SDLCP0 dlc SDLC0 type 0 state 0 template  cn -
    ls OLDLS port SDLCP0 adjacent 7 state 0 dynamic 0 pu OLDPU
dlc TR0 state 1
  port TRP0 dlc TR0 type 2 state 1 template  cn -
    ls PEERLS port TRP0 adjacent 2 state 1 dynamic 0 pu -
dlc X25DLC0 state 1
  port X25P0 dlc X25DLC0 type 1 state 1 template  cn -
    ls X25PVC port X25P0 adjacent 3 state 1 dynamic 0 pu -
    ls X25SVC port X25P0 adjacent 3 state 0 dynamic 0 pu -
local_pu DLURPU ls  attachment 4 mark 0 dlus HOSTNET.SSCP1 location 2
   lus DLDSP001/2/DISPLAYS/2
local_pu HOSTPU ls HOSTLS attachment 3 mark 0
   lus HDSP0002/2/DISPLAYS/3/extra:ACCTDSP HDSP0003/3/DISPLAYS/2 HDSP0004/4/DISPLAYS/2 HPRT0001/5/PRINTERS/128 HRJE0001/6//32 lu62:LU62DEP
local_pu OLDPU ls OLDLS attachment 3 mark 0
   lus
down_pu BRPU ls BRANCHLS services 1 mark 0
  down_lu BRLU002 number 2 host DISPLAYS
  down_lu BRLU003 number 3 host DISPLAYS
down_pu DLPU1 ls DLURLS services 2 mark 0
  down_lu DLLU0002 number 2 host 
cn APPN.LANCN mark 0
dspu_template BRTMPL max 4
  range 2-9 host DISPLAYS
  range 20-21 host #PRIRUI#
lu62 CENTRAL alias CENTRAL nau 0 pu  sessions 0 mark 0 cp
lu62 LU62DEP alias DEPLU nau 10 pu HOSTPU sessions 1 mark 0
  plu HOSTNET.TXNPROD owning 
    mode #INTER sessions 1
lu62 LUA alias LUA nau 0 pu  sessions 5 mark 0
  plu APPN.ASTOCK owning APPN.EN7
    mode QPCSUPP sessions 1
  plu APPN.PEERLU1 owning APPN.PEERNN
    mode #INTER sessions 2
    mode SNASVCMG sessions 2
  ls_routing APPN wildcard 1 ls HOSTLS
  ls_routing APPN.PEERLU1 wildcard 0 ls PEERLS
mode_def  ru 1024 pacing 3 limit 8 cos #CONNECT "SNA-defined mode"
mode_def #BATCH ru 1024 pacing 3 limit 8 cos #BATCH timeout "SNA-defined mode"
mode_def #BATCHC ru 1024 pacing 3 limit 8 cos #BATCH "SNA-defined mode"
mode_def #BATCHCS ru 1024 pacing 3 limit 8 cos #BATCHSC "SNA-defined mode"
mode_def #BATCHSC ru 1024 pacing 3 limit 8 cos #BATCHSC "SNA-defined mode"
mode_def #INTER ru 1024 pacing 7 limit 8 cos #INTER "Interactive, as defined here"
mode_def #INTERC ru 1024 pacing 7 limit 8 cos #INTER "SNA-defined mode"
mode_def #INTERCS ru 1024 pacing 7 limit 8 cos #INTERSC "SNA-defined mode"
mode_def #INTERSC ru 1024 pacing 7 limit 8 cos #INTERSC "SNA-defined mode"
mode_def BULK ru 4096 pacing 16 limit 32 cos BULKCOS "Nightly bulk transfer"
mode_def CPSVCMG ru 1152 pacing 7 limit 2 cos CPSVCMG "SNA-defined mode"
mode_def CPSVRMGR ru 1152 pacing 7 limit 2 cos SNASVCMG "SNA-defined mode"
mode_def QPCSUPP ru 0 pacing 7 limit 64 cos #CONNECT "SNA-defined mode"
mode_def SNASVCMG ru 1024 pacing 7 limit 2 cos SNASVCMG "SNA-defined mode"
timeout 1  600 linked
timeout 4 #BATCH 120 linked
timeout 2 LUA 300 linked
cos #BATCH node_rows 1:5 tg_rows 1:30
cos #BATCHSC node_rows 1:5 tg_rows 1:30
cos #CONNECT node_rows 1:5 tg_rows 1:30
cos #INTER node_rows 1:5 tg_rows 1:30
cos #INTERSC node_rows 1:5 tg_rows 1:30
cos BULKCOS node_rows 1:10 2:60 tg_rows 1:20
cos CPSVCMG node_rows 1:5 tg_rows 1:30
cos SNASVCMG node_rows 1:5 tg_rows 1:30
rem_sys APPN.BRANCH real 1 sessions 0
rem_sys APPN.EN7 real 0 sessions 1
rem_sys APPN.PEERNN real 0 sessions 4
rem_plu APPN.ASTOCK type 243 in APPN.EN7 sessions 1 defined ASTOCK Warehouse stock system
rem_plu APPN.BRLU62 type 243 in APPN.BRANCH sessions 0 defined -
rem_plu APPN.PEERLU1 type 243 in APPN.PEERNN sessions 4 defined PEERLU1 Order server on the peer node
rem_plu HOSTNET.TXNPROD type 243 in - sessions 0 defined TXNPROD Host transaction system
pool  lus HRJE0001/6//32
pool DISPLAYS lus DLDSP001/2/DISPLAYS/2 HDSP0002/2/DISPLAYS/3/extra:ACCTDSP HDSP0003/3/DISPLAYS/2 HDSP0004/4/DISPLAYS/2
pool PRINTERS lus HPRT0001/5/PRINTERS/128
tracing 1 1 0 0 0 0 0 0 all 0
dir APPN.BRANCH type 244 location 3
  dir APPN.BRLU62 type 243 location 3
dir APPN.CENTRAL type 246 location 1
  dir APPN.LUA type 243 location 1
dir APPN.PEERNN type 246 location 3
  dir APPN.EN7 type 244 location 2
    dir APPN.ASTOCK type 243 location 2
  dir APPN.PEERLU1 type 243 location 3
directory entries 8
)"},
      {"branch", VGA_NODE_STATE_STOPPED, R"(dlc ETHER0 state 0
  port ETHP0 dlc ETHER0 type 7 state 0 template  cn -
    ls CENTRLS port ETHP0 adjacent 2 state 0 dynamic 0 pu -
dlc IP0 state 0
  port IPP0 dlc IP0 type 15 state 0 template  cn -
    ls IPLS0 port IPP0 adjacent 0 state 0 dynamic 0 pu -
lu62 BRANCH alias BRANCH nau 0 pu  sessions 0 mark 0 cp
lu62 BRLU62 alias BRLU62 nau 0 pu  sessions 0 mark 0
mode_def  ru 1024 pacing 3 limit 8 cos #CONNECT "SNA-defined mode"
mode_def #BATCH ru 2048 pacing 3 limit 32767 cos #BATCH "Batch, as defined here"
mode_def #BATCHC ru 1024 pacing 3 limit 8 cos #BATCH "SNA-defined mode"
mode_def #BATCHCS ru 1024 pacing 3 limit 8 cos #BATCHSC "SNA-defined mode"
mode_def #BATCHSC ru 1024 pacing 3 limit 8 cos #BATCHSC "SNA-defined mode"
mode_def #INTER ru 1024 pacing 7 limit 8 cos #INTER "SNA-defined mode"
mode_def #INTERC ru 1024 pacing 7 limit 8 cos #INTER "SNA-defined mode"
mode_def #INTERCS ru 1024 pacing 7 limit 8 cos #INTERSC "SNA-defined mode"
mode_def #INTERSC ru 1024 pacing 7 limit 8 cos #INTERSC "SNA-defined mode"
mode_def CPSVCMG ru 1152 pacing 7 limit 2 cos CPSVCMG "SNA-defined mode"
mode_def CPSVRMGR ru 1152 pacing 7 limit 2 cos SNASVCMG "SNA-defined mode"
mode_def QPCSUPP ru 0 pacing 7 limit 64 cos #CONNECT "SNA-defined mode"
mode_def SNASVCMG ru 1024 pacing 7 limit 2 cos SNASVCMG "SNA-defined mode"
cos #BATCH node_rows tg_rows
cos #BATCHSC node_rows tg_rows
cos #CONNECT node_rows tg_rows
cos #INTER node_rows tg_rows
cos #INTERSC node_rows tg_rows
cos CPSVCMG node_rows tg_rows
cos SNASVCMG node_rows tg_rows
tracing 0 0 0 0 0 0 0 0 all 0
directory entries 0
)"},
      {"spare", VGA_NODE_STATE_UNCONFIGURED, R"(tracing 0 0 0 0 0 0 0 0 all 0
directory entries 0
)"},
  };
  for (const Expected &e : expected) {
    VGA_NODE *node = node_named(e.node);
    ASSERT_NE(node, nullptr) << e.node;
    EXPECT_EQ(node->node_state, e.state) << e.node;
    EXPECT_TRUE(flags_set(node).empty()) << e.node;
    EXPECT_EQ(describe_node(node), e.text) << e.node;
  }
  // The node limits are kept as the nodes report them: central offers DLUR,
  // PU concentration and the TN server, not the back-level trace.
  const unsigned char *limits = node_named("central")->limits;
  EXPECT_EQ(limits[3], 1);
  EXPECT_EQ(limits[4], 1);
  EXPECT_EQ(limits[5], 1);
  EXPECT_EQ(limits[7], 0);
  EXPECT_EQ(node_named("branch")->limits[5], 0);
}

// The services, security and TN3270 server settings the sample defines, as
// the node build files them (LU-LU passwords and user ID passwords are
// counted, never printed).
TEST_F(NodeBuildTest, SampleDomainStoreHoldsItsServicesAndSettings) {
  ASSERT_TRUE(build());
  EXPECT_EQ(gvga_exit_code, 0);
  VGA_NODE *central = node_named("central");
  VGA_NODE *branch = node_named("branch");
  ASSERT_NE(central, nullptr);
  ASSERT_NE(branch, nullptr);
  std::vector<std::string> tps;
  for (VGA_TP_DEF *tp : tree_records<VGA_TP_DEF>(central->tp_def_tree)) tps.push_back(ebcdic_name(tp->vcb + 2, 8));
  EXPECT_EQ(tps, (std::vector<std::string>{"ORDERTP", "PAYX"}));
  EXPECT_EQ(count_tree(branch->tp_def_tree), 1u);
  // TP load information comes from each node's own file.
  EXPECT_EQ(count_tree(central->tp_load_tree), 3u);
  EXPECT_EQ(count_tree(central->clsec_tree), 2u);
  EXPECT_EQ(count_tree(branch->clsec_tree), 1u);
  // Access lists with their users.
  std::map<std::string, std::size_t> lists;
  for (VGA_ACCESS_LIST *l : tree_records<VGA_ACCESS_LIST>(central->access_list_tree))
    lists[local_name(reinterpret_cast<const unsigned char *>(l->name), 14)] = count_tree(l->user_tree);
  EXPECT_EQ(lists, (std::map<std::string, std::size_t>{{"ORDERS", 2}, {"PAYROLL", 3}}));
  EXPECT_EQ(count_tree(branch->access_list_tree), 1u);
  // LU-LU passwords are filed in the LU's node.
  EXPECT_EQ(count_tree(central->slsec_tree), 1u);
  EXPECT_EQ(count_tree(branch->slsec_tree), 1u);
  // The TN3270 server: three client records with their listed sessions (the
  // hidden one passed over), one association, the redirector records that
  // are redirector definitions, and the settings blocks.
  std::size_t sessions = 0;
  for (VGA_TN_CLIENT *c : tree_records<VGA_TN_CLIENT>(central->tn_client_tree)) sessions += count_tree(c->sess_tree);
  EXPECT_EQ(count_tree(central->tn_client_tree), 3u);
  EXPECT_EQ(sessions, 4u);
  EXPECT_EQ(count_tree(central->tn_assoc_tree), 1u);
  EXPECT_EQ(count_tree(central->tn_redirect_tree), 2u);
  EXPECT_EQ(u16_at(central->tn_express_logon, 268), 8990u) << "the DCAS port of the express logon block";
  EXPECT_EQ(ebcdic_name(central->defaults + 48, 8), "#INTER");
  // A node without the TN server keeps none of it.
  EXPECT_EQ(count_tree(branch->tn_client_tree), 0u);
}
