// Reading a directory's 32-byte entries in the order they stand on disk.
#pragma once

#include <cstdint>

#include "volume.h"

namespace dos {

// Where a directory read stands. A fixed FAT12/16 root has cluster 0 and
// counts slots over the whole root area; otherwise slot counts within cluster.
struct DirCursor {
    bool done = true;
    std::uint32_t cluster = 0;
    std::uint32_t slot = 0;
    std::uint32_t clusters_left = 0;  // usable clusters from `cluster` on, itself included
};

// DOS keeps at most 65536 entries in one directory; nothing past that is read.
std::uint32_t max_directory_clusters(const Volume& volume);

// Returns a cursor at the first entry of the directory starting at
// `first_cluster` (0: the root); a done cursor when the start is unusable.
DirCursor directory_start(const Volume& volume, std::uint32_t first_cluster);

// Returns the entry under the cursor and moves past it, or nullptr (and a
// done cursor) when the directory, its chain or the image has ended.
const std::uint8_t* directory_next(const Volume& volume, DirCursor* cursor);

}  // namespace dos
