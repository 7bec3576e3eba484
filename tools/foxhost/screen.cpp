/*
 * Turns the window system's cursors and message boxes into text on an output stream. cursor_text
 * decodes a cursor's bytes into text art, and attach installs the callbacks that bring message
 * boxes and ticks here. show_arrow compares the fresh arrow with the one in shown_ and draws on a
 * difference; in_place_ tells it whether the last output was an arrow it may overdraw. Call attach
 * before running commands, and keep the Screen alive while its callbacks can fire, since they hold
 * its address.
 */
#include "screen.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>

#include "win16/system.h"
#include "win16/textart.h"

namespace foxhost {
namespace {

WORD le16(const BYTE* p) {
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

std::string buttons(UINT style) {
    // The low four bits choose the button set; other style bits are ignored.
    switch (style & 0x0F) {
        case MB_OK:
            return "[ OK ]";
        case MB_OKCANCEL:
            return "[ OK ] [ Cancel ]";
        case 0x0002:
            return "[ Abort ] [ Retry ] [ Ignore ]";
        case 0x0003:
            return "[ Yes ] [ No ] [ Cancel ]";
        case 0x0004:
            return "[ Yes ] [ No ]";
        case 0x0005:
            return "[ Retry ] [ Cancel ]";
        default:
            return "[ OK ]";
    }
}

}  // namespace

std::string cursor_text(WORD idc) {
    const std::vector<BYTE> bytes = win16::cursor_bytes(win16::system_cursor(idc));
    if (bytes.size() < 12) return "(no cursor)\n";
    const int width = static_cast<std::int16_t>(le16(&bytes[4]));
    const int height = static_cast<std::int16_t>(le16(&bytes[6]));
    const int row = static_cast<std::int16_t>(le16(&bytes[8]));
    // A negative row or height wraps here, but the next test rejects it before plane is used.
    const std::size_t plane = static_cast<std::size_t>(row) * static_cast<std::size_t>(height);
    // Two planes follow the 12-byte header. At 32 by 32 with 4 bytes a row, each takes 128 bytes,
    // so 268 are needed.
    if (width <= 0 || height <= 0 || row * 8 < width || bytes.size() < 12 + 2 * plane)
        return "(no cursor)\n";
    return textart::render(static_cast<std::int16_t>(le16(&bytes[0])),
                           static_cast<std::int16_t>(le16(&bytes[2])), width, height, row,
                           &bytes[12], &bytes[12 + plane]);
}

Screen::Screen(std::FILE* out, bool show, bool ask_enter)
    : out_(out), show_(show), ask_enter_(ask_enter) {}

void Screen::attach() {
    win16::set_message_box_handler([this](const win16::MessageBoxCall& box) {
        print("+--- " + box.caption + " ---\n| " + box.text + "\n| " + buttons(box.style) + "\n");
        if (ask_enter_) {
            print("(Enter closes the box)\n");
            std::fflush(out_);
            std::string answer;
            std::getline(std::cin, answer);
        }
        // The answer is IDOK whatever buttons were drawn.
        return IDOK;
    });
    if (show_) {
        // Recorded but not drawn, so the first frame appears when the arrow changes.
        shown_ = cursor_text(IDC_ARROW_ID);
        win16::set_tick_observer([this] { show_arrow(); });
    }
}

void Screen::display(WORD idc) {
    print(cursor_text(idc));
}

void Screen::print(const std::string& text) {
    std::fputs(text.c_str(), out_);
    in_place_ = false;
}

void Screen::show_arrow() {
    if (!show_) return;
    std::string text = cursor_text(IDC_ARROW_ID);
    if (text == shown_) return;
    shown_ = text;
    // On a terminal the new frame overdraws the old one; elsewhere frames follow.
    if (isatty(fileno(out_))) {
        if (in_place_) {
            // Counted before the escape codes go in; the cursor moves up this many lines to the
            // old frame's top.
            const auto lines = std::count(text.begin(), text.end(), '\n');
            std::fprintf(out_, "\x1b[%ldA\r", static_cast<long>(lines));
        }
        // Each line is cleared to its end, so a shorter line leaves nothing of the longer one.
        for (std::size_t at = text.find('\n'); at != std::string::npos;
             at = text.find('\n', at + 4))
            text.insert(at, "\x1b[K");
    }
    std::fputs(text.c_str(), out_);
    std::fflush(out_);
    in_place_ = true;
}

}  // namespace foxhost
