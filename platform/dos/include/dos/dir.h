// Find first / find next over the DOS drives, as the DOS C run-time offers them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dos/dos.h"

// The DOS find block (disk transfer area), byte for byte. Multi-byte fields are
// little-endian, as on the 8086; the struct is packed so the offsets are DOS's.
struct [[gnu::packed]] ffblk {
    char ff_reserved[21] = {};  // whole search state, owned by findfirst/findnext
    char ff_attrib = 0;
    std::uint16_t ff_ftime = 0;
    std::uint16_t ff_fdate = 0;
    std::int32_t ff_fsize = 0;
    char ff_name[13] = {};
};
static_assert(sizeof(ffblk) == 43);
static_assert(offsetof(ffblk, ff_attrib) == 21);
static_assert(offsetof(ffblk, ff_ftime) == 22);
static_assert(offsetof(ffblk, ff_fdate) == 24);
static_assert(offsetof(ffblk, ff_fsize) == 26);
static_assert(offsetof(ffblk, ff_name) == 30);

// Starts a search for the entries matching `path` (drive, directory, 8.3
// pattern) and `attrib`; fills `block` with the first one.
// Returns 0 when an entry was found, -1 when none was or the path is bad.
int findfirst(const char* path, ffblk* block, int attrib);

// Continues the search whose state `block` holds.
// Returns 0 when a further entry was found, -1 at the end or on any failure.
int findnext(ffblk* block);
