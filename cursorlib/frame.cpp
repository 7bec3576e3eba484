// The library's frame: its function table, its module state, the stop step
// that every way out of an animation takes, and the load hook.
#include "busycur.h"

short frameno = 0;
WORD timerid = 0;
FARPROC timerproc = NULL;
char errmsg[254] = "";

static FoxInfo myFoxInfo[] = {
    {"ACTIVATE", (FPFI)ACTIVATE, CALLONLOAD, ""},
    {"DEACTIVATE", (FPFI)DEACTIVATE, CALLONUNLOAD, ""},
    {"HOURGLASS", (FPFI)HOURGLASS, 0, ""},
    {"SMILE", (FPFI)SMILE, 0, ""},
    {"ARROW", (FPFI)ARROW, 0, ""},
    {"FOXPRO", (FPFI)FOXPRO, 0, ""},
    {"CUSTCUR", (FPFI)CUSTCUR, 3, "CII"},
    {"NOIBEAM", (FPFI)NOIBEAM, 0, ""},
    {"SHOWIBEAM", (FPFI)SHOWIBEAM, 0, ""},
    {"FOXHELP", (FPFI)FOXHELP, 0, ""},
};

FoxTable _FoxTable = {(FoxTable FAR*)0, sizeof(myFoxInfo) / sizeof(FoxInfo), myFoxInfo};

void STOPANIMATION(void) {
    if (timerid == 0) return;
    // The timer goes first, so no tick can reach a freed instance.
    KillTimer(0, timerid);
    FreeProcInstance(timerproc);
    timerid = 0;
}

void ACTIVATE(ParamBlk FAR*) {}
