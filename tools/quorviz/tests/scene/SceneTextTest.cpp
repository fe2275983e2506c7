/*
 * Checks the text dump of a scene, in which nodes named as movable may stand anywhere among their
 * siblings without changing the result. The helper builds a small scene by hand and returns its
 * dump, and the tests compare two dumps or search one for node headers. Both dumps of a pair get
 * the same movable set, so a difference can come only from the scenes themselves.
 */
#include "SceneText.h"
#include <QELVizCore/VizCore.h>
#include <gtest/gtest.h>
#include <set>
#include <string>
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
        // The contexts nest by scope, and the inner braces end them all, innermost first, before
        // Root() is read.
        const QELVizCore::SceneContext root(&scene, 0, QELVizCore::ToUString("ROOT"));
        const QELVizCore::ContainerContext part(&scene, 5, QELVizCore::ToUString("PART"), QELVizCore::CT_PART);
        for (const Body& body : bodies) {
            const QELVizCore::BodyContext node(&scene, body.id, QELVizCore::ToUString("BODY"));
            const QELVizCore::EntityTypeContext faces(&scene, QELVizCore::ET_FACE, QELVizCore::ToUString("faces"));
            // The body ids in use stay below 100, so a face id such as 102 for body 2 cannot clash
            // with one.
            const QELVizCore::EntityContext face(&scene, body.id + 100, QELVizCore::ToUString("FACE"), true,
                                                 QELVizCore::RGBAColor(body.red, 0, 0, 255));
        }
    }
    return SceneText(scene.Root(), movable);
}

} // namespace

TEST(SceneTextTest, OnlyTheMovableNodesMayStandElsewhere) {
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
        EXPECT_EQ(DumpOf(c.other, c.movable) == DumpOf(order, c.movable), c.same);
    }
    // The two searches meet only if body 2 is the last body written, although it was built second.
    EXPECT_EQ(DumpOf(order, {2}).find("BODY [body id=2]"), DumpOf(order, {2}).rfind("BODY [body id")) << "moved last";
}

TEST(SceneTextTest, WritesThePartContainersIdAsPart) {
    const std::string text = DumpOf({{1, 10}}, {});
    EXPECT_NE(text.find("PART [container id=part type="), std::string::npos) << text;
    // The part was built with id 5, and that number must not turn up anywhere.
    EXPECT_EQ(text.find("id=5"), std::string::npos) << text;
    EXPECT_NE(text.find("BODY [body id=1]"), std::string::npos) << "other ids stay numbers";
}
