// The primary LU 0 dialog (vgalulud.h), on the definition dialog kit.
#include "vga/lus/vgalulud.h"

#include <Xm/List.h>
#include <Xm/SelectioB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdint>
#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbdl.h"
#include "nof/vgavcbqc.h"
#include "platform/base/nba.h"
#include "vappn/ntlcomn.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vganodei.h"
#include "vga/windows/vgapopup.h"

namespace {
// NAP_DEFINE_PRIMARY_LU0 by the fields the main dialog edits.
struct B {
  static constexpr std::size_t size = VGA_LULUD_BLOCK_LEN;
  using lu_name = VBytes<12, 8>;
  using def_data = VBytes<20, VGA_LULUD_DEF_DATA_LEN>;
  using description = VBytes<20, 32>;
  using default_lu = VBytes<68, 8>;
  using line_name = VBytes<76, 14>;
  using address = VU8<90>;
  using init_self = VU8<91>;
  using fm_profile = VU8<92>;
  using ts_profile = VU8<93>;
  using trans_sub_prot = VBytes<96, 6>;
  using fm_prim_prot = VU8<102>;
  using fm_sec_prot = VU8<103>;
  using fm_com_prot = VBytes<104, 2>;
  using app_path = VBytes<146, 65>;
  using trace = VU8<211>;
};
using V = VGA_DEF_PRIMARY_LU0_LAYOUT;
using E = VGA_PRIMARY_LU0_ENTRY;
// This layout and the one in the shared verb header describe the same block; the build stops if
// their sizes or common offsets drift apart.
static_assert(B::size == V::size && B::lu_name::off == V::lu_name::off && B::line_name::off == V::line_name::off &&
                  B::def_data::off == V::def_data::off,
              "the define block");
// The stored entry holds the definition 10 bytes earlier than the block does: the default LU at
// block offset 68 is at entry offset 58. As the fields keep the same order and spacing, a single
// copy or comparison of the whole definition works between the two.
static_assert(B::default_lu::off == E::default_lu::off + 10 && B::address::off == E::slu_address::off + 10 &&
                  B::init_self::off == E::init_self::off + 10,
              "the stored definition is the define data");
static_assert(B::trace::end == B::size, "the trace byte ends the block");
// The private copy starts at block offset 20. Code that reads it through the block layout first
// steps the pointer back by this amount, so such a pointer may only be used for fields from offset
// 20 on.
constexpr std::size_t kData = B::def_data::off;

// Two buffers with different lives: def_data is the working definition that both dialogs edit,
// while want is a finished block that must stay unchanged from the check until the define is sent,
// which may be after a delete has completed.
struct VGA_LULUD_DESC {
  VGA_DEF_DESC def;
  unsigned char def_data[VGA_LULUD_DEF_DATA_LEN];  // the private copy (the advanced dialog edits it)
  alignas(8) unsigned char want[VGA_LULUD_BLOCK_LEN];         // the define block the last OK or Apply checked
  NB_USHORT moved;                                 // the checked name or line differs from the stored one
  Widget apply_button, lu_name, default_lu, sec_address, prim_line, trace, init_self, app_path_form, app_path,
      description, advanced_button, prim_line_button;
};

// The init-self option's application path row: shown only while the option
// is on, the rows below it stacked again so that it leaves no gap.
void show_app_path(Widget trace, Widget init_self, Widget form, Widget advanced, bool shown) {
  if (shown) {
    XtManageChild(form);
  } else {
    XtUnmanageChild(form);
  }
  const Widget column[] = {init_self, form, advanced};
  vga_stack_column(trace, column, sizeof column / sizeof column[0]);
}

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_LULUD_DESC, apply_button, "ApplyButton"),
    VGA_BIND(VGA_LULUD_DESC, lu_name, "Name"),
    VGA_BIND(VGA_LULUD_DESC, default_lu, "DefaultLU"),
    VGA_BIND(VGA_LULUD_DESC, sec_address, "SecLUAddress"),
    VGA_BIND(VGA_LULUD_DESC, prim_line, "PrimLine"),
    VGA_BIND(VGA_LULUD_DESC, trace, "TraceButton"),
    VGA_BIND(VGA_LULUD_DESC, init_self, "InitSelfButton"),
    VGA_BIND(VGA_LULUD_DESC, app_path_form, "AppPathForm"),
    VGA_BIND(VGA_LULUD_DESC, app_path, "AppPath"),
    VGA_BIND(VGA_LULUD_DESC, description, "Desc"),
    VGA_BIND(VGA_LULUD_DESC, advanced_button, "AdvancedButton"),
    VGA_BIND(VGA_LULUD_DESC, prim_line_button, "PrimLineButton"),
};

VGA_LULUD_DESC *lulud(VGA_DEF_DESC *def) { return vga_def_cast<VGA_LULUD_DESC>(def, VGA_UID_LULUD); }

// The LU being changed. It is null for a new LU or a copy, and also once the old LU has been
// deleted during a move, so null always leads to a plain define.
VGA_PRIMARY_LU0 *shown_lu(VGA_LULUD_DESC *desc) { return static_cast<VGA_PRIMARY_LU0 *>(desc->def.common.parent_item); }

// Looks the node up again by its correlator on each use instead of keeping a pointer. Callers must
// handle null, since the node can disappear while the dialog is open.
VGA_NODE *node_of(VGA_LULUD_DESC *desc) { return vga_kit_record<VGA_NODE>(desc->def.node_corr); }

void set_text(Widget w, const char *text) { XmTextFieldSetString(w, const_cast<char *>(text)); }

void focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}

void error(VGA_LULUD_DESC *desc, NB_USHORT message, Widget field) {
  vga_display_error_dialog(&desc->def.common, message, "lulud", nullptr, 0, "");
  focus(field);
}

// Turns a fixed-width field into a string; out needs width + 1 bytes. Zero bytes become blanks
// before the stripping, so a field padded with zeros and one padded with blanks show the same
// text.
void fixed_text(char *out, const unsigned char *bytes, std::size_t width) {
  std::memcpy(out, bytes, width);
  out[width] = '\0';
  for (std::size_t i = 0; i < width; ++i) {
    if (out[i] == '\0') out[i] = ' ';
  }
  vga_strip_spaces(out);
}

// Visits the LUs of every primary line, with no way to stop early. The callback must not remove
// the LU or line it is given, because the next one is found from it afterwards.
template <class F>
void each_lu0(VGA_NODE *node, F f) {
  for (auto *line = static_cast<VGA_PRIMARY_LINE *>(AVL_FIRST(node->primary_line_tree)); line;
       line = static_cast<VGA_PRIMARY_LINE *>(ntl_avl_next(&line->leaf))) {
    for (auto *lu = static_cast<VGA_PRIMARY_LU0 *>(AVL_FIRST(line->lu0_tree)); lu;
         lu = static_cast<VGA_PRIMARY_LU0 *>(ntl_avl_next(&lu->leaf))) {
      f(line, lu);
    }
  }
}

void show_fields(VGA_LULUD_DESC *desc, const VGA_PRIMARY_LU0 *modified) {
  const unsigned char *b = desc->def_data - kData;
  char text[80];
  // The definition data doesn't contain the LU's name, so it has to come from the record. A new LU
  // or a copy starts with an empty name field.
  if (modified != nullptr) {
    fixed_text(text, reinterpret_cast<const unsigned char *>(modified->name), 8);
  } else {
    text[0] = '\0';
  }
  set_text(desc->lu_name, text);
  fixed_text(text, B::default_lu::ptr(b), B::default_lu::width);
  set_text(desc->default_lu, text);
  fixed_text(text, B::line_name::ptr(b), B::line_name::width);
  set_text(desc->prim_line, text);
  fixed_text(text, B::app_path::ptr(b), B::app_path::width);
  set_text(desc->app_path, text);
  nb_sprintf(text, sizeof text, "%d", static_cast<int>(B::address::get(b)));
  set_text(desc->sec_address, text);
  std::memcpy(text, B::description::ptr(b), 31);
  text[31] = '\0';
  set_text(desc->description, text);
  XmToggleButtonSetState(desc->trace, B::trace::get(b) ? True : False, False);
  const bool init_self = B::init_self::get(b) != 0;
  // The last argument keeps the toggle from running its callback, so the application path row is
  // shown or hidden explicitly below.
  XmToggleButtonSetState(desc->init_self, init_self ? True : False, False);
  show_app_path(desc->trace, desc->init_self, desc->app_path_form, desc->advanced_button, init_self);
}

// Reads and checks the fields into desc->want; false after a refusal.
bool check_fields(VGA_LULUD_DESC *desc, VGA_NODE *node) {
  // Stops at the first bad field, with the message shown and the focus on it. The line is checked
  // before the name and address because the address test and the moved flag both need its record.
  // After a refusal desc->want is only partly filled and must not be sent.
  VGA_PRIMARY_LU0 *modified = shown_lu(desc);
  unsigned char *w = desc->want;
  std::memset(w, 0, B::size);
  VU16<0>::set(w, NAP_DEFINE_PRIMARY_LU0);  // the opcode (the private block is not aligned as a verb)
  // Starts from the whole private copy, which brings in the BIND fields set in the advanced
  // dialog. The steps below then overwrite just the fields that this dialog shows.
  B::def_data::set(w, desc->def_data);
  char text[80];
  // 2. The line: one of the node's primary lines.
  vga_kit_get_text(desc->prim_line, text, 14, '\0');
  text[14] = '\0';
  if (text[0] == '\0') {
    error(desc, VMSG(595), desc->prim_line);
    return false;
  }
  char line_name[14];
  // The tree is keyed by the full 14 characters, so the typed name is padded with blanks before
  // the search.
  vga_kit_copy_text(line_name, 14, text, ' ');
  auto *line = static_cast<VGA_PRIMARY_LINE *>(ntl_avl_find(&node->primary_line_tree, line_name));
  if (line == nullptr) {
    error(desc, VMSG(599), desc->prim_line);
    return false;
  }
  B::line_name::set(w, line->name);
  // 3. The name: no other primary LU 0 of the node's lines.
  vga_kit_get_text(desc->lu_name, text, 8, '\0');
  text[8] = '\0';
  if (text[0] == '\0') {
    error(desc, VMSG(597), desc->lu_name);
    return false;
  }
  char name[8];
  vga_kit_copy_text(name, 8, text, ' ');
  const bool same_name = modified != nullptr && std::memcmp(modified->name, name, 8) == 0;
  bool clash = false;
  // An unchanged name needs no search. Otherwise the LUs of all the node's lines are compared, not
  // only those of the chosen line.
  if (!same_name) {
    each_lu0(node, [&](VGA_PRIMARY_LINE *, VGA_PRIMARY_LU0 *lu) {
      clash = clash || (lu != modified && vga_compare_asc8(lu->name, name) == 0);
    });
  }
  if (clash) {
    error(desc, VMSG(596), desc->lu_name);
    return false;
  }
  B::lu_name::set(w, name);
  // 4. The default LU: not another primary LU 0's.
  char default_lu[8];
  vga_kit_get_text(desc->default_lu, text, 8, '\0');
  text[8] = '\0';
  vga_kit_copy_text(default_lu, 8, text, ' ');
  // A blank default LU means none, and any number of LUs may have none. A value equal to the
  // stored one is also accepted without a search.
  const bool blank = std::memcmp(default_lu, "        ", 8) == 0;
  const bool kept = modified != nullptr && std::memcmp(E::default_lu::ptr(modified->vcb), default_lu, 8) == 0;
  if (!blank && !kept) {
    clash = false;
    each_lu0(node, [&](VGA_PRIMARY_LINE *, VGA_PRIMARY_LU0 *lu) {
      clash = clash || (lu != modified && std::memcmp(E::default_lu::ptr(lu->vcb), default_lu, 8) == 0);
    });
    if (clash) {
      error(desc, VMSG(588), desc->default_lu);
      return false;
    }
  }
  B::default_lu::set(w, default_lu);
  // 5. The address: 1 to 255, not another primary LU 0's on the line.
  NB_ULONG address = 0;
  if (!vga_check_field(&desc->def.common, desc->sec_address, 1, 255, VMSG(598), "lulud", VMSG(589), "lulud",
                       &address)) {
    return false;
  }
  // The address may stay unchecked only if the line stays too. Moving an LU with address 2 from
  // one line to another still has to be compared with the LUs there, as address 2 may be taken on
  // the new line.
  const bool keeps_address = modified != nullptr && modified->parent == line &&
                             E::slu_address::get(modified->vcb) == address;
  if (!keeps_address) {
    // Addresses need to be unique within one line only, so two LUs on different lines may both use
    // address 2.
    for (auto *lu = static_cast<VGA_PRIMARY_LU0 *>(AVL_FIRST(line->lu0_tree)); lu;
         lu = static_cast<VGA_PRIMARY_LU0 *>(ntl_avl_next(&lu->leaf))) {
      if (lu != modified && E::slu_address::get(lu->vcb) == address) {
        error(desc, VMSG(590), desc->sec_address);
        return false;
      }
    }
  }
  // The range check above guarantees 1 to 255, so the cast to one byte loses nothing.
  B::address::set(w, static_cast<NB_UCHAR>(address));
  // 6. Trace.
  B::trace::set(w, XmToggleButtonGetState(desc->trace) ? 1 : 0);
  // 7. The init-self option with its application path.
  if (XmToggleButtonGetState(desc->init_self)) {
    B::init_self::set(w, 1);
    vga_kit_get_text(desc->app_path, text, 65, '\0');
    text[65] = '\0';
    if (text[0] == '\0') {
      error(desc, VMSG(592), desc->app_path);
      return false;
    }
    // The path fills all 65 bytes with blank padding and has no terminating zero; readers must go
    // by the field width.
    vga_kit_copy_text(reinterpret_cast<char *>(B::app_path::ptr(w)), 65, text, ' ');
  } else {
    B::init_self::set(w, 0);
  }
  // 8. The description.
  B::description::fill(w, 0);
  // At most 31 of the 32 zeroed bytes are filled, so the description always ends with a zero byte.
  vga_kit_get_text(desc->description, reinterpret_cast<char *>(B::description::ptr(w)), 31, '\0');
  // A changed name or line can't be expressed by a define alone: it makes the old LU be deleted
  // first. A new LU has nothing to delete, so the flag stays 0 for it.
  desc->moved = modified != nullptr && (!same_name || modified->parent != line) ? 1 : 0;
  return true;
}

// Sends the next verb of the chain, one per call. For a moved LU the first call sends the delete,
// and the completion calls again for the define; otherwise the first call sends the define.
// Returns 0 when the verb could not be queued, 1 in other cases, including a refusal already
// reported.
NB_USHORT step(VGA_LULUD_DESC *desc) {
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) {
    vga_kit_refused(&desc->def);
    return 1;
  }
  const NB_ULONG corr = vga_kit_corr(&desc->def);
  VGA_PRIMARY_LU0 *old = shown_lu(desc);
  // Both conditions are cleared when the delete completes, which is what makes the second call
  // pass on to the define instead of deleting again.
  if (old != nullptr && desc->moved) {
    return vga_kit_queued(&desc->def, vga_issue_del_primary_lu0(old, corr, vga_define_prim_lu0_cb));
  }
  // The line may have gone while the delete ran.
  if (ntl_avl_find(&node->primary_line_tree, B::line_name::ptr(desc->want)) == nullptr) {
    error(desc, VMSG(599), desc->prim_line);
    vga_kit_refused(&desc->def);
    return 1;
  }
  unsigned char *block = vga_new_verb(NAP_DEFINE_PRIMARY_LU0, B::size);
  // Passing 0 reports the failed allocation to the kit in the same way as a verb that could not be
  // queued.
  if (block == nullptr) return vga_kit_queued(&desc->def, 0);
  // The checked block is sent as it was at OK or Apply, so typing done while the delete was
  // running doesn't reach the define. The copy starts at offset 0 and therefore brings its own
  // opcode.
  std::memcpy(block, desc->want, B::size);
  return vga_kit_queued(&desc->def, vga_send_verb(block, node->nof_target, corr, vga_define_prim_lu0_cb));
}

// Brings the dialog in line with the stored LU after a successful define. Only Apply needs this
// for the fields; the node window is updated for OK as well. A null LU changes nothing.
void defined(VGA_LULUD_DESC *desc, VGA_NODE *node, VGA_PRIMARY_LU0 *lu) {
  if (desc->def.apply_flag && lu != nullptr) {
    if (!desc->def.new_flag) {
      // A change may have produced a new record, as after a move, so the dialog is tied to the
      // record just returned. Reloading the private copy from it makes the next Apply compare
      // against what is really stored.
      desc->def.common.parent_item = lu;
      lu->gui_data.dialog = &desc->def.common;
      std::memcpy(desc->def_data, E::def_data::ptr(lu->vcb), VGA_LULUD_DEF_DATA_LEN);
      desc->moved = 0;
    } else {
      // When adding, only the name is emptied. The other fields stay as a pattern for the next LU,
      // though its address must be changed if it goes on the same line.
      set_text(desc->lu_name, "");
      focus(desc->lu_name);
    }
  }
  if (lu != nullptr && node != nullptr && node->gui_data.node_window != nullptr) {
    vga_nodew_primary_lu0_select(lu, 0, 0);
    vga_viewer_set_view(&lu->viewer, &node->connectivity_viewer_root);
    vga_nodew_set_button_states(node->gui_data.node_window);
  }
}

void ok_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_LULUD, 0, vga_issue_def_prim_lu0); }
void apply_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_LULUD, 1, vga_issue_def_prim_lu0); }
void adv_cb(Widget w, XtPointer, XtPointer) {
  VGA_LULUD_DESC *desc = vga_widget_dialog<VGA_LULUD_DESC>(w, VGA_UID_LULUD);
  // The advanced dialog writes straight into this dialog's private copy. Its OK sends nothing; the
  // values go out with the next OK or Apply here.
  if (desc != nullptr) vga_display_lulua_adv(&desc->def.common);
}
void init_self_cb(Widget w, XtPointer, XtPointer) {
  VGA_LULUD_DESC *desc = vga_widget_dialog<VGA_LULUD_DESC>(w, VGA_UID_LULUD);
  if (desc != nullptr) {
    show_app_path(desc->trace, desc->init_self, desc->app_path_form, desc->advanced_button,
                  XmToggleButtonGetState(w) != False);
  }
}

// The pick list's choice: the line's name into the line field.  The list
// carries the dialog's handle, so a dialog closed meanwhile is left alone.
void line_chosen(Widget board, XtPointer client_data, XtPointer call_data) {
  // Recovers the handle that was passed as the callback's pointer argument. It is a number and
  // must never be dereferenced.
  const NB_ULONG handle = static_cast<NB_ULONG>(reinterpret_cast<std::uintptr_t>(client_data));
  auto *desc = vga_handle_dialog<VGA_LULUD_DESC>(handle, VGA_UID_LULUD);
  if (desc == nullptr || !desc->def.common.displayed) return;
  // The selected line of the list (the first one is selected when the list
  // opens, which the box's own value does not follow), else the box's value.
  XmString chosen = nullptr;
  Widget list = board ? XmSelectionBoxGetChild(board, XmDIALOG_LIST) : nullptr;
  if (list != nullptr) {
    XmStringTable items = nullptr;
    int count = 0;
    XtVaGetValues(list, XmNselectedItems, &items, XmNselectedItemCount, &count, nullptr);
    if (count > 0 && items != nullptr) chosen = items[0];
  }
  auto *cbs = static_cast<XmSelectionBoxCallbackStruct *>(call_data);
  // The box's own value is used only if the list reports no selection.
  if (chosen == nullptr && cbs != nullptr) chosen = cbs->value;
  char *text = nullptr;
  // The conversion allocates the text, which is released with XtFree once the field has taken it.
  if (chosen == nullptr || !XmStringGetLtoR(chosen, const_cast<char *>(XmFONTLIST_DEFAULT_TAG), &text) ||
      text == nullptr) {
    return;
  }
  vga_strip_spaces(text);
  set_text(desc->prim_line, text);
  XtFree(text);
}

void line_select_cb(Widget w, XtPointer, XtPointer) {
  VGA_LULUD_DESC *desc = vga_widget_dialog<VGA_LULUD_DESC>(w, VGA_UID_LULUD);
  if (desc == nullptr) return;
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) return;
  // With no primary line to choose from, a message takes the place of an empty list.
  if (AVL_FIRST(node->primary_line_tree) == nullptr) {
    vga_display_error_dialog(&desc->def.common, VMSG(594), "lulud", nullptr, 0, "");
    return;
  }
  Widget list = vga_get_popup_list(
      w, line_chosen, reinterpret_cast<XtPointer>(static_cast<std::uintptr_t>(desc->def.common.handle)), 0);
  if (list == nullptr) return;
  for (auto *line = static_cast<VGA_PRIMARY_LINE *>(AVL_FIRST(node->primary_line_tree)); line;
       line = static_cast<VGA_PRIMARY_LINE *>(ntl_avl_next(&line->leaf))) {
    // A line name is 14 characters with no terminating zero, hence the extra byte.
    char name[15];
    std::memcpy(name, line->name, 14);
    name[14] = '\0';
    XmString item = XmStringCreateLocalized(name);
    // Position 0 appends to the end, so the list keeps the order of the tree.
    XmListAddItemUnselected(list, item, 0);
    XmStringFree(item);
  }
  // Motif counts list positions from 1. The first line is preselected without running the list's
  // callback.
  XmListSelectPos(list, 1, False);
  // The list sits in a scrolled window inside the box, so the box to be shown is two parents up.
  XtManageChild(XtParent(XtParent(list)));
}
}  // namespace

void vga_prim_line_select(Widget w, XtPointer client_data, XtPointer call_data) {
  line_select_cb(w, client_data, call_data);
}
void vga_lulud_adv_cb(Widget w, XtPointer client_data, XtPointer call_data) { adv_cb(w, client_data, call_data); }
void vga_lulud_init_self_toggle(Widget w, XtPointer client_data, XtPointer call_data) {
  init_self_cb(w, client_data, call_data);
}
void vga_lulud_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }
void vga_lulud_apply(Widget w, XtPointer client_data, XtPointer call_data) { apply_cb(w, client_data, call_data); }

namespace {
const VGA_CALLBACK_ROW gvga_lulud_callbacks[] = {VGA_CB(vga_prim_line_select), VGA_CB(vga_lulud_adv_cb),
                                                 VGA_CB(vga_lulud_init_self_toggle), VGA_CB(vga_lulud_ok),
                                                 VGA_CB(vga_lulud_apply)};

// For this kind of request the extra pointer is the line to propose and the record is the LU to
// change or copy; either may be null.
NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) {
  return vga_display_lulud_dialog(request.node, static_cast<VGA_PRIMARY_LINE *>(request.extra),
                                  static_cast<VGA_PRIMARY_LU0 *>(request.record), request.copy);
}
}  // namespace

// ---------------------------------------------------------------- values
void vga_lulud_new_def_data(unsigned char *def_data, const char *line_name) {
  // The defaults are set up in a complete block so that the block layout can be used, and only the
  // part from offset 20 is handed out. The caller's buffer must hold VGA_LULUD_DEF_DATA_LEN bytes,
  // and a line name, when given, must have all 14 characters.
  unsigned char b[B::size] = {};
  B::default_lu::fill(b, ' ');
  B::line_name::fill(b, ' ');
  if (line_name != nullptr) std::memcpy(B::line_name::ptr(b), line_name, 14);
  B::address::set(b, 2);
  B::fm_profile::set(b, 3);
  B::ts_profile::set(b, 3);
  static const unsigned char kTsp[6] = {0x07, 0x07, 0x85, 0x85, 0x87, 0x07};
  B::trans_sub_prot::set(b, kTsp);
  B::fm_prim_prot::set(b, 0xB0);
  B::fm_sec_prot::set(b, 0xB0);
  // Only the first of the two bytes is set; the second keeps the zero from the initialisation.
  B::fm_com_prot::ptr(b)[0] = 0x40;
  B::app_path::fill(b, ' ');
  std::memcpy(def_data, b + kData, VGA_LULUD_DEF_DATA_LEN);
}

// Gives out the copy itself, so writes take effect at once and the pointer is valid only while the
// main dialog exists. Null means that the dialog passed is not a primary LU 0 dialog.
unsigned char *vga_lulud_def_data(VGA_DIALOG_DESC *main) {
  VGA_LULUD_DESC *desc = vga_dialog_cast<VGA_LULUD_DESC>(main, VGA_UID_LULUD);
  return desc ? desc->def_data : nullptr;
}

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_lulud_dialog(VGA_NODE *node, VGA_PRIMARY_LINE *line, VGA_PRIMARY_LU0 *lu, NB_USHORT copy) {
  if (node == nullptr) return 0;
  const bool modify = lu != nullptr && !copy;
  // Each LU being changed remembers its own dialog, so several can be open together. New LUs and
  // copies share one slot per node, so a node has one such dialog at a time.
  VGA_DIALOG_DESC **slot = modify ? &lu->gui_data.dialog : &node->gui_data.primary_lu0_dialog;
  VGA_DIALOG_DESC *parent = node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_LULUD, parent, modify ? lu : nullptr, copy, slot, node->corr, &found);
  if (def == nullptr) return 0;
  // An existing dialog was found: its fields are left alone so that entries not yet applied
  // survive.
  if (found) return 1;
  VGA_LULUD_DESC *desc = lulud(def);
  def->apply_button = desc->apply_button;
  desc->moved = 0;
  if (lu != nullptr) {
    std::memcpy(desc->def_data, E::def_data::ptr(lu->vcb), VGA_LULUD_DEF_DATA_LEN);
    if (copy) {
      unsigned char *b = desc->def_data - kData;
      // The address and default LU must not repeat those of other LUs, so a copy doesn't inherit
      // them. Address 2 is just a starting value; the field check still refuses it if the line
      // already uses it.
      B::address::set(b, 2);
      B::default_lu::fill(b, ' ');
    }
  } else {
    vga_lulud_new_def_data(desc->def_data, line ? line->name : nullptr);
  }
  // A copy creates a new LU and therefore gets the same title as an empty dialog.
  const NB_USHORT title = modify ? VMSG(600) : VMSG(587);
  vga_kit_title(&def->common, title, "");
  show_fields(desc, modify ? lu : nullptr);
  vga_kit_show(def, vga_lulud_ok, desc->lu_name);
  return 1;
}

NB_USHORT vga_get_widgets_lulud_conf(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_LULU_DIALOG);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  vga_check_apply_widget(dialog->main_widget, "lulud");
  return 1;
}

NB_USHORT vga_lulud_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_LULUD_DESC *desc = vga_dialog_cast<VGA_LULUD_DESC>(dialog, VGA_UID_LULUD);
  if (desc == nullptr) return 1;
  // A close that the kit doesn't permit is refused before anything is released, so the slot still
  // leads to the dialog.
  if (!vga_kit_may_close(&desc->def, forced)) return 0;
  // Mirrors the choice of slot made at opening: the LU's slot while one is being changed, else the
  // node's.
  if (VGA_PRIMARY_LU0 *lu = shown_lu(desc)) {
    vga_kit_clear_slot(&lu->gui_data.dialog, dialog);
  } else if (VGA_NODE *node = node_of(desc)) {
    vga_kit_clear_slot(&node->gui_data.primary_lu0_dialog, dialog);
  }
  return 1;
}

// A null chain means a fresh press of OK or Apply, which is checked from the start. With a chain
// already present the checks are skipped and the block in desc->want is used. Refused fields and
// unchanged data count as handled and return 1.
NB_USHORT vga_issue_def_prim_lu0(VGA_DEF_DESC *def, NB_USHORT) {
  VGA_LULUD_DESC *desc = lulud(def);
  if (desc == nullptr) return 1;
  if (def->chain == nullptr) {
    VGA_NODE *node = node_of(desc);
    if (node == nullptr) return 1;
    if (!check_fields(desc, node)) return 1;
    VGA_PRIMARY_LU0 *old = shown_lu(desc);
    // The comparison covers the definition only, as the name isn't part of it; a changed name is
    // caught by the moved flag. A new LU has no old record and is always sent.
    if (old != nullptr && !desc->moved &&
        std::memcmp(B::def_data::ptr(desc->want), E::def_data::ptr(old->vcb), VGA_LULUD_DEF_DATA_LEN) == 0) {
      vga_kit_unchanged(def);
      return 1;
    }
    if (vga_kit_start(def, 0) == 0) return 0;
  }
  return step(desc);
}

// Serves both the delete and the define, told apart by opcode. The dialog may have closed in the
// meantime, so desc can be null while the node's records still have to be updated from the answer.
void vga_define_prim_lu0_cb(VGA_WORK *work) {
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;  // an answer of no chain of ours
  const VERB_CONTROL_BLOCK *head = vga_vcb(work->vcb);
  VGA_LULUD_DESC *desc = a.desc ? lulud(a.desc) : nullptr;
  if (!a.ok) {
    // This one return code of the define has a message of its own and ends the chain here; other
    // failures go through the kit's common handling.
    if (desc != nullptr && head->opcode == NAP_DEFINE_PRIMARY_LU0 && head->secondary_rc == 0x34FF0000) {
      vga_display_error_dialog(&desc->def.common, VMSG(591), "lulud", nullptr, 0, "");
      desc->def.cancel_waiting = 0;
      vga_kit_end(a.chain);
      return;
    }
    vga_kit_chain_failed(a, work);
    return;
  }
  if (head->opcode == NAP_DELETE_PRIMARY_LU0) {
    // The old record is removed from the node before the dialog continues, and this happens even
    // if the dialog has gone, because the LU no longer exists either way.
    if (a.node) vga_process_del_primary_lu0(work, a.node);
    vga_kit_deleted_old(a);
    if (desc == nullptr) {
      vga_kit_end(a.chain);  // the dialog has gone: nothing more is sent
      return;
    }
    desc->def.common.parent_item = nullptr;  // now the dialog defines it under its new name or line
    desc->moved = 0;
    // A define that can't be queued at this point ends the program with a fatal exit code, as no
    // caller is left to take the result.
    if (!step(desc)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  if (head->opcode != NAP_DEFINE_PRIMARY_LU0) {
    v0_assert(__FILE__, __LINE__, "FALSE");
    vga_kit_end(a.chain);
    return;
  }
  // Stays null when the node has gone; the dialog's update then changes nothing, but the chain
  // step is still completed.
  VGA_PRIMARY_LU0 *lu = nullptr;
  if (a.node) vga_process_def_primary_lu0(work, a.node, &lu);
  if (desc != nullptr) defined(desc, a.node, lu);
  vga_kit_step_done(a);
}

void vga_install_lulud_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_LULUD_DESC>(VGA_UID_LULUD, vga_get_widgets_lulud_conf,
                                                        vga_lulud_close_proc, gvga_lulud_callbacks));
  // Besides the dialog's row, the open request is registered so that the node window can open this
  // dialog by its code.
  vga_set_open_proc(VGA_NODEW_OPEN_LULUD, open_request);
}
