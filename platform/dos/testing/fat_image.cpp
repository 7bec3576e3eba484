/*
 * Builds a FAT image by running mtools commands, then reads and patches its raw bytes. The Image
 * constructor makes a temporary folder, formats disk.img in it and carries out the tree lines in
 * order, so a line can rely on what earlier ones created. The other members open disk.img afresh
 * on each call and keep nothing cached, so a patch shows up in the next read. They decode the FAT
 * and directory fields on their own, without the volume code.
 */
#include "fat_image.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace fat_image {

namespace {

std::string dos_path(const std::string& path) {
    return "::/" + path;
}

// Gives the space-padded form a directory entry stores: "BIG.EXE" becomes "BIG", five spaces,
// "EXE". Longer parts are cut at 8 and 3 characters, and case is kept, so callers pass names in
// upper case to match plain 8.3 entries.
std::string name11(std::string_view name) {
    std::string out(11, ' ');
    const auto dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    for (std::size_t i = 0; i < base.size() && i < 8; ++i) out[i] = base[i];
    if (dot != std::string_view::npos) {
        const std::string_view ext = name.substr(dot + 1);
        for (std::size_t i = 0; i < ext.size() && i < 3; ++i) out[8 + i] = ext[i];
    }
    return out;
}

void make_file(const std::string& path, std::uint64_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Growing the empty file with ftruncate makes its content all zeros without writing any.
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0) {
        if (fd >= 0) ::close(fd);
        throw std::runtime_error("cannot make " + path);
    }
    ::close(fd);
}

void tool(const std::vector<std::string>& argv) {
    std::string out;
    std::string err;
    // Pointing MTOOLSRC at /dev/null keeps the user's own mtools settings from changing the
    // result, and MTOOLS_SKIP_CHECK relaxes the checks mtools makes on a disk's geometry.
    if (run(argv, {"MTOOLS_SKIP_CHECK=1", "MTOOLSRC=/dev/null"}, &out, &err) != 0) {
        std::string line;
        for (const auto& a : argv) line += a + " ";
        throw std::runtime_error("failed: " + line + "\n" + out + err);
    }
}

}  // namespace

// Starts the child with both outputs on pipes, collects them until both close, then waits for it.
// Throws only when the pipes or the start fail; a tool that runs and fails shows in the returned
// status.
int run(const std::vector<std::string>& argv, const std::vector<std::string>& env, std::string* out,
        std::string* err) {
    // The added settings come first, so a lookup that scans from the front finds them before an
    // inherited variable of the same name.
    std::vector<std::string> environment(env);
    for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);
    std::vector<char*> envp;
    // Pointers are taken only once the vector is complete, because growing it could move the
    // strings.
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args(argv);
    std::vector<char*> argp;
    for (auto& a : args) argp.push_back(a.data());
    argp.push_back(nullptr);

    int out_pipe[2];
    int err_pipe[2];
    // Close-on-exec keeps the original pipe ends out of the child; the copies made as descriptors
    // 1 and 2 do not carry the flag and stay open.
    if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    if (spawned != 0) {
        ::close(out_pipe[0]);
        ::close(err_pipe[0]);
        throw std::runtime_error("cannot start " + argv[0]);
    }
    out->clear();
    err->clear();
    // Both pipes are watched together: reading one to its end first could hang, with the child
    // blocked on the other once that filled up.
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {out, err};
    int open_count = 2;
    // End of file arrives only when no write end is left open, which is why the parent closed its
    // own two right after the spawn.
    while (open_count > 0) {
        if (::poll(fds, 2, -1) < 0) continue;
        for (int i = 0; i < 2; ++i) {
            // A hang-up also sets revents, so the read below runs then too, taking any remaining
            // bytes before it returns 0.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char chunk[4096];
            const ssize_t got = ::read(fds[i].fd, chunk, sizeof chunk);
            if (got > 0) {
                sinks[i]->append(chunk, static_cast<std::size_t>(got));
            } else {
                ::close(fds[i].fd);
                // poll skips negative descriptors, so a finished pipe no longer wakes the loop.
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal is reported as shells do it: signal 9 gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

Image::Image(Fat type, std::string_view tree) : type_(type) {
    const char* base = std::getenv("TMPDIR");
    std::string templ =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/fatimage.XXXXXX";
    // mkdtemp replaces the XXXXXX inside templ, which then holds the folder's real name.
    if (::mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp");
    folder_ = templ;
    path_ = folder_ + "/disk.img";

    // The sizes are picked by cluster count. 32768 sectors can never reach the 65525 clusters of
    // FAT32, while 140000 sectors at one sector per cluster stay well above that number after the
    // FATs are taken off.
    switch (type) {
        case Fat::Fat12:
            tool({"mformat", "-i", path_, "-C", "-f", "1440", "::"});
            break;
        case Fat::Fat16:
            tool({"mformat", "-i", path_, "-C", "-T", "32768", "-h", "16", "-s", "32", "::"});
            break;
        case Fat::Fat32:
            tool({"mformat", "-i", path_, "-C", "-T", "140000", "-h", "16", "-s", "32", "-F", "-c",
                  "1", "::"});
            break;
    }

    std::istringstream lines{std::string(tree)};
    std::string line;
    // Shared by the "file" and "many" lines, so each gets a host name of its own.
    int source = 0;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string verb;
        std::string target;
        // Blank lines have no first word and are skipped.
        if (!(words >> verb)) continue;
        words >> target;
        if (verb == "dir") {
            tool({"mmd", "-i", path_, dos_path(target)});
        } else if (verb == "file") {
            std::uint64_t size = 0;
            words >> size;
            const std::string local = folder_ + "/src" + std::to_string(source++);
            make_file(local, size);
            // The target is the full name inside the image, so the host name src0 does not end up
            // there.
            tool({"mcopy", "-i", path_, local, dos_path(target)});
        } else if (verb == "many") {
            int count = 0;
            words >> count;
            const std::string local = folder_ + "/many" + std::to_string(source++);
            std::filesystem::create_directory(local);
            std::vector<std::string> argv{"mcopy", "-i", path_};
            for (int i = 0; i < count; ++i) {
                char name[16];
                std::snprintf(name, sizeof name, "F%04d.TXT", i);
                // One byte each, so every file owns a cluster; an empty file would have none.
                make_file(local + "/" + name, 1);
                argv.push_back(local + "/" + name);
            }
            // The trailing slash marks the target as a directory. One mcopy call takes all the
            // files, in the order they were added.
            argv.push_back(dos_path(target) + "/");
            tool(argv);
        } else if (verb == "attr") {
            std::vector<std::string> argv{"mattrib", "-i", path_};
            std::string flag;
            while (words >> flag) argv.push_back(flag);
            argv.push_back(dos_path(target));
            tool(argv);
        } else if (verb == "del") {
            tool({"mdel", "-i", path_, dos_path(target)});
        } else if (verb == "label") {
            tool({"mlabel", "-i", path_, "::" + target});
        } else {
            throw std::runtime_error("unknown tree line: " + line);
        }
    }
}

Image::~Image() {
    std::error_code ignored;
    // The error_code form reports failure without throwing, which a destructor must not do.
    std::filesystem::remove_all(folder_, ignored);
}

std::vector<std::uint8_t> Image::read(std::uint64_t offset, std::size_t count) const {
    std::vector<std::uint8_t> bytes(count);
    const int fd = ::open(path_.c_str(), O_RDONLY);
    const ssize_t got = fd < 0 ? -1 : ::pread(fd, bytes.data(), count, static_cast<off_t>(offset));
    if (fd >= 0) ::close(fd);
    // A failed open, a failed read and a range running past the end of the image all end here, so
    // callers get exactly count bytes.
    if (got != static_cast<ssize_t>(count)) throw std::runtime_error("short read of image");
    return bytes;
}

void Image::write(std::uint64_t offset, const std::vector<std::uint8_t>& bytes) const {
    // Opened without O_TRUNC or O_CREAT, so only the given range changes. An offset past the end
    // would make the image longer instead of failing.
    const int fd = ::open(path_.c_str(), O_WRONLY);
    const ssize_t put =
        fd < 0 ? -1 : ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (fd >= 0) ::close(fd);
    if (put != static_cast<ssize_t>(bytes.size())) throw std::runtime_error("short write");
}

void Image::write_le16(std::uint64_t offset, std::uint16_t value) const {
    // Low byte first, as FAT stores its numbers: 0x1234 is written as 34 12.
    write(offset, {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)});
}

void Image::write_le32(std::uint64_t offset, std::uint32_t value) const {
    write(offset, {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                   static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)});
}

// Searches the raw image rather than walking directories, so `name` is a bare name without a path,
// and the same name in two directories throws. A deleted entry does not match, since its first
// byte has been overwritten. Each call loads the whole image, about 70 MB for FAT32.
std::uint64_t Image::entry_offset(std::string_view name) const {
    const std::string wanted = name11(name);
    const auto size = std::filesystem::file_size(path_);
    const std::vector<std::uint8_t> all = read(0, size);
    std::uint64_t found = 0;
    int hits = 0;
    // Directory entries are 32 bytes long and directories start on sector boundaries, so steps of
    // 32 meet every one. The start at 512 passes over the boot sector.
    for (std::uint64_t at = 512; at + 32 <= size; at += 32) {
        if (std::memcmp(all.data() + at, wanted.data(), 11) == 0) {
            found = at;
            ++hits;
        }
    }
    if (hits != 1) throw std::runtime_error("entry " + std::string(name) + " not unique");
    return found;
}

std::uint32_t Image::entry_cluster(std::string_view name) const {
    const auto entry = read(entry_offset(name), 32);
    std::uint32_t cluster = static_cast<std::uint32_t>(entry[26] | (entry[27] << 8));
    // Only FAT32 keeps the upper half of the number, at bytes 20 and 21: upper 1 and lower 2 make
    // 0x10002, or 65538.
    if (type_ == Fat::Fat32)
        cluster |= static_cast<std::uint32_t>(entry[20] | (entry[21] << 8)) << 16;
    return cluster;
}

void Image::set_entry_cluster(std::string_view name, std::uint32_t cluster) const {
    const std::uint64_t entry = entry_offset(name);
    write_le16(entry + 26, static_cast<std::uint16_t>(cluster));
    // Written for every type; for a cluster below 65536 this stores zero.
    write_le16(entry + 20, static_cast<std::uint16_t>(cluster >> 16));
}

namespace {

// Offset of FAT copy `copy`, and how many copies there are.
std::uint64_t fat_copy_offset(const Image& image, std::uint32_t copy, std::uint32_t* copies) {
    const auto boot = image.read(0, 512);
    const std::uint32_t sector = static_cast<std::uint32_t>(boot[11] | (boot[12] << 8));
    const std::uint32_t reserved = static_cast<std::uint32_t>(boot[14] | (boot[15] << 8));
    std::uint32_t fat_sectors = static_cast<std::uint32_t>(boot[22] | (boot[23] << 8));
    // A zero 16-bit size means the FAT32 field at byte 36 holds it.
    if (fat_sectors == 0) {
        fat_sectors = static_cast<std::uint32_t>(boot[36] | (boot[37] << 8) | (boot[38] << 16) |
                                                 (boot[39] << 24));
    }
    *copies = boot[16];
    // On a floppy with one reserved sector and 9-sector FATs, copy 1 starts at 512 * (1 + 9) =
    // 5120.
    return std::uint64_t{sector} * (reserved + copy * fat_sectors);
}

}  // namespace

std::uint32_t Image::fat(std::uint32_t cluster) const {
    std::uint32_t copies = 0;
    const std::uint64_t fat = fat_copy_offset(*this, 0, &copies);
    switch (type_) {
        case Fat::Fat12: {
            // Entries are one and a half bytes long: clusters 4 and 5 start at bytes 6 and 7. The
            // even one takes the low 12 bits of its pair, the odd one the high 12.
            const auto pair = read(fat + cluster + cluster / 2, 2);
            const std::uint32_t word = static_cast<std::uint32_t>(pair[0] | (pair[1] << 8));
            return (cluster & 1) != 0 ? word >> 4 : word & 0x0FFF;
        }
        case Fat::Fat16: {
            const auto pair = read(fat + std::uint64_t{cluster} * 2, 2);
            return static_cast<std::uint32_t>(pair[0] | (pair[1] << 8));
        }
        case Fat::Fat32: {
            const auto b = read(fat + std::uint64_t{cluster} * 4, 4);
            // The top four bits of a FAT32 entry are not part of the cluster number.
            return static_cast<std::uint32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (b[3] << 24)) &
                   0x0FFFFFFF;
        }
    }
    return 0;
}

void Image::set_fat(std::uint32_t cluster, std::uint32_t value) const {
    std::uint32_t copies = 0;
    // Called just for the number of copies; the loop works out each copy's offset.
    fat_copy_offset(*this, 0, &copies);
    for (std::uint32_t copy = 0; copy < copies; ++copy) {
        const std::uint64_t fat = fat_copy_offset(*this, copy, &copies);
        switch (type_) {
            case Fat::Fat12: {
                const std::uint64_t at = fat + cluster + cluster / 2;
                auto pair = read(at, 2);
                std::uint16_t word = static_cast<std::uint16_t>(pair[0] | (pair[1] << 8));
                // Two FAT12 entries share a byte, so the neighbour's four bits are kept. Setting
                // cluster 5 to 0xFF8 over the word 0x1234 gives 0xFF84, where the 4 belongs to
                // cluster 4.
                word = (cluster & 1) != 0
                           ? static_cast<std::uint16_t>((word & 0x000F) | (value << 4))
                           : static_cast<std::uint16_t>((word & 0xF000) | (value & 0x0FFF));
                write_le16(at, word);
                break;
            }
            case Fat::Fat16:
                write_le16(fat + std::uint64_t{cluster} * 2, static_cast<std::uint16_t>(value));
                break;
            case Fat::Fat32:
                // Stores all 32 bits as given, while fat() returns only the low 28.
                write_le32(fat + std::uint64_t{cluster} * 4, value);
                break;
        }
    }
}

}  // namespace fat_image
