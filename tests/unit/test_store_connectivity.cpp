// The root and node records and the connectivity records: construction from
// entries built at their offsets, the trees and finders, duplicates, lines,
// and deletion.
#include "tests/unit/store_test.h"

#include "vga/frame/vgafrmx.h"

namespace {
// A freed record can't be read to see that it went. The tests therefore copy its handle number
// while the record is alive and later ask whether that number still validates.
bool gone(NBA_HANDLE h) { return nba_validate_handle(h) == nullptr; }
}  // namespace

// ---------------------------------------------------------------- root and node
TEST_F(StoreTest, NodeIsBuiltFiledFoundDuplicatedAndReleased) {
  // The root installs the viewer's placeholder check.
  EXPECT_EQ(gvga_viewer_is_placeholder, vga_is_placeholder_item);
  // The check gives 0 here while the flags are as the fixture left them, 1 once the whole array is
  // zero, and 0 again with flag 6 alone set. One nonzero flag at any place is enough to hold
  // startup open.
  EXPECT_EQ(vga_check_system_startup(), 0);
  for (NB_USHORT &f : gvga_system->startup_flags) f = 0;
  EXPECT_EQ(vga_check_system_startup(), 1);
  gvga_system->startup_flags[6] = 1;
  EXPECT_EQ(vga_check_system_startup(), 0);

  // The two leading bytes and the 128-byte name field make up the 130 bytes of a node entry.
  Entry e(130, false);
  e.asc(2, "alpha", 128, 0);
  VGA_NODE *node = vga_init_vga_node(e.data());
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(bytes_at(reinterpret_cast<unsigned char *>(node->name), 5), "alpha");
  EXPECT_EQ(node->node_state, 4u);
  EXPECT_EQ(vga_check_node_startup(node), 0);
  // A node starts with its startup flags at 1, which is why the check just above gives 0: nothing
  // has been reported as finished yet.
  for (NB_ULONG &f : node->startup_flags) EXPECT_EQ(f, 1u);
  // 0x40 is the EBCDIC blank, so this default name field is blank rather than zero-filled.
  EXPECT_EQ(bytes_at(node->defaults + 48, 8), std::string(8, '\x40'));
  // The 16-bit defaults are put together from single bytes, low byte first, so the test depends on
  // neither alignment nor host byte order. For 600 (0x0258) byte 4 must hold 0x58 and byte 5 must
  // hold 0x02.
  EXPECT_EQ(node->defaults[58] | (node->defaults[59] << 8), 20);
  EXPECT_EQ(node->tn_defaults[4] | (node->tn_defaults[5] << 8), 600);
  // Title lines stand first in their lists from the start.
  EXPECT_EQ(lines_of(&node->hpr_viewer_root), std::vector<VGA_VIEWER_ITEM *>{&node->rtp_conn_title});
  EXPECT_EQ(node->tn_sess_title.type, VGA_VIEWER_TN_SESS_TITLE);
  EXPECT_EQ(node->server_role, 0u);

  // The master named when the file opened becomes role 1; a name that differs
  // only in case is a backup although the node tree orders without case first.
  std::memcpy(gvga_system->master_name, "alpha", 5);
  char other[128] = "ALPHA";
  vga_insert_sna_net_node(vga_init_sna_net_node(node->name));
  vga_insert_sna_net_node(vga_init_sna_net_node(other));
  // The role is settled during the insert, so the master name has to be in place before this call.
  // A first record of its name is kept, and the insert hands back the same pointer.
  ASSERT_EQ(vga_insert_vga_node(node), node);
  EXPECT_EQ(node->server_role, 1u);
  Entry e2(130, false);
  e2.asc(2, "ALPHA", 128, 0);
  VGA_NODE *upper = vga_insert_vga_node(vga_init_vga_node(e2.data()));
  ASSERT_NE(upper, node);
  EXPECT_EQ(upper->server_role, 2u);
  char key[128] = "alpha";
  EXPECT_EQ(ntl_avl_find(&gvga_system->node_tree, key), node);
  // Without case the two names tie, and the tie is broken by the bytes themselves: 'A' (0x41)
  // comes before 'a' (0x61). The upper-case node therefore stands first, although it was inserted
  // second, and the viewer lines follow the same order.
  EXPECT_EQ(records_of<VGA_NODE>(gvga_system->node_tree), (std::vector<VGA_NODE *>{upper, node}));
  EXPECT_EQ(lines_of(&gvga_system->system_viewer_root), (std::vector<VGA_VIEWER_ITEM *>{&upper->viewer, &node->viewer}));

  // A second record of the same name takes nothing but the node data.
  VGA_NODE *again = vga_init_vga_node(e.data());
  again->node_data[100] = 0x5A;
  again->server_role = 2;
  // The insert frees a duplicate, so its handle is read first. After the call, again must not be
  // touched; the returned pointer is the record to use.
  const NBA_HANDLE again_corr = again->corr;
  EXPECT_EQ(vga_insert_vga_node(again), node);
  EXPECT_EQ(node->node_data[100], 0x5A);
  EXPECT_EQ(node->server_role, 1u);
  EXPECT_TRUE(gone(again_corr));

  // A back-level node is never a configuration server.
  upper->node_state = VGA_NODE_STATE_BACK_LEVEL;
  // The state was written straight into the record, which recomputes nothing, so the roles have to
  // be worked out again by hand.
  vga_setup_node_roles();
  EXPECT_EQ(upper->server_role, 0u);
  EXPECT_EQ(node->server_role, 1u);

  // Freeing the node must also take it out of the node tree and the system pane. An entry left in
  // either would point at freed memory.
  const NBA_HANDLE corr = node->corr;
  vga_do_free_node_res(node, 0, nullptr);
  EXPECT_TRUE(gone(corr));
  EXPECT_EQ(records_of<VGA_NODE>(gvga_system->node_tree), std::vector<VGA_NODE *>{upper});
  EXPECT_EQ(lines_of(&gvga_system->system_viewer_root), std::vector<VGA_VIEWER_ITEM *>{&upper->viewer});
}

TEST_F(StoreTest, NodeWindowModeStartsAsMasterAndKeepsIt) {
  // With domain support off, a node gets role 1 without any master name having been set here.
  gvga_supported[VGA_SUPPORT_DOMAIN] = 0;
  VGA_NODE *node = add_node("solo");
  EXPECT_EQ(node->server_role, 1u);
  // The support table is global and outlives this node, so the entry is switched on again for
  // whatever runs next.
  gvga_supported[VGA_SUPPORT_DOMAIN] = 1;
}

// ---------------------------------------------------------------- DLC
TEST_F(StoreTest, DlcKeepsItsStateAcrossARedefinition) {
  VGA_NODE *node = add_node("n1");
  Entry e = dlc_entry("TRDLC");
  // Bytes 12 and 35 are the two ends of the state range that survives a redefinition, and 36 is
  // the first byte past it. Marking all three catches a copy that is one byte too short or too
  // long.
  e.u8(12, 1).u8(35, 7).u8(36, 9).u16(100, 5).u32(104, 66).u32(108, 0xABCD);
  VGA_DLC *dlc = vga_init_vga_dlc(node, e.data());
  ASSERT_NE(dlc, nullptr);
  EXPECT_EQ(dlc->vcb_size, 112u);
  EXPECT_EQ(dlc->card_index, 4u);  // the token-ring row of this platform
  EXPECT_EQ(dlc->dlc_word, 0xABCDu);
  ASSERT_EQ(vga_insert_vga_dlc(dlc, node), dlc);
  EXPECT_EQ(ntl_avl_find(&node->dlc_tree, A("TRDLC", 8).c_str()), dlc);

  Entry r = dlc_entry("TRDLC");
  // Every marked byte now has another value, so the result shows which block it came from. The
  // word at 100 stays 5 while the one at 104 goes from 66 to 65, so it is the word at 104 that
  // changes the card row.
  r.u8(12, 0).u8(35, 0).u8(36, 4).u16(100, 5).u32(104, 65).u32(108, 0x1234);
  VGA_DLC *dup = vga_init_vga_dlc(node, r.data());
  EXPECT_EQ(dup->card_index, 0u);  // that card is another platform's
  const NBA_HANDLE dup_corr = dup->corr;
  // The record already in the tree wins and takes over the new data, so pointers to dlc held
  // elsewhere stay valid. The duplicate is used up by the call.
  EXPECT_EQ(vga_insert_vga_dlc(dup, node), dlc);
  EXPECT_TRUE(gone(dup_corr));
  EXPECT_EQ(dlc->vcb[12], 1);   // state bytes 12 to 35 from the old block
  EXPECT_EQ(dlc->vcb[35], 7);
  EXPECT_EQ(dlc->vcb[36], 4);   // the rest from the new one
  EXPECT_EQ(dlc->dlc_word, 0x1234u);
  // Fields worked out from the entry must be refreshed with it: index 4 gives way to the
  // duplicate's 0.
  EXPECT_EQ(dlc->card_index, 0u);

  const NBA_HANDLE corr = dlc->corr;
  vga_delete_vga_dlc(dlc, 1);
  EXPECT_TRUE(gone(corr));
  EXPECT_EQ(node->dlc_tree.root, nullptr);
}

// The variable parts of DLC, port and link station entries are read no
// further than the entry's own length.
TEST_F(StoreTest, VariablePartsAreBoundedByTheEntryLength) {
  VGA_NODE *node = add_node("n1");
  // Each row is one entry: its fixed size, where its length field lies and how wide it is, the
  // variable length it claims, and the bytes really present.
  struct Case {
    const char *what;
    std::size_t fixed;
    std::size_t length_off;
    unsigned length_width;
    std::uint32_t announced;
    std::size_t have;
    // The stored size is the smaller of fixed plus announced and have, but at least fixed, rounded
    // up to a multiple of 4. So 100 + 10 = 110 becomes 112, a claim of 400 with 104 bytes present
    // gives 104, and a 60-byte DLC entry still gets its full 100.
    NB_ULONG expected_size;
  } cases[] = {
      {"DLC honest", 100, 98, 2, 10, 110, 112},
      {"DLC over-long", 100, 98, 2, 400, 104, 104},
      {"DLC shorter than its fixed part", 100, 98, 2, 0, 60, 100},
      {"port honest", 744, 738, 2, 6, 750, 752},
      {"port over-long", 744, 738, 2, 60000, 748, 748},
      {"LS honest", 1000, 996, 4, 8, 1008, 1008},
      {"LS over-long", 1000, 996, 4, 0x7FFFFFFF, 1004, 1004},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The buffer holds exactly what the entry's length says, so a read past
    // it is a sanitizer error.
    std::vector<unsigned char> buffer(c.have, 0x11);
    // The entry's own length stands in its first two bytes, low byte first.
    buffer[0] = static_cast<unsigned char>(c.have & 0xFF);
    buffer[1] = static_cast<unsigned char>(c.have >> 8);
    // The 60-byte DLC entry ends before its length field at 98, so writing that field would run
    // past the buffer.
    if (c.have >= c.fixed) {
      for (unsigned i = 0; i < c.length_width; ++i) {
        // The announced length goes in low byte first: 60000 is 0xEA60, so a port gets 0x60 at 738
        // and 0xEA at 739.
        buffer[c.length_off + i] = static_cast<unsigned char>((c.announced >> (8 * i)) & 0xFF);
      }
      if (c.fixed == 744) buffer[740] = buffer[741] = 0;
      // A port in a known state (inactive): the line's text reports any
      // other state as a broken invariant, which is not what is counted here.
      if (c.fixed == 744) buffer[12] = 0;
    }
    // An entry is cut when it has fewer bytes than it needs. This covers a claim that is too long
    // (104 < 100 + 400) as well as a missing fixed part (60 < 100 + 0).
    const bool cut = c.have < c.fixed + c.announced;
    NB_ULONG size = 0;
    if (c.fixed == 100) {
      VGA_DLC *dlc = vga_init_vga_dlc(node, buffer.data());
      ASSERT_NE(dlc, nullptr);
      size = dlc->vcb_size;
      // The last stored byte tells copied data from padding. In the 104-byte block it is the 0x11
      // fill; at 111 of the 112-byte block, made from 110 bytes, it must be 0, as it must at 99 of
      // the block made from 60.
      EXPECT_EQ(dlc->vcb[size - 1], c.have >= size ? 0x11 : 0);
      // This DLC was never inserted, so no tree owns it and the test releases it piece by piece.
      // The record goes last because the block and the handle are reached through it.
      std::free(dlc->vcb);
      nba_destroy_handle(dlc->corr);
      std::free(dlc);
    } else if (c.fixed == 744) {
      VGA_DLC *dlc = add_dlc(node, "D");
      VGA_PORT *port = vga_init_vga_port(dlc, buffer.data());
      ASSERT_NE(port, nullptr);
      size = port->vcb_size;
      // The port is filed under its DLC so that deleting the DLC can clear up both. The size is
      // read beforehand, since port must not be used after that.
      vga_insert_vga_port(port, dlc);
      vga_delete_vga_dlc(dlc, 0);
    } else {
      VGA_PORT *port = add_port(add_dlc(node, "D2"), "P");
      VGA_LS *ls = vga_init_vga_ls(port, buffer.data());
      ASSERT_NE(ls, nullptr);
      size = ls->vcb_size;
      vga_insert_vga_ls(ls, port);
      vga_delete_vga_dlc(port->parent, 0);
    }
    EXPECT_EQ(size, c.expected_size);
    // The records are taken in each pass, so a case counts its own report and not one left by the
    // case before. A cut entry is reported once, however much is missing.
    std::vector<NbaRecord> r = take_records();
    EXPECT_EQ(assertion_texts(r).size(), cut ? 1u : 0u);
  }
}

// ---------------------------------------------------------------- port and link station
TEST_F(StoreTest, PortIsFiledTwiceShownExpandedAndKeepsItsState) {
  VGA_NODE *node = add_node("n1");
  VGA_DLC *dlc = add_dlc(node, "DLC");
  // PORTB goes in first on purpose: the pane must list PORTA above it, which shows that the order
  // comes from the name and not from the time of arrival.
  VGA_PORT *b = add_port(dlc, "PORTB");
  Entry e = port_entry("PORTA");
  // For a port, bytes 12 to 43 are the state that is kept, and 44 is the first byte taken from a
  // new definition.
  e.u8(12, 1).u8(43, 3).u8(44, 5);
  VGA_PORT *a = vga_init_vga_port(dlc, e.data());
  ASSERT_EQ(vga_insert_vga_port(a, dlc), a);
  // A port is filed in two trees, one for the whole node and one for its DLC. Insert and delete
  // have to treat both alike, or one of them keeps a pointer to a freed port.
  EXPECT_EQ(ntl_avl_find(&node->port_tree, A("PORTA", 8).c_str()), a);
  EXPECT_EQ(ntl_avl_find(&dlc->port_tree, A("PORTA", 8).c_str()), a);
  EXPECT_EQ(a->parent, dlc);
  EXPECT_EQ(lines_of(&node->connectivity_viewer_root), (std::vector<VGA_VIEWER_ITEM *>{&a->viewer, &b->viewer}));
  EXPECT_EQ(a->viewer.type, VGA_VIEWER_PORT);
  EXPECT_TRUE(a->viewer.expanded);
  EXPECT_EQ(vga_is_placeholder_item(&a->viewer), 0);

  Entry r = port_entry("PORTA");
  r.u8(12, 0).u8(43, 0).u8(44, 6);
  VGA_PORT *dup = vga_init_vga_port(dlc, r.data());
  const NBA_HANDLE dup_corr = dup->corr;
  EXPECT_EQ(vga_insert_vga_port(dup, dlc), a);
  EXPECT_TRUE(gone(dup_corr));
  EXPECT_EQ(a->vcb[12], 1);
  EXPECT_EQ(a->vcb[43], 3);
  EXPECT_EQ(a->vcb[44], 6);

  // Both trees and the pane are checked after the delete, as the port has to leave all three.
  const NBA_HANDLE corr = a->corr;
  vga_delete_vga_port(a, 1);
  EXPECT_TRUE(gone(corr));
  EXPECT_EQ(records_of<VGA_PORT>(node->port_tree), std::vector<VGA_PORT *>{b});
  EXPECT_EQ(records_of<VGA_PORT>(dlc->port_tree), std::vector<VGA_PORT *>{b});
  EXPECT_EQ(lines_of(&node->connectivity_viewer_root), std::vector<VGA_VIEWER_ITEM *>{&b->viewer});
}

TEST_F(StoreTest, LinkStationLineKindFollowsItsPu) {
  VGA_NODE *node = add_node("n1");
  VGA_PORT *port = add_port(add_dlc(node, "DLC"), "PORT");
  // Each row gives the three values that decide the line's kind. With no PU values, 8 gives the
  // flat line, while 6 and 7 give the other one. The two rows with a local PU value show that it
  // is the value that counts and not merely its presence: 1 gives VGA_VIEWER_LS, 2 the flat line.
  struct Case {
    unsigned adjacent, local_pu, down_pu;
    NB_UCHAR type;
  } cases[] = {
      {8, 0, 0, VGA_VIEWER_LS_FLAT}, {6, 0, 0, VGA_VIEWER_LS}, {7, 0, 0, VGA_VIEWER_LS},
      {0, 1, 0, VGA_VIEWER_LS},      {0, 0, 2, VGA_VIEWER_LS}, {0, 2, 0, VGA_VIEWER_LS_FLAT},
  };
  int i = 0;
  for (const Case &c : cases) {
    char name[16];
    // Each pass needs a new name, because a repeated one would be taken as a redefinition of the
    // station before it.
    std::snprintf(name, sizeof name, "LS%d", i++);
    VGA_LS *ls = add_ls(port, name, c.adjacent, c.local_pu, c.down_pu);
    ASSERT_NE(ls, nullptr);
    EXPECT_EQ(ls->viewer.type, c.type) << name;
    EXPECT_EQ(ls->viewer.parent, &port->viewer);
  }
}

TEST_F(StoreTest, LinkStationIsFiledTwiceAndKeepsItsStatusButByte141) {
  VGA_NODE *node = add_node("n1");
  VGA_PORT *port = add_port(add_dlc(node, "DLC"), "PORT");
  VGA_LS *b = add_ls(port, "LSB");
  Entry e = ls_entry("LSA");
  // Bytes 15 to 511 are the status that a redefinition keeps, with 141 as the exception inside
  // that range, and 512 lies just past it. The second entry changes all four, so the expected mix
  // is 1 and 2 from the old block, 9 and 4 from the new.
  e.u8(15, 1).u8(141, 1).u8(511, 2).u8(512, 3);
  VGA_LS *a = vga_insert_vga_ls(vga_init_vga_ls(port, e.data()), port);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(ntl_avl_find(&node->ls_tree, A("LSA", 8).c_str()), a);
  EXPECT_EQ(ntl_avl_find(&port->ls_tree, A("LSA", 8).c_str()), a);
  EXPECT_EQ(port->viewer.child_count, 2u);
  // The mark is set by hand so that the 0 expected below proves that the redefinition cleared it.
  a->check_mark = 1;
  Entry r = ls_entry("LSA");
  r.u8(15, 0).u8(141, 9).u8(511, 0).u8(512, 4);
  VGA_LS *dup = vga_init_vga_ls(port, r.data());
  const NBA_HANDLE dup_corr = dup->corr;
  EXPECT_EQ(vga_insert_vga_ls(dup, port), a);
  EXPECT_TRUE(gone(dup_corr));
  EXPECT_EQ(a->check_mark, 0);
  EXPECT_EQ(a->vcb[15], 1);
  EXPECT_EQ(a->vcb[511], 2);
  EXPECT_EQ(a->vcb[141], 9);
  EXPECT_EQ(a->vcb[512], 4);
  const NBA_HANDLE corr = a->corr;
  // Deleting the station must also lower the port line's child count, from 2 back to 1.
  vga_delete_vga_ls(a, 1);
  EXPECT_TRUE(gone(corr));
  EXPECT_EQ(records_of<VGA_LS>(node->ls_tree), std::vector<VGA_LS *>{b});
  EXPECT_EQ(port->viewer.child_count, 1u);
}

// ---------------------------------------------------------------- PUs
TEST_F(StoreTest, LocalPuLinksToItsLinkStationOrIsDropped) {
  VGA_NODE *node = add_node("n1");
  VGA_PORT *port = add_port(add_dlc(node, "DLC"), "PORT");
  VGA_LS *ls = add_ls(port, "LS1", 6);
  Entry e = pu_entry("PU1", "LS1");
  // Byte 66 is read into startup_status and belongs to the state that a redefinition keeps; byte
  // 100 is ordinary data and is replaced.
  e.u8(66, 1).u8(100, 5);
  VGA_LOCAL_PU *pu = vga_insert_vga_local_pu(vga_init_vga_local_pu(node, e.data()), node);
  ASSERT_NE(pu, nullptr);
  EXPECT_EQ(pu->pu_type, VGA_PU_TYPE_LOCAL);
  EXPECT_EQ(pu->startup_status, 1u);
  // PU names are looked up in EBCDIC, unlike the ASCII names of DLCs, ports and link stations. An
  // ASCII key would not match.
  EXPECT_EQ(ntl_avl_find(&node->local_pu_tree, U(E("PU1", 8))), pu);
  // The link runs both ways, so whichever end is deleted has to clear the pointer held by the
  // other.
  EXPECT_EQ(pu->ls_entry, ls);
  EXPECT_EQ(ls->pu_entry, pu);
  EXPECT_FALSE(listed(pu->viewer));  // the link station's line stands for it

  Entry r = pu_entry("PU1", "LS1");
  r.u8(66, 0).u8(100, 6);
  VGA_LOCAL_PU *dup = vga_init_vga_local_pu(node, r.data());
  const NBA_HANDLE dup_corr = dup->corr;
  EXPECT_EQ(vga_insert_vga_local_pu(dup, node), pu);
  EXPECT_TRUE(gone(dup_corr));
  EXPECT_EQ(pu->vcb[66], 1);
  EXPECT_EQ(pu->vcb[100], 6);

  // A PU that names a missing link station is dropped.
  VGA_LOCAL_PU *orphan = add_local_pu(node, "PU2", "NOSUCH");
  EXPECT_EQ(orphan, nullptr);
  // The refusal leaves one record, whose assertion text is the bare word FALSE, and the PU is not
  // left in the tree.
  EXPECT_EQ(assertion_texts(take_records()), std::vector<std::string>{"FALSE"});
  EXPECT_EQ(ntl_avl_find(&node->local_pu_tree, U(E("PU2", 8))), nullptr);

  const NBA_HANDLE corr = pu->corr;
  // Deleting the PU leaves the link station alive, with its pointer back to the PU cleared.
  vga_delete_vga_local_pu(pu, 1);
  EXPECT_TRUE(gone(corr));
  EXPECT_EQ(ls->pu_entry, nullptr);
  EXPECT_EQ(node->local_pu_tree.root, nullptr);
}

TEST_F(StoreTest, DlurPusShareOnePlaceholderPortBelowTheLastPort) {
  VGA_NODE *node = add_node("n1");
  VGA_DLC *dlc = add_dlc(node, "DLC");
  VGA_PORT *p1 = add_port(dlc, "P1");
  VGA_PORT *p2 = add_port(dlc, "P2");
  // The first DLUR PU brings the placeholder port into being and the second finds it already
  // there. DLUR2 is added before DLUR1, so the pane order below also shows sorting by name.
  VGA_LOCAL_PU *d2 = add_local_pu(node, "DLUR2", "", VGA_NAP_DLUR_ATTACHED);
  ASSERT_NE(node->dlur_fake_port, nullptr);
  VGA_PORT *fake = node->dlur_fake_port;
  VGA_LOCAL_PU *d1 = add_local_pu(node, "DLUR1", "", VGA_NAP_DLUR_ATTACHED);
  EXPECT_EQ(node->dlur_fake_port, fake);
  // With neither a link station nor the DLUR flag, a PU is stored but has no line in the pane.
  VGA_LOCAL_PU *plain = add_local_pu(node, "PLAIN", "", 0);
  EXPECT_FALSE(listed(plain->viewer));
  EXPECT_EQ(bytes_at(reinterpret_cast<unsigned char *>(fake->name), 8), "DLUR PUs");
  // The placeholder stands for no real port and has no handle, so it can't be looked up by one.
  EXPECT_EQ(fake->corr, 0u);
  EXPECT_EQ(vga_is_placeholder_item(&fake->viewer), 1);
  EXPECT_EQ(lines_of(&node->connectivity_viewer_root),
            (std::vector<VGA_VIEWER_ITEM *>{&p1->viewer, &p2->viewer, &fake->viewer, &d1->viewer, &d2->viewer}));
  EXPECT_EQ(d1->viewer.type, VGA_VIEWER_LOCAL_PU);
  // The placeholder lives as long as a DLUR PU hangs under it. Deleting DLUR1 leaves it for DLUR2,
  // and deleting DLUR2 removes it together with its line. The saved fake pointer must not be
  // followed after that.
  vga_delete_vga_local_pu(d1, 1);
  EXPECT_EQ(node->dlur_fake_port, fake);
  vga_delete_vga_local_pu(d2, 1);
  EXPECT_EQ(node->dlur_fake_port, nullptr);
  EXPECT_EQ(lines_of(&node->connectivity_viewer_root), (std::vector<VGA_VIEWER_ITEM *>{&p1->viewer, &p2->viewer}));
}

TEST_F(StoreTest, DownstreamPuLinksOrIsDroppedSilently) {
  VGA_NODE *node = add_node("n1");
  VGA_LS *ls = add_ls(add_port(add_dlc(node, "DLC"), "PORT"), "LS1", 0, 0, 1);
  Entry e = pu_entry("DPU", "LS1");
  // The kept state is narrower than it might seem: byte 66 stays 1 from the old entry, while its
  // neighbour 67 goes from 2 to the new 1.
  e.u8(66, 1).u8(67, 2);
  VGA_DOWN_PU *pu = vga_insert_vga_down_pu(vga_init_vga_down_pu(node, e.data()), node);
  ASSERT_NE(pu, nullptr);
  EXPECT_EQ(pu->pu_type, VGA_PU_TYPE_DOWN);
  EXPECT_EQ(ntl_avl_find(&node->down_pu_tree, U(E("DPU", 8))), pu);
  EXPECT_EQ(ls->pu_entry, pu);
  Entry r = pu_entry("DPU", "LS1");
  r.u8(66, 0).u8(67, 1);
  VGA_DOWN_PU *dup = vga_init_vga_down_pu(node, r.data());
  const NBA_HANDLE dup_corr = dup->corr;
  EXPECT_EQ(vga_insert_vga_down_pu(dup, node), pu);
  EXPECT_TRUE(gone(dup_corr));
  EXPECT_EQ(pu->vcb[66], 1);
  EXPECT_EQ(pu->vcb[67], 1);
  EXPECT_EQ(add_down_pu(node, "DPU2", "NOSUCH"), nullptr);  // no record written
  const NBA_HANDLE corr = pu->corr;
  vga_delete_vga_down_pu(pu, 0);
  EXPECT_TRUE(gone(corr));
  EXPECT_EQ(ls->pu_entry, nullptr);
}

// ---------------------------------------------------------------- connection networks, templates
TEST_F(StoreTest, ConnectionNetworkIsFiledByItsFullName) {
  VGA_NODE *node = add_node("n1");
  VGA_PORT *port = add_port(add_dlc(node, "DLC"), "PORT");
  Entry e(122);
  // Byte 60 supplies startup_status, but unlike the PUs' byte 66 it is not kept: the second
  // entry's 2 replaces the 1.
  e.ebc(2, "NETA.CN1", 17).u8(60, 1);
  VGA_CN *cn = vga_insert_vga_cn(vga_init_vga_cn(node, e.data()), node);
  ASSERT_NE(cn, nullptr);
  EXPECT_EQ(cn->startup_status, 1u);
  EXPECT_EQ(ntl_avl_find(&node->cn_tree, U(E("NETA.CN1", 17))), cn);
  // The link is set by hand, since this test needs a port that points at the network. Deleting the
  // network must find that port and clear the pointer, or it would dangle.
  port->cn = cn;
  Entry r(122);
  r.ebc(2, "NETA.CN1", 17).u8(60, 2);
  VGA_CN *dup = vga_init_vga_cn(node, r.data());
  const NBA_HANDLE dup_corr = dup->corr;
  EXPECT_EQ(vga_insert_vga_cn(dup, node), cn);
  EXPECT_TRUE(gone(dup_corr));
  EXPECT_EQ(cn->vcb[60], 2);
  const NBA_HANDLE corr = cn->corr;
  vga_delete_vga_cn(cn);
  EXPECT_TRUE(gone(corr));
  EXPECT_EQ(port->cn, nullptr);
}

TEST_F(StoreTest, DspuTemplateAttachesToThePortsThatNameIt) {
  VGA_NODE *node = add_node("n1");
  VGA_DLC *dlc = add_dlc(node, "DLC");
  // The ports come before the template, so the name is all they can hold at first. Inserting the
  // template then goes through the node's ports and fills in the pointer where the name matches.
  VGA_PORT *named = add_port(dlc, "P1", "TMPL");
  VGA_PORT *other = add_port(dlc, "P2", "OTHER");
  EXPECT_EQ(named->template_, nullptr);
  Entry e(76);
  e.asc(2, "TMPL", 8).u8(20, 1);
  VGA_DSPU_TEMPLATE *t = vga_insert_vga_dspu_template(vga_init_vga_dspu_template(node, e.data(), 0), node);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(ntl_avl_find(&node->dspu_template_tree, A("TMPL", 8).c_str()), t);
  EXPECT_EQ(named->template_, t);
  EXPECT_EQ(other->template_, nullptr);
  // A port defined later finds it at once.
  EXPECT_EQ(add_port(dlc, "P3", "TMPL")->template_, t);

  // A redefinition keeps its ranges and does not visit the ports again.
  Entry range(20, false);
  // Byte 0 is the range's first number, and it is also the key of the template's range tree.
  range.u8(0, 5);
  VGA_DSLU_TEMPLATE *rr = vga_insert_vga_dslu_template(vga_init_vga_dslu_template(t, range.data()), t, 0);
  ASSERT_NE(rr, nullptr);
  // The pointer is cleared by hand so that a second visit to the ports would show: it would be set
  // again, and the check for null below would fail.
  named->template_ = nullptr;
  Entry r(76);
  r.asc(2, "TMPL", 8).u8(20, 2);
  VGA_DSPU_TEMPLATE *dup = vga_init_vga_dspu_template(node, r.data(), 1);
  const NBA_HANDLE dup_corr = dup->corr;
  EXPECT_EQ(vga_insert_vga_dspu_template(dup, node), t);
  EXPECT_TRUE(gone(dup_corr));
  EXPECT_EQ(t->vcb[20], 2);
  EXPECT_EQ(named->template_, nullptr);
  EXPECT_EQ(records_of<VGA_DSLU_TEMPLATE>(t->dslu_tree), std::vector<VGA_DSLU_TEMPLATE *>{rr});

  const NBA_HANDLE corr = t->corr;
  // Deleting the template takes its ranges along, so this handle too has to be read before the
  // call.
  const NBA_HANDLE range_corr = rr->corr;
  vga_delete_vga_dspu_template(t, node, 0);
  EXPECT_TRUE(gone(corr));
  EXPECT_TRUE(gone(range_corr));
  // P3 is the port that matters here. P1 was already cleared by hand and P2 never had the
  // template, so P3 alone shows that the delete resets the ports' pointers.
  for (VGA_PORT *p : records_of<VGA_PORT>(node->port_tree)) EXPECT_EQ(p->template_, nullptr);
}

TEST_F(StoreTest, TemplateRangesKeepTheirListInNumberOrder) {
  VGA_NODE *node = add_node("n1");
  Entry e(76);
  e.asc(2, "COPY", 8);
  // The copy a port dialog edits: with its own list, in no node.
  VGA_DSPU_TEMPLATE *copy = vga_init_vga_dspu_template(node, e.data(), 1);
  ASSERT_NE(copy, nullptr);
  std::vector<VGA_DSLU_TEMPLATE *> ranges;
  // The numbers arrive as 9, 2, 5, so ranges holds them in that order and the sorted list must
  // read ranges[1], ranges[2], ranges[0].
  for (unsigned first : {9u, 2u, 5u}) {
    Entry r(20, false);
    r.u8(0, first).u8(1, first + 3);
    ranges.push_back(vga_insert_vga_dslu_template(vga_init_vga_dslu_template(copy, r.data()), copy, 1));
  }
  EXPECT_EQ(ntl_avl_find(&copy->dslu_tree, "\x05"), ranges[2]);
  EXPECT_EQ(lines_of(&copy->viewer_root),
            (std::vector<VGA_VIEWER_ITEM *>{&ranges[1]->viewer, &ranges[2]->viewer, &ranges[0]->viewer}));
  Entry r(20, false);
  // A range is known by its first number alone. This one starts at 5 like an existing range, so it
  // replaces that range's end, 8, with 40 instead of adding a fourth line.
  r.u8(0, 5).u8(1, 40);
  VGA_DSLU_TEMPLATE *dup = vga_init_vga_dslu_template(copy, r.data());
  const NBA_HANDLE dup_corr = dup->corr;
  EXPECT_EQ(vga_insert_vga_dslu_template(dup, copy, 1), ranges[2]);
  EXPECT_TRUE(gone(dup_corr));
  EXPECT_EQ(ranges[2]->vcb[1], 40);
  const NBA_HANDLE corr = ranges[2]->corr;
  vga_delete_vga_dslu_template(ranges[2], 1);
  EXPECT_TRUE(gone(corr));
  EXPECT_EQ(lines_of(&copy->viewer_root), (std::vector<VGA_VIEWER_ITEM *>{&ranges[1]->viewer, &ranges[0]->viewer}));
  // With no node the template record stays with its caller.
  vga_delete_vga_dspu_template(copy, nullptr, 1);
  EXPECT_EQ(copy->dslu_tree.root, nullptr);
  // The call above emptied the range tree but left the record and its handle, so both are released
  // here, the handle first because it is read from the record.
  nba_destroy_handle(copy->corr);
  std::free(copy);
}

// ---------------------------------------------------------------- primary lines
TEST_F(StoreTest, PrimaryLinesHangUnderTheirPlaceholderPort) {
  VGA_NODE *node = add_node("n1");
  Entry e(80);
  e.asc(2, "LINE-ONE", 14).u8(40, 1);
  // The first primary line creates the placeholder port that its own line hangs under.
  VGA_PRIMARY_LINE *line = vga_insert_vga_primary_line(vga_init_vga_primary_line(node, e.data()), node);
  ASSERT_NE(line, nullptr);
  ASSERT_NE(node->primary_line_fake_port, nullptr);
  VGA_PORT *fake = node->primary_line_fake_port;
  EXPECT_EQ(bytes_at(reinterpret_cast<unsigned char *>(fake->name), 8), "Primary ");
  EXPECT_EQ(ntl_avl_find(&node->primary_line_tree, A("LINE-ONE", 14).c_str()), line);
  // With no port, the placeholder goes first in the pane.
  EXPECT_EQ(lines_of(&node->connectivity_viewer_root), (std::vector<VGA_VIEWER_ITEM *>{&fake->viewer, &line->viewer}));
  EXPECT_EQ(line->viewer.type, VGA_VIEWER_PRI_LINE);
  EXPECT_EQ(vga_is_placeholder_item(&fake->viewer), 1);

  Entry lu(202);
  lu.asc(2, "LU0A", 8).u8(30, 1);
  // LU0 records are filed in a tree of their line and not of the node, so the same LU name can be
  // used under another line.
  VGA_PRIMARY_LU0 *lu0 = vga_insert_vga_primary_lu0(vga_init_vga_primary_lu0(line, lu.data()), line);
  ASSERT_NE(lu0, nullptr);
  EXPECT_EQ(ntl_avl_find(&line->lu0_tree, A("LU0A", 8).c_str()), lu0);
  EXPECT_EQ(lu0->viewer.parent, &line->viewer);
  Entry lu2(202);
  // Neither an LU0 nor a primary line shows kept state here: the marked byte, 30 in the LU0 and 40
  // in the line, takes the new entry's 2.
  lu2.asc(2, "LU0A", 8).u8(30, 2);
  VGA_PRIMARY_LU0 *dup_lu = vga_init_vga_primary_lu0(line, lu2.data());
  const NBA_HANDLE dup_lu_corr = dup_lu->corr;
  EXPECT_EQ(vga_insert_vga_primary_lu0(dup_lu, line), lu0);
  EXPECT_TRUE(gone(dup_lu_corr));
  EXPECT_EQ(lu0->vcb[30], 2);

  Entry r(80);
  r.asc(2, "LINE-ONE", 14).u8(40, 2);
  VGA_PRIMARY_LINE *dup = vga_init_vga_primary_line(node, r.data());
  const NBA_HANDLE dup_corr = dup->corr;
  EXPECT_EQ(vga_insert_vga_primary_line(dup, node), line);
  EXPECT_TRUE(gone(dup_corr));
  EXPECT_EQ(line->vcb[40], 2);

  const NBA_HANDLE corr = line->corr;
  // The LU0 is not deleted by itself; deleting its line has to release it. As this is also the
  // node's last primary line, the placeholder goes too and leaves the pane empty.
  const NBA_HANDLE lu0_corr = lu0->corr;
  vga_delete_vga_primary_line(line, 1);
  EXPECT_TRUE(gone(corr));
  EXPECT_TRUE(gone(lu0_corr));
  EXPECT_EQ(node->primary_line_fake_port, nullptr);
  EXPECT_TRUE(lines_of(&node->connectivity_viewer_root).empty());
}

TEST_F(StoreTest, PrimaryLinePlaceholderFollowsTheDlurPlaceholder) {
  VGA_NODE *node = add_node("n1");
  VGA_PORT *port = add_port(add_dlc(node, "DLC"), "P1");
  add_local_pu(node, "DLUR", "", VGA_NAP_DLUR_ATTACHED);
  Entry e(80);
  e.asc(2, "L", 14);
  vga_insert_vga_primary_line(vga_init_vga_primary_line(node, e.data()), node);
  std::vector<VGA_VIEWER_ITEM *> top;
  for (VGA_VIEWER_ITEM *i : lines_of(&node->connectivity_viewer_root)) {
    // The PU's line and the primary line's own line have a parent, so this keeps just the top
    // level, where the order of the port and the two placeholders can be compared.
    if (i->parent == nullptr) top.push_back(i);
  }
  EXPECT_EQ(top, (std::vector<VGA_VIEWER_ITEM *>{&port->viewer, &node->dlur_fake_port->viewer,
                                                 &node->primary_line_fake_port->viewer}));
}

// ---------------------------------------------------------------- LS routing and RTP connections
TEST_F(StoreTest, LsRoutingEntriesGoUnderATitleBelowTheLusModes) {
  VGA_NODE *node = add_node("n1");
  VGA_LU62 *lu = add_lu62(node, "LOCAL", "LOCAL");
  VGA_PLU *plu = vga_insert_vga_plu(vga_init_vga_plu(lu, U(E("NETA.P1", 17)), nullptr), lu);
  VGA_MODE *mode = vga_insert_vga_mode(vga_init_vga_mode(plu, U(E("#INTER", 8))), plu);
  Entry e(94);
  e.ebc(2, "LOCAL", 8).ebc(18, "NETA.PART", 17).u8(35, 1).u8(50, 1);
  VGA_LS_ROUTING *r = vga_insert_vga_ls_routing(vga_init_vga_ls_routing(lu, e.data()), lu);
  ASSERT_NE(r, nullptr);
  // Byte 35 of the entry picks the type: 1 gives 4096, and 0, further down, gives 243.
  EXPECT_EQ(r->dir_type, 4096);
  // The tree key is 20 bytes: the 17-byte partner name, a zero at 17, and the type at 18 and 19
  // with the low byte first. 4096 is 0x1000, hence 0x00 and then 0x10.
  unsigned char key[20] = {};
  std::memcpy(key, E("NETA.PART", 17).data(), 17);
  key[18] = 0x00;
  key[19] = 0x10;  // 4096
  EXPECT_EQ(ntl_avl_find(&lu->ls_routing_tree, key), r);
  EXPECT_EQ(lines_of(&node->lu_viewer_root),
            (std::vector<VGA_VIEWER_ITEM *>{&lu->viewer, &mode->viewer, &lu->ls_routing_title, &r->viewer}));
  EXPECT_EQ(lu->ls_routing_title.type, VGA_VIEWER_LSR_TITLE);
  Entry e2(94);
  e2.ebc(18, "NETA.PART", 17).u8(35, 0);
  VGA_LS_ROUTING *lu_kind = vga_insert_vga_ls_routing(vga_init_vga_ls_routing(lu, e2.data()), lu);
  EXPECT_EQ(lu_kind->dir_type, 243);
  EXPECT_NE(lu_kind, r);  // the same partner under the other type is another key
  Entry d(94);
  d.ebc(18, "NETA.PART", 17).u8(35, 1).u8(50, 2);
  VGA_LS_ROUTING *dup = vga_init_vga_ls_routing(lu, d.data());
  const NBA_HANDLE dup_corr = dup->corr;
  EXPECT_EQ(vga_insert_vga_ls_routing(dup, lu), r);
  EXPECT_TRUE(gone(dup_corr));
  EXPECT_EQ(r->vcb[50], 2);
  const NBA_HANDLE corr = r->corr;
  // The title is shared by the LU's routing entries. It stays while lu_kind is still there and
  // leaves the pane with the last entry.
  vga_delete_vga_ls_routing(r, 1);
  EXPECT_TRUE(gone(corr));
  EXPECT_TRUE(listed(lu->ls_routing_title));
  vga_delete_vga_ls_routing(lu_kind, 1);
  EXPECT_FALSE(listed(lu->ls_routing_title));
}

TEST_F(StoreTest, RtpConnectionMovesWhenItsPartnerChanges) {
  VGA_NODE *node = add_node("n1");
  // Each call builds a fresh entry and inserts it, returning the record that stands afterwards.
  // That may be the old one or the new one, so the caller has to use the result.
  auto conn = [&](const char *name, const char *partner, unsigned byte) {
    Entry e(228);
    e.asc(2, name, 8).ebc(18, partner, 17).u8(100, byte);
    return vga_insert_vga_rtp_conn(vga_init_vga_rtp_conn(node, e.data()), node);
  };
  VGA_RTP_CONN *a = conn("RTP1", "NETA.ZZZ", 1);
  VGA_RTP_CONN *b = conn("RTP2", "NETA.AAA", 1);
  EXPECT_EQ(ntl_avl_find(&node->rtp_conn_tree, A("RTP1", 8).c_str()), a);
  // The pane goes by partner name and not by connection name: RTP2 with NETA.AAA comes above RTP1
  // with NETA.ZZZ. The lookup tree above goes by connection name.
  EXPECT_EQ(lines_of(&node->hpr_viewer_root),
            (std::vector<VGA_VIEWER_ITEM *>{&node->rtp_conn_title, &b->viewer, &a->viewer}));
  a->check_mark = 1;
  EXPECT_EQ(conn("RTP1", "NETA.ZZZ", 2), a);  // same place: the data is taken
  EXPECT_EQ(a->vcb[100], 2);
  EXPECT_EQ(a->check_mark, 0);
  const NBA_HANDLE old = a->corr;
  // A new partner means another place in the order, so the old record is released and the new one
  // takes over its name. The pointer a is dead from here on. NETA.A sorts ahead of NETA.AAA, which
  // brings RTP1 to the top.
  VGA_RTP_CONN *moved = conn("RTP1", "NETA.A", 3);
  EXPECT_TRUE(gone(old));
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(lines_of(&node->hpr_viewer_root),
            (std::vector<VGA_VIEWER_ITEM *>{&node->rtp_conn_title, &moved->viewer, &b->viewer}));
  const NBA_HANDLE corr = moved->corr;
  vga_delete_vga_rtp_conn(moved, 1);
  EXPECT_TRUE(gone(corr));
  // The order tree is separate from the tree by name, so it is checked for a leftover of the
  // deleted connection.
  EXPECT_EQ(records_of<VGA_RTP_CONN>(node->rtp_conn_order_tree), std::vector<VGA_RTP_CONN *>{b});
}

// A record's dialog lets go of the record when the record goes; a dialog that
// showed another record is reported with what was checked.
TEST_F(StoreTest, ADeletedPortsDialogLetsGoOfItAndAWrongLinkIsReported) {
  VGA_NODE *node = add_node("n1");
  VGA_DLC *dlc = add_dlc(node, "DLC1");
  // Any address that is not the port will do for another record; it is compared but not read.
  int elsewhere = 0;
  struct Case {
    const char *what;
    void *shown;  // the record the dialog shows; null: the port itself
    std::vector<std::string> reported;
  } cases[] = {
      {"the dialog shows the port", nullptr, {}},
      {"the dialog shows another record", &elsewhere, {"port->gui_data.dialog->parent_item == port"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The port is made anew in each pass because the pass before deleted it.
    VGA_PORT *port = add_port(dlc, "P1");
    ASSERT_NE(port, nullptr);
    VGA_DIALOG_DESC dialog{};
    dialog.parent_item = c.shown ? c.shown : port;
    port->gui_data.dialog = &dialog;
    // The link is cleared in both cases. A dialog that showed something else is reported as well,
    // but the report does not stop the delete.
    vga_delete_vga_port(port, 0);
    EXPECT_EQ(dialog.parent_item, nullptr) << "the dialog stays, without a record";
    EXPECT_EQ(assertion_texts(take_records()), c.reported);
  }
}
