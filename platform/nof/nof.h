// The NOF library: the one asynchronous entry through which every verb goes
// to a node, a configuration file or the central logger.
#ifndef NOF_H
#define NOF_H

#include "platform/base/nbtypes.h"

// Called once for every verb that did not complete at once (with the same
// block and correlator) and once for every indication delivered to a
// registered sink (with a block the library owns).
typedef void (*NOF_CALLBACK)(NB_ULONG target, void *vcb, NB_ULONG correlator, NB_ULONG reserved);

// The answer for a verb that completed at once: its results are in the block
// and the callback is not called for it.
#define NOF_COMPLETED_SYNC 0x18F0

NB_USHORT nof_async_version(NB_USHORT version, NB_ULONG target, void *vcb, NOF_CALLBACK callback,
                            NB_ULONG correlator);

#endif
