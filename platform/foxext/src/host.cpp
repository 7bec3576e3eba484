/*
 * Loads an extension library, binds it through its DISPATCHAPI export and calls its table entries
 * with parameter blocks laid out byte by byte. Library::load binds first and then runs the load
 * hooks; release runs the unload hooks before it frees the module. A call by name is looked up,
 * checked and packed, then goes through call_raw, which the hooks use as well. Character arguments
 * are kept in one handle table shared by all libraries, which they reach through the functions
 * handed over at binding.
 */
#include "foxext/host.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

namespace foxext {
namespace {

struct HostValue {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    int locks = 0;
};

// Owns the bytes of the live handles. The search for a free number starts at next, and 0 is never
// given out, as it means failure.
struct HandleTable {
    std::map<MHANDLE, HostValue> values;
    MHANDLE next = 0x0100;
};

HandleTable& handles() {
    static HandleTable table;
    return table;
}

}  // namespace

MHANDLE new_value_handle(const std::string& text) {
    HandleTable& t = handles();
    // There are 0xFFFF nonzero 16-bit handles. With all of them in use, the search below would
    // never end.
    if (t.values.size() >= 0xFFFF) return 0;
    while (t.next == 0 || t.values.count(t.next) != 0) ++t.next;
    // After 0xFFFF the counter wraps to 0, which the loop above skips on the next call.
    const MHANDLE handle = t.next++;
    HostValue value;
    // Exactly the characters: a library that reads past them reads past the block.
    value.bytes.reset(new char[text.size() == 0 ? 1 : text.size()]);
    std::memcpy(value.bytes.get(), text.data(), text.size());
    // For an empty text this is 0, although its block has one byte.
    value.size = text.size();
    t.values[handle] = std::move(value);
    return handle;
}

// Frees the bytes whatever the lock count, so addresses taken from the handle end here. An unknown
// handle is ignored.
void free_value_handle(MHANDLE handle) {
    handles().values.erase(handle);
}

namespace {

// Locks are only counted. The bytes never move, so an address is good until the handle is freed,
// locked or not.
void host_hlock(MHANDLE handle) {
    auto found = handles().values.find(handle);
    if (found != handles().values.end()) ++found->second.locks;
}

void host_hunlock(MHANDLE handle) {
    auto found = handles().values.find(handle);
    // The count stops at 0, so a surplus unlock cannot cancel a later lock.
    if (found != handles().values.end() && found->second.locks > 0) --found->second.locks;
}

void* host_handtoptr(MHANDLE handle) {
    auto found = handles().values.find(handle);
    return found == handles().values.end() ? nullptr : found->second.bytes.get();
}

// The order must follow the fields of HostServices. The first and last have the same type, so the
// compiler would not notice if they were swapped.
const HostServices kServices{host_hlock, host_handtoptr, host_hunlock};

std::string upper(std::string text) {
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, which a plain char may hold.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void put16(BYTE* p, unsigned value) {
    p[0] = static_cast<BYTE>(value & 0xFF);
    p[1] = static_cast<BYTE>((value >> 8) & 0xFF);
}

// Writes the low byte first: 65541 becomes 05 00 01 00, and -1 passed as a DWORD becomes four
// bytes of FF.
void put32(BYTE* p, DWORD value) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>((value >> (8 * i)) & 0xFF);
}

}  // namespace

Value Value::character(std::string text) {
    Value v;
    v.type = Type::Character;
    v.text = std::move(text);
    return v;
}

Value Value::number(LONG value) {
    Value v;
    v.type = Type::Integer;
    v.integer = value;
    return v;
}

CallResult no_such_function(const std::string& name) {
    return {false, "File '" + lower(name) + ".prg' does not exist."};
}

std::size_t live_value_handles() {
    return handles().values.size();
}

int value_handle_locks(MHANDLE handle) {
    auto found = handles().values.find(handle);
    return found == handles().values.end() ? 0 : found->second.locks;
}

std::unique_ptr<Library> Library::load(const std::string& path, std::string& error) {
    const HINSTANCE inst = LoadLibrary(path.c_str());
    // LoadLibrary reports failure by a value below HINSTANCE_ERROR, so there is no module to free
    // here.
    if (inst < HINSTANCE_ERROR) {
        error = "Cannot load library '" + path + "'.";
        return nullptr;
    }
    auto dispatch = reinterpret_cast<DispatchProc>(GetProcAddress(inst, "DISPATCHAPI"));
    const FoxTable* table = dispatch == nullptr
                                ? nullptr
                                : static_cast<const FoxTable*>(dispatch(
                                      DISPATCH_BIND, const_cast<HostServices*>(&kServices)));
    // Covers both a module without DISPATCHAPI and one that returns no table. The module is loaded
    // by now, so it has to be freed.
    if (table == nullptr) {
        FreeLibrary(inst);
        error = "'" + path + "' is not a FoxPro library.";
        return nullptr;
    }
    std::unique_ptr<Library> library(new Library());
    library->path_ = path;
    library->inst_ = inst;
    library->dispatch_ = dispatch;
    library->table_ = table;
    // The hooks go through call_raw, which needs dispatch_, so they can run only once the fields
    // are filled.
    library->call_hooks(CALLONLOAD);
    return library;
}

Library::~Library() {
    release();
}

void Library::release() {
    // Makes a second release harmless, as when the destructor follows an explicit call.
    if (inst_ == 0) return;
    // The hooks and the table lie in the module, so this must come before FreeLibrary.
    call_hooks(CALLONUNLOAD);
    FreeLibrary(inst_);
    inst_ = 0;
    table_ = nullptr;
    dispatch_ = nullptr;
}

// Hooks get a zeroed block, which reads as no arguments. Their results are dropped, so a user
// error raised in a hook goes unreported.
void Library::call_hooks(short marker) {
    for (const FoxTable* t = table_; t != nullptr; t = t->nextLibrary) {
        for (short i = 0; i < t->infoCount; ++i) {
            if (t->infoPtr[i].parmCount != marker) continue;
            BYTE block[kParmBlockSize] = {};
            call_raw(t->infoPtr[i], reinterpret_cast<ParamBlk*>(block));
        }
    }
}

const FoxInfo* Library::find(const std::string& name) const {
    const std::string wanted = upper(name);
    for (const FoxTable* t = table_; t != nullptr; t = t->nextLibrary) {
        for (short i = 0; i < t->infoCount; ++i) {
            const FoxInfo& entry = t->infoPtr[i];
            // Only the wanted name is put in upper case, so a table name with lower-case letters
            // is never found. Negative counts mark hooks and are passed over.
            if (entry.parmCount >= 0 && entry.funcName != nullptr && wanted == entry.funcName)
                return &entry;
        }
    }
    return nullptr;
}

// All checks come before the first handle is made, so the early returns have nothing to free.
CallResult Library::call(const std::string& name, const std::vector<Value>& args) {
    const FoxInfo* entry = find(name);
    if (entry == nullptr) return no_such_function(name);
    const std::size_t wanted = static_cast<std::size_t>(entry->parmCount);
    if (args.size() < wanted) return {false, "Too few arguments."};
    if (args.size() > wanted || wanted > static_cast<std::size_t>(kParmMax))
        return {false, "Too many arguments."};
    const char* types = entry->parmTypes == nullptr ? "" : entry->parmTypes;
    for (std::size_t k = 0; k < args.size(); ++k) {
        // If the type string is shorter than the count, its closing NUL is read here. That is
        // neither C nor I, so the call is refused before anything past the string is read.
        const char want = static_cast<char>(std::toupper(static_cast<unsigned char>(types[k])));
        const bool is_char = args[k].type == Value::Type::Character;
        if ((want == 'C' && !is_char) || (want == 'I' && is_char) || (want != 'C' && want != 'I'))
            return {false, "Function argument value, type, or count is invalid."};
        // The length field of the block has 16 bits.
        if (is_char && args[k].text.size() > 0xFFFF) return {false, "String is too long to fit."};
    }

    BYTE block[kParmBlockSize] = {};
    std::vector<MHANDLE> made;
    put16(block + kParmCountOffset, static_cast<unsigned>(args.size()));
    for (std::size_t k = 0; k < args.size(); ++k) {
        // Entries start at byte 2 and take 20 bytes each, so the second argument (k = 1) starts at
        // byte 22.
        BYTE* e = block + kParmFirstEntry + kParmEntrySize * k;
        if (args[k].type == Value::Type::Character) {
            const MHANDLE handle = new_value_handle(args[k].text);
            made.push_back(handle);
            e[kParmTypeOffset] = 'C';
            put16(e + kParmLengthOffset, static_cast<unsigned>(args[k].text.size()));
            put16(e + kParmHandleOffset, handle);
        } else {
            e[kParmTypeOffset] = 'I';
            put32(e + kParmLongOffset, static_cast<DWORD>(args[k].integer));
        }
    }
    CallResult result = call_raw(*entry, reinterpret_cast<ParamBlk*>(block));
    // The handles last for this call only, whether it succeeded or not; a library must not keep
    // them.
    for (MHANDLE handle : made) free_value_handle(handle);
    return result;
}

CallResult Library::call_raw(const FoxInfo& entry, ParamBlk* parm) {
    if (dispatch_ == nullptr) return {false, "Library is not loaded."};
    DispatchCall request{&entry, parm};
    const char* error = static_cast<const char*>(dispatch_(DISPATCH_CALL, &request));
    // The text is copied into the result, so it stays valid after the library is unloaded.
    if (error != nullptr) return {false, error};
    return {};
}

}  // namespace foxext
