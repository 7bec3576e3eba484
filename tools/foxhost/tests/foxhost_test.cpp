/*
 * Runs the built foxhost on short scripts and compares its exit status and what it printed. The
 * scripts that need the library load it with load_line as their first line. Expected pictures are
 * read from the art files in the source tree, so redrawing a picture does not break these tests.
 */
#include <gtest/gtest.h>

#include "foxhost_run.h"

namespace {

std::string load_line() {
    return "SET LIBRARY TO " + build_dir() + "/lib/busycur.so\n";
}

TEST(Foxhost, DisplayAfterArrowPrintsCursor118) {
    const FoxhostRun run = run_foxhost(load_line() + "=ARROW()\nDISPLAY ARROW\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, picture_text("118-arrow.art"));
    EXPECT_EQ(run.err, "");
}

TEST(Foxhost, NoibeamShowsOnTheIbeamAndOutlivesTheLibrary) {
    // The library is released before DISPLAY, so the picture has to survive without it.
    const FoxhostRun run =
        run_foxhost(load_line() + "=NOIBEAM()\nRELEASE LIBRARY\nDISPLAY IBEAM\n");
    EXPECT_EQ(run.out, picture_text("118-arrow.art"));
}

TEST(Foxhost, LibraryErrorsArePrintedAndTheScriptGoesOn) {
    // NOSUCH is a well-formed name, so it fails when called and not when read, and the script goes
    // on with status 0. The lower-case =arrow() works because the reader puts names in upper case,
    // and shows that the library is still loaded after the errors.
    const FoxhostRun run = run_foxhost(
        "* a comment\n&& another\nNOTE and another\n\n"
        "SET LIBRARY TO /nonexistent/lib.so\n" +
        load_line() + "=ARROW(1)\n=CUSTCUR(1, 2, 3)\n=NOSUCH()\n=arrow()\nDISPLAY ARROW\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "Error: Cannot load library '/nonexistent/lib.so'.\n"
              "Error: Too many arguments.\n"
              "Error: Function argument value, type, or count is invalid.\n"
              "Error: File 'nosuch.prg' does not exist.\n" +
                  picture_text("118-arrow.art"));
}

TEST(Foxhost, UnreadableLineStopsWithItsNumberAndStatus2) {
    const struct {
        std::string line;
        std::string why;
    } cases[] = {
        {"FROB", "unknown command: FROB"},
        {"=ARROW(", "expected =NAME(arguments)"},
        {"=CUSTCUR(\"x, 1, 2)", "unterminated string"},
        {"=CUSTCUR(\"x\", 1 2, 3)", "not a string or a 32-bit integer: 1 2"},
        {"=CUSTCUR(\"x\", 4294967296, 3)", "not a string or a 32-bit integer: 4294967296"},
        {"WAIT soon", "expected WAIT milliseconds"},
        {"SET LIBRARY busycur", "expected SET LIBRARY TO path"},
    };
    // The load line and =ARROW() come first, which puts the bad line at 3. The DISPLAY after it
    // would print a picture if the script went on, so empty output proves the stop.
    for (const auto& c : cases) {
        const FoxhostRun run =
            run_foxhost(load_line() + "=ARROW()\n" + c.line + "\nDISPLAY ARROW\n");
        EXPECT_EQ(run.status, 2) << c.line;
        EXPECT_EQ(run.out, "") << c.line;
        // Searched for, not compared whole, because the temporary folder's name differs from run
        // to run.
        EXPECT_NE(run.err.find("script.prg:3: " + c.why + "\n"), std::string::npos) << run.err;
    }
}

TEST(Foxhost, TraceShowsEveryCallAndTheReleaseAtTheEnd) {
    const FoxhostRun run = run_foxhost(load_line() + "=FOXHELP()\n", "--trace", true);
    EXPECT_EQ(run.status, 0);
    std::istringstream lines(run.out);
    // Keeps what stands before "(" on each line, since the values printed after it can change
    // between runs.
    std::string line, names;
    while (std::getline(lines, line)) names += line.substr(0, line.find('(')) + " ";
    EXPECT_EQ(names,
              "LoadLibrary GetProcAddress "
              "LoadCursor LockResource LoadCursor LockResource GlobalSize GlobalUnlock "
              "GlobalUnlock ShowCursor "
              // FoxPro releases the library when it quits: DEACTIVATE, then the module goes.
              "LoadCursor LockResource LoadCursor LockResource GlobalSize GlobalUnlock "
              "GlobalUnlock ShowCursor FreeLibrary ");
    // One call is checked with its arguments; its result only as far as the 0x.
    EXPECT_NE(run.out.find("LoadCursor(0x0000, 32512) = 0x"), std::string::npos);
}

TEST(Foxhost, BadOptionsAndMissingScriptsAreRefused) {
    // The script is empty, so only the option can be at fault.
    EXPECT_EQ(run_foxhost("", "--frob").status, 2);
    EXPECT_EQ(run_foxhost("", "--clock sundial").status, 2);
    // Started directly, because run_foxhost creates the script it names.
    EXPECT_EQ(WEXITSTATUS(
                  std::system((build_dir() + "/bin/foxhost /nonexistent.prg 2>/dev/null").c_str())),
              2);
}

}  // namespace
