// The application frame, X side: the toolkit globals, graphics, the dialog
// registry and the common header of every dialog descriptor.
#ifndef VGAFRMX_H
#define VGAFRMX_H

#include <Mrm/MrmPublic.h>
#include <X11/Intrinsic.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include "platform/base/nba.h"
#include "vga/frame/vgafrm.h"
#include "vga/frame/vgaview.h"

// ---------------------------------------------------------------- toolkit
extern XtAppContext gvga_app_context;
extern Widget gvga_top_level;
extern Display *gvga_display;
extern int gvga_screen;
extern Window gvga_root_window;
extern Atom gvga_wm_delete_window;
extern Widget gvga_current_button;  // the toolbar button under the pointer, or none
extern XrmDatabase gvga_resource_database;
extern XrmDatabase gvga_local_database;  // the per-user file, kept apart for writing back
extern char gvga_local_db_file[300];
extern MrmHierarchy gvga_uil_hierarchy;

// The empty timeout procedure of the zero-length timer that wakes the main
// loop after synchronous completions.
void vga_null_timeout_proc(XtPointer client_data, XtIntervalId *id);

// ---------------------------------------------------------------- graphics
#define VGA_NUM_PIXMAPS 85
extern const char *const gvga_pixmap_names[VGA_NUM_PIXMAPS];
extern Pixmap gvga_pixmaps[VGA_NUM_PIXMAPS];
extern Pixmap gvga_inverted_pixmaps[VGA_NUM_PIXMAPS];

// Icon numbers shared by every window.
enum VGA_ICON {
  VGA_ICON_PLUS, VGA_ICON_MINUS, VGA_ICON_PORT, VGA_ICON_PORTSDLC, VGA_ICON_PORTTR, VGA_ICON_PORTX25,
  VGA_ICON_LS, VGA_ICON_LSHOST, VGA_ICON_LSDOWN, VGA_ICON_LSPEER, VGA_ICON_PU, VGA_ICON_LU03,
  VGA_ICON_DLU, VGA_ICON_LU62, VGA_ICON_BLANK, VGA_ICON_USER, VGA_ICON_POOL, VGA_ICON_CPIC,
  VGA_ICON_MODE, VGA_ICON_NODE, VGA_ICON_PORTETHER, VGA_ICON_PORTFDDI, VGA_ICON_RJEW, VGA_ICON_LUDISP,
  VGA_ICON_LURJE, VGA_ICON_LUPRINT, VGA_ICON_LSIMPL, VGA_ICON_REMSYSD, VGA_ICON_REMSYS, VGA_ICON_REMPLUD,
  VGA_ICON_REMPLU, VGA_ICON_REMSYSF, VGA_ICON_DISP3270, VGA_ICON_PRINT3270, VGA_ICON_DISP5250,
  VGA_ICON_PRINT5250, VGA_ICON_USERGROUP, VGA_ICON_TNCLIENT, VGA_ICON_CONVSEC, VGA_ICON_SESSSEC,
  VGA_ICON_DLURPORT, VGA_ICON_REMPLUA, VGA_ICON_START, VGA_ICON_STARTINS, VGA_ICON_STOP, VGA_ICON_STOPINS,
  VGA_ICON_ZOOM, VGA_ICON_ZOOMINS, VGA_ICON_ADD, VGA_ICON_ADDINS, VGA_ICON_DEL, VGA_ICON_DELINS,
  VGA_ICON_COPY, VGA_ICON_COPYINS, VGA_ICON_TERMINAL, VGA_ICON_KEY, VGA_ICON_STATUS, VGA_ICON_STATUSINS,
  VGA_ICON_POOLLU03, VGA_ICON_LU3270, VGA_ICON_LU5250, VGA_ICON_V5, VGA_ICON_BACKNODE, VGA_ICON_PORTFR,
  VGA_ICON_PORTESCON, VGA_ICON_PORTBLKMUX, VGA_ICON_TNASSOC, VGA_ICON_RTPCONN, VGA_ICON_LSRT, VGA_ICON_LSR,
  VGA_ICON_ADDDFLT, VGA_ICON_DELDFLT, VGA_ICON_ADDRMAP, VGA_ICON_PORTMAP, VGA_ICON_GATEWAY,
  VGA_ICON_PLENNETS, VGA_ICON_APPCIP, VGA_ICON_ACCLIST, VGA_ICON_TPDEF, VGA_ICON_TPLOAD, VGA_ICON_PORTMPC,
  VGA_ICON_TNREDIRECT, VGA_ICON_PORTIP, VGA_ICON_PORTMPCPLUS, VGA_ICON_LUDISPSEC,
  VGA_ICON_COUNT
};
static_assert(VGA_ICON_COUNT == VGA_NUM_PIXMAPS, "85 icons");

extern Pixel gvga_background;
extern Pixel gvga_foreground;
extern Pixel gvga_top_shadow;
extern Pixel gvga_bottom_shadow;
extern GC gvga_normal_gc;
extern GC gvga_inverted_gc;
extern GC gvga_outline_gc;
extern XFontSet gvga_viewer_fontset;  // none when no font set could be made

// The metrics of the outline viewer's lines are declared with the viewer.

NB_USHORT vga_init_graphics(Widget colour_widget, Widget font_widget);
XFontSet vga_load_fixed_fontset(const char *suffix, const char *default_pattern, NB_USHORT message,
                                Widget font_widget);
void vga_no_warning(String message);
void vga_swap_shadows(Pixmap icon, GC gc, Pixel top_shadow, Pixel bottom_shadow);
// The icon file suffix chosen by vga_init_graphics ("" small icons).
extern char gvga_icon_suffix[32];
// vga_init_graphics fetches the icons its metrics need; the others are
// fetched one form at a time when first asked for (vga_icon_pixmap), and all that
// are left once the first window is on the screen (vga_fetch_all_icons, from
// the main loop, before any answer can make a line that shows one).  A
// fetch that fails ends the program as at start-up (returns 0).
NB_USHORT vga_fetch_icon(int index, NB_USHORT inverted);
NB_USHORT vga_fetch_all_icons();
NB_USHORT vga_icons_pending();  // 1 while an icon is still to be fetched
// Icon index of gvga_pixmaps (inverted: of gvga_inverted_pixmaps), fetched first when it is not yet.
Pixmap vga_icon_pixmap(int index, NB_USHORT inverted);
void vga_close_icon_file();

// ---------------------------------------------------------------- registry
struct VGA_DIALOG_DESC;
typedef NB_USHORT (*VGA_GET_WIDGETS_PROC)(VGA_DIALOG_DESC *desc);
typedef NB_USHORT (*VGA_CLOSE_PROC)(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// The list commands of a window (Insert, Delete and Return in its list), called
// like a callback with the list's drawing widget.
typedef void (*VGA_LIST_PROC)(Widget w, XtPointer client_data, XtPointer call_data);
// Gives the keyboard focus to a window's own list (windows with lists).
typedef void (*VGA_FOCUS_PROC)(VGA_DIALOG_DESC *desc);

struct VGA_CALLBACK_ROW {
  const char *name;
  XtPointer proc;  // an XtCallbackProc, registered by name with the layout reader
};

#define VGA_UID_NAME_LEN 14
struct VGA_UID_DESC {
  NB_USHORT dialog_id;
  char uid_name[VGA_UID_NAME_LEN];
  VGA_GET_WIDGETS_PROC get_widgets;
  VGA_CLOSE_PROC close_proc;
  VGA_LIST_PROC delete_proc;
  VGA_LIST_PROC zoom_proc;  // zoom or modify
  VGA_LIST_PROC add_proc;
  const VGA_CALLBACK_ROW *callbacks;
  NB_USHORT num_callbacks;
  const XtActionsRec *actions;
  NB_USHORT num_actions;
  NB_ULONG kind;  // VGA_KIND_*
  NB_LQE instances;
  std::size_t desc_size;
  VGA_FOCUS_PROC focus_list;  // null: the dialog has no list to focus
};

// What a subsystem supplies for the registry row of a dialog it builds
// (vga_install_dialog_row); the uid name and kind stay the registry's own.
struct VGA_DIALOG_ROW {
  NB_USHORT dialog_id;
  VGA_GET_WIDGETS_PROC get_widgets;
  VGA_CLOSE_PROC close_proc;
  VGA_LIST_PROC delete_proc;
  VGA_LIST_PROC zoom_proc;
  VGA_LIST_PROC add_proc;
  const VGA_CALLBACK_ROW *callbacks;
  NB_USHORT num_callbacks;
  const XtActionsRec *actions;
  NB_USHORT num_actions;
  std::size_t desc_size;
  VGA_FOCUS_PROC focus_list;
};

enum : NB_ULONG { VGA_KIND_WINDOW = 0, VGA_KIND_DIALOG = 1, VGA_KIND_MODAL = 2 };

// The dialog ids, the index of each row.
enum : NB_USHORT {
  VGA_UID_SYSW, VGA_UID_NODEW, VGA_UID_LU62D, VGA_UID_NODED, VGA_UID_LLC2P, VGA_UID_LLC2L, VGA_UID_LU32D,
  VGA_UID_USERD, VGA_UID_PLUD, VGA_UID_REMND, VGA_UID_USERW, VGA_UID_SDLCP, VGA_UID_SDLCL, VGA_UID_POOLW,
  VGA_UID_POOLD, VGA_UID_DSLUD, VGA_UID_CPICW, VGA_UID_CPICD, VGA_UID_MODEW, VGA_UID_MODED, VGA_UID_RJEWW,
  VGA_UID_RJEWD, VGA_UID_INPUD, VGA_UID_LOGD, VGA_UID_TRCD, VGA_UID_QLLCP, VGA_UID_QLLCL, VGA_UID_NCTXD,
  VGA_UID_RCTXD, VGA_UID_SS32D, VGA_UID_SS52D, VGA_UID_UCTXD, VGA_UID_QADVP, VGA_UID_LADVP, VGA_UID_SADVP,
  VGA_UID_SADVL, VGA_UID_LADVL, VGA_UID_QADVL, VGA_UID_SHLPD, VGA_UID_USTAD, VGA_UID_TNW, VGA_UID_TND,
  VGA_UID_MDSLS, VGA_UID_CLSCW, VGA_UID_CLSCD, VGA_UID_SLSCW, VGA_UID_SLSCD, VGA_UID_ABOUT, VGA_UID_PCTXD,
  VGA_UID_STOPL, VGA_UID_STRTL, VGA_UID_LEADD, VGA_UID_PORTS, VGA_UID_LINKS, VGA_UID_LU62A, VGA_UID_LU32A,
  VGA_UID_CHNLP, VGA_UID_CHNLL, VGA_UID_CADVP, VGA_UID_CADVL, VGA_UID_TNASD, VGA_UID_TNDFD, VGA_UID_NODEA,
  VGA_UID_HPRW, VGA_UID_RTPD, VGA_UID_LSRD, VGA_UID_MISW, VGA_UID_APDFD, VGA_UID_DSLUP, VGA_UID_LULID,
  VGA_UID_LULIA, VGA_UID_LULUD, VGA_UID_LULUA, VGA_UID_SALD, VGA_UID_TPW, VGA_UID_TPD, VGA_UID_TPLD,
  VGA_UID_ACTSD, VGA_UID_TNRDD, VGA_UID_IPP, VGA_UID_IADVP, VGA_UID_IPL, VGA_UID_IADVL, VGA_UID_TNSLP,
  VGA_UID_TNSSL, VGA_UID_TNSLS, VGA_UID_TNEXL,
  VGA_UID_COUNT
};
#define VGA_UID_MAX 86
static_assert(VGA_UID_COUNT == VGA_UID_MAX + 1, "87 registry rows");

extern VGA_UID_DESC gvga_uid_desc[VGA_UID_MAX + 1];

// A dialog's message box and the queue of boxes waiting behind it.
typedef void (*VGA_BOX_PROC)(NB_ULONG value);  // after OK of an error or information box
typedef void (*VGA_QUESTION_PROC)(VGA_DIALOG_DESC *desc, NB_ULONG value, NB_USHORT answer);
enum : NB_ULONG { VGA_BOX_ERROR = 0, VGA_BOX_INFO = 1, VGA_BOX_QUESTION = 2 };
enum : NB_USHORT { VGA_ANSWER_OK = 1, VGA_ANSWER_OK_TO_ALL = 2, VGA_ANSWER_NO = 3, VGA_ANSWER_CANCEL = 4 };

struct VGA_MODAL_DLG {
  Widget shell;            // a dialog shell over the dialog's shell, made on first use
  Widget dialog;           // the message box "errorDialog"
  Widget ok_to_all_button; // "confirmOKToAllButton"
  Widget no_button;        // "confirmNoButton"
  NB_USHORT open;
  NB_ULONG type;           // VGA_BOX_*
  void *proc;              // a VGA_BOX_PROC or a VGA_QUESTION_PROC, by type
  NB_ULONG value;
  const char *help_key;
  NBA_Q_HEADER waiting;    // requests waiting to be shown
  NB_USHORT last_answer;
  NB_ULONG shown;          // boxes shown so far: which box an answer belongs to
};

// The common header at the start of every dialog descriptor.
struct VGA_DIALOG_DESC {
  NB_LQE instance_link;     // in the row's instance list
  NB_LQE child_link;        // in the parent's list of children
  NB_LQE children_root_lqe; // the child descriptors
  NBA_HANDLE handle;        // correlator of the dialog's verbs
  NB_USHORT displayed;
  NB_USHORT dialog_id;
  VGA_DIALOG_DESC *parent;
  void *parent_item;        // the record the dialog shows, or none
  Widget shell;
  Widget main_widget;
  VGA_MODAL_DLG modal_dlg;
};

// The descriptor of a link in a row's instance list, or in a parent's list of
// children.
inline VGA_DIALOG_DESC *vga_instance_of(NB_LQE *link) { return NB_LIST_ENTRY(link, VGA_DIALOG_DESC, instance_link); }
inline VGA_DIALOG_DESC *vga_child_of(NB_LQE *link) { return NB_LIST_ENTRY(link, VGA_DIALOG_DESC, child_link); }

// The gesture guard of the message boxes: the widget currently armed or held
// down, the number of menus mapped, and the timer procedure that shows the
// boxes waiting for them.
extern Widget gvga_modal_firewall_widget;
extern int gvga_modal_firewall_count;
void vga_check_modal_dialog_queues(XtPointer client_data, XtIntervalId *id);

// The first dialog (the placeholder window until the build is done) and the
// window that parents application-wide boxes.
extern VGA_DIALOG_DESC *gvga_first_dialog;
extern VGA_DIALOG_DESC *gvga_main_dialog;

#endif
