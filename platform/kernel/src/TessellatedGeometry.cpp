#include "QuorKernel/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

// The arrays live in one counted block each: a surface's nodes, normals and triangles back to
// back (doubles first, so every part is aligned), a polyline's points. The value types are
// three doubles, so the block holds exactly the coordinates the host gave.

namespace {

template <typename T> T* array_at(void* block, std::size_t offset) {
    return reinterpret_cast<T*>(static_cast<char*>(block) + offset);
}

void* take_block(std::size_t bytes) {
    return quor_allocate(bytes, QUOR_MEM_GENERAL, QUOR_CALL_ARRAY, __FILE__, __LINE__, nullptr);
}

} // namespace

static_assert(sizeof(QELposition) == 3 * sizeof(double) && sizeof(QELunit_vector) == 3 * sizeof(double),
              "positions and normals are kept as bare coordinates");

MESH_SURFACE::MESH_SURFACE(const double* nodes, const double* normals, int node_count, const int* triangles,
                           int triangle_count)
    : nodes_(node_count), triangles_(triangle_count) {
    const std::size_t node_bytes = static_cast<std::size_t>(node_count) * sizeof(QELposition);
    const std::size_t triangle_bytes = static_cast<std::size_t>(triangle_count) * 3 * sizeof(int);
    void* block = take_block(2 * node_bytes + triangle_bytes);
    node_array_ = array_at<QELposition>(block, 0);
    normal_array_ = array_at<QELunit_vector>(block, node_bytes);
    triangle_array_ = array_at<int>(block, 2 * node_bytes);
    if (node_bytes > 0) {
        std::memcpy(static_cast<void*>(node_array_), nodes, node_bytes);
        std::memcpy(static_cast<void*>(normal_array_), normals, node_bytes);
    }
    if (triangle_bytes > 0) std::memcpy(triangle_array_, triangles, triangle_bytes);
}

MESH_SURFACE::~MESH_SURFACE() { quor_free(node_array_); }

namespace {

// Triangle floor(u) (the last one at the top end) and the weights of its second and third node.
struct TrianglePoint {
    const int* corners;
    double s, t;
};

TrianglePoint triangle_point(const int* triangles, int count, double u, double v) {
    const double clamped = std::fmin(std::fmax(u, 0.0), static_cast<double>(count));
    const int index = std::min(static_cast<int>(clamped), count - 1);
    const double s = std::fmin(std::fmax(clamped - index, 0.0), 1.0);
    const double t = std::fmin(std::fmax(v, 0.0), 1.0 - s);
    return {triangles + 3 * static_cast<std::ptrdiff_t>(index), s, t};
}

template <typename T> T weighted(const T* values, const TrianglePoint& at) {
    const T& a = values[at.corners[0]];
    const T& b = values[at.corners[1]];
    const T& c = values[at.corners[2]];
    const double r = 1.0 - at.s - at.t;
    return T(r * a.x() + at.s * b.x() + at.t * c.x(), r * a.y() + at.s * b.y() + at.t * c.y(),
             r * a.z() + at.s * b.z() + at.t * c.z());
}

} // namespace

QELposition MESH_SURFACE::eval(double u, double v) const {
    if (triangles_ == 0) return nodes_ > 0 ? node_array_[0] : QELposition();
    return weighted(node_array_, triangle_point(triangle_array_, triangles_, u, v));
}

QELunit_vector MESH_SURFACE::eval_normal(double u, double v) const {
    if (triangles_ == 0) return nodes_ > 0 ? normal_array_[0] : QELunit_vector();
    return normalise(weighted(normal_array_, triangle_point(triangle_array_, triangles_, u, v)));
}

POLYLINE::POLYLINE(const QELposition* points, int count) : count_(count), length_(0.0) {
    const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(QELposition);
    points_ = array_at<QELposition>(take_block(bytes), 0);
    if (bytes > 0) std::memcpy(static_cast<void*>(points_), points, bytes);
    for (int i = 1; i < count; ++i)
        length_ += (points_[i] - points_[i - 1]).len();
}

POLYLINE::~POLYLINE() { quor_free(points_); }

// A walk from the first point: linear in the points, as befits a curve that is read whole by
// faceting and only sampled here.
QELposition POLYLINE::eval(double t) const {
    if (count_ == 0) return QELposition();
    double left = std::fmin(std::fmax(t, 0.0), length_);
    for (int i = 1; i < count_; ++i) {
        const QELvector piece = points_[i] - points_[i - 1];
        const double len = piece.len();
        if (left <= len && len > 0.0) return points_[i - 1] + piece * (left / len);
        left -= len;
    }
    return points_[count_ - 1];
}
