// The activate session dialog ("actsd"): asks the node to activate a
// session between one of its local LU 6.2s and a partner LU (by alias or by
// fully qualified name) in a mode, with a polarity.  It sends
// NAP_ACTIVATE_SESSION and closes at once; the node window's completion
// reports a failure.
#ifndef VGAACTSD_H
#define VGAACTSD_H

#include <cstddef>

#include "nof/vgavcbms.h"
#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_LU62;
struct VGA_MODE;

#define VGA_UID_ACTIVATE_SESS_DIALOG VGA_UID_ACTSD

enum : NB_UCHAR { VGA_POLARITY_EITHER = 0, VGA_POLARITY_FIRST = 1, VGA_POLARITY_BIDDER = 2 };

// What the dialog's checks found: what OK sends.
struct VGA_ACTSD_VALUES {
  unsigned char lu_name[8];    // EBCDIC
  unsigned char lu_alias[8];   // local text
  NB_USHORT by_alias;          // 1: plu_alias, 0: fqplu_name
  unsigned char plu_alias[8];  // local text, blank padded
  unsigned char fqplu_name[17];
  unsigned char mode_name[8];  // EBCDIC, blank padded
  NB_UCHAR polarity;
};
// The block (88 bytes, zeroed by the caller).
void vga_actsd_build(unsigned char *block, const VGA_ACTSD_VALUES &values);

// Opens or raises the dialog of a local LU, with a partner and mode entry
// under it (null: none).  1, or 0 when it could not be made.
NB_USHORT vga_display_acts_dialog(VGA_LU62 *lu, VGA_MODE *mode);
// Checks the fields and queues the verb; 1 when handled (verb queued and
// dialog closed, or a refusal shown), 0 when memory ran out or the queue
// refused the verb.
NB_USHORT vga_issue_activate_session(VGA_DIALOG_DESC *desc);
void vga_install_acts_dialog();

#endif
