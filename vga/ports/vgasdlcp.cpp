// The SDLC port dialog (vgasdlcp.h), on the port framework and the kit.
#include "vga/ports/vgasdlcp.h"

#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdlib>
#include <cstring>
#include <nl_types.h>

#include "nof/vganap.h"
#include "nof/vgavcbdc.h"
#include "nof/vgavcbqc.h"
#include "platform/base/nba.h"
#include "v0/v0.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/ports/vgaportk.h"
#include "vga/ports/vgaptdlg.h"
#include "vga/ports/vgasadvp.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsent.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vganodecm.h"

void vga_sdlcp_ok(Widget w, XtPointer client_data, XtPointer call_data);
void vga_sdlcp_apply(Widget w, XtPointer client_data, XtPointer call_data);
void vga_sdlcp_duplex_cb(Widget w, XtPointer client_data, XtPointer call_data);
void vga_sdlcp_adv_cb(Widget w, XtPointer client_data, XtPointer call_data);
void vga_sdlcp_type_role_cb(Widget w, XtPointer client_data, XtPointer call_data);
void vga_sdlcp_physical_link_cb(Widget w, XtPointer client_data, XtPointer call_data);

namespace {
using P = VGA_PORT_ENTRY;
using D = VGA_DLC_DETAIL_ENTRY;

// DEFINE_PORT offsets the SDLC family reads or writes; the define data holds
// the block's offset n at n - 20.
constexpr std::size_t data_at(std::size_t block_offset) { return block_offset - VGA_PORT_DEF_OFFSET; }
constexpr std::size_t kPortType = 76, kTotal = 90, kInbound = 92, kOutbound = 94, kLinkRole = 96, kDuplex = 130,
                      kAddress = 140, kSpecific = 720, kLinkSpecific = 720 + 448;
// Within the port-specific data.
constexpr std::size_t kIdleUnit = 36, kIdle = 40, kConnUnit = 60, kConn = 64, kFullDuplex1 = 68, kFullDuplex2 = 70,
                      kLineCode = 74, kPhysicalLink = 80, kLineFlags = 88, kDialLength = 100, kDial = 102,
                      kDtr = 442, kDialHex = 443;
// Within the link-specific data.
constexpr std::size_t kLinkMultipoint = 68, kLinkFlags = 112;
constexpr NB_UCHAR kRts = 0x80, kNrzi = 0x40, kFull = 0x10;
// The platform without a dial string, physical link or DTR choice.
constexpr NB_USHORT kPlatformNoDial = 14;

// What the checks of the last OK or Apply kept of the SDLC fields.
struct VGA_SDLCP_VALUES {
  int line, role;
  NB_USHORT poll_read;  // the poll address row was shown: poll holds it
  NB_UCHAR poll;
  NB_UCHAR nrzi, full_duplex;
  NB_UCHAR pl_read;     // the physical link and DTR menus are offered
  NB_USHORT physical_link;
  NB_UCHAR dtr;
  NB_USHORT dial_length;
  unsigned char dial[80];
  NB_UCHAR dial_hex;
};

// The working copies of the specific data while a step's block is built: the
// checks write them, the port's define sends them.
struct VGA_SDLCP_WORK {
  unsigned char port_data[VGA_SDLCP_PORT_DATA_LEN];
  unsigned char link_data[VGA_SDLCP_LINK_DATA_LEN];
};

struct VGA_SDLCP_DESC {
  VGA_PTDLG_DESC pt;  // the framework's part (common, template copy, pt_hdr, def_data, want)
  unsigned char specific_data[VGA_SDLCP_SPECIFIC_DATA_LEN];
  VGA_SDLCP_VALUES sdlc;
  VGA_SDLCP_WORK work;
  Widget type_menu, type_menu_pulldown, type_leased, type_switched_in, type_switched_out, poll_address,
      poll_address_rc, role_menu, role_menu_pulldown, role_neg, role_pri, role_pri_multi, role_sec,
      role_sec_multi_pu, encoding_menu, encoding_menu_pulldown, encoding_nrz, encoding_nrzi, encoding_label,
      duplex_label, duplex_menu, duplex_menu_pulldown, duplex_half, duplex_full, line_message_duplex,
      line_message_no_duplex, pl_menu, pl_menu_pulldown, pl_menu_v25, pl_menu_smart, pl_menu_x21, pl_menu_v35,
      pl_menu_422a, pl_menu_rs232d, dtr_menu, dtr_menu_pulldown, dtr_without_ri, dtr_wait_ri, dial_label,
      dial_string, dial_message;
  VGA_DIALOG_DESC *advanced_dlg;  // the open advanced dialog, or none
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_SDLCP_DESC, type_menu, "TypeMenu"),
    VGA_BIND(VGA_SDLCP_DESC, type_menu_pulldown, "TypeMenuPane"),
    VGA_BIND(VGA_SDLCP_DESC, type_leased, "TypeLeased"),
    VGA_BIND(VGA_SDLCP_DESC, type_switched_in, "TypeSwitchedIn"),
    VGA_BIND(VGA_SDLCP_DESC, type_switched_out, "TypeSwitchedOut"),
    VGA_BIND(VGA_SDLCP_DESC, poll_address, "PollAddress"),
    VGA_BIND(VGA_SDLCP_DESC, poll_address_rc, "PollAddressRowColumn"),
    VGA_BIND(VGA_SDLCP_DESC, role_menu, "RoleMenu"),
    VGA_BIND(VGA_SDLCP_DESC, role_menu_pulldown, "RoleMenuPane"),
    VGA_BIND(VGA_SDLCP_DESC, role_neg, "RoleNeg"),
    VGA_BIND(VGA_SDLCP_DESC, role_pri, "RolePrimary"),
    VGA_BIND(VGA_SDLCP_DESC, role_pri_multi, "RolePrimaryMulti"),
    VGA_BIND(VGA_SDLCP_DESC, role_sec, "RoleSecondary"),
    VGA_BIND(VGA_SDLCP_DESC, role_sec_multi_pu, "RoleSecondaryMultiPU"),
    VGA_BIND(VGA_SDLCP_DESC, encoding_menu, "NRZMenu"),
    VGA_BIND(VGA_SDLCP_DESC, encoding_menu_pulldown, "NRZMenuPane"),
    VGA_BIND(VGA_SDLCP_DESC, encoding_nrz, "NRZ"),
    VGA_BIND(VGA_SDLCP_DESC, encoding_nrzi, "NRZI"),
    VGA_BIND(VGA_SDLCP_DESC, encoding_label, "NRZLabel"),
    VGA_BIND(VGA_SDLCP_DESC, duplex_label, "DuplexLabel"),
    VGA_BIND(VGA_SDLCP_DESC, duplex_menu, "DuplexMenu"),
    VGA_BIND(VGA_SDLCP_DESC, duplex_menu_pulldown, "DuplexMenuPane"),
    VGA_BIND(VGA_SDLCP_DESC, duplex_half, "HalfDuplex"),
    VGA_BIND(VGA_SDLCP_DESC, duplex_full, "FullDuplex"),
    VGA_BIND(VGA_SDLCP_DESC, line_message_duplex, "LineMessageDuplex"),
    VGA_BIND(VGA_SDLCP_DESC, line_message_no_duplex, "LineMessageNoDuplex"),
    VGA_BIND(VGA_SDLCP_DESC, pl_menu, "PhysicalLinkMenu"),
    VGA_BIND(VGA_SDLCP_DESC, pl_menu_pulldown, "PhysicalLinkPane"),
    VGA_BIND(VGA_SDLCP_DESC, pl_menu_v25, "PLV25"),
    VGA_BIND(VGA_SDLCP_DESC, pl_menu_smart, "PLSmartModem"),
    VGA_BIND(VGA_SDLCP_DESC, pl_menu_x21, "PLX21"),
    VGA_BIND(VGA_SDLCP_DESC, pl_menu_v35, "PLV35"),
    VGA_BIND(VGA_SDLCP_DESC, pl_menu_422a, "PLEIA"),
    VGA_BIND(VGA_SDLCP_DESC, pl_menu_rs232d, "PLRS232"),
    VGA_BIND(VGA_SDLCP_DESC, dtr_menu, "DTRMenu"),
    VGA_BIND(VGA_SDLCP_DESC, dtr_menu_pulldown, "DTRMenuPane"),
    VGA_BIND(VGA_SDLCP_DESC, dtr_without_ri, "DTRWithoutRI"),
    VGA_BIND(VGA_SDLCP_DESC, dtr_wait_ri, "DTRWaitRI"),
    VGA_BIND(VGA_SDLCP_DESC, dial_label, "DialLabel"),
    VGA_BIND(VGA_SDLCP_DESC, dial_string, "DialString"),
    VGA_BIND(VGA_SDLCP_DESC, dial_message, "DialMessage"),
};

// The sixteen menu buttons whose callbacks find the descriptor in their user data.
const char *const kMenuButtons[] = {
    "*sdlcpRoleNeg",   "*sdlcpRolePrimary", "*sdlcpRolePrimaryMulti", "*sdlcpRoleSecondary",
    "*sdlcpRoleSecondaryMultiPU", "*sdlcpTypeLeased", "*sdlcpTypeSwitchedIn", "*sdlcpTypeSwitchedOut",
    "*sdlcpHalfDuplex", "*sdlcpFullDuplex", "*sdlcpPLRS232", "*sdlcpPLV25", "*sdlcpPLV35", "*sdlcpPLX21",
    "*sdlcpPLSmartModem", "*sdlcpPLEIA"};

VGA_SDLCP_DESC *sdlcp(VGA_DEF_DESC *def) { return vga_def_cast<VGA_SDLCP_DESC>(def, VGA_UID_SDLCP); }
VGA_SDLCP_DESC *sdlcp(VGA_PTDLG_DESC *pt) { return vga_portk_desc<VGA_SDLCP_DESC>(pt, VGA_UID_SDLCP); }

Widget history(Widget menu) {
  Widget h = nullptr;
  if (menu) XtVaGetValues(menu, XmNmenuHistory, &h, nullptr);
  return h;
}
void choose(Widget menu, Widget button) {
  if (menu && button) XtVaSetValues(menu, XmNmenuHistory, button, nullptr);
}

const V0_CARD_TYPE *card_of(const VGA_SDLCP_DESC *desc) { return vga_ptdlg_card(desc->pt.pt_hdr.card_index); }
// Only implementation type 10 with a card type other than 34 offers the
// physical link and DTR choices.
bool offers_pl(const V0_CARD_TYPE *card) { return card != nullptr && card->impl_type == 10 && card->card_type != 34; }
bool has_dial() { return gvga_platform != kPlatformNoDial; }

int line_chosen(const VGA_SDLCP_DESC *desc) {
  Widget h = history(desc->type_menu);
  if (h == desc->type_switched_in) return VGA_SDLC_SWITCHED_IN;
  if (h == desc->type_switched_out) return VGA_SDLC_SWITCHED_OUT;
  return VGA_SDLC_LEASED;
}
int role_chosen(const VGA_SDLCP_DESC *desc) {
  Widget h = history(desc->role_menu);
  if (h == desc->role_neg) return VGA_SDLC_NEGOTIABLE;
  if (h == desc->role_pri) return VGA_SDLC_PRIMARY;
  if (h == desc->role_pri_multi) return VGA_SDLC_PRIMARY_MULTI;
  if (h == desc->role_sec_multi_pu) return VGA_SDLC_SECONDARY_MULTI_PU;
  return VGA_SDLC_SECONDARY;
}
Widget role_button(const VGA_SDLCP_DESC *desc, int role) {
  switch (role) {
    case VGA_SDLC_NEGOTIABLE: return desc->role_neg;
    case VGA_SDLC_PRIMARY: return desc->role_pri;
    case VGA_SDLC_PRIMARY_MULTI: return desc->role_pri_multi;
    case VGA_SDLC_SECONDARY_MULTI_PU: return desc->role_sec_multi_pu;
    default: return desc->role_sec;
  }
}
Widget line_button(const VGA_SDLCP_DESC *desc, int line) {
  switch (line) {
    case VGA_SDLC_SWITCHED_IN: return desc->type_switched_in;
    case VGA_SDLC_SWITCHED_OUT: return desc->type_switched_out;
    default: return desc->type_leased;
  }
}
// The poll address row is read only while it is shown: a switched incoming
// port without the primary role.
bool poll_shown(int line, int role) { return line == VGA_SDLC_SWITCHED_IN && role != VGA_SDLC_PRIMARY; }

// The six option menus, all choices offered (1) or only the current one (0).
void enable_menus(VGA_SDLCP_DESC *desc, NB_USHORT enable) {
  vga_enable_option_menu(desc->type_menu, desc->type_menu_pulldown, enable);
  vga_enable_option_menu(desc->role_menu, desc->role_menu_pulldown, enable);
  vga_enable_option_menu(desc->encoding_menu, desc->encoding_menu_pulldown, enable);
  vga_enable_option_menu(desc->duplex_menu, desc->duplex_menu_pulldown, enable);
  vga_enable_option_menu(desc->pl_menu, desc->pl_menu_pulldown, enable);
  vga_enable_option_menu(desc->dtr_menu, desc->dtr_menu_pulldown, enable);
}

// What the line type and role show: the multipoint roles only on a leased
// line, the poll address for incoming calls, encoding and duplex but on a
// switched outgoing line, the dial rows where the platform has them.
void show_line(VGA_SDLCP_DESC *desc, int line) {
  const bool leased = line == VGA_SDLC_LEASED;
  if (!leased) {
    const int role = role_chosen(desc);
    if (role == VGA_SDLC_PRIMARY_MULTI) choose(desc->role_menu, desc->role_pri);
    if (role == VGA_SDLC_SECONDARY_MULTI_PU) choose(desc->role_menu, desc->role_sec);
  }
  XtSetSensitive(desc->role_pri_multi, leased ? True : False);
  XtSetSensitive(desc->role_sec_multi_pu, leased ? True : False);
  vga_portk_manage(desc->poll_address_rc, poll_shown(line, role_chosen(desc)));
  const bool outgoing = line == VGA_SDLC_SWITCHED_OUT;
  vga_portk_manage_row(desc->encoding_label, desc->encoding_menu, !outgoing);
  vga_portk_manage_row(desc->duplex_label, desc->duplex_menu, !outgoing);
  if (has_dial()) {
    vga_portk_manage_row(desc->dial_label, desc->dial_string, line == VGA_SDLC_SWITCHED_IN);
    vga_portk_manage_row(desc->dial_message, nullptr, outgoing);
  }
}

// Link-specific offset 68 follows the role: 250 while it is primary
// multipoint, else 0xFFFF.
void follow_role(VGA_SDLCP_DESC *desc) {
  unsigned char *link = desc->specific_data + VGA_SDLCP_PORT_DATA_LEN;
  const NB_USHORT v = VU16<kLinkMultipoint>::get(link);
  if (role_chosen(desc) == VGA_SDLC_PRIMARY_MULTI) {
    if (v == 0xFFFF) VU16<kLinkMultipoint>::set(link, 250);
  } else if (v == 250) {
    VU16<kLinkMultipoint>::set(link, 0xFFFF);
  }
}

// ---------------------------------------------------------------- the checks
// The SDLC fields of an OK or Apply, read once into the kept values.  1, or 0
// refused (its box shown).
NB_USHORT read_fields(VGA_PTDLG_DESC *pt) {
  VGA_SDLCP_DESC *desc = sdlcp(pt);
  VGA_SDLCP_VALUES &v = desc->sdlc;
  VGA_DEF_DESC *def = &desc->pt.def;
  v.line = line_chosen(desc);
  v.role = role_chosen(desc);
  if (v.line != VGA_SDLC_LEASED && (v.role == VGA_SDLC_PRIMARY_MULTI || v.role == VGA_SDLC_SECONDARY_MULTI_PU)) {
    v0_assert(__FILE__, __LINE__, "type == desc->type_leased");
    v.role = v.role == VGA_SDLC_PRIMARY_MULTI ? VGA_SDLC_PRIMARY : VGA_SDLC_SECONDARY;
  }
  // A hidden poll address row is neither read nor checked: the port keeps
  // the address it has.
  v.poll_read = poll_shown(v.line, v.role) ? 1 : 0;
  if (v.poll_read) {
    char text[3];
    vga_kit_get_text(desc->poll_address, text, 2, '\0');
    text[2] = '\0';
    char rest[4];
    if (vga_kit_get_text(desc->poll_address, rest, 3, '\0') > 2 ||
        !vga_sdlcp_poll_address(text, v.role == VGA_SDLC_PRIMARY, &v.poll)) {
      vga_display_error_dialog(&def->common, VMSG(1154), "sdlcp", nullptr, 0, "");
      vga_portk_focus(desc->poll_address);
      return 0;
    }
  }
  v.nrzi = history(desc->encoding_menu) == desc->encoding_nrzi ? 1 : 0;
  v.full_duplex = history(desc->duplex_menu) == desc->duplex_full ? 1 : 0;
  v.pl_read = offers_pl(card_of(desc)) ? 1 : 0;
  if (v.pl_read) {
    Widget pl = history(desc->pl_menu);
    v.physical_link = pl == desc->pl_menu_v25     ? 1
                      : pl == desc->pl_menu_smart ? 2
                      : pl == desc->pl_menu_x21   ? 4
                      : pl == desc->pl_menu_v35   ? 8
                      : pl == desc->pl_menu_422a  ? 16
                                                  : 32;
    v.dtr = history(desc->dtr_menu) == desc->dtr_without_ri ? 0 : 1;
  }
  // The dial string (always empty where the platform does not show it).
  v.dial_length = 0;
  v.dial_hex = 0;
  std::memset(v.dial, 0, sizeof v.dial);
  if (has_dial() && desc->dial_string != nullptr) {
    char text[401];
    const std::size_t n = vga_kit_get_text(desc->dial_string, text, 400, '\0');
    text[n < 400 ? n : 400] = '\0';
    v.dial_hex = std::strncmp(text, "0x", 2) == 0 ? 1 : 0;
    NB_USHORT length = 80;
    const NB_USHORT bad =
        n == 0 ? 0 : v0_dialstring_text_to_binary(v.dial, &length, text, static_cast<NB_USHORT>(std::strlen(text)));
    if (bad != 0) {
      vga_display_error_dialog(&def->common, VMSG(449), "sdlcp", nullptr, 0, "");
      vga_portk_focus(desc->dial_string);
      if (bad != 401) XmTextFieldSetInsertionPosition(desc->dial_string, static_cast<XmTextPosition>(bad - 1));
      return 0;
    }
    v.dial_length = n == 0 ? 0 : length;
  }
  return 1;
}

// The checks of the define in their order, building the DEFINE_PORT block
// from what the checks kept.
VGA_PORTK_RESULT prepare(VGA_PTDLG_DESC *pt, VGA_PTDLG_STEP *step, NB_USHORT) {
  VGA_DEF_DESC *def = &pt->def;
  VGA_SDLCP_DESC *desc = sdlcp(pt);
  VGA_SDLCP_WORK *w = &desc->work;
  VGA_NODE *node = vga_ptdlg_node(pt);
  if (node == nullptr || card_of(desc) == nullptr) return VGA_PORTK_REFUSED;
  const VGA_SDLCP_VALUES &v = desc->sdlc;
  // 3. The adapter and its DLC.
  if (!vga_ptdlg_check_existing_dlc(pt, step)) return VGA_PORTK_REFUSED;
  // 4. The line type and role into the define data.
  const VGA_SDLC_LINE_BYTES lb = vga_sdlcp_line_bytes(v.line, v.role);
  pt->def_data[data_at(kPortType)] = lb.port_type;
  VU16<data_at(kTotal)>::set(pt->def_data, lb.total_limit);
  VU16<data_at(kInbound)>::set(pt->def_data, lb.inbound_limit);
  VU16<data_at(kOutbound)>::set(pt->def_data, lb.outbound_limit);
  pt->def_data[data_at(kLinkRole)] = lb.link_role;
  if (v.poll_read) pt->def_data[data_at(kAddress)] = v.poll;
  // 5. The block and the working copies of the specific data.
  if (!vga_portk_new_block(step, kSpecific + VGA_SDLCP_SPECIFIC_DATA_LEN)) return VGA_PORTK_NO_MEMORY;
  unsigned char *b = step->block;
  std::memcpy(b + VGA_PORT_DEF_OFFSET, pt->def_data, VGA_PORT_DEF_DATA_LEN);
  std::memcpy(w->port_data, desc->specific_data, VGA_SDLCP_PORT_DATA_LEN);
  std::memcpy(w->link_data, desc->specific_data + VGA_SDLCP_PORT_DATA_LEN, VGA_SDLCP_LINK_DATA_LEN);
  auto refused = [&]() { return vga_portk_drop_block(step); };
  // 6. The physical link and DTR.
  if (v.pl_read) {
    VU16<kPhysicalLink>::set(w->port_data, v.physical_link);
    w->port_data[kDtr] = v.dtr;
  }
  // 7. The line type bytes (the port type and limits are in the define data).
  VU16<kLineCode>::set(w->port_data, lb.line_code);
  // 8, 9. Encoding and duplex in both line-flag bytes.
  for (unsigned char *flags : {w->port_data + kLineFlags, w->link_data + kLinkFlags}) {
    *flags = static_cast<unsigned char>(v.nrzi ? (*flags | kNrzi) : (*flags & ~kNrzi));
    *flags = static_cast<unsigned char>(v.full_duplex ? (*flags | kFull) : (*flags & ~kFull));
  }
  b[kDuplex] = v.full_duplex;
  VU16<kFullDuplex1>::set(w->port_data, v.full_duplex);
  VU16<kFullDuplex2>::set(w->port_data, v.full_duplex);
  // 10. The dial string.
  w->port_data[kDialHex] = v.dial_hex;
  VU16<kDialLength>::set(w->port_data, v.dial_length);
  std::memcpy(w->port_data + kDial, v.dial, sizeof v.dial);
  // 11. A port that moves to another DLC goes first.
  VGA_PORT *port = vga_ptdlg_port(pt);
  VGA_DLC *dlc = vga_ptdlg_dlc(pt);
  if (port != nullptr && port->parent != dlc) step->delete_port = 1;
  // 12. Only a switched incoming port names a DSPU template.
  if (v.line != VGA_SDLC_SWITCHED_IN && pt->dspu_template.dslu_tree.first != nullptr)
    vga_ptdlg_build_dspu_template(&pt->dspu_template, nullptr, 0, 0);
  // 13. The common fields (a rename marks the port for deletion).
  if (!vga_ptdlg_fill_vcb(pt, step)) return refused();
  // 14. Negotiable link stations on the DLC.
  if (dlc != nullptr && b[kLinkRole] == 0 &&
      (dlc->vcb_size < D::negotiable_ls::end || D::negotiable_ls::get(dlc->vcb) != 1)) {
    vga_display_error_dialog(&def->common, VMSG(404), "nonegls", nullptr, 0, "");
    return refused();
  }
  // 15. A changed link role redefines the port.
  NB_USHORT role_changed = 0;
  if (port != nullptr && port->vcb_size >= P::link_role::end && P::link_role::get(port->vcb) != b[kLinkRole]) {
    step->delete_port = 1;
    role_changed = 1;
  }
  // 16. A LEN node.
  vga_portk_len_node(node, b);
  // 17. A port with link stations that keeps its DLC cannot change its role.
  if (role_changed && port->ls_tree.first != nullptr && port->parent == dlc) {
    vga_display_error_dialog(&def->common, VMSG(1153), "cantchangeporthasls", nullptr, 0, "");
    return refused();
  }
  return VGA_PORTK_PREPARED;
}

// The specific data of the block, once the framework's steps are done.
void fill_block(VGA_PTDLG_DESC *pt, unsigned char *b) {
  const VGA_SDLCP_WORK &w = sdlcp(pt)->work;
  std::memcpy(b + kSpecific, w.port_data, VGA_SDLCP_PORT_DATA_LEN);
  std::memcpy(b + kLinkSpecific, w.link_data, VGA_SDLCP_LINK_DATA_LEN);
}

// ---------------------------------------------------------------- after the port's define
// After an Apply that changed the port: its specific data as stored.
void refresh(VGA_PTDLG_DESC *pt, VGA_PORT *port) {
  VGA_SDLCP_DESC *desc = sdlcp(pt);
  if (!pt->def.new_flag && port != nullptr && port->vcb_size >= VGA_PORT_FIXED_SIZE + VGA_SDLCP_SPECIFIC_DATA_LEN)
    std::memcpy(desc->specific_data, port->vcb + VGA_PORT_FIXED_SIZE, VGA_SDLCP_SPECIFIC_DATA_LEN);
}

void clear_add_slots(VGA_PTDLG_DESC *, VGA_NODE *node, VGA_DIALOG_DESC *dialog) {
  vga_kit_clear_slot(&node->gui_data.sdlc_port_dialog, dialog);
}

void ok_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_SDLCP, 0, vga_issue_def_sdlc_port); }
void apply_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_SDLCP, 1, vga_issue_def_sdlc_port); }

}  // namespace

// ---------------------------------------------------------------- callbacks
void vga_sdlcp_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }
void vga_sdlcp_apply(Widget w, XtPointer client_data, XtPointer call_data) { apply_cb(w, client_data, call_data); }

void vga_sdlcp_duplex_cb(Widget w, XtPointer, XtPointer) {
  VGA_SDLCP_DESC *desc = vga_widget_dialog<VGA_SDLCP_DESC>(w, VGA_UID_SDLCP);
  if (desc == nullptr) return;
  choose(desc->duplex_menu, w);
  const bool full = w == desc->duplex_full;
  unsigned char *port_data = desc->specific_data;
  port_data[kLineFlags] = static_cast<unsigned char>(full ? (port_data[kLineFlags] | kRts)
                                                          : (port_data[kLineFlags] & ~kRts));
  VU16<kFullDuplex1>::set(port_data, full ? 1 : 0);
  VU16<kFullDuplex2>::set(port_data, full ? 1 : 0);
}

void vga_sdlcp_adv_cb(Widget w, XtPointer, XtPointer) {
  VGA_SDLCP_DESC *desc = vga_widget_dialog<VGA_SDLCP_DESC>(w, VGA_UID_SDLCP);
  if (desc == nullptr) return;
  // Constant RTS for a leased or switched incoming line; the DSPU
  // templates for a switched incoming one only.
  const int line = line_chosen(desc);
  if (line == VGA_SDLC_SWITCHED_IN) {
    vga_display_sdlc_port_advanced_dialog(&desc->pt.def, 1, 1);
  } else {
    vga_display_sdlc_port_advanced_dialog(&desc->pt.def, line == VGA_SDLC_LEASED ? 1 : 0, 0);
  }
}

void vga_sdlcp_type_role_cb(Widget w, XtPointer, XtPointer) {
  VGA_SDLCP_DESC *desc = vga_widget_dialog<VGA_SDLCP_DESC>(w, VGA_UID_SDLCP);
  if (desc == nullptr || desc->pt.def.active_at_open) return;
  // The chosen entry is the menu's choice from now on.
  if (XtParent(w) == desc->type_menu_pulldown) choose(desc->type_menu, w);
  if (XtParent(w) == desc->role_menu_pulldown) choose(desc->role_menu, w);
  show_line(desc, line_chosen(desc));
  follow_role(desc);
}

void vga_sdlcp_physical_link_cb(Widget w, XtPointer, XtPointer) {
  VGA_SDLCP_DESC *desc = vga_widget_dialog<VGA_SDLCP_DESC>(w, VGA_UID_SDLCP);
  if (desc == nullptr || desc->pt.def.active_at_open) return;
  choose(desc->pl_menu, w);
  const int line = line_chosen(desc);
  if (has_dial()) {
    vga_portk_manage_row(desc->dial_label, desc->dial_string, line == VGA_SDLC_SWITCHED_IN);
    vga_portk_manage_row(desc->dial_message, nullptr, line == VGA_SDLC_SWITCHED_OUT);
  }
  if (offers_pl(card_of(desc)))
    vga_portk_manage(XtParent(desc->dtr_menu), line == VGA_SDLC_SWITCHED_IN && w != desc->pl_menu_x21);
}

unsigned char *vga_sdlcp_specific_data(VGA_DEF_DESC *port_dialog) {
  VGA_SDLCP_DESC *desc = port_dialog && port_dialog->common.dialog_id == VGA_UID_SDLCP ? sdlcp(port_dialog) : nullptr;
  return desc ? desc->specific_data : nullptr;
}
unsigned char *vga_sdlcp_def_data(VGA_DEF_DESC *port_dialog) {
  VGA_SDLCP_DESC *desc = port_dialog && port_dialog->common.dialog_id == VGA_UID_SDLCP ? sdlcp(port_dialog) : nullptr;
  return desc ? desc->pt.def_data : nullptr;
}
VGA_DIALOG_DESC **vga_sdlcp_advanced_slot(VGA_DEF_DESC *port_dialog) {
  VGA_SDLCP_DESC *desc = port_dialog && port_dialog->common.dialog_id == VGA_UID_SDLCP ? sdlcp(port_dialog) : nullptr;
  return desc ? &desc->advanced_dlg : nullptr;
}
int vga_sdlcp_line(VGA_DEF_DESC *port_dialog) {
  VGA_SDLCP_DESC *desc = port_dialog && port_dialog->common.dialog_id == VGA_UID_SDLCP ? sdlcp(port_dialog) : nullptr;
  return desc ? line_chosen(desc) : -1;
}

namespace {
const VGA_CALLBACK_ROW gvga_sdlcp_callbacks[] = {VGA_CB(vga_sdlcp_ok),           VGA_CB(vga_sdlcp_apply),
                                                 VGA_CB(vga_sdlcp_duplex_cb),    VGA_CB(vga_sdlcp_adv_cb),
                                                 VGA_CB(vga_sdlcp_type_role_cb), VGA_CB(vga_sdlcp_physical_link_cb)};

// The SDLC family on the port road: its fields read once before the checks,
// its DSPU template defined after the port, no connection network; the add
// slot is cleared only when the dialog adds a port.
const VGA_PORTK_FAMILY kFamily = {
    VGA_UID_SDLCP, vga_define_sdlc_port_cb, vga_sdlcp_advanced_slot, vga_sadvp_validate_fields,  read_fields,
    prepare,       fill_block,              refresh,                 VGA_PORTK_TEMPLATE_DEFINED, nullptr,
    nullptr,       clear_add_slots,         0,                       nullptr,
};
}  // namespace

// ---------------------------------------------------------------- the tables
VGA_SDLC_LINE_BYTES vga_sdlcp_line_bytes(int line, int role) {
  VGA_SDLC_LINE_BYTES b{};
  const bool multi = role == VGA_SDLC_PRIMARY_MULTI || role == VGA_SDLC_SECONDARY_MULTI_PU;
  b.link_role = role == VGA_SDLC_NEGOTIABLE                          ? 0
                : role == VGA_SDLC_PRIMARY || role == VGA_SDLC_PRIMARY_MULTI ? 1
                                                                             : 2;
  switch (line) {
    case VGA_SDLC_SWITCHED_IN:
      b.port_type = 2, b.total_limit = 1, b.inbound_limit = 1, b.outbound_limit = 0, b.line_code = 2;
      break;
    case VGA_SDLC_SWITCHED_OUT:
      b.port_type = 2, b.total_limit = 1, b.inbound_limit = 0, b.outbound_limit = 1, b.line_code = 1;
      break;
    default:
      b.port_type = 1, b.inbound_limit = 0, b.line_code = 0;
      b.total_limit = b.outbound_limit = multi ? 254 : 1;
      break;
  }
  return b;
}

int vga_sdlcp_line_of(const unsigned char *d) {
  if (d[data_at(kPortType)] != 2) return VGA_SDLC_LEASED;
  return VU16<data_at(kInbound)>::get(d) != 0 ? VGA_SDLC_SWITCHED_IN : VGA_SDLC_SWITCHED_OUT;
}

int vga_sdlcp_role_of(const unsigned char *d) {
  const bool multi = vga_sdlcp_line_of(d) == VGA_SDLC_LEASED && VU16<data_at(kTotal)>::get(d) >= 2;
  switch (d[data_at(kLinkRole)]) {
    case 0: return VGA_SDLC_NEGOTIABLE;
    case 1: return multi ? VGA_SDLC_PRIMARY_MULTI : VGA_SDLC_PRIMARY;
    default: return multi ? VGA_SDLC_SECONDARY_MULTI_PU : VGA_SDLC_SECONDARY;
  }
}

NB_USHORT vga_sdlcp_poll_address(const char *text, NB_USHORT primary, NB_UCHAR *value) {
  if (text == nullptr || std::strlen(text) != 2 || !vga_kit_hex_digits(text)) return 0;
  const unsigned long v = std::strtoul(text, nullptr, 16);
  if (v == 0 || (v == 0xFF && !primary)) return 0;
  *value = static_cast<NB_UCHAR>(v);
  return 1;
}

void vga_sdlcp_new_port_defaults(NB_USHORT impl, NB_ULONG card_type, unsigned char *d, unsigned char *specific) {
  std::memset(d, 0, VGA_PORT_DEF_DATA_LEN);
  std::memset(specific, 0, VGA_SDLCP_SPECIFIC_DATA_LEN);
  d[data_at(52)] = 1;                          // initially active
  d[data_at(kPortType)] = 1;                   // leased
  VU16<data_at(88)>::set(d, 265);              // maximum BTU size
  VU16<data_at(kTotal)>::set(d, 1);            // activation limits
  VU16<data_at(kOutbound)>::set(d, 1);
  d[data_at(kLinkRole)] = 2;                   // secondary
  VU16<data_at(124)>::set(d, 30);
  VU16<data_at(126)>::set(d, 10);
  VU16<data_at(128)>::set(d, 10);
  d[data_at(131)] = 7;                         // I-frame window size
  VU16<data_at(132)>::set(d, 7);
  VU16<data_at(134)>::set(d, 265);             // maximum BTU size of implicit link stations
  VU16<data_at(138)>::set(d, 1);               // the port address: one byte, 0 shown as C1
  d[data_at(692)] = 1;
  d[data_at(695)] = 1;                         // implicit HPR link-level error recovery
  d[data_at(697)] = 0x46;                      // default TG characteristics
  d[data_at(706)] = 1;                         // security
  d[data_at(707)] = 0x71;                      // propagation delay
  d[data_at(709)] = d[data_at(710)] = d[data_at(711)] = 0x80;
  VU16<data_at(714)>::set(d, VGA_SDLCP_PORT_DATA_LEN);
  VU16<data_at(716)>::set(d, VGA_SDLCP_LINK_DATA_LEN);
  unsigned char *p = specific;
  VU16<0>::set(p, impl);
  VU32<kIdleUnit>::set(p, 1000);
  VU16<kIdle>::set(p, 60);
  VU32<44>::set(p, 1000);
  VU16<48>::set(p, 60);
  p[50] = 1;
  VU32<52>::set(p, 1000);
  VU16<56>::set(p, 5);
  VU32<kConnUnit>::set(p, 1000);
  VU16<kConn>::set(p, 60);
  VU16<76>::set(p, 256);
  VU16<78>::set(p, 10);
  VU16<kPhysicalLink>::set(p, impl == 10 && card_type != 34 ? 32 : 0);
  VU16<82>::set(p, 364);
  p[kLineFlags] = kNrzi;
  VU16<96>::set(p, 8);
  VU16<98>::set(p, 1);
  p[437] = 1;
  VU16<438>::set(p, 300);
  unsigned char *l = specific + VGA_SDLCP_PORT_DATA_LEN;
  VU16<0>::set(l, impl);
  VU32<40>::set(l, 3000);   // contact timer
  VU16<44>::set(l, 10);     // contact retry limit
  VU32<48>::set(l, 10000);
  VU16<52>::set(l, 0xFFFF);
  VU32<56>::set(l, 10000);
  VU16<60>::set(l, 2);
  VU32<64>::set(l, 100);    // NVE timer
  VU16<kLinkMultipoint>::set(l, 0xFFFF);
  VU32<72>::set(l, 500);
  VU16<76>::set(l, 0xFFFF);
  VU32<80>::set(l, 2000);   // response timer
  VU16<84>::set(l, 10);     // response retry limit
  VU32<88>::set(l, 2000);
  VU16<92>::set(l, 10);
  l[101] = 0xBF;
  VU16<102>::set(l, 1);
  VU16<104>::set(l, 364);
  VU16<120>::set(l, 8);
  VU16<122>::set(l, 1);
  l[461] = 1;
  VU16<462>::set(l, 300);
}

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_sdlc_port_dialog(VGA_NODE *node, VGA_PORT *port, NB_USHORT copy, NB_ULONG card_index) {
  if (node == nullptr) return 0;
  NB_ULONG card_row = card_index;
  const V0_CARD_TYPE *card = vga_portk_card(port, copy, card_index, 1, &card_row);
  if (card == nullptr) return 0;
  const bool modify = port != nullptr && !copy;
  // 1, 2. Raise the dialog its slot holds, or open one.
  NB_USHORT found = 0;
  VGA_PTDLG_DESC *pt =
      vga_portk_open(VGA_UID_SDLCP, node, port, copy, &node->gui_data.sdlc_port_dialog, card_row, &found);
  if (pt == nullptr) return found;
  VGA_SDLCP_DESC *desc = sdlcp(pt);
  if (desc == nullptr) return 0;
  VGA_PORT_DESC &hdr = pt->pt_hdr;
  std::memset(&desc->sdlc, 0, sizeof desc->sdlc);
  const NB_USHORT node_hpr = VGA_NODE_DATA::hpr_support::get(node->node_data) != 0 ? 1 : 0;
  // 3. The private copy: the port's definition, or the defaults.
  if (port != nullptr) {
    std::memcpy(pt->def_data, P::def_data::ptr(port->vcb), VGA_PORT_DEF_DATA_LEN);
    std::memset(desc->specific_data, 0, sizeof desc->specific_data);
    if (port->vcb_size > VGA_PORT_FIXED_SIZE) {
      const std::size_t n = port->vcb_size - VGA_PORT_FIXED_SIZE;
      std::memcpy(desc->specific_data, port->vcb + VGA_PORT_FIXED_SIZE, n < sizeof desc->specific_data ? n : sizeof desc->specific_data);
    }
    VU16<data_at(714)>::set(pt->def_data, VGA_SDLCP_PORT_DATA_LEN);
    VU16<data_at(716)>::set(pt->def_data, VGA_SDLCP_LINK_DATA_LEN);
  } else {
    vga_sdlcp_new_port_defaults(card->impl_type, card->card_type, pt->def_data, desc->specific_data);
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
  // 6. The title.
  vga_portk_title(pt, node, port, modify, VMSG(1152), VMSG(1156));
  // 7. The DSPU template copy.
  VGA_DSPU_TEMPLATE *stored = port != nullptr && vga_ptdlg_node_has_templates(node) ? port->template_ : nullptr;
  vga_ptdlg_build_dspu_template(&pt->dspu_template, stored, copy, 0);
  pt->templates_changed = stored != nullptr && copy ? 1 : 0;
  // 8. Every choice offered.
  enable_menus(desc, 1);
  // 9. The physical link and DTR rows of the one card row that has them.
  const bool pl = offers_pl(card);
  vga_portk_manage(XtParent(desc->pl_menu), pl);
  vga_portk_manage(XtParent(desc->dtr_menu), false);
  if (pl) {
    const NB_USHORT v = VU16<kPhysicalLink>::get(desc->specific_data);
    choose(desc->pl_menu, v == 1   ? desc->pl_menu_v25
                          : v == 2 ? desc->pl_menu_smart
                          : v == 4 ? desc->pl_menu_x21
                          : v == 8 ? desc->pl_menu_v35
                          : v == 16 ? desc->pl_menu_422a
                                    : desc->pl_menu_rs232d);
    choose(desc->dtr_menu, desc->specific_data[kDtr] ? desc->dtr_wait_ri : desc->dtr_without_ri);
  }
  // 10. The poll address.
  char poll[8];
  const NB_UCHAR address = pt->def_data[data_at(kAddress)];
  nb_sprintf(poll, sizeof poll, "%2.2X", address == 0 ? 0xC1 : address);
  vga_portk_set_text(desc->poll_address, poll);
  // 11, 12. Line type and role.
  const int line = vga_sdlcp_line_of(pt->def_data);
  choose(desc->type_menu, line_button(desc, line));
  choose(desc->role_menu, role_button(desc, vga_sdlcp_role_of(pt->def_data)));
  vga_portk_manage(desc->role_sec_multi_pu, true);
  show_line(desc, line);
  // 13. The dial string.
  if (!has_dial()) {
    vga_portk_manage_row(desc->dial_label, desc->dial_string, false);
    vga_portk_set_text(desc->dial_string, "");
    vga_portk_manage_row(desc->dial_message, nullptr, false);
    vga_portk_manage(desc->line_message_no_duplex, false);
    vga_portk_manage_row(desc->line_message_duplex, nullptr, false);
  } else if (line == VGA_SDLC_SWITCHED_IN) {
    char text[401];
    NB_USHORT length = sizeof text - 1;
    const NB_USHORT stored_length = VU16<kDialLength>::get(desc->specific_data);
    v0_dialstring_binary_to_text(text, &length, desc->specific_data + kDial,
                                 static_cast<NB_USHORT>(stored_length > 80 ? 80 : stored_length),
                                 desc->specific_data[kDialHex] != 0);
    V0_ASSERT(length <= 400);
    text[length <= 400 ? length : 400] = '\0';
    vga_portk_set_text(desc->dial_string, text);
  } else {
    vga_portk_set_text(desc->dial_string, "");
  }
  // 14. Encoding and duplex.
  const NB_UCHAR flags = desc->specific_data[kLineFlags];
  choose(desc->encoding_menu, flags & kNrzi ? desc->encoding_nrzi : desc->encoding_nrz);
  choose(desc->duplex_menu, flags & kFull ? desc->duplex_full : desc->duplex_half);
  // 15. Activation and HPR.
  XmToggleButtonSetState(hdr.init_active, pt->def_data[data_at(52)] == 1 ? True : False, False);
  vga_portk_manage(hdr.implicit_hpr_support, node_hpr != 0);
  XmToggleButtonSetState(hdr.implicit_hpr_support, node_hpr && pt->def_data[data_at(694)] ? True : False, True);
  vga_portk_manage(hdr.implicit_hpr_link_lvl_error, false);
  // 16. The port number only for cards of more than one port.
  if (card->max_ports < 2) vga_portk_set_text(hdr.port_number, "0");
  vga_portk_manage_row(hdr.port_number_label, hdr.port_row_col, card->max_ports >= 2);
  // 17. The description.
  vga_portk_show_description(pt);
  // 18. An active port keeps what names it and its line.
  Widget locked[] = {hdr.port_name, hdr.adapter_number, hdr.port_number, desc->poll_address, desc->dial_string};
  const bool active = modify && vga_ptdlg_port_state(port) != 0;
  vga_kit_lock_fields(locked, sizeof locked / sizeof locked[0], active ? 1 : 0);
  if (active) enable_menus(desc, 0);
  // 19.
  vga_portk_show(pt, active, vga_sdlcp_ok, node_hpr ? VMSG(412) : VMSG(409));
  return 1;
}

NB_USHORT vga_get_widgets_sdlc_port(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_SDLC_PORT_DIALOG);
  VGA_SDLCP_DESC *desc = vga_dialog_cast<VGA_SDLCP_DESC>(dialog, VGA_UID_SDLCP);
  if (desc == nullptr) return 0;
  if (!vga_ptdlg_build_desc(&desc->pt.pt_hdr, &desc->pt, "sdlcp")) return 0;
  for (const char *name : kMenuButtons) vga_put_widget_context(dialog, name);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  desc->advanced_dlg = nullptr;
  return 1;
}

NB_USHORT vga_sdlcp_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  return vga_portk_close(kFamily, dialog, forced);
}

NB_USHORT vga_issue_def_sdlc_port(VGA_DEF_DESC *def, NB_USHORT ask_flags) {
  return vga_portk_issue(kFamily, def, ask_flags);
}

void vga_define_sdlc_port_cb(VGA_WORK *work) { vga_portk_answer(kFamily, work); }

void vga_install_sdlc_port_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_SDLCP_DESC>(VGA_UID_SDLCP, vga_get_widgets_sdlc_port,
                                                        vga_sdlcp_close_proc, gvga_sdlcp_callbacks));
  vga_set_open_proc(VGA_NODEW_OPEN_SDLC_PORT, vga_portk_open_request<vga_display_sdlc_port_dialog>);
}
