/*
 * Splits a .glb held in memory into its JSON and BIN chunks without copying: the results are views
 * into the caller's bytes and last only as long as those do. The checks run from front to back,
 * each making sure that the next read stays inside the file.
 */
#include "io/gltf/glb_container.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace zel::host::io {
namespace {

constexpr uint32_t glb_magic = 0x46546C67;  // "glTF"
constexpr uint32_t json_chunk = 0x4E4F534A;  // "JSON"
constexpr uint32_t bin_chunk = 0x004E4942;   // "BIN\0"

// Builds the number from its lowest byte up, whatever the machine's own byte order: 67 6C 54 46
// gives 0x46546C67. The caller must have checked that four bytes follow `at`.
uint32_t word_at(std::string_view bytes, size_t at) {
    unsigned char b[4];
    std::memcpy(b, bytes.data() + at, 4);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

bool fail_at(Diagnostics &diag, size_t offset, const std::string &text) {
    return diag.fail_file("byte " + std::to_string(offset) + ": " + text);
}

}  // namespace

bool split_glb(std::string_view bytes, GlbChunks &chunks, Diagnostics &diag) {
    if (bytes.size() < 12) return fail_at(diag, 0, "expected the 12-byte header of a binary glTF file");
    if (word_at(bytes, 0) != glb_magic) return fail_at(diag, 0, "expected 'glTF', the start of a binary glTF file");
    uint32_t version = word_at(bytes, 4);
    if (version != 2)
        return fail_at(diag, 4, "binary glTF version " + std::to_string(version) + ": only version 2 is read");
    // Lengths are widened to 64 bits so that the sums below cannot wrap: in 32 bits, 20 +
    // 0xFFFFFFFF would come out as 19 and pass.
    uint64_t length = word_at(bytes, 8);
    if (length > bytes.size())
        return fail_at(diag, 8, "the header gives a length of " + std::to_string(length) + " bytes, but the file has " +
                                    std::to_string(bytes.size()));
    if (length < bytes.size())
        diag.warn_file(std::to_string(bytes.size() - length) + " bytes after the length the header gives are left out");
    std::string_view file = bytes.substr(0, length);

    // 20 is the 12-byte header plus the 8 bytes of the chunk's length and type.
    if (file.size() < 20) return fail_at(diag, 12, "expected the JSON chunk's length and type");
    uint64_t json_length = word_at(file, 12);
    if (word_at(file, 16) != json_chunk) return fail_at(diag, 16, "the first chunk must be the JSON chunk");
    if (json_length == 0) return fail_at(diag, 12, "the JSON chunk is empty");
    if (20 + json_length > file.size())
        return fail_at(diag, 12, "the JSON chunk's length of " + std::to_string(json_length) +
                                     " bytes runs past the end of the file");
    chunks.json = file.substr(20, json_length);
    // Cleared so that a reused GlbChunks does not keep an older BIN view when this file ends after
    // its JSON.
    chunks.bin = {};

    uint64_t next = 20 + json_length;
    if (next == file.size()) return true;
    if (next + 8 > file.size()) return fail_at(diag, next, "expected a chunk's length and type");
    uint64_t bin_length = word_at(file, next);
    if (word_at(file, next + 4) != bin_chunk)
        return fail_at(diag, next + 4, "the second chunk must be the BIN chunk");
    if (next + 8 + bin_length > file.size())
        return fail_at(diag, next, "the BIN chunk's length of " + std::to_string(bin_length) +
                                       " bytes runs past the end of the file");
    if (bin_length % 4 != 0 || bin_length == 0)
        return fail_at(diag, next, "the BIN chunk's length of " + std::to_string(bin_length) +
                                       " bytes is not a positive multiple of 4");
    // Anything after this chunk, but within the header's length, is passed over without a warning.
    chunks.bin = file.substr(next + 8, bin_length);
    return true;
}

}  // namespace zel::host::io
