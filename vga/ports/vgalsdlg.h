// The link station dialog framework: what every link station dialog (LAN,
// SDLC, QLLC, channel, IP) shares.  Its part of a family's descriptor
// (VGA_LS_DESC) holds the link station's define data and the common
// widgets: name, port, activation, traffic (independent, dependent or
// both), the adjacent node and its type, the dependent traffic's node type,
// node IDs and DLUR names, and the description.  The framework fills them,
// keeps them consistent while the user edits (the common callbacks), checks
// them and writes NAP_DEFINE_LS's common part, and runs the define cycle of
// every family: the adjacent node's directory entries when the user asks
// for them (a LEN node), the delete of a link station that must be defined
// again, then the define.
//
// The pure rules (the TG number chosen, the PU name proposed, the equality
// of link addresses, the packing of node IDs) need no X: see the last part.
#ifndef VGALSDLG_H
#define VGALSDLG_H

#include <cstddef>

#include "nof/vgavcbdc.h"
#include "platform/base/nbtypes.h"
#include "vga/frame/vgafrm.h"

struct VGA_DIALOG_DESC;
struct VGA_DEF_DESC;
struct VGA_NODE;
struct VGA_PORT;
struct VGA_LS;
typedef struct _WidgetRec *Widget;
typedef NB_USHORT (*VGA_KIT_RECHECK)(VGA_DEF_DESC *desc, NB_USHORT ask_flags);

#define VGA_LS_DEF_DATA_LEN 486
static_assert(VGA_LS_DEF_DATA_LEN == VGA_LS_DEF_DATA::size, "the define data of a link station");
// The longest NAP_DEFINE_LS a family builds (SDLC: 508 and 472 bytes).
#define VGA_LS_MAX_BLOCK 1024

// The still-ask flags of the families' issue procedures: the framework's
// question (define the adjacent node as a remote node) and the families' own.
enum : NB_USHORT {
  VGA_LS_ASK_REMOTE_NODE = 0x0001,
  VGA_LS_ASK_FAMILY = 0x0002,  // the first flag a family may use for its own questions
};

// What a family gives the framework.
struct VGA_LS_FAMILY {
  // Reads and checks its address fields and writes its part of the block
  // (zeroed, the opcode set, at most capacity bytes); the define data is
  // copied to offset 20 by the framework before.  Returns the block's size,
  // or 0 when a check refused it or a question of its own was asked (its
  // box shown).
  NB_ULONG (*build)(VGA_DEF_DESC *desc, unsigned char *block, NB_ULONG capacity, NB_USHORT ask_flags);
  // Writes its last fields once the common checks passed.
  void (*finish)(VGA_DEF_DESC *desc, unsigned char *block, NB_ULONG size);
  // The field of its address (the focus of an address another link station
  // of the port has); null: none.
  Widget (*address_field)(VGA_DEF_DESC *desc);
  // Its issue procedure: OK, Apply and the answers of the questions run it.
  VGA_KIT_RECHECK issue;
  // The completion of its NAP_DEFINE_LS.
  VGA_COMPLETION_PROC define_cb;
  // Lays its rows out again after frames or rows were shown or hidden (null: none).
  void (*relayout)(VGA_DEF_DESC *desc);
};

// What the checks of the last OK or Apply found, which the define cycle
// sends (re-entries never read the widgets again).
struct VGA_LS_WANT {
  unsigned char block[VGA_LS_MAX_BLOCK];  // the checked NAP_DEFINE_LS
  NB_ULONG size;
  NB_USHORT redefine;       // the stored link station is deleted first
  NB_USHORT define_remote;  // the adjacent node's directory entries go first
  unsigned char remote_name[17];
  NB_USHORT remote_done;    // they were defined (or found defined)
  NB_ULONG port_handle;     // the port the block names
};

// The framework's part of a link station dialog's descriptor (ls_desc),
// after the kit's header.
struct VGA_LS_DESC {
  unsigned char def_data[VGA_LS_DEF_DATA_LEN];  // NAP_DEFINE_LS from offset 20 (VGA_LS_DEF_DATA)
  Widget ls_name, port_name, act_type, act_type_user, act_type_init, act_type_demand, traffic_frame, indep_toggle,
      dep_toggle, any_toggle, indep_frame, cp_net_name, cp_name, cp_option_label, appn_type_label, appn_type,
      appn_learn, appn_network, appn_end, branch_link_type_label, branch_link_type_menu, branch_link_type_down,
      branch_link_type_up, dep_frame, node_type, node_type_host, node_type_pu_conc, node_type_dlur, id_send_block,
      id_send_number, id_rcv_block, id_rcv_number, dlur_frame, dlus_net_name, dlus_name, pu_name, description,
      apply_button;
  Widget traffic_choice;       // the traffic toggle now set
  NB_UCHAR dlc_type;           // the DLC kind of the link station's ports
  NB_ULONG port_handle;        // the port the Port field names, 0 when none
  NB_USHORT indep_only;        // the family's link stations carry independent traffic only
  VGA_DIALOG_DESC *ls_dialog;  // the descriptor this part is in
  Widget advanced_button;
  // The framework's own.
  Widget port_button, node_button;
  const VGA_LS_FAMILY *family;
  NB_USHORT filling;        // the dialog fills its fields: no change is the user's
  NB_USHORT remote_answer;  // the answer to the remote-node question of this press: 1 yes
  VGA_LS_WANT want;
};

// ---------------------------------------------------------------- building and filling
// Binds the common widgets ("*" + uid name + role) and gives the callbacks
// their user data; with indep_only set before, the dependent traffic's
// widgets are not looked up.  1, or 0 when a widget is missing (reported).
NB_USHORT vga_ls_build_desc(VGA_LS_DESC *ls, VGA_DIALOG_DESC *desc, const char *uid_name,
                            const VGA_LS_FAMILY *family);
// The define data of a new link station (dlc_type set before), on the port
// given (or none).
void vga_ls_set_defaults(VGA_LS_DESC *ls, VGA_NODE *node, VGA_PORT *port);
// Fills the common widgets from def_data (the family copied it before).
void vga_ls_display_dialog(VGA_LS_DESC *ls, VGA_LS *stored, VGA_NODE *node, NB_USHORT copy);
// The first free default name in the Name field, selected.
void vga_lsdlg_get_default_name(VGA_DIALOG_DESC *desc, VGA_LS_DESC *ls);
// The lowest TG number 1 to 20 that no link station of the node towards the
// adjacent CP (17 bytes) has, or 0.
NB_UCHAR vga_ls_get_unused_tg_number(VGA_NODE *node, const unsigned char *cp_name);
// Applies an APPN choice (one of the three buttons).
void vga_ls_set_indep_type(VGA_LS_DESC *ls, Widget choice);
// The node of the dialog.
VGA_NODE *vga_ls_node(const VGA_LS_DESC *ls);
// The port the Port field names, while it still exists; null otherwise.
VGA_PORT *vga_ls_port(const VGA_LS_DESC *ls);

// ---------------------------------------------------------------- checks and the define cycle
// The common checks in their order and the common fields of NAP_DEFINE_LS
// (define data already at offset 20): 1 when the block is complete, with
// *redefine set when the stored link station must first be deleted and
// *port the port it names; 0 when a check refused it (box shown) or the
// remote-node question was asked.
NB_USHORT vga_ls_fill_vcb(VGA_DEF_DESC *desc, VGA_LS_DESC *ls, unsigned char *block, VGA_LS *stored,
                          VGA_NODE *node, NB_USHORT ask_flags, NB_USHORT *redefine, VGA_PORT **port);
// The shared define sequence of every family's issue procedure: the
// refusals of a stored link station (dynamic 389, not inactive 387), the
// family's part, the common checks (once per OK or Apply), then the verbs.
// 1 when handled, 0 when memory ran out or a verb could not be queued.
NB_USHORT vga_ls_issue(VGA_DEF_DESC *desc, VGA_LS_DESC *ls, NB_USHORT ask_flags);
// Completions: the delete of a link station defined again, the directory
// entries of the adjacent node, and (called by each family's own) the
// define.
void vga_ls_del_ls_cb(VGA_WORK *work);
void vga_ls_def_rem_sys_cb(VGA_WORK *work);
void vga_ls_define_done(VGA_WORK *work);
// The close procedure's part: the kept block and the answers forgotten.
void vga_ls_close(VGA_LS_DESC *ls);

// The common callbacks are registered by name (vga/ports/vgaptcb.h).
// The link station dialogs' rows, callbacks and open requests: at start-up.
void vga_install_ls_dialogs();

// ---------------------------------------------------------------- pure rules
// A link station's TG numbers as the rule sees them: its defined adjacent
// CP name and TG number, and, for a dynamic one, the learnt name and number.
struct VGA_LS_TG_USE {
  const unsigned char *defined_cp;  // 17 bytes
  NB_UCHAR defined_tg;
  NB_USHORT dynamic;
  const unsigned char *learnt_cp;   // 17 bytes, dynamic only
  NB_UCHAR learnt_tg;
};
// The lowest number 1 to 20 that none of the uses towards the CP has, or 0.
NB_UCHAR vga_ls_free_tg_number(const VGA_LS_TG_USE *uses, std::size_t count, const unsigned char *cp_name);
// Two link addresses on one port are equal: both empty; or, both given, the
// other's first bytes (as many as this one has) are this one's.
NB_USHORT vga_ls_same_address(const unsigned char *mine, std::size_t my_len, const unsigned char *other,
                              std::size_t other_len);
// A node ID typed as block and number (3 and 5 hexadecimal digits), packed
// as block << 20 | number, big-endian: VGA_NODE_ID_OK, _EMPTY, _BAD_BLOCK or
// _BAD_ID (vgautil.h); the text forms of a packed ID for the two fields.
int vga_ls_pack_node_id(const char *block, const char *number, unsigned char *out4);
void vga_ls_format_node_id(const unsigned char *id4, char *block4, char *number6);

#endif
