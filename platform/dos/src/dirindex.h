// What path resolution has learnt of a drive's directories, kept for the run
// as DOS keeps directory sectors in its buffers. The volume is mapped read
// only, so nothing here goes stale, and nothing here changes a result.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "volume.h"

namespace dos {

class DirectoryIndex {
  public:
    // Returns the first cluster of sub-directory `name` (an 11-character
    // template without wildcards) of the directory at `parent` (0: the
    // root), or -1 when the first entry of that name is no directory, there
    // is none, or the directory it names is the root or already reached
    // through another entry. Each directory thus has one path: the first by
    // which it was reached.
    long long subdirectory(const Volume& volume, std::uint32_t parent, const char name[11]);

  private:
    struct Key {
        std::uint32_t parent = 0;
        std::array<char, 11> name{};
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept;
    };
    enum class Claim : std::uint8_t { Open, Owner, Refused };
    struct Link {
        std::uint32_t child = 0;
        Claim claim = Claim::Open;
    };
    struct Directory {
        bool indexed = false;  // its sub-directories are in links_
        bool owned = false;    // an entry's link owns it
    };

    void index_directory(const Volume& volume, std::uint32_t parent);

    std::unordered_map<Key, Link, KeyHash> links_;  // sub-directory entries only
    std::unordered_map<std::uint32_t, Directory> directories_;
};

}  // namespace dos
