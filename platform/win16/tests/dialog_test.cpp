/*
 * Checks MessageBox in both of its modes: with no handler it answers IDOK by itself, and with one
 * it returns the handler's answer. In both cases the call is recorded with its owner, text,
 * caption and style. A reset drops the records and the handler together.
 */
#include <gtest/gtest.h>

#include "win16/system.h"
#include "win16/windows.h"

namespace {

class DialogTest : public ::testing::Test {
  protected:
    void SetUp() override { win16::reset(); }
    void TearDown() override { win16::reset(); }
};

TEST_F(DialogTest, WithoutAScreenABoxIsRecordedAndAnsweredOk) {
    win16::set_trace(true);
    EXPECT_EQ(MessageBox(0, "No Timers Left!", "Message", MB_OK), IDOK);
    ASSERT_EQ(win16::message_boxes().size(), 1u);
    const win16::MessageBoxCall& box = win16::message_boxes()[0];
    EXPECT_EQ(box.owner, 0);
    EXPECT_EQ(box.text, "No Timers Left!");
    EXPECT_EQ(box.caption, "Message");
    EXPECT_EQ(box.style, MB_OK);
    EXPECT_EQ(win16::trace(),
              std::vector<std::string>{
                  "MessageBox(0x0000, \"No Timers Left!\", \"Message\", 0x0000) = 1"});
}

TEST_F(DialogTest, TheScreenSeesTheBoxAndItsAnswerIsReturned) {
    // Static, so that the lambda can write to it without a capture.
    static win16::MessageBoxCall seen;
    win16::set_message_box_handler([](const win16::MessageBoxCall& box) {
        seen = box;
        return IDCANCEL;
    });
    // The owner 0x0042 must reach the handler unchanged, and the null caption is replaced before
    // the handler sees it.
    EXPECT_EQ(MessageBox(0x0042, "Go on?", NULL, MB_OKCANCEL | MB_ICONQUESTION), IDCANCEL);
    EXPECT_EQ(seen.owner, 0x0042);
    EXPECT_EQ(seen.text, "Go on?");
    EXPECT_EQ(seen.caption, "Error");  // as Windows titles a box without a caption
    EXPECT_EQ(seen.style, MB_OKCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(win16::message_boxes().size(), 1u);

    win16::reset();
    EXPECT_TRUE(win16::message_boxes().empty());
    EXPECT_EQ(MessageBox(0, "x", "y", MB_OKCANCEL), IDOK);  // the handler went with the reset
}

}  // namespace
