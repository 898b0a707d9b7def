/*
 * Turns the text of an .ac file into materials and trees of objects in one forward pass of a
 * shared line cursor. parse() checks the first line, then picks a reader by the first word of each
 * top-level line; object() calls itself for kids and offers its vertex and surface blocks to
 * `blocks_` before reading them itself. A reader gets the fields after its keyword and leaves the
 * cursor past the last line it took, so calls must follow the order of the text. False means
 * reading stops; oddities that can be read past only warn. vertex() and surface() also serve the
 * parallel pieces, where `diag_` is null.
 */
#include "io/ac/ac_parser.h"

#include <cstdint>
#include <string>

namespace zel::host::io {

// Null means the surface is kept. Type 4 is asked before the range test so that it gets its own
// wording. The ref minimum depends on the type: a polygon with 2 refs is left out, a line with 2
// refs is kept.
const char *surface_left_out_reason(uint32_t flags, uint32_t refs) {
    const uint32_t type = flags & surface_type_mask;
    if (type == 4) return "is a triangle strip (type 4), which is not supported";
    if (type > surface_line) return "has an unknown type";
    if (type == surface_polygon && refs < 3) return "is a polygon with fewer than 3 refs";
    if (type != surface_polygon && refs < 2) return "is a line with fewer than 2 refs";
    return nullptr;
}

// `index` counts from 0 and the message from 1: index 0 of 12 reads "surface 1 of 12". The serial
// reader and the joining of parallel pieces both word their warnings here, which keeps them
// identical.
std::string surface_left_out_warning(uint32_t index, uint32_t total, const char *reason) {
    return "surface " + std::to_string(index + 1) + " of " + std::to_string(total) + " " + reason + "; left out";
}

namespace {

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Two overloads let the numbers() template pick the parser from the type of its target, so one
// loop fills both float and double arrays.
NumberStatus parse_number(std::string_view field, float &out) { return parse_float(field, out); }
NumberStatus parse_number(std::string_view field, double &out) { return parse_double(field, out); }

}  // namespace

// A piece reports nothing: where it fails, the block is read again line by line.
bool AcParser::fail(uint32_t line, std::string_view text) { return diag_ != nullptr && diag_->fail(line, text); }

// In a parallel piece nothing is said here; the warning that matters there, a surface left out, is
// recorded in `piece_` by surface() instead.
void AcParser::warn(uint32_t line, std::string_view text) {
    if (diag_ != nullptr) diag_->warn(line, text);
}

// False means the text has ended. Whether that is an error is the caller's choice: a block cut
// short fails, an object without its 'kids' line only warns.
bool AcParser::next_nonblank(std::string_view &line) {
    while (cur_.next_line(line))
        if (!line.empty()) return true;
    return false;
}

// Reads the number after a keyword the caller has already taken; `key` serves the message only.
// The value is what the file claims, not what it holds, so callers must not size memory by it.
bool AcParser::count(Fields &f, std::string_view key, uint32_t &n) {
    std::string_view field;
    if (!f.next(field)) return fail(line(), "expected a count after '" + std::string(key) + "'");
    NumberStatus st = parse_uint(field, n);
    if (st != NumberStatus::ok)
        return fail(line(), "the count of '" + std::string(key) + "' " + describe(st) + ", found " + shown(field));
    return true;
}

// For a field already split off, where numbers() takes its own fields from the line. `what` starts
// the message.
bool AcParser::number(std::string_view field, std::string_view what, float &out) {
    NumberStatus st = parse_float(field, out);
    if (st == NumberStatus::ok) return true;
    return fail(line(), std::string(what) + " " + describe(st) + ", found " + shown(field));
}

// Takes exactly `n` fields and leaves the rest in `f`. A MATERIAL line relies on this: after "rgb
// 1 1 1 amb 0 0 0" has given rgb its three numbers, the next field is "amb". On failure the first
// entries of `out` may already be overwritten.
template <class T> bool AcParser::numbers(Fields &f, std::string_view key, T *out, int n) {
    for (int i = 0; i < n; ++i) {
        std::string_view field;
        if (!f.next(field))
            return fail(line(), "expected " + std::to_string(n) + " numbers after '" + std::string(key) + "'");
        NumberStatus st = parse_number(field, out[i]);
        if (st != NumberStatus::ok)
            return fail(line(),
                        "each number after '" + std::string(key) + "' " + describe(st) + ", found " + shown(field));
    }
    return true;
}

// Never fails: a missing value gives an empty string and a missing closing quote takes the rest of
// the line, each with a warning.
void AcParser::string_value(Fields &f, std::string_view key, std::string &out) {
    std::string_view field;
    bool was_quoted = false, closed = true;
    if (!f.next_string(field, was_quoted, closed)) {
        warn(line(), "'" + std::string(key) + "' without a value, read as empty");
        out.clear();
        return;
    }
    if (!closed) warn(line(), "'" + std::string(key) + "' has no closing '\"'; read to the end of the line");
    out.assign(field);
}

// Uses next_line, not next_nonblank, so a blank first line is refused rather than skipped.
bool AcParser::header() {
    std::string_view first;
    if (!cur_.next_line(first)) return fail(1, "expected 'AC3Db' on the first line, the file is empty");
    if (first.substr(0, 4) != "AC3D")
        return fail(line(), "not an AC3D file: expected 'AC3Db' on the first line, found " + shown(first));
    // The size is tested before the fifth character is read. "AC3D5" passes here and gets the
    // warning below, "AC3Dg" fails, and whatever follows the fifth character is ignored.
    if (first.size() < 5 || !is_hex_digit(first[4]))
        return fail(line(), "expected a version digit after 'AC3D', found " + shown(first));
    char version = first[4];
    if (version != 'b' && version != 'c' && version != 'B' && version != 'C')
        warn(line(), std::string("AC3D version '") + version + "' is not b or c; reading it as b");
    return true;
}

// One colour or number of a material; `known` is false for a word that is none of them.
bool AcParser::material_item(Material &m, std::string_view key, Fields &f, bool &known) {
    known = true;
    if (key == "rgb") return numbers(f, key, m.rgb, 3);
    if (key == "amb") return numbers(f, key, m.amb, 3);
    if (key == "emis") return numbers(f, key, m.emis, 3);
    if (key == "spec") return numbers(f, key, m.spec, 3);
    if (key == "shi") return numbers(f, key, &m.shi, 1);
    if (key == "trans") return numbers(f, key, &m.trans, 1);
    // An unknown word is no failure: true with `known` false lets the caller warn in its own words
    // and go on. False is kept for numbers that do not read.
    known = false;
    return true;
}

bool AcParser::material_line(Fields &f) {
    Material m;
    string_value(f, "MATERIAL", m.name);
    std::string_view key;
    // The values of an unknown word are not skipped with it but come round as words themselves:
    // "foo 1 2" gives three warnings.
    while (f.next(key)) {
        bool known = false;
        if (!material_item(m, key, f, known)) return false;
        if (!known) warn(line(), "unknown material field " + shown(key) + " skipped");
    }
    model_->materials.push_back(std::move(m));
    return true;
}

// The form of a material spread over lines up to ENDMAT. One item is read from each line, and
// anything after it on that line is ignored, unlike in material_line().
bool AcParser::mat_block(Fields &f) {
    Material m;
    string_value(f, "MAT", m.name);
    // Kept now, since line() moves on with the cursor and the message at the end must name the
    // line where the block began.
    uint32_t start = line();
    std::string_view text;
    while (next_nonblank(text)) {
        Fields item(text);
        std::string_view key;
        item.next(key);
        if (key == "ENDMAT") {
            model_->materials.push_back(std::move(m));
            return true;
        }
        // The payload is not kept, but it must still be passed over by its byte count, or its text
        // would be read as lines of the block.
        if (key == "data") {
            if (!data_payload(item, nullptr)) return false;
            continue;
        }
        bool known = false;
        if (!material_item(m, key, item, known)) return false;
        if (!known) warn(line(), "unknown line in MAT block skipped: " + shown(text));
    }
    return fail(line(),
                "expected 'ENDMAT' for the MAT block begun on line " + std::to_string(start) + ", the file ends first");
}

// data N: the payload is the next N bytes after the line break that ends this line. Then, as
// other writers sometimes miscount, skip whatever is left of the line the payload ends in.
bool AcParser::data_payload(Fields &f, std::string *keep) {
    uint32_t n = 0;
    if (!count(f, "data", n)) return false;
    uint32_t at = line();
    // Must come before take_bytes, as the count is the file's own claim.
    if (n > cur_.remaining())
        return fail(at, "'data " + std::to_string(n) + "' expects " + std::to_string(n) +
                            " bytes, the file ends after " + std::to_string(cur_.remaining()));
    // Taken as raw bytes, so line breaks inside the payload do not end it. With "data 4" before
    // the line "hello", the payload is "hell" and the step below drops the "o".
    std::string_view bytes = cur_.take_bytes(n);
    if (keep) keep->assign(bytes);
    cur_.skip_rest_of_line();
    return true;
}

// Same contract as material_item(): false only for a value that does not read, `known` false for a
// foreign word. A key that comes twice replaces the earlier value.
bool AcParser::attribute(PlainObject &o, std::string_view key, Fields &f, bool &known) {
    known = true;
    if (key == "name") {
        string_value(f, key, o.name);
        return true;
    }
    if (key == "data") {
        std::string payload;
        if (!data_payload(f, &payload)) return false;
        o.data = std::move(payload);
        return true;
    }
    if (key == "texture") {
        std::string path;
        string_value(f, key, path);
        // Paths written with backslashes are brought to one form: "maps\wood.png" becomes
        // "maps/wood.png".
        for (char &c : path)
            if (c == '\\') c = '/';
        o.texture = std::move(path);
        return true;
    }
    if (key == "texrep") return numbers(f, key, o.texrep, 2);
    if (key == "texoff") return numbers(f, key, o.texoff, 2);
    if (key == "crease") {
        float c = 0;
        if (!numbers(f, key, &c, 1)) return false;
        o.crease = c;
        return true;
    }
    if (key == "subdiv") {
        uint32_t n = 0;
        if (!count(f, key, n)) return false;
        // The count is read unsigned but stored as int; without this test 3000000000 would turn
        // into a negative number.
        if (n > static_cast<uint32_t>(INT32_MAX)) return fail(line(), "the count of 'subdiv' is out of range");
        o.subdiv = static_cast<int>(n);
        return true;
    }
    if (key == "rot") {
        // Records that the line was there, whatever its numbers. Setting it before they are read
        // does no harm, as a failed read ends the whole parse.
        o.has_rot = true;
        return numbers(f, key, o.rot, 9);
    }
    if (key == "loc") {
        o.has_loc = true;
        return numbers(f, key, o.loc, 3);
    }
    if (key == "url") {
        std::string url;
        string_value(f, key, url);
        o.url = std::move(url);
        return true;
    }
    // These words take no value; their presence is the value.
    if (key == "hidden")
        o.hidden = true;
    else if (key == "locked")
        o.locked = true;
    else if (key == "folded")
        o.folded = true;
    else
        known = false;
    return true;
}

bool AcParser::vertices(PlainObject &o, Fields &f) {
    uint32_t n = 0;
    if (!count(f, "numvert", n)) return false;
    // The line of 'numvert', kept for the message because the loop moves the cursor on.
    uint32_t declared_at = line();
    // True means the vertices are filled and the cursor stands after the block. On a refusal the
    // cursor has not moved, so the loop below reads the same lines from the start and reports what
    // is wrong with them.
    if (blocks_ != nullptr && blocks_->vertices(cur_, n, o.vertices)) return true;
    // No reserve(n): the count comes from the file and may be far larger than the data.
    o.vertices.clear();
    for (uint32_t i = 0; i < n; ++i) {
        // Progress is told once per 65536 vertices, first at i = 65535, so smaller blocks report
        // nothing from here.
        if (i % 65536 == 65535) meter_reach(meter_, cur_.position());
        std::string_view text;
        if (!next_nonblank(text))
            return fail(line(), "'numvert " + std::to_string(n) + "' on line " + std::to_string(declared_at) +
                                    ": the file ends after " + std::to_string(i) + " vertices");
        HostPoint3 p;
        if (!vertex(text, i, n, p)) return false;
        o.vertices.push_back(p);
    }
    return true;
}

// `index` and `count` only word the message; the parallel pieces pass 0 for both, as their
// messages are dropped. `p` is set only once all three numbers have been read.
bool AcParser::vertex(std::string_view text, uint32_t index, uint32_t count, HostPoint3 &p) {
    Fields v(text);
    float xyz[3];
    for (float &c : xyz) {
        std::string_view field;
        // A missing field counts as not a number, so "1 2" and "1 2 x" get the same message with
        // the whole line. Other failures name the single field.
        NumberStatus st = v.next(field) ? parse_float(field, c) : NumberStatus::not_a_number;
        if (st == NumberStatus::not_a_number)
            return fail(line(), "expected vertex " + std::to_string(index + 1) + " of " + std::to_string(count) +
                                    " as 'x y z', found " + shown(text));
        if (st != NumberStatus::ok)
            return fail(line(), std::string("a vertex coordinate ") + describe(st) + ", found " + shown(field));
    }
    p = {xyz[0], xyz[1], xyz[2]};  // further numbers on the line are ignored
    return true;
}

bool AcParser::surfaces(PlainObject &o, Fields &f) {
    uint32_t n = 0;
    if (!count(f, "numsurf", n)) return false;
    // `diag_` must be set whenever `blocks_` is, since the block reader writes its warnings there
    // directly.
    if (blocks_ != nullptr && blocks_->surfaces(cur_, n, o, *diag_)) return true;
    // Surfaces and refs are emptied together because each surface's first_ref is a position in
    // `refs`. A second 'numsurf' in an object thus replaces the first.
    o.surfaces.clear();
    o.refs.clear();
    for (uint32_t i = 0; i < n; ++i) {
        if (i % 16384 == 16383) meter_reach(meter_, cur_.position());
        std::string_view text;
        if (!next_nonblank(text))
            return fail(line(), "expected 'SURF' (surface " + std::to_string(i + 1) + " of " + std::to_string(n) +
                                    "), the file ends first");
        if (!surface(o, text, i, n)) return false;
    }
    return true;
}

// Reads one surface whose SURF line the caller has already taken, down to its last ref line. In a
// piece, `index` counts from the piece's first surface and `total` is 0.
bool AcParser::surface(PlainObject &o, std::string_view first_line, uint32_t index, uint32_t total) {
    Fields f(first_line);
    std::string_view key;
    f.next(key);
    // Worded only for a message: a block holds millions of surfaces.
    auto which = [&] { return "surface " + std::to_string(index + 1) + " of " + std::to_string(total); };
    if (key != "SURF") return fail(line(), "expected 'SURF' (" + which() + "), found " + shown(first_line));

    PlainSurface s;
    s.line = line();
    std::string_view flags;
    if (!f.next(flags)) return fail(line(), "expected flags after 'SURF'");
    NumberStatus st = parse_flags(flags, s.flags);
    if (st != NumberStatus::ok)
        return fail(line(), std::string("the flags of 'SURF' ") + describe(st) + ", found " + shown(flags));

    // Optional `mat`, then `refs`.
    std::string_view text;
    uint32_t refs = 0;
    // 'mat' may be absent, which leaves the default material, or repeated, where the last one
    // counts. 'refs' ends the loop, so 'mat' has to stand before it.
    for (;;) {
        if (!next_nonblank(text)) return fail(line(), "expected 'refs N' for " + which() + ", the file ends first");
        Fields g(text);
        g.next(key);
        if (key == "mat") {
            if (!count(g, "mat", s.material)) return false;
            continue;
        }
        if (key == "refs") {
            if (!count(g, "refs", refs)) return false;
            break;
        }
        return fail(line(), "expected 'mat N' or 'refs N' for " + which() + ", found " + shown(text));
    }

    // The refs of all surfaces lie end to end in one array. A surface with 4 refs followed by one
    // with 3 gives first_ref 0 and 4.
    s.first_ref = static_cast<uint32_t>(o.refs.size());
    for (uint32_t i = 0; i < refs; ++i) {
        if (!next_nonblank(text))
            return fail(line(), "expected " + std::to_string(refs) + " refs for " + which() + ", the file ends after " +
                                    std::to_string(i));
        Fields r(text);
        std::string_view index_field, u, v;
        if (!r.next(index_field) || !r.next(u) || !r.next(v))
            return fail(line(), "expected ref " + std::to_string(i + 1) + " of " + std::to_string(refs) +
                                    " as 'vertex-index u v', found " + shown(text));
        PlainRef ref;
        ref.line = line();
        st = parse_uint(index_field, ref.vertex);
        if (st != NumberStatus::ok)
            return fail(line(), std::string("a vertex index ") + describe(st) + ", found " + shown(index_field));
        if (!number(u, "the texture coordinate u", ref.u) || !number(v, "the texture coordinate v", ref.v))
            return false;
        o.refs.push_back(ref);  // further numbers on the line are ignored
    }
    s.ref_count = refs;

    // Keep out what the scene cannot hold, with a warning.
    if (const char *dropped = surface_left_out_reason(s.flags, refs)) {
        // A piece knows neither the surfaces before it nor whether the block reaches this far, so
        // it only notes the reason. The joining adds the offset: index 3 with 200 surfaces before
        // it is reported as surface 204.
        if (piece_ != nullptr)
            piece_->left_out.push_back({s.line, index, dropped});
        else
            warn(s.line, surface_left_out_warning(index, total, dropped));
        // Takes back this surface's refs so that those kept stay end to end. They had to be read
        // first to bring the cursor to the next surface, and true is returned because a surface
        // left out still counts towards 'numsurf'.
        o.refs.resize(s.first_ref);
        return true;
    }
    o.surfaces.push_back(s);
    return true;
}

// Reads an object up to and including its kids. `end` tells the caller whether the text went on
// after them or ran out, which true alone does not say.
bool AcParser::object(PlainObject &o, std::string_view type, int depth, End &end) {
    o.line = line();
    // Only a top-level object can be a world; a "world" among the kids becomes a group.
    if (type == "world")
        o.kind = depth == 0 ? ObjectKind::world : ObjectKind::group;
    else if (type == "poly")
        o.kind = ObjectKind::poly;
    else if (type == "group")
        o.kind = ObjectKind::group;
    else if (type == "light")
        o.kind = ObjectKind::light;
    else {
        warn(line(), "unknown object type " + shown(type) + " read as poly");
        o.kind = ObjectKind::poly;
    }

    std::string_view text;
    // The 'kids' line closes the object, even with a count of 0, so every attribute and block must
    // come before it.
    while (next_nonblank(text)) {
        Fields f(text);
        std::string_view key;
        f.next(key);
        if (key == "numvert") {
            if (!vertices(o, f)) return false;
            continue;
        }
        if (key == "numsurf") {
            if (!surfaces(o, f)) return false;
            continue;
        }
        if (key == "kids") {
            uint32_t n = 0;
            if (!count(f, "kids", n)) return false;
            uint32_t declared_at = line();
            for (uint32_t i = 0; i < n; ++i) {
                if (!next_nonblank(text)) {
                    // Running out of kids is no failure: those already read are kept.
                    warn(declared_at,
                         "'kids " + std::to_string(n) + "' but the file ends after " + std::to_string(i) + " of them");
                    end = End::file_ended;
                    return true;
                }
                Fields k(text);
                k.next(key);
                if (key != "OBJECT")
                    return fail(line(), "expected 'OBJECT' (kid " + std::to_string(i + 1) + " of " + std::to_string(n) +
                                            "), found " + shown(text));
                // Bounds the recursion, whose depth the file decides. Top-level objects are at
                // depth 0, so with a limit of 3 depths 0, 1 and 2 are read and a kid of depth 2 is
                // refused.
                if (depth + 1 >= max_object_depth)
                    return fail(line(), "objects nest deeper than " + std::to_string(max_object_depth) + " levels");
                std::string_view kid_type;
                k.next(kid_type);
                // The kid is filled in place. The reference stays valid during the call because
                // deeper objects are added to the kid's own list, not to this one.
                o.kids.emplace_back();
                End kid_end = End::kids_read;
                if (!object(o.kids.back(), kid_type, depth + 1, kid_end)) return false;
                // The end of the text is handed up through every level, and each warns only if it
                // still expected kids. With 'kids 3' and the text ending inside the second, i is 1
                // and the warning says 2; inside the third, this level is silent.
                if (kid_end == End::file_ended) {
                    if (i + 1 < n)
                        warn(declared_at, "'kids " + std::to_string(n) + "' but the file ends after " +
                                              std::to_string(i + 1) + " of them");
                    end = End::file_ended;
                    return true;
                }
            }
            end = End::kids_read;
            return true;
        }
        // Without a 'kids' count it cannot be told whether the next object is a child or a
        // sibling, so this fails instead of warning.
        if (key == "OBJECT")
            return fail(line(), "expected 'kids N' to end the object begun on line " + std::to_string(o.line) +
                                    " before the next 'OBJECT'");
        bool known = false;
        if (!attribute(o, key, f, known)) return false;
        if (!known) warn(line(), "unknown line skipped: " + shown(text));
    }
    warn(line(), "the object begun on line " + std::to_string(o.line) + " has no 'kids' line; read as 'kids 0'");
    end = End::file_ended;
    return true;
}

// Fills `model_` as it goes, so after false the model may hold part of the file. True does not
// promise an object: a text with only a good first line gives no roots.
bool AcParser::parse() {
    if (!header()) return false;
    std::string_view text;
    while (next_nonblank(text)) {
        Fields f(text);
        std::string_view key;
        f.next(key);
        if (key == "MATERIAL") {
            if (!material_line(f)) return false;
        } else if (key == "MAT") {
            if (!mat_block(f)) return false;
        } else if (key == "OBJECT") {
            std::string_view type;
            f.next(type);
            // Asked before the new root is added, so the first object passes without a warning.
            if (!model_->roots.empty())
                warn(line(),
                     "an object after the end of the first top-level object; read as one more top-level object");
            model_->roots.emplace_back();
            End end = End::kids_read;
            if (!object(model_->roots.back(), type, 0, end)) return false;
            // The text ran out inside the object, which has already been warned about where
            // needed.
            if (end == End::file_ended) break;
        } else {
            warn(line(), "unknown line skipped: " + shown(text));
        }
    }
    return true;
}

}  // namespace zel::host::io
