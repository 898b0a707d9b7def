// zel triangles --json: the selected surfaces exactly as the plug-in sees them.
#include "support/zel_run.h"
#include "fixtures.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace zel::test {
namespace {

using nlohmann::json;

// One expected corner: the vertex's index within its object, its position, and the normal that
// applies at this corner, which can differ between surfaces sharing the vertex.
struct Corner {
    int vertex;
    float position[3];
    float normal[3];
};

// The reference to an array of exactly three floats keeps the size part of the type, so a shorter
// array does not compile.
void expect_float3(const json &got, const float (&want)[3], float tolerance, const std::string &what) {
    // The shape is checked first because the loop indexes without looking. A failure here leaves
    // only this helper; the calling test goes on.
    ASSERT_TRUE(got.is_array() && got.size() == 3) << what << ": " << got;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i].get<double>(), want[i], tolerance) << what << "[" << i << "]";
}

TEST_F(CliTest, triangles_of_a_quad_and_a_triangle_sharing_an_edge) {
    write("pair.ac", quad_and_triangle_ac);
    ZelRun r = zel({"triangles", "pair.ac", "--json"});
    ASSERT_EQ(r.status, 0) << describe(r);
    json j = json::parse(r.out);

    const float up[3] = {0, 1, 0};
    // The edges from vertex 1 to 2, (0, 0, 1), and from 1 to 4, (1, 1, 0.5), have the cross
    // product (-1, 1, 0), which is this vector once scaled to unit length.
    const float lean[3] = {-0.70710678f, 0.70710678f, 0};  // the triangle's face normal
    // Adding up and lean gives (-0.7071, 1.7071, 0), of length 1.8478; dividing by that length
    // gives these numbers.
    const float mean[3] = {-0.38268343f, 0.92387953f, 0};  // unit sum of both at a shared vertex
    struct Surface {
        int index;
        bool smooth;
        std::vector<std::array<Corner, 3>> triangles;
        // Points at one of the vectors above, since all triangles of a surface here share a face
        // normal.
        const float (*face)[3];
    };
    // The quad comes out as a fan from vertex 0: corners 0, 3, 2 and then 0, 2, 1. It is flat, so
    // it keeps its own normal even at the shared vertices 1 and 2. The triangle is smooth and
    // takes the mean there, to which the flat quad contributes too; vertex 4 belongs to it alone
    // and keeps the face normal. Triangles and corners are compared in this order.
    const Surface surfaces[] = {
        {0, false,
         {{{{0, {0, 0.1f, 0}, {0, 1, 0}}, {3, {0, 0.1f, 1}, {0, 1, 0}}, {2, {1, 0.1f, 1}, {0, 1, 0}}}},
          {{{0, {0, 0.1f, 0}, {0, 1, 0}}, {2, {1, 0.1f, 1}, {0, 1, 0}}, {1, {1, 0.1f, 0}, {0, 1, 0}}}}},
         &up},
        {1, true,
         {{{{1, {1, 0.1f, 0}, {mean[0], mean[1], mean[2]}},
            {2, {1, 0.1f, 1}, {mean[0], mean[1], mean[2]}},
            {4, {2, 1.1f, 0.5f}, {lean[0], lean[1], lean[2]}}}}},
         &lean},
    };
    // A wrong count ends the test, as the loop below indexes both lists by the same number.
    ASSERT_EQ(j["surfaces"].size(), std::size(surfaces)) << r.out;
    for (size_t s = 0; s < std::size(surfaces); ++s) {
        const json &got = j["surfaces"][s];
        const Surface &want = surfaces[s];
        SCOPED_TRACE("surface " + std::to_string(s));
        EXPECT_EQ(got["object"], "pair");
        EXPECT_EQ(got["object_index"], 0);
        EXPECT_EQ(got["surface"], want.index);
        EXPECT_EQ(got["smooth"], want.smooth);
        ASSERT_EQ(got["triangles"].size(), want.triangles.size());
        for (size_t t = 0; t < want.triangles.size(); ++t) {
            const json &tri = got["triangles"][t];
            expect_float3(tri["normal"], *want.face, 1e-6f, "face normal");
            ASSERT_EQ(tri["corners"].size(), 3u);
            for (size_t c = 0; c < 3; ++c) {
                const Corner &wc = want.triangles[t][c];
                SCOPED_TRACE("triangle " + std::to_string(t) + " corner " + std::to_string(c));
                EXPECT_EQ(tri["corners"][c]["vertex"], wc.vertex);
                // Positions come back as the very floats of the file.
                for (int i = 0; i < 3; ++i)
                    EXPECT_EQ(tri["corners"][c]["position"][i].get<float>(), wc.position[i]);
                // Normals are computed, so they get a small tolerance, unlike the positions.
                expect_float3(tri["corners"][c]["normal"], wc.normal, 1e-6f, "corner normal");
            }
        }
    }

    // Every vertex with the surfaces that use it, in the object's order.
    const json vertices = j["vertices"];
    // Vertices 1 and 2 are the ends of the shared edge, so both surfaces list them.
    const std::vector<std::pair<int, std::vector<int>>> users = {
        {0, {0}}, {1, {0, 1}}, {2, {0, 1}}, {3, {0}}, {4, {1}}};
    ASSERT_EQ(vertices.size(), users.size()) << vertices;
    for (size_t i = 0; i < users.size(); ++i) {
        EXPECT_EQ(vertices[i]["object"], "pair");
        EXPECT_EQ(vertices[i]["vertex"], users[i].first);
        EXPECT_EQ(vertices[i]["surfaces"].get<std::vector<int>>(), users[i].second) << "vertex " << users[i].first;
    }

    // Shortest round-trip texts: 0.1f is "0.1", not 0.100000001.
    EXPECT_NE(r.out.find("[0, 0.1, 0]"), std::string::npos) << r.out;
    // A float widened to double before printing would show as 0.10000000149, which this search
    // would catch.
    EXPECT_EQ(r.out.find("0.100000"), std::string::npos) << r.out;
}

TEST_F(CliTest, triangles_of_selected_objects_only) {
    write("m.ac", three_objects_ac);
    ZelRun plate = zel({"triangles", "m.ac", "--select", "plate", "--json"});
    ASSERT_EQ(plate.status, 0) << describe(plate);
    EXPECT_EQ(json::parse(plate.out)["surfaces"].size(), 1u);

    // Lines are never selected: the wire has no whole polygon surface.
    ZelRun wire = zel({"triangles", "m.ac", "--select", "wire", "--json"});
    ASSERT_EQ(wire.status, 0) << describe(wire);
    // An empty selection is a success with empty lists. Comparing parsed values leaves spacing and
    // key order out of the test.
    EXPECT_EQ(json::parse(wire.out), json::parse(R"({"file": "m.ac", "format": "ac", "surfaces": [], "vertices": []})"));

    // One unknown name spoils the whole command: the valid plate before it is not printed either.
    ZelRun unknown = zel({"triangles", "m.ac", "--select", "plate", "--select", "nosuch", "--json"});
    EXPECT_EQ(unknown.status, 1) << describe(unknown);
    EXPECT_NE(unknown.err.find("no object named 'nosuch' in m.ac"), std::string::npos) << describe(unknown);
    EXPECT_TRUE(unknown.out.empty());
}

}  // namespace
}  // namespace zel::test
