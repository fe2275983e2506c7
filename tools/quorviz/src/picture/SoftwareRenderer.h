#pragma once
#include "Image.h"
#include <QELVizCore/Renderer.h>
#include <QELVizCore/SceneBuilder.h>
#include <cstddef>
#include <cstdint>

namespace QuorVizTool {

/// A picture of the scene, the same bytes for the same scene on every machine: an isometric
/// view (IsometricCamera) fitted with the renderer's GetGeometryCenter / GetGeometryRadius;
/// faces z-buffered and smoothly shaded from their normals (flat from the triangle where an
/// item has none, lit on both sides); edges and points drawn over the faces (hidden where
/// a face lies in front; point dots only while ShowsPointDots allows them); transparent
/// faces blended back to front over everything behind them. Rendered at twice the size and averaged down, so edges are
/// smooth. `width` and `height` must be positive.
Image RenderPicture(const QELVizCore::SceneBuilder& scene, const QELVizCore::ARenderer& extent, int width, int height);

/// Whether a picture of `width` x `height` pixels draws the dots of `points` points and
/// vertices: at most one per 400 pixels (a square of 20 x 20), beyond which the dots would
/// cover the faces. The view page starts with the same rule.
bool ShowsPointDots(std::size_t points, int width, int height);

/// The background at row `y` of a picture `height` rows high: a soft vertical gradient.
void BackgroundAt(int y, int height, std::uint8_t rgb[3]);

} // namespace QuorVizTool
