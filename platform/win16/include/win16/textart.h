// Cursor pictures as text: a line "hotspot X Y", then one line of characters
// per row: '#' black, 'o' white, '.' transparent, 'x' inverted; ';' starts a
// comment line. The resource compiler reads this form and the screen prints it.
#pragma once

#include <string>
#include <vector>

#include "win16/windows.h"

namespace textart {

struct Picture {
    int x_hot = 0;
    int y_hot = 0;
    std::vector<std::string> rows;  // top row first
};

// Reads a picture of exactly width by height pixels with its hot spot inside.
// False with "line N: what" in error when the text is not one.
bool parse(const std::string& text, int width, int height, Picture& out, std::string& error);

// The AND and XOR planes of a picture, top row first, bytes_per_row bytes a row.
void planes(const Picture& picture, int bytes_per_row, std::vector<BYTE>& and_plane,
            std::vector<BYTE>& xor_plane);

// The text of a picture from its planes (rows top first), ending in a line feed.
std::string render(int x_hot, int y_hot, int width, int height, int bytes_per_row,
                   const BYTE* and_plane, const BYTE* xor_plane);

}  // namespace textart
