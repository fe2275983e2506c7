#pragma once
#include "ModelData.h"

namespace QuorVizTool {

/// Where a body's transform and the moves applied to it after it put the body: the product of
/// their scales and the translation they add up to (a rotation turns the translation before
/// it). The loader keeps these within bounds, so that no edit script can carry a body's
/// coordinates beyond what the scene's single-precision vertices hold.
class Placement {
public:
    /// The body's own transform (none: the identity).
    explicit Placement(const TransformData& transform = TransformData());

    /// The placement after `move`.
    Placement Then(const TransformData& move) const;

    double Scale() const { return scale_; }

    /// The bounds: a scale from 1e-6 to 1e6 and a translation within +-1e12 in each coordinate.
    bool ScaleInBounds() const;
    bool TranslationInBounds() const;

private:
    double scale_ = 1.0;
    Vec3 translation_;
};

} // namespace QuorVizTool
