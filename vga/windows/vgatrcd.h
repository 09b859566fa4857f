// The tracing dialog ("trcd"): the tracing of one node, from the domain
// window and the node window, one per node.  Line tracing per kind of data
// link control, the node's internal trace areas and message truncation,
// client/server tracing, back-level client/server tracing, TN server tracing
// and (in releases that offer it) TN3270 SLP tracing.  OK or Apply sends
// only the set verbs whose setting differs from the node's; the line traces
// are always removed and rebuilt.
#ifndef VGATRCD_H
#define VGATRCD_H

#include <X11/Intrinsic.h>

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;
struct VGA_NODE;
struct VGA_WORK;

// The registry's id of the dialog.
#define VGA_UID_TRACE_DIALOG VGA_UID_TRCD

// The line-trace toggles, by kind of data link control (the order of the
// node's tracing counters).
#define VGA_TRCD_LINE_KINDS 8

// What the toggles and the truncation field said when OK or Apply was
// pressed: what this OK or Apply sends, also in the line traces rebuilt
// after the removal is answered.
struct VGA_TRCD_VALUES {
  NB_UCHAR line[VGA_TRCD_LINE_KINDS];  // token ring, Ethernet, SDLC, FDDI, frame relay, X.25, channel, IP
  NB_UCHAR appc, ms, lua, nof, internal, sdlc_level_2;
  NB_UCHAR gsna, device, mistra_appc;
  NB_UCHAR client_server, back_client_server, tn_server, tn3270_slp;
  NB_ULONG truncation;  // 0: no truncation
};

// The trace flags the toggles give, from the node's: the areas' bits set or
// cleared, every other bit as the node has it.
NB_ULONG vga_trcd_trace_flags(NB_ULONG node_flags, const VGA_TRCD_VALUES &values);
// The second trace flags word (0 unless the release offers its areas).
NB_ULONG vga_trcd_trace_flags2(const VGA_TRCD_VALUES &values);

// The blocks (zeroed by the caller at the verb's size): opcode and fields.
void vga_trcd_build_trace_type(unsigned char *block, NB_ULONG flags, NB_ULONG truncation, NB_ULONG flags2);  // 32
void vga_trcd_build_cs_trace(unsigned char *block, NB_USHORT on);                                          // 156
void vga_trcd_build_back_cs_trace(unsigned char *block, NB_USHORT on);                                     // 24
void vga_trcd_build_tns_trace(unsigned char *block, NB_USHORT on);                                         // 20
void vga_trcd_build_tn3270_slp_trace(unsigned char *block, NB_USHORT on);                                  // 20
void vga_trcd_build_add_dlc_trace(unsigned char *block, const char *dlc_name8);                            // 28
void vga_trcd_build_remove_dlc_trace_all(unsigned char *block);                                            // 28

// Opens the node's tracing dialog under the parent, or raises the open one.
// 1, or 0 when it could not be made.
NB_USHORT vga_display_trc_dialog(VGA_NODE *node, VGA_DIALOG_DESC *parent);
// The toggles as the node's trace state says (nothing without an open dialog).
void vga_set_tracing_button_states(VGA_NODE *node);
// The node started (sensitive 1) or stopped (sensitive 0, switched off):
// the TN server toggle of its open tracing dialog follows.
void vga_trcd_tn_server_state(VGA_NODE *node, NB_USHORT sensitive, NB_USHORT switch_off);
// The registry row's procedures.
NB_USHORT vga_get_widgets_trc(VGA_DIALOG_DESC *desc);
NB_USHORT vga_trcd_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// The callbacks of gvga_trcd_callbacks.
void vga_trcd_all_on(Widget, XtPointer, XtPointer);
void vga_trcd_all_off(Widget, XtPointer, XtPointer);
void vga_trcd_ok(Widget, XtPointer, XtPointer);
void vga_trcd_apply(Widget, XtPointer, XtPointer);
void vga_trcd_toggle_trunc(Widget, XtPointer, XtPointer);
// OK and Apply: the fields are checked once and the verbs queued.  1 when
// handled (queued or refused with its box), 0 when memory ran out or the
// queue refused a verb.
NB_USHORT vga_issue_trc_verbs(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
// The completion of every trace verb.
void vga_define_trc_cb(VGA_WORK *work);
// The dialog's row and open request: at start-up.
void vga_install_trc_dialog();

#endif
