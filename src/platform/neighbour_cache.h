#pragma once

namespace nimbrax::platform {

// Forgets the learned IPv4 neighbour (ARP) entries of one interface, so that a device that
// just changed its address is asked for again. Best effort: never blocks, and without the
// privilege to change the cache it simply does nothing. Entries set by an administrator
// (permanent, no-ARP) are kept.
void FlushNeighbourCache(unsigned interfaceIndex);

} // namespace nimbrax::platform
