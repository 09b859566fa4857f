// LU, partner, mode, directory and class-of-service queries of a node.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/nof/simq.h"
#include "nof/vgavcbdl.h"
#include "nof/vgavcbql.h"

namespace nofsim {

namespace {
// Tests a single bit of the request's list options, so a request that leaves it clear gets the
// summary form.
bool want_detail(const void *vcb) { return (vga_list_head(vcb)->list_options & NAP_DETAIL) != 0; }

// ---------------------------------------------------------------- local LU 6.2
struct LocalLu {
  // The name as the file spells it, not in EBCDIC; query_mode compares it with the first word of a
  // mode's key, and query_partner_lu uses it as a group name.
  std::string name;
  const SimObject *def;  // null for the control point's LU of a running node
};

// The order matters to callers: file order first, then the control point's LU at the end. Names
// are compared as text, so a definition whose key equals the control point's LU name stops the
// extra item from being added.
std::vector<LocalLu> local_lus(const NodeCtx &n) {
  std::vector<LocalLu> out;
  bool cp_defined = false;
  std::string cp = cp_lu_name_of(n);
  for (const SimObject *o : objects_of(n.file, "lu62")) {
    out.push_back(LocalLu{o->key, o});
    if (o->key == cp) cp_defined = true;
  }
  // A running node reports its control point's LU; a stopped one does not.
  if (n.running && !cp.empty() && !cp_defined) out.push_back(LocalLu{cp, nullptr});
  return out;
}

// The node's defined local LUs kept in list order: group "" by name, group
// "alias" by the alias a request may name them by (put_name), the first in
// file order first among equal keys.
void build_local_lus(const SimFile &f, SimKeptGroups *groups) {
  // Each entry is pushed together with its object, so index i of entries and index i of objects
  // speak of the same LU; local_lu_list and local_lu_named rely on that pairing. The pushes follow
  // file order, while those two search the lists by bisection and so need them in key order.
  for (const SimObject *o : objects_of_kind(&f, "lu62")) {
    SimEntry by_name;
    by_name.key.assign(8, 0);
    put_ebcdic(by_name.key.data(), 8, o->key);
    (*groups)[""].entries.push_back(by_name);
    (*groups)[""].objects.push_back(o);
    // An LU without an alias is filed under its own name, written with put_name as an alias is, so
    // a request that sends that name in the alias field still finds it.
    SimEntry by_alias;
    by_alias.key.assign(8, 0);
    put_name(by_alias.key.data(), 8, o->get("alias", o->key));
    (*groups)["alias"].entries.push_back(by_alias);
    (*groups)["alias"].objects.push_back(o);
  }
}

// The local LUs of a node as local_lus lists them, in name order: the
// defined ones, and the control point's LU of a running node that has no
// definition of it (after the defined LUs of the same key, as it comes last
// in local_lus).
struct LocalLuList {
  // Borrowed from kept_list, not owned. It is null until local_lu_list sets it, so size, def and
  // key may be called only on a list that function returned.
  const SimKeptList *defined = nullptr;
  bool has_cp = false;
  std::string cp;
  // Eight EBCDIC bytes, filled only for a running node that has a control point LU name; empty
  // otherwise.
  std::vector<unsigned char> cp_key;
  // Has a meaning only while has_cp is true; it may equal the number of defined entries, which
  // puts the control point's LU last.
  std::size_t cp_at = 0;  // its place in the list
  std::size_t size() const { return defined->entries.size() + (has_cp ? 1 : 0); }
  // Entry i: its definition (null for the control point's LU) and key.
  const SimObject *def(std::size_t i) const {
    // The control point's LU is spliced in by index without copying the kept list. With defined
    // LUs A, C and D and cp_at 1, index 0 gives A, 1 gives null, 2 gives C (objects[1]) and 3
    // gives D (objects[2]).
    if (!has_cp || i < cp_at) return defined->objects[i];
    return i == cp_at ? nullptr : defined->objects[i - 1];
  }
  // Returns a reference, which for the control point's LU points into this object, so the list
  // must outlive the use of the key.
  const std::vector<unsigned char> &key(std::size_t i) const {
    if (!has_cp || i < cp_at) return defined->entries[i].key;
    return i == cp_at ? cp_key : defined->entries[i - 1].key;
  }
};

// Finds the place of the control point's LU by binary search in the kept list, so a query does not
// sort or copy the defined LUs.
LocalLuList local_lu_list(const NodeCtx &n) {
  LocalLuList l;
  l.defined = &kept_list(n.file, build_local_lus, "");
  l.cp = cp_lu_name_of(n);
  // Leaves has_cp false, so the list is then exactly the defined LUs.
  if (!n.running || l.cp.empty()) return l;
  l.cp_key.assign(8, 0);
  put_ebcdic(l.cp_key.data(), 8, l.cp);
  const std::vector<SimEntry> &d = l.defined->entries;
  auto less = [](const SimEntry &en, const std::vector<unsigned char> &k) { return en.key < k; };
  // Lands on the first defined LU with the control point's key, or on the place where that key
  // would go.
  auto from = std::lower_bound(d.begin(), d.end(), l.cp_key, less);
  auto to = from;
  bool cp_defined = false;
  // Walks past the whole run of equal keys, which leaves "to" behind the last of them: that is
  // where the control point's LU belongs if it is added.
  for (; to != d.end() && to->key == l.cp_key; ++to) {
    // Equal bytes are not enough here: the text names must match as well, the same test local_lus
    // makes, so that both functions agree on whether the LU is defined.
    if (l.defined->objects[to - d.begin()]->key == l.cp) cp_defined = true;
  }
  l.has_cp = !cp_defined;
  l.cp_at = static_cast<std::size_t>(to - d.begin());
  return l;
}

// Key callback for ordered_start; the context must be the LocalLuList whose size was passed along
// with it.
const std::vector<unsigned char> &local_lu_key_at(std::size_t index, const void *context) {
  return static_cast<const LocalLuList *>(context)->key(index);
}

// The local LU a request names by its name or, when the name is all zeros,
// by its alias: the first of local_lus that has it; false when the node has
// none.
bool local_lu_named(const NodeCtx &n, const void *vcb, std::size_t name_off, std::size_t alias_off, LocalLu *out) {
  const unsigned char *b = static_cast<const unsigned char *>(vcb);
  bool by_alias = true;
  // A single nonzero byte in the name field selects the search by name, and the alias field is
  // then not looked at.
  for (std::size_t i = 0; i < 8; ++i) by_alias = by_alias && b[name_off + i] == 0;
  // Copies the eight bytes of the chosen field as they came; the lookup is a plain byte
  // comparison, so the kept keys must be encoded and padded as requests send them.
  const std::vector<unsigned char> wanted(b + (by_alias ? alias_off : name_off), b + (by_alias ? alias_off : name_off) + 8);
  const SimKeptList &defined = kept_list(n.file, build_local_lus, by_alias ? "alias" : "");
  auto less = [](const SimEntry &en, const std::vector<unsigned char> &k) { return en.key < k; };
  auto it = std::lower_bound(defined.entries.begin(), defined.entries.end(), wanted, less);
  // lower_bound stops at the first of several equal keys, which gives the first in file order when
  // two LUs share a name or an alias.
  if (it != defined.entries.end() && it->key == wanted) {
    const SimObject *o = defined.objects[it - defined.entries.begin()];
    *out = LocalLu{o->key, o};
    return true;
  }
  // Reached only when no defined LU matches, so a definition wins over the control point's LU when
  // both have the wanted alias.
  LocalLuList all = local_lu_list(n);
  if (!all.has_cp) return false;
  unsigned char a[8];
  // The alias is encoded with put_name, as in the "alias" group, while a name is compared in its
  // EBCDIC form; wanted holds whichever of the two the request filled.
  if (by_alias) {
    put_name(a, 8, cp_alias_of(n));
  } else {
    std::memcpy(a, all.cp_key.data(), 8);
  }
  if (std::memcmp(a, wanted.data(), 8) != 0) return false;
  *out = LocalLu{all.cp, nullptr};
  return true;
}

// Context that make_local_lu_entry receives through a void pointer. Both pointers refer to locals
// of query_local_lu, so the page is good only during that call.
struct LocalLuPage {
  const NodeCtx *n;
  const LocalLuList *list;
};

// Builds one entry from its index in the merged list, so entries are made as serve_made asks for
// them and not for the whole node.
void make_local_lu_entry(std::size_t index, std::vector<unsigned char> *bytes, void *context) {
  typedef VGA_LOCAL_LU_ENTRY E;
  const LocalLuPage &page = *static_cast<const LocalLuPage *>(context);
  const NodeCtx &n = *page.n;
  const SimObject *def = page.list->def(index);
  *bytes = new_entry(E::size);
  unsigned char *b = bytes->data();
  // The control point's LU has no object to read, so only its name, alias and timeout are set and
  // the rest stays as new_entry left it. The timeout is the value a defined LU without one gets.
  if (def == nullptr) {
    set_ebcdic<E::lu_name>(b, page.list->cp);
    set_name<E::lu_alias>(b, cp_alias_of(n));
    E::timeout::set(b, 0xFFFFFFFFu);
    return;
  }
  const SimObject &o = *def;
  set_ebcdic<E::lu_name>(b, o.key);
  set_cstr<E::description>(b, o.get("description"));
  E::default_lu::set(b, field_yes(o, "default_lu") ? 1 : 0);
  if (o.field("security_list")) set_name<E::security_list>(b, o.get("security_list"));
  set_name<E::lu_alias>(b, o.get("alias", o.key));
  // A number of 0, also the default, marks an independent LU; any other makes the LU dependent and
  // fills the PU, pool and state fields below.
  long nau = field_num(o, "number", 0);
  E::nau_address::set(b, static_cast<NB_UCHAR>(nau));
  E::syncpt::set(b, field_yes(o, "syncpt") ? 1 : 0);
  if (nau != 0) {
    E::dependent::set(b, 1);
    E::def_pool::set(b, field_yes(o, "default_pool") ? 1 : 0);
    set_ebcdic<E::pu_name>(b, o.get("pu"));
    std::uint8_t pu_state = 0, attachment = 0;
    // The PU must be known and its state nonzero. With the PU up and no "state" field the LU
    // reports 1, since the word defaults to "active"; with the PU down it reports 0 whatever the
    // file says.
    bool pu_up = local_pu_info(n, o.get("pu"), &pu_state, &attachment) && pu_state != 0;
    E::state::set(b, pu_up && o.get("state", "active") == "active" ? 1 : 0);
  }
  if (o.field("sys_name")) set_name<E::sys_name>(b, o.get("sys_name"));
  // An absent timeout and a timeout of 0 are different answers: the first gives 0xFFFFFFFF, the
  // second 0.
  E::timeout::set(b, o.field("timeout") ? static_cast<NB_ULONG>(field_num(o, "timeout", 0)) : 0xFFFFFFFFu);
  E::back_level::set(b, field_yes(o, "back_level") ? 1 : 0);
  // Runs last so that a definition held for this LU takes precedence over the values set above
  // within the def_data part of the entry.
  overlay_definition(o, NAP_DEFINE_LOCAL_LU, b, E::def_data::off, VGA_DEF_LOCAL_LU_LAYOUT::def_data::off,
                     E::def_data::width);
}

// Lists the merged view from local_lu_list. The start is found through local_lu_key_at, and
// entries are then built one by one from the same indexes, so both callbacks must see the same
// list.
void query_local_lu(Engine &e, Request &r) {
  typedef VGA_QUERY_LOCAL_LU_LAYOUT Q;
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  LocalLuList list = local_lu_list(n);
  std::size_t start =
      ordered_start(r.vcb, Q::lu_name::off, Q::lu_name::width, nullptr, list.size(), local_lu_key_at, &list);
  LocalLuPage page{&n, &list};
  serve_made(r.vcb, list.size(), start, make_local_lu_entry, &page);
}

// ---------------------------------------------------------------- LU 0 to 3
const WordValue kLuModels[] = {{"2", 2},         {"3", 3},           {"4", 4},   {"5", 5},
                               {"printer", 128}, {"scs_printer", 129}, {"rje", 32}, {"lu0", 255}};
// The values rise with the level of activity, which lets the code below test state >= 1 for "sscp
// or active" and state == 2 for "active".
const WordValue kLuStates[] = {{"inactive", 0}, {"sscp", 1}, {"active", 2}};
// make_lu03_entry switches on these values to decide which user fields of an entry are filled.
const WordValue kUserKinds[] = {{"none", 0},
                                {"application", VGA_LU03_USER_APPLICATION},
                                {"other", VGA_LU03_USER_OTHER},
                                {"emulator", VGA_LU03_USER_EMULATOR},
                                {"tn3270", VGA_LU03_USER_TN3270}};

// The LU 0 to 3 list of each PU of a file, kept in list order: the PU's
// name as a query names it, then its LUs ordered by name (file order among
// equal names), each with its key.  Built again once the file changed, so a
// page costs the page, not the node's whole file.
struct Lu03Item {
  // Fixed width with no terminator, so it is compared with memcmp and must not be handled as a C
  // string.
  unsigned char key[8];
  // Points at an object of the file, so an item is good only until the index is rebuilt.
  const SimObject *o;
};
// The first three fields record what the file looked like when the index was built; index_current
// compares them with the file as it is now. They must be updated together with by_pu.
struct Lu03Index {
  std::uint64_t generation = 0;
  const SimObject *data = nullptr;
  std::size_t size = 0;
  std::map<std::string, std::vector<Lu03Item>> by_pu;  // the PU's 8 EBCDIC bytes
};

// Gives the LUs of one PU from an index per file, rebuilding that file's index first if it is out
// of date. The returned reference holds until the next rebuild for the same file, so callers
// should use it within one request.
const std::vector<Lu03Item> &lu03_of_pu(const SimFile *f, const unsigned char *pu_name) {
  typedef VGA_LU03_ENTRY E;
  typedef VGA_QUERY_LU03_LAYOUT Q;
  static_assert(E::lu_name::width == sizeof(Lu03Item::key) && Q::lu_name::width == E::lu_name::width,
                "an LU 0 to 3 key is its name");
  // Allocated once and kept for the life of the process. References to values of a std::map
  // survive later insertions, so adding another file's index does not disturb this one.
  static std::map<const SimFile *, Lu03Index> *indexes = new std::map<const SimFile *, Lu03Index>;
  static const std::vector<Lu03Item> *none = new std::vector<Lu03Item>;
  // A node without a file answers from one shared empty list, so callers always get a valid
  // reference.
  if (f == nullptr) return *none;
  Lu03Index &x = (*indexes)[f];
  if (!index_current(f, x.generation, x.data, x.size)) {
    x.by_pu.clear();
    for (const SimObject *o : objects_of_kind(f, "lu03")) {
      // The PU name is encoded before it becomes a map key because the lookup below uses the raw
      // bytes of a request.
      unsigned char pu[Q::pu_name::width];
      put_ebcdic(pu, sizeof pu, o->get("pu"));
      Lu03Item item;
      put_ebcdic(item.key, sizeof item.key, o->key);
      item.o = o;
      x.by_pu[std::string(reinterpret_cast<const char *>(pu), sizeof pu)].push_back(item);
    }
    for (auto &p : x.by_pu) {
      // The sort must be stable: LUs with equal names then keep file order, as the list order
      // requires, and query_lu03 can bisect the result.
      std::stable_sort(p.second.begin(), p.second.end(), [](const Lu03Item &a, const Lu03Item &b) {
        return std::memcmp(a.key, b.key, sizeof a.key) < 0;
      });
    }
    // Recorded only after the lists are complete, so the next call takes the index as current and
    // skips the rebuild.
    x.generation = sim_file_generation();
    x.data = f->objects.data();
    x.size = f->objects.size();
  }
  // The string is made with an explicit length, so a zero byte in the name is compared like any
  // other and does not cut the key short.
  auto it = x.by_pu.find(std::string(reinterpret_cast<const char *>(pu_name), Q::pu_name::width));
  // A PU without LUs gives the empty list; find is used rather than operator[], so asking for
  // unknown PUs does not grow the map.
  return it == x.by_pu.end() ? *none : it->second;
}

// Context of make_lu03_entry, which also writes to it: it remembers the last PU looked up so that
// a page of LUs on one PU asks local_pu_info once.
struct Lu03Page {
  const NodeCtx *n;
  const std::vector<Lu03Item> *items;
  // What the node says of the PU of the LUs (one PU per query).
  std::string pu;
  // Needed because an LU may have an empty PU name, which would otherwise look like a PU already
  // looked up.
  bool pu_known = false;
  std::uint8_t pu_state = 0, attachment = 0;
};

// Builds the entry in layers: the LU's state and user, then the defined values, then a stored
// definition over those, and finally the fields in which the file has the last word.
void make_lu03_entry(std::size_t index, std::vector<unsigned char> *bytes, void *context) {
  typedef VGA_LU03_ENTRY E;
  Lu03Page &page = *static_cast<Lu03Page *>(context);
  const NodeCtx &n = *page.n;
  const SimObject *o = (*page.items)[index].o;
  std::string pu = o->get("pu");
  // The items share the PU's encoded bytes, but the cache is keyed by the text name. State and
  // attachment are cleared before the call so that values of an earlier PU cannot remain if the
  // lookup sets nothing.
  if (!page.pu_known || pu != page.pu) {
    page.pu = pu;
    page.pu_known = true;
    page.pu_state = 0;
    page.attachment = 0;
    local_pu_info(n, pu, &page.pu_state, &page.attachment);
  }
  std::uint8_t pu_state = page.pu_state, attachment = page.attachment;
  *bytes = new_entry(E::size);
  unsigned char *b = bytes->data();
  set_ebcdic<E::lu_name>(b, o->key);
  long model = field_word(*o, "model", kLuModels, 2);
  // An LU cannot be more active than its PU: with PU state 0 the LU reports 0 even if the file
  // says "active".
  long state = pu_state ? field_word(*o, "state", kLuStates, 0) : 0;
  // Without a "user_kind" the model decides: RJE (32) and LU 0 (255) default to 0, and the other
  // models to an emulator user.
  long kind = field_word(*o, "user_kind", kUserKinds, model == 32 || model == 255 ? 0 : VGA_LU03_USER_EMULATOR);
  // Both conditions count: the LU must be active and the file must name a user or a client. An
  // active LU with neither reports plu_active 1 but no user.
  bool in_use = state == 2 && (o->field("user") != nullptr || o->field("client") != nullptr);
  // State 0 gives 0 and 0 for the two session flags, state 1 gives sscp_active alone, and state 2
  // sets plu_active as well.
  E::sscp_active::set(b, state >= 1 ? 1 : 0);
  E::appl_conn_active::set(b, in_use ? 1 : 0);
  E::plu_active::set(b, state == 2 ? 1 : 0);
  E::host_attachment::set(b, attachment);
  E::appl_user_kind::set(b, static_cast<NB_UCHAR>(kind));
  E::user_kind::set(b, static_cast<NB_UCHAR>(kind));
  if (in_use) {
    // Only an LU in use carries user details, and each kind fills its own fields; for the rest the
    // entry keeps what new_entry put there.
    switch (kind) {
      case VGA_LU03_USER_APPLICATION:
        set_ebcdic<E::appl_user_name>(b, o->get("user"));
        break;
      case VGA_LU03_USER_TN3270: {
        std::string client = o->get("client");
        // A client made up only of digits, dots and colons is taken as an address. "host1"
        // contains letters, so it goes to client_host_name with type 0, and an empty client takes
        // that path too.
        bool ip = !client.empty() && client.find_first_not_of("0123456789.:") == std::string::npos;
        E::client_address_type::set(b, ip ? 1 : 0);
        if (ip) {
          set_cstr<E::client_address>(b, client);
        } else {
          set_cstr<E::client_host_name>(b, client);
        }
        // Port 23, the standard Telnet port, stands in when the file gives none.
        E::client_port::set(b, static_cast<NB_USHORT>(field_num(*o, "client_port", 23)));
        E::client_ssl::set(b, field_yes(*o, "ssl") ? 1 : 0);
        E::cipher_suite::set(b, static_cast<NB_UCHAR>(field_num(*o, "cipher", 0)));
        break;
      }
      // Takes the emulator, other and none kinds together: the user is reported as being on this
      // node, and model 32 also marks the application as RJE.
      default:
        set_name<E::user_name>(b, o->get("user"));
        put_text(E::user_node_name::ptr(b), E::user_node_name::width, n.name, 0);
        if (model == 32) E::appl_kind::set(b, VGA_LU03_APPL_RJE);
        break;
    }
  }
  set_cstr<E::description>(b, o->get("description"));
  E::nau_address::set(b, static_cast<NB_UCHAR>(field_num(*o, "number", 2)));
  if (o->field("pool")) set_ebcdic<E::pool_name>(b, o->get("pool"));
  set_ebcdic<E::pu_name>(b, pu);
  E::lu_model::set(b, static_cast<NB_UCHAR>(model));
  // The model class a node keeps with the model: 2 displays, 0 RJE, 1 the others.
  E::model_class::set(b, static_cast<NB_UCHAR>(model >= 2 && model <= 5 ? 2 : model == 32 ? 0 : 1));
  // A defined LU: its definition, then what the file says of its place.
  overlay_definition(*o, NAP_DEFINE_LU_0_TO_3, b, E::def_data::off, VGA_DEF_LU03_LAYOUT::def_data::off,
                     E::def_data::width);
  // Set a second time because the overlay may have replaced it: the LU's number, pool and PU come
  // from the file even when a stored definition says otherwise.
  E::nau_address::set(b, static_cast<NB_UCHAR>(field_num(*o, "number", 2)));
  // Without a pool in the file the name is zeroed, not just left alone, since the overlay may have
  // brought in the pool name of the stored definition.
  if (o->field("pool"))
    set_ebcdic<E::pool_name>(b, o->get("pool"));
  else
    E::pool_name::fill(b, 0);
  set_ebcdic<E::pu_name>(b, pu);
}

// Works on the LUs of the one PU the request names. An unknown PU gives an empty list, which
// serve_made then answers with size 0 and start 0.
void query_lu03(Engine &e, Request &r) {
  typedef VGA_QUERY_LU03_LAYOUT Q;
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  const std::vector<Lu03Item> &items = lu03_of_pu(n.file, Q::pu_name::ptr(r.vcb));
  // Where the page starts, as list_start finds it in the ordered list.
  std::size_t start = 0;
  const NAP_LIST_HEAD *head = vga_list_head(r.vcb);
  // The "first" option wins over the two key options, and a request with none of them also starts
  // at the beginning.
  if (!(head->list_options & VGA_LIST_FIRST) && (head->list_options & (VGA_LIST_AFTER_KEY | VGA_LIST_FROM_KEY))) {
    const bool after = (head->list_options & VGA_LIST_AFTER_KEY) != 0;
    const unsigned char *key = Q::lu_name::ptr(r.vcb);
    // True for the items that lie before the page. With LUs A, B and C and the key B, "after"
    // skips A and B and starts at index 2, while "from" skips only A and starts at index 1.
    auto before_start = [&](const Lu03Item &item) {
      int c = std::memcmp(key, item.key, sizeof item.key);
      return !(after ? c < 0 : c <= 0);
    };
    // Bisection works because lu03_of_pu returns the items sorted by the same bytes. A key past
    // the last LU gives items.size(), an empty page.
    start = static_cast<std::size_t>(std::partition_point(items.begin(), items.end(), before_start) - items.begin());
  }
  // Starts with pu_known false, so the first entry built looks up the PU.
  Lu03Page page;
  page.n = &n;
  page.items = &items;
  serve_made(r.vcb, items.size(), start, make_lu03_entry, &page);
}

// ---------------------------------------------------------------- LU 0 to 3 extra data
// The LU 0 to 3 extra data of a file, whole entries in list order.
void build_extra_data(const SimFile &f, SimKeptGroups *groups) {
  // Entries are built whole here, unlike the LU lists above that keep only keys, so a query serves
  // the kept bytes as they are.
  typedef VGA_EXTRA_DATA_ENTRY E;
  SimKeptList &list = (*groups)[""];
  for (const SimObject *o : objects_of_kind(&f, "extra_data")) {
    SimEntry en;
    en.bytes = new_entry(E::size);
    unsigned char *b = en.bytes.data();
    set_ebcdic<E::lu_name>(b, o->key);
    set_cstr<E::extra_text>(b, o->get("text"));
    // Extra data without a name of its own is listed under the LU's name.
    set_name<E::extra_name>(b, o->get("name", o->key));
    E::data_long::set(b, static_cast<NB_ULONG>(field_num(*o, "value", 0)));
    E::data_short::set(b, static_cast<NB_USHORT>(field_num(*o, "flags", 0)));
    // A block this node was given: listed as it was defined (entry 2 on is
    // the define's offset 14 on), under the LU's name.
    overlay_definition(*o, NAP_DEFINE_EXTRA_DATA, b, E::data::off, VGA_DEF_EXTRA_DATA_LAYOUT::data::off,
                       E::size - E::data::off);
    set_ebcdic<E::lu_name>(b, o->key);
    // Taken after the overlay, so the key matches the name the entry finally shows; taken earlier,
    // the order could differ from what is listed.
    en.key = key_of(en.bytes, E::extra_name::off, E::extra_name::width);
    list.entries.push_back(en);
    list.objects.push_back(o);
  }
}

// Only extra data of LU 0 to 3 is held; a request for another kind of resource is served from an
// empty list.
void query_extra_data(Engine &e, Request &r) {
  typedef VGA_QUERY_EXTRA_DATA_LAYOUT Q;
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  static const std::vector<SimEntry> *none = new std::vector<SimEntry>;
  const std::vector<SimEntry> &list = Q::resource_kind::get(r.vcb) == VGA_EXTRA_DATA_LU03
                                          ? kept_list(n.file, build_extra_data, "").entries
                                          : *none;
  serve_from(r.vcb, list, ordered_start(r.vcb, list, Q::extra_name::off, Q::extra_name::width));
}

// ---------------------------------------------------------------- downstream LUs
const WordValue kOrigins[] = {{"defined", VGA_DOWN_LU_DEFINED}, {"dlur", VGA_DOWN_LU_DLUR}};

// The downstream LUs of a file by PU (the PU's name as a query names it),
// ordered by name: group "A" + PU all of them, group "D" + PU those a stopped
// node has (not those DLUR made while it runs).
void build_downstream_lus(const SimFile &f, SimKeptGroups *groups) {
  typedef VGA_DOWNSTREAM_LU_ENTRY E;
  typedef VGA_QUERY_DOWNSTREAM_LU_LAYOUT Q;
  for (const SimObject *o : objects_of_kind(&f, "downstream_lu")) {
    // This text becomes part of a group name, so it must be encoded just as query_downstream_lu
    // receives it, all bytes of the field included.
    unsigned char pu[Q::pu_name::width] = {};
    put_ebcdic(pu, sizeof pu, o->get("pu"));
    const std::string pu_key(reinterpret_cast<const char *>(pu), sizeof pu);
    SimEntry en;
    en.key.assign(E::lu_name::width, 0);
    put_ebcdic(en.key.data(), E::lu_name::width, o->key);
    (*groups)["A" + pu_key].entries.push_back(en);
    (*groups)["A" + pu_key].objects.push_back(o);
    // An LU made by DLUR is left out of the "D" group. For a PU with one defined LU and one DLUR
    // LU, a running node therefore lists two and a stopped node one.
    if (field_word(*o, "origin", kOrigins, VGA_DOWN_LU_DEFINED) == VGA_DOWN_LU_DLUR) continue;
    (*groups)["D" + pu_key].entries.push_back(en);
    (*groups)["D" + pu_key].objects.push_back(o);
  }
}

// Context of make_downstream_lu_entry, caching the last PU looked up in the same way as Lu03Page.
struct DownstreamLuPage {
  const NodeCtx *n;
  const SimKeptList *list;
  // What the node says of the PU of the LUs.
  std::string pu;
  bool pu_known = false;
  std::uint8_t pu_state = 0, services = 0;
};

// Relies on the pairing of entries and objects made by build_downstream_lus: index is the position
// in the kept entries, and the object at that position supplies the data.
void make_downstream_lu_entry(std::size_t index, std::vector<unsigned char> *bytes, void *context) {
  typedef VGA_DOWNSTREAM_LU_ENTRY E;
  DownstreamLuPage &page = *static_cast<DownstreamLuPage *>(context);
  const NodeCtx &n = *page.n;
  const SimObject *o = page.list->objects[index];
  std::string pu = o->get("pu");
  // Asks the node about a PU only when the name changes, and clears the old values first so they
  // cannot carry over to the next PU.
  if (!page.pu_known || pu != page.pu) {
    page.pu = pu;
    page.pu_known = true;
    page.pu_state = 0;
    page.services = 0;
    downstream_pu_info(n, pu, &page.pu_state, &page.services);
  }
  long origin = field_word(*o, "origin", kOrigins, VGA_DOWN_LU_DEFINED);
  // As for LU 0 to 3, an inactive PU forces the LU's state to 0, and with it both session flags.
  long state = page.pu_state ? field_word(*o, "state", kLuStates, 0) : 0;
  *bytes = new_entry(E::size);
  unsigned char *b = bytes->data();
  set_ebcdic<E::lu_name>(b, o->key);
  E::sscp_active::set(b, state >= 1 ? 1 : 0);
  E::plu_active::set(b, state == 2 ? 1 : 0);
  E::lu_origin::set(b, static_cast<NB_UCHAR>(origin));
  set_cstr<E::description>(b, o->get("description"));
  E::nau_address::set(b, static_cast<NB_UCHAR>(field_num(*o, "number", 2)));
  set_ebcdic<E::dspu_name>(b, pu);
  if (o->field("host_lu")) set_ebcdic<E::host_lu_name>(b, o->get("host_lu"));
  E::timeout_flag::set(b, field_yes(*o, "timeout") ? 1 : 0);
  E::logon_flag::set(b, field_yes(*o, "logon") ? 1 : 0);
  overlay_definition(*o, NAP_DEFINE_DOWNSTREAM_LU, b, E::def_data::off, VGA_DEF_DOWN_LU_LAYOUT::def_data::off,
                     VGA_DEF_DOWN_LU_LAYOUT::def_data::width);
  // The number and the PU name are set again after the overlay, so the file's values stand over
  // those of a stored definition.
  E::nau_address::set(b, static_cast<NB_UCHAR>(field_num(*o, "number", 2)));
  set_ebcdic<E::dspu_name>(b, pu);
}

void query_downstream_lu(Engine &e, Request &r) {
  typedef VGA_QUERY_DOWNSTREAM_LU_LAYOUT Q;
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  const std::string pu(reinterpret_cast<const char *>(Q::pu_name::ptr(r.vcb)), Q::pu_name::width);
  // The prefix must match the one build_downstream_lus uses: "A" for everything a running node
  // has, "D" for what remains when it is stopped.
  const SimKeptList &list = kept_list(n.file, build_downstream_lus, (n.running ? "A" : "D") + pu);
  DownstreamLuPage page;
  page.n = &n;
  page.list = &list;
  serve_made(r.vcb, list.entries.size(), ordered_start(r.vcb, list.entries, Q::lu_name::off, Q::lu_name::width),
             make_downstream_lu_entry, &page);
}

// ---------------------------------------------------------------- LU pools
// The LU pools of a file, whole entries in list order: the pools defined
// and those LU 0 to 3s name, each with the number of its LUs.
void build_lu_pools(const SimFile &f, SimKeptGroups *groups) {
  typedef VGA_LU_POOL_ENTRY E;
  // Gathers pools from two sources under one name, so a pool that is both defined and named by LUs
  // is listed once. If two definitions share a name, the later one in the file is kept.
  std::map<std::string, const SimObject *> pools;
  std::map<std::string, int> members;
  for (const SimObject *o : objects_of_kind(&f, "lu_pool")) pools[o->key] = o;
  for (const SimObject *o : objects_of_kind(&f, "lu03")) {
    if (!o->field("pool")) continue;
    // A pool known only through its LUs gets a null object. It must not overwrite a definition
    // already found, hence the count test.
    if (!pools.count(o->get("pool"))) pools[o->get("pool")] = nullptr;
    members[o->get("pool")]++;
  }
  SimKeptList &list = (*groups)[""];
  for (const auto &p : pools) {
    SimEntry en;
    en.bytes = new_entry(E::size);
    unsigned char *b = en.bytes.data();
    set_ebcdic<E::pool_name>(b, p.first);
    if (p.second) set_cstr<E::description>(b, p.second->get("description"));
    // operator[] gives 0 for a pool no LU names. A defined pool P1 without LUs is thus listed with
    // 0, and a pool P2 that three LUs name but nothing defines is listed with 3 and no
    // description.
    E::num_lus::set(b, static_cast<NB_USHORT>(members[p.first]));
    en.key = key_of(en.bytes, E::pool_name::off, E::pool_name::width);
    list.entries.push_back(en);
    // May be null for an undefined pool, so whoever reads objects of this list must test them
    // first.
    list.objects.push_back(p.second);
  }
}

void query_lu_pool(Engine &e, Request &r) {
  typedef VGA_QUERY_LU_POOL_LAYOUT Q;
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  const std::vector<SimEntry> &list = kept_list(n.file, build_lu_pools, "").entries;
  serve_from(r.vcb, list, ordered_start(r.vcb, list, Q::pool_name::off, Q::pool_name::width));
}

// ---------------------------------------------------------------- LU 6.2 session timeouts
const WordValue kTimeoutTypes[] = {{"global", VGA_GLOBAL_TIMEOUT},
                                   {"local_lu", NAP_LOCAL_LU_TIMEOUT},
                                   {"partner_lu", VGA_PARTNER_LU_TIMEOUT},
                                   {"mode", NAP_MODE_TIMEOUT}};

// Builds its list anew for each request and sorts it before serving; nothing is kept between
// calls. An object's key is a type word, followed by a resource name unless the type is global.
void query_lu62_timeout(Engine &e, Request &r) {
  typedef VGA_LU62_TIMEOUT_ENTRY E;
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  std::vector<SimEntry> list;
  for (const SimObject *o : objects_of(n.file, "session_timeout")) {
    std::vector<std::string> w = key_words(o->key);
    if (w.empty()) continue;
    // Zero stands for a word not in the table; such objects are skipped below.
    long type = 0;
    for (const WordValue &t : kTimeoutTypes) {
      if (w[0] == t.word) type = t.value;
    }
    // All types but the global one need exactly a type and a name, since w[1] is read for them
    // just below.
    if (type == 0 || (type != VGA_GLOBAL_TIMEOUT && w.size() != 2)) continue;
    SimEntry en;
    en.bytes = new_entry(E::size);
    unsigned char *b = en.bytes.data();
    E::resource_type::set(b, static_cast<NB_UCHAR>(type));
    if (type != VGA_GLOBAL_TIMEOUT) set_ebcdic<E::resource_name>(b, w[1]);
    E::timeout::set(b, static_cast<NB_USHORT>(field_num(*o, "seconds", 0)));
    // One type byte followed by the name, read as a single run, so entries sort by type first and
    // then by name. The request's key is read over the same length.
    en.key = key_of(en.bytes, E::resource_type::off, 1 + E::resource_name::width);
    list.push_back(en);
  }
  sort_entries(&list);
  serve_list(r.vcb, list, VGA_QUERY_LU62_TIMEOUT_LAYOUT::resource_type::off,
             1 + VGA_QUERY_LU62_TIMEOUT_LAYOUT::resource_name::width);
}

// ---------------------------------------------------------------- mode definitions
struct BuiltinMode {
  // An empty name is a real entry of the table: the mode with a blank name, which uses the
  // #CONNECT class.
  const char *name;
  NB_USHORT max_ru;
  NB_UCHAR pacing, default_ru;
  NB_USHORT max_sessions, plu_limit, min_conwinners;
  const char *cos;
  NB_UCHAR compression, compress_level, decompress_level;
};
// The modes SNA defines, which a running node reports.
const BuiltinMode kSnaModes[] = {
    {"CPSVCMG", 1152, 7, 0, 2, 2, 1, "CPSVCMG", 0, 0, 0},   {"SNASVCMG", 1024, 7, 0, 2, 2, 1, "SNASVCMG", 0, 0, 0},
    {"", 1024, 3, 1, 8, 8, 4, "#CONNECT", 0, 0, 0},         {"#INTER", 1024, 7, 1, 8, 8, 4, "#INTER", 0, 0, 0},
    {"#INTERSC", 1024, 7, 1, 8, 8, 4, "#INTERSC", 0, 0, 0}, {"#BATCH", 1024, 3, 1, 8, 8, 4, "#BATCH", 0, 0, 0},
    {"#BATCHSC", 1024, 3, 1, 8, 8, 4, "#BATCHSC", 0, 0, 0}, {"#INTERC", 1024, 7, 1, 8, 8, 4, "#INTER", 1, 2, 2},
    {"#INTERCS", 1024, 7, 1, 8, 8, 4, "#INTERSC", 1, 2, 2}, {"#BATCHC", 1024, 3, 1, 8, 8, 4, "#BATCH", 1, 2, 2},
    {"#BATCHCS", 1024, 3, 1, 8, 8, 4, "#BATCHSC", 1, 2, 2}, {"CPSVRMGR", 1152, 7, 0, 2, 2, 1, "SNASVCMG", 0, 0, 0},
    {"QPCSUPP", 0, 7, 1, 64, 64, 32, "#CONNECT", 0, 0, 0},
};

// Collects modes in a map keyed by the encoded name: first the built-in ones of a running node,
// then those of the file. A stopped node reports only its own.
void query_mode_def(Engine &e, Request &r) {
  typedef VGA_MODE_DEF_ENTRY E;
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  std::map<std::vector<unsigned char>, SimEntry> modes;
  if (n.running) {
    for (const BuiltinMode &m : kSnaModes) {
      SimEntry en;
      en.bytes = new_entry(E::size);
      unsigned char *b = en.bytes.data();
      set_ebcdic<E::mode_name>(b, m.name);
      E::max_ru_size_upp::set(b, m.max_ru);
      E::receive_pacing_win::set(b, m.pacing);
      E::default_ru_size::set(b, m.default_ru);
      E::max_neg_sess_lim::set(b, m.max_sessions);
      E::plu_mode_session_limit::set(b, m.plu_limit);
      E::min_conwinners_source::set(b, m.min_conwinners);
      set_ebcdic<E::cos_name>(b, m.cos);
      E::compression::set(b, m.compression);
      E::max_compress_lvl::set(b, m.compress_level);
      E::max_decompress_lvl::set(b, m.decompress_level);
      en.key = key_of(en.bytes, E::mode_name::off, E::mode_name::width);
      modes[en.key] = en;
    }
  }
  // Must come after the built-in modes, since the later insertion under the same key is the one
  // that stays.
  for (const SimObject *o : objects_of(n.file, "mode")) {
    SimEntry en;
    en.bytes = new_entry(E::size);
    unsigned char *b = en.bytes.data();
    set_ebcdic<E::mode_name>(b, o->key);
    set_cstr<E::description>(b, o->get("description"));
    // These defaults apply also to a definition of a built-in name, because the entry is replaced
    // whole and not merged. A file mode "#INTER" that sets only its pacing reports a session limit
    // of 32767, not the built-in 8.
    E::max_ru_size_upp::set(b, static_cast<NB_USHORT>(field_num(*o, "max_ru", 1024)));
    E::receive_pacing_win::set(b, static_cast<NB_UCHAR>(field_num(*o, "pacing", 4)));
    E::default_ru_size::set(b, field_yes(*o, "default_ru", true) ? 1 : 0);
    E::max_neg_sess_lim::set(b, static_cast<NB_USHORT>(field_num(*o, "max_sessions", 32767)));
    E::plu_mode_session_limit::set(b, static_cast<NB_USHORT>(field_num(*o, "plu_session_limit", 2)));
    E::min_conwinners_source::set(b, static_cast<NB_USHORT>(field_num(*o, "min_conwinners", 1)));
    set_ebcdic<E::cos_name>(b, o->get("cos", "#CONNECT"));
    E::compression::set(b, field_yes(*o, "compression") ? 1 : 0);
    E::auto_act::set(b, static_cast<NB_USHORT>(field_num(*o, "auto_act", 0)));
    E::min_conloser_src::set(b, static_cast<NB_USHORT>(field_num(*o, "min_conlosers", 0)));
    E::max_ru_size_low::set(b, static_cast<NB_USHORT>(field_num(*o, "max_ru_low", 0)));
    E::max_receive_pacing_win::set(b, static_cast<NB_USHORT>(field_num(*o, "max_pacing", 0)));
    E::max_compress_lvl::set(b, static_cast<NB_UCHAR>(field_num(*o, "compress_level", 0)));
    E::max_decompress_lvl::set(b, static_cast<NB_UCHAR>(field_num(*o, "decompress_level", 0)));
    overlay_definition(*o, NAP_DEFINE_MODE, b, E::def_data::off, VGA_DEF_MODE_LAYOUT::def_data::off, E::def_data::width);
    en.key = key_of(en.bytes, E::mode_name::off, E::mode_name::width);
    modes[en.key] = en;  // a definition of a built-in name replaces the built-in one
  }
  std::vector<SimEntry> list;
  // The map already yields the entries in byte order of their keys, so no separate sort is needed
  // here.
  for (auto &m : modes) list.push_back(m.second);
  serve_list(r.vcb, list, VGA_QUERY_MODE_DEF_LAYOUT::mode_name::off, VGA_QUERY_MODE_DEF_LAYOUT::mode_name::width);
}

// ---------------------------------------------------------------- modes in use
void query_mode(Engine &e, Request &r) {
  typedef VGA_QUERY_MODE_LAYOUT Q;
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  if (!n.running) {  // a stopped node has no sessions
    answer_empty(r.vcb, VGA_RC_EMPTY_ANSWER, 0);
    return;
  }
  LocalLu named;
  // Null when the node has no such local LU; the loop then passes over everything and the request
  // is served an empty list.
  const LocalLu *lu = local_lu_named(n, r.vcb, Q::lu_name::off, Q::lu_alias::off, &named) ? &named : nullptr;
  bool detail = want_detail(r.vcb);
  std::vector<SimEntry> list;
  for (const SimObject *o : objects_of(n.file, "mode_in_use")) {
    std::vector<std::string> w = key_words(o->key);
    // A key has three words: local LU, partner and mode. Other keys are skipped before w[1] and
    // w[2] are read.
    if (lu == nullptr || w.size() != 3 || w[0] != lu->name) continue;
    SimEntry en;
    // The two forms use different layouts with different sizes, but the same file fields supply
    // the values they share.
    if (detail) {
      typedef VGA_MODE_DETAIL_ENTRY E;
      en.bytes = new_entry(E::size);
      unsigned char *b = en.bytes.data();
      set_ebcdic<E::mode_name>(b, w[2]);
      E::session_limit::set(b, static_cast<NB_USHORT>(field_num(*o, "session_limit", 8)));
      E::active_sessions::set(b, static_cast<NB_USHORT>(field_num(*o, "active_sessions", 0)));
      set_fq<E::partner_name>(b, w[1]);
      E::min_conwinners::set(b, static_cast<NB_USHORT>(field_num(*o, "min_conwinners", 0)));
      E::min_conlosers::set(b, static_cast<NB_USHORT>(field_num(*o, "min_conlosers", 0)));
      E::pending_sessions::set(b, static_cast<NB_USHORT>(field_num(*o, "pending", 0)));
      E::auto_act::set(b, static_cast<NB_USHORT>(field_num(*o, "auto_act", 0)));
      E::act_conwinners::set(b, static_cast<NB_USHORT>(field_num(*o, "act_conwinners", 0)));
      E::act_conlosers::set(b, static_cast<NB_USHORT>(field_num(*o, "act_conlosers", 0)));
    } else {
      typedef VGA_MODE_SUMMARY_ENTRY E;
      en.bytes = new_entry(E::size);
      unsigned char *b = en.bytes.data();
      set_ebcdic<E::mode_name>(b, w[2]);
      E::session_limit::set(b, static_cast<NB_USHORT>(field_num(*o, "session_limit", 8)));
      E::active_sessions::set(b, static_cast<NB_USHORT>(field_num(*o, "active_sessions", 0)));
      set_fq<E::partner_name>(b, w[1]);
    }
    // The key: partner name then mode name, as the block carries them from 62.
    en.key = key_of(en.bytes, VGA_MODE_SUMMARY_ENTRY::partner_name::off, VGA_MODE_SUMMARY_ENTRY::partner_name::width);
    // The summary layout is used to read detail entries too, so both layouts must hold the partner
    // and mode names at the same offsets.
    std::vector<unsigned char> mode = key_of(en.bytes, VGA_MODE_SUMMARY_ENTRY::mode_name::off,
                                             VGA_MODE_SUMMARY_ENTRY::mode_name::width);
    // Partner first, then mode, to agree with the order of the request's key field; entries
    // therefore sort by partner and, within one partner, by mode.
    en.key.insert(en.key.end(), mode.begin(), mode.end());
    list.push_back(en);
  }
  sort_entries(&list);
  serve_list(r.vcb, list, Q::key::off, Q::key::width);
}

// ---------------------------------------------------------------- partner LUs in use
// The partners of a file's local LUs, whole entries in list order, in a
// group per local LU (its name), each with the active sessions of its modes.
void build_partner_lus(const SimFile &f, SimKeptGroups *groups) {
  typedef VGA_PARTNER_LU_ENTRY E;
  // Summed before the partners are visited so that each total takes one lookup. Two modes with 2
  // and 3 active sessions between the same pair of LUs give that partner 5.
  std::map<std::pair<std::string, std::string>, long> sessions;
  for (const SimObject *m : objects_of_kind(&f, "mode_in_use")) {
    std::vector<std::string> mw = key_words(m->key);
    if (mw.size() == 3) sessions[std::make_pair(mw[0], mw[1])] += field_num(*m, "active_sessions", 0);
  }
  for (const SimObject *o : objects_of_kind(&f, "partner")) {
    std::vector<std::string> w = key_words(o->key);
    // The key must be a local LU and a partner; w[0] picks the group and w[1] names the partner.
    if (w.size() != 2) continue;
    SimEntry en;
    en.bytes = new_entry(E::size);
    unsigned char *b = en.bytes.data();
    if (o->field("alias")) set_name<E::plu_alias>(b, o->get("alias"));
    set_fq<E::partner_name>(b, w[1]);
    auto s = sessions.find(std::make_pair(w[0], w[1]));
    E::active_sessions::set(b, static_cast<NB_USHORT>(s == sessions.end() ? 0 : s->second));
    E::parallel_sessions::set(b, field_yes(*o, "parallel_sessions", true) ? 1 : 0);
    // The valid flag is set only along with a name, so a reader can tell a missing owner from an
    // empty field.
    if (o->field("owning_cp")) {
      set_fq<E::owning_cp_name>(b, o->get("owning_cp"));
      E::owning_cp_valid::set(b, 1);
    }
    en.key = key_of(en.bytes, E::partner_name::off, E::partner_name::width);
    (*groups)[w[0]].entries.push_back(en);
    (*groups)[w[0]].objects.push_back(o);
  }
}

// A stopped node is answered as empty before any lookup. For a running node the LU is resolved
// first, by name or alias, and its text name then selects the group built by build_partner_lus.
void query_partner_lu(Engine &e, Request &r) {
  typedef VGA_QUERY_PARTNER_LU_LAYOUT Q;
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  if (!n.running) {
    answer_empty(r.vcb, VGA_RC_EMPTY_ANSWER, 0);
    return;
  }
  static const std::vector<SimEntry> *none = new std::vector<SimEntry>;
  LocalLu lu;
  const std::vector<SimEntry> &list = local_lu_named(n, r.vcb, Q::lu_name::off, Q::lu_alias::off, &lu)
                                          ? kept_list(n.file, build_partner_lus, lu.name).entries
                                          : *none;
  serve_from(r.vcb, list, ordered_start(r.vcb, list, Q::partner_name::off, Q::partner_name::width));
}

// ---------------------------------------------------------------- partner LU definitions
// The key: the alias, then the partner's name; a request that sends no name
// is compared by the alias alone.
constexpr std::size_t kPluDefKeyLen = 8 + 17;

// Chooses the length itself and ignores the one passed in. With bytes 8 to 24 of the request all
// zero, only the 8 alias bytes count and every definition with that alias compares equal;
// otherwise all 25 bytes do.
int plu_def_compare(const unsigned char *request_key, const unsigned char *entry_key, std::size_t) {
  bool name_given = false;
  for (std::size_t i = 8; i < kPluDefKeyLen; ++i) name_given = name_given || request_key[i] != 0;
  return std::memcmp(request_key, entry_key, name_given ? kPluDefKeyLen : 8);
}

// The partner LU definitions of a file, whole entries in list order.
void build_partner_lu_defs(const SimFile &f, SimKeptGroups *groups) {
  typedef VGA_PARTNER_LU_DEF_ENTRY E;
  SimKeptList &list = (*groups)[""];
  for (const SimObject *o : objects_of_kind(&f, "partner_def")) {
    SimEntry en;
    en.bytes = new_entry(E::size);
    unsigned char *b = en.bytes.data();
    // The alias and the partner's name each appear twice in the entry, in its key part and in its
    // definition part, and both copies are set from the same field.
    if (o->field("alias")) {
      set_name<E::plu_alias>(b, o->get("alias"));
      set_name<E::def_plu_alias>(b, o->get("alias"));
    }
    set_fq<E::partner_name>(b, o->key);
    set_fq<E::def_partner_name>(b, o->key);
    set_cstr<E::description>(b, o->get("description"));
    if (o->field("uninterpreted_name")) set_ebcdic<E::uninterpreted_name>(b, o->get("uninterpreted_name"));
    E::mistra_routing::set(b, static_cast<NB_UCHAR>(field_num(*o, "routing", 255)));
    E::parallel_sessions::set(b, field_yes(*o, "parallel_sessions", true) ? 1 : 0);
    // Eight alias bytes and then the partner's name; the total must equal kPluDefKeyLen, because
    // plu_def_compare reads that many bytes of an entry's key.
    en.key = key_of(en.bytes, E::plu_alias::off, 8);
    std::vector<unsigned char> name = key_of(en.bytes, E::partner_name::off, E::partner_name::width);
    en.key.insert(en.key.end(), name.begin(), name.end());
    list.entries.push_back(en);
    list.objects.push_back(o);
  }
}

void query_partner_lu_def(Engine &e, Request &r) {
  typedef VGA_QUERY_PARTNER_LU_DEF_LAYOUT Q;
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  const std::vector<SimEntry> &list = kept_list(n.file, build_partner_lu_defs, "").entries;
  // The same comparison that interprets the request must agree with the kept order, alias first,
  // or the bisected start would be wrong.
  serve_from(r.vcb, list, ordered_start(r.vcb, list, Q::plu_alias::off, kPluDefKeyLen, plu_def_compare),
             Q::plu_alias::width);
}

// ---------------------------------------------------------------- directory
const WordValue kDirTypes[] = {{"network_node", VGA_DIR_TYPE_NETWORK_NODE},
                               {"end_node", VGA_DIR_TYPE_END_NODE},
                               {"lu", VGA_DIR_TYPE_LU},
                               {"wildcard", VGA_DIR_TYPE_WILDCARD}};
// A subset of kDirTypes, as only nodes can be the parent of a directory entry.
const WordValue kParentTypes[] = {{"network_node", VGA_DIR_TYPE_NETWORK_NODE}, {"end_node", VGA_DIR_TYPE_END_NODE}};
const WordValue kLocations[] = {{"local", VGA_DIR_LOCAL}, {"cached", VGA_DIR_CACHED}, {"defined", VGA_DIR_DEFINED}};

// Plain form of an entry, kept as text while query_directory arranges the items; dir_entry turns
// it into the block layout at the end.
struct DirItem {
  std::string name;
  NB_USHORT type;
  // Empty when the item has no parent; parent_type is then not written to the entry.
  std::string parent;
  NB_USHORT parent_type;
  std::string description;
  NB_UCHAR location;
};

std::vector<unsigned char> dir_entry(const DirItem &d) {
  typedef VGA_DIRECTORY_ENTRY E;
  std::vector<unsigned char> b = new_entry(E::size);
  put_fq(E::resource_name::ptr(b.data()), E::resource_name::width, d.name);
  E::resource_type::set(b.data(), d.type);
  put_cstr(E::description::ptr(b.data()), E::description::width, d.description);
  if (!d.parent.empty()) {
    put_fq(E::parent_name::ptr(b.data()), E::parent_name::width, d.parent);
    E::parent_type::set(b.data(), d.parent_type);
  }
  E::location::set(b.data(), d.location);
  return b;
}

// Works in three stages: gather items from the node, its "directory" objects and its adjacent
// nodes; sort them by name; then emit them as a tree of owners and their LUs.
void query_directory(Engine &e, Request &r) {
  typedef VGA_DIRECTORY_ENTRY E;
  typedef VGA_QUERY_DIRECTORY_LAYOUT Q;
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  std::vector<DirItem> items;
  std::string cp = cp_name_of(n);
  // A missing "node_type" counts as "network", and a branch node is reported as a network node.
  // Without a node object the node is taken as an end node.
  bool nn = n.node && (n.node->get("node_type", "network") == "network" || n.node->get("node_type") == "branch");
  if (n.running && !cp.empty()) {
    // The node itself and its independent LUs.
    items.push_back(DirItem{cp, nn ? VGA_DIR_TYPE_NETWORK_NODE : VGA_DIR_TYPE_END_NODE, "", 0, "", VGA_DIR_LOCAL});
    // Keeps the dot, so "NETA.NODE1" gives "NETA.". If the name has no dot, find returns npos,
    // npos + 1 wraps to 0, and the prefix is empty.
    std::string net = cp.substr(0, cp.find('.') + 1);
    for (const LocalLu &lu : local_lus(n)) {
      // A nonzero number marks a dependent LU, which is not listed. The control point's LU may
      // have no definition, so the pointer is tested first.
      if (lu.def && field_num(*lu.def, "number", 0) != 0) continue;
      // The control point is already listed as a node, so its LU of the same name is not added
      // again.
      if (net + lu.name == cp) continue;
      items.push_back(DirItem{net + lu.name, VGA_DIR_TYPE_LU, cp,
                              nn ? VGA_DIR_TYPE_NETWORK_NODE : VGA_DIR_TYPE_END_NODE, "", VGA_DIR_LOCAL});
    }
  }
  for (const SimObject *o : objects_of(n.file, "directory")) {
    std::vector<std::string> w = key_words(o->key);
    if (w.size() != 2) continue;
    long type = 0;
    for (const WordValue &t : kDirTypes) {
      if (w[0] == t.word) type = t.value;
    }
    if (type == 0) continue;
    NB_UCHAR location = static_cast<NB_UCHAR>(field_word(*o, "location", kLocations, VGA_DIR_DEFINED));
    // A defined entry is there by default even on a stopped node, while local and cached ones show
    // only on a running node; a "when" field overrides either default.
    bool only_running = o->get("when", location == VGA_DIR_DEFINED ? "always" : "running") == "running";
    if (only_running && !n.running) continue;
    items.push_back(DirItem{w[1], static_cast<NB_USHORT>(type), o->get("parent"),
                            static_cast<NB_USHORT>(field_word(*o, "parent_type", kParentTypes,
                                                              VGA_DIR_TYPE_NETWORK_NODE)),
                            o->get("description"), location});
  }
  // Adjacent nodes: an end node entry each, with their LUs (a name without
  // a network ID takes the node's).
  for (const char *kind : {"adjacent_node", "adjacent_len_node"}) {
    // Pairs each kind of node with its kind of LU: the LUs are separate objects whose key starts
    // with the node's name.
    const std::string lu_kind = std::string(kind) == "adjacent_node" ? "adjacent_lu" : "adjacent_len_lu";
    for (const SimObject *o : objects_of(n.file, kind)) {
      const std::string node_name = o->key;
      items.push_back(DirItem{node_name, VGA_DIR_TYPE_END_NODE, "", 0, o->get("description"), VGA_DIR_DEFINED});
      const std::string net = node_name.find('.') == std::string::npos ? "" : node_name.substr(0, node_name.find('.') + 1);
      for (const SimObject *lu : objects_of(n.file, lu_kind)) {
        std::vector<std::string> w = key_words(lu->key);
        if (w.size() != 2 || w[0] != node_name) continue;
        const std::string name = w[1].find('.') == std::string::npos ? net + w[1] : w[1];
        // The wildcard flag sits in different places: on the LU itself for an adjacent node, but
        // on the node for an adjacent LEN node, where it applies to all of its LUs.
        const bool wildcard = field_yes(lu_kind == "adjacent_lu" ? *lu : *o, "wildcard");
        items.push_back(DirItem{name, wildcard ? VGA_DIR_TYPE_WILDCARD : VGA_DIR_TYPE_LU, node_name,
                                VGA_DIR_TYPE_END_NODE, o->get("description"), VGA_DIR_DEFINED});
      }
    }
  }
  // Directory order: each network node with its LUs and then its end nodes,
  // each followed by its LUs; then end nodes without a network node; then
  // LUs whose owner the directory does not hold.
  auto by_name = [](const DirItem &a, const DirItem &b) {
    // Compares the encoded names, not the text, since EBCDIC orders letters and digits differently
    // from ASCII. Equal names are ordered by type.
    unsigned char x[17], y[17];
    put_fq(x, 17, a.name);
    put_fq(y, 17, b.name);
    int c = std::memcmp(x, y, 17);
    return c != 0 ? c < 0 : a.type < b.type;
  };
  // The loops below walk the items from first to last, so this sort is what puts owners, and the
  // LUs under each owner, in name order.
  std::stable_sort(items.begin(), items.end(), by_name);
  // Each item is emitted once: the passes below overlap, and this marks what an earlier one has
  // already placed.
  std::vector<bool> used(items.size(), false);
  std::vector<SimEntry> list;
  auto emit = [&](std::size_t i) {
    used[i] = true;
    SimEntry en;
    en.bytes = dir_entry(items[i]);
    en.key = key_of(en.bytes, E::resource_name::off, E::resource_type::end - E::resource_name::off);
    list.push_back(en);
  };
  auto is_lu = [](const DirItem &d) { return d.type == VGA_DIR_TYPE_LU || d.type == VGA_DIR_TYPE_WILDCARD; };
  // The parent is matched by its text name, so an LU is found under its owner only if both are
  // spelled alike.
  auto emit_lus_of = [&](const DirItem &owner) {
    for (std::size_t j = 0; j < items.size(); ++j) {
      if (!used[j] && is_lu(items[j]) && items[j].parent == owner.name) emit(j);
    }
  };
  // For a network node N1 with LU B and an end node E1 that has LU A, the result is N1, B, E1, A:
  // the tree decides, not the names alone.
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (used[i] || items[i].type != VGA_DIR_TYPE_NETWORK_NODE) continue;
    DirItem owner = items[i];
    emit(i);
    emit_lus_of(owner);
    for (std::size_t j = 0; j < items.size(); ++j) {
      if (!used[j] && items[j].type == VGA_DIR_TYPE_END_NODE && items[j].parent == owner.name) {
        DirItem en = items[j];
        emit(j);
        emit_lus_of(en);
      }
    }
  }
  // Takes the end nodes that are left: those without a parent and those whose parent is not a
  // listed network node.
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (used[i] || items[i].type != VGA_DIR_TYPE_END_NODE) continue;
    DirItem en = items[i];
    emit(i);
    emit_lus_of(en);
  }
  // Whatever is still unmarked goes last, in name order, so no item is lost when its owner is
  // missing.
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!used[i]) emit(i);
  }
  // Spans the name through the end of the type field, the same run of fields emit uses for an
  // entry's key, because one name may appear with more than one type.
  std::size_t key_len = Q::resource_type::end - Q::resource_name::off;
  // The list is in tree order, not key order, so the start is found with list_start and not with
  // ordered_start as in the queries on sorted lists.
  std::size_t start = list_start(r.vcb, list, Q::resource_name::off, key_len, nullptr, true);
  serve_from(r.vcb, list, start);
}

// ---------------------------------------------------------------- classes of service
const char *const kSnaCos[] = {"#CONNECT", "CPSVCMG", "SNASVCMG", "#INTER", "#INTERSC", "#BATCH", "#BATCHSC"};

// The classes a node reports: the SNA-defined ones while it runs, and its own.
std::map<std::string, const SimObject *> classes_of(const NodeCtx &n) {
  std::map<std::string, const SimObject *> out;
  if (n.running) {
    // Null marks a class that exists only as built in; a definition of the same name in the file
    // replaces it in the next step.
    for (const char *c : kSnaCos) out[c] = nullptr;
  }
  for (const SimObject *o : objects_of(n.file, "cos")) out[o->key] = o;
  return out;
}

bool builtin_cos(const std::string &name) {
  for (const char *c : kSnaCos) {
    if (name == c) return true;
  }
  return false;
}

struct Row {
  std::string cos;
  // Kept as a long here; the queries narrow it to 16 bits when they write the entry and its key.
  long index;
  const SimObject *def;  // null: the row a built-in class has when the file gives none
};

// Shared by the node rows and the TG rows; the kind is the object type to read. The result is not
// sorted, so the callers that list rows sort by key afterwards.
std::vector<Row> rows_of(const NodeCtx &n, const std::string &kind) {
  std::vector<Row> out;
  std::map<std::string, const SimObject *> classes = classes_of(n);
  std::map<std::string, bool> has_rows;
  for (const SimObject *o : objects_of(n.file, kind)) {
    std::vector<std::string> w = key_words(o->key);
    // Rows of a class the node does not report are dropped. On a stopped node this includes rows
    // of a built-in class that the file does not define itself.
    if (w.size() != 2 || !classes.count(w[0])) continue;
    out.push_back(Row{w[0], std::strtol(w[1].c_str(), nullptr, 10), o});
    has_rows[w[0]] = true;
  }
  for (const auto &c : classes) {
    // Only a class that is purely built in gets the default row, numbered 1. "#INTER" without rows
    // on a running node has one row, while a class the file defines without rows has none.
    if (c.second == nullptr && !has_rows[c.first]) out.push_back(Row{c.first, 1, nullptr});
  }
  return out;
}

void query_cos(Engine &e, Request &r) {
  typedef VGA_COS_ENTRY E;
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  std::vector<Row> node_rows = rows_of(n, "cos_node_row");
  std::vector<Row> tg_rows = rows_of(n, "cos_tg_row");
  std::vector<SimEntry> list;
  for (const auto &c : classes_of(n)) {
    SimEntry en;
    en.bytes = new_entry(E::size);
    unsigned char *b = en.bytes.data();
    set_ebcdic<E::cos_name>(b, c.first);
    if (c.second) set_cstr<E::description>(b, c.second->get("description"));
    // A built-in class that the file defines again is no longer reported as predefined.
    E::predefined::set(b, builtin_cos(c.first) && c.second == nullptr ? 1 : 0);
    NB_USHORT nr = 0, tr = 0;
    // The rows come from rows_of, so the default row of a built-in class is counted and the number
    // agrees with what the row queries list.
    for (const Row &row : node_rows) nr = static_cast<NB_USHORT>(nr + (row.cos == c.first));
    for (const Row &row : tg_rows) tr = static_cast<NB_USHORT>(tr + (row.cos == c.first));
    E::num_node_rows::set(b, nr);
    E::num_tg_rows::set(b, tr);
    en.key = key_of(en.bytes, E::cos_name::off, E::cos_name::width);
    list.push_back(en);
  }
  sort_entries(&list);
  serve_list(r.vcb, list, VGA_QUERY_COS_LAYOUT::cos_name::off, VGA_QUERY_COS_LAYOUT::cos_name::width);
}

// Row keys: the class name then the row number, big-endian so that bytes
// order them as numbers.
std::vector<unsigned char> row_key(const unsigned char *cos, NB_USHORT index) {
  // Eight name bytes and two index bytes. Index 2 ends in 0, 2 and index 256 in 1, 0, so memcmp
  // puts 2 before 256; with the low byte first it would be the other way round.
  std::vector<unsigned char> k(10);
  std::memcpy(k.data(), cos, 8);
  k[8] = static_cast<unsigned char>(index >> 8);
  k[9] = static_cast<unsigned char>(index & 0xFF);
  return k;
}

int row_compare(const unsigned char *request_key, const unsigned char *entry_key, std::size_t) {
  typedef VGA_QUERY_COS_ROW_LAYOUT Q;
  // The key pointer is turned back into the start of the request block, so this works only when it
  // points at cos_name inside a whole block.
  const unsigned char *block = request_key - Q::cos_name::off;
  // The request's row number is rebuilt through its accessor into the same big-endian form the
  // entries use; its bytes in the block are not compared directly.
  std::vector<unsigned char> k = row_key(Q::cos_name::ptr(block), Q::row_index::get(block));
  return std::memcmp(k.data(), entry_key, k.size());
}

void query_cos_node_row(Engine &e, Request &r) {
  typedef VGA_COS_NODE_ROW_ENTRY E;
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  std::vector<SimEntry> list;
  for (const Row &row : rows_of(n, "cos_node_row")) {
    SimEntry en;
    en.bytes = new_entry(E::size);
    unsigned char *b = en.bytes.data();
    set_ebcdic<E::cos_name>(b, row.cos);
    E::row_index::set(b, static_cast<NB_USHORT>(row.index));
    const SimObject *d = row.def;
    // A default row and a file row with no fields give the same values: weight 5, resistance 0 to
    // 255 and congestion 0 to 1.
    E::weight::set(b, static_cast<NB_USHORT>(d ? field_num(*d, "weight", 5) : 5));
    E::route_resistance_min::set(b, static_cast<NB_UCHAR>(d ? field_num(*d, "resistance_min", 0) : 0));
    E::route_resistance_max::set(b, static_cast<NB_UCHAR>(d ? field_num(*d, "resistance_max", 255) : 255));
    E::congestion_min::set(b, static_cast<NB_UCHAR>(d ? field_num(*d, "congestion_min", 0) : 0));
    E::congestion_max::set(b, static_cast<NB_UCHAR>(d ? field_num(*d, "congestion_max", 1) : 1));
    // Read back from the finished entry, so the key holds the index as it was narrowed to 16 bits.
    en.key = row_key(E::cos_name::ptr(b), E::row_index::get(b));
    list.push_back(en);
  }
  sort_entries(&list);
  // The length 10 is that of row_key: 8 bytes of class name and 2 of row number. row_compare does
  // the matching and does not use the length.
  serve_list(r.vcb, list, VGA_QUERY_COS_ROW_LAYOUT::cos_name::off, 10, row_compare);
}

void query_cos_tg_row(Engine &e, Request &r) {
  typedef VGA_COS_TG_ROW_ENTRY E;
  NodeCtx n;
  if (!node_of(e, r, &n)) return;
  std::vector<SimEntry> list;
  for (const Row &row : rows_of(n, "cos_tg_row")) {
    SimEntry en;
    en.bytes = new_entry(E::size);
    unsigned char *b = en.bytes.data();
    set_ebcdic<E::cos_name>(b, row.cos);
    E::row_index::set(b, static_cast<NB_USHORT>(row.index));
    const SimObject *d = row.def;
    E::weight::set(b, static_cast<NB_USHORT>(d ? field_num(*d, "weight", 30) : 30));
    // The upper limits start at all ones, so a row without "max" sets no bound from above. This
    // must come before "max" is read, or it would wipe the file's value.
    E::tg_chars_max::fill(b, 0xFF);
    if (d && d->field("min")) set_hex<E::tg_chars_min>(b, d->get("min"));
    if (d && d->field("max")) set_hex<E::tg_chars_max>(b, d->get("max"));
    en.key = row_key(E::cos_name::ptr(b), E::row_index::get(b));
    list.push_back(en);
  }
  sort_entries(&list);
  serve_list(r.vcb, list, VGA_QUERY_COS_ROW_LAYOUT::cos_name::off, 10, row_compare);
}
}  // namespace

// The directory, served for its row (simdefrows_ls.cpp).
void serve_directory(Engine &e, Request &r) { query_directory(e, r); }

// Ties each verb to the size of its request layout and its handler. Both row queries share one
// request layout, and the directory has no line here because it is reached through
// serve_directory.
void register_lu_queries() {
  register_verb(NAP_QUERY_LOCAL_LU, VGA_QUERY_LOCAL_LU_LAYOUT::size, query_local_lu);
  register_verb(NAP_QUERY_LU_0_TO_3, VGA_QUERY_LU03_LAYOUT::size, query_lu03);
  register_verb(NAP_QUERY_EXTRA_DATA, VGA_QUERY_EXTRA_DATA_LAYOUT::size, query_extra_data);
  register_verb(NAP_QUERY_DOWNSTREAM_LU, VGA_QUERY_DOWNSTREAM_LU_LAYOUT::size, query_downstream_lu);
  register_verb(NAP_QUERY_LU_POOL, VGA_QUERY_LU_POOL_LAYOUT::size, query_lu_pool);
  register_verb(NAP_QUERY_LU62_TIMEOUT, VGA_QUERY_LU62_TIMEOUT_LAYOUT::size, query_lu62_timeout);
  register_verb(NAP_QUERY_MODE_DEFINITION, VGA_QUERY_MODE_DEF_LAYOUT::size, query_mode_def);
  register_verb(NAP_QUERY_MODE, VGA_QUERY_MODE_LAYOUT::size, query_mode);
  register_verb(NAP_QUERY_PARTNER_LU, VGA_QUERY_PARTNER_LU_LAYOUT::size, query_partner_lu);
  register_verb(NAP_QUERY_PARTNER_LU_DEFINITION, VGA_QUERY_PARTNER_LU_DEF_LAYOUT::size, query_partner_lu_def);
  register_verb(NAP_QUERY_COS, VGA_QUERY_COS_LAYOUT::size, query_cos);
  register_verb(NAP_QUERY_COS_NODE_ROW, VGA_QUERY_COS_ROW_LAYOUT::size, query_cos_node_row);
  register_verb(NAP_QUERY_COS_TG_ROW, VGA_QUERY_COS_ROW_LAYOUT::size, query_cos_tg_row);
}

}  // namespace nofsim
