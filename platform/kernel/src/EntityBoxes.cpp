#include "EntityBoxes.h"

#include "Angles.h"
#include "ApiChecks.h"
#include "EntityRecords.h"
#include "FaultPoints.h"
#include "KindCast.h"
#include "QuorKernel/Api.h"
#include "QuorKernel/Topology.h"
#include "TopologyWalk.h"

#include <cmath>

// Exact boxes from the closed forms. A linear function over a circular arc is extreme at the
// arc's ends or where the arc's tangent is perpendicular to it; over a patch of a surface of
// revolution it is extreme on the patch's boundary arcs or at an interior point whose normal
// is parallel to it. Boxes are collected from those candidate points, mapped into the target
// frame first, so a rotated primitive still gets its tight box. Geometry a host brought as a
// tessellation is boxed by its own points: a face by its nodes and its edges' polylines.

namespace {

constexpr double kAngleSlack = 1e-12;

/// Is `a` inside [lo, hi] modulo a full turn?
bool angle_within(double a, double lo, double hi) {
    if (hi - lo >= kTwoPi - kAngleSlack) return true;
    double shifted = std::fmod(a - lo, kTwoPi);
    if (shifted < 0.0) shifted += kTwoPi;
    return shifted <= hi - lo + kAngleSlack || shifted >= kTwoPi - kAngleSlack;
}

class BoxWalk {
public:
    BoxWalk(const QELtransf& t, QELbox& box) : t_(t), box_(box) {}

    bool entity(ENTITY* e) {
        const auto face = [this](FACE* f) { face_box(*f); };
        const auto edge = [this](EDGE* ed) { edge_box(*ed); };
        switch (e->entity_type()) {
        case QUOR_BODY_TYPE:
            for_each_face_below(e, face);
            for_each_wire_edge(*static_cast<BODY*>(e), edge);
            break;
        case QUOR_LUMP_TYPE:
        case QUOR_SHELL_TYPE:
            for_each_face_below(e, face);
            break;
        case QUOR_FACE_TYPE:
            face_box(*static_cast<FACE*>(e));
            break;
        case QUOR_LOOP_TYPE:
            for_each_coedge_edge(static_cast<LOOP*>(e)->coedges(), edge);
            break;
        case QUOR_WIRE_TYPE:
            for_each_coedge_edge(static_cast<WIRE*>(e)->coedges(), edge);
            break;
        case QUOR_COEDGE_TYPE:
            edge_box(*static_cast<COEDGE*>(e)->edge());
            break;
        case QUOR_EDGE_TYPE:
            edge_box(*static_cast<EDGE*>(e));
            break;
        case QUOR_VERTEX_TYPE:
            point(static_cast<VERTEX*>(e)->geometry()->coords());
            break;
        case QUOR_APOINT_TYPE:
            point(static_cast<APOINT*>(e)->coords());
            break;
        case QUOR_WCS_TYPE:
            point(static_cast<WCS*>(e)->origin());
            break;
        case QUOR_FACET_BODY_TYPE:
            facet_body_box(*static_cast<FACET_BODY*>(e));
            break;
        case QUOR_SURFACE_TYPE: // geometry is boxed as the topology that bounds it
        case QUOR_CURVE_TYPE:
        case QUOR_PCURVE_TYPE:
            return e->owner() != nullptr && entity(e->owner());
        default: // collections, groups, attributes
            return false;
        }
        return ok_;
    }

private:
    void point(const QELposition& p) { box_ |= p * t_; }

    void points(const QELposition* first, int count) {
        for (int i = 0; i < count; ++i)
            point(first[i]);
    }

    /// Arc centre + cos(s) a + sin(s) b for s in [s0, s1], all in the local frame.
    void arc(const QELposition& centre, const QELvector& a, const QELvector& b, double s0, double s1) {
        const QELposition c = centre * t_;
        const QELvector ma = a * t_, mb = b * t_;
        auto at = [&](double s) { box_ |= c + ma * std::cos(s) + mb * std::sin(s); };
        at(s0);
        at(s1);
        const double ak[3] = {ma.x(), ma.y(), ma.z()};
        const double bk[3] = {mb.x(), mb.y(), mb.z()};
        for (int k = 0; k < 3; ++k) {
            // Coordinate k is c + A cos(s - phi): extreme at phi + j pi.
            const double phi = std::atan2(bk[k], ak[k]);
            for (double j = std::ceil((s0 - phi) / kPi); phi + j * kPi <= s1; ++j)
                at(phi + j * kPi);
        }
    }

    void edge_box(const EDGE& edge) {
        const CURVE* curve = edge.geometry();
        if (const auto* line = kind_cast<STRAIGHT>(curve)) {
            point(line->eval(edge.start_param()));
            point(line->eval(edge.end_param()));
        } else if (const auto* circle = kind_cast<ELLIPSE>(curve)) {
            const double r = circle->radius();
            arc(circle->centre(), circle->ref_dir() * r, (circle->normal() * circle->ref_dir()) * r, edge.start_param(),
                edge.end_param());
        } else if (const auto* polyline = kind_cast<POLYLINE>(curve)) {
            points(polyline->points(), polyline->point_count());
        } else {
            ok_ = false;
        }
    }

    void face_box(const FACE& face) {
        const SURFACE* surface = face.geometry();
        const double u0 = face.u_range().start_pt(), u1 = face.u_range().end_pt();
        const double v0 = face.v_range().start_pt(), v1 = face.v_range().end_pt();
        if (const auto* plane = kind_cast<PLANE>(surface)) {
            plane_box(face, *plane);
        } else if (const auto* cone = kind_cast<CONE>(surface)) {
            // Ruled between its two end circles: those bound it.
            const QELvector perp = cone->axis() * cone->ref_dir();
            for (double v : {v0, v1}) {
                const double r =
                    cone->base_radius() + (cone->top_radius() - cone->base_radius()) * (v / cone->height());
                arc(cone->base_centre() + cone->axis() * v, cone->ref_dir() * r, perp * r, u0, u1);
            }
        } else if (const auto* sphere = kind_cast<SPHERE>(surface)) {
            const double r = sphere->radius();
            const QELposition& c = sphere->centre();
            for (double v : {v0, v1}) {
                arc(c + QELvector(0, 0, r * std::sin(v)), QELvector(r * std::cos(v), 0, 0),
                    QELvector(0, r * std::cos(v), 0), u0, u1);
            }
            for (double u : {u0, u1}) {
                arc(c, QELvector(r * std::cos(u), r * std::sin(u), 0), QELvector(0, 0, r), v0, v1);
            }
            normal_points(face, false);
        } else if (const auto* torus = kind_cast<TORUS>(surface)) {
            const double R = torus->major_radius(), r = torus->minor_radius();
            const QELposition& c = torus->centre();
            for (double v : {v0, v1}) {
                const double ring = R + r * std::cos(v);
                arc(c + QELvector(0, 0, r * std::sin(v)), QELvector(ring, 0, 0), QELvector(0, ring, 0), u0, u1);
            }
            for (double u : {u0, u1}) {
                const QELvector d(std::cos(u), std::sin(u), 0);
                arc(c + d * R, d * r, QELvector(0, 0, r), v0, v1);
            }
            normal_points(face, true);
        } else if (const auto* triangulation = kind_cast<MESH_SURFACE>(surface)) {
            points(triangulation->nodes(), triangulation->node_count());
            for_each_face_edge(face, [this](EDGE* edge) { edge_box(*edge); });
        } else {
            ok_ = false;
        }
    }

    // A plane's region is bounded by its loops; without loops it is its parameter rectangle.
    void plane_box(const FACE& face, const PLANE& plane) {
        if (!face.loops().empty()) {
            for_each_face_edge(face, [this](EDGE* edge) { edge_box(*edge); });
            return;
        }
        for (double u : {face.u_range().start_pt(), face.u_range().end_pt()}) {
            for (double v : {face.v_range().start_pt(), face.v_range().end_pt()})
                point(plane.eval(u, v));
        }
    }

    // Points of a sphere or torus patch whose normal is parallel to a model axis. Their (u, v)
    // come from the normal n = (cos v cos u, cos v sin u, sin v); on a torus the inner side
    // (u + pi, pi - v) has the same normal. Along the axis of revolution u is free.
    void normal_points(const FACE& face, bool inner_side_too) {
        const double u_free = face.u_range().start_pt();
        for (int k = 0; k < 3; ++k) {
            for (double sign : {1.0, -1.0}) {
                // The local direction that the transform turns into model axis k.
                const double nx = sign * t_.rotation_element(k, 0);
                const double ny = sign * t_.rotation_element(k, 1);
                const double nz = sign * t_.rotation_element(k, 2);
                const double u = std::hypot(nx, ny) > 0.0 ? std::atan2(ny, nx) : u_free;
                const double v = std::asin(std::fmax(-1.0, std::fmin(1.0, nz)));
                candidate(face, u, v);
                if (inner_side_too) candidate(face, u + kPi, kPi - v);
            }
        }
    }

    void candidate(const FACE& face, double u, double v) {
        if (angle_within(u, face.u_range().start_pt(), face.u_range().end_pt()) &&
            angle_within(v, face.v_range().start_pt(), face.v_range().end_pt())) {
            point(face.geometry()->eval(u, v));
        }
    }

    void facet_body_box(const FACET_BODY& body) {
        for (int i = 0; i < body.num_faces(); ++i) {
            const Qel_raw_mesh& mesh = body.get_face_mesh(i);
            const double* xyz = mesh.vertex_coordinates();
            for (int v = 0; v < mesh.vertex_count(); ++v)
                point(QELposition(xyz[3 * v], xyz[3 * v + 1], xyz[3 * v + 2]));
        }
    }

    const QELtransf& t_;
    QELbox& box_;
    bool ok_ = true;
};

} // namespace

bool entity_box(ENTITY* e, BoxFrame frame, QELbox& box) {
    const auto walk = [e, frame](QELbox& fresh) {
        const QELtransf t = frame == BoxFrame::model ? get_owner_transf(e) : QELtransf();
        return BoxWalk(t, fresh).entity(e);
    };
    if (!is_BODY(e)) {
        box = QELbox();
        return walk(box);
    }
    const auto* body = static_cast<const BODY*>(e);
    return (frame == BoxFrame::model ? placed_box(*body) : local_box(*body)).get(box, walk);
}

void forget_owner_boxes(ENTITY* e) {
    ENTITY* top = get_owner(e);
    if (is_BODY(top)) forget_boxes(*static_cast<BODY*>(top));
}

outcome api_get_entity_box(ENTITY* e, QELposition& low, QELposition& high, QELbox_options*, QUOR_OPTIONS*) {
    if (int err = quor_fault_check("api_get_entity_box")) return outcome(err);
    if (err_mess_type err = entity_error(e)) return outcome(err);
    QELbox box;
    if (!entity_box(e, BoxFrame::model, box)) return outcome(QUOR_WRONG_TYPE);
    low = box.low();
    high = box.high();
    return outcome();
}
