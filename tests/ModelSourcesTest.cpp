/*
 * Checks what two renderers, one over an entity list and one over a part, report about the host's
 * model: its entities, its history stream, whether it is modified, and its part id. The table
 * tests pass each probe to ask, which gathers the four answers for comparison with the expected
 * row. The remaining tests check that ids depend on the model alone, that GetEntities filters
 * nothing, and that factories, copies and assignments keep pointing at the host's own model.
 */
#include "support/KernelAccounting.h"
#include "support/ModelBuilder.h"
#include "support/RendererProbe.h"
#include <QELVizCore/VizCore.h>
#include <QuorKernel/QuorKernel.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using QuorViz::AQuorRenderer;
using QuorViz::QUORPARTRenderer;
using QuorViz::QuorRenderer;

namespace {

/// Stands for "the caller's pointer was left as it was".
HISTORY_STREAM* const untouched = reinterpret_cast<HISTORY_STREAM*>(0x10);

// The expected part id: the model's address passed through getSignedId. A null model takes the
// same path with address 0.
std::uint64_t addressId(const void* model) {
    return QELVizCore::ARenderer::getSignedId(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(model)));
}

/// What the four model-source operations of a renderer answer.
struct Answers {
    std::vector<ENTITY*> entities;
    // Starting from a marker instead of null tells a source that writes null from one that writes
    // nothing.
    HISTORY_STREAM* stream = untouched;
    bool modified = false;
    std::uint64_t partId = 0;
};

// Works for both probe types, since they share the names of the four operations. The stream is
// handed over still holding the marker.
template <class Probe> Answers ask(Probe& probe) {
    Answers answers;
    ENTITY_LIST list;
    probe.getEntitiesImpl(list);
    answers.entities = ModelBuilder::Entities(list);
    probe.getHistoryStreamImpl(answers.stream);
    answers.modified = probe.isModifiedImpl();
    answers.partId = probe.getPartIDImpl();
    return answers;
}

class ModelSourcesTest : public KernelAccountedTest {
protected:
    ModelBuilder model;
    QELVizCore::SceneBuilder scene;
};

// A list source writes the stream only when the list has a live entry; otherwise the caller's
// pointer keeps its value. It reports itself modified in every case here, the null list included.
TEST_F(ModelSourcesTest, ListSourceOverNullEmptyAndFilledLists) {
    BODY* block = model.Block(1, 2, 3);
    APOINT* point = model.Point(QELposition(1, 1, 1));
    ENTITY_LIST empty;
    ENTITY_LIST holesOnly; // every entry removed again
    holesOnly.add(block);
    holesOnly.remove(block);
    ENTITY_LIST repeats; // the host's list holds the point twice
    repeats.add(point);
    repeats.add(block);
    // The second argument 0 lets the point in again although the list already holds it.
    repeats.add(point, 0);
    struct Case {
        const char* name;
        ENTITY_LIST* list;
        std::vector<ENTITY*> entities;
        HISTORY_STREAM* stream;
    } cases[] = {
        {"null list", nullptr, {}, untouched},
        {"empty list", &empty, {}, untouched},
        {"list of removed entries", &holesOnly, {}, untouched},
        {"filled list", &model.List(), {block, point}, model.Stream()},
        {"list with a repeated entry: copied as it is", &repeats, {point, block, point}, model.Stream()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListProbe probe(c.list, &scene, nullptr);
        // The list goes into the probe as a pointer, so the expected id below is that of the
        // host's list and not of a copy.
        const Answers answers = ask(probe);
        EXPECT_EQ(answers.entities, c.entities);
        EXPECT_EQ(answers.stream, c.stream);
        EXPECT_TRUE(answers.modified);
        EXPECT_EQ(answers.partId, addressId(c.list));
    }
}

// Unlike a list source, a part source writes null to the stream for a null part, and an empty part
// still gives its stream. The modified answer follows the part's own flag, and a null part counts
// as modified.
TEST_F(ModelSourcesTest, PartSourceOverNullEmptyAndFilledParts) {
    // Made on the model's stream, which is why the empty part is expected to answer with that
    // stream.
    PART empty(model.Stream());
    BODY* block = model.Block(1, 2, 3);
    APOINT* point = model.Point(QELposition(1, 1, 1));
    struct Case {
        const char* name;
        PART* part;
        bool clearModified;
        std::vector<ENTITY*> entities;
        HISTORY_STREAM* stream;
        bool modified;
    } cases[] = {
        {"null part", nullptr, false, {}, nullptr, true},
        {"empty part", &empty, true, {}, model.Stream(), false},
        {"filled part, modified", &model.Part(), false, {block, point}, model.Stream(), true},
        {"filled part, not modified", &model.Part(), true, {block, point}, model.Stream(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two rows share the model's part, so the flag is set afresh for each row, after the
        // entities have been added. clearModified is the opposite of the value passed: true sets
        // the flag to false.
        if (c.part != nullptr) c.part->set_modified(!c.clearModified);
        PartProbe probe(c.part, &scene, nullptr);
        const Answers answers = ask(probe);
        EXPECT_EQ(answers.entities, c.entities);
        EXPECT_EQ(answers.stream, c.stream);
        EXPECT_EQ(answers.modified, c.modified);
        EXPECT_EQ(answers.partId, addressId(c.part));
    }
}

TEST_F(ModelSourcesTest, RenderersOverTheSameModelShareThePartId) {
    ENTITY_LIST otherList;
    PART otherPart(model.Stream());
    // The first two probes differ in their scene but share the list, so equal ids show that the
    // scene plays no part. The third differs in the list.
    ListProbe list1(&model.List(), &scene, nullptr), list2(&model.List(), nullptr, nullptr),
        list3(&otherList, &scene, nullptr);
    PartProbe part1(&model.Part(), &scene, nullptr), part2(&model.Part(), nullptr, nullptr),
        part3(&otherPart, &scene, nullptr);
    EXPECT_EQ(list1.getPartIDImpl(), list2.getPartIDImpl());
    EXPECT_NE(list1.getPartIDImpl(), list3.getPartIDImpl());
    EXPECT_EQ(part1.getPartIDImpl(), part2.getPartIDImpl());
    EXPECT_NE(part1.getPartIDImpl(), part3.getPartIDImpl());
    // Shifting by 63 leaves the top bit alone. It must be 0, so that the id stays non-negative
    // when read as a signed 64-bit number.
    EXPECT_EQ(part1.getPartIDImpl() >> 63, 0u);
}

TEST_F(ModelSourcesTest, GetEntitiesGivesTheUnfilteredModel) {
    BODY* member = model.Block(1, 1, 1);
    QELCOLLECTION* collection = model.Collection({member});
    ModelBuilder::AddInteger(collection, "ATTRIB_XQUOR_GROUP_TYPE", 3);
    APOINT* earlier = model.Point(QELposition(0, 0, 0));
    // Taken out of the model, the point can appear in an answer only because it was already in the
    // caller's list.
    model.RemoveFromModel(earlier);
    struct Case {
        const char* name;
        AQuorRenderer* renderer;
        std::vector<ENTITY*> entities;
    };
    // The list source's answer is a copy of the host's list; a part adds its entities to what
    // the list held.
    const Case cases[] = {
        {"list source", QuorRenderer::MakeRenderer(&model.List(), &scene, nullptr), {member, collection}},
        {"part source", QUORPARTRenderer::MakeRenderer(&model.Part(), &scene, nullptr), {earlier, member, collection}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table holds plain pointers from the factories. Each is taken over here and deleted
        // at the end of its turn, so a row must be visited exactly once.
        std::unique_ptr<AQuorRenderer> owned(c.renderer);
        ENTITY_LIST list;
        list.add(earlier);
        c.renderer->GetEntities(list);
        EXPECT_EQ(ModelBuilder::Entities(list), c.entities);
    }
}

TEST_F(ModelSourcesTest, FactoriesAndCopiesRenderTheHostsModel) {
    std::unique_ptr<QuorRenderer> list(QuorRenderer::MakeRenderer(&model.List(), &scene, nullptr));
    std::unique_ptr<QUORPARTRenderer> part(QUORPARTRenderer::MakeRenderer(&model.Part(), &scene, nullptr));
    // Compares addresses: the renderer must refer to the host's list itself, not to a copy of it.
    // The same holds for the part and for each check below.
    EXPECT_EQ(list->GetPart(), &model.List());
    EXPECT_EQ(part->GetPart(), &model.Part());

    QuorRenderer listCopy(*list);
    QUORPARTRenderer partCopy(*part);
    EXPECT_EQ(listCopy.GetPart(), &model.List());
    EXPECT_EQ(partCopy.GetPart(), &model.Part());

    // These start with no model, so the assignments below have to bring the pointer over for the
    // checks to pass.
    std::unique_ptr<QuorRenderer> otherList(QuorRenderer::MakeRenderer(nullptr, nullptr, nullptr));
    std::unique_ptr<QUORPARTRenderer> otherPart(QUORPARTRenderer::MakeRenderer(nullptr, nullptr, nullptr));
    *otherList = *list;
    *otherPart = *part;
    EXPECT_EQ(otherList->GetPart(), &model.List());
    EXPECT_EQ(otherPart->GetPart(), &model.Part());
}

} // namespace
