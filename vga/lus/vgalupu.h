// What the local LU 6.2, downstream LU and activate session dialogs share:
// the downstream PU that a PU field names (a link station's name first, then
// the PU's own name), the NAU addresses in use on a PU and the default of a
// new LU, the line chosen in a pick list, and the aliases of the node's
// partner LUs.  (The local PU lookup and pick list are in vgapusel.h.)
#ifndef VGALUPU_H
#define VGALUPU_H

#include <X11/Intrinsic.h>

#include "platform/base/nbtypes.h"

struct VGA_NODE;
struct VGA_LOCAL_PU;
struct VGA_DOWN_PU;
struct VGA_DIALOG_DESC;
struct NTL_AVL_TREE;

// The downstream PU a PU field's text names (at most 8 characters): the PU
// of the link station of that name when it is a downstream PU, else the
// downstream PU of that (EBCDIC) name; null when neither.
VGA_DOWN_PU *vga_lu_find_down_pu(VGA_NODE *node, const char *text);

// Which NAU addresses of a PU are in use: used[n] for n from 0 to 255.
// A local PU's tree holds LUs 0 to 3 and dependent LU 6.2s, a downstream
// PU's its downstream LUs; both keyed by their NAU address byte.
void vga_lu_local_pu_naus(const VGA_LOCAL_PU *pu, bool used[256]);
void vga_lu_down_pu_naus(const VGA_DOWN_PU *pu, bool used[256]);

// The default NAU of a new LU on a local PU: the lowest address from 2
// upwards that follows the unbroken run of used addresses (2 when 2 is
// free); 1 only when 1 is free and 2 to 255 are all used; 0 when none is
// free.
NB_UCHAR vga_lu_default_nau(const bool used[256]);
// The default of a downstream LU: the same walk starting at 1 when 1 is
// used (else at 2), never proposing 1; 0 when the run reaches 255.  *last
// gets the address before the next used one above it, or 255.
NB_UCHAR vga_lu_default_dslu_nau(const bool used[256], NB_UCHAR *last);

// The text of the line chosen in a pick list (the OK callback's call data),
// at most size - 1 bytes, trailing blanks cut.
void vga_lu_popup_choice(XtPointer call_data, char *out, std::size_t size);

// The aliases of the node's partner LUs whose alias is set (those with a
// definition): the partners known only by alias first, then every remote
// system's.  each gets the 8-character blank-padded alias and arg; a false
// result stops the walk.
typedef bool (*VGA_LU_ALIAS_PROC)(const unsigned char *alias, void *arg);
void vga_lu_each_partner_alias(VGA_NODE *node, VGA_LU_ALIAS_PROC each, void *arg);
// 1 when a partner LU of the node has this alias (8 characters, blank padded).
NB_USHORT vga_lu_partner_alias_used(VGA_NODE *node, const unsigned char *alias);

#endif
