#pragma once
#include "Color.h"
#include "GeometryItems.h"
#include "Ids.h"
#include "UString.h"
#include <memory>
#include <vector>

namespace QELVizCore {

enum class NodeKind { Scene, Container, Body, Group, Entity };

/// A node of the scene tree. Owns its geometry items. Its children belong to the scene builder
/// that made them: clearing or removing them frees their items and gives their memory back to
/// the builder for later nodes; the builder frees them all when it goes.
struct SceneNode {
    NodeKind kind = NodeKind::Scene;
    std::uint64_t id = 0; ///< a group's id is its entity type
    UString name;
    int type = 0;      ///< container type or group entity type
    RGBAColor color;   ///< entity nodes
    bool flag = false; ///< the entity context's boolean
    SceneNode* parent = nullptr;
    std::vector<SceneNode*> children;
    std::vector<std::unique_ptr<AGeometryItem>> items;
};

} // namespace QELVizCore
