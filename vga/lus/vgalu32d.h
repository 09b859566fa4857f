// The LU type 0 to 3 dialog ("lu32d"): defines, changes and copies the
// dependent LUs of type 0 to 3 of one node (3270 displays and printers, RJE
// LUs, LU 0), singly (NAP_DEFINE_LU_0_TO_3) or as a range of LUs with
// generated names (NAP_DEFINE_LU_0_TO_3_RANGE); after every define it sends,
// changes or removes the LU's extra data (NAP_DEFINE_EXTRA_DATA,
// NAP_DELETE_EXTRA_DATA).  A change of the name, number, pool or PU is sent
// as a delete and a define; the definitions that name a renamed or retyped
// LU (emulator sessions, TN3270 access records and associations, RJE
// workstations, downstream LUs) are marked before and updated after it.
//
// The block builders and the default number are plain procedures (no X):
// the tests call them.
#ifndef VGALU32D_H
#define VGALU32D_H

#include <cstddef>

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;
struct VGA_NODE;
struct VGA_LU03;
struct VGA_LOCAL_PU;
struct VGA_WORK;

// The registry's id of the dialog.
#define VGA_UID_LU03_DIALOG VGA_UID_LU32D

// The private copy of the definition: what NAP_DEFINE_LU_0_TO_3 carries from
// offset 20 to 135 (byte n of the copy is block offset n + 20).
#define VGA_LU32D_DEF_LEN 116
// The LU's extra-data block (what NAP_DEFINE_EXTRA_DATA carries from 78).
#define VGA_LU32D_XD_LEN 70

// The LU types (lu_model).
enum : NB_UCHAR {
  VGA_LU_MODEL_2 = 2,
  VGA_LU_MODEL_5 = 5,
  VGA_LU_MODEL_RJE = 32,
  VGA_LU_MODEL_PRINTER = 128,
  VGA_LU_MODEL_SCS_PRINTER = 129,
  VGA_LU_MODEL_UNKNOWN = 255,
};
// The model class that always goes with a model: 2 displays, 0 RJE, 1 the others.
NB_UCHAR vga_lu32d_model_class(NB_UCHAR model);

// The number a new LU is offered on a PU: the lowest free NAU from 2 up
// (1 only when 2 to 255 are all used); for a range also the last number
// (one less than the next used NAU above the first, or 255).  found 0: no
// NAU is free.
struct VGA_LU32D_NAU {
  NB_USHORT found;
  NB_UCHAR number;
  NB_UCHAR last;
};
VGA_LU32D_NAU vga_lu32d_default_nau(VGA_LOCAL_PU *pu);

// The name of the n-th LU of a range: base (at most 5 characters with a
// decimal extension, 6 with a hexadecimal one; a longer base is cut) and the
// number in three decimal or two upper-case hexadecimal digits, into a
// buffer of size bytes (at least 9).
void vga_lu32d_range_name(const char *base, NB_USHORT hex, NB_ULONG number, char *out, std::size_t size);

// The extra-data block counts as the default one: bytes 0 to 60 as the
// default block's (length 70, the rest zero), or its extra-data name equal
// to the LU name given (at most 14 characters, blank padded) and bytes 16 to
// 60 as the default's.
NB_USHORT vga_lu32d_extra_is_default(const unsigned char *xd, const char *lu_name);
// The default block: zero but the length 70.
void vga_lu32d_extra_default(unsigned char *xd);

// NAP_DEFINE_LU_0_TO_3 (136 bytes, zeroed by the caller): the opcode, the LU
// name (8 bytes EBCDIC) at 12 and the definition at 20.
void vga_lu32d_build_define(unsigned char *block, const unsigned char *lu_name, const unsigned char *definition);

// What a range define carries besides the dialog's definition.
struct VGA_LU32D_RANGE {
  char base[7];                // local text, at most 5 (decimal) or 6 (hex) characters
  NB_USHORT hex;               // hexadecimal extension
  NB_UCHAR first, last;        // the NAUs
  NB_USHORT start_given;       // an extension start was given
  NB_UCHAR start;              // the first extension number when given
  unsigned char pool_name[8];  // EBCDIC blank padded, or zero
  unsigned char pu_name[8];    // EBCDIC
  char description[32];        // at most 31 characters, NUL terminated
};
// NAP_DEFINE_LU_0_TO_3_RANGE (136 bytes, zeroed by the caller).
void vga_lu32d_build_range(unsigned char *block, const VGA_LU32D_RANGE &range, const unsigned char *definition);

// NAP_DEFINE_EXTRA_DATA (148 bytes, zeroed by the caller): resource type
// 0x5000, the LU name (8 bytes EBCDIC) at 14, the block at 78.
void vga_lu32d_build_extra(unsigned char *block, const unsigned char *lu_name, const unsigned char *xd);

// Opens or raises the dialog: with an LU and copy 0 it changes that LU, with
// copy 1 it adds a copy of it, without one it adds an LU of the given type
// on the given PU (none: the user names one); secondary_lu0 makes the new
// LU a secondary LU 0 (LU use 2 in its extra data).  1, or 0 when the dialog
// could not be made.
NB_USHORT vga_display_lu03_dialog(VGA_NODE *node, VGA_LU03 *lu, NB_USHORT copy, NB_UCHAR lu_type, VGA_LOCAL_PU *pu,
                                  NB_USHORT secondary_lu0);
// The registry row's procedures.
NB_USHORT vga_get_widgets_lu03_conf(VGA_DIALOG_DESC *desc);
NB_USHORT vga_lu32d_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);

// The still-ask flags of the single define.
enum : NB_USHORT {
  VGA_LU32D_ASK_CLASH = 0x01,      // 508 (single) or 241 (range): the name is an LU of another node
  VGA_LU32D_ASK_ACTIVE = 0x02,     // 517 or 518: the LU is in session
  VGA_LU32D_ASK_NO_MASTER = 0x04,  // 526: no domain configuration file
  VGA_LU32D_ASK_DEPENDANTS = 0x08, // 540: definitions name the LU
};
// OK and Apply: the single or the range define; 1 when handled (verb queued,
// refusal or question shown, nothing to do), 0 when memory ran out or the
// queue refused a verb.
NB_USHORT vga_issue_def_lu03(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
NB_USHORT vga_issue_def_lu03_range(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
// The completion of every verb the dialog queues but the dependant updates.
void vga_define_lu03_cb(VGA_WORK *work);
// The completion of the dependant updates.
void vga_lu32d_update_cb(VGA_WORK *work);

// The advanced dialog's access to the dialog's private definition and to
// the number of the LUs it defines: null when the descriptor is not one of
// this dialog.
unsigned char *vga_lu32d_definition(VGA_DIALOG_DESC *dialog);

// The dialog's row, callbacks and open request: at start-up.
void vga_install_lu03_dialog();

#endif
