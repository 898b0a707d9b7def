// Tube mesh assembly: per strand a roll, a diameter, the extrusion, ring vertices and quads.
#include "mesh/tube_mesh.h"

#include "mesh/tube_extrusion.h"
#include "settings/hair_settings.h"

#include <cstdio>

namespace zel {

namespace {

// The smallest tube diameter; also the constant of the thickness jitter.
constexpr float smallest_diameter = 0.001f;

// One quad: next ring side i, next ring side i + 1, this ring side i + 1, this ring side i.
void add_quad(HostObject *hair_object, HostVertex *next_i, HostVertex *next_i1,
              HostVertex *this_i1, HostVertex *this_i, float v_this, float v_next) {
    HostSurface *surface = new_surface();
    object_add_surface_head(hair_object, surface);
    surface_add_vertex(surface, next_i, 0.0f, v_next);
    surface_add_vertex(surface, next_i1, 1.0f, v_next);
    surface_add_vertex(surface, this_i1, 1.0f, v_this);
    surface_add_vertex(surface, this_i, 0.0f, v_this);
}

}  // namespace

bool roll_is_drawn(const HairSettings &settings) {
    return settings.rotate_strands || settings.sides != 2;
}

float draw_roll(Random &random) {
    const int r = random.next() % 360;
    return store(double(r) * double(3.1415927f) * double(0.0055555557f));
}

float strand_diameter(const HairSettings &settings, Random &random) {
    double jitter = 0.0;
    if (settings.random_thickness > near_zero) {
        const int r = random.next() % 2000 - 1000;
        jitter = double(r) * settings.thickness * settings.random_thickness *
                 double(smallest_diameter);
    }
    const double t = jitter + settings.thickness;
    return t < smallest_diameter ? smallest_diameter : store(t);
}

void add_tube_items(const HairSettings &settings, HostObject *hair_object, HostVertex **handles,
                    Strand &strand) {
    const int segments = settings.segments;
    const int sides = settings.sides;
    const int vertex_count = (segments + 1) * sides;

    // 5.-6. Host vertices ring by ring; then the tube vertices go.
    for (int i = 0; i < vertex_count; ++i) {
        const Vector3 &p = strand.tube_vertices[i];
        HostVertex *vertex = new_vertex_set(p.x, p.y, p.z);
        handles[i] = vertex;
        object_add_vertex_head(hair_object, vertex);
        if (settings.verbosity > 12)
            std::printf("zel : tube vertex %d (%g, %g, %g)\n", i, double(p.x), double(p.y),
                        double(p.z));
    }
    strand.release_tube();

    // 7. Quads between ring c and ring c + 1; the closing quad for three sides or more.
    for_each_tube_quad(segments, sides, [&](const TubeQuad &q) {
        add_quad(hair_object, handles[q.next_i], handles[q.next_i1], handles[q.this_i1],
                 handles[q.this_i], q.v_this, q.v_next);
    });
}

bool build_tube_strands(HairSettings &settings, HostObject *hair_object, HostVertex **handles,
                        Random &random) {
    return build_tube_strands_into(settings, random, [&](Strand &strand) {
        add_tube_items(settings, hair_object, handles, strand);
    });
}

bool build_tube_strands_into(HairSettings &settings, Random &random, const TubeItems &tube_items) {
    const bool drawn = roll_is_drawn(settings);
    float previous_angle = 0.0f;

    for (Strand *strand = settings.strand_list.head; strand != nullptr; strand = strand->next) {
        // 1. Roll: drawn, or for a ribbon without rotation taken from its first segment.
        const float roll_angle =
            drawn ? draw_roll(random)
                  : base_angle(strand->root_direction, strand->points[0], strand->points[1],
                               previous_angle);
        previous_angle = roll_angle;

        // 2. Diameter with its jitter, never below the smallest diameter.
        const float diameter = strand_diameter(settings, random);

        // 3.-4. The rings; the polyline is no longer needed.
        const bool extruded = extrude_strand(*strand, settings.sides, diameter, roll_angle);
        strand->release_polyline();
        if (!extruded) return false;

        // 5.-7. Host vertices and quads.
        tube_items(*strand);
    }
    return true;
}

}  // namespace zel
