#pragma once
#include <QuorKernel/Entity.h>

namespace QuorViz {

/// Kinds whose change can alter the shape of an edge (and of the faces that use it).
inline bool isEdgeLike(const ENTITY* e) {
    return is_APOINT(e) || is_VERTEX(e) || is_PCURVE(e) || is_CURVE(e) || is_COEDGE(e) || is_EDGE(e);
}

/// Kinds whose change can alter the shape of a face.
inline bool isFaceLike(const ENTITY* e) { return isEdgeLike(e) || is_LOOP(e) || is_SURFACE(e) || is_FACE(e); }

} // namespace QuorViz
