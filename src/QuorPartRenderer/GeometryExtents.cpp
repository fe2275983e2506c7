#include <QuorViz/AQuorRenderer.h>

namespace QuorViz {

// Each query takes one copy of the box through GetGeometryBox(), which reads it under its lock.

namespace {

void writePosition(const QELposition& position, float* out) {
    out[0] = static_cast<float>(position.x());
    out[1] = static_cast<float>(position.y());
    out[2] = static_cast<float>(position.z());
}

} // namespace

void AQuorRenderer::GetGeometryBox(float* out) const {
    const QELbox box = GetGeometryBox();
    writePosition(box.low(), out);
    writePosition(box.high(), out + 3);
}

void AQuorRenderer::GetGeometryCenter(float* out) const { writePosition(GetGeometryBox().mid(), out); }

float AQuorRenderer::GetGeometryRadius() const {
    const QELbox box = GetGeometryBox();
    // The longest side, each length measured in double and then narrowed.
    float radius = static_cast<float>(box.x_range().length());
    const float y = static_cast<float>(box.y_range().length());
    if (y > radius) radius = y;
    const float z = static_cast<float>(box.z_range().length());
    if (z > radius) radius = z;
    return radius;
}

} // namespace QuorViz
