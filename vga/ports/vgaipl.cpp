// The IP link station dialog (vgaipl.h), on the link station framework.
#include "vga/ports/vgaipl.h"

#include <Xm/TextF.h>

#include <cstdlib>
#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbqc.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/ports/vgaiadvl.h"
#include "vga/ports/vgaipp.h"
#include "vga/ports/vgalsdlg.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"

namespace {
using DD = VGA_LS_DEF_DATA;
using B = VGA_DEF_LS_LAYOUT;
using E = VGA_LS_ENTRY;
using P = VGA_PORT_ENTRY;

// The link station data sits directly behind the fixed part of the block: 508 + 300 = 808 bytes.
// build answers with this size and refuses a smaller buffer.
constexpr NB_ULONG kBlockSize = B::var_offset + VGA_IP_LINK_DATA_LEN;  // 808
static_assert(kBlockSize == 808, "the IP link station's DEFINE_LS");
// 45 + 255 = 300, so a host of full length ends exactly at the end of the data and has no room
// there for a NUL.
static_assert(VGA_IPL_REMOTE_HOST + VGA_IPL_REMOTE_HOST_LEN == VGA_IP_LINK_DATA_LEN,
              "the remote host ends with the IP link station data");
// The address the block carries: from 98 its first byte 4, then the version
// (the rest of the address area cleared).
constexpr std::size_t kAddressFrom = 99, kAddressEnd = 372;
// The port's first address block's version byte, in its entry.
constexpr std::size_t kPortVersion = 44 + 121;
// The port's define data starts at 44 in its entry, and vga_ipp_set_version puts the version at
// 116 + 5 = 121 of that data, hence byte 165.
static_assert(kPortVersion == P::ip_version::off, "the port's IP version");
// The TG characteristics: the port's implicit-link ones (entry 721, block
// 697) and the link station's (block 448 to 463).
constexpr std::size_t kPortTgChars = P::default_tg_chars::off, kLsTgChars = 448;
// The node's refusals of a remote host.
constexpr NB_ULONG kUnknownHost = 0x4FFF0000u, kHostInUse = 0x03100000u;

// The dialog's own state. def comes first, so that a pointer to it can be cast back to the whole
// descriptor, and ls_desc must follow at once. link_data is a private copy that the advanced
// dialog works on through vga_ipl_link_data. Its remote host is only what was loaded when the
// dialog opened; at a define the text field counts.
struct VGA_IPL_DESC {
  VGA_DEF_DESC def;
  VGA_LS_DESC ls_desc;
  unsigned char link_data[VGA_IP_LINK_DATA_LEN];  // NAP_DEFINE_LS from offset 508
  VGA_DIALOG_DESC *advanced_dlg;                  // the open advanced dialog, or none
  NB_USHORT editable;                             // filled in its editable form
  Widget remote_ip_host;
};
static_assert(offsetof(VGA_IPL_DESC, ls_desc) == sizeof(VGA_DEF_DESC), "the framework's part follows the kit's");

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_IPL_DESC, remote_ip_host, "RemoteHost"),
};

VGA_IPL_DESC *ipl(VGA_DEF_DESC *def) { return vga_def_cast<VGA_IPL_DESC>(def, VGA_UID_IPL); }
// Tests for null and for the dialog's id before the cast, so callers that may hold another kind of
// dialog get null.
VGA_IPL_DESC *ipl_of(VGA_DEF_DESC *def) { return def && def->common.dialog_id == VGA_UID_IPL ? ipl(def) : nullptr; }

// The node is looked up from its correlator at each use instead of being kept as a pointer.
// Callers must be ready for null.
VGA_NODE *node_of(VGA_IPL_DESC *desc) { return vga_kit_record<VGA_NODE>(desc->def.node_corr); }

void set_text(Widget w, const char *text) { XmTextFieldSetString(w, const_cast<char *>(text)); }
void focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}

// ---------------------------------------------------------------- the family's part of the define
// Read once per OK or Apply (the framework builds the block only then).
NB_ULONG build(VGA_DEF_DESC *def, unsigned char *b, NB_ULONG capacity, NB_USHORT) {
  VGA_IPL_DESC *desc = ipl(def);
  // 0 means that no block was built. The capacity is checked before anything is written to b.
  if (desc == nullptr || kBlockSize > capacity) return 0;
  // The remote host: the first 255 characters (whole characters, at most
  // 255 bytes), trailing blanks cut.
  char host[VGA_IPL_REMOTE_HOST_LEN + 1] = {};
  vga_kit_get_text(desc->remote_ip_host, host, VGA_IPL_REMOTE_HOST_LEN, '\0');
  // Ends the text whatever the kit wrote; the array has one byte more than the longest host.
  host[VGA_IPL_REMOTE_HOST_LEN] = '\0';
  vga_strip_spaces(host);
  // Tested after the blanks are cut, so a field of blanks counts as empty. The user gets the
  // message and the focus on the field, and no define is built.
  if (host[0] == '\0') {
    vga_display_error_dialog(&def->common, VMSG(1068), "ipl", nullptr, 0, "");
    focus(desc->remote_ip_host);
    return 0;
  }
  unsigned char link[VGA_IP_LINK_DATA_LEN];
  // The typed host goes into a local copy, so desc->link_data stays as it was if the define is
  // refused later. The other link station data, such as the timeouts, goes along unchanged.
  std::memcpy(link, desc->link_data, sizeof link);
  vga_ipl_put_remote_host(link, host);
  B::var_length::set(b, VGA_IP_LINK_DATA_LEN);
  std::memcpy(b + B::var_offset, link, sizeof link);
  return kBlockSize;
}

// After the common checks: the address is the port's IP version.
void finish(VGA_DEF_DESC *def, unsigned char *b, NB_ULONG) {
  VGA_IPL_DESC *desc = ipl(def);
  VGA_NODE *node = desc ? node_of(desc) : nullptr;
  // Clears 99 to 371 and leaves byte 98, the 4 set with the defaults, alone.
  std::memset(b + kAddressFrom, 0, kAddressEnd - kAddressFrom);
  const VGA_PORT *port =
      node ? static_cast<const VGA_PORT *>(ntl_avl_find(&node->port_tree, B::port_name::ptr(b))) : nullptr;
  // Byte 165 exists only in an entry of at least 166 bytes. With a shorter entry, an unknown port
  // or no node, the address gets the version 4 host name form. The port is found by the name
  // already in the block, which is why this runs after the common checks.
  b[kAddressFrom] = port != nullptr && port->vcb_size > kPortVersion ? port->vcb[kPortVersion]
                                                                     : static_cast<unsigned char>(IP_VERSION_4_HOSTNAME);
}

Widget address_field(VGA_DEF_DESC *def) {
  VGA_IPL_DESC *desc = ipl(def);
  return desc ? desc->remote_ip_host : nullptr;
}

const VGA_LS_FAMILY kFamily = {build, finish, address_field, vga_issue_def_ip_ls, vga_define_ip_ls_cb, nullptr};

// The new link station's defaults from its port.
void port_defaults(VGA_IPL_DESC *desc, VGA_PORT *port) {
  // Indexes into d are block offsets less the start of the define data: d[78] is block byte 98,
  // the first of the address. The 274 bytes of address from there end at 372, which is
  // kAddressEnd.
  unsigned char *d = desc->ls_desc.def_data;
  DD::hpr_support::set(d, 1);
  VU16<74>::set(d, 1);
  DD::address_length::set(d, 274);
  d[78] = 4;
  d[B::host_type::off - B::def_data::off] = 0;  // host type SNA
  DD::value_430::set(d, 30);
  DD::byte_468::set(d, 0);
  VU16<484>::set(d, VGA_IP_LINK_DATA_LEN);
  // Cleared before the early return below, so without usable port data the link station data is
  // all zero and the remote host empty.
  std::memset(desc->link_data, 0, sizeof desc->link_data);
  // A shorter entry lacks fields read below. The TG characteristics are at 721 in the entry, which
  // is 721 - 44 = 677 in the port's define data, where the IP port dialog sets its defaults for
  // implicit links.
  if (port == nullptr || port->vcb == nullptr || port->vcb_size < P::size) return;
  // Sixteen bytes of the port's implicit-link TG characteristics.
  std::memcpy(d + (kLsTgChars - B::def_data::off), port->vcb + kPortTgChars, VGA_IPL_TG_CHARS_LEN);
  // The link station may exceed neither limit: a port maximum of 4096 with an implicit one of 1500
  // gives 1500.
  const NB_USHORT btu = P::max_btu::get(port->vcb), implicit = P::implicit_max_btu::get(port->vcb);
  DD::max_btu::set(d, btu < implicit ? btu : implicit);
  // The port's implicit link station data.
  const std::size_t from = P::size + P::port_data_length::get(port->vcb);
  // The link data follows the port's own specific data in the entry, so its start depends on that
  // length. At most 300 bytes are taken; a shorter area leaves zeros behind it. If the stored
  // lengths reach past the entry, nothing is copied. A port made with the IP port dialog's
  // defaults hands on an ACK timeout of 10000 and a retry limit of 10 this way.
  const std::size_t have = P::link_data_length::get(port->vcb);
  const std::size_t n = have < sizeof desc->link_data ? have : sizeof desc->link_data;
  if (from + n <= port->vcb_size) std::memcpy(desc->link_data, port->vcb + from, n);
}

// OK and Apply take the same road and differ only in the 0 or 1 given to the press.
void ok_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_IPL, 0, vga_issue_def_ip_ls); }
void apply_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_IPL, 1, vga_issue_def_ip_ls); }
}  // namespace

// ---------------------------------------------------------------- callbacks
void vga_ipl_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }
void vga_ipl_apply(Widget w, XtPointer client_data, XtPointer call_data) { apply_cb(w, client_data, call_data); }

// The Advanced button: the IP link station advanced dialog.
void vga_ipl_adv(Widget w, XtPointer, XtPointer) {
  VGA_IPL_DESC *desc = vga_widget_dialog<VGA_IPL_DESC>(w, VGA_UID_IPL);
  if (desc == nullptr) return;
  vga_display_ip_ls_adv(&desc->def);
}

// This and the three functions below give the advanced dialog access to this dialog's state. The
// pointers lead into the descriptor itself, so writes through them change what the next define
// sends, and they must not outlive the dialog.
VGA_LS_DESC *vga_ipl_ls_desc(VGA_DEF_DESC *def) {
  VGA_IPL_DESC *desc = ipl_of(def);
  return desc ? &desc->ls_desc : nullptr;
}
unsigned char *vga_ipl_link_data(VGA_DEF_DESC *def) {
  VGA_IPL_DESC *desc = ipl_of(def);
  return desc ? desc->link_data : nullptr;
}
NB_USHORT vga_ipl_editable(VGA_DEF_DESC *def) {
  VGA_IPL_DESC *desc = ipl_of(def);
  return desc ? desc->editable : 0;
}
VGA_DIALOG_DESC **vga_ipl_advanced_slot(VGA_DEF_DESC *def) {
  VGA_IPL_DESC *desc = ipl_of(def);
  return desc ? &desc->advanced_dlg : nullptr;
}

namespace {
const VGA_CALLBACK_ROW gvga_ipl_callbacks[] = {VGA_CB(vga_ipl_ok), VGA_CB(vga_ipl_adv), VGA_CB(vga_ipl_apply)};

// The request's untyped pointers must be a link station in record and a port in extra; the casts
// cannot check this.
NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) {
  return vga_display_ip_ls_dialog(request.node, static_cast<VGA_LS *>(request.record), request.copy,
                                  static_cast<VGA_PORT *>(request.extra));
}
}  // namespace

// ---------------------------------------------------------------- pure rules
void vga_ipl_put_remote_host(unsigned char *link, const char *host) {
  // The whole area is cleared first, so nothing of a longer earlier host remains: "abc" fills 45
  // to 47 and leaves 48 to 299 zero.
  std::memset(link + VGA_IPL_REMOTE_HOST, 0, VGA_IPL_REMOTE_HOST_LEN);
  std::size_t n = std::strlen(host);
  if (n > VGA_IPL_REMOTE_HOST_LEN) n = VGA_IPL_REMOTE_HOST_LEN;
  std::memcpy(link + VGA_IPL_REMOTE_HOST, host, n);
}

void vga_ipl_get_remote_host(const unsigned char *link, char out[VGA_IPL_REMOTE_HOST_LEN + 1]) {
  // All 255 bytes are copied and the NUL is added behind them, because a host of full length is
  // stored without one.
  std::memcpy(out, link + VGA_IPL_REMOTE_HOST, VGA_IPL_REMOTE_HOST_LEN);
  out[VGA_IPL_REMOTE_HOST_LEN] = '\0';
  vga_strip_spaces(out);
}

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_ip_ls_dialog(VGA_NODE *node, VGA_LS *ls, NB_USHORT copy, VGA_PORT *parent_port) {
  if (node == nullptr) return 0;
  // A new link station needs a port for its defaults; with a link station given, the port may be
  // null.
  if (ls == nullptr && parent_port == nullptr) {
    V0_ASSERT(parent_port != NULL);
    return 0;
  }
  // A copy counts as a new link station: only a change uses the link station's own slot, while
  // adds and copies share the node's one slot.
  const bool modify = ls != nullptr && !copy;
  VGA_DIALOG_DESC **slot = modify ? &ls->gui_data.dialog : &node->gui_data.ip_ls_dialog;
  VGA_DIALOG_DESC *parent = node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_IPL, parent, modify ? ls : nullptr, copy, slot, node->corr, &found);
  if (def == nullptr) return 0;
  // The dialog was already open. Returning here keeps what the user has typed, as everything below
  // fills the fields afresh.
  if (found) return 1;
  VGA_IPL_DESC *desc = ipl(def);
  VGA_LS_DESC *lsd = &desc->ls_desc;
  def->apply_button = lsd->apply_button;
  desc->advanced_dlg = nullptr;
  // 1. The definition.
  lsd->dlc_type = VGA_DLC_IP;
  lsd->remote_answer = 0;
  std::memset(&lsd->want, 0, sizeof lsd->want);
  if (ls != nullptr) {
    std::memcpy(lsd->def_data, E::def_data::ptr(ls->vcb), VGA_LS_DEF_DATA_LEN);
    // The length must match the 300 bytes build sends, whatever the stored entry says.
    VU16<484>::set(lsd->def_data, VGA_IP_LINK_DATA_LEN);
    // The data is taken only if the entry holds all 300 bytes after its fixed part; otherwise it
    // stays zero.
    std::memset(desc->link_data, 0, sizeof desc->link_data);
    if (E::size + sizeof desc->link_data <= ls->vcb_size)
      std::memcpy(desc->link_data, ls->vcb + E::size, sizeof desc->link_data);
    // A copy of a dynamic link station does not take over its activation settings. It gets fixed
    // ones instead: not initially active, a delay of 30 and 0xFFFF for reactivation.
    if (copy && E::dynamic::get(ls->vcb) == 1) {
      DD::initially_active::set(lsd->def_data, 0);
      DD::activation_delay::set(lsd->def_data, 30);
      DD::reactivation::set(lsd->def_data, 0xFFFF);
    }
  } else {
    // The framework's general defaults come first, so that the values from the port override them.
    vga_ls_set_defaults(lsd, node, parent_port);
    port_defaults(desc, parent_port);
  }
  // 2. The title.
  if (modify) {
    vga_kit_title(&def->common, VMSG(1067), "cs cs", 8, ls->name, static_cast<int>(VGA_NODE_NAME_LENGTH), node->name);
  } else {
    vga_kit_title(&def->common, VMSG(1066), "cs", static_cast<int>(VGA_NODE_NAME_LENGTH), node->name);
  }
  // 3. The framework's fields (independent traffic only: no traffic
  // choice is shown), the remote host.
  vga_ls_display_dialog(lsd, ls, node, copy);
  // Must follow vga_ls_display_dialog, which fills the framework's fields.
  if (lsd->traffic_frame) XtUnmanageChild(lsd->traffic_frame);
  char host[VGA_IPL_REMOTE_HOST_LEN + 1];
  vga_ipl_get_remote_host(desc->link_data, host);
  set_text(desc->remote_ip_host, host);
  vga_dialog_sensitive(&def->common, def->apply_button, 1);
  // 4. An active link station is shown read-only.
  const NB_UCHAR state = modify ? E::state::get(ls->vcb) : 0;
  // A link station whose last start was refused can still be changed, like an inactive one. For an
  // add or a copy the state is not looked at, so copying an active link station gives an editable
  // dialog.
  if (modify && state != VGA_RES_INACTIVE && state != VGA_LS_START_REFUSED) {
    desc->editable = 0;
    vga_kit_read_only(def, vga_ipl_ok, VMSG(382), "smconn");
  } else {
    desc->editable = 1;
    vga_kit_show(def, vga_ipl_ok, lsd->ls_name);
  }
  vga_define_tabbing_order(def->common.main_widget, lsd->advanced_button);
  return 1;
}

NB_USHORT vga_get_widgets_ip_ls(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_IP_LS_DIALOG);
  VGA_IPL_DESC *desc = vga_dialog_cast<VGA_IPL_DESC>(dialog, VGA_UID_IPL);
  if (desc == nullptr) return 0;
  // Set before the framework builds its part. The family table passed below is how the framework
  // reaches build, finish and address_field.
  desc->ls_desc.indep_only = 1;
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  if (!vga_ls_build_desc(&desc->ls_desc, dialog, "ipl", &kFamily)) return 0;
  return 1;
}

NB_USHORT vga_ipl_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_IPL_DESC *desc = vga_dialog_cast<VGA_IPL_DESC>(dialog, VGA_UID_IPL);
  if (desc == nullptr) return 1;
  // When closing is not allowed, 0 is returned before any slot or callback is touched, so the
  // dialog stays fully usable.
  if (!vga_kit_may_close(&desc->def, forced)) return 0;
  if (VGA_LS *ls = static_cast<VGA_LS *>(desc->def.common.parent_item)) {
    if (!desc->def.new_flag) vga_kit_clear_slot(&ls->gui_data.dialog, dialog);
  }
  if (VGA_NODE *node = node_of(desc)) vga_kit_clear_slot(&node->gui_data.ip_ls_dialog, dialog);
  // Xt removes a callback only if both procedure and client data match, so the null here must be
  // the value it was added with. Removing one that is not on the list does nothing, so both ways
  // of showing the dialog are covered.
  if (Widget ok = vga_dialog_ok_button(dialog)) {
    XtRemoveCallback(ok, XmNactivateCallback, vga_ipl_ok, nullptr);
    XtRemoveCallback(ok, XmNactivateCallback, vga_close_cb, nullptr);
  }
  vga_ls_close(&desc->ls_desc);
  return 1;
}

NB_USHORT vga_issue_def_ip_ls(VGA_DEF_DESC *def, NB_USHORT ask_flags) {
  VGA_IPL_DESC *desc = ipl(def);
  if (desc == nullptr) return 1;
  // The advanced dialog works on the same data, so it has to be closed before a define starts.
  V0_ASSERT(desc->advanced_dlg == NULL);
  return vga_ls_issue(def, &desc->ls_desc, ask_flags);
}

void vga_define_ip_ls_cb(VGA_WORK *work) {
  const VERB_CONTROL_BLOCK *head = static_cast<const VERB_CONTROL_BLOCK *>(work->vcb);
  NB_USHORT message = 0;
  // The secondary code counts only together with its primary code. Every other result, success
  // included, goes to the framework with the work untouched.
  if (head->primary_rc == VGA_RC_PARAMETER_CHECK && head->secondary_rc == kUnknownHost) message = VMSG(1069);
  if (head->primary_rc == VGA_RC_STATE_CHECK && head->secondary_rc == kHostInUse) message = VMSG(1070);
  if (message == 0) {
    vga_ls_define_done(work);
    return;
  }
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;
  // The dialog is gone, so there is nobody to tell, but the chain still has to be ended.
  if (a.desc == nullptr) {
    vga_kit_end(a.chain);
    return;
  }
  // If the old definition was already deleted, the box shows the kit's failure message with the
  // refusal's text inserted, so that the user learns of both.
  if (a.chain->deleted_old) {
    vga_display_error_dialog(&a.desc->common, vga_kit_failure_message(1), "ipl", nullptr, 0, "s", vga_msg(message));
  } else {
    vga_display_error_dialog(&a.desc->common, message, "ipl", nullptr, 0, "");
  }
  if (VGA_IPL_DESC *desc = ipl_of(a.desc)) focus(desc->remote_ip_host);
  vga_kit_refused(a.desc);  // ends the chain
}

void vga_install_ip_ls_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_IPL_DESC>(VGA_UID_IPL, vga_get_widgets_ip_ls, vga_ipl_close_proc,
                                                      gvga_ipl_callbacks));
  // Lets the node window open this dialog through open_request without calling it by name.
  vga_set_open_proc(VGA_NODEW_OPEN_IP_LS, open_request);
}
