// The interface as an extension library uses it: its module instance, the
// host's handle calls, the user-error call and reading its parameter block.
#pragma once

#include "foxext/interface.h"

// The library's own module instance handle, set by LIBMAIN before anything runs.
extern HINSTANCE Inst;

// The library's one function table; the library defines it.
extern FoxTable _FoxTable;

extern "C" {
EXPORT void* DISPATCHAPI(int request, void* data);
EXPORT int LibEntry(HINSTANCE inst, WORD data_seg, WORD heap_size, LPSTR cmd_line);
EXPORT int WEP(int exit_type);
int LIBMAIN(HINSTANCE inst, WORD data_seg, WORD heap_size, LPSTR cmd_line);
}

// Bracket the use of a handle's memory.
void _HLock(MHANDLE handle);
void _HUnLock(MHANDLE handle);
// The address of the handle's first byte; NULL when no host is bound.
void FAR* _HandToPtr(MHANDLE handle);
// Raises a FoxPro error with the text. Does not return: the call ends here
// and control goes back to the host through DISPATCHAPI.
[[noreturn]] void _UserError(const char FAR* text);

// The fields of argument k (1 for the first) of a parameter block.
WORD parm_count(const ParamBlk FAR* parm);
WORD parm_length(const ParamBlk FAR* parm, int k);
LONG parm_long(const ParamBlk FAR* parm, int k);
MHANDLE parm_handle(const ParamBlk FAR* parm, int k);
