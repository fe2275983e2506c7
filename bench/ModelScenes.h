#pragma once
#include "BenchModels.h"
#include "RenderedPart.h"
#include <stdexcept>
#include <vector>

/// The benchmark models, each with its scene and renderer (nothing rendered yet).

/// A facet body of 10 face meshes of 2 x 224^2 triangles: 1,003,520 triangles.
struct FacetBodyScene : RenderedPart {
    static constexpr int faces = 10;
    static constexpr int cells = 224;
    static constexpr long long triangles = 2LL * faces * cells * cells;
    FACET_BODY* body = AddGridFacetBody(model, faces, cells);
};

/// A sphere that the kernel facets to about 1,000,000 triangles (the tolerance is set for the
/// whole process), with its facet counts.
struct SphereScene : RenderedPart {
    BODY* sphere = AddSphereOfAbout(model, 1000000);
    FacetCounts facets = CountFacets(sphere);
};

/// `count` placed and coloured bodies of one shape.
struct PlacedScene : RenderedPart {
    /// Geometry items a pass draws per block: 6 face meshes, 12 edge polylines, 8 vertex points.
    static constexpr long long itemsPerBlock = 6 + 12 + 8;
    PlacedScene(Shape shape, int count) : bodies(AddPlacedBodies(model, shape, count)) {}
    std::vector<BODY*> bodies;
};

/// The process's one model of each kind, made at first use. Function-local statics end in the
/// reverse order of their making, as the model builders' default streams require.
inline FacetBodyScene& facetBodyScene() {
    static FacetBodyScene scene;
    return scene;
}
inline SphereScene& sphereScene() {
    static SphereScene scene;
    return scene;
}
/// Parts of 1,000, 10,000 and 100,000 blocks.
inline PlacedScene& blocksScene(int count) {
    if (count == 1000) {
        static PlacedScene scene(Shape::Block, 1000);
        return scene;
    }
    if (count == 10000) {
        static PlacedScene scene(Shape::Block, 10000);
        return scene;
    }
    if (count == 100000) {
        static PlacedScene scene(Shape::Block, 100000);
        return scene;
    }
    throw std::invalid_argument("no blocks model of that size");
}
/// A part of 100,000 sheets.
inline PlacedScene& sheetsScene() {
    static PlacedScene scene(Shape::Sheet, 100000);
    return scene;
}
