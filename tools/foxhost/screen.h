// foxhost's screen: shows the system cursors as text art, message boxes, and,
// with --show, redraws the arrow in place at every timer tick.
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
    // Hands message boxes and ticks of the window system to this screen.
    void attach();
    void display(WORD idc);
    void print(const std::string& text);

  private:
    void redraw_arrow();
    std::FILE* out_ = nullptr;
    bool show_ = false;
    bool ask_enter_ = false;
    bool in_place_ = false;  // the last thing drawn is the arrow, so it can be overdrawn
};

}  // namespace foxhost
