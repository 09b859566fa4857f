// The port family road: the one define-and-answer road every port family
// dialog (channel, IP, X.25, LAN, SDLC) runs on the port framework
// (vgaptdlg.h) and the kit's define cycle, held once.  A family describes
// what differs in a VGA_PORTK_FAMILY row (its checks and block building,
// its data after the framework's steps, its advanced dialog, its DSPU
// template and connection network steps, its add slots) and its own source
// keeps only those procedures, its fields and its defaults.
//
// The road of an OK or Apply:
//
//   a port that became active since the dialog was filled (405), an open
//   advanced dialog stores its fields first (a refusal stops), the family's
//   fields read once (when it reads them apart from its checks), the
//   family's checks building the DEFINE_PORT block, the chain started, the
//   framework's steps before the port's define, the family's data into the
//   block, the port's define queued.
//
// Each completion applies its verb to the store; the framework's verbs start
// the sequence again from the store (vga_portk_step_again); after the port's
// define come (by family) its DSPU template and its connection network, then
// the dialog's finish.
//
// Also here: the small widget helpers every port dialog uses and the pieces
// of filling a port dialog that the families share.
#ifndef VGAPORTK_H
#define VGAPORTK_H

#include <X11/Intrinsic.h>

#include <cstddef>
#include <type_traits>

#include "platform/base/nbtypes.h"
#include "vga/frame/vgafrm.h"
#include "vga/frame/vgakit.h"
#include "vga/ports/vgaptdlg.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"

// ---------------------------------------------------------------- widget helpers
// A text field's text (nothing without the field).
void vga_portk_set_text(Widget w, const char *text);
// The keyboard focus to a field (nothing without it).
void vga_portk_focus(Widget w);
// Manages or unmanages a widget (nothing without it).
void vga_portk_manage(Widget w, bool on);
// A field's label and its field, with the row that holds them (the label's
// parent): a row not shown takes no room.
void vga_portk_manage_row(Widget label, Widget field, bool on);
// The length of the node's name (at most its 8 bytes, up to a NUL).
std::size_t vga_portk_node_name_length(const VGA_NODE *node);

// ---------------------------------------------------------------- filling a port dialog
// The card row a port dialog opens on: the row of the port's DLC when it has
// one, else card_index; with check_row, a changed port's DLC row must be
// card_index (reported when not).  Its row in *card_row; the card, or null
// beyond the table (reported).
const V0_CARD_TYPE *vga_portk_card(const VGA_PORT *port, NB_USHORT copy, NB_ULONG card_index, NB_USHORT check_row,
                                   NB_ULONG *card_row);
// Raises the dialog a slot holds (the port's for a change, else add_slot), or
// opens one for the node on the card row: its descriptor's framework part
// with the Apply button, the card row, no DLC and no kept values.  Null when
// no dialog could be made; *found 1 when an open one was raised (nothing more
// is to be filled).
VGA_PTDLG_DESC *vga_portk_open(NB_USHORT dialog_id, VGA_NODE *node, VGA_PORT *port, NB_USHORT copy,
                               VGA_DIALOG_DESC **add_slot, NB_ULONG card_row, NB_USHORT *found);
// A changed port's name, DLC, adapter number and port number into the
// dialog.
void vga_portk_show_port(VGA_PTDLG_DESC *pt, VGA_PORT *port);
// The card's name (its set 6 catalog text) as the adapter number's label.
void vga_portk_card_label(VGA_PTDLG_DESC *pt, const V0_CARD_TYPE *card);
// The title: message new_title with the node's name for a new (or copied)
// port, modify_title with the port's and the node's names for a change.
void vga_portk_title(VGA_PTDLG_DESC *pt, VGA_NODE *node, VGA_PORT *port, bool modify, NB_USHORT new_title,
                     NB_USHORT modify_title);
// The description of the define data into its field.
void vga_portk_show_description(VGA_PTDLG_DESC *pt);
// The end of filling: the active flag kept, the editable form shown with the
// focus on the name (the activation toggle for an active port), for an
// active port its information box (active_message, help key "smconn"), and
// the tabbing order.
void vga_portk_show(VGA_PTDLG_DESC *pt, bool active, XtCallbackProc ok_proc, NB_USHORT active_message);

// ---------------------------------------------------------------- the family row
// What a family's checks give.
enum VGA_PORTK_RESULT {
  VGA_PORTK_PREPARED,  // the block is built: the sequence goes on
  VGA_PORTK_REFUSED,   // refused (its box shown; the block freed)
  VGA_PORTK_ASKED,     // a question is asked (the block freed): its answer presses again
  VGA_PORTK_NO_MEMORY  // the block could not be made
};

// What a family does with the DSPU template after the port's define.
enum VGA_PORTK_TEMPLATES {
  VGA_PORTK_NO_TEMPLATE,       // the port names none: a template's answer is not of the sequence
  VGA_PORTK_TEMPLATE_KEPT,     // never defined again; an answer goes on as after the port
  VGA_PORTK_TEMPLATE_DEFINED   // defined after the port when its copy changed and has ranges
};

struct VGA_PORTK_FAMILY {
  NB_USHORT dialog_id;            // the family dialog's registry row
  VGA_COMPLETION_PROC completion; // the completion of every verb of the sequence
  // The slot of the open advanced dialog and its check (stores its fields
  // and closes: 1, or 0 refused).
  VGA_DIALOG_DESC **(*advanced_slot)(VGA_DEF_DESC *port_dialog);
  NB_USHORT (*validate_advanced)(VGA_DIALOG_DESC *advanced);
  // Optional: the family's fields read once at a press, before the checks;
  // 1, or 0 refused (its box shown).
  NB_USHORT (*read_fields)(VGA_PTDLG_DESC *pt);
  // The family's checks in their order, building step->block (step->press:
  // at an OK or Apply, when fields may be read; ask_flags: the still-ask
  // flags of the press, 0 on a re-entry).  A result but PREPARED leaves no
  // block.
  VGA_PORTK_RESULT (*prepare)(VGA_PTDLG_DESC *pt, VGA_PTDLG_STEP *step, NB_USHORT ask_flags);
  // The family's data into the block once the framework's steps are done,
  // just before the port's define is queued.
  void (*fill_block)(VGA_PTDLG_DESC *pt, unsigned char *block);
  // Optional: after an Apply's finish, the family's copies from the port the
  // store holds now (port null when it has gone).
  void (*refresh)(VGA_PTDLG_DESC *pt, VGA_PORT *port);
  VGA_PORTK_TEMPLATES templates;
  // Optional: a family with a connection network gives the name the checks
  // kept (17 bytes, EBCDIC) or null when the port is in none; without it
  // the sequence has no network steps.
  const unsigned char *(*network)(VGA_PTDLG_DESC *pt);
  // Optional: a failed verb the family answers itself (1), before the
  // framework's failure box.
  NB_USHORT (*failed)(const VGA_KIT_ANSWER &a, VGA_WORK *work);
  // The close procedure's part: clears the node's add slots that hold the
  // dialog; with clear_add_slot_always also for a dialog that changes a
  // port, else only for one that adds.
  void (*clear_add_slots)(VGA_PTDLG_DESC *pt, VGA_NODE *node, VGA_DIALOG_DESC *dialog);
  NB_USHORT clear_add_slot_always;
  // Optional: the family's own part of closing, before the adapter field is
  // emptied and the template copy deleted.
  void (*closing)(VGA_PTDLG_DESC *pt, VGA_DIALOG_DESC *dialog);
};

// The family's descriptor of a port dialog's framework part (the family's
// descriptor begins with it), checked against the family's registry row (an
// instance of another row is reported and gives null).
template <class DESC>
DESC *vga_portk_desc(VGA_PTDLG_DESC *pt, NB_USHORT dialog_id) {
  static_assert(std::is_standard_layout<DESC>::value, "descriptors are plain records");
  static_assert(offsetof(DESC, pt) == 0, "a port dialog's descriptor begins with the framework's part");
  if (pt == nullptr) return nullptr;
  if (pt->def.common.dialog_id != dialog_id) {
    V0_ASSERT(pt->def.common.dialog_id == dialog_id);
    return nullptr;
  }
  return reinterpret_cast<DESC *>(pt);
}

// ---------------------------------------------------------------- the road
// OK and Apply (the family's issue procedure): 1 when handled, 0 when memory
// ran out or the queue refused a verb.  A running chain re-enters the
// sequence from the store instead.
NB_USHORT vga_portk_issue(const VGA_PORTK_FAMILY &family, VGA_DEF_DESC *def, NB_USHORT ask_flags);
// The sequence from what the store holds now (a completion's re-entry):
// checks again without reading a field; a refusal ends the chain.
NB_USHORT vga_portk_step_again(const VGA_PORTK_FAMILY &family, VGA_PTDLG_DESC *pt);
// The completion of every verb of the sequence (the family's completion).
void vga_portk_answer(const VGA_PORTK_FAMILY &family, VGA_WORK *work);
// The port defined now, by the name the checks kept; null when it has gone.
VGA_PORT *vga_portk_defined_port(VGA_PTDLG_DESC *pt, VGA_NODE *node);
// The family's close procedure.
NB_USHORT vga_portk_close(const VGA_PORTK_FAMILY &family, VGA_DIALOG_DESC *dialog, NB_USHORT forced);
// The framework's part of getting a port dialog's widgets (the thirteen
// common ones, then the family's bindings): 1, or 0 when one is missing.
NB_USHORT vga_portk_get_widgets(VGA_PTDLG_DESC *pt, VGA_DIALOG_DESC *dialog, const char *uid_name,
                                const VGA_WIDGET_BINDING *rows, std::size_t count);
template <std::size_t N>
NB_USHORT vga_portk_get_widgets(VGA_PTDLG_DESC *pt, VGA_DIALOG_DESC *dialog, const char *uid_name,
                                const VGA_WIDGET_BINDING (&rows)[N]) {
  return vga_portk_get_widgets(pt, dialog, uid_name, rows, N);
}

// The stored port's data that follows its fixed part into the dialog's
// copies: emptied, then the first part (port data) and the second (link
// data) when the port holds them whole.
void vga_portk_copy_stored(const VGA_PORT *port, unsigned char *first, std::size_t first_length,
                           unsigned char *second, std::size_t second_length);
// A built block given up: freed, and VGA_PORTK_REFUSED.
VGA_PORTK_RESULT vga_portk_drop_block(VGA_PTDLG_STEP *step);
// The block of the family's checks: size bytes of NAP_DEFINE_PORT.  0 when
// memory ran out.
NB_USHORT vga_portk_new_block(VGA_PTDLG_STEP *step, std::size_t size);
// The define data into the block at offset 20; a port that moves to another
// DLC is marked for deletion.
void vga_portk_copy_define_data(VGA_PTDLG_DESC *pt, VGA_PTDLG_STEP *step);
// A LEN node's port offers no implicit CP-CP sessions (offset 692).
void vga_portk_len_node(const VGA_NODE *node, unsigned char *block);
// The checks of a family that adds none of its own (channel, X.25), in
// their order: the node, the adapter and its DLC, the block of size bytes
// with the define data, the common fields, a LEN node's CP-CP sessions.
VGA_PORTK_RESULT vga_portk_prepare_common(VGA_PTDLG_DESC *pt, VGA_PTDLG_STEP *step, std::size_t size);

// The open request of a port family (the node window's open table): its
// display procedure with the request's node, port, copy flag and card row.
template <NB_USHORT (*DISPLAY)(VGA_NODE *, VGA_PORT *, NB_USHORT, NB_ULONG)>
NB_USHORT vga_portk_open_request(const VGA_NODEW_OPEN_REQUEST &request) {
  return DISPLAY(request.node, static_cast<VGA_PORT *>(request.record), request.copy, request.arg);
}

#endif
