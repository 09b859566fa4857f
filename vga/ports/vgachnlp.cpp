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
#include "vga/ports/vgaportk.h"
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
constexpr std::size_t kPortData = 720, kLsData = kPortData + VGA_CHNL_PORT_DATA_LEN,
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
VGA_CHNLP_DESC *chnlp(VGA_PTDLG_DESC *pt) { return vga_portk_desc<VGA_CHNLP_DESC>(pt, VGA_UID_CHNLP); }
VGA_CHNLP_DESC *chnlp_of(VGA_DEF_DESC *def) {
  return def && def->common.dialog_id == VGA_UID_CHNLP ? chnlp(def) : nullptr;
}

// ---------------------------------------------------------------- the checks
// The checks of the define in their order, building the DEFINE_PORT block.
VGA_PORTK_RESULT prepare(VGA_PTDLG_DESC *pt, VGA_PTDLG_STEP *step, NB_USHORT) {
  return vga_portk_prepare_common(pt, step, kBlockSize);
}

// The channel data of the block, once the framework's steps are done.
void fill_block(VGA_PTDLG_DESC *pt, unsigned char *b) {
  VGA_CHNLP_DESC *desc = chnlp(pt);
  std::memcpy(b + kPortData, desc->port_data, VGA_CHNL_PORT_DATA_LEN);
  std::memcpy(b + kLsData, desc->ls_data, VGA_CHNL_LS_DATA_LEN);
}

// The stored port's channel data into the dialog's copies.
void copy_stored(VGA_CHNLP_DESC *desc, const VGA_PORT *port) {
  vga_portk_copy_stored(port, desc->port_data, VGA_CHNL_PORT_DATA_LEN, desc->ls_data, VGA_CHNL_LS_DATA_LEN);
}

// After an Apply that changed the port: its channel data as stored.
void refresh(VGA_PTDLG_DESC *pt, VGA_PORT *port) {
  if (!pt->def.new_flag && port != nullptr) copy_stored(chnlp(pt), port);
}

void clear_add_slots(VGA_PTDLG_DESC *, VGA_NODE *node, VGA_DIALOG_DESC *dialog) {
  vga_kit_clear_slot(&node->gui_data.chnl_port_dialog, dialog);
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

// The channel family on the port road: no DSPU template, no connection
// network; the node's add slot is cleared on every close.
const VGA_PORTK_FAMILY kFamily = {
    VGA_UID_CHNLP, vga_define_chnl_port_cb, vga_chnlp_advanced_slot, vga_cadvp_validate_fields, nullptr,
    prepare,       fill_block,              refresh,                 VGA_PORTK_NO_TEMPLATE,     nullptr,
    nullptr,       clear_add_slots,         1,                       nullptr,
};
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
  const V0_CARD_TYPE *card = vga_portk_card(port, copy, card_index, 0, &card_row);
  if (card == nullptr) return 0;
  const bool modify = port != nullptr && !copy;
  NB_USHORT found = 0;
  VGA_PTDLG_DESC *pt =
      vga_portk_open(VGA_UID_CHNLP, node, port, copy, &node->gui_data.chnl_port_dialog, card_row, &found);
  if (pt == nullptr) return found;
  VGA_DEF_DESC *def = &pt->def;
  VGA_CHNLP_DESC *desc = chnlp(pt);
  if (desc == nullptr) return 0;
  VGA_PORT_DESC &hdr = pt->pt_hdr;
  hdr.lan_type = 0;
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
    vga_portk_show_port(pt, port);
  } else {
    vga_ptdlg_get_default_name(pt);
    vga_ptdlg_get_numbers(node, pt);
  }
  // 3. The title: the card row's DLC kind first, then the card type.
  const NB_USHORT kind_impl = card->protocol == VGA_DLC_MPC        ? VGA_CHNL_IMPL_MPC
                              : card->protocol == VGA_DLC_MPC_PLUS ? VGA_CHNL_IMPL_MPC_PLUS
                                                                   : 0;
  const int node_len = static_cast<int>(vga_portk_node_name_length(node));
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
  vga_portk_manage(hdr.implicit_hpr_support, false);
  vga_portk_manage(hdr.implicit_hpr_link_lvl_error, false);
  vga_portk_manage(desc->hpr_column, false);
  // 5. The port number only for cards of more than one port; the adapter
  // number is never shown (vga_ptdlg_get_numbers chose it).
  const bool port_row = card->max_ports > 1;
  if (!port_row) vga_portk_set_text(hdr.port_number, "0");
  vga_portk_manage_row(hdr.port_number_label, hdr.port_row_col, port_row);
  vga_portk_manage(hdr.adapter_number_label, false);
  vga_portk_manage(hdr.adapter_row_col, false);
  if (hdr.adapter_row_col) vga_portk_manage(XtParent(hdr.adapter_row_col), false);  // the row with its label
  // 6. The description.
  vga_portk_show_description(pt);
  vga_dialog_sensitive(&def->common, def->apply_button, 1);
  // 7. An active port keeps what names it.
  Widget locked[] = {hdr.port_name, hdr.adapter_number, hdr.port_number};
  const bool active = modify && vga_ptdlg_port_state(port) != 0;
  vga_kit_lock_fields(locked, sizeof locked / sizeof locked[0], active ? 1 : 0);
  vga_portk_show(pt, active, vga_chnlp_ok, VMSG(409));
  return 1;
}

NB_USHORT vga_get_widgets_chnl_port(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_CHNL_PORT_DIALOG);
  VGA_CHNLP_DESC *desc = vga_dialog_cast<VGA_CHNLP_DESC>(dialog, VGA_UID_CHNLP);
  if (desc == nullptr) return 0;
  if (!vga_portk_get_widgets(&desc->pt, dialog, "chnlp", kWidgets)) return 0;
  desc->advanced_dlg = nullptr;
  return 1;
}

NB_USHORT vga_chnlp_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  return vga_portk_close(kFamily, dialog, forced);
}

NB_USHORT vga_issue_def_chnl_port(VGA_DEF_DESC *def, NB_USHORT ask_flags) {
  return vga_portk_issue(kFamily, def, ask_flags);
}

void vga_define_chnl_port_cb(VGA_WORK *work) { vga_portk_answer(kFamily, work); }

void vga_install_chnl_port_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_CHNLP_DESC>(VGA_UID_CHNLP, vga_get_widgets_chnl_port,
                                                        vga_chnlp_close_proc, gvga_chnlp_callbacks));
  vga_set_open_proc(VGA_NODEW_OPEN_CHNL_PORT, vga_portk_open_request<vga_display_chnl_port_dialog>);
}
