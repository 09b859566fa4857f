// The dialog manager, message boxes, help and the busy cursor, and the
// widget and window utilities.
#ifndef VGADLG_H
#define VGADLG_H

#include <Xm/Xm.h>

#include <cstdarg>
#include <cstddef>
#include <initializer_list>

#include "vga/frame/vgafrmx.h"

// ---------------------------------------------------------------- registry
// One row of a callback table: the procedure under its own name, checked to
// be a callback procedure where the table is written.
#define VGA_CB(name) {#name, reinterpret_cast<XtPointer>(static_cast<XtCallbackProc>(name))}
// The frame's own common callbacks (the filters, help, the help menu).
extern const VGA_CALLBACK_ROW gvga_frame_callbacks[];
void vga_register_common_callbacks();
// Every row carries its index as dialog id; the instance lists start empty.
void vga_check_registry();

NB_USHORT vga_get_dialog(NB_USHORT dialog_id, VGA_DIALOG_DESC *parent, void *parent_item, VGA_DIALOG_DESC **desc);
void vga_display_dialog(VGA_DIALOG_DESC *desc);
NB_USHORT vga_close_children(VGA_DIALOG_DESC *desc, NB_USHORT close_self, NB_USHORT forced);
void vga_close_cb(Widget w, XtPointer client_data, XtPointer call_data);
void vga_release_dialog(VGA_DIALOG_DESC *desc);
void vga_raise_dialog(VGA_DIALOG_DESC *desc);
Widget vga_name_widget(Widget w, const char *role, const char *uid_name);
void vga_check_apply_widget(Widget w, const char *uid_name);
void vga_put_widget_context(VGA_DIALOG_DESC *desc, const char *widget_name);
void vga_put_widget_context_prefix(Widget w, XtPointer value, const char *role, const char *uid_name);
void vga_put_widget_pixmap(VGA_DIALOG_DESC *desc, const char *widget_name, int icon);
// A named widget under the dialog's main widget ("*sysw...") or null,
// reported through the assertion routine when missing.
Widget vga_find_widget(VGA_DIALOG_DESC *desc, const char *name);
// The descriptor in a widget's user data.
VGA_DIALOG_DESC *vga_widget_desc(Widget w);
// Keyboard focus back to a window's list after one of its dialogs or boxes
// closed (through the row's focus procedure).
void vga_focus_parent_list(VGA_DIALOG_DESC *parent);
void vga_focus_own_list(VGA_DIALOG_DESC *desc);
// Fills a registry row with a subsystem's procedures (at start-up).
void vga_install_dialog_row(const VGA_DIALOG_ROW &row);
// Adds a subsystem's table of common callbacks, registered by name with the
// others when the front end starts (call before vga_initialise_frontend).
void vga_add_common_callbacks(const VGA_CALLBACK_ROW *rows, NB_USHORT count);
// Calls visit with every name and procedure the program registers with the
// layout reader: the common callbacks table by table (the frame's first),
// then the callbacks of each registry row in row order (a name two rows
// register is visited for each).  The subsystems must have been installed.
void vga_for_each_registered_callback(void (*visit)(const VGA_CALLBACK_ROW &row, void *arg), void *arg);
// The common callbacks alone (every tree may name them).
void vga_for_each_common_callback(void (*visit)(const VGA_CALLBACK_ROW &row, void *arg), void *arg);
// Frees every descriptor of every row (at exit).
void vga_free_dialog_descriptors();
// Placeholder procedures of the rows whose dialogs are not built yet: they
// open nothing and say so in the problem log.
NB_USHORT vga_placeholder_get_widgets(VGA_DIALOG_DESC *desc);

// ---------------------------------------------------------------- boxes

void vga_display_error_dialog(VGA_DIALOG_DESC *desc, NB_USHORT message, const char *help_key, VGA_BOX_PROC proc,
                              NB_ULONG value, const char *kinds, ...);
void vga_display_info_dialog(VGA_DIALOG_DESC *desc, NB_USHORT message, const char *help_key, VGA_BOX_PROC proc,
                             NB_ULONG value, const char *kinds, ...);
void vga_display_confirm_dialog(VGA_DIALOG_DESC *desc, NB_USHORT message, const char *help_key,
                                VGA_QUESTION_PROC proc, NB_ULONG value, NB_USHORT ok_to_all, NB_USHORT no,
                                const char *kinds, ...);
// The three boxes above with their arguments in a va_list (type VGA_BOX_*;
// proc a VGA_BOX_PROC or a VGA_QUESTION_PROC by type).
void vga_display_box_va(NB_ULONG type, VGA_DIALOG_DESC *desc, NB_USHORT message, const char *help_key, void *proc,
                        NB_ULONG value, NB_USHORT ok_to_all, NB_USHORT no, const char *kinds, va_list args);
void vga_display_modal_dialog(NB_ULONG type, VGA_DIALOG_DESC *desc, XmString text, const char *help_key,
                              void *proc, NB_ULONG value, NB_USHORT ok_to_all, NB_USHORT no);
void vga_close_modal_dialog(VGA_DIALOG_DESC *desc);
void vga_close_confirm_dialog(VGA_DIALOG_DESC *desc);
void vga_modal_dialog_cb(Widget w, XtPointer client_data, XtPointer call_data);
void vga_check_exit_ok();
void vga_exit_confirm_cb(VGA_DIALOG_DESC *desc, NB_ULONG value, NB_USHORT answer);
// The text (freed by the caller with free) and help key for a failed verb.
char *vga_get_verb_error_message(NB_USHORT opcode, NB_USHORT primary, NB_ULONG secondary, const char **help_key);
void vga_add_modal_popup_firewall(Widget tree);
void vga_modal_firewall_on(Widget w, XtPointer client_data, XtPointer call_data);
void vga_modal_firewall_off(Widget w, XtPointer client_data, XtPointer call_data);
void vga_modal_firewall_on_event(Widget w, XtPointer client_data, XEvent *event, Boolean *go_on);
void vga_modal_firewall_off_event(Widget w, XtPointer client_data, XEvent *event, Boolean *go_on);
void vga_check_open_modal_dialogs(XtPointer client_data, XtIntervalId *id);
void vga_activate_action(Widget w, XEvent *event, String *params, Cardinal *num_params);
// Frees every box and waiting request of a descriptor (at exit).
void vga_free_modal_dialog(VGA_DIALOG_DESC *desc);

// ---------------------------------------------------------------- help
#define VGA_HELP_VOLUME "Help4Ombrelay"
#define VGA_HELP_HELP_VOLUME "Help4Help"
#define VGA_HOME_TOPIC "_hometopic"
enum : int { VGA_HELP_TOPIC = 0, VGA_HELP_MAN_PAGE = 2 };
Widget vga_display_help_topic(Widget w, const char *volume, const char *location, NB_USHORT full, int kind);
void vga_help_cb(Widget w, XtPointer client_data, XtPointer call_data);
void vga_modal_dialog_help_cb(Widget w, XtPointer client_data, XtPointer call_data);
void vga_menu_help_contents(Widget w, XtPointer client_data, XtPointer call_data);
void vga_menu_help_index(Widget w, XtPointer client_data, XtPointer call_data);
void vga_menu_help_help(Widget w, XtPointer client_data, XtPointer call_data);
void vga_menu_help_about(Widget w, XtPointer client_data, XtPointer call_data);
void vga_menu_help_web(Widget w, XtPointer client_data, XtPointer call_data);
void vga_display_web_site(NB_USHORT message);
void vga_create_hourglass();
void vga_display_hourglass(NB_USHORT on);
// Whether the busy cursor is meant to be shown now.
extern bool gvga_hourglass_on;

// ---------------------------------------------------------------- about box and start help
struct VGA_ABOUT_DESC {
  VGA_DIALOG_DESC common;
  Widget version;
};
#define VGA_NUM_ABOUT_CALLBACKS 1
extern const VGA_CALLBACK_ROW gvga_about_callbacks[VGA_NUM_ABOUT_CALLBACKS];
NB_USHORT vga_get_widgets_about(VGA_DIALOG_DESC *desc);
NB_USHORT vga_about_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);

struct VGA_SHLPD_DESC {
  VGA_DIALOG_DESC common;
  NB_ULONG intro_type;
  Widget node_label1, node_label2, node_label3, node_label4;
  Widget cs_label1, cs_label2, cs_label3, cs_label4;
};
#define VGA_NUM_SHLPD_CALLBACKS 2
extern const VGA_CALLBACK_ROW gvga_shlpd_callbacks[VGA_NUM_SHLPD_CALLBACKS];
NB_USHORT vga_get_widgets_start_help(VGA_DIALOG_DESC *desc);
NB_USHORT vga_shlpd_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);

// The version stamps.
const char *oga_verstamp_tvt();
const char *oga_verstamp();

// ---------------------------------------------------------------- about and start help
NB_USHORT vga_display_about_box(VGA_DIALOG_DESC *parent);
NB_USHORT vga_display_start_help_dialog(void *node, NB_ULONG intro_type);
#define VGA_INTRO_TYPE_CS 1
#define VGA_INTRO_TYPE_NODE 2

// ---------------------------------------------------------------- utilities
void vga_set_colours(Widget w, Pixel background, Pixel foreground);
void vga_set_sensitive(Widget w, NB_USHORT sensitive);
void vga_define_tabbing_order(Widget message_box, Widget extra);
void vga_multi_byte_resize(Widget w);
// Gives a toolbar button its icon and the icon's insensitive form.
void vga_set_toolbar_icon(Widget button, int icon, int insensitive_icon);
void vga_button_push(Widget w, XtPointer client_data, XtPointer call_data);
void vga_button_pop(Widget w, XtPointer client_data, XtPointer call_data);
// Numeric fields on OK: an empty field or a value outside the bounds shows
// its message (the range message with the two bounds) and returns focus to
// the field; 1 with the value otherwise.
NB_USHORT vga_check_field(VGA_DIALOG_DESC *desc, Widget text, NB_ULONG minimum, NB_ULONG maximum,
                          NB_USHORT empty_message, const char *empty_key, NB_USHORT range_message,
                          const char *range_key, NB_ULONG *value);
NB_USHORT vga_check_signed_field(VGA_DIALOG_DESC *desc, Widget text, NB_LONG minimum, NB_LONG maximum,
                                 NB_USHORT empty_message, const char *empty_key, NB_USHORT range_message,
                                 const char *range_key, NB_LONG *value);
int vga_get_hex_field(Widget text, unsigned char *out, int max_bytes, NB_USHORT message, const char *help_key,
                      VGA_DIALOG_DESC *desc);
NB_USHORT vga_get_node_id(Widget block, Widget id, unsigned char *node_id, NB_USHORT empty_message,
                          const char *empty_key, NB_USHORT length_message, const char *length_key,
                          VGA_DIALOG_DESC *desc);
NB_USHORT vga_build_fq_name(Widget network, Widget name, unsigned char *fq);
NB_USHORT vga_buildw_fq_name(Widget network, Widget name, unsigned char *fq);
// The password typed into a password field (the field itself shows
// asterisks); 0 while nothing was typed into it (also while it shows the
// text vga_set_password_field put there).
NB_USHORT vga_get_password_field(Widget w, char *out, std::size_t size);
// Puts the text a password field shows until the first change replaces it
// whole (the placeholder of a stored password, or a default value), selected,
// with whatever was typed before wiped; "" empties the field.  Typing is
// filtered from then on (the dialog's "initialised" flag is set).  Dialogs
// call it with "" when they close, so no typed password outlives them.
void vga_set_password_field(Widget w, const char *initial);
// 1 while the field still shows, untouched, the text vga_set_password_field
// (or the dialog's first unfiltered write) put there.
NB_USHORT vga_password_field_untouched(Widget w);
// 1 when a node that is not unconfigured exists; otherwise box 219 or 215.
NB_USHORT vga_check_config(VGA_DIALOG_DESC *desc);

// ---------------------------------------------------------------- dialog states, menus, geometry
// Exchange a button's arm colour with another widget's background (once on
// arming, once on disarming, which restores both).
void vga_arm_widget(Widget button, Widget other);
void vga_disarm_widget(Widget button, Widget other);
// A definition dialog's OK and Cancel buttons ("*" + uid name + "OKButton",
// "CancelButton"), or null.
Widget vga_dialog_ok_button(VGA_DIALOG_DESC *desc);
Widget vga_dialog_cancel_button(VGA_DIALOG_DESC *desc);
// The sensitivity of the dialog's OK button and, when Apply buttons are on,
// of its Apply button.
void vga_dialog_sensitive(VGA_DIALOG_DESC *desc, Widget apply, NB_USHORT sensitive);
// The read-only form: OK closes the dialog (the OK procedure removed) and
// reads message 209; Cancel and Apply are hidden.  vga_dialog_allow_edit:
// the editable form: OK calls the OK procedure and reads 220; Cancel and
// (when Apply buttons are on) Apply are shown.
void vga_dialog_disallow_edit(VGA_DIALOG_DESC *desc, Widget apply, XtCallbackProc ok_proc);
void vga_dialog_allow_edit(VGA_DIALOG_DESC *desc, Widget apply, XtCallbackProc ok_proc);
// A mouse-button press on the named widget posts the named menu (both under
// the dialog's main widget) for button 3 only; 0 when either is missing.
NB_USHORT vga_install_popup_menu(VGA_DIALOG_DESC *desc, const char *widget_name, const char *menu_name);
void vga_popup_menu(Widget menu, XEvent *event);
// All entries of an option menu sensitive (enable 1), or only its current
// choice; its keyboard traversal follows enable.
void vga_enable_option_menu(Widget option_menu, Widget pulldown, NB_USHORT enable);
// The shell's minimum height: the two widgets' heights with twice their
// borders plus extra (a lower domain window is set to 400 high).
void vga_set_window_height(VGA_DIALOG_DESC *desc, Widget upper, Widget lower, int extra);
// The shell's minimum width: the toolbar's extent up to the right edge of
// the given button, with its parents' margins and shadows, plus extra; a
// narrower shell is widened to it.
void vga_set_toolbar_width(VGA_DIALOG_DESC *desc, Widget toolbar, int extra);
// A pane's minimum height in its paned window: its last scroll bar's height
// plus 6 (6 when it has none); the value is returned for adding up.
int vga_set_pane_height(Widget pane);
// The shell's current height becomes its minimum when it has none yet.
void vga_set_minimum_height(VGA_DIALOG_DESC *desc);
// Unmanages the scroll bar children of a composite.
void vga_remove_scrollbars(Widget w);
// Rows of a form shown and hidden: attaches each managed widget of the
// column (top to bottom) below the managed one before it, the first below
// the anchor (or to the top of the form without one), so that a hidden row
// leaves no gap.  Each widget keeps its own top offset.
void vga_stack_column(Widget anchor, const Widget *column, std::size_t count);

// Makes an XmString of a text in which a line feed starts a new line.
XmString vga_make_string(const char *text);

// ---------------------------------------------------------------- reading a box
// What a dialog's box shows (position 0, while it is open) or what the
// position-th request waiting behind it will show (1 the next one, ...).
struct VGA_BOX_CONTENT {
  NB_ULONG type;          // VGA_BOX_*
  const char *help_key;
  NB_ULONG value;         // handed to the box's procedure
  NB_USHORT ok_to_all;    // a question offers OK to all
  NB_USHORT no;           // a question offers No
  char text[1024];        // the text, a line feed where a line breaks
};
// 1 with the content filled in; 0 when there is no such box.
NB_USHORT vga_read_modal_dialog(VGA_DIALOG_DESC *desc, NB_USHORT position, VGA_BOX_CONTENT *out);

#endif
