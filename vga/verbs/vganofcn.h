// The verb layer's connection, file, indication-sink and processing-mode
// verbs, and the node states with starting and stopping nodes.
#ifndef VGANOFCN_H
#define VGANOFCN_H

#include "vga/store/vgads.h"
#include "vga/frame/vgafrm.h"

// Issuers: 1 when queued, 0 when memory ran out or the queue refused the verb
// (nothing is left allocated; the caller sets exit code 1).
NB_USHORT vga_issue_connect_node(VGA_NODE *node, VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_open_system_config_file(VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_open_net_file(VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_open_tp_load_info(VGA_NODE *node, VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_register_sink(NB_ULONG target, NB_ULONG correlator, NB_USHORT indication_opcode,
                                  VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_set_proc_mode(NB_ULONG target, NB_ULONG correlator, NB_UCHAR mode,
                                  VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_disconnect_node(NB_ULONG target, NB_ULONG correlator, VGA_COMPLETION_PROC completion);
NB_USHORT vga_issue_close_file(NB_ULONG target, NB_ULONG correlator, VGA_COMPLETION_PROC completion);

// Result procedures: 1 on success, 0 otherwise (see each for what is set).
NB_USHORT vga_process_connect_node(VGA_NODE *node, void *vcb);
NB_USHORT vga_process_open_config_file(void *vcb);
NB_USHORT vga_process_open_net_file(void *vcb);
NB_USHORT vga_process_open_tp_load_info(VGA_NODE *node, void *vcb);
NB_USHORT vga_process_register_sink(void *vcb);
NB_USHORT vga_process_set_proc_mode(void *vcb);
void vga_process_disconnect_node(VGA_WORK *work);
void vga_process_close_file(VGA_WORK *work);
// A completion that does nothing.
void vga_no_action_callback(VGA_WORK *work);

// Node states.
NB_USHORT vga_issue_query_node(VGA_NODE *node, VGA_COMPLETION_PROC completion);
NB_USHORT vga_process_query_node(VGA_NODE *node, void *vcb);
NB_USHORT vga_issue_init_node(VGA_NODE *node, VGA_COMPLETION_PROC completion, NB_ULONG correlator);
void vga_nodew_start_node(VGA_NODE *node);
void vga_nodew_start_node_cb(VGA_WORK *work);
NB_USHORT vga_process_init_node(VGA_NODE *node, void *vcb);
struct VGA_DIALOG_DESC;
void vga_stop_node(VGA_NODE *node, VGA_DIALOG_DESC *parent);
void vga_stop_node_confirm_cb(VGA_DIALOG_DESC *box, NB_ULONG node_handle, NB_USHORT answer);
NB_USHORT vga_issue_stop_node(VGA_NODE *node, VGA_COMPLETION_PROC completion);
void vga_process_stop_node(VGA_WORK *work);

extern NB_USHORT gvga_read_only;

// ---------------------------------------------------------------- shut-down
// Starts the orderly shut-down chain (vgashut.cpp); 1 when it runs (or ran
// already), 0 when nothing was left to close.
NB_USHORT vga_start_shutdown();
// The completion of each closing step of the chain.
void vga_process_shutdown(VGA_WORK *work);

#endif
