// Standard output in DOS text mode: every '\n' goes out as CR LF, fully
// buffered, flushed when the process exits. Programs written for DOS include
// this in place of <stdio.h> and keep calling printf.
#pragma once

// Formats like printf and appends the result to standard output.
// Returns the number of characters formatted (before CR LF expansion), or -1
// on a format error.
[[gnu::format(printf, 1, 2)]] int dos_printf(const char* format, ...);

// Writes out what standard output holds. Returns 0, or -1 if a write failed
// (the buffered text is dropped then, as a full disk would drop it).
int dos_fflush_stdout();

#define printf dos_printf
