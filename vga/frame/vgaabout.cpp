// The about box.
#include <cstring>

#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"
#include "vga/store/vgads.h"
#include "vga/windows/vgawin.h"

// Shows one about box at a time, raising the box that gvga_system already records instead of
// making a second. Otherwise vga_display_about_box gets the dialog, records it, fills in its title
// and version text and displays it last. The version text goes into the label that
// vga_get_widgets_about looked up, and vga_about_close_proc clears the record so that a later
// request can make a new box.
const char *oga_verstamp_tvt() { return "V7.0.0.6 Norvane Velloran for Hollowmere on Linux %1\n"; }
const char *oga_verstamp() { return "V7.0.0.6 Velloran Motif Administration program (64 bit)\n"; }

namespace {
// Does nothing: a callback the about box's layout may name.
void vga_about_easter_egg(Widget, XtPointer, XtPointer) {}

void about_help(Widget w, XtPointer client_data, XtPointer call_data) {
  vga_menu_help_contents(w, client_data, call_data);
}
}  // namespace

const VGA_CALLBACK_ROW gvga_about_callbacks[VGA_NUM_ABOUT_CALLBACKS] = {VGA_CB(vga_about_easter_egg)};

NB_USHORT vga_get_widgets_about(VGA_DIALOG_DESC *dialog) {
  VGA_ABOUT_DESC *desc = reinterpret_cast<VGA_ABOUT_DESC *>(dialog);
  V0_ASSERT(desc->common.dialog_id == VGA_UID_ABOUT);
  vga_put_widget_context(dialog, "*aboutOKButton");
  desc->version = vga_find_widget(dialog, "*aboutVersion");
  vga_put_widget_pixmap(dialog, "*aboutLabel1", VGA_ICON_V5);
  // The box's Help opens the full help window, not a quick help.
  XtRemoveAllCallbacks(dialog->main_widget, XmNhelpCallback);
  XtAddCallback(dialog->main_widget, XmNhelpCallback, about_help, nullptr);
  return desc->version != nullptr;
}

NB_USHORT vga_about_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT) {
  // Only the recorded box clears the record. A record left behind would make the next request
  // raise a closed dialog.
  if (gvga_system && gvga_system->gui_data.about_box == desc) gvga_system->gui_data.about_box = nullptr;
  return 1;
}

NB_USHORT vga_display_about_box(VGA_DIALOG_DESC *parent) {
  if (gvga_system && gvga_system->gui_data.about_box) {
    vga_raise_dialog(gvga_system->gui_data.about_box);
    return 1;
  }
  VGA_DIALOG_DESC *dialog = nullptr;
  if (!vga_get_dialog(VGA_UID_ABOUT, parent ? parent : gvga_main_dialog, nullptr, &dialog)) return 0;
  if (gvga_system) gvga_system->gui_data.about_box = dialog;
  VGA_ABOUT_DESC *desc = reinterpret_cast<VGA_ABOUT_DESC *>(dialog);
  XtVaSetValues(dialog->shell, XmNtitle, vga_msg(VMSG(1)), XmNiconName, vga_msg(VMSG(1)), nullptr);
  char product[256];
  nb_sprintf(product, sizeof product, "%s (64 bit)", vga_msg(VMSG(2)));
  char text[512];
  // The product text, ending in " (64 bit)", takes the place of %1 in the version string.
  vga_print_msg(text, sizeof text, oga_verstamp_tvt(), "s", product);
  XmString label = vga_make_string(text);
  if (desc->version) XtVaSetValues(desc->version, XmNlabelString, label, nullptr);
  // The label widget keeps its own copy of the string, so this one is freed whether or not the
  // label was found.
  XmStringFree(label);
  vga_display_dialog(dialog);
  return 1;
}
