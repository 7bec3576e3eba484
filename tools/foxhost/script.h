// foxhost's script reader: one FoxPro-like line into one command.
#pragma once

#include <string>
#include <vector>

#include "foxext/host.h"

namespace foxhost {

enum class CommandKind {
    Nothing,         // blank or comment
    SetLibrary,      // SET LIBRARY TO [path [ADDITIVE]]
    ReleaseLibrary,  // RELEASE LIBRARY [path]
    Call,            // =NAME(arg, ...)
    Wait,            // WAIT ms
    Display,         // DISPLAY ARROW | DISPLAY IBEAM
    SetTimers,       // SET TIMERS TO n
};

struct Command {
    CommandKind kind = CommandKind::Nothing;
    std::string text;  // the path, the function's name, or ARROW / IBEAM
    bool additive = false;
    long number = 0;  // WAIT's milliseconds, SET TIMERS' count
    std::vector<foxext::Value> args;
};

// False with the reason in error when the line cannot be read.
bool parse_line(const std::string& line, Command& out, std::string& error);

}  // namespace foxhost
