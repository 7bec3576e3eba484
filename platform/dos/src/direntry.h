// Directory entry kinds and DOS's 8.3 name rules.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dos {

enum class EntryKind { End, Deleted, LongName, Label, File };

// Returns what the 32-byte entry `entry` is.
EntryKind entry_kind(const std::uint8_t* entry);

// Returns the entry's first cluster (the high half only on FAT32).
std::uint32_t entry_cluster(const std::uint8_t* entry, bool fat32);

// Turns one path component into DOS's 11-character blank-padded form,
// upper-cased, '*' filled out with '?'. Wildcards only when `wildcards`.
// Returns true for a valid component, false otherwise.
bool make_template(const char* component, std::size_t length, bool wildcards, char out[11]);

// Writes the entry's 11-character name as a template spells it: upper-cased,
// with a first byte 0x05 standing for 0xE5.
void entry_name(const std::uint8_t* entry, char out[11]);

// Returns true when the entry's name matches the 11-character template.
bool name_matches(const std::uint8_t* entry, const char pattern[11]);

// Writes the entry's name as DOS returns it ("NAME.EXT", "NAME", "..") into
// `out`, NUL-terminated; at most 12 characters.
void form_name(const std::uint8_t* entry, char out[13]);

}  // namespace dos
