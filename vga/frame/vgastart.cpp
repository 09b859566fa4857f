// Start-up configuration: resources, options, the per-user file, graphics and
// the adapter card table.
#include <Mrm/MrmAppl.h>
#include <Xm/Xm.h>
#include <clocale>
#include <cstdio>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <pwd.h>
#include <unistd.h>

#include "platform/base/nba.h"
#include "v0/v0.h"
#include "vga/frame/vgadlg.h"
#include "vga/frame/vgafrmx.h"

// Brings up the graphical side of the program and reads its configuration. vga_initialise_frontend
// loads the messages, opens the display, merges the resource sources into one database and takes
// the options from it; vga_init_graphics needs that display and database and derives colours,
// fonts, icons and row metrics. The results stay in the globals below, which
// vga_terminate_frontend releases. Icons come one by one from a file that stays open until all are
// fetched. A missing catalog, display, layout file or icon sets the start-up exit code, while a
// missing font only gives a warning.
XtAppContext gvga_app_context = nullptr;
Widget gvga_top_level = nullptr;
Display *gvga_display = nullptr;
int gvga_screen = 0;
Window gvga_root_window = 0;
Atom gvga_wm_delete_window = 0;
Widget gvga_current_button = nullptr;
XrmDatabase gvga_resource_database = nullptr;
XrmDatabase gvga_local_database = nullptr;
// Just large enough for the limit in local_db_name: 291 characters of home directory, 8 for
// "/.xombrc" and the terminator make 300.
char gvga_local_db_file[300];
MrmHierarchy gvga_uil_hierarchy = nullptr;

// The position is the icon's index, shared with gvga_pixmaps, gvga_inverted_pixmaps, icon_fetched
// and the VGA_ICON_ constants, so entries must not be reordered. Each name is the stem of a
// literal in the icon file.
const char *const gvga_pixmap_names[VGA_NUM_PIXMAPS] = {
    "plus",      "minus",      "port",      "portsdlc",  "porttr",    "portx25",     "ls",        "lshost",
    "lsdown",    "lspeer",     "pu",        "lu03",      "dlu",       "lu62",        "blank",     "user",
    "pool",      "cpic",       "mode",      "node",      "portether", "portfddi",    "rjew",      "ludisp",
    "lurje",     "luprint",    "lsimpl",    "remsysd",   "remsys",    "remplud",     "remplu",    "remsysf",
    "disp3270",  "print3270",  "disp5250",  "print5250", "usergroup", "tnclient",    "convsec",   "sesssec",
    "dlurport",  "remplua",    "start",     "startins",  "stop",      "stopins",     "zoom",      "zoomins",
    "add",       "addins",     "del",       "delins",    "copy",      "copyins",     "terminal",  "key",
    "status",    "statusins",  "poollu03",  "lu3270",    "lu5250",    "v5",          "backnode",  "portfr",
    "portescon", "portblkmux", "tnassoc",   "rtpconn",   "lsrt",      "lsr",         "adddflt",   "deldflt",
    "addrmap",   "portmap",    "gateway",   "plennets",  "appcip",    "acclist",     "tpdef",     "tpload",
    "portmpc",   "tnredirect", "portip",    "portmpcplus", "ludispsec"};
Pixmap gvga_pixmaps[VGA_NUM_PIXMAPS];
Pixmap gvga_inverted_pixmaps[VGA_NUM_PIXMAPS];

Pixel gvga_background = 0;
Pixel gvga_foreground = 0;
Pixel gvga_top_shadow = 0;
Pixel gvga_bottom_shadow = 0;
GC gvga_normal_gc = nullptr;
GC gvga_inverted_gc = nullptr;
GC gvga_outline_gc = nullptr;
XFontSet gvga_viewer_fontset = nullptr;

int gvga_viewer_icon_width = 0;
int gvga_viewer_icon_height = 0;
int gvga_viewer_expand_icon_width = 0;
int gvga_viewer_expand_icon_height = 0;
int gvga_viewer_char_width = 0;
int gvga_viewer_char_ascent = 0;
int gvga_viewer_char_descent = 0;
int gvga_viewer_indent_width = 0;
int gvga_viewer_item_height = 0;
int gvga_viewer_expand_icon_y = 0;
int gvga_viewer_icon_y = 0;
int gvga_viewer_text_y = 0;

NB_USHORT gvga_supported[5] = {1, 0, 1, 0, 0};
NB_USHORT gvga_platform = 14;
NB_USHORT gvga_corvel = 0;
NB_USHORT gvga_sarnet = 1;
NB_USHORT gvga_display_names = 0;
NB_USHORT gvga_read_only = 0;
unsigned char gvga_null_name[8];
NB_ULONG gvga_querybuf_size = 4096;
// Part of both the icon file's name and each literal's name, so it must match the file that was
// really opened.
char gvga_icon_suffix[32] = "";
char gvga_web_browser[200] = "netscape";
int gvga_web_temp_pid = 0;

NB_USHORT gvga_impl_sdlc = 0, gvga_impl_qllc = 0, gvga_impl_tr = 0, gvga_impl_fddi = 0, gvga_impl_ether = 0,
          gvga_impl_fr = 0, gvga_impl_chnl = 0, gvga_impl_ip = 0, gvga_impl_mpc = 0, gvga_impl_mpc_plus = 0;

VGA_LEAD_DIALOG gvga_lead_dialogs[VGA_NUM_LEAD_DIALOGS] = {
    {1, ".displayLead3270"},        {1, ".displayLead3270Printer"}, {1, ".displayLead3270RJE"},
    {1, ".displayLead3270Display"}, {1, ".displayLeadPool"},        {1, ".displayLeadUser"}};

// Adapter cards.  Only the rows of this program's platform (14) are ever
// selected; the rows of platform 12 are those of another platform.
const V0_CARD_TYPE v0_card_types[] = {
    {VGA_DLC_TR, 1, 12, 5, 65, 0},       {VGA_DLC_SDLC, 1, 12, 1, 68, 128},
    {VGA_DLC_ETHER, 1, 14, 6, 59, 0},    {VGA_DLC_IP, 1, 14, 20, 62, 1},
    {VGA_DLC_TR, 1, 14, 5, 66, 0},       {VGA_DLC_MPC, 1, 14, 18, 35, 254},
    {VGA_DLC_SDLC, 1, 14, 1, 67, 256},   {VGA_DLC_QLLC, 1, 14, 15, 49, 1},
    {0, 0, 0, 0, 0, 0}};

// ---------------------------------------------------------------- resources

namespace {
// The limit on the suffix keeps the full name within its buffer. The value found still belongs to
// the database, so callers copy it.
bool lookup(const char *suffix, const char **value) {
  if (std::strlen(suffix) >= 31 || gvga_resource_database == nullptr) return false;
  char name[64];
  nb_sprintf(name, sizeof name, "%s%s", VGA_APP_CLASS, suffix);
  char *type = nullptr;
  XrmValue v;
  if (!XrmGetResource(gvga_resource_database, name, name, &type, &v) || v.addr == nullptr) return false;
  *value = static_cast<const char *>(v.addr);
  return true;
}
}  // namespace

NB_USHORT vga_get_resource_string(const char *suffix, const char *dflt, char *buffer, std::size_t size) {
  if (size == 0) return 0;
  const char *value = nullptr;
  // A value that does not fit is replaced by the default, not cut: a buffer of 31 takes up to 30
  // characters. The result is 1 only when the resource itself was used.
  if (lookup(suffix, &value) && std::strlen(value) < size) {
    std::memcpy(buffer, value, std::strlen(value) + 1);
    return 1;
  }
  nb_sprintf(buffer, size, "%s", dflt ? dflt : "");
  return 0;
}

NB_USHORT vga_get_resource_bool(const char *suffix, NB_USHORT dflt) {
  char value[31] = {};
  vga_get_resource_string(suffix, "", value, sizeof value);
  if (value[0] == '\0') return dflt;
  // One y anywhere means on: "Yes" and "y" give 1, but "True" and "1" give 0. A missing value, or
  // one longer than 30 characters, has already given the default.
  return (std::strchr(value, 'Y') || std::strchr(value, 'y')) ? 1 : 0;
}

NB_ULONG vga_get_resource_ulong(const char *suffix, NB_ULONG dflt, NB_ULONG minimum, NB_ULONG maximum) {
  char value[31] = {};
  vga_get_resource_string(suffix, "", value, sizeof value);
  if (value[0] == '\0') return dflt;
  char *end = nullptr;
  errno = 0;
  // Base 0 lets the prefix choose: 4096 and 0x1000 are equal, and 010 is 8. Trailing characters as
  // in 4096k, or a value above 32 bits, give the default.
  unsigned long long n = std::strtoull(value, &end, 0);
  if (end == value || *end != '\0' || errno != 0 || n > 0xFFFFFFFFull) return dflt;
  NB_ULONG v = static_cast<NB_ULONG>(n);
  // Equal limits switch the range check off. A value outside the range is not clamped: a query
  // buffer size of 1000, below 2048, becomes the default of 4096.
  if (minimum != maximum && (v < minimum || v > maximum)) return dflt;
  return v;
}

void vga_get_options() {
  gvga_querybuf_size = vga_get_resource_ulong(".queryBufferSize", 4096, 2048, 65535);
  gvga_platform = 14;
  gvga_supported[VGA_SUPPORT_CPIC] = vga_get_resource_bool(".supportCPIC", 1);
  // The resource is consulted only when both flags are 0; otherwise the feature is off whatever
  // the resource says.
  gvga_supported[VGA_SUPPORT_RJE] =
      (gvga_corvel == 0 && gvga_sarnet == 0) ? vga_get_resource_bool(".supportRJE", 1) : 0;
  gvga_supported[VGA_SUPPORT_DOMAIN] = vsm_is_client_server() ? 1 : 0;
  gvga_supported[VGA_SUPPORT_DIRECTORY] = vga_get_resource_bool(".supportDirectory", 0);
  gvga_supported[VGA_SUPPORT_APPLY] = vga_get_resource_bool(".supportApply", 0);
  for (VGA_LEAD_DIALOG &lead : gvga_lead_dialogs) lead.flag = vga_get_resource_bool(lead.resource, 1);
  struct {
    NB_UCHAR protocol;
    NB_USHORT *impl;
  } impls[] = {{VGA_DLC_SDLC, &gvga_impl_sdlc}, {VGA_DLC_QLLC, &gvga_impl_qllc}, {VGA_DLC_TR, &gvga_impl_tr},
               {VGA_DLC_FDDI, &gvga_impl_fddi}, {VGA_DLC_ETHER, &gvga_impl_ether}, {VGA_DLC_FR, &gvga_impl_fr},
               {VGA_DLC_CHNL, &gvga_impl_chnl}, {VGA_DLC_IP, &gvga_impl_ip}, {VGA_DLC_MPC, &gvga_impl_mpc},
               {VGA_DLC_MPC_PLUS, &gvga_impl_mpc_plus}};
  // Looks up each protocol among the card rows of the current platform; if several matched, the
  // last would win. FDDI, FR, CHNL and MPC_PLUS have no row for platform 14, so their values stay
  // 0.
  for (auto &i : impls) {
    *i.impl = 0;
    for (const V0_CARD_TYPE *row = v0_card_types; row->platform != 0; ++row) {
      if (row->platform == gvga_platform && row->protocol == i.protocol) *i.impl = row->impl_type;
    }
  }
}

// ---------------------------------------------------------------- usage

void vga_print_usage(int mode, char **argv) {
  // Opens a catalog of its own, because on the -h path gvga_catalog has not been opened yet.
  // Failures set the start-up exit code; otherwise the code is left for the caller to choose.
  nl_catd catalog;
  if (v0_initialise_message_catalog(&catalog) != 0) {
    nba_pd_print_problem(VGA_PD_CATALOG, 0, "s", v0_message_catalog_path());
    std::fprintf(stderr, "xombrelay: the message catalog %s cannot be opened\n", v0_message_catalog_path());
    VGA_SET_EXIT(VGA_EXIT_STARTUP, 0);
    return;
  }
  char *text = nullptr;
  const char *first = mode == 1 ? argv[1] : nullptr;
  // Mode 1 means arguments were left over. The first one is named in a message of its own, unless
  // it is a way of asking for help, which gets the usage alone.
  if (mode == 1 && first && std::strcmp(first, "-?") != 0 && std::strcmp(first, "-help") != 0 &&
      std::strcmp(first, "-HELP") != 0) {
    if (v0_get_message(VGA_MESSAGE_SET, VMSG(601), &text, catalog) == nullptr) {
      nba_pd_print_problem(VGA_PD_CATALOG, 1, "s", v0_message_catalog_path());
      VGA_SET_EXIT(VGA_EXIT_STARTUP, 0);
    } else {
      char line[1024];
      vga_print_msg(line, sizeof line, text, "s", first);
      std::fputs(line, stdout);
    }
  }
  if (v0_get_message(VGA_MESSAGE_SET, VMSG(611), &text, catalog) == nullptr) {
    nba_pd_print_problem(VGA_PD_CATALOG, 2, "s", v0_message_catalog_path());
    VGA_SET_EXIT(VGA_EXIT_STARTUP, 0);
  } else {
    std::fputs(text, stdout);  // the usage is text, never a format
  }
  std::fflush(stdout);
  v0_close_message_catalog(&catalog);
}

// Cuts LANG to its first five characters, so en_US.UTF-8 becomes en_US if the C library knows that
// locale; Ja_JP is also respelled ja_JP. It has to run before the toolkit sets the locale from the
// environment. LC_CTYPE is changed only if it was set.
void vga_normalise_lang() {
  const char *lang = std::getenv("LANG");
  if (lang == nullptr) return;
  char shortened[6] = {};
  std::strncpy(shortened, lang, 5);
  if (std::strcmp(shortened, "Ja_JP") == 0) std::memcpy(shortened, "ja_JP", 5);
  if (std::strcmp(shortened, lang) == 0) return;
  // Only a value that names a locale of the C library is used: cutting
  // "C.UTF-8" to "C.UTF" would drop the code set.
  locale_t probe = newlocale(LC_ALL_MASK, shortened, static_cast<locale_t>(0));
  if (probe == static_cast<locale_t>(0)) return;
  freelocale(probe);
  ::setenv("LANG", shortened, 1);
  if (std::getenv("LC_CTYPE") != nullptr) ::setenv("LC_CTYPE", shortened, 1);
}

// ---------------------------------------------------------------- front end

namespace {
// Turns "-size small" on the command line into a "*size" resource, which vga_init_graphics reads
// later.
XrmOptionDescRec gvga_options[] = {{const_cast<char *>("-size"), const_cast<char *>("*size"), XrmoptionSepArg, nullptr}};
// Xt uses this null-terminated list only when it finds no application defaults file.
String gvga_fallbacks[] = {const_cast<char *>("*fontList: Fixed"),
                           const_cast<char *>("*mnemonicCharSet: ISO8859-1"), nullptr};

// The per-user file's name: HOME (at most 291 characters) or, without a
// usable HOME, the home directory of the password database; never a file at
// the root of the file system.
bool local_db_name(char *out, std::size_t size) {
  const char *home = std::getenv("HOME");
  if (home == nullptr || *home == '\0' || std::strlen(home) > 291 || std::strcmp(home, "/") == 0) {
    // The entry lies in static storage of the C library, so its directory is copied into the
    // result before any other password lookup.
    struct passwd *pw = ::getpwuid(::getuid());
    home = (pw && pw->pw_dir && std::strlen(pw->pw_dir) <= 291 && std::strcmp(pw->pw_dir, "/") != 0)
               ? pw->pw_dir
               : nullptr;
  }
  if (home == nullptr) {
    out[0] = '\0';
    return false;
  }
  nb_sprintf(out, size, "%s/.xombrc", home);
  return true;
}

// Returns 0 so that callers can return its result directly. A null line means the caller has
// already written its own message to standard error.
NB_USHORT startup_failure(NB_ULONG code, NB_ULONG subcode, const char *what, const char *line) {
  nba_pd_print_problem(code, subcode, "s", what);
  if (line) std::fprintf(stderr, "xombrelay: %s\n", line);
  VGA_SET_EXIT(VGA_EXIT_STARTUP, 0);
  return 0;
}
}  // namespace

// The order matters. Messages come first because later failures print them, and the command line
// is read in two passes, by Xt and then by the option table, each removing what it knows. Only
// then can left-over arguments be told, and only after all merging are options read.
NB_USHORT vga_initialise_frontend(int *argc, char **argv) {
  // 1. The messages.
  if (v0_initialise_message_catalog(&gvga_catalog) != 0) {
    char line[400];
    nb_sprintf(line, sizeof line, "the message catalog %s cannot be opened", v0_message_catalog_path());
    return startup_failure(VGA_PD_CATALOG, 3, v0_message_catalog_path(), line);
  }
  gvga_setid = VGA_MESSAGE_SET;
  // vga_load_messages has already set the exit code, so only the line on standard error is added
  // here.
  if (!vga_load_messages()) {
    char line[400];
    nb_sprintf(line, sizeof line, "the message catalog %s lacks a message", v0_message_catalog_path());
    std::fprintf(stderr, "xombrelay: %s\n", line);
    return 0;
  }

  // 2. The toolkit.
  MrmInitialize();
  // Installs Xt's default language procedure, which sets the locale when the display is opened.
  // The font sets and MB_CUR_MAX used later depend on that locale, so this must come before
  // XtOpenDisplay.
  XtSetLanguageProc(nullptr, nullptr, nullptr);
  XtToolkitInitialize();
  gvga_app_context = XtCreateApplicationContext();
  XtAppSetFallbackResources(gvga_app_context, gvga_fallbacks);
  // Takes the options Xt knows out of argc and argv, among them the -xrm pair added by
  // vga_add_params_to_command_line, which would otherwise count as left over in step 6.
  gvga_display = XtOpenDisplay(gvga_app_context, nullptr, nullptr, VGA_APP_CLASS, nullptr, 0, argc, argv);
  if (gvga_display == nullptr) {
    // The failure line points to the problem log: the record names the display.
    nba_pd_print_problem(VGA_PD_DISPLAY, 0, "s", XDisplayName(nullptr));
    std::fputs(vga_msg(VMSG(604)), stderr);
    VGA_SET_EXIT(VGA_EXIT_STARTUP, 0);
    return 0;
  }
  Arg args[2];
  // Keeps Motif from destroying the shell when the window manager asks it to close.
  XtSetArg(args[0], XmNdeleteResponse, XmDO_NOTHING);
  gvga_top_level = XtAppCreateShell(nullptr, VGA_APP_CLASS, applicationShellWidgetClass, gvga_display, args, 1);
  gvga_screen = DefaultScreen(gvga_display);
  gvga_root_window = RootWindow(gvga_display, gvga_screen);
  gvga_wm_delete_window = XInternAtom(gvga_display, "WM_DELETE_WINDOW", False);
  gvga_current_button = nullptr;

  // 3. Resources and the option table.
  XrmInitialize();
  gvga_resource_database = XtDatabase(gvga_display);
  XrmParseCommand(&gvga_resource_database, gvga_options, 1, VGA_APP_CLASS, argc, argv);

  // 4. Small screens.
  if (HeightOfScreen(ScreenOfDisplay(gvga_display, gvga_screen)) < 481) {
    XrmDatabase small = nullptr;
    XrmPutStringResource(&small, VGA_APP_CLASS "*marginHeight", "0");
    // A button without a margin draws its shadow over its mnemonic's
    // underline when it is armed, and the underline is gone once it is
    // disarmed: buttons keep one pixel.
    for (const char *button : {"*XmPushButton", "*XmPushButtonGadget", "*XmCascadeButton", "*XmCascadeButtonGadget",
                               "*XmToggleButton", "*XmToggleButtonGadget"}) {
      char name[64];
      nb_sprintf(name, sizeof name, "%s%s.marginHeight", VGA_APP_CLASS, button);
      // Naming the button class makes this entry more specific than the general marginHeight of 0,
      // so it wins for buttons.
      XrmPutStringResource(&small, name, "1");
    }
    XrmPutStringResource(&small, VGA_APP_CLASS "*fontList", vga_msg(VMSG(614)));
    // False lets entries already in the database stand, so these values only fill gaps. The merge
    // also consumes the small database.
    XrmCombineDatabase(small, &gvga_resource_database, False);
  }

  // 5. The per-user file: one copy is merged (the merge consumes it), the
  // other is kept to be written back by the next-step dialogs.
  if (local_db_name(gvga_local_db_file, sizeof gvga_local_db_file)) {
    XrmDatabase merged = XrmGetFileDatabase(gvga_local_db_file);
    if (merged != nullptr) {
      gvga_local_database = XrmGetFileDatabase(gvga_local_db_file);
      // True lets the per-user entries replace any with the same specifier merged earlier,
      // including those from the command line.
      XrmCombineDatabase(merged, &gvga_resource_database, True);
    }
  }

  // 6. Left-over arguments.
  if (*argc >= 2) {
    vga_print_usage(1, argv);
    // A start-up failure set while printing the usage is kept. With the usage code, vga_error_exit
    // adds no further message.
    if (gvga_exit_code == 0) VGA_SET_EXIT(VGA_EXIT_USAGE, 0);
    return 0;
  }

  // 7. Options.
  vga_get_options();
  vga_get_resource_string("*webBrowser", "netscape", gvga_web_browser, sizeof gvga_web_browser);

  // 8. The UID search path.
  v0_set_uidpath(VGA_INSTALL_DIR, VGA_APP_CLASS, VGA_APP_CLASS, gvga_display);

  // 9. The dialog layout file, the common callbacks and the registry.
  String files[] = {const_cast<char *>("xombdlg.uid")};
  if (MrmOpenHierarchyPerDisplay(gvga_display, 1, files, nullptr, &gvga_uil_hierarchy) != MrmSUCCESS) {
    char line[400];
    const char *path = std::getenv("UIDPATH");
    nb_sprintf(line, sizeof line, "the dialog layout file xombdlg.uid cannot be opened (UIDPATH %s)",
               path ? path : "not set");
    gvga_uil_hierarchy = nullptr;
    return startup_failure(VGA_PD_LAYOUT_FILE, 0, "All", line);
  }
  vga_register_common_callbacks();
  vga_check_registry();
  return 1;
}

// ---------------------------------------------------------------- graphics

void vga_no_warning(String) {}

// The icon file stays open until every icon has been fetched from it.
namespace {
// Null before vga_init_graphics opens the file, after the last icon and after a failed fetch.
// vga_icons_pending reports on this pointer, and the main loop uses that to decide whether to
// fetch the rest.
MrmHierarchy icon_file = nullptr;
bool icon_fetched[2][VGA_NUM_PIXMAPS];  // [0] gvga_pixmaps, [1] gvga_inverted_pixmaps
}  // namespace

NB_USHORT vga_fetch_icon(int index, NB_USHORT inverted) {
  if (index < 0 || index >= VGA_NUM_PIXMAPS) return 0;
  const int set = inverted ? 1 : 0;
  // An icon already fetched needs no file, so this test comes first; with the file closed, only
  // icons still missing return 0.
  if (icon_fetched[set][index]) return 1;
  if (icon_file == nullptr) return 0;
  // A one-plane display whose black pixel is the foreground: each icon and
  // its selected form change places.
  const bool swapped =
      DefaultDepth(gvga_display, gvga_screen) == 1 && BlackPixel(gvga_display, gvga_screen) == gvga_foreground;
  // On an ordinary display set 1 takes the selected form, so the first icon there is "plus", the
  // suffix and "_iconi". On a swapped display the same slot takes "_icon", and set 0 takes
  // "_iconi".
  const bool selected_form = (set == 1) != swapped;
  Pixmap *pixmap = set ? &gvga_inverted_pixmaps[index] : &gvga_pixmaps[index];
  char literal[80];
  nb_sprintf(literal, sizeof literal, "%s%s%s", gvga_pixmap_names[index], gvga_icon_suffix,
             selected_form ? "_iconi" : "_icon");
  XtErrorHandler old = XtAppSetWarningHandler(gvga_app_context, vga_no_warning);
  const bool fetched = MrmFetchIconLiteral(icon_file, literal, ScreenOfDisplay(gvga_display, gvga_screen),
                                           gvga_display, gvga_foreground, gvga_background, pixmap) == MrmSUCCESS;
  XtAppSetWarningHandler(gvga_app_context, old);
  if (!fetched) {
    // One unreadable icon ends all fetching: the file is closed, so nothing is pending any more,
    // and the start-up exit code set below makes the main loop stop.
    MrmCloseHierarchy(icon_file);
    icon_file = nullptr;
    std::fprintf(stderr, "xombrelay: the icon %s cannot be read\n", literal);
    startup_failure(VGA_PD_LAYOUT_FETCH, selected_form ? 7 : 6, "icons", nullptr);
    return 0;
  }
  icon_fetched[set][index] = true;
  if (index == VGA_ICON_PLUS || index == VGA_ICON_MINUS) {
    // Repaints the pixmap with the shadow colours of the screen. It draws with gvga_normal_gc,
    // which must therefore exist before the first fetch.
    vga_swap_shadows(*pixmap, gvga_normal_gc, gvga_top_shadow, gvga_bottom_shadow);
  }
  return 1;
}

// Fetches both forms of each icon, passing quickly over those already there, and then closes the
// file. Returns 1 at once when no file is open.
NB_USHORT vga_fetch_all_icons() {
  if (icon_file == nullptr) return 1;
  for (int i = 0; i < VGA_NUM_PIXMAPS; ++i) {
    if (!vga_fetch_icon(i, 0) || !vga_fetch_icon(i, 1)) return 0;
  }
  MrmCloseHierarchy(icon_file);
  icon_file = nullptr;
  return 1;
}

NB_USHORT vga_icons_pending() { return icon_file != nullptr ? 1 : 0; }

Pixmap vga_icon_pixmap(int index, NB_USHORT inverted) {
  if (index < 0 || index >= VGA_NUM_PIXMAPS) return 0;
  vga_fetch_icon(index, inverted);
  return inverted ? gvga_inverted_pixmaps[index] : gvga_pixmaps[index];
}

void vga_close_icon_file() {
  if (icon_file) MrmCloseHierarchy(icon_file);
  icon_file = nullptr;
}

namespace {
bool fixed_width_set(XFontSet set) {
  XFontStruct **fonts = nullptr;
  char **names = nullptr;
  // The arrays belong to the font set and are not freed. Each font is compared only with itself,
  // so fonts of different widths can still pass together.
  int n = XFontsOfFontSet(set, &fonts, &names);
  if (n <= 0) return false;
  for (int i = 0; i < n; ++i) {
    if (fonts[i] == nullptr || fonts[i]->min_bounds.width != fonts[i]->max_bounds.width) return false;
  }
  return true;
}

XFontSet make_set(const char *pattern, bool *complete) {
  char **missing = nullptr;
  int missing_count = 0;
  char *def = nullptr;
  XFontSet set = XCreateFontSet(gvga_display, pattern, &missing, &missing_count, &def);
  // The list of missing character sets is ours to free; the default string belongs to the font
  // set. The caller owns the set returned, even an incomplete one.
  if (missing) XFreeStringList(missing);
  *complete = set != nullptr && missing_count == 0;
  return set;
}

// Goes through the warning handler in force, so callers put the old one back first; vga_no_warning
// would swallow the message.
void warn(NB_USHORT message) { XtAppWarning(gvga_app_context, const_cast<char *>(vga_msg(message))); }
}  // namespace

// Tries the widget's font set, the named resource, the message's pattern and the default pattern,
// in that order. The caller owns the set returned and has to cope with null when nothing could be
// loaded.
XFontSet vga_load_fixed_fontset(const char *suffix, const char *default_pattern, NB_USHORT message,
                                Widget font_widget) {
  // 1. The widget's own font list: its first font set.
  if (font_widget != nullptr) {
    XmFontList list = nullptr;
    XtVaGetValues(font_widget, XmNfontList, &list, nullptr);
    XmFontContext context;
    if (list && XmFontListInitFontContext(&context, list)) {
      XmFontListEntry entry;
      while ((entry = XmFontListNextEntry(context)) != nullptr) {
        XmFontType type;
        XtPointer font = XmFontListEntryGetFont(entry, &type);
        if (type == XmFONT_IS_FONTSET) {
          XFontSet set = static_cast<XFontSet>(font);
          // In a multibyte locale any width is accepted; in a single-byte one each font must have
          // a fixed width. Only the first font set of the list is looked at.
          if (MB_CUR_MAX > 1 || fixed_width_set(set)) {
            char *base = XBaseFontNameListOfFontSet(set);
            bool complete;
            // The widget's set belongs to its font list, so a second set is made from the same
            // names, which vga_terminate_frontend can free.
            XFontSet own = base ? make_set(base, &complete) : nullptr;  // a set of our own to free later
            if (own) {
              XmFontListFreeFontContext(context);
              return own;
            }
          }
          break;
        }
      }
      XmFontListFreeFontContext(context);
    }
  }
  XtErrorHandler old = XtAppSetWarningHandler(gvga_app_context, vga_no_warning);
  XFontSet result = nullptr;
  XFontSet fallback = nullptr;
  // 2. The "*fontName" resource.
  char name[128];
  if (vga_get_resource_string(suffix, "", name, sizeof name) && name[0]) {
    bool complete;
    XFontSet set = make_set(name, &complete);
    if (set) {
      result = set;
      // A set the user named is used even if it lacks character sets, with a warning; the patterns
      // below are then skipped.
      if (!complete) {
        XtAppSetWarningHandler(gvga_app_context, old);
        warn(VMSG(1446));
        XtAppSetWarningHandler(gvga_app_context, vga_no_warning);
      }
    } else {
      XtAppSetWarningHandler(gvga_app_context, old);
      warn(VMSG(1443));
      XtAppSetWarningHandler(gvga_app_context, vga_no_warning);
    }
  }
  // 3. The pattern of the font message, then 4. the default pattern.
  const char *patterns[] = {vga_msg(message), default_pattern};
  for (const char *pattern : patterns) {
    if (result || pattern == nullptr || *pattern == '\0') continue;
    bool complete;
    XFontSet set = make_set(pattern, &complete);
    // A complete set wins at once, while the first incomplete one is kept in reserve. If the
    // message's pattern lacks a character set but the default is complete, the default is used and
    // the reserve freed below; if both are incomplete, the first is returned with a warning.
    if (set && complete) {
      result = set;
    } else if (set && fallback == nullptr) {
      fallback = set;
    } else if (set) {
      XFreeFontSet(gvga_display, set);
    }
  }
  XtAppSetWarningHandler(gvga_app_context, old);
  if (result) {
    if (fallback) XFreeFontSet(gvga_display, fallback);
    return result;
  }
  if (fallback) {
    warn(VMSG(1447));
    return fallback;
  }
  warn(VMSG(1448));
  return nullptr;
}

// Finds the two shadow colours by walking the middle column inwards from both ends until the pixel
// differs from the edge. A column B B L L D B gives L as light and D as dark. All pixels of those
// values then become the top and bottom shadow colours, and the image is written back.
void vga_swap_shadows(Pixmap icon, GC gc, Pixel top_shadow, Pixel bottom_shadow) {
  Window root;
  int x, y;
  unsigned int w, h, border, depth;
  if (!XGetGeometry(gvga_display, icon, &root, &x, &y, &w, &h, &border, &depth) || w < 1 || h < 3) return;
  XImage *image = XGetImage(gvga_display, icon, 0, 0, w, h, AllPlanes, ZPixmap);
  if (image == nullptr) return;
  int mid = static_cast<int>(w) / 2;
  unsigned long edge_top = XGetPixel(image, mid, 0);
  unsigned long light = XGetPixel(image, mid, 1);
  for (int row = 1; row < static_cast<int>(h); ++row) {
    unsigned long p = XGetPixel(image, mid, row);
    if (p != edge_top) {
      light = p;
      break;
    }
  }
  unsigned long edge_bottom = XGetPixel(image, mid, static_cast<int>(h) - 1);
  unsigned long dark = edge_bottom;
  for (int row = static_cast<int>(h) - 2; row >= 0; --row) {
    unsigned long p = XGetPixel(image, mid, row);
    if (p != edge_bottom) {
      dark = p;
      break;
    }
  }
  // With a single colour found, light and dark cannot be told apart and the icon stays as it is.
  if (light != dark) {
    for (int yy = 0; yy < static_cast<int>(h); ++yy) {
      for (int xx = 0; xx < static_cast<int>(w); ++xx) {
        unsigned long p = XGetPixel(image, xx, yy);
        if (p == light) {
          XPutPixel(image, xx, yy, top_shadow);
        } else if (p == dark) {
          XPutPixel(image, xx, yy, bottom_shadow);
        }
      }
    }
    XPutImage(gvga_display, icon, gc, image, 0, 0, 0, 0, w, h);
  }
  XDestroyImage(image);
}

NB_USHORT vga_init_graphics(Widget colour_widget, Widget font_widget) {
  // 1. Colours.
  Colormap colormap = 0;
  XtVaGetValues(colour_widget, XmNbackground, &gvga_background, XmNforeground, &gvga_foreground, nullptr);
  XtVaGetValues(gvga_top_level, XmNcolormap, &colormap, nullptr);
  XmGetColors(XtScreen(gvga_top_level), colormap, gvga_background, nullptr, &gvga_top_shadow,
              &gvga_bottom_shadow, nullptr);

  // 2. Icon size.
  bool small = WidthOfScreen(ScreenOfDisplay(gvga_display, gvga_screen)) < 1025;
  // Remembers that the user chose a size: only then is falling back to the plain icon file worth a
  // warning. Without a choice, a screen 1024 pixels wide counts as small and one of 1280 as big.
  bool explicit_size = false;
  char size[31];
  if (vga_get_resource_string("*size", "", size, sizeof size) && size[0]) {
    if (std::strcmp(size, "small") == 0) {
      small = true;
      explicit_size = true;
    } else if (std::strcmp(size, "big") == 0) {
      small = false;
      explicit_size = true;
    } else {
      warn(VMSG(613));
    }
  }
  NB_USHORT font_message = small ? VMSG(609) : VMSG(602);
  nb_sprintf(gvga_icon_suffix, sizeof gvga_icon_suffix, "%s", small ? "" : vga_msg(VMSG(603)));
  char icon_size[21];
  // Overrides the suffix only; the font message still follows the small or big choice made above.
  if (vga_get_resource_string(".iconSize", "", icon_size, sizeof icon_size) && icon_size[0]) {
    nb_sprintf(gvga_icon_suffix, sizeof gvga_icon_suffix, "%s", icon_size);
    explicit_size = true;
  }

  // 3. The font set and the graphics contexts.
  gvga_viewer_fontset =
      vga_load_fixed_fontset("*fontName", "-misc-fixed-*-*-*-*-*-*-*-*-*-*-*-*,*", font_message, font_widget);
  XGCValues values;
  values.foreground = gvga_foreground;
  values.background = gvga_background;
  gvga_normal_gc = XCreateGC(gvga_display, gvga_root_window, GCForeground | GCBackground, &values);
  values.foreground = gvga_background;
  values.background = gvga_foreground;
  gvga_inverted_gc = XCreateGC(gvga_display, gvga_root_window, GCForeground | GCBackground, &values);
  // Drawing with background xor foreground turns either colour into the other, and drawing the
  // same outline again restores the screen. With 0xC0 and 0x00 the value is 0xC0, which takes 0xC0
  // to 0x00 and back.
  values.function = GXxor;
  values.foreground = gvga_background ^ gvga_foreground;
  values.line_style = LineOnOffDash;
  values.dashes = 1;
  gvga_outline_gc = XCreateGC(gvga_display, gvga_root_window,
                              GCFunction | GCForeground | GCLineStyle | GCDashList, &values);

  // 5. The icon file.
  vga_close_icon_file();
  for (bool *set : icon_fetched) std::fill(set, set + VGA_NUM_PIXMAPS, false);
  XtErrorHandler old = XtAppSetWarningHandler(gvga_app_context, vga_no_warning);
  MrmHierarchy icons = nullptr;
  char file[64];
  nb_sprintf(file, sizeof file, "icons%s.uid", gvga_icon_suffix);
  String files[] = {file};
  bool opened = MrmOpenHierarchyPerDisplay(gvga_display, 1, files, nullptr, &icons) == MrmSUCCESS;
  // Falls back from the suffixed file to icons.uid. The suffix is cleared as well, because
  // vga_fetch_icon builds the literal names with it and the plain file is read without one.
  if (!opened && gvga_icon_suffix[0] != '\0') {
    nb_sprintf(file, sizeof file, "icons.uid");
    opened = MrmOpenHierarchyPerDisplay(gvga_display, 1, files, nullptr, &icons) == MrmSUCCESS;
    if (opened) {
      gvga_icon_suffix[0] = '\0';
      if (explicit_size) {
        XtAppSetWarningHandler(gvga_app_context, old);
        warn(VMSG(612));
        XtAppSetWarningHandler(gvga_app_context, vga_no_warning);
      }
    }
  }
  if (!opened) {
    XtAppSetWarningHandler(gvga_app_context, old);
    std::fprintf(stderr, "xombrelay: the icon file %s cannot be opened\n", file);
    startup_failure(VGA_PD_LAYOUT_FILE, 1, "All", nullptr);
    return 0;
  }

  // 6. The icons and their selected forms: now the two the metrics come
  // from; the first window's toolbar asks for its own (vga_icon_pixmap); the
  // rest once that window is on the screen (vga_fetch_all_icons).
  XtAppSetWarningHandler(gvga_app_context, old);
  icon_file = icons;
  // These two give the row metrics: CONVSEC stands for the size of all item icons and PLUS for
  // that of the expand icons. The graphics contexts made above are needed already here.
  for (int i : {VGA_ICON_PLUS, VGA_ICON_CONVSEC}) {
    if (!vga_fetch_icon(i, 0)) return 0;
  }

  // 7. Metrics.
  auto pixmap_size = [](Pixmap p, int *w, int *h) {
    Window root;
    int x, y;
    unsigned int pw = 0, ph = 0, border, depth;
    XGetGeometry(gvga_display, p, &root, &x, &y, &pw, &ph, &border, &depth);
    *w = static_cast<int>(pw);
    *h = static_cast<int>(ph);
  };
  pixmap_size(gvga_pixmaps[VGA_ICON_CONVSEC], &gvga_viewer_icon_width, &gvga_viewer_icon_height);
  pixmap_size(gvga_pixmaps[VGA_ICON_PLUS], &gvga_viewer_expand_icon_width, &gvga_viewer_expand_icon_height);
  if (gvga_viewer_fontset != nullptr) {
    gvga_viewer_char_width = XmbTextEscapement(gvga_viewer_fontset, "W", 1);
    XFontStruct **fonts = nullptr;
    char **names = nullptr;
    int num_fonts = XFontsOfFontSet(gvga_viewer_fontset, &fonts, &names);
    V0_ASSERT(num_fonts > 0);
    gvga_viewer_char_ascent = gvga_viewer_char_descent = 0;
    for (int i = 0; i < num_fonts; ++i) {
      gvga_viewer_char_ascent = std::max(gvga_viewer_char_ascent, static_cast<int>(fonts[i]->ascent));
      gvga_viewer_char_descent = std::max(gvga_viewer_char_descent, static_cast<int>(fonts[i]->descent));
    }
  } else {
    // Without a font set, the metrics come from the context's own font. XQueryFont only describes
    // it, so XFreeFontInfo frees the description and leaves the font loaded.
    XFontStruct *font = XQueryFont(gvga_display, XGContextFromGC(gvga_normal_gc));
    if (font) {
      gvga_viewer_char_width = XTextWidth(font, "W", 1);
      gvga_viewer_char_ascent = font->ascent;
      gvga_viewer_char_descent = font->descent;
      XFreeFontInfo(nullptr, font, 1);
    }
  }
  gvga_viewer_indent_width = 8 * gvga_viewer_char_width;
  // A row is as high as its tallest part, and the others are centred in it. With ascent 11,
  // descent 2, an icon of 16 and an expand icon of 9, the row is 16, the expand icon starts at 3
  // and the icon at 0. The text position is a baseline: (16 + 11 - 2) / 2 gives 12.
  gvga_viewer_item_height = std::max({gvga_viewer_char_ascent + gvga_viewer_char_descent, gvga_viewer_icon_height,
                                      gvga_viewer_expand_icon_height});
  gvga_viewer_expand_icon_y = (gvga_viewer_item_height - gvga_viewer_expand_icon_height) / 2;
  gvga_viewer_icon_y = (gvga_viewer_item_height - gvga_viewer_icon_height) / 2;
  gvga_viewer_text_y = (gvga_viewer_item_height + gvga_viewer_char_ascent - gvga_viewer_char_descent) / 2;
  return 1;
}
