// The primary line advanced dialog (vgalulid.h): edits the maximum I-field
// size, the clocking with the transmit rate and the interface with its RTS
// and DTR handling in the main dialog's private copy.
#include <Xm/TextF.h>

#include <cstring>

#include "nof/vgawire.h"
#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/ports/vgalulid.h"

namespace {
// The advanced fields in the main dialog's copy (block offset - 26).
constexpr std::size_t kData = 26;
using MaxI = VU16<82 - kData>;
using DlcType = VU8<86 - kData>;
using Flags = VU8<87 - kData>;
using Rate = VU16<88 - kData>;
// The rate is the last field edited here: it starts at 88 - 26 = 62 and takes two bytes, so it
// ends at 64, exactly the length of the copy. A field placed any later would write past the main
// dialog's array.
static_assert(Rate::end <= VGA_LULID_DEF_DATA_LEN, "the advanced fields lie in the copy");

// Holds widgets and no values. The values stay in the main dialog's copy, which is found again
// through the parent each time it is needed.
struct VGA_LULIA_DESC {
  VGA_DIALOG_DESC common;
  Widget max_i, clocking, internal, external, tr_form, tr, dlc_type, eia232d, eia422a, rts_form, rts, controlled,
      continuous, dtr_ctrl_form, dtr_ctrl, dtr, cdstl, separator;
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_LULIA_DESC, max_i, "MaxIField"),
    VGA_BIND(VGA_LULIA_DESC, clocking, "BitClockMenu"),
    VGA_BIND(VGA_LULIA_DESC, internal, "Internal"),
    VGA_BIND(VGA_LULIA_DESC, external, "External"),
    VGA_BIND(VGA_LULIA_DESC, tr_form, "TransmitRateForm"),
    VGA_BIND(VGA_LULIA_DESC, tr, "TRField"),
    VGA_BIND(VGA_LULIA_DESC, dlc_type, "DLCTypeMenu"),
    VGA_BIND(VGA_LULIA_DESC, eia232d, "EIA232D"),
    VGA_BIND(VGA_LULIA_DESC, eia422a, "EIA422A"),
    VGA_BIND(VGA_LULIA_DESC, rts_form, "RTSForm"),
    VGA_BIND(VGA_LULIA_DESC, rts, "RTSMenu"),
    VGA_BIND(VGA_LULIA_DESC, controlled, "Controlled"),
    VGA_BIND(VGA_LULIA_DESC, continuous, "Continuous"),
    VGA_BIND(VGA_LULIA_DESC, dtr_ctrl_form, "DTRControlForm"),
    VGA_BIND(VGA_LULIA_DESC, dtr_ctrl, "DTRContMenu"),
    VGA_BIND(VGA_LULIA_DESC, dtr, "DTR"),
    VGA_BIND(VGA_LULIA_DESC, cdstl, "CDSTL"),
    VGA_BIND(VGA_LULIA_DESC, separator, "Separator"),
};

VGA_LULIA_DESC *lulia(VGA_DIALOG_DESC *d) { return vga_dialog_cast<VGA_LULIA_DESC>(d, VGA_UID_LULIA); }

void set_menu(Widget menu, Widget entry) { XtVaSetValues(menu, XmNmenuHistory, entry, nullptr); }

// The result stays null when the menu has no history. A null matches no entry, so the tests in
// vga_lulia_validate_fields then take their else branch, for example external clocking.
Widget menu_choice(Widget menu) {
  Widget chosen = nullptr;
  XtVaGetValues(menu, XmNmenuHistory, &chosen, nullptr);
  return chosen;
}

void set_number(Widget w, unsigned value) {
  char text[16];
  nb_sprintf(text, sizeof text, "%d", static_cast<int>(value));
  XmTextFieldSetString(w, text);
}

// The rows below the maximum I-field size, stacked again so that a hidden
// row leaves no gap.
void restack(VGA_LULIA_DESC *desc) {
  // Hidden rows are listed too, in their order from top to bottom. A new row of the dialog has to
  // be added here at its place, or it is left out of the stacking.
  const Widget column[] = {desc->clocking, desc->tr_form, desc->dlc_type, desc->rts_form, desc->dtr_ctrl_form,
                           desc->separator};
  vga_stack_column(desc->max_i, column, sizeof column / sizeof column[0]);
}

void show_row(Widget row, bool shown) {
  if (shown) {
    XtManageChild(row);
  } else {
    XtUnmanageChild(row);
  }
}

// The row is managed or unmanaged first and the column stacked afterwards, because the stacking
// depends on which rows are shown at that moment.
void show_clocking(VGA_LULIA_DESC *desc, bool internal) {
  show_row(desc->tr_form, internal);
  restack(desc);
}

void show_interface(VGA_LULIA_DESC *desc, bool eia232d) {
  show_row(desc->rts_form, eia232d);
  show_row(desc->dtr_ctrl_form, eia232d);
  restack(desc);
}

// The result is not needed: a successful check closes the dialog itself, and a refusal leaves it
// open for the user to correct.
void ok_cb(Widget w, XtPointer, XtPointer) {
  VGA_LULIA_DESC *desc = vga_widget_dialog<VGA_LULIA_DESC>(w, VGA_UID_LULIA);
  if (desc != nullptr) vga_lulia_validate_fields(&desc->common);
}

// Both entries of the clocking menu come here, so the widget itself tells which one was chosen.
// Only the layout changes; the choice is read from the menu again on OK.
void clocking_cb(Widget w, XtPointer, XtPointer) {
  VGA_LULIA_DESC *desc = vga_widget_dialog<VGA_LULIA_DESC>(w, VGA_UID_LULIA);
  if (desc == nullptr) return;
  if (w != desc->internal && w != desc->external) v0_assert(__FILE__, __LINE__, "this_widget == desc->external");
  show_clocking(desc, w == desc->internal);
}

void dlc_type_cb(Widget w, XtPointer, XtPointer) {
  VGA_LULIA_DESC *desc = vga_widget_dialog<VGA_LULIA_DESC>(w, VGA_UID_LULIA);
  if (desc == nullptr) return;
  if (w != desc->eia232d && w != desc->eia422a) v0_assert(__FILE__, __LINE__, "this_widget == desc->eia422a");
  show_interface(desc, w == desc->eia232d);
}
}  // namespace

void vga_lulia_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }
void vga_lulia_clocking_cb(Widget w, XtPointer client_data, XtPointer call_data) {
  clocking_cb(w, client_data, call_data);
}
void vga_lulia_dlc_type_cb(Widget w, XtPointer client_data, XtPointer call_data) {
  dlc_type_cb(w, client_data, call_data);
}

namespace {
const VGA_CALLBACK_ROW gvga_lulia_callbacks[] = {VGA_CB(vga_lulia_ok), VGA_CB(vga_lulia_clocking_cb),
                                                 VGA_CB(vga_lulia_dlc_type_cb)};
}  // namespace

NB_USHORT vga_display_lulia_adv(VGA_DIALOG_DESC *main) {
  // Fetched before the dialog is made, so that a descriptor other than the main dialog's gives 0
  // and no window.
  unsigned char *data = vga_lulid_def_data(main);
  if (data == nullptr) return 0;
  VGA_DIALOG_DESC *dialog = nullptr;
  if (!vga_get_dialog(VGA_UID_LULIA, main, main->parent_item, &dialog)) return 0;
  VGA_LULIA_DESC *desc = lulia(dialog);
  if (desc == nullptr) return 0;
  const NB_USHORT title = VMSG(564);
  vga_kit_title(&desc->common, title, "");
  set_number(desc->max_i, MaxI::get(data));
  const NB_UCHAR flags = Flags::get(data);
  // A new line has the flags 0x40 + 0x08 + 0x04 = 0x4C. The bit 0x10 is not among them, so the
  // menu starts at external and the rate row is hidden.
  const bool internal = (flags & VGA_LINE_INTERNAL_CLOCK) != 0;
  set_menu(desc->clocking, internal ? desc->internal : desc->external);
  show_clocking(desc, internal);
  // The rate is filled in even when its row is hidden, so that a user who switches to internal
  // clocking finds the stored value and not an empty field.
  set_number(desc->tr, Rate::get(data));
  const NB_UCHAR type = DlcType::get(data);
  // After the assertion the code below treats every type other than EIA-232D as EIA-422A, both in
  // the menu and in the rows shown.
  if (type != VGA_EIA232D && type != NAP_EIA422A) {
    v0_assert(__FILE__, __LINE__, "desc->def_data.dlc_type == NAP_EIA422A");
  }
  set_menu(desc->dlc_type, type == VGA_EIA232D ? desc->eia232d : desc->eia422a);
  show_interface(desc, type == VGA_EIA232D);
  // Both menus are set for EIA-422A as well, although their rows are hidden then, so a switch to
  // EIA-232D shows the stored settings.
  set_menu(desc->rts, flags & VGA_LINE_RTS_CONTROLLED ? desc->controlled : desc->continuous);
  set_menu(desc->dtr_ctrl, flags & VGA_LINE_DTR ? desc->dtr : desc->cdstl);
  vga_dialog_sensitive(&desc->common, nullptr, 1);
  vga_display_dialog(&desc->common);
  // The focus is moved after the dialog is displayed, since Motif gives it only to a widget that
  // can be seen.
  XmProcessTraversal(desc->max_i, XmTRAVERSE_CURRENT);
  return 1;
}

NB_USHORT vga_get_widgets_lulia_adv(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_LULI_ADV_DIALOG);
  return vga_bind_widgets(dialog, kWidgets);
}

// Closing is allowed whether forced or not: entries not yet confirmed exist only in the widgets,
// and there is no verb to wait for.
NB_USHORT vga_lulia_close_proc(VGA_DIALOG_DESC *, NB_USHORT) { return 1; }

NB_USHORT vga_lulia_validate_fields(VGA_DIALOG_DESC *dialog) {
  VGA_LULIA_DESC *desc = lulia(dialog);
  if (desc == nullptr || dialog->parent == nullptr) return 0;
  unsigned char *data = vga_lulid_def_data(dialog->parent);
  if (data == nullptr) return 0;
  // The checks write into this local array, so a late refusal changes nothing. With a good I-field
  // size and a rate of 50, the size reaches only the local array and the main dialog keeps its old
  // one.
  unsigned char work[VGA_LULID_DEF_DATA_LEN];
  std::memcpy(work, data, sizeof work);
  NB_ULONG value = 0;
  // 1. The maximum I-field size.
  if (!vga_check_field(dialog, desc->max_i, 89, 3849, VMSG(565), "lulia", VMSG(566), "lulia", &value)) return 0;
  // The cast loses nothing, because the upper limit of 3849, like the 38400 of the rate below,
  // fits in 16 bits.
  MaxI::set(work, static_cast<NB_USHORT>(value));
  // 2. Clocking: the rate only for internal clocking.
  NB_UCHAR flags = Flags::get(work);
  // With external clocking the rate field is not read, so a bad number in the hidden row cannot
  // block OK and the copy keeps its earlier rate.
  if (menu_choice(desc->clocking) == desc->internal) {
    flags |= VGA_LINE_INTERNAL_CLOCK;
    if (!vga_check_field(dialog, desc->tr, 1200, 38400, VMSG(567), "lulia", VMSG(568), "lulia", &value)) return 0;
    Rate::set(work, static_cast<NB_USHORT>(value));
  } else {
    flags &= static_cast<NB_UCHAR>(~VGA_LINE_INTERNAL_CLOCK);
  }
  // 3. The interface: RTS and DTR only for EIA-232D (EIA-422A keeps them).
  if (menu_choice(desc->dlc_type) == desc->eia232d) {
    DlcType::set(work, VGA_EIA232D);
    // Only the one bit changes. From 0x4C the choice of continuous gives 0x44, and the NRZI and
    // switched bits, which belong to the main dialog, pass through.
    flags = menu_choice(desc->rts) == desc->controlled ? flags | VGA_LINE_RTS_CONTROLLED
                                                         : flags & static_cast<NB_UCHAR>(~VGA_LINE_RTS_CONTROLLED);
    flags = menu_choice(desc->dtr_ctrl) == desc->dtr ? flags | VGA_LINE_DTR
                                                       : flags & static_cast<NB_UCHAR>(~VGA_LINE_DTR);
  } else {
    DlcType::set(work, NAP_EIA422A);
  }
  Flags::set(work, flags);
  // 4. The working copy replaces the main dialog's.
  std::memcpy(data, work, sizeof work);
  // Reached only after the copy is written. The new values go to the node no sooner than the next
  // OK or Apply in the main dialog.
  vga_close_children(dialog, 1, 0);
  return 1;
}

void vga_install_lulia_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_LULIA_DESC>(VGA_UID_LULIA, vga_get_widgets_lulia_adv, vga_lulia_close_proc,
                                                        gvga_lulia_callbacks));
}
