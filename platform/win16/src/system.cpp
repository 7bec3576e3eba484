// The window system's fresh start, for the host at start-up and for tests.
#include "internal.h"

namespace win16 {
namespace {

struct Starter {
    Starter() { detail::reset_cursors(); }
};

}  // namespace

void reset() {
    detail::reset_modules();
    detail::reset_timers();
    detail::reset_files();
    detail::reset_dialogs();
    detail::reset_blocks();
    detail::reset_cursors();
    set_trace(false);
    clear_trace();
    set_trace_sink(nullptr);
}

// The system cursors exist from the start, as they do when Windows runs.
static Starter starter;

}  // namespace win16
