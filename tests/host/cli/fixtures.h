// Small model files written out in the tests, each with the one property its tests are about.
#pragma once

namespace zel::test {

// Three objects: "plate", one flat quad facing +Y with a data field; the group "bundle" holding
// "wire", which has an open line and a closed line and no polygon (so selecting only "wire"
// selects nothing).
inline const char *const three_objects_ac = R"(AC3Db
MATERIAL "m" rgb 1 1 1  amb 0.2 0.2 0.2  emis 0 0 0  spec 0.5 0.5 0.5  shi 10  trans 0
OBJECT world
kids 2
OBJECT poly
name "plate"
data 5
hello
numvert 4
0 0 0
1 0 0
1 0 1
0 0 1
numsurf 1
SURF 0x00
mat 0
refs 4
0 0 0
3 0 1
2 1 1
1 1 0
kids 0
OBJECT group
name "bundle"
kids 1
OBJECT poly
name "wire"
numvert 3
0 1 0
1 1 0
1 2 0
numsurf 2
SURF 0x02
mat 0
refs 3
0 0 0
1 0 0
2 0 0
SURF 0x01
mat 0
refs 3
0 0 0
1 0 0
2 0 0
kids 0
)";

// A flat quad (surface 0) and a smooth triangle (surface 1) sharing the edge from vertex 1 to
// vertex 2, in the plane y = 0.1 except vertex 4, which is lifted so that the triangle leans
// 45 degrees towards -X: its smooth corner normals at the shared vertices are the mean of the two
// faces' normals, at vertex 4 its own face normal. The quad's corners are 0 3 2 1, so its fan
// from the first corner is (0 3 2) and (0 2 1).
inline const char *const quad_and_triangle_ac = R"(AC3Db
MATERIAL "m" rgb 1 1 1  amb 0.2 0.2 0.2  emis 0 0 0  spec 0.5 0.5 0.5  shi 10  trans 0
OBJECT world
kids 1
OBJECT poly
name "pair"
numvert 5
0 0.1 0
1 0.1 0
1 0.1 1
0 0.1 1
2 1.1 0.5
numsurf 2
SURF 0x00
mat 0
refs 4
0 0 0
3 0 1
2 1 1
1 1 0
SURF 0x10
mat 0
refs 3
1 0 0
2 0 1
4 1 1
kids 0
)";

}  // namespace zel::test
