// The library's verb table.  Built from the opcode list of the verb control
// blocks; list queries are marked as carrying a program-owned buffer.
#include <algorithm>
#include <array>

#include "nba.h"
#include "nof/vganap.h"

namespace {
// Builds a table of verb entries on first use, sorted by opcode so that vnv_verb_search can use a
// binary search. An entry holds its opcode in bytes 0 and 1, its format in byte 2 and its flags in
// byte 10. vnv_entry_opcode reassembles the opcode for the sort, the search and the access by
// index.
struct Table {
  std::array<VNV_VERB_ENTRY, 256> entries{};
  std::size_t count = 0;
  Table() {
#define VNV_ROW(name, value, kind) add(value, kind);
    VGA_NAMED_OPCODES(VNV_ROW)
    VGA_UNNAMED_OPCODES(VNV_ROW)
#undef VNV_ROW
    std::sort(entries.begin(), entries.begin() + static_cast<long>(count),
              [](const VNV_VERB_ENTRY &a, const VNV_VERB_ENTRY &b) {
                return vnv_entry_opcode(&a) < vnv_entry_opcode(&b);
              });
  }
  void add(NB_USHORT opcode, VGA_VERB_KIND kind) {
    // The array has 256 places, so the two opcode lists together must not exceed that.
    VNV_VERB_ENTRY &e = entries[count++];
    // Low byte first: opcode 0x1234 is stored as 0x34, 0x12.
    e.bytes[0] = static_cast<unsigned char>(opcode & 0xFF);
    e.bytes[1] = static_cast<unsigned char>(opcode >> 8);
    e.bytes[2] = 0;  // format level
    e.bytes[10] = kind == VGA_VERB_QUERY_LIST ? VNV_FLAG_BUFFER : 0;
  }
};
const Table &table() {
  static const Table t;
  return t;
}
}  // namespace

NB_USHORT vnv_entry_opcode(const VNV_VERB_ENTRY *entry) {
  return static_cast<NB_USHORT>(entry->bytes[0] | (entry->bytes[1] << 8));
}

const VNV_VERB_ENTRY *vnv_verb_search(NB_USHORT opcode, unsigned char format, int) {
  const Table &t = table();
  auto first = t.entries.begin();
  auto last = t.entries.begin() + static_cast<long>(t.count);
  auto it = std::lower_bound(first, last, opcode, [](const VNV_VERB_ENTRY &e, NB_USHORT op) {
    return vnv_entry_opcode(&e) < op;
  });
  // lower_bound yields the first opcode not below the one sought, which may be a larger one, so
  // equality is still checked.
  if (it == last || vnv_entry_opcode(&*it) != opcode || it->bytes[2] != format) return nullptr;
  return &*it;
}

std::size_t vnv_table_size() { return table().count; }
NB_USHORT vnv_table_opcode(std::size_t index) {
  return index < table().count ? vnv_entry_opcode(&table().entries[index]) : 0;
}
