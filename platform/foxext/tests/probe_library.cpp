// An extension library for the interface's tests: it records what it is given.
#include <cstring>

#include "foxext/library.h"

extern "C" {
EXPORT int probe_loads = 0;
EXPORT int probe_unloads = 0;
EXPORT int probe_calls = 0;
EXPORT BYTE probe_block[kParmBlockSize];
EXPORT char probe_text[64];
EXPORT int probe_after_error = 0;
}

namespace {

void on_load(ParamBlk*) {
    ++probe_loads;
}
// Leaves a mark in the window system, which outlives the library.
void on_unload(ParamBlk*) {
    ++probe_unloads;
    ShowCursor(TRUE);
}

void record(ParamBlk* parm) {
    ++probe_calls;
    std::memcpy(probe_block, parm, kParmBlockSize);
}

// Reads its character argument the way a library must: length, not a NUL.
void text(ParamBlk* parm) {
    record(parm);
    const MHANDLE handle = parm_handle(parm, 1);
    _HLock(handle);
    const char* p = static_cast<const char*>(_HandToPtr(handle));
    const WORD n = parm_length(parm, 1) < sizeof probe_text ? parm_length(parm, 1) : 0;
    std::memcpy(probe_text, p, n);
    probe_text[n] = '\0';
    _HUnLock(handle);
}

void fail(ParamBlk* parm) {
    record(parm);
    _UserError("Probe Failed");
    probe_after_error = 1;  // never reached
}

FoxInfo probe_info[] = {
    {"LOADHOOK", on_load, CALLONLOAD, ""},
    {"UNLOADHOOK", on_unload, CALLONUNLOAD, ""},
    {"NOARGS", record, 0, ""},
    {"TAKES", record, 3, "CII"},
    {"TEXT", text, 1, "C"},
    {"FAIL", fail, 0, ""},
};

}  // namespace

FoxTable _FoxTable = {nullptr, sizeof probe_info / sizeof probe_info[0], probe_info};
