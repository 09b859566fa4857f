// The application frame: exit state, problem-log codes, messages and the
// helpers every subsystem shares.  No X declarations here: pure-logic modules
// and their tests include this header.
#ifndef VGAFRM_H
#define VGAFRM_H

#include <cstdarg>
#include <cstddef>
#include <nl_types.h>

#include "platform/base/nblist.h"
#include "platform/base/nbtypes.h"

// ---------------------------------------------------------------- exit state
// Set together at every fatal point; any non-zero code ends the main loop.
extern NB_LONG gvga_exit_code;
extern NB_ULONG gvga_exit_subcode;
extern const char *gvga_exit_file;
extern NB_ULONG gvga_exit_line;

enum : NB_LONG {
  VGA_EXIT_RUNNING = 0,
  VGA_EXIT_ORDERLY = -1,         // confirmed exit, end of shut-down, acknowledged box
  VGA_EXIT_FATAL = 1,            // memory or the verb queue failed; indication 0x5561
  VGA_EXIT_USAGE = 33,           // left-over command-line arguments
  VGA_EXIT_VERB_FAILED = 164,    // unexpected verb result while loading (subcode: opcode)
  VGA_EXIT_STARTUP = 165,        // start-up failed
  VGA_EXIT_NO_NODE = 166,        // node-window mode found no node
  VGA_EXIT_SYSTEM_SHUTDOWN = 167 // the node software stops
};

void vga_set_exit(NB_LONG code, NB_ULONG subcode, const char *file, NB_ULONG line);
// The source position of a fatal point, as "vga/vgamain" and a line.
#define VGA_SET_EXIT(code, subcode) vga_set_exit((code), (subcode), __FILE__, __LINE__)

// ---------------------------------------------------------------- problem log
// The program's problem-log codes.
enum : NB_ULONG {
  VGA_PD_BASE = 0x40020000,
  VGA_PD_FATAL = 0x40020001,          // exit code 1: file, line
  VGA_PD_VERB_FAILED = 0x40020002,    // unexpected verb result: opcode, primary, secondary
  VGA_PD_DISPLAY = 0x40020003,        // the X display cannot be opened: its name
  VGA_PD_MISSING_OWNER = 0x40020004,  // an entry whose owner is not in the store
  VGA_PD_CATALOG = 0x40020005,        // the message catalog
  VGA_PD_LAYOUT_FILE = 0x40020006,    // a layout or icon file
  VGA_PD_LAYOUT_FETCH = 0x40020007,   // fetching a dialog or icon
  VGA_PD_0008 = 0x40020008,
  VGA_PD_0009 = 0x40020009,
  VGA_PD_000A = 0x4002000A,
  VGA_PD_XERROR = 0x4002000B,         // an X error
  VGA_PD_000C = 0x4002000C,
};

// The verb-failure record: exception 0x40020002 (site, "x x lx": opcode,
// primary, secondary) unless exceptions are suppressed, then exit code 164
// with the opcode as subcode and the given source position.
// The procedure that starts the orderly shut-down after a confirmed exit
// (set by the program's start-up); 0 when nothing needs shutting down.
extern NB_USHORT (*gvga_start_shutdown)();
void vga_verb_failure_record(NB_ULONG site, const void *vcb, const char *file, NB_ULONG line);
#define VGA_VERB_FAILURE(site, vcb) vga_verb_failure_record((site), (vcb), __FILE__, __LINE__)
// The missing-owner record: exception 0x40020004 with "x ca" (opcode, a local
// name of the given length) or "x es" (opcode, an EBCDIC name: 8 bytes, or the
// given length), unless exceptions are suppressed.
void vga_missing_owner_ca(NB_ULONG subcode, NB_USHORT opcode, NB_USHORT length, const void *name);
void vga_missing_owner_es(NB_ULONG subcode, NB_USHORT opcode, const void *ebcdic_name8);
void vga_missing_owner_es(NB_ULONG subcode, NB_USHORT opcode, NB_USHORT length, const void *ebcdic_name);

// ---------------------------------------------------------------- messages
#define VGA_MAX_MESSAGE 1487
// Messages after VGA_MAX_MESSAGE, up to VGA_LAST_MESSAGE, are the boxes of
// mended faults: loaded when the catalog has them (a missing one is "").
#define VGA_LAST_MESSAGE 1599
// Every message number in the code is written VMSG(n): a test checks that each
// one has a text of its own in the catalog source.
#define VMSG(n) (n)
#define VGA_MESSAGE_SET 2
#define VGA_CARD_SET 6
extern nl_catd gvga_catalog;  // (nl_catd)-1 until opened
extern int gvga_setid;        // -1 until opened, then 2
extern char *gvga_messages[VGA_LAST_MESSAGE + 1];
extern char *gvga_message_memory;

// Loads messages 1 to 1487 of set 2 from the open catalog into one block,
// with those up to VGA_LAST_MESSAGE that it holds.  0 with exit code 165
// (and problem record 0x40020005) when one of 1 to 1487 is missing.
NB_USHORT vga_load_messages();
void vga_free_messages();
// The text of a message, or "" before the catalog is loaded.
const char *vga_msg(NB_USHORT number);

// Argument kinds of vga_print_msg, in table order (the index is the kind).
#define VGA_FORMAT_LEN 4
#define NUM_VGA_FORMATS 11
extern const char *const vga_formats[NUM_VGA_FORMATS];

// Fills the numbered placeholders of a message text (%1 .. %11, %% and the
// column tabs %tN%) from arguments described by a kinds text ("s s", "x s i",
// ...) and writes the result, terminated, into out (at most out_size bytes
// including the terminator).  Arguments: c, b, i, x are ints; l and lx are
// NB_ULONG; s a terminated text; ca, ea, cs, es a length (int) and a pointer.
void vga_print_msg(char *out, std::size_t out_size, const char *message, const char *kinds, ...);
void vga_print_msg_va(char *out, std::size_t out_size, const char *message, const char *kinds,
                      va_list args);
// Breaks lines longer than width at their last blank (for message boxes).
void vga_wrap_text(char *text, std::size_t width);
// Expands the column tabs (%tN% moves to column N) into out.
void vga_tab_msg(char *out, std::size_t out_size, const char *in);

// ---------------------------------------------------------------- verb queue
// What every completion procedure and indication handler receives.
struct VGA_WORK {
  NB_ULONG target;
  void *vcb;
  NB_ULONG corr;
};
typedef void (*VGA_COMPLETION_PROC)(VGA_WORK *work);

// The queue itself is the verb layer's (vga/verbs/vgaqueue.h).
extern NB_ULONG gvga_querybuf_size;

// ---------------------------------------------------------------- start-up
// Adapter card types; a row applies when its platform equals gvga_platform;
// the table ends with a row whose platform is 0.
struct V0_CARD_TYPE {
  NB_UCHAR protocol;  // VGA_DLC_*: 0 SDLC, 1 QLLC, 2 token ring, 6 FDDI, 7 Ethernet, ...
  NB_UCHAR flag;
  NB_USHORT platform;
  NB_USHORT impl_type;
  NB_ULONG card_type;  // also the number of the set-6 message naming the card
  NB_USHORT max_ports;
};
extern const V0_CARD_TYPE v0_card_types[];
enum : NB_UCHAR {
  VGA_DLC_SDLC = 0, VGA_DLC_QLLC = 1, VGA_DLC_TR = 2, VGA_DLC_FDDI = 6, VGA_DLC_ETHER = 7, VGA_DLC_FR = 8,
  VGA_DLC_CHNL = 11, VGA_DLC_IP = 15, VGA_DLC_MPC = 129, VGA_DLC_MPC_PLUS = 130
};
extern NB_USHORT gvga_impl_sdlc, gvga_impl_qllc, gvga_impl_tr, gvga_impl_fddi, gvga_impl_ether, gvga_impl_fr,
    gvga_impl_chnl, gvga_impl_ip, gvga_impl_mpc, gvga_impl_mpc_plus;

// The six next-step dialog switches: a flag and the resource suffix each.
struct VGA_LEAD_DIALOG {
  NB_USHORT flag;
  char resource[63];
};
#define VGA_NUM_LEAD_DIALOGS 6
extern VGA_LEAD_DIALOG gvga_lead_dialogs[VGA_NUM_LEAD_DIALOGS];
extern char gvga_web_browser[200];
extern int gvga_web_temp_pid;

// The installation directory of the dialog layout files.
#define VGA_INSTALL_DIR "/opt/norvane/sna/lib64/X11"
#define VGA_APP_CLASS "XOmbrelay"

NB_USHORT vga_initialise_frontend(int *argc, char **argv);
NB_USHORT vga_get_resource_string(const char *suffix, const char *dflt, char *buffer, std::size_t size);
NB_USHORT vga_get_resource_bool(const char *suffix, NB_USHORT dflt);
NB_ULONG vga_get_resource_ulong(const char *suffix, NB_ULONG dflt, NB_ULONG minimum, NB_ULONG maximum);
void vga_get_options();
void vga_print_usage(int mode, char **argv);
// Shortens LANG as the start-up does ("Ja_JP" becomes "ja_JP"); exposed for tests.
void vga_normalise_lang();

// ---------------------------------------------------------------- switches
extern NB_USHORT gvga_supported[5];  // CPI-C, RJE, domain mode, directory, Apply buttons
enum { VGA_SUPPORT_CPIC, VGA_SUPPORT_RJE, VGA_SUPPORT_DOMAIN, VGA_SUPPORT_DIRECTORY, VGA_SUPPORT_APPLY };
extern NB_USHORT gvga_platform;
extern NB_USHORT gvga_corvel;  // release level, always 0
extern NB_USHORT gvga_sarnet;  // release level, always 1
extern NB_USHORT gvga_display_names;
extern NB_USHORT gvga_read_only;
extern unsigned char gvga_null_name[8];

#endif
