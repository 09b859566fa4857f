// The processors that apply a successful define, delete or set verb to the
// store, and the builders of the delete verbs.
//
// A processor serves both the completion of the program's own verb (primary
// NAP_OK) and the copy of a verb done elsewhere (primary NAP_INDICATION), so
// the store ends the same whoever made the change.  Processors take (work,
// node) and, when they create or change a record, a place for the record
// that holds the data afterwards (or null).  A missing owner or record is
// written as exception 0x40020004 only once the list it belongs to has been
// loaded.  Memory exhaustion sets exit code 1.
//
// The builders allocate the verb at its size, zero it, write the opcode and
// the key and queue it; they return the queue's result (0: nothing queued,
// the block freed; the caller sets exit code 1).
#ifndef VGANOFCF_H
#define VGANOFCF_H

#include "platform/base/nbtypes.h"
#include "vga/frame/vgafrm.h"

struct VGA_NODE;
struct VGA_DLC;
struct VGA_PORT;
struct VGA_LS;
struct VGA_LOCAL_PU;
struct VGA_CN;
struct VGA_DSPU_TEMPLATE;
struct VGA_LS_ROUTING;
struct VGA_REM_SYS;
struct VGA_REM_PLU;
struct VGA_LU03;
struct VGA_LU62;
struct VGA_DOWN_LU;
struct VGA_DOWN_PU;
struct VGA_SYS_POOL;
struct VGA_POOL;
struct VGA_PRIMARY_LINE;
struct VGA_PRIMARY_LU0;
struct VGA_MODE_DEF;
struct VGA_LU62_TIMEOUT;
struct VGA_CLSEC_DEF;
struct VGA_SLSEC_DEF;
struct VGA_ACCESS_LIST;
struct VGA_TP_DEF;
struct VGA_TP_LOAD_INFO;
struct VGA_TN_SESS;
struct VGA_TN_ASSOC;
struct VGA_TN_REDIRECT;
struct VGA_CPIC;
struct VGA_USER;
struct VGA_USER_SESSION;
struct VGA_RJE_WKSTN;
struct VGA_DIALOG_DESC;

// ---------------------------------------------------------------- connectivity
void vga_process_def_dlc(VGA_WORK *work, VGA_NODE *node, VGA_DLC **result);
void vga_process_del_dlc(VGA_WORK *work, VGA_NODE *node);
// vcb: the block to read when it is not the work's own (a port dialog
// passes the define it kept); null: the work's block.
void vga_process_def_port(VGA_WORK *work, VGA_NODE *node, VGA_PORT **result, const void *vcb = nullptr);
void vga_process_del_port(VGA_WORK *work, VGA_NODE *node);
void vga_process_def_ls(VGA_WORK *work, VGA_NODE *node, VGA_LS **result);
void vga_process_del_ls(VGA_WORK *work, VGA_NODE *node);
void vga_process_def_pu(VGA_WORK *work, VGA_NODE *node, VGA_LOCAL_PU **result);
void vga_process_del_pu(VGA_WORK *work, VGA_NODE *node);
void vga_process_del_internal_pu(VGA_WORK *work, VGA_NODE *node);
void vga_process_def_cn(VGA_WORK *work, VGA_NODE *node, VGA_CN **result);
void vga_process_del_cn(VGA_WORK *work, VGA_NODE *node);
void vga_process_def_dspu_template(VGA_WORK *work, VGA_NODE *node, VGA_DSPU_TEMPLATE **result);
void vga_process_del_dspu_template(VGA_WORK *work, VGA_NODE *node);
void vga_process_def_ls_routing(VGA_WORK *work, VGA_NODE *node, VGA_LS_ROUTING **result);
void vga_process_del_ls_routing(VGA_WORK *work, VGA_NODE *node);
// The result is the remote system or remote partner LU made, else null.
void vga_process_def_dir(VGA_WORK *work, VGA_NODE *node, void **result);
void vga_process_del_dir(VGA_WORK *work, VGA_NODE *node);
void vga_process_def_adj_node(VGA_WORK *work, VGA_NODE *node);
void vga_process_del_adj_node(VGA_WORK *work, VGA_NODE *node);
void vga_process_def_adj_len_node(VGA_WORK *work, VGA_NODE *node);
void vga_process_del_adj_len_node(VGA_WORK *work, VGA_NODE *node);
void vga_process_def_cos(VGA_WORK *work, VGA_NODE *node);
void vga_process_del_cos(VGA_WORK *work, VGA_NODE *node);

// The 17-byte fully qualified name of an adjacent node's LU entry: taken as
// it stands when it holds an EBCDIC period among its first 17 bytes (before
// any zero byte); otherwise the CP name's network ID and period followed by
// the 8-character name, EBCDIC blanks up to 17 bytes.
void vga_adj_lu_name(const unsigned char *cp_name17, const unsigned char *entry_name, bool short_name,
                     unsigned char *out17);

// ---------------------------------------------------------------- LUs
void vga_process_def_lu03(VGA_WORK *work, VGA_NODE *node, VGA_LU03 **result);
void vga_process_def_lu03_range(VGA_WORK *work, VGA_NODE *node, VGA_LOCAL_PU **result);
void vga_process_del_lu03(VGA_WORK *work, VGA_NODE *node);
void vga_process_del_lu03_range(VGA_WORK *work, VGA_NODE *node);
void vga_process_def_extra_data(VGA_WORK *work, VGA_NODE *node, void **result);
void vga_process_del_extra_data(VGA_WORK *work, VGA_NODE *node);
void vga_process_def_lu62(VGA_WORK *work, VGA_NODE *node, VGA_LU62 **result);
void vga_process_del_lu62(VGA_WORK *work, VGA_NODE *node);
void vga_process_def_down_lu(VGA_WORK *work, VGA_NODE *node, VGA_DOWN_LU **result);
void vga_process_def_down_lu_range(VGA_WORK *work, VGA_NODE *node, VGA_DOWN_PU **result);
void vga_process_del_down_lu(VGA_WORK *work, VGA_NODE *node);
void vga_process_del_down_lu_range(VGA_WORK *work, VGA_NODE *node);
void vga_process_def_lu_pool(VGA_WORK *work, VGA_NODE *node, VGA_SYS_POOL **result);
void vga_process_del_lu_pool(VGA_WORK *work, VGA_NODE *node);
void vga_process_def_primary_line(VGA_WORK *work, VGA_NODE *node, VGA_PRIMARY_LINE **result);
void vga_process_del_primary_line(VGA_WORK *work, VGA_NODE *node);
void vga_process_def_primary_lu0(VGA_WORK *work, VGA_NODE *node, VGA_PRIMARY_LU0 **result);
void vga_process_del_primary_lu0(VGA_WORK *work, VGA_NODE *node);

// The EBCDIC name of the LU numbered n of a range: the base name (5 bytes, 6
// with a long base), its blanks cut, then the number in three decimal digits
// or, with hex, two capital hexadecimal digits, cut to 8 bytes and padded
// with EBCDIC blanks.  offset is added to n modulo 256 (names that start at
// another number than the NAU addresses).
void vga_range_lu_name(const unsigned char *base_name, NB_USHORT base_len, NB_USHORT hex, NB_UCHAR n,
                       NB_UCHAR offset, unsigned char *out8);

// ---------------------------------------------------------------- partners, modes, timeouts, defaults
void vga_process_def_plu(VGA_WORK *work, VGA_NODE *node, VGA_REM_PLU **result);
void vga_process_del_plu(VGA_WORK *work, VGA_NODE *node);
void vga_process_def_mode(VGA_WORK *work, VGA_NODE *node, VGA_MODE_DEF **result);
void vga_process_del_mode(VGA_WORK *work, VGA_NODE *node);
void vga_process_def_lu62_timeout(VGA_WORK *work, VGA_NODE *node, VGA_LU62_TIMEOUT **result);
void vga_process_del_lu62_timeout(VGA_WORK *work, VGA_NODE *node);
void vga_process_def_defaults(VGA_WORK *work, VGA_NODE *node);

// ---------------------------------------------------------------- security, TPs, TN server, Mistra, traces
void vga_process_def_userid_password(VGA_WORK *work, VGA_NODE *node, VGA_CLSEC_DEF **result);
void vga_process_del_userid_password(VGA_WORK *work, VGA_NODE *node);
void vga_process_def_lu_lu_password(VGA_WORK *work, VGA_NODE *node, VGA_SLSEC_DEF **result);
void vga_process_del_lu_lu_password(VGA_WORK *work, VGA_NODE *node);
void vga_process_def_security_access_list(VGA_WORK *work, VGA_NODE *node, VGA_ACCESS_LIST **result);
void vga_process_del_security_access_list(VGA_WORK *work, VGA_NODE *node);
void vga_process_def_tp(VGA_WORK *work, VGA_NODE *node, VGA_TP_DEF **result);
void vga_process_del_tp(VGA_WORK *work, VGA_NODE *node);
void vga_process_def_tp_load_info(VGA_WORK *work, VGA_NODE *node, VGA_TP_LOAD_INFO **result);
void vga_process_del_tp_load_info(VGA_WORK *work, VGA_NODE *node);
void vga_process_def_tn_access(VGA_WORK *work, VGA_NODE *node, VGA_TN_SESS **result);
// The result is the session the TN server window selects next.
void vga_process_del_tn_access(VGA_WORK *work, VGA_NODE *node, VGA_TN_SESS **result);
void vga_process_def_tn_assoc(VGA_WORK *work, VGA_NODE *node, VGA_TN_ASSOC **result);
void vga_process_del_tn_assoc(VGA_WORK *work, VGA_NODE *node);
void vga_process_def_tn_redirect(VGA_WORK *work, VGA_NODE *node, VGA_TN_REDIRECT **result);
void vga_process_del_tn_redirect(VGA_WORK *work, VGA_NODE *node);
void vga_process_def_tn_defaults(VGA_WORK *work, VGA_NODE *node);
void vga_process_def_tn_ssl_ldap(VGA_WORK *work, VGA_NODE *node);
void vga_process_def_tn_slp(VGA_WORK *work, VGA_NODE *node);
void vga_process_def_tn_exl(VGA_WORK *work, VGA_NODE *node);
void vga_process_def_mistra_appcip_defaults(VGA_WORK *work, VGA_NODE *node);
void vga_process_del_mistra_appcip_defaults(VGA_WORK *work, VGA_NODE *node);
void vga_process_set_tn3270_slp_trace(VGA_WORK *work, VGA_NODE *node);
void vga_process_set_tns_trace(VGA_WORK *work, VGA_NODE *node);
void vga_process_set_back_cs_trace(VGA_WORK *work, VGA_NODE *node);
void vga_process_set_cs_trace(VGA_WORK *work, VGA_NODE *node);
void vga_process_set_trace_type(VGA_WORK *work, VGA_NODE *node);
void vga_process_add_dlc_trace(VGA_WORK *work, VGA_NODE *node);
void vga_process_remove_dlc_trace(VGA_WORK *work, VGA_NODE *node);

// ---------------------------------------------------------------- domain
void vga_process_def_node(VGA_WORK *work, VGA_NODE **result);
void vga_process_def_cpic(VGA_WORK *work, VGA_CPIC **result);
void vga_process_del_cpic(VGA_WORK *work);
void vga_process_def_user(VGA_WORK *work, VGA_USER **result);
void vga_process_def_user_session(VGA_WORK *work, VGA_USER_SESSION **result);
void vga_process_del_user(VGA_WORK *work, VGA_USER_SESSION **result);
void vga_process_def_rje_wkstn(VGA_WORK *work, VGA_RJE_WKSTN **result);
void vga_process_del_rje_wkstn(VGA_WORK *work);
void vga_process_set_central_logging(VGA_WORK *work);
void vga_process_set_global_log_type(VGA_WORK *work);


// ---------------------------------------------------------------- delete builders
NB_USHORT vga_issue_del_dlc(VGA_DLC *dlc, NB_ULONG corr, VGA_COMPLETION_PROC proc);
NB_USHORT vga_issue_del_port(VGA_PORT *port, NB_ULONG corr, VGA_COMPLETION_PROC proc);
// NAP_DELETE_CN for the network of a port: the port alone when another port
// of the node is in the same network, else the whole network.
NB_USHORT vga_issue_del_cn(VGA_PORT *port, NB_ULONG corr, VGA_COMPLETION_PROC proc);
NB_USHORT vga_issue_del_ls(VGA_LS *ls, NB_ULONG corr, VGA_COMPLETION_PROC proc);
NB_USHORT vga_issue_del_internal_pu(VGA_LOCAL_PU *pu, VGA_COMPLETION_PROC proc);
NB_USHORT vga_issue_del_dspu_template(VGA_DSPU_TEMPLATE *tmpl, VGA_DIALOG_DESC *dialog, VGA_COMPLETION_PROC proc);
NB_USHORT vga_issue_del_ls_routing(VGA_LS_ROUTING *entry, NB_ULONG corr, VGA_COMPLETION_PROC proc);
NB_USHORT vga_issue_del_dir(VGA_NODE *node, const unsigned char *name17, NB_USHORT type, NB_ULONG corr,
                            VGA_COMPLETION_PROC proc);
NB_USHORT vga_issue_del_lu62(VGA_LU62 *lu, NB_ULONG corr, VGA_COMPLETION_PROC proc);
NB_USHORT vga_issue_del_lu03(VGA_LU03 *lu, NB_ULONG corr, VGA_COMPLETION_PROC proc);
// name: the 8-byte EBCDIC LU name (the rest of the block's 64-byte name field stays zero).
NB_USHORT vga_issue_del_extra_data(NB_USHORT type, const unsigned char *name, NB_ULONG corr, NB_ULONG target,
                                   VGA_COMPLETION_PROC proc);
NB_USHORT vga_issue_del_down_lu(VGA_DOWN_LU *lu, VGA_COMPLETION_PROC proc);
// names: count 8-byte EBCDIC LU names (at most 10), or null for the node's whole part.
NB_USHORT vga_issue_del_lu_pool(VGA_SYS_POOL *pool, VGA_POOL *part, const unsigned char *names, NB_USHORT count,
                                NB_ULONG corr, VGA_COMPLETION_PROC proc);
NB_USHORT vga_issue_def_lu_pool(VGA_NODE *node, const unsigned char *pool_name, VGA_LU03 *const *lus,
                                NB_USHORT count, NB_ULONG corr, VGA_COMPLETION_PROC proc);
NB_USHORT vga_issue_del_plu(VGA_REM_PLU *plu, NB_ULONG corr, VGA_COMPLETION_PROC proc);
NB_USHORT vga_issue_del_mode(VGA_MODE_DEF *mode, NB_ULONG corr, VGA_COMPLETION_PROC proc);
NB_USHORT vga_issue_del_lu62_timeout(VGA_LU62_TIMEOUT *timeout, NB_ULONG corr, VGA_COMPLETION_PROC proc);
NB_USHORT vga_issue_del_primary_line(VGA_PRIMARY_LINE *line, NB_ULONG corr, VGA_COMPLETION_PROC proc);
NB_USHORT vga_issue_del_primary_lu0(VGA_PRIMARY_LU0 *lu, NB_ULONG corr, VGA_COMPLETION_PROC proc);
NB_USHORT vga_issue_del_userid_password(VGA_CLSEC_DEF *user, NB_ULONG corr, VGA_COMPLETION_PROC proc);
NB_USHORT vga_issue_del_security_access_list(VGA_ACCESS_LIST *list, NB_ULONG corr, VGA_COMPLETION_PROC proc);
NB_USHORT vga_issue_del_lu_lu_password(VGA_SLSEC_DEF *password, NB_ULONG corr, VGA_COMPLETION_PROC proc);
NB_USHORT vga_issue_del_tp_def(VGA_TP_DEF *tp, NB_ULONG corr, VGA_COMPLETION_PROC proc);
NB_USHORT vga_issue_del_tp_load_info(VGA_TP_LOAD_INFO *record, NB_ULONG corr, VGA_COMPLETION_PROC proc);
NB_USHORT vga_issue_del_tn_assoc(VGA_TN_ASSOC *assoc, NB_ULONG corr, VGA_COMPLETION_PROC proc);
NB_USHORT vga_issue_del_tn_redirect(VGA_TN_REDIRECT *redirect, NB_ULONG corr, VGA_COMPLETION_PROC proc);
NB_USHORT vga_issue_del_tn_access(VGA_TN_SESS *sess, NB_ULONG corr, NB_USHORT all, VGA_COMPLETION_PROC proc);
NB_USHORT vga_issue_del_mistra_appcip_defaults(VGA_NODE *node, NB_ULONG corr, VGA_COMPLETION_PROC proc);
NB_USHORT vga_issue_del_cpic(VGA_CPIC *entry, NB_ULONG corr, VGA_COMPLETION_PROC proc);
NB_USHORT vga_issue_del_rje_wkstn(VGA_RJE_WKSTN *wkstn, NB_ULONG corr, VGA_COMPLETION_PROC proc);
NB_USHORT vga_issue_del_user(VGA_USER *user, VGA_USER_SESSION *session, NB_ULONG corr, NB_USHORT all,
                             VGA_COMPLETION_PROC proc);

#endif
