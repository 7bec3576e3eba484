// What the parts of the window system share: the call trace and the table of
// global blocks that every handle of memory, cursors and modules names.
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "win16/resource.h"
#include "win16/system.h"
#include "win16/windows.h"

namespace win16::detail {

// ---- trace ----

template <typename F>
constexpr bool kShows = std::is_invocable_r_v<std::string, F>;

// One traced call of the platform. Only the outermost call is recorded, so
// LockResource does not also show the GlobalLock it makes. Given as
// callables, the arguments and the result are formatted only when recorded,
// which keeps untraced calls (every timer tick's) cheap.
class Call {
  public:
    Call(const char* name, std::string args);
    template <typename F, std::enable_if_t<kShows<F>, int> = 0>
    Call(const char* name, F&& args) : Call(name, std::string()) {
        if (recording_) args_ = args();
    }
    ~Call();
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    // Records "name(args) = result" and hands the value back.
    template <typename T>
    T ret(T value, const std::string& shown) {
        finish(" = " + shown);
        return value;
    }
    template <typename T, typename F, std::enable_if_t<kShows<F>, int> = 0>
    T ret(T value, F&& shown) {
        finish(recording_ ? " = " + shown() : std::string());
        return value;
    }
    // Records "name(args)" for calls without a result.
    void done() { finish(""); }

  private:
    void finish(const std::string& tail);
    const char* name_ = nullptr;
    std::string args_;
    bool outermost_ = false;
    bool recording_ = false;  // outermost, with the trace on
    bool finished_ = false;
};

std::string hex(unsigned value);       // 0x0021
std::string dec(long long value);      // 118
std::string ptr(const void* address);  // 0x0021:0004 inside a block, a symbol name, or NULL
std::string str(const char* text);     // "text" or NULL
std::string name_or_id(LPCSTR name);   // 118 or "NAME"
std::string join(std::initializer_list<std::string> parts);

// ---- global blocks ----

enum class BlockKind { Memory, Module, ResourceCursor, CreatedCursor, SystemCursor };

struct Block {
    std::vector<BYTE> bytes;
    int locks = 0;
    UINT flags = 0;
    BlockKind kind = BlockKind::Memory;
    HINSTANCE owner = 0;  // the module of a resource cursor
};

// A new zero-filled block, or 0 when the table is full or the size is refused.
HGLOBAL new_block(DWORD size, UINT flags, BlockKind kind, HINSTANCE owner = 0);
// The block a handle names, or nullptr.
Block* find_block(HGLOBAL handle);
void delete_block(HGLOBAL handle);
// The handle of the block that holds the address, and the offset in it; false if none.
bool locate(const void* address, HGLOBAL& handle, DWORD& offset);
void reset_blocks();

// The largest block the window system gives (as Windows 3.1 in enhanced mode).
constexpr DWORD kMaxBlockSize = 0x00FF0000;

// ---- cursors ----

// Cursor object layout: hot spot, size, bytes per row, planes, bits per pixel, AND, XOR.
constexpr std::size_t kCursorHeader = 12;
std::vector<BYTE> cursor_object(int x_hot, int y_hot, int width, int height, const BYTE* and_rows,
                                const BYTE* xor_rows);
void reset_cursors();
void forget_module_cursors(HINSTANCE inst);

// ---- modules ----

// The resource table of a loaded module, or nullptr when inst names none.
const ResourceTable* module_resources(HINSTANCE inst);

// ---- the other parts' fresh starts ----
void reset_modules();
void reset_timers();
void reset_files();
void reset_dialogs();

}  // namespace win16::detail
