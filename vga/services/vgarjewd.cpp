// The RJE workstation dialog (vgarjew.h), on the definition dialog kit.
//
// The two LU lists show texts; the LU and PU names behind each line are kept
// beside them as data, in the lists' order (LU name, then PU name, in EBCDIC
// order), and only the data is read back.
#include <Xm/List.h>
#include <Xm/TextF.h>

#include <cstring>
#include <utility>

#include "nof/vganap.h"
#include "nof/vgavcbds.h"
#include "nof/vgavcbqc.h"
#include "nof/vgavcbqd.h"
#include "nof/vgavcbql.h"
#include "platform/base/nba.h"
#include "vappn/ntlcomn.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgafrm.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/services/vgarjew.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"

namespace {
using V = VGA_DEF_RJE_WKSTN_LAYOUT;
using E = VGA_RJE_WKSTN_ENTRY;
using L = VGA_LU03_ENTRY;
// Lets the user define an RJE workstation and sends the result as one or two verbs. Opening copies
// the entry's definition into the descriptor and fills the fields and both LU lists; the add and
// remove callbacks then move lines between the two arrays and redraw. OK and Apply check
// everything into one prepared block, and the step routine sends either a delete of the old name
// or that block. Both verbs come back to the same completion callback, which after a delete calls
// the step routine again for the define. The descriptor carries all state between these calls, so
// the block must stay unchanged while a chain is running.
static_assert(V::def_data::width == E::def_data::width && V::def_data::off == E::def_data::off + 2,
              "the define carries the entry's definition two bytes later");

// Separate bits for the two questions, so one ask_flags value can tell the rename question from
// the PU question.
constexpr NB_USHORT kCheckRename = 1, kCheckPu = 2;
constexpr int kMaxLus = VGA_RJE_MAX_LUS;
// Bounds the available array, and also the position buffer on the stack in vga_rjewd_add.
constexpr int kMaxAvailable = 512;

// One line of a list: the names it stands for (EBCDIC, blank-padded).
struct LuLine {
  unsigned char lu[8];
  unsigned char pu[8];
};

// One open dialog. The shown entry is not held here but in def.common.parent_item, which is null
// when adding or copying.
struct VGA_RJEWD_DESC {
  VGA_DEF_DESC def;
  // The definition the fields were filled from. check_fields starts from it, so whatever the
  // dialog has no field for is sent back unchanged.
  unsigned char rje_def[E::def_data::width];
  // The finished define, built by check_fields and copied into a new verb by step. It outlives a
  // rename's delete, whose answer arrives before the define is sent.
  unsigned char want[V::size];
  // 1 while the entry called old_name must still be deleted before the define goes out; cleared
  // once that delete is answered or the entry is no longer in the tree.
  NB_USHORT rename;
  unsigned char old_name[4];
  LuLine assigned[kMaxLus];
  int assigned_count;
  LuLine available[kMaxAvailable];
  int available_count;
  Widget apply_button, name, system, user, group, assigned_lus, available_lus, add_button, remove_button,
      description;
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_RJEWD_DESC, apply_button, "ApplyButton"),  VGA_BIND(VGA_RJEWD_DESC, name, "Name"),
    VGA_BIND(VGA_RJEWD_DESC, system, "System"),             VGA_BIND(VGA_RJEWD_DESC, user, "User"),
    VGA_BIND(VGA_RJEWD_DESC, group, "Group"),               VGA_BIND(VGA_RJEWD_DESC, assigned_lus, "AssignedList"),
    VGA_BIND(VGA_RJEWD_DESC, available_lus, "AvailableList"), VGA_BIND(VGA_RJEWD_DESC, add_button, "AddButton"),
    VGA_BIND(VGA_RJEWD_DESC, remove_button, "RemoveButton"), VGA_BIND(VGA_RJEWD_DESC, description, "Desc"),
};

VGA_RJEWD_DESC *rjewd(VGA_DEF_DESC *def) { return vga_def_cast<VGA_RJEWD_DESC>(def, VGA_UID_RJEWD); }
// Null for a new or copied workstation, and again after a rename has deleted the entry it pointed
// to.
VGA_RJE_WKSTN *shown_entry(VGA_RJEWD_DESC *desc) { return static_cast<VGA_RJE_WKSTN *>(desc->def.common.parent_item); }

void set_text(Widget w, const char *text) { XmTextFieldSetString(w, const_cast<char *>(text)); }
void focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}
void error(VGA_RJEWD_DESC *desc, NB_USHORT message, Widget field) {
  vga_display_error_dialog(&desc->def.common, message, "rjewd", nullptr, 0, "");
  focus(field);
}
// Reads a fixed-width field that may fill its whole width without a zero byte, so the width bounds
// the loop. The caller's buffer needs width + 1 bytes: the 128-byte system name takes 129 of the
// 130 provided.
void field_text(const unsigned char *p, std::size_t width, char *out) {
  std::size_t n = 0;
  while (n < width && p[n] != 0) {
    out[n] = static_cast<char>(p[n]);
    ++n;
  }
  out[n] = '\0';
  vga_strip_spaces(out);
}

// The tree mixes dependent LUs of several types, so other types are stepped over. The walk reaches
// the leaf through VGA_LU03 even for those, and so relies on the leaf lying at the same place in
// each type.
VGA_LU03 *first_lu03() {
  for (auto *d = static_cast<VGA_DEPLU *>(AVL_FIRST(gvga_system->lu_tree)); d;
       d = static_cast<VGA_DEPLU *>(ntl_avl_next(&reinterpret_cast<VGA_LU03 *>(d)->leaf))) {
    if (d->lu_type == VGA_DEPLU_TYPE_LU03) return reinterpret_cast<VGA_LU03 *>(d);
  }
  return nullptr;
}
VGA_LU03 *next_lu03(VGA_LU03 *lu) {
  for (auto *d = static_cast<VGA_DEPLU *>(ntl_avl_next(&lu->leaf)); d;
       d = static_cast<VGA_DEPLU *>(ntl_avl_next(&reinterpret_cast<VGA_LU03 *>(d)->leaf))) {
    if (d->lu_type == VGA_DEPLU_TYPE_LU03) return reinterpret_cast<VGA_LU03 *>(d);
  }
  return nullptr;
}
// A linear search that returns the first match. The name must be the full 8 blank-padded EBCDIC
// bytes, as all 8 are compared.
VGA_LU03 *lu_named(const unsigned char *name8) {
  for (VGA_LU03 *lu = first_lu03(); lu; lu = next_lu03(lu)) {
    if (std::memcmp(L::lu_name::ptr(lu->vcb), name8, 8) == 0) return lu;
  }
  return nullptr;
}
LuLine line_of(VGA_LU03 *lu) {
  LuLine l;
  std::memcpy(l.lu, L::lu_name::ptr(lu->vcb), 8);
  if (lu->parent) {
    std::memcpy(l.pu, VGA_PU_ENTRY::pu_name::ptr(lu->parent->vcb), 8);
  } else {
    // EBCDIC blanks, so an LU without a parent PU still has a PU name that compares and sorts like
    // the others.
    std::memset(l.pu, 0x40, 8);
  }
  return l;
}
// Byte order, which in EBCDIC puts letters before digits: LUA (C1 last) comes before LU1 (F1
// last).
int compare(const LuLine &a, const LuLine &b) {
  const int c = std::memcmp(a.lu, b.lu, 8);
  return c != 0 ? c : std::memcmp(a.pu, b.pu, 8);
}
// Inserts at the sorted place; the index, or -1 when full.
int insert(LuLine *lines, int *count, int max, const LuLine &l) {
  if (*count >= max) return -1;
  int at = 0;
  while (at < *count && compare(lines[at], l) < 0) ++at;
  // Opens a gap at the place found. With A and C held and B coming in, at is 1 and one line moves
  // up; at the end of the array nothing moves.
  std::memmove(lines + at + 1, lines + at, sizeof(LuLine) * static_cast<std::size_t>(*count - at));
  lines[at] = l;
  ++*count;
  return at;
}
// Does not check the index; callers make sure that 0 <= at < *count.
void remove_at(LuLine *lines, int *count, int at) {
  std::memmove(lines + at, lines + at + 1, sizeof(LuLine) * static_cast<std::size_t>(*count - at - 1));
  --*count;
}

// Redraws a list from its array. Line i of the array becomes list position i + 1, which the
// callbacks depend on when they turn a selection back into an index. The redraw also drops any
// selection.
void show_list(Widget list, const LuLine *lines, int count) {
  XmListDeleteAllItems(list);
  char text[128];
  for (int i = 0; i < count; ++i) {
    // Looked up at each redraw, so an LU that has gone since the dialog opened changes to the text
    // without a PU name.
    if (lu_named(lines[i].lu) != nullptr) {
      vga_print_msg(text, sizeof text, vga_msg(VMSG(1103)), "ea es", 8, lines[i].lu, 8, lines[i].pu);
    } else {
      vga_print_msg(text, sizeof text, vga_msg(VMSG(1104)), "ea", 8, lines[i].lu);
    }
    XmString s = XmStringCreateLocalized(text);
    // Position 0 appends, which keeps the array's order. The list copies the string, so it is
    // freed straight away.
    XmListAddItemUnselected(list, s, 0);
    XmStringFree(s);
  }
}

void button_states(VGA_RJEWD_DESC *desc) {
  int *positions = nullptr, n = 0;
  const bool available_selected = XmListGetSelectedPos(desc->available_lus, &positions, &n) && n > 0;
  if (positions) XtFree(reinterpret_cast<char *>(positions));
  // Reset before the second query, so that if it finds no selection the array freed above is not
  // freed again.
  positions = nullptr;
  n = 0;
  const bool assigned_selected = XmListGetSelectedPos(desc->assigned_lus, &positions, &n) && n > 0;
  if (positions) XtFree(reinterpret_cast<char *>(positions));
  // Add needs a free place as well as a selection; with kMaxLus lines assigned it stays off
  // whatever is selected.
  vga_set_sensitive(desc->add_button, available_selected && desc->assigned_count < kMaxLus);
  vga_set_sensitive(desc->remove_button, assigned_selected);
}

// Rebuilds both arrays from rje_def and the LU tree. The assigned lines must come first, because
// the available ones are filtered against them.
void fill_lists(VGA_RJEWD_DESC *desc) {
  desc->assigned_count = 0;
  // rje_def holds only the definition part of an entry. Stepping back by that part's offset lets
  // the entry's own field offsets be used, but only for fields inside the definition.
  const NB_USHORT stored = E::num_lus::get(desc->rje_def - E::def_data::off);
  for (int i = 0; i < stored && i < kMaxLus; ++i) {
    LuLine l;
    std::memcpy(l.lu, desc->rje_def - E::def_data::off + E::lu_names::off + 8 * i, 8);
    VGA_LU03 *lu = lu_named(l.lu);
    if (lu) {
      l = line_of(lu);
    } else {
      // The LU is no longer in the tree. Its name is kept in the list with a blank PU, so opening
      // the dialog does not silently drop it from the workstation.
      std::memset(l.pu, 0x40, 8);
    }
    insert(desc->assigned, &desc->assigned_count, kMaxLus, l);
  }
  desc->available_count = 0;
  for (VGA_LU03 *lu = first_lu03(); lu; lu = next_lu03(lu)) {
    const NB_UCHAR model = L::lu_model::get(lu->vcb);
    // Only LUs with model value 32 or 255 are offered; assigned ones are listed whatever their
    // model.
    if (model != 32 && model != 255) continue;
    LuLine l = line_of(lu);
    bool taken = false;
    for (int i = 0; i < desc->assigned_count; ++i) taken = taken || compare(desc->assigned[i], l) == 0;
    if (!taken) insert(desc->available, &desc->available_count, kMaxAvailable, l);
  }
  show_list(desc->assigned_lus, desc->assigned, desc->assigned_count);
  show_list(desc->available_lus, desc->available, desc->available_count);
}

// Checks the fields into desc->want; false when a box or question stops it.
bool check_fields(VGA_RJEWD_DESC *desc, NB_USHORT ask_flags) {
  unsigned char *b = desc->want;
  // Rebuilt from nothing on each call, so a check that stopped at a box or a question leaves
  // nothing behind for the next one.
  std::memset(b, 0, V::size);
  vga_vcb(b)->opcode = NAP_DEFINE_RJE_WKSTN;
  std::memcpy(b + V::def_data::off, desc->rje_def, V::def_data::width);
  // Turns an entry offset into an offset in the define, where the definition lies two bytes later,
  // as asserted at the top.
  auto at = [b](std::size_t entry_off) { return b + entry_off + 2; };
  char name[5];
  vga_kit_get_text(desc->name, name, 4, '\0');
  name[4] = '\0';
  vga_strip_spaces(name);
  if (name[0] == '\0') {
    error(desc, VMSG(1101), desc->name);
    return false;
  }
  unsigned char name4[4];
  // The tree key is four bytes, blank-padded: AB is looked up as AB and two blanks.
  vga_kit_copy_text(reinterpret_cast<char *>(name4), 4, name, ' ');
  VGA_RJE_WKSTN *same = static_cast<VGA_RJE_WKSTN *>(ntl_avl_find(&gvga_system->rje_tree, name4));
  VGA_RJE_WKSTN *shown = shown_entry(desc);
  // A new workstation may not take any existing name. A changed one may find itself, which only
  // means that its name was kept.
  if (same != nullptr && (desc->def.new_flag || same != shown)) {
    error(desc, VMSG(1098), desc->name);
    return false;
  }
  std::memcpy(b + V::wkstn_name::off, name4, 4);
  // Showing AB and typing CD sets rename to 1 and old_name to AB, so step deletes AB before it
  // defines CD. Retyping AB gives 0 and a plain define.
  desc->rename = shown != nullptr && std::memcmp(E::wkstn_name::ptr(shown->vcb), name4, 4) != 0 ? 1 : 0;
  if (desc->rename) {
    std::memcpy(desc->old_name, E::wkstn_name::ptr(shown->vcb), 4);
    if (!vga_kit_ask(&desc->def, ask_flags, kCheckRename, vga_issue_def_rje_wkstn, nullptr, VMSG(1097),
                     "confirmrenamerjework", 0, "cs", 4, desc->old_name)) {
      return false;
    }
  }
  char text[130];
  vga_kit_get_text(desc->system, text, 128, '\0');
  text[128] = '\0';
  vga_strip_spaces(text);
  if (text[0] == '\0') {
    // The system may be left empty and is then sent as zeros, not blanks; user and group below are
    // required.
    std::memset(at(E::system_name::off), 0, 128);
  } else {
    vga_kit_copy_text(reinterpret_cast<char *>(at(E::system_name::off)), 128, text, ' ');
  }
  vga_kit_get_text(desc->user, text, 32, '\0');
  text[32] = '\0';
  vga_strip_spaces(text);
  if (text[0] == '\0') {
    error(desc, VMSG(1102), desc->user);
    return false;
  }
  vga_kit_copy_text(reinterpret_cast<char *>(at(E::user_name::off)), 32, text, ' ');
  vga_kit_get_text(desc->group, text, 32, '\0');
  text[32] = '\0';
  vga_strip_spaces(text);
  if (text[0] == '\0') {
    error(desc, VMSG(1099), desc->group);
    return false;
  }
  vga_kit_copy_text(reinterpret_cast<char *>(at(E::group_name::off)), 32, text, ' ');
  V0_ASSERT(desc->assigned_count <= kMaxLus);
  if (desc->assigned_count == 0) {
    error(desc, VMSG(1100), desc->available_lus);
    return false;
  }
  const unsigned char *pu = nullptr;
  bool several_pus = false;
  for (int i = 0; i < desc->assigned_count; ++i) {
    std::memcpy(at(E::lu_names::off) + 8 * i, desc->assigned[i].lu, 8);
    VGA_LU03 *lu = lu_named(desc->assigned[i].lu);
    // An LU that no longer exists has no known PU and does not count. Of the rest, PU1, PU1, PU2
    // raises the question, while PU1 beside a vanished LU does not.
    if (lu == nullptr) continue;
    if (pu == nullptr) {
      pu = desc->assigned[i].pu;
    } else if (std::memcmp(pu, desc->assigned[i].pu, 8) != 0) {
      several_pus = true;
    }
  }
  if (several_pus && !vga_kit_ask(&desc->def, ask_flags, kCheckPu, vga_issue_def_rje_wkstn, nullptr, VMSG(1096),
                                  "rjewd", 0, "")) {
    return false;
  }
  const NB_USHORT count = static_cast<NB_USHORT>(desc->assigned_count);
  std::memcpy(at(E::num_lus::off), &count, 2);
  // At most 31 characters go into the zeroed 32-byte field, so it always ends in a zero byte.
  vga_kit_get_text(desc->description, text, 31, '\0');
  text[31] = '\0';
  std::memset(at(E::description::off), 0, 32);
  std::memcpy(at(E::description::off), text, std::strlen(text));
  return true;
}

// Sends the next verb of the chain. A pending rename sends only the delete and returns; the
// callback clears the flag and comes back here for the define.
NB_USHORT step(VGA_RJEWD_DESC *desc) {
  const NB_ULONG corr = vga_kit_corr(&desc->def);
  if (desc->rename) {
    if (auto *old = static_cast<VGA_RJE_WKSTN *>(ntl_avl_find(&gvga_system->rje_tree, desc->old_name))) {
      return vga_kit_queued(&desc->def, vga_issue_del_rje_wkstn(old, corr, vga_define_rje_wkstn_cb));
    }
    // The old entry has already left the tree, so there is nothing to delete and the define goes
    // out at once.
    desc->rename = 0;
  }
  unsigned char *block = vga_new_verb(NAP_DEFINE_RJE_WKSTN, V::size);
  if (block == nullptr) return vga_kit_queued(&desc->def, 0);
  std::memcpy(block, desc->want, V::size);
  return vga_kit_queued(&desc->def,
                        vga_send_verb(block, gvga_system->config_file_target, corr, vga_define_rje_wkstn_cb));
}

void ok_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_RJEWD, 0, vga_issue_def_rje_wkstn); }
void apply_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_RJEWD, 1, vga_issue_def_rje_wkstn); }

// The selected positions of a list (1-based), highest first.
int selected(Widget list, int *out, int max) {
  int *positions = nullptr, n = 0;
  if (!XmListGetSelectedPos(list, &positions, &n)) return 0;
  int m = 0;
  // Copies at most max positions, then frees the array that Motif allocated for the caller.
  for (int i = 0; i < n && m < max; ++i) out[m++] = positions[i];
  XtFree(reinterpret_cast<char *>(positions));
  // Highest first, so that removing a line does not shift those still to be handled: with 2 and 5
  // selected, taking out 5 leaves 2 where it was.
  for (int i = 0; i < m; ++i) {
    for (int j = i + 1; j < m; ++j) {
      if (out[j] > out[i]) std::swap(out[i], out[j]);
    }
  }
  return m;
}
}  // namespace

void vga_rjewd_ok(Widget w, XtPointer c, XtPointer d) { ok_cb(w, c, d); }
void vga_rjewd_apply(Widget w, XtPointer c, XtPointer d) { apply_cb(w, c, d); }

void vga_rjewd_add(Widget w, XtPointer, XtPointer) {
  VGA_RJEWD_DESC *desc = vga_widget_dialog<VGA_RJEWD_DESC>(w, VGA_UID_RJEWD);
  if (desc == nullptr) return;
  int pos[kMaxAvailable];
  int n = selected(desc->available_lus, pos, kMaxAvailable);
  V0_ASSERT(n > 0);
  // The first selected lines, as many as fit.
  const int room = kMaxLus - desc->assigned_count;
  if (n > room) {
    // keep the lowest positions: they are at the end of the descending array
    for (int i = 0; i < room; ++i) pos[i] = pos[n - room + i];
    n = room > 0 ? room : 0;
  }
  for (int i = 0; i < n; ++i) {
    const int at = pos[i] - 1;
    if (at < 0 || at >= desc->available_count) continue;
    // The line leaves the available array only once it has a place among the assigned ones.
    if (insert(desc->assigned, &desc->assigned_count, kMaxLus, desc->available[at]) >= 0) {
      remove_at(desc->available, &desc->available_count, at);
    }
  }
  show_list(desc->assigned_lus, desc->assigned, desc->assigned_count);
  show_list(desc->available_lus, desc->available, desc->available_count);
  // Redrawing left nothing selected in either list, so neither button has anything to act on.
  vga_set_sensitive(desc->add_button, 0);
  vga_set_sensitive(desc->remove_button, 0);
}

void vga_rjewd_remove(Widget w, XtPointer, XtPointer) {
  VGA_RJEWD_DESC *desc = vga_widget_dialog<VGA_RJEWD_DESC>(w, VGA_UID_RJEWD);
  if (desc == nullptr) return;
  int pos[kMaxLus];
  const int n = selected(desc->assigned_lus, pos, kMaxLus);
  for (int i = 0; i < n; ++i) {
    const int at = pos[i] - 1;
    if (at < 0 || at >= desc->assigned_count) continue;
    // An LU that no longer exists is dropped, not offered again.
    if (lu_named(desc->assigned[at].lu) != nullptr) {
      // Must come before remove_at, which moves the following lines over the one being passed
      // here.
      insert(desc->available, &desc->available_count, kMaxAvailable, desc->assigned[at]);
    }
    remove_at(desc->assigned, &desc->assigned_count, at);
  }
  show_list(desc->assigned_lus, desc->assigned, desc->assigned_count);
  show_list(desc->available_lus, desc->available, desc->available_count);
  vga_set_sensitive(desc->remove_button, 0);
  // Works out both buttons again from the redrawn lists and the new count.
  button_states(desc);
}

void vga_rjewd_select_assigned(Widget w, XtPointer, XtPointer) {
  if (VGA_RJEWD_DESC *desc = vga_widget_dialog<VGA_RJEWD_DESC>(w, VGA_UID_RJEWD)) button_states(desc);
}
void vga_rjewd_select_available(Widget w, XtPointer, XtPointer) {
  if (VGA_RJEWD_DESC *desc = vga_widget_dialog<VGA_RJEWD_DESC>(w, VGA_UID_RJEWD)) button_states(desc);
}

namespace {
const VGA_CALLBACK_ROW gvga_rjewd_callbacks[] = {
    VGA_CB(vga_rjewd_ok),     VGA_CB(vga_rjewd_apply),           VGA_CB(vga_rjewd_add),
    VGA_CB(vga_rjewd_remove), VGA_CB(vga_rjewd_select_assigned), VGA_CB(vga_rjewd_select_available),
};

NB_USHORT get_widgets(VGA_DIALOG_DESC *dialog) {
  VGA_RJEWD_DESC *desc = vga_dialog_cast<VGA_RJEWD_DESC>(dialog, VGA_UID_RJEWD);
  if (desc == nullptr || !vga_bind_widgets(dialog, kWidgets)) return 0;
  vga_check_apply_widget(dialog->main_widget, "rjewd");
  return 1;
}

// Returns 0 only when the kit refuses the close. Both slots are handed over for clearing, since
// the dialog sits in its entry's slot when changing and in the system's when adding or copying.
NB_USHORT close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_RJEWD_DESC *desc = vga_dialog_cast<VGA_RJEWD_DESC>(dialog, VGA_UID_RJEWD);
  if (desc == nullptr) return 1;
  if (!vga_kit_may_close(&desc->def, forced)) return 0;
  if (VGA_RJE_WKSTN *e = shown_entry(desc)) vga_kit_clear_slot(&e->gui_data.dialog, dialog);
  if (gvga_system) vga_kit_clear_slot(&gvga_system->gui_data.rje_dialog, dialog);
  return 1;
}
}  // namespace

NB_USHORT vga_display_rje_dialog(VGA_RJE_WKSTN *entry, NB_USHORT copy) {
  if (gvga_system == nullptr) return 0;
  const bool modify = entry != nullptr && !copy;
  // Each workstation has its own slot for changes, while adding and copying share one. A copy
  // asked for while an add dialog is open therefore raises that dialog.
  VGA_DIALOG_DESC **slot = modify ? &entry->gui_data.dialog : &gvga_system->gui_data.rje_dialog;
  VGA_DIALOG_DESC *parent = gvga_system->gui_data.rje_window ? gvga_system->gui_data.rje_window : gvga_main_dialog;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_RJEWD, parent, modify ? entry : nullptr, copy, slot, 0, &found);
  if (def == nullptr) return 0;
  // An open dialog is only raised; returning here keeps what the user has typed in it.
  if (found) return 1;
  VGA_RJEWD_DESC *desc = rjewd(def);
  def->apply_button = desc->apply_button;
  desc->rename = 0;
  if (entry != nullptr) {
    std::memcpy(desc->rje_def, E::def_data::ptr(entry->vcb), E::def_data::width);
  } else {
    std::memset(desc->rje_def, 0, sizeof desc->rje_def);
  }
  char text[130];
  if (modify) {
    const NB_USHORT title = VMSG(1105);
    vga_kit_title(&def->common, title, "cs", 4, E::wkstn_name::ptr(entry->vcb));
    field_text(E::wkstn_name::ptr(entry->vcb), 4, text);
    set_text(desc->name, text);
  } else {
    const NB_USHORT title = VMSG(1095);
    vga_kit_title(&def->common, title, "");
    // A copy takes over every other field but starts without a name, because the old one would be
    // refused as a duplicate.
    set_text(desc->name, "");
  }
  const unsigned char *e = desc->rje_def - E::def_data::off;  // entry offsets over the copy
  field_text(e + E::system_name::off, 128, text);
  set_text(desc->system, text);
  field_text(e + E::user_name::off, 32, text);
  set_text(desc->user, text);
  field_text(e + E::group_name::off, 32, text);
  set_text(desc->group, text);
  field_text(e + E::description::off, 31, text);
  set_text(desc->description, text);
  fill_lists(desc);
  button_states(desc);
  vga_kit_show(def, vga_rjewd_ok, desc->name);
  return 1;
}

// Starts a define from a button or an answered question. The fields are checked only while no
// chain exists; with one running, want is already complete and the next step is sent. Returns 1
// when a check stops it, since the user has then been told, and 0 when the chain cannot start.
NB_USHORT vga_issue_def_rje_wkstn(VGA_DEF_DESC *def, NB_USHORT ask_flags) {
  VGA_RJEWD_DESC *desc = rjewd(def);
  if (desc == nullptr || gvga_system == nullptr) return 1;
  if (def->chain == nullptr) {
    if (!check_fields(desc, ask_flags)) return 1;
    if (vga_kit_start(def, 0) == 0) return 0;
  }
  return step(desc);
}

// Completion of both verbs, told apart by opcode. The dialog may be gone by now, so desc can be
// null while the chain still has to be carried to its end.
void vga_define_rje_wkstn_cb(VGA_WORK *work) {
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;
  if (!a.ok) {
    vga_kit_chain_failed(a, work);
    return;
  }
  VGA_RJEWD_DESC *desc = a.desc ? rjewd(a.desc) : nullptr;
  if (vga_vcb(work->vcb)->opcode == NAP_DELETE_RJE_WKSTN) {
    vga_process_del_rje_wkstn(work);
    vga_kit_deleted_old(a);
    // The define is built from the dialog's want block; without the dialog there is nothing to
    // send, so the chain ends here.
    if (desc == nullptr) {
      vga_kit_end(a.chain);
      return;
    }
    desc->rename = 0;
    // Cleared because the entry it pointed to has just been deleted; the define's answer sets it
    // to the new one.
    desc->def.common.parent_item = nullptr;
    if (!step(desc)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  V0_ASSERT(vga_vcb(work->vcb)->opcode == NAP_DEFINE_RJE_WKSTN);
  VGA_RJE_WKSTN *entry = nullptr;
  vga_process_def_rje_wkstn(work, &entry);
  if (desc != nullptr && desc->def.apply_flag && entry != nullptr) {
    if (desc->def.new_flag) {
      // Apply on a new workstation empties only the name, so the next one can be entered with the
      // same user, group and LUs.
      set_text(desc->name, "");
      focus(desc->name);
    } else {
      // After a rename this is a different entry, so the dialog is attached to it and takes its
      // slot. rje_def is refreshed because the next check starts from it.
      desc->def.common.parent_item = entry;
      entry->gui_data.dialog = &desc->def.common;
      std::memcpy(desc->rje_def, E::def_data::ptr(entry->vcb), E::def_data::width);
    }
  }
  // Selects and scrolls only when the RJE window is open and the entry has a row in its viewer.
  if (entry != nullptr && AVL_IN_TREE(entry->viewer.leaf) && gvga_system->gui_data.rje_window != nullptr) {
    vga_viewer_select(&entry->viewer, &gvga_system->rje_viewer_root, 0, 0, 0, 0);
    vga_viewer_scroll_into_view(&gvga_system->rje_viewer_root, &entry->viewer);
  }
  vga_kit_step_done(a);
}

void vga_install_rje_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_RJEWD_DESC>(VGA_UID_RJEWD, get_widgets, close_proc, gvga_rjewd_callbacks));
}
