// The TN3270 SSL and LDAP dialog ("tnssl"): whether the node's TN3270
// server checks client certificates against revocation lists, and the LDAP
// server that holds them (address, port, user, password).  One per node,
// editable only while the node is stopped; it sends
// NAP_DEFINE_TN3270_SSL_LDAP.  The stored password is never shown.
#ifndef VGATNSSL_H
#define VGATNSSL_H

#include <cstddef>

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;
struct VGA_NODE;
struct VGA_WORK;

#define VGA_UID_TN_SSL_DIALOG VGA_UID_TNSSL
#define VGA_TNSSL_DATA_LEN 1670

// What the dialog's checks found: what OK or Apply sends.
struct VGA_TNSSL_VALUES {
  NB_UCHAR crl;            // 0: nothing else is read, the stored values go out
  char address[256];       // NUL-terminated
  NB_USHORT port;
  char user[1024];         // NUL-terminated
  NB_USHORT keep_password; // 1: the stored password goes out
  char password[128];      // NUL-terminated; used when keep_password is 0
};

// NAP_DEFINE_TN3270_SSL_LDAP (1682 bytes, zeroed by the caller): the opcode,
// the stored block at 12 with the checked values put in (CRL at 14,
// address at 16, port at 272, user at 274, password at 1298).
void vga_tnssl_build_define(unsigned char *block, const unsigned char *stored, const VGA_TNSSL_VALUES &values);

NB_USHORT vga_display_tn_ssl_dialog(VGA_NODE *node);
NB_USHORT vga_get_widgets_tn_ssl_dialog(VGA_DIALOG_DESC *desc);
NB_USHORT vga_tnssl_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
NB_USHORT vga_issue_def_tn_ssl(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
void vga_define_tn_ssl_cb(VGA_WORK *work);
void vga_install_tn_ssl_dialog();

#endif
