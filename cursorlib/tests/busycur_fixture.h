// Loads busycur through the host side of the interface, on a fresh window system.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "foxext/host.h"
#include "win16/system.h"

// AUDIT_BUILD_DIR has to be set: a std::string cannot be built from the null pointer that getenv
// gives otherwise.
inline std::string busycur_path() {
    return std::string(std::getenv("AUDIT_BUILD_DIR")) + "/lib/busycur.so";
}

class BusycurTest : public ::testing::Test {
  protected:
    // The window system is reset before the load, so handles and timers start afresh for each
    // test. On the virtual clock, time passes as a test runs the message loop.
    void SetUp() override {
        win16::reset();
        win16::set_clock(win16::ClockKind::Virtual);
        std::string error;
        lib = foxext::Library::load(busycur_path(), error);
        ASSERT_NE(lib, nullptr) << error;
        inst = lib->instance();
    }
    // The library goes first, because unloading it runs DEACTIVATE, which still draws on the
    // window system.
    void TearDown() override {
        lib.reset();
        win16::reset();
    }

    void call(const char* name, const std::vector<foxext::Value>& args = {}) {
        const foxext::CallResult result = lib->call(name, args);
        ASSERT_TRUE(result.ok) << name << ": " << result.error;
    }

    // A library cursor's object bytes, loaded as the library loads it.
    std::vector<BYTE> library_cursor(WORD number) {
        return win16::cursor_bytes(LoadCursor(inst, MAKEINTRESOURCE(number)));
    }
    static std::vector<BYTE> arrow() {
        return win16::cursor_bytes(win16::system_cursor(IDC_ARROW_ID));
    }
    static std::vector<BYTE> ibeam() {
        return win16::cursor_bytes(win16::system_cursor(IDC_IBEAM_ID));
    }
    // The object begins with x and y as signed 16-bit words, low byte first: FF FF gives -1.
    static std::pair<int, int> hot_spot(const std::vector<BYTE>& b) {
        return {static_cast<std::int16_t>(b[0] | (b[1] << 8)),
                static_cast<std::int16_t>(b[2] | (b[3] << 8))};
    }
    // Writes a handle as the trace does: 16385 gives 0x4001.
    std::string hex(unsigned value) const {
        char text[8];
        std::snprintf(text, sizeof text, "0x%04X", value);
        return text;
    }

    std::unique_ptr<foxext::Library> lib;
    HINSTANCE inst = 0;
};
