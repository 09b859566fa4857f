// The add and delete backup verbs of the SNA network file and their
// processors: which nodes are configuration servers of the domain.
#ifndef VGANOFBK_H
#define VGANOFBK_H

#include "vga/frame/vgafrm.h"
#include "nof/vgavcbds.h"

struct VGA_NODE;

// Queues NAP_ADD_BACKUP or NAP_DELETE_BACKUP naming the node, to the SNA
// network file, with the node's handle as correlator; 0 when memory ran out
// or the queue refused it (the caller sets exit code 1).
NB_USHORT vga_issue_backup(NB_USHORT opcode, VGA_NODE *node, VGA_COMPLETION_PROC completion);
// Records the server in the list of configuration servers and gives a known
// node of that name its role (master when it is the master, else backup).
void vga_process_add_backup(VGA_WORK *work);
// Removes the server from the list and takes the role from a known node.
void vga_process_delete_backup(VGA_WORK *work);

#endif
