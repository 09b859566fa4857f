// The channel link station advanced dialog (vgacadvl.h).
#include "vga/ports/vgacadvl.h"

#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>

#include <cstring>

#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/ports/vgachnll.h"
#include "vga/ports/vgachnlp.h"
#include "vga/ports/vgalsadv.h"
#include "vga/ports/vgalsdlg.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsent.h"

void vga_cadvl_ok(Widget w, XtPointer client_data, XtPointer call_data);
void vga_cadvl_btu_cb(VGA_DIALOG_DESC *owner, NB_ULONG handle, NB_USHORT answer);

namespace {
using DD = VGA_LS_DEF_DATA;
using P = VGA_PORT_ENTRY;

struct VGA_CADVL_DESC {
  VGA_DEF_DESC def;  // common.parent: the link station dialog
  VGA_LS_ADV_DESC ls_adv;
  unsigned char def_data[VGA_LS_DEF_DATA_LEN];  // the copy the shared fields were filled from
  Widget btu_row;                               // the row of the maximum BTU size
};

// (Binding gives the bottom row's buttons the descriptor as their user data.)
const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_CADVL_DESC, btu_row, "BTURow"),
};

VGA_CADVL_DESC *cadvl(VGA_DIALOG_DESC *dialog) { return vga_dialog_cast<VGA_CADVL_DESC>(dialog, VGA_UID_CADVL); }

VGA_DEF_DESC *parent_of(VGA_CADVL_DESC *desc) {
  VGA_DIALOG_DESC *parent = desc->def.common.parent;
  if (parent == nullptr || nba_validate_handle(parent->handle) != parent || parent->dialog_id != VGA_UID_CHNLL)
    return nullptr;
  return vga_def_desc(parent);
}

void hide(Widget w) {
  if (w) XtUnmanageChild(w);
}
bool set(Widget w) { return w != nullptr && XmToggleButtonGetState(w); }

void ok_cb(Widget w, XtPointer, XtPointer) {
  VGA_CADVL_DESC *desc = cadvl(vga_widget_desc(w));
  if (desc != nullptr) vga_cadvl_validate_fields(&desc->def.common, 1);
}
}  // namespace

void vga_cadvl_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }

// The answer to question 324: Yes stores the fields again and closes.
void vga_cadvl_btu_cb(VGA_DIALOG_DESC *owner, NB_ULONG handle, NB_USHORT answer) {
  vga_close_modal_dialog(owner);
  if (answer != VGA_ANSWER_OK) return;  // the dialog stays open as it was
  VGA_DIALOG_DESC *dialog = vga_handle_dialog(handle);
  if (dialog != nullptr && dialog->dialog_id == VGA_UID_CADVL) vga_cadvl_validate_fields(dialog, 0);
}

void vga_display_chnl_ls_adv(VGA_DEF_DESC *ls_def) {
  VGA_DIALOG_DESC **slot = vga_chnll_advanced_slot(ls_def);
  VGA_LS_DESC *ls = vga_chnll_ls_desc(ls_def);
  const unsigned char *ls_data = vga_chnll_ls_data(ls_def);
  if (slot == nullptr || ls == nullptr || ls_data == nullptr) return;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_CADVL, &ls_def->common, ls_def, 0, slot, ls_def->node_corr, &found);
  if (def == nullptr) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  if (found) return;
  VGA_CADVL_DESC *desc = cadvl(&def->common);
  if (desc == nullptr) return;
  std::memcpy(desc->def_data, ls->def_data, sizeof desc->def_data);
  // The title.
  const NB_USHORT impl = VU16<0>::get(ls_data);
  const NB_ULONG card_type = VU32<4>::get(ls_data);
  const VGA_LS *stored = static_cast<const VGA_LS *>(ls_def->common.parent_item);
  if (!ls_def->new_flag && stored != nullptr) {
    vga_kit_title(&def->common, vga_chnl_title(VGA_CHNL_LS_ADV_MODIFY, impl, card_type), "cs", 8, stored->name);
  } else {
    vga_kit_title(&def->common, vga_chnl_title(VGA_CHNL_LS_ADV_NEW, impl, card_type), "");
  }
  // The shared fields; the link-level error recovery toggle is not offered.
  VGA_LS_ADV_DESC &adv = desc->ls_adv;
  vga_ls_adv_display_dialog(ls, &adv, desc->def_data);
  hide(adv.hpr_link_lvl_error);
  if (ls->dlc_type == VGA_DLC_MPC_PLUS) {
    for (Widget w : {adv.host_type, adv.host_type_label, adv.tg_num, adv.tg_num_label, adv.ignore_cp, adv.send_cp,
                     adv.default_nns, adv.hpr_support, adv.dlus_indef_retry})
      hide(w);
  } else if (ls->dlc_type == VGA_DLC_MPC) {
    for (Widget w : {adv.hpr_support, adv.dlus_indef_retry, adv.host_type, adv.host_type_label}) hide(w);
    // A host link of dependent traffic only has no XID choice.
    if (set(ls->dep_toggle)) {
      V0_ASSERT(DD::adj_cp_type::get(desc->def_data) == 6);
      hide(adv.xid_frame);
    }
    if (adv.cp_cp_sess) XtSetSensitive(adv.cp_cp_sess, set(ls->any_toggle) ? False : True);
  }
  for (Widget label : {adv.host_type_label, adv.tg_num_label})
    if (label != nullptr) XtSetMappedWhenManaged(XtParent(label), XtIsManaged(label));
  for (Widget label : {adv.host_type_label, adv.tg_num_label})
    if (label != nullptr && !XtIsManaged(label)) XtUnmanageChild(XtParent(label));
  // Editable only with its link station dialog.
  if (!vga_chnll_editable(ls_def)) {
    vga_dialog_disallow_edit(&def->common, nullptr, vga_cadvl_ok);
    vga_display_dialog(&def->common);
  } else {
    vga_kit_show(def, vga_cadvl_ok, adv.max_btu);
  }
}

NB_USHORT vga_cadvl_validate_fields(VGA_DIALOG_DESC *dialog, NB_USHORT check_btu) {
  VGA_CADVL_DESC *desc = cadvl(dialog);
  VGA_DEF_DESC *parent = desc ? parent_of(desc) : nullptr;
  VGA_LS_DESC *ls = parent ? vga_chnll_ls_desc(parent) : nullptr;
  if (desc == nullptr || ls == nullptr) return 1;
  if (!vga_chnll_editable(parent)) {  // the read-only form: OK only closes
    vga_close_children(dialog, 1, 0);
    return 1;
  }
  // The shared fields (independent traffic only: BTU 768 to 4096, the
  // port's BTUs at least 768), into the link station dialog's define data.
  unsigned char d[VGA_LS_DEF_DATA_LEN];
  std::memcpy(d, ls->def_data, sizeof d);
  DD::tg_number::set(d, DD::tg_number::get(desc->def_data));  // the TG number proposed at opening
  if (!vga_ls_adv_fill_vcb(&desc->ls_adv, dialog, ls, d)) return 0;
  std::memcpy(ls->def_data, d, sizeof d);
  // A BTU size above the port's is asked about first.
  if (check_btu) {
    VGA_PORT *port = vga_ls_port(ls);
    if (port != nullptr && port->vcb != nullptr && port->vcb_size >= P::size) {
      const NB_ULONG a = P::max_btu::get(port->vcb), b = P::implicit_max_btu::get(port->vcb);
      if (DD::max_btu::get(d) > (a < b ? a : b)) {
        vga_display_confirm_dialog(dialog, VMSG(324), "cadvl", vga_cadvl_btu_cb, dialog->handle, 0, 0, "cs", 8,
                                   port->name);
        return 0;
      }
    }
  }
  vga_close_children(dialog, 1, 0);
  return 1;
}

NB_USHORT vga_get_widgets_chnl_ls_adv(VGA_DIALOG_DESC *dialog) {
  if (dialog->dialog_id != VGA_UID_CADVL)
    v0_assert(__FILE__, __LINE__, "desc_hdr->dialog_id == VGA_UID_CHNL_LS_ADV_DIALOG");
  VGA_CADVL_DESC *desc = cadvl(dialog);
  if (desc == nullptr) return 0;
  desc->ls_adv.indep_only = 0;  // every widget is looked up; the link station's part says independent only
  desc->ls_adv.line_fields_shown = 0;
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  if (!vga_ls_adv_build_desc(&desc->ls_adv, dialog, "cadvl")) v0_assert(__FILE__, __LINE__, "FALSE");
  return 1;
}

NB_USHORT vga_cadvl_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT) {
  VGA_CADVL_DESC *desc = cadvl(dialog);
  if (desc == nullptr) return 1;
  if (VGA_DIALOG_DESC *parent = dialog->parent)
    vga_kit_clear_slot(vga_chnll_advanced_slot(vga_def_desc(parent)), dialog);
  if (Widget ok = vga_dialog_ok_button(dialog)) {
    XtRemoveCallback(ok, XmNactivateCallback, vga_cadvl_ok, nullptr);
    XtRemoveCallback(ok, XmNactivateCallback, vga_close_cb, nullptr);
  }
  return 1;
}

namespace {
const VGA_CALLBACK_ROW gvga_cadvl_callbacks[] = {VGA_CB(vga_cadvl_ok)};
}  // namespace

void vga_install_cadvl_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_CADVL_DESC>(VGA_UID_CADVL, vga_get_widgets_chnl_ls_adv,
                                                        vga_cadvl_close_proc, gvga_cadvl_callbacks));
}
