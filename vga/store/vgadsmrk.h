// Marks and dependant updates, and the name-clash checks of the store.
//
// Several definitions name an LU by its name (downstream LUs their host LU,
// RJE workstations up to five LUs, TN3270 associations and access records
// their display and printer LUs, emulator users' sessions an LU, a pool, a
// local LU alias or a partner alias).  Before an LU is renamed, the dialog
// sets the LU's name_change and calls the marks, which flag every definition
// that names it; after the rename the updates queue the verbs that redefine
// those definitions with the new name, and vga_process_update takes each of
// their completions.  The unmarks clear the flags when the user declines.
//
// One batch of updates is the set of update verbs one dialog sends for one
// rename.  The batch keeps its own count of outstanding verbs and its own
// success flag, so that two dialogs updating at once never see each other's
// failures.
//
// No X declarations here: pure-logic tests include this header.
#ifndef VGADSMRK_H
#define VGADSMRK_H

#include "vga/store/vgads.h"

// ================================================================ marks (vgadsmrk)
// Each returns 1 when it marked anything.
NB_USHORT vga_mark_dslus(VGA_NODE *node);
NB_USHORT vga_mark_rje_wkstns();
// The out flags are set to 1 when a display (printer) LU was marked, else 0.
NB_USHORT vga_mark_tn_assocs(VGA_NODE *node, NB_USHORT *display, NB_USHORT *printer);
// The out flags are only ever set to 1 here, never cleared.
NB_USHORT vga_mark_tn_clients(VGA_NODE *node, NB_USHORT *lu, NB_USHORT *lu2);
// type 1: 3270 sessions; type 2: 5250 sessions, by partner alias (8 bytes)
// when one is given, else by local LU alias in the node's alias tree.
enum : NB_USHORT { VGA_MARK_3270 = 1, VGA_MARK_5250 = 2 };
NB_USHORT vga_mark_sessions(NB_USHORT type, VGA_NODE *node, const unsigned char *partner_alias);

void vga_unmark_dslus(VGA_NODE *node);
void vga_unmark_rje_wkstns();
void vga_unmark_tn_assocs(VGA_NODE *node);
void vga_unmark_tn_clients(VGA_NODE *node);
void vga_unmark_sessions(NB_USHORT type);

// ================================================================ updates (vgadsmrk)
// One batch of update verbs: the verbs still outstanding and whether every
// one that completed so far succeeded.
struct VGA_UPDATE_BATCH {
  NB_LONG outstanding;
  NB_USHORT success;
};
// An empty batch (nothing outstanding, success 1).
void vga_init_update_batch(VGA_UPDATE_BATCH *batch);

// Each queues the redefining verbs of the marked dependants of its kind and
// returns the number of verbs queued.  The changed record is an LU 0 to 3
// (VGA_LU03) or a domain pool (VGA_SYS_POOL), told apart by lu_type; its name
// is the new name.  When a verb cannot be built (no memory) or queued, the
// exit code is set to 1 and the number queued until then is returned, so that
// the caller's count matches the completions still to come.
#define VGA_UPDATE_MAX_SESSIONS 100
NB_LONG vga_update_dslus(const void *changed, VGA_NODE *node, NB_ULONG correlator, VGA_COMPLETION_PROC completion);
NB_LONG vga_update_rje_wkstns(const void *changed, NB_ULONG correlator, VGA_COMPLETION_PROC completion);
NB_LONG vga_update_tn_assocs(const void *changed, VGA_NODE *node, NB_ULONG correlator,
                             VGA_COMPLETION_PROC completion);
NB_LONG vga_update_tn_clients(const void *changed, VGA_NODE *node, NB_ULONG correlator,
                              VGA_COMPLETION_PROC completion);
// With a changed LU or pool the 3270 sessions are updated; otherwise the
// 5250 sessions: with an LU 6.2 their local LU alias becomes its alias, else
// their partner alias becomes the partner's (which must then be given).
NB_LONG vga_update_sessions(const void *changed, const VGA_LU62 *lu62, const VGA_REM_PLU *partner,
                            NB_ULONG correlator, VGA_COMPLETION_PROC completion);

// The completion of one update verb of a batch: applies a success to the
// store, records a failure (problem log), counts the batch down and, at 0,
// reports a failure once (error box 276 over the main dialog) and clears
// every mark, or after success closes the dialog unless stay_open is set.
void vga_process_update(VGA_WORK *work, struct VGA_DIALOG_DESC *dialog, NB_USHORT stay_open, VGA_NODE *node,
                        VGA_UPDATE_BATCH *batch);
// The OK callback of the failure box: closes the dialog of that handle.
void vga_failed_update_cb(NB_ULONG dialog_handle);

// ================================================================ update verbs (vgadsmrkv)
// Building and queueing one update verb.  Each returns 1 when the verb was
// queued, 0 when no memory was left or the queue refused it (the block is
// freed); the caller then sets the exit code.  These are the only places that
// know the layouts of the define and delete verbs the updates send.
//
// NAP_DELETE_DOWNSTREAM_LU naming the LU, to the node.
NB_USHORT vga_queue_update_delete_dslu(const VGA_DOWN_LU *lu, VGA_NODE *node, NB_ULONG correlator,
                                       VGA_COMPLETION_PROC completion);
// NAP_DEFINE_DOWNSTREAM_LU of the LU with host_lu (8 bytes EBCDIC) as its host LU or pool.
NB_USHORT vga_queue_update_define_dslu(const VGA_DOWN_LU *lu, const unsigned char *host_lu, VGA_NODE *node,
                                       NB_ULONG correlator, VGA_COMPLETION_PROC completion);
// NAP_DEFINE_RJE_WKSTN of the workstation with lu_names (5 x 8 bytes) in
// place of its LU names, to the domain configuration file.
NB_USHORT vga_queue_update_define_rje(const VGA_RJE_WKSTN *rje, const unsigned char *lu_names, NB_ULONG correlator,
                                      VGA_COMPLETION_PROC completion);
// NAP_DELETE_TN3270_ASSOCIATION of the association (its current display LU).
NB_USHORT vga_queue_update_delete_tn_assoc(const VGA_TN_ASSOC *assoc, VGA_NODE *node, NB_ULONG correlator,
                                           VGA_COMPLETION_PROC completion);
// NAP_DEFINE_TN3270_ASSOCIATION of the association with this display LU and,
// when printer is not null, this printer LU (8 bytes EBCDIC each).
NB_USHORT vga_queue_update_define_tn_assoc(const VGA_TN_ASSOC *assoc, const unsigned char *display,
                                           const unsigned char *printer, VGA_NODE *node, NB_ULONG correlator,
                                           VGA_COMPLETION_PROC completion);
// NAP_DEFINE_TN3270_ACCESS of the client with count sessions (count x 212
// bytes, as the store keeps them, already carrying the new names).
NB_USHORT vga_queue_update_define_tn_access(const VGA_TN_CLIENT *client, const unsigned char *sessions,
                                            NB_ULONG count, VGA_NODE *node, NB_ULONG correlator,
                                            VGA_COMPLETION_PROC completion);
// NAP_DEFINE_EMULATOR_USER of the user with count sessions (count x 112
// bytes, already carrying the new names), to the domain configuration file.
NB_USHORT vga_queue_update_define_user(const VGA_USER *user, const unsigned char *sessions, NB_ULONG count,
                                       NB_ULONG correlator, VGA_COMPLETION_PROC completion);
// A failed update verb: its problem-log exceptions (one per session of a
// user or access verb) unless exceptions are suppressed.  0 when the opcode
// is none of the update verbs.
NB_USHORT vga_report_failed_update(const void *vcb);
// A successful update verb applied to the store.  0 when the opcode is none
// of the update verbs.
NB_USHORT vga_apply_update(VGA_WORK *work, VGA_NODE *node);

// ================================================================ name clashes (vgadsclh)
enum : NB_USHORT {
  VGA_CLASH_NONE = 0,
  VGA_CLASH_LOCAL_PU_LU = 1,  // an LU 0 to 3 or dependent LU 6.2 of a local PU
  VGA_CLASH_POOL = 2,         // a domain LU pool
  VGA_CLASH_DOWN_LU = 3,      // a downstream LU
  VGA_CLASH_LU62 = 4,         // a local LU 6.2 of the node
  VGA_CLASH_DOMAIN_LU = 5,    // an LU 0 to 3 of another node
  VGA_CLASH_EXTRA_DATA = 6,   // an LU 0 to 3's extra-data name (only with gvga_corvel set)
};
// name: 8 bytes EBCDIC; node null: every node.  The record found goes to
// *found when found is given.
NB_USHORT vga_check_lu_name_clash(const unsigned char *name, VGA_NODE *node, void **found);
// A partner LU of that 17-byte name that the directory knows or that is
// defined, or null.  check_type 0 tries the types 243 and 4096.
VGA_REM_PLU *vga_check_fq_name_plu_clash(const unsigned char *name, VGA_NODE *node, NB_USHORT check_type,
                                         NB_USHORT type);
// The node's local LU 6.2 of that fully qualified name (in the node's own
// network), or null.
VGA_LU62 *vga_check_fq_name_local_clash(const unsigned char *name, VGA_NODE *node);
// 1 no clash, 0 a clash (error box 275 shown on dialog).
NB_USHORT vga_check_lu_xd_name_clash(const char *xd_name, const VGA_LU03 *this_lu, VGA_NODE *node,
                                     struct VGA_DIALOG_DESC *dialog);
NB_USHORT vga_check_lu_range_xd_clash(const char *base, NB_LONG first, NB_LONG last, VGA_NODE *node,
                                      struct VGA_DIALOG_DESC *dialog, NB_USHORT decimal);
// 1 when no TP definition and no local LU 6.2 of the node names the list.
NB_USHORT vga_access_list_unused(VGA_NODE *node, const VGA_ACCESS_LIST *list);

// The box the clash checks and the update end show; replaced in tests that
// have no dialogs.  Arguments as vga_display_error_dialog with an "es" name
// (message 275) or none (message 276).
typedef void (*VGA_STORE_BOX_PROC)(struct VGA_DIALOG_DESC *dialog, NB_USHORT message, const char *help_key,
                                   void (*ok_proc)(NB_ULONG), NB_ULONG value, const unsigned char *ebcdic_name);
extern VGA_STORE_BOX_PROC gvga_store_error_box;

#endif
