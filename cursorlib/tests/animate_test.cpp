/*
 * Plays the two animations of the loaded library on a simulated window system and checks each step
 * by its trace of calls. A test starts or stops an animation by name, moves the virtual clock with
 * run_message_loop, then compares the traced calls, the system arrow's bytes and the library's own
 * frameno and timerid. Those two variables are found through the library file's symbol table, so
 * they hold for one load only and are looked up again after a reload. The trace grows until it is
 * cleared, so clear_trace has to come before a step whose calls are counted.
 */
#include <elf.h>
#include <link.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "busycur_fixture.h"

namespace {

// The address of one of the loaded library's own variables. The library exports
// no data, so its file's symbol table and its load address tell where it is.
void* module_variable(const std::string& path, const char* name) {
    // Carries the wanted path into the callback and the load address out of it, since
    // dl_iterate_phdr passes on a single void pointer.
    struct Search {
        std::string path;
        ElfW(Addr) base = 0;
        bool found = false;
    } search{path};
    // The walk goes on while the callback returns 0 and ends at its first other value, so 1 is
    // returned once the library is found.
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            // Both sides are compared as resolved paths, so the caller has to pass one that
            // realpath gave. An entry with an empty name, as the main program has, fails in
            // realpath and is passed over.
            auto* s = static_cast<Search*>(data);
            char real[PATH_MAX];
            if (info->dlpi_name == nullptr || realpath(info->dlpi_name, real) == nullptr ||
                s->path != real)
                return 0;
            // The difference between an address as the file states it and the same address in
            // memory; it is added to the symbol's value below.
            s->base = info->dlpi_addr;
            s->found = true;
            return 1;
        },
        &search);
    // A library that is not loaded has no base to add to, so there is no address to give.
    if (!search.found) return nullptr;
    // The file is read from disk because the full symbol table is not part of what the loader maps
    // into memory.
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> file((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    Elf64_Ehdr header;
    // A file shorter than its header would make the copy below read past the vector.
    if (file.size() < sizeof header) return nullptr;
    std::memcpy(&header, file.data(), sizeof header);
    // Gives section header k, or one of all zeros when k lies past the end of the file. Zero is
    // the type of an unused section, so the loop below skips it as it skips other types.
    auto section = [&](std::size_t k) {
        Elf64_Shdr shdr{};
        const std::size_t at = header.e_shoff + k * sizeof shdr;
        if (at + sizeof shdr <= file.size()) std::memcpy(&shdr, file.data() + at, sizeof shdr);
        return shdr;
    };
    for (std::size_t k = 0; k < header.e_shnum; ++k) {
        const Elf64_Shdr symtab = section(k);
        // The full table is wanted and not the dynamic one, since a variable that is not exported
        // is listed in the full one only.
        if (symtab.sh_type != SHT_SYMTAB) continue;
        // A symbol table's sh_link is the index of the string table that holds its names.
        const Elf64_Shdr strtab = section(symtab.sh_link);
        // Bounded by the section's size and by the file's, so a table that runs past the end of a
        // cut file is read only as far as whole entries go.
        for (std::size_t at = symtab.sh_offset;
             at + sizeof(Elf64_Sym) <= symtab.sh_offset + symtab.sh_size &&
             at + sizeof(Elf64_Sym) <= file.size();
             at += sizeof(Elf64_Sym)) {
            Elf64_Sym sym;
            std::memcpy(&sym, file.data() + at, sizeof sym);
            // st_name is an offset into the string table; one that leads outside the file has no
            // name to compare.
            if (strtab.sh_offset + sym.st_name >= file.size()) continue;
            // The first symbol of that name wins. A value of 0x4010 in a library loaded at
            // 0x7f0000000000 gives the address 0x7f0000004010. Global variables keep their plain
            // names in the table, so "frameno" is found without any decoration.
            if (std::strcmp(file.data() + strtab.sh_offset + sym.st_name, name) == 0)
                return reinterpret_cast<void*>(search.base + sym.st_value);
        }
    }
    // No table or no such name, as in a stripped library; SetUp turns this into a failed
    // assertion.
    return nullptr;
}

// Adds to the loaded library a view of its private state and helpers that read the trace. The
// helpers look at everything traced since the last clear_trace.
class AnimateTest : public BusycurTest {
  protected:
    // The base class has to load the library first, or module_variable would find no load address.
    // Tracing is turned on last, so the traces compared in the tests begin after the load and the
    // symbol search.
    void SetUp() override {
        BusycurTest::SetUp();
        char real[PATH_MAX];
        ASSERT_NE(realpath(busycur_path().c_str(), real), nullptr);
        frameno = static_cast<short*>(module_variable(real, "frameno"));
        timerid = static_cast<WORD*>(module_variable(real, "timerid"));
        ASSERT_NE(frameno, nullptr) << "the library's symbol table has no frameno";
        ASSERT_NE(timerid, nullptr);
        win16::set_trace(true);
    }

    // A freshly loaded library on a fresh window system, for one case of a table.
    void fresh() {
        // Unloading makes frameno and timerid dangle; SetUp looks both up again in the new load.
        // The tables' cases need this because they expect the numbering of a first start, proc#1
        // and timer 16385.
        TearDown();
        SetUp();
    }

    // The library cursors that the trace shows loaded, in order.
    std::vector<int> loaded() const {
        // The library's instance is part of the prefix, so the LoadCursor(0x0000, ...) that
        // fetches the system cursor in each overlay is left out. What follows the prefix starts
        // with the number, as in "109) = ...", and stoi stops at the bracket.
        const std::string prefix = "LoadCursor(" + hex(inst) + ", ";
        std::vector<int> numbers;
        for (const std::string& line : win16::trace())
            if (line.rfind(prefix, 0) == 0)
                numbers.push_back(std::stoi(line.substr(prefix.size())));
        return numbers;
    }
    // Counts timer messages delivered since the last clear: each tick is traced as one
    // DispatchMessage.
    static int ticks() {
        int count = 0;
        for (const std::string& name : win16::trace_names()) count += name == "DispatchMessage";
        return count;
    }
    static bool called(const char* name) {
        const std::vector<std::string> names = win16::trace_names();
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    // Compares whole lines, results included, so "KillTimer(0x0000, 16385) = 1" also asserts that
    // the call succeeded.
    static bool has(const std::string& line) {
        const auto& t = win16::trace();
        return std::find(t.begin(), t.end(), line) != t.end();
    }
    // The system arrow holds library cursor number's image.
    void expect_arrow_shows(WORD number) {
        // library_cursor loads the cursor with the library's instance, which loaded() would count
        // as a frame. Tracing is off for that load and on again before the assertion can leave the
        // helper.
        win16::set_trace(false);
        const std::vector<BYTE> picture = library_cursor(number);
        win16::set_trace(true);
        ASSERT_FALSE(picture.empty()) << "no cursor " << number;
        EXPECT_EQ(arrow(), picture) << "cursor " << number;
    }
    // The call with which FoxPro unloads the library, made without unloading it.
    void deactivate() {
        // Takes the row by its place in the function table, so the name is checked before the
        // call: a reordered table would otherwise run another function. The zeroed block stands
        // for a call with no arguments.
        const FoxInfo& entry = lib->table()->infoPtr[1];
        ASSERT_STREQ(entry.funcName, "DEACTIVATE");
        std::vector<char> block(kParmBlockSize, 0);
        ASSERT_TRUE(lib->call_raw(entry, reinterpret_cast<ParamBlk*>(block.data())).ok);
    }

    // Points at the library's own variable, so a test can write a frame number as well as read it.
    // Not to be used once the library is released.
    short* frameno = nullptr;
    WORD* timerid = nullptr;
};

// The cursor is FIRSTHOURGLASS + frameno, so frames 0 to 8 give 109 to 117 in turn.
const std::vector<int> kHourglass = {109, 110, 111, 112, 113, 114, 115, 116, 117};
// The order in which the face's table leads from row to row, not numeric order: 142 and 143 come
// twice, once as the mouth opens and once as it closes around 144.
const std::vector<int> kFace = {123, 129, 131, 132, 133, 134, 142, 143, 144,
                                143, 142, 135, 136, 137, 138, 139, 141};

// Follows each animation through a full cycle and one frame more, so that the wrap to the first
// frame is seen too.
TEST_F(AnimateTest, EachToggleStartsItsTimerAndPlaysItsFramesTickByTick) {
    const struct {
        const char* toggle;
        const char* proc;
        std::vector<int> cycle;
        std::pair<int, int> hot_spot;  // travels with the frames
    } cases[] = {{"HOURGLASS", "TIMERFUNCTION", kHourglass, {0, 0}},
                 {"SMILE", "TIMERSMILE", kFace, {15, 16}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toggle);
        fresh();
        const std::vector<BYTE> before = arrow();
        call(c.toggle);
        // Nothing is drawn at the call: the instance, then the timer, and no more.
        const std::vector<std::string> start = {
            "MakeProcInstance(" + std::string(c.proc) + ", " + hex(inst) + ") = proc#1",
            "SetTimer(0x0000, 1, 150, proc#1) = 16385",
        };
        // Equality with the whole trace also rules out a message box or an early LoadCursor.
        EXPECT_EQ(win16::trace(), start);
        EXPECT_EQ(*timerid, 16385);
        EXPECT_EQ(*frameno, 0);
        EXPECT_EQ(arrow(), before);
        win16::clear_trace();
        // One millisecond short of the 150 ms period: nothing may come yet. The single millisecond
        // after it brings the first tick.
        win16::run_message_loop(149);
        EXPECT_EQ(ticks(), 0);
        win16::run_message_loop(1);
        // One cycle and the first frame of the next.
        for (std::size_t k = 0; k <= c.cycle.size(); ++k) {
            // The first tick has already been run above, so only later rounds move the clock.
            if (k > 0) win16::run_message_loop(150);
            const int number = c.cycle[k % c.cycle.size()];
            EXPECT_EQ(ticks(), 1) << "tick " << k;
            EXPECT_EQ(loaded(), std::vector<int>{number}) << "tick " << k;
            // The library moves frameno on before it draws, so after a tick it names the next
            // frame. For the hourglass, k = 8 shows 117 and leaves (8 + 1) % 9 = 0.
            EXPECT_EQ(*frameno, static_cast<short>((k + 1) % c.cycle.size())) << "tick " << k;
            expect_arrow_shows(static_cast<WORD>(number));
            // The overlay copies the whole cursor object, so the hot spot changes with the
            // picture.
            EXPECT_EQ(hot_spot(arrow()), c.hot_spot);
            win16::clear_trace();
        }
    }
}

// Pins the exact calls of one tick. The timer procedures pass TRUE for ticked, so ShowCursor has
// to stand before both unlocks.
TEST_F(AnimateTest, ATickOverlaysInTheTimerFormAndHoldsNothing) {
    call("HOURGLASS");
    win16::clear_trace();
    win16::run_message_loop(150);
    const std::vector<std::string> t = win16::trace();
    // Asserted before t[1] is used, since a shorter trace would be indexed past its end.
    ASSERT_EQ(t.size(), 9u);
    const std::string prefix = "LoadCursor(" + hex(inst) + ", 109) = ";
    ASSERT_EQ(t[1].rfind(prefix, 0), 0u);
    // The frame's handle is whatever the load returned, so it is cut out of the trace and used to
    // build the lines that lock and unlock it.
    const std::string f = t[1].substr(prefix.size());
    const HCURSOR system = win16::system_cursor(IDC_ARROW_ID);
    const std::string s = hex(system);
    const std::vector<std::string> expected = {
        "DispatchMessage(0x0000, WM_TIMER, 16385, 150) = TIMERFUNCTION",
        t[1],
        "LockResource(" + f + ") = " + f + ":0000",
        "LoadCursor(0x0000, 32512) = " + s,
        "LockResource(" + s + ") = " + s + ":0000",
        "GlobalSize(" + s + ") = " + std::to_string(GlobalSize(system)),
        "ShowCursor(" + std::to_string(system) + ") = 1",
        "GlobalUnlock(" + s + ") = 0",
        "GlobalUnlock(" + f + ") = 0",
    };
    EXPECT_EQ(t, expected);
    // Each of the two objects is locked once in a tick, so its one unlock has to bring the count
    // back to 0.
    EXPECT_EQ(win16::lock_count(system), 0);
    EXPECT_EQ(win16::lock_count(LoadCursor(inst, MAKEINTRESOURCE(109))), 0);
}

// Any number outside 0 to 16 takes the table's last row, which shows 123 and leads to frame 1. 17
// is the first number past the end, -1 tries the lower bound and 32767 is the largest short.
TEST_F(AnimateTest, AFaceFrameOutsideTheTableShowsTheFirstFace) {
    for (const short outside : {short{17}, short{18}, short{100}, short{-1}, short{32767}}) {
        SCOPED_TRACE(outside);
        // Starting sets frameno to 0, so the outside value can be written only after this call.
        call("SMILE");
        *frameno = outside;
        win16::clear_trace();
        win16::run_message_loop(150);
        EXPECT_EQ(loaded(), std::vector<int>{123});
        EXPECT_EQ(*frameno, 1);
        // Stops the animation again; without it the next round's first call would stop instead of
        // start.
        call("SMILE");
    }
}

// All four pairs are tried because a toggle looks only at timerid: it does not matter which of the
// two started the animation.
TEST_F(AnimateTest, ASecondToggleOnlyStopsWhicheverAnimationRuns) {
    const struct {
        const char* start;
        const char* stop;
        // What the stopping function shows when it is called once more and starts its own
        // animation.
        int first_frame_of_stop;
    } cases[] = {{"HOURGLASS", "HOURGLASS", 109},
                 {"HOURGLASS", "SMILE", 123},
                 {"SMILE", "SMILE", 123},
                 {"SMILE", "HOURGLASS", 109}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " then " + c.stop);
        fresh();
        call(c.start);
        // Four ticks, so frameno stands at 4 and its return to 0 can be seen.
        win16::run_message_loop(600);
        win16::clear_trace();
        call(c.stop);
        // KillTimer and FreeProcInstance come once, although the stop step runs twice:
        // RESTOREARROW calls it again, and it returns at once because timerid is already 0.
        // ShowCursor is last, as this overlay is not a tick's.
        const std::vector<std::string> names = {
            "KillTimer",    "FreeProcInstance", "LoadCursor",   "LockResource", "LoadCursor",
            "LockResource", "GlobalSize",       "GlobalUnlock", "GlobalUnlock", "ShowCursor"};
        EXPECT_EQ(win16::trace_names(), names);
        EXPECT_TRUE(has("KillTimer(0x0000, 16385) = 1"));
        EXPECT_TRUE(has("FreeProcInstance(proc#1)"));
        // Read before library_cursor(118) below, whose own load would be traced as a second 118.
        EXPECT_EQ(loaded(), std::vector<int>{118});
        EXPECT_EQ(arrow(), library_cursor(118));
        EXPECT_EQ(*frameno, 0);
        EXPECT_EQ(*timerid, 0);
        EXPECT_EQ(win16::live_timers(), 0u);
        EXPECT_EQ(win16::live_proc_instances(), 0u);
        win16::clear_trace();
        // Twenty periods without a tick show that the timer is really gone.
        win16::run_message_loop(3000);
        EXPECT_EQ(ticks(), 0);
        // Stopped, so the next call starts its own animation.
        call(c.stop);
        win16::run_message_loop(150);
        EXPECT_EQ(loaded(), std::vector<int>{c.first_frame_of_stop});
    }
}

// These three end an animation through STOPANIMATION alone, which leaves frameno as it was. TOGGLE
// is what sets it to 0.
TEST_F(AnimateTest, ArrowDeactivateAndCustcurStopButKeepTheFrame) {
    const struct {
        const char* stop;
        bool standard_arrow;  // CUSTCUR failing leaves the last frame up
    } cases[] = {{"ARROW", true}, {"DEACTIVATE", true}, {"CUSTCUR", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stop);
        fresh();
        call("SMILE");
        // Seven ticks show frames 0 to 6, so cursor 142 is in the arrow and frameno is 7.
        win16::run_message_loop(7 * 150);
        ASSERT_EQ(*frameno, 7);
        const std::vector<BYTE> last_frame = arrow();
        win16::clear_trace();
        if (std::string(c.stop) == "DEACTIVATE") {
            deactivate();
        } else if (std::string(c.stop) == "CUSTCUR") {
            // The file does not exist, so the call fails, but CUSTCUR stops the animation before
            // it reads its arguments.
            EXPECT_FALSE(lib->call("CUSTCUR", {foxext::Value::character("/nonexistent/x"),
                                               foxext::Value::number(0), foxext::Value::number(0)})
                             .ok);
        } else {
            call(c.stop);
        }
        const std::vector<std::string> names = win16::trace_names();
        ASSERT_GE(names.size(), 2u);
        EXPECT_EQ(names[0], "KillTimer");
        EXPECT_EQ(names[1], "FreeProcInstance");
        EXPECT_EQ(*frameno, 7);
        EXPECT_EQ(*timerid, 0);
        EXPECT_EQ(win16::live_timers(), 0u);
        EXPECT_EQ(win16::live_proc_instances(), 0u);
        EXPECT_EQ(arrow(), c.standard_arrow ? library_cursor(118) : last_frame);
        win16::clear_trace();
        win16::run_message_loop(3000);
        EXPECT_EQ(ticks(), 0);
        // The kept 7 does no harm: the new start sets frameno to 0, and the first tick shows 123
        // again.
        call("SMILE");
        EXPECT_EQ(*frameno, 0);
        win16::run_message_loop(150);
        EXPECT_EQ(loaded(), std::vector<int>{123});
    }
}

// SetTimer returning 0 leaves timerid at 0, so the library counts as idle and the next call takes
// the starting path again.
TEST_F(AnimateTest, NoTimerLeftShowsTheBoxAndTheNextCallTriesAgain) {
    for (const char* toggle : {"HOURGLASS", "SMILE"}) {
        SCOPED_TRACE(toggle);
        fresh();
        win16::set_timers_left(0);
        call(toggle);
        const std::vector<std::string>& t = win16::trace();
        // Exactly MakeProcInstance, SetTimer and MessageBox, in that order.
        ASSERT_EQ(t.size(), 3u);
        EXPECT_EQ(t[1], "SetTimer(0x0000, 1, 150, proc#1) = 0");
        EXPECT_EQ(t[2], "MessageBox(0x0000, \"No Timers Left!\", \"Message\", 0x0000) = 1");
        ASSERT_EQ(win16::message_boxes().size(), 1u);
        const win16::MessageBoxCall& box = win16::message_boxes()[0];
        EXPECT_EQ(box.owner, 0);
        EXPECT_EQ(box.text, "No Timers Left!");
        EXPECT_EQ(box.caption, "Message");
        EXPECT_EQ(box.style, MB_OK);
        EXPECT_EQ(*timerid, 0);
        EXPECT_EQ(*frameno, 0);
        win16::clear_trace();
        win16::run_message_loop(3000);
        EXPECT_EQ(ticks(), 0);
        // Nothing runs, so ARROW has nothing to stop; the unused instance stays made.
        call("ARROW");
        EXPECT_FALSE(called("KillTimer"));
        EXPECT_FALSE(called("FreeProcInstance"));
        EXPECT_EQ(win16::live_proc_instances(), 1u);

        win16::set_timers_left(1);
        win16::clear_trace();
        call(toggle);
        EXPECT_EQ(win16::trace()[1], "SetTimer(0x0000, 1, 150, proc#2) = 16385");
        // Still the one box of the failed start: the successful one adds none.
        EXPECT_EQ(win16::message_boxes().size(), 1u);
        win16::run_message_loop(150);
        EXPECT_EQ(ticks(), 1);
        call(toggle);
        EXPECT_TRUE(has("FreeProcInstance(proc#2)"));
        EXPECT_EQ(win16::live_proc_instances(), 1u);
    }
}

TEST_F(AnimateTest, ManyStartsWithoutATimerLeaveLaterStartsWorking) {
    win16::set_trace(false);
    win16::set_timers_left(0);
    // As each start fails, timerid stays 0 and no call is taken for a stop. That is why 1000 calls
    // give 1000 boxes and not 500.
    for (int i = 0; i < 1000; ++i) call(i % 2 == 0 ? "HOURGLASS" : "SMILE");
    EXPECT_EQ(win16::message_boxes().size(), 1000u);
    EXPECT_EQ(win16::live_proc_instances(), 1000u);  // each start's instance stays made

    win16::set_timers_left(1);
    win16::set_trace(true);
    call("HOURGLASS");
    EXPECT_NE(*timerid, 0);
    EXPECT_EQ(win16::message_boxes().size(), 1000u);
    win16::run_message_loop(150);
    EXPECT_EQ(loaded(), std::vector<int>{109});
}

// The list holds starts, stops by the same and by the other toggle, ARROW with nothing running,
// and fixed shapes during an animation. The fixed shapes leave the timer alone: SMILE, NOIBEAM,
// SHOWIBEAM keeps one timer alive until HOURGLASS stops it.
TEST_F(AnimateTest, AtMostOneAnimationTimerWhateverTheOrderOfCalls) {
    const char* calls[] = {"HOURGLASS", "SMILE",     "SMILE",     "HOURGLASS", "HOURGLASS",
                           "FOXPRO",    "HOURGLASS", "ARROW",     "ARROW",     "SMILE",
                           "NOIBEAM",   "SHOWIBEAM", "HOURGLASS", "SMILE",     "FOXHELP"};
    for (const char* name : calls) {
        call(name);
        // Longer than one period, so a running animation ticks at least once between two calls.
        win16::run_message_loop(200);
        SCOPED_TRACE(name);
        EXPECT_LE(win16::live_timers(), 1u);
        // timerid has to agree with the window system after each call: nonzero exactly while a
        // timer lives.
        EXPECT_EQ(win16::live_timers(), *timerid != 0 ? 1u : 0u);
        EXPECT_EQ(win16::live_proc_instances(), win16::live_timers());
    }
}

TEST_F(AnimateTest, AFixedShapeLastsUntilTheNextTickAndTheIbeamNeverAnimates) {
    call("HOURGLASS");
    // Two ticks, 109 and 110, so the next frame due is 111.
    win16::run_message_loop(300);
    call("FOXPRO");
    call("NOIBEAM");
    // FOXPRO's cursor is still there because NOIBEAM writes to the I-beam only.
    expect_arrow_shows(103);
    const std::vector<BYTE> ibeam_now = ibeam();
    win16::clear_trace();
    win16::run_message_loop(150);
    // The frame that would have come without the calls.
    EXPECT_EQ(loaded(), std::vector<int>{111});
    expect_arrow_shows(111);
    // Ten more ticks, over a full cycle of nine, none of which may touch the I-beam.
    win16::run_message_loop(1500);
    EXPECT_EQ(ibeam(), ibeam_now);
}

TEST_F(AnimateTest, UnloadingWhileAnimatingKillsTheTimerBeforeTheLibraryGoes) {
    call("SMILE");
    win16::run_message_loop(450);
    win16::set_trace(false);
    // Read while the library is loaded, since its cursors cannot be loaded by its instance
    // afterwards.
    const std::vector<BYTE> standard = library_cursor(118);
    win16::set_trace(true);
    win16::clear_trace();
    // From here on frameno and timerid point into a library that is gone, so the checks below ask
    // the window system instead.
    lib->release();
    const std::vector<std::string> names = win16::trace_names();
    // A name that was not traced gives end(), so a missing KillTimer fails the first comparison.
    const auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name); };
    EXPECT_LT(at("KillTimer"), at("FreeProcInstance"));
    EXPECT_LT(at("FreeProcInstance"), at("FreeLibrary"));
    EXPECT_EQ(win16::live_timers(), 0u);
    EXPECT_EQ(win16::live_proc_instances(), 0u);
    // The arrow holds a copy of the bytes, which outlives the library it came from.
    EXPECT_EQ(arrow(), standard);
    win16::clear_trace();
    win16::run_message_loop(3000);
    EXPECT_EQ(ticks(), 0);
}

}  // namespace
