// A FAT volume laid over the bytes of an image: the boot sector's geometry.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dos {

enum class FatType { Fat12, Fat16, Fat32 };

struct Volume {
    const std::uint8_t* data = nullptr;  // the whole image, read only
    std::uint64_t size = 0;
    FatType type = FatType::Fat12;
    std::uint32_t bytes_per_sector = 0;
    std::uint32_t cluster_bytes = 0;
    std::uint64_t fat_offset = 0;  // first FAT; the only one read
    std::uint64_t fat_bytes = 0;
    std::uint64_t root_offset = 0;  // fixed root of FAT12/16
    std::uint32_t root_entries = 0;
    std::uint64_t data_offset = 0;  // cluster 2
    std::uint32_t cluster_count = 0;
    std::uint32_t root_cluster = 0;  // FAT32 only; 0 for a fixed root
    std::uint32_t max_cluster = 0;   // highest cluster number the FAT and the image both cover
};

// Reads the boot sector of `data` (`size` bytes) into `volume`.
// Returns true for a usable FAT12/16/32 boot sector, false otherwise.
bool parse_volume(const std::uint8_t* data, std::uint64_t size, Volume* volume);

// Returns the image offset of cluster `cluster`'s first byte, or 0 when the
// cluster is out of range or does not lie wholly inside the image.
std::uint64_t cluster_offset(const Volume& volume, std::uint32_t cluster);

}  // namespace dos
