// The loaders over the simulated node software's answers for the sample
// domain: every page of every list they read, at small buffer sizes so that
// pages end inside a parent's children, and the store compared with what the
// sample's files define.  The query blocks are built by hand at their
// offsets, as the issuers will build them.
#include "tests/unit/store_test.h"

#include <algorithm>
#include <functional>
#include <set>

#include "platform/nof/nof.h"
#include "platform/nof/nofsim.h"
#include "tests/harness/simtest.h"
#include "vga/verbs/vganofbds.h"

namespace {

// Stores the low byte first, the order get16 reads back: 0xF001 becomes 01 F0. Bits above the low
// sixteen are dropped.
void put16(unsigned char *b, std::size_t off, unsigned v) {
  b[off] = static_cast<unsigned char>(v & 0xFF);
  b[off + 1] = static_cast<unsigned char>(v >> 8);
}
NB_USHORT get16(const unsigned char *b, std::size_t off) { return static_cast<NB_USHORT>(b[off] | (b[off + 1] << 8)); }
NB_ULONG get32(const unsigned char *b, std::size_t off) {
  // The top byte is widened before its shift; as a plain int, a value of 0x80 or more would move
  // into the sign bit.
  return static_cast<NB_ULONG>(b[off] | (b[off + 1] << 8) | (b[off + 2] << 16) | (static_cast<NB_ULONG>(b[off + 3]) << 24));
}
void put32(unsigned char *b, std::size_t off, NB_ULONG v) {
  for (int i = 0; i < 4; ++i) b[off + i] = static_cast<unsigned char>(v >> (8 * i));
}
// Reads a fixed-width field that may be NUL-terminated or blank-padded: the text is cut at the
// first NUL, then trailing blanks go. A field of blanks alone gives an empty string, because npos
// + 1 wraps to 0.
std::string text_at(const unsigned char *p, std::size_t n) {
  std::string s(reinterpret_cast<const char *>(p), n);
  s = s.substr(0, s.find('\0'));
  return s.substr(0, s.find_last_not_of(' ') + 1);
}
// Converts a copy, so the stored record keeps its EBCDIC bytes for later key building and
// comparison. Trimming has to follow the conversion, since the EBCDIC blank is 0x40 and text_at
// looks for the local one.
std::string local_at(const unsigned char *p, std::size_t n) {
  std::string s(reinterpret_cast<const char *>(p), n);
  nba_ebcdic_to_local(&s[0], static_cast<NB_USHORT>(n));
  return text_at(reinterpret_cast<const unsigned char *>(s.data()), n);
}

// The completion callback does nothing: callers read the answer from the block as soon as this
// returns, which works only because SetUp makes the simulator synchronous. The value checked here
// is that of the call itself; the verb's own return code is at offset 4 of the block, and callers
// check it.
void send(NB_ULONG target, unsigned char *block) {
  EXPECT_EQ(nof_async_version(2, target, block, [](NB_ULONG, void *, NB_ULONG, NB_ULONG) {}, 1), 0x18F0);
}

// Returns the handle at 144, which the tests pass as the target of their queries. The name is
// copied without a length check and ends at the block's zero bytes, so it must be short. A refused
// connection is reported but does not stop the test.
NB_ULONG connect_node(const std::string &name) {
  unsigned char b[164] = {};
  put16(b, 0, 0xF001);
  std::memcpy(b + 13, name.data(), name.size());
  send(0, b);
  EXPECT_EQ(get16(b, 4), 0) << name;
  return get32(b, 144);
}

// Opens a node's TP load-information file (role 6, the node's name at 14).
NB_ULONG open_tp_load_file(const std::string &node) {
  unsigned char b[232] = {};
  put16(b, 0, 0xF004);
  b[12] = 6;
  std::memcpy(b + 14, node.data(), node.size());
  send(0, b);
  EXPECT_EQ(get16(b, 4), 0) << node;
  // This handle takes the place of a node connection as the target when the file's entries are
  // listed.
  return get32(b, 224);
}

// One page of a list query: the block, its buffer at 16 and its size at 24.
struct Page {
  std::vector<unsigned char> block;
  std::vector<unsigned char> buf;
  // The block holds a raw pointer into buf, so buf must not be resized, and a copied Page would
  // still point at the buffer of the one it was copied from. The option byte at 36 means that a
  // block needs at least 37 bytes; the smallest used here has 40.
  Page(NB_USHORT opcode, std::size_t size, std::size_t buf_size, unsigned char options) : block(size, 0), buf(buf_size, 0) {
    put16(block.data(), 0, opcode);
    unsigned char *p = buf.data();
    // The pointer is stored as it lies in memory; with 64-bit pointers it fills 16 to 23, directly
    // before the size.
    std::memcpy(block.data() + 16, &p, sizeof p);
    put32(block.data(), 24, static_cast<NB_ULONG>(buf_size));
    block[36] = options;
  }
  unsigned char *b() { return block.data(); }
  NB_USHORT rc() const { return get16(block.data(), 4); }
  NB_USHORT num() const { return get16(block.data(), 32); }
  // Counted from where the page starts, not over the whole list: with three entries read one a
  // page, the last page must show 1 of 1 for read_all to stop after three.
  NB_USHORT total() const { return get16(block.data(), 34); }
};

// Reads a list page by page: key fills the key of each further page,
// selector what every page names (the owner), load hands the answer to the
// loader and says whether a parent's children continue.  Returns the number
// of pages.
int read_all(NB_ULONG target, NB_USHORT opcode, std::size_t size, std::size_t buf_size, unsigned char first_options,
             unsigned char next_options, const std::function<void(unsigned char *)> &key,
             const std::function<bool(void *)> &load, const std::function<void(unsigned char *)> &selector = {}) {
  int pages = 0;
  bool first = true;
  for (;;) {
    // Each page gets a new, zeroed block and buffer, and the previous ones are gone by then. The
    // key must therefore come from records the loader has stored, not from the last answer.
    Page p(opcode, size, buf_size, first ? first_options : next_options);
    if (selector) selector(p.b());
    // Skipped on the first page, when the callers' pointers to the last record are still null and
    // the key lambdas would dereference them.
    if (!first) key(p.b());
    send(target, p.b());
    EXPECT_EQ(p.rc(), 0) << std::hex << opcode;
    // EXPECT_EQ does not leave the function, so a refused page has to end the loop here, before
    // the loader sees it.
    if (p.rc() != 0) return pages;
    ++pages;
    // The loader also moves the caller's pointer on to the last record it stored, which the key of
    // the next page is made from.
    const bool continuing = load(p.b());
    EXPECT_EQ(gvga_exit_code, 0);
    // Ends a list whose key does not advance, which would otherwise be read for ever; the count
    // returned is then 101.
    if (gvga_exit_code != 0 || pages > 100) return pages;
    // Both conditions are needed: the last parent may be on this page, so that num reaches total,
    // while some of its children are still to come.
    if (p.num() >= p.total() && !continuing) return pages;
    first = false;
  }
}

class LoadSvcSample : public StoreTest {
 protected:
  std::string dir;
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StoreTest::SetUp());
    // The test's name is part of the directory name, so each test works on a copy of its own.
    dir = copy_domain(std::string("load-svc-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string error;
    ASSERT_TRUE(nofsim::reset(dir, &error)) << error;
    // Without this, send could return before the answer is in the block.
    nofsim::set_synchronous(true);
  }
  void TearDown() override {
    // The page limits and the synchronous mode are set in the simulator, not in the fixture, so
    // they are undone here rather than left for the next test.
    for (NB_USHORT op : split) nofsim::split_pages(op, 0);
    nofsim::set_synchronous(false);
    remove_tree(dir);
    // Whatever the simulator noted during the test counts as a failure, even when the test's own
    // checks passed.
    for (const std::string &n : nofsim::notes()) ADD_FAILURE() << n;
    StoreTest::TearDown();
  }
  std::vector<NB_USHORT> split;
  // Limits go through this helper so that split remembers the opcode and TearDown can lift the
  // limit again.
  void one_entry_a_page(NB_USHORT opcode) {
    nofsim::split_pages(opcode, 1);
    split.push_back(opcode);
  }
};

}  // namespace

// ---------------------------------------------------------------- TP load information
TEST_F(LoadSvcSample, EachNodesTpLoadInformationComesFromItsOwnFile) {
  struct Expect {
    const char *node;
    std::vector<std::string> keys;  // TP name and LU alias
    std::vector<std::string> paths;
  };
  const Expect expects[] = {
      {"central", {"ORDERTP/", "ORDERTP/LUA", "PAYX/"}, {"/opt/apps/bin/ordertp", "/opt/apps/bin/ordertp", "/opt/apps/bin/payx"}},
      {"branch", {"ORDERTP/"}, {"/usr/local/bin/ordertp"}},
  };
  // One entry a page makes the number of pages equal the number of keys, and makes the key lambda
  // run for the node that has several entries.
  one_entry_a_page(0xF0D7);
  VGA_NODE *central = nullptr;
  for (const Expect &x : expects) {
    SCOPED_TRACE(x.node);
    VGA_NODE *node = add_node(x.node);
    // Keeps the first node of the table for the checks after the loop, so central has to stay
    // first in expects.
    if (central == nullptr) central = node;
    const NB_ULONG file = open_tp_load_file(x.node);
    VGA_TP_LOAD_INFO *last = nullptr;
    // Further pages start after the 72 bytes from offset 2 of the last entry
    // (TP name and LU alias), placed at 40.
    const int pages = read_all(
        file, 0xF0D7, 112, 2048, 0x10, 0x08, [&](unsigned char *b) { std::memcpy(b + 40, last->vcb + 2, 72); },
        [&](void *vcb) {
          EXPECT_EQ(vga_process_query_tp_load_info(node, vcb, &last), 1);
          return false;
        });
    EXPECT_EQ(pages, static_cast<int>(x.keys.size()));
    std::vector<std::string> keys, paths;
    for (VGA_TP_LOAD_INFO *t : records_of<VGA_TP_LOAD_INFO>(node->tp_load_tree)) {
      keys.push_back(local_at(t->vcb + 2, 64) + "/" + text_at(t->vcb + 66, 8));
      // The first LTV entry is the path: its big-endian length, type 1, the text.
      const unsigned char *ltv = t->vcb + 260;
      // Stops the test before the two length bytes and the type byte are read from an entry too
      // short to hold them.
      ASSERT_GE(get16(t->vcb, 258), 3);
      EXPECT_EQ(ltv[2], 1);
      // The length counts its own two bytes and the type byte: /opt/apps/bin/payx has 18
      // characters, so its length is 21 and 3 is taken off. It is big-endian, hence not read with
      // get16.
      paths.push_back(std::string(reinterpret_cast<const char *>(ltv + 3), ((ltv[0] << 8) | ltv[1]) - 3));
      EXPECT_EQ(t->vcb_size, get16(t->vcb, 0));
      EXPECT_EQ(t->parent, node);
    }
    EXPECT_EQ(keys, x.keys);
    EXPECT_EQ(paths, x.paths);
  }
  VGA_TP_LOAD_INFO *payx = records_of<VGA_TP_LOAD_INFO>(central->tp_load_tree).back();
  EXPECT_EQ(text_at(payx->vcb + 124, 64), "payroll") << "user ID";
  EXPECT_EQ(text_at(payx->vcb + 188, 64), "finance") << "group ID";
  EXPECT_EQ(static_cast<std::int32_t>(get32(payx->vcb, 252)), 60) << "time-out";
}

// ---------------------------------------------------------------- one node's services
TEST_F(LoadSvcSample, TheCentralNodesServicesAndSettingsLoadAsTheSampleDefinesThem) {
  VGA_NODE *node = add_node("central");
  // The LU-LU password query is made for one LU, and its loader takes the LU instead of the node.
  VGA_LU62 *lua = add_lu62(node, "LUA", "LUA");
  const NB_ULONG t = connect_node("central");
  // A 2048-byte buffer could take several entries at once; the limit makes lists with more than
  // one entry go through their key lambdas.
  for (NB_USHORT op : {0x2116, 0x212B, 0x212A, 0xF097, 0xF09E}) one_entry_a_page(op);

  // TP definitions: key TP name (64) at 38.
  VGA_TP_DEF *tp = nullptr;
  read_all(t, 0x2116, 104, 2048, 0x11, 0x09, [&](unsigned char *b) { std::memcpy(b + 38, tp->vcb + 2, 64); },
           [&](void *v) {
             EXPECT_EQ(vga_process_query_tp_def(node, v, &tp), 1);
             return false;
           });
  std::vector<std::string> tps;
  for (VGA_TP_DEF *d : records_of<VGA_TP_DEF>(node->tp_def_tree)) tps.push_back(local_at(d->vcb + 2, 64));
  EXPECT_EQ(tps, (std::vector<std::string>{"ORDERTP", "PAYX"}));
  EXPECT_EQ(text_at(records_of<VGA_TP_DEF>(node->tp_def_tree)[1]->vcb + 98, 14), "PAYROLL") << "its access list";

  // User IDs: key at 38 (10).
  VGA_CLSEC_DEF *id = nullptr;
  read_all(t, 0x212B, 48, 2048, 0x10, 0x08, [&](unsigned char *b) { std::memcpy(b + 38, id->vcb + 2, 10); },
           [&](void *v) {
             EXPECT_EQ(vga_process_query_userid_password(node, v, &id), 1);
             return false;
           });
  std::vector<std::string> ids;
  for (VGA_CLSEC_DEF *c : records_of<VGA_CLSEC_DEF>(node->clsec_tree)) ids.push_back(local_at(c->vcb + 2, 10));
  EXPECT_EQ(ids, (std::vector<std::string>{"ORDCLERK", "PAYUSER"}));
  VGA_CLSEC_DEF *payuser = records_of<VGA_CLSEC_DEF>(node->clsec_tree)[1];
  EXPECT_EQ(get16(payuser->vcb, 60), 2) << "two profiles";
  // Compared as raw bytes, without local_at, to show that the loader does not convert the field.
  EXPECT_EQ(bytes_at(payuser->vcb + 64, 10), bytes_at(hex_bytes("D7C1E8D7E6F0F1404040").data(), 10))
      << "the password as the entry carries it";

  // LU-LU passwords of LUA: its name at 38 on every page, the partner at 62.
  VGA_SLSEC_DEF *key = nullptr;
  read_all(
      t, 0x212A, 80, 2048, 0x10, 0x08, [&](unsigned char *b) { std::memcpy(b + 62, key->vcb + 10, 17); },
      [&](void *v) {
        EXPECT_EQ(vga_process_query_lu_lu_password(lua, v, &key), 1);
        return false;
      },
      [&](unsigned char *b) { std::memcpy(b + 38, lua->vcb + 2, 8); });
  // The loader was given the LU, but the record is found in the tree of its node.
  ASSERT_EQ(count_of(node->slsec_tree), 1u);
  EXPECT_EQ(local_at(records_of<VGA_SLSEC_DEF>(node->slsec_tree)[0]->vcb + 10, 17), "APPN.PEERLU1");

  // TN3270 associations: the display LU at 38.
  VGA_TN_ASSOC *assoc = nullptr;
  read_all(t, 0xF097, 48, 2048, 0x10, 0x08, [&](unsigned char *b) { std::memcpy(b + 38, assoc->vcb + 4, 8); },
           [&](void *v) {
             EXPECT_EQ(vga_process_query_tn_assoc(node, v, &assoc), 1);
             return false;
           });
  ASSERT_EQ(count_of(node->tn_assoc_tree), 1u);
  EXPECT_EQ(local_at(records_of<VGA_TN_ASSOC>(node->tn_assoc_tree)[0]->vcb + 60, 8), "HPRT0001");

  // TN redirector: the previous entry's 342 bytes from 4, at 40; the entry
  // that is not a redirection is not loaded.
  VGA_TN_REDIRECT *redirect = nullptr;
  // Adds up the entries in the answers, since the store alone cannot show that one was delivered
  // and left out: three are seen and two are stored.
  NB_USHORT entries_seen = 0;
  read_all(t, 0xF09E, 384, 2048, 0x10, 0x08, [&](unsigned char *b) { std::memcpy(b + 40, redirect->vcb + 4, 342); },
           [&](void *v) {
             entries_seen = static_cast<NB_USHORT>(entries_seen + get16(static_cast<unsigned char *>(v), 32));
             EXPECT_EQ(vga_process_query_tn_redirect_def(node, v, &redirect), 1);
             return false;
           });
  EXPECT_EQ(entries_seen, 3);
  std::vector<std::string> redirected;
  for (VGA_TN_REDIRECT *r : records_of<VGA_TN_REDIRECT>(node->tn_redirect_tree)) {
    // A nonzero flag at 4 marks the default record; otherwise the client's address is the text at
    // 7.
    redirected.push_back(get16(r->vcb, 4) ? "default" : text_at(r->vcb + 7, 256));
  }
  EXPECT_EQ(redirected, (std::vector<std::string>{"default", "10.1.30.7"}));

  // Mistra sessions (the node runs): the 32-bit session number at 40.
  VGA_MISTRA_APPCIP_SESS *sess = nullptr;
  read_all(t, 0xFC10, 192, 2048, 0x10, 0x08, [&](unsigned char *b) { std::memcpy(b + 40, sess->vcb + 4, 4); },
           [&](void *v) {
             EXPECT_EQ(vga_process_query_mistra_appcip_sess(node, v, &sess), 1);
             return false;
           });
  ASSERT_EQ(count_of(node->mistra_sess_tree), 1u);
  EXPECT_EQ(local_at(records_of<VGA_MISTRA_APPCIP_SESS>(node->mistra_sess_tree)[0]->vcb + 26, 17), "APPN.ASTOCK");

  // The single blocks.
  auto ask = [&](NB_USHORT op, std::size_t size) {
    std::vector<unsigned char> b(size, 0);
    put16(b.data(), 0, op);
    send(t, b.data());
    EXPECT_EQ(get16(b.data(), 4), 0) << std::hex << op;
    return b;
  };
  std::vector<unsigned char> b = ask(0x2132, 316);
  ASSERT_EQ(vga_process_query_defaults(node, b.data()), 1);
  EXPECT_EQ(local_at(node->defaults + 48, 8), "#INTER");
  EXPECT_EQ(get16(node->defaults, 58), 20) << "session time-out";
  b = ask(0xF00B, 288);
  ASSERT_EQ(vga_process_query_node_limits(node, b.data()), 1);
  EXPECT_NE(node->limits[3], 0) << "DLUR";
  EXPECT_EQ(node->limits[4], 1) << "PU concentration";
  EXPECT_EQ(node->limits[5], 1) << "TN server";
  EXPECT_EQ(node->limits[7], 0) << "back-level trace";
  b = ask(0xF08F, 304);
  ASSERT_EQ(vga_process_query_tn_exl(node, b.data()), 1);
  EXPECT_EQ(text_at(node->tn_express_logon + 12, 256), "dcas.example.com");
  EXPECT_EQ(get16(node->tn_express_logon, 268), 8990);
  EXPECT_EQ(node->tn_express_logon[270], 1) << "enabled";
  b = ask(0xF099, 52);
  ASSERT_EQ(vga_process_query_tn_defaults(node, b.data()), 1);
  EXPECT_EQ(get16(node->tn_defaults, 2), 2) << "keepalive by timing mark";
  EXPECT_EQ(get32(node->tn_defaults, 4), 600u);
  b = ask(0xF0E1, 440);
  ASSERT_EQ(vga_process_query_tn_slp(node, b.data()), 1);
  EXPECT_EQ(node->tn_slp[0], 1) << "advertised";
  EXPECT_EQ(node->tn_slp[8], 2) << "two scopes";
  // Scope names lie in 32-byte slots from offset 9, so the second starts at 41.
  EXPECT_EQ(text_at(node->tn_slp + 9 + 32, 32), "BRANCH");
  b = ask(0xFC02, 388);
  ASSERT_EQ(vga_process_query_mistra_appcip_defaults(node, b.data()), 1);
  ASSERT_NE(node->mistra_defaults, nullptr);
  // Written as the port's offset in the answer, 292, less the 44 bytes before the part that is
  // stored.
  EXPECT_EQ(get16(node->mistra_defaults, 292 - 44), 397) << "port";
  // This answer comes back through a buffer, so it needs a Page instead of ask; one page is read
  // and no key is set.
  Page ssl(0xF09B, 40, 2048, 0x10);
  send(t, ssl.b());
  ASSERT_EQ(ssl.rc(), 0);
  ASSERT_EQ(vga_process_query_tn_ssl_ldap(node, ssl.b()), 1);
  EXPECT_EQ(text_at(node->tn_ssl_ldap + 4, 256), "ldap.example.com");
  EXPECT_EQ(get16(node->tn_ssl_ldap, 260), 389);
  // The five trace queries share one block size but each has its own loader. An opcode added here
  // needs its own case, or it falls to the default and the SLP loader.
  for (NB_USHORT op : {0xF02D, 0xF071, 0xF0A1, 0xF094, 0xF0E3}) {
    std::vector<unsigned char> trace = ask(op, 156);
    NB_USHORT rc = 0;
    switch (op) {
      case 0xF02D: rc = vga_process_query_trace_type(node, trace.data()); break;
      case 0xF071: rc = vga_process_query_cs_trace(node, trace.data()); break;
      case 0xF0A1: rc = vga_process_query_back_cs_trace(node, trace.data()); break;
      case 0xF094: rc = vga_process_query_tns_trace(node, trace.data()); break;
      default: rc = vga_process_query_tn3270_slp_trace(node, trace.data()); break;
    }
    EXPECT_EQ(rc, 1) << std::hex << op;
  }
  EXPECT_TRUE(take_records().empty());
}

TEST_F(LoadSvcSample, ANodeWithoutExpressLogonHasItDisabled) {
  VGA_NODE *node = add_node("branch");
  const NB_ULONG t = connect_node("branch");
  // Set beforehand so that the zero expected below can come only from the loader.
  node->tn_express_logon[270] = 1;
  std::vector<unsigned char> b(304, 0);
  put16(b.data(), 0, 0xF08F);
  send(t, b.data());
  // The query is refused, yet the block still goes to the loader, which has to take this code as
  // express logon being off: it returns 1, clears the flag and leaves the exit code at 0.
  EXPECT_EQ(get16(b.data(), 4), 0x0200);
  EXPECT_EQ(vga_process_query_tn_exl(node, b.data()), 1);
  EXPECT_EQ(node->tn_express_logon[270], 0);
  EXPECT_EQ(get16(node->tn_express_logon, 268), 8990);
  EXPECT_EQ(gvga_exit_code, 0);
  EXPECT_TRUE(take_records().empty());
}

// ---------------------------------------------------------------- two-level lists at small buffers
TEST_F(LoadSvcSample, AccessListsReadThroughSmallPagesKeepEveryUser) {
  VGA_NODE *node = add_node("central");
  const NB_ULONG t = connect_node("central");
  // 120 bytes: a list (92) and two users (12 each), or ten continuing users.
  for (std::size_t buf_size : {120, 104, 2048}) {
    SCOPED_TRACE(buf_size);
    VGA_ACCESS_LIST *list = nullptr;
    VGA_SECURITY_USER *user = nullptr;
    const int pages = read_all(
        t, 0xF0D4, 80, buf_size, 0x10, 0x08,
        [&](unsigned char *b) {
          std::memcpy(b + 38, list->name, 14);
          // With a user in the key the next page resumes inside the list; without one the field
          // stays zero. The list name takes 38 to 51, so the user follows at 52.
          if (user) std::memcpy(b + 52, user->vcb + 2, 10);
        },
        [&](void *v) {
          EXPECT_EQ(vga_process_query_security_access_list(node, v, &list, &user), 1);
          // A 1 at offset 72 says the last list's users go on in the next page, and read_all then
          // asks again even when num has reached total.
          return static_cast<unsigned char *>(v)[72] == 1;
        });
    if (buf_size < 2048) {
      // At 120 bytes ORDERS and its two users take 116, so PAYROLL starts on the second page and
      // its third user needs a third.
      EXPECT_GT(pages, 2);
    }
    std::vector<std::string> got;
    for (VGA_ACCESS_LIST *l : records_of<VGA_ACCESS_LIST>(node->access_list_tree)) {
      std::string line = text_at(reinterpret_cast<const unsigned char *>(l->name), 14) + ":";
      for (VGA_SECURITY_USER *u : records_of<VGA_SECURITY_USER>(l->user_tree)) line += " " + text_at(u->vcb + 2, 10);
      got.push_back(line);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"ORDERS: ORDCLERK SUPERV", "PAYROLL: ALICE AUDITOR PAYUSER"}));
  }
}

TEST_F(LoadSvcSample, TnAccessReadThroughSmallPagesKeepsEveryListedSession) {
  VGA_NODE *node = add_node("central");
  const NB_ULONG t = connect_node("central");
  // 700 bytes: a client (392) and one session (212), or three continuing sessions.
  for (std::size_t buf_size : {700, 604, 4096}) {
    SCOPED_TRACE(buf_size);
    VGA_TN_CLIENT *client = nullptr;
    VGA_TN_SESS *session = nullptr;
    const int pages = read_all(
        t, 0xF092, 320, buf_size, 0x11, 0x09,
        [&](unsigned char *b) {
          // The default flag and the address together identify the client, because the default
          // client is known by its flag and not by an address. The port at 296 then picks the
          // session to resume after.
          std::memcpy(b + 38, client->vcb + 4, 2);
          std::memcpy(b + 40, client->vcb + 6, 256);
          if (session) std::memcpy(b + 296, session->vcb + 50, 2);
        },
        [&](void *v) {
          EXPECT_EQ(vga_process_query_tn_access_def(node, v, &client, &session), 1);
          return static_cast<unsigned char *>(v)[308] == 1;
        });
    if (buf_size < 4096) {
      // Two clients with a session each do not fit in 700 bytes, so three clients take three
      // pages, and the second session of branch.example.com (392 + 2 x 212 = 816) needs a fourth.
      EXPECT_GT(pages, 3);
    }
    std::vector<std::string> got;
    for (VGA_TN_CLIENT *c : records_of<VGA_TN_CLIENT>(node->tn_client_tree)) {
      std::string line = (get16(c->vcb, 4) ? std::string("default") : text_at(c->vcb + 6, 256)) + ":";
      for (VGA_TN_SESS *s : records_of<VGA_TN_SESS>(c->sess_tree)) {
        line += " " + std::to_string(get16(s->vcb, 50)) + "=" + local_at(s->vcb + 52, 8);
      }
      // The count at 324 must cover all the client's sessions, not just those of the last page:
      // branch.example.com shows 2 although the small buffers deliver its sessions on separate
      // pages.
      line += " (" + std::to_string(get32(c->vcb, 324)) + ")";
      got.push_back(line);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"default: 23=DISPLAYS (1)", "10.1.20.0: 23=HDSP0003 (1)",
                                             "branch.example.com: 23=DISPLAYS 992=HDSP0004 (2)"}));
  }
}
