// Readings of scene items for the tests of the scene, its topology and the host functions, which
// check the same items reached from their own layers.
#pragma once

#include "scene/scene.h"
#include "zel_host.h"

#include <gtest/gtest.h>

#include <vector>

namespace zel::test {

// The surfaces that use a vertex, in the index's order.
inline std::vector<host::Surface *> users(host::Scene &scene, const host::Vertex *v) {
    std::vector<host::Surface *> out;
    for (host::Surface *s : scene.users_of(*v)) out.push_back(s);
    return out;
}

inline void expect_near(const HostPoint3 &got, double x, double y, double z) {
    EXPECT_NEAR(got.x, x, 1e-6);
    EXPECT_NEAR(got.y, y, 1e-6);
    EXPECT_NEAR(got.z, z, 1e-6);
}

}  // namespace zel::test
