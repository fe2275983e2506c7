#include <QELVizCore/VizCore.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace QELVizCore;

namespace {

// A host's own point item that counts its destruction: not one of the plain items, so the scene
// must free it when its node goes.
class TrackedPoint : public PointItem {
public:
    TrackedPoint(std::uint64_t id, int& destroyed) : PointItem(id, 1, 2, 3), destroyed_(destroyed) {}
    ~TrackedPoint() override { ++destroyed_; }

private:
    int& destroyed_;
};

// What the test expects a body to hold: `faces` face entities (every third one a tracked point,
// the others meshes) and `edges` edge entities with a polyline each.
struct Body {
    std::uint64_t id;
    int faces, edges;
    bool cleared;
    const SceneNode* node; ///< as found right after it was made
};

std::uint64_t FaceTag(const Body& body, int k) { return body.id * 1000 + static_cast<std::uint64_t>(k); }
std::uint64_t EdgeTag(const Body& body, int k) { return body.id * 1000 + 500 + static_cast<std::uint64_t>(k); }
bool Tracked(int face) { return face % 3 == 2; }

int TrackedCount(const Body& body) {
    int count = 0;
    for (int k = 0; k < body.faces; ++k)
        count += Tracked(k) ? 1 : 0;
    return count;
}

// Triangles of 3 or 4 vertices, with normals for even tags and a colour of their own.
void AddMesh(SceneBuilder& scene, std::uint64_t tag) {
    const float positions[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const float normals[12] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    const int vertices = tag % 2 == 0 ? 4 : 3;
    AGeometryItem* mesh = scene.GetGeometryItemFactory()->CreateMesh(
        tag, positions, tag % 2 == 0 ? normals : nullptr, indices, 3 * vertices, tag % 2 == 0 ? 3 * vertices : 0,
        vertices == 4 ? 6 : 3, 1);
    ASSERT_NE(mesh, nullptr);
    mesh->SetColor(RGBAColor(static_cast<unsigned short>(tag % 256), 0, 0));
    ASSERT_TRUE(scene.AddGeometryItem(mesh));
}

// Two or three points whose coordinates come from the tag.
void AddPolyline(SceneBuilder& scene, std::uint64_t tag) {
    const float t = static_cast<float>(tag % 100);
    const float points[9] = {t, 0, 0, 0, t, 0, 0, 0, t};
    ASSERT_TRUE(scene.AddGeometryItem(scene.GetGeometryItemFactory()->CreatePolyline(tag, points, tag % 2 ? 9 : 6)));
}

void AddBody(SceneBuilder& scene, Body& body, int& destroyed) {
    SceneContext root(&scene, Node::RootNodeId, ToUString("ROOT"));
    {
        BodyContext node(&scene, body.id, ToUString("BODY"));
        {
            EntityTypeContext faces(&scene, ET_FACE, ToUString("faces"));
            for (int k = 0; k < body.faces; ++k) {
                EntityContext face(&scene, FaceTag(body, k), ToUString("f"), true, RGBAColor());
                if (Tracked(k))
                    ASSERT_TRUE(scene.AddGeometryItem(new TrackedPoint(FaceTag(body, k), destroyed)));
                else
                    AddMesh(scene, FaceTag(body, k));
            }
        }
        EntityTypeContext edges(&scene, ET_EDGE, ToUString("edges"));
        for (int k = 0; k < body.edges; ++k) {
            EntityContext edge(&scene, EdgeTag(body, k), ToUString("e"), true, RGBAColor());
            AddPolyline(scene, EdgeTag(body, k));
        }
    }
    body.node = scene.Find(RenderId(0, {0, body.id}));
}

// The dump the bodies must give, written out independently of the scene.
std::string ExpectedDump(const std::vector<Body>& bodies, bool rootOpen) {
    if (!rootOpen) return std::string();
    std::string text = "ROOT [scene id=0]\n";
    char line[160];
    for (const Body& body : bodies) {
        text += "  BODY [body id=" + std::to_string(body.id) + "]\n";
        if (body.cleared) continue;
        text += "    faces [group type=10002]\n";
        for (int k = 0; k < body.faces; ++k) {
            const std::uint64_t tag = FaceTag(body, k);
            text += "      f [entity id=" + std::to_string(tag) + " color=0,0,0,255]\n";
            if (Tracked(k)) {
                std::snprintf(line, sizeof line, "        - point id=%llu at=(1,2,3) color=0,0,0,255\n",
                              static_cast<unsigned long long>(tag));
            } else {
                const bool even = tag % 2 == 0;
                std::snprintf(line, sizeof line,
                              "        - mesh id=%llu vertices=%d triangles=%d normals=%s color=%d,0,0,255\n",
                              static_cast<unsigned long long>(tag), even ? 4 : 3, even ? 2 : 1, even ? "yes" : "no",
                              static_cast<int>(tag % 256));
            }
            text += line;
        }
        text += "    edges [group type=10001]\n";
        for (int k = 0; k < body.edges; ++k) {
            const std::uint64_t tag = EdgeTag(body, k);
            const int t = static_cast<int>(tag % 100);
            text += "      e [entity id=" + std::to_string(tag) + " color=0,0,0,255]\n";
            std::snprintf(line, sizeof line,
                          "        - polyline id=%llu points=%d color=0,0,0,255 (%d,0,0) (0,%d,0)%s\n",
                          static_cast<unsigned long long>(tag), tag % 2 ? 3 : 2, t, t,
                          tag % 2 ? (" (0,0," + std::to_string(t) + ")").c_str() : "");
            text += line;
        }
    }
    return text;
}

// Every node's children point back at it.
void ExpectParentsLinked(const SceneNode& node) {
    for (const SceneNode* child : node.children) {
        ASSERT_EQ(child->parent, &node);
        ExpectParentsLinked(*child);
    }
}

} // namespace

// Bodies of changing shapes are added, removed, cleared and all dropped at once, round after
// round, so that freed nodes and items come back in other places and other sizes, and the root
// grows past what a released node keeps. The scene must always hold exactly the bodies made,
// nodes must stay where they were made, and a host's items must go with their nodes.
TEST(SceneNodeReuse, NodesAndItemsMadeAgainAfterRemovalHoldWhatWasAsked) {
    SceneBuilder scene;
    std::vector<Body> bodies;
    bool rootOpen = false;
    int destroyed = 0, expectDestroyed = 0;
    unsigned seed = 12345;
    const auto next = [&seed](unsigned range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    std::uint64_t nextBody = 1;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (int n = 0; n < 3; ++n) {
            bodies.push_back({nextBody++, static_cast<int>(next(13)), static_cast<int>(next(21)), false, nullptr});
            AddBody(scene, bodies.back(), destroyed);
            ASSERT_NE(bodies.back().node, nullptr);
            rootOpen = true;
        }
        if (next(4) != 0) {
            const auto victim = bodies.begin() + static_cast<long>(next(static_cast<unsigned>(bodies.size())));
            ASSERT_TRUE(scene.RemoveNode(RenderId(0, {0, victim->id})));
            expectDestroyed += victim->cleared ? 0 : TrackedCount(*victim);
            bodies.erase(victim);
        }
        if (next(3) == 0) {
            Body& cleared = bodies[next(static_cast<unsigned>(bodies.size()))];
            ASSERT_TRUE(scene.ClearNode(RenderId(0, {0, cleared.id})));
            expectDestroyed += cleared.cleared ? 0 : TrackedCount(cleared);
            cleared.cleared = true;
        }
        if (round == 45) {
            ASSERT_TRUE(scene.RemoveNode(RenderId(0, {0})));
            for (const Body& body : bodies)
                expectDestroyed += body.cleared ? 0 : TrackedCount(body);
            bodies.clear();
            rootOpen = false;
        }
        EXPECT_EQ(destroyed, expectDestroyed);
        ASSERT_EQ(scene.Dump(), ExpectedDump(bodies, rootOpen));
        ExpectParentsLinked(scene.Root());
        for (const Body& body : bodies)
            ASSERT_EQ(scene.Find(RenderId(0, {0, body.id})), body.node) << "body " << body.id << " moved";
    }
}
