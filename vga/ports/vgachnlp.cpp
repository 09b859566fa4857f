// The channel port dialog (vgachnlp.h), on the port framework and the kit.
#include "vga/ports/vgachnlp.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdlib>
#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbdc.h"
#include "nof/vgavcbqc.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/ports/vgacadvp.h"
#include "vga/ports/vgaptdlg.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsent.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vganodecm.h"

namespace {
using P = VGA_PORT_ENTRY;

// DEFINE_PORT offsets; the define data holds the block's offset n at n - 20.
constexpr std::size_t data_at(std::size_t block_offset) { return block_offset - VGA_PORT_DEF_OFFSET; }
constexpr std::size_t kImplicitCpCp = 692, kPortData = 720, kLsData = kPortData + VGA_CHNL_PORT_DATA_LEN,
                      kBlockSize = kLsData + VGA_CHNL_LS_DATA_LEN;  // 884
static_assert(kLsData == 796 && kBlockSize == 884, "the channel DEFINE_PORT");

struct VGA_CHNLP_DESC {
  VGA_PTDLG_DESC pt;  // the framework's part (common, template copy, pt_hdr, def_data, want)
  unsigned char port_data[VGA_CHNL_PORT_DATA_LEN];
  unsigned char ls_data[VGA_CHNL_LS_DATA_LEN];  // what new link stations of the port start from
  NB_ULONG card_type;                           // of the card row
  VGA_DIALOG_DESC *advanced_dlg;                // the open advanced dialog, or none
  Widget hpr_column;                            // the implicit HPR toggles (not offered)
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_CHNLP_DESC, hpr_column, "HPRColumn"),
};

VGA_CHNLP_DESC *chnlp(VGA_DEF_DESC *def) { return vga_def_cast<VGA_CHNLP_DESC>(def, VGA_UID_CHNLP); }
VGA_CHNLP_DESC *chnlp_of(VGA_DEF_DESC *def) {
  return def && def->common.dialog_id == VGA_UID_CHNLP ? chnlp(def) : nullptr;
}

void set_text(Widget w, const char *text) {
  if (w) XmTextFieldSetString(w, const_cast<char *>(text));
}

void manage(Widget w, bool on) {
  if (w == nullptr) return;
  if (on) {
    XtManageChild(w);
  } else {
    XtUnmanageChild(w);
  }
}

// A field's label and its field, with the row that holds them.
void manage_row(Widget label, Widget field, bool on) {
  manage(label, on);
  manage(field, on);
  if (label != nullptr) manage(XtParent(label), on);
}

std::size_t node_name_length(const VGA_NODE *node) {
  std::size_t n = 0;
  while (n < sizeof node->name && node->name[n] != '\0') ++n;
  return n;
}

// ---------------------------------------------------------------- the checks
enum Prepared { PREPARED, REFUSED, NO_MEMORY };

// The checks of the define in their order, building the DEFINE_PORT block.
Prepared prepare(VGA_CHNLP_DESC *desc, VGA_PTDLG_STEP *step) {
  VGA_PTDLG_DESC *pt = &desc->pt;
  VGA_NODE *node = vga_ptdlg_node(pt);
  if (node == nullptr) return REFUSED;
  if (!vga_ptdlg_check_existing_dlc(pt, step)) return REFUSED;
  step->size = kBlockSize;
  step->block = vga_new_verb(NAP_DEFINE_PORT, step->size);
  if (step->block == nullptr) return NO_MEMORY;
  unsigned char *b = step->block;
  std::memcpy(b + VGA_PORT_DEF_OFFSET, pt->def_data, VGA_PORT_DEF_DATA_LEN);
  VGA_PORT *port = vga_ptdlg_port(pt);
  VGA_DLC *dlc = vga_ptdlg_dlc(pt);
  if (port != nullptr && port->parent != dlc) step->delete_port = 1;  // it moves to another DLC
  if (!vga_ptdlg_fill_vcb(pt, step)) {
    std::free(step->block);
    step->block = nullptr;
    return REFUSED;
  }
  if (VGA_NODE_DATA::node_type::get(node->node_data) == 1) b[kImplicitCpCp] = 0;  // a LEN node
  return PREPARED;
}

// The steps after the checks: the framework's (link stations, port and DLC
// verbs), then the channel data of the block and its queueing.
NB_USHORT send_step(VGA_CHNLP_DESC *desc, VGA_PTDLG_STEP *step) {
  VGA_PTDLG_DESC *pt = &desc->pt;
  switch (vga_ptdlg_before_define(pt, step, vga_define_chnl_port_cb)) {
    case VGA_PTDLG_WAIT: return 1;
    case VGA_PTDLG_REFUSED:
      vga_kit_refused(&pt->def);
      return 1;
    case VGA_PTDLG_FAILED: return 0;
    case VGA_PTDLG_DEFINE_PORT: break;
  }
  VGA_NODE *node = vga_ptdlg_node(pt);
  unsigned char *b = step->block;
  std::memcpy(b + kPortData, desc->port_data, VGA_CHNL_PORT_DATA_LEN);
  std::memcpy(b + kLsData, desc->ls_data, VGA_CHNL_LS_DATA_LEN);
  return vga_kit_queued(&pt->def,
                        vga_send_verb(b, node->nof_target, vga_kit_corr(&pt->def), vga_define_chnl_port_cb));
}

// The sequence from what the store holds now (a completion's re-entry).
NB_USHORT step_again(VGA_CHNLP_DESC *desc) {
  VGA_PTDLG_STEP step{};
  switch (prepare(desc, &step)) {
    case PREPARED: return send_step(desc, &step);
    case NO_MEMORY: return vga_kit_queued(&desc->pt.def, 0);
    case REFUSED: break;
  }
  vga_kit_refused(&desc->pt.def);
  return 1;
}

// The stored port's channel data into the dialog's copies.
void copy_stored(VGA_CHNLP_DESC *desc, const VGA_PORT *port) {
  std::memset(desc->port_data, 0, sizeof desc->port_data);
  std::memset(desc->ls_data, 0, sizeof desc->ls_data);
  const std::size_t from = VGA_PORT_FIXED_SIZE;
  if (port->vcb_size >= from + VGA_CHNL_PORT_DATA_LEN)
    std::memcpy(desc->port_data, port->vcb + from, VGA_CHNL_PORT_DATA_LEN);
  if (port->vcb_size >= from + VGA_CHNL_PORT_DATA_LEN + VGA_CHNL_LS_DATA_LEN)
    std::memcpy(desc->ls_data, port->vcb + from + VGA_CHNL_PORT_DATA_LEN, VGA_CHNL_LS_DATA_LEN);
}

// The dialog when everything is sent: emptied for the next port, bound to
// this one, or closed (by the kit), and the port selected.
void finish(VGA_CHNLP_DESC *desc, const VGA_KIT_ANSWER &a, VGA_PORT *port) {
  VGA_PTDLG_DESC *pt = &desc->pt;
  vga_ptdlg_finish(pt, a.node, port);
  if (pt->def.apply_flag && !pt->def.new_flag && port != nullptr) copy_stored(desc, port);
  vga_kit_step_done(a);
}

void ok_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_CHNLP, 0, vga_issue_def_chnl_port); }
void apply_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_CHNLP, 1, vga_issue_def_chnl_port); }
}  // namespace

// ---------------------------------------------------------------- titles
NB_USHORT vga_chnl_title(VGA_CHNL_TITLE row, NB_USHORT impl, NB_ULONG card_type) {
  // Columns: MPC, MPC+, card type 36, any other.
  static const NB_USHORT kTitles[8][4] = {
      {157, 158, 155, 156}, {161, 162, 159, 160}, {137, 138, 135, 136}, {141, 142, 139, 140},
      {145, 146, 143, 144}, {149, 150, 147, 148}, {129, 130, 127, 128}, {133, 134, 131, 132},
  };
  const int column = impl == VGA_CHNL_IMPL_MPC ? 0 : impl == VGA_CHNL_IMPL_MPC_PLUS ? 1 : card_type == 36 ? 2 : 3;
  return VMSG(kTitles[row][column]);
}

bool vga_chnl_title_node_only(NB_USHORT impl) {
  return impl == VGA_CHNL_IMPL_MPC || impl == VGA_CHNL_IMPL_MPC_PLUS;
}

// ---------------------------------------------------------------- callbacks
void vga_chnlp_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }
void vga_chnlp_apply(Widget w, XtPointer client_data, XtPointer call_data) { apply_cb(w, client_data, call_data); }

// The Advanced button: the channel port advanced dialog.
void vga_chnlp_adv_cb(Widget w, XtPointer, XtPointer) {
  VGA_CHNLP_DESC *desc = vga_widget_dialog<VGA_CHNLP_DESC>(w, VGA_UID_CHNLP);
  if (desc == nullptr) return;
  vga_display_chnl_port_advanced_dialog(&desc->pt.def);
}

unsigned char *vga_chnlp_port_data(VGA_DEF_DESC *port_dialog) {
  VGA_CHNLP_DESC *desc = chnlp_of(port_dialog);
  return desc ? desc->port_data : nullptr;
}

NB_ULONG vga_chnlp_card_type(VGA_DEF_DESC *port_dialog) {
  VGA_CHNLP_DESC *desc = chnlp_of(port_dialog);
  return desc ? desc->card_type : 0;
}

VGA_DIALOG_DESC **vga_chnlp_advanced_slot(VGA_DEF_DESC *port_dialog) {
  VGA_CHNLP_DESC *desc = chnlp_of(port_dialog);
  return desc ? &desc->advanced_dlg : nullptr;
}

namespace {
const VGA_CALLBACK_ROW gvga_chnlp_callbacks[] = {VGA_CB(vga_chnlp_ok), VGA_CB(vga_chnlp_apply),
                                                 VGA_CB(vga_chnlp_adv_cb)};

NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) {
  return vga_display_chnl_port_dialog(request.node, static_cast<VGA_PORT *>(request.record), request.copy,
                                      request.arg);
}
}  // namespace

// ---------------------------------------------------------------- defaults
void vga_chnlp_new_port_defaults(NB_USHORT impl, NB_ULONG card_type, unsigned char *d, unsigned char *port_data,
                                 unsigned char *ls_data) {
  std::memset(d, 0, VGA_PORT_DEF_DATA_LEN);
  std::memset(port_data, 0, VGA_CHNL_PORT_DATA_LEN);
  std::memset(ls_data, 0, VGA_CHNL_LS_DATA_LEN);
  d[data_at(52)] = 1;                      // initially active
  d[data_at(76)] = 2;                      // port type
  d[data_at(77)] = 128;
  VU32<data_at(84)>::set(d, 0);            // port number
  VU16<data_at(88)>::set(d, 4096);         // maximum BTU size
  VU16<data_at(90)>::set(d, 1);            // activation limit
  VU16<data_at(92)>::set(d, 0);
  VU16<data_at(94)>::set(d, 0);
  VU16<data_at(96)>::set(d, 0);
  d[data_at(124)] = 30;
  d[data_at(126)] = 9;
  d[data_at(128)] = 5;
  d[data_at(130)] = 1;
  d[data_at(131)] = 7;
  d[data_at(132)] = 7;
  VU16<data_at(134)>::set(d, 4096);        // maximum BTU size of implicit link stations
  // No addresses: 138 to 413 stay zero.
  d[data_at(692)] = 1;
  d[data_at(694)] = 0;                     // implicit HPR support
  d[data_at(695)] = 1;                     // implicit link-level error recovery
  // The implicit links' TG characteristics (697 to 712).
  V0_ASSERT(card_type == 35 || card_type == 58 || card_type == 36);
  d[data_at(697)] = card_type == 36 ? 137 : 152;
  d[data_at(703)] = 0;
  d[data_at(704)] = 0;
  d[data_at(706)] = 1;
  d[data_at(707)] = 0;
  d[data_at(708)] = 0;
  d[data_at(709)] = d[data_at(710)] = d[data_at(711)] = 128;
  // The lengths of the data that follow the fixed part.
  VU16<data_at(714)>::set(d, VGA_CHNL_PORT_DATA_LEN);
  VU16<data_at(716)>::set(d, VGA_CHNL_LS_DATA_LEN);
  VU16<0>::set(port_data, impl);
  VU16<0>::set(ls_data, impl);
  VU16<36>::set(ls_data, 1);
}

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_chnl_port_dialog(VGA_NODE *node, VGA_PORT *port, NB_USHORT copy, NB_ULONG card_index) {
  if (node == nullptr) return 0;
  V0_ASSERT((port == NULL) || (port->parent == NULL) || (port->parent->card_index == card_index) || copy);
  NB_ULONG card_row = card_index;
  if (port != nullptr && port->parent != nullptr) {
    NB_USHORT found = 0;
    const NB_ULONG of_dlc = vga_ptdlg_card_of_dlc(port->parent, &found);
    if (found) card_row = of_dlc;
  }
  const V0_CARD_TYPE *card = vga_ptdlg_card(card_row);
  if (card == nullptr) {
    V0_ASSERT(card != NULL);
    return 0;
  }
  const bool modify = port != nullptr && !copy;
  VGA_DIALOG_DESC **slot = modify ? &port->gui_data.dialog : &node->gui_data.chnl_port_dialog;
  VGA_DIALOG_DESC *parent = node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_CHNLP, parent, modify ? port : nullptr, copy, slot, node->corr, &found);
  if (def == nullptr) return 0;
  if (found) return 1;
  VGA_CHNLP_DESC *desc = chnlp(def);
  VGA_PTDLG_DESC *pt = &desc->pt;
  VGA_PORT_DESC &hdr = pt->pt_hdr;
  def->apply_button = hdr.apply_button;
  hdr.card_index = card_row;
  hdr.dlc_corr = 0;
  hdr.lan_type = 0;
  std::memset(&pt->want, 0, sizeof pt->want);
  desc->card_type = card->card_type;
  desc->advanced_dlg = nullptr;
  // 1. The private copy: the port's definition, or the defaults.
  if (port != nullptr) {
    std::memcpy(pt->def_data, P::def_data::ptr(port->vcb), VGA_PORT_DEF_DATA_LEN);
    copy_stored(desc, port);
  } else {
    vga_chnlp_new_port_defaults(card->impl_type, card->card_type, pt->def_data, desc->port_data, desc->ls_data);
  }
  // 2. The name and numbers.
  if (modify) {
    char name[9];
    std::memcpy(name, port->name, 8);
    name[8] = '\0';
    vga_strip_spaces(name);
    set_text(hdr.port_name, name);
    vga_ptdlg_set_dlc(pt, port->parent);
    char number[16];
    nb_sprintf(number, sizeof number, "%d", static_cast<int>(vga_ptdlg_dlc_adapter(port->parent)));
    set_text(hdr.adapter_number, number);
    nb_sprintf(number, sizeof number, "%d", static_cast<int>(VU32<data_at(84)>::get(pt->def_data)));
    set_text(hdr.port_number, number);
  } else {
    vga_ptdlg_get_default_name(pt);
    vga_ptdlg_get_numbers(node, pt);
  }
  // 3. The title: the card row's DLC kind first, then the card type.
  const NB_USHORT kind_impl = card->protocol == VGA_DLC_MPC        ? VGA_CHNL_IMPL_MPC
                              : card->protocol == VGA_DLC_MPC_PLUS ? VGA_CHNL_IMPL_MPC_PLUS
                                                                   : 0;
  const int node_len = static_cast<int>(node_name_length(node));
  if (modify) {
    const NB_USHORT title = vga_chnl_title(VGA_CHNL_PORT_MODIFY, kind_impl, card->card_type);
    if (vga_chnl_title_node_only(kind_impl)) {
      vga_kit_title(&def->common, title, "cs", node_len, node->name);
    } else {
      vga_kit_title(&def->common, title, "cs cs", 8, port->name, node_len, node->name);
    }
  } else {
    vga_kit_title(&def->common, vga_chnl_title(VGA_CHNL_PORT_NEW, kind_impl, card->card_type), "cs", node_len,
                  node->name);
  }
  // No DSPU template.
  vga_ptdlg_build_dspu_template(&pt->dspu_template, nullptr, 0, 0);
  pt->templates_changed = 0;
  // 4. The activation; the implicit HPR toggles are not offered (their
  // bytes keep their values).
  XmToggleButtonSetState(hdr.init_active, pt->def_data[data_at(52)] == 1 ? True : False, False);
  manage(hdr.implicit_hpr_support, false);
  manage(hdr.implicit_hpr_link_lvl_error, false);
  manage(desc->hpr_column, false);
  // 5. The port number only for cards of more than one port; the adapter
  // number is never shown (vga_ptdlg_get_numbers chose it).
  const bool port_row = card->max_ports > 1;
  if (!port_row) set_text(hdr.port_number, "0");
  manage_row(hdr.port_number_label, hdr.port_row_col, port_row);
  manage(hdr.adapter_number_label, false);
  manage(hdr.adapter_row_col, false);
  if (hdr.adapter_row_col) manage(XtParent(hdr.adapter_row_col), false);  // the row with its label
  // 6. The description.
  char description[33];
  std::memcpy(description, pt->def_data + data_at(20), 32);
  description[32] = '\0';
  set_text(hdr.description, description);
  vga_dialog_sensitive(&def->common, def->apply_button, 1);
  // 7. An active port keeps what names it.
  Widget locked[] = {hdr.port_name, hdr.adapter_number, hdr.port_number};
  const bool active = modify && vga_ptdlg_port_state(port) != 0;
  vga_kit_lock_fields(locked, sizeof locked / sizeof locked[0], active ? 1 : 0);
  def->active_at_open = active ? 1 : 0;
  vga_kit_show(def, vga_chnlp_ok, active ? hdr.init_active : hdr.port_name);
  if (active) vga_display_info_dialog(&def->common, VMSG(409), "smconn", nullptr, 0, "");
  vga_define_tabbing_order(def->common.main_widget, hdr.advanced_button);
  return 1;
}

NB_USHORT vga_get_widgets_chnl_port(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_CHNL_PORT_DIALOG);
  VGA_CHNLP_DESC *desc = vga_dialog_cast<VGA_CHNLP_DESC>(dialog, VGA_UID_CHNLP);
  if (desc == nullptr) return 0;
  if (!vga_ptdlg_build_desc(&desc->pt.pt_hdr, &desc->pt, "chnlp")) return 0;
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  desc->advanced_dlg = nullptr;
  return 1;
}

NB_USHORT vga_chnlp_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_CHNLP_DESC *desc = vga_dialog_cast<VGA_CHNLP_DESC>(dialog, VGA_UID_CHNLP);
  if (desc == nullptr) return 1;
  VGA_PTDLG_DESC *pt = &desc->pt;
  if (!vga_kit_may_close(&pt->def, forced)) return 0;
  if (VGA_PORT *port = vga_ptdlg_port(pt)) vga_kit_clear_slot(&port->gui_data.dialog, dialog);
  if (VGA_NODE *node = vga_ptdlg_node(pt)) vga_kit_clear_slot(&node->gui_data.chnl_port_dialog, dialog);
  set_text(pt->pt_hdr.adapter_number, "");
  vga_delete_vga_dspu_template(&pt->dspu_template, nullptr, 0);
  return 1;
}

NB_USHORT vga_issue_def_chnl_port(VGA_DEF_DESC *def, NB_USHORT) {
  VGA_CHNLP_DESC *desc = chnlp(def);
  if (desc == nullptr) return 1;
  if (def->chain != nullptr) return step_again(desc);
  // OK or Apply: every field is checked once here.
  VGA_PTDLG_DESC *pt = &desc->pt;
  if (vga_ptdlg_node(pt) == nullptr) return 1;
  VGA_PORT *port = vga_ptdlg_port(pt);
  if (port != nullptr && vga_ptdlg_port_state(port) != 0 && !def->active_at_open) {
    vga_display_error_dialog(&def->common, VMSG(405), "cantchangeportactive", nullptr, 0, "");
    return 1;
  }
  // An open advanced dialog stores its fields first (and closes); a
  // refusal there stops.
  if (desc->advanced_dlg != nullptr && !vga_cadvp_validate_fields(desc->advanced_dlg)) return 1;
  VGA_PTDLG_STEP step{};
  step.press = 1;
  switch (prepare(desc, &step)) {
    case PREPARED: break;
    case NO_MEMORY: return 0;
    case REFUSED: return 1;
  }
  if (vga_kit_start(def, 0) == 0) {
    std::free(step.block);
    return 0;
  }
  step.press = 0;
  return send_step(desc, &step);
}

void vga_define_chnl_port_cb(VGA_WORK *work) {
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;  // an answer of no chain of ours
  if (!a.ok) {
    vga_ptdlg_failed(a, work);
    return;
  }
  VGA_CHNLP_DESC *desc = a.desc ? chnlp(a.desc) : nullptr;
  const NB_USHORT opcode = vga_vcb(work->vcb)->opcode;
  if (opcode == NAP_DELETE_PORT) vga_kit_deleted_old(a);
  // The verbs before the port's define: applied, then the sequence again.
  if (vga_ptdlg_common_answer(desc ? &desc->pt : nullptr, a.node, work)) {
    if (desc == nullptr) {
      vga_kit_end(a.chain);  // the dialog has gone: nothing more is sent
      return;
    }
    if (!step_again(desc)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  VGA_PORT *port = nullptr;
  if (opcode == NAP_DEFINE_PORT) {
    if (a.node) vga_process_def_port(work, a.node, &port);
    if (desc != nullptr) {
      finish(desc, a, port);
      return;
    }
  } else {
    V0_ASSERT(FALSE);
  }
  vga_kit_end(a.chain);
}

void vga_install_chnl_port_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_CHNLP_DESC>(VGA_UID_CHNLP, vga_get_widgets_chnl_port,
                                                        vga_chnlp_close_proc, gvga_chnlp_callbacks));
  vga_set_open_proc(VGA_NODEW_OPEN_CHNL_PORT, open_request);
}
