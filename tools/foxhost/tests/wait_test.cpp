#include <gtest/gtest.h>

#include <map>

#include "foxhost_run.h"

namespace {

std::string load_line() {
    return "SET LIBRARY TO " + build_dir() + "/lib/busycur.so\n";
}

const std::string kNoTimersBox =
    "+--- Message ---\n"
    "| No Timers Left!\n"
    "| [ OK ]\n";

// What DISPLAY prints of library cursor number, from the resource script's picture.
std::string library_picture(int number) {
    std::istringstream rc(read_text(source_dir() + "/cursorlib/busycur.rc"));
    std::string line;
    const std::string prefix = std::to_string(number) + " CURSOR cursors/";
    while (std::getline(rc, line))
        if (line.rfind(prefix, 0) == 0) return picture_text(line.substr(prefix.size()));
    return "(no picture " + std::to_string(number) + ")\n";
}

TEST(FoxhostWait, NoTimerLeftPrintsTheBoxAndTheNextCallTriesAgain) {
    const FoxhostRun run = run_foxhost(load_line() +
                                           "SET TIMERS TO 0\n"
                                           "=HOURGLASS()\n"
                                           "=SMILE()\n"
                                           "WAIT 1000\n"
                                           "SET TIMERS TO 1\n"
                                           "=SMILE()\n"
                                           "WAIT 1350\n"
                                           "DISPLAY ARROW\n"
                                           "=SMILE()\n"
                                           "DISPLAY ARROW\n",
                                       "--clock virtual");
    EXPECT_EQ(run.status, 0);
    // Nine ticks of the face end on frame 8, the eyes shut and the mouth wide open.
    EXPECT_EQ(run.out, kNoTimersBox + kNoTimersBox + library_picture(144) + library_picture(118));
    EXPECT_EQ(run.err, "");
}

TEST(FoxhostWait, ShowRedrawsTheArrowAtEveryTickOfAVirtualWait) {
    const FoxhostRun run = run_foxhost(load_line() +
                                           "=HOURGLASS()\n"
                                           "WAIT 1349\n"
                                           "WAIT 1\n"
                                           "=HOURGLASS()\n"
                                           "WAIT 1000\n",
                                       "--clock virtual --show");
    EXPECT_EQ(run.status, 0);
    // Not a terminal, so the frames follow one another: 109 to 117, then nothing once stopped.
    std::string frames;
    for (int number = 109; number <= 117; ++number) frames += library_picture(number);
    EXPECT_EQ(run.out, frames);
}

}  // namespace
