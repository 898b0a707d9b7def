// Where the window's eye is: an orbit around a box the view was fitted to, with a zoom and a
// pan. The box stays until the user fits again, so the zoom does not jump when an apply makes
// the scene larger; the near plane still follows the whole scene, so nothing new is cut off.
#pragma once

#include "render/camera.h"

#include <vector>

namespace zel::gui {

class ViewCamera {
public:
    // Looks at `box` from the current angles: zoom 1, no pan. An empty box is a unit box at 0.
    void fit(const render::Bounds &box);
    // Whether fit was ever called.
    bool fitted() const { return fitted_; }
    const render::Bounds &fit_box() const { return box_; }

    // Turns the eye by a drag of dx, dy pixels: half a degree a pixel; the elevation stops at
    // the poles.
    void orbit(double dx, double dy);
    // Multiplies the zoom (above 1 nearer), kept within 0.05 to 1000.
    void zoom(double factor);
    // Zooms by `factor` towards the pixel (x, y) of a view of width x height pixels: what lies
    // under it at the depth of the point looked at stays under it.
    void zoom_at(double factor, double x, double y, int width, int height);
    // Zooms, about the point looked at, until `points` reach `share` of the view of width x
    // height pixels from its middle to its nearest edge (what a box's corners leave as room
    // around a long or slanting model is taken back). Points nearer than the near plane make
    // it zoom out.
    void fill(const std::vector<render::Vec3f> &points, int width, int height, double share);
    // Moves the point looked at so that the scene follows a drag of dx, dy pixels in a view of
    // width x height pixels, as far as the point looked at is concerned.
    void pan(double dx, double dy, int width, int height);
    // New angles and zoom; the pan is cleared, the box kept.
    void set_angles(render::ViewAngles angles, double zoom = 1);

    render::ViewAngles angles() const { return angles_; }
    double zoom_factor() const { return zoom_; }
    bool panned() const { return offset_[0] != 0 || offset_[1] != 0 || offset_[2] != 0; }

    // The camera for a picture of width x height pixels. Its near plane lies no farther than
    // the nearest corner of `scene` in front of the eye, so geometry outside the fitted box
    // draws too. Unpanned, unzoomed and fitted to `scene`, it is render::fit_camera's camera.
    render::Camera camera(int width, int height, const render::Bounds &scene) const;

    // The point looked at, and how many units a pixel of the camera `c` (made by camera())
    // spans at its depth.
    void target(double out[3]) const;
    double pixel_size(const render::Camera &c) const;

private:

    render::Bounds box_;
    bool fitted_ = false;
    render::ViewAngles angles_{};
    double zoom_ = 1;
    double offset_[3] = {0, 0, 0};  // the point looked at, moved from the box's centre
};

}  // namespace zel::gui
