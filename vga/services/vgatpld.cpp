// The TP load information dialog (vgatpld.h), on the definition dialog kit.
#include "vga/services/vgatpld.h"

#include <Xm/List.h>
#include <Xm/SelectioB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "nof/vganap.h"
#include "nof/vgavcbds.h"
#include "nof/vgavcbqs.h"
#include "platform/base/nba.h"
#include "vappn/ntlcomn.h"
#include "vga/frame/vgafrm.h"
#include "vga/frame/vgakit.h"
#include "vga/frame/vgautil.h"
#include "vga/services/vgaltv.h"
#include "vga/services/vgatpw.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vgapopup.h"

namespace {
using V = VGA_DEF_TP_LOAD_INFO_LAYOUT;
using E = VGA_TP_LOAD_INFO_ENTRY;

// The define carries the entry's bytes 2 to 73 at 12 and 76 to 259 at 84.
constexpr std::size_t kEntryToVerb = V::def_offset - E::def_data::off;  // 8
// The asserts here and below tie the verb's layout to the entry's, because check_fields and
// keep_sent copy whole runs of bytes between the two. Were a field to move in one layout alone,
// the copies would still run but put values in the wrong fields.
static_assert(kEntryToVerb == 8, "definition bytes: verb offset = entry offset + 8");
// The name and alias move by 10 while the definition bytes move by 8, so the two runs need
// separate copies.
static_assert(V::tp_name::off == E::tp_name::off + 10 && V::lu_alias::off == E::lu_alias::off + 10,
              "name and alias: verb offset = entry offset + 10");
static_assert(V::var_length::off == E::ltv_length::off + kEntryToVerb, "ltv_length at 266");
// The verb's fields (offsets of NAP_DEFINE_TP_LOAD_INFO).
using VDescription = VBytes<E::description::off + kEntryToVerb, 32>;  // 84
using VUserId = VBytes<E::user_id::off + kEntryToVerb, 64>;           // 132
using VGroupId = VBytes<E::group_id::off + kEntryToVerb, 64>;         // 196
using VTimeout = VI32<E::timeout::off + kEntryToVerb>;                // 260
using VLoadType = VU8<E::load_type::off + kEntryToVerb>;              // 264
using VCompatible = VU8<E::compatible::off + kEntryToVerb>;           // 265
static_assert(VDescription::off == 84 && VUserId::off == 132 && VGroupId::off == 196 && VTimeout::off == 260 &&
                  VLoadType::off == 264 && VCompatible::off == 265,
              "the define's fixed part");

enum : NB_USHORT { ASK_SERVICE_NAME = 1 };
// These values index text, shown and kFieldType alike, so all three follow this order. F_ENV stays
// last before F_COUNT: show_fields loops up to F_ENV for the fields with one entry each and
// handles the environment by itself.
enum : int { F_PATH, F_ARGS, F_STDIN, F_STDOUT, F_STDERR, F_ENV, F_COUNT };
constexpr NB_UCHAR kFieldType[F_COUNT] = {VGA_LTV_TYPE_PATH,   VGA_LTV_TYPE_ARGS,   VGA_LTV_TYPE_STDIN,
                                          VGA_LTV_TYPE_STDOUT, VGA_LTV_TYPE_STDERR, VGA_LTV_TYPE_ENV};
// A limit in bytes, not characters. A longer path, argument string or standard file is cut to it,
// while a longer environment variable is refused.
constexpr std::size_t kMaxText = 255;
constexpr std::size_t kMaxEnvText = 16383;
// The 64th variable is still accepted and the 65th is refused; the number is also passed to the
// message that reports it.
constexpr std::size_t kMaxVariables = 64;

// Three sets of values live here: the private copy being edited (load_info, ltv_data), the texts
// as first shown (shown), and the checked values to send (want, want_ltv). The private copy takes
// over the checked values only after a define has succeeded for Apply, so a refused check leaves
// it as it was.
struct VGA_TPLD_DESC {
  VGA_DEF_DESC def;
  unsigned char *load_info;     // the private copy of the record (fixed part and entries), malloc'd
  std::size_t load_info_size;
  // Built from the entries behind load_info's fixed part. After an Apply this container is
  // replaced but those bytes are not, so the current entries are to be read here and not in
  // load_info.
  VGA_LTV_DATA *ltv_data;       // the entries being edited
  // A null pointer counts as a changed field in check_fields, so the text is then taken from the
  // widget.
  char *shown[F_COUNT];         // what the text fields showed when filled (malloc'd)
  // Must stay intact while an answer is awaited: after a rename's delete, step builds the define
  // from these bytes without reading the widgets again.
  unsigned char want[V::size];  // what the last OK or Apply checked: the define's fixed part
  VGA_LTV_DATA *want_ltv;       // and its entries
  // Kept apart from the toggles, which the user may have switched by the time step reports an
  // error on the name.
  NB_USHORT want_service;
  Widget appl_tp, appl_tp_name, service_tp, service_tp_name;
  Widget default_lu, specify_lu, lu_alias_form, lu_alias_button, lu_alias;
  Widget queued, queued_broadcast, compatible;
  Widget text[F_COUNT];  // tp_path, tp_args, stdin_path, stdout_path, stderr_path, environment
  Widget user_id, group_id, description, apply_button;
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_TPLD_DESC, appl_tp, "ApplTP"),
    VGA_BIND(VGA_TPLD_DESC, appl_tp_name, "ApplTPName"),
    VGA_BIND(VGA_TPLD_DESC, service_tp, "ServiceTP"),
    VGA_BIND(VGA_TPLD_DESC, service_tp_name, "ServiceTPName"),
    VGA_BIND(VGA_TPLD_DESC, default_lu, "DefaultLU"),
    VGA_BIND(VGA_TPLD_DESC, specify_lu, "SpecifyLU"),
    VGA_BIND(VGA_TPLD_DESC, lu_alias_form, "LUAliasForm"),
    VGA_BIND(VGA_TPLD_DESC, lu_alias_button, "LUAliasButton"),
    VGA_BIND(VGA_TPLD_DESC, lu_alias, "LUAlias"),
    VGA_BIND(VGA_TPLD_DESC, queued, "Queued"),
    VGA_BIND(VGA_TPLD_DESC, queued_broadcast, "QueuedBroadcast"),
    VGA_BIND(VGA_TPLD_DESC, compatible, "Compatible"),
    VGA_BIND(VGA_TPLD_DESC, text[F_PATH], "TPPath"),
    VGA_BIND(VGA_TPLD_DESC, text[F_ARGS], "TPArgs"),
    VGA_BIND(VGA_TPLD_DESC, user_id, "UserID"),
    VGA_BIND(VGA_TPLD_DESC, group_id, "GroupID"),
    VGA_BIND(VGA_TPLD_DESC, text[F_STDIN], "Stdin"),
    VGA_BIND(VGA_TPLD_DESC, text[F_STDOUT], "Stdout"),
    VGA_BIND(VGA_TPLD_DESC, text[F_STDERR], "Stderr"),
    VGA_BIND(VGA_TPLD_DESC, text[F_ENV], "Env"),
    VGA_BIND(VGA_TPLD_DESC, description, "Desc"),
    VGA_BIND(VGA_TPLD_DESC, apply_button, "ApplyButton"),
};

VGA_TPLD_DESC *tpld(VGA_DEF_DESC *def) { return vga_def_cast<VGA_TPLD_DESC>(def, VGA_UID_TPLD); }
VGA_TPLD_DESC *tpld_of(Widget w) { return vga_widget_dialog<VGA_TPLD_DESC>(w, VGA_UID_TPLD); }
// Null for a new entry or a copy, and from the moment a rename's delete has succeeded until the
// define is answered. The duplicate checks use it to tell the entry being changed from another one
// with the same key.
VGA_TP_LOAD_INFO *shown_record(VGA_TPLD_DESC *d) { return static_cast<VGA_TP_LOAD_INFO *>(d->def.common.parent_item); }
VGA_NODE *node_of(VGA_TPLD_DESC *d) { return vga_kit_record<VGA_NODE>(d->def.node_corr); }

void set_text(Widget w, const char *text) { XmTextFieldSetString(w, const_cast<char *>(text)); }
void focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}
void error(VGA_TPLD_DESC *d, NB_USHORT message, Widget field) {
  vga_display_error_dialog(&d->def.common, message, "tpld", nullptr, 0, "");
  focus(field);
}
// Changes the mapping and not the managed state, so a hidden widget keeps its place in the form
// and XtIsManaged still reports it as managed.
void show(Widget w, bool on) {
  if (w == nullptr) return;
  XtSetMappedWhenManaged(w, on ? True : False);
}
bool state(Widget w) { return w != nullptr && XmToggleButtonGetState(w); }
// The last argument suppresses the value-changed callbacks, so the toggle callbacks can set their
// own toggles through here without being called again.
void set_state(Widget w, bool on) { XmToggleButtonSetState(w, on ? True : False, False); }

// A field's whole text (malloc'd by the toolkit, freed by the caller with XtFree).
std::string field_text(Widget w) {
  char *t = XmTextFieldGetString(w);
  std::string s = t ? t : "";
  if (t) XtFree(t);
  return s;
}
// Leading blanks are kept, and a text of blanks alone becomes empty. Callers apply it after
// whole_chars, so a cut that ends in blanks is tidied too.
std::string strip_trailing(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
// At most max bytes of whole characters.
std::string whole_chars(const std::string &s, std::size_t max) {
  // The extra byte stays NUL even when the copy fills all max bytes, which bounds the strlen
  // below.
  std::string out(max + 1, '\0');
  vga_kit_copy_text(&out[0], max, s.c_str(), '\0');
  out.resize(std::strlen(out.c_str()));
  return out;
}
// Turns a byte offset into the character position that the text field's cursor needs, by skipping
// UTF-8 continuation bytes. If the first character of "é=1|x" takes two bytes, the x is at byte 5
// but at position 4.
std::size_t char_index(const std::string &s, std::size_t byte_offset) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < byte_offset && i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;
  }
  return n;
}

void free_shown(VGA_TPLD_DESC *d) {
  // The pointers are cleared as they are freed, so a refill that stops halfway leaves nulls and
  // not dangling pointers.
  for (char *&s : d->shown) {
    std::free(s);
    s = nullptr;
  }
}
// Reads the texts back from the widgets instead of keeping the strings that were set, so the later
// comparison is between two results of the same call. It must run after the fields are filled.
void remember_shown(VGA_TPLD_DESC *d) {
  free_shown(d);
  for (int i = 0; i < F_COUNT; ++i) {
    const std::string t = field_text(d->text[i]);
    d->shown[i] = static_cast<char *>(std::malloc(t.size() + 1));
    if (d->shown[i] == nullptr) {
      VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
      return;
    }
    std::memcpy(d->shown[i], t.c_str(), t.size() + 1);
  }
}

// Sets both toggles, so one of the pair is on whatever the click did. The text in the field being
// hidden is kept and shows again when the user switches back.
void show_name_kind(VGA_TPLD_DESC *d, bool service) {
  set_state(d->appl_tp, !service);
  set_state(d->service_tp, service);
  show(d->appl_tp_name, !service);
  show(d->service_tp_name, service);
}
void show_lu_kind(VGA_TPLD_DESC *d, bool specify) {
  set_state(d->default_lu, !specify);
  set_state(d->specify_lu, specify);
  show(d->lu_alias_form, specify);
}

// Looks up a key made of name and alias together: the same TP name may occur several times under
// different aliases. The name must be blank padded in EBCDIC (or be the service TP's bytes) and
// the alias blank padded, as check_fields prepares them.
VGA_TP_LOAD_INFO *entry_named(VGA_NODE *node, const unsigned char *tp_name, const unsigned char *alias) {
  unsigned char key[E::fixed_size] = {};
  std::memcpy(key + E::tp_name::off, tp_name, 64);
  std::memcpy(key + E::lu_alias::off, alias, 8);
  return static_cast<VGA_TP_LOAD_INFO *>(ntl_avl_find(&node->tp_load_tree, key));
}

// The fields shown for the private copy (names set by the caller).
void show_fields(VGA_TPLD_DESC *d) {
  const unsigned char *r = d->load_info;
  const NB_UCHAR type = E::load_type::get(r);
  V0_ASSERT(type >= 1 && type <= 3);
  // Type 3 is a queued type as well, so it turns on both toggles; type 2 turns on the first alone
  // and type 1 neither.
  set_state(d->queued, type == 2 || type == 3);
  set_state(d->queued_broadcast, type == 3);
  show(d->queued_broadcast, gvga_supported[VGA_SUPPORT_DOMAIN] && (type == 2 || type == 3));
  show(d->compatible, false);  // offered by no installation of this release
  set_state(d->compatible, E::compatible::get(r) == 2);
  for (int i = 0; i < F_ENV; ++i) {
    // One byte more than the 256 asked for below, so the terminator fits after a value of full
    // length.
    char text[257];
    NB_USHORT len = 0;
    vga_get_ltv_data(d->ltv_data, kFieldType[i], text, &len, 256);
    text[len] = '\0';
    vga_strip_spaces(text);
    set_text(d->text[i], text);
  }
  set_text(d->text[F_ENV], vga_tpld_join_environment(d->ltv_data).c_str());
  // An ID may fill all 64 bytes with no terminator, hence the copy into 65 bytes before it is
  // treated as a string.
  char id[65];
  std::memcpy(id, E::user_id::ptr(r), 64);
  id[64] = '\0';
  vga_strip_spaces(id);
  set_text(d->user_id, id);
  std::memcpy(id, E::group_id::ptr(r), 64);
  id[64] = '\0';
  vga_strip_spaces(id);
  set_text(d->group_id, id);
  char text[32];
  std::memcpy(text, E::description::ptr(r), 31);
  text[31] = '\0';
  set_text(d->description, text);
  // Comes last because it records the texts that the lines above have put in the widgets.
  remember_shown(d);
}

// The copy of a record's bytes: its fixed part and the entries it holds
// (ltv_length clamped to the bytes the record has).
bool take_record(VGA_TPLD_DESC *d, const VGA_TP_LOAD_INFO *record) {
  std::size_t size = record->vcb_size;
  // A record shorter than the fixed part is padded with zeros by the calloc, so the field
  // accessors stay inside the copy.
  if (size < E::fixed_size) size = E::fixed_size;
  d->load_info = static_cast<unsigned char *>(std::calloc(1, size));
  if (d->load_info == nullptr) return false;
  std::memcpy(d->load_info, record->vcb, record->vcb_size < size ? record->vcb_size : size);
  d->load_info_size = size;
  // The stored length is not taken on trust: with 40 bytes behind the fixed part, a length of 50
  // becomes 40. vga_new_ltv_data later reads that many bytes from the copy and would otherwise run
  // past its end.
  std::size_t ltv = E::ltv_length::get(d->load_info);
  const std::size_t held = size - E::fixed_size;
  V0_ASSERT(ltv <= held);
  if (ltv > held) ltv = held;
  E::ltv_length::set(d->load_info, static_cast<NB_USHORT>(ltv));
  return true;
}

// Reads a 64-character ID into the block: NUL-terminated when shorter, the
// rest zero-filled.
void put_id(unsigned char *to, const std::string &id) {
  std::memset(to, 0, 64);
  std::memcpy(to, id.data(), id.size() < 64 ? id.size() : 64);
}

// The null left behind has a meaning: step refuses to send without want_ltv, and after a failed
// check it tells the caller that memory ran out.
void drop_want(VGA_TPLD_DESC *d) {
  vga_free_ltv_data(d->want_ltv);
  d->want_ltv = nullptr;
}

// The checks in their order; the checked values go to want and want_ltv.
bool check_fields(VGA_TPLD_DESC *d, VGA_NODE *node, NB_USHORT ask_flags) {
  // Starts from the private copy and overwrites what the dialog edits, so definition bytes that
  // have no field here go back as they came. The 72 bytes copied first are the name (64) and the
  // alias (8).
  unsigned char *w = d->want;
  std::memset(w, 0, sizeof d->want);
  vga_vcb(w)->opcode = NAP_DEFINE_TP_LOAD_INFO;
  std::memcpy(w + V::tp_name::off, d->load_info + E::tp_name::off, 72);
  std::memcpy(w + V::def_offset, d->load_info + E::def_data::off, V::def_len);
  drop_want(d);
  // The edits are made on a duplicate, so a check that fails further down leaves ltv_data
  // unchanged for the next attempt.
  d->want_ltv = vga_new_ltv_data(vga_ltv_entries(d->ltv_data), d->ltv_data->ltv_length);
  if (d->want_ltv == nullptr) return false;
  // 1. The TP name.
  unsigned char tp_name[64];
  const bool service = state(d->service_tp);
  const Widget name_w = service ? d->service_tp_name : d->appl_tp_name;
  if (!service) {
    char text[65];
    vga_kit_get_text(d->appl_tp_name, text, 64, '\0');
    text[64] = '\0';
    if (text[0] == '\0') return error(d, VMSG(1355), name_w), false;
    // The name is padded with local blanks first and then converted over all 64 bytes, which turns
    // the padding into EBCDIC blanks. Converting before padding would leave blanks of the wrong
    // code in the key.
    vga_kit_copy_text(reinterpret_cast<char *>(tp_name), 64, text, ' ');
    nba_local_to_ebcdic(tp_name, 64);
  } else {
    // Two digits stand for one byte, so 128 digits fill the 64-byte name.
    char text[129];
    vga_kit_get_text(d->service_tp_name, text, 128, '\0');
    text[128] = '\0';
    if (text[0] == '\0') return error(d, VMSG(1355), name_w), false;
    if (!vga_kit_hex_digits(text) || !vga_parse_hex_tp_name(text, tp_name)) return error(d, VMSG(1351), name_w), false;
  }
  V::tp_name::set(w, tp_name);
  // 2. The LU alias.
  unsigned char alias[8];
  // An alias of eight blanks means the default LU; the dialog opens with that choice when it finds
  // one. A typed "LU1" is stored with five blanks after it.
  std::memset(alias, ' ', 8);
  if (state(d->specify_lu)) {
    char text[9];
    vga_kit_get_text(d->lu_alias, text, 8, '\0');
    text[8] = '\0';
    if (text[0] == '\0') return error(d, VMSG(1363), d->lu_alias), false;
    vga_kit_copy_text(reinterpret_cast<char *>(alias), 8, text, ' ');
  }
  V::lu_alias::set(w, alias);
  // 3. Another entry of this name and alias.
  VGA_TP_LOAD_INFO *other = entry_named(node, tp_name, alias);
  // The entry being changed may keep its own key. For a new entry or a copy shown_record is null,
  // so any entry found is a duplicate.
  if (other != nullptr && other != shown_record(d)) return error(d, VMSG(1360), name_w), false;
  // 4. The load type, and the timeout the dialog does not show.
  const NB_UCHAR old_type = E::load_type::get(d->load_info);
  // With Queued off the type is 1 whatever the broadcast toggle holds, since that toggle keeps its
  // setting while hidden.
  const NB_UCHAR type = !state(d->queued) ? 1
                        : (XtIsManaged(d->queued_broadcast) && state(d->queued_broadcast)) ? 3
                                                                                          : 2;
  VLoadType::set(w, type);
  VTimeout::set(w, vga_tpld_timeout(E::timeout::get(d->load_info), old_type, type));
  VCompatible::set(w, state(d->compatible) ? 2 : 1);
  // 5 and 7. Path, arguments and the standard files: a field left as it was
  // shown keeps its stored entry as it is.
  auto text_entry = [&](int f) {
    // The comparison uses the raw text, before cutting and stripping. The display itself cuts at
    // 256 bytes and strips blanks, so writing back an untouched field could alter the stored
    // value.
    const std::string now = field_text(d->text[f]);
    if (d->shown[f] != nullptr && now == d->shown[f]) return;
    const std::string t = strip_trailing(whole_chars(now, kMaxText));
    d->want_ltv = vga_set_ltv_data(d->want_ltv, kFieldType[f], t.data(), t.size());
  };
  text_entry(F_PATH);
  text_entry(F_ARGS);
  // 6. User and group.
  char id[65];
  vga_kit_get_text(d->user_id, id, 64, '\0');
  id[64] = '\0';
  vga_strip_spaces(id);
  // The user is required, the group is not: an empty group goes out as 64 zero bytes.
  if (id[0] == '\0') return error(d, VMSG(1364), d->user_id), false;
  put_id(w + VUserId::off, id);
  vga_kit_get_text(d->group_id, id, 64, '\0');
  id[64] = '\0';
  vga_strip_spaces(id);
  put_id(w + VGroupId::off, id);
  text_entry(F_STDIN);
  text_entry(F_STDOUT);
  text_entry(F_STDERR);
  // 8. The environment: unchanged, the stored variables stay as they are.
  const std::string env_now = field_text(d->text[F_ENV]);
  // Unchanged text is not parsed again, so a stored variable that contains "|" is not split in
  // two.
  if (d->shown[F_ENV] == nullptr || env_now != d->shown[F_ENV]) {
    const std::string env = strip_trailing(whole_chars(env_now, kMaxEnvText));
    // The parser only appends, so the old variables must go first or they would be sent along with
    // the new ones.
    d->want_ltv = vga_del_ltv_data(d->want_ltv, VGA_LTV_TYPE_ENV);
    std::size_t bad_at = 0;
    const NB_USHORT refusal = vga_tpld_parse_environment(env.c_str(), &d->want_ltv, &bad_at);
    if (refusal != 0) {
      if (refusal == VMSG(1365)) {
        vga_display_error_dialog(&d->def.common, refusal, "tpld", nullptr, 0, "i", static_cast<NB_ULONG>(kMaxVariables));
      } else {
        vga_display_error_dialog(&d->def.common, refusal, "tpld", nullptr, 0, "");
      }
      focus(d->text[F_ENV]);
      // The parser reports a byte offset in env. As env is the field's text with only its end cut
      // off, the offset holds for the field too once it is converted to characters.
      XmTextFieldSetInsertionPosition(d->text[F_ENV], static_cast<XmTextPosition>(char_index(env, bad_at)));
      return false;
    }
  }
  // 9. The description.
  char text[32];
  vga_kit_get_text(d->description, text, 31, '\0');
  text[31] = '\0';
  std::memset(w + VDescription::off, 0, 32);
  std::memcpy(w + VDescription::off, text, std::strlen(text));
  // 10. The name's form.
  d->want_service = service ? 1 : 0;
  NB_USHORT service_error = 0;
  if (!vga_valid_tp_name(tp_name, service ? 1 : 0, &service_error)) {
    // Two outcomes for a name of the wrong form: without service_error it is refused outright,
    // with it the user is asked and may go on.
    if (!service_error) return error(d, VMSG(1351), name_w), false;
    if (!vga_kit_ask(&d->def, ask_flags, ASK_SERVICE_NAME, vga_issue_def_tp_load_info, nullptr, VMSG(1352), "tpld", 0,
                     "")) {
      focus(name_w);
      return false;
    }
  }
  // Set after the last change to the entries, since each edit above can change their length.
  V::var_length::set(w, d->want_ltv->ltv_length);
  return true;
}

Widget name_field(VGA_TPLD_DESC *d) { return d->want_service ? d->service_tp_name : d->appl_tp_name; }

// Sends the next verb of the chain and returns; the answer comes to vga_define_tp_load_info_cb. A
// rename passes here twice: the first call sends the delete, the second, with no shown record
// left, sends the define. Other changes need one call.
NB_USHORT step(VGA_TPLD_DESC *d) {
  VGA_NODE *node = node_of(d);
  // The node is looked up again on each call, as it may have gone while an answer was awaited.
  if (node == nullptr || d->want_ltv == nullptr) {
    vga_kit_refused(&d->def);
    return 1;
  }
  const NB_ULONG corr = vga_kit_corr(&d->def);
  VGA_TP_LOAD_INFO *old = shown_record(d);
  // Compares the name and the alias as one key of 72 bytes. Changing the alias alone, say from
  // blanks to LU1, therefore also deletes the old entry before defining the new one.
  if (old != nullptr && std::memcmp(E::tp_key::ptr(old->vcb), d->want + V::tp_name::off, 72) != 0) {
    return vga_kit_queued(&d->def, vga_issue_del_tp_load_info(old, corr, vga_define_tp_load_info_cb));
  }
  // Repeats the duplicate check of check_fields, because the node's entries can change while the
  // delete is being answered.
  VGA_TP_LOAD_INFO *other = entry_named(node, d->want + V::tp_name::off, d->want + V::lu_alias::off);
  if (other != nullptr && other != old) {
    error(d, VMSG(1360), name_field(d));
    vga_kit_refused(&d->def);
    return 1;
  }
  // The define's bytes: the checked fixed part, then the entries; 266 is the
  // container's own length.
  const std::size_t ltv = d->want_ltv->ltv_length;
  V::var_length::set(d->want, static_cast<NB_USHORT>(ltv));
  auto *block = static_cast<unsigned char *>(vga_alloc_vcb(V::size + ltv));
  // Out of memory is reported to the kit in the same way as a queue that refused the verb.
  if (block == nullptr) return vga_kit_queued(&d->def, 0);
  std::memcpy(block, d->want, V::size);
  if (ltv != 0) std::memcpy(block + V::var_offset, vga_ltv_entries(d->want_ltv), ltv);
  return vga_kit_queued(&d->def, vga_send_verb(block, node->tp_load_target, corr, vga_define_tp_load_info_cb));
}

// After a define the private copy takes what was sent.
void keep_sent(VGA_TPLD_DESC *d) {
  std::memcpy(d->load_info + E::tp_name::off, d->want + V::tp_name::off, 72);
  std::memcpy(d->load_info + E::def_data::off, d->want + V::def_offset, V::def_len);
  // Ownership of the entries moves to ltv_data. Without the null, drop_want would later free the
  // container that the dialog is still editing.
  if (d->want_ltv != nullptr) {
    vga_free_ltv_data(d->ltv_data);
    d->ltv_data = d->want_ltv;
    d->want_ltv = nullptr;
  }
  // The next Apply must compare with what is now stored, not with the texts from when the dialog
  // was opened.
  remember_shown(d);
}

void defined(VGA_TPLD_DESC *d, VGA_NODE *node, VGA_TP_LOAD_INFO *record) {
  // After OK the fields need no update. After Apply the dialog stays in use: for a new entry the
  // name and LU are cleared and the other fields kept as a start for the next one, otherwise the
  // dialog is attached to the record just defined, which after a rename is a different one.
  if (d->def.apply_flag) {
    keep_sent(d);
    if (d->def.new_flag) {
      set_text(d->appl_tp_name, "");
      set_text(d->service_tp_name, "");
      show_lu_kind(d, false);
      set_text(d->lu_alias, "");
      focus(state(d->service_tp) ? d->service_tp : d->appl_tp);
    } else if (record != nullptr) {
      d->def.common.parent_item = record;
      record->gui_data.dialog = &d->def.common;
    }
  }
  if (record != nullptr) vga_tpw_tp_load_info_select(record, 0, 0);
  if (node != nullptr && node->gui_data.tp_window != nullptr) vga_tpw_set_button_states(node->gui_data.tp_window);
}

void lu_chosen(Widget, XtPointer client_data, XtPointer call_data) {
  // The list carries the dialog's handle and not its address, so a choice made after the dialog
  // has closed finds no dialog and is ignored.
  auto *d = vga_handle_dialog<VGA_TPLD_DESC>(static_cast<NB_ULONG>(reinterpret_cast<std::uintptr_t>(client_data)),
                                             VGA_UID_TPLD);
  auto *cbs = static_cast<XmSelectionBoxCallbackStruct *>(call_data);
  if (d == nullptr || !d->def.common.displayed || cbs == nullptr || cbs->value == nullptr) return;
  char *text = nullptr;
  if (XmStringGetLtoR(cbs->value, const_cast<char *>(XmFONTLIST_DEFAULT_TAG), &text) && text) {
    vga_strip_spaces(text);
    set_text(d->lu_alias, text);
    XtFree(text);
  }
}
}  // namespace

// ---------------------------------------------------------------- callbacks
void vga_tpld_appl_tp(Widget w, XtPointer, XtPointer) {
  if (VGA_TPLD_DESC *d = tpld_of(w)) show_name_kind(d, false);
}
void vga_tpld_service_tp(Widget w, XtPointer, XtPointer) {
  if (VGA_TPLD_DESC *d = tpld_of(w)) show_name_kind(d, true);
}
void vga_tpld_default_lu(Widget w, XtPointer, XtPointer) {
  if (VGA_TPLD_DESC *d = tpld_of(w)) show_lu_kind(d, false);
}
void vga_tpld_specify_lu(Widget w, XtPointer, XtPointer) {
  if (VGA_TPLD_DESC *d = tpld_of(w)) show_lu_kind(d, true);
}
void vga_tpld_queued(Widget w, XtPointer, XtPointer) {
  // The broadcast toggle is hidden but not reset, so switching Queued off and on again brings back
  // its earlier setting.
  if (VGA_TPLD_DESC *d = tpld_of(w)) show(d->queued_broadcast, gvga_supported[VGA_SUPPORT_DOMAIN] && state(d->queued));
}
void vga_tpld_lu_select(Widget w, XtPointer, XtPointer) {
  VGA_TPLD_DESC *d = tpld_of(w);
  VGA_NODE *node = d ? node_of(d) : nullptr;
  if (node == nullptr) return;
  Widget list = nullptr;
  for (void *r = AVL_FIRST(node->lu62_alias_tree); r; r = ntl_avl_next(&static_cast<VGA_LU62 *>(r)->alias_leaf)) {
    VGA_LU62 *lu = static_cast<VGA_LU62 *>(r);
    // The list is made when the first LU is found, so a node without any shows no empty popup.
    if (list == nullptr) {
      list = vga_get_popup_list(
          w, lu_chosen, reinterpret_cast<XtPointer>(static_cast<std::uintptr_t>(d->def.common.handle)), 0);
      if (list == nullptr) return;
    }
    // The key holds 8 bytes without a terminator.
    char alias[9];
    std::memcpy(alias, lu->alias_leaf.key, 8);
    alias[8] = '\0';
    XmString item = XmStringCreateLocalized(alias);
    XmListAddItemUnselected(list, item, 0);
    XmStringFree(item);
  }
  if (list == nullptr) return;
  // Selects the first alias without calling the selection callback. The box around the list is
  // managed last, when the list is complete.
  XmListSelectPos(list, 1, False);
  XtManageChild(XtParent(XtParent(list)));
}
void vga_tpld_ok(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_TPLD, 0, vga_issue_def_tp_load_info); }
void vga_tpld_apply(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_TPLD, 1, vga_issue_def_tp_load_info); }

namespace {
const VGA_CALLBACK_ROW gvga_tpld_callbacks[] = {
    VGA_CB(vga_tpld_appl_tp),   VGA_CB(vga_tpld_service_tp), VGA_CB(vga_tpld_default_lu), VGA_CB(vga_tpld_specify_lu),
    VGA_CB(vga_tpld_lu_select), VGA_CB(vga_tpld_queued),     VGA_CB(vga_tpld_ok),         VGA_CB(vga_tpld_apply),
};
}  // namespace

// ---------------------------------------------------------------- pieces without X
NB_USHORT vga_tpld_parse_environment(const char *text, VGA_LTV_DATA **ltv, std::size_t *bad_at) {
  // Splits the text at "|" and trims blanks around each item: "A=1 | B=2|" gives A=1 and B=2,
  // while "A=1||B=2" is refused with bad_at 4. Empty text gives no variables and is accepted.
  // Items before a refused one have already been added to *ltv, so the caller must discard it on
  // refusal.
  const std::size_t len = std::strlen(text);
  std::size_t start = 0, count = 0;
  while (start < len) {
    std::size_t end = start;
    while (end < len && text[end] != '|') ++end;
    std::size_t a = start, b = end;
    while (a < b && text[a] == ' ') ++a;
    while (b > a && text[b - 1] == ' ') --b;
    // Counted before the item is examined, so a malformed 65th item is reported as one too many.
    if (++count > kMaxVariables) {
      *bad_at = start;
      return VMSG(1365);
    }
    const std::size_t n = b - a;
    // The item needs a "=" somewhere, not a name before it. The limit of 255 applies after
    // trimming.
    if (n == 0 || n > kMaxText || std::memchr(text + a, '=', n) == nullptr) {
      *bad_at = start;
      return VMSG(1362);
    }
    *ltv = vga_add_ltv_data(*ltv, VGA_LTV_TYPE_ENV, text + a, n);
    if (end >= len) break;
    start = end + 1;  // a "|" at the very end ends the list
  }
  return 0;
}

std::string vga_tpld_join_environment(const VGA_LTV_DATA *ltv) {
  std::string out;
  NB_USHORT offset = 0, len = 0;
  const unsigned char *value = nullptr;
  // The 1 starts the search at the first entry; the 0 in the loop step continues from offset.
  for (NB_USHORT found = vga_find_ltv(ltv, VGA_LTV_TYPE_ENV, 1, &offset, &value, &len); found;
       found = vga_find_ltv(ltv, VGA_LTV_TYPE_ENV, 0, &offset, &value, &len)) {
    // An empty variable would show as "||", which the parser refuses as soon as the user edits the
    // field.
    if (len == 0) continue;
    if (!out.empty()) out.push_back('|');
    out.append(reinterpret_cast<const char *>(value), len);
  }
  return out;
}

NB_LONG vga_tpld_timeout(NB_LONG timeout, NB_UCHAR old_type, NB_UCHAR new_type) {
  // Adapts the timeout to a changed load type. From 1 to 2, a timeout of 0 becomes -1; from 2 to
  // 1, -1 becomes 0; between 2 and 3, a negative value becomes -1. Positive values such as 30 are
  // kept in each case.
  if (old_type == new_type) return timeout;
  if (old_type == 1 && timeout == 0) return -1;
  if ((old_type == 2 || old_type == 3) && timeout < 0) return new_type == 1 ? 0 : -1;
  return timeout;
}

// ---------------------------------------------------------------- the dialog
NB_USHORT vga_display_tp_load_dialog(VGA_NODE *node, VGA_TP_LOAD_INFO *record, NB_USHORT copy) {
  if (node == nullptr) return 0;
  const bool modify = record != nullptr && !copy;
  // A record has its own slot, so several entries can be open at once. New entries and copies
  // share the node's single slot, so a second request finds the dialog already open.
  VGA_DIALOG_DESC **slot = modify ? &record->gui_data.dialog : &node->gui_data.tp_load_dialog;
  VGA_DIALOG_DESC *parent = node->gui_data.tp_window ? node->gui_data.tp_window : gvga_main_dialog;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_TPLD, parent, modify ? record : nullptr, copy, slot, node->corr, &found);
  if (def == nullptr) return 0;
  // The open dialog is left as it is, with whatever the user has typed.
  if (found) return 1;
  VGA_TPLD_DESC *d = tpld(def);
  def->apply_button = d->apply_button;
  // Whatever the descriptor still holds is released before the new copy is attached.
  std::free(d->load_info);
  d->load_info = nullptr;
  vga_free_ltv_data(d->ltv_data);
  d->ltv_data = nullptr;
  drop_want(d);
  bool ok = true;
  if (record != nullptr) {
    ok = take_record(d, record);
    if (ok && copy) {
      // A copy gets a blank key, and its name fields are cleared below, so the user has to give it
      // a name before it can be defined.
      std::memset(d->load_info + E::tp_name::off, NTL_EBCDIC_BLANK, 64);
      std::memset(d->load_info + E::lu_alias::off, ' ', 8);
    }
  } else {
    d->load_info = static_cast<unsigned char *>(std::calloc(1, E::fixed_size));
    ok = d->load_info != nullptr;
    if (ok) {
      d->load_info_size = E::fixed_size;
      // The defaults of a new entry: queued without broadcast (type 2), timeout -1 and no entries.
      // Compatible is 1, which shows as off because 2 alone shows as on.
      E::overlay_size::set(d->load_info, E::fixed_size);
      std::memset(d->load_info + E::tp_name::off, NTL_EBCDIC_BLANK, 64);
      std::memset(d->load_info + E::lu_alias::off, ' ', 8);
      E::timeout::set(d->load_info, -1);
      E::load_type::set(d->load_info, 2);
      E::compatible::set(d->load_info, 1);
      E::ltv_length::set(d->load_info, 0);
    }
  }
  if (!ok) {
    vga_display_hourglass(0);
    vga_close_children(&def->common, 1, 1);
    return 0;
  }
  // Relies on the length that take_record has clamped, or on the 0 set for a new entry.
  d->ltv_data = vga_new_ltv_data(d->load_info + E::fixed_size, E::ltv_length::get(d->load_info));
  if (d->ltv_data == nullptr) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    vga_close_children(&def->common, 1, 1);
    return 0;
  }
  const unsigned char *r = d->load_info;
  if (modify) {
    char name[VGA_VIEWER_TEXT_BUFFER_SIZE];
    vga_format_tp_name(name, sizeof name, E::tp_name::ptr(r), record->hex_name, 1);
    const NB_USHORT title = VMSG(1366);
    vga_kit_title(&def->common, title, "s cs", name, VGA_NODE_NAME_LENGTH, node->name);
    vga_format_tp_name(name, sizeof name, E::tp_name::ptr(r), record->hex_name, 0);
    // The record says which kind of name it has; the field of the other kind is cleared so that no
    // earlier text appears if the user switches.
    show_name_kind(d, record->hex_name != 0);
    set_text(record->hex_name ? d->service_tp_name : d->appl_tp_name, name);
    set_text(record->hex_name ? d->appl_tp_name : d->service_tp_name, "");
    char alias[9];
    std::memcpy(alias, E::lu_alias::ptr(r), 8);
    alias[8] = '\0';
    vga_strip_spaces(alias);
    set_text(d->lu_alias, alias);
    show_lu_kind(d, alias[0] != '\0');
  } else {
    // A copy comes here as well: it has the title and empty names of a new entry, and its other
    // fields come from the copied record.
    const NB_USHORT title = VMSG(1361);
    vga_kit_title(&def->common, title, "cs", VGA_NODE_NAME_LENGTH, node->name);
    show_name_kind(d, false);
    show_lu_kind(d, false);
    set_text(d->appl_tp_name, "");
    set_text(d->service_tp_name, "");
    set_text(d->lu_alias, "");
  }
  show_fields(d);
  vga_kit_show(def, vga_tpld_ok, nullptr);
  focus(state(d->service_tp) ? d->service_tp : d->appl_tp);
  return 1;
}

NB_USHORT vga_get_widgets_tp_load_dialog(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_TPLD);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  vga_check_apply_widget(dialog->main_widget, "tpld");
  return 1;
}

NB_USHORT vga_tpld_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_TPLD_DESC *d = vga_dialog_cast<VGA_TPLD_DESC>(dialog, VGA_UID_TPLD);
  if (d == nullptr) return 1;
  if (!vga_kit_may_close(&d->def, forced)) return 0;
  // Clears the slot the dialog was opened from: the record's when one is attached, otherwise the
  // node's.
  if (VGA_TP_LOAD_INFO *record = shown_record(d)) {
    vga_kit_clear_slot(&record->gui_data.dialog, dialog);
  } else if (VGA_NODE *node = node_of(d)) {
    vga_kit_clear_slot(&node->gui_data.tp_load_dialog, dialog);
  }
  std::free(d->load_info);
  d->load_info = nullptr;
  vga_free_ltv_data(d->ltv_data);
  d->ltv_data = nullptr;
  drop_want(d);
  free_shown(d);
  return 1;
}

NB_USHORT vga_issue_def_tp_load_info(VGA_DEF_DESC *def, NB_USHORT ask_flags) {
  VGA_TPLD_DESC *d = tpld(def);
  if (d == nullptr || d->load_info == nullptr || d->ltv_data == nullptr) return 1;
  // A press with no chain running is checked first. With a chain already there, the values have
  // been checked and the call goes straight on to step.
  if (def->chain == nullptr) {
    VGA_NODE *node = node_of(d);
    if (node == nullptr) return 1;
    if (!check_fields(d, node, ask_flags)) {
      // A null want_ltv separates lack of memory (0) from a refused field or a pending question,
      // which counts as handled (1).
      if (d->want_ltv == nullptr) return 0;  // no memory for the checked copy
      return 1;
    }
    if (vga_kit_start(def, 0) == 0) return 0;
  }
  return step(d);
}

void vga_define_tp_load_info_cb(VGA_WORK *work) {
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;
  if (!a.ok) {
    vga_kit_chain_failed(a, work);
    return;
  }
  const NB_USHORT opcode = vga_vcb(work->vcb)->opcode;
  VGA_TPLD_DESC *d = a.desc ? tpld(a.desc) : nullptr;
  if (opcode == NAP_DELETE_TP_LOAD_INFO) {
    if (a.node) vga_process_del_tp_load_info(work, a.node);
    vga_kit_deleted_old(a);
    // The checked values were held by the dialog, so with it gone there is nothing to define from
    // and the chain ends after the delete.
    if (d == nullptr) {
      vga_kit_end(a.chain);
      return;
    }
    // The old record must be forgotten before step runs: step would otherwise compare keys with
    // it, find them different and send the delete again instead of the define.
    d->def.common.parent_item = nullptr;
    if (!step(d)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  V0_ASSERT(opcode == NAP_DEFINE_TP_LOAD_INFO);
  VGA_TP_LOAD_INFO *record = nullptr;
  // The node's data is brought up to date first, as this yields the record that defined attaches
  // to the dialog and selects in the window.
  if (a.node) vga_process_def_tp_load_info(work, a.node, &record);
  if (d != nullptr) defined(d, a.node, record);
  vga_kit_step_done(a);
}

void vga_install_tp_load_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_TPLD_DESC>(VGA_UID_TPLD, vga_get_widgets_tp_load_dialog,
                                                       vga_tpld_close_proc, gvga_tpld_callbacks));
}
