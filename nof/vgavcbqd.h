// Layouts of the domain-wide queries and of the entries they return: the node
// list, the configuration servers of the SNA network file, the central logger
// and its logging settings, CPI-C side information, RJE workstations and the
// emulator users with their sessions.
//
// Request layouts name the block size and the selector and key fields; the
// list head (buffer, sizes, counts, options) is NAP_LIST_HEAD in vganap.h.
// Entry layouts give offsets from the start of one entry in the answer
// buffer.  Names are in the local code page, blank padded, unless a comment
// says EBCDIC.
#ifndef VGAVCBQD_H
#define VGAVCBQD_H

#include "nof/vganap.h"
#include "nof/vgavcbcn.h"  // VGA_NODE_NAME_LEN

// ---------------------------------------------------------------- node list
// NAP_QUERY_NODE_ALL (0xF009): no target; options 0x10, then 0x08 after the
// previous node's name.
struct VGA_QUERY_NODE_ALL_LAYOUT {
  static constexpr std::size_t size = 168;
  using node_name = VBytes<38, VGA_NODE_NAME_LEN>;  // key: the previous node
};
VGA_LAYOUT_CHECK(VGA_QUERY_NODE_ALL_LAYOUT, node_name);

// One node.  A server indication (0xF01A) carries the same 136 bytes from the
// node name on; they are what an entry holds behind its length.  The size,
// 140, is chosen: the length field, those 136 bytes and two bytes of padding.
struct VGA_NODE_ALL_ENTRY {
  static constexpr std::size_t size = 140;
  using overlay_size = VU16<0>;
  using node_name = VBytes<2, VGA_NODE_NAME_LEN>;
  using node_info = VBytes<130, 8>;  // as a server indication has it after the name; zero here
  using indication_part = VBytes<2, 136>;
};
VGA_LAYOUT_CHECK(VGA_NODE_ALL_ENTRY, node_info);
VGA_LAYOUT_CHECK(VGA_NODE_ALL_ENTRY, indication_part);

// ---------------------------------------------------------------- configuration servers
// NAP_QUERY_SNA_NET (0xF074) on the SNA network file; options 0x12, then
// 0x0A after the previous server's name.  The answer leaves the name of the
// domain's SNA network at offset 38, which the domain window shows in its
// title.  That field, 128 bytes long as the loader keeps it, overlaps the key
// from 102 on; the node software writes a NUL-terminated name of at most 63
// characters and leaves the key from 102 on as it was sent.
struct VGA_QUERY_SNA_NET_LAYOUT {
  static constexpr std::size_t size = 240;
  using sna_net_name = VBytes<38, VGA_NODE_NAME_LEN>;  // answer
  using sna_net_name_written = VBytes<38, 64>;         // the part the node software writes
  using server_name = VBytes<102, VGA_NODE_NAME_LEN>;  // key: the previous server
};
VGA_LAYOUT_CHECK(VGA_QUERY_SNA_NET_LAYOUT, sna_net_name);
VGA_LAYOUT_CHECK(VGA_QUERY_SNA_NET_LAYOUT, sna_net_name_written);
VGA_LAYOUT_CHECK(VGA_QUERY_SNA_NET_LAYOUT, server_name);

// One configuration server: VGA_SNA_NET_ENTRY_SIZE (136) bytes, no length field.
struct VGA_SNA_NET_ENTRY {
  static constexpr std::size_t size = VGA_SNA_NET_ENTRY_SIZE;
  using server_index = VU32<0>;  // position in the file, 0 the first (the master)
  using server_name = VBytes<4, VGA_NODE_NAME_LEN>;
  using reserved = VBytes<132, 4>;
};
VGA_LAYOUT_CHECK(VGA_SNA_NET_ENTRY, server_name);
VGA_LAYOUT_CHECK(VGA_SNA_NET_ENTRY, reserved);

// ---------------------------------------------------------------- central logger and logging
// NAP_QUERY_CENTRAL_LOGGER (0xF029): no target.
struct VGA_QUERY_CENTRAL_LOGGER_LAYOUT {
  static constexpr std::size_t size = 144;
  using logger_node_name = VBytes<16, VGA_NODE_NAME_LEN>;  // answer
};
VGA_LAYOUT_CHECK(VGA_QUERY_CENTRAL_LOGGER_LAYOUT, logger_node_name);

// NAP_QUERY_CENTRAL_LOGGING (0xF022) on the central logger's target.
struct VGA_QUERY_CENTRAL_LOGGING_LAYOUT {
  static constexpr std::size_t size = 16;
  using central_logging = VU8<12>;  // answer: 1 on
};
VGA_LAYOUT_CHECK(VGA_QUERY_CENTRAL_LOGGING_LAYOUT, central_logging);

// NAP_QUERY_GLOBAL_LOG_TYPE (0xF02B) on the central logger's target.
struct VGA_QUERY_GLOBAL_LOG_TYPE_LAYOUT {
  static constexpr std::size_t size = 20;
  using audit = VU8<12>;             // 1: audit logging on
  using exception = VU8<13>;         // 1: exception logging on
  using audit_succinct = VU8<14>;    // 0: audit records are verbose
  using exception_succinct = VU8<15>;  // 0: exception records are verbose
};
VGA_LAYOUT_CHECK(VGA_QUERY_GLOBAL_LOG_TYPE_LAYOUT, exception_succinct);

// ---------------------------------------------------------------- CPI-C side information
// NAP_QUERY_CPIC_SIDE_INFO (0x2121) on the domain configuration file.
struct VGA_QUERY_CPIC_LAYOUT {
  static constexpr std::size_t size = 48;
  using sym_dest_name = VBytes<38, 8>;  // key
};
VGA_LAYOUT_CHECK(VGA_QUERY_CPIC_LAYOUT, sym_dest_name);

// One side-information entry: the definition is what NAP_DEFINE_CPIC_SIDE_INFO
// carries from its offset 28 (entry offset = verb offset - 16).
struct VGA_CPIC_ENTRY {
  static constexpr std::size_t size = 212;
  using overlay_size = VU16<0>;
  using sym_dest_name = VBytes<2, 8>;
  using def_data = VBytes<12, 200>;
  using description = VBytes<12, 32>;     // NUL-terminated
  using partner_lu = VBytes<60, 17>;      // an alias, or network ID, period and name; blanks: none
  using tp_name_type = VU32<80>;          // 0 application TP, 1 service TP
  using tp_name = VBytes<84, 64>;
  using mode_name = VBytes<148, 8>;
  using conversation_security = VU32<156>;  // 0 none, 1 same, 2 program, 5 program strong
  using user_id = VBytes<160, 10>;
  using password = VBytes<170, 10>;
  using local_lu_alias = VBytes<180, 8>;  // zero: the control point's LU
  // Names the store reads them by.
  using name = VBytes<2, 8>;
};
VGA_LAYOUT_CHECK(VGA_CPIC_ENTRY, def_data);
VGA_LAYOUT_CHECK(VGA_CPIC_ENTRY, local_lu_alias);

// ---------------------------------------------------------------- RJE workstations
// NAP_QUERY_RJE_WKSTN_DEF (0xF063) on the domain configuration file; options
// 0x11, then 0x09.
struct VGA_QUERY_RJE_WKSTN_LAYOUT {
  static constexpr std::size_t size = 48;
  using wkstn_name = VBytes<40, 4>;  // key
};
VGA_LAYOUT_CHECK(VGA_QUERY_RJE_WKSTN_LAYOUT, wkstn_name);

// One workstation: the definition is what NAP_DEFINE_RJE_WKSTN carries from
// its offset 16 (entry offset = verb offset - 2).
struct VGA_RJE_WKSTN_ENTRY {
  static constexpr std::size_t size = 314;
  using overlay_size = VU16<0>;
  using wkstn_name = VBytes<2, 4>;
  using def_data = VBytes<14, 300>;
  using description = VBytes<14, 32>;
  using user_name = VBytes<62, 32>;
  using group_name = VBytes<94, 32>;
  using system_name = VBytes<126, 128>;
  using num_lus = VU16<254>;            // 1 to 5
  using lu_names = VBytes<274, 40>;     // 8 bytes EBCDIC each
  // Names the store reads them by.
  using name = VBytes<2, 4>;
  using lu_count = VU16<254>;
};
VGA_LAYOUT_CHECK(VGA_RJE_WKSTN_ENTRY, def_data);
VGA_LAYOUT_CHECK(VGA_RJE_WKSTN_ENTRY, lu_names);
#define VGA_RJE_MAX_LUS 5

// ---------------------------------------------------------------- emulator users
// NAP_QUERY_EMULATOR_USER_DEF (0xF043) on the domain configuration file;
// options 0x11, then 0x09.  A two-level list: each user entry is followed by
// its session entries.  num_entries and total_num_entries count users; a
// user whose sessions the previous page began counts as one.
//
// Continuing: the next page names the previous user at 38 and, when that
// user's sessions did not all fit, the last session it received at 70.  The
// page then begins with that user's remaining sessions (continued_sessions of
// them) and goes on with the users after it.  When the last user of a page
// has more sessions than the page holds, last_user_continues is 1 and
// last_user_sessions says how many of its sessions this page holds.  A user
// entry is only placed in a page together with at least one of its sessions
// (when it has any), so that the next page can name the last session.
struct VGA_QUERY_USER_DEF_LAYOUT {
  static constexpr std::size_t size = 96;
  using user_name = VBytes<38, 32>;        // key: the previous user
  using session_name = VBytes<70, 8>;      // key: its last session, when it continues
  using session_marker = VU8<78>;          // 0xFF in every request
  using continued_sessions = VU32<80>;     // answer
  using last_user_sessions = VU32<84>;     // answer
  using last_user_continues = VU8<88>;     // answer: 1 the last user goes on
};
VGA_LAYOUT_CHECK(VGA_QUERY_USER_DEF_LAYOUT, last_user_continues);

// One user or group.  The definition is what NAP_DEFINE_EMULATOR_USER carries
// from its offset 44, at the same offsets.  overlay_size spans the user entry
// and the session entries that follow it in this page; user_entry_length is
// the user entry's own length.
struct VGA_USER_ENTRY {
  static constexpr std::size_t size = 132;
  using overlay_size = VU16<0>;
  using user_entry_length = VU16<2>;
  using user_name = VBytes<4, 32>;
  using num_sessions = VU32<36>;          // the user's sessions in all
  using def_data = VBytes<44, 88>;
  using description = VBytes<44, 32>;
  using style_file = VBytes<92, 9>;
  using session_count = VU32<104>;        // the definition's number of sessions
  using session_limit = VI32<108>;        // -1 no limit
  using view_rtm = VU8<112>;
  using send_alerts = VU8<113>;
  using change_lu = VU8<114>;
  using change_style = VU8<115>;          // 0 restricted, 1 normal, 2 advanced, 3 initial
  using is_group = VU8<116>;
  // Names the store reads them by.
  using name = VBytes<4, 32>;
  using definition = VBytes<44, 88>;
};
VGA_LAYOUT_CHECK(VGA_USER_ENTRY, def_data);
VGA_LAYOUT_CHECK(VGA_USER_ENTRY, is_group);

// One session of a user (the layout NAP_DEFINE_EMULATOR_USER carries from its
// offset 132 for each session).
struct VGA_USER_SESSION_ENTRY {
  static constexpr std::size_t size = 112;
  using overlay_size = VU16<0>;
  using session_name = VBytes<2, 8>;
  using emulator_type = VU8<10>;          // 1 a 3270 session, 2 a 5250 session
  using description = VBytes<12, 32>;
  using type_data = VBytes<60, 52>;
  // 3270 sessions:
  using lu_name = VBytes<60, 8>;          // EBCDIC LU or pool name
  using lu_model = VU8<68>;               // 2 to 5 a display model, 128 a printer
  using s3270_option = VU8<69>;           // 1 in a new session
  // 5250 sessions:
  using local_lu_alias = VBytes<60, 8>;   // zero: the default local LU
  using partner_lu_alias = VBytes<68, 8>;
  using partner_fq_name = VBytes<76, 17>;  // EBCDIC; zero when the alias is used
  using mode_name = VBytes<93, 8>;        // EBCDIC
  using printer = VU8<101>;               // 0 display, 1 printer
  // Names the store reads them by.
  using name = VBytes<2, 8>;
  using session_type = VU8<10>;
  using model = VU8<68>;
};
VGA_LAYOUT_CHECK(VGA_USER_SESSION_ENTRY, type_data);
VGA_LAYOUT_CHECK(VGA_USER_SESSION_ENTRY, printer);
enum : NB_UCHAR { VGA_EMULATOR_3270 = 1, NAP_5250_SESSION = 2 };

#endif
