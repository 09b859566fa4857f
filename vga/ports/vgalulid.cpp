// The primary line dialog (vgalulid.h), on the definition dialog kit.
#include "vga/ports/vgalulid.h"

#include <Xm/TextF.h>

#include <cctype>
#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbdl.h"
#include "nof/vgavcbqc.h"
#include "platform/base/nba.h"
#include "vappn/ntlcomn.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vganodei.h"

namespace {
// NAP_DEFINE_PRIMARY_LINE by the fields the dialogs edit.
struct B {
  static constexpr std::size_t size = VGA_LULID_BLOCK_LEN;
  using line_name = VBytes<12, 14>;
  using def_data = VBytes<26, VGA_LULID_DEF_DATA_LEN>;
  using description = VBytes<26, 32>;
  using device = VBytes<74, 5>;
  using max_ifield = VU16<82>;
  using remote_address = VU8<84>;
  using local_address = VU8<85>;
  using dlc_type = VU8<86>;
  using line_flags = VU8<87>;
  using transmit_rate = VU16<88>;
};
using V = VGA_DEF_PRIMARY_LINE_LAYOUT;
using E = VGA_PRIMARY_LINE_ENTRY;
// B repeats the offsets of the shared layout for the fields edited here; these checks stop the
// build when the two disagree.
static_assert(B::size == V::size && B::line_name::off == V::line_name::off && B::def_data::off == V::def_data::off,
              "the define block");
// The stored entry carries the define block from its offset 10.
static_assert(B::max_ifield::off == E::max_ifield::off + 10 && B::transmit_rate::off == E::transmit_rate::off + 10 &&
                  B::device::off == E::device_name::off + 10 && B::line_flags::off == E::line_flags::off + 10,
              "the stored definition is the define data");
constexpr std::size_t kData = B::def_data::off;

// The copy in def_data lasts as long as the dialog and feeds its fields, while want is filled anew
// at each press and stays fixed while its verbs run. Edits made in the meantime therefore do not
// change what is sent.
struct VGA_LULID_DESC {
  VGA_DEF_DESC def;
  unsigned char def_data[VGA_LULID_DEF_DATA_LEN];  // the private copy (the advanced dialog edits it)
  alignas(8) unsigned char want[VGA_LULID_BLOCK_LEN];         // the define block the last OK or Apply checked
  NB_USHORT rename;                                // the checked name differs from the line's
  Widget apply_button, line_name, device, loc_address, rem_address, line_type, switched, non_switched, encoding, nrz,
      nrzi, description, advanced_button;
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_LULID_DESC, apply_button, "ApplyButton"),
    VGA_BIND(VGA_LULID_DESC, line_name, "Name"),
    VGA_BIND(VGA_LULID_DESC, device, "Device"),
    VGA_BIND(VGA_LULID_DESC, loc_address, "LocalAddress"),
    VGA_BIND(VGA_LULID_DESC, rem_address, "RemoteAddress"),
    VGA_BIND(VGA_LULID_DESC, line_type, "TypeMenu"),
    VGA_BIND(VGA_LULID_DESC, switched, "Switched"),
    VGA_BIND(VGA_LULID_DESC, non_switched, "NonSwitched"),
    VGA_BIND(VGA_LULID_DESC, encoding, "NRZMenu"),
    VGA_BIND(VGA_LULID_DESC, nrz, "NRZ"),
    VGA_BIND(VGA_LULID_DESC, nrzi, "NRZI"),
    VGA_BIND(VGA_LULID_DESC, description, "Desc"),
    VGA_BIND(VGA_LULID_DESC, advanced_button, "AdvancedButton"),
};

VGA_LULID_DESC *lulid(VGA_DEF_DESC *def) { return vga_def_cast<VGA_LULID_DESC>(def, VGA_UID_LULID); }

// Null while the dialog adds a new line or a copy, and also between the delete and the define of a
// rename. A non-null result means that the dialog changes this stored line.
VGA_PRIMARY_LINE *shown_line(VGA_LULID_DESC *desc) {
  return static_cast<VGA_PRIMARY_LINE *>(desc->def.common.parent_item);
}

// The node is looked up by its correlator at each use and no pointer is kept, as it may go away
// while a verb is outstanding. Callers must test for null.
VGA_NODE *node_of(VGA_LULID_DESC *desc) { return vga_kit_record<VGA_NODE>(desc->def.node_corr); }

void set_text(Widget w, const char *text) { XmTextFieldSetString(w, const_cast<char *>(text)); }

void focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}

// The focus goes to the field after the error box is put up, so that the user can correct the
// entry at once.
void error(VGA_LULID_DESC *desc, NB_USHORT message, const char *help_key, Widget field) {
  vga_display_error_dialog(&desc->def.common, message, help_key, nullptr, 0, "");
  focus(field);
}

void set_menu(Widget menu, Widget entry) { XtVaSetValues(menu, XmNmenuHistory, entry, nullptr); }

Widget menu_choice(Widget menu) {
  Widget chosen = nullptr;
  XtVaGetValues(menu, XmNmenuHistory, &chosen, nullptr);
  return chosen;
}

// Local text of a fixed-width blank-padded field, trailing blanks cut.
void fixed_text(char *out, const unsigned char *bytes, std::size_t width) {
  // The caller's buffer needs width + 1 bytes. Zero bytes within the width are turned into blanks
  // so that stripping removes them too: "mpq0" followed by a zero becomes "mpq0" and a blank, then
  // plain "mpq0".
  std::memcpy(out, bytes, width);
  out[width] = '\0';
  for (std::size_t i = 0; i < width; ++i) {
    if (out[i] == '\0') out[i] = ' ';
  }
  vga_strip_spaces(out);
}

void show_fields(VGA_LULID_DESC *desc, const VGA_PRIMARY_LINE *modified) {
  // Shifted back by 26 so that the accessors of B work with block offsets. Only offsets from 26 to
  // 89 may be read through it, which is why the name is taken from the line instead.
  const unsigned char *b = desc->def_data - kData;
  char text[40];
  // A copy comes here with null as well: it shows the source's settings but an empty name, because
  // the new line needs a name of its own.
  if (modified != nullptr) {
    fixed_text(text, reinterpret_cast<const unsigned char *>(modified->name), 14);
  } else {
    text[0] = '\0';
  }
  set_text(desc->line_name, text);
  fixed_text(text, B::device::ptr(b), B::device::width);
  set_text(desc->device, text);
  // Two hexadecimal digits, the form vga_lulid_address reads back: 193 is shown as c1 and 1 as 01.
  nb_sprintf(text, sizeof text, "%2.2x", B::local_address::get(b));
  set_text(desc->loc_address, text);
  nb_sprintf(text, sizeof text, "%2.2x", B::remote_address::get(b));
  set_text(desc->rem_address, text);
  const NB_UCHAR flags = B::line_flags::get(b);
  set_menu(desc->line_type, flags & VGA_LINE_SWITCHED ? desc->switched : desc->non_switched);
  set_menu(desc->encoding, flags & VGA_LINE_NRZI ? desc->nrzi : desc->nrz);
  // Only 31 of the 32 bytes are taken and the text is ended here, so a stored description without
  // a final zero cannot run on.
  std::memcpy(text, B::description::ptr(b), 31);
  text[31] = '\0';
  set_text(desc->description, text);
}

// Reads and checks the fields into desc->want; 0 after a refusal (box
// shown), 1 when checked.
int check_fields(VGA_LULID_DESC *desc, VGA_NODE *node) {
  VGA_PRIMARY_LINE *modified = shown_line(desc);
  unsigned char *w = desc->want;
  std::memset(w, 0, B::size);
  VU16<0>::set(w, NAP_DEFINE_PRIMARY_LINE);  // the opcode (the private block is not aligned as a verb)
  // The whole copy goes in first, bringing the advanced settings that have no field in this
  // dialog. The steps below then overwrite what the user can edit here.
  B::def_data::set(w, desc->def_data);
  // 2. The name: the first 14 characters, not another line's.
  char text[64];
  vga_kit_get_text(desc->line_name, text, 14, '\0');
  text[14] = '\0';
  if (text[0] == '\0') {
    error(desc, VMSG(575), "lulid", desc->line_name);
    return 0;
  }
  char name[14];
  // The tree is searched with the name padded to its full 14 bytes, so "AB" becomes AB and twelve
  // blanks.
  vga_kit_copy_text(name, 14, text, ' ');
  void *same = ntl_avl_find(&node->primary_line_tree, name);
  // Finding the line being changed is no clash, since its name may stay. For a new line or a copy
  // modified is null, so every match is refused, the name of the copied line included.
  if (same != nullptr && same != modified) {
    error(desc, VMSG(570), "lulid", desc->line_name);
    return 0;
  }
  B::line_name::set(w, name);
  // 3. The device: the first 5 characters.
  vga_kit_get_text(desc->device, text, 5, '\0');
  text[5] = '\0';
  if (text[0] == '\0') {
    error(desc, VMSG(574), "lulid", desc->device);
    return 0;
  }
  vga_kit_copy_text(reinterpret_cast<char *>(B::device::ptr(w)), 5, text, ' ');
  // 4, 5. The station addresses: two hexadecimal digits, 01 to FE.
  struct {
    Widget field;
    NB_USHORT empty, bad;
    std::size_t at;
  } const addresses[] = {{desc->loc_address, VMSG(576), VMSG(571), B::local_address::off},
                         {desc->rem_address, VMSG(577), VMSG(572), B::remote_address::off}};
  // The local address is checked before the remote one, and the first refusal ends the check, so
  // the user sees one message at a time.
  for (const auto &a : addresses) {
    // Up to 16 characters are read although two are expected, so that a longer entry is noticed:
    // "C1F" is refused for its length and not cut to C1.
    vga_kit_get_text(a.field, text, 16, '\0');
    text[16] = '\0';
    if (text[0] == '\0') {
      error(desc, a.empty, "lulid", a.field);
      return 0;
    }
    const NB_UCHAR value = vga_lulid_address(text);
    if (value == 0) {
      // The limits 1 and 254 are passed as inserts for the message, and they must agree with the
      // range in vga_lulid_address.
      vga_display_error_dialog(&desc->def.common, a.bad, "lulid", nullptr, 0, "b b", 1, 254);
      focus(a.field);
      return 0;
    }
    w[a.at] = value;
  }
  // 6. Line type and encoding.
  NB_UCHAR line_flags = B::line_flags::get(w);
  line_flags = menu_choice(desc->line_type) == desc->switched ? line_flags | VGA_LINE_SWITCHED
                                                                : line_flags & ~VGA_LINE_SWITCHED;
  line_flags = menu_choice(desc->encoding) == desc->nrzi ? line_flags | VGA_LINE_NRZI : line_flags & ~VGA_LINE_NRZI;
  B::line_flags::set(w, line_flags);
  // 7. The description.
  B::description::fill(w, 0);
  vga_kit_get_text(desc->description, reinterpret_cast<char *>(B::description::ptr(w)), 31, '\0');
  // The padded names are compared byte by byte, so a change of case alone counts as a rename and
  // leads to a delete and a new define.
  desc->rename = modified != nullptr && std::memcmp(modified->name, name, 14) != 0 ? 1 : 0;
  return 1;
}

// The next verb of the chain, from what the store holds now: the delete of
// a renamed line, else the define of the checked block.
NB_USHORT step(VGA_LULID_DESC *desc) {
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) {
    vga_kit_refused(&desc->def);
    return 1;
  }
  const NB_ULONG corr = vga_kit_corr(&desc->def);
  VGA_PRIMARY_LINE *old = shown_line(desc);
  // The delete goes out alone. Its callback clears both parent_item and rename, so the next call
  // of this function falls through to the define.
  if (old != nullptr && desc->rename) {
    return vga_kit_queued(&desc->def, vga_issue_del_primary_line(old, corr, vga_define_prim_line_cb));
  }
  unsigned char *block = vga_new_verb(NAP_DEFINE_PRIMARY_LINE, B::size);
  // A failed allocation is reported through the same path as a refused verb, with 0 as the result
  // of the sending.
  if (block == nullptr) return vga_kit_queued(&desc->def, 0);
  // The copy covers the header too, which is why check_fields stores the opcode at the start of
  // want; without it the new verb would lose its opcode.
  std::memcpy(block, desc->want, B::size);
  return vga_kit_queued(&desc->def, vga_send_verb(block, node->nof_target, corr, vga_define_prim_line_cb));
}

// Brings the dialog and the node window into line with the stored result. The first part matters
// only after Apply; the second also runs after OK. A null line makes it do nothing.
void defined(VGA_LULID_DESC *desc, VGA_NODE *node, VGA_PRIMARY_LINE *line) {
  if (desc->def.apply_flag && line != nullptr) {
    if (!desc->def.new_flag) {
      // After a rename the dialog has had no line since the delete. It is attached to the stored
      // one here, in both directions, so that the next press changes this line and closing clears
      // the right slot.
      desc->def.common.parent_item = line;
      line->gui_data.dialog = &desc->def.common;
      // The copy is reloaded from the store, so the dialog goes on from what was really defined,
      // and a second Apply without edits compares as unchanged.
      std::memcpy(desc->def_data, E::def_data::ptr(line->vcb), VGA_LULID_DEF_DATA_LEN);
      desc->rename = 0;
    } else {
      // After adding a line the other fields stay as they are and only the name is emptied, so a
      // series of similar lines can be entered quickly.
      set_text(desc->line_name, "");
      focus(desc->line_name);
    }
  }
  // The line can be defined while no node window is open; there is then no view to select it in.
  if (line != nullptr && node != nullptr && node->gui_data.node_window != nullptr) {
    vga_nodew_primary_line_select(line, 0, 0);
    vga_viewer_set_view(&line->viewer, &node->connectivity_viewer_root);
    vga_nodew_set_button_states(node->gui_data.node_window);
  }
}

// OK and Apply differ only in the third argument, 0 or 1. Both run the same checks and the same
// chain of verbs.
void ok_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_LULID, 0, vga_issue_def_prim_line); }
void apply_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_LULID, 1, vga_issue_def_prim_line); }
void adv_cb(Widget w, XtPointer, XtPointer) {
  VGA_LULID_DESC *desc = vga_widget_dialog<VGA_LULID_DESC>(w, VGA_UID_LULID);
  if (desc != nullptr) vga_display_lulia_adv(&desc->def.common);
}
}  // namespace

void vga_lulid_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }
void vga_lulid_apply(Widget w, XtPointer client_data, XtPointer call_data) { apply_cb(w, client_data, call_data); }
void vga_lulid_adv_cb(Widget w, XtPointer client_data, XtPointer call_data) { adv_cb(w, client_data, call_data); }

namespace {
const VGA_CALLBACK_ROW gvga_lulid_callbacks[] = {VGA_CB(vga_lulid_adv_cb), VGA_CB(vga_lulid_ok),
                                                 VGA_CB(vga_lulid_apply)};

// The record is null for a new line; otherwise request.copy decides between changing the line and
// copying it.
NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) {
  return vga_display_lulid_dialog(request.node, static_cast<VGA_PRIMARY_LINE *>(request.record), request.copy);
}
}  // namespace

// ---------------------------------------------------------------- values
void vga_lulid_new_def_data(unsigned char *def_data) {
  // A full block is built so that the fields can be set by block offset, and its part from offset
  // 26 is handed out. The caller's array must hold 64 bytes.
  unsigned char b[B::size] = {};
  std::memcpy(B::device::ptr(b), "mpq0 ", 5);
  B::max_ifield::set(b, 265);
  B::remote_address::set(b, 1);
  B::local_address::set(b, 1);
  B::dlc_type::set(b, VGA_EIA232D);
  // These flags add up to 0x4C, without the internal clock bit. The rate set below is thus only a
  // starting value for a user who turns internal clocking on.
  B::line_flags::set(b, VGA_LINE_NRZI | VGA_LINE_RTS_CONTROLLED | VGA_LINE_DTR);
  B::transmit_rate::set(b, 1200);
  std::memcpy(def_data, b + kData, VGA_LULID_DEF_DATA_LEN);
}

NB_UCHAR vga_lulid_address(const char *text) {
  // The length test refuses "1" and "001" alike, and the digit test makes sure that the arithmetic
  // below meets nothing but 0 to 9 and A to F.
  if (text == nullptr || std::strlen(text) != 2 || !vga_kit_hex_digits(text)) return 0;
  unsigned value = 0;
  for (const char *p = text; *p; ++p) {
    const int c = std::toupper(static_cast<unsigned char>(*p));
    // For "c1" the first step gives 12 and the second 12 * 16 + 1 = 193.
    value = value * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : c - 'A' + 10);
  }
  // Zero can stand for a bad entry because it is outside the range itself: "00" and "FF", which is
  // 255, both end up as 0.
  return value >= 1 && value <= 254 ? static_cast<NB_UCHAR>(value) : 0;
}

// Points into the descriptor, so it is valid only while the main dialog exists. The advanced
// dialog asks for it again on OK and does not keep it.
unsigned char *vga_lulid_def_data(VGA_DIALOG_DESC *main) {
  VGA_LULID_DESC *desc = vga_dialog_cast<VGA_LULID_DESC>(main, VGA_UID_LULID);
  return desc ? desc->def_data : nullptr;
}

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_lulid_dialog(VGA_NODE *node, VGA_PRIMARY_LINE *line, NB_USHORT copy) {
  if (node == nullptr) return 0;
  const bool modify = line != nullptr && !copy;
  // Each line has its own slot for the dialog that changes it, while new lines and copies share
  // one slot of the node. So different lines can be edited side by side, but a node has one dialog
  // for adding.
  VGA_DIALOG_DESC **slot = modify ? &line->gui_data.dialog : &node->gui_data.primary_line_dialog;
  VGA_DIALOG_DESC *parent = node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_LULID, parent, modify ? line : nullptr, copy, slot, node->corr, &found);
  if (def == nullptr) return 0;
  // A dialog that was already open is left as it is; filling it again would throw away what the
  // user has typed.
  if (found) return 1;
  VGA_LULID_DESC *desc = lulid(def);
  def->apply_button = desc->apply_button;
  desc->rename = 0;
  // A copy starts from the source's definition too. It differs from a change only in its title,
  // its empty name field and its missing parent item.
  if (line != nullptr) {
    std::memcpy(desc->def_data, E::def_data::ptr(line->vcb), VGA_LULID_DEF_DATA_LEN);
  } else {
    vga_lulid_new_def_data(desc->def_data);
  }
  const NB_USHORT title = modify ? VMSG(578) : VMSG(569);
  if (modify) {
    char name[15];
    fixed_text(name, reinterpret_cast<const unsigned char *>(line->name), 14);
    vga_kit_title(&def->common, title, "s", name);
  } else {
    vga_kit_title(&def->common, title, "");
  }
  show_fields(desc, modify ? line : nullptr);
  vga_kit_show(def, vga_lulid_ok, desc->line_name);
  return 1;
}

NB_USHORT vga_get_widgets_lulid_conf(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_LULI_DIALOG);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  vga_check_apply_widget(dialog->main_widget, "lulid");
  return 1;
}

NB_USHORT vga_lulid_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_LULID_DESC *desc = vga_dialog_cast<VGA_LULID_DESC>(dialog, VGA_UID_LULID);
  if (desc == nullptr) return 1;
  // When the kit says no, the dialog stays and its slot must still point to it, so the slot is
  // cleared only below this test.
  if (!vga_kit_may_close(&desc->def, forced)) return 0;
  // The slot is chosen by the same rule as on opening: the line's when a line is shown, else the
  // node's. A slot left set would point to a dialog that has gone.
  if (VGA_PRIMARY_LINE *line = shown_line(desc)) {
    vga_kit_clear_slot(&line->gui_data.dialog, dialog);
  } else if (VGA_NODE *node = node_of(desc)) {
    vga_kit_clear_slot(&node->gui_data.primary_line_dialog, dialog);
  }
  return 1;
}

NB_USHORT vga_issue_def_prim_line(VGA_DEF_DESC *def, NB_USHORT) {
  VGA_LULID_DESC *desc = lulid(def);
  if (desc == nullptr) return 1;
  // No chain means a fresh press. With a chain already running the checks are skipped and the next
  // verb is sent from the block checked earlier.
  if (def->chain == nullptr) {
    // OK or Apply: the fields are checked once, and only this block is sent.
    // A rename deletes the line with its primary LU 0s, which are not
    // defined again (the dialog's help says so).
    VGA_NODE *node = node_of(desc);
    if (node == nullptr) return 1;
    // A refusal has already been shown to the user, so it counts as handled and returns 1; 0 is
    // kept for a failure to start or queue.
    if (check_fields(desc, node) != 1) return 1;
    VGA_PRIMARY_LINE *old = shown_line(desc);
    // The define data does not contain the name, so rename has to be tested as well. New lines and
    // copies have no old line and are sent even when nothing was edited.
    if (old != nullptr && !desc->rename &&
        std::memcmp(B::def_data::ptr(desc->want), E::def_data::ptr(old->vcb), VGA_LULID_DEF_DATA_LEN) == 0) {
      vga_kit_unchanged(def);
      return 1;
    }
    if (vga_kit_start(def, 0) == 0) return 0;
  }
  return step(desc);
}

// Handles the answers to both verbs. A rename passes through twice, first with the delete, which
// starts the define, and then with the define, which ends the work. The dialog may be gone by
// either time, so desc can be null.
void vga_define_prim_line_cb(VGA_WORK *work) {
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;  // an answer of no chain of ours
  const VERB_CONTROL_BLOCK *head = vga_vcb(work->vcb);
  VGA_LULID_DESC *desc = a.desc ? lulid(a.desc) : nullptr;
  if (!a.ok) {
    // This one return code of the define gets the dialog's own message, and the chain is ended
    // here. Other failures, those of the delete among them, take the kit's common path.
    if (desc != nullptr && head->opcode == NAP_DEFINE_PRIMARY_LINE && head->secondary_rc == 0x35FF0000) {
      vga_display_error_dialog(&desc->def.common, VMSG(573), "lulid", nullptr, 0, "");
      desc->def.cancel_waiting = 0;
      vga_kit_end(a.chain);
      return;
    }
    vga_kit_chain_failed(a, work);
    return;
  }
  if (head->opcode == NAP_DELETE_PRIMARY_LINE) {
    // The store is updated even when the dialog has gone, because the node has deleted the line in
    // either case. It comes before step, which must find the old line out of the way.
    if (a.node) vga_process_del_primary_line(work, a.node);
    vga_kit_deleted_old(a);
    if (desc == nullptr) {
      vga_kit_end(a.chain);  // the dialog has gone: nothing more is sent
      return;
    }
    desc->def.common.parent_item = nullptr;  // now the dialog defines the line under its new name
    desc->rename = 0;
    // The old line is already deleted at this point, so a define that cannot be queued is treated
    // as fatal and not as a simple refusal.
    if (!step(desc)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  if (head->opcode != NAP_DEFINE_PRIMARY_LINE) {
    v0_assert(__FILE__, __LINE__, "FALSE");
    vga_kit_end(a.chain);
    return;
  }
  // Stays null when the node has gone, a case that defined accepts.
  VGA_PRIMARY_LINE *line = nullptr;
  if (a.node) vga_process_def_primary_line(work, a.node, &line);
  // The store has been updated by now, so the dialog is refreshed from the new entry before the
  // kit is told that the step is done.
  if (desc != nullptr) defined(desc, a.node, line);
  vga_kit_step_done(a);
}

void vga_install_lulid_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_LULID_DESC>(VGA_UID_LULID, vga_get_widgets_lulid_conf,
                                                        vga_lulid_close_proc, gvga_lulid_callbacks));
  vga_set_open_proc(VGA_NODEW_OPEN_LULID, open_request);
}
