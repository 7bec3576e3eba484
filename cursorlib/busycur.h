// The cursor library's shared declarations: its module state, the stop step,
// the cursor overlay and the functions of its table.
#pragma once

#include "foxext/library.h"
#include "win16/windows.h"

// ---- module state (one set for the loaded library) ----
extern short frameno;      // the frame that the next tick shows
extern WORD timerid;       // the running animation's timer; 0 when none runs
extern FARPROC timerproc;  // the running timer procedure's instance
extern char errmsg[254];   // a CUSTCUR error's text

// Ends a running animation: kills its timer, frees its procedure instance.
void STOPANIMATION(void);

// ---- the cursor overlay ----
// Copies the source cursor's image over the system cursor target (IDC_ARROW or
// IDC_IBEAM). ticked: the timer procedures' order, ShowCursor before the unlocks.
void COPYCURSOR(HCURSOR source, LPCSTR target, BOOL ticked);
// The overlay from library cursor number, in the listed order.
void SETCURSOR(WORD number, LPCSTR target);
// Stops an animation and puts the library's standard arrow back.
void RESTOREARROW(void);

// The library cursors that the code names by number.
constexpr WORD FOXCURSOR = 103;
constexpr WORD HELPCURSOR = 107;
constexpr WORD FIRSTHOURGLASS = 109;
constexpr WORD STDARROW = 118;
constexpr WORD STDIBEAM = 119;

// ---- reading arguments ----
// Copies character argument k into buffer as a NUL-terminated string, at most
// size - 1 characters; the value's length (which may be more) is returned.
WORD GETCHARPARM(ParamBlk FAR* parm, int k, char* buffer, WORD size);
// The low 16 bits of integer argument k, as a signed number.
short GETINTPARM(ParamBlk FAR* parm, int k);

// ---- the function table's functions ----
void ACTIVATE(ParamBlk FAR* parm);
void DEACTIVATE(ParamBlk FAR* parm);
void HOURGLASS(ParamBlk FAR* parm);
void SMILE(ParamBlk FAR* parm);
void ARROW(ParamBlk FAR* parm);
void FOXPRO(ParamBlk FAR* parm);
void CUSTCUR(ParamBlk FAR* parm);
void NOIBEAM(ParamBlk FAR* parm);
void SHOWIBEAM(ParamBlk FAR* parm);
void FOXHELP(ParamBlk FAR* parm);

extern "C" {
EXPORT void TIMERFUNCTION(HWND hwnd, UINT msg, UINT id, DWORD time);
EXPORT void TIMERSMILE(HWND hwnd, UINT msg, UINT id, DWORD time);
}
