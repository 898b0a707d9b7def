// A lattice model for comparing runs whose grids meet shared edges and corners.
#pragma once

#include <initializer_list>
#include <string>

namespace zel::test {

// A `quads` x `quads` lattice of quarter-unit quads, alternately whole and split in two, lifted
// to 0.25 along the vertex column `ridge`: at 32 strands per unit (density 1024) the grid lines
// run along every edge and through every vertex, so duplicate roots abound.
inline std::string lattice_model(int quads, int ridge) {
    const int side = quads + 1;
    std::string text = "AC3Db\nMATERIAL \"m\" rgb 1 1 1  amb 0.2 0.2 0.2  emis 0 0 0  spec 0 0 0  shi 1  trans 0\n"
                       "OBJECT world\nkids 1\nOBJECT poly\nname \"lattice\"\nnumvert " +
                       std::to_string(side * side) + "\n";
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i)
            text += std::to_string(0.25 * i) + " " + (i == ridge ? "0.25" : "0") + " " +
                    std::to_string(0.25 * j) + "\n";
    std::string surfaces;
    int count = 0;
    auto surface = [&](std::initializer_list<int> corners) {
        surfaces += "SURF 0x10\nmat 0\nrefs " + std::to_string(corners.size()) + "\n";
        for (int c : corners) surfaces += std::to_string(c) + " 0 0\n";
        ++count;
    };
    for (int j = 0; j < quads; ++j)
        for (int i = 0; i < quads; ++i) {
            const int a = j * side + i, b = a + 1, c = a + side + 1, d = a + side;
            if ((i + j) % 2 == 0) {
                surface({a, d, c, b});
            } else {
                surface({a, d, c});
                surface({a, c, b});
            }
        }
    return text + "numsurf " + std::to_string(count) + "\n" + surfaces + "kids 0\n";
}

}  // namespace zel::test
