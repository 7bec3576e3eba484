/*
 * Calls the library's cursor commands by name and compares the system arrow and I-beam, byte for
 * byte, with the library cursor expected there. The first three tests run no animation and look at
 * the calls made, the hot spot carried over and the cursor left alone. The others mix fixed shapes
 * with HOURGLASS and SMILE, where run_message_loop lets the animation advance, so the order of
 * calls and the waits between them decide which cursor is expected.
 */
#include "busycur_fixture.h"

namespace {

TEST_F(BusycurTest, EachFixedShapeIsOneListedOverlayFromItsCursorOntoItsTarget) {
    const struct {
        const char* name;
        int source;
        WORD target;
    } shapes[] = {
        {"FOXPRO", 103, IDC_ARROW_ID},
        {"FOXHELP", 107, IDC_ARROW_ID},
        {"NOIBEAM", 118, IDC_IBEAM_ID},
        {"SHOWIBEAM", 119, IDC_IBEAM_ID},
    };
    const std::vector<std::string> listed = {"LoadCursor",   "LockResource", "LoadCursor",
                                             "LockResource", "GlobalSize",   "GlobalUnlock",
                                             "GlobalUnlock", "ShowCursor"};
    for (const auto& shape : shapes) {
        // The cursor this shape must leave alone. Its bytes are taken before the trace is cleared,
        // so the snapshot adds nothing to the list checked below.
        const WORD other = shape.target == IDC_ARROW_ID ? IDC_IBEAM_ID : IDC_ARROW_ID;
        const std::vector<BYTE> other_before = win16::cursor_bytes(win16::system_cursor(other));
        win16::clear_trace();
        win16::set_trace(true);
        call(shape.name);
        win16::set_trace(false);
        EXPECT_EQ(win16::trace_names(), listed) << shape.name;
        // Entries 0 and 2 are read next, and a failed EXPECT above would not stop the test.
        ASSERT_GE(win16::trace().size(), 3u);
        // A search from position 0 can match only at the start, so this tests a prefix and leaves
        // the rest of the entry open.
        EXPECT_EQ(win16::trace()[0].rfind(
                      "LoadCursor(" + hex(inst) + ", " + std::to_string(shape.source) + ")", 0),
                  0u)
            << shape.name;
        EXPECT_EQ(
            win16::trace()[2].rfind("LoadCursor(0x0000, " + std::to_string(shape.target) + ")", 0),
            0u)
            << shape.name;
        EXPECT_EQ(win16::cursor_bytes(win16::system_cursor(shape.target)),
                  library_cursor(static_cast<WORD>(shape.source)))
            << shape.name;
        EXPECT_EQ(win16::cursor_bytes(win16::system_cursor(other)), other_before) << shape.name;
    }
}

TEST_F(BusycurTest, TheHotSpotTravelsWithTheShape) {
    const struct {
        const char* name;
        std::pair<int, int> arrow_hot;
    } steps[] = {{"FOXPRO", {5, 23}}, {"ARROW", {0, 0}}, {"FOXHELP", {1, 6}}, {"FOXPRO", {5, 23}}};
    for (const auto& step : steps) {
        call(step.name);
        EXPECT_EQ(hot_spot(arrow()), step.arrow_hot) << step.name;
    }
}

TEST_F(BusycurTest, NoibeamGivesTheLibraryArrowWhateverTheArrowShows) {
    call("FOXPRO");
    call("NOIBEAM");
    // 118 is expected although the arrow shows 103 at this point, so the shape can't be a copy of
    // the current arrow.
    EXPECT_EQ(ibeam(), library_cursor(118));
    call("ARROW");
    // A failing custom cursor touches the arrow only.
    lib->call("CUSTCUR", {foxext::Value::character("/nonexistent/x"), foxext::Value::number(0),
                          foxext::Value::number(0)});
    EXPECT_EQ(ibeam(), library_cursor(118));
    call("SHOWIBEAM");
    call("SHOWIBEAM");
    EXPECT_EQ(ibeam(), library_cursor(119));
    EXPECT_EQ(hot_spot(ibeam()), std::make_pair(15, 16));
}

}  // namespace

namespace {

TEST_F(BusycurTest, AFixedShapeDuringAnAnimationLastsUntilTheNextTick) {
    for (const char* shape : {"FOXPRO", "FOXHELP"}) {
        const WORD source = std::string(shape) == "FOXPRO" ? 103 : 107;
        call("HOURGLASS");
        win16::run_message_loop(300);
        ASSERT_EQ(arrow(), library_cursor(110));
        call(shape);
        EXPECT_EQ(arrow(), library_cursor(source)) << shape;
        // The animation goes on with the frame that would have come.
        win16::run_message_loop(150);
        // Frame 110 stood after 300, so 150 more brings 111; a restarted sequence would show 109
        // here.
        EXPECT_EQ(arrow(), library_cursor(111)) << shape;
        call("ARROW");
    }
}

TEST_F(BusycurTest, AFixedShapeBeforeAnAnimationGivesWayToItAndToTheArrowAfter) {
    call("FOXHELP");
    call("HOURGLASS");
    // Starting the animation leaves the arrow as it was; the first frame waits for the tick.
    EXPECT_EQ(arrow(), library_cursor(107));
    win16::run_message_loop(150);
    EXPECT_EQ(arrow(), library_cursor(109));
    // HOURGLASS again ends the animation, and the arrow comes back as 118, not as the 107 it
    // showed before.
    call("HOURGLASS");
    EXPECT_EQ(arrow(), library_cursor(118));
}

TEST_F(BusycurTest, NoibeamLastsThroughEverythingButShowibeam) {
    call("SMILE");
    win16::run_message_loop(450);
    call("NOIBEAM");
    EXPECT_EQ(ibeam(), library_cursor(118));
    win16::run_message_loop(300);
    EXPECT_EQ(ibeam(), library_cursor(118));
    EXPECT_EQ(arrow(), library_cursor(133));
    call("ARROW");
    call("HOURGLASS");
    win16::run_message_loop(150);
    call("HOURGLASS");
    lib->call("CUSTCUR", {foxext::Value::character("/nonexistent/x"), foxext::Value::number(0),
                          foxext::Value::number(0)});
    // Read before the release, so that the comparison doesn't need the library afterwards.
    const std::vector<BYTE> arrow118 = library_cursor(118);
    lib->release();
    EXPECT_EQ(ibeam(), arrow118);
}

}  // namespace
