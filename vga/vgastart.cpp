// Start-up configuration: resources, options, the per-user file, graphics and
// the adapter card table.
#include "vga/vgafrmx.h"

XtAppContext gvga_app_context = nullptr;
Widget gvga_top_level = nullptr;
Display *gvga_display = nullptr;
int gvga_screen = 0;
Window gvga_root_window = 0;
Atom gvga_wm_delete_window = 0;
// Set to the entered widget by the domain window's enter action and put back to null by its leave
// action, so readers must expect null.
Widget gvga_current_button = nullptr;
XrmDatabase gvga_resource_database = nullptr;
XrmDatabase gvga_local_database = nullptr;
char gvga_local_db_file[300];
MrmHierarchy gvga_uil_hierarchy = nullptr;

// A name's position is its index, so one put in the middle shifts those after it. VGA_NUM_PIXMAPS
// fixes the bound: a shorter list leaves null pointers at the end and a longer one does not
// compile.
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
// Zero at start. The domain window multiplies it by 100 to get its width, so it must be set before
// that window is sized.
int gvga_viewer_char_width = 0;
int gvga_viewer_char_ascent = 0;
int gvga_viewer_char_descent = 0;
int gvga_viewer_indent_width = 0;
int gvga_viewer_item_height = 0;
int gvga_viewer_expand_icon_y = 0;
int gvga_viewer_icon_y = 0;
int gvga_viewer_text_y = 0;

// Indexed by the VGA_SUPPORT_ constants; a zero entry for CPIC or RJE makes the domain window take
// the matching menu item away.
NB_USHORT gvga_supported[5] = {1, 0, 1, 0, 0};
NB_USHORT gvga_platform = 14;
NB_USHORT gvga_corvel = 0;
// If this or gvga_corvel is nonzero the domain window drops its Users item, otherwise it drops the
// web help items. The starting values 1 and 0 give the first case.
NB_USHORT gvga_sarnet = 1;
NB_USHORT gvga_display_names = 0;
NB_USHORT gvga_read_only = 0;
unsigned char gvga_null_name[8];
NB_ULONG gvga_querybuf_size = 4096;
