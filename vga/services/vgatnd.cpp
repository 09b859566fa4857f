// The TN3270 access dialog (vgatnd.h), on the definition dialog kit.
#include "vga/services/vgatnd.h"

#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <arpa/inet.h>

#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbds.h"
#include "nof/vgavcbql.h"
#include "nof/vgavcbqs.h"
#include "platform/base/nba.h"
#include "vappn/ntlcomn.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/services/vgatnw.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vgapopup.h"

namespace {
// Copies a terminated text into a zeroed field of size bytes, at most size - 1 of them.
void copy_terminated(unsigned char *out, std::size_t size, const char *text) {
  // The count stops at the text's NUL or at size - 1, so the field's last byte is left alone and
  // the zeros already there end the text. With size 32, a text of 40 characters gives 31 bytes and
  // byte 31 stays zero.
  std::memcpy(out, text, strnlen(text, size - 1));
}

using V = VGA_DEF_TN_ACCESS_LAYOUT;
using C = VGA_TN_CLIENT_ENTRY;
using S = VGA_TN_SESSION_ENTRY;
// Both spans are copied by the header's lengths but written by the layouts' offsets. A difference
// would cut or shift the carried bytes, so it has to stop the build.
static_assert(V::def_data::width == VGA_TND_SETTINGS_LEN && V::session_len == VGA_TND_SESSION_LEN,
              "the private copies are what the define block carries");
// The entry follows the fixed part directly: 392 bytes and then 212. send_define allocates this
// sum and vga_tnd_build_define sets the entry count to 1, so a second entry would need a larger
// block.
static_assert(V::size + V::session_len == 604, "one session entry");

// The still-ask bit of the question about a non-specific LU without names.
constexpr NB_USHORT kAskNoNames = 0x0001;
// One menu button for each security level, 0 to 6. The level is the index into
// VGA_TND_DESC::security.
constexpr int kLevels = 7;
// Within the client settings the define block carries: the address format.
using AddressFormat = VU16<320>;
// Byte 320 lies inside the settings span, 272 to 391. The format therefore has to be written after
// the settings are copied in, or the stored client's format would replace it.
static_assert(AddressFormat::off == C::address_format::off, "the settings sit at the same offsets in both");
// The limits byte that reports TN3270 SSL support.
constexpr std::size_t kLimitsSsl = 9;

// The state of one open dialog. The two private copies are the base of every define, so stored
// bytes without a widget survive a change. OK or Apply fills want, send_define lays it over the
// copies, and vga_define_tn_access_cb handles the answer, sending the delete of old_corr when the
// entry moved.
struct VGA_TND_DESC {
  VGA_DEF_DESC def;
  NB_USHORT default_record;                      // of the client shown
  unsigned char client_settings[VGA_TND_SETTINGS_LEN];
  unsigned char session[VGA_TND_SESSION_LEN];    // the private copy of the entry
  VGA_TND_VALUES want;                           // what the last OK or Apply checked
  NBA_HANDLE old_corr;                           // the entry being moved, while its delete is due
  Widget default_button, address_button, address, address_label, port_number, lu_name, printer_lu_name;
  Widget specific_lu_button, ssl_button, cli_auth_button, security_label, security_menu;
  Widget security[kLevels];
  Widget support_button, description, apply_button, lu_button, printer_lu_button;
};

// The order of the security rows carries meaning: show_fields indexes the array by the stored
// level and chosen_level returns the index. "Security128" is bound to index 4, so choosing it
// sends level 4.
const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_TND_DESC, default_button, "ClientDefaultButton"),
    VGA_BIND(VGA_TND_DESC, address_button, "ClientAddressButton"),
    VGA_BIND(VGA_TND_DESC, address, "ClientAddress"),
    VGA_BIND(VGA_TND_DESC, address_label, "ClientAddressLabel"),
    VGA_BIND(VGA_TND_DESC, port_number, "Port"),
    VGA_BIND(VGA_TND_DESC, lu_name, "LU"),
    VGA_BIND(VGA_TND_DESC, printer_lu_name, "PrinterLU"),
    VGA_BIND(VGA_TND_DESC, specific_lu_button, "SpecificLUButton"),
    VGA_BIND(VGA_TND_DESC, ssl_button, "SSLButton"),
    VGA_BIND(VGA_TND_DESC, cli_auth_button, "CliAuthButton"),
    VGA_BIND(VGA_TND_DESC, security_label, "SecurityLabel"),
    VGA_BIND(VGA_TND_DESC, security_menu, "SecurityMenu"),
    VGA_BIND(VGA_TND_DESC, security[0], "SecurityNone"),
    VGA_BIND(VGA_TND_DESC, security[1], "SecurityAuthOnly"),
    VGA_BIND(VGA_TND_DESC, security[2], "Security40"),
    VGA_BIND(VGA_TND_DESC, security[3], "Security56"),
    VGA_BIND(VGA_TND_DESC, security[4], "Security128"),
    VGA_BIND(VGA_TND_DESC, security[5], "Security168"),
    VGA_BIND(VGA_TND_DESC, security[6], "Security256"),
    VGA_BIND(VGA_TND_DESC, support_button, "TN3270SupportButton"),
    VGA_BIND(VGA_TND_DESC, description, "Desc"),
    VGA_BIND(VGA_TND_DESC, apply_button, "ApplyButton"),
    VGA_BIND(VGA_TND_DESC, lu_button, "LUButton"),
    VGA_BIND(VGA_TND_DESC, printer_lu_button, "PrinterLUButton"),
};

VGA_TND_DESC *tnd(VGA_DEF_DESC *def) { return vga_def_cast<VGA_TND_DESC>(def, VGA_UID_TND); }

// Null for a new definition or a copy, since vga_display_tn_dialog hands the kit an entry only for
// a modification. After a successful define of a modification, the callback points it at the entry
// just defined.
VGA_TN_SESS *shown_entry(VGA_TND_DESC *desc) { return static_cast<VGA_TN_SESS *>(desc->def.common.parent_item); }

// The node is looked up by its correlator instead of through a kept pointer, so the result can be
// null once the node has gone.
VGA_NODE *node_of(VGA_TND_DESC *desc) { return vga_kit_record<VGA_NODE>(desc->def.node_corr); }

// Motif declares the text as non-const but copies it into the widget, so callers may pass a local
// buffer.
void set_text(Widget w, const char *text) { XmTextFieldSetString(w, const_cast<char *>(text)); }

void focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}

// For messages without inserts. Those that name an address or the node call
// vga_display_error_dialog themselves and then set the focus. The focus moves last, to the field
// that needs correcting.
void error(VGA_TND_DESC *desc, NB_USHORT message, Widget field) {
  vga_display_error_dialog(&desc->def.common, message, "tnd", nullptr, 0, "");
  focus(field);
}

// An unmapped widget is invisible but stays managed and keeps its place, so the layout does not
// jump when a row comes and goes.
void map(Widget w, bool on) {
  if (w) XtSetMappedWhenManaged(w, on ? True : False);
}

bool ssl_available(VGA_NODE *node) { return node != nullptr && node->limits[kLimitsSsl] == 1; }

// The client address of a stored client as text: up to its NUL.
void client_address(const VGA_TN_CLIENT *client, char out[256]) {
  // The copy takes 255 bytes whatever the text's length, and the byte after them is set to NUL, so
  // the result is terminated even when the stored field is full.
  std::memcpy(out, C::address::ptr(client->vcb), 255);
  out[255] = '\0';
}

// An EBCDIC name as local text without its trailing blanks.
void name_text(const unsigned char *ebcdic, char out[9]) {
  // The conversion works in place, so it runs on a copy and the stored name stays EBCDIC.
  unsigned char copy[8];
  std::memcpy(copy, ebcdic, 8);
  // Eight zero bytes mean that no name was ever set, as in the cleared session of a new
  // definition. They give an empty text and skip the conversion.
  bool zero = true;
  for (unsigned char c : copy) zero = zero && c == 0;
  if (zero) {
    out[0] = '\0';
    return;
  }
  nba_ebcdic_to_local(copy, 8);
  std::memcpy(out, copy, 8);
  out[8] = '\0';
  // The strip has to follow the conversion, because an EBCDIC blank is 0x40 and not a local blank.
  // D3 E4 F0 F1 40 40 40 40 becomes "LU01" with four blanks, then "LU01".
  vga_strip_spaces(out);
}

// The client of the node with this default flag and address (the client
// tree's comparison: "<DEFAULT>" is the default record), or none.
VGA_TN_CLIENT *find_client(VGA_NODE *node, NB_USHORT default_record, const char *address) {
  // The search key is a whole client record, zeroed, with only the compared fields filled in. For
  // the default record the address stays zero.
  unsigned char key[C::size] = {};
  C::default_record::set(key, default_record);
  if (!default_record) copy_terminated(C::address::ptr(key), 256, address);
  return static_cast<VGA_TN_CLIENT *>(ntl_avl_find(&node->tn_client_tree, key));
}

// The node's redirection with this client and port, or none.
bool redirect_clash(VGA_NODE *node, NB_USHORT default_record, const char *address, NB_USHORT port) {
  // Walks the whole tree, since the search is by values taken from each redirection and not by a
  // tree key. Port and default flag are compared first, and the address counts only when both
  // sides name a client. A default redirection on port 2023 thus clashes with the default record
  // on 2023, but not with an address on 2023.
  for (VGA_TN_REDIRECT *r = static_cast<VGA_TN_REDIRECT *>(AVL_FIRST(node->tn_redirect_tree)); r;
       r = static_cast<VGA_TN_REDIRECT *>(ntl_avl_next(&r->leaf))) {
    NB_USHORT r_default = 0, r_port = 0;
    char r_address[256];
    vga_tnw_redirect_key(r, &r_default, r_address, &r_port);
    if (r_port != port || r_default != default_record) continue;
    if (default_record || std::strcmp(r_address, address) == 0) return true;
  }
  return false;
}

// The LU pool of the domain of that name, or none.
VGA_SYS_POOL *domain_pool(const unsigned char *name) {
  // Without the system record there are no pools, and check_lu goes on to the LU lookup.
  return gvga_system ? static_cast<VGA_SYS_POOL *>(ntl_avl_find(&gvga_system->pool_tree, name)) : nullptr;
}

// The LU 0 to 3 of that name on this node, or none.
VGA_LU03 *node_lu(VGA_NODE *node, const unsigned char *name) {
  if (gvga_system == nullptr) return nullptr;
  // The key pairs the LU name with the node's name, so an LU of the same name on another node is
  // not a match. It only borrows both pointers for the search.
  VGA_LU_KEY key{name, node->name};
  return static_cast<VGA_LU03 *>(ntl_avl_find(&gvga_system->lu_tree, &key));
}

// Checks an LU or pool name of this node.  0 passes (model set when one
// was found), else the message to show.
NB_USHORT check_lu(VGA_NODE *node, const unsigned char *name, NB_USHORT pool_message, NB_USHORT lu_message,
                   NB_UCHAR *model, NB_USHORT *model_known) {
  // Pools are tried before LUs, so a pool hides an LU of the same name. A pool that has no LU on
  // this node is refused with pool_message; there is no second try as an LU name.
  if (VGA_SYS_POOL *pool = domain_pool(name)) {
    VGA_POOL *mine = static_cast<VGA_POOL *>(ntl_avl_find(&pool->node_pool_tree, node->name));
    VGA_LU03 *first = mine ? static_cast<VGA_LU03 *>(AVL_FIRST(mine->lu_tree)) : nullptr;
    if (first == nullptr) return pool_message;
    // The first LU of this node's share of the pool gives the model for the whole pool. Both
    // outputs are optional, and the printer check passes null for them.
    if (model) *model = VGA_LU03_ENTRY::lu_model::get(first->vcb);
    if (model_known) *model_known = 1;
    return 0;
  }
  VGA_LU03 *lu = node_lu(node, name);
  if (lu == nullptr) return lu_message;
  if (model) *model = VGA_LU03_ENTRY::lu_model::get(lu->vcb);
  if (model_known) *model_known = 1;
  return 0;
}

// Reads an LU name field into 8 EBCDIC bytes, blank padded; false when empty.
bool read_name(Widget field, unsigned char out[8]) {
  char text[9];
  // At most 8 characters are taken and out is filled in every case: an empty field gives eight
  // EBCDIC blanks, the form in which the define carries no name. Padding comes before the
  // conversion so that the blanks are converted too.
  vga_kit_get_text(field, text, 8, '\0');
  text[8] = '\0';
  vga_strip_spaces(text);
  vga_kit_copy_text(reinterpret_cast<char *>(out), 8, text, ' ');
  nba_local_to_ebcdic(out, 8);
  return text[0] != '\0';
}

// The security level the option menu shows.
NB_UCHAR chosen_level(VGA_TND_DESC *desc) {
  Widget current = nullptr;
  // XmNmenuHistory names the button chosen last. Its position in the array is the level, and a
  // button that is not in the array counts as level 0.
  XtVaGetValues(desc->security_menu, XmNmenuHistory, &current, nullptr);
  for (int i = 0; i < kLevels; ++i)
    if (desc->security[i] == current) return static_cast<NB_UCHAR>(i);
  return 0;
}

// The SSL button itself is not touched here, as it is what brings these rows back.
void show_ssl_rows(VGA_TND_DESC *desc, bool on) {
  map(desc->cli_auth_button, on);
  map(desc->security_label, on);
  map(desc->security_menu, on);
}

void show_address_row(VGA_TND_DESC *desc, bool on) {
  map(desc->address, on);
  map(desc->address_label, on);
}

// Reads and checks the fields into desc->want; a refusal shows its box,
// returns the focus to the field and gives false.  A question asked sets
// *asked.
bool check_fields(VGA_TND_DESC *desc, VGA_NODE *node, NB_USHORT flags, bool *asked) {
  // The values are gathered in a zeroed local and reach desc->want only when every check has
  // passed, so a refusal leaves the earlier values whole. The zeros also give the default record
  // its empty address and model_known its 0.
  VGA_TND_VALUES v{};
  if (XmToggleButtonGetState(desc->default_button)) {
    v.default_record = 1;
    v.address_format = 0;
  } else {
    vga_kit_get_text(desc->address, v.address, 255, '\0');
    v.address[255] = '\0';
    if (v.address[0] == '\0') {
      error(desc, VMSG(1255), desc->address);
      return false;
    }
    v.address_format = vga_tnd_address_format(v.address);
  }
  NB_ULONG port = 0;
  if (!vga_check_field(&desc->def.common, desc->port_number, 0, 65535, VMSG(1256), "tnd", VMSG(1251), "tnd", &port))
    return false;
  // The range check above makes this narrowing exact.
  v.port = static_cast<NB_USHORT>(port);
  VGA_TN_SESS *shown = shown_entry(desc);
  if (VGA_TN_CLIENT *client = find_client(node, v.default_record, v.address)) {
    VGA_TN_SESS *same = static_cast<VGA_TN_SESS *>(ntl_avl_find(&client->sess_tree, &v.port));
    // One client may hold a port only once. The entry being modified is let through, or an OK that
    // leaves its key alone would be refused. A modification of port 23 that keeps 23 finds itself
    // and passes; a copy on the same client with port 23 has no shown entry, finds the original
    // and is refused.
    if (same != nullptr && same != shown) {
      if (v.default_record) {
        error(desc, VMSG(1254), desc->port_number);
      } else {
        vga_display_error_dialog(&desc->def.common, VMSG(1253), "tnd", nullptr, 0, "s", v.address);
        focus(desc->port_number);
      }
      return false;
    }
  }
  // Redirections are kept in a tree of their own, so the search through the client's sessions
  // above does not cover them.
  if (redirect_clash(node, v.default_record, v.address, v.port)) {
    error(desc, VMSG(1263), desc->port_number);
    return false;
  }
  // The stored model is the starting value and stays when no LU name is given. check_lu replaces
  // it when it finds the LU or pool.
  v.lu_model = S::lu_model::get(desc->session);
  const bool have_lu = read_name(desc->lu_name, v.lu_name);
  if (have_lu) {
    NB_USHORT m = check_lu(node, v.lu_name, VMSG(1259), VMSG(1250), &v.lu_model, &v.model_known);
    if (m != 0) {
      // The pool message takes the node's name as an insert, passed with its length, so it cannot
      // go through error().
      if (m == VMSG(1259)) {
        vga_display_error_dialog(&desc->def.common, m, "tnd", nullptr, 0, "cs", VGA_NODE_NAME_LENGTH, node->name);
        focus(desc->lu_name);
      } else {
        error(desc, m, desc->lu_name);
      }
      return false;
    }
    // An unnamed LU skips this branch, and a stored 255 can then remain in v. vga_tnd_build_define
    // makes the same replacement for that case.
    if (v.lu_model == 255) v.lu_model = 2;
  }
  const bool have_printer = read_name(desc->printer_lu_name, v.printer_lu);
  if (have_printer) {
    // The printer LU passes no model outputs, so the define keeps the model found for the LU
    // above.
    NB_USHORT m = check_lu(node, v.printer_lu, VMSG(1260), VMSG(1252), nullptr, nullptr);
    if (m != 0) {
      if (m == VMSG(1260)) {
        vga_display_error_dialog(&desc->def.common, m, "tnd", nullptr, 0, "cs", VGA_NODE_NAME_LENGTH, node->name);
        focus(desc->printer_lu_name);
      } else {
        error(desc, m, desc->printer_lu_name);
      }
      return false;
    }
  }
  v.tn3270_support = XmToggleButtonGetState(desc->support_button) ? 1 : 0;
  v.specific_lu = XmToggleButtonGetState(desc->specific_lu_button) ? 1 : 0;
  // The question comes up only when nothing ties the client to an LU: the specific LU button is
  // off and both names are empty. When vga_kit_ask gives false, this pass ends with nothing sent.
  // Any later run of vga_issue_def_tn_access reads and checks the fields from the start, as v is
  // not kept.
  if (!v.specific_lu && !have_lu && !have_printer) {
    if (!vga_kit_ask(&desc->def, flags, kAskNoNames, vga_issue_def_tn_access, nullptr, VMSG(1262), "tnd", 0, "")) {
      *asked = true;
      return false;
    }
  }
  // The two buttons fold into one value, and with SSL off the level is forced to 0 whatever the
  // menu shows. SSL with client authentication and "Security168" gives ssl 2 and level 5.
  if (XmToggleButtonGetState(desc->ssl_button)) {
    v.ssl = XmToggleButtonGetState(desc->cli_auth_button) ? 2 : 1;
    v.security_level = chosen_level(desc);
  } else {
    v.ssl = 0;
    v.security_level = 0;
  }
  vga_kit_get_text(desc->description, v.description, 31, '\0');
  v.description[31] = '\0';
  desc->want = v;
  return true;
}

// The define of the checked values, from the private copies.
NB_USHORT send_define(VGA_TND_DESC *desc, VGA_NODE *node) {
  // Runs after vga_kit_start. A failed allocation and the result of the send both go through
  // vga_kit_queued, so the kit learns of either and its return value is passed up.
  unsigned char *block = vga_new_verb(NAP_DEFINE_TN3270_ACCESS, V::size + V::session_len);
  if (block == nullptr) return vga_kit_queued(&desc->def, 0);
  vga_tnd_build_define(block, desc->client_settings, desc->session, desc->want);
  return vga_kit_queued(&desc->def,
                        vga_send_verb(block, node->nof_target, vga_kit_corr(&desc->def), vga_define_tn_access_cb));
}

// The key of a stored entry differs from the checked values (a move).
bool key_changed(const VGA_TN_SESS *sess, const VGA_TND_VALUES &v) {
  // Port, default flag and, between two client addresses, the text make up the key. A change from
  // the default record to an address on the same port is therefore a move, while a new description
  // or LU name is not. The address comparison is exact, so a different letter case also counts as
  // a change.
  if (S::port::get(sess->vcb) != v.port) return true;
  const VGA_TN_CLIENT *client = sess->parent;
  // The stored flag is reduced to 0 or 1 before it is compared with the checked value, which is
  // one of the two.
  const NB_USHORT stored_default = C::default_record::get(client->vcb) ? 1 : 0;
  if (stored_default != v.default_record) return true;
  if (v.default_record) return false;
  char address[256];
  client_address(client, address);
  return std::strcmp(address, v.address) != 0;
}

void show_fields(VGA_TND_DESC *desc, VGA_NODE *node, bool modify, const VGA_TN_SESS *sess) {
  set_text(desc->address, "");
  if (desc->default_record) {
    // The last argument asks for the toggle's callback. client_addr_cb then settles the other
    // button and shows or hides the address row, so this function does not map that row itself.
    XmToggleButtonSetState(desc->default_button, True, True);
  } else {
    XmToggleButtonSetState(desc->address_button, True, True);
    // Only a modification shows the address. A copy of an address entry opens with the address
    // button set and the field empty, and check_fields refuses it until an address is typed.
    if (modify && sess != nullptr) {
      char address[256];
      client_address(sess->parent, address);
      set_text(desc->address, address);
    }
  }
  char text[40];
  // A new definition shows an empty port; the cleared copy would otherwise appear as "0".
  if (sess != nullptr) {
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(S::port::get(desc->session)));
    set_text(desc->port_number, text);
  } else {
    set_text(desc->port_number, "");
  }
  char name[9];
  name_text(S::lu_name::ptr(desc->session), name);
  set_text(desc->lu_name, name);
  name_text(S::printer_lu_name::ptr(desc->session), name);
  set_text(desc->printer_lu_name, name);
  // From here on the toggles are set without their callbacks. The SSL rows are therefore mapped
  // explicitly below.
  XmToggleButtonSetState(desc->support_button, S::tn3270_support::get(desc->session) ? True : False, False);
  XmToggleButtonSetState(desc->specific_lu_button, S::specific_lu::get(desc->session) ? True : False, False);
  const NB_UCHAR ssl = S::ssl::get(desc->session);
  XmToggleButtonSetState(desc->ssl_button, ssl ? True : False, False);
  XmToggleButtonSetState(desc->cli_auth_button, ssl == 2 ? True : False, False);
  show_ssl_rows(desc, ssl != 0);
  NB_UCHAR level = S::security_level::get(desc->session);
  // The level is used as an array index, so a stored value of 7 or more is shown as level 0.
  if (level >= kLevels) level = 0;
  XtVaSetValues(desc->security_menu, XmNmenuHistory, desc->security[level], nullptr);
  const bool managed = gvga_corvel || gvga_sarnet;
  Widget ssl_widgets[] = {desc->ssl_button, desc->cli_auth_button, desc->security_label, desc->security_menu};
  for (Widget w : ssl_widgets) {
    // Three conditions meet on these widgets: the two globals decide whether they take part in the
    // layout at all, the node's limits whether they can be used, and the SSL value set above
    // whether the rows are visible.
    if (managed) {
      XtManageChild(w);
    } else {
      XtUnmanageChild(w);
    }
  }
  const Boolean sensitive = ssl_available(node) ? True : False;
  XtSetSensitive(desc->ssl_button, sensitive);
  XtSetSensitive(desc->cli_auth_button, sensitive);
  XtSetSensitive(desc->security_menu, sensitive);
  // One byte more than the stored field, so the text is terminated even when all 32 bytes are in
  // use.
  char description[33];
  std::memcpy(description, S::description::ptr(desc->session), 32);
  description[32] = '\0';
  set_text(desc->description, description);
}

// The dialog after a define: emptied for the client's next port after Apply
// on a new definition; the entry selected in the TN server window.
void finish(VGA_TND_DESC *desc, VGA_TN_SESS *entry) {
  // Only the port is emptied. The client, the LU names and the other fields stay, so the next
  // Apply needs no more than a new port.
  if (desc->def.apply_flag && desc->def.new_flag) {
    set_text(desc->port_number, "");
    focus(desc->port_number);
  }
  if (entry != nullptr) vga_tnw_sess_select(entry, 0, 0);
}

void client_addr_cb(Widget w, XtPointer, XtPointer) {
  VGA_TND_DESC *desc = vga_widget_dialog<VGA_TND_DESC>(w, VGA_UID_TND);
  if (desc == nullptr) return;
  Widget group[] = {desc->default_button, desc->address_button};
  // The two buttons act as one choice. Their state is read only after this call, which may have
  // changed it.
  vga_kit_one_of(w, group, 2);
  show_address_row(desc, XmToggleButtonGetState(desc->address_button) != 0);
}

void select_ssl_cb(Widget w, XtPointer, XtPointer) {
  VGA_TND_DESC *desc = vga_widget_dialog<VGA_TND_DESC>(w, VGA_UID_TND);
  if (desc == nullptr) return;
  V0_ASSERT(w == desc->ssl_button);
  show_ssl_rows(desc, XmToggleButtonGetState(desc->ssl_button) != 0);
}

// A chosen line of the host LU list: its first 8 characters into the field.
void lu_chosen(VGA_TND_DESC *desc, Widget field, XtPointer call_data) {
  auto *cbs = static_cast<XmSelectionBoxCallbackStruct *>(call_data);
  // The answer comes from a separate list, so it is dropped when this dialog is no longer
  // displayed or when no line was chosen.
  if (desc == nullptr || !desc->def.common.displayed || cbs == nullptr || cbs->value == nullptr) return;
  char *text = nullptr;
  if (!XmStringGetLtoR(cbs->value, const_cast<char *>(XmFONTLIST_DEFAULT_TAG), &text) || text == nullptr) return;
  char name[9];
  // The name takes up the first 8 columns of the line, so a shorter one brings blanks along, which
  // the strip below removes. Motif allocated the text and it is freed here, once the name is
  // copied out.
  vga_kit_copy_text(name, 8, text, '\0');
  name[8] = '\0';
  XtFree(text);
  vga_strip_spaces(name);
  set_text(field, name);
}
}  // namespace

void vga_tnd_client_addr(Widget w, XtPointer client_data, XtPointer call_data) {
  client_addr_cb(w, client_data, call_data);
}
void vga_tnd_select_ssl(Widget w, XtPointer client_data, XtPointer call_data) {
  select_ssl_cb(w, client_data, call_data);
}
void vga_tnd_select_lu_cb(Widget, XtPointer client_data, XtPointer call_data) {
  // The dialog is taken from client_data and not from the widget, and the cast gives null when it
  // is not a dialog of this kind.
  VGA_TND_DESC *desc = vga_dialog_cast<VGA_TND_DESC>(static_cast<VGA_DIALOG_DESC *>(client_data), VGA_UID_TND);
  if (desc) lu_chosen(desc, desc->lu_name, call_data);
}
void vga_tnd_select_printer_lu_cb(Widget, XtPointer client_data, XtPointer call_data) {
  VGA_TND_DESC *desc = vga_dialog_cast<VGA_TND_DESC>(static_cast<VGA_DIALOG_DESC *>(client_data), VGA_UID_TND);
  if (desc) lu_chosen(desc, desc->printer_lu_name, call_data);
}
void vga_tnd_select_lu(Widget w, XtPointer, XtPointer) {
  VGA_TND_DESC *desc = vga_widget_dialog<VGA_TND_DESC>(w, VGA_UID_TND);
  if (desc == nullptr) return;
  vga_popup_host_lu_list(node_of(desc), VGA_HOST_LU_DISPLAY, &desc->def.common, w, vga_tnd_select_lu_cb);
}
void vga_tnd_select_printer_lu(Widget w, XtPointer, XtPointer) {
  VGA_TND_DESC *desc = vga_widget_dialog<VGA_TND_DESC>(w, VGA_UID_TND);
  if (desc == nullptr) return;
  vga_popup_host_lu_list(node_of(desc), VGA_HOST_LU_PRINTER, &desc->def.common, w, vga_tnd_select_printer_lu_cb);
}
// The number tells OK (0) from Apply (1); both run the same checks and the same define.
void vga_tnd_ok(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_TND, 0, vga_issue_def_tn_access); }
void vga_tnd_apply(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_TND, 1, vga_issue_def_tn_access); }

namespace {
const VGA_CALLBACK_ROW gvga_tnd_callbacks[] = {VGA_CB(vga_tnd_client_addr), VGA_CB(vga_tnd_select_lu),
                                               VGA_CB(vga_tnd_select_printer_lu), VGA_CB(vga_tnd_select_ssl),
                                               VGA_CB(vga_tnd_ok), VGA_CB(vga_tnd_apply)};
}  // namespace

// ---------------------------------------------------------------- blocks
NB_USHORT vga_tnd_address_format(const char *address) {
  // A host name cannot hold a colon, so one is enough to take the text for an IPv6 address,
  // without checking the rest.
  if (std::strchr(address, ':') != nullptr) return 0;
  // inet_addr returns INADDR_NONE both for a text it cannot read and for the all-ones address, so
  // that one address is recognised by its text. "host1" fails both tests and gives 1.
  return inet_addr(address) != INADDR_NONE || std::strcmp(address, "255.255.255.255") == 0 ? 0 : 1;
}

void vga_tnd_build_define(unsigned char *block, const unsigned char *settings, const unsigned char *session,
                          const VGA_TND_VALUES &v) {
  vga_vcb(block)->opcode = NAP_DEFINE_TN3270_ACCESS;
  V::address_type::set(block, v.default_record);
  unsigned char address[256] = {};
  // For the default record the address field is sent as zeros, and the format below as 0, even if
  // v holds other values.
  if (!v.default_record) copy_terminated(address, sizeof address, v.address);
  V::address::set(block, address);
  V::def_data::set(block, settings);
  // Written after def_data, since it overwrites two bytes of the settings just copied.
  AddressFormat::set(block, v.default_record ? 0 : v.address_format);
  V::num_sessions::set(block, 1);
  unsigned char *s = block + V::session_offset;
  // The stored entry goes in first and the checked values over it, so the fields without a widget,
  // such as session_option, keep what they held.
  std::memcpy(s, session, V::session_len);
  unsigned char description[32] = {};
  copy_terminated(description, sizeof description, v.description);
  S::description::set(s, description);
  S::tn3270_support::set(s, v.tn3270_support);
  S::specific_lu::set(s, v.specific_lu);
  S::printer_lu_name::set(s, v.printer_lu);
  S::port::set(s, v.port);
  S::lu_name::set(s, v.lu_name);
  S::lu_model::set(s, v.lu_model == 255 ? 2 : v.lu_model);
  S::ssl::set(s, v.ssl);
  S::security_level::set(s, v.security_level);
}

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_tn_dialog(VGA_NODE *node, VGA_TN_SESS *sess, NB_USHORT copy) {
  if (node == nullptr) return 0;
  const bool modify = sess != nullptr && !copy;
  // Each entry has a slot of its own, so dialogs for several entries can be open together. New
  // definitions and copies share the node's one slot.
  VGA_DIALOG_DESC **slot = modify ? &sess->gui_data.dialog : &node->gui_data.tn_access_dialog;
  VGA_DIALOG_DESC *parent = node->gui_data.tn_window ? node->gui_data.tn_window : gvga_main_dialog;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_TND, parent, modify ? sess : nullptr, copy, slot, node->corr, &found);
  if (def == nullptr) return 0;
  // The dialog was open already: it is not filled again, so what the user has typed stays.
  if (found) return 1;
  VGA_TND_DESC *desc = tnd(def);
  def->apply_button = desc->apply_button;
  desc->old_corr = 0;
  // The private copies have to be complete before show_fields, which reads most of its values from
  // them. A copy takes everything from the source entry here, including the bytes that have no
  // widget.
  if (sess != nullptr) {
    desc->default_record = C::default_record::get(sess->parent->vcb) ? 1 : 0;
    std::memcpy(desc->client_settings, C::settings::ptr(sess->parent->vcb), VGA_TND_SETTINGS_LEN);
    std::memcpy(desc->session, sess->vcb, VGA_TND_SESSION_LEN);
  } else {
    // A new definition starts as the default record with TN3270 support and the specific LU button
    // on and model 2. All other bytes are zero apart from the session option.
    desc->default_record = 1;
    std::memset(desc->client_settings, 0, sizeof desc->client_settings);
    std::memset(desc->session, 0, sizeof desc->session);
    S::tn3270_support::set(desc->session, 1);
    S::specific_lu::set(desc->session, 1);
    S::lu_model::set(desc->session, 2);
    S::session_option::set(desc->session, 1);
  }
  if (modify) {
    char address[256];
    client_address(sess->parent, address);
    const NB_USHORT title = VMSG(1261);
    vga_kit_title(&def->common, title, "s cs", address, VGA_NODE_NAME_LENGTH, node->name);
  } else {
    const NB_USHORT title = VMSG(1248);
    vga_kit_title(&def->common, title, "cs", VGA_NODE_NAME_LENGTH, node->name);
  }
  show_fields(desc, node, modify, sess);
  vga_kit_show(def, vga_tnd_ok, desc->default_button);
  return 1;
}

NB_USHORT vga_get_widgets_tn_dialog(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_TN_DIALOG);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  vga_check_apply_widget(dialog->main_widget, "tnd");
  return 1;
}

NB_USHORT vga_tnd_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_TND_DESC *desc = vga_dialog_cast<VGA_TND_DESC>(dialog, VGA_UID_TND);
  if (desc == nullptr) return 1;
  if (!vga_kit_may_close(&desc->def, forced)) return 0;
  // Clears the slot the dialog was registered in, or the next opening would find a dialog that has
  // gone. After a move shown_entry gives the new entry, whose slot the callback had set. For a new
  // definition or a copy it is the node's slot, if the node still exists.
  if (VGA_TN_SESS *entry = shown_entry(desc)) {
    vga_kit_clear_slot(&entry->gui_data.dialog, dialog);
  } else if (VGA_NODE *node = node_of(desc)) {
    vga_kit_clear_slot(&node->gui_data.tn_access_dialog, dialog);
  }
  return 1;
}

NB_USHORT vga_issue_def_tn_access(VGA_DEF_DESC *def, NB_USHORT flags) {
  VGA_TND_DESC *desc = tnd(def);
  // While a chain is under way a further press counts as handled and does nothing, so the same
  // define is not sent twice.
  if (desc == nullptr || def->chain != nullptr) return 1;
  VGA_NODE *node = node_of(desc);
  if (node == nullptr) return 1;
  bool asked = false;
  if (!check_fields(desc, node, flags, &asked)) return 1;
  // A modification whose port or client changed is a move: the old entry
  // goes after the new one is defined.
  VGA_TN_SESS *shown = shown_entry(desc);
  // Set before anything is sent, because the callback reads it when the define is answered. It is
  // a correlator, as the entry may disappear in the meantime. Changing port 23 to 2023 stores the
  // entry's correlator; changing only the description stores 0, and so does a new definition.
  desc->old_corr = shown != nullptr && key_changed(shown, desc->want) ? shown->corr : 0;
  if (vga_kit_start(def, 0) == 0) return 0;
  return send_define(desc, node);
}

void vga_define_tn_access_cb(VGA_WORK *work) {
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;  // an answer of no chain of ours
  // The same callback serves the define and the delete of a move, and the opcode tells them apart.
  // desc is null when the dialog was closed before the answer came, so each use of it is guarded.
  VGA_TND_DESC *desc = a.desc ? tnd(a.desc) : nullptr;
  const VERB_CONTROL_BLOCK *head = vga_vcb(work->vcb);
  if (!a.ok) {
    if (desc != nullptr && head->opcode == NAP_DEFINE_TN3270_ACCESS && head->primary_rc == VGA_RC_PARAMETER_CHECK) {
      // These codes get a message of this dialog and return the focus to the port. The last one
      // shares its message with the redirection check in check_fields. Any other code leaves
      // message at 0 and goes to the kit's general failure handling.
      NB_USHORT message = 0;
      if (head->secondary_rc == 0x5580) message = VMSG(1257);
      if (head->secondary_rc == 0x553F) message = VMSG(1258);
      if (head->secondary_rc == 0x69FF0000) message = VMSG(1263);
      if (message != 0) {
        error(desc, message, desc->port_number);
        // The define was refused, so the old entry has to stay: its pending delete is forgotten.
        desc->old_corr = 0;
        vga_kit_refused(&desc->def);
        return;
      }
    }
    if (desc) desc->old_corr = 0;
    vga_kit_chain_failed(a, work);
    return;
  }
  if (head->opcode == NAP_DELETE_TN3270_ACCESS) {
    VGA_TN_SESS *next = nullptr;
    if (a.node) vga_process_del_tn_access(work, a.node, &next);
    vga_kit_deleted_old(a);
    // The define's answer has already pointed the dialog at the new entry, so for a modification
    // shown_entry gives the entry to select and not the one just deleted.
    if (desc != nullptr) finish(desc, shown_entry(desc));
    vga_kit_step_done(a);
    return;
  }
  V0_ASSERT(head->opcode == NAP_DEFINE_TN3270_ACCESS);
  VGA_TN_SESS *entry = nullptr;
  if (a.node) vga_process_def_tn_access(work, a.node, &entry);
  if (desc == nullptr) {
    vga_kit_end(a.chain);  // the dialog has gone: nothing more is sent
    return;
  }
  // Null when no move is due or when the old entry has vanished by now; the chain then ends
  // normally below. The correlator is cleared at once so that a later answer cannot start the
  // delete again.
  VGA_TN_SESS *old = desc->old_corr ? vga_kit_record<VGA_TN_SESS>(desc->old_corr) : nullptr;
  desc->old_corr = 0;
  if (!desc->def.new_flag && entry != nullptr) {
    // The dialog now shows the entry just defined.
    if (VGA_TN_SESS *shown = shown_entry(desc)) vga_kit_clear_slot(&shown->gui_data.dialog, &desc->def.common);
    desc->def.common.parent_item = entry;
    entry->gui_data.dialog = &desc->def.common;
    std::memcpy(desc->session, entry->vcb, VGA_TND_SESSION_LEN);
    std::memcpy(desc->client_settings, C::settings::ptr(entry->parent->vcb), VGA_TND_SETTINGS_LEN);
  }
  // If the define landed on the same record there is nothing to delete, and a delete would remove
  // the entry just made. Otherwise the chain stays open: this path returns without
  // vga_kit_step_done, and the delete's answer comes back to this callback. For a move from port
  // 23 to 2023, 2023 is stored first and 23 goes after.
  if (old != nullptr && old != entry) {
    // The move's second step: the old entry (the whole old client when it
    // was that client's only entry).
    if (!vga_kit_queued(&desc->def, vga_issue_del_tn_access(old, vga_kit_corr(&desc->def), 0,
                                                            vga_define_tn_access_cb)))
      VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  finish(desc, entry);
  vga_kit_step_done(a);
}

void vga_install_tn_dialog() {
  vga_install_dialog_row(
      vga_dialog_row<VGA_TND_DESC>(VGA_UID_TND, vga_get_widgets_tn_dialog, vga_tnd_close_proc, gvga_tnd_callbacks));
}
