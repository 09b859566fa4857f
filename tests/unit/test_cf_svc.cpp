// The processors of partner LUs, modes, timeouts and node defaults, of the
// services (security, TPs, the TN3270 server, Mistra defaults, traces) and
// of the domain's definitions.
#include "tests/unit/cf_test.h"

namespace {

// A fully qualified name takes 17 bytes: a network name of up to eight, a period and a name of up
// to eight. Shorter names are padded to the full width, as the comparisons cover the padding too.
std::string fq(const char *text) { return E(text, 17); }

// Finds a partner LU below one remote system. The key is the 17-byte name, a zero byte and the
// 16-bit type, low byte first, so the default 243 gives 0xF3 and 0x00 at bytes 18 and 19. A null
// system gives nullptr, which lets a caller pass the result of AVL_FIRST without testing it.
VGA_REM_PLU *plu_of(VGA_REM_SYS *sys, const char *name, unsigned type = 243) {
  unsigned char key[20] = {};
  std::memcpy(key, fq(name).data(), 17);
  key[18] = static_cast<unsigned char>(type & 0xFF);
  key[19] = static_cast<unsigned char>(type >> 8);
  return sys ? static_cast<VGA_REM_PLU *>(ntl_avl_find(&sys->remote_plu_tree, key)) : nullptr;
}

// Puts NETB.PLU1 below the remote system NETB.EN1 by a directory entry, so it is known before it
// has a definition. The type 243 at offset 30 is the one plu_of looks for by default.
void real_partner(CfTest &t) {
  VGA_REM_SYS *sys = t.add_rem_sys(t.node, "NETB.EN1", 1);
  Entry d = verb(108, 0x2050);
  d.ebc(12, "NETB.PLU1", 17).u16(30, 243).ebc(80, "NETB.EN1", 17).u16(98, 244);
  t.copy(d);
  // A fatal assertion returns from this helper alone and not from its caller. A caller that goes
  // on afterwards wraps the call in ASSERT_NO_FATAL_FAILURE.
  ASSERT_NE(plu_of(sys, "NETB.PLU1"), nullptr);
}
// The name has to be the one used by real_partner, as the cases depend on both blocks meaning the
// same LU. Byte 60 is a marker that is found again at byte 48 of the definition.
Entry define_plu() {
  Entry v = verb(108, 0x0037);
  v.ebc(12, "NETB.PLU1", 17).asc(29, "PALIAS", 8).u8(60, 0x77);
  return v;
}
// The count at offset 80 is taken from the vector, and the profiles follow from offset 94 in steps
// of ten bytes. The block of 196 bytes has room for ten of them; a longer vector would write past
// it.
Entry define_userid(std::vector<const char *> profiles, unsigned type = 0) {
  Entry v = verb(196, 0x0058);
  v.u8(12, type).ebc(13, "USER1", 10).asc(32, "desc", 32, 0).u16(80, static_cast<unsigned>(profiles.size()));
  v.ebc(84, "SECRET", 10);
  for (std::size_t i = 0; i < profiles.size(); ++i) v.ebc(94 + 10 * i, profiles[i], 10);
  return v;
}
// Reads the profiles of the first user in the tree, in stored order. A missing user gives an empty
// vector, just like a user with no profiles, so a check for an empty result could not tell the two
// apart.
std::vector<std::string> profiles_of(VGA_NODE *node) {
  std::vector<std::string> out;
  VGA_CLSEC_DEF *c = static_cast<VGA_CLSEC_DEF *>(AVL_FIRST(node->clsec_tree));
  if (c == nullptr) return out;
  // The count is put together from two bytes, low byte first, and decides how many ten-byte slots
  // are read.
  unsigned n = c->vcb[60] | (c->vcb[61] << 8);
  for (unsigned i = 0; i < n; ++i) out.push_back(bytes_at(c->vcb + 74 + 10 * i, 10));
  return out;
}
// Builds the access define for one client with a session for each port. Entries of 212 bytes
// follow the fixed part of 392: the second port lies at 392 + 212 + 50 = 654. The argument hidden
// is an index into ports and not a port number; -1 matches no entry.
Entry tn_access(std::vector<unsigned> ports, int hidden = -1) {
  Entry v = verb(392 + 212 * ports.size(), 0xF090);
  v.asc(14, "1.2.3.4", 256, 0).u8(272, 0x91).u32(324, static_cast<unsigned>(ports.size()));
  for (std::size_t i = 0; i < ports.size(); ++i) {
    v.u16(392 + 212 * i + 50, ports[i]).ebc(392 + 212 * i + 52, "TNLU", 8);
    // The index is converted to int so that the comparison with -1 is a signed one.
    if (static_cast<int>(i) == hidden) v.u8(392 + 212 * i + 144, 1);
  }
  return v;
}
// Takes the first client of the tree, which is enough because these tests define a single address.
// An empty tree gives nullptr.
VGA_TN_CLIENT *client_of(VGA_NODE *node) { return static_cast<VGA_TN_CLIENT *>(AVL_FIRST(node->tn_client_tree)); }
Entry access_list(std::vector<const char *> users) {
  Entry v = verb(96 + 12 * users.size(), 0xF0D2);
  v.asc(12, "LIST1", 14).asc(28, "list", 32, 0).u32(76, static_cast<unsigned>(users.size()));
  // Each user takes 12 bytes: a 16-bit field holding that size, then the name of ten characters.
  // The delete block in a later case has entries without the leading field.
  for (std::size_t i = 0; i < users.size(); ++i) v.u16(96 + 12 * i, 12).asc(98 + 12 * i, users[i], 10);
  return v;
}
// Bytes 20 and 21 choose how the two flag words act on the present ones: byte 20 replaces them,
// and with both bytes zero the given bits are cleared. The length 1000 at offset 16 is the same
// for each call.
Entry trace_type(unsigned flags, unsigned flags2, unsigned init, unsigned set) {
  Entry v = verb(32, 0xF026);
  v.u32(12, flags).u32(16, 1000).u8(20, init).u8(21, set).u32(28, flags2);
  return v;
}

// These cases are copied to a node, and their checks read trees and fields of that node. As most
// blocks lose their header when stored, an offset in a check is usually smaller than the one in
// the block.
const CfCase kNodeCases[] = {
    {"a partner LU known from the directory takes the definition; no second entry",
     real_partner, [](CfTest &) { return define_plu(); },
     [](CfTest &t) {
       VGA_REM_PLU *p = plu_of(static_cast<VGA_REM_SYS *>(AVL_FIRST(t.node->rem_sys_tree)), "NETB.PLU1");
       ASSERT_NE(p, nullptr);
       // One record must carry both facts: it is defined, and it still has the location it got
       // from the directory. A define that replaced the record would lose the location.
       EXPECT_EQ(p->plu_defn, 1);
       EXPECT_NE(p->location, 0);
       EXPECT_EQ(bytes_at(p->defn, 17), fq("NETB.PLU1"));
       // The definition starts at offset 12 of the block, so the marker at 60 is found at 48.
       EXPECT_EQ(p->defn[48], 0x77);
       // The fake remote system may not exist at all. If it does, it must hold no partner,
       // otherwise the same LU would be stored in two places.
       EXPECT_TRUE(t.node->network_fake_rem_sys == nullptr ||
                   count_of(t.node->network_fake_rem_sys->remote_plu_tree) == 0u);
     }},
    {"deleting a partner LU that is defined and real keeps it as a real one",
     [](CfTest &t) {
       ASSERT_NO_FATAL_FAILURE(real_partner(t));
       Entry d = define_plu();
       t.copy(d);
     },
     [](CfTest &) {
       Entry v = verb(32, 0x003E);
       v.ebc(12, "NETB.PLU1", 17);
       return v;
     },
     [](CfTest &t) {
       VGA_REM_PLU *p = plu_of(static_cast<VGA_REM_SYS *>(AVL_FIRST(t.node->rem_sys_tree)), "NETB.PLU1");
       ASSERT_NE(p, nullptr);
       // The record is still found under the remote system; the delete takes back the definition
       // mark and leaves the location alone. Removing the record would lose what the directory
       // knows.
       EXPECT_EQ(p->plu_defn, 0);
       EXPECT_NE(p->location, 0);
     }},
    {"define mode",
     nullptr,
     [](CfTest &) {
       Entry v = verb(128, 0x0039);
       v.ebc(12, "MODEA", 8).u8(22, 0x81).u8(125, 0x82);
       return v;
     },
     [](CfTest &t) {
       VGA_MODE_DEF *m = static_cast<VGA_MODE_DEF *>(ntl_avl_find(&t.node->mode_def_tree, U(E("MODEA", 8))));
       ASSERT_NE(m, nullptr);
       // The mode is stored from offset 12 of the block: 22 becomes 10 and 125 becomes 113. The
       // two markers near the start and the end show that the whole stretch was copied.
       EXPECT_EQ(m->vcb[10], 0x81);
       EXPECT_EQ(m->vcb[113], 0x82);
     }},
    {"define session timeout of a local LU",
     nullptr,
     [](CfTest &) {
       Entry v = verb(32, 0x0064);
       v.u8(12, 2).ebc(13, "LU1", 17).u8(30, 0x2C).u8(31, 0x01);
       return v;
     },
     [](CfTest &t) {
       VGA_LU62_TIMEOUT *o = static_cast<VGA_LU62_TIMEOUT *>(AVL_FIRST(t.node->timeout_tree));
       ASSERT_NE(o, nullptr);
       // Here the shift is 10: the type at 12 becomes byte 2, the name at 13 starts at byte 3, and
       // the two bytes from 30 become 20 and 21.
       EXPECT_EQ(o->vcb[2], 2);
       EXPECT_EQ(bytes_at(o->vcb + 3, 17), E("LU1", 17));
       EXPECT_EQ(o->vcb[20], 0x2C);
       EXPECT_EQ(o->vcb[21], 0x01);
     }},
    {"node defaults take the 304 bytes from offset 12",
     nullptr,
     [](CfTest &) {
       Entry v = verb(316, 0x0015);
       // Markers are placed at both ends of the copied stretch. 12 + 304 = 316 is the size of the
       // block, so its last byte, 315, must arrive at 303.
       v.u8(12, 0x0D).ebc(60, "MODEB", 8).u8(315, 0x0E);
       return v;
     },
     [](CfTest &t) {
       EXPECT_EQ(t.node->defaults[0], 0x0D);
       EXPECT_EQ(bytes_at(t.node->defaults + 48, 8), E("MODEB", 8));
       EXPECT_EQ(t.node->defaults[303], 0x0E);
     }},
    {"define user ID with its profiles", nullptr, [](CfTest &) { return define_userid({"PROF1", "PROF2"}); },
     [](CfTest &t) {
       // The profiles keep the order in which the block lists them. Slots beyond the count are not
       // looked at.
       EXPECT_EQ(profiles_of(t.node), (std::vector<std::string>{E("PROF1", 10), E("PROF2", 10)}));
       VGA_CLSEC_DEF *c = static_cast<VGA_CLSEC_DEF *>(AVL_FIRST(t.node->clsec_tree));
       EXPECT_EQ(bytes_at(c->vcb + 2, 10), E("USER1", 10));
       EXPECT_EQ(bytes_at(c->vcb + 64, 10), E("SECRET", 10));
     }},
    {"a user ID delete of type 2 removes only the named profiles",
     [](CfTest &t) {
       Entry d = define_userid({"PROF1", "PROF2", "PROF3"});
       t.copy(d);
     },
     [](CfTest &) {
       Entry v = verb(188, 0x0059);
       // This delete has its own layout: the count is at offset 72 and the names start at 86,
       // unlike the define with 80 and 94.
       v.u16(12, 2).ebc(14, "USER1", 10).u16(72, 1).ebc(86, "PROF2", 10);
       // PROF3 has to move up into the slot of PROF2, since the list is read from the start by its
       // count. A gap or an unchanged count would show in the result.
       return v;
     },
     [](CfTest &t) { EXPECT_EQ(profiles_of(t.node), (std::vector<std::string>{E("PROF1", 10), E("PROF3", 10)})); }},
    {"define LU-LU password under its local LU",
     [](CfTest &t) { t.add_lu62(t.node, "LU1", "ALIAS1"); },
     [](CfTest &) {
       Entry v = verb(112, 0x0060);
       v.ebc(12, "LU1", 8).ebc(28, "NETB.PLU1", 17).u8(45, 1).asc(46, "pw", 32, 0).u8(102, 0xA5);
       return v;
     },
     [](CfTest &t) {
       VGA_SLSEC_DEF *s = static_cast<VGA_SLSEC_DEF *>(AVL_FIRST(t.node->slsec_tree));
       ASSERT_NE(s, nullptr);
       // The fields do not all move by the same distance: the partner name goes from 28 to 10, the
       // password from 46 to 27 and the marker from 102 to 75. Each offset therefore has to be
       // checked by itself.
       EXPECT_EQ(bytes_at(s->vcb + 10, 17), fq("NETB.PLU1"));
       EXPECT_EQ(bytes_at(s->vcb + 27, 2), "pw");
       EXPECT_EQ(s->vcb[75], 0xA5);
       EXPECT_EQ(s->vcb[83], 1);
     }},
    {"delete an LU-LU password",
     [](CfTest &t) {
       t.add_lu62(t.node, "LU1", "ALIAS1");
       Entry v = verb(112, 0x0060);
       v.ebc(12, "LU1", 8).ebc(28, "NETB.PLU1", 17);
       t.copy(v);
     },
     [](CfTest &) {
       Entry v = verb(48, 0x0061);
       // The delete names the pair of local LU and partner LU. Both must equal the names in the
       // define, padding included.
       v.ebc(12, "LU1", 8).ebc(28, "NETB.PLU1", 17);
       return v;
     },
     [](CfTest &t) { EXPECT_EQ(count_of(t.node->slsec_tree), 0u); }},
    {"define access list with its users", nullptr, [](CfTest &) { return access_list({"USA", "USB"}); },
     [](CfTest &t) {
       VGA_ACCESS_LIST *l = static_cast<VGA_ACCESS_LIST *>(AVL_FIRST(t.node->access_list_tree));
       ASSERT_NE(l, nullptr);
       // The description moves from offset 28 to 24. The users are not read from this record; they
       // are records of their own in user_tree.
       EXPECT_EQ(bytes_at(l->vcb + 24, 4), "list");
       EXPECT_EQ(count_of(l->user_tree), 2u);
     }},
    {"an access-list delete naming a user removes that user",
     [](CfTest &t) {
       Entry d = access_list({"USA", "USB"});
       t.copy(d);
     },
     [](CfTest &) {
       Entry v = verb(32 + 10, 0xF0D3);
       // The count at offset 28 is 1 and one name of ten characters follows at 32. A count above
       // zero limits the delete to the named users.
       v.asc(12, "LIST1", 14).u32(28, 1).asc(32, "USA", 10);
       return v;
     },
     [](CfTest &t) {
       VGA_ACCESS_LIST *l = static_cast<VGA_ACCESS_LIST *>(AVL_FIRST(t.node->access_list_tree));
       ASSERT_NE(l, nullptr);
       std::vector<VGA_SECURITY_USER *> u = records_of<VGA_SECURITY_USER>(l->user_tree);
       // The list itself must remain with one user. The size is asserted first because the next
       // check reads element 0.
       ASSERT_EQ(u.size(), 1u);
       EXPECT_EQ(bytes_at(u[0]->vcb + 2, 10), A("USB", 10));
     }},
    {"an access-list delete without users removes the whole list",
     [](CfTest &t) {
       Entry d = access_list({"USA"});
       t.copy(d);
     },
     [](CfTest &) {
       Entry v = verb(32, 0xF0D3);
       // The count at offset 28 is left unset, and this is what turns the delete of users into a
       // delete of the list.
       v.asc(12, "LIST1", 14);
       return v;
     },
     [](CfTest &t) { EXPECT_EQ(count_of(t.node->access_list_tree), 0u); }},
    {"define TP",
     nullptr,
     [](CfTest &) {
       Entry v = verb(268, 0x0030);
       v.ebc(12, "TPA", 64).u8(76, 0x3A).u8(267, 0x3B);
       return v;
     },
     [](CfTest &t) {
       VGA_TP_DEF *tp = static_cast<VGA_TP_DEF *>(AVL_FIRST(t.node->tp_def_tree));
       ASSERT_NE(tp, nullptr);
       EXPECT_EQ(bytes_at(tp->vcb + 2, 64), E("TPA", 64));
       // The TP record lies 10 bytes lower than the block: 76 becomes 66, and the last byte, 267,
       // becomes 257.
       EXPECT_EQ(tp->vcb[66], 0x3A);
       EXPECT_EQ(tp->vcb[257], 0x3B);
     }},
    {"define TP load information with its variable data",
     nullptr,
     [](CfTest &) {
       Entry v = verb(268 + 8, 0xF0D5);
       // The length at offset 266 is 6, while the block has 8 bytes after its fixed part of 268.
       // The size of the data and the size of the block are thus different on purpose.
       v.ebc(12, "TPL", 64).asc(76, "LUALIAS", 8).u8(84, 0x41).u8(265, 0x42).u16(266, 6);
       // The data bytes count up from 0x50, so the checks of the first and the last one show both
       // the position and the order.
       for (int i = 0; i < 6; ++i) v.u8(268 + i, 0x50 + i);
       return v;
     },
     [](CfTest &t) {
       VGA_TP_LOAD_INFO *tp = static_cast<VGA_TP_LOAD_INFO *>(AVL_FIRST(t.node->tp_load_tree));
       ASSERT_NE(tp, nullptr);
       // The record takes the block less 8 bytes: 276 - 8 = 268. The alias moves from 76 to 66 but
       // the marker after it from 84 to 76, so the shift changes from 10 to 8 within the record.
       EXPECT_EQ(tp->vcb_size, 268u);
       EXPECT_EQ(bytes_at(tp->vcb + 2, 64), E("TPL", 64));
       EXPECT_EQ(bytes_at(tp->vcb + 66, 8), A("LUALIAS", 8));
       EXPECT_EQ(tp->vcb[76], 0x41);
       EXPECT_EQ(tp->vcb[258], 6);
       EXPECT_EQ(tp->vcb[260], 0x50);
       EXPECT_EQ(tp->vcb[265], 0x55);
     }},
    {"define TN3270 access: a hidden session is not listed", nullptr,
     [](CfTest &) { return tn_access({23, 24, 25}, 2); },
     [](CfTest &t) {
       VGA_TN_CLIENT *c = client_of(t.node);
       ASSERT_NE(c, nullptr);
       EXPECT_EQ(c->vcb[272], 0x91);
       // The hidden entry is index 2, the session of port 25. Three sessions were given and the
       // two others are listed.
       EXPECT_EQ(count_of(c->sess_tree), 2u);
     }},
    {"a TN3270 access delete naming every session keeps the client",
     [](CfTest &t) {
       Entry d = tn_access({23, 24});
       t.copy(d);
     },
     [](CfTest &) {
       Entry v = verb(280 + 96, 0xF091);
       // Entries are 48 bytes long here, with the port first, so the second one starts at 280 + 48
       // = 328.
       v.asc(14, "1.2.3.4", 256, 0).u32(272, 2).u16(280, 23).u16(328, 24);
       return v;
     },
     [](CfTest &t) {
       // The count of 2 asks for sessions, so the client stays even though none of its sessions is
       // left. The next case shows that a count of zero removes the client itself.
       ASSERT_NE(client_of(t.node), nullptr);
       EXPECT_EQ(count_of(client_of(t.node)->sess_tree), 0u);
     }},
    {"a TN3270 access delete without sessions removes the client",
     [](CfTest &t) {
       Entry d = tn_access({23});
       t.copy(d);
     },
     [](CfTest &) {
       Entry v = verb(280, 0xF091);
       v.asc(14, "1.2.3.4", 256, 0);
       return v;
     },
     [](CfTest &t) { EXPECT_EQ(client_of(t.node), nullptr); }},
    {"a redirector define whose byte 274 is set changes nothing",
     nullptr,
     [](CfTest &) {
       Entry v = verb(872, 0xF09C);
       // Apart from byte 274 the block is a usable definition with address and port, so the empty
       // tree afterwards can be put down to that byte.
       v.asc(15, "9.9.9.9", 256, 0).u16(272, 23).u8(274, 1);
       return v;
     },
     [](CfTest &t) { EXPECT_EQ(count_of(t.node->tn_redirect_tree), 0u); }},
    {"define redirector and TN3270 association",
     [](CfTest &t) {
       // The association is copied in the setup and checked together with the redirector; neither
       // block refers to the other.
       Entry a = verb(84, 0xF095);
       a.ebc(12, "DISP1", 8).ebc(60, "PRT1", 8);
       t.copy(a);
     },
     [](CfTest &) {
       Entry v = verb(872, 0xF09C);
       v.asc(15, "9.9.9.9", 256, 0).u16(272, 23).u8(354, 0x6D);
       return v;
     },
     [](CfTest &t) {
       VGA_TN_REDIRECT *r = static_cast<VGA_TN_REDIRECT *>(AVL_FIRST(t.node->tn_redirect_tree));
       ASSERT_NE(r, nullptr);
       // The redirector is stored from offset 8 of the block: 354 becomes 346 and the address
       // moves from 15 to 7. The association has the same shift, with 12 becoming 4 and 60
       // becoming 52.
       EXPECT_EQ(r->vcb[346], 0x6D);
       EXPECT_EQ(bytes_at(r->vcb + 7, 7), "9.9.9.9");
       VGA_TN_ASSOC *a = static_cast<VGA_TN_ASSOC *>(AVL_FIRST(t.node->tn_assoc_tree));
       ASSERT_NE(a, nullptr);
       EXPECT_EQ(bytes_at(a->vcb + 4, 8), E("DISP1", 8));
       EXPECT_EQ(bytes_at(a->vcb + 52, 8), E("PRT1", 8));
     }},
    {"TN3270 settings: defaults, SLP and express logon",
     [](CfTest &t) {
       // Three blocks go to three separate areas of the node. Different markers in each would
       // reveal one written over another.
       Entry d = verb(52, 0xF098);
       d.u8(12, 0x1D).u8(51, 0x1E);
       t.copy(d);
       Entry s = verb(408, 0xF0E0);
       s.u8(12, 0x2D).u8(405, 0x2E);
       t.copy(s);
     },
     [](CfTest &) {
       Entry v = verb(304, 0xF08E);
       v.u8(12, 1).u8(303, 0x3E);
       return v;
     },
     [](CfTest &t) {
       // The defaults and the SLP settings are kept without the 12-byte header, so 51 becomes 39
       // and 405 becomes 393. The express logon block keeps its offsets, and its first byte is
       // 0x8E, the low byte of opcode 0xF08E.
       EXPECT_EQ(t.node->tn_defaults[0], 0x1D);
       EXPECT_EQ(t.node->tn_defaults[39], 0x1E);
       EXPECT_EQ(t.node->tn_slp[0], 0x2D);
       EXPECT_EQ(t.node->tn_slp[393], 0x2E);
       EXPECT_EQ(t.node->tn_express_logon[0], 0x8E);  // the whole block, opcode first
       EXPECT_EQ(t.node->tn_express_logon[303], 0x3E);
     }},
    {"define and delete Mistra defaults",
     [](CfTest &t) {
       // The setup defines the settings and checks them, because the case itself is about the
       // delete: it has to bring the pointer back to null and not merely zero the bytes.
       Entry d = verb(356, 0xFC00);
       d.u8(12, 3);
       t.copy(d);
       ASSERT_NE(t.node->mistra_defaults, nullptr);
       EXPECT_EQ(t.node->mistra_defaults[0], 3);
     },
     [](CfTest &) { return verb(12, 0xFC01); }, [](CfTest &t) { EXPECT_EQ(t.node->mistra_defaults, nullptr); }},
    {"set trace type: byte 20 replaces the flags", nullptr, [](CfTest &) { return trace_type(0x0F, 0x3, 1, 0); },
     [](CfTest &t) {
       EXPECT_EQ(t.node->trace.trace_flags, 0x0Fu);
       EXPECT_EQ(t.node->trace.trace_flags2, 0x3u);
       EXPECT_EQ(t.node->trace.truncation_length, 1000u);
     }},
    {"set trace type with neither byte 20 nor 21 clears the given bits",
     [](CfTest &t) {
       // All bits in question are set first, so that the clearing that follows has something to
       // act on.
       Entry d = trace_type(0xFF, 0x7, 1, 0);
       t.copy(d);
     },
     [](CfTest &) { return trace_type(0x0F, 0x1, 0, 0); },
     [](CfTest &t) {
       // The given bits are removed and the others kept: 0xFF without 0x0F leaves 0xF0, and 0x7
       // without 0x1 leaves 0x6.
       EXPECT_EQ(t.node->trace.trace_flags, 0xF0u);
       EXPECT_EQ(t.node->trace.trace_flags2, 0x6u);
     }},
    {"set trace levels of the TN server, SLP and configuration servers",
     [](CfTest &t) {
       Entry a = verb(20, 0xF093);
       a.u16(12, 15);
       t.copy(a);
       Entry b = verb(20, 0xF0E2);
       b.u16(12, 7);
       t.copy(b);
       Entry c = verb(24, 0xF0A0);
       // All 32 bits are set, so a value cut to 16 bits on its way into back_cs_trace would be
       // noticed.
       c.u32(12, 0xFFFFFFFF);
       t.copy(c);
     },
     [](CfTest &) {
       Entry v = verb(156, 0xF070);
       v.u16(144, 7).u16(146, 0x0300);
       return v;
     },
     [](CfTest &t) {
       // Four verbs write to five fields of the same trace structure. Checking them together shows
       // that a later verb leaves the earlier settings alone.
       EXPECT_EQ(t.node->trace.tn_server_trace, 15);
       EXPECT_EQ(t.node->trace.tn3270_slp_trace, 7);
       EXPECT_EQ(t.node->trace.back_cs_trace, 0xFFFFFFFFu);
       EXPECT_EQ(t.node->trace.cs_trace_level, 7);
       EXPECT_EQ(t.node->trace.cs_trace_value, 0x0300);
     }},
};

// These definitions belong to the domain, so the checks read gvga_system and ignore the fixture
// argument. The test that runs the table passes true to run_cases for this reason.
const CfCase kDomainCases[] = {
    {"define CPI-C side information",
     nullptr,
     [](CfTest &) {
       Entry v = verb(228, 0x2062);
       v.asc(20, "SIDE1", 8).asc(28, "side", 32, 0).ebc(76, "NETB.PLU1", 17).u8(227, 0x2F);
       return v;
     },
     [](CfTest &) {
       VGA_CPIC *c = static_cast<VGA_CPIC *>(AVL_FIRST(gvga_system->cpic_tree));
       ASSERT_NE(c, nullptr);
       // The name moves from offset 20 to 2, while the fields after it lie 16 bytes lower than in
       // the block: 28 becomes 12, 76 becomes 60 and 227 becomes 211.
       EXPECT_EQ(bytes_at(c->vcb + 2, 8), A("SIDE1", 8));
       EXPECT_EQ(bytes_at(c->vcb + 12, 4), "side");
       EXPECT_EQ(bytes_at(c->vcb + 60, 17), fq("NETB.PLU1"));
       EXPECT_EQ(c->vcb[211], 0x2F);
     }},
    {"define emulator user with two sessions",
     nullptr,
     [](CfTest &) {
       Entry v = verb(132 + 224, 0xF041);
       v.asc(12, "U1", 32).asc(44, "user", 32, 0).u32(104, 2);
       // The sessions are entries of 112 bytes from offset 132, so they start at 132 and 244. In
       // each, the name is at 2 and the type at 10, which gives 134 and 142, then 246 and 254.
       v.asc(134, "S1", 8).u8(142, 1).asc(246, "S2", 8).u8(254, 2);
       return v;
     },
     [](CfTest &) {
       VGA_USER *u = static_cast<VGA_USER *>(AVL_FIRST(gvga_system->user_tree));
       ASSERT_NE(u, nullptr);
       EXPECT_EQ(bytes_at(u->vcb + 4, 32), A("U1", 32));
       EXPECT_EQ(bytes_at(u->vcb + 44, 4), "user");
       EXPECT_EQ(count_of(u->session_tree), 2u);
     }},
    {"a user that holds no LU yet takes the active LUs whose user information names it",
     [](CfTest &t) {
       VGA_LOCAL_PU *pu = t.add_local_pu(t.node, "PU1", "", 3);
       // Both LUs carry the user information U1 and differ in the argument that tells whether an
       // application connection exists: 1 for LUX and 0 for LUY.
       t.add_lu03(pu, "LUX", 1, nullptr, 1, "U1", 3);
       t.add_lu03(pu, "LUY", 2, nullptr, 0, "U1", 3);  // no application connection
     },
     [](CfTest &) {
       Entry v = verb(132, 0xF041);
       v.asc(12, "U1", 32);
       return v;
     },
     [](CfTest &) {
       VGA_USER *u = static_cast<VGA_USER *>(AVL_FIRST(gvga_system->user_tree));
       ASSERT_NE(u, nullptr);
       // The block brings no sessions, so the count of 1 can come from LUX alone. A count of 2
       // would mean that the inactive LUY was taken as well.
       EXPECT_EQ(u->session_count, 1);
     }},
    {"a user delete with a session-type mask removes only those sessions",
     [](CfTest &t) {
       Entry v = verb(132 + 224, 0xF041);
       v.asc(12, "U1", 32).u32(104, 2).asc(134, "S1", 8).u8(142, 1).asc(246, "S2", 8).u8(254, 2);
       t.copy_domain(v);
     },
     [](CfTest &) {
       Entry v = verb(132, 0xF042);
       // No session is named; the mask at offset 48 does the choosing. 0x0002 picks S2, whose type
       // is 2, and passes over S1 with type 1.
       v.asc(12, "U1", 32).u16(48, 0x0002);
       return v;
     },
     [](CfTest &) {
       VGA_USER *u = static_cast<VGA_USER *>(AVL_FIRST(gvga_system->user_tree));
       // The user has to outlive the delete: a mask limits it to sessions, and S1 is still there.
       ASSERT_NE(u, nullptr);
       std::vector<VGA_USER_SESSION *> s = records_of<VGA_USER_SESSION>(u->session_tree);
       ASSERT_EQ(s.size(), 1u);
       EXPECT_EQ(bytes_at(s[0]->vcb + 2, 8), A("S1", 8));
     }},
    {"define RJE workstation",
     nullptr,
     [](CfTest &) {
       Entry v = verb(316, 0xF061);
       v.asc(12, "RJE1", 4).asc(16, "rje", 32, 0).u8(315, 0x4F);
       return v;
     },
     [](CfTest &) {
       VGA_RJE_WKSTN *r = static_cast<VGA_RJE_WKSTN *>(AVL_FIRST(gvga_system->rje_tree));
       ASSERT_NE(r, nullptr);
       EXPECT_EQ(bytes_at(r->vcb + 2, 4), "RJE1");
       // The name moves from 12 to 2, but the description moves from 16 to 14 and the last byte
       // from 315 to 313, so the shift drops from 10 to 2 after the name.
       EXPECT_EQ(bytes_at(r->vcb + 14, 3), "rje");
       EXPECT_EQ(r->vcb[313], 0x4F);
     }},
    {"set global log type from the central logger",
     nullptr,
     [](CfTest &) {
       Entry v = verb(20, 0xF024);
       v.u8(12, 1).u8(13, 0).u8(14, 0).u8(15, 1);
       return v;
     },
     [](CfTest &) {
       NB_USHORT *types = gvga_system->global_log_types;
       // The block has its ones at bytes 12 and 15, yet entries 0 and 1 are set. The array does
       // not follow the order of the bytes, and each byte is widened to 16 bits.
       EXPECT_EQ(types[0], 1);
       EXPECT_EQ(types[1], 1);
       EXPECT_EQ(types[2], 0);
       EXPECT_EQ(types[3], 0);
     }},
};

}  // namespace

TEST_F(CfTest, ServiceCopiesLeaveTheStoreAsTheirVerbSays) {
  for (const CfCase &c : kNodeCases) {
    run_cases(*this, c);
    // As in the LU tests, one test runs the whole table, so each case gets a new fixture. The
    // checks that take the first record of a tree depend on it.
    TearDown();
    SetUp();
  }
}

TEST_F(CfTest, DomainCopiesLeaveTheStoreAsTheirVerbSays) {
  for (const CfCase &c : kDomainCases) {
    // This is set inside the loop because the fixture is rebuilt after each case. Log settings are
    // accepted from the central logger's target, as the next test shows.
    gvga_system->logger_target = 0x77;
    run_cases(*this, c, true);
    TearDown();
    SetUp();
  }
}

TEST_F(CfTest, LoggingSetFromAnotherTargetChangesNothing) {
  gvga_system->logger_target = 0x77;
  Entry v = verb(16, 0xF021);
  v.u8(12, 1);
  // The foreign target is tried first, while the flag is still 0. In the other order the flag
  // would already be 1, and an accepted copy could not be told from an ignored one.
  copy_domain(v, 0x78);
  EXPECT_EQ(gvga_system->central_logging, 0);
  // The same block is sent again from the logger's own target, so the target is all that makes the
  // difference.
  copy_domain(v, 0x77);
  EXPECT_EQ(gvga_system->central_logging, 1);
}

// The line-trace counters follow add and remove; removing more than was
// added is reported and leaves 0, never a negative count.
TEST_F(CfTest, LineTraceCountersNeverGoBelowZero) {
  VGA_DLC *dlc = add_dlc(node, "DLC1");
  dlc->vcb[84] = 2;  // token ring
  // Sends one add (0x8000) or remove (0x8001) for DLC1. The type at offset 12 chooses which traces
  // are meant.
  auto trace = [&](unsigned opcode, unsigned type) {
    Entry v = verb(28, opcode);
    v.u8(12, type).asc(13, "DLC1", 8).u8(26, 0xFF);
    copy(v);
  };
  // With type 3 on this token-ring DLC the counter in tracing[0] goes up by one, and the matching
  // remove brings it back to 0.
  trace(0x8000, 3);
  EXPECT_EQ(node->tracing[0], 1);
  trace(0x8001, 3);
  EXPECT_EQ(node->tracing[0], 0);
  EXPECT_TRUE(take_records().empty());
  // This remove has no add left to match. The counter stays at 0 and the failed condition is
  // recorded as an assertion text, so the mismatch is visible without harm to later adds.
  trace(0x8001, 3);
  EXPECT_EQ(node->tracing[0], 0);
  EXPECT_EQ(assertion_texts(take_records()), std::vector<std::string>{"node->tracing.token_ring > 0"});
  // Two different adds are made: type 3 counts in the line counter and type 0 in dlc_trace_all.
  // The remove of type 6 then has to bring both to 0 at once.
  trace(0x8000, 3);
  trace(0x8000, 0);
  EXPECT_EQ(node->dlc_trace_all, 1);
  trace(0x8001, 6);  // every line trace
  EXPECT_EQ(node->tracing[0], 0);
  EXPECT_EQ(node->dlc_trace_all, 0);
  // Type 7 must not count as a token-ring trace, although the block names the same DLC.
  trace(0x8000, 7);
  EXPECT_EQ(node->tracing[0], 0);
}

// A copy of a node definition names its node in the block: its sink's
// correlator is the root record's handle, which names no node.
TEST_F(CfTest, ANodeDefinitionCopyFindsItsNodeByName) {
  // The second node gives the lookup a wrong node to find, so a processor that ignored the name
  // could be noticed.
  add_node("NODEB", "CP2", "CPB");
  // The state is set to active beforehand, so that the stopped state checked below must come from
  // the copy.
  node->node_state = VGA_NODE_STATE_ACTIVE;
  Entry v = verb(456, 0xF006);
  v.asc(12, "NODEA", 128, 0).u8(144 + 2, 0x5D).u8(455, 0x5E);
  VGA_WORK work{0, v.data(), gvga_system->corr};
  vga_process_system_config_ind(&work);
  // The node data lies 132 bytes lower than in the block: 146 becomes 14, and the last byte, 455,
  // becomes 323.
  EXPECT_EQ(node->node_data[14], 0x5D);
  EXPECT_EQ(node->node_data[323], 0x5E);
  EXPECT_EQ(node->node_state, VGA_NODE_STATE_STOPPED);
  EXPECT_TRUE(take_records().empty());
  // The program's own verb finds the node by the correlator.
  char name_b[128] = "NODEB";
  // The search key is the whole 128-byte field. Initializing the array from the short text fills
  // the rest with zeros, which is needed for the key to match.
  VGA_NODE *other = static_cast<VGA_NODE *>(ntl_avl_find(&gvga_system->node_tree, name_b));
  ASSERT_NE(other, nullptr);
  // The third argument 0 makes this the program's own verb. It carries no node name, so
  // other->corr is the only thing that leads to NODEB.
  Entry mine = verb(456, 0xF006, 0);
  mine.u8(144 + 2, 0x6D);
  VGA_WORK own{0, mine.data(), other->corr};
  VGA_NODE *result = nullptr;
  vga_process_def_node(&own, &result);
  EXPECT_EQ(result, other);
  EXPECT_EQ(other->node_data[14], 0x6D);
  // A copy for a node that is not in the list is recorded.
  Entry unknown = verb(456, 0xF006);
  // The name is looked up and not found, and the exception is the one sign of it: the correlator
  // of the root record offers no other node to fall back on.
  unknown.asc(12, "NOSUCH", 128, 0);
  VGA_WORK w3{0, unknown.data(), gvga_system->corr};
  vga_process_system_config_ind(&w3);
  EXPECT_EQ(exceptions_of(take_records()), std::vector<std::string>{"40020004/32"});
}

// A missing redirector is recorded with its address text bounded by its
// field, even when the block's text has no end within it.
TEST_F(CfTest, AMissingRedirectorsTextIsBoundedByItsField) {
  Entry v = verb(356, 0xF09D);
  // The text field from 15 to 271 is filled with 257 characters and no terminating zero. The port
  // follows directly at 272, so reading on for an end would run into it.
  for (int i = 15; i < 272; ++i) v.u8(i, 'x');
  v.u16(272, 23);
  copy(v);
  std::vector<NbaRecord> r = take_records();
  // One record is asserted first, since the checks below use r[0].
  ASSERT_EQ(exceptions_of(r), std::vector<std::string>{"40020004/84"});
  // The text must contain at least 256 of the characters and may not reach 258. The bounds are
  // tight around the 257 bytes of the field, so both a text cut early and a read past the field
  // would fail.
  EXPECT_NE(r[0].args.find(std::string(256, 'x')), std::string::npos);
  EXPECT_EQ(r[0].args.find(std::string(258, 'x')), std::string::npos);
}

// The program's own verbs (primary NAP_OK) go to the same processors, which
// hand back the record that holds the data afterwards.
TEST_F(CfTest, OwnVerbsGiveTheRecordThatHoldsTheData) {
  // The work item points at the block's bytes and does not own them. Each Entry here is a local
  // variable that outlives the item made from it.
  auto work_of = [this](Entry &b) { return VGA_WORK{node->nof_target, b.data(), node->corr}; };
  // A mode defined twice: the same record both times.
  Entry m = verb(128, 0x0039, 0);
  m.ebc(12, "MODEA", 8);
  VGA_WORK w = work_of(m);
  VGA_MODE_DEF *first = nullptr, *second = nullptr;
  vga_process_def_mode(&w, node, &first);
  // The work item still points at the same bytes, so changing the block in place changes what the
  // second call sees.
  m.u8(22, 0x33);
  vga_process_def_mode(&w, node, &second);
  ASSERT_NE(first, nullptr);
  // The second define has to update the record found under the same name. A new record would leave
  // the pointer from the first call behind and fail the comparison.
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->vcb[10], 0x33);
  // A partner LU known from the directory: the real entry takes the definition.
  ASSERT_NO_FATAL_FAILURE(real_partner(*this));
  Entry p = define_plu();
  // The builder makes a block in the form of a copy. Clearing the 16-bit field at offset 4, the
  // primary return code, turns it into the program's own verb.
  p.u16(4, 0);
  VGA_WORK wp = work_of(p);
  VGA_REM_PLU *plu = nullptr;
  vga_process_def_plu(&wp, node, &plu);
  // The pointer handed back must be the entry below the remote system, which shows that no
  // separate record was made for the definition.
  EXPECT_EQ(plu, plu_of(static_cast<VGA_REM_SYS *>(AVL_FIRST(node->rem_sys_tree)), "NETB.PLU1"));
  // TN3270 access: the last session inserted; its delete: the session after it.
  Entry a = tn_access({23, 24, 25});
  a.u16(4, 0);
  VGA_WORK wa = work_of(a);
  VGA_TN_SESS *last = nullptr;
  vga_process_def_tn_access(&wa, node, &last);
  ASSERT_NE(last, nullptr);
  // Byte 50 is the low byte of the port. Sessions are inserted in the order of the block, so 25 is
  // the last one.
  EXPECT_EQ(last->vcb[50], 25);
  Entry d = verb(280 + 48, 0xF091, 0);
  // One of the three sessions, port 23, is named for the delete. The record handed back must be
  // the one that follows it, port 24, and not the one just removed.
  d.asc(14, "1.2.3.4", 256, 0).u32(272, 1).u16(280, 23);
  VGA_WORK wd = work_of(d);
  VGA_TN_SESS *next = nullptr;
  vga_process_del_tn_access(&wd, node, &next);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->vcb[50], 24);
  // An emulator user's session define gives the session the block names.
  Entry u = verb(132 + 112, 0xF041, 0);
  u.asc(12, "U1", 32).u32(104, 1).asc(134, "S1", 8);
  // Emulator users belong to the domain, so the item carries neither a target nor a node's
  // correlator, and the processor takes no node argument.
  VGA_WORK wu{0, u.data(), 0};
  VGA_USER_SESSION *session = nullptr;
  vga_process_def_user_session(&wu, &session);
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(bytes_at(session->vcb + 2, 8), A("S1", 8));
  // None of the calls above may have recorded a problem, which is checked once for all of them.
  EXPECT_TRUE(take_records().empty());
}
