// Fixed-width types of the node software's base run-time library: the same
// types the node operator facility's blocks use.
#ifndef NBTYPES_H
#define NBTYPES_H

#include "nof/noftypes.h"

#endif
