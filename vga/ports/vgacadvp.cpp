// The channel port advanced dialog (vgacadvp.h).
#include "vga/ports/vgacadvp.h"

#include <Xm/RowColumn.h>
#include <Xm/TextF.h>

#include <cstring>

#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/ports/vgachnlp.h"
#include "vga/ports/vgaportk.h"
#include "vga/ports/vgaptadv.h"
#include "vga/ports/vgaptdlg.h"
#include "vga/store/vgads.h"

// Lets the user edit a channel port's BTU size and implicit link type in a child of the port
// dialog, and hands the result back to that dialog without sending anything itself. Opening copies
// the port dialog's define data and port data into the descriptor and fills the fields from those
// copies. OK runs the field checks on a further local copy, which reaches the port dialog only
// when every check has passed. A slot held by the port dialog records the open advanced dialog
// until the close procedure clears it.
void vga_cadvp_ok(Widget w, XtPointer client_data, XtPointer call_data);

namespace {
// DEFINE_PORT offsets of the define data (its byte n is the block's n + 20).
constexpr std::size_t data_at(std::size_t block_offset) { return block_offset - VGA_PORT_DEF_OFFSET; }
// Offsets in the whole block, so they go through data_at before they index def_data: 88 becomes
// byte 68 and 134 becomes byte 114.
constexpr std::size_t kImplicitLink = 81, kMaxBtu = 88, kActLimit = 90, kImplicitBtu = 134;

struct VGA_CADVP_DESC {
  VGA_DEF_DESC def;  // common.parent: the channel port dialog
  unsigned char def_data[VGA_PORT_DEF_DATA_LEN];
  // Not edited here: its first two bytes choose the lowest BTU size, and OK copies it back as it
  // was at opening.
  unsigned char port_data[VGA_CHNL_PORT_DATA_LEN];
  Widget btu_size, act_limit, implicit_link_label, implicit_link_up, implicit_link_down, implicit_link_menu,
      act_limit_label, act_limit_rowcol;
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_CADVP_DESC, btu_size, "BTU"),
    VGA_BIND(VGA_CADVP_DESC, act_limit, "ActLim"),
    VGA_BIND(VGA_CADVP_DESC, implicit_link_label, "ImplicitLinkLabel"),
    VGA_BIND(VGA_CADVP_DESC, implicit_link_up, "ImplicitLinkUplink"),
    VGA_BIND(VGA_CADVP_DESC, implicit_link_down, "ImplicitLinkDownlink"),
    VGA_BIND(VGA_CADVP_DESC, implicit_link_menu, "ImplicitLinkMenu"),
    VGA_BIND(VGA_CADVP_DESC, act_limit_label, "ActLimitLabel"),
    VGA_BIND(VGA_CADVP_DESC, act_limit_rowcol, "ActLimRowColumn"),
};

VGA_CADVP_DESC *cadvp(VGA_DIALOG_DESC *dialog) { return vga_dialog_cast<VGA_CADVP_DESC>(dialog, VGA_UID_CADVP); }

// The channel port dialog of the advanced dialog, while it is still there.
VGA_PTDLG_DESC *port_dialog_of(VGA_CADVP_DESC *desc) {
  VGA_DIALOG_DESC *parent = desc->def.common.parent;
  if (parent == nullptr || nba_validate_handle(parent->handle) != parent || parent->dialog_id != VGA_UID_CHNLP)
    return nullptr;
  // The cast relies on VGA_DEF_DESC being the first member of VGA_PTDLG_DESC.
  return reinterpret_cast<VGA_PTDLG_DESC *>(vga_def_desc(parent));
}

void ok_cb(Widget w, XtPointer, XtPointer) {
  VGA_CADVP_DESC *desc = cadvp(vga_widget_desc(w));
  if (desc != nullptr) vga_cadvp_validate_fields(&desc->def.common);
}
}  // namespace

// The lowest BTU size OK accepts: 500 passes for other implementation types but is refused for
// MPC+, which needs 768.
NB_ULONG vga_cadvp_min_btu(NB_USHORT impl_type) { return impl_type == VGA_CHNL_IMPL_MPC_PLUS ? 768 : 265; }

void vga_cadvp_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }

// Needs a port dialog that has both an advanced slot and port data; without either it returns with
// nothing opened.
void vga_display_chnl_port_advanced_dialog(VGA_DEF_DESC *port_def) {
  VGA_DIALOG_DESC **slot = vga_chnlp_advanced_slot(port_def);
  const unsigned char *port_data = vga_chnlp_port_data(port_def);
  if (slot == nullptr || port_data == nullptr) return;
  VGA_PTDLG_DESC *pt = reinterpret_cast<VGA_PTDLG_DESC *>(port_def);
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_CADVP, &port_def->common, port_def, 0, slot, port_def->node_corr, &found);
  if (def == nullptr) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  // A dialog that was already open keeps what the user has typed, because the filling below is
  // skipped.
  if (found) return;
  VGA_CADVP_DESC *desc = cadvp(&def->common);
  if (desc == nullptr) return;
  // The title.
  const NB_USHORT impl = VU16<0>::get(port_data);
  const NB_ULONG card_type = vga_chnlp_card_type(port_def);
  VGA_PORT *port = vga_ptdlg_port(pt);
  if (port_def->new_flag || port == nullptr) {
    vga_kit_title(&def->common, vga_chnl_title(VGA_CHNL_PORT_ADV_NEW, impl, card_type), "");
  } else {
    vga_kit_title(&def->common, vga_chnl_title(VGA_CHNL_PORT_ADV_MODIFY, impl, card_type), "cs", 8, port->name);
  }
  // The copies of the port dialog's data.
  std::memcpy(desc->def_data, pt->def_data, sizeof desc->def_data);
  std::memcpy(desc->port_data, port_data, sizeof desc->port_data);
  // The BTU (the smaller of the two) and the activation limit.
  const NB_ULONG btu = VU16<data_at(kMaxBtu)>::get(desc->def_data),
                 implicit = VU16<data_at(kImplicitBtu)>::get(desc->def_data);
  // With 2048 and 1500 stored the field shows 1500, and an OK without changes then writes 1500
  // into both.
  vga_ptadv_set_number(desc->btu_size, btu < implicit ? btu : implicit);
  // Filled although the field is hidden below, because OK reads it back and accepts only 1 to 255.
  vga_ptadv_set_number(desc->act_limit, VU16<data_at(kActLimit)>::get(desc->def_data));
  // The implicit link type of a branch network node.
  vga_ptadv_show_implicit_link(pt, desc->implicit_link_label, desc->implicit_link_menu, desc->implicit_link_up,
                               desc->implicit_link_down, desc->def_data[data_at(kImplicitLink)], 0);
  // The activation limit is not shown on this platform.
  vga_portk_manage(desc->act_limit_label, false);
  vga_portk_manage(desc->act_limit_rowcol, false);
  // Read-only with its port dialog; the focus to the BTU field.
  if (port_def->active_at_open) {
    // OK stays connected in the read-only form, where the validation just closes the dialog.
    vga_dialog_disallow_edit(&def->common, nullptr, vga_cadvp_ok);
    vga_display_dialog(&def->common);
  } else {
    vga_kit_show(def, vga_cadvp_ok, desc->btu_size);
  }
}

// Returns 0 when a field is refused, which leaves the dialog open and both stored copies
// untouched; otherwise 1, also when the descriptor or its port dialog is gone and nothing was
// done.
NB_USHORT vga_cadvp_validate_fields(VGA_DIALOG_DESC *dialog) {
  VGA_CADVP_DESC *desc = cadvp(dialog);
  VGA_PTDLG_DESC *pt = desc ? port_dialog_of(desc) : nullptr;
  if (desc == nullptr || pt == nullptr) return 1;
  // A port dialog filled for an active port takes nothing.
  if (pt->def.active_at_open) {
    vga_close_children(dialog, 1, 0);
    return 1;
  }
  unsigned char def_data[VGA_PORT_DEF_DATA_LEN];
  // Starting from the copy taken at opening carries along the bytes this dialog has no field for.
  std::memcpy(def_data, desc->def_data, sizeof def_data);
  // The maximum BTU size, into both BTU fields.
  NB_ULONG value = 0;
  const NB_ULONG low = vga_cadvp_min_btu(VU16<0>::get(desc->port_data));
  if (!vga_check_field(dialog, desc->btu_size, low, VGA_CADVP_MAX_BTU, VMSG(346), "badbtusize", VMSG(337),
                       "badbtusize", &value))
    return 0;
  VU16<data_at(kMaxBtu)>::set(def_data, static_cast<NB_USHORT>(value));
  VU16<data_at(kImplicitBtu)>::set(def_data, static_cast<NB_USHORT>(value));
  // The activation limit, read although hidden.
  if (!vga_check_field(dialog, desc->act_limit, 1, 255, VMSG(345), "cadvp", VMSG(336), "cadvp", &value)) return 0;
  // The upper limit of 255 means the narrowing to 16 bits loses nothing.
  VU16<data_at(kActLimit)>::set(def_data, static_cast<NB_USHORT>(value));
  // The implicit link type: from the menu on a branch network node, else 0.
  vga_ptadv_read_implicit_link(pt, desc->implicit_link_menu, desc->implicit_link_up, desc->implicit_link_down,
                               &def_data[data_at(kImplicitLink)], 1);
  // Every check passed: into the port dialog, then closed.
  unsigned char *port_data = vga_chnlp_port_data(&pt->def);
  // Tested before either copy, so the define data and the port data are replaced together or not
  // at all.
  if (port_data == nullptr) return 1;
  std::memcpy(pt->def_data, def_data, sizeof def_data);
  std::memcpy(port_data, desc->port_data, sizeof desc->port_data);
  std::memcpy(desc->def_data, def_data, sizeof def_data);
  vga_close_children(dialog, 1, 0);
  return 1;
}

NB_USHORT vga_get_widgets_chnl_port_advanced(VGA_DIALOG_DESC *dialog) {
  if (dialog->dialog_id != VGA_UID_CADVP)
    v0_assert(__FILE__, __LINE__, "desc_hdr->dialog_id == VGA_UID_CHNL_PORT_ADV_DIALOG");
  VGA_CADVP_DESC *desc = cadvp(dialog);
  if (desc == nullptr) return 0;
  return vga_bind_widgets(dialog, kWidgets) ? 1 : 0;
}

// Undoes what opening set up, whether or not the close is forced, and never refuses it.
NB_USHORT vga_cadvp_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT) {
  VGA_CADVP_DESC *desc = cadvp(dialog);
  if (desc == nullptr) return 1;
  VGA_DIALOG_DESC *parent = dialog->parent;
  if (parent == nullptr) v0_assert(__FILE__, __LINE__, "standard_dlg != NULL");
  // Without this the port dialog's slot would still point to the closed dialog at the next open.
  if (parent != nullptr) vga_kit_clear_slot(vga_chnlp_advanced_slot(vga_def_desc(parent)), dialog);
  if (Widget ok = vga_dialog_ok_button(dialog)) {
    // Xt removes a callback only when both procedure and client data match, so the null here has
    // to equal what was registered.
    XtRemoveCallback(ok, XmNactivateCallback, vga_cadvp_ok, nullptr);
    XtRemoveCallback(ok, XmNactivateCallback, vga_close_cb, nullptr);
  }
  return 1;
}

namespace {
const VGA_CALLBACK_ROW gvga_cadvp_callbacks[] = {VGA_CB(vga_cadvp_ok)};
}  // namespace

// Ties the dialog id to its descriptor type, widget lookup, close procedure and callbacks, so it
// has to run before the first open.
void vga_install_cadvp_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_CADVP_DESC>(VGA_UID_CADVP, vga_get_widgets_chnl_port_advanced,
                                                        vga_cadvp_close_proc, gvga_cadvp_callbacks));
}
