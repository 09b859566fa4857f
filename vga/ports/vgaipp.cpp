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
constexpr std::size_t kImplicitCpCp = 692, kPortData = 720, kLinkData = kPortData + VGA_IP_PORT_DATA_LEN,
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
VGA_IPP_DESC *ipp_of(VGA_DEF_DESC *def) {
  return def && def->common.dialog_id == VGA_UID_IPP ? ipp(def) : nullptr;
}

void set_text(Widget w, const char *text) {
  if (w) XmTextFieldSetString(w, const_cast<char *>(text));
}

void focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}

void manage(Widget w, bool on) {
  if (w == nullptr) return;
  if (on) {
    XtManageChild(w);
  } else {
    XtUnmanageChild(w);
  }
}

// A field's label and its field, with the row that holds them.
void manage_row(Widget label, Widget field, bool on) {
  manage(label, on);
  manage(field, on);
  if (label != nullptr) manage(XtParent(label), on);
}

std::size_t node_name_length(const VGA_NODE *node) {
  std::size_t n = 0;
  while (n < sizeof node->name && node->name[n] != '\0') ++n;
  return n;
}

// ---------------------------------------------------------------- the checks
enum Prepared { PREPARED, REFUSED, NO_MEMORY };

// The checks of the define in their order, building the DEFINE_PORT block;
// at a press (step->press) each field is read once into the kept values, a
// re-entry uses those.
Prepared prepare(VGA_IPP_DESC *desc, VGA_PTDLG_STEP *step) {
  VGA_PTDLG_DESC *pt = &desc->pt;
  VGA_NODE *node = vga_ptdlg_node(pt);
  if (node == nullptr) return REFUSED;
  // The adapter and its DLC (an IP DLC with other UDP ports does not fit).
  if (!vga_ptdlg_check_existing_dlc(pt, step)) return REFUSED;
  // The block; both address blocks carry the chosen version.
  step->size = kBlockSize;
  step->block = vga_new_verb(NAP_DEFINE_PORT, step->size);
  if (step->block == nullptr) return NO_MEMORY;
  if (step->press)
    desc->ip.version = XmToggleButtonGetState(desc->ipv6) ? IP_VERSION_6_HOSTNAME : IP_VERSION_4_HOSTNAME;
  vga_ipp_set_version(pt->def_data, desc->ip.version);
  VU16<data_at(714)>::set(pt->def_data, VGA_IP_PORT_DATA_LEN);
  VU16<data_at(716)>::set(pt->def_data, VGA_IP_LINK_DATA_LEN);
  unsigned char *b = step->block;
  std::memcpy(b + VGA_PORT_DEF_OFFSET, pt->def_data, VGA_PORT_DEF_DATA_LEN);
  VGA_PORT *port = vga_ptdlg_port(pt);
  VGA_DLC *dlc = vga_ptdlg_dlc(pt);
  if (port != nullptr && port->parent != dlc) step->delete_port = 1;  // it moves to another DLC
  auto refused = [&]() {
    std::free(step->block);
    step->block = nullptr;
    return REFUSED;
  };
  // The common fields.
  if (!vga_ptdlg_fill_vcb(pt, step)) return refused();
  // The interface: the first 45 characters, sent as typed (even empty).
  if (step->press) {
    std::memset(desc->ip.interface_name, 0, sizeof desc->ip.interface_name);
    vga_kit_get_text(desc->local_ip, desc->ip.interface_name, sizeof desc->ip.interface_name, '\0');
  }
  std::memcpy(desc->port_data + VGA_IP_INTERFACE_OFFSET, desc->ip.interface_name, VGA_IP_INTERFACE_LEN);
  // A LEN node.
  if (VGA_NODE_DATA::node_type::get(node->node_data) == 1) b[kImplicitCpCp] = 0;
  // The connection network: both parts of its name.
  if (step->press) {
    desc->ip.cn = XmToggleButtonGetState(desc->cn_button) ? 1 : 0;
    std::memset(desc->ip.cn_name, 0, sizeof desc->ip.cn_name);
    if (desc->ip.cn && !vga_build_fq_name(desc->cn_net_name, desc->cn_name, desc->ip.cn_name)) {
      vga_display_error_dialog(&pt->def.common, VMSG(403), "nocnname", nullptr, 0, "");
      focus(desc->cn_net_name);
      return refused();
    }
  }
  return PREPARED;
}

// The steps after the checks: the framework's (link stations, template,
// port and DLC verbs), then the IP data of the block and its queueing.
NB_USHORT send_step(VGA_IPP_DESC *desc, VGA_PTDLG_STEP *step) {
  VGA_PTDLG_DESC *pt = &desc->pt;
  switch (vga_ptdlg_before_define(pt, step, vga_define_ip_port_cb)) {
    case VGA_PTDLG_WAIT: return 1;
    case VGA_PTDLG_REFUSED:
      vga_kit_refused(&pt->def);
      return 1;
    case VGA_PTDLG_FAILED: return 0;
    case VGA_PTDLG_DEFINE_PORT: break;
  }
  VGA_NODE *node = vga_ptdlg_node(pt);
  unsigned char *b = step->block;
  std::memcpy(b + kPortData, desc->port_data, VGA_IP_PORT_DATA_LEN);
  std::memcpy(b + kLinkData, desc->link_data, VGA_IP_LINK_DATA_LEN);
  return vga_kit_queued(&pt->def,
                        vga_send_verb(b, node->nof_target, vga_kit_corr(&pt->def), vga_define_ip_port_cb));
}

// The sequence from what the store holds now (a completion's re-entry).
NB_USHORT step_again(VGA_IPP_DESC *desc) {
  VGA_PTDLG_STEP step{};
  switch (prepare(desc, &step)) {
    case PREPARED: return send_step(desc, &step);
    case NO_MEMORY: return vga_kit_queued(&desc->pt.def, 0);
    case REFUSED: break;
  }
  vga_kit_refused(&desc->pt.def);
  return 1;
}

// The stored port's specific data into the dialog's copies.
void copy_stored(VGA_IPP_DESC *desc, const VGA_PORT *port) {
  std::memset(desc->port_data, 0, sizeof desc->port_data);
  std::memset(desc->link_data, 0, sizeof desc->link_data);
  const std::size_t from = VGA_PORT_FIXED_SIZE;
  if (port->vcb_size >= from + VGA_IP_PORT_DATA_LEN)
    std::memcpy(desc->port_data, port->vcb + from, VGA_IP_PORT_DATA_LEN);
  if (port->vcb_size >= from + VGA_IP_PORT_DATA_LEN + VGA_IP_LINK_DATA_LEN)
    std::memcpy(desc->link_data, port->vcb + from + VGA_IP_PORT_DATA_LEN, VGA_IP_LINK_DATA_LEN);
}

// The UDP ports of a DLC's definition; the defaults when it has none.
void copy_udp_ports(NB_USHORT out[5], const VGA_DLC *dlc) {
  std::memcpy(out, vga_ip_default_udp_ports, sizeof vga_ip_default_udp_ports);
  if (dlc == nullptr || dlc->vcb == nullptr || dlc->vcb_size < D::ip_udp_ports::end) return;
  for (int i = 0; i < 5; ++i) out[i] = VU16<0>::get(D::ip_udp_ports::ptr(dlc->vcb) + 2 * i);
}

// The port defined now, by the name the checks kept; none when it has gone.
VGA_PORT *defined_port(VGA_IPP_DESC *desc, VGA_NODE *node) {
  return node ? static_cast<VGA_PORT *>(ntl_avl_find(&node->port_tree, desc->pt.want.name)) : nullptr;
}

// The dialog when everything is sent: emptied for the next port, bound to
// this one, or closed (by the kit), and the port selected.
void finish(VGA_IPP_DESC *desc, const VGA_KIT_ANSWER &a, VGA_PORT *port) {
  VGA_PTDLG_DESC *pt = &desc->pt;
  vga_ptdlg_finish(pt, a.node, port);
  if (pt->def.apply_flag && !pt->def.new_flag && port != nullptr) copy_stored(desc, port);
  vga_kit_step_done(a);
}

// The connection network the port belongs to now: joined, left or changed.
void network_step(VGA_IPP_DESC *desc, const VGA_KIT_ANSWER &a, VGA_PORT *port) {
  VGA_DEF_DESC *def = &desc->pt.def;
  if (port == nullptr || a.node == nullptr) {
    finish(desc, a, port);
    return;
  }
  const NB_ULONG corr = vga_kit_corr(def);
  if (desc->ip.cn) {
    if (port->cn == nullptr) {
      if (!vga_kit_queued(def, vga_issue_def_cn(corr, port, desc->ip.cn_name, vga_define_ip_port_cb)))
        VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
      return;
    }
    if (std::memcmp(VGA_CN_ENTRY::cn_name::ptr(port->cn->vcb), desc->ip.cn_name, 17) == 0) {
      finish(desc, a, port);
      return;
    }
  } else if (port->cn == nullptr) {
    finish(desc, a, port);
    return;
  }
  // Out of its network first.
  if (!vga_kit_queued(def, vga_issue_del_cn(port, corr, vga_define_ip_port_cb))) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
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

NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) {
  return vga_display_ip_port_dialog(request.node, static_cast<VGA_PORT *>(request.record), request.copy,
                                    request.arg);
}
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
  if (port != nullptr && port->parent != nullptr) {
    NB_USHORT found = 0;
    const NB_ULONG of_dlc = vga_ptdlg_card_of_dlc(port->parent, &found);
    if (found) card_row = of_dlc;
  }
  const V0_CARD_TYPE *card = vga_ptdlg_card(card_row);
  if (card == nullptr) {
    V0_ASSERT(card != NULL);
    return 0;
  }
  const bool modify = port != nullptr && !copy;
  // Raise the dialog its slot holds, or open one.
  VGA_DIALOG_DESC **slot = modify ? &port->gui_data.dialog : &node->gui_data.ip_port_dialog;
  VGA_DIALOG_DESC *parent = node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_IPP, parent, modify ? port : nullptr, copy, slot, node->corr, &found);
  if (def == nullptr) return 0;
  if (found) return 1;
  VGA_IPP_DESC *desc = ipp(def);
  VGA_PTDLG_DESC *pt = &desc->pt;
  VGA_PORT_DESC &hdr = pt->pt_hdr;
  def->apply_button = hdr.apply_button;
  hdr.card_index = card_row;
  hdr.dlc_corr = 0;
  hdr.lan_type = 0;
  std::memset(&pt->want, 0, sizeof pt->want);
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
    char name[9];
    std::memcpy(name, port->name, 8);
    name[8] = '\0';
    vga_strip_spaces(name);
    set_text(hdr.port_name, name);
    vga_ptdlg_set_dlc(pt, port->parent);
    char number[16];
    nb_sprintf(number, sizeof number, "%d", static_cast<int>(vga_ptdlg_dlc_adapter(port->parent)));
    set_text(hdr.adapter_number, number);
    nb_sprintf(number, sizeof number, "%d", static_cast<int>(VU32<data_at(84)>::get(pt->def_data)));
    set_text(hdr.port_number, number);
  } else {
    vga_ptdlg_get_default_name(pt);
    vga_ptdlg_get_numbers(node, pt);
  }
  // 3. The card's name.
  const char *card_name = catgets(gvga_catalog, VGA_CARD_SET, static_cast<int>(card->card_type), "");
  XmString label = vga_make_string(card_name ? card_name : "");
  XtVaSetValues(hdr.adapter_number_label, XmNlabelString, label, nullptr);
  XmStringFree(label);
  manage(hdr.adapter_number_label, true);
  // 4. The title.
  if (modify) {
    vga_kit_title(&def->common, VMSG(1064), "cs cs", 8, port->name, static_cast<int>(node_name_length(node)),
                  node->name);
  } else {
    vga_kit_title(&def->common, VMSG(1063), "cs", static_cast<int>(node_name_length(node)), node->name);
  }
  // The DSPU template copy (an IP port names none, but keeps what it has).
  VGA_DSPU_TEMPLATE *stored = port != nullptr && vga_ptdlg_node_has_templates(node) ? port->template_ : nullptr;
  vga_ptdlg_build_dspu_template(&pt->dspu_template, stored, copy, 0);
  pt->templates_changed = 0;
  // 5. The interface, the version and the activation.
  char interface_name[VGA_IP_INTERFACE_LEN + 1];
  std::memcpy(interface_name, desc->port_data + VGA_IP_INTERFACE_OFFSET, VGA_IP_INTERFACE_LEN);
  interface_name[VGA_IP_INTERFACE_LEN] = '\0';
  vga_strip_spaces(interface_name);
  set_text(desc->local_ip, interface_name);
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
    set_text(desc->cn_net_name, text);
    vga_get_fq_name(text, VGA_CN_ENTRY::cn_name::ptr(port->cn->vcb));
    set_text(desc->cn_name, text);
  } else {
    XmToggleButtonSetState(desc->cn_button, False, False);
    set_text(desc->cn_net_name, "");
    set_text(desc->cn_name, "");
  }
  XtSetMappedWhenManaged(desc->cn_name_rc, XmToggleButtonGetState(desc->cn_button));
  // 7. The description; no dummy frame, no implicit HPR toggle (it stays 1).
  char description[33];
  std::memcpy(description, pt->def_data + data_at(20), 32);
  description[32] = '\0';
  set_text(hdr.description, description);
  manage(desc->dummy_frame, false);
  manage(hdr.implicit_hpr_support, false);
  manage(hdr.implicit_hpr_link_lvl_error, false);
  // The port number only for cards of more than one port.
  if (card->max_ports < 2) set_text(hdr.port_number, "0");
  manage_row(hdr.port_number_label, hdr.port_row_col, card->max_ports >= 2);
  vga_dialog_sensitive(&def->common, def->apply_button, 1);
  // 8. An active port keeps its name and interface.
  Widget locked[] = {hdr.port_name, desc->local_ip};
  const bool active = modify && vga_ptdlg_port_state(port) != 0;
  vga_kit_lock_fields(locked, sizeof locked / sizeof locked[0], active ? 1 : 0);
  def->active_at_open = active ? 1 : 0;
  vga_kit_show(def, vga_ipp_ok, active ? hdr.init_active : hdr.port_name);
  if (active) vga_display_info_dialog(&def->common, VMSG(410), "smconn", nullptr, 0, "");
  vga_define_tabbing_order(def->common.main_widget, hdr.advanced_button);
  return 1;
}

NB_USHORT vga_get_widgets_ip_port(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_IP_PORT_DIALOG);
  VGA_IPP_DESC *desc = vga_dialog_cast<VGA_IPP_DESC>(dialog, VGA_UID_IPP);
  if (desc == nullptr) return 0;
  if (!vga_ptdlg_build_desc(&desc->pt.pt_hdr, &desc->pt, "ipp")) return 0;
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  desc->advanced_dlg = nullptr;
  return 1;
}

NB_USHORT vga_ipp_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_IPP_DESC *desc = vga_dialog_cast<VGA_IPP_DESC>(dialog, VGA_UID_IPP);
  if (desc == nullptr) return 1;
  VGA_PTDLG_DESC *pt = &desc->pt;
  if (!vga_kit_may_close(&pt->def, forced)) return 0;
  if (VGA_PORT *port = vga_ptdlg_port(pt)) vga_kit_clear_slot(&port->gui_data.dialog, dialog);
  if (VGA_NODE *node = vga_ptdlg_node(pt)) vga_kit_clear_slot(&node->gui_data.ip_port_dialog, dialog);
  set_text(pt->pt_hdr.adapter_number, "");
  vga_delete_vga_dspu_template(&pt->dspu_template, nullptr, 0);
  return 1;
}

NB_USHORT vga_issue_def_ip_port(VGA_DEF_DESC *def, NB_USHORT) {
  VGA_IPP_DESC *desc = ipp(def);
  if (desc == nullptr) return 1;
  if (def->chain != nullptr) return step_again(desc);
  // OK or Apply: every field is checked once here.
  VGA_PTDLG_DESC *pt = &desc->pt;
  if (vga_ptdlg_node(pt) == nullptr) return 1;
  // A port that became active since the dialog was filled.
  VGA_PORT *port = vga_ptdlg_port(pt);
  if (port != nullptr && vga_ptdlg_port_state(port) != 0 && !def->active_at_open) {
    vga_display_error_dialog(&def->common, VMSG(405), "cantchangeportactive", nullptr, 0, "");
    return 1;
  }
  // An open advanced dialog stores its fields first (and closes); a
  // refusal there stops.
  if (desc->advanced_dlg != nullptr && !vga_iadvp_validate_fields(desc->advanced_dlg)) return 1;
  VGA_PTDLG_STEP step{};
  step.press = 1;
  switch (prepare(desc, &step)) {
    case PREPARED: break;
    case NO_MEMORY: return 0;
    case REFUSED: return 1;
  }
  if (vga_kit_start(def, 0) == 0) {
    std::free(step.block);
    return 0;
  }
  step.press = 0;
  return send_step(desc, &step);
}

void vga_define_ip_port_cb(VGA_WORK *work) {
  const VERB_CONTROL_BLOCK *head = static_cast<const VERB_CONTROL_BLOCK *>(work->vcb);
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;  // an answer of no chain of ours
  const NB_USHORT opcode = vga_vcb(work->vcb)->opcode;
  if (!a.ok) {
    // The node does not take the interface.
    if (opcode == NAP_DEFINE_PORT && head->primary_rc == VGA_RC_PARAMETER_CHECK &&
        head->secondary_rc == kBadInterface && a.desc != nullptr) {
      VGA_IPP_DESC *desc = ipp(a.desc);
      if (a.chain->deleted_old) {
        vga_display_error_dialog(&a.desc->common, vga_kit_failure_message(1), "ipp", nullptr, 0, "s",
                                 vga_msg(VMSG(1065)));
      } else {
        vga_display_error_dialog(&a.desc->common, VMSG(1065), "ipp", nullptr, 0, "");
      }
      if (desc != nullptr) focus(desc->local_ip);
      vga_kit_refused(a.desc);  // ends the chain
      return;
    }
    vga_ptdlg_failed(a, work);
    return;
  }
  VGA_IPP_DESC *desc = a.desc ? ipp(a.desc) : nullptr;
  if (opcode == NAP_DELETE_PORT) vga_kit_deleted_old(a);
  // The verbs before the port's define: applied, then the sequence again.
  if (vga_ptdlg_common_answer(desc ? &desc->pt : nullptr, a.node, work)) {
    if (desc == nullptr) {
      vga_kit_end(a.chain);  // the dialog has gone: nothing more is sent
      return;
    }
    if (!step_again(desc)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  VGA_PORT *port = nullptr;
  switch (opcode) {
    case NAP_DEFINE_PORT:
      if (a.node) vga_process_def_port(work, a.node, &port);
      if (desc == nullptr) break;
      network_step(desc, a, port);
      return;
    case NAP_DEFINE_DSPU_TEMPLATE:
      if (a.node) vga_process_def_dspu_template(work, a.node, nullptr);
      if (desc == nullptr) break;
      network_step(desc, a, defined_port(desc, a.node));
      return;
    case NAP_DEFINE_CN:
      if (a.node) vga_process_def_cn(work, a.node, nullptr);
      if (desc == nullptr) break;
      finish(desc, a, defined_port(desc, a.node));
      return;
    case NAP_DELETE_CN:
      if (a.node) vga_process_del_cn(work, a.node);
      if (desc == nullptr) break;
      port = defined_port(desc, a.node);
      if (port != nullptr && desc->ip.cn) {
        if (!vga_kit_queued(a.desc, vga_issue_def_cn(vga_kit_corr(a.desc), port, desc->ip.cn_name,
                                                     vga_define_ip_port_cb)))
          VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
        return;
      }
      finish(desc, a, port);
      return;
    default:
      V0_ASSERT(FALSE);
      break;
  }
  vga_kit_end(a.chain);
}

void vga_install_ip_port_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_IPP_DESC>(VGA_UID_IPP, vga_get_widgets_ip_port, vga_ipp_close_proc,
                                                      gvga_ipp_callbacks));
  vga_set_open_proc(VGA_NODEW_OPEN_IP_PORT, open_request);
}
