/*
 * Checks how a part renderer translates entity ids into node paths and back, and what it hands out
 * to highlight a picked node. The tests fill the renderer's records by hand or open scene nodes
 * themselves, mostly without a render pass, so that they decide which source can know an answer.
 * Counts of model lookups and of questions to the second renderer then show which source was
 * asked. Results often start from a recognisable value, which tells a conversion that leaves its
 * output alone from one that fills it in.
 */
#include "support/KernelAccounting.h"
#include "support/ModelBuilder.h"
#include "support/RendererProbe.h"
#include "support/SceneWithoutOptions.h"
#include "support/ScriptedRenderer.h"
#include <QELVizCore/VizCore.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace QELVizCore;

namespace {

/// A part renderer that counts its model lookups (each one lists the model's entities) and
/// notes the kernel's default history stream while it lists them.
class LookupCountingRenderer : public PartProbe {
public:
    LookupCountingRenderer(PART* part, SceneBuilder* scene) : PartProbe(part, scene, nullptr) {}
    // The stream is read before the base class lists anything, so it is the default that the
    // conversion had set up for the lookup. The method is const, which is why the two members it
    // writes are mutable.
    void getEntitiesImpl(ENTITY_LIST& out) const override {
        ++lookups;
        api_get_default_history(streamDuringLookup);
        PartProbe::getEntitiesImpl(out);
    }
    mutable int lookups = 0;
    mutable HISTORY_STREAM* streamDuringLookup = nullptr;
};

std::string describe(const EntityId& id) {
    return "(" + std::to_string(id.GetFirstId()) + ", " + std::to_string(id.GetType()) + ", " +
           std::to_string(id.GetSecondId()) + ")";
}

// Compares with the operator and prints both triples through describe, so that a failure shows
// which of the three parts differs.
void expectSameEntity(const EntityId& got, const EntityId& expected) {
    EXPECT_TRUE(got == expected) << describe(got) << " instead of " << describe(expected);
}

// Start value for results. Its leading value and its ids differ from the paths the tests expect,
// so three outcomes can be told apart: left alone (9 with 99, 98, 97), emptied (9 without ids) and
// replaced.
const RenderId untouched(9, {99, 98, 97});

// The order of the members matters: the renderer is given the addresses of the part and the scene,
// so both must be constructed before it and destroyed after it.
class IdConversion : public KernelAccountedTest {
protected:
    ModelBuilder model;
    SceneBuilder scene;
    LookupCountingRenderer renderer{&model.Part(), &scene};

    /// Hands the renderer a scripted second renderer and returns it (the renderer owns it).
    ScriptedRenderer& secondRenderer() {
        // Each call installs a new object whose question counts start afresh, so a test that loops
        // calls this once per case and does not keep the reference from the round before.
        auto* second = new ScriptedRenderer;
        renderer.SetPMIRenderer(second);
        return *second;
    }
};

TEST_F(IdConversion, BodiesAndThePartAreAnsweredFromTheRecordsWithoutLookup) {
    const RenderId partNode(0, {0, 77});
    const RenderId bodyNode(0, {0, 77, 8});
    renderer.partId = 77;
    renderer.partRenderId = partNode;
    renderer.recordBodyRenderId(EntityId(8, ET_BODY, 8), bodyNode);
    // A second record beside the first, so that a conversion which took just any recorded body
    // would not pass.
    renderer.recordBodyRenderId(EntityId(9, ET_BODY, 9), RenderId(0, {0, 77, 9}));

    struct Case {
        const char* name;
        EntityId entity;
        RenderId expected;
    };
    // The last case carries the ids 1 and 2 although the part's id is 77, and still gets the
    // part's path.
    const Case cases[] = {
        {"recorded body", EntityId(8, ET_BODY, 8), bodyNode},
        {"the part", EntityId(77, ET_PART, 77), partNode},
        {"the part's type decides, not its ids", EntityId(1, ET_PART, 2), partNode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderId node = untouched;
        EXPECT_TRUE(renderer.Convert(c.entity, node));
        EXPECT_EQ(node, c.expected);
    }
    // The model holds no body here, so an answer could not have come from it. The zero count adds
    // that it was not even asked.
    EXPECT_EQ(renderer.lookups, 0);

    EntityId entity;
    EXPECT_TRUE(renderer.Convert(bodyNode, entity));
    expectSameEntity(entity, EntityId(8, ET_BODY, 8));
    EXPECT_TRUE(renderer.Convert(partNode, entity));
    expectSameEntity(entity, EntityId(77, ET_PART, 77));
}

TEST_F(IdConversion, AnEmptyPathNamesNothingWhateverIsRecorded) {
    // Before the first pass and after ClearAll the part's path is empty, its id not.
    model.Block(1, 1, 1);
    renderer.partId = 77;
    const EntityId before(1, ET_EDGE, 2);
    EntityId entity = before;
    // The path asked for equals the part's own path while both are empty. A plain comparison would
    // therefore answer part 77; expected is success with the entity left as it was.
    EXPECT_TRUE(renderer.Convert(RenderId(), entity));
    expectSameEntity(entity, before);
    ASSERT_TRUE(renderer.Render());
    renderer.ClearAll();
    EXPECT_TRUE(renderer.Convert(RenderId(), entity));
    expectSameEntity(entity, before);
}

TEST_F(IdConversion, KindsAnsweredBeforeTheSecondRendererAndTheModel) {
    struct Case {
        EntityType type;
        bool withSecondRenderer;
        bool expectedResult;
        RenderId expectedNode;
    };
    // Clouds and groups succeed with an empty path, while an unknown type fails and leaves the
    // path alone. Each type runs with and without a second renderer, which must make no
    // difference.
    const Case cases[] = {
        {ET_CLOUD, false, true, RenderId(9)},  {ET_CLOUD, true, true, RenderId(9)},
        {ET_GROUP, false, true, RenderId(9)},  {ET_GROUP, true, true, RenderId(9)},
        {ET_UNKNOWN, false, false, untouched}, {ET_UNKNOWN, true, false, untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.withSecondRenderer ? " with a second renderer" : ""));
        ScriptedRenderer* second = c.withSecondRenderer ? &secondRenderer() : nullptr;
        // The second renderer is set to say yes, so if it were asked by mistake the result would
        // change as well as its count.
        if (second) second->entityAnswer = true;
        RenderId node = untouched;
        EXPECT_EQ(renderer.Convert(EntityId(5, c.type, 6), node), c.expectedResult);
        EXPECT_EQ(node, c.expectedNode); // an empty path keeps its leading value
        if (second) {
            EXPECT_EQ(second->entityQuestions, 0);
        }
        // Takes the second renderer away again, because the next case may need to run without one.
        // The pointer `second` must not be used after this.
        renderer.SetPMIRenderer(nullptr);
    }
    EXPECT_EQ(renderer.lookups, 0);
}

TEST_F(IdConversion, AnnotationsAreAnsweredByTheSecondRendererExactly) {
    const EntityType kinds[] = {ET_PMI, ET_PMI_UNKNOWN, ET_NOTE, ET_DATUM, ET_DIMENSION, ET_GEOMTOL, ET_ROUGHNESS};
    for (EntityType kind : kinds) {
        for (bool answer : {true, false}) {
            SCOPED_TRACE(std::to_string(kind) + (answer ? " answered" : " refused"));
            ScriptedRenderer& second = secondRenderer();
            second.entityAnswer = answer;
            // The path is set even when the answer is a refusal, so the check below also shows
            // that a refused question does not let this path through to the caller.
            second.entityPath = RenderId(3, {500, 501});
            RenderId node = untouched;
            EXPECT_EQ(renderer.Convert(EntityId(5, kind, 6), node), answer);
            EXPECT_EQ(node, answer ? second.entityPath : untouched);
            EXPECT_EQ(second.entityQuestions, 1);
        }
    }
    // Half of the questions were refused, so a count of zero also shows that a refusal is final
    // and does not fall back to the model.
    EXPECT_EQ(renderer.lookups, 0);

    // Without a second renderer an annotation is looked up in the model like any entity.
    renderer.SetPMIRenderer(nullptr);
    RenderId node = untouched;
    EXPECT_FALSE(renderer.Convert(EntityId(5, ET_DATUM, 6), node));
    EXPECT_EQ(node, untouched);
    EXPECT_EQ(renderer.lookups, 1);
}

TEST_F(IdConversion, BodyIdIsNotAnAnnotationQuestion) {
    ScriptedRenderer& second = secondRenderer();
    // The second renderer would accept the question, yet the body must be answered from its record
    // and the count must stay at zero.
    second.entityAnswer = true;
    renderer.recordBodyRenderId(EntityId(8, ET_BODY, 8), RenderId(0, {1, 8}));
    RenderId node;
    EXPECT_TRUE(renderer.Convert(EntityId(8, ET_BODY, 8), node));
    EXPECT_EQ(node, RenderId(0, {1, 8}));
    EXPECT_EQ(second.entityQuestions, 0);
}

/// Opens the nodes a pass would make for `body` (without its records) and returns the path of
/// every node by the tag of its entity.
std::map<std::uint64_t, RenderId> openBodyNodes(SceneBuilder& scene, LookupCountingRenderer& renderer, BODY* body) {
    std::map<std::uint64_t, RenderId> paths;
    // The context objects keep their nodes open while they are in scope. This one lives until the
    // function returns, so the three groups and their entities open below the body.
    BodyContext bodyNode(&scene, renderer.tagEntity(body), ToUString("BODY"));
    scene.GetCurrentRenderId(paths[renderer.tagEntity(body)]);
    // The group stays open for the whole loop and each entity node for one round, so the path must
    // be read inside the loop, while that entity's node is the current one. Indexing the map
    // creates the entry that the scene then fills in. Tags are the keys, so entities that shared a
    // tag would overwrite each other.
    auto openGroup = [&](EntityType type, const char* name, const char* entityName, const ENTITY_LIST& entities) {
        EntityTypeContext group(&scene, type, ToUString(name));
        entities.init();
        while (ENTITY* entity = entities.next()) {
            EntityContext node(&scene, renderer.tagEntity(entity), ToUString(entityName), false, RGBAColor());
            scene.GetCurrentRenderId(paths[renderer.tagEntity(entity)]);
        }
    };
    ENTITY_LIST faces, edges, vertices;
    api_get_faces(body, faces);
    api_get_edges(body, edges);
    api_get_vertices(body, vertices);
    openGroup(ET_FACE, "faces", "f", faces);
    openGroup(ET_EDGE, "edges", "e", edges);
    openGroup(ET_VERTEX, "vertices", "v", vertices);
    return paths;
}

TEST_F(IdConversion, ModelEntitiesAreResolvedByTheSceneWithTheirColors) {
    // The defaults change after the renderer was made: faces take the scene's current default,
    // edges and vertices the renderer's own.
    scene.GetRenderingOptions()->SetDefaultFaceColor(RGBAColor(10, 20, 30));
    scene.GetRenderingOptions()->SetDefaultEdgeColor(RGBAColor(1, 2, 3));
    scene.GetRenderingOptions()->SetDefaultVertexColor(RGBAColor(4, 5, 6));
    const RGBAColor red(255, 0, 0), blue(0, 0, 255), green(0, 255, 0), plain(10, 20, 30);
    const RGBAColor edgeDefault = renderer.defaultEdgeColor, vertexDefault = renderer.defaultVertexColor;
    // If the renderer's own edge colour happened to equal the new colour in the options, the edge
    // cases below could not tell which of the two was used.
    ASSERT_NE(edgeDefault, RGBAColor(1, 2, 3));

    BODY* redBlock = model.Block(10, 20, 5);
    api_rh_set_entity_rgb(redBlock, rgb_color(1, 0, 0));
    BODY* plainBlock = model.Block(1, 1, 1);
    const std::vector<FACE*> redFaces = ModelBuilder::Faces(redBlock);
    const std::vector<EDGE*> redEdges = ModelBuilder::Edges(redBlock);
    ENTITY_LIST redVertices;
    api_get_vertices(redBlock, redVertices);
    api_rh_set_entity_rgb(redFaces[1], rgb_color(0, 0, 1));
    api_rh_set_entity_rgb(redEdges[1], rgb_color(0, 1, 0));
    // Nodes are opened for the red block alone. The plain block stays without any, which the last
    // part of the test relies on.
    const std::map<std::uint64_t, RenderId> paths = openBodyNodes(scene, renderer, redBlock);
    const auto tag = [&](ENTITY* entity) { return renderer.tagEntity(entity); };

    struct Case {
        const char* name;
        EntityId entity;
        RGBAColor owner, target;
    };
    // The owner is red throughout because the body is red. A face without a colour takes over the
    // red, but an edge or a vertex without one does not: it gets the renderer's default. Face 1
    // and edge 1 have colours of their own, blue and green, which win over both.
    const Case cases[] = {
        {"body without a record", EntityId(tag(redBlock), ET_BODY, tag(redBlock)), red, red},
        {"face of its body's colour", EntityId(tag(redFaces[0]), ET_FACE, tag(redBlock)), red, red},
        {"face of its own colour", EntityId(tag(redFaces[1]), ET_FACE, tag(redBlock)), red, blue},
        {"edge of no colour", EntityId(tag(redEdges[0]), ET_EDGE, tag(redBlock)), red, edgeDefault},
        {"edge of its own colour", EntityId(tag(redEdges[1]), ET_EDGE, tag(redBlock)), red, green},
        {"vertex of no colour", EntityId(tag(redVertices[0]), ET_VERTEX, tag(redBlock)), red, vertexDefault},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderId node;
        EXPECT_TRUE(renderer.Convert(c.entity, node));
        // The first id of each case is the entity's own tag, which is also its key in the map of
        // opened paths.
        EXPECT_EQ(node, paths.at(c.entity.GetFirstId()));
        EXPECT_EQ(scene.LastOwnerColor(), c.owner);
        EXPECT_EQ(scene.LastEntityColor(), c.target);
    }

    // A body of no colour: its faces take the scene's current face default. It has no nodes,
    // so the scene leaves the path alone, and the conversion still succeeds.
    RenderId node = untouched;
    EXPECT_TRUE(renderer.Convert(EntityId(tag(ModelBuilder::Faces(plainBlock)[0]), ET_FACE, tag(plainBlock)), node));
    EXPECT_EQ(node, untouched);
    EXPECT_EQ(scene.LastOwnerColor(), plain);
    EXPECT_EQ(scene.LastEntityColor(), plain);
}

TEST_F(IdConversion, ASceneWithoutOptionsResolvesWithTheDefaultsOfFreshOptions) {
    SceneWithoutOptions bare;
    LookupCountingRenderer overBare(&model.Part(), &bare);
    BODY* block = model.Block(1, 2, 3);
    // Taken from newly made options, as this scene has none to ask. The block has no colour, so
    // this is the expected owner colour in each case and the target colour of the body and the
    // face.
    const RGBAColor faceDefault = RenderingOptions().GetDefaultFaceColor();
    struct Case {
        const char* name;
        EntityId entity;
        RGBAColor target;
    };
    const Case cases[] = {
        {"body without a record", EntityId(overBare.tagEntity(block), ET_BODY, overBare.tagEntity(block)), faceDefault},
        {"face", EntityId(overBare.tagEntity(ModelBuilder::Faces(block)[0]), ET_FACE, overBare.tagEntity(block)),
         faceDefault},
        {"edge", EntityId(overBare.tagEntity(ModelBuilder::Edges(block)[0]), ET_EDGE, overBare.tagEntity(block)),
         overBare.defaultEdgeColor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderId node = untouched;
        // No nodes were opened in this scene, so the path is not compared. What counts is that the
        // conversion succeeds and which colours reach the scene.
        EXPECT_TRUE(overBare.Convert(c.entity, node));
        EXPECT_EQ(bare.LastOwnerColor(), faceDefault);
        EXPECT_EQ(bare.LastEntityColor(), c.target);
    }
}

TEST_F(IdConversion, EntitiesTheModelDoesNotHoldGiveFalse) {
    BODY* block = model.Block(1, 2, 3);
    const std::uint64_t bodyTag = renderer.tagEntity(block);
    const std::uint64_t edgeTag = renderer.tagEntity(ModelBuilder::Edges(block)[0]);
    struct Case {
        const char* name;
        EntityId entity;
    };
    // There is a single block in the model, and 1000 is added to get a tag that none of its
    // entities has. The last case names an existing edge of an existing body, so the type alone
    // makes it fail.
    const Case cases[] = {
        {"unknown body", EntityId(bodyTag + 1000, ET_BODY, bodyTag + 1000)},
        {"face of an unknown body", EntityId(edgeTag, ET_FACE, bodyTag + 1000)},
        {"edge tag asked as a face", EntityId(edgeTag, ET_FACE, bodyTag)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderId node = untouched;
        EXPECT_FALSE(renderer.Convert(c.entity, node));
        EXPECT_EQ(node, untouched);
    }
}

TEST_F(IdConversion, LookupRunsWithTheModelsHistoryAsDefault) {
    BODY* block = model.Block(1, 2, 3);
    HISTORY_STREAM* other = nullptr;
    ASSERT_TRUE(api_create_history(other).ok());
    // Makes a foreign stream the default, so that the conversion has to switch to the model's
    // stream for the lookup and back again afterwards.
    api_set_default_history(other);
    RenderId node;
    EXPECT_TRUE(renderer.Convert(
        EntityId(renderer.tagEntity(ModelBuilder::Faces(block)[0]), ET_FACE, renderer.tagEntity(block)), node));
    HISTORY_STREAM* after = nullptr;
    api_get_default_history(after);
    // The default as the conversion left it has been read by now. The model's stream must become
    // the default again before the other one is deleted, or the kernel's default would name a
    // deleted stream.
    api_set_default_history(model.Stream());
    api_delete_history(other);
    EXPECT_EQ(renderer.streamDuringLookup, model.Stream());
    EXPECT_EQ(after, other);
}

TEST_F(IdConversion, WithoutASceneBuilderNothingIsResolved) {
    BODY* block = model.Block(1, 2, 3);
    LookupCountingRenderer sceneless(&model.Part(), nullptr);
    const std::uint64_t bodyTag = sceneless.tagEntity(block);
    RenderId node = untouched;
    // The body exists in the model, so it is the absent scene that makes this direction fail. The
    // opposite direction below reports success and leaves the entity alone, as it does for a path
    // that nothing knows.
    EXPECT_FALSE(sceneless.Convert(EntityId(bodyTag, ET_BODY, bodyTag), node));
    EXPECT_EQ(node, untouched);
    EntityId entity(1, ET_FACE, 2);
    EXPECT_TRUE(sceneless.Convert(RenderId(0, {4, 5}), entity));
    expectSameEntity(entity, EntityId(1, ET_FACE, 2));
}

TEST_F(IdConversion, PathsAskTheSecondRendererThenTheRecordsThenTheScene) {
    BODY* block = model.Block(1, 2, 3);
    const std::map<std::uint64_t, RenderId> paths = openBodyNodes(scene, renderer, block);
    const std::uint64_t bodyTag = renderer.tagEntity(block);
    const std::uint64_t faceTag = renderer.tagEntity(ModelBuilder::Faces(block)[0]);
    const RenderId partNode(0, {0, 77});
    const RenderId sharedNode(0, {0, 77, 8});
    renderer.partId = 77;
    renderer.partRenderId = partNode;
    renderer.recordBodyRenderId(EntityId(8, ET_BODY, 8), sharedNode);

    struct Case {
        const char* name;
        bool secondAnswers;
        RenderId node;
        EntityId expected;
    };
    const EntityId before(1, ET_EDGE, 2);
    // The first two cases ask for paths that the records know too, so they show that the second
    // renderer goes first. The last one has the ids of the recorded body's path but the leading
    // value 1 instead of 0, and must not match.
    const Case cases[] = {
        {"second renderer first, even for a recorded body", true, sharedNode, EntityId(3, ET_NOTE, 4)},
        {"second renderer first, even for the part", true, partNode, EntityId(3, ET_NOTE, 4)},
        {"recorded body", false, sharedNode, EntityId(8, ET_BODY, 8)},
        {"the part", false, partNode, EntityId(77, ET_PART, 77)},
        {"face node of the scene", false, paths.at(faceTag), EntityId(faceTag, ET_FACE, bodyTag)},
        {"body node of the scene", false, paths.at(bodyTag), EntityId(bodyTag, ET_BODY, bodyTag)},
        {"node nothing knows", false, RenderId(0, {404}), before},
        {"recorded path with another leading value", false, RenderId(1, {0, 77, 8}), before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRenderer& second = secondRenderer();
        second.nodeAnswer = c.secondAnswers;
        second.nodeEntity = EntityId(3, ET_NOTE, 4);
        EntityId entity = before;
        EXPECT_TRUE(renderer.Convert(c.node, entity));
        expectSameEntity(entity, c.expected);
        // The second renderer is asked exactly once in each case, also when it refuses and another
        // source gives the answer.
        EXPECT_EQ(second.nodeQuestions, 1);
    }

    // A body recorded at the part's own path names it more precisely than the part.
    renderer.recordBodyRenderId(EntityId(5, ET_BODY, 5), partNode);
    EntityId entity;
    EXPECT_TRUE(renderer.Convert(partNode, entity));
    expectSameEntity(entity, EntityId(5, ET_BODY, 5));
}

// The reverse index must answer like the walk over the records in key order: the first key
// whose path equals the node. Recording re-records keys with new paths and shares paths, and a
// derived renderer changes the records through every operation of the map as well.
TEST_F(IdConversion, RecordedPathsAnswerLikeAWalkInKeyOrder) {
    std::vector<RenderId> pathPool;
    for (std::uint64_t p = 0; p < 6; ++p)
        pathPool.push_back(RenderId(0, {0, 77, 100 + p}));
    pathPool.push_back(RenderId(1, {0, 77, 100})); // same ids, another leading value
    pathPool.push_back(RenderId(0, {0, 77}));      // a prefix of the others

    // The reference answer: a plain search that returns the first key in order, or a default
    // entity if no record has the path. It reads the map itself, so it does not depend on the
    // index under test.
    const auto walk = [&](const RenderId& node) {
        for (const auto& record : renderer.bodyRenderIds) {
            if (record.second == node) return record.first;
        }
        return EntityId();
    };
    // The expected answers come from the fixture's renderer even when a copy is asked, so a copy
    // has to be compared before the original's records change. The entity starts as default, which
    // is what the walk gives for a path without a record.
    const auto expectLikeTheWalk = [&](LookupCountingRenderer& asked) {
        for (const RenderId& node : pathPool) {
            EntityId entity;
            asked.Convert(node, entity);
            expectSameEntity(entity, walk(node));
        }
    };

    using Change = void (*)(LookupCountingRenderer&, const EntityId&, const RenderId&);
    // The lambdas capture nothing, so they convert to plain function pointers. Inserting and
    // emplacing leave an existing key with its old path, while the other three recording entries
    // replace it; the index has to follow both behaviours.
    const struct {
        const char* name;
        Change change;
    } changes[] = {
        {"recordBodyRenderId",
         [](LookupCountingRenderer& r, const EntityId& key, const RenderId& path) { r.recordBodyRenderId(key, path); }},
        {"operator[] =",
         [](LookupCountingRenderer& r, const EntityId& key, const RenderId& path) { r.bodyRenderIds[key] = path; }},
        {"insert", [](LookupCountingRenderer& r, const EntityId& key,
                      const RenderId& path) { r.bodyRenderIds.insert(std::make_pair(key, path)); }},
        {"emplace", [](LookupCountingRenderer& r, const EntityId& key,
                       const RenderId& path) { r.bodyRenderIds.emplace(key, path); }},
        {"insert_or_assign", [](LookupCountingRenderer& r, const EntityId& key,
                                const RenderId& path) { r.bodyRenderIds.insert_or_assign(key, path); }},
        {"erase by key",
         [](LookupCountingRenderer& r, const EntityId& key, const RenderId&) { r.bodyRenderIds.erase(key); }},
        {"erase by place",
         [](LookupCountingRenderer& r, const EntityId& key, const RenderId&) {
             const auto at = r.bodyRenderIds.find(key);
             if (at != r.bodyRenderIds.end()) r.bodyRenderIds.erase(at);
         }},
    };
    const auto recordAtRandom = [&](unsigned seed) {
        // A fixed seed gives the same steps on every run, so a failure reported at some step can
        // be repeated.
        std::mt19937 random(seed);
        for (int step = 0; step < 600; ++step) {
            const std::uint64_t tag = 1 + random() % 20;
            // Records are made more often than they go, so the paths are shared.
            const auto& change = changes[random() % 10 % (sizeof changes / sizeof changes[0])];
            // Up to 20 keys are spread over 8 paths, so with more than 8 records at least two
            // share a path and the lowest key has to be found.
            change.change(renderer, EntityId(tag, ET_BODY, tag), pathPool[random() % pathPool.size()]);
            SCOPED_TRACE(std::string("after step ") + std::to_string(step) + ", " + change.name);
            expectLikeTheWalk(renderer);
            // Stops after the first failing step instead of repeating the failure for the
            // remaining ones. The check covers the whole test, so after a failure the later runs
            // end after one step too.
            if (HasFailure()) break;
        }
    };
    // Does not use the walk, which would agree with records that were wrongly left behind. Here
    // each path must leave the entity at its default.
    const auto expectNothingRecorded = [&] {
        for (const RenderId& node : pathPool) {
            EntityId entity;
            renderer.Convert(node, entity);
            expectSameEntity(entity, EntityId());
        }
    };

    recordAtRandom(7);
    // The copy is made from a renderer with many changes behind it, so its reverse lookup must fit
    // the records it took over.
    LookupCountingRenderer copy(renderer);
    expectLikeTheWalk(copy);

    // Cleared records are reused by the next ones, which must answer just as fresh ones do.
    renderer.ClearAll();
    expectNothingRecorded();
    recordAtRandom(8);
    // Empties the map directly, past the renderer's own method, and the reverse lookup must notice
    // this as well.
    renderer.bodyRenderIds.clear();
    expectNothingRecorded();
    recordAtRandom(9);
    renderer.ClearAll();
    expectNothingRecorded();
}

TEST_F(IdConversion, HighlightIsAFreshArrayOfThePickedNode) {
    const RenderId picked(2, {0, 77, 8, 10002, 12});
    RenderId* first = nullptr;
    int count = 0;
    EXPECT_TRUE(renderer.ConvertToHighlight(picked, first, count));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(first[0], picked);

    // The array held before is the caller's: it is overwritten, not freed or reused.
    RenderId* second = first;
    EXPECT_TRUE(renderer.ConvertToHighlight(picked, second, count));
    ASSERT_EQ(count, 1);
    // The first array is still allocated, so a different address shows that the second call made
    // an array of its own.
    EXPECT_NE(second, first);
    EXPECT_EQ(second[0], picked);
    EXPECT_EQ(first[0], picked);
    // Both arrays belong to the caller, which frees them with the array form of delete.
    delete[] first;
    delete[] second;
}

TEST_F(IdConversion, HighlightComesFromTheSecondRendererWhenItAnswers) {
    const RenderId picked(0, {0, 77, 8});
    for (bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "second renderer answers" : "second renderer refuses");
        ScriptedRenderer& second = secondRenderer();
        second.highlightAnswer = answers;
        // The highlight is filled in even when the answer is a refusal. The three nodes must then
        // be ignored and the picked node returned alone, so the count is 3 in the first round and
        // 1 in the second.
        second.highlight = {RenderId(0, {600}), RenderId(0, {601}), RenderId(0, {602})};
        RenderId* nodes = nullptr;
        int count = 0;
        EXPECT_TRUE(renderer.ConvertToHighlight(picked, nodes, count));
        const std::vector<RenderId> expected = answers ? second.highlight : std::vector<RenderId>{picked};
        ASSERT_EQ(count, static_cast<int>(expected.size()));
        EXPECT_EQ(std::vector<RenderId>(nodes, nodes + count), expected);
        EXPECT_EQ(second.highlightQuestions, 1);
        // The array is released in the same way whether its nodes came from the second renderer or
        // from the picked path.
        delete[] nodes;
    }
}

} // namespace
