/*
 * Cuts the text into pieces at line starts and parses them in parallel, each into its own
 * ObjPiece. One thread then walks the pieces in text order, carrying group, material, smoothing
 * and line count across the borders and noting in a Placement where each piece's data goes. A
 * second parallel pass copies the arrays there and rewrites the indices that were local to a
 * piece. The outputs are first touched after the check for failed pieces, so a failure leaves them
 * as they were.
 */
#include "io/obj/obj_statements_parallel.h"

#include "threads/parallel_for.h"

#include <algorithm>
#include <unordered_map>

namespace zel::host::io {

namespace {

// Where each piece's names and states go in the joined data.
struct Placement {
    size_t positions = 0, uvs = 0, corners = 0, elements = 0;
    std::vector<uint32_t> group;     // the piece's group index -> the joined one
    std::vector<uint32_t> material;  // the piece's material index -> the joined one
    uint32_t material_before = 0;    // for its elements before its first usemtl
    bool smooth_before = false;      // for its polygons before its first `s`
    uint32_t line_before = 0;        // line feeds before the piece
};

}  // namespace

bool parse_obj_statements_parallel(std::string_view text, const ParallelPlan &plan, ObjData &data, PlainModel &model,
                                   Diagnostics &diag) {
    const int threads = std::max(plan.threads, 1);
    // Aims at four pieces per thread, of at least 4096 bytes unless bytes_per_block is smaller:
    // 1,000,000 bytes on 8 threads give 31,250 per piece if bytes_per_block allows it. The outer
    // max keeps the size from being 0.
    const size_t size = std::max<size_t>(
        1, std::min(plan.bytes_per_block, std::max<size_t>(text.size() / (4 * size_t(threads)), 4096)));
    const size_t count = chunk_count(text.size(), size);
    // The extra entry stays at text.size() and ends the last piece.
    std::vector<size_t> starts(count + 1, text.size());
    parallel_for(count, 64, threads, [&](size_t begin, size_t end) {
        for (size_t k = begin; k < end; ++k) starts[k] = line_start_at_or_after(text, k * size);
    });
    std::vector<ObjPiece> pieces(count);
    std::vector<uint32_t> feeds(count, 0);
    parallel_for(count, 1, threads, [&](size_t k, size_t) {
        // A skipped piece has no groups at all, not even groups[0], because no parser was built
        // for it; the join copes by counting its groups from 1.
        if (starts[k] >= starts[k + 1]) return;  // inside the line before
        ObjParser parser(text.substr(starts[k], starts[k + 1] - starts[k]), pieces[k]);
        parser.parse();
        feeds[k] = parser.newlines();
    });
    for (const ObjPiece &p : pieces)
        if (p.failed) return false;

    // The states in order: groups, materials and smoothing as the serial reader meets them.
    data.groups.push_back({"default", 0});
    std::unordered_map<std::string, uint32_t> material_index;
    auto material = [&](const std::string &name) {
        auto [it, added] = material_index.try_emplace(name, uint32_t(model.materials.size()));
        if (added) {
            model.materials.emplace_back();
            model.materials.back().name = name;
        }
        return it->second;
    };
    bool has_material = false, smooth = false;
    uint32_t current_material = 0, lines = 0;
    std::vector<Placement> at(count);
    Placement next;
    for (size_t k = 0; k < count; ++k) {
        const ObjPiece &p = pieces[k];
        Placement &a = at[k];
        a.positions = next.positions;
        a.uvs = next.uvs;
        a.corners = next.corners;
        a.elements = next.elements;
        a.line_before = lines;
        a.group.push_back(uint32_t(data.groups.size() - 1));
        for (size_t g = 1; g < p.data.groups.size(); ++g) {
            a.group.push_back(uint32_t(data.groups.size()));
            data.groups.push_back({p.data.groups[g].name, p.data.groups[g].line + lines});
        }
        for (const ObjLibrary &l : p.data.libraries) data.libraries.push_back({l.name, l.line + lines});
        // Must come before the piece's own materials are mapped: the element came before the
        // piece's first usemtl, so a serial read would have created "default" first.
        if (p.needs_material && !has_material) {
            current_material = material("default");
            has_material = true;
        }
        // Taken before sets_material moves the current material on to the piece's last one.
        a.material_before = current_material;
        // With red and blue already joined, a piece that names blue and green gets the map {1, 2}.
        for (const Material &m : p.model.materials) a.material.push_back(material(m.name));
        if (p.sets_material) {
            current_material = a.material[p.last_material];
            has_material = true;
        }
        a.smooth_before = smooth;
        if (p.sets_smooth) smooth = p.last_smooth;
        for (const auto &[line, text_of] : p.warnings) diag.warn(line + lines, text_of);
        diag.count_more_warnings(p.dropped_warnings);
        data.normal_count += p.data.normal_count;
        next.positions += p.data.positions.size();
        next.uvs += p.data.uvs.size();
        next.corners += p.data.corners.size();
        next.elements += p.data.elements.size();
        lines += feeds[k];
    }

    // The arrays, each piece into its place.
    data.positions.resize(next.positions);
    data.position_group.resize(next.positions);
    data.uvs.resize(next.uvs);
    data.corners.resize(next.corners);
    data.elements.resize(next.elements);
    parallel_for(count, 1, threads, [&](size_t k, size_t) {
        const ObjPiece &p = pieces[k];
        const Placement &a = at[k];
        std::copy(p.data.positions.begin(), p.data.positions.end(),
                  data.positions.begin() + std::ptrdiff_t(a.positions));
        for (size_t i = 0; i < p.data.position_group.size(); ++i)
            data.position_group[a.positions + i] = a.group[p.data.position_group[i]];
        std::copy(p.data.uvs.begin(), p.data.uvs.end(), data.uvs.begin() + std::ptrdiff_t(a.uvs));
        // Corners need no shift: only indices counted from the start of the text get this far, as
        // a negative one fails its piece.
        std::copy(p.data.corners.begin(), p.data.corners.end(), data.corners.begin() + std::ptrdiff_t(a.corners));
        for (size_t i = 0; i < p.data.elements.size(); ++i) {
            ObjElement e = p.data.elements[i];
            e.group = a.group[e.group];
            e.material = e.material == ObjPiece::material_from_before ? a.material_before : a.material[e.material];
            if (e.smooth_from_before) e.smooth = a.smooth_before;
            e.smooth_from_before = false;
            e.line += a.line_before;
            e.first += uint32_t(a.corners);
            data.elements[a.elements + i] = e;
        }
    });
    return true;
}

}  // namespace zel::host::io
