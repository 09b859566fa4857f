// The X.25 link station advanced dialog (vgaqadvl.h).
#include "vga/ports/vgaqadvl.h"

#include <Xm/ToggleB.h>

#include <cstring>

#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/ports/vgalsadv.h"
#include "vga/ports/vgalsdlg.h"
#include "vga/ports/vgaqllcl.h"
#include "vga/ports/vgaqllcp.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsent.h"

void vga_qadvl_ok(Widget w, XtPointer client_data, XtPointer call_data);

namespace {
using DD = VGA_LS_DEF_DATA;
using P = VGA_PORT_ENTRY;

struct VGA_QADVL_DESC {
  VGA_DEF_DESC def;  // common.parent: the link station dialog
  VGA_LS_ADV_DESC ls_adv;
  NB_USHORT window_128;    // a window of up to 128 is allowed (other platforms)
  NB_USHORT switched;      // the link station is on a switched circuit
  unsigned char def_data[VGA_LS_DEF_DATA_LEN];       // the copy the shared fields were filled from
  unsigned char link_data[VGA_QLLC_LINK_DATA_LEN];   // the copy of the link-specific data
};

VGA_QADVL_DESC *qadvl(VGA_DIALOG_DESC *dialog) { return vga_dialog_cast<VGA_QADVL_DESC>(dialog, VGA_UID_QADVL); }

VGA_DEF_DESC *parent_of(VGA_QADVL_DESC *desc) {
  VGA_DIALOG_DESC *parent = desc->def.common.parent;
  if (parent == nullptr || nba_validate_handle(parent->handle) != parent || parent->dialog_id != VGA_UID_QLLCL)
    return nullptr;
  return vga_def_desc(parent);
}

void btu_cb(VGA_DIALOG_DESC *owner, NB_ULONG handle, NB_USHORT answer) {
  vga_close_modal_dialog(owner);
  if (answer != VGA_ANSWER_OK) return;  // the dialog stays open as it was
  VGA_DIALOG_DESC *dialog = vga_handle_dialog(handle);
  if (dialog != nullptr && dialog->dialog_id == VGA_UID_QADVL) vga_qadvl_validate_fields(dialog, 0);
}

void ok_cb(Widget w, XtPointer, XtPointer) {
  VGA_QADVL_DESC *desc = qadvl(vga_widget_desc(w));
  if (desc != nullptr) vga_qadvl_validate_fields(&desc->def.common, 1);
}
}  // namespace

void vga_qadvl_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }

void vga_display_qllc_ls_adv(VGA_DEF_DESC *ls_def) {
  VGA_DIALOG_DESC **slot = vga_qllcl_advanced_slot(ls_def);
  VGA_LS_DESC *ls = vga_qllcl_ls_desc(ls_def);
  const unsigned char *link = vga_qllcl_link_data(ls_def);
  if (slot == nullptr || ls == nullptr || link == nullptr) return;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_QADVL, &ls_def->common, ls_def, 0, slot, ls_def->node_corr, &found);
  if (def == nullptr) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  if (found) return;
  VGA_QADVL_DESC *desc = qadvl(&def->common);
  if (desc == nullptr) return;
  std::memcpy(desc->def_data, ls->def_data, sizeof desc->def_data);
  std::memcpy(desc->link_data, link, sizeof desc->link_data);
  // 1. The title.
  const VGA_LS *stored = static_cast<const VGA_LS *>(ls_def->common.parent_item);
  if (!ls_def->new_flag && stored != nullptr) {
    vga_kit_title(&def->common, VMSG(1035), "cs", 8, stored->name);
  } else {
    vga_kit_title(&def->common, VMSG(1028), "");
  }
  // 2. The shared fields; the link-level error recovery toggle is not offered.
  vga_ls_adv_display_dialog(ls, &desc->ls_adv, desc->def_data);
  for (Widget label : {desc->ls_adv.host_type_label, desc->ls_adv.tg_num_label})
    if (label != nullptr) XtSetMappedWhenManaged(XtParent(label), XtIsManaged(label));
  if (desc->ls_adv.hpr_link_lvl_error) XtUnmanageChild(desc->ls_adv.hpr_link_lvl_error);
  // 3. On this platform no X.25 field is filled.
  desc->switched = 1;
  desc->window_128 = 0;
  // 4.
  if (!vga_qllcl_editable(ls_def)) {
    vga_dialog_disallow_edit(&def->common, nullptr, vga_qadvl_ok);
    vga_display_dialog(&def->common);
  } else {
    vga_kit_show(def, vga_qadvl_ok, desc->ls_adv.max_btu);
  }
}

NB_USHORT vga_qadvl_validate_fields(VGA_DIALOG_DESC *dialog, NB_USHORT check_btu) {
  VGA_QADVL_DESC *desc = qadvl(dialog);
  VGA_DEF_DESC *parent = desc ? parent_of(desc) : nullptr;
  VGA_LS_DESC *ls = parent ? vga_qllcl_ls_desc(parent) : nullptr;
  unsigned char *link = parent ? vga_qllcl_link_data(parent) : nullptr;
  if (desc == nullptr || ls == nullptr || link == nullptr) return 1;
  if (!vga_qllcl_editable(parent)) {  // the read-only form: OK only closes
    vga_close_children(dialog, 1, 0);
    return 1;
  }
  // The link-specific data: no X.25 field is read on this platform.
  unsigned char link_copy[VGA_QLLC_LINK_DATA_LEN];
  std::memcpy(link_copy, link, sizeof link_copy);
  // The shared fields, into the link station dialog's define data when they pass.
  unsigned char d[VGA_LS_DEF_DATA_LEN];
  std::memcpy(d, ls->def_data, sizeof d);
  DD::tg_number::set(d, DD::tg_number::get(desc->def_data));  // the TG number proposed at opening
  if (!vga_ls_adv_fill_vcb(&desc->ls_adv, dialog, ls, d)) return 0;
  std::memcpy(ls->def_data, d, sizeof d);
  // A BTU size above the port's is asked about first.  The port is found
  // again through its handle: one that has gone is not compared.
  if (check_btu) {
    VGA_PORT *port = vga_ls_port(ls);
    if (port != nullptr && port->vcb != nullptr && port->vcb_size >= P::size) {
      const NB_ULONG a = P::max_btu::get(port->vcb), b = P::implicit_max_btu::get(port->vcb);
      if (DD::max_btu::get(d) > (a < b ? a : b)) {
        vga_display_confirm_dialog(dialog, VMSG(324), "qadvl", btu_cb, dialog->handle, 0, 0, "cs", 8, port->name);
        return 0;
      }
    }
  }
  std::memcpy(link, link_copy, sizeof link_copy);
  vga_close_children(dialog, 1, 0);
  return 1;
}

NB_USHORT vga_get_widgets_qllc_ls_adv(VGA_DIALOG_DESC *dialog) {
  if (dialog->dialog_id != VGA_UID_QADVL)
    v0_assert(__FILE__, __LINE__, "desc_hdr->dialog_id == VGA_UID_QLLC_LS_ADV_DIALOG");
  VGA_QADVL_DESC *desc = qadvl(dialog);
  if (desc == nullptr) return 0;
  desc->ls_adv.indep_only = 0;
  desc->ls_adv.line_fields_shown = 0;
  // No X.25 field of its own here, but the bottom row's buttons find the
  // dialog through their user data all the same.
  if (!vga_bind_widgets(dialog, nullptr, 0)) return 0;
  if (!vga_ls_adv_build_desc(&desc->ls_adv, dialog, "qadvl")) v0_assert(__FILE__, __LINE__, "FALSE");
  return 1;
}

NB_USHORT vga_qadvl_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT) {
  VGA_QADVL_DESC *desc = qadvl(dialog);
  if (desc == nullptr) return 1;
  if (VGA_DIALOG_DESC *parent = dialog->parent)
    vga_kit_clear_slot(vga_qllcl_advanced_slot(vga_def_desc(parent)), dialog);
  if (Widget ok = vga_dialog_ok_button(dialog)) {
    XtRemoveCallback(ok, XmNactivateCallback, vga_qadvl_ok, nullptr);
    XtRemoveCallback(ok, XmNactivateCallback, vga_close_cb, nullptr);
  }
  return 1;
}

namespace {
const VGA_CALLBACK_ROW gvga_qadvl_callbacks[] = {VGA_CB(vga_qadvl_ok)};
}  // namespace

void vga_install_qadvl_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_QADVL_DESC>(VGA_UID_QADVL, vga_get_widgets_qllc_ls_adv,
                                                        vga_qadvl_close_proc, gvga_qadvl_callbacks));
}
