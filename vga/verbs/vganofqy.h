// The query verbs: one issuer per query, and the paging of long lists.
//
// Every issuer allocates its block at the query's size, zero-filled, gives a
// list query its answer buffer (the configured .queryBufferSize unless said
// otherwise) and queues it.  Result: 1 queued; 0 when memory ran out or the
// queue refused the verb, with nothing left allocated (the caller sets exit
// code 1 at its own source position).
//
// Unless said otherwise the target is the node's NOF target and the
// correlator the node's handle; a list starts with options 0x10 (0x11 for the
// queries that always ask for detail) and goes on with 0x08 (0x09) and the
// key of the previous entry.
//
// "prev" arguments of one-level lists are entries, not records: the kept copy of the previous
// record's query entry (its vcb), or an entry of a previous answer; null for
// the first page.  The key is copied from the same offsets either way, so a
// list can always go on from the last entry of an answer, also when that
// entry was not filed in the store.
#ifndef VGANOFQY_H
#define VGANOFQY_H

#include <cstddef>

#include "platform/base/nbtypes.h"
#include "vga/frame/vgafrm.h"

struct VGA_NODE;
struct VGA_LU62;
struct VGA_LOCAL_PU;
struct VGA_DOWN_PU;
struct VGA_CN;
struct VGA_LU03;

// ---------------------------------------------------------------- paging
// Whether a list answer says that more entries follow (num_entries below
// total_num_entries).
bool vga_list_has_more(const void *vcb);
// The last entry of a list answer, null when it held none.
const unsigned char *vga_last_list_entry(const void *vcb);
// Queues the next page of an answered list query: the same query, target and
// correlator, its selectors and options kept, going on after the last entry
// of the answer.  For the one-level lists; the two-level lists (emulator
// users, security access lists, TN3270 access) go on through their issuers.
NB_USHORT vga_issue_query_next_page(const VGA_WORK *work, VGA_COMPLETION_PROC completion);
// Whether the next page of an answered one-level list moves forward: false
// when the page was asked for after a key and its last entry carries that
// same key or, for a list whose keys sort as their bytes, a key that sorts
// before it (asking again would bring the list round, without end).
bool vga_list_moves_on(const void *vcb);
// The fields of a one-level list block that the program fills in before
// asking (selectors, keys and the list options), as offset and width pairs;
// returns their number (at most max), 0 for another opcode.
std::size_t vga_list_request_fields(NB_USHORT opcode, NB_USHORT *offsets, NB_USHORT *widths, std::size_t max);

// ---------------------------------------------------------------- lists of a node
NB_USHORT vga_issue_query_mistra_appcip_sess(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_query_lu_pool(VGA_NODE *node, const void *prev, NB_UCHAR extra_bits,
                                  VGA_COMPLETION_PROC completion);
// Two-level lists go on from keys rather than entries, since a page may hold
// only the children of a parent that the page before named.
// list14: the previous list's name (null: the first page); user10: when its
// users go on, the name of its last user.
NB_USHORT vga_issue_query_security_access_list(VGA_NODE *node, const void *list14, const void *user10,
                                               VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_query_userid_password(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion);
// key16: the 16-byte key (type byte and name) the DLC trace loader returned, or null.
NB_USHORT vga_issue_query_dlc_trace(VGA_NODE *node, const void *key16, VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_query_cos_tg_row(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_query_cos_node_row(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_query_primary_lu0(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_query_primary_line(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_query_lu62(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_query_cn(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_query_tn_ssl_ldap(VGA_NODE *node, VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_query_tn_redirect_def(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_query_tn_assoc(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion);
// Two-level.  client258: the previous client's 16-bit default-record field
// followed by its 256-byte address (as a client entry holds them from its
// offset 4; null: the first page); port2: when its sessions go on, the 16-bit
// key of its last session.
NB_USHORT vga_issue_query_tn_access_def(VGA_NODE *node, const void *client258, const void *port2,
                                        VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_query_tp_def(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_query_cos(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_query_plu_def(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_query_ls_routing(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_query_mode_def(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion);
// kind: the resource kind whose extra data is read (0x5000 the LU 0 to 3 definitions).
NB_USHORT vga_issue_query_extra_data(VGA_NODE *node, NB_USHORT kind, const void *prev,
                                     VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_query_lu62_timeout(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion);
// prev: the 132-byte last directory entry the loader keeps.
NB_USHORT vga_issue_query_dir(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_query_down_pu(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_query_pu(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_query_dlur_pu(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_query_dspu_template(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_query_dlc(VGA_NODE *node, const void *prev, NB_UCHAR extra_bits,
                              VGA_COMPLETION_PROC completion);
// On the node's TP load-information file.
NB_USHORT vga_issue_query_tp_load_info(VGA_NODE *node, const void *prev, VGA_COMPLETION_PROC completion);

// ---------------------------------------------------------------- lists of other owners
// Owner a local LU 6.2: its node's target, the LU's handle; the LU's name on every page.
NB_USHORT vga_issue_query_lu_lu_password(VGA_LU62 *lu, const void *prev, VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_query_plu(VGA_LU62 *lu, const void *prev, NB_UCHAR extra_bits,
                              VGA_COMPLETION_PROC completion);
// partner17 and mode8: the key, either may be null.  count 0: a list; else
// that many entries from the key (a 120-byte buffer for one).
NB_USHORT vga_issue_query_mode(VGA_LU62 *lu, const void *partner17, const void *mode8, NB_UCHAR extra_bits,
                               NB_USHORT count, NB_ULONG correlator, VGA_COMPLETION_PROC completion);
// Owner a downstream PU; always in detail.
NB_USHORT vga_issue_query_down_lu(VGA_DOWN_PU *pu, const void *prev, NB_UCHAR extra_bits,
                                  VGA_COMPLETION_PROC completion);
// Owner a local PU.  count 0: a list after prev_lu (null: the first page);
// else that many entries from prev_lu (a 632-byte buffer, correlator the LU's handle).
NB_USHORT vga_issue_query_lu03(VGA_LOCAL_PU *pu, const VGA_LU03 *prev_lu, NB_UCHAR extra_bits, NB_USHORT count,
                               VGA_COMPLETION_PROC completion);
// The list form of the LU 0 to 3 query going on after an entry.
NB_USHORT vga_issue_query_lu03_after(VGA_LOCAL_PU *pu, const void *prev, NB_UCHAR extra_bits,
                                     VGA_COMPLETION_PROC completion);
// Owner a connection network: its node's target, its handle.
NB_USHORT vga_issue_query_cn_port(VGA_CN *cn, const void *prev, VGA_COMPLETION_PROC completion);
// named8: one named link station or port (options 0x04, one entry); else a list after prev.
NB_USHORT vga_issue_query_ls(VGA_NODE *node, const void *prev, const void *named8, NB_UCHAR extra_bits,
                             NB_ULONG correlator, VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_query_port(VGA_NODE *node, const void *prev, const void *named8, NB_UCHAR extra_bits,
                               NB_ULONG correlator, VGA_COMPLETION_PROC completion);
// count and options as given; key8 the 8-byte key or null.
NB_USHORT vga_issue_query_rtp_conn(VGA_NODE *node, NB_USHORT count, NB_UCHAR list_options, const void *key8,
                                   NB_ULONG correlator, VGA_COMPLETION_PROC completion);

// ---------------------------------------------------------------- single answers
NB_USHORT vga_issue_query_mistra_appcip_defaults(VGA_NODE *node, VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_query_node_limits(VGA_NODE *node, VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_query_defaults(VGA_NODE *node, VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_query_tn3270_slp_trace(VGA_NODE *node, VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_query_tns_trace(VGA_NODE *node, VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_query_back_cs_trace(VGA_NODE *node, VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_query_cs_trace(VGA_NODE *node, VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_query_trace_type(VGA_NODE *node, VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_query_tn3270_exl(VGA_NODE *node, NB_ULONG correlator, VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_query_tn3270_slp(VGA_NODE *node, NB_ULONG correlator, VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_query_tn_defaults(VGA_NODE *node, VGA_COMPLETION_PROC completion);
// The query node verb itself is issued by vga_issue_query_node (vga/vganofcn.h).
// On the central logger's target, with the root record's handle.
NB_USHORT vga_issue_query_global_log_type(VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_query_central_logging(VGA_COMPLETION_PROC completion);
// No target; the completion comes first.
NB_USHORT vga_issue_query_central_logger(VGA_COMPLETION_PROC completion, NB_ULONG correlator);

// ---------------------------------------------------------------- lists of the domain
// On the domain configuration file, with the root record's handle.
NB_USHORT vga_issue_query_rje_wkstn(const void *prev, VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_query_cpic(const void *prev, VGA_COMPLETION_PROC completion);
// Two-level.  user32: the previous user's name (null: the first page);
// session8: when its sessions go on, the name of its last session.  The
// correlator is the handle of the previous user (0 on the first page): the
// sessions that continue it in the next page go to that user.
NB_USHORT vga_issue_query_user_def(const void *user32, const void *session8, NB_ULONG correlator,
                                   VGA_COMPLETION_PROC completion);
// prev: the previous server's 136-byte entry.
NB_USHORT vga_issue_query_sna_net(NB_ULONG target, NB_ULONG correlator, const void *prev,
                                  VGA_COMPLETION_PROC completion);
// No target; prev: the previous node's list entry (its name at offset 2).
NB_USHORT vga_issue_query_node_all(NB_ULONG correlator, const void *prev, VGA_COMPLETION_PROC completion);

#endif
