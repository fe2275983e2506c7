/*
 * Feeds a PART to the shared renderer by answering its hooks for the entities, the history stream,
 * the modified state and the id. The part is only pointed to: copies share it and the destructor
 * deletes nothing, so it must outlive the renderers that read it. Each hook accepts a null part.
 */
#include "ModelPartId.h"
#include <QuorKernel/Part.h>
#include <QuorViz/QUORPARTRenderer.h>

namespace QuorViz {

QUORPARTRenderer* QUORPARTRenderer::MakeRenderer(PART* part, QELVizCore::SceneBuilder* sceneBuilder,
                                                 QELVizCore::RenderId* renderId) {
    return new QUORPARTRenderer(part, sceneBuilder, renderId);
}

QUORPARTRenderer::QUORPARTRenderer(PART* model, QELVizCore::SceneBuilder* sceneBuilder, QELVizCore::RenderId* renderId)
    : AQuorRenderer(sceneBuilder, renderId), part(model) {}

QUORPARTRenderer::QUORPARTRenderer(const QUORPARTRenderer& other) : AQuorRenderer(other), part(other.part) {}

QUORPARTRenderer& QUORPARTRenderer::operator=(const QUORPARTRenderer& other) {
    AQuorRenderer::operator=(other);
    part = other.part;
    return *this;
}

QUORPARTRenderer::~QUORPARTRenderer() { part = nullptr; }

void QUORPARTRenderer::getEntitiesImpl(ENTITY_LIST& out) const {
    if (part != nullptr) part->collect_entities(out, 0);
}

void QUORPARTRenderer::getHistoryStreamImpl(HISTORY_STREAM*& out) const {
    // Reset first, so a null part gives a null stream instead of the caller's old value.
    out = nullptr;
    if (part != nullptr) out = part->history_stream();
}

// A null part counts as modified.
bool QUORPARTRenderer::isModifiedImpl() const { return part == nullptr || part->is_modified() != 0; }

std::uint64_t QUORPARTRenderer::getPartIDImpl() const { return partIdOfModel(part); }

// Lets the change test work from the recorded entities less the posted deletions, without listing
// the part, unless a creation may have added one.
bool QUORPARTRenderer::postsMembershipImpl() const { return true; }

} // namespace QuorViz
