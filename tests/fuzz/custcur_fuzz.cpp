// Feeds arbitrary NAME.bmp and NAME.msk contents through CUSTCUR, loaded by the
// host side as FoxPro loads it. After every call: no open file, no block left
// of the call, and a failure carries one of the known texts.
//
// Input: [mode][x][y][bmp length, 16-bit LE][bmp bytes][msk bytes, the rest]
// mode bits 0-1: 0 both files, 1 no mask, 2 mask is a directory, 3 no bitmap;
// bit 2: a name too long for the path buffer (its length from x and y).
// CUSTCUR_FUZZ_TRACE=1 records each call's trace and prints it on a failure.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "foxext/host.h"
#include "win16/system.h"

namespace {

namespace fs = std::filesystem;

std::unique_ptr<foxext::Library> library;
fs::path dir;
bool tracing = false;

const char* const kTexts[] = {
    "Could Not Read Bitmap Header File",      "Could Not Read Bitmap Information.",
    "Could Not Read Color Information",       "Could Not Allocate Memory",
    "Could Not Read Mask Header File.",       "Mask is not a valid Bitmap File.",
    "Could Not Read Mask Bitmap Information", "Could Not Read Mask Color Information",
    "Could Not Lock Memory For Mask",
};

bool known(const std::string& text, const std::string& path) {
    for (const char* t : kTexts)
        if (text == t) return true;
    const std::string open = "Could Not Open File '" + path.substr(0, 231) + "'";
    const std::string type = "'" + path.substr(0, 229) + "' is not a bitmap file.";
    return text == open || text == type;
}

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "custcur_fuzz: %s\n", what);
    for (const std::string& line : win16::trace()) std::fprintf(stderr, "  %s\n", line.c_str());
    std::abort();
}

void put(const fs::path& file, const uint8_t* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    win16::reset();
    win16::set_clock(win16::ClockKind::Virtual);
    tracing = std::getenv("CUSTCUR_FUZZ_TRACE") != nullptr;
    win16::set_trace(tracing);
    char pattern[] = "/tmp/custcur_fuzz_XXXXXX";
    check(mkdtemp(pattern) != nullptr, "no temporary folder");
    dir = pattern;
    std::string error;
    library = foxext::Library::load(BUSYCUR_PATH, error);
    check(library != nullptr, "busycur does not load");
    std::atexit([] {
        library.reset();
        fs::remove_all(dir);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    const int mode = data[0];
    const auto x = static_cast<int8_t>(data[1]);
    const auto y = static_cast<int8_t>(data[2]);
    const std::size_t rest = size - 5;
    const std::size_t split = (data[3] | (data[4] << 8)) % (rest + 1);
    const uint8_t* bmp = data + 5;
    const uint8_t* msk = bmp + split;

    std::error_code ignored;
    fs::remove_all(dir / "c.bmp", ignored);
    fs::remove_all(dir / "c.msk", ignored);
    if ((mode & 3) != 3) put(dir / "c.bmp", bmp, split);
    if ((mode & 3) == 0) put(dir / "c.msk", msk, rest - split);
    if ((mode & 3) == 2) fs::create_directory(dir / "c.msk");

    std::string name = (dir / "c").string();
    if (mode & 4) name = std::string(252 + (data[1] << 2 | data[2]), 'L');
    const std::string path = name + ".bmp";

    const std::size_t blocks = win16::live_blocks();
    if (tracing) win16::clear_trace();
    const foxext::CallResult result = library->call(
        "CUSTCUR",
        {foxext::Value::character(name), foxext::Value::number(x), foxext::Value::number(y)});
    check(win16::open_files() == 0, "a file was left open");
    check(win16::live_blocks() == blocks, "a block was left behind");
    if (result.ok) {
        check(win16::cursor_bytes(win16::system_cursor(IDC_ARROW_ID)).size() == 12 + 256,
              "the arrow changed size");
    } else {
        check(result.error.size() < 254, "the error text overran errmsg");
        check(known(result.error, path), "an unknown error text");
    }
    return 0;
}
