/*
 * Compares two renderers that share one model but have separate scenes: their answers have to
 * differ while only the first has drawn the model, and agree once the second has too.
 */
#include "SceneComparison.h"
#include "ModelLoader.h"
#include "RenderSession.h"
#include <QELVizCore/VizCore.h>
#include <QuorViz/QUORPARTRenderer.h>
#include <gtest/gtest.h>
#include <memory>

using namespace QuorVizTool;

TEST(SceneComparisonTest, RenderersOverOneModelAnswerAlikeOnceBothHaveDrawnIt) {
    RenderSession session(LoadModelText(R"({"format": "quorviz-model/1", "entities": [
            {"name": "blk", "kind": "block", "size": [4, 3, 2]},
            {"name": "pin", "kind": "cylinder", "radius": 1, "height": 5, "transform": {"translate": [6, 0, 0]}}]})",
                                        "m.json", ""),
                          false);
    session.RunAll([](const PassResult&) {});
    QELVizCore::SceneBuilder otherScene;
    const std::unique_ptr<QuorViz::QUORPARTRenderer> other(
        QuorViz::QUORPARTRenderer::MakeRenderer(session.Model().Part(), &otherScene, nullptr));
    // This first comparison shows that `FirstAnswerDifference` can find a difference at all, which
    // gives the empty result at the end its meaning.
    const std::string before = FirstAnswerDifference(session.Scene().Root(), session.Renderer(), *other);
    EXPECT_NE(before, "") << "a renderer that has not drawn the model";
    ASSERT_TRUE(other->Render());
    EXPECT_EQ(FirstAnswerDifference(session.Scene().Root(), session.Renderer(), *other), "");
}
