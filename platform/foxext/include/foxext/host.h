// The host side of the interface: what the FoxPro stand-in does to load an
// extension library, bind it, and call its functions by name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foxext/interface.h"

namespace foxext {

struct Value {
    enum class Type { Character, Integer };
    Type type = Type::Integer;
    std::string text;
    LONG integer = 0;

    static Value character(std::string text);
    static Value number(LONG value);
};

struct CallResult {
    bool ok = true;
    std::string error;  // the error's text when not ok
};

// What FoxPro answers for a name that no loaded library has.
CallResult no_such_function(const std::string& name);

// The host's memory handles for character values: each holds exactly the
// characters, with no NUL after them.
std::size_t live_value_handles();
// A handle of exactly these characters, for a parameter block built by hand; 0 if none is left.
MHANDLE new_value_handle(const std::string& text);
void free_value_handle(MHANDLE handle);
int value_handle_locks(MHANDLE handle);

class Library {
  public:
    // Loads, binds and calls the load hooks; nullptr with the reason in error.
    static std::unique_ptr<Library> load(const std::string& path, std::string& error);
    // Releases the library if it is still loaded.
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // The table entry of a callable function, by name (any case); nullptr if none.
    const FoxInfo* find(const std::string& name) const;
    // Checks the arguments against the table, builds the parameter block and calls.
    CallResult call(const std::string& name, const std::vector<Value>& args);
    // Calls a table entry with a parameter block built by the caller.
    CallResult call_raw(const FoxInfo& entry, ParamBlk* parm);
    // Calls the unload hooks and frees the module.
    void release();

    const FoxTable* table() const { return table_; }
    HINSTANCE instance() const { return inst_; }
    const std::string& path() const { return path_; }

  private:
    Library() = default;
    void call_hooks(short marker);

    std::string path_;
    HINSTANCE inst_ = 0;
    DispatchProc dispatch_ = nullptr;
    const FoxTable* table_ = nullptr;
};

}  // namespace foxext
