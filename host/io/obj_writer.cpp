/*
 * Writes a scene as OBJ text in one pass: an optional library line, the world's own geometry if it
 * has some, then the objects, each with its vertices ahead of its surfaces. Indices run through
 * the whole file, so counts of written vertices and texture coordinates carry over between
 * objects, and each object's vertices are given their file index just before they are written.
 * Material runs start afresh with each object, while the smoothing state carries on.
 */
#include "io/obj_writer.h"

#include "io/export_names.h"
#include "io/object_vertices.h"
#include "io/text_out.h"

namespace zel::host::io {
namespace {

// One writer must serve the whole file, since it holds the counts from which the next indices
// follow.
class ObjWriter {
public:
    ObjWriter(OutputBuffer &out, ObjLineForm lines, ObjMaterials &materials, const ExportNames &names,
              std::vector<std::string> &warnings)
        : out_(out), lines_(lines), materials_(materials), names_(names), warnings_(warnings) {}

    void object(Object &o, const std::string &given_name) {
        bool changed = false;
        // A line break inside the name would end the "o" statement and leave the remainder as a
        // line of its own.
        std::string name = quotable(given_name, changed);
        if (changed) warnings_.push_back("object name '" + name + "': line breaks written as spaces");
        out_.put("o ");
        out_.put(name);
        out_.put('\n');

        // OBJ indices count from 1 through the whole file.
        std::vector<Vertex *> extras = number_vertices(o, vertices_written_ + 1);
        if (!extras.empty())
            warnings_.push_back("object '" + o.name + "': " + std::to_string(extras.size()) +
                                " vertices used by its surfaces were not in its vertex list; written after it");
        // Must follow the order number_vertices() counted in: own vertices, then extras. After 8
        // earlier vertices, 4 own ones are 9 to 12 and the first extra is 13.
        for (const Vertex *v : o.vertices) vertex(*v);
        for (const Vertex *v : extras) vertex(*v);
        vertices_written_ += o.vertices.size() + extras.size();

        // Each object starts its own material run: readers give materials per object.
        material_ = nullptr;
        // Entries are looked up per object, so the same material number may have another name in
        // the next one.
        entry_of_material_.clear();
        for (const Surface *s : o.surfaces) {
            // Skipped before use_material(), so a surface that is not drawn causes no "usemtl".
            if (!s->is_line() && !s->is_polygon()) continue;
            use_material(o, s->material);
            if (s->is_line())
                line(*s);
            else
                polygon(*s);
        }
    }

    void object(Object &o) { object(o, names_.of(o)); }

private:
    // Writes "usemtl" only when the entry changes: materials 0, 0, 1, 0 give three statements.
    // Entries are compared by address, so the strings behind name_for() must stay in place while
    // the object is written.
    void use_material(const Object &o, uint32_t material) {
        if (material >= entry_of_material_.size()) entry_of_material_.resize(size_t(material) + 1, nullptr);
        const std::string *&entry = entry_of_material_[material];
        if (entry == nullptr) entry = &materials_.name_for(o, material);
        if (entry == material_) return;
        material_ = entry;
        out_.put("usemtl ");
        out_.put(*entry);
        out_.put('\n');
    }

    void vertex(const Vertex &v) {
        out_.put("v ");
        out_.put_float(v.rec.position.x);
        out_.put(' ');
        out_.put_float(v.rec.position.y);
        out_.put(' ');
        out_.put_float(v.rec.position.z);
        out_.put('\n');
    }

    static const HostCorner *corner(const HostList *cell) { return static_cast<const HostCorner *>(cell->data); }
    // Good only after number_vertices() has run for the object being written.
    static uint32_t index_of(const HostList *cell) { return vertex_of(corner(cell)->vertex)->index; }

    void polygon(const Surface &s) {
        // Smooth shading as OBJ smoothing groups, written only where it changes.
        if (s.smooth() != smooth_) {
            // Not reset per object, because the reader also carries smoothing across "o". Both
            // start with it off, so nothing is written for flat polygons at the beginning.
            smooth_ = s.smooth();
            out_.put(smooth_ ? "s 1\n" : "s off\n");
        }
        // Each corner gets a "vt" of its own, without sharing. After 6 earlier ones a triangle
        // writes 7, 8 and 9, and the second walk over the corners pairs them up in the same order.
        uint64_t first_uv = uvs_written_ + 1;
        for (const HostList *cell = s.rec.corners; cell != nullptr; cell = cell->next) {
            out_.put("vt ");
            out_.put_float(corner(cell)->u);
            out_.put(' ');
            out_.put_float(corner(cell)->v);
            out_.put('\n');
            ++uvs_written_;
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
        // A single corner is not closed, as it would be joined to itself.
        bool closed = s.type() == surface_closed_line && first->next != nullptr;
        // Corners 5, 6, 7 give "l 5 6" and "l 6 7", and "l 7 5" if closed. The other form writes
        // "l 5 6 7", with a final 5 if closed.
        if (lines_ == ObjLineForm::segments) {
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

    OutputBuffer &out_;
    ObjLineForm lines_;
    ObjMaterials &materials_;
    const ExportNames &names_;
    std::vector<std::string> &warnings_;
    const std::string *material_ = nullptr;                // the entry of the last usemtl
    std::vector<const std::string *> entry_of_material_;  // this object's entries by material
    uint64_t vertices_written_ = 0;
    uint64_t uvs_written_ = 0;
    bool smooth_ = false;
};

}  // namespace

void write_obj(Scene &scene, OutputBuffer &out, ObjLineForm lines, ObjMaterials &materials,
               const std::string &library, std::vector<std::string> &warnings) {
    out.put("# Zel\n");
    if (!library.empty()) {
        out.put("mtllib ");
        out.put(library);
        out.put('\n');
    }
    ExportNames names(scene);
    ObjWriter writer(out, lines, materials, names, warnings);
    // The world is written as an object only if it has geometry itself, so an ordinary scene gets
    // no empty "world".
    if (!scene.world()->vertices.empty() || !scene.world()->surfaces.empty()) writer.object(*scene.world(), "world");
    scene.for_each_object([&](Object *o) { writer.object(*o); });
    // Asked last, when all the numbers have passed through the buffer that counts them.
    if (out.non_finite_floats() != 0)
        warnings.push_back(std::to_string(out.non_finite_floats()) +
                           " numbers are NaN or infinite; the file will not read back as it was");
}

// Without a library name no "mtllib" is written, but surfaces still name their materials.
void write_obj(Scene &scene, OutputBuffer &out, ObjLineForm lines, std::vector<std::string> &warnings) {
    ObjMaterials materials(scene);
    write_obj(scene, out, lines, materials, "", warnings);
}

}  // namespace zel::host::io
