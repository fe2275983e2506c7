#include "EdgeChains.h"
#include "Faceter.h"
#include "QuorKernel/Faceting.h"
#include "QuorKernel/Topology.h"

#include <algorithm>

// Planar faces are triangulated by ear clipping in the plane's (u, v) coordinates. Only
// reflex corners can lie inside a candidate ear, and clipping never makes a corner reflex,
// so each ear test walks the reflex corners alone: a convex boundary is clipped in linear time.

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

class EarClipper {
public:
    explicit EarClipper(const std::vector<Point2>& points) : pts_(points) {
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

    /// Triangles as corner indices, counter-clockwise in the plane.
    std::vector<int> run() {
        int remaining = static_cast<int>(pts_.size());
        std::vector<int> triangles;
        triangles.reserve(3 * static_cast<std::size_t>(remaining - 2));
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
        return triangles;
    }

private:
    // A corner's neighbours on what is left of the ring, and whether it is reflex.
    struct Corner {
        int prev, next;
        bool reflex;
    };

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
    std::vector<Corner> ring_;
    std::vector<int> reflex_list_;
    int stale_ = 0;
};

} // namespace

err_mess_type facet_planar_face(const FACE& face, const PLANE& plane, const EdgeChains& chains, INDEXED_MESH& mesh) {
    if (face.loops().size() != 1) return QUOR_FACET_FAILED;
    // The boundary: each coedge's chain in the coedge's direction, without its last point,
    // which is the next chain's first. Sized first (the chains are looked up twice rather than
    // held), so the ring is one block.
    const std::vector<COEDGE*>& coedges = face.loops().front()->coedges();
    std::size_t ring_size = 0;
    for (const COEDGE* coedge : coedges) {
        const std::vector<QELposition>* chain = chains.find(coedge->edge());
        if (chain == nullptr || chain->size() < 2) return QUOR_FACET_FAILED;
        ring_size += chain->size() - 1;
    }
    std::vector<QELposition> ring;
    ring.reserve(ring_size);
    for (const COEDGE* coedge : coedges) {
        const std::vector<QELposition>& chain = *chains.find(coedge->edge());
        if (coedge->reversed()) {
            ring.insert(ring.end(), chain.rbegin(), chain.rend() - 1);
        } else {
            ring.insert(ring.end(), chain.begin(), chain.end() - 1);
        }
    }
    if (ring.size() < 3) return QUOR_FACET_FAILED;

    const QELvector v_dir = plane.normal() * plane.u_dir();
    std::vector<Point2> flat;
    flat.reserve(ring.size());
    for (const QELposition& p : ring) {
        const QELvector rel = p - plane.root();
        flat.push_back(Point2{rel % plane.u_dir(), rel % v_dir});
    }
    const std::vector<int> triangles = EarClipper(flat).run();

    // Counter-clockwise in (u, v) is counter-clockwise about the plane's normal; a reversed
    // face looks the other way.
    const bool flip = face.reversed();
    const QELunit_vector normal =
        flip ? QELunit_vector(-plane.normal().x(), -plane.normal().y(), -plane.normal().z()) : plane.normal();
    mesh.reserve(static_cast<int>(ring.size()), static_cast<int>(triangles.size() / 3));
    for (const QELposition& p : ring)
        mesh.add_node(p, normal);
    std::vector<int> corners(3);
    for (std::size_t t = 0; t < triangles.size(); t += 3) {
        corners[0] = triangles[t];
        corners[1] = triangles[t + (flip ? 2 : 1)];
        corners[2] = triangles[t + (flip ? 1 : 2)];
        mesh.add_polygon(corners);
    }
    return QUOR_NO_ERROR;
}
