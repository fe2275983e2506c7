// A host of the bridge: holds a block in a kernel PART, renders it into a scene, prints the
// scene and picks the block back. Exits 0 when the scene holds the block's six faces.
#include <QELVizCore/VizCore.h>
#include <QuorKernel/QuorKernel.h>
#include <QuorViz/QuorViz.h>
#include <iostream>
#include <memory>

int main() {
    // The host's model, in a history stream of its own that the kernel uses while it lives.
    QuorViz::HistoryStreamGuard history;
    history.SetOwnership(true);
    int faces = 0;
    {
        PART part(history.GetCurrent());
        BODY* block = nullptr;
        if (!api_make_cuboid(40, 30, 20, block).ok()) return 1;
        part.add(block);

        QELVizCore::SceneBuilder scene;
        std::unique_ptr<QuorViz::QUORPARTRenderer> renderer(
            QuorViz::QUORPARTRenderer::MakeRenderer(&part, &scene, nullptr));
        renderer->Render();
        std::cout << scene.Dump();

        float centre[3];
        renderer->GetGeometryCenter(centre);
        std::cout << "centre " << centre[0] << " " << centre[1] << " " << centre[2] << ", longest side "
                  << renderer->GetGeometryRadius() << "\n";

        int id = -1;
        api_get_entity_id(block, id);
        QELVizCore::RenderId node;
        const QELVizCore::EntityId body(static_cast<std::uint64_t>(id) + 1, QELVizCore::ET_BODY,
                                        static_cast<std::uint64_t>(id) + 1);
        if (renderer->Convert(body, node)) std::cout << QELVizCore::ToUtf8(renderer->GetToolTip(node)) << "\n";

        const QELVizCore::SceneNode* bodyNode = scene.Find(node);
        if (bodyNode && !bodyNode->children.empty())
            faces = static_cast<int>(bodyNode->children.front()->children.size());
        renderer.reset();
        api_del_entity(block);
    }
    std::cout << "faces: " << faces << "\n";
    return faces == 6 ? 0 : 1;
}
