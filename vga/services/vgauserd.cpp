// The emulator user dialog (vgauserd.h), on the definition dialog kit.
//
// The dialog keeps a copy of the user's sessions taken when it opened, in
// name order.  OK and Apply check the fields once and keep the fixed part of
// the define they give; the chain then sends, for a change, the delete of
// the whole user (the dialog stays sensitive meanwhile), and the defines of
// the copied sessions 256 at a time, each repeating the user's definition.
// A define that fails leaves the dialog at the first session of that verb,
// so that OK again sends it and the rest, without a delete when the user
// the chain made so far is still there under the same name.
#include "vga/services/vgauserd.h"

#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbds.h"
#include "nof/vgavcbqd.h"
#include "platform/base/nba.h"
#include "vappn/ntlcomn.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgafrm.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/frame/vgaview.h"
#include "vga/services/vgauserw.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vgaleadd.h"

namespace {
using V = VGA_DEF_USER_LAYOUT;
using U = VGA_USER_ENTRY;
using S = VGA_USER_SESSION_ENTRY;
static_assert(V::def_data::off == U::def_data::off && V::def_data::width == U::def_data::width,
              "the define carries the stored definition at the entry's own offsets");
static_assert(V::max_sessions >= VGA_USERD_SESSIONS_PER_VERB, "a define may carry 256 sessions");

constexpr NB_USHORT kAskStyle = 1;
constexpr const char *kDefaultName = "<DEFAULT>";

struct VGA_USERD_DESC {
  VGA_DEF_DESC def;
  unsigned char user_def[V::def_data::width];  // the private copy of offsets 44 to 131
  unsigned char want[V::size];                // the fixed part the last check gave
  unsigned char *sessions;                    // the copied sessions, 112 bytes each, in name order
  NB_ULONG session_count;
  NB_ULONG next_session;  // the entry the next define starts with
  NB_ULONG verb_first;    // the first entry of the define outstanding
  NB_ULONG send_count;    // the entries the chain sends (0 without copying)
  NB_ULONG partial_user;  // the user this chain's defines made so far (a handle), or 0
  NB_USHORT was_expanded;
  NB_USHORT opened_new;   // the dialog opened to add (the next-step dialog follows its adds)
  Widget user_name, user_label, style_file, no_limit_button, limit_button, limit, limit_row_column;
  Widget change_style_menu, change_style_restricted, change_style_normal, change_style_advanced,
      change_style_initial;
  Widget change_lu, view_rtm, send_alerts, description, apply_button, copy_sessions, copy_sessions_rc;
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_USERD_DESC, user_name, "Name"),
    VGA_BIND(VGA_USERD_DESC, user_label, "NameLabel"),
    VGA_BIND(VGA_USERD_DESC, style_file, "StyleFile"),
    VGA_BIND(VGA_USERD_DESC, no_limit_button, "NoLimitButton"),
    VGA_BIND(VGA_USERD_DESC, limit_button, "LimitOfButton"),
    VGA_BIND(VGA_USERD_DESC, limit, "Limit"),
    VGA_BIND(VGA_USERD_DESC, limit_row_column, "LimitRowColumn"),
    VGA_BIND(VGA_USERD_DESC, change_style_menu, "ChangeStyleMenu"),
    VGA_BIND(VGA_USERD_DESC, change_style_restricted, "ChangeStyleRestricted"),
    VGA_BIND(VGA_USERD_DESC, change_style_normal, "ChangeStyleNormal"),
    VGA_BIND(VGA_USERD_DESC, change_style_advanced, "ChangeStyleAdvanced"),
    VGA_BIND(VGA_USERD_DESC, change_style_initial, "ChangeStyleInitial"),
    VGA_BIND(VGA_USERD_DESC, change_lu, "ChangeLUButton"),
    VGA_BIND(VGA_USERD_DESC, view_rtm, "ViewRTMButton"),
    VGA_BIND(VGA_USERD_DESC, send_alerts, "AlertButton"),
    VGA_BIND(VGA_USERD_DESC, description, "Description"),
    VGA_BIND(VGA_USERD_DESC, apply_button, "ApplyButton"),
    VGA_BIND(VGA_USERD_DESC, copy_sessions, "CopySessionsButton"),
    VGA_BIND(VGA_USERD_DESC, copy_sessions_rc, "CopySessionsRowColumn"),
};

VGA_USERD_DESC *userd(VGA_DEF_DESC *def) { return vga_def_cast<VGA_USERD_DESC>(def, VGA_UID_USERD); }

// The user the dialog changes, or none while it adds one.
VGA_USER *shown_user(VGA_USERD_DESC *desc) { return static_cast<VGA_USER *>(desc->def.common.parent_item); }

VGA_DIALOG_DESC *users_window() {
  VGA_USERW_DESC *w = vga_user_window();
  return w ? &w->common : gvga_main_dialog;
}

void set_text(Widget w, const char *text) { XmTextFieldSetString(w, const_cast<char *>(text)); }
void focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}
void error(VGA_USERD_DESC *desc, NB_USHORT message, Widget field) {
  vga_display_error_dialog(&desc->def.common, message, "userd", nullptr, 0, "");
  focus(field);
}

VGA_USER *user_named(const unsigned char *name32) {
  return static_cast<VGA_USER *>(ntl_avl_find(&gvga_system->user_tree, name32));
}

// A fixed field of the definition as text without its padding (NUL or blanks).
void field_text(const unsigned char *p, std::size_t width, char *out) {
  std::size_t n = 0;
  while (n < width && p[n] != 0) {
    out[n] = static_cast<char>(p[n]);
    ++n;
  }
  out[n] = '\0';
  vga_strip_spaces(out);
}

void free_sessions(VGA_USERD_DESC *desc) {
  std::free(desc->sessions);
  desc->sessions = nullptr;
  desc->session_count = 0;
  desc->next_session = 0;
  desc->verb_first = 0;
}

// Copies the user's sessions, in name order.
NB_USHORT copy_sessions_of(VGA_USERD_DESC *desc, VGA_USER *user) {
  free_sessions(desc);
  if (user == nullptr) return 1;
  NB_ULONG count = 0;
  for (auto *s = static_cast<VGA_USER_SESSION *>(AVL_FIRST(user->session_tree)); s;
       s = static_cast<VGA_USER_SESSION *>(ntl_avl_next(&s->leaf))) {
    ++count;
  }
  if (count == 0) return 1;
  desc->sessions = static_cast<unsigned char *>(std::malloc(count * S::size));
  if (desc->sessions == nullptr) return 0;
  NB_ULONG i = 0;
  for (auto *s = static_cast<VGA_USER_SESSION *>(AVL_FIRST(user->session_tree)); s && i < count;
       s = static_cast<VGA_USER_SESSION *>(ntl_avl_next(&s->leaf))) {
    std::memcpy(desc->sessions + i * S::size, s->vcb, S::size);
    ++i;
  }
  desc->session_count = i;
  return 1;
}

bool holds_5250(const VGA_USERD_DESC *desc) {
  for (NB_ULONG i = 0; i < desc->session_count; ++i) {
    if (S::emulator_type::get(desc->sessions + i * S::size) == NAP_5250_SESSION) return true;
  }
  return false;
}

void show_limit(VGA_USERD_DESC *desc, bool limited) {
  XmToggleButtonSetState(desc->no_limit_button, limited ? False : True, False);
  XmToggleButtonSetState(desc->limit_button, limited ? True : False, False);
  if (limited) {
    XtManageChild(desc->limit_row_column);
  } else {
    XtUnmanageChild(desc->limit_row_column);
  }
}

// The fields shown for the private copy.
void show_fields(VGA_USERD_DESC *desc) {
  const unsigned char *d = desc->user_def - V::def_data::off;  // entry offsets over the copy
  char text[40];
  field_text(d + U::style_file::off, U::style_file::width, text);
  set_text(desc->style_file, text);
  field_text(d + U::description::off, U::description::width - 1, text);
  set_text(desc->description, text);
  NB_LONG limit = 0;
  std::memcpy(&limit, d + U::session_limit::off, 4);
  if (limit == -1) {
    set_text(desc->limit, "");
    show_limit(desc, false);
  } else {
    char number[16];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(limit));
    set_text(desc->limit, number);
    show_limit(desc, true);
  }
  const NB_UCHAR style = d[U::change_style::off];
  Widget history = style == 1   ? desc->change_style_normal
                   : style == 2 ? desc->change_style_advanced
                   : style == 3 ? desc->change_style_initial
                                : desc->change_style_restricted;
  XtVaSetValues(desc->change_style_menu, XmNmenuHistory, history, nullptr);
  XmToggleButtonSetState(desc->change_lu, d[U::change_lu::off] == 1 ? True : False, False);
  XmToggleButtonSetState(desc->view_rtm, d[U::view_rtm::off] == 1 ? True : False, False);
  XmToggleButtonSetState(desc->send_alerts, d[U::send_alerts::off] == 1 ? True : False, False);
}

NB_UCHAR chosen_style(VGA_USERD_DESC *desc) {
  Widget history = nullptr;
  XtVaGetValues(desc->change_style_menu, XmNmenuHistory, &history, nullptr);
  if (history == desc->change_style_advanced) return 2;
  if (history == desc->change_style_restricted) return 0;
  if (history == desc->change_style_initial) return 3;
  return 1;
}

bool is_group_def(const VGA_USERD_DESC *desc) { return desc->user_def[U::is_group::off - V::def_data::off] == 1; }

// Checks the fields into desc->want; a refusal shows its box and gives false.
// continuing: the chain before left sessions unsent and the user it made is
// still there under this name.
bool check_fields(VGA_USERD_DESC *desc, NB_USHORT ask_flags, bool *asked, bool *continuing) {
  *asked = false;
  *continuing = false;
  unsigned char *b = desc->want;
  std::memset(b, 0, sizeof desc->want);
  vga_vcb(b)->opcode = NAP_DEFINE_EMULATOR_USER;
  std::memcpy(b + V::def_data::off, desc->user_def, V::def_data::width);
  // Name: at most 32 characters, blank-padded.
  char name[33];
  vga_kit_get_text(desc->user_name, name, 32, '\0');
  name[32] = '\0';
  vga_strip_spaces(name);
  if (name[0] == '\0') {
    error(desc, VMSG(1404), desc->user_name);
    return false;
  }
  unsigned char name32[32];
  vga_kit_copy_text(reinterpret_cast<char *>(name32), 32, name, ' ');
  VGA_USER *same = user_named(name32);
  VGA_USER *partial = vga_kit_record<VGA_USER>(desc->partial_user);
  // A change whose defines stopped part way: the user made so far is the one
  // the dialog changes now (unless the rest of it follows under its name).
  if (partial != nullptr && shown_user(desc) == nullptr && partial != same) desc->def.common.parent_item = partial;
  if (desc->next_session > 0 && partial != nullptr && partial == same) {
    *continuing = true;  // the rest of the sessions after a failed define
  } else if (same != nullptr && (desc->def.new_flag || same != shown_user(desc))) {
    error(desc, VMSG(1403), desc->user_name);
    return false;
  }
  std::memcpy(b + V::user_name::off, name32, 32);
  b[U::change_style::off] = chosen_style(desc);
  // Style file: at most 9 characters, NUL-filled.
  char style[10];
  std::memset(style, 0, sizeof style);
  vga_kit_get_text(desc->style_file, style, 9, '\0');
  style[9] = '\0';
  std::memset(b + U::style_file::off, 0, U::style_file::width);
  std::memcpy(b + U::style_file::off, style, std::strlen(style));
  if ((ask_flags & kAskStyle) && style[0] == '\0' && b[U::change_style::off] == 0 && holds_5250(desc)) {
    if (!vga_kit_ask(&desc->def, ask_flags, kAskStyle, vga_issue_def_user, nullptr, VMSG(1406), "userd", 0, "")) {
      *asked = true;
      return false;
    }
  }
  // Session limit: none, or a number from 0 to 2147483647.
  NB_LONG limit = -1;
  if (!XmToggleButtonGetState(desc->no_limit_button)) {
    NB_ULONG value = 0;
    if (!vga_check_field(&desc->def.common, desc->limit, 0, 2147483647UL, VMSG(1405), "userd", VMSG(1570), "userd",
                         &value)) {
      return false;
    }
    limit = static_cast<NB_LONG>(value);
  }
  std::memcpy(b + U::session_limit::off, &limit, 4);
  // Description: at most 31 characters, NUL-terminated.
  char text[32];
  vga_kit_get_text(desc->description, text, 31, '\0');
  text[31] = '\0';
  std::memset(b + U::description::off, 0, U::description::width);
  std::memcpy(b + U::description::off, text, std::strlen(text));
  b[U::change_lu::off] = XmToggleButtonGetState(desc->change_lu) ? 1 : 0;
  b[U::view_rtm::off] = XmToggleButtonGetState(desc->view_rtm) ? 1 : 0;
  b[U::send_alerts::off] = XmToggleButtonGetState(desc->send_alerts) ? 1 : 0;
  return true;
}

// The next verb of the chain: the delete of the user shown, else the define
// of the next sessions (at most 256) from what the check kept.
NB_USHORT step(VGA_USERD_DESC *desc) {
  const NB_ULONG corr = vga_kit_corr(&desc->def);
  if (VGA_USER *old = shown_user(desc)) {
    return vga_kit_queued(&desc->def, vga_issue_del_user(old, nullptr, corr, 0, vga_define_user_cb));
  }
  // The delete is done (or none was needed): the dialog waits for the defines.
  if (desc->def.chain) desc->def.chain->sensitive = 0;
  vga_dialog_sensitive(&desc->def.common, desc->def.apply_button, 0);
  NB_ULONG count = desc->send_count > desc->next_session ? desc->send_count - desc->next_session : 0;
  if (count > VGA_USERD_SESSIONS_PER_VERB) count = VGA_USERD_SESSIONS_PER_VERB;
  unsigned char *block = vga_new_verb(NAP_DEFINE_EMULATOR_USER, vga_userd_define_size(count));
  if (block == nullptr) return vga_kit_queued(&desc->def, 0);
  vga_userd_build_define(block, desc->want, desc->sessions + desc->next_session * S::size, count);
  desc->verb_first = desc->next_session;
  desc->next_session += count;
  return vga_kit_queued(&desc->def,
                        vga_send_verb(block, gvga_system->config_file_target, corr, vga_define_user_cb));
}

// The user selected and in view in the users window.
void show_in_window(VGA_USERD_DESC *desc, VGA_USER *user) {
  if (user == nullptr || vga_user_window() == nullptr) return;
  VGA_VIEWER_ROOT *root = &gvga_system->user_viewer_root;
  vga_viewer_select(&user->viewer, root, 0, 0, 0, 0);
  if (desc->was_expanded && !user->viewer.expanded) vga_expand_viewer(root, &user->viewer);
  vga_viewer_scroll_into_view(root, &user->viewer);
  vga_userw_set_button_states(nullptr);
}

// The dialog after its last define.
void defined(VGA_USERD_DESC *desc, VGA_USER *user) {
  desc->partial_user = 0;
  desc->next_session = 0;
  desc->verb_first = 0;
  if (desc->def.apply_flag && user != nullptr) {
    if (!desc->opened_new) {
      // Apply of a change: the dialog now shows the new record.
      desc->def.common.parent_item = user;
      user->gui_data.dialog = &desc->def.common;
      std::memcpy(desc->user_def, U::def_data::ptr(user->vcb), V::def_data::width);
      if (!copy_sessions_of(desc, user)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    } else {
      set_text(desc->user_name, "");
      focus(desc->user_name);
    }
  }
  if (desc->opened_new) vga_display_lead_dialog(&desc->def.common, VGA_LEAD_USER);
  show_in_window(desc, user);
}

void ok_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_USERD, 0, vga_issue_def_user); }
void apply_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_USERD, 1, vga_issue_def_user); }

NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) {
  return vga_display_user_dialog(static_cast<VGA_USER *>(request.record), request.copy,
                                 static_cast<NB_USHORT>(request.arg));
}
}  // namespace

void vga_userd_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }
void vga_userd_apply(Widget w, XtPointer client_data, XtPointer call_data) { apply_cb(w, client_data, call_data); }

void vga_userd_no_limit(Widget w, XtPointer, XtPointer) {
  VGA_USERD_DESC *desc = vga_widget_dialog<VGA_USERD_DESC>(w, VGA_UID_USERD);
  if (desc == nullptr) return;
  if (!XmToggleButtonGetState(w)) {
    XmToggleButtonSetState(w, True, False);  // a press cannot clear the set radio
    return;
  }
  show_limit(desc, false);
}

void vga_userd_limit(Widget w, XtPointer, XtPointer) {
  VGA_USERD_DESC *desc = vga_widget_dialog<VGA_USERD_DESC>(w, VGA_UID_USERD);
  if (desc == nullptr) return;
  if (!XmToggleButtonGetState(w)) {
    XmToggleButtonSetState(w, True, False);
    return;
  }
  show_limit(desc, true);
}

namespace {
const VGA_CALLBACK_ROW gvga_userd_callbacks[] = {VGA_CB(vga_userd_no_limit), VGA_CB(vga_userd_limit),
                                                 VGA_CB(vga_userd_ok), VGA_CB(vga_userd_apply)};
}  // namespace

// ---------------------------------------------------------------- blocks
std::size_t vga_userd_define_size(std::size_t count) { return V::size + V::session_len * count; }

void vga_userd_build_define(unsigned char *block, const unsigned char *head, const unsigned char *sessions,
                            std::size_t count) {
  std::memcpy(block, head, V::size);
  std::memset(block + 2, 0, 10);  // the verb head's return codes
  vga_vcb(block)->opcode = NAP_DEFINE_EMULATOR_USER;
  V::num_sessions::set(block, static_cast<NB_ULONG>(count));
  if (count) std::memcpy(block + V::session_offset, sessions, V::session_len * count);
}

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_user_dialog(VGA_USER *user, NB_USHORT copy, NB_USHORT is_group) {
  if (gvga_system == nullptr) return 0;
  const bool modify = user != nullptr && !copy;
  VGA_DIALOG_DESC **slot = modify ? &user->gui_data.dialog : &gvga_system->gui_data.user_dialog;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_USERD, users_window(), modify ? user : nullptr, copy, slot, 0, &found);
  if (def == nullptr) return 0;
  if (found) return 1;
  VGA_USERD_DESC *desc = userd(def);
  def->apply_button = desc->apply_button;
  desc->opened_new = modify ? 0 : 1;
  desc->partial_user = 0;
  desc->send_count = 0;
  desc->was_expanded = 0;
  if (user != nullptr) {
    std::memcpy(desc->user_def, U::def_data::ptr(user->vcb), V::def_data::width);
    if (modify) desc->was_expanded = user->viewer.expanded ? 1 : 0;
  } else {
    std::memset(desc->user_def, 0, sizeof desc->user_def);
    unsigned char *d = desc->user_def - V::def_data::off;
    const NB_LONG limit = 10;
    std::memcpy(d + U::session_limit::off, &limit, 4);
    d[U::change_style::off] = 1;
    d[U::is_group::off] = is_group ? 1 : 0;
  }
  const bool group = is_group_def(desc);
  // Name.
  if (modify) {
    char name[33];
    field_text(U::user_name::ptr(user->vcb), 32, name);
    set_text(desc->user_name, name);
  } else {
    unsigned char name32[32];
    vga_kit_copy_text(reinterpret_cast<char *>(name32), 32, kDefaultName, ' ');
    set_text(desc->user_name, user_named(name32) ? "" : kDefaultName);
    XmTextFieldSetSelection(desc->user_name, 0, XmTextFieldGetLastPosition(desc->user_name), CurrentTime);
  }
  // Title and name label.
  if (modify) {
    const NB_USHORT title = group ? VMSG(1411) : VMSG(1412);
    vga_kit_title(&def->common, title, "cs", 32, U::user_name::ptr(user->vcb));
  } else {
    const NB_USHORT title = group ? VMSG(1401) : VMSG(1402);
    vga_kit_title(&def->common, title, "");
  }
  const NB_USHORT label = group ? VMSG(1409) : VMSG(1410);
  vga_kit_label(desc->user_label, label, "");
  show_fields(desc);
  // The sessions the dialog sends.
  if (!copy_sessions_of(desc, user)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
  XmToggleButtonSetState(desc->copy_sessions, True, False);
  if (user != nullptr && copy) {
    XtManageChild(desc->copy_sessions_rc);
    const NB_USHORT copy_label = U::is_group::get(user->vcb) == 1 ? VMSG(1407) : VMSG(1408);
    vga_kit_label(desc->copy_sessions, copy_label, "cs", 32,
                  U::user_name::ptr(user->vcb));
  } else {
    XtUnmanageChild(desc->copy_sessions_rc);
  }
  vga_kit_show(def, vga_userd_ok, desc->user_name);
  return 1;
}

NB_USHORT vga_get_widgets_user_conf(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_USERD);
  VGA_USERD_DESC *desc = vga_dialog_cast<VGA_USERD_DESC>(dialog, VGA_UID_USERD);
  if (desc == nullptr || !vga_bind_widgets(dialog, kWidgets)) return 0;
  desc->sessions = nullptr;
  desc->session_count = 0;
  vga_check_apply_widget(dialog->main_widget, "userd");
  return 1;
}

NB_USHORT vga_userd_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_USERD_DESC *desc = vga_dialog_cast<VGA_USERD_DESC>(dialog, VGA_UID_USERD);
  if (desc == nullptr) return 1;
  if (!vga_kit_may_close(&desc->def, forced)) return 0;
  if (VGA_USER *user = shown_user(desc)) vga_kit_clear_slot(&user->gui_data.dialog, dialog);
  if (gvga_system) vga_kit_clear_slot(&gvga_system->gui_data.user_dialog, dialog);
  free_sessions(desc);
  desc->partial_user = 0;
  return 1;
}

NB_USHORT vga_issue_def_user(VGA_DEF_DESC *def, NB_USHORT ask_flags) {
  VGA_USERD_DESC *desc = userd(def);
  if (desc == nullptr || gvga_system == nullptr) return 1;
  if (def->chain == nullptr) {
    bool asked = false, continuing = false;
    if (!check_fields(desc, ask_flags, &asked, &continuing)) return 1;
    if (!continuing) {
      desc->next_session = 0;
      desc->partial_user = 0;
    } else {
      // The user made so far stays; only the rest is sent.
      desc->def.common.parent_item = nullptr;
    }
    desc->send_count = XmToggleButtonGetState(desc->copy_sessions) ? desc->session_count : 0;
    // A change deletes the user first: the dialog stays sensitive meanwhile.
    if (vga_kit_start(def, shown_user(desc) != nullptr ? 1 : 0) == 0) return 0;
  }
  return step(desc);
}

void vga_define_user_cb(VGA_WORK *work) {
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;
  VGA_USERD_DESC *desc = a.desc ? userd(a.desc) : nullptr;
  const NB_USHORT opcode = vga_vcb(work->vcb)->opcode;
  if (!a.ok) {
    // A failed define is sent again, from its first session, by the next OK.
    if (desc != nullptr && opcode == NAP_DEFINE_EMULATOR_USER) desc->next_session = desc->verb_first;
    vga_kit_chain_failed(a, work);
    return;
  }
  if (opcode == NAP_DELETE_EMULATOR_USER) {
    vga_process_del_user(work, nullptr);  // the old user goes, with its link to the dialog
    vga_kit_deleted_old(a);
    if (desc == nullptr) {
      vga_kit_end(a.chain);
      return;
    }
    desc->def.common.parent_item = nullptr;
    if (!step(desc)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  V0_ASSERT(opcode == NAP_DEFINE_EMULATOR_USER);
  VGA_USER *user = nullptr;
  vga_process_def_user(work, &user);
  if (desc == nullptr) {
    vga_kit_end(a.chain);
    return;
  }
  if (user != nullptr) desc->partial_user = user->corr;
  if (desc->next_session < desc->send_count) {
    if (!step(desc)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  defined(desc, user);
  vga_kit_step_done(a);
}

void vga_install_user_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_USERD_DESC>(VGA_UID_USERD, vga_get_widgets_user_conf,
                                                        vga_userd_close_proc, gvga_userd_callbacks));
  vga_set_open_proc(VGA_NODEW_OPEN_USER_DIALOG, open_request);
}
