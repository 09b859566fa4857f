// The help services: help dialogs and quick-help dialogs that show the
// topics of help volumes.  Topics live in readable files under a help
// directory ($XOMBRELAY_HELP_DIR, else the built-in one): a folder of files
// "<volume>/*.hlp" or one file "<volume>.hlp" per volume, holding topics keyed
// by location (see help/README.md).
#ifndef XOMHELP_H
#define XOMHELP_H

#include <X11/Intrinsic.h>

// Help types.
enum : int { XOMHELP_TYPE_TOPIC = 0, XOMHELP_TYPE_MAN_PAGE = 2 };

// Link kinds of a hypertext link inside a topic.
enum : int { XOMHELP_LINK_TOPIC = 1, XOMHELP_LINK_MAN_PAGE = 4 };

// The buttons of a quick-help dialog.
enum XomHelpQuickChild { XOMHELP_QUICK_BACK, XOMHELP_QUICK_PRINT, XOMHELP_QUICK_MORE, XOMHELP_QUICK_CLOSE,
                         XOMHELP_QUICK_HELP };

// What a link procedure receives when the user follows a link.
struct XomHelpLink {
  int kind;              // XOMHELP_LINK_*
  const char *volume;    // the link's volume ("" for the dialog's own)
  const char *location;  // a topic's location, or a manual page's name
};
typedef void (*XomHelpLinkProc)(Widget dialog, const XomHelpLink *link, XtPointer client_data);

// Makes a full help dialog (with its topic list and an index button named
// "btnBoxIndexBtn") or a quick-help dialog, named `name`, as the child of a
// shell.  The dialog is not managed.
Widget xomhelp_create_help_dialog(Widget shell, const char *name);
Widget xomhelp_create_quick_dialog(Widget shell, const char *name);

// Sets what the dialog shows: the volume, the location (type topic) or the
// manual page's name (type man page), the width in columns and the title.
// A location the volume does not hold shows a short text that says so.
void xomhelp_set_topic(Widget dialog, const char *volume, const char *location, int type, int columns,
                       const char *title);

// A button of a quick-help dialog (to relabel, hide or give callbacks).
Widget xomhelp_quick_child(Widget dialog, XomHelpQuickChild which);

// The procedure called when a link is followed, and when the dialog closes
// (its Close button, or the window manager's close).
void xomhelp_set_link_proc(Widget dialog, XomHelpLinkProc proc, XtPointer client_data);
void xomhelp_add_close_callback(Widget dialog, XtCallbackProc proc, XtPointer client_data);

// The topic store, for tests and the Print button: true with the title and
// text of a topic.  Text and title are in the caller's buffers (cut to size).
bool xomhelp_find_topic(const char *volume, const char *location, char *title, int title_size, char *text,
                        int text_size);
// The directory topics are read from.
const char *xomhelp_directory();

#endif
