// Building and inserting the store's records.
#include <cstdlib>
#include <cstring>

#include "platform/base/nba.h"
#include "vga/vgads.h"

// Builds the root of the store as a zeroed block with a handle and an empty node tree, and returns
// it without storing it in gvga_system.
VGA_SYSTEM *gvga_system = nullptr;

namespace {
NB_LONG compare_node_name(const void *a, const void *b) {
  // Compares all 128 bytes, so equal names need equal padding.
  int c = std::memcmp(a, b, 128);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
}  // namespace

VGA_SYSTEM *vga_init_vga_system() {
  VGA_SYSTEM *system = static_cast<VGA_SYSTEM *>(std::calloc(1, sizeof(VGA_SYSTEM)));
  if (system == nullptr) return nullptr;
  system->corr = nba_create_handle(system);
  if (system->corr == 0) {
    std::free(system);
    return nullptr;
  }
  for (NB_USHORT &flag : system->startup_flags) flag = 1;
  ntl_avl_init_tree(&system->node_tree, compare_node_name);
  return system;
}
