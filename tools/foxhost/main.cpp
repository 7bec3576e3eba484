// foxhost: a stand-in for the FoxPro application and its screen. It runs a
// script of FoxPro-like lines against extension libraries.
//
//   foxhost [--trace] [--clock real|virtual] [--show] [SCRIPT]
//
// Without SCRIPT it reads standard input. A line it cannot read stops it with
// exit status 2; a library's error is printed and the script goes on.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <vector>

#include "foxext/host.h"
#include "screen.h"
#include "script.h"
#include "win16/system.h"

namespace {

void usage() {
    std::cerr << "usage: foxhost [--trace] [--clock real|virtual] [--show] [SCRIPT]\n";
}

// Holds the loaded libraries in load order, which decides which one answers a call. The screen is
// borrowed and must outlive the session.
struct Session {
    foxhost::Screen& screen;
    std::vector<std::unique_ptr<foxext::Library>> libraries;

    void error(const std::string& text) { screen.print("Error: " + text + "\n"); }

    void set_library(const foxhost::Command& command) {
        // Without the additive flag the old libraries go before the new one is tried, so a failed
        // load leaves none loaded. An empty name therefore just releases everything.
        if (!command.additive) release_all();
        if (command.text.empty()) return;
        std::string why;
        auto library = foxext::Library::load(command.text, why);
        if (library == nullptr) {
            error(why);
            return;
        }
        libraries.push_back(std::move(library));
    }

    // An empty path releases all libraries. Otherwise the text must equal the library's own path()
    // exactly, and if the same path was loaded twice, the earliest is released and the other
    // stays.
    void release(const std::string& path) {
        if (path.empty()) {
            release_all();
            return;
        }
        auto found = std::find_if(libraries.begin(), libraries.end(),
                                  [&](const auto& library) { return library->path() == path; });
        if (found == libraries.end()) {
            error("Library '" + path + "' is not loaded.");
            return;
        }
        libraries.erase(found);
    }

    // Released last loaded first, as the host unloads them when it quits.
    void release_all() {
        while (!libraries.empty()) libraries.pop_back();
    }

    // The first library in load order that has the function takes the call, so an earlier library
    // hides a function of the same name in a later one. A failed call is reported and does not
    // pass on to the next library.
    void call(const foxhost::Command& command) {
        for (auto& library : libraries) {
            if (library->find(command.text) == nullptr) continue;
            const foxext::CallResult result = library->call(command.text, command.args);
            if (!result.ok) error(result.error);
            return;
        }
        error(foxext::no_such_function(command.text).error);
    }
};

}  // namespace

// Reads the options, connects the screen to the window system, then runs the script line by line.
// Status 2 means a bad option, a script that cannot be opened or a line that cannot be parsed;
// errors from libraries leave it at 0.
int main(int argc, char** argv) {
    bool trace = false, show = false;
    win16::ClockKind clock = win16::ClockKind::Real;
    const char* script = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--trace") == 0) {
            trace = true;
        } else if (std::strcmp(argv[i], "--show") == 0) {
            show = true;
        } else if (std::strcmp(argv[i], "--clock") == 0 && i + 1 < argc) {
            // The value is consumed here. A --clock at the end of the line has no value, misses
            // this branch and ends in the usage message.
            const std::string kind = argv[++i];
            if (kind == "real") {
                clock = win16::ClockKind::Real;
            } else if (kind == "virtual") {
                clock = win16::ClockKind::Virtual;
            } else {
                usage();
                return 2;
            }
        } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
            // A lone "-" does not come here, because its second character is the NUL; it is taken
            // as a script name.
            usage();
            return 2;
        } else if (script == nullptr) {
            script = argv[i];
        } else {
            usage();
            return 2;
        }
    }

    std::ifstream file;
    if (script != nullptr) {
        file.open(script);
        if (!file) {
            std::cerr << "foxhost: cannot open " << script << "\n";
            return 2;
        }
    }
    std::istream& in = script != nullptr ? file : std::cin;
    const std::string name = script != nullptr ? script : "(standard input)";

    win16::set_clock(clock);
    // A box waits for Enter only where a person can press it.
    foxhost::Screen screen(stdout, show, script != nullptr && isatty(STDIN_FILENO));
    screen.attach();
    if (trace) {
        win16::set_trace(true);
        // Trace lines go through print, so the next arrow frame is drawn below them instead of
        // over them. The sink keeps a reference to screen.
        win16::set_trace_sink([&screen](const std::string& line) { screen.print(line + "\n"); });
    }

    // Declared after screen, so it is destroyed first and its reference stays valid.
    Session session{screen, {}};
    std::string line;
    int number = 0;
    int status = 0;
    while (std::getline(in, line)) {
        ++number;
        foxhost::Command command;
        std::string why;
        if (!foxhost::parse_line(line, command, why)) {
            // Flushing first puts the output of earlier lines ahead of the message when both
            // streams go to the same place.
            std::fflush(stdout);
            std::cerr << "foxhost: " << name << ":" << number << ": " << why << "\n";
            status = 2;
            // This leaves the reading loop, not the program: the libraries are still released
            // below and status keeps its 2.
            break;
        }
        switch (command.kind) {
            case foxhost::CommandKind::Nothing:
                break;
            case foxhost::CommandKind::SetLibrary:
                session.set_library(command);
                break;
            case foxhost::CommandKind::ReleaseLibrary:
                session.release(command.text);
                break;
            case foxhost::CommandKind::Call:
                session.call(command);
                break;
            case foxhost::CommandKind::Wait:
                win16::run_message_loop(static_cast<DWORD>(command.number));
                break;
            case foxhost::CommandKind::Display:
                screen.display(command.text == "ARROW" ? IDC_ARROW_ID : IDC_IBEAM_ID);
                break;
            case foxhost::CommandKind::SetTimers:
                win16::set_timers_left(static_cast<int>(command.number));
                break;
        }
        // A command may have changed the arrow without a tick, so it is compared again after each
        // line; without --show this does nothing.
        screen.show_arrow();
    }
    // FoxPro releases its libraries when it quits.
    session.release_all();
    // Unloading can change the arrow too, so one last comparison follows the release.
    screen.show_arrow();
    std::fflush(stdout);
    return status;
}
