#pragma once

namespace QuorVizTool {

/// An orthographic camera looking at a model from the front-right-top (+X to the right and
/// down, +Y to the right and up, +Z up), sized so that a cube of side `radius` around
/// `center` fits the picture with a margin. A radius of 0 or less counts as 1.
class IsometricCamera {
public:
    struct Projected {
        double x, y;  ///< picture coordinates, pixels, y down
        double depth; ///< distance along the view direction from the centre; larger is farther
    };

    IsometricCamera(const float center[3], float radius, int width, int height);

    Projected Project(double x, double y, double z) const;
    /// The unit view direction (from the eye into the scene), and the picture's right and up
    /// directions, in model coordinates.
    const double* Forward() const { return forward_; }
    const double* Right() const { return right_; }
    const double* Up() const { return up_; }
    double PixelsPerUnit() const { return scale_; }
    double Radius() const { return radius_; }

private:
    double center_[3];
    double forward_[3], right_[3], up_[3];
    double radius_;
    double scale_;
    double halfWidth_, halfHeight_;
};

} // namespace QuorVizTool
