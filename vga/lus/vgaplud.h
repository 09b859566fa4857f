// The partner LU dialog ("plud"): defines, changes or copies a partner LU of
// a node in one of three kinds: a normal partner with its location (a
// directory entry under the remote node that owns it, then the partner LU
// definition), an alias (the definition only) and a wildcard (a directory
// entry only).  A change deletes the old definition first; a location the
// node does not know yet gets its remote node entries on the way.
#ifndef VGAPLUD_H
#define VGAPLUD_H

#include <cstddef>

#include "nof/vgawire.h"
#include "platform/base/nbtypes.h"
#include "vga/frame/vgafrm.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;
struct VGA_NODE;
struct VGA_REM_SYS;
struct VGA_REM_PLU;

// The registry's id of the dialog.
#define VGA_UID_PLU_DEF_DIALOG VGA_UID_PLUD

// The kinds, and their help locations.
enum : NB_USHORT { VGA_PLUD_NORMAL = 0, VGA_PLUD_ALIAS = 1, VGA_PLUD_WILDCARD = 2 };
extern const char *vga_plud_normal_help_id;
extern const char *vga_plud_alias_help_id;
extern const char *vga_plud_wildcard_help_id;

// The still-ask flags of the seven questions, in their order.
enum : NB_USHORT {
  VGA_PLUD_ASK_WILDCARD = 0x01,  // 963: the wildcard overlaps another
  VGA_PLUD_ASK_DEPLU = 0x02,     // 952: an alias no wildcard covers on a LEN node
  VGA_PLUD_ASK_LOCATION = 0x04,  // 944: the location is no remote node yet
  VGA_PLUD_ASK_UNNAME = 0x08,    // 957: no uninterpreted name
  VGA_PLUD_ASK_REDEFINE = 0x10,  // 953: a change while the node is active
  VGA_PLUD_ASK_MASTER = 0x20,    // 955: a rename without a configuration file
  VGA_PLUD_ASK_UPDATE = 0x40,    // 951: update the 5250 sessions
  VGA_PLUD_ASK_ALL = 0x7F,
};

// The private copy: bytes 12 to 105 of NAP_DEFINE_PARTNER_LU (byte n is
// block offset n + 12).
struct VGA_PLUD_DEF {
  static constexpr std::size_t size = 94;
  using name = VBytes<0, 17>;
  using alias = VBytes<17, 8>;
  using description = VBytes<25, 32>;
  using kept1 = VBytes<57, 16>;
  using un_name = VBytes<73, 8>;
  using mistra = VU8<81>;
  using kept2 = VBytes<82, 3>;
  using parallel = VU8<85>;
  using kept3 = VBytes<86, 8>;
};

// What the checks found: what the chain sends.
struct VGA_PLUD_VALUES {
  unsigned char name[17];      // EBCDIC, blank padded (a wildcard form for the wildcard kind)
  unsigned char alias[8];      // local text, blank padded; zeros when empty
  char description[32];        // at most 31 characters and a NUL
  unsigned char un_name[8];    // EBCDIC, blank padded; zeros when empty
  NB_UCHAR parallel;
  unsigned char location[17];  // the owner's CP name (normal and wildcard kinds)
};

// NAP_DEFINE_PARTNER_LU (108 bytes, zeroed by the caller) from the checked
// values and the bytes of the private copy that travel unchanged.
void vga_plud_build_define(unsigned char *block, const VGA_PLUD_VALUES &v, const unsigned char *plu_def94);
// NAP_DEFINE_DIRECTORY_ENTRY (108 bytes, zeroed) of the partner LU under its
// location: type 4096 for a wildcard, else 243; parent type 244.
void vga_plud_build_dir_lu(unsigned char *block, const VGA_PLUD_VALUES &v, NB_USHORT wildcard);

// Opens or raises the dialog: with a record and copy 0 it changes that
// partner, with copy 1 it starts a new one from it; without one it adds a
// partner of the kind, with the default location (or none).  1, or 0 when
// the dialog could not be made.
NB_USHORT vga_display_plu_def_dialog(VGA_NODE *node, VGA_REM_PLU *plu, NB_USHORT copy, NB_USHORT kind,
                                     VGA_REM_SYS *location);
// The registry row's procedures.
NB_USHORT vga_get_widgets_plu_conf(VGA_DIALOG_DESC *desc);
NB_USHORT vga_plud_close_proc(VGA_DIALOG_DESC *desc, NB_USHORT forced);
// OK and Apply: the checks, questions and the chain's first verb.  1 when
// handled, 0 when a verb could not be queued.
NB_USHORT vga_plud_issue_verb(VGA_DEF_DESC *desc, NB_USHORT ask_flags);
// The completion of every verb of the chain, and of the session updates.
void vga_define_plu_cb(VGA_WORK *work);
void vga_plud_update_cb(VGA_WORK *work);
// The dialog's row and open request: at start-up.
void vga_install_plu_def_dialog();

#endif
