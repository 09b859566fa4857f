// The IP port advanced dialog (vgaiadvp.h).
#include "vga/ports/vgaiadvp.h"

#include <Xm/RowColumn.h>
#include <Xm/TextF.h>

#include <cstring>

#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/ports/vgaipp.h"
#include "vga/ports/vgaptadv.h"
#include "vga/ports/vgaportk.h"
#include "vga/ports/vgaptdlg.h"
#include "vga/store/vgads.h"

// Edits the advanced settings of an IP port on private copies and writes them back to the port
// dialog only after each edited field has passed its check. Opening copies three data blocks out
// of the port dialog and fills the fields from them and from its UDP ports. The OK callback runs
// the check, which collects the new values in local buffers, copies everything back and then
// closes. The port dialog keeps a slot that points at this dialog while it is open; opening goes
// through that slot and the close procedure clears it.
void vga_iadvp_ok(Widget w, XtPointer client_data, XtPointer call_data);

namespace {
// Offsets of the define data (its byte n is the block's n + 20).
constexpr std::size_t kImplicitLink = 61, kMaxBtu = 68, kActLimit = 70, kImplicitBtu = 114;

struct VGA_IADVP_DESC {
  VGA_PTADV_DESC adv;  // the framework's part: header, template copy, list widgets
  // Stays as copied at opening until all checks have passed. The two blocks after it have no
  // fields here and go back just as they came.
  unsigned char def_data[VGA_PORT_DEF_DATA_LEN];
  unsigned char port_data[VGA_IP_PORT_DATA_LEN];
  unsigned char link_data[VGA_IP_LINK_DATA_LEN];
  Widget btu_size, act_limit, implicit_link_label, implicit_link_up, implicit_link_down, implicit_link_menu, udp[5],
      dummy_frame;
};

// If one of these names cannot be bound, vga_get_widgets_ip_port_advanced gives 0. The order of
// udp[] must stay that of the port dialog's UDP port array, because both are read with the same
// index.
const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_IADVP_DESC, btu_size, "BTU"),
    VGA_BIND(VGA_IADVP_DESC, act_limit, "ActLim"),
    VGA_BIND(VGA_IADVP_DESC, implicit_link_label, "ImplicitLinkLabel"),
    VGA_BIND(VGA_IADVP_DESC, implicit_link_up, "ImplicitLinkUplink"),
    VGA_BIND(VGA_IADVP_DESC, implicit_link_down, "ImplicitLinkDownlink"),
    VGA_BIND(VGA_IADVP_DESC, implicit_link_menu, "ImplicitLinkMenu"),
    VGA_BIND(VGA_IADVP_DESC, udp[0], "UDPLLC"),
    VGA_BIND(VGA_IADVP_DESC, udp[1], "UDPNetwork"),
    VGA_BIND(VGA_IADVP_DESC, udp[2], "UDPHigh"),
    VGA_BIND(VGA_IADVP_DESC, udp[3], "UDPMedium"),
    VGA_BIND(VGA_IADVP_DESC, udp[4], "UDPLow"),
    VGA_BIND(VGA_IADVP_DESC, dummy_frame, "DummyFrame"),
};

VGA_IADVP_DESC *iadvp(VGA_DIALOG_DESC *dialog) { return vga_dialog_cast<VGA_IADVP_DESC>(dialog, VGA_UID_IADVP); }

void ok_cb(Widget w, XtPointer, XtPointer) {
  VGA_IADVP_DESC *desc = iadvp(vga_widget_desc(w));
  if (desc != nullptr) vga_iadvp_validate_fields(&desc->adv.def.common);
}
}  // namespace

// The open passes this function to the kit and the close removes it from the OK button, so both
// must name the same function.
void vga_iadvp_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }

void vga_display_ip_port_advanced_dialog(VGA_DEF_DESC *port_def) {
  // These pointers lead into the port dialog's own data. All five are needed, so one null pointer
  // ends the call before a dialog is made.
  VGA_DIALOG_DESC **slot = vga_ipp_advanced_slot(port_def);
  const unsigned char *def_data = vga_ipp_def_data(port_def);
  const unsigned char *port_data = vga_ipp_port_data(port_def);
  const unsigned char *link_data = vga_ipp_link_data(port_def);
  const NB_USHORT *udp = vga_ipp_udp_ports(port_def);
  if (slot == nullptr || def_data == nullptr || port_data == nullptr || link_data == nullptr || udp == nullptr)
    return;
  // The cast relies on port_def being the def part of a VGA_PTDLG_DESC, as the check later uses
  // pt->def.
  VGA_PTDLG_DESC *pt = reinterpret_cast<VGA_PTDLG_DESC *>(port_def);
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_IADVP, &port_def->common, port_def, 0, slot, port_def->node_corr, &found);
  if (def == nullptr) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  // A dialog that was already open is not filled again, so what the user has typed in it stays.
  if (found) return;
  VGA_IADVP_DESC *desc = iadvp(&def->common);
  if (desc == nullptr) return;
  // The title.
  VGA_PORT *port = vga_ptdlg_port(pt);
  // Without a stored port there is no name to put in the title.
  if (port_def->new_flag || port == nullptr) {
    vga_kit_title(&def->common, VMSG(1058), "");
  } else {
    vga_kit_title(&def->common, VMSG(1059), "cs", 8, port->name);
  }
  // The copies of the port dialog's data.
  std::memcpy(desc->def_data, def_data, sizeof desc->def_data);
  std::memcpy(desc->port_data, port_data, sizeof desc->port_data);
  std::memcpy(desc->link_data, link_data, sizeof desc->link_data);
  // The BTU (the smaller of the two) and the activation limit.
  const NB_ULONG btu = VU16<kMaxBtu>::get(desc->def_data), implicit = VU16<kImplicitBtu>::get(desc->def_data);
  // With 4096 in one field and 1500 in the other this shows 1500, and OK then stores 1500 in both,
  // even if the user did not touch the field.
  vga_ptadv_set_number(desc->btu_size, btu < implicit ? btu : implicit);
  vga_ptadv_set_number(desc->act_limit, VU16<kActLimit>::get(desc->def_data));
  // The implicit link type of a branch network node.
  vga_ptadv_show_implicit_link(pt, desc->implicit_link_label, desc->implicit_link_menu, desc->implicit_link_up,
                               desc->implicit_link_down, desc->def_data[kImplicitLink], 0);
  // The UDP ports of the port dialog.
  for (int i = 0; i < 5; ++i) vga_ptadv_set_number(desc->udp[i], udp[i]);
  // No template list is filled; no dummy frame.
  vga_portk_manage(desc->adv.ptadv_common.dspu_frame, false);
  vga_portk_manage(desc->dummy_frame, false);
  // Read-only with its port dialog; the focus to the BTU field.
  if (port_def->active_at_open) {
    vga_dialog_disallow_edit(&def->common, nullptr, vga_iadvp_ok);
    vga_display_dialog(&def->common);
  } else {
    vga_kit_show(def, vga_iadvp_ok, desc->btu_size);
  }
}

// Gives 0 at the first refused field. Until the last check has passed only locals change, so a
// refusal leaves both the port dialog and the private copy as they were.
NB_USHORT vga_iadvp_validate_fields(VGA_DIALOG_DESC *dialog) {
  VGA_IADVP_DESC *desc = iadvp(dialog);
  VGA_PTDLG_DESC *pt = desc ? vga_ptadv_port_dialog(&desc->adv) : nullptr;
  if (desc == nullptr || pt == nullptr) return 1;
  // A read-only port dialog takes nothing.
  if (pt->def.active_at_open) {
    // The dialog closes without a look at its fields.
    vga_close_children(dialog, 1, 0);
    return 1;
  }
  unsigned char def_data[VGA_PORT_DEF_DATA_LEN];
  // Starting from the copy keeps the bytes that have no field in this dialog.
  std::memcpy(def_data, desc->def_data, sizeof def_data);
  // The maximum BTU size, into both BTU fields.
  NB_ULONG value = 0;
  if (!vga_ptadv_field(&desc->adv.def.common, desc->btu_size, 768, 65535, VMSG(346), VMSG(337), "badbtusize", &value)) return 0;
  // The upper limit of 65535 is the largest 16-bit value, so the cast loses nothing.
  VU16<kMaxBtu>::set(def_data, static_cast<NB_USHORT>(value));
  VU16<kImplicitBtu>::set(def_data, static_cast<NB_USHORT>(value));
  // The activation limit.
  if (!vga_ptadv_field(&desc->adv.def.common, desc->act_limit, 1, 65535, VMSG(345), VMSG(336), "iadvp", &value)) return 0;
  VU16<kActLimit>::set(def_data, static_cast<NB_USHORT>(value));
  // The implicit link type of a branch network node.
  vga_ptadv_read_implicit_link(pt, desc->implicit_link_menu, desc->implicit_link_up, desc->implicit_link_down,
                               &def_data[kImplicitLink], 0);
  // The UDP ports: LLC, network, high, medium and low priority.
  NB_USHORT udp[5];
  for (int i = 0; i < 5; ++i) {
    // A refusal at any of the five, say the fourth, returns before a single port number has
    // reached the port dialog.
    if (!vga_ptadv_field(&desc->adv.def.common, desc->udp[i], 1, 65535, VMSG(1060), VMSG(1061), "iadvp", &value)) return 0;
    udp[i] = static_cast<NB_USHORT>(value);
  }
  // Every check passed: into the port dialog, then closed.
  unsigned char *to_def = vga_ipp_def_data(&pt->def), *to_port = vga_ipp_port_data(&pt->def),
                *to_link = vga_ipp_link_data(&pt->def);
  NB_USHORT *to_udp = vga_ipp_udp_ports(&pt->def);
  // All four targets are tested before the first copy, so the port dialog cannot end up with only
  // some of the blocks.
  if (to_def == nullptr || to_port == nullptr || to_link == nullptr || to_udp == nullptr) return 1;
  std::memcpy(to_def, def_data, sizeof def_data);
  std::memcpy(to_port, desc->port_data, sizeof desc->port_data);
  std::memcpy(to_link, desc->link_data, sizeof desc->link_data);
  std::memcpy(to_udp, udp, sizeof udp);
  std::memcpy(desc->def_data, def_data, sizeof def_data);
  // The close comes last because desc must not be used once the dialog may have gone.
  vga_close_children(dialog, 1, 0);
  return 1;
}

NB_USHORT vga_get_widgets_ip_port_advanced(VGA_DIALOG_DESC *dialog) {
  if (dialog->dialog_id != VGA_UID_IADVP)
    v0_assert(__FILE__, __LINE__, "desc_hdr->dialog_id == VGA_UID_IP_PORT_ADV_DIALOG");
  VGA_IADVP_DESC *desc = iadvp(dialog);
  if (desc == nullptr) return 0;
  // The framework's part is built before this dialog's own widgets are bound; a failure of either
  // gives 0.
  if (!vga_ptadv_build_desc(&desc->adv, "iadvp")) return 0;
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  return 1;
}

// Never refuses: each path returns 1, and the forced argument is not looked at.
NB_USHORT vga_iadvp_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT) {
  VGA_IADVP_DESC *desc = iadvp(dialog);
  if (desc == nullptr) return 1;
  VGA_DIALOG_DESC *parent = dialog->parent;
  if (parent == nullptr) v0_assert(__FILE__, __LINE__, "standard_dlg != NULL");
  vga_ptadv_close(&desc->adv);
  // Clearing the slot keeps the next open from finding a dialog that has closed.
  if (parent != nullptr) vga_kit_clear_slot(vga_ipp_advanced_slot(vga_def_desc(parent)), dialog);
  if (Widget ok = vga_dialog_ok_button(dialog)) {
    // Xt removes a callback only when both the function and the client data match those it was
    // added with, hence the null client data here.
    XtRemoveCallback(ok, XmNactivateCallback, vga_iadvp_ok, nullptr);
    XtRemoveCallback(ok, XmNactivateCallback, vga_close_cb, nullptr);
  }
  return 1;
}

namespace {
const VGA_CALLBACK_ROW gvga_iadvp_callbacks[] = {VGA_CB(vga_iadvp_ok)};
}  // namespace

void vga_install_iadvp_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_IADVP_DESC>(VGA_UID_IADVP, vga_get_widgets_ip_port_advanced,
                                                        vga_iadvp_close_proc, gvga_iadvp_callbacks));
}
