// The configuration data store: the root record, the node records and the
// records of every resource kind, with their constructors, insertions,
// deletions, key comparisons and finders.
//
// Every collection is an AVL tree embedded in its owner; every list on the
// screen is an outline-viewer root embedded in the record that owns it, and
// each record carries the line (VGA_VIEWER_ITEM) that shows it.  Nearly every
// record has a base-library handle (corr) that verbs, timers and box answers
// carry instead of a pointer.  The copy of a resource's query entry that a
// record keeps is its vcb; the fields the store reads from it are declared in
// vga/vgadsent.h.
//
// Constructors (vga_init_vga_*) return the new record or null (no memory or
// no handle; nothing is left behind).  Insertions (vga_insert_vga_*) return the
// record to use from then on: the given one, or the one already filed under
// the same key, which has taken over the new data; null means the record was
// dropped and freed.  Deletions (vga_delete_vga_*) remove a record with
// everything that hangs under it.
//
// No X declarations here: pure-logic tests include this header.
#ifndef VGADS_H
#define VGADS_H

#include "platform/base/nblist.h"
#include "platform/base/nbtypes.h"
#include "vappn/ntlavl.h"
#include "vga/store/vgadsent.h"
#include "vga/frame/vgafrm.h"
#include "vga/frame/vgaview.h"

struct VGA_DIALOG_DESC;
struct _WidgetRec;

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
#define VGA_NODE_NAME_LENGTH 128
#define VGA_USER_NAME_LENGTH 32

struct VGA_NODE;
struct VGA_DLC;
struct VGA_PORT;
struct VGA_LS;
struct VGA_PU;
struct VGA_LOCAL_PU;
struct VGA_DOWN_PU;
struct VGA_CN;
struct VGA_DSPU_TEMPLATE;
struct VGA_LU03;
struct VGA_LU62;
struct VGA_SYS_POOL;
struct VGA_POOL;
struct VGA_REM_SYS;
struct VGA_REM_PLU;
struct VGA_MODE_DEF;
struct VGA_LU62_TIMEOUT;
struct VGA_USER;

// ================================================================ root and node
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
  char master_name[VGA_NODE_NAME_LENGTH];
  char sna_net_name[VGA_NODE_NAME_LENGTH];
  NB_USHORT startup_flags[VGA_NUM_SYSTEM_FLAGS];
  NTL_AVL_TREE node_tree;            // VGA_NODE, vga_compare_node_name
  NTL_AVL_TREE sna_net_tree;         // VGA_SNA_NET_NODE, vga_compare_node_name
  VGA_VIEWER_ROOT system_viewer_root;
  NTL_AVL_TREE user_tree;            // VGA_USER, vga_compare_user_name
  VGA_VIEWER_ROOT user_viewer_root;
  NTL_AVL_TREE cpic_tree;            // VGA_CPIC, vga_compare_asc8
  VGA_VIEWER_ROOT cpic_viewer_root;
  NTL_AVL_TREE rje_tree;             // VGA_RJE_WKSTN, vga_compare_asc4
  VGA_VIEWER_ROOT rje_viewer_root;
  NTL_AVL_TREE lu_tree;              // every VGA_LU03 of every node, vga_compare_lu
  NTL_AVL_TREE pool_tree;            // VGA_SYS_POOL, vga_compare_ebc8
  VGA_VIEWER_ROOT pool_viewer_root;
  // 1 once the pool window's LU lines are made (when the window is first
  // displayed); until then a pooled LU has no line and files none.
  NB_USHORT pool_lu_lines;
  // Central logging: the central logging flag, the four global log types and
  // the node that runs the central logger.
  NB_USHORT central_logging;
  NB_USHORT global_log_types[4];
  char central_logger_name[VGA_NODE_NAME_LENGTH];
};

// The open windows and add dialogs of a node, one slot each.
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
  VGA_DIALOG_DESC *slp_status_window;
  // Node-wide settings dialogs.
  VGA_DIALOG_DESC *node_dialog;
  VGA_DIALOG_DESC *node_advanced_dialog;
  VGA_DIALOG_DESC *trace_dialog;
  VGA_DIALOG_DESC *tn_defaults_dialog;
  VGA_DIALOG_DESC *tn_express_logon_dialog;
  VGA_DIALOG_DESC *tn_ssl_dialog;
  VGA_DIALOG_DESC *tn_slp_dialog;
  VGA_DIALOG_DESC *mistra_defaults_dialog;
  VGA_DIALOG_DESC *context_add_dialog;     // the node context-add dialog
  VGA_DIALOG_DESC *rs_context_add_dialog;  // the remote-system context-add dialog
  // Add and copy dialogs, one per kind (LAN ports and link stations one per medium).
  VGA_DIALOG_DESC *tr_port_dialog;
  VGA_DIALOG_DESC *ether_port_dialog;
  VGA_DIALOG_DESC *fddi_port_dialog;
  VGA_DIALOG_DESC *fr_port_dialog;
  VGA_DIALOG_DESC *tr_ls_dialog;
  VGA_DIALOG_DESC *ether_ls_dialog;
  VGA_DIALOG_DESC *fddi_ls_dialog;
  VGA_DIALOG_DESC *fr_ls_dialog;
  VGA_DIALOG_DESC *sdlc_port_dialog;
  VGA_DIALOG_DESC *sdlc_ls_dialog;
  VGA_DIALOG_DESC *qllc_port_dialog;
  VGA_DIALOG_DESC *qllc_ls_dialog;
  VGA_DIALOG_DESC *chnl_port_dialog;
  VGA_DIALOG_DESC *chnl_ls_dialog;
  VGA_DIALOG_DESC *ip_port_dialog;
  VGA_DIALOG_DESC *ip_ls_dialog;
  VGA_DIALOG_DESC *internal_pu_dialog;
  VGA_DIALOG_DESC *ls_routing_dialog;
  VGA_DIALOG_DESC *primary_line_dialog;
  VGA_DIALOG_DESC *primary_lu0_dialog;
  VGA_DIALOG_DESC *lu03_dialog;
  VGA_DIALOG_DESC *lu62_dialog;
  VGA_DIALOG_DESC *down_lu_dialog;
  VGA_DIALOG_DESC *plu_dialog;
  VGA_DIALOG_DESC *rem_node_dialog;
  VGA_DIALOG_DESC *mode_dialog;
  VGA_DIALOG_DESC *tn_access_dialog;
  VGA_DIALOG_DESC *tn_assoc_dialog;
  VGA_DIALOG_DESC *tn_redirect_dialog;
  VGA_DIALOG_DESC *clsec_dialog;
  VGA_DIALOG_DESC *access_list_dialog;
  VGA_DIALOG_DESC *slsec_dialog;
  VGA_DIALOG_DESC *tp_def_dialog;
  VGA_DIALOG_DESC *tp_load_dialog;
};

#define VGA_NODE_DATA_LEN 448
#define VGA_NODE_LIMITS_LEN 32
#define VGA_NODE_DEFAULTS_LEN 304
#define VGA_TN_DEFAULTS_LEN 40
#define VGA_TN_EXPRESS_LOGON_LEN 304
#define VGA_TN_SSL_LDAP_LEN 1670
#define VGA_TN_SLP_LEN 394
#define VGA_NUM_DLC_KINDS 8

// The trace settings a node reports.
struct VGA_NODE_TRACE {
  NB_USHORT tn3270_slp_trace;
  NB_USHORT tn_server_trace;
  NB_ULONG back_cs_trace;
  NB_USHORT cs_trace_level;
  NB_USHORT cs_trace_value;
  NB_ULONG trace_flags;
  NB_ULONG truncation_length;
  NB_ULONG trace_flags2;
};

// One node of the domain.
struct VGA_NODE {
  NTL_AVL_NODE leaf;      // in the root's node_tree; key name
  VGA_VIEWER_ITEM viewer; // item type 11 in the domain window
  VGA_NODE_GUI gui_data;
  NBA_HANDLE corr;
  char name[VGA_NODE_NAME_LENGTH];
  NB_ULONG nof_target;
  NB_ULONG tp_load_target;
  NB_ULONG startup_flags[VGA_NUM_NODE_FLAGS];
  NBA_HANDLE build_lu62;  // the local LU 6.2 whose lists the build reads now, 0 when none
  unsigned char node_data[VGA_NODE_DATA_LEN];  // VGA_NODE_DATA
  unsigned char limits[VGA_NODE_LIMITS_LEN];
  unsigned char defaults[VGA_NODE_DEFAULTS_LEN];  // VGA_NODE_DEFAULTS
  unsigned char tn_defaults[VGA_TN_DEFAULTS_LEN];  // VGA_TN_DEFAULTS
  unsigned char tn_express_logon[VGA_TN_EXPRESS_LOGON_LEN];
  unsigned char tn_ssl_ldap[VGA_TN_SSL_LDAP_LEN];
  unsigned char tn_slp[VGA_TN_SLP_LEN];
  VGA_NODE_TRACE trace;
  NB_ULONG node_state;
  NB_ULONG server_role;
  // Active line traces per DLC kind: token ring, Ethernet, SDLC, FDDI, frame
  // relay, X.25, channel, IP.
  NB_LONG tracing[VGA_NUM_DLC_KINDS];
  NB_USHORT dlc_trace_all;
  NTL_AVL_TREE timeout_tree;          // VGA_LU62_TIMEOUT, vga_compare_lu62_timeouts
  NTL_AVL_TREE dlc_tree;              // VGA_DLC, vga_compare_asc8
  NTL_AVL_TREE primary_line_tree;     // VGA_PRIMARY_LINE, vga_compare_asc14
  NTL_AVL_TREE dspu_template_tree;    // VGA_DSPU_TEMPLATE, vga_compare_asc8
  NTL_AVL_TREE port_tree;             // VGA_PORT (node_leaf), vga_compare_asc8
  VGA_VIEWER_ROOT connectivity_viewer_root;
  // 1 once the lines of the PUs' LUs (LU 0 to 3) in the connectivity pane
  // are made, when the node window is first displayed
  // (vga_make_node_lu_lines); until then an LU 0 to 3 gets no line.
  NB_USHORT lu_lines;
  NTL_AVL_TREE ls_tree;               // VGA_LS (node_leaf), vga_compare_asc8
  NTL_AVL_TREE lu62_tree;             // VGA_LU62 by name, vga_compare_ebc8
  NTL_AVL_TREE lu62_alias_tree;       // VGA_LU62 by alias, vga_compare_asc8
  VGA_VIEWER_ROOT lu_viewer_root;
  NTL_AVL_TREE local_pu_tree;         // VGA_LOCAL_PU, vga_compare_ebc8
  NTL_AVL_TREE down_pu_tree;          // VGA_DOWN_PU, vga_compare_ebc8
  NTL_AVL_TREE mode_def_tree;         // VGA_MODE_DEF, vga_compare_ebc8
  VGA_VIEWER_ROOT mode_viewer_root;
  NTL_AVL_TREE tp_def_tree;           // VGA_TP_DEF, vga_compare_tp_names
  VGA_VIEWER_ROOT tp_def_viewer_root;
  NTL_AVL_TREE tp_load_tree;          // VGA_TP_LOAD_INFO, vga_compare_tp_load_info
  VGA_VIEWER_ROOT tp_load_viewer_root;
  NB_USHORT tp_name_width;
  NTL_AVL_TREE cos_tree;              // VGA_COS, vga_compare_ebc8
  NTL_AVL_TREE dir_top_tree;          // network nodes and unowned end nodes, vga_compare_ebc17
  NTL_AVL_TREE dir_tree;              // every VGA_DIR, vga_compare_directory_entries
  NTL_AVL_TREE rem_sys_tree;          // VGA_REM_SYS, vga_compare_ebc17
  VGA_VIEWER_ROOT remote_viewer_root;
  NTL_AVL_TREE cn_tree;               // VGA_CN, vga_compare_ebc17
  NTL_AVL_TREE rtp_conn_tree;         // VGA_RTP_CONN by name, vga_compare_asc8
  NTL_AVL_TREE rtp_conn_order_tree;   // the same in display order, vga_compare_rtp_conn
  VGA_VIEWER_ROOT hpr_viewer_root;
  VGA_VIEWER_ITEM rtp_conn_title;     // item type 30
  NB_LQE rtp_conn_dialog_root_lqe;
  NTL_AVL_TREE clsec_tree;            // VGA_CLSEC_DEF, vga_compare_ebc10
  NTL_AVL_TREE access_list_tree;      // VGA_ACCESS_LIST, vga_compare_asc14
  VGA_VIEWER_ROOT clsec_viewer_root;
  VGA_VIEWER_ROOT access_list_viewer_root;
  NTL_AVL_TREE slsec_tree;            // VGA_SLSEC_DEF, vga_compare_sl_sec
  VGA_VIEWER_ROOT slsec_viewer_root;
  VGA_VIEWER_ITEM slsec_title;        // item type 25
  NTL_AVL_TREE tn_client_tree;        // VGA_TN_CLIENT, vga_compare_client_address
  VGA_VIEWER_ROOT tn_sess_viewer_root;
  VGA_VIEWER_ITEM tn_sess_title;      // item type 22
  NTL_AVL_TREE tn_assoc_tree;         // VGA_TN_ASSOC, vga_compare_ebc8
  VGA_VIEWER_ROOT tn_assoc_viewer_root;
  VGA_VIEWER_ITEM tn_assoc_title;     // item type 28
  NTL_AVL_TREE tn_redirect_tree;      // VGA_TN_REDIRECT, vga_compare_tn_redirect
  VGA_VIEWER_ROOT tn_redirect_viewer_root;
  VGA_VIEWER_ITEM tn_redirect_title;  // item type 42
  VGA_PORT *dlur_fake_port;
  VGA_PORT *primary_line_fake_port;
  VGA_REM_SYS *network_fake_rem_sys;
  VGA_LU62 *cp_lu;
  VGA_LU62_TIMEOUT *timeout;
  unsigned char *mistra_defaults;     // VGA_MISTRA_DEFAULTS_LEN bytes, or null
  NTL_AVL_TREE mistra_sess_tree;      // VGA_MISTRA_APPCIP_SESS by number, vga_compare_ulong
  NTL_AVL_TREE mistra_sess_order_tree;  // display order, vga_compare_mistra_appcip_sess
  VGA_VIEWER_ROOT mistra_viewer_root;
  VGA_VIEWER_ITEM mistra_sess_title;  // item type 33
};

// ================================================================ connectivity
// The gui_data of most records: the dialog that shows the record.
struct VGA_RECORD_GUI {
  VGA_DIALOG_DESC *dialog;
};
// Ports and link stations also have a details dialog.
struct VGA_DETAILS_GUI {
  VGA_DIALOG_DESC *dialog;
  VGA_DIALOG_DESC *det_dialog;
};

struct VGA_DLC {
  NTL_AVL_NODE leaf;  // in the node's dlc_tree; key name
  NBA_HANDLE corr;
  VGA_NODE *parent;
  NTL_AVL_TREE port_tree;  // VGA_PORT (leaf), vga_compare_asc8
  unsigned char *vcb;      // VGA_DLC_ENTRY: the fixed part and the DLC-specific data
  NB_ULONG vcb_size;
  char name[8];
  NB_ULONG card_index;
  NB_ULONG dlc_word;
};

struct VGA_PORT {
  NTL_AVL_NODE leaf;       // in the DLC's port_tree; key name
  NTL_AVL_NODE node_leaf;  // in the node's port_tree; key name
  NBA_HANDLE corr;         // 0 for the placeholder ports
  VGA_DLC *parent;
  VGA_VIEWER_ITEM viewer;  // item type 2
  VGA_DETAILS_GUI gui_data;
  NTL_AVL_TREE ls_tree;    // VGA_LS (leaf), vga_compare_asc8
  unsigned char *vcb;      // VGA_PORT_ENTRY and its variable parts
  NB_ULONG vcb_size;
  char name[8];
  VGA_DSPU_TEMPLATE *template_;  // the template its definition names, or null
  VGA_CN *cn;
};

struct VGA_LS {
  NTL_AVL_NODE leaf;       // in the port's ls_tree; key name
  NTL_AVL_NODE node_leaf;  // in the node's ls_tree; key name
  NBA_HANDLE corr;
  VGA_PORT *parent;
  VGA_PU *pu_entry;        // the local or downstream PU on this link station
  VGA_VIEWER_ITEM viewer;  // item type 3 or 13
  VGA_DETAILS_GUI gui_data;
  unsigned char *vcb;      // VGA_LS_ENTRY and its variable part
  NB_ULONG vcb_size;
  char name[8];
  NB_USHORT check_mark;
  // Starting and stopping: set while a start link station verb this program
  // queued is unanswered; and whether the running start chain only enables.
  NB_USHORT start_requested;
  NB_USHORT enable_only;
};

// The head that local and downstream PUs share.
enum : NB_UCHAR { VGA_PU_TYPE_LOCAL = 0, VGA_PU_TYPE_DOWN = 1 };
struct VGA_PU {
  NB_UCHAR pu_type;
  NTL_AVL_NODE leaf;  // in the node's local_pu_tree or down_pu_tree; key the name in vcb
  NBA_HANDLE corr;
  VGA_NODE *parent;
  VGA_LS *ls_entry;
  NB_USHORT pending;
};

#define VGA_PU_VCB_LEN 140
#define VGA_DLUR_DATA_LEN 150
static_assert(VGA_DLUR_DATA_LEN == ::VGA_DLUR_PU_ENTRY::kept_part::width, "kept DLUR data");
struct VGA_LOCAL_PU : VGA_PU {
  VGA_VIEWER_ITEM viewer;      // item type 4
  VGA_RECORD_GUI gui_data;
  NTL_AVL_TREE lu_tree;        // VGA_LU03 and VGA_LU62 (pu_leaf), vga_compare_ebc8
  NTL_AVL_TREE lu_number_tree; // the same (pu_number_leaf), vga_compare_byte
  NB_ULONG startup_status;
  unsigned char vcb[VGA_PU_VCB_LEN];          // VGA_PU_ENTRY
  unsigned char dlur_data[VGA_DLUR_DATA_LEN];  // VGA_DLUR_PU_ENTRY
};

struct VGA_DOWN_PU : VGA_PU {
  NTL_AVL_TREE lu_tree;        // VGA_DOWN_LU (leaf), vga_compare_ebc8
  NTL_AVL_TREE lu_number_tree; // VGA_DOWN_LU (number_leaf), vga_compare_byte
  NB_ULONG startup_status;
  unsigned char vcb[VGA_PU_VCB_LEN];  // VGA_PU_ENTRY
  NB_ULONG mark_count;
};

struct VGA_CN {
  NTL_AVL_NODE leaf;  // in the node's cn_tree; key the name in vcb
  NBA_HANDLE corr;
  VGA_NODE *parent;
  NB_ULONG startup_status;
  unsigned char vcb[VGA_CN_ENTRY::size];
};

struct VGA_DSPU_TEMPLATE {
  NTL_AVL_NODE leaf;  // in the node's dspu_template_tree; key name
  NBA_HANDLE corr;
  VGA_NODE *parent;
  VGA_VIEWER_ROOT viewer_root;  // its list of LU ranges (the copy a port dialog edits)
  NB_USHORT with_root;          // viewer_root was initialised
  NTL_AVL_TREE dslu_tree;       // VGA_DSLU_TEMPLATE, vga_compare_byte
  char name[8];
  unsigned char vcb[VGA_DSPU_TEMPLATE_ENTRY::size];
};

struct VGA_DSLU_TEMPLATE_GUI {
  VGA_DIALOG_DESC *dslup_dialog;
};
struct VGA_DSLU_TEMPLATE {
  NTL_AVL_NODE leaf;  // in the template's dslu_tree; key first_lu
  NBA_HANDLE corr;
  VGA_DSPU_TEMPLATE *parent;
  VGA_VIEWER_ITEM viewer;  // item type 35
  VGA_DSLU_TEMPLATE_GUI gui_data;
  NB_UCHAR first_lu;
  unsigned char vcb[VGA_DSLU_RANGE::size];
};

struct VGA_PRIMARY_LINE {
  NTL_AVL_NODE leaf;  // in the node's primary_line_tree; key name
  NBA_HANDLE corr;
  VGA_NODE *parent;
  VGA_VIEWER_ITEM viewer;  // item type 36
  VGA_RECORD_GUI gui_data;
  NTL_AVL_TREE lu0_tree;   // VGA_PRIMARY_LU0, vga_compare_asc8
  unsigned char vcb[VGA_PRIMARY_LINE_ENTRY::size];
  char name[14];
};

struct VGA_LS_ROUTING {
  NTL_AVL_NODE leaf;  // in the LU's ls_routing_tree; key partner_name then dir_type
  NBA_HANDLE corr;
  unsigned char vcb[VGA_LS_ROUTING_ENTRY::size];
  VGA_LU62 *parent;
  unsigned char partner_name[17];
  unsigned char key_pad;
  NB_USHORT dir_type;  // 4096 a wildcard partner, else 243
  VGA_VIEWER_ITEM viewer;  // item type 32
  VGA_RECORD_GUI gui_data;
};

struct VGA_RTP_CONN {
  NTL_AVL_NODE leaf;        // in the node's rtp_conn_tree; key the name in vcb
  NTL_AVL_NODE order_leaf;  // in rtp_conn_order_tree; key the record
  NBA_HANDLE corr;
  VGA_NODE *parent;
  unsigned char vcb[VGA_RTP_CONN_ENTRY::size];
  VGA_RECORD_GUI gui_data;
  VGA_VIEWER_ITEM viewer;  // item type 29
  NB_USHORT check_mark;
};

// ================================================================ LUs and pools
enum : NB_UCHAR { VGA_DEPLU_TYPE_LU03 = 0, VGA_DEPLU_TYPE_LU62 = 1, VGA_DEPLU_TYPE_POOL = 2 };
// The one-byte head of the records of the LU trees.
struct VGA_DEPLU {
  NB_UCHAR lu_type;
};

// The key of the domain LU tree: an LU name and its node's name.
struct VGA_LU_KEY {
  const unsigned char *lu_name;  // 8 bytes EBCDIC
  const char *node_name;         // 128 characters, or null: any node
};

struct VGA_LU03 {
  NB_UCHAR lu_type;             // VGA_DEPLU_TYPE_LU03
  NB_USHORT user_query_pending;
  NB_USHORT name_change;
  NTL_AVL_NODE leaf;            // in the root's lu_tree; key lu_key
  NTL_AVL_NODE pu_leaf;         // in the PU's lu_tree; key the LU name
  NTL_AVL_NODE pu_number_leaf;  // in the PU's lu_number_tree; key the LU number
  NTL_AVL_NODE pool_leaf;       // in its per-node pool's lu_tree; key the LU name
  NBA_HANDLE corr;
  VGA_LOCAL_PU *parent;
  VGA_VIEWER_ITEM viewer;       // item type 5
  // The LU's line in the pool window (item type 23): made with the window's
  // LU lines, when the window is first displayed (vga_make_pool_lu_lines);
  // null until then and for an LU that was never in a pool since.
  VGA_VIEWER_ITEM *pool_viewer;
  VGA_RECORD_GUI gui_data;
  unsigned char vcb[VGA_LU03_ENTRY::size];
  unsigned char *extra_data;    // VGA_LU03_EXTRA_DATA, or null
  VGA_LU_KEY lu_key;
  VGA_USER *user;
};

struct VGA_LU62_GUI {
  VGA_DIALOG_DESC *dialog;
  VGA_DIALOG_DESC *act_sess_dialog;
};
struct VGA_LU62 {
  NB_UCHAR lu_type;             // VGA_DEPLU_TYPE_LU62
  NTL_AVL_NODE leaf;            // in the node's lu62_tree; key the LU name
  NTL_AVL_NODE pu_leaf;         // dependent LU: in its PU's lu_tree
  NTL_AVL_NODE pu_number_leaf;  // dependent LU: in its PU's lu_number_tree; key the NAU address
  NTL_AVL_NODE alias_leaf;      // in the node's lu62_alias_tree; key the alias
  NBA_HANDLE corr;
  VGA_NODE *parent;
  VGA_LOCAL_PU *parent_pu;      // dependent LU: its local PU
  NB_ULONG startup_status;
  VGA_VIEWER_ITEM viewer;            // item type 0 (LU pane) or 5 (connectivity pane)
  VGA_VIEWER_ITEM ls_routing_title;  // item type 31
  VGA_LU62_GUI gui_data;
  unsigned char vcb[VGA_LU62_ENTRY::size];
  NB_ULONG act_sess_count;
  NTL_AVL_TREE ls_routing_tree;  // VGA_LS_ROUTING, vga_compare_rem_plu
  NTL_AVL_TREE plu_tree;         // VGA_PLU, vga_compare_ebc17
  NTL_AVL_TREE tp_tree;          // VGA_TP, vga_compare_tp_names
  NB_USHORT name_change;
  VGA_LU62_TIMEOUT *timeout;
};

struct VGA_SYS_POOL {
  NB_UCHAR lu_type;     // VGA_DEPLU_TYPE_POOL
  NTL_AVL_NODE leaf;    // in the root's pool_tree; key name
  NTL_AVL_NODE lu_leaf; // prepared only
  NBA_HANDLE corr;
  VGA_RECORD_GUI gui_data;
  VGA_VIEWER_ITEM viewer;       // item type 8
  NTL_AVL_TREE node_pool_tree;  // VGA_POOL, vga_compare_node_name
  unsigned char name[8];
  NB_LONG total_count;
  NB_LONG appl_count;
};

struct VGA_POOL {
  NTL_AVL_NODE leaf;  // in the domain pool's node_pool_tree; key name
  NBA_HANDLE corr;
  VGA_SYS_POOL *parent;
  NTL_AVL_TREE lu_tree;  // VGA_LU03 (pool_leaf), vga_compare_ebc8
  VGA_NODE *node;
  char name[VGA_NODE_NAME_LENGTH];
};

struct VGA_DOWN_LU {
  NTL_AVL_NODE leaf;         // in the PU's lu_tree; key the LU name
  NTL_AVL_NODE number_leaf;  // in the PU's lu_number_tree; key the LU number
  NBA_HANDLE corr;
  VGA_DOWN_PU *parent;
  VGA_VIEWER_ITEM viewer;    // item type 6
  VGA_RECORD_GUI gui_data;
  unsigned char vcb[VGA_DOWN_LU_ENTRY::size];
  NB_USHORT update_mark;
};

struct VGA_PRIMARY_LU0 {
  NTL_AVL_NODE leaf;  // in the line's lu0_tree; key name
  NBA_HANDLE corr;
  VGA_PRIMARY_LINE *parent;
  VGA_VIEWER_ITEM viewer;  // item type 37
  VGA_RECORD_GUI gui_data;
  unsigned char vcb[VGA_PRIMARY_LU0_ENTRY::size];
  char name[8];
};

// A TP record under a local LU 6.2 (the store files none itself).
struct VGA_TP {
  NTL_AVL_NODE leaf;  // in the LU's tp_tree; key name
  NBA_HANDLE corr;
  VGA_LU62 *parent;
  unsigned char name[64];
};

// ================================================================ partners, directory, modes
struct VGA_REM_SYS {
  NTL_AVL_NODE leaf;  // in the node's rem_sys_tree; key name
  NBA_HANDLE corr;
  VGA_NODE *parent;
  unsigned char name[17];
  unsigned char dir_data[VGA_DIR_DATA_LEN];
  NB_USHORT real;
  NB_USHORT check_mark;
  NB_ULONG sess_count;
  NTL_AVL_TREE remote_plu_tree;  // VGA_REM_PLU, vga_compare_rem_plu
  VGA_RECORD_GUI gui_data;
  VGA_VIEWER_ITEM viewer;  // item type 14
  NB_USHORT deleting;      // set while its deletion runs, so that no partner deletes it again
};

struct VGA_REM_PLU {
  NTL_AVL_NODE leaf;  // in its system's remote_plu_tree; key name then dir_type
  NBA_HANDLE corr;
  VGA_REM_SYS *parent;
  unsigned char name[17];
  unsigned char key_pad;
  NB_USHORT dir_type;  // 243 an LU, 4096 a wildcard
  NB_USHORT location;
  NB_USHORT plu_defn;
  unsigned char defn[VGA_PLU_DEFN::size];
  unsigned char dir_data[VGA_DIR_DATA_LEN];  // the directory's data while location is set
  NB_ULONG sess_count;
  NTL_AVL_TREE sess_tree;  // VGA_REM_SESS, vga_compare_rem_sess
  VGA_RECORD_GUI gui_data;
  VGA_VIEWER_ITEM viewer;  // item type 15 or 17
};

struct VGA_REM_SESS {
  NTL_AVL_NODE leaf;  // in the partner's sess_tree; key the record
  VGA_REM_PLU *parent;
  unsigned char local_lu[8];
  unsigned char mode[8];
  NB_ULONG count;
  VGA_VIEWER_ITEM viewer;  // item type 16
  NB_USHORT check_mark;
};

struct VGA_DIR {
  NTL_AVL_NODE leaf;      // in its location tree
  NTL_AVL_NODE dir_leaf;  // in the node's dir_tree; key vcb
  NBA_HANDLE corr;
  unsigned char vcb[VGA_DIR_ENTRY::size];
  VGA_DIR *owner;
  NTL_AVL_TREE *location_tree;  // the tree its leaf is filed in, while filed
  // Node entries (types 244 and 246) only:
  VGA_NODE *node;
  VGA_DIR *nn_parent;
  NTL_AVL_TREE end_node_tree;  // its end nodes, vga_compare_ebc17
  NTL_AVL_TREE lu_tree;        // its LU entries, vga_compare_directory_entries
};

struct VGA_PLU {
  NTL_AVL_NODE leaf;  // in the LU's plu_tree; key name
  NBA_HANDLE corr;
  VGA_LU62 *parent;
  unsigned char name[17];
  unsigned char owning_cp_name[17];
  NTL_AVL_TREE mode_tree;  // VGA_MODE, vga_compare_ebc8
  NB_USHORT check_mark;
};

struct VGA_MODE {
  NTL_AVL_NODE leaf;  // in the partner's mode_tree; key name
  NBA_HANDLE corr;
  VGA_PLU *parent;
  VGA_VIEWER_ITEM viewer;  // item type 1
  VGA_RECORD_GUI gui_data;
  unsigned char name[8];
  NB_ULONG act_sess_count;
  NB_USHORT check_mark;
};

struct VGA_MODE_DEF {
  NTL_AVL_NODE leaf;  // in the node's mode_def_tree; key the name in vcb
  NBA_HANDLE corr;
  VGA_NODE *parent;
  VGA_RECORD_GUI gui_data;
  VGA_VIEWER_ITEM viewer;  // item type 10
  unsigned char vcb[VGA_MODE_RECORD::size];
  NB_USHORT sna_defined;
  VGA_LU62_TIMEOUT *timeout;
};

struct VGA_TIMEOUT_KEY {
  const unsigned char *name;  // 17 bytes
  const unsigned char *type;  // one byte
};
struct VGA_LU62_TIMEOUT {
  NTL_AVL_NODE leaf;  // in the node's timeout_tree; key timeout_key
  NBA_HANDLE corr;
  void *resource;     // the node, local LU 6.2 or mode definition, or null
  unsigned char vcb[VGA_LU62_TIMEOUT_ENTRY::size];
  VGA_NODE *node;
  VGA_TIMEOUT_KEY timeout_key;
};

struct VGA_COS {
  NTL_AVL_NODE leaf;  // in the node's cos_tree; key the name in vcb
  NBA_HANDLE corr;
  VGA_NODE *parent;
  NB_ULONG startup_status;
  NTL_AVL_TREE node_row_tree;  // VGA_COS_NODE_ROW, vga_compare_ushort
  NTL_AVL_TREE tg_row_tree;    // VGA_COS_TG_ROW, vga_compare_ushort
  unsigned char vcb[VGA_COS_ENTRY::size];
};
struct VGA_COS_NODE_ROW {
  NTL_AVL_NODE leaf;  // key the row number in vcb
  NBA_HANDLE corr;
  VGA_COS *parent;
  unsigned char vcb[VGA_COS_NODE_ROW_ENTRY::size];
};
struct VGA_COS_TG_ROW {
  NTL_AVL_NODE leaf;
  NBA_HANDLE corr;
  VGA_COS *parent;
  unsigned char vcb[VGA_COS_TG_ROW_ENTRY::size];
};

#define VGA_NUM_SNA_COS 7
#define VGA_NUM_SNA_MODES 13
extern const unsigned char gvga_sna_cos[VGA_NUM_SNA_COS][8];
extern const unsigned char gv0_sna_modes[VGA_NUM_SNA_MODES][VGA_MODE_RECORD::size];

// ================================================================ services, security, users
struct VGA_TP_DEF {
  NTL_AVL_NODE leaf;  // in the node's tp_def_tree; key the TP name in vcb
  NBA_HANDLE corr;
  VGA_NODE *parent;
  VGA_RECORD_GUI gui_data;
  VGA_VIEWER_ITEM viewer;  // item type 39
  NB_USHORT hex_name;
  NB_USHORT name_width;
  unsigned char vcb[VGA_TP_DEF_ENTRY::size];
};

struct VGA_TP_LOAD_INFO {
  NTL_AVL_NODE leaf;  // in the node's tp_load_tree; key the block
  NBA_HANDLE corr;
  VGA_NODE *parent;
  VGA_RECORD_GUI gui_data;
  VGA_VIEWER_ITEM viewer;  // item type 40
  NB_USHORT hex_name;
  NB_USHORT name_width;
  unsigned char *vcb;      // the whole entry (VGA_TP_LOAD_INFO_ENTRY and its LTV data)
  NB_ULONG vcb_size;
};

struct VGA_CPIC {
  NTL_AVL_NODE leaf;  // in the root's cpic_tree; key the name in vcb
  NBA_HANDLE corr;
  VGA_RECORD_GUI gui_data;
  VGA_VIEWER_ITEM viewer;  // item type 9
  unsigned char vcb[VGA_CPIC_ENTRY::size];
};

struct VGA_RJE_WKSTN {
  NTL_AVL_NODE leaf;  // in the root's rje_tree; key the name in vcb
  NBA_HANDLE corr;
  VGA_RECORD_GUI gui_data;
  VGA_VIEWER_ITEM viewer;  // item type 12
  NB_UCHAR update_marks;   // bit i: LU i is to be renamed
  unsigned char vcb[VGA_RJE_WKSTN_ENTRY::size];
};

struct VGA_USER_GUI {
  VGA_DIALOG_DESC *dialog;
  VGA_DIALOG_DESC *status_dialog;
};
struct VGA_USER {
  NTL_AVL_NODE leaf;  // in the root's user_tree; key the name in vcb
  NBA_HANDLE corr;
  VGA_USER_GUI gui_data;
  VGA_VIEWER_ITEM viewer;    // item type 7
  NTL_AVL_TREE session_tree; // VGA_USER_SESSION, vga_compare_asc8
  NB_LONG session_count;     // LU 0 to 3 records assigned to the user now
  NB_LONG marked_3270;
  NB_LONG marked_5250;
  unsigned char vcb[VGA_USER_ENTRY::size];
};

struct VGA_USER_SESSION {
  NTL_AVL_NODE leaf;  // in its user's session_tree; key the name in vcb
  NBA_HANDLE corr;
  VGA_USER *parent;
  VGA_RECORD_GUI gui_data;
  VGA_VIEWER_ITEM viewer;  // item type 18
  NB_USHORT update_mark;
  unsigned char vcb[VGA_USER_SESSION_ENTRY::size];
};

// The key of a user status line: the LU's user information and its name.
struct VGA_USER_STATUS_KEY {
  unsigned char data[VGA_LU03_STATUS_DATA_LEN];
  unsigned char lu_name[8];
};
struct VGA_USER_STATUS {
  NTL_AVL_NODE leaf;  // in the status dialog's tree; key key
  VGA_USER *user;
  VGA_USER_STATUS_KEY key;
  VGA_VIEWER_ITEM viewer;  // item type 19
};
// What the user status dialog holds for the store: its tree of status lines,
// its list and the list's title line (item type 20).
struct VGA_USTAD_LIST {
  NTL_AVL_TREE status_tree;  // VGA_USER_STATUS, vga_compare_user_status
  VGA_VIEWER_ROOT viewer_root;
  VGA_VIEWER_ITEM title;
};

struct VGA_ACCESS_LIST {
  NTL_AVL_NODE leaf;  // in the node's access_list_tree; key name
  NBA_HANDLE corr;
  VGA_NODE *parent;
  char name[14];
  NTL_AVL_TREE user_tree;  // VGA_SECURITY_USER, vga_compare_asc10
  VGA_RECORD_GUI gui_data;
  VGA_VIEWER_ITEM viewer;  // item type 38
  unsigned char vcb[VGA_ACCESS_LIST_ENTRY::size];
};

struct VGA_SECURITY_USER {
  NTL_AVL_NODE leaf;  // in its list's user_tree; key the name in vcb
  NBA_HANDLE corr;
  VGA_ACCESS_LIST *parent;
  unsigned char vcb[VGA_SECURITY_USER_ENTRY::size];
};

struct VGA_CLSEC_DEF {
  NTL_AVL_NODE leaf;  // in the node's clsec_tree; key the user ID in vcb
  NBA_HANDLE corr;
  VGA_NODE *parent;
  VGA_RECORD_GUI gui_data;
  VGA_VIEWER_ITEM viewer;  // item type 24
  unsigned char vcb[VGA_CLSEC_ENTRY::size];  // holds a password: wiped before it is freed
};

struct VGA_SLSEC_DEF {
  NTL_AVL_NODE leaf;  // in the node's slsec_tree; key the record
  NBA_HANDLE corr;
  VGA_LU62 *parent;   // the owning local LU 6.2
  VGA_RECORD_GUI gui_data;
  VGA_VIEWER_ITEM viewer;  // item type 26
  unsigned char vcb[VGA_SLSEC_ENTRY::size];  // holds a password: wiped before it is freed
};

struct VGA_TN_CLIENT {
  NTL_AVL_NODE leaf;  // in the node's tn_client_tree; key vcb
  VGA_NODE *parent;
  NTL_AVL_TREE sess_tree;  // VGA_TN_SESS, vga_compare_ushort
  NB_LONG mark_count;
  unsigned char vcb[VGA_TN_CLIENT_ENTRY::size];
};

struct VGA_TN_SESS {
  NTL_AVL_NODE leaf;  // in its client's sess_tree; key the number in vcb
  NBA_HANDLE corr;
  VGA_TN_CLIENT *parent;
  VGA_RECORD_GUI gui_data;
  VGA_VIEWER_ITEM viewer;  // item type 21
  NB_USHORT lu_mark;
  NB_USHORT lu2_mark;
  unsigned char vcb[VGA_TN_SESS_ENTRY::size];
};

struct VGA_TN_ASSOC {
  NTL_AVL_NODE leaf;  // in the node's tn_assoc_tree; key the display LU in vcb
  NBA_HANDLE corr;
  VGA_NODE *parent;
  VGA_RECORD_GUI gui_data;
  VGA_VIEWER_ITEM viewer;  // item type 27
  NB_USHORT display_mark;
  NB_USHORT printer_mark;
  unsigned char vcb[VGA_TN_ASSOC_ENTRY::size];
};

struct VGA_TN_REDIRECT {
  NTL_AVL_NODE leaf;  // in the node's tn_redirect_tree; key the entry from offset 4
  NBA_HANDLE corr;
  VGA_NODE *parent;
  VGA_RECORD_GUI gui_data;
  VGA_VIEWER_ITEM viewer;  // item type 41
  unsigned char vcb[VGA_TN_REDIRECT_ENTRY::size];
};

struct VGA_MISTRA_APPCIP_SESS {
  NTL_AVL_NODE leaf;        // in the node's mistra_sess_tree; key the number in vcb
  NTL_AVL_NODE order_leaf;  // in mistra_sess_order_tree; key the record
  VGA_NODE *parent;
  VGA_VIEWER_ITEM viewer;   // item type 34
  NB_USHORT check_mark;
  unsigned char vcb[VGA_MISTRA_APPCIP_ENTRY::size];
};

struct VGA_SNA_NET_NODE {
  NTL_AVL_NODE leaf;  // in the root's sna_net_tree; key name
  char name[VGA_NODE_NAME_LENGTH];
};

// ================================================================ globals
extern VGA_SYSTEM *gvga_system;

// ================================================================ domain and node (vgadsadd)
VGA_SYSTEM *vga_init_vga_system();
VGA_NODE *vga_init_vga_node(const void *entry);
VGA_NODE *vga_insert_vga_node(VGA_NODE *node);
NB_USHORT vga_check_system_startup();
NB_USHORT vga_check_node_startup(VGA_NODE *node);
void vga_setup_node_roles();

// ================================================================ connectivity (vgadsadd)
VGA_DLC *vga_init_vga_dlc(VGA_NODE *node, const void *entry);
VGA_DLC *vga_insert_vga_dlc(VGA_DLC *dlc, VGA_NODE *node);
VGA_PORT *vga_init_vga_port(VGA_DLC *dlc, const void *entry);
VGA_PORT *vga_insert_vga_port(VGA_PORT *port, VGA_DLC *dlc);
VGA_LS *vga_init_vga_ls(VGA_PORT *port, const void *entry);
VGA_LS *vga_insert_vga_ls(VGA_LS *ls, VGA_PORT *port);
VGA_LOCAL_PU *vga_init_vga_local_pu(VGA_NODE *node, const void *entry);
VGA_LOCAL_PU *vga_insert_vga_local_pu(VGA_LOCAL_PU *pu, VGA_NODE *node);
VGA_DOWN_PU *vga_init_vga_down_pu(VGA_NODE *node, const void *entry);
VGA_DOWN_PU *vga_insert_vga_down_pu(VGA_DOWN_PU *pu, VGA_NODE *node);
VGA_CN *vga_init_vga_cn(VGA_NODE *node, const void *entry);
VGA_CN *vga_insert_vga_cn(VGA_CN *cn, VGA_NODE *node);
VGA_DSPU_TEMPLATE *vga_init_vga_dspu_template(VGA_NODE *node, const void *entry, NB_USHORT with_root);
VGA_DSPU_TEMPLATE *vga_insert_vga_dspu_template(VGA_DSPU_TEMPLATE *tmpl, VGA_NODE *node);
VGA_DSLU_TEMPLATE *vga_init_vga_dslu_template(VGA_DSPU_TEMPLATE *tmpl, const void *range);
VGA_DSLU_TEMPLATE *vga_insert_vga_dslu_template(VGA_DSLU_TEMPLATE *range, VGA_DSPU_TEMPLATE *tmpl,
                                                NB_USHORT with_item);
VGA_PRIMARY_LINE *vga_init_vga_primary_line(VGA_NODE *node, const void *entry);
VGA_PRIMARY_LINE *vga_insert_vga_primary_line(VGA_PRIMARY_LINE *line, VGA_NODE *node);
VGA_PORT *vga_init_vga_dlur_fake_port(VGA_NODE *node);
VGA_PORT *vga_init_vga_primary_line_fake_port(VGA_NODE *node);
void vga_insert_vga_dlur_fake_port(VGA_PORT *port, VGA_NODE *node);
void vga_insert_vga_primary_line_fake_port(VGA_PORT *port, VGA_NODE *node);
VGA_LS_ROUTING *vga_init_vga_ls_routing(VGA_LU62 *lu, const void *entry);
VGA_LS_ROUTING *vga_insert_vga_ls_routing(VGA_LS_ROUTING *entry, VGA_LU62 *lu);
VGA_RTP_CONN *vga_init_vga_rtp_conn(VGA_NODE *node, const void *entry);
VGA_RTP_CONN *vga_insert_vga_rtp_conn(VGA_RTP_CONN *conn, VGA_NODE *node);
// The node that owns a connectivity record.
VGA_NODE *vga_port_node(const VGA_PORT *port);
VGA_NODE *vga_ls_node(const VGA_LS *ls);
// The node a verb went to: the node whose target (its own, or its TP load
// information file's) the verb's target is; null when none.
VGA_NODE *vga_node_of_target(NB_ULONG target);
// 1 when the link station's entry says it carries a PU.
NB_USHORT vga_ls_has_pu(const VGA_LS *ls);

// ================================================================ LUs and pools (vgadsadd)
VGA_LU03 *vga_init_vga_lu03(VGA_LOCAL_PU *pu, const void *entry);
VGA_LU03 *vga_insert_vga_lu03(VGA_LU03 *lu, VGA_LOCAL_PU *pu);
unsigned char *vga_init_extra_data(const void *block);
unsigned char *vga_insert_lu03_extra_data(unsigned char *block, VGA_NODE *node);
void vga_delete_lu03_extra_data(const unsigned char *lu_name, VGA_NODE *node);
VGA_LU62 *vga_init_vga_lu62(VGA_NODE *node, const void *entry);
VGA_LU62 *vga_insert_vga_lu62(VGA_LU62 *lu, VGA_NODE *node);
VGA_LU62 *vga_create_fake_cp_lu(VGA_NODE *node);
// 1 when the LU is the node's control-point LU (alias and name as the node's CP).
NB_USHORT vga_is_cp_lu(const VGA_LU62 *lu, const VGA_NODE *node);
VGA_SYS_POOL *vga_init_vga_sys_pool(const unsigned char *name);
VGA_SYS_POOL *vga_insert_vga_sys_pool(VGA_SYS_POOL *pool);
VGA_POOL *vga_init_vga_pool(VGA_SYS_POOL *sys_pool, VGA_NODE *node);
VGA_POOL *vga_insert_vga_pool(VGA_POOL *pool, VGA_SYS_POOL *sys_pool);
void vga_insert_pool_lu(VGA_LU03 *lu, VGA_POOL *pool);
// Makes the pool window's LU lines, each pool's LUs in the order of its
// parts and their LUs, as filing them one by one would have placed them; from
// then on every LU that joins a pool gets its line at once.  Done once: the
// window calls it before it is displayed.
void vga_make_pool_lu_lines();
// Makes the node's LU 0 to 3 lines in the connectivity pane, each under its
// PU's line in the order of the PU's LUs, among the dependent LU 6.2 lines
// as filing them one by one would have placed them; from then on every new
// LU 0 to 3 of the node gets its line at once.  Done once: the node window
// calls it before its panes are displayed.
void vga_make_node_lu_lines(VGA_NODE *node);
NB_USHORT vga_remove_pool_lu(VGA_LU03 *lu, VGA_NODE *node, NB_USHORT to_null_pool);
void vga_update_pool_lu(VGA_LU03 *lu, NB_USHORT add);
NB_USHORT vga_find_pool_insert_pos(const unsigned char *name, VGA_NODE *node, VGA_SYS_POOL **sys_pool,
                                   VGA_POOL **pool);
NB_USHORT vga_build_pool_ds(VGA_LU03 *lu);
VGA_DOWN_LU *vga_init_vga_down_lu(VGA_DOWN_PU *pu, const void *entry);
VGA_DOWN_LU *vga_insert_vga_down_lu(VGA_DOWN_LU *lu, VGA_DOWN_PU *pu);
VGA_PRIMARY_LU0 *vga_init_vga_primary_lu0(VGA_PRIMARY_LINE *line, const void *entry);
VGA_PRIMARY_LU0 *vga_insert_vga_primary_lu0(VGA_PRIMARY_LU0 *lu, VGA_PRIMARY_LINE *line);
// The node of an LU 0 to 3 record.
VGA_NODE *vga_lu03_node(const VGA_LU03 *lu);

// ================================================================ partners, directory, modes (vgadsadd)
VGA_REM_SYS *vga_init_vga_rem_sys(VGA_NODE *node, const unsigned char *name, NB_USHORT real,
                                  const unsigned char *dir_data);
VGA_REM_SYS *vga_insert_vga_rem_sys(VGA_REM_SYS *sys, VGA_NODE *node);
VGA_REM_SYS *vga_fake_vga_rem_sys(VGA_NODE *node);
void vga_overwrite_vga_rem_sys(VGA_REM_SYS *sys);
VGA_REM_PLU *vga_init_vga_rem_plu(const unsigned char *name, NB_USHORT dir_type, NB_USHORT location,
                                  NB_USHORT plu_defn, const unsigned char *defn, const unsigned char *dir_data);
VGA_REM_PLU *vga_insert_vga_rem_plu(VGA_REM_PLU *plu, VGA_REM_SYS *sys, VGA_NODE *node);
struct VGA_REM_SESS *vga_add_vga_rem_sess(VGA_REM_PLU *plu, const void *data);
VGA_DIR *vga_init_vga_dir(VGA_NODE *node, VGA_DIR *nn_parent, VGA_DIR *owner, const void *entry);
VGA_DIR *vga_insert_vga_dir(VGA_NODE *node, VGA_DIR *dir, NTL_AVL_TREE *location_tree);
VGA_PLU *vga_init_vga_plu(VGA_LU62 *lu, const unsigned char *name, const unsigned char *owning_cp_name);
VGA_PLU *vga_insert_vga_plu(VGA_PLU *plu, VGA_LU62 *lu);
VGA_MODE *vga_init_vga_mode(VGA_PLU *plu, const unsigned char *name);
VGA_MODE *vga_insert_vga_mode(VGA_MODE *mode, VGA_PLU *plu);
VGA_MODE_DEF *vga_init_vga_mode_def(VGA_NODE *node, const void *record);
VGA_MODE_DEF *vga_insert_vga_mode_def(VGA_MODE_DEF *mode_def, VGA_NODE *node);
void vga_init_sna_modes(VGA_NODE *node);
VGA_LU62_TIMEOUT *vga_init_vga_lu62_timeout(VGA_NODE *node, const void *entry);
VGA_LU62_TIMEOUT *vga_insert_vga_lu62_timeout(VGA_LU62_TIMEOUT *timeout, VGA_NODE *node);
VGA_COS *vga_init_vga_cos(VGA_NODE *node, const void *entry);
VGA_COS *vga_insert_vga_cos(VGA_COS *cos, VGA_NODE *node);
void vga_init_sna_cos(VGA_NODE *node);
VGA_COS_NODE_ROW *vga_init_vga_cos_node_row(VGA_COS *cos, const void *entry);
VGA_COS_TG_ROW *vga_init_vga_cos_tg_row(VGA_COS *cos, const void *entry);
VGA_COS_NODE_ROW *vga_insert_vga_cos_node_row(VGA_COS_NODE_ROW *row, VGA_COS *cos);
VGA_COS_TG_ROW *vga_insert_vga_cos_tg_row(VGA_COS_TG_ROW *row, VGA_COS *cos);

// ================================================================ services, security, users (vgadsadd)
VGA_TP_DEF *vga_init_vga_tp_def(VGA_NODE *node, const void *entry);
VGA_TP_DEF *vga_insert_vga_tp_def(VGA_TP_DEF *tp, VGA_NODE *node);
VGA_TP_LOAD_INFO *vga_init_vga_tp_load_info(VGA_NODE *node, const void *entry);
VGA_TP_LOAD_INFO *vga_insert_vga_tp_load_info(VGA_TP_LOAD_INFO *tp, VGA_NODE *node);
VGA_CPIC *vga_init_vga_cpic(const void *entry);
VGA_CPIC *vga_insert_vga_cpic(VGA_CPIC *cpic);
VGA_RJE_WKSTN *vga_init_vga_rje_wkstn(const void *entry);
VGA_RJE_WKSTN *vga_insert_vga_rje_wkstn(VGA_RJE_WKSTN *rje);
// The number of LU names the workstation's entry holds (at most 5).
NB_USHORT vga_rje_lu_count(const VGA_RJE_WKSTN *rje);
VGA_USER *vga_init_vga_user(const void *entry);
VGA_USER *vga_insert_vga_user(VGA_USER *user);
VGA_USER_SESSION *vga_init_vga_user_session(VGA_USER *user, const void *entry);
VGA_USER_SESSION *vga_insert_vga_user_session(VGA_USER_SESSION *session, VGA_USER *user);
VGA_ACCESS_LIST *vga_init_vga_access_list(VGA_NODE *node, const void *entry);
VGA_ACCESS_LIST *vga_insert_vga_access_list(VGA_ACCESS_LIST *list, VGA_NODE *node);
VGA_SECURITY_USER *vga_init_vga_security_user(VGA_ACCESS_LIST *list, const void *entry);
VGA_SECURITY_USER *vga_insert_vga_security_user(VGA_SECURITY_USER *user, VGA_ACCESS_LIST *list);
VGA_CLSEC_DEF *vga_init_vga_clsec_def(VGA_NODE *node, const void *entry);
VGA_CLSEC_DEF *vga_insert_vga_clsec_def(VGA_CLSEC_DEF *clsec, VGA_NODE *node, NB_USHORT define_type);
// The number of profiles the user ID's entry holds (at most 10).
NB_USHORT vga_clsec_profile_count(const VGA_CLSEC_DEF *clsec);
VGA_SLSEC_DEF *vga_init_vga_slsec_def(VGA_LU62 *lu, const void *entry);
VGA_SLSEC_DEF *vga_insert_vga_slsec_def(VGA_SLSEC_DEF *slsec, VGA_NODE *node);
VGA_TN_CLIENT *vga_init_vga_tn_client(VGA_NODE *node, const void *entry);
VGA_TN_CLIENT *vga_insert_vga_tn_client(VGA_TN_CLIENT *client, VGA_NODE *node);
VGA_TN_SESS *vga_init_vga_tn_sess(VGA_TN_CLIENT *client, const void *entry);
VGA_TN_SESS *vga_insert_vga_tn_sess(VGA_TN_SESS *sess, VGA_TN_CLIENT *client);
VGA_TN_ASSOC *vga_init_vga_tn_assoc(VGA_NODE *node, const void *entry);
VGA_TN_ASSOC *vga_insert_vga_tn_assoc(VGA_TN_ASSOC *assoc, VGA_NODE *node);
VGA_TN_REDIRECT *vga_init_vga_tn_redirect(VGA_NODE *node, const void *entry);
VGA_TN_REDIRECT *vga_insert_vga_tn_redirect(VGA_TN_REDIRECT *redirect, VGA_NODE *node);
VGA_MISTRA_APPCIP_SESS *vga_init_vga_mistra_appcip_sess(VGA_NODE *node, const void *entry);
VGA_MISTRA_APPCIP_SESS *vga_insert_vga_mistra_appcip_sess(VGA_MISTRA_APPCIP_SESS *sess, VGA_NODE *node);
VGA_SNA_NET_NODE *vga_init_sna_net_node(const char *name);
VGA_SNA_NET_NODE *vga_insert_sna_net_node(VGA_SNA_NET_NODE *entry);
void vga_add_vga_user_status(VGA_USER *user, const unsigned char *data, const unsigned char *lu_name);
void vga_update_user_sessions(VGA_LU03 *lu, NB_USHORT add);
void vga_add_mistra_appcip_defaults(VGA_NODE *node, const unsigned char *data);
void vga_delete_mistra_appcip_defaults(VGA_NODE *node);

// ================================================================ deletions (vgadsdel)
void vga_delete_vga_dlc(VGA_DLC *dlc, NB_USHORT redraw);
void vga_delete_vga_port(VGA_PORT *port, NB_USHORT redraw);
void vga_delete_vga_ls(VGA_LS *ls, NB_USHORT redraw);
void vga_delete_vga_local_pu(VGA_LOCAL_PU *pu, NB_USHORT redraw);
void vga_delete_vga_down_pu(VGA_DOWN_PU *pu, NB_USHORT unused);
void vga_delete_vga_down_lu(VGA_DOWN_LU *lu, NB_USHORT redraw);
void vga_delete_vga_lu03(VGA_LU03 *lu, NB_USHORT redraw);
void vga_delete_vga_lu62(VGA_LU62 *lu, NB_USHORT redraw);
void vga_delete_vga_plu(VGA_PLU *plu, NB_USHORT redraw_lu);
void vga_delete_vga_mode(VGA_MODE *mode, NB_USHORT redraw);
void vga_delete_vga_ls_routing(VGA_LS_ROUTING *entry, NB_USHORT redraw);
void vga_delete_vga_slsec_def(VGA_SLSEC_DEF *slsec, NB_USHORT redraw);
void vga_delete_vga_tp(VGA_TP *tp);
void vga_delete_vga_primary_line(VGA_PRIMARY_LINE *line, NB_USHORT redraw);
void vga_delete_vga_primary_lu0(VGA_PRIMARY_LU0 *lu, NB_USHORT redraw);
void vga_delete_vga_dlur_fake_port(VGA_NODE *node, NB_USHORT redraw);
void vga_delete_vga_primary_line_fake_port(VGA_NODE *node, NB_USHORT redraw);
void vga_delete_vga_dspu_template(VGA_DSPU_TEMPLATE *tmpl, VGA_NODE *node, NB_USHORT with_items);
void vga_delete_vga_dslu_template(VGA_DSLU_TEMPLATE *range, NB_USHORT with_item);
void vga_delete_vga_cn(VGA_CN *cn);
void vga_delete_vga_rtp_conn(VGA_RTP_CONN *conn, NB_USHORT redraw);
void vga_delete_vga_pool(VGA_POOL *pool, NB_USHORT unused);
void vga_delete_vga_sys_pool(VGA_SYS_POOL *pool, NB_USHORT redraw);
void vga_delete_vga_mode_def(VGA_MODE_DEF *mode_def, NB_USHORT redraw);
void vga_delete_vga_lu62_timeout(VGA_LU62_TIMEOUT *timeout);
void vga_delete_vga_cos(VGA_COS *cos);
void vga_delete_vga_cos_node_row(VGA_COS_NODE_ROW *row);
void vga_delete_vga_cos_tg_row(VGA_COS_TG_ROW *row);
void vga_delete_vga_dir(VGA_DIR *dir);
void vga_delete_vga_rem_sys(VGA_REM_SYS *sys, NB_USHORT clear_real, NB_USHORT clear_sessions, NB_USHORT redraw);
void vga_delete_vga_rem_plu(VGA_REM_PLU *plu, NB_USHORT clear_defn, NB_USHORT clear_location,
                            NB_USHORT clear_sessions, NB_USHORT redraw);
void vga_delete_vga_rem_sess(VGA_REM_SESS *sess, NB_USHORT redraw);
void vga_delete_vga_tp_def(VGA_TP_DEF *tp, NB_USHORT redraw);
void vga_delete_vga_tp_load_info(VGA_TP_LOAD_INFO *tp, NB_USHORT redraw);
void vga_delete_vga_cpic(VGA_CPIC *cpic, NB_USHORT redraw);
void vga_delete_vga_rje_wkstn(VGA_RJE_WKSTN *rje, NB_USHORT redraw);
void vga_delete_vga_user(VGA_USER *user, NB_USHORT redraw);
void vga_delete_vga_user_session(VGA_USER_SESSION *session, NB_USHORT redraw);
void vga_delete_vga_user_status(VGA_USER_STATUS *status, NB_USHORT redraw);
void vga_delete_vga_access_list(VGA_ACCESS_LIST *list, NB_USHORT redraw);
void vga_delete_vga_security_user(VGA_SECURITY_USER *user);
void vga_delete_vga_clsec_def(VGA_CLSEC_DEF *clsec, NB_USHORT redraw);
void vga_delete_vga_tn_client(VGA_TN_CLIENT *client, NB_USHORT redraw);
void vga_delete_vga_tn_sess(VGA_TN_SESS *sess, NB_USHORT redraw);
void vga_delete_vga_tn_assoc(VGA_TN_ASSOC *assoc, NB_USHORT redraw);
void vga_delete_vga_tn_redirect(VGA_TN_REDIRECT *redirect, NB_USHORT redraw);
void vga_delete_vga_mistra_appcip_sess(VGA_MISTRA_APPCIP_SESS *sess, NB_USHORT redraw);
void vga_delete_sna_net_node(VGA_SNA_NET_NODE *entry);

// ================================================================ releasing (vgadsdel)
void vga_start_build_system();
void vga_destroy_data_structures();
// Releasing the domain's files and a node's records; the completion (or none)
// receives the answer of the close or disconnect.
void vga_free_system_resources(VGA_COMPLETION_PROC completion);
void vga_free_sna_net_resources(VGA_COMPLETION_PROC completion);
void vga_free_node_resources(VGA_NODE *node, NB_USHORT redraw, VGA_COMPLETION_PROC completion);
void vga_do_free_node_res(VGA_NODE *node, NB_USHORT redraw, VGA_COMPLETION_PROC completion);
void vga_no_action_callback(VGA_WORK *work);
// A walk over every record of the store, for looking at it in a debugger; it
// writes nothing.  What it found: the records, and the handles of those
// records and of their lists that are still valid.
struct VGA_DUMP_TOTALS {
  NB_ULONG records;
  NB_ULONG handles;
};
VGA_DUMP_TOTALS vga_dump_data();

// ================================================================ build chain (vgadsbld)
// Tells the build that a step of a record's build is no longer outstanding.
enum : NB_USHORT { VGA_NEXT_ACTION_LU62 = 3 };  // a local LU 6.2 went before its build steps ended
void vga_build_next_action(NB_USHORT step, void *record);

// ================================================================ comparisons (vgadsutl)
NB_LONG vga_compare_asc4(const void *a, const void *b);
NB_LONG vga_compare_asc8(const void *a, const void *b);
NB_LONG vga_compare_asc10(const void *a, const void *b);
NB_LONG vga_compare_asc14(const void *a, const void *b);
NB_LONG vga_compare_asc16(const void *a, const void *b);
NB_LONG vga_compare_user_name(const void *a, const void *b);
NB_LONG vga_compare_node_name(const void *a, const void *b);
NB_LONG vga_compare_ebc8(const void *a, const void *b);
NB_LONG vga_compare_ebc10(const void *a, const void *b);
NB_LONG vga_compare_ebc17(const void *a, const void *b);
NB_LONG vga_compare_lu(const void *a, const void *b);
NB_LONG vga_compare_byte(const void *a, const void *b);
NB_LONG vga_compare_ushort(const void *a, const void *b);
NB_LONG vga_compare_ulong(const void *a, const void *b);
NB_LONG vga_compare_rem_plu(const void *a, const void *b);
NB_LONG vga_compare_rem_sess(const void *a, const void *b);
NB_LONG vga_compare_lu62_timeouts(const void *a, const void *b);
NB_LONG vga_compare_directory_entries(const void *a, const void *b);
NB_LONG vga_compare_sl_sec(const void *a, const void *b);
NB_LONG vga_compare_rtp_conn(const void *a, const void *b);
NB_LONG vga_compare_mistra_appcip_sess(const void *a, const void *b);
NB_LONG vga_compare_user_status(const void *a, const void *b);
NB_LONG vga_compare_tp_load_info(const void *a, const void *b);
NB_LONG vga_compare_tn_redirect(const void *a, const void *b);
NB_LONG vga_compare_client_address(const void *a, const void *b);
NB_LONG vga_compare_ip_address(const void *a, const void *b);
NB_LONG vga_compare_tp_names(const void *a, const void *b);

// ================================================================ finders (vgadsutl)
NTL_AVL_TREE *vga_find_directory_entry(VGA_NODE *node, const unsigned char *name, NB_USHORT type,
                                       VGA_DIR **entry, NTL_AVL_TREE **tree);
NB_USHORT vga_find_directory_insert_pos(VGA_NODE *node, const void *entry, VGA_DIR **nn_parent, VGA_DIR **owner,
                                        NTL_AVL_TREE **tree);
NB_USHORT vga_find_directory_location(VGA_NODE *node, const void *entry, const VGA_DIR *owner);
VGA_MODE *vga_last_lu62_mode(VGA_LU62 *lu);
VGA_TN_SESS *vga_get_prev_tn_sess(VGA_TN_SESS *sess, VGA_NODE *node);
VGA_TN_SESS *vga_get_next_tn_sess(VGA_TN_SESS *sess, VGA_NODE *node);
VGA_USER *vga_get_emulator_user(const unsigned char *names);
NB_USHORT vga_check_cp_sess(VGA_REM_SYS *sys);
void vga_ls_to_pu_name(unsigned char *name, const char *ls_name, VGA_LS *ls, VGA_NODE *node);
// One step of vga_ls_to_pu_name's candidates: steps the last character down
// its cycle (9 .. 0, Z .. A, @, #, $), carrying to the left each time a
// character has gone once round.  steps holds the number of steps each
// position has made since it last went round.  0 when every position has
// gone round: every candidate has been formed.
NB_USHORT vga_step_pu_name(unsigned char *name, NB_USHORT *steps);

// The placeholder check the viewer asks (installed by vga_init_vga_system).
NB_USHORT vga_is_placeholder_item(const VGA_VIEWER_ITEM *item);

// ================================================================ refresh checks
// Reads a node's directory again and files what changed (vgadschk.cpp).
void vga_start_check_dir(VGA_NODE *node);

// The dialog that boxes about a node go over: its node window, or the main
// dialog while it is closed.
VGA_DIALOG_DESC *vga_node_box_parent(VGA_NODE *node);

// ================================================================ window side
// The windows' procedures the store calls: vga/store/vgawinp.h.

#endif
