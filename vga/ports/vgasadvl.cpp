// The SDLC link station advanced dialog (vgasadvl.h).
#include "vga/ports/vgasadvl.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstring>

#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/ports/vgalsadv.h"
#include "vga/ports/vgalsdlg.h"
#include "vga/ports/vgasdlcl.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsent.h"

// Lets the user edit the advanced settings of an SDLC link station on top of its link station
// dialog. Opening fills the widgets from the define data and SDLC data held by that parent dialog,
// and OK checks them and writes them back there, so no define verb is issued here. The parent owns
// the data, the editable state and the slot that keeps one advanced dialog open at a time. A BTU
// size above the port's limit takes a detour through a confirm dialog, whose answer runs the
// validation again without the question.
void vga_sadvl_ok(Widget w, XtPointer client_data, XtPointer call_data);

namespace {
using DD = VGA_LS_DEF_DATA;
using P = VGA_PORT_ENTRY;

// Within the link station's SDLC data.
constexpr std::size_t kContactTimer = 40, kContactRetry = 44, kNveTimer = 64, kRespTimer = 80, kRespRetry = 84,
                      kLineFlags = 112;
constexpr NB_UCHAR kRts = 0x80;
// The platform whose dialog shows only the shared fields.
constexpr NB_USHORT kPlatformPlain = 14;

// One open dialog. Casts by dialog id lead from the common header in def to this whole structure,
// and vga_install_sadvl_dialog registers it as the row's type.
struct VGA_SADVL_DESC {
  VGA_DEF_DESC def;  // common.parent: the link station dialog
  VGA_LS_ADV_DESC ls_adv;
  unsigned char def_data[VGA_LS_DEF_DATA_LEN];  // the copy the shared fields were filled from
  Widget contact_label1, contact_timer, contact_timer_rc, contact_label2, contact_retry, nve_label, nve_timer_rc,
      nve_timer, resp_label1, resp_timer, resp_timer_rc, resp_label2, resp_retry, constant_rts;
  NB_USHORT sdlc_shown;  // the five SDLC fields are shown (and read)
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_SADVL_DESC, contact_label1, "ContactTimerLabel"),
    VGA_BIND(VGA_SADVL_DESC, contact_timer, "ContactTimer"),
    VGA_BIND(VGA_SADVL_DESC, contact_timer_rc, "ContactTimerRowColumn"),
    VGA_BIND(VGA_SADVL_DESC, contact_label2, "ContactCountLabel"),
    VGA_BIND(VGA_SADVL_DESC, contact_retry, "ContactCount"),
    VGA_BIND(VGA_SADVL_DESC, nve_label, "NveTimerLabel"),
    VGA_BIND(VGA_SADVL_DESC, nve_timer_rc, "NveTimerRowColumn"),
    VGA_BIND(VGA_SADVL_DESC, nve_timer, "NveTimer"),
    VGA_BIND(VGA_SADVL_DESC, resp_label1, "RespTimerLabel"),
    VGA_BIND(VGA_SADVL_DESC, resp_timer, "RespTimer"),
    VGA_BIND(VGA_SADVL_DESC, resp_timer_rc, "RespTimerRowColumn"),
    VGA_BIND(VGA_SADVL_DESC, resp_label2, "RespCountLabel"),
    VGA_BIND(VGA_SADVL_DESC, resp_retry, "RespCount"),
    VGA_BIND(VGA_SADVL_DESC, constant_rts, "ConstantRTS"),
};

// One SDLC field: where it stands in the SDLC data, its width and its boxes.
struct SdlcField {
  // A pointer to member, so one table serves both filling and reading: desc->*f.field is the
  // widget in a given dialog.
  Widget VGA_SADVL_DESC::*field;
  std::size_t at;
  bool wide;  // 32 bits, else 16
  // The messages for a box left empty and for a number outside the range, handed to
  // vga_check_field.
  NB_USHORT empty, range;
};
const SdlcField kSdlcFields[] = {
    {&VGA_SADVL_DESC::contact_timer, kContactTimer, true, VMSG(1121), VMSG(1116)},
    {&VGA_SADVL_DESC::contact_retry, kContactRetry, false, VMSG(1120), VMSG(1115)},
    {&VGA_SADVL_DESC::nve_timer, kNveTimer, true, VMSG(1122), VMSG(1117)},
    {&VGA_SADVL_DESC::resp_timer, kRespTimer, true, VMSG(1124), VMSG(1119)},
    {&VGA_SADVL_DESC::resp_retry, kRespRetry, false, VMSG(1123), VMSG(1118)},
};

VGA_SADVL_DESC *sadvl(VGA_DIALOG_DESC *dialog) { return vga_dialog_cast<VGA_SADVL_DESC>(dialog, VGA_UID_SADVL); }

// The link station dialog, or null unless its handle still resolves to the same address and its id
// is the SDLC one. The stored pointer is not enough by itself, because the results of an OK are
// written through it.
VGA_DEF_DESC *parent_of(VGA_SADVL_DESC *desc) {
  VGA_DIALOG_DESC *parent = desc->def.common.parent;
  if (parent == nullptr || nba_validate_handle(parent->handle) != parent || parent->dialog_id != VGA_UID_SDLCL)
    return nullptr;
  return vga_def_desc(parent);
}

void manage(Widget w, bool on) {
  if (w == nullptr) return;
  if (on) {
    XtManageChild(w);
  } else {
    XtUnmanageChild(w);
  }
}

// Shows a number in decimal. Sixteen bytes are enough for a 32-bit value, which has at most ten
// digits.
void set_number(Widget w, NB_ULONG n) {
  char text[16];
  nb_sprintf(text, sizeof text, "%lu", static_cast<unsigned long>(n));
  if (w) XmTextFieldSetString(w, text);
}

// The SDLC port the Port field names (8 characters, blank padded), or null.
VGA_PORT *sdlc_port_named(VGA_LS_DESC *ls) {
  VGA_NODE *node = vga_ls_node(ls);
  if (node == nullptr || ls->port_name == nullptr) return nullptr;
  char text[9];
  // The buffer has nine bytes, so the length is capped at 8 to leave room for the terminator.
  const std::size_t used = vga_kit_get_text(ls->port_name, text, 8, '\0');
  text[used < 8 ? used : 8] = '\0';
  unsigned char key[8];
  // The tree is searched by a fixed 8-byte key: a typed "SDLC0" is looked up as "SDLC0" followed
  // by three blanks.
  vga_kit_copy_text(reinterpret_cast<char *>(key), 8, text, ' ');
  VGA_PORT *port = static_cast<VGA_PORT *>(ntl_avl_find(&node->port_tree, key));
  // The block's length is checked before its DLC type is read, so a block too short to hold that
  // field counts as no port.
  if (port == nullptr || port->vcb == nullptr || port->vcb_size < P::dlc_type::end) return nullptr;
  return P::dlc_type::get(port->vcb) == VGA_DLC_SDLC ? port : nullptr;
}

// The answer to the BTU question. The dialog is looked up by handle rather than kept as a pointer,
// since it may have closed while the question was up. On OK the whole validation runs again with
// check_btu 0, so the same question is not asked twice.
void btu_cb(VGA_DIALOG_DESC *owner, NB_ULONG handle, NB_USHORT answer) {
  vga_close_modal_dialog(owner);
  if (answer != VGA_ANSWER_OK) return;  // the dialog stays open as it was
  VGA_DIALOG_DESC *dialog = vga_handle_dialog(handle);
  if (dialog != nullptr && dialog->dialog_id == VGA_UID_SADVL) vga_sadvl_validate_fields(dialog, 0);
}

void ok_cb(Widget w, XtPointer, XtPointer) {
  VGA_SADVL_DESC *desc = sadvl(vga_widget_desc(w));
  if (desc != nullptr) vga_sadvl_validate_fields(&desc->def.common, 1);
}
}  // namespace

void vga_sadvl_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }

// Opens or raises the dialog for one link station dialog. Nothing happens when ls_def yields no
// slot, framework part or SDLC data.
void vga_display_sdlc_ls_adv(VGA_DEF_DESC *ls_def, NB_USHORT show_rts) {
  VGA_DIALOG_DESC **slot = vga_sdlcl_advanced_slot(ls_def);
  VGA_LS_DESC *ls = vga_sdlcl_ls_desc(ls_def);
  const unsigned char *sdlc_data = vga_sdlcl_specific_data(ls_def);
  if (slot == nullptr || ls == nullptr || sdlc_data == nullptr) return;
  // 1. The open one is raised.
  if (*slot != nullptr) {
    NB_USHORT found = 0;
    vga_kit_open(VGA_UID_SADVL, &ls_def->common, ls_def, 0, slot, ls_def->node_corr, &found);
    return;
  }
  // 2. Only over an SDLC port.
  VGA_PORT *port = sdlc_port_named(ls);
  if (port == nullptr) {
    vga_display_error_dialog(&ls_def->common, VMSG(1125), "sdlcl", nullptr, 0, "");
    return;
  }
  // 3.
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_SADVL, &ls_def->common, ls_def, 0, slot, ls_def->node_corr, &found);
  if (def == nullptr) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  // An already open dialog is only raised; filling it again would overwrite what the user has
  // typed.
  if (found) return;
  VGA_SADVL_DESC *desc = sadvl(&def->common);
  if (desc == nullptr) return;
  // A private copy, from which the shared fields are filled and the TG number is taken again at
  // OK.
  std::memcpy(desc->def_data, ls->def_data, sizeof desc->def_data);
  // 4. The title.
  const VGA_LS *stored = static_cast<const VGA_LS *>(ls_def->common.parent_item);
  // An existing link station is named in the title; a new one, which has no stored entry to name,
  // gets the plain title.
  if (!ls_def->new_flag && stored != nullptr) {
    vga_kit_title(&def->common, VMSG(1126), "cs", 8, stored->name);
  } else {
    vga_kit_title(&def->common, VMSG(1114), "");
  }
  // 5. The shared fields; the link-level error recovery toggle is not offered.
  desc->ls_adv.line_fields_shown = show_rts;
  vga_ls_adv_display_dialog(ls, &desc->ls_adv, desc->def_data);
  for (Widget label : {desc->ls_adv.host_type_label, desc->ls_adv.tg_num_label})
    if (label != nullptr) manage(XtParent(label), XtIsManaged(label));
  manage(desc->ls_adv.hpr_link_lvl_error, false);
  // 6. The SDLC fields: never on this platform, and not for a secondary port.
  for (const SdlcField &f : kSdlcFields)
    set_number(desc->*f.field, f.wide ? VU32<0>::get(sdlc_data + f.at) : VU16<0>::get(sdlc_data + f.at));
  // A block too short to hold the link role is treated as not secondary, so its SDLC fields may
  // still show.
  const bool secondary = port->vcb_size >= P::link_role::end && P::link_role::get(port->vcb) == 2;
  const bool shown = gvga_platform != kPlatformPlain && !secondary;
  desc->sdlc_shown = shown ? 1 : 0;
  for (Widget w : {desc->contact_timer_rc, desc->contact_label1, desc->contact_timer, desc->contact_label2,
                   desc->contact_retry, desc->nve_timer_rc, desc->nve_label, desc->nve_timer, desc->resp_timer_rc,
                   desc->resp_label1, desc->resp_timer, desc->resp_label2, desc->resp_retry})
    manage(w, shown);
  for (Widget w : {desc->contact_label2, desc->resp_label2})
    if (w != nullptr) manage(XtParent(w), shown);  // their rows take no room
  // 7. Constant RTS.
  XmToggleButtonSetState(desc->constant_rts, (sdlc_data[kLineFlags] & kRts) ? True : False, False);
  manage(desc->constant_rts, show_rts && gvga_platform != kPlatformPlain);
  // 8.
  if (!vga_sdlcl_editable(ls_def)) {
    // The read-only form still shows every value, but its OK button must not store anything;
    // vga_sadvl_validate_fields tests the same condition and just closes.
    vga_dialog_disallow_edit(&def->common, nullptr, vga_sadvl_ok);
    vga_display_dialog(&def->common);
  } else {
    vga_kit_show(def, vga_sadvl_ok, desc->ls_adv.max_btu);
  }
}

// Checks and stores the fields. Returns 0 when the dialog must stay open, after a failed check or
// while the BTU question is pending, and 1 when there is nothing more to do.
NB_USHORT vga_sadvl_validate_fields(VGA_DIALOG_DESC *dialog, NB_USHORT check_btu) {
  VGA_SADVL_DESC *desc = sadvl(dialog);
  VGA_DEF_DESC *parent = desc ? parent_of(desc) : nullptr;
  VGA_LS_DESC *ls = parent ? vga_sdlcl_ls_desc(parent) : nullptr;
  unsigned char *sdlc_data = parent ? vga_sdlcl_specific_data(parent) : nullptr;
  if (desc == nullptr || ls == nullptr || sdlc_data == nullptr) return 1;
  if (!vga_sdlcl_editable(parent)) {  // the read-only form: OK only closes
    vga_close_children(dialog, 1, 0);
    return 1;
  }
  // 1, 2. The SDLC fields into a working copy; hidden ones keep their values.
  unsigned char work[VGA_SDLCL_SPECIFIC_DATA_LEN];
  // Edits go into a local copy, so a field that fails halfway leaves the parent's SDLC data as it
  // was.
  std::memcpy(work, sdlc_data, sizeof work);
  if (desc->sdlc_shown) {
    for (const SdlcField &f : kSdlcFields) {
      NB_ULONG value = 0;
      // The limits 1 to 65535 hold for the 32-bit fields too, and they make the cast to 16 bits
      // below lossless.
      if (!vga_check_field(dialog, desc->*f.field, 1, 65535, f.empty, "sadvl", f.range, "sadvl", &value)) return 0;
      if (f.wide) {
        VU32<0>::set(work + f.at, value);
      } else {
        VU16<0>::set(work + f.at, static_cast<NB_USHORT>(value));
      }
    }
  }
  // A hidden toggle is not read, which keeps the stored bit.
  if (XtIsManaged(desc->constant_rts)) {
    const bool rts = XmToggleButtonGetState(desc->constant_rts) != 0;
    // Only the RTS bit changes: flags of 0x81 become 0x01 when the toggle is off, and 0x01 becomes
    // 0x81 when it is on.
    work[kLineFlags] = static_cast<unsigned char>(rts ? (work[kLineFlags] | kRts) : (work[kLineFlags] & ~kRts));
  }
  // 3. The shared fields, into the link station dialog's define data when they pass.
  unsigned char d[VGA_LS_DEF_DATA_LEN];
  std::memcpy(d, ls->def_data, sizeof d);
  DD::tg_number::set(d, DD::tg_number::get(desc->def_data));  // the TG number proposed at opening
  if (!vga_ls_adv_fill_vcb(&desc->ls_adv, dialog, ls, d)) return 0;
  std::memcpy(ls->def_data, d, sizeof d);
  // 4. A BTU size above the port's is asked about first.  The port is found
  // again through its handle: one deleted meanwhile is not compared.
  if (check_btu) {
    VGA_PORT *port = vga_ls_port(ls);
    if (port != nullptr && port->vcb != nullptr && port->vcb_size >= P::size) {
      const NB_ULONG a = P::max_btu::get(port->vcb), b = P::implicit_max_btu::get(port->vcb);
      // The smaller of the port's two limits counts. With 1033 and 265, a size of 521 brings up
      // the question and 265 does not.
      if (DD::max_btu::get(d) > (a < b ? a : b)) {
        vga_display_confirm_dialog(dialog, VMSG(324), "sadvl", btu_cb, dialog->handle, 0, 0, "cs", 8, port->name);
        // Leaves the dialog open; btu_cb continues from here once the user has answered.
        return 0;
      }
    }
  }
  // 5. Everything checked: into the link station dialog, then closed.
  std::memcpy(sdlc_data, work, sizeof work);
  vga_close_children(dialog, 1, 0);
  return 1;
}

NB_USHORT vga_get_widgets_sdlc_ls_adv(VGA_DIALOG_DESC *dialog) {
  if (dialog->dialog_id != VGA_UID_SDLC_LS_ADV_DIALOG)
    v0_assert(__FILE__, __LINE__, "desc_hdr->dialog_id == VGA_UID_SDLC_LS_ADV_DIALOG");
  VGA_SADVL_DESC *desc = sadvl(dialog);
  if (desc == nullptr) return 0;
  desc->ls_adv.indep_only = 0;
  if (!vga_ls_adv_build_desc(&desc->ls_adv, dialog, "sadvl")) v0_assert(__FILE__, __LINE__, "FALSE");
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  return 1;
}

// Undoes what opening set up. The slot is cleared so that the next request opens a new dialog
// instead of raising one that is gone.
NB_USHORT vga_sadvl_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT) {
  VGA_SADVL_DESC *desc = sadvl(dialog);
  if (desc == nullptr) return 1;
  if (VGA_DIALOG_DESC *parent = dialog->parent)
    vga_kit_clear_slot(vga_sdlcl_advanced_slot(vga_def_desc(parent)), dialog);
  if (Widget ok = vga_dialog_ok_button(dialog)) {
    // Both callbacks are removed because the editable and read-only forms may have set up the
    // button differently; Xt ignores a removal that matches nothing. The null client data must
    // match what was registered.
    XtRemoveCallback(ok, XmNactivateCallback, vga_sadvl_ok, nullptr);
    XtRemoveCallback(ok, XmNactivateCallback, vga_close_cb, nullptr);
  }
  return 1;
}

namespace {
const VGA_CALLBACK_ROW gvga_sadvl_callbacks[] = {VGA_CB(vga_sadvl_ok)};
}  // namespace

// Registers the dialog's widget, close and callback procedures; this must run before the first
// vga_kit_open for this id.
void vga_install_sadvl_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_SADVL_DESC>(VGA_UID_SADVL, vga_get_widgets_sdlc_ls_adv,
                                                        vga_sadvl_close_proc, gvga_sadvl_callbacks));
}
