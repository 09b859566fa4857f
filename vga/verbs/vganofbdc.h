// The query loaders of the connectivity kinds: DLCs, ports, link
// stations with the local and downstream PUs they imply, local, downstream
// and DLUR PUs, connection networks and their ports, DSPU templates with their
// LU ranges, primary lines and their primary LU 0s, RTP connections and the
// DLC trace list.
//
// Each loader follows the common contract of vga/vganofld.h: (owner, answer
// block, place for the last record) returning 1 to go on or 0 to stop with the
// exit state set (164 and the opcode after a failed answer).  The owner is the
// node record unless said otherwise.  The place for the last record may be
// null; otherwise it is set to the record made or refreshed from the last
// entry of the answer, null when that entry was skipped or the answer held no
// entry, and it is left untouched by an allowed empty answer (0x1B00) and by
// a failed one.  After a constructor ran out of memory the loader has set exit
// code 1 and returns 1 with a null last record.
//
// An entry whose owner is not in the store is recorded as exception
// 0x40020004 (unless the trace control block suppresses exceptions) and
// skipped; no loader returns 0 without an exit code.  Every entry is read no
// further than its own length: fields beyond it read as zero, and the counts
// an entry holds (the LU ranges of a DSPU template) are bounded by it.
//
// LS routing is loaded with the LU and partner kinds, not here.
#ifndef VGANOFBDC_H
#define VGANOFBDC_H

#include "platform/base/nbtypes.h"
#include "vga/verbs/vganofld.h"

struct VGA_NODE;
struct VGA_DLC;
struct VGA_PORT;
struct VGA_LS;
struct VGA_LOCAL_PU;
struct VGA_DOWN_PU;
struct VGA_CN;
struct VGA_DSPU_TEMPLATE;
struct VGA_PRIMARY_LINE;
struct VGA_PRIMARY_LU0;
struct VGA_RTP_CONN;

// Problem records: the verb-failure record (exception 0x40020002) carries each
// loader's own site (DLC 12, port 13, link station 14, DLUR PU 15, PU 16,
// downstream PU 17, connection network 24, its ports 32, DLC traces 34, RTP
// connections 47, DSPU templates 65, primary lines 72, primary LU 0 73); the
// missing-owner record (exception 0x40020004) the sites 18 (a port's DLC,
// "x ca"), 19 (a link station's port, "x ca"), 27 (a connection network's
// port, "x ca"), 90 (a DLUR PU's local PU, "x es") and 91 (a primary LU 0's
// line, "x ca" with the 14-character name).
NB_USHORT vga_process_query_dlc(VGA_NODE *node, const void *vcb, VGA_DLC **last);
NB_USHORT vga_process_query_port(VGA_NODE *node, const void *vcb, VGA_PORT **last);
// Also builds (or refreshes) the local PU of an entry whose byte 585 is 6 or 7
// or whose byte 867 is 1, and the downstream PU of one whose byte 877 is not 0.
NB_USHORT vga_process_query_ls(VGA_NODE *node, const void *vcb, VGA_LS **last);
NB_USHORT vga_process_query_pu(VGA_NODE *node, const void *vcb, VGA_LOCAL_PU **last);
NB_USHORT vga_process_query_down_pu(VGA_NODE *node, const void *vcb, VGA_DOWN_PU **last);
// Copies the DLUR data of entries whose byte 96 is 2 into the local PUs they
// name; the last record is the PU updated from the last entry.
NB_USHORT vga_process_query_dlur_pu(VGA_NODE *node, const void *vcb, VGA_LOCAL_PU **last);
NB_USHORT vga_process_query_cn(VGA_NODE *node, const void *vcb, VGA_CN **last);
// Owner: the connection network.  No record is built: each port found joins
// the network; the last record is the port of the last entry.
NB_USHORT vga_process_query_cn_port(VGA_CN *cn, const void *vcb, VGA_PORT **last);
NB_USHORT vga_process_query_dspu_template(VGA_NODE *node, const void *vcb, VGA_DSPU_TEMPLATE **last);
// The LU ranges of one template entry (its own length at offset 0 bounds
// them), loaded under the template.  0 when a range could not be built (exit
// code 1 is set).  Nothing calls it but the template loader's twin loop.
NB_USHORT vga_process_query_dslu_template(VGA_DSPU_TEMPLATE *tmpl, const void *entry);
NB_USHORT vga_process_query_primary_line(VGA_NODE *node, const void *vcb, VGA_PRIMARY_LINE **last);
NB_USHORT vga_process_query_primary_lu0(VGA_NODE *node, const void *vcb, VGA_PRIMARY_LU0 **last);
// For the HPR window; the answer must be the detailed form.
NB_USHORT vga_process_query_rtp_conn(VGA_NODE *node, const void *vcb, VGA_RTP_CONN **last);

// DLC traces: no record is built; each traced resource counts in the node's
// tracing counter of its DLC kind (type 0 sets dlc_trace_all).  key receives
// the 16 bytes from offset 2 of the last entry (its type byte and name), the
// key of the next page; it is left untouched when the answer held no entry.
#define VGA_DLC_TRACE_KEY_LEN 16
NB_USHORT vga_process_query_dlc_trace(VGA_NODE *node, const void *vcb, unsigned char *key);

// The PUs a link station's entry implies, filed as the link-station loader
// files them (also after a define of the link station): whether the entry
// names a local PU (a host link), and filing the local or the downstream PU
// it names; 0 when memory ran out.
bool vga_ls_implies_local_pu(const unsigned char *ls_entry);
NB_USHORT vga_file_ls_local_pu(VGA_NODE *node, const unsigned char *ls_entry);
NB_USHORT vga_file_ls_down_pu(VGA_NODE *node, const unsigned char *ls_entry);

// The node's tracing counters (VGA_NODE::tracing), in their order there.
enum : int {
  VGA_TRACING_TOKEN_RING = 0,
  VGA_TRACING_ETHERNET = 1,
  VGA_TRACING_SDLC = 2,
  VGA_TRACING_FDDI = 3,
  VGA_TRACING_FRAME_RELAY = 4,
  VGA_TRACING_X25 = 5,
  VGA_TRACING_CHNL = 6,
  VGA_TRACING_IP = 7,
};
// The counter of a DLC type (0 SDLC, 1 QLLC, 2 token ring, 6 FDDI, 7 Ethernet,
// 8 frame relay, 11, 129 and 130 channel, 15 IP); -1 for any other type.
int vga_tracing_index(NB_UCHAR dlc_type);

#endif
