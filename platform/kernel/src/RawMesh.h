#pragma once
#include "QuorKernel/Topology.h"

#include <utility>
#include <vector>

/// The stored triangle mesh of one facet-body face; keeps its own copy of the arrays.
class RawMesh : public Qel_raw_mesh {
public:
    RawMesh(std::vector<double> coordinates, std::vector<int> triangles)
        : coordinates_(std::move(coordinates)), triangles_(std::move(triangles)) {}
    int vertex_count() const override { return static_cast<int>(coordinates_.size() / 3); }
    const double* vertex_coordinates() const override { return coordinates_.data(); }
    int triangle_count() const override { return static_cast<int>(triangles_.size() / 3); }
    const int* triangle_indices() const override { return triangles_.data(); }

private:
    std::vector<double> coordinates_;
    std::vector<int> triangles_;
};
