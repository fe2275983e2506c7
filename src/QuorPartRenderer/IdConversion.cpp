#include "SceneItems.h"
#include <QELVizCore/RenderingOptions.h>
#include <QELVizCore/SceneBuilder.h>
#include <QuorViz/AQuorRenderer.h>
#include <QuorViz/HistoryStreamGuard.h>

namespace QuorViz {

using QELVizCore::EntityId;
using QELVizCore::RenderId;
using QELVizCore::RGBAColor;

bool AQuorRenderer::Convert(const EntityId& entity, RenderId& node) {
    const QELVizCore::EntityType type = entity.GetType();
    if (type == QELVizCore::ET_UNKNOWN) return false;
    if (type == QELVizCore::ET_CLOUD || type == QELVizCore::ET_GROUP) {
        node.Clear();
        return true;
    }
    if (pmiRenderer && entity.IsAnnotation()) return pmiRenderer->Convert(entity, node);
    if (type == QELVizCore::ET_BODY) {
        const auto recorded = bodyRenderIds.find(entity);
        if (recorded != bodyRenderIds.end()) {
            node = recorded->second;
            return true;
        }
    }
    if (type == QELVizCore::ET_PART) {
        node = partRenderId;
        return true;
    }
    // Everything below is resolved by the scene builder; without one no path can be found.
    if (!sceneBuilder) return false;

    HISTORY_STREAM* stream = nullptr;
    getHistoryStreamImpl(stream);
    const HistoryStreamGuard modelHistory(stream);
    ENTITY* owner = nullptr;
    ENTITY* target = nullptr;
    if (!getEntityById(entity, owner, target)) return false;

    bool unused = false;
    RGBAColor ownerColour = renderingOptionsOf(sceneBuilder).GetDefaultFaceColor();
    getObjectRGBAColor(owner, ownerColour, unused);
    if (entity.IsBody()) {
        sceneBuilder->ResolveRenderId(node, entity, ownerColour, ownerColour);
        return true;
    }
    if (target) {
        const HistoryStreamGuard targetHistory(stream);
        RGBAColor entityColour = ownerColour;
        if (entity.IsEdge()) {
            entityColour = defaultEdgeColor;
        } else if (entity.IsVertex()) {
            entityColour = defaultVertexColor;
        }
        getObjectRGBAColor(target, entityColour, unused);
        sceneBuilder->ResolveRenderId(node, entity, ownerColour, entityColour);
    }
    return true;
}

bool AQuorRenderer::Convert(const RenderId& node, EntityId& entity) {
    bool found = pmiRenderer && pmiRenderer->Convert(node, entity);
    // The part's own node is answered but not marked found: a body record or the scene
    // builder may still name it more precisely.
    if (!found && node == partRenderId) entity = EntityId(partId, QELVizCore::ET_PART, partId);
    if (!found) {
        const auto keys = bodyRenderIndex.find(PathKey(node.Leading(), node.Path()));
        if (keys != bodyRenderIndex.end()) {
            entity = *keys->second.begin();
            found = true;
        }
    }
    if (!found && sceneBuilder) sceneBuilder->ResolveEntityId(node, entity);
    return true;
}

bool AQuorRenderer::ConvertToHighlight(const RenderId& node, RenderId*& nodes, int& count) {
    if (pmiRenderer && pmiRenderer->ConvertToHighlight(node, nodes, count)) return true;
    count = 1;
    nodes = new RenderId[1];
    nodes[0] = node;
    return true;
}

} // namespace QuorViz
