// The FoxPro for Windows extension-library interface, as both sides see it:
// the function table, the parameter block's layout and the binding entry.
#pragma once

#include "win16/windows.h"

// A handle of the host's memory, in which it keeps character values.
using MHANDLE = WORD;

// The parameter block: a 16-bit count, then one 20-byte entry per argument.
// The library reads it at these byte offsets; the host writes it at them.
struct ParamBlk;
constexpr int kParmCountOffset = 0;
constexpr int kParmFirstEntry = 2;
constexpr int kParmEntrySize = 20;
constexpr int kParmTypeOffset = 0;
constexpr int kParmLengthOffset = 4;
constexpr int kParmLongOffset = 6;
constexpr int kParmHandleOffset = 18;
constexpr int kParmMax = 24;
constexpr int kParmBlockSize = kParmFirstEntry + kParmEntrySize * kParmMax;

using FPFI = void (*)(ParamBlk FAR*);

// Parameter counts that mark the hooks the host calls by itself.
constexpr short CALLONLOAD = -2;
constexpr short CALLONUNLOAD = -3;

struct FoxInfo {
    const char* funcName;
    FPFI function;
    short parmCount;
    const char* parmTypes;
};

struct FoxTable {
    FoxTable* nextLibrary;
    short infoCount;
    FoxInfo* infoPtr;
};

// What the host lends the library at binding: the calls behind its handles.
struct HostServices {
    void (*hlock)(MHANDLE);
    void* (*handtoptr)(MHANDLE);
    void (*hunlock)(MHANDLE);
};

// DISPATCHAPI's requests.
constexpr int DISPATCH_BIND = 1;  // data: const HostServices*; returns the FoxTable*
constexpr int DISPATCH_CALL = 2;  // data: DispatchCall*; returns NULL, or the user error's text

struct DispatchCall {
    const FoxInfo* entry;
    ParamBlk* parm;
};

using DispatchProc = void* (*)(int request, void* data);
