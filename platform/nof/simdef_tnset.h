// The node-wide TN3270 settings a node keeps (defaults, express logon, SSL
// and LDAP, SLP) and its Mistra APPC-over-IP defaults: the readable fields
// of each settings object, written from the define that set them, which the
// queries answer from.
#ifndef SIMDEF_TNSET_H
#define SIMDEF_TNSET_H

#include <cstddef>

#include "platform/base/nbtypes.h"

namespace nofsim {

struct SimObject;

// A settings define refused because the node runs: SSL and LDAP and express
// logon change only while the node is stopped (primary 0x0200).
#define SIM_SEC_NODE_RUNNING 0x7FE00000u

// 1 for a define of settings that change only while the node is stopped.
bool tn_settings_stopped_only(NB_USHORT opcode);
// Writes the object's readable fields from the define block (size bytes)
// and keeps the block as its definition, with any password zeroed (the
// password is kept in its own secret field, so the file has mode 0600).
void tn_settings_fields(SimObject &o, NB_USHORT opcode, const unsigned char *block, std::size_t size);

}  // namespace nofsim

#endif
