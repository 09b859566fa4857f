// The loaders of services, security, the TN3270 server and node settings:
// answers built byte by byte at the offsets of their queries (never through
// the program's layout definitions), fed to the loaders, and the store and
// the node record read back.
#include "tests/unit/store_test.h"

#include <cctype>
#include <functional>
#include <memory>

#include "nof/vganap.h"
#include "vga/verbs/vganofbds.h"

#include "nof/vgavcbqs.h"

// The TP load-information entry's fixed part, as the loader reads it.
static_assert(VGA_TP_LOAD_INFO_ENTRY::fixed_size == VGA_TP_LOAD_INFO_FIXED_SIZE, "TP load-information fixed part");

namespace {

NB_USHORT get16(const unsigned char *p, std::size_t off) { return static_cast<NB_USHORT>(p[off] | (p[off + 1] << 8)); }
NB_ULONG get32(const unsigned char *p, std::size_t off) {
  return static_cast<NB_ULONG>(p[off] | (p[off + 1] << 8) | (p[off + 2] << 16) | (static_cast<NB_ULONG>(p[off + 3]) << 24));
}

// An answer: the verb block and, for a list, its buffer (allocated at its
// exact size when the block is handed out, so that a read past it is caught).
struct Answer {
  Entry block;
  std::vector<unsigned char> bytes;
  std::unique_ptr<unsigned char[]> buf;
  Answer(std::size_t size, NB_USHORT opcode, NB_USHORT primary = 0, NB_ULONG secondary = 0) : block(size, false) {
    block.u16(0, opcode).u16(4, primary).u32(8, secondary);
  }
  Answer &add(const Entry &e) {
    bytes.insert(bytes.end(), e.b.begin(), e.b.end());
    return *this;
  }
  // Bytes after the entries that num_entries counts (a buffer is larger than
  // what an answer fills, and may hold what an earlier answer left there).
  Answer &stale(const Entry &e) { return add(e); }
  // num_entries at 32 and total_num_entries at 34.
  Answer &count(unsigned num, unsigned total) {
    block.u16(32, num).u16(34, total);
    return *this;
  }
  // The block, with the buffer's place and size at 16 and 24 for a list query.
  void *vcb() {
    const VGA_OPCODE_INFO *info = vga_opcode_info(get16(block.data(), 0));
    if (info == nullptr || info->kind != VGA_VERB_QUERY_LIST) return block.data();
    buf.reset(bytes.empty() ? nullptr : new unsigned char[bytes.size()]);
    if (buf) std::memcpy(buf.get(), bytes.data(), bytes.size());
    unsigned char *p = buf.get();
    std::memcpy(block.data() + 16, &p, sizeof p);
    block.u32(24, static_cast<std::uint32_t>(bytes.size()));
    return block.data();
  }
};

// ---------------------------------------------------------------- entries at their offsets
Entry tp_def_entry(const char *name, unsigned mark = 0) {
  Entry e(258);
  e.ebc(2, name, 64).asc(66, "a TP", 32, 0).asc(98, "LIST1", 14).u8(114, 1).u8(200, mark);
  return e;
}

Entry tp_load_entry(const char *name, const char *alias, const char *path, unsigned mark = 0) {
  const std::size_t ltv = 3 + std::strlen(path);
  const std::size_t padded = (ltv + 3) / 4 * 4;
  Entry e(260 + padded);
  e.ebc(2, name, 64).asc(66, alias, 8).u8(256, 2).u16(258, static_cast<unsigned>(ltv)).u8(120, mark);
  // One LTV entry: its big-endian length, its type (1, the path) and the text.
  e.u8(260, static_cast<unsigned>(ltv >> 8)).u8(261, static_cast<unsigned>(ltv & 0xFF)).u8(262, 1);
  for (std::size_t i = 0; path[i]; ++i) e.u8(263 + i, static_cast<unsigned char>(path[i]));
  return e;
}

Entry userid_entry(const char *user_id, const char *password_hex, unsigned mark = 0) {
  Entry e(174);
  e.ebc(2, user_id, 10).asc(12, "a user", 32, 0).u16(60, 2).asc(74, "PROF1", 10).asc(84, "PROF2", 10).u8(150, mark);
  std::vector<unsigned char> pw = hex_bytes(password_hex);
  for (std::size_t i = 0; i < pw.size() && i < 10; ++i) e.u8(64 + i, pw[i]);
  return e;
}

Entry lu_lu_password_entry(const char *lu, const char *partner, const char *password_hex, unsigned mark = 0) {
  Entry e(86);
  e.ebc(2, lu, 8).ebc(10, partner, 17).asc(27, "a key", 32, 0).u8(84, mark);
  std::vector<unsigned char> pw = hex_bytes(password_hex);
  for (std::size_t i = 0; i < pw.size() && i < 8; ++i) e.u8(75 + i, pw[i]);
  return e;
}

Entry access_list_entry(const char *name, std::uint32_t users) {
  Entry e(92);
  e.asc(2, name, 14).u32(20, users).asc(24, "a list", 32, 0).u32(72, users);
  return e;
}

Entry security_user_entry(const char *name) {
  Entry e(12);
  e.asc(2, name, 10);
  return e;
}

// A client entry: its own length at 2, its overlay size at 0 spanning the
// sessions that follow it in the page (as the node software writes it).
Entry tn_client_entry(const char *address, std::uint32_t sessions, unsigned following = 0, unsigned is_default = 0) {
  Entry e(392);
  e.u16(0, 392 + following * 212).u16(2, 392).u16(4, is_default).u32(324, sessions);
  if (address) e.asc(6, address, 256, 0);
  e.u8(300, 0x5A);
  return e;
}

Entry tn_sess_entry(unsigned port, const char *lu, unsigned hidden = 0) {
  Entry e(212);
  e.asc(2, "a session", 32, 0).ebc(36, "PRT1", 8).u16(50, port).ebc(52, lu, 8).u8(60, 2).u8(144, hidden);
  return e;
}

Entry tn_assoc_entry(const char *display, const char *printer, unsigned mark = 0) {
  Entry e(76);
  e.ebc(4, display, 8).asc(12, "an association", 32, 0).ebc(60, printer, 8).u8(70, mark);
  return e;
}

Entry tn_redirect_entry(const char *address, unsigned port, unsigned not_redirector = 0, unsigned mark = 0) {
  Entry e(864);
  e.u16(4, 0).u8(6, 0).asc(7, address, 256, 0).u16(264, port).u8(266, not_redirector);
  e.asc(346, "a redirection", 32, 0).asc(398, "host.example", 256, 0).u16(654, 23).u8(700, mark);
  return e;
}

Entry mistra_entry(std::uint32_t number, const char *local, const char *partner, unsigned mark = 0) {
  Entry e(124);
  e.u32(4, number).ebc(9, local, 17).ebc(26, partner, 17).u8(100, mark);
  return e;
}

std::string exception_args(const std::vector<NbaRecord> &records, NB_ULONG code) {
  for (const NbaRecord &r : records) {
    if (r.kind == NbaRecordKind::exception && r.code == code) return r.args;
  }
  return "(none)";
}

// The bytes of a node record, to show that a loader left it untouched.
std::string snapshot(const VGA_NODE *node) { return bytes_at(reinterpret_cast<const unsigned char *>(node), sizeof *node); }

}  // namespace

class LoadSvcTest : public StoreTest {
 protected:
  VGA_NODE *node = nullptr;
  VGA_LU62 *lu = nullptr;
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StoreTest::SetUp());
    node = add_node("n1");
    lu = add_lu62(node, "LUA", "LUA");
  }
  // The failure paths set the fatal exit state on purpose; the fixture's end
  // check wants it clear.
  void clear_exit() { vga_set_exit(0, 0, "", 0); }
};

// ================================================================ simple lists
namespace {
// One kind of simple list: its query, its entries (key i, a mark byte that
// a second answer changes) and how many bytes of them a record keeps; load
// returns the loader's result and the kept copy of the last record.
struct SimpleKind {
  const char *name;
  NB_USHORT opcode;
  std::size_t block_size;
  std::function<Entry(int key, unsigned mark)> entry;
  std::function<NB_USHORT(VGA_NODE *, VGA_LU62 *, void *, const unsigned char **)> load;
  std::function<std::size_t(VGA_NODE *)> count;
};

template <class R>
const unsigned char *kept_of(R *r) {
  return r ? r->vcb : nullptr;
}

const char *const kKeys[] = {"TPONE", "TPTWO", "TPTHREE"};
const char *const kAddr[] = {"10.0.0.1", "10.0.0.2", "10.0.0.3"};

std::vector<SimpleKind> simple_kinds() {
  return {
      {"TP definitions", 0x2116, 104, [](int i, unsigned m) { return tp_def_entry(kKeys[i], m); },
       [](VGA_NODE *n, VGA_LU62 *, void *vcb, const unsigned char **kept) {
         VGA_TP_DEF *last = nullptr;
         NB_USHORT rc = vga_process_query_tp_def(n, vcb, &last);
         *kept = kept_of(last);
         return rc;
       },
       [](VGA_NODE *n) { return count_of(n->tp_def_tree); }},
      {"TN3270 associations", 0xF097, 48, [](int i, unsigned m) { return tn_assoc_entry(kKeys[i] + 2, "PRT", m); },
       [](VGA_NODE *n, VGA_LU62 *, void *vcb, const unsigned char **kept) {
         VGA_TN_ASSOC *last = nullptr;
         NB_USHORT rc = vga_process_query_tn_assoc(n, vcb, &last);
         *kept = kept_of(last);
         return rc;
       },
       [](VGA_NODE *n) { return count_of(n->tn_assoc_tree); }},
      {"Mistra sessions", 0xFC10, 192,
       [](int i, unsigned m) { return mistra_entry(static_cast<std::uint32_t>(i + 1), "NETA.LUA", "NETA.PEER", m); },
       [](VGA_NODE *n, VGA_LU62 *, void *vcb, const unsigned char **kept) {
         VGA_MISTRA_APPCIP_SESS *last = nullptr;
         NB_USHORT rc = vga_process_query_mistra_appcip_sess(n, vcb, &last);
         *kept = kept_of(last);
         return rc;
       },
       [](VGA_NODE *n) { return count_of(n->mistra_sess_tree); }},
      {"user IDs", 0x212B, 48, [](int i, unsigned m) { return userid_entry(kKeys[i], "d7c1e2e2", m); },
       [](VGA_NODE *n, VGA_LU62 *, void *vcb, const unsigned char **kept) {
         VGA_CLSEC_DEF *last = nullptr;
         NB_USHORT rc = vga_process_query_userid_password(n, vcb, &last);
         *kept = kept_of(last);
         return rc;
       },
       [](VGA_NODE *n) { return count_of(n->clsec_tree); }},
      {"LU-LU passwords", 0x212A, 80,
       [](int i, unsigned m) {
         std::string partner = std::string("NETA.") + kKeys[i];
         return lu_lu_password_entry("LUA", partner.c_str(), "0123456789abcdef", m);
       },
       [](VGA_NODE *, VGA_LU62 *lu, void *vcb, const unsigned char **kept) {
         VGA_SLSEC_DEF *last = nullptr;
         NB_USHORT rc = vga_process_query_lu_lu_password(lu, vcb, &last);
         *kept = kept_of(last);
         return rc;
       },
       [](VGA_NODE *n) { return count_of(n->slsec_tree); }},
      {"TN redirector", 0xF09E, 384, [](int i, unsigned m) { return tn_redirect_entry(kAddr[i], 23, 0, m); },
       [](VGA_NODE *n, VGA_LU62 *, void *vcb, const unsigned char **kept) {
         VGA_TN_REDIRECT *last = nullptr;
         NB_USHORT rc = vga_process_query_tn_redirect_def(n, vcb, &last);
         *kept = kept_of(last);
         return rc;
       },
       [](VGA_NODE *n) { return count_of(n->tn_redirect_tree); }},
      {"TP load information", 0xF0D7, 112,
       [](int i, unsigned m) { return tp_load_entry(kKeys[i], "", "/opt/bin/tp", m); },
       [](VGA_NODE *n, VGA_LU62 *, void *vcb, const unsigned char **kept) {
         VGA_TP_LOAD_INFO *last = nullptr;
         NB_USHORT rc = vga_process_query_tp_load_info(n, vcb, &last);
         *kept = kept_of(last);
         return rc;
       },
       [](VGA_NODE *n) { return count_of(n->tp_load_tree); }},
  };
}
}  // namespace

TEST_F(LoadSvcTest, SimpleListsKeepEveryEntryAndHandBackTheLast) {
  for (const SimpleKind &k : simple_kinds()) {
    SCOPED_TRACE(k.name);
    Entry e0 = k.entry(0, 1), e1 = k.entry(1, 1);
    Answer a(k.block_size, k.opcode);
    a.add(e0).add(e1).count(2, 2);
    const unsigned char *kept = nullptr;
    ASSERT_EQ(k.load(node, lu, a.vcb(), &kept), 1);
    EXPECT_EQ(k.count(node), 2u);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(bytes_at(kept, e1.b.size()), bytes_at(e1.data(), e1.b.size())) << "the last record keeps the last entry";
    // The next page refreshes a record already known and adds a new one.
    Entry again = k.entry(1, 2), e2 = k.entry(2, 1);
    Answer b(k.block_size, k.opcode);
    b.add(again).add(e2).count(2, 2);
    ASSERT_EQ(k.load(node, lu, b.vcb(), &kept), 1);
    EXPECT_EQ(k.count(node), 3u);
    EXPECT_EQ(bytes_at(kept, e2.b.size()), bytes_at(e2.data(), e2.b.size()));
    // An empty answer: no last record.
    Answer empty(k.block_size, k.opcode);
    kept = U("x");
    ASSERT_EQ(k.load(node, lu, empty.vcb(), &kept), 1);
    EXPECT_EQ(kept, nullptr);
    EXPECT_EQ(gvga_exit_code, 0);
  }
  EXPECT_TRUE(take_records().empty());
}

TEST_F(LoadSvcTest, AnEntryShorterThanItsKeptPartIsReadAsZeroFilled) {
  // Each entry is cut to 16 bytes: the loader must not read past it (the
  // buffer ends there), and the record keeps zeros beyond it.
  for (const SimpleKind &k : simple_kinds()) {
    if (k.opcode == 0xF0D7) continue;  // TP load information is never padded (next test)
    SCOPED_TRACE(k.name);
    Entry full = k.entry(0, 7);
    Entry cut(16);
    std::memcpy(cut.data() + 2, full.data() + 2, 14);
    Answer a(k.block_size, k.opcode);
    a.add(cut).count(1, 1);
    const unsigned char *kept = nullptr;
    ASSERT_EQ(k.load(node, lu, a.vcb(), &kept), 1);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(bytes_at(kept, 16), bytes_at(cut.data(), 16));
    EXPECT_EQ(bytes_at(kept + 16, full.b.size() - 16), std::string(full.b.size() - 16, '\0'));
  }
}

TEST_F(LoadSvcTest, TpLoadInformationKeepsItsLtvDataAndRefusesEntriesTooShortForIt) {
  Entry good = tp_load_entry("PAYX", "LUA", "/opt/apps/bin/payx");
  Entry short_ltv = tp_load_entry("SHORT", "", "/bin/x");
  short_ltv.u16(258, 40);  // announces more LTV data than the entry holds
  Entry tiny(200);         // shorter than the fixed part
  Answer a(112, 0xF0D7);
  a.add(good).add(tiny).add(short_ltv).count(3, 3);
  VGA_TP_LOAD_INFO *last = reinterpret_cast<VGA_TP_LOAD_INFO *>(1);
  ASSERT_EQ(vga_process_query_tp_load_info(node, a.vcb(), &last), 1);
  EXPECT_EQ(last, nullptr) << "the last entry was not loaded";
  std::vector<VGA_TP_LOAD_INFO *> all = records_of<VGA_TP_LOAD_INFO>(node->tp_load_tree);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0]->vcb_size, good.b.size());
  EXPECT_EQ(bytes_at(all[0]->vcb, good.b.size()), bytes_at(good.data(), good.b.size()));
  EXPECT_EQ(bytes_at(all[0]->vcb + 263, 18), "/opt/apps/bin/payx");
  EXPECT_EQ(gvga_exit_code, 0) << "a malformed entry is not a fatal condition";
  std::vector<std::string> asserts = assertion_texts(take_records());
  EXPECT_EQ(asserts, std::vector<std::string>(2, "vcb->overlay_size >= sizeof(TP_LOAD_INFO) + vcb->def_data.ltv_length"));
}

TEST_F(LoadSvcTest, TheTpLoadInformationLoaderFillsTheNodeItIsGiven) {
  VGA_NODE *other = add_node("n2");
  Answer a(112, 0xF0D7);
  a.add(tp_load_entry("ORDERTP", "", "/opt/apps/bin/ordertp")).add(tp_load_entry("ORDERTP", "LUA", "/bin/o"));
  a.count(2, 2);
  VGA_TP_LOAD_INFO *last = nullptr;
  ASSERT_EQ(vga_process_query_tp_load_info(other, a.vcb(), &last), 1);
  EXPECT_EQ(count_of(node->tp_load_tree), 0u);
  std::vector<VGA_TP_LOAD_INFO *> all = records_of<VGA_TP_LOAD_INFO>(other->tp_load_tree);
  ASSERT_EQ(all.size(), 2u);
  // Ordered by TP name, then by the LU alias: blanks (any LU) first.
  EXPECT_EQ(bytes_at(all[0]->vcb + 66, 8), A("", 8));
  EXPECT_EQ(bytes_at(all[1]->vcb + 66, 8), A("LUA", 8));
  EXPECT_EQ(last, all[1]);
  for (VGA_TP_LOAD_INFO *t : all) EXPECT_EQ(t->parent, other);
  EXPECT_GT(other->tp_name_width, 0);
}

TEST_F(LoadSvcTest, RedirectorEntriesThatAreNotRedirectionsAreSkipped) {
  Answer a(384, 0xF09E);
  a.add(tn_redirect_entry("10.0.0.1", 23)).add(tn_redirect_entry("10.0.0.2", 23, 1)).count(2, 2);
  VGA_TN_REDIRECT *last = nullptr;
  ASSERT_EQ(vga_process_query_tn_redirect_def(node, a.vcb(), &last), 1);
  ASSERT_EQ(count_of(node->tn_redirect_tree), 1u);
  ASSERT_NE(last, nullptr) << "the last record is the last one loaded";
  EXPECT_EQ(bytes_at(last->vcb + 7, 8), std::string("10.0.0.1", 8));
}

TEST_F(LoadSvcTest, TheLastRecordPlaceOfUserIdsAndLuLuPasswordsMayBeAbsent) {
  Answer a(48, 0x212B);
  a.add(userid_entry("ALICE", "c1c2")).count(1, 1);
  EXPECT_EQ(vga_process_query_userid_password(node, a.vcb(), nullptr), 1);
  Answer b(80, 0x212A);
  b.add(lu_lu_password_entry("LUA", "NETA.PEER", "0102")).count(1, 1);
  EXPECT_EQ(vga_process_query_lu_lu_password(lu, b.vcb(), nullptr), 1);
  EXPECT_EQ(count_of(node->clsec_tree), 1u);
  ASSERT_EQ(count_of(node->slsec_tree), 1u);
  VGA_SLSEC_DEF *s = records_of<VGA_SLSEC_DEF>(node->slsec_tree)[0];
  EXPECT_EQ(s->parent, lu) << "an LU-LU password belongs to its LU but is filed in the node";
}

TEST_F(LoadSvcTest, AnAnswerWithNoEntriesIsNeverRead) {
  // num_entries 0 with a buffer full of what looks like entries.
  Answer a(80, 0xF0D4);
  a.add(access_list_entry("GHOST", 1)).add(security_user_entry("NOBODY")).count(0, 0);
  a.block.u32(64, 1);  // even a continuation count is not acted on
  VGA_ACCESS_LIST *list = reinterpret_cast<VGA_ACCESS_LIST *>(1);
  VGA_SECURITY_USER *user = reinterpret_cast<VGA_SECURITY_USER *>(1);
  ASSERT_EQ(vga_process_query_security_access_list(node, a.vcb(), &list, &user), 1);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(user, nullptr);
  EXPECT_EQ(count_of(node->access_list_tree), 0u);
  EXPECT_TRUE(take_records().empty());
}

TEST_F(LoadSvcTest, AnEmptyAnswerIsAllowedOnlyForMistraSessions) {
  Answer a(192, 0xFC10, 0x1B00);
  a.count(0, 0);
  VGA_MISTRA_APPCIP_SESS *sentinel = reinterpret_cast<VGA_MISTRA_APPCIP_SESS *>(8);
  VGA_MISTRA_APPCIP_SESS *last = sentinel;
  EXPECT_EQ(vga_process_query_mistra_appcip_sess(node, a.vcb(), &last), 1);
  EXPECT_EQ(last, sentinel) << "an empty answer leaves the last record untouched";
  EXPECT_EQ(gvga_exit_code, 0);
  EXPECT_TRUE(take_records().empty());
  Answer b(104, 0x2116, 0x1B00);
  VGA_TP_DEF *tp = nullptr;
  EXPECT_EQ(vga_process_query_tp_def(node, b.vcb(), &tp), 0);
  EXPECT_EQ(gvga_exit_code, 164);
  EXPECT_EQ(exceptions_of(take_records()), std::vector<std::string>{"40020002/22"});
  clear_exit();
}

// ================================================================ failures
namespace {
struct FailureCase {
  const char *name;
  NB_USHORT opcode;
  std::size_t block_size;
  NB_ULONG site;
  std::function<NB_USHORT(VGA_NODE *, VGA_LU62 *, void *)> load;
};

std::vector<FailureCase> failure_cases() {
  return {
      {"TP definitions", 0x2116, 104, 22, [](VGA_NODE *n, VGA_LU62 *, void *v) {
         VGA_TP_DEF *l = nullptr;
         return vga_process_query_tp_def(n, v, &l);
       }},
      {"TP load information", 0xF0D7, 112, 57, [](VGA_NODE *n, VGA_LU62 *, void *v) {
         VGA_TP_LOAD_INFO *l = nullptr;
         return vga_process_query_tp_load_info(n, v, &l);
       }},
      {"TN3270 associations", 0xF097, 48, 45, [](VGA_NODE *n, VGA_LU62 *, void *v) {
         VGA_TN_ASSOC *l = nullptr;
         return vga_process_query_tn_assoc(n, v, &l);
       }},
      {"Mistra sessions", 0xFC10, 192, 55, [](VGA_NODE *n, VGA_LU62 *, void *v) {
         VGA_MISTRA_APPCIP_SESS *l = nullptr;
         return vga_process_query_mistra_appcip_sess(n, v, &l);
       }},
      {"user IDs", 0x212B, 48, 37, [](VGA_NODE *n, VGA_LU62 *, void *v) {
         return vga_process_query_userid_password(n, v, nullptr);
       }},
      {"LU-LU passwords", 0x212A, 80, 38, [](VGA_NODE *, VGA_LU62 *lu, void *v) {
         return vga_process_query_lu_lu_password(lu, v, nullptr);
       }},
      {"TN redirector", 0xF09E, 384, 66, [](VGA_NODE *n, VGA_LU62 *, void *v) {
         VGA_TN_REDIRECT *l = nullptr;
         return vga_process_query_tn_redirect_def(n, v, &l);
       }},
      {"security access lists", 0xF0D4, 80, 56, [](VGA_NODE *n, VGA_LU62 *, void *v) {
         VGA_ACCESS_LIST *l = nullptr;
         VGA_SECURITY_USER *u = nullptr;
         return vga_process_query_security_access_list(n, v, &l, &u);
       }},
      {"TN3270 access", 0xF092, 320, 23, [](VGA_NODE *n, VGA_LU62 *, void *v) {
         VGA_TN_CLIENT *c = nullptr;
         VGA_TN_SESS *s = nullptr;
         return vga_process_query_tn_access_def(n, v, &c, &s);
       }},
      {"node defaults", 0x2132, 316, 36, [](VGA_NODE *n, VGA_LU62 *, void *v) { return vga_process_query_defaults(n, v); }},
      {"node limits", 0xF00B, 288, 39,
       [](VGA_NODE *n, VGA_LU62 *, void *v) { return vga_process_query_node_limits(n, v); }},
      {"express logon", 0xF08F, 304, 59, [](VGA_NODE *n, VGA_LU62 *, void *v) { return vga_process_query_tn_exl(n, v); }},
      {"SLP", 0xF0E1, 440, 58, [](VGA_NODE *n, VGA_LU62 *, void *v) { return vga_process_query_tn_slp(n, v); }},
      {"SSL and LDAP", 0xF09B, 40, 58,
       [](VGA_NODE *n, VGA_LU62 *, void *v) { return vga_process_query_tn_ssl_ldap(n, v); }},
      {"TN3270 defaults", 0xF099, 52, 46,
       [](VGA_NODE *n, VGA_LU62 *, void *v) { return vga_process_query_tn_defaults(n, v); }},
      {"TN3270 SLP trace", 0xF0E3, 20, 49,
       [](VGA_NODE *n, VGA_LU62 *, void *v) { return vga_process_query_tn3270_slp_trace(n, v); }},
      {"TN server trace", 0xF094, 20, 49, [](VGA_NODE *n, VGA_LU62 *, void *v) { return vga_process_query_tns_trace(n, v); }},
      {"back-level CS trace", 0xF0A1, 24, 42,
       [](VGA_NODE *n, VGA_LU62 *, void *v) { return vga_process_query_back_cs_trace(n, v); }},
      {"CS trace", 0xF071, 156, 35, [](VGA_NODE *n, VGA_LU62 *, void *v) { return vga_process_query_cs_trace(n, v); }},
      {"trace type", 0xF02D, 28, 50, [](VGA_NODE *n, VGA_LU62 *, void *v) { return vga_process_query_trace_type(n, v); }},
  };
}
}  // namespace

TEST_F(LoadSvcTest, AFailedAnswerEndsTheBuildWithCode164AndTheOpcode) {
  for (const FailureCase &c : failure_cases()) {
    SCOPED_TRACE(c.name);
    // A failure answer may still hold bytes in its block and buffer: none is
    // taken.
    Answer a(c.block_size, c.opcode, 0x0200, 0x1234);
    for (std::size_t i = 12; i < c.block_size; ++i) a.block.b[i] = static_cast<unsigned char>(0x31 + i % 7);
    if (c.block_size >= 40) a.block.b[36] = 0x10;
    const std::string before = snapshot(node);
    EXPECT_EQ(c.load(node, lu, a.vcb()), 0);
    EXPECT_EQ(snapshot(node), before) << "the node and its trees are untouched";
    EXPECT_EQ(gvga_exit_code, 164);
    EXPECT_EQ(gvga_exit_subcode, c.opcode);
    std::vector<NbaRecord> records = take_records();
    char site[32];
    std::snprintf(site, sizeof site, "40020002/%u", static_cast<unsigned>(c.site));
    EXPECT_EQ(exceptions_of(records), std::vector<std::string>{site});
    char args[64];
    std::snprintf(args, sizeof args, "0x%4.4x | 0x0200 | 0x00001234", c.opcode);
    EXPECT_EQ(exception_args(records, 0x40020002), args);
    clear_exit();
  }
}

TEST_F(LoadSvcTest, AFailureWhileExceptionsAreSuppressedStillEndsTheBuild) {
  nba_test_set_ptrc_byte16(1);
  Answer a(80, 0xF0D4, 0x0100, 0x99);
  VGA_ACCESS_LIST *l = nullptr;
  VGA_SECURITY_USER *u = nullptr;
  EXPECT_EQ(vga_process_query_security_access_list(node, a.vcb(), &l, &u), 0);
  EXPECT_EQ(gvga_exit_code, 164);
  EXPECT_EQ(gvga_exit_subcode, 0xF0D4u);
  EXPECT_TRUE(take_records().empty());
  clear_exit();
}

TEST_F(LoadSvcTest, AnAnswerToAnotherQueryIsReportedAndStillLoaded) {
  Answer a(48, 0x2102);  // not the TP definition query
  a.add(tp_def_entry("TPX")).count(1, 1);
  VGA_TP_DEF *last = nullptr;
  EXPECT_EQ(vga_process_query_tp_def(node, a.vcb(), &last), 1);
  EXPECT_NE(last, nullptr);
  EXPECT_EQ(assertion_texts(take_records()), std::vector<std::string>{"vcb->opcode == NAP_QUERY_TP_DEFINITION"});
}

// ================================================================ security access lists
namespace {
std::vector<std::string> users_of(VGA_ACCESS_LIST *list) {
  std::vector<std::string> out;
  for (VGA_SECURITY_USER *u : records_of<VGA_SECURITY_USER>(list->user_tree)) {
    std::string name = bytes_at(u->vcb + 2, 10);
    out.push_back(name.substr(0, name.find_last_not_of(' ') + 1));
  }
  return out;
}
VGA_ACCESS_LIST *access_list(VGA_NODE *node, const char *name) {
  std::string key = A(name, 14);
  return static_cast<VGA_ACCESS_LIST *>(ntl_avl_find(&node->access_list_tree, key.data()));
}
// The page after one that ended inside the users of `list`: the block names
// it at 38 and its last user at 52, and counts its users at the start.
Answer continued_access_page(const char *list, const char *last_user, std::uint32_t continuing) {
  Answer a(80, 0xF0D4);
  a.block.asc(38, list, 14).asc(52, last_user, 10).u8(36, 0x08).u32(64, continuing);
  return a;
}
}  // namespace

TEST_F(LoadSvcTest, AccessListsContinueInsideAListsUsersAcrossPages) {
  // Page 1: ADMINS with its 2 users, then STAFF with 2 of its 5 users; the
  // block says that the last list goes on (72 = 1) with 2 users here (68).
  Answer p1(80, 0xF0D4);
  p1.block.u8(36, 0x10).u32(68, 2).u8(72, 1);
  p1.add(access_list_entry("ADMINS", 2)).add(security_user_entry("ROOT")).add(security_user_entry("OPER"));
  p1.add(access_list_entry("STAFF", 5)).add(security_user_entry("ANN")).add(security_user_entry("BOB"));
  p1.stale(security_user_entry("STALE")).count(2, 3);
  VGA_ACCESS_LIST *list = nullptr;
  VGA_SECURITY_USER *user = nullptr;
  ASSERT_EQ(vga_process_query_security_access_list(node, p1.vcb(), &list, &user), 1);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list, access_list(node, "STAFF"));
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(bytes_at(user->vcb + 2, 10), A("BOB", 10));
  EXPECT_EQ(users_of(access_list(node, "ADMINS")), (std::vector<std::string>{"OPER", "ROOT"}));
  EXPECT_EQ(users_of(list), (std::vector<std::string>{"ANN", "BOB"}));

  // Page 2: 3 users of STAFF (num_entries counts it), then GUESTS without
  // users, which is the last list of the node.
  Answer p2 = continued_access_page("STAFF", "BOB", 3);
  p2.add(security_user_entry("CAROL")).add(security_user_entry("DAN")).add(security_user_entry("EVE"));
  p2.add(access_list_entry("GUESTS", 0)).stale(access_list_entry("STALE", 0)).count(2, 2);
  ASSERT_EQ(vga_process_query_security_access_list(node, p2.vcb(), &list, &user), 1);
  EXPECT_EQ(list, access_list(node, "GUESTS"));
  EXPECT_EQ(user, nullptr) << "the last list has no users";
  EXPECT_EQ(users_of(access_list(node, "STAFF")), (std::vector<std::string>{"ANN", "BOB", "CAROL", "DAN", "EVE"}));
  EXPECT_EQ(count_of(node->access_list_tree), 3u);
  EXPECT_TRUE(take_records().empty());
}

TEST_F(LoadSvcTest, APageOfContinuingUsersAloneHandsBackTheirList) {
  Answer p1(80, 0xF0D4);
  p1.block.u32(68, 1).u8(72, 1);
  p1.add(access_list_entry("BIG", 4)).add(security_user_entry("U1")).count(1, 1);
  VGA_ACCESS_LIST *list = nullptr;
  VGA_SECURITY_USER *user = nullptr;
  ASSERT_EQ(vga_process_query_security_access_list(node, p1.vcb(), &list, &user), 1);
  // Page 2 holds nothing but two more users of BIG, and says that they go on.
  Answer p2 = continued_access_page("BIG", "U1", 2);
  p2.block.u32(68, 2).u8(72, 1);
  p2.add(security_user_entry("U2")).add(security_user_entry("U3")).stale(access_list_entry("STALE", 0));
  p2.count(1, 1);
  ASSERT_EQ(vga_process_query_security_access_list(node, p2.vcb(), &list, &user), 1);
  EXPECT_EQ(list, access_list(node, "BIG"));
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(bytes_at(user->vcb + 2, 10), A("U3", 10));
  EXPECT_EQ(users_of(list), (std::vector<std::string>{"U1", "U2", "U3"}));
}

TEST_F(LoadSvcTest, UsersOfAListDeletedBetweenPagesArePassedOver) {
  Answer p1(80, 0xF0D4);
  p1.block.u32(68, 1).u8(72, 1);
  p1.add(access_list_entry("GOING", 3)).add(security_user_entry("G1")).count(1, 2);
  VGA_ACCESS_LIST *list = nullptr;
  VGA_SECURITY_USER *user = nullptr;
  ASSERT_EQ(vga_process_query_security_access_list(node, p1.vcb(), &list, &user), 1);
  // Another administrator deletes the list before the next page arrives.
  vga_delete_vga_access_list(access_list(node, "GOING"), 1);
  Answer p2 = continued_access_page("GOING", "G1", 2);
  p2.add(security_user_entry("G2")).add(security_user_entry("G3"));
  p2.add(access_list_entry("NEXT", 1)).add(security_user_entry("N1")).count(2, 2);
  ASSERT_EQ(vga_process_query_security_access_list(node, p2.vcb(), &list, &user), 1);
  EXPECT_EQ(gvga_exit_code, 0);
  EXPECT_EQ(assertion_texts(take_records()), std::vector<std::string>{"last_acc != NULL"});
  ASSERT_EQ(count_of(node->access_list_tree), 1u);
  EXPECT_EQ(list, access_list(node, "NEXT"));
  EXPECT_EQ(users_of(list), std::vector<std::string>{"N1"}) << "the continuing users went nowhere";
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(bytes_at(user->vcb + 2, 10), A("N1", 10));
}

TEST_F(LoadSvcTest, AUserCountIsBoundedByTheBuffer) {
  Answer a(80, 0xF0D4);
  a.add(access_list_entry("HUGE", 0x7FFFFFFF)).add(security_user_entry("ONE")).add(security_user_entry("TWO"));
  a.count(1, 1);
  VGA_ACCESS_LIST *list = nullptr;
  VGA_SECURITY_USER *user = nullptr;
  ASSERT_EQ(vga_process_query_security_access_list(node, a.vcb(), &list, &user), 1);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(users_of(list), (std::vector<std::string>{"ONE", "TWO"}));
}

// ================================================================ TN3270 access definitions
namespace {
std::vector<unsigned> ports_of(VGA_TN_CLIENT *client) {
  std::vector<unsigned> out;
  for (VGA_TN_SESS *s : records_of<VGA_TN_SESS>(client->sess_tree)) out.push_back(get16(s->vcb, 50));
  return out;
}
VGA_TN_CLIENT *tn_client(VGA_NODE *node, const char *address, unsigned is_default = 0) {
  Entry key = tn_client_entry(address, 0, 0, is_default);
  return static_cast<VGA_TN_CLIENT *>(ntl_avl_find(&node->tn_client_tree, key.data()));
}
// The page after one that ended inside the sessions of a client: the block
// names the client at 38 and 40 and its last session at 296, and counts its
// sessions at the start (300).
Answer continued_access_def_page(const char *address, unsigned last_port, std::uint32_t continuing) {
  Answer a(320, 0xF092);
  a.block.u8(36, 0x09).u16(38, 0).asc(40, address, 256, 0).u16(296, last_port).u32(300, continuing);
  return a;
}
}  // namespace

TEST_F(LoadSvcTest, TnAccessContinuesInsideAClientsSessionsAcrossPages) {
  // Page 1: the default record with one session, then 10.0.0.1 with 2 of
  // its 4 sessions (308 = 1, 304 = 2).  Each client's overlay size spans the
  // sessions after it: the walk must step by the client's own length.
  Answer p1(320, 0xF092);
  p1.block.u8(36, 0x11).u32(304, 2).u8(308, 1);
  p1.add(tn_client_entry("<DEFAULT>", 1, 1, 1)).add(tn_sess_entry(23, "DSP1"));
  p1.add(tn_client_entry("10.0.0.1", 4, 2)).add(tn_sess_entry(23, "DSP2")).add(tn_sess_entry(24, "DSP3"));
  p1.stale(tn_sess_entry(99, "STALE")).count(2, 3);
  VGA_TN_CLIENT *client = nullptr;
  VGA_TN_SESS *session = nullptr;
  ASSERT_EQ(vga_process_query_tn_access_def(node, p1.vcb(), &client, &session), 1);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client, tn_client(node, "10.0.0.1"));
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(get16(session->vcb, 50), 24);
  EXPECT_EQ(bytes_at(session->vcb + 52, 8), E("DSP3", 8));
  ASSERT_NE(tn_client(node, "", 1), nullptr);
  EXPECT_EQ(ports_of(tn_client(node, "", 1)), std::vector<unsigned>{23});

  // Page 2: 2 more sessions of 10.0.0.1, the second of them not listed, then
  // the last client with its one session.
  Answer p2 = continued_access_def_page("10.0.0.1", 24, 2);
  p2.add(tn_sess_entry(25, "DSP4")).add(tn_sess_entry(26, "DSP5", 1));
  p2.add(tn_client_entry("10.0.0.2", 1, 1)).add(tn_sess_entry(992, "DSP6"));
  p2.stale(tn_client_entry("10.9.9.9", 0)).count(2, 2);
  ASSERT_EQ(vga_process_query_tn_access_def(node, p2.vcb(), &client, &session), 1);
  VGA_TN_CLIENT *first = tn_client(node, "10.0.0.1");
  EXPECT_EQ(ports_of(first), (std::vector<unsigned>{23, 24, 25})) << "the session marked at 144 is not loaded";
  EXPECT_EQ(get32(first->vcb, 324), 3u) << "the store counts the sessions it holds";
  EXPECT_EQ(client, tn_client(node, "10.0.0.2"));
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(get16(session->vcb, 50), 992);
  EXPECT_EQ(count_of(node->tn_client_tree), 3u);
  EXPECT_TRUE(take_records().empty());
}

TEST_F(LoadSvcTest, AClientsLastSessionIsTheLastOneLoaded) {
  Answer a(320, 0xF092);
  a.add(tn_client_entry("10.0.0.9", 3, 3)).add(tn_sess_entry(23, "D1")).add(tn_sess_entry(24, "D2"));
  a.add(tn_sess_entry(25, "D3", 1)).count(1, 1);
  VGA_TN_CLIENT *client = nullptr;
  VGA_TN_SESS *session = nullptr;
  ASSERT_EQ(vga_process_query_tn_access_def(node, a.vcb(), &client, &session), 1);
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(get16(session->vcb, 50), 24);
  // A last client whose only session is not listed hands back no session,
  // although the client before it had one.
  Answer b(320, 0xF092);
  b.add(tn_client_entry("10.0.0.7", 1, 1)).add(tn_sess_entry(23, "D5"));
  b.add(tn_client_entry("10.0.0.8", 1, 1)).add(tn_sess_entry(23, "D4", 1)).count(2, 2);
  ASSERT_EQ(vga_process_query_tn_access_def(node, b.vcb(), &client, &session), 1);
  EXPECT_EQ(client, tn_client(node, "10.0.0.8"));
  EXPECT_EQ(session, nullptr);
}

TEST_F(LoadSvcTest, SessionsOfAClientDeletedBetweenPagesArePassedOver) {
  Answer p1(320, 0xF092);
  p1.block.u32(304, 1).u8(308, 1);
  p1.add(tn_client_entry("gone.example", 3, 1)).add(tn_sess_entry(23, "D1")).count(1, 2);
  VGA_TN_CLIENT *client = nullptr;
  VGA_TN_SESS *session = nullptr;
  ASSERT_EQ(vga_process_query_tn_access_def(node, p1.vcb(), &client, &session), 1);
  vga_delete_vga_tn_client(tn_client(node, "gone.example"), 1);
  Answer p2 = continued_access_def_page("gone.example", 23, 2);
  p2.add(tn_sess_entry(24, "D2")).add(tn_sess_entry(25, "D3"));
  p2.add(tn_client_entry("next.example", 1, 1)).add(tn_sess_entry(23, "N1")).count(2, 2);
  ASSERT_EQ(vga_process_query_tn_access_def(node, p2.vcb(), &client, &session), 1);
  EXPECT_EQ(gvga_exit_code, 0);
  std::vector<NbaRecord> records = take_records();
  EXPECT_EQ(exceptions_of(records), std::vector<std::string>{"40020004/22"});
  EXPECT_EQ(exception_args(records, 0x40020004), "0xf092 | gone.example");
  ASSERT_EQ(count_of(node->tn_client_tree), 1u);
  EXPECT_EQ(client, tn_client(node, "next.example"));
  EXPECT_EQ(ports_of(client), std::vector<unsigned>{23}) << "the continuing sessions went nowhere";
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(bytes_at(session->vcb + 52, 8), E("N1", 8));
}

TEST_F(LoadSvcTest, ClientEntriesAndSessionCountsAreBoundedByTheBuffer) {
  VGA_TN_CLIENT *client = nullptr;
  VGA_TN_SESS *session = nullptr;
  // A session count far beyond what the buffer holds: the walk stops at the
  // buffer's end.
  Answer a(320, 0xF092);
  a.add(tn_client_entry("10.0.0.1", 0xFFFFFFF0, 1)).add(tn_sess_entry(23, "D1")).count(1, 1);
  ASSERT_EQ(vga_process_query_tn_access_def(node, a.vcb(), &client, &session), 1);
  ASSERT_NE(tn_client(node, "10.0.0.1"), nullptr);
  EXPECT_EQ(ports_of(tn_client(node, "10.0.0.1")), std::vector<unsigned>{23});
  // A client whose own length runs past the buffer is not read at all.
  Answer b(320, 0xF092);
  Entry broken = tn_client_entry("10.0.0.2", 0);
  broken.u16(2, 4000);
  b.add(broken).count(1, 1);
  ASSERT_EQ(vga_process_query_tn_access_def(node, b.vcb(), &client, &session), 1);
  EXPECT_EQ(client, nullptr);
  EXPECT_EQ(tn_client(node, "10.0.0.2"), nullptr);
  // A client entry cut short of its session count reads the count as 0: the
  // entry after it is taken as the next client, not as its session.
  Answer c(320, 0xF092);
  Entry cut(300);
  cut.u16(2, 300).asc(6, "10.0.0.3", 256, 0);
  c.add(cut).add(tn_client_entry("10.0.0.4", 0)).count(2, 2);
  ASSERT_EQ(vga_process_query_tn_access_def(node, c.vcb(), &client, &session), 1);
  EXPECT_NE(tn_client(node, "10.0.0.3"), nullptr);
  EXPECT_EQ(client, tn_client(node, "10.0.0.4"));
  EXPECT_EQ(gvga_exit_code, 0);
}

// ================================================================ single-block answers
namespace {
struct BlockCase {
  const char *name;
  NB_USHORT opcode;
  std::size_t block_size;
  std::size_t from;  // where the kept bytes begin in the block
  std::size_t length;
  std::function<NB_USHORT(VGA_NODE *, void *)> load;
  std::function<const unsigned char *(VGA_NODE *)> kept;
};

std::vector<BlockCase> block_cases() {
  return {
      {"node defaults", 0x2132, 316, 12, 304, vga_process_query_defaults, [](VGA_NODE *n) { return n->defaults; }},
      {"node limits", 0xF00B, 288, 172, 32, vga_process_query_node_limits, [](VGA_NODE *n) { return n->limits; }},
      {"express logon", 0xF08F, 304, 0, 304, vga_process_query_tn_exl,
       [](VGA_NODE *n) { return n->tn_express_logon; }},
      {"SLP", 0xF0E1, 440, 12, 394, vga_process_query_tn_slp, [](VGA_NODE *n) { return n->tn_slp; }},
      {"TN3270 defaults", 0xF099, 52, 12, 40, vga_process_query_tn_defaults,
       [](VGA_NODE *n) { return n->tn_defaults; }},
      {"Mistra defaults", 0xFC02, 388, 44, 344, vga_process_query_mistra_appcip_defaults,
       [](VGA_NODE *n) { return static_cast<const unsigned char *>(n->mistra_defaults); }},
  };
}
}  // namespace

TEST_F(LoadSvcTest, SingleBlockAnswersLandAtTheirOffsets) {
  for (const BlockCase &c : block_cases()) {
    SCOPED_TRACE(c.name);
    Answer a(c.block_size, c.opcode);
    for (std::size_t i = 12; i < c.block_size; ++i) a.block.b[i] = static_cast<unsigned char>(i * 7 + 1);
    ASSERT_EQ(c.load(node, a.vcb()), 1);
    const unsigned char *kept = c.kept(node);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(bytes_at(kept, c.length), bytes_at(a.block.data() + c.from, c.length));
    // A second answer replaces the first.
    Answer b(c.block_size, c.opcode);
    for (std::size_t i = 12; i < c.block_size; ++i) b.block.b[i] = static_cast<unsigned char>(i * 3 + 2);
    ASSERT_EQ(c.load(node, b.vcb()), 1);
    EXPECT_EQ(bytes_at(c.kept(node), c.length), bytes_at(b.block.data() + c.from, c.length));
  }
  EXPECT_EQ(gvga_exit_code, 0);
  EXPECT_TRUE(take_records().empty());
}

TEST_F(LoadSvcTest, TraceSettingsLandInTheNodesTraceState) {
  struct TraceCase {
    const char *name;
    NB_USHORT opcode;
    std::size_t block_size;
    std::function<NB_USHORT(VGA_NODE *, void *)> load;
    std::function<void(Entry &)> fill;
    std::function<bool(const VGA_NODE_TRACE &)> landed;
  };
  const TraceCase cases[] = {
      {"TN3270 SLP trace", 0xF0E3, 20, vga_process_query_tn3270_slp_trace, [](Entry &b) { b.u16(12, 0x1234); },
       [](const VGA_NODE_TRACE &t) { return t.tn3270_slp_trace == 0x1234; }},
      {"TN server trace", 0xF094, 20, vga_process_query_tns_trace, [](Entry &b) { b.u16(12, 0x0F0E); },
       [](const VGA_NODE_TRACE &t) { return t.tn_server_trace == 0x0F0E; }},
      {"back-level CS trace", 0xF0A1, 24, vga_process_query_back_cs_trace, [](Entry &b) { b.u32(12, 0xA1B2C3D4); },
       [](const VGA_NODE_TRACE &t) { return t.back_cs_trace == 0xA1B2C3D4; }},
      {"CS trace", 0xF071, 156, vga_process_query_cs_trace, [](Entry &b) { b.u16(144, 0x0102).u16(146, 0x0304); },
       [](const VGA_NODE_TRACE &t) { return t.cs_trace_level == 0x0102 && t.cs_trace_value == 0x0304; }},
      {"trace type", 0xF02D, 28, vga_process_query_trace_type,
       [](Entry &b) { b.u32(12, 0x11111111).u32(16, 0x2222).u32(20, 0xDEAD).u32(24, 0x33333333); },
       [](const VGA_NODE_TRACE &t) {
         return t.trace_flags == 0x11111111 && t.truncation_length == 0x2222 && t.trace_flags2 == 0x33333333;
       }},
  };
  for (const TraceCase &c : cases) {
    SCOPED_TRACE(c.name);
    Answer a(c.block_size, c.opcode);
    c.fill(a.block);
    ASSERT_EQ(c.load(node, a.vcb()), 1);
    EXPECT_TRUE(c.landed(node->trace));
  }
  EXPECT_TRUE(take_records().empty());
}

TEST_F(LoadSvcTest, AnEmptyDefaultModeNameIsKeptAsEbcdicBlanks) {
  Answer a(316, 0x2132);
  a.block.u16(70, 45).u8(68, 1);  // the mode name at 60 left zero
  ASSERT_EQ(vga_process_query_defaults(node, a.vcb()), 1);
  EXPECT_EQ(bytes_at(node->defaults + 48, 8), std::string(8, '\x40'));
  EXPECT_EQ(get16(node->defaults, 58), 45);
  EXPECT_EQ(node->defaults[56], 1);
  Answer b(316, 0x2132);
  b.block.ebc(60, "#INTER", 8);
  ASSERT_EQ(vga_process_query_defaults(node, b.vcb()), 1);
  EXPECT_EQ(bytes_at(node->defaults + 48, 8), E("#INTER", 8));
}

TEST_F(LoadSvcTest, SslAndLdapSettingsAreTheBuffersOneEntry) {
  Entry settings(1670);
  for (std::size_t i = 2; i < 1670; ++i) settings.b[i] = static_cast<unsigned char>(i % 251 + 1);
  Answer a(40, 0xF09B);
  a.add(settings).count(1, 1);
  ASSERT_EQ(vga_process_query_tn_ssl_ldap(node, a.vcb()), 1);
  EXPECT_EQ(bytes_at(node->tn_ssl_ldap, 1670), bytes_at(settings.data(), 1670));
  // A shorter entry: what it does not cover is zero, nothing past the buffer is read.
  Entry shorter(300);
  shorter.asc(4, "ldap.example", 256, 0);
  Answer b(40, 0xF09B);
  b.add(shorter).count(1, 1);
  ASSERT_EQ(vga_process_query_tn_ssl_ldap(node, b.vcb()), 1);
  EXPECT_EQ(bytes_at(node->tn_ssl_ldap, 300), bytes_at(shorter.data(), 300));
  EXPECT_EQ(bytes_at(node->tn_ssl_ldap + 300, 1370), std::string(1370, '\0'));
  // No entry: the settings stay as they were.
  Answer c(40, 0xF09B);
  ASSERT_EQ(vga_process_query_tn_ssl_ldap(node, c.vcb()), 1);
  EXPECT_EQ(bytes_at(node->tn_ssl_ldap, 300), bytes_at(shorter.data(), 300));
}

TEST_F(LoadSvcTest, ExpressLogonIsDisabledByEachOfItsThreeAnswers) {
  struct Rc {
    NB_USHORT primary;
    NB_ULONG secondary;
  };
  for (Rc rc : {Rc{0x0200, 0x555A}, Rc{0x0200, 0x72000000}, Rc{0x0610, 0x4711}}) {
    SCOPED_TRACE(rc.secondary);
    // Settings kept from an earlier answer: enabled, with a DCAS server.
    Answer on(304, 0xF08F);
    on.block.asc(12, "dcas.example", 256, 0).u16(268, 7000).u8(270, 1);
    ASSERT_EQ(vga_process_query_tn_exl(node, on.vcb()), 1);
    ASSERT_EQ(node->tn_express_logon[270], 1);
    Answer off(304, 0xF08F, rc.primary, rc.secondary);
    EXPECT_EQ(vga_process_query_tn_exl(node, off.vcb()), 1);
    EXPECT_EQ(node->tn_express_logon[12], 0) << "no DCAS server";
    EXPECT_EQ(get16(node->tn_express_logon, 268), 8990);
    EXPECT_EQ(node->tn_express_logon[270], 0) << "not enabled";
    EXPECT_EQ(gvga_exit_code, 0);
  }
  EXPECT_TRUE(take_records().empty());
  // Any other failure is one.
  Answer other(304, 0xF08F, 0x0200, 0x5549);
  EXPECT_EQ(vga_process_query_tn_exl(node, other.vcb()), 0);
  EXPECT_EQ(gvga_exit_code, 164);
  EXPECT_EQ(exceptions_of(take_records()), std::vector<std::string>{"40020002/59"});
  clear_exit();
}

TEST_F(LoadSvcTest, AnUnreadableConfigurationFileEndsTheBuildWithoutAProblemRecord) {
  // Without a display there is no window to show box 889 over (the program's
  // tests show it); what the store and the exit state record is the same.
  const std::string before = snapshot(node);
  Answer a(288, 0xF00B, 0x0200, 0x5549);
  for (std::size_t i = 172; i < 204; ++i) a.block.b[i] = 0x77;
  EXPECT_EQ(vga_process_query_node_limits(node, a.vcb()), 0);
  EXPECT_EQ(snapshot(node), before) << "the limits are not taken";
  EXPECT_EQ(gvga_exit_code, 164);
  EXPECT_EQ(gvga_exit_subcode, 0xF00Bu);
  EXPECT_TRUE(take_records().empty()) << "no problem-log record";
  clear_exit();
}

TEST_F(LoadSvcTest, MistraDefaultsFailQuietly) {
  Answer a(388, 0xFC02, 0x0200, 0x1111);
  EXPECT_EQ(vga_process_query_mistra_appcip_defaults(node, a.vcb()), 0);
  EXPECT_EQ(node->mistra_defaults, nullptr);
  EXPECT_EQ(gvga_exit_code, 0);
  EXPECT_TRUE(take_records().empty());
}

// ================================================================ passwords
TEST_F(LoadSvcTest, PasswordsAreKeptAsTheEntriesCarryThemAndNeverLogged) {
  // Distinctive password bytes: as they arrive, as local text and in the
  // hexadecimal form a record would print.
  const char *user_pw = "e2c5c3d9c5e3f9f9f1f2";  // "SECRET9912" in EBCDIC
  const char *lu_pw = "5a5b5c5d5e5f6061";
  Answer users(48, 0x212B);
  users.add(userid_entry("ALICE", user_pw)).add(userid_entry("BOB", user_pw));
  Entry cut(70);  // a user ID cut inside its password
  std::memcpy(cut.data() + 2, userid_entry("CAROL", user_pw).data() + 2, 68);
  users.add(cut).count(3, 3);
  ASSERT_EQ(vga_process_query_userid_password(node, users.vcb(), nullptr), 1);
  ASSERT_EQ(vga_process_query_userid_password(node, users.vcb(), nullptr), 1);  // the same again: duplicates
  Answer keys(80, 0x212A);
  keys.add(lu_lu_password_entry("LUA", "NETA.PEER", lu_pw)).count(1, 1);
  ASSERT_EQ(vga_process_query_lu_lu_password(lu, keys.vcb(), nullptr), 1);
  // The same answers as failures, which are recorded.
  users.block.u16(4, 0x0200).u32(8, 0x1234);
  EXPECT_EQ(vga_process_query_userid_password(node, users.vcb(), nullptr), 0);
  keys.block.u16(4, 0x0100).u32(8, 0x5678);
  EXPECT_EQ(vga_process_query_lu_lu_password(lu, keys.vcb(), nullptr), 0);
  clear_exit();

  // The store keeps the passwords as they came.
  std::vector<VGA_CLSEC_DEF *> ids = records_of<VGA_CLSEC_DEF>(node->clsec_tree);
  ASSERT_EQ(ids.size(), 3u);
  std::vector<unsigned char> pw = hex_bytes(user_pw);
  EXPECT_EQ(bytes_at(ids[0]->vcb + 64, 10), bytes_at(pw.data(), 10));
  EXPECT_EQ(get16(ids[0]->vcb, 60), 2) << "a user ID read again replaces its profiles";
  std::vector<VGA_SLSEC_DEF *> lus = records_of<VGA_SLSEC_DEF>(node->slsec_tree);
  ASSERT_EQ(lus.size(), 1u);
  std::vector<unsigned char> key = hex_bytes(lu_pw);
  EXPECT_EQ(bytes_at(lus[0]->vcb + 75, 8), bytes_at(key.data(), 8));

  // No record written holds a password in any form.
  std::vector<NbaRecord> records = take_records();
  EXPECT_EQ(records.size(), 2u) << "the two failures";
  auto forms = [](const char *hex) {
    std::vector<unsigned char> b = hex_bytes(hex);
    std::string raw(b.begin(), b.end());
    std::string local = raw;
    nba_ebcdic_to_local(&local[0], static_cast<NB_USHORT>(local.size()));
    std::string upper_hex(hex), lower_hex(hex);
    for (char &c : upper_hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Four bytes of each are enough to recognise it.
    return std::vector<std::string>{raw.substr(0, 4), local.substr(0, 4), upper_hex.substr(0, 8), lower_hex.substr(0, 8)};
  };
  for (const char *secret : {user_pw, lu_pw}) {
    for (const std::string &form : forms(secret)) {
      for (const NbaRecord &r : records) EXPECT_EQ(r.args.find(form), std::string::npos) << r.args;
    }
  }
}
