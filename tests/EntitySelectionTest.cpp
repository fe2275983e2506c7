/*
 * Checks which entities of a part or of a host's list are chosen for drawing, and in what order.
 * The tests build a small model, run getEntitiesToRender through a probe and compare the result
 * with an exact sequence, so a wrong order fails just as a wrong choice does. The main rule is
 * that a collection whose integer group type is 3 stays in the result while its members drop out.
 * Repeats are reduced to their first place, and the output list is cleared before it is filled.
 */
#include "support/KernelAccounting.h"
#include "support/ModelBuilder.h"
#include "support/RendererProbe.h"
#include <QELVizCore/VizCore.h>
#include <QuorKernel/QuorKernel.h>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

const char* const groupType = "ATTRIB_XQUOR_GROUP_TYPE";

class EntitySelectionTest : public KernelAccountedTest {
protected:
    static std::vector<ENTITY*> selected(PART& part) {
        PartProbe probe(&part, nullptr, nullptr);
        ENTITY_LIST result;
        probe.getEntitiesToRender(result);
        return ModelBuilder::Entities(result);
    }

    ModelBuilder model;
};

TEST_F(EntitySelectionTest, OnlyManufacturingCollectionsExcludeTheirMembers) {
    struct Case {
        const char* name;
        std::function<void(ENTITY*)> tag; // marks the collection
        bool excludes;
    } cases[] = {
        {"group type 3", [](ENTITY* c) { ModelBuilder::AddInteger(c, groupType, 3); }, true},
        {"group type 0", [](ENTITY* c) { ModelBuilder::AddInteger(c, groupType, 0); }, false},
        {"group type 2", [](ENTITY* c) { ModelBuilder::AddInteger(c, groupType, 2); }, false},
        {"group type 8", [](ENTITY* c) { ModelBuilder::AddInteger(c, groupType, 8); }, false},
        {"group type 9", [](ENTITY* c) { ModelBuilder::AddInteger(c, groupType, 9); }, false},
        {"group type -1", [](ENTITY* c) { ModelBuilder::AddInteger(c, groupType, -1); }, false},
        {"no group type", [](ENTITY*) {}, false},
        {"real 3.0: not an integer, as if missing", [](ENTITY* c) { ModelBuilder::AddReal(c, groupType, 3.0); }, false},
        {"presence only: as if missing", [](ENTITY* c) { ModelBuilder::AddFlag(c, groupType); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh model for each case keeps the collections of earlier cases out of the part,
        // where they would show up in the result.
        ModelBuilder scoped;
        BODY* before = scoped.Block(1, 1, 1); // listed before its collection
        QELCOLLECTION* collection = scoped.Collection();
        BODY* after = scoped.Block(2, 2, 2); // listed after it
        collection->add(before);
        collection->add(after);
        c.tag(collection);

        // One member is listed before the collection and one after it, so the exclusion cannot
        // depend on reaching the collection first. The collection itself is expected in both
        // outcomes.
        const std::vector<ENTITY*> expected =
            c.excludes ? std::vector<ENTITY*>{collection} : std::vector<ENTITY*>{before, collection, after};
        EXPECT_EQ(selected(scoped.Part()), expected);
    }
}

TEST_F(EntitySelectionTest, BodyInAnyManufacturingCollectionIsLeftOut) {
    // `shared` sits in a type 0 and in a type 3 collection. The type 3 one decides, although the
    // other was made first and excludes nothing; `layerOnly` stays because only the type 0
    // collection holds it.
    BODY* shared = model.Block(1, 1, 1);
    BODY* layerOnly = model.Block(2, 2, 2);
    QELCOLLECTION* layer = model.Collection({shared, layerOnly});
    ModelBuilder::AddInteger(layer, groupType, 0);
    QELCOLLECTION* manufacturing = model.Collection({shared});
    ModelBuilder::AddInteger(manufacturing, groupType, 3);
    EXPECT_EQ(selected(model.Part()), (std::vector<ENTITY*>{layerOnly, layer, manufacturing}));
}

TEST_F(EntitySelectionTest, NestedManufacturingCollectionExcludesOnlyWhenListed) {
    for (bool innerListed : {true, false}) {
        SCOPED_TRACE(innerListed ? "inner collection listed" : "inner collection not listed");
        ModelBuilder scoped;
        BODY* body = scoped.Block(1, 1, 1);
        QELCOLLECTION* inner = scoped.Collection({body});
        // Both collections have type 3, so the two runs differ only in whether the part still
        // lists the inner one.
        ModelBuilder::AddInteger(inner, groupType, 3);
        QELCOLLECTION* outer = scoped.Collection({inner});
        ModelBuilder::AddInteger(outer, groupType, 3);
        if (!innerListed) scoped.RemoveFromModel(inner);

        // The inner collection is a member of the outer one, so it is out either way; its body
        // is out only when the inner collection itself was examined.
        const std::vector<ENTITY*> expected =
            innerListed ? std::vector<ENTITY*>{outer} : std::vector<ENTITY*>{body, outer};
        EXPECT_EQ(selected(scoped.Part()), expected);
    }
}

TEST_F(EntitySelectionTest, GroupsAndOtherEntitiesPassThroughInModelOrder) {
    BODY* block = model.Block(1, 1, 1);
    // Membership in a group, unlike membership in a type 3 collection, does not take the block out
    // of the result.
    QELGROUP* group = model.Group({block});
    APOINT* point = model.Point(QELposition(1, 2, 3));
    WCS* wcs = model.Wcs(QELposition(0, 0, 0), QELvector(1, 0, 0), QELvector(0, 1, 0));
    EXPECT_EQ(selected(model.Part()), (std::vector<ENTITY*>{block, group, point, wcs}));
}

TEST_F(EntitySelectionTest, AnEntityTheHostListsTwiceIsSelectedOnceInFirstPlace) {
    BODY* twice = model.Block(1, 1, 1);
    BODY* once = model.Block(2, 2, 2);
    BODY* member = model.Block(3, 3, 3);
    QELCOLLECTION* manufacturing = model.Collection({member});
    ModelBuilder::AddInteger(manufacturing, groupType, 3);
    struct Case {
        const char* name;
        std::vector<ENTITY*> listed;
        std::vector<ENTITY*> selected;
    };
    // In the second case the member goes because of its collection and the later `twice` goes as a
    // repeat, which leaves the first `twice`, the collection and `once` in listed order.
    const Case cases[] = {
        {"nothing left out", {twice, once, twice}, {twice, once}},
        {"a member left out", {twice, member, manufacturing, twice, once}, {twice, manufacturing, once}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ENTITY_LIST host;
        for (ENTITY* entity : c.listed)
            host.add(entity, 0);
        ListProbe probe(&host, nullptr, nullptr);
        ENTITY_LIST result;
        probe.getEntitiesToRender(result);
        EXPECT_EQ(ModelBuilder::Entities(result), c.selected);
    }
}

TEST_F(EntitySelectionTest, ResultIsEmptiedFirst) {
    BODY* block = model.Block(1, 1, 1);
    APOINT* stale = model.Point(QELposition(0, 0, 0));
    // Once off the model, this point could be in the result only as a leftover of the list's
    // earlier contents.
    model.RemoveFromModel(stale);
    PartProbe probe(&model.Part(), nullptr, nullptr);
    ENTITY_LIST result;
    result.add(stale);
    probe.getEntitiesToRender(result);
    EXPECT_EQ(ModelBuilder::Entities(result), std::vector<ENTITY*>{block});

    // The list still holds `block` here, so an empty result shows that clearing also happens when
    // there is no part to read.
    PartProbe empty(nullptr, nullptr, nullptr);
    empty.getEntitiesToRender(result);
    EXPECT_TRUE(ModelBuilder::Entities(result).empty());
}

} // namespace
