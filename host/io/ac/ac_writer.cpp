/*
 * Turns a scene into .ac text in one pass from the root down: the materials first, then the world
 * and, depth first, each object with its attributes, vertices, surfaces and children. An object's
 * vertices are numbered before its geometry goes out, since the surface lines refer to them by
 * number. Short lists go straight to the output buffer, and long ones are formatted in blocks by
 * the same templates. Whatever cannot be written as it stands adds a warning; replaced materials
 * and non-finite numbers are counted and reported once at the end.
 */
#include "io/ac/ac_writer.h"

#include "io/text/block_writer.h"
#include "io/model/object_vertices.h"
#include "scene/item_range.h"
#include "io/text/quoted_text.h"

#include <algorithm>
#include <array>

namespace zel::host::io {
namespace {

// First words of the format's lines. A data payload line that begins with one of them is read
// wrongly by readers that do not skip payloads by their byte count.
constexpr std::array<std::string_view, 23> keywords = {
    "AC3Db", "MATERIAL", "MAT", "ENDMAT", "OBJECT", "name", "data", "texture", "texrep", "texoff", "subdiv", "crease",
    "rot", "loc", "url", "hidden", "locked", "folded", "numvert", "numsurf", "SURF", "mat", "refs"};

// Compares the whole first word of each line, after leading spaces and tabs: "  SURF 0x10" counts
// as a keyword line, "SURFACE" does not.
bool payload_line_begins_with_keyword(std::string_view payload) {
    size_t start = 0;
    // The test is <= so that an empty payload, or the empty line after a final line feed, still
    // passes through the loop and leaves it by the break.
    while (start <= payload.size()) {
        size_t end = payload.find('\n', start);
        std::string_view line = payload.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        size_t i = 0;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        // A carriage return ends the word too, so "refs\r" from a payload with CR LF line ends
        // still matches.
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        std::string_view first = line.substr(i, j - i);
        for (std::string_view k : keywords)
            if (first == k || first == "kids") return true;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return false;
}

// Any kind without a word of its own, poly included, is written as "poly".
const char *kind_text(ObjectKind kind) {
    switch (kind) {
    case ObjectKind::world: return "world";
    case ObjectKind::group: return "group";
    case ObjectKind::light: return "light";
    case ObjectKind::poly: break;
    }
    return "poly";
}

// One vertex line; for OutputBuffer (the serial path) and TextBlock (blocks) alike.
template <class Out> void vertex_line(Out &out, const Vertex &v) {
    out.put_float(v.rec.position.x);
    out.put(' ');
    out.put_float(v.rec.position.y);
    out.put(' ');
    out.put_float(v.rec.position.z);
    out.put('\n');
}

// One surface with its refs, its vertices numbered by number_vertices. A material the scene
// does not have is written as 0; returns 1 when that happened.
template <class Out> size_t surface_text(Out &out, const Surface &s, size_t material_count) {
    out.put("SURF 0x");  // as printf's "0x%02x"
    out.put_hex(s.flags, 2);
    out.put('\n');
    uint32_t material = s.material;
    size_t clamped = 0;
    // With 3 materials the valid numbers are 0 to 2, so a surface naming 7 gets "mat 0" and adds 1
    // to the caller's count.
    if (material >= material_count) {
        clamped = 1;
        material = 0;
    }
    out.put("mat ");
    out.put_uint(material);
    out.put("\nrefs ");
    // The number comes from corner_total but the lines below come from walking the corner list, so
    // the two must agree or the refs count will not match its lines.
    out.put_uint(s.corner_total);
    out.put('\n');
    for (HostList *cell = s.rec.corners; cell != nullptr; cell = cell->next) {
        const HostCorner *c = static_cast<const HostCorner *>(cell->data);
        out.put_uint(vertex_of(c->vertex)->index);
        out.put(' ');
        out.put_repeating_float(c->u);
        out.put(' ');
        out.put_repeating_float(c->v);
        out.put('\n');
    }
    return clamped;
}

// Holds references only, so the scene, buffer, warnings and plan must outlive it. The totals add
// up over the whole scene, which makes one object good for one write().
class AcWriter {
public:
    AcWriter(Scene &scene, OutputBuffer &out, std::vector<std::string> &warnings, const ParallelPlan &plan)
        : scene_(scene), out_(out), warnings_(warnings), plan_(plan) {}

    void write() {
        meter_start(plan_.meter, "writing", items_in(scene_));
        out_.put("AC3Db\n");
        if (scene_.materials.empty())
            material(Material{});
        else
            for (const Material &m : scene_.materials) material(m);
        // Must be set before the first geometry() call, because surface_text checks every material
        // number against it. An empty scene counts as 1, for the default material just written.
        material_count_ = scene_.materials.empty() ? 1 : scene_.materials.size();

        Object *world = scene_.world();
        out_.put("OBJECT world\n");
        // The world gets numvert and numsurf lines only when it has items of its own; for the
        // other objects geometry() writes them even when both are 0.
        if (!world->vertices.empty() || !world->surfaces.empty()) geometry(*world);
        kids(*world);
        if (clamped_materials_ != 0)
            warnings_.push_back(std::to_string(clamped_materials_) +
                                " surfaces named a material the scene does not have; written with material 0");
        if (out_.non_finite_floats() != 0)
            warnings_.push_back(std::to_string(out_.non_finite_floats()) +
                                " numbers are NaN or infinite; the file will not read back as it was");
    }

private:
    // Puts the text between quotes after quotable() has made it fit; `what` only words the
    // warning, which shows the text as written, not as it was.
    void quoted(std::string_view what, std::string_view text) {
        bool changed = false;
        std::string safe = quotable(text, changed);
        if (changed)
            warnings_.push_back(std::string(what) + " '" + safe + "': '\"' written as \"'\" and line breaks as spaces");
        out_.put('"');
        out_.put(safe);
        out_.put('"');
    }

    // Each number brings its own leading space, so callers put the key without one after it.
    void floats(const float *v, int n) {
        for (int i = 0; i < n; ++i) {
            out_.put(' ');
            out_.put_float(v[i]);
        }
    }

    void material(const Material &m) {
        out_.put("MATERIAL ");
        quoted("material name", m.name);
        out_.put(" rgb");
        floats(m.rgb, 3);
        out_.put(" amb");
        floats(m.amb, 3);
        out_.put(" emis");
        floats(m.emis, 3);
        out_.put(" spec");
        floats(m.spec, 3);
        out_.put(" shi");
        floats(&m.shi, 1);
        out_.put(" trans");
        floats(&m.trans, 1);
        out_.put('\n');
    }

    // Calls object(), which calls this again for its own children, so the recursion goes as deep
    // as the tree. The count comes first, and a childless object still gets "kids 0", which closes
    // it.
    void kids(Object &o) {
        out_.put("kids ");
        out_.put_uint(o.children.size());
        out_.put('\n');
        for (Object *c : o.children) object(*c);
    }

    // Attributes are written only where they say something: optional ones when set, texrep when it
    // is not 1 1, texoff when it is not 0 0, flags when true. Geometry comes after them and the
    // children last.
    void object(Object &o) {
        out_.put("OBJECT ");
        out_.put(kind_text(o.kind));
        out_.put("\nname ");
        quoted("object name", o.name);
        out_.put('\n');
        if (o.data) {
            // Kept byte for byte: our reader takes the payload by its length.
            if (payload_line_begins_with_keyword(*o.data))
                warnings_.push_back("object '" + o.name +
                                    "': its data has a line that begins with a keyword of the format; "
                                    "readers that skip data line by line will misread the file");
            out_.put("data ");
            // The length counts the payload alone, not the line feed put after it: a payload of
            // "a", a line feed and "b" is written as "data 3".
            out_.put_uint(o.data->size());
            out_.put('\n');
            out_.put(*o.data);
            out_.put('\n');
        }
        if (o.texture) {
            // A copy is changed, so the scene keeps its own backslashes.
            std::string path = *o.texture;
            for (char &c : path)
                if (c == '\\') c = '/';
            out_.put("texture ");
            quoted("texture path", path);
            out_.put('\n');
        }
        if (o.texrep[0] != 1 || o.texrep[1] != 1) {
            out_.put("texrep");
            floats(o.texrep, 2);
            out_.put('\n');
        }
        if (o.texoff[0] != 0 || o.texoff[1] != 0) {
            out_.put("texoff");
            floats(o.texoff, 2);
            out_.put('\n');
        }
        if (o.subdiv) {
            out_.put("subdiv ");
            // A negative value is written as 0; the cast alone would turn -1 into
            // 18446744073709551615.
            out_.put_uint(*o.subdiv < 0 ? 0 : static_cast<uint64_t>(*o.subdiv));
            out_.put('\n');
        }
        if (o.crease) {
            out_.put("crease");
            floats(&*o.crease, 1);
            out_.put('\n');
        }
        if (o.url) {
            out_.put("url ");
            quoted("url", *o.url);
            out_.put('\n');
        }
        if (o.hidden) out_.put("hidden\n");
        if (o.locked) out_.put("locked\n");
        if (o.folded) out_.put("folded\n");
        geometry(o);
        kids(o);
    }

    // number_vertices must run before any surface is written, since surface_text prints the
    // Vertex::index it sets. It also returns the vertices that surfaces use but the object does
    // not list, and these have to follow the listed ones in the order returned for the numbers to
    // hold.
    void geometry(Object &o) {
        std::vector<Vertex *> extras = number_vertices(o, 0, plan_.threads);
        if (!extras.empty())
            warnings_.push_back("object '" + o.name + "': " + std::to_string(extras.size()) +
                                " vertices used by its surfaces were not in its vertex list; written after it");
        // With 100 listed vertices and 3 extras, numvert is 103 and extras[0] is vertex 100.
        const size_t listed = o.vertices.size(), vertex_count = listed + extras.size();
        out_.put("numvert ");
        out_.put_uint(vertex_count);
        out_.put('\n');
        if (!plan_.splits(vertex_count, plan_.vertices_per_block)) {
            for_each_metered(o.vertices, plan_.meter, [&](const Vertex *v) { vertex_line(out_, *v); });
            for_each_metered(extras, plan_.meter, [&](const Vertex *v) { vertex_line(out_, *v); });
        } else {
            write_in_blocks(out_, vertex_count, plan_.vertices_per_block, plan_.threads, plan_.meter,
                            [&](TextBlock &block, size_t begin, size_t end) {
                                // A block may span the end of the list. With 100 listed vertices
                                // and 3 extras, a block from 96 to 103 takes 96 to 99 here and
                                // extras 0 to 2 in the loop below.
                                for_each_in(o.vertices, begin, std::min(end, listed),
                                            [&](const Vertex *v) { vertex_line(block, *v); });
                                for (size_t i = std::max(begin, listed); i < end; ++i)
                                    vertex_line(block, *extras[i - listed]);
                            });
        }

        const size_t surface_count = o.surfaces.size();
        out_.put("numsurf ");
        out_.put_uint(surface_count);
        out_.put('\n');
        if (!plan_.splits(surface_count, plan_.surfaces_per_block)) {
            for_each_metered(o.surfaces, plan_.meter,
                             [&](const Surface *s) { clamped_materials_ += surface_text(out_, *s, material_count_); });
            return;
        }
        // One slot per block, so that threads formatting different blocks do not add to the same
        // counter; the slots are summed after the blocks are written.
        std::vector<size_t> clamped(chunk_count(surface_count, plan_.surfaces_per_block), 0);
        write_in_blocks(out_, surface_count, plan_.surfaces_per_block, plan_.threads, plan_.meter,
                        [&](TextBlock &block, size_t begin, size_t end) {
                            size_t n = 0;
                            for_each_in(o.surfaces, begin, end,
                                        [&](const Surface *s) { n += surface_text(block, *s, material_count_); });
                            // The block's number is found from its first surface: with 1000
                            // surfaces per block, the one that begins at 3000 fills slot 3. This
                            // relies on blocks starting at multiples of surfaces_per_block.
                            clamped[begin / plan_.surfaces_per_block] = n;
                        });
        for (size_t n : clamped) clamped_materials_ += n;
    }

    Scene &scene_;
    OutputBuffer &out_;
    std::vector<std::string> &warnings_;
    const ParallelPlan &plan_;
    size_t material_count_ = 1;
    size_t clamped_materials_ = 0;
};

}  // namespace

void write_ac(Scene &scene, OutputBuffer &out, std::vector<std::string> &warnings) {
    // The plan may be a temporary, which lives until this call returns; AcWriter keeps its
    // reference no longer than that.
    write_ac(scene, out, warnings, ParallelPlan::for_run());
}

void write_ac(Scene &scene, OutputBuffer &out, std::vector<std::string> &warnings, const ParallelPlan &plan) {
    AcWriter(scene, out, warnings, plan).write();
}

}  // namespace zel::host::io
