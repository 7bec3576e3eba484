// The file allocation table: following and checking cluster chains.
#pragma once

#include <cstdint>

#include "volume.h"

namespace dos {

enum class Link { Next, End, Bad };

struct ChainStep {
    Link link = Link::Bad;
    std::uint32_t cluster = 0;  // the next cluster when link is Next
};

// Returns the FAT's successor of `cluster`: Next with an in-range cluster, End
// at an end-of-chain mark, Bad for a free, bad or out-of-range entry.
ChainStep next_cluster(const Volume& volume, std::uint32_t cluster);

// Returns how many clusters of the chain from `start` can be read in turn
// before it ends, leaves the volume or comes back to a cluster already met,
// at most `limit`; 0 when `start` itself is out of range.
std::uint32_t usable_chain_length(const Volume& volume, std::uint32_t start, std::uint32_t limit);

}  // namespace dos
