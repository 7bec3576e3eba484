/*
 * Exercises the read-only file calls on real files in a temporary directory. The fixture writes a
 * ten-byte file, and tests open, read and close it through small integer handles while watching
 * the number of open files. Failures must give HFILE_ERROR and leave no handle open. The trace
 * test pins how these calls are logged.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "win16/system.h"
#include "win16/windows.h"

namespace {

namespace fs = std::filesystem;

class FileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        win16::reset();
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        dir = fs::temp_directory_path() / ("win16_file_" + std::to_string(getpid()));
        fs::create_directories(dir);
        // The temporary stream closes at the end of the statement, so the ten bytes are written
        // before a test opens the file.
        std::ofstream(dir / "ten", std::ios::binary) << "0123456789";
    }
    void TearDown() override {
        // The reset comes first, so files a test left open are closed before their directory is
        // removed.
        win16::reset();
        fs::remove_all(dir);
    }
    std::string at(const char* name) const { return (dir / name).string(); }

    fs::path dir;
};

TEST_F(FileTest, ReadsInPiecesShortAtTheEnd) {
    const HFILE file = _lopen(at("ten").c_str(), OF_READ | OF_SHARE_DENY_WRITE);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(win16::open_files(), 1u);
    char buffer[8] = {};
    EXPECT_EQ(_lread(file, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    // Four of the ten bytes are gone, so a request for 8 yields the remaining 6. Further reads
    // give 0, which means the end of the file and not an error.
    EXPECT_EQ(_lread(file, buffer, 8), 6);
    EXPECT_EQ(std::string(buffer, 6), "456789");
    EXPECT_EQ(_lread(file, buffer, 8), 0);
    EXPECT_EQ(_lread(file, buffer, 0), 0);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(win16::open_files(), 0u);
}

TEST_F(FileTest, WhatCannotBeOpenedGivesHfileError) {
    fs::create_directories(dir / "folder");
    // Opening a FIFO for reading normally waits for a writer, so the refusal must also come
    // without blocking the test.
    ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0600), 0);
    EXPECT_EQ(_lopen(at("missing").c_str(), OF_READ), HFILE_ERROR);
    EXPECT_EQ(_lopen(at("folder").c_str(), OF_READ), HFILE_ERROR);
    EXPECT_EQ(_lopen(at("pipe").c_str(), OF_READ), HFILE_ERROR);
    EXPECT_EQ(_lopen(nullptr, OF_READ), HFILE_ERROR);
    // Read only: a mode that asks to write is refused, and nothing is created.
    EXPECT_EQ(_lopen(at("ten").c_str(), 0x0001), HFILE_ERROR);
    EXPECT_EQ(_lopen(at("new").c_str(), 0x0002), HFILE_ERROR);
    EXPECT_FALSE(fs::exists(dir / "new"));
    EXPECT_EQ(win16::open_files(), 0u);
}

TEST_F(FileTest, BadHandlesAreRefused) {
    char buffer[4];
    // _lread returns an unsigned count, so the error value has to be converted before it is
    // compared.
    EXPECT_EQ(_lread(HFILE_ERROR, buffer, 4), static_cast<UINT>(HFILE_ERROR));
    EXPECT_EQ(_lread(99, buffer, 4), static_cast<UINT>(HFILE_ERROR));
    EXPECT_EQ(_lclose(99), HFILE_ERROR);
    const HFILE file = _lopen(at("ten").c_str(), OF_READ);
    EXPECT_EQ(_lread(file, nullptr, 4), static_cast<UINT>(HFILE_ERROR));
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(_lclose(file), HFILE_ERROR);
    EXPECT_EQ(_lread(file, buffer, 4), static_cast<UINT>(HFILE_ERROR));
}

TEST_F(FileTest, HandlesAreSmallNumbersAndResetClosesAll) {
    const HFILE first = _lopen(at("ten").c_str(), OF_READ);
    const HFILE second = _lopen(at("ten").c_str(), OF_READ);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(second, 6);
    // Each handle reads on its own.
    char buffer[2];
    EXPECT_EQ(_lread(first, buffer, 2), 2);
    // This overwrites buffer[0]. With a shared file position it would become '2', since the first
    // handle has already read two bytes.
    EXPECT_EQ(_lread(second, buffer, 1), 1);
    EXPECT_EQ(buffer[0], '0');
    EXPECT_EQ(win16::open_files(), 2u);
    win16::reset();
    EXPECT_EQ(win16::open_files(), 0u);
    // A handle from before the reset must not work afterwards.
    EXPECT_EQ(_lread(first, buffer, 1), static_cast<UINT>(HFILE_ERROR));
}

TEST_F(FileTest, CallsAreTraced) {
    win16::set_trace(true);
    const std::string path = at("ten");
    const HFILE file = _lopen(path.c_str(), 0x20);
    char buffer[16];
    _lread(file, buffer, 16);
    _lclose(file);
    _lopen(at("missing").c_str(), 0x20);
    const std::vector<std::string>& trace = win16::trace();
    ASSERT_EQ(trace.size(), 4u);
    EXPECT_EQ(trace[0], "_lopen(\"" + path + "\", 0x0020) = 5");
    // The middle of this line is the buffer's address, which changes between runs, so only the
    // start and the end are compared.
    EXPECT_EQ(trace[1].substr(0, 10), "_lread(5, ");
    EXPECT_EQ(trace[1].substr(trace[1].size() - 10), ", 16) = 10");
    EXPECT_EQ(trace[2], "_lclose(5) = 0");
    EXPECT_EQ(trace[3], "_lopen(\"" + at("missing") + "\", 0x0020) = -1");
}

}  // namespace
