// The opcode table, walking the entries of list answers, and the two problem
// records of the verb layer (the verb-failure record and the missing-owner
// record).
#include "nof/vganap.h"

#include <cstdarg>


// A list answer is read through a cursor: a begin call fills it from the answer's head, and each
// next call returns a pointer into the answer's own buffer and steps past that entry. Null ends
// the walk, and only the malformed flag tells a bad entry from a normal end. Opcode lookup scans
// the table in order and gives null for an unknown opcode.
#define VGA_OPCODE_ROW(name, value, kind) {#name, value, kind},
const VGA_OPCODE_INFO gvga_opcode_table[] = {
    VGA_NAMED_OPCODES(VGA_OPCODE_ROW) VGA_UNNAMED_OPCODES(VGA_OPCODE_ROW)};
#undef VGA_OPCODE_ROW
const std::size_t gvga_opcode_count = sizeof(gvga_opcode_table) / sizeof(gvga_opcode_table[0]);

const VGA_OPCODE_INFO *vga_opcode_info(NB_USHORT opcode) {
  for (std::size_t i = 0; i < gvga_opcode_count; ++i) {
    if (gvga_opcode_table[i].opcode == opcode) return &gvga_opcode_table[i];
  }
  return nullptr;
}

VGA_ENTRY_WALK vga_entry_walk_begin(const void *list_block) {
  const NAP_LIST_HEAD *head = vga_list_head(list_block);
  VGA_ENTRY_WALK walk{};
  walk.next = head->buf_ptr;
  walk.end = head->buf_ptr ? head->buf_ptr + head->buf_size : nullptr;
  // Without a buffer the head's count is ignored, so the walk ends at once and is not malformed.
  walk.left = head->buf_ptr ? head->num_entries : 0;
  walk.fixed_size = 0;
  walk.malformed = false;
  return walk;
}

VGA_ENTRY_WALK vga_entry_walk_begin_fixed(const void *list_block, NB_USHORT entry_size) {
  VGA_ENTRY_WALK walk = vga_entry_walk_begin(list_block);
  // Zero here means each entry gives its own size.
  walk.fixed_size = entry_size;
  return walk;
}

const unsigned char *vga_entry_walk_next(VGA_ENTRY_WALK *walk, NB_USHORT *length) {
  if (walk->left == 0 || walk->next == nullptr) return nullptr;
  std::size_t room = static_cast<std::size_t>(walk->end - walk->next);
  NB_USHORT size = walk->fixed_size;
  if (size == 0) {
    if (room < 2) {
      walk->malformed = true;
      walk->left = 0;
      return nullptr;
    }
    size = VGA_ENTRY_OVERLAY_SIZE::get(walk->next);
  }
  // With 10 bytes left, a size of 12 stops here; a size of 0 would never advance.
  if (size < 2 || size > room) {
    walk->malformed = true;
    // Later calls then return null too.
    walk->left = 0;
    return nullptr;
  }
  const unsigned char *entry = walk->next;
  walk->next += size;
  walk->left--;
  if (length) *length = size;
  return entry;
}

