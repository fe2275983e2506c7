/*
 * Builds a facet body from flat coordinate and index arrays, one raw mesh per face in the given
 * order. All faces are checked before the body is allocated, so bad data leaves `body` unchanged.
 */
#include "ApiChecks.h"
#include "FaultPoints.h"
#include "QuorKernel/Construction.h"
#include "RawMesh.h"

namespace {

err_mess_type face_data_error(const facet_face_data& face) {
    if (face.coordinates.size() % 3 != 0 || face.triangles.size() % 3 != 0) return QUOR_BAD_ARGUMENT;
    for (double c : face.coordinates) {
        if (!std::isfinite(c)) return QUOR_BAD_ARGUMENT;
    }
    // Three coordinates make a vertex: 12 of them allow indices 0 to 3, and 4 gives
    // QUOR_INDEX_RANGE.
    const auto vertex_count = static_cast<long long>(face.coordinates.size() / 3);
    for (int index : face.triangles) {
        if (index < 0 || index >= vertex_count) return QUOR_INDEX_RANGE;
    }
    return QUOR_NO_ERROR;
}

} // namespace

outcome api_make_facet_body(const std::vector<facet_face_data>& faces, FACET_BODY*& body) {
    if (int err = quor_fault_check("api_make_facet_body")) return outcome(err);
    for (const facet_face_data& face : faces) {
        if (err_mess_type err = face_data_error(face)) return outcome(err);
    }
    auto* made = new FACET_BODY;
    for (const facet_face_data& face : faces)
        made->meshes_rw().push_back(new RawMesh(face.coordinates, face.triangles));
    body = made;
    return outcome();
}
