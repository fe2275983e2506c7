#pragma once
#include "support/KernelAccounting.h"
#include "support/ModelBuilder.h"
#include "support/RendererProbe.h"
#include <QELVizCore/TestKnobs.h>
#include <QELVizCore/VizCore.h>
#include <QuorKernel/QuorKernel.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

/// Rendering attributes for scene tests; a failing kernel call throws std::runtime_error.
inline void SetColor(ENTITY* entity, double red, double green, double blue) {
    if (!api_rh_set_entity_rgb(entity, rgb_color(red, green, blue)).ok())
        throw std::runtime_error("api_rh_set_entity_rgb failed");
}
inline void SetTransparency(ENTITY* entity, double transparency) {
    if (!api_rh_set_material_transparency(entity, transparency).ok())
        throw std::runtime_error("api_rh_set_material_transparency failed");
}
inline void SetId(ENTITY* entity, unsigned id) {
    if (!api_set_id_attribute(entity, id).ok()) throw std::runtime_error("api_set_id_attribute failed");
}

/// Gives a body and its topology fixed tags, so scene dumps do not depend on kernel ids: the
/// body `base`, its faces base + 10, + 11, ..., edges base + 30, ..., vertices base + 60, ...
/// in the kernel's order.
inline void NumberTopology(ENTITY* body, unsigned base) {
    SetId(body, base);
    const struct {
        outcome (*listing)(ENTITY*, ENTITY_LIST&, int, QUOR_OPTIONS*);
        unsigned first;
    } groups[] = {{&api_get_faces, base + 10}, {&api_get_edges, base + 30}, {&api_get_vertices, base + 60}};
    for (const auto& group : groups) {
        ENTITY_LIST members;
        group.listing(body, members, 0, nullptr);
        unsigned id = group.first;
        members.init();
        for (ENTITY* member = members.next(); member != nullptr; member = members.next())
            SetId(member, id++);
    }
}

/// A model, a scene and a renderer over the model's entity list, with the debug stream
/// captured. The kernel's accounting is checked after all of them are gone, so every test
/// also proves that it gave back what it allocated.
class SceneFixture : public KernelAccountedTest {
protected:
    ~SceneFixture() override {
        scene.GetGeometryItemFactory()->ClearFaults();
        quor_faults_reset();
    }

    /// The only child of the scene's top level.
    const QELVizCore::SceneNode& TopNode() const {
        if (scene.Root().children.size() != 1) throw std::logic_error("expected one top-level node");
        return *scene.Root().children.front();
    }
    /// Item `index` of `node` as the kind asked for; throws when it is not there.
    template <class Item> static const Item& ItemOf(const QELVizCore::SceneNode& node, std::size_t index = 0) {
        const Item* item = index < node.items.size() ? dynamic_cast<const Item*>(node.items[index].get()) : nullptr;
        if (item == nullptr) throw std::logic_error("no such item");
        return *item;
    }

    ModelBuilder model;
    QELVizCore::SceneBuilder scene;
    ListProbe renderer{&model.List(), &scene, nullptr};
    QELVizCore::DebugCapture debug;
};

/// An open body node "T" (id 1) that emitters draw into.
struct TestNode {
    explicit TestNode(QELVizCore::SceneBuilder& scene) : context(&scene, 1, QELVizCore::ToUString("T")) {}
    QELVizCore::BodyContext context;
};
