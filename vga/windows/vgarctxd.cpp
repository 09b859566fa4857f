// The remote-system context-add dialog (vgarctxd.h).
#include "vga/windows/vgarctxd.h"

#include <Xm/ToggleB.h>

#include <cstring>

#include "nof/vgavcbds.h"
#include "nof/vgavcbqs.h"
#include "platform/base/nba.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"

namespace {
// The catalog texts of the titles and labels.
enum : NB_USHORT {
  kPartnerLuOf = VMSG(1080),
  kWildcardOf = VMSG(1082),
  kPartnerLu = VMSG(1079),
  kWildcard = VMSG(1081),
  kTitle = VMSG(667),
};

// Node and remote system are kept as handles, not pointers, because either record can go while the
// dialog is open; OK and the close procedure look them up again and test for null.
struct VGA_RCTXD_DESC {
  VGA_DIALOG_DESC common;  // parent item: the node
  NB_ULONG rem_sys;        // the remote system a partner LU goes under, 0 for none
  NB_ULONG node_corr;
  Widget rem_sys_button, plu_button, wildcard_button, dyn_plu_button;
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_RCTXD_DESC, rem_sys_button, "RemSysButton"),
    VGA_BIND(VGA_RCTXD_DESC, plu_button, "PLUButton"),
    VGA_BIND(VGA_RCTXD_DESC, wildcard_button, "WildcardButton"),
    VGA_BIND(VGA_RCTXD_DESC, dyn_plu_button, "DynPLUButton"),
};

VGA_RCTXD_DESC *rctxd(VGA_DIALOG_DESC *dialog) { return vga_dialog_cast<VGA_RCTXD_DESC>(dialog, VGA_UID_RCTXD); }

struct Toggles {
  Widget w[4];
};
// Gathers the four toggles into one array for vga_kit_one_of and vga_kit_chosen. A further toggle
// needs the array size, this list and the literal 4 at each call changed together.
Toggles toggles(const VGA_RCTXD_DESC *desc) {
  return {{desc->rem_sys_button, desc->plu_button, desc->wildcard_button, desc->dyn_plu_button}};
}
// Sets the toggle with notify False, which runs no value-changed callback, so the group has to be
// passed to vga_kit_one_of here, just as vga_rctxd_button does after a click.
void choose(VGA_RCTXD_DESC *desc, Widget toggle) {
  XmToggleButtonSetState(toggle, True, False);
  Toggles t = toggles(desc);
  vga_kit_one_of(toggle, t.w, 4);
}

// The node type is read out of the definition stored inside node_data, at its fixed offset. fill
// uses the answer to pick the toggle chosen when no real remote system is selected.
bool len_node(const VGA_NODE *node) {
  return VGA_NODE_DEF::node_type::get(node->node_data + VGA_NODE_DATA_DEF_OFFSET) == VGA_NODE_TYPE_LEN;
}

// The remote system of the pane's selection, or none; partner: the
// selection is a partner LU (or its session).
VGA_REM_SYS *selected_system(VGA_NODE *node, bool *partner) {
  *partner = false;
  VGA_VIEWER_ROOT *root = &node->remote_viewer_root;
  NB_UCHAR type = VGA_VIEWER_SELECT_NONE;
  // The viewer is asked only when something is selected; otherwise type stays
  // VGA_VIEWER_SELECT_NONE and the result is null.
  void *record = root->select_count > 0 ? vga_viewer_get_selection(root, &type) : nullptr;
  if (record == nullptr) return nullptr;
  switch (type) {
    case VGA_VIEWER_REM_SYS: return static_cast<VGA_REM_SYS *>(record);
    case VGA_VIEWER_PLU:
    case VGA_VIEWER_PLU_FLAT:
      *partner = true;
      return static_cast<VGA_REM_PLU *>(record)->parent;
    case VGA_VIEWER_REM_SESS: {
      *partner = true;
      // A session hangs two levels below its system: session, partner LU, system. The partner LU
      // is tested for null before the second step.
      VGA_REM_PLU *plu = static_cast<VGA_REM_SESS *>(record)->parent;
      return plu ? plu->parent : nullptr;
    }
    default:
      V0_ASSERT(type == VGA_VIEWER_SELECT_NONE);
      return nullptr;
  }
}

// Sets toggles, labels and rem_sys from the pane's selection. For example, with a partner LU
// selected under a real system whose corr is 5, the partner LU toggle is chosen, both labels carry
// the system's name, rem_sys becomes 5 and both toggles are sensitive. With nothing selected, a
// LEN node starts on the remote node toggle and other nodes on the alias toggle.
void fill(VGA_RCTXD_DESC *desc, VGA_NODE *node) {
  bool partner = false;
  VGA_REM_SYS *sys = selected_system(node, &partner);
  Widget fallback = len_node(node) ? desc->rem_sys_button : desc->dyn_plu_button;
  desc->rem_sys = 0;
  bool under_system = false;
  // The node's placeholder system is tested before the real flag, so a selection under it leads to
  // the alias toggle whatever that flag holds.
  if (sys != nullptr && sys == node->network_fake_rem_sys) {
    choose(desc, desc->dyn_plu_button);
  } else if (sys != nullptr && sys->real) {
    choose(desc, desc->plu_button);
    vga_kit_label(desc->plu_button, kPartnerLuOf, "ea", 17, sys->name);
    vga_kit_label(desc->wildcard_button, kWildcardOf, "ea", 17, sys->name);
    desc->rem_sys = sys->corr;
    under_system = true;
  } else {
    choose(desc, fallback);
    if (sys != nullptr && partner) desc->rem_sys = sys->corr;
  }
  // Without a real system the two labels go back to their plain texts, and the toggles are made
  // insensitive below, since both definitions need a parent system.
  if (!under_system) {
    vga_kit_label(desc->plu_button, kPartnerLu, "");
    vga_kit_label(desc->wildcard_button, kWildcard, "");
  }
  XtSetSensitive(desc->plu_button, under_system ? True : False);
  XtSetSensitive(desc->wildcard_button, under_system ? True : False);
}

// Passes the request on with the unused fields zero. For VGA_NODEW_OPEN_PLU_DEF, kind is 0 for a
// partner LU, 1 for an alias and 2 for a wildcard.
void open(NB_USHORT what, VGA_NODE *node, NB_ULONG kind = 0, void *system = nullptr) {
  vga_open_request(VGA_NODEW_OPEN_REQUEST{what, node, nullptr, 0, kind, 0, system});
}
}  // namespace

void vga_rctxd_button(Widget w, XtPointer, XtPointer) {
  VGA_RCTXD_DESC *desc = vga_widget_dialog<VGA_RCTXD_DESC>(w, VGA_UID_RCTXD);
  if (desc == nullptr) return;
  Toggles t = toggles(desc);
  vga_kit_one_of(w, t.w, 4);
}

void vga_rctxd_ok(Widget w, XtPointer, XtPointer) {
  VGA_RCTXD_DESC *desc = vga_widget_dialog<VGA_RCTXD_DESC>(w, VGA_UID_RCTXD);
  if (desc == nullptr || !desc->common.displayed) return;
  VGA_NODE *node = vga_kit_record<VGA_NODE>(desc->node_corr);
  Toggles t = toggles(desc);
  Widget chosen = vga_kit_chosen(t.w, 4);
  // What is needed later is copied out of desc before vga_close_children, because the record must
  // not be read once its dialog is closed.
  const NB_ULONG sys_handle = desc->rem_sys;
  const Widget rem_sys = desc->rem_sys_button, plu = desc->plu_button, wildcard = desc->wildcard_button,
               alias = desc->dyn_plu_button;
  vga_close_children(&desc->common, 1, 0);
  if (node == nullptr) return;
  if (chosen == rem_sys) {
    open(VGA_NODEW_OPEN_REM_NODE, node);
    return;
  }
  if (chosen == plu || chosen == wildcard) {
    VGA_REM_SYS *sys = vga_kit_record<VGA_REM_SYS>(sys_handle);
    // The system can have gone since the dialog was filled. The dialog is already closed by then,
    // so the error box is put over the node's window instead.
    if (sys == nullptr) {
      vga_display_error_dialog(vga_node_box_parent(node), VMSG(1083), "taskindep", nullptr, 0, "");
      return;
    }
    open(VGA_NODEW_OPEN_PLU_DEF, node, chosen == plu ? 0 : 2, sys);
    return;
  }
  // Three of the four toggles are dealt with above, so only the alias toggle can be left here.
  if (chosen != alias) v0_assert(__FILE__, __LINE__, "XmToggleButtonGetState(desc->dyn_plu_button)");
  open(VGA_NODEW_OPEN_PLU_DEF, node, 1);
}

namespace {
const VGA_CALLBACK_ROW gvga_rctxd_callbacks[] = {VGA_CB(vga_rctxd_button), VGA_CB(vga_rctxd_ok)};

NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) {
  return vga_display_rs_context_add_dialog(request.node);
}
}  // namespace

NB_USHORT vga_display_rs_context_add_dialog(VGA_NODE *node) {
  if (node == nullptr) return 0;
  // A node has at most one of these dialogs, held in its gui_data slot. A second request raises it
  // without filling it again, so it keeps the choice made for the earlier selection.
  if (node->gui_data.rs_context_add_dialog != nullptr) {
    vga_raise_dialog(node->gui_data.rs_context_add_dialog);
    return 1;
  }
  VGA_DIALOG_DESC *parent = node->gui_data.node_window ? node->gui_data.node_window : gvga_main_dialog;
  VGA_DIALOG_DESC *dialog = nullptr;
  if (!vga_get_dialog(VGA_UID_RCTXD, parent, node, &dialog)) return 0;
  VGA_RCTXD_DESC *desc = rctxd(dialog);
  if (desc == nullptr) return 0;
  node->gui_data.rs_context_add_dialog = dialog;
  desc->node_corr = node->corr;
  // The node name has a fixed length and need not end in a NUL, so it is copied into a buffer one
  // byte longer and terminated before its blanks are stripped.
  char name[VGA_NODE_NAME_LENGTH + 1];
  std::memcpy(name, node->name, VGA_NODE_NAME_LENGTH);
  name[VGA_NODE_NAME_LENGTH] = '\0';
  vga_strip_spaces(name);
  vga_kit_title(dialog, kTitle, "s", name);
  fill(desc, node);
  vga_display_dialog(dialog);
  return 1;
}

NB_USHORT vga_get_widgets_rs_context_add(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_RCTXD);
  return vga_bind_widgets(dialog, kWidgets);
}

NB_USHORT vga_rctxd_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT) {
  VGA_RCTXD_DESC *desc = rctxd(dialog);
  VGA_NODE *node = desc ? vga_kit_record<VGA_NODE>(desc->node_corr) : nullptr;
  // The slot is cleared only if it still names this dialog; left set, it would make the next Add
  // raise a closed dialog.
  if (node != nullptr && node->gui_data.rs_context_add_dialog == dialog) node->gui_data.rs_context_add_dialog = nullptr;
  return 1;
}

void vga_install_rs_context_add_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_RCTXD_DESC>(VGA_UID_RCTXD, vga_get_widgets_rs_context_add,
                                                        vga_rctxd_close_proc, gvga_rctxd_callbacks));
  vga_set_open_proc(VGA_NODEW_OPEN_RS_CONTEXT_ADD, open_request);
}
