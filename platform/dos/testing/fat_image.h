// FAT images for tests, built with mtools in a temporary folder from a short
// description of the tree, one item a line:
//   dir A/B                 a directory (parents first)
//   file A/X.EXE 100        a file of 100 bytes (a lower-case or long name gets a VFAT name)
//   many A 40               40 files F0000.TXT .. F0039.TXT in A, in that order
//   attr A/X.EXE +h +s      mattrib flags (+r +h +s +a, and - to clear)
//   del A/X.EXE             delete, leaving a deleted entry
//   label MYDISK            the volume label
// Throws std::runtime_error when a tool fails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fat_image {

enum class Fat { Fat12, Fat16, Fat32 };

class Image {
  public:
    Image(Fat type, std::string_view tree);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    const std::string& path() const { return path_; }
    const std::string& folder() const { return folder_; }

    std::vector<std::uint8_t> read(std::uint64_t offset, std::size_t count) const;
    void write(std::uint64_t offset, const std::vector<std::uint8_t>& bytes) const;
    void write_le32(std::uint64_t offset, std::uint32_t value) const;
    void write_le16(std::uint64_t offset, std::uint16_t value) const;

    // Offset of the one directory entry whose 8.3 name is `name` ("BIG.EXE").
    std::uint64_t entry_offset(std::string_view name) const;
    // First cluster of that entry.
    std::uint32_t entry_cluster(std::string_view name) const;
    // Makes that entry name `cluster` as its first cluster.
    void set_entry_cluster(std::string_view name, std::uint32_t cluster) const;
    // The FAT entry of `cluster` (first FAT).
    std::uint32_t fat(std::uint32_t cluster) const;
    // Sets the FAT entry of `cluster` to `value` in every FAT copy.
    void set_fat(std::uint32_t cluster, std::uint32_t value) const;

  private:
    Fat type_ = Fat::Fat12;
    std::string folder_;
    std::string path_;
};

// Runs `argv` (argv[0] looked up on PATH) with `env` added to the
// environment. Returns its exit status; its output is in `out` and `err`.
int run(const std::vector<std::string>& argv, const std::vector<std::string>& env, std::string* out,
        std::string* err);

}  // namespace fat_image
