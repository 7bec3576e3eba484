// The custom cursor from a bitmap file and a mask file.
#include "busycur.h"

void CUSTCUR(ParamBlk FAR*) { STOPANIMATION(); }
