// The fixed shapes: each one overlay from a fixed library cursor.
#include "busycur.h"

void FOXPRO(ParamBlk FAR*) {
    SETCURSOR(FOXCURSOR, IDC_ARROW);
}

void FOXHELP(ParamBlk FAR*) {
    SETCURSOR(HELPCURSOR, IDC_ARROW);
}

// Always the library's own arrow, whatever the system arrow shows now.
void NOIBEAM(ParamBlk FAR*) {
    SETCURSOR(STDARROW, IDC_IBEAM);
}

void SHOWIBEAM(ParamBlk FAR*) {
    SETCURSOR(STDIBEAM, IDC_IBEAM);
}
