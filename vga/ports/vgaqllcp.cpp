// The X.25 port dialog (vgaqllcp.h), on the port framework and the kit.
#include "vga/ports/vgaqllcp.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdlib>
#include <cstring>
#include <nl_types.h>

#include "nof/vganap.h"
#include "nof/vgavcbdc.h"
#include "nof/vgavcbqc.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/ports/vgaptdlg.h"
#include "vga/ports/vgaqadvp.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsent.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vganodecm.h"

namespace {
using P = VGA_PORT_ENTRY;

// DEFINE_PORT offsets; the define data holds the block's offset n at n - 20.
constexpr std::size_t data_at(std::size_t block_offset) { return block_offset - VGA_PORT_DEF_OFFSET; }
constexpr std::size_t kImplicitCpCp = 692, kPortData = 720, kLinkData = 912,
                      kBlockSize = kLinkData + VGA_QLLC_LINK_DATA_LEN;
// The X.25 card of this platform.
constexpr NB_ULONG kX25Card = 49;

struct VGA_QLLCP_DESC {
  VGA_PTDLG_DESC pt;  // the framework's part (common, template copy, pt_hdr, def_data, want)
  unsigned char port_specific_data[VGA_QLLC_PORT_DATA_LEN];
  unsigned char link_specific_data[VGA_QLLC_LINK_DATA_LEN];
  NB_USHORT support_level;  // the X.25 support level (implementation type 9 only)
  Widget address, address_label, device, device_label, device_row;
  VGA_DIALOG_DESC *advanced_dlg;  // the open advanced dialog, or none
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_QLLCP_DESC, device, "Device"),
    VGA_BIND(VGA_QLLCP_DESC, device_label, "DeviceLabel"),
    VGA_BIND(VGA_QLLCP_DESC, device_row, "DeviceRow"),
};

VGA_QLLCP_DESC *qllcp(VGA_DEF_DESC *def) { return vga_def_cast<VGA_QLLCP_DESC>(def, VGA_UID_QLLCP); }
VGA_QLLCP_DESC *qllcp_of(VGA_DEF_DESC *def) {
  return def && def->common.dialog_id == VGA_UID_QLLCP ? qllcp(def) : nullptr;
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
Prepared prepare(VGA_QLLCP_DESC *desc, VGA_PTDLG_STEP *step) {
  VGA_PTDLG_DESC *pt = &desc->pt;
  VGA_NODE *node = vga_ptdlg_node(pt);
  if (node == nullptr) return REFUSED;
  // The adapter and its DLC.
  if (!vga_ptdlg_check_existing_dlc(pt, step)) return REFUSED;
  // The block, from the define data.
  step->size = kBlockSize;
  step->block = vga_new_verb(NAP_DEFINE_PORT, step->size);
  if (step->block == nullptr) return NO_MEMORY;
  unsigned char *b = step->block;
  std::memcpy(b + VGA_PORT_DEF_OFFSET, pt->def_data, VGA_PORT_DEF_DATA_LEN);
  VGA_PORT *port = vga_ptdlg_port(pt);
  VGA_DLC *dlc = vga_ptdlg_dlc(pt);
  if (port != nullptr && port->parent != dlc) step->delete_port = 1;  // it moves to another DLC
  // The common fields.
  if (!vga_ptdlg_fill_vcb(pt, step)) {
    std::free(step->block);
    step->block = nullptr;
    return REFUSED;
  }
  // A LEN node.
  if (VGA_NODE_DATA::node_type::get(node->node_data) == 1) b[kImplicitCpCp] = 0;
  return PREPARED;
}

// The steps after the checks: the framework's (link stations, template,
// port and DLC verbs), then the X.25 data of the block and its queueing.
NB_USHORT send_step(VGA_QLLCP_DESC *desc, VGA_PTDLG_STEP *step) {
  VGA_PTDLG_DESC *pt = &desc->pt;
  switch (vga_ptdlg_before_define(pt, step, vga_define_qllc_port_cb)) {
    case VGA_PTDLG_WAIT: return 1;
    case VGA_PTDLG_REFUSED:
      vga_kit_refused(&pt->def);
      return 1;
    case VGA_PTDLG_FAILED: return 0;
    case VGA_PTDLG_DEFINE_PORT: break;
  }
  VGA_NODE *node = vga_ptdlg_node(pt);
  unsigned char *b = step->block;
  std::memcpy(b + kPortData, desc->port_specific_data, VGA_QLLC_PORT_DATA_LEN);
  std::memcpy(b + kLinkData, desc->link_specific_data, VGA_QLLC_LINK_DATA_LEN);
  return vga_kit_queued(&pt->def,
                        vga_send_verb(b, node->nof_target, vga_kit_corr(&pt->def), vga_define_qllc_port_cb));
}

// The sequence from what the store holds now (a completion's re-entry).
NB_USHORT step_again(VGA_QLLCP_DESC *desc) {
  VGA_PTDLG_STEP step{};
  switch (prepare(desc, &step)) {
    case PREPARED: return send_step(desc, &step);
    case NO_MEMORY: return vga_kit_queued(&desc->pt.def, 0);
    case REFUSED: break;
  }
  vga_kit_refused(&desc->pt.def);
  return 1;
}

// The stored port's specific data into the dialog's copies.
void copy_stored(VGA_QLLCP_DESC *desc, const VGA_PORT *port) {
  std::memset(desc->port_specific_data, 0, sizeof desc->port_specific_data);
  std::memset(desc->link_specific_data, 0, sizeof desc->link_specific_data);
  const std::size_t from = VGA_PORT_FIXED_SIZE;
  if (port->vcb_size >= from + VGA_QLLC_PORT_DATA_LEN)
    std::memcpy(desc->port_specific_data, port->vcb + from, VGA_QLLC_PORT_DATA_LEN);
  if (port->vcb_size >= from + VGA_QLLC_PORT_DATA_LEN + VGA_QLLC_LINK_DATA_LEN)
    std::memcpy(desc->link_specific_data, port->vcb + from + VGA_QLLC_PORT_DATA_LEN, VGA_QLLC_LINK_DATA_LEN);
}

// The port defined now, by the name the checks kept; none when it has gone.
VGA_PORT *defined_port(VGA_QLLCP_DESC *desc, VGA_NODE *node) {
  return node ? static_cast<VGA_PORT *>(ntl_avl_find(&node->port_tree, desc->pt.want.name)) : nullptr;
}

// The dialog when everything is sent: emptied for the next port, bound to
// this one, or closed (by the kit), and the port selected.
void finish(VGA_QLLCP_DESC *desc, const VGA_KIT_ANSWER &a, VGA_PORT *port) {
  VGA_PTDLG_DESC *pt = &desc->pt;
  vga_ptdlg_finish(pt, a.node, port);
  if (pt->def.apply_flag && !pt->def.new_flag && port != nullptr) copy_stored(desc, port);
  vga_kit_step_done(a);
}

void ok_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_QLLCP, 0, vga_issue_def_qllc_port); }
void apply_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_QLLCP, 1, vga_issue_def_qllc_port); }
}  // namespace

// ---------------------------------------------------------------- callbacks
void vga_qllcp_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }
void vga_qllcp_apply(Widget w, XtPointer client_data, XtPointer call_data) { apply_cb(w, client_data, call_data); }

// The Advanced button: the X.25 port advanced dialog.
void vga_qllcp_adv_cb(Widget w, XtPointer, XtPointer) {
  VGA_QLLCP_DESC *desc = vga_widget_dialog<VGA_QLLCP_DESC>(w, VGA_UID_QLLCP);
  if (desc == nullptr) return;
  vga_display_qllc_port_advanced_dialog(&desc->pt.def);
}

unsigned char *vga_qllcp_port_data(VGA_DEF_DESC *port_dialog) {
  VGA_QLLCP_DESC *desc = qllcp_of(port_dialog);
  return desc ? desc->port_specific_data : nullptr;
}

NB_USHORT *vga_qllcp_support_level(VGA_DEF_DESC *port_dialog) {
  VGA_QLLCP_DESC *desc = qllcp_of(port_dialog);
  return desc ? &desc->support_level : nullptr;
}

VGA_DIALOG_DESC **vga_qllcp_advanced_slot(VGA_DEF_DESC *port_dialog) {
  VGA_QLLCP_DESC *desc = qllcp_of(port_dialog);
  return desc ? &desc->advanced_dlg : nullptr;
}

namespace {
const VGA_CALLBACK_ROW gvga_qllcp_callbacks[] = {VGA_CB(vga_qllcp_ok), VGA_CB(vga_qllcp_apply),
                                                 VGA_CB(vga_qllcp_adv_cb)};

NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) {
  return vga_display_qllc_port_dialog(request.node, static_cast<VGA_PORT *>(request.record), request.copy,
                                      request.arg);
}
}  // namespace

// ---------------------------------------------------------------- defaults
void vga_qllcp_new_port_defaults(NB_USHORT impl, unsigned char *d, unsigned char *port_data,
                                 unsigned char *link) {
  std::memset(d, 0, VGA_PORT_DEF_DATA_LEN);
  std::memset(port_data, 0, VGA_QLLC_PORT_DATA_LEN);
  std::memset(link, 0, VGA_QLLC_LINK_DATA_LEN);
  const bool aix = impl == 9;
  d[data_at(52)] = 1;                                  // initially active
  d[data_at(76)] = 2;
  d[data_at(77)] = 0x80;
  VU32<data_at(84)>::set(d, 0);                        // port number
  VU16<data_at(88)>::set(d, 265);                      // maximum BTU size
  VU16<data_at(90)>::set(d, aix ? 255 : 64);           // activation limit
  VU16<data_at(124)>::set(d, 30);
  VU16<data_at(126)>::set(d, 9);
  VU16<data_at(128)>::set(d, 5);
  d[data_at(130)] = 1;
  d[data_at(131)] = 7;
  VU16<data_at(132)>::set(d, 7);
  VU16<data_at(134)>::set(d, 265);                     // maximum BTU size of implicit link stations
  VU16<data_at(138)>::set(d, 0);                       // no port address
  d[data_at(692)] = 1;
  d[data_at(695)] = 1;                                 // implicit HPR link-level error recovery
  d[data_at(697)] = 0x46;                              // default TG characteristics: capacity
  d[data_at(706)] = 0x20;                              // security
  d[data_at(707)] = 0x91;                              // propagation delay
  d[data_at(709)] = d[data_at(710)] = d[data_at(711)] = 0x80;  // user-defined characteristics
  VU16<data_at(714)>::set(d, VGA_QLLC_PORT_DATA_LEN);
  VU16<data_at(716)>::set(d, VGA_QLLC_LINK_DATA_LEN);
  VU16<0>::set(port_data, impl);
  port_data[49] = VQL_DONTCARE;                        // no call user data match
  port_data[180] = 1;
  VU16<0>::set(link, impl);
  link[40] = 1;                                        // switched virtual circuit
  VU16<176>::set(link, aix ? 2 : 5);                   // retry count
  VU16<178>::set(link, aix ? 8 : 3);                   // retry timer
  VU16<180>::set(link, aix ? 48 : 30);
  VU16<182>::set(link, 1);                             // PVC channel
  VU16<184>::set(link, 1);
  link[186] = gvga_platform == 1 ? 0x30 : gvga_platform >= 11 && gvga_platform <= 13 ? 0xFF : 0x41;
  VU16<190>::set(link, aix ? 0 : 1);                   // call user data length
  if (!aix) link[192] = 0xCB;                          // call user data
}

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_qllc_port_dialog(VGA_NODE *node, VGA_PORT *port, NB_USHORT copy, NB_ULONG card_index) {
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
  // 1, 2. Raise the dialog its slot holds, or open one.
  VGA_DIALOG_DESC **slot = modify ? &port->gui_data.dialog : &node->gui_data.qllc_port_dialog;
  VGA_DIALOG_DESC *parent = node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_QLLCP, parent, modify ? port : nullptr, copy, slot, node->corr, &found);
  if (def == nullptr) return 0;
  if (found) return 1;
  VGA_QLLCP_DESC *desc = qllcp(def);
  VGA_PTDLG_DESC *pt = &desc->pt;
  VGA_PORT_DESC &hdr = pt->pt_hdr;
  def->apply_button = hdr.apply_button;
  hdr.card_index = card_row;
  hdr.dlc_corr = 0;
  hdr.lan_type = 0;
  std::memset(&pt->want, 0, sizeof pt->want);
  desc->support_level = GDLC_X25_1988;
  desc->advanced_dlg = nullptr;
  // 3. The private copy: the port's definition, or the defaults.
  if (port != nullptr) {
    std::memcpy(pt->def_data, P::def_data::ptr(port->vcb), VGA_PORT_DEF_DATA_LEN);
    copy_stored(desc, port);
  } else {
    vga_qllcp_new_port_defaults(card->impl_type, pt->def_data, desc->port_specific_data, desc->link_specific_data);
  }
  // 4. The name and numbers.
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
  // 5. The card's name.
  const char *card_name = catgets(gvga_catalog, VGA_CARD_SET, static_cast<int>(card->card_type), "");
  XmString label = vga_make_string(card_name ? card_name : "");
  XtVaSetValues(hdr.adapter_number_label, XmNlabelString, label, nullptr);
  XmStringFree(label);
  manage(hdr.adapter_number_label, true);
  // 6. The title.
  if (modify) {
    vga_kit_title(&def->common, VMSG(1057), "cs cs", 8, port->name, static_cast<int>(node_name_length(node)),
                  node->name);
  } else {
    vga_kit_title(&def->common, VMSG(1052), "cs", static_cast<int>(node_name_length(node)), node->name);
  }
  // 7. The DSPU template copy.
  VGA_DSPU_TEMPLATE *stored = port != nullptr && vga_ptdlg_node_has_templates(node) ? port->template_ : nullptr;
  vga_ptdlg_build_dspu_template(&pt->dspu_template, stored, copy, 0);
  pt->templates_changed = copy && stored != nullptr ? 1 : 0;
  // 8. The activation.
  XmToggleButtonSetState(hdr.init_active, pt->def_data[data_at(52)] == 1 ? True : False, False);
  // 9. Implicit HPR: the support toggle only on a node with HPR; the
  // link-level error recovery byte keeps its value.
  const NB_USHORT node_hpr = VGA_NODE_DATA::hpr_support::get(node->node_data) != 0 ? 1 : 0;
  manage(hdr.implicit_hpr_support, node_hpr != 0);
  XmToggleButtonSetState(hdr.implicit_hpr_support, node_hpr && pt->def_data[data_at(694)] ? True : False, False);
  manage(hdr.implicit_hpr_link_lvl_error, false);
  // 10. The port number only for cards of more than one port (never the
  // X.25 card); no device row on this platform.
  const bool port_row = card->max_ports > 1 && card->card_type != kX25Card;
  if (!port_row) set_text(hdr.port_number, "0");
  manage_row(hdr.port_number_label, hdr.port_row_col, port_row);
  set_text(desc->device, "");
  manage(desc->device_row, false);
  // 11. The description.
  char description[33];
  std::memcpy(description, pt->def_data + data_at(20), 32);
  description[32] = '\0';
  set_text(hdr.description, description);
  vga_dialog_sensitive(&def->common, def->apply_button, 1);
  // 12. An active port keeps what names it.
  Widget locked[] = {hdr.port_name, hdr.adapter_number, hdr.port_number, desc->device};
  const bool active = modify && vga_ptdlg_port_state(port) != 0;
  vga_kit_lock_fields(locked, sizeof locked / sizeof locked[0], active ? 1 : 0);
  def->active_at_open = active ? 1 : 0;
  vga_kit_show(def, vga_qllcp_ok, active ? hdr.init_active : hdr.port_name);
  if (active) vga_display_info_dialog(&def->common, node_hpr ? VMSG(412) : VMSG(409), "smconn", nullptr, 0, "");
  // 13.
  vga_define_tabbing_order(def->common.main_widget, hdr.advanced_button);
  return 1;
}

NB_USHORT vga_get_widgets_qllc_port(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_QLLC_PORT_DIALOG);
  VGA_QLLCP_DESC *desc = vga_dialog_cast<VGA_QLLCP_DESC>(dialog, VGA_UID_QLLCP);
  if (desc == nullptr) return 0;
  if (!vga_ptdlg_build_desc(&desc->pt.pt_hdr, &desc->pt, "qllcp")) return 0;
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  V0_ASSERT(desc->device != NULL);
  // The port address rows belong to other platforms.
  desc->address = desc->address_label = nullptr;
  desc->advanced_dlg = nullptr;
  return 1;
}

NB_USHORT vga_qllcp_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_QLLCP_DESC *desc = vga_dialog_cast<VGA_QLLCP_DESC>(dialog, VGA_UID_QLLCP);
  if (desc == nullptr) return 1;
  VGA_PTDLG_DESC *pt = &desc->pt;
  if (!vga_kit_may_close(&pt->def, forced)) return 0;
  if (VGA_PORT *port = vga_ptdlg_port(pt)) {
    vga_kit_clear_slot(&port->gui_data.dialog, dialog);
  }
  if (VGA_NODE *node = vga_ptdlg_node(pt)) vga_kit_clear_slot(&node->gui_data.qllc_port_dialog, dialog);
  set_text(pt->pt_hdr.adapter_number, "");
  vga_delete_vga_dspu_template(&pt->dspu_template, nullptr, 0);
  return 1;
}

NB_USHORT vga_issue_def_qllc_port(VGA_DEF_DESC *def, NB_USHORT) {
  VGA_QLLCP_DESC *desc = qllcp(def);
  if (desc == nullptr) return 1;
  if (def->chain != nullptr) return step_again(desc);
  // OK or Apply: every field is checked once here.
  VGA_PTDLG_DESC *pt = &desc->pt;
  if (vga_ptdlg_node(pt) == nullptr) return 1;
  // A port that became active since the dialog was filled.
  VGA_PORT *port = vga_ptdlg_port(pt);
  if (port != nullptr && vga_ptdlg_port_state(port) != 0 && !def->active_at_open) {
    vga_display_error_dialog(&def->common, VMSG(405), "cantchangeportactive", nullptr, 0, "");
    return 1;
  }
  // An open advanced dialog stores its fields first (and closes); a
  // refusal there stops.
  if (desc->advanced_dlg != nullptr && !vga_qadvp_validate_fields(desc->advanced_dlg)) return 1;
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

void vga_define_qllc_port_cb(VGA_WORK *work) {
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;  // an answer of no chain of ours
  if (!a.ok) {
    vga_ptdlg_failed(a, work);
    return;
  }
  VGA_QLLCP_DESC *desc = a.desc ? qllcp(a.desc) : nullptr;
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
  switch (opcode) {
    case NAP_DEFINE_PORT:
      if (a.node) vga_process_def_port(work, a.node, &port);
      if (desc == nullptr) break;
      // Its DSPU template, when it has ranges to define.
      if (port != nullptr && desc->pt.dspu_template.dslu_tree.first != nullptr && desc->pt.templates_changed) {
        if (!vga_kit_queued(a.desc, vga_issue_def_dspu_template(a.node, &desc->pt, vga_define_qllc_port_cb)))
          VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
        return;
      }
      finish(desc, a, port);
      return;
    case NAP_DEFINE_DSPU_TEMPLATE:
      if (a.node) vga_process_def_dspu_template(work, a.node, nullptr);
      if (desc == nullptr) break;
      desc->pt.templates_changed = 0;
      finish(desc, a, defined_port(desc, a.node));
      return;
    default:
      V0_ASSERT(FALSE);
      break;
  }
  vga_kit_end(a.chain);
}

void vga_install_qllc_port_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_QLLCP_DESC>(VGA_UID_QLLCP, vga_get_widgets_qllc_port,
                                                        vga_qllcp_close_proc, gvga_qllcp_callbacks));
  vga_set_open_proc(VGA_NODEW_OPEN_QLLC_PORT, open_request);
}
