#include "EdgeChains.h"
#include "Faceter.h"
#include "QuorKernel/Faceting.h"
#include "QuorKernel/Topology.h"
#include "ThreadScratch.h"

#include <algorithm>
#include <iterator>

// Planar faces are triangulated by ear clipping in the plane's (u, v) coordinates. Only
// reflex corners can lie inside a candidate ear, and clipping never makes a corner reflex,
// so each ear test walks the reflex corners alone: a convex boundary is clipped in linear time.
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
    std::vector<int> reflex;       // the ear clipper's reflex corners
    std::vector<int> triangles;    // corner indices, three per triangle
    std::vector<int> polygon;      // one triangle for the mesh

    void clear() {
        recycle(ring);
        recycle(flat);
        recycle(corners);
        recycle(reflex);
        recycle(triangles);
        recycle(polygon);
    }
};

class EarClipper {
public:
    /// Clips the ring `points`, working in the corner and reflex arrays of `scratch`.
    EarClipper(const std::vector<Point2>& points, PlanarScratch& scratch)
        : pts_(points), ring_(scratch.corners), reflex_list_(scratch.reflex) {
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

    bool is_ear(int i) const {
        if (corner(i).reflex) return false;
        const int p = prev(i), q = next(i);
        for (int r : reflex_list_) {
            if (r == p || r == q || !corner(r).reflex) continue;
            if (inside_or_on(at(r), at(p), at(i), at(q))) return false;
        }
        return true;
    }

    void remove(int i) {
        const int p = prev(i), q = next(i);
        corner(p).next = q;
        corner(q).prev = p;
        corner(i).reflex = false;
        for (int n : {p, q}) {
            if (corner(n).reflex && convex(n)) corner(n).reflex = false;
        }
        // Drop corners that stopped being reflex once they are half the list.
        if (++stale_ * 2 > static_cast<int>(reflex_list_.size())) {
            reflex_list_.erase(
                std::remove_if(reflex_list_.begin(), reflex_list_.end(), [this](int r) { return !corner(r).reflex; }),
                reflex_list_.end());
            stale_ = 0;
        }
    }

    const std::vector<Point2>& pts_;
    std::vector<Corner>& ring_;
    std::vector<int>& reflex_list_;
    int stale_ = 0;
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
