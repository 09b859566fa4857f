// The internal PU dialog ("inpud"): defines and changes the node's internal
// PUs, the PUs inside the node whose SSCP-PU sessions the node's DLUR
// function carries to a dependent LU server.  It sends
// NAP_DEFINE_INTERNAL_PU; an existing PU is changed by deleting it
// (NAP_DELETE_INTERNAL_PU) and defining it again.
#ifndef VGAINPUD_H
#define VGAINPUD_H

#include <cstddef>

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;
struct VGA_NODE;
struct VGA_LOCAL_PU;
struct VGA_WORK;

// The registry's id of the dialog.
#define VGA_UID_PU_DIALOG VGA_UID_INPUD

// The private copy: the PU's define data as NAP_DEFINE_INTERNAL_PU carries it
// from offset 20 (byte n is block offset n + 20).
#define VGA_INPUD_DEF_DATA_LEN 94
#define VGA_INPUD_BLOCK_LEN 116

// The define data of a stored PU (bytes the dialog does not edit as stored).
void vga_inpud_def_data_of(const VGA_LOCAL_PU *pu, unsigned char *def_data);
// The define data of a new PU: zeros but the node's own node ID as PU ID.
void vga_inpud_new_def_data(const unsigned char *node_id, unsigned char *def_data);
// The PU ID fields' texts of define data: three and five lower-case
// hexadecimal digits.
void vga_inpud_pu_id_text(const unsigned char *def_data, char *block, char *number);

// Opens or raises the dialog: with a PU and copy 0 it changes the PU, with
// copy 1 it adds a copy, without a PU it adds a new one.  1, or 0 when the
// dialog could not be made.
NB_USHORT vga_display_pu_dialog(VGA_NODE *node, VGA_LOCAL_PU *pu, NB_USHORT copy);
// The registry row's procedures.
NB_USHORT vga_get_widgets_pu_dialog(VGA_DIALOG_DESC *desc);
NB_USHORT vga_inpud_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// OK and Apply: checks the fields and queues the delete or the define; 1
// when handled, 0 when memory ran out or the queue refused a verb.
NB_USHORT vga_issue_def_pu(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
// The completion of the delete and of the define.
void vga_define_pu_cb(VGA_WORK *work);
// The dialog's row, callbacks and open request: at start-up.
void vga_install_pu_dialog();

#endif
