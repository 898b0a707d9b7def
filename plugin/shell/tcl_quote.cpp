// Quoting for double-quoted Tcl words.
#include "shell/tcl_quote.h"

#include <cstdio>
#include <cstring>

namespace zel {

// Returns the length the full escaped text needs, even when out is too small, so a result of
// out_size or more means it was cut.
size_t tcl_escape_for_quotes(const char *text, char *out, size_t out_size) {
    size_t length = 0;
    auto put = [&](const char *piece, size_t n) {
        for (size_t i = 0; i < n; ++i, ++length)
            if (length + 1 < out_size) out[length] = piece[i];
    };
    // Read as unsigned so that UTF-8 bytes from 0x80 up are not negative, which would pass the
    // control-character test below.
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p) {
        const unsigned char c = *p;
        char piece[8];
        switch (c) {
            case '$': case '[': case ']': case '\\': case '"': case '{': case '}':
                piece[0] = '\\';
                piece[1] = static_cast<char>(c);
                put(piece, 2);
                break;
            case '\n': put("\\n", 2); break;
            case '\t': put("\\t", 2); break;
            case '\r': put("\\r", 2); break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    std::snprintf(piece, sizeof piece, "\\u%04X", unsigned(c));
                    put(piece, 6);
                } else {
                    piece[0] = static_cast<char>(c);
                    put(piece, 1);
                }
        }
    }
    if (out_size > 0) out[length < out_size ? length : out_size - 1] = '\0';
    return length;
}

}  // namespace zel
