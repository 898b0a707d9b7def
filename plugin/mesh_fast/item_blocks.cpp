// The hair object's items gathered in blocks for the host's block extension.
#include "mesh_fast/item_blocks.h"

#include "mesh/tube_mesh.h"

#include <cstdlib>
#include <cstring>

namespace zel {

bool host_item_blocks_available() {
    if (&object_add_block_head == nullptr) return false;
    const char *plain = std::getenv("ZEL_PLAIN_CALLS");
    return plain == nullptr || plain[0] == '\0' || std::strcmp(plain, "0") == 0;
}

ItemBlocks::ItemBlocks(const HairSettings &settings, HostObject *hair_object,
                       size_t block_vertices)
    : hair_object_(hair_object), segments_(settings.segments), sides_(settings.sides),
      corners_per_surface_(settings.sides == 1 ? uint32_t(settings.segments + 1) : 4),
      surface_type_(settings.sides == 1 ? HOST_SURFACE_TYPE_LINE : HOST_SURFACE_TYPE_POLYGON),
      line_mark_(settings.sides == 1 ? 1 : 0), block_vertices_(block_vertices) {}

void ItemBlocks::make_room(size_t vertices) {
    if (!positions_.empty() && positions_.size() + vertices > block_vertices_) flush();
    if (positions_.capacity() == 0) {
        // Sized once for a full block: the corners of a tube are about three per vertex.
        const size_t per_strand = sides_ == 1 ? size_t(segments_ + 1) : size_t(segments_ + 1) * size_t(sides_);
        const size_t strands = block_vertices_ / per_strand + 1;
        positions_.reserve(strands * per_strand);
        corners_.reserve(strands * per_strand * (sides_ == 1 ? 1 : 4));
    }
}

void ItemBlocks::add_line_strand(const Strand &strand) {
    const size_t points = size_t(segments_) + 1;
    make_room(points);
    const uint32_t first = uint32_t(positions_.size());
    for (size_t i = 0; i < points; ++i) {
        const Vector3 &p = strand.points[i];
        positions_.push_back({p.x, p.y, p.z});
        corners_.push_back({first + uint32_t(i), 0.0f, 0.0f});
    }
}

void ItemBlocks::add_tube_strand(Strand &strand) {
    const size_t count = size_t(segments_ + 1) * size_t(sides_);
    make_room(count);
    const uint32_t first = uint32_t(positions_.size());
    for (size_t i = 0; i < count; ++i) {
        const Vector3 &p = strand.tube_vertices[i];
        positions_.push_back({p.x, p.y, p.z});
    }
    strand.release_tube();
    for_each_tube_quad(segments_, sides_, [&](const TubeQuad &q) {
        corners_.push_back({first + uint32_t(q.next_i), 0.0f, q.v_next});
        corners_.push_back({first + uint32_t(q.next_i1), 1.0f, q.v_next});
        corners_.push_back({first + uint32_t(q.this_i1), 1.0f, q.v_this});
        corners_.push_back({first + uint32_t(q.this_i), 0.0f, q.v_this});
    });
}

void ItemBlocks::flush() {
    if (positions_.empty()) return;
    const uint32_t surfaces = uint32_t(corners_.size() / corners_per_surface_);
    if (object_add_block_head(hair_object_, positions_.data(), uint32_t(positions_.size()),
                              corners_.data(), surfaces, corners_per_surface_, surface_type_,
                              line_mark_) == 0)
        make_one_by_one();
    positions_.clear();
    corners_.clear();
}

// The calls that the block stands for, in its contract's order.
void ItemBlocks::make_one_by_one() {
    handles_.resize(positions_.size());
    for (size_t i = 0; i < positions_.size(); ++i) {
        const HostPoint3 &p = positions_[i];
        handles_[i] = new_vertex_set(p.x, p.y, p.z);
        object_add_vertex_head(hair_object_, handles_[i]);
    }
    for (size_t first = 0; first < corners_.size(); first += corners_per_surface_) {
        HostSurface *surface = new_surface();
        if (surface == nullptr) return;
        surface->line_mark = uint16_t(line_mark_);
        object_add_surface_head(hair_object_, surface);
        for (size_t k = first; k < first + corners_per_surface_; ++k)
            surface_add_vertex(surface, handles_[corners_[k].vertex], corners_[k].u, corners_[k].v);
        if (surface_type_ != HOST_SURFACE_TYPE_POLYGON) surface_set_type(surface, surface_type_);
    }
}

void build_line_strands_in_blocks(const HairSettings &settings, HostObject *hair_object,
                                  size_t block_vertices) {
    ItemBlocks blocks(settings, hair_object, block_vertices);
    for (const Strand *strand = settings.strand_list.head; strand != nullptr;
         strand = strand->next)
        blocks.add_line_strand(*strand);
    blocks.flush();
}

}  // namespace zel
