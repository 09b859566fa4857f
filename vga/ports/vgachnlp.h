// The channel port dialog ("chnlp"): the ports of a channel card (MPC on
// this platform), which attach the node to a host channel.  It stands on the
// port framework (vgaptdlg.h) and adds the defaults of a channel port, its
// port data (76 bytes) and the implicit link station data (88 bytes) that
// every new link station of the port starts from, and the locked form of an
// active port.  A channel port has no DSPU template and no connection
// network.
//
// The family's titles come from one table (vga_chnl_title): the column by the
// implementation type of the channel data (MPC, MPC+) or else the card type.
#ifndef VGACHNLP_H
#define VGACHNLP_H

#include <cstddef>

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;
struct VGA_NODE;
struct VGA_PORT;
struct VGA_WORK;

// The registry's id of the dialog.
#define VGA_UID_CHNL_PORT_DIALOG VGA_UID_CHNLP

// The port data and the implicit link station data of a channel port, as they
// follow offset 720 of NAP_DEFINE_PORT (the implicit data from 796).
#define VGA_CHNL_PORT_DATA_LEN 76
#define VGA_CHNL_LS_DATA_LEN 88
// The implementation types of MPC and MPC+ channel data.
enum : NB_USHORT { VGA_CHNL_IMPL_MPC = 18, VGA_CHNL_IMPL_MPC_PLUS = 21 };

// ---------------------------------------------------------------- titles
// The rows of the family's title table.
enum VGA_CHNL_TITLE {
  VGA_CHNL_PORT_NEW, VGA_CHNL_PORT_MODIFY, VGA_CHNL_PORT_ADV_NEW, VGA_CHNL_PORT_ADV_MODIFY,
  VGA_CHNL_LS_NEW, VGA_CHNL_LS_MODIFY, VGA_CHNL_LS_ADV_NEW, VGA_CHNL_LS_ADV_MODIFY
};
// The title's message: the column of MPC (implementation type 18), MPC+
// (21), card type 36, or any other.
NB_USHORT vga_chnl_title(VGA_CHNL_TITLE row, NB_USHORT impl_type, NB_ULONG card_type);
// Whether the MPC and MPC+ column's modify titles take only the node's name
// (the others take the port's or link station's name first).
bool vga_chnl_title_node_only(NB_USHORT impl_type);

// The define data (700 bytes, DEFINE_PORT offsets 20 to 719), the port data
// and the implicit link station data of a new channel port of a card.
void vga_chnlp_new_port_defaults(NB_USHORT impl_type, NB_ULONG card_type, unsigned char *def_data,
                                 unsigned char *port_data, unsigned char *ls_data);

// Opens or raises the dialog: with a port and copy 0 it changes the port,
// with copy 1 it adds a copy of it, without a port it adds a port of the
// card row of card_index.  1, or 0 when the dialog could not be made.
NB_USHORT vga_display_chnl_port_dialog(VGA_NODE *node, VGA_PORT *port, NB_USHORT copy, NB_ULONG card_index);
// The registry row's procedures.
NB_USHORT vga_get_widgets_chnl_port(VGA_DIALOG_DESC *desc);
NB_USHORT vga_chnlp_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// OK and Apply check the fields and start the define sequence: 1 when
// handled, 0 when memory ran out or the queue refused a verb.
NB_USHORT vga_issue_def_chnl_port(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
// The completion of every verb of the sequence.
void vga_define_chnl_port_cb(VGA_WORK *work);
// What the channel port advanced dialog (vgacadvp.h) edits of its port
// dialog: the port data (76 bytes), the card type of its card row, the slot
// of the open advanced dialog; null (or 0) for another dialog.
unsigned char *vga_chnlp_port_data(VGA_DEF_DESC *port_dialog);
NB_ULONG vga_chnlp_card_type(VGA_DEF_DESC *port_dialog);
VGA_DIALOG_DESC **vga_chnlp_advanced_slot(VGA_DEF_DESC *port_dialog);
// The dialog's row, callbacks and open request: at start-up.
void vga_install_chnl_port_dialog();

#endif
