// The processors of the add and delete backup verbs, for the program's own
// verbs and for the copies another administrator's verbs send.
#include "vga/verbs/vganofbk.h"
#include "vga/verbs/vgaqueue.h"

#include <cstring>

#include "platform/base/nba.h"
#include "vga/store/vgads.h"
#include "nof/vganap.h"
#include "vga/store/vgawinp.h"

namespace {
// Accepts both ways a backup verb can arrive: NAP_OK completes the program's own verb,
// NAP_INDICATION marks a copy of one done elsewhere. Any other code makes the processors below
// stop before they touch the store.
bool answered_ok(const void *vcb) {
  NB_USHORT primary = vga_vcb(const_cast<void *>(vcb))->primary_rc;
  return primary == NAP_OK || primary == NAP_INDICATION;
}

// The node of the verb's server name, when the domain knows it.
VGA_NODE *server_node(const void *vcb) {
  // The key is the name field inside the verb block itself, so nothing is copied; null means that
  // the node tree has no node of that name.
  return static_cast<VGA_NODE *>(ntl_avl_find(&gvga_system->node_tree, VGA_BACKUP_LAYOUT::server_name::ptr(vcb)));
}
}  // namespace

void vga_process_add_backup(VGA_WORK *work) {
  if (vga_vcb(work->vcb)->opcode != NAP_ADD_BACKUP) {
    v0_assert(__FILE__, __LINE__, "add_backup->opcode == NAP_ADD_BACKUP");
    return;
  }
  if (!answered_ok(work->vcb)) {
    v0_assert(__FILE__, __LINE__,
              "(add_backup->primary_rc == NAP_OK) || (add_backup->primary_rc == NAP_INDICATION)");
    return;
  }
  VGA_NODE *node = server_node(work->vcb);
  const char *name = reinterpret_cast<const char *>(VGA_BACKUP_LAYOUT::server_name::ptr(work->vcb));
  // The list entry is made before the node is considered, so a server that the node tree does not
  // know is still recorded. Failure of either step sets the fatal exit code and leaves the node's
  // role as it was.
  VGA_SNA_NET_NODE *server = vga_init_sna_net_node(name);
  if (server == nullptr || vga_insert_sna_net_node(server) == nullptr) {
    VGA_SET_EXIT(VGA_EXIT_FATAL, 0);
    return;
  }
  if (node == nullptr) return;
  // The role comes from comparing names over VGA_NODE_NAME_LENGTH bytes: the node named in
  // master_name becomes master even though the verb only says backup.
  node->server_role = std::memcmp(node->name, gvga_system->master_name, VGA_NODE_NAME_LENGTH) == 0 ? VGA_ROLE_MASTER
                                                                                                   : VGA_ROLE_BACKUP;
  VGA_WINDOW_CALL(update_node_viewer, node);
}

void vga_process_delete_backup(VGA_WORK *work) {
  if (vga_vcb(work->vcb)->opcode != NAP_DELETE_BACKUP) {
    v0_assert(__FILE__, __LINE__, "delete_backup->opcode == NAP_DELETE_BACKUP");
    return;
  }
  if (!answered_ok(work->vcb)) {
    v0_assert(__FILE__, __LINE__,
              "(delete_backup->primary_rc == NAP_OK) || (delete_backup->primary_rc == NAP_INDICATION)");
    return;
  }
  const unsigned char *name = VGA_BACKUP_LAYOUT::server_name::ptr(work->vcb);
  // The server list and the node tree are searched separately. A name absent from one is passed
  // over there without an assertion, and the other is still updated.
  if (auto *server = static_cast<VGA_SNA_NET_NODE *>(ntl_avl_find(&gvga_system->sna_net_tree, name))) {
    vga_delete_sna_net_node(server);
  }
  if (VGA_NODE *node = server_node(work->vcb)) {
    node->server_role = VGA_ROLE_NONE;
    VGA_WINDOW_CALL(update_node_viewer, node);
  }
}

NB_USHORT vga_issue_backup(NB_USHORT opcode, VGA_NODE *node, VGA_COMPLETION_PROC completion) {
  unsigned char *vcb = vga_new_verb(opcode, VGA_BACKUP_LAYOUT::size);
  if (vcb == nullptr) return 0;
  VGA_BACKUP_LAYOUT::server_name::set(vcb, node->name);
  // The node's handle travels as correlator; the 0 returned above for a failed allocation means
  // that nothing was queued.
  return vga_send_verb(vcb, gvga_system->net_file_target, node->corr, completion);
}
