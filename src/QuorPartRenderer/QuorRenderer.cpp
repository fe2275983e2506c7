#include "ModelPartId.h"
#include <QuorKernel/Entity.h>
#include <QuorKernel/EntityList.h>
#include <QuorViz/QuorRenderer.h>

namespace QuorViz {

QuorRenderer* QuorRenderer::MakeRenderer(ENTITY_LIST* list, QELVizCore::SceneBuilder* sceneBuilder,
                                         QELVizCore::RenderId* renderId) {
    return new QuorRenderer(list, sceneBuilder, renderId);
}

QuorRenderer::QuorRenderer(ENTITY_LIST* list, QELVizCore::SceneBuilder* sceneBuilder, QELVizCore::RenderId* renderId)
    : AQuorRenderer(sceneBuilder, renderId), entityList(list) {}

QuorRenderer::QuorRenderer(const QuorRenderer& other) : AQuorRenderer(other), entityList(other.entityList) {}

QuorRenderer& QuorRenderer::operator=(const QuorRenderer& other) {
    AQuorRenderer::operator=(other);
    entityList = other.entityList;
    return *this;
}

QuorRenderer::~QuorRenderer() { entityList = nullptr; }

void QuorRenderer::getEntitiesImpl(ENTITY_LIST& out) const {
    if (entityList != nullptr) out = *entityList; // a copy: repeated entries and order as the host has them
}

void QuorRenderer::getHistoryStreamImpl(HISTORY_STREAM*& out) const {
    if (entityList == nullptr) return;
    // An empty list, or one whose entries were all removed (holes only), has no first entity.
    if (const ENTITY* first = entityList->first()) out = first->history();
}

bool QuorRenderer::isModifiedImpl() const { return true; }

std::uint64_t QuorRenderer::getPartIDImpl() const { return partIdOfModel(entityList); }

} // namespace QuorViz
