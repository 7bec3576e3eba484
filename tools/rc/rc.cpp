// The resource compiler: reads a resource script of lines "NUMBER CURSOR file"
// and the text-art pictures it names, and writes a C++ source that holds the
// module's resources in the Windows 3.x form (a cursor group of one entry per
// cursor, and the cursor image: hot-spot words, a 1-bpp DIB of doubled height,
// XOR rows then AND rows, bottom row first).
//
//   rc SCRIPT.rc OUTPUT.cpp
//
// A picture that is not 32 by 32, has an unknown character or a hot spot
// outside it fails the build with its file and line.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "win16/resource.h"
#include "win16/textart.h"

namespace {

constexpr int kSize = 32;
constexpr WORD kFlags = RES_MOVEABLE | RES_PURE | RES_DISCARDABLE;

struct Cursor {
    WORD number = 0;
    std::string file;
    textart::Picture picture;
};

void put16(std::vector<BYTE>& out, unsigned value) {
    out.push_back(static_cast<BYTE>(value & 0xFF));
    out.push_back(static_cast<BYTE>((value >> 8) & 0xFF));
}

void put32(std::vector<BYTE>& out, DWORD value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>((value >> (8 * i)) & 0xFF));
}

std::vector<BYTE> cursor_image(const textart::Picture& picture) {
    std::vector<BYTE> and_plane, xor_plane;
    constexpr int row = kSize / 8;  // DIB rows are whole DWORDs: 4 bytes at 32 pixels
    textart::planes(picture, row, and_plane, xor_plane);
    std::vector<BYTE> out;
    put16(out, static_cast<unsigned>(picture.x_hot));
    put16(out, static_cast<unsigned>(picture.y_hot));
    put32(out, 40);         // biSize
    put32(out, kSize);      // biWidth
    put32(out, kSize * 2);  // biHeight: XOR and AND together
    put16(out, 1);          // biPlanes
    put16(out, 1);          // biBitCount
    put32(out, 0);          // biCompression
    put32(out, 2 * kSize * row);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0x00000000);  // colour 0: black
    put32(out, 0x00FFFFFF);  // colour 1: white
    for (const std::vector<BYTE>* plane : {&xor_plane, &and_plane})
        for (int y = kSize - 1; y >= 0; --y)
            out.insert(out.end(), plane->begin() + y * row, plane->begin() + (y + 1) * row);
    return out;
}

std::vector<BYTE> cursor_group(WORD image_id, DWORD image_size) {
    std::vector<BYTE> out;
    put16(out, 0);  // reserved
    put16(out, 2);  // a cursor directory
    put16(out, 1);  // one image
    put16(out, kSize);
    put16(out, kSize * 2);
    put16(out, 1);  // planes
    put16(out, 1);  // bits per pixel
    put32(out, image_size);
    put16(out, image_id);
    return out;
}

void write_bytes(std::ostream& out, const std::string& name, const std::vector<BYTE>& bytes) {
    out << "const BYTE " << name << "[] = {";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i % 16 == 0) out << "\n   ";
        out << ' ' << static_cast<unsigned>(bytes[i]) << ',';
    }
    out << "\n};\n";
}

bool read_file(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool read_script(const std::string& script, std::vector<Cursor>& cursors) {
    std::string text;
    if (!read_file(script, text)) {
        std::cerr << script << ": cannot be read\n";
        return false;
    }
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    std::set<unsigned> seen;
    while (std::getline(lines, line)) {
        ++number;
        const std::string where = script + ":" + std::to_string(number) + ": ";
        std::istringstream words(line);
        std::string first;
        if (!(words >> first) || first[0] == ';' || first.rfind("//", 0) == 0) continue;
        std::string kind, file, rest;
        if (!(words >> kind >> file) || (words >> rest) || kind != "CURSOR" ||
            first.find_first_not_of("0123456789") != std::string::npos || first.size() > 5) {
            std::cerr << where << "expected \"NUMBER CURSOR file\"\n";
            return false;
        }
        const unsigned id = static_cast<unsigned>(std::stoul(first));
        if (id == 0 || id > 0xFFFF || !seen.insert(id).second) {
            std::cerr << where << "cursor number " << first << " is out of range or repeated\n";
            return false;
        }
        Cursor cursor;
        cursor.number = static_cast<WORD>(id);
        cursor.file = folder_of(script) + file;
        std::string art, error;
        if (!read_file(cursor.file, art)) {
            std::cerr << where << cursor.file << " cannot be read\n";
            return false;
        }
        if (!textart::parse(art, kSize, kSize, cursor.picture, error)) {
            // error begins "line N: "
            std::cerr << cursor.file << ":" << error.substr(5) << "\n";
            return false;
        }
        cursors.push_back(std::move(cursor));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: rc SCRIPT.rc OUTPUT.cpp\n";
        return 2;
    }
    std::vector<Cursor> cursors;
    if (!read_script(argv[1], cursors)) return 1;

    std::ostringstream out;
    out << "// Written by the resource compiler from " << argv[1] << "; do not edit.\n"
        << "#include \"win16/resource.h\"\n\nnamespace {\n";
    for (std::size_t i = 0; i < cursors.size(); ++i) {
        const std::vector<BYTE> image = cursor_image(cursors[i].picture);
        write_bytes(out, "image_" + std::to_string(i + 1), image);
        write_bytes(out, "group_" + std::to_string(cursors[i].number),
                    cursor_group(static_cast<WORD>(i + 1), static_cast<DWORD>(image.size())));
    }
    out << "const ResourceEntry entries[] = {\n";
    for (std::size_t i = 0; i < cursors.size(); ++i) {
        const std::string g = "group_" + std::to_string(cursors[i].number);
        const std::string m = "image_" + std::to_string(i + 1);
        out << "    {RT_GROUP_CURSOR, " << cursors[i].number << ", " << kFlags << ", sizeof " << g
            << ", " << g << "},\n"
            << "    {RT_CURSOR, " << i + 1 << ", " << kFlags << ", sizeof " << m << ", " << m
            << "},\n";
    }
    if (cursors.empty()) out << "    {0, 0, 0, 0, nullptr},\n";
    out << "};\n}  // namespace\n\n"
        << "extern \"C\" EXPORT const ResourceTable Win16ResourceTable = {" << 2 * cursors.size()
        << ", entries};\n";

    // Written only when it changed, so an unchanged picture set rebuilds nothing.
    std::string old;
    if (read_file(argv[2], old) && old == out.str()) return 0;
    std::ofstream file(argv[2], std::ios::binary);
    file << out.str();
    if (!file) {
        std::cerr << argv[2] << ": cannot be written\n";
        return 1;
    }
    return 0;
}
