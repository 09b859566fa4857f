// The help dialogs: a full help dialog (topic, index of the volume, links,
// Back, Index, Print, Close) and a quick-help dialog (topic, links, Back,
// Print, More, Close, Help), both Motif forms over the topic store.
#include <X11/IntrinsicP.h>
#include <Xm/DialogS.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/Protocols.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Separator.h>
#include <Xm/Text.h>
#include <Xm/Xm.h>

#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/help/xomhelp.h"
#include "platform/help/xomhelp_store.h"

namespace {

// Builds the Motif help dialogs and runs them from one HelpDialog record per dialog, linked in
// g_dialogs. Button, link and list callbacks find their record by climbing from the widget to a
// known form. A change of topic ends in show_place, which fetches the content into the record and
// then updates the title, text, links, Back button and index, in that order. Closing runs the
// program's callbacks, and the busy and dead fields delay freeing the record if one of them
// destroys the dialog.
enum Button { B_BACK, B_INDEX, B_PRINT, B_MORE, B_CLOSE, B_HELP, B_COUNT };
const char *const kButtonNames[B_COUNT] = {"btnBoxBackBtn", "btnBoxIndexBtn", "btnBoxPrintBtn",
                                           "btnBoxMoreBtn", "btnBoxCloseBtn", "btnBoxHelpBtn"};
const char *const kButtonLabels[B_COUNT] = {"Back", "Index", "Print...", "More...", "Close", "Help"};
// The Index button's label while the index shows.
const char kHideIndexLabel[] = "Hide Index";

enum : int { kHistorySize = 32, kMaxCloseCallbacks = 8, kTextSize = XOMHELP_MAX_TEXT + 512 };

// What the dialog can be asked to show. History holds these names and not the content, which is
// fetched again when the user goes back.
struct Place {
  char volume[XOMHELP_NAME_SIZE];
  char location[XOMHELP_NAME_SIZE];
  int type;
};

struct CloseCallback {
  XtCallbackProc proc;
  XtPointer data;
};

// The state of one dialog. It comes from calloc, so widgets not made yet are null and counts start
// at zero; the code relies on both. The record goes away with the form widget, through
// form_destroyed_cb.
struct HelpDialog {
  HelpDialog *next;
  bool full;
  Widget form;
  Widget shell;
  Widget title_label;
  Widget text;
  Widget text_sw;
  Widget link_box;
  Widget links_label;
  // Made when a topic first needs them and kept for later topics; those past num_links are
  // unmanaged.
  Widget link_buttons[XOMHELP_MAX_LINKS];
  Widget index_sw;
  Widget index_list;
  Widget separator;
  Widget button_box;
  // Indexed by Button. An entry is null if this kind of dialog lacks the button or the button was
  // destroyed.
  Widget buttons[B_COUNT];
  Widget message_box;
  bool index_shown;
  int index_added;  // how much wider the window became when the index was shown
  int columns;  // of the text, as the program set them
  bool has_current;
  Place current;
  // Oldest first; Back takes the last entry.
  Place history[kHistorySize];
  int history_count;
  char shown_title[XOMHELP_TITLE_SIZE];
  char *shown_text;  // kTextSize bytes
  int num_links;
  XomHelpTopicLink links[XOMHELP_MAX_LINKS];
  // The volume the index list was filled from, so that fill_index can tell when it must be
  // rebuilt.
  char index_volume[XOMHELP_NAME_SIZE];
  int index_count;
  // The location for each list row, in the order of the list.
  char (*index_locations)[XOMHELP_NAME_SIZE];
  XomHelpLinkProc link_proc;
  XtPointer link_data;
  CloseCallback close[kMaxCloseCallbacks];
  int num_close;
  int busy;   // inside a procedure of the program
  bool dead;  // destroyed while busy: freed when the procedure returns
};

HelpDialog *g_dialogs = nullptr;

// The caller frees the result with XmStringFree.
XmString make_string(const char *text) { return XmStringCreateLocalized(const_cast<char *>(text ? text : "")); }

void set_label(Widget w, const char *text) {
  XmString s = make_string(text);
  XtVaSetValues(w, XmNlabelString, s, nullptr);
  XmStringFree(s);
}

// Starts at the widget itself and climbs, so a link button is found through its link box and then
// the form. The result is null for a widget outside these forms, and once the record has been
// unlinked.
HelpDialog *find_dialog(Widget w) {
  for (; w; w = XtParent(w)) {
    for (HelpDialog *d = g_dialogs; d; d = d->next) {
      if (d->form == w) return d;
    }
  }
  return nullptr;
}

// Releases memory only; the widgets belong to the toolkit. The record must already be out of
// g_dialogs.
void free_dialog(HelpDialog *d) {
  std::free(d->shown_text);
  std::free(d->index_locations);
  std::free(d);
}

void unlink_dialog(HelpDialog *d) {
  for (HelpDialog **p = &g_dialogs; *p; p = &(*p)->next) {
    if (*p == d) {
      *p = d->next;
      return;
    }
  }
}

// dst must have XOMHELP_NAME_SIZE bytes. A longer name is cut to fit and a null one becomes empty.
void copy_name(char *dst, const char *src) { std::snprintf(dst, XOMHELP_NAME_SIZE, "%s", src ? src : ""); }

// ---------------------------------------------------------------- content
// A manual page's name "lp(1)" as the words of a man command, "1 lp".
void man_command_words(const char *page, char *out, int out_size) {
  const char *open = std::strchr(page, '(');
  const char *close = open ? std::strchr(open, ')') : nullptr;
  // A name without both parentheses, or with nothing between them as in "lp()", is passed on
  // unchanged.
  if (open && close && close > open + 1) {
    // For "lp(1)" open is at 2 and close at 4, so the section takes 4 - 2 - 1 = 1 character and
    // the name takes 2.
    std::snprintf(out, static_cast<std::size_t>(out_size), "%.*s %.*s", static_cast<int>(close - open - 1),
                  open + 1, static_cast<int>(open - page), page);
  } else {
    std::snprintf(out, static_cast<std::size_t>(out_size), "%s", page);
  }
}

// Fills the dialog's shown title, text and links for a place.
void fetch_content(HelpDialog *d, const Place &place) {
  // Cleared first, because the paths that show a plain message return without setting links, and
  // the previous topic's links must not stay.
  d->num_links = 0;
  if (place.type != XOMHELP_TYPE_TOPIC && place.type != XOMHELP_TYPE_MAN_PAGE) {
    std::snprintf(d->shown_title, sizeof d->shown_title, "No help");
    std::snprintf(d->shown_text, kTextSize, "This kind of help (%d) is not provided.", place.type);
    return;
  }
  const XomHelpVolume *volume = xomhelp_volume(place.volume);
  const XomHelpTopic *topic = xomhelp_volume_topic(volume, place.location);
  // The volume is tried first for both types, so a topic whose location matches a manual page's
  // name is shown in place of the page.
  if (topic) {
    std::snprintf(d->shown_title, sizeof d->shown_title, "%s", topic->title);
    std::snprintf(d->shown_text, kTextSize, "%s", topic->text);
    // The links are copied into the record, cut to the number of buttons, and link_cb later picks
    // from this copy.
    d->num_links = topic->num_links < XOMHELP_MAX_LINKS ? topic->num_links : XOMHELP_MAX_LINKS;
    for (int i = 0; i < d->num_links; ++i) d->links[i] = topic->links[i];
    return;
  }
  // The page is formatted for the dialog's column count, so d->columns must be set before this
  // runs. A result of zero or less falls through to the text saying the page is not installed.
  if (place.type == XOMHELP_TYPE_MAN_PAGE && xomhelp_manual_page(place.location, d->columns, d->shown_text,
                                                                  kTextSize) > 0) {
    std::snprintf(d->shown_title, sizeof d->shown_title, "Manual page %s", place.location);
  } else if (place.type == XOMHELP_TYPE_MAN_PAGE) {
    char words[2 * XOMHELP_NAME_SIZE];
    man_command_words(place.location, words, sizeof words);
    std::snprintf(d->shown_title, sizeof d->shown_title, "Manual page %s", place.location);
    std::snprintf(d->shown_text, kTextSize,
                  "The manual page %s is not installed on this system.\n\n"
                  "Where it is installed, read it in a terminal with the command: man %s",
                  place.location, words);
  } else if (!volume || !volume->found) {
    std::snprintf(d->shown_title, sizeof d->shown_title, "Help volume not found");
    std::snprintf(d->shown_text, kTextSize, "The help volume \"%s\" was not found in the help directory %s.",
                  place.volume, xomhelp_directory());
  } else {
    std::snprintf(d->shown_title, sizeof d->shown_title, "Topic not found");
    std::snprintf(d->shown_text, kTextSize, "The help volume \"%s\" holds no topic \"%s\".", place.volume,
                  place.location);
  }
}

// ---------------------------------------------------------------- layout
// The widget the text and the index rest on: the link box when it shows links.
Widget bottom_of_content(HelpDialog *d) { return XtIsManaged(d->link_box) ? d->link_box : d->separator; }

// Must run after the link box is managed or unmanaged and after index_shown changes, since the
// attachments of the text and the index depend on both.
void relayout(HelpDialog *d) {
  Widget bottom = bottom_of_content(d);
  XtVaSetValues(d->text_sw, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, bottom, nullptr);
  if (d->index_sw) {
    XtVaSetValues(d->index_sw, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, bottom, nullptr);
    if (d->index_shown) {
      // While the index shows, the text starts 8 pixels to the right of it; otherwise it goes back
      // to the form's edge.
      XtVaSetValues(d->text_sw, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, d->index_sw, XmNleftOffset, 8,
                    nullptr);
    } else {
      XtVaSetValues(d->text_sw, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 8, nullptr);
    }
  }
}

void link_cb(Widget w, XtPointer client, XtPointer call);

// Matches the link buttons to d->links, which fetch_content must have filled. Buttons are reused
// from topic to topic, and the label and the box are hidden when there are no links.
void show_links(HelpDialog *d) {
  for (int i = 0; i < XOMHELP_MAX_LINKS; ++i) {
    if (i < d->num_links) {
      if (!d->link_buttons[i]) {
        char name[16];
        std::snprintf(name, sizeof name, "link%d", i);
        d->link_buttons[i] = XtVaCreateWidget(name, xmPushButtonWidgetClass, d->link_box, nullptr);
        // The callback gets the link's number and not a pointer, so one button serves whatever
        // link holds that place in the current topic.
        XtAddCallback(d->link_buttons[i], XmNactivateCallback, link_cb,
                      reinterpret_cast<XtPointer>(static_cast<std::intptr_t>(i)));
      }
      set_label(d->link_buttons[i], d->links[i].label);
      XtManageChild(d->link_buttons[i]);
    } else if (d->link_buttons[i]) {
      XtUnmanageChild(d->link_buttons[i]);
    }
  }
  if (d->num_links > 0) {
    // Rows enough for buttons of the widest button's width within the text's width.
    Dimension widest = 0, spacing = 0, available = 0;
    for (int i = 0; i < d->num_links; ++i) {
      XtWidgetGeometry preferred;
      // Asks for the size the button wants with its new label, which may differ from the size it
      // has now.
      XtQueryGeometry(d->link_buttons[i], nullptr, &preferred);
      if (preferred.width > widest) widest = preferred.width;
    }
    XtVaGetValues(d->link_box, XmNspacing, &spacing, nullptr);
    XtVaGetValues(d->text, XmNwidth, &available, nullptr);
    // With 400 available, a widest button of 90 and spacing 3, 400 / 94 gives 4 buttons a row.
    int per_row = available > 0 ? available / (widest + spacing + 1) : d->num_links;
    // A button wider than the text gives 0, which would divide by zero in the next step.
    if (per_row < 1) per_row = 1;
    // Rounds up: 5 links at 4 a row give (5 + 3) / 4 = 2 rows.
    short rows = static_cast<short>((d->num_links + per_row - 1) / per_row);
    // In a horizontal row-column widget XmNnumColumns counts rows.
    XtVaSetValues(d->link_box, XmNnumColumns, rows, nullptr);
    XtManageChild(d->links_label);
    XtManageChild(d->link_box);
  } else {
    XtUnmanageChild(d->link_box);
    XtUnmanageChild(d->links_label);
  }
  relayout(d);
}

// Rebuilds the list if the volume has changed or no locations are held, then marks the row of the
// current topic. d->current must already be set.
void fill_index(HelpDialog *d) {
  // Quick-help dialogs have no index.
  if (!d->index_list) return;
  if (std::strcmp(d->index_volume, d->current.volume) != 0 || !d->index_locations) {
    XmListDeleteAllItems(d->index_list);
    std::free(d->index_locations);
    d->index_locations = nullptr;
    d->index_count = 0;
    copy_name(d->index_volume, d->current.volume);
    const XomHelpVolume *volume = xomhelp_volume(d->current.volume);
    int count = volume ? volume->num_topics : 0;
    if (count > 0) {
      d->index_locations = static_cast<char (*)[XOMHELP_NAME_SIZE]>(
          std::calloc(static_cast<std::size_t>(count), XOMHELP_NAME_SIZE));
      auto *items = static_cast<XmString *>(std::calloc(static_cast<std::size_t>(count), sizeof(XmString)));
      int *order = static_cast<int *>(std::calloc(static_cast<std::size_t>(count), sizeof(int)));
      // If an allocation fails the list stays empty and index_count stays 0, so no row is looked
      // up later.
      if (d->index_locations && items && order) {
        // By title, as a reader looks a topic up; the location breaks ties.
        for (int i = 0; i < count; ++i) order[i] = i;
        const XomHelpTopic *topics = volume->topics;
        // Row numbers are sorted instead of the topics, which belong to the store and keep their
        // order.
        std::stable_sort(order, order + count, [topics](int a, int b) {
          int c = strcasecmp(topics[a].title, topics[b].title);
          if (c == 0) c = std::strcmp(topics[a].title, topics[b].title);
          if (c == 0) c = std::strcmp(topics[a].location, topics[b].location);
          return c < 0;
        });
        for (int i = 0; i < count; ++i) {
          // Row i of index_locations and item i of the list must name the same topic, because
          // index_select_cb goes from the row to the location.
          copy_name(d->index_locations[i], topics[order[i]].location);
          items[i] = make_string(topics[order[i]].title);
        }
        // Position 0 appends at the end of the list.
        XmListAddItems(d->index_list, items, count, 0);
        // The list holds its own copies of the items.
        for (int i = 0; i < count; ++i) XmStringFree(items[i]);
        d->index_count = count;
      }
      std::free(items);
      std::free(order);
    }
  }
  // Done before the search, so a place that is not in the index, such as a manual page, leaves no
  // old row marked.
  XmListDeselectAllItems(d->index_list);
  for (int i = 0; i < d->index_count; ++i) {
    if (std::strcmp(d->index_locations[i], d->current.location) == 0) {
      // List positions start at 1. False keeps the list from calling index_select_cb, which would
      // show the topic again from inside show_place.
      XmListSelectPos(d->index_list, i + 1, False);
      XmListSetKbdItemPos(d->index_list, i + 1);
      // The topic shown is in view in the index.
      int top = 1, visible = 1;
      XtVaGetValues(d->index_list, XmNtopItemPosition, &top, XmNvisibleItemCount, &visible, nullptr);
      if (i + 1 < top) {
        XmListSetPos(d->index_list, i + 1);
      } else if (visible > 0 && i + 1 >= top + visible) {
        // With top 5 and 10 visible rows, 5 to 14 are in view; position 15 is brought in as the
        // bottom row.
        XmListSetBottomPos(d->index_list, i + 1);
      }
      break;
    }
  }
}

bool same_place(const Place &a, const Place &b) {
  return a.type == b.type && std::strcmp(a.volume, b.volume) == 0 && std::strcmp(a.location, b.location) == 0;
}

// With remember set, the place being left goes onto the history, unless it is the same as the new
// one. back_cb passes false, as otherwise Back would switch to and fro between two topics.
void show_place(HelpDialog *d, const Place &place, bool remember) {
  if (remember && d->has_current && !same_place(d->current, place)) {
    if (d->history_count == kHistorySize) {
      // A full history drops its oldest entry: the other 31 move down one and the last slot
      // becomes free.
      std::memmove(&d->history[0], &d->history[1], sizeof(Place) * (kHistorySize - 1));
      --d->history_count;
    }
    d->history[d->history_count++] = d->current;
  }
  // With remember set, place must not point into d->history, because the steps above may already
  // have overwritten it there.
  d->current = place;
  d->has_current = true;
  fetch_content(d, place);
  set_label(d->title_label, d->shown_title);
  XmTextSetString(d->text, d->shown_text);
  // Moves the cursor to the start as well, so that a long topic opens at its top.
  XmTextSetInsertionPosition(d->text, 0);
  XmTextShowPosition(d->text, 0);
  show_links(d);
  // The program can destroy a button it got from xomhelp_quick_child, hence the test.
  if (d->buttons[B_BACK]) XtSetSensitive(d->buttons[B_BACK], d->history_count > 0);
  fill_index(d);
}

// ---------------------------------------------------------------- actions
void show_message(HelpDialog *d, const char *message) {
  // The box is made on first use and then reused with a new message. It is a child of the form and
  // is destroyed with it.
  if (!d->message_box) {
    char name[] = "printMessage";
    d->message_box = XmCreateInformationDialog(d->form, name, nullptr, 0);
    XtUnmanageChild(XmMessageBoxGetChild(d->message_box, XmDIALOG_CANCEL_BUTTON));
    XtUnmanageChild(XmMessageBoxGetChild(d->message_box, XmDIALOG_HELP_BUTTON));
    XmString title = make_string("Print");
    XtVaSetValues(d->message_box, XmNdialogTitle, title, nullptr);
    XmStringFree(title);
  }
  XmString s = make_string(message);
  XtVaSetValues(d->message_box, XmNmessageString, s, nullptr);
  XmStringFree(s);
  XtManageChild(d->message_box);
}

// Follows a link: the program's link procedure decides where it is shown;
// without one the dialog shows it itself, and Back returns.
void follow(HelpDialog *d, int kind, const char *volume, const char *location) {
  if (d->link_proc) {
    // The names are copied to this frame, so they stay good if the procedure destroys the dialog.
    // They end with the call, so the procedure must copy what it wants to keep.
    char link_volume[XOMHELP_NAME_SIZE];
    char link_location[XOMHELP_NAME_SIZE];
    copy_name(link_volume, volume);
    copy_name(link_location, location);
    XomHelpLink link = {kind, link_volume, link_location};
    // The procedure may destroy the dialog: nothing of it is used after.
    d->link_proc(d->form, &link, d->link_data);
    return;
  }
  Place place;
  // A link without a volume stays in the volume now shown.
  copy_name(place.volume, volume && *volume ? volume : d->current.volume);
  copy_name(place.location, location);
  // Kinds other than a manual page are treated as topics.
  place.type = kind == XOMHELP_LINK_MAN_PAGE ? XOMHELP_TYPE_MAN_PAGE : XOMHELP_TYPE_TOPIC;
  show_place(d, place, true);
}

void link_cb(Widget w, XtPointer client, XtPointer) {
  HelpDialog *d = find_dialog(w);
  int i = static_cast<int>(reinterpret_cast<std::intptr_t>(client));
  if (!d || i < 0 || i >= d->num_links) return;
  // Following the link can replace d->links or free the record, so the names passed on come from a
  // local copy.
  XomHelpTopicLink link = d->links[i];
  follow(d, link.kind, link.volume, link.location);
}

void back_cb(Widget w, XtPointer, XtPointer) {
  HelpDialog *d = find_dialog(w);
  if (!d || d->history_count == 0) return;
  // Copied out before show_place runs. The place being left is not stored, so there is no way
  // forward again.
  Place place = d->history[--d->history_count];
  show_place(d, place, false);
}

Dimension width_of(Widget w) {
  Dimension width = 0;
  if (w) XtVaGetValues(w, XmNwidth, &width, nullptr);
  return width;
}

// The parent given at creation need not be a shell. Without one, showing or hiding the index
// leaves window sizes alone.
Widget dialog_shell(HelpDialog *d) { return d->shell && XtIsShell(d->shell) ? d->shell : nullptr; }

// The windows climbed through may belong to the window manager and vanish at any moment; Xlib's
// default handler would end the program on such an error.
int ignore_x_errors(Display *, XErrorEvent *) { return 0; }

// The left edge of a shell's window as it is on the screen and the width its
// window manager's frame adds (of the outermost ancestor below the root; 0
// without one).  Left unchanged when the window is not there yet.
void outer_extent(Widget shell, int *x, int *frame_extra) {
  if (!XtIsRealized(shell)) return;
  Display *display = XtDisplay(shell);
  // The handler is shared by the whole process, so it is put back at the end. The queries here
  // wait for their replies, so their errors arrive while this one is still in place.
  XErrorHandler old = XSetErrorHandler(ignore_x_errors);
  Window top = XtWindow(shell);
  for (;;) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, top, &root, &parent, &children, &count)) break;
    if (children) XFree(children);
    // The climb stops when the parent is the root, so top ends as the window manager's frame, or
    // as the shell's own window if it has none.
    if (parent == 0 || parent == root) break;
    top = parent;
  }
  XWindowAttributes a, own;
  if (XGetWindowAttributes(display, top, &a) && XGetWindowAttributes(display, XtWindow(shell), &own)) {
    *x = a.x;
    *frame_extra = (a.width + 2 * a.border_width) - own.width;
  }
  XSetErrorHandler(old);
}

// The index beside the text.  The window grows by the index's width, so that
// the text keeps the width it had; on a screen too narrow for both, the
// index is narrowed to the room left (but not below a usable width).
// window_width is the window's width before anything changed.
// The width the index needs to show its longest title whole: the title,
// the list's margins and the vertical scroll bar beside it.
int index_wanted_width(HelpDialog *d) {
  XmRenderTable table = nullptr;
  XmStringTable items = nullptr;
  int count = 0;
  Dimension highlight = 0, shadow = 0, margin = 0, spacing = 0, bar = 0;
  XtVaGetValues(d->index_list, XmNrenderTable, &table, XmNitems, &items, XmNitemCount, &count, XmNhighlightThickness,
                &highlight, XmNshadowThickness, &shadow, XmNlistMarginWidth, &margin, nullptr);
  XtVaGetValues(d->index_sw, XmNspacing, &spacing, nullptr);
  Widget scroll_bar = nullptr;
  XtVaGetValues(d->index_sw, XmNverticalScrollBar, &scroll_bar, nullptr);
  if (scroll_bar) XtVaGetValues(scroll_bar, XmNwidth, &bar, nullptr);
  int widest = 0;
  // Without a render table nothing is measured and widest stays 0; show_index then applies its
  // least width.
  for (int i = 0; table && i < count; ++i) {
    const int w = XmStringWidth(table, items[i]);
    if (w > widest) widest = w;
  }
  // A title 200 wide with highlight 2, shadow 2, margin 5, spacing 4 and a bar of 15 needs 200 +
  // 18 + 4 + 15 + 4 = 241. The margins count twice, for the left and right sides.
  return widest + 2 * (highlight + shadow + margin) + spacing + bar + 4;
}

void show_index(HelpDialog *d, int window_width) {
  // kGap equals the offset relayout puts between index and text, so the window grows by just what
  // the index takes.
  const int kGap = 8, kLeast = 120;
  int index_width = index_wanted_width(d);
  if (index_width < kLeast) index_width = kLeast;
  Widget shell = dialog_shell(d);
  // The window as it is on the screen, with a window manager's frame.
  int frame_x = 0, frame_extra = 0;
  if (shell) outer_extent(shell, &frame_x, &frame_extra);
  const int frame_width = window_width + frame_extra;
  const int screen_width = shell ? WidthOfScreen(XtScreen(shell)) : 0;
  if (shell) {
    // On a screen 800 wide, a 500 wide window with 10 of frame leaves 800 - 510 - 8 = 282, so a
    // wanted 350 becomes 282.
    const int room = screen_width - frame_width - kGap;
    if (index_width > room) index_width = room;
    // Applied again after the cut: with little or negative room the least width wins, even if the
    // window then exceeds the screen.
    if (index_width < kLeast) index_width = kLeast;
  }
  // The width is set before the index is managed, and relayout follows once index_shown is true,
  // so the text attaches to an index of the final size.
  XtVaSetValues(d->index_sw, XmNwidth, static_cast<Dimension>(index_width), nullptr);
  d->index_shown = true;
  XtManageChild(d->index_sw);
  relayout(d);
  d->index_added = 0;
  if (shell) {
    d->index_added = index_width + kGap;
    // Set after the layout changes, which could otherwise make the shell take its child's
    // preferred size again.
    XtVaSetValues(shell, XmNwidth, static_cast<Dimension>(window_width + d->index_added), nullptr);
    // A window that now reaches past the screen's right edge moves left.
    if (frame_x + frame_width + d->index_added > screen_width) {
      // Continuing with 282 + 8 = 290 added, a frame at x 200 would end at 200 + 510 + 290 = 1000;
      // x becomes 800 - 510 - 290 = 0.
      int x = screen_width - frame_width - d->index_added;
      if (x < 0) x = 0;
      XtVaSetValues(shell, XmNx, static_cast<Position>(x), nullptr);
    }
  }
}

// Hides the index again; the window gives back what it grew by.
void hide_index(HelpDialog *d, int window_width) {
  Widget shell = dialog_shell(d);
  // Takes off the growth instead of restoring an old width, so a resize by the user is kept: 500
  // grown by 290 to 790, then widened to 850, goes back to 560.
  const int width = window_width - d->index_added;
  d->index_shown = false;
  XtUnmanageChild(d->index_sw);
  relayout(d);
  if (shell && d->index_added > 0 && width > 0) XtVaSetValues(shell, XmNwidth, static_cast<Dimension>(width), nullptr);
  // Cleared so that the same growth cannot be taken off twice.
  d->index_added = 0;
}

// The Index button shows the index and, pressed again, hides it.
void index_cb(Widget w, XtPointer, XtPointer) {
  HelpDialog *d = find_dialog(w);
  if (!d || !d->index_sw) return;
  // The window's width as it is now; then the label and the index's items,
  // so that nothing changes size after the window's new width is set (a shell
  // that follows its child's wishes shrinks to them on every such change).
  Widget shell = dialog_shell(d);
  const int window_width = shell ? width_of(shell) : 0;
  if (d->index_shown) {
    if (d->buttons[B_INDEX]) set_label(d->buttons[B_INDEX], kButtonLabels[B_INDEX]);
    hide_index(d, window_width);
    return;
  }
  if (d->buttons[B_INDEX]) set_label(d->buttons[B_INDEX], kHideIndexLabel);
  // Must come before show_index, which measures the items to choose the index's width.
  fill_index(d);
  show_index(d, window_width);
  // Puts the keyboard focus in the list, so the arrow keys work at once.
  if (XtIsRealized(d->index_list)) XmProcessTraversal(d->index_list, XmTRAVERSE_CURRENT);
}

void index_select_cb(Widget w, XtPointer, XtPointer call) {
  HelpDialog *d = find_dialog(w);
  auto *cbs = static_cast<XmListCallbackStruct *>(call);
  if (!d || !cbs) return;
  // A browse selection follows the mouse; the keyboard moves freely through
  // the list and Return (the default action) shows the topic.
  if (cbs->reason == XmCR_BROWSE_SELECT &&
      (!cbs->event || (cbs->event->type != ButtonPress && cbs->event->type != ButtonRelease))) {
    return;
  }
  int row = cbs->item_position - 1;
  if (row < 0 || row >= d->index_count) return;
  Place place;
  // The rows belong to index_volume, so the volume and the location come from the same filling of
  // the list.
  copy_name(place.volume, d->index_volume);
  copy_name(place.location, d->index_locations[row]);
  place.type = XOMHELP_TYPE_TOPIC;
  show_place(d, place, true);
}

void print_cb(Widget w, XtPointer, XtPointer) {
  HelpDialog *d = find_dialog(w);
  if (!d) return;
  char message[700];
  // Prints the title and text as shown, which may be one of the "not found" messages.
  xomhelp_print_topic(d->shown_title, d->shown_text, message, sizeof message);
  show_message(d, message);
}

void help_cb(Widget w, XtPointer, XtPointer) {
  HelpDialog *d = find_dialog(w);
  // Uses the same path as a link, so a link procedure of the program, if set, decides where this
  // help appears.
  if (d) follow(d, XOMHELP_LINK_TOPIC, "Help4Help", "_hometopic");
}

// Shared by the Close button and the window manager's close. With callbacks registered the dialog
// does not hide itself; that is left to them.
void run_close(HelpDialog *d, int reason, XEvent *event) {
  if (d->num_close == 0) {
    XtUnmanageChild(d->form);
    if (d->shell && XtIsRealized(d->shell)) XtUnmapWidget(d->shell);
    return;
  }
  XmAnyCallbackStruct cbs = {reason, event};
  CloseCallback calls[kMaxCloseCallbacks];
  int count = d->num_close;
  // The callbacks run from a copy, so one that registers another does not change the round in
  // progress.
  std::memcpy(calls, d->close, sizeof calls);
  Widget form = d->form;
  // While busy is above zero, form_destroyed_cb marks the record dead but does not free it. It is
  // a counter, so a close started from inside a callback is covered too.
  ++d->busy;
  // Stops once a callback has caused the form's destruction, since the remaining ones would be
  // handed a widget that is gone.
  for (int i = 0; i < count && !d->dead; ++i) calls[i].proc(form, calls[i].data, &cbs);
  // The outermost call frees a record that died meanwhile; d must not be used after this.
  if (--d->busy == 0 && d->dead) free_dialog(d);
}

void close_cb(Widget w, XtPointer, XtPointer call) {
  HelpDialog *d = find_dialog(w);
  auto *cbs = static_cast<XmAnyCallbackStruct *>(call);
  if (d) run_close(d, XmCR_ACTIVATE, cbs ? cbs->event : nullptr);
}

void wm_close_cb(Widget, XtPointer client, XtPointer call) {
  // The widget here is the shell, which lies above the form, so find_dialog could not reach the
  // record and it comes as client data.
  auto *d = static_cast<HelpDialog *>(client);
  auto *cbs = static_cast<XmAnyCallbackStruct *>(call);
  run_close(d, XmCR_PROTOCOLS, cbs ? cbs->event : nullptr);
}

// Clears the button's entry, so that later code and xomhelp_quick_child see null and not a
// destroyed widget.
void button_destroyed_cb(Widget w, XtPointer, XtPointer) {
  HelpDialog *d = find_dialog(w);
  if (!d) return;
  for (Widget &b : d->buttons) {
    if (b == w) b = nullptr;
  }
}

void form_destroyed_cb(Widget, XtPointer client, XtPointer) {
  auto *d = static_cast<HelpDialog *>(client);
  // A shell that outlives the form would still call wm_close_cb with this record, so the callback
  // is removed. If the shell is being destroyed too, that is not needed.
  if (d->shell && !d->shell->core.being_destroyed && XtIsVendorShell(d->shell)) {
    Atom wm_delete = XmInternAtom(XtDisplay(d->shell), const_cast<char *>("WM_DELETE_WINDOW"), False);
    XmRemoveWMProtocolCallback(d->shell, wm_delete, wm_close_cb, d);
  }
  // Unlinked at once, even if the memory must wait for run_close, so find_dialog no longer returns
  // it.
  unlink_dialog(d);
  d->dead = true;
  if (d->busy == 0) free_dialog(d);
}

// ---------------------------------------------------------------- creation
Widget create_dialog(Widget shell, const char *name, bool full) {
  auto *d = static_cast<HelpDialog *>(std::calloc(1, sizeof(HelpDialog)));
  if (!d) return nullptr;
  d->shown_text = static_cast<char *>(std::calloc(1, kTextSize));
  if (!d->shown_text) {
    std::free(d);
    return nullptr;
  }
  d->full = full;
  d->shell = shell;
  d->columns = 60;
  // The form is left unmanaged for the caller. With XmNautoUnmanage on, Motif would take the
  // dialog down when one of its buttons is pressed.
  d->form = XtVaCreateWidget(name ? name : "helpDialog", xmFormWidgetClass, shell, XmNautoUnmanage, False,
                             nullptr);
  d->title_label = XtVaCreateManagedWidget(
      "topicTitle", xmLabelWidgetClass, d->form, XmNalignment, XmALIGNMENT_BEGINNING, XmNtopAttachment,
      XmATTACH_FORM, XmNtopOffset, 8, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 8, XmNrightAttachment,
      XmATTACH_FORM, XmNrightOffset, 8, nullptr);

  d->button_box = XtVaCreateManagedWidget(
      "btnBox", xmRowColumnWidgetClass, d->form, XmNorientation, XmHORIZONTAL, XmNpacking, XmPACK_COLUMN,
      XmNnumColumns, 1, XmNentryAlignment, XmALIGNMENT_CENTER, XmNspacing, 8, XmNbottomAttachment, XmATTACH_FORM,
      XmNbottomOffset, 6, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 8, nullptr);
  // The order here is the order of the buttons in the row.
  static const Button kFull[] = {B_BACK, B_INDEX, B_PRINT, B_CLOSE};
  static const Button kQuick[] = {B_BACK, B_PRINT, B_MORE, B_CLOSE, B_HELP};
  const Button *which = full ? kFull : kQuick;
  int count = full ? 4 : 5;
  for (int i = 0; i < count; ++i) {
    Button b = which[i];
    Widget button = XtVaCreateWidget(kButtonNames[b], xmPushButtonWidgetClass, d->button_box, nullptr);
    set_label(button, kButtonLabels[b]);
    XtAddCallback(button, XmNdestroyCallback, button_destroyed_cb, nullptr);
    XtCallbackProc proc = nullptr;
    switch (b) {
      case B_BACK: proc = back_cb; break;
      case B_INDEX: proc = index_cb; break;
      case B_PRINT: proc = print_cb; break;
      case B_CLOSE: proc = close_cb; break;
      case B_HELP: proc = help_cb; break;
      // More gets no action here; the program reaches it through xomhelp_quick_child to manage it
      // and add a callback.
      case B_MORE:
      case B_COUNT: break;
    }
    if (proc) XtAddCallback(button, XmNactivateCallback, proc, nullptr);
    if (b != B_MORE) XtManageChild(button);  // More starts hidden
    d->buttons[b] = button;
  }
  // There is no history yet; show_place turns Back on when there is.
  XtSetSensitive(d->buttons[B_BACK], False);

  d->separator = XtVaCreateManagedWidget("separator", xmSeparatorWidgetClass, d->form, XmNbottomAttachment,
                                         XmATTACH_WIDGET, XmNbottomWidget, d->button_box, XmNbottomOffset, 6,
                                         XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                                         nullptr);
  // "See also:" and the link buttons, in as many rows of equal columns as it
  // takes to stay within the text's width (show_links decides).
  d->links_label = XtVaCreateWidget("linksLabel", xmLabelWidgetClass, d->form, XmNleftAttachment,
                                    XmATTACH_FORM, XmNleftOffset, 8, nullptr);
  set_label(d->links_label, "See also:");
  d->link_box = XtVaCreateWidget("linkBox", xmRowColumnWidgetClass, d->form, XmNorientation, XmHORIZONTAL,
                                 XmNpacking, XmPACK_COLUMN, XmNnumColumns, 1, XmNmarginHeight, 2,
                                 XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, d->separator,
                                 XmNbottomOffset, 4, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget,
                                 d->links_label, XmNleftOffset, 4, XmNrightAttachment, XmATTACH_FORM,
                                 XmNrightOffset, 8, nullptr);
  // Set afterwards because the two widgets refer to each other: the box takes its left edge from
  // the label, and the label its top from the box.
  XtVaSetValues(d->links_label, XmNtopAttachment, XmATTACH_OPPOSITE_WIDGET, XmNtopWidget, d->link_box,
                XmNtopOffset, 8, nullptr);

  if (full) {
    char list_name[] = "indexList";
    Arg args[5];
    int n = 0;
    XtSetArg(args[n], XmNvisibleItemCount, 20); ++n;
    XtSetArg(args[n], XmNselectionPolicy, XmBROWSE_SELECT); ++n;
    XtSetArg(args[n], XmNscrollBarDisplayPolicy, XmAS_NEEDED); ++n;
    // The index is as wide as it is given (titles too long for it scroll):
    // the dialog decides its width, so that the text keeps its own.
    XtSetArg(args[n], XmNlistSizePolicy, XmCONSTANT); ++n;
    d->index_list = XmCreateScrolledList(d->form, list_name, args, static_cast<Cardinal>(n));
    // The scrolled window made around the list is what gets attached, sized and hidden.
    d->index_sw = XtParent(d->index_list);
    XtVaSetValues(d->index_sw, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, d->title_label, XmNtopOffset, 6,
                  XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 8, XmNbottomAttachment, XmATTACH_WIDGET,
                  XmNbottomWidget, d->separator, XmNbottomOffset, 6, nullptr);
    // Both callbacks share one handler, which tells them apart by reason: a click shows a topic,
    // while moving by keyboard needs Return.
    XtAddCallback(d->index_list, XmNbrowseSelectionCallback, index_select_cb, nullptr);
    XtAddCallback(d->index_list, XmNdefaultActionCallback, index_select_cb, nullptr);
    XtManageChild(d->index_list);
    XtUnmanageChild(d->index_sw);  // the index starts hidden
  }

  char text_name[] = "topicText";
  Arg args[8];
  int n = 0;
  XtSetArg(args[n], XmNeditMode, XmMULTI_LINE_EDIT); ++n;
  XtSetArg(args[n], XmNeditable, False); ++n;
  XtSetArg(args[n], XmNcursorPositionVisible, False); ++n;
  XtSetArg(args[n], XmNwordWrap, True); ++n;
  // Motif wraps words only if horizontal scrolling is off.
  XtSetArg(args[n], XmNscrollHorizontal, False); ++n;
  XtSetArg(args[n], XmNrows, full ? 24 : 14); ++n;
  XtSetArg(args[n], XmNcolumns, 60); ++n;
  d->text = XmCreateScrolledText(d->form, text_name, args, static_cast<Cardinal>(n));
  d->text_sw = XtParent(d->text);
  XtVaSetValues(d->text_sw, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, d->title_label, XmNtopOffset, 6,
                XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 8, XmNrightAttachment, XmATTACH_FORM,
                XmNrightOffset, 8, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, d->separator,
                XmNbottomOffset, 6, nullptr);
  XtManageChild(d->text);

  // The record is passed directly, since this callback is the one that ends its life.
  XtAddCallback(d->form, XmNdestroyCallback, form_destroyed_cb, d);
  if (XtIsVendorShell(shell)) {
    // Keeps Motif from acting on the window manager's close by itself; wm_close_cb then decides.
    XtVaSetValues(shell, XmNdeleteResponse, XmDO_NOTHING, nullptr);
    Atom wm_delete = XmInternAtom(XtDisplay(shell), const_cast<char *>("WM_DELETE_WINDOW"), False);
    XmAddWMProtocolCallback(shell, wm_delete, wm_close_cb, d);
  }
  // From here on find_dialog can find the record, so the widgets' callbacks take effect.
  d->next = g_dialogs;
  g_dialogs = d;
  return d->form;
}

}  // namespace

Widget xomhelp_create_help_dialog(Widget shell, const char *name) { return create_dialog(shell, name, true); }

Widget xomhelp_create_quick_dialog(Widget shell, const char *name) { return create_dialog(shell, name, false); }

void xomhelp_set_topic(Widget dialog, const char *volume, const char *location, int type, int columns,
                       const char *title) {
  HelpDialog *d = find_dialog(dialog);
  if (!d) return;
  // Widths below 20, zero and negative ones included, count as not given and become 60; widths
  // above 200 are cut, so 300 gives 200.
  if (columns < 20) columns = 60;
  if (columns > 200) columns = 200;
  XtVaSetValues(d->text, XmNcolumns, columns, nullptr);
  // Must precede show_place, which formats manual pages to this width.
  d->columns = columns;
  // A null title leaves the window's title as it is.
  if (title && XtIsWMShell(d->shell)) XtVaSetValues(d->shell, XmNtitle, title, XmNiconName, title, nullptr);
  Place place;
  copy_name(place.volume, volume && *volume ? volume : XOMHELP_DEFAULT_VOLUME);
  copy_name(place.location, location);
  place.type = type;
  d->history_count = 0;  // a topic set by the program starts the dialog's history anew
  d->has_current = false;
  show_place(d, place, false);
}

// The result is null for a button the dialog lacks, such as More or Help in a full dialog, or one
// that has been destroyed.
Widget xomhelp_quick_child(Widget dialog, XomHelpQuickChild which) {
  HelpDialog *d = find_dialog(dialog);
  if (!d) return nullptr;
  switch (which) {
    case XOMHELP_QUICK_BACK: return d->buttons[B_BACK];
    case XOMHELP_QUICK_PRINT: return d->buttons[B_PRINT];
    case XOMHELP_QUICK_MORE: return d->buttons[B_MORE];
    case XOMHELP_QUICK_CLOSE: return d->buttons[B_CLOSE];
    case XOMHELP_QUICK_HELP: return d->buttons[B_HELP];
  }
  return nullptr;
}

void xomhelp_set_link_proc(Widget dialog, XomHelpLinkProc proc, XtPointer client_data) {
  HelpDialog *d = find_dialog(dialog);
  if (!d) return;
  // There is one procedure per dialog: a new one replaces the old, and null makes the dialog show
  // links itself again.
  d->link_proc = proc;
  d->link_data = client_data;
}

void xomhelp_add_close_callback(Widget dialog, XtCallbackProc proc, XtPointer client_data) {
  HelpDialog *d = find_dialog(dialog);
  // At most 8 callbacks are kept and further ones are ignored. They run in the order added, and
  // the first one ends the default hiding in run_close.
  if (!d || !proc || d->num_close >= kMaxCloseCallbacks) return;
  d->close[d->num_close++] = {proc, client_data};
}
