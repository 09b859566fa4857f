// The node software's base run-time library: handles, EBCDIC, queues, the
// problem log, formatted printing, assertions, the message catalog, the verb
// table, the scheduler hooks and the installation kind.
//
// This header carries no X declarations so that pure-logic code and its tests
// can include it.
#ifndef NBA_H
#define NBA_H

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <nl_types.h>

#include "nbtypes.h"

// ---------------------------------------------------------------- handles
// A handle names a record or descriptor.  It is never 0, and once destroyed it
// never validates again, also after its slot has been given to a new object.
bool nba_hm_initialise();
NBA_HANDLE nba_create_handle(void *object);
void *nba_validate_handle(NBA_HANDLE handle);
void nba_destroy_handle(NBA_HANDLE handle);
// Number of handles that currently validate (diagnostics and tests).
NB_ULONG nba_handle_count();

// ---------------------------------------------------------------- EBCDIC
// Code page 037 against the local code page (ISO 8859-1), in place.
void nba_local_to_ebcdic(void *buffer, NB_USHORT length);
void nba_ebcdic_to_local(void *buffer, NB_USHORT length);

// Character-set checks of EBCDIC text.
enum : NB_USHORT {
  NBA_CHECK_TYPE_1 = 1,   // capitals, digits and national characters anywhere
  NBA_CHECK_TYPE_AE = 4,  // type AE: also lower case and the period
  NBA_CHECK_TYPE_A = 8,   // type A: a capital or national first, then digits too
};
bool nba_check_ebcdic(NB_USHORT type, const void *buffer, NB_USHORT length);

// ---------------------------------------------------------------- queues
// Elements of a queue start with this link.
struct NBA_Q_LINK {
  NBA_Q_LINK *next;
};
struct NBA_Q_HEADER {
  NBA_Q_LINK *head;
  NBA_Q_LINK *tail;
};
void nba_add_to_q_tail(NBA_Q_HEADER *queue, void *element);
void *nba_get_q_head(NBA_Q_HEADER *queue);

// ---------------------------------------------------------------- problem log
// The trace control block.  Bit 0 of byte 16 set means that exception records
// are not to be written; callers test it before each exception.
extern unsigned char *ptrc;
#define NBA_PTRC_SIZE 32
inline bool nba_exceptions_suppressed() { return (ptrc[16] & 0x01) != 0; }

// One record with a code, a subcode and values described by a kinds text of
// blank-separated words: s, i, x, l, lx, c, b, ca, cs, ea, es (ca/cs/ea/es take
// a 16-bit length and a pointer).
void nba_pd_print_problem(NB_ULONG code, NB_ULONG subcode, const char *kinds, ...);
void nba_pd_print_exception(NB_ULONG code, NB_ULONG subcode, const char *kinds, ...);
// Location of the problem log: $XOMBRELAY_PROBLEM_LOG, else
// $XDG_STATE_HOME/xombrelay/problems.log, else ~/.local/state/xombrelay/problems.log.
const char *nba_pd_log_path();

// ---------------------------------------------------------------- printing
// Bounded printf-style formatting; the result is always terminated.
int nb_sprintf(char *buffer, std::size_t size, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
int nb_vsprintf(char *buffer, std::size_t size, const char *format, va_list args)
    __attribute__((format(printf, 3, 0)));
int nb_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
int nb_fprintf(std::FILE *stream, const char *format, ...) __attribute__((format(printf, 2, 3)));

// ---------------------------------------------------------------- assertions
// Records a broken invariant in the problem log and returns.
void v0_assert(const char *file, NB_ULONG line, const char *expression);
#define V0_ASSERT(e) ((e) ? (void)0 : v0_assert(__FILE__, __LINE__, #e))

// Copies at most n bytes without splitting a multibyte character and fills
// the rest of the n bytes with zeros.  A text of n bytes or more is not
// terminated: callers give n + 1 bytes.
void v0_mb_strncpy(char *target, const char *source, std::size_t n);

// ---------------------------------------------------------------- catalog
// The catalog is $XOMBRELAY_CATALOG when set, else
// /opt/norvane/sna/lib/nls/msg/%L/sna.cat with %L the locale (LANG, or C).
#define V0_DEFAULT_CATALOG "/opt/norvane/sna/lib/nls/msg/%L/sna.cat"
const char *v0_message_catalog_path();
int v0_initialise_message_catalog(nl_catd *catalog);
char *v0_get_message(int set, int number, char **text, nl_catd catalog);
void v0_close_message_catalog(nl_catd *catalog);

// ---------------------------------------------------------------- verb table
// One entry of the library's verb table: bytes 0-1 the opcode, byte 2 the
// format level, byte 10 the flags (VNV_FLAG_BUFFER: the block carries a buffer
// that the issuing program owns).
struct VNV_VERB_ENTRY {
  unsigned char bytes[16];
};
enum : unsigned char { VNV_FLAG_BUFFER = 0x02 };
const VNV_VERB_ENTRY *vnv_verb_search(NB_USHORT opcode, unsigned char format, int reserved);
NB_USHORT vnv_entry_opcode(const VNV_VERB_ENTRY *entry);
// Every opcode the table holds, for tests and diagnostics.
std::size_t vnv_table_size();
NB_USHORT vnv_table_opcode(std::size_t index);

// ---------------------------------------------------------------- scheduler
// The library's input sources are bound into the caller's event loop through
// these hooks (the X toolkit's XtAppAddInput and XtRemoveInput have this shape).
typedef void (*VPM_INPUT_PROC)(void *client_data, int *source, unsigned long *id);
typedef unsigned long (*VPM_ADD_INPUT)(void *app_context, int source, void *condition,
                                       VPM_INPUT_PROC proc, void *client_data);
typedef void (*VPM_REMOVE_INPUT)(unsigned long id);
void vpm_asm_use_xt_sched(void *app_context, VPM_ADD_INPUT add_input, VPM_REMOVE_INPUT remove_input);
void vpm_set_io_limit(int limit);
int vpm_get_io_limit();

// Used by the NOF library: register a readable descriptor with its handler.
typedef void (*VPM_READ_PROC)(int fd, void *client_data);
bool vpm_register_input(int fd, VPM_READ_PROC proc, void *client_data);
void vpm_unregister_input(int fd);
// Without an event loop (headless programs and tests): wait up to timeout_ms
// (negative: for ever, 0: do not wait) for input and dispatch what is ready.
// Returns the number of handlers called.
int vpm_pump(int timeout_ms);

// ---------------------------------------------------------------- installation
// True in a client/server (domain) installation.  $XOMBRELAY_CLIENT_SERVER
// set to 0, n or no makes it a stand-alone node; the default is domain mode.
bool vsm_is_client_server();

#endif
