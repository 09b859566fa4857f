// The topic store of the help services: reads help volumes (the folder
// "<dir>/<volume>" of ".hlp" files, or the one file "<dir>/<volume>.hlp"; the
// format is described in help/README.md), keeps what it read, and formats and
// prints topics.  No X headers here, so that tests of the store need no X.
#ifndef XOMHELP_STORE_H
#define XOMHELP_STORE_H

#include <cstdio>

// The volume a dialog shows when it is given none.
#define XOMHELP_DEFAULT_VOLUME "Help4Ombrelay"
// Where an installed tool finds its help volumes.
#ifndef XOMHELP_INSTALLED_DIR
#define XOMHELP_INSTALLED_DIR "/opt/norvane/sna/share/xombrelay/help"
#endif

// Limits of what a volume file may hold.  A line longer than XOMHELP_MAX_LINE
// bytes, a name or title longer than its field, a text longer than
// XOMHELP_MAX_TEXT bytes or more than XOMHELP_MAX_LINKS links make the topic
// malformed; it is skipped.
enum : int {
  XOMHELP_MAX_LINE = 1024,
  XOMHELP_NAME_SIZE = 64,    // volume names and locations, with the terminator
  XOMHELP_TITLE_SIZE = 128,  // titles and link labels, with the terminator
  XOMHELP_MAX_TEXT = 32768,  // the text of one topic, without the terminator
  XOMHELP_MAX_LINKS = 16,    // links of one topic
  XOMHELP_MAX_TOPICS = 4096  // topics of one volume; later ones are skipped
};

struct XomHelpTopicLink {
  int kind;                          // XOMHELP_LINK_TOPIC (1) or XOMHELP_LINK_MAN_PAGE (4)
  char volume[XOMHELP_NAME_SIZE];    // "" for the topic's own volume
  char location[XOMHELP_NAME_SIZE];  // a location, or a manual page's name as "lp(1)"
  char label[XOMHELP_TITLE_SIZE];
};

struct XomHelpTopic {
  char location[XOMHELP_NAME_SIZE];
  char title[XOMHELP_TITLE_SIZE];
  char *text;  // paragraphs separated by an empty line; never null in a stored topic
  int text_length;
  int num_links;
  XomHelpTopicLink *links;  // num_links entries, or null
  int line;                 // the line of its "topic" line
};

struct XomHelpVolume {
  char name[XOMHELP_NAME_SIZE];
  bool found;  // false when the file could not be opened (no topics then)
  int num_topics;
  XomHelpTopic *topics;  // in file order
  int num_skipped;       // malformed topics that were left out
};

// Where the store's diagnostics go, one line each ("file:line: what").  The
// default writes them to standard error; tests take them.  proc null restores
// the default.
typedef void (*XomHelpDiagnosticProc)(const char *line, void *data);
void xomhelp_set_diagnostic_proc(XomHelpDiagnosticProc proc, void *data);

// Parses one volume from an open file; file_name only names it in
// diagnostics.  Returns null only when memory runs out.
XomHelpVolume *xomhelp_parse_volume(const char *volume_name, const char *file_name, std::FILE *in);
void xomhelp_free_volume(XomHelpVolume *volume);

// The topic of a volume at a location, or null.
const XomHelpTopic *xomhelp_volume_topic(const XomHelpVolume *volume, const char *location);

// The volume of that name from the help directory, read on first use and
// kept.  A volume is the folder "<dir>/<volume>", whose files "*.hlp" (not
// hidden ones) are read in name order into the one volume; without such a
// folder it is the file "<dir>/<volume>.hlp".  A location that an earlier
// file of the volume holds is skipped with a diagnostic.  A volume with
// neither is kept as not found (a diagnostic says so once).  Null for a name that cannot be a volume (empty, too long,
// or with characters other than letters, digits, '_', '-' and '.', or
// starting with '.').
const XomHelpVolume *xomhelp_volume(const char *volume_name);
// Drops everything kept, so that the next use reads the files again (tests,
// and a help directory that changed).  Pointers from earlier calls die.
void xomhelp_forget_volumes();

// True when text is a usable location or manual page name.
bool xomhelp_valid_location(const char *text);

// The topic as printed: the title, a line of '=' under it, an empty line and
// the text with each paragraph wrapped at width columns.  Returns the length,
// cut to out_size - 1.
int xomhelp_format_for_print(const char *title, const char *text, int width, char *out, int out_size);

// Printing with "lp" from PATH, the text on its standard input.
enum XomHelpPrintResult { XOMHELP_PRINT_SENT, XOMHELP_PRINT_NO_PRINTER, XOMHELP_PRINT_FAILED };
// Sends title and text to lp; message (cut to message_size) says what
// happened, in the help service's own words.
XomHelpPrintResult xomhelp_print_topic(const char *title, const char *text, char *message, int message_size);
// The lp found on PATH, or false.
bool xomhelp_find_lp(char *path, int path_size);

// A manual page as text, formatted by "man" from PATH for the given width:
// the length, or -1 when the name is not one ("name" or "name(section)" of
// letters, digits and _-.+, not starting with '-' or '.'), there is no man,
// or man finds no page.  Cut to out_size - 1.
int xomhelp_manual_page(const char *page, int columns, char *out, int out_size);

#endif
