// The library side of the interface, linked into each extension library.
#include "foxext/library.h"

#include <cstring>

HINSTANCE Inst = 0;

namespace {

// All pointers are null until the host binds. Until then locking does nothing and _HandToPtr gives
// NULL.
HostServices g_host{};

// Carries the user error's text from _UserError to DISPATCHAPI.
struct UserErrorEscape {
    const char* text;
};

// k counts from 1, so k = 2 gives byte 2 + 20 = 22. It is not checked against the block's count.
const BYTE* entry_of(const ParamBlk* parm, int k) {
    return reinterpret_cast<const BYTE*>(parm) + kParmFirstEntry + kParmEntrySize * (k - 1);
}

// Reading single bytes works at odd addresses and in any byte order of the machine.
WORD read_le16(const BYTE* p) {
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

}  // namespace

extern "C" int LIBMAIN(HINSTANCE inst, WORD, WORD, LPSTR) {
    Inst = inst;
    return 1;
}

extern "C" int LibEntry(HINSTANCE inst, WORD data_seg, WORD heap_size, LPSTR cmd_line) {
    return LIBMAIN(inst, data_seg, heap_size, cmd_line);
}

extern "C" int WEP(int) {
    return 1;
}

extern "C" void* DISPATCHAPI(int request, void* data) {
    if (request == DISPATCH_BIND) {
        // The host's functions are copied, so its struct need not outlive the call. With null data
        // the earlier binding stays and the table is still returned.
        if (data != nullptr) g_host = *static_cast<const HostServices*>(data);
        return &_FoxTable;
    }
    if (request == DISPATCH_CALL && data != nullptr) {
        const DispatchCall* call = static_cast<const DispatchCall*>(data);
        // The user error is turned into a return value here, so its exception does not cross into
        // the host.
        try {
            call->entry->function(call->parm);
        } catch (const UserErrorEscape& escape) {
            return const_cast<char*>(escape.text);
        }
    }
    return nullptr;
}

void _HLock(MHANDLE handle) {
    if (g_host.hlock != nullptr) g_host.hlock(handle);
}

void _HUnLock(MHANDLE handle) {
    if (g_host.hunlock != nullptr) g_host.hunlock(handle);
}

void FAR* _HandToPtr(MHANDLE handle) {
    return g_host.handtoptr != nullptr ? g_host.handtoptr(handle) : nullptr;
}

void _UserError(const char FAR* text) {
    // Only the pointer is thrown, so the text must outlive the function that raised the error: a
    // literal will do, a local buffer will not. An _HUnLock later in that function is skipped.
    throw UserErrorEscape{text};
}

WORD parm_count(const ParamBlk* parm) {
    return read_le16(reinterpret_cast<const BYTE*>(parm) + kParmCountOffset);
}

WORD parm_length(const ParamBlk* parm, int k) {
    return read_le16(entry_of(parm, k) + kParmLengthOffset);
}

LONG parm_long(const ParamBlk* parm, int k) {
    const BYTE* p = entry_of(parm, k) + kParmLongOffset;
    // Built up unsigned, as shifting a byte into the sign bit of a signed value is best avoided;
    // FF FF FF FF then converts to -1.
    const DWORD value = static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) |
                        (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[3]) << 24);
    return static_cast<LONG>(value);
}

MHANDLE parm_handle(const ParamBlk* parm, int k) {
    return read_le16(entry_of(parm, k) + kParmHandleOffset);
}
