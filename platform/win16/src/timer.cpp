// Timers without a window, procedure instances, the clock and the message loop.
#include "internal.h"

namespace win16 {
namespace detail {
void reset_timers() {}
}  // namespace detail
void set_clock(ClockKind) {}
ClockKind clock_kind() { return ClockKind::Virtual; }
void set_timers_left(int) {}
int timers_left() { return 0; }
void run_message_loop(DWORD) {}
void set_tick_observer(std::function<void()>) {}
std::size_t live_proc_instances() { return 0; }
std::size_t live_timers() { return 0; }
}  // namespace win16

using namespace win16::detail;

FARPROC MakeProcInstance(FARPROC proc, HINSTANCE inst) {
    Call call("MakeProcInstance", join({ptr(reinterpret_cast<const void*>(proc)), hex(inst)}));
    return call.ret(proc, ptr(reinterpret_cast<const void*>(proc)));
}
void FreeProcInstance(FARPROC proc) {
    Call call("FreeProcInstance", ptr(reinterpret_cast<const void*>(proc)));
    call.done();
}
UINT SetTimer(HWND hwnd, UINT id, UINT elapse_ms, TIMERPROC) {
    Call call("SetTimer", join({hex(hwnd), dec(id), dec(elapse_ms)}));
    return call.ret(UINT{0}, "0");
}
BOOL KillTimer(HWND hwnd, UINT id) {
    Call call("KillTimer", join({hex(hwnd), dec(id)}));
    return call.ret(FALSE, "0");
}
DWORD GetTickCount() {
    Call call("GetTickCount", "");
    return call.ret(DWORD{0}, "0");
}
