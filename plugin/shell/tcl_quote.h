// Quoting a text for use inside a double-quoted Tcl word.
#pragma once

#include <cstddef>

namespace zel {

// Writes `text` to `out` so that "<out>" is a Tcl word whose value is exactly `text`: every
// character that Tcl treats specially inside double quotes ($ [ ] \ ") and the braces get a
// backslash; newline, tab, carriage return and every other control character become \n, \t, \r
// or \u00XX. Bytes from 0x80 up pass unchanged. Returns the length of the full result; writes at
// most out_size - 1 characters and a NUL (nothing when out_size is 0).
size_t tcl_escape_for_quotes(const char *text, char *out, size_t out_size);

// The largest result for a text of `length` characters, without the NUL.
inline size_t tcl_escaped_capacity(size_t length) { return length * 6; }

}  // namespace zel
