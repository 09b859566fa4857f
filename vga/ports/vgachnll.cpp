// The channel link station dialog (vgachnll.h), on the link station framework.
#include "vga/ports/vgachnll.h"

#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdlib>
#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbqc.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/ports/vgacadvl.h"
#include "vga/ports/vgachnlp.h"
#include "vga/ports/vgalsdlg.h"
#include "vga/ports/vgaportk.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"

namespace {
using DD = VGA_LS_DEF_DATA;
using B = VGA_DEF_LS_LAYOUT;
using E = VGA_LS_ENTRY;
using P = VGA_PORT_ENTRY;

// The sum is 508 bytes of fixed define plus the 88 bytes of channel data. build() needs this much
// room, and finish() takes a smaller block as one without channel data.
constexpr NB_ULONG kBlockSize = B::var_offset + VGA_CHNL_LS_DATA_LEN;  // 596
static_assert(kBlockSize == 596, "the channel DEFINE_LS");
// Define data offsets (the block's n - 20) the layouts do not name: the
// length of the link station data (block 504).
constexpr std::size_t kVarLength = 484;
// The port's TG characteristics (DEFINE_PORT 697, in its entry at 721).
constexpr std::size_t kPortTgChars = 697 + 24;
// Within the channel link station data: the implementation type, the card
// type, and the value at +36.
constexpr std::size_t kValue36 = 36;

// One open dialog. def must stay first and ls_desc directly behind it, as the assertion below
// demands, so new fields belong after ls_desc. ls_data is this dialog's private copy: it is filled
// on opening, reached by the advanced dialog through vga_chnll_ls_data, and copied into the block
// by build().
struct VGA_CHNLL_DESC {
  VGA_DEF_DESC def;
  VGA_LS_DESC ls_desc;
  unsigned char ls_data[VGA_CHNL_LS_DATA_LEN];  // NAP_DEFINE_LS from offset 508
  VGA_DIALOG_DESC *advanced_dlg;                // the open advanced dialog, or none
  NB_USHORT editable;                           // filled in its editable form
  Widget subchannel_label, subchannel_name, subchannel_frame, subchannel_row;
};
static_assert(offsetof(VGA_CHNLL_DESC, ls_desc) == sizeof(VGA_DEF_DESC), "the framework's part follows the kit's");

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_CHNLL_DESC, subchannel_label, "SubChannelLabel"),
    VGA_BIND(VGA_CHNLL_DESC, subchannel_name, "SubChannelName"),
    VGA_BIND(VGA_CHNLL_DESC, subchannel_frame, "AddressFrameLabel"),
    VGA_BIND(VGA_CHNLL_DESC, subchannel_row, "SubChannelRow"),
};

VGA_CHNLL_DESC *chnll(VGA_DEF_DESC *def) { return vga_def_cast<VGA_CHNLL_DESC>(def, VGA_UID_CHNLL); }
// Tests the id before casting, so the accessors below can be called with null or with another kind
// of dialog and get null back.
VGA_CHNLL_DESC *chnll_of(VGA_DEF_DESC *def) {
  return def && def->common.dialog_id == VGA_UID_CHNLL ? chnll(def) : nullptr;
}

VGA_NODE *node_of(VGA_CHNLL_DESC *desc) { return vga_kit_record<VGA_NODE>(desc->def.node_corr); }

// ---------------------------------------------------------------- the family's part of the define
NB_ULONG build(VGA_DEF_DESC *def, unsigned char *b, NB_ULONG capacity, NB_USHORT) {
  VGA_CHNLL_DESC *desc = chnll(def);
  // A result of 0 means that nothing was written, either because this is not a channel dialog or
  // because the buffer cannot hold all 596 bytes.
  if (desc == nullptr || kBlockSize > capacity) return 0;
  // The subchannel or MPC group name gives the address length; on this
  // platform the address bytes are zero.
  char typed[81];
  // Trailing blanks do not count towards the address length: "AB  " gives 2, and an empty or blank
  // field gives 0.
  std::size_t n = vga_kit_get_text(desc->subchannel_name, typed, 20, '\0');
  while (n > 0 && typed[n - 1] == ' ') --n;
  B::address::fill(b, 0);
  B::address_length::set(b, static_cast<NB_USHORT>(n));
  B::var_length::set(b, VGA_CHNL_LS_DATA_LEN);
  // Fills block offsets 508 to 595. The 16-bit value at +36 is copied along with the rest, but
  // finish() replaces it later.
  std::memcpy(b + B::var_offset, desc->ls_data, sizeof desc->ls_data);
  return kBlockSize;
}

// Once the common checks accepted the block: the value at +36 by the
// adjacent CP type.
void finish(VGA_DEF_DESC *, unsigned char *b, NB_ULONG size) {
  if (size < kBlockSize) return;
  // The value lands at block offset 508 + 36 = 544. It is derived from the adjacent CP type in the
  // finished block, so whatever ls_data held there does not survive.
  VU16<B::var_offset + kValue36>::set(b, vga_chnll_value_36(B::adj_cp_type::get(b)));
}

Widget address_field(VGA_DEF_DESC *def) {
  VGA_CHNLL_DESC *desc = chnll(def);
  return desc ? desc->subchannel_name : nullptr;
}

// The rows below the activation, some of them hidden.
void relayout(VGA_DEF_DESC *def) {
  VGA_CHNLL_DESC *desc = chnll(def);
  if (desc == nullptr) return;
  const VGA_LS_DESC &ls = desc->ls_desc;
  // The array order is the stacking order beneath the activation type, so a new row must be
  // inserted at its place on the screen.
  const Widget column[] = {desc->subchannel_frame, desc->subchannel_row, ls.traffic_frame, ls.indep_frame,
                           ls.dep_frame,           ls.description};
  vga_stack_column(ls.act_type, column, sizeof column / sizeof column[0]);
}

// The initialisers are positional and must follow the member order of VGA_LS_FAMILY.
// vga_get_widgets_chnl_ls hands this table to the framework, which reaches the channel code
// through it.
const VGA_LS_FAMILY kFamily = {build, finish, address_field, vga_issue_def_chnl_ls, vga_define_chnl_ls_cb, relayout};

// The new link station's defaults from its port (after vga_ls_set_defaults).
void port_defaults(VGA_CHNLL_DESC *desc, VGA_PORT *port) {
  // These values replace the general ones in the same def_data, so running this before
  // vga_ls_set_defaults would let that call overwrite them.
  unsigned char *d = desc->ls_desc.def_data;
  DD::activation_delay::set(d, 1);
  DD::hpr_support::set(d, 0);
  DD::hpr_lle::set(d, 1);
  DD::value_430::set(d, 30);
  DD::address_length::set(d, 0);
  VU16<kVarLength>::set(d, VGA_CHNL_LS_DATA_LEN);
  DD::byte_468::set(d, 255);
  std::memset(desc->ls_data, 0, sizeof desc->ls_data);
  // Without a complete port entry the new link station keeps the fixed values above, zeroed
  // channel data and the BTU size it already had.
  if (port == nullptr || port->vcb == nullptr || port->vcb_size < P::size) return;
  // The port's implicit-link TG characteristics: all 16 bytes.
  std::memcpy(d + DD::tg_chars::off, port->vcb + kPortTgChars, VGA_CHNL_TG_CHARS_LEN);
  const NB_USHORT btu = P::max_btu::get(port->vcb), implicit = P::implicit_max_btu::get(port->vcb);
  // The smaller size wins, so that neither limit is exceeded: a port with 4096 and an implicit
  // maximum of 2048 gives 2048.
  DD::max_btu::set(d, btu < implicit ? btu : implicit);
  // The port's implicit link station data.
  const std::size_t from = P::size + P::port_data_length::get(port->vcb);
  const std::size_t have = P::link_data_length::get(port->vcb);
  const std::size_t n = have < sizeof desc->ls_data ? have : sizeof desc->ls_data;
  // At most 88 bytes are taken, and a shorter source leaves the remainder zero. If the stored
  // lengths point past the end of the entry, nothing is copied and ls_data stays all zero.
  if (from + n <= port->vcb_size) std::memcpy(desc->ls_data, port->vcb + from, n);
}

// OK and Apply share one issue procedure and differ only in the flag passed here, 0 for OK and 1
// for Apply.
void ok_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_CHNLL, 0, vga_issue_def_chnl_ls); }
void apply_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_CHNLL, 1, vga_issue_def_chnl_ls); }
}  // namespace

// For example, type 8 gives 0 and type 3 gives 1.
NB_USHORT vga_chnll_value_36(NB_UCHAR type) { return type == 7 || type == 8 || type == 9 ? 0 : 1; }

// ---------------------------------------------------------------- callbacks
void vga_chnll_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }
void vga_chnll_apply(Widget w, XtPointer client_data, XtPointer call_data) { apply_cb(w, client_data, call_data); }

// The Advanced button: the channel link station advanced dialog.
void vga_chnll_adv(Widget w, XtPointer, XtPointer) {
  VGA_CHNLL_DESC *desc = vga_widget_dialog<VGA_CHNLL_DESC>(w, VGA_UID_CHNLL);
  if (desc == nullptr) return;
  vga_display_chnl_ls_adv(&desc->def);
}

VGA_LS_DESC *vga_chnll_ls_desc(VGA_DEF_DESC *def) {
  VGA_CHNLL_DESC *desc = chnll_of(def);
  return desc ? &desc->ls_desc : nullptr;
}
// The pointer leads into the dialog itself, so a change made through it goes into the next define,
// and it must not be kept after the dialog is gone.
unsigned char *vga_chnll_ls_data(VGA_DEF_DESC *def) {
  VGA_CHNLL_DESC *desc = chnll_of(def);
  return desc ? desc->ls_data : nullptr;
}
NB_USHORT vga_chnll_editable(VGA_DEF_DESC *def) {
  VGA_CHNLL_DESC *desc = chnll_of(def);
  return desc ? desc->editable : 0;
}
// Returns the address of the field, not its value, so that the caller can both read and set which
// advanced dialog is open.
VGA_DIALOG_DESC **vga_chnll_advanced_slot(VGA_DEF_DESC *def) {
  VGA_CHNLL_DESC *desc = chnll_of(def);
  return desc ? &desc->advanced_dlg : nullptr;
}

namespace {
const VGA_CALLBACK_ROW gvga_chnll_callbacks[] = {VGA_CB(vga_chnll_ok), VGA_CB(vga_chnll_adv),
                                                 VGA_CB(vga_chnll_apply)};

// The casts are unchecked: whoever fills the request must put a link station in record and a port
// in extra, or leave them null.
NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) {
  return vga_display_chnl_ls_dialog(request.node, static_cast<VGA_LS *>(request.record), request.copy,
                                    static_cast<VGA_PORT *>(request.extra));
}

NB_UCHAR port_kind(const VGA_PORT *port) {
  // Gives 0 for an entry too short to contain the DLC type; the caller then falls back to MPC.
  return port != nullptr && port->vcb != nullptr && port->vcb_size >= P::dlc_type::end ? P::dlc_type::get(port->vcb)
                                                                                       : 0;
}
}  // namespace

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_chnl_ls_dialog(VGA_NODE *node, VGA_LS *ls, NB_USHORT copy, VGA_PORT *parent_port) {
  if (node == nullptr) return 0;
  if (ls == nullptr && parent_port == nullptr) {
    V0_ASSERT(parent_port != NULL);
    return 0;
  }
  const bool modify = ls != nullptr && !copy;
  // Each link station has its own slot for a change dialog, while adding and copying share the
  // node's single slot. A copy therefore never occupies the slot of the link station it started
  // from.
  VGA_DIALOG_DESC **slot = modify ? &ls->gui_data.dialog : &node->gui_data.chnl_ls_dialog;
  VGA_DIALOG_DESC *parent = node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_CHNLL, parent, modify ? ls : nullptr, copy, slot, node->corr, &found);
  if (def == nullptr) return 0;
  // A dialog that was already open returns here before any field is filled, which keeps what the
  // user has typed.
  if (found) return 1;
  VGA_CHNLL_DESC *desc = chnll(def);
  VGA_LS_DESC *lsd = &desc->ls_desc;
  def->apply_button = lsd->apply_button;
  desc->advanced_dlg = nullptr;
  // 1. The DLC kind; independent traffic only.
  NB_UCHAR kind = 0;
  if (ls != nullptr) {
    kind = E::dlc_type::get(ls->vcb);
  } else {
    kind = port_kind(parent_port);
  }
  lsd->dlc_type = kind != 0 ? kind : static_cast<NB_UCHAR>(VGA_DLC_MPC);
  // Set again on every opening, because vga_get_widgets_chnl_ls leaves it 0. It has to be in place
  // before vga_ls_display_dialog runs.
  lsd->indep_only = 1;
  lsd->remote_answer = 0;
  std::memset(&lsd->want, 0, sizeof lsd->want);
  // 2. The private copy.
  if (ls != nullptr) {
    // Editing works on this copy, so the stored link station is untouched until a define is
    // issued.
    std::memcpy(lsd->def_data, E::def_data::ptr(ls->vcb), VGA_LS_DEF_DATA_LEN);
    VU16<kVarLength>::set(lsd->def_data, VGA_CHNL_LS_DATA_LEN);
    std::memset(desc->ls_data, 0, sizeof desc->ls_data);
    // An entry that ends before the full 88 bytes leaves the channel data zero instead of being
    // read past its end.
    if (E::size + sizeof desc->ls_data <= ls->vcb_size) std::memcpy(desc->ls_data, ls->vcb + E::size, sizeof desc->ls_data);
    // A copy of a dynamic link station does not inherit its activation settings; a copy of any
    // other one, or a change, keeps the stored values.
    if (copy && E::dynamic::get(ls->vcb) == 1) {
      DD::initially_active::set(lsd->def_data, 0);
      DD::activation_delay::set(lsd->def_data, 1);
      DD::reactivation::set(lsd->def_data, 0xFFFF);
    }
  } else {
    vga_ls_set_defaults(lsd, node, parent_port);
    port_defaults(desc, parent_port);
  }
  // 3. The title.
  const NB_USHORT impl = VU16<0>::get(desc->ls_data);
  const NB_ULONG card_type = VU32<4>::get(desc->ls_data);
  const int node_len = static_cast<int>(VGA_NODE_NAME_LENGTH);
  if (modify) {
    const NB_USHORT title = vga_chnl_title(VGA_CHNL_LS_MODIFY, impl, card_type);
    // MPC and MPC+ titles have a place for the node name only; the others take the link station
    // name first, so the arguments must match the title chosen.
    if (vga_chnl_title_node_only(impl)) {
      vga_kit_title(&def->common, title, "cs", node_len, node->name);
    } else {
      vga_kit_title(&def->common, title, "cs cs", 8, ls->name, node_len, node->name);
    }
  } else {
    vga_kit_title(&def->common, vga_chnl_title(VGA_CHNL_LS_NEW, impl, card_type), "cs", node_len, node->name);
  }
  // 4. The framework's fields; the subchannel rows are not shown here.
  XmTextFieldSetString(desc->subchannel_name, const_cast<char *>(""));
  vga_portk_manage(desc->subchannel_frame, false);
  vga_portk_manage(desc->subchannel_row, false);
  vga_ls_display_dialog(lsd, ls, node, copy);
  if (lsd->node_type != nullptr) {
    Widget choice = nullptr;
    // The menu's current choice is read back from the widget, so this must follow the display
    // call. The row is hidden only when that choice is the host type.
    XtVaGetValues(lsd->node_type, XmNmenuHistory, &choice, nullptr);
    if (choice == lsd->node_type_host) vga_portk_manage(lsd->node_type, false);
  }
  // Runs after the rows have been hidden, so that the column is arranged for those that remain.
  if (lsd->family && lsd->family->relayout) lsd->family->relayout(def);
  vga_dialog_sensitive(&def->common, def->apply_button, 1);
  // 5. An active link station is shown read-only.
  const NB_UCHAR state = modify ? E::state::get(ls->vcb) : 0;
  // Only an inactive link station, or one whose start was refused, can be changed. New and copied
  // ones are always editable, whatever the state of their source.
  if (modify && state != VGA_RES_INACTIVE && state != VGA_LS_START_REFUSED) {
    desc->editable = 0;
    vga_kit_read_only(def, vga_chnll_ok, VMSG(382), "smconn");
  } else {
    // The advanced dialog reads this through vga_chnll_editable, so it must agree with the form
    // shown here.
    desc->editable = 1;
    vga_kit_show(def, vga_chnll_ok, lsd->ls_name);
  }
  vga_define_tabbing_order(def->common.main_widget, lsd->advanced_button);
  return 1;
}

NB_USHORT vga_get_widgets_chnl_ls(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_CHNL_LS_DIALOG);
  VGA_CHNLL_DESC *desc = vga_dialog_cast<VGA_CHNLL_DESC>(dialog, VGA_UID_CHNLL);
  if (desc == nullptr) return 0;
  desc->ls_desc.indep_only = 0;  // the traffic widgets are looked up too
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  if (!vga_ls_build_desc(&desc->ls_desc, dialog, "chnll", &kFamily)) return 0;
  desc->advanced_dlg = nullptr;
  return 1;
}

NB_USHORT vga_chnll_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_CHNLL_DESC *desc = vga_dialog_cast<VGA_CHNLL_DESC>(dialog, VGA_UID_CHNLL);
  if (desc == nullptr) return 1;
  // The refusal comes before any cleanup, so a dialog that stays open keeps its slots and
  // callbacks.
  if (!vga_kit_may_close(&desc->def, forced)) return 0;
  if (VGA_LS *ls = static_cast<VGA_LS *>(desc->def.common.parent_item)) {
    // Only a change dialog registered itself with the link station, hence the test of new_flag.
    if (!desc->def.new_flag) vga_kit_clear_slot(&ls->gui_data.dialog, dialog);
  }
  // The node is looked up again by its correlator, and the step is skipped when it is not found.
  if (VGA_NODE *node = node_of(desc)) vga_kit_clear_slot(&node->gui_data.chnl_ls_dialog, dialog);
  if (Widget ok = vga_dialog_ok_button(dialog)) {
    // XtRemoveCallback drops an entry only if procedure and client data both match, and ignores
    // one that is absent. Both can thus be removed without knowing whether the dialog was
    // editable, and the button does not collect duplicates.
    XtRemoveCallback(ok, XmNactivateCallback, vga_chnll_ok, nullptr);
    XtRemoveCallback(ok, XmNactivateCallback, vga_close_cb, nullptr);
  }
  vga_ls_close(&desc->ls_desc);
  return 1;
}

NB_USHORT vga_issue_def_chnl_ls(VGA_DEF_DESC *def, NB_USHORT ask_flags) {
  VGA_CHNLL_DESC *desc = chnll(def);
  if (desc == nullptr) return 1;
  // The define takes ls_data as it stands, so no advanced dialog may still be open over it.
  V0_ASSERT(desc->advanced_dlg == NULL);
  return vga_ls_issue(def, &desc->ls_desc, ask_flags);
}

void vga_define_chnl_ls_cb(VGA_WORK *work) { vga_ls_define_done(work); }

void vga_install_chnl_ls_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_CHNLL_DESC>(VGA_UID_CHNLL, vga_get_widgets_chnl_ls, vga_chnll_close_proc,
                                                        gvga_chnll_callbacks));
  // Registers open_request as the way a node window request reaches vga_display_chnl_ls_dialog.
  vga_set_open_proc(VGA_NODEW_OPEN_CHNL_LS, open_request);
}
