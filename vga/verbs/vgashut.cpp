// The orderly shut-down chain: close every dialog, purge the verb queue,
// close the domain configuration file, the SNA network file and every node's
// connection, one after another, then end the run.
#include "platform/base/nba.h"
#include "nof/vganap.h"
#include "vga/frame/vgadlg.h"
#include "vga/store/vgads.h"
#include "vga/verbs/vganofcn.h"
#include "vga/verbs/vgaqueue.h"

namespace {
bool shutdown_running = false;

// The shut-down chain from its step 4: the SNA network file, then the nodes.
void continue_shutdown() {
  if (gvga_system && gvga_system->net_file_target != 0) {
    vga_free_sna_net_resources(vga_process_shutdown);
    return;
  }
  while (gvga_system) {
    VGA_NODE *node = static_cast<VGA_NODE *>(AVL_FIRST(gvga_system->node_tree));
    if (node == nullptr) break;
    if (node->nof_target != 0) {
      vga_do_free_node_res(node, 0, vga_process_shutdown);
      return;
    }
    vga_do_free_node_res(node, 0, nullptr);
  }
  vga_set_exit(VGA_EXIT_ORDERLY, 0, __FILE__, __LINE__);
}

}  // namespace

NB_USHORT vga_start_shutdown() {
  if (shutdown_running) return 1;
  shutdown_running = true;
  gvga_shutting_down = 1;
  if (gvga_main_dialog) vga_close_children(gvga_main_dialog, 1, 1);
  vga_purge_verb_queue(0, 0, nullptr, 0, nullptr);
  if (gvga_system && gvga_system->config_file_target != 0) {
    vga_free_system_resources(vga_process_shutdown);
    return 1;
  }
  continue_shutdown();
  return 1;
}

void vga_process_shutdown(VGA_WORK *work) {
  const VERB_CONTROL_BLOCK *vcb = static_cast<const VERB_CONTROL_BLOCK *>(work->vcb);
  if (vcb->primary_rc == VGA_RC_UNSUCCESSFUL && vcb->secondary_rc == VGA_SEC_NODE_SOFTWARE_GONE) {
    vga_set_exit(VGA_EXIT_ORDERLY, 0, __FILE__, __LINE__);
    return;
  }
  continue_shutdown();
}

