// A scene of its own for the tests of the scene and topology layers, driven through their C++
// interface. Nothing is installed as the current host, so the host functions of zel_host.h are
// not for these tests: tests of those use host_fixture.h and live with the host functions.
//
//   TEST_F(SceneFixture, something) {
//       host::Object *o = scene.new_object();
//   }
#pragma once

#include "scene/scene.h"

#include <gtest/gtest.h>

namespace zel::test {

class SceneFixture : public ::testing::Test {
protected:
    host::Scene scene;
};

}  // namespace zel::test
