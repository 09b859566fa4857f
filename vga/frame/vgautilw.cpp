// Widget and window utilities of the definition dialogs and list windows:
// the arm colours of a button, the editable and read-only states of a
// dialog and its sensitivity, popup menus, option menus restricted to their
// choice, and the geometry helpers that size shells from their contents.
#include <Xm/MainW.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/ScrollBar.h>
#include <Xm/Xm.h>

#include <initializer_list>

#include "platform/base/nba.h"
#include "vga/frame/vgadlg.h"

namespace {
// A null widget or a resource the widget does not have leaves the initial 0, so callers can add up
// optional widgets without testing them first.
Dimension dim(Widget w, String resource) {
  Dimension d = 0;
  if (w) XtVaGetValues(w, resource, &d, nullptr);
  return d;
}

// A button of the dialog's button row: "*" + uid name + role.
Widget dialog_button(VGA_DIALOG_DESC *desc, const char *role) {
  if (desc == nullptr || desc->main_widget == nullptr) return nullptr;
  char name[64];
  // The leading "*" is a loose binding, so the button is found at whatever depth of the layout it
  // sits below main_widget.
  nb_sprintf(name, sizeof name, "*%s%s", gvga_uid_desc[desc->dialog_id].uid_name, role);
  return XtNameToWidget(desc->main_widget, name);
}

void set_label(Widget w, NB_USHORT message) {
  XmString s = vga_make_string(vga_msg(message));
  // The widget keeps its own copy of the label, so the string made here has to be freed here.
  XtVaSetValues(w, XmNlabelString, s, nullptr);
  XmStringFree(s);
}

// The client data is the menu that vga_install_popup_menu registered. Filtering by button is left
// to vga_popup_menu.
void popup_menu_handler(Widget, XtPointer client_data, XEvent *event, Boolean *) {
  vga_popup_menu(static_cast<Widget>(client_data), event);
}
}  // namespace

// ---------------------------------------------------------------- looks
void vga_arm_widget(Widget button, Widget other) {
  if (button == nullptr || other == nullptr) return;
  Pixel arm = 0, background = 0;
  // Both colours are read before either is written, because the two widgets exchange them: with
  // arm 5 and background 9, the button ends with arm 9 and the other widget with background 5.
  XtVaGetValues(button, XmNarmColor, &arm, nullptr);
  XtVaGetValues(other, XmNbackground, &background, nullptr);
  XtVaSetValues(button, XmNarmColor, background, nullptr);
  XtVaSetValues(other, XmNbackground, arm, nullptr);
}

// The exchange undoes itself when repeated, so disarming is the same call. Arm and disarm must
// therefore alternate: arming twice in a row puts the normal colours back.
void vga_disarm_widget(Widget button, Widget other) { vga_arm_widget(button, other); }

// ---------------------------------------------------------------- dialog states
Widget vga_dialog_ok_button(VGA_DIALOG_DESC *desc) { return dialog_button(desc, "OKButton"); }
Widget vga_dialog_cancel_button(VGA_DIALOG_DESC *desc) { return dialog_button(desc, "CancelButton"); }

void vga_dialog_sensitive(VGA_DIALOG_DESC *desc, Widget apply, NB_USHORT sensitive) {
  if (Widget ok = vga_dialog_ok_button(desc)) vga_set_sensitive(ok, sensitive);
  if (apply && gvga_supported[VGA_SUPPORT_APPLY]) vga_set_sensitive(apply, sensitive);
}

void vga_dialog_disallow_edit(VGA_DIALOG_DESC *desc, Widget apply, XtCallbackProc ok_proc) {
  (void)ok_proc;  // whatever OK called before, it now only closes
  if (Widget ok = vga_dialog_ok_button(desc)) {
    // The layout may name the OK procedure itself: every activate callback
    // goes, so that OK does exactly one thing.
    XtRemoveAllCallbacks(ok, XmNactivateCallback);
    XtAddCallback(ok, XmNactivateCallback, vga_close_cb, nullptr);
    set_label(ok, VMSG(209));
    vga_set_sensitive(ok, 1);
  }
  // Cancel and Apply are only unmanaged, not destroyed, so vga_dialog_allow_edit can show them
  // again.
  if (Widget cancel = vga_dialog_cancel_button(desc)) XtUnmanageChild(cancel);
  if (apply && gvga_supported[VGA_SUPPORT_APPLY]) XtUnmanageChild(apply);
}

// Returns the dialog from its read-only state. The caller passes the OK procedure again, since
// vga_dialog_disallow_edit removed it; with a null one OK just closes. The sensitivity of the
// buttons is left as it was.
void vga_dialog_allow_edit(VGA_DIALOG_DESC *desc, Widget apply, XtCallbackProc ok_proc) {
  if (Widget ok = vga_dialog_ok_button(desc)) {
    XtRemoveAllCallbacks(ok, XmNactivateCallback);
    XtAddCallback(ok, XmNactivateCallback, ok_proc ? ok_proc : vga_close_cb, nullptr);
    set_label(ok, VMSG(220));
  }
  if (Widget cancel = vga_dialog_cancel_button(desc)) XtManageChild(cancel);
  if (apply && gvga_supported[VGA_SUPPORT_APPLY]) XtManageChild(apply);
}

// ---------------------------------------------------------------- menus
NB_USHORT vga_install_popup_menu(VGA_DIALOG_DESC *desc, const char *widget_name, const char *menu_name) {
  if (desc == nullptr || desc->main_widget == nullptr) return 0;
  Widget w = XtNameToWidget(desc->main_widget, widget_name);
  Widget menu = XtNameToWidget(desc->main_widget, menu_name);
  if (w == nullptr || menu == nullptr) return 0;
  // The menu widget itself travels as client data, so it must live as long as the handler on w.
  XtAddEventHandler(w, ButtonPressMask, False, popup_menu_handler, menu);
  return 1;
}

void vga_popup_menu(Widget menu, XEvent *event) {
  // The type is tested before xbutton is read, because XEvent is a union and that member holds
  // good only for button events.
  if (menu == nullptr || event == nullptr || event->type != ButtonPress) return;
  if (event->xbutton.button != Button3) return;
  if (!XmIsRowColumn(menu)) {
    V0_ASSERT(XmIsRowColumn(menu));
    return;
  }
  // The position is taken from the event before the menu is managed, so that it appears at the
  // pointer.
  XmMenuPosition(menu, &event->xbutton);
  XtManageChild(menu);
}

// When enable is 0 the current choice alone stays sensitive: of buttons A, B and C with B chosen,
// A and C are greyed and the menu still shows B normally.
void vga_enable_option_menu(Widget option_menu, Widget pulldown, NB_USHORT enable) {
  if (option_menu == nullptr || pulldown == nullptr) return;
  Widget current = nullptr;
  XtVaGetValues(option_menu, XmNmenuHistory, &current, nullptr);
  WidgetList menu_buttons = nullptr;
  Cardinal num_buttons = 0;
  // The child list belongs to the pulldown: it is read in place and must not be freed.
  XtVaGetValues(pulldown, XmNchildren, &menu_buttons, XmNnumChildren, &num_buttons, nullptr);
  V0_ASSERT(num_buttons > 0);
  for (Cardinal ii = 0; ii < num_buttons; ++ii) {
    V0_ASSERT(XmIsPushButton(menu_buttons[ii]));
    vga_set_sensitive(menu_buttons[ii], enable || menu_buttons[ii] == current ? 1 : 0);
  }
  XtVaSetValues(option_menu, XmNtraversalOn, enable ? True : False, nullptr);
}

// ---------------------------------------------------------------- geometry
void vga_set_window_height(VGA_DIALOG_DESC *desc, Widget upper, Widget lower, int extra) {
  if (desc == nullptr || desc->shell == nullptr) return;
  int height = extra;
  // A null widget adds nothing. With extra 10, an upper part 100 high with border 1 and a lower
  // part 200 high without border, the minimum is 10 + 102 + 200 = 312.
  for (Widget w : {upper, lower}) height += dim(w, XmNheight) + 2 * dim(w, XmNborderWidth);
  XtVaSetValues(desc->shell, XmNminHeight, height, nullptr);
  if (desc->dialog_id == VGA_UID_SYSW && dim(desc->shell, XmNheight) < height) {
    XtVaSetValues(desc->shell, XmNheight, static_cast<Dimension>(400), nullptr);
  }
}

void vga_set_toolbar_width(VGA_DIALOG_DESC *desc, Widget toolbar, int extra) {
  if (toolbar == nullptr || desc == nullptr || desc->shell == nullptr) return;
  Position x = 0;
  XtVaGetValues(toolbar, XmNx, &x, nullptr);
  int width = x + dim(toolbar, XmNwidth) + 2 * dim(toolbar, XmNborderWidth) + extra;
  // Margins and shadows of the containers between toolbar and shell count on both sides: a row
  // column with margin 3 and shadow 2 adds 10.
  for (Widget p = XtParent(toolbar); p && p != desc->shell; p = XtParent(p)) {
    if (XmIsRowColumn(p) || XmIsMainWindow(p)) width += 2 * (dim(p, XmNmarginWidth) + dim(p, XmNshadowThickness));
  }
  XtVaSetValues(desc->shell, XmNminWidth, width, nullptr);
  // The shell is only ever widened here; one that is already wide enough keeps its size.
  if (dim(desc->shell, XmNwidth) < width) XtVaSetValues(desc->shell, XmNwidth, static_cast<Dimension>(width), nullptr);
}

int vga_set_pane_height(Widget pane) {
  int height = 6;
  if (pane != nullptr && XtIsComposite(pane)) {
    WidgetList children = nullptr;
    Cardinal n = 0;
    XtVaGetValues(pane, XmNchildren, &children, XmNnumChildren, &n, nullptr);
    // The pane is as high as its last scroll bar needs, and a margin.
    for (Cardinal i = n; i > 0; --i) {
      if (XmIsScrollBar(children[i - 1])) {
        height = dim(children[i - 1], XmNheight) + 6;
        break;
      }
    }
  }
  // A scroll bar 18 high gives 24; without one the minimum stays 6. The value is a constraint that
  // a paned window parent reads from its child.
  if (pane) XtVaSetValues(pane, XmNpaneMinimum, static_cast<Dimension>(height), nullptr);
  return height;
}

void vga_set_minimum_height(VGA_DIALOG_DESC *desc) {
  if (desc == nullptr || desc->shell == nullptr) return;
  int minimum = 0;
  XtVaGetValues(desc->shell, XmNminHeight, &minimum, nullptr);
  // A minimum that was already set, for instance by vga_set_window_height, is kept. Otherwise the
  // present height becomes the minimum, so the shell must have its final size before this call.
  if (minimum <= 0 || minimum == XtUnspecifiedShellInt) {
    XtVaSetValues(desc->shell, XmNminHeight, static_cast<int>(dim(desc->shell, XmNheight)), nullptr);
  }
}

void vga_stack_column(Widget anchor, const Widget *column, std::size_t count) {
  Widget above = anchor;
  for (std::size_t i = 0; i < count; ++i) {
    Widget w = column[i];
    // Hidden widgets are passed over and leave no gap: if B in the column A, B, C is unmanaged, C
    // is attached to A. The column has to be stacked again after a widget is shown or hidden.
    if (w == nullptr || !XtIsManaged(w)) continue;
    if (above != nullptr) {
      XtVaSetValues(w, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, above, nullptr);
    } else {
      // Without an anchor the first visible widget goes to the top of the form.
      XtVaSetValues(w, XmNtopAttachment, XmATTACH_FORM, nullptr);
    }
    above = w;
  }
}

void vga_remove_scrollbars(Widget w) {
  if (w == nullptr || !XtIsComposite(w)) return;
  WidgetList children = nullptr;
  Cardinal n = 0;
  XtVaGetValues(w, XmNchildren, &children, XmNnumChildren, &n, nullptr);
  for (Cardinal i = 0; i < n; ++i) {
    // Direct children alone are looked at. Unmanaging does not take a child out of the list, so
    // the array and n stay valid during the loop.
    if (XmIsScrollBar(children[i])) XtUnmanageChild(children[i]);
  }
}
