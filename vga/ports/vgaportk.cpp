// The port family road (vgaportk.h).
#include "vga/ports/vgaportk.h"

#include <Xm/TextF.h>

#include <cstdlib>
#include <cstring>
#include <nl_types.h>

#include "nof/vganap.h"
#include "nof/vgavcbdc.h"
#include "nof/vgavcbqc.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgautil.h"
#include "vga/ports/vgallc2p.h"
#include "vga/store/vgadsent.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"

namespace {
using P = VGA_PORT_ENTRY;

constexpr std::size_t data_at(std::size_t block_offset) { return block_offset - VGA_PORT_DEF_OFFSET; }
constexpr std::size_t kImplicitCpCp = 692;

VGA_PTDLG_DESC *port_part(const VGA_PORTK_FAMILY &family, VGA_DEF_DESC *def) {
  return vga_def_cast<VGA_PTDLG_DESC>(def, family.dialog_id);
}

// The steps after the checks: the framework's (link stations, template,
// port and DLC verbs), then the family's data of the block and its queueing.
NB_USHORT send_step(const VGA_PORTK_FAMILY &family, VGA_PTDLG_DESC *pt, VGA_PTDLG_STEP *step) {
  switch (vga_ptdlg_before_define(pt, step, family.completion)) {
    case VGA_PTDLG_WAIT: return 1;
    case VGA_PTDLG_REFUSED:
      vga_kit_refused(&pt->def);
      return 1;
    case VGA_PTDLG_FAILED: return 0;
    case VGA_PTDLG_DEFINE_PORT: break;
  }
  VGA_NODE *node = vga_ptdlg_node(pt);
  unsigned char *b = step->block;
  family.fill_block(pt, b);
  return vga_kit_queued(&pt->def, vga_send_verb(b, node->nof_target, vga_kit_corr(&pt->def), family.completion));
}

// The dialog when everything is sent: emptied for the next port, bound to
// this one, or closed (by the kit), and the port selected.
void finish(const VGA_PORTK_FAMILY &family, VGA_PTDLG_DESC *pt, const VGA_KIT_ANSWER &a, VGA_PORT *port) {
  vga_ptdlg_finish(pt, a.node, port);
  if (pt->def.apply_flag && family.refresh != nullptr) family.refresh(pt, port);
  vga_kit_step_done(a);
}

// The connection network the port belongs to now: joined, left or changed.
void network_step(const VGA_PORTK_FAMILY &family, VGA_PTDLG_DESC *pt, const VGA_KIT_ANSWER &a, VGA_PORT *port) {
  VGA_DEF_DESC *def = &pt->def;
  if (port == nullptr || a.node == nullptr) {
    finish(family, pt, a, port);
    return;
  }
  const NB_ULONG corr = vga_kit_corr(def);
  const unsigned char *cn_name = family.network(pt);
  if (cn_name != nullptr) {
    if (port->cn == nullptr) {
      if (!vga_kit_queued(def, vga_issue_def_cn(corr, port, cn_name, family.completion)))
        VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
      return;
    }
    if (std::memcmp(VGA_CN_ENTRY::cn_name::ptr(port->cn->vcb), cn_name, 17) == 0) {
      finish(family, pt, a, port);
      return;
    }
  } else if (port->cn == nullptr) {
    finish(family, pt, a, port);
    return;
  }
  // Out of its network first.
  if (!vga_kit_queued(def, vga_issue_del_cn(port, corr, family.completion))) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
}

// After the port's define (and its template): its network, or the finish.
void after_port(const VGA_PORTK_FAMILY &family, VGA_PTDLG_DESC *pt, const VGA_KIT_ANSWER &a, VGA_PORT *port) {
  if (family.network != nullptr) {
    network_step(family, pt, a, port);
  } else {
    finish(family, pt, a, port);
  }
}

// Whether an answer's verb is one the family's sequence sends after the
// framework's verbs.
bool of_sequence(const VGA_PORTK_FAMILY &family, NB_USHORT opcode) {
  switch (opcode) {
    case NAP_DEFINE_PORT: return true;
    case NAP_DEFINE_DSPU_TEMPLATE: return family.templates != VGA_PORTK_NO_TEMPLATE;
    case NAP_DEFINE_CN:
    case NAP_DELETE_CN: return family.network != nullptr;
    default: return false;
  }
}
}  // namespace

// ---------------------------------------------------------------- widget helpers
void vga_portk_set_text(Widget w, const char *text) {
  if (w) XmTextFieldSetString(w, const_cast<char *>(text));
}

void vga_portk_focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}

void vga_portk_manage(Widget w, bool on) {
  if (w == nullptr) return;
  if (on) {
    XtManageChild(w);
  } else {
    XtUnmanageChild(w);
  }
}

void vga_portk_manage_row(Widget label, Widget field, bool on) {
  vga_portk_manage(label, on);
  vga_portk_manage(field, on);
  if (label != nullptr) vga_portk_manage(XtParent(label), on);
}

std::size_t vga_portk_node_name_length(const VGA_NODE *node) {
  std::size_t n = 0;
  while (n < sizeof node->name && node->name[n] != '\0') ++n;
  return n;
}

// ---------------------------------------------------------------- filling a port dialog
const V0_CARD_TYPE *vga_portk_card(const VGA_PORT *port, NB_USHORT copy, NB_ULONG card_index, NB_USHORT check_row,
                                   NB_ULONG *card_row) {
  *card_row = card_index;
  if (port != nullptr && port->parent != nullptr) {
    NB_USHORT found = 0;
    const NB_ULONG row = vga_ptdlg_card_of_dlc(port->parent, &found);
    if (found) {
      if (check_row && !copy) V0_ASSERT(row == card_index);
      *card_row = row;
    }
  }
  const V0_CARD_TYPE *card = vga_ptdlg_card(*card_row);
  if (card == nullptr) V0_ASSERT(card != NULL);
  return card;
}

VGA_PTDLG_DESC *vga_portk_open(NB_USHORT dialog_id, VGA_NODE *node, VGA_PORT *port, NB_USHORT copy,
                               VGA_DIALOG_DESC **add_slot, NB_ULONG card_row, NB_USHORT *found) {
  const bool modify = port != nullptr && !copy;
  VGA_DIALOG_DESC **slot = modify ? &port->gui_data.dialog : add_slot;
  VGA_DIALOG_DESC *parent = node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
  *found = 0;
  VGA_DEF_DESC *def = vga_kit_open(dialog_id, parent, modify ? port : nullptr, copy, slot, node->corr, found);
  if (def == nullptr || *found) return nullptr;
  VGA_PTDLG_DESC *pt = vga_def_cast<VGA_PTDLG_DESC>(def, dialog_id);
  VGA_PORT_DESC &hdr = pt->pt_hdr;
  def->apply_button = hdr.apply_button;
  hdr.card_index = card_row;
  hdr.dlc_corr = 0;
  std::memset(&pt->want, 0, sizeof pt->want);
  return pt;
}

void vga_portk_show_port(VGA_PTDLG_DESC *pt, VGA_PORT *port) {
  VGA_PORT_DESC &hdr = pt->pt_hdr;
  char name[9];
  std::memcpy(name, port->name, 8);
  name[8] = '\0';
  vga_strip_spaces(name);
  vga_portk_set_text(hdr.port_name, name);
  vga_ptdlg_set_dlc(pt, port->parent);
  char number[16];
  nb_sprintf(number, sizeof number, "%d", static_cast<int>(vga_ptdlg_dlc_adapter(port->parent)));
  vga_portk_set_text(hdr.adapter_number, number);
  nb_sprintf(number, sizeof number, "%d", static_cast<int>(VU32<data_at(84)>::get(pt->def_data)));
  vga_portk_set_text(hdr.port_number, number);
}

void vga_portk_card_label(VGA_PTDLG_DESC *pt, const V0_CARD_TYPE *card) {
  const char *card_name = catgets(gvga_catalog, VGA_CARD_SET, static_cast<int>(card->card_type), "");
  XmString label = vga_make_string(card_name ? card_name : "");
  XtVaSetValues(pt->pt_hdr.adapter_number_label, XmNlabelString, label, nullptr);
  XmStringFree(label);
}

void vga_portk_title(VGA_PTDLG_DESC *pt, VGA_NODE *node, VGA_PORT *port, bool modify, NB_USHORT new_title,
                     NB_USHORT modify_title) {
  const int node_len = static_cast<int>(vga_portk_node_name_length(node));
  if (modify) {
    vga_kit_title(&pt->def.common, modify_title, "cs cs", 8, port->name, node_len, node->name);
  } else {
    vga_kit_title(&pt->def.common, new_title, "cs", node_len, node->name);
  }
}

void vga_portk_show_description(VGA_PTDLG_DESC *pt) {
  char description[33];
  std::memcpy(description, pt->def_data + data_at(20), 32);
  description[32] = '\0';
  vga_portk_set_text(pt->pt_hdr.description, description);
}

void vga_portk_show(VGA_PTDLG_DESC *pt, bool active, XtCallbackProc ok_proc, NB_USHORT active_message) {
  VGA_DEF_DESC *def = &pt->def;
  VGA_PORT_DESC &hdr = pt->pt_hdr;
  def->active_at_open = active ? 1 : 0;
  vga_kit_show(def, ok_proc, active ? hdr.init_active : hdr.port_name);
  if (active) vga_display_info_dialog(&def->common, active_message, "smconn", nullptr, 0, "");
  vga_define_tabbing_order(def->common.main_widget, hdr.advanced_button);
}

// ---------------------------------------------------------------- the road
NB_USHORT vga_portk_step_again(const VGA_PORTK_FAMILY &family, VGA_PTDLG_DESC *pt) {
  VGA_PTDLG_STEP step{};
  switch (family.prepare(pt, &step, 0)) {
    case VGA_PORTK_PREPARED: return send_step(family, pt, &step);
    case VGA_PORTK_NO_MEMORY: return vga_kit_queued(&pt->def, 0);
    case VGA_PORTK_REFUSED:
    case VGA_PORTK_ASKED: break;
  }
  vga_kit_refused(&pt->def);
  return 1;
}

NB_USHORT vga_portk_issue(const VGA_PORTK_FAMILY &family, VGA_DEF_DESC *def, NB_USHORT ask_flags) {
  VGA_PTDLG_DESC *pt = port_part(family, def);
  if (pt == nullptr) return 1;
  if (def->chain != nullptr) return vga_portk_step_again(family, pt);
  // OK or Apply: every field is checked once here.
  if (vga_ptdlg_node(pt) == nullptr) return 1;
  // A port that became active since the dialog was filled.
  VGA_PORT *port = vga_ptdlg_port(pt);
  if (port != nullptr && vga_ptdlg_port_state(port) != 0 && !def->active_at_open) {
    vga_display_error_dialog(&def->common, VMSG(405), "cantchangeportactive", nullptr, 0, "");
    return 1;
  }
  // An open advanced dialog stores its fields first (and closes); a
  // refusal there stops.
  VGA_DIALOG_DESC **advanced = family.advanced_slot(def);
  if (advanced != nullptr && *advanced != nullptr && !family.validate_advanced(*advanced)) return 1;
  // A family that reads its fields apart from its checks reads them once
  // here; the checks that follow and every re-entry use what was kept.
  if (family.read_fields != nullptr && !family.read_fields(pt)) return 1;
  VGA_PTDLG_STEP step{};
  step.press = 1;
  switch (family.prepare(pt, &step, ask_flags)) {
    case VGA_PORTK_PREPARED: break;
    case VGA_PORTK_NO_MEMORY: return 0;
    case VGA_PORTK_REFUSED:
    case VGA_PORTK_ASKED: return 1;
  }
  if (vga_kit_start(def, 0) == 0) {
    std::free(step.block);
    return 0;
  }
  step.press = 0;
  return send_step(family, pt, &step);
}

void vga_portk_answer(const VGA_PORTK_FAMILY &family, VGA_WORK *work) {
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;  // an answer of no chain of ours
  if (!a.ok) {
    if (family.failed != nullptr && family.failed(a, work)) return;
    vga_ptdlg_failed(a, work);
    return;
  }
  VGA_PTDLG_DESC *pt = a.desc ? port_part(family, a.desc) : nullptr;
  const NB_USHORT opcode = vga_vcb(work->vcb)->opcode;
  if (opcode == NAP_DELETE_PORT) vga_kit_deleted_old(a);
  // The verbs before the port's define: applied, then the sequence again.
  if (vga_ptdlg_common_answer(pt, a.node, work)) {
    if (pt == nullptr) {
      vga_kit_end(a.chain);  // the dialog has gone: nothing more is sent
      return;
    }
    if (!vga_portk_step_again(family, pt)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  if (!of_sequence(family, opcode)) {
    V0_ASSERT(FALSE);
    vga_kit_end(a.chain);
    return;
  }
  VGA_PORT *port = nullptr;
  switch (opcode) {
    case NAP_DEFINE_PORT:
      if (a.node) vga_process_def_port(work, a.node, &port);
      if (pt == nullptr) break;
      // Its DSPU template, when it has ranges to define.
      if (family.templates == VGA_PORTK_TEMPLATE_DEFINED && port != nullptr &&
          pt->dspu_template.dslu_tree.first != nullptr && pt->templates_changed) {
        if (!vga_kit_queued(a.desc, vga_issue_def_dspu_template(a.node, pt, family.completion)))
          VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
        return;
      }
      after_port(family, pt, a, port);
      return;
    case NAP_DEFINE_DSPU_TEMPLATE:
      if (a.node) vga_process_def_dspu_template(work, a.node, nullptr);
      if (pt == nullptr) break;
      if (family.templates == VGA_PORTK_TEMPLATE_DEFINED) pt->templates_changed = 0;
      after_port(family, pt, a, vga_portk_defined_port(pt, a.node));
      return;
    case NAP_DEFINE_CN:
      if (a.node) vga_process_def_cn(work, a.node, nullptr);
      if (pt == nullptr) break;
      finish(family, pt, a, vga_portk_defined_port(pt, a.node));
      return;
    case NAP_DELETE_CN: {
      if (a.node) vga_process_del_cn(work, a.node);
      if (pt == nullptr) break;
      port = vga_portk_defined_port(pt, a.node);
      const unsigned char *cn_name = family.network(pt);
      if (port != nullptr && cn_name != nullptr) {
        if (!vga_kit_queued(a.desc, vga_issue_def_cn(vga_kit_corr(a.desc), port, cn_name, family.completion)))
          VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
        return;
      }
      finish(family, pt, a, port);
      return;
    }
    default: break;
  }
  vga_kit_end(a.chain);
}

VGA_PORT *vga_portk_defined_port(VGA_PTDLG_DESC *pt, VGA_NODE *node) {
  return node ? static_cast<VGA_PORT *>(ntl_avl_find(&node->port_tree, pt->want.name)) : nullptr;
}

NB_USHORT vga_portk_close(const VGA_PORTK_FAMILY &family, VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_PTDLG_DESC *pt = vga_dialog_cast<VGA_PTDLG_DESC>(dialog, family.dialog_id);
  if (pt == nullptr) return 1;
  if (!vga_kit_may_close(&pt->def, forced)) return 0;
  VGA_PORT *port = vga_ptdlg_port(pt);
  if (port != nullptr) vga_kit_clear_slot(&port->gui_data.dialog, dialog);
  if (port == nullptr || family.clear_add_slot_always) {
    if (VGA_NODE *node = vga_ptdlg_node(pt)) family.clear_add_slots(pt, node, dialog);
  }
  if (family.closing != nullptr) family.closing(pt, dialog);
  vga_portk_set_text(pt->pt_hdr.adapter_number, "");
  vga_delete_vga_dspu_template(&pt->dspu_template, nullptr, 0);
  return 1;
}

NB_USHORT vga_portk_get_widgets(VGA_PTDLG_DESC *pt, VGA_DIALOG_DESC *dialog, const char *uid_name,
                                const VGA_WIDGET_BINDING *rows, std::size_t count) {
  if (!vga_ptdlg_build_desc(&pt->pt_hdr, pt, uid_name)) return 0;
  return vga_bind_widgets(dialog, rows, count);
}

// ---------------------------------------------------------------- the block
void vga_portk_copy_stored(const VGA_PORT *port, unsigned char *first, std::size_t first_length,
                           unsigned char *second, std::size_t second_length) {
  std::memset(first, 0, first_length);
  std::memset(second, 0, second_length);
  const std::size_t from = VGA_PORT_FIXED_SIZE;
  if (port->vcb_size >= from + first_length) std::memcpy(first, port->vcb + from, first_length);
  if (port->vcb_size >= from + first_length + second_length)
    std::memcpy(second, port->vcb + from + first_length, second_length);
}

VGA_PORTK_RESULT vga_portk_drop_block(VGA_PTDLG_STEP *step) {
  std::free(step->block);
  step->block = nullptr;
  return VGA_PORTK_REFUSED;
}

NB_USHORT vga_portk_new_block(VGA_PTDLG_STEP *step, std::size_t size) {
  step->size = size;
  step->block = vga_new_verb(NAP_DEFINE_PORT, step->size);
  return step->block != nullptr ? 1 : 0;
}

void vga_portk_copy_define_data(VGA_PTDLG_DESC *pt, VGA_PTDLG_STEP *step) {
  std::memcpy(step->block + VGA_PORT_DEF_OFFSET, pt->def_data, VGA_PORT_DEF_DATA_LEN);
  VGA_PORT *port = vga_ptdlg_port(pt);
  VGA_DLC *dlc = vga_ptdlg_dlc(pt);
  if (port != nullptr && port->parent != dlc) step->delete_port = 1;  // it moves to another DLC
}

void vga_portk_len_node(const VGA_NODE *node, unsigned char *block) {
  if (VGA_NODE_DATA::node_type::get(node->node_data) == 1) block[kImplicitCpCp] = 0;
}

VGA_PORTK_RESULT vga_portk_prepare_common(VGA_PTDLG_DESC *pt, VGA_PTDLG_STEP *step, std::size_t size) {
  VGA_NODE *node = vga_ptdlg_node(pt);
  if (node == nullptr) return VGA_PORTK_REFUSED;
  // The adapter and its DLC.
  if (!vga_ptdlg_check_existing_dlc(pt, step)) return VGA_PORTK_REFUSED;
  // The block, from the define data.
  if (!vga_portk_new_block(step, size)) return VGA_PORTK_NO_MEMORY;
  vga_portk_copy_define_data(pt, step);
  // The common fields.
  if (!vga_ptdlg_fill_vcb(pt, step)) return vga_portk_drop_block(step);
  // A LEN node.
  vga_portk_len_node(node, step->block);
  return VGA_PORTK_PREPARED;
}
