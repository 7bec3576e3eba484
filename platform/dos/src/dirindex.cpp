#include "dirindex.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "directory.h"
#include "direntry.h"
#include "dos/dos.h"

namespace dos {

namespace {

// splitmix64's finaliser: every input bit reaches every output bit.
std::uint64_t mix(std::uint64_t v) {
    v ^= v >> 30;
    v *= 0xBF58476D1CE4E5B9ull;
    v ^= v >> 27;
    v *= 0x94D049BB133111EBull;
    return v ^ (v >> 31);
}

}  // namespace

std::size_t DirectoryIndex::KeyHash::operator()(const Key& key) const noexcept {
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    std::memcpy(&head, key.name.data(), 8);
    std::memcpy(&tail, key.name.data() + 8, 3);
    tail |= std::uint64_t{key.parent} << 32;
    return static_cast<std::size_t>(mix(head ^ mix(tail)));
}

long long DirectoryIndex::subdirectory(const Volume& volume, std::uint32_t parent,
                                       const char name[11]) {
    Key key{parent, {}};
    std::copy(name, name + 11, key.name.begin());
    auto found = links_.find(key);
    if (found == links_.end()) {
        Directory& directory = directories_[parent];
        if (directory.indexed) return -1;
        directory.indexed = true;
        index_directory(volume, parent);
        found = links_.find(key);
        if (found == links_.end()) return -1;
    }
    Link& link = found->second;
    if (link.claim == Claim::Open) {
        // The first link to reach a directory keeps it; the root has no link.
        const bool root = link.child == 0 || link.child == volume.root_cluster;
        Directory& child = directories_[link.child];
        link.claim = root || child.owned ? Claim::Refused : Claim::Owner;
        child.owned = child.owned || link.claim == Claim::Owner;
    }
    return link.claim == Claim::Owner ? link.child : -1;
}

// Records the sub-directory entries of the directory at `parent`. Where two
// entries share a name, the first is the one a search finds.
void DirectoryIndex::index_directory(const Volume& volume, std::uint32_t parent) {
    const bool fat32 = volume.type == FatType::Fat32;
    std::unordered_set<Key, KeyHash> seen;
    DirCursor cursor = directory_start(volume, parent);
    while (const std::uint8_t* entry = directory_next(volume, &cursor)) {
        const EntryKind kind = entry_kind(entry);
        if (kind == EntryKind::End) break;
        // "." and ".." are never looked up by name.
        if (kind != EntryKind::File || entry[0] == '.') continue;
        Key key{parent, {}};
        entry_name(entry, key.name.data());
        if (!seen.insert(key).second || (entry[11] & FA_DIREC) == 0) continue;
        links_.emplace(key, Link{entry_cluster(entry, fat32)});
    }
}

}  // namespace dos
