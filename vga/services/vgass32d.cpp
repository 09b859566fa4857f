// The 3270 session dialog (vgass32d.h), on the definition dialog kit.
//
// OK and Apply check the fields once, ask the questions of the check (each
// once per press), and keep the entries they give; the chain sends the
// delete of a renamed session's old name, then the define.
#include "vga/services/vgass32d.h"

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
#include "vga/verbs/vganofcf.h"
#include "vga/verbs/vgaqueue.h"
#include "vga/windows/vganodecm.h"
#include "vga/windows/vgapopup.h"

// While this is 1, a name outside the usual pattern raises a question. check_fields clears it just
// before asking, so the question also stays away from later presses and from other 3270 session
// dialogs.
NB_USHORT gvga_ss32d_ask_names = 1;

namespace {
using V = VGA_DEF_USER_LAYOUT;
using U = VGA_USER_ENTRY;
using S = VGA_USER_SESSION_ENTRY;
using L = VGA_LU03_ENTRY;

// Bits of the questions a check may ask. check_fields skips the reuse and LU tests when their bit
// is clear, which lets a repeated check get past a question already answered.
constexpr NB_USHORT kAskName = 1, kCheckReuse = 2, kCheckLu = 4;
// Upper limit of the number field, and so of the entries that one press allocates and sends in a
// single verb.
constexpr NB_ULONG kMaxRun = 1000;

// State of one dialog. check_fields turns the fields into entries, and step sends them; between
// the two, the fields on the screen are not read again.
struct VGA_SS32D_DESC {
  VGA_DEF_DESC def;
  // Whole session entry from which each new entry is copied, so values that have no field here
  // survive a modify or a copy.
  unsigned char session_def[S::size];  // the template entry
  // A handle, because the user can be deleted while the dialog is open; owner looks it up on each
  // use.
  NB_ULONG parent_user_handle;
  // The LU last used for each type, restored when the type is switched, and the full session name
  // kept while the short prefix is shown.
  char display_lu[9], printer_lu[9], saved_name[9];
  unsigned char *entries;  // the entries the last check gave, 112 bytes each
  NB_ULONG count;
  // Set when the name differs from the shown session's. step then deletes old_name before it
  // defines the new entry.
  NB_USHORT rename;
  unsigned char old_name[8];
  Widget session_name, description, display_button, printer_button, lu_name, number_sessions, number_row,
      single_session, multi_session, session_name_label, lu_name_label, type_row, apply_button;
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_SS32D_DESC, session_name, "Name"),
    VGA_BIND(VGA_SS32D_DESC, description, "Description"),
    VGA_BIND(VGA_SS32D_DESC, display_button, "DisplayButton"),
    VGA_BIND(VGA_SS32D_DESC, printer_button, "PrinterButton"),
    VGA_BIND(VGA_SS32D_DESC, lu_name, "LUName"),
    VGA_BIND(VGA_SS32D_DESC, number_sessions, "Number"),
    VGA_BIND(VGA_SS32D_DESC, number_row, "NumberRow"),
    VGA_BIND(VGA_SS32D_DESC, single_session, "SingleSession"),
    VGA_BIND(VGA_SS32D_DESC, multi_session, "MultiSession"),
    VGA_BIND(VGA_SS32D_DESC, session_name_label, "NameLabel"),
    VGA_BIND(VGA_SS32D_DESC, lu_name_label, "LUNameButton"),
    VGA_BIND(VGA_SS32D_DESC, type_row, "TypeRow"),
    VGA_BIND(VGA_SS32D_DESC, apply_button, "ApplyButton"),
};

VGA_SS32D_DESC *ss32d(VGA_DEF_DESC *def) { return vga_def_cast<VGA_SS32D_DESC>(def, VGA_UID_SS32D); }
// The session being modified. It is null for a new session or a copy, and again after a rename has
// deleted the old entry.
VGA_USER_SESSION *shown_session(VGA_SS32D_DESC *desc) {
  return static_cast<VGA_USER_SESSION *>(desc->def.common.parent_item);
}
// The result can be null, and step and vga_issue_def_3270_session both test for it.
VGA_USER *owner(VGA_SS32D_DESC *desc) { return vga_kit_record<VGA_USER>(desc->parent_user_handle); }
VGA_DIALOG_DESC *users_window() {
  VGA_USERW_DESC *w = vga_user_window();
  return w ? &w->common : gvga_main_dialog;
}

void set_text(Widget w, const char *text) { XmTextFieldSetString(w, const_cast<char *>(text)); }
void focus(Widget w) {
  if (w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}
// The focus goes to the field at fault, so the operator can correct it once the box is closed.
void error(VGA_SS32D_DESC *desc, NB_USHORT message, Widget field) {
  vga_display_error_dialog(&desc->def.common, message, "ss32d", nullptr, 0, "");
  focus(field);
}
bool several(VGA_SS32D_DESC *desc) { return XmToggleButtonGetState(desc->multi_session); }
bool printer(VGA_SS32D_DESC *desc) { return XmToggleButtonGetState(desc->printer_button); }

// Copies up to a zero byte or the full width and then strips the blanks. The output needs width +
// 1 bytes.
void field_text(const unsigned char *p, std::size_t width, char *out) {
  std::size_t n = 0;
  while (n < width && p[n] != 0) {
    out[n] = static_cast<char>(p[n]);
    ++n;
  }
  out[n] = '\0';
  vga_strip_spaces(out);
}
void ebcdic_text(const unsigned char *p, char *out) {
  // The conversion works in place, so it is done on a copy and the stored name stays in EBCDIC.
  unsigned char copy[8];
  std::memcpy(copy, p, 8);
  nba_ebcdic_to_local(copy, 8);
  field_text(copy, 8, out);
}

// The key is eight characters padded with blanks, in the local character set. Session names are
// not converted to EBCDIC, unlike LU names.
VGA_USER_SESSION *session_named(VGA_USER *user, const unsigned char *name8) {
  return static_cast<VGA_USER_SESSION *>(ntl_avl_find(&user->session_tree, name8));
}

VGA_LU03 *first_lu03() {
  // The tree mixes LU types, and each is read as a VGA_LU03 to reach its leaf. That works only
  // while all the types keep leaf at the same offset; the type is tested before an LU is returned.
  for (auto *d = static_cast<VGA_DEPLU *>(AVL_FIRST(gvga_system->lu_tree)); d;
       d = static_cast<VGA_DEPLU *>(ntl_avl_next(&reinterpret_cast<VGA_LU03 *>(d)->leaf))) {
    if (d->lu_type == VGA_DEPLU_TYPE_LU03) return reinterpret_cast<VGA_LU03 *>(d);
  }
  return nullptr;
}
VGA_LU03 *next_lu03(VGA_LU03 *lu) {
  for (auto *d = static_cast<VGA_DEPLU *>(ntl_avl_next(&lu->leaf)); d;
       d = static_cast<VGA_DEPLU *>(ntl_avl_next(&reinterpret_cast<VGA_LU03 *>(d)->leaf))) {
    if (d->lu_type == VGA_DEPLU_TYPE_LU03) return reinterpret_cast<VGA_LU03 *>(d);
  }
  return nullptr;
}
// The first LU 0 to 3 of that EBCDIC name on any node.
VGA_LU03 *lu_named(const unsigned char *name8) {
  // A plain scan, because the same LU name can occur on several nodes. The first match in tree
  // order stands for them all.
  for (VGA_LU03 *lu = first_lu03(); lu; lu = next_lu03(lu)) {
    if (std::memcmp(L::lu_name::ptr(lu->vcb), name8, 8) == 0) return lu;
  }
  return nullptr;
}
VGA_SYS_POOL *pool_named(const unsigned char *name8) {
  return static_cast<VGA_SYS_POOL *>(ntl_avl_find(&gvga_system->pool_tree, name8));
}
// The first LU of the pool's first node pool.
VGA_LU03 *pool_lu(VGA_SYS_POOL *pool) {
  auto *np = static_cast<VGA_POOL *>(AVL_FIRST(pool->node_pool_tree));
  // Null when the pool has no node pool; the caller then goes on as if no LU were known.
  if (np == nullptr) return nullptr;
  return static_cast<VGA_LU03 *>(AVL_FIRST(np->lu_tree));
}
bool in_no_pool(const VGA_LU03 *lu) {
  // A name counts as empty in two forms: all zero bytes or gvga_null_name.
  const unsigned char *p = L::pool_name::ptr(lu->vcb);
  static const unsigned char zero[8] = {0};
  return std::memcmp(p, zero, 8) == 0 || std::memcmp(p, gvga_null_name, 8) == 0;
}

void default_name(VGA_SS32D_DESC *desc, VGA_USER *user) {
  // For a run of sessions only the prefix is proposed, since check_fields adds the digits.
  if (several(desc)) {
    set_text(desc->session_name, "SESS");
    return;
  }
  NB_ULONG number = 1;
  char name[16];
  if (user != nullptr && vga_ss32d_next_session_name(user, "SESS", &number, name)) {
    set_text(desc->session_name, name);
    // The proposed name is selected, so typing replaces it.
    XmTextFieldSetSelection(desc->session_name, 0, XmTextFieldGetLastPosition(desc->session_name), CurrentTime);
  } else {
    set_text(desc->session_name, "");
  }
}

void show_single(VGA_SS32D_DESC *desc, bool single) {
  // The False at the end keeps Motif from calling the toggle callbacks, which would lead back into
  // this function.
  XmToggleButtonSetState(desc->single_session, single ? True : False, False);
  XmToggleButtonSetState(desc->multi_session, single ? False : True, False);
  char text[9];
  vga_kit_get_text(desc->session_name, text, 8, '\0');
  text[8] = '\0';
  if (single) {
    // The limit is raised before the text is set, so that a saved name of eight characters fits.
    XtVaSetValues(desc->session_name, XmNmaxLength, 8, nullptr);
    // The full name returns only if the prefix was left alone: "SESS0003" became "SESS0", and is
    // restored while the field still begins with "SESS0". An edited prefix is kept instead.
    if (desc->saved_name[0] && std::strncmp(text, desc->saved_name, 5) == 0) set_text(desc->session_name, desc->saved_name);
    XtManageChild(desc->type_row);
    XtUnmanageChild(desc->number_row);
    const NB_USHORT name_label = VMSG(1195), lu_label = VMSG(1196);
    vga_kit_label(desc->session_name_label, name_label, "");
    vga_kit_label(desc->lu_name_label, lu_label, "");
  } else {
    // The full name is saved before the cut to five characters, which leave three digits for the
    // numbers of the run.
    std::memcpy(desc->saved_name, text, sizeof desc->saved_name);
    text[5] = '\0';
    set_text(desc->session_name, text);
    XtVaSetValues(desc->session_name, XmNmaxLength, 5, nullptr);
    XtUnmanageChild(desc->type_row);
    XtManageChild(desc->number_row);
    const NB_USHORT name_label = VMSG(1194), lu_label = VMSG(1197);
    vga_kit_label(desc->session_name_label, name_label, "");
    vga_kit_label(desc->lu_name_label, lu_label, "");
  }
}

// Can be called again at any time: the pointer and count are reset, and free accepts null.
void free_entries(VGA_SS32D_DESC *desc) {
  std::free(desc->entries);
  desc->entries = nullptr;
  desc->count = 0;
}

// The model rules of one entry, with their questions (check_lu).
bool model_of(VGA_SS32D_DESC *desc, NB_USHORT ask_flags, VGA_LU03 *lu, NB_UCHAR *model, bool *asked) {
  // The printer toggle counts only for a single session. Its row is hidden for a run, so its state
  // is ignored there.
  const bool is_printer = !several(desc) && printer(desc);
  NB_UCHAR lu_model = lu ? L::lu_model::get(lu->vcb) : 0;
  if (lu && (ask_flags & kCheckLu)) {
    NB_USHORT question = 0;
    // The question depends on the model: 32 has its own, a display on 128 or 129 another, and a
    // printer on 2 to 5 a third. Other combinations pass without one.
    if (lu_model == 32) {
      question = VMSG(1183);
    } else if (!is_printer && (lu_model == 128 || lu_model == 129)) {
      question = VMSG(1177);
    } else if (is_printer && lu_model >= 2 && lu_model <= 5) {
      question = VMSG(1181);
    }
    if (question && !vga_kit_ask(&desc->def, ask_flags, kCheckLu, vga_issue_def_3270_session, nullptr, question,
                                 "ss32d", 0, "es", 8, L::lu_name::ptr(lu->vcb))) {
      *asked = true;
      return false;
    }
  }
  // A printer session gets 128 whatever the LU says. For a display, an LU of model 4 gives 4, 129
  // gives 128, and 255, 32 or an unknown LU gives the default 2.
  if (is_printer) {
    *model = 128;
  } else if (lu == nullptr || lu_model == 255 || lu_model == 32) {
    *model = 2;
  } else {
    *model = lu_model == 129 ? 128 : lu_model;
  }
  return true;
}

// Checks the fields into desc->entries; false when a box or question stops it.
bool check_fields(VGA_SS32D_DESC *desc, VGA_USER *user, NB_USHORT ask_flags) {
  // The results of an earlier check are dropped first, so a check that stops halfway leaves
  // nothing to send.
  free_entries(desc);
  desc->rename = 0;
  NB_ULONG count = 1;
  if (several(desc)) {
    // Reads a number from 1 to 1000. For a single session the field is not read and the count
    // stays 1.
    if (!vga_check_field(&desc->def.common, desc->number_sessions, 1, kMaxRun, VMSG(1192), "ss32d", VMSG(1176),
                         "ss32d", &count)) {
      return false;
    }
  }
  char name[9];
  // A run has a prefix of at most five characters, a single session a full name of up to eight.
  vga_kit_get_text(desc->session_name, name, several(desc) ? 5 : 8, '\0');
  name[8] = '\0';
  vga_strip_spaces(name);
  if (name[0] == '\0') {
    error(desc, VMSG(1193), desc->session_name);
    return false;
  }
  if (gvga_ss32d_ask_names) {
    bool usual;
    if (several(desc)) {
      usual = std::strncmp(name, "SESS", 4) == 0;
    } else {
      int n = 0;
      char rest = 0;
      // "SESS0001" to "SESS0010" pass: after "SESS00" the scan of "10" gives 10, with nothing left
      // for %c. "SESS0011" gives 11 and is asked about, and the length test turns down "SESS001".
      usual = std::sscanf(name, "SESS00%d%c", &n, &rest) == 1 && n >= 1 && n <= 10 && std::strlen(name) == 8;
    }
    if (!usual) {
      // Cleared before asking. The check starts again from the top after the answer, and must not
      // stop at this question a second time.
      gvga_ss32d_ask_names = 0;
      char shown[8];
      vga_kit_copy_text(shown, 8, name, ' ');
      if (!vga_kit_ask(&desc->def, ask_flags, kAskName, vga_issue_def_3270_session, nullptr, VMSG(1182), "ss32d", 0,
                       "cs", 8, shown)) {
        return false;
      }
    }
  }
  // LU or pool.
  char lu_text[9];
  vga_kit_get_text(desc->lu_name, lu_text, 8, '\0');
  lu_text[8] = '\0';
  vga_strip_spaces(lu_text);
  if (lu_text[0] == '\0') {
    error(desc, several(desc) ? VMSG(1173) : VMSG(1172), desc->lu_name);
    return false;
  }
  unsigned char lu8[8];
  // Padded with blanks before the conversion, so that the padding becomes EBCDIC blanks too and
  // matches the keys in the store.
  vga_kit_copy_text(reinterpret_cast<char *>(lu8), 8, lu_text, ' ');
  nba_local_to_ebcdic(lu8, 8);
  VGA_LU03 *lu = nullptr;
  VGA_USER_SESSION *shown = shown_session(desc);
  // A pool is looked for first, so a name that is both a pool and an LU means the pool. A printer
  // session cannot use a pool, and the reuse and missing-LU questions do not apply to one.
  if (VGA_SYS_POOL *pool = pool_named(lu8)) {
    if (!several(desc) && printer(desc)) {
      vga_display_error_dialog(&desc->def.common, VMSG(1175), "ss32d", nullptr, 0, "es", 8, lu8);
      focus(desc->lu_name);
      return false;
    }
    lu = pool_lu(pool);
  } else {
    // A session that keeps its LU is not asked about reuse, since nothing changes for the other
    // sessions on that LU.
    const bool unchanged = shown != nullptr && std::memcmp(S::lu_name::ptr(shown->vcb), lu8, 8) == 0;
    if ((ask_flags & kCheckReuse) && !unchanged) {
      for (auto *u = static_cast<VGA_USER *>(AVL_FIRST(gvga_system->user_tree)); u;
           u = static_cast<VGA_USER *>(ntl_avl_next(&u->leaf))) {
        for (auto *s = static_cast<VGA_USER_SESSION *>(AVL_FIRST(u->session_tree)); s;
             s = static_cast<VGA_USER_SESSION *>(ntl_avl_next(&s->leaf))) {
          // The session being modified is left out, as are sessions of other emulator types.
          if (s == shown || S::emulator_type::get(s->vcb) != VGA_EMULATOR_3270) continue;
          if (std::memcmp(S::lu_name::ptr(s->vcb), lu8, 8) != 0) continue;
          if (!vga_kit_ask(&desc->def, ask_flags, kCheckReuse, vga_issue_def_3270_session, nullptr, VMSG(1184),
                           "ss32d", 0, "es cs cs", 8, lu8, 32, U::user_name::ptr(u->vcb), 8,
                           S::session_name::ptr(s->vcb))) {
            return false;
          }
          // One question covers the reuse, however many sessions share the LU. Clearing u ends the
          // outer loop as well.
          u = nullptr;
          break;
        }
        if (u == nullptr) break;
      }
    }
    lu = lu_named(lu8);
    if (ask_flags & kCheckLu) {
      NB_USHORT question = 0;
      const char *key = "ss32d";
      // A missing LU is asked about in both cases, with different wording. A run of more than one
      // session on a single LU, not a pool, has a question of its own.
      if (several(desc)) {
        if (lu == nullptr) {
          question = VMSG(1180);
          key = "ss32dnolu";
        } else if (count > 1) {
          question = VMSG(1178);
        }
      } else if (lu == nullptr) {
        question = VMSG(1179);
        key = "ss32dnolu";
      }
      if (question && !vga_kit_ask(&desc->def, ask_flags, kCheckLu, vga_issue_def_3270_session, nullptr, question,
                                   key, 0, "es", 8, lu8)) {
        return false;
      }
    }
  }
  // The count is at most 1000 here, which bounds the size of the block.
  desc->entries = static_cast<unsigned char *>(std::malloc(count * S::size));
  if (desc->entries == nullptr) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return false;
  }
  char text[32];
  vga_kit_get_text(desc->description, text, 31, '\0');
  text[31] = '\0';
  // Carried through the whole loop, so each entry of a run continues after the number before it.
  NB_ULONG number = 1;
  for (NB_ULONG i = 0; i < count; ++i) {
    unsigned char *e = desc->entries + i * S::size;
    char entry_name[16];
    if (several(desc)) {
      // Fails when the digits run out. With the prefix "SESS0" the numbers go from 001 to 999, so
      // fewer names may be free than the run asks for.
      if (!vga_ss32d_next_session_name(user, name, &number, entry_name)) {
        free_entries(desc);
        char prefix[5];
        vga_kit_copy_text(prefix, 5, name, ' ');
        vga_display_error_dialog(&desc->def.common, VMSG(1191), "ss32d", nullptr, 0, "cs", 5, prefix);
        focus(desc->session_name);
        return false;
      }
    } else {
      std::snprintf(entry_name, sizeof entry_name, "%s", name);
    }
    unsigned char name8[8];
    vga_kit_copy_text(reinterpret_cast<char *>(name8), 8, entry_name, ' ');
    VGA_USER_SESSION *same = session_named(user, name8);
    // The name may belong to the session being modified, but to no other session of this user.
    // Names from a run are already free, so this is for names typed in full.
    if (same != nullptr && same != shown) {
      free_entries(desc);
      error(desc, VMSG(1185), desc->session_name);
      return false;
    }
    if (shown != nullptr && std::memcmp(S::session_name::ptr(shown->vcb), name8, 8) != 0) {
      // A run is possible only for a new session: the opening code turns the toggle off whenever a
      // session is given.
      V0_ASSERT(!several(desc));
      desc->rename = 1;
      // Copied now, because the shown session's record is gone by the time the define is sent.
      std::memcpy(desc->old_name, S::session_name::ptr(shown->vcb), 8);
    }
    // Starts from the template, so only the fields set below differ from it.
    std::memcpy(e, desc->session_def, S::size);
    S::session_name::set(e, name8);
    S::emulator_type::set(e, VGA_EMULATOR_3270);
    // The whole field is cleared first, so a shorter description leaves no rest of the old one
    // behind.
    std::memset(S::description::ptr(e), 0, S::description::width);
    std::memcpy(S::description::ptr(e), text, std::strlen(text));
    NB_UCHAR model = 2;
    bool asked = false;
    // A question here drops the entries made so far; the check builds them again after the answer.
    if (!model_of(desc, ask_flags, lu, &model, &asked)) {
      free_entries(desc);
      return false;
    }
    S::lu_model::set(e, model);
    S::lu_name::set(e, lu8);
  }
  // Set only once all the entries are complete, so a count above 0 means that entries is filled.
  desc->count = count;
  return true;
}

// Sends the next verb of the chain: the delete while a rename is pending, otherwise the define.
// The same callback takes both answers and comes back here after the delete.
NB_USHORT step(VGA_SS32D_DESC *desc) {
  VGA_USER *user = owner(desc);
  if (user == nullptr) {
    vga_kit_refused(&desc->def);
    return 1;
  }
  const NB_ULONG corr = vga_kit_corr(&desc->def);
  if (desc->rename) {
    // If the old session has already gone there is nothing to delete, and the define follows at
    // once.
    if (VGA_USER_SESSION *old = session_named(user, desc->old_name)) {
      return vga_kit_queued(&desc->def, vga_issue_del_user(user, old, corr, 0, vga_define_3270_session_cb));
    }
    desc->rename = 0;
  }
  // The sessions follow the fixed part of the verb, so the block is sized for all of them.
  unsigned char *block = vga_new_verb(NAP_DEFINE_EMULATOR_USER, V::size + V::session_len * desc->count);
  if (block == nullptr) return vga_kit_queued(&desc->def, 0);
  // The user's name is at 4 to 35 of its entry, its definition at 44 to 131.
  V::user_name::set(block, U::user_name::ptr(user->vcb));
  // The user's own definition data is sent back as it stands, since this verb defines the user
  // together with its sessions.
  V::def_data::set(block, U::def_data::ptr(user->vcb));
  V::num_sessions::set(block, desc->count);
  std::memcpy(block + V::session_offset, desc->entries, V::session_len * desc->count);
  return vga_kit_queued(&desc->def,
                        vga_send_verb(block, gvga_system->config_file_target, corr, vga_define_3270_session_cb));
}

void show_in_window(VGA_USER_SESSION *session) {
  if (session == nullptr || vga_user_window() == nullptr) return;
  VGA_VIEWER_ROOT *root = &gvga_system->user_viewer_root;
  // The user's row is expanded first, as a session row under a closed user has no line to scroll
  // to.
  if (session->parent && !session->parent->viewer.expanded) vga_expand_viewer(root, &session->parent->viewer);
  vga_viewer_select(&session->viewer, root, 0, 0, 0, 0);
  vga_viewer_scroll_into_view(root, &session->viewer);
  vga_userw_set_button_states(nullptr);
}

// OK and Apply differ only in the flag 0 or 1. Both lead to vga_issue_def_3270_session.
void ok_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_SS32D, 0, vga_issue_def_3270_session); }
void apply_cb(Widget w, XtPointer, XtPointer) { VGA_KIT_PRESS(w, VGA_UID_SS32D, 1, vga_issue_def_3270_session); }

// The extra field carries the user, which is needed even when no session is given.
NB_USHORT open_request(const VGA_NODEW_OPEN_REQUEST &request) {
  return vga_display_3270_session_dialog(static_cast<VGA_USER_SESSION *>(request.record), request.copy,
                                         static_cast<VGA_USER *>(request.extra));
}

void lu_chosen(Widget, XtPointer client_data, XtPointer call_data) {
  // The list was given the dialog's handle and not its address, so a choice made after the dialog
  // has gone finds null and is dropped.
  VGA_SS32D_DESC *desc = vga_handle_dialog<VGA_SS32D_DESC>(
      static_cast<NB_ULONG>(reinterpret_cast<std::uintptr_t>(client_data)), VGA_UID_SS32D);
  auto *cb = static_cast<XmSelectionBoxCallbackStruct *>(call_data);
  if (desc == nullptr || cb == nullptr || cb->value == nullptr) return;
  char *text = nullptr;
  if (!XmStringGetLtoR(cb->value, XmFONTLIST_DEFAULT_TAG, &text) || text == nullptr) return;
  char name[9];
  // Takes the first eight characters of the line, so the messages that format the list must begin
  // with the padded name.
  vga_kit_copy_text(name, 8, text, '\0');
  name[8] = '\0';
  vga_strip_spaces(name);
  set_text(desc->lu_name, name);
  // Remembered for the current type, so switching the type and back restores it. A run has no
  // type, so nothing is kept for it.
  if (!several(desc)) std::memcpy(printer(desc) ? desc->printer_lu : desc->display_lu, name, 9);
  XtFree(text);
}

void add_line(Widget list, const char *text) {
  XmString s = XmStringCreateLocalized(const_cast<char *>(text));
  // Position 0 appends at the end in Motif. The list keeps its own copy, so the string is freed
  // here.
  XmListAddItemUnselected(list, s, 0);
  XmStringFree(s);
}
}  // namespace

NB_USHORT vga_ss32d_next_session_name(VGA_USER *user, const char *prefix, NB_ULONG *number, char *name) {
  // The digits fill the name up to eight characters, so the prefix must be shorter than eight.
  const int digits = 8 - static_cast<int>(std::strlen(prefix));
  V0_ASSERT(digits > 0);
  if (digits <= 0 || user == nullptr) return 0;
  // The prefix "SESS" leaves four digits and a limit of 10000, so number 1 gives "SESS0001". If
  // that name is taken, "SESS0002" is tried.
  NB_ULONG limit = 1;
  for (int i = 0; i < digits; ++i) limit *= 10;
  for (; *number < limit; ++*number) {
    // The caller's buffer must hold 16 bytes.
    std::snprintf(name, 16, "%s%*.*lu", prefix, digits, digits, static_cast<unsigned long>(*number));
    unsigned char name8[8];
    vga_kit_copy_text(reinterpret_cast<char *>(name8), 8, name, ' ');
    if (session_named(user, name8) == nullptr) {
      // Left one past the number used. The names of a run are not in the tree yet, so without this
      // step the next call would return the same name.
      ++*number;
      return 1;
    }
  }
  return 0;
}

void vga_ss32d_ok(Widget w, XtPointer client_data, XtPointer call_data) { ok_cb(w, client_data, call_data); }
void vga_ss32d_apply(Widget w, XtPointer client_data, XtPointer call_data) { apply_cb(w, client_data, call_data); }

void vga_ss32d_toggle_type_cb(Widget w, XtPointer, XtPointer) {
  VGA_SS32D_DESC *desc = vga_widget_dialog<VGA_SS32D_DESC>(w, VGA_UID_SS32D);
  if (desc == nullptr) return;
  // A click on the toggle that is already on would turn it off, so it is set back and nothing else
  // changes. One of the two types thus stays selected.
  if (!XmToggleButtonGetState(w)) {
    XmToggleButtonSetState(w, True, False);
    return;
  }
  const bool to_printer = w == desc->printer_button;
  XmToggleButtonSetState(to_printer ? desc->display_button : desc->printer_button, False, False);
  // Shows the LU remembered for the new type, or an empty field when there is none.
  set_text(desc->lu_name, to_printer ? desc->printer_lu : desc->display_lu);
}

void vga_ss32d_toggle_session_cb(Widget w, XtPointer, XtPointer) {
  VGA_SS32D_DESC *desc = vga_widget_dialog<VGA_SS32D_DESC>(w, VGA_UID_SS32D);
  if (desc == nullptr) return;
  // As with the type toggles, a click on the active choice leaves it on.
  if (!XmToggleButtonGetState(w)) {
    XmToggleButtonSetState(w, True, False);
    return;
  }
  show_single(desc, w == desc->single_session);
}

void vga_ss32d_select_lus(Widget w, XtPointer, XtPointer) {
  VGA_SS32D_DESC *desc = vga_widget_dialog<VGA_SS32D_DESC>(w, VGA_UID_SS32D);
  if (desc == nullptr || gvga_system == nullptr) return;
  Widget list = nullptr;
  char text[512];
  // Creates the popup with its first line, so an empty result pops nothing up and list stays null
  // for the test at the end.
  auto line = [&](const char *t) {
    if (list == nullptr) {
      list = vga_get_popup_list(w, lu_chosen,
                                reinterpret_cast<XtPointer>(static_cast<std::uintptr_t>(desc->def.common.handle)), 0);
    }
    if (list) add_line(list, t);
  };
  const bool want_printer = !several(desc) && printer(desc);
  // Pools are offered for displays and for runs, but not for a printer, which check_fields would
  // refuse. Pools without a real name are passed over.
  if (!want_printer) {
    for (auto *pool = static_cast<VGA_SYS_POOL *>(AVL_FIRST(gvga_system->pool_tree)); pool;
         pool = static_cast<VGA_SYS_POOL *>(ntl_avl_next(&pool->leaf))) {
      if (std::memcmp(pool->name, gvga_null_name, 8) == 0 || pool->name[0] == 0) continue;
      vga_print_msg(text, sizeof text, vga_msg(VMSG(1188)), "ea", 8, pool->name);
      line(text);
    }
  }
  // A run is offered pools only, so the single LUs are left out for it.
  if (!several(desc)) {
    for (VGA_LU03 *lu = first_lu03(); lu; lu = next_lu03(lu)) {
      const unsigned char *name = L::lu_name::ptr(lu->vcb);
      VGA_LU03 *next = next_lu03(lu);
      // LUs of the same name are neighbours in the tree, so a look at the next one tells whether
      // the name occurs on several nodes. Its line then names no node.
      bool recurs = next != nullptr && std::memcmp(L::lu_name::ptr(next->vcb), name, 8) == 0;
      const NB_UCHAR model = L::lu_model::get(lu->vcb);
      bool listed = false;
      // 128 and 129 are listed for printers. 255 is listed for printers, and for displays when it
      // is in no pool. 32 is not listed, and the others are for displays outside pools only. The
      // first LU of a name decides.
      if (model == 128 || model == 129) {
        listed = want_printer;
      } else if (model == 255) {
        listed = want_printer || in_no_pool(lu);
      } else if (model != 32) {
        listed = !want_printer && in_no_pool(lu);
      }
      if (listed) {
        if (recurs) {
          vga_print_msg(text, sizeof text, vga_msg(VMSG(1187)), "ea", 8, name);
        } else {
          VGA_NODE *node = lu->parent ? lu->parent->parent : nullptr;
          vga_print_msg(text, sizeof text, vga_msg(VMSG(1186)), "ea cs", 8, name, VGA_NODE_NAME_LENGTH,
                        node ? node->name : "");
        }
        line(text);
      }
      // Each name once: skip the same name on other nodes.
      while (next != nullptr && std::memcmp(L::lu_name::ptr(next->vcb), name, 8) == 0) {
        lu = next;
        next = next_lu03(lu);
      }
    }
  }
  if (list == nullptr) {
    vga_display_info_dialog(&desc->def.common, want_printer ? VMSG(1190) : VMSG(1189), "ss32d", nullptr, 0, "");
    return;
  }
  // The first line is selected without calling the selection callback, so the LU field stays
  // unchanged until the operator chooses.
  XmListSelectPos(list, 1, False);
}

namespace {
const VGA_CALLBACK_ROW gvga_ss32d_callbacks[] = {
    VGA_CB(vga_ss32d_select_lus), VGA_CB(vga_ss32d_toggle_type_cb), VGA_CB(vga_ss32d_toggle_session_cb),
    VGA_CB(vga_ss32d_ok),         VGA_CB(vga_ss32d_apply),
};
}  // namespace

NB_USHORT vga_display_3270_session_dialog(VGA_USER_SESSION *session, NB_USHORT copy, VGA_USER *parent_user) {
  if (gvga_system == nullptr || parent_user == nullptr) return 0;
  V0_ASSERT(session == nullptr || session->parent == parent_user);
  // Only a modify is tied to an existing session. A copy takes its values and is otherwise treated
  // as new.
  const bool modify = session != nullptr && !copy;
  // Each session has its own slot for a modify, while new sessions and copies share one slot of
  // the system.
  VGA_DIALOG_DESC **slot = modify ? &session->gui_data.dialog : &gvga_system->gui_data.session_3270_dialog;
  NB_USHORT found = 0;
  VGA_DEF_DESC *def = vga_kit_open(VGA_UID_SS32D, users_window(), modify ? session : nullptr, copy, slot, 0, &found);
  if (def == nullptr) return 0;
  // The dialog was already open, so its fields are left alone and the operator's input is kept.
  if (found) return 1;
  VGA_SS32D_DESC *desc = ss32d(def);
  def->apply_button = desc->apply_button;
  free_entries(desc);
  desc->rename = 0;
  // The template is the session's full entry for a modify or a copy. For a new session it is
  // zeroed and then given the 3270 type, model 2 and the option 1.
  if (session != nullptr) {
    std::memcpy(desc->session_def, session->vcb, S::size);
  } else {
    std::memset(desc->session_def, 0, S::size);
    S::emulator_type::set(desc->session_def, VGA_EMULATOR_3270);
    S::lu_model::set(desc->session_def, 2);
    S::s3270_option::set(desc->session_def, 1);
  }
  desc->parent_user_handle = parent_user->corr;
  // Saved name and field are cleared before show_single, which would otherwise bring back a name
  // from an earlier use of the dialog.
  desc->saved_name[0] = '\0';
  set_text(desc->session_name, "");
  show_single(desc, true);
  // A run can only be defined from nothing, not from an existing session.
  vga_set_sensitive(desc->multi_session, session == nullptr ? 1 : 0);
  if (modify) {
    const NB_USHORT title = VMSG(1199);
    vga_kit_title(&def->common, title, "cs", 32, U::user_name::ptr(parent_user->vcb));
    char name[9];
    field_text(S::session_name::ptr(session->vcb), 8, name);
    set_text(desc->session_name, name);
  } else {
    const NB_USHORT title = VMSG(1174);
    vga_kit_title(&def->common, title, "cs", 32, U::user_name::ptr(parent_user->vcb));
    // Needs show_single to have run already, because the default depends on the toggles. A copy
    // gets a new free name too, as the original still holds its own.
    default_name(desc, parent_user);
  }
  char text[40];
  field_text(S::description::ptr(desc->session_def), S::description::width - 1, text);
  set_text(desc->description, text);
  char lu[9];
  ebcdic_text(S::lu_name::ptr(desc->session_def), lu);
  set_text(desc->lu_name, lu);
  set_text(desc->number_sessions, "");
  // Both are emptied first; then only the one that fits the session's model receives its LU.
  desc->display_lu[0] = desc->printer_lu[0] = '\0';
  const NB_UCHAR model = S::lu_model::get(desc->session_def);
  const bool is_printer = model == 128 || model == 129;
  XmToggleButtonSetState(desc->printer_button, is_printer ? True : False, False);
  XmToggleButtonSetState(desc->display_button, is_printer ? False : True, False);
  std::memcpy(is_printer ? desc->printer_lu : desc->display_lu, lu, 9);
  vga_kit_show(def, vga_ss32d_ok, desc->session_name);
  // A modify has no Apply button. It is managed again for the other cases, since an earlier modify
  // may have hidden it.
  if (modify) {
    XtUnmanageChild(desc->apply_button);
  } else {
    XtManageChild(desc->apply_button);
  }
  return 1;
}

NB_USHORT vga_get_widgets_3270_session(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_SS32D);
  VGA_SS32D_DESC *desc = vga_dialog_cast<VGA_SS32D_DESC>(dialog, VGA_UID_SS32D);
  if (desc == nullptr || !vga_bind_widgets(dialog, kWidgets)) return 0;
  // Gives free_entries a valid null pointer for the first opening and the first close.
  desc->entries = nullptr;
  desc->count = 0;
  return 1;
}

NB_USHORT vga_ss32d_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  VGA_SS32D_DESC *desc = vga_dialog_cast<VGA_SS32D_DESC>(dialog, VGA_UID_SS32D);
  if (desc == nullptr) return 1;
  // The kit can refuse the close; nothing has been released by then, so the dialog stays usable.
  if (!vga_kit_may_close(&desc->def, forced)) return 0;
  // The dialog sits in the session's slot or in the system's. Both are passed to the kit with this
  // dialog, so that a slot held by another one can be told apart.
  if (VGA_USER_SESSION *s = shown_session(desc)) vga_kit_clear_slot(&s->gui_data.dialog, dialog);
  if (gvga_system) vga_kit_clear_slot(&gvga_system->gui_data.session_3270_dialog, dialog);
  free_entries(desc);
  return 1;
}

// Starts or continues a definition. It is run by OK and Apply and is handed to each question as
// the procedure to go on with, so a check that stopped for a question begins again from the
// fields.
NB_USHORT vga_issue_def_3270_session(VGA_DEF_DESC *def, NB_USHORT ask_flags) {
  VGA_SS32D_DESC *desc = ss32d(def);
  if (desc == nullptr || gvga_system == nullptr) return 1;
  // Without a chain nothing has been sent yet, so the fields are checked first. With one, the
  // entries are fixed and only the next verb is sent.
  if (def->chain == nullptr) {
    VGA_USER *user = owner(desc);
    if (user == nullptr) {
      // The box belongs to the users window because this dialog is about to be closed.
      vga_display_error_dialog(users_window(), VMSG(1198), "ss32d", nullptr, 0, "");
      vga_close_children(&def->common, 1, 1);
      return 1;
    }
    if (!check_fields(desc, user, ask_flags)) return 1;
    if (vga_kit_start(def, 0) == 0) return 0;
  }
  return step(desc);
}

void vga_define_3270_session_cb(VGA_WORK *work) {
  VGA_KIT_ANSWER a = vga_kit_answer(work);
  if (a.chain == nullptr) return;
  // A refused delete or define ends here, before the store is changed.
  if (!a.ok) {
    vga_kit_chain_failed(a, work);
    return;
  }
  // The dialog can be gone when the answer arrives. The answer is still applied to the store, but
  // no field is touched.
  VGA_SS32D_DESC *desc = a.desc ? ss32d(a.desc) : nullptr;
  if (vga_vcb(work->vcb)->opcode == NAP_DELETE_EMULATOR_USER) {
    vga_process_del_user(work, nullptr);
    vga_kit_deleted_old(a);
    // The new entries are kept in the dialog, so without it there is no define to send and the
    // chain ends.
    if (desc == nullptr) {
      vga_kit_end(a.chain);
      return;
    }
    desc->rename = 0;
    // The old session's record has been deleted above, so the pointer to it must go before step or
    // the close procedure can use it.
    desc->def.common.parent_item = nullptr;
    if (!step(desc)) VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  VGA_USER_SESSION *session = nullptr;
  // Comes before the default name is worked out, so that the new session is in the tree and its
  // name counts as taken.
  vga_process_def_user_session(work, &session);
  if (desc != nullptr && desc->def.apply_flag && session != nullptr) {
    if (desc->def.new_flag) {
      // After "SESS0001" has been applied the field shows the next free name. A run keeps its
      // prefix, and the next press goes on from the first free number.
      if (!several(desc)) default_name(desc, owner(desc));
      focus(desc->session_name);
      // The next LU of the domain LU tree, so that Applies walk through them.
      char lu_text[9];
      vga_kit_get_text(desc->lu_name, lu_text, 8, '\0');
      lu_text[8] = '\0';
      vga_strip_spaces(lu_text);
      unsigned char lu8[8];
      vga_kit_copy_text(reinterpret_cast<char *>(lu8), 8, lu_text, ' ');
      nba_local_to_ebcdic(lu8, 8);
      if (lu_text[0] != '\0') {
        if (VGA_LU03 *lu = lu_named(lu8)) {
          // Later LUs of the same name on other nodes are skipped, so the field moves on to a
          // different name. At the end of the tree it stays as it is.
          VGA_LU03 *next = next_lu03(lu);
          while (next != nullptr && std::memcmp(L::lu_name::ptr(next->vcb), lu8, 8) == 0) next = next_lu03(next);
          if (next != nullptr) {
            char name[9];
            ebcdic_text(L::lu_name::ptr(next->vcb), name);
            set_text(desc->lu_name, name);
            if (!several(desc)) std::memcpy(printer(desc) ? desc->printer_lu : desc->display_lu, name, 9);
          }
        }
      }
    } else {
      // The dialog is now tied to the session just defined, and the template is renewed from the
      // stored entry, so another press starts from the current values.
      desc->def.common.parent_item = session;
      session->gui_data.dialog = &desc->def.common;
      std::memcpy(desc->session_def, session->vcb, S::size);
    }
  }
  // The selection in the users window follows the define only while the dialog still exists.
  if (desc != nullptr) show_in_window(session);
  vga_kit_step_done(a);
}

// Run at start-up: it registers the dialog's row and the open request, through which other windows
// can open it without calling this code directly.
void vga_install_3270_session_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_SS32D_DESC>(VGA_UID_SS32D, vga_get_widgets_3270_session,
                                                        vga_ss32d_close_proc, gvga_ss32d_callbacks));
  vga_set_open_proc(VGA_NODEW_OPEN_3270_SESSION, open_request);
}
