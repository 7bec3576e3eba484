// DOS attribute bits of a directory entry and of a search mask.
#pragma once

inline constexpr int FA_RDONLY = 0x01;
inline constexpr int FA_HIDDEN = 0x02;
inline constexpr int FA_SYSTEM = 0x04;
inline constexpr int FA_LABEL = 0x08;
inline constexpr int FA_DIREC = 0x10;
inline constexpr int FA_ARCH = 0x20;
