/*
 * Formats the scene as OBJ text, the world first and then the other objects, each as a name, its
 * vertices and its surfaces. Vertex and texture coordinate indices count through the whole file,
 * so ObjWriter carries both totals from object to object, and an object's vertices are numbered
 * before its surfaces are written. SurfaceLines writes the surfaces and compares each with
 * SurfaceState, so that material and smoothing statements appear only on a change. For large
 * objects a first pass works out the state at the start of each block, which lets the blocks be
 * formatted independently.
 */
#include "io/obj/obj_writer.h"

#include "io/text/block_writer.h"
#include "io/model/export_names.h"
#include "io/model/object_vertices.h"
#include "io/obj/object_materials.h"
#include "io/text/quoted_text.h"
#include "scene/item_range.h"

#include <algorithm>

namespace zel::host::io {
namespace {

template <class Out> void vertex_line(Out &out, const Vertex &v) {
    out.put("v ");
    out.put_float(v.rec.position.x);
    out.put(' ');
    out.put_float(v.rec.position.y);
    out.put(' ');
    out.put_float(v.rec.position.z);
    out.put('\n');
}

const HostCorner *corner(const HostList *cell) { return static_cast<const HostCorner *>(cell->data); }
// Reads the index that number_vertices set, so that call has to come first.
uint32_t index_of(const HostList *cell) { return vertex_of(corner(cell)->vertex)->index; }

// Used both by the writing and by the pass that predicts its effect; the two must agree on what is
// skipped.
bool drawn(const Surface &s) { return s.is_line() || s.is_polygon(); }

// What the lines of a surface depend on besides the surface itself: the library entry of the
// last usemtl, the smoothing group last written and how many texture coordinates came before.
struct SurfaceState {
    // Compared by address, not by text; null makes the next drawn surface write its usemtl.
    const std::string *material = nullptr;
    // ObjParser also starts with smoothing off, so flat polygons at the beginning need no "s off".
    bool smooth = false;
    uint64_t uvs_written = 0;
    bool textured_lines = false;  // a line had texture coordinates, which `l` does not carry here
};

// A surface whose coordinates are all 0 counts as having none.
bool has_texture_coordinates(const Surface &s) {
    for (const HostList *cell = s.rec.corners; cell != nullptr; cell = cell->next)
        if (corner(cell)->u != 0 || corner(cell)->v != 0) return true;
    return false;
}

// The lines of an object's surfaces in turn, for OutputBuffer (the serial path) and TextBlock
// (blocks) alike. `entries` holds the library entry of each scene material the object uses.
template <class Out> class SurfaceLines {
public:
    SurfaceLines(Out &out, ObjLineForm lines, const std::vector<const std::string *> &entries, SurfaceState &state)
        : out_(out), lines_(lines), entries_(entries), state_(state) {}

    void surface(const Surface &s) {
        if (!drawn(s)) return;
        // The entry must not be null here: find_entries fills the table before an object's
        // surfaces are written.
        use_material(*entries_[s.material]);
        if (s.is_line())
            line(s);
        else
            polygon(s);
    }

private:
    void use_material(const std::string &entry) {
        if (&entry == state_.material) return;
        state_.material = &entry;
        out_.put("usemtl ");
        out_.put(entry);
        out_.put('\n');
    }

    void polygon(const Surface &s) {
        // Smooth shading as OBJ smoothing groups, written only where it changes.
        if (s.smooth() != state_.smooth) {
            state_.smooth = s.smooth();
            out_.put(state_.smooth ? "s 1\n" : "s off\n");
        }
        // Each polygon gets its own run of vt lines, with no sharing: after 8 written, a quad on
        // vertices 1 to 4 takes 9 to 12 and reads "f 1/9 2/10 3/11 4/12".
        uint64_t first_uv = state_.uvs_written + 1;
        for (const HostList *cell = s.rec.corners; cell != nullptr; cell = cell->next) {
            out_.put("vt ");
            out_.put_repeating_float(corner(cell)->u);
            out_.put(' ');
            out_.put_repeating_float(corner(cell)->v);
            out_.put('\n');
            ++state_.uvs_written;
        }
        out_.put('f');
        uint64_t uv = first_uv;
        for (const HostList *cell = s.rec.corners; cell != nullptr; cell = cell->next) {
            out_.put(' ');
            out_.put_uint(index_of(cell));
            out_.put('/');
            out_.put_uint(uv++);
        }
        out_.put('\n');
    }

    void segment(uint32_t a, uint32_t b) {
        out_.put("l ");
        out_.put_uint(a);
        out_.put(' ');
        out_.put_uint(b);
        out_.put('\n');
    }

    void line(const Surface &s) {
        const HostList *first = s.rec.corners;
        if (first == nullptr) return;
        // Once set it stays set, which spares later lines the scan.
        if (!state_.textured_lines) state_.textured_lines = has_texture_coordinates(s);
        bool closed = s.type() == surface_closed_line && first->next != nullptr;
        if (lines_ == ObjLineForm::segments) {
            // Stops before the last cell, which has no partner, so a line of one vertex writes no
            // segment.
            for (const HostList *cell = first; cell->next != nullptr; cell = cell->next)
                segment(index_of(cell), index_of(cell->next));
            if (closed) {
                const HostList *last = first;
                while (last->next != nullptr) last = last->next;
                segment(index_of(last), index_of(first));
            }
            return;
        }
        out_.put('l');
        for (const HostList *cell = first; cell != nullptr; cell = cell->next) {
            out_.put(' ');
            out_.put_uint(index_of(cell));
        }
        if (closed) {
            out_.put(' ');
            out_.put_uint(index_of(first));
        }
        out_.put('\n');
    }

    Out &out_;
    ObjLineForm lines_;
    const std::vector<const std::string *> &entries_;
    SurfaceState &state_;
};

// What a block of surfaces does to the state, found before any is written: the entry and the
// smoothing of its last surfaces that set them, and its texture coordinates.
struct BlockEffect {
    const std::string *material = nullptr;  // null: the block draws nothing
    int smooth = -1;                        // -1: the block has no polygon
    uint64_t uvs = 0;
    bool textured_lines = false;
};

class ObjWriter {
public:
    ObjWriter(OutputBuffer &out, ObjLineForm lines, ObjMaterials &materials, const ExportNames &names,
              std::vector<std::string> &warnings, const ParallelPlan &plan)
        : out_(out), lines_(lines), materials_(materials), names_(names), warnings_(warnings), plan_(plan) {}

    void object(Object &o, const std::string &given_name) {
        bool changed = false;
        std::string name = quotable(given_name, changed);
        if (changed) warnings_.push_back("object name '" + name + "': line breaks written as spaces");
        out_.put("o ");
        out_.put(name);
        out_.put('\n');

        // OBJ indices count from 1 through the whole file.
        std::vector<Vertex *> extras = number_vertices(o, uint32_t(vertices_written_ + 1), plan_.threads);
        if (!extras.empty())
            warnings_.push_back("object '" + o.name + "': " + std::to_string(extras.size()) +
                                " vertices used by its surfaces were not in its vertex list; written after it");
        vertices(o, extras);
        vertices_written_ += o.vertices.size() + extras.size();

        // Each object starts its own material run: readers give materials per object.
        state_.material = nullptr;
        find_entries(o);
        surfaces(o);
    }

    void object(Object &o) { object(o, names_.of(o)); }
    bool textured_lines() const { return state_.textured_lines; }

private:
    void vertices(Object &o, const std::vector<Vertex *> &extras) {
        const size_t listed = o.vertices.size(), count = listed + extras.size();
        if (!plan_.splits(count, plan_.vertices_per_block)) {
            for_each_metered(o.vertices, plan_.meter, [&](const Vertex *v) { vertex_line(out_, *v); });
            for_each_metered(extras, plan_.meter, [&](const Vertex *v) { vertex_line(out_, *v); });
            return;
        }
        write_in_blocks(out_, count, plan_.vertices_per_block, plan_.threads, plan_.meter,
                        [&](TextBlock &block, size_t begin, size_t end) {
                            // A block can straddle the two lists: with 10 listed and 3 extras, the
                            // block from 8 up to 12 takes listed 8 and 9, then extras 0 and 1.
                            for_each_in(o.vertices, begin, std::min(end, listed),
                                        [&](const Vertex *v) { vertex_line(block, *v); });
                            for (size_t i = std::max(begin, listed); i < end; ++i)
                                vertex_line(block, *extras[i - listed]);
                        });
    }

    // The library entry of every scene material that the object's surfaces use, asked for in
    // surface order.
    void find_entries(const Object &o) {
        const std::vector<uint32_t> used = materials_in_use(o, plan_.threads);
        // Indexed by scene material, with null where the object does not use one: materials 1 and
        // 4 give 5 slots. The empty case is handled apart because max_element would return the
        // end, which must not be dereferenced.
        entries_.assign(used.empty() ? 1 : size_t(*std::max_element(used.begin(), used.end())) + 1, nullptr);
        // Keeps the address of the returned string, which has to stay put while the object is
        // written: use_material compares addresses.
        for (uint32_t material : used) entries_[material] = &materials_.name_for(o, material);
    }

    // Writes small objects directly. Larger ones take three steps: find each block's effect in
    // parallel, add the effects up in order on one thread, then format the blocks in parallel.
    void surfaces(Object &o) {
        const size_t count = o.surfaces.size(), per_block = plan_.surfaces_per_block;
        if (!plan_.splits(count, per_block)) {
            SurfaceLines<OutputBuffer> lines(out_, lines_, entries_, state_);
            for_each_metered(o.surfaces, plan_.meter, [&](const Surface *s) { lines.surface(*s); });
            return;
        }
        // Each block starts from the state that the blocks before it leave.
        std::vector<BlockEffect> effects(chunk_count(count, per_block));
        parallel_for(count, per_block, plan_.threads, [&](size_t begin, size_t end) {
            BlockEffect e;  // stored once at the end: the slots of other threads share its cache line
            for_each_in(o.surfaces, begin, end, [&](const Surface *s) {
                if (!drawn(*s)) return;
                // Later surfaces overwrite earlier ones, so the last drawn surface of the block
                // decides.
                e.material = entries_[s->material];
                // A line leaves smoothing and the texture coordinate count alone, just as line()
                // does.
                if (!s->is_polygon()) {
                    if (!e.textured_lines) e.textured_lines = has_texture_coordinates(*s);
                    return;
                }
                e.smooth = s->smooth() ? 1 : 0;
                // corner_total has to equal the number of cells that polygon() walks; otherwise
                // the vt numbers in later blocks would shift.
                e.uvs += s->corner_total;  // a polygon writes a texture coordinate for each corner
            });
            // The division turns the first surface into the block number: with 100 per block, a
            // block beginning at 300 fills slot 3.
            effects[begin / per_block] = e;
        });
        std::vector<SurfaceState> starts(effects.size());
        for (size_t k = 0; k < effects.size(); ++k) {
            // Taken before the block's own effect is added. Counting from 0, blocks with 12 and 8
            // texture coordinates start at 0 and 12, and state_ ends at 20, ready for the next
            // object.
            starts[k] = state_;
            const BlockEffect &e = effects[k];
            if (e.material != nullptr) state_.material = e.material;
            if (e.smooth >= 0) state_.smooth = e.smooth == 1;
            state_.uvs_written += e.uvs;
            state_.textured_lines |= e.textured_lines;
        }
        write_in_blocks(out_, count, per_block, plan_.threads, plan_.meter,
                        [&](TextBlock &block, size_t begin, size_t end) {
                            // A private copy, dropped after the block: state_ already stands past
                            // the last block.
                            SurfaceState state = starts[begin / per_block];
                            SurfaceLines<TextBlock> lines(block, lines_, entries_, state);
                            for_each_in(o.surfaces, begin, end, [&](const Surface *s) { lines.surface(*s); });
                        });
    }

    OutputBuffer &out_;
    ObjLineForm lines_;
    ObjMaterials &materials_;
    const ExportNames &names_;
    std::vector<std::string> &warnings_;
    const ParallelPlan &plan_;
    std::vector<const std::string *> entries_;  // the current object's entries by material
    SurfaceState state_;                        // after the surfaces written so far
    uint64_t vertices_written_ = 0;
};

}  // namespace

void write_obj(Scene &scene, OutputBuffer &out, ObjLineForm lines, ObjMaterials &materials, const std::string &library,
               std::vector<std::string> &warnings, const ParallelPlan &plan) {
    meter_start(plan.meter, "writing", items_in(scene));
    out.put("# Zel\n");
    if (!library.empty()) {
        out.put("mtllib ");
        out.put(library);
        out.put('\n');
    }
    ExportNames names(scene);
    ObjWriter writer(out, lines, materials, names, warnings, plan);
    // A world with neither vertices nor surfaces gets no "o" line; otherwise it goes first, under
    // a fixed name instead of one from ExportNames.
    if (!scene.world()->vertices.empty() || !scene.world()->surfaces.empty()) writer.object(*scene.world(), "world");
    scene.for_each_object([&](Object *o) { writer.object(*o); });
    if (writer.textured_lines())
        warnings.push_back("lines with texture coordinates are written without them (an l statement here carries vertices only)");
    // Read after the last object, since the count would be incomplete any earlier.
    if (out.non_finite_floats() != 0)
        warnings.push_back(std::to_string(out.non_finite_floats()) +
                           " numbers are NaN or infinite; the file will not read back as it was");
}

void write_obj(Scene &scene, OutputBuffer &out, ObjLineForm lines, ObjMaterials &materials, const std::string &library,
               std::vector<std::string> &warnings) {
    // ObjWriter keeps a reference to the plan; this temporary lives until the call returns.
    write_obj(scene, out, lines, materials, library, warnings, ParallelPlan::for_run());
}

void write_obj(Scene &scene, OutputBuffer &out, ObjLineForm lines, std::vector<std::string> &warnings) {
    // Has to outlive the call below, which holds pointers to its entry names while writing.
    ObjMaterials materials(scene, run_thread_count());
    write_obj(scene, out, lines, materials, "", warnings);
}

void write_obj(Scene &scene, OutputBuffer &out, ObjLineForm lines, std::vector<std::string> &warnings,
               const ParallelPlan &plan) {
    ObjMaterials materials(scene, plan.threads);
    write_obj(scene, out, lines, materials, "", warnings, plan);
}

}  // namespace zel::host::io
