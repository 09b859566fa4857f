// The store's key comparisons and the PU name proposal for a link station.
#include "tests/unit/store_test.h"

#include <cctype>
#include <random>

#include "vga/frame/vgautil.h"

namespace {
int sgn(NB_LONG v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// A local name of a width: text, then blanks.
std::string L(const char *text, std::size_t width) { return A(text, width); }
}  // namespace

TEST(StoreCompare, LocalNamesDifferingOnlyInCaseAreDistinctNeighbours) {
  struct Width {
    const char *what;
    NTL_AVL_COMPARE compare;
    std::size_t width;
  } widths[] = {
      {"asc4", vga_compare_asc4, 4},   {"asc8", vga_compare_asc8, 8},   {"asc10", vga_compare_asc10, 10},
      {"asc14", vga_compare_asc14, 14}, {"asc16", vga_compare_asc16, 16}, {"user", vga_compare_user_name, 32},
      {"node", vga_compare_node_name, 128},
  };
  struct Case {
    const char *a, *b;
    int sign;
  } cases[] = {
      {"NOD1", "nod1", -1},  // equal without case: the raw bytes decide, capitals first
      {"nod1", "NOD1", 1},   {"abc", "ABD", -1}, {"ABD", "abc", 1},
      {"AB", "AB", 0},       {"A", "A1", -1},    // a blank sorts before a digit
      {"\xe9", "\xc9", 1},   // bytes above 127 are unsigned
      {"aB", "AC", -1},      // the first byte that differs without case decides, not the first raw one
      {"aB", "Ab", 1},       // equal without case: the first raw byte that differs
      {"Ab", "aB", -1},
  };
  for (const Width &w : widths) {
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(w.what) + " " + c.a + " " + c.b);
      EXPECT_EQ(sgn(w.compare(L(c.a, w.width).data(), L(c.b, w.width).data())), c.sign);
    }
  }
  // Only the width counts: bytes past it are not read.
  EXPECT_EQ(vga_compare_asc4("ABCDx", "ABCDy"), 0);
}

TEST(StoreCompare, TreeOrdersCaseVariantsNextToEachOther) {
  std::string names[] = {L("NODE2", 8), L("node1", 8), L("NODE1", 8), L("NODE0", 8)};
  NTL_AVL_TREE tree;
  ntl_avl_init_tree(&tree, vga_compare_asc8);
  NTL_AVL_NODE nodes[4];
  for (int i = 0; i < 4; ++i) {
    ntl_avl_init_node(&nodes[i], &names[i], const_cast<char *>(names[i].data()));
    ASSERT_EQ(ntl_avl_insert(&tree, &nodes[i]), 1);
  }
  std::vector<std::string> order;
  for (NTL_AVL_NODE *n = tree.first; n;) {
    order.push_back(*static_cast<std::string *>(n->data));
    std::string *next = static_cast<std::string *>(ntl_avl_next(n));
    n = next ? &nodes[next - names] : nullptr;
  }
  EXPECT_EQ(order, (std::vector<std::string>{L("NODE0", 8), L("NODE1", 8), L("node1", 8), L("NODE2", 8)}));
}

TEST(StoreCompare, EbcdicNamesCompareInTheLocalCodePage) {
  struct Case {
    const char *what;
    NTL_AVL_COMPARE compare;
    std::size_t width;
    const char *a, *b;
    int sign;
  } cases[] = {
      // In EBCDIC digits come after letters; in the local code page before.
      {"ebc8 digits", vga_compare_ebc8, 8, "A1", "AB", -1},
      {"ebc8 case", vga_compare_ebc8, 8, "abc", "ABC", 1},
      {"ebc8 equal", vga_compare_ebc8, 8, "LU01", "LU01", 0},
      {"ebc17", vga_compare_ebc17, 17, "NETA.X9", "NETA.XA", -1},
      {"ebc10 case first", vga_compare_ebc10, 10, "abc", "ABD", -1},
      {"ebc10 case variants", vga_compare_ebc10, 10, "abc", "ABC", 1},
      {"ebc10 equal", vga_compare_ebc10, 10, "USER1", "USER1", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(sgn(c.compare(E(c.a, c.width).data(), E(c.b, c.width).data())), c.sign);
  }
}

// Random names over a few characters (shared prefixes, case variants,
// digits, blanks and a byte outside the names' alphabet) keep the order of
// converting both names whole to the local code page and comparing those.
TEST(StoreCompare, EbcdicOrderMatchesWholeConversionOnRandomNames) {
  const unsigned char alphabet[] = {0xC1, 0xC2, 0x81, 0x82, 0xF1, 0xF0, 0x40, 0x5B, 0x4B, 0x00, 0xFF};
  std::mt19937 rng(99);
  auto local = [](std::vector<unsigned char> v) {
    nba_ebcdic_to_local(v.data(), static_cast<NB_USHORT>(v.size()));
    return v;
  };
  for (int round = 0; round < 6000; ++round) {
    const std::size_t width = round % 3 == 0 ? 8 : (round % 3 == 1 ? 17 : 10);
    std::vector<unsigned char> a(width), b(width);
    for (std::size_t i = 0; i < width; ++i) a[i] = alphabet[rng() % sizeof alphabet];
    b = a;
    // Change a few bytes from some point on, so that prefixes are shared.
    const std::size_t from = rng() % width;
    for (std::size_t i = from; i < width; ++i) {
      if (rng() % 3 == 0) b[i] = alphabet[rng() % sizeof alphabet];
    }
    const std::vector<unsigned char> la = local(a), lb = local(b);
    int expect = sgn(std::memcmp(la.data(), lb.data(), width));
    NB_LONG got;
    if (width == 10) {
      for (std::size_t i = 0; i < width; ++i) {
        const int ua = std::toupper(la[i]), ub = std::toupper(lb[i]);
        if (ua != ub) {
          expect = ua < ub ? -1 : 1;
          break;
        }
      }
      got = vga_compare_ebc10(a.data(), b.data());
    } else {
      got = width == 8 ? vga_compare_ebc8(a.data(), b.data()) : vga_compare_ebc17(a.data(), b.data());
    }
    ASSERT_EQ(sgn(got), expect) << "round " << round << " width " << width;
  }
}

// Random local names of every width and printable TP names, sharing long
// prefixes and differing in case or bytes anywhere (past the first 8 bytes
// too), keep the order of comparing the whole names: upper-cased (for TP
// names in the local code page) first, then as they are.
TEST(StoreCompare, NameOrderMatchesWholeNameOrderOnRandomNames) {
  auto reference = [](const std::vector<unsigned char> &a, const std::vector<unsigned char> &b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
      const int ua = std::toupper(a[i]), ub = std::toupper(b[i]);
      if (ua != ub) return ua < ub ? -1 : 1;
    }
    return sgn(std::memcmp(a.data(), b.data(), a.size()));
  };
  struct Width {
    NTL_AVL_COMPARE compare;
    std::size_t width;
  } widths[] = {{vga_compare_asc8, 8},        {vga_compare_asc14, 14},     {vga_compare_asc16, 16},
                {vga_compare_user_name, 32}, {vga_compare_node_name, 128}};
  const unsigned char local[] = {'A', 'B', 'a', 'b', '1', ' ', '\0', 0xE9, 0xC9};
  std::mt19937 rng(7);
  for (int round = 0; round < 8000; ++round) {
    const Width &w = widths[round % 5];
    std::vector<unsigned char> a(w.width), b;
    for (unsigned char &c : a) c = local[rng() % sizeof local];
    b = a;
    const std::size_t from = rng() % w.width;
    for (std::size_t i = from; i < w.width; ++i) {
      if (rng() % 4 == 0) b[i] = rng() % 2 ? local[rng() % sizeof local] : static_cast<unsigned char>(std::tolower(b[i]));
    }
    ASSERT_EQ(sgn(w.compare(a.data(), b.data())), reference(a, b)) << "round " << round << " width " << w.width;
    ASSERT_EQ(sgn(w.compare(b.data(), a.data())), reference(b, a)) << "round " << round;
  }
  // TP names of printable EBCDIC characters: the same order of their local forms.
  const unsigned char ebcdic[] = {0xC1, 0xC2, 0x81, 0x82, 0xF1, 0x40, 0x4B};
  for (int round = 0; round < 4000; ++round) {
    std::vector<unsigned char> a(64), b;
    for (unsigned char &c : a) c = ebcdic[rng() % sizeof ebcdic];
    b = a;
    for (std::size_t i = rng() % 64; i < 64; ++i) {
      if (rng() % 6 == 0) b[i] = ebcdic[rng() % sizeof ebcdic];
    }
    ASSERT_EQ(vga_hex_tp_name(a.data()), 0);
    ASSERT_EQ(vga_hex_tp_name(b.data()), 0);
    std::vector<unsigned char> la = a, lb = b;
    nba_ebcdic_to_local(la.data(), 64);
    nba_ebcdic_to_local(lb.data(), 64);
    ASSERT_EQ(sgn(vga_compare_tp_names(a.data(), b.data())), reference(la, lb)) << "round " << round;
  }
}

TEST(StoreCompare, DomainLuKeysMatchAnyNodeWhenTheNodeIsLeftOut) {
  std::string lu = E("LU1", 8);
  std::string other = E("LU2", 8);
  char n1[128] = "node1";
  char n2[128] = "node2";
  VGA_LU_KEY a{U(lu), n1}, b{U(lu), n2}, any{U(lu), nullptr}, c{U(other), nullptr};
  EXPECT_LT(vga_compare_lu(&a, &b), 0);
  EXPECT_EQ(vga_compare_lu(&any, &b), 0);
  EXPECT_EQ(vga_compare_lu(&a, &any), 0);
  EXPECT_LT(vga_compare_lu(&any, &c), 0);
}

TEST(StoreCompare, NumbersCompareWithoutWrapping) {
  const unsigned char b1 = 200, b2 = 5;
  EXPECT_GT(vga_compare_byte(&b1, &b2), 0);
  const unsigned char s1[2] = {0xFF, 0xFF}, s2[2] = {0x01, 0x00};
  EXPECT_EQ(vga_compare_ushort(s1, s2), 65534);
  const unsigned char l1[4] = {0xFF, 0xFF, 0xFF, 0xFF}, l2[4] = {0, 0, 0, 0}, l3[4] = {1, 0, 0, 0};
  EXPECT_EQ(vga_compare_ulong(l1, l2), 1);
  EXPECT_EQ(vga_compare_ulong(l2, l1), -1);
  EXPECT_EQ(vga_compare_ulong(l3, l3), 0);
}

TEST(StoreCompare, CompoundKeys) {
  auto plu_key = [](const char *fq, unsigned type) {
    Entry e(20, false);
    e.ebc(0, fq, 17).u16(18, type);
    return e;
  };
  Entry p1 = plu_key("NETA.P", 243), p2 = plu_key("NETA.P", 4096), p3 = plu_key("NETA.Q", 243);
  EXPECT_LT(vga_compare_rem_plu(p1.data(), p2.data()), 0);
  EXPECT_LT(vga_compare_rem_plu(p2.data(), p3.data()), 0);
  EXPECT_EQ(vga_compare_rem_plu(p1.data(), p1.data()), 0);

  VGA_REM_SESS s1{}, s2{}, s3{};
  std::memcpy(s1.local_lu, E("LUA", 8).data(), 8);
  std::memcpy(s1.mode, E("#INTER", 8).data(), 8);
  s2 = s1;
  std::memcpy(s2.mode, E("#BATCH", 8).data(), 8);
  s3 = s1;
  std::memcpy(s3.local_lu, E("LUB", 8).data(), 8);
  EXPECT_GT(vga_compare_rem_sess(&s1, &s2), 0);
  EXPECT_LT(vga_compare_rem_sess(&s1, &s3), 0);

  std::string n1 = E("NETA.R", 17), n2 = E("NETA.S", 17);
  const unsigned char t2 = 2, t4 = 4;
  VGA_TIMEOUT_KEY k1{U(n1), &t4}, k2{U(n1), &t2}, k3{U(n2), &t2};
  EXPECT_GT(vga_compare_lu62_timeouts(&k1, &k2), 0);
  EXPECT_LT(vga_compare_lu62_timeouts(&k1, &k3), 0);

  Entry d1 = dir_entry("NETA.D", 243), d2 = dir_entry("NETA.D", 244), d3 = dir_entry("NETA.D", 243);
  d3.u8(90, 3);  // the location is not part of the key
  EXPECT_LT(vga_compare_directory_entries(d1.data(), d2.data()), 0);
  EXPECT_EQ(vga_compare_directory_entries(d1.data(), d3.data()), 0);

  // User status lines: user name without case first, node name, then LU name.
  auto status = [](const char *user, const char *node, const char *lu) {
    VGA_USER_STATUS_KEY k{};
    std::memcpy(k.data, A(user, 32).data(), 32);
    std::memcpy(k.data + 32, A(node, 128).data(), 128);
    std::memcpy(k.lu_name, E(lu, 8).data(), 8);
    return k;
  };
  VGA_USER_STATUS_KEY u1 = status("bob", "n1", "LU1"), u2 = status("BOB", "n1", "LU1"),
                      u3 = status("bob", "n2", "LU1"), u4 = status("bob", "n1", "LU2"),
                      u5 = status("carl", "a", "A");
  EXPECT_GT(vga_compare_user_status(&u1, &u2), 0);  // capitals first
  EXPECT_LT(vga_compare_user_status(&u1, &u3), 0);
  EXPECT_LT(vga_compare_user_status(&u1, &u4), 0);
  EXPECT_LT(vga_compare_user_status(&u2, &u5), 0);
  EXPECT_EQ(vga_compare_user_status(&u1, &u1), 0);

  Entry ip1(17, false), ip2(17, false);
  ip1.u8(0, 1).u8(5, 9);
  ip2.u8(0, 2).u8(5, 9);
  EXPECT_EQ(vga_compare_ip_address(ip1.data(), ip2.data()), 0);  // byte 0 is not compared
  ip2.u8(16, 1);
  EXPECT_LT(vga_compare_ip_address(ip1.data(), ip2.data()), 0);
}

TEST(StoreCompare, TnClientDefaultRecordSortsFirst) {
  auto key = [](const char *address, unsigned flag) {
    Entry e(392);
    e.u16(4, flag).asc(6, address, 256, 0);
    return e;
  };
  Entry by_name = key("<DEFAULT>", 0), by_flag = key("whatever", 1), a = key("alpha", 0), b = key("beta", 0);
  EXPECT_EQ(vga_compare_client_address(by_name.data(), by_flag.data()), 0);
  EXPECT_LT(vga_compare_client_address(by_name.data(), a.data()), 0);
  EXPECT_GT(vga_compare_client_address(a.data(), by_flag.data()), 0);
  EXPECT_LT(vga_compare_client_address(a.data(), b.data()), 0);
  Entry longer = key("<DEFAULT>x", 0);  // not the default: the name must end there
  EXPECT_GT(vga_compare_client_address(longer.data(), by_name.data()), 0);
  // An address that fills its 256 bytes without a terminator is still compared
  // within them.
  std::string full(256, 'z');
  Entry f1 = key(full.c_str(), 0), f2 = key(full.c_str(), 0);
  f1.u8(262, 'a');
  f2.u8(262, 'b');  // past the address: not compared
  EXPECT_EQ(vga_compare_client_address(f1.data(), f2.data()), 0);
}

TEST(StoreCompare, TnRedirectorKeys) {
  auto key = [](unsigned flag, const char *address, unsigned port) {
    Entry e(342, false);
    e.u16(0, flag).asc(3, address, 257, 0).u16(260, port);
    return e;
  };
  Entry d1 = key(1, "zzz", 10), d2 = key(1, "aaa", 20), a = key(0, "a", 30), a2 = key(0, "a", 5), b = key(0, "b", 1);
  EXPECT_LT(vga_compare_tn_redirect(d1.data(), a.data()), 0);
  EXPECT_GT(vga_compare_tn_redirect(b.data(), d2.data()), 0);
  EXPECT_LT(vga_compare_tn_redirect(d1.data(), d2.data()), 0);  // both default: the port decides
  EXPECT_GT(vga_compare_tn_redirect(a.data(), a2.data()), 0);
  EXPECT_LT(vga_compare_tn_redirect(a.data(), b.data()), 0);
}

TEST(StoreCompare, TpNamesInHexadecimalSortFirst) {
  auto tp = [](const char *text) {
    Entry e(64, false);
    e.ebc(0, text, 64);
    return e;
  };
  auto hex = [](std::initializer_list<unsigned> bytes) {
    Entry e(64, false);
    for (std::size_t i = 0; i < 64; ++i) e.u8(i, 0x40);
    std::size_t i = 0;
    for (unsigned b : bytes) e.u8(i++, b);
    return e;
  };
  Entry plain_a = tp("tpa"), plain_A = tp("TPA"), plain_b = tp("TPB");
  Entry h12 = hex({0x01, 0x02}), h120 = hex({0x01, 0x02, 0x00}), h13 = hex({0x01, 0x03});
  EXPECT_LT(vga_compare_tp_names(h12.data(), plain_A.data()), 0);
  EXPECT_GT(vga_compare_tp_names(plain_a.data(), h13.data()), 0);
  EXPECT_LT(vga_compare_tp_names(plain_a.data(), plain_b.data()), 0);  // without case first
  EXPECT_GT(vga_compare_tp_names(plain_a.data(), plain_A.data()), 0);  // then the converted bytes
  EXPECT_EQ(vga_compare_tp_names(plain_A.data(), plain_A.data()), 0);
  EXPECT_LT(vga_compare_tp_names(h12.data(), h13.data()), 0);
  EXPECT_LT(vga_compare_tp_names(h12.data(), h120.data()), 0);  // same bytes, shorter without blanks
  EXPECT_GT(vga_compare_tp_names(h120.data(), h12.data()), 0);

  // Load information: the TP name, then the LU alias.
  Entry la(260), lb(260);
  la.ebc(2, "TP", 64).asc(66, "ALIASA", 8);
  lb.ebc(2, "TP", 64).asc(66, "ALIASB", 8);
  EXPECT_LT(vga_compare_tp_load_info(la.data(), lb.data()), 0);
}

// ---------------------------------------------------------------- PU names for link stations
class PuNameTest : public StoreTest {
 protected:
  VGA_NODE *node = nullptr;
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StoreTest::SetUp());
    node = add_node("n1");
  }
  std::string propose(const char *ls_name, VGA_LS *ls = nullptr) {
    unsigned char out[8];
    vga_ls_to_pu_name(out, L(ls_name, 8).data(), ls, node);
    std::string local(reinterpret_cast<char *>(out), 8);
    nba_ebcdic_to_local(&local[0], 8);
    return local;
  }
};

TEST_F(PuNameTest, ProposesTheLinkStationNameWhileItIsFree) {
  EXPECT_EQ(propose("LINK0001"), "LINK0001");
  EXPECT_EQ(propose("link-a"), "LINKA   ");  // made a type-A name
  // The link station's own PU may keep its name.
  VGA_LS *ls = add_ls(add_port(add_dlc(node, "DLC"), "PORT"), "LINK0001", 6);
  add_local_pu(node, "LINK0001", "LINK0001");
  EXPECT_EQ(propose("LINK0001", ls), "LINK0001");
  EXPECT_EQ(propose("LINK0001"), "LINK0000");
}

TEST_F(PuNameTest, StepsTheLastCharacterDownAndCarries) {
  add_local_pu(node, "LINK0001", "");
  EXPECT_EQ(propose("LINK0001"), "LINK0000");
  add_down_pu(node, "LINK0000", "");  // downstream PUs count too
  EXPECT_EQ(propose("LINK0001"), "LINK000Z");
  // Every value of the last character taken: the one before it steps.
  const std::string cycle = "9876543210ZYXWVUTSRQPONMLKJIHGFEDCBA@#$";
  ASSERT_EQ(cycle.size(), 39u);
  for (char c : cycle) {
    std::string name = std::string("LINK000") + c;
    if (ntl_avl_find(&node->local_pu_tree, U(E(name.c_str(), 8))) == nullptr &&
        ntl_avl_find(&node->down_pu_tree, U(E(name.c_str(), 8))) == nullptr) {
      add_local_pu(node, name.c_str(), "");
    }
  }
  EXPECT_EQ(propose("LINK0001"), "LINK00Z1");
  // Trailing blanks become zeros first.
  add_local_pu(node, "LS", "");
  EXPECT_EQ(propose("LS"), "LS000000");
  add_local_pu(node, "LS000000", "");
  EXPECT_EQ(propose("LS"), "LS00000Z");
}

TEST(StorePuNameSteps, EndAfterEveryCandidate) {
  // A name whose every position has gone round 38 times is one step from the end.
  std::string name = E("AAAAAAA$", 8);
  unsigned char n[8];
  std::memcpy(n, name.data(), 8);
  NB_USHORT steps[8];
  for (NB_USHORT &s : steps) s = 38;
  EXPECT_EQ(vga_step_pu_name(n, steps), 0);
  // One step short of the end goes on.
  for (NB_USHORT &s : steps) s = 38;
  steps[0] = 37;
  EXPECT_EQ(vga_step_pu_name(n, steps), 1);
  // A character outside the cycle steps to 9 and takes part in it.
  unsigned char odd[8];
  std::memcpy(odd, E("ABCDEFG", 8).data(), 8);
  odd[7] = 0x4F;
  NB_USHORT fresh[8] = {};
  EXPECT_EQ(vga_step_pu_name(odd, fresh), 1);
  EXPECT_EQ(odd[7], 0xF9);
  EXPECT_EQ(fresh[7], 1);
}
