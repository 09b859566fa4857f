// The query loaders of the LU kinds (local LU 6.2, LU 0 to 3 with their extra
// data, downstream LUs, LU pools, LU 6.2 session timeouts), of partners and
// modes (partner LUs, partner LU definitions, mode definitions, the modes in
// use with their session counts, LS routing), of the directory and of the
// classes of service with their node and TG rows.
//
// Every loader follows vga/vganofld.h: it takes the owner record, the answer
// block and a place for what the caller needs for the next page, and returns
// 1 to go on (also after memory ran out, with exit code 1 set) or 0 when the
// answer reported an unexpected failure (the verb-failure record is written
// and exit code 164 is set with the opcode).  Every entry is read within its
// own length and the answer buffer; an entry shorter than the part a loader
// reads counts as zero beyond its end.  An entry whose owner is not in the
// store is recorded as exception 0x40020004 and skipped; when it was the last
// entry, the last record is null.
#ifndef VGANOFBDL_H
#define VGANOFBDL_H

#include "platform/base/nbtypes.h"

struct VGA_NODE;
struct VGA_LOCAL_PU;
struct VGA_DOWN_PU;
struct VGA_LU03;
struct VGA_LU62;
struct VGA_DOWN_LU;
struct VGA_LU62_TIMEOUT;
struct VGA_MODE_DEF;
struct VGA_COS;
struct VGA_COS_NODE_ROW;
struct VGA_COS_TG_ROW;
struct VGA_SYS_POOL;
struct VGA_PLU;
struct VGA_REM_PLU;
struct VGA_LS_ROUTING;

// Local LUs 6.2 of a node (NAP_QUERY_LOCAL_LU).
NB_USHORT vga_process_query_lu62(VGA_NODE *node, void *vcb, VGA_LU62 **last);
// LUs 0 to 3 of a local PU (NAP_QUERY_LU_0_TO_3).
NB_USHORT vga_process_query_lu03(VGA_LOCAL_PU *pu, void *vcb, VGA_LU03 **last);
// LUs of a downstream PU (NAP_QUERY_DOWNSTREAM_LU).
NB_USHORT vga_process_query_down_lu(VGA_DOWN_PU *pu, void *vcb, VGA_DOWN_LU **last);
// LU 6.2 session timeouts (NAP_QUERY_LU62_TIMEOUT).
NB_USHORT vga_process_query_lu62_timeout(VGA_NODE *node, void *vcb, VGA_LU62_TIMEOUT **last);
// Mode definitions (NAP_QUERY_MODE_DEFINITION).
NB_USHORT vga_process_query_mode_def(VGA_NODE *node, void *vcb, VGA_MODE_DEF **last);
// Classes of service (NAP_QUERY_COS).
NB_USHORT vga_process_query_cos(VGA_NODE *node, void *vcb, VGA_COS **last);

// Extra data (NAP_QUERY_EXTRA_DATA): only an answer about the LU 0 to 3
// definitions (resource kind 0x5000 at block offset 38) is loaded; each block
// is copied and attached to the node's LU 0 to 3 that it names.  *last is the
// last block attached (its name at 68 keys the next page), null when none.
NB_USHORT vga_process_query_extra_data(VGA_NODE *node, void *vcb, unsigned char **last);

// LU pools (NAP_QUERY_LU_POOL): the domain pool of each entry and the node's
// part of it.  *last (last may be null) is the last domain pool.
NB_USHORT vga_process_query_lu_pool(VGA_NODE *node, void *vcb, VGA_SYS_POOL **last);

// Partners of a local LU 6.2 (NAP_QUERY_PARTNER_LU; 0x1B00 is an empty list).
NB_USHORT vga_process_query_plu(VGA_LU62 *lu, void *vcb, VGA_PLU **last);
// Partner LU definitions of a node (NAP_QUERY_PARTNER_LU_DEFINITION): remote
// partners with their definitions.
NB_USHORT vga_process_query_plu_def(VGA_NODE *node, void *vcb, VGA_REM_PLU **last);

// Modes in use by a local LU 6.2 (NAP_QUERY_MODE; 0x1B00 is an empty list),
// with the LU's, the modes' and the remote systems' session counts.  The
// partner name (17 bytes) and mode name (8 bytes) of the last entry go to
// partner_key and mode_key (either may be null) for the next page.
NB_USHORT vga_process_query_mode(VGA_LU62 *lu, void *vcb, unsigned char *partner_key, unsigned char *mode_key);

// LS routing entries of a node's local LUs (NAP_QUERY_LS_ROUTING).
NB_USHORT vga_process_query_ls_routing(VGA_NODE *node, void *vcb, VGA_LS_ROUTING **last);

// The directory (NAP_QUERY_DIRECTORY_ENTRY).  Its tree is kept when the
// directory is supported and the node is active; the remote systems and
// partners it implies are kept in any case.  The last entry's 132 bytes go to
// last_entry (unchanged when the answer held no entries).
#define VGA_DIR_LAST_ENTRY_LEN 132
NB_USHORT vga_process_query_dir(VGA_NODE *node, void *vcb, unsigned char *last_entry);

// Node and TG rows of the classes of service (NAP_QUERY_COS_NODE_ROW,
// NAP_QUERY_COS_TG_ROW), filed under the class each names.
NB_USHORT vga_process_query_cos_node_row(VGA_NODE *node, void *vcb, VGA_COS_NODE_ROW **last);
NB_USHORT vga_process_query_cos_tg_row(VGA_NODE *node, void *vcb, VGA_COS_TG_ROW **last);

#endif
