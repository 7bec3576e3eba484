// Global memory: blocks behind 16-bit handles with lock counts. A handle that
// names no block is refused with the call's failure value, never dereferenced.
#include <array>
#include <memory>

#include "internal.h"

namespace win16 {
namespace detail {
namespace {

// Handles look like Windows selectors: slot << 3 | 6, never 0. A selector's
// index has 13 bits, so the slots end at index 8191 and no handle wraps.
constexpr unsigned kFirstSlot = 4;
// That leaves 8188 slots, numbered 0 to 8187; slot 8187 has index 8191 and gives handle 0xFFFE,
// the last that fits in 16 bits.
constexpr std::size_t kSlots = 8192 - kFirstSlot;

struct BlockTable {
    std::array<std::unique_ptr<Block>, kSlots> slots{};
    std::size_t next = 0;  // handed out round-robin, so a stale handle stays stale for long
    std::size_t live = 0;
};

// Built on first use, so code that runs during static initialisation, before main, already finds a
// working table.
BlockTable& table() {
    static BlockTable t;
    return t;
}

// Slot 0 becomes (0 + 4) << 3 | 6 = 0x0026, the smallest handle ever given out.
HGLOBAL handle_of(std::size_t slot) {
    return static_cast<HGLOBAL>(((slot + kFirstSlot) << 3) | 6);
}

// The inverse of handle_of: 0x0026 passes the low-bits test, has index 4 and yields slot 0, while
// 0x0006 has index 0 and is refused. True only means the handle is well formed; the slot may still
// be empty, so callers check it themselves.
bool slot_of(HGLOBAL handle, std::size_t& slot) {
    if ((handle & 7) != 6) return false;
    const unsigned index = handle >> 3;
    if (index < kFirstSlot || index - kFirstSlot >= kSlots) return false;
    slot = index - kFirstSlot;
    return true;
}

}  // namespace

// Gives 0 for a size of zero, a size above kMaxBlockSize, or a table with every slot taken. The
// bytes start as zeros whatever the flags say; the flags are merely stored.
HGLOBAL new_block(DWORD size, UINT flags, BlockKind kind, HINSTANCE owner) {
    if (size == 0 || size > kMaxBlockSize) return 0;
    BlockTable& t = table();
    for (std::size_t tried = 0; tried < kSlots; ++tried) {
        // The search starts after the last slot given and wraps: with next at 8187 and that slot
        // taken, the second try is slot 0.
        const std::size_t slot = (t.next + tried) % kSlots;
        if (t.slots[slot]) continue;
        auto block = std::make_unique<Block>();
        block->bytes.assign(size, 0);
        block->flags = flags;
        block->kind = kind;
        block->owner = owner;
        // The block enters the table only once it is complete, so an allocation that throws leaves
        // slots, next and live as they were.
        t.slots[slot] = std::move(block);
        t.next = (slot + 1) % kSlots;
        ++t.live;
        return handle_of(slot);
    }
    return 0;
}

// The table keeps ownership: the pointer is good only until delete_block or reset_blocks drops the
// block. The lock count plays no part here.
Block* find_block(HGLOBAL handle) {
    std::size_t slot = 0;
    if (!slot_of(handle, slot)) return nullptr;
    return table().slots[slot].get();
}

// Ignores lock counts, so addresses from GlobalLock dangle afterwards. An already empty slot is
// left alone, which keeps live from being counted down twice.
void delete_block(HGLOBAL handle) {
    std::size_t slot = 0;
    if (!slot_of(handle, slot) || !table().slots[slot]) return;
    table().slots[slot].reset();
    --table().live;
}

// Finds the block that holds an address by scanning all slots, which lets ptr print it as handle
// and offset. When nothing matches, handle and offset stay untouched.
bool locate(const void* address, HGLOBAL& handle, DWORD& offset) {
    const BYTE* p = static_cast<const BYTE*>(address);
    BlockTable& t = table();
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        const Block* block = t.slots[slot].get();
        if (block == nullptr) continue;
        const BYTE* begin = block->bytes.data();
        // The end is exclusive: in a 16-byte block, begin + 15 gives offset 15 and begin + 16 is
        // not part of it.
        if (p >= begin && p < begin + block->bytes.size()) {
            handle = handle_of(slot);
            offset = static_cast<DWORD>(p - begin);
            return true;
        }
    }
    return false;
}

// Numbering restarts too, so the next block gets 0x0026 again and a handle kept from before may
// name a new block.
void reset_blocks() {
    BlockTable& t = table();
    for (auto& slot : t.slots) slot.reset();
    t.next = 0;
    t.live = 0;
}

}  // namespace detail

using namespace detail;

std::size_t live_blocks() {
    return table().live;
}

int lock_count(HGLOBAL mem) {
    const Block* block = find_block(mem);
    return block == nullptr ? 0 : block->locks;
}

}  // namespace win16

using namespace win16::detail;

HGLOBAL GlobalAlloc(UINT flags, DWORD size) {
    Call call("GlobalAlloc", [&] { return join({hex(flags), dec(size)}); });
    const HGLOBAL handle = new_block(size, flags, BlockKind::Memory);
    return call.ret(handle, [&] { return hex(handle); });
}

// Works for a block of any kind, not just plain memory. Each successful call needs its own
// GlobalUnlock to bring the count back.
void FAR* GlobalLock(HGLOBAL mem) {
    Call call("GlobalLock", [&] { return hex(mem); });
    Block* block = find_block(mem);
    void* address = nullptr;
    if (block != nullptr) {
        ++block->locks;
        address = block->bytes.data();
    }
    return call.ret(address, [&] { return ptr(address); });
}

// After two locks the first unlock gives TRUE and the second FALSE. A further one also gives
// FALSE, as does an unknown handle, and the count never drops below 0.
BOOL GlobalUnlock(HGLOBAL mem) {
    Call call("GlobalUnlock", [&] { return hex(mem); });
    Block* block = find_block(mem);
    BOOL still_locked = FALSE;
    if (block != nullptr && block->locks > 0) {
        --block->locks;
        still_locked = block->locks > 0 ? TRUE : FALSE;
    }
    return call.ret(still_locked, [&] { return dec(still_locked); });
}

DWORD GlobalSize(HGLOBAL mem) {
    Call call("GlobalSize", [&] { return hex(mem); });
    const Block* block = find_block(mem);
    const DWORD size = block == nullptr ? 0 : static_cast<DWORD>(block->bytes.size());
    return call.ret(size, [&] { return dec(size); });
}

// Success is 0 and failure is the handle itself. A block is freed even while locked.
HGLOBAL GlobalFree(HGLOBAL mem) {
    Call call("GlobalFree", [&] { return hex(mem); });
    const Block* block = find_block(mem);
    // Only plain memory is freed here; cursors and modules have owners of their own.
    if (block == nullptr || block->kind != BlockKind::Memory)
        return call.ret(mem, [&] { return hex(mem); });
    delete_block(mem);
    return call.ret(HGLOBAL{0}, [&] { return hex(0); });
}

// Takes a real lock through GlobalLock, so the count rises here as well. The inner call is nested,
// so only LockResource shows in the trace.
void FAR* LockResource(HGLOBAL res) {
    Call call("LockResource", [&] { return hex(res); });
    void* address = GlobalLock(res);
    return call.ret(address, [&] { return ptr(address); });
}
