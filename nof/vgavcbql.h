// Layouts of the LU, partner, mode, directory and class-of-service queries of
// a node and of the entries they return: local LUs (LU 6.2), LU 0 to 3 with
// their extra data, downstream LUs, LU pools, LU 6.2 session timeouts, mode
// definitions, the modes and partner LUs in use, partner LU definitions, the
// directory and classes of service with their node and TG rows.
//
// LU, PU, pool, mode and COS names are 8 bytes EBCDIC blank padded; partner,
// CP and resource names are 17-byte fully qualified EBCDIC names; aliases are
// 8 characters of the local code page, blank padded.
#ifndef VGAVCBQL_H
#define VGAVCBQL_H

#include "nof/vganap.h"

// ---------------------------------------------------------------- local LU 6.2
// NAP_QUERY_LOCAL_LU (0x2109): options 0x11, then 0x09.
struct VGA_QUERY_LOCAL_LU_LAYOUT {
  static constexpr std::size_t size = 64;
  using lu_name = VBytes<38, 8>;  // key
};
VGA_LAYOUT_CHECK(VGA_QUERY_LOCAL_LU_LAYOUT, lu_name);

// One local LU 6.2 (detail form; the store keeps all 372 bytes).  def_data is
// what NAP_DEFINE_LOCAL_LU carries from its offset 20 (entry = verb - 8);
// from 308 the LU's status.
struct VGA_LOCAL_LU_ENTRY {
  static constexpr std::size_t size = 372;
  using overlay_size = VU16<0>;
  using lu_name = VBytes<2, 8>;
  using def_data = VBytes<12, 296>;
  using description = VBytes<12, 32>;  // NUL-terminated
  using default_lu = VU8<44>;           // 1: the node's default LU
  using security_list = VBytes<45, 14>;  // a security access list, zero: none
  using lu_alias = VBytes<60, 8>;
  using nau_address = VU8<68>;          // 0: an independent LU
  using syncpt = VU8<69>;
  using dependent = VU16<70>;           // 1 for a dependent LU
  using def_pool = VU8<72>;
  using pu_name = VBytes<74, 8>;        // dependent LU: its local PU
  using flags = VU8<82>;                // bit 0: passwords disabled
  using sscp_id = VBytes<83, 6>;
  using sys_name = VBytes<92, 128>;
  using timeout = VU32<220>;            // seconds, 0xFFFFFFFF none
  using back_level = VU8<224>;
  using status = VBytes<308, 64>;
  using state = VU8<308>;               // 0 inactive, 1 active (the LU's SSCP session, dependent LUs)
};
VGA_LAYOUT_CHECK(VGA_LOCAL_LU_ENTRY, def_data);
VGA_LAYOUT_CHECK(VGA_LOCAL_LU_ENTRY, status);

// ---------------------------------------------------------------- LU 0 to 3
// NAP_QUERY_LU_0_TO_3 (0x211C): the LUs of one local PU; as a list (0x11 /
// 0x09) or one named LU (num_entries 1, 0x05, a 632-byte buffer).
struct VGA_QUERY_LU03_LAYOUT {
  static constexpr std::size_t size = 56;
  using pu_name = VBytes<38, 8>;  // selector, on every page
  using lu_name = VBytes<46, 8>;  // key
  using byte54 = VU8<54>;         // 0
};
VGA_LAYOUT_CHECK(VGA_QUERY_LU03_LAYOUT, byte54);

// One LU of type 0 to 3 (detail form; the store keeps all 632 bytes).  Bytes
// 12 to 515 are its status and application-connection data, bytes 516 to 631
// what NAP_DEFINE_LU_0_TO_3 carries from its offset 20 (entry = verb + 496).
struct VGA_LU03_ENTRY {
  static constexpr std::size_t size = 632;
  using overlay_size = VU16<0>;
  using lu_name = VBytes<2, 8>;
  using detail_data = VBytes<12, 504>;
  using sscp_active = VU8<12>;          // 1: the SSCP-LU session is active
  using appl_conn_active = VU8<13>;     // 1 (NAP_YES): an emulator or application holds the LU
  using plu_active = VU8<14>;           // 1: the PLU-SLU session is active
  using host_attachment = VU8<15>;      // the PU's host attachment
  using appl_user_kind = VU8<20>;       // the user kind, as at user_kind (the refresh check reads it here)
  using user_data = VBytes<136, 360>;   // cleared when the application connection ends
  using status_data = VBytes<136, 160>;
  // User kind 3, an emulator user:
  using user_name = VBytes<136, 32>;
  using user_node_name = VBytes<168, 128>;
  using appl_kind = VU8<300>;           // 32: the LU serves an RJE workstation
  using second_user_name = VBytes<312, 32>;
  // User kind 1, an application: its 8-character EBCDIC name.
  using appl_user_name = VBytes<136, 8>;
  // User kind 4, a TN3270 client:
  using client_address = VBytes<136, 40>;  // the address text, when client_address_type is 1
  using client_port = VU16<176>;
  using client_address_type = VU8<180>;    // 1 an IP address, else a host name
  using client_host_name = VBytes<182, 256>;
  using client_ssl = VU8<440>;             // 1 the session uses SSL
  using client_lu_kind = VU8<441>;         // 2: client_lu_name names the LU or pool asked for
  using client_lu_name = VBytes<442, 8>;
  using cipher_suite = VU8<450>;           // the TLS cipher suite number
  using user_kind = VU8<496>;           // 1 application, 2 other, 3 emulator user (its sessions count), 4 TN3270
  using def_data = VBytes<516, 112>;
  using description = VBytes<516, 32>;
  using nau_address = VU8<564>;         // the LU number
  using pool_name = VBytes<565, 8>;     // zero: in no pool
  using pu_name = VBytes<573, 8>;
  using model_class = VU8<581>;
  using lu_model = VU8<582>;            // 2-5 display, 128 printer, 129 SCS printer, 32 RJE, 255 LU 0
  using sscp_id = VBytes<583, 6>;
  using timeout = VU16<590>;
  using def_tail = VU32<628>;           // NAP_DEFINE_LU_0_TO_3 offset 132
  // Names the store reads them by.
  using name = VBytes<2, 8>;
  using rje_byte = VU8<300>;
  using user_name2 = VBytes<312, 32>;
  using user_type = VU8<496>;
  using status_part = VBytes<516, 116>;
  using lu_number = VU8<564>;
  using model = VU8<582>;
};
VGA_LAYOUT_CHECK(VGA_LU03_ENTRY, detail_data);
VGA_LAYOUT_CHECK(VGA_LU03_ENTRY, def_tail);
enum : NB_UCHAR {
  VGA_LU03_USER_APPLICATION = 1,
  VGA_LU03_USER_OTHER = 2,
  VGA_LU03_USER_EMULATOR = 3,
  VGA_LU03_USER_TN3270 = 4,
};
#define VGA_LU03_APPL_RJE 32

// ---------------------------------------------------------------- LU 0 to 3 extra data
// NAP_QUERY_EXTRA_DATA (0xF067): the extra data of one kind of resource; the
// answer keeps the kind at 38.
struct VGA_QUERY_EXTRA_DATA_LAYOUT {
  static constexpr std::size_t size = 128;
  using resource_kind = VU16<38>;     // 0x5000: the LU 0 to 3 definitions
  using by_name = VU16<40>;           // 1
  using extra_name = VBytes<106, 14>;  // key: the previous entry's extra_name
};
VGA_LAYOUT_CHECK(VGA_QUERY_EXTRA_DATA_LAYOUT, extra_name);
#define VGA_EXTRA_DATA_LU03 0x5000

// One extra-data block (what NAP_DEFINE_EXTRA_DATA carries from its offset
// 14 at entry 2 to 129, then its 32-bit at 142 and 16-bit at 146).
struct VGA_EXTRA_DATA_ENTRY {
  static constexpr std::size_t size = 136;
  using overlay_size = VU16<0>;
  using data = VBytes<2, 128>;
  using lu_name = VBytes<2, 8>;        // EBCDIC
  using extra_text = VBytes<10, 58>;   // NUL-terminated text (the layout of the node's own data)
  using extra_name = VBytes<68, 14>;
  using data_long = VU32<130>;
  using data_short = VU16<134>;
};
VGA_LAYOUT_CHECK(VGA_EXTRA_DATA_ENTRY, data);
VGA_LAYOUT_CHECK(VGA_EXTRA_DATA_ENTRY, data_short);

// ---------------------------------------------------------------- downstream LUs
// NAP_QUERY_DOWNSTREAM_LU (0x211F): the LUs of one downstream PU; always
// detail (0x11/0x09).
struct VGA_QUERY_DOWNSTREAM_LU_LAYOUT {
  static constexpr std::size_t size = 56;
  using pu_name = VBytes<38, 8>;  // selector, on every page
  using lu_name = VBytes<46, 8>;  // key
  using byte54 = VU8<54>;         // 0
};
VGA_LAYOUT_CHECK(VGA_QUERY_DOWNSTREAM_LU_LAYOUT, byte54);

// One downstream LU (the store keeps all 268 bytes).  def_data is what
// NAP_DEFINE_DOWNSTREAM_LU carries from its offset 20 (entry = verb + 172).
struct VGA_DOWNSTREAM_LU_ENTRY {
  static constexpr std::size_t size = 268;
  using overlay_size = VU16<0>;
  using lu_name = VBytes<2, 8>;
  using sscp_active = VU8<12>;   // the two session-status bytes
  using plu_active = VU8<13>;
  using lu_origin = VU8<14>;     // 1 defined, 2 made for a PU served by DLUR
  using def_data = VBytes<192, 76>;
  using description = VBytes<192, 32>;
  using nau_address = VU8<240>;  // the LU number
  using dspu_name = VBytes<241, 8>;
  using host_lu_name = VBytes<249, 8>;  // host LU or pool, or "#PRIRUI#"
  using timeout_flag = VU8<257>;
  using logon_flag = VU8<258>;
};
VGA_LAYOUT_CHECK(VGA_DOWNSTREAM_LU_ENTRY, def_data);
enum : NB_UCHAR { VGA_DOWN_LU_DEFINED = 1, VGA_DOWN_LU_DLUR = 2 };

// ---------------------------------------------------------------- LU pools
// NAP_QUERY_LU_POOL (0x211D): options 0x12, then 0x0A.
struct VGA_QUERY_LU_POOL_LAYOUT {
  static constexpr std::size_t size = 56;
  using pool_name = VBytes<38, 8>;  // key
};
VGA_LAYOUT_CHECK(VGA_QUERY_LU_POOL_LAYOUT, pool_name);

// One pool of the node.  Size chosen (44): it holds the fields below.
struct VGA_LU_POOL_ENTRY {
  static constexpr std::size_t size = 44;
  using overlay_size = VU16<0>;
  using pool_name = VBytes<2, 8>;
  using description = VBytes<10, 32>;
  using num_lus = VU16<42>;   // the node's LUs in the pool
};
VGA_LAYOUT_CHECK(VGA_LU_POOL_ENTRY, num_lus);

// ---------------------------------------------------------------- LU 6.2 session timeouts
// NAP_QUERY_LU62_TIMEOUT (0x20FA): the key is the previous entry's bytes 2
// to 19 at 38 to 55.
struct VGA_QUERY_LU62_TIMEOUT_LAYOUT {
  static constexpr std::size_t size = 56;
  using resource_type = VU8<38>;
  using resource_name = VBytes<39, 17>;
};
VGA_LAYOUT_CHECK(VGA_QUERY_LU62_TIMEOUT_LAYOUT, resource_name);

struct VGA_LU62_TIMEOUT_ENTRY {
  static constexpr std::size_t size = 22;
  using overlay_size = VU16<0>;
  using resource_type = VU8<2>;           // 1 global, 2 local LU, 3 partner LU, 4 mode
  using resource_name = VBytes<3, 17>;    // EBCDIC; local LU and mode names blank padded
  using timeout = VU16<20>;               // seconds
  // Names the store reads them by.
  using resource_name_rest = VBytes<11, 9>;
};
VGA_LAYOUT_CHECK(VGA_LU62_TIMEOUT_ENTRY, timeout);
enum : NB_UCHAR {
  VGA_GLOBAL_TIMEOUT = 1,
  NAP_LOCAL_LU_TIMEOUT = 2,
  VGA_PARTNER_LU_TIMEOUT = 3,
  NAP_MODE_TIMEOUT = 4,
};

// ---------------------------------------------------------------- mode definitions
// NAP_QUERY_MODE_DEFINITION (0x210D): options 0x11, then 0x09.
struct VGA_QUERY_MODE_DEF_LAYOUT {
  static constexpr std::size_t size = 48;
  using mode_name = VBytes<38, 8>;  // key
};
VGA_LAYOUT_CHECK(VGA_QUERY_MODE_DEF_LAYOUT, mode_name);

// One mode definition, also the layout of the built-in mode table.  Bytes 10
// to 113 are what NAP_DEFINE_MODE carries from its offset 22 (entry = verb - 12).
struct VGA_MODE_DEF_ENTRY {
  static constexpr std::size_t size = 114;
  using overlay_size = VU16<0>;           // 114
  using mode_name = VBytes<2, 8>;
  using def_data = VBytes<10, 104>;
  using description = VBytes<10, 32>;
  using max_ru_size_upp = VU16<58>;
  using receive_pacing_win = VU8<60>;
  using default_ru_size = VU8<61>;        // 1: use the default RU sizes
  using max_neg_sess_lim = VU16<62>;
  using plu_mode_session_limit = VU16<64>;
  using min_conwinners_source = VU16<66>;
  using cos_name = VBytes<68, 8>;
  using cryptography = VU8<76>;
  using compression = VU8<77>;
  using auto_act = VU16<78>;
  using min_conloser_src = VU16<80>;
  using max_ru_size_low = VU16<82>;
  using max_receive_pacing_win = VU16<84>;
  using max_compress_lvl = VU8<86>;
  using max_decompress_lvl = VU8<87>;
};
VGA_LAYOUT_CHECK(VGA_MODE_DEF_ENTRY, def_data);
VGA_LAYOUT_CHECK(VGA_MODE_DEF_ENTRY, max_decompress_lvl);

// ---------------------------------------------------------------- modes in use
// NAP_QUERY_MODE (0x210C): the modes of one local LU, ordered by partner
// name then mode name (the key is the 25 bytes from 62).  A list with
// (0x10 without a partner key, 0x08 with one) and the extra bits, or the
// named entries with num_entries the count and 0x04.
struct VGA_QUERY_MODE_LAYOUT {
  static constexpr std::size_t size = 88;
  using lu_name = VBytes<38, 8>;        // selector, on every page
  using lu_alias = VBytes<46, 8>;       // selector when lu_name is zero
  using partner_name = VBytes<62, 17>;  // key
  using mode_name = VBytes<79, 8>;      // key
  using key = VBytes<62, 25>;
};
VGA_LAYOUT_CHECK(VGA_QUERY_MODE_LAYOUT, key);

// Summary form.  Size chosen (80): it holds the fields below.
struct VGA_MODE_SUMMARY_ENTRY {
  static constexpr std::size_t size = 80;
  using overlay_size = VU16<0>;
  using mode_name = VBytes<2, 8>;
  using session_limit = VU16<58>;
  using active_sessions = VU16<60>;
  using partner_name = VBytes<62, 17>;
};
VGA_LAYOUT_CHECK(VGA_MODE_SUMMARY_ENTRY, partner_name);

// Detail form.  Size chosen (96): the session limits dialog reads up to 93,
// and a single entry must fit its 120-byte buffer.
struct VGA_MODE_DETAIL_ENTRY {
  static constexpr std::size_t size = 96;
  using overlay_size = VU16<0>;
  using mode_name = VBytes<2, 8>;
  using description = VBytes<10, 32>;
  using session_limit = VU16<58>;
  using active_sessions = VU16<60>;
  using partner_name = VBytes<62, 17>;
  using min_conwinners = VU16<82>;
  using min_conlosers = VU16<84>;
  using pending_sessions = VU16<86>;
  using auto_act = VU16<88>;
  using act_conwinners = VU16<90>;
  using act_conlosers = VU16<92>;
};
VGA_LAYOUT_CHECK(VGA_MODE_DETAIL_ENTRY, act_conlosers);

// ---------------------------------------------------------------- partner LUs in use
// NAP_QUERY_PARTNER_LU (0x2111): the partners of one local LU.
struct VGA_QUERY_PARTNER_LU_LAYOUT {
  static constexpr std::size_t size = 80;
  using lu_name = VBytes<38, 8>;        // selector, on every page
  using lu_alias = VBytes<46, 8>;       // selector when lu_name is zero
  using partner_name = VBytes<62, 17>;  // key
};
VGA_LAYOUT_CHECK(VGA_QUERY_PARTNER_LU_LAYOUT, partner_name);

// One partner.  Size chosen (96): it holds the owning CP flag at 95.
struct VGA_PARTNER_LU_ENTRY {
  static constexpr std::size_t size = 96;
  using overlay_size = VU16<0>;
  using plu_alias = VBytes<2, 8>;
  using partner_name = VBytes<10, 17>;
  using active_sessions = VU16<28>;
  using parallel_sessions = VU8<30>;
  using owning_cp_name = VBytes<78, 17>;
  using owning_cp_valid = VU8<95>;      // 1: owning_cp_name is set
};
VGA_LAYOUT_CHECK(VGA_PARTNER_LU_ENTRY, owning_cp_valid);

// ---------------------------------------------------------------- partner LU definitions
// NAP_QUERY_PARTNER_LU_DEFINITION (0x2112): options 0x11, then 0x09; the
// list is ordered by the 8-byte alias, the key the previous entry's alias.
// Definitions without an alias carry eight zero bytes and come first; the
// 8-byte key cannot tell two of them apart, so a page must not end between
// two of them (the partner's full name at 46 may be sent to tell them apart).
struct VGA_QUERY_PARTNER_LU_DEF_LAYOUT {
  static constexpr std::size_t size = 64;
  using plu_alias = VBytes<38, 8>;      // key
  using partner_name = VBytes<46, 17>;  // key, second part; zero: not given
};
VGA_LAYOUT_CHECK(VGA_QUERY_PARTNER_LU_DEF_LAYOUT, partner_name);

// One definition: from 28 the 94 bytes the store keeps, laid out as
// NAP_DEFINE_PARTNER_LU carries them from its offset 12 (entry = verb + 16).
struct VGA_PARTNER_LU_DEF_ENTRY {
  static constexpr std::size_t size = 122;
  using overlay_size = VU16<0>;
  using plu_alias = VBytes<2, 8>;
  using partner_name = VBytes<10, 17>;
  using definition = VBytes<28, 94>;
  using def_partner_name = VBytes<28, 17>;
  using def_plu_alias = VBytes<45, 8>;
  using description = VBytes<53, 32>;
  using uninterpreted_name = VBytes<101, 8>;
  using mistra_routing = VU8<109>;      // 0 SNA, 1 TCP/IP, 2, 3, 255 the default
  using parallel_sessions = VU8<113>;
};
VGA_LAYOUT_CHECK(VGA_PARTNER_LU_DEF_ENTRY, definition);
VGA_LAYOUT_CHECK(VGA_PARTNER_LU_DEF_ENTRY, parallel_sessions);

// ---------------------------------------------------------------- directory
// NAP_QUERY_DIRECTORY_ENTRY (0x2105): options 0x11, then 0x09 after the
// previous entry's name and type.  The entries come in directory order: each
// network node, then its LUs, then each of its end nodes followed by the end
// node's LUs; end nodes without a network node and their LUs after them.
struct VGA_QUERY_DIRECTORY_LAYOUT {
  static constexpr std::size_t size = 104;
  using resource_name = VBytes<38, 17>;  // key
  using resource_type = VU16<56>;        // key
  using parent_name = VBytes<58, 17>;    // not set by the program; its first 8 bytes are reported
};
VGA_LAYOUT_CHECK(VGA_QUERY_DIRECTORY_LAYOUT, parent_name);

// One directory entry (the store keeps all 132 bytes).
struct VGA_DIRECTORY_ENTRY {
  static constexpr std::size_t size = 132;
  using overlay_size = VU16<0>;
  using resource_name = VBytes<2, 17>;
  using resource_type = VU16<20>;        // 246 network node, 244 end node, 243 LU, 4096 wildcard LU
  using dir_data = VBytes<22, 48>;
  using description = VBytes<22, 32>;
  using parent_name = VBytes<70, 17>;    // the owning CP; zero: none
  using parent_type = VU16<88>;
  using location = VU8<90>;              // 1 this node, 2 cached, 3 defined
  using location_class = VU8<91>;        // set by the program
};
VGA_LAYOUT_CHECK(VGA_DIRECTORY_ENTRY, location_class);
enum : NB_USHORT {
  VGA_DIR_TYPE_LU = 243,
  VGA_DIR_TYPE_END_NODE = 244,
  VGA_DIR_TYPE_NETWORK_NODE = 246,
  VGA_DIR_TYPE_WILDCARD = 4096,
};
enum : NB_UCHAR { VGA_DIR_LOCAL = 1, VGA_DIR_CACHED = 2, VGA_DIR_DEFINED = 3 };

// ---------------------------------------------------------------- classes of service
// NAP_QUERY_COS (0x2102).
struct VGA_QUERY_COS_LAYOUT {
  static constexpr std::size_t size = 48;
  using cos_name = VBytes<38, 8>;  // key
};
VGA_LAYOUT_CHECK(VGA_QUERY_COS_LAYOUT, cos_name);

// One class of service (the store keeps all 96 bytes).
struct VGA_COS_ENTRY {
  static constexpr std::size_t size = 96;
  using overlay_size = VU16<0>;
  using cos_name = VBytes<2, 8>;
  using description = VBytes<10, 32>;
  using predefined = VU8<58>;        // 1 for the classes SNA defines
  using num_node_rows = VU16<60>;
  using num_tg_rows = VU16<62>;
  // Names the store reads them by.
  using name = VBytes<2, 8>;
  using byte58 = VU8<58>;
};
VGA_LAYOUT_CHECK(VGA_COS_ENTRY, num_tg_rows);

// NAP_QUERY_COS_NODE_ROW (0x2103) and NAP_QUERY_COS_TG_ROW (0x2104): the rows
// of every class, ordered by class name then row number.
struct VGA_QUERY_COS_ROW_LAYOUT {
  static constexpr std::size_t size = 48;
  using cos_name = VBytes<38, 8>;  // key
  using row_index = VU16<46>;      // key
};
VGA_LAYOUT_CHECK(VGA_QUERY_COS_ROW_LAYOUT, row_index);

// A node row (the store keeps all 22 bytes).
struct VGA_COS_NODE_ROW_ENTRY {
  static constexpr std::size_t size = 22;
  using overlay_size = VU16<0>;
  using cos_name = VBytes<2, 8>;
  using row_index = VU16<10>;
  using weight = VU16<12>;
  using route_resistance_min = VU8<14>;
  using route_resistance_max = VU8<15>;
  using congestion_min = VU8<16>;
  using congestion_max = VU8<17>;
  // Names the store reads them by.
  using row = VU16<10>;
};
VGA_LAYOUT_CHECK(VGA_COS_NODE_ROW_ENTRY, congestion_max);

// A TG row (the store keeps all 44 bytes).
struct VGA_COS_TG_ROW_ENTRY {
  static constexpr std::size_t size = 44;
  using overlay_size = VU16<0>;
  using cos_name = VBytes<2, 8>;
  using row_index = VU16<10>;
  using weight = VU16<12>;
  using tg_chars_min = VBytes<14, 15>;
  using tg_chars_max = VBytes<29, 15>;
  // Names the store reads them by.
  using row = VU16<10>;
};
VGA_LAYOUT_CHECK(VGA_COS_TG_ROW_ENTRY, tg_chars_max);

#endif
