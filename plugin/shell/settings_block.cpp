// The settings block.
#include "shell/settings_block.h"

#include "settings/hair_settings.h"

#include <cstdio>
#include <cstring>

namespace zel {

namespace {

// After a cut at `length` bytes, drops a UTF-8 character whose last bytes were cut off.
size_t whole_utf8_length(const char *text, size_t length) {
    // Steps back over continuation bytes (10xxxxxx) to just after the last lead byte. If 255 bytes
    // end in E2 82, start stops at 254, the lead at 253 calls for 3 bytes and only 2 are there, so
    // the result is 253.
    size_t start = length;
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) --start;
    // There is no lead byte to judge by, so the cut stays where it was.
    if (start == 0) return length;
    const unsigned char lead = static_cast<unsigned char>(text[start - 1]);
    const size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return length - (start - 1) < expected ? start - 1 : length;
}

// Appends within the block buffer; never writes past its last byte.
void append(char *block, size_t &used, const char *text, size_t length) {
    // One byte is held back for the terminator. used never passes settings_block_buffer_size - 1,
    // so this unsigned subtraction cannot wrap.
    const size_t room = settings_block_buffer_size - 1 - used;
    const size_t n = length < room ? length : room;
    std::memcpy(block + used, text, n);
    used += n;
    block[used] = '\0';
}

}  // namespace

// The argument texts go in as entered, before convert_entered_units changed the record, so
// percentages still read as percentages.
void compose_settings_block(char *const argv[], const HairSettings &settings,
                            char block[settings_block_buffer_size]) {
    size_t used = 0;
    block[0] = '\0';

    // 1. The header.
    const char header[] = "// Zel settings (1.0.1)";
    append(block, used, header, sizeof header - 1);

    // 2. Seventeen lines, each formatted into the line buffer, then appended. snprintf cuts a
    //    line that does not fit; `written` is the uncut length.
    char line[settings_line_buffer_size];
    // The snprintf in each call's argument runs before this body, so line already holds the new
    // text here.
    auto add = [&](int written) {
        // A negative result means formatting failed; the line then becomes empty and adds nothing.
        size_t length = written < 0 ? 0 : size_t(written);
        // A written of 300 means that line holds 255 characters and a terminator, so the cut is
        // judged at 255.
        if (length >= sizeof line) length = whole_utf8_length(line, sizeof line - 1);
        line[length] = '\0';
        // Starts at 1 because line[0] is the deliberate line break that separates this line from
        // the one before.
        for (size_t i = 1; i < length; ++i)
            if (line[i] == '\n' || line[i] == '\r') line[i] = ' ';
        append(block, used, line, length);
    };
    const char *const on_off[] = {"off", "on"};
    add(std::snprintf(line, sizeof line, "\n// Strands per unit: %s", argv[1]));
    add(std::snprintf(line, sizeof line, "\n// %% random placement: %s", argv[2]));
    add(std::snprintf(line, sizeof line, "\n// Segments per strand: %s", argv[3]));
    add(std::snprintf(line, sizeof line, "\n// Strand length: %s", argv[4]));
    add(std::snprintf(line, sizeof line, "\n// %% random length: %s", argv[5]));
    // From here the block's order departs from the argument order, so the indexes must not be
    // renumbered in sequence.
    add(std::snprintf(line, sizeof line, "\n// Root depth: %s", argv[15]));
    add(std::snprintf(line, sizeof line, "\n// Maximum strands: %s", argv[14]));
    add(std::snprintf(line, sizeof line, "\n// Remove duplicates: %s",
                      on_off[settings.remove_duplicates ? 1 : 0]));
    add(std::snprintf(line, sizeof line, "\n// Thickness: %s", argv[6]));
    add(std::snprintf(line, sizeof line, "\n// %% random thickness: %s", argv[7]));
    add(std::snprintf(line, sizeof line, "\n// Sides per strand: %s", argv[8]));
    add(std::snprintf(line, sizeof line, "\n// Randomly rotate strands: %s",
                      on_off[settings.rotate_strands ? 1 : 0]));
    add(std::snprintf(line, sizeof line, "\n// %% random direction: %s", argv[10]));
    add(std::snprintf(line, sizeof line, "\n// Gravity X: %s", argv[11]));
    add(std::snprintf(line, sizeof line, "\n// Gravity Y: %s", argv[12]));
    add(std::snprintf(line, sizeof line, "\n// Gravity Z: %s", argv[13]));
    // Taken from the record, not argv[18]: a seed entered as 0 keeps the time-based one, and the
    // block must show the seed that was used.
    add(std::snprintf(line, sizeof line, "\n// Random seed: %d", settings.random_seed));
}

}  // namespace zel
