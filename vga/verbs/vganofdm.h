// The domain-wide loaders (node list, configuration servers, CPI-C side
// information, RJE workstations, emulator users, central logging) and the
// domain build chain that drives them.
#ifndef VGANOFDM_H
#define VGANOFDM_H

#include "vga/store/vgads.h"
#include "vga/frame/vgafrm.h"

// ---------------------------------------------------------------- loaders
// Each returns 1 to go on or 0 to stop (exit code 164 set), as every loader.
NB_USHORT vga_process_query_node_all(void *vcb, VGA_NODE **last);
NB_USHORT vga_process_query_cpic(void *vcb, VGA_CPIC **last);
NB_USHORT vga_process_query_rje_wkstn(void *vcb, VGA_RJE_WKSTN **last);
NB_USHORT vga_process_query_sna_net(void *vcb, VGA_SNA_NET_NODE **last);

// Where a page of a two-level list ended: the key of its last parent and,
// when that parent had children in the page, the key of its last child.  The
// keys point into the answer block or its buffer.
struct VGA_PAGE_END {
  const unsigned char *parent_key;
  const unsigned char *child_key;
};
// continued_user: the handle of the user whose sessions the page before left
// unfinished (0 when none; a handle that no longer validates passes those
// sessions over).  end, when given, receives the keys to go on from.
NB_USHORT vga_process_query_user_def(NB_ULONG continued_user, void *vcb, VGA_USER **last_user,
                                     VGA_USER_SESSION **last_session, VGA_PAGE_END *end = nullptr);

NB_USHORT vga_process_query_central_logger(VGA_WORK *work);
NB_USHORT vga_process_query_global_log_type(VGA_WORK *work);
NB_USHORT vga_process_query_central_logging(VGA_WORK *work);

// ---------------------------------------------------------------- domain build
void vga_build_system(VGA_WORK *work);
void vga_rebuild_system();
void vga_rebuild_sna_net();
void vga_rebuild_logging(VGA_WORK *work);
// Set once, when the domain's build has ended (every start-up flag clear).
extern NB_USHORT gvga_build_ended;

// ---------------------------------------------------------------- node build
void vga_start_build_node(VGA_NODE *node);
void vga_build_node(VGA_WORK *work);

#endif
