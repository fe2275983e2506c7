/*
 * Tests two ways to compare scenes. The first dumps hand-made scenes with chosen nodes moved to
 * the end, so that two dumps are equal when only those nodes stand elsewhere. The second asks two
 * renderers over one model the same questions and reports the first answer that differs, or an
 * empty text. For that, both renderers must have drawn the model.
 */
#include "SceneComparison.h"
#include "ModelLoader.h"
#include "RenderSession.h"
#include <QELVizCore/VizCore.h>
#include <QuorViz/QUORPARTRenderer.h>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace QuorVizTool;

namespace {

/// A body-level node of a hand-made scene: its id and the colour of its one face.
struct Body {
    std::uint64_t id;
    std::uint16_t red;
};

/// "ROOT" / "PART" / one "BODY" per entry, each with a face group of one face.
std::string DumpOf(const std::vector<Body>& bodies, const std::set<std::uint64_t>& movable) {
    QELVizCore::SceneBuilder scene;
    {
        // The contexts nest by lifetime: a node stays open until its context is destroyed. The
        // three in the loop end with each round, which makes the bodies siblings, and the
        // enclosing block ends the root and the part before the dump.
        const QELVizCore::SceneContext root(&scene, 0, QELVizCore::ToUString("ROOT"));
        const QELVizCore::ContainerContext part(&scene, 5, QELVizCore::ToUString("PART"), QELVizCore::CT_PART);
        for (const Body& body : bodies) {
            const QELVizCore::BodyContext node(&scene, body.id, QELVizCore::ToUString("BODY"));
            const QELVizCore::EntityTypeContext faces(&scene, QELVizCore::ET_FACE, QELVizCore::ToUString("faces"));
            // The offset keeps face ids apart from body ids: bodies 1 to 3 get the faces 101 to
            // 103.
            const QELVizCore::EntityContext face(&scene, body.id + 100, QELVizCore::ToUString("FACE"), true,
                                                 QELVizCore::RGBAColor(body.red, 0, 0, 255));
        }
    }
    return DumpWithNodesLast(scene.Root(), movable);
}

} // namespace

TEST(SceneComparisonTest, OnlyTheMovableNodesMayStandElsewhere) {
    const std::vector<Body> order = {{1, 10}, {2, 20}, {3, 30}};
    struct Case {
        const char* name;
        std::vector<Body> other;
        std::set<std::uint64_t> movable;
        bool same;
    } cases[] = {
        {"the same scene", order, {}, true},
        {"a movable node last", {{1, 10}, {3, 30}, {2, 20}}, {2}, true},
        {"two movable nodes swapped", {{3, 30}, {2, 20}, {1, 10}}, {1, 3}, true},
        {"a node out of place that may not move", {{1, 10}, {3, 30}, {2, 20}}, {}, false},
        {"a movable node whose content differs", {{1, 10}, {3, 30}, {2, 21}}, {2}, false},
        {"a movable node missing", {{1, 10}, {3, 30}}, {2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both dumps get the same movable set, since the set itself changes the order in which
        // nodes are written.
        EXPECT_EQ(DumpOf(c.other, c.movable) == DumpOf(order, c.movable), c.same);
    }
    // Body 2 is second in the scene; the first match for its id being also the last body in the
    // dump shows that it was moved.
    EXPECT_EQ(DumpOf(order, {2}).find("BODY [body id=2]"), DumpOf(order, {2}).rfind("BODY [body id")) << "moved last";
}

TEST(SceneComparisonTest, RenderersOverOneModelAnswerAlikeOnceBothHaveDrawnIt) {
    RenderSession session(LoadModelText(R"({"format": "quorviz-model/1", "entities": [
            {"name": "blk", "kind": "block", "size": [4, 3, 2]},
            {"name": "pin", "kind": "cylinder", "radius": 1, "height": 5, "transform": {"translate": [6, 0, 0]}}]})",
                                        "m.json", ""),
                          false);
    session.RunAll([](const PassResult&) {});
    QELVizCore::SceneBuilder otherScene;
    // The second renderer shares the session's part but fills a scene of its own. It is declared
    // after that scene, so it is destroyed first.
    const std::unique_ptr<QuorViz::QUORPARTRenderer> other(
        QuorViz::QUORPARTRenderer::MakeRenderer(session.Model().Part(), &otherScene, nullptr));
    // This has to be asked before Render(), as it proves that the comparison can find a difference
    // at all.
    const std::string before = FirstAnswerDifference(session.Scene().Root(), session.Renderer(), *other);
    EXPECT_NE(before, "") << "a renderer that has not drawn the model";
    ASSERT_TRUE(other->Render());
    EXPECT_EQ(FirstAnswerDifference(session.Scene().Root(), session.Renderer(), *other), "");
}
