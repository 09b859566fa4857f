// The add and delete backup verbs of the SNA network file and their
// processors: which nodes are configuration servers of the domain.
#ifndef VGANOFBK_H
#define VGANOFBK_H

#include "vga/frame/vgafrm.h"
#include "nof/vgavcbds.h"

// Records the server in the list of configuration servers and gives a known
// node of that name its role (master when it is the master, else backup).
void vga_process_add_backup(VGA_WORK *work);
// Removes the server from the list and takes the role from a known node.
void vga_process_delete_backup(VGA_WORK *work);

#endif
