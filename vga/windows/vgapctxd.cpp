// The pool context-add dialog (vgapctxd.h).
#include "vga/windows/vgapctxd.h"

#include <Xm/ToggleB.h>

#include <cstring>

#include "nof/vgavcbql.h"
#include "platform/base/nba.h"
#include "vga/frame/vgakit.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"

namespace {
// The catalog texts of the titles and labels.
enum : NB_USHORT {
  // The first two texts are alternatives for the same button: fill() uses 936 with the pool's name
  // when the selection names a pool, and 935 without a name when it doesn't.
  kLusToPool = VMSG(936),
  kLusToSelectedPool = VMSG(935),
  kTitle = VMSG(939),
};

struct VGA_PCTXD_DESC {
  VGA_DIALOG_DESC common;  // no parent item
  // Held as a handle and not as a pointer, because the pool can be deleted while the dialog is
  // open. vga_pctxd_ok looks it up again and puts up box 940 when the record is gone.
  NB_ULONG pool;           // the pool LUs are added to, 0 for none
  Widget pool_button, lus_button;
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_PCTXD_DESC, pool_button, "PoolButton"),
    VGA_BIND(VGA_PCTXD_DESC, lus_button, "LUsButton"),
};

VGA_PCTXD_DESC *pctxd(VGA_DIALOG_DESC *dialog) { return vga_dialog_cast<VGA_PCTXD_DESC>(dialog, VGA_UID_PCTXD); }

// Selects a toggle from code. The state is set with notify False, which runs no value-changed
// callback, so the group call that a user's click makes through vga_pctxd_button is made here
// directly.
void choose(VGA_PCTXD_DESC *desc, Widget toggle) {
  XmToggleButtonSetState(toggle, True, False);
  const Widget group[2] = {desc->pool_button, desc->lus_button};
  vga_kit_one_of(toggle, group, 2);
}

// The pool window, over which its dialogs and boxes go, or the main dialog.
VGA_DIALOG_DESC *owner() {
  return gvga_system && gvga_system->gui_data.pool_window ? gvga_system->gui_data.pool_window : gvga_main_dialog;
}

// The pool the pool window's selection names: one pool, or the pool of the
// LUs selected in it; none otherwise.
VGA_SYS_POOL *selected_pool() {
  // The caller must have checked gvga_system, as vga_display_pool_context_add_dialog does before
  // it calls fill().
  VGA_VIEWER_ROOT *root = &gvga_system->pool_viewer_root;
  if (root->select_count <= 0) return nullptr;
  NB_UCHAR type = VGA_VIEWER_SELECT_NONE;
  void *record = vga_viewer_get_selection(root, &type);
  if (record == nullptr) return nullptr;
  // Two or more selected pools name no single target, so they count as no pool and the dialog then
  // offers just the new pool.
  if (type == VGA_VIEWER_POOL) return root->select_count == 1 ? static_cast<VGA_SYS_POOL *>(record) : nullptr;
  if (type == VGA_VIEWER_POOL_LU) {
    // Several LUs may be selected, and the anchor's parent item decides the pool. With three LUs
    // selected and the anchor under pool A, the result is A.
    VGA_VIEWER_ITEM *anchor = root->select_anchor;
    if (anchor == nullptr) {
      v0_assert(__FILE__, __LINE__, "root->select_anchor != NULL");
      return nullptr;
    }
    return anchor->parent ? static_cast<VGA_SYS_POOL *>(anchor->parent->data) : nullptr;
  }
  v0_assert(__FILE__, __LINE__, "root->select_type == VGA_VIEWER_SELECT_NONE");
  return nullptr;
}

// Runs once, when the dialog is made. Changing the selection in the pool window afterwards doesn't
// alter a dialog that is already open, since the raise path returns before this call.
void fill(VGA_PCTXD_DESC *desc) {
  VGA_SYS_POOL *pool = selected_pool();
  desc->pool = pool ? pool->corr : 0;
  if (pool != nullptr) {
    choose(desc, desc->lus_button);
    vga_kit_label(desc->lus_button, kLusToPool, "es", 8, pool->name);
    XtSetSensitive(desc->lus_button, True);
  } else {
    choose(desc, desc->pool_button);
    vga_kit_label(desc->lus_button, kLusToSelectedPool, "");
    // Greyed while desc->pool is 0, so the user can't choose to add LUs and send OK looking for
    // handle 0.
    XtSetSensitive(desc->lus_button, False);
  }
}

// An LU for 3270 (display, printer or LU 0 models).
bool lu_for_3270(const VGA_LU03 *lu) {
  // Accepts the same models as the display and printer filters of vga_host_lu_model_passes taken
  // together: 3, 128 and 255 pass, 0 and 6 don't. A new model belongs in both places.
  const NB_UCHAR model = VGA_LU03_ENTRY::lu_model::get(lu->vcb);
  return (model >= 2 && model <= 5) || model == 128 || model == 129 || model == 255;
}
}  // namespace

void vga_pctxd_button(Widget w, XtPointer, XtPointer) {
  VGA_PCTXD_DESC *desc = vga_widget_dialog<VGA_PCTXD_DESC>(w, VGA_UID_PCTXD);
  if (desc == nullptr) return;
  const Widget group[2] = {desc->pool_button, desc->lus_button};
  vga_kit_one_of(w, group, 2);
}

void vga_pctxd_ok(Widget w, XtPointer, XtPointer) {
  VGA_PCTXD_DESC *desc = vga_widget_dialog<VGA_PCTXD_DESC>(w, VGA_UID_PCTXD);
  if (desc == nullptr || !desc->common.displayed || gvga_system == nullptr) return;
  // The choice and the handle are copied out before vga_close_children, and desc isn't used after
  // that call. The boxes below therefore go over owner() and not over this dialog.
  const bool lus = XmToggleButtonGetState(desc->lus_button) != 0;
  const NB_ULONG handle = desc->pool;
  vga_close_children(&desc->common, 1, 0);
  VGA_SYS_POOL *pool = nullptr;
  if (lus) {
    pool = vga_kit_record<VGA_SYS_POOL>(handle);
    if (pool == nullptr) {
      vga_display_error_dialog(owner(), VMSG(940), "poolw", nullptr, 0, "");
      return;
    }
  }
  // An LU for 3270 that no pool holds yet.
  bool any = false;
  // The search stops at the first LU without a pool. If it finds none, the flag picks the box: two
  // 3270 LUs that are both in pools give 937, a domain without 3270 LUs gives 938.
  for (auto *lu = static_cast<VGA_LU03 *>(AVL_FIRST(gvga_system->lu_tree)); lu;
       lu = static_cast<VGA_LU03 *>(ntl_avl_next(&lu->leaf))) {
    // The type is tested first because lu_for_3270 reads the record through the LU03 layout.
    if (lu->lu_type != VGA_DEPLU_TYPE_LU03 || !lu_for_3270(lu)) continue;
    any = true;
    if (std::memcmp(VGA_LU03_ENTRY::pool_name::ptr(lu->vcb), gvga_null_name, 8) == 0) {
      // The pool is null here when the user chose a new pool, and otherwise the one just looked
      // up.
      vga_open_request(VGA_NODEW_OPEN_REQUEST{VGA_NODEW_OPEN_LU_POOL_DIALOG, nullptr, pool, 0, 0, 0, nullptr});
      return;
    }
  }
  if (any) {
    vga_display_info_dialog(owner(), VMSG(937), "nofreelusforpool", nullptr, 0, "");
  } else {
    vga_display_info_dialog(owner(), VMSG(938), "task3270", nullptr, 0, "");
  }
}

namespace {
const VGA_CALLBACK_ROW gvga_pctxd_callbacks[] = {VGA_CB(vga_pctxd_button), VGA_CB(vga_pctxd_ok)};
}  // namespace

NB_USHORT vga_display_pool_context_add_dialog() {
  if (gvga_system == nullptr) return 0;
  // A reference, so the assignment below fills the field in gui_data itself. When making the
  // dialog fails the slot stays null, and the next Add tries again.
  VGA_DIALOG_DESC *&slot = gvga_system->gui_data.pool_add_context_dialog;
  if (slot != nullptr) {
    vga_raise_dialog(slot);
    return 1;
  }
  VGA_DIALOG_DESC *dialog = nullptr;
  if (!vga_get_dialog(VGA_UID_PCTXD, owner(), nullptr, &dialog)) return 0;
  VGA_PCTXD_DESC *desc = pctxd(dialog);
  if (desc == nullptr) return 0;
  slot = dialog;
  vga_kit_title(dialog, kTitle, "");
  fill(desc);
  vga_display_dialog(dialog);
  return 1;
}

NB_USHORT vga_get_widgets_pool_context_add(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_PCTXD);
  return vga_bind_widgets(dialog, kWidgets);
}

// Emptying the slot lets the next Add build a new dialog. If it kept its value,
// vga_display_pool_context_add_dialog would try to raise the closed one.
NB_USHORT vga_pctxd_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT) {
  if (gvga_system == nullptr) return 1;
  V0_ASSERT(desc == gvga_system->gui_data.pool_add_context_dialog);
  if (gvga_system->gui_data.pool_add_context_dialog == desc) gvga_system->gui_data.pool_add_context_dialog = nullptr;
  return 1;
}

void vga_install_pool_context_add_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_PCTXD_DESC>(VGA_UID_PCTXD, vga_get_widgets_pool_context_add,
                                                        vga_pctxd_close_proc, gvga_pctxd_callbacks));
}
