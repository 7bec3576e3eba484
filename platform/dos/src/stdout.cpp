// Standard output in DOS text mode: '\n' becomes CR LF, fully buffered.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dos/stdio.h"

namespace {

constexpr std::size_t buffer_bytes = 64 * 1024;

// The text in buffer[0, used) is already in CR LF form and waits to be written. exit_hooked turns
// true on the first dos_printf call, so the signal and exit setup runs once.
struct Output {
    std::array<char, buffer_bytes> buffer{};
    std::size_t used = 0;
    bool exit_hooked = false;
};

Output out;

void flush_at_exit() {
    dos_fflush_stdout();
}

// Flushes only when the buffer is full and more bytes wait, so text that fills it exactly stays
// there. For example, 70000 bytes into an empty buffer go in as 65536, a flush, then 4464.
void append(const char* text, std::size_t count) {
    while (count > 0) {
        if (out.used == out.buffer.size()) dos_fflush_stdout();
        const std::size_t part = std::min(count, out.buffer.size() - out.used);
        std::memcpy(out.buffer.data() + out.used, text, part);
        out.used += part;
        text += part;
        count -= part;
    }
}

}  // namespace

int dos_fflush_stdout() {
    std::size_t done = 0;
    int result = 0;
    while (done < out.used) {
        const ssize_t written = ::write(STDOUT_FILENO, out.buffer.data() + done, out.used - done);
        // A signal arrived before anything was written, so the same range is tried again.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            result = -1;
            break;
        }
        done += static_cast<std::size_t>(written);
    }
    // Emptied even after a failed write: the unwritten rest is dropped, and append relies on the
    // freed room to go on.
    out.used = 0;
    return result;
}

int dos_printf(const char* format, ...) {
    if (!out.exit_hooked) {
        out.exit_hooked = true;
        // DOS has no broken pipes: a reader that went away loses the text,
        // and the program still ends as it would.
        std::signal(SIGPIPE, SIG_IGN);
        std::atexit(flush_at_exit);
    }
    char local[512];  // vsnprintf fills it
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(local, sizeof local, format, args);
    va_end(args);
    if (length < 0) return -1;
    const char* text = local;
    std::string large;
    // vsnprintf's length leaves out the terminator, so a 512-character result already needs the
    // larger buffer.
    if (static_cast<std::size_t>(length) >= sizeof local) {
        large.resize(static_cast<std::size_t>(length) + 1);
        // The first vsnprintf used up the argument list, so it has to be started afresh.
        va_start(args, format);
        std::vsnprintf(large.data(), large.size(), format, args);
        va_end(args);
        text = large.data();
    }
    const char* const end = text + length;
    while (text < end) {
        const auto* line_feed =
            static_cast<const char*>(std::memchr(text, '\n', static_cast<std::size_t>(end - text)));
        const char* stop = line_feed != nullptr ? line_feed : end;
        append(text, static_cast<std::size_t>(stop - text));
        if (line_feed == nullptr) break;
        append("\r\n", 2);
        text = line_feed + 1;
    }
    // Counts the characters before translation: "a\nb" returns 3 though 4 bytes are buffered.
    return length;
}
