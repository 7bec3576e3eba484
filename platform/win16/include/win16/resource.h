// A module's resources as the resource compiler lays them into it. The loader
// finds the table by the exported symbol name WIN16_RESOURCE_TABLE.
#pragma once

#include "win16/windows.h"

// Memory options of a resource, as the Windows 3.x resource table keeps them.
constexpr WORD RES_MOVEABLE = 0x0010;
constexpr WORD RES_PURE = 0x0020;
constexpr WORD RES_PRELOAD = 0x0040;
constexpr WORD RES_DISCARDABLE = 0x1000;

struct ResourceEntry {
    WORD type;
    WORD id;
    WORD flags;
    DWORD size;
    const BYTE* data;
};

struct ResourceTable {
    WORD count;
    const ResourceEntry* entries;
};

#define WIN16_RESOURCE_TABLE "Win16ResourceTable"
