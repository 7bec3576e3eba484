// Runs foxhost on a script, as a person would, and keeps what it printed.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

struct FoxhostRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string build_dir() {
    return AUDIT_BUILD_PATH;
}
inline std::string source_dir() {
    return AUDIT_SOURCE_PATH;
}

inline std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// options go before the script's path; with via_stdin the script comes on standard input.
inline FoxhostRun run_foxhost(const std::string& script, const std::string& options = "",
                              bool via_stdin = false) {
    namespace fs = std::filesystem;
    static int serial = 0;
    const fs::path dir = fs::temp_directory_path() /
                         ("foxhost_" + std::to_string(getpid()) + "_" + std::to_string(serial++));
    fs::create_directories(dir);
    std::ofstream(dir / "script.prg", std::ios::binary) << script;
    const std::string command = build_dir() + "/bin/foxhost " + options + " " +
                                (via_stdin ? "< " : "") + (dir / "script.prg").string() + " > " +
                                (dir / "out").string() + " 2> " + (dir / "err").string();
    FoxhostRun run;
    run.status = WEXITSTATUS(std::system(command.c_str()));
    run.out = read_text(dir / "out");
    run.err = read_text(dir / "err");
    fs::remove_all(dir);
    return run;
}

// A picture file without its comment lines: what DISPLAY prints of it.
inline std::string picture_text(const std::string& file) {
    std::istringstream in(read_text(source_dir() + "/cursorlib/cursors/" + file));
    std::string line, text;
    while (std::getline(in, line))
        if (line.empty() || line[0] != ';') text += line + "\n";
    return text;
}
