#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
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
    // Not a terminal, so the frames follow one another: 109 to 117, then the
    // standard arrow that the stop puts back, then nothing while nothing runs.
    std::string frames;
    for (int number = 109; number <= 117; ++number) frames += library_picture(number);
    EXPECT_EQ(run.out, frames + library_picture(118));
}

// A 32 by 32 bitmap file of zero bits: without a mask, an all-black cursor.
std::string black_bmp() {
    std::string file(190, '\0');
    file[0] = 'B';
    file[1] = 'M';
    file[2] = static_cast<char>(190);
    return file;
}

TEST(FoxhostWait, ShowDrawsTheArrowWheneverALineOrATickChangesIt) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("foxhost_show_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "black.bmp", std::ios::binary) << black_bmp();
    std::string black = "hotspot 3 4\n";
    for (int row = 0; row < 32; ++row) black += std::string(32, '#') + "\n";
    const auto pictures = [](std::initializer_list<int> numbers) {
        std::string out;
        for (int number : numbers) out += library_picture(number);
        return out;
    };
    // Every script ends with FoxPro's release of the library, whose unload hook
    // puts up the standard arrow where it is not up already.
    const struct {
        const char* what;
        std::string script;
        std::string out;
    } cases[] = {
        {"a stop by the toggles puts up the standard arrow",
         "=SMILE()\nWAIT 300\n=SMILE()\nWAIT 300\n=HOURGLASS()\nWAIT 150\n=HOURGLASS()\n",
         pictures({123, 129, 118, 109, 118})},
        {"the shapes given between ticks, each once",
         "=HOURGLASS()\nWAIT 150\n=FOXPRO()\n=FOXPRO()\nWAIT 150\n=FOXHELP()\n=ARROW()\n"
         "=ARROW()\n=HOURGLASS()\nWAIT 150\n=CUSTCUR(\"" +
             (dir / "black").string() + "\", 3, 4)\nWAIT 300\n",
         pictures({109, 103, 110, 107, 118, 109}) + black + library_picture(118)},
        {"lines that leave the arrow as it is draw nothing",
         "=NOIBEAM()\n=SHOWIBEAM()\nSET TIMERS TO 0\n=HOURGLASS()\n* a comment\n"
         "DISPLAY IBEAM\n=NOSUCH()\nWAIT 300\n",
         kNoTimersBox + library_picture(119) + "Error: File 'nosuch.prg' does not exist.\n" +
             library_picture(118)},
    };
    for (const auto& c : cases) {
        const FoxhostRun run = run_foxhost(load_line() + c.script, "--clock virtual --show");
        EXPECT_EQ(run.status, 0) << c.what;
        EXPECT_EQ(run.out, c.out) << c.what;
    }
    fs::remove_all(dir);
}

}  // namespace
