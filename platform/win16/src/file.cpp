// Files: _lopen, _lread, _lclose over the host's files, read only. A file
// handle is a small number of the window system's own table, as DOS gives it.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "internal.h"

namespace win16 {
namespace detail {
namespace {

// DOS hands out the first five handles to the standard devices.
constexpr HFILE kFirstHandle = 5;
constexpr std::size_t kMaxOpenFiles = 255;
// The access bits of an _lopen mode; only OF_READ (0) is offered.
constexpr int kAccessMask = 0x0003;

struct FileTable {
    std::map<HFILE, int> open;  // handle -> descriptor
};

FileTable& files() {
    static FileTable t;
    return t;
}

HFILE free_handle() {
    HFILE handle = kFirstHandle;
    while (files().open.count(handle) != 0) ++handle;
    return handle;
}

}  // namespace

void reset_files() {
    for (const auto& [handle, fd] : files().open) ::close(fd);
    files().open.clear();
}

}  // namespace detail

std::size_t open_files() {
    return detail::files().open.size();
}

}  // namespace win16

using namespace win16::detail;

// A handle for reading; HFILE_ERROR for a null path, a mode that asks to write,
// a path that does not name a regular file (a directory, a device), or no handle left.
HFILE _lopen(LPCSTR path, int mode) {
    Call call("_lopen", [&] { return join({str(path), hex(static_cast<unsigned>(mode))}); });
    if (path == nullptr || (mode & kAccessMask) != OF_READ || files().open.size() >= kMaxOpenFiles)
        return call.ret(HFILE_ERROR, dec(HFILE_ERROR));
    // Non-blocking, so that a pipe never stalls the open; it is refused below.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return call.ret(HFILE_ERROR, dec(HFILE_ERROR));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return call.ret(HFILE_ERROR, dec(HFILE_ERROR));
    }
    const HFILE handle = free_handle();
    files().open[handle] = fd;
    return call.ret(handle, dec(handle));
}

// The number of bytes read: count, fewer at the end of the file or when reading
// fails part way; HFILE_ERROR as a UINT for a handle that names no open file or a null buffer.
UINT _lread(HFILE file, void FAR* buffer, UINT count) {
    Call call("_lread", [&] { return join({dec(file), ptr(buffer), dec(count)}); });
    const auto found = files().open.find(file);
    if (found == files().open.end() || (buffer == nullptr && count > 0))
        return call.ret(static_cast<UINT>(HFILE_ERROR), dec(HFILE_ERROR));
    BYTE* to = static_cast<BYTE*>(buffer);
    UINT done = 0;
    while (done < count) {
        const ssize_t got = ::read(found->second, to + done, count - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // the end, or an error: a short read
        done = static_cast<UINT>(done + got);
    }
    return call.ret(done, dec(done));
}

// 0 when closed; HFILE_ERROR for a handle that names no open file.
HFILE _lclose(HFILE file) {
    Call call("_lclose", dec(file));
    const auto found = files().open.find(file);
    if (found == files().open.end()) return call.ret(HFILE_ERROR, dec(HFILE_ERROR));
    ::close(found->second);
    files().open.erase(found);
    return call.ret(HFILE{0}, dec(0));
}
