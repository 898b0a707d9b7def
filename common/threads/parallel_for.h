// A parallel-for over index ranges on std::thread, for work whose output must not depend on how
// it was scheduled: every thread count has to write the bytes that one thread writes.
//
//     std::vector<Ring> rings(strand_count);
//     parallel_for(strand_count, 256, [&](std::size_t begin, std::size_t end) {
//         for (std::size_t i = begin; i < end; ++i) rings[i] = extrude(strands[i]);
//     });
//
// parallel_for(count, chunk_size, body) calls body(begin, end) once for each of the ranges
// [0, c), [c, 2c), ... that cover [0, count) (c = chunk_size; the last may be shorter), on up to
// run_thread_count() threads, the calling thread among them, and returns when all are done.
// Chunks are handed out in order, from the lowest.
//
// Rules that keep the output independent of the scheduling:
// - Write each result at its own index, or into a slot per chunk (chunk = begin / chunk_size,
//   chunk_count(count, chunk_size) slots) that the caller joins in chunk order afterwards.
//   Never append to a shared container or add into a shared sum: order and rounding would
//   follow the threads. Shared data that no chunk writes may be read freely.
// - Work that draws random numbers starts from the generator jumped ahead to its own offset in
//   the run's one sequence (Random::skip), never from a generator shared between chunks.
// - A body never calls the host, Tcl or the message dialog: they belong to the main thread.
// - Choose chunks that take at least some microseconds (thousands of cheap items, or one heavy
//   one); a thread takes the next chunk when it finishes one, so uneven costs balance out.
//
// Failures: an exception from the body (std::bad_alloc included) ends the call. Chunks not yet
// started are skipped, running ones finish, and the caller receives the exception of the
// lowest-numbered chunk that threw: the one a plain loop over the chunks would have met first.
// Every chunk below that one has run; what the chunks above it did is unspecified, so treat the
// whole output as lost. (Code that allocates with new(std::nothrow) can record a failure in its
// chunk's slot instead and let the caller look.)
//
// Serial cases: with one thread, or at most one chunk, the body runs on the caller for each
// chunk in order, exactly a plain loop, and no thread is started. A call from inside a body
// (nested), or while another thread's call holds the workers, also runs that way. Workers that
// the system refuses to start leave fewer threads, never an error. The workers are kept for the
// next call and ended when the program (or the plug-in) is unloaded.
#pragma once

#include "threads/thread_count.h"

#include <cstddef>
#include <memory>
#include <type_traits>

namespace zel {

// How many chunks of chunk_size cover count indices (a chunk_size of 0 counts as 1).
inline std::size_t chunk_count(std::size_t count, std::size_t chunk_size) {
    if (chunk_size == 0) chunk_size = 1;
    return count / chunk_size + (count % chunk_size != 0);
}

namespace detail {
using ChunkCall = void (*)(void *body, std::size_t begin, std::size_t end);
using DoneCall = void (*)(void *done, std::size_t chunk);
void run_chunks(std::size_t count, std::size_t chunk_size, int threads, ChunkCall call, void *body);
void run_chunks_in_order(std::size_t count, std::size_t chunk_size, int threads, std::size_t window, ChunkCall call,
                         void *body, DoneCall done_call, void *done);
template <class F> void *address_of(F &f) { return const_cast<void *>(static_cast<const void *>(std::addressof(f))); }
}  // namespace detail

// On up to `threads` threads (the caller's included; below 1 counts as 1).
template <class Body>
void parallel_for(std::size_t count, std::size_t chunk_size, int threads, Body &&body) {
    using B = std::remove_reference_t<Body>;
    const detail::ChunkCall call = [](void *b, std::size_t begin, std::size_t end) {
        (*static_cast<B *>(b))(begin, end);
    };
    detail::run_chunks(count, chunk_size, threads, call, detail::address_of(body));
}

// On run_thread_count() threads.
template <class Body>
void parallel_for(std::size_t count, std::size_t chunk_size, Body &&body) {
    parallel_for(count, chunk_size, run_thread_count(), static_cast<Body &&>(body));
}

// A pipeline of chunks with one consumer: body(begin, end) formats each chunk on the workers,
// and done(chunk), on the calling thread, takes the chunks in order, each as soon as its body
// has returned (a writer formats blocks of text in parallel and writes them out in order).
//
// At most `window` chunks (at least 1) run or wait ahead of the last one done() took: the body
// of chunk c starts only after done(c - window) has returned, so a caller can keep each
// chunk's output in slot c % window and reuse the slots. The caller does not run bodies
// itself (it would delay the next done); with `threads` = 2 one worker formats while the caller
// takes the chunks.
//
// Failures: when a body throws, done() is called for every chunk below the lowest failing one,
// and then that chunk's exception goes to the caller. When done() throws, no further chunk
// starts, the running ones finish, and its exception goes to the caller.
//
// Serially (one thread, at most one chunk, nested, the pool taken, or no worker to be had):
// body then done for each chunk in order, on the caller.
template <class Body, class Done> void parallel_for_ordered(std::size_t count, std::size_t chunk_size, int threads,
                                                            std::size_t window, Body &&body, Done &&done) {
    using B = std::remove_reference_t<Body>;
    using D = std::remove_reference_t<Done>;
    const detail::ChunkCall call = [](void *b, std::size_t begin, std::size_t end) {
        (*static_cast<B *>(b))(begin, end);
    };
    const detail::DoneCall done_call = [](void *d, std::size_t chunk) { (*static_cast<D *>(d))(chunk); };
    detail::run_chunks_in_order(count, chunk_size, threads, window, call, detail::address_of(body), done_call,
                                detail::address_of(done));
}

}  // namespace zel
