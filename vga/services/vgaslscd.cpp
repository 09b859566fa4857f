// The session security dialog (vgaslscd.h), on the definition dialog kit.
#include "vga/services/vgaslscd.h"

#include <Xm/List.h>
#include <Xm/SelectioB.h>
#include <Xm/TextF.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

#include "nof/vganap.h"
#include "nof/vgavcbds.h"
#include "nof/vgavcbqs.h"
#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/services/vgaslscw.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vgapopup.h"

namespace {
// A title or hint message of the catalog (its arguments are no help key).
constexpr NB_USHORT kit_message(int number) { return static_cast<NB_USHORT>(VMSG(number)); }
using V = VGA_DEF_LU_LU_PASSWORD_LAYOUT;
using E = VGA_LU_LU_PASSWORD_ENTRY;
// The dialog copies the stored entry with memcpy by this length, in both directions of a change,
// so a layout of another size must stop the build rather than cut the entry or read past it.
static_assert(VGA_SLSCD_ENTRY_LEN == E::size && VGA_SLSCD_ENTRY_LEN == VGA_SLSEC_ENTRY::size,
              "the private copy is the stored entry");
// Byte n of the entry goes to byte n + 19 of the verb: 27 + 19 = 46 and 74 + 19 = 93, 48 bytes on
// both sides. The define copies them as one block, which holds only while both the distance and
// the width match.
static_assert(V::part_46::off - E::def_data::off == 19 && V::part_46::width == E::def_data::width,
              "the define carries the entry's 27 to 74 at 46 to 93");
static_assert(V::part_102::off == 102 && E::password::off == 75, "the password at 102, stored at 75");

constexpr int kLuLen = 8;
// A network ID of up to 8 characters, the dot and a name of up to 8: 8 + 1 + 8 = 17.
constexpr int kPartnerLen = 17;
constexpr int kNodeNameLen = 128;
// Sixteen digits and the NUL, 17 bytes in all. It is both what a new entry's password field shows
// and what is read when that field is left alone.
constexpr char kZeros[] = "0000000000000000";

struct VGA_SLSCD_DESC {
  VGA_DEF_DESC def;  // first: its first field is the password filter's armed flag
  Widget local_lu_button, local_lu, fqplu_name, fqplu_net_name, fqplu_button, password, apply_button;
  NB_ULONG local_lu62;                        // the handle of the entry's local LU 6.2, 0 for a new one
  // Kept apart from the entry because a change deletes the entry before the define is built, and
  // the define still needs its old bytes.
  unsigned char slsec_def[VGA_SLSCD_ENTRY_LEN];  // the private copy (holds the stored password)
  NB_USHORT stored;                           // slsec_def holds an entry (change or copy)
  // Filled when the checks pass and held while the delete is under way, since the define is built
  // only after its answer. It may contain a typed password, so each path that ends the change
  // wipes it.
  VGA_SLSCD_VALUES want;                      // what the last OK or Apply checked
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_SLSCD_DESC, local_lu_button, "LocalLUButton"),
    VGA_BIND(VGA_SLSCD_DESC, local_lu, "LocalLU"),
    VGA_BIND(VGA_SLSCD_DESC, fqplu_name, "PLUName"),
    VGA_BIND(VGA_SLSCD_DESC, fqplu_net_name, "PLUNetName"),
    VGA_BIND(VGA_SLSCD_DESC, fqplu_button, "PLUButton"),
    VGA_BIND(VGA_SLSCD_DESC, password, "Password"),
    VGA_BIND(VGA_SLSCD_DESC, apply_button, "ApplyButton"),
};

VGA_SLSCD_DESC *slscd(VGA_DEF_DESC *def) { return vga_def_cast<VGA_SLSCD_DESC>(def, VGA_UID_SLSCD); }
VGA_SLSCD_DESC *of_widget(Widget w) { return vga_widget_dialog<VGA_SLSCD_DESC>(w, VGA_UID_SLSCD); }
// The entry being changed, or null when the dialog adds one. The same field steers the chain:
// while it is set the next verb is a delete, and once it is null the next is the define.
VGA_SLSEC_DEF *shown_entry(VGA_SLSCD_DESC *desc) { return static_cast<VGA_SLSEC_DEF *>(desc->def.common.parent_item); }
// The node is looked up again at each use from its correlator, not held as a pointer, so callers
// must be ready for null when it has gone.
VGA_NODE *node_of(VGA_SLSCD_DESC *desc) { return vga_kit_record<VGA_NODE>(desc->def.node_corr); }

void focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}

void error(VGA_SLSCD_DESC *desc, NB_USHORT message, Widget field) {
  vga_display_error_dialog(&desc->def.common, message, "slscd", nullptr, 0, "");
  focus(field);
}

// Wiped rather than just reset, because the values include password bytes.
void forget_checked(VGA_SLSCD_DESC *desc) { vga_kit_wipe(&desc->want, sizeof desc->want); }

// Local text of EBCDIC bytes, trailing blanks removed.
void local_text(char *out, const unsigned char *ebc, std::size_t n) {
  // The caller's buffer needs n + 1 bytes. The terminator goes in before the blanks are stripped,
  // as the strip works on a C string.
  std::memcpy(out, ebc, n);
  out[n] = '\0';
  nba_ebcdic_to_local(out, n);
  vga_strip_spaces(out);
}

// The password field: the placeholder of a stored password, or the
// sixteen zeros of a new entry.
void show_password(VGA_SLSCD_DESC *desc) {
  desc->def.password_ready = 0;  // the filter lets the dialog's own text through
  // Both texts count as untouched until the user types, so the field alone can't tell them apart.
  // The stored flag does, and must be set before this call.
  vga_set_password_field(desc->password, desc->stored ? vga_msg(VMSG(1165)) : kZeros);
}

// The partner fields from a fully qualified EBCDIC name.
void show_partner(VGA_SLSCD_DESC *desc, const unsigned char *fq17) {
  char text[kPartnerLen + 1];
  local_text(text, fq17, kPartnerLen);
  // The text is cut in place at its first dot: NETA.LU1 gives NETA and LU1. A name with no dot
  // goes whole into the name field and the network field is emptied, so nothing of an earlier
  // partner stays.
  char *dot = std::strchr(text, '.');
  if (dot != nullptr) {
    *dot = '\0';
    XmTextFieldSetString(desc->fqplu_net_name, text);
    XmTextFieldSetString(desc->fqplu_name, dot + 1);
  } else {
    XmTextFieldSetString(desc->fqplu_net_name, const_cast<char *>(""));
    XmTextFieldSetString(desc->fqplu_name, text);
  }
}

// The tree is searched by the 8-byte EBCDIC name, so the key must be blank padded and already
// converted.
VGA_LU62 *lu_named(VGA_NODE *node, const unsigned char *ebc8) {
  return static_cast<VGA_LU62 *>(ntl_avl_find(&node->lu62_tree, ebc8));
}

// Reads and checks the fields into want; a refusal shows its box and gives false.
bool check_fields(VGA_SLSCD_DESC *desc, VGA_NODE *node) {
  // The fields are gathered in a local copy, so a refusal part way leaves the dialog's checked
  // values as they were.
  VGA_SLSCD_VALUES v{};
  char text[kLuLen + 1];
  vga_kit_get_text(desc->local_lu, text, kLuLen, '\0');
  // A full 8-character name leaves no room for a terminator within the length asked for, so it is
  // set here.
  text[kLuLen] = '\0';
  vga_strip_spaces(text);
  if (text[0] == '\0') {
    error(desc, VMSG(1161), desc->local_lu);
    return false;
  }
  // Padded before the conversion so that the blanks become EBCDIC blanks as well: LU1 turns into
  // LU1 and five blanks, then into the 8 bytes the tree is searched by.
  vga_kit_copy_text(reinterpret_cast<char *>(v.lu_name), kLuLen, text, ' ');
  nba_local_to_ebcdic(v.lu_name, kLuLen);
  // By its LU name only: an alias names no local LU here.
  if (lu_named(node, v.lu_name) == nullptr) {
    vga_display_error_dialog(&desc->def.common, VMSG(1158), "slscd", nullptr, 0, "es", kLuLen, v.lu_name);
    focus(desc->local_lu);
    return false;
  }
  // The names are checked before the password is read, so the refusals up to here have no secret
  // to wipe.
  if (!vga_build_fq_name(desc->fqplu_net_name, desc->fqplu_name, v.partner)) {
    error(desc, VMSG(1164), desc->fqplu_name);
    return false;
  }
  if (desc->stored && vga_password_field_untouched(desc->password)) {
    v.stored_password = 1;  // the placeholder: the stored bytes go back as they are
  } else {
    char typed[64];
    if (vga_password_field_untouched(desc->password)) {
      // The copy includes the NUL. These zeros then take the same path as typed ones and are
      // refused below, so a new entry can't be made until a password is typed.
      std::memcpy(typed, kZeros, sizeof kZeros);  // a new entry's default, left as it was
    } else {
      vga_get_password_field(desc->password, typed, sizeof typed);
    }
    // An empty field has to be caught here: the reader would accept no digits at all and give
    // eight zero bytes, which would show the message for a zero password instead.
    if (typed[0] == '\0') {
      vga_kit_wipe(typed, sizeof typed);
      error(desc, VMSG(1160), desc->password);
      return false;
    }
    const NB_USHORT read = vga_slscd_read_password(typed, v.password);
    // The typed digits are wiped as soon as they are converted, before either refusal can return.
    vga_kit_wipe(typed, sizeof typed);
    bool zero = true;
    for (unsigned char b : v.password) zero = zero && b == 0;
    // Tested before the zero check, because the reader also clears its output on a bad digit. In
    // the other order a mistyped password would be reported as a zero one.
    if (!read) {
      vga_kit_wipe(&v, sizeof v);
      error(desc, VMSG(1160), desc->password);
      return false;
    }
    if (zero) {
      vga_kit_wipe(&v, sizeof v);
      error(desc, VMSG(1159), desc->password);
      return false;
    }
  }
  // Reached only when each field has passed. The local copy is wiped afterwards, as it would
  // otherwise leave the password on the stack.
  desc->want = v;
  vga_kit_wipe(&v, sizeof v);
  return true;
}

// The next verb of the chain: the delete of the entry shown, then the define.
NB_USHORT step(VGA_SLSCD_DESC *desc) {
  // Runs once or twice for a change: first from OK or Apply, then again from the completion of a
  // delete. A new or copied entry has nothing to delete and goes straight to the define. The node
  // is looked up each time since it may go between the two.
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) {
    forget_checked(desc);
    vga_kit_refused(&desc->def);
    return 1;
  }
  const NB_ULONG corr = vga_kit_corr(&desc->def);
  // Only the delete is sent now. Its completion sets the shown entry to null and calls this
  // function again, which then falls through to the define.
  if (VGA_SLSEC_DEF *old = shown_entry(desc)) {
    return vga_kit_queued(&desc->def, vga_issue_del_lu_lu_password(old, corr, vga_define_slsec_cb));
  }
  if (lu_named(node, desc->want.lu_name) == nullptr) {
    // The local LU went while the delete ran.
    vga_display_error_dialog(&desc->def.common, VMSG(1158), "slscd", nullptr, 0, "es", kLuLen, desc->want.lu_name);
    forget_checked(desc);
    vga_kit_refused(&desc->def);
    return 1;
  }
  unsigned char *block = vga_new_verb(NAP_DEFINE_LU_LU_PASSWORD, V::size);
  // No block means no memory. The kit is told with a 0, the same way as when a verb could not be
  // queued.
  if (block == nullptr) {
    forget_checked(desc);
    return vga_kit_queued(&desc->def, 0);
  }
  // The private copy is passed only when it holds an entry. For a new one null leaves the carried
  // bytes zero.
  vga_slscd_build_define(block, desc->stored ? desc->slsec_def : nullptr, desc->want);
  forget_checked(desc);  // the block carries it now; the queue wipes it when it is freed
  return vga_kit_queued(&desc->def, vga_send_verb(block, node->nof_target, corr, vga_define_slsec_cb));
}

// Brings the dialog into line with the entry just defined. After OK the fields are left alone and
// the entry is just selected; after Apply the dialog stays in use and must be ready for the next
// change.
void defined(VGA_SLSCD_DESC *desc, VGA_SLSEC_DEF *entry) {
  if (entry == nullptr) return;
  if (desc->def.apply_flag) {
    // A dialog that adds is made ready for another partner: the local LU and the network ID stay,
    // the partner name is emptied. The bytes of a copied entry are wiped and stored is cleared
    // first, so the password field goes back to the zeros.
    if (desc->def.new_flag) {
      XmTextFieldSetString(desc->fqplu_name, const_cast<char *>(""));
      desc->stored = 0;
      vga_kit_wipe(desc->slsec_def, sizeof desc->slsec_def);
      show_password(desc);
      focus(desc->fqplu_name);
    } else {
      // The define made a new entry in place of the deleted one. The dialog and the entry are tied
      // to each other again, so the next Apply deletes this entry and opening it raises this
      // dialog.
      desc->def.common.parent_item = entry;
      entry->gui_data.dialog = &desc->def.common;
      // The copy is taken afresh, so that a placeholder left alone at the next Apply sends the
      // password just defined and not the one before it.
      std::memcpy(desc->slsec_def, entry->vcb, sizeof desc->slsec_def);
      desc->stored = 1;
      desc->local_lu62 = entry->parent ? entry->parent->corr : 0;
      show_password(desc);
    }
  }
  vga_sl_security_select(entry);
}

void ok_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_SLSCD, 0, vga_issue_def_lu_lu_password); }
void apply_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_SLSCD, 1, vga_issue_def_lu_lu_password); }

// ---------------------------------------------------------------- pick lists
std::string chosen_text(XtPointer call_data) {
  // Gives an empty string when the callback carries no value or it can't be read as text. Motif
  // allocates the text, so it is copied out and freed with XtFree.
  auto *cbs = static_cast<XmSelectionBoxCallbackStruct *>(call_data);
  std::string out;
  char *text = nullptr;
  if (cbs && cbs->value && XmStringGetLtoR(cbs->value, const_cast<char *>(XmFONTLIST_DEFAULT_TAG), &text) && text) {
    out = text;
    XtFree(text);
  }
  return out;
}

void add_line(Widget list, const char *text) {
  XmString item = XmStringCreateLocalized(const_cast<char *>(text));
  // Position 0 adds at the end, which keeps the order of the tree walk. The list makes its own
  // copy of the item, so the string is freed at once.
  XmListAddItemUnselected(list, item, 0);
  XmStringFree(item);
}

void show_pick(Widget list) {
  // The first line is selected without calling the selection callbacks (False), so opening the
  // list does not count as a choice.
  XmListSelectPos(list, 1, False);
  // The list sits in a scrolled window inside the box, so the box to bring up is its grandparent.
  XtManageChild(XtParent(list) ? XtParent(XtParent(list)) : list);
}

void local_lu_chosen(Widget, XtPointer client_data, XtPointer call_data) {
  // The client data is the dialog's handle, not its address. The dialog may have closed while the
  // pick list was up; the lookup then gives null and the choice is dropped.
  VGA_DIALOG_DESC *d = vga_handle_dialog(static_cast<NB_ULONG>(reinterpret_cast<uintptr_t>(client_data)));
  VGA_SLSCD_DESC *desc = d ? vga_dialog_cast<VGA_SLSCD_DESC>(d, VGA_UID_SLSCD) : nullptr;
  if (desc == nullptr) return;
  std::string text = chosen_text(call_data);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  XmTextFieldSetString(desc->local_lu, const_cast<char *>(text.c_str()));
}

void partner_chosen(Widget, XtPointer client_data, XtPointer call_data) {
  VGA_DIALOG_DESC *d = vga_handle_dialog(static_cast<NB_ULONG>(reinterpret_cast<uintptr_t>(client_data)));
  VGA_SLSCD_DESC *desc = d ? vga_dialog_cast<VGA_SLSCD_DESC>(d, VGA_UID_SLSCD) : nullptr;
  if (desc == nullptr) return;
  std::string text = chosen_text(call_data);
  unsigned char fq[kPartnerLen];
  // The chosen line is blank padded to 17 characters, cut if longer, and turned back into EBCDIC,
  // because the function that splits a name over the two fields takes it in that form.
  std::memset(fq, ' ', sizeof fq);
  std::memcpy(fq, text.data(), std::min(text.size(), sizeof fq));
  nba_local_to_ebcdic(fq, sizeof fq);
  show_partner(desc, fq);
}

// The node's name cut to 17 characters, for the boxes of the pick lists.
constexpr int kShortNodeName = 17;
}  // namespace

void vga_slscd_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }
void vga_slscd_apply(Widget w, XtPointer client_data, XtPointer call_data) { apply_cb(w, client_data, call_data); }

void vga_slscd_local_lu_select(Widget w, XtPointer, XtPointer) {
  VGA_SLSCD_DESC *desc = of_widget(w);
  VGA_NODE *node = desc ? node_of(desc) : nullptr;
  if (node == nullptr) return;
  // Checked before the popup is made, so a node without local LUs gets a message instead of an
  // empty list.
  if (AVL_FIRST(node->lu62_tree) == nullptr) {
    vga_display_error_dialog(&desc->def.common, VMSG(1162), "slscd", nullptr, 0, "cs", kShortNodeName, node->name);
    return;
  }
  XtPointer handle = reinterpret_cast<XtPointer>(static_cast<uintptr_t>(desc->def.common.handle));
  Widget list = vga_get_popup_list(w, local_lu_chosen, handle, 0);
  if (list == nullptr) return;
  for (auto *lu = static_cast<VGA_LU62 *>(AVL_FIRST(node->lu62_tree)); lu;
       lu = static_cast<VGA_LU62 *>(ntl_avl_next(&lu->leaf))) {
    char text[kLuLen + 1];
    local_text(text, VGA_LU62_ENTRY::name::ptr(lu->vcb), kLuLen);
    add_line(list, text);
  }
  show_pick(list);
}

void vga_slscd_plu_select(Widget w, XtPointer, XtPointer) {
  VGA_SLSCD_DESC *desc = of_widget(w);
  VGA_NODE *node = desc ? node_of(desc) : nullptr;
  if (node == nullptr) return;
  // The network's own partners first, then each remote system's.
  VGA_REM_SYS *systems[1] = {node->network_fake_rem_sys};
  std::size_t count = 0;
  Widget list = nullptr;
  // Adds one system's partners. The popup is made at the first partner found, so when no system
  // has any, no empty list is created and the message below is shown.
  auto offer = [&](VGA_REM_SYS *sys) {
    if (sys == nullptr) return;
    for (auto *p = static_cast<VGA_REM_PLU *>(AVL_FIRST(sys->remote_plu_tree)); p;
         p = static_cast<VGA_REM_PLU *>(ntl_avl_next(&p->leaf))) {
      if (list == nullptr) {
        XtPointer handle = reinterpret_cast<XtPointer>(static_cast<uintptr_t>(desc->def.common.handle));
        list = vga_get_popup_list(w, partner_chosen, handle, 0);
        if (list == nullptr) return;
      }
      char text[kPartnerLen + 1];
      local_text(text, p->name, kPartnerLen);
      add_line(list, text);
      ++count;
    }
  };
  offer(systems[0]);
  for (auto *sys = static_cast<VGA_REM_SYS *>(AVL_FIRST(node->rem_sys_tree)); sys;
       sys = static_cast<VGA_REM_SYS *>(ntl_avl_next(&sys->leaf))) {
    // The network's own system was offered first; should the tree hold it too, it is skipped here
    // so that its partners are not listed twice.
    if (sys != systems[0]) offer(sys);
  }
  if (count == 0 || list == nullptr) {
    vga_display_error_dialog(&desc->def.common, VMSG(1163), "rctxd", nullptr, 0, "cs", kShortNodeName, node->name);
    return;
  }
  show_pick(list);
}

namespace {
const VGA_CALLBACK_ROW gvga_slscd_callbacks[] = {VGA_CB(vga_slscd_ok), VGA_CB(vga_slscd_apply),
                                                 VGA_CB(vga_slscd_local_lu_select), VGA_CB(vga_slscd_plu_select)};
}  // namespace

// ---------------------------------------------------------------- blocks
NB_USHORT vga_slscd_read_password(const char *digits, unsigned char out[8]) {
  // Cleared first, so digits not typed count as zero on the right: 12 gives the byte 12 and seven
  // zero bytes. An empty string is accepted and gives eight zeros, which callers must refuse
  // themselves.
  std::memset(out, 0, 8);
  const std::size_t n = std::strlen(digits);
  for (std::size_t i = 0; i < n && i < 16; ++i) {
    const int c = std::toupper(static_cast<unsigned char>(digits[i]));
    int v = 0;
    if (c >= '0' && c <= '9') {
      v = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      v = c - 'A' + 10;
    } else {
      // A bad digit late in the string must not leave the earlier bytes behind, so the output is
      // cleared again before the refusal.
      std::memset(out, 0, 8);
      return 0;
    }
    // Pairs make bytes; an odd last digit is read alone.
    const bool last_alone = (i == n - 1) && (i % 2 == 0);
    // With ABC the C is digit 2 of 3, even and last, so the bytes are AB 0C and not AB C0.
    if (last_alone) {
      out[i / 2] = static_cast<unsigned char>(v);
    } else if (i % 2 == 0) {
      // The first digit of a pair is the high half and the second is added below it: A gives A0,
      // then B makes it AB. The high half must be written first, as it replaces the byte.
      out[i / 2] = static_cast<unsigned char>(v << 4);
    } else {
      out[i / 2] = static_cast<unsigned char>(out[i / 2] | v);
    }
  }
  return 1;
}

void vga_slscd_build_define(unsigned char *block, const unsigned char *entry, const VGA_SLSCD_VALUES &values) {
  vga_vcb(block)->opcode = NAP_DEFINE_LU_LU_PASSWORD;
  V::lu_name::set(block, values.lu_name);
  V::plu_name::set(block, values.partner);
  // With no entry these fields are not touched and keep the zeros of the caller's block.
  if (entry != nullptr) {
    // What the dialog does not edit travels back as stored.
    V::byte_45::set(block, E::lu_lu_flags::get(entry));
    V::part_46::set(block, E::def_data::ptr(entry));
  }
  // The stored password needs both the flag and an entry to take it from; otherwise the bytes in
  // values are sent.
  if (values.stored_password && entry != nullptr) {
    V::part_102::set(block, E::password::ptr(entry));
  } else {
    V::part_102::set(block, values.password);
  }
}

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_sl_security_dialog(VGA_NODE *node, VGA_SLSEC_DEF *entry, NB_USHORT copy) {
  if (node == nullptr) return 0;
  const bool change = entry != nullptr && !copy;
  // A change is registered with its entry, so each entry can have its own dialog. New and copied
  // entries share the node's one slot, so a second request to add finds the dialog already open.
  VGA_DIALOG_DESC **slot = change ? &entry->gui_data.dialog : &node->gui_data.slsec_dialog;
  // The security window is preferred as parent, then the node's window, then the main dialog,
  // whichever is open first in that order.
  VGA_DIALOG_DESC *parent = node->gui_data.slsec_window ? node->gui_data.slsec_window
                            : node->gui_data.node_window ? node->gui_data.node_window
                                                         : gvga_main_dialog;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_SLSCD, parent, change ? entry : nullptr, copy, slot, node->corr, &found);
  if (def == nullptr) return 0;
  // The dialog was already up. Returning before the fields are filled keeps what the user has
  // typed so far.
  if (found) return 1;
  VGA_SLSCD_DESC *desc = slscd(def);
  def->apply_button = desc->apply_button;
  forget_checked(desc);
  // Set for a copy as well as a change: a copied entry starts with the placeholder, and if that is
  // left alone the new entry gets the same password bytes.
  desc->stored = entry != nullptr ? 1 : 0;
  if (entry != nullptr) {
    std::memcpy(desc->slsec_def, entry->vcb, sizeof desc->slsec_def);
    desc->local_lu62 = entry->parent ? entry->parent->corr : 0;
  } else {
    vga_kit_wipe(desc->slsec_def, sizeof desc->slsec_def);
    desc->local_lu62 = 0;
  }
  if (change) {
    vga_kit_title(&def->common, kit_message(1166), "es es", kLuLen, VGA_LU62_ENTRY::name::ptr(entry->parent->vcb),
                  kPartnerLen, VGA_SLSEC_ENTRY::partner_name::ptr(entry->vcb));
  } else {
    vga_kit_title(&def->common, kit_message(1157), "cs", kNodeNameLen, node->name);
  }
  char lu[kLuLen + 1] = "";
  if (entry != nullptr && entry->parent != nullptr) local_text(lu, VGA_LU62_ENTRY::name::ptr(entry->parent->vcb), kLuLen);
  XmTextFieldSetString(desc->local_lu, lu);
  if (entry != nullptr) {
    show_partner(desc, VGA_SLSEC_ENTRY::partner_name::ptr(entry->vcb));
  } else {
    XmTextFieldSetString(desc->fqplu_net_name, const_cast<char *>(""));
    XmTextFieldSetString(desc->fqplu_name, const_cast<char *>(""));
  }
  // Comes after stored has been set, which decides between the placeholder and the zeros.
  show_password(desc);
  vga_kit_show(def, vga_slscd_ok, desc->local_lu);
  return 1;
}

NB_USHORT vga_get_widgets_sl_security_dialog(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_SLSCD);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  vga_check_apply_widget(dialog->main_widget, "slscd");
  return 1;
}

NB_USHORT vga_slscd_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_SLSCD_DESC *desc = vga_dialog_cast<VGA_SLSCD_DESC>(dialog, VGA_UID_SLSCD);
  if (desc == nullptr) return 1;
  // The kit may refuse a close that is not forced. Nothing has been cleared by then, so the dialog
  // goes on with its values intact.
  if (!vga_kit_may_close(&desc->def, forced)) return 0;
  // The slot that open used is given up, the entry's for a change and the node's otherwise. If it
  // kept this dialog, a later open would take the closed dialog for a live one.
  if (VGA_SLSEC_DEF *entry = shown_entry(desc)) {
    vga_kit_clear_slot(&entry->gui_data.dialog, dialog);
  } else if (VGA_NODE *node = node_of(desc)) {
    vga_kit_clear_slot(&node->gui_data.slsec_dialog, dialog);
  }
  // Nothing of a password outlives the dialog.
  vga_kit_wipe(desc->slsec_def, sizeof desc->slsec_def);
  desc->stored = 0;
  forget_checked(desc);
  vga_set_password_field(desc->password, "");
  return 1;
}

// A refused field also returns 1, since its message has been shown and the press is dealt with.
// Only a failed start or an unqueued verb gives 0.
NB_USHORT vga_issue_def_lu_lu_password(VGA_DEF_DESC *def, NB_USHORT) {
  VGA_SLSCD_DESC *desc = slscd(def);
  if (desc == nullptr) return 1;
  // The fields are read only when no chain is running. With one already there, the values checked
  // earlier are used and the chain goes on to its next verb.
  if (def->chain == nullptr) {
    VGA_NODE *node = node_of(desc);
    if (node == nullptr) return 1;
    if (!check_fields(desc, node)) return 1;
    if (vga_kit_start(def, 0) == 0) {
      forget_checked(desc);
      return 0;
    }
  }
  return step(desc);
}

void vga_define_slsec_cb(VGA_WORK *work) {
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;
  // The dialog may have closed before the answer came, so it can be null from here on. The node's
  // records are still updated without it.
  VGA_SLSCD_DESC *desc = a.desc ? slscd(a.desc) : nullptr;
  // A failed delete ends the chain here, so the define is not sent and the old entry stays in the
  // node's records.
  if (!a.ok) {
    if (desc) forget_checked(desc);
    vga_kit_chain_failed(a, work);
    return;
  }
  const NB_USHORT opcode = vga_vcb(work->vcb)->opcode;
  if (opcode == NAP_DELETE_LU_LU_PASSWORD) {
    if (a.node) vga_process_del_lu_lu_password(work, a.node);
    vga_kit_deleted_old(a);
    // Without the dialog the checked values and the private copy are gone, so there is nothing to
    // build a define from and the chain ends after the delete.
    if (desc == nullptr) {
      vga_kit_end(a.chain);
      return;
    }
    desc->def.common.parent_item = nullptr;  // the define makes the entry anew
    // With the shown entry now null this call sends the define. Had it stayed set, the delete
    // would be sent a second time, for an entry already removed.
    if (!step(desc)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  V0_ASSERT(opcode == NAP_DEFINE_LU_LU_PASSWORD);
  VGA_SLSEC_DEF *entry = nullptr;
  // The node's records are updated first, because this gives the new entry that the dialog is then
  // tied to. It stays null when the node has gone, and the dialog is then left as it is.
  if (a.node) vga_process_def_lu_lu_password(work, a.node, &entry);
  if (desc != nullptr) defined(desc, entry);
  vga_kit_step_done(a);
}

void vga_install_sl_security_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_SLSCD_DESC>(VGA_UID_SLSCD, vga_get_widgets_sl_security_dialog,
                                                        vga_slscd_close_proc, gvga_slscd_callbacks));
}
