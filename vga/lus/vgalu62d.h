// The local LU 6.2 dialog ("lu62d"): defines, changes and copies the local
// LU 6.2s of a node, independent ones and dependent ones on a local PU.  It
// sends NAP_DEFINE_LOCAL_LU; a change of any LU but the node's control
// point LU is sent as NAP_DELETE_LOCAL_LU followed by the define.  Its
// Advanced button opens the advanced dialog ("lu62a", vgalu62a.cpp), which
// edits further fields of the same private copy.
#ifndef VGALU62D_H
#define VGALU62D_H

#include <cstddef>

#include "nof/vgawire.h"
#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;
struct VGA_NODE;
struct VGA_LU62;
struct VGA_LOCAL_PU;
struct VGA_WORK;

#define VGA_UID_LU62_DIALOG VGA_UID_LU62D
#define VGA_UID_LU62_ADV_DIALOG VGA_UID_LU62A

// The private copy: what NAP_DEFINE_LOCAL_LU carries from its offset 20
// (copy offset n is block offset n + 20, and entry offset n + 12 of the
// local LU query's entry).
struct VGA_LU62_DEFINITION {
  static constexpr std::size_t size = 296;
  static constexpr std::size_t block_offset = 20;
  using description = VBytes<0, 32>;   // at most 31 characters, NUL-terminated
  using access_list = VBytes<33, 14>;  // blank padded, all zero for none
  using lu_alias = VBytes<48, 8>;      // local text, blank padded
  using nau_address = VU8<56>;         // 0 an independent LU
  using syncpt = VU8<57>;
  using dependent = VU16<58>;          // 1 a dependent LU
  using def_pool = VU8<60>;
  using pu_name = VBytes<62, 8>;       // EBCDIC; zero for an independent LU
  using flags = VU8<70>;               // bit 0: passwords disabled
  using sscp_id = VBytes<71, 6>;
  using sys_name = VBytes<80, 128>;
  using timeout = VU32<208>;           // seconds; 0xFFFFFFFF none
  using back_level = VU8<212>;
};
VGA_LAYOUT_CHECK(VGA_LU62_DEFINITION, back_level);
static_assert(VGA_LU62_DEFINITION::timeout::off + VGA_LU62_DEFINITION::block_offset == 228, "timeout at 228");
static_assert(VGA_LU62_DEFINITION::lu_alias::off + VGA_LU62_DEFINITION::block_offset == 68, "alias at 68");
#define VGA_LU62_NEW_TIMEOUT 60
#define VGA_LU62_NO_TIMEOUT 0xFFFFFFFFu

// NAP_DEFINE_LOCAL_LU (316 bytes, zeroed by the caller): the opcode, the
// LU name (8 bytes EBCDIC) at 12 and the definition at 20.
void vga_lu62d_build_define(unsigned char *block, const unsigned char *lu_name, const unsigned char *definition);
// The alias proposed for an LU name: the name without trailing blanks,
// letters A to Z in lower case (out holds at least 9 bytes).
void vga_lu62d_alias_of_name(const char *name, char *out);

// Opens or raises the dialog: an LU with copy 0 changes it, with copy 1
// adds a copy; without one it adds a new LU, dependent (on the PU given,
// when one is) or independent.  1, or 0 when the dialog could not be made.
NB_USHORT vga_display_lu62_dialog(VGA_NODE *node, VGA_LU62 *lu, NB_USHORT copy, VGA_LOCAL_PU *pu,
                                  NB_USHORT dependent);
// The registry row's procedures.
NB_USHORT vga_get_widgets_lu62_conf(VGA_DIALOG_DESC *desc);
NB_USHORT vga_lu62d_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// OK and Apply: checks and starts the define.  1 when handled, 0 when
// memory ran out or a verb could not be queued.  The still-ask flags:
enum : NB_USHORT {
  VGA_LU62D_ASK_ACTIVE = 1,   // 508 (the name on another node) and 558 (active sessions)
  VGA_LU62D_ASK_ROUTING = 2,  // 557 (LS routing entries)
  VGA_LU62D_ASK_RENAME = 4,   // a changed alias: 526, or the sessions' marks with 540
  VGA_LU62D_ASK_MASTER = 8,   // 526 (no domain configuration file to update the sessions in)
};
NB_USHORT vga_issue_def_lu62(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
// The completions of the delete and define, and of the emulator updates.
void vga_define_lu62_cb(VGA_WORK *work);
void vga_lu62d_update_cb(VGA_WORK *work);

// What the advanced dialog reads of its parent: the private copy, whether
// it shows a dependent LU, whether it changes the node's control point LU,
// and its node.
unsigned char *vga_lu62d_definition(VGA_DIALOG_DESC *lu62d);
NB_USHORT vga_lu62d_dependent(VGA_DIALOG_DESC *lu62d);
NB_USHORT vga_lu62d_is_cp_lu(VGA_DIALOG_DESC *lu62d);
VGA_NODE *vga_lu62d_node(VGA_DIALOG_DESC *lu62d);

// The advanced dialog (vgalu62a.cpp): opened over the local LU 6.2 dialog,
// 1 or 0 when it could not be made; its row, at start-up.
NB_USHORT vga_display_lu62_adv(VGA_DIALOG_DESC *lu62d);
void vga_install_lu62_adv_dialog();

void vga_install_lu62_dialog();

#endif
