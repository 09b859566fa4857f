// The LAN link station dialog (vgallc2l.h), on the link station framework.
#include "vga/ports/vgallc2l.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbqc.h"
#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/ports/vgaladvl.h"
#include "vga/ports/vgalsdlg.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"

namespace {
using DD = VGA_LS_DEF_DATA;
using B = VGA_DEF_LS_LAYOUT;
using E = VGA_LS_ENTRY;
using P = VGA_PORT_ENTRY;

constexpr std::size_t kLinkMax = 64;

struct VGA_LLC2L_DESC {
  VGA_DEF_DESC def;
  VGA_LS_DESC ls_desc;
  NB_USHORT impl_type;                  // of the card row
  NB_ULONG card_type;
  unsigned char link_data[kLinkMax];    // NAP_DEFINE_LS from offset 508
  NB_USHORT link_length;                // 52 or 64
  VGA_DIALOG_DESC *advanced_dlg;        // the open advanced dialog, or none
  Widget mac_address, flip_button, dlci_number, sap_number, fr_routed, fr_bridged;
  Widget mac_row, dlci_row, fr_row, help_button, address_heading;
  NB_USHORT editable;                   // filled in its editable form
  const char *help_location;            // the medium's help, while the dialog is open
};
static_assert(offsetof(VGA_LLC2L_DESC, ls_desc) == sizeof(VGA_DEF_DESC), "the framework's part follows the kit's");

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_LLC2L_DESC, mac_address, "MAC"),
    VGA_BIND(VGA_LLC2L_DESC, flip_button, "FlipButton"),
    VGA_BIND(VGA_LLC2L_DESC, dlci_number, "DLCI"),
    VGA_BIND(VGA_LLC2L_DESC, sap_number, "SAP"),
    VGA_BIND(VGA_LLC2L_DESC, fr_routed, "FRRoutedButton"),
    VGA_BIND(VGA_LLC2L_DESC, fr_bridged, "FRBridgedButton"),
    VGA_BIND(VGA_LLC2L_DESC, mac_row, "MACRow"),
    VGA_BIND(VGA_LLC2L_DESC, dlci_row, "DLCIRow"),
    VGA_BIND(VGA_LLC2L_DESC, fr_row, "FRRow"),
    VGA_BIND(VGA_LLC2L_DESC, help_button, "HelpButton"),
    VGA_BIND(VGA_LLC2L_DESC, address_heading, "AddressHeading"),
};

VGA_LLC2L_DESC *llc2l(VGA_DEF_DESC *def) { return vga_def_cast<VGA_LLC2L_DESC>(def, VGA_UID_LLC2L); }

const VGA_LLC2L_MEDIUM kTokenRing = {VGA_DLC_TR, VMSG(379), VMSG(395), "tokrl", 64};
const VGA_LLC2L_MEDIUM kEthernet = {VGA_DLC_ETHER, VMSG(376), VMSG(392), "ethl", 64};
const VGA_LLC2L_MEDIUM kFddi = {VGA_DLC_FDDI, VMSG(377), VMSG(393), "fddil", 64};
const VGA_LLC2L_MEDIUM kFrameRelay = {VGA_DLC_FR, VMSG(378), VMSG(394), "frl", 52};

// The link-specific data is 52 bytes for implementation types 2, 3, 13, 14.
NB_USHORT link_length_of(NB_USHORT impl) { return impl == 2 || impl == 3 || impl == 13 || impl == 14 ? 52 : 64; }

// The node's add slot of the medium.
VGA_DIALOG_DESC **add_slot(VGA_NODE *node, NB_UCHAR dlc_type) {
  switch (dlc_type) {
    case VGA_DLC_TR: return &node->gui_data.tr_ls_dialog;
    case VGA_DLC_ETHER: return &node->gui_data.ether_ls_dialog;
    case VGA_DLC_FDDI: return &node->gui_data.fddi_ls_dialog;
    case VGA_DLC_FR: return &node->gui_data.fr_ls_dialog;
    default: return nullptr;
  }
}

VGA_NODE *node_of(VGA_LLC2L_DESC *desc) { return vga_kit_record<VGA_NODE>(desc->def.node_corr); }

void set_text(Widget w, const char *text) { XmTextFieldSetString(w, const_cast<char *>(text)); }
void focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}
void show(Widget w, bool on) {
  if (w == nullptr) return;
  if (on)
    XtManageChild(w);
  else
    XtUnmanageChild(w);
}
void error(VGA_LLC2L_DESC *desc, NB_USHORT message, const char *help_key, Widget field) {
  vga_display_error_dialog(&desc->def.common, message, help_key, nullptr, 0, "");
  focus(field);
}
// The first n characters of a field (whole characters).
std::size_t field_text(Widget w, char *out, std::size_t n) {
  const std::size_t used = vga_kit_get_text(w, out, n, '\0');
  out[used] = '\0';
  return used;
}

bool routed(VGA_LLC2L_DESC *desc) { return desc->impl_type == 14 && !XmToggleButtonGetState(desc->fr_bridged); }

// ---------------------------------------------------------------- the family's part of the define
NB_ULONG build(VGA_DEF_DESC *def, unsigned char *b, NB_ULONG capacity, NB_USHORT ask_flags) {
  VGA_LLC2L_DESC *desc = llc2l(def);
  if (desc == nullptr) return 0;
  VGA_LS_DESC *ls = &desc->ls_desc;
  const NB_ULONG size = B::var_offset + desc->link_length;
  if (size > capacity) return 0;
  // 4. The address.
  unsigned char mac[6] = {};
  NB_USHORT length = 0;
  if (!routed(desc)) {
    char text[13];
    const std::size_t n = field_text(desc->mac_address, text, 12);
    if (n == 0) {
      Widget act = nullptr;
      XtVaGetValues(ls->act_type, XmNmenuHistory, &act, nullptr);
      if (act != ls->act_type_user) {
        error(desc, VMSG(385), "emptymaccantautoact", desc->mac_address);
        return 0;
      }
    } else if (!vga_llc2l_parse_mac(text, mac)) {
      error(desc, VMSG(386), "invalidmacaddress", desc->mac_address);
      return 0;
    } else {
      length = 7;
    }
  }
  B::address_length::set(b, length);
  B::address::fill(b, 0);
  // 5. The remote SAP.
  char sap[3];
  const std::size_t sap_len = field_text(desc->sap_number, sap, 2);
  if (length == 0) {
    if (sap_len != 0) {
      error(desc, VMSG(383), "cantspecifysapnumber", desc->sap_number);
      return 0;
    }
  } else {
    if (sap_len == 0) {
      error(desc, VMSG(391), "nosapnumber", desc->sap_number);
      return 0;
    }
    const unsigned value = vga_kit_hex_digits(sap) ? static_cast<unsigned>(std::strtoul(sap, nullptr, 16)) & 0xFF : 0;
    if (!vga_llc2l_sap_ok(value)) {
      const bool even = value != 0 && value <= 0xEC && value % 2 == 0;
      if (gvga_corvel && even) {
        if (!vga_kit_ask(def, ask_flags, VGA_LLC2L_ASK_SAP, vga_issue_def_llc2_ls, nullptr, VMSG(413), "badsapnumber",
                         0, ""))
          return 0;
      } else {
        error(desc, VMSG(381), "badsapnumber", desc->sap_number);
        return 0;
      }
    }
    B::remote_mac::set(b, mac);
    B::remote_sap::set(b, static_cast<NB_UCHAR>(value));
  }
  // 6. The link-specific data.
  B::var_length::set(b, desc->link_length);
  std::memcpy(b + B::var_offset, desc->link_data, desc->link_length);
  return size;
}

void finish(VGA_DEF_DESC *def, unsigned char *b, NB_ULONG size) {
  VGA_LLC2L_DESC *desc = llc2l(def);
  if (desc == nullptr) return;
  if (B::address_length::get(b) == 0) B::reactivation::set(b, 0);
  const NB_USHORT impl = desc->impl_type;
  if ((impl == 8 || impl == 11 || impl == 12) && B::var_offset + 44 <= size)
    VU16<B::var_offset + 42>::set(b, B::byte_469::get(b));
}

Widget address_field(VGA_DEF_DESC *def) {
  VGA_LLC2L_DESC *desc = llc2l(def);
  return desc ? desc->mac_address : nullptr;
}

// The rows below the address heading, some of them hidden by medium or traffic.
void relayout(VGA_DEF_DESC *def) {
  VGA_LLC2L_DESC *desc = llc2l(def);
  if (desc == nullptr) return;
  const VGA_LS_DESC &ls = desc->ls_desc;
  const Widget column[] = {desc->fr_row,     desc->mac_row,    desc->dlci_row, desc->sap_number,
                           ls.traffic_frame, ls.indep_frame,   ls.dep_frame,   ls.description};
  vga_stack_column(desc->address_heading, column, sizeof column / sizeof column[0]);
}

const VGA_LS_FAMILY kFamily = {build, finish, address_field, vga_issue_def_llc2_ls, vga_define_llc2_ls_cb,
                               relayout};

// ---------------------------------------------------------------- the address rows
void fill_address(VGA_LLC2L_DESC *desc, bool new_ls) {
  const unsigned char *d = desc->ls_desc.def_data;
  show(desc->mac_row, true);
  show(desc->dlci_row, false);
  show(desc->flip_button, true);
  bool is_routed = false;
  if (DD::address_length::get(d) == 0) {
    set_text(desc->mac_address, "");
    set_text(desc->sap_number, "");
    show(desc->fr_row, false);
    XtSetMappedWhenManaged(desc->mac_row, True);
    return;
  }
  if (desc->impl_type == 14) {
    show(desc->fr_row, true);
    const unsigned char *mac = DD::remote_mac::ptr(d);
    is_routed = std::memcmp(mac, "\0\0\0\0\0\0", 6) == 0;
    XmToggleButtonSetState(desc->fr_routed, is_routed ? True : False, False);
    XmToggleButtonSetState(desc->fr_bridged, is_routed ? False : True, False);
    XtSetMappedWhenManaged(desc->mac_row, is_routed ? False : True);
  } else {
    show(desc->fr_row, false);
    XtSetMappedWhenManaged(desc->mac_row, True);
  }
  char text[16];
  if (new_ls || is_routed) {
    set_text(desc->mac_address, "");
  } else {
    vga_llc2l_format_mac(DD::remote_mac::ptr(d), text);
    set_text(desc->mac_address, text);
  }
  std::snprintf(text, sizeof text, "%2.2x", DD::remote_sap::get(d));
  set_text(desc->sap_number, text);
}

// The new link station's defaults from its port.
void port_defaults(VGA_LLC2L_DESC *desc, VGA_PORT *port) {
  unsigned char *d = desc->ls_desc.def_data;
  DD::address_length::set(d, 7);
  DD::remote_mac::fill(d, 0);
  DD::remote_sap::set(d, 4);
  DD::hpr_support::set(d, 0);
  DD::hpr_lle::set(d, 0);
  DD::value_430::set(d, 30);
  std::memset(desc->link_data, 0, sizeof desc->link_data);
  if (port == nullptr || port->vcb == nullptr || port->vcb_size < P::size) return;
  DD::tg_chars::set(d, P::default_tg_chars::ptr(port->vcb));
  const NB_USHORT btu = P::max_btu::get(port->vcb), implicit = P::implicit_max_btu::get(port->vcb);
  DD::max_btu::set(d, btu < implicit ? btu : implicit);
  const std::size_t from = P::size + P::port_data_length::get(port->vcb);
  const std::size_t have = P::link_data_length::get(port->vcb);
  const std::size_t n = have < desc->link_length ? have : desc->link_length;
  if (from + n <= port->vcb_size) std::memcpy(desc->link_data, port->vcb + from, n);
}

void set_help(VGA_LLC2L_DESC *desc, const char *location) {
  if (desc->help_button == nullptr) return;
  if (desc->help_location != nullptr)
    XtRemoveCallback(desc->help_button, XmNactivateCallback, vga_help_cb, const_cast<char *>(desc->help_location));
  desc->help_location = location;
  if (location != nullptr)
    XtAddCallback(desc->help_button, XmNactivateCallback, vga_help_cb, const_cast<char *>(location));
}

void ok_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_LLC2L, 0, vga_issue_def_llc2_ls); }
void apply_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_LLC2L, 1, vga_issue_def_llc2_ls); }
}  // namespace

// ---------------------------------------------------------------- callbacks
void vga_llc2l_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }
void vga_llc2l_apply(Widget w, XtPointer client_data, XtPointer call_data) { apply_cb(w, client_data, call_data); }

// The Advanced button: the LAN link station advanced dialog.
void vga_llc2l_adv(Widget w, XtPointer, XtPointer) {
  VGA_LLC2L_DESC *desc = vga_widget_dialog<VGA_LLC2L_DESC>(w, VGA_UID_LLC2L);
  if (desc == nullptr) return;
  vga_display_llc2_ls_adv(&desc->def);
}

namespace {
VGA_LLC2L_DESC *llc2l_of(VGA_DEF_DESC *def) {
  return def && def->common.dialog_id == VGA_UID_LLC2L ? llc2l(def) : nullptr;
}
}  // namespace

VGA_LS_DESC *vga_llc2l_ls_desc(VGA_DEF_DESC *def) {
  VGA_LLC2L_DESC *desc = llc2l_of(def);
  return desc ? &desc->ls_desc : nullptr;
}
unsigned char *vga_llc2l_link_data(VGA_DEF_DESC *def, NB_USHORT *length, NB_USHORT *impl_type) {
  VGA_LLC2L_DESC *desc = llc2l_of(def);
  if (desc == nullptr) return nullptr;
  *length = desc->link_length;
  *impl_type = desc->impl_type;
  return desc->link_data;
}
NB_USHORT vga_llc2l_editable(VGA_DEF_DESC *def) {
  VGA_LLC2L_DESC *desc = llc2l_of(def);
  return desc ? desc->editable : 0;
}
VGA_DIALOG_DESC **vga_llc2l_advanced_slot(VGA_DEF_DESC *def) {
  VGA_LLC2L_DESC *desc = llc2l_of(def);
  return desc ? &desc->advanced_dlg : nullptr;
}

void vga_llc2l_fr_type_toggle(Widget w, XtPointer, XtPointer call_data) {
  VGA_LLC2L_DESC *desc = vga_widget_dialog<VGA_LLC2L_DESC>(w, VGA_UID_LLC2L);
  auto *cbs = static_cast<XmToggleButtonCallbackStruct *>(call_data);
  if (desc == nullptr) return;
  const bool set = cbs ? cbs->set != 0 : XmToggleButtonGetState(w) != 0;
  if (!set) {
    XmToggleButtonSetState(w, True, False);  // one of the two is always set
    return;
  }
  if (w == desc->fr_bridged) {
    XtSetMappedWhenManaged(desc->mac_row, True);
    XmToggleButtonSetState(desc->fr_routed, False, False);
  } else {
    XtSetMappedWhenManaged(desc->mac_row, False);
    XmToggleButtonSetState(desc->fr_bridged, False, False);
  }
}

void vga_llc2l_mac_flip(Widget w, XtPointer, XtPointer) {
  VGA_LLC2L_DESC *desc = vga_widget_dialog<VGA_LLC2L_DESC>(w, VGA_UID_LLC2L);
  if (desc == nullptr) return;
  char text[13];
  if (field_text(desc->mac_address, text, 12) == 0) return;
  unsigned char mac[6];
  if (!vga_llc2l_parse_mac(text, mac)) {
    error(desc, VMSG(386), "invalidmacaddress", desc->mac_address);
    return;
  }
  vga_llc2l_flip_mac(mac);
  char out[13];
  vga_llc2l_format_mac(mac, out);
  set_text(desc->mac_address, out);
}

namespace {
const VGA_CALLBACK_ROW gvga_llc2l_callbacks[] = {VGA_CB(vga_llc2l_ok), VGA_CB(vga_llc2l_apply), VGA_CB(vga_llc2l_adv),
                                                 VGA_CB(vga_llc2l_fr_type_toggle), VGA_CB(vga_llc2l_mac_flip)};

NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) {
  return vga_display_llc2_ls_dialog(request.node, static_cast<VGA_LS *>(request.record), request.copy, request.arg,
                                    static_cast<VGA_PORT *>(request.extra));
}
}  // namespace

// ---------------------------------------------------------------- pure rules
const VGA_LLC2L_MEDIUM *vga_llc2l_medium(NB_USHORT impl_type) {
  switch (impl_type) {
    case 2:
    case 5:
    case 8: return &kTokenRing;
    case 3:
    case 6:
    case 11: return &kEthernet;
    case 7:
    case 12:
    case 13: return &kFddi;
    case 14: return &kFrameRelay;
    default: return nullptr;
  }
}

void vga_llc2l_flip_mac(unsigned char *mac6) {
  for (int i = 0; i < 6; ++i) {
    unsigned char in = mac6[i], out = 0;
    for (int bit = 0; bit < 8; ++bit)
      if (in & (1u << bit)) out = static_cast<unsigned char>(out | (0x80u >> bit));
    mac6[i] = out;
  }
}

NB_USHORT vga_llc2l_parse_mac(const char *text, unsigned char *mac6) {
  if (text == nullptr || std::strlen(text) != 12 || !vga_kit_hex_digits(text)) return 0;
  for (int i = 0; i < 6; ++i) {
    char pair[3] = {text[2 * i], text[2 * i + 1], '\0'};
    mac6[i] = static_cast<unsigned char>(std::strtoul(pair, nullptr, 16));
  }
  return 1;
}

void vga_llc2l_format_mac(const unsigned char *mac6, char *out13) {
  std::snprintf(out13, 13, "%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X", mac6[0], mac6[1], mac6[2], mac6[3], mac6[4], mac6[5]);
}

NB_USHORT vga_llc2l_sap_ok(unsigned value) { return value != 0 && value <= 0xEC && value % 4 == 0 ? 1 : 0; }

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_llc2_ls_dialog(VGA_NODE *node, VGA_LS *ls, NB_USHORT copy, NB_ULONG card_index,
                                     VGA_PORT *parent_port) {
  if (node == nullptr) return 0;
  // 1. The card row.
  if (ls != nullptr) {
    card_index = ls->parent && ls->parent->parent ? ls->parent->parent->card_index : 0;
  } else if (parent_port == nullptr) {
    V0_ASSERT(parent_port != NULL);
    return 0;
  }
  std::size_t rows = 0;
  while (v0_card_types[rows].platform != 0) ++rows;
  if (card_index >= rows) {
    V0_ASSERT(card_index < rows);
    return 0;
  }
  const V0_CARD_TYPE &card = v0_card_types[card_index];
  const VGA_LLC2L_MEDIUM *medium = vga_llc2l_medium(card.impl_type);
  // 2. The slot: the medium's for an add or copy, the link station's for a change.
  const bool modify = ls != nullptr && !copy;
  VGA_DIALOG_DESC **slot = nullptr;
  if (modify) {
    slot = &ls->gui_data.dialog;
  } else if (medium != nullptr) {
    slot = add_slot(node, medium->dlc_type);
  } else {
    V0_ASSERT(FALSE);
  }
  VGA_DIALOG_DESC *parent = node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_LLC2L, parent, modify ? ls : nullptr, copy, slot, node->corr, &found);
  if (def == nullptr) return 0;
  if (found) return 1;
  VGA_LLC2L_DESC *desc = llc2l(def);
  VGA_LS_DESC *lsd = &desc->ls_desc;
  def->apply_button = lsd->apply_button;
  desc->advanced_dlg = nullptr;
  desc->impl_type = card.impl_type;
  desc->card_type = card.card_type;
  desc->link_length = link_length_of(card.impl_type);
  lsd->dlc_type = medium ? medium->dlc_type : static_cast<NB_UCHAR>(VGA_DLC_ETHER);
  lsd->remote_answer = 0;
  std::memset(&lsd->want, 0, sizeof lsd->want);
  if (ls != nullptr) {
    // 4. The stored definition.
    std::memcpy(lsd->def_data, E::def_data::ptr(ls->vcb), VGA_LS_DEF_DATA_LEN);
    std::memset(desc->link_data, 0, sizeof desc->link_data);
    const std::size_t n = desc->link_length;
    if (E::size + n <= ls->vcb_size) std::memcpy(desc->link_data, ls->vcb + E::size, n);
    if (copy && E::dynamic::get(ls->vcb) == 1) {
      DD::initially_active::set(lsd->def_data, 0);
      DD::activation_delay::set(lsd->def_data, 30);
      DD::reactivation::set(lsd->def_data, 0xFFFF);
    }
  } else {
    // 5. A new link station on its port.
    std::memset(desc->link_data, 0, sizeof desc->link_data);
    vga_ls_set_defaults(lsd, node, parent_port);
    port_defaults(desc, parent_port);
  }
  // 7. Title and help by medium.
  if (medium != nullptr) {
    if (modify) {
      vga_kit_title(&def->common, medium->modify_title, "cs cs", 8, ls->name, static_cast<int>(VGA_NODE_NAME_LENGTH),
                    node->name);
    } else {
      vga_kit_title(&def->common, medium->new_title, "cs", static_cast<int>(VGA_NODE_NAME_LENGTH), node->name);
    }
    set_help(desc, medium->help);
  }
  // 8. The address rows; 9. the framework's fields.
  fill_address(desc, ls == nullptr);
  vga_ls_display_dialog(lsd, ls, node, copy);
  vga_dialog_sensitive(&def->common, def->apply_button, 1);
  // 10. An active link station is shown read-only.
  const NB_UCHAR state = modify ? E::state::get(ls->vcb) : 0;
  if (modify && state != VGA_RES_INACTIVE && state != VGA_LS_START_REFUSED) {
    desc->editable = 0;
    vga_kit_read_only(def, vga_llc2l_ok, VMSG(382), "smconn");
  } else {
    desc->editable = 1;
    vga_kit_show(def, vga_llc2l_ok, lsd->ls_name);
  }
  // 11.
  vga_define_tabbing_order(def->common.main_widget, lsd->advanced_button);
  return 1;
}

NB_USHORT vga_get_widgets_llc2_ls(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_LLC2_LS_DIALOG);
  VGA_LLC2L_DESC *desc = vga_dialog_cast<VGA_LLC2L_DESC>(dialog, VGA_UID_LLC2L);
  if (desc == nullptr) return 0;
  desc->ls_desc.indep_only = 0;
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  if (!vga_ls_build_desc(&desc->ls_desc, dialog, "llc2l", &kFamily)) return 0;
  // The help follows the medium: the layout's own help callback goes.
  XtRemoveAllCallbacks(desc->help_button, XmNactivateCallback);
  desc->help_location = nullptr;
  return 1;
}

NB_USHORT vga_llc2l_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_LLC2L_DESC *desc = vga_dialog_cast<VGA_LLC2L_DESC>(dialog, VGA_UID_LLC2L);
  if (desc == nullptr) return 1;
  if (!vga_kit_may_close(&desc->def, forced)) return 0;
  if (VGA_LS *ls = static_cast<VGA_LS *>(desc->def.common.parent_item)) {
    if (!desc->def.new_flag) vga_kit_clear_slot(&ls->gui_data.dialog, dialog);
  }
  if (VGA_NODE *node = node_of(desc)) {
    if (VGA_DIALOG_DESC **slot = add_slot(node, desc->ls_desc.dlc_type)) vga_kit_clear_slot(slot, dialog);
  }
  set_help(desc, nullptr);
  if (Widget ok = vga_dialog_ok_button(dialog)) {
    XtRemoveCallback(ok, XmNactivateCallback, vga_llc2l_ok, nullptr);
    XtRemoveCallback(ok, XmNactivateCallback, vga_close_cb, nullptr);
  }
  vga_ls_close(&desc->ls_desc);
  return 1;
}

NB_USHORT vga_issue_def_llc2_ls(VGA_DEF_DESC *def, NB_USHORT ask_flags) {
  VGA_LLC2L_DESC *desc = llc2l(def);
  if (desc == nullptr) return 1;
  V0_ASSERT(desc->advanced_dlg == NULL);
  return vga_ls_issue(def, &desc->ls_desc, ask_flags);
}

void vga_define_llc2_ls_cb(VGA_WORK *work) { vga_ls_define_done(work); }

void vga_install_llc2_ls_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_LLC2L_DESC>(VGA_UID_LLC2L, vga_get_widgets_llc2_ls, vga_llc2l_close_proc,
                                                        gvga_llc2l_callbacks));
  vga_set_open_proc(VGA_NODEW_OPEN_LLC2_LS, open_request);
}
