// The port advanced framework: what the advanced sub-dialogs of the port
// dialogs share (LAN "ladvp", SDLC "sadvp", QLLC "qadvp", IP "iadvp"; the
// channel one has no template list).  An advanced dialog is a modal child of
// its port dialog; it edits copies of the port dialog's data and writes them
// back only when its own OK has passed every check.  It sends no verb.
//
// The framework owns the beginning of their descriptors (VGA_PTADV_DESC):
// the dialog's own copy of the port's DSPU template with its list of LU
// ranges (viewer item type 35), the list's widgets and colours, and the list
// commands Add, Modify, Copy and Delete with the question asked first when
// another port of the node names the same template.  A range is edited in
// the DSPU template LU range dialog (vgadslup.h), which changes only this
// copy; the family's validation copies it back into the port dialog
// (vga_ptadv_replace_dslu_tree), so a Cancel of the advanced dialog leaves
// the port's template as it was.
#ifndef VGAPTADV_H
#define VGAPTADV_H

#include <X11/Intrinsic.h>

#include "platform/base/nbtypes.h"
#include "vga/frame/vgakit.h"
#include "vga/store/vgads.h"

struct VGA_PTDLG_DESC;

// The widgets of the template list, "*" + uid name + role, and its colours.
struct VGA_PTADV_COMMON {
  Widget dslu_templates;  // "DrawArea": the list
  Widget h_scroll;        // "HScrollBar"
  Widget v_scroll;        // "VScrollBar"
  Widget button_delete;   // "DeleteButton"
  Widget button_modify;   // "ModifyButton"
  Widget button_copy;     // "CopyButton"
  Widget window_form;     // "WindowForm": shows the list's focus in swapped colours
  Widget window_frame;    // "WindowFrame"
  Widget dspu_frame;      // "DSPUFrame": the whole template part
  Pixel background;       // the list's colours, read from the window frame when filled
  Pixel foreground;
};

// The prefix of every port advanced dialog's descriptor; the family's copy
// of the port dialog's data and its widgets follow.
struct VGA_PTADV_DESC {
  VGA_DEF_DESC def;                  // common.parent: the port dialog
  VGA_DSPU_TEMPLATE dspu_template;   // the dialog's own copy, with its list
  NB_USHORT templates_changed;       // the copy was changed in this dialog
  VGA_PTADV_COMMON ptadv_common;
  VGA_DIALOG_DESC *dslup_dialog;     // the add or copy range dialog of this copy, or none
  NB_USHORT walk_yes_to_all;         // the delete walk's answer "yes to all"
};

// Whether a dialog id is one of the advanced port dialogs with a template
// list (ladvp, sadvp, qadvp, iadvp).
bool vga_ptadv_has_list(NB_USHORT dialog_id);
// The advanced descriptor of a dialog header (checked by its id), or null.
VGA_PTADV_DESC *vga_ptadv_of(VGA_DIALOG_DESC *dialog);
// The port dialog the advanced dialog belongs to (every port dialog's
// descriptor begins with VGA_PTDLG_DESC), and its node; null when gone.
VGA_PTDLG_DESC *vga_ptadv_port_dialog(VGA_PTADV_DESC *desc);
VGA_NODE *vga_ptadv_node(VGA_PTADV_DESC *desc);

// Binds the nine widgets of the list ("*" + uid name + role) and makes the
// descriptor the user data of "AddButton", "DeleteButton", "ModifyButton",
// "CopyButton", "DrawArea", "ButtonsForm", "WindowForm" and "DSPULabel"; the
// window frame takes the program's colours.  1, or 0 when a widget is
// missing (reported).  The get-widgets procedure of each family calls it.
NB_USHORT vga_ptadv_build_desc(VGA_PTADV_DESC *desc, const char *uid_name);
// Fills the list when the dialog opens: with the node offering DSPU
// templates, the copy is built from the port dialog's copy with its list,
// the list shown and its buttons set, the template frame managed; else an
// empty copy and the frame unmanaged.  templates_changed starts clear.
void vga_ptadv_fill_list(VGA_PTADV_DESC *desc);
// After the family's OK passed every check: when the copy was changed, the
// port dialog's template copy is rebuilt from it (name included, without a
// list) and the port dialog's templates_changed is set, so that the
// template is defined again after the port.
void vga_ptadv_replace_dslu_tree(VGA_PTDLG_DESC *port_dialog, VGA_PTADV_DESC *desc);
// The close procedure's part: the range dialogs closed, the copy and its
// list freed.
void vga_ptadv_close(VGA_PTADV_DESC *desc);
// Whether the template the port dialog's port names is also named by another
// port of the node (changes to the list then change theirs too).
NB_USHORT vga_ptadv_template_shared(VGA_PTADV_DESC *desc);

// ---------------------------------------------------------------- the port advanced dialogs' fields
// A number into a text field (nothing without the field).
void vga_ptadv_set_number(Widget w, NB_ULONG n);
// An option menu's chosen button (none without the menu); a button made its
// choice (nothing without either).
Widget vga_ptadv_menu_choice(Widget option_menu);
void vga_ptadv_show_choice(Widget option_menu, Widget button);
// Whether the port dialog's node is a branch network node (node type 10).
bool vga_ptadv_branch_node(VGA_PTDLG_DESC *port_dialog);
// The implicit link type row (its label, option menu, uplink and downlink
// buttons): shown only on a branch network node (the row takes no room
// otherwise), with the choice of the define data's byte (0 downlink, 1
// uplink, another value reported); with manage_buttons both buttons are
// managed first.
void vga_ptadv_show_implicit_link(VGA_PTDLG_DESC *port_dialog, Widget label, Widget menu, Widget up, Widget down,
                                  NB_UCHAR type, NB_USHORT manage_buttons);
// The row's choice into the define data's byte on a branch network node
// (neither button chosen is reported and leaves the byte); elsewhere the
// byte is left, or with zero_elsewhere set to 0.
void vga_ptadv_read_implicit_link(VGA_PTDLG_DESC *port_dialog, Widget menu, Widget up, Widget down,
                                  unsigned char *type, NB_USHORT zero_elsewhere);
// One numeric field checked from lo to hi (empty: the box of an empty
// field, range: of one out of range; key the help key of both): 1 with its
// value, 0 after its box.
bool vga_ptadv_field(VGA_DIALOG_DESC *dialog, Widget w, NB_ULONG lo, NB_ULONG hi, NB_USHORT empty,
                     NB_USHORT range, const char *key, NB_ULONG *value);

// The list's button states from its selection: none selected, Modify, Copy
// and Delete off; one, all on; several, only Delete.
void vga_dslu_template_set_button_states(VGA_DIALOG_DESC *dialog);
// The list line of a range: message 1000 (one LU) or 999 (a range) with the
// host LU name; its length.
int vga_create_dslu_template_viewer_text(void *range, char *text);
int vga_choose_dslu_template_viewer_icon(void *range);
void vga_dslu_template_arm_cb(void *range, void *call_data);
void vga_dslu_template_act_cb(void *range, void *call_data);

// The row of item type 35 and the ladvp, sadvp and qadvp rows' list
// procedures: at start-up (vga_install_ports).
void vga_install_ptadv();

#endif
