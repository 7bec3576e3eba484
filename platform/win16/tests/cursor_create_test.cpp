/*
 * Builds cursors with CreateCursor from two 128-byte planes and inspects the object's raw bytes,
 * so the memory layout is tested as well as the result code. The fixture resets the emulated
 * system, then notes the number of live blocks, against which tests check that a cursor costs one
 * block and that a refusal or a full clean-up costs none. Other tests feed planes from global
 * memory, where the size of the block limits what may be read. A last group checks who may release
 * a cursor and which metrics are known.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "win16/system.h"
#include "win16/windows.h"

namespace {

// Joins two little-endian bytes and sign-extends them, so FF FF reads as -1 and not as 65535,
// which the negative hot spot needs. The vector must hold at least at + 2 bytes.
int le16(const std::vector<BYTE>& b, std::size_t at) {
    return static_cast<std::int16_t>(b[at] | (b[at + 1] << 8));
}

class CreateCursorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        win16::reset();
        before = win16::live_blocks();
        // The planes differ at every index, because i and 255 - i are never equal for a whole
        // number, so swapped or shifted planes fail the comparisons.
        for (int i = 0; i < 128; ++i) {
            and_plane[i] = static_cast<BYTE>(i);
            xor_plane[i] = static_cast<BYTE>(255 - i);
        }
    }
    void TearDown() override { win16::reset(); }
    std::size_t before = 0;
    BYTE and_plane[128] = {};
    BYTE xor_plane[128] = {};
};

TEST_F(CreateCursorTest, ObjectHoldsHeaderThenAndThenXor) {
    const HCURSOR cursor = CreateCursor(0x36, -1, 40, 32, 32, and_plane, xor_plane);
    ASSERT_NE(cursor, 0);
    const std::vector<BYTE> b = win16::cursor_bytes(cursor);
    // A row of 32 pixels takes 4 bytes, and 32 rows make 128 bytes for each plane.
    ASSERT_EQ(b.size(), 12u + 128 + 128);
    // Hot spot as given, also outside the square; size, bytes per row, planes, bits.
    EXPECT_EQ(le16(b, 0), -1);
    EXPECT_EQ(le16(b, 2), 40);
    EXPECT_EQ(le16(b, 4), 32);
    EXPECT_EQ(le16(b, 6), 32);
    EXPECT_EQ(le16(b, 8), 4);
    EXPECT_EQ(b[10], 1);
    EXPECT_EQ(b[11], 1);
    EXPECT_EQ(std::memcmp(&b[12], and_plane, 128), 0);
    EXPECT_EQ(std::memcmp(&b[12 + 128], xor_plane, 128), 0);
    EXPECT_EQ(GlobalSize(cursor), 268u);
    EXPECT_EQ(win16::live_blocks(), before + 1);
}

TEST_F(CreateCursorTest, RowsArePaddedToWords) {
    // 17 pixels need 3 bytes, padded to 4; 8 pixels need 1, padded to 2.
    const HCURSOR wide = CreateCursor(0, 0, 0, 17, 2, and_plane, xor_plane);
    const std::vector<BYTE> w = win16::cursor_bytes(wide);
    EXPECT_EQ(le16(w, 8), 4);
    ASSERT_EQ(w.size(), 12u + 8 + 8);
    // This is the last byte of the object: 12 of header, 8 of AND plane, then index 7 of the XOR
    // plane, which holds 255 - 7 = 248.
    EXPECT_EQ(w[12 + 8 + 7], xor_plane[7]);
    const HCURSOR narrow = CreateCursor(0, 0, 0, 8, 3, and_plane, xor_plane);
    EXPECT_EQ(le16(win16::cursor_bytes(narrow), 8), 2);
    EXPECT_EQ(win16::cursor_bytes(narrow).size(), 12u + 6 + 6);
}

TEST_F(CreateCursorTest, BadArgumentsGiveNoCursor) {
    EXPECT_EQ(CreateCursor(0, 0, 0, 32, 32, nullptr, xor_plane), 0);
    EXPECT_EQ(CreateCursor(0, 0, 0, 32, 32, and_plane, nullptr), 0);
    EXPECT_EQ(CreateCursor(0, 0, 0, 0, 32, and_plane, xor_plane), 0);
    EXPECT_EQ(CreateCursor(0, 0, 0, 32, -1, and_plane, xor_plane), 0);
    // One row of 257 pixels would need only 34 bytes, far less than the plane has, so it is the
    // width itself that is refused.
    EXPECT_EQ(CreateCursor(0, 0, 0, 257, 1, and_plane, xor_plane), 0);
    EXPECT_EQ(win16::live_blocks(), before);
}

TEST_F(CreateCursorTest, PlaneInABlockTooSmallIsRefused) {
    const HGLOBAL small = GlobalAlloc(GMEM_MOVEABLE, 64);
    const HGLOBAL exact = GlobalAlloc(GMEM_MOVEABLE, 128);
    BYTE* s = static_cast<BYTE*>(GlobalLock(small));
    BYTE* e = static_cast<BYTE*>(GlobalLock(exact));
    // A 32 by 32 plane needs 128 bytes. The short block is tried in each position, so both planes
    // must be checked.
    EXPECT_EQ(CreateCursor(0, 0, 0, 32, 32, s, e), 0);
    EXPECT_EQ(CreateCursor(0, 0, 0, 32, 32, e, s), 0);
    // Starting part way into a block counts what is left of it.
    EXPECT_EQ(CreateCursor(0, 0, 0, 32, 32, e + 4, e), 0);
    // 32 by 16 needs only 64 bytes.
    const HCURSOR half = CreateCursor(0, 0, 0, 32, 16, s, e);
    EXPECT_NE(half, 0);
    EXPECT_TRUE(DestroyCursor(half));
    // The same block may serve as both planes, and a block of exactly the needed size is enough.
    const HCURSOR fits = CreateCursor(0, 0, 0, 32, 32, e, e);
    EXPECT_NE(fits, 0);
    EXPECT_TRUE(DestroyCursor(fits));
}

TEST_F(CreateCursorTest, OnlyCreatedCursorsAreDestroyed) {
    const HCURSOR cursor = CreateCursor(0, 0, 0, 32, 32, and_plane, xor_plane);
    EXPECT_EQ(DestroyCursor(win16::system_cursor(IDC_ARROW_ID)), FALSE);
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 8);
    EXPECT_EQ(DestroyCursor(memory), FALSE);
    // GlobalFree reports failure by returning the handle, and the cursor must survive the attempt
    // for the next line to destroy it.
    EXPECT_EQ(GlobalFree(cursor), cursor);  // a cursor is not plain memory
    EXPECT_EQ(DestroyCursor(cursor), TRUE);
    EXPECT_EQ(DestroyCursor(cursor), FALSE);
    GlobalFree(memory);
    EXPECT_EQ(win16::live_blocks(), before);
}

TEST(SystemMetrics, CursorIs32By32) {
    EXPECT_EQ(GetSystemMetrics(SM_CXCURSOR), 32);
    EXPECT_EQ(GetSystemMetrics(SM_CYCURSOR), 32);
    EXPECT_EQ(GetSystemMetrics(0), 0);
    EXPECT_EQ(GetSystemMetrics(-1), 0);
}

}  // namespace
