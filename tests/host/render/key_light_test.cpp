// Where the traced pictures' sun stands for views from every side.
#include "render/camera.h"
#include "render/trace/key_light.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zel::render {
namespace {

constexpr double pi = 3.14159265358979323846;

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

TEST(KeyLight, stands_fifty_degrees_over_the_ground_and_to_the_viewers_left_from_every_view) {
    struct Case {
        ViewAngles view;
        double height;  // the sun's height over the ground, in degrees (below it for views from beneath)
    };
    const Case cases[] = {
        {{0, 0}, 50}, {{45, 30}, 50}, {{-35, 35}, 50}, {{170, 10}, 50}, {{0, 90}, 50}, {{30, 89.9}, 50},
        {{0, -30}, -50}, {{0, -90}, -50},
    };
    Bounds box;
    box.add({-1, -1, -1});
    box.add({1, 1, 1});
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "azimuth " << c.view.azimuth << ", elevation " << c.view.elevation);
        const Camera cam = fit_camera(box, c.view, 64, 48);
        double light[3];
        trace::key_light_direction(cam, light);
        EXPECT_NEAR(dot(light, light), 1, 1e-9);
        EXPECT_NEAR(std::asin(light[1]) * 180 / pi, c.height, 1e-6);
        // Across the ground, 45 degrees from the picture's left, on the eye's side.
        const double flat[3] = {light[0], 0, light[2]};
        EXPECT_NEAR(-dot(flat, cam.right), std::cos(50 * pi / 180) * std::cos(45 * pi / 180), 1e-9);
        if (std::fabs(c.view.elevation) < 89) {  // the eye's own direction along the ground agrees
            const double to_eye[3] = {-cam.forward[0], 0, -cam.forward[2]};
            EXPECT_GT(dot(flat, to_eye), 0);
        }
    }
}

}  // namespace
}  // namespace zel::render
