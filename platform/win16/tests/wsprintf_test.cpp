/*
 * Checks the text, return value and trace line of wsprintf. Most cases go through format, which
 * calls wsprintf on a filled buffer, checks the returned length and the first byte past the
 * 1024-byte bound, and hands back the text for comparison. The tests for null arguments and for
 * tracing call wsprintf directly, because they look at the raw return value or the recorded line.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "win16/system.h"
#include "win16/windows.h"

namespace {

// Formats into a buffer larger than Windows' bound, guarded past it.
template <typename... Args>
std::string format(const char* text, Args... args) {
    char buffer[1100];
    std::memset(buffer, 'Z', sizeof buffer);
    const int length = wsprintf(buffer, text, args...);
    // The returned length leaves out the NUL, so it must equal strlen.
    EXPECT_EQ(static_cast<std::size_t>(length), std::strlen(buffer));
    // At most 1023 characters and a NUL fill bytes 0 to 1023, so byte 1024 must keep its filler.
    EXPECT_EQ(buffer[1024], 'Z');
    return buffer;
}

TEST(Wsprintf, Strings) {
    EXPECT_EQ(format("%s.bmp", "C:\\CUR\\X"), "C:\\CUR\\X.bmp");
    EXPECT_EQ(format("[%6s|%-6s]", "ab", "cd"), "[    ab|cd    ]");
    EXPECT_EQ(format("[%.3s|%5.2s]", "abcdef", "xyz"), "[abc|   xy]");
    EXPECT_EQ(format("[%c%c|%3c|%-3c]", 'o', 'k', 'r', 'l'), "[ok|  r|l  ]");
    EXPECT_EQ(format("100%% %q"), "100% q");
    EXPECT_EQ(format("[%s]", static_cast<const char*>(nullptr)), "[(null)]");
    // The precision bounds the read too: no NUL is needed within it.
    const char unterminated[3] = {'a', 'b', 'c'};
    EXPECT_EQ(format("%.3s!", unterminated), "abc!");
}

TEST(Wsprintf, NumbersWithoutLAreSixteenBit) {
    EXPECT_EQ(format("%d %i %u", -5, 32767, 65535), "-5 32767 65535");
    EXPECT_EQ(format("%d %u", 65536 + 7, -1), "7 65535");
    // Bit 15 is the sign without an l: 40000 - 65536 = -25536.
    EXPECT_EQ(format("%d", 40000), "-25536");
    EXPECT_EQ(format("%x %X %x", 0xBEEF, 0xBEEF, 0x12345), "beef BEEF 2345");
}

TEST(Wsprintf, NumbersWithLAreThirtyTwoBit) {
    EXPECT_EQ(format("%ld %li", LONG{-70000}, LONG{2147483647}), "-70000 2147483647");
    EXPECT_EQ(format("%lu %lx %lX", LONG{-1}, LONG{0x7F00}, LONG{-2}), "4294967295 7f00 FFFFFFFE");
    EXPECT_EQ(format("%ld", LONG{-2147483647 - 1}), "-2147483648");
}

TEST(Wsprintf, WidthZeroFillPrecisionAndLeft) {
    EXPECT_EQ(format("[%5d|%-5d|%05d|%05d]", 42, 42, 42, -42), "[   42|42   |00042|-0042]");
    // Precision counts digits and not the sign: -7 becomes -007, then is padded to six.
    EXPECT_EQ(format("[%.3d|%6.3u|%-6.3d]", 7, 7, -7), "[007|   007|-007  ]");
    EXPECT_EQ(format("[%04X|%08lx|%#x]", 0xA, LONG{0x1F}, 0xff), "[000A|0000001f|0xff]");
    EXPECT_EQ(format("[%-05d]", 3), "[3    ]");
}

TEST(Wsprintf, OutputIsCutToTheWindowsBound) {
    const std::string long_text(2000, 'a');
    const std::string out = format("%s tail", long_text.c_str());
    EXPECT_EQ(out, std::string(1023, 'a'));
    EXPECT_EQ(format("%2000d", 1).size(), 1023u);
    EXPECT_EQ(format(long_text.c_str()).size(), 1023u);
}

TEST(Wsprintf, NullBufferOrFormatWritesNothing) {
    EXPECT_EQ(wsprintf(nullptr, "%d", 1), 0);
    char buffer[4] = "xyz";
    EXPECT_EQ(wsprintf(buffer, nullptr), 0);
    EXPECT_EQ(buffer[0], '\0');
}

TEST(Wsprintf, CallIsTracedWithItsOutput) {
    win16::reset();
    win16::set_trace(true);
    char buffer[32];
    wsprintf(buffer, "%s.msk", "X");
    ASSERT_EQ(win16::trace().size(), 1u);
    const std::string& line = win16::trace()[0];
    EXPECT_EQ(line.substr(0, 9), "wsprintf(");
    // The text before the first comma holds the buffer argument, so the comparison starts after
    // it.
    EXPECT_EQ(line.substr(line.find(", ")), ", \"%s.msk\") = 5 \"X.msk\"");
    win16::reset();
}

}  // namespace
