/*
 * Runs the built rc on small scripts in a temporary folder and checks its exit status and
 * messages. A test writes a.art, then compile writes test.rc beside it, where rc looks for the
 * pictures a script names, and runs the tool. AUDIT_BUILD_DIR must be set in the environment to
 * find it.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Compiled {
    int status = -1;
    std::string output;
};

class RcTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart; tests within one process
        // use the same path in turn, each after TearDown has removed it.
        dir = fs::temp_directory_path() / ("rc_test_" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
    }

    Compiled compile(const std::string& script) {
        write("test.rc", script);
        // popen reads only standard output, and rc reports errors on standard error, so the two
        // are joined.
        const std::string command = std::string(std::getenv("AUDIT_BUILD_DIR")) + "/tools/rc/rc " +
                                    (dir / "test.rc").string() + " " + (dir / "out.cpp").string() +
                                    " 2>&1";
        Compiled run;
        FILE* pipe = popen(command.c_str(), "r");
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) run.output += buffer;
        // pclose waits for the command and returns a wait status, from which the exit code must be
        // extracted.
        run.status = WEXITSTATUS(pclose(pipe));
        return run;
    }

    static std::string picture(int rows, const std::string& row, const std::string& hot = "1 2") {
        std::string text = "; comment\nhotspot " + hot + "\n";
        for (int i = 0; i < rows; ++i) text += row + "\n";
        return text;
    }

    fs::path dir;
};

TEST_F(RcTest, AGoodScriptCompiles) {
    write("a.art", picture(32, std::string(32, '.')));
    const Compiled run = compile("; cursors\n\n5 CURSOR a.art\n");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(fs::exists(dir / "out.cpp"));
}

TEST_F(RcTest, BadPicturesFailWithTheirFileAndLine) {
    const std::string row(32, '.');
    const struct {
        std::string art;
        std::string message;
    } cases[] = {
        {picture(31, row), "a.art:33: 31 rows, not 32"},
        {picture(33, row), "a.art:35: more than 32 rows"},
        {picture(32, std::string(31, '.')), "a.art:3: row of 31 characters, not 32"},
        {picture(1, std::string(31, '.') + "?") + picture(31, row).substr(22),
         "a.art:3: unknown character '?'"},
        {picture(32, row, "32 0"), "a.art:2: hot spot outside the picture"},
        {picture(32, row, "0 -1"), "a.art:2: hot spot outside the picture"},
        {"hotspot 1\n", "a.art:1: expected \"hotspot X Y\""},
    };
    for (const auto& c : cases) {
        write("a.art", c.art);
        const Compiled run = compile("5 CURSOR a.art\n");
        // The script itself is valid, so status 1 comes from the picture; wrong usage would give
        // 2.
        EXPECT_EQ(run.status, 1) << c.message;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}

TEST_F(RcTest, BadScriptLinesFailWithTheirLine) {
    write("a.art", picture(32, std::string(32, '.')));
    // a.art is good here, which leaves the script line at fault. The last case begins with an
    // empty line to show that skipped lines are counted too.
    const struct {
        std::string script;
        std::string message;
    } cases[] = {
        {"5 ICON a.art\n", "test.rc:1: expected \"NUMBER CURSOR file\""},
        {"5 CURSOR a.art\n5 CURSOR a.art\n",
         "test.rc:2: cursor number 5 is out of range or repeated"},
        {"\n5 CURSOR missing.art\n", "test.rc:2: "},
    };
    for (const auto& c : cases) {
        const Compiled run = compile(c.script);
        EXPECT_EQ(run.status, 1) << c.message;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}

}  // namespace
