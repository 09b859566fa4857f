// The express logon dialog ("tnexl"): whether the node's TN3270 server uses
// express logon and the address and port of its DCAS server.  One per node,
// editable only while the node is stopped; it sends
// NAP_DEFINE_TN3270_EXPRESS_LOGON.
#ifndef VGATNEXL_H
#define VGATNEXL_H

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;
struct VGA_NODE;
struct VGA_WORK;

#define VGA_UID_TN_EXL_DIALOG VGA_UID_TNEXL
#define VGA_TNEXL_DATA_LEN 304

// What the dialog's checks found: what OK or Apply sends.
struct VGA_TNEXL_VALUES {
  NB_UCHAR enabled;   // 0: address and port are not read, the stored ones go out
  char address[256];  // NUL-terminated
  NB_USHORT port;
};

// NAP_DEFINE_TN3270_EXPRESS_LOGON (304 bytes): the stored block with a clean
// head (opcode 0xF08E, return codes and the rest of the head cleared), the
// address at 12, the port at 268 and the enable byte at 270.
void vga_tnexl_build_define(unsigned char *block, const unsigned char *stored, const VGA_TNEXL_VALUES &values);

NB_USHORT vga_display_tn_exl_dialog(VGA_NODE *node);
NB_USHORT vga_get_widgets_tn_exl_dialog(VGA_DIALOG_DESC *desc);
NB_USHORT vga_tnexl_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
NB_USHORT vga_issue_def_tn_exl(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
void vga_define_tn_exl_cb(VGA_WORK *work);
void vga_install_tn_exl_dialog();

#endif
