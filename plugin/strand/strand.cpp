// Strand records and the run's strand list.
#include "strand/strand.h"

#include "threads/parallel_for.h"

#include <cstdint>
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

size_t StrandList::take_records(uint16_t segments, size_t n, void **out) {
    return store.take_many(record_size(segments), alignof(Strand), n, out);
}

Strand *StrandList::make_in(void *record, uint16_t segments) {
    Vector3 *points = reinterpret_cast<Vector3 *>(static_cast<std::byte *>(record) + sizeof(Strand));
    return new (record) Strand(segments, points);
}

void StrandList::add_mark(Strand *strand) {
    if (marks_lost_) return;
    try {
        marks_.push_back(strand);
    } catch (const std::bad_alloc &) {
        marks_lost_ = true;  // passes over the list then walk it from the head
    }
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
    if (count % mark_spacing == 0) add_mark(strand);
    ++count;
}

void StrandList::append_linked(void *const *records, size_t n) {
    if (n == 0) return;
    Strand *first = static_cast<Strand *>(records[0]);
    if (head == nullptr)
        head = first;
    else
        tail->next = first;
    tail = static_cast<Strand *>(records[n - 1]);
    for (size_t i = (mark_spacing - count % mark_spacing) % mark_spacing; i < n; i += mark_spacing)
        add_mark(static_cast<Strand *>(records[i]));
    count += n;
}

namespace {

// Destroys `strand` and up to `limit - 1` strands after it; returns the next one.
Strand *destroy_strands(Strand *strand, size_t limit) {
    for (size_t i = 0; i < limit && strand != nullptr; ++i) {
        Strand *next = strand->next;
        if (strand->stored)
            strand->~Strand();
        else
            delete strand;
        strand = next;
    }
    return strand;
}

}  // namespace

void StrandList::free_all(int threads) {
    // A million strands take milliseconds to walk, most of it waiting for memory: threads
    // wait side by side.
    if (threaded_pass(threads)) {
        parallel_for(marks_.size(), 16, threads, [&](size_t begin, size_t end) {
            destroy_strands(marks_[begin], (end - begin) * mark_spacing);
        });
    } else {
        destroy_strands(head, SIZE_MAX);
    }
    head = nullptr;
    tail = nullptr;
    count = 0;
    std::vector<Strand *>().swap(marks_);
    marks_lost_ = false;
    store.release_all();
}

}  // namespace zel
