#include "fat.h"

#include "le.h"

namespace dos {

namespace {

// Raw FAT entry of `cluster`, or 0 (free) when it lies outside the table.
std::uint32_t fat_entry(const Volume& volume, std::uint32_t cluster) {
    const std::uint8_t* fat = volume.data + volume.fat_offset;
    switch (volume.type) {
        case FatType::Fat12: {
            const std::uint64_t at = std::uint64_t{cluster} + cluster / 2;
            if (at + 2 > volume.fat_bytes) return 0;
            const std::uint16_t pair = read_le16(fat + at);
            return (cluster & 1) != 0 ? pair >> 4 : pair & 0x0FFF;
        }
        case FatType::Fat16: {
            const std::uint64_t at = std::uint64_t{cluster} * 2;
            if (at + 2 > volume.fat_bytes) return 0;
            return read_le16(fat + at);
        }
        case FatType::Fat32: {
            const std::uint64_t at = std::uint64_t{cluster} * 4;
            if (at + 4 > volume.fat_bytes) return 0;
            return read_le32(fat + at) & 0x0FFFFFFF;
        }
    }
    return 0;
}

std::uint32_t end_mark(FatType type) {
    switch (type) {
        case FatType::Fat12:
            return 0x0FF8;
        case FatType::Fat16:
            return 0xFFF8;
        case FatType::Fat32:
            return 0x0FFFFFF8;
    }
    return 0;
}

}  // namespace

ChainStep next_cluster(const Volume& volume, std::uint32_t cluster) {
    if (cluster < 2 || cluster > volume.max_cluster) return {};
    const std::uint32_t entry = fat_entry(volume, cluster);
    if (entry >= end_mark(volume.type)) return {Link::End, 0};
    if (entry < 2 || entry > volume.max_cluster) return {};
    return {Link::Next, entry};
}

std::uint32_t usable_chain_length(const Volume& volume, std::uint32_t start, std::uint32_t limit) {
    if (start < 2 || start > volume.max_cluster || limit == 0) return 0;
    // Brent's cycle search: the hare walks the chain, the tortoise waits at
    // powers of two; they meet only when the chain loops.
    std::uint32_t length = 1;
    std::uint32_t tortoise = start;
    std::uint32_t hare = start;
    std::uint32_t power = 1;
    std::uint32_t lambda = 0;
    while (length < limit) {
        const ChainStep step = next_cluster(volume, hare);
        if (step.link != Link::Next) return length;
        hare = step.cluster;
        ++lambda;
        if (hare == tortoise) {
            // The chain loops with period lambda; the clusters before the first
            // repeat are the loop's start (mu) plus one period.
            std::uint32_t front = start;
            std::uint32_t back = start;
            for (std::uint32_t i = 0; i < lambda; ++i) back = next_cluster(volume, back).cluster;
            std::uint32_t mu = 0;
            while (front != back) {
                front = next_cluster(volume, front).cluster;
                back = next_cluster(volume, back).cluster;
                ++mu;
            }
            return mu + lambda < limit ? mu + lambda : limit;
        }
        ++length;
        if (lambda == power) {
            tortoise = hare;
            power *= 2;
            lambda = 0;
        }
    }
    return limit;
}

}  // namespace dos
