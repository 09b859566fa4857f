// The TP load information dialog ("tpld"): how a node starts a TP for one
// local LU or for the default local LU: the user and group it runs as, its
// load type, path, arguments, standard files and environment.  It sends the
// variable-length NAP_DEFINE_TP_LOAD_INFO to the node's TP load-information
// file; a change of TP name or LU alias deletes the old entry first.
// Path, arguments and environment are data for the node: nothing here runs
// them.
#ifndef VGATPLD_H
#define VGATPLD_H

#include <cstddef>
#include <string>

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;
struct VGA_NODE;
struct VGA_TP_LOAD_INFO;
struct VGA_WORK;
struct VGA_LTV_DATA;

// The environment field split into its variables: at each "|" (one at the
// very end ends the list), each piece without leading and trailing blanks.
// 0 when accepted (the type-6 entries are appended to *ltv); else the
// message (1365 at the 65th piece, 1362 for a piece that is empty, longer
// than 255 characters or without "=") with *bad_at the byte offset in text
// of the piece's start.
NB_USHORT vga_tpld_parse_environment(const char *text, VGA_LTV_DATA **ltv, std::size_t *bad_at);
// The type-6 entries joined by "|" (entries without data skipped).
std::string vga_tpld_join_environment(const VGA_LTV_DATA *ltv);
// The timeout sent when the load type changes from old_type to new_type.
NB_LONG vga_tpld_timeout(NB_LONG timeout, NB_UCHAR old_type, NB_UCHAR new_type);

NB_USHORT vga_display_tp_load_dialog(VGA_NODE *node, VGA_TP_LOAD_INFO *record, NB_USHORT copy);
NB_USHORT vga_get_widgets_tp_load_dialog(VGA_DIALOG_DESC *desc);
NB_USHORT vga_tpld_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
NB_USHORT vga_issue_def_tp_load_info(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
void vga_define_tp_load_info_cb(VGA_WORK *work);
void vga_install_tp_load_dialog();

#endif
