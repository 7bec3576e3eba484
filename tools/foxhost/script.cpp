/*
 * Turns one line of script into a Command, or into a reason why the line cannot be read.
 * parse_line settles blank lines and comments first, then calls that begin with =, and only then
 * splits off two words to choose a command. Nothing is kept between lines and nothing is run or
 * looked up here: paths and function names go out as text. On failure the Command may be partly
 * filled, so the result has to be tested before it is used.
 */
#include "script.h"

#include <cctype>
#include <climits>

namespace foxhost {
namespace {

std::string upper(std::string text) {
    // toupper is undefined for negative values, which a plain char above 127 can be; hence the
    // cast.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string trim(const std::string& text) {
    const std::size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return "";
    const std::size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// Splits off the first word; the rest keeps its spacing.
std::string first_word(const std::string& text, std::string& rest) {
    // Expects trimmed text, since a leading blank would give an empty word. rest must be a
    // different string from text, because it is written before the word is taken.
    const std::size_t end = text.find_first_of(" \t");
    rest = end == std::string::npos ? "" : trim(text.substr(end));
    return upper(text.substr(0, end));
}

bool is_name(const std::string& text) {
    if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_'))
        return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// out is written only on success. The range is checked in long long before narrowing, so
// 4294967296 is refused against a 32-bit limit and not wrapped to 0.
bool parse_number(const std::string& text, long long low, long long high, long& out) {
    const std::string t = trim(text);
    // A sign counts as one only when something follows it; a lone "-" then fails the digit check.
    std::size_t i = (t.size() > 1 && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
    if (i == t.size()) return false;
    for (std::size_t j = i; j < t.size(); ++j)
        if (!std::isdigit(static_cast<unsigned char>(t[j]))) return false;
    // Bounds the length, leading zeros included, so that stoll cannot throw out_of_range.
    if (t.size() - i > 12) return false;
    const long long value = std::stoll(t);
    if (value < low || value > high) return false;
    out = static_cast<long>(value);
    return true;
}

// A path, bare or quoted.
std::string unquote(const std::string& text) {
    // A single quote character is too short to be a pair and stays as it is, as do ends that do
    // not match.
    if (text.size() >= 2) {
        const char open = text.front(), close = text.back();
        if ((open == '"' && close == '"') || (open == '\'' && close == '\'') ||
            (open == '[' && close == ']'))
            return text.substr(1, text.size() - 2);
    }
    return text;
}

// Appends the values to args as they are read, so those before a bad argument remain there on
// failure. Blank text is a call without arguments.
bool parse_args(const std::string& text, std::vector<foxext::Value>& args, std::string& error) {
    std::size_t i = 0;
    auto skip = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    };
    skip();
    if (i == text.size()) return true;
    while (true) {
        skip();
        if (i == text.size()) {
            error = "missing argument";
            return false;
        }
        const char c = text[i];
        if (c == '"' || c == '\'' || c == '[') {
            const char close = c == '[' ? ']' : c;
            // The string ends at the first closing character, with no escapes; commas inside it
            // are passed over.
            const std::size_t end = text.find(close, i + 1);
            if (end == std::string::npos) {
                error = "unterminated string";
                return false;
            }
            args.push_back(foxext::Value::character(text.substr(i + 1, end - i - 1)));
            i = end + 1;
        } else {
            const std::size_t end = text.find(',', i);
            // The word runs up to the comma, so "1 2" reaches parse_number whole and is refused.
            const std::string word = trim(text.substr(i, end == std::string::npos ? end : end - i));
            long value = 0;
            if (!parse_number(word, INT32_MIN, INT32_MAX, value)) {
                error = "not a string or a 32-bit integer: " + word;
                return false;
            }
            args.push_back(foxext::Value::number(static_cast<LONG>(value)));
            // Stops on the comma, not after it, so that the check below serves strings and numbers
            // alike.
            i = end == std::string::npos ? text.size() : end;
        }
        skip();
        if (i == text.size()) return true;
        if (text[i] != ',') {
            error = "expected ',' between arguments";
            return false;
        }
        // After a trailing comma, as in "1,", the loop finds the end of the text and reports a
        // missing argument.
        ++i;
    }
}

}  // namespace

bool parse_line(const std::string& raw, Command& out, std::string& error) {
    // parse_args only appends, so a Command that is used again must be emptied first.
    out = Command{};
    const std::string line = trim(raw);
    // The blank after NOTE is part of the match, which keeps a longer word such as NOTEBOOK from
    // passing as a comment.
    if (line.empty() || line[0] == '*' || line.rfind("&&", 0) == 0 ||
        upper(line.substr(0, 5)) == "NOTE " || upper(line) == "NOTE")
        return true;

    if (line[0] == '=') {
        const std::string call = trim(line.substr(1));
        const std::size_t open = call.find('(');
        // Finding "(" first proves that call is not empty, which back() needs.
        if (open == std::string::npos || call.back() != ')') {
            error = "expected =NAME(arguments)";
            return false;
        }
        const std::string name = trim(call.substr(0, open));
        if (!is_name(name)) {
            error = "not a function name: " + name;
            return false;
        }
        out.kind = CommandKind::Call;
        out.text = upper(name);
        // Drops both brackets: "ARROW()" has 7 characters with "(" at 5, which leaves a length of
        // 0.
        return parse_args(call.substr(open + 1, call.size() - open - 2), out.args, error);
    }

    std::string rest;
    const std::string verb = first_word(line, rest);
    std::string rest2;
    const std::string object = first_word(rest, rest2);
    if (verb == "SET" && object == "LIBRARY") {
        std::string path;
        if (first_word(rest2, path) != "TO") {
            error = "expected SET LIBRARY TO path";
            return false;
        }
        out.kind = CommandKind::SetLibrary;
        // Only the last word can be ADDITIVE, so a bare path may itself hold blanks. With nothing
        // after TO, text stays empty.
        const std::size_t last = path.find_last_of(" \t");
        if (last != std::string::npos && upper(path.substr(last + 1)) == "ADDITIVE") {
            out.additive = true;
            path = trim(path.substr(0, last));
        } else if (upper(path) == "ADDITIVE") {
            error = "expected a path before ADDITIVE";
            return false;
        }
        out.text = unquote(path);
        return true;
    }
    if (verb == "SET" && object == "TIMERS") {
        std::string count;
        if (first_word(rest2, count) != "TO" || !parse_number(count, 0, 1000, out.number)) {
            error = "expected SET TIMERS TO n, n from 0 to 1000";
            return false;
        }
        out.kind = CommandKind::SetTimers;
        return true;
    }
    if (verb == "RELEASE" && object == "LIBRARY") {
        out.kind = CommandKind::ReleaseLibrary;
        out.text = unquote(rest2);
        return true;
    }
    if (verb == "WAIT") {
        if (!parse_number(rest, 0, 86400000, out.number)) {
            error = "expected WAIT milliseconds";
            return false;
        }
        out.kind = CommandKind::Wait;
        return true;
    }
    // Further words after the object make the line an unknown command.
    if (verb == "DISPLAY" && (object == "ARROW" || object == "IBEAM") && rest2.empty()) {
        out.kind = CommandKind::Display;
        out.text = object;
        return true;
    }
    error = "unknown command: " + line;
    return false;
}

}  // namespace foxhost
