// Layouts of the define and delete verbs of a node's LUs, partners, modes,
// session timeouts and node defaults: LU 0 to 3 and their ranges, their extra
// data, local LU 6.2, downstream LUs and their ranges, LU pools, primary
// lines and primary LU 0s, partner LU definitions, mode definitions, LU 6.2
// session timeouts and NAP_DEFINE_DEFAULTS.  Conventions as in vgavcbdc.h.
#ifndef VGAVCBDL_H
#define VGAVCBDL_H

#include "nof/vgavcbdc.h"

// ---------------------------------------------------------------- LU 0 to 3
// NAP_DEFINE_LU_0_TO_3 (0x5000), 136 bytes.
struct VGA_DEF_LU03_LAYOUT {
  static constexpr std::size_t size = 136;
  using lu_name = VBytes<12, 8>;
  using def_data = VBytes<20, 112>;  // entry offsets 516 to 627
  using pu_name = VBytes<77, 8>;     // within def_data
  using value_132 = VU32<132>;       // entry offset 628
};
VGA_LAYOUT_FIELDS(VGA_DEF_LU03_LAYOUT, VGA_DEF_LU03_LAYOUT::lu_name, VGA_DEF_LU03_LAYOUT::def_data,
                  VGA_DEF_LU03_LAYOUT::pu_name, VGA_DEF_LU03_LAYOUT::value_132);
static_assert(VGA_DEF_LU03_LAYOUT::pu_name::off == 77 && VGA_DEF_LU03_LAYOUT::value_132::off == 132,
              "define LU 0 to 3 offsets");

// Range flags.
enum : NB_UCHAR {
  VGA_RANGE_BASE_NUMBER = 0x01,  // names start at base_number, not at the first NAU address
  VGA_RANGE_HEX = 0x02,          // two hexadecimal digits; a 6-character base name
  VGA_RANGE_LONG_BASE = 0x04,    // a 6-character base name
};

// NAP_DEFINE_LU_0_TO_3_RANGE (0x5001), 136 bytes.
struct VGA_DEF_LU03_RANGE_LAYOUT {
  static constexpr std::size_t size = 136;
  using base_name = VBytes<12, 6>;
  using part_18 = VBytes<18, 48>;   // entry offsets 516 to 563
  using min_nau = VU8<66>;
  using max_nau = VU8<67>;
  using part_68 = VBytes<68, 8>;    // entry offsets 565 to 572
  using pu_name = VBytes<76, 8>;    // entry offsets 573 to 580
  using part_84 = VBytes<84, 2>;    // entry offsets 581, 582
  using part_86 = VBytes<86, 4>;    // entry offsets 583 to 586
  using part_90 = VBytes<90, 2>;    // entry offsets 587, 588
  using part_92 = VBytes<92, 2>;    // entry offsets 590, 591
  using part_110 = VBytes<110, 4>;  // entry offsets 608 to 611
  using part_114 = VBytes<114, 2>;  // entry offsets 612, 613
  using byte_116 = VU8<116>;        // entry offset 614
  using flags = VU8<117>;           // VGA_RANGE_*
  using base_number = VU8<118>;
};
VGA_LAYOUT_FIELDS(VGA_DEF_LU03_RANGE_LAYOUT, VGA_DEF_LU03_RANGE_LAYOUT::base_name, VGA_DEF_LU03_RANGE_LAYOUT::part_18,
                  VGA_DEF_LU03_RANGE_LAYOUT::min_nau, VGA_DEF_LU03_RANGE_LAYOUT::max_nau,
                  VGA_DEF_LU03_RANGE_LAYOUT::part_68, VGA_DEF_LU03_RANGE_LAYOUT::pu_name,
                  VGA_DEF_LU03_RANGE_LAYOUT::part_84, VGA_DEF_LU03_RANGE_LAYOUT::part_86,
                  VGA_DEF_LU03_RANGE_LAYOUT::part_90, VGA_DEF_LU03_RANGE_LAYOUT::part_92,
                  VGA_DEF_LU03_RANGE_LAYOUT::part_110, VGA_DEF_LU03_RANGE_LAYOUT::part_114,
                  VGA_DEF_LU03_RANGE_LAYOUT::byte_116, VGA_DEF_LU03_RANGE_LAYOUT::flags,
                  VGA_DEF_LU03_RANGE_LAYOUT::base_number);
static_assert(VGA_DEF_LU03_RANGE_LAYOUT::min_nau::off == 66 && VGA_DEF_LU03_RANGE_LAYOUT::pu_name::off == 76 &&
                  VGA_DEF_LU03_RANGE_LAYOUT::flags::off == 117 && VGA_DEF_LU03_RANGE_LAYOUT::base_number::off == 118,
              "define LU 0 to 3 range offsets");

// NAP_DELETE_LU_0_TO_3_RANGE (0x5003), 24 bytes.
struct VGA_DEL_LU03_RANGE_LAYOUT {
  static constexpr std::size_t size = 24;
  using base_name = VBytes<12, 6>;
  using min_nau = VU8<18>;
  using max_nau = VU8<19>;
  using flags = VU8<20>;
  using base_number = VU8<21>;
};
VGA_LAYOUT_FIELDS(VGA_DEL_LU03_RANGE_LAYOUT, VGA_DEL_LU03_RANGE_LAYOUT::base_name, VGA_DEL_LU03_RANGE_LAYOUT::min_nau,
                  VGA_DEL_LU03_RANGE_LAYOUT::max_nau, VGA_DEL_LU03_RANGE_LAYOUT::flags,
                  VGA_DEL_LU03_RANGE_LAYOUT::base_number);

// ---------------------------------------------------------------- extra data
#define VGA_EXTRA_DATA_LU03 0x5000
// NAP_DEFINE_EXTRA_DATA (0xF065), 148 bytes.
struct VGA_DEF_EXTRA_DATA_LAYOUT {
  static constexpr std::size_t size = 148;
  using resource_type = VU16<12>;
  using data = VBytes<14, 128>;  // entry offsets 2 to 129 (the name first)
  using name = VBytes<14, 64>;
  using value = VU32<142>;       // entry offset 130
  using flags = VU16<146>;       // entry offset 134
};
VGA_LAYOUT_FIELDS(VGA_DEF_EXTRA_DATA_LAYOUT, VGA_DEF_EXTRA_DATA_LAYOUT::resource_type, VGA_DEF_EXTRA_DATA_LAYOUT::data,
                  VGA_DEF_EXTRA_DATA_LAYOUT::value, VGA_DEF_EXTRA_DATA_LAYOUT::flags);

// NAP_DELETE_EXTRA_DATA (0xF066), 80 bytes.
struct VGA_DEL_EXTRA_DATA_LAYOUT {
  static constexpr std::size_t size = 80;
  using resource_type = VU16<12>;
  using name = VBytes<14, 64>;
};
VGA_LAYOUT_FIELDS(VGA_DEL_EXTRA_DATA_LAYOUT, VGA_DEL_EXTRA_DATA_LAYOUT::resource_type, VGA_DEL_EXTRA_DATA_LAYOUT::name);

// ---------------------------------------------------------------- local LU 6.2
// NAP_DEFINE_LOCAL_LU (0x0021), 316 bytes.
struct VGA_DEF_LOCAL_LU_LAYOUT {
  static constexpr std::size_t size = 316;
  using lu_name = VBytes<12, 8>;
  using def_data = VBytes<20, 296>;  // entry offsets 12 to 307
};
VGA_LAYOUT_FIELDS(VGA_DEF_LOCAL_LU_LAYOUT, VGA_DEF_LOCAL_LU_LAYOUT::lu_name, VGA_DEF_LOCAL_LU_LAYOUT::def_data);

// ---------------------------------------------------------------- downstream LUs
// NAP_DEFINE_DOWNSTREAM_LU (0x5006), 96 bytes: the LU's name and its 73
// bytes of definition, the kept entry's offsets 192 to 264 (entry = verb +
// 172); offsets 93 to 95 stay zero.  Every sender and reader of the verb
// uses this layout.
struct VGA_DEF_DOWN_LU_LAYOUT {
  static constexpr std::size_t size = 96;
  using lu_name = VBytes<12, 8>;
  using def_data = VBytes<20, 73>;  // entry offsets 192 to 264
  using pu_name = VBytes<69, 8>;    // within def_data: entry offset 241
  using host_lu = VBytes<77, 8>;    // within def_data: entry offset 249, the host LU or pool
};
VGA_LAYOUT_FIELDS(VGA_DEF_DOWN_LU_LAYOUT, VGA_DEF_DOWN_LU_LAYOUT::lu_name, VGA_DEF_DOWN_LU_LAYOUT::def_data,
                  VGA_DEF_DOWN_LU_LAYOUT::pu_name, VGA_DEF_DOWN_LU_LAYOUT::host_lu);
static_assert(VGA_DEF_DOWN_LU_LAYOUT::pu_name::off == 69, "downstream LU's PU at 69");
static_assert(VGA_DEF_DOWN_LU_LAYOUT::def_data::end == 93, "the definition ends at offset 92");

// NAP_DEFINE_DOWNSTREAM_LU_RANGE (0x5007), 92 bytes.
struct VGA_DEF_DOWN_LU_RANGE_LAYOUT {
  static constexpr std::size_t size = 92;
  using base_name = VBytes<12, 5>;
  using part_18 = VBytes<18, 48>;   // entry offsets 192 to 239
  using min_number = VU8<66>;
  using max_number = VU8<67>;
  using pu_name = VBytes<68, 8>;    // entry offsets 241 to 248
  using part_76 = VBytes<76, 8>;    // entry offsets 249 to 256
  using part_84 = VBytes<84, 2>;    // entry offsets 257, 258
};
VGA_LAYOUT_FIELDS(VGA_DEF_DOWN_LU_RANGE_LAYOUT, VGA_DEF_DOWN_LU_RANGE_LAYOUT::base_name,
                  VGA_DEF_DOWN_LU_RANGE_LAYOUT::part_18, VGA_DEF_DOWN_LU_RANGE_LAYOUT::min_number,
                  VGA_DEF_DOWN_LU_RANGE_LAYOUT::max_number, VGA_DEF_DOWN_LU_RANGE_LAYOUT::pu_name,
                  VGA_DEF_DOWN_LU_RANGE_LAYOUT::part_76, VGA_DEF_DOWN_LU_RANGE_LAYOUT::part_84);

// NAP_DELETE_DOWNSTREAM_LU_RANGE (0x5009), 20 bytes.
struct VGA_DEL_DOWN_LU_RANGE_LAYOUT {
  static constexpr std::size_t size = 20;
  using base_name = VBytes<12, 5>;
  using min_number = VU8<17>;
  using max_number = VU8<18>;
};
VGA_LAYOUT_FIELDS(VGA_DEL_DOWN_LU_RANGE_LAYOUT, VGA_DEL_DOWN_LU_RANGE_LAYOUT::base_name,
                  VGA_DEL_DOWN_LU_RANGE_LAYOUT::min_number, VGA_DEL_DOWN_LU_RANGE_LAYOUT::max_number);

// ---------------------------------------------------------------- LU pools
// NAP_DEFINE_LU_POOL (0x5004), 156 bytes: at most 10 LU names.
struct VGA_DEF_LU_POOL_LAYOUT {
  static constexpr std::size_t size = 156;
  using pool_name = VBytes<12, 8>;
  using description = VBytes<20, 32>;
  using num_lus = VU16<72>;
  static constexpr std::size_t lu_offset = 74;
  static constexpr std::size_t lu_len = 8;
  static constexpr std::size_t max_lus = (size - lu_offset) / lu_len;
};
VGA_LAYOUT_FIELDS(VGA_DEF_LU_POOL_LAYOUT, VGA_DEF_LU_POOL_LAYOUT::pool_name, VGA_DEF_LU_POOL_LAYOUT::description,
                  VGA_DEF_LU_POOL_LAYOUT::num_lus);
static_assert(VGA_DEF_LU_POOL_LAYOUT::max_lus == 10, "a pool define names 10 LUs");

// NAP_DELETE_LU_POOL (0x5005), 104 bytes: at most 10 LU names.
struct VGA_DEL_LU_POOL_LAYOUT {
  static constexpr std::size_t size = 104;
  using pool_name = VBytes<12, 8>;
  using num_lus = VU16<20>;
  static constexpr std::size_t lu_offset = 22;
  static constexpr std::size_t lu_len = 8;
  static constexpr std::size_t max_lus = (size - lu_offset) / lu_len;
};
VGA_LAYOUT_FIELDS(VGA_DEL_LU_POOL_LAYOUT, VGA_DEL_LU_POOL_LAYOUT::pool_name, VGA_DEL_LU_POOL_LAYOUT::num_lus);
static_assert(VGA_DEL_LU_POOL_LAYOUT::max_lus == 10, "a pool delete names 10 LUs");

// ---------------------------------------------------------------- primary lines and LU 0
// NAP_DEFINE_PRIMARY_LINE (0xF0C0), 92 bytes.
struct VGA_DEF_PRIMARY_LINE_LAYOUT {
  static constexpr std::size_t size = 92;
  using line_name = VBytes<12, 14>;
  using def_data = VBytes<26, 64>;  // entry offsets 16 to 79
};
VGA_LAYOUT_FIELDS(VGA_DEF_PRIMARY_LINE_LAYOUT, VGA_DEF_PRIMARY_LINE_LAYOUT::line_name,
                  VGA_DEF_PRIMARY_LINE_LAYOUT::def_data);

// NAP_DELETE_PRIMARY_LINE (0xF0C1), 28 bytes.
struct VGA_DEL_PRIMARY_LINE_LAYOUT {
  static constexpr std::size_t size = 28;
  using line_name = VBytes<12, 14>;
};
VGA_LAYOUT_FIELDS(VGA_DEL_PRIMARY_LINE_LAYOUT, VGA_DEL_PRIMARY_LINE_LAYOUT::line_name);

// NAP_DEFINE_PRIMARY_LU0 (0xF0C4), 212 bytes.
struct VGA_DEF_PRIMARY_LU0_LAYOUT {
  static constexpr std::size_t size = 212;
  using lu_name = VBytes<12, 8>;
  using def_data = VBytes<20, 192>;  // entry offsets 10 to 201
  using line_name = VBytes<76, 14>;  // within def_data
};
VGA_LAYOUT_FIELDS(VGA_DEF_PRIMARY_LU0_LAYOUT, VGA_DEF_PRIMARY_LU0_LAYOUT::lu_name, VGA_DEF_PRIMARY_LU0_LAYOUT::def_data,
                  VGA_DEF_PRIMARY_LU0_LAYOUT::line_name);

// ---------------------------------------------------------------- partner LUs
// NAP_DEFINE_PARTNER_LU (0x0037), 108 bytes; the record keeps the block from
// offset 12 on as its definition.
struct VGA_DEF_PARTNER_LU_LAYOUT {
  static constexpr std::size_t size = 108;
  using plu_name = VBytes<12, 17>;
  using definition = VBytes<12, 96>;
};
VGA_LAYOUT_FIELDS(VGA_DEF_PARTNER_LU_LAYOUT, VGA_DEF_PARTNER_LU_LAYOUT::plu_name,
                  VGA_DEF_PARTNER_LU_LAYOUT::definition);

// NAP_DELETE_PARTNER_LU (0x003E), 32 bytes.
struct VGA_DEL_PARTNER_LU_LAYOUT {
  static constexpr std::size_t size = 32;
  using plu_name = VBytes<12, 17>;
};
VGA_LAYOUT_FIELDS(VGA_DEL_PARTNER_LU_LAYOUT, VGA_DEL_PARTNER_LU_LAYOUT::plu_name);

// ---------------------------------------------------------------- modes
// NAP_DEFINE_MODE (0x0039), 128 bytes.
struct VGA_DEF_MODE_LAYOUT {
  static constexpr std::size_t size = 128;
  using mode_name = VBytes<12, 8>;
  using def_data = VBytes<22, 104>;  // entry offsets 10 to 113
};
VGA_LAYOUT_FIELDS(VGA_DEF_MODE_LAYOUT, VGA_DEF_MODE_LAYOUT::mode_name, VGA_DEF_MODE_LAYOUT::def_data);

// ---------------------------------------------------------------- LU 6.2 session timeouts
// NAP_DEFINE_LU62_TIMEOUT (0x0064) and NAP_DELETE_LU62_TIMEOUT (0x0065), 32 bytes.
struct VGA_DEF_LU62_TIMEOUT_LAYOUT {
  static constexpr std::size_t size = 32;
  using resource_type = VU8<12>;
  using resource_name = VBytes<13, 17>;
  using timeout = VBytes<30, 2>;  // entry offsets 20, 21
};
VGA_LAYOUT_FIELDS(VGA_DEF_LU62_TIMEOUT_LAYOUT, VGA_DEF_LU62_TIMEOUT_LAYOUT::resource_type,
                  VGA_DEF_LU62_TIMEOUT_LAYOUT::resource_name, VGA_DEF_LU62_TIMEOUT_LAYOUT::timeout);
using VGA_DEL_LU62_TIMEOUT_LAYOUT = VGA_DEF_LU62_TIMEOUT_LAYOUT;

// ---------------------------------------------------------------- node defaults
// NAP_DEFINE_DEFAULTS (0x0015), 316 bytes.
struct VGA_DEF_DEFAULTS_LAYOUT {
  static constexpr std::size_t size = 316;
  using defaults = VBytes<12, 304>;
  using default_mode = VBytes<60, 8>;  // defaults data offset 48
};
VGA_LAYOUT_FIELDS(VGA_DEF_DEFAULTS_LAYOUT, VGA_DEF_DEFAULTS_LAYOUT::defaults, VGA_DEF_DEFAULTS_LAYOUT::default_mode);
#define VGA_DEFAULTS_MODE_OFFSET 48

// The node's defaults (304 bytes) as the define and query carry them from 12.
struct VGA_DEFAULTS_DATA {
  static constexpr std::size_t size = 304;
  using default_mode = VBytes<48, 8>;      // EBCDIC
  using no_implicit_sessions = VU8<56>;    // 1: implicit sessions off
  using no_session_security = VU8<57>;     // 1: session security off
  using timeout = VU16<58>;                // seconds
};
VGA_LAYOUT_CHECK(VGA_DEFAULTS_DATA, timeout);
static_assert(VGA_DEF_DEFAULTS_LAYOUT::defaults::width == VGA_DEFAULTS_DATA::size &&
                  VGA_DEF_DEFAULTS_LAYOUT::default_mode::off ==
                      VGA_DEF_DEFAULTS_LAYOUT::defaults::off + VGA_DEFAULTS_DATA::default_mode::off,
              "the defaults' own offsets");

#endif
