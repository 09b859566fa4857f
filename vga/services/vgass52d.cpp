// The 5250 session dialog (vgass52d.h), on the definition dialog kit.
#include "vga/services/vgass52d.h"

#include <Xm/List.h>
#include <Xm/SelectioB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbds.h"
#include "nof/vgavcbqd.h"
#include "nof/vgavcbql.h"
#include "platform/base/nba.h"
#include "vappn/ntlcomn.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgafrm.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/frame/vgaview.h"
#include "vga/services/vgauserw.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsent.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vgapopup.h"

namespace {
using V = VGA_DEF_USER_LAYOUT;
using U = VGA_USER_ENTRY;
using S = VGA_USER_SESSION_ENTRY;
// The builder writes a session count of 1 and copies one entry behind the fixed part, so a block
// of this size must hold exactly that much. If either layout changes, the build stops here instead
// of the copy running past the block.
static_assert(VGA_SESSION_DEFINE_SIZE == V::size + V::session_len, "one session");

// State of one open dialog. Opening fills session_def from the stored session, or with defaults
// for a new one, and the fields are shown from it. A press of OK or Apply checks the fields into
// want, leaving session_def as it was, and step() sends want. The verbs are answered later through
// vga_define_5250_session_cb, so what must outlast a step (want, rename, old_name) is kept here
// and not in locals. The user is held by handle, because its record may be gone when an answer
// comes.
struct VGA_SS52D_DESC {
  VGA_DEF_DESC def;
  unsigned char session_def[S::size];  // the template entry
  unsigned char want[S::size];         // the entry the last check gave
  NB_ULONG parent_user_handle;
  unsigned char old_name[8];           // the session shown, when the check found a rename
  NB_USHORT rename;
  Widget session_name, description, display_button, printer_button, local_lu, plu_alias_button, plu_fq_button,
      plu_alias, plu_alias_form, plu_net, plu_name, plu_fq_form, apply_button;
};

// Ties each widget member to its name in the dialog. A widget member added to the descriptor needs
// a row here, or vga_get_widgets_5250_session will not fill it.
const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_SS52D_DESC, session_name, "Name"),
    VGA_BIND(VGA_SS52D_DESC, description, "Description"),
    VGA_BIND(VGA_SS52D_DESC, display_button, "DisplayButton"),
    VGA_BIND(VGA_SS52D_DESC, printer_button, "PrinterButton"),
    VGA_BIND(VGA_SS52D_DESC, local_lu, "LocalLU"),
    VGA_BIND(VGA_SS52D_DESC, plu_alias_button, "PartnerAliasButton"),
    VGA_BIND(VGA_SS52D_DESC, plu_fq_button, "PartnerFQButton"),
    VGA_BIND(VGA_SS52D_DESC, plu_alias, "PartnerAlias"),
    VGA_BIND(VGA_SS52D_DESC, plu_alias_form, "PartnerLUAliasForm"),
    VGA_BIND(VGA_SS52D_DESC, plu_net, "PartnerFQNameID"),
    VGA_BIND(VGA_SS52D_DESC, plu_name, "PartnerFQNameName"),
    VGA_BIND(VGA_SS52D_DESC, plu_fq_form, "PartnerLUFQForm"),
    VGA_BIND(VGA_SS52D_DESC, apply_button, "ApplyButton"),
};

VGA_SS52D_DESC *ss52d(VGA_DEF_DESC *def) { return vga_def_cast<VGA_SS52D_DESC>(def, VGA_UID_SS52D); }
// None while the dialog adds or copies. During a change it is the session being changed, until the
// delete step of a rename sets it to none.
VGA_USER_SESSION *shown_session(VGA_SS52D_DESC *desc) {
  return static_cast<VGA_USER_SESSION *>(desc->def.common.parent_item);
}
// Looks the user up afresh on each call. The callers that go on to use the user test for null,
// which means it has gone since the dialog opened.
VGA_USER *owner(VGA_SS52D_DESC *desc) { return vga_kit_record<VGA_USER>(desc->parent_user_handle); }

// The parent for the dialog and for its error box when the user has gone: the users window if it
// is open, else the main window.
VGA_DIALOG_DESC *users_window() {
  VGA_USERW_DESC *w = vga_user_window();
  return w ? &w->common : gvga_main_dialog;
}

void set_text(Widget w, const char *text) { XmTextFieldSetString(w, const_cast<char *>(text)); }
void focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}
void error(VGA_SS52D_DESC *desc, NB_USHORT message, Widget field) {
  vga_display_error_dialog(&desc->def.common, message, "ss52d", nullptr, 0, "");
  focus(field);
}

// True only when the field is zero throughout or blank throughout. A mixture of the two counts as
// a value, as does a single other character.
bool all_zero_or_blank(const unsigned char *p, std::size_t n) {
  bool zero = true, blank = true;
  for (std::size_t i = 0; i < n; ++i) {
    zero = zero && p[i] == 0;
    blank = blank && p[i] == ' ';
  }
  return zero || blank;
}

// A fixed field as text without its padding (NUL or blanks).
void field_text(const unsigned char *p, std::size_t width, char *out) {
  // The text ends at the first NUL or at the full width, so out needs width + 1 bytes. An 8-byte
  // field with no padding gives 8 characters and the terminator.
  std::size_t n = 0;
  while (n < width && p[n] != 0) {
    out[n] = static_cast<char>(p[n]);
    ++n;
  }
  out[n] = '\0';
  vga_strip_spaces(out);
}

// The first n characters of a catalog message.
void message_prefix(NB_USHORT message, char *out, std::size_t n) {
  // A message shorter than n is taken whole. The terminator goes after the copied part, so out
  // needs n + 1 bytes.
  const char *m = vga_msg(message);
  std::size_t len = std::strlen(m);
  if (len > n) len = n;
  std::memcpy(out, m, len);
  out[len] = '\0';
}

// The tree is searched by the 8-byte name as entries store it, so a caller pads a typed name with
// blanks first. "ABC" must arrive as ABC and five blanks.
VGA_USER_SESSION *session_named(VGA_USER *user, const unsigned char *name8) {
  return static_cast<VGA_USER_SESSION *>(ntl_avl_find(&user->session_tree, name8));
}

// The first free default name of the current type ("%4.4s%.4d"), unless the
// field holds a name of the user's own that is not the other type's default.
void default_name(VGA_SS52D_DESC *desc, VGA_USER *user) {
  // The type is read from the printer button, so the toggles must already be set when this is
  // called.
  const bool printer = XmToggleButtonGetState(desc->printer_button);
  char mine[5], other[5];
  message_prefix(printer ? VMSG(1201) : VMSG(1200), mine, 4);
  message_prefix(printer ? VMSG(1200) : VMSG(1201), other, 4);
  char field[9];
  vga_kit_get_text(desc->session_name, field, 8, '\0');
  field[8] = '\0';
  // An empty field goes on to get a name, and so does one starting with the other type's
  // four-character prefix. If the prefixes were DISP and PRNT and the printer had just been
  // chosen, DISP0003 would be replaced, while PAYROLL and PRNT0002 would stay.
  if (field[0] != '\0' && std::strncmp(field, other, 4) != 0) return;
  if (user == nullptr) return;
  for (int number = 1; number <= 9999; ++number) {
    char name[16];
    // Four prefix characters and four digits fill the 8-byte name exactly, so number 7 gives the
    // prefix and 0007. The loop stops at 9999 because a fifth digit would not fit.
    std::snprintf(name, sizeof name, "%4.4s%.4d", mine, number);
    unsigned char name8[8];
    vga_kit_copy_text(reinterpret_cast<char *>(name8), 8, name, ' ');
    VGA_USER_SESSION *s = session_named(user, name8);
    // The session being changed does not block its own name, so switching the type back and forth
    // can offer that name again. When adding, no session is shown and each name in use is skipped.
    if (s == nullptr || s == shown_session(desc)) {
      set_text(desc->session_name, name);
      // The whole name is selected, so that the user's typing replaces the suggestion.
      XmTextFieldSetSelection(desc->session_name, 0, XmTextFieldGetLastPosition(desc->session_name), CurrentTime);
      return;
    }
  }
  // All 9999 names are taken. The field is left empty, and check_fields refuses an empty name
  // until the user types one.
  set_text(desc->session_name, "");
}

// Keeps the two buttons and the two forms in step, with one of each on show. The False for notify
// sets the buttons without running their callbacks, so vga_ss52d_toggle_plu_cb can call this
// without being entered again.
void show_partner_form(VGA_SS52D_DESC *desc, bool by_alias) {
  XmToggleButtonSetState(desc->plu_alias_button, by_alias ? True : False, False);
  XmToggleButtonSetState(desc->plu_fq_button, by_alias ? False : True, False);
  if (by_alias) {
    XtUnmanageChild(desc->plu_fq_form);
    XtManageChild(desc->plu_alias_form);
  } else {
    XtUnmanageChild(desc->plu_alias_form);
    XtManageChild(desc->plu_fq_form);
  }
}

// The fields shown for the template.
void show_fields(VGA_SS52D_DESC *desc) {
  // The session name is not shown from here. The caller sets it, because a copy takes the
  // template's other values but needs a name of its own.
  const unsigned char *e = desc->session_def;
  char text[40];
  field_text(S::description::ptr(e), S::description::width - 1, text);
  set_text(desc->description, text);
  // An alias of eight zero bytes stands for the default local LU and is shown as the text of
  // message 1204, which check_fields turns back into zeros.
  if (std::memcmp(S::local_lu_alias::ptr(e), gvga_null_name, 8) == 0) {
    set_text(desc->local_lu, vga_msg(VMSG(1204)));
  } else {
    field_text(S::local_lu_alias::ptr(e), 8, text);
    set_text(desc->local_lu, text);
  }
  // The alias decides which form is shown: only when it is empty is the fully qualified name read.
  // A new session's template has neither, so it opens on the fully qualified form with empty
  // fields.
  if (all_zero_or_blank(S::partner_lu_alias::ptr(e), 8)) {
    char part[16];
    vga_get_fq_net_name(part, S::partner_fq_name::ptr(e));
    set_text(desc->plu_net, part);
    vga_get_fq_name(part, S::partner_fq_name::ptr(e));
    set_text(desc->plu_name, part);
    set_text(desc->plu_alias, "");
    show_partner_form(desc, false);
  } else {
    field_text(S::partner_lu_alias::ptr(e), 8, text);
    set_text(desc->plu_alias, text);
    set_text(desc->plu_net, "");
    set_text(desc->plu_name, "");
    show_partner_form(desc, true);
  }
  const bool printer = S::printer::get(e) == 1;
  XmToggleButtonSetState(desc->printer_button, printer ? True : False, False);
  XmToggleButtonSetState(desc->display_button, printer ? False : True, False);
}

// Checks the fields into desc->want; a refusal shows its box and gives false.
bool check_fields(VGA_SS52D_DESC *desc, VGA_USER *user) {
  // Work starts from a copy of the template, so parts of the entry that have no field here go out
  // with the values they had.
  unsigned char *e = desc->want;
  std::memcpy(e, desc->session_def, S::size);
  char name[9];
  vga_kit_get_text(desc->session_name, name, 8, '\0');
  name[8] = '\0';
  vga_strip_spaces(name);
  if (name[0] == '\0') {
    error(desc, VMSG(1193), desc->session_name);
    return false;
  }
  unsigned char name8[8];
  vga_kit_copy_text(reinterpret_cast<char *>(name8), 8, name, ' ');
  VGA_USER_SESSION *shown = shown_session(desc);
  VGA_USER_SESSION *same = session_named(user, name8);
  // A duplicate is refused unless it is the session being changed, which may keep its name. When
  // adding or copying, shown is none and any session of that name is refused.
  if (same != nullptr && same != shown) {
    error(desc, VMSG(1185), desc->session_name);
    return false;
  }
  // Only a dialog that shows a session can rename. Both names are compared in padded 8-byte form,
  // so blanks typed at the end do not count as a rename. The old name is saved as bytes because
  // step() looks the session up again by name.
  desc->rename = shown != nullptr && std::memcmp(S::session_name::ptr(shown->vcb), name8, 8) != 0 ? 1 : 0;
  if (desc->rename) std::memcpy(desc->old_name, S::session_name::ptr(shown->vcb), 8);
  S::session_name::set(e, name8);
  S::emulator_type::set(e, NAP_5250_SESSION);
  char text[32];
  vga_kit_get_text(desc->description, text, 31, '\0');
  text[31] = '\0';
  // The field is cleared first, so that a shorter description leaves no tail of the old one. At
  // most 31 characters are copied.
  std::memset(S::description::ptr(e), 0, S::description::width);
  std::memcpy(S::description::ptr(e), text, std::strlen(text));
  V0_ASSERT(XmToggleButtonGetState(desc->display_button) || XmToggleButtonGetState(desc->printer_button));
  S::printer::set(e, XmToggleButtonGetState(desc->printer_button) ? 1 : 0);
  // Local LU: none (the default local LU) or an alias.
  char local[9];
  vga_kit_get_text(desc->local_lu, local, 8, '\0');
  local[8] = '\0';
  char default_text[9];
  // The field is read back to 8 characters at most, so a longer default text comes back cut. It is
  // therefore compared with the same message cut to 8, with blanks stripped from both. An empty
  // field means the default as well.
  message_prefix(VMSG(1204), default_text, 8);
  vga_strip_spaces(local);
  vga_strip_spaces(default_text);
  if (local[0] == '\0' || std::strcmp(local, default_text) == 0 ||
      std::strcmp(local, vga_msg(VMSG(1204))) == 0) {
    std::memset(S::local_lu_alias::ptr(e), 0, 8);
  } else {
    vga_kit_copy_text(reinterpret_cast<char *>(S::local_lu_alias::ptr(e)), 8, local, ' ');
  }
  // Partner: by fully qualified name or by alias.
  if (XmToggleButtonGetState(desc->plu_fq_button)) {
    char network[9], plu[9];
    vga_kit_get_text(desc->plu_net, network, 8, '\0');
    network[8] = '\0';
    vga_kit_get_text(desc->plu_name, plu, 8, '\0');
    plu[8] = '\0';
    if (!vga_build_fq_name_text(network, plu, S::partner_fq_name::ptr(e))) {
      error(desc, VMSG(949), desc->plu_net);
      return false;
    }
    // Only one form of the partner may be set. An alias left over from the template would win in
    // show_fields when the session is shown next, hiding the name just entered; the alias branch
    // clears the 17-byte name likewise.
    std::memset(S::partner_lu_alias::ptr(e), 0, 8);
  } else {
    V0_ASSERT(XmToggleButtonGetState(desc->plu_alias_button));
    char alias[9];
    vga_kit_get_text(desc->plu_alias, alias, 8, '\0');
    alias[8] = '\0';
    vga_strip_spaces(alias);
    if (alias[0] == '\0') {
      error(desc, VMSG(1206), desc->plu_alias);
      return false;
    }
    vga_kit_copy_text(reinterpret_cast<char *>(S::partner_lu_alias::ptr(e)), 8, alias, ' ');
    std::memset(S::partner_fq_name::ptr(e), 0, 17);
  }
  // The mode travels as the template has it.
  std::memcpy(S::mode_name::ptr(e), S::mode_name::ptr(desc->session_def), 8);
  return true;
}

// The next verb: the delete of the old session of a rename, else the define.
NB_USHORT step(VGA_SS52D_DESC *desc) {
  // Called for the first verb and again from the answer to a rename's delete. That answer clears
  // rename, so the second call falls through to the define. If the user has gone, the kit is told
  // and 1 is returned, so the callback does not take it as fatal.
  VGA_USER *user = owner(desc);
  if (user == nullptr) {
    vga_kit_refused(&desc->def);
    return 1;
  }
  const NB_ULONG corr = vga_kit_corr(&desc->def);
  if (desc->rename) {
    // The old session is found by its saved name, and the delete is answered through the same
    // callback as the define. If it is no longer there, nothing needs deleting and the define goes
    // out at once.
    if (VGA_USER_SESSION *old = session_named(user, desc->old_name)) {
      return vga_kit_queued(&desc->def, vga_issue_del_user(user, old, corr, 0, vga_define_5250_session_cb));
    }
    desc->rename = 0;  // gone already
  }
  vga_dialog_sensitive(&desc->def.common, desc->def.apply_button, 0);
  if (desc->def.chain) desc->def.chain->sensitive = 0;
  unsigned char *block = vga_new_verb(NAP_DEFINE_EMULATOR_USER, VGA_SESSION_DEFINE_SIZE);
  // With no block there is no verb to send, and the kit is given 0 in place of a send result.
  if (block == nullptr) return vga_kit_queued(&desc->def, 0);
  vga_build_user_session_define(block, user->vcb, desc->want);
  return vga_kit_queued(&desc->def, vga_send_verb(block, gvga_system->config_file_target, corr,
                                                  vga_define_5250_session_cb));
}

void show_in_window(VGA_USER_SESSION *session) {
  // Does nothing when the users window is closed or the define gave no session.
  if (session == nullptr || vga_user_window() == nullptr) return;
  VGA_VIEWER_ROOT *root = &gvga_system->user_viewer_root;
  // The user's line is opened before the session under it is selected and scrolled to, since a
  // session below a collapsed user has no visible line.
  if (session->parent && !session->parent->viewer.expanded) vga_expand_viewer(root, &session->parent->viewer);
  vga_viewer_select(&session->viewer, root, 0, 0, 0, 0);
  vga_viewer_scroll_into_view(root, &session->viewer);
  vga_userw_set_button_states(nullptr);
}

void ok_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_SS52D, 0, vga_issue_def_5250_session); }
void apply_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_SS52D, 1, vga_issue_def_5250_session); }

// Unpacks an open request for this dialog. The record must be a session or none and extra must be
// its user, because the casts check neither.
NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) {
  return vga_display_5250_session_dialog(static_cast<VGA_USER_SESSION *>(request.record), request.copy,
                                         static_cast<VGA_USER *>(request.extra));
}

// The local LU chosen from the pick list: the default, or an alias.
void local_lu_chosen(Widget, XtPointer client_data, XtPointer call_data) {
  // The pick list carries the dialog's handle and not its address. If the dialog has closed before
  // a choice is made, the lookup gives none and the choice is dropped.
  VGA_SS52D_DESC *desc = vga_handle_dialog<VGA_SS52D_DESC>(static_cast<NB_ULONG>(reinterpret_cast<std::uintptr_t>(client_data)), VGA_UID_SS52D);
  auto *cb = static_cast<XmSelectionBoxCallbackStruct *>(call_data);
  if (desc == nullptr || cb == nullptr || cb->value == nullptr) return;
  char *text = nullptr;
  if (!XmStringGetLtoR(cb->value, XmFONTLIST_DEFAULT_TAG, &text) || text == nullptr) return;
  // The default has one wording in the list (1211) and another in the field (1204). The field must
  // get the 1204 text, since that is the one check_fields knows as the default.
  if (std::strcmp(text, vga_msg(VMSG(1211))) == 0) {
    set_text(desc->local_lu, vga_msg(VMSG(1204)));
  } else {
    char alias[9];
    // The alias is read back from the first 8 characters of the list line, so message 1205 must
    // begin with the alias padded to 8. The node name behind it is dropped here.
    vga_kit_copy_text(alias, 8, text, '\0');
    alias[8] = '\0';
    vga_strip_spaces(alias);
    set_text(desc->local_lu, alias);
  }
  XtFree(text);
}

void add_line(Widget list, const char *text) {
  XmString s = XmStringCreateLocalized(const_cast<char *>(text));
  // Position 0 appends to the end. The list keeps its own copy of the string, so it can be freed
  // straight after.
  XmListAddItemUnselected(list, s, 0);
  XmStringFree(s);
}
}  // namespace

void vga_ss52d_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }
void vga_ss52d_apply(Widget w, XtPointer client_data, XtPointer call_data) { apply_cb(w, client_data, call_data); }

void vga_ss52d_toggle_plu_cb(Widget w, XtPointer, XtPointer) {
  VGA_SS52D_DESC *desc = vga_widget_dialog<VGA_SS52D_DESC>(w, VGA_UID_SS52D);
  if (desc == nullptr) return;
  // A press on the button already chosen would turn it off and leave neither on. It is turned back
  // on, which keeps true the assertion in check_fields that one of the pair is set.
  if (!XmToggleButtonGetState(w)) {
    XmToggleButtonSetState(w, True, False);
    return;
  }
  show_partner_form(desc, w == desc->plu_alias_button);
}

void vga_ss52d_toggle_type(Widget w, XtPointer, XtPointer) {
  VGA_SS52D_DESC *desc = vga_widget_dialog<VGA_SS52D_DESC>(w, VGA_UID_SS52D);
  if (desc == nullptr) return;
  if (!XmToggleButtonGetState(w)) {
    XmToggleButtonSetState(w, True, False);
    return;
  }
  Widget other = w == desc->display_button ? desc->printer_button : desc->display_button;
  // The other button goes off before default_name runs, and without a callback. The new type then
  // decides the prefix, and a default name of the old type is replaced.
  XmToggleButtonSetState(other, False, False);
  default_name(desc, owner(desc));
}

void vga_ss52d_local_lu_select(Widget w, XtPointer, XtPointer) {
  VGA_SS52D_DESC *desc = vga_widget_dialog<VGA_SS52D_DESC>(w, VGA_UID_SS52D);
  if (desc == nullptr || gvga_system == nullptr) return;
  Widget list = vga_get_popup_list(w, local_lu_chosen, reinterpret_cast<XtPointer>(static_cast<std::uintptr_t>(desc->def.common.handle)), 0);
  if (list == nullptr) return;
  add_line(list, vga_msg(VMSG(1211)));
  char text[512];
  for (auto *node = static_cast<VGA_NODE *>(AVL_FIRST(gvga_system->node_tree)); node;
       node = static_cast<VGA_NODE *>(ntl_avl_next(&node->leaf))) {
    for (auto *lu = static_cast<VGA_LU62 *>(AVL_FIRST(node->lu62_alias_tree)); lu;
         lu = static_cast<VGA_LU62 *>(ntl_avl_next(&lu->alias_leaf))) {
      vga_print_msg(text, sizeof text, vga_msg(VMSG(1205)), "ca cs", 8, VGA_LU62_ENTRY::alias::ptr(lu->vcb),
                    VGA_NODE_NAME_LENGTH, node->name);
      add_line(list, text);
    }
  }
  // List positions count from 1, so this marks the line for the default local LU, which was added
  // first.
  XmListSelectPos(list, 1, False);
}


namespace {
// The partner chosen from a pick list: a fully qualified name is split at
// its first period, an alias is its first 8 characters.
void partner_fq_chosen(Widget, XtPointer client_data, XtPointer call_data) {
  VGA_SS52D_DESC *desc = vga_handle_dialog<VGA_SS52D_DESC>(static_cast<NB_ULONG>(reinterpret_cast<std::uintptr_t>(client_data)), VGA_UID_SS52D);
  auto *cb = static_cast<XmSelectionBoxCallbackStruct *>(call_data);
  if (desc == nullptr || cb == nullptr || cb->value == nullptr) return;
  char *text = nullptr;
  if (!XmStringGetLtoR(cb->value, XmFONTLIST_DEFAULT_TAG, &text) || text == nullptr) return;
  char copy[32];
  vga_kit_copy_text(copy, sizeof copy - 1, text, '\0');
  copy[sizeof copy - 1] = '\0';
  vga_strip_spaces(copy);
  char *dot = std::strchr(copy, '.');
  // "NETA.LU1" becomes NETA in the network field and LU1 in the name field. A line without a
  // period changes neither field.
  if (dot != nullptr) {
    *dot = '\0';
    set_text(desc->plu_net, copy);
    set_text(desc->plu_name, dot + 1);
  }
  XtFree(text);
}

// Every partner LU known by its fully qualified name, node by node: those of
// the remote systems, then those known to the node's network.
template <class VISIT>
void each_partner(VISIT visit) {
  for (auto *node = static_cast<VGA_NODE *>(AVL_FIRST(gvga_system->node_tree)); node;
       node = static_cast<VGA_NODE *>(ntl_avl_next(&node->leaf))) {
    // Visits the partner LUs of one remote system. A partner that is known at two nodes is visited
    // once for each, so a list built from this can show it twice.
    auto systems = [&](VGA_REM_SYS *sys) {
      for (auto *plu = static_cast<VGA_REM_PLU *>(AVL_FIRST(sys->remote_plu_tree)); plu;
           plu = static_cast<VGA_REM_PLU *>(ntl_avl_next(&plu->leaf))) {
        visit(node, plu);
      }
    };
    for (auto *sys = static_cast<VGA_REM_SYS *>(AVL_FIRST(node->rem_sys_tree)); sys;
         sys = static_cast<VGA_REM_SYS *>(ntl_avl_next(&sys->leaf))) {
      // The system standing for the node's network is passed over here and visited after the loop,
      // which puts its partners last and keeps them from being visited twice.
      if (sys != node->network_fake_rem_sys) systems(sys);
    }
    if (node->network_fake_rem_sys) systems(node->network_fake_rem_sys);
  }
}
}  // namespace

void vga_ss52d_plu_fq_select(Widget w, XtPointer, XtPointer) {
  VGA_SS52D_DESC *desc = vga_widget_dialog<VGA_SS52D_DESC>(w, VGA_UID_SS52D);
  if (desc == nullptr || gvga_system == nullptr) return;
  Widget list = nullptr;
  char text[128];
  each_partner([&](VGA_NODE *, VGA_REM_PLU *plu) {
    if (plu->dir_type == 4096) return;  // a wildcard names no one partner
    // The list is made only when the first usable partner turns up. With none, no empty list
    // appears and the user gets message 1208 instead.
    if (list == nullptr) list = vga_get_popup_list(w, partner_fq_chosen, reinterpret_cast<XtPointer>(static_cast<std::uintptr_t>(desc->def.common.handle)), 0);
    if (list == nullptr) return;
    vga_print_msg(text, sizeof text, vga_msg(VMSG(1210)), "es", 17, plu->name);
    add_line(list, text);
  });
  if (list == nullptr) {
    vga_display_info_dialog(&desc->def.common, VMSG(1208), "ss52d", nullptr, 0, "");
    return;
  }
  XmListSelectPos(list, 1, False);
}


namespace {
void partner_alias_chosen(Widget, XtPointer client_data, XtPointer call_data) {
  VGA_SS52D_DESC *desc = vga_handle_dialog<VGA_SS52D_DESC>(static_cast<NB_ULONG>(reinterpret_cast<std::uintptr_t>(client_data)), VGA_UID_SS52D);
  auto *cb = static_cast<XmSelectionBoxCallbackStruct *>(call_data);
  if (desc == nullptr || cb == nullptr || cb->value == nullptr) return;
  char *text = nullptr;
  if (!XmStringGetLtoR(cb->value, XmFONTLIST_DEFAULT_TAG, &text) || text == nullptr) return;
  char alias[9];
  // As with the local LU, the line must begin with the alias padded to 8, so message 1209 has to
  // keep it first.
  vga_kit_copy_text(alias, 8, text, '\0');
  alias[8] = '\0';
  vga_strip_spaces(alias);
  set_text(desc->plu_alias, alias);
  XtFree(text);
}

// The alias of a partner LU definition as the store keeps it.
const unsigned char *plu_alias(const VGA_REM_PLU *plu) {
  // The store keeps only the definition part of the entry, so the alias's offset in the whole
  // entry is reduced by the offset where that part begins.
  constexpr std::size_t kAlias =
      VGA_PARTNER_LU_DEF_ENTRY::def_plu_alias::off - VGA_PARTNER_LU_DEF_ENTRY::definition::off;
  static_assert(kAlias + 8 <= VGA_PLU_DEFN::size, "the alias lies in the stored definition");
  return plu->defn + kAlias;
}
}  // namespace

void vga_ss52d_plu_alias_select(Widget w, XtPointer, XtPointer) {
  VGA_SS52D_DESC *desc = vga_widget_dialog<VGA_SS52D_DESC>(w, VGA_UID_SS52D);
  if (desc == nullptr || gvga_system == nullptr) return;
  Widget list = nullptr;
  char text[512];
  each_partner([&](VGA_NODE *node, VGA_REM_PLU *plu) {
    if (!plu->plu_defn) return;  // known from the directory only: no alias
    if (list == nullptr) {
      list = vga_get_popup_list(w, partner_alias_chosen, reinterpret_cast<XtPointer>(static_cast<std::uintptr_t>(desc->def.common.handle)), 0);
    }
    if (list == nullptr) return;
    vga_print_msg(text, sizeof text, vga_msg(VMSG(1209)), "ca cs", 8, plu_alias(plu), VGA_NODE_NAME_LENGTH,
                  node->name);
    add_line(list, text);
  });
  if (list == nullptr) {
    vga_display_info_dialog(&desc->def.common, VMSG(1207), "ss52d", nullptr, 0, "");
    return;
  }
  XmListSelectPos(list, 1, False);
}

namespace {
const VGA_CALLBACK_ROW gvga_ss52d_callbacks[] = {
    VGA_CB(vga_ss52d_toggle_plu_cb), VGA_CB(vga_ss52d_ok), VGA_CB(vga_ss52d_apply),
    VGA_CB(vga_ss52d_local_lu_select), VGA_CB(vga_ss52d_toggle_type), VGA_CB(vga_ss52d_plu_fq_select),
    VGA_CB(vga_ss52d_plu_alias_select),
};
}  // namespace

// ---------------------------------------------------------------- blocks
void vga_build_user_session_define(unsigned char *block, const unsigned char *user_entry,
                                   const unsigned char *session_entry) {
  // The block must have VGA_SESSION_DEFINE_SIZE bytes. The user's name and definition are copied
  // from its stored entry, and the one session entry is what the dialog adds or changes.
  vga_vcb(block)->opcode = NAP_DEFINE_EMULATOR_USER;
  // The user's name is at 4 to 35 of its entry, its definition at 44 to 131.
  V::user_name::set(block, U::user_name::ptr(user_entry));
  V::def_data::set(block, U::def_data::ptr(user_entry));
  V::num_sessions::set(block, 1);
  std::memcpy(block + V::session_offset, session_entry, V::session_len);
}

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_5250_session_dialog(VGA_USER_SESSION *session, NB_USHORT copy, VGA_USER *parent_user) {
  if (gvga_system == nullptr || parent_user == nullptr) return 0;
  V0_ASSERT(session == nullptr || session->parent == parent_user);
  const bool modify = session != nullptr && !copy;
  // A session being changed has its own slot, so several sessions can be open for change at once.
  // Adding and copying share one slot for the whole system.
  VGA_DIALOG_DESC **slot = modify ? &session->gui_data.dialog : &gvga_system->gui_data.session_5250_dialog;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_SS52D, users_window(), modify ? session : nullptr, copy, slot, 0, &found);
  if (def == nullptr) return 0;
  // A dialog that is already open returns before the filling below, which would overwrite what the
  // user has typed.
  if (found) return 1;
  VGA_SS52D_DESC *desc = ss52d(def);
  def->apply_button = desc->apply_button;
  desc->rename = 0;
  if (session != nullptr) {
    std::memcpy(desc->session_def, session->vcb, S::size);
  } else {
    std::memset(desc->session_def, 0, S::size);
    S::emulator_type::set(desc->session_def, NAP_5250_SESSION);
    unsigned char mode[8];
    // The mode name is padded to 8 with a blank before the conversion, so the padding is converted
    // along with the letters.
    std::memcpy(mode, "QPCSUPP ", 8);
    nba_local_to_ebcdic(mode, 8);
    S::mode_name::set(desc->session_def, mode);
  }
  show_fields(desc);
  if (modify) {
    const NB_USHORT title = VMSG(1212);
    vga_kit_title(&def->common, title, "cs", 32, U::user_name::ptr(parent_user->vcb));
    char name[9];
    field_text(S::session_name::ptr(session->vcb), 8, name);
    set_text(desc->session_name, name);
  } else {
    const NB_USHORT title = VMSG(1203);
    vga_kit_title(&def->common, title, "cs", 32, U::user_name::ptr(parent_user->vcb));
    set_text(desc->session_name, "");
    XtManageChild(desc->apply_button);
  }
  desc->parent_user_handle = parent_user->corr;
  // Must follow show_fields, which sets the type buttons, and the clearing of the name field,
  // since default_name leaves a name already in the field alone.
  if (!modify) default_name(desc, parent_user);
  vga_kit_show(def, vga_ss52d_ok, desc->session_name);
  // A change has no Apply; an add or copy shows it whatever the Apply resource says.
  if (modify) {
    XtUnmanageChild(desc->apply_button);
  } else {
    XtManageChild(desc->apply_button);
  }
  if (U::change_style::get(parent_user->vcb) == 0 && U::style_file::ptr(parent_user->vcb)[0] == 0) {
    vga_display_info_dialog(&def->common, VMSG(1202), "userd", nullptr, 0, "");
  }
  return 1;
}

NB_USHORT vga_get_widgets_5250_session(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_SS52D);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  for (const char *name : {"*ss52dLocalLUButton", "*ss52dSelectPartnerFQButton", "*ss52dSelectPartnerAliasButton"}) {
    // These buttons have no member in the descriptor, so they are looked up by name and given the
    // dialog as their user data. A button that is not found is passed over.
    if (Widget w = vga_find_widget(dialog, name)) XtVaSetValues(w, XmNuserData, dialog, nullptr);
  }
  return 1;
}

NB_USHORT vga_ss52d_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_SS52D_DESC *desc = vga_dialog_cast<VGA_SS52D_DESC>(dialog, VGA_UID_SS52D);
  if (desc == nullptr) return 1;
  // Returning 0 keeps the dialog open, and the slots are cleared only once it may close. Both
  // kinds are handled, because the dialog may be held by a session or by the shared slot for
  // adding.
  if (!vga_kit_may_close(&desc->def, forced)) return 0;
  if (VGA_USER_SESSION *s = shown_session(desc)) vga_kit_clear_slot(&s->gui_data.dialog, dialog);
  if (gvga_system) vga_kit_clear_slot(&gvga_system->gui_data.session_5250_dialog, dialog);
  return 1;
}

NB_USHORT vga_issue_def_5250_session(VGA_DEF_DESC *def, NB_USHORT) {
  VGA_SS52D_DESC *desc = ss52d(def);
  if (desc == nullptr || gvga_system == nullptr) return 1;
  // Without a chain this is a fresh press: the fields are checked and a chain is started. With
  // one, the checked entry stands and only the next verb is sent. A refused check returns 1 with
  // the dialog left open for correction.
  if (def->chain == nullptr) {
    VGA_USER *user = owner(desc);
    if (user == nullptr) {
      vga_display_error_dialog(users_window(), VMSG(1198), "ss52d", nullptr, 0, "");
      vga_close_children(&def->common, 1, 1);
      return 1;
    }
    if (!check_fields(desc, user)) return 1;
    if (vga_kit_start(def, 0) == 0) return 0;
  }
  return step(desc);
}

void vga_define_5250_session_cb(VGA_WORK *work) {
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;
  if (!a.ok) {
    vga_kit_chain_failed(a, work);
    return;
  }
  VGA_SS52D_DESC *desc = a.desc ? ss52d(a.desc) : nullptr;
  // Both verbs of a rename are answered here, and the opcode tells them apart. The old session is
  // taken out of the store before step() sends the define under the new name.
  if (vga_vcb(work->vcb)->opcode == NAP_DELETE_EMULATOR_USER) {
    vga_process_del_user(work, nullptr);
    vga_kit_deleted_old(a);
    if (desc == nullptr) {
      vga_kit_end(a.chain);
      return;
    }
    desc->rename = 0;
    desc->def.common.parent_item = nullptr;  // the dialog now adds the session under its new name
    if (!step(desc)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  VGA_USER_SESSION *session = nullptr;
  vga_process_def_user_session(work, &session);
  if (desc != nullptr) {
    // After Apply the dialog stays in use. When adding, the name field is emptied first so that
    // default_name offers the next free name, and the other fields stay for a similar session.
    // Otherwise the dialog is tied to the stored session and takes it as the new template, so the
    // next check compares with what is now defined.
    if (desc->def.apply_flag && session != nullptr) {
      if (desc->def.new_flag) {
        set_text(desc->session_name, "");
        default_name(desc, owner(desc));
        focus(desc->session_name);
      } else {
        desc->def.common.parent_item = session;
        session->gui_data.dialog = &desc->def.common;
        std::memcpy(desc->session_def, session->vcb, S::size);
      }
    }
    show_in_window(session);
  }
  vga_kit_step_done(a);
}

// Registers the dialog's procedures and callbacks, and the handler that lets other windows open it
// by request.
void vga_install_5250_session_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_SS52D_DESC>(VGA_UID_SS52D, vga_get_widgets_5250_session,
                                                        vga_ss52d_close_proc, gvga_ss52d_callbacks));
  vga_set_open_proc(VGA_NODEW_OPEN_5250_SESSION, open_request);
}
