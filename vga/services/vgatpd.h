// The TP definition dialog ("tpd"): a transaction program of a node, named
// as an application TP (text) or a service TP (hexadecimal digits), with its
// conversation type, sync level, PIP, conversation security and the access
// list that restricts it.  It sends NAP_DEFINE_TP; a rename deletes the old
// definition first (NAP_DELETE_TP).
#ifndef VGATPD_H
#define VGATPD_H

#include <cstddef>

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;
struct VGA_NODE;
struct VGA_TP_DEF;
struct VGA_WORK;

// The characteristics the dialog edits: NAP_DEFINE_TP's bytes 76 to 267
// (byte n of the copy is verb offset n + 76).
#define VGA_TPD_CHARS_LEN 192
#define VGA_TPD_CHARS_OFFSET 76

// What the dialog's checks found: what OK or Apply sends.
struct VGA_TPD_VALUES {
  unsigned char tp_name[64];                   // EBCDIC (or the service TP's bytes), blank padded
  NB_USHORT service;                           // typed as a service TP
  unsigned char chars[VGA_TPD_CHARS_LEN];      // verb bytes 76 to 267
};

// The characteristics of a new TP: conversation type either, sync level
// negotiable, bytes 127 and 128 1, PIP allowed, security not required.
void vga_tpd_new_chars(unsigned char chars[VGA_TPD_CHARS_LEN]);
// NAP_DEFINE_TP (268 bytes, zeroed by the caller): opcode, name at 12, the
// characteristics from 76.
void vga_tpd_build_define(unsigned char *block, const VGA_TPD_VALUES &values);

// Opens or raises the dialog: a record with copy 0 changes it, with copy 1
// adds a copy of it (all but the name), none adds a new TP.  1, or 0 when it
// could not be made.
NB_USHORT vga_display_tp_dialog(VGA_NODE *node, VGA_TP_DEF *tp, NB_USHORT copy);
NB_USHORT vga_get_widgets_tp_dialog(VGA_DIALOG_DESC *desc);
NB_USHORT vga_tpd_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// OK and Apply: 1 when handled, 0 when memory ran out or the queue refused.
NB_USHORT vga_issue_def_tp(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
void vga_define_tp_cb(VGA_WORK *work);
void vga_install_tp_dialog();

#endif
