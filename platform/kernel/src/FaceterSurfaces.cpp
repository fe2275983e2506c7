#include "Angles.h"
#include "EdgeChains.h"
#include "Faceter.h"
#include "GeometryFormulas.h"
#include "KindCast.h"
#include "QuorKernel/Faceting.h"
#include "QuorKernel/Topology.h"

#include <cmath>

// Curved faces are gridded in (u, v): rows of constant v, columns of constant u. A periodic
// direction shares its first row or column with its last. A row where the surface shrinks to
// a point (a cone's apex, a sphere's pole) holds one node per cell, each with the normal of
// its cell, so the triangles that meet there keep an area and a sensible normal. A row on a
// bounding circle takes that circle's chain points as its nodes. Each surface is evaluated
// from per-row values and per-column sines and cosines through the same closed forms as its
// `eval`, without a virtual call per node.

namespace {

constexpr double kFullTurnSlack = 1e-9;

bool full_turn(const QELinterval& range) { return range.length() >= kTwoPi - kFullTurnSlack; }

int min_columns(const FACE& face) { return full_turn(face.u_range()) ? 3 : 1; }

/// `a` moved into (-pi, pi].
double signed_angle(double a) {
    a = std::remainder(a, kTwoPi);
    return a <= -kPi ? a + kTwoPi : a;
}

class ConeGrid {
public:
    explicit ConeGrid(const CONE& cone)
        : cone_(cone), perp_(cone.axis() * cone.ref_dir()),
          slope_((cone.top_radius() - cone.base_radius()) / cone.height()) {}

    struct Row {
        QELposition centre;
        double radius;
    };
    Row row(double v) const { return Row{cone_.base_centre() + cone_.axis() * v, radius(v)}; }
    QELposition point(const Row& r, double cu, double su) const {
        return circle_point(r.centre, cone_.ref_dir(), perp_, r.radius, cu, su);
    }
    QELunit_vector normal(const Row&, double cu, double su) const {
        return cone_normal(cone_.axis(), cone_.ref_dir(), perp_, slope_, cu, su);
    }
    bool collapsed(double v) const {
        return std::fabs(radius(v)) <= 1e-12 * std::fmax(std::fabs(cone_.base_radius()), std::fabs(cone_.top_radius()));
    }
    double u_of(const QELposition& p) const {
        const QELvector rel = p - cone_.base_centre();
        return std::atan2(rel % perp_, rel % cone_.ref_dir());
    }
    double v_of(const QELposition& p) const { return (p - cone_.base_centre()) % cone_.axis(); }

    // Straight along v, so one row; the widest end circle sets the columns.
    int columns(const FACE& face, const FacetTolerance& tol) const {
        const double widest =
            std::fmax(std::fabs(radius(face.v_range().start_pt())), std::fabs(radius(face.v_range().end_pt())));
        return arc_segments(widest, face.u_range().length(), tol.chordal, tol.angle, min_columns(face));
    }
    int rows(const FACE&, const FacetTolerance&) const { return 1; }
    bool wraps_v(const FACE&) const { return false; }

private:
    double radius(double v) const {
        return cone_.base_radius() + (cone_.top_radius() - cone_.base_radius()) * (v / cone_.height());
    }

    const CONE& cone_;
    QELvector perp_;
    double slope_;
};

/// What the grids of a sphere and a torus share: rows are latitudes v about the z axis through
/// the centre, and a node's normal is the direction of its longitude u and latitude v. Curved
/// both ways, they give half the chordal tolerance to each direction, so a triangle across a
/// cell's diagonal stays within the whole; their flat triangles turn across a side by a little
/// more than one grid step, so the step keeps a margin below the normal tolerance.
class LatitudeGrid {
public:
    struct Row {
        double cv, sv;
    };
    Row row(double v) const { return Row{std::cos(v), std::sin(v)}; }
    QELunit_vector normal(const Row& r, double cu, double su) const { return sphere_direction(cu, su, r.cv, r.sv); }
    double u_of(const QELposition& p) const { return std::atan2(p.y() - centre_.y(), p.x() - centre_.x()); }

protected:
    explicit LatitudeGrid(const QELposition& centre) : centre_(centre) {}
    /// Segments of an arc of `radius` over `range`, at least `minimum`.
    static int segments(double radius, const QELinterval& range, const FacetTolerance& tol, int minimum) {
        return arc_segments(radius, range.length(), 0.5 * tol.chordal, 0.9 * tol.angle, minimum);
    }

private:
    QELposition centre_;
};

class SphereGrid : public LatitudeGrid {
public:
    explicit SphereGrid(const SPHERE& sphere) : LatitudeGrid(sphere.centre()), sphere_(sphere) {}

    QELposition point(const Row& r, double cu, double su) const {
        return sphere_.centre() + sphere_direction(cu, su, r.cv, r.sv) * sphere_.radius();
    }
    bool collapsed(double v) const { return std::fabs(std::cos(v)) <= 1e-12; }
    double v_of(const QELposition& p) const {
        return std::asin(std::fmax(-1.0, std::fmin(1.0, (p.z() - sphere_.centre().z()) / sphere_.radius())));
    }

    int columns(const FACE& face, const FacetTolerance& tol) const {
        return segments(sphere_.radius(), face.u_range(), tol, min_columns(face));
    }
    int rows(const FACE& face, const FacetTolerance& tol) const {
        return segments(sphere_.radius(), face.v_range(), tol, 2);
    }
    bool wraps_v(const FACE&) const { return false; }

private:
    const SPHERE& sphere_;
};

class TorusGrid : public LatitudeGrid {
public:
    explicit TorusGrid(const TORUS& torus) : LatitudeGrid(torus.centre()), torus_(torus) {}

    QELposition point(const Row& r, double cu, double su) const {
        return torus_point(torus_.centre(), torus_.major_radius(), torus_.minor_radius(), cu, su, r.cv, r.sv);
    }
    bool collapsed(double) const { return false; }
    double v_of(const QELposition& p) const {
        const QELvector rel = p - torus_.centre();
        return std::atan2(rel.z(), std::hypot(rel.x(), rel.y()) - torus_.major_radius());
    }

    int columns(const FACE& face, const FacetTolerance& tol) const {
        return segments(torus_.major_radius() + torus_.minor_radius(), face.u_range(), tol, min_columns(face));
    }
    int rows(const FACE& face, const FacetTolerance& tol) const {
        return segments(torus_.minor_radius(), face.v_range(), tol, wraps_v(face) ? 3 : 1);
    }
    bool wraps_v(const FACE& face) const { return full_turn(face.v_range()); }

private:
    const TORUS& torus_;
};

template <class Result, class F> Result with_grid(const FACE& face, Result unknown, F&& f) {
    const SURFACE* surface = face.geometry();
    // Most faces are planar: one type comparison tells them, where the three casts below would
    // each fail through a dynamic_cast.
    if (kind_cast<PLANE>(surface) != nullptr) return unknown;
    if (const auto* cone = kind_cast<CONE>(surface)) return f(ConeGrid(*cone));
    if (const auto* sphere = kind_cast<SPHERE>(surface)) return f(SphereGrid(*sphere));
    if (const auto* torus = kind_cast<TORUS>(surface)) return f(TorusGrid(*torus));
    return unknown;
}

/// The layout of one face's grid.
struct GridLayout {
    int nu = 0, nv = 0; // cells along u and v
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    bool wrap_u = false, wrap_v = false;
    bool collapsed[2] = {false, false};   // the v0 and v1 rows
    std::vector<QELposition> boundary[2]; // chain points of the v0 and v1 rows, by column
    int rows() const { return wrap_v ? nv : nv + 1; }
    int columns() const { return wrap_u ? nu : nu + 1; }
    /// 0 or 1 for the v0 or v1 row of an open v range, -1 for any other row.
    int end_row(int r) const { return wrap_v ? -1 : (r == 0 ? 0 : (r == nv ? 1 : -1)); }
    bool row_collapsed(int r) const { return end_row(r) >= 0 && collapsed[end_row(r)]; }
};

/// Takes each bounding circle of the face as the nodes of the row it lies on. The first circle
/// fixes where column 0 stands; a circle running against u is read backwards.
template <class G>
err_mess_type place_boundaries(const G& grid, const FACE& face, const EdgeChains& chains, GridLayout& g) {
    const double du = (g.u1 - g.u0) / g.nu;
    bool phased = false;
    for (const LOOP* loop : face.loops()) {
        if (loop->coedges().size() != 1 || !g.wrap_u || g.wrap_v) return QUOR_FACET_FAILED;
        const EDGE* edge = loop->coedges().front()->edge();
        const ChainPoints chain = chains.find(edge);
        if (!edge->closed() || chain.size() != static_cast<std::size_t>(g.nu) + 1) return QUOR_FACET_FAILED;
        const double w = grid.v_of(chain[0]);
        const int side = std::fabs(w - g.v0) <= std::fabs(w - g.v1) ? 0 : 1;
        if (std::fabs(w - (side == 0 ? g.v0 : g.v1)) > 1e-6 * (g.v1 - g.v0) || g.collapsed[side] ||
            !g.boundary[side].empty()) {
            return QUOR_FACET_FAILED;
        }
        const double first = grid.u_of(chain[0]);
        const bool along_u = signed_angle(grid.u_of(chain[1]) - first) > 0.0;
        if (!phased) {
            g.u1 = first + (g.u1 - g.u0);
            g.u0 = first;
            phased = true;
        }
        double shift = std::fmod(first - g.u0, kTwoPi);
        if (shift < 0.0) shift += kTwoPi;
        const int m = static_cast<int>(std::lround(shift / du)) % g.nu;
        g.boundary[side].resize(static_cast<std::size_t>(g.nu));
        for (int c = 0; c < g.nu; ++c) {
            const int k = ((along_u ? c - m : m - c) % g.nu + g.nu) % g.nu;
            g.boundary[side][static_cast<std::size_t>(c)] = chain[static_cast<std::size_t>(k)];
        }
    }
    return QUOR_NO_ERROR;
}

template <class G>
err_mess_type grid_face(const G& grid, const FACE& face, const FacetTolerance& tol, const EdgeChains& chains,
                        INDEXED_MESH& mesh) {
    GridLayout g;
    g.nu = group_segments(&face, tol);
    g.nv = grid.rows(face, tol);
    if (g.nu < 1 || g.nv < 1 || 2.0 * g.nu * g.nv > kMaxFaceTriangles) return QUOR_FACET_FAILED;
    g.u0 = face.u_range().start_pt();
    g.u1 = face.u_range().end_pt();
    g.v0 = face.v_range().start_pt();
    g.v1 = face.v_range().end_pt();
    g.wrap_u = full_turn(face.u_range());
    g.wrap_v = grid.wraps_v(face);
    if (!g.wrap_v) {
        g.collapsed[0] = grid.collapsed(g.v0);
        g.collapsed[1] = grid.collapsed(g.v1);
    }
    if (err_mess_type err = place_boundaries(grid, face, chains, g)) return err;

    const double du = (g.u1 - g.u0) / g.nu, dv = (g.v1 - g.v0) / g.nv;
    const int rows = g.rows(), cols = g.columns();
    // Sines and cosines of the column angles and of the cell centres (for collapsed rows).
    std::vector<double> cu(static_cast<std::size_t>(cols)), su(cu.size());
    std::vector<double> cc(static_cast<std::size_t>(g.nu)), sc(cc.size());
    for (int c = 0; c < cols; ++c) {
        const double u = c == g.nu ? g.u1 : g.u0 + c * du;
        cu[static_cast<std::size_t>(c)] = std::cos(u);
        su[static_cast<std::size_t>(c)] = std::sin(u);
    }
    for (int c = 0; c < g.nu; ++c) {
        const double u = g.u0 + (c + 0.5) * du;
        cc[static_cast<std::size_t>(c)] = std::cos(u);
        sc[static_cast<std::size_t>(c)] = std::sin(u);
    }

    std::vector<int> start(static_cast<std::size_t>(rows));
    int nodes = 0, triangles = 0;
    for (int r = 0; r < rows; ++r) {
        start[static_cast<std::size_t>(r)] = nodes;
        nodes += g.row_collapsed(r) ? g.nu : cols;
    }
    for (int r = 0; r < g.nv; ++r) {
        const int apexes = (g.row_collapsed(r) ? 1 : 0) + (g.row_collapsed((r + 1) % rows) ? 1 : 0);
        triangles += apexes == 0 ? 2 * g.nu : (apexes == 1 ? g.nu : 0);
    }
    mesh.reserve(nodes, triangles);

    const bool flip = face.reversed();
    auto oriented = [flip](const QELunit_vector& n) { return flip ? QELunit_vector(-n.x(), -n.y(), -n.z()) : n; };
    for (int r = 0; r < rows; ++r) {
        const typename G::Row row = grid.row(r == g.nv ? g.v1 : g.v0 + r * dv);
        if (g.row_collapsed(r)) {
            // One position for the whole row, so the triangles meeting there share it bitwise.
            const QELposition apex = grid.point(row, cc[0], sc[0]);
            for (std::size_t c = 0; c < cc.size(); ++c)
                mesh.add_node(apex, oriented(grid.normal(row, cc[c], sc[c])));
            continue;
        }
        const int side = g.end_row(r);
        const std::vector<QELposition>* boundary = side >= 0 && !g.boundary[side].empty() ? &g.boundary[side] : nullptr;
        for (std::size_t c = 0; c < cu.size(); ++c) {
            const QELposition p = boundary != nullptr ? (*boundary)[c] : grid.point(row, cu[c], su[c]);
            mesh.add_node(p, oriented(grid.normal(row, cu[c], su[c])));
        }
    }

    // Cell (r, c) has corners a (u, v), b (u + du, v), e (u + du, v + dv), d (u, v + dv),
    // counter-clockwise about the surface's own normal. On a collapsed row a cell has one node.
    std::vector<int> corners(3);
    auto triangle = [&](int i, int j, int k) {
        corners[0] = i;
        corners[1] = flip ? k : j;
        corners[2] = flip ? j : k;
        mesh.add_polygon(corners);
    };
    for (int r = 0; r < g.nv; ++r) {
        const int r1 = (r + 1) % rows;
        const bool low_apex = g.row_collapsed(r), high_apex = g.row_collapsed(r1);
        if (low_apex && high_apex) continue;
        const int s0 = start[static_cast<std::size_t>(r)], s1 = start[static_cast<std::size_t>(r1)];
        for (int c = 0; c < g.nu; ++c) {
            const int c1 = (c + 1) % cols;
            const int a = s0 + c, b = s0 + c1, d = s1 + c, e = s1 + c1;
            if (high_apex) {
                triangle(a, b, d);
            } else if (low_apex) {
                triangle(a, e, d);
            } else {
                triangle(a, b, e);
                triangle(a, e, d);
            }
        }
    }
    return QUOR_NO_ERROR;
}

} // namespace

bool is_gridded_face(const FACE& face) {
    return with_grid(face, false, [](const auto&) { return true; });
}

int surface_columns(const FACE& face, const FacetTolerance& tol) {
    return with_grid(face, -1, [&](const auto& grid) { return grid.columns(face, tol); });
}

err_mess_type facet_curved_face(const FACE& face, const FacetTolerance& tol, const EdgeChains& chains,
                                INDEXED_MESH& mesh) {
    return with_grid(face, static_cast<err_mess_type>(QUOR_FACET_FAILED),
                     [&](const auto& grid) { return grid_face(grid, face, tol, chains, mesh); });
}
