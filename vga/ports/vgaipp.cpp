// The IP port dialog (vgaipp.h), on the port framework and the kit.
#include "vga/ports/vgaipp.h"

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
#include "vga/ports/vgaiadvp.h"
#include "vga/ports/vgallc2p.h"
#include "vga/ports/vgaportk.h"
#include "vga/ports/vgaptdlg.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsent.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vganodecm.h"

const NB_USHORT vga_ip_default_udp_ports[5] = {12000, 12001, 12002, 12003, 12004};

namespace {
using P = VGA_PORT_ENTRY;
using D = VGA_DLC_DETAIL_ENTRY;

// DEFINE_PORT offsets; the define data holds the block's offset n at n - 20.
constexpr std::size_t data_at(std::size_t block_offset) { return block_offset - VGA_PORT_DEF_OFFSET; }
constexpr std::size_t kPortData = 720, kLinkData = kPortData + VGA_IP_PORT_DATA_LEN,
                      kBlockSize = kLinkData + VGA_IP_LINK_DATA_LEN;
static_assert(kLinkData == 804 && kBlockSize == 1104, "the IP port's DEFINE_PORT");
// The two address blocks of the define data: a 16-bit 1, the 16-bit length,
// then the address (its first byte 4, its second the IP version).
constexpr std::size_t kAddress1 = 116, kAddress2 = 394;
// A port rejected by the node for its interface.
constexpr NB_ULONG kBadInterface = 0x68FF0000u;

// What the last OK or Apply checked of the IP fields.
struct VGA_IPP_VALUES {
  unsigned char version;                    // IP_VERSION_4_HOSTNAME or IP_VERSION_6_HOSTNAME
  char interface_name[VGA_IP_INTERFACE_LEN];  // as typed, zero padded
  NB_UCHAR cn;                              // the connection network toggle
  unsigned char cn_name[17];                // EBCDIC: network ID, period, name
};

struct VGA_IPP_DESC {
  VGA_PTDLG_DESC pt;  // the framework's part (common, template copy, pt_hdr, def_data, want)
  unsigned char port_data[VGA_IP_PORT_DATA_LEN];
  unsigned char link_data[VGA_IP_LINK_DATA_LEN];
  VGA_IPP_VALUES ip;
  Widget local_ip, cn_button, cn_net_name, ipv4, ipv6, cn_name, cn_name_rc, dummy_frame;
  VGA_DIALOG_DESC *advanced_dlg;  // the open advanced dialog, or none
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_IPP_DESC, local_ip, "IPInterface"),
    VGA_BIND(VGA_IPP_DESC, cn_button, "CNButton"),
    VGA_BIND(VGA_IPP_DESC, cn_net_name, "CNNetName"),
    VGA_BIND(VGA_IPP_DESC, ipv4, "IPv4"),
    VGA_BIND(VGA_IPP_DESC, ipv6, "IPv6"),
    VGA_BIND(VGA_IPP_DESC, cn_name, "CNName"),
    VGA_BIND(VGA_IPP_DESC, cn_name_rc, "CNNameRowColumn"),
    VGA_BIND(VGA_IPP_DESC, dummy_frame, "DummyFrame"),
};

VGA_IPP_DESC *ipp(VGA_DEF_DESC *def) { return vga_def_cast<VGA_IPP_DESC>(def, VGA_UID_IPP); }
VGA_IPP_DESC *ipp(VGA_PTDLG_DESC *pt) { return vga_portk_desc<VGA_IPP_DESC>(pt, VGA_UID_IPP); }
VGA_IPP_DESC *ipp_of(VGA_DEF_DESC *def) {
  return def && def->common.dialog_id == VGA_UID_IPP ? ipp(def) : nullptr;
}

// ---------------------------------------------------------------- the checks
// The checks of the define in their order, building the DEFINE_PORT block;
// at a press (step->press) each field is read once into the kept values, a
// re-entry uses those.
VGA_PORTK_RESULT prepare(VGA_PTDLG_DESC *pt, VGA_PTDLG_STEP *step, NB_USHORT) {
  VGA_IPP_DESC *desc = ipp(pt);
  VGA_NODE *node = vga_ptdlg_node(pt);
  if (node == nullptr) return VGA_PORTK_REFUSED;
  // The adapter and its DLC (an IP DLC with other UDP ports does not fit).
  if (!vga_ptdlg_check_existing_dlc(pt, step)) return VGA_PORTK_REFUSED;
  // The block; both address blocks carry the chosen version.
  if (!vga_portk_new_block(step, kBlockSize)) return VGA_PORTK_NO_MEMORY;
  if (step->press)
    desc->ip.version = XmToggleButtonGetState(desc->ipv6) ? IP_VERSION_6_HOSTNAME : IP_VERSION_4_HOSTNAME;
  vga_ipp_set_version(pt->def_data, desc->ip.version);
  VU16<data_at(714)>::set(pt->def_data, VGA_IP_PORT_DATA_LEN);
  VU16<data_at(716)>::set(pt->def_data, VGA_IP_LINK_DATA_LEN);
  vga_portk_copy_define_data(pt, step);
  // The common fields.
  if (!vga_ptdlg_fill_vcb(pt, step)) return vga_portk_drop_block(step);
  // The interface: the first 45 characters, sent as typed (even empty).
  if (step->press) {
    std::memset(desc->ip.interface_name, 0, sizeof desc->ip.interface_name);
    vga_kit_get_text(desc->local_ip, desc->ip.interface_name, sizeof desc->ip.interface_name, '\0');
  }
  std::memcpy(desc->port_data + VGA_IP_INTERFACE_OFFSET, desc->ip.interface_name, VGA_IP_INTERFACE_LEN);
  // A LEN node.
  vga_portk_len_node(node, step->block);
  // The connection network: both parts of its name.
  if (step->press) {
    desc->ip.cn = XmToggleButtonGetState(desc->cn_button) ? 1 : 0;
    std::memset(desc->ip.cn_name, 0, sizeof desc->ip.cn_name);
    if (desc->ip.cn && !vga_build_fq_name(desc->cn_net_name, desc->cn_name, desc->ip.cn_name)) {
      vga_display_error_dialog(&pt->def.common, VMSG(403), "nocnname", nullptr, 0, "");
      vga_portk_focus(desc->cn_net_name);
      return vga_portk_drop_block(step);
    }
  }
  return VGA_PORTK_PREPARED;
}

// The IP data of the block, once the framework's steps are done.
void fill_block(VGA_PTDLG_DESC *pt, unsigned char *b) {
  VGA_IPP_DESC *desc = ipp(pt);
  std::memcpy(b + kPortData, desc->port_data, VGA_IP_PORT_DATA_LEN);
  std::memcpy(b + kLinkData, desc->link_data, VGA_IP_LINK_DATA_LEN);
}

// The stored port's specific data into the dialog's copies.
void copy_stored(VGA_IPP_DESC *desc, const VGA_PORT *port) {
  vga_portk_copy_stored(port, desc->port_data, VGA_IP_PORT_DATA_LEN, desc->link_data, VGA_IP_LINK_DATA_LEN);
}

// The UDP ports of a DLC's definition; the defaults when it has none.
void copy_udp_ports(NB_USHORT out[5], const VGA_DLC *dlc) {
  std::memcpy(out, vga_ip_default_udp_ports, sizeof vga_ip_default_udp_ports);
  if (dlc == nullptr || dlc->vcb == nullptr || dlc->vcb_size < D::ip_udp_ports::end) return;
  for (int i = 0; i < 5; ++i) out[i] = VU16<0>::get(D::ip_udp_ports::ptr(dlc->vcb) + 2 * i);
}

// After an Apply that changed the port: its specific data as stored.
void refresh(VGA_PTDLG_DESC *pt, VGA_PORT *port) {
  if (!pt->def.new_flag && port != nullptr) copy_stored(ipp(pt), port);
}

// The connection network the checks kept, or none.
const unsigned char *network(VGA_PTDLG_DESC *pt) {
  VGA_IPP_DESC *desc = ipp(pt);
  return desc->ip.cn ? desc->ip.cn_name : nullptr;
}

// A port the node refuses for its interface: the interface's box, the focus
// on its field, the chain ended.
NB_USHORT failed(const VGA_KIT_ANSWER &a, VGA_WORK *work) {
  const VERB_CONTROL_BLOCK *head = static_cast<const VERB_CONTROL_BLOCK *>(work->vcb);
  const NB_USHORT opcode = vga_vcb(work->vcb)->opcode;
  if (opcode != NAP_DEFINE_PORT || head->primary_rc != VGA_RC_PARAMETER_CHECK ||
      head->secondary_rc != kBadInterface || a.desc == nullptr)
    return 0;
  VGA_IPP_DESC *desc = ipp(a.desc);
  if (a.chain->deleted_old) {
    vga_display_error_dialog(&a.desc->common, vga_kit_failure_message(1), "ipp", nullptr, 0, "s",
                             vga_msg(VMSG(1065)));
  } else {
    vga_display_error_dialog(&a.desc->common, VMSG(1065), "ipp", nullptr, 0, "");
  }
  if (desc != nullptr) vga_portk_focus(desc->local_ip);
  vga_kit_refused(a.desc);  // ends the chain
  return 1;
}

void clear_add_slots(VGA_PTDLG_DESC *, VGA_NODE *node, VGA_DIALOG_DESC *dialog) {
  vga_kit_clear_slot(&node->gui_data.ip_port_dialog, dialog);
}

void ok_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_IPP, 0, vga_issue_def_ip_port); }
void apply_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_IPP, 1, vga_issue_def_ip_port); }
}  // namespace

// ---------------------------------------------------------------- callbacks
void vga_ipp_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }
void vga_ipp_apply(Widget w, XtPointer client_data, XtPointer call_data) { apply_cb(w, client_data, call_data); }

// The version toggles: the version is read when the port is defined.
void vga_ipp_ipv4(Widget, XtPointer, XtPointer) {}
void vga_ipp_ipv6(Widget, XtPointer, XtPointer) {}

// The connection network toggle: its name row is mapped while it is set.
void vga_ipp_toggle_cn_button(Widget w, XtPointer, XtPointer) {
  VGA_IPP_DESC *desc = vga_widget_dialog<VGA_IPP_DESC>(w, VGA_UID_IPP);
  if (desc == nullptr) return;
  if (w != desc->cn_button) {
    v0_assert(__FILE__, __LINE__, "this_widget == desc->cn_button");
    return;
  }
  XtSetMappedWhenManaged(desc->cn_name_rc, XmToggleButtonGetState(w) ? True : False);
}

// The Advanced button: the IP port advanced dialog.
void vga_ipp_adv_cb(Widget w, XtPointer, XtPointer) {
  VGA_IPP_DESC *desc = vga_widget_dialog<VGA_IPP_DESC>(w, VGA_UID_IPP);
  if (desc == nullptr) return;
  vga_display_ip_port_advanced_dialog(&desc->pt.def);
}

unsigned char *vga_ipp_def_data(VGA_DEF_DESC *port_dialog) {
  VGA_IPP_DESC *desc = ipp_of(port_dialog);
  return desc ? desc->pt.def_data : nullptr;
}
unsigned char *vga_ipp_port_data(VGA_DEF_DESC *port_dialog) {
  VGA_IPP_DESC *desc = ipp_of(port_dialog);
  return desc ? desc->port_data : nullptr;
}
unsigned char *vga_ipp_link_data(VGA_DEF_DESC *port_dialog) {
  VGA_IPP_DESC *desc = ipp_of(port_dialog);
  return desc ? desc->link_data : nullptr;
}
NB_USHORT *vga_ipp_udp_ports(VGA_DEF_DESC *port_dialog) {
  VGA_IPP_DESC *desc = ipp_of(port_dialog);
  return desc ? desc->pt.pt_hdr.udp_ports : nullptr;
}
VGA_DIALOG_DESC **vga_ipp_advanced_slot(VGA_DEF_DESC *port_dialog) {
  VGA_IPP_DESC *desc = ipp_of(port_dialog);
  return desc ? &desc->advanced_dlg : nullptr;
}

namespace {
const VGA_CALLBACK_ROW gvga_ipp_callbacks[] = {VGA_CB(vga_ipp_ok),   VGA_CB(vga_ipp_apply),
                                               VGA_CB(vga_ipp_ipv4), VGA_CB(vga_ipp_ipv6),
                                               VGA_CB(vga_ipp_toggle_cn_button), VGA_CB(vga_ipp_adv_cb)};

// The IP family on the port road: its DSPU template kept as it is (never
// defined again), its connection network after the port, the node's refusal
// of the interface answered by the family; the node's add slot is cleared on
// every close.
const VGA_PORTK_FAMILY kFamily = {
    VGA_UID_IPP, vga_define_ip_port_cb, vga_ipp_advanced_slot, vga_iadvp_validate_fields, nullptr,
    prepare,     fill_block,            refresh,               VGA_PORTK_TEMPLATE_KEPT,   network,
    failed,      clear_add_slots,       1,                     nullptr,
};
}  // namespace

// ---------------------------------------------------------------- defaults
void vga_ipp_set_version(unsigned char *d, unsigned char version) {
  for (std::size_t at : {kAddress1, kAddress2}) {
    VU16<0>::set(d + at, 1);
    VU16<0>::set(d + at + 2, 274);
    d[at + 4] = 4;
    d[at + 5] = version;
  }
}

void vga_ipp_new_port_defaults(unsigned char *d, unsigned char *port_data, unsigned char *link) {
  std::memset(d, 0, VGA_PORT_DEF_DATA_LEN);
  std::memset(port_data, 0, VGA_IP_PORT_DATA_LEN);
  std::memset(link, 0, VGA_IP_LINK_DATA_LEN);
  d[data_at(52)] = 1;           // initially active
  VU16<34>::set(d, 30);
  VU16<36>::set(d, 65535);
  d[56] = 4;                    // port type
  d[57] = 128;
  VU32<data_at(84)>::set(d, 0);  // port number
  VU16<68>::set(d, 1500);       // maximum BTU size
  VU16<70>::set(d, 4096);       // activation limit
  d[104] = 30;
  d[106] = 9;
  d[108] = 5;
  d[110] = 1;
  d[111] = 7;
  d[112] = 7;
  VU16<114>::set(d, 1500);      // maximum BTU size of implicit link stations
  vga_ipp_set_version(d, IP_VERSION_4_HOSTNAME);
  d[672] = 1;                   // implicit CP-CP sessions
  d[674] = 1;                   // implicit HPR support
  d[675] = 0;                   // implicit HPR link-level error recovery
  d[677] = 160;                 // the implicit links' TG characteristics
  d[683] = 0;
  d[684] = 0;
  d[686] = 1;
  d[687] = 0x4C;
  d[689] = d[690] = d[691] = 128;
  VU16<data_at(714)>::set(d, VGA_IP_PORT_DATA_LEN);
  VU16<data_at(716)>::set(d, VGA_IP_LINK_DATA_LEN);
  VU16<0>::set(port_data, 20);  // implementation type
  VU32<4>::set(port_data, 62);  // card type
  VU16<0>::set(link, 20);
  VU32<4>::set(link, 62);
  VU16<36>::set(link, 300);
  VU16<38>::set(link, 10000);   // ACK timeout
  VU16<40>::set(link, 10);      // retry limit
  VU16<42>::set(link, 10000);   // liveness timeout
  link[44] = 0;                 // one byte: the remote host follows at 45
}

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_ip_port_dialog(VGA_NODE *node, VGA_PORT *port, NB_USHORT copy, NB_ULONG card_index) {
  if (node == nullptr) return 0;
  V0_ASSERT((port == NULL) || (port->parent == NULL) || (port->parent->card_index == card_index) || copy);
  NB_ULONG card_row = card_index;
  const V0_CARD_TYPE *card = vga_portk_card(port, copy, card_index, 0, &card_row);
  if (card == nullptr) return 0;
  const bool modify = port != nullptr && !copy;
  // Raise the dialog its slot holds, or open one.
  NB_USHORT found = 0;
  VGA_PTDLG_DESC *pt = vga_portk_open(VGA_UID_IPP, node, port, copy, &node->gui_data.ip_port_dialog, card_row, &found);
  if (pt == nullptr) return found;
  VGA_DEF_DESC *def = &pt->def;
  VGA_IPP_DESC *desc = ipp(pt);
  if (desc == nullptr) return 0;
  VGA_PORT_DESC &hdr = pt->pt_hdr;
  hdr.lan_type = 0;
  std::memset(&desc->ip, 0, sizeof desc->ip);
  desc->advanced_dlg = nullptr;
  // 1. The private copy: the port's definition and its DLC's UDP ports, or
  // the defaults.
  if (port != nullptr) {
    std::memcpy(pt->def_data, P::def_data::ptr(port->vcb), VGA_PORT_DEF_DATA_LEN);
    copy_stored(desc, port);
    copy_udp_ports(hdr.udp_ports, port->parent);
  } else {
    vga_ipp_new_port_defaults(pt->def_data, desc->port_data, desc->link_data);
    copy_udp_ports(hdr.udp_ports, nullptr);
  }
  // 2. The name and numbers.
  if (modify) {
    vga_portk_show_port(pt, port);
  } else {
    vga_ptdlg_get_default_name(pt);
    vga_ptdlg_get_numbers(node, pt);
  }
  // 3. The card's name.
  vga_portk_card_label(pt, card);
  vga_portk_manage(hdr.adapter_number_label, true);
  // 4. The title.
  vga_portk_title(pt, node, port, modify, VMSG(1063), VMSG(1064));
  // The DSPU template copy (an IP port names none, but keeps what it has).
  VGA_DSPU_TEMPLATE *stored = port != nullptr && vga_ptdlg_node_has_templates(node) ? port->template_ : nullptr;
  vga_ptdlg_build_dspu_template(&pt->dspu_template, stored, copy, 0);
  pt->templates_changed = 0;
  // 5. The interface, the version and the activation.
  char interface_name[VGA_IP_INTERFACE_LEN + 1];
  std::memcpy(interface_name, desc->port_data + VGA_IP_INTERFACE_OFFSET, VGA_IP_INTERFACE_LEN);
  interface_name[VGA_IP_INTERFACE_LEN] = '\0';
  vga_strip_spaces(interface_name);
  vga_portk_set_text(desc->local_ip, interface_name);
  const unsigned char version = pt->def_data[kAddress1 + 5];
  if (card->impl_type == 20) V0_ASSERT(version == IP_VERSION_4_HOSTNAME || version == IP_VERSION_6_HOSTNAME);
  const bool v6 = version == IP_VERSION_6_HOSTNAME;
  XmToggleButtonSetState(desc->ipv6, v6 ? True : False, False);
  XmToggleButtonSetState(desc->ipv4, v6 ? False : True, False);
  XmToggleButtonSetState(hdr.init_active, pt->def_data[data_at(52)] == 1 ? True : False, False);
  // 6. The connection network.
  if (port != nullptr && port->cn != nullptr) {
    char text[18];
    XmToggleButtonSetState(desc->cn_button, True, False);
    vga_get_fq_net_name(text, VGA_CN_ENTRY::cn_name::ptr(port->cn->vcb));
    vga_portk_set_text(desc->cn_net_name, text);
    vga_get_fq_name(text, VGA_CN_ENTRY::cn_name::ptr(port->cn->vcb));
    vga_portk_set_text(desc->cn_name, text);
  } else {
    XmToggleButtonSetState(desc->cn_button, False, False);
    vga_portk_set_text(desc->cn_net_name, "");
    vga_portk_set_text(desc->cn_name, "");
  }
  XtSetMappedWhenManaged(desc->cn_name_rc, XmToggleButtonGetState(desc->cn_button));
  // 7. The description; no dummy frame, no implicit HPR toggle (it stays 1).
  vga_portk_show_description(pt);
  vga_portk_manage(desc->dummy_frame, false);
  vga_portk_manage(hdr.implicit_hpr_support, false);
  vga_portk_manage(hdr.implicit_hpr_link_lvl_error, false);
  // The port number only for cards of more than one port.
  if (card->max_ports < 2) vga_portk_set_text(hdr.port_number, "0");
  vga_portk_manage_row(hdr.port_number_label, hdr.port_row_col, card->max_ports >= 2);
  vga_dialog_sensitive(&def->common, def->apply_button, 1);
  // 8. An active port keeps its name and interface.
  Widget locked[] = {hdr.port_name, desc->local_ip};
  const bool active = modify && vga_ptdlg_port_state(port) != 0;
  vga_kit_lock_fields(locked, sizeof locked / sizeof locked[0], active ? 1 : 0);
  vga_portk_show(pt, active, vga_ipp_ok, VMSG(410));
  return 1;
}

NB_USHORT vga_get_widgets_ip_port(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_IP_PORT_DIALOG);
  VGA_IPP_DESC *desc = vga_dialog_cast<VGA_IPP_DESC>(dialog, VGA_UID_IPP);
  if (desc == nullptr) return 0;
  if (!vga_portk_get_widgets(&desc->pt, dialog, "ipp", kWidgets)) return 0;
  desc->advanced_dlg = nullptr;
  return 1;
}

NB_USHORT vga_ipp_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  return vga_portk_close(kFamily, dialog, forced);
}

NB_USHORT vga_issue_def_ip_port(VGA_DEF_DESC *def, NB_USHORT ask_flags) {
  return vga_portk_issue(kFamily, def, ask_flags);
}

void vga_define_ip_port_cb(VGA_WORK *work) { vga_portk_answer(kFamily, work); }

void vga_install_ip_port_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_IPP_DESC>(VGA_UID_IPP, vga_get_widgets_ip_port, vga_ipp_close_proc,
                                                      gvga_ipp_callbacks));
  vga_set_open_proc(VGA_NODEW_OPEN_IP_PORT, vga_portk_open_request<vga_display_ip_port_dialog>);
}
