// show_layout: shows the windows and dialogs of xombdlg.uid for a look at
// their layout, without the program.  Every name the program registers (its
// callbacks and the actions of the registry rows) is registered as a callback
// and as an action that does nothing.  The domain
// window and the node window are fetched into application shells, the about
// box, both forms of the start help dialog and one placeholder into dialog
// shells.  The toolbar icons, the server icon, the pane keys and the logo get
// stand-in pixmaps (the program gives them the real icons), and the lists draw
// a few sample lines, so that the sizes are close to the real ones.
//
// Usage: show_layout <xombdlg.uid> <geometry file>
// Once everything is mapped it writes the geometry file (one line per
// window: name, window id, x, y, width, height; then the menu bar cascades
// with their root positions) and keeps running until it is killed; the
// script show_layout.sh takes the screenshots.
#include <Mrm/MrmPublic.h>
#include <X11/IntrinsicP.h>
#include <X11/Shell.h>
#include <Xm/DialogS.h>
#include <Xm/DrawnB.h>
#include <Xm/Label.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "vga/frame/vgadlg.h"
#include "vga/frame/vgamain.h"

namespace {

// Builds a still picture of the user interface from the compiled UID file and reports where
// everything landed. The callback and action names are collected and registered before the first
// fetch, since the description refers to them by name. Each window is then fetched into a shell,
// given sample contents and only after that realized or managed, so that it comes up at its final
// size. After a pause for the window manager the positions are written, and the event loop keeps
// the pictures drawn. The helpers share app, dpy and hierarchy, which main must set before calling
// them.
XtAppContext app;
Display *dpy;
MrmHierarchy hierarchy;
// The registration tables in main hold c_str() pointers into these strings. Adding a name later
// could move them and leave those pointers dangling, so the list is filled once.
std::vector<std::string> names;

void noop_callback(Widget, XtPointer, XtPointer) {}
void noop_action(Widget, XEvent *, String *, Cardinal *) {}

// The LtoR form turns a newline into a line break, which "CENTRAL\nActive" needs for its two
// lines. The caller frees the result.
XmString make_string(const char *text) {
  return XmStringCreateLtoR(const_cast<char *>(text), const_cast<char *>(XmFONTLIST_DEFAULT_TAG));
}

Pixel colour(const char *name) {
  XColor screen, exact;
  XAllocNamedColor(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), name, &screen, &exact);
  // Uses the colour the display can really show, not the exact definition of the name.
  return screen.pixel;
}

// A stand-in icon: a framed square in the given colour with a letter.
Pixmap stand_in_icon(int size, const char *fill, const char *letter) {
  // The pixmap is made on the server with the root's depth and belongs to the caller; main hands
  // each one to a label and keeps it for the life of the process.
  Window root = DefaultRootWindow(dpy);
  Pixmap p = XCreatePixmap(dpy, root, size, size, DefaultDepth(dpy, DefaultScreen(dpy)));
  GC gc = XCreateGC(dpy, p, 0, nullptr);
  XSetForeground(dpy, gc, colour("grey75"));
  XFillRectangle(dpy, p, gc, 0, 0, size, size);
  XSetForeground(dpy, gc, colour(fill));
  XFillRectangle(dpy, p, gc, 2, 2, size - 4, size - 4);
  XSetForeground(dpy, gc, colour("black"));
  // XDrawRectangle covers one pixel more than the width given, hence 5 and not 4: at size 32 the
  // fill spans pixels 2 to 29, and a width of 27 puts the right edge on 29.
  XDrawRectangle(dpy, p, gc, 2, 2, size - 5, size - 5);
  XFontStruct *font = XLoadQueryFont(dpy, "fixed");
  // Without the font the icon is still usable, just without its letter.
  if (font && letter) {
    XSetFont(dpy, gc, font->fid);
    int w = XTextWidth(font, letter, static_cast<int>(std::strlen(letter)));
    // The y value is the baseline, not the top. With ascent 11, descent 2 and size 32 it is (32 +
    // 11 - 2) / 2 = 20, so the text runs from about 9 to 22, the middle of the square.
    XDrawString(dpy, p, gc, (size - w) / 2, (size + font->ascent - font->descent) / 2, letter,
                static_cast<int>(std::strlen(letter)));
    XFreeFont(dpy, font);
  }
  XFreeGC(dpy, gc);
  return p;
}

void dump_tree(Widget w, int depth);

// The leading "*" matches the name at any depth below top. A missing widget is reported and gives
// null, so a renamed widget costs one detail of the picture and not the whole run.
Widget find(Widget top, const std::string &name) {
  Widget w = XtNameToWidget(top, ("*" + name).c_str());
  if (!w) std::fprintf(stderr, "show_layout: no widget %s\n", name.c_str());
  return w;
}

void set_pixmap(Widget top, const std::string &name, Pixmap p) {
  // Setting this variable keeps the text labels, which shows the layout without the influence of
  // the icons.
  if (std::getenv("SHOW_LAYOUT_NOPIXMAPS")) return;
  Widget w = find(top, name);
  // The label type has to change together with the pixmap; a label of string type would go on
  // showing its text.
  if (w) XtVaSetValues(w, XmNlabelType, XmPIXMAP, XmNlabelPixmap, p, nullptr);
}

void set_label(Widget top, const std::string &name, const char *text) {
  Widget w = find(top, name);
  if (!w) return;
  XmString s = make_string(text);
  XtVaSetValues(w, XmNlabelString, s, nullptr);
  // The label widget keeps its own copy of the string, so this one can be freed at once.
  XmStringFree(s);
}

// Sample lines drawn on a list, as the outline viewer would draw them.
struct SampleLines {
  std::vector<std::string> lines;
};

void draw_lines(Widget w, XtPointer client, XtPointer) {
  const SampleLines *sample = static_cast<const SampleLines *>(client);
  // Before realization there is no window to draw on.
  if (!XtIsRealized(w)) return;
  // Loaded on the first call and kept, since this runs again at every expose; the GC, in contrast,
  // is made and freed each time.
  static XFontStruct *font = XLoadQueryFont(dpy, "fixed");
  GC gc = XCreateGC(dpy, XtWindow(w), 0, nullptr);
  Pixel fg, bg;
  XtVaGetValues(w, XmNforeground, &fg, XmNbackground, &bg, nullptr);
  XSetForeground(dpy, gc, fg);
  if (font) XSetFont(dpy, gc, font->fid);
  // A row of 18 pixels holds the 16-pixel square with one pixel free above and below.
  int h = 18;
  int y = 0;
  for (const std::string &line : sample->lines) {
    int indent = 0;
    while (indent < static_cast<int>(line.size()) && line[indent] == ' ') ++indent;
    // Each leading blank moves the row 6 pixels to the right: two blanks give x = 16, with the
    // text starting at 36.
    int x = 4 + indent * 6;
    XSetForeground(dpy, gc, colour(indent ? "seagreen" : "steelblue"));
    XFillRectangle(dpy, XtWindow(w), gc, x, y + 1, 16, 16);
    // The square was filled with its own colour, so the text colour has to be set again for each
    // row.
    XSetForeground(dpy, gc, fg);
    // The start skips the blanks and the length shrinks by the same number, so the draw stops at
    // the end of the line.
    XDrawString(dpy, XtWindow(w), gc, x + 20, y + 13, line.c_str() + indent,
                static_cast<int>(line.size()) - indent);
    y += h;
  }
  XFreeGC(dpy, gc);
}

void add_sample(Widget top, const std::string &name, SampleLines *lines) {
  Widget w = find(top, name);
  // Only the pointer is stored, which is why main keeps its samples in static objects.
  if (w) XtAddCallback(w, XmNexposeCallback, draw_lines, lines);
}

// Returns the shell and not the fetched widget, because main sets the size on the shell and
// realizes it after filling in the contents. A failed fetch ends the program with status 1.
Widget fetch_window(const char *uid_name, int x, int y) {
  Arg args[4];
  int n = 0;
  XtSetArg(args[n], XmNx, x); n++;
  XtSetArg(args[n], XmNy, y); n++;
  // Lets the shell follow when its contents ask for another size, for example after a label has
  // changed.
  XtSetArg(args[n], XmNallowShellResize, True); n++;
  Widget shell = XtAppCreateShell(uid_name, "XOmbrelay", applicationShellWidgetClass, dpy, args, n);
  Widget main_widget = nullptr;
  MrmType cls;
  if (MrmFetchWidget(hierarchy, const_cast<char *>(uid_name), shell, &main_widget, &cls) != MrmSUCCESS) {
    std::fprintf(stderr, "show_layout: cannot fetch %s\n", uid_name);
    std::exit(1);
  }
  XtManageChild(main_widget);
  return shell;
}

// Returns the fetched widget, not its shell, and leaves it unmanaged. Managing it is what pops the
// dialog up, so main can change labels first; the shell is reached through XtParent.
Widget fetch_dialog(Widget parent, const char *uid_name, int x, int y) {
  Arg args[4];
  int n = 0;
  XtSetArg(args[n], XmNx, x); n++;
  XtSetArg(args[n], XmNy, y); n++;
  XtSetArg(args[n], XmNallowShellResize, True); n++;
  Widget shell = XmCreateDialogShell(parent, const_cast<char *>("XOmbrelay"), args, n);
  Widget main_widget = nullptr;
  MrmType cls;
  if (MrmFetchWidget(hierarchy, const_cast<char *>(uid_name), shell, &main_widget, &cls) != MrmSUCCESS) {
    std::fprintf(stderr, "show_layout: cannot fetch %s\n", uid_name);
    std::exit(1);
  }
  // Side by side for the screenshots, instead of centred over the parent.
  XtVaSetValues(main_widget, XmNdefaultPosition, False, nullptr);
  return main_widget;
}

// Handles what is pending, syncs with the server and sleeps 20 ms, so replies that arrive during
// the sleep are picked up in the next round. Fifty rounds take at least one second.
void settle(int rounds) {
  for (int i = 0; i < rounds; ++i) {
    while (XtAppPending(app)) XtAppProcessEvent(app, XtIMAll);
    XSync(dpy, False);
    struct timespec ts = {0, 20 * 1000 * 1000};
    nanosleep(&ts, nullptr);
  }
}

// With SHOW_LAYOUT_TREE set, the geometry of every widget of a tree.
void dump_tree(Widget w, int depth) {
  Position x = 0, y = 0;
  Dimension width = 0, height = 0, border = 0;
  XtVaGetValues(w, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, XmNborderWidth, &border, nullptr);
  std::fprintf(stderr, "%*s%s (%s) %d,%d %ux%u%s\n", depth * 2, "", XtName(w), XtClass(w)->core_class.class_name, x,
               y, width, height, XtIsManaged(w) ? "" : " unmanaged");
  // Only composite widgets have the children resource. Popup shells are not among the children, so
  // dialogs and pulldown menus do not show up in the tree of their window.
  if (XtIsComposite(w)) {
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(w, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    for (Cardinal i = 0; i < count; ++i) dump_tree(children[i], depth + 1);
  }
}

void report_window(std::FILE *out, const char *name, Widget w) {
  Window child;
  int x = 0, y = 0;
  // Asks the server for the root position of the window's origin. This holds for nested widgets,
  // and for shells the window manager has put into a frame. The widget must be realized.
  XTranslateCoordinates(dpy, XtWindow(w), DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
  Dimension width = 0, height = 0;
  XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
  std::fprintf(out, "%s 0x%lx %d %d %d %d\n", name, static_cast<unsigned long>(XtWindow(w)), x, y, width, height);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: show_layout <xombdlg.uid> <geometry file>\n");
    return 2;
  }
  vga_install_subsystems();
  // A set, because a name may occur in both sources and should be registered once.
  std::set<std::string> registered;
  // The lambda captures nothing, so it can serve as a plain function pointer; the set travels
  // through arg.
  vga_for_each_registered_callback(
      [](const VGA_CALLBACK_ROW &row, void *arg) { static_cast<std::set<std::string> *>(arg)->insert(row.name); }, &registered);
  for (const VGA_UID_DESC &row : gvga_uid_desc) {
    // A row without actions has a null pointer and is passed over by the loop condition.
    for (NB_USHORT i = 0; row.actions && i < row.num_actions; ++i) registered.insert(row.actions[i].string);
  }
  names.assign(registered.begin(), registered.end());

  MrmInitialize();
  // Installs the toolkit's default language procedure. It has to be in place before the display is
  // opened, which is when the locale is set.
  XtSetLanguageProc(nullptr, nullptr, nullptr);
  // These resources are used only if no application defaults file is found. The list ends with a
  // null.
  String fallbacks[] = {const_cast<String>("*fontList: Fixed"), nullptr};
  // This shell only opens the display and is never realized; the visible windows get shells of
  // their own.
  Widget top = XtOpenApplication(&app, "XOmbrelay", nullptr, 0, &argc, argv, fallbacks,
                                 applicationShellWidgetClass, nullptr, 0);
  dpy = XtDisplay(top);

  std::vector<MrmRegisterArg> callbacks;
  std::vector<XtActionsRec> actions;
  for (const std::string &name : names) {
    callbacks.push_back({const_cast<char *>(name.c_str()), reinterpret_cast<XtPointer>(noop_callback)});
    actions.push_back({const_cast<char *>(name.c_str()), noop_action});
  }
  // Has to come before the fetches, which turn the callback names of the description into
  // addresses.
  MrmRegisterNames(callbacks.data(), static_cast<MrmCount>(callbacks.size()));
  XtAppAddActions(app, actions.data(), static_cast<Cardinal>(actions.size()));

  String files[] = {argv[1]};
  if (MrmOpenHierarchyPerDisplay(dpy, 1, files, nullptr, &hierarchy) != MrmSUCCESS) {
    std::fprintf(stderr, "show_layout: cannot open %s\n", argv[1]);
    return 1;
  }

  // The domain window.
  Widget sysw = fetch_window("sysw", 0, 0);
  const char *sysw_buttons[] = {"Start", "Stop", "Zoom"};
  for (const char *button : sysw_buttons) {
    // The widget name is put together from its parts: "Start" gives syswStartButtonIcon, with "St"
    // as the letters on the icon.
    set_pixmap(sysw, std::string("sysw") + button + "ButtonIcon", stand_in_icon(32, "gold", std::string(button, 2).c_str()));
  }
  static SampleLines sysw_lines = {{"CENTRAL                        Active        Master server   Central node",
                                    "BRANCH                         Inactive      Backup server   Branch office",
                                    "SPARE                          Not configured Not a server   Node not configured"}};
  add_sample(sysw, "syswDrawArea", &sysw_lines);
  // Shows the geometry before the fixed size is set and the window is realized, for comparison
  // with the later dump.
  if (std::getenv("SHOW_LAYOUT_TREE_EARLY")) dump_tree(sysw, 0);
  Widget sysw_bar = find(sysw, "syswMessageBar");
  if (sysw_bar) XtVaSetValues(sysw_bar, XmNvalue, "Open the node window of node CENTRAL.", nullptr);
  // With SHOW_LAYOUT_NATURAL set, the shell keeps the size its contents ask for.
  if (!std::getenv("SHOW_LAYOUT_NATURAL")) XtVaSetValues(sysw, XmNwidth, 600, XmNheight, 400, nullptr);
  XtRealizeWidget(sysw);

  // The node window.
  Widget nodew = fetch_window("nodew", 650, 0);
  const char *nodew_buttons[] = {"Start", "Stop", "Add", "Delete", "Zoom", "Status", "Copy"};
  for (const char *button : nodew_buttons) {
    set_pixmap(nodew, std::string("nodew") + button + "ButtonIcon", stand_in_icon(32, "gold", std::string(button, 2).c_str()));
  }
  set_pixmap(nodew, "nodewServerIconButton", stand_in_icon(32, "lightblue", "N"));
  set_pixmap(nodew, "nodewConnectivityKey", stand_in_icon(16, "orange", "k"));
  set_pixmap(nodew, "nodewLocalLUsKey", stand_in_icon(16, "orange", "k"));
  set_pixmap(nodew, "nodewRemSysKey", stand_in_icon(16, "orange", "k"));
  set_label(nodew, "nodewServerTextButton", "CENTRAL\nActive");
  // The blanks give three levels: the port has none, the link one and the session two.
  static SampleLines links = {{"TR0       Active    Token ring port", " HOSTLS   Active    Link to the host",
                               "  LU00001  Session with host", "ETH0      Inactive  Ethernet port"}};
  static SampleLines lus = {{"APPL1     1 session    Order entry", " NETA.PARTNER  #INTER  1 session"}};
  static SampleLines rems = {{"NETA.REMOTE1   No sessions   Warehouse", " PARTLU    No sessions"}};
  add_sample(nodew, "nodewLinksDrawArea", &links);
  add_sample(nodew, "nodewLUsDrawArea", &lus);
  add_sample(nodew, "nodewRemSysDrawArea", &rems);
  Widget nodew_bar = find(nodew, "nodewMessageBar");
  if (nodew_bar) XtVaSetValues(nodew_bar, XmNvalue, "Start port TR0.", nullptr);
  if (!std::getenv("SHOW_LAYOUT_NATURAL")) XtVaSetValues(nodew, XmNwidth, 560, XmNheight, 540, nullptr);
  XtRealizeWidget(nodew);

  // The dialogs, over the domain window.
  Widget about = fetch_dialog(sysw, "about", 0, 640);
  set_pixmap(about, "aboutLabel1", stand_in_icon(48, "steelblue", "SNA"));
  set_label(about, "aboutVersion",
            "V7.0.0.6 Norvane Velloran for Hollowmere on Linux Motif Administration Program (64 bit)");
  XtManageChild(about);

  // The same description is fetched twice, and each fetch makes widgets of its own. The domain
  // form drops the four node labels and the node form the four CS labels, before managing fixes
  // the layout.
  Widget shlpd_cs = fetch_dialog(sysw, "shlpd", 0, 800);
  for (int i = 1; i <= 4; ++i) XtUnmanageChild(find(shlpd_cs, "shlpdNodeLabel" + std::to_string(i)));
  XtManageChild(shlpd_cs);

  Widget shlpd_node = fetch_dialog(nodew, "shlpd", 420, 800);
  for (int i = 1; i <= 4; ++i) XtUnmanageChild(find(shlpd_node, "shlpdCSLabel" + std::to_string(i)));
  XtManageChild(shlpd_node);

  Widget placeholder = fetch_dialog(nodew, "lu62d", 840, 800);
  XtManageChild(placeholder);

  // The window manager places and resizes windows in its own time; positions read without this
  // pause could be out of date.
  settle(50);

  if (std::getenv("SHOW_LAYOUT_TREE")) {
    dump_tree(sysw, 0);
    dump_tree(nodew, 0);
  }

  std::FILE *out = std::fopen(argv[2], "w");
  if (!out) return 1;
  report_window(out, "sysw", sysw);
  report_window(out, "nodew", nodew);
  // For dialogs the shell is reported, so that the window id covers the dialog as a whole.
  report_window(out, "about", XtParent(about));
  report_window(out, "shlpd_cs", XtParent(shlpd_cs));
  report_window(out, "shlpd_node", XtParent(shlpd_node));
  report_window(out, "lu62d", XtParent(placeholder));
  const char *cascades[] = {"syswMenuFileCascade", "syswMenuNodeCascade", "syswMenuWindowsCascade",
                            "syswMenuHelpCascade", "nodewMenuNodeCascade", "nodewMenuSelectedCascade",
                            "nodewMenuAddCascade", "nodewMenuServicesCascade", "nodewMenuDiagCascade",
                            "nodewMenuWindowsCascade", "nodewMenuHelpCascade"};
  for (const char *name : cascades) {
    // The prefix of the name decides which of the two windows is searched.
    Widget w = find(std::strncmp(name, "sysw", 4) == 0 ? sysw : nodew, name);
    if (w) report_window(out, name, w);
  }
  // The cascades inside the pulldown menus, relative to their menu, for the
  // pictures of the submenus.
  struct Sub {
    // Only written to the output, so a reader can tell which menu to open; the lookup uses entry
    // alone.
    const char *bar_cascade;
    const char *entry;
  };
  const Sub subs[] = {{"nodewMenuAddCascade", "nodewMenuLU03Cascade"},   {"nodewMenuAddCascade", "nodewMenuPUConcCascade"},
                      {"nodewMenuAddCascade", "nodewMenuAPPCCascade"},   {"nodewMenuAddCascade", "nodewMenuRJECascade"},
                      {"nodewMenuAddCascade", "nodewMenu5250Cascade"},   {"nodewMenuAddCascade", "nodewMenuLU0Cascade"},
                      {"nodewMenuAddCascade", "nodewMenuMistraCascade"}, {"nodewMenuServicesCascade", "nodewMenuTNCascade"}};
  for (const Sub &sub : subs) {
    Widget w = find(nodew, sub.entry);
    if (!w) continue;
    Position x = 0, y = 0;
    Dimension width = 0, height = 0;
    // The menus are not open, so there is no useful root position; x and y are taken from the
    // resources and count from the menu.
    XtVaGetValues(w, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, nullptr);
    // The 0 stands where the other lines have a window id, so every line keeps the same six
    // columns.
    std::fprintf(out, "sub:%s:%s 0 %d %d %d %d\n", sub.bar_cascade, sub.entry, x, y, width, height);
  }
  // The main loop does not return and the process ends by being killed, so lines still in the
  // buffer would be lost without this close.
  std::fclose(out);

  // Keeps answering expose events, without which the sample lines would vanish when a window is
  // uncovered.
  XtAppMainLoop(app);
  return 0;
}
