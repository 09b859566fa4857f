// The query loaders of a node's services and security definitions, of its
// TN3270 server and Mistra APPC-over-IP sessions, and of the single-block
// answers that the node record keeps as they come: node defaults and limits,
// the TN3270 server's express logon, SLP, SSL and LDAP settings and defaults,
// the Mistra APPC-over-IP defaults and the trace settings.
//
// Every loader follows the common rules of vga/vganofld.h: it asserts its
// opcode, writes the verb-failure record and sets exit code 164 (subcode the
// opcode) on an unexpected answer and returns 0; it returns 1 otherwise, also
// after a constructor ran out of memory (exit code 1 is then set and the walk
// stops).  List loaders hand back the record made or refreshed from the last
// entry they loaded through their last-record places; a place may be null
// when the caller does not want it.  Entries shorter than the part of them
// the store keeps are read as if zero-filled to that size, and every count of
// children is bounded by the answer buffer.
//
// Two-level lists (security access lists with their users, TN3270 clients
// with their sessions) may continue a parent whose children did not fit in
// the previous page: the block then names that parent (by its key) and the
// buffer begins with its remaining children.  When that parent is no longer
// in the store (deleted between the pages) its continuing children are
// passed over and the walk goes on with the next parent.  A page may thus end
// inside a parent's children without handing back a parent or a child (the
// parent is gone, or none of its children in the page was loaded): the
// caller then takes the key of the next page from the last entries of the
// buffer and, for a gone parent, from the key of the block itself, so that
// no child that follows is lost.
#ifndef VGANOFBDS_H
#define VGANOFBDS_H

#include "platform/base/nbtypes.h"
#include "vga/store/vgads.h"

// ---------------------------------------------------------------- simple lists (owner: the node)
NB_USHORT vga_process_query_tp_def(VGA_NODE *node, const void *vcb, VGA_TP_DEF **last);
// The answer of the node's TP load-information file.  An entry shorter than
// its fixed part and the LTV data it announces is a broken invariant and is
// not loaded.
NB_USHORT vga_process_query_tp_load_info(VGA_NODE *node, const void *vcb, VGA_TP_LOAD_INFO **last);
NB_USHORT vga_process_query_tn_assoc(VGA_NODE *node, const void *vcb, VGA_TN_ASSOC **last);
// An empty answer (0x1B00) leaves the store and the last record untouched.
NB_USHORT vga_process_query_mistra_appcip_sess(VGA_NODE *node, const void *vcb, VGA_MISTRA_APPCIP_SESS **last);
NB_USHORT vga_process_query_userid_password(VGA_NODE *node, const void *vcb, VGA_CLSEC_DEF **last);
// Redirector entries marked as not being redirector definitions are passed
// over; the last record is the last one loaded from this answer.
NB_USHORT vga_process_query_tn_redirect_def(VGA_NODE *node, const void *vcb, VGA_TN_REDIRECT **last);

// ---------------------------------------------------------------- LU-LU passwords (owner: a local LU 6.2)
// The records are filed in the LU's node.
NB_USHORT vga_process_query_lu_lu_password(VGA_LU62 *lu, const void *vcb, VGA_SLSEC_DEF **last);

// ---------------------------------------------------------------- two-level lists (owner: the node)
// Security access lists, each followed by its users.  Hands back the last
// list and the last user loaded (the user is null when the last list had
// none in this answer).
NB_USHORT vga_process_query_security_access_list(VGA_NODE *node, const void *vcb, VGA_ACCESS_LIST **last_list,
                                                 VGA_SECURITY_USER **last_user);
// TN3270 clients, each followed by its sessions; sessions marked as not
// listed are passed over.  Hands back the last client and the last session
// loaded (the session is null when the last client had none loaded).
NB_USHORT vga_process_query_tn_access_def(VGA_NODE *node, const void *vcb, VGA_TN_CLIENT **last_client,
                                          VGA_TN_SESS **last_session);

// ---------------------------------------------------------------- single-block answers (owner: the node)
// The node defaults; an empty default mode name is kept as EBCDIC blanks.
NB_USHORT vga_process_query_defaults(VGA_NODE *node, const void *vcb);
// The node limits.  When the node's configuration file cannot be read
// (0x0200/0x5549) the error box "fileunavailable" names the node over its
// node window (or the main dialog), and the build ends with exit code 164
// without a problem-log record.
NB_USHORT vga_process_query_node_limits(VGA_NODE *node, const void *vcb);
// Express logon; 0x0200/0x555A, 0x0200/0x72000000 and 0x0610 say that it is
// not in use: the settings are kept as disabled with the default DCAS port.
NB_USHORT vga_process_query_tn_exl(VGA_NODE *node, const void *vcb);
NB_USHORT vga_process_query_tn_slp(VGA_NODE *node, const void *vcb);
// A one-page list whose one entry is the settings block.
NB_USHORT vga_process_query_tn_ssl_ldap(VGA_NODE *node, const void *vcb);
NB_USHORT vga_process_query_tn_defaults(VGA_NODE *node, const void *vcb);
// Fails quietly: 0 on any failure, without a record and without an exit code
// (the node then has no Mistra APPC-over-IP defaults to read).
NB_USHORT vga_process_query_mistra_appcip_defaults(VGA_NODE *node, const void *vcb);
// The trace settings, into the node's trace state.
NB_USHORT vga_process_query_tn3270_slp_trace(VGA_NODE *node, const void *vcb);
NB_USHORT vga_process_query_tns_trace(VGA_NODE *node, const void *vcb);
NB_USHORT vga_process_query_back_cs_trace(VGA_NODE *node, const void *vcb);
NB_USHORT vga_process_query_cs_trace(VGA_NODE *node, const void *vcb);
NB_USHORT vga_process_query_trace_type(VGA_NODE *node, const void *vcb);

#endif
