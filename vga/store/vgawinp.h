// The window procedures that the store and the verb layer call.
//
// The store and the verb layer change records; the windows show them.  Calls
// from below up to the windows go through this one table, which the windows
// fill at start-up (vga_install_window_procs, vga/windows): a null entry
// does nothing, so the store and the verb layer link and run without any
// window source (as their tests do).  Nothing below the windows includes a
// window header, casts to a window descriptor or looks up a widget name.
#ifndef VGAWINP_H
#define VGAWINP_H

#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_NODE;
struct VGA_PORT;
struct VGA_LS;
struct VGA_LOCAL_PU;
struct VGA_DOWN_LU;
struct VGA_LU62;
struct VGA_MODE;
struct VGA_USTAD_LIST;

struct VGA_WINDOW_PROCS {
  // A node joined the domain: every open Windows menu gets its entry.
  void (*node_joined)(VGA_NODE *node);
  // A node is leaving the domain: every open Windows menu loses its entry.
  void (*node_leaving)(VGA_NODE *node);
  // A node's state or role changed: its domain window line and node window.
  void (*update_node_viewer)(VGA_NODE *node);
  // A line of the node window changed: redraw it (and the lines it governs).
  void (*update_port_viewer)(VGA_PORT *port, NB_USHORT with_ls);
  void (*update_ls_viewer)(VGA_LS *ls);
  void (*update_local_pu_viewer)(VGA_LOCAL_PU *pu);
  void (*update_deplu_viewer)(void *lu);  // a VGA_LU03 or a dependent VGA_LU62
  void (*update_down_lu_viewer)(VGA_DOWN_LU *lu);
  void (*update_lu62_viewer)(VGA_LU62 *lu);
  void (*update_mode_viewer)(VGA_MODE *mode);
  // The node window's toolbar and menus follow its selection again.
  void (*node_window_buttons)(VGA_NODE *node);
  // The node window's message bar shows a catalog message (0 clears it).
  void (*node_window_message)(VGA_NODE *node, NB_USHORT message);
  // The domain window's toolbar and menus follow its selection again.
  void (*system_window_buttons)();
  // The open user status dialog's list of status lines, or null.
  VGA_USTAD_LIST *(*ustad_list)(VGA_DIALOG_DESC *status_dialog);
  // The domain's build is done: the windows become live.
  void (*system_built)();
  // The tracing dialog's TN server switch: sensitive or not, and switched off.
  void (*tracing_tn_server)(VGA_NODE *node, NB_USHORT sensitive, NB_USHORT switch_off);
};

extern VGA_WINDOW_PROCS gvga_window_procs;

// The calls, each doing nothing while its entry is null.
#define VGA_WINDOW_CALL(entry, ...) \
  do {                              \
    if (gvga_window_procs.entry) gvga_window_procs.entry(__VA_ARGS__); \
  } while (0)

inline VGA_USTAD_LIST *vga_window_ustad_list(VGA_DIALOG_DESC *status_dialog) {
  return gvga_window_procs.ustad_list ? gvga_window_procs.ustad_list(status_dialog) : nullptr;
}

#endif
