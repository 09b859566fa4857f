// The LAN link station dialog ("llc2l"): the link stations of token ring,
// Ethernet, FDDI and frame relay ports.  It stands on the link station
// framework (vgalsdlg.h) and adds the adjacent station's MAC address and
// remote SAP, the bit-order flip of a MAC address, the bridged or routed
// choice of a frame relay link station, and what a new link station takes
// from its port.
#ifndef VGALLC2L_H
#define VGALLC2L_H

#include <cstddef>

#include "platform/base/nbtypes.h"
#include "vga/frame/vgafrm.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;
struct VGA_NODE;
struct VGA_PORT;
struct VGA_LS;

// The registry's id of the dialog.
#define VGA_UID_LLC2_LS_DIALOG VGA_UID_LLC2L

// The dialog's own question: a SAP that is even but no multiple of 4 (only
// with the release flag gvga_corvel, which is 0).
enum : NB_USHORT { VGA_LLC2L_ASK_SAP = 0x0002 };

// ---------------------------------------------------------------- media
// A LAN medium by the implementation type of its card row.
struct VGA_LLC2L_MEDIUM {
  NB_UCHAR dlc_type;        // 2 token ring, 7 Ethernet, 6 FDDI, 8 frame relay
  NB_USHORT new_title;      // the titles for a new or copied and a modified link station
  NB_USHORT modify_title;
  const char *help;         // the help location
  NB_USHORT link_length;    // the link-specific data: 52 or 64 bytes
};
// The medium of an implementation type, or null for a type that is none.
const VGA_LLC2L_MEDIUM *vga_llc2l_medium(NB_USHORT impl_type);

// ---------------------------------------------------------------- pure rules
// The bit order of each of the six bytes of a MAC address reversed.
void vga_llc2l_flip_mac(unsigned char *mac6);
// A MAC address typed as 12 hexadecimal digits (the first two the first
// byte): 1 with the bytes, 0 when it is not 12 digits.
NB_USHORT vga_llc2l_parse_mac(const char *text, unsigned char *mac6);
// The MAC address as the field shows it ("%2.2X" six times).
void vga_llc2l_format_mac(const unsigned char *mac6, char *out13);
// A remote SAP that may be sent: 1 to 0xEC and a multiple of 4.
NB_USHORT vga_llc2l_sap_ok(unsigned value);

// ---------------------------------------------------------------- the dialog
// Opens or raises the dialog: with a link station it changes it (copy 0) or
// starts a new one from it (copy 1), its card row that of its port's DLC;
// without one it adds a link station to the port given, of the card row
// given (the index of v0_card_types).  1, or 0 when the dialog could not be
// made.
NB_USHORT vga_display_llc2_ls_dialog(VGA_NODE *node, VGA_LS *ls, NB_USHORT copy, NB_ULONG card_index,
                                     VGA_PORT *parent_port);
// The registry row's procedures.
NB_USHORT vga_get_widgets_llc2_ls(VGA_DIALOG_DESC *desc);
NB_USHORT vga_llc2l_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// Checks the fields and starts the define (OK and Apply: every still-ask
// flag set; VGA_LS_ASK_REMOTE_NODE and VGA_LLC2L_ASK_SAP).  1 when handled,
// 0 when memory ran out or a verb could not be queued.
NB_USHORT vga_issue_def_llc2_ls(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
// The completion of NAP_DEFINE_LS.
void vga_define_llc2_ls_cb(VGA_WORK *work);
// What the LAN link station advanced dialog (vgaladvl.h) edits of its link
// station dialog: the framework's part, the link-specific data (*length
// bytes, of the card row's implementation type *impl_type), whether the
// dialog was filled editable, and the slot of the open advanced dialog; null
// (or 0) for another dialog.
struct VGA_LS_DESC;
VGA_LS_DESC *vga_llc2l_ls_desc(VGA_DEF_DESC *ls_dialog);
unsigned char *vga_llc2l_link_data(VGA_DEF_DESC *ls_dialog, NB_USHORT *length, NB_USHORT *impl_type);
NB_USHORT vga_llc2l_editable(VGA_DEF_DESC *ls_dialog);
VGA_DIALOG_DESC **vga_llc2l_advanced_slot(VGA_DEF_DESC *ls_dialog);
// The dialog's row, callbacks and open request: at start-up.
void vga_install_llc2_ls_dialog();

#endif
