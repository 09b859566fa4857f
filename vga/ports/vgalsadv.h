// The link station advanced framework: what the advanced sub-dialogs of the
// link station dialogs share (LAN "ladvl", SDLC "sadvl", QLLC "qadvl",
// channel "cadvl", IP "iadvl").  An advanced dialog is a modal child of its
// link station dialog, edits a copy of that dialog's define data (vgalsdlg.h)
// and writes it back only when its own OK completes; it sends no verb.
//
// The framework holds the common part of their descriptors (VGA_LS_ADV_DESC):
// the maximum BTU size (bounds by medium), the TG number (an on-demand link
// station's 0 replaced by the lowest free one), CP-CP sessions, reactivation,
// the XID choice of host and downstream links, the CP name verification of
// independent links, the default network node server, the host type, HPR
// (refused on a port whose BTU sizes are below 768) and DLUS retry.
#ifndef VGALSADV_H
#define VGALSADV_H

#include <X11/Intrinsic.h>

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_LS_DESC;

// The smallest maximum BTU size HPR works with.
#define VGA_LS_HPR_MIN_BTU 768

// The common part of every link station advanced descriptor.
struct VGA_LS_ADV_DESC {
  NB_UCHAR adj_cp_type;  // the define data's adjacent CP type when the dialog was filled
  Widget max_btu;             // "BTU"
  Widget host_type;           // "HostTypeMenu"
  Widget host_type_label;     // "HostTypeLabel"
  Widget host_sna;            // "HostTypeSNA"
  Widget host_fna;            // "HostTypeFNA"
  Widget host_hna;            // "HostTypeHNA"
  Widget tg_num;              // "TGNumber"
  Widget tg_num_label;        // "TGNumLabel"
  Widget cp_cp_sess;          // "CPCPSessButton"
  Widget reactivate;          // "ReactivateButton"
  Widget send_cp;             // "NoCPButton"
  Widget ignore_cp;           // "VerifyCPButton"
  Widget default_nns;         // "DefaultNNButton"
  Widget hpr_support;         // "HPRSupportButton"
  Widget hpr_link_lvl_error;  // "HPRLinkLvlErrButton"
  Widget dlus_indef_retry;    // "DLUSIndefRetryButton"
  Widget xid1;                // "XIDType1"
  Widget xid2;                // "XIDType2"
  // Set by the IP family before the lookup: the host type widgets, both HPR
  // toggles, "DLUSIndefRetryButton" and "XIDType2" are then not looked up.
  NB_USHORT indep_only;
  Widget xid_frame;           // "XIDFrame": the frame of the two XID toggles
  // Set by a family whose link station dialog shows its line fields (the
  // SDLC family): CP-CP sessions and the CP name verification are then hidden.
  NB_USHORT line_fields_shown;
};

// The bounds of the maximum BTU size of a link station of a DLC kind (the
// minimum 768 for link stations of independent traffic only).
NB_ULONG vga_ls_adv_max_btu(NB_UCHAR dlc_type);
NB_ULONG vga_ls_adv_min_btu(NB_USHORT indep_only);

// Looks the widgets up ("*" + uid name + role) and gives the callbacks the
// common part as user data.  1, or 0 when a widget is missing (reported).
NB_USHORT vga_ls_adv_build_desc(VGA_LS_ADV_DESC *adv, VGA_DIALOG_DESC *desc, const char *uid_name);
// Fills the common widgets from the define data copy (an on-demand link
// station's TG number 0 is replaced in it by the lowest free one).
void vga_ls_adv_display_dialog(VGA_LS_DESC *ls, VGA_LS_ADV_DESC *adv, unsigned char *def_data);
// Checks the common widgets and stores them into the define data, which
// changes only when every check passed: 1, or 0 after an error box.  Where
// the port's BTU sizes must be compared (HPR, or independent-only links), a
// port deleted since the link station dialog named it refuses the OK (450).
NB_USHORT vga_ls_adv_fill_vcb(VGA_LS_ADV_DESC *adv, VGA_DIALOG_DESC *desc, VGA_LS_DESC *ls,
                              unsigned char *def_data);

#endif
