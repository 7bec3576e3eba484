#include "drives.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

namespace dos {

namespace {

enum class DriveState { Unknown, Absent, Present };

struct Drive {
    DriveState state = DriveState::Unknown;
    Volume volume;
    DirectoryIndex index;
    void* mapping = nullptr;  // ours to unmap; null for a mounted buffer
    std::size_t mapping_bytes = 0;
};

std::array<Drive, drive_count> drives;

// Only these hold a volume; anything else (a FIFO, a socket, a terminal, a
// directory) is no drive, and is found out so without opening it.
bool holds_volume(const struct stat& info) {
    return S_ISREG(info.st_mode) || S_ISBLK(info.st_mode);
}

// Maps the image or device at `path` read only. Returns true and sets
// `drive`'s mapping, or false when it cannot be opened, is empty or is
// neither a regular file nor a block device.
bool map_image(const char* path, Drive* drive) {
    struct stat info {};
    if (::stat(path, &info) != 0 || !holds_volume(info)) return false;
    // Non-blocking, should the path be swapped for a FIFO since the stat.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    off_t bytes = 0;
    if (::fstat(fd, &info) == 0 && holds_volume(info)) {
        // A block device reports no size in stat; its end tells it.
        bytes = S_ISREG(info.st_mode) ? info.st_size : ::lseek(fd, 0, SEEK_END);
    }
    void* mapping = MAP_FAILED;
    if (bytes > 0) {
        mapping = ::mmap(nullptr, static_cast<std::size_t>(bytes), PROT_READ, MAP_PRIVATE, fd, 0);
    }
    ::close(fd);
    if (mapping == MAP_FAILED) return false;
    drive->mapping = mapping;
    drive->mapping_bytes = static_cast<std::size_t>(bytes);
    return true;
}

void release(Drive* drive) {
    if (drive->mapping != nullptr) ::munmap(drive->mapping, drive->mapping_bytes);
    *drive = Drive{};
}

}  // namespace

const Volume* drive_volume(int index) {
    if (index < 0 || index >= drive_count) return nullptr;
    Drive& drive = drives[static_cast<std::size_t>(index)];
    if (drive.state == DriveState::Unknown) {
        drive.state = DriveState::Absent;
        char name[] = "DOS_DRIVE_?";
        name[sizeof name - 2] = static_cast<char>('A' + index);
        const char* path = std::getenv(name);
        if (path != nullptr && *path != '\0' && map_image(path, &drive)) {
            if (parse_volume(static_cast<const std::uint8_t*>(drive.mapping), drive.mapping_bytes,
                             &drive.volume)) {
                drive.state = DriveState::Present;
            } else {
                release(&drive);
                drive.state = DriveState::Absent;
            }
        }
    }
    return drive.state == DriveState::Present ? &drive.volume : nullptr;
}

DirectoryIndex* drive_index(int index) {
    if (drive_volume(index) == nullptr) return nullptr;
    return &drives[static_cast<std::size_t>(index)].index;
}

bool mount_image(int index, const std::uint8_t* data, std::size_t size) {
    if (index < 0 || index >= drive_count) return false;
    Drive& drive = drives[static_cast<std::size_t>(index)];
    release(&drive);
    drive.state =
        parse_volume(data, size, &drive.volume) ? DriveState::Present : DriveState::Absent;
    return drive.state == DriveState::Present;
}

void reset_drives() {
    for (Drive& drive : drives) release(&drive);
}

}  // namespace dos
