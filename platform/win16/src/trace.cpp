// The call trace: every call of the window system, in order, with its
// arguments and result, when the host or a test asks for it.
#include <dlfcn.h>

#include <cstdio>

#include "internal.h"

namespace win16 {
namespace {

struct TraceState {
    // Read at a call's start and again at its end; both must find it on for the call to be
    // recorded.
    bool on = false;
    // Counts the Call objects now alive, with tracing on or off.
    int depth = 0;
    std::vector<std::string> lines;
    std::function<void(const std::string&)> sink;
};

TraceState& state() {
    static TraceState s;
    return s;
}

}  // namespace

void set_trace(bool on) {
    state().on = on;
}
// Refers to the live list, which later calls extend and clear_trace empties; copy it to keep a
// snapshot.
const std::vector<std::string>& trace() {
    return state().lines;
}
void clear_trace() {
    state().lines.clear();
}
void set_trace_sink(std::function<void(const std::string&)> sink) {
    state().sink = std::move(sink);
}

// Cuts each line at its first '(', so "GlobalLock(0x0026)" counts as "GlobalLock".
std::vector<std::string> trace_names() {
    std::vector<std::string> names;
    for (const std::string& line : state().lines) names.push_back(line.substr(0, line.find('(')));
    return names;
}

namespace detail {

// Only the outermost call is recorded, so a function that uses another leaves one line. The depth
// rises even when tracing is off, so switching it on midway cannot make a nested call look
// outermost.
Call::Call(const char* name, std::string args) : name_(name), args_(std::move(args)) {
    outermost_ = state().depth == 0;
    recording_ = outermost_ && state().on;
    ++state().depth;
}

Call::~Call() {
    // A call left without a result still gets its line, just with no tail.
    if (!finished_) finish("");
    --state().depth;
}

// The first finish wins, so the destructor adds no second line. The depth is still raised while
// the sink runs, so calls the sink makes are nested and not traced.
void Call::finish(const std::string& tail) {
    if (finished_) return;
    finished_ = true;
    TraceState& s = state();
    if (!recording_ || !s.on) return;
    std::string line = std::string(name_) + "(" + args_ + ")" + tail;
    s.lines.push_back(line);
    if (s.sink) s.sink(line);
}

// Four digits are a minimum: 0x26 prints as 0x0026, and larger values simply grow longer.
std::string hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

std::string dec(long long value) {
    return std::to_string(value);
}

// Prefers forms that do not depend on where things were loaded: offset 16 in the first block reads
// 0x0026:0010, and a function reads as its name. The raw address is the last resort.
std::string ptr(const void* address) {
    if (address == nullptr) return "NULL";
    HGLOBAL handle = 0;
    DWORD offset = 0;
    if (locate(address, handle, offset)) {
        char text[24];
        std::snprintf(text, sizeof text, "0x%04X:%04X", handle, static_cast<unsigned>(offset));
        return text;
    }
    Dl_info info{};
    // dladdr reports the nearest symbol at or below the address, so an exact match is required;
    // otherwise an address inside a function would pass for the function.
    if (dladdr(address, &info) != 0 && info.dli_sname != nullptr && info.dli_saddr == address)
        return info.dli_sname;
    char text[24];
    std::snprintf(text, sizeof text, "%p", address);
    return text;
}

std::string str(const char* text) {
    if (text == nullptr) return "NULL";
    return "\"" + std::string(text) + "\"";
}

std::string name_or_id(LPCSTR name) {
    // The id test comes first because str would read the small integer as an address.
    if (IS_INTRESOURCE(name)) return dec(static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name)));
    return str(name);
}

std::string join(std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string& part : parts) {
        // The separator depends on the text so far, so empty leading parts leave no comma.
        if (!out.empty()) out += ", ";
        out += part;
    }
    return out;
}

}  // namespace detail
}  // namespace win16
