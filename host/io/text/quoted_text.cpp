/*
 * Copies a text and replaces double quotes and line breaks byte for byte, so "\r\n" becomes two
 * spaces.
 */
#include "io/text/quoted_text.h"

namespace zel::host::io {

std::string quotable(std::string_view text, bool &changed) {
    std::string out(text);
    changed = false;
    for (char &c : out) {
        if (c == '"') {
            c = '\'';
            changed = true;
        } else if (c == '\n' || c == '\r') {
            c = ' ';
            changed = true;
        }
    }
    return out;
}

}  // namespace zel::host::io
