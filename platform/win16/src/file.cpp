// Files: _lopen, _lread, _lclose over the host's files, read only.
#include "internal.h"

namespace win16 {
namespace detail {
void reset_files() {}
}  // namespace detail
std::size_t open_files() { return 0; }
}  // namespace win16

using namespace win16::detail;

HFILE _lopen(LPCSTR path, int mode) {
    Call call("_lopen", join({str(path), hex(static_cast<unsigned>(mode))}));
    return call.ret(HFILE_ERROR, dec(HFILE_ERROR));
}
UINT _lread(HFILE file, void FAR*, UINT count) {
    Call call("_lread", join({dec(file), dec(count)}));
    return call.ret(static_cast<UINT>(HFILE_ERROR), dec(HFILE_ERROR));
}
HFILE _lclose(HFILE file) {
    Call call("_lclose", dec(file));
    return call.ret(HFILE_ERROR, dec(HFILE_ERROR));
}
