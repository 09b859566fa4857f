// The CPI-C side information dialog (vgacpicd.h), on the definition dialog kit.
#include "vga/services/vgacpicd.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstring>
#include <string>

#include "nof/vganap.h"
#include "nof/vgavcbds.h"
#include "nof/vgavcbqd.h"
#include "platform/base/nba.h"
#include "vappn/ntlcomn.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/services/vgacpicw.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"

namespace {
using V = VGA_DEF_CPIC_LAYOUT;
using E = VGA_CPIC_ENTRY;
// The private copy holds exactly this range of the verb, so the whole definition moves between
// entry, dialog and verb as one block of 200 bytes.
static_assert(V::def_data::off == VGA_CPICD_DEF_OFFSET && V::def_data::width == VGA_CPICD_DEF_LEN, "28 to 227");
// The verb's fields (offsets of NAP_DEFINE_CPIC_SIDE_INFO: entry offset + 16).
constexpr std::size_t kEntryToVerb = V::def_data::off - E::def_data::off;
using VDescription = VBytes<E::description::off + kEntryToVerb, 32>;
using VPartner = VBytes<E::partner_lu::off + kEntryToVerb, 17>;
using VTpType = VU32<E::tp_name_type::off + kEntryToVerb>;
using VTpName = VBytes<E::tp_name::off + kEntryToVerb, 64>;
using VMode = VBytes<E::mode_name::off + kEntryToVerb, 8>;
using VSecurity = VU32<E::conversation_security::off + kEntryToVerb>;
using VUserId = VBytes<E::user_id::off + kEntryToVerb, 10>;
using VPassword = VBytes<E::password::off + kEntryToVerb, 10>;
using VLocalLu = VBytes<E::local_lu_alias::off + kEntryToVerb, 8>;
// Pins each verb offset that is derived from the entry's layout. The description, for example, is
// at 12 in an entry and at 12 + 16 = 28 in the verb, so a change in either layout stops the build
// instead of shifting fields.
static_assert(VDescription::off == 28 && VPartner::off == 76 && VTpType::off == 96 && VTpName::off == 100 &&
                  VMode::off == 164 && VSecurity::off == 172 && VUserId::off == 176 && VPassword::off == 186 &&
                  VLocalLu::off == 196,
              "the define's fields");
// A field of the private copy (verb offset - 28).
constexpr std::size_t at(std::size_t verb_off) { return verb_off - V::def_data::off; }

// One open dialog. show_fields paints the widgets from cpic_def, check_fields builds a complete
// verb in want from the widgets and cpic_def, and step sends a copy of want. After an Apply,
// defined reloads cpic_def from the entry.
struct VGA_CPICD_DESC {
  VGA_DEF_DESC def;  // its password_ready is the password field's own armed flag
  // Indexed through at(): the password, at 186 in the verb, is at 158 here.
  unsigned char cpic_def[VGA_CPICD_DEF_LEN];  // the private copy (holds the password: wiped on close)
  // Has to last until the define has been sent: a rename first waits for the answer to a delete.
  unsigned char want[V::size];                // what the last OK or Apply checked (wiped after use)
  Widget apply_button, name, lu_alias_rc, local_lu_alias, lu_alias_button, cp_lu_button;
  Widget appl_tp, appl_tp_name, serv_tp, serv_tp_name;
  Widget plu_alias, plu_alias_name, fqplu, fqplu_name_row_column, fqplu_net_name, fqplu_name;
  Widget mode_name, sec_none, sec_same, sec_prog, sec_prog_strong, user_id, password, description;
};

// Two names differ from how the code uses them: "TPUseHex" and "TPHex" belong to the service TP,
// whose name is read and shown as plain text of up to 8 characters.
const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_CPICD_DESC, apply_button, "ApplyButton"),
    VGA_BIND(VGA_CPICD_DESC, name, "Name"),
    VGA_BIND(VGA_CPICD_DESC, lu_alias_rc, "LocalLUAliasRowColumn"),
    VGA_BIND(VGA_CPICD_DESC, local_lu_alias, "LocalLUAlias"),
    VGA_BIND(VGA_CPICD_DESC, lu_alias_button, "LocalLUAliasButton"),
    VGA_BIND(VGA_CPICD_DESC, cp_lu_button, "CPLUButton"),
    VGA_BIND(VGA_CPICD_DESC, appl_tp, "TPUseASCII"),
    VGA_BIND(VGA_CPICD_DESC, appl_tp_name, "TPASCII"),
    VGA_BIND(VGA_CPICD_DESC, serv_tp, "TPUseHex"),
    VGA_BIND(VGA_CPICD_DESC, serv_tp_name, "TPHex"),
    VGA_BIND(VGA_CPICD_DESC, plu_alias, "PLUUseAlias"),
    VGA_BIND(VGA_CPICD_DESC, plu_alias_name, "PLUAlias"),
    VGA_BIND(VGA_CPICD_DESC, fqplu, "PLUUseFull"),
    VGA_BIND(VGA_CPICD_DESC, fqplu_name_row_column, "PLUNameRowColumn"),
    VGA_BIND(VGA_CPICD_DESC, fqplu_net_name, "PLUNetName"),
    VGA_BIND(VGA_CPICD_DESC, fqplu_name, "PLUName"),
    VGA_BIND(VGA_CPICD_DESC, mode_name, "Mode"),
    VGA_BIND(VGA_CPICD_DESC, sec_none, "SecurityNone"),
    VGA_BIND(VGA_CPICD_DESC, sec_same, "SecuritySame"),
    VGA_BIND(VGA_CPICD_DESC, sec_prog, "SecurityProgram"),
    VGA_BIND(VGA_CPICD_DESC, sec_prog_strong, "SecurityProgramStrong"),
    VGA_BIND(VGA_CPICD_DESC, user_id, "UserID"),
    VGA_BIND(VGA_CPICD_DESC, password, "Password"),
    VGA_BIND(VGA_CPICD_DESC, description, "Desc"),
};

// Null when there is no such dialog to hand; the callers that can meet this test for it.
VGA_CPICD_DESC *cpicd(VGA_DEF_DESC *def) { return vga_def_cast<VGA_CPICD_DESC>(def, VGA_UID_CPICD); }
VGA_CPICD_DESC *cpicd_of(Widget w) { return vga_widget_dialog<VGA_CPICD_DESC>(w, VGA_UID_CPICD); }
// Null while the dialog adds: for a new or copied entry, and after a rename has deleted the old
// one.
VGA_CPIC *shown_entry(VGA_CPICD_DESC *d) { return static_cast<VGA_CPIC *>(d->def.common.parent_item); }

void set_text(Widget w, const char *text) { XmTextFieldSetString(w, const_cast<char *>(text)); }
void focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}
// Leaves the user in the field to correct. Being void, it is used as "return error(...), false" in
// the checks.
void error(VGA_CPICD_DESC *d, NB_USHORT message, Widget field) {
  vga_display_error_dialog(&d->def.common, message, "cpicd", nullptr, 0, "");
  focus(field);
}
// Unmapping leaves the widget managed, so its space in the layout is kept and the dialog does not
// jump when a choice changes.
void show(Widget w, bool on) {
  if (w) XtSetMappedWhenManaged(w, on ? True : False);
}
// A missing button counts as not set.
bool state(Widget w) { return w != nullptr && XmToggleButtonGetState(w); }
// The last False keeps Motif from calling the value-changed callbacks, so the show_ functions can
// set buttons from within such a callback without starting another.
void set_state(Widget w, bool on) { XmToggleButtonSetState(w, on ? True : False, False); }

// Local text of a blank-padded (or zero-padded) field, without trailing blanks.
void text_of(char *out, const unsigned char *p, std::size_t n) {
  // The caller's buffer needs n + 1 bytes. Zeros become blanks before the strip, so "AB" followed
  // by six zeros and "AB" followed by six blanks both give "AB".
  std::memcpy(out, p, n);
  out[n] = '\0';
  for (std::size_t i = 0; i < n; ++i) out[i] = out[i] == '\0' ? ' ' : out[i];
  vga_strip_spaces(out);
}
// A field's text padded with blanks into n bytes; false when it is empty.
bool padded(Widget w, unsigned char *to, std::size_t n) {
  // Room for the longest field, the 64 bytes of a TP name, and its terminator.
  char text[65];
  vga_kit_get_text(w, text, n, '\0');
  text[n] = '\0';
  vga_kit_copy_text(reinterpret_cast<char *>(to), n, text, ' ');
  // The target is filled with blanks even when the result is false; the fields that are not
  // required depend on this and ignore the result.
  return text[0] != '\0';
}

// Tells whether a password is stored: a field of blanks, of zeros or of a mix of both counts as
// none.
bool all_blank_or_zero(const unsigned char *p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] != ' ' && p[i] != 0) return false;
  }
  return true;
}

// Sets both buttons of the pair as well as the field, so it serves a click and the first filling
// alike. show_tp and show_partner work in the same way.
void show_local_lu(VGA_CPICD_DESC *d, bool alias) {
  set_state(d->lu_alias_button, alias);
  set_state(d->cp_lu_button, !alias);
  show(d->lu_alias_rc, alias);
}
void show_tp(VGA_CPICD_DESC *d, bool service) {
  set_state(d->appl_tp, !service);
  set_state(d->serv_tp, service);
  show(d->appl_tp_name, !service);
  show(d->serv_tp_name, service);
}
void show_partner(VGA_CPICD_DESC *d, bool full) {
  set_state(d->plu_alias, !full);
  set_state(d->fqplu, full);
  show(d->plu_alias_name, !full);
  show(d->fqplu_name_row_column, full);
}
// Goes by the buttons, so they must be set first. None hides the user ID and the password, Same
// hides only the password, and both Program choices show the two. The labels are not bound in
// kWidgets and are looked up by name each time.
void show_security(VGA_CPICD_DESC *d) {
  const bool none = state(d->sec_none), same = state(d->sec_same);
  show(d->user_id, !none);
  show(d->password, !none && !same);
  show(XtNameToWidget(d->def.common.main_widget, "*cpicdUserIDLabel"), !none);
  show(XtNameToWidget(d->def.common.main_widget, "*cpicdPasswordLabel"), !none && !same);
}
// A type without a button of its own is shown as Program: 2 belongs there, but a 3 would land
// there too and be written back as 2 by check_fields.
void set_security(VGA_CPICD_DESC *d, NB_ULONG type) {
  set_state(d->sec_none, type == 0);
  set_state(d->sec_same, type == 1);
  set_state(d->sec_prog_strong, type == 5);
  set_state(d->sec_prog, type != 0 && type != 1 && type != 5);
  show_security(d);
}

// The password field: a placeholder while a stored password is kept, else empty.
void show_password(VGA_CPICD_DESC *d) {
  // The flag is down while the placeholder is put in, so that this text is not taken for a typed
  // password.
  d->def.password_ready = 0;
  const bool stored = !all_blank_or_zero(d->cpic_def + at(VPassword::off), VPassword::width);
  set_text(d->password, stored ? vga_msg(VMSG(174)) : "");
  d->def.password_ready = 1;  // from now on what is typed is the password
  // With the whole placeholder selected, the first character typed replaces it instead of being
  // added to it.
  if (stored) XmTextFieldSetSelection(d->password, 0, XmTextFieldGetLastPosition(d->password), CurrentTime);
}

void show_fields(VGA_CPICD_DESC *d) {
  const unsigned char *c = d->cpic_def;
  char text[65];
  const unsigned char *lu = c + at(VLocalLu::off);
  // A first byte of zero or blank means that no alias is stored, which the dialog shows as the
  // CP's LU.
  if (lu[0] == 0 || lu[0] == ' ') {
    show_local_lu(d, false);
    set_text(d->local_lu_alias, "");
  } else {
    show_local_lu(d, true);
    text_of(text, lu, 8);
    set_text(d->local_lu_alias, text);
  }
  NB_ULONG tp_type = 0;
  // The copy is a plain byte array, so the number is copied out rather than read through a cast
  // pointer.
  std::memcpy(&tp_type, c + at(VTpType::off), 4);
  if (tp_type == 1) {
    show_tp(d, true);
    // A service TP's name takes only the first 8 bytes of the 64-byte field.
    text_of(text, c + at(VTpName::off), 8);
    set_text(d->serv_tp_name, text);
    set_text(d->appl_tp_name, "");
  } else {
    show_tp(d, false);
    text_of(text, c + at(VTpName::off), 64);
    set_text(d->appl_tp_name, text);
    set_text(d->serv_tp_name, "");
  }
  text_of(text, c + at(VPartner::off), 17);
  // The dot decides the form: "NETA.LU1" fills the two name fields with NETA and LU1, while
  // "PARTNER" or an empty field is shown as an alias.
  if (const char *dot = std::strchr(text, '.')) {
    show_partner(d, true);
    std::string net(text, static_cast<std::size_t>(dot - text));
    set_text(d->fqplu_net_name, net.c_str());
    set_text(d->fqplu_name, dot + 1);
    set_text(d->plu_alias_name, "");
  } else {
    show_partner(d, false);
    set_text(d->plu_alias_name, text);
    set_text(d->fqplu_net_name, "");
    set_text(d->fqplu_name, "");
  }
  text_of(text, c + at(VMode::off), 8);
  set_text(d->mode_name, text);
  NB_ULONG security = 0;
  std::memcpy(&security, c + at(VSecurity::off), 4);
  // Has to come after nothing else here, but before the dialog is shown, as it also decides which
  // of the user ID and password fields are visible.
  set_security(d, security);
  text_of(text, c + at(VUserId::off), 10);
  set_text(d->user_id, text);
  show_password(d);
  // Not passed through text_of: the description is zero-terminated text, and its blanks are kept.
  std::memcpy(text, c + at(VDescription::off), 31);
  text[31] = '\0';
  set_text(d->description, text);
}

// The key is the full 8 bytes padded with blanks, as padded makes it; a shorter string would be
// read past its end.
VGA_CPIC *entry_named(const unsigned char *name) {
  return static_cast<VGA_CPIC *>(ntl_avl_find(&gvga_system->cpic_tree, name));
}

// The checks in their order; the checked block goes to want.
bool check_fields(VGA_CPICD_DESC *d) {
  unsigned char *w = d->want;
  vga_kit_wipe(w, sizeof d->want);
  vga_vcb(w)->opcode = NAP_DEFINE_CPIC_SIDE_INFO;
  // Starting from the stored definition carries over the bytes that no widget shows, such as 60 to
  // 75 between the description and the partner LU.
  V::def_data::set(w, d->cpic_def);
  // 2. The name.
  unsigned char name[8];
  if (!padded(d->name, name, 8)) return error(d, VMSG(193), d->name), false;
  VGA_CPIC *other = entry_named(name);
  // An entry may keep its own name. While the dialog adds, shown_entry is null and every name
  // already in the tree is refused.
  if (other != nullptr && other != shown_entry(d)) return error(d, VMSG(189), d->name), false;
  V::sym_dest_name::set(w, name);
  // 3. The local LU.
  if (state(d->lu_alias_button)) {
    // The alias is required once its button is chosen; blanks here would mean the CP's LU.
    if (!padded(d->local_lu_alias, w + VLocalLu::off, 8)) return error(d, VMSG(192), d->local_lu_alias), false;
  } else if (d->cpic_def[at(VLocalLu::off)] != ' ') {
    // Both zeros and blanks stand for the CP's LU. A field stored with a leading blank is left as
    // it came, and anything else, such as a former alias, is zeroed.
    std::memset(w + VLocalLu::off, 0, 8);
  }
  // 4. The TP (not required).
  std::memcpy(w + VTpName::off, d->cpic_def + at(VTpName::off), 64);
  if (state(d->appl_tp)) {
    VTpType::set(w, 0);
    padded(d->appl_tp_name, w + VTpName::off, 64);
  } else {
    VTpType::set(w, 1);
    padded(d->serv_tp_name, w + VTpName::off, 8);
  }
  // An empty name has been padded to blanks by now; the verb gets 64 zeros for it instead.
  if (w[VTpName::off] == ' ') std::memset(w + VTpName::off, 0, 64);
  // 5. The partner LU.
  if (state(d->plu_alias)) {
    // The alias takes 8 of the 17 bytes and the rest stay blank. It is not required: an empty one
    // leaves the field all blanks.
    unsigned char alias[8];
    padded(d->plu_alias_name, alias, 8);
    std::memset(w + VPartner::off, ' ', 17);
    std::memcpy(w + VPartner::off, alias, 8);
  } else {
    char net[9], pname[9];
    vga_kit_get_text(d->fqplu_net_name, net, 8, '\0');
    net[8] = '\0';
    vga_kit_get_text(d->fqplu_name, pname, 8, '\0');
    pname[8] = '\0';
    std::memset(w + VPartner::off, ' ', 17);
    // The two halves go together: with only one filled in, the focus moves to the missing one.
    // With both empty the field stays blank.
    if (net[0] == '\0' && pname[0] != '\0') return error(d, VMSG(196), d->fqplu_net_name), false;
    if (net[0] != '\0' && pname[0] == '\0') return error(d, VMSG(196), d->fqplu_name), false;
    if (net[0] != '\0') {
      const std::string full = std::string(net) + "." + pname;
      // The longest name just fits: 8 + 1 + 8 = 17 bytes. "NETA" and "LU1" give "NETA.LU1" and 9
      // blanks.
      std::memcpy(w + VPartner::off, full.data(), full.size());
    }
  }
  // 6. The mode (not required).
  padded(d->mode_name, w + VMode::off, 8);
  // 7. Security.
  std::memset(w + VUserId::off, 0, 20);
  // The 20 bytes just cleared are the user ID and the password, 176 to 195, so None sends neither
  // and Same sends no password, whatever the hidden fields still hold.
  if (state(d->sec_none)) {
    VSecurity::set(w, 0);
  } else {
    if (!padded(d->user_id, w + VUserId::off, 10)) return error(d, VMSG(198), d->user_id), false;
    if (state(d->sec_same)) {
      VSecurity::set(w, 1);
    } else {
      VSecurity::set(w, state(d->sec_prog_strong) ? 5 : 2);
      char shown[11];
      vga_kit_get_text(d->password, shown, 10, '\0');
      shown[10] = '\0';
      // Cut to 10 characters just as the field's text was, so that a longer message still compares
      // equal.
      char placeholder[11];
      vga_kit_copy_text(placeholder, 10, vga_msg(VMSG(174)), '\0');
      placeholder[10] = '\0';
      // The untouched placeholder means the password was not retyped, so the stored one is sent
      // again. Anything else, including an emptied field, is read as a new password.
      if (shown[0] != '\0' && std::strcmp(shown, placeholder) == 0) {
        std::memcpy(w + VPassword::off, d->cpic_def + at(VPassword::off), 10);
      } else {
        char typed[12];
        vga_get_password_field(d->password, typed, sizeof typed);
        typed[10] = '\0';
        // Noted before the wipe, so that the clear text is gone from the stack on the error path
        // too.
        const bool empty = typed[0] == '\0';
        vga_kit_copy_text(reinterpret_cast<char *>(w + VPassword::off), 10, typed, ' ');
        vga_kit_wipe(typed, sizeof typed);
        if (empty) return error(d, VMSG(194), d->password), false;
      }
    }
  }
  // 8. The description.
  char text[32];
  // At most 31 characters, so the last of the 32 bytes stays zero as terminator.
  vga_kit_get_text(d->description, text, 31, '\0');
  text[31] = '\0';
  std::memset(w + VDescription::off, 0, 32);
  std::memcpy(w + VDescription::off, text, std::strlen(text));
  return true;
}

// Sends the next verb of the chain; want must hold a checked block. Renaming "CPICA" to "CPICB"
// takes two passes: the first finds a different name in the old entry and issues its delete, and
// the second, run from the delete's answer with no old entry left, sends the define. An unchanged
// name or a new entry needs only the define. A result of 0 is fatal when it comes back to
// vga_define_cpic_cb.
NB_USHORT step(VGA_CPICD_DESC *d) {
  if (gvga_system == nullptr) {
    vga_kit_refused(&d->def);
    return 1;
  }
  const NB_ULONG corr = vga_kit_corr(&d->def);
  VGA_CPIC *old = shown_entry(d);
  if (old != nullptr && std::memcmp(E::sym_dest_name::ptr(old->vcb), V::sym_dest_name::ptr(d->want), 8) != 0) {
    return vga_kit_queued(&d->def, vga_issue_del_cpic(old, corr, vga_define_cpic_cb));
  }
  // Checked again because the tree may have gained this name since check_fields ran, for instance
  // while the delete was under way.
  VGA_CPIC *other = entry_named(V::sym_dest_name::ptr(d->want));
  if (other != nullptr && other != old) {
    error(d, VMSG(189), d->name);
    vga_kit_refused(&d->def);
    return 1;
  }
  // The queue gets a block of its own; want remains with the dialog until the answer comes.
  unsigned char *block = vga_new_verb(NAP_DEFINE_CPIC_SIDE_INFO, V::size);
  if (block == nullptr) return vga_kit_queued(&d->def, 0);
  std::memcpy(block, d->want, V::size);
  return vga_kit_queued(&d->def, vga_send_verb(block, gvga_system->config_file_target, corr, vga_define_cpic_cb));
}

// After a successful define. On an Apply the private copy is reloaded first, because show_password
// and the next check_fields take the stored password from it.
void defined(VGA_CPICD_DESC *d, VGA_CPIC *entry) {
  if (d->def.apply_flag && entry != nullptr) {
    std::memcpy(d->cpic_def, E::def_data::ptr(entry->vcb), VGA_CPICD_DEF_LEN);
    // A dialog that adds stays ready for another entry: only the name is emptied. The next entry
    // also takes over the password behind the placeholder unless a new one is typed.
    if (d->def.new_flag) {
      set_text(d->name, "");
      focus(d->name);
    } else {
      // Ties the dialog to the entry in both directions. This matters after a rename, when
      // parent_item was cleared and the entry is a new one.
      d->def.common.parent_item = entry;
      entry->gui_data.dialog = &d->def.common;
    }
    show_password(d);
  }
  vga_kit_wipe(d->want, sizeof d->want);
  if (entry != nullptr) vga_cpicw_select(entry);
}
}  // namespace

// ---------------------------------------------------------------- callbacks
void vga_cpicd_appl_tp(Widget w, XtPointer, XtPointer) {
  if (VGA_CPICD_DESC *d = cpicd_of(w)) show_tp(d, false);
}
void vga_cpicd_serv_tp(Widget w, XtPointer, XtPointer) {
  if (VGA_CPICD_DESC *d = cpicd_of(w)) show_tp(d, true);
}
void vga_cpicd_lu_alias(Widget w, XtPointer, XtPointer) {
  VGA_CPICD_DESC *d = cpicd_of(w);
  if (d == nullptr) return;
  // Serves both buttons of the pair, so the widget itself tells which was pressed.
  show_local_lu(d, w == d->lu_alias_button);
}
void vga_cpicd_plu_alias(Widget w, XtPointer, XtPointer) {
  if (VGA_CPICD_DESC *d = cpicd_of(w)) show_partner(d, false);
}
void vga_cpicd_plu_full(Widget w, XtPointer, XtPointer) {
  if (VGA_CPICD_DESC *d = cpicd_of(w)) show_partner(d, true);
}
void vga_cpicd_sec(Widget w, XtPointer, XtPointer) {
  VGA_CPICD_DESC *d = cpicd_of(w);
  if (d == nullptr) return;
  const Widget group[] = {d->sec_none, d->sec_same, d->sec_prog, d->sec_prog_strong};
  // Settles the group on the pressed button first, since show_security reads the buttons.
  vga_kit_one_of(w, group, 4);
  show_security(d);
}
void vga_cpicd_ok(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_CPICD, 0, vga_issue_def_cpic); }
// Differs from OK only in the flag 1, which leads defined to refresh the dialog for further use.
void vga_cpicd_apply(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_CPICD, 1, vga_issue_def_cpic); }

namespace {
const VGA_CALLBACK_ROW gvga_cpicd_callbacks[] = {
    VGA_CB(vga_cpicd_appl_tp),  VGA_CB(vga_cpicd_serv_tp), VGA_CB(vga_cpicd_lu_alias), VGA_CB(vga_cpicd_plu_alias),
    VGA_CB(vga_cpicd_plu_full), VGA_CB(vga_cpicd_sec),     VGA_CB(vga_cpicd_ok),       VGA_CB(vga_cpicd_apply),
};
}  // namespace

// Serves three cases: no entry adds, an entry alone modifies it, and an entry with copy adds a new
// one from its values. Returns 0 when no dialog could be made.
NB_USHORT vga_display_cpic_dialog(VGA_CPIC *entry, NB_USHORT copy) {
  if (gvga_system == nullptr) return 0;
  const bool modify = entry != nullptr && !copy;
  // Each entry has its own slot for a modify dialog, while new and copied entries share the one
  // slot of the system.
  VGA_DIALOG_DESC **slot = modify ? &entry->gui_data.dialog : &gvga_system->gui_data.cpic_dialog;
  VGA_DIALOG_DESC *parent = gvga_system->gui_data.cpic_window ? gvga_system->gui_data.cpic_window : gvga_main_dialog;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_CPICD, parent, modify ? entry : nullptr, copy, slot, 0, &found);
  if (def == nullptr) return 0;
  // A dialog that was already open is not filled again, so what the user has typed there stays.
  if (found) return 1;
  VGA_CPICD_DESC *d = cpicd(def);
  def->apply_button = d->apply_button;
  if (entry != nullptr) {
    // A copy takes the password along as well, shown by the placeholder.
    std::memcpy(d->cpic_def, E::def_data::ptr(entry->vcb), VGA_CPICD_DEF_LEN);
  } else {
    // Zeros give the starting choices through show_fields: the CP's LU, an application TP, a
    // partner alias, security None and an empty password.
    std::memset(d->cpic_def, 0, sizeof d->cpic_def);
  }
  if (modify) {
    const NB_USHORT title = VMSG(199);
    vga_kit_title(&def->common, title, "cs", 8, reinterpret_cast<const char *>(E::sym_dest_name::ptr(entry->vcb)));
    char name[9];
    text_of(name, E::sym_dest_name::ptr(entry->vcb), 8);
    set_text(d->name, name);
  } else {
    const NB_USHORT title = VMSG(188);
    vga_kit_title(&def->common, title, "");
    // Empty for a copy too, as the source's name is already taken.
    set_text(d->name, "");
  }
  show_fields(d);
  vga_kit_show(def, vga_cpicd_ok, d->name);
  return 1;
}

// Fails with 0 when the widgets of kWidgets cannot be bound.
NB_USHORT vga_get_widgets_cpic_dialog(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_CPICD);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  vga_check_apply_widget(dialog->main_widget, "cpicd");
  return 1;
}

NB_USHORT vga_cpicd_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_CPICD_DESC *d = vga_dialog_cast<VGA_CPICD_DESC>(dialog, VGA_UID_CPICD);
  if (d == nullptr) return 1;
  // Must come before any clearing: a refused close leaves the dialog in use with its data intact.
  if (!vga_kit_may_close(&d->def, forced)) return 0;
  // The slot to clear follows from the entry, in the same way as it was chosen on opening.
  if (VGA_CPIC *entry = shown_entry(d)) {
    vga_kit_clear_slot(&entry->gui_data.dialog, dialog);
  } else if (gvga_system != nullptr) {
    vga_kit_clear_slot(&gvga_system->gui_data.cpic_dialog, dialog);
  }
  // No copy of the password outlives the dialog: the private copy, the
  // checked block and what the password field holds.
  vga_kit_wipe(d->cpic_def, sizeof d->cpic_def);
  vga_kit_wipe(d->want, sizeof d->want);
  // The reverse of show_password: with the flag up, the empty text counts as typed and so replaces
  // the password the field has kept.
  d->def.password_ready = 1;
  set_text(d->password, "");
  return 1;
}

// Run for OK and Apply. Without a chain it checks the fields and starts one; with a chain under
// way it goes straight to the next step. A failed check returns 1, since the user has already been
// told and nothing is to be ended.
NB_USHORT vga_issue_def_cpic(VGA_DEF_DESC *def, NB_USHORT) {
  VGA_CPICD_DESC *d = cpicd(def);
  if (d == nullptr) return 1;
  if (def->chain == nullptr) {
    if (!check_fields(d)) {
      vga_kit_wipe(d->want, sizeof d->want);
      return 1;
    }
    if (vga_kit_start(def, 0) == 0) return 0;
  }
  return step(d);
}

// Answers both verbs of the chain. The dialog may have closed in the meantime, so d can be null
// while the store must still be brought up to date.
void vga_define_cpic_cb(VGA_WORK *work) {
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;
  unsigned char *b = static_cast<unsigned char *>(work->vcb);
  const NB_USHORT opcode = vga_vcb(b)->opcode;
  VGA_CPICD_DESC *d = a.desc ? cpicd(a.desc) : nullptr;
  if (!a.ok) {
    if (d != nullptr) vga_kit_wipe(d->want, sizeof d->want);
    // Only the define has a password at this offset; a delete's block must not be written to
    // there.
    if (opcode == NAP_DEFINE_CPIC_SIDE_INFO) vga_kit_wipe(b + VPassword::off, VPassword::width);
    vga_kit_chain_failed(a, work);
    return;
  }
  if (opcode == NAP_DELETE_CPIC_SIDE_INFO) {
    vga_process_del_cpic(work);
    vga_kit_deleted_old(a);
    // The checked block went with the dialog, so there is nothing left to define and the chain
    // ends after the delete.
    if (d == nullptr) {
      vga_kit_end(a.chain);
      return;
    }
    d->def.common.parent_item = nullptr;  // the old entry has gone: the dialog now adds
    if (!step(d)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  V0_ASSERT(opcode == NAP_DEFINE_CPIC_SIDE_INFO);
  VGA_CPIC *entry = nullptr;
  // Gets the block while the password is still in it; the wipe may only follow.
  vga_process_def_cpic(work, &entry);
  // The block goes back to the queue to be freed: no password left in it.
  vga_kit_wipe(b + VPassword::off, VPassword::width);
  if (d != nullptr) defined(d, entry);
  vga_kit_step_done(a);
}

void vga_install_cpic_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_CPICD_DESC>(VGA_UID_CPICD, vga_get_widgets_cpic_dialog,
                                                        vga_cpicd_close_proc, gvga_cpicd_callbacks));
}
