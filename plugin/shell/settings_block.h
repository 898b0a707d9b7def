// The settings block that a final apply writes into the new object's data field.
#pragma once

#include <cstddef>

namespace zel {

struct HairSettings;

inline constexpr size_t settings_line_buffer_size = 256;
inline constexpr size_t settings_block_buffer_size = 16384;

// Composes the 18-line block from the argument texts of kzel_go (argv[1..19]) and the record's
// remove_duplicates, rotate_strands and random_seed into `block` (settings_block_buffer_size
// bytes). A line longer than the 255 characters of the line buffer is cut there (before any
// partly cut UTF-8 character), so the block always has its 18 lines. With lines of at most 255
// characters the block stays below 4400 characters, far inside its buffer; the appends are
// bounded all the same and would cut the block at the buffer's end, never overrun it. A line break inside an argument text is written
// as a space so that it cannot start a line of its own.
void compose_settings_block(char *const argv[], const HairSettings &settings,
                            char block[settings_block_buffer_size]);

}  // namespace zel
