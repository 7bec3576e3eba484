// The stand-in window system's own controls: what the host and tests use to
// drive and observe it. Nothing of the real platform; the programs never call these.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "win16/windows.h"

namespace win16 {

// Back to a freshly started window system: no blocks, modules, timers, files;
// system cursors redrawn; display count 0; trace off and empty; virtual clock at 0.
void reset();

// ---- call trace ----
void set_trace(bool on);
const std::vector<std::string>& trace();
void clear_trace();
// Called with each trace line as it is recorded (in addition to keeping it).
void set_trace_sink(std::function<void(const std::string&)> sink);
// The trace lines' function names only, in order (for asserting call orders).
std::vector<std::string> trace_names();

// ---- counts a test reads ----
std::size_t live_blocks();
int lock_count(HGLOBAL mem);
std::size_t open_files();
std::size_t live_proc_instances();
std::size_t live_timers();
int cursor_display_count();

// ---- the screen's view of the shared system cursors ----
// The handle of IDC_ARROW_ID or IDC_IBEAM_ID, without a trace line; 0 otherwise.
HCURSOR system_cursor(WORD idc);
// A copy of a cursor object's bytes (hot spot, size, format, AND, XOR), without a trace line.
std::vector<BYTE> cursor_bytes(HCURSOR cursor);

// ---- timers and the clock ----
enum class ClockKind { Real, Virtual };
void set_clock(ClockKind kind);
ClockKind clock_kind();
// How many more timers SetTimer may give; the window system starts with 32.
void set_timers_left(int count);
int timers_left();
// Runs the message loop for duration_ms on the clock, dispatching timer ticks;
// a late loop finds at most one tick waiting per timer.
void run_message_loop(DWORD duration_ms);
// Moves the virtual clock on without running the loop, as while the application
// is busy; ticks that fall due wait for the loop. Ignored on the real clock.
void advance_clock(DWORD ms);
// Called after every dispatched tick (the screen redraws).
void set_tick_observer(std::function<void()> observer);

// ---- message boxes ----
struct MessageBoxCall {
    HWND owner = 0;
    std::string text;
    std::string caption;
    UINT style = 0;
};
// The screen shows boxes; without a handler a box is recorded and answered IDOK.
void set_message_box_handler(std::function<int(const MessageBoxCall&)> handler);
const std::vector<MessageBoxCall>& message_boxes();

}  // namespace win16
