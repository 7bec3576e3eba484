// The drives A: to Z:, each a FAT volume named by DOS_DRIVE_<letter>.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dirindex.h"
#include "volume.h"

namespace dos {

inline constexpr int drive_count = 26;

// Returns the volume of drive `index` (0 for A:), opening and mapping it on
// first use; nullptr when the drive does not exist or holds no FAT volume.
const Volume* drive_volume(int index);

// Returns the directory index of drive `index`, kept for as long as the
// drive's volume is; nullptr when the drive holds no volume.
DirectoryIndex* drive_index(int index);

// Puts the image `data` (`size` bytes, kept by the caller) in drive `index`,
// in place of what the environment names. Returns true when it holds a FAT
// volume. For the fuzzer, which has no files.
bool mount_image(int index, const std::uint8_t* data, std::size_t size);

// Forgets every drive, so the environment is read again. For tests.
void reset_drives();

}  // namespace dos
