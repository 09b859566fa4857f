// The remote node dialog ("remnd"): defines, changes or copies a remote node
// of a node, as a directory entry of the remote node's control point and a
// directory entry of the control point's own LU.  A change of a remote node
// the node holds deletes its CP entry first.  The two directory-entry verbs
// are also sent for the partner LU dialog and the link station framework.
#ifndef VGAREMND_H
#define VGAREMND_H

#include <cstddef>

#include "platform/base/nbtypes.h"
#include "vga/frame/vgafrm.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;
struct VGA_NODE;
struct VGA_REM_SYS;
typedef struct _WidgetRec *Widget;

// The registry's id of the dialog.
#define VGA_UID_REMOTE_NODE_DIALOG VGA_UID_REMND

// What the dialog's checks found in its fields: what OK or Apply sends.
struct VGA_REMND_VALUES {
  unsigned char name[17];  // the CP's fully qualified name, EBCDIC, blank padded
  char description[32];    // at most 31 characters and a NUL, zero padded
};

// ---------------------------------------------------------------- blocks
// NAP_DEFINE_DIRECTORY_ENTRY (108 bytes, zeroed by the caller) of a remote
// node's CP: type 244; on a network node or branch network node the node's
// own CP is its parent (type 246), on other nodes it has none (type 244).
void vga_remnd_build_cp_entry(unsigned char *block, NB_UCHAR node_type, const unsigned char *own_cp_name,
                              const unsigned char *name, const char *description);
// The same of the CP's own LU: type 243 under the CP, with the parent type
// given (the type of the CP's entry).
void vga_remnd_build_cp_lu_entry(unsigned char *block, const unsigned char *name, NB_USHORT parent_type,
                                 const char *description);

// Queues the CP entry of the name (17 EBCDIC bytes) on the node's target.
// 1 when queued, 0 when it was not (the block is freed; the caller sets exit
// code 1).
NB_USHORT vga_issue_def_dir_cp_name(VGA_NODE *node, const unsigned char *name, const char *description,
                                    NB_ULONG correlator, VGA_COMPLETION_PROC completion);
// The same, the name built from a network-ID field and a name field; 0 also
// when the two do not make a fully qualified name.
NB_USHORT vga_issue_def_dir_cp(VGA_NODE *node, Widget net_name, Widget name, const char *description,
                               NB_ULONG correlator, VGA_COMPLETION_PROC completion);
// Queues the CP's LU entry.  Results as above.
NB_USHORT vga_issue_def_dir_cp_lu(VGA_NODE *node, const unsigned char *cp_name, NB_USHORT parent_type,
                                  const char *description, NB_ULONG correlator, VGA_COMPLETION_PROC completion);
// A catalog message as a directory entry's description: its first 31 bytes
// of whole characters.
void vga_remnd_description_of(NB_USHORT message, char *out32);

// ---------------------------------------------------------------- the dialog
// Opens or raises the dialog: with a remote system and copy 0 it changes it,
// with copy 1 it starts a new one from it, without one it adds a remote node
// (the fully qualified CP name given as its default, or none).  1, or 0 when
// the dialog could not be made.
NB_USHORT vga_display_rem_node_dialog(VGA_NODE *node, VGA_REM_SYS *sys, const unsigned char *default_name,
                                      NB_USHORT copy);
// The registry row's procedures.
NB_USHORT vga_get_widgets_rem_node_conf(VGA_DIALOG_DESC *desc);
NB_USHORT vga_remnd_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// OK and Apply: check the fields and start the define.  1 when handled, 0
// when memory ran out or the queue refused a verb.
NB_USHORT vga_remnd_start_define(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
// The completion of the dialog's verbs.
void vga_define_remote_node_cb(VGA_WORK *work);
// The dialog's row, callbacks and open request: at start-up.
void vga_install_rem_node_dialog();

#endif
