// The LU pool dialog ("poold"): creates a domain-wide LU pool or adds LUs to
// one.  It offers the LUs that are in no pool, from every node, and sends the
// LUs chosen to their nodes with NAP_DEFINE_LU_POOL, grouped by node, at most
// ten a verb, all at once; the dialog finishes when the last one answers.
#ifndef VGAPOOLD_H
#define VGAPOOLD_H

#include <cstddef>

#include "platform/base/nbtypes.h"
#include "vga/frame/vgafrm.h"

struct VGA_DIALOG_DESC;
struct VGA_SYS_POOL;

// The registry's id of the dialog.
#define VGA_UID_POOL_DIALOG VGA_UID_POOLD

// One entry of the dialog's lists: the LU and its node, kept beside the text
// the list shows (the text is never read back).
struct VGA_POOLD_ENTRY {
  unsigned char lu_name[8];  // EBCDIC
  char node_name[128];       // the node's name as the node record holds it
};
// The order of both lists: node name (128 bytes), then LU name.
int vga_poold_compare(const VGA_POOLD_ENTRY &a, const VGA_POOLD_ENTRY &b);
// Where an entry goes in a sorted list: after every entry equal to or
// smaller than it.
std::size_t vga_poold_find_insert_pos(const VGA_POOLD_ENTRY *list, std::size_t count, const VGA_POOLD_ENTRY &entry);

// Opens or raises the dialog: for the pool (adding LUs to it), or for a new
// pool when null.  1, or 0 when the dialog could not be made.
NB_USHORT vga_display_lu_pool_dialog(VGA_SYS_POOL *pool);
// The registry row's procedures.
NB_USHORT vga_get_widgets_pool_dialog(VGA_DIALOG_DESC *desc);
NB_USHORT vga_poold_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// OK and Apply: check and send.  1 when handled, 0 when a verb could not be
// queued.
NB_USHORT vga_poold_start_define(VGA_DIALOG_DESC *desc);
// The completion of each NAP_DEFINE_LU_POOL.
void vga_define_pool_cb(VGA_WORK *work);
// The dialog's row and open request: at start-up.
void vga_install_pool_dialog();

#endif
