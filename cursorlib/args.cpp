// Reading the arguments of FoxPro's parameter block.
#include <string.h>

#include "busycur.h"

WORD GETCHARPARM(ParamBlk FAR* parm, int k, char* buffer, WORD size) {
    const MHANDLE handle = parm_handle(parm, k);
    const WORD length = parm_length(parm, k);
    _HLock(handle);
    const char FAR* text = (const char FAR*)_HandToPtr(handle);
    // The value is its length's characters; no NUL need follow them.
    WORD copied = length < size ? length : (WORD)(size - 1);
    if (text == NULL) copied = 0;
    if (copied > 0) memcpy(buffer, text, copied);
    buffer[copied] = '\0';
    _HUnLock(handle);
    return length;
}

short GETINTPARM(ParamBlk FAR* parm, int k) {
    return (short)(WORD)(parm_long(parm, k) & 0xFFFF);
}
