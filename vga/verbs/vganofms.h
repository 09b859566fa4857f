// Management verbs of the node window: starting and stopping DLCs, ports,
// link stations and internal PUs, deactivating sessions, activating a
// downstream LU by defining it again, and defining the node's defaults.
//
// Issuers return 1 when the verb was queued and 0 otherwise (nothing is left
// allocated; the caller sets exit code 1).  Commands that cannot queue their
// verb set exit code 1 themselves.
#ifndef VGANOFMS_H
#define VGANOFMS_H

#include "vga/store/vgads.h"
#include "vga/frame/vgafrm.h"

struct VGA_DIALOG_DESC;

// ---------------------------------------------------------------- DLCs, ports, link stations
NB_USHORT vga_issue_start_dlc(VGA_DLC *dlc, VGA_COMPLETION_PROC completion, NB_ULONG correlator);
NB_USHORT vga_issue_stop_dlc(VGA_DLC *dlc, VGA_COMPLETION_PROC completion, NB_ULONG correlator);
NB_USHORT vga_issue_start_port(VGA_PORT *port, VGA_COMPLETION_PROC completion, NB_ULONG correlator);
NB_USHORT vga_issue_stop_port(VGA_PORT *port, VGA_COMPLETION_PROC completion, NB_ULONG correlator);
NB_USHORT vga_issue_start_ls(VGA_LS *ls, VGA_COMPLETION_PROC completion, NB_ULONG correlator,
                             NB_USHORT enable_only);
NB_USHORT vga_issue_stop_ls(VGA_LS *ls, VGA_COMPLETION_PROC completion, NB_ULONG correlator, NB_USHORT disable);

// Commands of the node window (and of the start and stop link station dialogs).
void vga_nodew_init_start_port(VGA_PORT *port);
void vga_nodew_init_start_ls(VGA_LS *ls, NB_USHORT enable_only);
// The start and stop commands on a link station: each starts, enables,
// stops or disables it, asks a confirmation or says why it cannot, and
// gives 1; 0 when the choice is the administrator's (the caller opens the
// start or stop link station dialog).
enum : NB_USHORT { VGA_LS_COMMAND_DONE = 1, VGA_LS_COMMAND_ASK = 0 };
NB_USHORT vga_nodew_start_ls(VGA_LS *ls);
void vga_nodew_stop_port(VGA_PORT *port);
NB_USHORT vga_nodew_stop_ls(VGA_LS *ls);

// Completions and the answers to the confirmations.
void vga_nodew_start_port_cb(VGA_WORK *work);
void vga_nodew_start_ls_cb(VGA_WORK *work);
void vga_nodew_stop_port_cb(VGA_WORK *work);
void vga_nodew_stop_ls_cb(VGA_WORK *work);
void vga_stop_port_confirm_cb(VGA_DIALOG_DESC *box, NB_ULONG port_handle, NB_USHORT answer);
void vga_disable_ls_confirm_cb(VGA_DIALOG_DESC *box, NB_ULONG ls_handle, NB_USHORT answer);

// Result procedures: 1 when the resource reached the state asked for.
NB_USHORT vga_process_start_dlc(VGA_DLC *dlc, void *vcb);
NB_USHORT vga_process_stop_dlc(VGA_DLC *dlc, void *vcb);
NB_USHORT vga_process_start_port(VGA_PORT *port, void *vcb);
NB_USHORT vga_process_start_ls(VGA_LS *ls, void *vcb);
// Stops the DLC when none of its ports is active any more (unless the DLC is
// kept running), with the given completion and correlator.
void vga_check_stop_dlc(VGA_DLC *dlc, VGA_COMPLETION_PROC completion, NB_ULONG correlator);

// The answer to a chain's step whose resource is gone: an init node still
// sets the node's state, a start or stop DLC the DLC's (found by its target
// and the name in the block).
void vga_mgmt_answer_without_resource(VGA_WORK *work);

// ---------------------------------------------------------------- internal PUs
void vga_nodew_start_pu(VGA_LOCAL_PU *pu);
NB_USHORT vga_issue_start_internal_pu(VGA_LOCAL_PU *pu, VGA_COMPLETION_PROC completion, NB_ULONG correlator);
void vga_nodew_start_pu_cb(VGA_WORK *work);
NB_USHORT vga_process_start_internal_pu(VGA_LOCAL_PU *pu, void *vcb);
void vga_nodew_stop_pu(VGA_LOCAL_PU *pu);
void vga_stop_pu_confirm_cb(VGA_DIALOG_DESC *box, NB_ULONG pu_handle, NB_USHORT answer);
NB_USHORT vga_issue_stop_internal_pu(VGA_LOCAL_PU *pu, VGA_COMPLETION_PROC completion, NB_ULONG correlator);
void vga_nodew_stop_pu_cb(VGA_WORK *work);

// ---------------------------------------------------------------- sessions
void vga_nodew_deact_lu_lu_mode_sessions(VGA_MODE *mode);
void vga_deact_lu_lu_mode_confirm_cb(VGA_DIALOG_DESC *box, NB_ULONG mode_handle, NB_USHORT answer);
void vga_nodew_deact_all_lu_sessions(VGA_LU62 *lu);
void vga_deact_all_lu_sessions_confirm_cb(VGA_DIALOG_DESC *box, NB_ULONG lu_handle, NB_USHORT answer);
NB_USHORT vga_issue_deactivate_session(VGA_MODE *mode, VGA_COMPLETION_PROC completion);
void vga_nodew_deact_session_cb(VGA_WORK *work);
void vga_nodew_activate_session_cb(VGA_WORK *work);

// ---------------------------------------------------------------- downstream LUs, node defaults
NB_USHORT vga_issue_define_downstream_lu(VGA_DOWN_LU *lu);
void vga_define_downstream_lu_cb(VGA_WORK *work);
NB_USHORT vga_issue_def_defaults(const unsigned char *defaults, VGA_NODE *node, VGA_COMPLETION_PROC completion);

#endif
