/*
 * Drives timers on a virtual clock that starts at 0 after a reset, so tick times can be compared
 * exactly. SetTimer registers a procedure, run_message_loop moves the clock and dispatches due
 * ticks, and advance_clock moves it without dispatching. Ticks land in a global list through
 * record, which can also run a hook that kills timers or uses up time. The tests also cover the
 * system-wide timer limit, procedure instances, the trace and what a reset clears.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "win16/system.h"
#include "win16/windows.h"

namespace {

// The four arguments of one timer call. The defaulted comparison lets whole lists of ticks be
// checked at once.
struct Tick {
    HWND hwnd;
    UINT msg;
    UINT id;
    DWORD time;
    bool operator==(const Tick&) const = default;
};

// Global because a timer procedure is a plain function and has no object to store into.
std::vector<Tick> ticks;
// What a tick does besides being recorded.
void (*on_tick)(UINT id) = nullptr;

// The tick is stored before the hook runs, so it keeps the time it was called with even if the
// hook moves the clock or kills the timer.
void record(HWND hwnd, UINT msg, UINT id, DWORD time) {
    ticks.push_back({hwnd, msg, id, time});
    if (on_tick != nullptr) on_tick(id);
}

class TimerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        win16::reset();
        // The list and the hook belong to the tests, so win16::reset does not clear them.
        ticks.clear();
        on_tick = nullptr;
    }
    void TearDown() override { win16::reset(); }
};

TEST_F(TimerTest, WindowlessIdsAreTheSystemsOwnAndDistinct) {
    const UINT a = SetTimer(0, 1, 150, record);
    const UINT b = SetTimer(0, 1, 150, record);
    EXPECT_NE(a, 0);
    EXPECT_NE(a, 1);
    EXPECT_NE(b, a);
    EXPECT_EQ(KillTimer(0, 1), FALSE);  // the id argument names no timer
    // The failed KillTimer must leave both timers alive.
    EXPECT_EQ(win16::live_timers(), 2u);
    EXPECT_EQ(KillTimer(0, a), TRUE);
    EXPECT_EQ(KillTimer(0, a), FALSE);
    EXPECT_EQ(win16::live_timers(), 1u);
    // No windows exist, and a tick needs a procedure.
    EXPECT_EQ(SetTimer(0x1234, 1, 150, record), 0);
    EXPECT_EQ(SetTimer(0, 1, 150, nullptr), 0);
}

TEST_F(TimerTest, ThirtyTwoTimersForTheWholeSystemAndTheHostCanLowerIt) {
    EXPECT_EQ(win16::timers_left(), 32);
    std::vector<UINT> ids;
    for (int i = 0; i < 32; ++i) ids.push_back(SetTimer(0, 1, 150, record));
    for (UINT id : ids) EXPECT_NE(id, 0);
    EXPECT_EQ(SetTimer(0, 1, 150, record), 0);
    EXPECT_EQ(win16::timers_left(), 0);
    // Killing a timer frees its place at once, so one more can be made.
    KillTimer(0, ids[5]);
    EXPECT_NE(SetTimer(0, 1, 150, record), 0);

    win16::reset();
    // The lowered value is the number still available: the first SetTimer uses it up and the
    // second fails.
    win16::set_timers_left(1);
    EXPECT_NE(SetTimer(0, 1, 150, record), 0);
    EXPECT_EQ(SetTimer(0, 1, 150, record), 0);
}

TEST_F(TimerTest, VirtualClockIsExactAndTicksCarryTheirFourArguments) {
    const DWORD start = GetTickCount();
    const UINT id = SetTimer(0, 1, 150, record);
    // One millisecond short of the period gives no tick. The next run ends at 149 + 1201 = 1350,
    // which is 9 * 150, so a tick due exactly at the end is still delivered.
    win16::run_message_loop(149);
    EXPECT_TRUE(ticks.empty());
    win16::run_message_loop(1201);
    EXPECT_EQ(GetTickCount(), start + 1350);
    std::vector<Tick> expected;
    for (DWORD k = 1; k <= 9; ++k) expected.push_back({0, WM_TIMER, id, start + 150 * k});
    EXPECT_EQ(ticks, expected);
}

TEST_F(TimerTest, TicksOfTwoTimersComeInTimeOrder) {
    const UINT fast = SetTimer(0, 1, 100, record);
    const UINT slow = SetTimer(0, 2, 150, record);
    win16::run_message_loop(300);
    // At 300 both timers are due, and the fast one, which was also made first, comes first.
    const std::vector<Tick> expected = {
        {0, WM_TIMER, fast, 100}, {0, WM_TIMER, slow, 150}, {0, WM_TIMER, fast, 200},
        {0, WM_TIMER, fast, 300}, {0, WM_TIMER, slow, 300},
    };
    EXPECT_EQ(ticks, expected);
}

TEST_F(TimerTest, TicksComeOnlyFromTheLoopAndALateLoopFindsOne) {
    const UINT id = SetTimer(0, 1, 150, record);
    win16::advance_clock(1000);  // the application is busy: six periods pass
    EXPECT_TRUE(ticks.empty());
    // A run of zero length still delivers what is already due. The periods that ended at 150, 300
    // and so on up to 900 merge into one tick, stamped with the current time of 1000.
    win16::run_message_loop(0);
    ASSERT_EQ(ticks.size(), 1u);
    // The countdown keeps its phase: the next tick is at 1050, not at 1150.
    win16::run_message_loop(150);
    const std::vector<Tick> expected = {{0, WM_TIMER, id, 1000}, {0, WM_TIMER, id, 1050}};
    EXPECT_EQ(ticks, expected);
}

TEST_F(TimerTest, ASlowTickProcedureGetsNoBacklog) {
    SetTimer(0, 1, 150, record);
    on_tick = [](UINT) { win16::advance_clock(500); };
    win16::run_message_loop(1000);
    // Each tick ends 500 ms later, and the loop finds one tick waiting each time:
    // due at 150, at 300 (found at 650) and at 750 (found at 1150, due before the end).
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_EQ(ticks[0].time, 150u);
    EXPECT_EQ(ticks[1].time, 650u);
    // The third tick starts after the loop's end at 1000 because it was due at 750. The hook then
    // moves the clock to 1650, and the loop stops without looking for more.
    EXPECT_EQ(ticks[2].time, 1150u);
}

TEST_F(TimerTest, AKilledTimerTicksNoMoreEvenWithATickPending) {
    // Static, so that the lambda can read it without a capture.
    static UINT other = 0;
    SetTimer(0, 1, 150, record);
    other = SetTimer(0, 1, 150, record);
    // Both timers are due at 150. Whichever ticks first kills the other and then itself, so
    // exactly one tick is recorded, and kills made inside a procedure must take effect at once.
    on_tick = [](UINT id) {
        if (id != other) KillTimer(0, other);  // the other one's tick is pending by now
        KillTimer(0, id);
    };
    win16::run_message_loop(1000);
    EXPECT_EQ(ticks.size(), 1u);
    EXPECT_EQ(win16::live_timers(), 0u);
    EXPECT_EQ(win16::timers_left(), 32);
}

TEST_F(TimerTest, ProcInstancesAreCountedAndAFreedOneIsNeverCalled) {
    const FARPROC proc = reinterpret_cast<FARPROC>(record);
    const FARPROC first = MakeProcInstance(proc, 0x0036);
    const FARPROC second = MakeProcInstance(proc, 0x0036);
    // Each call gives a new value, even for the same procedure and instance, so the two can be
    // freed separately.
    EXPECT_NE(first, proc);
    EXPECT_NE(second, first);
    EXPECT_EQ(win16::live_proc_instances(), 2u);

    SetTimer(0, 1, 150, reinterpret_cast<TIMERPROC>(first));
    const UINT live = SetTimer(0, 1, 150, reinterpret_cast<TIMERPROC>(second));
    // Tracing starts after the timers are set, so the log holds only the two frees and the two
    // dispatches.
    win16::set_trace(true);
    FreeProcInstance(first);
    FreeProcInstance(first);  // a value that is no instance any more is ignored
    EXPECT_EQ(win16::live_proc_instances(), 1u);
    win16::run_message_loop(150);
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_EQ(ticks[0].id, live);
    // The timer on the freed instance stays alive and its tick is still dispatched, but no
    // procedure is called, which the trace shows as NULL.
    const std::vector<std::string> expected = {
        "FreeProcInstance(proc#1)",
        "FreeProcInstance(proc#1)",
        "DispatchMessage(0x0000, WM_TIMER, 16385, 150) = NULL",
    };
    std::vector<std::string> got = win16::trace();
    ASSERT_EQ(got.size(), 4u);
    // The rest of this line names the test's own procedure, whose printed form is not fixed, so
    // only the start is searched for and the line is then dropped from the exact comparison.
    EXPECT_NE(got[3].find("DispatchMessage(0x0000, WM_TIMER, 16386, 150) = "), std::string::npos);
    got.pop_back();
    EXPECT_EQ(got, expected);
    EXPECT_EQ(MakeProcInstance(nullptr, 0x0036), nullptr);
}

TEST_F(TimerTest, InstancesThatAreNeverFreedDoNotRunOut) {
    const FARPROC proc = reinterpret_cast<FARPROC>(record);
    std::set<FARPROC> made;
    for (int i = 0; i < 1000; ++i) made.insert(MakeProcInstance(proc, 0x0036));
    EXPECT_EQ(made.count(nullptr), 0u);
    // A set keeps one copy of equal values, so a size of 1000 proves that no instance was handed
    // out twice.
    EXPECT_EQ(made.size(), 1000u);
    EXPECT_EQ(win16::live_proc_instances(), 1000u);

    win16::set_trace(true);
    const FARPROC last = MakeProcInstance(proc, 0x0036);
    const UINT id = SetTimer(0, 1, 150, reinterpret_cast<TIMERPROC>(last));
    // The newest instance must still be callable with a thousand older ones alive, not merely have
    // a distinct value.
    win16::run_message_loop(150);
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_EQ(ticks[0].id, id);
    KillTimer(0, id);
    FreeProcInstance(last);
    EXPECT_EQ(win16::live_proc_instances(), 1000u);
    const std::vector<std::string> got = win16::trace();
    // The five lines are the creation, SetTimer, the dispatched tick, KillTimer and the free.
    // Numbering goes on from the thousand made before tracing began, hence proc#1001.
    ASSERT_EQ(got.size(), 5u);
    EXPECT_NE(got[0].find(") = proc#1001"), std::string::npos) << got[0];
    EXPECT_EQ(got[1], "SetTimer(0x0000, 1, 150, proc#1001) = 16385");
    EXPECT_EQ(got[4], "FreeProcInstance(proc#1001)");
}

TEST_F(TimerTest, CallsAreTracedWithInstancesByNumber) {
    win16::set_trace(true);
    const FARPROC thunk = MakeProcInstance(reinterpret_cast<FARPROC>(record), 0x0036);
    const UINT id = SetTimer(0, 1, 150, reinterpret_cast<TIMERPROC>(thunk));
    win16::run_message_loop(150);
    KillTimer(0, id);
    FreeProcInstance(thunk);
    GetTickCount();
    // A procedure prints by its symbol name where it has one; a test's own has none.
    std::vector<std::string> got = win16::trace();
    ASSERT_EQ(got.size(), 6u);
    // "MakeProcInstance(" is 17 characters long, so this cuts out the text between the bracket and
    // the first comma. The dispatch line below must show the same text, since it names the
    // procedure behind the instance and not proc#1.
    const std::string proc = got[0].substr(17, got[0].find(',') - 17);
    EXPECT_EQ(got[0], "MakeProcInstance(" + proc + ", 0x0036) = proc#1");
    const std::vector<std::string> expected = {
        got[0],
        "SetTimer(0x0000, 1, 150, proc#1) = 16385",
        "DispatchMessage(0x0000, WM_TIMER, 16385, 150) = " + proc,
        "KillTimer(0x0000, 16385) = 1",
        "FreeProcInstance(proc#1)",
        "GetTickCount() = 150",
    };
    EXPECT_EQ(got, expected);
}

TEST_F(TimerTest, TheObserverSeesEveryDispatchedTick) {
    static int seen = 0;
    // Set again here because a static keeps its value if the test is repeated in the same process.
    seen = 0;
    win16::set_tick_observer([] { ++seen; });
    SetTimer(0, 1, 150, record);
    win16::run_message_loop(450);
    // Ticks at 150, 300 and 450 make three, the last falling exactly on the end of the run.
    EXPECT_EQ(seen, 3);
}

TEST_F(TimerTest, ResetForgetsTimersInstancesAndTheClock) {
    SetTimer(0, 1, 150, record);
    MakeProcInstance(reinterpret_cast<FARPROC>(record), 0x0036);
    win16::set_timers_left(3);
    // Stopping at 100 leaves the timer waiting for its first tick and the clock away from zero, so
    // the reset has something to clear in both.
    win16::run_message_loop(100);
    win16::reset();
    EXPECT_EQ(win16::live_timers(), 0u);
    EXPECT_EQ(win16::live_proc_instances(), 0u);
    EXPECT_EQ(win16::timers_left(), 32);
    EXPECT_EQ(win16::clock_kind(), win16::ClockKind::Virtual);
    EXPECT_EQ(GetTickCount(), 0u);
    // A timer that survived the reset would tick during this run.
    win16::run_message_loop(1000);
    EXPECT_TRUE(ticks.empty());
}

}  // namespace
