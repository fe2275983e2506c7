#include "EdgeChains.h"
#include "Faceter.h"
#include "QuorKernel/Faceting.h"
#include "QuorKernel/Topology.h"
#include "ThreadScratch.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>

// Planar faces are triangulated by ear clipping in the plane's (u, v) coordinates. Only
// reflex corners can lie inside a candidate ear, and clipping never makes a corner reflex,
// so each ear test looks at the reflex corners alone, and only at those in the cells of a grid
// over the face that the ear's box reaches: a boundary of many corners, convex or not, is
// clipped in about linear time.
// The working arrays are kept per thread between faces, so a face allocates only its mesh.

namespace {

struct Point2 {
    double x, y;
};

double turn(const Point2& a, const Point2& b, const Point2& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool inside_or_on(const Point2& p, const Point2& a, const Point2& b, const Point2& c) {
    return turn(a, b, p) >= 0.0 && turn(b, c, p) >= 0.0 && turn(c, a, p) >= 0.0;
}

// A corner's neighbours on what is left of the ring, and whether it is reflex.
struct Corner {
    int prev, next;
    bool reflex;
};

/// The working arrays of one planar face.
struct PlanarScratch {
    std::vector<QELposition> ring; // the boundary, in the loop's order
    std::vector<Point2> flat;      // the boundary in the plane's (u, v)
    std::vector<Corner> corners;   // the ear clipper's ring
    std::vector<int> reflex;       // the ear clipper's reflex corners, cell by cell
    std::vector<int> cell_start;   // where each grid cell's reflex corners start in `reflex`
    std::vector<int> cell_fill;    // the grid's sorting: the next free place of each cell
    std::vector<int> unsorted;     // the grid's sorting: the reflex corners in ring order
    std::vector<int> triangles;    // corner indices, three per triangle
    std::vector<int> polygon;      // one triangle for the mesh

    void clear() {
        recycle(ring);
        recycle(flat);
        recycle(corners);
        recycle(reflex);
        recycle(cell_start);
        recycle(cell_fill);
        recycle(unsorted);
        recycle(triangles);
        recycle(polygon);
    }
};

class EarClipper {
public:
    /// Clips the ring `points`, working in the corner and reflex arrays of `scratch`.
    EarClipper(const std::vector<Point2>& points, PlanarScratch& scratch)
        : pts_(points), ring_(scratch.corners), reflex_list_(scratch.reflex), cell_start_(scratch.cell_start),
          cell_fill_(scratch.cell_fill), unsorted_(scratch.unsorted) {
        const int n = static_cast<int>(points.size());
        double area = 0.0;
        for (int i = 0; i < n; ++i) {
            const Point2& a = points[static_cast<std::size_t>(i)];
            const Point2& b = points[static_cast<std::size_t>((i + 1) % n)];
            area += a.x * b.y - b.x * a.y;
        }
        // Walk the ring counter-clockwise whatever its given order.
        const bool backwards = area < 0.0;
        ring_.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            const int after = (i + 1) % n, before = (i + n - 1) % n;
            ring_[static_cast<std::size_t>(i)] = Corner{backwards ? after : before, backwards ? before : after, false};
        }
        for (int i = 0; i < n; ++i) {
            if (!convex(i)) {
                corner(i).reflex = true;
                reflex_list_.push_back(i);
            }
        }
        build_grid();
    }

    /// Appends the triangles to `triangles` as corner indices, counter-clockwise in the plane.
    void run(std::vector<int>& triangles) {
        int remaining = static_cast<int>(pts_.size());
        triangles.reserve(triangles.size() + 3 * static_cast<std::size_t>(remaining - 2));
        int i = 0, misses = 0;
        while (remaining > 3) {
            // A full turn without an ear only happens on a ring that rounding made
            // self-touching; clipping the corner at hand still ends the walk.
            if (is_ear(i) || misses > remaining) {
                const int p = prev(i), q = next(i);
                triangles.insert(triangles.end(), {p, i, q});
                remove(i);
                --remaining;
                i = p;
                misses = 0;
            } else {
                i = next(i);
                ++misses;
            }
        }
        triangles.insert(triangles.end(), {prev(i), i, next(i)});
    }

private:
    Corner& corner(int i) { return ring_[static_cast<std::size_t>(i)]; }
    const Corner& corner(int i) const { return ring_[static_cast<std::size_t>(i)]; }
    int prev(int i) const { return corner(i).prev; }
    int next(int i) const { return corner(i).next; }
    const Point2& at(int i) const { return pts_[static_cast<std::size_t>(i)]; }
    bool convex(int i) const { return turn(at(prev(i)), at(i), at(next(i))) > 0.0; }

    /// Sorts the reflex corners into a grid of about two per cell over their box.
    void build_grid() {
        const std::size_t count = reflex_list_.size();
        live_reflex_ = static_cast<int>(count);
        low_ = Point2{0.0, 0.0};
        Point2 high{0.0, 0.0};
        for (std::size_t k = 0; k < count; ++k) {
            const Point2& p = at(reflex_list_[k]);
            if (k == 0) low_ = high = p;
            low_ = Point2{std::min(low_.x, p.x), std::min(low_.y, p.y)};
            high = Point2{std::max(high.x, p.x), std::max(high.y, p.y)};
        }
        side_ = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(count) / 2.0)));
        scale_ = Point2{high.x > low_.x ? side_ / (high.x - low_.x) : 0.0,
                        high.y > low_.y ? side_ / (high.y - low_.y) : 0.0};
        const std::size_t cells = static_cast<std::size_t>(side_) * static_cast<std::size_t>(side_);
        cell_start_.assign(cells + 1, 0);
        for (int r : reflex_list_)
            ++cell_start_[cell_of(at(r)) + 1];
        for (std::size_t c = 0; c < cells; ++c)
            cell_start_[c + 1] += cell_start_[c];
        cell_fill_.assign(cell_start_.begin(), cell_start_.end() - 1);
        unsorted_.swap(reflex_list_);
        reflex_list_.resize(count);
        for (int r : unsorted_)
            reflex_list_[static_cast<std::size_t>(cell_fill_[cell_of(at(r))]++)] = r;
    }

    int column(double v, double low, double scale) const {
        const double c = (v - low) * scale;
        return !(c > 0.0) ? 0 : (c >= side_ - 1 ? side_ - 1 : static_cast<int>(c));
    }
    std::size_t cell_of(const Point2& p) const {
        return static_cast<std::size_t>(column(p.y, low_.y, scale_.y)) * static_cast<std::size_t>(side_) +
               static_cast<std::size_t>(column(p.x, low_.x, scale_.x));
    }

    /// The least and greatest x of the triangle `a b c` within the rows from y `lo` to `hi`: the
    /// ends of its edges clipped to them.
    static std::pair<double, double> span_in_rows(const Point2& a, const Point2& b, const Point2& c, double lo,
                                                  double hi) {
        double x_min = std::numeric_limits<double>::infinity(), x_max = -x_min;
        for (const auto& [p, q] : {std::make_pair(a, b), std::make_pair(b, c), std::make_pair(c, a)}) {
            const double y0 = std::max(lo, std::min(p.y, q.y)), y1 = std::min(hi, std::max(p.y, q.y));
            if (y0 > y1) continue;
            for (const double y : {y0, y1}) {
                const double x = q.y == p.y ? p.x : p.x + (q.x - p.x) * ((y - p.y) / (q.y - p.y));
                x_min = std::min({x_min, x, q.y == p.y ? q.x : x});
                x_max = std::max({x_max, x, q.y == p.y ? q.x : x});
            }
        }
        return {x_min, x_max};
    }

    /// Whether no reflex corner lies in or on the triangle of `i` and its neighbours: only the
    /// grid cells that the triangle reaches, row by row (with a cell's margin all round, for
    /// rounding), are looked at, so a long thin ear looks at few.
    bool is_ear(int i) const {
        if (corner(i).reflex) return false;
        if (live_reflex_ == 0) return true;
        const int p = prev(i), q = next(i);
        const Point2 &a = at(p), &b = at(i), &c = at(q);
        const int x0 = column(std::min({a.x, b.x, c.x}), low_.x, scale_.x);
        const int x1 = column(std::max({a.x, b.x, c.x}), low_.x, scale_.x);
        const int y0 = column(std::min({a.y, b.y, c.y}), low_.y, scale_.y);
        const int y1 = column(std::max({a.y, b.y, c.y}), low_.y, scale_.y);
        for (int y = y0; y <= y1; ++y) {
            int from = x0, to = x1;
            if (scale_.y > 0.0 && y0 < y1) {
                // The rows either side too: a corner near a row's edge may be sorted into either.
                const double lo = y == y0 ? -std::numeric_limits<double>::infinity() : low_.y + (y - 1) / scale_.y;
                const double hi = y == y1 ? std::numeric_limits<double>::infinity() : low_.y + (y + 2) / scale_.y;
                const std::pair<double, double> span = span_in_rows(a, b, c, lo, hi);
                if (!(span.first <= span.second)) continue;
                from = std::max(x0, column(span.first, low_.x, scale_.x) - 1);
                to = std::min(x1, column(span.second, low_.x, scale_.x) + 1);
            }
            const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(side_);
            for (int k = cell_start_[row + static_cast<std::size_t>(from)];
                 k < cell_start_[row + static_cast<std::size_t>(to) + 1]; ++k) {
                const int r = reflex_list_[static_cast<std::size_t>(k)];
                if (r == p || r == q || !corner(r).reflex) continue;
                if (inside_or_on(at(r), a, b, c)) return false;
            }
        }
        return true;
    }

    void remove(int i) {
        const int p = prev(i), q = next(i);
        corner(p).next = q;
        corner(q).prev = p;
        for (int n : {p, q}) {
            if (corner(n).reflex && convex(n)) {
                corner(n).reflex = false;
                --live_reflex_;
            }
        }
        // Sort the grid again once corners that stopped being reflex are half of it.
        if (static_cast<std::size_t>(live_reflex_) * 2 < reflex_list_.size()) {
            reflex_list_.erase(
                std::remove_if(reflex_list_.begin(), reflex_list_.end(), [this](int r) { return !corner(r).reflex; }),
                reflex_list_.end());
            build_grid();
        }
    }

    const std::vector<Point2>& pts_;
    std::vector<Corner>& ring_;
    std::vector<int>& reflex_list_;
    std::vector<int>& cell_start_;
    std::vector<int>& cell_fill_;
    std::vector<int>& unsorted_;
    Point2 low_{0.0, 0.0}, scale_{0.0, 0.0};
    int side_ = 1;
    int live_reflex_ = 0;
};

} // namespace

err_mess_type facet_planar_face(const FACE& face, const PLANE& plane, const EdgeChains& chains, INDEXED_MESH& mesh) {
    if (face.loops().size() != 1) return QUOR_FACET_FAILED;
    const ThreadScratch<PlanarScratch> scratch;
    // The boundary: each coedge's chain in the coedge's direction, without its last point,
    // which is the next chain's first.
    std::vector<QELposition>& ring = scratch->ring;
    for (const COEDGE* coedge : face.loops().front()->coedges()) {
        const ChainPoints chain = chains.find(coedge->edge());
        if (chain.size() < 2) return QUOR_FACET_FAILED;
        if (coedge->reversed()) {
            ring.insert(ring.end(), std::make_reverse_iterator(chain.end()),
                        std::make_reverse_iterator(chain.begin() + 1));
        } else {
            ring.insert(ring.end(), chain.begin(), chain.end() - 1);
        }
    }
    if (ring.size() < 3) return QUOR_FACET_FAILED;

    const QELvector v_dir = plane.normal() * plane.u_dir();
    std::vector<Point2>& flat = scratch->flat;
    flat.reserve(ring.size());
    for (const QELposition& p : ring) {
        const QELvector rel = p - plane.root();
        flat.push_back(Point2{rel % plane.u_dir(), rel % v_dir});
    }
    std::vector<int>& triangles = scratch->triangles;
    EarClipper(flat, *scratch).run(triangles);

    // Counter-clockwise in (u, v) is counter-clockwise about the plane's normal; a reversed
    // face looks the other way.
    const bool flip = face.reversed();
    const QELunit_vector normal =
        flip ? QELunit_vector(-plane.normal().x(), -plane.normal().y(), -plane.normal().z()) : plane.normal();
    mesh.reserve(static_cast<int>(ring.size()), static_cast<int>(triangles.size() / 3));
    for (const QELposition& p : ring)
        mesh.add_node(p, normal);
    std::vector<int>& corners = scratch->polygon;
    corners.resize(3);
    for (std::size_t t = 0; t < triangles.size(); t += 3) {
        corners[0] = triangles[t];
        corners[1] = triangles[t + (flip ? 2 : 1)];
        corners[2] = triangles[t + (flip ? 1 : 2)];
        mesh.add_polygon(corners);
    }
    return QUOR_NO_ERROR;
}
