// The Windows 3.1 USER and KERNEL calls that the cursor library and the host
// make, with the types and constants they use. 16-bit handles stay 16 bits;
// far pointers are native pointers.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint16_t;
using LONG = std::int32_t;
using BOOL = int;
using HANDLE = WORD;
using HGLOBAL = HANDLE;
using HINSTANCE = HANDLE;
using HMODULE = HANDLE;
using HCURSOR = HANDLE;
using HWND = HANDLE;
using HFILE = int;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using FARPROC = void (*)();
using TIMERPROC = void (*)(HWND, UINT, UINT, DWORD);

#define FAR
#define NEAR
#define PASCAL
#define WINAPI
#define CALLBACK
// Marks a procedure that a module exports by name.
#define EXPORT __attribute__((visibility("default")))

#define TRUE 1
#define FALSE 0

// Integer resource identifiers travel in the low word of a name pointer.
#define MAKEINTRESOURCE(i) \
    (reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(i))))
#define IS_INTRESOURCE(p) ((reinterpret_cast<std::uintptr_t>(p) >> 16) == 0)

constexpr WORD RT_CURSOR = 1;
constexpr WORD RT_GROUP_CURSOR = 12;

constexpr WORD IDC_ARROW_ID = 32512;
constexpr WORD IDC_IBEAM_ID = 32513;
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;

constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;

constexpr UINT WM_TIMER = 0x0113;

constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

constexpr int OF_READ = 0x0000;
constexpr int OF_SHARE_DENY_WRITE = 0x0020;
constexpr HFILE HFILE_ERROR = -1;

// LoadLibrary returns a value below this on failure, as Windows does.
constexpr HINSTANCE HINSTANCE_ERROR = 32;

// ---- KERNEL: global memory ----

// A new block of size bytes, zero-filled; 0 when size is 0 or too large.
HGLOBAL GlobalAlloc(UINT flags, DWORD size);
// The block's address, lock count raised; NULL for a handle that names no block.
void FAR* GlobalLock(HGLOBAL mem);
// Lowers the lock count; TRUE while the block stays locked, FALSE otherwise.
BOOL GlobalUnlock(HGLOBAL mem);
// The block's size in bytes; 0 for a handle that names no block.
DWORD GlobalSize(HGLOBAL mem);
// 0 when freed; the handle itself when it names no block.
HGLOBAL GlobalFree(HGLOBAL mem);
// A resource block's address, held in place until GlobalUnlock; NULL for a bad handle.
void FAR* LockResource(HGLOBAL res);

// ---- KERNEL: modules ----

// The module's instance handle; a value below HINSTANCE_ERROR on failure
// (2: file not found or not loadable, 11: not a module of this system, 14: its initialisation
// refused).
HINSTANCE LoadLibrary(LPCSTR path);
// Drops one use of the module; at the last, calls WEP and unloads it.
void FreeLibrary(HINSTANCE inst);
// The address of an exported procedure; NULL when the module or the name is unknown.
FARPROC GetProcAddress(HINSTANCE inst, LPCSTR name);
// A procedure instance for proc (not proc itself); NULL for a null proc or when memory is out.
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE inst);
// Frees a procedure instance; a value that is none is ignored.
void FreeProcInstance(FARPROC proc);

// ---- KERNEL: files ----

// A file handle for reading; HFILE_ERROR when the path cannot be opened for any reason.
HFILE _lopen(LPCSTR path, int mode);
// The number of bytes read (short at the end of the file); HFILE_ERROR as a UINT on a bad handle.
UINT _lread(HFILE file, void FAR* buffer, UINT count);
// 0 when closed; HFILE_ERROR for a bad handle.
HFILE _lclose(HFILE file);

// ---- USER: cursors ----

// inst 0: the shared system cursor IDC_ARROW or IDC_IBEAM. Otherwise the
// module's cursor group by integer id, built on first use and the same
// handle afterwards. 0 when there is no such cursor.
HCURSOR LoadCursor(HINSTANCE inst, LPCSTR name);
// A new cursor from AND and XOR planes (rows top first, padded to words); 0 on bad arguments.
HCURSOR CreateCursor(HINSTANCE inst, int x_hot, int y_hot, int width, int height,
                     const void FAR* and_plane, const void FAR* xor_plane);
// TRUE when a created cursor was destroyed; FALSE for system, resource and unknown cursors.
BOOL DestroyCursor(HCURSOR cursor);
// The new cursor display count: raised by one for TRUE, lowered for FALSE.
int ShowCursor(BOOL show);
// The metric's value in pixels; 0 for an index this system does not keep.
int GetSystemMetrics(int index);

// ---- USER: timers and messages ----

// The id of a new timer (chosen by the window system when hwnd is 0); 0 when no timer is
// left, for a null proc, or for a window (this system has none).
UINT SetTimer(HWND hwnd, UINT id, UINT elapse_ms, TIMERPROC proc);
// TRUE when the timer was killed; FALSE when there is no such timer.
BOOL KillTimer(HWND hwnd, UINT id);
// The button the user chose (IDOK for an MB_OK box).
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);
// Milliseconds since the window system started, on its clock.
DWORD GetTickCount();

// ---- USER: strings ----

// The number of characters written, the NUL not counted; output is cut to 1024
// bytes with its NUL, as Windows cuts it. Knows %s %c %d %i %u %x %X with l, -, 0,
// width, precision; an argument without l is an int taken by its low 16 bits.
int wsprintf(LPSTR buffer, LPCSTR format, ...);
