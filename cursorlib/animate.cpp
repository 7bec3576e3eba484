// The animated wait cursors: the hourglass and the face, one frame a tick of a
// 150 ms timer without a window. HOURGLASS and SMILE each start their own
// animation, or stop whichever one runs.
#include "busycur.h"

#define TIMERPERIOD 150
#define HOURGLASSFRAMES 9
#define FACEFRAMES 17

// The face: the cursor each frame shows and the frame after it. The last row
// serves every frameno outside the 17 frames.
static const struct {
    WORD cursor;
    short next;
} faceframes[FACEFRAMES + 1] = {
    {123, 1},   // 0: the disc, the face's first sliver at the right
    {129, 2},   // 1: coming in from the right
    {131, 3},   // 2
    {132, 4},   // 3
    {133, 5},   // 4
    {134, 6},   // 5: centred
    {142, 7},   // 6: the eyes closing, the mouth opening
    {143, 8},   // 7
    {144, 9},   // 8: the eyes shut, the mouth wide open
    {143, 10},  // 9
    {142, 11},  // 10
    {135, 12},  // 11: moving off to the left
    {136, 13},  // 12
    {137, 14},  // 13
    {138, 15},  // 14
    {139, 16},  // 15: the last sliver at the left
    {141, 0},   // 16: the blank disc
    {123, 1},   // default: any other frameno: as frame 0
};

// Starts an animation with proc as its timer procedure, or stops the one that runs.
static void TOGGLE(FARPROC proc) {
    frameno = 0;
    if (timerid != 0) {
        STOPANIMATION();
        RESTOREARROW();
        return;
    }
    timerproc = MakeProcInstance(proc, Inst);
    timerid = SetTimer(0, 1, TIMERPERIOD, (TIMERPROC)timerproc);
    if (timerid == 0) MessageBox(0, "No Timers Left!", "Message", MB_OK);
    // Nothing is drawn: the first frame comes with the first tick.
}

void HOURGLASS(ParamBlk FAR*) {
    TOGGLE((FARPROC)TIMERFUNCTION);
}

void SMILE(ParamBlk FAR*) {
    TOGGLE((FARPROC)TIMERSMILE);
}

extern "C" void TIMERFUNCTION(HWND, UINT, UINT, DWORD) {
    HCURSOR frame = LoadCursor(Inst, MAKEINTRESOURCE(FIRSTHOURGLASS + frameno));
    frameno = frameno + 1;
    if (frameno == HOURGLASSFRAMES) frameno = 0;
    COPYCURSOR(frame, IDC_ARROW, TRUE);
}

extern "C" void TIMERSMILE(HWND, UINT, UINT, DWORD) {
    int row = (frameno >= 0 && frameno < FACEFRAMES) ? frameno : FACEFRAMES;
    HCURSOR frame = LoadCursor(Inst, MAKEINTRESOURCE(faceframes[row].cursor));
    frameno = faceframes[row].next;
    COPYCURSOR(frame, IDC_ARROW, TRUE);
}
