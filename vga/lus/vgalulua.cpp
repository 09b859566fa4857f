// The primary LU 0 advanced dialog (vgalulud.h): the BIND fields of the
// main dialog's private copy, each byte as two hexadecimal digits.
#include <Xm/TextF.h>

#include <cstring>

#include "nof/vgawire.h"
#include "platform/base/nba.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/lus/vgalulud.h"

namespace {
// The BIND fields in the main dialog's copy (block offset - 20).
constexpr std::size_t kData = 20;
using FmProfile = VU8<92 - kData>;
using TsProfile = VU8<93 - kData>;
using PsCount = VU16<106 - kData>;
using UdCount = VU16<120 - kData>;
// The last field is the highest one: it starts at copy offset 102 (block 122 less 20) and may take
// 24 bytes, so the copy must hold at least 126 bytes. Raising a field's maximum in the table means
// checking this bound again.
static_assert(122 - kData + 24 <= VGA_LULUD_DEF_DATA_LEN, "the BIND fields lie in the copy");

// Holds widgets only. The bytes being edited belong to the parent dialog's private copy, so
// closing without OK leaves nothing to undo.
struct VGA_LULUA_DESC {
  VGA_DIALOG_DESC common;
  Widget fm_profile, fm_prof_3, fm_prof_4, ts_profile, ts_prof_3, ts_prof_4, ps_profile, trans_sub_prot, fm_prim_prot,
      fm_sec_prot, fm_com_prot, ps_prot, user_data;
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_LULUA_DESC, fm_profile, "FMProfMenu"),
    VGA_BIND(VGA_LULUA_DESC, fm_prof_3, "FMProf3"),
    VGA_BIND(VGA_LULUA_DESC, fm_prof_4, "FMProf4"),
    VGA_BIND(VGA_LULUA_DESC, ts_profile, "TSProfMenu"),
    VGA_BIND(VGA_LULUA_DESC, ts_prof_3, "TSProf3"),
    VGA_BIND(VGA_LULUA_DESC, ts_prof_4, "TSProf4"),
    VGA_BIND(VGA_LULUA_DESC, ps_profile, "PSProfile"),
    VGA_BIND(VGA_LULUA_DESC, trans_sub_prot, "TransSubProt"),
    VGA_BIND(VGA_LULUA_DESC, fm_prim_prot, "FMPrimProt"),
    VGA_BIND(VGA_LULUA_DESC, fm_sec_prot, "FMSecProt"),
    VGA_BIND(VGA_LULUA_DESC, fm_com_prot, "FMComProt"),
    VGA_BIND(VGA_LULUA_DESC, ps_prot, "PSProt"),
    VGA_BIND(VGA_LULUA_DESC, user_data, "UserData"),
};

// One hexadecimal field: where its bytes lie (block offset), how many at
// most, where its count is kept (0: none), and its message.
struct HexField {
  Widget VGA_LULUA_DESC::*widget;
  std::size_t at;
  int max;
  // Block offset of a 16-bit count, not the count itself. Offset 0 can mean "none" because the
  // opcode lies there.
  std::size_t count_at;
  NB_USHORT message;
};
// OK checks the fields in this order and stops at the first bad one. The maximum also sizes
// buffers elsewhere: a row above 24 bytes would overrun the byte buffer in the validation.
const HexField kHex[] = {
    {&VGA_LULUA_DESC::ps_profile, 94, 1, 0, VMSG(580)},
    {&VGA_LULUA_DESC::trans_sub_prot, 96, 6, 0, VMSG(581)},
    {&VGA_LULUA_DESC::fm_prim_prot, 102, 1, 0, VMSG(582)},
    {&VGA_LULUA_DESC::fm_sec_prot, 103, 1, 0, VMSG(583)},
    {&VGA_LULUA_DESC::fm_com_prot, 104, 2, 0, VMSG(584)},
    {&VGA_LULUA_DESC::ps_prot, 108, 11, 106, VMSG(585)},
    {&VGA_LULUA_DESC::user_data, 122, 24, 120, VMSG(586)},
};

VGA_LULUA_DESC *lulua(VGA_DIALOG_DESC *d) { return vga_dialog_cast<VGA_LULUA_DESC>(d, VGA_UID_LULUA); }

void set_menu(Widget menu, Widget entry) { XtVaSetValues(menu, XmNmenuHistory, entry, nullptr); }

Widget menu_choice(Widget menu) {
  Widget chosen = nullptr;
  XtVaGetValues(menu, XmNmenuHistory, &chosen, nullptr);
  return chosen;
}

// A field without a count shows its full width. A stored count is cut to the maximum, so a count
// of 300 for the 24-byte field gives 24 and the caller's text buffer can't overflow.
std::size_t shown_count(const unsigned char *data, const HexField &f) {
  if (f.count_at == 0) return static_cast<std::size_t>(f.max);
  const std::size_t n = VU16<0>::get(data + (f.count_at - kData));
  return n > static_cast<std::size_t>(f.max) ? static_cast<std::size_t>(f.max) : n;
}

void ok_cb(Widget w, XtPointer, XtPointer) {
  VGA_LULUA_DESC *desc = vga_widget_dialog<VGA_LULUA_DESC>(w, VGA_UID_LULUA);
  if (desc != nullptr) vga_lulua_validate_fields(&desc->common);
}
}  // namespace

void vga_lulua_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }

namespace {
const VGA_CALLBACK_ROW gvga_lulua_callbacks[] = {VGA_CB(vga_lulua_ok)};
}  // namespace

// The caller provides 2 * count + 1 bytes. The high half of a byte comes first: 0xB0 becomes "b0",
// and a count of 0 gives an empty string.
void vga_lulua_hex_text(char *out, const unsigned char *bytes, std::size_t count) {
  static const char kDigits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < count; ++i) {
    out[2 * i] = kDigits[bytes[i] >> 4];
    out[2 * i + 1] = kDigits[bytes[i] & 0x0F];
  }
  out[2 * count] = '\0';
}

// Fills the fields from the main dialog's private copy, not from the stored LU, so values accepted
// here earlier but not yet sent are shown again. The main dialog must be passed as the parent,
// because the validation finds the copy through it.
NB_USHORT vga_display_lulua_adv(VGA_DIALOG_DESC *main) {
  unsigned char *data = vga_lulud_def_data(main);
  if (data == nullptr) return 0;
  VGA_DIALOG_DESC *dialog = nullptr;
  if (!vga_get_dialog(VGA_UID_LULUA, main, main->parent_item, &dialog)) return 0;
  VGA_LULUA_DESC *desc = lulua(dialog);
  if (desc == nullptr) return 0;
  const NB_USHORT title = VMSG(579);
  vga_kit_title(&desc->common, title, "");
  // Any stored value other than 3 selects the second entry, and the next OK then writes 4.
  set_menu(desc->fm_profile, FmProfile::get(data) == 3 ? desc->fm_prof_3 : desc->fm_prof_4);
  set_menu(desc->ts_profile, TsProfile::get(data) == 3 ? desc->ts_prof_3 : desc->ts_prof_4);
  char text[64];
  for (const HexField &f : kHex) {
    // The longest field needs 2 * 24 + 1 = 49 of the 64 characters.
    vga_lulua_hex_text(text, data + (f.at - kData), shown_count(data, f));
    XmTextFieldSetString(desc->*f.widget, text);
  }
  vga_dialog_sensitive(&desc->common, nullptr, 1);
  vga_display_dialog(&desc->common);
  XmProcessTraversal(desc->fm_profile, XmTRAVERSE_CURRENT);
  return 1;
}

NB_USHORT vga_get_widgets_lulua_adv(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_LULU_ADV_DIALOG);
  return vga_bind_widgets(dialog, kWidgets);
}

// Agrees to every close, forced or not: this dialog keeps no record slot and owns no data that
// would have to be given back.
NB_USHORT vga_lulua_close_proc(VGA_DIALOG_DESC *, NB_USHORT) { return 1; }

// Returns 1 after storing the fields, 0 when one was refused or the parent's copy can't be
// reached. All changes go to a local copy first, so a refusal at a late field leaves the main
// dialog's data as it was, including the profiles already read.
NB_USHORT vga_lulua_validate_fields(VGA_DIALOG_DESC *dialog) {
  VGA_LULUA_DESC *desc = lulua(dialog);
  if (desc == nullptr || dialog->parent == nullptr) return 0;
  unsigned char *data = vga_lulud_def_data(dialog->parent);
  if (data == nullptr) return 0;
  unsigned char work[VGA_LULUD_DEF_DATA_LEN];
  std::memcpy(work, data, sizeof work);
  // 1. The profiles.
  Widget fm = menu_choice(desc->fm_profile);
  if (fm != desc->fm_prof_3 && fm != desc->fm_prof_4) v0_assert(__FILE__, __LINE__, "some_widget == desc->fm_prof_4");
  FmProfile::set(work, fm == desc->fm_prof_3 ? 3 : 4);
  Widget ts = menu_choice(desc->ts_profile);
  if (ts != desc->ts_prof_3 && ts != desc->ts_prof_4) v0_assert(__FILE__, __LINE__, "some_widget == desc->ts_prof_4");
  TsProfile::set(work, ts == desc->ts_prof_3 ? 3 : 4);
  // 2. The hexadecimal fields: whole bytes of hexadecimal digits only.
  for (const HexField &f : kHex) {
    Widget w = desc->*f.widget;
    char text[64];
    vga_kit_get_text(w, text, static_cast<std::size_t>(2 * f.max), '\0');
    // Ends the text at the field's full width, whether or not the entry filled it: for 24 bytes
    // that is index 48.
    text[2 * f.max] = '\0';
    unsigned char bytes[24];
    const int n = vga_hex_text_to_bytes(text, bytes, f.max);
    // Six transmission subsystem protocol bytes, or none.
    const bool wrong_count = f.max == 6 && n != 0 && n != 6;
    // A negative result marks text that isn't whole hexadecimal bytes. The focus moves to the
    // offending field and the dialog stays open with the entries intact.
    if (n < 0 || wrong_count) {
      vga_display_error_dialog(dialog, f.message, "lulua", nullptr, 0, "");
      XmProcessTraversal(w, XmTRAVERSE_CURRENT);
      return 0;
    }
    if (n > 0) std::memcpy(work + (f.at - kData), bytes, static_cast<std::size_t>(n));
    // For a counted field the count alone says how many bytes are valid: entering three bytes
    // stores 3 and leaves the bytes behind them unchanged.
    if (f.count_at != 0) VU16<0>::set(work + (f.count_at - kData), static_cast<NB_USHORT>(n));
  }
  // 3. The working copy replaces the main dialog's.
  std::memcpy(data, work, sizeof work);
  vga_close_children(dialog, 1, 0);
  return 1;
}

void vga_install_lulua_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_LULUA_DESC>(VGA_UID_LULUA, vga_get_widgets_lulua_adv, vga_lulua_close_proc,
                                                        gvga_lulua_callbacks));
}
