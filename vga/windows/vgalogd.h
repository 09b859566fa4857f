// The logging dialog ("logd"): where the domain's problem and audit logs go
// (central logging on the central logger's node, or local logging on every
// node) and how detailed they are.  One for the program, from the Logging
// entry of the domain window and of the node window.  It sends the set
// central logging (0xF021) and set global log type (0xF024) verbs to the
// central logger; a logger that has moved (0x0200/0x552C) is asked for again
// and the settings go to the new one.
#ifndef VGALOGD_H
#define VGALOGD_H

#include <X11/Intrinsic.h>

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;
struct VGA_WORK;

// The registry's id of the dialog.
#define VGA_UID_LOG_DIALOG VGA_UID_LOGD

// What the dialog's toggles said when OK or Apply was pressed: what is sent,
// also again to a logger that moved meanwhile.
struct VGA_LOGD_VALUES {
  NB_UCHAR central;             // 1 central logging, 0 local logging
  NB_UCHAR audit;               // 1 audit logging on
  NB_UCHAR exception;           // 1 exception logging on
  NB_UCHAR audit_succinct;      // 1 succinct audit records, 0 verbose
  NB_UCHAR exception_succinct;  // 1 succinct exception records, 0 verbose
};

// Set central logging (16 bytes, zeroed by the caller): opcode, byte 12.
void vga_logd_build_central_logging(unsigned char *block, NB_UCHAR central);
// Set global log type (20 bytes, zeroed by the caller): opcode, bytes 12 to 15.
void vga_logd_build_global_log_type(unsigned char *block, const VGA_LOGD_VALUES &values);

// Opens the logging dialog under the parent, or raises the open one.  1, or
// 0 when it could not be made.
NB_USHORT vga_display_log_dialog(VGA_DIALOG_DESC *parent);
// The registry row's procedures.
NB_USHORT vga_get_widgets_log(VGA_DIALOG_DESC *desc);
NB_USHORT vga_logd_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// The callbacks of gvga_logd_callbacks, and OK.
void vga_logd_ok(Widget, XtPointer, XtPointer);
void vga_logd_apply(Widget, XtPointer, XtPointer);
void vga_logd_toggle_logger(Widget, XtPointer, XtPointer);
void vga_logd_toggle_type(Widget, XtPointer, XtPointer);
// OK and Apply: the toggles are read once and the verbs queued.  1 when
// handled (queued or refused with its box), 0 when memory ran out or the
// queue refused a verb.
NB_USHORT vga_issue_log_verbs(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
// The completion of the set verbs and of the central logger query.
void vga_define_log_cb(VGA_WORK *work);
// The dialog's row: at start-up.
void vga_install_log_dialog();

#endif
