// Layouts of the management verbs: starting and stopping DLCs, ports, link
// stations and internal PUs, deactivating sessions, defining a downstream LU
// again and defining the node's defaults.  The program builds these blocks
// and the simulated node software reads them, both through these aliases.
#ifndef VGAVCBMS_H
#define VGAVCBMS_H

#include "nof/vganap.h"

// Names of DLCs, ports and link stations are 8 bytes in the local code page,
// as the store keeps them; PU, LU and mode names are 8 bytes EBCDIC.
#define VGA_MGMT_NAME_LEN 8

// Start DLC (0x2031).
struct VGA_START_DLC_LAYOUT {
  static constexpr std::size_t size = 20;
  using dlc_name = VBytes<12, VGA_MGMT_NAME_LEN>;
};
VGA_LAYOUT_CHECK(VGA_START_DLC_LAYOUT, dlc_name);
static_assert(VGA_START_DLC_LAYOUT::dlc_name::end == VGA_START_DLC_LAYOUT::size, "start DLC ends with its name");

// NAP_STOP_DLC (0x2035).
struct VGA_STOP_DLC_LAYOUT {
  static constexpr std::size_t size = 24;
  using stop_type = VU8<12>;  // 1
  using dlc_name = VBytes<13, VGA_MGMT_NAME_LEN>;
};
VGA_LAYOUT_CHECK(VGA_STOP_DLC_LAYOUT, stop_type);
VGA_LAYOUT_CHECK(VGA_STOP_DLC_LAYOUT, dlc_name);

// NAP_START_PORT (0x2034).
struct VGA_START_PORT_LAYOUT {
  static constexpr std::size_t size = 20;
  using port_name = VBytes<12, VGA_MGMT_NAME_LEN>;
};
VGA_LAYOUT_CHECK(VGA_START_PORT_LAYOUT, port_name);

// NAP_STOP_PORT (0x2037).
struct VGA_STOP_PORT_LAYOUT {
  static constexpr std::size_t size = 24;
  using stop_type = VU8<12>;  // 1
  using port_name = VBytes<13, VGA_MGMT_NAME_LEN>;
};
VGA_LAYOUT_CHECK(VGA_STOP_PORT_LAYOUT, stop_type);
VGA_LAYOUT_CHECK(VGA_STOP_PORT_LAYOUT, port_name);

// NAP_START_LS (0x2033).  enable 0 starts the link station; otherwise it is
// only enabled for activation with these bits (VGA_LS_ENTRY::activation).
// The answer tells in refused whether the node holds the start back (1).
struct VGA_START_LS_LAYOUT {
  static constexpr std::size_t size = 24;
  using ls_name = VBytes<12, VGA_MGMT_NAME_LEN>;
  using enable = VU8<20>;
  using refused = VU8<21>;
};
VGA_LAYOUT_CHECK(VGA_START_LS_LAYOUT, ls_name);
VGA_LAYOUT_CHECK(VGA_START_LS_LAYOUT, refused);
static_assert(VGA_START_LS_LAYOUT::ls_name::end <= VGA_START_LS_LAYOUT::enable::off, "name before the bits");

// NAP_STOP_LS (0x2036).  disable 3 also withdraws the enable bits.
struct VGA_STOP_LS_LAYOUT {
  static constexpr std::size_t size = 28;
  using stop_type = VU8<12>;  // 1
  using ls_name = VBytes<13, VGA_MGMT_NAME_LEN>;
  using disable = VU8<21>;
};
VGA_LAYOUT_CHECK(VGA_STOP_LS_LAYOUT, stop_type);
VGA_LAYOUT_CHECK(VGA_STOP_LS_LAYOUT, ls_name);
VGA_LAYOUT_CHECK(VGA_STOP_LS_LAYOUT, disable);
static_assert(VGA_STOP_LS_LAYOUT::ls_name::end <= VGA_STOP_LS_LAYOUT::disable::off, "name before the bits");

// Activation bits of a link station.
enum : NB_UCHAR {
  VGA_LS_ACT_ON_DEMAND = 0x01,
  VGA_LS_ACT_REMOTE = 0x02,
  VGA_LS_DISABLE_ALL = 0x03,
};

// NAP_START_INTERNAL_PU (0x6002).
struct VGA_START_INTERNAL_PU_LAYOUT {
  static constexpr std::size_t size = 56;
  using pu_name = VBytes<12, 8>;  // EBCDIC
};
VGA_LAYOUT_CHECK(VGA_START_INTERNAL_PU_LAYOUT, pu_name);

// NAP_STOP_INTERNAL_PU (0x6003).
struct VGA_STOP_INTERNAL_PU_LAYOUT {
  static constexpr std::size_t size = 24;
  using pu_name = VBytes<12, 8>;  // EBCDIC
  using stop_type = VU8<20>;      // 1
};
VGA_LAYOUT_CHECK(VGA_STOP_INTERNAL_PU_LAYOUT, pu_name);
VGA_LAYOUT_CHECK(VGA_STOP_INTERNAL_PU_LAYOUT, stop_type);

// Deactivate session (0x002E): the sessions of one mode between a local LU
// (by name, or by alias when the name is empty) and a partner.
struct VGA_DEACT_SESSION_LAYOUT {
  static constexpr std::size_t size = 100;
  using lu_name = VBytes<12, 8>;    // EBCDIC
  using lu_alias = VBytes<20, 8>;   // only when lu_name is empty
  using mode_name = VBytes<44, 8>;  // EBCDIC
  using deact_type = VU8<52>;       // 2
  using plu_name = VBytes<60, 17>;  // fully qualified, EBCDIC
};
VGA_LAYOUT_CHECK(VGA_DEACT_SESSION_LAYOUT, lu_alias);
VGA_LAYOUT_CHECK(VGA_DEACT_SESSION_LAYOUT, deact_type);
VGA_LAYOUT_CHECK(VGA_DEACT_SESSION_LAYOUT, plu_name);
static_assert(VGA_DEACT_SESSION_LAYOUT::lu_name::end <= VGA_DEACT_SESSION_LAYOUT::lu_alias::off, "name, alias");

// NAP_ACTIVATE_SESSION (0x1014), 88 bytes: a session between a local LU (by
// name, or by alias when the name is empty) and a partner (by alias or by
// fully qualified name) in a mode.
struct VGA_ACTIVATE_SESSION_LAYOUT {
  static constexpr std::size_t size = 88;
  using lu_name = VBytes<12, 8>;      // EBCDIC
  using lu_alias = VBytes<20, 8>;     // only when the name's first byte is 0
  using plu_alias = VBytes<28, 8>;    // local text, blank padded (alias form)
  using mode_name = VBytes<36, 8>;    // EBCDIC, blank padded
  using fqplu_name = VBytes<44, 17>;  // EBCDIC (full-name form)
  using polarity = VU8<61>;           // 0 either, 1 first speaker, 2 bidder
  using byte70 = VU8<70>;             // 1
};
VGA_LAYOUT_CHECK(VGA_ACTIVATE_SESSION_LAYOUT, byte70);

// NAP_DEFINE_DOWNSTREAM_LU (0x5006): VGA_DEF_DOWN_LU_LAYOUT (vgavcbdl.h).

// NAP_DEFINE_DEFAULTS (0x0015): the node's 304 bytes of defaults.
struct VGA_DEFINE_DEFAULTS_LAYOUT {
  static constexpr std::size_t size = 316;
  using defaults = VBytes<12, 304>;
};
VGA_LAYOUT_CHECK(VGA_DEFINE_DEFAULTS_LAYOUT, defaults);
static_assert(VGA_DEFINE_DEFAULTS_LAYOUT::defaults::end == VGA_DEFINE_DEFAULTS_LAYOUT::size,
              "the defaults fill the block");

// Return codes of the management verbs that the program tells apart.
enum : NB_ULONG {
  VGA_SEC_DLC_ADAPTER_MISSING = 0x86020000,  // start DLC
  VGA_SEC_PORT_STOPPING = 0x11100000,        // start and stop port
  VGA_SEC_PORT_ALREADY_ACTIVE = 0x10100000,  // start port
  VGA_SEC_PORT_NO_CHANGE = 0x0C100000,       // start and stop port, with 0x0100
  VGA_SEC_PORT_ADAPTER_BUSY = 0x40100000,    // start port
  VGA_SEC_LS_DUPLICATE_DEST = 0x3E100000,
  VGA_SEC_LS_DEF_MISMATCH = 0x3F100000,
  VGA_SEC_LS_STOPPING = 0x12100000,          // start and stop link station
  VGA_SEC_LS_PORT_LIMIT = 0x3D100000,
  VGA_SEC_LS_PORT_INACTIVE = 0x13100000,     // with 0x2100
  VGA_SEC_LS_NO_RESPONSE = 0x13200000,       // with 0x2300
  VGA_SEC_LS_LINK_FAILED = 0x13400000,       // with 0x2300
  VGA_SEC_LS_ALREADY_STARTED = 0xC0010000,   // with 0x0200
  VGA_SEC_LS_START_NO_CHANGE = 0xB0020000,   // with 0x0100
  VGA_SEC_LS_STOP_NO_CHANGE = 0x17100000,    // stop link station, with 0x0100
  VGA_SEC_PU_ALREADY_ACTIVE = 0x05900000,    // start internal PU
  VGA_SEC_PU_START_PENDING = 0x03900000,
  VGA_SEC_PU_NOT_DLUR = 0x55100000,          // start and stop internal PU
  VGA_SEC_PU_NO_DLUS = 0x07900000,           // with 0x1400
  VGA_SEC_PU_DLUS_REJECTED = 0x09900000,     // with 0x1400
  VGA_SEC_PU_DLUS_FAILED = 0x08900000,       // with 0x1400
  VGA_SEC_PU_INVALID = 0x01900000,
  VGA_SEC_PU_ALREADY_STOPPED = 0x06900000,   // stop internal PU
  VGA_SEC_PU_STOP_PENDING = 0x04900000,
  VGA_SEC_DSLU_NO_HOST_LU = 0x25900000,      // define downstream LU
  VGA_SEC_DSLU_ACTIVE = 0x27900000,
  VGA_SEC_SESS_NO_MODE = 0x5C010000,         // activate session, with 0x0100
  VGA_SEC_SESS_LIMIT = 0x1C100000,
  VGA_SEC_SESS_BAD_PLU = 0x26020000,
};
enum : NB_USHORT {
  VGA_RC_LS_LINK_ERROR = 0x2300,
  VGA_RC_PU_DLUS = 0x1400,
  VGA_RC_SESS_FAILED = 0x1B00,
  VGA_RC_SESS_RETRY = 0x1A00,
  VGA_RC_SESS_PLU_INACTIVE = 0x0310,
  VGA_RC_SESS_PLU_UNKNOWN = 0x0410,
};

// NAP_PATH_SWITCH (0x7000): the RTP connection whose route is switched, by
// its 8-character name.  The answers the HPR window tells apart: done
// (NAP_OK, or one of the two pairs below), no other route (0x0710), a switch
// already under way (0x0910), the connection not active (0x1400).
struct VGA_PATH_SWITCH_LAYOUT {
  static constexpr std::size_t size = 20;
  using rtp_name = VBytes<12, 8>;
};
VGA_LAYOUT_CHECK(VGA_PATH_SWITCH_LAYOUT, rtp_name);
static_assert(VGA_PATH_SWITCH_LAYOUT::rtp_name::end == VGA_PATH_SWITCH_LAYOUT::size, "path switch ends with the name");
enum : NB_USHORT {
  VGA_RC_PATH_NO_ROUTE = 0x0710,
  VGA_RC_PATH_IN_PROGRESS = 0x0910,
  VGA_RC_PATH_NOT_ACTIVE = 0x1400,
};
enum : NB_ULONG {
  VGA_SEC_PATH_DONE_STATE = 0x61100000,  // with 0x0200: counts as done
  VGA_SEC_PATH_DONE_PARAM = 0x60100000,  // with 0x0100: counts as done
};

#endif
