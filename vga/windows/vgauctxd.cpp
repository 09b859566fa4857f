// The users context-add dialog (vgauctxd.h).
#include "vga/windows/vgauctxd.h"

#include <Xm/ToggleB.h>

#include <cstring>

#include "nof/vgavcbqd.h"
#include "platform/base/nba.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodecm.h"

namespace {
// The catalog texts of the titles and labels.
enum : NB_USHORT {
  kGroup3270 = VMSG(1393),
  kUser3270 = VMSG(1394),
  kGroup5250 = VMSG(1396),
  kUser5250 = VMSG(1397),
  k3270 = VMSG(1392),
  k5250 = VMSG(1395),
  kTitle = VMSG(1400),
};

// The user is held as its corr handle, not as a pointer, so the record can be looked up again when
// OK is pressed, perhaps long after the dialog was filled.
struct VGA_UCTXD_DESC {
  VGA_DIALOG_DESC common;  // no parent item
  NB_ULONG user;           // the user or group a session is for, 0 for none
  Widget user_button, group_button, sess_3270_button, sess_5250_button;
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_UCTXD_DESC, user_button, "UserButton"),
    VGA_BIND(VGA_UCTXD_DESC, group_button, "GroupButton"),
    VGA_BIND(VGA_UCTXD_DESC, sess_3270_button, "3270Button"),
    VGA_BIND(VGA_UCTXD_DESC, sess_5250_button, "5250Button"),
};

VGA_UCTXD_DESC *uctxd(VGA_DIALOG_DESC *dialog) { return vga_dialog_cast<VGA_UCTXD_DESC>(dialog, VGA_UID_UCTXD); }

struct Toggles {
  Widget w[4];
};
// Gathers the four toggles into one array for the kit's one-of-many calls. Those calls are given
// the count 4 as a literal, so a fifth toggle means changing the array size and each of these
// calls.
Toggles toggles(const VGA_UCTXD_DESC *desc) {
  return {{desc->user_button, desc->group_button, desc->sess_3270_button, desc->sess_5250_button}};
}
// Selects a toggle from code. The last argument of XmToggleButtonSetState is False, so the
// toggle's value-changed callbacks do not run, and the group has to be settled here by calling
// vga_kit_one_of directly.
void choose(VGA_UCTXD_DESC *desc, Widget toggle) {
  XmToggleButtonSetState(toggle, True, False);
  Toggles t = toggles(desc);
  vga_kit_one_of(toggle, t.w, 4);
}

// The user window, over which its dialogs and boxes go, or the main dialog.
VGA_DIALOG_DESC *owner() {
  return gvga_system && gvga_system->gui_data.user_window ? gvga_system->gui_data.user_window : gvga_main_dialog;
}

// Copies a fixed-length name field that need not end in a null, so out must hold
// VGA_USER_NAME_LENGTH + 1 bytes. Nulls inside the field become spaces first, so that padding of
// either kind is stripped alike: "ANN" followed by nulls gives "ANN".
void user_name(const VGA_USER *user, char *out) {
  std::memcpy(out, VGA_USER_ENTRY::user_name::ptr(user->vcb), VGA_USER_NAME_LENGTH);
  out[VGA_USER_NAME_LENGTH] = '\0';
  for (int i = 0; i < VGA_USER_NAME_LENGTH; ++i) out[i] = out[i] == '\0' ? ' ' : out[i];
  vga_strip_spaces(out);
}

// Sets the toggles and labels from the viewer's selection at the moment the dialog is made. A
// selected user presets 3270, a selected session presets its own kind for its parent user, and no
// selection presets the user toggle with both session toggles greyed.
void fill(VGA_UCTXD_DESC *desc) {
  VGA_VIEWER_ROOT *root = &gvga_system->user_viewer_root;
  NB_UCHAR type = VGA_VIEWER_SELECT_NONE;
  void *record = root->select_count > 0 ? vga_viewer_get_selection(root, &type) : nullptr;
  VGA_USER *user = nullptr;
  Widget chosen = desc->user_button;
  if (record != nullptr && type == VGA_VIEWER_USER) {
    user = static_cast<VGA_USER *>(record);
    chosen = desc->sess_3270_button;
  } else if (record != nullptr && type == VGA_VIEWER_USER_SESS) {
    VGA_USER_SESSION *session = static_cast<VGA_USER_SESSION *>(record);
    user = session->parent;
    // Emulator type 1 presets 3270; any other value presets 5250.
    chosen = VGA_USER_SESSION_ENTRY::emulator_type::get(session->vcb) == 1 ? desc->sess_3270_button
                                                                           : desc->sess_5250_button;
  } else if (record != nullptr) {
    v0_assert(__FILE__, __LINE__, "root->select_type == VGA_VIEWER_SELECT_NONE");
  }
  // A session without a parent also ends here, since its session toggle is about to be made
  // insensitive and must not be the one chosen.
  if (user == nullptr) chosen = desc->user_button;
  desc->user = user ? user->corr : 0;
  if (user != nullptr) {
    char name[VGA_USER_NAME_LENGTH + 1];
    user_name(user, name);
    const bool group = VGA_USER_ENTRY::is_group::get(user->vcb) != 0;
    vga_kit_label(desc->sess_3270_button, group ? kGroup3270 : kUser3270, "s", name);
    vga_kit_label(desc->sess_5250_button, group ? kGroup5250 : kUser5250, "s", name);
  } else {
    vga_kit_label(desc->sess_3270_button, k3270, "");
    vga_kit_label(desc->sess_5250_button, k5250, "");
  }
  XtSetSensitive(desc->sess_3270_button, user ? True : False);
  XtSetSensitive(desc->sess_5250_button, user ? True : False);
  choose(desc, chosen);
}

// Stops at the first node that has a local LU 6.2. These LUs hang off each node, so the nodes must
// be walked, whereas the 3270 check needs only the domain's single lu_tree.
bool any_lu62() {
  for (auto *n = static_cast<VGA_NODE *>(AVL_FIRST(gvga_system->node_tree)); n;
       n = static_cast<VGA_NODE *>(ntl_avl_next(&n->leaf))) {
    if (n->lu62_tree.first != nullptr) return true;
  }
  return false;
}

void open(NB_USHORT what, NB_ULONG arg = 0, void *extra = nullptr) {
  vga_open_request(VGA_NODEW_OPEN_REQUEST{what, nullptr, nullptr, 0, arg, 0, extra});
}
}  // namespace

void vga_uctxd_button(Widget w, XtPointer, XtPointer) {
  VGA_UCTXD_DESC *desc = vga_widget_dialog<VGA_UCTXD_DESC>(w, VGA_UID_UCTXD);
  if (desc == nullptr) return;
  Toggles t = toggles(desc);
  vga_kit_one_of(w, t.w, 4);
}

// The choice and the handle are copied to locals before vga_close_children, and desc is not used
// after it. Later boxes therefore go over owner(), not over this dialog.
void vga_uctxd_ok(Widget w, XtPointer, XtPointer) {
  VGA_UCTXD_DESC *desc = vga_widget_dialog<VGA_UCTXD_DESC>(w, VGA_UID_UCTXD);
  if (desc == nullptr || !desc->common.displayed || gvga_system == nullptr) return;
  Toggles t = toggles(desc);
  Widget chosen = vga_kit_chosen(t.w, 4);
  const NB_ULONG handle = desc->user;
  const bool user = chosen == desc->user_button, group = chosen == desc->group_button,
             s3270 = chosen == desc->sess_3270_button;
  vga_close_children(&desc->common, 1, 0);
  if (user || group) {
    open(VGA_NODEW_OPEN_USER_DIALOG, group ? 1 : 0);
    return;
  }
  // The user may have gone since the dialog was filled; a null record ends in an error box and no
  // session dialog is requested.
  VGA_USER *owner_user = vga_kit_record<VGA_USER>(handle);
  if (owner_user == nullptr) {
    vga_display_error_dialog(owner(), VMSG(1198), "uctxd", nullptr, 0, "");
    return;
  }
  if (s3270) {
    if (gvga_system->lu_tree.first == nullptr) {
      vga_display_info_dialog(owner(), VMSG(1398), "task3270", nullptr, 0, "");
      return;
    }
    open(VGA_NODEW_OPEN_3270_SESSION, 0, owner_user);
    return;
  }
  if (!any_lu62()) {
    vga_display_info_dialog(owner(), VMSG(1399), "task5250", nullptr, 0, "");
    return;
  }
  open(VGA_NODEW_OPEN_5250_SESSION, 0, owner_user);
}

namespace {
const VGA_CALLBACK_ROW gvga_uctxd_callbacks[] = {VGA_CB(vga_uctxd_button), VGA_CB(vga_uctxd_ok)};
}  // namespace

NB_USHORT vga_display_users_context_add_dialog() {
  if (gvga_system == nullptr) return 0;
  VGA_DIALOG_DESC *&slot = gvga_system->gui_data.users_add_context_dialog;
  if (slot != nullptr) {
    // An open dialog is only raised, not refilled, so it keeps the user it was opened for even if
    // the selection has changed since.
    vga_raise_dialog(slot);
    return 1;
  }
  VGA_DIALOG_DESC *dialog = nullptr;
  if (!vga_get_dialog(VGA_UID_UCTXD, owner(), nullptr, &dialog)) return 0;
  VGA_UCTXD_DESC *desc = uctxd(dialog);
  if (desc == nullptr) return 0;
  // The slot is set only once the dialog exists and has passed the cast, so a failed attempt
  // leaves it null and the next call tries again.
  slot = dialog;
  vga_kit_title(dialog, kTitle, "");
  fill(desc);
  vga_display_dialog(dialog);
  return 1;
}

NB_USHORT vga_get_widgets_users_context_add(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_UCTXD);
  return vga_bind_widgets(dialog, kWidgets);
}

NB_USHORT vga_uctxd_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT) {
  if (gvga_system == nullptr) return 1;
  V0_ASSERT(desc == gvga_system->gui_data.users_add_context_dialog);
  // Clearing the slot lets the next Add build a new dialog instead of raising a closed one.
  if (gvga_system->gui_data.users_add_context_dialog == desc) gvga_system->gui_data.users_add_context_dialog = nullptr;
  return 1;
}

void vga_install_users_context_add_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_UCTXD_DESC>(VGA_UID_UCTXD, vga_get_widgets_users_context_add,
                                                        vga_uctxd_close_proc, gvga_uctxd_callbacks));
}
