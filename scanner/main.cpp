/* progscan: the command line, the two passes and the listing line. */
#include <climits>
#include <cstdlib>
#include <cstring>

#include "dos/stdio.h"
#include "progscan.h"

char lookfile[13];
short indx;

/* One pass: the walk of every drive on the command line, in order. An
   argument too long to leave the walk its room names no drive anyway; it is
   passed over like one that names none. */
static void scandrives(short argcount, char *argv[]) {
    char currentdir[PATHSIZE];

    for (indx = 1; indx < argcount; indx++) {
        if (strlen(argv[indx]) + 2 > MAXDIR) continue;
        strcpy(currentdir, argv[indx]);
        strcat(currentdir, ":\\");
        dirsearch(currentdir);
    }
}

int main(int argc, char *argv[]) {
    /* DOS's argument count is 16 bits; a longer command line is cut there. */
    short argcount = static_cast<short>(argc < SHRT_MAX ? argc : SHRT_MAX);

    if (argcount == 1) exit(0);

    strcpy(lookfile, "*.EXE");
    scandrives(argcount, argv);
    strcpy(lookfile, "*.COM");
    scandrives(argcount, argv);
    exit(0);
}

void displayfile(struct ffblk *fblock, char *searchdir) {
    char fullname[PATHSIZE];

    strcpy(fullname, searchdir);
    printf("%-15s", fblock->ff_name);
    printf("%-15ld", static_cast<long>(fblock->ff_fsize));
    printf("%-40s\n", fullname);
}
