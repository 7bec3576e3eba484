/*
 * Checks how the cursor library presents itself to its host: the function table, the exported
 * procedures, and the system calls made while it loads. The first two tests read the copy the
 * fixture holds in lib and inst; the last drops that copy and loads a new one under a trace.
 */
#include <cstring>

#include "busycur_fixture.h"

namespace {

TEST_F(BusycurTest, FunctionTableListsTheTenEntriesInOrder) {
    const FoxTable* table = lib->table();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->nextLibrary, nullptr);
    // Fatal, since the loop below reads infoPtr[0] to infoPtr[9] and a shorter table would be read
    // past its end.
    ASSERT_EQ(table->infoCount, 10);
    const struct {
        const char* name;
        short count;
        const char* types;
    } expected[] = {
        {"ACTIVATE", -2, ""}, {"DEACTIVATE", -3, ""}, {"HOURGLASS", 0, ""},  {"SMILE", 0, ""},
        {"ARROW", 0, ""},     {"FOXPRO", 0, ""},      {"CUSTCUR", 3, "CII"}, {"NOIBEAM", 0, ""},
        {"SHOWIBEAM", 0, ""}, {"FOXHELP", 0, ""},
    };
    for (int i = 0; i < 10; ++i) {
        const FoxInfo& entry = table->infoPtr[i];
        EXPECT_STREQ(entry.funcName, expected[i].name) << i;
        EXPECT_EQ(entry.parmCount, expected[i].count) << expected[i].name;
        EXPECT_STREQ(entry.parmTypes, expected[i].types) << expected[i].name;
        EXPECT_NE(entry.function, nullptr) << expected[i].name;
    }
}

TEST_F(BusycurTest, ExportsItsProceduresByName) {
    for (const char* name : {"DISPATCHAPI", "WEP", "TIMERFUNCTION", "TIMERSMILE"})
        EXPECT_NE(GetProcAddress(inst, name), nullptr) << name;
    using Wep = int (*)(int);
    EXPECT_EQ(reinterpret_cast<Wep>(GetProcAddress(inst, "WEP"))(1), 1);
}

TEST_F(BusycurTest, LoadingChangesNoCursorAndActivateDoesNothing) {
    // The fixture's copy is released before tracing starts, so its unload calls stay out of the
    // exact list compared below.
    lib.reset();
    win16::reset();
    win16::set_trace(true);
    const std::vector<BYTE> before = arrow();
    std::string error;
    auto again = foxext::Library::load(busycur_path(), error);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(win16::trace_names(), (std::vector<std::string>{"LoadLibrary", "GetProcAddress"}));
    EXPECT_EQ(arrow(), before);
    EXPECT_EQ(win16::cursor_display_count(), 0);
}

}  // namespace
