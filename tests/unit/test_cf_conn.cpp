// The connectivity processors: copies of define and delete verbs built byte
// by byte at their offsets, applied as another administrator's changes.
#include "tests/unit/cf_test.h"

namespace {

// The same 17-byte width is used for names inside a verb and for tree keys, so one string serves
// both for lookups and for comparing record bytes.
std::string fq(const char *text) { return E(text, 17); }

// Link stations and ports are keyed by 8 ASCII bytes, while the PU, connection network and remote
// system lookups below use EBCDIC keys. A key in the wrong code would simply find nothing.
VGA_LS *ls_named(VGA_NODE *node, const char *name) {
  return static_cast<VGA_LS *>(ntl_avl_find(&node->ls_tree, A(name, 8).data()));
}
VGA_PORT *port_named(VGA_NODE *node, const char *name) {
  return static_cast<VGA_PORT *>(ntl_avl_find(&node->port_tree, A(name, 8).data()));
}
VGA_LOCAL_PU *local_pu_named(VGA_NODE *node, const char *name) {
  return static_cast<VGA_LOCAL_PU *>(ntl_avl_find(&node->local_pu_tree, U(E(name, 8))));
}
VGA_DOWN_PU *down_pu_named(VGA_NODE *node, const char *name) {
  return static_cast<VGA_DOWN_PU *>(ntl_avl_find(&node->down_pu_tree, U(E(name, 8))));
}
VGA_CN *cn_named(VGA_NODE *node, const char *name) {
  return static_cast<VGA_CN *>(ntl_avl_find(&node->cn_tree, U(fq(name))));
}
VGA_REM_SYS *sys_named(VGA_NODE *node, const char *name) {
  return static_cast<VGA_REM_SYS *>(ntl_avl_find(&node->rem_sys_tree, U(fq(name))));
}
// Builds the 20-byte key of a remote partner LU: the name in bytes 0 to 16, a zero at 17 and the
// type low byte first at 18. Type 243 gives F3 00 and type 4096 gives 00 10. In the cases below
// 243 goes with a plain name and 4096 with one whose wildcard flag is set.
VGA_REM_PLU *plu_of(VGA_REM_SYS *sys, const std::string &name17, unsigned type) {
  unsigned char key[20] = {};
  std::memcpy(key, name17.data(), 17);
  key[18] = static_cast<unsigned char>(type & 0xFF);
  key[19] = static_cast<unsigned char>(type >> 8);
  // A missing system gives null, so a check on the LU fails cleanly instead of reading through a
  // null pointer.
  return sys ? static_cast<VGA_REM_PLU *>(ntl_avl_find(&sys->remote_plu_tree, key)) : nullptr;
}

// A DLC of type t with one port (whose block names the DLC) and its link station.
void dlc_port(CfTest &t, const char *dlc, unsigned type, const char *port) {
  VGA_DLC *d = t.add_dlc(t.node, dlc);
  // The helpers do not go through the define processors, so the DLC's type is written into its
  // record by hand, and its name and type are repeated in the port. The define port case below
  // expects the same bytes at 92 and 13.
  d->vcb[84] = static_cast<unsigned char>(type);
  VGA_PORT *p = t.add_port(d, port);
  std::memcpy(p->vcb + 92, A(dlc, 8).data(), 8);
  p->vcb[13] = static_cast<unsigned char>(type);
}

// Without host and dspu the verb names no PU at all. A host link names its PU at 376 and DSPU
// services name theirs at 386, so the two use separate fields.
Entry define_ls(const char *name, const char *port, bool host, const char *pu = "", unsigned dspu = 0) {
  Entry v = verb(508 + 8, 0x2040);
  // The length at 504 covers the 8 bytes that follow the fixed 508, filled with B0 to B7 so that a
  // shifted copy is noticed.
  v.asc(12, name, 8).asc(68, port, 8).u16(504, 8);
  for (int i = 0; i < 8; ++i) v.u8(508 + i, 0xB0 + i);
  if (host) v.u8(375, 1).ebc(376, pu, 8).u8(490, 5);
  if (dspu) v.u8(385, dspu).ebc(386, pu, 8);
  v.u8(372, 1).u8(384, 0).u8(474, 9);
  return v;
}

// The count is at 77 and the 8-byte port names run from 109, so P2 of a two-port list is at 117.
// The 176-byte block has room for eight names.
Entry define_cn(const char *name, std::vector<const char *> ports) {
  Entry v = verb(176, 0x2038);
  v.ebc(12, name, 17).u8(77, static_cast<unsigned>(ports.size()));
  for (std::size_t i = 0; i < ports.size(); ++i) v.asc(109 + 8 * i, ports[i], 8);
  return v;
}

// A row gives its description, the state to prepare (null when the bare node will do), the verb to
// apply and the checks on the store afterwards. Bytes set in a verb are mostly distinct, so that a
// field copied to the wrong offset shows up.
const CfCase kCases[] = {
    {"define DLC: name, definition and specific data at their entry offsets", nullptr,
     [](CfTest &) {
       Entry v = verb(84 + 12, 0x2039);
       // In the record the name moves from 12 to 2, while the rest of the definition moves up by
       // 16: 20 to 36, 68 to 84, 82 to 98 and the specific data from 84 to 100.
       v.asc(12, "DLC1", 8).u8(20, 0x11).u8(68, 2).u16(82, 10);
       for (int i = 0; i < 10; ++i) v.u8(84 + i, 0xA0 + i);
       return v;
     },
     [](CfTest &t) {
       VGA_DLC *d = static_cast<VGA_DLC *>(ntl_avl_find(&t.node->dlc_tree, A("DLC1", 8).data()));
       ASSERT_NE(d, nullptr);
       EXPECT_EQ(d->vcb_size, 112u);  // 100 and 10 rounded up to 12
       EXPECT_EQ(bytes_at(d->vcb + 2, 8), A("DLC1", 8));
       EXPECT_EQ(d->vcb[36], 0x11);
       EXPECT_EQ(d->vcb[84], 2);
       EXPECT_EQ(d->vcb[98], 10);
       EXPECT_EQ(d->vcb[100], 0xA0);
       EXPECT_EQ(d->vcb[109], 0xA9);
       // First padding byte after the ten data bytes, which has to be zero.
       EXPECT_EQ(d->vcb[110], 0);
       EXPECT_EQ(d->vcb[12], 0);
     }},
    {"define port: under the DLC its block names, with the DLC's type",
     [](CfTest &t) { t.add_dlc(t.node, "DLC1")->vcb[84] = 7; },
     [](CfTest &) {
       Entry v = verb(720 + 8, 0x2041);
       // Two lengths of 3 describe the 6 data bytes at 720. Rounded up to a multiple of four they
       // take 8, which gives the record size of 744 + 8 checked below.
       v.asc(12, "PORT1", 8).u8(20, 0x21).asc(68, "DLC1", 8).u16(714, 3).u16(716, 3);
       for (int i = 0; i < 6; ++i) v.u8(720 + i, 0xC0 + i);
       return v;
     },
     [](CfTest &t) {
       VGA_PORT *p = port_named(t.node, "PORT1");
       ASSERT_NE(p, nullptr);
       // The verb gives only the DLC's name; the processor has to find the record and make it the
       // parent.
       EXPECT_EQ(bytes_at(p->parent->vcb + 2, 8), A("DLC1", 8));
       // The type is not in the verb as built here. The 7 can only come from the DLC that was
       // prepared with it.
       EXPECT_EQ(p->vcb[13], 7);
       EXPECT_EQ(p->vcb[44], 0x21);
       EXPECT_EQ(bytes_at(p->vcb + 92, 8), A("DLC1", 8));
       EXPECT_EQ(p->vcb_size, 744u + 8);
       // Apart from the name, fields sit 24 bytes further on than in the verb: 20 is at 44, 68 at
       // 92 and 720 at 744.
       EXPECT_EQ(p->vcb[744], 0xC0);
       EXPECT_EQ(p->vcb[749], 0xC5);
     }},
    {"define link station to a host: its local PU is filed",
     [](CfTest &t) { dlc_port(t, "DLC1", 2, "PORT1"); },
     [](CfTest &) { return define_ls("LS1", "PORT1", true, "PU1"); },
     [](CfTest &t) {
       VGA_LS *ls = ls_named(t.node, "LS1");
       ASSERT_NE(ls, nullptr);
       // The verb names only the port, so the type here and the DLC name at 35 have to be reached
       // through the port's record.
       EXPECT_EQ(ls->vcb[14], 2);
       EXPECT_EQ(bytes_at(ls->vcb + 35, 8), A("DLC1", 8));
       EXPECT_EQ(ls->vcb[141], 0x03);
       // Verb offset 474 lands at 966 and the link data at 508 lands at 1000, both moved up by
       // 492.
       EXPECT_EQ(ls->vcb[966], 9);
       EXPECT_EQ(ls->vcb[1000], 0xB0);
       VGA_LOCAL_PU *pu = local_pu_named(t.node, "PU1");
       ASSERT_NE(pu, nullptr);
       // The link runs both ways: the PU holds its link station's name at 58, and the station
       // points to the PU through pu_entry.
       EXPECT_EQ(bytes_at(pu->vcb + 58, 8), A("LS1", 8));
       EXPECT_EQ(pu->vcb[67], 3);
       EXPECT_EQ(pu->vcb[130], 5);
       EXPECT_EQ(ls->pu_entry, static_cast<VGA_PU *>(pu));
     }},
    {"define link station with DSPU services: its downstream PU is filed",
     [](CfTest &t) { dlc_port(t, "DLC1", 7, "PORT1"); },
     [](CfTest &) { return define_ls("LS2", "PORT1", false, "DPU1", 2); },
     [](CfTest &t) {
       VGA_DOWN_PU *pu = down_pu_named(t.node, "DPU1");
       ASSERT_NE(pu, nullptr);
       EXPECT_EQ(pu->vcb[67], 2);
       EXPECT_EQ(bytes_at(pu->vcb + 58, 8), A("LS2", 8));
       // A PU served by DSPU belongs to the downstream tree alone; the same name must not appear
       // among the local PUs.
       EXPECT_EQ(local_pu_named(t.node, "DPU1"), nullptr);
     }},
    {"redefining a link station that no longer names a PU deletes the PU it carried",
     [](CfTest &t) {
       dlc_port(t, "DLC1", 2, "PORT1");
       Entry first = define_ls("LS1", "PORT1", true, "PU1");
       t.copy(first);
       // Proves that the first define really filed PU1. Otherwise its absence after the
       // redefinition would prove nothing.
       ASSERT_NE(local_pu_named(t.node, "PU1"), nullptr);
     },
     [](CfTest &) { return define_ls("LS1", "PORT1", false); },
     [](CfTest &t) {
       EXPECT_EQ(local_pu_named(t.node, "PU1"), nullptr);
       ASSERT_NE(ls_named(t.node, "LS1"), nullptr);
       // The station outlives the PU it carried, so a pointer left here would refer to a deleted
       // record.
       EXPECT_EQ(ls_named(t.node, "LS1")->pu_entry, nullptr);
     }},
    {"define internal PU: the PU entry and its DLUR data",
     nullptr,
     [](CfTest &) {
       Entry v = verb(116, 0x6000);
       v.ebc(12, "IPU1", 8).u8(84, 0x22).u8(101, 0x33).u8(106, 0x44).u8(107, 0x45).u8(108, 0x46).u8(109, 0x47);
       v.u8(110, 1).u8(112, 6);
       // Three runs of fill bytes, 48, 16 and 16 long, lie around the single bytes at 84 and 101.
       // Their edges show whether a field was copied too short or too long.
       for (int i = 20; i < 68; ++i) v.u8(i, 0x11);
       for (int i = 68; i < 84; ++i) v.u8(i, 0x12);
       for (int i = 85; i < 101; ++i) v.u8(i, 0x13);
       return v;
     },
     [](CfTest &t) {
       VGA_LOCAL_PU *pu = local_pu_named(t.node, "IPU1");
       ASSERT_NE(pu, nullptr);
       EXPECT_EQ(pu->vcb[67], 4);
       // Verb bytes 110 and 112 go to the PU entry, at 126 and 130, and not to the DLUR data.
       EXPECT_EQ(pu->vcb[126], 1);
       EXPECT_EQ(pu->vcb[130], 6);
       // Offset 58 is where a PU on a link keeps its station's name. An internal PU has no
       // station, so it stays zero.
       EXPECT_EQ(pu->vcb[58], 0);
       const unsigned char *d = pu->dlur_data;
       EXPECT_EQ(bytes_at(d + 2, 8), E("IPU1", 8));
       // Verb bytes 12 to 101 are moved down by 10 here: the run from 20 to 67 becomes 10 to 57,
       // and byte 84 becomes 74. The four bytes at 106 to 109 move up instead, to 146 to 149.
       EXPECT_EQ(d[10], 0x11);
       EXPECT_EQ(d[57], 0x11);
       EXPECT_EQ(d[58], 0x12);
       EXPECT_EQ(d[74], 0x22);
       EXPECT_EQ(d[75], 0x13);
       EXPECT_EQ(d[91], 0x33);
       EXPECT_EQ(d[96], 2);
       EXPECT_EQ(d[115], 7);
       EXPECT_EQ(d[146], 0x44);
       EXPECT_EQ(d[147], 0x45);
       EXPECT_EQ(d[148], 0x46);
       EXPECT_EQ(d[149], 0x47);
     }},
    {"define connection network: its ports link to it",
     [](CfTest &t) {
       dlc_port(t, "DLC1", 2, "P1");
       // The second port goes under the same DLC, reached through the first port's parent.
       t.add_port(port_named(t.node, "P1")->parent, "P2");
     },
     [](CfTest &) { return define_cn("NETA.CN1", {"P1", "P2"}); },
     [](CfTest &t) {
       VGA_CN *cn = cn_named(t.node, "NETA.CN1");
       ASSERT_NE(cn, nullptr);
       // The port count, taken from offset 77 of the verb.
       EXPECT_EQ(cn->vcb[90], 2);
       // Membership is held by the port, as a pointer to its network. The two delete cases below
       // depend on these pointers being set and cleared correctly.
       EXPECT_EQ(port_named(t.node, "P1")->cn, cn);
       EXPECT_EQ(port_named(t.node, "P2")->cn, cn);
     }},
    {"delete connection network with a port list: only its own ports are unlinked",
     [](CfTest &t) {
       // P1 belongs to NETA.CN1 and P3 to NETA.CN2, so the delete that follows names one port of
       // its own network and one of another.
       dlc_port(t, "DLC1", 2, "P1");
       t.add_port(port_named(t.node, "P1")->parent, "P3");
       Entry a = define_cn("NETA.CN1", {"P1"});
       Entry b = define_cn("NETA.CN2", {"P3"});
       t.copy(a);
       t.copy(b);
     },
     [](CfTest &) {
       Entry v = verb(96, 0x2042);
       // The count of 2 at offset 30 makes this a removal of the listed ports. With a count of
       // zero, as in the next case, the network itself is deleted.
       v.ebc(12, "NETA.CN1", 17).u16(30, 2).asc(32, "P1", 8).asc(40, "P3", 8);
       return v;
     },
     [](CfTest &t) {
       ASSERT_NE(cn_named(t.node, "NETA.CN1"), nullptr);  // the network stays
       EXPECT_EQ(port_named(t.node, "P1")->cn, nullptr);
       EXPECT_EQ(port_named(t.node, "P3")->cn, cn_named(t.node, "NETA.CN2"));  // another network's port keeps it
       // Naming P3 is reported as one failed assertion and one exception. Both are expected here,
       // and they are taken out in one call because reading the log also empties it.
       std::vector<NbaRecord> r = take_records();
       EXPECT_EQ(assertion_texts(r), std::vector<std::string>{"port->cn == cn"});
       EXPECT_EQ(exceptions_of(r), std::vector<std::string>{"40020004/34"});
     }},
    {"delete connection network without ports: it goes, with the links of its ports only",
     [](CfTest &t) {
       dlc_port(t, "DLC1", 2, "P1");
       t.add_port(port_named(t.node, "P1")->parent, "P3");
       Entry a = define_cn("NETA.CN1", {"P1"});
       Entry b = define_cn("NETA.CN2", {"P3"});
       t.copy(a);
       t.copy(b);
     },
     [](CfTest &) {
       Entry v = verb(96, 0x2042);
       v.ebc(12, "NETA.CN1", 17);
       return v;
     },
     [](CfTest &t) {
       EXPECT_EQ(cn_named(t.node, "NETA.CN1"), nullptr);
       // The network's record is gone, so a pointer kept by P1 would refer to freed storage.
       EXPECT_EQ(port_named(t.node, "P1")->cn, nullptr);
       EXPECT_EQ(port_named(t.node, "P3")->cn, cn_named(t.node, "NETA.CN2"));
     }},
    {"define DSPU template with offset 68 zero replaces its LU ranges",
     [](CfTest &t) {
       Entry first = verb(84 + 20, 0x500A);
       // One range entry, counted at 82. Entries are 20 bytes long from offset 84 and start with
       // the two LU numbers of the range, here 1 and 4.
       first.asc(12, "T1", 8).u16(82, 1).u8(84, 1).u8(85, 4);
       t.copy(first);
     },
     [](CfTest &) {
       Entry v = verb(84 + 40, 0x500A);
       v.asc(12, "T1", 8).asc(20, "templ", 32, 0).u8(52, 0x5C).u16(80, 7).u16(82, 2);
       // The second entry starts at 84 + 20 = 104. Offset 68 is never set, which is what asks for
       // replacement.
       v.u8(84, 10).u8(85, 12).u8(104, 20).u8(105, 22);
       return v;
     },
     [](CfTest &t) {
       VGA_DSPU_TEMPLATE *tm =
           static_cast<VGA_DSPU_TEMPLATE *>(ntl_avl_find(&t.node->dspu_template_tree, A("T1", 8).data()));
       ASSERT_NE(tm, nullptr);
       // The template's own fields are moved down by 10: the text from 20 to 10, 52 to 42 and 80
       // to 70.
       EXPECT_EQ(bytes_at(tm->vcb + 10, 5), "templ");
       EXPECT_EQ(tm->vcb[42], 0x5C);
       EXPECT_EQ(tm->vcb[70], 7);
       std::vector<VGA_DSLU_TEMPLATE *> r = records_of<VGA_DSLU_TEMPLATE>(tm->dslu_tree);
       // Two and not three: the range starting at LU 1 from the first define has to be gone.
       ASSERT_EQ(r.size(), 2u);
       EXPECT_EQ(r[0]->first_lu, 10);
       EXPECT_EQ(r[1]->first_lu, 20);
     }},
    {"define DSPU template with offset 68 set adds to its LU ranges",
     [](CfTest &t) {
       Entry first = verb(84 + 20, 0x500A);
       first.asc(12, "T1", 8).u16(82, 1).u8(84, 1).u8(85, 4);
       t.copy(first);
     },
     [](CfTest &) {
       Entry v = verb(84 + 20, 0x500A);
       v.asc(12, "T1", 8).u8(68, 1).u16(82, 1).u8(84, 30).u8(85, 31);
       return v;
     },
     [](CfTest &t) {
       VGA_DSPU_TEMPLATE *tm =
           static_cast<VGA_DSPU_TEMPLATE *>(ntl_avl_find(&t.node->dspu_template_tree, A("T1", 8).data()));
       ASSERT_NE(tm, nullptr);
       // The earlier range 1 to 4 stays beside the new 30 to 31.
       EXPECT_EQ(count_of(tm->dslu_tree), 2u);
     }},
    {"define LS routing under its local LU",
     [](CfTest &t) { t.add_lu62(t.node, "LU1", "ALIAS1"); },
     [](CfTest &) {
       Entry v = verb(104, 0x2046);
       v.ebc(12, "LU1", 8).asc(20, "ALIAS1", 8).ebc(28, "NETB.PLU1", 17).asc(94, "LS9", 8);
       return v;
     },
     [](CfTest &t) {
       VGA_LU62 *lu = static_cast<VGA_LU62 *>(ntl_avl_find(&t.node->lu62_tree, U(E("LU1", 8))));
       ASSERT_NE(lu, nullptr);
       std::vector<VGA_LS_ROUTING *> r = records_of<VGA_LS_ROUTING>(lu->ls_routing_tree);
       ASSERT_EQ(r.size(), 1u);
       // Offsets in the record are 10 lower than in the verb, so the alias at 20, partner at 28
       // and station at 94 are found at 10, 18 and 84.
       EXPECT_EQ(bytes_at(r[0]->vcb + 18, 17), fq("NETB.PLU1"));
       EXPECT_EQ(bytes_at(r[0]->vcb + 84, 8), A("LS9", 8));
       EXPECT_EQ(bytes_at(r[0]->vcb + 10, 8), A("ALIAS1", 8));
       // Byte 45 was left zero, and 243 is the type that goes with a name without the wildcard
       // flag.
       EXPECT_EQ(r[0]->dir_type, 243);
     }},
    {"delete LS routing by partner and wildcard flag",
     [](CfTest &t) {
       t.add_lu62(t.node, "LU1", "ALIAS1");
       Entry v = verb(104, 0x2046);
       // Defined with the flag at 45 set, and the delete repeats it: the flag identifies the
       // routing together with the LU and the partner.
       v.ebc(12, "LU1", 8).ebc(28, "NETB.PLU1", 17).u8(45, 1);
       t.copy(v);
     },
     [](CfTest &) {
       Entry v = verb(48, 0x2047);
       v.ebc(12, "LU1", 8).ebc(28, "NETB.PLU1", 17).u8(45, 1);
       return v;
     },
     [](CfTest &t) {
       VGA_LU62 *lu = static_cast<VGA_LU62 *>(ntl_avl_find(&t.node->lu62_tree, U(E("LU1", 8))));
       EXPECT_EQ(count_of(lu->ls_routing_tree), 0u);
     }},
    {"define directory entry of an end node: a real remote system",
     nullptr,
     [](CfTest &) {
       Entry v = verb(108, 0x2050);
       // Offset 30 holds the type of the entry, 244 for this end node. The data from 32 on is kept
       // in the system's dir_data.
       v.ebc(12, "NETB.EN1", 17).u16(30, 244).u8(32, 0x5A);
       return v;
     },
     [](CfTest &t) {
       VGA_REM_SYS *sys = sys_named(t.node, "NETB.EN1");
       ASSERT_NE(sys, nullptr);
       EXPECT_EQ(sys->real, 1);
       EXPECT_EQ(sys->dir_data[0], 0x5A);
     }},
    {"define directory entry of an LU of a known system: a real remote partner LU",
     [](CfTest &t) { t.add_rem_sys(t.node, "NETB.EN1", 1); },
     [](CfTest &) {
       Entry v = verb(108, 0x2050);
       // The LU's own name and type come first. Its owner follows at 80 with type 244 at 98, and
       // that is the system the LU has to be filed under.
       v.ebc(12, "NETB.LU1", 17).u16(30, 243).ebc(80, "NETB.EN1", 17).u16(98, 244);
       return v;
     },
     [](CfTest &t) {
       VGA_REM_PLU *plu = plu_of(sys_named(t.node, "NETB.EN1"), fq("NETB.LU1"), 243);
       ASSERT_NE(plu, nullptr);
       // A location other than zero is what marks this partner LU as a real one.
       EXPECT_NE(plu->location, 0);
     }},
    {"define directory entry of the node itself makes no remote record",
     nullptr,
     [](CfTest &) {
       Entry v = verb(108, 0x2050);
       v.ebc(12, "NETA.CP1", 17).u16(30, 244);
       return v;
     },
     [](CfTest &t) { EXPECT_EQ(count_of(t.node->rem_sys_tree), 0u); }},
    {"define adjacent node: 8-character names take the CP's network ID, 17-byte names stand",
     nullptr,
     [](CfTest &) {
       Entry v = verb(100 + 48, 0x2071);
       // Two 24-byte LU entries follow at 100 and 124. An entry has its wildcard flag first and a
       // 17-byte name field directly after it.
       v.ebc(12, "NETB.ADJ1", 17).u8(29, 0x66).u16(96, 2);
       v.u8(100, 0).ebc(101, "LUA", 8);
       // Clears the nine bytes behind the 8-character name, up to the end of its field at 117.
       // This is how a short name is told from a full 17-byte one.
       for (int i = 109; i < 118; ++i) v.u8(i, 0);
       v.u8(124, 1).ebc(125, "NETC.LUB", 17);
       return v;
     },
     [](CfTest &t) {
       VGA_REM_SYS *sys = sys_named(t.node, "NETB.ADJ1");
       ASSERT_NE(sys, nullptr);
       EXPECT_EQ(sys->real, 1);
       // LUA becomes NETB.LUA, with the network ID of the adjacent CP and not the local node's
       // NETA. NETC.LUB already has a network ID and is left alone.
       EXPECT_NE(plu_of(sys, fq("NETB.LUA"), 243), nullptr);
       EXPECT_NE(plu_of(sys, fq("NETC.LUB"), 4096), nullptr);
       // Catches a name filed twice, for example once as given and once qualified.
       EXPECT_EQ(count_of(sys->remote_plu_tree), 2u);
     }},
    {"define adjacent LEN node: its names share one wildcard flag",
     nullptr,
     [](CfTest &) {
       Entry v = verb(168, 0x2064);
       // Names here are packed 8 bytes apart from offset 87, with the count at 77 and a single
       // flag at 78. Since that flag is 1, both names must be filed with type 4096.
       v.ebc(12, "NETB.LEN1", 17).u8(77, 2).u8(78, 1).ebc(87, "LUC", 8).ebc(95, "LUD", 8);
       return v;
     },
     [](CfTest &t) {
       VGA_REM_SYS *sys = sys_named(t.node, "NETB.LEN1");
       ASSERT_NE(sys, nullptr);
       EXPECT_NE(plu_of(sys, fq("NETB.LUC"), 4096), nullptr);
       EXPECT_NE(plu_of(sys, fq("NETB.LUD"), 4096), nullptr);
     }},
    {"delete adjacent node without LUs: the system loses its real flag and goes",
     [](CfTest &t) {
       Entry v = verb(100, 0x2071);
       // No LU entries are given, so nothing is filed under the system that could keep it in the
       // store once it is no longer real.
       v.ebc(12, "NETB.ADJ1", 17);
       t.copy(v);
       ASSERT_NE(sys_named(t.node, "NETB.ADJ1"), nullptr);
     },
     [](CfTest &) {
       Entry v = verb(36, 0x2072);
       v.ebc(12, "NETB.ADJ1", 17);
       return v;
     },
     [](CfTest &t) {
       EXPECT_EQ(sys_named(t.node, "NETB.ADJ1"), nullptr);
       // Records made by this delete are emptied from the log without being judged.
       take_records();
     }},
    {"define and the class of service list",
     nullptr,
     [](CfTest &) {
       Entry v = verb(24, 0x2053);
       v.ebc(12, "COS1", 8);
       return v;
     },
     [](CfTest &t) { EXPECT_NE(ntl_avl_find(&t.node->cos_tree, U(E("COS1", 8))), nullptr); }},
    {"delete DLC removes its ports and link stations",
     [](CfTest &t) {
       // A chain of DLC, port and link station, so that deleting the top has two levels to clear
       // beneath it.
       dlc_port(t, "DLC1", 2, "PORT1");
       Entry ls = define_ls("LS1", "PORT1", false);
       t.copy(ls);
     },
     [](CfTest &) {
       Entry v = verb(20, 0x2043);
       v.asc(12, "DLC1", 8);
       return v;
     },
     [](CfTest &t) {
       EXPECT_EQ(count_of(t.node->dlc_tree), 0u);
       EXPECT_EQ(count_of(t.node->port_tree), 0u);
       EXPECT_EQ(count_of(t.node->ls_tree), 0u);
     }},
};

}  // namespace

TEST_F(CfTest, ConnectivityCopiesLeaveTheStoreAsTheirVerbSays) {
  for (const CfCase &c : kCases) {
    run_cases(*this, c);
    // The cases reuse names such as DLC1 and LS1, so each starts on a fresh store. The SetUp after
    // the last one leaves a complete fixture for the test framework's own TearDown.
    TearDown();
    SetUp();
  }
}

// With directory support the entry goes to the node's directory only while
// the node is active; the remote system is made either way.
TEST_F(CfTest, ADirectoryDefineFilesTheEntryOnlyWhileTheNodeIsActive) {
  // Process-wide, so the old value is saved here and put back at the end for other tests.
  const NB_USHORT support = gvga_supported[3];
  gvga_supported[3] = 1;
  for (NB_ULONG state : {VGA_NODE_STATE_STOPPED, VGA_NODE_STATE_ACTIVE}) {
    SCOPED_TRACE(state);
    node->node_state = state;
    Entry v = verb(108, 0x2050);
    v.ebc(12, "NETB.EN1", 17).u16(30, 244);
    copy(v);
    EXPECT_NE(sys_named(node, "NETB.EN1"), nullptr);
    EXPECT_EQ(count_of(node->dir_tree), state == VGA_NODE_STATE_ACTIVE ? 1u : 0u);
    EXPECT_TRUE(take_records().empty());
    Entry d = verb(32, 0x2051);
    d.ebc(12, "NETB.EN1", 17).u16(30, 244);
    // Run in both states. With the node stopped there is no directory entry to remove, but the
    // remote system still has to go.
    copy(d);
    EXPECT_EQ(count_of(node->dir_tree), 0u);
    EXPECT_EQ(sys_named(node, "NETB.EN1"), nullptr);
    // Records of the delete must not stay in the log, because the next round expects it to be
    // empty after the define.
    take_records();
  }
  gvga_supported[3] = support;
}

TEST_F(CfTest, TheAdjacentLuNameHelper) {
  struct Case {
    const char *cp;
    std::vector<unsigned char> name;
    bool short_name;
    std::string want;
  } cases[] = {
      {"NETB.ADJ1", ebcdic("LUA", 8), false, E("NETB.LUA", 17)},
      {"NETB.ADJ1", ebcdic("NETX.LUZ", 17), false, E("NETX.LUZ", 17)},
      // A LEN node's names are always 8 characters, whatever they hold.
      {"NETB.ADJ1", ebcdic("A.B", 8), true, E("NETB.A.B", 17)},
      // A CP name without a period: its first byte begins the name.
      {"ADJ1", ebcdic("LUA", 8), false, E("ALUA", 17)},
  };
  for (const Case &c : cases) {
    std::vector<unsigned char> name = c.name;
    // Zeros after an 8-byte name mark it as short, and the buffer gets the full 17 bytes of a name
    // field. With CP NETB.ADJ1, LUA followed by zeros gives NETB.LUA, while the 17-byte NETX.LUZ
    // comes back unchanged.
    name.resize(17, 0);
    unsigned char out[17];
    vga_adj_lu_name(U(E(c.cp, 17)), name.data(), c.short_name, out);
    EXPECT_EQ(bytes_at(out, 17), c.want) << c.cp;
  }
}
