// Message boxes: handed to the screen that the host provides.
#include "internal.h"

namespace win16 {
namespace detail {
void reset_dialogs() {}
}  // namespace detail
void set_message_box_handler(std::function<int(const MessageBoxCall&)>) {}
const std::vector<MessageBoxCall>& message_boxes() {
    static std::vector<MessageBoxCall> none;
    return none;
}
}  // namespace win16

using namespace win16::detail;

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    Call call("MessageBox", join({hex(owner), str(text), str(caption), hex(style)}));
    return call.ret(IDOK, dec(IDOK));
}
