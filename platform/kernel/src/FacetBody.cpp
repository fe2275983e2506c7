/*
 * Owns its raw meshes, deleting them with the body, and hands them out by an index checked against
 * num_faces().
 */
#include "QuorKernel/Errors.h"
#include "QuorKernel/Topology.h"

FACET_BODY::~FACET_BODY() {
    for (Qel_raw_mesh* m : meshes_)
        delete m;
}

const Qel_raw_mesh& FACET_BODY::get_face_mesh(int i) const {
    if (i < 0 || i >= num_faces()) throw quor_exception(QUOR_INDEX_RANGE);
    return *meshes_[static_cast<std::size_t>(i)];
}

void FACET_BODY::set_transform(const QELtransf& t) {
    transf_ = t;
    backup();
}
