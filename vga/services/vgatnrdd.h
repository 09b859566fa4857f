// The TN redirector dialog ("tnrdd"): tells the node's TN server to pass the
// Telnet connections a client (an address, or the default record for every
// other client) makes to a port on to a host address and port, with SSL on
// either side.  It sends NAP_DEFINE_TN_REDIRECT; a redirection is keyed by
// its client and client port, so a changed key deletes the old redirection
// first (NAP_DELETE_TN_REDIRECT) and defines the new one after.
#ifndef VGATNRDD_H
#define VGATNRDD_H

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;
struct VGA_NODE;
struct VGA_TN_REDIRECT;
struct VGA_WORK;

// The registry's id of the dialog.
#define VGA_UID_TN_REDIRECT_DIALOG VGA_UID_TNRDD

// The parts of the stored redirection the dialog keeps.
#define VGA_TNRDD_SETTINGS_LEN 518  // the settings (define block 354 to 871)
#define VGA_TNRDD_KEY_LEN 342       // the key part (define block 12 to 353)

// What the dialog's checks found in its fields: what OK or Apply sends.
struct VGA_TNRDD_VALUES {
  NB_USHORT default_record;  // 1 the default record, 0 a client address
  char client_address[256];  // local text, NUL-terminated; empty for the default record
  NB_UCHAR client_format;    // 0 IP address, 1 host name
  NB_USHORT client_port;     // 1 to 65535
  NB_UCHAR client_ssl;       // 0 off, 1 on, 2 on with client authentication
  NB_UCHAR client_level;     // 0 to 6 (0 while client SSL is off)
  char host_address[256];    // local text, NUL-terminated
  NB_UCHAR host_format;      // 0 IP address, 1 host name
  NB_USHORT host_port;       // 1 to 65535
  NB_UCHAR host_ssl;         // 0 off, 1 on
  NB_UCHAR host_level;       // 0 to 6 (0 while host SSL is off)
  char description[32];      // local text, NUL-terminated (at most 31)
};

// NAP_DEFINE_TN_REDIRECT, 872 bytes zeroed by the caller: the opcode, the
// client key at 12, 14, 15 and 272 (274 to 353 stay zero), the stored
// settings (518 bytes) at 354, and over them the checked values at 354,
// 402 to 404, 406, 662, 664 and 665.
void vga_tnrdd_build_define(unsigned char *block, const unsigned char *settings, const VGA_TNRDD_VALUES &values);

// Opens or raises the dialog: with a redirection and copy 0 it changes that
// redirection, with copy 1 it adds a new one prefilled from it, without one
// it adds a new one.  1, or 0 when the dialog could not be made.
NB_USHORT vga_display_tn_redirect_dialog(VGA_NODE *node, VGA_TN_REDIRECT *redirect, NB_USHORT copy);
// The registry row's procedures.
NB_USHORT vga_get_widgets_tnrdd_dialog(VGA_DIALOG_DESC *desc);
NB_USHORT vga_tnrdd_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// OK and Apply check the fields and start the define (after the old
// redirection's delete when the key changed): 1 when handled, 0 when memory
// ran out or the queue refused a verb.
NB_USHORT vga_issue_def_tn_redirect(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
// The completion of the define and of the old redirection's delete.
void vga_define_tn_redirect_cb(VGA_WORK *work);
// The dialog's row, callbacks and open request: at start-up.
void vga_install_tn_redirect_dialog();

#endif
