// Layouts of the define and delete verbs of a node's connectivity: DLCs,
// ports, link stations, internal PUs, connection networks, DSPU templates,
// LS routing, directory entries, adjacent nodes and classes of service.
//
// The same layouts are used by the program (its processors and delete
// builders) and by the simulated node software.  Offsets are from the start
// of the block (the common head of VERB_CONTROL_BLOCK takes 0 to 11).  DLC,
// port and link station names are 8 bytes in the local code page; PU, LU,
// mode and COS names 8 EBCDIC bytes; fully qualified names 17 EBCDIC bytes.
//
// Blocks with a variable part give the fixed part as size and the number of
// repeated entries the program accepts as max_*; a count read from a block is
// never taken beyond that maximum.
#ifndef VGAVCBDC_H
#define VGAVCBDC_H

#include "nof/vganap.h"

// Every field lies inside its layout.
template <class L, class... F>
constexpr bool vga_fields_inside() {
  return ((F::end <= L::size) && ...);
}
#define VGA_LAYOUT_FIELDS(L, ...) \
  static_assert(vga_fields_inside<L, __VA_ARGS__>(), #L ": a field lies outside the block")

// ---------------------------------------------------------------- DLC
// NAP_DEFINE_DLC (0x2039): an 84-byte head and the DLC-specific data.
struct VGA_DEF_DLC_LAYOUT {
  static constexpr std::size_t size = 84;  // the fixed part
  using dlc_name = VBytes<12, 8>;
  using def_data = VBytes<20, 64>;         // entry offsets 36 to 99
  using dlc_type = VU8<68>;                // within def_data: entry offset 84
  using dlc_data_length = VU16<82>;
  static constexpr std::size_t var_offset = 84;
};
VGA_LAYOUT_FIELDS(VGA_DEF_DLC_LAYOUT, VGA_DEF_DLC_LAYOUT::dlc_name, VGA_DEF_DLC_LAYOUT::def_data,
                  VGA_DEF_DLC_LAYOUT::dlc_type, VGA_DEF_DLC_LAYOUT::dlc_data_length);
static_assert(VGA_DEF_DLC_LAYOUT::dlc_name::off == 12 && VGA_DEF_DLC_LAYOUT::def_data::off == 20 &&
                  VGA_DEF_DLC_LAYOUT::dlc_data_length::off == 82,
              "define DLC offsets");

// NAP_DELETE_DLC (0x2043), NAP_DELETE_PORT (0x2045), NAP_DELETE_LS (0x2044),
// NAP_DELETE_INTERNAL_PU (0x6004), NAP_DELETE_LOCAL_LU (0x0044),
// NAP_DELETE_LU_0_TO_3 (0x5002), NAP_DELETE_DOWNSTREAM_LU (0x5008),
// NAP_DELETE_MODE (0x003F), NAP_DELETE_PRIMARY_LU0 (0xF0C5), NAP_DELETE_COS
// (0x2054): a 20-byte block naming one resource.
struct VGA_DEL_NAME8_LAYOUT {
  static constexpr std::size_t size = 20;
  using name = VBytes<12, 8>;
};
VGA_LAYOUT_FIELDS(VGA_DEL_NAME8_LAYOUT, VGA_DEL_NAME8_LAYOUT::name);
static_assert(VGA_DEL_NAME8_LAYOUT::name::off == 12, "delete by name: name at 12");

// ---------------------------------------------------------------- port
// NAP_DEFINE_PORT (0x2041): a 720-byte fixed part and the port-specific data.
struct VGA_DEF_PORT_LAYOUT {
  static constexpr std::size_t size = 720;  // the fixed part
  using port_name = VBytes<12, 8>;
  using def_data = VBytes<20, 700>;         // entry offsets 44 to 743
  using dlc_name = VBytes<68, 8>;           // within def_data
  using var_length1 = VU16<714>;
  using var_length2 = VU16<716>;
  static constexpr std::size_t var_offset = 720;
};
VGA_LAYOUT_FIELDS(VGA_DEF_PORT_LAYOUT, VGA_DEF_PORT_LAYOUT::port_name, VGA_DEF_PORT_LAYOUT::def_data,
                  VGA_DEF_PORT_LAYOUT::dlc_name, VGA_DEF_PORT_LAYOUT::var_length1, VGA_DEF_PORT_LAYOUT::var_length2);
static_assert(VGA_DEF_PORT_LAYOUT::dlc_name::off == 68 && VGA_DEF_PORT_LAYOUT::var_length1::off == 714 &&
                  VGA_DEF_PORT_LAYOUT::var_length2::off == 716,
              "define port offsets");

// ---------------------------------------------------------------- link station
// NAP_DEFINE_LS (0x2040): a 508-byte fixed part and the link-specific data
// (as long as var_length says, rounded up to a multiple of 4).  Bytes 20 to
// 505 are the link station's define data (the LS dialogs' def_data,
// VGA_LS_DEF_DATA below; entry offsets 512 to 997).
struct VGA_DEF_LS_LAYOUT {
  static constexpr std::size_t size = 508;  // the fixed part
  using ls_name = VBytes<12, 8>;            // local text, blank padded
  using def_data = VBytes<20, 486>;         // entry offsets 512 to 997
  using description = VBytes<20, 32>;       // at most 31 characters and a NUL
  using initially_active = VU8<52>;
  using activation_delay = VU16<54>;        // 30
  using reactivation = VU16<56>;            // 65535: reactivated after a failure; 0: not
  using port_name = VBytes<68, 8>;          // local text, blank padded
  using adj_cp_name = VBytes<76, 17>;       // fully qualified EBCDIC; zeros: none
  using adj_cp_type = VU8<93>;              // 0 learn, 2 network, 3 end, 5, 6 NAP_HOST_XID3, 7 host XID0,
                                            // 8 NAP_DSPU_XID, 9 NAP_DSPU_NOXID
  using address_length = VU16<96>;          // the adjacent station's address: 7 for a MAC and a SAP
  using address = VBytes<98, 274>;          // offsets 98 to 371
  using remote_mac = VBytes<98, 6>;         // LAN: as typed, first two digits first
  using remote_sap = VU8<104>;
  using byte_372 = VU8<372>;                // 1: activated on demand (entry byte 141 bit 0x01)
  using on_demand = VU8<372>;
  using tg_number = VU8<373>;               // 0: the node chooses one; 1 to 20
  using limited_resource = VU8<374>;
  using host_link = VU8<375>;               // 1: the link carries a local PU (dependent traffic to a host)
  using local_pu_name = VBytes<376, 8>;     // EBCDIC
  using byte_384 = VU8<384>;                // 0: entry byte 141 bit 0x02 (the partner may activate)
  using dspu_services = VU8<385>;           // 0 none, 1 PU concentration, 2 DLUR
  using dspu_name = VBytes<386, 8>;         // EBCDIC
  using dlus_name = VBytes<394, 17>;        // fully qualified EBCDIC
  using byte_410 = VU8<410>;
  using part_411 = VBytes<411, 17>;
  using hpr_support = VU8<428>;
  using hpr_lle = VU8<429>;
  using value_430 = VU16<430>;              // 30 for a LAN link station
  using default_nn_server = VU8<433>;
  using host_type = VU8<434>;               // 0 SNA, 0x80 FNA, 0x40 HNA
  using byte_435 = VU8<435>;
  using node_id_rcv = VBytes<438, 4>;       // 12-bit block and 20-bit number, big-endian; 0: none
  using node_id_send = VBytes<442, 4>;      // the same; 0: the node's own
  using cp_cp_sessions = VU8<446>;
  using byte_447 = VU8<447>;                // 1
  using tg_chars = VBytes<448, 15>;         // VGA_TG_CHARS
  using value_464 = VU16<464>;              // 7
  using max_btu = VU16<466>;
  using byte_468 = VU8<468>;                // 0xFF (0 for independent traffic only)
  using byte_469 = VU8<469>;
  using value_470 = VU16<470>;
  using dlus_retry = VU16<472>;             // 65535: without limit
  using byte_474 = VU8<474>;                // entry offset 966
  using branch_link_type = VU8<482>;        // branch network node: 1 uplink, 2 downlink
  using pu_byte_490 = VU8<490>;             // entry offset 130 of the local PU
  using var_length = VU16<504>;             // the link-specific data's length
  static constexpr std::size_t var_offset = 508;
};
VGA_LAYOUT_FIELDS(VGA_DEF_LS_LAYOUT, VGA_DEF_LS_LAYOUT::ls_name, VGA_DEF_LS_LAYOUT::def_data,
                  VGA_DEF_LS_LAYOUT::description, VGA_DEF_LS_LAYOUT::initially_active,
                  VGA_DEF_LS_LAYOUT::activation_delay, VGA_DEF_LS_LAYOUT::reactivation, VGA_DEF_LS_LAYOUT::port_name,
                  VGA_DEF_LS_LAYOUT::adj_cp_name, VGA_DEF_LS_LAYOUT::adj_cp_type, VGA_DEF_LS_LAYOUT::address_length,
                  VGA_DEF_LS_LAYOUT::address, VGA_DEF_LS_LAYOUT::remote_mac, VGA_DEF_LS_LAYOUT::remote_sap,
                  VGA_DEF_LS_LAYOUT::byte_372, VGA_DEF_LS_LAYOUT::tg_number, VGA_DEF_LS_LAYOUT::limited_resource,
                  VGA_DEF_LS_LAYOUT::host_link, VGA_DEF_LS_LAYOUT::local_pu_name, VGA_DEF_LS_LAYOUT::byte_384,
                  VGA_DEF_LS_LAYOUT::dspu_services, VGA_DEF_LS_LAYOUT::dspu_name, VGA_DEF_LS_LAYOUT::dlus_name,
                  VGA_DEF_LS_LAYOUT::byte_410, VGA_DEF_LS_LAYOUT::part_411, VGA_DEF_LS_LAYOUT::hpr_support,
                  VGA_DEF_LS_LAYOUT::hpr_lle, VGA_DEF_LS_LAYOUT::value_430, VGA_DEF_LS_LAYOUT::default_nn_server,
                  VGA_DEF_LS_LAYOUT::host_type, VGA_DEF_LS_LAYOUT::byte_435, VGA_DEF_LS_LAYOUT::node_id_rcv,
                  VGA_DEF_LS_LAYOUT::node_id_send, VGA_DEF_LS_LAYOUT::cp_cp_sessions, VGA_DEF_LS_LAYOUT::byte_447,
                  VGA_DEF_LS_LAYOUT::tg_chars, VGA_DEF_LS_LAYOUT::value_464, VGA_DEF_LS_LAYOUT::max_btu,
                  VGA_DEF_LS_LAYOUT::byte_468, VGA_DEF_LS_LAYOUT::byte_469, VGA_DEF_LS_LAYOUT::value_470,
                  VGA_DEF_LS_LAYOUT::dlus_retry, VGA_DEF_LS_LAYOUT::byte_474, VGA_DEF_LS_LAYOUT::branch_link_type,
                  VGA_DEF_LS_LAYOUT::pu_byte_490, VGA_DEF_LS_LAYOUT::var_length);
static_assert(VGA_DEF_LS_LAYOUT::port_name::off == 68 && VGA_DEF_LS_LAYOUT::adj_cp_type::off == 93 &&
                  VGA_DEF_LS_LAYOUT::host_link::off == 375 && VGA_DEF_LS_LAYOUT::local_pu_name::off == 376 &&
                  VGA_DEF_LS_LAYOUT::dspu_services::off == 385 && VGA_DEF_LS_LAYOUT::dspu_name::off == 386 &&
                  VGA_DEF_LS_LAYOUT::var_length::off == 504 && VGA_DEF_LS_LAYOUT::address::end == 372 &&
                  VGA_DEF_LS_LAYOUT::tg_chars::off == 448 && VGA_DEF_LS_LAYOUT::branch_link_type::off == 482,
              "define LS offsets");

// The link station's define data (NAP_DEFINE_LS from its offset 20): each
// field at its block offset less 20.
struct VGA_LS_DEF_DATA {
  static constexpr std::size_t size = VGA_DEF_LS_LAYOUT::def_data::width;  // 486
  using L = VGA_DEF_LS_LAYOUT;
  static constexpr std::size_t base = L::def_data::off;
  using description = VBytes<L::description::off - base, L::description::width>;
  using initially_active = VU8<L::initially_active::off - base>;
  using activation_delay = VU16<L::activation_delay::off - base>;
  using reactivation = VU16<L::reactivation::off - base>;
  using port_name = VBytes<L::port_name::off - base, L::port_name::width>;
  using adj_cp_name = VBytes<L::adj_cp_name::off - base, L::adj_cp_name::width>;
  using adj_cp_type = VU8<L::adj_cp_type::off - base>;
  using address_length = VU16<L::address_length::off - base>;
  using address = VBytes<L::address::off - base, L::address::width>;
  using remote_mac = VBytes<L::remote_mac::off - base, L::remote_mac::width>;
  using remote_sap = VU8<L::remote_sap::off - base>;
  using on_demand = VU8<L::on_demand::off - base>;
  using tg_number = VU8<L::tg_number::off - base>;
  using limited_resource = VU8<L::limited_resource::off - base>;
  using host_link = VU8<L::host_link::off - base>;
  using local_pu_name = VBytes<L::local_pu_name::off - base, L::local_pu_name::width>;
  using dspu_services = VU8<L::dspu_services::off - base>;
  using dspu_name = VBytes<L::dspu_name::off - base, L::dspu_name::width>;
  using dlus_name = VBytes<L::dlus_name::off - base, L::dlus_name::width>;
  using byte_410 = VU8<L::byte_410::off - base>;
  using part_411 = VBytes<L::part_411::off - base, L::part_411::width>;
  using hpr_support = VU8<L::hpr_support::off - base>;
  using hpr_lle = VU8<L::hpr_lle::off - base>;
  using value_430 = VU16<L::value_430::off - base>;
  using default_nn_server = VU8<L::default_nn_server::off - base>;
  using node_id_rcv = VBytes<L::node_id_rcv::off - base, 4>;
  using node_id_send = VBytes<L::node_id_send::off - base, 4>;
  using cp_cp_sessions = VU8<L::cp_cp_sessions::off - base>;
  using byte_447 = VU8<L::byte_447::off - base>;
  using tg_chars = VBytes<L::tg_chars::off - base, L::tg_chars::width>;
  using value_464 = VU16<L::value_464::off - base>;
  using max_btu = VU16<L::max_btu::off - base>;
  using byte_468 = VU8<L::byte_468::off - base>;
  using byte_469 = VU8<L::byte_469::off - base>;
  using value_470 = VU16<L::value_470::off - base>;
  using dlus_retry = VU16<L::dlus_retry::off - base>;
  using byte_474 = VU8<L::byte_474::off - base>;
  using branch_link_type = VU8<L::branch_link_type::off - base>;
  using byte_490 = VU8<L::pu_byte_490::off - base>;
};
VGA_LAYOUT_FIELDS(VGA_LS_DEF_DATA, VGA_LS_DEF_DATA::description, VGA_LS_DEF_DATA::byte_490);
static_assert(VGA_LS_DEF_DATA::adj_cp_type::off == 73 && VGA_LS_DEF_DATA::cp_cp_sessions::off == 426 &&
                  VGA_LS_DEF_DATA::byte_490::off == 470,
              "the define data is the block from its offset 20");

// ---------------------------------------------------------------- internal PU
// NAP_DEFINE_INTERNAL_PU (0x6000), 116 bytes.
struct VGA_DEF_INTERNAL_PU_LAYOUT {
  static constexpr std::size_t size = 116;
  using pu_name = VBytes<12, 8>;
  using dlus_part = VBytes<20, 48>;    // DLUR data 10 to 57
  using part_68 = VBytes<68, 16>;      // DLUR data 58 to 73
  using byte_84 = VU8<84>;             // DLUR data 74
  using part_85 = VBytes<85, 16>;      // DLUR data 75 to 90
  using byte_101 = VU8<101>;           // DLUR data 91
  using part_102 = VBytes<102, 4>;     // DLUR data 92 to 95
  using pair_106 = VBytes<106, 2>;     // DLUR data 146, 147
  using pair_108 = VBytes<108, 2>;     // DLUR data 148, 149
  using byte_110 = VU8<110>;           // PU entry offset 126
  using byte_112 = VU8<112>;           // PU entry offset 130
};
VGA_LAYOUT_FIELDS(VGA_DEF_INTERNAL_PU_LAYOUT, VGA_DEF_INTERNAL_PU_LAYOUT::pu_name, VGA_DEF_INTERNAL_PU_LAYOUT::dlus_part,
                  VGA_DEF_INTERNAL_PU_LAYOUT::part_68, VGA_DEF_INTERNAL_PU_LAYOUT::byte_84,
                  VGA_DEF_INTERNAL_PU_LAYOUT::part_85, VGA_DEF_INTERNAL_PU_LAYOUT::byte_101,
                  VGA_DEF_INTERNAL_PU_LAYOUT::part_102, VGA_DEF_INTERNAL_PU_LAYOUT::pair_106,
                  VGA_DEF_INTERNAL_PU_LAYOUT::pair_108, VGA_DEF_INTERNAL_PU_LAYOUT::byte_110,
                  VGA_DEF_INTERNAL_PU_LAYOUT::byte_112);
static_assert(VGA_DEF_INTERNAL_PU_LAYOUT::part_85::off == 85 && VGA_DEF_INTERNAL_PU_LAYOUT::byte_112::off == 112,
              "define internal PU offsets");

// ---------------------------------------------------------------- connection network
// NAP_DEFINE_CN (0x2038), 176 bytes: at most 8 port names.
struct VGA_DEF_CN_LAYOUT {
  static constexpr std::size_t size = 176;
  using cn_name = VBytes<12, 17>;
  using def_data = VBytes<29, 80>;   // entry offsets 42 to 121
  using num_ports = VU8<77>;         // within def_data
  static constexpr std::size_t port_offset = 109;
  static constexpr std::size_t port_len = 8;
  static constexpr std::size_t max_ports = (size - port_offset) / port_len;
};
VGA_LAYOUT_FIELDS(VGA_DEF_CN_LAYOUT, VGA_DEF_CN_LAYOUT::cn_name, VGA_DEF_CN_LAYOUT::def_data,
                  VGA_DEF_CN_LAYOUT::num_ports);
static_assert(VGA_DEF_CN_LAYOUT::max_ports == 8, "define CN carries 8 ports");
static_assert(VGA_DEF_CN_LAYOUT::num_ports::off == 77, "define CN port count at 77");

// NAP_DELETE_CN (0x2042): the network and, optionally, the ports to unlink
// (size chosen: 96 bytes, as many ports as a define carries).
struct VGA_DEL_CN_LAYOUT {
  static constexpr std::size_t size = 96;
  using cn_name = VBytes<12, 17>;
  using num_ports = VU16<30>;
  static constexpr std::size_t port_offset = 32;
  static constexpr std::size_t port_len = 8;
  static constexpr std::size_t max_ports = (size - port_offset) / port_len;
};
VGA_LAYOUT_FIELDS(VGA_DEL_CN_LAYOUT, VGA_DEL_CN_LAYOUT::cn_name, VGA_DEL_CN_LAYOUT::num_ports);
static_assert(VGA_DEL_CN_LAYOUT::max_ports == VGA_DEF_CN_LAYOUT::max_ports, "delete CN names as many ports");

// ---------------------------------------------------------------- DSPU template
// NAP_DEFINE_DSPU_TEMPLATE (0x500A): 84 bytes and 20 bytes per LU range.
struct VGA_DEF_DSPU_TEMPLATE_LAYOUT {
  static constexpr std::size_t size = 84;  // the fixed part
  using template_name = VBytes<12, 8>;
  using part_20 = VBytes<20, 32>;     // entry offsets 10 to 41
  using part_52 = VBytes<52, 16>;     // entry offsets 42 to 57
  using modify_existing = VU8<68>;    // 0: the ranges replace those kept
  using max_instance = VU16<80>;      // entry offset 70
  using num_ranges = VU16<82>;
  static constexpr std::size_t range_offset = 84;
  static constexpr std::size_t range_len = 20;
  static constexpr std::size_t max_ranges = 255;  // one per first LU number
};
VGA_LAYOUT_FIELDS(VGA_DEF_DSPU_TEMPLATE_LAYOUT, VGA_DEF_DSPU_TEMPLATE_LAYOUT::template_name,
                  VGA_DEF_DSPU_TEMPLATE_LAYOUT::part_20, VGA_DEF_DSPU_TEMPLATE_LAYOUT::part_52,
                  VGA_DEF_DSPU_TEMPLATE_LAYOUT::modify_existing, VGA_DEF_DSPU_TEMPLATE_LAYOUT::max_instance,
                  VGA_DEF_DSPU_TEMPLATE_LAYOUT::num_ranges);
static_assert(VGA_DEF_DSPU_TEMPLATE_LAYOUT::num_ranges::off == 82, "template range count at 82");

// NAP_DELETE_DSPU_TEMPLATE (0x500B), 32 bytes.
struct VGA_DEL_DSPU_TEMPLATE_LAYOUT {
  static constexpr std::size_t size = 32;
  using template_name = VBytes<12, 8>;
};
VGA_LAYOUT_FIELDS(VGA_DEL_DSPU_TEMPLATE_LAYOUT, VGA_DEL_DSPU_TEMPLATE_LAYOUT::template_name);

// ---------------------------------------------------------------- LS routing
// NAP_DEFINE_LS_ROUTING (0x2046), 104 bytes.
struct VGA_DEF_LS_ROUTING_LAYOUT {
  static constexpr std::size_t size = 104;
  using lu_name = VBytes<12, 8>;
  using lu_alias = VBytes<20, 8>;     // entry offsets 10 to 17
  using partner = VBytes<28, 17>;
  using wildcard = VU8<45>;
  using ls_name = VBytes<94, 8>;      // entry offsets 84 to 91
};
VGA_LAYOUT_FIELDS(VGA_DEF_LS_ROUTING_LAYOUT, VGA_DEF_LS_ROUTING_LAYOUT::lu_name, VGA_DEF_LS_ROUTING_LAYOUT::lu_alias,
                  VGA_DEF_LS_ROUTING_LAYOUT::partner, VGA_DEF_LS_ROUTING_LAYOUT::wildcard,
                  VGA_DEF_LS_ROUTING_LAYOUT::ls_name);

// NAP_DELETE_LS_ROUTING (0x2047), 48 bytes.
struct VGA_DEL_LS_ROUTING_LAYOUT {
  static constexpr std::size_t size = 48;
  using lu_name = VBytes<12, 8>;
  using partner = VBytes<28, 17>;
  using wildcard = VU8<45>;
};
VGA_LAYOUT_FIELDS(VGA_DEL_LS_ROUTING_LAYOUT, VGA_DEL_LS_ROUTING_LAYOUT::lu_name, VGA_DEL_LS_ROUTING_LAYOUT::partner,
                  VGA_DEL_LS_ROUTING_LAYOUT::wildcard);

// ---------------------------------------------------------------- directory
// Resource types: VGA_DIR_TYPE_* (vga/vgavcbql.h).
// NAP_DEFINE_DIRECTORY_ENTRY (0x2050), 108 bytes.
struct VGA_DEF_DIRECTORY_LAYOUT {
  static constexpr std::size_t size = 108;
  using resource_name = VBytes<12, 17>;
  using resource_type = VU16<30>;
  using dir_data = VBytes<32, 48>;
  using description = VBytes<32, 32>;  // at most 31 characters and a NUL
  using parent_name = VBytes<80, 17>;
  using parent_type = VU16<98>;
};
VGA_LAYOUT_FIELDS(VGA_DEF_DIRECTORY_LAYOUT, VGA_DEF_DIRECTORY_LAYOUT::resource_name,
                  VGA_DEF_DIRECTORY_LAYOUT::resource_type, VGA_DEF_DIRECTORY_LAYOUT::dir_data,
                  VGA_DEF_DIRECTORY_LAYOUT::parent_name, VGA_DEF_DIRECTORY_LAYOUT::parent_type);

// NAP_DELETE_DIRECTORY_ENTRY (0x2051), 32 bytes.
struct VGA_DEL_DIRECTORY_LAYOUT {
  static constexpr std::size_t size = 32;
  using resource_name = VBytes<12, 17>;
  using resource_type = VU16<30>;
};
VGA_LAYOUT_FIELDS(VGA_DEL_DIRECTORY_LAYOUT, VGA_DEL_DIRECTORY_LAYOUT::resource_name,
                  VGA_DEL_DIRECTORY_LAYOUT::resource_type);

// ---------------------------------------------------------------- adjacent nodes
// The 24-byte LU entry of an adjacent node: wildcard flag and a fully
// qualified or 8-character name.
struct VGA_ADJ_LU_ENTRY {
  static constexpr std::size_t size = 24;
  using wildcard = VU8<0>;
  using name = VBytes<1, 17>;
};
VGA_LAYOUT_FIELDS(VGA_ADJ_LU_ENTRY, VGA_ADJ_LU_ENTRY::wildcard, VGA_ADJ_LU_ENTRY::name);

// NAP_DEFINE_ADJACENT_NODE (0x2071): 100 bytes and the LU entries (at most
// max_lus are taken from one verb).
struct VGA_DEF_ADJ_NODE_LAYOUT {
  static constexpr std::size_t size = 100;  // the fixed part
  using cp_name = VBytes<12, 17>;
  using dir_data = VBytes<29, 48>;
  using num_lus = VU16<96>;
  static constexpr std::size_t lu_offset = 100;
  static constexpr std::size_t max_lus = 100;
};
VGA_LAYOUT_FIELDS(VGA_DEF_ADJ_NODE_LAYOUT, VGA_DEF_ADJ_NODE_LAYOUT::cp_name, VGA_DEF_ADJ_NODE_LAYOUT::dir_data,
                  VGA_DEF_ADJ_NODE_LAYOUT::num_lus);

// NAP_DELETE_ADJACENT_NODE (0x2072): 36 bytes and the LU entries.
struct VGA_DEL_ADJ_NODE_LAYOUT {
  static constexpr std::size_t size = 36;  // the fixed part
  using cp_name = VBytes<12, 17>;
  using num_lus = VU16<32>;
  static constexpr std::size_t lu_offset = 36;
  static constexpr std::size_t max_lus = VGA_DEF_ADJ_NODE_LAYOUT::max_lus;
};
VGA_LAYOUT_FIELDS(VGA_DEL_ADJ_NODE_LAYOUT, VGA_DEL_ADJ_NODE_LAYOUT::cp_name, VGA_DEL_ADJ_NODE_LAYOUT::num_lus);

// NAP_DEFINE_ADJACENT_LEN_NODE (0x2064), 168 bytes: at most 10 LU names.
struct VGA_DEF_ADJ_LEN_NODE_LAYOUT {
  static constexpr std::size_t size = 168;
  using cp_name = VBytes<12, 17>;
  using dir_data = VBytes<29, 48>;
  using num_lus = VU8<77>;
  using wildcard = VU8<78>;
  static constexpr std::size_t lu_offset = 87;
  static constexpr std::size_t lu_len = 8;
  static constexpr std::size_t max_lus = (size - lu_offset) / lu_len;
};
VGA_LAYOUT_FIELDS(VGA_DEF_ADJ_LEN_NODE_LAYOUT, VGA_DEF_ADJ_LEN_NODE_LAYOUT::cp_name,
                  VGA_DEF_ADJ_LEN_NODE_LAYOUT::dir_data, VGA_DEF_ADJ_LEN_NODE_LAYOUT::num_lus,
                  VGA_DEF_ADJ_LEN_NODE_LAYOUT::wildcard);
static_assert(VGA_DEF_ADJ_LEN_NODE_LAYOUT::max_lus == 10, "LEN node define carries 10 names");

// NAP_DELETE_ADJACENT_LEN_NODE (0x2065), 112 bytes: at most 10 LU names.
struct VGA_DEL_ADJ_LEN_NODE_LAYOUT {
  static constexpr std::size_t size = 112;
  using cp_name = VBytes<12, 17>;
  using num_lus = VU8<29>;
  using wildcard = VU8<110>;
  static constexpr std::size_t lu_offset = 30;
  static constexpr std::size_t lu_len = 8;
  static constexpr std::size_t max_lus = 10;
};
VGA_LAYOUT_FIELDS(VGA_DEL_ADJ_LEN_NODE_LAYOUT, VGA_DEL_ADJ_LEN_NODE_LAYOUT::cp_name,
                  VGA_DEL_ADJ_LEN_NODE_LAYOUT::num_lus, VGA_DEL_ADJ_LEN_NODE_LAYOUT::wildcard);
static_assert(VGA_DEL_ADJ_LEN_NODE_LAYOUT::lu_offset +
                      VGA_DEL_ADJ_LEN_NODE_LAYOUT::max_lus * VGA_DEL_ADJ_LEN_NODE_LAYOUT::lu_len ==
                  VGA_DEL_ADJ_LEN_NODE_LAYOUT::wildcard::off,
              "the names end where the wildcard flag begins");

// ---------------------------------------------------------------- class of service
// NAP_DEFINE_COS (0x2053): the name (size chosen: 24; the rows the node
// keeps are not read by the program).
struct VGA_DEF_COS_LAYOUT {
  static constexpr std::size_t size = 24;
  using cos_name = VBytes<12, 8>;
};
VGA_LAYOUT_FIELDS(VGA_DEF_COS_LAYOUT, VGA_DEF_COS_LAYOUT::cos_name);

#endif
