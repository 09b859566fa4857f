// The add and delete backup verbs of the SNA network file and their
// processors: which nodes are configuration servers of the domain.
#ifndef VGANOFBK_H
#define VGANOFBK_H

#include "vga/frame/vgafrm.h"
#include "nof/vgawire.h"

// NAP_ADD_BACKUP (0xF072) and NAP_DELETE_BACKUP (0xF073): the 12-byte common
// head, the server's 128-character node name, four zero bytes.
struct VGA_BACKUP_LAYOUT {
  static constexpr std::size_t size = 144;
  using server_name = VBytes<12, 128>;
  using reserved = VU32<140>;
};
VGA_LAYOUT_CHECK(VGA_BACKUP_LAYOUT, server_name);
VGA_LAYOUT_CHECK(VGA_BACKUP_LAYOUT, reserved);
static_assert(VGA_BACKUP_LAYOUT::server_name::end == 140, "the name ends where the zero word starts");

// Records the server in the list of configuration servers and gives a known
// node of that name its role (master when it is the master, else backup).
void vga_process_add_backup(VGA_WORK *work);
// Removes the server from the list and takes the role from a known node.
void vga_process_delete_backup(VGA_WORK *work);

#endif
