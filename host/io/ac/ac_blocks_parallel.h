// Equal to the serial loops of AcParser::vertices and AcParser::surfaces (ac_reader.cpp): the
// vertex and surface blocks of an .ac text read on several threads.
//
// The text after the block's count line is cut into pieces of about plan.bytes_per_block at
// line starts, a few pieces per thread at a time; each piece reads the lines (vertices) or the
// surfaces (from its first SURF line on) that start in it, and the pieces are joined in order
// until the block's count is reached. A block that is not clean (a line that does not read, a
// line between surfaces that is not blank, the text ending first) is refused: the functions
// then return false, and the serial loop reads the block again and reports what it finds, so
// every message is the serial reader's. A clean block gives the serial loop's values, warnings
// and end, for every thread count and piece size.
#pragma once

#include "io/text/parallel_plan.h"
#include "io/model/plain_model.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zel::host::io {

// Why a surface of `flags` with `refs` refs is left out of the model (with a warning), or null
// when it is kept: the scene holds polygons of 3 or more refs and lines of 2 or more.
const char *surface_left_out_reason(uint32_t flags, uint32_t refs);

// Where the serial loop would stop: the byte after the block's last line, and the line feeds
// from the block's start to there.
struct BlockEnd {
    size_t end = 0;
    uint32_t newlines = 0;
};

struct BlockWarning {
    uint32_t line = 0;
    std::string text;
};

// `count` vertex lines ("x y z", more numbers ignored; blank lines skipped) from `from`, a line
// start in `text`. On success `vertices` holds them (replacing what it held).
bool read_vertices_parallel(std::string_view text, size_t from, uint32_t count, const ParallelPlan &plan,
                            PlainArray<HostPoint3> &vertices, BlockEnd &end);

// `count` surfaces (SURF, optional mat lines, refs and the ref lines) from `from`, whose line
// number is `from_line`. On success the object's surfaces and refs are replaced by the block's,
// and `warnings` holds the serial loop's warnings (surfaces left out), in order.
bool read_surfaces_parallel(std::string_view text, size_t from, uint32_t from_line, uint32_t count,
                            const ParallelPlan &plan, PlainObject &o, std::vector<BlockWarning> &warnings,
                            BlockEnd &end);

}  // namespace zel::host::io
