/*
 * Converts cursor-like pictures between text and a pair of bit planes. parse checks the text and
 * fills a Picture, planes packs its rows into AND and XOR bits, and render turns such bits back
 * into the same text form. The functions share no state, but planes checks nothing itself: it
 * relies on rows no wider than eight times bytes_per_row.
 */
#include "win16/textart.h"

#include <sstream>

namespace textart {
namespace {

// The pixel character of one AND bit and one XOR bit.
char pixel(bool and_bit, bool xor_bit) {
    // Must mirror the tests in planes: '.' and 'x' carry the AND bit, 'o' and 'x' the XOR bit, '#'
    // neither.
    if (!and_bit) return xor_bit ? 'o' : '#';
    return xor_bit ? 'x' : '.';
}

}  // namespace

// Stops at the first problem and reports its line. out is written only on success and error only
// on failure, so a failed parse leaves the caller's picture intact.
bool parse(const std::string& text, int width, int height, Picture& out, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool have_hotspot = false;
    Picture picture;
    while (std::getline(in, line)) {
        ++number;
        // getline keeps the '\r' of a CRLF file, which would otherwise make each row one character
        // too wide.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Comment lines are skipped after counting, so reported numbers match the file. The ';'
        // must be in the first column.
        if (!line.empty() && line[0] == ';') continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        if (!have_hotspot) {
            std::istringstream words(line);
            std::string keyword, rest;
            int x = -1, y = -1;
            // Reading one more word must fail: "hotspot 3 4 5" is refused because "5" is left
            // over. A blank line before the hot spot is refused too.
            if (!(words >> keyword >> x >> y) || keyword != "hotspot" || (words >> rest)) {
                error = where + "expected \"hotspot X Y\"";
                return false;
            }
            if (x < 0 || x >= width || y < 0 || y >= height) {
                error = where + "hot spot outside the picture";
                return false;
            }
            picture.x_hot = x;
            picture.y_hot = y;
            have_hotspot = true;
            continue;
        }
        // Once all rows are in, blank lines may follow but anything else is an extra row.
        if (static_cast<int>(picture.rows.size()) == height) {
            if (line.find_first_not_of(" \t") == std::string::npos) continue;
            error = where + "more than " + std::to_string(height) + " rows";
            return false;
        }
        if (static_cast<int>(line.size()) != width) {
            error = where + "row of " + std::to_string(line.size()) + " characters, not " +
                    std::to_string(width);
            return false;
        }
        const std::size_t bad = line.find_first_not_of("#o.x");
        if (bad != std::string::npos) {
            error = where + "unknown character '" + line.substr(bad, 1) + "'";
            return false;
        }
        picture.rows.push_back(line);
    }
    if (!have_hotspot) {
        error = "line " + std::to_string(number) + ": no \"hotspot X Y\" line";
        return false;
    }
    // Only too few rows can get here, since the loop has already refused extra ones.
    if (static_cast<int>(picture.rows.size()) != height) {
        error = "line " + std::to_string(number) + ": " + std::to_string(picture.rows.size()) +
                " rows, not " + std::to_string(height);
        return false;
    }
    out = std::move(picture);
    return true;
}

// Rows go top first, and unused bits at a row's end stay 0 in both planes. A 32-pixel row needs at
// least 4 bytes.
void planes(const Picture& picture, int bytes_per_row, std::vector<BYTE>& and_plane,
            std::vector<BYTE>& xor_plane) {
    const std::size_t size = picture.rows.size() * static_cast<std::size_t>(bytes_per_row);
    and_plane.assign(size, 0);
    xor_plane.assign(size, 0);
    for (std::size_t y = 0; y < picture.rows.size(); ++y) {
        const std::string& row = picture.rows[y];
        for (std::size_t x = 0; x < row.size(); ++x) {
            const std::size_t at = y * bytes_per_row + x / 8;
            // The leftmost pixel is the highest bit. With 4 bytes per row, x = 10 and y = 2 give
            // byte 2 * 4 + 1 = 9 and bit 0x80 >> 2 = 0x20.
            const BYTE bit = static_cast<BYTE>(0x80 >> (x % 8));
            if (row[x] == '.' || row[x] == 'x') and_plane[at] |= bit;
            if (row[x] == 'o' || row[x] == 'x') xor_plane[at] |= bit;
        }
    }
}

// Both planes must hold height * bytes_per_row bytes; nothing is checked here. Bits beyond width
// are not read.
std::string render(int x_hot, int y_hot, int width, int height, int bytes_per_row,
                   const BYTE* and_plane, const BYTE* xor_plane) {
    std::string out = "hotspot " + std::to_string(x_hot) + " " + std::to_string(y_hot) + "\n";
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int at = y * bytes_per_row + x / 8;
            const int bit = 0x80 >> (x % 8);
            out += pixel((and_plane[at] & bit) != 0, (xor_plane[at] & bit) != 0);
        }
        out += '\n';
    }
    return out;
}

}  // namespace textart
