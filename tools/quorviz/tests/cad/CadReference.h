#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <vector>

/// What Open CASCADE itself makes of a CAD file, through its own traversal of the document (the
/// leaf nodes of its document explorer, TopExp over each placed shape), after meshing it with
/// BRepMesh at the same deflection and angle: the figures the tool must agree with.
struct CadReference {
    int bodies = 0; ///< solids of the placed leaves, and one per leaf with faces outside solids
    int faces = 0;  ///< faces with a triangulation
    int edges = 0;  ///< distinct edges per body that are not degenerated
    int points = 0; ///< distinct vertices of those edges per body
    std::size_t triangles = 0;
    std::array<double, 3> low{}, high{}; ///< the box of every placed triangulation node
    /// Per body, in the document's order: each face's colour as the document resolves it
    /// (face, shell, solid, product, instance) as sRGB bytes with alpha, or -1s for none.
    std::vector<std::vector<std::array<int, 4>>> faceColors;
};

/// Reads and meshes `path` (STEP, IGES or BREP by its extension); false when it cannot.
bool ComputeCadReference(const std::string& path, double deflection, double angleDegrees, CadReference& reference);
