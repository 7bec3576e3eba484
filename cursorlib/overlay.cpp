// The cursor overlay, the one operation behind every shape change, and the
// standard arrow put back.
#include <string.h>

#include "busycur.h"

void COPYCURSOR(HCURSOR source, LPCSTR target, BOOL ticked) {
    void FAR* from = LockResource(source);
    HCURSOR system = LoadCursor(0, target);
    void FAR* to = LockResource(system);
    // The target's size decides: every cursor here is one 32 by 32 form.
    WORD count = (WORD)(GlobalSize(system) & 0xFFFF);
    if (from != NULL && to != NULL) memcpy(to, from, count);
    if (ticked) {
        ShowCursor((BOOL)system);
        GlobalUnlock(system);
        GlobalUnlock(source);
    } else {
        GlobalUnlock(system);
        GlobalUnlock(source);
        ShowCursor((BOOL)system);
    }
}

void SETCURSOR(WORD number, LPCSTR target) {
    COPYCURSOR(LoadCursor(Inst, MAKEINTRESOURCE(number)), target, FALSE);
}

void RESTOREARROW(void) {
    STOPANIMATION();
    SETCURSOR(STDARROW, IDC_ARROW);
}

void ARROW(ParamBlk FAR*) {
    RESTOREARROW();
}

void DEACTIVATE(ParamBlk FAR*) {
    RESTOREARROW();
}
