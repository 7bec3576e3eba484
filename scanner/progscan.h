/* progscan: lists the .EXE and .COM entries of the drives on its command line. */
#pragma once

#include "dos/dir.h"

/* Path buffers hold 98 characters and the NUL. */
#define PATHSIZE 99
/* Longest directory path the walk searches: room for "*.EXE" behind it. */
#define MAXDIR (PATHSIZE - 1 - 5)

extern char lookfile[13];

void displayfile(struct ffblk *fblock, char *searchdir);
void dirsearch(char *currentdir);
void filesearch(char *searchdir);
