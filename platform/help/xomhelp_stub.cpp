// Placeholder help dialogs until the help services are built: empty forms
// with the quick-help buttons, and no topics.
#include <Xm/Xm.h>
#include <Xm/Form.h>
#include <Xm/PushB.h>
#include "platform/help/xomhelp.h"
#include <initializer_list>
// Hands back Motif forms unmanaged, so a caller must manage one before it can appear. The setters
// discard their arguments, and a topic search returns false without touching its output buffers.
Widget xomhelp_create_help_dialog(Widget shell, const char *name) { return XmCreateForm(shell, const_cast<char*>(name), nullptr, 0); }
Widget xomhelp_create_quick_dialog(Widget shell, const char *name) {
  Widget f = XmCreateForm(shell, const_cast<char*>(name), nullptr, 0);
  for (const char *n : {"back","print","more","close","help"}) XtCreateManagedWidget(n, xmPushButtonWidgetClass, f, nullptr, 0);
  return f; }
void xomhelp_set_topic(Widget, const char *, const char *, int, int, const char *) {}
// The value of w indexes the array, so the names must follow the enumeration's order and match the
// widget names given to the quick dialog's buttons: 1 looks up "print".
Widget xomhelp_quick_child(Widget d, XomHelpQuickChild w) { const char *n[]={"back","print","more","close","help"}; return XtNameToWidget(d, n[w]); }
void xomhelp_set_link_proc(Widget, XomHelpLinkProc, XtPointer) {}
void xomhelp_add_close_callback(Widget, XtCallbackProc, XtPointer) {}
bool xomhelp_find_topic(const char *, const char *, char *, int, char *, int) { return false; }
const char *xomhelp_directory() { return ""; }
