// The user status dialog (vgaustad.h).
#include "vga/services/vgaustad.h"

#include <cstring>

#include "nof/vgavcbqd.h"
#include "nof/vgavcbql.h"
#include "platform/base/nba.h"
#include "vappn/ntlcomn.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgafrm.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgaview.h"
#include "vga/services/vgauserw.h"
#include "vga/store/vgads.h"
#include "vga/store/vgawinp.h"
#include "vga/windows/vganodecm.h"

namespace {
using U = VGA_USER_ENTRY;
using L = VGA_LU03_ENTRY;

// A dialog and its user point at each other: common.parent_item holds the VGA_USER, and the user's
// gui_data.status_dialog holds the dialog. The open procedure sets the second link and the close
// procedure clears both.
struct VGA_USTAD_DESC {
  VGA_DIALOG_DESC common;
  Widget status_widget, h_scroll, v_scroll;
  NB_USHORT is_default;  // the user is the one named "<DEFAULT>"
  VGA_USTAD_LIST list;   // the status lines, their list and its title line
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_USTAD_DESC, status_widget, "DrawArea"),
    VGA_BIND(VGA_USTAD_DESC, h_scroll, "HScrollBar"),
    VGA_BIND(VGA_USTAD_DESC, v_scroll, "VScrollBar"),
};

VGA_USTAD_DESC *ustad(VGA_DIALOG_DESC *d) { return d ? vga_dialog_cast<VGA_USTAD_DESC>(d, VGA_UID_USTAD) : nullptr; }
VGA_USER *user_of(VGA_USTAD_DESC *desc) { return static_cast<VGA_USER *>(desc->common.parent_item); }
bool is_group(const VGA_USER *u) { return U::is_group::get(u->vcb) == 1; }
// A group and the "<DEFAULT>" user show whose line it is.
bool shows_user_names(VGA_USTAD_DESC *desc) {
  VGA_USER *u = user_of(desc);
  return desc->is_default || (u != nullptr && is_group(u));
}
// The viewer hands its procedures only a record, so this is how they get from a user to the
// dialog's list. It gives null for a null user or one with no status dialog.
VGA_USTAD_DESC *dialog_of_user(const VGA_USER *u) { return u ? ustad(u->gui_data.status_dialog) : nullptr; }

VGA_USTAD_LIST *list_of(VGA_DIALOG_DESC *d) {
  VGA_USTAD_DESC *desc = ustad(d);
  return desc ? &desc->list : nullptr;
}

int choose_icon(void *) { return VGA_ICON_BLANK; }

// The data is the user, because the title line is created with the user as its record. With no
// status lines the title is a plain message instead of column headings, so no underline is drawn.
// Pattern 1434 belongs to heading 1433, and 1437 to 1436, so both places must choose by the same
// test.
void title_decor(void *data, VGA_VIEWER_WIDGET, int x, int y, struct _XGC *) {
  VGA_USTAD_DESC *desc = dialog_of_user(static_cast<VGA_USER *>(data));
  if (desc == nullptr || AVL_FIRST(desc->list.status_tree) == nullptr) return;
  const NB_USHORT pattern = shows_user_names(desc) ? VMSG(1434) : VMSG(1437);
  vga_viewer_add_underline(&desc->list.viewer_root, &desc->list.title, x, y, vga_msg(pattern));
}

void ok_cb(Widget w, XtPointer, XtPointer) {
  if (VGA_DIALOG_DESC *d = vga_widget_desc(w)) vga_close_children(d, 1, 0);
}

NB_USHORT get_widgets(VGA_DIALOG_DESC *dialog) {
  VGA_USTAD_DESC *desc = ustad(dialog);
  if (desc == nullptr || !vga_bind_widgets(dialog, kWidgets)) return 0;
  ntl_avl_init_tree(&desc->list.status_tree, vga_compare_user_status);
  return 1;
}

NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) {
  return vga_display_user_status_dialog(static_cast<VGA_USER *>(request.record));
}
}  // namespace

void vga_ustad_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }

namespace {
const VGA_CALLBACK_ROW gvga_ustad_callbacks[] = {VGA_CB(vga_ustad_ok)};
}  // namespace

// The data here is a status line, not the user as for the title. The long form prints 16
// characters from offset 0 of key.data, 64 from offset 32 and the 8-byte LU name; the short form
// omits the first part. The reads reach offset 95, so key.data must hold at least 96 bytes.
int vga_ustad_create_viewer_text(void *data, char *text) {
  const VGA_USER_STATUS *s = static_cast<const VGA_USER_STATUS *>(data);
  VGA_USTAD_DESC *desc = dialog_of_user(s->user);
  const char *info = reinterpret_cast<const char *>(s->key.data);
  if (desc != nullptr && shows_user_names(desc)) {
    vga_print_msg(text, VGA_VIEWER_TEXT_BUFFER_SIZE, vga_msg(VMSG(1435)), "ca ca ea", 16, info, 64, info + 32, 8,
                  s->key.lu_name);
  } else {
    vga_print_msg(text, VGA_VIEWER_TEXT_BUFFER_SIZE, vga_msg(VMSG(1438)), "ca ea", 64, info + 32, 8, s->key.lu_name);
  }
  // Cuts the text so that the returned length cannot exceed VGA_VIEWER_MAX_TEXT_LENGTH.
  text[VGA_VIEWER_MAX_TEXT_LENGTH] = '\0';
  return static_cast<int>(std::strlen(text));
}

int vga_ustad_create_title_viewer_text(void *data, char *text) {
  VGA_USER *u = static_cast<VGA_USER *>(data);
  VGA_USTAD_DESC *desc = dialog_of_user(u);
  NB_USHORT message;
  if (desc != nullptr && AVL_FIRST(desc->list.status_tree) != nullptr) {
    message = shows_user_names(desc) ? VMSG(1433) : VMSG(1436);
  } else {
    message = is_group(u) ? VMSG(1440) : VMSG(1441);
  }
  vga_print_msg(text, VGA_VIEWER_TEXT_BUFFER_SIZE, vga_msg(message), "");
  text[VGA_VIEWER_MAX_TEXT_LENGTH] = '\0';
  return static_cast<int>(std::strlen(text));
}

NB_USHORT vga_display_user_status_dialog(VGA_USER *user) {
  if (user == nullptr || gvga_system == nullptr) return 0;
  if (user->gui_data.status_dialog != nullptr) {
    vga_raise_dialog(user->gui_data.status_dialog);
    return 1;
  }
  // The user window may be closed, in which case the main dialog becomes the parent.
  VGA_USERW_DESC *window = vga_user_window();
  VGA_DIALOG_DESC *dialog = nullptr;
  if (!vga_get_dialog(VGA_UID_USTAD, window ? &window->common : gvga_main_dialog, user, &dialog)) return 0;
  VGA_USTAD_DESC *desc = ustad(dialog);
  if (desc == nullptr) return 0;
  // Set before any line is made, because the text and underline procedures find the dialog through
  // this pointer.
  user->gui_data.status_dialog = dialog;
  const NB_USHORT title = is_group(user) ? VMSG(1439) : VMSG(1442);
  vga_kit_title(dialog, title, "cs", 32, U::user_name::ptr(user->vcb));
  vga_viewer_init_root(&desc->list.viewer_root);
  desc->list.viewer_root.window = dialog;
  ntl_avl_init_tree(&desc->list.status_tree, vga_compare_user_status);
  unsigned char default_name[32];
  vga_kit_copy_text(reinterpret_cast<char *>(default_name), 32, "<DEFAULT>", ' ');
  // The whole 32-byte field is compared, so the 9 characters of "<DEFAULT>" must be followed by 23
  // blanks; "<DEFAULT>2" does not match. The result must be known before lines are filed, since it
  // selects their layout.
  desc->is_default = std::memcmp(U::user_name::ptr(user->vcb), default_name, 32) == 0 ? 1 : 0;
  std::memset(&desc->list.title, 0, sizeof desc->list.title);
  vga_create_viewer(&desc->list.viewer_root, &desc->list.title, VGA_VIEWER_USER_STATUS_TITLE, user, nullptr, nullptr);
  // Shown before the lines are filed, so that each goes in at its place.
  vga_viewer_display_root(&desc->list.viewer_root, desc->status_widget, desc->h_scroll, desc->v_scroll);
  // The LUs this user holds now.
  for (auto *d = static_cast<VGA_DEPLU *>(AVL_FIRST(gvga_system->lu_tree)); d;) {
    // The next step reads the link at its place in VGA_LU03, which is wrong for another record
    // type, so the walk ends there and later LUs are not listed.
    if (d->lu_type != VGA_DEPLU_TYPE_LU03) {
      v0_assert(__FILE__, __LINE__, "lu->lu_type == VGA_DEPLU_TYPE_LU03");
      break;
    }
    VGA_LU03 *lu = reinterpret_cast<VGA_LU03 *>(d);
    if (lu->user == user) {
      // An LU that points at a user is expected to have an active application connection of a kind
      // other than RJE.
      V0_ASSERT(L::appl_conn_active::get(lu->vcb) == 1);
      V0_ASSERT(L::appl_kind::get(lu->vcb) != VGA_LU03_APPL_RJE);
      vga_add_vga_user_status(user, L::status_data::ptr(lu->vcb), L::name::ptr(lu->vcb));
    }
    d = static_cast<VGA_DEPLU *>(ntl_avl_next(&lu->leaf));
  }
  vga_display_dialog(dialog);
  return 1;
}

// The forced argument is ignored: the close asks nothing and always returns 1. Status lines go
// first, then the title, then the viewer root that held them.
NB_USHORT vga_ustad_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT) {
  VGA_USTAD_DESC *desc = ustad(dialog);
  if (desc == nullptr) return 1;
  VGA_USER *user = user_of(desc);
  if (user != nullptr && user->gui_data.status_dialog == dialog) {
    for (auto *s = static_cast<VGA_USER_STATUS *>(AVL_FIRST(desc->list.status_tree)); s;) {
      // Fetched first, because the deletion removes the record that holds the link.
      auto *next = static_cast<VGA_USER_STATUS *>(ntl_avl_next(&s->leaf));
      vga_delete_vga_user_status(s, 0);
      s = next;
    }
  }
  if (desc->list.viewer_root.displayed) vga_viewer_undisplay(&desc->list.viewer_root);
  if (AVL_IN_TREE(desc->list.title.leaf)) vga_delete_viewer(&desc->list.viewer_root, &desc->list.title, 0);
  vga_viewer_destroy_root(&desc->list.viewer_root);
  // Cleared only after the lines are gone, since each line leads to this dialog through its user.
  if (user != nullptr && user->gui_data.status_dialog == dialog) user->gui_data.status_dialog = nullptr;
  desc->common.parent_item = nullptr;
  return 1;
}

void vga_install_user_status_dialog() {
  vga_install_dialog_row(
      vga_dialog_row<VGA_USTAD_DESC>(VGA_UID_USTAD, get_widgets, vga_ustad_close_proc, gvga_ustad_callbacks));
  vga_set_open_proc(VGA_NODEW_OPEN_USER_STATUS, open_request);
  // Gives the store the list inside a dialog whose type is private to this file.
  gvga_window_procs.ustad_list = list_of;
  gvga_viewer_desc[VGA_VIEWER_USER_STATUS] = VGA_VIEWER_DESC{
      vga_ustad_create_viewer_text, choose_icon, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 1};
  gvga_viewer_desc[VGA_VIEWER_USER_STATUS_TITLE] = VGA_VIEWER_DESC{
      vga_ustad_create_title_viewer_text, choose_icon, 0, nullptr, nullptr, nullptr, nullptr, title_decor, nullptr,
      0, 0, 1};
}
