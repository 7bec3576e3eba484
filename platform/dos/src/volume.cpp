/*
 * Turns a boot sector's raw fields into byte offsets and cluster limits, refusing geometry that
 * the rest of the code could not follow. parse_volume fills a local Volume and copies it out only
 * after the last check, so a failed call leaves the caller's Volume untouched. cluster_offset then
 * works from those stored limits alone. The image bytes are borrowed, so they must outlive the
 * Volume.
 */
#include "volume.h"

#include <algorithm>

#include "le.h"

namespace dos {

namespace {

// The cluster count alone decides the FAT type: 4084 clusters make FAT12, 4085 make FAT16 and
// 65525 make FAT32.
constexpr std::uint32_t fat12_limit = 4085;
constexpr std::uint32_t fat16_limit = 65525;

bool is_power_of_two(std::uint32_t v) {
    // Clearing the lowest set bit leaves zero only for a power of two: 8 & 7 is 0, but 12 & 11 is
    // 8.
    return v != 0 && (v & (v - 1)) == 0;
}

}  // namespace

bool parse_volume(const std::uint8_t* data, std::uint64_t size, Volume* volume) {
    if (data == nullptr || size < 512) return false;
    const std::uint8_t* boot = data;
    const std::uint32_t bytes_per_sector = read_le16(boot + 11);
    const std::uint32_t sectors_per_cluster = boot[13];
    const std::uint32_t reserved_sectors = read_le16(boot + 14);
    const std::uint32_t fat_count = boot[16];
    const std::uint32_t root_entries = read_le16(boot + 17);
    const std::uint32_t total16 = read_le16(boot + 19);
    const std::uint32_t fat_sectors16 = read_le16(boot + 22);
    const std::uint32_t total32 = read_le32(boot + 32);
    const std::uint32_t fat_sectors32 = read_le32(boot + 36);
    const std::uint32_t root_cluster32 = read_le32(boot + 44);

    if (bytes_per_sector < 512 || bytes_per_sector > 4096 || !is_power_of_two(bytes_per_sector))
        return false;
    if (!is_power_of_two(sectors_per_cluster) || sectors_per_cluster > 128) return false;
    if (reserved_sectors == 0 || fat_count == 0) return false;

    // The 16-bit counts win when they are set; zero sends the reader to the 32-bit fields.
    const std::uint64_t total_sectors = total16 != 0 ? total16 : total32;
    const std::uint64_t fat_sectors = fat_sectors16 != 0 ? fat_sectors16 : fat_sectors32;
    if (total_sectors == 0 || fat_sectors == 0) return false;
    // Rounded up, so a partly filled last root sector still counts as root.
    const std::uint64_t root_sectors =
        (std::uint64_t{root_entries} * 32 + bytes_per_sector - 1) / bytes_per_sector;
    // A 1440 KB floppy with 224 root entries gives 1 + 2 * 9 + 14 = 33, leaving 2880 - 33 = 2847
    // one-sector clusters, hence FAT12.
    const std::uint64_t data_sector = reserved_sectors + fat_count * fat_sectors + root_sectors;
    // Must come before the subtraction below, which is unsigned and would wrap.
    if (data_sector >= total_sectors) return false;
    const std::uint64_t clusters = (total_sectors - data_sector) / sectors_per_cluster;
    // The upper bound keeps the highest cluster number, clusters + 1, below the FAT32 bad-cluster
    // mark 0x0FFFFFF7.
    if (clusters == 0 || clusters > 0x0FFFFFF5) return false;

    Volume v;
    v.data = data;
    v.size = size;
    v.type = clusters < fat12_limit   ? FatType::Fat12
             : clusters < fat16_limit ? FatType::Fat16
                                      : FatType::Fat32;
    v.bytes_per_sector = bytes_per_sector;
    v.cluster_bytes = bytes_per_sector * sectors_per_cluster;
    v.fat_offset = std::uint64_t{reserved_sectors} * bytes_per_sector;
    v.fat_bytes = fat_sectors * bytes_per_sector;
    v.cluster_count = static_cast<std::uint32_t>(clusters);
    v.data_offset = data_sector * bytes_per_sector;

    if (v.type == FatType::Fat32) {
        // A FAT32 root is a cluster chain; a fixed root area means the BPB lies.
        if (root_entries != 0 || fat_sectors16 != 0) return false;
        v.root_cluster = root_cluster32 & 0x0FFFFFFF;
    } else {
        if (root_entries == 0) return false;
        v.root_entries = root_entries;
        v.root_offset = v.fat_offset + fat_count * v.fat_bytes;
        if (v.root_offset + std::uint64_t{root_entries} * 32 > size) return false;
    }

    // The first FAT must be there to follow any chain.
    if (v.fat_offset + v.fat_bytes > size) return false;
    // FAT12 packs two entries into three bytes, so 9 sectors of 512 bytes hold 4608 * 2 / 3 = 3072
    // entries.
    const std::uint64_t fat_entries = v.type == FatType::Fat12   ? v.fat_bytes * 2 / 3
                                      : v.type == FatType::Fat16 ? v.fat_bytes / 2
                                                                 : v.fat_bytes / 4;
    // Entries 0 and 1 stand for no cluster, so three are needed to describe cluster 2.
    if (fat_entries < 3) return false;
    // Numbering starts at 2, so 2847 clusters end at 2848; a shorter FAT lowers the limit to its
    // last entry. A cluster within this limit can still lie past the end of a cut-off image, which
    // cluster_offset checks for itself.
    const std::uint64_t highest = std::min<std::uint64_t>(clusters + 1, fat_entries - 1);
    v.max_cluster = static_cast<std::uint32_t>(highest);

    if (v.type == FatType::Fat32 && (v.root_cluster < 2 || v.root_cluster > v.max_cluster))
        return false;
    *volume = v;
    return true;
}

// Cluster 2 maps to data_offset itself. Zero can mean failure because at least one reserved sector
// always comes before the data area.
std::uint64_t cluster_offset(const Volume& volume, std::uint32_t cluster) {
    if (cluster < 2 || cluster > volume.max_cluster) return 0;
    const std::uint64_t offset =
        volume.data_offset + std::uint64_t{cluster - 2} * volume.cluster_bytes;
    if (offset + volume.cluster_bytes > volume.size) return 0;
    return offset;
}

}  // namespace dos
