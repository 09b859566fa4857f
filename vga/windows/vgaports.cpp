// The port details dialog (vgaports.h).
//
// One query of the port's detail entry per refresh; the next refresh is
// armed after the answer, from one timer of the dialog that its close
// removes.  The close also drops the dialog's query still queued or
// outstanding, so a dialog made again for another port never takes the old
// one's answer.
#include "vga/windows/vgaports.h"

#include <Xm/Label.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbqc.h"
#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofqy.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vgalinks.h"

namespace {
using E = VGA_PORT_ENTRY;

// The two values of the version byte for which show_entry formats an address. Another value
// asserts and leaves the label's text as it was.
constexpr NB_UCHAR kIpVersion4 = 72;
constexpr NB_UCHAR kIpVersionHostName = 96;

struct VGA_PORTS_DESC {
  VGA_DIALOG_DESC common;
  Widget mac_label, mac, sap_label, sap, local_ip_label, local_ip, xid_good, xid_bad, address_frame;
  Widget address_lan, address_ip;
  // This flag and the next are set once, from the DLC kind, when the dialog is made. With both 0
  // the whole address frame is hidden and just the XID counters are shown.
  NB_USHORT lan;  // a LAN DLC: MAC and SAP shown
  NB_USHORT ip;   // an IP DLC: the local address shown
  unsigned char port_name[8];  // the port queried
  NB_USHORT shown;             // shown since the first answer
  VGA_KIT_TIMER timer;
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_PORTS_DESC, mac_label, "AddressMACLabel"),
    VGA_BIND(VGA_PORTS_DESC, mac, "AddressMAC"),
    VGA_BIND(VGA_PORTS_DESC, sap_label, "AddressSAPLabel"),
    VGA_BIND(VGA_PORTS_DESC, sap, "AddressSAP"),
    VGA_BIND(VGA_PORTS_DESC, local_ip_label, "AddressLocalIPLabel"),
    VGA_BIND(VGA_PORTS_DESC, local_ip, "AddressLocalIP"),
    VGA_BIND(VGA_PORTS_DESC, xid_good, "XIDGood"),
    VGA_BIND(VGA_PORTS_DESC, xid_bad, "XIDBad"),
    VGA_BIND(VGA_PORTS_DESC, address_frame, "AddressFrame"),
    VGA_BIND(VGA_PORTS_DESC, address_lan, "AddressLANForm"),
    VGA_BIND(VGA_PORTS_DESC, address_ip, "AddressIPForm"),
};

// Takes null, so callers can pass the result of a handle lookup or a port's det_dialog straight in
// and test the result once.
VGA_PORTS_DESC *ports(VGA_DIALOG_DESC *dialog) {
  return dialog ? vga_dialog_cast<VGA_PORTS_DESC>(dialog, VGA_UID_PORTS) : nullptr;
}

// The way up is port, DLC, node. It gives null when the port or its DLC link is missing.
VGA_NODE *port_node(const VGA_PORT *port) { return port && port->parent ? port->parent->parent : nullptr; }

// The label widget copies the string, so it is freed here after the call.
void set_label(Widget w, const char *text) {
  if (w == nullptr) return;
  XmString s = vga_make_string(text);
  XtVaSetValues(w, XmNlabelString, s, nullptr);
  XmStringFree(s);
}
void manage(Widget w, bool on) {
  if (w == nullptr) return;
  if (on) {
    XtManageChild(w);
  } else {
    XtUnmanageChild(w);
  }
}

// The DLC kind of the port: byte 84 of the DLC's definition.
NB_UCHAR dlc_kind(const VGA_PORT *port) {
  const VGA_DLC *dlc = port->parent;
  // The definition must reach past the kind byte before that byte is read. 0xFF stands for an
  // unknown kind and isn't one of the LAN kinds 2, 6 and 7.
  if (dlc == nullptr || dlc->vcb == nullptr || dlc->vcb_size <= VGA_DLC_DETAIL_ENTRY::dlc_type::off) return 0xFF;
  return VGA_DLC_DETAIL_ENTRY::dlc_type::get(dlc->vcb);
}

// The dialog is made when the user asks for it but displayed at the first answer, so it doesn't
// come up with empty fields. The flag keeps later refreshes from displaying it again.
void show_dialog(VGA_PORTS_DESC *desc) {
  if (desc->shown) return;
  desc->shown = 1;
  vga_display_dialog(&desc->common);
}

// The timer carries the dialog's handle and not its address, so vga_ports_refresh can find out by
// lookup whether the dialog still exists. An Xt timeout fires once, so each further refresh needs
// a new call.
void arm_timer(VGA_PORTS_DESC *desc) {
  vga_kit_timer_start(&desc->timer, VGA_DETAILS_REFRESH_MS, vga_ports_refresh, desc->common.handle);
}

void show_entry(VGA_PORTS_DESC *desc, const unsigned char *e, NB_USHORT length) {
  char text[300];
  // A group of fields is read just when the entry is long enough to hold its last field. A shorter
  // entry leaves those labels unchanged.
  if (desc->lan && length >= E::local_sap::end) {
    vga_links_format_mac(text, sizeof text, E::local_mac::ptr(e));
    // An empty text from the MAC formatter means there is no address to show, and then the SAP is
    // replaced by message 356 too.
    if (text[0] == '\0') {
      set_label(desc->mac, vga_msg(VMSG(356)));
      set_label(desc->sap, vga_msg(VMSG(356)));
    } else {
      set_label(desc->mac, text);
      // Two hex digits with a leading zero: a SAP of 4 is shown as 04.
      std::snprintf(text, sizeof text, "%2.2x", E::local_sap::get(e));
      set_label(desc->sap, text);
    }
  } else if (desc->ip && length >= E::ipv4_address::end) {
    const bool active = E::state::get(e) != 0;
    const NB_UCHAR version = E::ip_version::get(e);
    if (version != kIpVersion4 && version != kIpVersionHostName) {
      v0_assert(__FILE__, __LINE__, "ip_address->version == IP_VERSION_6_HOSTNAME");
    } else if (vga_links_format_ip(text, sizeof text, e + E::ip_version::off, length - E::ip_version::off)) {
      set_label(desc->local_ip, text);
    } else {
      set_label(desc->local_ip, vga_msg(VMSG(356)));
    }
    // A nonzero state keeps the address and its label sensitive, and state 0 greys them while the
    // text stays readable.
    XtSetSensitive(desc->local_ip, active ? True : False);
    XtSetSensitive(desc->local_ip_label, active ? True : False);
  }
  if (length >= E::xid_bad_received::end) {
    std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(vga_ports_good_xids(e)));
    set_label(desc->xid_good, text);
    std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(vga_ports_bad_xids(e)));
    set_label(desc->xid_bad, text);
  }
}

// The record is cast without a test of its type, so a request of the kind
// VGA_NODEW_OPEN_PORT_DETAILS must carry a port.
NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) {
  return vga_display_port_det_dialog(static_cast<VGA_PORT *>(request.record), 0);
}
}  // namespace

NB_ULONG vga_ports_good_xids(const unsigned char *e) {
  // The first count is widened before the addition, so the sum is formed in NB_ULONG at least. 3
  // sent and 4 received give 7.
  return static_cast<NB_ULONG>(E::xid_good_sent::get(e)) + E::xid_good_received::get(e);
}

NB_ULONG vga_ports_bad_xids(const unsigned char *e) {
  return static_cast<NB_ULONG>(E::xid_bad_sent::get(e)) + E::xid_bad_received::get(e);
}

// Both modes end in the same query, whose answer goes to vga_display_port_det_cb. Opening makes
// and prepares the dialog first and asks whatever the port's state is, while a refresh reuses the
// dialog and may skip the query.
NB_USHORT vga_display_port_det_dialog(VGA_PORT *port, NB_USHORT refresh) {
  if (port == nullptr) return 0;
  VGA_NODE *node = port_node(port);
  if (node == nullptr) return 0;
  VGA_PORTS_DESC *desc = nullptr;
  if (!refresh) {
    if (VGA_DIALOG_DESC *open = port->gui_data.det_dialog) {
      // A dialog still waiting for its first answer may not be realized yet. It is then left
      // alone, and the call still succeeds without making a second one.
      if (open->shell && XtIsRealized(open->shell)) vga_raise_dialog(open);
      return 1;
    }
    VGA_DIALOG_DESC *parent = node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
    VGA_DIALOG_DESC *dialog = nullptr;
    if (!vga_get_dialog(VGA_UID_PORTS, parent, port, &dialog)) return 0;
    desc = ports(dialog);
    port->gui_data.det_dialog = dialog;
    desc->shown = 0;
    desc->timer.id = 0;
    // The dialog keeps its own copy of the name, against which each answer is compared.
    std::memcpy(desc->port_name, port->name, 8);
    const NB_USHORT title = VMSG(997);
    vga_kit_title(dialog, title, "cs", 8, port->name);
    const NB_UCHAR kind = dlc_kind(port);
    desc->lan = kind == 2 || kind == 6 || kind == 7 ? 1 : 0;
    desc->ip = kind == VGA_DLC_IP ? 1 : 0;
    manage(desc->address_lan, desc->lan);
    manage(desc->address_ip, desc->ip);
    manage(desc->address_frame, desc->lan || desc->ip);
  } else {
    desc = ports(port->gui_data.det_dialog);
    if (desc == nullptr) return 1;
    // Only an active port is asked again; the others are watched.
    if (port->vcb == nullptr || E::state::get(port->vcb) != 1) {
      arm_timer(desc);
      return 1;
    }
  }
  // The dialog's handle goes with the query and comes back as work->corr. The close procedure uses
  // the same handle to remove the query.
  if (!vga_issue_query_port(node, nullptr, port->name, NAP_DETAIL, desc->common.handle, vga_display_port_det_cb)) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
  }
  return 1;
}

void vga_ports_refresh(XtPointer client_data, XtIntervalId *) {
  VGA_PORTS_DESC *desc = ports(vga_handle_dialog(static_cast<NB_ULONG>(reinterpret_cast<uintptr_t>(client_data))));
  if (desc == nullptr) return;
  // Reported before the early return below, because the timeout is already spent whether or not a
  // new query follows.
  vga_kit_timer_fired(&desc->timer);
  VGA_PORT *port = static_cast<VGA_PORT *>(desc->common.parent_item);
  // Returning here starts no new timer, so the refresh ends for a dialog that isn't displayed or
  // has no port.
  if (!desc->common.displayed || port == nullptr) return;
  vga_display_port_det_dialog(port, 1);
}

// One step of the refresh cycle: the answer fills the labels and starts the timer, the timer sends
// the next query, and that one ends here again. A return before arm_timer ends the cycle.
void vga_display_port_det_cb(VGA_WORK *work) {
  VGA_PORTS_DESC *desc = ports(vga_handle_dialog(work->corr));
  // The close procedure purges the dialog's queries, so an answer without a dialog is unexpected
  // and asserts.
  if (desc == nullptr) {
    v0_assert(__FILE__, __LINE__, "desc != NULL");
    return;
  }
  const VERB_CONTROL_BLOCK *head = static_cast<const VERB_CONTROL_BLOCK *>(work->vcb);
  if (head->opcode != NAP_QUERY_PORT) {
    v0_assert(__FILE__, __LINE__, "vcb->opcode == NAP_QUERY_PORT");
    return;
  }
  VGA_PORT *port = static_cast<VGA_PORT *>(desc->common.parent_item);
  if (!desc->common.displayed || port == nullptr) return;
  // Only an answer about the port the dialog shows now.
  if (std::memcmp(VGA_QUERY_PORT_LAYOUT::port_name::ptr(work->vcb), desc->port_name, 8) != 0) return;
  if (head->primary_rc != NAP_OK) {
    // Displayed even on failure, so that the error box has its dialog beneath it when the very
    // first query fails.
    show_dialog(desc);
    const char *help_key = nullptr;
    char *text = vga_get_verb_error_message(head->opcode, head->primary_rc, head->secondary_rc, &help_key);
    if (text) {
      vga_display_error_dialog(&desc->common, VMSG(167), help_key, nullptr, 0, "s", text);
      // The message text belongs to the caller and is released once the box has been given it.
      std::free(text);
    }
    return;  // no further refresh
  }
  VGA_ENTRY_WALK walk = vga_entry_walk_begin(work->vcb);
  NB_USHORT length = 0;
  const unsigned char *entry = vga_entry_walk_next(&walk, &length);
  // The length is tested before the name, so a null or short entry isn't read. Just the first
  // entry of the answer is looked at.
  if (entry == nullptr || length < E::xid_bad_received::end || std::memcmp(E::port_name::ptr(entry), desc->port_name, 8) != 0) {
    return;  // the node no longer has it: its record goes, and the dialog with it
  }
  // The labels are filled before the dialog is first displayed, and the timer starts last, so its
  // interval runs from this answer and not from the query.
  show_entry(desc, entry, length);
  show_dialog(desc);
  arm_timer(desc);
}

NB_USHORT vga_get_widgets_port_det(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_PORT_DET_DIALOG);
  return vga_bind_widgets(dialog, kWidgets);
}

NB_USHORT vga_ports_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT) {
  VGA_PORTS_DESC *desc = ports(dialog);
  if (desc == nullptr) return 1;
  vga_kit_timer_stop(&desc->timer);
  // Matching on both handle and callback limits the purge to this dialog's port queries, and the
  // details of other ports keep theirs.
  vga_purge_verb_queue(0, 0, nullptr, dialog->handle, vga_display_port_det_cb);
  VGA_PORT *port = static_cast<VGA_PORT *>(dialog->parent_item);
  // Clears the port's link if it still points to this dialog. A link left behind would make the
  // next Status command take the closed dialog for an open one.
  if (port != nullptr && port->gui_data.det_dialog == dialog) port->gui_data.det_dialog = nullptr;
  desc->shown = 0;
  return 1;
}

void vga_install_port_det_dialog() {
  // No callbacks of its own: Close and Help are the common ones.
  vga_install_dialog_row({VGA_UID_PORTS, vga_get_widgets_port_det, vga_ports_close_proc, nullptr, nullptr, nullptr,
                          nullptr, 0, nullptr, 0, sizeof(VGA_PORTS_DESC), nullptr});
  // Ties the open request to this dialog, so a window can ask for port details by request kind
  // without calling this code directly.
  vga_set_open_proc(VGA_NODEW_OPEN_PORT_DETAILS, open_request);
}
