// The TN redirections a node keeps: the object of a define (its key words
// and readable fields, which the query answers from) and the node's own
// refusal of a client port that a TN3270 access entry of the same client
// uses.
#ifndef SIMDEF_TNRD_H
#define SIMDEF_TNRD_H

#include <cstddef>
#include <string>

#include "platform/base/nbtypes.h"

namespace nofsim {

struct SimFile;
struct SimObject;

// A define refused because an access entry of the client has the port
// (primary 0x0100).
#define SIM_SEC_TN_ACCESS_USES_PORT 0x69FF0000u

// The key words of the redirection a define or delete block names ("default"
// or the client address, then the client port), or "" when the block names
// no client (an address record with an empty address).
std::string tn_redirect_key(const unsigned char *block);
// 1 when an access entry of the block's client is on the block's client port.
bool tn_redirect_access_clash(const SimFile &file, const unsigned char *block);
// Writes the object's readable fields from the 872-byte define block.
void tn_redirect_fields(SimObject &o, const unsigned char *block);

}  // namespace nofsim

#endif
