// The dialog registry and the dialog manager.
//
#include <Mrm/MrmAppl.h>
#include <X11/Xlib.h>
#include <Xm/DialogS.h>
#include <Xm/MessageB.h>
#include <Xm/Protocols.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/ScrollBar.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <Xm/DrawnB.h>
#include <Xm/CascadeB.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/nba.h"
#include "platform/help/xomhelp.h"
#include "v0/v0.h"
#include "vga/frame/vgacb.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgamain.h"

// ================================================================ registry

#define VGA_ROW(id, name, kind) \
  {id, name, vga_placeholder_get_widgets, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0, kind, {nullptr, nullptr}, sizeof(VGA_DIALOG_DESC), nullptr}

// Holds one row per dialog kind and the code that builds, shows, raises, closes and frees
// instances of them. Functions reach a row by using its dialog id as an index, so row order
// matters, and vga_check_registry must set up the instance lists before vga_get_dialog is called.
// vga_get_dialog returns a hidden instance or builds a new one, and vga_display_dialog then puts
// it on the screen. Closing only hides an instance, so its descriptor and widgets stay in the
// row's list for reuse until vga_free_dialog_descriptors. Parent and child links between
// descriptors decide what closes and rises together.
VGA_UID_DESC gvga_uid_desc[VGA_UID_MAX + 1] = {
    VGA_ROW(VGA_UID_SYSW, "sysw", VGA_KIND_WINDOW),
    VGA_ROW(VGA_UID_NODEW, "nodew", VGA_KIND_WINDOW),
    VGA_ROW(VGA_UID_LU62D, "lu62d", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_NODED, "noded", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_LLC2P, "llc2p", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_LLC2L, "llc2l", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_LU32D, "lu32d", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_USERD, "userd", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_PLUD, "plud", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_REMND, "remnd", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_USERW, "userw", VGA_KIND_WINDOW),
    VGA_ROW(VGA_UID_SDLCP, "sdlcp", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_SDLCL, "sdlcl", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_POOLW, "poolw", VGA_KIND_WINDOW),
    VGA_ROW(VGA_UID_POOLD, "poold", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_DSLUD, "dslud", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_CPICW, "cpicw", VGA_KIND_WINDOW),
    VGA_ROW(VGA_UID_CPICD, "cpicd", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_MODEW, "modew", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_MODED, "moded", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_RJEWW, "rjeww", VGA_KIND_WINDOW),
    VGA_ROW(VGA_UID_RJEWD, "rjewd", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_INPUD, "inpud", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_LOGD, "logd", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_TRCD, "trcd", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_QLLCP, "qllcp", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_QLLCL, "qllcl", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_NCTXD, "nctxd", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_RCTXD, "rctxd", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_SS32D, "ss32d", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_SS52D, "ss52d", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_UCTXD, "uctxd", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_QADVP, "qadvp", VGA_KIND_MODAL),
    VGA_ROW(VGA_UID_LADVP, "ladvp", VGA_KIND_MODAL),
    VGA_ROW(VGA_UID_SADVP, "sadvp", VGA_KIND_MODAL),
    VGA_ROW(VGA_UID_SADVL, "sadvl", VGA_KIND_MODAL),
    VGA_ROW(VGA_UID_LADVL, "ladvl", VGA_KIND_MODAL),
    VGA_ROW(VGA_UID_QADVL, "qadvl", VGA_KIND_MODAL),
    {VGA_UID_SHLPD, "shlpd", vga_get_widgets_start_help, vga_shlpd_close_proc, nullptr, nullptr, nullptr,
     gvga_shlpd_callbacks, VGA_NUM_SHLPD_CALLBACKS, nullptr, 0, VGA_KIND_MODAL, {nullptr, nullptr},
     sizeof(VGA_SHLPD_DESC), nullptr},
    VGA_ROW(VGA_UID_USTAD, "ustad", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_TNW, "tnw", VGA_KIND_WINDOW),
    VGA_ROW(VGA_UID_TND, "tnd", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_MDSLS, "mdsls", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_CLSCW, "clscw", VGA_KIND_WINDOW),
    VGA_ROW(VGA_UID_CLSCD, "clscd", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_SLSCW, "slscw", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_SLSCD, "slscd", VGA_KIND_DIALOG),
    {VGA_UID_ABOUT, "about", vga_get_widgets_about, vga_about_close_proc, nullptr, nullptr, nullptr,
     gvga_about_callbacks, VGA_NUM_ABOUT_CALLBACKS, nullptr, 0, VGA_KIND_MODAL, {nullptr, nullptr},
     sizeof(VGA_ABOUT_DESC), nullptr},
    VGA_ROW(VGA_UID_PCTXD, "pctxd", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_STOPL, "stopl", VGA_KIND_MODAL),
    VGA_ROW(VGA_UID_STRTL, "strtl", VGA_KIND_MODAL),
    VGA_ROW(VGA_UID_LEADD, "leadd", VGA_KIND_MODAL),
    VGA_ROW(VGA_UID_PORTS, "ports", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_LINKS, "links", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_LU62A, "lu62a", VGA_KIND_MODAL),
    VGA_ROW(VGA_UID_LU32A, "lu32a", VGA_KIND_MODAL),
    VGA_ROW(VGA_UID_CHNLP, "chnlp", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_CHNLL, "chnll", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_CADVP, "cadvp", VGA_KIND_MODAL),
    VGA_ROW(VGA_UID_CADVL, "cadvl", VGA_KIND_MODAL),
    VGA_ROW(VGA_UID_TNASD, "tnasd", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_TNDFD, "tndfd", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_NODEA, "nodea", VGA_KIND_MODAL),
    VGA_ROW(VGA_UID_HPRW, "hprw", VGA_KIND_WINDOW),
    VGA_ROW(VGA_UID_RTPD, "rtpd", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_LSRD, "lsrd", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_MISW, "misw", VGA_KIND_WINDOW),
    VGA_ROW(VGA_UID_APDFD, "apdfd", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_DSLUP, "dslup", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_LULID, "lulid", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_LULIA, "lulia", VGA_KIND_MODAL),
    VGA_ROW(VGA_UID_LULUD, "lulud", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_LULUA, "lulua", VGA_KIND_MODAL),
    VGA_ROW(VGA_UID_SALD, "sald", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_TPW, "tpw", VGA_KIND_WINDOW),
    VGA_ROW(VGA_UID_TPD, "tpd", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_TPLD, "tpld", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_ACTSD, "actsd", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_TNRDD, "tnrdd", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_IPP, "ipp", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_IADVP, "iadvp", VGA_KIND_MODAL),
    VGA_ROW(VGA_UID_IPL, "ipl", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_IADVL, "iadvl", VGA_KIND_MODAL),
    VGA_ROW(VGA_UID_TNSLP, "tnslp", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_TNSSL, "tnssl", VGA_KIND_DIALOG),
    VGA_ROW(VGA_UID_TNSLS, "tnsls", VGA_KIND_WINDOW),
    VGA_ROW(VGA_UID_TNEXL, "tnexl", VGA_KIND_DIALOG),
};
#undef VGA_ROW

// Set by vga_get_dialog when a dialog takes over gvga_top_level, and cleared again if that dialog
// then fails to bind its widgets.
VGA_DIALOG_DESC *gvga_first_dialog = nullptr;
// May be null while the first dialogs are built, so its users here test it. It stands in as the
// owner of shells and error boxes when no parent is given, and closing it asks to leave the
// program.
VGA_DIALOG_DESC *gvga_main_dialog = nullptr;

// The frame's own common callbacks; the other subsystems add theirs with
// vga_add_common_callbacks before the front end starts.
const VGA_CALLBACK_ROW gvga_frame_callbacks[] = {
    VGA_CB(vga_close_cb),
    VGA_CB(vga_help_cb),
    VGA_CB(vga_check_ebcdic_cb),
    VGA_CB(vga_check_ebcdic_lower_cb),
    VGA_CB(vga_check_ebcdic_ae_cb),
    VGA_CB(vga_check_ebcdic_ae_pwd_cb),
    VGA_CB(vga_check_hex_cb),
    VGA_CB(vga_check_hex_pwd_cb),
    VGA_CB(vga_check_num_cb),
    VGA_CB(vga_check_signed_num_cb),
    VGA_CB(vga_check_alphanum_cb),
    VGA_CB(vga_check_caps_alphanum_cb),
    VGA_CB(vga_check_filename_cb),
    VGA_CB(vga_check_pathname_cb),
    VGA_CB(vga_check_mode_name_cb),
    VGA_CB(vga_all_caps_cb),
    VGA_CB(vga_menu_help_contents),
    VGA_CB(vga_menu_help_index),
    VGA_CB(vga_menu_help_help),
    VGA_CB(vga_menu_help_about),
    VGA_CB(vga_menu_help_web),
    VGA_CB(vga_button_push),
    VGA_CB(vga_button_pop),
    VGA_CB(vga_check_ip_addr_cb),
    VGA_CB(vga_check_ip_name_cb),
    VGA_CB(vga_check_lu_name_template_cb),
    VGA_CB(vga_check_tp_name_cb),
};

namespace {
// The names registered with the layout reader, for the layout checks.
void register_names(const VGA_CALLBACK_ROW *rows, NB_USHORT count) {
  if (rows == nullptr || count == 0) return;
  // The array is needed only during the registration call and is freed right after it. If it
  // cannot be allocated, the fatal exit code is the only sign of it, since nothing is returned to
  // the caller.
  MrmRegisterArg *args = static_cast<MrmRegisterArg *>(std::calloc(count, sizeof(MrmRegisterArg)));
  if (args == nullptr) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  for (NB_USHORT i = 0; i < count; ++i) {
    args[i].name = const_cast<char *>(rows[i].name);
    args[i].value = rows[i].proc;
  }
  // A layout names its callbacks as text, and Mrm looks these names up while it fetches a widget.
  // Registration must therefore come before the fetch of any layout that uses them.
  MrmRegisterNames(args, count);
  std::free(args);
}

XtActionsRec gvga_common_actions[] = {{const_cast<char *>("vga_activate_action"), vga_activate_action}};


// Depth of nested silence_warnings(true) calls. Only the step from 0 to 1 saves the handler and
// only the step back to 0 restores it: on, on, off, off counts 1, 2, 1, 0. Without the count, a
// second "on" would save vga_no_warning itself as the handler to restore.
int silenced = 0;
XtErrorHandler saved_warning = nullptr;
void silence_warnings(bool on) {
  if (on) {
    if (silenced++ == 0) saved_warning = XtAppSetWarningHandler(gvga_app_context, vga_no_warning);
  } else if (--silenced == 0) {
    XtAppSetWarningHandler(gvga_app_context, saved_warning);
  }
}

// UTF-8 text is single width for our fields; only the other multibyte code
// sets halve their text columns.
bool halving_locale() {
  // A single-byte locale has nothing to halve. In a multibyte one the code set name decides:
  // "eucJP" gives true, "UTF-8" gives false, and a null name counts as halving.
  if (MB_CUR_MAX <= 1) return false;
  const char *codeset = nl_langinfo(CODESET);
  return !(codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0));
}
}  // namespace

namespace {
// The tables of common callbacks, the frame's first.
struct CALLBACK_TABLE {
  const VGA_CALLBACK_ROW *rows;
  NB_USHORT count;
};
// The frame's own table takes the first slot, which leaves 15 for the other subsystems.
constexpr int kMaxCallbackTables = 16;
CALLBACK_TABLE callback_tables[kMaxCallbackTables] = {
    {gvga_frame_callbacks, static_cast<NB_USHORT>(sizeof gvga_frame_callbacks / sizeof gvga_frame_callbacks[0])}};
int num_callback_tables = 1;
}  // namespace

// Keeps the pointer and does not copy the rows, so the table must outlive the program's use of it.
// The same pointer added twice is ignored, which makes repeated calls harmless. A table added
// after vga_register_common_callbacks has run is not known to Mrm until that function runs again.
void vga_add_common_callbacks(const VGA_CALLBACK_ROW *rows, NB_USHORT count) {
  for (int i = 0; i < num_callback_tables; ++i) {
    if (callback_tables[i].rows == rows) return;  // added already
  }
  if (num_callback_tables == kMaxCallbackTables) {
    V0_ASSERT(num_callback_tables < kMaxCallbackTables);
    return;
  }
  callback_tables[num_callback_tables++] = CALLBACK_TABLE{rows, count};
}

// Needs gvga_app_context, and must run before the first layout is fetched, because the common
// names appear there beside the dialog's own.
void vga_register_common_callbacks() {
  for (int i = 0; i < num_callback_tables; ++i) register_names(callback_tables[i].rows, callback_tables[i].count);
  XtAppAddActions(gvga_app_context, gvga_common_actions, 1);
}

// Calls visit at once for each row, in the order the tables were added, and hands arg through
// untouched.
void vga_for_each_common_callback(void (*visit)(const VGA_CALLBACK_ROW &row, void *arg), void *arg) {
  if (visit == nullptr) return;
  for (int i = 0; i < num_callback_tables; ++i) {
    for (NB_USHORT j = 0; j < callback_tables[i].count; ++j) visit(callback_tables[i].rows[j], arg);
  }
}

// Goes through the common tables first, then through the rows' own tables in id order. A callback
// listed in several tables is visited once for each listing. A row without callbacks is passed
// over by the null test in the inner loop's condition.
void vga_for_each_registered_callback(void (*visit)(const VGA_CALLBACK_ROW &row, void *arg), void *arg) {
  if (visit == nullptr) return;
  vga_for_each_common_callback(visit, arg);
  for (const VGA_UID_DESC &row : gvga_uid_desc) {
    for (NB_USHORT j = 0; row.callbacks && j < row.num_callbacks; ++j) visit(row.callbacks[j], arg);
  }
}

// Replaces a placeholder with a dialog's real procedures and tables, and leaves the id, name, kind
// and instance list alone. It must run before the first vga_get_dialog for that id, which
// registers the callbacks and allocates desc_size bytes. That size must cover at least a
// VGA_DIALOG_DESC, since the block is used as one.
void vga_install_dialog_row(const VGA_DIALOG_ROW &row) {
  if (row.dialog_id > VGA_UID_MAX) {
    V0_ASSERT(row.dialog_id <= VGA_UID_MAX);
    return;
  }
  VGA_UID_DESC &target = gvga_uid_desc[row.dialog_id];
  target.get_widgets = row.get_widgets;
  target.close_proc = row.close_proc;
  target.delete_proc = row.delete_proc;
  target.zoom_proc = row.zoom_proc;
  target.add_proc = row.add_proc;
  target.callbacks = row.callbacks;
  target.num_callbacks = row.num_callbacks;
  target.actions = row.actions;
  target.num_actions = row.num_actions;
  target.focus_list = row.focus_list;
  target.desc_size = row.desc_size;
}

// Checks that each row sits at the index of its own id, which the direct indexing elsewhere relies
// on. It also empties the instance lists, so it belongs before the first dialog is built: run
// later, it would lose track of the existing instances.
void vga_check_registry() {
  for (int ii = 0; ii <= VGA_UID_MAX; ++ii) {
    V0_ASSERT(gvga_uid_desc[ii].dialog_id == ii);
    nb_list_init(&gvga_uid_desc[ii].instances);
  }
}

// The zero returned makes vga_get_dialog destroy what it had fetched for the dialog and report
// failure to its own caller.
NB_USHORT vga_placeholder_get_widgets(VGA_DIALOG_DESC *desc) {
  // This dialog is not built yet: nothing opens.
  nba_pd_print_problem(VGA_PD_LAYOUT_FETCH, 8, "s s", gvga_uid_desc[desc->dialog_id].uid_name,
                       "not available in this release");
  return 0;
}

// Joins the dialog's name and the role: "logd" with "ApplyButton" gives "*logdApplyButton". The
// leading star lets the widget be found at any depth below w. A null w or an unknown name asserts
// and gives null, so callers test the result.
Widget vga_name_widget(Widget w, const char *role, const char *uid_name) {
  char name[128];
  nb_sprintf(name, sizeof name, "*%s%s", uid_name, role);
  Widget this_widget = w ? XtNameToWidget(w, name) : nullptr;
  V0_ASSERT(this_widget != NULL);
  return this_widget;
}

// XtNameToWidget looks only below its starting widget, so a search from main_widget cannot find
// main_widget itself. The second search, from the shell, covers that case and anything else
// outside the main widget.
Widget vga_find_widget(VGA_DIALOG_DESC *desc, const char *name) {
  Widget root = desc->main_widget ? desc->main_widget : desc->shell;
  Widget this_widget = root ? XtNameToWidget(root, name) : nullptr;
  if (this_widget == nullptr && desc->shell) this_widget = XtNameToWidget(desc->shell, name);
  V0_ASSERT(this_widget != NULL);
  return this_widget;
}

// Relies on the descriptor having been stored as the widget's user data, as vga_put_widget_context
// does. A null widget, or one whose user data was not set, gives null. The cast checks nothing, so
// ask only about widgets whose user data is a descriptor.
VGA_DIALOG_DESC *vga_widget_desc(Widget w) {
  XtPointer data = nullptr;
  if (w) XtVaGetValues(w, XmNuserData, &data, nullptr);
  return static_cast<VGA_DIALOG_DESC *>(data);
}

// The button is unmanaged, not destroyed, so it vanishes from the layout but can still be looked
// up by name.
void vga_check_apply_widget(Widget w, const char *uid_name) {
  if (gvga_supported[VGA_SUPPORT_APPLY]) return;
  Widget apply = vga_name_widget(w, "ApplyButton", uid_name);
  if (apply) XtUnmanageChild(apply);
}

// Gives the widget its way back to the dialog: a callback that receives only the widget can then
// call vga_widget_desc.
void vga_put_widget_context(VGA_DIALOG_DESC *desc, const char *widget_name) {
  Widget this_widget = vga_find_widget(desc, widget_name);
  if (this_widget) XtVaSetValues(this_widget, XmNuserData, desc, nullptr);
}

void vga_put_widget_context_prefix(Widget w, XtPointer value, const char *role, const char *uid_name) {
  Widget this_widget = vga_name_widget(w, role, uid_name);
  if (this_widget) XtVaSetValues(this_widget, XmNuserData, value, nullptr);
}

void vga_put_widget_pixmap(VGA_DIALOG_DESC *desc, const char *widget_name, int icon) {
  Widget this_widget = vga_find_widget(desc, widget_name);
  // An icon number outside 0 to VGA_NUM_PIXMAPS - 1 leaves the widget's label as it was.
  if (this_widget && icon >= 0 && icon < VGA_NUM_PIXMAPS) {
    XtVaSetValues(this_widget, XmNlabelType, XmPIXMAP, XmNlabelPixmap, vga_icon_pixmap(icon, 0), nullptr);
  }
}

// Returns 1 with the instance in *out, or 0 with *out null. The instance is marked displayed but
// is not yet on the screen, so the caller follows up with vga_display_dialog. On success the
// hourglass stays on until that call turns it off, while each failure after it was turned on
// switches it off here.
NB_USHORT vga_get_dialog(NB_USHORT dialog_id, VGA_DIALOG_DESC *parent, void *parent_item, VGA_DIALOG_DESC **out) {
  *out = nullptr;
  if (!(dialog_id <= VGA_UID_MAX)) {
    V0_ASSERT(dialog_id <= VGA_UID_MAX);
    return 0;
  }
  vga_display_hourglass(1);
  VGA_UID_DESC &row = gvga_uid_desc[dialog_id];
  VGA_DIALOG_DESC *desc = nullptr;
  // 2. A hidden instance with the same parent (or none) is reused.
  for (NB_LQE *l = nb_list_first(&row.instances); l; l = nb_list_next(&row.instances, l)) {
    VGA_DIALOG_DESC *current_desc = vga_instance_of(l);
    V0_ASSERT(current_desc->dialog_id == dialog_id);
    // An instance in use is not shared, so one dialog kind can be open several times. A closed
    // window has lost its parent and suits any caller, but a closed dialog keeps its parent,
    // because its shell was created over that parent's shell.
    if (!current_desc->displayed && (current_desc->parent == nullptr || current_desc->parent == parent)) {
      desc = current_desc;
      break;
    }
  }
  if (desc == nullptr) {
    // 3. The row's tables, once.
    if (nb_list_empty(&row.instances)) {
      // Instances stay in the list after closing, so this runs for the first one only. If that
      // first build fails, the list is still empty and the next attempt registers the names again.
      register_names(row.callbacks, row.num_callbacks);
      if (row.actions && row.num_actions) {
        XtAppAddActions(gvga_app_context, const_cast<XtActionList>(row.actions), row.num_actions);
      }
    }
    // 4. The descriptor and its handle.
    desc = static_cast<VGA_DIALOG_DESC *>(std::calloc(1, row.desc_size));
    if (desc == nullptr) {
      VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
      vga_display_hourglass(0);
      return 0;
    }
    // Callbacks compare this handle with the descriptor to see whether the dialog still exists, so
    // every failure path below destroys the handle before freeing the block.
    desc->handle = nba_create_handle(desc);
    if (desc->handle == 0) {
      std::free(desc);
      vga_display_hourglass(0);
      return 0;
    }
    desc->dialog_id = dialog_id;
    // 5. The shell.
    Widget shell;
    bool own_shell = true;
    // The system window, and the node window when there is no domain support, use the
    // application's top-level shell instead of one of their own. own_shell records this so that a
    // failed build does not destroy the shell the program itself created.
    if (dialog_id == VGA_UID_SYSW || (dialog_id == VGA_UID_NODEW && !gvga_supported[VGA_SUPPORT_DOMAIN])) {
      shell = gvga_top_level;
      own_shell = false;
    } else {
      Arg args[2];
      // Motif would otherwise act by itself on the window manager's close request. With
      // XmDO_NOTHING the protocol callback added below decides, so a dialog can refuse to close.
      XtSetArg(args[0], XmNdeleteResponse, XmDO_NOTHING);
      XtSetArg(args[1], XmNallowShellResize, True);
      if (row.kind == VGA_KIND_WINDOW) {
        shell = XtAppCreateShell(nullptr, VGA_APP_CLASS, applicationShellWidgetClass, gvga_display, args, 2);
      } else {
        Widget over = parent && parent->shell ? parent->shell
                                              : (gvga_main_dialog ? gvga_main_dialog->shell : gvga_top_level);
        shell = XmCreateDialogShell(over, const_cast<char *>(VGA_APP_CLASS), args, 2);
      }
    }
    // 6. The widget tree.
    Widget main_widget = nullptr;
    MrmType cls;
    // Warnings are silenced around the fetch alone, so that the binding code further down can
    // still report its own.
    silence_warnings(true);
    Cardinal fetched = MrmFetchWidget(gvga_uil_hierarchy, const_cast<char *>(row.uid_name), shell, &main_widget, &cls);
    silence_warnings(false);
    if (fetched != MrmSUCCESS || main_widget == nullptr) {
      // An error box needs a dialog to belong to. While the very first window is being built there
      // may be none, and the message then goes out as a toolkit warning.
      VGA_DIALOG_DESC *box_owner = parent ? parent : gvga_main_dialog;
      if (box_owner) {
        vga_display_error_dialog(box_owner, VMSG(208), "dlgfail", nullptr, 0, "");
      } else {
        XtAppWarning(gvga_app_context, const_cast<char *>(vga_msg(VMSG(208))));
      }
      nba_pd_print_problem(VGA_PD_LAYOUT_FETCH, 1, "s", row.uid_name);
      if (own_shell) XtDestroyWidget(shell);
      nba_destroy_handle(desc->handle);
      std::free(desc);
      vga_display_hourglass(0);
      return 0;
    }
    // 7.
    if (row.kind == VGA_KIND_WINDOW) XtManageChild(main_widget);
    // Only windows are managed at this point. Managing the child of a dialog shell pops it up, so
    // for the other kinds that waits until vga_display_dialog.
    if (row.kind == VGA_KIND_MODAL) XtVaSetValues(main_widget, XmNdialogStyle, XmDIALOG_PRIMARY_APPLICATION_MODAL, nullptr);
    // XtCallbackNoList means that this widget class has no help callback at all, and adding one
    // would fail. The dialog's name travels as client data, and vga_help_cb uses it as the help
    // topic.
    if (XtHasCallbacks(main_widget, XmNhelpCallback) != XtCallbackNoList) {
      XtAddCallback(main_widget, XmNhelpCallback, vga_help_cb, const_cast<char *>(row.uid_name));
    }
    desc->shell = shell;
    desc->main_widget = main_widget;
    if (shell == gvga_top_level) gvga_first_dialog = desc;
    // 8. The dialog binds its widgets.
    nb_list_init(&desc->children_root_lqe);
    // The binding code finds its widgets through desc->shell and desc->main_widget, so both are
    // set before it runs. The descriptor is not in the instance list yet, and a failure can free
    // it without unlinking anything.
    if (!row.get_widgets(desc)) {
      nba_pd_print_problem(VGA_PD_LAYOUT_FETCH, 0, "s", row.uid_name);
      if (own_shell) {
        XtDestroyWidget(shell);
      } else {
        // With the shared top-level shell only the fetched tree is destroyed, and
        // gvga_first_dialog must not go on pointing to a descriptor about to be freed.
        XtDestroyWidget(main_widget);
        if (gvga_first_dialog == desc) gvga_first_dialog = nullptr;
      }
      nba_destroy_handle(desc->handle);
      std::free(desc);
      vga_display_hourglass(0);
      return 0;
    }
    // 9.
    vga_set_colours(main_widget, gvga_background, gvga_foreground);
    if (halving_locale()) {
      if (XmIsTextField(main_widget)) {
        vga_multi_byte_resize(main_widget);
      } else if (XtIsComposite(main_widget)) {
        WidgetList children = nullptr;
        Cardinal n = 0;
        XtVaGetValues(main_widget, XmNchildren, &children, XmNnumChildren, &n, nullptr);
        for (Cardinal i = 0; i < n; ++i) vga_multi_byte_resize(children[i]);
      }
    }
    if (XmIsMessageBox(main_widget)) vga_define_tabbing_order(main_widget, nullptr);
    // Linked in only after the last step that can fail, so the list holds no half-built instances.
    nb_list_add_tail(&row.instances, &desc->instance_link);
    desc->child_link.next = desc->child_link.prev = nullptr;
    // The descriptor goes along as client data because this callback is called with the shell,
    // whose user data is not set here.
    XmAddWMProtocolCallback(shell, gvga_wm_delete_window, vga_close_cb, reinterpret_cast<XtPointer>(desc));
    vga_add_modal_popup_firewall(main_widget);
    std::memset(&desc->modal_dlg, 0, sizeof desc->modal_dlg);
  }
  // 10. Both ways.
  desc->parent = parent;
  // A dialog released without closing is still in its parent's children:
  // it moves to the end instead of being linked a second time.
  if (nb_list_linked(&desc->child_link)) nb_list_remove(&desc->child_link);
  if (parent) nb_list_add_tail(&parent->children_root_lqe, &desc->child_link);
  desc->displayed = 1;
  desc->parent_item = parent_item;
  *out = desc;
  // A shell that already has a window does not create windows for a child added or unrealized
  // since. This matters for a reused dialog, whose main widget was unrealized when it was closed.
  if (XtWindow(desc->shell)) XtRealizeWidget(desc->main_widget);
  XtVaSetValues(desc->main_widget, XmNuserData, desc, nullptr);
  return 1;
}

namespace {
// Xlib's default handler ends the program on an error such as a window that no longer exists. This
// one lets the failed request simply return its failure.
int ignore_x_errors(Display *, XErrorEvent *) { return 0; }

// A window as it is on the screen: with a window manager the frame it put
// around the window (the outermost ancestor below the root), else the window.
bool outer_rect(Window window, int *x, int *y, int *width, int *height) {
  // Climbs until the parent is the root. A client inside a frame goes from client to frame and
  // stops there, and an unframed window stops at once. False means that a window vanished on the
  // way, and the output values are then unset.
  Window top = window;
  for (;;) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(gvga_display, top, &root, &parent, &children, &count)) return false;
    if (children) XFree(children);
    if (parent == 0 || parent == root) break;
    top = parent;
  }
  // The top window is a child of the root, so its x and y are already screen positions. Its size
  // excludes the border, which is added on both sides: a width of 600 with a border of 2 covers
  // 604.
  XWindowAttributes a;
  if (!XGetWindowAttributes(gvga_display, top, &a)) return false;
  *x = a.x;
  *y = a.y;
  *width = a.width + 2 * a.border_width;
  *height = a.height + 2 * a.border_width;
  return true;
}

// Each time a window is mapped: a window wider or taller than the screen is
// made smaller (down to its least size), and one that the window manager (or
// a geometry the user gave) put partly beyond the right or bottom edge of
// the screen is moved back within it, as far as its size allows.  The position
// asked is the frame's, as window managers read a window's position.
// Windows mapped whose window manager may still resize them: the first
// ConfigureNotify after the map is looked at too (a window manager gives a
// window it takes on the size it allows only then).
Widget gvga_just_mapped[32];

// Also tells whether the shell was waiting, so that the one ConfigureNotify after a map is used up
// by the first call.
bool take_just_mapped(Widget shell) {
  for (Widget &w : gvga_just_mapped) {
    if (w == shell) {
      w = nullptr;
      return true;
    }
  }
  return false;
}

void note_just_mapped(Widget shell) {
  // Clears any earlier entry first, so a shell holds at most one slot. With all 32 slots taken the
  // shell is not noted, and it is then checked on the map alone.
  take_just_mapped(shell);
  for (Widget &w : gvga_just_mapped) {
    if (w == nullptr) {
      w = shell;
      return;
    }
  }
}

// Acts on a MapNotify and on the first ConfigureNotify after it. Later ones are ignored, so a user
// can still drag the window partly off the screen without it jumping back.
void keep_on_screen_cb(Widget shell, XtPointer, XEvent *event, Boolean *) {
  if (!XtIsRealized(shell)) return;
  if (event->type == MapNotify) {
    note_just_mapped(shell);
  } else if (event->type != ConfigureNotify || !take_just_mapped(shell)) {
    return;
  }
  XErrorHandler old = XSetErrorHandler(ignore_x_errors);  // the window may go meanwhile
  int x = 0, y = 0, width = 0, height = 0;
  const bool known = outer_rect(XtWindow(shell), &x, &y, &width, &height);
  // The queries in outer_rect wait for the server's reply, so their errors have arrived before the
  // old handler is put back.
  XSetErrorHandler(old);
  if (!known) return;
  Screen *screen = XtScreen(shell);
  const int screen_width = WidthOfScreen(screen), screen_height = HeightOfScreen(screen);
  // Wider or taller than the screen (with the frame): as narrow or low as the
  // screen, but never below the window's least size.
  Dimension own_width = 0, own_height = 0;
  // These must be int while the sizes above are Dimension, since XtVaGetValues writes through the
  // pointers with each resource's own type. An unset minimum reads as -1 and so sets no floor.
  int min_width = 0, min_height = 0;
  XtVaGetValues(shell, XmNwidth, &own_width, XmNheight, &own_height, XmNminWidth, &min_width, XmNminHeight,
                &min_height, nullptr);
  int new_width = own_width, new_height = own_height;
  // Takes the excess of the whole frame off the window's own width. On a screen 1024 wide, a frame
  // of 1100 around a window of 1090 gives 1090 - 76 = 1014, and the frame's 10 extra pixels bring
  // it to 1024.
  if (width > screen_width) new_width = own_width - (width - screen_width);
  if (height > screen_height) new_height = own_height - (height - screen_height);
  if (new_width < min_width) new_width = min_width;
  if (new_height < min_height) new_height = min_height;
  if (new_width < own_width || new_height < own_height) {
    XtVaSetValues(shell, XmNwidth, static_cast<Dimension>(new_width), XmNheight, static_cast<Dimension>(new_height),
                  nullptr);
    // Brings the frame's size in line with the resize just asked for, because the position below
    // is worked out from it before the server has answered.
    width -= own_width - new_width;
    height -= own_height - new_height;
  }
  int new_x = x, new_y = y;
  // With x 900 and width 300 on a 1024 screen, the right edge would be at 1200, so x becomes 724.
  if (x + width > screen_width) new_x = screen_width - width;
  if (y + height > screen_height) new_y = screen_height - height;
  // Comes after the right and bottom tests, so that a window still too large for the screen keeps
  // its top left corner visible: a width of 1100 gives -76 above, then 0. A window placed beyond
  // the left or top edge is brought back as well.
  if (new_x < 0) new_x = 0;
  if (new_y < 0) new_y = 0;
  if (new_x == x && new_y == y) return;
  XtVaSetValues(shell, XmNx, static_cast<Position>(new_x), XmNy, static_cast<Position>(new_y), nullptr);
}
}  // namespace

// Expects an instance from vga_get_dialog and ends the hourglass which that call turned on.
void vga_display_dialog(VGA_DIALOG_DESC *desc) {
  VGA_UID_DESC &row = gvga_uid_desc[desc->dialog_id];
  if (row.kind == VGA_KIND_WINDOW) {
    take_just_mapped(desc->shell);
    // A window is shown many times in its life. Removing the handler before adding it keeps a
    // single registration, and adding it before the window is mapped lets it see the MapNotify.
    XtRemoveEventHandler(desc->shell, StructureNotifyMask, False, keep_on_screen_cb, nullptr);
    XtAddEventHandler(desc->shell, StructureNotifyMask, False, keep_on_screen_cb, nullptr);
  }
  if (gvga_display_names) {
    char *title = nullptr;
    XtVaGetValues(desc->shell, XmNtitle, &title, nullptr);
    char prefix[20];
    nb_sprintf(prefix, sizeof prefix, "%s: ", row.uid_name);
    // A dialog shown again keeps the title it had, prefix and all, unless it
    // set a new one meanwhile.
    if (title == nullptr || std::strncmp(title, prefix, std::strlen(prefix)) != 0) {
      char text[220];
      // Built in a buffer of its own, since title points to the shell's current string. Two parts
      // of at most 100 characters, the separator and the end mark need 203 bytes of the 220.
      nb_sprintf(text, sizeof text, "%.100s: %.100s", row.uid_name, title ? title : "");
      XtVaSetValues(desc->shell, XmNtitle, text, nullptr);
    }
  }
  if (row.kind == VGA_KIND_WINDOW) {
    if (desc->shell == gvga_top_level) {
      if (XtIsRealized(desc->shell)) XtMapWidget(desc->shell);
    } else {
      XtPopup(desc->shell, XtGrabNone);
    }
  } else {
    XtManageChild(desc->main_widget);
  }
  vga_display_hourglass(0);
}

// Returns 0 as soon as a close procedure refuses, and children closed before that stay closed.
// Children are closed with forced set to 1, while the caller's own value goes only to the dialog
// itself. Once an exit code is set nothing is closed, and the call reports success.
NB_USHORT vga_close_children(VGA_DIALOG_DESC *dialog_ptr, NB_USHORT close_self, NB_USHORT forced) {
  if (!dialog_ptr->displayed || gvga_exit_code != 0) return 1;
  // Children first, deepest first.
  while (NB_LQE *l = nb_list_first(&dialog_ptr->children_root_lqe)) {
    VGA_DIALOG_DESC *child = vga_child_of(l);
    // A child let go by vga_release_dialog is hidden but still linked. It must be unlinked here,
    // or the loop would keep finding it at the head of the list.
    if (!child->displayed) {
      nb_list_remove(&child->child_link);
      continue;
    }
    if (!vga_close_children(child, 1, 1)) return 0;
    // The call above normally unlinks the child, but it returns early if an exit code has been set
    // meanwhile. Unlinking here makes sure the loop moves on.
    if (nb_list_linked(&child->child_link)) nb_list_remove(&child->child_link);
  }
  if (!close_self) return 1;
  VGA_UID_DESC &row = gvga_uid_desc[dialog_ptr->dialog_id];
  // Asked before any of this dialog's own state changes, so a refusal leaves it open and linked to
  // its parent.
  if (row.close_proc && !row.close_proc(dialog_ptr, forced)) return 0;
  if (dialog_ptr->parent) vga_focus_parent_list(dialog_ptr->parent);
  V0_ASSERT(NB_EMPTY_LIST(dialog_ptr->children_root_lqe));
  if (nb_list_linked(&dialog_ptr->child_link)) nb_list_remove(&dialog_ptr->child_link);
  // Saved because a window's own parent field is cleared next, and the parent is still to be
  // raised at the end.
  VGA_DIALOG_DESC *parent = dialog_ptr->parent;
  if (row.kind == VGA_KIND_WINDOW) dialog_ptr->parent = nullptr;
  dialog_ptr->parent_item = nullptr;
  // From here on vga_get_dialog may hand this instance out again.
  dialog_ptr->displayed = 0;
  vga_close_modal_dialog(dialog_ptr);
  if (row.kind == VGA_KIND_WINDOW) {
    if (dialog_ptr->shell == gvga_top_level) {
      if (XtIsRealized(dialog_ptr->shell)) XtUnmapWidget(dialog_ptr->shell);
    } else {
      XtPopdown(dialog_ptr->shell);
    }
  } else {
    XtUnmanageChild(dialog_ptr->main_widget);
    if (XtIsRealized(dialog_ptr->main_widget)) XtUnrealizeWidget(dialog_ptr->main_widget);
  }
  if (parent) vga_raise_dialog(parent);
  return 1;
}

// Serves both a Close button and the window manager's close request.
void vga_close_cb(Widget w, XtPointer client_data, XtPointer call_data) {
  XmAnyCallbackStruct *cbs = static_cast<XmAnyCallbackStruct *>(call_data);
  VGA_DIALOG_DESC *desc = nullptr;
  // For the window manager's request the descriptor comes as client data; for a button it comes
  // from the widget's user data.
  if (cbs && cbs->reason == XmCR_PROTOCOLS) {
    desc = static_cast<VGA_DIALOG_DESC *>(client_data);
  } else {
    desc = vga_widget_desc(w);
  }
  if (desc == nullptr || nba_validate_handle(desc->handle) != desc) return;
  // Closing the main window means leaving the program, so the exit check decides instead of the
  // window simply being hidden.
  if (desc == gvga_main_dialog) {
    vga_check_exit_ok();
    return;
  }
  vga_close_children(desc, 1, 0);
}

// Only makes the instance reusable: no close procedure runs and nothing is unmapped or unlinked.
// vga_get_dialog or vga_close_children deals with the link left in the parent's list.
void vga_release_dialog(VGA_DIALOG_DESC *desc) { desc->displayed = 0; }

void vga_raise_dialog(VGA_DIALOG_DESC *desc) {
  if (desc == nullptr || desc->shell == nullptr) return;
  VGA_UID_DESC &row = gvga_uid_desc[desc->dialog_id];
  // Raises the chain of parents first, up to the nearest window, so that the dialog asked for ends
  // on top of them.
  if (row.kind != VGA_KIND_WINDOW && desc->parent) vga_raise_dialog(desc->parent);
  if (!XtIsRealized(desc->shell)) return;
  // A shown dialog is mapped again as well, so that an iconified window
  // comes back; one that is not shown (or not managed yet) is only raised.
  const bool shown = desc->displayed && (row.kind == VGA_KIND_WINDOW || XtIsManaged(desc->main_widget));
  if (shown) {
    XMapRaised(gvga_display, XtWindow(desc->shell));
  } else {
    XRaiseWindow(gvga_display, XtWindow(desc->shell));
  }
}


void vga_free_dialog_descriptors() {
  for (int ii = VGA_UID_MAX; ii >= 0; --ii) {
    NB_LQE *head = &gvga_uid_desc[ii].instances;
    if (head->next == nullptr) continue;  // never initialised
    while (NB_LQE *l = nb_list_first(head)) {
      VGA_DIALOG_DESC *desc = vga_instance_of(l);
      // The link lies inside the block to be freed, so it leaves the list first. The modal dialog
      // and the handle follow, while the descriptor's fields can still be read.
      nb_list_remove(l);
      vga_free_modal_dialog(desc);
      nba_destroy_handle(desc->handle);
      // A dialog still open keeps its private copies (a password among them
      // in the security dialogs): nothing of it stays in the freed block.
      volatile unsigned char *bytes = reinterpret_cast<volatile unsigned char *>(desc);
      // The row's size may have been changed by vga_install_dialog_row after this block was
      // allocated. The smaller of the two sizes keeps the clearing within the block.
      const std::size_t size = std::min(gvga_uid_desc[ii].desc_size, malloc_usable_size(desc));
      // The writes go through a volatile pointer because a compiler may otherwise drop stores to
      // memory that is freed straight afterwards.
      for (std::size_t i = 0; i < size; ++i) bytes[i] = 0;
      std::free(desc);
    }
  }
}

// Lets a parent's list take the focus when a child closes. A hidden parent, or one whose row has
// no focus procedure, is passed over.
void vga_focus_parent_list(VGA_DIALOG_DESC *parent) {
  if (parent == nullptr || !parent->displayed) return;
  VGA_FOCUS_PROC focus = gvga_uid_desc[parent->dialog_id].focus_list;
  if (focus) focus(parent);
}

void vga_focus_own_list(VGA_DIALOG_DESC *desc) { vga_focus_parent_list(desc); }
