// Timers without a window, procedure instances, the clock and the message loop.
// A tick is only ever dispatched from run_message_loop, so a timer procedure
// never runs in the middle of a call of the window system or of a library.
#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <new>
#include <thread>
#include <unordered_map>

#include "internal.h"

namespace win16 {
namespace detail {
namespace {

using Millis = unsigned long long;
using SteadyClock = std::chrono::steady_clock;

// A procedure instance is a slot of the table; the slot's address is the value
// that MakeProcInstance hands out, so it is never the procedure itself.
struct ProcInstance {
    FARPROC proc = nullptr;
    HINSTANCE inst = 0;
    bool live = false;
};

struct Timer {
    HWND hwnd = 0;
    UINT elapse_ms = 0;
    TIMERPROC proc = nullptr;
    Millis due_ms = 0;     // when the countdown next runs out
    bool pending = false;  // one tick waits in the queue; never more than one
    Millis posted_ms = 0;  // when the pending tick was queued
    unsigned long order = 0;
};

constexpr int kTimersAtStart = 32;
// Window-chosen ids begin here, so that an id argument is never mistaken for one.
constexpr UINT kFirstTimerId = 0x4001;

struct TimerState {
    // Grows while memory allows, so instances that are never freed cannot use
    // it up; a deque, so a slot keeps its address.
    std::deque<ProcInstance> procs;
    std::unordered_map<const void*, std::size_t> proc_slots;  // a slot's address -> slot
    std::size_t next_proc = 0;  // round-robin, so a freed instance stays freed for long
    std::size_t live_procs = 0;
    std::map<UINT, Timer> timers;
    UINT next_id = kFirstTimerId;
    unsigned long next_order = 0;
    int left = kTimersAtStart;
    ClockKind clock = ClockKind::Virtual;
    Millis virtual_ms = 0;
    Millis real_base_ms = 0;  // the clock's value when the real clock was last started
    SteadyClock::time_point real_start = SteadyClock::now();
    std::function<void()> tick_observer;
    bool in_loop = false;
};

TimerState& state() {
    static TimerState s;
    return s;
}

FARPROC thunk_of(std::size_t slot) {
    return reinterpret_cast<FARPROC>(static_cast<void*>(&state().procs[slot]));
}

// The slot of a procedure-instance value; false when it is not one.
bool slot_of(const void* value, std::size_t& slot) {
    const auto& slots = state().proc_slots;
    const auto found = slots.find(value);
    if (found == slots.end()) return false;
    slot = found->second;
    return true;
}

// A free slot, the first after the last one given; a new one at the end when
// every slot is live. False when there is no memory for a new one.
bool free_proc_slot(std::size_t& slot) {
    TimerState& s = state();
    const std::size_t size = s.procs.size();
    for (std::size_t tried = 0; s.live_procs < size && tried < size; ++tried) {
        slot = (s.next_proc + tried) % size;
        if (!s.procs[slot].live) return true;
    }
    try {
        s.procs.emplace_back();
        s.proc_slots.emplace(&s.procs.back(), size);
    } catch (const std::bad_alloc&) {
        if (s.procs.size() > size) s.procs.pop_back();
        return false;
    }
    slot = size;
    return true;
}

const void* address_of(FARPROC proc) {
    return reinterpret_cast<const void*>(proc);
}

// "proc#N" for an instance, else the procedure's symbol name.
std::string proc_name(const void* proc) {
    std::size_t slot = 0;
    if (slot_of(proc, slot)) return "proc#" + std::to_string(slot + 1);
    return ptr(proc);
}

Millis now_ms() {
    TimerState& s = state();
    if (s.clock == ClockKind::Virtual) return s.virtual_ms;
    const auto elapsed = SteadyClock::now() - s.real_start;
    return s.real_base_ms +
           static_cast<Millis>(
               std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

// Waits until the clock reads target: the virtual clock jumps, the real one sleeps.
void advance_to(Millis target) {
    TimerState& s = state();
    if (s.clock == ClockKind::Virtual) {
        s.virtual_ms = std::max(s.virtual_ms, target);
        return;
    }
    if (target <= s.real_base_ms) return;
    std::this_thread::sleep_until(s.real_start +
                                  std::chrono::milliseconds(target - s.real_base_ms));
}

// Queues a tick for every timer whose countdown has run out. A timer that is
// already pending stays at one tick, and its countdown keeps its phase.
void post_due_ticks(Millis now) {
    for (auto& [id, timer] : state().timers) {
        if (timer.due_ms > now) continue;
        if (!timer.pending) {
            timer.pending = true;
            timer.posted_ms = timer.due_ms;
        }
        const Millis periods = (now - timer.due_ms) / timer.elapse_ms + 1;
        timer.due_ms += periods * timer.elapse_ms;
    }
}

// The pending timer queued first, at or before latest; 0 when none.
UINT first_pending(Millis latest) {
    UINT found = 0;
    const Timer* best = nullptr;
    for (const auto& [id, timer] : state().timers) {
        if (!timer.pending || timer.posted_ms > latest) continue;
        if (best == nullptr || timer.posted_ms < best->posted_ms ||
            (timer.posted_ms == best->posted_ms && timer.order < best->order)) {
            best = &timer;
            found = id;
        }
    }
    return found;
}

// Hands one pending tick to its procedure through its instance.
void dispatch(UINT id, Millis now) {
    TimerState& s = state();
    Timer& timer = s.timers.at(id);
    timer.pending = false;
    const HWND hwnd = timer.hwnd;
    const DWORD time = static_cast<DWORD>(now);
    TIMERPROC target = timer.proc;
    std::size_t slot = 0;
    if (slot_of(address_of(reinterpret_cast<FARPROC>(timer.proc)), slot)) {
        // Windows would jump into a freed thunk; here the tick is dropped instead.
        target = s.procs[slot].live ? reinterpret_cast<TIMERPROC>(s.procs[slot].proc) : nullptr;
    }
    {
        // The trace line ends before the procedure runs, so its calls are outermost.
        Call call("DispatchMessage", [&] {
            return join({hex(hwnd), "WM_TIMER", dec(id), dec(time)});
        });
        call.ret(0, [&] {
            return target == nullptr ? std::string("NULL")
                                     : ptr(address_of(reinterpret_cast<FARPROC>(target)));
        });
    }
    if (target == nullptr) return;
    target(hwnd, WM_TIMER, id, time);
    if (s.tick_observer) s.tick_observer();
}

}  // namespace

void reset_timers() {
    TimerState& s = state();
    s = TimerState{};
}

}  // namespace detail

using namespace detail;

void set_clock(ClockKind kind) {
    TimerState& s = state();
    if (kind == s.clock) return;
    // The clock's reading goes on from where it stood, so timers keep their times.
    const Millis now = now_ms();
    s.clock = kind;
    s.virtual_ms = now;
    s.real_base_ms = now;
    s.real_start = SteadyClock::now();
}

ClockKind clock_kind() {
    return state().clock;
}

void advance_clock(DWORD ms) {
    if (state().clock == ClockKind::Virtual) state().virtual_ms += ms;
}

void set_timers_left(int count) {
    state().left = std::max(count, 0);
}
int timers_left() {
    return state().left;
}

void run_message_loop(DWORD duration_ms) {
    TimerState& s = state();
    // A tick's procedure that runs the loop again gets no nested dispatch.
    if (s.in_loop) return;
    s.in_loop = true;
    const Millis end = now_ms() + duration_ms;
    while (true) {
        Millis now = now_ms();
        post_due_ticks(now);
        // A tick that fell due after the end waits for the next loop.
        if (const UINT id = first_pending(end); id != 0) {
            dispatch(id, now);
            continue;
        }
        if (now >= end) break;
        Millis next = end;
        for (const auto& [id, timer] : s.timers) next = std::min(next, timer.due_ms);
        advance_to(next);
    }
    s.in_loop = false;
}

void set_tick_observer(std::function<void()> observer) {
    state().tick_observer = std::move(observer);
}

std::size_t live_proc_instances() {
    return state().live_procs;
}
std::size_t live_timers() {
    return state().timers.size();
}

}  // namespace win16

using namespace win16::detail;

FARPROC MakeProcInstance(FARPROC proc, HINSTANCE inst) {
    Call call("MakeProcInstance", join({ptr(address_of(proc)), hex(inst)}));
    if (proc == nullptr) return call.ret(FARPROC{nullptr}, "NULL");
    TimerState& s = state();
    std::size_t slot = 0;
    if (!free_proc_slot(slot)) return call.ret(FARPROC{nullptr}, "NULL");
    s.procs[slot] = ProcInstance{proc, inst, true};
    s.next_proc = slot + 1;
    ++s.live_procs;
    const FARPROC thunk = thunk_of(slot);
    return call.ret(thunk, proc_name(address_of(thunk)));
}

void FreeProcInstance(FARPROC proc) {
    Call call("FreeProcInstance", proc_name(address_of(proc)));
    TimerState& s = state();
    std::size_t slot = 0;
    if (slot_of(address_of(proc), slot) && s.procs[slot].live) {
        s.procs[slot] = ProcInstance{};
        --s.live_procs;
    }
    call.done();
}

UINT SetTimer(HWND hwnd, UINT id, UINT elapse_ms, TIMERPROC proc) {
    Call call("SetTimer", join({hex(hwnd), dec(id), dec(elapse_ms),
                                proc_name(address_of(reinterpret_cast<FARPROC>(proc)))}));
    TimerState& s = state();
    // This window system has no windows, and a tick needs a procedure to go to.
    if (hwnd != 0 || proc == nullptr || s.left <= 0 || s.timers.size() >= 0xFFFF - kFirstTimerId)
        return call.ret(UINT{0}, "0");
    UINT chosen = s.next_id;
    while (s.timers.count(chosen) != 0)
        chosen = chosen == 0xFFFF ? kFirstTimerId : static_cast<UINT>(chosen + 1);
    s.next_id = chosen == 0xFFFF ? kFirstTimerId : static_cast<UINT>(chosen + 1);
    Timer timer;
    timer.hwnd = hwnd;
    // Windows counts a period of 0 as its shortest.
    timer.elapse_ms = elapse_ms == 0 ? 1 : elapse_ms;
    timer.proc = proc;
    timer.due_ms = now_ms() + timer.elapse_ms;
    timer.order = s.next_order++;
    s.timers[chosen] = timer;
    --s.left;
    return call.ret(chosen, dec(chosen));
}

BOOL KillTimer(HWND hwnd, UINT id) {
    Call call("KillTimer", join({hex(hwnd), dec(id)}));
    TimerState& s = state();
    const auto found = s.timers.find(id);
    if (found == s.timers.end() || found->second.hwnd != hwnd) return call.ret(FALSE, "0");
    // Its pending tick goes with it.
    s.timers.erase(found);
    ++s.left;
    return call.ret(TRUE, "1");
}

DWORD GetTickCount() {
    Call call("GetTickCount", "");
    const DWORD now = static_cast<DWORD>(now_ms());
    return call.ret(now, dec(now));
}
