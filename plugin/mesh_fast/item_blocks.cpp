// The hair object's items gathered in blocks for the host's block extension.
#include "mesh_fast/item_blocks.h"

#include "memory/big_blocks.h"
#include "mesh/tube_mesh.h"
#include "threads/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace zel {

namespace {

// The quads of one tube (per segment, the quads between its rings and the closing one).
uint32_t quads_per_tube(int segments, int sides) {
    return uint32_t(segments) * uint32_t(sides > 2 ? sides : sides - 1);
}

// A block's array of `count` items. A large one in big blocks, which go back to the system as
// soon as they are given back; a small run's arrays stay on the heap.
template <typename T> T *take_array(size_t count) {
    if (count * sizeof(T) >= big_block_size)
        return static_cast<T *>(take_big_blocks(count * sizeof(T)));
    return new (std::nothrow) T[count];
}

template <typename T> void give_back_array(T *items, size_t count) {
    if (count * sizeof(T) >= big_block_size)
        give_back_big_blocks(items, count * sizeof(T));
    else
        delete[] items;
}

// f(i, strand) for the list's strands first..first + count on up to `threads` threads, in
// pieces of `marks_per_piece` marks, each piece walked from its mark, until f says false.
template <typename F>
void for_strands_from_marks(const StrandList &list, size_t first, size_t count, size_t marks_per_piece,
                            int threads, F &&f) {
    constexpr size_t spacing = StrandList::mark_spacing;
    const size_t first_mark = first / spacing;
    const size_t end_mark = (first + count + spacing - 1) / spacing;
    parallel_for(end_mark - first_mark, marks_per_piece, threads, [&](size_t begin, size_t end) {
        const size_t from = std::max(first, (first_mark + begin) * spacing);
        const size_t to = std::min(first + count, (first_mark + end) * spacing);
        Strand *strand = list.mark(first_mark + begin);
        for (size_t i = (first_mark + begin) * spacing; i < from; ++i) strand = strand->next;
        for (size_t i = from; i < to; ++i, strand = strand->next)
            if (!f(i, *strand)) return;
    });
}

}  // namespace

bool host_item_blocks_available() {
    if (&object_add_block_head == nullptr) return false;
    const char *plain = std::getenv("ZEL_PLAIN_CALLS");
    return plain == nullptr || plain[0] == '\0' || std::strcmp(plain, "0") == 0;
}

ItemBlocks::ItemBlocks(const HairSettings &settings, HostObject *hair_object,
                       HostVertex **handles, size_t block_vertices, BlockCall block_call)
    : hair_object_(hair_object), handles_(handles), block_call_(block_call),
      segments_(settings.segments),
      sides_(settings.sides),
      vertices_per_strand_(uint32_t(settings.segments + 1) *
                           uint32_t(settings.sides == 1 ? 1 : settings.sides)),
      corners_per_strand_(settings.sides == 1
                              ? uint32_t(settings.segments + 1)
                              : 4 * quads_per_tube(settings.segments, settings.sides)),
      corners_per_surface_(settings.sides == 1 ? uint32_t(settings.segments + 1) : 4),
      surface_type_(settings.sides == 1 ? HOST_SURFACE_TYPE_LINE : HOST_SURFACE_TYPE_POLYGON),
      line_mark_(settings.sides == 1 ? 1 : 0) {
    // Blocks of whole strands, no more of them than the run has.
    strands_per_block_ = std::max<size_t>(
        1, std::min(block_vertices / vertices_per_strand_, settings.strand_list.count));
    positions_ = take_array<HostPoint3>(strands_per_block_ * vertices_per_strand_);
    corners_ = take_array<HostBlockCorner>(strands_per_block_ * corners_per_strand_);
}

ItemBlocks::~ItemBlocks() {
    give_back_array(positions_, strands_per_block_ * vertices_per_strand_);
    give_back_array(corners_, strands_per_block_ * corners_per_strand_);
}

void ItemBlocks::make_room() {
    if (strands_ == strands_per_block_) flush();
}

// A strand's corners depend only on its place in the block, and the host does not change them:
// each place is written by the first block that fills it and stays for the blocks after.
bool ItemBlocks::corners_needed() {
    if (strands_ < strands_with_corners_) return false;
    ++strands_with_corners_;
    return true;
}

void ItemBlocks::add_line_strand(const Strand &strand) {
    make_room();
    HostPoint3 *p = positions_ + strands_ * vertices_per_strand_;
    HostBlockCorner *c = corners_ + strands_ * corners_per_strand_;
    for (uint32_t i = 0; i < vertices_per_strand_; ++i)
        p[i] = {strand.points[i].x, strand.points[i].y, strand.points[i].z};
    if (corners_needed()) {
        const uint32_t first = uint32_t(strands_ * vertices_per_strand_);
        for (uint32_t i = 0; i < vertices_per_strand_; ++i) c[i] = {first + i, 0.0f, 0.0f};
    }
    ++strands_;
}

void ItemBlocks::add_line_strands(const StrandList &list, int threads) {
    if (!list.threaded_pass(threads)) {
        for (const Strand *strand = list.head; strand != nullptr; strand = strand->next)
            add_line_strand(*strand);
        flush();
        return;
    }
    flush();
    for (size_t first = 0; first < list.count; first += strands_per_block_) {
        const size_t count = std::min(strands_per_block_, list.count - first);
        fill_line_block(list, first, count, threads);
        strands_with_corners_ = std::max(strands_with_corners_, count);
        strands_ = count;
        flush();
    }
}

// The items of the list's strands first..first + count at the block's places 0..count, in
// pieces that each start at a mark of the list.
void ItemBlocks::fill_line_block(const StrandList &list, size_t first, size_t count, int threads) {
    for_strands_from_marks(list, first, count, 4, threads, [&](size_t i, const Strand &strand) {
        const size_t place = i - first;
        HostPoint3 *p = positions_ + place * vertices_per_strand_;
        for (uint32_t k = 0; k < vertices_per_strand_; ++k)
            p[k] = {strand.points[k].x, strand.points[k].y, strand.points[k].z};
        if (place < strands_with_corners_) return true;
        HostBlockCorner *c = corners_ + place * corners_per_strand_;
        const uint32_t vertex = uint32_t(place * vertices_per_strand_);
        for (uint32_t k = 0; k < vertices_per_strand_; ++k) c[k] = {vertex + k, 0.0f, 0.0f};
        return true;
    });
}

void ItemBlocks::add_tube_strand(Strand &strand) {
    make_room();
    HostPoint3 *p = positions_ + strands_ * vertices_per_strand_;
    for (uint32_t i = 0; i < vertices_per_strand_; ++i)
        p[i] = {strand.tube_vertices[i].x, strand.tube_vertices[i].y, strand.tube_vertices[i].z};
    strand.release_tube();
    if (corners_needed()) write_tube_corners(strands_);
    ++strands_;
}

// The quads of the tube at `place`, naming its vertices there.
void ItemBlocks::write_tube_corners(size_t place) {
    HostBlockCorner *c = corners_ + place * corners_per_strand_;
    const uint32_t first = uint32_t(place * vertices_per_strand_);
    for_each_tube_quad(segments_, sides_, [&](const TubeQuad &q) {
        *c++ = {first + uint32_t(q.next_i), 0.0f, q.v_next};
        *c++ = {first + uint32_t(q.next_i1), 1.0f, q.v_next};
        *c++ = {first + uint32_t(q.this_i1), 1.0f, q.v_this};
        *c++ = {first + uint32_t(q.this_i), 0.0f, q.v_this};
    });
}

size_t ItemBlocks::add_tube_strands(StrandList &list, int threads, const TubeWriter &write) {
    flush();
    for (size_t first = 0; first < list.count; first += strands_per_block_) {
        const size_t count = std::min(strands_per_block_, list.count - first);
        const size_t made = fill_tube_block(list, first, count, threads, write);
        strands_with_corners_ = std::max(strands_with_corners_, made);
        strands_ = made;
        flush();
        if (made < count) return first + made;
    }
    return list.count;
}

// The tubes of the list's strands first..first + count at the block's places 0..count; how many
// of them were written before the first that could not be.
size_t ItemBlocks::fill_tube_block(StrandList &list, size_t first, size_t count, int threads,
                                   const TubeWriter &write) {
    std::atomic<size_t> failed{first + count};
    for_strands_from_marks(list, first, count, 1, threads, [&](size_t i, Strand &strand) {
        const size_t place = i - first;
        if (!write(i, strand, positions_ + place * vertices_per_strand_)) {
            size_t seen = failed.load(std::memory_order_relaxed);
            while (i < seen && !failed.compare_exchange_weak(seen, i, std::memory_order_relaxed)) {
            }
            return false;
        }
        if (place >= strands_with_corners_) write_tube_corners(place);
        return true;
    });
    return failed.load() - first;
}

void ItemBlocks::flush() {
    if (strands_ == 0) return;
    const uint32_t surfaces = uint32_t(strands_ * corners_per_strand_ / corners_per_surface_);
    if (block_call_(hair_object_, positions_, uint32_t(strands_ * vertices_per_strand_), corners_,
                    surfaces, corners_per_surface_, surface_type_, line_mark_) == 0)
        make_one_by_one();
    strands_ = 0;
}

// The calls that the block stands for, a strand at a time: its vertices, then its surfaces.
void ItemBlocks::make_one_by_one() {
    for (size_t s = 0; s < strands_; ++s) {
        const HostPoint3 *p = positions_ + s * vertices_per_strand_;
        const uint32_t first = uint32_t(s * vertices_per_strand_);
        for (uint32_t i = 0; i < vertices_per_strand_; ++i) {
            handles_[i] = new_vertex_set(p[i].x, p[i].y, p[i].z);
            object_add_vertex_head(hair_object_, handles_[i]);
        }
        const HostBlockCorner *c = corners_ + s * corners_per_strand_;
        for (uint32_t k = 0; k < corners_per_strand_; k += corners_per_surface_) {
            HostSurface *surface = new_surface();
            surface->line_mark = uint16_t(line_mark_);
            object_add_surface_head(hair_object_, surface);
            for (uint32_t j = k; j < k + corners_per_surface_; ++j)
                surface_add_vertex(surface, handles_[c[j].vertex - first], c[j].u, c[j].v);
            if (surface_type_ != HOST_SURFACE_TYPE_POLYGON) surface_set_type(surface, surface_type_);
        }
    }
}

bool build_line_strands_in_blocks(const HairSettings &settings, HostObject *hair_object,
                                  HostVertex **handles, int threads, size_t block_vertices) {
    ItemBlocks blocks(settings, hair_object, handles, block_vertices);
    if (!blocks.ready()) return false;
    blocks.add_line_strands(settings.strand_list, threads);
    return true;
}

}  // namespace zel
