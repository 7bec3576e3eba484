/*
 * Tests foxext::Library against a probe module and reads the probe's exported counters and buffers
 * to see what arrived on the library's side. The fixture loads the probe afresh for each test and
 * releases it afterwards, with the win16 state reset around both. AUDIT_BUILD_DIR must be set,
 * since the module paths are built from it.
 */
#include "foxext/host.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "win16/system.h"

namespace {

std::string probe_path() {
    return std::string(std::getenv("AUDIT_BUILD_DIR")) + "/tests/modules/foxext_probe.so";
}

template <typename T>
T* probe(const char* symbol) {
    // RTLD_NOLOAD finds the module only if it is already loaded, so nullptr also serves as proof
    // that it was unloaded.
    void* object = dlopen(probe_path().c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (object == nullptr) return nullptr;
    T* value = static_cast<T*>(dlsym(object, symbol));
    // Gives back only the reference taken by dlopen above. The returned address stays good as long
    // as the Library holds the module.
    dlclose(object);
    return value;
}

WORD le16(const BYTE* p) {
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

class HostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        win16::reset();
        std::string error;
        library = foxext::Library::load(probe_path(), error);
        ASSERT_NE(library, nullptr) << error;
    }
    void TearDown() override {
        // The library goes first, because its unload hook still works on the win16 state that the
        // next line resets.
        library.reset();
        win16::reset();
    }
    std::unique_ptr<foxext::Library> library;
};

TEST_F(HostTest, HooksRunAtLoadAndReleaseAndAreNotCallable) {
    EXPECT_EQ(*probe<int>("probe_loads"), 1);
    EXPECT_EQ(*probe<int>("probe_unloads"), 0);
    EXPECT_EQ(library->find("LOADHOOK"), nullptr);
    EXPECT_FALSE(library->call("UNLOADHOOK", {}).ok);
    library->release();
    // The probe's own unload counter disappears with the module, so the hook is recognised by its
    // effect on the cursor count, which outlives it.
    EXPECT_EQ(win16::cursor_display_count(), 1) << "the unload hook should have run";
    EXPECT_EQ(probe<int>("probe_unloads"), nullptr) << "the library should be unloaded";
}

TEST_F(HostTest, FindsFunctionsByNameInAnyCase) {
    ASSERT_NE(library->find("takes"), nullptr);
    EXPECT_STREQ(library->find("Takes")->parmTypes, "CII");
    EXPECT_EQ(library->find("NOSUCH"), nullptr);
    const foxext::CallResult result = library->call("NoSuch", {});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "File 'nosuch.prg' does not exist.");
}

// The three entries start at bytes 2, 22 and 42. 65536 + 5 is 0x00010005, stored low byte first as
// 5, 0, 1, 0.
TEST_F(HostTest, BuildsTheParameterBlockByteForByte) {
    using foxext::Value;
    ASSERT_TRUE(
        library
            ->call("TAKES", {Value::character("ABC"), Value::number(65536 + 5), Value::number(-1)})
            .ok);
    const BYTE* b = probe<BYTE>("probe_block");
    EXPECT_EQ(le16(b + 0), 3);
    EXPECT_EQ(b[2 + 0], 'C');
    EXPECT_EQ(le16(b + 2 + 4), 3);
    // The handle's number is not fixed, so the test asks only that it is not 0, the value for
    // failure.
    EXPECT_NE(le16(b + 2 + 18), 0);
    EXPECT_EQ(b[22 + 0], 'I');
    EXPECT_EQ(std::vector<BYTE>(b + 22 + 6, b + 22 + 10), (std::vector<BYTE>{5, 0, 1, 0}));
    EXPECT_EQ(std::vector<BYTE>(b + 42 + 6, b + 42 + 10),
              (std::vector<BYTE>{0xFF, 0xFF, 0xFF, 0xFF}));
    // The value's handle lives for the call only.
    EXPECT_EQ(foxext::live_value_handles(), 0u);
}

// Covers too few and too many arguments, and a wrong type in either direction: a number for a C
// and a text for an I.
TEST_F(HostTest, WrongArgumentsNeverReachTheLibrary) {
    using foxext::Value;
    const struct {
        const char* name;
        std::vector<Value> args;
        const char* error;
    } cases[] = {
        {"TAKES", {Value::character("A"), Value::number(1)}, "Too few arguments."},
        {"TAKES",
         {Value::character("A"), Value::number(1), Value::number(2), Value::number(3)},
         "Too many arguments."},
        {"TAKES",
         {Value::number(1), Value::number(1), Value::number(2)},
         "Function argument value, type, or count is invalid."},
        {"TAKES",
         {Value::character("A"), Value::character("B"), Value::number(2)},
         "Function argument value, type, or count is invalid."},
        {"NOARGS", {Value::number(1)}, "Too many arguments."},
    };
    for (const auto& c : cases) {
        const foxext::CallResult result = library->call(c.name, c.args);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_EQ(result.error, c.error) << c.name;
    }
    // The refusals must happen on the host's side, before the function is entered and before any
    // handle is made.
    EXPECT_EQ(*probe<int>("probe_calls"), 0);
    EXPECT_EQ(foxext::live_value_handles(), 0u);
}

TEST_F(HostTest, CharacterValueIsItsCharactersOnly) {
    ASSERT_TRUE(library->call("TEXT", {foxext::Value::character("FILLS")}).ok);
    EXPECT_STREQ(probe<char>("probe_text"), "FILLS");
    // The empty text follows a longer one, so characters left over from the first call would show.
    ASSERT_TRUE(library->call("TEXT", {foxext::Value::character("")}).ok);
    EXPECT_STREQ(probe<char>("probe_text"), "");
}

TEST_F(HostTest, UserErrorEndsTheCallWithItsText) {
    const foxext::CallResult result = library->call("FAIL", {});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Probe Failed");
    // The function was entered once, and the zero below shows that nothing after its _UserError
    // ran.
    EXPECT_EQ(*probe<int>("probe_calls"), 1);
    EXPECT_EQ(*probe<int>("probe_after_error"), 0);
    // The library is still usable afterwards.
    EXPECT_TRUE(library->call("NOARGS", {}).ok);
}

// Uses no fixture, as no library is to be loaded beforehand. The first path cannot be loaded at
// all; the second loads but does not bind, and so has to be freed again.
TEST(HostLoad, RefusesWhatIsNoFoxProLibrary) {
    win16::reset();
    std::string error;
    EXPECT_EQ(foxext::Library::load("/nonexistent/lib.so", error), nullptr);
    EXPECT_EQ(error, "Cannot load library '/nonexistent/lib.so'.");
    const std::string plain =
        std::string(std::getenv("AUDIT_BUILD_DIR")) + "/tests/modules/win16_probe.so";
    EXPECT_EQ(foxext::Library::load(plain, error), nullptr);
    EXPECT_EQ(error, "'" + plain + "' is not a FoxPro library.");
    EXPECT_EQ(win16::live_blocks(), 2u);  // the two system cursors
}

}  // namespace
