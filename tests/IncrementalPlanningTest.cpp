#include "support/BoxAssertions.h"
#include "support/Concurrently.h"
#include "support/CountingRenderer.h"
#include "support/KernelAccounting.h"
#include "support/KernelFaults.h"
#include "support/ModelBuilder.h"
#include "support/RendererProbe.h"
#include "support/SameScene.h"
#include <QELVizCore/TestKnobs.h>
#include <QELVizCore/VizCore.h>
#include <QuorKernel/QuorKernel.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kBlocks = 5;

/// `count` unit blocks of `model` in a row along x, 2 apart.
std::vector<BODY*> PlaceBlocks(ModelBuilder& model, int count) {
    std::vector<BODY*> blocks;
    for (int i = 0; i < count; ++i) {
        blocks.push_back(model.Block(1, 1, 1));
        ModelBuilder::Translate(blocks.back(), QELvector(2.0 * i, 0, 0));
    }
    return blocks;
}

/// A part renderer that counts how often it lists its model.
class ListingCountingProbe : public PartProbe {
public:
    using PartProbe::PartProbe;
    mutable int listings = 0;

protected:
    void getEntitiesImpl(ENTITY_LIST& out) const override {
        ++listings;
        PartProbe::getEntitiesImpl(out);
    }
};

/// A renderer with incremental passes on over a host's list, at "ROOT" of a scene of its own.
struct ListedModel {
    explicit ListedModel(ENTITY_LIST& entities) : list(entities), renderer(&entities, &scene, &parent) {
        renderer.SetIncrementalPasses(true);
    }
    /// The scene a fresh renderer draws in one full pass over the list as it is now, and its
    /// extent.
    std::string FullScene(QELbox* extent = nullptr) {
        QELVizCore::SceneBuilder fresh;
        ListProbe full(&list, &fresh, &parent);
        EXPECT_TRUE(full.Render());
        if (extent != nullptr) *extent = full.GetGeometryBox();
        return fresh.Dump();
    }

    ENTITY_LIST& list;
    QELVizCore::RenderId parent;
    QELVizCore::SceneBuilder scene;
    ListProbe renderer;
};

/// Five placed blocks in a part, the state noted after building (so the state a pass records
/// starts with an empty board), and a renderer with incremental passes on that has drawn them.
struct PlacedBlocks {
    PlacedBlocks() : blocks(PlaceBlocks(model, kBlocks)) {
        model.NoteState();
        renderer.SetIncrementalPasses(true);
    }

    /// The scene a fresh renderer draws in one full pass over the same model, and its extent.
    std::string FullScene(QELbox* extent = nullptr) {
        QELVizCore::SceneBuilder fresh;
        PartProbe full(&model.Part(), &fresh, &parent);
        EXPECT_TRUE(full.Render());
        if (extent != nullptr) *extent = full.GetGeometryBox();
        return fresh.Dump();
    }

    /// The pass after an edit (noted as a state first, unless `note` is false): it must render,
    /// leave the scene and extent of a fresh full pass, and record what the next change test
    /// compares with (the active state, its stamp, the number of entities to render). The
    /// entities it drew.
    int PassAfterEdit(bool note = true) {
        if (note) model.NoteState();
        EXPECT_TRUE(renderer.Render());
        QELbox fullExtent;
        EXPECT_TRUE(SameScene(scene.Dump(), FullScene(&fullExtent)));
        EXPECT_TRUE(SameBox(renderer.GetGeometryBox(), fullExtent, 0.0));
        DELTA_STATE* active = model.ActiveState();
        EXPECT_EQ(renderer.lastState, active);
        EXPECT_EQ(renderer.lastStateStamp, active->stamp);
        ENTITY_LIST entities;
        renderer.getEntitiesToRender(entities);
        EXPECT_EQ(renderer.lastEntityCount, entities.count());
        return renderer.GetRedrawnCount();
    }

    ModelBuilder model;
    std::vector<BODY*> blocks;
    QELVizCore::RenderId parent;
    QELVizCore::SceneBuilder scene;
    PartProbe renderer{&model.Part(), &scene, &parent};
};

void Recolor(ENTITY* entity) { ASSERT_TRUE(api_rh_set_entity_rgb(entity, rgb_color(0.2, 0.4, 0.6)).ok()); }

class IncrementalPlanningTest : public KernelAccountedTest {};

TEST_F(IncrementalPlanningTest, RedrawsWhatTheBulletinsNameAndFallsBackWhenUnsure) {
    struct Case {
        const char* name;
        std::function<void(PlacedBlocks&)> edit;
        int redrawn; // kBlocks or more: a full pass
    };
    const Case cases[] = {
        {"a block moved", [](PlacedBlocks& m) { ModelBuilder::Translate(m.blocks[2], QELvector(0, 3, 0)); }, 1},
        // The later block's bulletins come first; the extent is merged in list order.
        {"two blocks moved outwards, the later one first",
         [](PlacedBlocks& m) {
             ModelBuilder::Translate(m.blocks[4], QELvector(5, 0, 0));
             ModelBuilder::Translate(m.blocks[0], QELvector(-5, 0, 0));
         },
         2},
        {"a face recoloured", [](PlacedBlocks& m) { Recolor(ModelBuilder::Faces(m.blocks[1]).front()); }, 1},
        {"two blocks recoloured",
         [](PlacedBlocks& m) {
             Recolor(m.blocks[0]);
             Recolor(m.blocks[4]);
         },
         2},
        {"a block deleted", [](PlacedBlocks& m) { m.model.Delete(m.blocks[3]); }, 0},
        {"a block taken out of the part", [](PlacedBlocks& m) { m.model.RemoveFromModel(m.blocks[0]); }, 0},
        {"a block added", [](PlacedBlocks& m) { m.model.Block(2, 2, 2); }, 1},
        {"only the part's modified flag", [](PlacedBlocks& m) { m.model.Part().set_modified(true); }, 0},
        {"a block hidden", [](PlacedBlocks& m) { ModelBuilder::AddInteger(m.blocks[1], "ATTRIB_XQUOR_SHOW", 0); },
         kBlocks - 1},
        {"a block's id changed", [](PlacedBlocks& m) { ASSERT_TRUE(api_set_id_attribute(m.blocks[1], 900).ok()); },
         kBlocks},
        // Full, with the collection's own (empty) node among those drawn.
        {"a collection made", [](PlacedBlocks& m) { m.model.Collection({m.blocks[1]}); }, kBlocks + 1},
        {"an entity outside the model made",
         [](PlacedBlocks&) {
             BODY* loose = nullptr;
             ASSERT_TRUE(api_make_cuboid(1, 1, 1, loose).ok());
         },
         kBlocks},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlacedBlocks m;
        ASSERT_TRUE(m.renderer.Render());
        c.edit(m);
        EXPECT_EQ(m.PassAfterEdit(), c.redrawn);
        // The records follow: the next edit is incremental again.
        Recolor(m.model.Block(3, 3, 3));
        EXPECT_EQ(m.PassAfterEdit(), 1);
    }
}

TEST_F(IncrementalPlanningTest, ChangesInTheRecordedStateAreFollowedOnlyFromAnEmptyBoard) {
    // Edits made in the state the pass recorded, with no state noted after them.
    {
        PlacedBlocks m;
        ASSERT_TRUE(m.renderer.Render());
        Recolor(m.blocks[2]);
        EXPECT_EQ(m.PassAfterEdit(false), 1);
        // The recorded state now has bulletins from before the pass: a further change of an
        // entity it names might not show, so the next pass is full.
        Recolor(m.blocks[3]);
        EXPECT_EQ(m.PassAfterEdit(false), kBlocks);
    }
    // Several states noted between two passes are followed back along the chain.
    PlacedBlocks m;
    ASSERT_TRUE(m.renderer.Render());
    ModelBuilder::Translate(m.blocks[0], QELvector(0, 0, 1));
    m.model.NoteState();
    Recolor(m.blocks[4]);
    EXPECT_EQ(m.PassAfterEdit(), 2);
}

TEST_F(IncrementalPlanningTest, CoordinateSystemsAndSecondRenderersTakeFullPasses) {
    {
        PlacedBlocks m;
        m.model.Wcs(QELposition(0, 0, 0), QELvector(1, 0, 0), QELvector(0, 1, 0));
        m.model.NoteState();
        ASSERT_TRUE(m.renderer.Render());
        Recolor(m.blocks[1]); // the extent stays: the glyph holds
        EXPECT_EQ(m.PassAfterEdit(), 1);
        ModelBuilder::Translate(m.blocks[4], QELvector(50, 0, 0)); // the extent grows
        EXPECT_EQ(m.PassAfterEdit(), kBlocks + 1);
    }
    PlacedBlocks m;
    RendererCounts counts;
    m.renderer.SetPMIRenderer(new CountingRenderer(counts));
    ASSERT_TRUE(m.renderer.Render());
    Recolor(m.blocks[1]);
    m.model.NoteState();
    ASSERT_TRUE(m.renderer.Render());
    EXPECT_EQ(m.renderer.GetRedrawnCount(), kBlocks);
}

TEST_F(IncrementalPlanningTest, AListedEntityOfAnotherEntityIsCheckedAtEveryPass) {
    // A face listed on its own draws an empty node of its own id; a change of its attributes is
    // posted for its body, which the list holds too.
    ModelBuilder model;
    BODY* block = model.Block(1, 1, 1);
    FACE* face = ModelBuilder::Faces(block).front();
    model.AddToModel(face);
    model.NoteState();
    ListedModel listed(model.List());
    ASSERT_TRUE(listed.renderer.Render());
    ASSERT_TRUE(api_set_id_attribute(face, 900).ok());
    model.NoteState();
    ASSERT_TRUE(listed.renderer.Render());
    EXPECT_EQ(listed.renderer.GetRedrawnCount(), 2); // full: the face's node takes its new id
    EXPECT_TRUE(SameScene(listed.scene.Dump(), listed.FullScene()));

    // Its part of the extent follows its body's placement, also with the body hidden.
    ModelBuilder::AddInteger(block, "ATTRIB_XQUOR_SHOW", 0);
    model.NoteState();
    ASSERT_TRUE(listed.renderer.Render());
    ModelBuilder::Translate(block, QELvector(10, 0, 0));
    model.NoteState();
    ASSERT_TRUE(listed.renderer.Render());
    QELbox full;
    listed.FullScene(&full);
    EXPECT_TRUE(SameBox(listed.renderer.GetGeometryBox(), full, 0.0));
}

TEST_F(IncrementalPlanningTest, TheHostsListIsFollowedInItsOrder) {
    struct Case {
        const char* name;
        std::function<void(ENTITY_LIST&, const std::vector<BODY*>&)> edit;
        int redrawn; // 4: a full pass
    };
    const Case cases[] = {
        {"a block moved to the end: the others keep their places, it does not",
         [](ENTITY_LIST& list, const std::vector<BODY*>& blocks) {
             list.remove(blocks[1]);
             list.add(blocks[1]);
         },
         4},
        {"a block taken out: the others keep their order",
         [](ENTITY_LIST& list, const std::vector<BODY*>& blocks) { list.remove(blocks[2]); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelBuilder model;
        const std::vector<BODY*> blocks = PlaceBlocks(model, 4);
        model.NoteState();
        ListedModel listed(model.List());
        ASSERT_TRUE(listed.renderer.Render());
        c.edit(model.List(), blocks);
        ASSERT_TRUE(listed.renderer.Render());
        EXPECT_EQ(listed.renderer.GetRedrawnCount(), c.redrawn);
        EXPECT_TRUE(SameScene(listed.scene.Dump(), listed.FullScene()));
    }
}

TEST_F(IncrementalPlanningTest, ACollectionThatLeavesTheListMakesThePassFull) {
    // The collection keeps its member out of the scene; once the host drops it from its list,
    // the member is rendered where the list holds it, which only a full pass puts right.
    ModelBuilder model;
    model.Block(1, 1, 1);
    BODY* member = model.Block(2, 2, 2);
    model.Block(3, 3, 3);
    QELCOLLECTION* collection = model.Collection({member});
    ModelBuilder::AddInteger(collection, "ATTRIB_XQUOR_GROUP_TYPE", 3);
    model.NoteState();
    ListedModel listed(model.List());
    ASSERT_TRUE(listed.renderer.Render());
    model.List().remove(collection);
    ASSERT_TRUE(listed.renderer.Render());
    EXPECT_EQ(listed.renderer.GetRedrawnCount(), 3);
    EXPECT_TRUE(SameScene(listed.scene.Dump(), listed.FullScene()));
}

TEST_F(IncrementalPlanningTest, RedrawEndedByAnExceptionIsFollowedByAFullPass) {
    KernelFaultScope faults;
    QELVizCore::DebugCapture debug;
    PlacedBlocks m;
    ASSERT_TRUE(m.renderer.Render());
    Recolor(m.blocks[1]);
    m.model.NoteState();
    quor_fault_arm_throw("api_facet_entity", 1, QUOR_INJECTED_FAULT);
    ASSERT_TRUE(m.renderer.Render());
    EXPECT_NE(debug.Text().find("Exception in AQuorRenderer::Render(): "), std::string::npos);
    // Nothing changed since, but the half-redrawn scene is not kept: the next pass draws all.
    ASSERT_TRUE(m.renderer.Render());
    EXPECT_EQ(m.renderer.GetRedrawnCount(), kBlocks);
    EXPECT_TRUE(SameScene(m.scene.Dump(), m.FullScene()));
}

TEST_F(IncrementalPlanningTest, ARedrawAtTheRootIsOneConstructionBatch) {
    PlacedBlocks m; // drawn at "ROOT"
    ASSERT_TRUE(m.renderer.Render());
    Recolor(m.blocks[1]);
    m.model.NoteState();
    // Without its batch the redraw does not run: the pass falls back to a full one, which
    // needs a batch too.
    m.scene.TestKnobs().refuseConstruction = true;
    EXPECT_FALSE(m.renderer.Render());
    m.scene.TestKnobs().refuseConstruction = false;
    EXPECT_EQ(m.PassAfterEdit(false), kBlocks);
}

/// A part renderer that tells when its change test has run.
class SignallingProbe : public PartProbe {
public:
    using PartProbe::PartProbe;
    Signal* changeTested = nullptr; ///< raised by the next change test when set

protected:
    bool isModifiedImpl() const override {
        if (changeTested != nullptr) changeTested->Raise();
        return PartProbe::isModifiedImpl();
    }
};

TEST_F(IncrementalPlanningTest, ClearAllBesideAnIncrementalPassLeavesNothingHalfDrawn) {
    PlacedBlocks m;
    SignallingProbe renderer(&m.model.Part(), &m.scene, &m.parent);
    renderer.SetIncrementalPasses(true);
    ASSERT_TRUE(renderer.Render());
    Recolor(m.blocks[1]);
    m.model.NoteState();
    SignallingProbe* shared = &renderer;
    Signal changeTested;
    renderer.changeTested = &changeTested;
    // The ClearAll waits for the change test's lock, then runs before or after the walk.
    RunConcurrently({[shared] { shared->Render(); },
                     [shared, &changeTested] {
                         ASSERT_TRUE(changeTested.Await());
                         shared->ClearAll();
                     }});
    renderer.changeTested = nullptr;
    ASSERT_TRUE(renderer.Render()); // the clear forgot the records: a full pass
    EXPECT_EQ(renderer.GetRedrawnCount(), kBlocks);
    EXPECT_TRUE(SameScene(m.scene.Dump(), m.FullScene()));
}

/// Blocks made in `stream` (null: in none) on this thread, which then gets its default back.
std::vector<BODY*> BlocksIn(HISTORY_STREAM* stream, int count) {
    HISTORY_STREAM* previous = nullptr;
    api_get_default_history(previous);
    api_set_default_history(stream);
    std::vector<BODY*> blocks;
    for (int i = 0; i < count; ++i) {
        BODY* block = nullptr;
        EXPECT_TRUE(api_make_cuboid(1, 1, 1, block).ok());
        ModelBuilder::Translate(block, QELvector(2.0 * i, 5, 0));
        blocks.push_back(block);
    }
    api_set_default_history(previous);
    return blocks;
}

TEST_F(IncrementalPlanningTest, EntitiesOffTheDefaultStreamTakeFullPasses) {
    // The list's first entity is on the stream whose bulletins the pass reads; the others
    // post theirs in a second stream, or nowhere.
    struct Case {
        const char* name;
        bool ownStream;
    };
    const Case cases[] = {{"a second stream", true}, {"no stream", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelBuilder model;
        HISTORY_STREAM* second = nullptr;
        if (c.ownStream) api_create_history(second);
        ENTITY_LIST list;
        list.add(model.Block(1, 1, 1));
        const std::vector<BODY*> others = BlocksIn(second, 2);
        for (BODY* block : others)
            list.add(block);
        model.NoteState();
        ListedModel listed(list);
        ASSERT_TRUE(listed.renderer.Render());
        ModelBuilder::Translate(others[1], QELvector(0, 0, 4));
        model.NoteState();
        ASSERT_TRUE(listed.renderer.Render());
        EXPECT_EQ(listed.renderer.GetRedrawnCount(), 3);
        QELbox full;
        EXPECT_TRUE(SameScene(listed.scene.Dump(), listed.FullScene(&full)));
        EXPECT_TRUE(SameBox(listed.renderer.GetGeometryBox(), full, 0.0));
        for (BODY* block : others)
            api_del_entity(block);
        if (second != nullptr) api_delete_history(second);
    }
}

/// A second renderer that draws one empty node of its own under the node it is called in.
class NodeDrawingRenderer : public CountingRenderer {
public:
    NodeDrawingRenderer(RendererCounts& counts, QELVizCore::SceneBuilder* scene)
        : CountingRenderer(counts), scene_(scene) {}
    bool Render() override {
        CountingRenderer::Render();
        const QELVizCore::SceneContext node(scene_, 4242, QELVizCore::ToUString("ANNOTATIONS"));
        return node.IsOK();
    }

private:
    QELVizCore::SceneBuilder* scene_;
};

TEST_F(IncrementalPlanningTest, ASecondRendererTakenAwayIsClearedByAFullPass) {
    PlacedBlocks m;
    RendererCounts counts;
    m.renderer.SetPMIRenderer(new NodeDrawingRenderer(counts, &m.scene));
    ASSERT_TRUE(m.renderer.Render());
    ASSERT_NE(m.scene.Dump().find("ANNOTATIONS"), std::string::npos);
    m.renderer.SetPMIRenderer(nullptr); // its node stays until the renderer clears
    Recolor(m.blocks[1]);
    EXPECT_EQ(m.PassAfterEdit(), kBlocks);
    // The pass without it recorded none: the next edit is incremental again.
    Recolor(m.blocks[2]);
    EXPECT_EQ(m.PassAfterEdit(), 1);
}

/// A scene whose item hook runs host code once when armed: here, ClearAll of the renderer
/// drawing into it.
class ClearingScene : public QELVizCore::SceneBuilder {
public:
    std::function<void()> onItem;
    bool AddGeometryItem(QELVizCore::AGeometryItem* item) override {
        if (onItem) std::exchange(onItem, nullptr)();
        return SceneBuilder::AddGeometryItem(item);
    }
};

TEST_F(IncrementalPlanningTest, AClearAllInsideARedrawEndsItAndTheNextPassIsFull) {
    struct Case {
        const char* name;
        int edited; // blocks recoloured, each redrawn
    };
    const Case cases[] = {{"one redraw", 1}, {"three redraws", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelBuilder model;
        const std::vector<BODY*> blocks = PlaceBlocks(model, kBlocks);
        model.NoteState();
        QELVizCore::RenderId parent;
        ClearingScene scene;
        PartProbe renderer(&model.Part(), &scene, &parent);
        renderer.SetIncrementalPasses(true);
        ASSERT_TRUE(renderer.Render());
        for (int i = 0; i < c.edited; ++i)
            Recolor(blocks[static_cast<std::size_t>(i)]);
        model.NoteState();
        scene.onItem = [&renderer] { renderer.ClearAll(); };
        EXPECT_TRUE(renderer.Render());
        EXPECT_EQ(renderer.lastState, nullptr) << "nothing recorded after the clear";
        // Nothing changed since, but what the redraw left is not the model: a full pass.
        ASSERT_TRUE(renderer.Render());
        EXPECT_EQ(renderer.GetRedrawnCount(), kBlocks);
        QELVizCore::SceneBuilder fresh;
        PartProbe full(&model.Part(), &fresh, &parent);
        ASSERT_TRUE(full.Render());
        EXPECT_TRUE(SameScene(scene.Dump(), fresh.Dump()));
    }
}

TEST_F(IncrementalPlanningTest, ACopyFollowsItsSourceInsteadOfItsOwnRecords) {
    // The target drew the model before a block came; the source after. Copied from the
    // source, the target must not plan from its own records against the source's state.
    PlacedBlocks m;
    ASSERT_TRUE(m.renderer.Render());
    m.model.Block(2, 2, 2);
    m.model.NoteState();
    QELVizCore::SceneBuilder sourceScene;
    PartProbe source(&m.model.Part(), &sourceScene, &m.parent);
    source.SetIncrementalPasses(true);
    ASSERT_TRUE(source.Render());

    PartProbe copied(source);
    m.renderer = source;
    for (PartProbe* target : {&m.renderer, &copied}) {
        SCOPED_TRACE(target == &copied ? "copy construction" : "copy assignment");
        Recolor(m.blocks[3]);
        m.model.NoteState();
        ASSERT_TRUE(target->Render());
        EXPECT_TRUE(SameScene(sourceScene.Dump(), m.FullScene()));
    }
}

TEST_F(IncrementalPlanningTest, APassThatFindsNothingChangedListsNothing) {
    for (const bool incremental : {true, false}) {
        SCOPED_TRACE(incremental ? "incremental passes" : "full passes");
        PlacedBlocks m;
        ListingCountingProbe renderer(&m.model.Part(), &m.scene, &m.parent);
        renderer.SetIncrementalPasses(incremental);
        ASSERT_TRUE(renderer.Render());
        m.model.Part().clear_modified();
        renderer.listings = 0;
        EXPECT_FALSE(renderer.Render());
        EXPECT_EQ(renderer.listings, incremental ? 0 : 1) << "the change test lists the model only when it must";
        // A change after it is still found.
        Recolor(m.blocks[2]);
        m.model.NoteState();
        EXPECT_TRUE(renderer.Render());
        EXPECT_EQ(renderer.GetRedrawnCount(), incremental ? 1 : kBlocks);
        EXPECT_TRUE(SameScene(m.scene.Dump(), m.FullScene()));
    }
}

TEST_F(IncrementalPlanningTest, APartIsListedOnlyWhereItsBulletinsMayHaveAddedAnEntity) {
    struct Case {
        const char* name;
        std::function<void(PlacedBlocks&)> edit;
        bool listed;
    };
    PART* elsewhere = nullptr;
    const Case cases[] = {
        {"a block moved", [](PlacedBlocks& m) { ModelBuilder::Translate(m.blocks[2], QELvector(0, 3, 0)); }, false},
        {"a face recoloured", [](PlacedBlocks& m) { Recolor(ModelBuilder::Faces(m.blocks[1]).front()); }, false},
        {"a block deleted", [](PlacedBlocks& m) { m.model.Delete(m.blocks[3]); }, false},
        {"two blocks taken out of the part",
         [](PlacedBlocks& m) {
             m.model.RemoveFromModel(m.blocks[4]);
             m.model.RemoveFromModel(m.blocks[0]);
         },
         false},
        // The stream's bulletins do not say which part took it in.
        {"a block moved to another part", [&elsewhere](PlacedBlocks& m) { elsewhere->add(m.blocks[1]); }, true},
        {"a block added", [](PlacedBlocks& m) { m.model.Block(2, 2, 2); }, true},
        // Back at the end of the list: the order is the part's, as a full pass finds it.
        {"a block taken out and put back",
         [](PlacedBlocks& m) {
             m.model.Part().remove(m.blocks[1]);
             m.model.Part().add(m.blocks[1]);
         },
         true},
        {"every block taken out",
         [](PlacedBlocks& m) {
             for (BODY* block : m.blocks)
                 m.model.Part().remove(block);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlacedBlocks m;
        PART other; // goes before the model's entities
        elsewhere = &other;
        ListingCountingProbe renderer(&m.model.Part(), &m.scene, &m.parent);
        renderer.SetIncrementalPasses(true);
        ASSERT_TRUE(renderer.Render());
        c.edit(m);
        m.model.NoteState();
        renderer.listings = 0;
        EXPECT_TRUE(renderer.Render());
        EXPECT_EQ(renderer.listings > 0, c.listed);
        QELbox fullExtent;
        EXPECT_TRUE(SameScene(m.scene.Dump(), m.FullScene(&fullExtent)));
        EXPECT_TRUE(SameBox(renderer.GetGeometryBox(), fullExtent, 0.0));
        ENTITY_LIST entities;
        renderer.getEntitiesToRender(entities);
        EXPECT_EQ(renderer.lastEntityCount, entities.count());
        // The part's modified flag alone, with no bulletin, renders without a listing while the
        // part holds entities; an empty one is listed.
        m.model.Part().set_modified(true);
        renderer.listings = 0;
        EXPECT_TRUE(renderer.Render());
        EXPECT_EQ(renderer.listings, entities.count() > 0 ? 0 : 1);
    }
}

TEST_F(IncrementalPlanningTest, OffByDefaultAndEveryPassIsFull) {
    PlacedBlocks m;
    m.renderer.SetIncrementalPasses(false);
    EXPECT_FALSE(m.renderer.GetIncrementalPasses());
    ASSERT_TRUE(m.renderer.Render());
    Recolor(m.blocks[1]);
    m.model.NoteState();
    ASSERT_TRUE(m.renderer.Render());
    EXPECT_EQ(m.renderer.GetRedrawnCount(), kBlocks);
    PartProbe fresh(&m.model.Part(), &m.scene, &m.parent);
    EXPECT_FALSE(fresh.GetIncrementalPasses());
}

} // namespace
