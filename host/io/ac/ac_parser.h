// The grammar of an .ac text: one parser that reads a whole text for the reader (ac_reader.h)
// and, for the parallel reader (ac_blocks_parallel.h), the vertex lines and surfaces of one piece
// of a block on its own.
#pragma once

#include "io/model/plain_model.h"
#include "io/text/diagnostics.h"
#include "io/text/text_lines.h"
#include "io/text/work_meter.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zel::host::io {

// Why a surface of `flags` with `refs` refs is left out of the model (with a warning), or null
// when it is kept: the scene holds polygons of 3 or more refs and lines of 2 or more.
const char *surface_left_out_reason(uint32_t flags, uint32_t refs);
// The warning for surface `index` (from 0) of `total`, left out for `reason`.
std::string surface_left_out_warning(uint32_t index, uint32_t total, const char *reason);

// What a piece read on its own gives besides its items. Its lines count from 1 at the piece's
// first line; a surface it leaves out is noted with its index in the piece, for the join to
// number and word as the whole text would; those are the only warnings that vertex and surface
// give, and a new one must be carried to the join the same way. What fails in a piece fails
// without a message: the block is then read line by line, which says what it finds.
struct AcPiece {
    struct LeftOut {
        uint32_t line, index;
        const char *reason;
    };
    std::vector<LeftOut> left_out;
};

class AcParser {
public:
    // How the big blocks are read. Without one, the parser reads every block line by line; the
    // parallel reader offers one that reads large blocks in pieces, with this parser on each.
    class Blocks {
    public:
        virtual ~Blocks() = default;
        // `count` vertex lines from the cursor's position into `vertices`, the cursor moved past
        // them; false, having moved nothing, where the block is to be read line by line.
        virtual bool vertices(LineCursor &cur, uint32_t count, PlainArray<HostPoint3> &vertices) = 0;
        // `count` surfaces into the object's surfaces and refs, with the warnings of the
        // surfaces left out in `diag`; false as above.
        virtual bool surfaces(LineCursor &cur, uint32_t count, PlainObject &o, Diagnostics &diag) = 0;
    };

    // The whole text into `model`; `meter` (may be null) hears how far the read has got.
    AcParser(std::string_view text, PlainModel &model, Diagnostics &diag, WorkMeter *meter, Blocks *blocks)
        : cur_(text), model_(&model), diag_(&diag), meter_(meter), blocks_(blocks) {}
    // A piece of a block, from the cursor's position on.
    AcParser(LineCursor cursor, AcPiece &piece) : cur_(cursor), piece_(&piece) {}

    bool parse();

    // One vertex line: three numbers, anything after them ignored. `index` and `count` only
    // word the error.
    bool vertex(std::string_view text, uint32_t index, uint32_t count, HostPoint3 &p);
    // One surface whose SURF line, just read, is `first_line`: its mat and refs lines and its
    // refs, into the object's surfaces and refs (left out with a warning where the scene cannot
    // hold it). `index` (from 0) and `total` word the messages.
    bool surface(PlainObject &o, std::string_view first_line, uint32_t index, uint32_t total);
    // The next line that is not blank; false at the end of the text.
    bool next_nonblank(std::string_view &line);
    LineCursor &cursor() { return cur_; }

private:
    enum class End { kids_read, file_ended };

    bool header();
    bool material_item(Material &m, std::string_view key, Fields &f, bool &known);
    bool material_line(Fields &f);
    bool mat_block(Fields &f);
    bool object(PlainObject &o, std::string_view type, int depth, End &end);
    bool attribute(PlainObject &o, std::string_view key, Fields &f, bool &known);
    bool vertices(PlainObject &o, Fields &f);
    bool surfaces(PlainObject &o, Fields &f);
    bool data_payload(Fields &f, std::string *keep);

    bool fail(uint32_t line, std::string_view text);
    void warn(uint32_t line, std::string_view text);
    bool count(Fields &f, std::string_view key, uint32_t &n);
    bool number(std::string_view field, std::string_view what, float &out);
    template <class T> bool numbers(Fields &f, std::string_view key, T *out, int n);
    void string_value(Fields &f, std::string_view key, std::string &out);
    uint32_t line() const { return cur_.line_number(); }

    LineCursor cur_;
    PlainModel *model_ = nullptr;
    Diagnostics *diag_ = nullptr;  // the whole text's, or null for a piece
    AcPiece *piece_ = nullptr;
    WorkMeter *meter_ = nullptr;
    Blocks *blocks_ = nullptr;
};

}  // namespace zel::host::io
