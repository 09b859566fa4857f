// The link station details dialog (vgalinks.h).
//
// Each refresh is one query of the link station's detail entry and, on a
// link with HPR, the pages of the RTP connection summary that count the
// sessions of the connections whose first hop is this link station; the
// next refresh is armed after the last answer, from one timer of the dialog
// that its close removes.  The close also drops the dialog's queries still
// queued or outstanding, so a dialog made again for another link station
// never takes the old one's answers.
#include "vga/windows/vgalinks.h"

#include <Xm/Label.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include "nof/vganap.h"
#include "nof/vgavcbqc.h"
#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsent.h"
#include "vga/verbs/vganofqy.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vganodecm.h"

namespace {
using E = VGA_LS_ENTRY;
using R = VGA_RTP_CONN_SUMMARY_ENTRY;

// The first byte of the remote address selects its form in vga_links_format_ip: after 72 come four
// address bytes, after 96 a length byte and then the name.
constexpr NB_UCHAR kIpVersion4 = 72;
constexpr NB_UCHAR kIpVersionHostName = 96;
// Compared with the node type in two places that must agree: the opening manages the branch form
// for such a node, and show_entry fills it.
constexpr NB_UCHAR kBranchNetworkNode = 10;

// Besides the widgets this holds the state of the refresh cycle: the link station asked about, the
// running RTP count, and the timer that starts the next round.
struct VGA_LINKS_DESC {
  VGA_DIALOG_DESC common;
  Widget act_isr, act_isr_label, act_end, act_end_label, act_rtp, act_rtp_label, bytes_sent, bytes_sent_label,
      bytes_received, bytes_received_label, time, time_label, deact, deact_label, remote_name, remote_name_label,
      remote_type, remote_type_label, remote_id, remote_id_label, remote_tg, remote_tg_label, mac, mac_label, sap,
      sap_label, remote_ip, remote_ip_label, hpr_label, branch_label, branch;
  Widget address_frame, address_lan, address_ip, branch_form;
  // lan and ip are worked out once, when the dialog is made, from the kind of the DLC. They
  // exclude each other, and with neither set the whole address frame is hidden.
  NB_USHORT lan;            // a LAN DLC: MAC and SAP shown
  NB_USHORT ip;             // an IP DLC: the remote address shown
  NB_USHORT inactive_seen;  // the stored status said inactive when the last query was sent
  // Adds up over all pages of one refresh; show_entry sets it back to 0 before the first page is
  // asked for.
  NB_ULONG rtp_count;
  unsigned char ls_name[8];  // the link station queried, whose RTP connections are counted
  NB_USHORT shown;           // shown since the first answer
  VGA_KIT_TIMER timer;
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_LINKS_DESC, act_isr, "StatsActISR"),
    VGA_BIND(VGA_LINKS_DESC, act_isr_label, "StatsActISRLabel"),
    VGA_BIND(VGA_LINKS_DESC, act_end, "StatsActEnd"),
    VGA_BIND(VGA_LINKS_DESC, act_end_label, "StatsActEndLabel"),
    VGA_BIND(VGA_LINKS_DESC, act_rtp, "StatsActRTP"),
    VGA_BIND(VGA_LINKS_DESC, act_rtp_label, "StatsActRTPLabel"),
    VGA_BIND(VGA_LINKS_DESC, bytes_sent, "StatsBytesSent"),
    VGA_BIND(VGA_LINKS_DESC, bytes_sent_label, "StatsBytesSentLabel"),
    VGA_BIND(VGA_LINKS_DESC, bytes_received, "StatsBytesReceived"),
    VGA_BIND(VGA_LINKS_DESC, bytes_received_label, "StatsBytesReceivedLabel"),
    VGA_BIND(VGA_LINKS_DESC, time, "StatsTime"),
    VGA_BIND(VGA_LINKS_DESC, time_label, "StatsTimeLabel"),
    VGA_BIND(VGA_LINKS_DESC, deact, "StatsDeact"),
    VGA_BIND(VGA_LINKS_DESC, deact_label, "StatsDeactLabel"),
    VGA_BIND(VGA_LINKS_DESC, remote_name, "RemoteNodeName"),
    VGA_BIND(VGA_LINKS_DESC, remote_name_label, "RemoteNodeNameLabel"),
    VGA_BIND(VGA_LINKS_DESC, remote_type, "RemoteNodeType"),
    VGA_BIND(VGA_LINKS_DESC, remote_type_label, "RemoteNodeTypeLabel"),
    VGA_BIND(VGA_LINKS_DESC, remote_id, "RemoteNodeID"),
    VGA_BIND(VGA_LINKS_DESC, remote_id_label, "RemoteNodeIDLabel"),
    VGA_BIND(VGA_LINKS_DESC, remote_tg, "RemoteTG"),
    VGA_BIND(VGA_LINKS_DESC, remote_tg_label, "RemoteTGLabel"),
    VGA_BIND(VGA_LINKS_DESC, mac, "AddressMAC"),
    VGA_BIND(VGA_LINKS_DESC, mac_label, "AddressMACLabel"),
    VGA_BIND(VGA_LINKS_DESC, sap, "AddressSAP"),
    VGA_BIND(VGA_LINKS_DESC, sap_label, "AddressSAPLabel"),
    VGA_BIND(VGA_LINKS_DESC, remote_ip, "AddressRemoteIP"),
    VGA_BIND(VGA_LINKS_DESC, remote_ip_label, "AddressRemoteIPLabel"),
    VGA_BIND(VGA_LINKS_DESC, hpr_label, "HPRYesNoLabel"),
    VGA_BIND(VGA_LINKS_DESC, branch_label, "BranchLinkTypeLabel"),
    VGA_BIND(VGA_LINKS_DESC, branch, "BranchLinkType"),
    VGA_BIND(VGA_LINKS_DESC, address_frame, "AddressFrame"),
    VGA_BIND(VGA_LINKS_DESC, address_lan, "AddressLANForm"),
    VGA_BIND(VGA_LINKS_DESC, address_ip, "AddressIPForm"),
    VGA_BIND(VGA_LINKS_DESC, branch_form, "BranchForm"),
};

// Accepts null, so the result of a handle lookup can be passed in directly; a dialog closed in the
// meantime then comes out as null.
VGA_LINKS_DESC *links(VGA_DIALOG_DESC *dialog) {
  return dialog ? vga_dialog_cast<VGA_LINKS_DESC>(dialog, VGA_UID_LINKS) : nullptr;
}

// Climbs from the link station over its port and DLC to the node; null as soon as one of these
// parents is missing.
VGA_NODE *ls_node(const VGA_LS *ls) { return ls && ls->parent && ls->parent->parent ? ls->parent->parent->parent : nullptr; }

void set_label(Widget w, const char *text) {
  if (w == nullptr) return;
  // The label widget keeps its own copy of the compound string, so this one is freed right after
  // it is set.
  XmString s = vga_make_string(text);
  XtVaSetValues(w, XmNlabelString, s, nullptr);
  XmStringFree(s);
}
void set_message(Widget w, NB_USHORT message) { set_label(w, vga_msg(message)); }
void set_number(Widget w, unsigned long value) {
  // Large enough for the longest 64-bit value, 20 digits, and the terminator.
  char text[24];
  std::snprintf(text, sizeof text, "%lu", value);
  set_label(w, text);
}
void manage(Widget w, bool on) {
  if (w == nullptr) return;
  if (on) {
    XtManageChild(w);
  } else {
    XtUnmanageChild(w);
  }
}
void sensitive(std::initializer_list<Widget> widgets, bool on) {
  for (Widget w : widgets) {
    if (w) XtSetSensitive(w, on ? True : False);
  }
}

// The DLC kind of the link station's port: byte 84 of the DLC's definition.
NB_UCHAR dlc_kind(const VGA_LS *ls) {
  const VGA_DLC *dlc = ls->parent ? ls->parent->parent : nullptr;
  // The type is read only when the record reaches it: with the type at byte 84, a record of 84
  // bytes is too short and one of 85 is enough. Otherwise 0xFF is returned, which lan_kind
  // rejects.
  if (dlc == nullptr || dlc->vcb == nullptr || dlc->vcb_size <= VGA_DLC_DETAIL_ENTRY::dlc_type::off) return 0xFF;
  return VGA_DLC_DETAIL_ENTRY::dlc_type::get(dlc->vcb);
}

bool lan_kind(NB_UCHAR kind) { return kind == 2 || kind == 6 || kind == 7; }

// A 17-byte EBCDIC name as local text without trailing blanks ("" when empty).
void local_name(char *out, std::size_t size, const unsigned char *ebcdic17) {
  char text[18];
  std::memcpy(text, ebcdic17, 17);
  nba_ebcdic_to_local(text, 17);
  text[17] = '\0';
  // Null bytes become blanks, so that a name padded with nulls is trimmed like one padded with
  // blanks. The loop also overwrites the terminator at index 17, which is why the next line puts
  // it back.
  for (char &c : text) c = c == '\0' ? ' ' : c;
  text[17] = '\0';
  vga_strip_spaces(text);
  std::snprintf(out, size, "%s", text);
}

// Called at the end of every refresh, but shown lets only the first call display the dialog, which
// by then has its values filled in.
void show_dialog(VGA_LINKS_DESC *desc) {
  if (desc->shown) return;
  desc->shown = 1;
  vga_display_dialog(&desc->common);
}

// Displays the dialog even when its very first query failed, so that the error box has a window to
// belong to. The callers return straight afterwards and so never reach arm_timer.
void failure(VGA_LINKS_DESC *desc, const void *vcb) {
  show_dialog(desc);
  const VERB_CONTROL_BLOCK *head = static_cast<const VERB_CONTROL_BLOCK *>(vcb);
  const char *help_key = nullptr;
  char *text = vga_get_verb_error_message(head->opcode, head->primary_rc, head->secondary_rc, &help_key);
  if (text) {
    vga_display_error_dialog(&desc->common, VMSG(167), help_key, nullptr, 0, "s", text);
    std::free(text);
  }
  // No further refresh.
}

void arm_timer(VGA_LINKS_DESC *desc) {
  // The timer carries the dialog's handle rather than a pointer, so that vga_links_refresh can
  // look it up and notice when the dialog is gone.
  vga_kit_timer_start(&desc->timer, VGA_DETAILS_REFRESH_MS, vga_links_refresh, desc->common.handle);
}

// The dialog's queries still queued or outstanding are dropped.
void purge_queries(VGA_LINKS_DESC *desc) {
  // The dialog's handle together with this answer procedure picks out its queries: both the link
  // station and the RTP queries are sent with this pair.
  vga_purge_verb_queue(0, 0, nullptr, desc->common.handle, vga_display_link_det_cb);
}

// Writes the link station's detail entry into the dialog.
void show_entry(VGA_LINKS_DESC *desc, VGA_NODE *node, const unsigned char *e, NB_USHORT length) {
  char text[300];
  // Any state other than 0 counts as active here, including those between inactive and active. The
  // caller has checked the entry only as far as hpr_active, so the address fields are tested
  // against length separately.
  const bool active = E::state::get(e) != 0;
  // Addresses.
  if (desc->lan && length >= E::remote_sap::end) {
    const unsigned char *mac = E::remote_mac::ptr(e);
    vga_links_format_mac(text, sizeof text, mac);
    // An all-zero MAC comes back as empty text; the SAP means nothing without it, so both fields
    // then show the same message.
    if (text[0] == '\0') {
      set_message(desc->mac, VMSG(356));
      set_message(desc->sap, VMSG(356));
    } else {
      set_label(desc->mac, text);
      std::snprintf(text, sizeof text, "%2.2x", E::remote_sap::get(e));
      set_label(desc->sap, text);
    }
  } else if (desc->ip && length >= E::remote_ipv4::end) {
    const NB_UCHAR version = E::remote_ip_version::get(e);
    // A version byte other than 72 or 96 raises the assertion and leaves the address label as it
    // was.
    if (version != kIpVersion4 && version != kIpVersionHostName) {
      v0_assert(__FILE__, __LINE__, "ip_address->version == IP_VERSION_6_HOSTNAME");
    } else if (vga_links_format_ip(text, sizeof text, e + E::remote_ip_version::off,
                                   length - E::remote_ip_version::off)) {
      set_label(desc->remote_ip, text);
    } else {
      set_message(desc->remote_ip, VMSG(356));
    }
    sensitive({desc->remote_ip, desc->remote_ip_label}, active);
  }
  // Active or not.
  const std::initializer_list<Widget> stats = {desc->act_isr,        desc->act_isr_label,        desc->act_end,
                                               desc->act_end_label,  desc->bytes_sent,           desc->bytes_sent_label,
                                               desc->bytes_received, desc->bytes_received_label, desc->remote_name,
                                               desc->remote_name_label, desc->remote_type,       desc->remote_type_label,
                                               desc->remote_id,      desc->remote_id_label,      desc->remote_tg,
                                               desc->remote_tg_label};
  // The two deactivation widgets are unmapped rather than unmanaged, so they keep their place and
  // the layout does not jump when the state changes.
  if (active) {
    XtSetMappedWhenManaged(desc->deact, False);
    XtSetMappedWhenManaged(desc->deact_label, False);
    set_message(desc->time_label, VMSG(370));
    sensitive(stats, true);
  } else {
    XtSetMappedWhenManaged(desc->deact, True);
    XtSetMappedWhenManaged(desc->deact_label, True);
    set_message(desc->time_label, VMSG(371));
    sensitive(stats, false);
    // The RTP fields are not part of stats because on an active link they follow HPR and not the
    // state; an inactive link greys them here.
    sensitive({desc->act_rtp, desc->act_rtp_label}, false);
    set_message(desc->deact, vga_links_cause_message(E::deact_cause::get(e)));
  }
  // Time of the activation.
  std::time_t when = std::time(nullptr) - static_cast<std::time_t>(E::time_active::get(e) / 100);
  // time_active counts hundredths of a second, and when is the present time less that span: 360000
  // gives 3600 seconds, so the label shows the time one hour ago.
  struct tm local {};
  if (localtime_r(&when, &local) != nullptr && std::strftime(text, sizeof text, "%c", &local) > 0) {
    set_label(desc->time, text);
  }
  // Counters.
  set_number(desc->bytes_received, E::bytes_received::get(e));
  set_number(desc->bytes_sent, E::bytes_sent::get(e));
  const NB_USHORT isr = E::isr_sessions::get(e);
  set_number(desc->act_isr, isr);
  // The entry gives only the total and the intermediate sessions, so the end sessions are the
  // difference: 10 active with 4 of them ISR shows 6.
  set_number(desc->act_end, static_cast<NB_USHORT>(E::active_sessions::get(e) - isr));
  std::snprintf(text, sizeof text, "%d", E::tg_number::get(e));
  set_label(desc->remote_tg, text);
  // The adjacent node.
  vga_links_format_node_id(text, sizeof text, E::adjacent_node_id::ptr(e));
  set_label(desc->remote_id, text);
  // vga_links_adjacent sets this on every path, so local_name does not get the null.
  const unsigned char *name17 = nullptr;
  set_message(desc->remote_type, vga_links_adjacent(e, &name17));
  local_name(text, sizeof text, name17);
  if (text[0] == '\0') {
    set_message(desc->remote_name, VMSG(356));
  } else {
    set_label(desc->remote_name, text);
  }
  // HPR.
  const bool hpr = E::hpr_active::get(e) != 0;
  set_message(desc->hpr_label, hpr ? VMSG(372) : VMSG(190));
  if (active) sensitive({desc->act_rtp, desc->act_rtp_label}, hpr);
  // The link type of a branch network node.
  if (VGA_NODE_DATA::node_type::get(node->node_data) == kBranchNetworkNode) {
    // A dynamic link station has its branch type in the implicit field, any other in the regular
    // one.
    const NB_UCHAR type = E::dynamic::get(e) == 1 ? E::implicit_branch_link_type::get(e) : E::branch_link_type::get(e);
    const NB_USHORT message = vga_links_branch_message(type);
    if (message == 0) {
      v0_assert(__FILE__, __LINE__, "FALSE");
    } else {
      set_message(desc->branch, message);
    }
  }
  // Without this reset each refresh would add to the count of the one before. On a link without
  // HPR the 0 stays; with HPR the answer procedure replaces it after the last page.
  desc->rtp_count = 0;
  set_number(desc->act_rtp, 0);
}

// The next RTP connection query of the count: 1 queued.
NB_USHORT query_rtp(VGA_LINKS_DESC *desc, VGA_NODE *node, const unsigned char *after8) {
  // Without a name the listing starts at the first connection; with one it continues after that
  // connection, which is how the pages are chained.
  const NB_UCHAR options = after8 ? static_cast<NB_UCHAR>(VGA_LIST_AFTER_KEY | VGA_LIST_OPT_02)
                                  : static_cast<NB_UCHAR>(VGA_LIST_FIRST | VGA_LIST_OPT_02);
  return vga_issue_query_rtp_conn(node, 0, options, after8, desc->common.handle, vga_display_link_det_cb);
}

// Adapts the node window's request to the dialog's own function; the record it carries must be a
// link station. The 0 asks for an opening and not for a refresh.
NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) {
  return vga_display_link_det_dialog(static_cast<VGA_LS *>(request.record), 0);
}
}  // namespace

// ---------------------------------------------------------------- texts
void vga_links_format_node_id(char *out, std::size_t size, const unsigned char *id4) {
  // Splits the 32 bits into three and five hex digits, which cuts the second byte in half: 05 D1
  // 23 45 becomes "05D.12345".
  std::snprintf(out, size, "%2.2X%1.1X.%1.1X%2.2X%2.2X", id4[0], id4[1] >> 4, id4[1] & 0x0F, id4[2], id4[3]);
}

// Six zero bytes mean that there is no address and give empty text, which show_entry replaces by a
// message; any other address is written as 12 hex digits.
void vga_links_format_mac(char *out, std::size_t size, const unsigned char *mac6) {
  bool zero = true;
  for (int i = 0; i < 6; ++i) zero = zero && mac6[i] == 0;
  if (zero) {
    if (size) out[0] = '\0';
    return;
  }
  std::snprintf(out, size, "%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X", mac6[0], mac6[1], mac6[2], mac6[3], mac6[4], mac6[5]);
}

NB_USHORT vga_links_format_ip(char *out, std::size_t size, const unsigned char *address, std::size_t room) {
  // room counts the bytes from the version byte to the end of the entry. Two are the least that
  // can hold the version and the length byte of a name.
  if (size == 0 || room < 2) return 0;
  out[0] = '\0';
  if (address[0] == kIpVersion4) {
    if (room < 5) return 0;
    const unsigned char *a = address + 1;
    if ((a[0] | a[1] | a[2] | a[3]) == 0) return 0;
    std::snprintf(out, size, "%d.%d.%d.%d", a[0], a[1], a[2], a[3]);
    return 1;
  }
  if (address[0] == kIpVersionHostName) {
    std::size_t n = address[1];
    if (n > room - 2) n = room - 2;  // never past the entry
    // The second limit keeps one byte of out for the terminator. A length byte of 40 with room 12
    // copies only 10 characters, as two bytes went to the version and the length.
    if (n > size - 1) n = size - 1;
    std::memcpy(out, address + 2, n);
    out[n] = '\0';
    // A length of 0 or a name that begins with a null byte leaves out empty, and the caller then
    // shows its message for a missing address.
    return out[0] != '\0' ? 1 : 0;
  }
  return 0;
}

NB_USHORT vga_links_cause_message(NB_UCHAR cause) {
  switch (cause) {
    case 0: return VMSG(367);
    case 1: return VMSG(369);
    case 2: return VMSG(368);
    case 3: return VMSG(365);
    case 4: return VMSG(366);
    default:
      // An unknown cause is asserted but still gets a text, the same one as cause 0, so the label
      // is never left without a message.
      v0_assert(__FILE__, __LINE__, "FALSE");
      return VMSG(367);
  }
}

NB_USHORT vga_links_adjacent(const unsigned char *e, const unsigned char **name17) {
  // The CP types 5 to 9 decide the message directly and use adjacent_name. Any other type falls
  // through to the CP name and the adjacent node type below. In each case *name17 points into the
  // entry itself and is valid only as long as the entry is.
  switch (E::adjacent_cp_type::get(e)) {
    case 5: *name17 = E::adjacent_name::ptr(e); return VMSG(357);
    case 6:
    case 7: *name17 = E::adjacent_name::ptr(e); return VMSG(361);
    case 8:
    case 9: *name17 = E::adjacent_name::ptr(e); return VMSG(359);
    default: break;
  }
  *name17 = E::adjacent_cp_name::ptr(e);
  // Null bytes and EBCDIC blanks (0x40) both count as empty.
  bool empty = true;
  for (int i = 0; i < 17; ++i) empty = empty && ((*name17)[i] == 0 || (*name17)[i] == 0x40);
  // A node type says something only together with a name: with an empty one, types 2, 4 and the
  // default all fall back to the message of type 0.
  switch (E::adjacent_node_type::get(e)) {
    case 0: return VMSG(362);
    case 2: return empty ? VMSG(362) : VMSG(363);
    case 4: return empty ? VMSG(362) : VMSG(358);
    default: return empty ? VMSG(362) : VMSG(360);
  }
}

NB_USHORT vga_links_branch_message(NB_UCHAR link_type) {
  switch (link_type) {
    case 0:
    case 2:
    case 3: return VMSG(373);
    case 1: return VMSG(374);
    case 4:
    case 255: return VMSG(375);
    // 0 means that there is no text for this type; show_entry tests for it and leaves the label
    // alone.
    default: return 0;
  }
}

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_link_det_dialog(VGA_LS *ls, NB_USHORT refresh) {
  // With refresh 0 this raises the open dialog or makes a new one, with refresh 1 it works on the
  // open one; both ways then meet at the query below. The entry is written into the dialog later,
  // by vga_display_link_det_cb.
  if (ls == nullptr) return 0;
  VGA_NODE *node = ls_node(ls);
  if (node == nullptr) return 0;
  VGA_LINKS_DESC *desc = nullptr;
  if (!refresh) {
    // det_dialog is set from the making of the dialog until its close, so a link station has at
    // most one. One that is not realized yet cannot be raised, but still counts as open, and no
    // second query is sent.
    if (VGA_DIALOG_DESC *open = ls->gui_data.det_dialog) {
      if (open->shell && XtIsRealized(open->shell)) vga_raise_dialog(open);
      return 1;
    }
    VGA_DIALOG_DESC *parent = node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
    VGA_DIALOG_DESC *dialog = nullptr;
    if (!vga_get_dialog(VGA_UID_LINKS, parent, ls, &dialog)) return 0;
    desc = links(dialog);
    ls->gui_data.det_dialog = dialog;
    desc->shown = 0;
    // No timer has been started yet; a leftover id would make the close try to remove a timer that
    // is not this dialog's.
    desc->timer.id = 0;
    desc->rtp_count = 0;
    // A copy of the name, against which every answer and every RTP connection's first hop is
    // compared.
    std::memcpy(desc->ls_name, ls->name, 8);
    const NB_USHORT title = VMSG(364);
    vga_kit_title(dialog, title, "cs", 8, ls->name);
    const NB_UCHAR kind = dlc_kind(ls);
    desc->lan = lan_kind(kind) ? 1 : 0;
    desc->ip = kind == VGA_DLC_IP ? 1 : 0;
    manage(desc->address_lan, desc->lan);
    manage(desc->address_ip, desc->ip);
    manage(desc->address_frame, desc->lan || desc->ip);
    manage(desc->branch_form, VGA_NODE_DATA::node_type::get(node->node_data) == kBranchNetworkNode);
    desc->inactive_seen = 0;
  } else {
    desc = links(ls->gui_data.det_dialog);
    if (desc == nullptr) return 1;
    // An inactive link station is asked once, then only watched until it is active again.
    const bool inactive = E::state::get(ls->vcb) == 0;
    // On the first refresh after the link went inactive, inactive_seen is still 0, so one more
    // query fetches the final values and the cause. Later rounds only arm the timer again, until
    // the stored state is no longer 0.
    if (inactive && desc->inactive_seen) {
      arm_timer(desc);
      return 1;
    }
  }
  // Taken from the stored record before the query goes out, and not from its answer, so the next
  // refresh knows whether an inactive link has already been asked about.
  desc->inactive_seen = E::state::get(ls->vcb) == 0 ? 1 : 0;
  if (!vga_issue_query_ls(node, nullptr, ls->name, NAP_DETAIL, desc->common.handle, vga_display_link_det_cb)) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
  }
  return 1;
}

void vga_links_refresh(XtPointer client_data, XtIntervalId *) {
  // The client data is the handle that arm_timer passed; the lookup fails for a dialog that has
  // been closed, and the timer then ends quietly.
  VGA_LINKS_DESC *desc = links(vga_handle_dialog(static_cast<NB_ULONG>(reinterpret_cast<uintptr_t>(client_data))));
  if (desc == nullptr) return;
  // Xt drops a timeout once it has fired, so the timer's record is brought up to date before the
  // refresh can start it again or a close can stop it.
  vga_kit_timer_fired(&desc->timer);
  VGA_LS *ls = static_cast<VGA_LS *>(desc->common.parent_item);
  if (!desc->common.displayed || ls == nullptr) return;
  vga_display_link_det_dialog(ls, 1);
}

void vga_display_link_det_cb(VGA_WORK *work) {
  // Receives the answers of both queries and drives the cycle: the link station's entry comes
  // first, then on an HPR link the RTP pages one at a time, and the timer last. As each step is
  // started only by the answer before it, two rounds do not overlap.
  VGA_LINKS_DESC *desc = links(vga_handle_dialog(work->corr));
  if (desc == nullptr) {
    v0_assert(__FILE__, __LINE__, "desc != NULL");
    return;
  }
  VGA_LS *ls = static_cast<VGA_LS *>(desc->common.parent_item);
  if (!desc->common.displayed || ls == nullptr) return;
  VGA_NODE *node = ls_node(ls);
  if (node == nullptr) return;
  const VERB_CONTROL_BLOCK *head = static_cast<const VERB_CONTROL_BLOCK *>(work->vcb);
  if (head->opcode == NAP_QUERY_LS) {
    // Only an answer about the link station the dialog shows now.
    if (std::memcmp(VGA_QUERY_LS_LAYOUT::ls_name::ptr(work->vcb), desc->ls_name, 8) != 0) return;
    if (head->primary_rc != NAP_OK) {
      failure(desc, work->vcb);
      return;
    }
    VGA_ENTRY_WALK walk = vga_entry_walk_begin(work->vcb);
    NB_USHORT length = 0;
    const unsigned char *entry = vga_entry_walk_next(&walk, &length);
    // The length has to reach the end of hpr_active before show_entry and the test below may read
    // these fields.
    if (entry == nullptr || length < E::hpr_active::end || std::memcmp(E::ls_name::ptr(entry), desc->ls_name, 8) != 0) {
      return;  // the node no longer has it: its record goes, and the dialog with it
    }
    show_entry(desc, node, entry, length);
    // With HPR the display and the timer wait for the last RTP page, so that the dialog first
    // appears with its session count filled in.
    if (E::hpr_active::get(entry) != 0) {
      if (!query_rtp(desc, node, nullptr)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
      return;
    }
    show_dialog(desc);
    arm_timer(desc);
    return;
  }
  if (head->opcode != NAP_QUERY_RTP_CONNECTION) return;
  // An empty answer is no failure: it skips the walk below and goes straight to writing the count
  // gathered so far.
  if (head->primary_rc != NAP_OK && head->primary_rc != VGA_RC_EMPTY_ANSWER) {
    failure(desc, work->vcb);
    return;
  }
  if (head->primary_rc == NAP_OK) {
    VGA_ENTRY_WALK walk = vga_entry_walk_begin(work->vcb);
    NB_USHORT length = 0;
    const unsigned char *last = nullptr;
    while (const unsigned char *entry = vga_entry_walk_next(&walk, &length)) {
      last = entry;
      // An entry too short to hold the session count is passed over, but it has already been noted
      // as last.
      if (length < R::active_sessions::end) continue;
      // Sessions are added, not connections: two connections over this link station with 2 and 3
      // sessions give 5, and one that starts over another link station adds nothing.
      if (std::memcmp(R::first_hop_ls::ptr(entry), desc->ls_name, 8) == 0) desc->rtp_count += R::active_sessions::get(entry);
    }
    // The next page is asked for after the last connection's name, so there must have been an
    // entry. The function returns here without writing the count, which is still incomplete.
    if (last != nullptr && vga_list_has_more(work->vcb) && vga_list_moves_on(work->vcb)) {
      if (!query_rtp(desc, node, R::rtp_name::ptr(last))) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
      return;
    }
  }
  // Reached once per refresh, after the last page or an empty answer, when rtp_count is complete.
  set_number(desc->act_rtp, desc->rtp_count);
  show_dialog(desc);
  arm_timer(desc);
}

NB_USHORT vga_get_widgets_link_det(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_LINK_DET_DIALOG);
  // Returns 0 when the binding of the widget table fails, which tells the registry that the dialog
  // cannot be used.
  return vga_bind_widgets(dialog, kWidgets);
}

NB_USHORT vga_links_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT) {
  VGA_LINKS_DESC *desc = links(dialog);
  if (desc == nullptr) return 1;
  // The timer and the queries are both stopped, because either one could otherwise start a new
  // round for a dialog that is closed.
  vga_kit_timer_stop(&desc->timer);
  purge_queries(desc);
  VGA_LS *ls = static_cast<VGA_LS *>(dialog->parent_item);
  // The link station's pointer is cleared only when it still names this dialog; from then on the
  // next request makes a new one instead of raising this one.
  if (ls != nullptr && ls->gui_data.det_dialog == dialog) ls->gui_data.det_dialog = nullptr;
  desc->shown = 0;
  return 1;
}

// The row gives the size of VGA_LINKS_DESC, so that the dialog's record has room for the fields
// behind the common part. Registering open_request is what lets the node window open the dialog
// without calling it directly.
void vga_install_link_det_dialog() {
  // No callbacks of its own: Close and Help are the common ones.
  vga_install_dialog_row({VGA_UID_LINKS, vga_get_widgets_link_det, vga_links_close_proc, nullptr, nullptr, nullptr,
                          nullptr, 0, nullptr, 0, sizeof(VGA_LINKS_DESC), nullptr});
  vga_set_open_proc(VGA_NODEW_OPEN_LINK_DETAILS, open_request);
}
