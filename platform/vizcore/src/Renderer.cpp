#include <QELVizCore/Renderer.h>
#include <QELVizCore/SceneBuilder.h>

namespace QELVizCore {

ARenderer::ARenderer(SceneBuilder* sceneBuilder, RenderId* parent)
    : sceneBuilder(sceneBuilder), baseRenderId(parent != nullptr ? *parent : RenderId()) {}

bool ARenderer::Activate(RenderId& /*node*/) { return true; }

AGeometryItemFactory* ARenderer::getGeometryItemFactory() const {
    // Renderers without a scene builder share one factory; it holds no state but its knobs.
    static AGeometryItemFactory plainFactory;
    return sceneBuilder != nullptr ? sceneBuilder->GetGeometryItemFactory() : &plainFactory;
}

AView3DAdapter* ARenderer::getView3DAdapter() const {
    return sceneBuilder != nullptr ? sceneBuilder->GetView3DAdapter() : nullptr;
}

} // namespace QELVizCore
