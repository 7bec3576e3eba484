// foxhost's screen: shows the system cursors as text art, message boxes, and,
// with --show, redraws the arrow in place whenever its image changes.
#pragma once

#include <cstdio>
#include <string>

#include "win16/windows.h"

namespace foxhost {

// The system cursor (IDC_ARROW_ID or IDC_IBEAM_ID) in the text-art legend.
std::string cursor_text(WORD idc);

class Screen {
  public:
    Screen(std::FILE* out, bool show, bool ask_enter);
    // Hands message boxes and ticks of the window system to this screen; the
    // arrow as it is now is the one the screen shows.
    void attach();
    void display(WORD idc);
    void print(const std::string& text);
    // With --show, draws the system arrow if its image is not the one shown.
    void show_arrow();

  private:
    std::FILE* out_ = nullptr;
    bool show_ = false;
    bool ask_enter_ = false;
    std::string shown_;      // the arrow as last drawn, in the text-art legend
    bool in_place_ = false;  // the last thing drawn is the arrow, so it can be overdrawn
};

}  // namespace foxhost
