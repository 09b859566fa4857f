// The SDLC port advanced dialog (vgasadvp.h).
#include "vga/ports/vgasadvp.h"

#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstring>

#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/ports/vgaptadv.h"
#include "vga/ports/vgaptcb.h"
#include "vga/ports/vgaportk.h"
#include "vga/ports/vgaptdlg.h"
#include "vga/ports/vgasdlcp.h"
#include "vga/store/vgads.h"

void vga_sadvp_ok(Widget w, XtPointer client_data, XtPointer call_data);

namespace {
// DEFINE_PORT offsets of the define data (its byte n is the block's n + 20).
constexpr std::size_t data_at(std::size_t block_offset) { return block_offset - VGA_PORT_DEF_OFFSET; }
constexpr std::size_t kImplicitLink = 81, kMaxBtu = 88, kWindow = 131, kImplicitBtu = 134;
// Within the port-specific data, and the link-specific data after it.
constexpr std::size_t kIdleUnit = 36, kIdle = 40, kConnUnit = 60, kConn = 64, kPortFlags = 88;
constexpr std::size_t kLinkFlags = VGA_SDLCP_PORT_DATA_LEN + 112;
constexpr NB_UCHAR kRts = 0x80;
// The platform whose dialog has no timers and no constant-RTS choice.
constexpr NB_USHORT kPlatformPlain = 14;

struct VGA_SADVP_DESC {
  VGA_PTADV_DESC adv;  // the framework's part: header, template copy, list widgets
  unsigned char def_data[VGA_PORT_DEF_DATA_LEN];
  unsigned char specific_data[VGA_SDLCP_SPECIFIC_DATA_LEN];
  Widget btu_size, implicit_link_label, implicit_link_up, implicit_link_down, implicit_link_menu, window_size,
      link_conn_timer, idle_timer, constant_rts;
  NB_USHORT timers;  // the two timers are offered (other platforms): shown and checked
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_SADVP_DESC, btu_size, "BTU"),
    VGA_BIND(VGA_SADVP_DESC, implicit_link_label, "ImplicitLinkLabel"),
    VGA_BIND(VGA_SADVP_DESC, implicit_link_up, "ImplicitLinkUplink"),
    VGA_BIND(VGA_SADVP_DESC, implicit_link_down, "ImplicitLinkDownlink"),
    VGA_BIND(VGA_SADVP_DESC, implicit_link_menu, "ImplicitLinkMenu"),
    VGA_BIND(VGA_SADVP_DESC, window_size, "WindowSize"),
    VGA_BIND(VGA_SADVP_DESC, constant_rts, "ConstantRTS"),
    VGA_BIND(VGA_SADVP_DESC, link_conn_timer, "LSConnTimer"),
    VGA_BIND(VGA_SADVP_DESC, idle_timer, "IdleTimer"),
};

VGA_SADVP_DESC *sadvp(VGA_DIALOG_DESC *dialog) { return vga_dialog_cast<VGA_SADVP_DESC>(dialog, VGA_UID_SADVP); }

bool timers_offered() { return gvga_platform != kPlatformPlain; }
// A timer shown in seconds: its count times its unit in milliseconds.
NB_ULONG seconds(const unsigned char *port_data, std::size_t unit_at, std::size_t count_at) {
  return VU16<0>::get(port_data + count_at) * VU32<0>::get(port_data + unit_at) / 1000;
}

void ok_cb(Widget w, XtPointer, XtPointer) {
  VGA_SADVP_DESC *desc = sadvp(vga_widget_desc(w));
  if (desc != nullptr) vga_sadvp_validate_fields(&desc->adv.def.common);
}
}  // namespace

void vga_display_sdlc_port_advanced_dialog(VGA_DEF_DESC *port_def, NB_USHORT show_rts, NB_USHORT with_templates) {
  VGA_DIALOG_DESC **slot = vga_sdlcp_advanced_slot(port_def);
  const unsigned char *specific = vga_sdlcp_specific_data(port_def);
  const unsigned char *port_def_data = vga_sdlcp_def_data(port_def);
  if (slot == nullptr || specific == nullptr || port_def_data == nullptr) return;
  VGA_PTDLG_DESC *pt = reinterpret_cast<VGA_PTDLG_DESC *>(port_def);
  // 1, 2. Raise the open one, or open one.
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_SADVP, &port_def->common, port_def, 0, slot, port_def->node_corr, &found);
  if (def == nullptr) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  if (found) return;
  VGA_SADVP_DESC *desc = sadvp(&def->common);
  if (desc == nullptr) return;
  // 3. The title.
  VGA_PORT *port = vga_ptdlg_port(pt);
  if (port_def->new_flag || port == nullptr) {
    vga_kit_title(&def->common, VMSG(1127), "");
  } else {
    vga_kit_title(&def->common, VMSG(1135), "cs", 8, port->name);
  }
  // 4. The copies of the port dialog's data.
  std::memcpy(desc->def_data, port_def_data, sizeof desc->def_data);
  std::memcpy(desc->specific_data, specific, sizeof desc->specific_data);
  // 5. The DSPU template list: a switched incoming port's only.
  if (with_templates) {
    vga_ptadv_fill_list(&desc->adv);
  } else {
    vga_ptdlg_build_dspu_template(&desc->adv.dspu_template, nullptr, 0, 0);
    desc->adv.templates_changed = 0;
    vga_portk_manage(desc->adv.ptadv_common.dspu_frame, false);
  }
  // 6. The smaller of the two BTU sizes, the window size and the timers
  // (their rows only on other platforms).
  desc->timers = timers_offered() ? 1 : 0;
  for (Widget w : {desc->link_conn_timer, desc->idle_timer})
    if (w != nullptr) vga_portk_manage(XtParent(w), desc->timers != 0);
  const NB_ULONG btu = VU16<data_at(kMaxBtu)>::get(desc->def_data),
                 implicit = VU16<data_at(kImplicitBtu)>::get(desc->def_data);
  vga_ptadv_set_number(desc->btu_size, btu < implicit ? btu : implicit);
  vga_ptadv_set_number(desc->window_size, desc->def_data[data_at(kWindow)]);
  if (desc->timers) {
    vga_ptadv_set_number(desc->link_conn_timer, seconds(desc->specific_data, kConnUnit, kConn));
    vga_ptadv_set_number(desc->idle_timer, seconds(desc->specific_data, kIdleUnit, kIdle));
  }
  // 7. The implicit link type of a branch network node.
  vga_ptadv_show_implicit_link(pt, desc->implicit_link_label, desc->implicit_link_menu, desc->implicit_link_up,
                               desc->implicit_link_down, desc->def_data[data_at(kImplicitLink)], 0);
  // 8. Constant RTS, as the port's line flags say.
  XmToggleButtonSetState(desc->constant_rts, (desc->specific_data[kPortFlags] & kRts) ? True : False, False);
  vga_portk_manage(desc->constant_rts, show_rts && desc->timers);
  // 9. Read-only with its port dialog; the focus to the BTU field.
  if (port_def->active_at_open) {
    vga_dialog_disallow_edit(&def->common, nullptr, vga_sadvp_ok);
    vga_display_dialog(&def->common);
  } else {
    vga_kit_show(def, vga_sadvp_ok, desc->btu_size);
  }
}

NB_USHORT vga_sadvp_validate_fields(VGA_DIALOG_DESC *dialog) {
  VGA_SADVP_DESC *desc = sadvp(dialog);
  VGA_PTDLG_DESC *pt = desc ? vga_ptadv_port_dialog(&desc->adv) : nullptr;
  if (desc == nullptr || pt == nullptr) return 1;
  // 1. A read-only port dialog takes nothing.
  if (pt->def.active_at_open) {
    vga_close_children(dialog, 1, 0);
    return 1;
  }
  unsigned char def_data[VGA_PORT_DEF_DATA_LEN];
  unsigned char specific[VGA_SDLCP_SPECIFIC_DATA_LEN];
  std::memcpy(def_data, desc->def_data, sizeof def_data);
  std::memcpy(specific, desc->specific_data, sizeof specific);
  // 2. The maximum BTU size, into both BTU fields.
  NB_ULONG value = 0;
  if (!vga_ptadv_field(&desc->adv.def.common, desc->btu_size, 265, 4105, VMSG(346), VMSG(337), "badbtusize", &value)) return 0;
  VU16<data_at(kMaxBtu)>::set(def_data, static_cast<NB_USHORT>(value));
  VU16<data_at(kImplicitBtu)>::set(def_data, static_cast<NB_USHORT>(value));
  // 3. The I-frame window size.
  if (!vga_ptadv_field(&desc->adv.def.common, desc->window_size, 1, 127, VMSG(1134), VMSG(1130), "sadvp", &value)) return 0;
  def_data[data_at(kWindow)] = static_cast<NB_UCHAR>(value);
  // 4. The timers of other platforms, in seconds with a unit of 1000 ms.
  if (desc->timers) {
    if (!vga_ptadv_field(&desc->adv.def.common, desc->link_conn_timer, 1, 65535, VMSG(1133), VMSG(1129), "sadvp", &value)) return 0;
    VU16<kConn>::set(specific, static_cast<NB_USHORT>(value));
    VU32<kConnUnit>::set(specific, 1000);
    if (!vga_ptadv_field(&desc->adv.def.common, desc->idle_timer, 1, 65535, VMSG(1131), VMSG(1128), "sadvp", &value)) return 0;
    VU16<kIdle>::set(specific, static_cast<NB_USHORT>(value));
    VU32<kIdleUnit>::set(specific, 1000);
  }
  // 5. The implicit link type of a branch network node.
  vga_ptadv_read_implicit_link(pt, desc->implicit_link_menu, desc->implicit_link_up, desc->implicit_link_down,
                               &def_data[data_at(kImplicitLink)], 0);
  // 6. Constant RTS into both line-flag bytes (a hidden toggle keeps the
  // state it was given at opening).
  const bool rts = XmToggleButtonGetState(desc->constant_rts) != 0;
  for (std::size_t at : {kPortFlags, kLinkFlags})
    specific[at] = static_cast<unsigned char>(rts ? (specific[at] | kRts) : (specific[at] & ~kRts));
  // 7. Every check passed: into the port dialog, then closed.
  unsigned char *port_specific = vga_sdlcp_specific_data(&pt->def);
  unsigned char *port_def_data = vga_sdlcp_def_data(&pt->def);
  if (port_specific == nullptr || port_def_data == nullptr) return 1;
  std::memcpy(port_def_data, def_data, sizeof def_data);
  std::memcpy(port_specific, specific, sizeof specific);
  std::memcpy(desc->def_data, def_data, sizeof def_data);
  vga_ptadv_replace_dslu_tree(pt, &desc->adv);
  vga_close_children(dialog, 1, 0);
  return 1;
}

void vga_sadvp_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }

NB_USHORT vga_get_widgets_sdlc_port_advanced(VGA_DIALOG_DESC *dialog) {
  if (dialog->dialog_id != VGA_UID_SDLC_PORT_ADV_DIALOG)
    v0_assert(__FILE__, __LINE__, "desc_hdr->dialog_id == VGA_UID_SDLC_PORT_ADV_DIALOG");
  VGA_SADVP_DESC *desc = sadvp(dialog);
  if (desc == nullptr) return 0;
  if (!vga_ptadv_build_desc(&desc->adv, "sadvp")) return 0;
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  return 1;
}

NB_USHORT vga_sadvp_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT) {
  VGA_SADVP_DESC *desc = sadvp(dialog);
  if (desc == nullptr) return 1;
  VGA_DIALOG_DESC *parent = dialog->parent;
  if (parent == nullptr) v0_assert(__FILE__, __LINE__, "standard_dlg != NULL");
  vga_ptadv_close(&desc->adv);
  if (parent != nullptr) vga_kit_clear_slot(vga_sdlcp_advanced_slot(vga_def_desc(parent)), dialog);
  if (Widget ok = vga_dialog_ok_button(dialog)) {
    XtRemoveCallback(ok, XmNactivateCallback, vga_sadvp_ok, nullptr);
    XtRemoveCallback(ok, XmNactivateCallback, vga_close_cb, nullptr);
  }
  return 1;
}

namespace {
const VGA_CALLBACK_ROW gvga_sadvp_callbacks[] = {VGA_CB(vga_sadvp_ok)};
}  // namespace

void vga_install_sadvp_dialog() {
  VGA_DIALOG_ROW row = vga_dialog_row<VGA_SADVP_DESC>(VGA_UID_SADVP, vga_get_widgets_sdlc_port_advanced,
                                                      vga_sadvp_close_proc, gvga_sadvp_callbacks);
  row.delete_proc = vga_dslu_template_delete;
  row.zoom_proc = vga_dslu_template_modify;
  row.add_proc = vga_dslu_template_add;
  vga_install_dialog_row(row);
}
