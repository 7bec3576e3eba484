/*
 * Walks a directory slot by slot, either through the fixed root area or along a cluster chain.
 * directory_start picks the form and measures the usable chain, and directory_next uses that count
 * to bound the walk. A cursor once done stays done, so asking again just gives nullptr.
 */
#include "directory.h"

#include "fat.h"

namespace dos {

namespace {

constexpr std::uint32_t entry_bytes = 32;
constexpr std::uint64_t max_directory_entries = 65536;

}  // namespace

std::uint32_t max_directory_clusters(const Volume& volume) {
    // Rounded up: 65536 entries of 32 bytes are 2097152 bytes, or 512 clusters of 4096.
    return static_cast<std::uint32_t>(
        (max_directory_entries * entry_bytes + volume.cluster_bytes - 1) / volume.cluster_bytes);
}

DirCursor directory_start(const Volume& volume, std::uint32_t first_cluster) {
    DirCursor cursor;
    // Cluster 0 stays in the cursor as the mark of the fixed root, which has no chain to count.
    if (first_cluster == 0 && volume.type != FatType::Fat32) {
        cursor.done = false;
        return cursor;
    }
    const std::uint32_t start = first_cluster == 0 ? volume.root_cluster : first_cluster;
    cursor.cluster = start;
    cursor.clusters_left = usable_chain_length(volume, start, max_directory_clusters(volume));
    cursor.done = cursor.clusters_left == 0;
    return cursor;
}

const std::uint8_t* directory_next(const Volume& volume, DirCursor* cursor) {
    if (cursor->done) return nullptr;
    if (cursor->cluster == 0) {
        if (volume.type == FatType::Fat32 || cursor->slot >= volume.root_entries) {
            cursor->done = true;
            return nullptr;
        }
        return volume.data + volume.root_offset + std::uint64_t{cursor->slot++} * entry_bytes;
    }
    const std::uint32_t per_cluster = volume.cluster_bytes / entry_bytes;
    if (cursor->slot >= per_cluster) {
        const ChainStep step = next_cluster(volume, cursor->cluster);
        // The count includes the current cluster, so 1 means this was the last; it also ends a
        // chain that loops.
        if (cursor->clusters_left <= 1 || step.link != Link::Next) {
            cursor->done = true;
            return nullptr;
        }
        cursor->cluster = step.cluster;
        --cursor->clusters_left;
        cursor->slot = 0;
    }
    const std::uint64_t offset = cluster_offset(volume, cursor->cluster);
    if (offset == 0) {
        cursor->done = true;
        return nullptr;
    }
    return volume.data + offset + std::uint64_t{cursor->slot++} * entry_bytes;
}

}  // namespace dos
