// The LAN port dialog (vgallc2p.h), on the port framework and the kit.
#include "vga/ports/vgallc2p.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <nl_types.h>

#include "nof/vganap.h"
#include "nof/vgavcbdc.h"
#include "nof/vgavcbqc.h"
#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/ports/vgaladvp.h"
#include "vga/ports/vgaportk.h"
#include "vga/ports/vgaptdlg.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsent.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vganodecm.h"

const char *const vga_token_ring_port_ident = "tokrp";
const char *const vga_ethernet_port_ident = "ethp";
const char *const vga_fddi_port_ident = "fddip";
const char *const vga_fr_port_ident = "frp";

namespace {
using P = VGA_PORT_ENTRY;
using D = VGA_DLC_DETAIL_ENTRY;
using CN = VGA_DEF_CN_LAYOUT;

// DEFINE_PORT offsets the LAN family reads or writes; the define data holds
// the block's offset n at n - 20.
constexpr std::size_t data_at(std::size_t block_offset) { return block_offset - VGA_PORT_DEF_OFFSET; }
constexpr std::size_t kLinkRole = 96, kWindow = 131, kAddress = 140, kSap = 146, kSpecific = 720;
// Within the port-specific data: the DLC's name (types 5, 6, 7), the copy of
// the window size and the local name (types 8, 11, 12); within the
// link-specific data: the copy of the window size (types 8, 11, 12).
constexpr std::size_t kPortDlcName = 64, kPortWindow = 36, kLocalName = 38, kLinkWindow = 42;

struct VGA_LLC2P_VALUES {
  NB_UCHAR sap;
  unsigned char local_name[8];  // EBCDIC, blank padded
  NB_UCHAR cn;                  // the connection network toggle
  unsigned char cn_name[17];    // EBCDIC: network ID, period, name
};

struct VGA_LLC2P_DESC {
  VGA_PTDLG_DESC pt;  // the framework's part (common, template copy, pt_hdr, def_data, want)
  unsigned char specific_data[VGA_LLC2P_SPECIFIC_DATA_LEN];
  VGA_LLC2P_VALUES lan;  // what the last OK or Apply checked of the LAN fields
  Widget local_name_label, local_name, sap_number, implicit_hpr_frame, cn_frame, cn_button, cn_net_name, cn_name,
      cn_name_rc, dlci_number, dlci_number_label;
  VGA_DIALOG_DESC *advanced_dlg;  // the open advanced dialog, or none
  const char *help_location;      // the medium's help location while the dialog is open
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_LLC2P_DESC, local_name_label, "LocalNameLabel"),
    VGA_BIND(VGA_LLC2P_DESC, local_name, "LocalName"),
    VGA_BIND(VGA_LLC2P_DESC, sap_number, "SAP"),
    VGA_BIND(VGA_LLC2P_DESC, implicit_hpr_frame, "HPRFrame"),
    VGA_BIND(VGA_LLC2P_DESC, cn_frame, "CNFrame"),
    VGA_BIND(VGA_LLC2P_DESC, cn_button, "CNButton"),
    VGA_BIND(VGA_LLC2P_DESC, cn_net_name, "CNNetName"),
    VGA_BIND(VGA_LLC2P_DESC, cn_name, "CNName"),
    VGA_BIND(VGA_LLC2P_DESC, cn_name_rc, "CNNameRowColumn"),
    VGA_BIND(VGA_LLC2P_DESC, dlci_number, "DLCINumber"),
    VGA_BIND(VGA_LLC2P_DESC, dlci_number_label, "DLCINumberLabel"),
};

VGA_LLC2P_DESC *llc2p(VGA_DEF_DESC *def) { return vga_def_cast<VGA_LLC2P_DESC>(def, VGA_UID_LLC2P); }
VGA_LLC2P_DESC *llc2p(VGA_PTDLG_DESC *pt) { return vga_portk_desc<VGA_LLC2P_DESC>(pt, VGA_UID_LLC2P); }

void error(VGA_LLC2P_DESC *desc, NB_USHORT message, const char *help_key, Widget field) {
  vga_display_error_dialog(&desc->pt.def.common, message, help_key, nullptr, 0, "");
  vga_portk_focus(field);
}

template <class T>
T *first(NTL_AVL_TREE &tree) {
  return static_cast<T *>(AVL_FIRST(tree));
}
template <class T>
T *next(NTL_AVL_NODE &leaf) {
  return static_cast<T *>(ntl_avl_next(&leaf));
}

const V0_CARD_TYPE *card_of(const VGA_LLC2P_DESC *desc) { return vga_ptdlg_card(desc->pt.pt_hdr.card_index); }

NB_USHORT impl_of(const VGA_LLC2P_DESC *desc) {
  const V0_CARD_TYPE *card = card_of(desc);
  return card ? card->impl_type : 0;
}

NB_USHORT dlc_impl(const VGA_DLC *dlc) {
  return dlc->vcb_size >= D::implementation_type::end ? D::implementation_type::get(dlc->vcb) : 0;
}

// A port's stored port-specific data (its entry from 744).
const unsigned char *port_specific(const VGA_PORT *port, std::size_t length) {
  return port->vcb_size >= VGA_PORT_FIXED_SIZE + length ? port->vcb + VGA_PORT_FIXED_SIZE : nullptr;
}

bool same_local_name(const VGA_PORT *port, const unsigned char *name) {
  const unsigned char *specific = port_specific(port, kLocalName + 8);
  return specific != nullptr && std::memcmp(specific + kLocalName, name, 8) == 0;
}

bool blank_ebcdic(const unsigned char *name) {
  for (int i = 0; i < 8; ++i)
    if (name[i] != 0x40 && name[i] != 0) return false;
  return true;
}

VGA_DIALOG_DESC **add_slot(VGA_NODE *node, int medium) {
  switch (medium) {
    case VGA_LAN_TOKEN_RING: return &node->gui_data.tr_port_dialog;
    case VGA_LAN_ETHERNET: return &node->gui_data.ether_port_dialog;
    case VGA_LAN_FDDI: return &node->gui_data.fddi_port_dialog;
    case VGA_LAN_FRAME_RELAY: return &node->gui_data.fr_port_dialog;
    default: return nullptr;
  }
}

const char *help_of(int medium) {
  switch (medium) {
    case VGA_LAN_TOKEN_RING: return vga_token_ring_port_ident;
    case VGA_LAN_ETHERNET: return vga_ethernet_port_ident;
    case VGA_LAN_FDDI: return vga_fddi_port_ident;
    case VGA_LAN_FRAME_RELAY: return vga_fr_port_ident;
    default: return nullptr;
  }
}

// The titles of a new (or copied) and of a changed port by medium.
NB_USHORT title_of(int medium, bool modify) {
  switch (medium) {
    case VGA_LAN_TOKEN_RING: return modify ? VMSG(419) : VMSG(399);
    case VGA_LAN_ETHERNET: return modify ? VMSG(416) : VMSG(396);
    case VGA_LAN_FDDI: return modify ? VMSG(417) : VMSG(397);
    case VGA_LAN_FRAME_RELAY: return modify ? VMSG(418) : VMSG(398);
    default: return VMSG(399);
  }
}

// ---------------------------------------------------------------- the checks
// The checks of the define in their order, building the DEFINE_PORT block;
// at a press (step->press) each field is read once into the kept values, a
// re-entry uses those.
VGA_PORTK_RESULT prepare(VGA_PTDLG_DESC *pt, VGA_PTDLG_STEP *step, NB_USHORT ask_flags) {
  VGA_DEF_DESC *def = &pt->def;
  VGA_LLC2P_DESC *desc = llc2p(pt);
  VGA_NODE *node = vga_ptdlg_node(pt);
  const NB_USHORT impl = impl_of(desc);
  const int group = vga_llc2p_group(impl);
  if (node == nullptr || group == 0) return VGA_PORTK_REFUSED;
  // 3. The adapter and its DLC.
  if (!vga_ptdlg_check_existing_dlc(pt, step)) return VGA_PORTK_REFUSED;
  // 4. The block, from the define data.
  const std::size_t port_length = vga_llc2p_port_data_length(impl), link_length = vga_llc2p_link_data_length(impl);
  if (!vga_portk_new_block(step, kSpecific + port_length + link_length)) return VGA_PORTK_NO_MEMORY;
  unsigned char *b = step->block;
  vga_portk_copy_define_data(pt, step);
  VGA_PORT *port = vga_ptdlg_port(pt);
  VGA_DLC *dlc = vga_ptdlg_dlc(pt);
  // 5. The common fields.
  auto refused = [&]() { return vga_portk_drop_block(step); };
  if (!vga_ptdlg_fill_vcb(pt, step)) return refused();
  VGA_LLC2P_VALUES &lan = desc->lan;
  // 6. The local name (types 8, 11 and 12).
  if (group == 3) {
    if (step->press) {
      char text[9];
      vga_kit_get_text(desc->local_name, text, 8, '\0');
      text[8] = '\0';
      vga_kit_copy_text(reinterpret_cast<char *>(lan.local_name), 8, text, ' ');
      nba_local_to_ebcdic(lan.local_name, 8);
      std::memcpy(desc->specific_data + kLocalName, lan.local_name, 8);
    }
    if (!blank_ebcdic(lan.local_name) && dlc != nullptr) {
      for (VGA_PORT *p = first<VGA_PORT>(dlc->port_tree); p; p = next<VGA_PORT>(p->leaf)) {
        if (p != port && same_local_name(p, lan.local_name)) {
          vga_display_error_dialog(&def->common, VMSG(401), "llc2p", nullptr, 0, "cs", 8, p->name);
          vga_portk_focus(desc->local_name);
          return refused();
        }
      }
    }
  }
  // 7. The local SAP: two hexadecimal digits.
  if (step->press) {
    char text[3];
    vga_kit_get_text(desc->sap_number, text, 2, '\0');
    text[2] = '\0';
    if (text[0] == '\0') {
      error(desc, VMSG(391), "nosapdefnumber", desc->sap_number);
      return refused();
    }
    if (!vga_kit_hex_digits(text)) {
      error(desc, VMSG(381), "badsapnumber", desc->sap_number);
      return refused();
    }
    const unsigned long value = std::strtoul(text, nullptr, 16) & 0xFFu;
    if (value == 0 || value > 0xEC) {
      error(desc, VMSG(381), "badsapnumber", desc->sap_number);
      return refused();
    }
    if (value % 4 != 0) {
      // Only a release that allows them asks about an even SAP.
      if (!gvga_corvel || value % 2 != 0) {
        error(desc, VMSG(381), "badsapnumber", desc->sap_number);
        return refused();
      }
      if (!vga_kit_ask(def, ask_flags, VGA_LLC2P_ASK_SAP, vga_issue_def_llc2_port, nullptr, VMSG(413),
                       "badsapnumber", 0, "")) {
        vga_portk_drop_block(step);
        return VGA_PORTK_ASKED;
      }
    }
    lan.sap = static_cast<NB_UCHAR>(value);
  }
  // 8. The address: the MAC bytes of the define data and the SAP.
  unsigned char address[7];
  std::memcpy(address, pt->def_data + data_at(kAddress), 6);
  address[6] = lan.sap;
  // 9. Another port of the DLC with that address; negotiable link stations.
  if (dlc != nullptr) {
    for (VGA_PORT *p = first<VGA_PORT>(dlc->port_tree); p; p = next<VGA_PORT>(p->leaf)) {
      if (p != port && p->vcb_size >= P::local_address::end &&
          std::memcmp(P::local_address::ptr(p->vcb), address, sizeof address) == 0) {
        vga_display_error_dialog(&def->common, VMSG(402), "dupsapno", nullptr, 0, "cs", 8, p->name);
        vga_portk_focus(desc->sap_number);
        return refused();
      }
    }
    if (b[kLinkRole] == 0 && (dlc->vcb_size < D::negotiable_ls::end || D::negotiable_ls::get(dlc->vcb) != 1)) {
      vga_display_error_dialog(&def->common, VMSG(404), "nonegls", nullptr, 0, "");
      return refused();
    }
  }
  // 10. A LEN node.
  vga_portk_len_node(node, b);
  // 11. The connection network.
  if (step->press) {
    lan.cn = XmToggleButtonGetState(desc->cn_button) ? 1 : 0;
    std::memset(lan.cn_name, 0, sizeof lan.cn_name);
    if (lan.cn && !vga_build_fq_name(desc->cn_net_name, desc->cn_name, lan.cn_name)) {
      error(desc, VMSG(403), "nocnname", desc->cn_net_name);
      return refused();
    }
  }
  // 12. A port of another DLC of the group with the same local name.
  if (group == 3 && step->press && (ask_flags & VGA_LLC2P_ASK_LOCAL_NAME) && !blank_ebcdic(lan.local_name)) {
    for (VGA_DLC *d = first<VGA_DLC>(node->dlc_tree); d; d = next<VGA_DLC>(d->leaf)) {
      if (d == dlc || vga_llc2p_group(dlc_impl(d)) != 3) continue;
      for (VGA_PORT *p = first<VGA_PORT>(d->port_tree); p; p = next<VGA_PORT>(p->leaf)) {
        if (p == port || !same_local_name(p, lan.local_name)) continue;
        vga_kit_ask(def, ask_flags, VGA_LLC2P_ASK_LOCAL_NAME, vga_issue_def_llc2_port, nullptr, VMSG(400), "llc2p",
                    0, "cs", 8, p->name);
        vga_portk_focus(desc->local_name);
        vga_portk_drop_block(step);
        return VGA_PORTK_ASKED;
      }
    }
  }
  return VGA_PORTK_PREPARED;
}

// The LAN part of the block, once the framework's steps are done.
void fill_block(VGA_PTDLG_DESC *pt, unsigned char *b) {
  VGA_LLC2P_DESC *desc = llc2p(pt);
  VGA_DLC *dlc = vga_ptdlg_dlc(pt);
  const NB_USHORT impl = impl_of(desc);
  const std::size_t port_length = vga_llc2p_port_data_length(impl), link_length = vga_llc2p_link_data_length(impl);
  // 17, 18: the address and the specific data.
  b[kAddress + 6] = desc->lan.sap;
  std::memcpy(b + kAddress, pt->def_data + data_at(kAddress), 6);
  std::memcpy(b + kSpecific, desc->specific_data, port_length + link_length);
  unsigned char *port_data = b + kSpecific;
  unsigned char *link_data = port_data + port_length;
  if (vga_llc2p_group(impl) == 2) {
    std::memcpy(port_data + kPortDlcName, dlc->name, 8);
  } else if (vga_llc2p_group(impl) == 3) {
    VU16<kPortWindow>::set(port_data, b[kWindow]);
    VU16<kLinkWindow>::set(link_data, b[kWindow]);
    std::memcpy(port_data + kLocalName, desc->lan.local_name, 8);
  }
}

// ---------------------------------------------------------------- after the port's define
// After an Apply: the default SAP of the next new port, or the changed
// port's specific data as stored.
void refresh(VGA_PTDLG_DESC *pt, VGA_PORT *port) {
  VGA_LLC2P_DESC *desc = llc2p(pt);
  if (pt->def.new_flag) {
    char text[8];
    nb_sprintf(text, sizeof text, "%2.2x", vga_port_default_sap_number(port ? port->parent : vga_ptdlg_dlc(pt)));
    vga_portk_set_text(desc->sap_number, text);
  } else if (port != nullptr) {
    const std::size_t n = vga_llc2p_port_data_length(impl_of(desc)) + vga_llc2p_link_data_length(impl_of(desc));
    if (port->vcb_size >= VGA_PORT_FIXED_SIZE + n) std::memcpy(desc->specific_data, port->vcb + VGA_PORT_FIXED_SIZE, n);
  }
}

// The connection network the checks kept, or none.
const unsigned char *network(VGA_PTDLG_DESC *pt) {
  VGA_LLC2P_DESC *desc = llc2p(pt);
  return desc->lan.cn ? desc->lan.cn_name : nullptr;
}

// A dialog that adds a port sits in the slot of its medium by its DLC kind,
// and (its opening filled it) by its implementation type.
void clear_add_slots(VGA_PTDLG_DESC *pt, VGA_NODE *node, VGA_DIALOG_DESC *dialog) {
  const V0_CARD_TYPE *card = card_of(llc2p(pt));
  const int medium = card ? vga_llc2p_medium_of_kind(card->protocol) : VGA_LAN_NONE;
  if (VGA_DIALOG_DESC **slot = add_slot(node, medium)) {
    vga_kit_clear_slot(slot, dialog);
  } else {
    V0_ASSERT(FALSE);
  }
  // A slot the opening filled by implementation type.
  if (card) {
    if (VGA_DIALOG_DESC **by_impl = add_slot(node, vga_llc2p_medium_of_impl(card->impl_type)))
      vga_kit_clear_slot(by_impl, dialog);
  }
}

// The medium's help goes with the dialog.
void closing(VGA_PTDLG_DESC *pt, VGA_DIALOG_DESC *dialog) {
  VGA_LLC2P_DESC *desc = llc2p(pt);
  if (desc->help_location != nullptr) {
    XtRemoveCallback(dialog->main_widget, XmNhelpCallback, vga_help_cb, const_cast<char *>(desc->help_location));
    desc->help_location = nullptr;
  }
}

void ok_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_LLC2P, 0, vga_issue_def_llc2_port); }
void apply_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_LLC2P, 1, vga_issue_def_llc2_port); }
}  // namespace

// ---------------------------------------------------------------- callbacks
void vga_llc2p_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }
void vga_llc2p_apply(Widget w, XtPointer client_data, XtPointer call_data) { apply_cb(w, client_data, call_data); }

void vga_llc2p_toggle_cn_button(Widget w, XtPointer, XtPointer) {
  VGA_LLC2P_DESC *desc = vga_widget_dialog<VGA_LLC2P_DESC>(w, VGA_UID_LLC2P);
  if (desc == nullptr) return;
  if (w != desc->cn_button) {
    v0_assert(__FILE__, __LINE__, "this_widget == desc->cn_button");
    return;
  }
  XtSetMappedWhenManaged(desc->cn_name_rc, XmToggleButtonGetState(w) ? True : False);
}

// The Advanced button: the LAN port advanced dialog.
void vga_llc2p_adv_cb(Widget w, XtPointer, XtPointer) {
  VGA_LLC2P_DESC *desc = vga_widget_dialog<VGA_LLC2P_DESC>(w, VGA_UID_LLC2P);
  if (desc == nullptr) return;
  vga_display_llc2_port_advanced_dialog(&desc->pt.def);
}

unsigned char *vga_llc2p_specific_data(VGA_DEF_DESC *port_dialog) {
  VGA_LLC2P_DESC *desc = port_dialog && port_dialog->common.dialog_id == VGA_UID_LLC2P ? llc2p(port_dialog) : nullptr;
  return desc ? desc->specific_data : nullptr;
}

VGA_DIALOG_DESC **vga_llc2p_advanced_slot(VGA_DEF_DESC *port_dialog) {
  VGA_LLC2P_DESC *desc = port_dialog && port_dialog->common.dialog_id == VGA_UID_LLC2P ? llc2p(port_dialog) : nullptr;
  return desc ? &desc->advanced_dlg : nullptr;
}

// The Help button: the help of the dialog's medium.
void vga_llc2p_help(Widget w, XtPointer, XtPointer call_data) {
  VGA_LLC2P_DESC *desc = vga_widget_dialog<VGA_LLC2P_DESC>(w, VGA_UID_LLC2P);
  const char *location = desc && desc->help_location ? desc->help_location : "llc2p";
  vga_help_cb(w, const_cast<char *>(location), call_data);
}

namespace {
const VGA_CALLBACK_ROW gvga_llc2p_callbacks[] = {VGA_CB(vga_llc2p_ok), VGA_CB(vga_llc2p_apply),
                                                 VGA_CB(vga_llc2p_toggle_cn_button), VGA_CB(vga_llc2p_adv_cb),
                                                 VGA_CB(vga_llc2p_help)};

// The LAN family on the port road: a question may stop the checks, its DSPU
// template defined after the port, then its connection network; the add
// slots are cleared only when the dialog adds a port, and the medium's help
// goes at the close.
const VGA_PORTK_FAMILY kFamily = {
    VGA_UID_LLC2P, vga_define_llc2_port_cb, vga_llc2p_advanced_slot, vga_ladvp_validate_fields,  nullptr,
    prepare,       fill_block,              refresh,                 VGA_PORTK_TEMPLATE_DEFINED, network,
    nullptr,       clear_add_slots,         0,                       closing,
};
}  // namespace

// ---------------------------------------------------------------- groups, media and defaults
int vga_llc2p_group(NB_USHORT impl_type) {
  switch (impl_type) {
    case 2:
    case 3:
    case 13:
    case 14: return 1;
    case 5:
    case 6:
    case 7: return 2;
    case 8:
    case 11:
    case 12: return 3;
    default: return 0;
  }
}

std::size_t vga_llc2p_port_data_length(NB_USHORT impl_type) {
  static const std::size_t lengths[] = {0, 36, 152, 48};
  return lengths[vga_llc2p_group(impl_type)];
}

std::size_t vga_llc2p_link_data_length(NB_USHORT impl_type) {
  static const std::size_t lengths[] = {0, 52, 64, 64};
  return lengths[vga_llc2p_group(impl_type)];
}

int vga_llc2p_medium_of_impl(NB_USHORT impl_type) {
  switch (impl_type) {
    case 2:
    case 5:
    case 8: return VGA_LAN_TOKEN_RING;
    case 3:
    case 6:
    case 11: return VGA_LAN_ETHERNET;
    case 7:
    case 12:
    case 13: return VGA_LAN_FDDI;
    case 14: return VGA_LAN_FRAME_RELAY;
    default: return VGA_LAN_NONE;
  }
}

int vga_llc2p_medium_of_kind(NB_UCHAR kind) {
  switch (kind) {
    case VGA_DLC_TR: return VGA_LAN_TOKEN_RING;
    case VGA_DLC_ETHER: return VGA_LAN_ETHERNET;
    case VGA_DLC_FDDI: return VGA_LAN_FDDI;
    case VGA_DLC_FR: return VGA_LAN_FRAME_RELAY;
    default: return VGA_LAN_NONE;
  }
}

NB_USHORT vga_llc2p_new_port_defaults(NB_USHORT impl, NB_USHORT node_hpr, unsigned char *d, unsigned char *specific) {
  std::memset(d, 0, VGA_PORT_DEF_DATA_LEN);
  std::memset(specific, 0, VGA_LLC2P_SPECIFIC_DATA_LEN);
  const int group = vga_llc2p_group(impl);
  if (group == 0) return 0;
  const int medium = vga_llc2p_medium_of_impl(impl);
  const NB_USHORT btu = medium == VGA_LAN_ETHERNET || medium == VGA_LAN_FRAME_RELAY ? 1033 : 4105;
  d[data_at(52)] = 1;                                  // initially active
  d[data_at(76)] = 4;
  VU32<data_at(84)>::set(d, 1);                        // port number (the framework chooses it)
  VU16<data_at(88)>::set(d, btu);                      // maximum BTU size
  VU16<data_at(90)>::set(d, group == 3 ? 255 : 64);    // activation limit
  VU16<data_at(124)>::set(d, 30);
  VU16<data_at(126)>::set(d, 9);
  VU16<data_at(128)>::set(d, 5);
  d[data_at(130)] = 1;
  d[data_at(131)] = 7;                                 // link station window size
  VU16<data_at(132)>::set(d, 7);
  VU16<data_at(134)>::set(d, btu);                     // maximum BTU size of implicit link stations
  VU16<data_at(138)>::set(d, 7);                       // the address: six MAC bytes and the SAP
  d[data_at(692)] = 1;
  d[data_at(694)] = node_hpr ? 1 : 0;                  // implicit HPR support
  static const unsigned char capacity[] = {0x85, 0xA0, 0x9A, 0x75};
  d[data_at(697)] = capacity[medium];                  // default TG characteristics
  d[data_at(706)] = 1;                                 // security
  d[data_at(707)] = 0x4C;                              // propagation delay
  d[data_at(709)] = d[data_at(710)] = d[data_at(711)] = 0x80;  // user-defined characteristics
  const std::size_t port_length = vga_llc2p_port_data_length(impl);
  VU16<data_at(714)>::set(d, static_cast<NB_USHORT>(port_length));
  VU16<data_at(716)>::set(d, static_cast<NB_USHORT>(vga_llc2p_link_data_length(impl)));
  unsigned char *port_data = specific;
  unsigned char *link = specific + port_length;
  VU16<0>::set(port_data, impl);
  VU16<0>::set(link, impl);
  switch (group) {
    case 1:
      VU16<40>::set(link, 5);
      VU16<42>::set(link, 2);   // XID retry limit
      VU16<44>::set(link, 5);
      VU16<46>::set(link, 2);   // XID retry limit (second copy)
      VU16<48>::set(link, 5);   // T1 timer
      VU16<50>::set(link, 5);   // T1 retry count
      break;
    case 2:
      VU16<60>::set(port_data, 1);  // window increment threshold
      VU16<42>::set(link, 10);
      VU16<44>::set(link, 5);     // XID retry limit
      VU16<46>::set(link, 10);
      VU16<48>::set(link, 5);     // XID retry limit (second copy)
      VU16<50>::set(link, 5000);  // T1 timer
      VU16<52>::set(link, 5000);  // T1 timer (second copy)
      VU16<54>::set(link, 100);   // T2 timer
      VU16<56>::set(link, 10);
      VU16<58>::set(link, 30);
      VU16<60>::set(link, 30);
      VU16<62>::set(link, 3);     // T1 retry count
      break;
    case 3:
      std::memset(port_data + kLocalName, 0x40, 8);  // no local name: EBCDIC blanks
      VU16<40>::set(link, 26);
      VU16<44>::set(link, 8);
      VU16<46>::set(link, 2);     // XID retry limit
      VU16<48>::set(link, 8);     // T1 timer, 500 ms units
      VU16<50>::set(link, 2);     // T1 retry count
      VU16<52>::set(link, 1);     // T2 timer, 500 ms units
      VU16<54>::set(link, 48);
      VU16<56>::set(link, 120);
      if (impl == 8 || impl == 12) {
        VU16<58>::set(link, 0);
        VU16<60>::set(link, 1);
      }
      break;
  }
  return 1;
}

NB_UCHAR vga_port_default_sap_number(const VGA_DLC *dlc) {
  if (dlc == nullptr || dlc_impl(dlc) == 14) return 4;
  NB_UCHAR candidate = 4;
  for (bool again = true; again;) {
    again = false;
    for (VGA_PORT *p = first<VGA_PORT>(const_cast<VGA_DLC *>(dlc)->port_tree); p; p = next<VGA_PORT>(p->leaf)) {
      if (p->vcb_size >= P::local_sap::end && P::local_sap::get(p->vcb) == candidate) {
        candidate = static_cast<NB_UCHAR>(candidate + 4);  // after 0xFC: 0
        if (candidate == 0) return 0;
        again = true;
        break;
      }
    }
  }
  return candidate;
}

// ---------------------------------------------------------------- the connection network verbs
unsigned char *vga_llc2p_build_def_cn(const VGA_PORT *port, const unsigned char *cn_name17) {
  VGA_NODE *node = vga_port_node(port);
  unsigned char *b = vga_new_verb(NAP_DEFINE_CN, CN::size);
  if (b == nullptr || node == nullptr) {
    std::free(b);
    return nullptr;
  }
  CN::cn_name::set(b, cn_name17);
  CN::num_ports::set(b, 1);
  // The network's characteristics when the node knows it, else the port's.
  constexpr std::size_t kChars = 94;
  const VGA_CN *cn = static_cast<const VGA_CN *>(ntl_avl_find(&node->cn_tree, cn_name17));
  if (cn != nullptr) {
    std::memcpy(b + kChars, VGA_CN_ENTRY::tg_chars::ptr(cn->vcb), VGA_CN_ENTRY::tg_chars::width);
  } else if (port->vcb_size >= P::default_tg_chars::end) {
    std::memcpy(b + kChars, P::default_tg_chars::ptr(port->vcb), P::default_tg_chars::width);
  }
  std::memcpy(b + CN::port_offset, port->name, CN::port_len);
  return b;
}

NB_USHORT vga_issue_def_cn(NB_ULONG corr, VGA_PORT *port, const unsigned char *cn_name17,
                           void (*proc)(VGA_WORK *work)) {
  VGA_NODE *node = vga_port_node(port);
  unsigned char *b = node ? vga_llc2p_build_def_cn(port, cn_name17) : nullptr;
  if (b == nullptr || !vga_send_verb(b, node->nof_target, corr, proc)) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return 0;
  }
  return 1;
}

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_llc2_port_dialog(VGA_NODE *node, VGA_PORT *port, NB_USHORT copy, NB_ULONG card_index) {
  if (node == nullptr) return 0;
  // 1. The card row: the port's DLC's when a port is given.
  NB_ULONG card_row = card_index;
  const V0_CARD_TYPE *card = vga_portk_card(port, copy, card_index, 1, &card_row);
  if (card == nullptr) return 0;
  const bool modify = port != nullptr && !copy;
  const int medium = vga_llc2p_medium_of_impl(card->impl_type);
  // 2, 3. Raise the dialog its slot holds, or open one.
  VGA_DIALOG_DESC **slot = modify ? &port->gui_data.dialog : add_slot(node, medium);
  if (slot == nullptr) {
    V0_ASSERT(slot != NULL);
    return 0;
  }
  NB_USHORT found = 0;
  VGA_PTDLG_DESC *pt = vga_portk_open(VGA_UID_LLC2P, node, port, copy, slot, card_row, &found);
  if (pt == nullptr) return found;
  VGA_DEF_DESC *def = &pt->def;
  VGA_LLC2P_DESC *desc = llc2p(pt);
  if (desc == nullptr) return 0;
  VGA_PORT_DESC &hdr = pt->pt_hdr;
  std::memset(&desc->lan, 0, sizeof desc->lan);
  const int group = vga_llc2p_group(card->impl_type);
  const std::size_t specific_length = vga_llc2p_port_data_length(card->impl_type) +
                                  vga_llc2p_link_data_length(card->impl_type);
  const NB_USHORT node_hpr = VGA_NODE_DATA::hpr_support::get(node->node_data) != 0 ? 1 : 0;
  // 4. The private copy: the port's definition, or the defaults.
  if (port != nullptr) {
    std::memcpy(pt->def_data, P::def_data::ptr(port->vcb), VGA_PORT_DEF_DATA_LEN);
    std::memset(desc->specific_data, 0, sizeof desc->specific_data);
    if (port->vcb_size >= VGA_PORT_FIXED_SIZE + specific_length)
      std::memcpy(desc->specific_data, port->vcb + VGA_PORT_FIXED_SIZE, specific_length);
    if (copy && group == 3) std::memset(desc->specific_data + kLocalName, 0x40, 8);
  } else if (!vga_llc2p_new_port_defaults(card->impl_type, node_hpr, pt->def_data, desc->specific_data)) {
    V0_ASSERT(FALSE);
  }
  // 16. (Before the numbers, which it decides.) The LAN type an Ethernet DLC must have.
  hdr.lan_type = card->impl_type == 11 ? 1 : 61;
  if (port != nullptr && port->parent != nullptr) {
    const VGA_DLC *dlc = port->parent;
    if (card->impl_type == 6 && dlc->vcb_size >= D::lan_type::end) hdr.lan_type = D::lan_type::get(dlc->vcb);
    if (card->impl_type == 11 && dlc->vcb_size >= D::specific_byte_38::end)
      hdr.lan_type = D::specific_byte_38::get(dlc->vcb);
  }
  // 5, 6. The name and numbers.
  if (modify) {
    vga_portk_show_port(pt, port);
  } else {
    VU16<data_at(138)>::set(pt->def_data, 7);
    std::memset(pt->def_data + data_at(kAddress), 0, 6);
    vga_ptdlg_get_default_name(pt);
    vga_ptdlg_get_numbers(node, pt);
    pt->def_data[data_at(kSap)] = vga_port_default_sap_number(vga_ptdlg_dlc(pt));
  }
  // 7. The DSPU template copy.
  VGA_DSPU_TEMPLATE *stored = port != nullptr && vga_ptdlg_node_has_templates(node) ? port->template_ : nullptr;
  vga_ptdlg_build_dspu_template(&pt->dspu_template, stored, copy, 0);
  pt->templates_changed = copy ? 1 : 0;
  // 8. Title and help by medium.
  vga_portk_title(pt, node, port, modify, title_of(medium, false), title_of(medium, true));
  desc->help_location = help_of(medium);
  if (desc->help_location != nullptr)
    XtAddCallback(def->common.main_widget, XmNhelpCallback, vga_help_cb, const_cast<char *>(desc->help_location));
  // 9. The card's name.
  vga_portk_card_label(pt, card);
  vga_portk_manage(hdr.adapter_number_label, true);
  // 10. The local name (group 3).
  vga_portk_manage_row(desc->local_name_label, desc->local_name, group == 3);
  if (group == 3) {
    char text[9];
    std::memcpy(text, desc->specific_data + kLocalName, 8);
    nba_ebcdic_to_local(text, 8);
    text[8] = '\0';
    vga_strip_spaces(text);
    vga_portk_set_text(desc->local_name, text);
  }
  // 11, 12. The SAP and the activation.
  char sap[8];
  nb_sprintf(sap, sizeof sap, "%2.2x", pt->def_data[data_at(kSap)]);
  vga_portk_set_text(desc->sap_number, sap);
  XmToggleButtonSetState(hdr.init_active, pt->def_data[data_at(52)] == 1 ? True : False, False);
  // 13. Implicit HPR.
  vga_portk_manage(desc->implicit_hpr_frame, node_hpr != 0);
  if (node_hpr) {
    XmToggleButtonSetState(hdr.implicit_hpr_support, pt->def_data[data_at(694)] ? True : False, True);
    XmToggleButtonSetState(hdr.implicit_hpr_link_lvl_error, pt->def_data[data_at(695)] ? True : False, True);
  } else {
    XmToggleButtonSetState(hdr.implicit_hpr_support, False, True);
  }
  // (A toggle set to the state it had calls no callback.)
  XtSetMappedWhenManaged(hdr.implicit_hpr_link_lvl_error, XmToggleButtonGetState(hdr.implicit_hpr_support));
  // 14. The port number only for cards of more than one port.
  if (card->max_ports < 2) vga_portk_set_text(hdr.port_number, "0");
  vga_portk_manage_row(hdr.port_number_label, hdr.port_row_col, card->max_ports >= 2);
  // 15. The connection network.
  const bool len_node = VGA_NODE_DATA::node_type::get(node->node_data) == 1;
  vga_portk_manage(desc->cn_frame, !len_node);
  if (!len_node && port != nullptr && port->cn != nullptr) {
    char text[18];
    XmToggleButtonSetState(desc->cn_button, True, True);
    vga_get_fq_net_name(text, VGA_CN_ENTRY::cn_name::ptr(port->cn->vcb));
    vga_portk_set_text(desc->cn_net_name, text);
    vga_get_fq_name(text, VGA_CN_ENTRY::cn_name::ptr(port->cn->vcb));
    vga_portk_set_text(desc->cn_name, text);
  } else {
    XmToggleButtonSetState(desc->cn_button, False, True);
    vga_portk_set_text(desc->cn_net_name, "");
    vga_portk_set_text(desc->cn_name, "");
  }
  XtSetMappedWhenManaged(desc->cn_name_rc, XmToggleButtonGetState(desc->cn_button));
  // 17. No DLCI on a LAN port.
  vga_portk_manage_row(desc->dlci_number_label, desc->dlci_number, false);
  // 18. The description.
  vga_portk_show_description(pt);
  // 19. An active port keeps what names it.
  Widget locked[] = {hdr.port_name, hdr.adapter_number, hdr.port_number, desc->sap_number};
  const bool active = modify && vga_ptdlg_port_state(port) != 0;
  vga_kit_lock_fields(locked, sizeof locked / sizeof locked[0], active ? 1 : 0);
  // 20.
  vga_portk_show(pt, active, vga_llc2p_ok, len_node ? VMSG(409) : !node_hpr ? VMSG(410) : VMSG(411));
  return 1;
}

NB_USHORT vga_get_widgets_llc2_port(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_LLC2_PORT_DIALOG);
  VGA_LLC2P_DESC *desc = vga_dialog_cast<VGA_LLC2P_DESC>(dialog, VGA_UID_LLC2P);
  if (desc == nullptr) return 0;
  if (!vga_portk_get_widgets(&desc->pt, dialog, "llc2p", kWidgets)) return 0;
  // The help of the medium replaces the dialog's own (attached when it is filled).
  XtRemoveCallback(dialog->main_widget, XmNhelpCallback, vga_help_cb,
                   const_cast<char *>(gvga_uid_desc[VGA_UID_LLC2P].uid_name));
  desc->advanced_dlg = nullptr;
  desc->help_location = nullptr;
  return 1;
}

NB_USHORT vga_llc2p_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  return vga_portk_close(kFamily, dialog, forced);
}

NB_USHORT vga_issue_def_llc2_port(VGA_DEF_DESC *def, NB_USHORT ask_flags) {
  return vga_portk_issue(kFamily, def, ask_flags);
}

void vga_define_llc2_port_cb(VGA_WORK *work) { vga_portk_answer(kFamily, work); }

void vga_install_llc2_port_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_LLC2P_DESC>(VGA_UID_LLC2P, vga_get_widgets_llc2_port,
                                                        vga_llc2p_close_proc, gvga_llc2p_callbacks));
  vga_set_open_proc(VGA_NODEW_OPEN_LLC2_PORT, vga_portk_open_request<vga_display_llc2_port_dialog>);
}
