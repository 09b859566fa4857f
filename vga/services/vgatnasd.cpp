// The TN3270 association dialog (vgatnasd.h), on the definition dialog kit.
#include "vga/services/vgatnasd.h"

#include <Xm/List.h>
#include <Xm/SelectioB.h>
#include <Xm/TextF.h>

#include <cstdlib>
#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbds.h"
#include "nof/vgavcbql.h"
#include "nof/vgavcbqs.h"
#include "platform/base/nba.h"
#include "vappn/ntlcomn.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/services/vgatnw.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vgapopup.h"

namespace {
using V = VGA_DEF_TN_ASSOC_LAYOUT;
using E = VGA_TN_ASSOC_ENTRY;
// The dialog copies VGA_TNASD_DEF_DATA_LEN bytes straight out of a stored association, so a
// different entry size would cut the copy short or read past the entry.
static_assert(E::size == VGA_TNASD_DEF_DATA_LEN, "the private copy is the stored association");
// vga_tnasd_build_define places the description by its distance from the display LU in the stored
// entry. That works only while both layouts keep the same spacing.
static_assert(V::def_data::off == E::def_data::off + 8, "the define block carries the entry from its offset 4 at 12");

// Each question has its own bit, so the flags word can hold the two independently.
constexpr NB_USHORT kAskDisplay = 0x0001;  // question 1239
constexpr NB_USHORT kAskPrinter = 0x0002;  // question 1240

// The dialog's state between the user's press and the node's answers. def.common.parent_item is
// the association being changed, or null for a new one or a copy, and much of the code below
// branches on it.
struct VGA_TNASD_DESC {
  VGA_DEF_DESC def;
  unsigned char def_data[VGA_TNASD_DEF_DATA_LEN];  // the private copy
  // Kept here because after a changed display LU the define is sent from the delete's callback,
  // when check_fields has long returned.
  VGA_TNASD_VALUES want;                           // what the last OK or Apply checked
  Widget display_lu_button, display_lu_name, printer_lu_name, description, apply_button, printer_lu_button;
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_TNASD_DESC, display_lu_button, "DisplayLUButton"),
    VGA_BIND(VGA_TNASD_DESC, display_lu_name, "DisplayLU"),
    VGA_BIND(VGA_TNASD_DESC, printer_lu_name, "PrinterLU"),
    VGA_BIND(VGA_TNASD_DESC, description, "Desc"),
    VGA_BIND(VGA_TNASD_DESC, apply_button, "ApplyButton"),
    VGA_BIND(VGA_TNASD_DESC, printer_lu_button, "PrinterLUButton"),
};

VGA_TNASD_DESC *tnasd(VGA_DEF_DESC *def) { return vga_def_cast<VGA_TNASD_DESC>(def, VGA_UID_TNASD); }
// Null means there is no old association to compare with, delete or unhook.
VGA_TN_ASSOC *shown_entry(VGA_TNASD_DESC *desc) { return static_cast<VGA_TN_ASSOC *>(desc->def.common.parent_item); }
// Found by correlator and not through a kept pointer, so the result can be null and callers test
// it.
VGA_NODE *node_of(VGA_TNASD_DESC *desc) { return vga_kit_record<VGA_NODE>(desc->def.node_corr); }

// Motif copies the string, so a caller may pass a local buffer.
void set_text(Widget w, const char *text) { XmTextFieldSetString(w, const_cast<char *>(text)); }
void focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}
// The focus moves to the field after the message is put up, so the user can correct the entry at
// once.
void error(VGA_TNASD_DESC *desc, NB_USHORT message, Widget field) {
  vga_display_error_dialog(&desc->def.common, message, "tnasd", nullptr, 0, "");
  focus(field);
}

// Turns a stored name into field text. The conversion works in place, hence the copy, which leaves
// the stored bytes in EBCDIC.
void name_text(const unsigned char *ebcdic, char out[9]) {
  unsigned char copy[8];
  std::memcpy(copy, ebcdic, 8);
  // Eight zero bytes mean no name, as in the cleared private copy of a new association, and give
  // an empty field.
  bool zero = true;
  for (unsigned char c : copy) zero = zero && c == 0;
  if (zero) {
    out[0] = '\0';
    return;
  }
  nba_ebcdic_to_local(copy, 8);
  std::memcpy(out, copy, 8);
  out[8] = '\0';
  vga_strip_spaces(out);
}

// Reads a field as an 8-byte EBCDIC name and returns false if it is blank. Padding comes before
// conversion because the pad is a local blank: "LU1" becomes "LU1" and five blanks, then D3 E4 F1
// 40 40 40 40 40. This fixed form lets the rest of the code compare names with memcmp.
bool read_name(Widget field, unsigned char out[8]) {
  char text[9];
  vga_kit_get_text(field, text, 8, '\0');
  text[8] = '\0';
  vga_strip_spaces(text);
  vga_kit_copy_text(reinterpret_cast<char *>(out), 8, text, ' ');
  nba_local_to_ebcdic(out, 8);
  return text[0] != '\0';
}

// The LU tree covers the whole system, so the key joins the LU name with the node name. Without a
// system the result is null, which check_fields reports as an unknown LU.
VGA_LU03 *node_lu(VGA_NODE *node, const unsigned char *name) {
  if (gvga_system == nullptr) return nullptr;
  VGA_LU_KEY key{name, node->name};
  return static_cast<VGA_LU03 *>(ntl_avl_find(&gvga_system->lu_tree, &key));
}

// The tree is keyed by display LU, so this is a direct find.
VGA_TN_ASSOC *assoc_of_display(VGA_NODE *node, const unsigned char *display) {
  return static_cast<VGA_TN_ASSOC *>(ntl_avl_find(&node->tn_assoc_tree, display));
}
// A printer LU is not the tree's key, so this walks the node's associations and returns the first
// match.
VGA_TN_ASSOC *assoc_of_printer(VGA_NODE *node, const unsigned char *printer) {
  for (auto *a = static_cast<VGA_TN_ASSOC *>(AVL_FIRST(node->tn_assoc_tree)); a;
       a = static_cast<VGA_TN_ASSOC *>(ntl_avl_next(&a->leaf))) {
    if (std::memcmp(E::printer_lu::ptr(a->vcb), printer, 8) == 0) return a;
  }
  return nullptr;
}

// ---------------------------------------------------------------- pick lists
// The names a pick list offers, in name order without duplicates.
struct LuNames {
  // One growing block of 8-byte names. There is no destructor: pick owns the block and frees it on
  // each way out once the list is built.
  unsigned char (*names)[8] = nullptr;
  std::size_t count = 0, room = 0;
};
// False means only that memory ran out. Names are appended as they come; pick sorts them
// afterwards.
bool add_name(LuNames *list, const unsigned char *name) {
  for (std::size_t i = 0; i < list->count; ++i)
    if (std::memcmp(list->names[i], name, 8) == 0) return true;  // a duplicate is dropped
  if (list->count == list->room) {
    // Room goes 16, 32, 64 names, so the first block is 128 bytes. If realloc fails, the old block
    // is still held in names and pick can free it.
    const std::size_t room = list->room ? list->room * 2 : 16;
    void *grown = std::realloc(list->names, room * 8);
    if (grown == nullptr) return false;
    list->names = static_cast<unsigned char(*)[8]>(grown);
    list->room = room;
  }
  std::memcpy(list->names[list->count++], name, 8);
  return true;
}
// Stopping at the first match is enough because add_name keeps names unique.
void remove_name(LuNames *list, const unsigned char *name) {
  for (std::size_t i = 0; i < list->count; ++i) {
    if (std::memcmp(list->names[i], name, 8) != 0) continue;
    // Closes the gap: removing index 1 of 5 names moves 3 names, 24 bytes. For the last name
    // nothing is moved.
    std::memmove(list->names[i], list->names[i + 1], (list->count - i - 1) * 8);
    --list->count;
    return;
  }
}
int by_name(const void *a, const void *b) {
  return static_cast<int>(vga_compare_ebc8(a, b));
}

// The LUs 0 to 3 of the node whose model fits (display 2 to 5, printer 128
// or 129, or unknown), less the LUs every association of the node names.
bool lu_names(VGA_NODE *node, bool display, LuNames *list) {
  // True with an empty list, so pick tells the user there is nothing to choose instead of taking
  // the out-of-memory exit.
  if (gvga_system == nullptr) return true;
  for (auto *lu = static_cast<VGA_LU03 *>(AVL_FIRST(gvga_system->lu_tree)); lu;
       lu = static_cast<VGA_LU03 *>(ntl_avl_next(&lu->leaf))) {
    // The tree holds the LUs of other nodes too.
    if (lu->lu_key.node_name == nullptr || vga_compare_node_name(lu->lu_key.node_name, node->name) != 0) continue;
    const NB_UCHAR model = VGA_LU03_ENTRY::lu_model::get(lu->vcb);
    // Model 3 goes to the display list only, 128 to the printer list only and 255 to both.
    const bool fits = model == 255 || (display ? model >= 2 && model <= 5 : model == 128 || model == 129);
    if (fits && !add_name(list, VGA_LU03_ENTRY::lu_name::ptr(lu->vcb))) return false;
  }
  // This has to follow the loop above, since it takes names out again. Both names are removed from
  // either list, because an LU of unknown model may be offered as a display while it serves as a
  // printer.
  for (auto *a = static_cast<VGA_TN_ASSOC *>(AVL_FIRST(node->tn_assoc_tree)); a;
       a = static_cast<VGA_TN_ASSOC *>(ntl_avl_next(&a->leaf))) {
    remove_name(list, E::display_lu::ptr(a->vcb));
    remove_name(list, E::printer_lu::ptr(a->vcb));
  }
  return true;
}

// Copies the chosen line into the field, cut to the 8 characters of an LU name. Nothing happens if
// the dialog is no longer displayed or the line yields no text.
void chosen(VGA_TNASD_DESC *desc, Widget field, XtPointer call_data) {
  auto *cbs = static_cast<XmSelectionBoxCallbackStruct *>(call_data);
  if (desc == nullptr || !desc->def.common.displayed || cbs == nullptr || cbs->value == nullptr) return;
  char *text = nullptr;
  if (!XmStringGetLtoR(cbs->value, const_cast<char *>(XmFONTLIST_DEFAULT_TAG), &text) || text == nullptr) return;
  char name[9];
  vga_kit_copy_text(name, 8, text, '\0');
  name[8] = '\0';
  // XmStringGetLtoR allocated the text, so it is released here once the name has been copied.
  XtFree(text);
  vga_strip_spaces(name);
  set_text(field, name);
}

// The two callbacks differ only in the field they fill. client_data is the dialog's common part
// that pick handed to the popup list, cast back with a check of the dialog's id.
void display_chosen(Widget, XtPointer client_data, XtPointer call_data) {
  VGA_TNASD_DESC *desc = vga_dialog_cast<VGA_TNASD_DESC>(static_cast<VGA_DIALOG_DESC *>(client_data), VGA_UID_TNASD);
  if (desc) chosen(desc, desc->display_lu_name, call_data);
}
void printer_chosen(Widget, XtPointer client_data, XtPointer call_data) {
  VGA_TNASD_DESC *desc = vga_dialog_cast<VGA_TNASD_DESC>(static_cast<VGA_DIALOG_DESC *>(client_data), VGA_UID_TNASD);
  if (desc) chosen(desc, desc->printer_lu_name, call_data);
}

// Builds, sorts and shows the list for one of the two buttons. The names are copied into the list
// widget, so the block is freed before the user chooses.
void pick(Widget w, bool display) {
  VGA_TNASD_DESC *desc = vga_widget_dialog<VGA_TNASD_DESC>(w, VGA_UID_TNASD);
  VGA_NODE *node = desc ? node_of(desc) : nullptr;
  if (node == nullptr) return;
  LuNames list;
  bool ok = lu_names(node, display, &list);
  // lu_names also removed the LU of the association being changed. It is put back here, so the
  // user can return to the current value. For a copy it stays out, as the original still uses it.
  if (ok && shown_entry(desc) != nullptr) {
    ok = add_name(&list, display ? E::display_lu::ptr(desc->def_data) : E::printer_lu::ptr(desc->def_data));
  }
  // Out of memory: the part of the list that was built is freed before the fatal exit is set.
  if (!ok) {
    std::free(list.names);
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  if (list.count == 0) {
    std::free(list.names);
    vga_display_error_dialog(&desc->def.common, display ? VMSG(1243) : VMSG(1245), "tnasd", nullptr, 0, "");
    return;
  }
  // Needed because the names arrive in tree order, with the association's own LU appended last.
  std::qsort(list.names, list.count, 8, by_name);
  Widget lines = vga_get_popup_list(w, display ? display_chosen : printer_chosen, &desc->def.common, 0);
  if (lines != nullptr) {
    for (std::size_t i = 0; i < list.count; ++i) {
      char text[64];
      // Position 0 appends, which keeps the sorted order. The list takes its own copy of the
      // string, so it can be freed straight away.
      vga_print_msg(text, sizeof text, vga_msg(VMSG(1241)), "ea", 8, list.names[i]);
      XmString s = XmStringCreateLocalized(text);
      XmListAddItemUnselected(lines, s, 0);
      XmStringFree(s);
    }
    // Positions count from 1. False suppresses the list's callback, so preselecting the first line
    // does not fill the field.
    XmListSelectPos(lines, 1, False);
    XtManageChild(XtParent(XtParent(lines)));  // the board around the list
  }
  std::free(list.names);
}

// ---------------------------------------------------------------- checks
bool check_fields(VGA_TNASD_DESC *desc, VGA_NODE *node, NB_USHORT flags) {
  // Errors come first, in field order, and questions only when both names are valid. The values
  // are gathered in a local, so a pass that stops early leaves want as it was.
  VGA_TNASD_VALUES v{};
  if (!read_name(desc->display_lu_name, v.display_lu)) {
    error(desc, VMSG(1242), desc->display_lu_name);
    return false;
  }
  // The name must belong to an LU of this node; the model is not checked for a typed name.
  if (node_lu(node, v.display_lu) == nullptr) {
    error(desc, VMSG(1237), desc->display_lu_name);
    return false;
  }
  if (!read_name(desc->printer_lu_name, v.printer_lu)) {
    error(desc, VMSG(1244), desc->printer_lu_name);
    return false;
  }
  if (node_lu(node, v.printer_lu) == nullptr) {
    error(desc, VMSG(1238), desc->printer_lu_name);
    return false;
  }
  // Both names are padded EBCDIC, so a plain byte compare tells whether one LU was given for both
  // parts.
  if (std::memcmp(v.display_lu, v.printer_lu, 8) == 0) {
    error(desc, VMSG(1246), desc->printer_lu_name);
    return false;
  }
  VGA_TN_ASSOC *shown = shown_entry(desc);
  // An unchanged name must skip its question, since the lookup would find the shown association
  // itself. Changing LU1 with PRT1 to LU1 with PRT2 looks up only the printer. For a new
  // association or a copy both names are looked up, so a copy with its display LU left as it was
  // leads to question 1239.
  const bool keeps_display = shown != nullptr && std::memcmp(E::display_lu::ptr(shown->vcb), v.display_lu, 8) == 0;
  const bool keeps_printer = shown != nullptr && std::memcmp(E::printer_lu::ptr(shown->vcb), v.printer_lu, 8) == 0;
  if (!keeps_display) {
    if (VGA_TN_ASSOC *other = assoc_of_display(node, v.display_lu)) {
      // The text names the other association's two LUs and the newly typed printer. A false return
      // ends this pass before anything is sent.
      if (!vga_kit_ask(&desc->def, flags, kAskDisplay, vga_issue_def_tn_assoc, nullptr, VMSG(1239), "tnasd", 0,
                       "es es es", 8, E::display_lu::ptr(other->vcb), 8, E::printer_lu::ptr(other->vcb), 8,
                       v.printer_lu)) {
        focus(desc->display_lu_name);
        return false;
      }
    }
  }
  if (!keeps_printer) {
    if (VGA_TN_ASSOC *other = assoc_of_printer(node, v.printer_lu)) {
      if (!vga_kit_ask(&desc->def, flags, kAskPrinter, vga_issue_def_tn_assoc, nullptr, VMSG(1240), "tnasd", 0,
                       "es es es", 8, E::display_lu::ptr(other->vcb), 8, E::printer_lu::ptr(other->vcb), 8,
                       v.display_lu)) {
        return false;
      }
    }
  }
  vga_kit_get_text(desc->description, v.description, 31, '\0');
  v.description[31] = '\0';
  // Stored only now, when every check has passed; step works from this and not from the fields.
  desc->want = v;
  return true;
}

// The next verb: the old association's delete while the dialog still shows
// one under another display LU, else the define.
NB_USHORT step(VGA_TNASD_DESC *desc) {
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) {
    // The node is gone. Returning 1 marks the case as dealt with, so the callback does not turn it
    // into a fatal exit.
    vga_kit_refused(&desc->def);
    return 1;
  }
  const NB_ULONG corr = vga_kit_corr(&desc->def);
  // Changing LU1 to LU2 takes two calls. The first finds LU1 shown and LU2 wanted and queues the
  // delete; its callback clears parent_item, so the second finds no old association and sends the
  // define. If the display LU is unchanged, the first call sends the define.
  VGA_TN_ASSOC *old = shown_entry(desc);
  if (old != nullptr && std::memcmp(E::display_lu::ptr(old->vcb), desc->want.display_lu, 8) != 0) {
    return vga_kit_queued(&desc->def, vga_issue_del_tn_assoc(old, corr, vga_define_tn_assoc_cb));
  }
  unsigned char *block = vga_new_verb(NAP_DEFINE_TN3270_ASSOCIATION, V::size);
  // A failed allocation is passed to the kit as 0, the same way as the result of a send.
  if (block == nullptr) return vga_kit_queued(&desc->def, 0);
  vga_tnasd_build_define(block, desc->def_data, desc->want);
  return vga_kit_queued(&desc->def, vga_send_verb(block, node->nof_target, corr, vga_define_tn_assoc_cb));
}

// Brings the dialog in line with the stored association after a define. Only Apply changes the
// dialog's contents; the association is selected in the TN window after OK as well.
void defined(VGA_TNASD_DESC *desc, VGA_TN_ASSOC *assoc) {
  if (desc->def.apply_flag && assoc != nullptr) {
    if (!desc->def.new_flag) {
      // Ties the dialog to the stored association, which matters after a rename, when parent_item
      // was cleared. The slot lets a later open find this dialog, and the fresh copy is what the
      // next define starts from.
      desc->def.common.parent_item = assoc;
      assoc->gui_data.dialog = &desc->def.common;
      std::memcpy(desc->def_data, assoc->vcb, VGA_TNASD_DEF_DATA_LEN);
    } else {
      // A dialog that adds associations stays ready for the next one: both names are emptied and
      // the description is kept.
      set_text(desc->display_lu_name, "");
      set_text(desc->printer_lu_name, "");
      focus(desc->display_lu_button);
    }
  }
  if (assoc != nullptr) vga_tnw_assoc_select(assoc, 0, 0);
}

// The record arrives untyped. The cast holds because this procedure is registered only for
// VGA_NODEW_OPEN_TN_ASSOC.
NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) {
  return vga_display_tn_assoc_dialog(request.node, static_cast<VGA_TN_ASSOC *>(request.record), request.copy);
}
}  // namespace

void vga_tnasd_select_display_lu(Widget w, XtPointer, XtPointer) { pick(w, true); }
void vga_tnasd_select_printer_lu(Widget w, XtPointer, XtPointer) { pick(w, false); }
// OK and Apply share one issue function; the 0 or 1 is the only difference between them.
void vga_tnasd_ok(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_TNASD, 0, vga_issue_def_tn_assoc); }
void vga_tnasd_apply(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_TNASD, 1, vga_issue_def_tn_assoc); }

namespace {
const VGA_CALLBACK_ROW gvga_tnasd_callbacks[] = {VGA_CB(vga_tnasd_select_display_lu),
                                                 VGA_CB(vga_tnasd_select_printer_lu), VGA_CB(vga_tnasd_ok),
                                                 VGA_CB(vga_tnasd_apply)};
}  // namespace

void vga_tnasd_build_define(unsigned char *block, const unsigned char *stored, const VGA_TNASD_VALUES &v) {
  vga_vcb(block)->opcode = NAP_DEFINE_TN3270_ASSOCIATION;
  // The stored bytes go in first and the checked values over them. The other way round, the old
  // names would come back. Parts of the entry that the dialog doesn't show are thus carried over
  // unchanged.
  V::def_data::set(block, E::def_data::ptr(stored));
  V::display_lu::set(block, v.display_lu);
  // The cleared buffer wipes what is left of a longer old description, and copying at most 31
  // bytes keeps a final NUL.
  unsigned char description[32] = {};
  std::memcpy(description, v.description, strnlen(v.description, 31));
  // The description lies 8 bytes after the display LU in the entry, so it goes to 12 + 8 = 20 in
  // the define block.
  std::memcpy(block + V::display_lu::off + (E::description::off - E::display_lu::off), description, 32);
  V::printer_lu::set(block, v.printer_lu);
}

NB_USHORT vga_display_tn_assoc_dialog(VGA_NODE *node, VGA_TN_ASSOC *assoc, NB_USHORT copy) {
  if (node == nullptr) return 0;
  const bool modify = assoc != nullptr && !copy;
  // A change uses the association's own slot, so each association has its own dialog. Adding and
  // copying share the node's single slot.
  VGA_DIALOG_DESC **slot = modify ? &assoc->gui_data.dialog : &node->gui_data.tn_assoc_dialog;
  // Falls back to the main dialog when the node's TN window is not open.
  VGA_DIALOG_DESC *parent = node->gui_data.tn_window ? node->gui_data.tn_window : gvga_main_dialog;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_TNASD, parent, modify ? assoc : nullptr, copy, slot, node->corr, &found);
  if (def == nullptr) return 0;
  // The dialog was already open. Its fields are left alone, so what the user has typed is kept.
  if (found) return 1;
  VGA_TNASD_DESC *desc = tnasd(def);
  def->apply_button = desc->apply_button;
  // This covers a copy too: it starts from the original's data but, as no item was passed to the
  // kit, it is treated as a new association.
  if (assoc != nullptr) {
    std::memcpy(desc->def_data, assoc->vcb, VGA_TNASD_DEF_DATA_LEN);
  } else {
    std::memset(desc->def_data, 0, sizeof desc->def_data);
  }
  if (modify) {
    const NB_USHORT title = VMSG(1247);
    vga_kit_title(&def->common, title, "es cs", 8, E::display_lu::ptr(assoc->vcb), VGA_NODE_NAME_LENGTH, node->name);
  } else {
    const NB_USHORT title = VMSG(1236);
    vga_kit_title(&def->common, title, "cs", VGA_NODE_NAME_LENGTH, node->name);
  }
  char name[9];
  name_text(E::display_lu::ptr(desc->def_data), name);
  set_text(desc->display_lu_name, name);
  name_text(E::printer_lu::ptr(desc->def_data), name);
  set_text(desc->printer_lu_name, name);
  // One byte more than the stored 32, so the text is terminated even if the stored description
  // fills its field.
  char description[33];
  std::memcpy(description, E::description::ptr(desc->def_data), 32);
  description[32] = '\0';
  set_text(desc->description, description);
  // Shown last, when title and fields are already set.
  vga_kit_show(def, vga_tnasd_ok, desc->display_lu_button);
  return 1;
}

NB_USHORT vga_get_widgets_tn_assoc_dialog(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_TN_ASSOC_DIALOG);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  vga_check_apply_widget(dialog->main_widget, "tnasd");
  return 1;
}

NB_USHORT vga_tnasd_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_TNASD_DESC *desc = vga_dialog_cast<VGA_TNASD_DESC>(dialog, VGA_UID_TNASD);
  if (desc == nullptr) return 1;
  if (!vga_kit_may_close(&desc->def, forced)) return 0;
  // The slot cleared here must match the one chosen when the dialog was opened: the association's
  // for a change, the node's otherwise. A slot left set would point to a closed dialog.
  if (VGA_TN_ASSOC *assoc = shown_entry(desc)) {
    vga_kit_clear_slot(&assoc->gui_data.dialog, dialog);
  } else if (VGA_NODE *node = node_of(desc)) {
    vga_kit_clear_slot(&node->gui_data.tn_assoc_dialog, dialog);
  }
  return 1;
}

NB_USHORT vga_issue_def_tn_assoc(VGA_DEF_DESC *def, NB_USHORT flags) {
  VGA_TNASD_DESC *desc = tnasd(def);
  if (desc == nullptr) return 1;
  // No chain means a fresh press, so the fields are checked and a chain is started. Otherwise step
  // goes on with the values already in want. A failed check returns 1, because the user has been
  // told; 0 is left for a chain or verb that could not be started.
  if (def->chain == nullptr) {
    VGA_NODE *node = node_of(desc);
    if (node == nullptr) return 1;
    if (!check_fields(desc, node, flags)) return 1;
    if (vga_kit_start(def, 0) == 0) return 0;
  }
  return step(desc);
}

void vga_define_tn_assoc_cb(VGA_WORK *work) {
  // Answers to both the delete and the define arrive here, and the opcode of the verb tells them
  // apart.
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;
  if (!a.ok) {
    vga_kit_chain_failed(a, work);
    return;
  }
  VGA_TNASD_DESC *desc = a.desc ? tnasd(a.desc) : nullptr;
  if (vga_vcb(work->vcb)->opcode == NAP_DELETE_TN3270_ASSOCIATION) {
    if (a.node) vga_process_del_tn_assoc(work, a.node);
    vga_kit_deleted_old(a);
    // Without a dialog there are no checked values to define from, so the chain ends after the
    // delete.
    if (desc == nullptr) {
      vga_kit_end(a.chain);
      return;
    }
    // Must come before step, which would otherwise compare with the old display LU again and issue
    // another delete.
    desc->def.common.parent_item = nullptr;  // the define follows as a new association
    if (!step(desc)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  V0_ASSERT(vga_vcb(work->vcb)->opcode == NAP_DEFINE_TN3270_ASSOCIATION);
  // Stays null if the node is gone; defined then leaves the dialog and the selection alone.
  VGA_TN_ASSOC *assoc = nullptr;
  if (a.node) vga_process_def_tn_assoc(work, a.node, &assoc);
  if (desc != nullptr) defined(desc, assoc);
  vga_kit_step_done(a);
}

void vga_install_tn_assoc_dialog() {
  // The row joins the dialog's id to its widget binding, close procedure and callbacks. The open
  // procedure is registered separately, under the request id used by the node window.
  vga_install_dialog_row(vga_dialog_row<VGA_TNASD_DESC>(VGA_UID_TNASD, vga_get_widgets_tn_assoc_dialog,
                                                        vga_tnasd_close_proc, gvga_tnasd_callbacks));
  vga_set_open_proc(VGA_NODEW_OPEN_TN_ASSOC, open_request);
}
