// Equal to the line-by-line loops of AcParser::vertices and AcParser::surfaces (ac_parser.cpp):
// the vertex and surface blocks of an .ac text read on several threads.
//
// The text after the block's count line is cut into pieces of about plan.bytes_per_block at
// line starts, a few pieces per thread at a time; each piece reads, with the one parser of
// ac_parser.h, the vertex lines or the surfaces (from its first SURF line on) that start in it,
// and the pieces are joined in order until the block's count is reached. A block that is not
// clean (a line that does not read, a line between surfaces that is not blank, the text ending
// first) is refused: the parser then reads the block line by line and reports what it finds, so
// every message is the serial reader's. A clean block gives the serial loop's values, warnings
// and end, for every thread count and piece size.
#pragma once

#include "io/ac/ac_parser.h"
#include "io/text/parallel_plan.h"

namespace zel::host::io {

// The big blocks for AcParser: those larger than the plan's blocks are read in pieces.
class AcBlocksParallel : public AcParser::Blocks {
public:
    explicit AcBlocksParallel(const ParallelPlan &plan) : plan_(plan) {}
    bool vertices(LineCursor &cur, uint32_t count, PlainArray<HostPoint3> &vertices) override;
    bool surfaces(LineCursor &cur, uint32_t count, PlainObject &o, Diagnostics &diag) override;

private:
    const ParallelPlan &plan_;
};

}  // namespace zel::host::io
