// What the query handlers of the simulated node software share: the node a
// query is about, bounded text into blocks, list building, the two-level
// lists and the check of the domain's files against their schema.
#include "platform/nof/simq.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>

#include "platform/base/nba.h"
#include "platform/nof/simdefkind.h"
#include "nof/vganap.h"
#include "nof/vgavcbqc.h"
#include "nof/vgavcbqd.h"  // all query layouts in one unit: no name is declared twice
#include "nof/vgavcbql.h"
#include "nof/vgavcbqs.h"

namespace nofsim {

// ---------------------------------------------------------------- nodes
bool node_configured(Engine &e, const std::string &node) {
  // A node without an object in its file counts as unconfigured, as does one whose object lacks
  // the field, so callers need no separate check for an unknown name.
  SimObject *o = e.domain.node_object(node);
  return o != nullptr && o->get_bool("configured", false);
}

// What was set in the engine at run time wins over the file: once e.running has an entry for the
// node, its stored state is not looked at any more. Without an entry, the node runs only if its
// object says both configured and state "active".
bool node_running(Engine &e, const std::string &node) {
  auto it = e.running.find(node);
  if (it != e.running.end()) return it->second;
  SimObject *o = e.domain.node_object(node);
  return o != nullptr && o->get_bool("configured", false) && o->get("state") == "active";
}

// This records the change in e.running and leaves the domain's objects alone, so from then on
// node_running answers from here, also when the value equals what the file says. The live states
// are forgotten on a start and on a stop alike. They are forgotten before the start sets them up
// again, so that nothing from the previous run is carried over.
void set_node_running(Engine &e, const std::string &node, bool running) {
  e.running[node] = running;
  forget_live_states(node);
  if (running) start_live_states_inactive(e, node);
}

// On false the answer is already in the verb's block and the caller just returns. The two refusals
// leave ctx in different conditions: after a wrong target it is untouched, while after an
// unconfigured node it is filled in completely. Handlers that can work on an unconfigured node
// pass allow_unconfigured and look at ctx->configured themselves.
bool node_of(Engine &e, Request &r, NodeCtx *ctx, bool allow_unconfigured) {
  Target *t = e.target(r.target);
  // Whether the verb returns a buffer decides how a refusal is written. A list verb must also have
  // its entry counts zeroed, which answer_empty does. Any other verb gets the return codes alone,
  // since its block need not have the list head whose count fields would be overwritten.
  bool list = vnv_verb_search(r.opcode, 0, 0) != nullptr &&
              (vnv_verb_search(r.opcode, 0, 0)->bytes[10] & VNV_FLAG_BUFFER) != 0;
  if (t == nullptr || t->kind != TargetKind::node || !e.domain.loaded) {
    if (list) {
      answer_empty(r.vcb, VGA_RC_PARAMETER_CHECK, SIM_SEC_WRONG_TARGET);
    } else {
      set_rc(r.vcb, VGA_RC_PARAMETER_CHECK, SIM_SEC_WRONG_TARGET);
    }
    return false;
  }
  ctx->name = t->name;
  ctx->file = e.domain.node_file(t->name);
  ctx->node = e.domain.node_object(t->name);
  ctx->configured = node_configured(e, t->name);
  // The configured test comes first because node_running believes e.running without looking at the
  // file. An unconfigured node with an entry there would otherwise be reported as running.
  ctx->running = ctx->configured && node_running(e, t->name);
  if (!ctx->configured && !allow_unconfigured) {
    if (list) {
      answer_empty(r.vcb, VGA_RC_STATE_CHECK, VGA_SEC_UNCONFIGURED);
    } else {
      set_rc(r.vcb, VGA_RC_STATE_CHECK, VGA_SEC_UNCONFIGURED);
    }
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- text into blocks
void put_name(unsigned char *p, std::size_t width, const std::string &text) { put_text(p, width, text, ' '); }

// The blanks are padded on before the translation, so the padding becomes EBCDIC too. Padding
// afterwards would leave ASCII blanks at the end of the field, and names would no longer compare
// equal. The width is handed on as 16 bits, so it must not exceed 65535.
void put_ebcdic(unsigned char *p, std::size_t width, const std::string &text) {
  put_text(p, width, text, ' ');
  nba_local_to_ebcdic(p, static_cast<NB_USHORT>(width));
}

void put_fq(unsigned char *p, std::size_t width, const std::string &text) { put_ebcdic(p, width, text); }

// The result ends in a zero byte even when the text is cut: 12 characters into a width of 10 leave
// 9 characters and the zero. The rest of the field is cleared.
void put_cstr(unsigned char *p, std::size_t width, const std::string &text) {
  // With a width of 0, width - 1 would wrap to the largest size and the copy would run over the
  // end of the field.
  if (width == 0) return;
  std::memset(p, 0, width);
  std::memcpy(p, text.data(), std::min(width - 1, text.size()));
}

namespace {
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Separators are dropped wherever they stand and do not delimit bytes: "05.D0", "05D0" and "0-5D
// 0" all give the two bytes 05 D0. Empty text is valid and gives no bytes. On false, out keeps
// what it held before.
bool hex_bytes(const std::string &text, std::vector<unsigned char> *out) {
  std::string digits;
  for (char c : text) {
    if (c == ' ' || c == ':' || c == '.' || c == '-') continue;
    if (hex_digit(c) < 0) return false;
    digits.push_back(c);
  }
  // Digits are paired from the left, so an odd count would leave the last one without a partner.
  // "123" is refused rather than padded to 0123 or 1230.
  if (digits.size() % 2 != 0) return false;
  out->clear();
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    out->push_back(static_cast<unsigned char>(hex_digit(digits[i]) * 16 + hex_digit(digits[i + 1])));
  }
  return true;
}

// The form is fixed at three digits, a dot and five digits, nine characters in all. "05D.0C001"
// gives block 0x05D and number 0x0C001. The outputs are set only on success.
bool parse_node_id(const std::string &text, unsigned long *block, unsigned long *number) {
  std::size_t dot = text.find('.');
  if (dot == std::string::npos || dot != 3 || text.size() != 9) return false;
  // The dot found first is at position 3, so a second one is met here as a character that is no
  // hexadecimal digit and refuses the text.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i != dot && hex_digit(text[i]) < 0) return false;
  }
  *block = std::strtoul(text.substr(0, 3).c_str(), nullptr, 16);
  *number = std::strtoul(text.substr(4).c_str(), nullptr, 16);
  return true;
}

// The parts are stored in out as they are read, so a failure can leave it partly filled. Callers
// pass an array of their own and copy it only on success.
bool parse_ipv4(const std::string &text, unsigned char out[4]) {
  int parts = 0;
  std::size_t pos = 0;
  while (parts < 4) {
    std::size_t end = text.find('.', pos);
    std::string part = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    // At most three digits keeps the value at 999 or less, so strtol cannot overflow. An empty
    // part, as in "10..0.1", is refused here instead of being read as 0.
    if (part.empty() || part.size() > 3) return false;
    for (char c : part) {
      if (c < '0' || c > '9') return false;
    }
    // Base 10 is given explicitly, so leading zeros do not mean octal: "010" is 10.
    long v = std::strtol(part.c_str(), nullptr, 10);
    if (v > 255) return false;
    out[parts++] = static_cast<unsigned char>(v);
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return parts == 4 && text.find('.', pos) == std::string::npos;
}
}  // namespace

// Text longer than the field is cut to width, and shorter text leaves the remaining bytes as they
// were, so the caller clears the field first if that matters. On text that is not hexadecimal, p
// is not touched and the result is false.
bool put_hex(unsigned char *p, std::size_t width, const std::string &text) {
  std::vector<unsigned char> bytes;
  if (!hex_bytes(text, &bytes)) return false;
  if (!bytes.empty()) std::memcpy(p, bytes.data(), std::min(width, bytes.size()));
  return true;
}

// Exactly one byte is wanted: "04" gives 4, while "4" (odd), "0401" (two bytes) and empty text all
// give the fallback.
std::uint8_t hex_byte(const std::string &text, std::uint8_t fallback) {
  std::vector<unsigned char> bytes;
  if (!hex_bytes(text, &bytes) || bytes.size() != 1) return fallback;
  return bytes[0];
}

// The block number takes the top 12 bits and the other number the low 20, written high byte first
// whatever the machine's byte order. "05D.0C001" gives 0x05D00000 | 0x0C001 = 0x05D0C001, so the
// bytes are 05 D0 C0 01. Text that does not parse leaves p unchanged and is not reported.
void put_node_id(unsigned char *p, const std::string &text) {
  unsigned long block = 0, number = 0;
  if (!parse_node_id(text, &block, &number)) return;
  unsigned long id = ((block & 0xFFF) << 20) | (number & 0xFFFFF);
  p[0] = static_cast<unsigned char>(id >> 24);
  p[1] = static_cast<unsigned char>(id >> 16);
  p[2] = static_cast<unsigned char>(id >> 8);
  p[3] = static_cast<unsigned char>(id);
}

// Parsing goes into a local array first, so a text that is refused leaves the block's four bytes
// alone. The bytes are stored in the order written, which is network order.
bool put_ipv4(unsigned char *p, const std::string &text) {
  unsigned char a[4];
  if (!parse_ipv4(text, a)) return false;
  std::memcpy(p, a, 4);
  return true;
}

// Runs of separators count as one, and those at either end are ignored, so no empty item comes
// out: " A,, B," gives A and B. Empty text gives an empty list.
std::vector<std::string> split_list(const std::string &text) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    if (c == ',' || c == ' ' || c == '\t') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// Unlike split_list, this does not split at a comma: "A,B C" is two key words, "A,B" and "C".
// check_file counts these words against the number the kind takes.
std::vector<std::string> key_words(const std::string &key) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : key) {
    if (c == ' ' || c == '\t') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

long field_num(const SimObject &o, const std::string &name, long fallback) { return o.get_int(name, fallback); }
bool field_yes(const SimObject &o, const std::string &name, bool fallback) { return o.get_bool(name, fallback); }

// The fallback stands both for a field that is missing and for a word that is not in the table, so
// a caller cannot tell the two apart. The comparison is exact, case included, and the first
// matching row counts.
long field_word(const SimObject &o, const std::string &name, const WordValue *table, std::size_t count,
                long fallback) {
  const std::string *v = o.field(name);
  if (v == nullptr) return fallback;
  for (std::size_t i = 0; i < count; ++i) {
    if (*v == table[i].word) return table[i].value;
  }
  return fallback;
}

const WordValue kResourceStates[4] = {
    {"inactive", VGA_RES_INACTIVE}, {"active", VGA_RES_ACTIVE}, {"starting", VGA_RES_STARTING},
    {"stopping", VGA_RES_STOPPING}};

// A stopped node has no active resources, so the state in the file matters only while the node
// runs. A missing state, or a word outside the table such as "sscp", is inactive as well.
std::uint8_t resource_state(const SimObject &o, bool running) {
  if (!running) return VGA_RES_INACTIVE;
  return static_cast<std::uint8_t>(field_word(o, "state", kResourceStates, VGA_RES_INACTIVE));
}

// ---------------------------------------------------------------- lists
std::vector<unsigned char> new_entry(std::size_t size) {
  // The entry starts out all zero, so fields a handler does not set read as zero. Its own size
  // goes into the overlay size field, by which a reader steps to the next entry. That field has 16
  // bits, so size must stay at or below 65535.
  std::vector<unsigned char> b(size, 0);
  VGA_ENTRY_OVERLAY_SIZE::set(b.data(), static_cast<NB_USHORT>(size));
  return b;
}

// The key has exactly len bytes, filled up with zeros where the entry ends early. With 10 bytes,
// off 6 and len 8 it is the last 4 bytes and 4 zeros. An off beyond the end gives zeros only, and
// nothing is read outside the entry.
std::vector<unsigned char> key_of(const std::vector<unsigned char> &bytes, std::size_t off, std::size_t len) {
  std::vector<unsigned char> k(len, 0);
  if (off < bytes.size()) std::memcpy(k.data(), bytes.data() + off, std::min(len, bytes.size() - off));
  return k;
}

// Keys compare byte by byte as unsigned values, which for keys of one length is the order memcmp
// gives and ordered_start relies on. The sort is stable, so entries with equal keys stay in the
// order they were added.
void sort_entries(std::vector<SimEntry> *entries) {
  std::stable_sort(entries->begin(), entries->end(),
                   [](const SimEntry &a, const SimEntry &b) { return a.key < b.key; });
}

// For list verbs only, since it writes into the list head. Clearing both counts keeps a caller
// from taking the number it asked for, which came in through the same num_entries field, as a
// number of entries returned.
void answer_empty(void *vcb, NB_USHORT primary, NB_ULONG secondary) {
  set_rc(vcb, primary, secondary);
  vga_list_head(vcb)->num_entries = 0;
  vga_list_head(vcb)->total_num_entries = 0;
}

namespace {
// A file's objects by kind, in file order; built again once the file (any
// file) changed, or its object list moved or changed size.
struct KindIndex {
  // The generation, the address and the number of objects are those the file had when kinds was
  // filled. index_current compares them with the present ones before the pointers in kinds are
  // used.
  std::uint64_t generation = 0;
  const SimObject *data = nullptr;
  std::size_t size = 0;
  std::map<std::string, std::vector<const SimObject *>> kinds;
};

// The map is allocated once and deliberately not deleted, so it stays usable for code that runs
// while the program's static objects are being destroyed.
std::map<const SimFile *, KindIndex> &kind_indexes() {
  static std::map<const SimFile *, KindIndex> *indexes = new std::map<const SimFile *, KindIndex>;
  return *indexes;
}

// One shared empty list lets objects_of_kind return a reference even when there is nothing to
// refer to.
const std::vector<const SimObject *> &no_objects() {
  static const std::vector<const SimObject *> *none = new std::vector<const SimObject *>;
  return *none;
}
}  // namespace

// All three must match because each catches what another may miss. A vector that grows within its
// capacity keeps its address but changes its size, and one that is reallocated moves even if the
// size ends up the same. A field edited in place alters neither, and shows only through the
// generation.
bool index_current(const SimFile *f, std::uint64_t generation, const SimObject *data, std::size_t size) {
  return generation == sim_file_generation() && data == f->objects.data() && size == f->objects.size();
}

// The reference and the pointers in it are good until the index is next rebuilt or the file's
// objects move, so do not hold them across a change to the files. Objects keep their file order
// within a kind. A null file or a kind without objects gives the shared empty list.
const std::vector<const SimObject *> &objects_of_kind(const SimFile *f, const std::string &kind) {
  if (f == nullptr) return no_objects();
  KindIndex &x = kind_indexes()[f];
  if (!index_current(f, x.generation, x.data, x.size)) {
    // The old pointers may refer to objects that have moved or gone, so the lists are emptied and
    // filled afresh rather than added to.
    x.kinds.clear();
    for (const SimObject &o : f->objects) x.kinds[o.kind].push_back(&o);
    x.generation = sim_file_generation();
    x.data = f->objects.data();
    x.size = f->objects.size();
  }
  // The lookup uses find instead of the map's [], so asking for a kind the file does not have adds
  // nothing to the index.
  auto it = x.kinds.find(kind);
  return it == x.kinds.end() ? no_objects() : it->second;
}

// This returns a copy of the list, which the caller may filter or reorder without disturbing the
// index. The pointers in it still lead to the file's own objects and become stale when those move.
std::vector<const SimObject *> objects_of(const SimFile *f, const std::string &kind) {
  return objects_of_kind(f, kind);
}

namespace {
// The same currency check as in KindIndex, but for finished list entries. One of these exists for
// each pair of file and builder.
struct KeptIndex {
  std::uint64_t generation = 0;
  const SimObject *data = nullptr;
  std::size_t size = 0;
  SimKeptGroups groups;
};

// Sorting positions rather than the entries themselves lets entries and objects be moved in step.
// With keys C, A, B the order becomes 1, 2, 0, and both lists are then copied out in that order.
// Equal keys keep the order the builder gave them.
void order_group(SimKeptList *list) {
  std::vector<std::size_t> order(list->entries.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [list](std::size_t a, std::size_t b) { return list->entries[a].key < list->entries[b].key; });
  SimKeptList sorted;
  sorted.entries.reserve(order.size());
  sorted.objects.reserve(order.size());
  for (std::size_t i : order) {
    sorted.entries.push_back(std::move(list->entries[i]));
    // A builder may supply fewer objects than entries. The gaps become null, so afterwards both
    // lists have the same length and one index serves for both.
    sorted.objects.push_back(i < list->objects.size() ? list->objects[i] : nullptr);
  }
  *list = std::move(sorted);
}

// Lets the general ordered_start read keys from a plain vector of entries: context is that vector,
// passed as an untyped pointer. The index is not checked, so it must be below the total that was
// given along with it.
const std::vector<unsigned char> &entry_key_at(std::size_t index, const void *context) {
  return (*static_cast<const std::vector<SimEntry> *>(context))[index].key;
}
}  // namespace

// The builder makes all groups of a file at once, and they are kept until the file changes, so a
// query that pages through a long list does not rebuild it for each page. The builder must depend
// on the file alone: anything else it reads may change without the list being made again. The
// reference is valid until the next rebuild.
const SimKeptList &kept_list(const SimFile *f, SimKeptBuilder build, const std::string &group) {
  static std::map<std::pair<const SimFile *, SimKeptBuilder>, KeptIndex> *indexes =
      new std::map<std::pair<const SimFile *, SimKeptBuilder>, KeptIndex>;
  static const SimKeptList *none = new SimKeptList;
  // A null file is answered before the map is touched, so no index is ever made for it and build
  // can rely on a real file.
  if (f == nullptr) return *none;
  KeptIndex &x = (*indexes)[std::make_pair(f, build)];
  if (!index_current(f, x.generation, x.data, x.size)) {
    x.groups.clear();
    build(*f, &x.groups);
    // The binary search in ordered_start works only on sorted keys, so each group is put in order
    // here and the builder need not care about it.
    for (auto &g : x.groups) order_group(&g.second);
    x.generation = sim_file_generation();
    x.data = f->objects.data();
    x.size = f->objects.size();
  }
  auto it = x.groups.find(group);
  return it == x.groups.end() ? *none : it->second;
}

// The result is the index to start serving from, with total meaning nothing is left. For keys A,
// C, E and a request for C, "from" gives 1 and "after" gives 2. For D, which is not there, both
// give 2. The entries must be sorted by the same order that compare uses, or by bytes when compare
// is null.
std::size_t ordered_start(const void *vcb, std::size_t key_offset, std::size_t key_len, SimKeyCompare compare,
                          std::size_t total, SimKeyAt key_at, const void *context) {
  const NAP_LIST_HEAD *head = vga_list_head(vcb);
  const unsigned char *key = static_cast<const unsigned char *>(vcb) + key_offset;
  // VGA_LIST_FIRST beats the other options, and a request with no position option also starts at
  // the top. In neither case is the key in the block read.
  if (head->list_options & VGA_LIST_FIRST) return 0;
  if (!(head->list_options & (VGA_LIST_AFTER_KEY | VGA_LIST_FROM_KEY))) return 0;
  // If both options are set, "after" wins and an equal entry is skipped.
  const bool after = (head->list_options & VGA_LIST_AFTER_KEY) != 0;
  // The first entry list_start would stop at: the list is ordered, so the
  // entries it passes come first.
  std::size_t lo = 0, hi = total;
  // Entries below lo are to be passed, and those from hi on qualify. For A, C, E and "after C":
  // the middle is 1, C equals C, so lo becomes 2. The middle is then 2, C is below E, so hi
  // becomes 2 and the search ends there.
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    const std::vector<unsigned char> &k = key_at(mid, context);
    const int c = compare ? compare(key, k.data(), key_len) : std::memcmp(key, k.data(), std::min(key_len, k.size()));
    if (after ? c < 0 : c <= 0) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

// The same search over a finished vector. The entries must already have gone through sort_entries
// or an equivalent order.
std::size_t ordered_start(const void *vcb, const std::vector<SimEntry> &entries, std::size_t key_offset,
                          std::size_t key_len, SimKeyCompare compare) {
  return ordered_start(vcb, key_offset, key_len, compare, entries.size(), entry_key_at, &entries);
}

// Entries are made one at a time as they are needed, so a page of 20 out of thousands costs about
// 20 calls of make. Whole entries only are placed, and the copy stops at the first that does not
// fit. The caller learns from total_num_entries, counted from the start position, whether more
// remain.
void serve_made(void *vcb, std::size_t total, std::size_t start, SimEntryMaker make, void *context) {
  Engine &e = engine();
  NAP_LIST_HEAD *head = vga_list_head(vcb);
  if (start > total) start = total;
  std::size_t from_start = total - start;
  // The field has 16 bits, so a larger number is reported as 65535 instead of wrapping: 70000
  // would otherwise show as 4464.
  head->total_num_entries = static_cast<NB_USHORT>(std::min<std::size_t>(from_start, 0xFFFF));
  // On input num_entries is the most the caller wants, and 0 means no limit. It has to be read
  // before the same field is overwritten with the number returned. With 0 asked, 50 entries in
  // total and a page limit of 20 for the opcode, wanted is 20.
  std::size_t wanted = head->num_entries ? head->num_entries : total;
  auto limit = e.page_limits.find(head->head.opcode);
  if (limit != e.page_limits.end() && limit->second > 0) wanted = std::min<std::size_t>(wanted, limit->second);
  std::size_t used = 0;
  std::size_t count = 0;
  std::vector<unsigned char> b;
  for (std::size_t i = start; i < total && count < wanted; ++i) {
    // A null buffer stops the loop before make is called. If entries were available, this ends in
    // the same answer as a buffer too small for one entry.
    if (head->buf_ptr == nullptr) break;
    make(i, &b, context);
    if (used + b.size() > head->buf_size) break;
    std::memcpy(head->buf_ptr + used, b.data(), b.size());
    used += b.size();
    ++count;
  }
  head->num_entries = static_cast<NB_USHORT>(count);
  // No entry placed although some were left means that the first did not fit. A list that is
  // empty, or a start at its end, is not an error and gets NAP_OK with zero entries.
  if (count == 0 && from_start > 0 && wanted > 0) {
    set_rc(vcb, VGA_RC_PARAMETER_CHECK, SIM_SEC_BUFFER_TOO_SMALL);
    head->total_num_entries = 0;
    return;
  }
  set_rc(vcb, NAP_OK, 0);
}

namespace {
// Tells whether the caller filled in a child key. serve_two_level takes one that is all zeros as
// not given.
bool all_zero(const unsigned char *p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] != 0) return false;
  }
  return true;
}

// The bytes are taken as they stand in the block, so off and len must lie within it. Keys that
// need converting before they compare go through the shape's own functions instead.
std::vector<unsigned char> raw_key(const unsigned char *block, std::size_t off, std::size_t len) {
  return std::vector<unsigned char>(block + off, block + off + len);
}
}  // namespace

// Each parent is followed in the buffer by its children, and an answer may break off between two
// children. The caller then asks again with "after", the same parent key and the last child key it
// received, and gets the remaining children without the parent. Parents and their children must
// both be sorted by key. Where each field lies in the block comes from shape, so one routine
// serves every such verb.
void serve_two_level(void *vcb, const std::vector<SimParent> &parents, const TwoLevelShape &shape) {
  Engine &e = engine();
  NAP_LIST_HEAD *head = vga_list_head(vcb);
  unsigned char *block = static_cast<unsigned char *>(vcb);
  // These three fields are results only. They are cleared first because the paths below set them
  // only when an answer continues a parent or breaks one off, and a value left from the caller's
  // previous page would be misread.
  VU32<0>::set(block + shape.continued_offset, 0);
  VU32<0>::set(block + shape.last_count_offset, 0);
  block[shape.last_continues_offset] = 0;

  std::size_t p = 0;
  bool continuing = false;
  std::size_t c0 = 0;
  NB_UCHAR opt = head->list_options;
  if (!(opt & VGA_LIST_FIRST) && (opt & (VGA_LIST_AFTER_KEY | VGA_LIST_FROM_KEY))) {
    std::vector<unsigned char> pk = shape.parent_key_of_request ? shape.parent_key_of_request(block)
                                                               : raw_key(block, shape.parent_key_offset, shape.parent_key_len);
    bool after = (opt & VGA_LIST_AFTER_KEY) != 0;
    // The child key matters only with "after". With "from", or without a child key, the position
    // is chosen by parent alone: "after P1" then skips P1 together with all its children.
    bool child_given = after && !all_zero(block + shape.child_key_offset, shape.child_key_len);
    while (p < parents.size()) {
      // Only the length both keys share is compared, so a request key longer than the parent's is
      // equal to it when the shared part matches.
      int c = std::memcmp(pk.data(), parents[p].key.data(), std::min(pk.size(), parents[p].key.size()));
      if (c == 0 && child_given) {
        std::vector<unsigned char> ck = shape.child_key_of_request ? shape.child_key_of_request(block)
                                                                  : raw_key(block, shape.child_key_offset, shape.child_key_len);
        const std::vector<SimEntry> &kids = parents[p].children;
        // Children up to and including the one named are passed. With children A, B, C and child
        // key B, c0 stops at 2 and the answer goes on with C. With child key C, c0 reaches 3,
        // nothing of this parent is left, and p moves on to the next one.
        while (c0 < kids.size() &&
               std::memcmp(ck.data(), kids[c0].key.data(), std::min(ck.size(), kids[c0].key.size())) >= 0) {
          ++c0;
        }
        if (c0 < kids.size()) continuing = true;
        if (!continuing) ++p;
        break;
      }
      // The first parent that qualifies ends the search, as in ordered_start. If the parent named
      // in the request is gone, the next one in order is served from its own beginning, without a
      // continuation.
      if (after ? c < 0 : c <= 0) break;
      ++p;
    }
  }
  // A parent being continued is still counted here, since p has not moved past it.
  std::size_t total = parents.size() - std::min(p, parents.size());
  head->total_num_entries = static_cast<NB_USHORT>(std::min<std::size_t>(total, 0xFFFF));
  // 0 asks for all of them. One more than the number of parents is enough for that, and it keeps
  // wanted above zero even with no parents, so a count of 0 at the end can only mean that nothing
  // fitted or nothing was left.
  std::size_t wanted = head->num_entries ? head->num_entries : parents.size() + 1;
  auto limit = e.page_limits.find(head->head.opcode);
  if (limit != e.page_limits.end() && limit->second > 0) wanted = std::min<std::size_t>(wanted, limit->second);
  std::size_t used = 0, count = 0;
  // Also false for a null buffer, which is then handled like one with no room. The lambda reads
  // used by reference, so each call sees what has been placed so far.
  auto fits = [&](std::size_t n) { return head->buf_ptr != nullptr && used + n <= head->buf_size; };
  bool full = false;
  // The rest of a parent begun in an earlier answer: only children are copied, since the caller
  // already has the parent's own part.
  if (continuing && count < wanted) {
    const std::vector<SimEntry> &kids = parents[p].children;
    std::size_t placed = 0;
    for (std::size_t i = c0; i < kids.size() && fits(kids[i].bytes.size()); ++i, ++placed) {
      std::memcpy(head->buf_ptr + used, kids[i].bytes.data(), kids[i].bytes.size());
      used += kids[i].bytes.size();
    }
    if (placed > 0) {
      // The continued parent takes up one of the wanted entries however many of its children were
      // placed. The number of children goes into the continued field, so the caller knows how many
      // come before the first whole parent.
      count = 1;
      VU32<0>::set(block + shape.continued_offset, static_cast<NB_ULONG>(placed));
      // Still more children than room. The last entry of this answer is the continued parent
      // itself, so full keeps the loop below from placing another parent after it.
      if (c0 + placed < kids.size()) {
        VU32<0>::set(block + shape.last_count_offset, static_cast<NB_ULONG>(placed));
        block[shape.last_continues_offset] = 1;
        full = true;
      }
    } else {
      // Not even one child fitted. Going on to a smaller parent would silently skip these
      // children, so the answer stops here with count 0 and ends as too small a buffer.
      full = true;
    }
    ++p;
  }
  // Whole parents from here on, until the buffer is full, the wanted number is reached or the list
  // ends.
  for (; !full && p < parents.size() && count < wanted; ++p) {
    const SimParent &par = parents[p];
    if (!fits(par.bytes.size())) break;
    // The start of this parent is kept for two uses: to take it back if none of its children fit,
    // and to correct its size field once they are in.
    std::size_t at = used;
    std::memcpy(head->buf_ptr + used, par.bytes.data(), par.bytes.size());
    used += par.bytes.size();
    std::size_t placed = 0, child_bytes = 0;
    for (const SimEntry &k : par.children) {
      if (!fits(k.bytes.size())) break;
      std::memcpy(head->buf_ptr + used, k.bytes.data(), k.bytes.size());
      used += k.bytes.size();
      child_bytes += k.bytes.size();
      ++placed;
    }
    // With 100 bytes free, a parent of 40 and a first child of 70, the parent is taken back and
    // used returns to its old value. A parent that has no children at all goes in alone.
    if (!par.children.empty() && placed == 0) {
      used = at;  // a parent goes only with at least one of its children
      break;
    }
    // For these verbs the size in the parent must lead past its children to the next parent: 40
    // bytes with two children of 30 make 100. The correction is made in the buffer, and only
    // children that were placed count. Otherwise the size stays as the parent was built, and a
    // reader steps through the children by their own sizes.
    if (shape.overlay_spans_children) {
      VGA_ENTRY_OVERLAY_SIZE::set(head->buf_ptr + at,
                                  static_cast<NB_USHORT>(std::min<std::size_t>(par.bytes.size() + child_bytes, 0xFFFF)));
    }
    ++count;
    // The parent stays in the answer with the children that fitted, and the flag tells the caller
    // to ask again for the rest. With 5 children and room for 3, the last count is 3.
    if (placed < par.children.size()) {
      VU32<0>::set(block + shape.last_count_offset, static_cast<NB_ULONG>(placed));
      block[shape.last_continues_offset] = 1;
      break;
    }
  }
  head->num_entries = static_cast<NB_USHORT>(count);
  // Parents were left but none could be placed. Saying NAP_OK here would look like the end of the
  // list and lose them.
  if (count == 0 && total > 0) {
    answer_empty(vcb, VGA_RC_PARAMETER_CHECK, SIM_SEC_BUFFER_TOO_SMALL);
    return;
  }
  set_rc(vcb, NAP_OK, 0);
}

// ---------------------------------------------------------------- the schema of the files
namespace {
// A new kind of field needs a case in check_value, which would otherwise accept any value for it,
// and one in rule_of_row if rows can carry it.
enum class FieldKind { text, name, sna, fq, num, yes_no, word, hex, node_id, ipv4, list };

// The tables below fill these members by position, so a new member belongs at the end and needs a
// default, as secret has.
struct FieldRule {
  const char *field;
  FieldKind kind;
  std::size_t max;      // characters (text, name, sna, list items), bytes (hex), the largest number (num; 0: any)
  const char *words;    // word: the allowed words, blank separated
  bool secret = false;  // a password or key: a file that holds it has mode 0600
};

// The texts are borrowed, not copied: they must live as long as the rule. Literals and the rows of
// the definition tables both do.
struct KindRule {
  const char *file;     // "node", "domain", "net", "tpload"
  const char *kind;
  int key_words;        // words the key must have (-1: any, 0: none)
  std::vector<FieldRule> fields;
};


// Built at the first call and then kept, so rule_of can return pointers into it. A kind taught by
// a definition row is looked up there first, and an entry for it here would not be used.
const std::vector<KindRule> &rules() {
  static const std::vector<KindRule> r = {
      // domain.cfg
      {"domain", "domain", 0, {{"master", FieldKind::name, 128, nullptr},
                               {"held_by_another_administrator", FieldKind::yes_no, 0, nullptr}}},
      {"domain", "node", 1, {{"reachable", FieldKind::yes_no, 0, nullptr},
                             {"tp_load_info", FieldKind::yes_no, 0, nullptr}}},
      {"domain", "logger", 0, {{"node", FieldKind::name, 128, nullptr},
                               {"central_logging", FieldKind::yes_no, 0, nullptr},
                               {"audit", FieldKind::yes_no, 0, nullptr},
                               {"exception", FieldKind::yes_no, 0, nullptr},
                               {"audit_verbose", FieldKind::yes_no, 0, nullptr},
                               {"exception_verbose", FieldKind::yes_no, 0, nullptr}}},
      {"domain", "cpic", 1, {{"description", FieldKind::text, 31, nullptr},
                             {"partner_lu", FieldKind::text, 17, nullptr},
                             {"tp_name_type", FieldKind::word, 0, "application service"},
                             {"tp_name", FieldKind::text, 64, nullptr},
                             {"mode", FieldKind::name, 8, nullptr},
                             {"security", FieldKind::word, 0, "none same program program_strong"},
                             {"user_id", FieldKind::name, 10, nullptr},
                             {"password", FieldKind::text, 10, nullptr, true},
                             {"local_lu", FieldKind::name, 8, nullptr}}},
      {"domain", "user", 1, {{"description", FieldKind::text, 31, nullptr},
                             {"style_file", FieldKind::text, 9, nullptr},
                             {"session_limit", FieldKind::num, 0, nullptr},
                             {"view_rtm", FieldKind::yes_no, 0, nullptr},
                             {"send_alerts", FieldKind::yes_no, 0, nullptr},
                             {"change_lu", FieldKind::yes_no, 0, nullptr},
                             {"change_style", FieldKind::word, 0, "restricted normal advanced initial"},
                             {"group", FieldKind::yes_no, 0, nullptr}}},
      {"domain", "session", 2, {{"type", FieldKind::word, 0, "3270 5250"},
                                {"description", FieldKind::text, 31, nullptr},
                                {"lu", FieldKind::sna, 8, nullptr},
                                {"model", FieldKind::word, 0, "2 3 4 5 printer"},
                                {"local_lu", FieldKind::name, 8, nullptr},
                                {"partner_lu", FieldKind::name, 8, nullptr},
                                {"partner_fq", FieldKind::fq, 17, nullptr},
                                {"mode", FieldKind::sna, 8, nullptr},
                                {"printer", FieldKind::yes_no, 0, nullptr}}},
      {"domain", "rje", 1, {{"description", FieldKind::text, 31, nullptr},
                            {"user", FieldKind::name, 32, nullptr},
                            {"group", FieldKind::name, 32, nullptr},
                            {"system", FieldKind::text, 128, nullptr},
                            {"lus", FieldKind::list, 8, nullptr}}},
      // sna_net.cfg
      {"net", "network", 1, {}},
      {"net", "server", 1, {}},
      // nodes/<node>.cfg
      {"node", "node", 1, {{"configured", FieldKind::yes_no, 0, nullptr},
                           {"state", FieldKind::word, 0, "active stopped"},
                           {"node_type", FieldKind::word, 0, "network end len branch"},
                           {"description", FieldKind::text, 31, nullptr},
                           {"cp_name", FieldKind::fq, 17, nullptr},
                           {"cp_alias", FieldKind::name, 8, nullptr},
                           {"node_id", FieldKind::node_id, 0, nullptr},
                           {"dlur", FieldKind::yes_no, 0, nullptr},
                           {"pu_concentration", FieldKind::yes_no, 0, nullptr},
                           {"hpr", FieldKind::yes_no, 0, nullptr},
                           {"tn_server", FieldKind::yes_no, 0, nullptr},
                           {"tn3270_ssl", FieldKind::yes_no, 0, nullptr},
                           {"back_level_trace", FieldKind::yes_no, 0, nullptr},
                           {"up_time", FieldKind::num, 0, nullptr},
                           {"traffic", FieldKind::num, 0, nullptr}}},
      {"node", "defaults", 0, {{"default_mode", FieldKind::sna, 8, nullptr},
                               {"implicit_sessions", FieldKind::yes_no, 0, nullptr},
                               {"session_security", FieldKind::yes_no, 0, nullptr},
                               {"timeout", FieldKind::num, 0, nullptr}}},
      {"node", "trace", 0, {{"trace_flags", FieldKind::num, 0, nullptr},
                            {"truncation_length", FieldKind::num, 0, nullptr},
                            {"trace_flags2", FieldKind::num, 0, nullptr},
                            {"cs_trace_level", FieldKind::num, 0, nullptr},
                            {"cs_trace_value", FieldKind::num, 0, nullptr},
                            {"back_cs_trace", FieldKind::num, 0, nullptr},
                            {"tn_server_trace", FieldKind::num, 0, nullptr},
                            {"slp_trace", FieldKind::num, 0, nullptr}}},
      {"node", "dlc_trace", -1, {}},
      // DLCs, ports, connection networks and DSPU templates: their rows (simdefrows_conn.cpp).
      {"node", "internal_pu", 1, {{"description", FieldKind::text, 31, nullptr},
                                  {"dlus", FieldKind::fq, 17, nullptr},
                                  {"backup_dlus", FieldKind::fq, 17, nullptr},
                                  {"pu_id", FieldKind::node_id, 0, nullptr},
                                  {"initially_active", FieldKind::yes_no, 0, nullptr},
                                  {"state", FieldKind::word, 0, "active inactive"},
                                  {"dlus_retry", FieldKind::num, 0, nullptr},
                                  {"compression", FieldKind::yes_no, 0, nullptr}}},
      {"node", "lu62", 1, {{"description", FieldKind::text, 31, nullptr},
                           {"alias", FieldKind::name, 8, nullptr},
                           {"default_lu", FieldKind::yes_no, 0, nullptr},
                           {"security_list", FieldKind::name, 14, nullptr},
                           {"number", FieldKind::num, 255, nullptr},
                           {"pu", FieldKind::sna, 8, nullptr},
                           {"syncpt", FieldKind::yes_no, 0, nullptr},
                           {"default_pool", FieldKind::yes_no, 0, nullptr},
                           {"sys_name", FieldKind::text, 128, nullptr},
                           {"timeout", FieldKind::num, 0, nullptr},
                           {"back_level", FieldKind::yes_no, 0, nullptr},
                           {"state", FieldKind::word, 0, "active inactive"}}},
      {"node", "lu03", 1, {{"pu", FieldKind::sna, 8, nullptr},
                           {"description", FieldKind::text, 31, nullptr},
                           {"number", FieldKind::num, 255, nullptr},
                           {"pool", FieldKind::sna, 8, nullptr},
                           {"model", FieldKind::word, 0, "2 3 4 5 printer scs_printer rje lu0"},
                           {"state", FieldKind::word, 0, "inactive sscp active"},
                           {"user", FieldKind::name, 32, nullptr},
                           {"user_kind", FieldKind::word, 0, "none application other emulator tn3270"},
                           {"client", FieldKind::text, 255, nullptr},
                           {"client_port", FieldKind::num, 0, nullptr},
                           {"ssl", FieldKind::yes_no, 0, nullptr},
                           {"cipher", FieldKind::num, 0, nullptr}}},
      {"node", "lu_pool", 1, {{"description", FieldKind::text, 31, nullptr}}},
      {"node", "extra_data", 1, {{"name", FieldKind::name, 14, nullptr},
                                 {"text", FieldKind::text, 57, nullptr},
                                 {"value", FieldKind::num, 0, nullptr},
                                 {"flags", FieldKind::num, 0, nullptr}}},
      {"node", "downstream_lu", 1, {{"pu", FieldKind::sna, 8, nullptr},
                                    {"description", FieldKind::text, 31, nullptr},
                                    {"number", FieldKind::num, 255, nullptr},
                                    {"host_lu", FieldKind::sna, 8, nullptr},
                                    {"timeout", FieldKind::yes_no, 0, nullptr},
                                    {"logon", FieldKind::yes_no, 0, nullptr},
                                    {"state", FieldKind::word, 0, "inactive sscp active"},
                                    {"origin", FieldKind::word, 0, "defined dlur"}}},
      {"node", "session_timeout", -1, {{"seconds", FieldKind::num, 0, nullptr}}},
      {"node", "mode", 1, {{"description", FieldKind::text, 31, nullptr},
                           {"max_ru", FieldKind::num, 0, nullptr},
                           {"pacing", FieldKind::num, 0, nullptr},
                           {"default_ru", FieldKind::yes_no, 0, nullptr},
                           {"max_sessions", FieldKind::num, 0, nullptr},
                           {"plu_session_limit", FieldKind::num, 0, nullptr},
                           {"min_conwinners", FieldKind::num, 0, nullptr},
                           {"cos", FieldKind::sna, 8, nullptr},
                           {"compression", FieldKind::yes_no, 0, nullptr},
                           {"auto_act", FieldKind::num, 0, nullptr},
                           {"min_conlosers", FieldKind::num, 0, nullptr},
                           {"max_ru_low", FieldKind::num, 0, nullptr},
                           {"max_pacing", FieldKind::num, 0, nullptr},
                           {"compress_level", FieldKind::num, 0, nullptr},
                           {"decompress_level", FieldKind::num, 0, nullptr}}},
      {"node", "partner", 2, {{"alias", FieldKind::name, 8, nullptr},
                              {"owning_cp", FieldKind::fq, 17, nullptr},
                              {"parallel_sessions", FieldKind::yes_no, 0, nullptr}}},
      {"node", "mode_in_use", 3, {{"active_sessions", FieldKind::num, 0, nullptr},
                                  {"session_limit", FieldKind::num, 0, nullptr},
                                  {"min_conwinners", FieldKind::num, 0, nullptr},
                                  {"min_conlosers", FieldKind::num, 0, nullptr},
                                  {"pending", FieldKind::num, 0, nullptr},
                                  {"auto_act", FieldKind::num, 0, nullptr},
                                  {"act_conwinners", FieldKind::num, 0, nullptr},
                                  {"act_conlosers", FieldKind::num, 0, nullptr}}},
      {"node", "partner_def", 1, {{"alias", FieldKind::name, 8, nullptr},
                                  {"description", FieldKind::text, 31, nullptr},
                                  {"uninterpreted_name", FieldKind::sna, 8, nullptr},
                                  {"parallel_sessions", FieldKind::yes_no, 0, nullptr},
                                  {"routing", FieldKind::num, 0, nullptr}}},
      {"node", "cos", 1, {{"description", FieldKind::text, 31, nullptr}}},
      {"node", "cos_node_row", 2, {{"weight", FieldKind::num, 0, nullptr},
                                   {"resistance_min", FieldKind::num, 0, nullptr},
                                   {"resistance_max", FieldKind::num, 0, nullptr},
                                   {"congestion_min", FieldKind::num, 0, nullptr},
                                   {"congestion_max", FieldKind::num, 0, nullptr}}},
      {"node", "cos_tg_row", 2, {{"weight", FieldKind::num, 0, nullptr},
                                 {"min", FieldKind::hex, 15, nullptr},
                                 {"max", FieldKind::hex, 15, nullptr}}},
      {"node", "tp", 1, {{"description", FieldKind::text, 31, nullptr},
                         {"security_list", FieldKind::name, 14, nullptr},
                         {"conv_type", FieldKind::word, 0, "basic mapped either"},
                         {"security_required", FieldKind::yes_no, 0, nullptr},
                         {"sync_level", FieldKind::word, 0, "none confirm either syncpt negotiable"},
                         {"pip", FieldKind::yes_no, 0, nullptr}}},
      {"node", "tn_access", 1, {{"description", FieldKind::text, 31, nullptr}}},
      {"node", "tn_session", 2, {{"description", FieldKind::text, 31, nullptr},
                                 {"lu", FieldKind::sna, 8, nullptr},
                                 {"printer_lu", FieldKind::sna, 8, nullptr},
                                 {"specific_lu", FieldKind::yes_no, 0, nullptr},
                                 {"tn3270", FieldKind::yes_no, 0, nullptr},
                                 {"ssl", FieldKind::word, 0, "off on client_auth"},
                                 {"security", FieldKind::num, 0, nullptr},
                                 {"model", FieldKind::num, 0, nullptr},
                                 {"hidden", FieldKind::yes_no, 0, nullptr}}},
      {"node", "tn_assoc", 1, {{"printer_lu", FieldKind::sna, 8, nullptr},
                               {"description", FieldKind::text, 31, nullptr}}},
      {"node", "tn_redirect", 2, {{"description", FieldKind::text, 31, nullptr},
                                  {"host_address", FieldKind::text, 255, nullptr},
                                  {"host_port", FieldKind::num, 0, nullptr},
                                  {"client_ssl", FieldKind::word, 0, "off on client_auth"},
                                  {"host_ssl", FieldKind::yes_no, 0, nullptr},
                                  {"client_security", FieldKind::num, 0, nullptr},
                                  {"host_security", FieldKind::num, 0, nullptr},
                                  {"not_redirector", FieldKind::yes_no, 0, nullptr}}},
      {"node", "tn_defaults", 0, {{"force_responses", FieldKind::yes_no, 0, nullptr},
                                  {"keepalive", FieldKind::word, 0, "none nop timing_mark"},
                                  {"keepalive_interval", FieldKind::num, 0, nullptr}}},
      {"node", "tn_express_logon", 0, {{"enabled", FieldKind::yes_no, 0, nullptr},
                                       {"dcas_address", FieldKind::text, 255, nullptr},
                                       {"dcas_port", FieldKind::num, 0, nullptr}}},
      {"node", "tn_ssl_ldap", 0, {{"crl_checking", FieldKind::yes_no, 0, nullptr},
                                  {"ldap_address", FieldKind::text, 255, nullptr},
                                  {"ldap_port", FieldKind::num, 0, nullptr},
                                  {"ldap_user", FieldKind::text, 1023, nullptr},
                                  {"ldap_password", FieldKind::text, 127, nullptr, true}}},
      {"node", "tn_slp", 0, {{"advertise", FieldKind::yes_no, 0, nullptr},
                             {"frequency", FieldKind::num, 0, nullptr},
                             {"load_threshold", FieldKind::num, 0, nullptr},
                             {"load_factor", FieldKind::num, 0, nullptr},
                             {"scopes", FieldKind::list, 32, nullptr}}},
      {"node", "mistra_defaults", 0, {{"routing", FieldKind::word, 0, "sna tcpip sna_then_tcpip tcpip_then_sna"},
                                      {"domain_suffix", FieldKind::text, 237, nullptr},
                                      {"port", FieldKind::num, 0, nullptr},
                                      {"description", FieldKind::text, 31, nullptr}}},
      {"node", "mistra_session", 1, {{"local_lu", FieldKind::fq, 17, nullptr},
                                     {"partner_lu", FieldKind::fq, 17, nullptr},
                                     {"state", FieldKind::num, 14, nullptr},
                                     {"local_address", FieldKind::ipv4, 0, nullptr},
                                     {"local_port", FieldKind::num, 65535, nullptr},
                                     {"remote_address", FieldKind::ipv4, 0, nullptr},
                                     {"remote_port", FieldKind::num, 65535, nullptr}}},
      {"node", "primary_line", 1, {{"description", FieldKind::text, 31, nullptr},
                                   {"device", FieldKind::name, 5, nullptr},
                                   {"max_ifield", FieldKind::num, 0, nullptr},
                                   {"remote_address", FieldKind::hex, 1, nullptr},
                                   {"local_address", FieldKind::hex, 1, nullptr},
                                   {"interface", FieldKind::word, 0, "eia232d eia422a"},
                                   {"line_flags", FieldKind::num, 0, nullptr},
                                   {"rate", FieldKind::num, 0, nullptr}}},
      {"node", "primary_lu0", 1, {{"line", FieldKind::name, 14, nullptr},
                                  {"description", FieldKind::text, 31, nullptr},
                                  {"default_lu", FieldKind::name, 8, nullptr},
                                  {"address", FieldKind::num, 0, nullptr},
                                  {"init_self", FieldKind::yes_no, 0, nullptr},
                                  {"fm_profile", FieldKind::num, 0, nullptr},
                                  {"ts_profile", FieldKind::num, 0, nullptr},
                                  {"ps_profile", FieldKind::num, 0, nullptr}}},
      {"node", "rtp", 1, {{"first_hop", FieldKind::name, 8, nullptr},
                          {"destination", FieldKind::fq, 17, nullptr},
                          {"type", FieldKind::num, 0, nullptr},
                          {"cos", FieldKind::sna, 8, nullptr},
                          {"sessions", FieldKind::num, 0, nullptr},
                          {"arb_mode", FieldKind::num, 0, nullptr},
                          {"bytes_sent", FieldKind::num, 0, nullptr},
                          {"bytes_received", FieldKind::num, 0, nullptr},
                          {"switch", FieldKind::word, 0, "ok done_state done_param no_route in_progress not_active"}}},
      // tpload/<node>.cfg
      {"tpload", "tp_load", -1, {{"description", FieldKind::text, 31, nullptr},
                                 {"user_id", FieldKind::text, 63, nullptr},
                                 {"group_id", FieldKind::text, 63, nullptr},
                                 {"timeout", FieldKind::num, 0, nullptr},
                                 {"load_type", FieldKind::word, 0, "non_queued queued broadcast"},
                                 {"compatible", FieldKind::yes_no, 0, nullptr},
                                 {"path", FieldKind::text, 255, nullptr},
                                 {"arguments", FieldKind::text, 255, nullptr},
                                 {"stdin", FieldKind::text, 255, nullptr},
                                 {"stdout", FieldKind::text, 255, nullptr},
                                 {"stderr", FieldKind::text, 255, nullptr},
                                 {"environment", FieldKind::text, 4096, nullptr}}},
  };
  return r;
}

// Whole words are compared, so "program" matches in "same program program_strong" but "prog" does
// not. The end of the string is treated like a blank, which gets the last word compared before the
// search gives up. words must not be null, so each word rule needs its list.
bool word_in(const std::string &v, const char *words) {
  std::string w;
  for (const char *p = words;; ++p) {
    if (*p == ' ' || *p == '\0') {
      if (w == v) return true;
      w.clear();
      if (*p == '\0') return false;
    } else {
      w.push_back(*p);
    }
  }
}

// Empty text is refused, and so are small letters: names are not raised to capitals here. The
// characters may stand in any order, so a leading digit passes.
bool valid_sna_text(const std::string &v, std::size_t max) {
  if (v.empty() || v.size() > max) return false;
  for (char c : v) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#' || c == '@' || c == '$';
    if (!ok) return false;
  }
  return true;
}

// An empty result means the value is good; otherwise it is the reason, which check_file puts
// behind the file, line and field. No reason may quote the value, because this also checks
// passwords.
std::string check_value(const FieldRule &f, const std::string &v) {
  switch (f.kind) {
    case FieldKind::text:
      if (v.size() > f.max) return "longer than " + std::to_string(f.max) + " characters";
      return "";
    case FieldKind::name:
      if (v.empty() || v.size() > f.max || v.find(' ') != std::string::npos) {
        return "not a name of 1 to " + std::to_string(f.max) + " characters";
      }
      return "";
    case FieldKind::sna:
      return valid_sna_text(v, f.max) ? "" : "not an SNA name (capitals, digits, #, @, $; at most 8)";
    case FieldKind::fq: {
      // The split is at the first dot, and a second one then falls into the right part, where it
      // is no valid character: "NET.A.B" is refused. Two parts of at most 8 and the dot make up
      // the 17 characters in the tables, so max is not needed here.
      std::size_t dot = v.find('.');
      if (dot == std::string::npos || !valid_sna_text(v.substr(0, dot), 8) || !valid_sna_text(v.substr(dot + 1), 8)) {
        return "not a fully qualified name NETID.NAME";
      }
      return "";
    }
    case FieldKind::num: {
      char *end = nullptr;
      errno = 0;
      // Base 0 lets a file write flags in hexadecimal: "0x10" is 16. A leading zero means octal,
      // so "010" is 8, and "09" is refused because reading stops before the 9.
      const long n = std::strtol(v.c_str(), &end, 0);
      if (v.empty() || end == nullptr || *end != '\0' || errno == ERANGE) return "not a number";
      // A number the field cannot hold is refused, not cut to what it holds
      // (an LU number of 258 would become 2 and hide that LU).
      if (f.max != 0 && (n < 0 || static_cast<unsigned long>(n) > f.max))
        return "not a number from 0 to " + std::to_string(f.max);
      return "";
    }
    case FieldKind::yes_no:
      return (v == "yes" || v == "no") ? "" : "not yes or no";
    case FieldKind::word:
      return word_in(v, f.words) ? "" : std::string("not one of: ") + f.words;
    case FieldKind::hex: {
      std::vector<unsigned char> b;
      if (!hex_bytes(v, &b)) return "not hexadecimal";
      if (b.size() > f.max) return "more than " + std::to_string(f.max) + " bytes";
      return "";
    }
    case FieldKind::node_id: {
      unsigned long a, b;
      return parse_node_id(v, &a, &b) ? "" : "not a node ID (three and five hexadecimal digits: 05D.0C001)";
    }
    case FieldKind::ipv4: {
      unsigned char a[4];
      return parse_ipv4(v, a) ? "" : "not an IPv4 address";
    }
    case FieldKind::list:
      // The limit is for each item, not for the whole text or the number of items. An empty list
      // is good.
      for (const std::string &item : split_list(v)) {
        if (item.size() > f.max) return "an item is longer than " + std::to_string(f.max) + " characters";
      }
      return "";
  }
  return "";
}

// The schema of a kind taught by a row: its key words and readable fields.
KindRule rule_of_row(const DefKind &k, bool child, const char *which) {
  // Turns a definition row, or the child part of it, into the same form as the entries of rules(),
  // so that check_file and sim_file_holds_secret treat both alike. The rule is made anew for each
  // call.
  KindRule r{which, child ? k.children.kind : k.kind, static_cast<int>(definition_key_words(k, child)), {}};
  const DefField *fields = child ? k.children.fields : k.fields;
  const std::size_t count = child ? k.children.field_count : k.field_count;
  for (std::size_t i = 0; i < count; ++i) {
    const DefField &f = fields[i];
    // Fields left out here put no name into the rule, so they do not make a line of that name
    // acceptable in a file.
    if (f.word >= 0) continue;
    // Every field starts as text with its width as the limit, and the switch then changes what
    // differs. The secret mark comes from the row's flags and holds whatever the kind.
    FieldRule fr{f.name, FieldKind::text, f.width, nullptr, (f.flags & kDefSecret) != 0};
    switch (f.code) {
      case DefCode::name: fr.kind = FieldKind::name; break;
      // One byte of the block's field is for the closing zero: a width of 32 allows 31 characters.
      // The test for 0 keeps the subtraction from wrapping.
      case DefCode::text: fr.max = f.width > 0 ? f.width - 1u : 0u; break;
      case DefCode::sna: fr.kind = FieldKind::sna; break;
      case DefCode::fq: fr.kind = FieldKind::fq; break;
      case DefCode::num:
        fr.kind = FieldKind::num;
        // One byte allows up to 255 and two bytes up to 65535. For other widths 0 means no limit,
        // so check_value then asks only for a number.
        fr.max = f.width == 1 ? 0xFFu : f.width == 2 ? 0xFFFFu : 0;  // what the block's field holds
        break;
      case DefCode::flag: fr.kind = FieldKind::yes_no; break;
      case DefCode::hex: fr.kind = FieldKind::hex; break;
      case DefCode::word:
        fr.kind = FieldKind::word;
        fr.words = f.words;
        break;
      case DefCode::node_id: fr.kind = FieldKind::node_id; break;
      case DefCode::ipv4: fr.kind = FieldKind::ipv4; break;
      case DefCode::names:
        fr.kind = FieldKind::list;
        // The limit is the width of one name in the block, because check_value measures the items
        // and not the list as a whole.
        fr.max = f.item_width;
        break;
    }
    r.fields.push_back(fr);
  }
  return r;
}

// The rule of an object's kind in a file family (null: an unknown kind).
const KindRule *rule_of(const SimObject &o, const char *which, KindRule *made) {
  // The definition rows come before the table. For a kind from a row the rule is built in *made
  // and the result points there, so it lives only as long as the caller's variable; a rule from
  // the table stays valid.
  bool child = false;
  if (const DefKind *taught = definition_kind_named(which, o.kind, &child)) {
    *made = rule_of_row(*taught, child, which);
    return made;
  }
  const KindRule *rule = nullptr;
  for (const KindRule &k : rules()) {
    if (std::strcmp(k.file, which) == 0 && o.kind == k.kind) rule = &k;
  }
  return rule;
}

// The names objects share: an LU 6.2 and an LU 0-3 of one name are one LU.
std::string name_space_of(const std::string &kind) { return kind == "lu03" ? "lu62" : kind; }

// Stops at the first fault and describes that one. error may be null when only the yes or no is
// wanted, and it is left alone when the file is good. Messages begin with the path and line, so
// the place can be found without the value being shown.
bool check_file(const SimFile &file, const char *which, std::string *error) {
  std::set<std::string> names;  // name space and key of every object so far
  for (const SimObject &o : file.objects) {
    KindRule made{};
    const KindRule *rule = rule_of(o, which, &made);
    std::string at = file.path + ":" + std::to_string(o.line) + ": ";
    if (rule == nullptr) {
      // Neither the kind nor the field is repeated: a line out of place may hold a password.
      if (error) *error = at + "not a kind of object this file holds";
      return false;
    }
    // (A kind taught by a row says itself what tells its objects apart.)
    bool child = false;
    const bool taught = definition_kind_named(which, o.kind, &child) != nullptr;
    // The newline keeps the kind and the key apart in the joined text. An "lu03" and an "lu62"
    // both named LUA give "lu62" and LUA, so the second of them is refused although their kinds
    // differ.
    if (!taught && !names.insert(name_space_of(o.kind) + '\n' + o.key).second) {
      // Only the wording depends on this. If looking up this kind and key leads to another object,
      // the clash is within the kind; if it leads back to this one, the name was taken by the
      // other type of LU.
      const bool same_kind = file.find(o.kind, o.key) != &o;
      if (error)
        *error = at + (same_kind ? "a second " + o.kind + " of the same name"
                                 : "a " + o.kind + " of the same name as an LU of another type");
      return false;
    }
    std::size_t words = key_words(o.key).size();
    // A count of -1 accepts any key, and 0 demands that there be none. The sign is tested first
    // because -1 turned into a size would be a huge number that no key matches.
    if (rule->key_words >= 0 && words != static_cast<std::size_t>(rule->key_words)) {
      if (error) {
        *error = at + "a " + o.kind + " takes " + std::to_string(rule->key_words) + " key word" +
                 (rule->key_words == 1 ? "" : "s");
      }
      return false;
    }
    int line = o.line;
    for (const SimLine &l : o.lines) {
      ++line;
      if (l.comment) continue;
      // What a define verb brought: the verb's block in hexadecimal, on any kind.
      static const FieldRule kDefinition{"definition", FieldKind::hex, 0x10000, nullptr, false};
      // The field "definition" is allowed on every kind without standing in its rule. A rule that
      // lists a field of that name itself takes precedence, as the loop below replaces f.
      const FieldRule *f = l.name == kDefinition.field ? &kDefinition : nullptr;
      for (const FieldRule &fr : rule->fields) {
        if (l.name == fr.field) f = &fr;
      }
      if (f == nullptr) {
        if (error) *error = file.path + ":" + std::to_string(line) + ": not a field of a " + o.kind;
        return false;
      }
      std::string what = check_value(*f, l.value);
      if (!what.empty()) {
        // The value itself is not repeated: it may be a password.
        if (error) *error = file.path + ":" + std::to_string(line) + ": " + l.name + ": " + what;
        return false;
      }
    }
  }
  // This comes after the loop, so it sees only files whose objects and fields have each passed on
  // their own. It covers the kinds from rows, whose duplicates were left out above.
  const std::string spanning = check_taught_file(file, which);
  if (!spanning.empty()) {
    if (error) *error = spanning;
    return false;
  }
  return true;
}
}  // namespace

// Decides by the presence of a secret field, not its value, so an empty password counts as well.
// It works on a file that has not been checked: objects of an unknown kind are passed over.
bool sim_file_holds_secret(const SimFile &file, const char *family) {
  for (const SimObject &o : file.objects) {
    KindRule made{};
    const KindRule *rule = rule_of(o, family, &made);
    if (rule == nullptr) continue;
    for (const FieldRule &f : rule->fields) {
      if (f.secret && o.field(f.field) != nullptr) return true;
    }
  }
  return false;
}

// The way in for code outside this namespace block that has a single file to check, for instance
// before it is put to use. family is one of "domain", "net", "node" and "tpload", and with any
// other name no entry of rules() matches.
bool sim_check_file(const SimFile &file, const char *family, std::string *error) {
  return check_file(file, family, error);
}

// Files are checked one by one and the first fault ends the check, so error describes a single
// place. Names need to be unique only within a file: two nodes may each have an LU of the same
// name, since every call of check_file starts with an empty set.
bool sim_check_domain(const SimDomain &domain, std::string *error) {
  if (!check_file(domain.domain, "domain", error)) return false;
  if (!check_file(domain.net, "net", error)) return false;
  for (const auto &n : domain.nodes) {
    if (!check_file(n.second, "node", error)) return false;
  }
  for (const auto &t : domain.tpload) {
    if (!check_file(t.second, "tpload", error)) return false;
  }
  return true;
}

}  // namespace nofsim
