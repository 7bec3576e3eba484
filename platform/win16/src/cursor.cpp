// Cursors: each cursor handle names one global block that holds the whole
// cursor object. The system arrow and I-beam are one shared object each, drawn
// here; a module's cursors are built from its resources on first use.
#include <map>
#include <stdexcept>
#include <utility>

#include "internal.h"
#include "win16/resource.h"
#include "win16/textart.h"

namespace win16 {
namespace detail {
namespace {

// Builds cursor objects, hands out their handles and keeps the display count. Each source, whether
// the text art of a system cursor, a module's resources or a caller's two planes, ends in
// cursor_object, and its bytes are then stored in a global block whose kind records where it came
// from. That kind decides later which handles DestroyCursor accepts and which cursor_bytes will
// copy. The state shared by these calls is one CursorState; reset_cursors must run before the
// system cursors have handles, and forget_module_cursors drops what LoadCursor cached for a
// module.
constexpr int kCursorSize = 32;

// Our own system arrow and I-beam: black on white, unlike the library's copies,
// so that the screen shows which one is up.
const char* const kSystemArrow =
    "hotspot 0 0\n"
    "o...............................\n"
    "oo..............................\n"
    "o#o.............................\n"
    "o##o............................\n"
    "o###o...........................\n"
    "o####o..........................\n"
    "o#####o.........................\n"
    "o######o........................\n"
    "o#######o.......................\n"
    "o########o......................\n"
    "o#####oooo......................\n"
    "o##o##o.........................\n"
    "o#oo##o.........................\n"
    "oo..o##o........................\n"
    "o...o##o........................\n"
    ".....o##o.......................\n"
    ".....o##o.......................\n"
    "......oo........................\n"
    "................................\n"
    "................................\n"
    "................................\n"
    "................................\n"
    "................................\n"
    "................................\n"
    "................................\n"
    "................................\n"
    "................................\n"
    "................................\n"
    "................................\n"
    "................................\n"
    "................................\n"
    "................................\n";

// The hot spot is the middle of the stem: column 16, halfway between the serif rows 8 and 24.
const char* const kSystemIbeam =
    "hotspot 16 16\n"
    "................................\n"
    "................................\n"
    "................................\n"
    "................................\n"
    "................................\n"
    "................................\n"
    "................................\n"
    "................................\n"
    ".............###.###............\n"
    "................#...............\n"
    "................#...............\n"
    "................#...............\n"
    "................#...............\n"
    "................#...............\n"
    "................#...............\n"
    "................#...............\n"
    "................#...............\n"
    "................#...............\n"
    "................#...............\n"
    "................#...............\n"
    "................#...............\n"
    "................#...............\n"
    "................#...............\n"
    "................#...............\n"
    ".............###.###............\n"
    "................................\n"
    "................................\n"
    "................................\n"
    "................................\n"
    "................................\n"
    "................................\n"
    "................................\n";

// Holds handles only; the cursor bytes live in the global blocks that the handles name.
struct CursorState {
    HCURSOR arrow = 0;
    HCURSOR ibeam = 0;
    int display_count = 0;
    // Keyed by module and resource id, so two modules may use the same id. Created cursors are not
    // entered here.
    std::map<std::pair<HINSTANCE, WORD>, HCURSOR> loaded;
};

CursorState& state() {
    static CursorState s;
    return s;
}

WORD le16(const BYTE* p) {
    return static_cast<WORD>(p[0] | (p[1] << 8));
}
// Each byte is widened to DWORD before its shift, because a top byte of 0x80 or more shifted by 24
// would not fit a signed int.
DWORD le32(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) |
           (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[3]) << 24);
}
// Stores the low 16 bits, low byte first. A negative hot spot survives as two's complement: -1
// becomes FF FF.
void put16(BYTE* p, int value) {
    p[0] = static_cast<BYTE>(value & 0xFF);
    p[1] = static_cast<BYTE>((value >> 8) & 0xFF);
}

// Bytes in a 1-bpp row padded to whole words: width 32 gives 4, width 33 gives 6. Every plane in a
// cursor object uses this stride.
int row_bytes(int width) {
    return ((width + 15) / 16) * 2;
}

HCURSOR make_system_cursor(const char* art) {
    textart::Picture picture;
    std::string error;
    // The art is compiled in, so a picture that does not parse is a programming error and throws
    // instead of returning 0.
    if (!textart::parse(art, kCursorSize, kCursorSize, picture, error))
        throw std::logic_error("system cursor: " + error);
    std::vector<BYTE> and_plane, xor_plane;
    textart::planes(picture, row_bytes(kCursorSize), and_plane, xor_plane);
    const std::vector<BYTE> object = cursor_object(picture.x_hot, picture.y_hot, kCursorSize,
                                                   kCursorSize, and_plane.data(), xor_plane.data());
    const HCURSOR handle =
        new_block(static_cast<DWORD>(object.size()), GMEM_MOVEABLE, BlockKind::SystemCursor);
    // The object replaces the block's zero bytes at the same length, so the block's size stays as
    // requested.
    find_block(handle)->bytes = object;
    return handle;
}

// A linear search; the first entry wins if a type and id pair occurs twice.
const ResourceEntry* find_resource(const ResourceTable* table, WORD type, WORD id) {
    if (table == nullptr) return nullptr;
    for (WORD i = 0; i < table->count; ++i) {
        const ResourceEntry& entry = table->entries[i];
        if (entry.type == type && entry.id == id) return &entry;
    }
    return nullptr;
}

// A cursor object from a group's one image: hot-spot words, then a 1-bpp DIB of
// doubled height (XOR rows, then AND rows, bottom row first). Empty if malformed.
std::vector<BYTE> object_from_resource(const ResourceTable* table, WORD group_id) {
    const ResourceEntry* group = find_resource(table, RT_GROUP_CURSOR, group_id);
    // A 6-byte directory header and one 14-byte entry must be present before any field is read.
    if (group == nullptr || group->size < 6 + 14) return {};
    const BYTE* dir = group->data;
    // A cursor directory has a zero reserved word, type 2 and at least one image; any images after
    // the first are ignored.
    if (le16(dir + 0) != 0 || le16(dir + 2) != 2 || le16(dir + 4) < 1) return {};
    // The image's resource id is the last word of the first entry, at bytes 18 and 19 of the 20
    // checked above.
    const WORD image_id = le16(dir + 6 + 12);
    const ResourceEntry* image = find_resource(table, RT_CURSOR, image_id);
    // 52 bytes come before the pixels: the hot spot (4), the bitmap header (40) and the two-colour
    // table (8).
    if (image == nullptr || image->size < 4 + 40 + 8) return {};
    const BYTE* p = image->data;
    // Read as signed, so that 0xFFFF means -1 and not 65535.
    const int x_hot = static_cast<std::int16_t>(le16(p + 0));
    const int y_hot = static_cast<std::int16_t>(le16(p + 2));
    const BYTE* info = p + 4;
    const DWORD header_size = le32(info + 0);
    const int width = static_cast<int>(le32(info + 4));
    // The stored height counts both planes, so 64 means a 32-row cursor. A negative height stays
    // negative here and is refused below.
    const int height = static_cast<int>(le32(info + 8)) / 2;
    // Accepts only the 40-byte header with one plane, one bit per pixel and no compression, the
    // one form the row copy below understands.
    if (header_size != 40 || le16(info + 12) != 1 || le16(info + 14) != 1 || le32(info + 16) != 0)
        return {};
    // Checked before the sizes are computed, so the products below stay small and positive.
    if (width <= 0 || width > 256 || height <= 0 || height > 256) return {};
    // DIB rows are padded to 4 bytes but object rows to 2: at width 48 a row takes 8 bytes here
    // and 6 in the object.
    const std::size_t dib_row = static_cast<std::size_t>((width + 31) / 32) * 4;
    const std::size_t bits = 4 + 40 + 8;
    // Both planes must fit: a 32 by 32 image needs 52 + 2 * 4 * 32 = 308 bytes.
    if (image->size < bits + 2 * dib_row * height) return {};
    const BYTE* xor_bits = p + bits;
    const BYTE* and_bits = xor_bits + dib_row * height;
    const int out_row = row_bytes(width);
    std::vector<BYTE> and_rows(static_cast<std::size_t>(out_row) * height, 0);
    std::vector<BYTE> xor_rows(and_rows.size(), 0);
    for (int y = 0; y < height; ++y) {
        // Turns the rows over: with 32 rows of 4 bytes, output row 0 comes from offset 124, the
        // last row stored.
        const std::size_t from = dib_row * static_cast<std::size_t>(height - 1 - y);
        for (int b = 0; b < out_row && static_cast<std::size_t>(b) < dib_row; ++b) {
            and_rows[static_cast<std::size_t>(y) * out_row + b] = and_bits[from + b];
            xor_rows[static_cast<std::size_t>(y) * out_row + b] = xor_bits[from + b];
        }
    }
    return cursor_object(x_hot, y_hot, width, height, and_rows.data(), xor_rows.data());
}

// True when the plane starts inside a global block and would run past its end.
bool overruns_block(const void* plane, std::size_t size) {
    HGLOBAL handle = 0;
    DWORD offset = 0;
    if (!locate(plane, handle, offset)) return false;
    return offset + size > find_block(handle)->bytes.size();
}

}  // namespace

// Both planes must hold row_bytes(width) * height bytes, top row first. A 32 by 32 cursor takes 12
// + 2 * 128 = 268 bytes. The result is never empty, which lets object_from_resource use an empty
// vector for failure.
std::vector<BYTE> cursor_object(int x_hot, int y_hot, int width, int height, const BYTE* and_rows,
                                const BYTE* xor_rows) {
    const std::size_t plane = static_cast<std::size_t>(row_bytes(width)) * height;
    std::vector<BYTE> object(kCursorHeader + 2 * plane, 0);
    put16(&object[0], x_hot);
    put16(&object[2], y_hot);
    put16(&object[4], width);
    put16(&object[6], height);
    put16(&object[8], row_bytes(width));
    object[10] = 1;  // planes
    object[11] = 1;  // bits per pixel
    std::copy(and_rows, and_rows + plane, object.begin() + kCursorHeader);
    std::copy(xor_rows, xor_rows + plane, object.begin() + kCursorHeader + plane);
    return object;
}

// Frees no blocks: the old handles are merely forgotten, and both system cursors are built again
// in new blocks.
void reset_cursors() {
    CursorState& s = state();
    s.loaded.clear();
    s.display_count = 0;
    s.arrow = make_system_cursor(kSystemArrow);
    s.ibeam = make_system_cursor(kSystemIbeam);
}

// Erasing the entry along with the block matters, since LoadCursor would otherwise answer from the
// map with a handle whose block is gone. Cursors made by CreateCursor for this module are left
// alone.
void forget_module_cursors(HINSTANCE inst) {
    CursorState& s = state();
    for (auto it = s.loaded.begin(); it != s.loaded.end();) {
        if (it->first.first == inst) {
            // Deleted before the erase, which destroys the entry that holds the handle; erase then
            // gives the next position to continue from.
            delete_block(it->second);
            it = s.loaded.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace detail

using namespace detail;

int cursor_display_count() {
    return state().display_count;
}

HCURSOR system_cursor(WORD idc) {
    if (idc == IDC_ARROW_ID) return state().arrow;
    if (idc == IDC_IBEAM_ID) return state().ibeam;
    return 0;
}

std::vector<BYTE> cursor_bytes(HCURSOR cursor) {
    const Block* block = find_block(cursor);
    // Only the three cursor kinds pass; plain memory and module handles share the same table and
    // give an empty result.
    if (block == nullptr || block->kind == BlockKind::Memory || block->kind == BlockKind::Module)
        return {};
    return block->bytes;
}

}  // namespace win16

using namespace win16::detail;

HCURSOR LoadCursor(HINSTANCE inst, LPCSTR name) {
    Call call("LoadCursor", [&] { return join({hex(inst), name_or_id(name)}); });
    // Cursors are found by integer id only, so a name given as a string yields 0.
    if (!IS_INTRESOURCE(name)) return call.ret(HCURSOR{0}, [&] { return hex(0); });
    const WORD id = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
    if (inst == 0) {
        const HCURSOR handle = win16::system_cursor(id);
        return call.ret(handle, [&] { return hex(handle); });
    }
    // Looked up before the cache, so an instance that names no module fails without consulting it.
    const ResourceTable* table = module_resources(inst);
    if (table == nullptr) return call.ret(HCURSOR{0}, [&] { return hex(0); });
    auto& loaded = state().loaded;
    const auto key = std::make_pair(inst, id);
    if (auto found = loaded.find(key); found != loaded.end())
        return call.ret(found->second, [&] { return hex(found->second); });
    const std::vector<BYTE> object = object_from_resource(table, id);
    // Failures are not cached; a later call for the same id searches the resources again.
    if (object.empty()) return call.ret(HCURSOR{0}, [&] { return hex(0); });
    const HCURSOR handle = new_block(static_cast<DWORD>(object.size()), GMEM_MOVEABLE,
                                     BlockKind::ResourceCursor, inst);
    if (handle == 0) return call.ret(HCURSOR{0}, [&] { return hex(0); });
    find_block(handle)->bytes = object;
    // Entered only once the block holds its bytes, so a cached handle always came from a complete
    // build.
    loaded[key] = handle;
    return call.ret(handle, [&] { return hex(handle); });
}

HCURSOR CreateCursor(HINSTANCE inst, int x_hot, int y_hot, int width, int height,
                     const void FAR* and_plane, const void FAR* xor_plane) {
    Call call("CreateCursor", join({hex(inst), dec(x_hot), dec(y_hot), dec(width), dec(height),
                                    ptr(and_plane), ptr(xor_plane)}));
    // These limits come before the plane size is computed and hold it to 32 * 256 = 8192 bytes.
    if (and_plane == nullptr || xor_plane == nullptr || width <= 0 || width > 256 || height <= 0 ||
        height > 256)
        return call.ret(HCURSOR{0}, [&] { return hex(0); });
    const std::size_t plane = static_cast<std::size_t>(row_bytes(width)) * height;
    // Both planes are checked before cursor_object reads them, as it copies the full plane size
    // without looking at where the source ends.
    if (overruns_block(and_plane, plane) || overruns_block(xor_plane, plane))
        return call.ret(HCURSOR{0}, [&] { return hex(0); });
    const std::vector<BYTE> object =
        cursor_object(x_hot, y_hot, width, height, static_cast<const BYTE*>(and_plane),
                      static_cast<const BYTE*>(xor_plane));
    const HCURSOR handle =
        new_block(static_cast<DWORD>(object.size()), GMEM_MOVEABLE, BlockKind::CreatedCursor, inst);
    // Not put in the loaded map, so each successful call makes a separate cursor that lasts until
    // DestroyCursor or a reset of the blocks.
    if (handle != 0) find_block(handle)->bytes = object;
    return call.ret(handle, [&] { return hex(handle); });
}

BOOL DestroyCursor(HCURSOR cursor) {
    Call call("DestroyCursor", [&] { return hex(cursor); });
    const Block* block = find_block(cursor);
    // The kind check protects shared handles: destroying a system or resource cursor would leave
    // CursorState holding a dead handle.
    if (block == nullptr || block->kind != BlockKind::CreatedCursor) return call.ret(FALSE, "0");
    delete_block(cursor);
    return call.ret(TRUE, "1");
}

int ShowCursor(BOOL show) {
    Call call("ShowCursor", [&] { return dec(show); });
    int& count = state().display_count;
    // The count is not clamped: from 0, two calls with FALSE give -2, and it then takes two with
    // TRUE to return to 0.
    count += show ? 1 : -1;
    return call.ret(count, [&] { return dec(count); });
}

int GetSystemMetrics(int index) {
    Call call("GetSystemMetrics", [&] { return dec(index); });
    // Both cursor metrics are 32, the size the system cursors are drawn at; LoadCursor and
    // CreateCursor still accept other sizes.
    const int value = (index == SM_CXCURSOR || index == SM_CYCURSOR) ? kCursorSize : 0;
    return call.ret(value, [&] { return dec(value); });
}
