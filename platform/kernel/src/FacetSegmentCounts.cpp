#include "Faceter.h"
#include "QuorKernel/EntityList.h"
#include "QuorKernel/Topology.h"
#include "ThreadScratch.h"
#include "TopologyWalk.h"

#include <algorithm>

namespace {

/// The members of one group, each once, in the order met; the list only holds the pointers.
/// Most groups are a lone edge between planes, which the list holds without an index, and the
/// list is kept per thread between groups (ThreadScratch), so counting allocates nothing.
struct GroupMembers {
    ENTITY_LIST list;
    void clear() { recycle(list); }
};

} // namespace

// Breadth-first over gridded faces and the edges of their loops.
int group_segments(const ENTITY* seed, const FacetTolerance& tol) {
    const ThreadScratch<GroupMembers> scratch;
    ENTITY_LIST& members = scratch->list;
    members.add(const_cast<ENTITY*>(seed));
    auto visit = [&](const ENTITY* e) { members.add(const_cast<ENTITY*>(e)); };
    int segments = 0;
    for (int i = 0; i < members.count(); ++i) {
        int own = -1;
        if (is_FACE(members[i])) {
            const auto* face = static_cast<const FACE*>(members[i]);
            own = surface_columns(*face, tol);
            for_each_face_edge(*face, visit);
        } else if (is_EDGE(members[i])) {
            const auto* edge = static_cast<const EDGE*>(members[i]);
            own = curve_segments(*edge, tol);
            for (const COEDGE* coedge : edge->coedges()) {
                const ENTITY* loop = coedge->owner();
                if (!is_LOOP(loop) || !is_FACE(loop->owner())) continue;
                const auto* face = static_cast<const FACE*>(loop->owner());
                if (is_gridded_face(*face)) visit(face);
            }
        }
        if (own < 0) return -1;
        segments = std::max(segments, own);
    }
    return segments;
}
