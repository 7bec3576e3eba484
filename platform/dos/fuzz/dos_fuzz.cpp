// libFuzzer target: an input is a FAT image; mount it as drive C: and walk
// it with find first / find next the way the scanner does.
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "dos/dir.h"
#include "drives.h"

namespace {

constexpr int c_drive = 2;
constexpr int find_budget = 20000;
// Small inputs may describe big volumes; the rest of such a volume reads as
// zeros from this region, which a fresh input never finds dirty.
constexpr std::size_t padded_bytes = 64u << 20;

int finds_left = 0;

void walk(char* path, std::size_t length) {
    static constexpr const char* patterns[] = {"*.*", "*.EXE", "?*.C?M", "*"};
    for (const char* pattern : patterns) {
        if (length + std::strlen(pattern) + 1 > 256) return;
        std::strcpy(path + length, pattern);
        ffblk block;
        int found =
            findfirst(path, &block, FA_RDONLY | FA_HIDDEN | FA_SYSTEM | FA_LABEL | FA_DIREC);
        while (found == 0 && --finds_left > 0) {
            const std::size_t name_length = strnlen(block.ff_name, sizeof block.ff_name);
            if (name_length == sizeof block.ff_name) __builtin_trap();  // ff_name lost its NUL
            if (pattern == patterns[0] && (block.ff_attrib & FA_DIREC) != 0 &&
                block.ff_name[0] != '.' && length + name_length + 2 < 200) {
                std::memcpy(path + length, block.ff_name, name_length);
                path[length + name_length] = '\\';
                walk(path, length + name_length + 1);
                std::strcpy(path + length, pattern);
            }
            found = findnext(&block);
        }
    }
}

void walk_drive() {
    char path[300] = "C:\\";
    finds_left = find_budget;
    walk(path, 3);
    ffblk stale{};
    std::memset(stale.ff_reserved, 0x41, sizeof stale.ff_reserved);
    for (int i = 0; i < 64 && findnext(&stale) == 0; ++i) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The exact bytes, so any read past the image is caught.
    std::vector<std::uint8_t> exact(data, data + size);
    if (dos::mount_image(c_drive, exact.data(), exact.size())) walk_drive();

    static auto* padded = static_cast<std::uint8_t*>(
        ::mmap(nullptr, padded_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    static std::size_t dirty = 0;
    if (padded != MAP_FAILED && size <= padded_bytes) {
        if (dirty > size) std::memset(padded + size, 0, dirty - size);
        std::memcpy(padded, data, size);
        dirty = size;
        if (dos::mount_image(c_drive, padded, padded_bytes)) walk_drive();
    }
    dos::reset_drives();
    return 0;
}
