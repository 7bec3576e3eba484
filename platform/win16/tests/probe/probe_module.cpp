// A module for the loader's tests: it counts its initialisations and exits.
#include "win16/windows.h"

extern "C" {
EXPORT int probe_entries = 0;
EXPORT int probe_exits = 0;
EXPORT HINSTANCE probe_inst = 0;
EXPORT int probe_refuse = 0;

EXPORT int LibEntry(HINSTANCE inst, WORD, WORD, LPSTR) {
    ++probe_entries;
    probe_inst = inst;
    return probe_refuse ? 0 : 1;
}

EXPORT int WEP(int) {
    ++probe_exits;
    return 1;
}
}
