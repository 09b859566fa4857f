// The mode dialog ("moded"): defines, changes or copies one mode definition
// of a node with its LU 6.2 session timeout.  A change runs as up to four
// verbs: NAP_DELETE_MODE of the old name (a rename), NAP_DEFINE_MODE, then
// NAP_DELETE_LU62_TIMEOUT and NAP_DEFINE_LU62_TIMEOUT for the timeout.
// The SNA-defined modes keep their names, CPSVCMG is read-only and SNASVCMG
// keeps its class of service and its fixed session limits.
#ifndef VGAMODED_H
#define VGAMODED_H

#include <cstddef>

#include "nof/vgavcbdl.h"
#include "nof/vgavcbql.h"
#include "nof/vgawire.h"
#include "platform/base/nbtypes.h"
#include "vga/frame/vgafrm.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;
struct VGA_NODE;
struct VGA_MODE_DEF;

// The registry's id of the dialog.
#define VGA_UID_MODE_DIALOG VGA_UID_MODED

// The 104-byte mode definition the dialog edits, as NAP_DEFINE_MODE carries
// it from offset 22 (byte n is block offset n + 22, entry offset n + 10).
struct VGA_MODED_DEF {
  static constexpr std::size_t size = 104;
  using description = VBytes<0, 32>;
  using max_ru_upp = VU16<48>;
  using receive_pacing_win = VU8<50>;
  using default_ru_size = VU8<51>;  // 1: the default RU sizes, 0: the sizes given
  using max_neg_sess_lim = VU16<52>;
  using plu_mode_session_limit = VU16<54>;
  using min_conwinners = VU16<56>;
  using cos_name = VBytes<58, 8>;
  using cryptography = VU8<66>;
  using compression = VU8<67>;
  using auto_act = VU16<68>;
  using min_conlosers = VU16<70>;
  using max_ru_low = VU16<72>;
  using max_receive_pacing_win = VU16<74>;
  using max_out_compression = VU8<76>;
  using max_in_compression = VU8<77>;
};
static_assert(VGA_MODED_DEF::max_ru_upp::off + 10 == VGA_MODE_DEF_ENTRY::max_ru_size_upp::off &&
                  VGA_MODED_DEF::cos_name::off + 10 == VGA_MODE_DEF_ENTRY::cos_name::off &&
                  VGA_MODED_DEF::max_in_compression::off + 10 == VGA_MODE_DEF_ENTRY::max_decompress_lvl::off &&
                  VGA_MODED_DEF::max_out_compression::off + 10 == VGA_MODE_DEF_ENTRY::max_compress_lvl::off &&
                  VGA_MODED_DEF::size == VGA_DEF_MODE_LAYOUT::def_data::width,
              "the private copy is the define block's data");

// Compression levels of the two menus.
enum : NB_UCHAR { VGA_COMP_NONE = 0, VGA_COMP_RLE = 1, VGA_COMP_LZ9 = 2, VGA_COMP_LZ10 = 4 };

// The definition of a new mode: the defaults a new mode starts with.
void vga_moded_new_definition(unsigned char *def104);
// NAP_DEFINE_MODE (128 bytes, zeroed by the caller): the name and the
// definition.
void vga_moded_build_define(unsigned char *block, const unsigned char *name8, const unsigned char *def104);
// NAP_DEFINE_LU62_TIMEOUT (32 bytes, zeroed by the caller) of a mode: type 4,
// the name padded with EBCDIC blanks to 17 bytes, the timeout.
void vga_moded_build_timeout(unsigned char *block, const unsigned char *name8, NB_USHORT seconds);
// The session settings that a change on an active node affects (everything
// but the description, compression and the reserved bytes): 1 when equal.
NB_USHORT vga_moded_same_sessions(const unsigned char *a104, const unsigned char *b104);
// SNASVCMG's limits: (initial limit, contention winners) of (2, 1), (1, 0) or
// (0, 0).
NB_USHORT vga_moded_snasvcmg_limits_ok(NB_ULONG initial, NB_ULONG winners);

// Opens or raises the dialog: a record and copy 0 changes the mode, copy 1
// starts a new one from it, none adds one.  1, or 0 when the dialog could not
// be made.
NB_USHORT vga_display_mode_dialog(VGA_NODE *node, VGA_MODE_DEF *mode, NB_USHORT copy);
// The registry row's procedures.
NB_USHORT vga_get_widgets_mode_dialog(VGA_DIALOG_DESC *desc);
NB_USHORT vga_moded_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// OK and Apply: check the fields and start the define.  1 when handled, 0 when
// memory ran out or the queue refused a verb.
NB_USHORT vga_issue_def_mode(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
// The completion of the dialog's verbs.
void vga_define_mode_cb(VGA_WORK *work);
// The dialog's row and callbacks: at start-up.
void vga_install_mode_dialog();

#endif
