// Indication blocks: the NOF status, server and SNA network file indications
// and the per-node status indications of DLCs, ports, link stations, PUs,
// LUs, partners, modes, directory entries and Mistra sessions.  The program
// reads them and the simulated node software builds them through these
// layouts only.  Offsets are bytes from the start of the block; every block
// begins with the common head (vga/vganap.h), and byte 12 of each per-node
// status indication is data_lost (1: the node lost indications of that
// kind; the receiver reads the kind again).
#ifndef VGAVCBIN_H
#define VGAVCBIN_H

#include "nof/vgawire.h"

// Status values of the NOF status indication.
#define VGA_NOF_STATUS_SHUTDOWN 0x5543
#define VGA_NOF_STATUS_CONFIG_LOST 0x5558

// 0xF019: the node software of the domain stops, the domain configuration
// file was lost, or (any other status) the target at offset 16 was lost.
struct VGA_NOF_STATUS_IND {
  static constexpr std::size_t size = 20;
  using status = VU32<12>;
  using target = VU32<16>;
};
VGA_LAYOUT_CHECK(VGA_NOF_STATUS_IND, target);

// Server flags: master with both 0x04 and 0x08; backup with 0x04 and 0x2000 or 0x4000.
#define VGA_SERVER_FLAG_CS 0x04u
#define VGA_SERVER_FLAG_MASTER 0x08u
#define VGA_SERVER_FLAG_BACKUP_A 0x2000u
#define VGA_SERVER_FLAG_BACKUP_B 0x4000u
#define VGA_SERVER_STARTED 1u

// 0xF01A: a node's server software started (status 1) or stopped.
struct VGA_SERVER_IND {
  static constexpr std::size_t size = 160;
  using status = VU32<16>;
  using flags = VU32<20>;
  using node_name = VBytes<24, 128>;   // local code page, padded as in the node list
  using node_entry = VBytes<24, 136>;  // a node-list entry from its name on
};
VGA_LAYOUT_CHECK(VGA_SERVER_IND, node_entry);

// 0xF077: the SNA network file changed; no field is read.
struct VGA_SNA_NET_IND {
  static constexpr std::size_t size = 12;
};

// ---------------------------------------------------------------- connectivity
// 0x400E and 0x400D: a DLC or a port was activated or deactivated.
struct VGA_DLC_IND {
  static constexpr std::size_t size = 24;
  using data_lost = VU8<12>;
  using deactivated = VU8<13>;
  using name = VBytes<14, 8>;  // local code page
};
VGA_LAYOUT_CHECK(VGA_DLC_IND, name);
typedef VGA_DLC_IND VGA_PORT_IND;

// 0x4011: a local PU's state changed.
struct VGA_PU_IND {
  static constexpr std::size_t size = 72;
  using data_lost = VU8<12>;
  using pu_name = VBytes<13, 8>;  // EBCDIC
  using state = VU8<69>;
  using host_attachment = VU8<70>;
};
VGA_LAYOUT_CHECK(VGA_PU_IND, host_attachment);

// 0x401A: a PU served by DLUR.
struct VGA_DLUR_PU_IND {
  static constexpr std::size_t size = 48;
  using data_lost = VU8<12>;
  using pu_name = VBytes<14, 8>;  // EBCDIC
  using value22 = VU32<22>;
  using byte26 = VU8<26>;
  using dlus_session = VU8<27>;   // 1: the DLUS session is active
  using dlus_name = VBytes<28, 17>;
  using byte45 = VU8<45>;
};
VGA_LAYOUT_CHECK(VGA_DLUR_PU_IND, byte45);

// New states of a link station indication.
enum : unsigned char {
  VGA_LS_IND_STARTING = 1,
  VGA_LS_IND_FAILED = 2,
  VGA_LS_IND_STOPPING = 3,
  VGA_LS_IND_REFUSED = 4,
  VGA_LS_IND_STOPPED = 0x20,
  VGA_LS_IND_ACTIVE = 0x40,
  VGA_LS_IND_RESET = 0x80,
};

// 0x4006: a link station changed state, appeared (dynamic) or was removed.
struct VGA_LS_IND {
  static constexpr std::size_t size = 168;
  using data_lost = VU8<12>;
  using removed = VU8<13>;
  using ls_name = VBytes<14, 8>;  // local code page
  using adjacent_cp_name = VBytes<70, 17>;
  using adjacent_node_type = VU8<87>;
  using active_sessions = VU16<88>;
  using new_state = VU8<90>;
  using tg_number = VU8<164>;
};
VGA_LAYOUT_CHECK(VGA_LS_IND, tg_number);

// 0x4012: a downstream PU's state changed.
struct VGA_DOWN_PU_IND {
  static constexpr std::size_t size = 80;
  using data_lost = VU8<12>;
  using pu_name = VBytes<13, 8>;  // EBCDIC
  using ls_name = VBytes<69, 8>;
  using state = VU8<77>;
  using dspu_services = VU8<78>;
};
VGA_LAYOUT_CHECK(VGA_DOWN_PU_IND, dspu_services);

// ---------------------------------------------------------------- LUs, partners, directory
// 0x4010: an LU 0 to 3.
struct VGA_LU03_IND {
  static constexpr std::size_t size = 84;
  using data_lost = VU8<12>;
  using pu_name = VBytes<13, 8>;  // EBCDIC
  using lu_name = VBytes<21, 8>;  // EBCDIC
  using sscp_active = VU8<78>;
  using appl_conn_active = VU8<79>;
  using plu_active = VU8<80>;
};
VGA_LAYOUT_CHECK(VGA_LU03_IND, plu_active);

// 0x4016: a local LU; only dependent LUs 6.2 (NAU address not 0) with
// reason 2 or 3 are acted on.
struct VGA_LOCAL_LU_IND {
  static constexpr std::size_t size = 92;
  using data_lost = VU8<12>;
  using reason = VU8<13>;
  using lu_name = VBytes<14, 8>;  // EBCDIC
  using nau_address = VU8<78>;
  using pu_name = VBytes<80, 8>;  // EBCDIC
  using state = VU8<88>;
};
VGA_LAYOUT_CHECK(VGA_LOCAL_LU_IND, state);

// 0x4013: a downstream LU.
struct VGA_DOWN_LU_IND {
  static constexpr std::size_t size = 88;
  using data_lost = VU8<12>;
  using pu_name = VBytes<13, 8>;  // EBCDIC
  using lu_name = VBytes<29, 8>;  // EBCDIC
  using lu_number = VU8<85>;
  using sscp_active = VU8<86>;
  using plu_active = VU8<87>;
  using state_pair = VU16<86>;
};
VGA_LAYOUT_CHECK(VGA_DOWN_LU_IND, plu_active);

// 0x400A: a partner LU of an independent local LU 6.2.
struct VGA_PLU_IND {
  static constexpr std::size_t size = 116;
  using data_lost = VU8<12>;
  using removed = VU8<13>;
  using lu_alias = VBytes<14, 8>;        // local code page
  using partner_name = VBytes<30, 17>;   // EBCDIC, fully qualified
  using owning_cp_name = VBytes<95, 17>;
  using owning_cp_valid = VU8<112>;      // 1: owning_cp_name is set
};
VGA_LAYOUT_CHECK(VGA_PLU_IND, owning_cp_valid);

// 0x4007: a mode between a local LU and a partner, with its session count.
struct VGA_MODE_IND {
  static constexpr std::size_t size = 108;
  using data_lost = VU8<12>;
  using removed = VU8<13>;
  using lu_alias = VBytes<14, 8>;
  using partner_name = VBytes<30, 17>;
  using mode_name = VBytes<47, 8>;  // EBCDIC
  using active_sessions = VU16<104>;
};
VGA_LAYOUT_CHECK(VGA_MODE_IND, active_sessions);

// 0x4002: a directory entry learnt or forgotten.
struct VGA_DIR_IND {
  static constexpr std::size_t size = 56;
  using data_lost = VU8<12>;
  using removed = VU8<13>;
  using resource_name = VBytes<14, 17>;
  using byte31 = VU8<31>;
  using resource_type = VU16<32>;  // 246 network node, 244 end node, else an LU
  using parent_name = VBytes<34, 17>;
  using parent_type = VU16<52>;
};
VGA_LAYOUT_CHECK(VGA_DIR_IND, parent_type);

// 0xFC12: a Mistra APPC-over-IP session started or ended (event 9).
#define VGA_MISTRA_EVENT_ENDED 9
struct VGA_MISTRA_IND {
  static constexpr std::size_t size = 128;
  using data_lost = VU8<12>;
  using event = VU8<13>;
  using byte14 = VU8<14>;  // always 0
  using session_id = VU32<16>;
  using session_fields = VBytes<16, 110>;  // offsets 16 to 125: the session entry from its offset 4
};
VGA_LAYOUT_CHECK(VGA_MISTRA_IND, session_fields);
#define VGA_MISTRA_IND_ENTRY_OFFSET 4

// The size of a status indication of an opcode, 0 for an opcode that is none.
inline std::size_t vga_indication_size(unsigned short opcode) {
  switch (opcode) {
    case 0x4002: return VGA_DIR_IND::size;
    case 0x4006: return VGA_LS_IND::size;
    case 0x4007: return VGA_MODE_IND::size;
    case 0x400A: return VGA_PLU_IND::size;
    case 0x400D: return VGA_PORT_IND::size;
    case 0x400E: return VGA_DLC_IND::size;
    case 0x4010: return VGA_LU03_IND::size;
    case 0x4011: return VGA_PU_IND::size;
    case 0x4012: return VGA_DOWN_PU_IND::size;
    case 0x4013: return VGA_DOWN_LU_IND::size;
    case 0x4016: return VGA_LOCAL_LU_IND::size;
    case 0x401A: return VGA_DLUR_PU_IND::size;
    case 0xFC12: return VGA_MISTRA_IND::size;
    case 0xF019: return VGA_NOF_STATUS_IND::size;
    case 0xF01A: return VGA_SERVER_IND::size;
    case 0xF077: return VGA_SNA_NET_IND::size;
    default: return 0;
  }
}

#endif
