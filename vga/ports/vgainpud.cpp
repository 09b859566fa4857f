// The internal PU dialog (vgainpud.h), on the definition dialog kit.
#include "vga/ports/vgainpud.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbdc.h"
#include "nof/vgavcbqc.h"
#include "nof/vgavcbqs.h"
#include "platform/base/nba.h"
#include "vappn/ntlcomn.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vganodei.h"

namespace {
// NAP_DEFINE_INTERNAL_PU by the fields the dialog edits.
struct B {
  // Offsets in this struct count from the start of the verb block and are followed by the width.
  // def_data covers bytes 20 to 113 as a whole, and the fields listed after it are parts of that
  // same range.
  static constexpr std::size_t size = VGA_INPUD_BLOCK_LEN;
  using pu_name = VBytes<12, 8>;
  using def_data = VBytes<20, VGA_INPUD_DEF_DATA_LEN>;
  using description = VBytes<20, 32>;
  using initially_active = VU8<52>;
  using dlus_name = VBytes<68, 17>;
  using bkup_dlus_name = VBytes<85, 17>;
  using pu_id = VBytes<102, 4>;
  using dlus_retry = VBytes<108, 2>;
  using compression = VU8<110>;
  using byte_111 = VU8<111>;
  using pu_option = VU8<112>;
};
using V = VGA_DEF_INTERNAL_PU_LAYOUT;
using D = VGA_DLUR_PU_ENTRY;
using P = VGA_PU_ENTRY;
static_assert(B::size == V::size, "the define block");
static_assert(B::def_data::end == 114, "the define data runs from 20 to 113");
// The same fields are placed both here and in the shared layout; a change to one that misses the
// other stops the build.
static_assert(B::dlus_name::off == V::part_68::off && B::bkup_dlus_name::off == V::part_85::off &&
                  B::pu_id::off == V::part_102::off && B::dlus_retry::off == V::pair_108::off &&
                  B::compression::off == V::byte_110::off && B::pu_option::off == V::byte_112::off,
              "the dialog's fields of the define block");
// The PU ID, at block offset 102, is therefore byte 82 of the private copy.
constexpr std::size_t kData = B::def_data::off;  // block offset of def_data byte 0

// common.parent_item decides what the dialog does: with a PU there it changes that PU, with null
// it adds one. The delete's completion sets it to null halfway through a change.
struct VGA_INPUD_DESC {
  VGA_DEF_DESC def;
  unsigned char def_data[VGA_INPUD_DEF_DATA_LEN];  // the private copy
  // A change sends its define only after the delete has been answered. Keeping the checked block
  // here means that typing done in between does not reach the node.
  alignas(8) unsigned char want[VGA_INPUD_BLOCK_LEN];         // the define block the last OK or Apply checked
  Widget name, dlus_net_name, dlus_name, bkup_dlus_net_name, bkup_dlus_name, id_block, id_number, init_active,
      comp_supp, dlus_indef_retry, apply_button, description;
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_INPUD_DESC, name, "Name"),
    VGA_BIND(VGA_INPUD_DESC, dlus_net_name, "DLUSNetName"),
    VGA_BIND(VGA_INPUD_DESC, dlus_name, "DLUSName"),
    VGA_BIND(VGA_INPUD_DESC, bkup_dlus_net_name, "BUDLUSNetName"),
    VGA_BIND(VGA_INPUD_DESC, bkup_dlus_name, "BUDLUSName"),
    VGA_BIND(VGA_INPUD_DESC, id_block, "IDBlock"),
    VGA_BIND(VGA_INPUD_DESC, id_number, "IDNumber"),
    VGA_BIND(VGA_INPUD_DESC, init_active, "InitActive"),
    VGA_BIND(VGA_INPUD_DESC, comp_supp, "CompSupp"),
    VGA_BIND(VGA_INPUD_DESC, dlus_indef_retry, "DLUSIndefRetryButton"),
    VGA_BIND(VGA_INPUD_DESC, apply_button, "ApplyButton"),
    VGA_BIND(VGA_INPUD_DESC, description, "Desc"),
};

VGA_INPUD_DESC *inpud(VGA_DEF_DESC *def) { return vga_def_cast<VGA_INPUD_DESC>(def, VGA_UID_INPUD); }

// The PU the dialog shows (changes), or none while it adds one.
VGA_LOCAL_PU *shown_pu(VGA_INPUD_DESC *desc) { return static_cast<VGA_LOCAL_PU *>(desc->def.common.parent_item); }

// The node is looked up through its correlator at each use rather than kept as a pointer; callers
// must expect null.
VGA_NODE *node_of(VGA_INPUD_DESC *desc) { return vga_kit_record<VGA_NODE>(desc->def.node_corr); }

void set_text(Widget w, const char *text) { XmTextFieldSetString(w, const_cast<char *>(text)); }

void focus(Widget w) {
  // A null widget is allowed, so error() can show a box that belongs to no single field.
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}

void error(VGA_INPUD_DESC *desc, NB_USHORT message, const char *help_key, Widget field) {
  vga_display_error_dialog(&desc->def.common, message, help_key, nullptr, 0, "");
  focus(field);
}

// A PU is active while its state is not one of the inactive states, or
// while a start or stop of it is outstanding.
bool pu_active(const VGA_LOCAL_PU *pu) {
  const NB_UCHAR status = D::dlur_pu_status::get(pu->dlur_data);
  // For example, status 6 with nothing pending is inactive, but status 6 with a start outstanding
  // counts as active.
  return !(status == 0 || status == 6 || status == 7) || pu->pending != 0;
}

bool pu_has_lus(const VGA_LOCAL_PU *pu) { return AVL_FIRST(pu->lu_tree) != nullptr; }

bool dlur_attached(const VGA_LOCAL_PU *pu) { return P::host_attachment::get(pu->vcb) == NAP_DLUR_ATTACHED; }

// The whole text of a field (at most size - 1 bytes of it), terminated.
void field_text(Widget w, char *out, std::size_t size) {
  vga_kit_get_text(w, out, size - 1, '\0');
  out[size - 1] = '\0';
}

void show_fields(VGA_INPUD_DESC *desc, const VGA_LOCAL_PU *modified) {
  // Moves the base back by 20 so that block offsets work on the private copy: the DLUS name at 68
  // lands on def_data[48]. Only offsets from 20 on may be read through it.
  const unsigned char *block_data = desc->def_data - kData;  // offsets of the block
  char text[40];
  if (modified != nullptr) {
    unsigned char name[8];
    // The stored name is EBCDIC. It is converted in a local copy, since the stored bytes are also
    // used for the delete verb.
    std::memcpy(name, P::pu_name::ptr(modified->vcb), 8);
    nba_ebcdic_to_local(name, 8);
    std::memcpy(text, name, 8);
    text[8] = '\0';
    vga_strip_spaces(text);
  } else {
    // A copy also comes here: it needs a name of its own, so the field starts empty.
    text[0] = '\0';
  }
  set_text(desc->name, text);
  vga_get_fq_net_name(text, B::dlus_name::ptr(block_data));
  set_text(desc->dlus_net_name, text);
  vga_get_fq_name(text, B::dlus_name::ptr(block_data));
  set_text(desc->dlus_name, text);
  vga_get_fq_net_name(text, B::bkup_dlus_name::ptr(block_data));
  set_text(desc->bkup_dlus_net_name, text);
  vga_get_fq_name(text, B::bkup_dlus_name::ptr(block_data));
  set_text(desc->bkup_dlus_name, text);
  // Three and five digits, each with room for the terminator.
  char block[4], number[6];
  vga_inpud_pu_id_text(desc->def_data, block, number);
  set_text(desc->id_block, block);
  set_text(desc->id_number, number);
  // The last False sets the button without calling its value-changed callbacks.
  XmToggleButtonSetState(desc->init_active, B::initially_active::get(block_data) == 1 ? True : False, False);
  XmToggleButtonSetState(desc->comp_supp, B::compression::get(block_data) == 1 ? True : False, False);
  const unsigned char *retry = B::dlus_retry::ptr(block_data);
  // Both bytes at 0xFF mean retry without limit; any other value shows the toggle off.
  XmToggleButtonSetState(desc->dlus_indef_retry, retry[0] == 0xFF && retry[1] == 0xFF ? True : False, False);
  std::memcpy(text, B::description::ptr(block_data), 31);
  text[31] = '\0';
  set_text(desc->description, text);
}

// Reads and checks the fields into desc->want; a refusal shows its box,
// puts the focus on its field and gives false.
bool check_fields(VGA_INPUD_DESC *desc, VGA_NODE *node) {
  VGA_LOCAL_PU *modified = shown_pu(desc);
  // 1. A PU that became active since the dialog opened is not changed.
  if (modified != nullptr && pu_active(modified)) {
    error(desc, VMSG(312), "smdlur", nullptr);
    return false;
  }
  // The block is built anew at each check. A refusal can leave it half filled, but
  // vga_issue_def_pu then returns before step() could send it.
  unsigned char *w = desc->want;
  std::memset(w, 0, B::size);
  VU16<0>::set(w, NAP_DEFINE_INTERNAL_PU);  // the opcode (the private block is not aligned as a verb)
  // Goes in before the fields so that bytes without a field, such as pu_option, keep their stored
  // values; the steps below overwrite the rest.
  B::def_data::set(w, desc->def_data);
  // 3. The name: the first 8 characters, not another PU's.
  char text[64];
  vga_kit_get_text(desc->name, text, 8, '\0');
  text[8] = '\0';
  if (text[0] == '\0') {
    error(desc, VMSG(310), "inpud", desc->name);
    return false;
  }
  unsigned char name[8];
  // The name must have the form of the tree keys: "PU1" becomes PU1 with five trailing spaces,
  // then EBCDIC.
  vga_kit_copy_text(reinterpret_cast<char *>(name), 8, text, ' ');
  nba_local_to_ebcdic(name, 8);
  void *local = ntl_avl_find(&node->local_pu_tree, name);
  void *down = ntl_avl_find(&node->down_pu_tree, name);
  // Finding the PU being changed is no clash, so its name may stay as it is. A match in
  // down_pu_tree is refused in every case.
  if ((local != nullptr && local != modified) || down != nullptr) {
    error(desc, VMSG(308), "inpud", desc->name);
    return false;
  }
  B::pu_name::set(w, name);
  // 4. The DLUS: both parts.
  char network[16], part[16];
  vga_kit_get_text(desc->dlus_net_name, network, 8, '\0');
  network[8] = '\0';
  vga_kit_get_text(desc->dlus_name, part, 8, '\0');
  part[8] = '\0';
  if (!vga_build_fq_name_text(network, part, B::dlus_name::ptr(w))) {
    error(desc, VMSG(311), "inpud", desc->dlus_net_name);
    return false;
  }
  // 5. The backup DLUS: both parts, or neither (17 zero bytes).
  vga_kit_get_text(desc->bkup_dlus_net_name, network, 8, '\0');
  network[8] = '\0';
  vga_kit_get_text(desc->bkup_dlus_name, part, 8, '\0');
  part[8] = '\0';
  if (network[0] == '\0' && part[0] == '\0') {
    // The old backup name came in with def_data, so emptied fields have to clear it explicitly.
    B::bkup_dlus_name::fill(w, 0);
  } else if (!vga_build_fq_name_text(network, part, B::bkup_dlus_name::ptr(w))) {
    error(desc, VMSG(315), "inpud", desc->bkup_dlus_net_name);
    return false;
  }
  // 6. The PU ID: exactly three and five hexadecimal digits.
  char block[16], number[16];
  // The buffers are longer than a valid ID, so a text with too many digits reaches the check with
  // the extra ones instead of being cut to a valid length.
  field_text(desc->id_block, block, sizeof block);
  field_text(desc->id_number, number, sizeof number);
  unsigned char id[4];
  switch (vga_node_id_from_text(block, number, id)) {
    case VGA_NODE_ID_OK: break;
    case VGA_NODE_ID_BAD_ID:
      error(desc, VMSG(309), "inpud", desc->id_number);
      return false;
    // Every result other than OK and a bad number puts the focus on the block field.
    default:
      error(desc, VMSG(309), "inpud", desc->id_block);
      return false;
  }
  B::pu_id::set(w, id);
  // 7. Not the PU ID of another DLUR PU.
  for (auto *pu = static_cast<VGA_LOCAL_PU *>(AVL_FIRST(node->local_pu_tree)); pu;
       pu = static_cast<VGA_LOCAL_PU *>(ntl_avl_next(&pu->leaf))) {
    // The PU being changed is skipped, or keeping its ID while editing only the description would
    // be refused as a duplicate.
    if (pu == modified || !dlur_attached(pu)) continue;
    if (std::memcmp(D::pu_id::ptr(pu->dlur_data), id, 4) == 0) {
      error(desc, VMSG(307), "inpud", desc->id_block);
      return false;
    }
  }
  // 8. The toggles and the description.
  B::initially_active::set(w, XmToggleButtonGetState(desc->init_active) ? 1 : 0);
  B::compression::set(w, XmToggleButtonGetState(desc->comp_supp) ? 1 : 0);
  // These two bytes still hold the stored limit from def_data. With the toggle off, a stored 5
  // stays 5 while FFFF becomes 0.
  unsigned char *retry = B::dlus_retry::ptr(w);
  if (XmToggleButtonGetState(desc->dlus_indef_retry)) {
    retry[0] = retry[1] = 0xFF;
  } else if (retry[0] == 0xFF && retry[1] == 0xFF) {
    retry[0] = retry[1] = 0;  // no longer without limit; another stored limit stays
  }
  B::description::fill(w, 0);
  // At most 31 bytes are read into the cleared 32, so the last byte stays zero and ends the text.
  vga_kit_get_text(desc->description, reinterpret_cast<char *>(B::description::ptr(w)), 31, '\0');
  // 10. A PU with LUs is not changed.
  if (modified != nullptr && pu_has_lus(modified)) {
    vga_display_error_dialog(&desc->def.common, VMSG(313), "inpud", nullptr, 0, "");
    return false;
  }
  return true;
}

// The next verb of the chain, from what the store holds now: the delete of
// the PU shown, else the define of the checked block.
NB_USHORT step(VGA_INPUD_DESC *desc) {
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) {
    // The node has gone, so there is nowhere to send the verb. The kit is told and the call counts
    // as handled.
    vga_kit_refused(&desc->def);
    return 1;
  }
  const NB_ULONG corr = vga_kit_corr(&desc->def);
  // A change passes through step() twice: first with the old PU shown, which sends the delete,
  // then with parent_item null, which sends the define.
  if (VGA_LOCAL_PU *old = shown_pu(desc)) {
    unsigned char *del = vga_new_verb(NAP_DELETE_INTERNAL_PU, VGA_DEL_NAME8_LAYOUT::size);
    if (del == nullptr) return vga_kit_queued(&desc->def, 0);
    // The name comes from the stored PU, not from the field. Renaming PU1 to PU2 deletes PU1 and
    // then defines PU2.
    VGA_DEL_NAME8_LAYOUT::name::set(del, P::pu_name::ptr(old->vcb));
    return vga_kit_queued(&desc->def, vga_send_verb(del, node->nof_target, corr, vga_define_pu_cb));
  }
  unsigned char *block = vga_new_verb(NAP_DEFINE_INTERNAL_PU, B::size);
  if (block == nullptr) return vga_kit_queued(&desc->def, 0);
  // The copy covers the new verb from byte 0, which is why check_fields also sets the opcode in
  // want.
  std::memcpy(block, desc->want, B::size);
  return vga_kit_queued(&desc->def, vga_send_verb(block, node->nof_target, corr, vga_define_pu_cb));
}

// The dialog after a define: bound to the new PU after Apply on a change,
// emptied for the next PU after Apply on a new one; the PU selected in the
// node window.  (OK closes it: the kit.)
void defined(VGA_INPUD_DESC *desc, VGA_NODE *node, VGA_LOCAL_PU *pu) {
  if (desc->def.apply_flag && pu != nullptr) {
    if (!desc->def.new_flag) {
      // The delete took away the old PU and set parent_item to null. Binding the new one, its slot
      // and its stored data lets the next Apply change it again.
      desc->def.common.parent_item = pu;
      pu->gui_data.dialog = &desc->def.common;
      vga_inpud_def_data_of(pu, desc->def_data);
    } else {
      // Only the name is emptied. The other fields keep their values, so the PU ID has to be
      // changed too before the next PU passes the duplicate check.
      set_text(desc->name, "");
      focus(desc->name);
    }
  }
  if (pu != nullptr && node != nullptr && node->gui_data.node_window != nullptr) {
    vga_nodew_local_pu_select(pu, 0, 0);
    vga_viewer_set_view(&pu->viewer, &node->connectivity_viewer_root);
    vga_nodew_set_button_states(node->gui_data.node_window);
  }
}

// The third argument tells OK, 0, from Apply, 1.
void ok_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_INPUD, 0, vga_issue_def_pu); }
void apply_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_INPUD, 1, vga_issue_def_pu); }
}  // namespace

void vga_inpud_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }
void vga_inpud_apply(Widget w, XtPointer client_data, XtPointer call_data) { apply_cb(w, client_data, call_data); }

namespace {
const VGA_CALLBACK_ROW gvga_inpud_callbacks[] = {VGA_CB(vga_inpud_ok), VGA_CB(vga_inpud_apply)};

NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) {
  return vga_display_pu_dialog(request.node, static_cast<VGA_LOCAL_PU *>(request.record), request.copy);
}
}  // namespace

// ---------------------------------------------------------------- define data
void vga_inpud_def_data_of(const VGA_LOCAL_PU *pu, unsigned char *def_data) {
  // Starts as zeros so that bytes which none of the copies below sets, such as 111, read as 0.
  unsigned char block[B::size] = {};
  const unsigned char *d = pu->dlur_data;
  // The stored DLUR data carries the define's offsets 20 to 105 from its 10.
  std::memcpy(block + kData, d + D::description::off, V::dlus_part::width);
  // Stored offsets are 10 below the block's: 58 goes to 68, 74 to 84, 75 to 85 and 91 to 101.
  std::memcpy(block + V::part_68::off, d + 58, V::part_68::width);
  block[V::byte_84::off] = d[74];
  std::memcpy(block + V::part_85::off, d + 75, V::part_85::width);
  block[V::byte_101::off] = d[91];
  std::memcpy(block + V::part_102::off, D::pu_id::ptr(d), V::part_102::width);
  std::memcpy(block + V::pair_106::off, d + D::def_106::off, 2);
  std::memcpy(block + V::pair_108::off, d + D::dlus_retry_limit::off, 2);
  // These two values are kept in the PU's own verb data, not in its DLUR data.
  B::compression::set(block, P::compression::get(pu->vcb));
  B::pu_option::set(block, P::pu_option::get(pu->vcb));
  std::memcpy(def_data, block + kData, VGA_INPUD_DEF_DATA_LEN);
}

void vga_inpud_new_def_data(const unsigned char *node_id, unsigned char *def_data) {
  std::memset(def_data, 0, VGA_INPUD_DEF_DATA_LEN);
  std::memcpy(def_data + (B::pu_id::off - kData), node_id, 4);
}

void vga_inpud_pu_id_text(const unsigned char *def_data, char *block, char *number) {
  const unsigned char *id = def_data + (B::pu_id::off - kData);
  // The second byte is split between the two texts: the bytes 05 D1 23 45 give "05d" and "12345".
  nb_sprintf(block, 4, "%2.2x%1.1x", id[0], id[1] >> 4);
  nb_sprintf(number, 6, "%1.1x%2.2x%2.2x", id[1] & 0x0F, id[2], id[3]);
}

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_pu_dialog(VGA_NODE *node, VGA_LOCAL_PU *pu, NB_USHORT copy) {
  if (node == nullptr) return 0;
  // A copy counts as an addition: its source only supplies the starting values.
  const bool modify = pu != nullptr && !copy;
  // Each PU has a slot of its own, so several can be open for change at once. New PUs and copies
  // share the node's one slot.
  VGA_DIALOG_DESC **slot = modify ? &pu->gui_data.dialog : &node->gui_data.internal_pu_dialog;
  VGA_DIALOG_DESC *parent = node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
  NB_USHORT found = 0;
  // For a copy the item passed is null, so shown_pu() gives none and no delete is ever sent for
  // the source.
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_INPUD, parent, modify ? pu : nullptr, copy, slot, node->corr, &found);
  if (def == nullptr) return 0;
  if (found) return 1;
  VGA_INPUD_DESC *desc = inpud(def);
  def->apply_button = desc->apply_button;
  // A copy takes over the source's PU ID as well. If the source is a DLUR PU, check_fields refuses
  // OK until the ID is changed.
  if (pu != nullptr) {
    vga_inpud_def_data_of(pu, desc->def_data);
  } else {
    vga_inpud_new_def_data(VGA_QUERY_NODE_LAYOUT::node_id::ptr(node->node_data), desc->def_data);
  }
  const NB_USHORT title = modify ? VMSG(314) : VMSG(304);
  if (modify) {
    vga_kit_title(&def->common, title, "es cs", 8, P::pu_name::ptr(pu->vcb), VGA_NODE_NAME_LENGTH, node->name);
  } else {
    vga_kit_title(&def->common, title, "cs", VGA_NODE_NAME_LENGTH, node->name);
  }
  show_fields(desc, modify ? pu : nullptr);
  // An active PU and a PU with LUs can be looked at but not edited. check_fields tests both again,
  // since either state can arise after the dialog has opened.
  if (modify && pu_active(pu)) {
    vga_kit_read_only(def, vga_inpud_ok, VMSG(305), "smdlur");
  } else if (modify && pu_has_lus(pu)) {
    vga_kit_read_only(def, vga_inpud_ok, VMSG(306), "taskdlur");
  } else {
    vga_kit_show(def, vga_inpud_ok, desc->name);
  }
  return 1;
}

NB_USHORT vga_get_widgets_pu_dialog(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_PU_DIALOG);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  vga_check_apply_widget(dialog->main_widget, "inpud");
  return 1;
}

NB_USHORT vga_inpud_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_INPUD_DESC *desc = vga_dialog_cast<VGA_INPUD_DESC>(dialog, VGA_UID_INPUD);
  if (desc == nullptr) return 1;
  if (!vga_kit_may_close(&desc->def, forced)) return 0;
  // Must pick the same slot as the open did. After the delete step parent_item is null, so the
  // removed PU is not touched here.
  if (VGA_LOCAL_PU *pu = shown_pu(desc)) {
    vga_kit_clear_slot(&pu->gui_data.dialog, dialog);
  } else if (VGA_NODE *node = node_of(desc)) {
    vga_kit_clear_slot(&node->gui_data.internal_pu_dialog, dialog);
  }
  return 1;
}

// Returns 1 also when a field was refused, because the user has already seen the box; 0 is left
// for failures to start or queue.
NB_USHORT vga_issue_def_pu(VGA_DEF_DESC *def, NB_USHORT) {
  VGA_INPUD_DESC *desc = inpud(def);
  if (desc == nullptr) return 1;
  // Without a chain this is a fresh press, so the fields are read. With one already running the
  // checks are skipped and the next verb follows from the stored state.
  if (def->chain == nullptr) {
    // OK or Apply: the fields are checked once, and only this block is sent.
    VGA_NODE *node = node_of(desc);
    if (node == nullptr) return 1;
    if (!check_fields(desc, node)) return 1;
    if (vga_kit_start(def, 0) == 0) return 0;
  }
  return step(desc);
}

// Drives the chain: a good delete updates the store and sends the define, and a good define
// updates the store and the dialog. The store is brought up to date even when the dialog has gone,
// because the node has already acted.
void vga_define_pu_cb(VGA_WORK *work) {
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;  // an answer of no chain of ours
  const VERB_CONTROL_BLOCK *head = vga_vcb(work->vcb);
  VGA_INPUD_DESC *desc = a.desc ? inpud(a.desc) : nullptr;
  if (head->opcode == NAP_DELETE_INTERNAL_PU) {
    if (!a.ok) {
      // Only this pair of return codes gets its own box; other failures go to the kit. parent_item
      // is still set, so the dialog keeps showing the PU and OK can be pressed again.
      if (desc != nullptr && head->primary_rc == 0x0200 && head->secondary_rc == 0x0A900000) {
        // The node says the PU is active (or still has sessions).
        vga_display_error_dialog(&desc->def.common, VMSG(305), "smdlur", nullptr, 0, "");
        desc->def.cancel_waiting = 0;
        vga_kit_end(a.chain);
        return;
      }
      vga_kit_chain_failed(a, work);
      return;
    }
    if (a.node) vga_process_del_pu(work, a.node);
    vga_kit_deleted_old(a);
    if (desc == nullptr) {
      vga_kit_end(a.chain);  // the dialog has gone: nothing more is sent
      return;
    }
    desc->def.common.parent_item = nullptr;  // now the dialog defines the PU anew
    // From here on shown_pu() gives none, so step() sends the define. If that define fails, the
    // next OK sends just a define, since there is nothing left to delete.
    if (!step(desc)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  if (head->opcode != NAP_DEFINE_INTERNAL_PU) V0_ASSERT(head->opcode == NAP_DEFINE_INTERNAL_PU);
  if (!a.ok) {
    vga_kit_chain_failed(a, work);
    return;
  }
  // Stays null when the node has gone, which defined() allows for.
  VGA_LOCAL_PU *pu = nullptr;
  if (a.node) vga_process_def_pu(work, a.node, &pu);
  if (desc != nullptr) defined(desc, a.node, pu);
  // Comes after defined(), because after OK the kit closes the dialog and desc must not be used
  // any more.
  vga_kit_step_done(a);
}

void vga_install_pu_dialog() {
  vga_install_dialog_row(
      vga_dialog_row<VGA_INPUD_DESC>(VGA_UID_INPUD, vga_get_widgets_pu_dialog, vga_inpud_close_proc, gvga_inpud_callbacks));
  // Registers open_request so that the node window's request for a PU leads to this dialog.
  vga_set_open_proc(VGA_NODEW_OPEN_PU, open_request);
}
