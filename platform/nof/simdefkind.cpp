// The simulated node software's definitions, one way for every kind: a
// define or delete checked and applied by the row of its kind, the objects
// kept in the domain's files, listed by the row's query, and checked when the
// files are loaded (see simdefkind.h).
#include "platform/nof/simdefkind.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/base/nba.h"
#include "nof/vganap.h"

namespace nofsim {

namespace {

// Defines, deletes, lists and checks objects of many kinds through rows that give each kind's
// offsets, codes and key words. A define block is read field by field into text values, which
// become the key and fields of an object in a SimFile, beside a hex copy of the block; a query
// goes the other way, laying kept bytes and then fields into entries. Objects are matched by
// identity, their naming fields put back into block bytes, so different spellings of one value are
// one object. Teaching a row checks it and makes its verbs known, and the later code relies on
// that check.
typedef std::vector<unsigned char> Bytes;

// The list is a local static, built at the first call, so a row can be taught from another file's
// static initialiser whatever order those run in.
std::vector<const DefKind *> &rows() {
  static std::vector<const DefKind *> taught;
  return taught;
}

// ---------------------------------------------------------------- values
// Text the files can hold on one line.
bool printable(const std::string &s) {
  // The loop variable is unsigned, so bytes from 0x80 up pass; control characters, a line feed
  // among them, are refused.
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

// An empty text counts as one word too; read_value tests for an empty key word separately.
bool one_word(const std::string &s) { return s.find_first_of(" \t") == std::string::npos; }

// The conversion works in place, so it is given a copy. The text ends at the first zero byte, and
// trailing blanks are cut after the conversion, when they are local blanks: C1 C2 40 40 gives
// "AB".
std::string ebcdic_text(const unsigned char *p, std::size_t width) {
  Bytes copy(p, p + width);
  std::size_t n = 0;
  while (n < width && copy[n] != 0) ++n;
  nba_ebcdic_to_local(copy.data(), static_cast<NB_USHORT>(n));
  while (n > 0 && copy[n - 1] == ' ') --n;
  return std::string(copy.begin(), copy.begin() + n);
}

std::string hex_of(const unsigned char *p, std::size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  s.reserve(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    s.push_back(digits[p[i] >> 4]);
    s.push_back(digits[p[i] & 0x0F]);
  }
  return s;
}

// Returns -1 for a character that is no digit, which bytes_of_hex uses to pass over it.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes of a hexadecimal field (the file check has made sure it is one).
Bytes bytes_of_hex(const std::string &text) {
  Bytes out;
  int high = -1;
  for (char c : text) {
    int d = hex_digit(c);
    // Other characters are skipped without losing a waiting high digit, and an odd last digit is
    // dropped: "0a f" gives the single byte 0A.
    if (d < 0) continue;
    if (high < 0) {
      high = d;
    } else {
      out.push_back(static_cast<unsigned char>(high * 16 + d));
      high = -1;
    }
  }
  return out;
}

// Without big_endian the bytes are taken in the host's order and only widths 1, 2 and 4 are read;
// another width gives 0. memcpy is used because a field may lie at an unaligned offset.
unsigned long read_number(const unsigned char *p, std::size_t width, bool big_endian = false) {
  unsigned long v = 0;
  if (big_endian) {
    for (std::size_t i = 0; i < width; ++i) v = (v << 8) | p[i];
    return v;
  }
  switch (width) {
    case 1: return p[0];
    case 2: {
      std::uint16_t x;
      std::memcpy(&x, p, 2);
      return x;
    }
    case 4: {
      std::uint32_t x;
      std::memcpy(&x, p, 4);
      return x;
    }
    default: return 0;
  }
}

// The counterpart of read_number in host order. High bits that do not fit are dropped, so 0x12345
// in two bytes is stored as 0x2345, and a width other than 1, 2 or 4 writes nothing.
void write_number(unsigned char *p, std::size_t width, unsigned long v) {
  switch (width) {
    case 1: p[0] = static_cast<unsigned char>(v); break;
    case 2: {
      std::uint16_t x = static_cast<std::uint16_t>(v);
      std::memcpy(p, &x, 2);
      break;
    }
    case 4: {
      std::uint32_t x = static_cast<std::uint32_t>(v);
      std::memcpy(p, &x, 4);
      break;
    }
    default: break;
  }
}

unsigned long count_at(const unsigned char *block, std::size_t size, const DefCount &c) {
  // Width 0 means the row has no such count. A block too short to hold the count also gives 0, so
  // callers see no items rather than reading past its end.
  if (c.width == 0 || c.off + c.width > size) return 0;
  return read_number(block + c.off, c.width);
}

// The words of a word field, in their order.
std::vector<std::string> words_of(const DefField &f) {
  std::vector<std::string> out;
  const std::string all = f.words ? f.words : "";
  std::size_t at = 0;
  while (at < all.size()) {
    const std::size_t end = all.find(' ', at);
    const std::string w = all.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // Empty pieces are dropped, so two blanks in a row do not shift the positions that the numbers
    // of the words are taken from.
    if (!w.empty()) out.push_back(w);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return out;
}

// The number a word stands for (its position when the field gives no numbers); -1: no such word.
long value_of_word(const DefField &f, const std::string &word) {
  // When the field gives its own numbers, the array must have one for each word, since it is
  // indexed by the word's position with no check of its length.
  const std::vector<std::string> words = words_of(f);
  for (std::size_t i = 0; i < words.size(); ++i)
    if (words[i] == word) return f.values ? f.values[i] : static_cast<long>(i);
  return -1;
}

// The word of a number: "" for a 0 that no word stands for; false for another number of no word.
bool word_of_value(const DefField &f, unsigned long value, std::string *out) {
  const std::vector<std::string> words = words_of(f);
  for (std::size_t i = 0; i < words.size(); ++i) {
    const long v = f.values ? f.values[i] : static_cast<long>(i);
    // A negative number in the row's table matches no value. With the words "a b" and no table, 0
    // gives "a", 1 gives "b" and 2 is refused.
    if (v >= 0 && static_cast<unsigned long>(v) == value) {
      *out = words[i];
      return true;
    }
  }
  out->clear();
  // A 0 without a word succeeds with an empty text, which write_fields then leaves out of the
  // object.
  return value == 0;
}

// A negative word position marks a field that is not part of the key.
bool is_key_word(const DefField &f) { return f.word >= 0; }
// An identity field helps to tell objects apart although it is stored as a field and not in the
// key.
bool names_object(const DefField &f) { return f.word >= 0 || (f.flags & kDefIdentity) != 0; }

// Reads a field from a block (p at the field): its value as the file writes
// it ("" for an empty text).  false: a value the files cannot hold.
bool read_value(const DefField &f, const unsigned char *p, std::string *out) {
  std::string v;
  switch (f.code) {
    case DefCode::name:
    case DefCode::text: v = get_text(p, f.width); break;
    case DefCode::sna:
    case DefCode::fq: v = ebcdic_text(p, f.width); break;
    case DefCode::num: v = std::to_string(read_number(p, f.width)); break;
    case DefCode::flag: v = p[0] != 0 ? "yes" : "no"; break;
    case DefCode::hex: v = hex_of(p, f.width); break;
    case DefCode::word:
      if (!word_of_value(f, read_number(p, f.width), &v)) return false;
      break;
    case DefCode::node_id: {
      // The id is read high byte first whatever the host's order, then split into 12 and 20 bits:
      // the bytes 05 D1 23 45 give "05D.12345". An id of 0 counts as not set.
      const unsigned long id = read_number(p, 4, true);
      char text[16];
      std::snprintf(text, sizeof text, "%03lX.%05lX", (id >> 20) & 0xFFF, id & 0xFFFFF);
      v = id == 0 ? "" : text;
      break;
    }
    case DefCode::ipv4: {
      char text[20];
      std::snprintf(text, sizeof text, "%u.%u.%u.%u", p[0], p[1], p[2], p[3]);
      v = (p[0] | p[1] | p[2] | p[3]) == 0 ? "" : text;
      break;
    }
    case DefCode::names:
      // The list ends at its first empty name. Names are joined with ", ", so one that holds a
      // blank or a comma is refused: it could not be split back out.
      for (std::size_t at = 0; f.item_width != 0 && at + f.item_width <= f.width; at += f.item_width) {
        const std::string name = ebcdic_text(p + at, f.item_width);
        if (name.empty()) break;
        if (!one_word(name) || name.find(',') != std::string::npos) return false;
        v += (v.empty() ? "" : ", ") + name;
      }
      break;
  }
  if (!printable(v)) return false;
  // Key words are separated by blanks, so a blank inside one would make two words of it. The rule
  // covers fields outside the key as well, except texts and lists of names.
  if (f.code != DefCode::text && f.code != DefCode::names && !one_word(v)) return false;
  if (is_key_word(f) && v.empty()) {
    // An empty key word would vanish from the joined key and shift the words after it. The row's
    // empty_word takes its place, and without one the block is refused.
    if (f.empty_word == nullptr) return false;
    v = f.empty_word;
  }
  *out = v;
  return true;
}

// Puts a value of the file into a block or entry (p at the field).
void put_value(const DefField &f, const std::string &given, unsigned char *p) {
  // Undoes the substitution made in read_value, so that the word standing for an empty value
  // becomes an empty field again.
  const std::string v = (f.empty_word != nullptr && given == f.empty_word) ? "" : given;
  switch (f.code) {
    case DefCode::name: put_name(p, f.width, v); break;
    case DefCode::text: put_cstr(p, f.width, v); break;
    case DefCode::sna:
    case DefCode::fq: put_ebcdic(p, f.width, v); break;
    // Base 0 lets a file write a number in hexadecimal or octal: "0x10" gives 16 and "010" gives
    // 8. A text that is no number gives 0.
    case DefCode::num: write_number(p, f.width, std::strtoul(v.c_str(), nullptr, 0)); break;
    case DefCode::flag: p[0] = v == "yes" ? 1 : 0; break;
    case DefCode::hex:
      // The field is cleared first, so that a value shorter than the field leaves zeros behind it
      // and not what the buffer held.
      std::memset(p, 0, f.width);
      put_hex(p, f.width, v);
      break;
    case DefCode::word: {
      // A word the row does not know is written as 0, since there is no way to report a failure
      // from here.
      const long n = value_of_word(f, v);
      write_number(p, f.width, n < 0 ? 0 : static_cast<unsigned long>(n));
      break;
    }
    case DefCode::node_id:
      std::memset(p, 0, f.width);
      if (!v.empty()) put_node_id(p, v);
      break;
    case DefCode::ipv4:
      std::memset(p, 0, f.width);
      if (!v.empty()) put_ipv4(p, v);
      break;
    case DefCode::names: {
      std::memset(p, 0, f.width);
      std::size_t at = 0;
      for (const std::string &name : split_list(v)) {
        // Names that no longer fit whole are dropped: a field of 16 bytes with items of 8 takes
        // two names and ignores a third.
        if (f.item_width == 0 || at + f.item_width > f.width) break;
        put_ebcdic(p + at, f.item_width, name);
        at += f.item_width;
      }
      break;
    }
  }
}

// ---------------------------------------------------------------- the fields of an object
struct FieldSet {
  // Borrowed from the row, which must outlive the set.
  const DefField *fields;
  std::size_t count;
  std::size_t word_base;  // the key words of a child follow its parent's
};

FieldSet parent_fields(const DefKind &k) { return FieldSet{k.fields, k.field_count, 0}; }
FieldSet child_fields(const DefKind &k) {
  // With two key words in the parent, the child's word 0 is the third word of the child's key.
  return FieldSet{k.children.fields, k.children.field_count, definition_key_words(k, false)};
}

// Takes the highest position plus one rather than counting fields. The two agree for a taught row,
// because definition_row_problem refuses gaps and repeated positions.
std::size_t own_words(const FieldSet &s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.count; ++i)
    if (s.fields[i].word >= 0) n = std::max(n, static_cast<std::size_t>(s.fields[i].word) + 1);
  return n;
}

// A field's value in an object of the file: its key word, its field, or the
// value of a field left out.
std::string object_value(const DefField &f, const SimObject &o, const std::vector<std::string> &words,
                         std::size_t word_base) {
  if (f.word >= 0) {
    const std::size_t i = word_base + static_cast<std::size_t>(f.word);
    // A key with too few words gives an empty value here instead of an index past its end.
    return i < words.size() ? words[i] : "";
  }
  if (const std::string *v = o.field(f.name)) return *v;
  return f.fallback ? f.fallback : "";
}

// What names an object: its naming fields put as a block carries them.
Bytes identity_of_values(const FieldSet &s, const std::vector<std::string> &values) {
  // Every part has its field's fixed width, so the parts need no separator. Going through
  // put_value evens out spelling: for a two-byte number, "16" and "0x10" give the same bytes.
  Bytes id;
  for (std::size_t i = 0; i < s.count; ++i) {
    const DefField &f = s.fields[i];
    if (!names_object(f)) continue;
    Bytes part(f.width, 0);
    put_value(f, values[i], part.data());
    id.insert(id.end(), part.begin(), part.end());
  }
  return id;
}

// Values left out of the file are filled from the row's fallback first, so an object that omits an
// identity field equals one that writes the default.
Bytes identity_of_object(const FieldSet &s, const SimObject &o) {
  const std::vector<std::string> words = key_words(o.key);
  std::vector<std::string> values(s.count);
  for (std::size_t i = 0; i < s.count; ++i) values[i] = object_value(s.fields[i], o, words, s.word_base);
  return identity_of_values(s, values);
}

std::string join(const std::vector<std::string> &words) {
  std::string key;
  for (const std::string &w : words) key += (key.empty() ? "" : " ") + w;
  return key;
}

// The key words of the values (the parent's words first for a child).
std::vector<std::string> words_of_values(const FieldSet &s, const std::vector<std::string> &values,
                                         const std::vector<std::string> &parent_words) {
  std::vector<std::string> words = parent_words;
  // The resize makes the slots that are then filled by position, so the fields of a row need not
  // stand in the order of the key. The parent's words must already number word_base.
  words.resize(s.word_base + own_words(s));
  for (std::size_t i = 0; i < s.count; ++i)
    if (s.fields[i].word >= 0) words[s.word_base + static_cast<std::size_t>(s.fields[i].word)] = values[i];
  return words;
}

// Compares the split words and not the key's text, so both sides must hold the whole key.
bool same_words(const std::string &a, const std::vector<std::string> &b) { return key_words(a) == b; }

// The children of an object: their key begins with its key words.
std::vector<SimObject *> children_of(SimFile &file, const DefKind &k, const std::vector<std::string> &words) {
  std::vector<SimObject *> out;
  if (k.children.kind == nullptr) return out;
  const std::size_t n = definition_key_words(k, true);
  for (SimObject *c : file.all(k.children.kind)) {
    std::vector<std::string> w = key_words(c->key);
    // The key must have exactly the full number of words, which also keeps std::equal from running
    // past the end of w. With one word each, the parent "A" owns "A B" but neither "A" nor "A B
    // C".
    if (w.size() == n && std::equal(words.begin(), words.end(), w.begin())) out.push_back(c);
  }
  return out;
}

std::vector<const SimObject *> children_of(const SimFile &file, const DefKind &k,
                                           const std::vector<std::string> &words) {
  // The cast lets both overloads share one search, which itself changes no object; the pointers go
  // back to the caller as const.
  std::vector<SimObject *> found = children_of(const_cast<SimFile &>(file), k, words);
  return std::vector<const SimObject *>(found.begin(), found.end());
}

// Removes objects of the file (pointers into it): the last first, so that
// the pointers not yet used stay good.
void remove_objects(SimFile &file, std::vector<SimObject *> going) {
  sim_file_changed();
  std::sort(going.begin(), going.end(), [](const SimObject *a, const SimObject *b) { return a > b; });
  // An object can be listed twice, for example when a delete names one child twice. Its second
  // erase could hit the object that has moved into its place, so repeats are taken out; unique
  // needs the sorted order for that.
  going.erase(std::unique(going.begin(), going.end()), going.end());
  for (SimObject *o : going) {
    for (auto it = file.objects.begin(); it != file.objects.end(); ++it) {
      if (&*it == o) {
        file.objects.erase(it);
        break;
      }
    }
  }
}

// The kept bytes of a block: the secrets zeroed.
std::string definition_hex(const FieldSet &s, const unsigned char *b, std::size_t size) {
  // Zeroing is done on a copy, as the block belongs to the caller and its values may still be
  // needed.
  Bytes kept(b, b + size);
  for (std::size_t i = 0; i < s.count; ++i) {
    const DefField &f = s.fields[i];
    if ((f.flags & kDefSecret) && f.def_off != kDefNone && f.def_off + f.width <= size)
      std::memset(kept.data() + f.def_off, 0, f.width);
  }
  return hex_of(kept.data(), kept.size());
}

// Writes the readable fields a block carried (values read from it) into an
// object: an empty text is left out, so it takes its default.
void write_fields(const FieldSet &s, const std::vector<std::string> &values, const std::vector<bool> &carried,
                  SimObject &o) {
  for (std::size_t i = 0; i < s.count; ++i) {
    const DefField &f = s.fields[i];
    // Key words live in the object's key and are not repeated as fields. A field the block did not
    // carry keeps what an earlier define gave it, unlike one that was carried empty, which is
    // removed.
    if (f.word >= 0 || !carried[i]) continue;
    if (values[i].empty())
      o.remove_field(f.name);
    else
      o.set(f.name, values[i]);
  }
}

// Reads the fields of a set from a block; false on a value the files cannot hold.
bool read_values(const FieldSet &s, const unsigned char *b, std::size_t size, bool from_delete,
                 std::vector<std::string> *values, std::vector<bool> *carried) {
  values->assign(s.count, "");
  carried->assign(s.count, false);
  for (std::size_t i = 0; i < s.count; ++i) {
    const DefField &f = s.fields[i];
    // The same field can lie at different offsets in the define and the delete block, so the
    // caller says which one this is.
    const std::uint16_t off = from_delete ? f.del_off : f.def_off;
    // A field the verb lacks, or one past the end of a short block, is no error: its value stays
    // empty and carried stays false.
    if (off == kDefNone || off + f.width > size) continue;
    if (!read_value(f, b + off, &(*values)[i])) return false;
    (*carried)[i] = true;
  }
  return true;
}

// One child as a define block carries it.
struct BlockChild {
  // Points into the caller's block and is valid only as long as that block is.
  const unsigned char *bytes;
  std::size_t len;
};

// The children a define block carries (at most size bytes of it).
std::vector<BlockChild> block_children(const DefChildren &ch, const unsigned char *b, std::size_t size) {
  std::vector<BlockChild> out;
  if (ch.kind == nullptr) return out;
  const unsigned long count = count_at(b, size, ch.count);
  std::size_t at = ch.first_off;
  // The count is either a number of children or a number of bytes. With first_off 100, a byte
  // count of 40 and a size of 20, the end is 140 and the children lie at 100 and 120; a shorter
  // block lowers the end.
  const std::size_t end_of_bytes = ch.count_is_bytes ? std::min<std::size_t>(size, ch.first_off + count) : size;
  for (unsigned long i = 0; out.size() < ch.max && (ch.count_is_bytes || i < count); ++i) {
    std::size_t len = ch.size;
    if (ch.own_length.width != 0) {
      // The length itself must lie inside the bytes before it can be read.
      if (at + ch.own_length.off + ch.own_length.width > end_of_bytes) break;
      len = read_number(b + at + ch.own_length.off, ch.own_length.width, ch.big_endian_length);
      if (len < ch.size) break;  // a length shorter than a child's header ends them
    }
    // A child that would cross the end is left out along with whatever follows it. A length of 0
    // must stop the loop too, because the position would not move on.
    if (len == 0 || at + len > end_of_bytes) break;
    out.push_back(BlockChild{b + at, len});
    at += len;
  }
  return out;
}

// The parent's value (a key word or field) of an object of a row.
std::string parent_value(const DefKind &k, const SimObject &o) {
  // Call this only for a row with a parent kind, since the field index is checked for those rows
  // alone.
  const DefField &f = k.fields[k.parent.field];
  return object_value(f, o, key_words(o.key), 0);
}

}  // namespace

// ---------------------------------------------------------------- the rows
const std::vector<const DefKind *> &taught_definition_kinds() { return rows(); }

// Returns the first problem found, or "" for a usable row. Code further down indexes the parent
// field and places key words without checks of its own, so a row must pass here before it is used.
std::string definition_row_problem(const DefKind &k) {
  // An offset of kDefNone fits anywhere, as the field is then not in that block or entry.
  auto fits = [](std::size_t off, std::size_t width, std::size_t size) { return off == kDefNone || off + width <= size; };
  auto count_ok = [](const DefCount &c) { return c.width == 0 || c.width == 1 || c.width == 2 || c.width == 4; };
  if (k.kind == nullptr || *k.kind == '\0' || k.define_opcode == 0) return "a row without its kind or define verb";
  const std::string who = std::string("the row of ") + k.kind + ": ";
  auto check_fields = [&](const DefField *fields, std::size_t count, std::size_t def_size, std::size_t del_size,
                          std::size_t entry_size, bool has_delete) -> std::string {
    // Marks the key positions already taken. It has as many places as there are fields, so a
    // position must be below that number.
    std::vector<bool> words(count, false);
    for (std::size_t i = 0; i < count; ++i) {
      const DefField &f = fields[i];
      if (f.name == nullptr || *f.name == '\0') return who + "a field without a name";
      const std::string name = f.name;
      if (f.width == 0) return who + name + " has no width";
      if (((f.code == DefCode::num || f.code == DefCode::word) && f.width != 1 && f.width != 2 && f.width != 4) ||
          (f.code == DefCode::flag && f.width != 1) ||
          ((f.code == DefCode::node_id || f.code == DefCode::ipv4) && f.width != 4))
        return who + name + " has a width its code cannot take";
      if (f.code == DefCode::word && words_of(f).empty()) return who + name + " is a word field without words";
      if (!fits(f.def_off, f.width, def_size) || !fits(f.del_off, f.width, del_size) ||
          !fits(f.entry_off, f.width, entry_size))
        return who + name + " lies outside its block or entry";
      // Define and delete both build the identity from their own block, so each must carry all of
      // the naming fields or the delete would not find the object.
      if (names_object(f) && (f.def_off == kDefNone || (has_delete && f.del_off == kDefNone)))
        return who + name + " names the object but a verb does not carry it";
      if (names_object(f) && (f.flags & kDefSecret)) return who + name + " is a secret that names the object";
      // The names must fill the field exactly: a width of 24 with items of 8 passes, a width of 20
      // does not.
      if (f.code == DefCode::names && (f.item_width == 0 || f.width % f.item_width != 0))
        return who + name + " holds names of no width that fills it";
      if (f.code == DefCode::names && names_object(f)) return who + name + " is a list that names the object";
      if (f.word >= 0) {
        if (static_cast<std::size_t>(f.word) >= count || words[f.word]) return who + name + " is a key word twice";
        words[f.word] = true;
      }
    }
    for (std::size_t i = 0; i < count; ++i) {
      if (!words[i]) {
        bool later = false;
        for (std::size_t j = i + 1; j < count; ++j) later = later || words[j];
        // Positions 0 and 2 without 1 are refused, since the joined key would lose the empty word.
        // Free positions at the end are allowed.
        if (later) return who + "its key words leave a gap";
      }
    }
    return "";
  };
  const bool has_delete = k.delete_opcode != 0;
  // Without a delete verb its block counts as 0 bytes long, so a field that still gives an offset
  // in it is refused.
  std::string p = check_fields(k.fields, k.field_count, k.define_size, has_delete ? k.delete_size : 0,
                               k.query.entry_size, has_delete);
  if (!p.empty()) return p;
  if (definition_key_words(k, false) == 0 && k.query.opcode != 0 && k.query.serve == nullptr)
    return who + "a list of objects without a name";
  if (k.parent.kind != nullptr &&
      (k.parent.field < 0 || static_cast<std::size_t>(k.parent.field) >= k.field_count))
    return who + "its parent is no field of it";
  for (const DefSpan &s : k.query.spans)
    if (s.len != 0 && (s.def_off + s.len > k.define_size || s.entry_off + s.len > k.query.entry_size))
      return who + "a span lies outside the block or entry";
  for (const DefKeySpan &s : k.query.key)
    if (s.len != 0 && (s.request_off + s.len > k.query.size || s.entry_off + s.len > k.query.entry_size))
      return who + "a key span lies outside the query or entry";
  // An entry begins with its own two-byte length, which definition_entries writes in every case.
  if (k.query.opcode != 0 && k.query.entry_size < 2) return who + "an entry without its length";
  const DefChildren &ch = k.children;
  if (k.trailing_also.width != 0 && k.trailing.width == 0) return who + "a second count of trailing bytes alone";
  if (k.trailing.width != 0) {
    if (!count_ok(k.trailing) || k.trailing.off + k.trailing.width > k.define_size ||
        !count_ok(k.trailing_also) || k.trailing_also.off + k.trailing_also.width > k.define_size)
      return who + "the count of its trailing bytes lies outside the fixed part";
    // Trailing bytes and children would both be measured from the variable part of the block, and
    // definition_block_size handles one or the other.
    if (ch.kind != nullptr) return who + "a kind with children has no trailing bytes";
  }
  if (ch.kind != nullptr) {
    // The file tells parent and child apart by the kind alone, so one kind for both could not be
    // looked up.
    if (std::strcmp(ch.kind, k.kind) == 0) return who + "its children have its own kind";
    if (!count_ok(ch.count) || !count_ok(ch.own_length) || !count_ok(ch.delete_count) || !count_ok(ch.entry_count))
      return who + "a count of a width other than 1, 2 or 4";
    if (ch.count.width == 0 || ch.size == 0 || ch.max == 0) return who + "children without their count or size";
    // Children inside the fixed part need room for the full maximum and a fixed size: first_off 20
    // with 4 children of 10 bytes just fits a define of 60. Otherwise they start at or after its
    // end.
    if (ch.count.off + ch.count.width > k.define_size ||
        (ch.within_fixed ? ch.count.off + ch.count.width > ch.first_off ||
                               ch.first_off + std::size_t{ch.max} * ch.size > k.define_size || ch.own_length.width != 0
                         : ch.first_off < k.define_size))
      return who + "its children overlap the fixed part";
    // A child refers to its parent by the key words at the start of its own key, so an identity
    // field outside the key could not be carried there.
    for (std::size_t i = 0; i < k.field_count; ++i)
      if (k.fields[i].word < 0 && (k.fields[i].flags & kDefIdentity))
        return who + "a kind with children is named by its key words alone";
    // An entry size of 0 means that the child looks the same in the query as in the define.
    const std::size_t child_entry = ch.entry_size != 0 ? ch.entry_size : ch.size;
    p = check_fields(ch.fields, ch.field_count, ch.size, ch.delete_count.width ? ch.delete_size : 0, child_entry,
                     ch.delete_count.width != 0);
    if (!p.empty()) return p;
    if (own_words(child_fields(k)) == 0 && !ch.define_replaces)
      return who + "children without a name must be replaced by each define";
    if (ch.entry_count.width != 0 && ch.entry_count.off + ch.entry_count.width > k.query.entry_size)
      return who + "the count of children lies outside the entry";
  }
  return "";
}

// The row is kept by pointer and must stay alive as long as definitions are used.
void teach_definition_kind(const DefKind *row) {
  Engine &e = engine();
  // Teaching the same row again does nothing, so its verbs are not registered twice.
  if (std::find(rows().begin(), rows().end(), row) != rows().end()) return;
  const std::string problem = definition_row_problem(*row);
  // A faulty row is noted and left out; none of its verbs is registered and the other kinds are
  // not affected.
  if (!problem.empty()) {
    e.note("not taught: " + problem);
    return;
  }
  rows().push_back(row);
  // A sizer is needed just where the length depends on counts in the block; other kinds have
  // blocks of fixed size.
  BlockSizer sizer = (row->children.kind || row->trailing.width) ? definition_sizer : nullptr;
  register_sized_verb(row->define_opcode, row->define_size, handle_definition_verb, sizer);
  if (row->delete_opcode != 0) register_sized_verb(row->delete_opcode, row->delete_size, handle_definition_verb, sizer);
  if (row->query.opcode != 0) register_verb(row->query.opcode, row->query.size, serve_definition_query);
}

std::size_t definition_sizer(const void *vcb) {
  const unsigned char *b = static_cast<const unsigned char *>(vcb);
  // The opcode is in the first two bytes of the block, and the row is found from it. An opcode
  // without a row gives 0.
  const NB_USHORT opcode = static_cast<NB_USHORT>(read_number(b, 2));
  const DefKind *k = definition_kind_of_verb(opcode);
  // The length of the block is what is being asked for, so there is no limit to pass; the fixed
  // part must be readable.
  return k ? definition_block_size(*k, opcode, b, SIZE_MAX) : 0;
}

const DefKind *definition_kind_of_verb(NB_USHORT opcode) {
  // A delete opcode of 0 means the kind has no delete verb, so it is kept from matching an opcode
  // of 0.
  for (const DefKind *k : rows())
    if (k->define_opcode == opcode || (k->delete_opcode != 0 && k->delete_opcode == opcode)) return k;
  return nullptr;
}

const DefKind *definition_kind_of_query(NB_USHORT opcode) {
  for (const DefKind *k : rows())
    if (k->query.opcode != 0 && k->query.opcode == opcode) return k;
  return nullptr;
}

const char *definition_family(DefScope scope) {
  switch (scope) {
    case DefScope::domain: return "domain";
    case DefScope::tp_load: return "tpload";
    default: return "node";
  }
}

const DefKind *definition_kind_named(const char *family, const std::string &kind, bool *child) {
  // The scope is compared as well as the kind, so the same kind name can be used in two families.
  // *child is set only when a row is found.
  for (const DefKind *k : rows()) {
    if (std::strcmp(definition_family(k->scope), family) != 0) continue;
    if (kind == k->kind) {
      if (child) *child = false;
      return k;
    }
    if (k->children.kind && kind == k->children.kind) {
      if (child) *child = true;
      return k;
    }
  }
  return nullptr;
}

std::size_t definition_key_words(const DefKind &k, bool child) {
  // own_words looks at positions alone, so the word base does not matter here: two words in the
  // parent and one in the child give 2, or 3 with child set.
  const std::size_t mine = own_words(FieldSet{k.fields, k.field_count, 0});
  if (!child) return mine;
  return mine + own_words(FieldSet{k.children.fields, k.children.field_count, 0});
}

// ---------------------------------------------------------------- verbs
std::size_t definition_block_size(const DefKind &k, NB_USHORT opcode, const unsigned char *b, std::size_t available) {
  // Works out how long the block claims to be, which can be more than available. Callers can
  // compare the two to find a block that is cut short.
  const DefChildren &ch = k.children;
  if (opcode == k.delete_opcode && k.delete_opcode != 0) {
    std::size_t size = k.delete_size;
    if (ch.kind && ch.delete_count.width) {
      // The count is held to the row's maximum, so a large number in the block cannot stretch the
      // size without limit.
      const unsigned long n = std::min<unsigned long>(count_at(b, std::min(available, size), ch.delete_count), ch.max);
      size = std::max<std::size_t>(size, ch.delete_first_off + n * ch.delete_size);
    }
    return size;
  }
  std::size_t size = k.define_size;
  if (ch.kind == nullptr) {
    if (k.trailing.width == 0) return size;
    const std::size_t n = count_at(b, std::min(available, size), k.trailing) +
                          count_at(b, std::min(available, size), k.trailing_also);
    // The two trailing counts are added and then rounded up to a multiple of 4: 5 bytes take 8,
    // and 8 stay 8.
    return size + ((n + 3) & ~static_cast<std::size_t>(3));
  }
  if (ch.own_length.width == 0 && !ch.count_is_bytes) {
    const unsigned long n = std::min<unsigned long>(count_at(b, std::min(available, size), ch.count), ch.max);
    // The larger value is taken because the children may lie inside the fixed part. Outside it,
    // three children of 20 bytes from offset 100 give 160.
    return std::max<std::size_t>(size, ch.first_off + n * ch.size);
  }
  if (ch.count_is_bytes && ch.own_length.width == 0) {
    return std::max<std::size_t>(size, ch.first_off + count_at(b, std::min(available, size), ch.count));
  }
  std::size_t end = ch.first_off;
  // Children that carry their own length must be walked one by one; the size ends with the last
  // whole child.
  for (const BlockChild &c : block_children(ch, b, available)) end = static_cast<std::size_t>(c.bytes - b) + c.len;
  return std::max(size, end);
}

// Makes its own refusals before its first write, so a bad parent, name or child leaves the objects
// as they were. It returns 0 when the define was applied and a refusal code otherwise.
NB_ULONG define_object(const DefKind &k, SimFile &file, const NodeCtx *node, const unsigned char *b,
                       std::size_t size, bool *changed) {
  *changed = false;
  NB_ULONG special_refusal = 0;
  // A row's own hook goes first. When it returns true the define ends here with the hook's code,
  // and *changed is whatever the hook set; on false the common way goes on.
  if (k.special != nullptr && k.special(k, file, b, size, true, &special_refusal, changed)) return special_refusal;
  const FieldSet mine = parent_fields(k);
  std::vector<std::string> values;
  std::vector<bool> carried;
  if (!read_values(mine, b, size, false, &values, &carried)) return SIM_SEC_BAD_NAME;
  const std::vector<std::string> words = words_of_values(mine, values, {});

  // The parent must be there; an object may not move to another one.
  SimObject *existing = nullptr;
  {
    const Bytes id = identity_of_values(mine, values);
    // The match is on identity bytes rather than on the key's text, so a define finds its object
    // even if the file spells a value differently.
    for (SimObject &o : file.objects)
      if (o.kind == k.kind && identity_of_object(mine, o) == id) existing = &o;
  }
  if (k.parent.kind != nullptr) {
    const std::string &parent = values[k.parent.field];
    // The node's own LU can be a parent without an object in the file, if the row allows it and a
    // node was given.
    const bool cp_lu = k.parent.or_cp_lu && node != nullptr && !parent.empty() && parent == cp_lu_name_of(*node);
    bool present = cp_lu;
    // The parent is named by one value, so only an object whose key is that single word can match.
    for (const SimObject &o : file.objects) present = present || (o.kind == k.parent.kind && same_words(o.key, {parent}));
    if (parent.empty() || !present) return SIM_SEC_NO_PARENT;
    // With the parent in the key, another parent simply means another object. Otherwise the
    // identity may match an object under a different parent, and that would be a move.
    if (existing != nullptr && k.fields[k.parent.field].word < 0) {
      const std::string *was = existing->field(k.fields[k.parent.field].name);
      if (was != nullptr && *was != parent) return SIM_SEC_NAME_CLASH;
    }
  }
  // A name another kind holds.
  for (const char *const *other = k.clash_kinds; other != nullptr && *other != nullptr; ++other) {
    // The list of kinds ends with a null pointer, and a row without a list clashes with nothing.
    // The whole key is compared, not just its first word.
    for (const SimObject &o : file.objects)
      if (o.kind == *other && same_words(o.key, words)) return SIM_SEC_NAME_CLASH;
  }

  // The children it carries, each with its fields.
  struct Child {
    std::vector<std::string> values;
    std::vector<bool> carried;
    std::vector<std::string> words;
    BlockChild bytes;
  };
  std::vector<Child> children;
  const FieldSet theirs = child_fields(k);
  // A kind with children keeps only the fixed part as the parent's definition, as each child keeps
  // its own bytes. Other kinds keep the whole block, trailing bytes included.
  const std::size_t fixed = k.children.kind ? std::min<std::size_t>(size, k.define_size) : size;
  if (k.children.kind != nullptr) {
    std::size_t ordinal = 0;
    // All the children are read before anything is stored, so an unusable value in the last one
    // still refuses the whole define.
    for (const BlockChild &bc : block_children(k.children, b, size)) {
      Child c;
      c.bytes = bc;
      if (!read_values(theirs, bc.bytes, bc.len, false, &c.values, &c.carried)) return SIM_SEC_BAD_NAME;
      c.words = words_of_values(theirs, c.values, words);
      if (own_words(theirs) == 0) c.words.push_back(std::to_string(++ordinal));
      children.push_back(c);
    }
  }

  // The parent is finished before its children are touched, since adding or removing objects can
  // move the others and leave this pointer stale.
  SimObject *o = existing;
  if (o == nullptr) o = &file.add(k.kind, join(words));
  // An existing object takes the new spelling as well: a number kept as "0x10" in the key becomes
  // "16".
  o->key = join(words);
  sim_file_changed();
  write_fields(mine, values, carried, *o);
  o->set("definition", definition_hex(mine, b, fixed));

  if (k.children.kind != nullptr) {
    if (k.children.define_replaces) remove_objects(file, children_of(file, k, words));
    for (const Child &c : children) {
      SimObject *kept = nullptr;
      // The search is made again for each child, so one carried twice under the same name ends as
      // a single object with the later values.
      for (SimObject *s : file.all(k.children.kind))
        if (same_words(s->key, c.words)) kept = s;
      if (kept == nullptr) kept = &file.add(k.children.kind, join(c.words));
      write_fields(theirs, c.values, c.carried, *kept);
      kept->set("definition", definition_hex(theirs, c.bytes.bytes, c.bytes.len));
    }
  }
  *changed = true;
  return 0;
}

// Finds the object through the delete block's own offsets and returns SIM_SEC_NO_SUCH_RESOURCE
// when a name in it is unknown. Without a list of children it takes the object, its children and
// all that depends on it.
NB_ULONG delete_object(const DefKind &k, SimFile &file, const unsigned char *b, std::size_t size, bool *changed) {
  *changed = false;
  NB_ULONG special_refusal = 0;
  // The same hook as for a define, told by the false that this is a delete.
  if (k.special != nullptr && k.special(k, file, b, size, false, &special_refusal, changed)) return special_refusal;
  const FieldSet mine = parent_fields(k);
  std::vector<std::string> values;
  std::vector<bool> carried;
  // A name the files cannot hold was never defined.
  if (!read_values(mine, b, size, true, &values, &carried)) return SIM_SEC_NO_SUCH_RESOURCE;
  const Bytes id = identity_of_values(mine, values);
  SimObject *o = nullptr;
  for (SimObject &s : file.objects)
    if (s.kind == k.kind && identity_of_object(mine, s) == id) o = &s;
  if (o == nullptr) return SIM_SEC_NO_SUCH_RESOURCE;
  const std::vector<std::string> words = key_words(o->key);
  // The key is copied because the object is gone by the time drop_dependants needs it.
  const std::string key = o->key;

  // A delete that names children removes only those, when every one is there.
  const DefChildren &ch = k.children;
  // Named children are counted up to the row's maximum; a row without a delete count gives 0 and
  // so deletes the whole object.
  const unsigned long named = ch.kind ? std::min<unsigned long>(count_at(b, size, ch.delete_count), ch.max) : 0;
  if (named > 0) {
    const FieldSet theirs = child_fields(k);
    std::vector<SimObject *> going;
    for (unsigned long i = 0; i < named; ++i) {
      const std::size_t at = ch.delete_first_off + i * ch.delete_size;
      if (at + ch.delete_size > size) break;
      std::vector<std::string> cv;
      std::vector<bool> cc;
      if (!read_values(theirs, b + at, ch.delete_size, true, &cv, &cc)) return SIM_SEC_NO_SUCH_RESOURCE;
      const std::vector<std::string> cw = words_of_values(theirs, cv, words);
      SimObject *found = nullptr;
      // Only this parent's children are searched, and the names are gathered first and removed
      // together afterwards.
      for (SimObject *c : children_of(file, k, words))
        if (same_words(c->key, cw)) found = c;
      if (found == nullptr) return SIM_SEC_NO_SUCH_RESOURCE;
      going.push_back(found);
    }
    remove_objects(file, going);
    *changed = true;
    return 0;
  }
  std::vector<SimObject *> all = children_of(file, k, words);
  // The object joins its children in one list, so one call removes them all while the pointers are
  // still good.
  all.push_back(o);
  remove_objects(file, all);
  drop_dependants(file, k.scope, k.kind, key);
  *changed = true;
  return 0;
}

// Removes the objects whose parent value names the deleted object, then those that depend on them
// in turn. If B depends on A and C on B, deleting A removes B, and the inner call with B's key
// removes C. Returns whether anything was removed.
bool drop_dependants(SimFile &file, DefScope scope, const std::string &parent_kind, const std::string &parent_key) {
  bool any = false;
  for (const DefKind *k : rows()) {
    // Only kinds of the same scope are looked at, since the objects of another scope are not in
    // this file.
    if (k->scope != scope || k->parent.kind == nullptr || parent_kind != k->parent.kind) continue;
    // Keys are gathered before anything is removed, as removing would disturb the walk through the
    // file's objects.
    std::vector<std::string> keys;
    for (const SimObject &o : file.objects)
      if (o.kind == k->kind && same_words(parent_key, {parent_value(*k, o)})) keys.push_back(o.key);
    for (const std::string &key : keys) {
      const std::vector<std::string> words = key_words(key);
      std::vector<SimObject *> all = children_of(file, *k, words);
      for (SimObject &o : file.objects)
        if (o.kind == k->kind && o.key == key) all.push_back(&o);
      // The objects go before the recursion, so kinds that depend on each other in a ring still
      // come to an end.
      remove_objects(file, all);
      drop_dependants(file, scope, k->kind, key);
      any = true;
    }
  }
  return any;
}

// ---------------------------------------------------------------- queries
namespace {
// An entry (or a child's entry) formed from the kept bytes and the fields.
void put_fields(const FieldSet &s, const SimObject &o, const std::vector<std::string> &words, unsigned char *entry,
                std::size_t entry_size) {
  for (std::size_t i = 0; i < s.count; ++i) {
    const DefField &f = s.fields[i];
    if (f.entry_off == kDefNone || f.entry_off + f.width > entry_size) continue;
    // Callers lay the kept bytes first, so where both cover a place the readable field wins and a
    // value changed in the file shows in the answer.
    put_value(f, object_value(f, o, words, s.word_base), entry + f.entry_off);
  }
}

// The kept definition of an object, when it is one of the row's define verb.
Bytes kept_definition(const SimObject &o, NB_USHORT opcode) {
  const std::string *hex = o.field("definition");
  // Without a kept definition the entry is formed from zeros and the readable fields alone.
  if (hex == nullptr) return Bytes();
  Bytes b = bytes_of_hex(*hex);
  // The first two bytes must be the define's opcode, or the bytes are ignored. Opcode 0 turns the
  // test off, for children, whose bytes are a piece of a block.
  if (opcode != 0 && (b.size() < 2 || read_number(b.data(), 2) != opcode)) return Bytes();
  return b;
}

Bytes child_entry(const DefKind &k, const SimObject &c) {
  const DefChildren &ch = k.children;
  const FieldSet theirs = child_fields(k);
  const Bytes kept = kept_definition(c, 0);
  Bytes e;
  if (ch.entry_size != 0) {
    e.assign(ch.entry_size, 0);
    // Copies a window of the kept bytes and leaves zeros where they run out: with entry_from 4 and
    // entry_size 8, bytes 4 to 11 are taken.
    for (std::size_t i = 0; i < ch.entry_size && ch.entry_from + i < kept.size(); ++i) e[i] = kept[ch.entry_from + i];
  } else {
    e = kept;
    // Kept bytes may be absent or short, and put_fields needs at least the row's size to place the
    // fields.
    if (e.size() < ch.size) e.resize(ch.size, 0);
  }
  put_fields(theirs, c, key_words(c.key), e.data(), e.size());
  // The length is written last and from the real size, because the entry may have been padded
  // since the define.
  if (ch.own_length.width != 0 && ch.own_length.off + ch.own_length.width <= e.size()) {
    unsigned char *p = e.data() + ch.own_length.off;
    if (ch.big_endian_length) {
      // The highest byte goes first: a size of 300 in two bytes is written as 01 2C.
      for (std::size_t i = 0; i < ch.own_length.width; ++i)
        p[i] = static_cast<unsigned char>(e.size() >> (8 * (ch.own_length.width - 1 - i)));
    } else {
      write_number(p, ch.own_length.width, e.size());
    }
  }
  return e;
}
}  // namespace

// Builds one entry per object in a fixed order: kept spans, then fields, then the row's finishing
// step, then children, then the length, and the key last. Each step may overwrite the one before,
// and the key must be taken from the final bytes.
std::vector<SimEntry> definition_entries(const DefKind &k, const SimFile &file, const NodeCtx *node) {
  std::vector<SimEntry> list;
  const FieldSet mine = parent_fields(k);
  const std::size_t words_wanted = definition_key_words(k, false);
  for (const SimObject &o : file.objects) {
    if (o.kind != k.kind) continue;
    const std::vector<std::string> words = key_words(o.key);
    // An object whose key has the wrong number of words cannot be laid out by the row and is not
    // listed.
    if (words.size() != words_wanted) continue;
    SimEntry en;
    en.bytes.assign(k.query.entry_size, 0);
    // This pointer is good only until the children are appended, as growing the bytes can move
    // them; the later steps ask for the address again.
    unsigned char *b = en.bytes.data();
    const Bytes kept = kept_definition(o, k.define_opcode);
    for (const DefSpan &s : k.query.spans) {
      // A span that the kept bytes do not cover is skipped whole, and its part of the entry stays
      // zero.
      if (s.len == 0 || s.def_off + s.len > kept.size() || s.entry_off + s.len > k.query.entry_size) continue;
      std::memcpy(b + s.entry_off, kept.data() + s.def_off, s.len);
    }
    put_fields(mine, o, words, b, en.bytes.size());
    if (k.query.finish) k.query.finish(file, node, o, b);
    if (k.children.kind != nullptr) {
      std::vector<std::pair<Bytes, Bytes>> children;  // (what names it, its entry)
      const FieldSet theirs = child_fields(k);
      for (const SimObject *c : children_of(file, k, words))
        children.emplace_back(identity_of_object(theirs, *c), child_entry(k, *c));
      // Children are listed in the byte order of their names, whatever their order in the file.
      std::stable_sort(children.begin(), children.end(),
                       [](const std::pair<Bytes, Bytes> &x, const std::pair<Bytes, Bytes> &y) { return x.first < y.first; });
      const DefCount &at = k.children.entry_count;
      // The count is taken from the children found in the file, as the kept define may have
      // carried a different number.
      if (at.width != 0 && at.off + at.width <= k.query.entry_size)
        write_number(en.bytes.data() + at.off, at.width, children.size());
      for (const auto &c : children) en.bytes.insert(en.bytes.end(), c.second.begin(), c.second.end());
    }
    // The length covers the children too and is held at 65535, the most its two bytes can say.
    VGA_ENTRY_OVERLAY_SIZE::set(en.bytes.data(), static_cast<NB_USHORT>(std::min<std::size_t>(en.bytes.size(), 0xFFFF)));
    for (const DefKeySpan &s : k.query.key) {
      if (s.len == 0) break;
      if (s.entry_off + s.len <= en.bytes.size())
        en.key.insert(en.key.end(), en.bytes.begin() + s.entry_off, en.bytes.begin() + s.entry_off + s.len);
    }
    list.push_back(std::move(en));
  }
  // definition_list_start looks for the first entry at or past a key, which works only on a list
  // in this order.
  std::stable_sort(list.begin(), list.end(), [](const SimEntry &x, const SimEntry &y) { return x.key < y.key; });
  return list;
}

std::size_t definition_list_start(const DefKind &k, const void *vcb, const std::vector<SimEntry> &entries) {
  const NAP_LIST_HEAD *head = vga_list_head(vcb);
  // The first-entry option wins over the key options, and a request with none of them also starts
  // at the top.
  if (head->list_options & VGA_LIST_FIRST) return 0;
  if (!(head->list_options & (VGA_LIST_AFTER_KEY | VGA_LIST_FROM_KEY))) return 0;
  const bool after = (head->list_options & VGA_LIST_AFTER_KEY) != 0;
  const unsigned char *block = static_cast<const unsigned char *>(vcb);
  Bytes key;
  for (const DefKeySpan &s : k.query.key) {
    if (s.len == 0) break;
    if (s.request_off + s.len <= k.query.size) key.insert(key.end(), block + s.request_off, block + s.request_off + s.len);
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const int c = std::memcmp(key.data(), entries[i].key.data(), std::min(key.size(), entries[i].key.size()));
    // With entries 10, 20 and 30, the key 20 gives index 1 when starting from it and 2 when
    // starting after it. The key 25 gives 2 either way.
    if (after ? c < 0 : c <= 0) return i;
  }
  // When no entry follows the key, the start lies at the end of the list and nothing is left to
  // return.
  return entries.size();
}

void serve_definition_query(Engine &e, Request &r) {
  const DefKind *k = definition_kind_of_query(r.opcode);
  if (k == nullptr) {
    answer_empty(r.vcb, VGA_RC_PARAMETER_CHECK, SIM_SEC_NOT_SERVED);
    return;
  }
  // A row can answer its query entirely by itself; the target and the file are then not looked at
  // here.
  if (k->query.serve != nullptr) {
    k->query.serve(e, r);
    return;
  }
  NodeCtx n;
  const NodeCtx *node = nullptr;
  const SimFile *file = nullptr;
  Target *t = e.target(r.target);
  switch (k->scope) {
    case DefScope::node:
      if (!node_of(e, r, &n)) return;
      // Only the node scope sets this, so a row's finishing step gets a null node for the other
      // scopes.
      node = &n;
      file = n.file;
      break;
    case DefScope::domain:
      // The target must be of the right kind and the domain loaded. Otherwise file stays null and
      // the request is refused as sent to the wrong target.
      if (t != nullptr && t->kind == TargetKind::domain_config && e.domain.loaded) file = &e.domain.domain;
      break;
    case DefScope::tp_load:
      if (t != nullptr && t->kind == TargetKind::tp_load && e.domain.loaded) {
        // Load files are kept by target name, and a name without a file is refused in the same
        // way.
        auto it = e.domain.tpload.find(t->name);
        if (it != e.domain.tpload.end()) file = &it->second;
      }
      break;
  }
  if (file == nullptr) {
    answer_empty(r.vcb, VGA_RC_PARAMETER_CHECK, SIM_SEC_WRONG_TARGET);
    return;
  }
  // The list is built anew for every request, so a caller reading it in parts goes on by key and
  // not by position.
  const std::vector<SimEntry> entries = definition_entries(*k, *file, node);
  serve_from(r.vcb, entries, definition_list_start(*k, r.vcb, entries));
}

// ---------------------------------------------------------------- the files
std::string check_taught_file(const SimFile &file, const char *family) {
  // The kind is part of what is compared, so objects of two kinds may have the same name.
  std::set<std::pair<std::string, Bytes>> seen;  // (kind, what names the object)
  for (const SimObject &o : file.objects) {
    bool child = false;
    const DefKind *k = definition_kind_named(family, o.kind, &child);
    // Kinds without a row are left alone; only objects that a row describes are checked.
    if (k == nullptr) continue;
    const std::string at = file.path + ":" + std::to_string(o.line) + ": ";
    Bytes id;
    if (child) {
      std::vector<std::string> words = key_words(o.key);
      // A child is told apart by its whole key as text, the parent's words included, so two
      // parents may have children of the same name.
      const std::string whole = join(words);
      id.assign(whole.begin(), whole.end());
      // Cuts the child's words down to its parent's: with two parent words, "A B C" leaves "A" and
      // "B".
      words.resize(definition_key_words(*k, false));
      bool found = false;
      // The whole file is searched, so a parent may stand after its children.
      for (const SimObject &p : file.objects) found = found || (p.kind == k->kind && same_words(p.key, words));
      if (!found) return at + "a " + o.kind + " of a " + k->kind + " that is not defined";
    } else {
      // Parents are compared by identity bytes, so two keys that spell the same values differently
      // are reported as the same name.
      id = identity_of_object(parent_fields(*k), o);
    }
    if (!seen.insert(std::make_pair(o.kind, id)).second) return at + "a second " + o.kind + " of the same name";
  }
  return "";
}

}  // namespace nofsim
