/*
 * Checks that printf output goes out with CR LF line ends and is held back until
 * dos_fflush_stdout, by pointing descriptor 1 at a temporary file while a test body runs.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "dos/stdio.h"

namespace {

// Runs `body` with file descriptor 1 sent to a file; returns what it wrote.
template <typename Body>
std::string captured(Body body) {
    std::FILE* sink = std::tmpfile();
    const int saved = ::dup(1);
    ::dup2(::fileno(sink), 1);
    body();
    // The flush must come before descriptor 1 is restored, or the held text would go to the real
    // standard output.
    dos_fflush_stdout();
    ::dup2(saved, 1);
    ::close(saved);
    std::string text;
    std::rewind(sink);
    for (int c = std::fgetc(sink); c != EOF; c = std::fgetc(sink))
        text.push_back(static_cast<char>(c));
    std::fclose(sink);
    return text;
}

TEST(DosStdout, LineFeedsGoOutAsCrLf) {
    const std::string text = captured([] {
        printf("%-6s|%-4ld|\n", "AB", -12L);
        printf("\n\nend");
    });
    EXPECT_EQ(text, "AB    |-12 |\r\n\r\n\r\nend");
}

TEST(DosStdout, TextLongerThanEveryBufferArrivesWhole) {
    const std::string line(1000, 'x');
    const std::string text = captured([&] {
        for (int i = 0; i < 100; ++i) printf("%s\n", line.c_str());
    });
    ASSERT_EQ(text.size(), 100u * 1002u);
    // Each line is 1000 characters plus CR LF, so position 998 covers the end of one line and the
    // start of the next.
    EXPECT_EQ(text.substr(998, 6), "xx\r\nxx");
}

TEST(DosStdout, NothingWrittenUntilFlushed) {
    std::string before_flush = "unset";
    const std::string text = captured([&] {
        // The line feed alone must not cause a flush.
        printf("held\n");
        char probe[8];
        // fd 1 is a file: nothing there yet.
        before_flush = std::to_string(::pread(1, probe, sizeof probe, 0));
    });
    EXPECT_EQ(before_flush, "0");
    EXPECT_EQ(text, "held\r\n");
}

}  // namespace
