#include "Angles.h"
#include "ApiChecks.h"
#include "FaultPoints.h"
#include "QuorKernel/Construction.h"
#include "TopologyBuilder.h"

// Solid primitives, centred at the origin of their local frame. Every face has
// `reversed` false: each surface is made with its own normal pointing out of the solid.

namespace {

// Frustum about z from z = -h/2 (radius r0) to z = +h/2 (radius r1); a zero radius is an apex.
//  - Lateral face first: CONE through the base centre (0, 0, -h/2), axis +z, ref +x; u in
//    [0, 2pi] is the angle from +x, v in [0, h] the height above the base. Its loops are the
//    bounding circles in v: the base circle (coedge along the edge, pcurve) and then the top
//    circle (coedge against the edge, pcurve). It has no seam edge.
//  - Then the base cap (PLANE, normal -z) and the top cap (PLANE, normal +z), each with the
//    circle edge as its single loop, running so that the loop is counter-clockwise seen from
//    outside: against the base circle, along the top circle. Caps carry no pcurve.
//  - Each circle is an ELLIPSE about +z with ref +x, t in [0, 2pi], one vertex at t = 0.
BODY* make_frustum(double r0, double r1, double h) {
    TopologyBuilder b;
    const QELunit_vector up(0, 0, 1), down(0, 0, -1), ref(1, 0, 0);
    const QELposition base(0, 0, -h / 2), top(0, 0, h / 2);
    auto* lateral = new FACE(new CONE(base, up, ref, r0, r1, h), false, QELinterval(0, kTwoPi), QELinterval(0, h));
    std::vector<FACE*> faces{lateral};
    // An end circle of radius r > 0: a loop of the lateral face and the single loop of a cap
    // facing `outward`, which uses the circle the other way round.
    const auto end_circle = [&](const QELposition& centre, double r, const QELunit_vector& outward,
                                bool lateral_reversed) {
        if (r <= 0.0) return;
        EDGE* circle = b.circle_edge(centre, up, ref, r);
        TopologyBuilder::add_loop(lateral, {TopologyBuilder::coedge(circle, lateral_reversed, true)});
        auto* cap = new FACE(new PLANE(centre, outward, ref), false, QELinterval(-r, r), QELinterval(-r, r));
        TopologyBuilder::add_loop(cap, {TopologyBuilder::coedge(circle, !lateral_reversed, false)});
        faces.push_back(cap);
    };
    end_circle(base, r0, down, false);
    end_circle(top, r1, up, true);
    return shell_body(faces, b);
}

} // namespace

// Corner i has x, y, z at the + side where bit 0, 1, 2 of i is set. Faces in the order -z, +z,
// -y, +y, -x, +x, each a PLANE with outward normal whose single loop runs counter-clockwise
// seen from outside; every edge is a STRAIGHT shared by two faces, running along its coedge in
// the first face that uses it and against it in the second.
outcome api_make_cuboid(double x, double y, double z, BODY*& body) {
    if (int err = quor_fault_check("api_make_cuboid")) return outcome(err);
    if (!positive_size(x) || !positive_size(y) || !positive_size(z)) return outcome(QUOR_BAD_ARGUMENT);
    TopologyBuilder b;
    std::vector<VERTEX*> corners;
    for (int i = 0; i < 8; ++i) {
        corners.push_back(
            b.vertex(QELposition((i & 1) ? x / 2 : -x / 2, (i & 2) ? y / 2 : -y / 2, (i & 4) ? z / 2 : -z / 2)));
    }
    struct Side {
        int ring[4];
        QELunit_vector normal;
    };
    const Side sides[6] = {
        {{0, 2, 3, 1}, QELunit_vector(0, 0, -1)}, {{4, 5, 7, 6}, QELunit_vector(0, 0, 1)},
        {{0, 1, 5, 4}, QELunit_vector(0, -1, 0)}, {{2, 6, 7, 3}, QELunit_vector(0, 1, 0)},
        {{0, 4, 6, 2}, QELunit_vector(-1, 0, 0)}, {{1, 3, 7, 5}, QELunit_vector(1, 0, 0)},
    };
    std::vector<FACE*> faces;
    for (const Side& s : sides) {
        faces.push_back(
            b.polygon_face({corners[s.ring[0]], corners[s.ring[1]], corners[s.ring[2]], corners[s.ring[3]]}, s.normal));
    }
    body = shell_body(faces, b);
    return outcome();
}

outcome api_make_cylinder(double radius, double height, BODY*& body) {
    if (int err = quor_fault_check("api_make_cylinder")) return outcome(err);
    if (!positive_size(radius) || !positive_size(height)) return outcome(QUOR_BAD_ARGUMENT);
    body = make_frustum(radius, radius, height);
    return outcome();
}

outcome api_make_cone(double base_radius, double top_radius, double height, BODY*& body) {
    if (int err = quor_fault_check("api_make_cone")) return outcome(err);
    if (!all_finite({base_radius, top_radius}) || base_radius < 0.0 || top_radius < 0.0 || !positive_size(height) ||
        (base_radius == 0.0 && top_radius == 0.0)) {
        return outcome(QUOR_BAD_ARGUMENT);
    }
    body = make_frustum(base_radius, top_radius, height);
    return outcome();
}

// One SPHERE face about the origin, u in [0, 2pi] (longitude), v in [-pi/2, pi/2] (latitude);
// no loops, edges or vertices.
outcome api_make_sphere(double radius, BODY*& body) {
    if (int err = quor_fault_check("api_make_sphere")) return outcome(err);
    if (!positive_size(radius)) return outcome(QUOR_BAD_ARGUMENT);
    TopologyBuilder b;
    body = shell_body(
        {new FACE(new SPHERE(QELposition(), radius), false, QELinterval(0, kTwoPi), QELinterval(-kPi / 2, kPi / 2))},
        b);
    return outcome();
}

// One TORUS face about z through the origin, u and v in [0, 2pi]; no loops, edges or vertices.
outcome api_make_torus(double major_radius, double minor_radius, BODY*& body) {
    if (int err = quor_fault_check("api_make_torus")) return outcome(err);
    if (!positive_size(major_radius) || !positive_size(minor_radius) || minor_radius >= major_radius) {
        return outcome(QUOR_BAD_ARGUMENT);
    }
    TopologyBuilder b;
    body = shell_body({new FACE(new TORUS(QELposition(), major_radius, minor_radius), false, QELinterval(0, kTwoPi),
                                QELinterval(0, kTwoPi))},
                      b);
    return outcome();
}
