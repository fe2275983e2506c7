#pragma once
#include "Color.h"

namespace QELVizCore {

/// Default colours of a scene. Initially faces (192, 192, 192, 255), edges (32, 32, 32, 255),
/// vertices (0, 0, 255, 255). Not synchronised: set them before renderers read them.
class RenderingOptions {
public:
    virtual ~RenderingOptions() = default;
    virtual RGBAColor GetDefaultFaceColor() const { return face_; }
    virtual RGBAColor GetDefaultEdgeColor() const { return edge_; }
    virtual RGBAColor GetDefaultVertexColor() const { return vertex_; }
    void SetDefaultFaceColor(const RGBAColor& c) { face_ = c; }
    void SetDefaultEdgeColor(const RGBAColor& c) { edge_ = c; }
    void SetDefaultVertexColor(const RGBAColor& c) { vertex_ = c; }

private:
    RGBAColor face_{192, 192, 192, 255};
    RGBAColor edge_{32, 32, 32, 255};
    RGBAColor vertex_{0, 0, 255, 255};
};

} // namespace QELVizCore
