// The link station advanced framework (vgalsadv.h).
#include "vga/ports/vgalsadv.h"

#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstring>

#include "nof/vgavcbdc.h"
#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/ports/vgalsdlg.h"
#include "vga/ports/vgaptcb.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsent.h"

namespace {
using DD = VGA_LS_DEF_DATA;
// NAP_DEFINE_LS offsets without a name of their own in the define data
// (its byte n is the block's n + 20): the host type and the byte whose bit
// 7 says whether the CP name is sent.
constexpr std::size_t kHostType = 434 - 20, kByte435 = 435 - 20;
// The port's maximum BTU sizes (DEFINE_PORT 88 and 134, in its entry's
// define data).
using P = VGA_PORT_ENTRY;

// Values of adj_cp_type. 6 and 7 mark host links and 8 and 9 downstream links, the two pairs that
// share the toggles of the XID frame; 5 is what vga_ls_adv_fill_vcb stores in place of 3 when the
// verification toggle is set.
enum : NB_UCHAR { kLearn = 0, kNetwork = 2, kEnd = 3, kType5 = 5, kHostXid3 = 6, kHostXid0 = 7, kDspuXid = 8,
                  kDspuNoXid = 9 };

// Managing takes the widget in or out of the layout, and shown() later reads that state:
// vga_ls_adv_fill_vcb treats an unmanaged field as one that does not apply. Null widgets are
// passed over because an IP descriptor leaves several slots null.
void show(Widget w, bool on) {
  if (w == nullptr) return;
  if (on) {
    XtManageChild(w);
  } else {
    XtUnmanageChild(w);
  }
}
// Hides a widget but keeps its place in the layout and leaves it managed, so shown() is still true
// for it. A toggle hidden this way is therefore still read and stored on OK.
void map(Widget w, bool on) {
  if (w) XtSetMappedWhenManaged(w, on ? True : False);
}
bool set(Widget w) { return w != nullptr && XmToggleButtonGetState(w); }
bool shown(Widget w) { return w != nullptr && XtIsManaged(w); }
// Without notify the state changes silently, so filling the dialog does not run the callbacks
// below. vga_ls_adv_cp_cp_sess passes true because it wants the verification callback to follow.
void toggle(Widget w, bool on, bool notify = false) {
  if (w) XmToggleButtonSetState(w, on ? True : False, notify ? True : False);
}
Widget choice_of(Widget option_menu) {
  Widget w = nullptr;
  if (option_menu) XtVaGetValues(option_menu, XmNmenuHistory, &w, nullptr);
  return w;
}
void set_number(Widget w, NB_ULONG n) {
  char text[16];
  nb_sprintf(text, sizeof text, "%d", static_cast<int>(n));
  if (w) XmTextFieldSetString(w, text);
}

bool mpc_link(const VGA_LS_DESC *ls) { return ls->dlc_type == 129 || ls->dlc_type == 130; }
bool dep_only(const VGA_LS_DESC *ls) { return !ls->indep_only && ls->traffic_choice == ls->dep_toggle; }
bool host_node_type(const VGA_LS_DESC *ls) {
  return !ls->indep_only && choice_of(ls->node_type) == ls->node_type_host && !set(ls->indep_toggle);
}
bool on_demand(const VGA_LS_DESC *ls) { return choice_of(ls->act_type) == ls->act_type_demand; }
NB_UCHAR node_type(const VGA_LS_DESC *ls) {
  VGA_NODE *node = vga_ls_node(ls);
  return node ? VGA_NODE_DATA::node_type::get(node->node_data) : 0;
}
bool host_type_of(NB_UCHAR t) { return t == kHostXid3 || t == kHostXid0; }

// vga_ls_adv_build_desc gave the callback widgets the common part as their context, so what comes
// back here is a VGA_LS_ADV_DESC whatever the declared type says. Other widgets must not use this
// lookup.
VGA_LS_ADV_DESC *adv_of(Widget w) { return w ? static_cast<VGA_LS_ADV_DESC *>(static_cast<void *>(vga_widget_desc(w))) : nullptr; }
}  // namespace

// ================================================================ bounds
NB_ULONG vga_ls_adv_max_btu(NB_UCHAR dlc_type) {
  // Every limit has to fit 16 bits, because vga_ls_adv_fill_vcb casts the checked number to
  // NB_USHORT. A kind without a case of its own gets the full 65535.
  switch (dlc_type) {
    case VGA_DLC_ETHER: return 7689;
    case VGA_DLC_QLLC: return gvga_platform == 14 ? 4105 : 65535;
    case VGA_DLC_TR: return 17745;
    case 11:
    case 129:
    case 130: return 4096;
    default: return 65535;
  }
}
// The higher minimum already enforces the HPR size on independent-only links, whose dialog has no
// HPR toggle; for other links the size is compared only when HPR is chosen.
NB_ULONG vga_ls_adv_min_btu(NB_USHORT indep_only) { return indep_only ? VGA_LS_HPR_MIN_BTU : 265; }

// ================================================================ widgets
NB_USHORT vga_ls_adv_build_desc(VGA_LS_ADV_DESC *adv, VGA_DIALOG_DESC *desc, const char *uid_name) {
  Widget main = desc->main_widget;
  const bool ip = adv->indep_only != 0;
  XtPointer data = static_cast<XtPointer>(adv);
  // The callbacks find their descriptor through this context, so a new callback widget has to be
  // added here as well as to the rows below. The IP dialog is not searched for the two roles set
  // under !ip.
  vga_put_widget_context_prefix(main, data, "CPCPSessButton", uid_name);
  vga_put_widget_context_prefix(main, data, "VerifyCPButton", uid_name);
  vga_put_widget_context_prefix(main, data, "XIDType1", uid_name);
  if (!ip) {
    vga_put_widget_context_prefix(main, data, "HPRSupportButton", uid_name);
    vga_put_widget_context_prefix(main, data, "XIDType2", uid_name);
  }
  struct Row {
    Widget *field;
    const char *role;
    const char *assertion;
    bool skipped_for_ip;
  } rows[] = {
      {&adv->max_btu, "BTU", "ls_hdr->max_btu != NULL", false},
      {&adv->host_type, "HostTypeMenu", "ls_hdr->host_type != NULL", true},
      {&adv->host_type_label, "HostTypeLabel", "ls_hdr->host_type_label != NULL", true},
      {&adv->host_sna, "HostTypeSNA", "ls_hdr->host_sna != NULL", true},
      {&adv->host_fna, "HostTypeFNA", "ls_hdr->host_fna != NULL", true},
      {&adv->host_hna, "HostTypeHNA", "ls_hdr->host_hna != NULL", true},
      {&adv->tg_num, "TGNumber", "ls_hdr->tg_num != NULL", false},
      {&adv->tg_num_label, "TGNumLabel", "ls_hdr->tg_num_label != NULL", false},
      {&adv->cp_cp_sess, "CPCPSessButton", "ls_hdr->cp_cp_sess != NULL", false},
      {&adv->reactivate, "ReactivateButton", "ls_hdr->reactivate != NULL", false},
      {&adv->send_cp, "NoCPButton", "ls_hdr->send_cp != NULL", false},
      {&adv->ignore_cp, "VerifyCPButton", "ls_hdr->ignore_cp != NULL", false},
      {&adv->default_nns, "DefaultNNButton", "ls_hdr->default_nns != NULL", false},
      {&adv->hpr_support, "HPRSupportButton", "ls_hdr->hpr_support != NULL", true},
      {&adv->hpr_link_lvl_error, "HPRLinkLvlErrButton", "ls_hdr->hpr_link_lvl_error != NULL", true},
      {&adv->dlus_indef_retry, "DLUSIndefRetryButton", "ls_hdr->dlus_indef_retry != NULL", true},
      {&adv->xid1, "XIDType1", "ls_hdr->xid1 != NULL", false},
      {&adv->xid2, "XIDType2", "ls_hdr->xid2 != NULL", true},
      {&adv->xid_frame, "XIDFrame", "ls_hdr->xid_frame != NULL", false},
  };
  // A missing widget does not end the loop, so one run reports all that are missing; the result is
  // 0 all the same.
  NB_USHORT ok = 1;
  for (const Row &r : rows) {
    *r.field = nullptr;
    if (ip && r.skipped_for_ip) continue;
    *r.field = vga_name_widget(main, r.role, uid_name);
    if (*r.field == nullptr) {
      v0_assert(__FILE__, __LINE__, r.assertion);
      ok = 0;
    }
  }
  return ok;
}

// ================================================================ filling
void vga_ls_adv_display_dialog(VGA_LS_DESC *ls, VGA_LS_ADV_DESC *adv, unsigned char *d) {
  VGA_NODE *node = vga_ls_node(ls);
  const NB_UCHAR type = DD::adj_cp_type::get(d);
  const NB_UCHAR nt = node_type(ls);
  const bool node_hpr = node != nullptr && VGA_NODE_DATA::hpr_support::get(node->node_data) != 0;
  // 1.
  adv->adj_cp_type = type;
  set_number(adv->max_btu, DD::max_btu::get(d));
  // 2. The host type of a host link.
  if (!ls->indep_only) {
    const bool host = host_node_type(ls);
    show(adv->host_type_label, host);
    show(adv->host_type, host);
    if (host) {
      const NB_UCHAR h = d[kHostType];
      XtVaSetValues(adv->host_type, XmNmenuHistory,
                    h == 0x40 ? adv->host_hna : h == 0x80 ? adv->host_fna : adv->host_sna, nullptr);
    }
  }
  // 3. The TG number of an on-demand link station.
  const bool tg_shown = on_demand(ls) && !dep_only(ls);
  if (tg_shown) {
    // 0 stands for a number not chosen yet. With 1 and 2 in use towards this CP the field shows 3;
    // when no number is free, the CP name is incomplete or the node has gone, it shows 1.
    if (DD::tg_number::get(d) == 0) {
      unsigned char cp[17];
      NB_UCHAR free_tg = 0;
      // The name comes from the fields of the link station dialog, since typing there does not
      // change the adjacent CP name in the define data.
      if (node != nullptr && vga_build_fq_name(ls->cp_net_name, ls->cp_name, cp))
        free_tg = vga_ls_get_unused_tg_number(node, cp);
      DD::tg_number::set(d, free_tg ? free_tg : 1);
    }
    set_number(adv->tg_num, DD::tg_number::get(d));
  } else if (adv->tg_num) {
    XmTextFieldSetString(adv->tg_num, const_cast<char *>("0"));
  }
  show(adv->tg_num, tg_shown);
  show(adv->tg_num_label, tg_shown);
  // 4. CP-CP sessions.
  const Widget appn = choice_of(ls->appn_type);
  // Sessions are ruled out on node type 1, with dependent traffic only, from node type 2 to a
  // network node on demand, and where line fields are shown. The hidden toggle must also be
  // cleared, because vga_ls_adv_fill_vcb reads its state without asking whether it is shown.
  const bool no_cp_cp = nt == 1 || dep_only(ls) || (on_demand(ls) && nt == 2 && appn == ls->appn_network) ||
                        adv->line_fields_shown;
  show(adv->cp_cp_sess, !no_cp_cp);
  toggle(adv->cp_cp_sess, !no_cp_cp && DD::cp_cp_sessions::get(d) != 0);
  // 5.
  toggle(adv->reactivate, DD::reactivation::get(d) != 0);
  if (dep_only(ls)) {
    // 6. The XID choice of a host or downstream link.
    show(adv->xid_frame, true);
    show(adv->ignore_cp, false);
    show(adv->default_nns, false);
    show(adv->hpr_support, false);
    show(adv->hpr_link_lvl_error, false);
    if (host_type_of(type)) {
      const NB_USHORT with_xid3 = VMSG(428), without_xid3 = VMSG(427);
      vga_kit_label(adv->xid1, with_xid3, "");
      vga_kit_label(adv->xid2, without_xid3, "");
      toggle(adv->xid1, type == kHostXid3);
      toggle(adv->xid2, type == kHostXid0);
      show(adv->send_cp, true);
      // Bit 7 of byte 435 is stored for a host link only with XID3, so the toggle is visible only
      // then.
      map(adv->send_cp, type == kHostXid3);
      toggle(adv->send_cp, (d[kByte435] & 0x80) != 0);
    } else {
      V0_ASSERT(type == kDspuXid || type == kDspuNoXid);
      const NB_USHORT sends_xid = VMSG(426), sends_none = VMSG(425);
      vga_kit_label(adv->xid1, sends_xid, "");
      vga_kit_label(adv->xid2, sends_none, "");
      toggle(adv->xid1, type != kDspuNoXid);
      toggle(adv->xid2, type == kDspuNoXid);
      show(adv->send_cp, false);
    }
  } else {
    // 7. HPR, CP name verification and the default network node server.
    if (!ls->indep_only) {
      show(adv->hpr_support, node_hpr);
      toggle(adv->hpr_support, node_hpr && DD::hpr_support::get(d) != 0);
      show(adv->hpr_link_lvl_error, node_hpr);
      toggle(adv->hpr_link_lvl_error, node_hpr && DD::hpr_lle::get(d) != 0);
      map(adv->hpr_link_lvl_error, set(adv->hpr_support));
    }
    show(adv->xid_frame, false);
    const bool verify = (nt == 1 || appn == ls->appn_end) && !mpc_link(ls) && !adv->line_fields_shown;
    show(adv->ignore_cp, verify);
    show(adv->send_cp, verify);
    if (verify) {
      toggle(adv->ignore_cp, type == kType5);
      map(adv->send_cp, type == kType5);
      toggle(adv->send_cp, (d[kByte435] & 0x80) != 0);
    } else {
      toggle(adv->ignore_cp, false);
      toggle(adv->send_cp, false);
    }
    const bool nns = nt == 3 && appn != ls->appn_end;
    show(adv->default_nns, nns);
    toggle(adv->default_nns, nns && DD::default_nn_server::get(d) != 0);
  }
  // 8. DLUS retry of a DLUR link.
  if (!ls->indep_only) {
    const bool dlur = choice_of(ls->node_type) == ls->node_type_dlur && !set(ls->indep_toggle);
    show(adv->dlus_indef_retry, dlur);
    // 65535 is the indefinite retry count; a finite count shows as a cleared toggle and is kept on
    // OK.
    toggle(adv->dlus_indef_retry, dlur && DD::dlus_retry::get(d) == 65535);
  }
}

// ================================================================ checking
NB_USHORT vga_ls_adv_fill_vcb(VGA_LS_ADV_DESC *adv, VGA_DIALOG_DESC *desc, VGA_LS_DESC *ls, unsigned char *def_data) {
  // The steps work on this copy, in order: step 4 may replace the TG number of step 3, and step 6
  // compares the HPR flag as step 5 left it.
  unsigned char d[VGA_LS_DEF_DATA_LEN];
  std::memcpy(d, def_data, sizeof d);
  // 1. The maximum BTU size.
  NB_ULONG btu = 0;
  // A token ring link that is not independent-only, for example, accepts 265 to 17745. The number
  // stays in btu for the HPR comparison further down.
  if (!vga_check_field(desc, adv->max_btu, vga_ls_adv_min_btu(ls->indep_only), vga_ls_adv_max_btu(ls->dlc_type),
                       VMSG(432), "badbtusize", VMSG(431), "badbtusize", &btu))
    return 0;
  DD::max_btu::set(d, static_cast<NB_USHORT>(btu));
  // 2. The host type.
  if (!ls->indep_only) {
    const Widget h = choice_of(adv->host_type);
    d[kHostType] = h == adv->host_hna ? 0x40 : h == adv->host_fna ? 0x80 : 0;
  }
  // 3. The TG number.
  if (shown(adv->tg_num)) {
    NB_ULONG tg = 0;
    if (!vga_check_field(desc, adv->tg_num, 1, 20, VMSG(433), "badtgnumber", VMSG(424), "invalidtgno", &tg)) return 0;
    DD::tg_number::set(d, static_cast<NB_UCHAR>(tg));
  } else {
    DD::tg_number::set(d, 0);
  }
  // 4. The adjacent CP type and CP-CP sessions.
  const NB_UCHAR type = DD::adj_cp_type::get(d);
  // A stored type of 7, 8 or 9, or 6 on an MPC link, goes to the branches below even when the XID
  // frame is hidden, so it is not replaced by 3 or 5 here.
  if (!shown(adv->xid_frame) && type != kHostXid0 && type != kDspuXid && type != kDspuNoXid &&
      !(type == kHostXid3 && mpc_link(ls))) {
    if (set(adv->cp_cp_sess)) {
      DD::cp_cp_sessions::set(d, 1);
      // Asks whether the toggle is managed, not whether it is visible: vga_ls_adv_cp_cp_sess has
      // only unmapped it, and sessions must still put 3 in place of a former 5.
      if (shown(adv->ignore_cp)) DD::adj_cp_type::set(d, kEnd);
      if (shown(adv->default_nns)) DD::default_nn_server::set(d, set(adv->default_nns) ? 1 : 0);
    } else {
      DD::cp_cp_sessions::set(d, 0);
      if (shown(adv->ignore_cp)) {
        if (set(adv->ignore_cp)) {
          DD::adj_cp_type::set(d, kType5);
          // Replaces what step 3 stored: a link with CP name verification carries TG number 1.
          DD::tg_number::set(d, 1);
          // Only bit 7 changes and the other seven keep their values: 0x25 becomes 0xA5 with the
          // toggle set, and 0xA5 becomes 0x25 without it.
          d[kByte435] = static_cast<unsigned char>(set(adv->send_cp) ? (d[kByte435] | 0x80) : (d[kByte435] & 0x7F));
        } else {
          DD::adj_cp_type::set(d, kEnd);
        }
      }
      DD::default_nn_server::set(d, 0);
    }
  } else if (host_type_of(type)) {
    if (!mpc_link(ls)) DD::adj_cp_type::set(d, set(adv->xid1) ? kHostXid3 : kHostXid0);
    if (DD::adj_cp_type::get(d) == kHostXid3)
      d[kByte435] = static_cast<unsigned char>(set(adv->send_cp) ? (d[kByte435] | 0x80) : (d[kByte435] & 0x7F));
  } else {
    V0_ASSERT(type == kDspuXid || type == kDspuNoXid);
    DD::adj_cp_type::set(d, set(adv->xid1) ? kDspuXid : kDspuNoXid);
  }
  // 5. HPR.
  if (!ls->indep_only) {
    if (shown(adv->hpr_support)) DD::hpr_support::set(d, set(adv->hpr_support) ? 1 : 0);
    if (shown(adv->hpr_link_lvl_error)) DD::hpr_lle::set(d, set(adv->hpr_link_lvl_error) ? 1 : 0);
  }
  // 6. HPR needs BTUs of 768 on the port and the link station.  The port is
  // found again by its handle: one deleted since the link station dialog
  // named it cannot be compared, and the OK is refused as for a port name
  // that names no port (rather than passing unchecked).
  if (DD::hpr_support::get(d) == 1 || ls->indep_only) {
    VGA_PORT *port = vga_ls_port(ls);
    // A handle of 0 means the port field names no port; that is left to vga_ls_fill_vcb, which
    // refuses the name when the link station itself is defined.
    if (port == nullptr && ls->port_handle != 0) {
      vga_display_error_dialog(desc, VMSG(450), "invalidportname", nullptr, 0, "");
      return 0;
    }
    if (port != nullptr && port->vcb != nullptr && port->vcb_size >= P::size &&
        (P::max_btu::get(port->vcb) < VGA_LS_HPR_MIN_BTU || P::implicit_max_btu::get(port->vcb) < VGA_LS_HPR_MIN_BTU)) {
      vga_display_error_dialog(desc, VMSG(430), "lshprportbtusize", nullptr, 0, "cs i", 8, port->name,
                               VGA_LS_HPR_MIN_BTU);
      if (adv->hpr_support) XmProcessTraversal(adv->hpr_support, XmTRAVERSE_CURRENT);
      return 0;
    }
    if (DD::hpr_support::get(d) == 1 && btu < VGA_LS_HPR_MIN_BTU) {
      vga_display_error_dialog(desc, VMSG(429), "lshprbtusize", nullptr, 0, "i", VGA_LS_HPR_MIN_BTU);
      if (adv->hpr_support) XmProcessTraversal(adv->hpr_support, XmTRAVERSE_CURRENT);
      return 0;
    }
  }
  // 7. DLUS retry.
  if (!ls->indep_only && shown(adv->dlus_indef_retry)) {
    const NB_USHORT stored = DD::dlus_retry::get(d);
    // A cleared toggle keeps a finite count: 5 stays 5, while 65535 becomes 0.
    DD::dlus_retry::set(d, set(adv->dlus_indef_retry) ? 65535 : stored < 65535 ? stored : 0);
  }
  // 8. Reactivation.
  const NB_USHORT react = DD::reactivation::get(d);
  // A set toggle keeps a count already there: 10 stays 10 and 0 becomes 65535. A cleared toggle
  // stores 0.
  DD::reactivation::set(d, set(adv->reactivate) ? (react != 0 ? react : 65535) : 0);
  // 9.
  std::memcpy(def_data, d, sizeof d);
  return 1;
}

// ================================================================ callbacks
void vga_ls_adv_toggle_hpr_support(Widget w, XtPointer, XtPointer) {
  VGA_LS_ADV_DESC *adv = adv_of(w);
  if (adv == nullptr) return;
  if (w != adv->hpr_support) {
    v0_assert(__FILE__, __LINE__, "this_widget == desc->hpr_support");
    return;
  }
  map(adv->hpr_link_lvl_error, set(w));
}

void vga_ls_adv_verify_cp_toggle(Widget w, XtPointer, XtPointer) {
  VGA_LS_ADV_DESC *adv = adv_of(w);
  if (adv != nullptr) map(adv->send_cp, set(w));
}

void vga_ls_adv_xid_toggle(Widget w, XtPointer, XtPointer) {
  VGA_LS_ADV_DESC *adv = adv_of(w);
  if (adv == nullptr) return;
  Widget group[] = {adv->xid1, adv->xid2};
  vga_kit_one_of(w, group, adv->xid2 ? 2 : 1);
  // adj_cp_type is the type at filling time and tells which pair the toggles stand for; a
  // downstream link has no CP name choice to show.
  if (host_type_of(adv->adj_cp_type)) map(adv->send_cp, set(adv->xid1));
}

void vga_ls_adv_cp_cp_sess(Widget w, XtPointer, XtPointer) {
  VGA_LS_ADV_DESC *adv = adv_of(w);
  if (adv == nullptr) return;
  if (set(w)) {
    // Notifies on purpose: if the toggle was set, vga_ls_adv_verify_cp_toggle runs and hides the
    // send toggle along with the verification.
    toggle(adv->ignore_cp, false, true);
    map(adv->ignore_cp, false);
    map(adv->default_nns, true);
  } else {
    map(adv->ignore_cp, true);
    map(adv->default_nns, false);
  }
}
