// The custom cursor from a bitmap file and a mask file.
#include <string.h>

#include "busycur.h"

// The longest name whose "%s.bmp" and "%s.msk" fit the path buffer.
#define MAXNAME 251
// One 32 by 32 monochrome plane: the least the cursor creation reads.
#define PLANEBYTES 128L
#define HEADERBYTES 62L

// The longest paths that keep each "%s" text within errmsg.
static const char NOOPEN[] = "Could Not Open File '%.231s'";
static const char NOTBITMAP[] = "'%.229s' is not a bitmap file.";

// The texts of one file's errors: the bitmap's, then the mask's.
struct FILETEXTS {
    const char* header;
    const char* type;
    const char* info;
    const char* color;
    const char* memory;
};

static const FILETEXTS BMPTEXTS = {"Could Not Read Bitmap Header File", NOTBITMAP,
                                   "Could Not Read Bitmap Information.",
                                   "Could Not Read Color Information", "Could Not Allocate Memory"};
static const FILETEXTS MSKTEXTS = {
    "Could Not Read Mask Header File.", "Mask is not a valid Bitmap File.",
    "Could Not Read Mask Bitmap Information", "Could Not Read Mask Color Information",
    "Could Not Lock Memory For Mask"};

// A block never smaller than one plane, so that a short file's plane is never
// read past. A count of 0 or less is passed as it stands: no block is given for it.
static DWORD BLOCKSIZE(LONG count) {
    if (count <= 0) return (DWORD)count;
    return count < PLANEBYTES ? (DWORD)PLANEBYTES : (DWORD)count;
}

// File rows come bottom row first; each goes to the 4 bytes before the last
// one placed, so the block holds the picture top row first. Offsets stay
// within the count, and reading stops at the first short read: the end of the file.
static void READROWS(HFILE file, BYTE FAR* block, LONG count) {
    LONG offset;
    for (offset = count - 4; offset >= 0; offset -= 4)
        if (_lread(file, block + offset, 4) != 4) break;
}

// Releases what the call holds, then raises the error; does not return.
[[noreturn]] static void FAIL(HFILE file, HGLOBAL himage, const char* format, const char* path) {
    if (file != HFILE_ERROR) _lclose(file);
    if (himage != 0) {
        GlobalUnlock(himage);
        GlobalFree(himage);
    }
    wsprintf(errmsg, format, path);
    _UserError(errmsg);
}

// Reads one open file's fixed part and bits into a new locked block, and
// closes it. On any failure the file is closed, himage (if any) released, and
// the error raised.
static HGLOBAL READFILE(HFILE file, const FILETEXTS* texts, HGLOBAL himage, const char* path,
                        BYTE FAR** bits, LONG* count) {
    BYTE header[14];
    BYTE info[44];
    BYTE color[4];
    DWORD filesize;
    HGLOBAL hblock;

    if (_lread(file, header, sizeof header) != sizeof header)
        FAIL(file, himage, texts->header, path);
    if (header[0] != 'B' || header[1] != 'M') FAIL(file, himage, texts->type, path);
    if (_lread(file, info, sizeof info) != sizeof info) FAIL(file, himage, texts->info, path);
    if (_lread(file, color, sizeof color) != sizeof color) FAIL(file, himage, texts->color, path);

    filesize = (DWORD)header[2] | ((DWORD)header[3] << 8) | ((DWORD)header[4] << 16) |
               ((DWORD)header[5] << 24);
    *count = (LONG)(filesize - (DWORD)HEADERBYTES);
    hblock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, BLOCKSIZE(*count));
    *bits = (BYTE FAR*)GlobalLock(hblock);
    if (*bits == NULL) {
        if (hblock != 0) GlobalFree(hblock);
        FAIL(file, himage, texts->memory, path);
    }
    READROWS(file, *bits, *count);
    _lclose(file);
    return hblock;
}

void CUSTCUR(ParamBlk FAR* parm) {
    char name[MAXNAME + 1];
    char path[256];
    HFILE file;
    HGLOBAL himage, hmask;
    BYTE FAR* image;
    BYTE FAR* mask;
    int cx, cy;
    HCURSOR cursor;
    LONG count, maskcount;

    STOPANIMATION();
    const WORD length = GETCHARPARM(parm, 1, name, sizeof name);
    const short x = GETINTPARM(parm, 2);
    const short y = GETINTPARM(parm, 3);

    wsprintf(path, "%s.bmp", name);
    // A longer name would give another file's path: nothing is opened for it.
    if (length > MAXNAME) FAIL(HFILE_ERROR, 0, NOOPEN, path);
    file = _lopen(path, OF_READ | OF_SHARE_DENY_WRITE);
    if (file == HFILE_ERROR) FAIL(file, 0, NOOPEN, path);
    himage = READFILE(file, &BMPTEXTS, 0, path, &image, &count);

    wsprintf(path, "%s.msk", name);
    file = _lopen(path, OF_READ | OF_SHARE_DENY_WRITE);
    if (file == HFILE_ERROR) {
        // No mask: an all-zero AND plane, the whole square opaque.
        hmask = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, BLOCKSIZE(count));
        mask = (BYTE FAR*)GlobalLock(hmask);
        if (mask != NULL) memset(mask, 0, BLOCKSIZE(count));
    } else {
        // The mask's texts name no path.
        hmask = READFILE(file, &MSKTEXTS, himage, path, &mask, &maskcount);
    }

    cx = GetSystemMetrics(SM_CXCURSOR);
    cy = GetSystemMetrics(SM_CYCURSOR);
    // Refused (0) when a plane is missing or shorter than the cursor needs.
    cursor = CreateCursor(Inst, x, y, cx, cy, mask, image);
    if (cursor != 0) COPYCURSOR(cursor, IDC_ARROW, FALSE);

    GlobalUnlock(hmask);
    GlobalUnlock(himage);
    GlobalFree(himage);
    GlobalFree(hmask);
    // Its image now lives in the system arrow; the cursor itself is not needed.
    if (cursor != 0) DestroyCursor(cursor);
}
