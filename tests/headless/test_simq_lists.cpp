// The simulated node software's lists page by page, its two-level lists,
// the build of the sample domain, init and stop node with their copies,
// malformed requests and the check of the domain's files.
#include "tests/headless/simq_test.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "nof/vganap.h"

using namespace simq_test;

namespace {
// ---------------------------------------------------------------- a generated domain
// How many of each kind the generated node holds; every count below follows
// from the generator.
const int N = 40;

std::string fmt(const char *f, int i) {
  char b[64];
  std::snprintf(b, sizeof b, f, i);
  return b;
}

// Writes one round of records per index i. Some records lean on fixed ones: each port sits on D1,
// each link on P000, and partners and passwords belong to LUX. The counts in list_cases() and in
// the two-level test repeat the arithmetic used here, so a changed condition or loop bound must be
// changed there too.
std::string big_node() {
  std::ostringstream o;
  o << "node big\n    configured = yes\n    state = active\n    node_type = network\n"
       "    cp_name = NETX.BIG\n    cp_alias = BIG\n"
       "dlc D1\n    type = ethernet\n    state = active\n"
       "mistra_defaults\n    routing = sna\n"
       "lu62 LUX\n    alias = LUX\n";
  for (int i = 0; i < N; ++i) {
    o << "dlc " << fmt("DL%03d", i) << "\n    type = token_ring\n    state = active\n";
    o << "port " << fmt("P%03d", i) << "\n    dlc = D1\n    state = active\n    mac = 02608C2F1A00\n";
    o << "ls " << fmt("L%03d", i) << "\n    port = P000\n    state = active\n    remote_mac = 02608C2F1B00\n";
    // The remainder of i by 3 picks the kind of link. With N = 40, 14 links (0, 3, ... 39) carry a
    // host PU named LPnnn, 13 links (1, 4, ... 37) a downstream PU named DPnnn, and the other 13
    // have neither. LP000 and DP001, which own the LUs further down, exist because 0 and 1 fall
    // into those groups.
    if (i % 3 == 0) o << "    adjacent_cp_type = host_xid3\n    local_pu = " << fmt("LP%03d", i) << "\n";
    if (i % 3 == 1) o << "    adjacent_cp_type = dspu_xid\n    dspu_services = pu_concentration\n    downstream_pu = "
                      << fmt("DP%03d", i) << "\n";
    o << "internal_pu " << fmt("IP%03d", i) << "\n    dlus = NETX.SSCP\n    state = active\n";
    o << "cn " << fmt("NETX.CN%03d", i) << "\ncn_port " << fmt("NETX.CN%03d", i) << " P001\n";
    o << "dspu_template " << fmt("T%03d", i) << "\n";
    // Gives each template one to three ranges that do not overlap: T002 gets 1 to 5, 11 to 15 and
    // 21 to 25.
    for (int k = 0; k <= i % 3; ++k)
      o << "dspu_range " << fmt("T%03d", i) << " " << 10 * k + 1 << "\n    last = " << 10 * k + 5 << "\n";
    o << "lu62 " << fmt("LU%03d", i) << "\n";
    // All these LUs hang on LP000, so the list of that one PU has N entries, with numbers 2 to 41.
    // The pool name uses i % 5, so 40 LUs share the five pools PL000 to PL004, the count the pool
    // case expects.
    o << "lu03 " << fmt("D%03d", i) << "\n    pu = LP000\n    number = " << i + 2 << "\n    pool = "
      << fmt("PL%03d", i % 5) << "\n";
    o << "downstream_lu " << fmt("DL%03d", i) << "\n    pu = DP001\n    number = " << i + 2 << "\n";
    o << "extra_data " << fmt("D%03d", i) << "\n    name = " << fmt("X%03d", i) << "\n";
    o << "session_timeout local_lu " << fmt("LU%03d", i) << "\n    seconds = 30\n";
    o << "mode " << fmt("M%03d", i) << "\n";
    o << "partner LUX " << fmt("NETX.P%03d", i) << "\n";
    // Two records per round make the 2 * N modes in use of LUX: one row walks the modes under the
    // fixed partner P001, the other walks the partners under the fixed mode #INTER. For i = 1 both
    // name P001, but the modes differ, so no pair is repeated.
    o << "mode_in_use LUX NETX.P001 " << fmt("M%03d", i) << "\n    active_sessions = 1\n";
    o << "mode_in_use LUX " << fmt("NETX.P%03d", i) << " #INTER\n";
    o << "partner_def " << fmt("NETX.PD%03d", i) << "\n";
    // Partners 0, 8, 16, 24 and 32 get no alias. That is why the partner definition case
    // identifies an entry by its name field as well as its alias: by alias alone these five could
    // not be told apart.
    if (i % 8 != 0) o << "    alias = " << fmt("A%03d", i) << "\n";
    o << "directory network_node " << fmt("NETX.NN%03d", i) << "\n";
    o << "directory lu " << fmt("NETX.NL%03d", i) << "\n    parent = " << fmt("NETX.NN%03d", i)
      << "\n    parent_type = network_node\n";
    o << "directory lu " << fmt("NETX.NM%03d", i) << "\n    parent = " << fmt("NETX.NN%03d", i)
      << "\n    parent_type = network_node\n";
    // Every fourth network node also gets an end node with one LU below it, a third level in the
    // directory. For N = 40 this is 10 end nodes and 10 LUs, the 2 * ens of the directory case.
    if (i % 4 == 0) {
      o << "directory end_node " << fmt("NETX.EN%03d", i) << "\n    parent = " << fmt("NETX.NN%03d", i)
        << "\n    parent_type = network_node\n";
      o << "directory lu " << fmt("NETX.EL%03d", i) << "\n    parent = " << fmt("NETX.EN%03d", i)
        << "\n    parent_type = end_node\n";
    }
    o << "ls_routing LUX " << fmt("NETX.P%03d", i) << "\n    ls = L000\n";
    o << "cos " << fmt("C%03d", i) << "\n";
    // Both kinds of row go to C000 alone, so its 40 rows differ only in their number, and a page
    // can end between two rows of the same class. The continuation then needs the row number as
    // well as the class name.
    o << "cos_node_row C000 " << i + 1 << "\n    weight = 5\n";
    o << "cos_tg_row C000 " << i + 1 << "\n    weight = 5\n";
    o << "tp " << fmt("TP%03d", i) << "\n";
    o << "user_id " << fmt("U%03d", i) << "\n";
    o << "lu_lu_password LUX " << fmt("NETX.P%03d", i) << "\n    password = 0102030405060708\n";
    o << "security_list " << fmt("S%03d", i) << "\n";
    // The first list is made far too large for one page: a child entry reaches at least to byte
    // 12, so 300 of them need at least 3600 bytes where the tests offer 2048. The others get 0 to
    // 3 users, so lists without children occur too.
    for (int k = 0; k < (i == 0 ? 300 : i % 4); ++k) o << "security_user " << fmt("S%03d", i) << " " << fmt("USR%04d", k) << "\n";
    o << "tn_access " << fmt("c%03d.example.com", i) << "\n";
    // Access records follow the same pattern as the security lists: 30 sessions for the first
    // client, then 0 to 2. The port, 100 + k, is the part that tells sessions of one client apart.
    for (int k = 0; k < (i == 0 ? 30 : i % 3); ++k) {
      o << "tn_session " << fmt("c%03d.example.com", i) << " " << 100 + k << "\n    lu = D001\n";
    }
    o << "tn_assoc " << fmt("D%03d", i) << "\n    printer_lu = D001\n";
    o << "tn_redirect " << fmt("10.0.%d.1", i) << " 23\n    host_address = h.example.com\n";
    o << "primary_line " << fmt("LN%03d", i) << "\n";
    o << "primary_lu0 " << fmt("PX%03d", i) << "\n    line = LN000\n";
    o << "rtp " << fmt("R%03d", i) << "\n    first_hop = L000\n    destination = NETX.NN000\n";
    o << "dlc_trace port " << fmt("P%03d", i) << "\n";
    o << "mistra_session " << i + 1 << "\n    local_lu = NETX.LUX\n    partner_lu = NETX.P001\n";
  }
  return o.str();
}

// Node big is named as master and listed beside n000 to n039, which makes the N + 1 entries of the
// node list. User 0 has 40 sessions and the others i % 3, so users without a session are covered
// as well.
std::string big_domain() {
  std::ostringstream o;
  o << "domain\n    master = big\nnode big\n";
  for (int i = 0; i < N; ++i) o << "node " << fmt("n%03d", i) << "\n";
  o << "logger\n    node = big\n";
  for (int i = 0; i < N; ++i) {
    o << "cpic " << fmt("SD%03d", i) << "\n    tp_name = TPA\n";
    o << "rje " << fmt("R%03d", i) << "\n    lus = A, B\n";
    o << "user " << fmt("user%03d", i) << "\n";
    for (int k = 0; k < (i == 0 ? 40 : i % 3); ++k) {
      o << "session " << fmt("user%03d", i) << " " << fmt("S%03d", k) << "\n    type = 3270\n    lu = D001\n";
    }
  }
  return o.str();
}

// The servers are written from n039 down to n000, so a list that keeps the file's order does not
// ascend by name. The case for configuration servers is therefore marked as not ordered.
std::string big_net() {
  std::ostringstream o;
  o << "network NETX\n";
  for (int i = N - 1; i >= 0; --i) o << "server " << fmt("n%03d", i) << "\n";
  return o.str();
}

// Odd entries have LUX as a second key word, even ones have the TP name alone. The list case
// compares 72 bytes of key, 8 more than the 64 of a TP definition's name, so entries with and
// without the second word go through the same paging.
std::string big_tpload() {
  std::ostringstream o;
  for (int i = 0; i < N; ++i) {
    o << "tp_load " << fmt("TP%03d", i) << (i % 2 ? " LUX" : "") << "\n    path = /opt/bin/tp\n"
      << "    environment = A=1, B=2, C=3\n";
  }
  return o.str();
}

// Stands for a handle in the static tables, which are built without access to a fixture. The
// handles themselves exist only after SetUp, and target_of() turns one into the other.
enum Where { NODE, DOMAIN_FILE, NET_FILE, NO_TARGET, TP_FILE };

// One piece of a continuation key: len bytes at entry_off in the last entry received go to
// block_off in the next request. Both offsets count from the start of their own structure.
struct KeyCopy {
  std::size_t block_off, entry_off, len;
};

// A list query of the program: how it is asked and continued, as the
// program's issuers do (block offsets) from its last entry (entry offsets).
struct ListCase {
  const char *name;
  NB_USHORT opcode;
  std::size_t size;
  Where where;
  // The option byte of the first request and of the following ones. In each row the bit 0x10 gives
  // way to 0x08 while the low bits stay, so 0x12 goes on as 0x0A. Changing the low bits between
  // pages would ask for another form of the entries.
  NB_UCHAR first, next;
  std::vector<KeyCopy> keys;
  // Bytes written into every request, first or later, at the given block offset, such as the name
  // of the LU whose modes are wanted. Keys are copied after them and must not overlap them.
  std::vector<std::pair<std::size_t, Bytes>> selectors;
  std::vector<std::pair<std::size_t, std::size_t>> id;  // what names an entry (entry offset, length)
  std::size_t fixed;   // fixed entry size; 0: each entry carries its length
  // Ids are compared as raw bytes, so names held in EBCDIC must ascend in EBCDIC order, where
  // letters come before digits.
  bool ordered;        // ascending by id
  long expected;       // entries the generated node holds; -1: not checked
};

const std::vector<ListCase> &list_cases() {
  // These repeat the generator's conditions in closed form: for N = 40 they give 14 host links, 13
  // downstream links and 10 end nodes. Each rounds up correctly for its first index, which is 0, 1
  // and 0.
  int hosts = (N + 2) / 3, downs = (N + 1) / 3, ens = (N + 3) / 4;
  // To read a row, take the ports: opcode 0x2113 in a 56-byte block goes to the node with options
  // 0x11, then 0x09, and 8 bytes at offset 2 of the last entry are copied to offset 38 of the
  // block. Expected counts beyond N come from other records or from what the node adds itself,
  // such as 13 modes and 7 classes. The directory adds up to 1 + 41 + 40 + 80 + 20 = 182.
  static const std::vector<ListCase> cases = {
      {"node list", 0xF009, 168, NO_TARGET, 0x10, 0x08, {{38, 2, 128}}, {}, {{2, 128}}, 0, true, N + 1},
      {"configuration servers", 0xF074, 240, NET_FILE, 0x12, 0x0A, {{102, 4, 128}}, {}, {{4, 128}}, 136, false, N},
      {"CPI-C side information", 0x2121, 48, DOMAIN_FILE, 0x10, 0x08, {{38, 2, 8}}, {}, {{2, 8}}, 0, true, N},
      {"RJE workstations", 0xF063, 48, DOMAIN_FILE, 0x11, 0x09, {{40, 2, 4}}, {}, {{2, 4}}, 0, true, N},
      {"DLCs", 0x2107, 48, NODE, 0x11, 0x09, {{38, 2, 8}}, {}, {{2, 8}}, 0, true, N + 1},
      {"DLCs, summary", 0x2107, 48, NODE, 0x12, 0x0A, {{38, 2, 8}}, {}, {{2, 8}}, 0, true, N + 1},
      {"ports", 0x2113, 56, NODE, 0x11, 0x09, {{38, 2, 8}}, {}, {{2, 8}}, 0, true, N},
      {"link stations", 0x210B, 56, NODE, 0x11, 0x09, {{38, 2, 8}}, {}, {{2, 8}}, 0, true, N},
      {"link stations, summary", 0x210B, 56, NODE, 0x12, 0x0A, {{38, 2, 8}}, {}, {{2, 8}}, 0, true, N},
      {"PUs", 0x211E, 48, NODE, 0x10, 0x08, {{38, 2, 8}}, {}, {{2, 8}}, 0, true, hosts + N},
      {"downstream PUs", 0x2120, 48, NODE, 0x10, 0x08, {{38, 2, 8}}, {}, {{2, 8}}, 0, true, downs},
      {"DLUR PUs", 0x2127, 64, NODE, 0x11, 0x09, {{38, 2, 8}}, {}, {{2, 8}}, 0, true, N},
      {"connection networks", 0x2117, 56, NODE, 0x10, 0x08, {{38, 2, 17}}, {}, {{2, 17}}, 0, true, N},
      {"DSPU templates", 0x20FE, 48, NODE, 0x10, 0x08, {{38, 2, 8}}, {}, {{2, 8}}, 0, true, N},
      {"LS routing", 0x20FC, 80, NODE, 0x10, 0x08, {{38, 2, 8}, {54, 18, 17}, {71, 35, 1}}, {},
       {{2, 8}, {18, 17}, {35, 1}}, 0, true, N},
      {"primary lines", 0xF0C2, 56, NODE, 0x10, 0x08, {{38, 2, 14}}, {}, {{2, 14}}, 0, true, N},
      {"primary LU 0", 0xF0C6, 48, NODE, 0x10, 0x08, {{38, 2, 8}}, {}, {{2, 8}}, 0, true, N},
      {"RTP connections", 0x2129, 48, NODE, 0x11, 0x09, {{38, 2, 8}}, {}, {{2, 8}}, 0, true, N},
      {"DLC traces", 0x8002, 56, NODE, 0x10, 0x08, {{38, 2, 16}}, {{37, u8(6)}}, {{2, 16}}, 0, true, N},
      {"local LUs", 0x2109, 64, NODE, 0x11, 0x09, {{38, 2, 8}}, {}, {{2, 8}}, 0, true, N + 2},
      {"LU 0 to 3 of a PU", 0x211C, 56, NODE, 0x11, 0x09, {{46, 2, 8}}, {{38, ebc("LP000", 8)}}, {{2, 8}}, 0, true, N},
      {"extra data", 0xF067, 128, NODE, 0x10, 0x08, {{106, 68, 14}}, {{38, u16(0x5000)}, {40, u16(1)}}, {{68, 14}},
       0, true, N},
      {"downstream LUs of a PU", 0x211F, 56, NODE, 0x11, 0x09, {{46, 2, 8}}, {{38, ebc("DP001", 8)}}, {{2, 8}}, 0,
       true, N},
      {"LU pools", 0x211D, 56, NODE, 0x12, 0x0A, {{38, 2, 8}}, {}, {{2, 8}}, 0, true, 5},
      {"session time-outs", 0x20FA, 56, NODE, 0x10, 0x08, {{38, 2, 1}, {39, 3, 17}}, {}, {{2, 18}}, 0, true, N},
      {"mode definitions", 0x210D, 48, NODE, 0x11, 0x09, {{38, 2, 8}}, {}, {{2, 8}}, 0, true, N + 13},
      {"modes of an LU", 0x210C, 88, NODE, 0x12, 0x0A, {{62, 62, 17}, {79, 2, 8}}, {{38, ebc("LUX", 8)}},
       {{62, 17}, {2, 8}}, 0, true, 2 * N},
      {"partner LUs of an LU", 0x2111, 80, NODE, 0x12, 0x0A, {{62, 10, 17}}, {{38, ebc("LUX", 8)}}, {{10, 17}}, 0,
       true, N},
      {"partner LU definitions", 0x2112, 64, NODE, 0x11, 0x09, {{38, 2, 8}}, {}, {{2, 8}, {10, 17}}, 0, true, N},
      {"directory", 0x2105, 104, NODE, 0x11, 0x09, {{38, 2, 17}, {56, 20, 2}}, {}, {{2, 17}, {20, 2}}, 0, false,
       1 + (N + 1) + N + 2 * N + 2 * ens},
      {"classes of service", 0x2102, 48, NODE, 0x10, 0x08, {{38, 2, 8}}, {}, {{2, 8}}, 0, true, N + 7},
      {"class-of-service node rows", 0x2103, 48, NODE, 0x10, 0x08, {{38, 2, 8}, {46, 10, 2}}, {}, {{2, 8}, {10, 2}},
       0, true, N + 7},
      {"class-of-service TG rows", 0x2104, 48, NODE, 0x10, 0x08, {{38, 2, 8}, {46, 10, 2}}, {}, {{2, 8}, {10, 2}}, 0,
       true, N + 7},
      {"TP definitions", 0x2116, 104, NODE, 0x11, 0x09, {{38, 2, 64}}, {}, {{2, 64}}, 0, true, N},
      {"TP load information", 0xF0D7, 112, TP_FILE, 0x10, 0x08, {{40, 2, 72}}, {}, {{2, 72}}, 0, true, N},
      {"user IDs", 0x212B, 48, NODE, 0x10, 0x08, {{38, 2, 10}}, {}, {{2, 10}}, 0, true, N},
      {"LU-LU passwords of an LU", 0x212A, 80, NODE, 0x10, 0x08, {{62, 10, 17}}, {{38, ebc("LUX", 8)}}, {{10, 17}}, 0,
       true, N},
      {"TN3270 associations", 0xF097, 48, NODE, 0x10, 0x08, {{38, 4, 8}}, {}, {{4, 8}}, 0, true, N},
      {"TN redirector", 0xF09E, 384, NODE, 0x10, 0x08, {{40, 4, 342}}, {}, {{7, 256}}, 0, true, N},
      {"Mistra sessions", 0xFC10, 192, NODE, 0x10, 0x08, {{40, 4, 4}}, {}, {{4, 4}}, 0, true, N},
  };
  (void)hosts;
  return cases;
}

// Serves the generated domain from a directory named after the running test, and holds one handle
// for each kind of target a query can address.
class SimLists : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = make_domain(::testing::UnitTest::GetInstance()->current_test_info()->name(),
                      {{"domain.cfg", big_domain()},
                       {"sna_net.cfg", big_net()},
                       {"nodes/big.cfg", big_node()},
                       {"tpload/big.cfg", big_tpload()}});
    ASSERT_FALSE(dir.empty());
    std::string error;
    // The files must be loaded before any handle is taken, as the connection and the three open
    // files below refer to the loaded domain. A fatal failure here keeps the test body from
    // running with handles of 0.
    ASSERT_TRUE(nofsim::reset(dir, &error)) << error;
    nofsim::set_synchronous(true);
    node = connect("big");
    domain_file = open_file(1);
    net_file = open_file(5);
    tp_file = open_file(6, "big");
  }
  void TearDown() override {
    // The synchronous mode belongs to the simulator and not to the fixture, so it is switched back
    // for tests that run later in the same process.
    nofsim::set_synchronous(false);
    remove_tree(dir);
  }
  NB_ULONG target_of(Where w) {
    switch (w) {
      case NODE: return node;
      case DOMAIN_FILE: return domain_file;
      case NET_FILE: return net_file;
      case TP_FILE: return tp_file;
      // NO_TARGET ends up here: the node list is asked with target 0.
      default: return 0;
    }
  }
  std::string dir;
  NB_ULONG node = 0, domain_file = 0, net_file = 0, tp_file = 0;
};

// Joins the id fields in the order of the table, so comparing two ids compares the first field,
// then the next. An LS routing id is 8 + 17 + 1 = 26 bytes and sorts by LU name, then by partner
// name, then by the last byte.
Bytes id_of(const unsigned char *e, const ListCase &c) {
  Bytes id;
  for (const auto &f : c.id) id.insert(id.end(), e + f.first, e + f.first + f.second);
  return id;
}

// Reads a whole list page by page as the program does; returns the ids.
std::vector<Bytes> read_list(NB_ULONG target, const ListCase &c, std::size_t buf_size, int *pages,
                             const std::vector<std::pair<std::size_t, Bytes>> &extra = {},
                             NB_USHORT *last_rc = nullptr) {
  std::vector<Bytes> ids;
  // Holds a copy of the last entry of the page before. While it is empty the request is the first
  // one and carries no key.
  Bytes last;
  NB_UCHAR options = c.first;
  *pages = 0;
  for (;;) {
    Answer a = ask(target, c.opcode, c.size, options,
                   [&](unsigned char *b) {
                     for (const auto &s : c.selectors) std::memcpy(b + s.first, s.second.data(), s.second.size());
                     // These are written after the selectors of the case, so a caller can replace
                     // one at the same offset. The sample tests put a real PU name at 38 this way,
                     // over the generated LP000.
                     for (const auto &s : extra) std::memcpy(b + s.first, s.second.data(), s.second.size());
                     if (!last.empty()) {
                       for (const KeyCopy &k : c.keys) std::memcpy(b + k.block_off, last.data() + k.entry_off, k.len);
                     }
                   },
                   buf_size);
    // A caller that passes last_rc judges the return code itself, and a refusal then adds no
    // failure here. Without it any code but 0 fails the test. In both cases the ids read so far
    // are returned.
    if (last_rc) *last_rc = a.rc();
    if (a.rc() != 0) {
      if (!last_rc) ADD_FAILURE() << c.name << ": " << std::hex << a.rc() << "/" << a.sec();
      return ids;
    }
    ++*pages;
    std::vector<const unsigned char *> es = a.entries(c.fixed);
    for (const unsigned char *e : es) ids.push_back(id_of(e, c));
    // The total counts from the start of the current page, so num reaching total marks the last
    // page: 41 entries at three a page give totals 41, 38, ... 2 and end on page 14. The test for
    // an empty page and the limit of 5000 stop the loop when a wrong count or an ignored key would
    // make it run on forever.
    if (es.empty() || a.num() >= a.total() || *pages > 5000) break;
    const unsigned char *e = es.back();
    // The entry is copied because the answer and its buffer go away at the end of this round. Its
    // length comes from the table for fixed entries, otherwise from its first two bytes.
    last.assign(e, e + (c.fixed ? c.fixed : get16(e, 0)));
    options = c.next;
  }
  return ids;
}
}  // namespace

TEST_F(SimLists, EveryListPagedAtASmallBufferGivesEachEntryOnceInOrder) {
  for (const ListCase &c : list_cases()) {
    for (int split : {0, 3}) {
      SCOPED_TRACE(std::string(c.name) + (split ? ", three a page" : ", 2048 bytes"));
      nofsim::split_pages(c.opcode, split);
      int pages = 0;
      std::vector<Bytes> ids = read_list(target_of(c.where), c, 2048, &pages);
      // The page limit is kept in the simulator by opcode, so it is taken off at once and before
      // any check, or later queries of this opcode would still be cut.
      nofsim::split_pages(c.opcode, 0);
      if (c.expected >= 0) {
        EXPECT_EQ(static_cast<long>(ids.size()), c.expected);
      }
      // Equal sizes prove that no entry was repeated at a page border. Together with the expected
      // count this also shows that none was lost, as a lost and a repeated entry would otherwise
      // cancel out.
      std::set<Bytes> unique(ids.begin(), ids.end());
      EXPECT_EQ(unique.size(), ids.size()) << "an entry came twice";
      if (c.ordered) {
        for (std::size_t i = 1; i < ids.size(); ++i) {
          EXPECT_LT(ids[i - 1], ids[i]) << "entry " << i << " out of order";
        }
      }
      if (split) {
        // Holds for every case because even the shortest list, the five LU pools, needs two pages
        // at three a page.
        EXPECT_GT(pages, 1) << "a page limit makes more pages";
      }
    }
  }
}

TEST_F(SimLists, TheFirstPageCountsTheWholeListAndLaterPagesCountFromTheirStart) {
  for (const ListCase &c : list_cases()) {
    SCOPED_TRACE(c.name);
    nofsim::split_pages(c.opcode, 2);
    Answer first = ask(target_of(c.where), c.opcode, c.size, c.first, [&](unsigned char *b) {
      for (const auto &s : c.selectors) std::memcpy(b + s.first, s.second.data(), s.second.size());
    }, 2048);
    // The limit is lifted before the second request, so that page may be longer than the first.
    // This does no harm, as the check below looks at its total and not at its number of entries.
    nofsim::split_pages(c.opcode, 0);
    ASSERT_EQ(first.rc(), 0);
    if (c.expected >= 0) {
      EXPECT_EQ(first.total(), c.expected);
    }
    EXPECT_GE(first.num(), 1);
    EXPECT_LT(first.num(), first.total());
    std::vector<const unsigned char *> es = first.entries(c.fixed);
    ASSERT_FALSE(es.empty());
    Bytes last(es.back(), es.back() + (c.fixed ? c.fixed : get16(es.back(), 0)));
    Answer next = ask(target_of(c.where), c.opcode, c.size, c.next, [&](unsigned char *b) {
      for (const auto &s : c.selectors) std::memcpy(b + s.first, s.second.data(), s.second.size());
      for (const KeyCopy &k : c.keys) std::memcpy(b + k.block_off, last.data() + k.entry_off, k.len);
    }, 2048);
    ASSERT_EQ(next.rc(), 0);
    // With two entries a page, the five LU pools answer first with total 5 and num 2, and the
    // request that goes on after the second pool must report 3. read_list() relies on this to find
    // the last page.
    EXPECT_EQ(next.total(), first.total() - first.num());
  }
}

namespace {
// A two-level list: parents each followed by their children.
struct TwoLevel {
  const char *name;
  NB_USHORT opcode;
  std::size_t size;
  Where where;
  NB_UCHAR first, next;
  std::vector<KeyCopy> parent_key;  // from the last parent entry
  std::vector<KeyCopy> child_key;   // from the last child entry, when its parent goes on
  std::size_t own_len_off;          // the parent entry's own length (0: its overlay_size)
  std::size_t count_off;            // the parent's number of children
  // In this order: how many children at the start of the page belong to the parent of the page
  // before, how many children of the page's last parent are on this page, and a byte that is 1
  // when that parent goes on in the next page.
  std::size_t continued_off, last_count_off, continues_off;  // in the block
  std::size_t parent_id_off, parent_id_len, child_id_off, child_id_len;
  std::size_t child_skip_off;       // a child marked here is not one to count (0: none)
  std::map<std::string, int> expected;  // children per parent
};

// Ends at the first zero byte or blank, or after n bytes, so a field that is full and has no
// terminator is still read within its length. The result serves as key into the maps of expected
// names.
std::string text_of(const unsigned char *p, std::size_t n) {
  std::size_t len = 0;
  while (len < n && p[len] != 0 && p[len] != ' ') ++len;
  return std::string(reinterpret_cast<const char *>(p), len);
}

// literal: name the last child received in every further request, as the
// program does, also when its parent did not go on.
std::map<std::string, std::vector<Bytes>> read_two_level(NB_ULONG target, const TwoLevel &c, std::size_t buf,
                                                         int *pages, bool literal) {
  std::map<std::string, std::vector<Bytes>> got;
  Bytes last_parent, last_child;
  bool continues = false;
  NB_UCHAR options = c.first;
  // The parent last seen, kept from page to page. Children at the start of a page carry no parent
  // of their own and are filed under this name.
  std::string current;
  *pages = 0;
  for (;;) {
    Answer a = ask(target, c.opcode, c.size, options, [&](unsigned char *b) {
      if (c.opcode == 0xF043) b[78] = 0xFF;
      if (!last_parent.empty()) {
        for (const KeyCopy &k : c.parent_key) std::memcpy(b + k.block_off, last_parent.data() + k.entry_off, k.len);
      }
      if (!last_child.empty()) {
        for (const KeyCopy &k : c.child_key) std::memcpy(b + k.block_off, last_child.data() + k.entry_off, k.len);
      }
    }, buf);
    if (a.rc() != 0) {
      ADD_FAILURE() << c.name << ": " << std::hex << a.rc() << "/" << a.sec();
      return got;
    }
    ++*pages;
    const unsigned char *blk = a.block.data();
    NB_ULONG cont = get32(blk, c.continued_off);
    continues = blk[c.continues_off] == 1;
    NB_ULONG last_count = get32(blk, c.last_count_off);
    std::size_t off = 0;
    NB_USHORT parents = a.num();
    last_child.clear();
    // On a page that goes on with an earlier parent the buffer begins with children and has no
    // parent entry before them. last_parent is left as it was, so a parent spread over three or
    // more pages still supplies the key for each further request.
    if (cont) {
      EXPECT_TRUE(continues || !current.empty());
      for (NB_ULONG i = 0; i < cont; ++i) {
        const unsigned char *ch = a.buf.data() + off;
        got[current].push_back(Bytes(ch + c.child_id_off, ch + c.child_id_off + c.child_id_len));
        last_child.assign(ch, ch + get16(ch, 0));
        off += get16(ch, 0);
      }
      // With num = 2 and seven continued children, the buffer holds those seven and then one new
      // parent. With num = 1 it holds children alone, and the loop below does not run.
      --parents;  // the continued parent counts as one
    }
    for (NB_USHORT p = 0; p < parents; ++p) {
      const unsigned char *pe = a.buf.data() + off;
      // The first child starts after the parent's own part. Where the table gives an offset, this
      // length is held apart from the one in the first two bytes, and taking the wrong one would
      // put every later offset out of step.
      std::size_t own = c.own_len_off ? get16(pe, c.own_len_off) : get16(pe, 0);
      current = text_of(pe + c.parent_id_off, c.parent_id_len);
      // A parent that goes on must not be sent again as an entry. The line after this one creates
      // an empty list on purpose, so a parent without children still counts among the parents
      // found.
      EXPECT_EQ(got.count(current), 0u) << current << " came twice";
      got[current];
      last_parent.assign(pe, pe + own);
      off += own;
      // The count in the entry covers all children of the parent, also those on later pages. For
      // the last parent of a page that goes on, the block's count of children really present is
      // used instead, or the walk would run past the end of the data.
      NB_ULONG kids = (p + 1 == parents && continues) ? last_count : get32(pe, c.count_off);
      // Cleared for each parent, so that a last parent without children does not pass on the child
      // key of the parent before it.
      last_child.clear();
      for (NB_ULONG k = 0; k < kids; ++k) {
        const unsigned char *ch = a.buf.data() + off;
        got[current].push_back(Bytes(ch + c.child_id_off, ch + c.child_id_off + c.child_id_len));
        last_child.assign(ch, ch + get16(ch, 0));
        off += get16(ch, 0);
      }
    }
    EXPECT_LE(off, buf);
    // Parents may all be counted while the last one still has children to come, so both conditions
    // are needed to stop.
    if ((a.num() >= a.total() && !continues) || *pages > 5000) break;
    // Without literal the child key is dropped once the parent is complete, and the next request
    // starts after that parent. With literal the finished child is still named, and the answer
    // must nevertheless move on to the next parent.
    if (!continues && !literal) last_child.clear();
    options = c.next;
  }
  return got;
}
}  // namespace

TEST_F(SimLists, TwoLevelListsContinueInsideAParentsChildren) {
  // Expected children per parent, computed with the same formulas the generators use. Parents with
  // a count of 0 are entered too, so the comparison also notices a missing parent that has no
  // children.
  std::map<std::string, int> users, lists, clients;
  for (int i = 0; i < N; ++i) {
    users[fmt("user%03d", i)] = i == 0 ? 40 : i % 3;
    lists[fmt("S%03d", i)] = i == 0 ? 300 : i % 4;
    clients[fmt("c%03d.example.com", i)] = i == 0 ? 30 : i % 3;
  }
  const std::vector<TwoLevel> cases = {
      {"emulator users", 0xF043, 96, DOMAIN_FILE, 0x11, 0x09, {{38, 4, 32}}, {{70, 2, 8}}, 2, 36, 80, 84, 88, 4, 32,
       2, 8, 0, users},
      {"security access lists", 0xF0D4, 80, NODE, 0x10, 0x08, {{38, 2, 14}}, {{52, 2, 10}}, 0, 20, 64, 68, 72, 2,
       14, 2, 10, 0, lists},
      {"TN3270 access definitions", 0xF092, 320, NODE, 0x11, 0x09, {{38, 4, 2}, {40, 6, 256}}, {{296, 50, 2}}, 2,
       324, 300, 304, 308, 6, 256, 50, 2, 144, clients},
  };
  for (const TwoLevel &c : cases) {
    for (int split : {0, 2}) {
      SCOPED_TRACE(std::string(c.name) + (split ? ", two a page" : ", 2048 bytes"));
      nofsim::split_pages(c.opcode, split);
      int pages = 0;
      // The pages cut by buffer size use the cleared child key, those with two a page the literal
      // one, so both ways of going on are covered for each list.
      std::map<std::string, std::vector<Bytes>> got = read_two_level(target_of(c.where), c, 2048, &pages, split != 0);
      nofsim::split_pages(c.opcode, 0);
      ASSERT_EQ(got.size(), c.expected.size());
      for (const auto &p : c.expected) {
        ASSERT_TRUE(got.count(p.first)) << p.first;
        const std::vector<Bytes> &kids = got[p.first];
        EXPECT_EQ(static_cast<int>(kids.size()), p.second) << p.first;
        for (std::size_t i = 1; i < kids.size(); ++i) {
          EXPECT_LT(kids[i - 1], kids[i]) << p.first << " child " << i;
        }
      }
      EXPECT_GT(pages, 3);
    }
  }
}

TEST_F(SimLists, ABufferTooSmallOrMissingIsRefusedAndNothingIsWritten) {
  for (const ListCase &c : list_cases()) {
    for (std::size_t buf : {std::size_t{10}, std::size_t{0}}) {
      SCOPED_TRACE(std::string(c.name) + (buf ? ", ten bytes" : ", no buffer"));
      Answer a = ask(target_of(c.where), c.opcode, c.size, c.first, [&](unsigned char *b) {
        for (const auto &s : c.selectors) std::memcpy(b + s.first, s.second.data(), s.second.size());
      }, buf);
      EXPECT_EQ(a.rc(), 0x0100);
      EXPECT_EQ(a.sec(), 0x0A000000u);
      EXPECT_EQ(a.num(), 0);
      // The unused buffer is expected to hold the fill byte 0xEE throughout, so even one byte
      // written before the refusal shows. For a buffer of length 0 this loop has nothing to check
      // and the return codes carry the test.
      for (unsigned char byte : a.buf) {
        EXPECT_EQ(byte, 0xEE);
      }
    }
  }
}

TEST_F(SimLists, GarbageInTheKeysNeverBreaksAnAnswer) {
  // Every list and single query with arbitrary bytes after the list head:
  // any answer is fine as long as it is one a node gives and stays inside
  // the buffer (the sanitizers watch the rest).
  std::vector<NB_USHORT> opcodes;
  for (std::size_t i = 0; i < gvga_opcode_count; ++i) {
    const VGA_OPCODE_INFO &o = gvga_opcode_table[i];
    if (o.kind == VGA_VERB_QUERY_LIST || o.kind == VGA_VERB_QUERY_SINGLE) opcodes.push_back(o.opcode);
  }
  // A fixed seed makes the bytes the same in every run, so a failure can be repeated. The
  // arithmetic is unsigned and wraps by definition, and bits 16 to 23 are taken because the lowest
  // bits of such a generator repeat after a short period.
  unsigned seed = 12345;
  auto next = [&]() {
    seed = seed * 1103515245u + 12345u;
    return static_cast<unsigned char>(seed >> 16);
  };
  for (NB_USHORT opcode : opcodes) {
    for (NB_UCHAR options : {NB_UCHAR{0x08}, NB_UCHAR{0x04}, NB_UCHAR{0x09}, NB_UCHAR{0x00}, NB_UCHAR{0xFF}}) {
      for (NB_ULONG target : {node, domain_file, tp_file, NB_ULONG{0}}) {
        SCOPED_TRACE(testing::Message() << std::hex << opcode << " options " << int(options) << " target " << target);
        // Every opcode gets a 448-byte block, the largest size used in these tests, whatever its
        // real size. The random bytes start at 37 and so leave the opcode and the option byte as
        // they were set.
        Answer a = ask(target, opcode, 448, options, [&](unsigned char *b) {
          for (std::size_t i = 37; i < 448; ++i) b[i] = next();
        }, 2048, static_cast<NB_USHORT>(next() & 3));
        NB_USHORT rc = a.rc();
        EXPECT_TRUE(rc == 0 || rc == 0x0100 || rc == 0x0200 || rc == 0x1B00) << std::hex << rc;
        std::size_t used = 0;
        // Entries are walked only after a success and for verbs flagged as using a buffer; a
        // single query that answers in its block has none. The last value of used is the end of
        // the last entry, which must lie within the 2048 bytes offered.
        if (rc == 0 && vnv_verb_search(opcode, 0, 0) && (vnv_verb_search(opcode, 0, 0)->bytes[10] & VNV_FLAG_BUFFER)) {
          for (const unsigned char *e : a.entries(opcode == 0xF074 ? 136 : 0)) {
            used = static_cast<std::size_t>(e - a.buf.data()) + (opcode == 0xF074 ? 136 : get16(e, 0));
          }
          EXPECT_LE(used, 2048u);
        }
      }
    }
  }
}

TEST_F(SimLists, QueriesToTheWrongTargetAreRefused) {
  struct Case {
    const char *name;
    NB_USHORT opcode;
    std::size_t size;
    bool list;
    Where where;
  };
  const std::vector<Case> cases = {
      {"a node list to the domain file", 0x2107, 48, true, DOMAIN_FILE},
      {"a node query without a target", 0x212C, 448, false, NO_TARGET},
      {"node defaults to the TP load-information file", 0x2132, 316, false, TP_FILE},
      {"users to a node", 0xF043, 96, true, NODE},
      {"CPI-C to the SNA network file", 0x2121, 48, true, NET_FILE},
      {"servers to the domain file", 0xF074, 240, true, DOMAIN_FILE},
      {"TP load information to the node", 0xF0D7, 112, true, NODE},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The block sizes are the proper ones, so the refusal can only come from the target. A list is
    // asked from its start, a single query goes through the other helper.
    Answer a = c.list ? ask(target_of(c.where), c.opcode, c.size, 0x10) : ask_single(target_of(c.where), c.opcode, c.size);
    EXPECT_EQ(a.rc(), 0x0100);
    EXPECT_EQ(a.sec(), 0x7FFE0000u);
  }
}

TEST_F(SimLists, EveryQueryOfTheOpcodeTableHasItsServer) {
  for (std::size_t i = 0; i < gvga_opcode_count; ++i) {
    const VGA_OPCODE_INFO &o = gvga_opcode_table[i];
    if (o.kind != VGA_VERB_QUERY_LIST && o.kind != VGA_VERB_QUERY_SINGLE) continue;
    SCOPED_TRACE(o.name);
    if (o.kind == VGA_VERB_QUERY_LIST) {
      // The answers are not looked at: some of these verbs do not belong to a node and are
      // refused, as the emulator users are. What counts is whether the simulator left a note, read
      // after the loop.
      ask(node, o.opcode, 448, 0x10);
    } else {
      ask_single(node, o.opcode, 448);
    }
  }
  for (const std::string &n : nofsim::notes()) ADD_FAILURE() << n;
}

// ---------------------------------------------------------------- the sample domain
namespace {
// Works on a copy of the sample domain, so a test may start nodes or change files freely.
// Synchronous mode is left to each test and is switched off again at the end.
class SimSample : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = copy_domain(::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string error;
    ASSERT_TRUE(nofsim::reset(dir, &error)) << error;
  }
  void TearDown() override {
    nofsim::set_synchronous(false);
    remove_tree(dir);
  }
  std::string dir;
};

// Without a name the first case of the opcode is taken. For DLCs and link stations, which appear
// twice in the table, this is the one with option 0x11 and not the summary.
const ListCase &case_of(NB_USHORT opcode, const char *name = nullptr) {
  for (const ListCase &c : list_cases()) {
    if (c.opcode == opcode && (name == nullptr || std::strcmp(c.name, name) == 0)) return c;
  }
  static ListCase none;
  ADD_FAILURE() << "no case for " << std::hex << opcode;
  return none;
}

// Every entry of a list (with the owner's selector), page by page.
std::vector<Bytes> all_entries(NB_ULONG target, NB_USHORT opcode, std::vector<std::pair<std::size_t, Bytes>> sel,
                               std::size_t bytes_off, std::size_t bytes_len, NB_USHORT *rc) {
  // Works on a copy of the table's case. Its selectors are replaced even when sel is empty, since
  // they name PUs and LUs of the generated domain. The id becomes a plain range of bytes, so a
  // caller gets names back in the encoding of the entry and can use them directly as selectors.
  ListCase c = case_of(opcode);
  c.selectors = sel;
  c.id = {{bytes_off, bytes_len}};
  int pages = 0;
  return read_list(target, c, 2048, &pages, {}, rc);
}
}  // namespace

TEST_F(SimSample, EveryQueryOfTheBuildAnswersEachNode) {
  nofsim::set_synchronous(true);
  NB_ULONG domain_file = open_file(1);
  NB_ULONG net_file = open_file(5);
  NB_USHORT rc = 0;
  // The domain: every list complete.
  for (const auto &q : std::vector<std::pair<NB_USHORT, NB_ULONG>>{
           {0xF009, 0}, {0xF074, net_file}, {0x2121, domain_file}, {0xF063, domain_file}}) {
    int pages = 0;
    read_list(q.second, case_of(q.first), 2048, &pages, {}, &rc);
    EXPECT_EQ(rc, 0) << std::hex << q.first;
  }
  EXPECT_EQ(ask_single(0, 0xF029, 144).rc(), 0);
  std::vector<Bytes> nodes = all_entries(0, 0xF009, {}, 2, 128, &rc);
  ASSERT_EQ(nodes.size(), 3u);
  int configured = 0;
  for (const Bytes &raw_name : nodes) {
    // The string ends at the first zero byte, so this relies on the name field being filled up
    // with zeros.
    std::string name(reinterpret_cast<const char *>(raw_name.data()));
    SCOPED_TRACE(name);
    NB_ULONG t = connect(name);
    NB_ULONG tp = open_file(6, name);
    int pages = 0;
    read_list(tp, case_of(0xF0D7), 2048, &pages, {}, &rc);
    EXPECT_EQ(rc, 0) << "TP load information";
    EXPECT_EQ(ask_single(t, 0xF00B, 288).rc(), 0) << "node limits";
    Answer qn = ask_single(t, 0x212C, 448);
    // A node that is not configured is recognised by its answer to the node query. It has no lists
    // to read, so after the express logon check the loop goes on to the next node.
    if (qn.rc() == 0x0200) {
      EXPECT_EQ(qn.sec(), 0x555Au) << "only an unconfigured node may refuse";
      Answer exl = ask_single(t, 0xF08F, 304);
      EXPECT_TRUE(exl.rc() == 0 || (exl.rc() == 0x0200 && exl.sec() == 0x555Au)) << "express logon";
      continue;
    }
    ASSERT_EQ(qn.rc(), 0);
    ++configured;
    bool running = get32(qn.block.data(), 324) != 0;
    // Single answers.
    for (NB_USHORT op : {0x2132, 0xF02D, 0xF071, 0xF0A1, 0xF099, 0xF0E1, 0xF0E3, 0xF094}) {
      EXPECT_EQ(ask_single(t, op, 448).rc(), 0) << std::hex << op;
    }
    Answer exl = ask_single(t, 0xF08F, 304);
    EXPECT_TRUE(exl.rc() == 0 || exl.rc() == 0x0200) << "express logon";
    EXPECT_EQ(ask(t, 0xF09B, 40, 0x10).rc(), 0) << "SSL and LDAP";
    // Every list of the node, complete.
    for (const ListCase &c : list_cases()) {
      // Cases with selectors need an owner and follow below with real names. A comma in the name
      // marks the summary forms, which would read the same lists a second time.
      if (c.where != NODE || !c.selectors.empty() || std::strchr(c.name, ',')) continue;
      SCOPED_TRACE(c.name);
      read_list(t, c, 2048, &pages, {}, &rc);
      bool may_be_empty = c.opcode == 0x2129 || c.opcode == 0xFC10;
      EXPECT_TRUE(rc == 0 || (may_be_empty && rc == 0x1B00)) << std::hex << rc;
    }
    // The lists of each owner.
    for (const Bytes &pu : all_entries(t, 0x211E, {}, 2, 8, &rc)) {
      read_list(t, case_of(0x211C), 2048, &pages, {{38, pu}}, &rc);
      EXPECT_EQ(rc, 0) << "LU 0 to 3";
    }
    for (const Bytes &pu : all_entries(t, 0x2120, {}, 2, 8, &rc)) {
      read_list(t, case_of(0x211F), 2048, &pages, {{38, pu}}, &rc);
      EXPECT_EQ(rc, 0) << "downstream LUs";
    }
    for (const Bytes &cn : all_entries(t, 0x2117, {}, 2, 17, &rc)) {
      // The connection network's case is turned into one for its ports, which has no row in the
      // table, keeping the option bytes 0x10 and 0x08. The network name takes 17 bytes from 38, so
      // the key of the last port goes right behind it at 55.
      ListCase c = case_of(0x2117);
      c.opcode = 0x2101;
      c.size = 64;
      c.keys = {{55, 19, 8}};
      c.selectors = {{38, cn}};
      c.id = {{19, 8}};
      std::vector<Bytes> ports = read_list(t, c, 2048, &pages, {}, &rc);
      EXPECT_EQ(rc, 0) << "connection network ports";
      EXPECT_FALSE(ports.empty());
    }
    for (const Bytes &lu : all_entries(t, 0x2109, {}, 2, 8, &rc)) {
      read_list(t, case_of(0x212A), 2048, &pages, {{38, lu}}, &rc);
      EXPECT_EQ(rc, 0) << "LU-LU passwords";
      for (NB_USHORT op : {0x2111, 0x210C}) {
        read_list(t, case_of(op), 2048, &pages, {{38, lu}}, &rc);
        // Partner LUs and modes in use exist while the node runs. A stopped node must answer
        // 0x1B00 for each LU, even though its definitions can still be listed.
        EXPECT_EQ(rc, running ? 0 : 0x1B00) << std::hex << op;
      }
    }
    // Here the selectors of the table itself are kept, as they name no object of the generated
    // domain. The loop over all lists has passed this case by because it has selectors.
    read_list(t, case_of(0xF067), 2048, &pages, {}, &rc);
    EXPECT_EQ(rc, 0) << "extra data";
  }
  EXPECT_EQ(configured, 2);
  for (const std::string &n : nofsim::notes()) ADD_FAILURE() << n;
}

TEST_F(SimSample, TheSampleHoldsEveryKindOfRecord) {
  nofsim::set_synchronous(true);
  NB_ULONG central = connect("central");
  NB_ULONG domain_file = open_file(1);
  NB_ULONG tp = open_file(6, "central");
  NB_USHORT rc = 0;
  struct Kind {
    const char *name;
    NB_USHORT opcode;
    NB_ULONG target;
    std::vector<std::pair<std::size_t, Bytes>> sel;
  };
  const std::vector<Kind> kinds = {
      {"CPI-C side information", 0x2121, domain_file, {}},
      {"RJE workstations", 0xF063, domain_file, {}},
      {"DLCs", 0x2107, central, {}},
      {"ports", 0x2113, central, {}},
      {"link stations", 0x210B, central, {}},
      {"PUs", 0x211E, central, {}},
      {"downstream PUs", 0x2120, central, {}},
      {"DLUR PUs", 0x2127, central, {}},
      {"connection networks", 0x2117, central, {}},
      {"DSPU templates", 0x20FE, central, {}},
      {"LS routing", 0x20FC, central, {}},
      {"primary lines", 0xF0C2, central, {}},
      {"primary LU 0", 0xF0C6, central, {}},
      {"RTP connections", 0x2129, central, {}},
      {"DLC traces", 0x8002, central, {}},
      {"local LUs", 0x2109, central, {}},
      {"LU 0 to 3", 0x211C, central, {{38, ebc("HOSTPU", 8)}}},
      {"extra data", 0xF067, central, {{38, u16(0x5000)}, {40, u16(1)}}},
      {"downstream LUs", 0x211F, central, {{38, ebc("BRPU", 8)}}},
      {"LU pools", 0x211D, central, {}},
      {"session time-outs", 0x20FA, central, {}},
      {"mode definitions", 0x210D, central, {}},
      {"modes", 0x210C, central, {{38, ebc("LUA", 8)}}},
      {"partner LUs", 0x2111, central, {{38, ebc("LUA", 8)}}},
      {"partner LU definitions", 0x2112, central, {}},
      {"directory", 0x2105, central, {}},
      {"classes of service", 0x2102, central, {}},
      {"class-of-service node rows", 0x2103, central, {}},
      {"class-of-service TG rows", 0x2104, central, {}},
      {"TP definitions", 0x2116, central, {}},
      {"TP load information", 0xF0D7, tp, {}},
      {"user IDs", 0x212B, central, {}},
      {"LU-LU passwords", 0x212A, central, {{38, ebc("LUA", 8)}}},
      {"TN3270 associations", 0xF097, central, {}},
      {"TN redirector", 0xF09E, central, {}},
      {"Mistra sessions", 0xFC10, central, {}},
  };
  for (const Kind &k : kinds) {
    SCOPED_TRACE(k.name);
    // The id is just the first two bytes of each entry, since the test asks whether the list holds
    // anything and not what.
    std::vector<Bytes> es = all_entries(k.target, k.opcode, k.sel, 0, 2, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(es.empty());
  }
  for (NB_USHORT op : {0xF043, 0xF0D4, 0xF092}) {
    // The two-level lists have no row in list_cases(), so one request with a larger buffer is made
    // and the number of parents is checked.
    Answer a = ask(op == 0xF043 ? domain_file : central, op, 320, 0x10, {}, 8192);
    EXPECT_EQ(a.rc(), 0);
    EXPECT_GE(a.num(), 1) << std::hex << op;
  }
}

// ---------------------------------------------------------------- init and stop node
namespace {
struct Copy {
  NB_ULONG corr;
  NB_USHORT opcode;
  NB_USHORT primary;
  NB_UCHAR byte12;
};
// Global because the callbacks are plain functions without access to the fixture. A test must
// clear both before it starts counting.
std::vector<Copy> copies_a, copies_b;
// A copy of init node has the common head only (12 bytes); one of stop node
// carries its type at 12.
Copy copy_of(const void *vcb, NB_ULONG corr) {
  const unsigned char *b = static_cast<const unsigned char *>(vcb);
  NB_USHORT opcode = get16(b, 0);
  // The byte at 12 is read for stop node alone, because in a copy of init node it would lie behind
  // the end of the data.
  return Copy{corr, opcode, get16(b, 4), static_cast<NB_UCHAR>(opcode == 0x2059 ? b[12] : 0)};
}
void program_a(NB_ULONG, void *vcb, NB_ULONG corr, NB_ULONG) { copies_a.push_back(copy_of(vcb, corr)); }
void program_b(NB_ULONG, void *vcb, NB_ULONG corr, NB_ULONG) { copies_b.push_back(copy_of(vcb, corr)); }

NB_ULONG connect_as(NOF_CALLBACK program, const char *node) {
  unsigned char b[164] = {};
  put16(b, 0, 0xF001);
  std::memcpy(b + 13, node, std::strlen(node));
  // The name is copied without its terminator, which the zeroed block supplies. The value returned
  // by the call tells that the verb was taken, while the handle of the new connection is found in
  // the block at 144.
  EXPECT_EQ(nof_async_version(2, 0, b, program, 1), 0x18F0);
  return get32(b, 144);
}

// Asks for copies of node changes made by other programs. The correlator given here comes back
// with each copy, so 0xA and 0xB show which registration a copy belongs to.
void register_sink(NOF_CALLBACK program, NB_ULONG target, NB_ULONG corr) {
  unsigned char b[20] = {};
  put16(b, 0, 0x4000);
  put16(b, 18, 0xF018);
  EXPECT_EQ(nof_async_version(2, target, b, program, corr), 0x18F0);
  EXPECT_EQ(get16(b, 4), 0);
}

NB_USHORT node_verb(NOF_CALLBACK program, NB_ULONG target, NB_USHORT opcode, NB_ULONG *secondary) {
  unsigned char b[16] = {};
  put16(b, 0, opcode);
  if (opcode == 0x2059) b[12] = 1;
  // The call itself returns 0x18F0 even for a verb that is refused. The verdict is in the block,
  // the primary code at 4 and the secondary at 8, and the callers compare those.
  EXPECT_EQ(nof_async_version(2, target, b, program, 5), 0x18F0);
  *secondary = get32(b, 8);
  return get16(b, 4);
}
}  // namespace

TEST_F(SimSample, InitAndStopNodeChangeTheStateAndTellTheOtherPrograms) {
  nofsim::set_synchronous(true);
  copies_a.clear();
  copies_b.clear();
  std::string before = read_text(dir + "/nodes/branch.cfg");
  NB_ULONG a = connect_as(program_a, "branch");
  NB_ULONG b = connect_as(program_b, "branch");
  register_sink(program_a, a, 0xA);
  register_sink(program_b, b, 0xB);
  NB_ULONG sec = 0;
  struct Step {
    const char *what;
    NOF_CALLBACK program;
    NB_ULONG target;
    NB_USHORT opcode;
    NB_USHORT primary;
    NB_ULONG secondary;
    bool running_after;
    // Totals since the start of the test, not per step. The program that issues a verb gets no
    // copy of it, and a refused verb gives none to anybody, so the totals stay as they were in
    // steps two and four.
    std::size_t copies_a, copies_b;
  };
  const std::vector<Step> steps = {
      {"A starts the stopped node", program_a, a, 0xF008, 0, 0, true, 0, 1},
      {"B starts it again", program_b, b, 0xF008, 0x0200, 0x39100000, true, 0, 1},
      {"B stops it", program_b, b, 0x2059, 0, 0, false, 1, 1},
      {"A stops it again", program_a, a, 0x2059, 0x0200, 0x7FFC0000, false, 1, 1},
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(node_verb(s.program, s.target, s.opcode, &sec), s.primary);
    EXPECT_EQ(sec, s.secondary);
    // Lets pending callbacks run before the copies are counted. Without it a copy on its way would
    // be missed, and an unwanted one would not be noticed.
    pump_idle(100);
    EXPECT_EQ(nofsim::node_is_running("branch"), s.running_after);
    Answer q = ask_single(a, 0x212C, 448);
    EXPECT_EQ(get32(q.block.data(), 324) != 0, s.running_after);
    EXPECT_EQ(copies_a.size(), s.copies_a);
    EXPECT_EQ(copies_b.size(), s.copies_b);
  }
  ASSERT_EQ(copies_b.size(), 1u);
  EXPECT_EQ(copies_b[0].opcode, 0xF008);
  // The other program sees 0x0210 as primary code, while the issuer got 0 for the same verb.
  EXPECT_EQ(copies_b[0].primary, 0x0210);
  EXPECT_EQ(copies_b[0].corr, 0xBu);
  ASSERT_EQ(copies_a.size(), 1u);
  EXPECT_EQ(copies_a[0].opcode, 0x2059);
  EXPECT_EQ(copies_a[0].primary, 0x0210);
  EXPECT_EQ(copies_a[0].byte12, 1);
  EXPECT_EQ(copies_a[0].corr, 0xAu);
  // Another administrator's start reaches both.
  EXPECT_TRUE(nofsim::node_action("branch", true));
  pump_idle(100);
  EXPECT_EQ(copies_a.size(), 2u);
  EXPECT_EQ(copies_b.size(), 2u);
  EXPECT_EQ(nofsim::control("node branch start"), "error the node is not configured or already so");
  EXPECT_EQ(nofsim::control("node branch stop"), "ok");
  // An unconfigured node cannot start.
  NB_ULONG s = connect_as(program_a, "spare");
  EXPECT_EQ(node_verb(program_a, s, 0xF008, &sec), 0x0200);
  EXPECT_EQ(sec, 0x554Du);
  // Nothing of this is written into the node's file; a reset forgets it.
  EXPECT_EQ(read_text(dir + "/nodes/branch.cfg"), before);
  // The node was stopped above, so this start succeeds and leaves it running. The reset that
  // follows must then take the state from the unchanged file, where the branch node is stopped.
  EXPECT_TRUE(nofsim::node_action("branch", true));
  ASSERT_TRUE(nofsim::reset(dir));
  EXPECT_FALSE(nofsim::node_is_running("branch"));
}

TEST_F(SimSample, AStartedNodeReportsWhatOnlyARunningNodeHas) {
  nofsim::set_synchronous(true);
  NB_ULONG t = connect("branch");
  NB_USHORT rc = 0;
  auto count = [&](NB_USHORT opcode, std::vector<std::pair<std::size_t, Bytes>> sel) {
    return all_entries(t, opcode, sel, 2, 8, &rc).size();
  };
  // Counted while the node is stopped, to be compared with the counts after the start.
  std::size_t lus = count(0x2109, {}), modes = count(0x210D, {}), classes = count(0x2102, {});
  EXPECT_EQ(ask(t, 0x2111, 80, 0x12, [](unsigned char *b) {
              Bytes lu = ebc("BRLU62", 8);
              std::memcpy(b + 38, lu.data(), 8);
            }).rc(), 0x1B00);
  EXPECT_TRUE(nofsim::node_action("branch", true));
  EXPECT_EQ(count(0x2109, {}), lus + 1) << "the control point's LU";
  // The file already defines one of the 13 modes. It is listed once, before and after the start,
  // so the list grows by 12 and not by 13.
  EXPECT_EQ(count(0x210D, {}), modes + 12) << "the 13 SNA-defined modes, one of them redefined";
  EXPECT_EQ(count(0x2102, {}), classes + 7) << "the 7 SNA-defined classes";
  EXPECT_EQ(ask(t, 0x2111, 80, 0x12, [](unsigned char *b) {
              Bytes lu = ebc("BRLU62", 8);
              std::memcpy(b + 38, lu.data(), 8);
            }).rc(), 0);
}

// ---------------------------------------------------------------- the files' schema
TEST(SimSchema, BadValuesNameTheFileAndLineButNeverTheValue) {
  struct Case {
    const char *text;
    int line;  // of the appended text, 1 the first
    const char *error;
  };
  const std::vector<Case> cases = {
      {"dlc X\n    type = bogus\n", 2, "type: not one of"},
      {"ls L\n    remote_mac = XYZ\n", 2, "remote_mac: not hexadecimal"},
      {"port P\n    colour = red\n", 2, "not a field of a port"},
      {"widget W\n", 1, "not a kind of object this file holds"},
      {"partner LUA\n", 1, "a partner takes 2 key words"},
      {"lu03 X\n    pu = lower\n", 2, "pu: not an SNA name"},
      {"internal_pu X\n    pu_id = 5D.1\n", 2, "pu_id: not a node ID"},
      {"ls_routing LUA NET.X\n    wildcard = maybe\n", 2, "wildcard: not yes or no"},
      {"lu62 X\n    description = a description much longer than thirty-one characters\n", 2,
       "description: longer than 31"},
      {"user_id X\n    password = secretXYZ\n", 2, "password: not hexadecimal"},
      {"directory lu NETA\n", 1, ""},
      {"directory lu APPN.X\n    parent = APPN.TOOLONGNAME\n", 2, "parent: not a fully qualified name"},
      // A number the field cannot hold is refused, not wrapped onto another LU's.
      {"lu03 HDSPNEW\n    pu = HOSTLS\n    number = 258\n", 3, "number: not a number from 0 to 255"},
      {"lu62 LUNEW\n    number = -1\n", 2, "number: not a number from 0 to 255"},
      {"lu62 LUNEW\n    timeout = 99999999999999999999999\n", 2, "timeout: not a number"},
      // One object a name: a second one is refused, not merged or hidden.
      {"ls HOSTLS\n    port = ETHP0\n", 1, "a second ls of the same name"},
      {"dlc TR0\n", 1, "a second dlc of the same name"},
      {"lu62 HDSP0002\n", 1, "a lu62 of the same name as an LU of another type"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    // Each case starts from a fresh copy, so text appended for one case cannot cause the error
    // expected of the next.
    std::string dir = copy_domain("schema");
    std::string path = dir + "/nodes/central.cfg";
    std::string text = read_text(path);
    int base = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    write_text(path, text + c.text);
    std::string error;
    // The node's file is kept out; the domain loads.
    EXPECT_TRUE(nofsim::reset(dir, &error));
    if (*c.error == '\0') {
      EXPECT_EQ(error, "");  // a key's words are not checked against a form
    } else {
      std::string where = path + ":" + std::to_string(base + c.line) + ": ";
      // rfind with position 0 tests for a prefix: the message must begin with the path and the
      // line, and the reason may stand anywhere behind them.
      EXPECT_EQ(error.rfind(where, 0), 0u) << error;
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      EXPECT_EQ(error.find("secretXYZ"), std::string::npos) << "a value may be a password";
    }
    remove_tree(dir);
  }
}
