/*
 * Reads an .ac text by running one AcParser over all of it and then adding a default material
 * where needed; the parser is given the parallel block reader only when the plan has more than one
 * thread.
 */
#include "io/ac/ac_reader.h"

#include "io/ac/ac_blocks_parallel.h"
#include "io/ac/ac_parser.h"
#include "io/model/model_validate.h"

namespace zel::host::io {

bool parse_ac(std::string_view text, PlainModel &model, Diagnostics &diag) {
    return parse_ac(text, model, diag, ParallelPlan::for_run());
}

bool parse_ac(std::string_view text, PlainModel &model, Diagnostics &diag, const ParallelPlan &plan) {
    meter_start(plan.meter, "reading", text.size());
    AcBlocksParallel parallel(plan);
    AcParser parser(text, model, diag, plan.meter, plan.threads > 1 ? &parallel : nullptr);
    if (!parser.parse()) return false;
    meter_reach(plan.meter, text.size());
    add_default_material_if_needed(model);
    return true;
}

}  // namespace zel::host::io
