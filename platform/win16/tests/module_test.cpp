/*
 * Loads real shared objects as modules and follows their life through counters that the probe
 * module exports. LoadLibrary calls the probe's LibEntry on the first use only, later loads add a
 * use, and the object leaves the process with the last FreeLibrary. Other tests cover the load
 * error values and the lookup of exported procedures.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "win16/system.h"
#include "win16/windows.h"

namespace {

// AUDIT_BUILD_DIR must be set, as a std::string cannot be made from a null pointer.
std::string module_path(const char* name) {
    return std::string(std::getenv("AUDIT_BUILD_DIR")) + "/tests/modules/" + name;
}

// The probe's counters, read through the loaded object itself.
int* probe_int(const char* symbol) {
    // RTLD_NOLOAD finds the object only if it is already in the process, so a null result also
    // tells a test that the module has been unloaded.
    void* object = dlopen(module_path("win16_probe.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (object == nullptr) return nullptr;
    int* value = static_cast<int*>(dlsym(object, symbol));
    // Gives back just the reference taken above. The returned pointer is valid only while
    // something else keeps the object loaded.
    dlclose(object);
    return value;
}

class ModuleTest : public ::testing::Test {
  protected:
    void SetUp() override { win16::reset(); }
    void TearDown() override { win16::reset(); }
};

TEST_F(ModuleTest, LoadRunsTheInitialisationOnceAndTheLastFreeRunsWep) {
    const std::size_t blocks = win16::live_blocks();
    const HINSTANCE inst = LoadLibrary(module_path("win16_probe.so").c_str());
    ASSERT_GE(inst, HINSTANCE_ERROR);
    int* entries = probe_int("probe_entries");
    int* exits = probe_int("probe_exits");
    ASSERT_NE(entries, nullptr);
    EXPECT_EQ(*entries, 1);
    EXPECT_EQ(*reinterpret_cast<HINSTANCE*>(probe_int("probe_inst")), inst);

    // A second load is a second use of the same module.
    EXPECT_EQ(LoadLibrary(module_path("win16_probe.so").c_str()), inst);
    EXPECT_EQ(*entries, 1);
    FreeLibrary(inst);
    EXPECT_EQ(*exits, 0);
    // One use remains after the first FreeLibrary, so the module must still supply its cursor.
    EXPECT_NE(LoadCursor(inst, MAKEINTRESOURCE(7)), 0);
    FreeLibrary(inst);
    // From here the entries and exits pointers refer to an unloaded object and must not be read.
    EXPECT_EQ(probe_int("probe_exits"), nullptr) << "the module should be unloaded";
    EXPECT_EQ(win16::live_blocks(), blocks);
    EXPECT_EQ(LoadCursor(inst, MAKEINTRESOURCE(7)), 0);
}

TEST_F(ModuleTest, FailuresGiveTheirErrorValues) {
    // Results below HINSTANCE_ERROR are errors: 2 for a path that cannot be found or is null, 11
    // for an object without LibEntry, and 14 below for a LibEntry that returns 0.
    EXPECT_EQ(LoadLibrary("/nonexistent/module.so"), 2);
    EXPECT_EQ(LoadLibrary(nullptr), 2);
    EXPECT_EQ(LoadLibrary(module_path("win16_plain.so").c_str()), 11);
    const std::size_t blocks = win16::live_blocks();

    ASSERT_GE(LoadLibrary(module_path("win16_probe.so").c_str()), HINSTANCE_ERROR);
    FreeLibrary(LoadLibrary(module_path("win16_probe.so").c_str()));
    // The module is still loaded once; tell it to refuse its next start.
    win16::reset();
    // This direct reference keeps the object in memory, so the refusal flag set in it is still
    // there when LoadLibrary calls LibEntry.
    void* object = dlopen(module_path("win16_probe.so").c_str(), RTLD_NOW);
    ASSERT_NE(object, nullptr);
    *static_cast<int*>(dlsym(object, "probe_refuse")) = 1;
    EXPECT_EQ(LoadLibrary(module_path("win16_probe.so").c_str()), 14);
    *static_cast<int*>(dlsym(object, "probe_refuse")) = 0;
    dlclose(object);
    EXPECT_EQ(win16::live_blocks(), blocks);
}

TEST_F(ModuleTest, GetProcAddressFindsExportsOnly) {
    const HINSTANCE inst = LoadLibrary(module_path("win16_probe.so").c_str());
    ASSERT_GE(inst, HINSTANCE_ERROR);
    EXPECT_NE(GetProcAddress(inst, "WEP"), nullptr);
    EXPECT_EQ(GetProcAddress(inst, "NOSUCHPROC"), nullptr);
    EXPECT_EQ(GetProcAddress(0x1234, "WEP"), nullptr);
    EXPECT_EQ(GetProcAddress(inst, MAKEINTRESOURCE(1)), nullptr);
    FreeLibrary(inst);
}

}  // namespace
