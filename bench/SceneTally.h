#pragma once
#include <QELVizCore/SceneNode.h>

/// What a scene holds, counted by walking its tree.
struct SceneTally {
    long long nodes = 0;     ///< nodes below the walked one, itself included
    long long items = 0;     ///< geometry items of every kind
    long long triangles = 0; ///< triangles of the mesh items
    long long bytes = 0;     ///< heap bytes of nodes, names, child and item lists, items and their arrays
};

/// Tallies `node` and everything below it.
SceneTally TallyScene(const QELVizCore::SceneNode& node);
