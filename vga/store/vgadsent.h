// The fields of the query entries (and of the few other blocks) that the data
// store itself reads from the copies it keeps.  Most entries are declared
// whole with their queries (nof/vgavcbq*.h), where the names the store reads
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


// ---------------------------------------------------------------- agreement with the query layouts
// Where the names above and the query layouts (nof/vgavcbq*.h) both name a
// field, they name the same bytes; these checks fail the build when one moves.
#define VGA_SAME_FIELD(STORE, WIRE) \
  static_assert(STORE::off == WIRE::off && STORE::width == WIRE::width, #STORE " and " #WIRE " disagree")
#define VGA_SAME_OFFSET(STORE, WIRE) static_assert(STORE::off == WIRE::off, #STORE " and " #WIRE " begin apart")
#define VGA_SAME_SIZE(STORE, WIRE) static_assert(STORE::size == WIRE::size, #STORE " and " #WIRE " differ in size")
#define VGA_SAME_VALUE(STORE, WIRE) static_assert(+(STORE) == +(WIRE), #STORE " and " #WIRE " differ")

// Connectivity.
VGA_SAME_FIELD(VGA_DLC_ENTRY::name, ::VGA_DLC_DETAIL_ENTRY::dlc_name);
VGA_SAME_FIELD(VGA_DLC_ENTRY::state, ::VGA_DLC_DETAIL_ENTRY::state);
VGA_SAME_FIELD(VGA_DLC_ENTRY::state_bytes, ::VGA_DLC_DETAIL_ENTRY::state_data);
VGA_SAME_FIELD(VGA_DLC_ENTRY::specific_length, ::VGA_DLC_DETAIL_ENTRY::dlc_data_length);
VGA_SAME_FIELD(VGA_DLC_ENTRY::impl_type, ::VGA_DLC_DETAIL_ENTRY::implementation_type);
VGA_SAME_FIELD(VGA_DLC_ENTRY::card_type, ::VGA_DLC_DETAIL_ENTRY::card_type);
VGA_SAME_FIELD(VGA_DLC_ENTRY::dlc_word, ::VGA_DLC_DETAIL_ENTRY::adapter_number);
static_assert(VGA_DLC_ENTRY::fixed_size == ::VGA_DLC_DETAIL_ENTRY::size, "DLC fixed part");
VGA_SAME_FIELD(VGA_PORT_ENTRY::name, ::VGA_PORT_ENTRY::port_name);
VGA_SAME_FIELD(VGA_PORT_ENTRY::state_bytes, ::VGA_PORT_ENTRY::state_data);
VGA_SAME_FIELD(VGA_PORT_ENTRY::template_name, ::VGA_PORT_ENTRY::dspu_template);
VGA_SAME_FIELD(VGA_PORT_ENTRY::port_specific_length, ::VGA_PORT_ENTRY::port_data_length);
VGA_SAME_FIELD(VGA_PORT_ENTRY::link_specific_length, ::VGA_PORT_ENTRY::link_data_length);
VGA_SAME_FIELD(VGA_LS_ENTRY::name, ::VGA_LS_ENTRY::ls_name);
VGA_SAME_FIELD(VGA_LS_ENTRY::status_bytes, ::VGA_LS_ENTRY::status);
VGA_SAME_FIELD(VGA_LS_ENTRY::kept_byte, ::VGA_LS_ENTRY::activation);
VGA_SAME_FIELD(VGA_LS_ENTRY::adjacent_type, ::VGA_LS_ENTRY::adjacent_cp_type);
VGA_SAME_FIELD(VGA_LS_ENTRY::local_pu, ::VGA_LS_ENTRY::host_link);
VGA_SAME_FIELD(VGA_LS_ENTRY::down_pu, ::VGA_LS_ENTRY::dspu_services);
VGA_SAME_FIELD(VGA_LS_ENTRY::variable_length, ::VGA_LS_ENTRY::var_data_length);
VGA_SAME_FIELD(VGA_PU_ENTRY::name, ::VGA_PU_ENTRY::pu_name);
VGA_SAME_FIELD(VGA_PU_ENTRY::attachment, ::VGA_PU_ENTRY::host_attachment);
VGA_SAME_FIELD(VGA_PU_ENTRY::attachment, ::VGA_PU_ENTRY::dspu_services);
static_assert(VGA_NAP_DLUR_ATTACHED == ::NAP_DLUR_ATTACHED, "DLUR attachment");
VGA_SAME_FIELD(VGA_DLUR_PU_ENTRY::name, ::VGA_DLUR_PU_ENTRY::pu_name);
VGA_SAME_FIELD(VGA_CN_ENTRY::name, ::VGA_CN_ENTRY::cn_name);
VGA_SAME_FIELD(VGA_DSPU_TEMPLATE_ENTRY::name, ::VGA_DSPU_TEMPLATE_ENTRY::template_name);
static_assert(VGA_DSLU_RANGE::size == ::VGA_DSPU_RANGE_ENTRY::range::width, "kept LU range");
static_assert(VGA_DSLU_RANGE::first_lu::off + ::VGA_DSPU_RANGE_ENTRY::range::off ==
                  ::VGA_DSPU_RANGE_ENTRY::min_nau::off,
              "a range's first LU");
VGA_SAME_FIELD(VGA_PRIMARY_LINE_ENTRY::name, ::VGA_PRIMARY_LINE_ENTRY::line_name);
VGA_SAME_FIELD(VGA_PRIMARY_LU0_ENTRY::name, ::VGA_PRIMARY_LU0_ENTRY::lu_name);
VGA_SAME_FIELD(VGA_RTP_CONN_ENTRY::name, ::VGA_RTP_CONN_ENTRY::rtp_name);
VGA_SAME_FIELD(VGA_RTP_CONN_ENTRY::partner_name, ::VGA_RTP_CONN_ENTRY::dest_name);

// Local LU 6.2.
VGA_SAME_SIZE(VGA_LU62_ENTRY, ::VGA_LOCAL_LU_ENTRY);
VGA_SAME_FIELD(VGA_LU62_ENTRY::name, ::VGA_LOCAL_LU_ENTRY::lu_name);
VGA_SAME_OFFSET(VGA_LU62_ENTRY::description, ::VGA_LOCAL_LU_ENTRY::description);  // 31 characters of 32
VGA_SAME_FIELD(VGA_LU62_ENTRY::default_lu, ::VGA_LOCAL_LU_ENTRY::default_lu);
VGA_SAME_FIELD(VGA_LU62_ENTRY::access_list, ::VGA_LOCAL_LU_ENTRY::security_list);
VGA_SAME_FIELD(VGA_LU62_ENTRY::alias, ::VGA_LOCAL_LU_ENTRY::lu_alias);
VGA_SAME_FIELD(VGA_LU62_ENTRY::nau_address, ::VGA_LOCAL_LU_ENTRY::nau_address);
VGA_SAME_FIELD(VGA_LU62_ENTRY::pu_name, ::VGA_LOCAL_LU_ENTRY::pu_name);
VGA_SAME_OFFSET(VGA_LU62_ENTRY::value220, ::VGA_LOCAL_LU_ENTRY::timeout);

// LU 0 to 3.
VGA_SAME_FIELD(VGA_LU03_ENTRY::name, ::VGA_LU03_ENTRY::lu_name);
VGA_SAME_FIELD(VGA_LU03_ENTRY::rje_byte, ::VGA_LU03_ENTRY::appl_kind);
VGA_SAME_FIELD(VGA_LU03_ENTRY::user_name2, ::VGA_LU03_ENTRY::second_user_name);
VGA_SAME_FIELD(VGA_LU03_ENTRY::user_type, ::VGA_LU03_ENTRY::user_kind);
VGA_SAME_OFFSET(VGA_LU03_ENTRY::status_part, ::VGA_LU03_ENTRY::def_data);
static_assert(VGA_LU03_ENTRY::status_part::end == ::VGA_LU03_ENTRY::size, "the status part runs to the entry's end");
VGA_SAME_FIELD(VGA_LU03_ENTRY::lu_number, ::VGA_LU03_ENTRY::nau_address);
VGA_SAME_FIELD(VGA_LU03_ENTRY::model, ::VGA_LU03_ENTRY::lu_model);
static_assert(VGA_USER_NAME2_DISTANCE ==
                  ::VGA_LU03_ENTRY::second_user_name::off - ::VGA_LU03_ENTRY::user_name::off,
              "the second user name's distance");

// LU 0 to 3 extra data.
VGA_SAME_FIELD(VGA_LU03_EXTRA_DATA::length, ::VGA_EXTRA_DATA_ENTRY::overlay_size);
VGA_SAME_FIELD(VGA_LU03_EXTRA_DATA::lu_name, ::VGA_EXTRA_DATA_ENTRY::lu_name);
VGA_SAME_FIELD(VGA_LU03_EXTRA_DATA::xd_name, ::VGA_EXTRA_DATA_ENTRY::extra_name);

// Downstream LU.
VGA_SAME_SIZE(VGA_DOWN_LU_ENTRY, ::VGA_DOWNSTREAM_LU_ENTRY);
VGA_SAME_FIELD(VGA_DOWN_LU_ENTRY::name, ::VGA_DOWNSTREAM_LU_ENTRY::lu_name);
VGA_SAME_OFFSET(VGA_DOWN_LU_ENTRY::status_part, ::VGA_DOWNSTREAM_LU_ENTRY::def_data);
VGA_SAME_FIELD(VGA_DOWN_LU_ENTRY::lu_number, ::VGA_DOWNSTREAM_LU_ENTRY::nau_address);
VGA_SAME_FIELD(VGA_DOWN_LU_ENTRY::pu_name, ::VGA_DOWNSTREAM_LU_ENTRY::dspu_name);
VGA_SAME_FIELD(VGA_DOWN_LU_ENTRY::host_lu, ::VGA_DOWNSTREAM_LU_ENTRY::host_lu_name);

// LU 6.2 session timeouts.
// The two headers' constants, compared as numbers.
#define VGA_SAME_VALUE(STORE, WIRE) static_assert(+(STORE) == +(WIRE), #STORE " and " #WIRE " differ")

// Mode definitions (and the built-in mode table, which has the same layout).
VGA_SAME_SIZE(VGA_MODE_RECORD, ::VGA_MODE_DEF_ENTRY);
VGA_SAME_FIELD(VGA_MODE_RECORD::length, ::VGA_MODE_DEF_ENTRY::overlay_size);
VGA_SAME_FIELD(VGA_MODE_RECORD::name, ::VGA_MODE_DEF_ENTRY::mode_name);
VGA_SAME_FIELD(VGA_MODE_RECORD::description, ::VGA_MODE_DEF_ENTRY::description);
VGA_SAME_FIELD(VGA_MODE_RECORD::max_ru_upper, ::VGA_MODE_DEF_ENTRY::max_ru_size_upp);
VGA_SAME_FIELD(VGA_MODE_RECORD::receive_pacing, ::VGA_MODE_DEF_ENTRY::receive_pacing_win);
VGA_SAME_FIELD(VGA_MODE_RECORD::default_ru_size, ::VGA_MODE_DEF_ENTRY::default_ru_size);
VGA_SAME_FIELD(VGA_MODE_RECORD::max_neg_sess_lim, ::VGA_MODE_DEF_ENTRY::max_neg_sess_lim);
VGA_SAME_FIELD(VGA_MODE_RECORD::plu_mode_sess_lim, ::VGA_MODE_DEF_ENTRY::plu_mode_session_limit);
VGA_SAME_FIELD(VGA_MODE_RECORD::min_conwin_src, ::VGA_MODE_DEF_ENTRY::min_conwinners_source);
VGA_SAME_FIELD(VGA_MODE_RECORD::cos_name, ::VGA_MODE_DEF_ENTRY::cos_name);
VGA_SAME_FIELD(VGA_MODE_RECORD::compression, ::VGA_MODE_DEF_ENTRY::compression);
VGA_SAME_FIELD(VGA_MODE_RECORD::compression_level, ::VGA_MODE_DEF_ENTRY::max_compress_lvl);
VGA_SAME_FIELD(VGA_MODE_RECORD::decompression_level, ::VGA_MODE_DEF_ENTRY::max_decompress_lvl);

// Partner LU definitions: the 94 bytes a remote partner keeps.
static_assert(VGA_PLU_DEFN::size == ::VGA_PARTNER_LU_DEF_ENTRY::definition::width, "the kept definition");

// Directory.
VGA_SAME_SIZE(VGA_DIR_ENTRY, ::VGA_DIRECTORY_ENTRY);
VGA_SAME_FIELD(VGA_DIR_ENTRY::name, ::VGA_DIRECTORY_ENTRY::resource_name);
VGA_SAME_FIELD(VGA_DIR_ENTRY::type, ::VGA_DIRECTORY_ENTRY::resource_type);
VGA_SAME_FIELD(VGA_DIR_ENTRY::dir_data, ::VGA_DIRECTORY_ENTRY::dir_data);
VGA_SAME_FIELD(VGA_DIR_ENTRY::parent_name, ::VGA_DIRECTORY_ENTRY::parent_name);
VGA_SAME_FIELD(VGA_DIR_ENTRY::parent_type, ::VGA_DIRECTORY_ENTRY::parent_type);
VGA_SAME_FIELD(VGA_DIR_ENTRY::location, ::VGA_DIRECTORY_ENTRY::location);
VGA_SAME_VALUE(VGA_DIR_LOCATION_PRECEDENCE, ::VGA_DIR_DEFINED);  // a defined entry takes precedence

// Classes of service and their rows.
VGA_SAME_FIELD(VGA_COS_ENTRY::name, ::VGA_COS_ENTRY::cos_name);
VGA_SAME_FIELD(VGA_COS_ENTRY::byte58, ::VGA_COS_ENTRY::predefined);
VGA_SAME_FIELD(VGA_COS_NODE_ROW_ENTRY::row, ::VGA_COS_NODE_ROW_ENTRY::row_index);
VGA_SAME_FIELD(VGA_COS_TG_ROW_ENTRY::row, ::VGA_COS_TG_ROW_ENTRY::row_index);
VGA_SAME_FIELD(::VGA_COS_NODE_ROW_ENTRY::cos_name, ::VGA_COS_TG_ROW_ENTRY::cos_name);

// LS routing.

// The mode entries' summary and detail forms begin alike (the loader reads
// the summary fields of both).
VGA_SAME_FIELD(::VGA_MODE_SUMMARY_ENTRY::mode_name, ::VGA_MODE_DETAIL_ENTRY::mode_name);
VGA_SAME_FIELD(::VGA_MODE_SUMMARY_ENTRY::active_sessions, ::VGA_MODE_DETAIL_ENTRY::active_sessions);
VGA_SAME_FIELD(::VGA_MODE_SUMMARY_ENTRY::partner_name, ::VGA_MODE_DETAIL_ENTRY::partner_name);

// Services, security and the TN3270 server.
VGA_SAME_FIELD(VGA_TP_DEF_ENTRY::access_list, ::VGA_TP_DEF_ENTRY::security_list);
VGA_SAME_SIZE(VGA_CLSEC_ENTRY, ::VGA_USERID_PASSWORD_ENTRY);
VGA_SAME_FIELD(VGA_CLSEC_ENTRY::user_id, ::VGA_USERID_PASSWORD_ENTRY::user_id);
VGA_SAME_FIELD(VGA_CLSEC_ENTRY::profile_count, ::VGA_USERID_PASSWORD_ENTRY::profile_count);
VGA_SAME_FIELD(VGA_CLSEC_ENTRY::password, ::VGA_USERID_PASSWORD_ENTRY::password);
VGA_SAME_FIELD(VGA_CLSEC_ENTRY::profiles, ::VGA_USERID_PASSWORD_ENTRY::profiles);
static_assert(VGA_CLSEC_MAX_PROFILES == VGA_MAX_PROFILES && VGA_CLSEC_PROFILE_LEN == VGA_PROFILE_LEN, "profiles");
VGA_SAME_SIZE(VGA_SLSEC_ENTRY, ::VGA_LU_LU_PASSWORD_ENTRY);
VGA_SAME_FIELD(VGA_SLSEC_ENTRY::partner_name, ::VGA_LU_LU_PASSWORD_ENTRY::partner_name);
VGA_SAME_FIELD(VGA_SLSEC_ENTRY::password, ::VGA_LU_LU_PASSWORD_ENTRY::password);
VGA_SAME_SIZE(VGA_ACCESS_LIST_ENTRY, ::VGA_SECURITY_LIST_ENTRY);
VGA_SAME_FIELD(VGA_ACCESS_LIST_ENTRY::name, ::VGA_SECURITY_LIST_ENTRY::list_name);
VGA_SAME_FIELD(VGA_ACCESS_LIST_ENTRY::definition, ::VGA_SECURITY_LIST_ENTRY::def_data);
VGA_SAME_FIELD(VGA_SECURITY_USER_ENTRY::name, ::VGA_SECURITY_USER_ENTRY::user_name);
VGA_SAME_FIELD(VGA_TN_CLIENT_ENTRY::address, ::VGA_TN_CLIENT_ENTRY::client_address);
VGA_SAME_FIELD(VGA_TN_CLIENT_ENTRY::session_count, ::VGA_TN_CLIENT_ENTRY::num_sessions);
VGA_SAME_SIZE(VGA_TN_SESS_ENTRY, ::VGA_TN_SESSION_ENTRY);
VGA_SAME_FIELD(VGA_TN_SESS_ENTRY::lu2_name, ::VGA_TN_SESSION_ENTRY::printer_lu_name);
VGA_SAME_FIELD(VGA_TN_SESS_ENTRY::number, ::VGA_TN_SESSION_ENTRY::port);
VGA_SAME_FIELD(VGA_TN_SESS_ENTRY::lu_name, ::VGA_TN_SESSION_ENTRY::lu_name);
// The redirector key's fields lie 4 bytes into the entry.
static_assert(VGA_TN_REDIRECT_KEY::default_record::off + 4 == ::VGA_TN_REDIRECT_ENTRY::default_record::off, "");
static_assert(VGA_TN_REDIRECT_KEY::address::off + 4 == ::VGA_TN_REDIRECT_ENTRY::client_address::off, "");
static_assert(VGA_TN_REDIRECT_KEY::port::off + 4 == ::VGA_TN_REDIRECT_ENTRY::client_port::off, "");
VGA_SAME_SIZE(VGA_MISTRA_APPCIP_ENTRY, ::VGA_MISTRA_SESS_ENTRY);
VGA_SAME_FIELD(VGA_MISTRA_APPCIP_ENTRY::number, ::VGA_MISTRA_SESS_ENTRY::session_id);
VGA_SAME_FIELD(VGA_MISTRA_APPCIP_ENTRY::local_name, ::VGA_MISTRA_SESS_ENTRY::local_lu_name);
VGA_SAME_FIELD(VGA_MISTRA_APPCIP_ENTRY::partner_name, ::VGA_MISTRA_SESS_ENTRY::partner_lu_name);
static_assert(::VGA_QUERY_MISTRA_DEFAULTS_LAYOUT::defaults::width == VGA_MISTRA_DEFAULTS_LEN, "");
// The node's kept blocks are the answers' data from offset 12.
static_assert(VGA_NODE_DEFAULTS::size == ::VGA_QUERY_DEFAULTS_LAYOUT::defaults::width, "");
static_assert(VGA_NODE_DEFAULTS::mode_name::off + 12 == ::VGA_QUERY_DEFAULTS_LAYOUT::default_mode::off, "");
static_assert(VGA_NODE_DEFAULTS::value56::off + 12 == ::VGA_QUERY_DEFAULTS_LAYOUT::no_implicit_sessions::off, "");
static_assert(VGA_NODE_DEFAULTS::value58::off + 12 == ::VGA_QUERY_DEFAULTS_LAYOUT::timeout::off, "");
static_assert(VGA_TN_DEFAULTS::size == ::VGA_QUERY_TN_DEFAULTS_LAYOUT::defaults::width, "");
static_assert(VGA_TN_DEFAULTS::value0::off + 12 == ::VGA_QUERY_TN_DEFAULTS_LAYOUT::force_responses::off, "");
static_assert(VGA_TN_DEFAULTS::value4::off + 12 == ::VGA_QUERY_TN_DEFAULTS_LAYOUT::keepalive_interval::off, "");

#undef VGA_SAME_FIELD
#undef VGA_SAME_OFFSET
#undef VGA_SAME_SIZE
#undef VGA_SAME_VALUE

#endif
