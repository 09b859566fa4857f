// The X.25 port advanced dialog (vgaqadvp.h).
#include "vga/ports/vgaqadvp.h"

#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstring>

#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/ports/vgaptcb.h"
#include "vga/ports/vgaptadv.h"
#include "vga/ports/vgaportk.h"
#include "vga/ports/vgaptdlg.h"
#include "vga/ports/vgaqllcp.h"
#include "vga/store/vgads.h"

// Lets the user edit a few values of an open X.25 port dialog on private copies. The display
// routine copies the port dialog's data into its own descriptor and fills the fields from that
// copy. The OK callback leads to the validate routine, which checks into a further local copy and
// writes to the port dialog only after the last check, so a refused field changes nothing there.
// The install routine must have run before the dialog can be opened, as the registry row it adds
// holds the widget, close and list procedures.
void vga_qadvp_ok(Widget w, XtPointer client_data, XtPointer call_data);

namespace {
// DEFINE_PORT offsets of the define data (its byte n is the block's n + 20).
constexpr std::size_t data_at(std::size_t block_offset) { return block_offset - VGA_PORT_DEF_OFFSET; }
// Offsets in the whole DEFINE_PORT block, to be passed through data_at before use on def_data: the
// maximum BTU at 88 is byte 68 there, and the implicit one at 134 is byte 114.
constexpr std::size_t kImplicitLink = 81, kMaxBtu = 88, kActLimit = 90, kImplicitBtu = 134;

// Both data arrays are copies taken at opening. def_data is brought up to date when OK passes,
// while port_specific_data goes back to the port dialog as it came, since no field here changes
// it.
struct VGA_QADVP_DESC {
  VGA_PTADV_DESC adv;  // the framework's part: header, template copy, list widgets
  unsigned char def_data[VGA_PORT_DEF_DATA_LEN];
  unsigned char port_specific_data[VGA_QLLC_PORT_DATA_LEN];
  Widget btu_size, act_limit, implicit_link_label, implicit_link_up, implicit_link_down, implicit_link_menu,
      support_level, support_level_label, support_level_1980, support_level_1984, support_level_1988, cud_frame,
      cud_no_match, cud_match_start, cud_match, cud_match_length, cud;
};

// Pairs each Widget member with the name it is looked up by. A name changed on one side only
// leaves its member unbound.
const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_QADVP_DESC, btu_size, "BTU"),
    VGA_BIND(VGA_QADVP_DESC, act_limit, "ActLim"),
    VGA_BIND(VGA_QADVP_DESC, implicit_link_label, "ImplicitLinkLabel"),
    VGA_BIND(VGA_QADVP_DESC, implicit_link_up, "ImplicitLinkUplink"),
    VGA_BIND(VGA_QADVP_DESC, implicit_link_down, "ImplicitLinkDownlink"),
    VGA_BIND(VGA_QADVP_DESC, implicit_link_menu, "ImplicitLinkMenu"),
    VGA_BIND(VGA_QADVP_DESC, support_level, "Support"),
    VGA_BIND(VGA_QADVP_DESC, support_level_label, "SupportLabel"),
    VGA_BIND(VGA_QADVP_DESC, support_level_1980, "Support1980"),
    VGA_BIND(VGA_QADVP_DESC, support_level_1984, "Support1984"),
    VGA_BIND(VGA_QADVP_DESC, support_level_1988, "Support1988"),
    VGA_BIND(VGA_QADVP_DESC, cud_frame, "CUDFrame"),
    VGA_BIND(VGA_QADVP_DESC, cud_no_match, "CUDNoMatch"),
    VGA_BIND(VGA_QADVP_DESC, cud_match_start, "CUDMatchStart"),
    VGA_BIND(VGA_QADVP_DESC, cud_match, "CUDMatchAll"),
    VGA_BIND(VGA_QADVP_DESC, cud_match_length, "CUDMatchStartNumber"),
    VGA_BIND(VGA_QADVP_DESC, cud, "CUD"),
};

VGA_QADVP_DESC *qadvp(VGA_DIALOG_DESC *dialog) { return vga_dialog_cast<VGA_QADVP_DESC>(dialog, VGA_UID_QADVP); }

void ok_cb(Widget w, XtPointer, XtPointer) {
  // The button leads to its dialog through the widget, and a widget of another kind of dialog is
  // ignored.
  VGA_QADVP_DESC *desc = qadvp(vga_widget_desc(w));
  if (desc != nullptr) vga_qadvp_validate_fields(&desc->adv.def.common);
}
}  // namespace

// Nothing is opened unless the port dialog yields both its slot for this dialog and its specific
// data. The slot is how a second request finds the dialog already open.
void vga_display_qllc_port_advanced_dialog(VGA_DEF_DESC *port_def) {
  VGA_DIALOG_DESC **slot = vga_qllcp_advanced_slot(port_def);
  const unsigned char *specific = vga_qllcp_port_data(port_def);
  if (slot == nullptr || specific == nullptr) return;
  // The cast relies on the port dialog's descriptor starting with its VGA_DEF_DESC, the member
  // used as pt->def further down.
  VGA_PTDLG_DESC *pt = reinterpret_cast<VGA_PTDLG_DESC *>(port_def);
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_QADVP, &port_def->common, port_def, 0, slot, port_def->node_corr, &found);
  if (def == nullptr) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  // A dialog that was already open keeps what the user has typed, so it must not be filled again.
  if (found) return;
  VGA_QADVP_DESC *desc = qadvp(&def->common);
  if (desc == nullptr) return;
  // 1. The title.
  VGA_PORT *port = vga_ptdlg_port(pt);
  // A port not stored yet has no name to show, so it gets the title without one.
  if (port_def->new_flag || port == nullptr) {
    vga_kit_title(&def->common, VMSG(1036), "");
  } else {
    vga_kit_title(&def->common, VMSG(1040), "cs", 8, port->name);
  }
  // 2. The copies of the port dialog's data.
  std::memcpy(desc->def_data, pt->def_data, sizeof desc->def_data);
  std::memcpy(desc->port_specific_data, specific, sizeof desc->port_specific_data);
  // 3. The DSPU template list.
  vga_ptadv_fill_list(&desc->adv);
  // 4. BTU and activation limit.
  const NB_ULONG btu = VU16<data_at(kMaxBtu)>::get(desc->def_data),
                 implicit = VU16<data_at(kImplicitBtu)>::get(desc->def_data);
  // One field stands for two stored values and shows the smaller. With 2057 and 1033 stored it
  // shows 1033, and an OK without any change then stores 1033 in both.
  vga_ptadv_set_number(desc->btu_size, btu < implicit ? btu : implicit);
  vga_ptadv_set_number(desc->act_limit, VU16<data_at(kActLimit)>::get(desc->def_data));
  // 5. The implicit link type of a branch network node.
  vga_ptadv_show_implicit_link(pt, desc->implicit_link_label, desc->implicit_link_menu, desc->implicit_link_up,
                               desc->implicit_link_down, desc->def_data[data_at(kImplicitLink)], 0);
  // 6. The support level (implementation type 9) and the call user data
  // frame are not filled on this platform: they stay hidden.
  // 7. Read-only with its port dialog; the focus to the BTU field.
  if (port_def->active_at_open) {
    vga_dialog_disallow_edit(&def->common, nullptr, vga_qadvp_ok);
    vga_display_dialog(&def->common);
  } else {
    vga_kit_show(def, vga_qadvp_ok, desc->btu_size);
  }
}

// Returns 0 only when a field was refused. A result of 1 does not prove that values were written:
// the read-only case and a port dialog that can't be found give 1 as well.
NB_USHORT vga_qadvp_validate_fields(VGA_DIALOG_DESC *dialog) {
  VGA_QADVP_DESC *desc = qadvp(dialog);
  VGA_PTDLG_DESC *pt = desc ? vga_ptadv_port_dialog(&desc->adv) : nullptr;
  if (desc == nullptr || pt == nullptr) return 1;
  // 1. A read-only port dialog takes nothing.
  if (pt->def.active_at_open) {
    vga_close_children(dialog, 1, 0);
    return 1;
  }
  unsigned char def_data[VGA_PORT_DEF_DATA_LEN];
  // The checks work on this local copy. If the BTU size passes and the activation limit is then
  // refused, the new BTU size is dropped with it.
  std::memcpy(def_data, desc->def_data, sizeof def_data);
  // 2. The maximum BTU size, into both BTU fields.
  const NB_ULONG btu_max = gvga_platform == 14 ? 4105 : 65535;
  NB_ULONG value = 0;
  // Accepts 265 up to btu_max, so 264 is refused everywhere and 4106 is refused on platform 14
  // only.
  if (!vga_ptadv_field(&desc->adv.def.common, desc->btu_size, 265, btu_max, VMSG(346), VMSG(337), "badbtusize", &value)) return 0;
  VU16<data_at(kImplicitBtu)>::set(def_data, static_cast<NB_USHORT>(value));
  VU16<data_at(kMaxBtu)>::set(def_data, static_cast<NB_USHORT>(value));
  // 3. The activation limit.
  if (!vga_ptadv_field(&desc->adv.def.common, desc->act_limit, 1, 65535, VMSG(345), VMSG(336), "qadvp", &value)) return 0;
  VU16<data_at(kActLimit)>::set(def_data, static_cast<NB_USHORT>(value));
  // 4. The implicit link type of a branch network node.
  vga_ptadv_read_implicit_link(pt, desc->implicit_link_menu, desc->implicit_link_up, desc->implicit_link_down,
                               &def_data[data_at(kImplicitLink)], 0);
  // 5, 6. The support level and the call user data are hidden and unfilled
  // here: the copy keeps their stored values.
  // 7. Every check passed: into the port dialog, then closed.
  unsigned char *port_specific = vga_qllcp_port_data(&pt->def);
  if (port_specific == nullptr) return 1;
  // The writes start here, after the last exit that could leave them half done. Any new check
  // belongs above this point.
  std::memcpy(pt->def_data, def_data, sizeof def_data);
  std::memcpy(port_specific, desc->port_specific_data, sizeof desc->port_specific_data);
  std::memcpy(desc->def_data, def_data, sizeof def_data);
  // Hands the edited template list over while this dialog is still open, because the close
  // procedure passes the same adv to vga_ptadv_close.
  vga_ptadv_replace_dslu_tree(pt, &desc->adv);
  vga_close_children(dialog, 1, 0);
  return 1;
}

void vga_qadvp_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }

// The three call user data toggles: one is always set; the match length
// field is sensitive only with "match the start".
void vga_qadvp_toggle_cud(Widget w, XtPointer, XtPointer) {
  VGA_QADVP_DESC *desc = qadvp(vga_widget_desc(w));
  if (desc == nullptr) return;
  if (!XmToggleButtonGetState(w)) {
    // The click has already cleared the toggle, so it is set again. False for the notify argument
    // keeps this from calling the callback a second time.
    XmToggleButtonSetState(w, True, False);
    return;
  }
  Widget toggles[] = {desc->cud_no_match, desc->cud_match, desc->cud_match_start};
  for (Widget t : toggles)
    if (t != w && t != nullptr) XmToggleButtonSetState(t, False, False);
  // w is the toggle just set, so comparing it with cud_match_start is enough to choose the
  // sensitivity.
  if (desc->cud_match_length) XtSetSensitive(desc->cud_match_length, w == desc->cud_match_start ? True : False);
}

NB_USHORT vga_get_widgets_qllc_port_advanced(VGA_DIALOG_DESC *dialog) {
  if (dialog->dialog_id != VGA_UID_QADVP)
    v0_assert(__FILE__, __LINE__, "desc_hdr->dialog_id == VGA_UID_QLLC_PORT_ADV_DIALOG");
  VGA_QADVP_DESC *desc = qadvp(dialog);
  if (desc == nullptr) return 0;
  // The framework's part is built first, and a failure in either step returns 0.
  if (!vga_ptadv_build_desc(&desc->adv, "qadvp")) return 0;
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  // The toggle callback gets only the widget and finds its dialog through this user data.
  for (Widget t : {desc->cud_no_match, desc->cud_match, desc->cud_match_start})
    XtVaSetValues(t, XmNuserData, dialog, nullptr);
  // The two groups follow different tests. Type 9 hides the call user data frame and leaves the
  // support level alone; another type on platform 14 hides both; another type elsewhere hides the
  // support level only.
  if (gvga_impl_qllc == 9 || gvga_platform == 14) vga_portk_manage(desc->cud_frame, false);
  if (gvga_impl_qllc != 9) {
    vga_portk_manage(desc->support_level, false);
    vga_portk_manage(desc->support_level_label, false);
    // The label's parent is hidden too, so that no empty row stays behind.
    if (desc->support_level_label) vga_portk_manage(XtParent(desc->support_level_label), false);
  }
  return 1;
}

NB_USHORT vga_qadvp_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT) {
  VGA_QADVP_DESC *desc = qadvp(dialog);
  if (desc == nullptr) return 1;
  VGA_DIALOG_DESC *parent = dialog->parent;
  if (parent == nullptr) v0_assert(__FILE__, __LINE__, "standard_dlg != NULL");
  vga_ptadv_close(&desc->adv);
  // Empties the port dialog's slot, which would otherwise point to a closed dialog at the next
  // opening.
  if (parent != nullptr) vga_kit_clear_slot(vga_qllcp_advanced_slot(vga_def_desc(parent)), dialog);
  if (Widget ok = vga_dialog_ok_button(dialog)) {
    // The editable and read-only forms may leave different callbacks on OK. XtRemoveCallback
    // ignores a pair that is not on the list, so both are removed without asking which form was
    // shown.
    XtRemoveCallback(ok, XmNactivateCallback, vga_qadvp_ok, nullptr);
    XtRemoveCallback(ok, XmNactivateCallback, vga_close_cb, nullptr);
  }
  return 1;
}

namespace {
const VGA_CALLBACK_ROW gvga_qadvp_callbacks[] = {VGA_CB(vga_qadvp_ok), VGA_CB(vga_qadvp_toggle_cud)};
}  // namespace

void vga_install_qadvp_dialog() {
  VGA_DIALOG_ROW row = vga_dialog_row<VGA_QADVP_DESC>(VGA_UID_QADVP, vga_get_widgets_qllc_port_advanced,
                                                      vga_qadvp_close_proc, gvga_qadvp_callbacks);
  // The three list procedures come from the shared template code. They are set on the local row
  // before it is installed.
  row.delete_proc = vga_dslu_template_delete;
  row.zoom_proc = vga_dslu_template_modify;
  row.add_proc = vga_dslu_template_add;
  vga_install_dialog_row(row);
}
