// The TN3270 SLP dialog ("tnslp"): whether the node's TN3270 server
// advertises itself through the Service Location Protocol, how often, its
// load threshold and load factor, and up to 10 scopes.  One per node; it
// sends NAP_DEFINE_TN3270_SLP.  The TN server window offers it only in
// builds that advertise through SLP; it is reached through
// vga_display_tn_slp_dialog.
#ifndef VGATNSLP_H
#define VGATNSLP_H

#include <cstddef>

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;
struct VGA_NODE;
struct VGA_WORK;

#define VGA_UID_TN_SLP_DIALOG VGA_UID_TNSLP
#define VGA_TNSLP_DATA_LEN 394
#define VGA_TNSLP_MAX_SCOPES 10
#define VGA_TNSLP_SCOPE_LEN 32

// What the dialog's checks found: what OK or Apply sends.
struct VGA_TNSLP_VALUES {
  NB_UCHAR advertise;  // 0: nothing else is read, the stored values go out
  NB_USHORT frequency;
  NB_USHORT threshold;
  NB_LONG load_factor;
  NB_USHORT num_scopes;
  char scopes[VGA_TNSLP_MAX_SCOPES][VGA_TNSLP_SCOPE_LEN + 1];  // NUL-terminated, at most 32 characters
};

// A scope slot of 32 bytes: the name, NUL-terminated only when shorter than
// 32 (a 32-character name fills the slot and nothing spills into the next).
void vga_tnslp_put_scope(unsigned char *slot, const char *name);
// A slot's name: at most 32 characters, trailing blanks stripped.
void vga_tnslp_get_scope(const unsigned char *slot, char out[VGA_TNSLP_SCOPE_LEN + 1]);
// NAP_DEFINE_TN3270_SLP (408 bytes, zeroed by the caller): the opcode, the
// stored block at 12 with the checked values put in (advertising at 12,
// frequency at 14, threshold at 16, load factor at 18, number of scopes at
// 20, the slots from 21).
void vga_tnslp_build_define(unsigned char *block, const unsigned char *stored, const VGA_TNSLP_VALUES &values);

NB_USHORT vga_display_tn_slp_dialog(VGA_NODE *node);
NB_USHORT vga_get_widgets_tn_slp_dialog(VGA_DIALOG_DESC *desc);
NB_USHORT vga_tnslp_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
NB_USHORT vga_issue_def_tn_slp(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
void vga_define_tn_slp_cb(VGA_WORK *work);
void vga_install_tn_slp_dialog();

#endif
