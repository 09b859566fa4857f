// The IP link station advanced dialog (vgaiadvl.h).
#include "vga/ports/vgaiadvl.h"

#include <Xm/TextF.h>

#include <cstring>

#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/ports/vgaipl.h"
#include "vga/ports/vgaipp.h"
#include "vga/ports/vgalsadv.h"
#include "vga/ports/vgalsdlg.h"
#include "vga/ports/vgaptadv.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsent.h"

// Edits the advanced values of an IP link station on top of its open link station dialog. Opening
// fills the shared fields from a private copy of the parent's define data, and the IP link fields
// straight from the parent's link data. OK checks the fields, writes both parts back into the
// parent dialog's buffers and closes; a BTU size above the port's first raises a question, whose
// OK runs the validation again without that comparison. A parent that cannot be edited gives a
// read-only form where OK just closes.
void vga_iadvl_ok(Widget w, XtPointer client_data, XtPointer call_data);

namespace {
using DD = VGA_LS_DEF_DATA;
using P = VGA_PORT_ENTRY;

struct VGA_IADVL_DESC {
  VGA_DEF_DESC def;  // common.parent: the link station dialog
  VGA_LS_ADV_DESC ls_adv;
  unsigned char def_data[VGA_LS_DEF_DATA_LEN];  // the copy the shared fields were filled from
  Widget ack_timeout, max_retry, liveness_timeout;
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_IADVL_DESC, ack_timeout, "ACKTimeout"),
    VGA_BIND(VGA_IADVL_DESC, max_retry, "Retry"),
    VGA_BIND(VGA_IADVL_DESC, liveness_timeout, "LivenessTimeout"),
};

VGA_IADVL_DESC *iadvl(VGA_DIALOG_DESC *dialog) { return vga_dialog_cast<VGA_IADVL_DESC>(dialog, VGA_UID_IADVL); }

// The parent counts only while its handle leads back to the same object and its id is that of the
// IP link station dialog; otherwise the result is null, and the validation then does nothing.
VGA_DEF_DESC *parent_of(VGA_IADVL_DESC *desc) {
  VGA_DIALOG_DESC *parent = desc->def.common.parent;
  if (parent == nullptr || nba_validate_handle(parent->handle) != parent || parent->dialog_id != VGA_UID_IPL)
    return nullptr;
  return vga_def_desc(parent);
}

void btu_cb(VGA_DIALOG_DESC *owner, NB_ULONG handle, NB_USHORT answer) {
  vga_close_modal_dialog(owner);
  if (answer != VGA_ANSWER_OK) return;  // the dialog stays open as it was
  // Looked up again by handle, since the dialog may have closed while the question was open. The 0
  // skips the question just answered; the other checks run again on the current fields.
  VGA_DIALOG_DESC *dialog = vga_handle_dialog(handle);
  if (dialog != nullptr && dialog->dialog_id == VGA_UID_IADVL) vga_iadvl_validate_fields(dialog, 0);
}

void ok_cb(Widget w, XtPointer, XtPointer) {
  VGA_IADVL_DESC *desc = iadvl(vga_widget_desc(w));
  if (desc != nullptr) vga_iadvl_validate_fields(&desc->def.common, 1);
}
}  // namespace

void vga_iadvl_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }

void vga_display_ip_ls_adv(VGA_DEF_DESC *ls_def) {
  VGA_DIALOG_DESC **slot = vga_ipl_advanced_slot(ls_def);
  VGA_LS_DESC *ls = vga_ipl_ls_desc(ls_def);
  const unsigned char *link = vga_ipl_link_data(ls_def);
  if (slot == nullptr || ls == nullptr || link == nullptr) return;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_IADVL, &ls_def->common, ls_def, 0, slot, ls_def->node_corr, &found);
  if (def == nullptr) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  // Already open: its fields may hold edits, so they are not filled again.
  if (found) return;
  VGA_IADVL_DESC *desc = iadvl(&def->common);
  if (desc == nullptr) return;
  // The shared fields work on this private copy, so a TG number proposed at opening is not in the
  // parent's data until OK.
  std::memcpy(desc->def_data, ls->def_data, sizeof desc->def_data);
  // The title.
  const VGA_LS *stored = static_cast<const VGA_LS *>(ls_def->common.parent_item);
  if (!ls_def->new_flag && stored != nullptr) {
    vga_kit_title(&def->common, VMSG(1072), "cs", 8, stored->name);
  } else {
    vga_kit_title(&def->common, VMSG(1071), "");
  }
  // The shared fields, then the IP link's timers.
  vga_ls_adv_display_dialog(ls, &desc->ls_adv, desc->def_data);
  // When the TG number label is unmanaged, its parent is unmapped too: it disappears from view but
  // keeps its place in the layout.
  for (Widget label : {desc->ls_adv.tg_num_label})
    if (label != nullptr) XtSetMappedWhenManaged(XtParent(label), XtIsManaged(label));
  vga_ptadv_set_number(desc->ack_timeout, VU16<VGA_IPL_ACK_TIMEOUT>::get(link));
  vga_ptadv_set_number(desc->max_retry, VU16<VGA_IPL_RETRY_LIMIT>::get(link));
  vga_ptadv_set_number(desc->liveness_timeout, VU16<VGA_IPL_LIVENESS_TIMEOUT>::get(link));
  if (!vga_ipl_editable(ls_def)) {
    vga_dialog_disallow_edit(&def->common, nullptr, vga_iadvl_ok);
    vga_display_dialog(&def->common);
  } else {
    vga_kit_show(def, vga_iadvl_ok, desc->ls_adv.max_btu);
  }
}

NB_USHORT vga_iadvl_validate_fields(VGA_DIALOG_DESC *dialog, NB_USHORT check_btu) {
  VGA_IADVL_DESC *desc = iadvl(dialog);
  VGA_DEF_DESC *parent = desc ? parent_of(desc) : nullptr;
  VGA_LS_DESC *ls = parent ? vga_ipl_ls_desc(parent) : nullptr;
  unsigned char *link = parent ? vga_ipl_link_data(parent) : nullptr;
  if (desc == nullptr || ls == nullptr || link == nullptr) return 1;
  if (!vga_ipl_editable(parent)) {  // the read-only form: OK only closes
    vga_close_children(dialog, 1, 0);
    return 1;
  }
  VGA_DIALOG_DESC *box = &desc->def.common;
  // The IP link's timers.
  NB_ULONG ack = 0, retry = 0, liveness = 0;
  // The numbers go into locals first, so a refused field leaves the link data untouched; the 0
  // returned keeps the dialog open for a correction.
  if (!vga_check_field(box, desc->ack_timeout, 0, 65535, VMSG(1076), "iadvl", VMSG(1073), "iadvl", &ack)) return 0;
  if (!vga_check_field(box, desc->max_retry, 0, 255, VMSG(1077), "iadvl", VMSG(1074), "iadvl", &retry)) return 0;
  if (!vga_check_field(box, desc->liveness_timeout, 0, 65535, VMSG(1078), "iadvl", VMSG(1075), "iadvl", &liveness))
    return 0;
  // The shared fields, into the link station dialog's define data when they pass.
  unsigned char d[VGA_LS_DEF_DATA_LEN];
  // A scratch copy: when a shared field is refused, the link station dialog's data stays as it
  // was.
  std::memcpy(d, ls->def_data, sizeof d);
  DD::tg_number::set(d, DD::tg_number::get(desc->def_data));  // the TG number proposed at opening
  if (!vga_ls_adv_fill_vcb(&desc->ls_adv, dialog, ls, d)) return 0;
  std::memcpy(ls->def_data, d, sizeof d);
  // A BTU size above the port's is asked about first.  The port is found
  // again through its handle: one that has gone is not compared.
  if (check_btu) {
    VGA_PORT *port = vga_ls_port(ls);
    // The stored definition must be long enough before the port's fields are read at their
    // offsets.
    if (port != nullptr && port->vcb != nullptr && port->vcb_size >= P::size) {
      const NB_ULONG a = P::max_btu::get(port->vcb), b = P::implicit_max_btu::get(port->vcb);
      // The lower of the port's two sizes counts: with 1500 and 1033, a size of 1200 asks and 1033
      // does not.
      if (DD::max_btu::get(d) > (a < b ? a : b)) {
        vga_display_confirm_dialog(dialog, VMSG(324), "iadvl", btu_cb, dialog->handle, 0, 0, "cs", 8, port->name);
        return 0;
      }
    }
  }
  // Written once no question is pending; the casts lose nothing, as the checks above keep each
  // value within 16 bits.
  VU16<VGA_IPL_ACK_TIMEOUT>::set(link, static_cast<NB_USHORT>(ack));
  VU16<VGA_IPL_RETRY_LIMIT>::set(link, static_cast<NB_USHORT>(retry));
  VU16<VGA_IPL_LIVENESS_TIMEOUT>::set(link, static_cast<NB_USHORT>(liveness));
  vga_close_children(dialog, 1, 0);
  return 1;
}

NB_USHORT vga_get_widgets_ip_ls_adv(VGA_DIALOG_DESC *dialog) {
  if (dialog->dialog_id != VGA_UID_IADVL)
    v0_assert(__FILE__, __LINE__, "desc_hdr->dialog_id == VGA_UID_IP_LS_ADV_DIALOG");
  VGA_IADVL_DESC *desc = iadvl(dialog);
  if (desc == nullptr) return 0;
  // Both settings must be in place before vga_ls_adv_build_desc receives the structure.
  desc->ls_adv.indep_only = 1;
  desc->ls_adv.line_fields_shown = 0;
  if (!vga_ls_adv_build_desc(&desc->ls_adv, dialog, "iadvl")) v0_assert(__FILE__, __LINE__, "FALSE");
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  return 1;
}

NB_USHORT vga_iadvl_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT) {
  VGA_IADVL_DESC *desc = iadvl(dialog);
  if (desc == nullptr) return 1;
  if (VGA_DIALOG_DESC *parent = dialog->parent) vga_kit_clear_slot(vga_ipl_advanced_slot(vga_def_desc(parent)), dialog);
  if (Widget ok = vga_dialog_ok_button(dialog)) {
    // Xt takes off an entry only when procedure and client data both match, and ignores a request
    // for one that is not on the list.
    XtRemoveCallback(ok, XmNactivateCallback, vga_iadvl_ok, nullptr);
    XtRemoveCallback(ok, XmNactivateCallback, vga_close_cb, nullptr);
  }
  return 1;
}

namespace {
const VGA_CALLBACK_ROW gvga_iadvl_callbacks[] = {VGA_CB(vga_iadvl_ok)};
}  // namespace

void vga_install_iadvl_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_IADVL_DESC>(VGA_UID_IADVL, vga_get_widgets_ip_ls_adv,
                                                        vga_iadvl_close_proc, gvga_iadvl_callbacks));
}
