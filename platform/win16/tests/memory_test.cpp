/*
 * Tests the global memory calls: allocation, size limits, lock counting and the treatment of
 * handles that name no block. The fixture takes the number of live blocks after a reset as its
 * baseline, and tests compare with it to prove that blocks are released. GlobalFree returns 0 on
 * success and the handle itself on failure, which the checks rely on throughout.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "win16/system.h"
#include "win16/windows.h"

namespace {

class MemoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        win16::reset();
        before = win16::live_blocks();
    }
    void TearDown() override { win16::reset(); }
    std::size_t before = 0;
};

TEST_F(MemoryTest, BlockIsZeroFilledAndKeepsItsSize) {
    const HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 190);
    ASSERT_NE(mem, 0);
    EXPECT_EQ(win16::live_blocks(), before + 1);
    EXPECT_EQ(GlobalSize(mem), 190u);
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(mem));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 190; ++i) ASSERT_EQ(p[i], 0) << i;
    // The block is still locked here, and freeing it must succeed all the same.
    EXPECT_EQ(GlobalFree(mem), 0);
    EXPECT_EQ(win16::live_blocks(), before);
}

TEST_F(MemoryTest, SizesOutsideTheBoundGiveNoBlock) {
    // A size of 0 or less (passed as a DWORD) and anything over 16 MiB less 64 KiB.
    for (DWORD size : {DWORD{0}, static_cast<DWORD>(-1), static_cast<DWORD>(-62), DWORD{0x00FF0001},
                       DWORD{0x80000000}}) {
        SCOPED_TRACE(size);
        const HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, size);
        EXPECT_EQ(mem, 0);
        EXPECT_EQ(GlobalLock(mem), nullptr);
    }
    // 0x00FF0000 is 16 MiB less 64 KiB and is the largest size accepted; one byte more is refused
    // in the loop above.
    const HGLOBAL largest = GlobalAlloc(GMEM_MOVEABLE, 0x00FF0000);
    EXPECT_NE(largest, 0);
    GlobalFree(largest);
    EXPECT_EQ(win16::live_blocks(), before);
}

TEST_F(MemoryTest, LocksCountAndUnlockSaysWhetherOneRemains) {
    const HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
    void* first = GlobalLock(mem);
    EXPECT_EQ(GlobalLock(mem), first);
    EXPECT_EQ(win16::lock_count(mem), 2);
    // With two locks, the first unlock leaves one and gives TRUE, the second leaves none and gives
    // FALSE. A third also gives FALSE and must not take the count below zero.
    EXPECT_EQ(GlobalUnlock(mem), TRUE);
    EXPECT_EQ(GlobalUnlock(mem), FALSE);
    EXPECT_EQ(GlobalUnlock(mem), FALSE);
    EXPECT_EQ(win16::lock_count(mem), 0);
    GlobalFree(mem);
}

TEST_F(MemoryTest, HandlesThatNameNoBlockAreRefused) {
    const HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 4);
    ASSERT_EQ(GlobalFree(mem), 0);
    // The first value was a valid handle until just now, so a released handle must be refused like
    // one that never existed.
    for (HGLOBAL bad : {mem, HGLOBAL{0}, HGLOBAL{0x1234}, HGLOBAL{0xFFFF}}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(GlobalLock(bad), nullptr);
        EXPECT_EQ(GlobalUnlock(bad), FALSE);
        EXPECT_EQ(GlobalSize(bad), 0u);
        EXPECT_EQ(GlobalFree(bad), bad);
    }
    EXPECT_EQ(win16::live_blocks(), before);
}

TEST_F(MemoryTest, ReleasedHandlesAreNotReusedAtOnce) {
    const HGLOBAL first = GlobalAlloc(GMEM_MOVEABLE, 4);
    GlobalFree(first);
    const HGLOBAL second = GlobalAlloc(GMEM_MOVEABLE, 4);
    // The gap before reuse lets a stale handle be recognised instead of silently naming the newer
    // block.
    EXPECT_NE(second, first);
    EXPECT_EQ(GlobalSize(first), 0u);
    GlobalFree(second);
}

// Handles go round the whole table; every one of them must name its block.
TEST_F(MemoryTest, EveryHandleOfTheTableNamesItsBlock) {
    for (int i = 0; i < 2 * 8192; ++i) {
        // Each block is freed, still locked, before the next is made, so the loop walks through
        // handle values without ever holding more than one block of its own.
        const HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 4);
        ASSERT_NE(GlobalLock(mem), nullptr) << i << ": " << mem;
        ASSERT_EQ(GlobalFree(mem), 0) << i << ": " << mem;
    }
    EXPECT_EQ(win16::live_blocks(), before);
}

}  // namespace
