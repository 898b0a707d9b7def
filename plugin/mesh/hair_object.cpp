// Hair object assembly: line strands and the finish common to lines and tubes.
#include "mesh/hair_object.h"

#include "settings/hair_settings.h"

#include <cstdio>
#include <new>

namespace zel {

// One line surface per strand, corners root to tip, every corner at (u, v) = (0, 0).
bool build_line_strands(const HairSettings &settings, HostObject *hair_object,
                        HostVertex **handles) {
    const int segments = settings.segments;
    for (Strand *strand = settings.strand_list.head; strand != nullptr; strand = strand->next) {
        HostSurface *surface = new_surface();
        surface->line_mark = 1;
        object_add_surface_head(hair_object, surface);
        for (int i = 0; i <= segments; ++i) {
            const Vector3 &p = strand->points[i];
            HostVertex *vertex = new_vertex_set(p.x, p.y, p.z);
            handles[i] = vertex;
            object_add_vertex_head(hair_object, vertex);
            surface_add_vertex(surface, vertex, 0.0f, 0.0f);
        }
        surface_set_type(surface, HOST_SURFACE_TYPE_LINE);
        if (settings.verbosity > 12)
            std::printf("zel : line strand of %d points\n", segments + 1);
    }
    return true;
}

HostObject *build_hair_object(HairSettings &settings, bool undoable, HostList **surfaces,
                              Random &random, const TubeLoop &tube_loop,
                              const LineLoop &line_loop) {
    // The handle array is taken before the object exists, so that a failure leaves nothing
    // behind but the message.
    const bool lines = settings.sides == 1;
    const size_t handle_count =
        size_t(settings.segments + 1) * size_t(lines ? 1 : settings.sides);
    HostVertex **handles = new (std::nothrow) HostVertex *[handle_count];
    if (handles == nullptr) {
        list_free(surfaces);
        windows_message_dialog("zel : not enough memory for the hair object");
        return nullptr;
    }

    // The object and its strands.
    HostObject *hair_object = ac_new_object();
    const bool complete = lines ? line_loop(settings, hair_object, handles)
                                : tube_loop(settings, hair_object, handles, random);

    // A run that ran out of memory makes no object: the half-built one goes, with every vertex
    // and surface the host handed out for it, and the run says why.
    delete[] handles;
    if (!complete) {
        object_delete(hair_object);
        list_free(surfaces);
        windows_message_dialog(lines ? "zel : not enough memory for the hair object"
                                     : "zel : not enough memory for the strand tubes");
        return nullptr;
    }

    // Common finish: normals, insertion, the surface list, the result.
    object_calc_normals_force(hair_object);
    if (undoable)
        add_undoable_world_add_object(hair_undo_name, hair_object);
    else
        object_add_child(ac_get_world(), hair_object);
    list_free(surfaces);
    if (settings.verbosity != 0) std::printf("zel : hair object done\n");
    return hair_object;
}

}  // namespace zel
