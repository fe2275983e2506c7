#include "support/KernelAccounting.h"
#include "support/ModelBuilder.h"
#include "support/RendererProbe.h"
#include <QELVizCore/VizCore.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace QELVizCore;

namespace {

using Key = std::tuple<std::uint64_t, int, std::uint64_t>;

Key keyOf(const EntityId& id) { return Key(id.GetFirstId(), id.GetType(), id.GetSecondId()); }

RenderId pathOf(const SceneNode& node) {
    std::vector<std::uint64_t> ids;
    for (const SceneNode* at = &node; at->parent != nullptr; at = at->parent)
        ids.insert(ids.begin(), at->id);
    return RenderId(0, ids);
}

/// Every node of the subtree below `node`, depth first.
void collectNodes(const SceneNode& node, std::vector<const SceneNode*>& out) {
    for (const auto& child : node.children) {
        out.push_back(child);
        collectNodes(*child, out);
    }
}

class PickingRoundTrip : public KernelAccountedTest {
protected:
    ModelBuilder model;
    SceneBuilder scene;
    PartProbe renderer{&model.Part(), &scene, nullptr};

    /// The entity ids of every face, edge and vertex of the model's bodies, and of the bodies.
    std::set<Key> modelEntities(const std::vector<BODY*>& bodies) {
        std::set<Key> out;
        for (BODY* body : bodies) {
            const std::uint64_t owner = renderer.tagEntity(body);
            out.insert(Key(owner, ET_BODY, owner));
            const auto add = [&](outcome (*list)(ENTITY*, ENTITY_LIST&, int, QUOR_OPTIONS*), EntityType type) {
                ENTITY_LIST entities;
                list(body, entities, 0, nullptr);
                entities.init();
                while (ENTITY* entity = entities.next())
                    out.insert(Key(renderer.tagEntity(entity), type, owner));
            };
            add(api_get_faces, ET_FACE);
            add(api_get_edges, ET_EDGE);
            add(api_get_vertices, ET_VERTEX);
        }
        return out;
    }
};

// Every body, face, edge and vertex node of a rendered model converts to the entity id of its
// model entity, and that id converts back to the same node.
TEST_F(PickingRoundTrip, EveryModelNodeConvertsToItsEntityAndBack) {
    std::vector<BODY*> bodies = {model.Block(10, 20, 5), model.Cylinder(2, 6), model.Sheet(3, 4),
                                 model.Wire({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), model.Block(1, 1, 1)};
    ModelBuilder::Translate(bodies[1], QELvector(20, 0, 0));
    api_rh_set_entity_rgb(bodies[0], rgb_color(1, 0, 0));
    api_set_id_attribute(bodies[4], 5000); // a tag from the id attribute
    ASSERT_TRUE(renderer.Render());

    std::vector<const SceneNode*> nodes;
    collectNodes(scene.Root(), nodes);
    std::set<Key> converted;
    for (const SceneNode* node : nodes) {
        const bool entityNode = node->kind == NodeKind::Entity && node->parent->kind == NodeKind::Group;
        if (!entityNode && node->kind != NodeKind::Body) continue;
        const RenderId path = pathOf(*node);
        SCOPED_TRACE(ToUtf8(node->name) + " " + std::to_string(node->id));
        EntityId entity;
        ASSERT_TRUE(renderer.Convert(path, entity));
        RenderId back;
        EXPECT_TRUE(renderer.Convert(entity, back));
        EXPECT_EQ(back, path);
        EXPECT_TRUE(converted.insert(keyOf(entity)).second) << "two nodes convert to one entity";
    }
    EXPECT_EQ(converted, modelEntities(bodies));

    // The part container answers both ways too.
    EntityId part;
    ASSERT_TRUE(renderer.Convert(renderer.partRenderId, part));
    EXPECT_EQ(part.GetType(), ET_PART);
    RenderId partPath;
    EXPECT_TRUE(renderer.Convert(part, partPath));
    EXPECT_EQ(partPath, renderer.partRenderId);
}

} // namespace
