// Layouts of the service, security, TN3270 server and node-settings queries
// of a node and of what they return: TP definitions and TP load information,
// user IDs and passwords, LU-LU passwords, security access lists with their
// users, TN3270 access definitions with their sessions, associations,
// defaults, express logon, SSL and LDAP, SLP and redirector definitions, the
// Mistra APPC-over-IP defaults and sessions, the node defaults, the node
// limits, the query of the node itself, the init and stop node verbs and the
// trace queries.
#ifndef VGAVCBQS_H
#define VGAVCBQS_H

#include "nof/vganap.h"

// ---------------------------------------------------------------- TP definitions
// NAP_QUERY_TP_DEFINITION (0x2116): options 0x11, then 0x09.
struct VGA_QUERY_TP_DEF_LAYOUT {
  static constexpr std::size_t size = 104;
  using tp_name = VBytes<38, 64>;  // key
};
VGA_LAYOUT_CHECK(VGA_QUERY_TP_DEF_LAYOUT, tp_name);

// One TP definition: from 66 what NAP_DEFINE_TP carries from its offset 76
// (entry = verb - 10).
struct VGA_TP_DEF_ENTRY {
  static constexpr std::size_t size = 258;
  using overlay_size = VU16<0>;          // 258
  using tp_name = VBytes<2, 64>;         // EBCDIC, blank padded (or hexadecimal bytes)
  using def_data = VBytes<66, 192>;
  using description = VBytes<66, 32>;
  using security_list = VBytes<98, 14>;  // zero: none
  using conv_type = VU8<114>;            // 0 basic, 1 mapped, 2 either
  using security_required = VU8<115>;
  using sync_level = VU8<116>;           // 0 none, 1 confirm, 2 either, 3 sync point, 4 negotiable
  using pip_allowed = VU8<119>;
  // Names the store reads them by.
  using access_list = VBytes<98, 14>;
};
VGA_LAYOUT_CHECK(VGA_TP_DEF_ENTRY, def_data);

// ---------------------------------------------------------------- TP load information
// NAP_QUERY_TP_LOAD_INFO (0xF0D7) on the node's TP load-information file; the
// key is the previous entry's 72 bytes from its offset 2.
struct VGA_QUERY_TP_LOAD_INFO_LAYOUT {
  static constexpr std::size_t size = 112;
  using tp_key = VBytes<40, 72>;
  using tp_name = VBytes<40, 64>;
  using lu_alias = VBytes<104, 8>;
};
VGA_LAYOUT_CHECK(VGA_QUERY_TP_LOAD_INFO_LAYOUT, tp_key);

// One TP load-information entry: a 260-byte fixed part, then ltv_length bytes
// of LTV entries (VGA_LTV_ENTRY); overlay_size is at least 260 + ltv_length.
// def_data is what NAP_DEFINE_TP_LOAD_INFO carries from its offset 84
// (entry = verb - 8).
struct VGA_TP_LOAD_INFO_ENTRY {
  static constexpr std::size_t size = 260;  // the fixed part
  static constexpr std::size_t fixed_size = 260;
  using overlay_size = VU16<0>;
  using tp_key = VBytes<2, 72>;
  using tp_name = VBytes<2, 64>;
  using lu_alias = VBytes<66, 8>;        // blanks: the default local LU
  using def_data = VBytes<76, 184>;
  using description = VBytes<76, 32>;
  using user_id = VBytes<124, 64>;
  using group_id = VBytes<188, 64>;
  using timeout = VI32<252>;             // -1 none
  using load_type = VU8<256>;            // 1 non-queued, 2 queued, 3 queued with broadcast
  using compatible = VU8<257>;           // 2 yes, 1 no
  using ltv_length = VU16<258>;
};
VGA_LAYOUT_CHECK(VGA_TP_LOAD_INFO_ENTRY, ltv_length);
#define VGA_TP_LOAD_INFO_FIXED_SIZE 260

// One LTV entry: its length (big-endian, counting these 3 bytes), its type,
// then the text without a NUL.
struct VGA_LTV_ENTRY {
  static constexpr std::size_t size = 3;  // the header
  using ltv_len = VBE16<0>;
  using ltv_type = VU8<2>;
};
VGA_LAYOUT_CHECK(VGA_LTV_ENTRY, ltv_type);
enum : NB_UCHAR {
  VGA_LTV_PATH = 1,
  VGA_LTV_ARGUMENTS = 2,
  VGA_LTV_STDIN = 3,
  VGA_LTV_STDOUT = 4,
  VGA_LTV_STDERR = 5,
  VGA_LTV_ENVIRONMENT = 6,
};

// ---------------------------------------------------------------- user IDs and passwords
// NAP_QUERY_USERID_PASSWORD (0x212B).
struct VGA_QUERY_USERID_PASSWORD_LAYOUT {
  static constexpr std::size_t size = 48;
  using user_id = VBytes<38, 10>;  // key, EBCDIC
};
VGA_LAYOUT_CHECK(VGA_QUERY_USERID_PASSWORD_LAYOUT, user_id);

// One user ID: from 12 what NAP_DEFINE_USERID_PASSWORD carries from its
// offset 32 (entry = verb - 20).
struct VGA_USERID_PASSWORD_ENTRY {
  static constexpr std::size_t size = 174;
  using overlay_size = VU16<0>;
  using user_id = VBytes<2, 10>;         // EBCDIC, blank padded
  using def_data = VBytes<12, 162>;
  using description = VBytes<12, 32>;
  using profile_count = VU16<60>;        // at most 10
  using password_flags = VU16<62>;
  using password = VBytes<64, 10>;       // EBCDIC, blank padded
  using profiles = VBytes<74, 100>;      // 10 bytes each
};
VGA_LAYOUT_CHECK(VGA_USERID_PASSWORD_ENTRY, profiles);
#define VGA_MAX_PROFILES 10
#define VGA_PROFILE_LEN 10

// ---------------------------------------------------------------- LU-LU passwords
// NAP_QUERY_LU_LU_PASSWORD (0x212A): the passwords of one local LU.
struct VGA_QUERY_LU_LU_PASSWORD_LAYOUT {
  static constexpr std::size_t size = 80;
  using lu_name = VBytes<38, 8>;        // selector, on every page
  using lu_alias = VBytes<46, 8>;       // selector when lu_name is zero
  using partner_name = VBytes<62, 17>;  // key
};
VGA_LAYOUT_CHECK(VGA_QUERY_LU_LU_PASSWORD_LAYOUT, partner_name);

// One LU-LU password (the store keeps all 86 bytes): from 27 what
// NAP_DEFINE_LU_LU_PASSWORD carries from its offset 46 (entry = verb - 19).
struct VGA_LU_LU_PASSWORD_ENTRY {
  static constexpr std::size_t size = 86;
  using overlay_size = VU16<0>;
  using lu_name = VBytes<2, 8>;
  using partner_name = VBytes<10, 17>;
  using def_data = VBytes<27, 48>;
  using description = VBytes<27, 32>;
  using password = VBytes<75, 8>;       // the 8-byte key, as defined
  using lu_lu_flags = VU8<83>;          // NAP_DEFINE_LU_LU_PASSWORD offset 45
};
VGA_LAYOUT_CHECK(VGA_LU_LU_PASSWORD_ENTRY, lu_lu_flags);

// ---------------------------------------------------------------- security access lists
// NAP_QUERY_SECURITY_ACCESS_LIST (0xF0D4).  A two-level list: each list entry
// is followed by its user entries; num_entries and total_num_entries count
// lists, a list whose users the previous page began counting as one.  The
// continuation rules are those of the emulator users (vgavcbqd.h): the next
// page names the previous list at 38 and, when its users continue, the last
// user it received at 52; the page then begins with continued_users user
// entries of that list; last_list_continues 1 says that the last list's users
// go on, last_list_users how many of them this page holds.
struct VGA_QUERY_SECURITY_LIST_LAYOUT {
  static constexpr std::size_t size = 80;
  using list_name = VBytes<38, 14>;      // key
  using user_name = VBytes<52, 10>;      // key, when the list's users continue
  using continued_users = VU32<64>;      // answer
  using last_list_users = VU32<68>;      // answer
  using last_list_continues = VU8<72>;   // answer
};
VGA_LAYOUT_CHECK(VGA_QUERY_SECURITY_LIST_LAYOUT, last_list_continues);

// One list: from 24 what NAP_DEFINE_SECURITY_ACCESS_LIST carries from its
// offset 28 (entry = verb - 4).  overlay_size is the list entry's own length.
struct VGA_SECURITY_LIST_ENTRY {
  static constexpr std::size_t size = 92;
  using overlay_size = VU16<0>;
  using list_name = VBytes<2, 14>;
  using num_users = VU32<20>;           // the list's users in all
  using def_data = VBytes<24, 68>;
  using description = VBytes<24, 32>;
  using def_num_users = VU32<72>;
};
VGA_LAYOUT_CHECK(VGA_SECURITY_LIST_ENTRY, def_data);

struct VGA_SECURITY_USER_ENTRY {
  static constexpr std::size_t size = 12;
  using overlay_size = VU16<0>;
  using user_name = VBytes<2, 10>;
  // Names the store reads them by.
  using name = VBytes<2, 10>;
};
VGA_LAYOUT_CHECK(VGA_SECURITY_USER_ENTRY, user_name);

// ---------------------------------------------------------------- TN3270 access definitions
// NAP_QUERY_TN3270_ACCESS_DEF (0xF092): options 0x11, then 0x09.  A
// two-level list of clients, each followed by its session entries, with the
// continuation rules of the emulator users: the next page names the previous
// client (its default flag at 38, its address at 40) and, when its sessions
// continue, the last session it received (its port) at 296.
struct VGA_QUERY_TN_ACCESS_LAYOUT {
  static constexpr std::size_t size = 320;
  using default_record = VU16<38>;       // key
  using client_address = VBytes<40, 256>;  // key
  using session_port = VU16<296>;        // key, when the client's sessions continue
  using continued_sessions = VU32<300>;  // answer
  using last_client_sessions = VU32<304>;  // answer
  using last_client_continues = VU8<308>;  // answer
};
VGA_LAYOUT_CHECK(VGA_QUERY_TN_ACCESS_LAYOUT, last_client_continues);

// One client.  overlay_size spans the client entry and the sessions that
// follow it in this page; client_entry_length is its own length.  From 272
// the client settings as NAP_DEFINE_TN3270_ACCESS carries them at 272.
struct VGA_TN_CLIENT_ENTRY {
  static constexpr std::size_t size = 392;
  using overlay_size = VU16<0>;
  using client_entry_length = VU16<2>;
  using default_record = VU16<4>;        // 1: the default record
  using client_address = VBytes<6, 256>;  // NUL-terminated; "<DEFAULT>" for the default record
  using settings = VBytes<272, 120>;
  using address_format = VU16<320>;      // 0 IP address, 1 host name
  using num_sessions = VU32<324>;        // the client's sessions in all
  // Names the store reads them by.
  using address = VBytes<6, 256>;
  using session_count = VU32<324>;
};
VGA_LAYOUT_CHECK(VGA_TN_CLIENT_ENTRY, settings);
VGA_LAYOUT_CHECK(VGA_TN_CLIENT_ENTRY, num_sessions);

// One session of a client (the store keeps all 212 bytes), as
// NAP_DEFINE_TN3270_ACCESS carries it.
struct VGA_TN_SESSION_ENTRY {
  static constexpr std::size_t size = 212;
  using overlay_size = VU16<0>;
  using description = VBytes<2, 32>;
  using tn3270_support = VU8<34>;
  using specific_lu = VU8<35>;
  using printer_lu_name = VBytes<36, 8>;  // EBCDIC
  using port = VU16<50>;
  using lu_name = VBytes<52, 8>;         // EBCDIC LU or pool
  using lu_model = VU8<60>;
  using session_option = VU8<61>;
  using ssl = VU8<62>;                   // 0 off, 1 on, 2 with client authentication
  using security_level = VU8<63>;        // 0 to 6
  using not_listed = VU8<144>;           // not 0: an internal entry, not shown
};
VGA_LAYOUT_CHECK(VGA_TN_SESSION_ENTRY, not_listed);

// ---------------------------------------------------------------- TN3270 associations
// NAP_QUERY_TN3270_ASSOCIATION (0xF097).
struct VGA_QUERY_TN_ASSOC_LAYOUT {
  static constexpr std::size_t size = 48;
  using display_lu = VBytes<38, 8>;  // key, EBCDIC
};
VGA_LAYOUT_CHECK(VGA_QUERY_TN_ASSOC_LAYOUT, display_lu);

// One association: from 4 what NAP_DEFINE_TN3270_ASSOCIATION carries from its
// offset 12 (entry = verb - 8).  The length field is 16 bits with two zero
// bytes after it (32-bit 76 on this host's byte order).
struct VGA_TN_ASSOC_ENTRY {
  static constexpr std::size_t size = 76;
  using overlay_size = VU16<0>;
  using def_data = VBytes<4, 72>;
  using display_lu = VBytes<4, 8>;   // EBCDIC
  using description = VBytes<12, 32>;
  using printer_lu = VBytes<60, 8>;  // EBCDIC
};
VGA_LAYOUT_CHECK(VGA_TN_ASSOC_ENTRY, def_data);

// ---------------------------------------------------------------- TN redirector
// NAP_QUERY_TN_REDIRECT_DEF (0xF09E): the key is the previous entry's 342
// bytes from its offset 4.
struct VGA_QUERY_TN_REDIRECT_LAYOUT {
  static constexpr std::size_t size = 384;
  using key = VBytes<40, 342>;
};
VGA_LAYOUT_CHECK(VGA_QUERY_TN_REDIRECT_LAYOUT, key);

// One redirector definition: from 4 the 342 key bytes and from 346 the 518
// settings bytes of NAP_DEFINE_TN_REDIRECT (entry = verb - 8).
struct VGA_TN_REDIRECT_ENTRY {
  static constexpr std::size_t size = 864;
  using overlay_size = VU16<0>;
  using key = VBytes<4, 342>;
  using default_record = VU16<4>;
  using address_format = VU8<6>;         // 0 IP address, 1 host name
  using client_address = VBytes<7, 256>;  // NUL-terminated
  using client_port = VU16<264>;
  using not_redirector = VU8<266>;       // not 0: not a redirector definition, not listed
  using settings = VBytes<346, 518>;
  using description = VBytes<346, 32>;
  using client_ssl = VU8<394>;
  using host_ssl = VU8<395>;
  using host_address_format = VU8<396>;
  using host_address = VBytes<398, 256>;
  using host_port = VU16<654>;
  using client_security = VU8<656>;
  using host_security = VU8<657>;
};
VGA_LAYOUT_CHECK(VGA_TN_REDIRECT_ENTRY, key);
VGA_LAYOUT_CHECK(VGA_TN_REDIRECT_ENTRY, settings);

// ---------------------------------------------------------------- TN3270 settings
// NAP_QUERY_TN3270_DEFAULTS (0xF099): the 40 bytes from 12 are the defaults.
struct VGA_QUERY_TN_DEFAULTS_LAYOUT {
  static constexpr std::size_t size = 52;
  using defaults = VBytes<12, 40>;
  using force_responses = VU16<12>;
  using keepalive_type = VU16<14>;       // 0 none, 1 NOP, 2 timing mark
  using keepalive_interval = VU32<16>;   // seconds
};
VGA_LAYOUT_CHECK(VGA_QUERY_TN_DEFAULTS_LAYOUT, defaults);

// NAP_QUERY_TN3270_EXPRESS_LOGON (0xF08F): the whole block is kept.
struct VGA_QUERY_TN_EXL_LAYOUT {
  static constexpr std::size_t size = 304;
  using dcas_address = VBytes<12, 256>;  // NUL-terminated
  using dcas_port = VU16<268>;
  using enabled = VU8<270>;              // 1 express logon is used
};
VGA_LAYOUT_CHECK(VGA_QUERY_TN_EXL_LAYOUT, enabled);
#define VGA_TN_EXL_DEFAULT_PORT 8990

// NAP_QUERY_TN3270_SSL_LDAP (0xF09B): a list head whose one entry is the
// node's 1670-byte settings block (one page, 0x10 only).
struct VGA_QUERY_TN_SSL_LDAP_LAYOUT {
  static constexpr std::size_t size = VGA_LIST_HEAD_SIZE;
};
struct VGA_TN_SSL_LDAP_ENTRY {
  static constexpr std::size_t size = 1670;
  using overlay_size = VU16<0>;
  using crl_checking = VU8<2>;
  using ldap_address = VBytes<4, 256>;   // NUL-terminated
  using ldap_port = VU16<260>;
  using ldap_user = VBytes<262, 1024>;
  using ldap_password = VBytes<1286, 128>;
};
VGA_LAYOUT_CHECK(VGA_TN_SSL_LDAP_ENTRY, ldap_password);
#define VGA_LDAP_DEFAULT_PORT 389

// NAP_QUERY_TN3270_SLP (0xF0E1): the 394 bytes from 12 are the settings.
struct VGA_QUERY_TN_SLP_LAYOUT {
  static constexpr std::size_t size = 440;
  using settings = VBytes<12, 394>;
  using advertise = VU8<12>;
  using frequency = VU16<14>;
  using load_threshold = VU16<16>;
  using load_factor = VField<std::int16_t, 18>;
  using num_scopes = VU8<20>;
  using scopes = VBytes<21, 320>;        // 10 slots of 32
  using current_load = VU16<406>;        // the server's load now
};
VGA_LAYOUT_CHECK(VGA_QUERY_TN_SLP_LAYOUT, settings);
VGA_LAYOUT_CHECK(VGA_QUERY_TN_SLP_LAYOUT, scopes);
#define VGA_SLP_SCOPE_LEN 32
#define VGA_SLP_MAX_SCOPES 10

// ---------------------------------------------------------------- Mistra APPC over IP
// NAP_QUERY_MISTRA_APPCIP_DEFAULTS (0xFC02): the 344 bytes from 44.
struct VGA_QUERY_MISTRA_DEFAULTS_LAYOUT {
  static constexpr std::size_t size = 388;
  using defaults = VBytes<44, 344>;
  using routing_preference = VU8<44>;    // 0 SNA, 1 TCP/IP, 2 SNA then TCP/IP, 3 TCP/IP then SNA
  using domain_suffix = VBytes<45, 238>;
  using port = VU16<292>;
  using description = VBytes<308, 32>;
};
VGA_LAYOUT_CHECK(VGA_QUERY_MISTRA_DEFAULTS_LAYOUT, defaults);

// NAP_QUERY_MISTRA_APPCIP (0xFC10): sessions by session number.
struct VGA_QUERY_MISTRA_SESS_LAYOUT {
  static constexpr std::size_t size = 192;
  using session_id = VU32<40>;  // key
};
VGA_LAYOUT_CHECK(VGA_QUERY_MISTRA_SESS_LAYOUT, session_id);

// One session (the store keeps all 124 bytes).  A Mistra indication carries
// bytes 4 to 113 at its offsets 16 to 125.
struct VGA_MISTRA_SESS_ENTRY {
  static constexpr std::size_t size = 124;
  using overlay_size = VU16<0>;
  using session_id = VU32<4>;
  using session_data = VBytes<4, 110>;
  using local_lu_name = VBytes<9, 17>;
  using partner_lu_name = VBytes<26, 17>;
  using state = VU8<8>;                  // 0..14
  using local_address = VBytes<44, 5>;   // family byte (2: IPv4), then the 4 address bytes
  using local_port = VU16<50>;
  using remote_address = VBytes<52, 5>;
  using remote_port = VU16<58>;
};
#define VGA_MISTRA_FAMILY_IPV4 2
VGA_LAYOUT_CHECK(VGA_MISTRA_SESS_ENTRY, session_data);

// ---------------------------------------------------------------- node defaults and limits
// NAP_QUERY_DEFAULTS (0x2132): the 304 bytes from 12 are the defaults.
struct VGA_QUERY_DEFAULTS_LAYOUT {
  static constexpr std::size_t size = 316;
  using defaults = VBytes<12, 304>;
  using default_mode = VBytes<60, 8>;    // EBCDIC
  using no_implicit_sessions = VU8<68>;  // 1: implicit sessions off
  using no_session_security = VU8<69>;   // 1: session security off
  using timeout = VU16<70>;              // seconds, 20 for a new node
};
VGA_LAYOUT_CHECK(VGA_QUERY_DEFAULTS_LAYOUT, defaults);

// NAP_QUERY_NODE_LIMITS (0xF00B): the 32 bytes from 172 are the limits.
struct VGA_QUERY_NODE_LIMITS_LAYOUT {
  static constexpr std::size_t size = 288;
  using limits = VBytes<172, 32>;
  using network_node = VU8<172>;         // the node may be a network node
  using end_node = VU8<173>;
  using len_node = VU8<174>;
  using dlur = VU8<175>;                 // not 0: DLUR offered
  using pu_concentration = VU8<176>;     // 1: offered
  using tn_server = VU8<177>;            // 1: offered
  using hpr = VU8<178>;                  // not 0: offered
  using back_level_trace = VU8<179>;     // 1: offered
  using tn3270_ssl = VU8<181>;           // 1: the TN3270 server supports SSL
  using branch_network_node = VU8<182>;
};
VGA_LAYOUT_CHECK(VGA_QUERY_NODE_LIMITS_LAYOUT, limits);

// ---------------------------------------------------------------- the node itself
// Query node (0x212C): the whole 448-byte block is kept.  From 12 the 312
// bytes of the node definition as NAP_DEFINE_NODE carries them from 144
// (block = verb - 132).
struct VGA_QUERY_NODE_LAYOUT {
  static constexpr std::size_t size = 448;
  using node_def = VBytes<12, 312>;
  using def_length = VU16<12>;           // 312
  using description = VBytes<14, 32>;    // NUL-terminated
  using nmapi_style = VU8<48>;
  using nmvt = VU8<49>;
  using node_type = VU8<62>;             // 1 LEN node, 2 network node, 3 end node, 10 branch network node
  using cp_name = VBytes<63, 17>;        // EBCDIC fully qualified
  using cp_alias = VBytes<80, 8>;
  using node_id = VBytes<90, 4>;         // 12-bit block and 20-bit number, big-endian
  using dlur_support = VU8<135>;
  using pu_conc_support = VU8<136>;
  using hpr_support = VU8<138>;
  using cp_lu_syncpt = VU8<224>;
  using running = VU32<324>;             // not 0 while the node runs
  using status = VBytes<324, 124>;
  using up_time = VU32<328>;             // hundredths of a second since the node started
};
VGA_LAYOUT_CHECK(VGA_QUERY_NODE_LAYOUT, node_def);
VGA_LAYOUT_CHECK(VGA_QUERY_NODE_LAYOUT, status);
enum : NB_UCHAR {
  VGA_NODE_TYPE_LEN = 1,
  VGA_NODE_TYPE_NETWORK = 2,
  VGA_NODE_TYPE_END = 3,
  VGA_NODE_TYPE_BRANCH = 10,
};

// NAP_INIT_NODE (0xF008): the common head only.
struct VGA_INIT_NODE_LAYOUT {
  static constexpr std::size_t size = 12;
};
// NAP_STOP_NODE (0x2059).
struct VGA_STOP_NODE_LAYOUT {
  static constexpr std::size_t size = 16;
  using stop_type = VU8<12>;  // 1
};
VGA_LAYOUT_CHECK(VGA_STOP_NODE_LAYOUT, stop_type);

// ---------------------------------------------------------------- traces
// NAP_QUERY_TRACE_TYPE (0xF02D).
struct VGA_QUERY_TRACE_TYPE_LAYOUT {
  static constexpr std::size_t size = 28;
  using trace_flags = VU32<12>;
  using truncation_length = VU32<16>;
  using trace_flags2 = VU32<24>;
};
VGA_LAYOUT_CHECK(VGA_QUERY_TRACE_TYPE_LAYOUT, trace_flags2);

// NAP_QUERY_CS_TRACE (0xF071).
struct VGA_QUERY_CS_TRACE_LAYOUT {
  static constexpr std::size_t size = 156;
  using trace_level = VU16<144>;
  using trace_value = VU16<146>;
};
VGA_LAYOUT_CHECK(VGA_QUERY_CS_TRACE_LAYOUT, trace_value);

// NAP_QUERY_BCK_CS_TRACE (0xF0A1).
struct VGA_QUERY_BACK_CS_TRACE_LAYOUT {
  static constexpr std::size_t size = 24;
  using trace_state = VU32<12>;
};
VGA_LAYOUT_CHECK(VGA_QUERY_BACK_CS_TRACE_LAYOUT, trace_state);

// NAP_QUERY_TN_SERVER_TRACE (0xF094) and NAP_QUERY_TN3270_SLP_TRACE (0xF0E3).
struct VGA_QUERY_TN_SERVER_TRACE_LAYOUT {
  static constexpr std::size_t size = 20;
  using trace_level = VU16<12>;
};
VGA_LAYOUT_CHECK(VGA_QUERY_TN_SERVER_TRACE_LAYOUT, trace_level);
typedef VGA_QUERY_TN_SERVER_TRACE_LAYOUT VGA_QUERY_TN3270_SLP_TRACE_LAYOUT;

#endif
