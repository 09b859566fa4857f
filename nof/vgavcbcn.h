// Layouts of the connection, file, indication-sink and processing-mode verbs.
#ifndef VGAVCBCN_H
#define VGAVCBCN_H

#include "nof/vganap.h"

#define VGA_NODE_NAME_LEN 128

// Connect node (0xF001): the node's name in; its target handle out.
struct VGA_CONNECT_NODE_LAYOUT {
  static constexpr std::size_t size = 164;
  using node_name = VBytes<13, VGA_NODE_NAME_LEN>;
  using target = VU32<144>;
};
VGA_LAYOUT_CHECK(VGA_CONNECT_NODE_LAYOUT, node_name);
VGA_LAYOUT_CHECK(VGA_CONNECT_NODE_LAYOUT, target);

// NAP_OPEN_FILE (0xF004): the role in; the file's handle out, and for the
// domain configuration file whether a master configuration server is named.
struct VGA_OPEN_FILE_LAYOUT {
  static constexpr std::size_t size = 232;
  using requested_role = VU8<12>;
  using master_named = VU8<13>;
  using node_name = VBytes<14, VGA_NODE_NAME_LEN>;  // role 6 in; role 1 out: the master
  using file_handle = VU32<224>;
};
VGA_LAYOUT_CHECK(VGA_OPEN_FILE_LAYOUT, node_name);
VGA_LAYOUT_CHECK(VGA_OPEN_FILE_LAYOUT, file_handle);

enum : NB_UCHAR {
  VGA_FILE_ROLE_DOMAIN_CONFIG = 1,
  VGA_FILE_ROLE_SNA_NET = 5,
  NAP_TP_LOAD_INFO = 6,
};

// REGISTER_INDICATION_SINK (0x4000).
struct VGA_REGISTER_SINK_LAYOUT {
  static constexpr std::size_t size = 20;
  using indication_opcode = VU16<18>;
};
VGA_LAYOUT_CHECK(VGA_REGISTER_SINK_LAYOUT, indication_opcode);

// Set processing mode (0xF003).
struct VGA_SET_PROC_MODE_LAYOUT {
  static constexpr std::size_t size = 16;
  using mode = VU8<12>;
};
VGA_LAYOUT_CHECK(VGA_SET_PROC_MODE_LAYOUT, mode);
#define VGA_PROC_MODE_UPDATE 0x12

// NAP_DISCONNECT_NODE (0xF002) and NAP_CLOSE_FILE (0xF005): the common head only.
struct VGA_DISCONNECT_NODE_LAYOUT {
  static constexpr std::size_t size = 12;
};
struct VGA_CLOSE_FILE_LAYOUT {
  static constexpr std::size_t size = 12;
};

#endif
