/*
 * Converts names between path text, the 11 blank-padded bytes of a directory entry and the dotted
 * form with a NUL. name_char brings entry bytes to the same upper-case spelling that make_template
 * gives path text, so name_matches can compare them one by one. form_name instead keeps the case
 * found on disk.
 */
#include "direntry.h"

#include <cstring>

#include "le.h"

namespace dos {

namespace {

constexpr std::uint8_t deleted_mark = 0xE5;
constexpr std::uint8_t kanji_e5 = 0x05;  // stands for a first byte 0xE5
constexpr std::uint8_t long_name_attrib = 0x0F;
constexpr std::uint8_t label_attrib = 0x08;

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool valid_name_char(char c) {
    const auto u = static_cast<unsigned char>(c);
    // The unsigned value lets bytes from 0x80 up pass. '.' is refused because make_template has
    // already split at the first one, so "A.B.C" fails on its second dot.
    return u > 0x20 && std::strchr("\"*+,./:;<=>?[\\]|", c) == nullptr;
}

// Fills `field` (width characters) from text, '*' meaning "the rest";
// characters beyond the width are dropped, as DOS truncates them.
bool fill_field(const char* text, std::size_t length, bool wildcards, char* field,
                std::size_t width) {
    std::memset(field, ' ', width);
    std::size_t at = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '*' && wildcards) {
            while (at < width) field[at++] = '?';
            // The loop runs on after '*', so later characters are still checked though they no
            // longer fit: "A*B" gives A and seven '?'.
            continue;
        }
        if (c == '?' && wildcards) {
            if (at < width) field[at++] = '?';
            continue;
        }
        if (!valid_name_char(c)) return false;
        if (at < width) field[at++] = upper(c);
    }
    return true;
}

// Character `i` of the entry's 11-character name, as a template spells it.
char name_char(const std::uint8_t* entry, int i) {
    return upper(static_cast<char>(i == 0 && entry[0] == kanji_e5 ? deleted_mark : entry[i]));
}

}  // namespace

EntryKind entry_kind(const std::uint8_t* entry) {
    if (entry[0] == 0x00) return EntryKind::End;
    if (entry[0] == deleted_mark) return EntryKind::Deleted;
    const std::uint8_t attrib = entry[11];
    // Must come before the label test, since 0x0F contains the label bit 0x08. The mask ignores
    // the top two attribute bits.
    if ((attrib & 0x3F) == long_name_attrib) return EntryKind::LongName;
    if ((attrib & label_attrib) != 0) return EntryKind::Label;
    return EntryKind::File;
}

std::uint32_t entry_cluster(const std::uint8_t* entry, bool fat32) {
    const std::uint32_t low = read_le16(entry + 26);
    const std::uint32_t high = fat32 ? read_le16(entry + 20) : 0;
    // Keeps 28 bits: high 0xF001 with low 0x0002 gives 0x00010002.
    return ((high << 16) | low) & 0x0FFFFFFF;
}

bool make_template(const char* component, std::size_t length, bool wildcards, char out[11]) {
    if (length == 0) return false;
    const char* dot = static_cast<const char*>(std::memchr(component, '.', length));
    const std::size_t name_length =
        dot != nullptr ? static_cast<std::size_t>(dot - component) : length;
    // A leading dot leaves no name, so ".", ".." and ".TXT" make no template.
    if (name_length == 0) return false;
    if (!fill_field(component, name_length, wildcards, out, 8)) return false;
    if (dot == nullptr) {
        // Without a dot the extension must be blank, so "*" matches only names without one, while
        // "*.*" becomes eleven '?' and matches every name.
        std::memset(out + 8, ' ', 3);
        return true;
    }
    return fill_field(dot + 1, length - name_length - 1, wildcards, out + 8, 3);
}

void entry_name(const std::uint8_t* entry, char out[11]) {
    for (int i = 0; i < 11; ++i) out[i] = name_char(entry, i);
}

bool name_matches(const std::uint8_t* entry, const char pattern[11]) {
    for (int i = 0; i < 11; ++i) {
        // '?' also accepts the padding blanks, so "A?" matches A as well as AB.
        if (pattern[i] != '?' && name_char(entry, i) != pattern[i]) return false;
    }
    return true;
}

void form_name(const std::uint8_t* entry, char out[13]) {
    // Only trailing blanks are dropped; a blank inside the name is kept.
    std::size_t name_end = 8;
    while (name_end > 0 && entry[name_end - 1] == ' ') --name_end;
    std::size_t ext_end = 11;
    while (ext_end > 8 && entry[ext_end - 1] == ' ') --ext_end;
    std::size_t at = 0;
    for (std::size_t i = 0; i < name_end; ++i) out[at++] = static_cast<char>(entry[i]);
    if (at > 0 && entry[0] == kanji_e5) out[0] = static_cast<char>(deleted_mark);
    if (ext_end > 8) {
        out[at++] = '.';
        for (std::size_t i = 8; i < ext_end; ++i) out[at++] = static_cast<char>(entry[i]);
    }
    out[at] = '\0';
}

}  // namespace dos
