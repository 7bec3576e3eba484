// The animated wait cursors: the hourglass and the face on a 150 ms timer.
#include "busycur.h"

void HOURGLASS(ParamBlk FAR*) {}

void SMILE(ParamBlk FAR*) {}

extern "C" void TIMERFUNCTION(HWND, UINT, UINT, DWORD) {}

extern "C" void TIMERSMILE(HWND, UINT, UINT, DWORD) {}
