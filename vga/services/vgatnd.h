// The TN3270 access dialog ("tnd"): which TN3270 clients the node's TN
// server accepts on a port, and which host LU or LU pool and printer LU each
// one gets.  One definition is a session entry: a client (an address, or the
// default record for every client without a record of its own) and a port.
// It sends NAP_DEFINE_TN3270_ACCESS; an entry moved to another port or
// client is defined anew first and its old entry deleted after
// (NAP_DELETE_TN3270_ACCESS).
#ifndef VGATND_H
#define VGATND_H

#include <cstddef>

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;
struct VGA_NODE;
struct VGA_TN_SESS;
struct VGA_WORK;

// The registry's id of the dialog.
#define VGA_UID_TN_DIALOG VGA_UID_TND

// The bytes the dialog carries unchanged from the stored definition.
#define VGA_TND_SETTINGS_LEN 120  // the client settings (define block 272 to 391)
#define VGA_TND_SESSION_LEN 212   // the session entry (define block 392 to 603)

// What the dialog's checks found in its fields: what OK or Apply sends.
struct VGA_TND_VALUES {
  NB_USHORT default_record;  // 1 the default record, 0 a client address
  char address[256];         // local text, NUL-terminated; empty for the default record
  NB_USHORT address_format;  // 0 IP address, 1 host name
  NB_USHORT port;
  unsigned char lu_name[8];       // EBCDIC, blank padded (blanks when none)
  unsigned char printer_lu[8];    // EBCDIC, blank padded (blanks when none)
  NB_USHORT model_known;          // 1 when the LU or pool gave a model
  NB_UCHAR lu_model;              // the model (255 already sent as 2)
  NB_UCHAR tn3270_support;        // 1 on
  NB_UCHAR specific_lu;           // 1 on
  NB_UCHAR ssl;                   // 0 off, 1 on, 2 with client authentication
  NB_UCHAR security_level;        // 0 to 6
  char description[32];           // local text, NUL-terminated (at most 31)
};

// NAP_DEFINE_TN3270_ACCESS, 604 bytes zeroed by the caller: the opcode, the
// client settings and session entry given (copied unchanged), then the
// checked values at their offsets (12, 14, 320, 324, and 392 + 2 to 63).
void vga_tnd_build_define(unsigned char *block, const unsigned char *settings, const unsigned char *session,
                          const VGA_TND_VALUES &values);
// The address format of a client address: 0 when it holds ':' or is a
// dotted IPv4 address, 1 for a host name.
NB_USHORT vga_tnd_address_format(const char *address);

// Opens or raises the dialog: with an entry and copy 0 it changes that
// entry, with copy 1 it adds a new definition prefilled from it, without one
// it adds a new definition.  1, or 0 when the dialog could not be made.
NB_USHORT vga_display_tn_dialog(VGA_NODE *node, VGA_TN_SESS *sess, NB_USHORT copy);
// The registry row's procedures.
NB_USHORT vga_get_widgets_tn_dialog(VGA_DIALOG_DESC *desc);
NB_USHORT vga_tnd_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// OK and Apply check the fields and start the define: 1 when handled, 0
// when memory ran out or the queue refused a verb.
NB_USHORT vga_issue_def_tn_access(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
// The completion of the define and of a move's delete.
void vga_define_tn_access_cb(VGA_WORK *work);
// The dialog's row and callbacks: at start-up.
void vga_install_tn_dialog();

#endif
