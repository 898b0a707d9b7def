// Strand records and the run's strand list.
#include "strand/strand.h"

#include <new>

namespace zel {

// Points and directions share one allocation, points first: a run of a million strands makes
// a million fewer allocations. Failure leaves both arrays none; valid() reports it and the
// generator stops the run instead of touching a missing array.
Strand::Strand(uint16_t segments) : segment_count(segments) {
    const size_t count = size_t(segments) + 1;
    points = new (std::nothrow) Vector3[2 * count];
    directions = points != nullptr ? points + count : nullptr;
}

Strand::Strand(uint16_t segments, Vector3 *polyline)
    : segment_count(segments), points(polyline),
      directions(polyline != nullptr ? polyline + size_t(segments) + 1 : nullptr), stored(true) {}

Strand::~Strand() {
    release_polyline();
    release_tube();
}

void Strand::release_polyline() {
    if (!stored) delete[] points;  // the directions too
    points = nullptr;
    directions = nullptr;
    segment_count = 0;
}

void Strand::release_tube() {
    delete[] tube_vertices;
    tube_vertices = nullptr;
    tube_vertex_count = 0;
}

Strand *StrandList::make(uint16_t segments) {
    void *record = take_record(segments);
    return record != nullptr ? make_in(record, segments) : nullptr;
}

namespace {

size_t record_size(uint16_t segments) {
    return sizeof(Strand) + 2 * (size_t(segments) + 1) * sizeof(Vector3);
}

}  // namespace

void *StrandList::take_record(uint16_t segments) {
    return store.take(record_size(segments), alignof(Strand));
}

size_t StrandList::take_records(uint16_t segments, size_t count, void **out) {
    return store.take_many(record_size(segments), alignof(Strand), count, out);
}

Strand *StrandList::make_in(void *record, uint16_t segments) {
    Vector3 *points = reinterpret_cast<Vector3 *>(static_cast<std::byte *>(record) + sizeof(Strand));
    return new (record) Strand(segments, points);
}

void StrandList::append(Strand *strand) {
    strand->next = nullptr;
    if (head == nullptr) {
        head = strand;
        tail = strand;
    } else {
        tail->next = strand;
        tail = strand;
    }
}

void StrandList::append_linked(Strand *first, Strand *last) {
    if (head == nullptr)
        head = first;
    else
        tail->next = first;
    tail = last;
}

void StrandList::free_all() {
    while (head != nullptr) {
        Strand *strand = head;
        head = strand->next;
        if (strand->stored)
            strand->~Strand();
        else
            delete strand;
    }
    tail = nullptr;
    store.release_all();
}

}  // namespace zel
