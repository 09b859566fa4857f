// Layouts of the connectivity queries of a node and of the entries they
// return: DLCs, ports, link stations, local, DLUR and downstream PUs,
// connection networks and their ports, DSPU templates with their LU ranges,
// LS routing, primary lines and primary LU 0s, RTP connections and the DLC
// trace list.
//
// DLC, port, link station, DSPU template, LS and primary line names are in the
// local code page, blank padded; PU names are 8 bytes EBCDIC; connection
// network, CP and partner names are 17-byte fully qualified EBCDIC names
// (network ID, EBCDIC period 0x4B, name, blank padded).
//
// Several entries embed the definition their define verb carries: the
// comment of each def_data field says from which verb offset, so that a field
// of the define layout lies at (its verb offset + the delta given).
#ifndef VGAVCBQC_H
#define VGAVCBQC_H

#include "nof/vganap.h"

// States kept in DLC, port and link station entries.
enum : NB_UCHAR {
  VGA_RES_INACTIVE = 0,
  VGA_RES_ACTIVE = 1,
  VGA_RES_STARTING = 2,
  VGA_RES_STOPPING = 8,
  VGA_LS_START_REFUSED = 16,  // link stations only
};

// ---------------------------------------------------------------- DLC
// NAP_QUERY_DLC (0x2107); the build asks for detail (0x11/0x09), the refresh
// check for the summary form (0x12/0x0A).
struct VGA_QUERY_DLC_LAYOUT {
  static constexpr std::size_t size = 48;
  using dlc_name = VBytes<38, 8>;  // key
};
VGA_LAYOUT_CHECK(VGA_QUERY_DLC_LAYOUT, dlc_name);

// Detail form: a 100-byte fixed part and the DLC-specific data, whose length
// (dlc_data_length, rounded up to a multiple of 4) follows it.  def_data is
// what NAP_DEFINE_DLC carries from its offset 20 (entry = verb + 16).
struct VGA_DLC_DETAIL_ENTRY {
  static constexpr std::size_t size = 100;  // the fixed part
  using overlay_size = VU16<0>;
  using dlc_name = VBytes<2, 8>;
  using state = VU8<12>;               // VGA_RES_*
  using state_data = VBytes<12, 24>;
  using def_data = VBytes<36, 64>;
  using initially_active = VU8<68>;    // not 0: not stopped with its last port
  using dlc_type = VU8<84>;            // 0 SDLC, 1 QLLC, 2 token ring, 6 FDDI, 7 Ethernet, 8 frame relay,
                                       // 11 channel, 15 IP, 129 MPC, 130 MPC+
  using negotiable_ls = VU8<85>;       // 1: negotiable link stations supported
  using dlc_variant = VU8<86>;         // 0, 2 or 4 by implementation type
  using dlc_data_length = VU16<98>;
  // DLC-specific data (from 100), as NAP_DEFINE_DLC carries it from 84:
  using implementation_type = VU16<100>;
  using card_type = VU32<104>;
  using adapter_number = VU32<108>;    // kept by the store as dlc_word
  using specific_word_36 = VU16<136>;      // SDLC 4, token ring 5, Ethernet its LAN type
  using lan_type = VU16<136>;          // Ethernet (implementation type 6)
  using specific_byte_38 = VU8<138>;       // SDLC 1, MPC 0
  using sdlc_word_40 = VU16<140>;      // SDLC 44
  using sdlc_word_44 = VU16<144>;      // SDLC 44
  using sdlc_max_ports = VU16<146>;    // SDLC: the card's maximum number of ports
  using ip_udp_ports = VBytes<136, 10>;   // IP: five 16-bit UDP ports (LLC, network, high, medium, low)
  using ip_priorities = VBytes<146, 5>;   // IP: 6, 6, 4, 2, 1
};
VGA_LAYOUT_CHECK(VGA_DLC_DETAIL_ENTRY, def_data);
VGA_LAYOUT_CHECK(VGA_DLC_DETAIL_ENTRY, dlc_data_length);
#define VGA_DLC_FIXED_SIZE 100
// The DLC-specific data follows the fixed part: this many bytes hold it in an
// entry whose dlc_data_length is n.
inline std::size_t vga_round4(std::size_t n) { return (n + 3) & ~static_cast<std::size_t>(3); }

// Summary form.  Size chosen (60): it holds the fields below.
struct VGA_DLC_SUMMARY_ENTRY {
  static constexpr std::size_t size = 60;
  using overlay_size = VU16<0>;
  using dlc_name = VBytes<2, 8>;
  using dlc_type = VU8<10>;
  using state = VU8<58>;  // VGA_RES_*
};
VGA_LAYOUT_CHECK(VGA_DLC_SUMMARY_ENTRY, state);

// TG characteristics (15 bytes), as ports, link stations, connection networks
// and class-of-service TG rows carry them.
struct VGA_TG_CHARS {
  static constexpr std::size_t size = 15;
  using effective_capacity = VU8<0>;
  using connection_cost = VU8<6>;
  using byte_cost = VU8<7>;
  using security = VU8<9>;
  using propagation_delay = VU8<10>;
  using user_defined = VBytes<12, 3>;
};
VGA_LAYOUT_CHECK(VGA_TG_CHARS, user_defined);

// ---------------------------------------------------------------- port
// NAP_QUERY_PORT (0x2113): a list (0x11/0x09), or one named port with
// num_entries 1 and 0x05.
struct VGA_QUERY_PORT_LAYOUT {
  static constexpr std::size_t size = 56;
  using port_name = VBytes<38, 8>;  // key, or the named port
};
VGA_LAYOUT_CHECK(VGA_QUERY_PORT_LAYOUT, port_name);

// Detail form: a 744-byte fixed part, then the port-specific and the
// link-specific data (lengths at port_data_length and link_data_length, their
// sum rounded up to a multiple of 4).  def_data is what NAP_DEFINE_PORT
// carries from its offset 20 (entry = verb + 24).
struct VGA_PORT_ENTRY {
  static constexpr std::size_t size = 744;  // the fixed part
  using overlay_size = VU16<0>;
  using port_name = VBytes<2, 8>;
  using state = VU8<12>;               // VGA_RES_*
  using dlc_type = VU8<13>;            // the DLC's type
  using state_data = VBytes<12, 32>;
  using xid_good_sent = VU16<16>;      // good XIDs are xid_good_sent + xid_good_received
  using xid_bad_sent = VU16<18>;
  using xid_good_received = VU16<20>;
  using xid_bad_received = VU16<22>;
  using def_data = VBytes<44, 700>;
  using description = VBytes<44, 32>;  // NUL-terminated
  using initially_active = VU8<76>;
  using dlc_name = VBytes<92, 8>;
  using port_type = VU8<100>;          // 1 non-switched, 2 switched
  using implicit_link_type = VU8<105>;  // branch network node: 0 downlink, 1 uplink
  using port_number = VU32<108>;
  using max_btu = VU16<112>;
  using total_limit = VU16<114>;       // activation limits
  using inbound_limit = VU16<116>;
  using outbound_limit = VU16<118>;
  using link_role = VU8<120>;          // 0 negotiable, 1 primary, 2 secondary
  using dspu_template = VBytes<136, 8>;  // zero: none
  using dspu_template_named = VU8<147>;
  using implicit_max_btu = VU16<158>;
  using local_address = VBytes<164, 7>;  // LAN: MAC then SAP
  using local_mac = VBytes<164, 6>;
  using local_sap = VU8<170>;
  using ip_version = VU8<165>;         // IP: 72 IPv4, 96 a host name
  using ipv4_address = VBytes<166, 4>;
  using ip_name_length = VU8<166>;
  using implicit_cp_cp = VU8<716>;     // 1 but on a LEN node
  using implicit_hpr = VU8<718>;
  using implicit_hpr_lle = VU8<719>;
  using default_tg_chars = VBytes<721, 15>;
  using port_data_length = VU16<738>;
  using link_data_length = VU16<740>;
  // Names the store reads them by.
  using name = VBytes<2, 8>;
  using state_bytes = VBytes<12, 32>;
  using template_name = VBytes<136, 8>;
  using port_specific_length = VU16<738>;
  using link_specific_length = VU16<740>;
};
VGA_LAYOUT_CHECK(VGA_PORT_ENTRY, def_data);
VGA_LAYOUT_CHECK(VGA_PORT_ENTRY, link_data_length);
#define VGA_PORT_FIXED_SIZE 744

// ---------------------------------------------------------------- link station
// NAP_QUERY_LS (0x210B): a list, or one named link station (num_entries 1,
// 0x05); the build asks for detail, the refresh check for the summary form.
struct VGA_QUERY_LS_LAYOUT {
  static constexpr std::size_t size = 56;
  using ls_name = VBytes<38, 8>;  // key, or the named link station
};
VGA_LAYOUT_CHECK(VGA_QUERY_LS_LAYOUT, ls_name);

// Detail form: a 1000-byte fixed part and the link-specific data, whose
// length (var_data_length, rounded up to a multiple of 4) follows it.  Bytes
// 12 to 511 are the link station's status; def_data is what NAP_DEFINE_LS
// carries from its offset 20 (entry = verb + 492); the link-specific data is
// what that verb carries from its offset 508.
struct VGA_LS_ENTRY {
  static constexpr std::size_t size = 1000;  // the fixed part
  using overlay_size = VU16<0>;
  using ls_name = VBytes<2, 8>;
  using status = VBytes<12, 500>;
  using active_sessions = VU16<12>;
  using dlc_type = VU8<14>;            // the port's DLC type
  using state = VU8<15>;               // VGA_RES_* or VGA_LS_START_REFUSED
  using adjacent_cp_name = VBytes<17, 17>;  // as learnt from the partner
  using adjacent_node_type = VU8<34>;
  using dlc_name = VBytes<35, 8>;
  using dynamic = VU8<43>;             // 1 an implicit (dynamic) link station
  using tg_number = VU8<45>;
  using bytes_received = VU32<52>;
  using bytes_sent = VU32<68>;
  using time_active = VU32<132>;       // hundredths of a second
  using deact_cause = VU8<136>;        // 0 to 4
  using hpr_active = VU8<137>;
  using activation = VU8<141>;         // 0x01 on demand, 0x02 the partner may activate
  using adjacent_node_id = VBytes<144, 4>;
  using isr_sessions = VU16<148>;
  using implicit_branch_link_type = VU8<446>;
  using def_data = VBytes<512, 486>;
  using description = VBytes<512, 32>;
  using initially_active = VU8<544>;
  using activation_delay = VU16<546>;  // NAP_DEFINE_LS offset 54: 30 by default
  using reactivation = VU16<548>;      // 65535 after a failure
  using port_name = VBytes<560, 8>;
  using adjacent_name = VBytes<568, 17>;  // adjacent CP, PU or host (defined)
  using adjacent_cp_type = VU8<585>;   // 0 learn, 2 network, 3 end, 5, 6 host XID3, 7 host XID0,
                                       // 8 downstream PU with XID, 9 without
  using address_length = VU16<588>;    // 0: no destination address
  using address = VBytes<590, 274>;
  using remote_mac = VBytes<590, 6>;
  using remote_sap = VU8<596>;
  using remote_ip_version = VU8<591>;  // IP: 72 IPv4, 96 a host name
  using remote_ipv4 = VBytes<592, 4>;
  using on_demand = VU8<864>;          // 1 activated on demand
  using tg_number_def = VU8<865>;
  using limited_resource = VU8<866>;
  using host_link = VU8<867>;          // 1 dependent traffic to a host
  using local_pu_name = VBytes<868, 8>;  // EBCDIC
  using no_remote_activation = VU8<876>;  // 0: the partner may activate the link
  using dspu_services = VU8<877>;      // 0 none, 1 PU concentration, 2 DLUR
  using downstream_pu_name = VBytes<878, 8>;  // EBCDIC
  using dlus_name = VBytes<886, 17>;
  using hpr_support = VU8<920>;
  using hpr_lle = VU8<921>;
  using default_nn_server = VU8<925>;
  using host_type = VU8<926>;          // 0 SNA, 0x80 FNA, 0x40 HNA
  using cp_cp_sessions = VU8<938>;
  using tg_chars = VBytes<940, 15>;
  using max_btu = VU16<958>;
  using dlus_retry = VU16<964>;        // 65535 without limit
  using compression = VU8<966>;
  using branch_link_type = VU8<974>;   // 1 uplink, 2 downlink
  using pu_option = VU8<982>;          // goes to the implied PU's pu_option
  using var_data_length = VU32<996>;
  // Link-specific data (from 1000):
  using qllc_circuit = VU8<1040>;      // QLLC (DLC type 1): 2 a permanent virtual circuit
  // Names the store reads them by.
  using name = VBytes<2, 8>;
  using status_bytes = VBytes<12, 500>;
  using kept_byte = VU8<141>;
  using adjacent_type = VU8<585>;
  using local_pu = VU8<867>;
  using down_pu = VU8<877>;
  using variable_length = VU32<996>;
};
VGA_LAYOUT_CHECK(VGA_LS_ENTRY, status);
VGA_LAYOUT_CHECK(VGA_LS_ENTRY, def_data);
VGA_LAYOUT_CHECK(VGA_LS_ENTRY, var_data_length);
#define VGA_LS_FIXED_SIZE 1000

// Adjacent CP types the store tests.
enum : NB_UCHAR {
  NAP_HOST_XID3 = 6,
  VGA_HOST_XID0 = 7,
  NAP_DSPU_XID = 8,
  NAP_DSPU_NOXID = 9,
};

// Summary form.  Size chosen (60): it holds the fields below.
struct VGA_LS_SUMMARY_ENTRY {
  static constexpr std::size_t size = 60;
  using overlay_size = VU16<0>;
  using ls_name = VBytes<2, 8>;
  using description = VBytes<10, 32>;
  using adjacent_cp_name = VBytes<42, 17>;
  using state = VU8<59>;  // VGA_RES_*
};
VGA_LAYOUT_CHECK(VGA_LS_SUMMARY_ENTRY, state);

// ---------------------------------------------------------------- local, DLUR and downstream PUs
// NAP_QUERY_PU (0x211E) and NAP_QUERY_DOWNSTREAM_PU (0x2120).
struct VGA_QUERY_PU_LAYOUT {
  static constexpr std::size_t size = 48;
  using pu_name = VBytes<38, 8>;  // key, EBCDIC
};
VGA_LAYOUT_CHECK(VGA_QUERY_PU_LAYOUT, pu_name);
typedef VGA_QUERY_PU_LAYOUT VGA_QUERY_DOWNSTREAM_PU_LAYOUT;

// One PU (both queries); the store keeps all 140 bytes.
struct VGA_PU_ENTRY {
  static constexpr std::size_t size = 140;
  using overlay_size = VU16<0>;
  using pu_name = VBytes<2, 8>;        // EBCDIC
  using description = VBytes<10, 32>;
  using ls_name = VBytes<58, 8>;       // first byte 0: no link station
  using state = VU8<66>;               // 0 inactive, 1 active
  using host_attachment = VU8<67>;     // local PU: 3 a host link, NAP_DLUR_ATTACHED (4) DLUR
  using dspu_services = VU8<67>;       // downstream PU: 1 PU concentration, 2 DLUR
  using compression = VU8<126>;        // internal PU
  using pu_option = VU8<130>;
  // Names the store reads them by.
  using name = VBytes<2, 8>;
  using attachment = VU8<67>;
};
VGA_LAYOUT_CHECK(VGA_PU_ENTRY, pu_option);
enum : NB_UCHAR { VGA_HOST_ATTACHED = 3, NAP_DLUR_ATTACHED = 4 };
enum : NB_UCHAR { VGA_DSPU_PU_CONCENTRATION = 1, NAP_DLUR = 2 };

// NAP_QUERY_DLUR_PU (0x2127): options 0x11, then 0x09.
struct VGA_QUERY_DLUR_PU_LAYOUT {
  static constexpr std::size_t size = 64;
  using pu_name = VBytes<38, 8>;  // key, EBCDIC
};
VGA_LAYOUT_CHECK(VGA_QUERY_DLUR_PU_LAYOUT, pu_name);

// One PU served by DLUR.  The store keeps the first 150 bytes; the size, 152,
// is chosen (150 rounded up to a multiple of 4).  Bytes 10 to 95 are what
// NAP_DEFINE_INTERNAL_PU carries from its offset 20.
struct VGA_DLUR_PU_ENTRY {
  static constexpr std::size_t size = 152;
  using overlay_size = VU16<0>;
  using pu_name = VBytes<2, 8>;        // EBCDIC
  using description = VBytes<10, 32>;
  using initially_active = VU8<42>;
  using dlus_name = VBytes<58, 17>;
  using backup_dlus_name = VBytes<75, 17>;
  using pu_id = VBytes<92, 4>;         // 12-bit block and 20-bit number, big-endian
  using pu_location = VU8<96>;         // 2 a PU of this node (an internal PU), 1 a downstream PU
  using active_dlus_name = VBytes<97, 17>;  // the DLUS in session; zero when none
  using dlur_pu_status = VU8<115>;     // 1 DLUS session active, 7 reset
  using dlur_pu_substate = VU8<116>;
  using def_106 = VU16<146>;           // kept from the definition's offset 106
  using dlus_retry_limit = VU16<148>;  // 0xFFFF without limit
  using kept_part = VBytes<0, 150>;
  // Names the store reads them by.
  using name = VBytes<2, 8>;
};
VGA_LAYOUT_CHECK(VGA_DLUR_PU_ENTRY, dlus_retry_limit);
VGA_LAYOUT_CHECK(VGA_DLUR_PU_ENTRY, kept_part);
enum : NB_UCHAR { VGA_DLUR_PU_DOWNSTREAM = 1, VGA_DLUR_PU_LOCAL = 2 };
enum : NB_UCHAR {
  VGA_DLUR_STATUS_ACTIVE = 1,
  VGA_DLUR_STATUS_PENDING_ACTIVE = 2,
  VGA_DLUR_STATUS_PENDING_INACTIVE = 4,
  VGA_DLUR_STATUS_RESET = 7,
};

// ---------------------------------------------------------------- connection networks
// NAP_QUERY_CN (0x2117).
struct VGA_QUERY_CN_LAYOUT {
  static constexpr std::size_t size = 56;
  using cn_name = VBytes<38, 17>;  // key
};
VGA_LAYOUT_CHECK(VGA_QUERY_CN_LAYOUT, cn_name);

// One connection network: def_data is what NAP_DEFINE_CN carries from its
// offset 29 (entry = verb + 13).
struct VGA_CN_ENTRY {
  static constexpr std::size_t size = 122;
  using overlay_size = VU16<0>;
  using cn_name = VBytes<2, 17>;
  using def_data = VBytes<42, 80>;
  using num_ports = VU8<90>;           // ports named by the definition
  using tg_chars = VBytes<107, 15>;
  // Names the store reads them by.
  using name = VBytes<2, 17>;
};
VGA_LAYOUT_CHECK(VGA_CN_ENTRY, def_data);
VGA_LAYOUT_CHECK(VGA_CN_ENTRY, tg_chars);

// NAP_QUERY_CN_PORT (0x2101): the ports of one network.
struct VGA_QUERY_CN_PORT_LAYOUT {
  static constexpr std::size_t size = 64;
  using cn_name = VBytes<38, 17>;   // selector, on every page
  using port_name = VBytes<55, 8>;  // key
};
VGA_LAYOUT_CHECK(VGA_QUERY_CN_PORT_LAYOUT, port_name);

// One port of a network.  Size chosen (44): it holds the fields below.
struct VGA_CN_PORT_ENTRY {
  static constexpr std::size_t size = 44;
  using overlay_size = VU16<0>;
  using cn_name = VBytes<2, 17>;
  using port_name = VBytes<19, 8>;
  using tg_chars = VBytes<27, 15>;
};
VGA_LAYOUT_CHECK(VGA_CN_PORT_ENTRY, tg_chars);

// ---------------------------------------------------------------- DSPU templates
// NAP_QUERY_DSPU_TEMPLATE (0x20FE).
struct VGA_QUERY_DSPU_TEMPLATE_LAYOUT {
  static constexpr std::size_t size = 48;
  using template_name = VBytes<38, 8>;  // key
};
VGA_LAYOUT_CHECK(VGA_QUERY_DSPU_TEMPLATE_LAYOUT, template_name);

// One template: a 76-byte fixed part followed by num_ranges LU ranges
// (VGA_DSPU_RANGE_ENTRY); overlay_size spans them all.  Bytes 10 to 57 are
// what NAP_DEFINE_DSPU_TEMPLATE carries from its offset 20.
struct VGA_DSPU_TEMPLATE_ENTRY {
  static constexpr std::size_t size = 76;  // the fixed part
  using overlay_size = VU16<0>;
  using template_name = VBytes<2, 8>;
  using description = VBytes<10, 32>;
  using def_42 = VBytes<42, 16>;
  using max_instance = VU16<70>;
  using num_ranges = VU16<74>;
  // Names the store reads them by.
  using name = VBytes<2, 8>;
};
VGA_LAYOUT_CHECK(VGA_DSPU_TEMPLATE_ENTRY, num_ranges);

// One LU range of a template: its length, then from offset 4 the 20-byte range
// the store keeps.  Size chosen (24).
struct VGA_DSPU_RANGE_ENTRY {
  static constexpr std::size_t size = 24;
  using range_length = VU16<0>;
  using range = VBytes<4, 20>;
  using min_nau = VU8<4>;
  using max_nau = VU8<5>;
  using timeout_flag = VU8<6>;
  using logon_flag = VU8<7>;
  using host_lu_name = VBytes<16, 8>;  // EBCDIC host LU or pool, or "#PRIRUI#"
};
VGA_LAYOUT_CHECK(VGA_DSPU_RANGE_ENTRY, host_lu_name);

// ---------------------------------------------------------------- LS routing
// NAP_QUERY_LS_ROUTING (0x20FC): the key is the previous entry's bytes 2 to
// 35 at 38 to 71 (block offset = entry offset + 36).
struct VGA_QUERY_LS_ROUTING_LAYOUT {
  static constexpr std::size_t size = 80;
  using lu_name = VBytes<38, 8>;        // EBCDIC
  using lu_alias = VBytes<46, 8>;
  using partner_name = VBytes<54, 17>;
  using wildcard = VU8<71>;
};
VGA_LAYOUT_CHECK(VGA_QUERY_LS_ROUTING_LAYOUT, wildcard);

// One LS routing entry (the store keeps all 94 bytes).
struct VGA_LS_ROUTING_ENTRY {
  static constexpr std::size_t size = 94;
  using overlay_size = VU16<0>;
  using lu_name = VBytes<2, 8>;         // EBCDIC
  using lu_alias = VBytes<10, 8>;
  using partner_name = VBytes<18, 17>;  // EBCDIC; a wildcard partner may be a network ID alone
  using wildcard = VU8<35>;             // 1 a wildcard partner
  using ls_name = VBytes<84, 8>;
};
VGA_LAYOUT_CHECK(VGA_LS_ROUTING_ENTRY, ls_name);

// ---------------------------------------------------------------- primary lines and primary LU 0
// NAP_QUERY_PRIMARY_LINE (0xF0C2).
struct VGA_QUERY_PRIMARY_LINE_LAYOUT {
  static constexpr std::size_t size = 56;
  using line_name = VBytes<38, 14>;  // key
};
VGA_LAYOUT_CHECK(VGA_QUERY_PRIMARY_LINE_LAYOUT, line_name);

// One primary line: def_data is what NAP_DEFINE_PRIMARY_LINE carries from its
// offset 26 (entry = verb - 10).
struct VGA_PRIMARY_LINE_ENTRY {
  static constexpr std::size_t size = 80;
  using overlay_size = VU16<0>;
  using line_name = VBytes<2, 14>;
  using def_data = VBytes<16, 64>;
  using description = VBytes<16, 32>;
  using device_name = VBytes<64, 5>;
  using max_ifield = VU16<72>;
  using remote_address = VU8<74>;
  using local_address = VU8<75>;
  using interface_type = VU8<76>;  // 0x20 EIA-232D, 0x10 EIA-422A
  using line_flags = VU8<77>;
  using transmit_rate = VU16<78>;
  // Names the store reads them by.
  using name = VBytes<2, 14>;
};
VGA_LAYOUT_CHECK(VGA_PRIMARY_LINE_ENTRY, transmit_rate);

// NAP_QUERY_PRIMARY_LU0 (0xF0C6).
struct VGA_QUERY_PRIMARY_LU0_LAYOUT {
  static constexpr std::size_t size = 48;
  using lu_name = VBytes<38, 8>;  // key
};
VGA_LAYOUT_CHECK(VGA_QUERY_PRIMARY_LU0_LAYOUT, lu_name);

// One primary LU 0: def_data is what NAP_DEFINE_PRIMARY_LU0 carries from its
// offset 20 (entry = verb - 10).
struct VGA_PRIMARY_LU0_ENTRY {
  static constexpr std::size_t size = 202;
  using overlay_size = VU16<0>;
  using lu_name = VBytes<2, 8>;
  using def_data = VBytes<10, 192>;
  using description = VBytes<10, 32>;
  using default_lu = VBytes<58, 8>;
  using line_name = VBytes<66, 14>;
  using slu_address = VU8<80>;
  using init_self = VU8<81>;
  using fm_profile = VU8<82>;
  using ts_profile = VU8<83>;
  using ps_profile = VU8<84>;
  // Names the store reads them by.
  using name = VBytes<2, 8>;
};
VGA_LAYOUT_CHECK(VGA_PRIMARY_LU0_ENTRY, def_data);
VGA_LAYOUT_CHECK(VGA_PRIMARY_LU0_ENTRY, line_name);

// ---------------------------------------------------------------- RTP connections
// NAP_QUERY_RTP_CONNECTION (0x2129): the HPR window asks for detail (0x11 /
// 0x09), the link details count sessions over the summary form (0x12/0x0A).
struct VGA_QUERY_RTP_CONN_LAYOUT {
  static constexpr std::size_t size = 48;
  using rtp_name = VBytes<38, 8>;  // key
};
VGA_LAYOUT_CHECK(VGA_QUERY_RTP_CONN_LAYOUT, rtp_name);

// Detail form (the store keeps all 228 bytes).
struct VGA_RTP_CONN_ENTRY {
  static constexpr std::size_t size = 228;
  using overlay_size = VU16<0>;
  using rtp_name = VBytes<2, 8>;
  using first_hop_ls = VBytes<10, 8>;
  using dest_name = VBytes<18, 17>;    // the partner node
  using conn_type = VU8<35>;           // 0, 1, 2
  using cos_name = VBytes<36, 8>;      // EBCDIC
  using active_sessions = VU16<44>;
  using arb_mode = VU8<46>;            // 1, 2, 3
  using bytes_sent = VU32<48>;
  using bytes_received = VU32<52>;
  // Names the store reads them by.
  using name = VBytes<2, 8>;
  using partner_name = VBytes<18, 17>;
};
VGA_LAYOUT_CHECK(VGA_RTP_CONN_ENTRY, bytes_received);

// Summary form.  Size chosen (48): the fields up to the ARB mode, as above.
struct VGA_RTP_CONN_SUMMARY_ENTRY {
  static constexpr std::size_t size = 48;
  using overlay_size = VU16<0>;
  using rtp_name = VBytes<2, 8>;
  using first_hop_ls = VBytes<10, 8>;
  using dest_name = VBytes<18, 17>;
  using conn_type = VU8<35>;
  using cos_name = VBytes<36, 8>;
  using active_sessions = VU16<44>;
  using arb_mode = VU8<46>;
};
VGA_LAYOUT_CHECK(VGA_RTP_CONN_SUMMARY_ENTRY, arb_mode);

// ---------------------------------------------------------------- DLC traces
// NAP_QUERY_DLC_TRACE (0x8002): the key is the previous entry's 16 bytes
// from its offset 2.
struct VGA_QUERY_DLC_TRACE_LAYOUT {
  static constexpr std::size_t size = 56;
  using selector = VU8<37>;          // 6 in every request: every traced resource
  using trace_key = VBytes<38, 16>;
};
VGA_LAYOUT_CHECK(VGA_QUERY_DLC_TRACE_LAYOUT, trace_key);
#define VGA_DLC_TRACE_SELECT_ALL 6

// One traced resource.  Size chosen (20): the 16-byte key and padding.
struct VGA_DLC_TRACE_ENTRY {
  static constexpr std::size_t size = 20;
  using overlay_size = VU16<0>;
  using trace_key = VBytes<2, 16>;
  using resource_type = VU8<2>;  // 0 all, 1 link station, 2/4/5 port, 3 DLC
  using resource_name = VBytes<3, 8>;
};
VGA_LAYOUT_CHECK(VGA_DLC_TRACE_ENTRY, trace_key);
enum : NB_UCHAR {
  VGA_TRACE_ALL = 0,
  VGA_TRACE_LS = 1,
  VGA_TRACE_PORT = 2,
  VGA_TRACE_DLC = 3,
  VGA_TRACE_PORT_4 = 4,
  VGA_TRACE_PORT_5 = 5,
};

#endif
