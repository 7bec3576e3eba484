// Message boxes: each is recorded and handed to the screen that the host
// provides, which answers with the button the user chose.
#include "internal.h"

namespace win16 {
namespace detail {
namespace {

struct DialogState {
    std::vector<MessageBoxCall> boxes;
    std::function<int(const MessageBoxCall&)> handler;
};

DialogState& state() {
    static DialogState s;
    return s;
}

}  // namespace

void reset_dialogs() {
    state() = DialogState{};
}

}  // namespace detail

void set_message_box_handler(std::function<int(const MessageBoxCall&)> handler) {
    detail::state().handler = std::move(handler);
}

const std::vector<MessageBoxCall>& message_boxes() {
    return detail::state().boxes;
}

}  // namespace win16

using namespace win16::detail;

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    Call call("MessageBox", join({hex(owner), str(text), str(caption), hex(style)}));
    win16::MessageBoxCall box;
    box.owner = owner;
    box.text = text == nullptr ? "" : text;
    // Windows titles a box without a caption "Error".
    box.caption = caption == nullptr ? "Error" : caption;
    box.style = style;
    state().boxes.push_back(box);
    // Copied first: the handler may set another one while it runs.
    const auto handler = state().handler;
    const int answer = handler ? handler(box) : IDOK;
    return call.ret(answer, dec(answer));
}
