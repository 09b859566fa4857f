// The X.25 port dialog (vgaqllcp.h), on the port framework and the kit.
#include "vga/ports/vgaqllcp.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdlib>
#include <cstring>
#include <nl_types.h>

#include "nof/vganap.h"
#include "nof/vgavcbdc.h"
#include "nof/vgavcbqc.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/ports/vgaportk.h"
#include "vga/ports/vgaptdlg.h"
#include "vga/ports/vgaqadvp.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsent.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vganodecm.h"

namespace {
using P = VGA_PORT_ENTRY;

// DEFINE_PORT offsets; the define data holds the block's offset n at n - 20.
constexpr std::size_t data_at(std::size_t block_offset) { return block_offset - VGA_PORT_DEF_OFFSET; }
constexpr std::size_t kPortData = 720, kLinkData = 912,
                      kBlockSize = kLinkData + VGA_QLLC_LINK_DATA_LEN;
// The X.25 card of this platform.
constexpr NB_ULONG kX25Card = 49;

struct VGA_QLLCP_DESC {
  VGA_PTDLG_DESC pt;  // the framework's part (common, template copy, pt_hdr, def_data, want)
  unsigned char port_specific_data[VGA_QLLC_PORT_DATA_LEN];
  unsigned char link_specific_data[VGA_QLLC_LINK_DATA_LEN];
  NB_USHORT support_level;  // the X.25 support level (implementation type 9 only)
  Widget address, address_label, device, device_label, device_row;
  VGA_DIALOG_DESC *advanced_dlg;  // the open advanced dialog, or none
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_QLLCP_DESC, device, "Device"),
    VGA_BIND(VGA_QLLCP_DESC, device_label, "DeviceLabel"),
    VGA_BIND(VGA_QLLCP_DESC, device_row, "DeviceRow"),
};

VGA_QLLCP_DESC *qllcp(VGA_DEF_DESC *def) { return vga_def_cast<VGA_QLLCP_DESC>(def, VGA_UID_QLLCP); }
VGA_QLLCP_DESC *qllcp(VGA_PTDLG_DESC *pt) { return vga_portk_desc<VGA_QLLCP_DESC>(pt, VGA_UID_QLLCP); }
VGA_QLLCP_DESC *qllcp_of(VGA_DEF_DESC *def) {
  return def && def->common.dialog_id == VGA_UID_QLLCP ? qllcp(def) : nullptr;
}

// ---------------------------------------------------------------- the checks
// The checks of the define in their order, building the DEFINE_PORT block.
VGA_PORTK_RESULT prepare(VGA_PTDLG_DESC *pt, VGA_PTDLG_STEP *step, NB_USHORT) {
  return vga_portk_prepare_common(pt, step, kBlockSize);
}

// The X.25 data of the block, once the framework's steps are done.
void fill_block(VGA_PTDLG_DESC *pt, unsigned char *b) {
  VGA_QLLCP_DESC *desc = qllcp(pt);
  std::memcpy(b + kPortData, desc->port_specific_data, VGA_QLLC_PORT_DATA_LEN);
  std::memcpy(b + kLinkData, desc->link_specific_data, VGA_QLLC_LINK_DATA_LEN);
}

// The stored port's specific data into the dialog's copies.
void copy_stored(VGA_QLLCP_DESC *desc, const VGA_PORT *port) {
  vga_portk_copy_stored(port, desc->port_specific_data, VGA_QLLC_PORT_DATA_LEN, desc->link_specific_data,
                        VGA_QLLC_LINK_DATA_LEN);
}

// After an Apply that changed the port: its specific data as stored.
void refresh(VGA_PTDLG_DESC *pt, VGA_PORT *port) {
  if (!pt->def.new_flag && port != nullptr) copy_stored(qllcp(pt), port);
}

void clear_add_slots(VGA_PTDLG_DESC *, VGA_NODE *node, VGA_DIALOG_DESC *dialog) {
  vga_kit_clear_slot(&node->gui_data.qllc_port_dialog, dialog);
}

void ok_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_QLLCP, 0, vga_issue_def_qllc_port); }
void apply_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_QLLCP, 1, vga_issue_def_qllc_port); }
}  // namespace

// ---------------------------------------------------------------- callbacks
void vga_qllcp_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }
void vga_qllcp_apply(Widget w, XtPointer client_data, XtPointer call_data) { apply_cb(w, client_data, call_data); }

// The Advanced button: the X.25 port advanced dialog.
void vga_qllcp_adv_cb(Widget w, XtPointer, XtPointer) {
  VGA_QLLCP_DESC *desc = vga_widget_dialog<VGA_QLLCP_DESC>(w, VGA_UID_QLLCP);
  if (desc == nullptr) return;
  vga_display_qllc_port_advanced_dialog(&desc->pt.def);
}

unsigned char *vga_qllcp_port_data(VGA_DEF_DESC *port_dialog) {
  VGA_QLLCP_DESC *desc = qllcp_of(port_dialog);
  return desc ? desc->port_specific_data : nullptr;
}

NB_USHORT *vga_qllcp_support_level(VGA_DEF_DESC *port_dialog) {
  VGA_QLLCP_DESC *desc = qllcp_of(port_dialog);
  return desc ? &desc->support_level : nullptr;
}

VGA_DIALOG_DESC **vga_qllcp_advanced_slot(VGA_DEF_DESC *port_dialog) {
  VGA_QLLCP_DESC *desc = qllcp_of(port_dialog);
  return desc ? &desc->advanced_dlg : nullptr;
}

namespace {
const VGA_CALLBACK_ROW gvga_qllcp_callbacks[] = {VGA_CB(vga_qllcp_ok), VGA_CB(vga_qllcp_apply),
                                                 VGA_CB(vga_qllcp_adv_cb)};

// The X.25 family on the port road: its DSPU template defined after the
// port, no connection network; the node's add slot is cleared on every close.
const VGA_PORTK_FAMILY kFamily = {
    VGA_UID_QLLCP, vga_define_qllc_port_cb, vga_qllcp_advanced_slot, vga_qadvp_validate_fields,  nullptr,
    prepare,       fill_block,              refresh,                 VGA_PORTK_TEMPLATE_DEFINED, nullptr,
    nullptr,       clear_add_slots,         1,                       nullptr,
};
}  // namespace

// ---------------------------------------------------------------- defaults
void vga_qllcp_new_port_defaults(NB_USHORT impl, unsigned char *d, unsigned char *port_data,
                                 unsigned char *link) {
  std::memset(d, 0, VGA_PORT_DEF_DATA_LEN);
  std::memset(port_data, 0, VGA_QLLC_PORT_DATA_LEN);
  std::memset(link, 0, VGA_QLLC_LINK_DATA_LEN);
  const bool aix = impl == 9;
  d[data_at(52)] = 1;                                  // initially active
  d[data_at(76)] = 2;
  d[data_at(77)] = 0x80;
  VU32<data_at(84)>::set(d, 0);                        // port number
  VU16<data_at(88)>::set(d, 265);                      // maximum BTU size
  VU16<data_at(90)>::set(d, aix ? 255 : 64);           // activation limit
  VU16<data_at(124)>::set(d, 30);
  VU16<data_at(126)>::set(d, 9);
  VU16<data_at(128)>::set(d, 5);
  d[data_at(130)] = 1;
  d[data_at(131)] = 7;
  VU16<data_at(132)>::set(d, 7);
  VU16<data_at(134)>::set(d, 265);                     // maximum BTU size of implicit link stations
  VU16<data_at(138)>::set(d, 0);                       // no port address
  d[data_at(692)] = 1;
  d[data_at(695)] = 1;                                 // implicit HPR link-level error recovery
  d[data_at(697)] = 0x46;                              // default TG characteristics: capacity
  d[data_at(706)] = 0x20;                              // security
  d[data_at(707)] = 0x91;                              // propagation delay
  d[data_at(709)] = d[data_at(710)] = d[data_at(711)] = 0x80;  // user-defined characteristics
  VU16<data_at(714)>::set(d, VGA_QLLC_PORT_DATA_LEN);
  VU16<data_at(716)>::set(d, VGA_QLLC_LINK_DATA_LEN);
  VU16<0>::set(port_data, impl);
  port_data[49] = VQL_DONTCARE;                        // no call user data match
  port_data[180] = 1;
  VU16<0>::set(link, impl);
  link[40] = 1;                                        // switched virtual circuit
  VU16<176>::set(link, aix ? 2 : 5);                   // retry count
  VU16<178>::set(link, aix ? 8 : 3);                   // retry timer
  VU16<180>::set(link, aix ? 48 : 30);
  VU16<182>::set(link, 1);                             // PVC channel
  VU16<184>::set(link, 1);
  link[186] = gvga_platform == 1 ? 0x30 : gvga_platform >= 11 && gvga_platform <= 13 ? 0xFF : 0x41;
  VU16<190>::set(link, aix ? 0 : 1);                   // call user data length
  if (!aix) link[192] = 0xCB;                          // call user data
}

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_qllc_port_dialog(VGA_NODE *node, VGA_PORT *port, NB_USHORT copy, NB_ULONG card_index) {
  if (node == nullptr) return 0;
  V0_ASSERT((port == NULL) || (port->parent == NULL) || (port->parent->card_index == card_index) || copy);
  NB_ULONG card_row = card_index;
  const V0_CARD_TYPE *card = vga_portk_card(port, copy, card_index, 0, &card_row);
  if (card == nullptr) return 0;
  const bool modify = port != nullptr && !copy;
  // 1, 2. Raise the dialog its slot holds, or open one.
  NB_USHORT found = 0;
  VGA_PTDLG_DESC *pt =
      vga_portk_open(VGA_UID_QLLCP, node, port, copy, &node->gui_data.qllc_port_dialog, card_row, &found);
  if (pt == nullptr) return found;
  VGA_DEF_DESC *def = &pt->def;
  VGA_QLLCP_DESC *desc = qllcp(pt);
  if (desc == nullptr) return 0;
  VGA_PORT_DESC &hdr = pt->pt_hdr;
  hdr.lan_type = 0;
  desc->support_level = GDLC_X25_1988;
  desc->advanced_dlg = nullptr;
  // 3. The private copy: the port's definition, or the defaults.
  if (port != nullptr) {
    std::memcpy(pt->def_data, P::def_data::ptr(port->vcb), VGA_PORT_DEF_DATA_LEN);
    copy_stored(desc, port);
  } else {
    vga_qllcp_new_port_defaults(card->impl_type, pt->def_data, desc->port_specific_data, desc->link_specific_data);
  }
  // 4. The name and numbers.
  if (modify) {
    vga_portk_show_port(pt, port);
  } else {
    vga_ptdlg_get_default_name(pt);
    vga_ptdlg_get_numbers(node, pt);
  }
  // 5. The card's name.
  vga_portk_card_label(pt, card);
  vga_portk_manage(hdr.adapter_number_label, true);
  // 6. The title.
  vga_portk_title(pt, node, port, modify, VMSG(1052), VMSG(1057));
  // 7. The DSPU template copy.
  VGA_DSPU_TEMPLATE *stored = port != nullptr && vga_ptdlg_node_has_templates(node) ? port->template_ : nullptr;
  vga_ptdlg_build_dspu_template(&pt->dspu_template, stored, copy, 0);
  pt->templates_changed = copy && stored != nullptr ? 1 : 0;
  // 8. The activation.
  XmToggleButtonSetState(hdr.init_active, pt->def_data[data_at(52)] == 1 ? True : False, False);
  // 9. Implicit HPR: the support toggle only on a node with HPR; the
  // link-level error recovery byte keeps its value.
  const NB_USHORT node_hpr = VGA_NODE_DATA::hpr_support::get(node->node_data) != 0 ? 1 : 0;
  vga_portk_manage(hdr.implicit_hpr_support, node_hpr != 0);
  XmToggleButtonSetState(hdr.implicit_hpr_support, node_hpr && pt->def_data[data_at(694)] ? True : False, False);
  vga_portk_manage(hdr.implicit_hpr_link_lvl_error, false);
  // 10. The port number only for cards of more than one port (never the
  // X.25 card); no device row on this platform.
  const bool port_row = card->max_ports > 1 && card->card_type != kX25Card;
  if (!port_row) vga_portk_set_text(hdr.port_number, "0");
  vga_portk_manage_row(hdr.port_number_label, hdr.port_row_col, port_row);
  vga_portk_set_text(desc->device, "");
  vga_portk_manage(desc->device_row, false);
  // 11. The description.
  vga_portk_show_description(pt);
  vga_dialog_sensitive(&def->common, def->apply_button, 1);
  // 12. An active port keeps what names it.
  Widget locked[] = {hdr.port_name, hdr.adapter_number, hdr.port_number, desc->device};
  const bool active = modify && vga_ptdlg_port_state(port) != 0;
  vga_kit_lock_fields(locked, sizeof locked / sizeof locked[0], active ? 1 : 0);
  // 13.
  vga_portk_show(pt, active, vga_qllcp_ok, node_hpr ? VMSG(412) : VMSG(409));
  return 1;
}

NB_USHORT vga_get_widgets_qllc_port(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_QLLC_PORT_DIALOG);
  VGA_QLLCP_DESC *desc = vga_dialog_cast<VGA_QLLCP_DESC>(dialog, VGA_UID_QLLCP);
  if (desc == nullptr) return 0;
  if (!vga_portk_get_widgets(&desc->pt, dialog, "qllcp", kWidgets)) return 0;
  V0_ASSERT(desc->device != NULL);
  // The port address rows belong to other platforms.
  desc->address = desc->address_label = nullptr;
  desc->advanced_dlg = nullptr;
  return 1;
}

NB_USHORT vga_qllcp_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  return vga_portk_close(kFamily, dialog, forced);
}

NB_USHORT vga_issue_def_qllc_port(VGA_DEF_DESC *def, NB_USHORT ask_flags) {
  return vga_portk_issue(kFamily, def, ask_flags);
}

void vga_define_qllc_port_cb(VGA_WORK *work) { vga_portk_answer(kFamily, work); }

void vga_install_qllc_port_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_QLLCP_DESC>(VGA_UID_QLLCP, vga_get_widgets_qllc_port,
                                                        vga_qllcp_close_proc, gvga_qllcp_callbacks));
  vga_set_open_proc(VGA_NODEW_OPEN_QLLC_PORT, vga_portk_open_request<vga_display_qllc_port_dialog>);
}
