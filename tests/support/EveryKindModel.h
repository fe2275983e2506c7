#pragma once
#include "support/ModelBuilder.h"

/// Handles to the entities of a model that holds one entity of every kind a pass draws, with
/// the attributes that steer it: a coloured, translucent block with one face and one edge of
/// their own colour, a cylinder, a planar sheet, a closed wire, a moved facet body of two
/// meshes, a coordinate system, a free point, vertex, edge and face, a block shown 0, a point
/// left out by a collection of group type 3, and a group. The builder owns them all.
struct EveryKindModel {
    BODY* block = nullptr;
    BODY* cylinder = nullptr;
    BODY* sheet = nullptr;
};

/// Adds the entities of an EveryKindModel to `model`, in the order listed there.
EveryKindModel AddEveryKind(ModelBuilder& model);
