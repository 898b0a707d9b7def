#include "io/model/scene_builder.h"

#include "topology/normals.h"

#include <cmath>

namespace zel::host::io {
namespace {

// p_world = r * p + t, with r stored column by column as in the file's `rot`.
struct Placement {
    double r[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double t[3] = {0, 0, 0};
    bool rotates = false;    // r is not the identity
    bool translates = false;  // t is not zero

    // parent * local: rotation first, then the local translation turned into the parent frame.
    Placement then(const PlainObject &local) const {
        Placement out = *this;
        if (local.has_rot) {
            for (int col = 0; col < 3; ++col)
                for (int row = 0; row < 3; ++row)
                    out.r[3 * col + row] = r[row] * local.rot[3 * col] + r[3 + row] * local.rot[3 * col + 1] +
                                           r[6 + row] * local.rot[3 * col + 2];
            out.rotates = true;
        }
        if (local.has_loc) {
            for (int row = 0; row < 3; ++row)
                out.t[row] = r[row] * local.loc[0] + r[3 + row] * local.loc[1] + r[6 + row] * local.loc[2] + t[row];
            out.translates = true;
        }
        return out;
    }

    // Untouched coordinates stay bit for bit what the file says (no -0 + 0 turning into +0).
    HostPoint3 apply(const HostPoint3 &p) const {
        if (!rotates && !translates) return p;
        double x = p.x, y = p.y, z = p.z;
        if (!rotates) return {float(x + t[0]), float(y + t[1]), float(z + t[2])};
        return {float(r[0] * x + r[3] * y + r[6] * z + t[0]), float(r[1] * x + r[4] * y + r[7] * z + t[1]),
                float(r[2] * x + r[5] * y + r[8] * z + t[2])};
    }
};

// A plain object as the scene's bulk fill reads it (Scene::fill_object).
struct PlainSource {
    const PlainObject *plain;
    Placement here;
    uint32_t material_offset;

    static HostPoint3 position(const void *s, size_t i) {
        const PlainSource &p = *static_cast<const PlainSource *>(s);
        return p.here.apply(p.plain->vertices[i]);
    }
    static FillSurface surface(const void *s, size_t i) {
        const PlainSource &p = *static_cast<const PlainSource *>(s);
        const PlainSurface &ps = p.plain->surfaces[i];
        return {ps.flags, ps.material + p.material_offset, ps.first_ref, ps.ref_count};
    }
    static FillRef ref(const void *s, size_t k) {
        const PlainRef &r = static_cast<const PlainSource *>(s)->plain->refs[k];
        return {r.vertex, r.u, r.v};
    }
};

// Objects with fewer items are made one by one: the bulk fill's threads would not pay.
constexpr size_t fill_from_items = 65536;

class Builder {
public:
    Builder(Scene &scene, uint32_t material_offset, WorkMeter *meter, int threads)
        : scene_(scene), material_offset_(material_offset), meter_(meter), threads_(threads) {}

    // Fills `o` from `plain` and builds its kids under it; each new object is attached to its
    // parent as soon as it exists, so destroying the top object frees all of them.
    void fill(Object *o, const PlainObject &plain, const Placement &parent) {
        Placement here = parent.then(plain);
        o->name = plain.name;
        o->data = plain.data;
        o->texture = plain.texture;
        o->texrep[0] = plain.texrep[0];
        o->texrep[1] = plain.texrep[1];
        o->texoff[0] = plain.texoff[0];
        o->texoff[1] = plain.texoff[1];
        o->crease = plain.crease;
        o->subdiv = plain.subdiv;
        o->url = plain.url;
        o->hidden = plain.hidden;
        o->locked = plain.locked;
        o->folded = plain.folded;

        if (!(threads_ > 1 && plain.vertices.size() + plain.surfaces.size() >= fill_from_items &&
              fill_at_once(o, plain, here)))
            add_one_by_one(o, plain, here);
        made_.push_back(o);
        for (const PlainObject &kid : plain.kids) {
            Object *k = scene_.new_object(kid.kind);
            scene_.attach(o, k);
            fill(k, kid, here);
        }
    }

    const std::vector<Object *> &made() const { return made_; }

private:
    bool fill_at_once(Object *o, const PlainObject &plain, const Placement &here) {
        const PlainSource source{&plain, here, material_offset_};
        const ObjectFill items{plain.vertices.size(), plain.surfaces.size(), &source,
                               PlainSource::position, PlainSource::surface,  PlainSource::ref};
        if (!scene_.fill_object(o, items, threads_)) return false;
        meter_add(meter_, plain.vertices.size() + plain.surfaces.size());
        return true;
    }

    void add_one_by_one(Object *o, const PlainObject &plain, const Placement &here) {
        vertices_.clear();
        for_each_metered(plain.vertices, meter_, [&](const HostPoint3 &p) {
            HostPoint3 w = here.apply(p);
            Vertex *v = scene_.new_vertex(w.x, w.y, w.z);
            scene_.add_vertex_tail(o, v);
            vertices_.push_back(v);
        });
        for_each_metered(plain.surfaces, meter_, [&](const PlainSurface &ps) {
            Surface *s = scene_.new_surface();
            scene_.add_surface_tail(o, s);
            s->flags = ps.flags;
            s->material = ps.material + material_offset_;
            for (uint32_t i = 0; i < ps.ref_count; ++i) {
                const PlainRef &r = plain.refs[ps.first_ref + i];
                scene_.surface_add_corner(s, vertices_[r.vertex], r.u, r.v);
            }
        });
    }

    Scene &scene_;
    uint32_t material_offset_;
    WorkMeter *meter_;
    int threads_;
    std::vector<Vertex *> vertices_;  // the current object's vertices by file index
    std::vector<Object *> made_;
};

bool is_bare_world(const PlainObject &o) {
    return o.kind == ObjectKind::world && o.vertices.empty() && o.surfaces.empty();
}

// Before anything is built: every vertex must stay a finite float once placed in the world.
void check_placements(const PlainObject &plain, const Placement &parent) {
    const Placement here = parent.then(plain);
    for (size_t i = 0; i < plain.vertices.size(); ++i) {
        const HostPoint3 w = here.apply(plain.vertices[i]);
        if (!std::isfinite(w.x) || !std::isfinite(w.y) || !std::isfinite(w.z))
            throw PlacementOutOfRange{plain.line, i};
    }
    for (const PlainObject &kid : plain.kids) check_placements(kid, here);
}

uint64_t items_of(const PlainObject &o) {
    uint64_t n = o.vertices.size() + o.surfaces.size();
    for (const PlainObject &kid : o.kids) n += items_of(kid);
    return n;
}

}  // namespace

std::vector<Object *> build_scene_objects(const PlainModel &model, Scene &scene, WorkMeter *meter, int threads) {
    for (const PlainObject &root : model.roots) check_placements(root, Placement{});
    uint64_t items = 0;
    for (const PlainObject &root : model.roots) items += items_of(root);
    meter_start(meter, "building the scene", items);
    size_t materials_before = scene.materials.size();
    std::vector<Object *> top;
    try {
        scene.materials.insert(scene.materials.end(), model.materials.begin(), model.materials.end());
        Builder builder(scene, static_cast<uint32_t>(materials_before), meter, threads);
        auto add_top = [&](const PlainObject &plain, const Placement &parent) {
            // A world with geometry of its own becomes an ordinary object.
            Object *o = scene.new_object(plain.kind == ObjectKind::world ? ObjectKind::poly : plain.kind);
            top.push_back(o);
            builder.fill(o, plain, parent);
        };
        for (const PlainObject &root : model.roots) {
            if (is_bare_world(root)) {
                Placement world = Placement{}.then(root);
                for (const PlainObject &kid : root.kids) add_top(kid, world);
            } else {
                add_top(root, Placement{});
            }
        }
        for (Object *o : builder.made()) compute_normals(*o);
    } catch (...) {
        for (Object *o : top) scene.destroy_object(o);
        scene.materials.resize(materials_before);
        throw;
    }
    // Only now does the model become part of the scene.
    for (Object *o : top) scene.attach(scene.world(), o);
    return top;
}

}  // namespace zel::host::io
