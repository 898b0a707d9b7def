// The OBJ reader, validation and scene building on arbitrary bytes, with a write-and-read-back
// of every text that loads.
#include "model_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    zel::fuzz::check_model_text(data, size, "fuzz.obj");
    return 0;
}
