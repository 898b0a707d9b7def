// The statements of an OBJ text, line by line, into the file's own arrays (ObjData), before
// they become objects (obj_reader.cpp). The same parser reads a whole text or, for the parallel
// path (obj_statements_parallel.h), one piece of it on its own.
#pragma once

#include "io/text/diagnostics.h"
#include "io/model/plain_model.h"
#include "io/text/text_lines.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zel::host::io {

// Indices are stored 1-based and already made absolute; 0 means "not given".
struct ObjCorner {
    uint32_t v = 0, vt = 0, vn = 0;
};

struct ObjElement {
    uint32_t group = 0;
    uint32_t material = 0;
    uint32_t line = 0;
    bool is_line = false;
    bool smooth = false;
    bool smooth_from_before = false;  // in a piece: before its first `s`, smoothing as the piece begins
    uint32_t first = 0, count = 0;    // corners[first, first + count)
};

struct ObjGroup {
    std::string name;
    uint32_t line = 0;
};

struct ObjLibrary {
    std::string name;
    uint32_t line = 0;
};

struct ObjData {
    std::vector<ObjLibrary> libraries;
    std::vector<HostPoint3> positions;
    std::vector<uint32_t> position_group;  // the group each vertex was declared in
    std::vector<std::pair<float, float>> uvs;
    uint32_t normal_count = 0;
    std::vector<ObjGroup> groups;
    std::vector<ObjElement> elements;
    std::vector<ObjCorner> corners;
};

// What a piece of a text settles on its own, and what it leaves to the state where it begins.
// Its data.groups[0] stands for the group current there, and an element with the material
// `material_from_before` takes the material current there. Anything that needs more than the
// piece (an index that counts back from the last element, a byte-order mark) fails it.
struct ObjPiece {
    static constexpr uint32_t material_from_before = UINT32_MAX;
    ObjData data;
    PlainModel model;             // its materials: the usemtl names, in the order first used
    bool needs_material = false;  // an element before its first usemtl
    bool sets_material = false;   // its last material, when it has a usemtl
    uint32_t last_material = 0;
    bool sets_smooth = false;  // its last `s`, when it has one
    bool last_smooth = false;
    std::vector<std::pair<uint32_t, std::string>> warnings;  // line in the piece, text
    size_t dropped_warnings = 0;
    bool failed = false;
};

class ObjParser {
public:
    ObjParser(std::string_view text, ObjData &data, PlainModel &model, Diagnostics &diag)
        : cur_(text), data_(data), model_(model), diag_(&diag) {
        data_.groups.push_back({"default", 0});
    }
    // A piece: its results, warnings and failure go into `piece`.
    ObjParser(std::string_view text, ObjPiece &piece)
        : cur_(text), data_(piece.data), model_(piece.model), piece_(&piece) {
        data_.groups.push_back({"", 0});  // the group current where the piece begins
    }
    bool parse();
    // Line feeds passed so far.
    uint32_t newlines() const { return cur_.next_line_number() - 1; }

private:
    bool fail(uint32_t line, std::string_view text);
    void warn(uint32_t line, std::string_view text);
    bool floats(Fields &f, std::string_view key, float *out, int required, int most);
    bool element(Fields &f, bool is_line);
    bool index(std::string_view field, uint32_t defined, const char *what, uint32_t &out);
    uint32_t material(std::string_view name);
    uint32_t line() const { return cur_.line_number(); }

    LineCursor cur_;
    ObjData &data_;
    PlainModel &model_;
    Diagnostics *diag_ = nullptr;
    ObjPiece *piece_ = nullptr;
    std::unordered_map<std::string, uint32_t> material_index_;
    bool has_material_ = false;
    uint32_t material_ = 0;
    bool smooth_ = false;
    bool smooth_set_ = false;  // an `s` was read (a piece's elements before it smooth as before)
};

}  // namespace zel::host::io
