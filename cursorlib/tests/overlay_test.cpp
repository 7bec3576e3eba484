/*
 * Runs the calls that copy a library cursor's bytes over a system cursor, and checks them by the
 * bytes, the trace of system calls and the display count. The system cursor keeps its handle and
 * size while its contents change, so the tests read arrow() and ibeam() before and after.
 */
#include "busycur_fixture.h"

namespace {

TEST_F(BusycurTest, ArrowCopiesCursor118OverTheSystemArrowInTheListedOrder) {
    const std::vector<BYTE> ibeam_before = ibeam();
    const HCURSOR system = win16::system_cursor(IDC_ARROW_ID);
    const DWORD size = GlobalSize(system);
    win16::set_trace(true);
    call("ARROW");
    // Fetches the source handle for the expected text, relying on a repeated LoadCursor giving the
    // same handle. It adds one traced call, which pop_back drops.
    const HCURSOR source = LoadCursor(inst, MAKEINTRESOURCE(118));
    const std::string s = hex(source), t = hex(system);
    const std::vector<std::string> expected = {
        "LoadCursor(" + hex(inst) + ", 118) = " + s,
        "LockResource(" + s + ") = " + s + ":0000",
        "LoadCursor(0x0000, 32512) = " + t,
        "LockResource(" + t + ") = " + t + ":0000",
        "GlobalSize(" + t + ") = " + std::to_string(size),  // the count: the target's size
        "GlobalUnlock(" + t + ") = 0",
        "GlobalUnlock(" + s + ") = 0",
        "ShowCursor(" + std::to_string(system) + ") = 1",
    };
    std::vector<std::string> got = win16::trace();
    got.pop_back();  // the test's own LoadCursor
    EXPECT_EQ(got, expected);
    // No timer call, no allocation: the target's size stays, its bytes are the source's.
    EXPECT_EQ(GlobalSize(system), size);
    EXPECT_EQ(arrow(), library_cursor(118));
    EXPECT_EQ(ibeam(), ibeam_before);
    EXPECT_EQ(win16::lock_count(system), 0);
    EXPECT_EQ(win16::lock_count(source), 0);
}

TEST_F(BusycurTest, EveryOverlayRaisesTheDisplayCountAndRepeatsTheSameImage) {
    call("ARROW");
    const std::vector<BYTE> once = arrow();
    call("ARROW");
    EXPECT_EQ(arrow(), once);
    EXPECT_EQ(win16::cursor_display_count(), 2);
}

TEST_F(BusycurTest, DeactivatePutsTheArrowBackAndLeavesTheIbeam) {
    call("NOIBEAM");
    const std::vector<BYTE> ibeam_after_noibeam = ibeam();
    // Read before the release, because that frees the module holding cursor 118.
    const std::vector<BYTE> arrow118 = library_cursor(118);
    call("FOXPRO");
    lib->release();  // runs DEACTIVATE, then frees the module
    EXPECT_EQ(arrow(), arrow118);
    EXPECT_EQ(hot_spot(arrow()), std::make_pair(0, 0));
    EXPECT_EQ(ibeam(), ibeam_after_noibeam);
    EXPECT_EQ(ibeam(), arrow118);
}

TEST_F(BusycurTest, DeactivateWithNoShapeChangedStillCopiesTheArrow) {
    const std::vector<BYTE> arrow118 = library_cursor(118);
    // Without this precondition the comparison after the release could pass with nothing copied.
    ASSERT_NE(arrow(), arrow118);
    win16::set_trace(true);
    lib->release();
    EXPECT_EQ(arrow(), arrow118);
    const std::vector<std::string> names = win16::trace_names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "KillTimer"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "ShowCursor"), 1);
    // FreeLibrary must come last: the arrow is restored from a cursor inside the module, so the
    // copy has to finish first.
    EXPECT_EQ(names.back(), "FreeLibrary");
}

}  // namespace
