// The fields of the query entries (and of the few other blocks) that the data
// store itself reads from the copies it keeps.  Most entries are declared
// whole with their queries (vga/vgavcbq*.h), where the names the store reads
// them by are added; the kinds declared here are those whose entries the
// store keeps in a form of its own, or whose queries declare no entry.
#ifndef VGADSENT_H
#define VGADSENT_H

#include "nof/vgavcbqc.h"
#include "nof/vgavcbqd.h"
#include "nof/vgavcbql.h"
#include "nof/vgavcbqs.h"
#include "nof/vgawire.h"

// Every list entry begins with its own length.
using VGA_ENTRY_LENGTH = VU16<0>;

// ---------------------------------------------------------------- domain and node
// One entry of the node list.
struct VGA_NODE_LIST_ENTRY {
  static constexpr std::size_t size = 130;
  using name = VBytes<2, 128>;
};
VGA_LAYOUT_CHECK(VGA_NODE_LIST_ENTRY, name);

// The node's query-node answer, kept whole in VGA_NODE::node_data.
struct VGA_NODE_DATA {
  static constexpr std::size_t size = 448;
  using description = VBytes<14, 31>;
  using node_type = VU8<62>;
  using fq_cp_name = VBytes<63, 17>;  // network ID, EBCDIC period, CP name
  using cp_alias = VBytes<80, 8>;
  using dlur_support = VU8<135>;
  using pu_conc_support = VU8<136>;
  using hpr_support = VU8<138>;
  using running = VU32<324>;
};
VGA_LAYOUT_CHECK(VGA_NODE_DATA, fq_cp_name);
VGA_LAYOUT_CHECK(VGA_NODE_DATA, running);

// The node's defaults (VGA_NODE::defaults).
struct VGA_NODE_DEFAULTS {
  static constexpr std::size_t size = 304;
  using mode_name = VBytes<48, 8>;
  using value56 = VU16<56>;
  using value58 = VU16<58>;
};
VGA_LAYOUT_CHECK(VGA_NODE_DEFAULTS, value58);

// The node's TN3270 defaults (VGA_NODE::tn_defaults).
struct VGA_TN_DEFAULTS {
  static constexpr std::size_t size = 40;
  using value0 = VU32<0>;
  using value4 = VU32<4>;
};
VGA_LAYOUT_CHECK(VGA_TN_DEFAULTS, value4);

// ---------------------------------------------------------------- connectivity
struct VGA_DLC_ENTRY {
  static constexpr std::size_t fixed_size = 100;
  static constexpr std::size_t size = 112;  // the fixed part and the card fields the store reads
  using name = VBytes<2, 8>;
  using state = VU8<12>;
  using state_bytes = VBytes<12, 24>;  // offsets 12 to 35
  using specific_length = VU16<98>;
  using impl_type = VU16<100>;
  using card_type = VU32<104>;
  using dlc_word = VU32<108>;
};
VGA_LAYOUT_CHECK(VGA_DLC_ENTRY, specific_length);
VGA_LAYOUT_CHECK(VGA_DLC_ENTRY, dlc_word);



#define VGA_NAP_DLUR_ATTACHED 4




// One LU range of a DSPU template.
struct VGA_DSLU_RANGE {
  static constexpr std::size_t size = 20;
  using first_lu = VU8<0>;
};
VGA_LAYOUT_CHECK(VGA_DSLU_RANGE, first_lu);




#define VGA_LU03_RJE_LU 32
#define VGA_LU03_USER_BOOKKEEPING 3
#define VGA_LU03_STATUS_DATA_LEN 160
// The second user name lies this far after the first (vga_get_emulator_user).
#define VGA_USER_NAME2_DISTANCE 176

// An LU 0 to 3 record's extra data: its own length first.
struct VGA_LU03_EXTRA_DATA {
  static constexpr std::size_t size = 82;
  using length = VU16<0>;
  using lu_name = VBytes<2, 8>;
  using xd_name = VBytes<68, 14>;
};
VGA_LAYOUT_CHECK(VGA_LU03_EXTRA_DATA, xd_name);

struct VGA_LU62_ENTRY {
  static constexpr std::size_t size = 372;
  using name = VBytes<2, 8>;
  using description = VBytes<12, 31>;
  using default_lu = VU8<44>;
  using access_list = VBytes<45, 14>;
  using alias = VBytes<60, 8>;
  using nau_address = VU8<68>;  // 0: an independent LU
  using pu_name = VBytes<74, 8>;
  using value220 = VU16<220>;   // 0xFFFF in the control-point placeholder
};
VGA_LAYOUT_CHECK(VGA_LU62_ENTRY, pu_name);
VGA_LAYOUT_CHECK(VGA_LU62_ENTRY, value220);

struct VGA_DOWN_LU_ENTRY {
  static constexpr std::size_t size = 268;
  using name = VBytes<2, 8>;
  using status_part = VBytes<192, 73>;  // offsets 192 to 264
  using lu_number = VU8<240>;
  using pu_name = VBytes<241, 8>;
  using host_lu = VBytes<249, 8>;
};
VGA_LAYOUT_CHECK(VGA_DOWN_LU_ENTRY, status_part);
VGA_LAYOUT_CHECK(VGA_DOWN_LU_ENTRY, host_lu);


// ---------------------------------------------------------------- partners, directory, modes
struct VGA_DIR_ENTRY {
  static constexpr std::size_t size = 132;
  using name = VBytes<2, 17>;
  using type = VU16<20>;
  using dir_data = VBytes<22, 48>;  // offsets 22 to 69
  using parent_name = VBytes<70, 17>;
  using parent_type = VU16<88>;
  using location = VU8<90>;
};
VGA_LAYOUT_CHECK(VGA_DIR_ENTRY, dir_data);
VGA_LAYOUT_CHECK(VGA_DIR_ENTRY, location);
// Directory resource types: VGA_DIR_TYPE_* (vga/vgavcbql.h).
#define VGA_DIR_LOCATION_PRECEDENCE 3
#define VGA_DIR_DATA_LEN 48

// The partner LU definition kept by a remote partner LU.
struct VGA_PLU_DEFN {
  static constexpr std::size_t size = 94;
  using dir_data = VBytes<25, 48>;  // a partner known from the directory only
};
VGA_LAYOUT_CHECK(VGA_PLU_DEFN, dir_data);

// The session data handed to vga_add_vga_rem_sess.
struct VGA_REM_SESS_DATA {
  static constexpr std::size_t size = 72;
  using local_lu = VBytes<56, 8>;
  using mode = VBytes<64, 8>;
};
VGA_LAYOUT_CHECK(VGA_REM_SESS_DATA, mode);

// The key of a remote partner LU and of an LS routing entry: the fully
// qualified partner name, then the directory type.
struct VGA_REM_PLU_KEY {
  static constexpr std::size_t size = 20;
  using name = VBytes<0, 17>;
  using dir_type = VU16<18>;
};
VGA_LAYOUT_CHECK(VGA_REM_PLU_KEY, dir_type);

// An address key (vga_compare_ip_address): the address after its first byte.
struct VGA_IP_ADDRESS_KEY {
  static constexpr std::size_t size = 17;
  using address = VBytes<1, 16>;
};
VGA_LAYOUT_CHECK(VGA_IP_ADDRESS_KEY, address);

// A mode record (the rows of gv0_sna_modes and a mode definition's copy).
struct VGA_MODE_RECORD {
  static constexpr std::size_t size = 114;
  using length = VU16<0>;
  using name = VBytes<2, 8>;
  using description = VBytes<10, 32>;
  using max_ru_upper = VU16<58>;
  using receive_pacing = VU8<60>;
  using default_ru_size = VU8<61>;
  using max_neg_sess_lim = VU16<62>;
  using plu_mode_sess_lim = VU16<64>;
  using min_conwin_src = VU16<66>;
  using cos_name = VBytes<68, 8>;
  using compression = VU8<77>;
  using compression_level = VU8<86>;
  using decompression_level = VU8<87>;
};
VGA_LAYOUT_CHECK(VGA_MODE_RECORD, cos_name);
VGA_LAYOUT_CHECK(VGA_MODE_RECORD, decompression_level);
#define VGA_DESCRIPTION_LEN 31

// Timeout resource types: VGA_GLOBAL_TIMEOUT and the rest (vga/vgavcbql.h).







#define VGA_RJE_MAX_LUS 5



struct VGA_ACCESS_LIST_ENTRY {
  static constexpr std::size_t size = 92;
  using name = VBytes<2, 14>;
  using definition = VBytes<24, 68>;  // offsets 24 to 91
};
VGA_LAYOUT_CHECK(VGA_ACCESS_LIST_ENTRY, definition);


struct VGA_CLSEC_ENTRY {
  static constexpr std::size_t size = 174;
  using user_id = VBytes<2, 10>;
  using profile_count = VU16<60>;
  using password = VBytes<64, 10>;
  using value72 = VU16<72>;
  using profiles = VBytes<74, 100>;  // at most 10 profiles of 10 characters
};
VGA_LAYOUT_CHECK(VGA_CLSEC_ENTRY, profiles);
#define VGA_CLSEC_MAX_PROFILES 10
#define VGA_CLSEC_PROFILE_LEN 10

struct VGA_SLSEC_ENTRY {
  static constexpr std::size_t size = 86;
  using partner_name = VBytes<10, 17>;
  using password = VBytes<75, 8>;
};
VGA_LAYOUT_CHECK(VGA_SLSEC_ENTRY, password);


struct VGA_TN_SESS_ENTRY {
  static constexpr std::size_t size = 212;
  using lu2_name = VBytes<36, 8>;
  using number = VU16<50>;
  using lu_name = VBytes<52, 8>;
};
VGA_LAYOUT_CHECK(VGA_TN_SESS_ENTRY, lu_name);


// Fields of the redirector key (offsets within the key).
struct VGA_TN_REDIRECT_KEY {
  static constexpr std::size_t size = 342;
  using default_record = VU16<0>;
  using address = VBytes<3, 257>;  // a terminated text
  using port = VU16<260>;
};
VGA_LAYOUT_CHECK(VGA_TN_REDIRECT_KEY, port);

struct VGA_MISTRA_APPCIP_ENTRY {
  static constexpr std::size_t size = 124;
  using number = VU32<4>;
  using local_name = VBytes<9, 17>;
  using partner_name = VBytes<26, 17>;
};
VGA_LAYOUT_CHECK(VGA_MISTRA_APPCIP_ENTRY, partner_name);
#define VGA_MISTRA_DEFAULTS_LEN 344

#endif
