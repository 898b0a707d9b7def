// The vertex and surface blocks of an .ac text in pieces on several threads, joined in order.
#include "io/ac/ac_blocks_parallel.h"

#include "io/text/text_lines.h"
#include "threads/parallel_for.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace zel::host::io {

const char *surface_left_out_reason(uint32_t flags, uint32_t refs) {
    const uint32_t type = flags & surface_type_mask;
    if (type == 4) return "is a triangle strip (type 4), which is not supported";
    if (type > surface_line) return "has an unknown type";
    if (type == surface_polygon && refs < 3) return "is a polygon with fewer than 3 refs";
    if (type != surface_polygon && refs < 2) return "is a line with fewer than 2 refs";
    return nullptr;
}

namespace {

constexpr size_t none = std::numeric_limits<size_t>::max();

// The lines of a text as LineCursor cuts them: up to a line feed, without trailing blanks.
struct Line {
    size_t start = 0;
    std::string_view text;  // trimmed
    size_t after = 0;       // the next line's start
    bool feed = false;      // ended by a line feed
};

Line line_at(std::string_view text, size_t start) {
    Line l;
    l.start = start;
    const void *nl = std::memchr(text.data() + start, '\n', text.size() - start);
    const size_t end = nl != nullptr ? size_t(static_cast<const char *>(nl) - text.data()) : text.size();
    size_t stop = end;
    while (stop > start && is_blank(text[stop - 1])) --stop;
    l.text = text.substr(start, stop - start);
    l.feed = nl != nullptr;
    l.after = l.feed ? end + 1 : end;
    return l;
}

// The first line start at or after `pos`.
size_t line_start_at_or_after(std::string_view text, size_t pos) {
    if (pos == 0 || pos >= text.size()) return std::min(pos, text.size());
    if (text[pos - 1] == '\n') return pos;
    const void *nl = std::memchr(text.data() + pos, '\n', text.size() - pos);
    return nl != nullptr ? size_t(static_cast<const char *>(nl) - text.data()) + 1 : text.size();
}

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

// As AcParser::vertices reads one line: three numbers first, anything after them ignored.
bool read_vertex(std::string_view line, HostPoint3 &p) {
    Fields f(line);
    float xyz[3];
    for (float &c : xyz) {
        std::string_view field;
        if (!f.next(field) || parse_float(field, c) != NumberStatus::ok) return false;
    }
    p = {xyz[0], xyz[1], xyz[2]};
    return true;
}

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
    size_t p = start;
    while (p < bound && p < text.size()) {
        const Line l = line_at(text, p);
        if (!l.text.empty()) {
            HostPoint3 v;
            if (!read_vertex(l.text, v)) {
                piece.failed = true;
                break;
            }
            piece.points.push_back(v);
        }
        piece.newlines += l.feed ? 1 : 0;
        p = l.after;
    }
    piece.end = p;
}

// The end of the n-th nonblank line from `start` (n >= 1), and the line feeds up to there.
BlockEnd end_of_nonblank_line(std::string_view text, size_t start, size_t n) {
    BlockEnd e{start, 0};
    while (n > 0) {
        const Line l = line_at(text, e.end);
        if (!l.text.empty()) --n;
        e.newlines += l.feed ? 1 : 0;
        e.end = l.after;
    }
    return e;
}

// ---- surfaces ----------------------------------------------------------------------------

enum class Stop { bound, not_surface, text_end, failed };

struct ParsedSurface {
    size_t end;         // after its last line
    uint32_t newlines;  // from the piece's first SURF line to `end`
    uint32_t kept;      // surfaces kept so far in the piece, this one included
    uint32_t refs;      // refs kept so far in the piece
    const char *dropped;
    uint32_t line;  // of its SURF line, from the piece's first (0)
};

struct SurfacePiece {
    size_t first = none;             // its first SURF line
    PlainArray<PlainSurface> kept;   // lines from `first`, first_ref into `refs`
    PlainArray<PlainRef> refs;       // lines from `first`
    std::vector<ParsedSurface> parsed;
    Stop stop = Stop::bound;
};

std::string_view first_field(std::string_view line) {
    Fields f(line);
    std::string_view key;
    f.next(key);
    return key;
}

bool read_count(Fields &f, uint32_t &n) {
    std::string_view field;
    return f.next(field) && parse_uint(field, n) == NumberStatus::ok;
}

// Reads the surface whose SURF line is `surf`, as AcParser::surface does; false where that fails.
// `p` and `newlines` move past its last line; line numbers count from the piece's first line.
bool read_surface(std::string_view text, const Line &surf, size_t &p, uint32_t &newlines, SurfacePiece &piece) {
    Fields f(surf.text);
    std::string_view key, flags;
    f.next(key);
    PlainSurface s;
    s.line = newlines;
    if (!f.next(flags) || parse_flags(flags, s.flags) != NumberStatus::ok) return false;
    newlines += surf.feed ? 1 : 0;
    p = surf.after;

    // The next nonblank line and its number from the piece's first, as next_nonblank gives it.
    auto next_nonblank = [&](Line &l, uint32_t &number) {
        while (p < text.size()) {
            l = line_at(text, p);
            number = newlines;
            newlines += l.feed ? 1 : 0;
            p = l.after;
            if (!l.text.empty()) return true;
        }
        return false;
    };

    Line l;
    uint32_t number = 0;
    uint32_t refs = 0;
    for (;;) {
        if (!next_nonblank(l, number)) return false;
        Fields g(l.text);
        g.next(key);
        if (key == "mat") {
            if (!read_count(g, s.material)) return false;
            continue;
        }
        if (key != "refs" || !read_count(g, refs)) return false;
        break;
    }
    s.first_ref = uint32_t(piece.refs.size());
    for (uint32_t i = 0; i < refs; ++i) {
        if (!next_nonblank(l, number)) return false;
        Fields r(l.text);
        std::string_view index_field, u, v;
        PlainRef ref;
        ref.line = number;
        if (!r.next(index_field) || !r.next(u) || !r.next(v) ||
            parse_uint(index_field, ref.vertex) != NumberStatus::ok || parse_float(u, ref.u) != NumberStatus::ok ||
            parse_float(v, ref.v) != NumberStatus::ok)
            return false;
        piece.refs.push_back(ref);
    }
    s.ref_count = refs;
    const char *dropped = surface_left_out_reason(s.flags, refs);
    if (dropped != nullptr)
        piece.refs.resize(s.first_ref);
    else
        piece.kept.push_back(s);
    piece.parsed.push_back({p, newlines, uint32_t(piece.kept.size()), uint32_t(piece.refs.size()), dropped, s.line});
    return true;
}

void read_surface_piece(std::string_view text, size_t start, size_t bound, SurfacePiece &piece) {
    // The first SURF line that starts in the piece.
    size_t p = start;
    Line l;
    for (;; p = l.after) {
        if (p >= bound || p >= text.size()) return;  // none: the piece lies inside a surface
        l = line_at(text, p);
        if (!l.text.empty() && first_field(l.text) == "SURF") break;
    }
    piece.first = p;
    // A surface may run on past the bound: its refs then make the array grow.
    piece.kept.reserve(at_most(p, bound, text.size(), 20));
    piece.parsed.reserve(at_most(p, bound, text.size(), 20));
    piece.refs.reserve(at_most(p, bound, text.size(), 6));
    uint32_t newlines = 0;
    for (;;) {
        if (!read_surface(text, l, p, newlines, piece)) {
            piece.stop = Stop::failed;
            return;
        }
        // What follows: blank lines, then the next surface, or whatever ends the block.
        size_t q = p;
        uint32_t blank_feeds = 0;
        for (;;) {
            if (q >= text.size()) {
                piece.stop = Stop::text_end;
                return;
            }
            l = line_at(text, q);
            if (!l.text.empty()) break;
            blank_feeds += l.feed ? 1 : 0;
            q = l.after;
        }
        if (q >= bound) {
            piece.stop = Stop::bound;
            return;
        }
        if (first_field(l.text) != "SURF") {
            piece.stop = Stop::not_surface;
            return;
        }
        p = q;
        newlines += blank_feeds;
    }
}

// Whether [from, to) holds only blank lines; their line feeds in `feeds`.
bool only_blank_lines(std::string_view text, size_t from, size_t to, uint32_t &feeds) {
    feeds = 0;
    while (from < to) {
        const Line l = line_at(text, from);
        if (!l.text.empty()) return false;
        feeds += l.feed ? 1 : 0;
        from = l.after;
    }
    return from == to;
}

}  // namespace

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

bool read_surfaces_parallel(std::string_view text, size_t from, uint32_t from_line, uint32_t count,
                            const ParallelPlan &plan, PlainObject &o, std::vector<BlockWarning> &warnings,
                            BlockEnd &end) {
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
    const std::string total = std::to_string(count);
    std::vector<size_t> surface_at(taken.size() + 1, 0), ref_at(taken.size() + 1, 0);
    for (size_t k = 0; k < taken.size(); ++k) {
        const Taken &t = taken[k];
        for (uint32_t i = 0; i < t.parsed; ++i) {
            const ParsedSurface &s = t.piece.parsed[i];
            if (s.dropped != nullptr)
                warnings.push_back({t.line + s.line, "surface " + std::to_string(t.surface + i + 1) + " of " + total +
                                                         " " + s.dropped + "; left out"});
        }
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
            PlainSurface s = t.piece.kept[i];
            s.line += t.line;
            s.first_ref += uint32_t(ref_at[k]);
            o.surfaces[surface_at[k] + i] = s;
        }
        for (size_t i = 0; i < ref_at[k + 1] - ref_at[k]; ++i) {
            PlainRef r = t.piece.refs[i];
            r.line += t.line;
            o.refs[ref_at[k] + i] = r;
        }
    });
    return true;
}

}  // namespace zel::host::io
