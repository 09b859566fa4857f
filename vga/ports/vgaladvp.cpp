// The LAN port advanced dialog (vgaladvp.h).
#include "vga/ports/vgaladvp.h"

#include <Xm/RowColumn.h>
#include <Xm/TextF.h>

#include <cstring>

#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/ports/vgallc2p.h"
#include "vga/ports/vgaptcb.h"
#include "vga/ports/vgaptadv.h"
#include "vga/ports/vgaportk.h"
#include "vga/ports/vgaptdlg.h"
#include "vga/store/vgads.h"

// Edits the advanced settings of a LAN port on copies of its port dialog's data and supplies the
// LLC2 table and 16-bit accessors that the link station advanced dialog uses too. The card's
// implementation type is found at opening and steers everything after it: the LLC2 group, which
// rows are shown, where the link data starts and which LAN types can be chosen. OK checks each
// field into local copies, so a refusal at any step leaves the port dialog unchanged. Only after
// the last check do the LAN type, both data blocks and the template list go into the port dialog,
// ahead of the close.
void vga_ladvp_ok(Widget w, XtPointer client_data, XtPointer call_data);

namespace {
// DEFINE_PORT offsets of the define data (its byte n is the block's n + 20).
constexpr std::size_t data_at(std::size_t block_offset) { return block_offset - VGA_PORT_DEF_OFFSET; }
// These are offsets in the whole DEFINE_PORT block, so an access to def_data must go through
// data_at: 88 becomes byte 88 - 20 = 68. Used directly they would hit a field 20 bytes further on.
constexpr std::size_t kImplicitLink = 81, kMaxBtu = 88, kActLimit = 90, kWindow = 131, kImplicitBtu = 134;
// Port-specific data: the window increment threshold (types 5, 6, 7).
constexpr std::size_t kWindowInc = 60;

// Row n must describe group n + 1, because vga_llc2_values picks the row by position. Offsets
// count from the start of the link data, and 0 marks a value the group does not have. In the last
// row the timers are entered as 500 to 127500 and stored in steps of 500, as 1 to 255.
const VGA_LLC2_VALUES kGroups[] = {
    {1, {42, 46}, {48, 0}, 0, 50, 1, VMSG(330), 1, 65535, 0, 65535, 1, 65535},
    {2, {44, 48}, {50, 52}, 54, 62, 1, VMSG(325), 1, 65535, 0, 65535, 0, 65535},
    {3, {46, 0}, {48, 0}, 52, 50, 500, VMSG(325), 500, 255 * 500, 1, 255, 1, 255},
};

struct VGA_LADVP_DESC {
  VGA_PTADV_DESC adv;  // the framework's part: header, template copy, list widgets
  unsigned char def_data[VGA_PORT_DEF_DATA_LEN];
  // Two parts in one buffer: the port-specific data first, then the implicit link data. The border
  // between them depends on impl_type.
  unsigned char specific_data[VGA_LLC2P_SPECIFIC_DATA_LEN];
  Widget btu_size, act_limit, implicit_link_label, implicit_link_up, implicit_link_down, implicit_link_menu,
      lan_type_label, lan_type_menu, lan_type_dix, lan_type_802, lan_type_auto, lan_type_standard, window_size_rc,
      window_size_label, window_size, window_inc_rc, window_inc_label, window_inc_threshold, retry_limit, t1_timer,
      t1_sec_label, t2_timer, t2_timer_label, t2_sec_label, t2_timer_rc, t1_count;
  // Stays 0 when the card has no row. It must be set before link_of or any of the filling
  // functions is used.
  NB_USHORT impl_type;  // of the port dialog's card row
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_LADVP_DESC, btu_size, "BTU"),
    VGA_BIND(VGA_LADVP_DESC, act_limit, "ActLim"),
    VGA_BIND(VGA_LADVP_DESC, implicit_link_label, "ImplicitLinkLabel"),
    VGA_BIND(VGA_LADVP_DESC, implicit_link_up, "ImplicitLinkUplink"),
    VGA_BIND(VGA_LADVP_DESC, implicit_link_down, "ImplicitLinkDownlink"),
    VGA_BIND(VGA_LADVP_DESC, implicit_link_menu, "ImplicitLinkMenu"),
    VGA_BIND(VGA_LADVP_DESC, lan_type_label, "EthernetTypeLabel"),
    VGA_BIND(VGA_LADVP_DESC, lan_type_menu, "EthernetTypeMenu"),
    VGA_BIND(VGA_LADVP_DESC, lan_type_dix, "EthernetTypeDIX"),
    VGA_BIND(VGA_LADVP_DESC, lan_type_802, "EthernetType8023"),
    VGA_BIND(VGA_LADVP_DESC, lan_type_auto, "EthernetTypeDetect"),
    VGA_BIND(VGA_LADVP_DESC, lan_type_standard, "EthernetTypeStandard"),
    VGA_BIND(VGA_LADVP_DESC, window_size_rc, "LSWindowSizeRowColumn"),
    VGA_BIND(VGA_LADVP_DESC, window_size_label, "LSWindowSizeLabel"),
    VGA_BIND(VGA_LADVP_DESC, window_size, "LSWindowSize"),
    VGA_BIND(VGA_LADVP_DESC, window_inc_rc, "LSWindowIncRowColumn"),
    VGA_BIND(VGA_LADVP_DESC, window_inc_label, "LSWindowIncLabel"),
    VGA_BIND(VGA_LADVP_DESC, window_inc_threshold, "LSWindowInc"),
    VGA_BIND(VGA_LADVP_DESC, retry_limit, "XIDRetry"),
    VGA_BIND(VGA_LADVP_DESC, t1_timer, "T1Timer"),
    VGA_BIND(VGA_LADVP_DESC, t1_sec_label, "T1TimerLabel1"),
    VGA_BIND(VGA_LADVP_DESC, t2_timer, "T2Timer"),
    VGA_BIND(VGA_LADVP_DESC, t2_timer_label, "T2TimerLabel"),
    VGA_BIND(VGA_LADVP_DESC, t2_sec_label, "T2TimerLabel2"),
    VGA_BIND(VGA_LADVP_DESC, t2_timer_rc, "T2TimerRowColumn"),
    VGA_BIND(VGA_LADVP_DESC, t1_count, "T1Count"),
};

VGA_LADVP_DESC *ladvp(VGA_DIALOG_DESC *dialog) { return vga_dialog_cast<VGA_LADVP_DESC>(dialog, VGA_UID_LADVP); }

std::size_t port_length(const VGA_LADVP_DESC *desc) { return vga_llc2p_port_data_length(desc->impl_type); }
// The link data has no fixed place; it starts where the port-specific data of this implementation
// type ends. A wrong impl_type would make every LLC2 read and write land in the wrong bytes.
unsigned char *link_of(VGA_LADVP_DESC *desc) { return desc->specific_data + port_length(desc); }

// The port dialog, its LAN part and the rows of its card.
VGA_PTDLG_DESC *port_dialog(VGA_LADVP_DESC *desc) { return vga_ptadv_port_dialog(&desc->adv); }

void ok_cb(Widget w, XtPointer, XtPointer) {
  VGA_LADVP_DESC *desc = ladvp(vga_widget_desc(w));
  if (desc != nullptr) vga_ladvp_validate_fields(&desc->adv.def.common);
}

// ---------------------------------------------------------------- filling
void fill_llc2(VGA_LADVP_DESC *desc) {
  const VGA_LLC2_VALUES *v = vga_llc2_values(desc->impl_type);
  // The optional rows are set before the null test, so with an unknown type they are all hidden
  // instead of being left as built. Group 1 has no window size, and only group 2 has a window
  // increment.
  vga_portk_manage(desc->window_size_rc, v != nullptr && v->group != 1);
  vga_portk_manage(desc->window_inc_rc, v != nullptr && v->group == 2);
  vga_portk_manage(desc->t2_timer_rc, v != nullptr && v->t2 != 0);
  vga_portk_manage(desc->t2_timer_label, v != nullptr && v->t2 != 0);
  if (v == nullptr) {
    V0_ASSERT(FALSE);
    return;
  }
  const unsigned char *link = link_of(desc);
  vga_kit_label(desc->t1_sec_label, v->unit_message, "");
  if (v->t2) vga_kit_label(desc->t2_sec_label, v->unit_message, "");
  vga_ptadv_set_number(desc->retry_limit, vga_llc2_get(link, v->xid_retry[0]));
  NB_ULONG t1 = vga_llc2_get(link, v->t1[0]);
  // Two stored T1 values can differ but there is one field, so the larger is shown. It is
  // multiplied by the unit for display: 4 with unit 500 shows 2000.
  if (v->t1[1] && vga_llc2_get(link, v->t1[1]) > t1) t1 = vga_llc2_get(link, v->t1[1]);
  vga_ptadv_set_number(desc->t1_timer, t1 * v->unit);
  if (v->t2) vga_ptadv_set_number(desc->t2_timer, vga_llc2_get(link, v->t2) * v->unit);
  vga_ptadv_set_number(desc->t1_count, vga_llc2_get(link, v->t1_count));
  // The window size is a single byte of the define data, while the increment threshold is a
  // two-byte value in the port-specific part, not in the link data.
  if (v->group != 1) vga_ptadv_set_number(desc->window_size, desc->def_data[data_at(kWindow)]);
  if (v->group == 2) vga_ptadv_set_number(desc->window_inc_threshold, vga_llc2_get(desc->specific_data, kWindowInc));
}

void fill_lan_type(VGA_LADVP_DESC *desc, NB_USHORT lan_type) {
  // Only implementation types 6 and 11 offer a LAN type. The 802.3 button serves both, so it is
  // not switched here, while the other buttons belong to one type each.
  const bool six = desc->impl_type == 6, eleven = desc->impl_type == 11;
  vga_portk_manage(desc->lan_type_label, six || eleven);
  vga_portk_manage(desc->lan_type_menu, six || eleven);
  if (desc->lan_type_label) vga_portk_manage(XtParent(desc->lan_type_label), six || eleven);  // its row takes no room
  vga_portk_manage(desc->lan_type_dix, six);
  vga_portk_manage(desc->lan_type_auto, six);
  vga_portk_manage(desc->lan_type_standard, eleven);
  if (six) {
    // A value outside the list asserts and leaves the menu on its earlier choice. The same 802.3
    // button stands for a different constant under type 11, so the two switches cannot be merged.
    switch (lan_type) {
      case VGA_LAN_TYPE_DIX: vga_ptadv_show_choice(desc->lan_type_menu, desc->lan_type_dix); break;
      case VGA_LAN_TYPE_8023: vga_ptadv_show_choice(desc->lan_type_menu, desc->lan_type_802); break;
      case VGA_LAN_TYPE_DETECT: vga_ptadv_show_choice(desc->lan_type_menu, desc->lan_type_auto); break;
      default: V0_ASSERT(FALSE); break;
    }
  } else if (eleven) {
    switch (lan_type) {
      case VGA_LAN_TYPE_11_STANDARD: vga_ptadv_show_choice(desc->lan_type_menu, desc->lan_type_standard); break;
      case VGA_LAN_TYPE_11_8023: vga_ptadv_show_choice(desc->lan_type_menu, desc->lan_type_802); break;
      default: V0_ASSERT(FALSE); break;
    }
  }
}

}  // namespace

// ================================================================ the LLC2 values
const VGA_LLC2_VALUES *vga_llc2_values(NB_USHORT impl_type) {
  // The range test guards the table index: group 2 gives kGroups[1], and anything outside 1 to 3
  // gives null, which callers must test for. The result points into the constant table, so nobody
  // frees it.
  const int group = vga_llc2p_group(impl_type);
  return group >= 1 && group <= 3 ? &kGroups[group - 1] : nullptr;
}

// The low byte comes first whatever the byte order of the machine: bytes 0x2C 0x01 give 300. There
// is no bounds check, so the caller must make sure that at + 1 lies within the buffer.
NB_ULONG vga_llc2_get(const unsigned char *link, std::size_t at) {
  return static_cast<NB_ULONG>(link[at]) | static_cast<NB_ULONG>(link[at + 1]) << 8;
}
void vga_llc2_set(unsigned char *link, std::size_t at, NB_ULONG value) {
  // Only the low 16 bits are kept. Timers must therefore be divided by their unit first: 127500
  // would not fit, but 127500 / 500 = 255 does.
  link[at] = static_cast<unsigned char>(value & 0xFF);
  link[at + 1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

// ================================================================ the dialog
void vga_display_llc2_port_advanced_dialog(VGA_DEF_DESC *port_def) {
  VGA_DIALOG_DESC **slot = vga_llc2p_advanced_slot(port_def);
  const unsigned char *specific = vga_llc2p_specific_data(port_def);
  if (slot == nullptr || specific == nullptr) return;
  // The cast holds only as long as the VGA_DEF_DESC is the first member of the port dialog's
  // descriptor.
  VGA_PTDLG_DESC *pt = reinterpret_cast<VGA_PTDLG_DESC *>(port_def);
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_LADVP, &port_def->common, port_def, 0, slot, port_def->node_corr, &found);
  if (def == nullptr) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  // An open dialog keeps its entries and its working copies; the filling below is for a new one
  // only.
  if (found) return;
  VGA_LADVP_DESC *desc = ladvp(&def->common);
  if (desc == nullptr) return;
  const V0_CARD_TYPE *card = vga_ptdlg_card(pt->pt_hdr.card_index);
  // This has to come before fill_lan_type and fill_llc2, which both choose their rows by it.
  desc->impl_type = card ? card->impl_type : 0;
  // 1. The title.
  VGA_PORT *port = vga_ptdlg_port(pt);
  if (port_def->new_flag || port == nullptr) {
    const NB_USHORT new_title = VMSG(335);
    vga_kit_title(&def->common, new_title, "");
  } else {
    const NB_USHORT title = VMSG(354);
    vga_kit_title(&def->common, title, "cs", 8, port->name);
  }
  // 2. The copies of the port dialog's data.
  std::memcpy(desc->def_data, pt->def_data, sizeof desc->def_data);
  std::memcpy(desc->specific_data, specific, sizeof desc->specific_data);
  // 3. The DSPU template list.
  vga_ptadv_fill_list(&desc->adv);
  // 4. BTU and activation limit.
  const NB_ULONG btu = VU16<data_at(kMaxBtu)>::get(desc->def_data),
                 implicit = VU16<data_at(kImplicitBtu)>::get(desc->def_data);
  // One field stands for two stored sizes and shows the smaller: 4105 and 1493 show 1493. OK then
  // stores the entered size in both, so they are equal from then on.
  vga_ptadv_set_number(desc->btu_size, btu < implicit ? btu : implicit);
  vga_ptadv_set_number(desc->act_limit, VU16<data_at(kActLimit)>::get(desc->def_data));
  // 5. The implicit link type of a branch network node.
  vga_ptadv_show_implicit_link(pt, desc->implicit_link_label, desc->implicit_link_menu, desc->implicit_link_up,
                               desc->implicit_link_down, desc->def_data[data_at(kImplicitLink)], 1);
  // 6, 7. The LAN type and the LLC2 values.
  fill_lan_type(desc, pt->pt_hdr.lan_type);
  fill_llc2(desc);
  // 8, 9. Read-only with its port dialog; the focus to the BTU field.
  if (port_def->active_at_open) {
    // The read-only form follows the port's state when its port dialog was opened, not its state
    // now. Validation tests the same flag, so the two agree.
    vga_dialog_disallow_edit(&def->common, nullptr, vga_ladvp_ok);
    vga_display_dialog(&def->common);
  } else {
    vga_kit_show(def, vga_ladvp_ok, desc->btu_size);
  }
}

NB_USHORT vga_ladvp_validate_fields(VGA_DIALOG_DESC *dialog) {
  VGA_LADVP_DESC *desc = ladvp(dialog);
  VGA_PTDLG_DESC *pt = desc ? port_dialog(desc) : nullptr;
  if (desc == nullptr || pt == nullptr) return 1;
  // 1. A read-only port dialog takes nothing.
  if (pt->def.active_at_open) {
    vga_close_children(dialog, 1, 0);
    return 1;
  }
  unsigned char def_data[VGA_PORT_DEF_DATA_LEN];
  unsigned char specific[VGA_LLC2P_SPECIFIC_DATA_LEN];
  // The work starts from the copies taken at opening, not from the port dialog's present data.
  // Bytes without a field here therefore go back as they were when this dialog opened.
  std::memcpy(def_data, desc->def_data, sizeof def_data);
  std::memcpy(specific, desc->specific_data, sizeof specific);
  unsigned char *link = specific + port_length(desc);
  const V0_CARD_TYPE *card = vga_ptdlg_card(pt->pt_hdr.card_index);
  const NB_UCHAR protocol = card ? card->protocol : 0;
  // 2. The maximum BTU size, into both BTU fields.
  const NB_ULONG btu_max = protocol == VGA_DLC_TR ? 17745 : protocol == VGA_DLC_ETHER ? 7689 : 65535;
  // One variable serves several fields in turn, so each result must be stored before the next
  // check overwrites it.
  NB_ULONG value = 0;
  // The upper limit is 17745 for token ring, 7689 for Ethernet and otherwise 65535, the most that
  // the 16-bit fields can hold.
  if (!vga_ptadv_field(&desc->adv.def.common, desc->btu_size, 265, btu_max, VMSG(346), VMSG(337), "badbtusize", &value)) return 0;
  VU16<data_at(kImplicitBtu)>::set(def_data, static_cast<NB_USHORT>(value));
  VU16<data_at(kMaxBtu)>::set(def_data, static_cast<NB_USHORT>(value));
  // 3. The activation limit.
  if (!vga_ptadv_field(&desc->adv.def.common, desc->act_limit, 1, 65535, VMSG(345), VMSG(336), "ladvp", &value)) return 0;
  VU16<data_at(kActLimit)>::set(def_data, static_cast<NB_USHORT>(value));
  // 4. The implicit link type of a branch network node.
  vga_ptadv_read_implicit_link(pt, desc->implicit_link_menu, desc->implicit_link_up, desc->implicit_link_down,
                               &def_data[data_at(kImplicitLink)], 0);
  // 5, 6. The LLC2 values, timers divided by their unit.
  const VGA_LLC2_VALUES *v = vga_llc2_values(desc->impl_type);
  if (v == nullptr) {
    V0_ASSERT(FALSE);
    return 0;
  }
  NB_ULONG xid = 0, t1 = 0, t2 = 0, count = 0;
  // The counts are checked against the port's own limits in the table; the link station dialog
  // uses the ls_count pair for the same values, so the two ranges may differ.
  if (!vga_ptadv_field(&desc->adv.def.common, desc->retry_limit, v->port_count_min, v->port_count_max, VMSG(347), VMSG(339), "ladvp", &xid))
    return 0;
  if (!vga_ptadv_field(&desc->adv.def.common, desc->t1_timer, v->timer_min, v->timer_max, VMSG(349), VMSG(341), "ladvp", &t1)) return 0;
  if (v->t2 && !vga_ptadv_field(&desc->adv.def.common, desc->t2_timer, v->timer_min, v->timer_max, VMSG(350), VMSG(342), "ladvp", &t2))
    return 0;
  if (!vga_ptadv_field(&desc->adv.def.common, desc->t1_count, v->port_count_min, v->port_count_max, VMSG(348), VMSG(340), "ladvp", &count))
    return 0;
  // An offset of 0 is skipped, since writing there would damage the start of the link data.
  for (std::size_t at : v->xid_retry)
    if (at) vga_llc2_set(link, at, xid);
  // The remainder is lost, so 1200 with unit 500 is stored as 2 and shows as 1000 later. The lower
  // limit of 500 keeps such a timer from becoming 0.
  for (std::size_t at : v->t1)
    if (at) vga_llc2_set(link, at, t1 / v->unit);
  if (v->t2) vga_llc2_set(link, v->t2, t2 / v->unit);
  vga_llc2_set(link, v->t1_count, count);
  if (v->group != 1) {
    // The row must be on screen for exactly the groups that are read here; the assert catches
    // fill_llc2 and this test drifting apart.
    V0_ASSERT(XtIsManaged(desc->window_size_rc));
    if (!vga_ptadv_field(&desc->adv.def.common, desc->window_size, 1, 127, VMSG(352), VMSG(344), "ladvp", &value)) return 0;
    // The limit of 127 checked above is what makes the cast to one byte lossless.
    def_data[data_at(kWindow)] = static_cast<unsigned char>(value);
  }
  if (v->group == 2) {
    V0_ASSERT(XtIsManaged(desc->window_inc_rc));
    if (!vga_ptadv_field(&desc->adv.def.common, desc->window_inc_threshold, 1, 65535, VMSG(351), VMSG(343), "ladvp", &value)) return 0;
    // This goes to the start of the specific data plus 60, unlike the values above, which are
    // relative to link.
    vga_llc2_set(specific, kWindowInc, value);
  }
  // 7. The LAN type of an Ethernet adapter; a change on a port with link
  // stations is refused.
  NB_USHORT lan_type = pt->pt_hdr.lan_type;
  // For all other implementation types the menu is hidden and the port keeps the LAN type it has.
  if (desc->impl_type == 6 || desc->impl_type == 11) {
    Widget choice = vga_ptadv_menu_choice(desc->lan_type_menu);
    const bool six = desc->impl_type == 6;
    // The shared 802.3 button is translated by implementation type; each other button is accepted
    // only under the type that shows it. No match asserts and leaves the LAN type unchanged.
    if (choice == desc->lan_type_802) {
      lan_type = six ? VGA_LAN_TYPE_8023 : VGA_LAN_TYPE_11_8023;
    } else if (choice == desc->lan_type_standard && !six) {
      lan_type = VGA_LAN_TYPE_11_STANDARD;
    } else if (choice == desc->lan_type_dix && six) {
      lan_type = VGA_LAN_TYPE_DIX;
    } else if (choice == desc->lan_type_auto && six) {
      lan_type = VGA_LAN_TYPE_DETECT;
    } else {
      V0_ASSERT(FALSE);
    }
    VGA_PORT *port = pt->def.new_flag ? nullptr : vga_ptdlg_port(pt);
    // A new port has no stored port and so passes. Choosing the present type again is also
    // accepted, even when link stations exist.
    if (lan_type != pt->pt_hdr.lan_type && port != nullptr && AVL_FIRST(port->ls_tree) != nullptr) {
      const VGA_DLC *dlc = port->parent;
      vga_display_error_dialog(dialog, VMSG(353), "cantchangeporthasls", nullptr, 0, "i",
                               static_cast<int>(dlc ? vga_ptdlg_dlc_adapter(dlc) : 0));
      // The focus goes back to the menu that caused the refusal. The BTU, timer and window values
      // accepted so far are only in local copies and are dropped.
      if (desc->lan_type_menu) XmProcessTraversal(desc->lan_type_menu, XmTRAVERSE_CURRENT);
      return 0;
    }
  }
  // 8. Every check passed: into the port dialog, then closed.
  unsigned char *port_specific = vga_llc2p_specific_data(&pt->def);
  // The target is looked up before the first write, so the port dialog gets either all of the
  // changes or none.
  if (port_specific == nullptr) return 1;
  pt->pt_hdr.lan_type = lan_type;
  std::memcpy(pt->def_data, def_data, sizeof def_data);
  std::memcpy(port_specific, specific, sizeof specific);
  std::memcpy(desc->def_data, def_data, sizeof def_data);
  std::memcpy(desc->specific_data, specific, sizeof specific);
  // This has to happen before the close, because the close procedure calls vga_ptadv_close on the
  // same adv part that holds the template copy.
  vga_ptadv_replace_dslu_tree(pt, &desc->adv);
  vga_close_children(dialog, 1, 0);
  return 1;
}

void vga_ladvp_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }

NB_USHORT vga_get_widgets_llc2_port_advanced(VGA_DIALOG_DESC *dialog) {
  if (dialog->dialog_id != VGA_UID_LADVP) v0_assert(__FILE__, __LINE__, "desc_hdr->dialog_id == VGA_UID_LLC2_PORT_ADV_DIALOG");
  VGA_LADVP_DESC *desc = ladvp(dialog);
  if (desc == nullptr) return 0;
  // The framework's own part is built first, then the widgets of the table are bound; a failure of
  // either makes the procedure return 0.
  if (!vga_ptadv_build_desc(&desc->adv, "ladvp")) return 0;
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  return 1;
}

NB_USHORT vga_ladvp_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT) {
  VGA_LADVP_DESC *desc = ladvp(dialog);
  if (desc == nullptr) return 1;
  VGA_DIALOG_DESC *parent = dialog->parent;
  if (parent == nullptr) v0_assert(__FILE__, __LINE__, "standard_dlg != NULL");
  vga_ptadv_close(&desc->adv);
  // The port dialog finds its open advanced dialog through this slot. Left set, the next request
  // would meet a closed dialog instead of making a new one.
  if (parent != nullptr) vga_kit_clear_slot(vga_llc2p_advanced_slot(vga_def_desc(parent)), dialog);
  if (Widget ok = vga_dialog_ok_button(dialog)) {
    // Function and null client data must both match what was added, or Xt leaves the callback in
    // place. Either of the two may be absent, which Xt ignores.
    XtRemoveCallback(ok, XmNactivateCallback, vga_ladvp_ok, nullptr);
    XtRemoveCallback(ok, XmNactivateCallback, vga_close_cb, nullptr);
  }
  return 1;
}

namespace {
const VGA_CALLBACK_ROW gvga_ladvp_callbacks[] = {VGA_CB(vga_ladvp_ok)};
}  // namespace

void vga_install_ladvp_dialog() {
  VGA_DIALOG_ROW row = vga_dialog_row<VGA_LADVP_DESC>(VGA_UID_LADVP, vga_get_widgets_llc2_port_advanced,
                                                      vga_ladvp_close_proc, gvga_ladvp_callbacks);
  // The link station dialog has no list, but this one shows the DSPU templates, so its row also
  // names the procedures for deleting, changing and adding an entry. They are set before the row
  // is handed over for installing.
  row.delete_proc = vga_dslu_template_delete;
  row.zoom_proc = vga_dslu_template_modify;
  row.add_proc = vga_dslu_template_add;
  vga_install_dialog_row(row);
}
