// The security access list dialog (vgasald.h), on the definition dialog kit.
//
// The two lists are the dialog's working state, kept as data beside the
// list widgets (each name with its annotation flag); the widgets only show
// them, and nothing is ever read back from their texts.
#include "vga/services/vgasald.h"

#include <Xm/List.h>
#include <Xm/TextF.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <utility>

#include "nof/vganap.h"
#include "nof/vgavcbds.h"
#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/services/vgaclscw.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsmrk.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"

namespace {
// A title or hint message of the catalog (its arguments are no help key).
constexpr NB_USHORT kit_message(int number) { return static_cast<NB_USHORT>(VMSG(number)); }
using D = VGA_DEF_ACCESS_LIST_LAYOUT;
using X = VGA_DEL_ACCESS_LIST_LAYOUT;

constexpr int kNameLen = 14;
constexpr int kUserLen = 10;
constexpr int kNodeNameLen = 128;
constexpr std::size_t kDescriptionLen = 31;
// The users a dialog holds in each list.  A verb names at most
// D::max_users; a longer change goes in several verbs.
constexpr std::size_t kMaxUsers = 512;
static_assert(sizeof(VGA_SALD_NAME) == kUserLen, "a user name is 10 characters");
static_assert(sizeof(VGA_ACCESS_LIST::name) == kNameLen, "14-character list names");

struct VGA_SALD_DESC {
  VGA_DEF_DESC def;  // first: the kit's prefix
  Widget list_name, assigned_users, available_users, description, add_button, remove_button, apply_button;
  unsigned char list_def[VGA_ACCESS_LIST_ENTRY::definition::width];  // as stored (zero for add)
  // The lists as shown: the assigned users with their annotation flags, the
  // available ones.
  std::size_t assigned_count, available_count;
  VGA_SALD_NAME assigned[kMaxUsers];
  NB_USHORT annotated[kMaxUsers];
  VGA_SALD_NAME available[kMaxUsers];
  // What the last OK or Apply checked: the name, the description, the users.
  char want_name[kNameLen];
  char want_description[kDescriptionLen + 1];
  std::size_t want_count;
  VGA_SALD_NAME want[kMaxUsers];
  NB_USHORT defined_once;  // the chain has sent its first define
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_SALD_DESC, list_name, "Name"),
    VGA_BIND(VGA_SALD_DESC, assigned_users, "AssignedList"),
    VGA_BIND(VGA_SALD_DESC, available_users, "AvailableList"),
    VGA_BIND(VGA_SALD_DESC, description, "Desc"),
    VGA_BIND(VGA_SALD_DESC, add_button, "AddButton"),
    VGA_BIND(VGA_SALD_DESC, remove_button, "RemoveButton"),
    VGA_BIND(VGA_SALD_DESC, apply_button, "ApplyButton"),
};

VGA_SALD_DESC *sald(VGA_DEF_DESC *def) { return vga_def_cast<VGA_SALD_DESC>(def, VGA_UID_SALD); }
VGA_SALD_DESC *sald_of(VGA_DIALOG_DESC *dialog) { return vga_dialog_cast<VGA_SALD_DESC>(dialog, VGA_UID_SALD); }
VGA_SALD_DESC *of_widget(Widget w) { return vga_widget_dialog<VGA_SALD_DESC>(w, VGA_UID_SALD); }

VGA_ACCESS_LIST *shown_list(VGA_SALD_DESC *desc) { return static_cast<VGA_ACCESS_LIST *>(desc->def.common.parent_item); }
VGA_NODE *node_of(VGA_SALD_DESC *desc) { return vga_kit_record<VGA_NODE>(desc->def.node_corr); }

void focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}

// ---------------------------------------------------------------- names
// Names compared as the lists sort them: 10 characters, case aside.
int compare_names(const VGA_SALD_NAME &a, const VGA_SALD_NAME &b) {
  for (int i = 0; i < kUserLen; ++i) {
    const int ca = std::toupper(static_cast<unsigned char>(a.name[i]));
    const int cb = std::toupper(static_cast<unsigned char>(b.name[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}
bool same_name(const VGA_SALD_NAME &a, const VGA_SALD_NAME &b) { return std::memcmp(a.name, b.name, kUserLen) == 0; }

VGA_SALD_NAME name_of_user(const VGA_SECURITY_USER *user) {
  VGA_SALD_NAME n;
  std::memcpy(n.name, VGA_SECURITY_USER_ENTRY::user_name::ptr(user->vcb), kUserLen);
  return n;
}
VGA_SALD_NAME name_of_clsec(const VGA_CLSEC_DEF *user) {
  VGA_SALD_NAME n;
  std::memcpy(n.name, VGA_CLSEC_ENTRY::user_id::ptr(user->vcb), kUserLen);
  nba_ebcdic_to_local(n.name, kUserLen);
  return n;
}

// Whether a name is a conversation-security user ID of the node.
bool is_user_id(VGA_NODE *node, const VGA_SALD_NAME &name) {
  unsigned char ebc[kUserLen];
  std::memcpy(ebc, name.name, kUserLen);
  nba_local_to_ebcdic(ebc, kUserLen);
  return ntl_avl_find(&node->clsec_tree, ebc) != nullptr;
}

// The position at which a name goes into a sorted array: after the equal ones.
std::size_t insert_pos(const VGA_SALD_NAME *names, std::size_t count, const VGA_SALD_NAME &name) {
  std::size_t lo = 0, hi = count;
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (compare_names(names[mid], name) <= 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// ---------------------------------------------------------------- the lists
void add_item(Widget list, const char *text) {
  XmString item = vga_make_string(text);
  XmListAddItemUnselected(list, item, 0);
  XmStringFree(item);
}

// The widgets show the arrays again (the selection goes).
void show_assigned(VGA_SALD_DESC *desc) {
  XmListDeleteAllItems(desc->assigned_users);
  for (std::size_t i = 0; i < desc->assigned_count; ++i) {
    char text[128];
    const char *note = desc->annotated[i] ? vga_msg(VMSG(1139)) : " ";
    vga_print_msg(text, sizeof text, vga_msg(VMSG(1141)), "ca s", kUserLen, desc->assigned[i].name, note);
    add_item(desc->assigned_users, text);
  }
}

void show_available(VGA_SALD_DESC *desc) {
  XmListDeleteAllItems(desc->available_users);
  for (std::size_t i = 0; i < desc->available_count; ++i) {
    char text[128];
    vga_print_msg(text, sizeof text, vga_msg(VMSG(1141)), "ca s", kUserLen, desc->available[i].name, " ");
    add_item(desc->available_users, text);
  }
}

void buttons(VGA_SALD_DESC *desc, bool add, bool remove) {
  vga_set_sensitive(desc->add_button, add ? 1 : 0);
  vga_set_sensitive(desc->remove_button, remove ? 1 : 0);
}

// Fills both lists: the record's users assigned (annotated when they are no
// user ID of the node), the node's other user IDs available.
void fill_lists(VGA_SALD_DESC *desc, VGA_NODE *node, VGA_ACCESS_LIST *list) {
  desc->assigned_count = 0;
  desc->available_count = 0;
  if (list != nullptr) {
    for (auto *u = static_cast<VGA_SECURITY_USER *>(AVL_FIRST(list->user_tree));
         u != nullptr && desc->assigned_count < kMaxUsers; u = static_cast<VGA_SECURITY_USER *>(ntl_avl_next(&u->leaf))) {
      const VGA_SALD_NAME n = name_of_user(u);
      const std::size_t at = insert_pos(desc->assigned, desc->assigned_count, n);
      std::memmove(&desc->assigned[at + 1], &desc->assigned[at], (desc->assigned_count - at) * sizeof(VGA_SALD_NAME));
      std::memmove(&desc->annotated[at + 1], &desc->annotated[at], (desc->assigned_count - at) * sizeof(NB_USHORT));
      desc->assigned[at] = n;
      desc->annotated[at] = is_user_id(node, n) ? 0 : 1;
      desc->assigned_count++;
    }
  }
  for (auto *c = static_cast<VGA_CLSEC_DEF *>(AVL_FIRST(node->clsec_tree));
       c != nullptr && desc->available_count < kMaxUsers; c = static_cast<VGA_CLSEC_DEF *>(ntl_avl_next(&c->leaf))) {
    const VGA_SALD_NAME n = name_of_clsec(c);
    bool assigned = false;
    for (std::size_t i = 0; i < desc->assigned_count && !assigned; ++i) assigned = same_name(desc->assigned[i], n);
    if (!assigned) desc->available[desc->available_count++] = n;
  }
  show_assigned(desc);
  show_available(desc);
}

// The selected positions of a list (0-based, ascending); the count.
std::size_t selected(Widget list, std::size_t *out, std::size_t max) {
  int *positions = nullptr;
  int count = 0;
  std::size_t n = 0;
  if (XmListGetSelectedPos(list, &positions, &count) && positions != nullptr) {
    for (int i = 0; i < count && n < max; ++i) {
      if (positions[i] >= 1) out[n++] = static_cast<std::size_t>(positions[i] - 1);
    }
    XtFree(reinterpret_cast<char *>(positions));
  }
  // XmList gives them in selection order: sort them.
  for (std::size_t i = 1; i < n; ++i) {
    for (std::size_t j = i; j > 0 && out[j - 1] > out[j]; --j) std::swap(out[j - 1], out[j]);
  }
  return n;
}

void remove_assigned_at(VGA_SALD_DESC *desc, std::size_t at) {
  std::memmove(&desc->assigned[at], &desc->assigned[at + 1], (desc->assigned_count - at - 1) * sizeof(VGA_SALD_NAME));
  std::memmove(&desc->annotated[at], &desc->annotated[at + 1], (desc->assigned_count - at - 1) * sizeof(NB_USHORT));
  desc->assigned_count--;
}

void insert_available(VGA_SALD_DESC *desc, const VGA_SALD_NAME &n) {
  if (desc->available_count >= kMaxUsers) return;
  const std::size_t at = insert_pos(desc->available, desc->available_count, n);
  std::memmove(&desc->available[at + 1], &desc->available[at], (desc->available_count - at) * sizeof(VGA_SALD_NAME));
  desc->available[at] = n;
  desc->available_count++;
}


void remove_users(VGA_SALD_DESC *desc, bool ask);

// The first selected assigned entry leaves the list (back to the available
// list unless it is annotated); the others stay selected.
void drop_first_selected(VGA_SALD_DESC *desc, const std::size_t *pos, std::size_t n) {
  const std::size_t at = pos[0];
  if (!desc->annotated[at]) insert_available(desc, desc->assigned[at]);
  remove_assigned_at(desc, at);
  show_assigned(desc);
  // Each later position moved up by one (XmList counts from 1).
  for (std::size_t i = 1; i < n; ++i) XmListSelectPos(desc->assigned_users, static_cast<int>(pos[i]), False);
}

// The question on an annotated user: yes removes it and goes on asking, yes
// to all removes the rest without asking, no keeps it (deselected), cancel
// stops with the entries still selected.
void remove_confirm(VGA_DIALOG_DESC *dialog, NB_ULONG value, NB_USHORT answer) {
  VGA_SALD_DESC *desc = sald_of(dialog);
  if (desc == nullptr || value != desc->def.common.handle) return;
  std::size_t pos[kMaxUsers];
  const std::size_t n = selected(desc->assigned_users, pos, kMaxUsers);
  vga_close_confirm_dialog(dialog);
  if (n == 0) return;
  switch (answer) {
    case 1:
      drop_first_selected(desc, pos, n);
      remove_users(desc, true);
      break;
    case 2: remove_users(desc, false); break;
    case 3:
      XmListDeselectPos(desc->assigned_users, static_cast<int>(pos[0] + 1));
      remove_users(desc, true);
      break;
    default: break;  // cancel: the entries still selected stay
  }
}

// Moves the selected assigned users back to the available list, first one
// first; an annotated one cannot go back and is asked about (ask) or goes.
void remove_users(VGA_SALD_DESC *desc, bool ask) {
  for (;;) {
    std::size_t pos[kMaxUsers];
    const std::size_t n = selected(desc->assigned_users, pos, kMaxUsers);
    if (n == 0) break;
    const std::size_t at = pos[0];
    if (desc->annotated[at] && ask) {
      vga_display_confirm_dialog(&desc->def.common, VMSG(1137), "confirmdeleteqvxuser", remove_confirm,
                                 desc->def.common.handle, 1, 1, "");
      return;
    }
    drop_first_selected(desc, pos, n);
  }
  show_available(desc);
  buttons(desc, false, false);
}

// ---------------------------------------------------------------- checks and verbs
void error(VGA_SALD_DESC *desc, NB_USHORT message, Widget field) {
  vga_display_error_dialog(&desc->def.common, message, "sald", nullptr, 0, "");
  focus(field);
}

VGA_ACCESS_LIST *list_named(VGA_NODE *node, const char *name14) {
  return static_cast<VGA_ACCESS_LIST *>(ntl_avl_find(&node->access_list_tree, name14));
}

// Reads the fields into want; a refusal shows its box and gives false.
bool check_fields(VGA_SALD_DESC *desc, VGA_NODE *node) {
  char name[kNameLen + 1];
  vga_kit_get_text(desc->list_name, name, kNameLen, '\0');
  name[kNameLen] = '\0';
  vga_strip_spaces(name);
  if (name[0] == '\0') {
    error(desc, VMSG(1140), desc->list_name);
    return false;
  }
  char padded[kNameLen];
  vga_kit_copy_text(padded, kNameLen, name, ' ');
  VGA_ACCESS_LIST *old = shown_list(desc);
  VGA_ACCESS_LIST *other = list_named(node, padded);
  if (old != nullptr && std::memcmp(old->name, padded, kNameLen) != 0) {
    // A change of name: a whole-list delete and a define.
    if (!vga_access_list_unused(node, old)) {
      vga_display_info_dialog(&desc->def.common, VMSG(171), "cantdelusedacclist", nullptr, 0, "cs", kNameLen,
                              old->name);
      return false;
    }
  }
  // A name another list has: a new list (add, copy or a change of name)
  // would merge its users into that list unchecked.
  if (other != nullptr && other != old) {
    error(desc, VMSG(1138), desc->list_name);
    return false;
  }
  std::memcpy(desc->want_name, padded, kNameLen);
  vga_kit_get_text(desc->description, desc->want_description, kDescriptionLen + 1, '\0');
  desc->want_description[kDescriptionLen] = '\0';
  desc->want_count = desc->assigned_count;
  std::memcpy(desc->want, desc->assigned, desc->assigned_count * sizeof(VGA_SALD_NAME));
  desc->defined_once = 0;
  return true;
}

bool list_has(VGA_ACCESS_LIST *list, const VGA_SALD_NAME &n) {
  if (list == nullptr) return false;
  for (auto *u = static_cast<VGA_SECURITY_USER *>(AVL_FIRST(list->user_tree)); u != nullptr;
       u = static_cast<VGA_SECURITY_USER *>(ntl_avl_next(&u->leaf))) {
    if (std::memcmp(VGA_SECURITY_USER_ENTRY::user_name::ptr(u->vcb), n.name, kUserLen) == 0) return true;
  }
  return false;
}

bool wanted(VGA_SALD_DESC *desc, const VGA_SALD_NAME &n) {
  for (std::size_t i = 0; i < desc->want_count; ++i) {
    if (same_name(desc->want[i], n)) return true;
  }
  return false;
}

enum class Step { queued, done, failed };

Step queue(VGA_SALD_DESC *desc, VGA_NODE *node, unsigned char *block) {
  if (block == nullptr) {
    vga_kit_queued(&desc->def, 0);
    return Step::failed;
  }
  const NB_USHORT ok = vga_send_verb(block, node->nof_target, vga_kit_corr(&desc->def), vga_define_access_list_cb);
  return vga_kit_queued(&desc->def, ok) ? Step::queued : Step::failed;
}

// The next verb of the chain, from what the store holds now and what the
// check kept.
Step step(VGA_SALD_DESC *desc) {
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) {
    vga_kit_refused(&desc->def);
    return Step::done;
  }
  VGA_ACCESS_LIST *old = shown_list(desc);
  VGA_ACCESS_LIST *cur = list_named(node, desc->want_name);
  if (old != nullptr && old != cur) {
    // A change of name: checked again, as another administrator may have
    // named the old list or taken the new name since.
    if (!vga_access_list_unused(node, old)) {
      vga_display_info_dialog(&desc->def.common, VMSG(171), "cantdelusedacclist", nullptr, 0, "cs", kNameLen,
                              old->name);
      vga_kit_refused(&desc->def);
      return Step::done;
    }
    if (cur != nullptr) {
      error(desc, VMSG(1138), desc->list_name);
      vga_kit_refused(&desc->def);
      return Step::done;
    }
    const NB_USHORT ok = vga_issue_del_security_access_list(old, vga_kit_corr(&desc->def), vga_define_access_list_cb);
    return vga_kit_queued(&desc->def, ok) ? Step::queued : Step::failed;
  }
  if (!desc->defined_once) {
    if (old == nullptr && cur != nullptr) {
      error(desc, VMSG(1138), desc->list_name);
      vga_kit_refused(&desc->def);
      return Step::done;
    }
    if (old != nullptr) {
      // Users removed go first, in one delete naming them.
      VGA_SALD_NAME removed[D::max_users];
      std::size_t n = 0;
      for (auto *u = static_cast<VGA_SECURITY_USER *>(AVL_FIRST(old->user_tree)); u != nullptr && n < D::max_users;
           u = static_cast<VGA_SECURITY_USER *>(ntl_avl_next(&u->leaf))) {
        if (!wanted(desc, name_of_user(u))) removed[n++] = name_of_user(u);
      }
      if (n > 0) {
        unsigned char *block = vga_new_verb(NAP_DELETE_SECURITY_ACCESS_LIST, vga_sald_delete_size(n));
        if (block) vga_sald_build_delete(block, old->name, removed, n);
        return queue(desc, node, block);
      }
    }
  }
  // The define: the description and the users the list lacks (the first
  // define also when it lacks none).
  VGA_SALD_NAME added[D::max_users];
  std::size_t n = 0;
  for (std::size_t i = 0; i < desc->want_count && n < D::max_users; ++i) {
    if (!list_has(cur, desc->want[i])) added[n++] = desc->want[i];
  }
  if (desc->defined_once && n == 0) return Step::done;
  unsigned char *block = vga_new_verb(NAP_DEFINE_SECURITY_ACCESS_LIST, vga_sald_define_size(n));
  if (block) vga_sald_build_define(block, desc->want_name, desc->want_description, added, n);
  desc->defined_once = 1;
  return queue(desc, node, block);
}

// The dialog after its last define: a new list's dialog empties for the
// next list after Apply; a change's dialog shows the stored list; the list
// is selected in the window.
void defined(VGA_SALD_DESC *desc, VGA_ACCESS_LIST *list) {
  VGA_NODE *node = node_of(desc);
  if (node == nullptr || list == nullptr) return;
  if (desc->def.apply_flag) {
    if (desc->def.new_flag) {
      XmTextFieldSetString(desc->list_name, const_cast<char *>(""));
      focus(desc->list_name);
      buttons(desc, false, false);
      fill_lists(desc, node, nullptr);
    } else {
      desc->def.common.parent_item = list;
      list->gui_data.dialog = &desc->def.common;
      std::memcpy(desc->list_def, VGA_ACCESS_LIST_ENTRY::definition::ptr(list->vcb), sizeof desc->list_def);
      fill_lists(desc, node, list);
    }
  }
  if (VGA_DIALOG_DESC *window = vga_cl_security_window_of(node)) {
    vga_access_list_select(list, 0, 0);
    vga_viewer_set_view(&list->viewer, &node->access_list_viewer_root);
    vga_clscw_set_button_states(window);
  }
}

void ok_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_SALD, 0, vga_issue_def_access_list); }
void apply_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_SALD, 1, vga_issue_def_access_list); }
}  // namespace

void vga_sald_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }
void vga_sald_apply(Widget w, XtPointer client_data, XtPointer call_data) { apply_cb(w, client_data, call_data); }

void vga_sald_select_available(Widget w, XtPointer, XtPointer) {
  VGA_SALD_DESC *desc = of_widget(w);
  if (desc == nullptr) return;
  std::size_t pos[kMaxUsers];
  if (selected(desc->available_users, pos, kMaxUsers) > 0) {
    XmListDeselectAllItems(desc->assigned_users);
    buttons(desc, true, false);
  } else {
    vga_set_sensitive(desc->add_button, 0);
  }
}

void vga_sald_select_assigned(Widget w, XtPointer, XtPointer) {
  VGA_SALD_DESC *desc = of_widget(w);
  if (desc == nullptr) return;
  std::size_t pos[kMaxUsers];
  if (selected(desc->assigned_users, pos, kMaxUsers) > 0) {
    XmListDeselectAllItems(desc->available_users);
    buttons(desc, false, true);
  } else {
    vga_set_sensitive(desc->remove_button, 0);
  }
}

void vga_sald_add(Widget w, XtPointer, XtPointer) {
  VGA_SALD_DESC *desc = of_widget(w);
  if (desc == nullptr) return;
  std::size_t pos[kMaxUsers];
  const std::size_t n = selected(desc->available_users, pos, kMaxUsers);
  for (std::size_t i = 0; i < n && desc->assigned_count < kMaxUsers; ++i) {
    const VGA_SALD_NAME name = desc->available[pos[i]];
    const std::size_t at = insert_pos(desc->assigned, desc->assigned_count, name);
    std::memmove(&desc->assigned[at + 1], &desc->assigned[at], (desc->assigned_count - at) * sizeof(VGA_SALD_NAME));
    std::memmove(&desc->annotated[at + 1], &desc->annotated[at], (desc->assigned_count - at) * sizeof(NB_USHORT));
    desc->assigned[at] = name;
    desc->annotated[at] = 0;
    desc->assigned_count++;
  }
  // The moved entries leave the available list (from the last, so the
  // positions stay right).
  for (std::size_t i = n; i > 0; --i) {
    const std::size_t at = pos[i - 1];
    std::memmove(&desc->available[at], &desc->available[at + 1],
                 (desc->available_count - at - 1) * sizeof(VGA_SALD_NAME));
    desc->available_count--;
  }
  show_assigned(desc);
  show_available(desc);
  buttons(desc, false, false);
}

void vga_sald_remove(Widget w, XtPointer, XtPointer) {
  if (VGA_SALD_DESC *desc = of_widget(w)) remove_users(desc, true);
}

namespace {
const VGA_CALLBACK_ROW gvga_sald_callbacks[] = {VGA_CB(vga_sald_remove),          VGA_CB(vga_sald_add),
                                                VGA_CB(vga_sald_select_assigned), VGA_CB(vga_sald_select_available),
                                                VGA_CB(vga_sald_ok),              VGA_CB(vga_sald_apply)};
}  // namespace

// ---------------------------------------------------------------- blocks
std::size_t vga_sald_define_size(std::size_t users) { return D::size + D::user_len * users; }

void vga_sald_build_define(unsigned char *block, const char *name14, const char *description,
                           const VGA_SALD_NAME *users, std::size_t count) {
  vga_vcb(block)->opcode = NAP_DEFINE_SECURITY_ACCESS_LIST;
  D::list_name::set(block, name14);
  char text[kDescriptionLen + 1] = {};
  vga_kit_copy_text(text, kDescriptionLen, description ? description : "", '\0');
  std::memcpy(D::def_data::ptr(block), text, sizeof text);
  D::num_users::set(block, static_cast<NB_ULONG>(count));
  for (std::size_t i = 0; i < count; ++i) {
    std::memcpy(block + D::user_offset + D::user_len * i + 2, users[i].name, kUserLen);
  }
}

std::size_t vga_sald_delete_size(std::size_t users) { return X::size + X::user_len * users; }

void vga_sald_build_delete(unsigned char *block, const char *name14, const VGA_SALD_NAME *users, std::size_t count) {
  vga_vcb(block)->opcode = NAP_DELETE_SECURITY_ACCESS_LIST;
  X::list_name::set(block, name14);
  X::num_users::set(block, static_cast<NB_ULONG>(count));
  for (std::size_t i = 0; i < count; ++i) std::memcpy(block + X::user_offset + X::user_len * i, users[i].name, kUserLen);
}

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_access_list_dialog(VGA_NODE *node, VGA_ACCESS_LIST *list, NB_USHORT copy) {
  if (node == nullptr) return 0;
  const bool modify = list != nullptr && !copy;
  VGA_DIALOG_DESC **slot = modify ? &list->gui_data.dialog : &node->gui_data.access_list_dialog;
  VGA_DIALOG_DESC *parent = node->gui_data.clsec_window ? node->gui_data.clsec_window
                            : node->gui_data.node_window ? node->gui_data.node_window
                                                         : gvga_main_dialog;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_SALD, parent, modify ? list : nullptr, copy, slot, node->corr, &found);
  if (def == nullptr) return 0;
  if (found) return 1;
  VGA_SALD_DESC *desc = sald(def);
  def->apply_button = desc->apply_button;
  desc->want_count = 0;
  if (list != nullptr) {
    std::memcpy(desc->list_def, VGA_ACCESS_LIST_ENTRY::definition::ptr(list->vcb), sizeof desc->list_def);
  } else {
    std::memset(desc->list_def, 0, sizeof desc->list_def);
  }
  char name[kNameLen + 1] = "";
  if (modify) {
    vga_kit_title(&def->common, kit_message(1143), "cs cs", kNameLen, list->name, kNodeNameLen, node->name);
    std::memcpy(name, list->name, kNameLen);
    name[kNameLen] = '\0';
    vga_strip_spaces(name);
  } else {
    vga_kit_title(&def->common, kit_message(1136), "cs", kNodeNameLen, node->name);
  }
  XmTextFieldSetString(desc->list_name, name);
  char description[kDescriptionLen + 1];
  std::memcpy(description, desc->list_def, kDescriptionLen);
  description[kDescriptionLen] = '\0';
  XmTextFieldSetString(desc->description, description);
  buttons(desc, false, false);
  vga_kit_show(def, vga_sald_ok, desc->list_name);
  fill_lists(desc, node, list);
  return 1;
}

NB_USHORT vga_get_widgets_sald_conf(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_SALD_DIALOG);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  vga_check_apply_widget(dialog->main_widget, "sald");
  return 1;
}

NB_USHORT vga_sald_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_SALD_DESC *desc = sald_of(dialog);
  if (desc == nullptr) return 1;
  if (!vga_kit_may_close(&desc->def, forced)) return 0;
  if (VGA_ACCESS_LIST *list = shown_list(desc)) {
    vga_kit_clear_slot(&list->gui_data.dialog, dialog);
  } else if (VGA_NODE *node = node_of(desc)) {
    vga_kit_clear_slot(&node->gui_data.access_list_dialog, dialog);
  }
  return 1;
}

NB_USHORT vga_issue_def_access_list(VGA_DEF_DESC *def, NB_USHORT) {
  VGA_SALD_DESC *desc = sald(def);
  if (desc == nullptr) return 1;
  if (def->chain == nullptr) {
    VGA_NODE *node = node_of(desc);
    if (node == nullptr) return 1;
    if (!check_fields(desc, node)) return 1;
    if (vga_kit_start(def, 0) == 0) return 0;
  }
  return step(desc) == Step::failed ? 0 : 1;
}

void vga_define_access_list_cb(VGA_WORK *work) {
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;
  if (!a.ok) {
    vga_kit_chain_failed(a, work);
    return;
  }
  VGA_SALD_DESC *desc = a.desc ? sald(a.desc) : nullptr;
  const NB_USHORT opcode = vga_vcb(work->vcb)->opcode;
  VGA_ACCESS_LIST *list = nullptr;
  if (opcode == NAP_DELETE_SECURITY_ACCESS_LIST) {
    const bool whole = X::num_users::get(work->vcb) == 0;
    if (a.node) vga_process_del_security_access_list(work, a.node);
    if (whole) vga_kit_deleted_old(a);
    if (desc == nullptr) {
      vga_kit_end(a.chain);
      return;
    }
    if (whole) desc->def.common.parent_item = nullptr;  // the dialog defines the list anew
  } else {
    V0_ASSERT(opcode == NAP_DEFINE_SECURITY_ACCESS_LIST);
    if (a.node) vga_process_def_security_access_list(work, a.node, &list);
    if (desc == nullptr) {
      vga_kit_step_done(a);
      return;
    }
  }
  switch (step(desc)) {
    case Step::queued: return;
    case Step::failed: VGA_SET_EXIT(VGA_EXIT_FATAL, 0); return;
    case Step::done: break;
  }
  if (desc->def.chain == nullptr) return;  // a refusal ended it
  if (list == nullptr && a.node) list = list_named(a.node, desc->want_name);
  defined(desc, list);
  vga_kit_step_done(a);
}

std::size_t vga_sald_assigned(VGA_DIALOG_DESC *dialog, const VGA_SALD_NAME **names, const NB_USHORT **annotated) {
  VGA_SALD_DESC *desc = sald_of(dialog);
  if (desc == nullptr) return 0;
  *names = desc->assigned;
  *annotated = desc->annotated;
  return desc->assigned_count;
}

std::size_t vga_sald_available(VGA_DIALOG_DESC *dialog, const VGA_SALD_NAME **names) {
  VGA_SALD_DESC *desc = sald_of(dialog);
  if (desc == nullptr) return 0;
  *names = desc->available;
  return desc->available_count;
}

void vga_install_access_list_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_SALD_DESC>(VGA_UID_SALD, vga_get_widgets_sald_conf, vga_sald_close_proc,
                                                       gvga_sald_callbacks));
}
