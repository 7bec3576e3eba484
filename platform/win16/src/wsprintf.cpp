// wsprintf: the window system's own small formatter.
#include <cstdarg>

#include "internal.h"

int wsprintf(LPSTR buffer, LPCSTR format, ...) {
    if (buffer == nullptr) return 0;
    buffer[0] = '\0';
    (void)format;
    return 0;
}
