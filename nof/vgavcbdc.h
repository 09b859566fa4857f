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
// NAP_DEFINE_LS (0x2040): a 508-byte fixed part and the link-specific data.
struct VGA_DEF_LS_LAYOUT {
  static constexpr std::size_t size = 508;  // the fixed part
  using ls_name = VBytes<12, 8>;
  using def_data = VBytes<20, 486>;         // entry offsets 512 to 997
  using port_name = VBytes<68, 8>;
  using adj_cp_type = VU8<93>;              // 6 NAP_HOST_XID3, 7 host XID0
  using byte_372 = VU8<372>;                // 1: entry byte 141 bit 0x01
  using host_link = VU8<375>;               // 1: the link carries a local PU
  using local_pu_name = VBytes<376, 8>;
  using byte_384 = VU8<384>;                // 0: entry byte 141 bit 0x02
  using dspu_services = VU8<385>;           // not 0: the link carries a downstream PU
  using dspu_name = VBytes<386, 8>;
  using byte_474 = VU8<474>;                // entry offset 966
  using pu_byte_490 = VU8<490>;             // entry offset 130 of the local PU
  using var_length = VU16<504>;
  static constexpr std::size_t var_offset = 508;
};
VGA_LAYOUT_FIELDS(VGA_DEF_LS_LAYOUT, VGA_DEF_LS_LAYOUT::ls_name, VGA_DEF_LS_LAYOUT::def_data,
                  VGA_DEF_LS_LAYOUT::port_name, VGA_DEF_LS_LAYOUT::adj_cp_type, VGA_DEF_LS_LAYOUT::byte_372,
                  VGA_DEF_LS_LAYOUT::host_link, VGA_DEF_LS_LAYOUT::local_pu_name, VGA_DEF_LS_LAYOUT::byte_384,
                  VGA_DEF_LS_LAYOUT::dspu_services, VGA_DEF_LS_LAYOUT::dspu_name, VGA_DEF_LS_LAYOUT::byte_474,
                  VGA_DEF_LS_LAYOUT::pu_byte_490, VGA_DEF_LS_LAYOUT::var_length);
static_assert(VGA_DEF_LS_LAYOUT::port_name::off == 68 && VGA_DEF_LS_LAYOUT::adj_cp_type::off == 93 &&
                  VGA_DEF_LS_LAYOUT::host_link::off == 375 && VGA_DEF_LS_LAYOUT::local_pu_name::off == 376 &&
                  VGA_DEF_LS_LAYOUT::dspu_services::off == 385 && VGA_DEF_LS_LAYOUT::dspu_name::off == 386 &&
                  VGA_DEF_LS_LAYOUT::var_length::off == 504,
              "define LS offsets");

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
