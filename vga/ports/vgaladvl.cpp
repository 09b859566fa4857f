// The LAN link station advanced dialog (vgaladvl.h).
#include "vga/ports/vgaladvl.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstring>

#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/ports/vgaladvp.h"
#include "vga/ports/vgallc2l.h"
#include "vga/ports/vgalsadv.h"
#include "vga/ports/vgalsdlg.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsent.h"

// Edits a LAN link station's less common settings without touching the link station dialog until
// every field has passed. Opening copies that dialog's define data and link-specific data into the
// descriptor and fills the widgets from the copies. OK takes fresh copies of the parent's data,
// checks the fields into them and writes both back in one last step. A BTU size above the port's
// limit stops this with a question, whose OK answer runs the whole check again without asking. The
// table of offsets, ranges and units comes from vga_llc2_values, shared with the LAN port advanced
// dialog.
void vga_ladvl_ok(Widget w, XtPointer client_data, XtPointer call_data);

namespace {
using DD = VGA_LS_DEF_DATA;
using P = VGA_PORT_ENTRY;
// The largest offset in the LLC2 table is 62 and each value there takes two bytes, so 64 is the
// least that holds bytes 62 and 63. A table row with a higher offset needs a larger value here.
constexpr std::size_t kLinkMax = 64;

struct VGA_LADVL_DESC {
  VGA_DEF_DESC def;  // common.parent: the link station dialog
  VGA_LS_ADV_DESC ls_adv;
  Widget xid_retry, t1_timer, t2_label, t2_timer, t1_retry, t1_sec_label, comp_supp, t2_row, t2_sec_label;
  // Both buffers are filled when the dialog opens and feed the widgets. OK reads back only the TG
  // number from def_data and takes everything else from the parent again.
  unsigned char def_data[VGA_LS_DEF_DATA_LEN];  // what the checks of this OK made of the parent's define data
  unsigned char link_data[kLinkMax];            // and of its link-specific data
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_LADVL_DESC, xid_retry, "XIDRetry"),     VGA_BIND(VGA_LADVL_DESC, t1_timer, "T1Timer"),
    VGA_BIND(VGA_LADVL_DESC, t2_label, "T2TimerLabel"),  VGA_BIND(VGA_LADVL_DESC, t2_timer, "T2Timer"),
    VGA_BIND(VGA_LADVL_DESC, t1_retry, "T1Count"),       VGA_BIND(VGA_LADVL_DESC, t1_sec_label, "T1TimerLabel2"),
    VGA_BIND(VGA_LADVL_DESC, comp_supp, "CompSupp"),     VGA_BIND(VGA_LADVL_DESC, t2_row, "T2TimerRowColumn"),
    VGA_BIND(VGA_LADVL_DESC, t2_sec_label, "T2TimerLabel2"),
};

VGA_LADVL_DESC *ladvl(VGA_DIALOG_DESC *dialog) { return vga_dialog_cast<VGA_LADVL_DESC>(dialog, VGA_UID_LADVL); }

// The parent counts only if its handle still resolves to the same descriptor and it is a LAN link
// station dialog. Otherwise the result is null and validation ends without writing.
VGA_DEF_DESC *parent_of(VGA_LADVL_DESC *desc) {
  VGA_DIALOG_DESC *parent = desc->def.common.parent;
  if (parent == nullptr || nba_validate_handle(parent->handle) != parent || parent->dialog_id != VGA_UID_LLC2L)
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
// The largest number that comes here is a 16-bit value times the unit 500, 65535 * 500 = 32767500,
// which fits both the int and the 16-byte buffer.
void set_number(Widget w, NB_ULONG n) {
  char text[16];
  nb_sprintf(text, sizeof text, "%d", static_cast<int>(n));
  if (w) XmTextFieldSetString(w, text);
}
Widget choice_of(Widget option_menu) {
  Widget w = nullptr;
  if (option_menu) XtVaGetValues(option_menu, XmNmenuHistory, &w, nullptr);
  return w;
}

// The compression toggle is offered for a host link only.
bool compression_offered(const VGA_LS_DESC *ls) {
  // This looks at the widgets of the link station dialog, not at stored data, so it follows what
  // the user has chosen there even before that dialog is applied.
  return ls->traffic_choice != ls->indep_toggle && choice_of(ls->node_type) == ls->node_type_host;
}

// An unexpected DLC type asserts and then falls back to the token ring title for adding, even when
// modify is set.
NB_USHORT title_of(NB_UCHAR dlc_type, bool modify) {
  switch (dlc_type) {
    case VGA_DLC_ETHER: return modify ? VMSG(331) : VMSG(316);
    case VGA_DLC_FDDI: return modify ? VMSG(332) : VMSG(317);
    case VGA_DLC_FR: return modify ? VMSG(333) : VMSG(318);
    case VGA_DLC_TR: return modify ? VMSG(334) : VMSG(319);
    default: V0_ASSERT(FALSE); return VMSG(319);
  }
}

void btu_cb(VGA_DIALOG_DESC *owner, NB_ULONG handle, NB_USHORT answer) {
  vga_close_modal_dialog(owner);
  if (answer != VGA_ANSWER_OK) return;  // the dialog stays open as it was
  // The question carries the handle instead of a pointer, so a dialog that is gone by the time of
  // the answer is not used. Passing 0 skips the BTU question, which would otherwise come up again
  // without end; all the fields are still checked anew.
  VGA_DIALOG_DESC *dialog = vga_handle_dialog(handle);
  if (dialog != nullptr && dialog->dialog_id == VGA_UID_LADVL) vga_ladvl_validate_fields(dialog, 0);
}

void ok_cb(Widget w, XtPointer, XtPointer) {
  VGA_LADVL_DESC *desc = ladvl(vga_widget_desc(w));
  if (desc != nullptr) vga_ladvl_validate_fields(&desc->def.common, 1);
}
}  // namespace

void vga_ladvl_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }

void vga_display_llc2_ls_adv(VGA_DEF_DESC *ls_def) {
  VGA_DIALOG_DESC **slot = vga_llc2l_advanced_slot(ls_def);
  VGA_LS_DESC *ls = vga_llc2l_ls_desc(ls_def);
  NB_USHORT length = 0, impl = 0;
  const unsigned char *link = vga_llc2l_link_data(ls_def, &length, &impl);
  if (slot == nullptr || ls == nullptr || link == nullptr) return;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_LADVL, &ls_def->common, ls_def, 0, slot, ls_def->node_corr, &found);
  if (def == nullptr) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  // A dialog that was already open keeps what the user has typed; filling it again would overwrite
  // those entries.
  if (found) return;
  VGA_LADVL_DESC *desc = ladvl(&def->common);
  if (desc == nullptr) return;
  std::memcpy(desc->def_data, ls->def_data, sizeof desc->def_data);
  // Link data shorter than 64 bytes leaves zeros behind it, so a read beyond its length gives 0
  // and not leftover memory.
  std::memset(desc->link_data, 0, sizeof desc->link_data);
  std::memcpy(desc->link_data, link, length < kLinkMax ? length : kLinkMax);
  // 1. The title.
  const VGA_LS *stored = static_cast<const VGA_LS *>(ls_def->common.parent_item);
  // Only a station that is stored and not new has a name to put in the title; all others get the
  // title for adding.
  const bool modify = !ls_def->new_flag && stored != nullptr;
  if (modify) {
    vga_kit_title(&def->common, title_of(ls->dlc_type, true), "cs", 8, stored->name);
  } else {
    vga_kit_title(&def->common, title_of(ls->dlc_type, false), "");
  }
  // 2. The shared fields (an on-demand TG number of 0 is replaced in the copy).
  vga_ls_adv_display_dialog(ls, &desc->ls_adv, desc->def_data);
  // This layout gives the host type and the TG number a row each: a row
  // whose field the framework hid takes no room.
  for (Widget label : {desc->ls_adv.host_type_label, desc->ls_adv.tg_num_label})
    if (label != nullptr) manage(XtParent(label), XtIsManaged(label));
  // 3. The LLC2 values.
  const VGA_LLC2_VALUES *v = vga_llc2_values(impl);
  if (v != nullptr) {
    vga_kit_label(desc->t1_sec_label, v->unit_message, "");
    if (desc->t2_sec_label) vga_kit_label(desc->t2_sec_label, v->unit_message, "");
    set_number(desc->xid_retry, vga_llc2_get(desc->link_data, v->xid_retry[0]));
    NB_ULONG t1 = vga_llc2_get(desc->link_data, v->t1[0]);
    // Where the table has a second T1 offset, the larger of the two values is shown: 5 and 7 with
    // unit 1 show 7. OK then writes the one entered value to both places.
    if (v->t1[1] && vga_llc2_get(desc->link_data, v->t1[1]) > t1) t1 = vga_llc2_get(desc->link_data, v->t1[1]);
    set_number(desc->t1_timer, t1 * v->unit);
    if (v->t2) set_number(desc->t2_timer, vga_llc2_get(desc->link_data, v->t2) * v->unit);
    set_number(desc->t1_retry, vga_llc2_get(desc->link_data, v->t1_count));
  } else {
    V0_ASSERT(FALSE);
  }
  // A T2 offset of 0 means that this LLC2 group has no T2 timer, so the row and its label are
  // hidden and OK skips the field as well.
  manage(desc->t2_row, v != nullptr && v->t2 != 0);
  manage(desc->t2_label, v != nullptr && v->t2 != 0);
  // 4. Compression, for a host link only.
  const bool offered = compression_offered(ls);
  manage(desc->comp_supp, offered);
  // The last argument keeps Motif from calling the toggle's value-changed callbacks. Any stored
  // byte other than 1 shows as off.
  XmToggleButtonSetState(desc->comp_supp, offered && DD::byte_474::get(desc->def_data) == 1 ? True : False, False);
  // 5.
  if (!vga_llc2l_editable(ls_def)) {
    // The read-only choice is not remembered here: validation asks vga_llc2l_editable again, so
    // both places must use the same test.
    vga_dialog_disallow_edit(&def->common, nullptr, vga_ladvl_ok);
    vga_display_dialog(&def->common);
  } else {
    vga_kit_show(def, vga_ladvl_ok, desc->ls_adv.max_btu);
  }
}

NB_USHORT vga_ladvl_validate_fields(VGA_DIALOG_DESC *dialog, NB_USHORT check_btu) {
  VGA_LADVL_DESC *desc = ladvl(dialog);
  VGA_DEF_DESC *parent = desc ? parent_of(desc) : nullptr;
  VGA_LS_DESC *ls = parent ? vga_llc2l_ls_desc(parent) : nullptr;
  NB_USHORT length = 0, impl = 0;
  unsigned char *link = parent ? vga_llc2l_link_data(parent, &length, &impl) : nullptr;
  if (desc == nullptr || ls == nullptr || link == nullptr) return 1;
  if (!vga_llc2l_editable(parent)) {  // the read-only form: OK only closes
    vga_close_children(dialog, 1, 0);
    return 1;
  }
  // 1. The LLC2 values, into a copy of the link-specific data.
  const VGA_LLC2_VALUES *v = vga_llc2_values(impl);
  if (v == nullptr) {
    V0_ASSERT(FALSE);
    return 0;
  }
  // The copy starts from the parent's present data, so bytes that have no field in this dialog
  // keep their values when it is written back.
  unsigned char link_copy[kLinkMax];
  std::memset(link_copy, 0, sizeof link_copy);
  std::memcpy(link_copy, link, length < kLinkMax ? length : kLinkMax);
  NB_ULONG xid = 0, t1 = 0, t2 = 0, count = 0;
  // The chain stops at the first refused field, so later ones are not checked and the user deals
  // with one error at a time. Nothing has been written to the parent at this point.
  if (!vga_check_field(dialog, desc->xid_retry, v->ls_count_min, v->ls_count_max, VMSG(329), "ladvl", VMSG(323),
                       "ladvl", &xid) ||
      !vga_check_field(dialog, desc->t1_timer, v->timer_min, v->timer_max, VMSG(327), "ladvl", VMSG(321), "ladvl",
                       &t1) ||
      (v->t2 && !vga_check_field(dialog, desc->t2_timer, v->timer_min, v->timer_max, VMSG(328), "ladvl", VMSG(322),
                                 "ladvl", &t2)) ||
      !vga_check_field(dialog, desc->t1_retry, v->ls_count_min, v->ls_count_max, VMSG(326), "ladvl", VMSG(320),
                       "ladvl", &count))
    return 0;
  // The table holds up to two offsets for a value, and 0 marks an unused one. Without the test, an
  // unused entry would overwrite bytes 0 and 1 of the link data.
  for (std::size_t at : v->xid_retry)
    if (at) vga_llc2_set(link_copy, at, xid);
  // The division drops the remainder: with unit 500 an entry of 1700 is stored as 3 and shows as
  // 1500 the next time.
  for (std::size_t at : v->t1)
    if (at) vga_llc2_set(link_copy, at, t1 / v->unit);
  if (v->t2) vga_llc2_set(link_copy, v->t2, t2 / v->unit);
  vga_llc2_set(link_copy, v->t1_count, count);
  // 2. Compression, only while the toggle is offered: a hidden toggle leaves
  // the stored byte as it is.
  unsigned char d[VGA_LS_DEF_DATA_LEN];
  std::memcpy(d, ls->def_data, sizeof d);
  // Whether the toggle is managed records the decision made at opening, so the compression choice
  // is not worked out again from the parent's widgets.
  if (XtIsManaged(desc->comp_supp)) DD::byte_474::set(d, XmToggleButtonGetState(desc->comp_supp) ? 1 : 0);
  // The TG number the dialog proposed when it opened.
  DD::tg_number::set(d, DD::tg_number::get(desc->def_data));
  // 3. The shared fields.
  if (!vga_ls_adv_fill_vcb(&desc->ls_adv, dialog, ls, d)) return 0;
  // 4. A BTU size above the port's is asked about first.
  if (check_btu) {
    VGA_PORT *port = vga_ls_port(ls);
    // The size test makes sure the port's block is long enough before its BTU fields are read.
    // Without a port or a full block the question is left out.
    if (port != nullptr && port->vcb != nullptr && port->vcb_size >= P::size) {
      const NB_ULONG a = P::max_btu::get(port->vcb), b = P::implicit_max_btu::get(port->vcb);
      // The port's limit is the smaller of its two BTU sizes: with 4105 and 1493 a link station
      // size of 2000 raises the question, and 1493 does not.
      if (DD::max_btu::get(d) > (a < b ? a : b)) {
        // Returning 0 leaves the dialog open with its entries, and the checked copies are dropped.
        // btu_cb builds them again from the widgets if the answer is OK.
        vga_display_confirm_dialog(dialog, VMSG(324), "ladvl", btu_cb, dialog->handle, 0, 0, "cs", 8, port->name);
        return 0;
      }
    }
  }
  // 5. Everything checked: into the link station dialog, then closed.
  std::memcpy(ls->def_data, d, sizeof d);
  // The same bound as when copying in: link data longer than 64 bytes keeps its tail untouched.
  std::memcpy(link, link_copy, length < kLinkMax ? length : kLinkMax);
  vga_close_children(dialog, 1, 0);
  return 1;
}

NB_USHORT vga_get_widgets_llc2_ls_adv(VGA_DIALOG_DESC *dialog) {
  if (dialog->dialog_id != VGA_UID_LADVL)
    v0_assert(__FILE__, __LINE__, "desc_hdr->dialog_id == VGA_UID_LLC2_LS_ADV_DIALOG");
  VGA_LADVL_DESC *desc = ladvl(dialog);
  if (desc == nullptr) return 0;
  desc->ls_adv.indep_only = 0;
  desc->ls_adv.line_fields_shown = 0;
  if (!vga_ls_adv_build_desc(&desc->ls_adv, dialog, "ladvl")) v0_assert(__FILE__, __LINE__, "FALSE");
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  // The toggle starts hidden because its managed state decides whether OK stores it; the display
  // step shows it again for a host link.
  XtUnmanageChild(desc->comp_supp);
  return 1;
}

NB_USHORT vga_ladvl_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT) {
  VGA_LADVL_DESC *desc = ladvl(dialog);
  if (desc == nullptr) return 1;
  // The parent's slot is what the next open looks at, so it must not go on pointing to a closed
  // dialog.
  if (VGA_DIALOG_DESC *parent = dialog->parent)
    vga_kit_clear_slot(vga_llc2l_advanced_slot(vga_def_desc(parent)), dialog);
  if (Widget ok = vga_dialog_ok_button(dialog)) {
    // Xt removes a callback only when function and client data both match, so these must stay the
    // pairs that were added. Removing one that is not in the list does nothing.
    XtRemoveCallback(ok, XmNactivateCallback, vga_ladvl_ok, nullptr);
    XtRemoveCallback(ok, XmNactivateCallback, vga_close_cb, nullptr);
  }
  return 1;
}

namespace {
const VGA_CALLBACK_ROW gvga_ladvl_callbacks[] = {VGA_CB(vga_ladvl_ok)};
}  // namespace

void vga_install_ladvl_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_LADVL_DESC>(VGA_UID_LADVL, vga_get_widgets_llc2_ls_adv,
                                                        vga_ladvl_close_proc, gvga_ladvl_callbacks));
}
