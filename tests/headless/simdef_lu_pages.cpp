// The node's other LU lists paged while their definitions change (local LUs,
// downstream LUs of one PU, LU pools, LU 0 to 3 extra data, partner LU
// definitions) and the partners of a local LU in use: each page starts after
// the key the request names in the list as it stands then (an object defined
// before that key is not listed, one defined after it is, a deleted one is
// gone), and a restart lists what the file holds.  Blocks are built and read
// at the verbs' offsets.
#include <fstream>
#include <map>

#include "tests/headless/simdef_test.h"

namespace {
using namespace simdef_test;

std::string node_head() {
  return "node nodea\n"
         "    configured = yes\n"
         "    state = active\n"
         "    node_type = network\n"
         "    cp_name = APPN.NODEA\n";
}

std::string text_of(const unsigned char *p, std::size_t width, bool ebcdic) {
  Bytes name(p, p + width);
  if (ebcdic) nba_ebcdic_to_local(name.data(), static_cast<NB_USHORT>(width));
  std::string s(name.begin(), name.end());
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

// A list whose entries carry their name (the list's key) at name_off, and
// whose requests name the previous entry's name at key_off.
struct ListCase {
  const char *what;
  const char *objects;  // the node's file after the node: the objects named A, C, E, G and I
  NB_USHORT query;
  std::size_t query_size;
  std::vector<std::pair<std::size_t, Bytes>> selector;  // on every page
  std::size_t entry_size;  // a page has room for two
  std::size_t key_off, name_off, name_len;
  bool ebcdic;
  std::string prefix;  // of the names: prefix + "A" ...
  Bytes (*define)(const std::string &name);
  Bytes (*del)(const std::string &name);
  // Names the list holds besides the objects (in name order among them).
  std::vector<std::string> also;
};

Bytes define_local_lu(const std::string &name) { return with(block(316, 0x0021), 12, ebc(name, 8)); }
Bytes delete_local_lu(const std::string &name) { return with(block(20, 0x0044), 12, ebc(name, 8)); }
Bytes define_down_lu(const std::string &name) {
  Bytes b = with(block(96, 0x5006), 12, ebc(name, 8));
  at(b, 68, u8(7));
  return at(b, 69, ebc("DPU1", 8));
}
Bytes delete_down_lu(const std::string &name) { return with(block(20, 0x5008), 12, ebc(name, 8)); }
Bytes define_pool(const std::string &name) { return with(block(156, 0x5004), 12, ebc(name, 8)); }
Bytes delete_pool(const std::string &name) { return with(block(104, 0x5005), 12, ebc(name, 8)); }
// Extra data of an LU: the LU's name at 14, the data's own name at 80 (the
// entry's 68).
Bytes define_extra(const std::string &name) {
  Bytes b = with(block(148, 0xF065), 12, u16(0x5000));
  at(b, 14, ebc(name, 8));
  return at(b, 80, loc(name, 14));
}
Bytes delete_extra(const std::string &name) {
  Bytes b = with(block(80, 0xF066), 12, u16(0x5000));
  return at(b, 14, ebc(name, 8));
}
Bytes define_partner(const std::string &name) { return with(block(108, 0x0037), 12, ebc(name, 17)); }
Bytes delete_partner(const std::string &name) { return with(block(32, 0x003E), 12, ebc(name, 17)); }

const std::vector<ListCase> &list_cases() {
  static const std::vector<ListCase> cases = {
      {"local LUs",
       "lu62 LUI\nlu62 LUC\nlu62 LUG\nlu62 LUA\n    alias = ALIASA\nlu62 LUE\n",
       0x2109, 64, {}, 372, 38, 2, 8, true, "LU", define_local_lu, delete_local_lu,
       {"NODEA"}},  // the control point's LU of the running node
      {"downstream LUs of a PU",
       "port TRP\n    state = active\n"
       "ls DSL\n    port = TRP\n    adjacent_cp_type = dspu_xid\n    dspu_services = pu_concentration\n"
       "    downstream_pu = DPU1\n    state = active\n"
       "ls DSL2\n    port = TRP\n    adjacent_cp_type = dspu_xid\n    dspu_services = pu_concentration\n"
       "    downstream_pu = DPU2\n    state = active\n"
       "downstream_lu DLI\n    pu = DPU1\n    number = 9\n"
       "downstream_lu DLC\n    pu = DPU1\n    number = 3\n"
       "downstream_lu DLF\n    pu = DPU2\n    number = 6\n"
       "downstream_lu DLG\n    pu = DPU1\n    number = 7\n"
       "downstream_lu DLA\n    pu = DPU1\n    number = 1\n    state = active\n"
       "downstream_lu DLE\n    pu = DPU1\n    number = 5\n"
       "downstream_lu DLH\n    pu = DPU1\n    number = 8\n    origin = dlur\n",
       0x211F, 56, {{38, ebc("DPU1", 8)}}, 268, 46, 2, 8, true, "DL", define_down_lu, delete_down_lu,
       {"DLH"}},  // made by DLUR while the node runs; DLF is another PU's
      {"LU pools",
       "lu_pool PLI\nlu_pool PLC\nlu_pool PLG\nlu_pool PLA\nlu_pool PLE\n"
       "lu03 L1\n    pu = IPU1\n    pool = PLF\n",
       0x211D, 56, {}, 44, 38, 2, 8, true, "PL", define_pool, delete_pool,
       {"PLF"}},  // named by an LU 0 to 3 only
      {"LU 0 to 3 extra data",
       "extra_data XI\n    name = XI\nextra_data XC\n    name = XC\nextra_data XG\n    name = XG\n"
       "extra_data XA\n    name = XA\nextra_data XE\n    name = XE\n",
       0xF067, 128, {{38, u16(0x5000)}, {40, u16(1)}}, 136, 106, 68, 14, false, "X", define_extra, delete_extra, {}},
      {"partner LU definitions",
       "partner_def NET.PI\npartner_def NET.PC\npartner_def NET.PG\npartner_def NET.PA\npartner_def NET.PE\n",
       0x2112, 64, {}, 122, 46, 10, 17, true, "NET.P", define_partner, delete_partner, {}},
  };
  return cases;
}

struct Page {
  std::vector<std::string> names;
  std::vector<Bytes> entries;
  NB_USHORT total = 0;
  NB_USHORT rc = 0xFFFF;
};

// Two entries a page (a buffer with room for two: the partner definitions
// without an alias are one run of equal aliases, which only the buffer
// ends): the first, or the first after the entry given.
Page page_of(Node &node, const ListCase &k, const Bytes *after) {
  Answer a = ask(node.ours_target, k.query, k.query_size, after ? 0x08 : 0x10, [&](unsigned char *b) {
    for (const auto &sel : k.selector) std::memcpy(b + sel.first, sel.second.data(), sel.second.size());
    if (after) std::memcpy(b + k.key_off, after->data() + k.name_off, k.name_len);
  }, 2 * k.entry_size);
  Page p;
  p.rc = a.rc();
  p.total = a.total();
  for (const unsigned char *e : a.entries()) {
    p.names.push_back(text_of(e + k.name_off, k.name_len, k.ebcdic));
    p.entries.emplace_back(e, e + get16(e, 0));
  }
  return p;
}

// The whole list, page after page (its entries by name in *entries).
std::vector<std::string> all_of(Node &node, const ListCase &k, std::map<std::string, Bytes> *entries = nullptr) {
  std::vector<std::string> all;
  Bytes last;
  for (int pages = 0; pages < 20; ++pages) {
    Page p = page_of(node, k, pages ? &last : nullptr);
    EXPECT_EQ(p.rc, 0) << k.what;
    if (p.names.empty()) break;
    all.insert(all.end(), p.names.begin(), p.names.end());
    for (std::size_t i = 0; entries && i < p.names.size(); ++i) (*entries)[p.names[i]] = p.entries[i];
    last = p.entries.back();
  }
  return all;
}

// The names from the list's model from after on, in name order.
std::vector<std::string> from(std::vector<std::string> names, const std::string &after) {
  std::sort(names.begin(), names.end());
  std::vector<std::string> out;
  for (const std::string &n : names)
    if (after.empty() || n > after) out.push_back(n);
  return out;
}
std::vector<std::string> first_two(const std::vector<std::string> &v) {
  return std::vector<std::string>(v.begin(), v.begin() + std::min<std::size_t>(2, v.size()));
}

TEST(SimLuPages, EachPageStartsAfterItsKeyInTheListAsItStandsThen) {
  for (const ListCase &k : list_cases()) {
    SCOPED_TRACE(k.what);
    Node node;
    node.dir = make_domain(std::string("lu-pages-") + std::to_string(k.query),
                           {{"domain.cfg", domain_file(false)},
                            {"sna_net.cfg", "network APPN\nserver nodea\n"},
                            {"nodes/nodea.cfg", node_head() + k.objects}});
    ASSERT_TRUE(node.start());
    const std::string p = k.prefix;
    std::vector<std::string> model = k.also;
    for (const char *n : {"A", "C", "E", "G", "I"}) model.push_back(p + n);

    Page first = page_of(node, k, nullptr);
    EXPECT_EQ(first.rc, 0);
    EXPECT_EQ(first.names, first_two(from(model, "")));
    EXPECT_EQ(first.total, model.size());
    ASSERT_EQ(first.entries.size(), 2u);

    // Between two pages: one defined before the key, one after it, one deleted.
    ASSERT_EQ(node.send(k.define(p + "B")).primary, 0);
    ASSERT_EQ(node.send(k.define(p + "D")).primary, 0);
    ASSERT_EQ(node.send(k.del(p + "G")).primary, 0);
    model.push_back(p + "B");
    model.push_back(p + "D");
    model.erase(std::find(model.begin(), model.end(), p + "G"));

    const std::string key = first.names.back();
    Page second = page_of(node, k, &first.entries.back());
    EXPECT_EQ(second.rc, 0);
    EXPECT_EQ(second.names, first_two(from(model, key)));
    EXPECT_EQ(second.total, from(model, key).size());
    EXPECT_EQ(std::count(second.names.begin(), second.names.end(), p + "D"), 1) << "defined after the key";
    ASSERT_FALSE(second.entries.empty());
    Page third = page_of(node, k, &second.entries.back());
    EXPECT_EQ(third.names, first_two(from(model, second.names.back())));

    std::map<std::string, Bytes> entries;
    std::vector<std::string> whole = all_of(node, k, &entries);
    EXPECT_EQ(whole, from(model, ""));
    EXPECT_EQ(std::count(whole.begin(), whole.end(), p + "G"), 0) << "deleted";

    // The list's own marks, read at the entries' offsets.
    if (k.query == 0x211D) {  // LU pools: PLF's one LU, PLA's none
      EXPECT_EQ(get16(entries["PLF"].data(), 42), 1);
      EXPECT_EQ(get16(entries["PLA"].data(), 42), 0);
    }
    if (k.query == 0x211F) {  // downstream LUs: state, origin, number and PU
      const Bytes &a = entries["DLA"], &b = entries["DLB"], &h = entries["DLH"];
      ASSERT_EQ(a.size(), 268u);
      ASSERT_EQ(b.size(), 268u);
      ASSERT_EQ(h.size(), 268u);
      EXPECT_EQ(a[12], 1) << "SSCP session: active LU on the PU's active link station";
      EXPECT_EQ(a[13], 1);
      EXPECT_EQ(a[14], 1) << "defined";
      EXPECT_EQ(a[240], 1);
      EXPECT_EQ(Bytes(a.begin() + 241, a.begin() + 249), ebc("DPU1", 8));
      EXPECT_EQ(b[14], 1);
      EXPECT_EQ(b[240], 7) << "the defined LU's number";
      EXPECT_EQ(Bytes(b.begin() + 241, b.begin() + 249), ebc("DPU1", 8));
      EXPECT_EQ(h[14], 2) << "made by DLUR";
    }

    // After a restart the file holds the same list.
    ASSERT_TRUE(node.start());
    EXPECT_EQ(all_of(node, k), from(model, ""));
  }
}

// A local LU named by its alias, and the control point's LU, are found
// through the same list that pages.
TEST(SimLuPages, LocalLuListHoldsTheControlPointsLuInItsPlace) {
  const ListCase &k = list_cases()[0];
  Node node;
  node.dir = make_domain("lu-pages-cp", {{"domain.cfg", domain_file(false)},
                                         {"sna_net.cfg", "network APPN\nserver nodea\n"},
                                         {"nodes/nodea.cfg", node_head() + "lu62 NODEB\nlu62 NODE\nlu62 OTHER\n"}});
  ASSERT_TRUE(node.start());
  EXPECT_EQ(all_of(node, k), (std::vector<std::string>{"NODE", "NODEA", "NODEB", "OTHER"}));
  Page after_node = page_of(node, k, nullptr);
  ASSERT_EQ(after_node.entries.size(), 2u);
  EXPECT_EQ(Bytes(after_node.entries[1].begin() + 2, after_node.entries[1].begin() + 10), ebc("NODEA", 8));
  // Once defined, the control point's LU is listed once.
  ASSERT_EQ(node.send(define_local_lu("NODEA")).primary, 0);
  EXPECT_EQ(all_of(node, k), (std::vector<std::string>{"NODE", "NODEA", "NODEB", "OTHER"}));
  ASSERT_EQ(node.send(delete_local_lu("NODEA")).primary, 0);
  EXPECT_EQ(all_of(node, k), (std::vector<std::string>{"NODE", "NODEA", "NODEB", "OTHER"}))
      << "the running node still reports its control point's LU";
}

// The partners of one local LU in use, named by the LU's name or its alias,
// each with the active sessions of its modes, paged, and again after the
// file changed and the node restarted.
TEST(SimLuPages, PartnersOfALocalLuPageAndFollowTheFile) {
  auto file = [](bool more) {
    return node_head() + "lu62 LOCA\n    alias = ALIASA\nlu62 LOCB\n" +
           "partner LOCA NET.PC\npartner LOCB NET.PB\npartner LOCA NET.PA\n    alias = PALIAS\n" +
           (more ? "partner LOCA NET.PB\n" : "") +
           "mode_in_use LOCA NET.PA MODE1\n    active_sessions = 2\n"
           "mode_in_use LOCA NET.PA MODE2\n    active_sessions = 3\n"
           "mode_in_use LOCB NET.PA MODE1\n    active_sessions = 40\n"
           "mode_in_use LOCA NET.PC MODE1\n    active_sessions = 1\n";
  };
  Node node;
  node.dir = make_domain("lu-pages-partners", {{"domain.cfg", domain_file(false)},
                                               {"sna_net.cfg", "network APPN\nserver nodea\n"},
                                               {"nodes/nodea.cfg", file(false)}});
  ASSERT_TRUE(node.start());
  auto page = [&](bool by_alias, const char *after) {
    Answer a = ask(node.ours_target, 0x2111, 80, after ? 0x08 : 0x10, [&](unsigned char *b) {
      if (by_alias) {
        std::memcpy(b + 46, loc("ALIASA", 8).data(), 8);
      } else {
        std::memcpy(b + 38, ebc("LOCA", 8).data(), 8);
      }
      if (after) std::memcpy(b + 62, ebc(after, 17).data(), 17);
    }, 4096, 2);
    EXPECT_EQ(a.rc(), 0);
    std::vector<std::string> out;
    for (const unsigned char *e : a.entries())
      out.push_back(text_of(e + 10, 17, true) + "/" + std::to_string(get16(e, 28)) + "/" + text_of(e + 2, 8, false));
    return out;
  };
  for (bool by_alias : {false, true}) {
    SCOPED_TRACE(by_alias ? "by alias" : "by name");
    EXPECT_EQ(page(by_alias, nullptr), (std::vector<std::string>{"NET.PA/5/PALIAS", "NET.PC/1/"}));
    EXPECT_EQ(page(by_alias, "NET.PA"), (std::vector<std::string>{"NET.PC/1/"}));
    EXPECT_TRUE(page(by_alias, "NET.PC").empty());
  }
  std::ofstream(node.dir + "/nodes/nodea.cfg") << file(true);
  ASSERT_TRUE(node.start());
  EXPECT_EQ(page(true, "NET.PA"), (std::vector<std::string>{"NET.PB/0/", "NET.PC/1/"}));
}

}  // namespace
