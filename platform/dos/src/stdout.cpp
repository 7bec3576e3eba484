// Standard output in DOS text mode: '\n' becomes CR LF, fully buffered.
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dos/stdio.h"

namespace {

constexpr std::size_t buffer_bytes = 64 * 1024;

struct Output {
    std::array<char, buffer_bytes> buffer{};
    std::size_t used = 0;
    bool exit_hooked = false;
};

Output out;

void flush_at_exit() {
    dos_fflush_stdout();
}

void put(char c) {
    if (out.used == out.buffer.size()) dos_fflush_stdout();
    out.buffer[out.used++] = c;
}

}  // namespace

int dos_fflush_stdout() {
    std::size_t done = 0;
    int result = 0;
    while (done < out.used) {
        const ssize_t written = ::write(STDOUT_FILENO, out.buffer.data() + done, out.used - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            result = -1;
            break;
        }
        done += static_cast<std::size_t>(written);
    }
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
    std::array<char, 512> local{};
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(local.data(), local.size(), format, args);
    va_end(args);
    if (length < 0) return -1;
    const char* text = local.data();
    std::string large;
    if (static_cast<std::size_t>(length) >= local.size()) {
        large.resize(static_cast<std::size_t>(length) + 1);
        va_start(args, format);
        std::vsnprintf(large.data(), large.size(), format, args);
        va_end(args);
        text = large.data();
    }
    for (int i = 0; i < length; ++i) {
        if (text[i] == '\n') put('\r');
        put(text[i]);
    }
    return length;
}
