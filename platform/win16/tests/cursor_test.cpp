/*
 * Checks loaded cursors, both the system's own and those of a module, down to their bytes and
 * their rendered picture. Loading the same cursor again must give the same handle, and a module's
 * cursor gets its block at the first LoadCursor. The remaining tests cover lock counts on cursor
 * handles, the display counter and the call trace. A reset on both sides of each test keeps these
 * pieces of global state apart.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "win16/resource.h"
#include "win16/system.h"
#include "win16/textart.h"
#include "win16/windows.h"

namespace {

// AUDIT_BUILD_DIR must be set, as a std::string cannot be made from a null pointer.
std::string probe_path() {
    return std::string(std::getenv("AUDIT_BUILD_DIR")) + "/tests/modules/win16_probe.so";
}

// Renders a cursor as text, or gives an empty string if there is no full header. The size is fixed
// at 32 by 32 with 4 bytes per row, so the AND plane starts at 12 and the XOR plane at 140; other
// sizes must not be passed.
std::string picture(HCURSOR cursor) {
    const std::vector<BYTE> b = win16::cursor_bytes(cursor);
    if (b.size() < 12) return "";
    return textart::render(b[0] | (b[1] << 8), b[2] | (b[3] << 8), 32, 32, 4, &b[12], &b[12 + 128]);
}

class CursorTest : public ::testing::Test {
  protected:
    void SetUp() override { win16::reset(); }
    void TearDown() override { win16::reset(); }
};

TEST_F(CursorTest, SystemCursorsAreOneSharedObjectEach) {
    const HCURSOR arrow = LoadCursor(0, IDC_ARROW);
    const HCURSOR ibeam = LoadCursor(0, IDC_IBEAM);
    ASSERT_NE(arrow, 0);
    ASSERT_NE(ibeam, 0);
    EXPECT_NE(arrow, ibeam);
    EXPECT_EQ(LoadCursor(0, IDC_ARROW), arrow);
    EXPECT_EQ(win16::system_cursor(IDC_ARROW_ID), arrow);
    EXPECT_EQ(LoadCursor(0, MAKEINTRESOURCE(32514)), 0);
    EXPECT_EQ(LoadCursor(0, "ARROW"), 0);

    // One 32 by 32 monochrome form: 12 header bytes and two 128-byte planes.
    EXPECT_EQ(GlobalSize(arrow), 268u);
    const std::vector<BYTE> b = win16::cursor_bytes(arrow);
    const std::vector<BYTE> header(b.begin(), b.begin() + 12);
    // In little-endian pairs: hot spot 0, 0, size 32 by 32, 4 bytes per row, then one plane and
    // one bit per pixel.
    EXPECT_EQ(header, (std::vector<BYTE>{0, 0, 0, 0, 32, 0, 32, 0, 4, 0, 1, 1}));
}

TEST_F(CursorTest, ModuleCursorIsBuiltOnFirstUseTopRowFirst) {
    const HINSTANCE inst = LoadLibrary(probe_path().c_str());
    ASSERT_GE(inst, HINSTANCE_ERROR);
    // Counted after LoadLibrary, so that blocks taken by loading the module are not mistaken for
    // the cursor's.
    const std::size_t blocks = win16::live_blocks();
    const HCURSOR cursor = LoadCursor(inst, MAKEINTRESOURCE(7));
    ASSERT_NE(cursor, 0);
    EXPECT_EQ(win16::live_blocks(), blocks + 1);
    EXPECT_EQ(LoadCursor(inst, MAKEINTRESOURCE(7)), cursor);
    EXPECT_EQ(win16::live_blocks(), blocks + 1);
    EXPECT_EQ(LoadCursor(inst, MAKEINTRESOURCE(8)), 0);

    // The first, second and last rows differ, with 29 blank rows between them, so a picture built
    // upside down cannot match.
    std::string expected =
        "hotspot 3 4\n#" + std::string(31, '.') + "\noo" + std::string(30, '.') + "\n";
    for (int y = 2; y < 31; ++y) expected += std::string(32, '.') + "\n";
    expected += std::string(32, 'x') + "\n";
    EXPECT_EQ(picture(cursor), expected);
    FreeLibrary(inst);
}

TEST_F(CursorTest, LockResourceHoldsUntilGlobalUnlock) {
    const HCURSOR arrow = LoadCursor(0, IDC_ARROW);
    void* address = LockResource(arrow);
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(win16::lock_count(arrow), 1);
    // FALSE means that no lock remains, not that the call failed.
    EXPECT_EQ(GlobalUnlock(arrow), FALSE);
    EXPECT_EQ(win16::lock_count(arrow), 0);
    EXPECT_EQ(LockResource(0), nullptr);
    EXPECT_EQ(LockResource(0x7777), nullptr);
    // A system cursor is not the caller's to free.
    EXPECT_EQ(GlobalFree(arrow), arrow);
    EXPECT_EQ(DestroyCursor(arrow), FALSE);
}

TEST_F(CursorTest, ShowCursorCountsTheDisplay) {
    EXPECT_EQ(win16::cursor_display_count(), 0);
    EXPECT_EQ(ShowCursor(TRUE), 1);
    // Any nonzero argument counts as TRUE and adds one, whatever its value.
    EXPECT_EQ(ShowCursor(0x0026), 2);
    EXPECT_EQ(ShowCursor(FALSE), 1);
    EXPECT_EQ(win16::cursor_display_count(), 1);
}

TEST_F(CursorTest, TraceRecordsOutermostCallsWithResults) {
    win16::set_trace(true);
    const HCURSOR arrow = LoadCursor(0, IDC_ARROW);
    LockResource(arrow);
    GlobalUnlock(arrow);
    char handle[8];
    std::snprintf(handle, sizeof handle, "0x%04X", arrow);
    const std::string h = handle;
    EXPECT_EQ(win16::trace(), (std::vector<std::string>{
                                  "LoadCursor(0x0000, 32512) = " + h,
                                  "LockResource(" + h + ") = " + h + ":0000",
                                  "GlobalUnlock(" + h + ") = 0",
                              }));
    win16::set_trace(false);
    LoadCursor(0, IDC_IBEAM);
    // Switching the trace off keeps the three recorded lines and adds none for the later load.
    EXPECT_EQ(win16::trace().size(), 3u);
}

}  // namespace
