/*
 * Renders CAD files inside the test process and finds nodes in the resulting scene. A session is
 * made by loading the model and running its passes; BodyNodes and FaceNodes then read a scene
 * tree, while ExpectFacesPickBack compares the session's tree with the kernel's faces by tag. The
 * nodes returned are pointers into the scene, not copies.
 */
#include "CadTestSupport.h"
#include "ModelLoader.h"
#include "SceneWalk.h"
#include <QuorKernel/QuorKernel.h>
#include <QuorViz/EntityTag.h>
#include <gtest/gtest.h>
#include <set>

std::unique_ptr<QuorVizTool::RenderSession> RenderCadFile(const std::string& path, double deflection, double angle) {
    QuorVizTool::LoadOptions options;
    options.cad.deflection = deflection;
    options.cad.angle = angle;
    auto session = std::make_unique<QuorVizTool::RenderSession>(QuorVizTool::LoadModelFile(path, options), false);
    // The results of the passes are ignored; the scene is read from the session afterwards.
    session->RunAll([](const QuorVizTool::PassResult&) {});
    return session;
}

std::vector<const QELVizCore::SceneNode*> BodyNodes(const QELVizCore::SceneNode& root) {
    std::vector<const QELVizCore::SceneNode*> bodies;
    QuorVizTool::WalkScene(root, [&](const QELVizCore::SceneNode& node, const QELVizCore::RenderId&, int) {
        if (node.kind == QELVizCore::NodeKind::Body) bodies.push_back(&node);
    });
    return bodies;
}

std::vector<const QELVizCore::SceneNode*> FaceNodes(const QELVizCore::SceneNode& body) {
    std::vector<const QELVizCore::SceneNode*> faces;
    for (const QELVizCore::SceneNode* group : body.children) {
        // Faces sit one level down, in the body's face group, so other children are passed over.
        if (group->kind != QELVizCore::NodeKind::Group || group->type != QELVizCore::ET_FACE) continue;
        faces.insert(faces.end(), group->children.begin(), group->children.end());
    }
    return faces;
}

void ExpectFacesPickBack(QuorVizTool::RenderSession& session) {
    // The kernel's faces of every named body, by tag.
    std::map<std::uint64_t, std::set<std::uint64_t>> facesOf;
    for (const auto& named : session.Model().Names()) {
        ENTITY_LIST faces;
        ASSERT_TRUE(api_get_faces(named.second, faces).ok());
        std::set<std::uint64_t>& tags = facesOf[QuorViz::entityTag(named.second)];
        for (int i = 0; i < faces.iteration_count(); ++i)
            tags.insert(QuorViz::entityTag(faces[i]));
    }
    int checked = 0;
    QuorVizTool::WalkScene(
        session.Scene().Root(), [&](const QELVizCore::SceneNode& node, const QELVizCore::RenderId& path, int) {
            if (node.kind != QELVizCore::NodeKind::Entity || !node.parent || node.parent->type != QELVizCore::ET_FACE)
                return;
            const QELVizCore::SceneNode* body = node.parent->parent;
            QELVizCore::EntityId entity;
            // A failed ASSERT leaves this lambda alone, and the walk goes on with the next node.
            ASSERT_TRUE(session.Renderer().Convert(path, entity));
            EXPECT_EQ(entity.GetType(), QELVizCore::ET_FACE);
            EXPECT_EQ(entity.GetFirstId(), node.id);
            EXPECT_EQ(entity.GetSecondId(), body->id);
            // For an unknown body the lookup makes an empty set, so the count is 0 and the check
            // fails.
            EXPECT_EQ(facesOf[body->id].count(node.id), 1u) << "face " << node.id << " is not of body " << body->id;
            QELVizCore::RenderId back;
            ASSERT_TRUE(session.Renderer().Convert(entity, back));
            EXPECT_EQ(back.Path(), path.Path());
            ++checked;
        });
    // Fails a scene without face nodes, where the walk would have checked nothing.
    EXPECT_GT(checked, 0);
}
