// A Wavefront material library (.mtl), as an OBJ file names it with `mtllib`.
#pragma once

#include "io/text/diagnostics.h"
#include "scene/scene.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zel::host::io {

struct MtlEntry {
    Material material;                   // named as the entry
    std::optional<std::string> texture;  // map_Kd's file name
};

// Reads newmtl, Ka, Kd, Ks, Ke, Ns (the shininess as it is), d (opacity: transparency 1 - d),
// Tr (transparency, when there is no d) and map_Kd (its options skipped, the rest of the line the
// file name); other statements are skipped. The library is a side file: a line that cannot be
// read is skipped with a warning "LIBRARY:LINE: ...", never an error. An entry named twice
// keeps its first definition, as the first library named keeps its entries.
void parse_mtl(std::string_view text, const std::string &library, std::map<std::string, MtlEntry> &entries,
               Diagnostics &diag);

}  // namespace zel::host::io
