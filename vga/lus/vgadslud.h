// The downstream LU dialog ("dslud"): defines, changes and copies the LUs
// of downstream PUs whose LUs are defined here (service type 1), singly or
// as a range of NAU addresses, each served through a host LU: an LU 0 to 3
// of the node, an LU pool of the domain, or the primary RUI "#PRIRUI#".  It
// sends NAP_DEFINE_DOWNSTREAM_LU or NAP_DEFINE_DOWNSTREAM_LU_RANGE; a change
// of an existing LU is sent as NAP_DELETE_DOWNSTREAM_LU then the define.
#ifndef VGADSLUD_H
#define VGADSLUD_H

#include <cstddef>

#include "nof/vgawire.h"
#include "platform/base/nbtypes.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;
struct VGA_NODE;
struct VGA_DOWN_LU;
struct VGA_DOWN_PU;
struct VGA_WORK;

#define VGA_UID_DSLU_DIALOG VGA_UID_DSLUD

// The private copy: what NAP_DEFINE_DOWNSTREAM_LU carries from offset 20
// (copy offset n is block offset n + 20, entry offset n + 192).
struct VGA_DSLU_DEFINITION {
  static constexpr std::size_t size = 73;
  static constexpr std::size_t block_offset = 20;
  using description = VBytes<0, 32>;  // at most 31 characters, NUL-terminated
  using nau_address = VU8<48>;
  using dspu_name = VBytes<49, 8>;    // EBCDIC
  using host_lu_name = VBytes<57, 8>; // EBCDIC, or "#PRIRUI#"
  using timeout_flag = VU8<65>;
  using logon_flag = VU8<66>;
};
VGA_LAYOUT_CHECK(VGA_DSLU_DEFINITION, logon_flag);
static_assert(VGA_DSLU_DEFINITION::host_lu_name::off + VGA_DSLU_DEFINITION::block_offset == 77, "host LU at 77");

// The checked values of a define: a single LU or a range.
struct VGA_DSLUD_VALUES {
  NB_USHORT range;             // 1 a range (base name, first and last)
  unsigned char name[8];       // EBCDIC, blank padded; a range's base: 5 bytes
  unsigned char description[32];
  NB_UCHAR first, last;        // a single LU: first is its NAU
  unsigned char pu_name[8];    // EBCDIC
  unsigned char host_lu[8];    // EBCDIC
  NB_UCHAR timeout_flag, logon_flag;
};
// NAP_DEFINE_DOWNSTREAM_LU (96 bytes) or NAP_DEFINE_DOWNSTREAM_LU_RANGE (92
// bytes), zeroed by the caller, by values.range.
void vga_dslud_build(unsigned char *block, const VGA_DSLUD_VALUES &values);
// The name of a range's LU: base name (local text) and the NAU in three
// decimal digits (out holds at least 9 bytes).
void vga_dslud_range_name(const char *base, unsigned nau, char *out);

// Opens or raises the dialog: an LU with copy 0 changes it, copy 1 adds a
// copy; none adds a new LU (on the downstream PU given, when one is).
NB_USHORT vga_display_down_lu_dialog(VGA_NODE *node, VGA_DOWN_LU *lu, NB_USHORT copy, VGA_DOWN_PU *pu);
NB_USHORT vga_get_widgets_dslu_conf(VGA_DIALOG_DESC *desc);
NB_USHORT vga_dslud_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// The still-ask flags of the two forms.
enum : NB_USHORT {
  VGA_DSLUD_ASK_POOL = 1,    // 240: a pool with LUs on other nodes too
  VGA_DSLUD_ASK_ACTIVE = 2,  // 242: changing an active LU
  VGA_DSLUD_ASK_CLASH = 4,   // 241: range names used on other nodes
  VGA_DSLUD_ASK_HOST = 8,    // 239: a range on one host LU
};
// The single form and the range form (OK and Apply choose by the toggles);
// both check through the same steps, the range form with its own.
NB_USHORT vga_issue_def_down_lu(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
NB_USHORT vga_issue_def_down_lu_range(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
void vga_define_down_lu_cb(VGA_WORK *work);
void vga_install_down_lu_dialog();

#endif
