// The vertex and surface blocks of an .ac text in pieces on several threads, joined in order.
#include "io/ac/ac_blocks_parallel.h"

#include "threads/parallel_for.h"

#include <algorithm>
#include <limits>

namespace zel::host::io {

namespace {

constexpr size_t none = std::numeric_limits<size_t>::max();

// Where a block read in pieces ends, as the line-by-line loop would stop: the byte after the
// block's last line, and the line feeds from the block's start to there.
struct BlockEnd {
    size_t end = 0;
    uint32_t newlines = 0;
};

// The pieces of one round: `pieces` ranges of `size` bytes from `base`, each starting at the
// first line start in it; a piece takes the lines (or surfaces) that start before its bound.
struct Round {
    size_t base, size, pieces;
    size_t start(size_t k, std::string_view text) const { return line_start_at_or_after(text, base + k * size); }
    size_t bound(size_t k) const { return base + (k + 1) * size; }
};

// Piece size: about a few pieces per thread for what the block is guessed to take, within the
// plan's size.
size_t piece_size(const ParallelPlan &plan, uint64_t guessed_bytes) {
    const uint64_t per_thread = guessed_bytes / (4 * uint64_t(std::max(plan.threads, 1)));
    return size_t(
        std::max<uint64_t>(1, std::min<uint64_t>(plan.bytes_per_block, std::max<uint64_t>(per_thread, 4096))));
}

// ---- vertices ----------------------------------------------------------------------------

struct VertexPiece {
    size_t start = 0, end = 0;  // its lines: [start, end)
    PlainArray<HostPoint3> points;
    uint32_t newlines = 0;
    bool failed = false;  // the nonblank line after `points` does not read as a vertex
};

// Room for what a piece can hold, so that its arrays never move: the shortest vertex line
// ("0 0 0") takes 6 bytes, the shortest ref line 6, a surface at least 20. Untouched room costs
// address space only.
size_t at_most(size_t start, size_t bound, size_t text_size, size_t bytes_per_item) {
    const size_t end = std::min(bound, text_size);
    return end > start ? (end - start) / bytes_per_item + 1 : 0;
}

void read_vertex_piece(std::string_view text, size_t start, size_t bound, VertexPiece &piece) {
    piece.start = start;
    piece.points.reserve(at_most(start, bound, text.size(), 6));
    AcPiece state;
    AcParser parser(LineCursor(text, start), state);
    LineCursor &cur = parser.cursor();
    std::string_view line;
    while (cur.position() < bound && cur.next_line(line)) {
        if (line.empty()) continue;
        HostPoint3 v;
        if (!parser.vertex(line, 0, 0, v)) {
            piece.failed = true;
            break;
        }
        piece.points.push_back(v);
    }
    piece.end = cur.position();
    piece.newlines = cur.next_line_number() - 1;
}

// The end of the n-th nonblank line from `start` (n >= 1), and the line feeds up to there.
BlockEnd end_of_nonblank_line(std::string_view text, size_t start, size_t n) {
    LineCursor cur(text, start);
    std::string_view line;
    while (n > 0 && cur.next_line(line))
        if (!line.empty()) --n;
    return {cur.position(), cur.next_line_number() - 1};
}

// ---- surfaces ----------------------------------------------------------------------------

enum class Stop { bound, not_surface, text_end, failed };

struct ParsedSurface {
    size_t end;         // after its last line
    uint32_t newlines;  // from the piece's first SURF line to `end`
    uint32_t kept;      // surfaces kept so far in the piece, this one included
    uint32_t refs;      // refs kept so far in the piece
};

struct SurfacePiece {
    size_t first = none;  // its first SURF line
    PlainObject items;    // its surfaces and refs, lines from 1 at `first`, first_ref into its refs
    AcPiece state;        // the surfaces it leaves out
    std::vector<ParsedSurface> parsed;
    Stop stop = Stop::bound;
};

std::string_view first_field(std::string_view line) {
    Fields f(line);
    std::string_view key;
    f.next(key);
    return key;
}

void read_surface_piece(std::string_view text, size_t start, size_t bound, SurfacePiece &piece) {
    // The first SURF line that starts in the piece.
    LineCursor scan(text, start);
    std::string_view line;
    for (;;) {
        piece.first = scan.position();
        if (piece.first >= bound || !scan.next_line(line)) {  // none: the piece lies inside a surface
            piece.first = none;
            return;
        }
        if (!line.empty() && first_field(line) == "SURF") break;
    }
    // A surface may run on past the bound: its refs then make the array grow.
    piece.items.surfaces.reserve(at_most(piece.first, bound, text.size(), 20));
    piece.parsed.reserve(at_most(piece.first, bound, text.size(), 20));
    piece.items.refs.reserve(at_most(piece.first, bound, text.size(), 6));
    AcParser parser(LineCursor(text, piece.first), piece.state);
    LineCursor &cur = parser.cursor();
    cur.next_line(line);  // the SURF line
    for (uint32_t index = 0;; ++index) {
        if (!parser.surface(piece.items, line, index, 0)) {
            piece.stop = Stop::failed;
            return;
        }
        piece.parsed.push_back({cur.position(), cur.next_line_number() - 1, uint32_t(piece.items.surfaces.size()),
                                uint32_t(piece.items.refs.size())});
        // What follows: blank lines, then the next surface, or whatever ends the block.
        size_t next = 0;
        do {
            next = cur.position();
            if (!cur.next_line(line)) {
                piece.stop = Stop::text_end;
                return;
            }
        } while (line.empty());
        if (next >= bound) {
            piece.stop = Stop::bound;
            return;
        }
        if (first_field(line) != "SURF") {
            piece.stop = Stop::not_surface;
            return;
        }
    }
}

// Whether [from, to) holds only blank lines; their line feeds in `feeds`.
bool only_blank_lines(std::string_view text, size_t from, size_t to, uint32_t &feeds) {
    LineCursor cur(text, from);
    std::string_view line;
    while (cur.position() < to) {
        cur.next_line(line);
        if (!line.empty()) return false;
    }
    feeds = cur.next_line_number() - 1;
    return cur.position() == to;
}

// `count` vertex lines from `from`, a line start in `text`. On success `vertices` holds them
// (replacing what it held).
bool read_vertices_parallel(std::string_view text, size_t from, uint32_t count, const ParallelPlan &plan,
                            PlainArray<HostPoint3> &vertices, BlockEnd &end) {
    if (count == 0) return false;
    const size_t size = piece_size(plan, uint64_t(count) * 36);  // "-0.123456 0.1234567 -0.12345678"
    const size_t per_round = 4 * size_t(std::max(plan.threads, 1));
    std::vector<VertexPiece> taken;  // pieces joined so far
    uint32_t got = 0;
    BlockEnd at{from, 0};
    for (size_t base = from;; base += per_round * size) {
        if (base >= text.size()) return false;  // the text ends first
        meter_reach(plan.meter, base);
        const Round round{base, size, per_round};
        std::vector<VertexPiece> pieces(per_round);
        parallel_for(per_round, 1, plan.threads, [&](size_t k, size_t) {
            read_vertex_piece(text, round.start(k, text), round.bound(k), pieces[k]);
        });
        for (VertexPiece &piece : pieces) {
            const uint32_t wanted = count - got;
            if (piece.points.size() >= wanted) {
                const BlockEnd last = end_of_nonblank_line(text, piece.start, wanted);
                end = {last.end, at.newlines + last.newlines};
                piece.points.resize(wanted);
                taken.push_back(std::move(piece));
                std::vector<size_t> at_piece(taken.size() + 1, 0);
                for (size_t k = 0; k < taken.size(); ++k) at_piece[k + 1] = at_piece[k] + taken[k].points.size();
                vertices.clear();
                vertices.resize(count);
                parallel_for(taken.size(), 1, plan.threads, [&](size_t k, size_t) {
                    std::copy(taken[k].points.begin(), taken[k].points.end(),
                              vertices.begin() + std::ptrdiff_t(at_piece[k]));
                });
                return true;
            }
            if (piece.failed || piece.end >= text.size()) return false;
            got += uint32_t(piece.points.size());
            at = {piece.end, at.newlines + piece.newlines};
            taken.push_back(std::move(piece));
        }
    }
}

// `count` surfaces from `from`, whose line number is `from_line`. On success the object's
// surfaces and refs are replaced by the block's, and `diag` has the warnings of the surfaces
// left out, in order.
bool read_surfaces_parallel(std::string_view text, size_t from, uint32_t from_line, uint32_t count,
                            const ParallelPlan &plan, PlainObject &o, Diagnostics &diag, BlockEnd &end) {
    if (count == 0) return false;
    const size_t size = piece_size(plan, uint64_t(count) * 80);  // a line strand's SURF, mat, refs and 4 refs
    const size_t per_round = 4 * size_t(std::max(plan.threads, 1));

    // The pieces that the block takes, with what each adds: lines before its first surface,
    // the line number there, and how many of its surfaces belong to the block.
    struct Taken {
        SurfacePiece piece;
        uint32_t line;     // of its first SURF line
        uint32_t parsed;   // its surfaces in the block
        uint32_t surface;  // the block's surfaces before it
    };
    std::vector<Taken> taken;
    uint32_t got = 0;
    size_t at = from;    // after the last surface taken
    uint32_t feeds = 0;  // line feeds from `from` to `at`
    bool joined = false;
    for (size_t base = from; !joined; base += per_round * size) {
        if (base >= text.size()) return false;
        meter_reach(plan.meter, base);
        const Round round{base, size, per_round};
        std::vector<SurfacePiece> pieces(per_round);
        parallel_for(per_round, 1, plan.threads, [&](size_t k, size_t) {
            read_surface_piece(text, round.start(k, text), round.bound(k), pieces[k]);
        });
        for (SurfacePiece &piece : pieces) {
            if (piece.first == none) continue;  // inside the surface before it, or past the text
            uint32_t gap = 0;
            if (piece.first < at || !only_blank_lines(text, at, piece.first, gap)) return false;
            const uint32_t line = from_line + feeds + gap;
            const uint32_t wanted = count - got;
            if (piece.parsed.size() >= wanted) {
                const ParsedSurface &last = piece.parsed[wanted - 1];
                end = {last.end, feeds + gap + last.newlines};
                taken.push_back({std::move(piece), line, wanted, got});
                joined = true;
                break;
            }
            if (piece.stop != Stop::bound) return false;  // the block needs a surface more than there is
            const ParsedSurface &last = piece.parsed.back();
            at = last.end;
            feeds += gap + last.newlines;
            got += uint32_t(piece.parsed.size());
            const uint32_t n = uint32_t(piece.parsed.size());
            taken.push_back({std::move(piece), line, n, got - n});
        }
    }

    // The block's warnings, in order, and its surfaces and refs in place, lines made absolute.
    std::vector<size_t> surface_at(taken.size() + 1, 0), ref_at(taken.size() + 1, 0);
    for (size_t k = 0; k < taken.size(); ++k) {
        const Taken &t = taken[k];
        for (const AcPiece::LeftOut &left : t.piece.state.left_out)
            if (left.index < t.parsed)
                diag.warn(t.line + left.line - 1, surface_left_out_warning(t.surface + left.index, count, left.reason));
        const ParsedSurface &last = t.piece.parsed[t.parsed - 1];
        surface_at[k + 1] = surface_at[k] + last.kept;
        ref_at[k + 1] = ref_at[k] + last.refs;
    }
    o.surfaces.clear();
    o.refs.clear();
    o.surfaces.resize(surface_at.back());
    o.refs.resize(ref_at.back());
    parallel_for(taken.size(), 1, plan.threads, [&](size_t k, size_t) {
        const Taken &t = taken[k];
        for (size_t i = 0; i < surface_at[k + 1] - surface_at[k]; ++i) {
            PlainSurface s = t.piece.items.surfaces[i];
            s.line += t.line - 1;
            s.first_ref += uint32_t(ref_at[k]);
            o.surfaces[surface_at[k] + i] = s;
        }
        for (size_t i = 0; i < ref_at[k + 1] - ref_at[k]; ++i) {
            PlainRef r = t.piece.items.refs[i];
            r.line += t.line - 1;
            o.refs[ref_at[k] + i] = r;
        }
    });
    return true;
}

}  // namespace

bool AcBlocksParallel::vertices(LineCursor &cur, uint32_t count, PlainArray<HostPoint3> &vertices) {
    BlockEnd end;
    if (!plan_.splits(count, plan_.vertices_per_block) ||
        !read_vertices_parallel(cur.text(), cur.position(), count, plan_, vertices, end))
        return false;
    cur.skip_to(end.end, end.newlines);
    return true;
}

bool AcBlocksParallel::surfaces(LineCursor &cur, uint32_t count, PlainObject &o, Diagnostics &diag) {
    BlockEnd end;
    if (!plan_.splits(count, plan_.surfaces_per_block) ||
        !read_surfaces_parallel(cur.text(), cur.position(), cur.next_line_number(), count, plan_, o, diag, end))
        return false;
    cur.skip_to(end.end, end.newlines);
    return true;
}

}  // namespace zel::host::io
