// Modules: LoadLibrary stands in for the loader. It opens the shared object,
// registers its resources, runs its initialisation (LibEntry, which calls the
// module's LIBMAIN) and counts its uses; the last FreeLibrary calls WEP first.
#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "internal.h"
#include "win16/resource.h"

namespace win16::detail {
namespace {

// A plain record that frees nothing when copied or destroyed. Each listed entry stands for one
// dlopen and one block, which unload gives back together.
struct Module {
    std::string path;
    void* object = nullptr;
    const ResourceTable* resources = nullptr;
    HINSTANCE inst = 0;
    int uses = 0;
};

// Entries are held by value, so a pointer from find_module lasts only until the list next grows or
// loses an entry.
std::vector<Module>& modules() {
    static std::vector<Module> list;
    return list;
}

Module* find_module(HINSTANCE inst) {
    for (Module& module : modules())
        if (module.inst == inst) return &module;
    return nullptr;
}

using LibEntryProc = int (*)(HINSTANCE, WORD, WORD, LPSTR);
using WepProc = int (*)(int);
constexpr int kWepFreeDll = 1;
constexpr DWORD kDataSegmentSize = 16;

// The order matters: WEP runs while the module's cursors and block still exist, and dlclose comes
// last because WEP's code lies in the object. A module without WEP is unloaded just the same.
void unload(Module& module) {
    if (auto wep = reinterpret_cast<WepProc>(dlsym(module.object, "WEP"))) wep(kWepFreeDll);
    forget_module_cursors(module.inst);
    delete_block(module.inst);
    dlclose(module.object);
}

}  // namespace

// The table lies inside the shared object, so the pointer dies with dlclose. Null means either an
// unknown instance or a module without resources.
const ResourceTable* module_resources(HINSTANCE inst) {
    const Module* module = find_module(inst);
    return module == nullptr ? nullptr : module->resources;
}

void reset_modules() {
    // Unloading runs the modules' own code; a fresh start only forgets them, as
    // the blocks they owned are dropped with the rest.
    for (Module& module : modules()) dlclose(module.object);
    // Each module was opened once however often it was loaded, so one dlclose apiece is enough and
    // the use counts don't matter here.
    modules().clear();
}

}  // namespace win16::detail

using namespace win16::detail;

HINSTANCE LoadLibrary(LPCSTR path) {
    Call call("LoadLibrary", [&] { return str(path); });
    // All three codes lie below 0x0026 (38), the smallest handle new_block gives, so a caller can
    // tell an error from an instance.
    constexpr HINSTANCE kNotFound = 2, kBadFormat = 11, kInitFailed = 14;
    if (path == nullptr) return call.ret(kNotFound, [&] { return dec(kNotFound); });
    char resolved[PATH_MAX];
    // Resolving links and relative parts gives each file a single spelling, which the comparison
    // below relies on to recognise a loaded module. It also fails for a file that does not exist.
    if (realpath(path, resolved) == nullptr)
        return call.ret(kNotFound, [&] { return dec(kNotFound); });
    for (Module& module : modules()) {
        if (module.path == resolved) {
            // A repeated load neither opens the object nor runs LibEntry again; it only needs one
            // more FreeLibrary.
            ++module.uses;
            return call.ret(module.inst, [&] { return hex(module.inst); });
        }
    }
    // RTLD_NOW makes unresolved functions fail here rather than at a later call. RTLD_LOCAL keeps
    // names that modules share, such as LibEntry and WEP, from resolving into one another.
    void* object = dlopen(resolved, RTLD_NOW | RTLD_LOCAL);
    if (object == nullptr) return call.ret(kNotFound, [&] { return dec(kNotFound); });
    auto entry = reinterpret_cast<LibEntryProc>(dlsym(object, "LibEntry"));
    if (entry == nullptr) {
        dlclose(object);
        return call.ret(kBadFormat, [&] { return dec(kBadFormat); });
    }
    const HINSTANCE inst = new_block(kDataSegmentSize, GMEM_FIXED, BlockKind::Module);
    if (inst == 0) {
        dlclose(object);
        return call.ret(kBadFormat, [&] { return dec(kBadFormat); });
    }
    Module module;
    module.path = resolved;
    module.object = object;
    module.resources = static_cast<const ResourceTable*>(dlsym(object, WIN16_RESOURCE_TABLE));
    module.inst = inst;
    module.uses = 1;
    // Listed before LibEntry runs, so calls made during initialisation can already find the module
    // and its resources by instance.
    modules().push_back(module);
    char no_arguments[] = "";
    if (entry(inst, inst, 0, no_arguments) == 0) {
        modules().pop_back();
        forget_module_cursors(inst);
        delete_block(inst);
        dlclose(object);
        return call.ret(kInitFailed, [&] { return dec(kInitFailed); });
    }
    return call.ret(inst, [&] { return hex(inst); });
}

void FreeLibrary(HINSTANCE inst) {
    Call call("FreeLibrary", [&] { return hex(inst); });
    auto& list = modules();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->inst != inst) continue;
        if (--it->uses == 0) {
            // Copied out and erased first: WEP may load or free libraries itself, which would
            // invalidate a reference into the list. The erased iterator is not used again, as the
            // loop breaks.
            Module module = *it;
            list.erase(it);
            unload(module);
        }
        break;
    }
    call.done();
}

FARPROC GetProcAddress(HINSTANCE inst, LPCSTR name) {
    Call call("GetProcAddress", [&] { return join({hex(inst), name_or_id(name)}); });
    const Module* module = find_module(inst);
    // An integer id in place of a name is not a readable string and must not reach dlsym, so
    // lookup by ordinal gives NULL.
    if (module == nullptr || name == nullptr || IS_INTRESOURCE(name))
        return call.ret(FARPROC{nullptr}, "NULL");
    auto proc = reinterpret_cast<FARPROC>(dlsym(module->object, name));
    return call.ret(proc, proc == nullptr ? std::string("NULL") : std::string(name));
}
