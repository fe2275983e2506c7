#pragma once
#include <QuorKernel/QuorKernel.h>

/// A raw facet-body mesh that raises a kernel error (QUOR_INJECTED_FAULT) when its
/// coordinates are read. Owned by the facet body it is put into.
class FailingRawMesh : public Qel_raw_mesh {
public:
    int vertex_count() const override { return 3; }
    const double* vertex_coordinates() const override { throw quor_exception(QUOR_INJECTED_FAULT); }
    int triangle_count() const override { return 1; }
    const int* triangle_indices() const override { return indices_; }

private:
    const int indices_[3] = {0, 1, 2};
};

/// Replaces face mesh `index` of `body` with a failing one.
inline void BreakFaceMesh(FACET_BODY* body, std::size_t index) {
    delete body->meshes_rw().at(index);
    body->meshes_rw()[index] = new FailingRawMesh();
}

/// An indexed mesh whose node cursor cannot step past its first node.
class UnreadableMesh : public INDEXED_MESH {
public:
    int next_node(MESH_NODE&) const override { return 0; }
};
