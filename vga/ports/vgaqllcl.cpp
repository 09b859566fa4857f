// The X.25 link station dialog (vgaqllcl.h), on the link station framework.
#include "vga/ports/vgaqllcl.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbqc.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/ports/vgalsdlg.h"
#include "vga/ports/vgaptdlg.h"
#include "vga/ports/vgaqadvl.h"
#include "vga/ports/vgaqllcp.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"

namespace {
using DD = VGA_LS_DEF_DATA;
using B = VGA_DEF_LS_LAYOUT;
using E = VGA_LS_ENTRY;
using P = VGA_PORT_ENTRY;

// Within the link-specific data: the circuit type (1 SVC, 2 PVC) and the PVC
// channel.
constexpr std::size_t kCircuit = 40, kChannel = 182;
// The fixed part ends at offset 508 and the link-specific data adds another 508 bytes. build
// refuses a smaller buffer and returns this size on success.
constexpr NB_ULONG kBlockSize = B::var_offset + VGA_QLLC_LINK_DATA_LEN;  // 1016

// The state of one open dialog. def_data inside ls_desc and link_data together are the definition
// being edited; the advanced dialog reads both and writes them back through the accessors below,
// so they must stay in place while it is open.
struct VGA_QLLCL_DESC {
  VGA_DEF_DESC def;
  VGA_LS_DESC ls_desc;
  unsigned char link_data[VGA_QLLC_LINK_DATA_LEN];  // NAP_DEFINE_LS from offset 508
  VGA_DIALOG_DESC *advanced_dlg;                    // the open advanced dialog, or none
  NB_USHORT impl_type;                              // gvga_impl_qllc
  Widget pvc, svc, svc_form, address, pvc_form, channel, subnet_label, subnet, subnet_row, address_heading, vc_row;
  NB_USHORT editable;                               // filled in its editable form
};
// Stops the build when a member is put between def and ls_desc.
static_assert(offsetof(VGA_QLLCL_DESC, ls_desc) == sizeof(VGA_DEF_DESC), "the framework's part follows the kit's");

// Ties each Widget member to the name it is looked up by; vga_get_widgets_qllc_ls gives up when
// the binding fails.
const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_QLLCL_DESC, pvc, "PVCButton"),
    VGA_BIND(VGA_QLLCL_DESC, svc, "SVCButton"),
    VGA_BIND(VGA_QLLCL_DESC, svc_form, "SVCAddressForm"),
    VGA_BIND(VGA_QLLCL_DESC, address, "SVCAddress"),
    VGA_BIND(VGA_QLLCL_DESC, pvc_form, "PVCAddressForm"),
    VGA_BIND(VGA_QLLCL_DESC, channel, "PVCChannel"),
    VGA_BIND(VGA_QLLCL_DESC, subnet_label, "SubnetLabel"),
    VGA_BIND(VGA_QLLCL_DESC, subnet, "Subnet"),
    VGA_BIND(VGA_QLLCL_DESC, subnet_row, "SubnetRow"),
    VGA_BIND(VGA_QLLCL_DESC, address_heading, "AddressHeading"),
    VGA_BIND(VGA_QLLCL_DESC, vc_row, "VCRow"),
};

VGA_QLLCL_DESC *qllcl(VGA_DEF_DESC *def) { return vga_def_cast<VGA_QLLCL_DESC>(def, VGA_UID_QLLCL); }
// Takes a null pointer or another kind of dialog and answers null for both. The exported functions
// that other dialogs call use this one rather than qllcl.
VGA_QLLCL_DESC *qllcl_of(VGA_DEF_DESC *def) {
  return def && def->common.dialog_id == VGA_UID_QLLCL ? qllcl(def) : nullptr;
}

// Looks the node up by its correlator at each use instead of keeping a pointer, so callers must
// allow for null.
VGA_NODE *node_of(VGA_QLLCL_DESC *desc) { return vga_kit_record<VGA_NODE>(desc->def.node_corr); }

// Motif's prototype takes a plain char pointer but only reads the text and keeps its own copy, so
// a local buffer may be passed.
void set_text(Widget w, const char *text) { XmTextFieldSetString(w, const_cast<char *>(text)); }
void focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}
// Shows the message box, then moves the focus to the refused field so the user can correct it.
void error(VGA_QLLCL_DESC *desc, NB_USHORT message, const char *help_key, Widget field) {
  vga_display_error_dialog(&desc->def.common, message, help_key, nullptr, 0, "");
  focus(field);
}
// The first n characters of a field (whole characters).
std::size_t field_text(Widget w, char *out, std::size_t n) {
  // out must hold n + 1 bytes, as the terminator goes after the last character: 15 characters need
  // 16 bytes, and 4 need 5.
  const std::size_t used = vga_kit_get_text(w, out, n, '\0');
  out[used] = '\0';
  return used;
}

// The forms are unmapped rather than unmanaged, so each keeps its space and the rows below do not
// move when the circuit type changes.
void show_circuit(VGA_QLLCL_DESC *desc, bool pvc) {
  XtSetMappedWhenManaged(desc->svc_form, pvc ? False : True);
  XtSetMappedWhenManaged(desc->pvc_form, pvc ? True : False);
}

// ---------------------------------------------------------------- the family's part of the define
NB_ULONG build(VGA_DEF_DESC *def, unsigned char *b, NB_ULONG capacity, NB_USHORT) {
  // Returns the length of the finished block, or 0 when there is none. A refused address or
  // channel has already shown its message by then; a buffer that is too small gives 0 without one.
  VGA_QLLCL_DESC *desc = qllcl(def);
  if (desc == nullptr || kBlockSize > capacity) return 0;
  unsigned char link[VGA_QLLC_LINK_DATA_LEN];
  // The circuit type and channel go into a copy, so the dialog's own data stays as it was when a
  // field is refused. Whatever the advanced dialog left in link_data goes along unchanged.
  std::memcpy(link, desc->link_data, sizeof link);
  const bool pvc = XmToggleButtonGetState(desc->pvc) != 0;
  // Clears the whole address first, so that a short address has no old bytes behind it and a
  // permanent circuit sends none.
  B::address::fill(b, 0);
  if (!pvc) {
    // 3. A switched circuit calls the remote DTE address, sent as typed.
    link[kCircuit] = 1;
    // The channel field is not read for a switched circuit; the value is set to 1 whatever was
    // stored.
    VU16<kChannel>::set(link, 1);
    char typed[16], address[16];
    field_text(desc->address, typed, 15);
    const std::size_t n = vga_qllcl_dte_address(typed, address);
    // An empty address, or one of spaces only, is the one case refused here.
    if (n == 0) {
      error(desc, VMSG(1045), "qllcp", desc->address);
      return 0;
    }
    B::address_length::set(b, static_cast<NB_USHORT>(n));
    std::memcpy(b + B::address::off, address, n);
  } else {
    // 4. A permanent circuit has its channel.
    link[kCircuit] = 2;
    B::address_length::set(b, 0);
    char typed[5];
    field_text(desc->channel, typed, 4);
    NB_USHORT channel = 0, empty = 0;
    if (!vga_qllcl_channel(typed, &channel, &empty)) {
      // Two messages: one for a field left empty, another for text that is not a number from 1 to
      // 4096.
      error(desc, empty ? VMSG(1048) : VMSG(1043), "qllcl", desc->channel);
      return 0;
    }
    VU16<kChannel>::set(link, channel);
  }
  // 5. (The subnet row is never shown on this platform.)
  // 6. The link-specific data; a PVC sends no switched-circuit settings.
  B::var_length::set(b, VGA_QLLC_LINK_DATA_LEN);
  std::memcpy(b + B::var_offset, link, sizeof link);
  // Must follow the copy above, which would bring the settings back. Only the block is cleared;
  // the dialog keeps its settings in case the user returns to a switched circuit.
  if (pvc) vga_qllcl_clear_svc_settings(b);
  return kBlockSize;
}

void finish(VGA_DEF_DESC *, unsigned char *, NB_ULONG) {}

Widget address_field(VGA_DEF_DESC *def) {
  VGA_QLLCL_DESC *desc = qllcl(def);
  if (desc == nullptr) return nullptr;
  // The field that holds the address depends on the toggles at the time of the call, so the answer
  // must not be kept.
  return XmToggleButtonGetState(desc->pvc) ? desc->channel : desc->address;
}

// The rows below the circuit heading, some of them hidden by traffic.
void relayout(VGA_DEF_DESC *def) {
  VGA_QLLCL_DESC *desc = qllcl(def);
  if (desc == nullptr) return;
  const VGA_LS_DESC &ls = desc->ls_desc;
  // Listed from top to bottom; this order is the order on the screen.
  const Widget column[] = {desc->vc_row,     desc->svc_form,  desc->subnet_row, ls.traffic_frame,
                           ls.indep_frame,   ls.dep_frame,    ls.description};
  vga_stack_column(desc->address_heading, column, sizeof column / sizeof column[0]);
}

// The entries are matched by position. The table is handed over by address in
// vga_get_widgets_qllc_ls, so it must outlive the dialogs.
const VGA_LS_FAMILY kFamily = {build, finish, address_field, vga_issue_def_qllc_ls, vga_define_qllc_ls_cb,
                               relayout};

// The new link station's defaults from its port.
void port_defaults(VGA_QLLCL_DESC *desc, VGA_PORT *port) {
  // Runs after vga_ls_set_defaults and overrides some of its values. With no usable port record
  // the values set up to the check below stand, and the link data stays all zero, which shows as a
  // switched circuit.
  unsigned char *d = desc->ls_desc.def_data;
  DD::hpr_support::set(d, 0);
  DD::hpr_lle::set(d, 1);
  DD::value_430::set(d, 30);
  DD::address_length::set(d, 0);
  std::memset(desc->link_data, 0, sizeof desc->link_data);
  if (port == nullptr || port->vcb == nullptr || port->vcb_size < P::size) return;
  DD::tg_chars::set(d, P::default_tg_chars::ptr(port->vcb));
  const NB_USHORT btu = P::max_btu::get(port->vcb), implicit = P::implicit_max_btu::get(port->vcb);
  // The link station may not start above either of the port's limits: 2057 and 1033 give 1033.
  DD::max_btu::set(d, btu < implicit ? btu : implicit);
  // The default link data lies in the port's record behind the fixed part and the port's own data,
  // whose length varies, so its start has to be worked out for each port.
  const std::size_t from = P::size + P::port_data_length::get(port->vcb);
  const std::size_t have = P::link_data_length::get(port->vcb);
  const std::size_t n = have < sizeof desc->link_data ? have : sizeof desc->link_data;
  // Copies only what lies wholly inside the record. If the port has 200 bytes of link data, the
  // other 308 stay zero; if the stated length runs past the record's end, nothing is copied.
  if (from + n <= port->vcb_size) std::memcpy(desc->link_data, port->vcb + from, n);
}

// The Port field names a port of the node (after the framework's callback).
void port_field_cb(Widget, XtPointer client_data, XtPointer) {
  VGA_QLLCL_DESC *desc = static_cast<VGA_QLLCL_DESC *>(client_data);
  // Changes made while the framework fills the fields are skipped. The opening routine calls
  // vga_qllcl_port_changed itself once the filling is done.
  if (desc == nullptr || desc->ls_desc.filling) return;
  if (VGA_PORT *port = vga_ls_port(&desc->ls_desc)) vga_qllcl_port_changed(&desc->def, port);
}

// OK and Apply run the same issue routine and differ only in the third argument, 0 here and 1 for
// Apply.
void ok_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_QLLCL, 0, vga_issue_def_qllc_ls); }
void apply_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_QLLCL, 1, vga_issue_def_qllc_ls); }
}  // namespace

// ---------------------------------------------------------------- callbacks
void vga_qllcl_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }
void vga_qllcl_apply(Widget w, XtPointer client_data, XtPointer call_data) { apply_cb(w, client_data, call_data); }

// The Advanced button: the X.25 link station advanced dialog.
void vga_qllcl_adv(Widget w, XtPointer, XtPointer) {
  VGA_QLLCL_DESC *desc = vga_widget_dialog<VGA_QLLCL_DESC>(w, VGA_UID_QLLCL);
  if (desc == nullptr) return;
  vga_display_qllc_ls_adv(&desc->def);
}

// The circuit toggles: only the one that became set acts.
void vga_qllcl_vc_type_select(Widget w, XtPointer, XtPointer call_data) {
  VGA_QLLCL_DESC *desc = vga_widget_dialog<VGA_QLLCL_DESC>(w, VGA_UID_QLLCL);
  auto *cbs = static_cast<XmToggleButtonCallbackStruct *>(call_data);
  if (desc == nullptr) return;
  // The callback structure gives the new state; without one, the widget is asked.
  const bool set = cbs ? cbs->set != 0 : XmToggleButtonGetState(w) != 0;
  if (!set) {
    XmToggleButtonSetState(w, True, False);  // one of the two is always set
    return;
  }
  const bool pvc = w == desc->pvc;
  // Notify is False, so clearing the other toggle does not call this routine, which would take it
  // for a user's click and set it again.
  XmToggleButtonSetState(pvc ? desc->svc : desc->pvc, False, False);
  show_circuit(desc, pvc);
}

// The pointer leads into the dialog's own descriptor and is good only while that dialog is open.
VGA_LS_DESC *vga_qllcl_ls_desc(VGA_DEF_DESC *def) {
  VGA_QLLCL_DESC *desc = qllcl_of(def);
  return desc ? &desc->ls_desc : nullptr;
}
unsigned char *vga_qllcl_link_data(VGA_DEF_DESC *def) {
  VGA_QLLCL_DESC *desc = qllcl_of(def);
  return desc ? desc->link_data : nullptr;
}
// 0 means either a read-only form or a descriptor that is not of this dialog.
NB_USHORT vga_qllcl_editable(VGA_DEF_DESC *def) {
  VGA_QLLCL_DESC *desc = qllcl_of(def);
  return desc ? desc->editable : 0;
}
// Gives the address of the slot, not its content, so the advanced dialog can be recorded at
// opening and removed at closing.
VGA_DIALOG_DESC **vga_qllcl_advanced_slot(VGA_DEF_DESC *def) {
  VGA_QLLCL_DESC *desc = qllcl_of(def);
  return desc ? &desc->advanced_dlg : nullptr;
}

namespace {
const VGA_CALLBACK_ROW gvga_qllcl_callbacks[] = {VGA_CB(vga_qllcl_ok), VGA_CB(vga_qllcl_apply), VGA_CB(vga_qllcl_adv),
                                                 VGA_CB(vga_qllcl_vc_type_select)};

// The request carries untyped pointers: record must be a VGA_LS and extra a VGA_PORT, or null.
NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) {
  return vga_display_qllc_ls_dialog(request.node, static_cast<VGA_LS *>(request.record), request.copy,
                                    static_cast<VGA_PORT *>(request.extra));
}
}  // namespace

// ---------------------------------------------------------------- pure rules
std::size_t vga_qllcl_dte_address(const char *typed, char out[16]) {
  // Takes at most 15 characters and drops spaces at the end only. "31061234  " gives 8 characters,
  // while a space in front or between stays; only spaces give 0. The characters themselves are not
  // checked.
  std::size_t n = 0;
  while (n < 15 && typed[n] != '\0') {
    out[n] = typed[n];
    ++n;
  }
  while (n > 0 && out[n - 1] == ' ') --n;
  out[n] = '\0';
  return n;
}

// Reads at most four characters and drops spaces at the end. "12  " gives 12 and "0007" gives 7;
// "0", "4097" and " 12" with its leading space are refused with empty at 0. Spaces alone are
// refused with empty at 1. On refusal the channel is 0.
NB_USHORT vga_qllcl_channel(const char *typed, NB_USHORT *channel, NB_USHORT *empty) {
  char text[5];
  std::size_t n = 0;
  while (n < 4 && typed[n] != '\0') {
    text[n] = typed[n];
    ++n;
  }
  while (n > 0 && text[n - 1] == ' ') --n;
  text[n] = '\0';
  *empty = n == 0 ? 1 : 0;
  *channel = 0;
  if (n == 0) return 0;
  unsigned long value = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    // Four digits reach 9999 at most, so the sum can't overflow before the range check.
    value = value * 10 + static_cast<unsigned long>(text[i] - '0');
  }
  if (value < 1 || value > 4096) return 0;
  *channel = static_cast<NB_USHORT>(value);
  return 1;
}

// All three conditions must hold: type 15 with card type 49 gives 1 on platform 3 but 0 on
// platform 14, and type 15 with card type 50 gives 0 on both.
NB_USHORT vga_qllcl_subnet_shown(NB_USHORT impl_type, NB_ULONG card_type, NB_USHORT platform) {
  return impl_type == 15 && (card_type == 49 || card_type == 18) && platform != 14 ? 1 : 0;
}

void vga_qllcl_port_changed(VGA_DEF_DESC *def, VGA_PORT *port) {
  VGA_QLLCL_DESC *desc = qllcl_of(def);
  if (desc == nullptr || port == nullptr || desc->subnet_row == nullptr) return;
  // A port without a parent, or whose card is not found, counts as one that needs no subnet row.
  const V0_CARD_TYPE *card = port->parent ? vga_ptdlg_card(port->parent->card_index) : nullptr;
  const bool shown = card != nullptr && vga_qllcl_subnet_shown(desc->impl_type, card->card_type, gvga_platform);
  if (shown) {
    XtManageChild(desc->subnet_row);
  } else {
    XtUnmanageChild(desc->subnet_row);
  }
  // Managing or unmanaging the row changes the space taken, so the column is stacked again.
  relayout(def);
}

// b is the whole block, not link_data, so offset 550 is byte 42 of the link-specific data. The
// circuit type at 548 and the channel at 690 lie outside the cleared ranges and survive.
void vga_qllcl_clear_svc_settings(unsigned char *b) {
  b[550] = 0;
  b[551] = 0;
  VU16<698>::set(b, 0);
  std::memset(b + 700, 0, 128);
}

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_qllc_ls_dialog(VGA_NODE *node, VGA_LS *ls, NB_USHORT copy, VGA_PORT *parent_port) {
  if (node == nullptr) return 0;
  // A new link station takes its defaults from a port, so one of the two must be given.
  if (ls == nullptr && parent_port == nullptr) {
    V0_ASSERT(parent_port != NULL);
    return 0;
  }
  // 1, 2. The slot, the dialog.
  const bool modify = ls != nullptr && !copy;
  // Each stored link station has its own slot, while new ones and copies share one slot in the
  // node. So several modify dialogs can be open at once, but only one for a new link station per
  // node.
  VGA_DIALOG_DESC **slot = modify ? &ls->gui_data.dialog : &node->gui_data.qllc_ls_dialog;
  VGA_DIALOG_DESC *parent = node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_QLLCL, parent, modify ? ls : nullptr, copy, slot, node->corr, &found);
  if (def == nullptr) return 0;
  // The open dialog was found and counts as success; filling it again would lose what the user
  // typed.
  if (found) return 1;
  VGA_QLLCL_DESC *desc = qllcl(def);
  VGA_LS_DESC *lsd = &desc->ls_desc;
  def->apply_button = lsd->apply_button;
  desc->advanced_dlg = nullptr;
  desc->impl_type = gvga_impl_qllc;
  lsd->dlc_type = VGA_DLC_QLLC;
  lsd->remote_answer = 0;
  std::memset(&lsd->want, 0, sizeof lsd->want);
  if (ls != nullptr) {
    // 3. The stored definition.
    std::memcpy(lsd->def_data, E::def_data::ptr(ls->vcb), VGA_LS_DEF_DATA_LEN);
    std::memset(desc->link_data, 0, sizeof desc->link_data);
    // A record too short for the link data leaves it all zero, so the dialog shows a switched
    // circuit.
    if (E::size + sizeof desc->link_data <= ls->vcb_size)
      std::memcpy(desc->link_data, ls->vcb + E::size, sizeof desc->link_data);
    // A copy of a dynamic link station does not take over these three activation settings but
    // starts with fixed ones. A plain modify, or a copy of a defined one, keeps what is stored.
    if (copy && E::dynamic::get(ls->vcb) == 1) {
      DD::initially_active::set(lsd->def_data, 0);
      DD::activation_delay::set(lsd->def_data, 30);
      DD::reactivation::set(lsd->def_data, 0xFFFF);
    }
  } else {
    // A new link station on its port.
    vga_ls_set_defaults(lsd, node, parent_port);
    port_defaults(desc, parent_port);
  }
  // 5. The title.
  if (modify) {
    vga_kit_title(&def->common, VMSG(1050), "cs cs", 8, ls->name, static_cast<int>(VGA_NODE_NAME_LENGTH), node->name);
  } else {
    vga_kit_title(&def->common, VMSG(1042), "cs", static_cast<int>(VGA_NODE_NAME_LENGTH), node->name);
  }
  // 6. The circuit.
  const bool pvc = desc->link_data[kCircuit] == 2;
  // Notify is False, so the toggle callback does not run and show_circuit has to be called here.
  XmToggleButtonSetState(desc->pvc, pvc ? True : False, False);
  XmToggleButtonSetState(desc->svc, pvc ? False : True, False);
  show_circuit(desc, pvc);
  char text[16];
  if (pvc) {
    std::snprintf(text, sizeof text, "%d", static_cast<int>(VU16<kChannel>::get(desc->link_data)));
    set_text(desc->channel, text);
    // The field of the other circuit type is emptied too, so nothing is left in it when the user
    // switches over.
    set_text(desc->address, "");
  } else {
    std::size_t n = DD::address_length::get(lsd->def_data);
    // Keeps room for the terminator in the 16-byte buffer even when the stored length is larger.
    if (n > 15) n = 15;
    std::memcpy(text, DD::address::ptr(lsd->def_data), n);
    text[n] = '\0';
    set_text(desc->address, text);
    set_text(desc->channel, "");
  }
  // 7. The subnet row belongs to other platforms.
  vga_kit_label(desc->subnet_label, VMSG(1049), "");
  // The row starts hidden; the port is looked at again once the framework has filled its fields.
  XtUnmanageChild(desc->subnet_row);
  // 8. The framework's fields.
  vga_ls_display_dialog(lsd, ls, node, copy);
  if (VGA_PORT *port = vga_ls_port(lsd)) vga_qllcl_port_changed(def, port);
  vga_dialog_sensitive(&def->common, def->apply_button, 1);
  // 9. An active link station is shown read-only.
  const NB_UCHAR state = modify ? E::state::get(ls->vcb) : 0;
  // A new link station or a copy is always editable. A stored one is editable only in these two
  // states.
  if (modify && state != VGA_RES_INACTIVE && state != VGA_LS_START_REFUSED) {
    // The advanced dialog asks for this flag through vga_qllcl_editable and turns read-only with
    // this one.
    desc->editable = 0;
    vga_kit_read_only(def, vga_qllcl_ok, VMSG(382), "smconn");
  } else {
    desc->editable = 1;
    vga_kit_show(def, vga_qllcl_ok, lsd->ls_name);
  }
  // 10.
  vga_define_tabbing_order(def->common.main_widget, lsd->advanced_button);
  return 1;
}

NB_USHORT vga_get_widgets_qllc_ls(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_QLLC_LS_DIALOG);
  VGA_QLLCL_DESC *desc = vga_dialog_cast<VGA_QLLCL_DESC>(dialog, VGA_UID_QLLCL);
  if (desc == nullptr) return 0;
  desc->ls_desc.indep_only = 0;
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  if (!vga_ls_build_desc(&desc->ls_desc, dialog, "qllcl", &kFamily)) return 0;
  // The toggle callback gets only the widget and needs the user data to reach its dialog.
  XtVaSetValues(desc->svc, XmNuserData, dialog, nullptr);
  XtVaSetValues(desc->pvc, XmNuserData, dialog, nullptr);
  // Added after the framework's part is built, because Xt calls callbacks in the order they were
  // added and port_field_cb relies on the port already looked up.
  XtAddCallback(desc->ls_desc.port_name, XmNvalueChangedCallback, port_field_cb, desc);
  V0_ASSERT(desc->channel != NULL);
  return 1;
}

NB_USHORT vga_qllcl_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_QLLCL_DESC *desc = vga_dialog_cast<VGA_QLLCL_DESC>(dialog, VGA_UID_QLLCL);
  if (desc == nullptr) return 1;
  // Comes before any clean-up, so a refused close leaves the dialog working as before.
  if (!vga_kit_may_close(&desc->def, forced)) return 0;
  if (VGA_LS *ls = static_cast<VGA_LS *>(desc->def.common.parent_item)) {
    // A copy may have a link station as its parent item too, but it was never recorded in that
    // link station's slot.
    if (!desc->def.new_flag) vga_kit_clear_slot(&ls->gui_data.dialog, dialog);
  }
  if (VGA_NODE *node = node_of(desc)) vga_kit_clear_slot(&node->gui_data.qllc_ls_dialog, dialog);
  if (Widget ok = vga_dialog_ok_button(dialog)) {
    // The pair must match in client data as well, here null. Removing one that is not there does
    // nothing, so both forms of the dialog are covered.
    XtRemoveCallback(ok, XmNactivateCallback, vga_qllcl_ok, nullptr);
    XtRemoveCallback(ok, XmNactivateCallback, vga_close_cb, nullptr);
  }
  vga_ls_close(&desc->ls_desc);
  return 1;
}

NB_USHORT vga_issue_def_qllc_ls(VGA_DEF_DESC *def, NB_USHORT ask_flags) {
  VGA_QLLCL_DESC *desc = qllcl(def);
  if (desc == nullptr) return 1;
  // The advanced dialog writes into the data that is about to be sent, so it has to be closed by
  // now.
  V0_ASSERT(desc->advanced_dlg == NULL);
  return vga_ls_issue(def, &desc->ls_desc, ask_flags);
}

void vga_define_qllc_ls_cb(VGA_WORK *work) { vga_ls_define_done(work); }

void vga_install_qllc_ls_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_QLLCL_DESC>(VGA_UID_QLLCL, vga_get_widgets_qllc_ls, vga_qllcl_close_proc,
                                                        gvga_qllcl_callbacks));
  // Lets the node window open this dialog by request code, without calling it by name.
  vga_set_open_proc(VGA_NODEW_OPEN_QLLC_LS, open_request);
}
