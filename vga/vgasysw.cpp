// The domain window: the nodes of the domain with their state and server role.
#include <Xm/MainW.h>
#include <Xm/TextF.h>
#include <cstring>

#include "platform/base/nba.h"
#include "vga/vgacb.h"
#include "vga/vgads.h"
#include "vga/vgautil.h"
#include "vga/vgawin.h"

namespace {
// The window's commands.  Placeholders until the node list of the domain
// window is built: its list is empty, so these find nothing to act on.
void vga_sysw_start(Widget, XtPointer, XtPointer) {}
void vga_sysw_stop(Widget, XtPointer, XtPointer) {}
void vga_sysw_zoom(Widget, XtPointer, XtPointer) {}
void vga_sysw_tracing(Widget, XtPointer, XtPointer) {}
void vga_sysw_disarm(Widget, XtPointer, XtPointer) {}
void vga_sysw_add_backup(Widget, XtPointer, XtPointer) {}
void vga_sysw_del_backup(Widget, XtPointer, XtPointer) {}

void vga_sysw_enter_button(Widget w, XEvent *, String *, Cardinal *) { gvga_current_button = w; }
// Leaving a button also clears the message bar. The window can already be gone when the pointer
// leaves, hence the null test.
void vga_sysw_leave_button(Widget, XEvent *, String *, Cardinal *) {
  VGA_SYSW_DESC *desc = reinterpret_cast<VGA_SYSW_DESC *>(vga_system_window());
  if (desc) vga_message_system_window(desc, 0);
  gvga_current_button = nullptr;
}

Widget find(VGA_DIALOG_DESC *desc, const char *name) { return vga_find_widget(desc, name); }
}  // namespace

// The string is made from the function's own name, so the two cannot drift apart. The static_cast
// lets the compiler check the signature before the reinterpret_cast hides it.
#define VGA_CB(name) {#name, reinterpret_cast<XtPointer>(static_cast<XtCallbackProc>(name))}
const VGA_CALLBACK_ROW gvga_sysw_callbacks[VGA_NUM_SYSW_CALLBACKS] = {
    VGA_CB(vga_sysw_start),   VGA_CB(vga_sysw_stop),       VGA_CB(vga_sysw_zoom),      VGA_CB(vga_sysw_tracing),
    VGA_CB(vga_sysw_disarm),  VGA_CB(vga_sysw_add_backup), VGA_CB(vga_sysw_del_backup),
};
#undef VGA_CB

const XtActionsRec gvga_sysw_actions[VGA_NUM_SYSW_ACTIONS] = {
    {const_cast<char *>("vga_sysw_enter_button"), vga_sysw_enter_button},
    {const_cast<char *>("vga_sysw_leave_button"), vga_sysw_leave_button},
};

// vga_sysw_zoom has internal linkage, so this wrapper is the way in for callers outside this file.
void vga_sysw_zoom_proc(Widget w, XtPointer client_data, XtPointer call_data) {
  vga_sysw_zoom(w, client_data, call_data);
}

// Placeholder: the logging dialog is not built yet.
void vga_sysw_logging(Widget, XtPointer, XtPointer) {}

// Null before the system record exists and again after a forced close, so callers have to test the
// result.
VGA_DIALOG_DESC *vga_system_window() { return gvga_system ? gvga_system->gui_data.system_window : nullptr; }

// Fills the window's record from its widget tree, then sets up graphics, icons, menus and size in
// that order. Returns 0 if the drawing area or message bar is missing or graphics fail, otherwise
// 1.
NB_USHORT vga_get_widgets_system_window(VGA_DIALOG_DESC *dialog) {
  VGA_SYSW_DESC *desc = reinterpret_cast<VGA_SYSW_DESC *>(dialog);
  V0_ASSERT(desc->common.dialog_id == VGA_UID_SYSW);
  for (const char *name : {"*syswMenuExit", "*syswMenuLoggingButton", "*syswMenuTracingButton",
                           "*syswMenuUsersWinButton", "*syswMenuRJEWinButton", "*syswMenuLUPoolWinButton",
                           "*syswMenuCPICWinButton", "*syswMenuHelpAboutButton", "*syswDrawArea"}) {
    vga_put_widget_context(dialog, name);
  }
  desc->nodes = find(dialog, "*syswDrawArea");
  V0_ASSERT(desc->nodes != NULL);
  desc->h_scroll = find(dialog, "*syswHScrollBar");
  V0_ASSERT(desc->h_scroll != NULL);
  desc->v_scroll = find(dialog, "*syswVScrollBar");
  V0_ASSERT(desc->v_scroll != NULL);
  desc->button_start = find(dialog, "*syswStartButtonFrame");
  V0_ASSERT(desc->button_start != NULL);
  desc->button_start_icon = find(dialog, "*syswStartButtonIcon");
  V0_ASSERT(desc->button_start_icon != NULL);
  desc->button_stop = find(dialog, "*syswStopButtonFrame");
  V0_ASSERT(desc->button_stop != NULL);
  desc->button_stop_icon = find(dialog, "*syswStopButtonIcon");
  V0_ASSERT(desc->button_stop_icon != NULL);
  desc->button_zoom = find(dialog, "*syswZoomButtonFrame");
  V0_ASSERT(desc->button_zoom != NULL);
  desc->button_zoom_icon = find(dialog, "*syswZoomButtonIcon");
  V0_ASSERT(desc->button_zoom_icon != NULL);
  desc->menu_item_start = find(dialog, "*syswMenuStartButton");
  V0_ASSERT(desc->menu_item_start != NULL);
  desc->menu_item_stop = find(dialog, "*syswMenuStopButton");
  V0_ASSERT(desc->menu_item_stop != NULL);
  // Looked up directly and without an assertion, because XtNameToWidget gives null for a missing
  // item; code that uses this field must test it.
  desc->menu_item_zoom = XtNameToWidget(dialog->main_widget, "*syswMenuZoomButton");  // may be absent
  desc->menu_item_add_backup = find(dialog, "*syswMenuAddBackupButton");
  V0_ASSERT(desc->menu_item_add_backup != NULL);
  desc->menu_item_del_backup = find(dialog, "*syswMenuDelBackupButton");
  V0_ASSERT(desc->menu_item_del_backup != NULL);
  desc->message_bar = find(dialog, "*syswMessageBar");
  V0_ASSERT(desc->message_bar != NULL);
  desc->menu_item_trace = find(dialog, "*syswMenuTracingButton");
  V0_ASSERT(desc->menu_item_trace != NULL);
  desc->window_menu = find(dialog, "*syswMenuWindowsPane");
  V0_ASSERT(desc->window_menu != NULL);
  // Both widgets are handed straight to vga_init_graphics, so a missing one ends the set-up here.
  if (desc->nodes == nullptr || desc->message_bar == nullptr) return 0;

  // Has to succeed before the toolbar icons are set and the character width is read further down.
  // On failure the start-up exit code is recorded as well as 0 returned.
  if (!vga_init_graphics(desc->nodes, desc->message_bar)) {
    vga_set_exit(VGA_EXIT_STARTUP, 0, "vga/vgasysw", 116);
    return 0;
  }
  struct {
    Widget icon;
    int normal, insensitive;
  } icons[] = {{desc->button_start_icon, VGA_ICON_START, VGA_ICON_STARTINS},
               {desc->button_stop_icon, VGA_ICON_STOP, VGA_ICON_STOPINS},
               {desc->button_zoom_icon, VGA_ICON_ZOOM, VGA_ICON_ZOOMINS}};
  for (auto &i : icons) vga_set_toolbar_icon(i.icon, i.normal, i.insensitive);
  // Unmanaging takes the item out of the menu's layout but leaves the widget in existence. A name
  // that is not found is passed over.
  auto unmanage = [&](const char *name) {
    Widget w = find(dialog, name);
    if (w) XtUnmanageChild(w);
  };
  if (!gvga_supported[VGA_SUPPORT_CPIC]) unmanage("*syswMenuCPICWinButton");
  if (!gvga_supported[VGA_SUPPORT_RJE]) unmanage("*syswMenuRJEWinButton");
  // The Users item and the web help items exclude each other: one nonzero flag removes the first,
  // two zero flags remove the separator and both web entries.
  if (gvga_sarnet || gvga_corvel) {
    unmanage("*syswMenuUsersWinButton");
  } else {
    unmanage("*syswMenuHelpSepWeb");
    unmanage("*syswMenuHelpWeb1");
    unmanage("*syswMenuHelpWeb2");
  }
  // XmNmessageWindow is a resource of the main window class, so it is set only on a widget of that
  // class.
  if (XmIsMainWindow(dialog->main_widget)) {
    XtVaSetValues(dialog->main_widget, XmNmessageWindow, desc->message_bar, nullptr);
  }
  // Room for 100 characters, but no wider than the screen: at 8 pixels a character that is 800,
  // which a 640 pixel screen cuts to 640.
  int width = 100 * gvga_viewer_char_width;
  int display_width = WidthOfScreen(ScreenOfDisplay(gvga_display, gvga_screen));
  if (width > display_width) width = display_width;
  // The height is what the window's contents ask for; only the width is set.
  XtWidgetGeometry preferred;
  XtQueryGeometry(dialog->main_widget, nullptr, &preferred);
  // The height counts only if the widget flagged it in request_mode; an unflagged height, or one
  // of 0 or 1, is replaced by 400.
  Dimension height = (preferred.request_mode & CWHeight) && preferred.height > 1 ? preferred.height : 400;
  XtVaSetValues(dialog->shell, XmNwidth, static_cast<Dimension>(width), XmNheight, height, nullptr);
  return 1;
}

// Message 0 clears the bar. A null record or a missing bar is ignored, so callers need not check
// first.
void vga_message_system_window(VGA_SYSW_DESC *desc, NB_USHORT message) {
  if (desc == nullptr || desc->message_bar == nullptr) return;
  XmTextFieldSetString(desc->message_bar, const_cast<char *>(message ? vga_msg(message) : ""));
}

// Works in two steps. Mode 0 creates the window, insensitive and with message 876 in its bar; a
// later call with another mode sets the real title and makes it usable. Returns 0 if there is no
// window to work on.
NB_USHORT vga_display_system_window(NB_USHORT mode) {
  if (mode == 0) {
    VGA_DIALOG_DESC *dialog = nullptr;
    if (!vga_get_dialog(VGA_UID_SYSW, nullptr, nullptr, &dialog)) return 0;
    VGA_SYSW_DESC *desc = reinterpret_cast<VGA_SYSW_DESC *>(dialog);
    XtVaSetValues(dialog->shell, XmNtitle, vga_msg(VMSG(884)), XmNiconName, vga_msg(VMSG(884)), nullptr);
    vga_close_children(dialog, 0, 1);
    vga_message_system_window(desc, VMSG(876));
    XtSetSensitive(dialog->main_widget, False);
    // The message bar stays readable while the window is insensitive.
    XtVaSetValues(desc->message_bar, XmNsensitive, True, nullptr);
    vga_display_dialog(dialog);
    return 1;
  }
  // This step finds the window through gvga_system, which must therefore hold it by now; mode 0
  // above does not store it there itself.
  VGA_DIALOG_DESC *dialog = vga_system_window();
  if (dialog == nullptr) return 0;
  VGA_SYSW_DESC *desc = reinterpret_cast<VGA_SYSW_DESC *>(dialog);
  char title[256];
  // The net name goes in as a counted field of up to 128 characters, and the spaces are stripped
  // from the finished title afterwards.
  vga_print_msg(title, sizeof title, vga_msg(gvga_read_only ? VMSG(883) : VMSG(882)), "ca", 128,
                gvga_system->sna_net_name);
  vga_strip_spaces(title);
  XtVaSetValues(dialog->shell, XmNtitle, title, XmNiconName, title, nullptr);
  // Undoes the insensitive state left by mode 0; a window that is already usable is left as it is.
  if (!XtIsSensitive(dialog->main_widget)) XtSetSensitive(dialog->main_widget, True);
  vga_message_system_window(desc, 0);
  return 1;
}

// An unforced close only starts the exit check and leaves the window's links alone. A forced one
// unhooks the window, after which vga_system_window returns null.
NB_USHORT vga_sysw_close_proc(VGA_DIALOG_DESC *dialog, NB_USHORT forced) {
  if (!forced) {
    vga_check_exit_ok();
    return 0;
  }
  // Compared first, so that closing one dialog cannot wipe the pointer to another.
  if (gvga_system && gvga_system->gui_data.system_window == dialog) gvga_system->gui_data.system_window = nullptr;
  dialog->parent_item = nullptr;
  return 0;
}
