/*
 * Reads OBJ text one statement at a time and appends what it finds to flat arrays that refer to
 * each other by index. parse() chooses the handler by the first word of a line; element() reads
 * faces and lines and resolves each corner through index(). Group, material and smoothing are
 * running state that an element copies when it is read, so the order of statements matters. When
 * piece_ is set, state from before the piece is left open, and failure and warnings are recorded
 * in the piece.
 */
#include "io/obj/obj_statements.h"

namespace zel::host::io {

// Reads up to `most` numbers; running out of fields is an error only while fewer than `required`
// have been read. Fields beyond `most` are not looked at, and a slot without a field keeps what
// the caller put there.
bool ObjParser::floats(Fields &f, std::string_view key, float *out, int required, int most) {
    for (int i = 0; i < most; ++i) {
        std::string_view field;
        if (!f.next(field)) {
            if (i < required)
                return fail(line(),
                            "expected " + std::to_string(required) + " numbers after '" + std::string(key) + "'");
            return true;
        }
        NumberStatus st = parse_float(field, out[i]);
        if (st != NumberStatus::ok)
            return fail(line(),
                        "each number after '" + std::string(key) + "' " + describe(st) + ", found " + shown(field));
    }
    return true;
}

// An index as written: 1 is the first element, -1 the latest one defined so far.
bool ObjParser::index(std::string_view field, uint32_t defined, const char *what, uint32_t &out) {
    int64_t i = 0;
    NumberStatus st = parse_int(field, i);
    if (st != NumberStatus::ok)
        return fail(line(), std::string("a ") + what + " index " + describe(st) + ", found " + shown(field));
    if (i == 0) return fail(line(), std::string("a ") + what + " index of 0 is not valid: indices count from 1");
    if (i < 0) {
        if (piece_ != nullptr) return fail(line(), "");  // counts back from what came before the piece
        if (i < -static_cast<int64_t>(defined))          // not -i: that overflows for the most negative
            return fail(line(), std::string(what) + " index " + std::string(field) + " reaches back past the first " +
                                    what + ": only " + std::to_string(defined) + " are defined so far");
        // With 8 defined, -1 becomes 8 and -8 becomes 1; -9 was refused above.
        i = static_cast<int64_t>(defined) + i + 1;
    }
    // Only the storage range is checked here: a positive index above `defined` passes, so an
    // element can name a vertex that comes later in the text.
    if (i > static_cast<int64_t>(UINT32_MAX))
        return fail(line(), std::string(what) + " index " + std::string(field) + " is out of range");
    out = static_cast<uint32_t>(i);
    return true;
}

uint32_t ObjParser::material(std::string_view name) {
    // The size is taken before the material is appended, so a new name maps to the slot it is
    // about to get; a known name keeps its index.
    auto [it, added] = material_index_.try_emplace(std::string(name), static_cast<uint32_t>(model_.materials.size()));
    if (added) {
        model_.materials.emplace_back();
        model_.materials.back().name = std::string(name);
    }
    return it->second;
}

bool ObjParser::element(Fields &f, bool is_line) {
    ObjElement e;
    // Both constructors push a group, so size() - 1 cannot wrap.
    e.group = static_cast<uint32_t>(data_.groups.size() - 1);
    e.line = line();
    e.is_line = is_line;
    e.smooth = smooth_ && !is_line;
    e.smooth_from_before = piece_ != nullptr && !smooth_set_ && !is_line;
    if (!has_material_) {
        if (piece_ != nullptr) {
            material_ = ObjPiece::material_from_before;  // "default" when nothing came before
            piece_->needs_material = true;
        } else {
            material_ = material("default");
        }
        has_material_ = true;
    }
    e.material = material_;
    e.first = static_cast<uint32_t>(data_.corners.size());
    std::string_view field;
    while (f.next(field)) {
        ObjCorner c;
        std::string_view parts[3];
        size_t n = 0;
        // Splits off at most three parts: "7//5" gives "7", "" and "5", and the empty part leaves
        // vt at 0, not given.
        for (size_t start = 0; n < 3;) {
            size_t slash = field.find('/', start);
            parts[n++] = field.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
            if (slash == std::string_view::npos) break;
            start = slash + 1;
        }
        if (parts[0].empty()) return fail(line(), "expected a vertex index, found " + shown(field));
        auto defined = [](size_t count) { return static_cast<uint32_t>(count > UINT32_MAX ? UINT32_MAX : count); };
        if (!index(parts[0], defined(data_.positions.size()), "vertex", c.v)) return false;
        if (n > 1 && !parts[1].empty() && !index(parts[1], defined(data_.uvs.size()), "texture coordinate", c.vt))
            return false;
        if (n > 2 && !parts[2].empty() && !index(parts[2], data_.normal_count, "normal", c.vn)) return false;
        data_.corners.push_back(c);
    }
    e.count = static_cast<uint32_t>(data_.corners.size() - e.first);
    uint32_t needed = is_line ? 2 : 3;
    if (e.count < needed) {
        warn(line(), std::string(is_line ? "a line needs at least 2 vertices" : "a face needs at least 3 vertices") +
                         "; left out");
        // Takes back the corners of the rejected element, so that the next element's range begins
        // where this one did. Parsing goes on: this is a warning, not a failure.
        data_.corners.resize(e.first);
        return true;
    }
    data_.elements.push_back(e);
    return true;
}

bool ObjParser::fail(uint32_t line, std::string_view text) {
    // A piece has no diag_, so this case must return first. The text is dropped, since only the
    // flag matters to the join.
    if (piece_ != nullptr) {
        piece_->failed = true;
        return false;
    }
    return diag_->fail(line, text);
}

void ObjParser::warn(uint32_t line, std::string_view text) {
    if (piece_ == nullptr) {
        diag_->warn(line, text);
    } else if (piece_->warnings.size() < Diagnostics::max_warnings) {
        // Held back until the join, which knows how many lines precede the piece.
        piece_->warnings.emplace_back(line, std::string(text));
    } else {
        ++piece_->dropped_warnings;
    }
}

bool ObjParser::parse() {
    if (piece_ != nullptr && cur_.text().substr(0, 3) == "\xEF\xBB\xBF") return fail(1, "");  // kept only at the start
    std::string_view text;
    while (cur_.next_line(text)) {
        size_t hash = text.find('#');
        // The cut applies inside names too: "usemtl red#2" selects "red".
        if (hash != std::string_view::npos) text = text.substr(0, hash);
        Fields f(text);
        std::string_view key;
        if (!f.next(key)) continue;
        if (key == "v") {
            float xyz[3];
            if (!floats(f, key, xyz, 3, 3)) return false;  // a w or a colour may follow: ignored
            data_.positions.push_back({xyz[0], xyz[1], xyz[2]});
            data_.position_group.push_back(static_cast<uint32_t>(data_.groups.size() - 1));
        } else if (key == "vt") {
            // The second zero stands when only one number is given: "vt 0.5" is stored as (0.5,
            // 0).
            float uv[2] = {0, 0};
            if (!floats(f, key, uv, 1, 2)) return false;
            data_.uvs.emplace_back(uv[0], uv[1]);
        } else if (key == "vn") {
            float n[3];
            // The values are dropped, but a malformed normal still fails the text, and the count
            // is what negative normal indices are resolved against.
            if (!floats(f, key, n, 3, 3)) return false;
            ++data_.normal_count;  // the host computes its own normals
        } else if (key == "f") {
            if (!element(f, false)) return false;
        } else if (key == "l") {
            if (!element(f, true)) return false;
        } else if (key == "o" || key == "g") {
            std::string_view name = f.rest();
            data_.groups.push_back({std::string(name.empty() ? "default" : name), line()});
        } else if (key == "usemtl") {
            material_ = material(f.rest());
            has_material_ = true;
        } else if (key == "s") {
            std::string_view v = f.rest();
            // Any other value turns smoothing on; the number itself is not kept, so "s 1" and "s
            // 7" mean the same.
            smooth_ = !(v.empty() || v == "off" || v == "0");
            smooth_set_ = true;
        } else if (key == "mtllib") {
            if (!f.rest().empty()) data_.libraries.push_back({std::string(f.rest()), line()});
        } else {
            warn(line(), "unsupported statement " + shown(key) + " skipped");
        }
    }
    if (piece_ != nullptr) {
        // An element before the first usemtl also sets has_material_, so the second test is
        // needed: material_ is then the placeholder, not an index into the piece's materials.
        piece_->sets_material = has_material_ && material_ != ObjPiece::material_from_before;
        piece_->last_material = material_;
        piece_->sets_smooth = smooth_set_;
        piece_->last_smooth = smooth_;
    }
    return true;
}

}  // namespace zel::host::io
