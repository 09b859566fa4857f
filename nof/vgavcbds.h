// Layouts of the define, delete and set verbs of a node's services and of
// the domain: conversation and session security, security access lists, TP
// definitions and TP load information, the TN3270 server, the Mistra
// APPC-over-IP defaults, the trace settings, and the domain's node
// definitions, CPI-C side information, emulator users, RJE workstations and
// central logging.  Conventions as in vgavcbdc.h.
#ifndef VGAVCBDS_H
#define VGAVCBDS_H

#include "nof/vgavcbdc.h"

// ---------------------------------------------------------------- conversation security
// NAP_DEFINE_USERID_PASSWORD (0x0058), 196 bytes.
struct VGA_DEF_USERID_PASSWORD_LAYOUT {
  static constexpr std::size_t size = 196;
  using define_type = VU8<12>;        // 2: the profiles extend those kept
  using user_id = VBytes<13, 10>;     // entry offsets 2 to 11
  using def_data = VBytes<32, 162>;   // entry offsets 12 to 173
  using password = VBytes<84, 10>;    // within def_data: EBCDIC, blank padded
};
VGA_LAYOUT_FIELDS(VGA_DEF_USERID_PASSWORD_LAYOUT, VGA_DEF_USERID_PASSWORD_LAYOUT::define_type,
                  VGA_DEF_USERID_PASSWORD_LAYOUT::user_id, VGA_DEF_USERID_PASSWORD_LAYOUT::def_data);
static_assert(VGA_DEF_USERID_PASSWORD_LAYOUT::password::off == 84, "the password at 84");

enum : NB_USHORT { NAP_REMOVE_USER = 1, NAP_REMOVE_PROFILES = 2 };
// NAP_DELETE_USERID_PASSWORD (0x0059), 188 bytes: at most 10 profiles.
struct VGA_DEL_USERID_PASSWORD_LAYOUT {
  static constexpr std::size_t size = 188;
  using delete_type = VU16<12>;
  using user_id = VBytes<14, 10>;
  using num_profiles = VU16<72>;
  static constexpr std::size_t profile_offset = 86;
  static constexpr std::size_t profile_len = 10;
  static constexpr std::size_t max_profiles = (size - profile_offset) / profile_len;
};
VGA_LAYOUT_FIELDS(VGA_DEL_USERID_PASSWORD_LAYOUT, VGA_DEL_USERID_PASSWORD_LAYOUT::delete_type,
                  VGA_DEL_USERID_PASSWORD_LAYOUT::user_id, VGA_DEL_USERID_PASSWORD_LAYOUT::num_profiles);
static_assert(VGA_DEL_USERID_PASSWORD_LAYOUT::max_profiles == 10, "a user ID delete names 10 profiles");

// ---------------------------------------------------------------- session security
// NAP_DEFINE_LU_LU_PASSWORD (0x0060), 112 bytes.
struct VGA_DEF_LU_LU_PASSWORD_LAYOUT {
  static constexpr std::size_t size = 112;
  using lu_name = VBytes<12, 8>;
  using lu_alias = VBytes<20, 8>;
  using plu_name = VBytes<28, 17>;   // entry offsets 10 to 26
  using byte_45 = VU8<45>;           // entry offset 83
  using part_46 = VBytes<46, 48>;    // entry offsets 27 to 74
  using part_102 = VBytes<102, 8>;   // entry offsets 75 to 82
};
VGA_LAYOUT_FIELDS(VGA_DEF_LU_LU_PASSWORD_LAYOUT, VGA_DEF_LU_LU_PASSWORD_LAYOUT::lu_name,
                  VGA_DEF_LU_LU_PASSWORD_LAYOUT::lu_alias, VGA_DEF_LU_LU_PASSWORD_LAYOUT::plu_name,
                  VGA_DEF_LU_LU_PASSWORD_LAYOUT::byte_45, VGA_DEF_LU_LU_PASSWORD_LAYOUT::part_46,
                  VGA_DEF_LU_LU_PASSWORD_LAYOUT::part_102);

// NAP_DELETE_LU_LU_PASSWORD (0x0061), 48 bytes.
struct VGA_DEL_LU_LU_PASSWORD_LAYOUT {
  static constexpr std::size_t size = 48;
  using lu_name = VBytes<12, 8>;
  using plu_name = VBytes<28, 17>;
};
VGA_LAYOUT_FIELDS(VGA_DEL_LU_LU_PASSWORD_LAYOUT, VGA_DEL_LU_LU_PASSWORD_LAYOUT::lu_name,
                  VGA_DEL_LU_LU_PASSWORD_LAYOUT::plu_name);

// ---------------------------------------------------------------- security access lists
// NAP_DEFINE_SECURITY_ACCESS_LIST (0xF0D2): 96 bytes and 12 bytes per user.
struct VGA_DEF_ACCESS_LIST_LAYOUT {
  static constexpr std::size_t size = 96;  // the fixed part
  using list_name = VBytes<12, 14>;        // entry offsets 2 to 15
  using def_data = VBytes<28, 68>;         // entry offsets 24 to 91
  using num_users = VU32<76>;              // within def_data
  static constexpr std::size_t user_offset = 96;
  static constexpr std::size_t user_len = 12;
  static constexpr std::size_t max_users = 100;
};
VGA_LAYOUT_FIELDS(VGA_DEF_ACCESS_LIST_LAYOUT, VGA_DEF_ACCESS_LIST_LAYOUT::list_name,
                  VGA_DEF_ACCESS_LIST_LAYOUT::def_data, VGA_DEF_ACCESS_LIST_LAYOUT::num_users);

// NAP_DELETE_SECURITY_ACCESS_LIST (0xF0D3): 32 bytes and 10 bytes per user.
struct VGA_DEL_ACCESS_LIST_LAYOUT {
  static constexpr std::size_t size = 32;  // the fixed part
  using list_name = VBytes<12, 14>;
  using num_users = VU32<28>;              // 0: the whole list
  static constexpr std::size_t user_offset = 32;
  static constexpr std::size_t user_len = 10;
  static constexpr std::size_t max_users = VGA_DEF_ACCESS_LIST_LAYOUT::max_users;
};
VGA_LAYOUT_FIELDS(VGA_DEL_ACCESS_LIST_LAYOUT, VGA_DEL_ACCESS_LIST_LAYOUT::list_name,
                  VGA_DEL_ACCESS_LIST_LAYOUT::num_users);

// ---------------------------------------------------------------- TP definitions
// NAP_DEFINE_TP (0x0030), 268 bytes.
struct VGA_DEF_TP_LAYOUT {
  static constexpr std::size_t size = 268;
  using tp_name = VBytes<12, 64>;
  using def_data = VBytes<76, 192>;  // entry offsets 66 to 257
};
VGA_LAYOUT_FIELDS(VGA_DEF_TP_LAYOUT, VGA_DEF_TP_LAYOUT::tp_name, VGA_DEF_TP_LAYOUT::def_data);

// NAP_DELETE_TP (0x0031), 76 bytes.
struct VGA_DEL_TP_LAYOUT {
  static constexpr std::size_t size = 76;
  using tp_name = VBytes<12, 64>;
};
VGA_LAYOUT_FIELDS(VGA_DEL_TP_LAYOUT, VGA_DEL_TP_LAYOUT::tp_name);

// NAP_DEFINE_TP_LOAD_INFO (0xF0D5): 268 bytes and the variable data.
struct VGA_DEF_TP_LOAD_INFO_LAYOUT {
  static constexpr std::size_t size = 268;  // the fixed part
  using key_part = VBytes<12, 74>;          // TP name, LU alias and two bytes: entry offsets 2 to 75
  using tp_name = VBytes<12, 64>;
  using lu_alias = VBytes<76, 8>;
  static constexpr std::size_t def_offset = 84;  // 184 bytes of definition, then the variable data
  static constexpr std::size_t def_len = 184;
  using var_length = VU16<266>;
  static constexpr std::size_t var_offset = 268;
  static constexpr std::size_t max_var = 0xFFFF;
};
VGA_LAYOUT_FIELDS(VGA_DEF_TP_LOAD_INFO_LAYOUT, VGA_DEF_TP_LOAD_INFO_LAYOUT::key_part,
                  VGA_DEF_TP_LOAD_INFO_LAYOUT::tp_name, VGA_DEF_TP_LOAD_INFO_LAYOUT::lu_alias,
                  VGA_DEF_TP_LOAD_INFO_LAYOUT::var_length);
static_assert(VGA_DEF_TP_LOAD_INFO_LAYOUT::def_offset + VGA_DEF_TP_LOAD_INFO_LAYOUT::def_len ==
                  VGA_DEF_TP_LOAD_INFO_LAYOUT::var_offset,
              "the variable data follows the definition");

// NAP_DELETE_TP_LOAD_INFO (0xF0D6), 84 bytes.
struct VGA_DEL_TP_LOAD_INFO_LAYOUT {
  static constexpr std::size_t size = 84;
  using tp_name = VBytes<12, 64>;
  using lu_alias = VBytes<76, 8>;
  using key = VBytes<12, 72>;
};
VGA_LAYOUT_FIELDS(VGA_DEL_TP_LOAD_INFO_LAYOUT, VGA_DEL_TP_LOAD_INFO_LAYOUT::tp_name,
                  VGA_DEL_TP_LOAD_INFO_LAYOUT::lu_alias, VGA_DEL_TP_LOAD_INFO_LAYOUT::key);

// ---------------------------------------------------------------- TN3270 server
// NAP_DEFINE_TN3270_ACCESS (0xF090): 392 bytes and 212 bytes per session.
struct VGA_DEF_TN_ACCESS_LAYOUT {
  static constexpr std::size_t size = 392;  // the fixed part
  using address_type = VU16<12>;
  using address = VBytes<14, 256>;
  using def_data = VBytes<272, 120>;        // entry offsets 272 to 391
  using num_sessions = VU32<324>;           // within def_data
  static constexpr std::size_t session_offset = 392;
  static constexpr std::size_t session_len = 212;
  static constexpr std::size_t max_sessions = 100;
};
VGA_LAYOUT_FIELDS(VGA_DEF_TN_ACCESS_LAYOUT, VGA_DEF_TN_ACCESS_LAYOUT::address_type, VGA_DEF_TN_ACCESS_LAYOUT::address,
                  VGA_DEF_TN_ACCESS_LAYOUT::def_data, VGA_DEF_TN_ACCESS_LAYOUT::num_sessions);
#define VGA_TN_SESSION_HIDDEN_OFFSET 144

// NAP_DELETE_TN3270_ACCESS (0xF091): 280 bytes and 48 bytes per session.
struct VGA_DEL_TN_ACCESS_LAYOUT {
  static constexpr std::size_t size = 280;  // the fixed part
  using address_type = VU16<12>;
  using address = VBytes<14, 256>;
  using num_sessions = VU32<272>;
  using all_sessions = VU16<276>;           // with no sessions named: every session, the client stays
  static constexpr std::size_t session_offset = 280;
  static constexpr std::size_t session_len = 48;
  static constexpr std::size_t max_sessions = VGA_DEF_TN_ACCESS_LAYOUT::max_sessions;
};
VGA_LAYOUT_FIELDS(VGA_DEL_TN_ACCESS_LAYOUT, VGA_DEL_TN_ACCESS_LAYOUT::address_type, VGA_DEL_TN_ACCESS_LAYOUT::address,
                  VGA_DEL_TN_ACCESS_LAYOUT::num_sessions, VGA_DEL_TN_ACCESS_LAYOUT::all_sessions);
using VGA_DEL_TN_SESSION_PORT = VU16<0>;  // in each 48-byte session slot

// NAP_DEFINE_TN3270_ASSOCIATION (0xF095), 84 bytes.
struct VGA_DEF_TN_ASSOC_LAYOUT {
  static constexpr std::size_t size = 84;
  using def_data = VBytes<12, 72>;  // entry offsets 4 to 75
  using display_lu = VBytes<12, 8>;
  using printer_lu = VBytes<68, 8>;  // within def_data: entry offset 60
};
VGA_LAYOUT_FIELDS(VGA_DEF_TN_ASSOC_LAYOUT, VGA_DEF_TN_ASSOC_LAYOUT::def_data, VGA_DEF_TN_ASSOC_LAYOUT::display_lu,
                  VGA_DEF_TN_ASSOC_LAYOUT::printer_lu);

// NAP_DELETE_TN3270_ASSOCIATION (0xF096), 20 bytes.
struct VGA_DEL_TN_ASSOC_LAYOUT {
  static constexpr std::size_t size = 20;
  using display_lu = VBytes<12, 8>;
};
VGA_LAYOUT_FIELDS(VGA_DEL_TN_ASSOC_LAYOUT, VGA_DEL_TN_ASSOC_LAYOUT::display_lu);

// NAP_DEFINE_TN_REDIRECT (0xF09C), 872 bytes.
struct VGA_DEF_TN_REDIRECT_LAYOUT {
  static constexpr std::size_t size = 872;
  using key_part = VBytes<12, 342>;   // entry offsets 4 to 345: the client part, which holds the key
  using client_text = VBytes<15, 256>;
  using client_port = VU16<272>;
  using not_redirector = VU8<274>;    // not 0: not for the redirector
  using host_part = VBytes<354, 518>; // entry offsets 346 to 863
};
VGA_LAYOUT_FIELDS(VGA_DEF_TN_REDIRECT_LAYOUT, VGA_DEF_TN_REDIRECT_LAYOUT::key_part,
                  VGA_DEF_TN_REDIRECT_LAYOUT::client_text, VGA_DEF_TN_REDIRECT_LAYOUT::client_port,
                  VGA_DEF_TN_REDIRECT_LAYOUT::not_redirector, VGA_DEF_TN_REDIRECT_LAYOUT::host_part);

// NAP_DELETE_TN_REDIRECT (0xF09D), 356 bytes.
struct VGA_DEL_TN_REDIRECT_LAYOUT {
  static constexpr std::size_t size = 356;
  using key_part = VBytes<12, 342>;
  using client_text = VBytes<15, 256>;
  using client_port = VU16<272>;
  using not_redirector = VU8<274>;
};
VGA_LAYOUT_FIELDS(VGA_DEL_TN_REDIRECT_LAYOUT, VGA_DEL_TN_REDIRECT_LAYOUT::key_part,
                  VGA_DEL_TN_REDIRECT_LAYOUT::client_text, VGA_DEL_TN_REDIRECT_LAYOUT::client_port,
                  VGA_DEL_TN_REDIRECT_LAYOUT::not_redirector);

// The TN3270 settings: NAP_DEFINE_TN3270_DEFAULTS (0xF098, 52 bytes),
// NAP_DEFINE_TN3270_SSL_LDAP (0xF09A, 1682), NAP_DEFINE_TN3270_SLP (0xF0E0,
// 408) and NAP_DEFINE_TN3270_EXPRESS_LOGON (0xF08E, 304, kept whole).
struct VGA_DEF_TN_DEFAULTS_LAYOUT {
  static constexpr std::size_t size = 52;
  using data = VBytes<12, 40>;
};
struct VGA_DEF_TN_SSL_LDAP_LAYOUT {
  static constexpr std::size_t size = 1682;
  using data = VBytes<12, 1670>;
};
struct VGA_DEF_TN_SLP_LAYOUT {
  static constexpr std::size_t size = 408;
  using data = VBytes<12, 394>;
};
struct VGA_DEF_TN_EXPRESS_LOGON_LAYOUT {
  static constexpr std::size_t size = 304;
  using data = VBytes<0, 304>;
};
VGA_LAYOUT_FIELDS(VGA_DEF_TN_DEFAULTS_LAYOUT, VGA_DEF_TN_DEFAULTS_LAYOUT::data);
VGA_LAYOUT_FIELDS(VGA_DEF_TN_SSL_LDAP_LAYOUT, VGA_DEF_TN_SSL_LDAP_LAYOUT::data);
VGA_LAYOUT_FIELDS(VGA_DEF_TN_SLP_LAYOUT, VGA_DEF_TN_SLP_LAYOUT::data);
VGA_LAYOUT_FIELDS(VGA_DEF_TN_EXPRESS_LOGON_LAYOUT, VGA_DEF_TN_EXPRESS_LOGON_LAYOUT::data);

// ---------------------------------------------------------------- Mistra APPC-over-IP defaults
// NAP_DEFINE_MISTRA_APPCIP_DEFAULTS (0xFC00), 356 bytes; the delete (0xFC01)
// is the 12-byte head alone.
struct VGA_DEF_MISTRA_DEFAULTS_LAYOUT {
  static constexpr std::size_t size = 356;
  using data = VBytes<12, 344>;
};
VGA_LAYOUT_FIELDS(VGA_DEF_MISTRA_DEFAULTS_LAYOUT, VGA_DEF_MISTRA_DEFAULTS_LAYOUT::data);
#define VGA_DEL_MISTRA_DEFAULTS_SIZE 12

// ---------------------------------------------------------------- trace settings
// Set trace type (0xF026), 32 bytes.
struct VGA_SET_TRACE_TYPE_LAYOUT {
  static constexpr std::size_t size = 32;
  using trace_flags = VU32<12>;
  using truncation_length = VU32<16>;
  using init_flags = VU8<20>;   // 1: the flags replace those kept
  using set_flags = VU8<21>;    // 1: the flags are added; neither: they are cleared
  using trace_flags2 = VU32<28>;
};
VGA_LAYOUT_FIELDS(VGA_SET_TRACE_TYPE_LAYOUT, VGA_SET_TRACE_TYPE_LAYOUT::trace_flags,
                  VGA_SET_TRACE_TYPE_LAYOUT::truncation_length, VGA_SET_TRACE_TYPE_LAYOUT::init_flags,
                  VGA_SET_TRACE_TYPE_LAYOUT::set_flags, VGA_SET_TRACE_TYPE_LAYOUT::trace_flags2);

// Set configuration-server trace (0xF070), 156 bytes.
struct VGA_SET_CS_TRACE_LAYOUT {
  static constexpr std::size_t size = 156;
  using trace_level = VU16<144>;
  using trace_value = VU16<146>;
};
VGA_LAYOUT_FIELDS(VGA_SET_CS_TRACE_LAYOUT, VGA_SET_CS_TRACE_LAYOUT::trace_level, VGA_SET_CS_TRACE_LAYOUT::trace_value);

// Set back-level configuration-server trace (0xF0A0), 24 bytes.
struct VGA_SET_BACK_CS_TRACE_LAYOUT {
  static constexpr std::size_t size = 24;
  using state = VU32<12>;
  using byte_16 = VU8<16>;
  using byte_17 = VU8<17>;
};
VGA_LAYOUT_FIELDS(VGA_SET_BACK_CS_TRACE_LAYOUT, VGA_SET_BACK_CS_TRACE_LAYOUT::state,
                  VGA_SET_BACK_CS_TRACE_LAYOUT::byte_16, VGA_SET_BACK_CS_TRACE_LAYOUT::byte_17);

// Set TN server trace (0xF093) and set TN3270 SLP trace (0xF0E2), 20 bytes.
struct VGA_SET_LEVEL_TRACE_LAYOUT {
  static constexpr std::size_t size = 20;
  using trace_level = VU16<12>;
};
VGA_LAYOUT_FIELDS(VGA_SET_LEVEL_TRACE_LAYOUT, VGA_SET_LEVEL_TRACE_LAYOUT::trace_level);

// Add DLC trace (0x8000) and remove DLC trace (0x8001), 28 bytes.
enum : NB_UCHAR {
  VGA_DLC_TRACE_ALL = 0,
  VGA_DLC_TRACE_LS = 1,
  VGA_DLC_TRACE_PORT = 2,
  VGA_DLC_TRACE_DLC = 3,
  VGA_DLC_TRACE_PORT4 = 4,
  VGA_DLC_TRACE_PORT5 = 5,
  VGA_DLC_TRACE_EVERY = 6,  // remove: every line trace
  VGA_DLC_TRACE_7 = 7,
};
struct VGA_DLC_TRACE_LAYOUT {
  static constexpr std::size_t size = 28;
  using resource_type = VU8<12>;
  using resource_name = VBytes<13, 8>;
  using byte_26 = VU8<26>;
};
VGA_LAYOUT_FIELDS(VGA_DLC_TRACE_LAYOUT, VGA_DLC_TRACE_LAYOUT::resource_type, VGA_DLC_TRACE_LAYOUT::resource_name,
                  VGA_DLC_TRACE_LAYOUT::byte_26);

// ---------------------------------------------------------------- domain: node definitions
// NAP_DEFINE_NODE (0xF006), 456 bytes.
struct VGA_DEF_NODE_LAYOUT {
  static constexpr std::size_t size = 456;
  using node_name = VBytes<12, 128>;
  using node_def = VBytes<144, 312>;  // node_data offsets 12 to 323
};
VGA_LAYOUT_FIELDS(VGA_DEF_NODE_LAYOUT, VGA_DEF_NODE_LAYOUT::node_name, VGA_DEF_NODE_LAYOUT::node_def);
#define VGA_NODE_DATA_DEF_OFFSET 12

// The node definition itself (312 bytes), offsets counted from its start:
// NAP_DEFINE_NODE carries it from 144, the query node block from 12.
struct VGA_NODE_DEF {
  static constexpr std::size_t size = 312;
  using length = VU16<0>;              // 312
  using description = VBytes<2, 32>;   // at most 31 characters, NUL-terminated
  using nmapi_style = VU8<36>;         // 0 normal, 1 backward-compatible, 2 migration
  using nmvt = VU8<37>;
  using node_type = VU8<50>;           // 1 LEN node, 2 network node, 3 end node, 10 branch network node
  using cp_name = VBytes<51, 17>;      // fully qualified, EBCDIC, blank padded
  using cp_alias = VBytes<68, 8>;      // local code page, blank padded
  using byte76 = VU8<76>;
  using byte77 = VU8<77>;
  using node_id = VBytes<78, 4>;       // block (12 bits) and number (20 bits), big-endian
  using value82 = VU16<82>;
  using value84 = VU16<84>;
  using value86 = VU16<86>;
  using value88 = VU16<88>;
  using byte90 = VU8<90>;
  using byte91 = VU8<91>;
  using value92 = VU16<92>;
  using value94 = VU16<94>;
  using value96 = VU16<96>;
  using value98 = VU16<98>;
  using value100 = VU16<100>;
  using value102 = VU16<102>;
  using value104 = VU32<104>;
  using value108 = VU32<108>;
  using value112 = VU32<112>;
  using value116 = VU16<116>;
  using value118 = VU16<118>;
  using dlur_support = VU8<123>;       // from the node limits' DLUR byte, by node type
  using pu_conc_support = VU8<124>;    // the node limits' PU concentration byte
  using byte125 = VU8<125>;
  using hpr_support = VU8<126>;        // 3 when the node limits offer HPR, 0 on a LEN node
  using byte143 = VU8<143>;
  using cp_lu_syncpt = VU8<212>;       // the control point LU supports syncpoint
  using cp_lu_attributes = VU8<213>;   // bit 0: the control point LU's attributes switch
};
VGA_LAYOUT_CHECK(VGA_NODE_DEF, cp_lu_attributes);
static_assert(VGA_DEF_NODE_LAYOUT::node_def::width == VGA_NODE_DEF::size, "the define carries the whole definition");

// ---------------------------------------------------------------- domain: CPI-C side information
// NAP_DEFINE_CPIC_SIDE_INFO (0x2062), 228 bytes.
struct VGA_DEF_CPIC_LAYOUT {
  static constexpr std::size_t size = 228;
  using sym_dest_name = VBytes<20, 8>;
  using def_data = VBytes<28, 200>;  // entry offsets 12 to 211
};
VGA_LAYOUT_FIELDS(VGA_DEF_CPIC_LAYOUT, VGA_DEF_CPIC_LAYOUT::sym_dest_name, VGA_DEF_CPIC_LAYOUT::def_data);

// NAP_DELETE_CPIC_SIDE_INFO (0x2063), 28 bytes.
struct VGA_DEL_CPIC_LAYOUT {
  static constexpr std::size_t size = 28;
  using sym_dest_name = VBytes<20, 8>;
};
VGA_LAYOUT_FIELDS(VGA_DEL_CPIC_LAYOUT, VGA_DEL_CPIC_LAYOUT::sym_dest_name);

// ---------------------------------------------------------------- domain: emulator users
// NAP_DEFINE_EMULATOR_USER (0xF041): 132 bytes and 112 bytes per session.
struct VGA_DEF_USER_LAYOUT {
  static constexpr std::size_t size = 132;  // the fixed part
  using user_name = VBytes<12, 32>;         // entry offsets 4 to 35
  using def_data = VBytes<44, 88>;          // entry offsets 44 to 131
  using num_sessions = VU32<104>;           // within def_data
  static constexpr std::size_t session_offset = 132;
  static constexpr std::size_t session_len = 112;
  static constexpr std::size_t max_sessions = 256;  // the most one define carries
  using first_session_name = VBytes<134, 8>;
};
VGA_LAYOUT_FIELDS(VGA_DEF_USER_LAYOUT, VGA_DEF_USER_LAYOUT::user_name, VGA_DEF_USER_LAYOUT::def_data,
                  VGA_DEF_USER_LAYOUT::num_sessions);

// NAP_DELETE_EMULATOR_USER (0xF042), 132 bytes: at most 10 session names.
struct VGA_DEL_USER_LAYOUT {
  static constexpr std::size_t size = 132;
  using user_name = VBytes<12, 32>;
  using num_sessions = VU32<44>;
  using session_types = VU16<48>;
  static constexpr std::size_t session_offset = 50;
  static constexpr std::size_t session_len = 8;
  static constexpr std::size_t max_sessions = (size - session_offset) / session_len;
};
VGA_LAYOUT_FIELDS(VGA_DEL_USER_LAYOUT, VGA_DEL_USER_LAYOUT::user_name, VGA_DEL_USER_LAYOUT::num_sessions,
                  VGA_DEL_USER_LAYOUT::session_types);
static_assert(VGA_DEL_USER_LAYOUT::max_sessions == 10, "a user delete names 10 sessions");

// ---------------------------------------------------------------- domain: RJE workstations
// NAP_DEFINE_RJE_WKSTN (0xF061), 316 bytes.
struct VGA_DEF_RJE_WKSTN_LAYOUT {
  static constexpr std::size_t size = 316;
  using wkstn_name = VBytes<12, 4>;
  using def_data = VBytes<16, 300>;  // entry offsets 14 to 313
  using lu_names = VBytes<276, 40>;  // within def_data: 5 x 8 bytes EBCDIC
};
VGA_LAYOUT_FIELDS(VGA_DEF_RJE_WKSTN_LAYOUT, VGA_DEF_RJE_WKSTN_LAYOUT::wkstn_name, VGA_DEF_RJE_WKSTN_LAYOUT::def_data,
                  VGA_DEF_RJE_WKSTN_LAYOUT::lu_names);

// NAP_DELETE_RJE_WKSTN (0xF062), 16 bytes.
struct VGA_DEL_RJE_WKSTN_LAYOUT {
  static constexpr std::size_t size = 16;
  using wkstn_name = VBytes<12, 4>;
};
VGA_LAYOUT_FIELDS(VGA_DEL_RJE_WKSTN_LAYOUT, VGA_DEL_RJE_WKSTN_LAYOUT::wkstn_name);

// ---------------------------------------------------------------- domain: central logging
// Set central logging (0xF021), 16 bytes.
struct VGA_SET_CENTRAL_LOGGING_LAYOUT {
  static constexpr std::size_t size = 16;
  using enabled = VU8<12>;
};
VGA_LAYOUT_FIELDS(VGA_SET_CENTRAL_LOGGING_LAYOUT, VGA_SET_CENTRAL_LOGGING_LAYOUT::enabled);

// Set global log type (0xF024), 20 bytes.
struct VGA_SET_GLOBAL_LOG_TYPE_LAYOUT {
  static constexpr std::size_t size = 20;
  using audit = VU8<12>;              // 1: audit logging on
  using exception = VU8<13>;          // 1: exception logging on
  using succinct_audits = VU8<14>;    // 0: audit verbose
  using succinct_exceptions = VU8<15>;  // 0: exception verbose
};
VGA_LAYOUT_FIELDS(VGA_SET_GLOBAL_LOG_TYPE_LAYOUT, VGA_SET_GLOBAL_LOG_TYPE_LAYOUT::audit,
                  VGA_SET_GLOBAL_LOG_TYPE_LAYOUT::exception, VGA_SET_GLOBAL_LOG_TYPE_LAYOUT::succinct_audits,
                  VGA_SET_GLOBAL_LOG_TYPE_LAYOUT::succinct_exceptions);

// ---------------------------------------------------------------- configuration servers
// NAP_ADD_BACKUP (0xF072) and NAP_DELETE_BACKUP (0xF073): the 12-byte common
// head, the server's 128-character node name, four zero bytes.
struct VGA_BACKUP_LAYOUT {
  static constexpr std::size_t size = 144;
  using server_name = VBytes<12, 128>;
  using reserved = VU32<140>;
};
VGA_LAYOUT_CHECK(VGA_BACKUP_LAYOUT, server_name);
VGA_LAYOUT_CHECK(VGA_BACKUP_LAYOUT, reserved);
static_assert(VGA_BACKUP_LAYOUT::server_name::end == 140, "the name ends where the zero word starts");

#endif
