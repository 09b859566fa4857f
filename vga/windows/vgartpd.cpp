// The RTP connection status dialog (vgartpd.h).
#include "vga/windows/vgartpd.h"

#include <Xm/Label.h>

#include <cstdio>
#include <cstring>

#include "nof/vgavcbqc.h"
#include "platform/base/nba.h"
#include "platform/base/nblist.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/store/vgads.h"

namespace {
using E = VGA_RTP_CONN_ENTRY;

constexpr unsigned char kEbcdicBlank = 0x40;

// Besides the widgets, the record caches each value now shown, so that a refresh rewrites only
// labels whose value differs. node_link is embedded, and NB_LIST_ENTRY gets from it back to the
// record.
struct VGA_RTPD_DESC {
  VGA_DIALOG_DESC common;
  NB_LQE node_link;     // in the node's list of open status dialogs
  NB_ULONG node_corr;   // the node whose list holds it
  // A copy of the connection's name, so that vga_rtpd_detached_dialog can match the dialog after
  // its connection record has gone.
  unsigned char conn_name[8];
  // What the dialog shows now.
  unsigned char dest[17];
  // Shown as local text, while dest and cos are EBCDIC; the calls of show_name and the starting
  // blanks differ accordingly.
  unsigned char first_hop[8];
  unsigned char cos[8];
  NB_UCHAR type, arb_mode;
  // 1 while the connection exists and 0 once it has ended; it keeps the state label from being
  // rewritten on each refresh.
  NB_USHORT present;
  NB_USHORT sessions;
  NB_ULONG bytes_sent, bytes_received;
  Widget name, dest_node, first_hop_ls, cos_name, conn_type, arb, state, act_sess, sent, received;
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_RTPD_DESC, name, "ConnName"),
    VGA_BIND(VGA_RTPD_DESC, dest_node, "ConnDestNode"),
    VGA_BIND(VGA_RTPD_DESC, first_hop_ls, "ConnFirstHopLS"),
    VGA_BIND(VGA_RTPD_DESC, cos_name, "ConnCOSName"),
    VGA_BIND(VGA_RTPD_DESC, conn_type, "ConnType"),
    VGA_BIND(VGA_RTPD_DESC, arb, "ConnARBMode"),
    VGA_BIND(VGA_RTPD_DESC, state, "ConnState"),
    VGA_BIND(VGA_RTPD_DESC, act_sess, "StatsActSess"),
    VGA_BIND(VGA_RTPD_DESC, sent, "StatsBytesSent"),
    VGA_BIND(VGA_RTPD_DESC, received, "StatsBytesReceived"),
};

VGA_RTPD_DESC *rtpd(VGA_DIALOG_DESC *dialog) { return vga_dialog_cast<VGA_RTPD_DESC>(dialog, VGA_UID_RTPD); }

void set_label(Widget w, const char *text) {
  if (w == nullptr) return;
  XmString s = vga_make_string(text);
  // The label widget makes its own copy of the XmString, so this one is freed straight away.
  XtVaSetValues(w, XmNlabelString, s, nullptr);
  XmStringFree(s);
}

// Local text of n bytes (EBCDIC when asked), trailing blanks removed.
void show_name(Widget w, const unsigned char *bytes, std::size_t n, bool ebcdic) {
  char text[32];
  // Longer input is cut to 31 bytes to leave room for the NUL; the 8 and 17 byte names used here
  // fit whole.
  if (n > sizeof text - 1) n = sizeof text - 1;
  std::memcpy(text, bytes, n);
  if (ebcdic) nba_ebcdic_to_local(text, static_cast<NB_USHORT>(n));
  text[n] = '\0';
  // NULs become blanks after the conversion, because one inside the field would end the text
  // early. For example, "ABC" padded with five NULs becomes "ABC" and five blanks, which
  // vga_strip_spaces then trims to "ABC".
  for (std::size_t i = 0; i < n; ++i) {
    if (text[i] == '\0') text[i] = ' ';
  }
  vga_strip_spaces(text);
  set_label(w, text);
}

void show_number(Widget w, unsigned long value) {
  char text[24];
  std::snprintf(text, sizeof text, "%lu", value);
  set_label(w, text);
}
}  // namespace

// Types 0 to 2 map to messages 290 to 292; other values share message 293 with the unknown ARB
// modes.
NB_USHORT vga_rtp_conn_type_message(NB_UCHAR type) {
  switch (type) {
    case 0: return VMSG(290);
    case 1: return VMSG(291);
    case 2: return VMSG(292);
    default: return VMSG(293);
  }
}

// The modes count from 1, so 0 gets the fallback message 293 too.
NB_USHORT vga_rtp_conn_arb_message(NB_UCHAR arb_mode) {
  switch (arb_mode) {
    case 1: return VMSG(294);
    case 2: return VMSG(295);
    case 3: return VMSG(296);
    default: return VMSG(293);
  }
}

// Compares the connection's vcb with the values cached in the dialog and rewrites what differs. A
// non-zero all takes precedence over present: every field is then written and the connection is
// marked as present.
void vga_update_rtp_conn_status_dialog(VGA_RTP_CONN *conn, NB_USHORT present, NB_USHORT all) {
  if (conn == nullptr || conn->gui_data.dialog == nullptr) {
    v0_assert(__FILE__, __LINE__, "(rtp_conn) && (rtp_conn->gui_data.dialog)");
    return;
  }
  VGA_RTPD_DESC *desc = rtpd(conn->gui_data.dialog);
  if (desc == nullptr) return;
  const unsigned char *e = conn->vcb;
  if (!all && !present) {
    // The connection has ended: its state and no sessions.
    if (desc->present) set_label(desc->state, vga_msg(VMSG(1112)));
    desc->present = 0;
    if (desc->sessions != 0) show_number(desc->act_sess, 0);
    desc->sessions = 0;
    return;
  }
  // Each field follows one pattern: compare, copy into the cache, then show from the cache.
  // Updating the label without the cache would make later comparisons wrong.
  if (all || std::memcmp(desc->dest, E::dest_name::ptr(e), 17) != 0) {
    std::memcpy(desc->dest, E::dest_name::ptr(e), 17);
    show_name(desc->dest_node, desc->dest, 17, true);
  }
  if (all || std::memcmp(desc->first_hop, E::first_hop_ls::ptr(e), 8) != 0) {
    std::memcpy(desc->first_hop, E::first_hop_ls::ptr(e), 8);
    show_name(desc->first_hop_ls, desc->first_hop, 8, false);
  }
  if (all || std::memcmp(desc->cos, E::cos_name::ptr(e), 8) != 0) {
    std::memcpy(desc->cos, E::cos_name::ptr(e), 8);
    show_name(desc->cos_name, desc->cos, 8, true);
  }
  if (all || desc->type != E::conn_type::get(e)) {
    desc->type = E::conn_type::get(e);
    set_label(desc->conn_type, vga_msg(vga_rtp_conn_type_message(desc->type)));
  }
  if (all || desc->arb_mode != E::arb_mode::get(e)) {
    desc->arb_mode = E::arb_mode::get(e);
    set_label(desc->arb, vga_msg(vga_rtp_conn_arb_message(desc->arb_mode)));
  }
  // Also covers a connection that comes back after being shown as ended: present is 0, so the
  // state text is written again.
  if (all || !desc->present) set_label(desc->state, vga_msg(VMSG(1111)));
  desc->present = 1;
  // The count was cached as 0 when the connection ended, so a return with 3 sessions differs and
  // is shown.
  if (all || desc->sessions != E::active_sessions::get(e)) {
    desc->sessions = E::active_sessions::get(e);
    show_number(desc->act_sess, desc->sessions);
  }
  if (all || desc->bytes_sent != E::bytes_sent::get(e)) {
    desc->bytes_sent = E::bytes_sent::get(e);
    show_number(desc->sent, desc->bytes_sent);
  }
  if (all || desc->bytes_received != E::bytes_received::get(e)) {
    desc->bytes_received = E::bytes_received::get(e);
    show_number(desc->received, desc->bytes_received);
  }
}

NB_USHORT vga_display_rtp_conn_status_dialog(VGA_RTP_CONN *conn) {
  if (conn == nullptr || conn->parent == nullptr) return 0;
  VGA_NODE *node = conn->parent;
  if (VGA_DIALOG_DESC *open = conn->gui_data.dialog) {
    // An open dialog whose shell is not realized yet is left alone, and the call still counts as a
    // success.
    if (open->shell && XtIsRealized(open->shell)) vga_raise_dialog(open);
    return 1;
  }
  // The HPR window is the required parent; unlike the dialogs that belong to the node window,
  // there is no fallback to the main dialog.
  VGA_DIALOG_DESC *window = node->gui_data.hpr_window;
  if (window == nullptr) return 0;
  VGA_DIALOG_DESC *dialog = nullptr;
  if (!vga_get_dialog(VGA_UID_RTPD, window, conn, &dialog)) return 0;
  VGA_RTPD_DESC *desc = rtpd(dialog);
  // Adding an entry that is still linked would damage the list, so it is taken out first.
  if (nb_list_linked(&desc->node_link)) nb_list_remove(&desc->node_link);
  nb_list_add_tail(&node->rtp_conn_dialog_root_lqe, &desc->node_link);
  desc->node_corr = node->corr;
  // Must be set before vga_update_rtp_conn_status_dialog is called below, which asserts that the
  // connection has a dialog.
  conn->gui_data.dialog = dialog;
  std::memcpy(desc->conn_name, E::rtp_name::ptr(conn->vcb), 8);
  std::memset(desc->dest, kEbcdicBlank, sizeof desc->dest);
  std::memset(desc->cos, kEbcdicBlank, sizeof desc->cos);
  std::memset(desc->first_hop, ' ', sizeof desc->first_hop);
  desc->present = 1;
  desc->sessions = 0;
  desc->bytes_sent = 0;
  desc->bytes_received = 0;
  const NB_USHORT title = VMSG(1113);
  vga_kit_title(dialog, title, "cs", 8, reinterpret_cast<const char *>(desc->conn_name));
  show_name(desc->name, desc->conn_name, 8, false);
  // With all set nothing is compared, which is why type and arb_mode need no starting value above.
  vga_update_rtp_conn_status_dialog(conn, 1, 1);
  vga_display_dialog(dialog);
  return 1;
}

// Walks the node's list for a displayed dialog whose parent_item is null. name8 is compared as 8
// raw bytes, so it must be padded just as conn_name is and needs no NUL.
VGA_DIALOG_DESC *vga_rtpd_detached_dialog(VGA_NODE *node, const unsigned char *name8) {
  if (node == nullptr) return nullptr;
  for (NB_LQE *l = nb_list_first(&node->rtp_conn_dialog_root_lqe); l;
       l = nb_list_next(&node->rtp_conn_dialog_root_lqe, l)) {
    VGA_RTPD_DESC *desc = NB_LIST_ENTRY(l, VGA_RTPD_DESC, node_link);
    if (desc->common.displayed && desc->common.parent_item == nullptr && std::memcmp(desc->conn_name, name8, 8) == 0) {
      return &desc->common;
    }
  }
  return nullptr;
}

// Sets the pointers in both directions, and does nothing if the connection already has a dialog.
// Neither the labels nor the node's list change here; the contents follow with the next update.
void vga_rtpd_attach(VGA_DIALOG_DESC *dialog, VGA_RTP_CONN *conn) {
  if (rtpd(dialog) == nullptr || conn == nullptr || conn->gui_data.dialog != nullptr) return;
  dialog->parent_item = conn;
  conn->gui_data.dialog = dialog;
}

NB_USHORT vga_get_widgets_rtp_conn_status(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_RTP_CONN_STATUS_DIALOG);
  return vga_bind_widgets(dialog, kWidgets);
}

NB_USHORT vga_rtpd_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT) {
  if (dialog->dialog_id != VGA_UID_RTP_CONN_STATUS_DIALOG) {
    v0_assert(__FILE__, __LINE__, "desc->common.dialog_id == VGA_UID_RTP_CONN_STATUS_DIALOG");
    return 1;
  }
  VGA_RTPD_DESC *desc = rtpd(dialog);
  // parent_item is null for a detached dialog, which then has no connection slot to clear.
  if (VGA_RTP_CONN *conn = static_cast<VGA_RTP_CONN *>(dialog->parent_item)) {
    if (conn->gui_data.dialog == dialog) conn->gui_data.dialog = nullptr;
  }
  // The link lies inside the dialog's record, so it has to leave the node's list before the record
  // goes out of use.
  if (nb_list_linked(&desc->node_link)) nb_list_remove(&desc->node_link);
  desc->node_corr = 0;
  return 1;
}

void vga_install_rtp_conn_status_dialog() {
  // No callbacks of its own: Close and Help are the common ones.
  vga_install_dialog_row({VGA_UID_RTPD, vga_get_widgets_rtp_conn_status, vga_rtpd_close_proc, nullptr, nullptr, nullptr,
                          nullptr, 0, nullptr, 0, sizeof(VGA_RTPD_DESC), nullptr});
}
