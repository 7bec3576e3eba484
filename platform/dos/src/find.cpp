// findfirst / findnext: DOS's search rules over the drives' FAT volumes.
#include <array>
#include <cstring>

#include "directory.h"
#include "direntry.h"
#include "dos/dir.h"
#include "drives.h"
#include "le.h"

namespace {

using dos::DirCursor;
using dos::EntryKind;
using dos::Volume;

constexpr std::size_t max_path = 255;
constexpr std::size_t max_depth = 128;

// The search state, as it is kept in ff_reserved:
//   0      drive number + 1 (0: no search running)
//   1..11  the name template
//   12     attribute mask
//   13..16 directory cluster being read (0: the fixed root)
//   17..18 slot within that cluster (within the fixed root)
//   19..20 clusters of the chain still usable from that cluster on
struct SearchState {
    int drive = -1;
    char pattern[11] = {};
    std::uint8_t mask = 0;
    DirCursor cursor;
};

void store(const SearchState& state, ffblk* block) {
    std::array<std::uint8_t, sizeof block->ff_reserved> raw{};
    if (!state.cursor.done) {
        raw[0] = static_cast<std::uint8_t>(state.drive + 1);
        std::memcpy(&raw[1], state.pattern, 11);
        raw[12] = state.mask;
        dos::write_le32(&raw[13], state.cursor.cluster);
        dos::write_le16(&raw[17], static_cast<std::uint16_t>(state.cursor.slot));
        dos::write_le16(&raw[19], static_cast<std::uint16_t>(state.cursor.clusters_left));
    }
    std::memcpy(block->ff_reserved, raw.data(), raw.size());
}

// Returns false when the block holds no running search.
bool load(const ffblk* block, SearchState* state) {
    std::array<std::uint8_t, sizeof block->ff_reserved> raw{};
    std::memcpy(raw.data(), block->ff_reserved, raw.size());
    if (raw[0] == 0 || raw[0] > dos::drive_count) return false;
    state->drive = raw[0] - 1;
    std::memcpy(state->pattern, &raw[1], 11);
    state->mask = raw[12];
    state->cursor.done = false;
    state->cursor.cluster = dos::read_le32(&raw[13]);
    state->cursor.slot = dos::read_le16(&raw[17]);
    state->cursor.clusters_left = dos::read_le16(&raw[19]);
    return true;
}

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

bool passes_mask(const std::uint8_t* entry, EntryKind kind, std::uint8_t mask) {
    const int attrib = entry[11];
    if (kind == EntryKind::Label) return (mask & FA_LABEL) != 0;
    // Read-only and archive never keep an entry out.
    return (attrib & (FA_HIDDEN | FA_SYSTEM | FA_DIREC) & ~mask) == 0;
}

// Resolves "X:\DIR\SUB\PATTERN" into a fresh search state. Returns false for
// a bad drive, bad syntax, or a directory that is missing or is not on its
// one path (a cross-linked entry, or one that leads back to an ancestor).
bool start_search(const char* path, int attrib, SearchState* state) {
    const std::size_t length = strnlen(path, max_path + 1);
    if (length > max_path || length < 3 || path[1] != ':') return false;
    const char letter = path[0];
    int drive = -1;
    if (letter >= 'A' && letter <= 'Z') drive = letter - 'A';
    if (letter >= 'a' && letter <= 'z') drive = letter - 'a';
    if (drive < 0) return false;
    const Volume* volume = dos::drive_volume(drive);
    if (volume == nullptr) return false;
    dos::DirectoryIndex* index = dos::drive_index(drive);

    // The chain of directories from the root down; the root is cluster 0.
    std::array<std::uint32_t, max_depth> ancestors{};
    std::size_t depth = 1;
    const char* at = path + 2;
    if (is_separator(*at)) ++at;
    for (;;) {
        const char* end = at;
        while (*end != '\0' && !is_separator(*end)) ++end;
        const auto component_length = static_cast<std::size_t>(end - at);
        if (*end == '\0') {
            if (!dos::make_template(at, component_length, true, state->pattern)) return false;
            break;
        }
        if (component_length == 1 && at[0] == '.') {
            // stays in this directory
        } else if (component_length == 2 && at[0] == '.' && at[1] == '.') {
            if (depth == 1) return false;
            --depth;
        } else {
            char name[11];
            if (!dos::make_template(at, component_length, false, name)) return false;
            // A directory has one path, so none leads back into its ancestors.
            const long long found = index->subdirectory(*volume, ancestors[depth - 1], name);
            if (found < 0 || depth == max_depth) return false;
            ancestors[depth++] = static_cast<std::uint32_t>(found);
        }
        at = end + 1;
    }
    state->drive = drive;
    state->mask = static_cast<std::uint8_t>(attrib);
    state->cursor = dos::directory_start(*volume, ancestors[depth - 1]);
    return !state->cursor.done;
}

// Moves the search to its next match and fills `block` with it.
// Returns 0 when one was found, -1 at the end of the directory.
int advance(SearchState* state, ffblk* block) {
    const Volume* volume = dos::drive_volume(state->drive);
    if (volume == nullptr) state->cursor.done = true;
    while (!state->cursor.done) {
        const std::uint8_t* entry = dos::directory_next(*volume, &state->cursor);
        if (entry == nullptr) break;
        const EntryKind kind = dos::entry_kind(entry);
        if (kind == EntryKind::End) {
            state->cursor.done = true;
            break;
        }
        if (kind != EntryKind::File && kind != EntryKind::Label) continue;
        if (!passes_mask(entry, kind, state->mask) || !dos::name_matches(entry, state->pattern))
            continue;
        store(*state, block);
        block->ff_attrib = static_cast<char>(entry[11]);
        block->ff_ftime = dos::read_le16(entry + 22);
        block->ff_fdate = dos::read_le16(entry + 24);
        block->ff_fsize = static_cast<std::int32_t>(dos::read_le32(entry + 28));
        dos::form_name(entry, block->ff_name);
        return 0;
    }
    store(*state, block);
    return -1;
}

}  // namespace

int findfirst(const char* path, ffblk* block, int attrib) {
    if (path == nullptr || block == nullptr) return -1;
    SearchState state;
    if (!start_search(path, attrib, &state)) {
        state.cursor.done = true;
        store(state, block);
        return -1;
    }
    return advance(&state, block);
}

int findnext(ffblk* block) {
    if (block == nullptr) return -1;
    SearchState state;
    if (!load(block, &state)) return -1;
    return advance(&state, block);
}
