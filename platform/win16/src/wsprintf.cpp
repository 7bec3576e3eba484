// wsprintf: the window system's own small formatter. Arguments are read as a
// 16-bit program passes them: without 'l' an int taken by its low 16 bits,
// with 'l' a LONG.
#include <cstdarg>
#include <cstring>

#include "internal.h"

namespace {

// Windows writes at most this many bytes, the NUL included.
constexpr int kMaxOutput = 1024;
// Widths and precisions above this are taken as this.
constexpr int kMaxField = kMaxOutput;

struct Output {
    LPSTR buffer = nullptr;
    int length = 0;

    bool full() const { return length >= kMaxOutput - 1; }
    void put(char c) {
        if (!full()) buffer[length++] = c;
    }
    void repeat(char c, int times) {
        for (int i = 0; i < times; ++i) put(c);
    }
};

struct Spec {
    bool left = false;
    bool zero = false;
    bool hex_prefix = false;
    bool is_long = false;
    int width = 0;
    int precision = -1;  // none given
};

int read_number(const char*& p) {
    int value = 0;
    while (*p >= '0' && *p <= '9') {
        if (value < kMaxField) value = value * 10 + (*p - '0');
        ++p;
    }
    return value < kMaxField ? value : kMaxField;
}

// Lays out body (already in digits or characters) in its field.
void emit(Output& out, const Spec& spec, const char* sign, const char* body, int body_length,
          int zeros) {
    const int sign_length = static_cast<int>(std::strlen(sign));
    const int size = sign_length + zeros + body_length;
    const int pad = spec.width > size ? spec.width - size : 0;
    if (!spec.left && !spec.zero) out.repeat(' ', pad);
    for (int i = 0; i < sign_length; ++i) out.put(sign[i]);
    if (!spec.left && spec.zero) out.repeat('0', pad);
    out.repeat('0', zeros);
    for (int i = 0; i < body_length; ++i) out.put(body[i]);
    if (spec.left) out.repeat(' ', pad);
}

void emit_number(Output& out, const Spec& spec, char type, va_list& args) {
    const bool is_signed = type == 'd' || type == 'i';
    long long value = 0;
    if (spec.is_long) {
        const LONG raw = va_arg(args, LONG);
        value = is_signed ? static_cast<long long>(raw)
                          : static_cast<long long>(static_cast<DWORD>(raw));
    } else {
        const int raw = va_arg(args, int);
        value = is_signed ? static_cast<long long>(static_cast<std::int16_t>(raw))
                          : static_cast<long long>(static_cast<WORD>(raw));
    }
    const bool negative = value < 0;
    unsigned long long magnitude =
        negative ? static_cast<unsigned long long>(-value) : static_cast<unsigned long long>(value);
    const unsigned base = (type == 'x' || type == 'X') ? 16 : 10;
    const char* digits = type == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    char text[24];
    int length = 0;
    do {
        text[sizeof text - 1 - length++] = digits[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0);
    const char* sign = negative ? "-" : "";
    if (base == 16 && spec.hex_prefix && value != 0) sign = type == 'X' ? "0X" : "0x";
    const int zeros = spec.precision > length ? spec.precision - length : 0;
    emit(out, spec, sign, text + sizeof text - length, length, zeros);
}

}  // namespace

using namespace win16::detail;

// The number of characters written, the NUL not counted: at most 1023, so the
// output with its NUL fits Windows' 1024-byte bound. 0 for a null buffer or format.
int wsprintf(LPSTR buffer, LPCSTR format, ...) {
    Call call("wsprintf", [&] { return join({ptr(buffer), str(format)}); });
    if (buffer == nullptr) return call.ret(0, dec(0));
    Output out{buffer, 0};
    if (format != nullptr) {
        va_list args;
        va_start(args, format);
        for (const char* p = format; *p != '\0' && !out.full(); ++p) {
            if (*p != '%') {
                out.put(*p);
                continue;
            }
            ++p;
            Spec spec;
            for (;; ++p) {
                if (*p == '-') {
                    spec.left = true;
                } else if (*p == '0') {
                    spec.zero = true;
                } else if (*p == '#') {
                    spec.hex_prefix = true;
                } else {
                    break;
                }
            }
            spec.width = read_number(p);
            if (*p == '.') {
                ++p;
                spec.precision = read_number(p);
            }
            if (*p == 'l' || *p == 'L') {
                spec.is_long = true;
                ++p;
            }
            const char type = *p;
            if (type == '\0') break;
            if (type == 's') {
                const char* text = va_arg(args, const char*);
                if (text == nullptr) text = "(null)";
                int length = 0;
                // Never looks past the precision, so the text need not end within it.
                while ((spec.precision < 0 || length < spec.precision) && text[length] != '\0')
                    ++length;
                Spec field = spec;
                field.zero = false;
                emit(out, field, "", text, length, 0);
            } else if (type == 'c') {
                const char c = static_cast<char>(va_arg(args, int));
                Spec field = spec;
                field.zero = false;
                emit(out, field, "", &c, 1, 0);
            } else if (type == 'd' || type == 'i' || type == 'u' || type == 'x' || type == 'X') {
                emit_number(out, spec, type, args);
            } else {
                // "%%" and anything unknown: the character itself.
                out.put(type);
            }
        }
        va_end(args);
    }
    buffer[out.length] = '\0';
    return call.ret(out.length, [&] { return dec(out.length) + " " + str(buffer); });
}
