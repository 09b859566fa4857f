// The TN redirector dialog (vgatnrdd.h), on the definition dialog kit.
#include "vga/services/vgatnrdd.h"

#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdio>
#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbds.h"
#include "nof/vgavcbqs.h"
#include "vappn/ntlcomn.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/services/vgatnd.h"
#include "vga/services/vgatnw.h"
#include "vga/store/vgads.h"
#include "vga/store/vgadsent.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vganodecm.h"

namespace {
using V = VGA_DEF_TN_REDIRECT_LAYOUT;
using E = VGA_TN_REDIRECT_ENTRY;
using K = VGA_TN_REDIRECT_KEY;
using C = VGA_TN_CLIENT_ENTRY;
// The stored settings are copied between record, dialog and define block as one run of bytes, so
// the widths must be equal; a mismatch would overrun the dialog's array or shift the fields.
static_assert(V::host_part::width == VGA_TNRDD_SETTINGS_LEN && E::settings::width == VGA_TNRDD_SETTINGS_LEN,
              "the private settings are what the define block carries from 354");
static_assert(V::key_part::width == VGA_TNRDD_KEY_LEN && K::size == VGA_TNRDD_KEY_LEN, "the key part");

// The fields of the define block the dialog writes.  Within the key part the
// block and the entry agree 8 bytes apart (entry = block - 8), as do the
// settings (entry offset 346 = block offset 354).
constexpr std::size_t kBlockMinusEntry = 8;
static_assert(V::host_part::off == E::settings::off + kBlockMinusEntry, "");
static_assert(V::key_part::off == E::key::off + kBlockMinusEntry, "");
using DefaultRecord = VU16<12>;
using ClientFormat = VU8<14>;
using ClientAddress = VBytes<15, 256>;
using ClientPort = VU16<272>;
using Description = VBytes<354, 32>;
using ClientSsl = VU8<402>;
using HostSsl = VU8<403>;
using HostFormat = VU8<404>;
using HostAddress = VBytes<406, 256>;
using HostPort = VU16<662>;
using ClientLevel = VU8<664>;
using HostLevel = VU8<665>;
// These checks tie the block offsets written above to the entry's own layout. The default flag at
// block offset 12, for instance, must be at entry offset 4. If either layout moves, the build
// stops instead of sending misplaced fields.
static_assert(DefaultRecord::off == E::default_record::off + kBlockMinusEntry, "");
static_assert(ClientFormat::off == E::address_format::off + kBlockMinusEntry, "");
static_assert(ClientAddress::off == E::client_address::off + kBlockMinusEntry, "");
static_assert(ClientPort::off == E::client_port::off + kBlockMinusEntry && ClientPort::off == V::client_port::off, "");
static_assert(Description::off == E::description::off + kBlockMinusEntry, "");
static_assert(ClientSsl::off == E::client_ssl::off + kBlockMinusEntry, "");
static_assert(HostSsl::off == E::host_ssl::off + kBlockMinusEntry, "");
static_assert(HostFormat::off == E::host_address_format::off + kBlockMinusEntry, "");
static_assert(HostAddress::off == E::host_address::off + kBlockMinusEntry, "");
static_assert(HostPort::off == E::host_port::off + kBlockMinusEntry, "");
static_assert(ClientLevel::off == E::client_security::off + kBlockMinusEntry, "");
static_assert(HostLevel::off == E::host_security::off + kBlockMinusEntry, "");
static_assert(V::size == 872, "");
// The same fields within the private copy of the settings (entry offset less 346).
constexpr std::size_t kSettings = E::settings::off;
using SetDescription = VBytes<E::description::off - kSettings, 32>;
using SetClientSsl = VU8<E::client_ssl::off - kSettings>;
using SetHostSsl = VU8<E::host_ssl::off - kSettings>;
using SetHostAddress = VBytes<E::host_address::off - kSettings, 256>;
using SetHostPort = VU16<E::host_port::off - kSettings>;
using SetClientLevel = VU8<E::client_security::off - kSettings>;
using SetHostLevel = VU8<E::host_security::off - kSettings>;
// The host level is the furthest of these fields: block offset 665 less 354 gives 311 in the
// private copy. If it fits, the fields before it fit too; the host port, for example, is at 662 -
// 354 = 308.
static_assert(SetHostLevel::off < VGA_TNRDD_SETTINGS_LEN, "");

// The number of entries in each security menu. An entry's index is the level byte itself, so the
// order of the bindings below is part of the data format: the entry bound as ClientSecurity40 is
// level 2.
constexpr int kLevels = 7;
// The limits byte that reports TN3270 SSL support.
constexpr std::size_t kLimitsSsl = 9;
// The node's refusals of a define (primary 0x0100).
constexpr NB_ULONG kPortNotForRedirection = 0x5580;
constexpr NB_ULONG kPortInUse = 0x553F;
constexpr NB_ULONG kAccessUsesPort = 0x69FF0000;

// One open dialog. The key and settings are private copies of the stored redirection, used to fill
// the fields; the settings also form the base of an outgoing define. The values in want are fixed
// when a press passes its checks, and the later steps of the chain work from them, not from
// widgets the user may have changed since.
struct VGA_TNRDD_DESC {
  VGA_DEF_DESC def;
  unsigned char settings[VGA_TNRDD_SETTINGS_LEN];  // the stored settings, private copy
  unsigned char key[VGA_TNRDD_KEY_LEN];            // the stored key part, private copy
  VGA_TNRDD_VALUES want;                           // what the last OK or Apply checked
  Widget client_default_button, client_address_button, client_address, client_address_label, client_port;
  Widget client_ssl_button, client_auth_button, client_security_label, client_security_menu;
  Widget client_security[kLevels];
  Widget host_address_button, host_address, host_address_label, host_port;
  Widget host_ssl_button, host_security_label, host_security_menu;
  Widget host_security[kLevels];
  Widget description, apply_button;
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_TNRDD_DESC, client_default_button, "ClientDefaultButton"),
    VGA_BIND(VGA_TNRDD_DESC, client_address_button, "ClientAddressButton"),
    VGA_BIND(VGA_TNRDD_DESC, client_address, "ClientAddress"),
    VGA_BIND(VGA_TNRDD_DESC, client_address_label, "ClientAddressLabel"),
    VGA_BIND(VGA_TNRDD_DESC, client_port, "ClientPort"),
    VGA_BIND(VGA_TNRDD_DESC, client_ssl_button, "ClientSSLButton"),
    VGA_BIND(VGA_TNRDD_DESC, client_auth_button, "CliAuthButton"),
    VGA_BIND(VGA_TNRDD_DESC, client_security_label, "ClientSecurityLabel"),
    VGA_BIND(VGA_TNRDD_DESC, client_security_menu, "ClientSecurityMenu"),
    VGA_BIND(VGA_TNRDD_DESC, client_security[0], "ClientSecurityNone"),
    VGA_BIND(VGA_TNRDD_DESC, client_security[1], "ClientSecurityAuthOnly"),
    VGA_BIND(VGA_TNRDD_DESC, client_security[2], "ClientSecurity40"),
    VGA_BIND(VGA_TNRDD_DESC, client_security[3], "ClientSecurity56"),
    VGA_BIND(VGA_TNRDD_DESC, client_security[4], "ClientSecurity128"),
    VGA_BIND(VGA_TNRDD_DESC, client_security[5], "ClientSecurity168"),
    VGA_BIND(VGA_TNRDD_DESC, client_security[6], "ClientSecurity256"),
    VGA_BIND(VGA_TNRDD_DESC, host_address_button, "HostAddressButton"),
    VGA_BIND(VGA_TNRDD_DESC, host_address, "HostAddress"),
    VGA_BIND(VGA_TNRDD_DESC, host_address_label, "HostAddressLabel"),
    VGA_BIND(VGA_TNRDD_DESC, host_port, "HostPort"),
    VGA_BIND(VGA_TNRDD_DESC, host_ssl_button, "HostSSLButton"),
    VGA_BIND(VGA_TNRDD_DESC, host_security_label, "HostSecurityLabel"),
    VGA_BIND(VGA_TNRDD_DESC, host_security_menu, "HostSecurityMenu"),
    VGA_BIND(VGA_TNRDD_DESC, host_security[0], "HostSecurityNone"),
    VGA_BIND(VGA_TNRDD_DESC, host_security[1], "HostSecurityAuthOnly"),
    VGA_BIND(VGA_TNRDD_DESC, host_security[2], "HostSecurity40"),
    VGA_BIND(VGA_TNRDD_DESC, host_security[3], "HostSecurity56"),
    VGA_BIND(VGA_TNRDD_DESC, host_security[4], "HostSecurity128"),
    VGA_BIND(VGA_TNRDD_DESC, host_security[5], "HostSecurity168"),
    VGA_BIND(VGA_TNRDD_DESC, host_security[6], "HostSecurity256"),
    VGA_BIND(VGA_TNRDD_DESC, description, "Desc"),
    VGA_BIND(VGA_TNRDD_DESC, apply_button, "ApplyButton"),
};

VGA_TNRDD_DESC *tnrdd(VGA_DEF_DESC *def) { return vga_def_cast<VGA_TNRDD_DESC>(def, VGA_UID_TNRDD); }
// The redirection being modified, or null. It is null for a new redirection and for a copy, and it
// becomes null once the old key has been deleted; defined() links the dialog again after an Apply.
VGA_TN_REDIRECT *shown_entry(VGA_TNRDD_DESC *desc) {
  return static_cast<VGA_TN_REDIRECT *>(desc->def.common.parent_item);
}
// Looked up by correlator at the time of use, since answers arrive later than the press that asked
// for them; the result can be null.
VGA_NODE *node_of(VGA_TNRDD_DESC *desc) { return vga_kit_record<VGA_NODE>(desc->def.node_corr); }

void set_text(Widget w, const char *text) { XmTextFieldSetString(w, const_cast<char *>(text)); }
void focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}
void error(VGA_TNRDD_DESC *desc, NB_USHORT message, Widget field) {
  vga_display_error_dialog(&desc->def.common, message, "tnrdd", nullptr, 0, "");
  focus(field);
}
// A widget hidden this way stays managed and keeps its space, so the dialog does not change its
// layout as rows come and go.
void map(Widget w, bool on) {
  if (w) XtSetMappedWhenManaged(w, on ? True : False);
}
bool ssl_available(VGA_NODE *node) { return node != nullptr && node->limits[kLimitsSsl] == 1; }

// Copies a terminated text into a zeroed field of size bytes, at most size - 1 of them.
void copy_terminated(unsigned char *out, std::size_t size, const char *text) {
  // No terminator is written, which is why the target must be zero beforehand: a 40-character text
  // into a 32-byte field gives 31 characters, and byte 31 remains the zero it was.
  std::memcpy(out, text, strnlen(text, size - 1));
}
// A NUL-terminated text field of a kept block as text (at most width - 1 bytes).
void text_of(const unsigned char *field, std::size_t width, char *out) {
  // The search stops at width - 1, so a field without a terminator is not read past its end. The
  // output needs room for width bytes: up to width - 1 characters and the zero.
  const std::size_t n = strnlen(reinterpret_cast<const char *>(field), width - 1);
  std::memcpy(out, field, n);
  out[n] = '\0';
}

// The key part of a redirection for these checked values (the tree's key).
void key_of(const VGA_TNRDD_VALUES &v, unsigned char key[VGA_TNRDD_KEY_LEN]) {
  // The key is cleared so that the address of a default record is all zeros and a shorter address
  // has no leftover bytes behind it.
  std::memset(key, 0, VGA_TNRDD_KEY_LEN);
  K::default_record::set(key, v.default_record);
  if (!v.default_record) copy_terminated(K::address::ptr(key), 256, v.client_address);
  K::port::set(key, v.client_port);
}

// Returns the stored record with the checked client and port, or null. Callers compare the pointer
// with shown_entry() to tell whether the key still belongs to the redirection the dialog shows.
VGA_TN_REDIRECT *find_redirect(VGA_NODE *node, const VGA_TNRDD_VALUES &v) {
  unsigned char key[VGA_TNRDD_KEY_LEN];
  key_of(v, key);
  return static_cast<VGA_TN_REDIRECT *>(ntl_avl_find(&node->tn_redirect_tree, key));
}

// An access entry of the same client (the client tree's comparison) on the port.
bool access_uses(VGA_NODE *node, const VGA_TNRDD_VALUES &v) {
  // The search has two stages: the client record is found by default flag and address, then the
  // port is looked up in that client's own session tree. A client that is not found counts as no
  // conflict.
  unsigned char key[C::size] = {};
  C::default_record::set(key, v.default_record);
  if (!v.default_record) copy_terminated(C::address::ptr(key), 256, v.client_address);
  auto *client = static_cast<VGA_TN_CLIENT *>(ntl_avl_find(&node->tn_client_tree, key));
  NB_USHORT port = v.client_port;
  return client != nullptr && ntl_avl_find(&client->sess_tree, &port) != nullptr;
}

NB_UCHAR chosen_level(Widget menu, const Widget *entries) {
  Widget current = nullptr;
  // The option menu reports its chosen entry as a widget, so the level is the position of that
  // widget in the array. A choice that matches no entry gives level 0.
  XtVaGetValues(menu, XmNmenuHistory, &current, nullptr);
  for (int i = 0; i < kLevels; ++i)
    if (entries[i] == current) return static_cast<NB_UCHAR>(i);
  return 0;
}
void show_level(Widget menu, const Widget *entries, NB_UCHAR level) {
  // A stored level outside 0 to 6 shows the first entry, so the array is not read past its end. A
  // stored 9, for instance, shows entry 0, and that is the level the next define sends if SSL is
  // on.
  XtVaSetValues(menu, XmNmenuHistory, entries[level < kLevels ? level : 0], nullptr);
}

void show_client_ssl_rows(VGA_TNRDD_DESC *desc, bool on) {
  map(desc->client_auth_button, on);
  map(desc->client_security_label, on);
  map(desc->client_security_menu, on);
}
void show_host_ssl_rows(VGA_TNRDD_DESC *desc, bool on) {
  map(desc->host_security_label, on);
  map(desc->host_security_menu, on);
}
void show_client_address_row(VGA_TNRDD_DESC *desc, bool on) {
  map(desc->client_address, on);
  map(desc->client_address_label, on);
}

// Reads and checks the fields into desc->want; a refusal shows its box and
// returns the focus to the field.
bool check_fields(VGA_TNRDD_DESC *desc, VGA_NODE *node) {
  // Fields skipped below stay zero: no client address or format for the default record, and no
  // level for a side with SSL off.
  VGA_TNRDD_VALUES v{};
  if (XmToggleButtonGetState(desc->client_default_button)) {
    v.default_record = 1;
  } else {
    vga_kit_get_text(desc->client_address, v.client_address, 255, '\0');
    v.client_address[255] = '\0';
    if (v.client_address[0] == '\0') {
      error(desc, VMSG(1290), desc->client_address);
      return false;
    }
    v.client_format = static_cast<NB_UCHAR>(vga_tnd_address_format(v.client_address));
  }
  NB_ULONG port = 0;
  // The port must be read before the two searches that follow, because it is part of the key they
  // look up. The accepted range is 1 to 65535, so the narrowing to 16 bits loses nothing.
  if (!vga_check_field(&desc->def.common, desc->client_port, 1, 65535, VMSG(1292), "tnrdd", VMSG(1293), "tnrdd",
                       &port))
    return false;
  v.client_port = static_cast<NB_USHORT>(port);
  VGA_TN_REDIRECT *same = find_redirect(node, v);
  // Finding the shown redirection itself means that the key was not changed, which is fine. For a
  // new redirection or a copy shown_entry() is null, so an existing record with this key is
  // refused; a copy therefore needs another client or port.
  if (same != nullptr && same != shown_entry(desc)) {
    if (v.default_record) {
      error(desc, VMSG(1294), desc->client_port);
    } else {
      // This box takes the address as an argument for its text, which the error() helper cannot
      // pass on.
      vga_display_error_dialog(&desc->def.common, VMSG(1295), "tnrdd", nullptr, 0, "s", v.client_address);
      focus(desc->client_port);
    }
    return false;
  }
  if (access_uses(node, v)) {
    error(desc, VMSG(1296), desc->client_port);
    return false;
  }
  if (XmToggleButtonGetState(desc->client_ssl_button)) {
    // The byte has three values: 0 for no SSL, 1 for SSL and 2 for SSL with client authentication.
    // The toggles are read even when they are insensitive or unmanaged, so SSL settings that the
    // user could not reach go out as they were loaded.
    v.client_ssl = XmToggleButtonGetState(desc->client_auth_button) ? 2 : 1;
    v.client_level = chosen_level(desc->client_security_menu, desc->client_security);
  }
  vga_kit_get_text(desc->host_address, v.host_address, 255, '\0');
  v.host_address[255] = '\0';
  if (v.host_address[0] == '\0') {
    error(desc, VMSG(1297), desc->host_address);
    return false;
  }
  v.host_format = static_cast<NB_UCHAR>(vga_tnd_address_format(v.host_address));
  if (!vga_check_field(&desc->def.common, desc->host_port, 1, 65535, VMSG(1299), "tnrdd", VMSG(1300), "tnrdd",
                       &port))
    return false;
  v.host_port = static_cast<NB_USHORT>(port);
  if (XmToggleButtonGetState(desc->host_ssl_button)) {
    v.host_ssl = 1;
    v.host_level = chosen_level(desc->host_security_menu, desc->host_security);
  }
  vga_kit_get_text(desc->description, v.description, 31, '\0');
  v.description[31] = '\0';
  // Stored only when the whole form has passed, so a refusal halfway leaves the former values
  // untouched.
  desc->want = v;
  return true;
}

// The next verb of the chain: while the dialog still shows a redirection
// that the checked key does not find (the key changed), its delete; else
// the define.  The decision rests on the record the dialog is linked to, so
// a modification whose redirection another administrator deleted sends the
// define alone.
NB_USHORT step(VGA_TNRDD_DESC *desc) {
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) {
    // The chain has already been started by now, so it has to be ended through the kit and not
    // merely abandoned.
    vga_kit_refused(&desc->def);
    return 1;
  }
  const NB_ULONG corr = vga_kit_corr(&desc->def);
  VGA_TN_REDIRECT *old = shown_entry(desc);
  // Suppose the dialog shows port 2023 and the user changes it to 2024. The search for 2024 does
  // not return the old record, so the old one is deleted first; the callback then unlinks the
  // dialog and calls this again, and the define goes out. With 2023 unchanged the search returns
  // the old record and the define goes out at once.
  if (old != nullptr && find_redirect(node, desc->want) != old) {
    return vga_kit_queued(&desc->def, vga_issue_del_tn_redirect(old, corr, vga_define_tn_redirect_cb));
  }
  unsigned char *block = vga_new_verb(NAP_DEFINE_TN_REDIRECT, V::size);
  // A failed allocation is reported like a refused send, with 0 in place of a queued verb.
  if (block == nullptr) return vga_kit_queued(&desc->def, 0);
  vga_tnrdd_build_define(block, desc->settings, desc->want);
  return vga_kit_queued(&desc->def, vga_send_verb(block, node->nof_target, corr, vga_define_tn_redirect_cb));
}

// The dialog after a define: linked to the defined redirection after Apply
// on a modification, emptied client port after Apply on a new one; the
// redirection selected in the TN server window.
void defined(VGA_TNRDD_DESC *desc, VGA_TN_REDIRECT *redirect) {
  if (desc->def.apply_flag && redirect != nullptr) {
    if (!desc->def.new_flag) {
      // A redirection has one slot for its dialog. The link is made only if the slot is empty or
      // already ours; otherwise another dialog showing the same record would lose its place.
      if (redirect->gui_data.dialog == nullptr || redirect->gui_data.dialog == &desc->def.common) {
        desc->def.common.parent_item = redirect;
        redirect->gui_data.dialog = &desc->def.common;
        // Both copies are taken from the stored record again, so that a further Apply builds on
        // what the node now holds.
        std::memcpy(desc->key, E::key::ptr(redirect->vcb), VGA_TNRDD_KEY_LEN);
        std::memcpy(desc->settings, E::settings::ptr(redirect->vcb), VGA_TNRDD_SETTINGS_LEN);
      }
    } else {
      // A new redirection needs an unused key, so after Apply the port is emptied while the other
      // fields stay for the next entry.
      set_text(desc->client_port, "");
      focus(desc->client_port);
    }
  }
  if (redirect != nullptr) vga_tnw_redirect_select(redirect, 0, 0);
}

// The node's refusals of a define, and a function the node lacks, in boxes of
// their own (focus on the client port): 1 when the failure was one of them.
bool own_refusal(VGA_TNRDD_DESC *desc, const VERB_CONTROL_BLOCK *head) {
  NB_USHORT message = 0;
  const char *help_key = "tnrdd";
  // The secondary codes are examined only for a define that failed its parameter check. A failed
  // delete, or a code not listed here, leaves the message at 0 and is reported through the kit's
  // general path.
  if (head->primary_rc == VGA_RC_PARAMETER_CHECK && head->opcode == NAP_DEFINE_TN_REDIRECT) {
    if (head->secondary_rc == kPortNotForRedirection) message = VMSG(1301);
    if (head->secondary_rc == kPortInUse) message = VMSG(1302);
    if (head->secondary_rc == kAccessUsesPort) message = VMSG(1296);
  } else if (head->primary_rc == VGA_RC_CANCELLED_0610) {
    message = VMSG(1452);
    help_key = nullptr;  // a box without help
  }
  if (message == 0) return false;
  vga_display_error_dialog(&desc->def.common, message, help_key, nullptr, 0, "");
  focus(desc->client_port);
  return true;
}

void show_fields(VGA_TNRDD_DESC *desc, VGA_NODE *node, const VGA_TN_REDIRECT *redirect) {
  set_text(desc->client_address, "");
  if (K::default_record::get(desc->key)) {
    // The client buttons are set with notification, unlike the SSL toggles further down. Those are
    // set without it, so their dependent rows have to be shown or hidden explicitly.
    XmToggleButtonSetState(desc->client_default_button, True, True);
  } else {
    XmToggleButtonSetState(desc->client_address_button, True, True);
    char address[256];
    text_of(K::address::ptr(desc->key), 256, address);
    set_text(desc->client_address, address);
  }
  char text[16];
  // The ports of a new redirection are 0 in the private copies. They are shown as empty fields,
  // since 0 lies outside the accepted range of 1 to 65535. A copy passes its source record here,
  // so it shows the source's ports.
  if (redirect != nullptr) {
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(K::port::get(desc->key)));
    set_text(desc->client_port, text);
  } else {
    set_text(desc->client_port, "");
  }
  const unsigned char *s = desc->settings;
  const NB_UCHAR client_ssl = SetClientSsl::get(s);
  XmToggleButtonSetState(desc->client_ssl_button, client_ssl ? True : False, False);
  // The authentication toggle reflects the value 2 alone; a stored 1 leaves it off with SSL on.
  XmToggleButtonSetState(desc->client_auth_button, client_ssl == 2 ? True : False, False);
  show_client_ssl_rows(desc, client_ssl != 0);
  show_level(desc->client_security_menu, desc->client_security, SetClientLevel::get(s));
  XmToggleButtonSetState(desc->host_address_button, True, True);
  char address[256];
  text_of(SetHostAddress::ptr(s), 256, address);
  set_text(desc->host_address, address);
  if (redirect != nullptr) {
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(SetHostPort::get(s)));
    set_text(desc->host_port, text);
  } else {
    set_text(desc->host_port, "");
  }
  const NB_UCHAR host_ssl = SetHostSsl::get(s);
  XmToggleButtonSetState(desc->host_ssl_button, host_ssl ? True : False, False);
  show_host_ssl_rows(desc, host_ssl != 0);
  show_level(desc->host_security_menu, desc->host_security, SetHostLevel::get(s));
  // Two separate conditions apply to the SSL widgets: these flags decide whether they are managed
  // at all, and the node's limits decide whether they can be operated. Neither changes the states
  // loaded above.
  const bool managed = gvga_corvel || gvga_sarnet;
  Widget ssl_widgets[] = {desc->client_ssl_button,  desc->client_auth_button, desc->client_security_label,
                          desc->client_security_menu, desc->host_ssl_button, desc->host_security_label,
                          desc->host_security_menu};
  for (Widget w : ssl_widgets) {
    if (managed) {
      XtManageChild(w);
    } else {
      XtUnmanageChild(w);
    }
  }
  const Boolean sensitive = ssl_available(node) ? True : False;
  // The two security labels are left out, as they take no input.
  for (Widget w : {desc->client_ssl_button, desc->client_auth_button, desc->host_ssl_button,
                   desc->client_security_menu, desc->host_security_menu})
    XtSetSensitive(w, sensitive);
  char description[32];
  text_of(SetDescription::ptr(s), 32, description);
  set_text(desc->description, description);
}

// Adapts the node window's general open request to this dialog. The cast relies on the request's
// record being a redirection, which is why the procedure is installed for
// VGA_NODEW_OPEN_TN_REDIRECT.
NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) {
  return vga_display_tn_redirect_dialog(request.node, static_cast<VGA_TN_REDIRECT *>(request.record), request.copy);
}
}  // namespace

void vga_tnrdd_client_addr(Widget w, XtPointer, XtPointer) {
  VGA_TNRDD_DESC *desc = vga_widget_dialog<VGA_TNRDD_DESC>(w, VGA_UID_TNRDD);
  if (desc == nullptr) return;
  Widget group[] = {desc->client_default_button, desc->client_address_button};
  // The group is settled before the address button's state is read, so the row follows the
  // resulting choice and not merely which button was pressed.
  vga_kit_one_of(w, group, 2);
  show_client_address_row(desc, XmToggleButtonGetState(desc->client_address_button) != 0);
}
void vga_tnrdd_host_addr(Widget w, XtPointer, XtPointer) {
  VGA_TNRDD_DESC *desc = vga_widget_dialog<VGA_TNRDD_DESC>(w, VGA_UID_TNRDD);
  if (desc == nullptr) return;
  // The host side has a single choice, so its address row is mapped whatever the button's state;
  // there is no default record here as on the client side.
  Widget group[] = {desc->host_address_button};
  vga_kit_one_of(w, group, 1);
  map(desc->host_address, true);
  map(desc->host_address_label, true);
}
void vga_tnrdd_select_client_ssl(Widget w, XtPointer, XtPointer) {
  VGA_TNRDD_DESC *desc = vga_widget_dialog<VGA_TNRDD_DESC>(w, VGA_UID_TNRDD);
  if (desc == nullptr) return;
  V0_ASSERT(w == desc->client_ssl_button);
  // The authentication button and the security label and menu are meaningful only with SSL on, so
  // they appear and disappear together.
  show_client_ssl_rows(desc, XmToggleButtonGetState(desc->client_ssl_button) != 0);
}
void vga_tnrdd_select_host_ssl(Widget w, XtPointer, XtPointer) {
  VGA_TNRDD_DESC *desc = vga_widget_dialog<VGA_TNRDD_DESC>(w, VGA_UID_TNRDD);
  if (desc == nullptr) return;
  V0_ASSERT(w == desc->host_ssl_button);
  show_host_ssl_rows(desc, XmToggleButtonGetState(desc->host_ssl_button) != 0);
}
void vga_tnrdd_ok(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_TNRDD, 0, vga_issue_def_tn_redirect); }
void vga_tnrdd_apply(Widget w, XtPointer, XtPointer) {
  VGA_KIT_PRESS(w, VGA_UID_TNRDD, 1, vga_issue_def_tn_redirect);
}

namespace {
const VGA_CALLBACK_ROW gvga_tnrdd_callbacks[] = {VGA_CB(vga_tnrdd_client_addr), VGA_CB(vga_tnrdd_select_client_ssl),
                                                 VGA_CB(vga_tnrdd_select_host_ssl), VGA_CB(vga_tnrdd_host_addr),
                                                 VGA_CB(vga_tnrdd_ok), VGA_CB(vga_tnrdd_apply)};
}  // namespace

// ---------------------------------------------------------------- the block
void vga_tnrdd_build_define(unsigned char *block, const unsigned char *settings, const VGA_TNRDD_VALUES &v) {
  // The block is not cleared here: bytes that no statement below writes keep what the caller's
  // block held.
  vga_vcb(block)->opcode = NAP_DEFINE_TN_REDIRECT;
  DefaultRecord::set(block, v.default_record);
  ClientFormat::set(block, v.default_record ? 0 : v.client_format);
  unsigned char address[256] = {};
  if (!v.default_record) copy_terminated(address, sizeof address, v.client_address);
  ClientAddress::set(block, address);
  ClientPort::set(block, v.client_port);
  // The stored settings go in before the individual fields, because those lie inside this range
  // and must overwrite it. Copying them later would undo the user's changes; leaving them out
  // would lose stored bytes the dialog has no widget for.
  V::host_part::set(block, settings);
  unsigned char description[32] = {};
  copy_terminated(description, sizeof description, v.description);
  Description::set(block, description);
  ClientSsl::set(block, v.client_ssl);
  HostSsl::set(block, v.host_ssl);
  HostFormat::set(block, v.host_format);
  std::memset(address, 0, sizeof address);
  copy_terminated(address, sizeof address, v.host_address);
  HostAddress::set(block, address);
  HostPort::set(block, v.host_port);
  // A level only with its side's SSL on: 0 otherwise, whatever the menu shows.
  ClientLevel::set(block, v.client_ssl ? v.client_level : 0);
  HostLevel::set(block, v.host_ssl ? v.host_level : 0);
}

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_tn_redirect_dialog(VGA_NODE *node, VGA_TN_REDIRECT *redirect, NB_USHORT copy) {
  if (node == nullptr) return 0;
  // A modification uses the slot in the redirection's record, so each redirection can have its own
  // dialog. A new redirection and a copy share the node's slot, and a copy is not linked to its
  // source.
  const bool modify = redirect != nullptr && !copy;
  VGA_DIALOG_DESC **slot = modify ? &redirect->gui_data.dialog : &node->gui_data.tn_redirect_dialog;
  VGA_DIALOG_DESC *parent = node->gui_data.tn_window ? node->gui_data.tn_window : gvga_main_dialog;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def =
      vga_kit_open(VGA_UID_TNRDD, parent, modify ? redirect : nullptr, copy, slot, node->corr, &found);
  if (def == nullptr) return 0;
  // The dialog was already open; the fields are not loaded again, which keeps what the user has
  // entered.
  if (found) return 1;
  VGA_TNRDD_DESC *desc = tnrdd(def);
  def->apply_button = desc->apply_button;
  if (redirect != nullptr) {
    std::memcpy(desc->key, E::key::ptr(redirect->vcb), VGA_TNRDD_KEY_LEN);
    std::memcpy(desc->settings, E::settings::ptr(redirect->vcb), VGA_TNRDD_SETTINGS_LEN);
  } else {
    // A new redirection: the default record, SSL off on both sides, host
    // address format 0, host port 0.
    std::memset(desc->key, 0, sizeof desc->key);
    std::memset(desc->settings, 0, sizeof desc->settings);
    K::default_record::set(desc->key, 1);
  }
  const NB_USHORT title = VMSG(1289);
  vga_kit_title(&def->common, title, "cs", VGA_NODE_NAME_LENGTH, node->name);
  show_fields(desc, node, redirect);
  vga_kit_show(def, vga_tnrdd_ok, desc->client_default_button);
  return 1;
}

NB_USHORT vga_get_widgets_tnrdd_dialog(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_TN_REDIRECT_DIALOG);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  vga_check_apply_widget(dialog->main_widget, "tnrdd");
  return 1;
}

NB_USHORT vga_tnrdd_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_TNRDD_DESC *desc = vga_dialog_cast<VGA_TNRDD_DESC>(dialog, VGA_UID_TNRDD);
  if (desc == nullptr) return 1;
  // When an unforced close is refused, the slot must stay set, since the dialog remains open.
  if (!vga_kit_may_close(&desc->def, forced)) return 0;
  // The slot to clear depends on the present link and not on how the dialog was opened: the
  // record's while it is linked to one, else the node's.
  if (VGA_TN_REDIRECT *redirect = shown_entry(desc)) {
    vga_kit_clear_slot(&redirect->gui_data.dialog, dialog);
  } else if (VGA_NODE *node = node_of(desc)) {
    vga_kit_clear_slot(&node->gui_data.tn_redirect_dialog, dialog);
  }
  return 1;
}

NB_USHORT vga_issue_def_tn_redirect(VGA_DEF_DESC *def, NB_USHORT) {
  VGA_TNRDD_DESC *desc = tnrdd(def);
  if (desc == nullptr) return 1;
  // Without a chain this is a fresh press, and the fields are checked before a chain is started.
  // With one under way the checks are skipped and the next step works on the values already
  // accepted.
  if (def->chain == nullptr) {
    VGA_NODE *node = node_of(desc);
    if (node == nullptr) return 1;
    if (!check_fields(desc, node)) return 1;
    if (vga_kit_start(def, 0) == 0) return 0;
  }
  return step(desc);
}

void vga_define_tn_redirect_cb(VGA_WORK *work) {
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;  // an answer of no chain of ours
  // The dialog can be gone by the time the answer arrives. The record store is still brought up to
  // date below, and what concerns the dialog is left out.
  VGA_TNRDD_DESC *desc = a.desc ? tnrdd(a.desc) : nullptr;
  const VERB_CONTROL_BLOCK *head = vga_vcb(work->vcb);
  if (!a.ok) {
    // The refusals with a box of their own are tried first. The chain is then ended with
    // vga_kit_refused, so the general failure path does not report the same error again.
    if (desc != nullptr && own_refusal(desc, head)) {
      vga_kit_refused(&desc->def);
      return;
    }
    vga_kit_chain_failed(a, work);
    return;
  }
  if (head->opcode == NAP_DELETE_TN_REDIRECT) {
    // The old key is gone (the store detaches this dialog from it); the
    // define of the new key follows.
    if (a.node) vga_process_del_tn_redirect(work, a.node);
    vga_kit_deleted_old(a);
    // Without the dialog the checked values are gone too, so there is nothing to build the define
    // from and the chain ends after the delete.
    if (desc == nullptr) {
      vga_kit_end(a.chain);
      return;
    }
    // This must happen before step(): a dialog still linked would have step() work with the
    // removed record and choose a delete again. With null it goes on to the define.
    desc->def.common.parent_item = nullptr;
    if (!step(desc)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  V0_ASSERT(head->opcode == NAP_DEFINE_TN_REDIRECT);
  // Stays null if the node is no longer known; defined() allows for that and then neither links
  // nor selects anything.
  VGA_TN_REDIRECT *redirect = nullptr;
  if (a.node) vga_process_def_tn_redirect(work, a.node, &redirect);
  if (desc != nullptr) defined(desc, redirect);
  vga_kit_step_done(a);
}

void vga_install_tn_redirect_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_TNRDD_DESC>(VGA_UID_TNRDD, vga_get_widgets_tnrdd_dialog,
                                                        vga_tnrdd_close_proc, gvga_tnrdd_callbacks));
  // Registers the opener for requests from the node window, in addition to the dialog's own row.
  vga_set_open_proc(VGA_NODEW_OPEN_TN_REDIRECT, open_request);
}
