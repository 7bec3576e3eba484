/* progscan: the directory walk, depth first, a directory's own lines last. */
#include <cstring>

#include "progscan.h"

struct ffblk fileblock2;

void dirsearch(char *currentdir) {
    char searchdir[PATHSIZE];
    struct ffblk fileblock1;
    short nodirs;

    strcpy(searchdir, currentdir);
    strcat(currentdir, "*.*");
    nodirs = static_cast<short>(findfirst(currentdir, &fileblock1, FA_DIREC));
    while (nodirs == 0) {
        /* Only plain sub-directories are entered; "." and ".." never. A path
           too long for the buffers is passed over with all below it. */
        if (fileblock1.ff_attrib == FA_DIREC && fileblock1.ff_name[0] != '.' &&
            strlen(searchdir) + strlen(fileblock1.ff_name) + 1 <= MAXDIR) {
            strcpy(currentdir, searchdir);
            strcat(currentdir, fileblock1.ff_name);
            strcat(currentdir, "\\");
            dirsearch(currentdir);
        }
        nodirs = static_cast<short>(findnext(&fileblock1));
    }
    filesearch(searchdir);
}

void filesearch(char *searchdir) {
    char tmpfile[PATHSIZE];
    short nofiles;

    strcpy(tmpfile, searchdir);
    strcat(tmpfile, lookfile);
    nofiles = static_cast<short>(
        findfirst(tmpfile, &fileblock2, FA_RDONLY | FA_HIDDEN | FA_SYSTEM | FA_LABEL | FA_DIREC));
    while (nofiles == 0) {
        displayfile(&fileblock2, searchdir);
        nofiles = static_cast<short>(findnext(&fileblock2));
    }
}
