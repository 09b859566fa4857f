// The next-step dialog (vgaleadd.h).
#include "vga/windows/vgaleadd.h"

#include <Xm/ToggleB.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "nof/vgavcbds.h"
#include "platform/base/nba.h"
#include "vga/frame/vgakit.h"
#include "vga/store/vgads.h"

namespace {
// The catalog texts of the titles and labels.
enum : NB_USHORT {
  // An index into the message catalog, not the text itself; vga_kit_title turns it into the title
  // when the dialog is opened.
  kTitle = VMSG(355),
};

constexpr NB_USHORT VGA_UID_NODE_WINDOW = VGA_UID_NODEW;

// The help key of each kind, in the order of gvga_lead_dialogs.
const char *const kHelpKeys[VGA_NUM_LEAD_DIALOGS] = {"nextstepanylu", "nextstepprlu", "ldlurje",
                                                     "nextstepdisplu", "nextsteppool", "nextstepuser"};

// One descriptor serves all kinds, so it holds the texts of every kind side by side. The common
// part has to stay first: vga_get_widgets_lead_dialog reinterprets a VGA_DIALOG_DESC pointer as
// this type. kind and help_key are set anew by each opening that shows the dialog.
struct VGA_LEADD_DESC {
  VGA_DIALOG_DESC common;
  NB_ULONG kind;
  const char *help_key;  // the help location the help callbacks were given, or none
  Widget dismiss, lu_header, pool_header, user_text, rje_text, lu32_text, lu32_tn_text, lu32pr_text,
      lu32pr_tn_text, tn_for_any_text, rje_for_any_text, lua_text, pool_text, pool_tn_text, pool_pu_conc_text,
      pu_conc_text, help_button;
};

const VGA_WIDGET_BINDING kWidgets[] = {
    VGA_BIND(VGA_LEADD_DESC, dismiss, "DismissButton"),
    VGA_BIND(VGA_LEADD_DESC, lu_header, "LUHeader"),
    VGA_BIND(VGA_LEADD_DESC, pool_header, "PoolHeader"),
    VGA_BIND(VGA_LEADD_DESC, user_text, "UserText"),
    VGA_BIND(VGA_LEADD_DESC, rje_text, "RJEText"),
    VGA_BIND(VGA_LEADD_DESC, lu32_text, "LU32Text"),
    VGA_BIND(VGA_LEADD_DESC, lu32_tn_text, "LU32TNText"),
    VGA_BIND(VGA_LEADD_DESC, lu32pr_text, "LU32PrinterText"),
    VGA_BIND(VGA_LEADD_DESC, lu32pr_tn_text, "LU32TNPrinterText"),
    VGA_BIND(VGA_LEADD_DESC, tn_for_any_text, "LU32AnyTNText"),
    VGA_BIND(VGA_LEADD_DESC, rje_for_any_text, "AnyRJEText"),
    VGA_BIND(VGA_LEADD_DESC, lua_text, "LUAText"),
    VGA_BIND(VGA_LEADD_DESC, pool_text, "Pool3270Text"),
    VGA_BIND(VGA_LEADD_DESC, pool_tn_text, "PoolTN3270Text"),
    VGA_BIND(VGA_LEADD_DESC, pool_pu_conc_text, "PoolPUConcText"),
    VGA_BIND(VGA_LEADD_DESC, pu_conc_text, "LU32PUConcText"),
    VGA_BIND(VGA_LEADD_DESC, help_button, "HelpButton"),
};

// The labels that get the bold font where the locale has single-byte characters.
const char *const kBoldLabels[] = {"*leaddLabel11", "*leaddLabel5", "*leaddLabel22", "*leaddLabel",
                                   "*leaddLabel4",  "*leaddLabel2", "*leaddLabel10", "*leaddLabel7",
                                   "*leaddLabel18", "*leaddLabel15", "*leaddLabel1"};
// A base font name list for XCreateFontSet, from the most specific pattern to "*", so that a
// display without the first font can still get a set.
const char kBoldFontSet[] = "-*-corbelux-bold-r-normal-*-14-*,-*-bold-r-*-14-*,-*-bold-*,*";

// Null when the dialog does not pass as VGA_UID_LEADD; the callers test for that before they touch
// the fields.
VGA_LEADD_DESC *leadd(VGA_DIALOG_DESC *dialog) { return vga_dialog_cast<VGA_LEADD_DESC>(dialog, VGA_UID_LEADD); }

// PU concentration offered and defined on a node.
bool pu_concentration(const VGA_NODE *node) {
  // Both conditions are needed: the support field of the node's definition must be exactly 1, and
  // limits[4] must be nonzero.
  return VGA_NODE_DEF::pu_conc_support::get(node->node_data + VGA_NODE_DATA_DEF_OFFSET) == 1 && node->limits[4] != 0;
}

// XtRemoveCallback takes a callback off only when procedure and client data both match, so the key
// pointer that was added is remembered in help_key. Removing also clears it, which makes a second
// removal, such as a close followed by the next opening, return at the null test.
void help_callbacks(VGA_LEADD_DESC *desc, bool add) {
  if (desc->help_key == nullptr) return;
  XtPointer key = const_cast<char *>(desc->help_key);
  if (add) {
    XtAddCallback(desc->common.main_widget, XmNhelpCallback, vga_help_cb, key);
    XtAddCallback(desc->help_button, XmNactivateCallback, vga_help_cb, key);
  } else {
    XtRemoveCallback(desc->common.main_widget, XmNhelpCallback, vga_help_cb, key);
    XtRemoveCallback(desc->help_button, XmNactivateCallback, vga_help_cb, key);
    desc->help_key = nullptr;
  }
}
}  // namespace

// Takes what it needs out of the descriptor, closes the dialog, and only then switches the kind
// off and saves that. A click on a dialog that is not displayed is ignored.
void vga_leadd_ok(Widget w, XtPointer, XtPointer) {
  VGA_LEADD_DESC *desc = vga_widget_dialog<VGA_LEADD_DESC>(w, VGA_UID_LEADD);
  if (desc == nullptr || !desc->common.displayed) return;
  // The window for a possible error box is chosen before the close, because this dialog can no
  // longer carry it afterwards.
  VGA_DIALOG_DESC *over = desc->common.parent ? desc->common.parent : gvga_main_dialog;
  // The range test protects the indexing of gvga_lead_dialogs below.
  const bool switch_off = XmToggleButtonGetState(desc->dismiss) != 0 && desc->kind < VGA_NUM_LEAD_DIALOGS;
  const NB_ULONG kind = desc->kind;
  // desc is not used after this call; kind, over and switch_off are local copies for that reason.
  vga_close_children(&desc->common, 1, 0);
  if (!switch_off) return;
  // Cleared in memory first, so the kind stays off for the rest of this run even when writing the
  // file fails below.
  gvga_lead_dialogs[kind].flag = 0;
  char resource[sizeof VGA_APP_CLASS + sizeof gvga_lead_dialogs[kind].resource];
  std::snprintf(resource, sizeof resource, "%s%s", VGA_APP_CLASS, gvga_lead_dialogs[kind].resource);
  std::string why;
  if (!vga_write_local_resource(resource, "N", &why)) {
    vga_display_error_dialog(over, VMSG(1477), "leadd", nullptr, 0, "s s", gvga_local_db_file, why.c_str());
  }
}

namespace {
const VGA_CALLBACK_ROW gvga_leadd_callbacks[] = {VGA_CB(vga_leadd_ok)};
}  // namespace

// Unlike the indexing in vga_display_lead_dialog, which has already checked its kind, this accepts
// any number: a kind past the table gets the general key "leadd".
const char *vga_lead_help_key(NB_ULONG kind) { return kind < VGA_NUM_LEAD_DIALOGS ? kHelpKeys[kind] : "leadd"; }

// Gets the dialog, hides all its texts, collects those that fit the kind and the installation, and
// manages just these. An unknown or switched-off kind returns 1, since having nothing to show is
// no failure.
NB_USHORT vga_display_lead_dialog(VGA_DIALOG_DESC *parent_desc, NB_ULONG kind) {
  if (kind >= VGA_NUM_LEAD_DIALOGS) {
    V0_ASSERT(kind < VGA_NUM_LEAD_DIALOGS);
    return 1;
  }
  if (!gvga_lead_dialogs[kind].flag) return 1;
  VGA_DIALOG_DESC *dialog = nullptr;
  if (!vga_get_dialog(VGA_UID_LEADD, parent_desc, nullptr, &dialog)) return 0;
  VGA_LEADD_DESC *desc = leadd(dialog);
  if (desc == nullptr) return 0;
  vga_kit_title(dialog, kTitle, "");
  Widget texts[] = {desc->lu_header,      desc->pool_header,     desc->user_text,         desc->rje_text,
                    desc->lu32_text,      desc->lu32_tn_text,    desc->lu32pr_text,       desc->lu32pr_tn_text,
                    desc->tn_for_any_text, desc->rje_for_any_text, desc->lua_text,        desc->pool_text,
                    desc->pool_tn_text,   desc->pool_pu_conc_text, desc->pu_conc_text};
  // The dialog has a single set of widgets for all kinds, so every text is hidden first; otherwise
  // one managed for another kind would stay beside the new ones.
  for (Widget t : texts) XtUnmanageChild(t);
  std::vector<Widget> shown;
  // For example, kind 0 without gvga_corvel and with RJE supported starts from the header, the TN
  // and the LUA text, then adds the LU32 and the RJE text: five widgets, or six when the node has
  // PU concentration.
  switch (kind) {
    case VGA_LEAD_ANY_3270:
      V0_ASSERT(parent_desc && parent_desc->dialog_id == VGA_UID_NODE_WINDOW);
      shown = {desc->lu_header, desc->tn_for_any_text, desc->lua_text};
      if (!gvga_corvel) shown.push_back(desc->lu32_text);
      if (gvga_supported[VGA_SUPPORT_RJE]) shown.push_back(desc->rje_for_any_text);
      break;
    case VGA_LEAD_3270_PRINTER:
      V0_ASSERT(parent_desc && parent_desc->dialog_id == VGA_UID_NODE_WINDOW);
      shown = {desc->lu_header, desc->lu32pr_tn_text};
      if (!gvga_corvel) shown.push_back(desc->lu32pr_text);
      break;
    case VGA_LEAD_RJE:
      V0_ASSERT(gvga_supported[VGA_SUPPORT_RJE]);
      shown = {desc->rje_text};
      break;
    case VGA_LEAD_3270_DISPLAY:
      V0_ASSERT(parent_desc && parent_desc->dialog_id == VGA_UID_NODE_WINDOW);
      shown = {desc->lu_header, desc->lu32_tn_text};
      if (!gvga_corvel) shown.push_back(desc->lu32_text);
      break;
    case VGA_LEAD_POOL:
      shown = {desc->pool_header, desc->pool_tn_text};
      if (!gvga_corvel) shown.push_back(desc->pool_text);
      break;
    default:
      shown = {desc->user_text};
      break;
  }
  // Where PU concentration runs, the LUs may also serve downstream PUs.
  if (kind == VGA_LEAD_POOL && gvga_system != nullptr) {
    // No single node is looked at for a pool, so one node with PU concentration anywhere in the
    // system is enough. The walk stops at the first, which keeps the text from being listed twice.
    for (auto *n = static_cast<VGA_NODE *>(AVL_FIRST(gvga_system->node_tree)); n;
         n = static_cast<VGA_NODE *>(ntl_avl_next(&n->leaf))) {
      if (pu_concentration(n)) {
        shown.push_back(desc->pool_pu_conc_text);
        break;
      }
    }
  } else if (kind == VGA_LEAD_ANY_3270 || kind == VGA_LEAD_3270_PRINTER || kind == VGA_LEAD_3270_DISPLAY) {
    // The cast holds only because the parent of these three kinds is a node window, as asserted in
    // the switch, and its item is the node.
    const VGA_NODE *node = parent_desc ? static_cast<const VGA_NODE *>(parent_desc->parent_item) : nullptr;
    if (node != nullptr && pu_concentration(node)) shown.push_back(desc->pu_conc_text);
  }
  for (Widget t : shown) XtManageChild(t);
  // Starts unticked at every opening, so a tick from before cannot switch off another kind. The
  // last False keeps the toggle from calling its value-changed callbacks.
  XmToggleButtonSetState(desc->dismiss, False, False);
  desc->kind = kind;
  // The old callbacks have to go before help_key is overwritten, because their removal needs the
  // old key; otherwise they would pile up and Help would open several topics.
  help_callbacks(desc, false);
  desc->help_key = kHelpKeys[kind];
  help_callbacks(desc, true);
  vga_display_dialog(dialog);
  return 1;
}

NB_USHORT vga_get_widgets_lead_dialog(VGA_DIALOG_DESC *dialog) {
  V0_ASSERT(dialog->dialog_id == VGA_UID_LEADD);
  if (!vga_bind_widgets(dialog, kWidgets)) return 0;
  VGA_LEADD_DESC *desc = reinterpret_cast<VGA_LEADD_DESC *>(dialog);
  // Must be null before the first opening, whose help_callbacks(desc, false) would otherwise use a
  // key that was never added.
  desc->help_key = nullptr;
  // The help of the dialog is the kind's, given at each opening.
  XtRemoveAllCallbacks(dialog->main_widget, XmNhelpCallback);
  XtRemoveAllCallbacks(desc->help_button, XmNactivateCallback);
  if (MB_CUR_MAX == 1) {
    // XCreateFontSet hands over the list of missing character sets, which the caller frees; the
    // fallback string belongs to Xlib and is not freed.
    char **missing = nullptr;
    int missing_count = 0;
    char *fallback = nullptr;
    XFontSet bold = XCreateFontSet(gvga_display, kBoldFontSet, &missing, &missing_count, &fallback);
    if (missing) XFreeStringList(missing);
    if (bold != nullptr) {
      XmFontListEntry entry = XmFontListEntryCreate(const_cast<char *>(XmFONTLIST_DEFAULT_TAG), XmFONT_IS_FONTSET, bold);
      XmFontList fonts = XmFontListAppendEntry(nullptr, entry);
      for (const char *name : kBoldLabels) {
        if (Widget label = XtNameToWidget(dialog->main_widget, name)) XtVaSetValues(label, XmNfontList, fonts, nullptr);
      }
      // Only the entry and the local list are freed, since the labels hold their own copies of the
      // list. The font set itself must live on, because those copies still refer to it.
      XmFontListEntryFree(&entry);
      XmFontListFree(fonts);
    }
  }
  return 1;
}

NB_USHORT vga_leadd_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT) {
  if (VGA_LEADD_DESC *desc = leadd(dialog)) help_callbacks(desc, false);
  return 1;
}

// Changes the database in memory, writes it to a temporary file, proves that file by reading the
// value back, and renames it into place. The new value stays in gvga_local_database even when a
// later step fails.
NB_USHORT vga_write_local_resource(const char *resource, const char *value, std::string *why) {
  if (gvga_local_database == nullptr && gvga_local_db_file[0] != '\0') {
    // A file that was not there at the start may be there now; one that is
    // there but cannot be read is never replaced by a file without its lines.
    struct stat st;
    if (::stat(gvga_local_db_file, &st) == 0) {
      gvga_local_database = XrmGetFileDatabase(gvga_local_db_file);
      // Xrm gives no reason for a failure, so access() is asked for one: an unreadable file yields
      // its errno, a readable one that still did not load yields EINVAL.
      if (gvga_local_database == nullptr) {
        *why = std::strerror(::access(gvga_local_db_file, R_OK) != 0 ? errno : EINVAL);
        return 0;
      }
    }
  }
  // Creates the database when the pointer is still null, which covers the first value ever stored.
  XrmPutStringResource(&gvga_local_database, resource, value);
  if (gvga_local_db_file[0] == '\0') return 1;  // no home folder: nothing is written
  // The suffix ".XXXXXX" needs 7 more characters, which the 8 extra bytes hold. Keeping the file
  // beside its target also keeps both in one file system, which rename() requires.
  char temporary[sizeof gvga_local_db_file + 8];
  std::snprintf(temporary, sizeof temporary, "%s.XXXXXX", gvga_local_db_file);
  // The mask is narrowed only around mkstemp, so the file is private from its creation, and the
  // process's own mask is put back at once.
  const mode_t mask = ::umask(077);
  const int fd = ::mkstemp(temporary);
  ::umask(mask);
  if (fd < 0) {
    *why = std::strerror(errno);
    return 0;
  }
  ::fchmod(fd, 0600);
  ::close(fd);
  // XrmPutFileDatabase returns nothing, so a failed write shows up only in the check that follows.
  // errno is cleared here to let a value found later stand for the cause; when it is still 0, EIO
  // is reported.
  errno = 0;
  XrmPutFileDatabase(gvga_local_database, temporary);
  // The file written must read back with the value.
  bool written = false;
  if (XrmDatabase check = XrmGetFileDatabase(temporary)) {
    char *type = nullptr;
    XrmValue got;
    written = XrmGetResource(check, resource, resource, &type, &got) && got.addr != nullptr &&
              std::strcmp(static_cast<const char *>(got.addr), value) == 0;
    XrmDestroyDatabase(check);
  }
  if (written) {
    // The data is forced to disk before the rename, so that after a crash the file's name does not
    // lead to contents that were never written.
    const int sync_fd = ::open(temporary, O_RDONLY);
    if (sync_fd >= 0) {
      written = ::fsync(sync_fd) == 0;
      ::close(sync_fd);
    }
  }
  if (!written) {
    *why = std::strerror(errno ? errno : EIO);
    ::unlink(temporary);
    return 0;
  }
  // rename() replaces the old file in one step: a reader finds either the old lines or the
  // complete new ones, and a failure leaves the old file untouched.
  if (::rename(temporary, gvga_local_db_file) != 0) {
    *why = std::strerror(errno);
    ::unlink(temporary);
    return 0;
  }
  return 1;
}

void vga_install_lead_dialog() {
  vga_install_dialog_row(vga_dialog_row<VGA_LEADD_DESC>(VGA_UID_LEADD, vga_get_widgets_lead_dialog,
                                                        vga_leadd_close_proc, gvga_leadd_callbacks));
}
