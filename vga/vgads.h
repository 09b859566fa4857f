// The configuration data store: the root record, the node records and the
// records of every resource kind.
#ifndef VGADS_H
#define VGADS_H

#include "platform/base/nbtypes.h"
#include "vappn/ntlavl.h"
#include "vga/vgafrm.h"

struct VGA_DIALOG_DESC;

// Node states.
enum : NB_ULONG {
  VGA_NODE_STATE_STOPPED = 0,
  VGA_NODE_STATE_STARTING = 1,
  VGA_NODE_STATE_STOPPING = 2,
  VGA_NODE_STATE_ACTIVE = 3,
  VGA_NODE_STATE_UNCONFIGURED = 4,
  VGA_NODE_STATE_BACK_LEVEL = 5,
};

// Server roles.
enum : NB_ULONG { VGA_ROLE_NONE = 0, VGA_ROLE_MASTER = 1, VGA_ROLE_BACKUP = 2 };

#define VGA_NUM_SYSTEM_FLAGS 7
#define VGA_NUM_NODE_FLAGS 46

// The open domain-level windows and add dialogs.
struct VGA_SYSTEM_GUI {
  VGA_DIALOG_DESC *system_window;
  VGA_DIALOG_DESC *user_window;
  VGA_DIALOG_DESC *user_dialog;
  VGA_DIALOG_DESC *pool_window;
  VGA_DIALOG_DESC *pool_dialog;
  VGA_DIALOG_DESC *cpic_window;
  VGA_DIALOG_DESC *cpic_dialog;
  VGA_DIALOG_DESC *rje_window;
  VGA_DIALOG_DESC *rje_dialog;
  VGA_DIALOG_DESC *log_dialog;
  VGA_DIALOG_DESC *session_3270_dialog;
  VGA_DIALOG_DESC *session_5250_dialog;
  VGA_DIALOG_DESC *users_add_context_dialog;
  VGA_DIALOG_DESC *pool_add_context_dialog;
  VGA_DIALOG_DESC *about_box;
};

// The root record.
struct VGA_SYSTEM {
  VGA_SYSTEM_GUI gui_data;
  NBA_HANDLE corr;
  NB_ULONG config_file_target;
  NB_ULONG net_file_target;
  NB_ULONG logger_target;
  char master_name[128];
  char sna_net_name[128];
  NB_USHORT startup_flags[VGA_NUM_SYSTEM_FLAGS];
  NTL_AVL_TREE node_tree;
};

// The open windows and add dialogs of a node.
struct VGA_NODE_GUI {
  VGA_DIALOG_DESC *node_window;
  VGA_DIALOG_DESC *mode_window;
  VGA_DIALOG_DESC *tp_window;
  VGA_DIALOG_DESC *hpr_window;
  VGA_DIALOG_DESC *tn_window;
  VGA_DIALOG_DESC *clsec_window;
  VGA_DIALOG_DESC *slsec_window;
  VGA_DIALOG_DESC *mistra_window;
  VGA_DIALOG_DESC *start_ls_dialog;
  VGA_DIALOG_DESC *stop_ls_dialog;
};

// One node of the domain.
struct VGA_NODE {
  NTL_AVL_NODE leaf;
  VGA_NODE_GUI gui_data;
  NBA_HANDLE corr;
  char name[128];
  NB_ULONG nof_target;
  NB_ULONG tp_load_target;
  NB_ULONG startup_flags[VGA_NUM_NODE_FLAGS];
  unsigned char node_data[448];
  unsigned char limits[32];
  NB_ULONG node_state;
  NB_ULONG server_role;
};

extern VGA_SYSTEM *gvga_system;

VGA_SYSTEM *vga_init_vga_system();
void vga_start_build_system();
void vga_destroy_data_structures();
// Releasing the domain's files and a node's records; the completion (or none)
// receives the answer of the close or disconnect.
void vga_free_system_resources(VGA_COMPLETION_PROC completion);
void vga_free_sna_net_resources(VGA_COMPLETION_PROC completion);
void vga_do_free_node_res(VGA_NODE *node, NB_USHORT redraw, VGA_COMPLETION_PROC completion);

#endif
