// The HPR side of the simulated node software: the path switch verb, RTP
// connections that appear, change and end while the program runs, and the
// traffic that makes the counters of active link stations, ports and RTP
// connections move.
//
// Traffic: a node whose "node" object has `traffic = N` (bytes, 0 or left
// out: none) moves the counters of its active resources at every detail
// entry it answers: each answer of a link station, port or RTP connection
// after its first adds N bytes sent and N bytes received (an RTP connection
// only while it carries sessions) and one good XID to a port.  The steps
// live in memory; a reset forgets them.
#ifndef SIMHPR_H
#define SIMHPR_H

#include <string>

namespace nofsim {

// The path switch verb (0x7000).
void register_hpr_verbs();

// The traffic steps a resource has seen before this answer (0 the first
// time), counting this one; 0 when its node has no traffic.
long traffic_steps(const std::string &node, const std::string &kind, const std::string &name);
// The bytes of one step of a node's traffic (0: none).
long traffic_bytes(const std::string &node);
// Forgets every step (reset).
void forget_traffic();

}  // namespace nofsim

#endif
