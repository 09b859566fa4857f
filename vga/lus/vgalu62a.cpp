// The local LU 6.2 advanced dialog ("lu62a"): a modal sub-dialog of the
// local LU 6.2 dialog that edits the less common fields of that dialog's
// private copy (sync point, passwords, the SSCP ID of a dependent LU, the
// security access list, and in client/server mode the attach routing data:
// system name, timeout and back level).  It sends nothing: OK writes the
// fields back and closes; the parent's OK or Apply sends them.
#include <Xm/List.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdio>
#include <cstring>

#include "platform/base/nba.h"
#include "vappn/ntlcomn.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/lus/vgalu62d.h"
#include "vga/lus/vgalupu.h"
#include "vga/store/vgads.h"
#include "vga/windows/vgapopup.h"

// The refusal of a timeout above the largest the definition can carry (the
// largest 32-bit value means "no timeout", which is an empty field).
#define VGA_LU62A_TIMEOUT_RANGE_MSG VMSG(1540)
// One below 4294967295, the value the definition keeps for "no timeout". A typed 4294967295 would
// read back as an empty field, so the range check stops at 4294967294, which still fits the ten
// characters read from the field.
#define VGA_LU62A_MAX_TIMEOUT 4294967294u

namespace {
// The catalog text of the title.
enum : NB_USHORT { kTitle = VMSG(545) };
using D = VGA_LU62_DEFINITION;

// Apart from the frame's common part this holds just widgets. Edits live in the widgets until OK,
// when validate_fields reads them, so closing the dialog by another route leaves the parent's
// definition as it was.
struct VGA_LU62A_DESC {
  VGA_DIALOG_DESC common;  // parent: the local LU 6.2 dialog
  Widget syncpt, routing_data_frame, sys_name, back_level, back_level_label, timeout, disable_pwd, restrict_lu62,
      restrict_form, restrict_rc, sscp_id, access_list_button, access_list_toggle, access_list_rc, access_list;
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_LU62A_DESC, syncpt, "SyncButton"),
    VGA_BIND(VGA_LU62A_DESC, routing_data_frame, "AttachFrame"),
    VGA_BIND(VGA_LU62A_DESC, sys_name, "SysName"),
    VGA_BIND(VGA_LU62A_DESC, back_level, "BackLevelButton"),
    VGA_BIND(VGA_LU62A_DESC, back_level_label, "Blank"),
    VGA_BIND(VGA_LU62A_DESC, timeout, "Timeout"),
    VGA_BIND(VGA_LU62A_DESC, disable_pwd, "PwdButton"),
    VGA_BIND(VGA_LU62A_DESC, restrict_lu62, "RestrictButton"),
    VGA_BIND(VGA_LU62A_DESC, restrict_form, "RestrictForm"),
    VGA_BIND(VGA_LU62A_DESC, restrict_rc, "RestrictRowColumn"),
    VGA_BIND(VGA_LU62A_DESC, sscp_id, "SSCPID"),
    VGA_BIND(VGA_LU62A_DESC, access_list_button, "AccessListButton"),
    VGA_BIND(VGA_LU62A_DESC, access_list_toggle, "AccessListToggle"),
    VGA_BIND(VGA_LU62A_DESC, access_list_rc, "AccessListRC"),
    VGA_BIND(VGA_LU62A_DESC, access_list, "AccessList"),
};

VGA_LU62A_DESC *lu62a(VGA_DIALOG_DESC *dialog) { return vga_dialog_cast<VGA_LU62A_DESC>(dialog, VGA_UID_LU62A); }

void set_text(Widget w, const char *text) { XmTextFieldSetString(w, const_cast<char *>(text)); }
// The last argument, False, keeps Motif from running the value-changed callbacks. Code that sets a
// toggle this way must run the matching mapper itself, as vga_display_lu62_adv does once its
// toggles are set.
void set_toggle(Widget w, bool on) { XmToggleButtonSetState(w, on ? True : False, False); }
bool toggle(Widget w) { return XmToggleButtonGetState(w) != False; }
void manage(Widget w, bool on) {
  // A null widget is passed over, so a widget that was not bound is simply not shown or hidden.
  if (w == nullptr) return;
  if (on) {
    XtManageChild(w);
  } else {
    XtUnmanageChild(w);
  }
}
void focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}

bool client_server() { return gvga_supported[VGA_SUPPORT_DOMAIN] != 0; }

// The forms that follow their toggles.
void restrict_mapper(VGA_LU62A_DESC *desc) { manage(desc->restrict_form, toggle(desc->restrict_lu62)); }
// The button and the row with the name field follow the toggle together. Hiding them does not
// clear the name, so switching the toggle off and on again brings back what was typed.
void access_mapper(VGA_LU62A_DESC *desc) {
  const bool on = toggle(desc->access_list_toggle);
  manage(desc->access_list_button, on);
  manage(desc->access_list_rc, on);
}

void access_chosen(Widget, XtPointer client_data, XtPointer call_data) {
  auto *desc = static_cast<VGA_LU62A_DESC *>(client_data);
  // The pick list is given the descriptor as client data. A choice that arrives while the dialog
  // is not displayed is dropped.
  if (desc == nullptr || !desc->common.displayed) return;
  char text[15];
  vga_lu_popup_choice(call_data, text, sizeof text);
  set_text(desc->access_list, text);
}

// Reads and checks the fields into a copy of the parent's definition and
// writes the copy back; a refusal shows its box and leaves the parent's
// definition as it was.
bool validate_fields(VGA_LU62A_DESC *desc) {
  // Both come from the parent dialog and are asked for again at each OK. The node record can be
  // gone by then, and in that case nothing is written and the dialog stays open without a box.
  unsigned char *definition = vga_lu62d_definition(desc->common.parent);
  VGA_NODE *node = vga_lu62d_node(desc->common.parent);
  if (definition == nullptr || node == nullptr) return false;
  unsigned char copy[D::size];
  // The work is done on a full copy because the checks below can refuse halfway. Fields this
  // dialog does not show, such as the alias and the NAU, pass through the copy unchanged.
  std::memcpy(copy, definition, D::size);
  // 1. Sync point and passwords.
  D::syncpt::set(copy, toggle(desc->syncpt) ? 1 : 0);
  // Bit 0x01 alone belongs to the password toggle, so the other bits of the byte are kept. For
  // example 0x83 with the toggle off becomes 0x82, and 0x82 with it on becomes 0x83.
  D::flags::set(copy, static_cast<NB_UCHAR>((D::flags::get(copy) & ~0x01) | (toggle(desc->disable_pwd) ? 1 : 0)));
  // 2. The security access list: one of this node's.
  if (toggle(desc->access_list_toggle)) {
    char name[15];
    vga_kit_get_text(desc->access_list, name, 14, '\0');
    name[14] = '\0';
    if (name[0] == '\0') {
      vga_display_error_dialog(&desc->common, VMSG(546), "lu62a", nullptr, 0, "");
      focus(desc->access_list);
      return false;
    }
    // The tree is searched with the full 14-byte key, padded with blanks, and the same padded
    // bytes go into the definition. A shorter key without the padding would not match.
    char padded[14];
    vga_kit_copy_text(padded, 14, name, ' ');
    if (ntl_avl_find(&node->access_list_tree, padded) == nullptr) {
      vga_display_error_dialog(&desc->common, VMSG(547), "lu62a", nullptr, 0, "");
      focus(desc->access_list);
      return false;
    }
    D::access_list::set(copy, padded);
  } else {
    // A zero first byte is how the display code recognises "no access list", so the field is
    // zeroed here and not filled with blanks.
    D::access_list::fill(copy, 0);
  }
  // 3. The attach routing data, in client/server mode only.
  if (client_server()) {
    char sys_name[129];
    vga_kit_get_text(desc->sys_name, sys_name, 128, '\0');
    sys_name[128] = '\0';
    if (sys_name[0] == '\0') {
      // An empty system name is stored as zeros and a typed one is padded with blanks to 128
      // bytes. The display code turns both forms into stripped text, so they read back alike.
      D::sys_name::fill(copy, 0);
    } else {
      vga_kit_copy_text(reinterpret_cast<char *>(D::sys_name::ptr(copy)), 128, sys_name, ' ');
    }
    D::back_level::set(copy, toggle(desc->back_level) ? 1 : 0);
    char timeout[11];
    vga_kit_get_text(desc->timeout, timeout, 10, '\0');
    timeout[10] = '\0';
    if (timeout[0] == '\0') {
      D::timeout::set(copy, VGA_LU62_NO_TIMEOUT);
    } else {
      // The largest value stands for "none": a typed value stays below it.
      NB_ULONG value = 0;
      if (!vga_check_field(&desc->common, desc->timeout, 0, VGA_LU62A_MAX_TIMEOUT, VMSG(503), "lu62a",
                           VGA_LU62A_TIMEOUT_RANGE_MSG, "lu62a", &value)) {
        return false;
      }
      D::timeout::set(copy, value);
    }
  }
  // 4. The SSCP ID of a dependent LU.
  if (toggle(desc->restrict_lu62)) {
    NB_ULONG id = 0;
    if (!vga_check_field(&desc->common, desc->sscp_id, 0, 65535, VMSG(505), "lu62a", VMSG(498), "lu62a", &id)) {
      return false;
    }
    // The number goes into the last two bytes, high byte first, behind a leading 0x05: 258 gives
    // 05 00 00 00 01 02. The non-zero first byte also marks the LU as restricted, so an ID of 0
    // stays distinct from no restriction, which is six zero bytes.
    const unsigned char sscp[6] = {0x05, 0x00, 0x00, 0x00, static_cast<unsigned char>(id >> 8),
                                   static_cast<unsigned char>(id & 0xFF)};
    D::sscp_id::set(copy, sscp);
  } else {
    D::sscp_id::fill(copy, 0);
  }
  // 5.
  std::memcpy(definition, copy, D::size);
  return true;
}
}  // namespace

void vga_lu62a_restrict(Widget w, XtPointer, XtPointer) {
  if (VGA_LU62A_DESC *desc = vga_widget_dialog<VGA_LU62A_DESC>(w, VGA_UID_LU62A)) restrict_mapper(desc);
}
void vga_lu62a_access_list(Widget w, XtPointer, XtPointer) {
  if (VGA_LU62A_DESC *desc = vga_widget_dialog<VGA_LU62A_DESC>(w, VGA_UID_LU62A)) access_mapper(desc);
}
void vga_lu62a_access_select(Widget w, XtPointer, XtPointer) {
  VGA_LU62A_DESC *desc = vga_widget_dialog<VGA_LU62A_DESC>(w, VGA_UID_LU62A);
  if (desc == nullptr) return;
  VGA_NODE *node = vga_lu62d_node(desc->common.parent);
  if (node == nullptr) return;
  Widget list = nullptr;
  // The list is created at the first record, not before the loop. A list that is still null after
  // the loop therefore means the node has no access lists, and a box says so; a failure to create
  // it returns from inside the loop without a box.
  for (auto *al = static_cast<VGA_ACCESS_LIST *>(AVL_FIRST(node->access_list_tree)); al;
       al = static_cast<VGA_ACCESS_LIST *>(ntl_avl_next(&al->leaf))) {
    if (list == nullptr) list = vga_get_popup_list(w, access_chosen, desc, 0);
    if (list == nullptr) return;
    char name[15];
    std::memcpy(name, al->name, 14);
    // Trailing NULs become blanks first, so that one strip handles names padded either way.
    for (int i = 0; i < 14; ++i) name[i] = name[i] == '\0' ? ' ' : name[i];
    name[14] = '\0';
    vga_strip_spaces(name);
    XmString item = XmStringCreateLocalized(name);
    XmListAddItemUnselected(list, item, 0);
    XmStringFree(item);
  }
  if (list == nullptr) {
    vga_display_error_dialog(&desc->common, VMSG(548), "lu62a", nullptr, 0, "");
    return;
  }
  XmListSelectPos(list, 1, False);
  // The list sits inside its scrolled window, and that window's parent is what has to be managed.
  // This is done last, when the items are in and the first one is selected.
  XtManageChild(XtParent(XtParent(list)));
}
void vga_lu62a_ok(Widget w, XtPointer, XtPointer) {
  VGA_LU62A_DESC *desc = vga_widget_dialog<VGA_LU62A_DESC>(w, VGA_UID_LU62A);
  if (desc == nullptr || !desc->common.displayed) return;
  // A refusal leaves the dialog open with its box shown. The close below runs after the copy has
  // been written back, so the parent sees the new values at its next OK or Apply.
  if (!validate_fields(desc)) return;
  vga_close_children(&desc->common, 1, 0);
}

namespace {
const VGA_CALLBACK_ROW gvga_lu62a_callbacks[] = {VGA_CB(vga_lu62a_restrict), VGA_CB(vga_lu62a_access_list),
                                                 VGA_CB(vga_lu62a_access_select), VGA_CB(vga_lu62a_ok)};

NB_USHORT vga_get_widgets_lu62_adv(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_LU62A);
  return vga_bind_widgets(dialog, kWidgets);
}
// Closing is always allowed, with no question about unsaved edits, because nothing is under way
// that depends on this dialog.
NB_USHORT vga_lu62a_close_proc(VGA_DIALOG_DESC *, NB_USHORT) { return 1; }
}  // namespace

NB_USHORT vga_display_lu62_adv(VGA_DIALOG_DESC *lu62d) {
  unsigned char *definition = vga_lu62d_definition(lu62d);
  // The parent must be one of the LU 6.2 dialogs and still on the screen, otherwise there is no
  // private copy to edit.
  if (definition == nullptr || !lu62d->displayed) return 0;
  VGA_DIALOG_DESC *dialog = nullptr;
  if (!vga_get_dialog(VGA_UID_LU62A, lu62d, lu62d->parent_item, &dialog)) return 0;
  VGA_LU62A_DESC *desc = lu62a(dialog);
  if (desc == nullptr) return 0;
  vga_kit_title(dialog, kTitle, "");
  set_toggle(desc->syncpt, D::syncpt::get(definition) == 1);
  set_toggle(desc->disable_pwd, (D::flags::get(definition) & 0x01) != 0);
  if (client_server()) {
    manage(desc->routing_data_frame, true);
    char sys_name[129];
    std::memcpy(sys_name, D::sys_name::ptr(definition), 128);
    for (int i = 0; i < 128; ++i) sys_name[i] = sys_name[i] == '\0' ? ' ' : sys_name[i];
    sys_name[128] = '\0';
    vga_strip_spaces(sys_name);
    set_text(desc->sys_name, sys_name);
    char timeout[16] = "";
    const NB_ULONG value = D::timeout::get(definition);
    // The "none" value is left as an empty field, the reverse of what validate_fields does with
    // empty text. A stored 0 is shown as "0", since 0 is a timeout of its own.
    if (value != VGA_LU62_NO_TIMEOUT) std::snprintf(timeout, sizeof timeout, "%lu", static_cast<unsigned long>(value));
    set_text(desc->timeout, timeout);
    set_toggle(desc->back_level, D::back_level::get(definition) == 1);
    // The store keeps no back-level byte of the node: the option is shown
    // only for an LU that already carries it.
    const bool back_level = D::back_level::get(definition) == 1;
    manage(desc->back_level, back_level);
    manage(desc->back_level_label, back_level);
  } else {
    manage(desc->routing_data_frame, false);
  }
  // The restriction fields are offered for a dependent LU. The parent's flag decides this, not the
  // definition's bytes.
  manage(desc->restrict_rc, vga_lu62d_dependent(lu62d) != 0);
  const unsigned char *sscp = D::sscp_id::ptr(definition);
  set_toggle(desc->restrict_lu62, sscp[0] != 0);
  char number[8] = "";
  // Bytes 4 and 5 are joined high byte first, so 01 02 is shown as 258. The largest result, 65535,
  // has five digits and fits the buffer.
  if (sscp[0] != 0) std::snprintf(number, sizeof number, "%u", static_cast<unsigned>((sscp[4] << 8) | sscp[5]));
  set_text(desc->sscp_id, number);
  const unsigned char *list = D::access_list::ptr(definition);
  set_toggle(desc->access_list_toggle, list[0] != 0);
  char name[15] = "";
  if (list[0] != 0) {
    std::memcpy(name, list, 14);
    name[14] = '\0';
    vga_strip_spaces(name);
  }
  set_text(desc->access_list, name);
  // The toggles were set without notifying, so the forms that depend on them are brought into line
  // here, before the dialog is shown.
  restrict_mapper(desc);
  access_mapper(desc);
  const bool cp_lu = vga_lu62d_is_cp_lu(lu62d) != 0;
  for (Widget w : {desc->disable_pwd, desc->syncpt, desc->access_list_toggle}) vga_set_sensitive(w, !cp_lu);
  // For the control point LU the sync point, password and access list toggles are disabled.
  // Without the client/server mode no routing data is shown either, so editing is disallowed as a
  // whole; with it the routing data can still be changed.
  if (cp_lu && !client_server()) {
    vga_dialog_disallow_edit(dialog, nullptr, vga_lu62a_ok);
  } else {
    vga_dialog_allow_edit(dialog, nullptr, vga_lu62a_ok);
    vga_dialog_sensitive(dialog, nullptr, 1);
  }
  vga_display_dialog(dialog);
  focus(client_server() ? desc->sys_name : desc->syncpt);
  return 1;
}

void vga_install_lu62_adv_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_LU62A_DESC>(VGA_UID_LU62A, vga_get_widgets_lu62_adv, vga_lu62a_close_proc,
                                                        gvga_lu62a_callbacks));
}
