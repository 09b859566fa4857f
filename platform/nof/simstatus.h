// Status indications of the simulated node software: what a node reports
// when its resources change state, and the indications of the domain (NOF
// status, server, SNA network file) and copies of management verbs that
// another administrator carried out.
#ifndef SIMSTATUS_H
#define SIMSTATUS_H

#include <string>

#include "platform/base/nbtypes.h"

namespace nofsim {

// Builds the status indication of one resource of a node from its current
// state in the simulated domain and delivers it to every sink of that
// indication on the node.  kind and name:
//   "dlc", "port", "ls"  the DLC, port or link station of that name (a link
//                        station that is gone is reported removed)
//   "pu"                 a local PU (on a host link or internal); "dlur_pu" an
//                        internal PU served by DLUR; "down_pu" a downstream PU
//   "lu03"               an LU 0 to 3; "lu" a dependent local LU 6.2;
//                        "down_lu" a downstream LU
//   "plu"                "<local LU> <NETID.NAME>", a partner in use (gone: removed)
//   "mode"               "<local LU> <NETID.NAME> <mode>", a mode in use (gone: removed)
//   "dir"                "<type> <NETID.NAME>" of a directory object (gone: removed)
// Returns the number of sinks reached (0 also for an unknown kind or name).
int status_changed(const std::string &node, const std::string &kind, const std::string &name);

// The node lost indications of a kind (as above): an indication of that kind
// with data_lost 1.
int data_lost(const std::string &node, const std::string &kind);

// The node changes a resource's state itself ("dlc", "port", "ls", "pu",
// "dlur_pu", "down_pu", "lu03", "lu", "down_lu": the words of their state
// fields; a PU on a link station takes its pu_state) and
// reports it.  false when the node or the resource is not there.
// A state the loader would refuse for that kind is not set: false, with
// *bad_state set (when given).
bool set_state(const std::string &node, const std::string &kind, const std::string &name, const std::string &state,
               bool *bad_state = nullptr);
// A dynamic link station appears on a port of a running node (active) and is
// reported with state 0x40; a downstream PU served by DLUR may come with it.
bool dynamic_ls_appears(const std::string &node, const std::string &name, const std::string &port,
                        const std::string &downstream_pu = "");
// Sessions come and go: the active sessions of a mode in use between a local
// LU and a partner become count (0: the mode is no longer in use); the
// partner comes into use with its first mode and goes with its last; each
// change is reported.
bool sessions_changed(const std::string &node, const std::string &local_lu, const std::string &partner,
                      const std::string &mode, int count, const std::string &owning_cp = "");

// Another administrator started or stopped a resource of a running node:
// opcode 0x2031 start DLC, 0x2035 stop DLC, 0x2034 start port, 0x2037 stop
// port, 0x2033 start link station (bits: enable bits), 0x2036 stop link
// station (bits: disable bits), 0x6002 start internal PU, 0x6003 stop
// internal PU.  The state changes in the domain (stopping a port stops its
// link stations) and every configuration sink of the node receives a copy of
// the verb with primary NAP_INDICATION.  false when nothing was done.
bool other_admin_manage(const std::string &node, NB_USHORT opcode, const std::string &name, int bits = 0);

// Domain indications: the NOF status indication (status, and the handle of
// the lost target) and the server indication (started, flags) of a node,
// delivered to every program that registered for server indications; the
// SNA network file indication to the sinks on the SNA network file.
int nof_status(NB_ULONG status, NB_ULONG lost_target);
int server_indication(const std::string &node, bool started, NB_ULONG flags);
int sna_net_changed();

}  // namespace nofsim

#endif
